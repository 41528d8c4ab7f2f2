// ENTITY('name', #look, POSITIVE_LENGTH_MEASURE(size), #colour): the record
// that CURVE_STYLE (font, width, colour) and POINT_STYLE (marker, marker
// size, marker colour) share. Look, size and colour may be "$"; a size
// given as a bare real reads as the typed one and is written typed. The
// colour is the colour element's, false without one.
#pragma once

#include "st_colours.h"
#include "st_measures.h"
#include "st_presentationkind.h"

#include <utility>

template <typename LookKind>
class St_SizedStyle : public St_LabelledElement {
    ST_PARAMETERS(St_SizedStyle)
    St_SizedStyle() = default;
    // Write side: nothing is owned.
    St_SizedStyle(Zr_String name, St_DataElement* styleLook, const St_PositiveLenMeasure& styleSize,
                  St_DataElement* styleColour)
        : look(styleLook), size(styleSize), colour(styleColour) {
        label = std::move(name);
    }

    bool getColor(double& r, double& g, double& b) const override { return St_ColourThrough(colour, r, g, b); }

    St_Ref<LookKind> look;
    St_PositiveLenMeasure size;
    St_Ref<St_ColourKind> colour;
};

template <typename LookKind>
St_Table St_SizedStyle<LookKind>::paramTable() ST_TABLE_ROWS(
    ST_ROW(St_String, label),
    ST_OPT(St_Reference, look),
    ST_OPT(St_Typed, size),
    ST_OPT(St_Reference, colour))
