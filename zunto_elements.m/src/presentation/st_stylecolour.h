// The colour a style element of a PRESENTATION_STYLE_ASSIGNMENT gives the
// element its styled item styles, and which of the element's colours it is:
// a FILL_AREA_STYLE the surface colour, a CURVE_STYLE the curve colour, a
// POINT_STYLE the point colour, a SYMBOL_STYLE the point colour too (a
// symbol stands at a point and is drawn in its colour, as a marker is), and
// a TEXT_STYLE the curve colour (its characters are drawn as strokes).
// None for any other element (a generic one included) and for a style that
// answers no colour; the outputs are then left as they were.
#pragma once

#include "st_presentationmgr.h"

class St_DataElement;

St_StyleKind St_StyleColour(const St_DataElement* style, double& r, double& g, double& b);
