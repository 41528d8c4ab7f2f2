// Fill-area styles: FILL_AREA_STYLE, a named list of fill styles, and
// FILL_AREA_STYLE_COLOUR, the colour an area is filled with.
#pragma once

#include "TARVDynamicArray.h"
#include "Zr_String.h"
#include "st_colours.h"
#include "st_creator.h"
#include "st_presentationkind.h"
#include "st_sublist.h"

// Base of the fill styles of a FILL_AREA_STYLE that have a class (the fill
// colour); hatchings and tiles have none and stay generic.
class St_FillStyleSelect : public St_SupElement {};

// FILL_AREA_STYLE_COLOUR('name', #fill_colour).
class St_FillAreaStyleColour : public St_ColourUser<St_Labelled<St_FillStyleSelect>> {
    ST_ENTITY(St_FillAreaStyleColour, "FILL_AREA_STYLE_COLOUR", "FASC")
    St_FillAreaStyleColour() = default;
    // Write side: the colour is not owned.
    St_FillAreaStyleColour(Zr_String name, St_DataElement* fillColour);
};

// FILL_AREA_STYLE('name', (#fill_style, ...)).
class St_FillAreaStyle : public St_LabelledElement {
    ST_ENTITY(St_FillAreaStyle, "FILL_AREA_STYLE", "FLARST")
    St_FillAreaStyle() = default;
    // Write side: the styles are not owned.
    explicit St_FillAreaStyle(Zr_String name, const TARVDynamicArray<St_DataElement*>& fillStyles = {});

    // The first fill-area style colour of the list decides (also when it
    // answers no colour, or is a record of one kept as read); false when
    // the list holds none.
    bool getColor(double& r, double& g, double& b) const override;
    // Appends a style; null is ignored.
    void addFillStyle(St_DataElement* style);

    St_Refs<St_PresKind<St_FillStyleSelect>> styles;
};

using St_FillAreaStyleColourCreator = St_Creator<St_FillAreaStyleColour>;
using St_FillAreaStyleCreator = St_Creator<St_FillAreaStyle>;
