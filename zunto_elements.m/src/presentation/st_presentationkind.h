// What the presentation records share. Kinds of the references they hold: a target of the
// class the attribute names, or a generic element (a record of an entity
// without a class of its own, common in real files, or one of the class
// kept as read). A typed element of any other class is refused by the
// reader (warned of, and written back as read).
#pragma once

#include "Zr_String.h"
#include "st_ref.h"
#include "st_sublist.h"

#include <cstring>

template <typename T>
bool St_IsOrGeneric(const St_DataElement* e) {
    return e && (e->isGeneric() || St_IsA<T>(e));
}

template <typename T>
using St_PresKind = St_Kind<T, St_IsOrGeneric<T>>;

// The element stands for a T: it is one, or a generic element under one of
// T's own names (a record of T kept as read).
template <typename T>
bool St_StandsFor(const St_DataElement* e) {
    if (!e) return false;
    if (dynamic_cast<const T*>(e)) return true;
    const char* n = e->isGeneric() ? e->name() : nullptr;
    return n && (std::strcmp(n, T::kLongName) == 0 || std::strcmp(n, T::kShortName) == 0);
}

// The colour of the element a reference holds, when it is of the kind's
// class (a generic element answers none); false without one.
template <typename Kind>
bool St_ColourThrough(const St_Ref<Kind>& ref, double& r, double& g, double& b) {
    const auto* target = ref.get();
    return target && target->getColor(r, g, b);
}

// ENTITY('name', ...): the records that begin with a name, over Base; a
// table of Base's alone (the name and nothing else) is the label's row.
template <typename Base>
class St_Labelled : public Base {
    ST_PARAMETERS(St_Labelled)
    St_Label label;
};

template <typename Base>
St_Table St_Labelled<Base>::paramTable() ST_TABLE_ROWS(ST_ROW(St_String, label))

using St_LabelledElement = St_Labelled<St_SupElement>;
