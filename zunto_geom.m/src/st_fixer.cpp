/*
 * Sorts a model element by kind and builds the free vertices, curve edges or surfaces that it
 * yields. The constructor settles the category once, first from the parts of a generic element and
 * then from the entity name looked up in a table. fixThem switches on that category and passes
 * control to the builder for points, curves or surfaces. The builders append to the lists of the
 * caller and leave what is already there, so several elements can be gathered into the same lists.
 */
#include "st_fixer.h"

#include "Zr_ErrMgr.h"
#include "st_baseface.h"
#include "st_compositecurve.h"
#include "st_generic.h"
#include "st_replicas.h"
#include "st_trimmed.h"

#include <cstring>

namespace {

// One row of the lookup table. The category has to agree with the St_Decider constants, since the
// constructor stores it and fixThem compares it with them.
struct NamedCategory {
    const char* name;
    int category;
};

// Bezier, uniform and replica curves and the degenerate torus are curve and
// surface elements like their neighbours in the table.
const NamedCategory kCategories[] = {
    {"CARTESIAN_POINT", 1}, {"POINT_ON_CURVE", 1}, {"POINT_ON_SURFACE", 1}, {"POINT_REPLICA", 1},
    {"LINE", 2}, {"CIRCLE", 2}, {"ELLIPSE", 2}, {"PARABOLA", 2}, {"HYPERBOLA", 2}, {"POLYLINE", 2},
    {"B_SPLINE_CURVE_WITH_KNOTS", 2}, {"RATIONAL_B_SPLINE_CURVE", 2}, {"QUASI_UNIFORM_CURVE", 2},
    {"BEZIER_CURVE", 2}, {"UNIFORM_CURVE", 2}, {"CURVE_REPLICA", 2},
    {"INTERSECTION_CURVE", 2}, {"SEAM_CURVE", 2}, {"SURFACE_CURVE", 2},
    {"TRIMMED_CURVE", 3}, {"COMPOSITE_CURVE", 3}, {"COMPOSITE_CURVE_SEGMENT", 3}, {"B_SPLINE_CURVE", 3},
    {"CURVE", 3}, {"BOUNDED_CURVE", 3}, {"BOUNDARY_CURVE", 3},
    {"PLANE", 4}, {"SPHERICAL_SURFACE", 4}, {"CYLINDRICAL_SURFACE", 4}, {"CONICAL_SURFACE", 4},
    {"TOROIDAL_SURFACE", 4}, {"DEGENERATE_TOROIDAL_SURFACE", 4}, {"SURFACE_OF_LINEAR_EXTRUSION", 4},
    {"SURFACE_OF_REVOLUTION", 4}, {"QUASI_UNIFORM_SURFACE", 4}, {"B_SPLINE_SURFACE_WITH_KNOTS", 4},
    {"RATIONAL_B_SPLINE_SURFACE", 4}, {"UNIFORM_SURFACE", 4}, {"BEZIER_SURFACE", 4}, {"OFFSET_SURFACE", 4},
    {"SURFACE_REPLICA", 4},
    {"CURVE_BOUNDED_SURFACE", 5}, {"RECTANGULAR_COMPOSITE_SURFACE", 5}, {"RECTANGULAR_TRIMMED_SURFACE", 5},
    {"B_SPLINE_SURFACE", 5}, {"SURFACE", 5}, {"BOUNDED_SURFACE", 5},
    {"PCURVE", 6}, {"OFFSET_CURVE_2D", 6}, {"OFFSET_CURVE_3D", 6}, {"COMPOSITE_CURVE_ON_SURFACE", 6},
    {"DEGENERATE_PCURVE", 6},
};


} // namespace

// Compares the whole name, case included, row by row: "CIRCLE" gives 2, while "circle" matches no
// row and comes back as Unclassified, as a null name does.
int St_Decider::getEntityType(const char* name) {
    if (!name) return Unclassified;
    for (const NamedCategory& c : kCategories)
        if (std::strcmp(c.name, name) == 0) return c.category;
    return Unclassified;
}

int St_IsSrfOrCrv::getType(const St_DataElement* element) {
    // The cast gives null both for a null element and for one of another class, so either ends as
    // Neither.
    const auto* generic = dynamic_cast<const St_GenericDataElement*>(element);
    if (!generic) return Neither;
    // Curve parts are looked for first, so an element that carries both a curve and a surface part
    // counts as a curve.
    if (generic->findPart("B_SPLINE_CURVE", "BSPCR") || generic->findPart("SURFACE_CURVE", "SRFCRV")) return Curve;
    if (generic->findPart("B_SPLINE_SURFACE", "BSPSR")) return Surface;
    return Neither;
}

