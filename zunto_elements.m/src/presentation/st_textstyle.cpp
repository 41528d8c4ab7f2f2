#include "st_textstyle.h"

#include "st_colours.h"
#include "st_generic.h"

#include <cstring>

namespace {

bool named(const St_DataElement* e, const char* text) {
    const char* n = e ? e->name() : nullptr;
    return n && std::strcmp(n, text) == 0;
}

// The target of the first parameter of a record kept generic, when it is a
// resolved reference; null otherwise.
St_DataElement* firstReference(const St_DataElement* e) {
    const auto* g = e && e->isGeneric() ? dynamic_cast<const St_GenericDataElement*>(e) : nullptr;
    if (!g || g->values().size() == 0) return nullptr;
    return g->values()[0].target();
}

} // namespace

ST_TABLE(St_TextStyle,
    ST_ROW(St_String, name_),
    ST_ROW(St_Reference, characterAppearance_));

bool St_TextStyle::getColor(double& r, double& g, double& b) const {
    const St_DataElement* appearance = characterAppearance_;
    if (!appearance) return false;
    const St_DataElement* source = nullptr;
    if (named(appearance, "TEXT_STYLE_FOR_DEFINED_FONT")) {
        // A class of its own answers its colour; a record kept generic names it.
        if (!appearance->isGeneric()) return appearance->getColor(r, g, b);
        source = dynamic_cast<const St_Colour*>(firstReference(appearance));
    } else if (named(appearance, "CHARACTER_GLYPH_STYLE_STROKE") || named(appearance, "CHARACTER_GLYPH_STYLE_OUTLINE")) {
        source = firstReference(appearance);
        // A curve style kept generic has no colour to give.
        if (!named(source, "CURVE_STYLE") || source->isGeneric()) return false;
    }
    return source && source->getColor(r, g, b);
}

ST_TABLE(St_ApproxTol,
    ST_ROW(St_Reference, tolerance_));
