// The one place where the entity registry is set up, in a fixed order, when
// the library is loaded.
#include "st_registration.h"

#include "st_trimselect.h"

void St_RegisterAll() {
    static bool done = false;
    if (done) return;
    done = true;
    St_TrimSelectGeneric::instance();
}

namespace {
struct St_Registration {
    St_Registration() { St_RegisterAll(); }
} g_registration;
} // namespace
