// Parameter lists: the per-entity parameter tables, the shared slot
// prototypes and the common reading and writing of a parameter list.
//
// Defining an entity class
// ------------------------
// An entity class is one description: its entity line, its table, its
// creator line and its row of the registration table, which names the class
// only. A complete example, VECTOR('name', #orientation, 2.5):
//
//   class St_Vector : public St_SupElement {
//       ST_ENTITY(St_Vector, "VECTOR", "VECTOR")
//       Zr_String label;
//       St_Ref<St_DirectionKind> orientation;
//       double magnitude = 0.0;
//   };
//   ST_TABLE(St_Vector,
//       ST_ROW(St_String, label),
//       ST_ROW(St_Reference, orientation),
//       ST_ROW(St_Real, magnitude));
//   using St_VectorCreator = St_Creator<St_Vector>;
//
// and in the registration table (st_registrationtable.h), as VECTOR has no
// short name of its own:
//   ST_REGISTER_LONG(St_Vector),
// (ST_REGISTER registers all the names, ST_REGISTER_PART them as parts of
// complex instances).
//
// ST_ENTITY(Class, long name, short name, ...) states the names once: the
// long and the short name, then the pairs of further entities the class is
// read as (MECHANICAL_CONTEXT, then PRODUCT_CONTEXT). It declares Self (the
// class), kNames, kLongName and kShortName (for any test of the class's own
// names), name() and getShortName() (the first pair), getCompDesc() and
// paramTable(), and leaves the class body public. ST_ENTITY_FORMS lets the
// class answer the pair of the form it is in (it defines name() and
// getShortName() from longName(form), shortName(form));
// ST_ENTITY_OWN_DATA lets it define getCompDesc() (a data object of its
// own). A class without names of its own (a typed value, whose name is its
// type name) declares Self, its data object and table with
// ST_PARAMETERS(Class). A subclass states its own line: St_Creator<T> and
// the registration rows do not compile for a T that would take its base's
// names and table.
//
// ST_TABLE(Class, rows...) defines the table in one source file (`inline
// ST_TABLE` in a header; ST_EMPTY_TABLE for a class without parameters); its
// rows come in record order, one per parameter, whatever the order of the
// members, and the end row follows them: a table written otherwise does not
// compile. A class template, or a class whose table is another's, writes
// paramTable() out, with ST_TABLE_ROWS(rows...) as its body.
//
// Rows are checked when they compile. A row names a member of its table's
// class, or of a base (through Self); two rows on one member do not compile.
// ST_ROW(code, member) compiles only when the member has the type that the
// code fills (St_FieldFits below, St_RowFits for a whole row): a real row on
// a text member, a reference row on a St_Point* (the field is a
// St_DataElement*) or on a const member does not compile. A list of reals
// (12) fills a TARVDynamicArray<double> or a St_SmallReals. ST_OPT is
// ST_ROW for an OPTIONAL attribute (the row's flags hold St_RowOptional).
// A reference (5) or a list of references (10) of a kind is a St_Ref<Kind>
// or St_Refs<Kind> (st_ref.h): its row takes the kind's test of the targets.
// ST_ROW_CHECK(code, member, Kind) gives the kind of an untyped member (one
// a base class holds); on a typed member it must be the member's own kind.
// Select lists (18) take ST_ROW_SELECT with their list id; the placeholders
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
#include "st_ref.h"
#include "st_smallreals.h"

#include <cstddef>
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
// fill no field. `check`, when set, is the kind test of reference targets;
// `flags` holds St_RowOptional for an OPTIONAL attribute. Made by the ST_ROW
// macros below, never written out by hand.
struct St_ParamRow {
    uint32_t code;
    void* (*field)(St_SupElement* element);
    uint32_t param;
    St_RefCheck check;
    uint32_t flags;
};

// Row flags.
constexpr uint32_t St_RowOptional = 1;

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
// A reference: untyped or of a kind (St_Ref).
template <typename M>
struct St_FieldFits<St_Reference, M>
    : std::integral_constant<bool, std::is_same<M, St_DataElement*>::value || St_IsRef<M>::value> {};
template <typename M>
struct St_FieldFits<St_Embedded, M> : std::is_same<M, St_DataElement*> {};
// A typed value held in the element: any class derived from St_TypeElement.
template <typename M>
struct St_FieldFits<St_Typed, M>
    : std::integral_constant<bool, std::is_class<M>::value && !std::is_const<M>::value &&
                                       std::is_base_of<St_TypeElement, M>::value> {};
// A list of references: untyped or of a kind (St_Refs).
template <typename M>
struct St_FieldFits<St_RefList, M>
    : std::integral_constant<bool, std::is_same<M, TARVDynamicArray<St_DataElement*>>::value || St_IsRefs<M>::value> {};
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

// The address a slot of the code is handed: the member itself, for a typed
// value its St_TypeElement part, for a typed reference or list the
// St_DataElement* or the list inside.
template <uint32_t Code, typename M>
void* St_FieldAddress(M& m) {
    if constexpr (Code == St_Typed) return static_cast<St_TypeElement*>(&m);
    else if constexpr (St_IsRef<M>::value) return m.slot();
    else if constexpr (St_IsRefs<M>::value) return m.list();
    else return &m;
}

