// Parameter tables: one constant per entity class, rows in record order,
// read and written by the codecs of st_rowcodec.h.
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
// names), name() and getShortName() (the first pair), getRows() and
// paramTable(), and leaves the class body public. ST_ENTITY_FORMS answers
// the pair of the form the class is in, formIndex() (0 for the first pair;
// the class or a base defines it); ST_ENTITY_OWN_NAMES lets the class define
// name() and getShortName(); ST_ENTITY_OWN_DATA lets it define getRows() (a
// table that depends on what it holds). A class without names of its own (a
// typed value, whose name is its type name; a base that holds the members
// of its subclasses' records) declares Self and its table with
// ST_PARAMETERS(Class). ST_ENTITY_OF(Class, Base, names...) is the line of a
// class whose record is its base's: it takes Base's table and constructors.
// A subclass states its own line: St_Creator<T> and the registration rows do
// not compile for a T that would take its base's names and table.
//
// ST_TABLE(Class, rows...) defines the table in one source file (`inline
// ST_TABLE` in a header; ST_EMPTY_TABLE for a class without parameters); its
// rows come in record order, one per parameter, whatever the order of the
// members, and the end row follows them: a table written otherwise does not
// compile. A class template writes paramTable() out, with
// ST_TABLE_ROWS(rows...) as its body.
//
// What several entities share is stated once, in a base: the members their
// records begin with and a macro of their rows, which the subclasses'
// tables begin with (St_Described and ST_DESCRIBED_ROWS: 'name',
// 'description'), or the whole record (ST_PARAMETERS and ST_TABLE of the
// base, ST_ENTITY_OF in each subclass). An entity class that is never copied
// derives from St_NonCopyable too.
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
// or St_Refs<Kind> (st_ref.h; St_ClassKind<T> is the kind of the elements of
// class T): its row takes the kind's test of the targets.
// ST_ROW_CHECK(code, member, Kind) gives the kind of an untyped member (one
// a base class holds); on a typed member it must be the member's own kind.
// Select lists (18) take ST_ROW_SELECT with their list id; the placeholders
// "*" and "$" (7, 8) take ST_ROW_PLACEHOLDER and fill no member.
//
// A class whose table depends on what it holds answers getRows() itself
// (ST_ENTITY_OWN_DATA). ST_ROW_OPT_CHECK is ST_ROW_CHECK for an OPTIONAL
// reference; ST_ROW_DERIVABLE is a reference row where a subtype derives the
// attribute ("*" read and, for a null reference, written); a St_OptionalReal
// member is an OPTIONAL real.
//
// Reading
// -------
// The codecs of st_rowcodec.h read a record's list in one pass over its text
// with their state on the stack; nothing of a class is shared between
// elements, so an element of a class may be read inside another of the same
// class.
#pragma once

#include "st_element.h"
#include "st_label.h"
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
// A subtype derives the attribute: "*" is a value of it, and a null
// reference is written "*".
constexpr uint32_t St_RowDerivable = 2;

// An OPTIONAL real: its value and whether one is given ("$" when not).
struct St_OptionalReal {
    double value = 0.0;
    bool given = false;
};

// --- the member type each code fills -------------------------------------

template <uint32_t Code, typename M>
struct St_FieldFits : std::false_type {};
template <typename M>
struct St_FieldFits<St_Enumeration, M> : std::is_same<M, St_Enum> {};
template <typename M>
struct St_FieldFits<St_Integer, M> : std::is_same<M, int32_t> {};
template <typename M>
struct St_FieldFits<St_Real, M>
    : std::integral_constant<bool, std::is_same<M, double>::value || std::is_same<M, St_OptionalReal>::value> {};
template <typename M>
struct St_FieldFits<St_String, M>
    : std::integral_constant<bool, std::is_same<M, Zr_String>::value || std::is_same<M, St_Label>::value> {};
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
// and of a St_Real row whose member is a St_OptionalReal (0 for a double).
// and of a St_String row whose member is a St_Label (0 for a Zr_String).
constexpr uint32_t St_RealsInPlace = 1;
constexpr uint32_t St_RealOptional = 1;
constexpr uint32_t St_TextInLabel = 1;

