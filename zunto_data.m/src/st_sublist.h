// Parameter lists: the per-entity parameter tables, the shared slot
// prototypes and the common reading and writing of a parameter list.
//
// Defining an entity class
// ------------------------
// An entity class is one class with its table, one creator line and one
// registration row. A complete example, VECTOR('name', #orientation, 2.5):
//
//   class St_Vector : public St_SupElement {
//       ST_ENTITY(St_Vector, "VECTOR", "VECTOR")
//       Zr_String label;
//       St_DataElement* orientation = nullptr;
//       double magnitude = 0.0;
//   };
//   ST_TABLE(St_Vector) = {
//       ST_ROW(St_String, St_Vector, label),
//       ST_ROW_CHECK(St_Reference, St_Vector, orientation, St_IsDirection),
//       ST_ROW(St_Real, St_Vector, magnitude),
//       ST_ROW_END,
//   };
//   using St_VectorCreator = St_Creator<St_Vector>;
//
// and the class's row of the registration table names the creator:
//   {"St_VectorCreator", {"VECTOR"}, nullptr, true, &St_VectorCreator::instance},
//
// ST_ENTITY(Class, long name, short name) declares name(), getShortName(),
// getCompDesc() and the table, and leaves the class body public. ST_TABLE
// defines the table, in the header or in one source file; its rows come in
// record order, one per parameter, whatever the order of the members. A
// class that answers its names otherwise (a typed value, whose name is its
// type name) declares only its data object and table, with
// ST_PARAMETERS(Class). A class template writes the table's definition out:
//   template <...> const St_ParamRow St_X<...>::kParamTable[] = {...};
//
// Rows are checked when they compile. ST_ROW(code, Class, member) compiles
// only when the member has the type that the code fills (St_FieldFits
// below, St_RowFits for a whole row): a real row on a text member, a
// reference row on a St_Point* (the field is a St_DataElement*) or on a
// const member does not compile. A list of reals (12) fills a
// TARVDynamicArray<double> or a St_SmallReals. ST_ROW_CHECK adds the kind
// test of the targets and is for the reference codes 5, 10 and 11 only;
// select lists (18) take ST_ROW_SELECT with their list id; the placeholders
// "*" and "$" (7, 8) take ST_ROW_PLACEHOLDER and fill no member.
//
// Nesting
// -------
// A parameter list may read or write, inside itself, an element of its own
// class (an embedded entity NAME(...) of the class of its owner), so the
// shared objects may be wanted at two levels at once. A data object or a
// list prototype is busy while it reads or writes; handing it out
// meanwhile gives the inner level a spare object of the same class, made on
// first need and kept for the process (one per nesting level), so that the
// outer level keeps its owner, its position and its values. The scalar
// slots take their field before they read or write anything nested and
// need no spare. The select lists (18) are single objects registered by id;
// one is never handed out again while it reads, as its items read no lists.
#pragma once

#include "st_element.h"
#include "st_readcontext.h"
#include "st_smallreals.h"

#include <cstdint>
#include <type_traits>

class St_Enum;
class St_TypeElement;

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
// Made by the ST_ROW macros below, never written out by hand.
struct St_ParamRow {
    uint32_t code;
    void* (*field)(St_SupElement* element);
    uint32_t param;
    St_RefCheck check;
};

// --- the member type each code fills -------------------------------------

template <uint32_t Code, typename M>
struct St_FieldFits : std::false_type {};
template <typename M>
struct St_FieldFits<St_Enumeration, M> : std::is_same<M, St_Enum> {};
template <typename M>
struct St_FieldFits<St_Integer, M> : std::is_same<M, int32_t> {};
template <typename M>
struct St_FieldFits<St_Real, M> : std::is_same<M, double> {};
template <typename M>
struct St_FieldFits<St_String, M> : std::is_same<M, Zr_String> {};
template <typename M>
struct St_FieldFits<St_Reference, M> : std::is_same<M, St_DataElement*> {};
template <typename M>
struct St_FieldFits<St_Embedded, M> : std::is_same<M, St_DataElement*> {};
// A typed value held in the element: any class derived from St_TypeElement.
template <typename M>
struct St_FieldFits<St_Typed, M>
    : std::integral_constant<bool, std::is_class<M>::value && !std::is_const<M>::value &&
                                       std::is_base_of<St_TypeElement, M>::value> {};
template <typename M>
struct St_FieldFits<St_RefList, M> : std::is_same<M, TARVDynamicArray<St_DataElement*>> {};
template <typename M>
struct St_FieldFits<St_RefList2D, M> : std::is_same<M, TARVDynamicArray<TARVDynamicArray<St_DataElement*>>> {};
// A list of reals: either array (the row notes which, St_RealsInPlace).
template <typename M>
struct St_FieldFits<St_RealList, M>
    : std::integral_constant<bool, std::is_same<M, TARVDynamicArray<double>>::value ||
                                       std::is_same<M, St_SmallReals>::value> {};
