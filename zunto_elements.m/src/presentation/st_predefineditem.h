// The pre-defined items, each a name whose meaning the standard fixes:
// PRE_DEFINED_ITEM('name') and its subtypes, which read the same record:
// PRE_DEFINED_MARKER (the marker of a point style) and
// PRE_DEFINED_PRESENTATION_STYLE. The name is kept as read; no list of
// names applies.
#pragma once

#include "st_creator.h"
#include "st_presentationkind.h"

class St_PreDefinedItem : public St_LabelledElement {
    ST_ENTITY_OF(St_PreDefinedItem, St_LabelledElement, "PRE_DEFINED_ITEM", "PRDFIT")
};

class St_PreDefinedMarker : public St_PreDefinedItem {
    ST_ENTITY_OF(St_PreDefinedMarker, St_PreDefinedItem, "PRE_DEFINED_MARKER", "PRDFMR")
};

class St_PreDefPresentStyle : public St_PreDefinedItem {
    ST_ENTITY_OF(St_PreDefPresentStyle, St_PreDefinedItem, "PRE_DEFINED_PRESENTATION_STYLE", "PDPS")
};

using St_PreDefinedItemCreator = St_Creator<St_PreDefinedItem>;
using St_PreDefinedMarkerCreator = St_Creator<St_PreDefinedMarker>;
using St_PreDefPresentStyleCreator = St_Creator<St_PreDefPresentStyle>;
