// File properties: named lists of texts that describe the file to be written
// (header texts and the name of the length unit).
//
// The engine's registry (St_FilePropMgr::instance) holds what the host sets:
// a value set for one translation stays in force for the next until it is
// changed or the next engine start puts the defaults back (only the twelve
// default keys are reset; other properties keep their values). Each
// document has a registry of its own over it (St_FilePropMgr(base)): what
// the document sets (the name of its length unit) is its own, and what it
// does not set is the engine's. Properties are never removed, so the
// pointers handed out stay valid as long as their registry.
//
// The registry is an open-addressing table of 17 slots at first, hashed
// h := h * 33 + c over the name's bytes as signed characters, with linear
// probing; it doubles when count + 1 would exceed 0.75 of the slots. Names are
// compared exactly (case-sensitive).
#pragma once

#include "st_export.h"

#include "TARVDynamicArray.h"
#include "TARVHashMap.h"
#include "Zr_String.h"

#include <cstddef>

class ZUNTO_EXPORT St_FileProperty {
public:
    St_FileProperty() = default;

    // The first value; " " when there is none or it is empty.
    Zr_RWString getProp() const;
    // Null: nothing; else the values become this one text.
    void setProp(const char* text);
    // Empty list: nothing; else the values become these texts, in order
    // (a null entry becomes an empty text).
    void setProp(const TARVDynamicArray<const char*>& texts);
    TARVDynamicArray<Zr_RWString> getProperties() const { return values_; }

private:
    TARVDynamicArray<Zr_String> values_;
};

class ZUNTO_EXPORT St_FilePropMgr {
public:
    St_FilePropMgr() = default;
    // A registry over base (not owned, null: none), which answers what this
    // one does not hold.
    explicit St_FilePropMgr(const St_FilePropMgr* base) : base_(base) {}
    ~St_FilePropMgr();
    St_FilePropMgr(const St_FilePropMgr&) = delete;
    St_FilePropMgr& operator=(const St_FilePropMgr&) = delete;

    // A new property under the name, with the values the base gives it
    // (none without one). A name already registered keeps its property,
    // which is answered; a null name answers null.
    St_FileProperty* createProp(const char* name);
    // The registered property; when absent, a new one if create is set, else null.
    St_FileProperty* fetch(const char* name, bool create);
    // The property in force: the registered one, else the base's; null when
    // neither holds one.
    const St_FileProperty* find(const char* name) const;

    size_t count() const { return table_.size(); }
    size_t slotCount() const { return table_.buckets(); }

    static St_FilePropMgr instance;

private:
    TARVHashMap<Zr_String, St_FileProperty*> table_;
    const St_FilePropMgr* base_ = nullptr;
};

// Operations over St_FilePropMgr::instance.
class ZUNTO_EXPORT St_FilePropDoc {
public:
    // Finds or creates the property; a non-null text replaces its values.
    static St_FileProperty* addProperty(const char* name, const char* text);
    // Finds or creates the property; a non-empty list replaces its values.
    static St_FileProperty* addProperty(const char* name, const TARVDynamicArray<const char*>& texts);
    // The registered property, or null.
    static St_FileProperty* fetchProperty(const char* name);

private:
    St_FilePropDoc() = default;
};
