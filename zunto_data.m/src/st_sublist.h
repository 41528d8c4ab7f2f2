// Parameter lists: the per-entity parameter tables, the shared slot
// prototypes and the common reading and writing of a parameter list.
#pragma once

#include "st_element.h"
#include "st_readcontext.h"

#include <cstdint>

// Parameter type codes of the tables.
enum St_ParamCode : uint32_t {
    St_End = 0,
    St_Enumeration = 1,
    St_Integer = 2,
    St_Real = 3,
    St_String = 4,
    St_Reference = 5,
    St_Embedded = 6,
    St_Derived = 7,  // "*"
    St_Omitted = 8,  // "$"
    St_Typed = 9,
    St_RefList = 10,
    St_RefList2D = 11,
    St_RealList = 12,
    St_RealList2D = 13,
    St_IntList = 14,
    St_Parts = 15,
    St_StringList = 16,
    St_CharsList = 17,
    St_SelectList = 18,
};

// One row of a parameter table, in record order. The field is reached
// through a function of the element (no byte offsets); rows of codes 7 and 8
// fill no field. `check`, when set, is the kind test of reference targets.
struct St_ParamRow {
    uint32_t code;
    void* (*field)(St_SupElement* element);
    uint32_t param;
    St_RefCheck check;
};

// A parameter list: a data object of an entity or a list slot.
class St_SubListData : public St_SubElement {
public:
    St_SubListData(int index = 0, St_SupElement* owner = nullptr) : St_SubElement(index, owner) {}

    void read(TARVStringInputStream* in, St_Reader* reader) override;
    void write(TARVStreamFormatter& out, St_Writer* writer) override;
    // The slot of parameter i, or null past the last one.
    virtual St_SubElement* getSubElement(int i) = 0;
    virtual void reset() { bracket_ = -1; }

    // Next token of the list into the context's buffer: its length plus one,
    // 0 when the list has ended.
    int nextToken(St_ReadContext& ctx);
    int bracketState() const { return bracket_; }

protected:
    // Whether this list is an entity's data object (the leading-string rule
    // applies only there).
    virtual bool isDataObject() const { return false; }
    int bracket_ = -1;
};

class St_SubListLocator : public St_SubListData {
public:
    St_SubListLocator() : St_SubListData(0, nullptr) {}
    void reset() override { bracket_ = -1; }

protected:
    bool isDataObject() const override { return true; }
};

// The shared prototype of a type code (codes 10 to 17 reset; code 18 the
// select list registered under the parameter); null for other codes.
St_SubElement* getSubElementPrototype(uint32_t code, uint32_t param);

// Data object driven by a static table: T provides
//   static const St_ParamRow* paramTable();
template <typename T>
class St_TableData : public St_SubListLocator {
public:
    static St_TableData* bind(St_SupElement* element) {
        static St_TableData* data = new St_TableData();
        data->bracket_ = -1;
        data->setOwner(element);
        return data;
    }
    static int rowCount() {
        static const int n = [] {
            const St_ParamRow* rows = T::paramTable();
            int k = 0;
            while (rows[k].code != St_End) ++k;
            return k;
        }();
        return n;
    }
    St_SubElement* getSubElement(int i) override {
        if (i < 0 || i >= rowCount()) return nullptr;
        const St_ParamRow& row = T::paramTable()[i];
        St_SubElement* proto = getSubElementPrototype(row.code, row.param);
        if (proto) {
            proto->setIndex(i);
            proto->setOwner(this);
            proto->setRefCheck(row.check);
        }
        return proto;
    }
    St_DataElement* fetchData(int i, void** out) override {
        St_SupElement* e = owner();
        if (!e || i < 0 || i >= rowCount()) return nullptr;
        const St_ParamRow& row = T::paramTable()[i];
        *out = row.field ? row.field(e) : nullptr;
        return e;
    }
};

// Table rows. ST_ROW(code, Class, member) reaches Class::member.
#define ST_ROW(code, Class, member) \
    St_ParamRow { code, [](St_SupElement* e) -> void* { return &static_cast<Class*>(e)->member; }, 0, nullptr }
#define ST_ROW_CHECK(code, Class, member, check) \
    St_ParamRow { code, [](St_SupElement* e) -> void* { return &static_cast<Class*>(e)->member; }, 0, check }
#define ST_ROW_SELECT(Class, member, listId) \
    St_ParamRow { St_SelectList, [](St_SupElement* e) -> void* { return &static_cast<Class*>(e)->member; }, listId, nullptr }
#define ST_ROW_PLACEHOLDER(code) St_ParamRow { code, nullptr, 0, nullptr }
#define ST_ROW_END St_ParamRow { St_End, nullptr, 0, nullptr }