template <typename M>
struct St_FieldFits<St_RealList2D, M> : std::is_same<M, TARVDynamicArray<TARVDynamicArray<double>>> {};
template <typename M>
struct St_FieldFits<St_IntList, M> : std::is_same<M, TARVDynamicArray<int32_t>> {};
template <typename M>
struct St_FieldFits<St_Parts, M> : std::is_same<M, TARVDynamicArray<St_DataElement*>> {};
template <typename M>
struct St_FieldFits<St_StringList, M> : std::is_same<M, TARVDynamicArray<Zr_String>> {};
template <typename M>
struct St_FieldFits<St_CharsList, M> : std::is_same<M, TARVDynamicArray<Zr_String>> {};
template <typename M>
struct St_FieldFits<St_SelectList, M> : std::is_same<M, TARVDynamicArray<St_SubElement*>> {};

template <typename P>
struct St_MemberOf;
template <typename C, typename M>
struct St_MemberOf<M C::*> {
    using type = M;
};

// Whether a row of the code may fill Class's member (a pointer to member).
template <uint32_t Code, typename Class, auto Member>
struct St_RowFits
    : std::integral_constant<bool, std::is_base_of<St_SupElement, Class>::value &&
                                       St_FieldFits<Code, typename St_MemberOf<decltype(Member)>::type>::value> {};

// The address a slot of the code is handed: the member itself, or for a
// typed value its St_TypeElement part.
template <uint32_t Code, typename M>
void* St_FieldAddress(M& m) {
    if constexpr (Code == St_Typed) return static_cast<St_TypeElement*>(&m);
    else return &m;
}

template <uint32_t Code, typename Class, auto Member>
void* St_FieldOf(St_SupElement* e) {
    return St_FieldAddress<Code>(static_cast<Class*>(e)->*Member);
}

// The param of a St_RealList row whose member is a St_SmallReals (0 for a
// TARVDynamicArray<double>).
constexpr uint32_t St_RealsInPlace = 1;

template <uint32_t Code, typename Class, auto Member>
constexpr St_ParamRow St_Row() {
    static_assert(Code != St_SelectList, "a select-list row names its list: ST_ROW_SELECT");
    static_assert(St_RowFits<Code, Class, Member>::value, "the member's type is not the one this parameter code fills");
    using M = typename St_MemberOf<decltype(Member)>::type;
    constexpr uint32_t param = Code == St_RealList && std::is_same<M, St_SmallReals>::value ? St_RealsInPlace : 0;
    return St_ParamRow{Code, &St_FieldOf<Code, Class, Member>, param, nullptr};
}

template <uint32_t Code, typename Class, auto Member>
constexpr St_ParamRow St_CheckedRow(St_RefCheck check) {
    static_assert(Code == St_Reference || Code == St_RefList || Code == St_RefList2D,
                  "a kind test belongs to a reference row (codes 5, 10, 11)");
    static_assert(St_RowFits<Code, Class, Member>::value, "the member's type is not the one this parameter code fills");
    return St_ParamRow{Code, &St_FieldOf<Code, Class, Member>, 0, check};
}

template <typename Class, auto Member>
constexpr St_ParamRow St_SelectRow(uint32_t listId) {
    static_assert(St_RowFits<St_SelectList, Class, Member>::value, "a select list fills a TARVDynamicArray<St_SubElement*>");
    return St_ParamRow{St_SelectList, &St_FieldOf<St_SelectList, Class, Member>, listId, nullptr};
}

template <uint32_t Code>
constexpr St_ParamRow St_PlaceholderRow() {
    static_assert(Code == St_Derived || Code == St_Omitted, "only \"*\" (7) and \"$\" (8) rows fill no member");
    return St_ParamRow{Code, nullptr, 0, nullptr};
}

// Table rows. ST_ROW(code, Class, member) fills Class::member.
#define ST_ROW(code, Class, member) St_Row<(code), Class, &Class::member>()
#define ST_ROW_CHECK(code, Class, member, check) St_CheckedRow<(code), Class, &Class::member>(check)
#define ST_ROW_SELECT(Class, member, listId) St_SelectRow<Class, &Class::member>(listId)
#define ST_ROW_PLACEHOLDER(code) St_PlaceholderRow<(code)>()
#define ST_ROW_END St_ParamRow{St_End, nullptr, 0, nullptr}

// A parameter list: a data object of an entity or a list slot.
class St_SubListData : public St_SubElement {
public:
    St_SubListData(int index = 0, St_SupElement* owner = nullptr) : St_SubElement(index, owner) {}
    St_SubListData(const St_SubListData&) = delete;
    St_SubListData& operator=(const St_SubListData&) = delete;

    void read(TARVStringInputStream* in, St_Reader* reader) override;
    void write(TARVStreamFormatter& out, St_Writer* writer) override;
    // The slot of parameter i, or null past the last one.
    virtual St_SubElement* getSubElement(int i) = 0;
    virtual void reset() { bracket_ = -1; }

