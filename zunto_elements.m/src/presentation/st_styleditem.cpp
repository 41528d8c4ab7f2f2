/*
 * Folds the styles of a styled item into one colour element and finds its curve width and font.
 * getColour creates an element for the item's data type and passes it through the assignments;
 * each assignment gathers its surface, curve and point colours apart and merges them in at its
 * end. What one assignment leaves unset therefore keeps the value an earlier one gave. A second
 * pass over back-side usages runs when the first leaves the surface colour open.
 */
#include "st_styleditem.h"

#include "st_attrib.h"
#include "st_curvestyle.h"
#include "st_fillstyle.h"
#include "st_pointstyle.h"
#include "st_predefineditem.h"
#include "st_stylecolour.h"
#include "st_surfacestyle.h"
#include "st_symbolcolour.h"
#include "st_textstyle.h"

#include <cstring>
#include <utility>

namespace {

// A colour one style gives.
struct Given {
    bool set = false;
    double r = 0.0, g = 0.0, b = 0.0;
    void take(double red, double green, double blue) {
        set = true;
        r = red;
        g = green;
        b = blue;
    }
    void into(St_ColElemType& c) const {
        // If one assignment gives a red surface and the next only a curve colour, the red stays.
        if (!set) return;
        c.set = true;
        c.red = r;
        c.green = g;
        c.blue = b;
    }
};

// The gathered colours into the target, by its kind; unset ones change
// nothing.
void merge(St_ColElemType& target, const Given& surface, const Given& curve, const Given& point) {
    if (auto* body = dynamic_cast<St_BodyColour*>(&target)) {
        surface.into(body->surfColour);
        curve.into(body->curveColour);
        point.into(body->pointColour);
        // One part is enough to mark the whole body colour as set, so set alone does not tell
        // whether the surface has a colour; surfaceGiven looks at surfColour for that.
        if (body->surfColour.set || body->curveColour.set || body->pointColour.set) body->set = true;
    } else if (dynamic_cast<St_SurfColour*>(&target)) {
        surface.into(target);
    } else if (dynamic_cast<St_CurveColour*>(&target)) {
        curve.into(target);
    } else if (dynamic_cast<St_PointColour*>(&target)) {
        point.into(target);
    }
}

// Whether the target's surface colour is given (false for kinds without one).
bool surfaceGiven(const St_ColElemType& c) {
    if (const auto* body = dynamic_cast<const St_BodyColour*>(&c)) return body->surfColour.set;
    if (dynamic_cast<const St_SurfColour*>(&c)) return c.set;
    // Answering true for curve and point colours spares them the back-side pass, which could give
    // them nothing.
    return true;
}

} // namespace

bool St_IsPresentationStyle(const St_DataElement* e) {
    return e && (e->isGeneric() || St_IsAnyOf<St_PreDefinedItem, St_PointStyle, St_CurveStyle, St_SurfStyleUsage,
                                               St_SymbolStyle, St_FillAreaStyle, St_TextStyle, St_ApproxTol>(e));
}

// --- PRESENTATION_STYLE_ASSIGNMENT ---------------------------------------------------

ST_TABLE(St_PresentationStyleAssign,
    ST_ROW(St_RefList, styles));

St_PresentationStyleAssign::St_PresentationStyleAssign(St_DataElement* style) { addStyleElem(style); }

void St_PresentationStyleAssign::addStyleElem(St_DataElement* style) {
    if (style) styles.append(style);
}

St_DataElement* St_PresentationStyleAssign::getElement(const char* longName) const {
    if (!longName) return nullptr;
    for (St_DataElement* e : styles) {
        const char* n = e ? e->name() : nullptr;
        if (n && std::strcmp(n, longName) == 0) return e;
    }
    return nullptr;
}

