// Surface styles: SURFACE_STYLE_USAGE(.side., #style), which applies a
// SURFACE_SIDE_STYLE('name', (#element, ...)) to one or both sides of a
// surface, the side style's elements SURFACE_STYLE_BOUNDARY(#style) and
// SURFACE_STYLE_RENDERING(.method., #surface_colour); the fill-area and
// curve-like elements are in st_srfstyleelem.h.
//
// Sides: a usage of .POSITIVE. or .BOTH. colours the front of the surface,
// the side the face shows; one of .NEGATIVE. colours the back only. The
// colour fold of an assignment (st_styleditem.h) gives a face the colour of
// its front; the back's colour stands in only when nothing colours the
// front, so a back-side style never overrides the front.
#pragma once

#include "Zr_String.h"
#include "st_colours.h"
#include "st_creator.h"
#include "st_curvestyle.h"
#include "st_enum.h"
#include "st_presentationkind.h"
#include "st_sublist.h"

#include <cstdint>

// SURFACE_STYLE_BOUNDARY(#style_of_boundary), a curve style select. It gives
// the surface colour nothing.
class St_SurfStyleBoundary : public St_SupElement {
    ST_ENTITY(St_SurfStyleBoundary, "SURFACE_STYLE_BOUNDARY", "SRSTBN")
    St_SurfStyleBoundary() = default;
    // Write side: the style is not owned.
    explicit St_SurfStyleBoundary(St_DataElement* boundaryStyle) : style(boundaryStyle) {}

    St_Ref<St_CurveStyleSelectKind> style;
};

// SURFACE_STYLE_RENDERING(.rendering_method., #surface_colour): the colour is
// the surface colour's, false without one.
class St_SrfStyleRender : public St_ColourUserElement {
    ST_ENTITY(St_SrfStyleRender, "SURFACE_STYLE_RENDERING", "SRSTRN")
    St_SrfStyleRender() = default;
    // Write side: the colour is not owned; no method is given.
    explicit St_SrfStyleRender(St_DataElement* surfaceColour) : St_ColourUser(surfaceColour) {}

    St_Enum method;
};

// The elements of a side style: the surface style elements (or a generic
// element).
bool St_IsSurfStyleElement(const St_DataElement* e);
using St_SurfStyleElementKind = St_Kind<St_DataElement, St_IsSurfStyleElement>;

class St_SurfSideStyle : public St_LabelledElement {
    ST_ENTITY(St_SurfSideStyle, "SURFACE_SIDE_STYLE", "SRSDST")
    St_SurfSideStyle() = default;
    // Write side: the element is not owned; null leaves the list empty.
    St_SurfSideStyle(Zr_String name, St_DataElement* element);

    // Appends an element; null is ignored.
    void addStyle(St_DataElement* element);
    // The surface colour the elements give: walking them in order, a fill
    // area or a rendering that answers a colour gives it (a later one
    // replacing an earlier), a silhouette, segmentation curve, control grid
    // or parameter line that answers one gives the curve colour, and the walk
    // ends before an element once both are given. False, outputs untouched,
    // when no surface colour is given.
    bool surfaceColour(double& r, double& g, double& b) const;

    St_Refs<St_SurfStyleElementKind> styles;
};

// A usage's side style: a SURFACE_SIDE_STYLE or a generic element.
using St_SurfSideStyleKind = St_PresKind<St_SurfSideStyle>;

class St_SurfStyleUsage : public St_SupElement {
    ST_ENTITY(St_SurfStyleUsage, "SURFACE_STYLE_USAGE", "SRSTUS")
    St_SurfStyleUsage() : side(St_Enum::E_POSITIVE) {}
    // Write side: the side code (St_Enum::E_POSITIVE, E_NEGATIVE, E_BOTH);
    // the style is not owned.
    St_SurfStyleUsage(int32_t sideCode, St_DataElement* sideStyle) : side(sideCode), style(sideStyle) {}

    // .POSITIVE. or .BOTH.: the style shows on the front of the surface.
    bool coloursFront() const;
    // .NEGATIVE.: on the back only.
    bool coloursBackOnly() const;
    // The side style's surface colour (St_SurfSideStyle::surfaceColour);
    // false without a side style of the class.
    bool surfaceColour(double& r, double& g, double& b) const;

    St_Enum side;
    St_Ref<St_SurfSideStyleKind> style;
};

using St_SurfStyleBoundaryCreator = St_Creator<St_SurfStyleBoundary>;
using St_SrfStyleRenderCreator = St_Creator<St_SrfStyleRender>;
using St_SurfSideStyleCreator = St_Creator<St_SurfSideStyle>;
using St_SurfStyleUsageCreator = St_Creator<St_SurfStyleUsage>;
