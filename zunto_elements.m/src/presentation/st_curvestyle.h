// Curve styles: CURVE_STYLE with its pre-defined font
// DRAUGHTING_PRE_DEFINED_CURVE_FONT, and CURVE_STYLE_RENDERING, whose colour
// is that of its SURFACE_RENDERING_PROPERTIES.
//
// A font, a colour or rendering properties of another kind than the
// attribute's (a generic element: a font of an entity without a class, a
// record kept as read) give no font code and no colour.
#pragma once

#include "st_colours.h"
#include "st_creator.h"
#include "st_enum.h"
#include "st_predefineditem.h"
#include "st_presentationkind.h"
#include "st_sizedstyle.h"

// DRAUGHTING_PRE_DEFINED_CURVE_FONT('name'): "continuous", "chain", "chain
// double dash", "dashed" or "dotted".
class St_DraughtingPreDefCrvFont : public St_PreDefinedItem {
    ST_ENTITY_OF(St_DraughtingPreDefCrvFont, St_PreDefinedItem, "DRAUGHTING_PRE_DEFINED_CURVE_FONT", "DPDCF")
    // St_LineAttrib::getFontType of the name.
    int getFontType() const;
};

using St_CurveFontKind = St_PresKind<St_DraughtingPreDefCrvFont>;

// CURVE_STYLE('name', #curve_font, POSITIVE_LENGTH_MEASURE(curve_width),
// #curve_colour): look is the font, size the width.
using St_CurveStyleRecord = St_SizedStyle<St_CurveFontKind>;

class St_CurveStyle : public St_CurveStyleRecord {
    ST_ENTITY_OF(St_CurveStyle, St_CurveStyleRecord, "CURVE_STYLE", "CRVSTY")

    // The width is always the curve width's value (0 when none is given).
    // A DRAUGHTING_PRE_DEFINED_CURVE_FONT gives the code of its name and
    // true (6 for a name it does not know); any other font, or none, gives 6
    // and false.
    bool getCurveProp(double& width, int& fontCode) const override;
    // Recolours the colour (a COLOUR_RGB takes the components); nothing
    // without one.
    void setColor(double r, double g, double b);
    void setWidth(const St_PositiveLenMeasure& width) { size = width; }
};

// SURFACE_RENDERING_PROPERTIES(#rendered_colour).
class St_SurfRenderProp : public St_ColourUserElement {
    ST_ENTITY_OF(St_SurfRenderProp, St_ColourUserElement, "SURFACE_RENDERING_PROPERTIES", "SRRNPR")
};

// CURVE_STYLE_RENDERING(.rendering_method., #rendering_properties), the
// method .CONSTANT_COLOUR. or .LINEAR_COLOUR..
class St_CurveStyleRender : public St_SupElement {
    ST_ENTITY(St_CurveStyleRender, "CURVE_STYLE_RENDERING", "CRSTRN")
    St_CurveStyleRender() = default;
    // Write side: the constant colour of the properties (not owned).
    explicit St_CurveStyleRender(St_DataElement* renderingProperties);

    // The rendering properties' answer; false without them.
    bool getColor(double& r, double& g, double& b) const override;

    St_Enum method;
    St_Ref<St_PresKind<St_SurfRenderProp>> properties;
};

// A curve style select: a CURVE_STYLE or a CURVE_STYLE_RENDERING (or a
// generic element).
bool St_IsCurveStyleSelect(const St_DataElement* e);
using St_CurveStyleSelectKind = St_Kind<St_DataElement, St_IsCurveStyleSelect>;

// The colour of a curve style select: the element's answer when it is a
// CURVE_STYLE or a CURVE_STYLE_RENDERING, else false.
bool St_CurveStyleRGB(const St_DataElement* style, double& r, double& g, double& b);

using St_DraughtingPreDefCrvFontCreator = St_Creator<St_DraughtingPreDefCrvFont>;
using St_CurveStyleCreator = St_Creator<St_CurveStyle>;
using St_SurfRenderPropCreator = St_Creator<St_SurfRenderProp>;
using St_CurveStyleRenderCreator = St_Creator<St_CurveStyleRender>;