void St_PresentationStyleAssign::foldColour(St_ColElemType& target, St_SurfaceSides sides) const {
    if (target.getKind() == St_ColElemType::None) return;
    Given surface, curve, point;
    for (St_DataElement* e : styles) {
        // The order of styles matters here: in surface, surface, curve the second surface colour
        // wins, but in surface, curve, point, surface the last one is never looked at.
        if (surface.set && curve.set && point.set) break;
        double r = 0.0, g = 0.0, b = 0.0;
        if (const auto* usage = dynamic_cast<const St_SurfStyleUsage*>(e)) {
            const bool counts = sides == St_SurfaceSides::Front ? usage->coloursFront() : usage->coloursBackOnly();
            if (counts && usage->surfaceColour(r, g, b)) surface.take(r, g, b);
            // A usage ends its turn here even when its side does not count or it has no colour.
            continue;
        }
        // The back-side pass stops here for other styles, so it cannot replace curve or point
        // colours settled by the front pass.
        if (sides == St_SurfaceSides::BackOnly) continue;
        switch (St_StyleColour(e, r, g, b)) {
        case St_StyleKind::Surface: surface.take(r, g, b); break;
        case St_StyleKind::Curve: curve.take(r, g, b); break;
        case St_StyleKind::Point: point.take(r, g, b); break;
        case St_StyleKind::None: break;
        }
    }
    merge(target, surface, curve, point);
}

bool St_PresentationStyleAssign::getCurveProp(double& width, int& fontCode) const {
    // Set before the search, so a list without a curve style still leaves a defined font code.
    fontCode = St_LineAttrib::NoFont;
    for (St_DataElement* e : styles) {
        if (!St_StandsFor<St_CurveStyle>(e)) continue;
        const auto* style = dynamic_cast<const St_CurveStyle*>(e);
        // Returns on the first match whatever the answer, so a second curve style in this
        // assignment is not tried; St_StyledItem::getCurveProp may still go on to the next
        // assignment.
        return style && style->getCurveProp(width, fontCode);
    }
    return false;
}

// --- STYLED_ITEM, OVER_RIDING_STYLED_ITEM --------------------------------------------

ST_TABLE(St_StyledItem,
    ST_ROW(St_String, label),
    ST_ROW(St_RefList, styles),
    ST_ROW(St_Reference, item));

St_StyledItem::St_StyledItem(Zr_String name, St_DataElement* assignment, St_DataElement* styledItem)
    : item(styledItem) {
    label = std::move(name);
    addStyleElem(assignment);
}

St_StyledItem::St_StyledItem(Zr_String name, const TARVDynamicArray<St_DataElement*>& assignments,
                             St_DataElement* styledItem)
    : styles(assignments), item(styledItem) {
    label = std::move(name);
}

void St_StyledItem::addStyleElem(St_DataElement* assignment) {
    if (assignment) styles.append(assignment);
}

// The caller owns the result. A non-null result may still hold no colour, when no assignment gave
// one.
std::unique_ptr<St_ColElemType> St_StyledItem::getColour() const {
    if (!item) return nullptr;
    const DataType type = item->getDataType();
    if (type == DataType_Other) return nullptr;
    std::unique_ptr<St_ColElemType> colour(St_ColElemType::createOfKind(type));
    if (!colour) return nullptr;
    for (size_t i = 0; i < styles.size(); ++i) {
        // get(i) may be null for an entry that is not an assignment of this class, such as a
        // generic element; it is skipped.
        if (const St_PresentationStyleAssign* a = styles.get(i)) a->foldColour(*colour);
        if (colour->isSet()) break;
    }
    // Must wait until the front pass has ended: with a back-side blue in the first assignment and
    // a front red in the second, red is kept; without the red, the surface becomes blue.
    if (!surfaceGiven(*colour))
        for (size_t i = 0; i < styles.size(); ++i)
            if (const St_PresentationStyleAssign* a = styles.get(i)) a->foldColour(*colour, St_SurfaceSides::BackOnly);
    return colour;
}

bool St_StyledItem::getCurveProp(double& width, int& fontCode) const {
    // Leaving here, or with an empty style list, does not touch fontCode, unlike the assignment's
    // own getCurveProp, so callers should rely on it only when the answer is true.
    if (!item || item->getDataType() == DataType_Other) return false;
    for (size_t i = 0; i < styles.size(); ++i)
        if (const St_PresentationStyleAssign* a = styles.get(i))
            if (a->getCurveProp(width, fontCode)) return true;
    return false;
}

// Restates the three rows of a styled item in the same order, then adds the overridden one as the
// fourth parameter.
ST_TABLE(TARVStepOverRidingStyledItem,
    ST_ROW(St_String, label),
    ST_ROW(St_RefList, styles),
    ST_ROW(St_Reference, item),
    ST_ROW(St_Reference, overRidden));