    // Next token of the list into the context's buffer: its length plus one,
    // 0 when the list has ended.
    int nextToken(St_ReadContext& ctx);
    int bracketState() const { return bracket_; }

    // Whether the list is reading or writing now; a busy list is not handed
    // out again.
    bool busy() const { return busy_ > 0; }
    // first, or the first spare level after it that is not busy (made when
    // there is none). L is the class of first, default-constructible.
    template <class L>
    static L* freeLevel(L* first) {
        St_SubListData* d = first;
        while (d->busy_ > 0) {
            if (!d->spare_) d->spare_ = new L();
            d = d->spare_;
        }
        return static_cast<L*>(d);
    }

    // Marks the list busy for a scope (also when an exception leaves it).
    class Busy {
    public:
        explicit Busy(St_SubListData& list) : list_(list) { ++list_.busy_; }
        ~Busy() { --list_.busy_; }
        Busy(const Busy&) = delete;
        Busy& operator=(const Busy&) = delete;

    private:
        St_SubListData& list_;
    };

protected:
    // Whether this list is an entity's data object (the leading-string rule
    // applies only there).
    virtual bool isDataObject() const { return false; }
    // The table of a data object driven by one of plain rows (St_PlainRows),
    // else null.
    const St_ParamRow* tableRows() const { return plainRows_; }
    // The record's parameters read in one pass over their text when every
    // token is a plain value of its row; false, with nothing changed, when
    // the slots are to read them.
    bool readInOnePass(TARVStringInputStream& in, St_Reader& reader);
    // The record's parameters written straight from the fields of a table
    // of plain rows: the bytes the slots write; false, with nothing written,
    // otherwise.
    bool writeInOnePass(TARVStreamFormatter& out, St_Writer& writer);
    int bracket_ = -1;
    // What tableRows answers: set only where the table's own slots are the
    // list's (St_TableData::bind).
    const St_ParamRow* plainRows_ = nullptr;

private:
    int busy_ = 0;
    // The next nesting level's object of the same class; kept for the
    // process like the first.
    St_SubListData* spare_ = nullptr;
};

class St_SubListLocator : public St_SubListData {
public:
    St_SubListLocator() : St_SubListData(0, nullptr) {}
    void reset() override { bracket_ = -1; }

protected:
    bool isDataObject() const override { return true; }
};

// Whether every row of the table is of a code the one-pass reading and
// writing take (the scalar codes and the flat lists of reals, integers and
// references), each with its field.
bool St_PlainRows(const St_ParamRow* rows);

// The shared prototype of a type code (codes 10 to 17 reset; code 18 the
// select list registered under the parameter, code 12 the list of the array
// St_RealsInPlace names); null for other codes. A busy
// list prototype is replaced by a spare of its nesting level.
St_SubElement* getSubElementPrototype(uint32_t code, uint32_t param);

// Data object driven by a static table: T provides
//   static const St_ParamRow* paramTable();
// (ST_ENTITY and ST_PARAMETERS declare it).
template <typename T>
class St_TableData : public St_SubListLocator {
public:
    // The data object re-targeted to the element: the class's object, or a
    // spare while that one reads or writes an outer element.
    static St_TableData* bind(St_SupElement* element) {
        // Never destroyed: elements of static objects may be written at exit.
        static St_TableData* const first = new St_TableData();
        St_TableData* data = freeLevel(first);
        data->bracket_ = -1;
        data->setOwner(element);
        data->plainRows_ = data->ownRows_;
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

private:
    // Only the plain data object of bind hands out the table's own slots (a
    // class's data object that hands out slots of its own is read by them),
    // and only a table of plain rows is read and written in one pass.
    const St_ParamRow* const ownRows_ = St_PlainRows(T::paramTable()) ? T::paramTable() : nullptr;
};

// The members an entity class repeats (see the top of this file).
#define ST_PARAMETERS(Class)                                                           \
public:                                                                                \
    St_DataElement* getCompDesc() override { return St_TableData<Class>::bind(this); } \
    static const St_ParamRow kParamTable[];                                            \
    static const St_ParamRow* paramTable() { return kParamTable; }

#define ST_ENTITY(Class, longName, shortName)                       \
    ST_PARAMETERS(Class)                                            \
    const char* name() const override { return longName; }          \
    const char* getShortName() const override { return shortName; }

#define ST_TABLE(Class) inline const St_ParamRow Class::kParamTable[]

// --- values that are not of their slot's type ------------------------------

// "$" (unset) or "*" (derived): every slot reads it as its empty value,
// without a word.
inline bool St_IsUnsetToken(const char* s, size_t n) { return n == 1 && (s[0] == '$' || s[0] == '*'); }

// Reports a parameter whose text is not of its slot's type (kind, "a
// real"); the slot has read its empty value (readAs, "0."). The warning names
// the record, the parameter (1-based, through embedded entities) and the item
// of a list. Nothing is formatted unless the recorder keeps warnings.
void St_WarnMistyped(const St_SubElement& slot, St_Reader* reader, const char* token, size_t n, const char* kind,
                     const char* readAs);