template <uint32_t Code, typename Class, auto Member>
void* St_FieldOf(St_SupElement* e) {
    return St_FieldAddress<Code>(static_cast<Class*>(e)->*Member);
}

// The param of a St_RealList row whose member is a St_SmallReals (0 for a
// TARVDynamicArray<double>).
constexpr uint32_t St_RealsInPlace = 1;

// The kind test of a kind (none for void).
template <typename Kind>
constexpr St_RefCheck St_CheckOf() {
    if constexpr (std::is_void<Kind>::value) return nullptr;
    else return Kind::check;
}

// --- rows as the macros state them -------------------------------------------
//
// Each names its member (nullptr for "*" and "$") so that a table can tell
// two rows on one member apart; row() is the row it stands for.

// A row on Class::*Member. Its kind test is the one of the member's type
// (St_Ref, St_Refs); Given is a kind the row states (ST_ROW_CHECK), or void.
template <uint32_t Code, typename Class, auto Member, uint32_t Flags = 0, typename Given = void>
struct St_RowSpec {
    static constexpr auto member = Member;
    static constexpr St_ParamRow row() {
        using M = typename St_MemberOf<decltype(Member)>::type;
        using Own = typename St_KindOf<M>::type;
        static_assert(Code != St_SelectList, "a select-list row names its list: ST_ROW_SELECT");
        static_assert(St_RowFits<Code, Class, Member>::value, "the member's type is not the one this parameter code fills");
        static_assert(std::is_void<Given>::value || Code == St_Reference || Code == St_RefList || Code == St_RefList2D,
                      "a kind test belongs to a reference row (codes 5, 10, 11)");
        static_assert(std::is_void<Given>::value || std::is_void<Own>::value || std::is_same<Given, Own>::value,
                      "the row's kind contradicts the kind of its member's type");
        using Kind = std::conditional_t<std::is_void<Own>::value, Given, Own>;
        constexpr uint32_t param = Code == St_RealList && std::is_same<M, St_SmallReals>::value ? St_RealsInPlace : 0;
        return St_ParamRow{Code, &St_FieldOf<Code, Class, Member>, param, St_CheckOf<Kind>(), Flags};
    }
};

template <typename Class, auto Member, uint32_t ListId>
struct St_SelectSpec {
    static constexpr auto member = Member;
    static constexpr St_ParamRow row() {
        static_assert(St_RowFits<St_SelectList, Class, Member>::value,
                      "a select list fills a TARVDynamicArray<St_SubElement*>");
        return St_ParamRow{St_SelectList, &St_FieldOf<St_SelectList, Class, Member>, ListId, nullptr, 0};
    }
};

template <uint32_t Code>
struct St_PlaceholderSpec {
    static constexpr auto member = nullptr;
    static constexpr St_ParamRow row() {
        static_assert(Code == St_Derived || Code == St_Omitted, "only \"*\" (7) and \"$\" (8) rows fill no member");
        return St_ParamRow{Code, nullptr, 0, nullptr, 0};
    }
};

template <auto A, auto B>
constexpr bool St_SameMember() {
    if constexpr (std::is_same<decltype(A), decltype(B)>::value && !std::is_same<decltype(A), std::nullptr_t>::value)
        return A == B;
    else return false;
}

// How many of the rows fill the member of S.
template <typename S, typename... Rows>
constexpr int St_RowsOn() {
    return (0 + ... + (St_SameMember<S::member, Rows::member>() ? 1 : 0));
}

// A table's rows and the end row after them. Only St_EndRows makes one.
template <size_t N>
class St_EndedRows {
public:
    constexpr const St_ParamRow* rows() const { return rows_; }

private:
    template <typename... Rows>
    friend constexpr St_EndedRows<sizeof...(Rows)> St_EndRows(Rows... rows);
    template <typename... R>
    constexpr explicit St_EndedRows(const R&... rows) : rows_{rows..., St_ParamRow{St_End, nullptr, 0, nullptr, 0}} {}
    St_ParamRow rows_[N + 1];
};

// The rows of a table, ended; two rows on one member do not compile.
template <typename... Rows>
constexpr St_EndedRows<sizeof...(Rows)> St_EndRows(Rows...) {
    static_assert(((St_RowsOn<Rows, Rows...>() <= 1) && ...), "two rows fill the same member");
    return St_EndedRows<sizeof...(Rows)>(Rows::row()...);
}

// What a class's paramTable() answers: its rows up to and with the end row.
// Made from St_EndedRows only (ST_TABLE), so that no table lacks its end.
class St_Table {
public:
    template <size_t N>
    constexpr St_Table(const St_EndedRows<N>& rows) : rows_(rows.rows()) {}
    template <size_t N, bool Ended = false>
    St_Table(const St_ParamRow (&)[N]) : rows_(nullptr) {
        static_assert(Ended, "a table is written with ST_TABLE, which ends it");
    }
    constexpr const St_ParamRow* rows() const { return rows_; }

private:
    const St_ParamRow* rows_;
};

