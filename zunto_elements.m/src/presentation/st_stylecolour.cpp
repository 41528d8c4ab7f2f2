/*
 * Picks the kind from the style's class first and asks for the colour afterwards, so a null
 * pointer or a style of another class leaves before getColor is called.
 */
#include "st_stylecolour.h"

#include "st_curvestyle.h"
#include "st_fillstyle.h"
#include "st_pointstyle.h"
#include "st_symbolcolour.h"
#include "st_textstyle.h"

St_StyleKind St_StyleColour(const St_DataElement* style, double& r, double& g, double& b) {
    St_StyleKind kind = St_StyleKind::None;
    if (dynamic_cast<const St_FillAreaStyle*>(style)) kind = St_StyleKind::Surface;
    else if (dynamic_cast<const St_CurveStyle*>(style) || dynamic_cast<const St_TextStyle*>(style)) kind = St_StyleKind::Curve;
    else if (dynamic_cast<const St_PointStyle*>(style) || dynamic_cast<const St_SymbolStyle*>(style))
        kind = St_StyleKind::Point;
    if (kind == St_StyleKind::None) return kind;
    // Locals receive the answer, so the caller's values survive even if a failing getColor has
    // written some components.
    double cr = 0.0, cg = 0.0, cb = 0.0;
    if (!style->getColor(cr, cg, cb)) return St_StyleKind::None;
    r = cr;
    g = cg;
    b = cb;
    return kind;
}
