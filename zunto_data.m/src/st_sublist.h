// Parameter tables: one constant per entity class, rows in record order,
// read and written by the codecs of st_rowcodec.h.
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
// getRows() and the table, and leaves the class body public. ST_TABLE
// defines the table, in the header or in one source file; its rows come in
// record order, one per parameter, whatever the order of the members. A
// class that answers its names otherwise (a typed value, whose name is its
// type name) declares only its table, with ST_PARAMETERS(Class). A class
// template writes the table's definition out:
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
// "*" and "$" (7, 8) take ST_ROW_PLACEHOLDER and fill no member. An OPTIONAL
// attribute takes ST_ROW_OPT: "$" is read there (into a null text, a null
// reference, an unset enumeration or typed value; a field that cannot hold
// it keeps the record as read), anywhere else "$" is a misfit.
//
// Reading
// -------
// The codecs read a record's list in one pass over its text with their
// state on the stack; nothing of a class is shared between elements, so an
// element of a class may be read inside another of the same class.
#pragma once

#include "st_element.h"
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
    uint32_t flags = 0;
};

// Flags of a row: the attribute is OPTIONAL ("$" is a value of it); it is
// derived where a subtype redeclares it ("*" is a value of it, and a null
// reference is written "*").
constexpr uint32_t St_RowOptional = 1;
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
// TARVDynamicArray<double>), and of a St_Real row whose member is a
// St_OptionalReal (0 for a double).
constexpr uint32_t St_RealsInPlace = 1;
constexpr uint32_t St_RealOptional = 1;

template <uint32_t Code, typename Class, auto Member>
constexpr St_ParamRow St_Row() {
    static_assert(Code != St_SelectList, "a select-list row names its list: ST_ROW_SELECT");
    static_assert(St_RowFits<Code, Class, Member>::value, "the member's type is not the one this parameter code fills");
    using M = typename St_MemberOf<decltype(Member)>::type;
    constexpr bool optionalReal = Code == St_Real && std::is_same<M, St_OptionalReal>::value;
    constexpr uint32_t param = Code == St_RealList && std::is_same<M, St_SmallReals>::value ? St_RealsInPlace
                               : optionalReal                                              ? St_RealOptional
                                                                                           : 0;
    return St_ParamRow{Code, &St_FieldOf<Code, Class, Member>, param, nullptr, optionalReal ? St_RowOptional : 0u};
}

template <uint32_t Code, typename Class, auto Member>
constexpr St_ParamRow St_OptionalRow() {
    St_ParamRow row = St_Row<Code, Class, Member>();
    row.flags = St_RowOptional;
    return row;
}

template <uint32_t Code, typename Class, auto Member>
constexpr St_ParamRow St_DerivableRow() {
    static_assert(Code == St_Reference, "a derivable row is a reference row");
    St_ParamRow row = St_Row<Code, Class, Member>();
    row.flags = St_RowDerivable;
    return row;
}

template <uint32_t Code, typename Class, auto Member>
constexpr St_ParamRow St_CheckedRow(St_RefCheck check, uint32_t flags = 0) {
    static_assert(Code == St_Reference || Code == St_RefList || Code == St_RefList2D,
                  "a kind test belongs to a reference row (codes 5, 10, 11)");
    static_assert(St_RowFits<Code, Class, Member>::value, "the member's type is not the one this parameter code fills");
    return St_ParamRow{Code, &St_FieldOf<Code, Class, Member>, 0, check, flags};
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
#define ST_ROW_OPT(code, Class, member) St_OptionalRow<(code), Class, &Class::member>()
#define ST_ROW_CHECK(code, Class, member, check) St_CheckedRow<(code), Class, &Class::member>(check)
#define ST_ROW_CHECK_OPT(code, Class, member, check) St_CheckedRow<(code), Class, &Class::member>(check, St_RowOptional)
#define ST_ROW_DERIVABLE(code, Class, member) St_DerivableRow<(code), Class, &Class::member>()
#define ST_ROW_SELECT(Class, member, listId) St_SelectRow<Class, &Class::member>(listId)
#define ST_ROW_PLACEHOLDER(code) St_PlaceholderRow<(code)>()
#define ST_ROW_END St_ParamRow{St_End, nullptr, 0, nullptr}

// The constant description of an entity class's parameters: its table.
template <typename T>
struct St_TableData {
    static const St_ParamRow* rows() { return T::paramTable(); }
    static int rowCount() {
        int k = 0;
        for (const St_ParamRow* r = rows(); r->code != St_End; ++r) ++k;
        return k;
    }
};

// The members an entity class repeats (see the top of this file).
#define ST_PARAMETERS(Class)                                                           \
public:                                                                                \
    const St_ParamRow* getRows() const override { return kParamTable; }                \
    static const St_ParamRow kParamTable[];                                            \
    static const St_ParamRow* paramTable() { return kParamTable; }

#define ST_ENTITY(Class, longName, shortName)                       \
    ST_PARAMETERS(Class)                                            \
    const char* name() const override { return longName; }          \
    const char* getShortName() const override { return shortName; }

#define ST_TABLE(Class) inline const St_ParamRow Class::kParamTable[]

// "$" (unset) or "*" (derived).
inline bool St_IsUnsetToken(const char* s, size_t n) { return n == 1 && (s[0] == '$' || s[0] == '*'); }