// Table rows, written inside the table of their class (Self): ST_ROW(code,
// member) fills Self::member, or a member of a base.
#define ST_ROW(code, member) St_RowSpec<(code), Self, &Self::member>()
#define ST_OPT(code, member) St_RowSpec<(code), Self, &Self::member, St_RowOptional>()
#define ST_ROW_CHECK(code, member, Kind) St_RowSpec<(code), Self, &Self::member, 0, Kind>()
#define ST_ROW_SELECT(member, listId) St_SelectSpec<Self, &Self::member, (listId)>()
#define ST_ROW_PLACEHOLDER(code) St_PlaceholderSpec<(code)>()

// The body of a paramTable() with these rows; the end row follows them.
#define ST_TABLE_ROWS(...)                                    \
    {                                                         \
        static constexpr auto rows = St_EndRows(__VA_ARGS__); \
        return rows;                                          \
    }
// The table of Class (its paramTable()); `inline ST_TABLE(...)` in a header.
#define ST_TABLE(Class, ...) \
    St_Table Class::paramTable() ST_TABLE_ROWS(__VA_ARGS__) static_assert(true, "")
// The table of a class with no parameters.
#define ST_EMPTY_TABLE(Class)                      \
    St_Table Class::paramTable() {                 \
        static constexpr auto rows = St_EndRows(); \
        return rows;                               \
    }                                              \
    static_assert(true, "")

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
//   static St_Table paramTable();
// (ST_ENTITY and ST_PARAMETERS declare it, ST_TABLE defines it).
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
            const St_ParamRow* rows = T::paramTable().rows();
            int k = 0;
            while (rows[k].code != St_End) ++k;
            return k;
        }();
        return n;
    }
    St_SubElement* getSubElement(int i) override {
        if (i < 0 || i >= rowCount()) return nullptr;
        const St_ParamRow& row = rows_[i];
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
        const St_ParamRow& row = rows_[i];
        *out = row.field ? row.field(e) : nullptr;
        return e;
    }

private:
    const St_ParamRow* const rows_ = T::paramTable().rows();
    // Only the plain data object of bind hands out the table's own slots (a
    // class's data object that hands out slots of its own is read by them),
    // and only a table of plain rows is read and written in one pass.
    const St_ParamRow* const ownRows_ = St_PlainRows(rows_) ? rows_ : nullptr;
};

// --- the description of an entity class (see the top of this file) -----------

// The table: Self, which rows name their members through, and paramTable().
#define ST_TABLE_OF_(Class) \
    using Self = Class;     \
    static St_Table paramTable();

#define ST_DATA_OF_(Class) \
    St_DataElement* getCompDesc() override { return St_TableData<Class>::bind(this); }

// The names: the long name and the short name, then the pairs of the further
// entities the class is read as (registered with it, in this order).
#define ST_NAMES_(...)                                                                                     \
    static constexpr const char* kNames[] = {__VA_ARGS__};                                                 \
    [[maybe_unused]] static constexpr int kNameCount = static_cast<int>(sizeof kNames / sizeof kNames[0]); \
    static_assert(kNameCount % 2 == 0, "names come in pairs: a long name, then its short name");           \
    [[maybe_unused]] static constexpr const char* kLongName = kNames[0];                                   \
    [[maybe_unused]] static constexpr const char* kShortName = kNames[1];                                  \
    static constexpr const char* longName(int form) { return kNames[2 * form]; }                           \
    static constexpr const char* shortName(int form) { return kNames[2 * form + 1]; }

#define ST_FIRST_NAMES_                                     \
    const char* name() const override { return kNames[0]; } \
    const char* getShortName() const override { return kNames[1]; }

// A class without names of its own (a typed value, whose name is its type
// name; a complex instance written from parts).
#define ST_PARAMETERS(Class) \
public:                      \
    ST_TABLE_OF_(Class)      \
    ST_DATA_OF_(Class)

// An entity class, which answers its first names.
#define ST_ENTITY(Class, ...) \
public:                       \
    ST_TABLE_OF_(Class)       \
    ST_DATA_OF_(Class)        \
    ST_NAMES_(__VA_ARGS__)    \
    ST_FIRST_NAMES_

// An entity class that answers the names of the form it is in: it defines
// name() and getShortName() (from kNames).
#define ST_ENTITY_FORMS(Class, ...)    \
public:                                \
    ST_TABLE_OF_(Class)                \
    ST_DATA_OF_(Class)                 \
    ST_NAMES_(__VA_ARGS__)             \
    const char* name() const override; \
    const char* getShortName() const override;

// An entity class with a data object of its own: it defines getCompDesc().
#define ST_ENTITY_OWN_DATA(Class, ...)      \
public:                                     \
    ST_TABLE_OF_(Class)                     \
    St_DataElement* getCompDesc() override; \
    ST_NAMES_(__VA_ARGS__)                  \
    ST_FIRST_NAMES_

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
