/*
 * Binds a symbol style's label and style reference to its two parameters.
 */
#include "st_symbolcolour.h"

#include <utility>

ST_TABLE(St_SymbolStyle,
    ST_ROW(St_String, label),
    ST_ROW(St_Reference, style));

St_SymbolStyle::St_SymbolStyle(Zr_String name, St_DataElement* symbolStyle) : style(symbolStyle) {
    label = std::move(name);
}
