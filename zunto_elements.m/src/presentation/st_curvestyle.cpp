/*
 * Answers width, font code and colour for curve styles that were read, and lets a style be
 * recoloured in place. A font's name becomes a code through St_LineAttrib, and a rendering passes
 * the colour question on to its properties.
 */
#include "st_curvestyle.h"

#include "st_attrib.h"

int St_DraughtingPreDefCrvFont::getFontType() const { return St_LineAttrib::getFontType(label.c_str()); }

bool St_CurveStyle::getCurveProp(double& w, int& fontCode) const {
    w = size.value;
    if (const St_DraughtingPreDefCrvFont* f = look.get()) {
        fontCode = f->getFontType();
        return true;
    }
    fontCode = St_LineAttrib::NoFont;
    return false;
}

void St_CurveStyle::setColor(double r, double g, double b) {
    if (St_Colour* c = colour.get()) c->setColor(r, g, b);
}

ST_TABLE(St_CurveStyleRender,
    ST_ROW(St_Enumeration, method),
    ST_ROW(St_Reference, properties));

St_CurveStyleRender::St_CurveStyleRender(St_DataElement* renderingProperties)
    : method(St_Enum::E_CONSTANT_COLOUR), properties(renderingProperties) {}

bool St_CurveStyleRender::getColor(double& r, double& g, double& b) const { return St_ColourThrough(properties, r, g, b); }

bool St_IsCurveStyleSelect(const St_DataElement* e) {
    return e && (e->isGeneric() || dynamic_cast<const St_CurveStyle*>(e) || dynamic_cast<const St_CurveStyleRender*>(e));
}

bool St_CurveStyleRGB(const St_DataElement* style, double& r, double& g, double& b) {
    // A generic element passes St_IsCurveStyleSelect but fails both casts here: it is accepted as
    // a select, gives no colour and leaves r, g and b as they were.
    if (dynamic_cast<const St_CurveStyle*>(style) || dynamic_cast<const St_CurveStyleRender*>(style))
        return style->getColor(r, g, b);
    return false;
}
