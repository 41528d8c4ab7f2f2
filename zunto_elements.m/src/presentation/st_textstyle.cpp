#include "st_textstyle.h"

#include "st_generic.h"

#include <cstring>

namespace {

bool named(const St_DataElement* e, const char* text) {
    const char* n = e ? e->name() : nullptr;
    return n && std::strcmp(n, text) == 0;
}

// The entities a text colour may be.
bool isColour(const St_DataElement* e) {
    static const char* const kinds[] = {"COLOUR_RGB", "DRAUGHTING_PRE_DEFINED_COLOUR", "PRE_DEFINED_COLOUR",
                                        "COLOUR_SPECIFICATION", "COLOUR"};
    for (const char* k : kinds)
        if (named(e, k)) return true;
    return false;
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
        source = firstReference(appearance);
        if (!isColour(source)) return false;
    } else if (named(appearance, "CHARACTER_GLYPH_STYLE_STROKE") || named(appearance, "CHARACTER_GLYPH_STYLE_OUTLINE")) {
        source = firstReference(appearance);
        if (!named(source, "CURVE_STYLE")) return false;
    }
    // A record kept generic has no colour to give.
    return source && !source->isGeneric() && source->getColor(r, g, b);
}

ST_TABLE(St_ApproxTol,
    ST_ROW(St_Reference, tolerance_));
