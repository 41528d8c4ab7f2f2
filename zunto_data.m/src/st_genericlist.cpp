#include "st_genericlist.h"

#include "TARVHashMap.h"
#include "Zr_ErrMgr.h"

#include <memory>

namespace {
std::unique_ptr<TARVHashMap<uint32_t, St_GenericListBase*>>& registry() {
    static std::unique_ptr<TARVHashMap<uint32_t, St_GenericListBase*>> r;
    return r;
}
} // namespace

St_GenericListBase::St_GenericListBase(uint32_t listId) : St_SubListData(-1, nullptr), listId_(listId) {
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
    if (!cur || *cur != this) return false;
    r->remove(listId_);
    if (r->isEmpty()) r.reset();
    return true;
}

St_GenericListBase* St_GenericListBase::findList(uint32_t listId) {
    auto& r = registry();
    if (!r) return nullptr;
    St_GenericListBase* const* l = r->get(listId);
    return l ? *l : nullptr;
}

void St_GenericList::reset() {
    bracket_ = -1;
    items_.clear();
}

St_DataElement* St_GenericList::fetchData(int i, void** out) {
    if (i < 0 || static_cast<size_t>(i) >= items_.size()) return nullptr;
    *out = &items_[static_cast<size_t>(i)];
    return this;
}

void St_GenericList::read(TARVStringInputStream* in, St_Reader* reader) {
    reading_ = true;
    items_.clear();
    try {
        St_SubListData::read(in, reader);
    } catch (...) {
        for (St_SubElement* e : items_) delete e;
        items_.clear();
        throw;
    }
    auto* field = static_cast<TARVDynamicArray<St_SubElement*>*>(this->field());
    if (!field) {
        for (St_SubElement* e : items_) delete e;
        items_.clear();
        return;
    }
    for (St_SubElement* e : *field) delete e;
    *field = items_;
    items_.clear();
}

void St_GenericList::write(TARVStreamFormatter& out, St_Writer* writer) {
    reading_ = false;
    items_.clear();
    if (auto* field = static_cast<TARVDynamicArray<St_SubElement*>*>(this->field())) items_ = *field;
    St_SubListData::write(out, writer);
    items_.clear();
}
