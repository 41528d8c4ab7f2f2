// The one place where the entity registry is set up, in a fixed order, when
// the library is loaded.
#include "st_registration.h"

#include "st_creator.h"
#include "st_registrationtable.h"
#include "st_trimselect.h"

void St_RegisterAll() {
    static bool done = false;
    if (done) return;
    done = true;
    St_EntityFactory::install(&St_ElementFactory::entityFactory());
    St_TrimSelectGeneric::instance();
    size_t n = 0;
    const St_CreatorRow* creators = St_RegistrationTable::creators(n);
    St_RegistrationTable::registerCreators(creators, n);
    const St_ObserverRow* observers = St_RegistrationTable::observers(n);
    St_RegistrationTable::setUpObservers(observers, n);
}

namespace {
struct St_Registration {
    St_Registration() { St_RegisterAll(); }
} g_registration;
} // namespace
