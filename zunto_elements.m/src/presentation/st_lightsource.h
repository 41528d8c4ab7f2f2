// LIGHT_SOURCE('name', #light_colour): a light and its colour. Read as a
// typed element; it gives no colour to any item and is never built when
// writing. The kinds of light (ambient, directional, positional, spot) have
// no class: their records stay generic.
#pragma once

#include "Zr_String.h"
#include "st_colours.h"
#include "st_creator.h"
#include "st_sublist.h"

class St_LightSource : public St_SupElement {
    ST_ENTITY(St_LightSource, "LIGHT_SOURCE", "LGHSRC")

    St_LightSource() = default;

    // The light colour resolved: a COLOUR_RGB records the light as its user.
    void idCallback(St_Reader* reader, St_DataElement* target) override;

    const Zr_String& getName() const { return name_; }
    // The colour of the light (a colour, or a record kept generic), null
    // when the file gives none or one of another kind (warned of).
    St_DataElement* getLightColour() const { return lightColour_; }

private:
    Zr_String name_ = Zr_String("");
    St_Ref<St_ColourKind> lightColour_;
};

using St_LightSourceCreator = St_Creator<St_LightSource>;
