// LIGHT_SOURCE('name', #light_colour): a light and its colour. Read as a
// typed element; it gives no colour to any item and is never built when
// writing. The kinds of light (ambient, directional, positional, spot) have
// no class: their records stay generic.
#pragma once

#include "Zr_String.h"
#include "st_creator.h"
#include "st_sublist.h"

// A colour entity (COLOUR_RGB, a pre-defined colour, a colour
// specification), typed or kept generic, told by its entity name.
bool St_IsColourEntity(const St_DataElement* e);
using St_ColourEntityKind = St_Kind<St_DataElement, St_IsColourEntity>;

class St_LightSource : public St_SupElement {
    ST_ENTITY(St_LightSource, "LIGHT_SOURCE", "LGHSRC")

    St_LightSource() = default;

    const Zr_String& getName() const { return name_; }
    // The colour of the light, null when the file gives none (or one of
    // another kind, which the reader warns of).
    St_DataElement* getLightColour() const { return lightColour_; }

private:
    Zr_String name_ = Zr_String("");
    St_Ref<St_ColourEntityKind> lightColour_;
};

using St_LightSourceCreator = St_Creator<St_LightSource>;
