/*
 * Holds the attribute tables of the surface style records and works out the one colour a side
 * style gives. A usage tells front from back by its side code and passes the colour question to
 * its side style, which asks its elements in list order. Null elements are kept out of that list
 * when it is built through addStyle.
 */
#include "st_surfacestyle.h"

#include "st_srfstyleelem.h"

#include <utility>

ST_TABLE(St_SurfStyleBoundary,
    ST_ROW(St_Reference, style));

ST_TABLE(St_SrfStyleRender,
    ST_ROW(St_Enumeration, method),
    ST_ROW(St_Reference, colour));

bool St_IsSurfStyleElement(const St_DataElement* e) {
    return e && (e->isGeneric() || dynamic_cast<const St_SrfStyleFillArea*>(e) ||
                 dynamic_cast<const St_SrfStyleCurveElement*>(e) || dynamic_cast<const St_SurfStyleBoundary*>(e) ||
                 dynamic_cast<const St_SrfStyleRender*>(e));
}

ST_TABLE(St_SurfSideStyle,
    ST_ROW(St_String, label),
    ST_ROW(St_RefList, styles));

St_SurfSideStyle::St_SurfSideStyle(Zr_String name, St_DataElement* element) {
    label = std::move(name);
    addStyle(element);
}

void St_SurfSideStyle::addStyle(St_DataElement* element) {
    if (element) styles.append(element);
}

bool St_SurfSideStyle::surfaceColour(double& r, double& g, double& b) const {
    bool surface = false, curve = false;
    double sr = 0.0, sg = 0.0, sb = 0.0;
    for (St_DataElement* e : styles) {
        // Order decides the result: fill red, curve black, fill blue gives red, because the walk
        // stops before the blue; without the curve, the later blue replaces the red.
        if (surface && curve) break;
        double cr = 0.0, cg = 0.0, cb = 0.0;
        const bool area = dynamic_cast<const St_SrfStyleFillArea*>(e) || dynamic_cast<const St_SrfStyleRender*>(e);
        if (area && e->getColor(cr, cg, cb)) {
            surface = true;
            sr = cr;
            sg = cg;
            sb = cb;
        } else if (dynamic_cast<const St_SrfStyleCurveElement*>(e) && e->getColor(cr, cg, cb)) {
            curve = true;
        }
    }
    // A curve colour alone still answers false; it serves only to end the walk.
    if (!surface) return false;
    r = sr;
    g = sg;
    b = sb;
    return true;
}

ST_TABLE(St_SurfStyleUsage,
    ST_ROW(St_Enumeration, side),
    ST_ROW(St_Reference, style));

// False for a code outside the three sides, as is coloursBackOnly, so neither is the other's
// negation.
bool St_SurfStyleUsage::coloursFront() const {
    const St_Enum::Desc s = side.getEnum();
    return s == St_Enum::E_POSITIVE || s == St_Enum::E_BOTH;
}

bool St_SurfStyleUsage::coloursBackOnly() const { return side.getEnum() == St_Enum::E_NEGATIVE; }

bool St_SurfStyleUsage::surfaceColour(double& r, double& g, double& b) const {
    const St_SurfSideStyle* s = style.get();
    return s && s->surfaceColour(r, g, b);
}
