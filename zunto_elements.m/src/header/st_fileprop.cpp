/*
 * Keeps named lists of texts in registries that can be layered over a base. Lookups through find
 * fall back to the base, while fetch looks only in its own table and, when asked to create, copies
 * the base's values into a new entry. The static St_FilePropDoc functions all work on the one
 * shared instance, so what they set is seen by each registry based on it.
 */
#include "st_fileprop.h"

// ---------------------------------------------------------------- property

Zr_RWString St_FileProperty::getProp() const {
    if (values_.isEmpty() || values_[0].isEmpty()) return Zr_RWString(" ");
    return values_[0];
}

void St_FileProperty::setProp(const char* text) {
    if (!text) return;
    values_.clear();
    values_.append(Zr_String(text));
}

void St_FileProperty::setProp(const TARVDynamicArray<const char*>& texts) {
    if (texts.isEmpty()) return;
    values_.clear();
    values_.reserve(texts.size());
    for (const char* t : texts) values_.append(Zr_String(t ? t : ""));
}

// ---------------------------------------------------------------- registry

St_FilePropMgr St_FilePropMgr::instance;

// The table holds owning pointers, so pointers handed out by createProp, fetch or find end with
// the registry that holds the property.
St_FilePropMgr::~St_FilePropMgr() {
    table_.forEach([](const Zr_String&, St_FileProperty* p) { delete p; });
}

St_FileProperty* St_FilePropMgr::createProp(const char* name) {
    if (!name) return nullptr;
    const Zr_String key(name);
    if (St_FileProperty** found = table_.get(key)) return *found;
    const St_FileProperty* inherited = base_ ? base_->find(name) : nullptr;
    // The inherited values are copied once, here. Later changes to the base's property no longer
    // show through this registry under that name.
    St_FileProperty* p = inherited ? new St_FileProperty(*inherited) : new St_FileProperty();
    table_.put(key, p);
    return p;
}

St_FileProperty* St_FilePropMgr::fetch(const char* name, bool create) {
    if (!name) return nullptr;
    // An empty table cannot hold the name, so no key string is built.
    if (table_.isEmpty() && !create) return nullptr;
    if (St_FileProperty** found = table_.get(Zr_String(name))) return *found;
    return create ? createProp(name) : nullptr;
}

const St_FileProperty* St_FilePropMgr::find(const char* name) const {
    if (!name) return nullptr;
    if (!table_.isEmpty())
        if (St_FileProperty* const* found = table_.get(Zr_String(name))) return *found;
    return base_ ? base_->find(name) : nullptr;
}

// ---------------------------------------------------------------- operations

St_FileProperty* St_FilePropDoc::addProperty(const char* name, const char* text) {
    St_FileProperty* p = St_FilePropMgr::instance.fetch(name, true);
    // With a null text the property is still created, but its present values stay.
    if (p && text) p->setProp(text);
    return p;
}

St_FileProperty* St_FilePropDoc::addProperty(const char* name, const TARVDynamicArray<const char*>& texts) {
    St_FileProperty* p = St_FilePropMgr::instance.fetch(name, true);
    if (p) p->setProp(texts);
    return p;
}

St_FileProperty* St_FilePropDoc::fetchProperty(const char* name) { return St_FilePropMgr::instance.fetch(name, false); }