St_Fixer::St_Fixer(St_DataElement* element) : element_(element) {
    if (!element_) return;
    // The parts decide before the name does: a generic element with a B_SPLINE_CURVE part becomes
    // a BoundedCurve whatever name() returns. The table is asked just when the answer is Neither.
    switch (St_IsSrfOrCrv::getType(element_)) {
    case St_IsSrfOrCrv::Curve: category_ = St_Decider::BoundedCurve; return;
    case St_IsSrfOrCrv::Surface: category_ = St_Decider::BoundedSurface; return;
    default: break;
    }
    category_ = St_Decider::getEntityType(element_->name());
}

// An Unhandled kind is reported and adds nothing, while an Unclassified one falls to the default
// and is passed over without a message.
void St_Fixer::fixThem(St_FreeSurfList& faces, St_FreeCurveList& edges, TARVDynamicArray<St_BaseVertex*>& vertices) {
    switch (category_) {
    case St_Decider::Point: fixVertices(vertices); break;
    case St_Decider::BasicCurve:
    case St_Decider::BoundedCurve: fixCurves(edges); break;
    case St_Decider::BasicSurface:
    case St_Decider::BoundedSurface: fixSurfs(faces, edges, vertices); break;
    case St_Decider::Unhandled:
        TARVWarningEvent::Fire("Entity #%d (%s): no free topology is made of this kind; it is left out", element_->getID(),
                               element_->name());
        break;
    default: break;
    }
}

void St_Fixer::fixVertices(TARVDynamicArray<St_BaseVertex*>& vertices) {
    TARVPoint3D p;
    // p is read just after St_PointPosition has returned true; a point without a position adds no
    // vertex. The new vertex goes to the caller's array as a raw pointer and is not deleted here.
    if (element_ && St_PointPosition(element_, p)) vertices.append(new St_BaseVertex(p));
}

void St_Fixer::fixCurves(St_FreeCurveList& edges) {
    if (!element_) return;
    // Generic elements are handled before the casts: their curve is fetched directly and wrapped
    // in a single edge that carries the element's id. An invalid curve handle adds no edge.
    if (element_->isGeneric()) {
        const TARVCurve3DHandle curve = St_Curve::fetchCurve(element_);
        if (!curve.IsValid()) return;
        auto* edge = new St_FreeCurveEdge(curve, element_);
        edge->setCrvId(element_->getID());
        edges.append(edge);
        return;
    }
    // Edges are gathered apart from the caller's list, so that chaining a composite works on its
    // own edges and cannot touch those of earlier elements.
    St_FreeCurveList made;
    if (auto* composite = dynamic_cast<St_CompositeCrv*>(element_)) {
        made = composite->getFreeCurves();
        chainFreeCurveEdges(made);
    } else if (auto* trimmed = dynamic_cast<St_TrimCurve*>(element_)) {
        trimmed->setTrimParams();
    } else if (auto* curve = dynamic_cast<St_ElementaryCrv*>(element_)) {
        made = curve->getFreeCurves();
    }
    for (St_FreeCurveEdge* e : made) edges.append(e);
}

void St_Fixer::fixSurfs(St_FreeSurfList& faces, St_FreeCurveList&, TARVDynamicArray<St_BaseVertex*>&) {
    if (!element_) return;
    St_FreeSurfList made;
    // The first branch that matches supplies the faces, so the order matters for a class that
    // would pass more than one cast. An element that matches none leaves made empty.
    if (element_->isGeneric()) {
        if (St_FreeSurf* face = fixFreeFace()) made.append(face);
    } else if (auto* surface = dynamic_cast<St_ElementarySrf*>(element_)) {
        made = surface->getFreeSurfs();
    } else if (auto* bounded = dynamic_cast<St_BaseBndedSrf*>(element_)) {
        made = bounded->getFreeSurfs();
    } else if (auto* face = dynamic_cast<St_BaseFace*>(element_)) {
        made = face->getFreeSurfs();
    }
    for (St_FreeSurf* f : made) faces.append(f);
}

St_FreeSurf* St_Fixer::fixFreeFace() {
    // The result is null for an element that is null or not generic, and fixSurfs tests the
    // pointer before it appends.
    if (!element_ || !element_->isGeneric()) return nullptr;
    return St_FreeSurf::createFreeFace(element_);
}
