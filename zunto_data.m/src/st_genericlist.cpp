/*
 * Keeps a process-wide map from list ids to live list objects: construction enters a list,
 * destruction takes it out, and lookups by id answer null when nothing is registered.
 */
#include "st_genericlist.h"

#include "TARVHashMap.h"
#include "Zr_ErrMgr.h"

#include <memory>

namespace {
std::unique_ptr<TARVHashMap<uint32_t, St_GenericListBase*>>& registry() {
    // Being local, the holder is constructed on first use, so lists built during static
    // initialization can already register.
    static std::unique_ptr<TARVHashMap<uint32_t, St_GenericListBase*>> r;
    return r;
}
} // namespace

St_GenericListBase::St_GenericListBase(uint32_t listId) : listId_(listId) {
    const bool ok = registerList();
    Zr_ErrMgr::checkAbort();
    if (!ok) Zr_ErrMgr::doAssert("st_genericlist", 74);
}

St_GenericListBase::~St_GenericListBase() { unregisterList(); }

bool St_GenericListBase::registerList() {
    auto& r = registry();
    if (!r) r.reset(new TARVHashMap<uint32_t, St_GenericListBase*>());
    return r->putUnique(listId_, this);
}

bool St_GenericListBase::unregisterList() {
    auto& r = registry();
    if (!r) return false;
    St_GenericListBase* const* cur = r->get(listId_);
    // Without the identity test, destroying a list that failed to register would drop another
    // list's entry under the same id.
    if (!cur || *cur != this) return false;
    r->remove(listId_);
    // The map goes with its last entry; registerList makes a new one when needed.
    if (r->isEmpty()) r.reset();
    return true;
}

St_GenericListBase* St_GenericListBase::findList(uint32_t listId) {
    auto& r = registry();
    if (!r) return nullptr;
    St_GenericListBase* const* l = r->get(listId);
    return l ? *l : nullptr;
}

