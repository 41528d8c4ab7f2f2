// SYMBOL_STYLE('name', #style_of_symbol) and SYMBOL_COLOUR(#colour_of_symbol):
// the style of annotation symbols and the colour it gives them. A symbol
// style's colour is its symbol colour's.
#pragma once

#include "Zr_String.h"
#include "st_colours.h"
#include "st_creator.h"
#include "st_presentationkind.h"
#include "st_sublist.h"

class St_SymbolColour : public St_ColourUserElement {
    ST_ENTITY_OF(St_SymbolColour, St_ColourUserElement, "SYMBOL_COLOUR", "SYMCLR")
};

class St_SymbolStyle : public St_LabelledElement {
    ST_ENTITY(St_SymbolStyle, "SYMBOL_STYLE", "SYMSTY")
    St_SymbolStyle() = default;
    St_SymbolStyle(Zr_String name, St_DataElement* symbolStyle);

    bool getColor(double& r, double& g, double& b) const override { return St_ColourThrough(style, r, g, b); }

    St_Ref<St_PresKind<St_SymbolColour>> style;
};

using St_SymbolColourCreator = St_Creator<St_SymbolColour>;
using St_SymbolStyleCreator = St_Creator<St_SymbolStyle>;