// The text of a St_String row's field: set to the n bytes at s, to empty,
// to null; read back.
inline void St_SetText(const St_ParamRow& row, void* field, const char* s, size_t n) {
    // The empty label of most records without the call.
    if (row.param == St_TextInLabel && n == 0) static_cast<St_Label*>(field)->clear();
    else if (row.param == St_TextInLabel) static_cast<St_Label*>(field)->assign(s, n);
    else static_cast<Zr_String*>(field)->assign(s, n);
}
inline void St_SetTextEmpty(const St_ParamRow& row, void* field) {
    if (row.param == St_TextInLabel) static_cast<St_Label*>(field)->clear();
    else *static_cast<Zr_String*>(field) = Zr_String("");
}
inline void St_SetTextNull(const St_ParamRow& row, void* field) {
    if (row.param == St_TextInLabel) static_cast<St_Label*>(field)->setNull();
    else *static_cast<Zr_String*>(field) = Zr_String();
}
inline Zr_String St_TextOf(const St_ParamRow& row, const void* field) {
    if (row.param == St_TextInLabel) return *static_cast<const St_Label*>(field);
    return *static_cast<const Zr_String*>(field);
}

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
        static_assert(!(Flags & St_RowDerivable) || Code == St_Reference, "a derivable row is a reference row");
        using Kind = std::conditional_t<std::is_void<Own>::value, Given, Own>;
        constexpr bool optionalReal = Code == St_Real && std::is_same<M, St_OptionalReal>::value;
        constexpr uint32_t param = Code == St_RealList && std::is_same<M, St_SmallReals>::value ? St_RealsInPlace
                                   : optionalReal                                              ? St_RealOptional
                                   : Code == St_String && std::is_same<M, St_Label>::value     ? St_TextInLabel
                                                                                               : 0;
        return St_ParamRow{Code, &St_FieldOf<Code, Class, Member>, param, St_CheckOf<Kind>(),
                           optionalReal ? (Flags | St_RowOptional) : Flags};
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
#define ST_ROW_OPT_CHECK(code, member, Kind) St_RowSpec<(code), Self, &Self::member, St_RowOptional, Kind>()
#define ST_ROW_DERIVABLE(code, member) St_RowSpec<(code), Self, &Self::member, St_RowDerivable>()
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

// The constant description of an entity class's parameters: its table.
template <typename T>
struct St_TableData {
    static const St_ParamRow* rows() { return T::paramTable().rows(); }
    static int rowCount() {
        int k = 0;
        for (const St_ParamRow* r = rows(); r->code != St_End; ++r) ++k;
        return k;
    }
};

// --- the description of an entity class (see the top of this file) -----------

// The table: Self, which rows name their members through, and paramTable().
#define ST_TABLE_OF_(Class) \
    using Self = Class;     \
    static St_Table paramTable();

#define ST_DATA_OF_(Class) \
    const St_ParamRow* getRows() const override { return paramTable().rows(); }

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

// An entity class that answers the names of the form it is in, formIndex().
#define ST_ENTITY_FORMS(Class, ...)                                               \
public:                                                                           \
    ST_TABLE_OF_(Class)                                                           \
    ST_DATA_OF_(Class)                                                            \
    ST_NAMES_(__VA_ARGS__)                                                        \
    const char* name() const override { return longName(formIndex()); }          \
    const char* getShortName() const override { return shortName(formIndex()); }

// An entity class that defines the names it answers, name() and
// getShortName().
#define ST_ENTITY_OWN_NAMES(Class, ...) \
public:                                 \
    ST_TABLE_OF_(Class)                 \
    ST_DATA_OF_(Class)                  \
    ST_NAMES_(__VA_ARGS__)              \
    const char* name() const override;  \
    const char* getShortName() const override;

// An entity class whose record is its base's, which has the table.
#define ST_ENTITY_OF(Class, Base, ...)                          \
public:                                                         \
    using Base::Base;                                           \
    using Self = Class;                                         \
    static St_Table paramTable() { return Base::paramTable(); } \
    ST_DATA_OF_(Class)                                          \
    ST_NAMES_(__VA_ARGS__)                                      \
    ST_FIRST_NAMES_

// An entity class whose table depends on what it holds: it defines getRows().
#define ST_ENTITY_OWN_DATA(Class, ...)               \
public:                                              \
    ST_TABLE_OF_(Class)                              \
    const St_ParamRow* getRows() const override;     \
    ST_NAMES_(__VA_ARGS__)                           \
    ST_FIRST_NAMES_

