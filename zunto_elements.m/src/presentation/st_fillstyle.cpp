/*
 * Builds fill styles for writing and finds the colour of an area when reading. The colour is asked
 * down the chain: the style goes through its list to a fill colour, which asks the colour it
 * references.
 */
#include "st_fillstyle.h"

#include <utility>

ST_TABLE(St_FillAreaStyleColour,
    ST_ROW(St_String, label),
    ST_ROW(St_Reference, colour));

St_FillAreaStyleColour::St_FillAreaStyleColour(Zr_String name, St_DataElement* fillColour) : St_ColourUser(fillColour) {
    label = std::move(name);
}

ST_TABLE(St_FillAreaStyle,
    ST_ROW(St_String, label),
    ST_ROW(St_RefList, styles));

St_FillAreaStyle::St_FillAreaStyle(Zr_String name, const TARVDynamicArray<St_DataElement*>& fillStyles)
    : styles(fillStyles) {
    label = std::move(name);
}

bool St_FillAreaStyle::getColor(double& r, double& g, double& b) const {
    for (St_DataElement* s : styles)
        if (St_StandsFor<St_FillAreaStyleColour>(s)) {
            const auto* c = dynamic_cast<const St_FillAreaStyleColour*>(s);
            // The search ends here whatever the answer: a generic FASC record followed by a typed
            // red one gives false, not red.
            return c && c->getColor(r, g, b);
        }
    return false;
}

void St_FillAreaStyle::addFillStyle(St_DataElement* style) {
    if (style) styles.append(style);
}
