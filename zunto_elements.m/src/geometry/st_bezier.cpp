/*
 * Gives the three curves with implied knots, Bezier, quasi-uniform and uniform, their kernel curve
 * and parameter domain. Each getCurve and getDomain names its knot kind and goes through inputOf,
 * which derives the knots and fills the builder's input, so a curve and its domain rest on the
 * same knots. The quasi-uniform curve first asks whether its poles collapse to one place. Nothing
 * is cached: each call builds its input anew.
 */
#include "st_bspline.h"

#include "Zr_ErrMgr.h"
#include "st_bsplinebuild.h"
#include "st_point.h"

// One table serves all three classes because these members live in their common base; the rows
// keep the order of the entity's parameters in the file.
#define ST_IMPLICIT_KNOTS_TABLE(Class)                                               \
    ST_TABLE(Class, ST_ROW(St_String, label), ST_ROW(St_Integer, degree),            \
             ST_ROW(St_RefList, controlPoints),             \
             ST_ROW(St_Enumeration, curveForm), ST_ROW(St_Enumeration, closedCurve), \
             ST_ROW(St_Enumeration, selfIntersect))

ST_IMPLICIT_KNOTS_TABLE(St_QuasiUniformCrv);
ST_IMPLICIT_KNOTS_TABLE(St_BezierCrv);
ST_IMPLICIT_KNOTS_TABLE(St_UniformCrv);

namespace {

// The builder's input of an implicit-knot curve; false (warned when asked)
// when pole count and degree make no knot vector.
bool inputOf(const St_ImplicitKnotsCrv& c, St_ImplicitKnots kind, const char* entity, St_BSplineInput& in,
             TARVDynamicArray<double>& knots, TARVDynamicArray<int32_t>& mults, bool warn) {
    // The input only points at the curve's poles and the caller's knot arrays, so these must
    // outlive the builder call that reads it.
    in.id = c.getID();
    in.entity = entity;
    in.degree = c.degree;
    in.points = &c.controlPoints;
    in.closedCurve = c.closedCurve;
    in.unknownClosedTol = -1.0;
    if (!St_ImplicitKnotVector(kind, c.controlPoints.GetSize(), c.degree, knots, mults)) {
        if (warn)
            TARVWarningEvent::Fire("Entity #%d (%s): %d control points of degree %d make no knot vector; no curve is "
                                   "made",
                                   static_cast<int>(c.getID()), entity, c.controlPoints.GetSize(),
                                   static_cast<int>(c.degree));
        return false;
    }
    in.knots = &knots;
    in.mults = &mults;
    return true;
}

TARVCurve3DHandle curveOf(const St_ImplicitKnotsCrv& c, St_ImplicitKnots kind, const char* entity) {
    St_BSplineInput in;
    TARVDynamicArray<double> knots;
    TARVDynamicArray<int32_t> mults;
    if (!inputOf(c, kind, entity, in, knots, mults, true)) return TARVCurve3DHandle();
    return St_MakeBSplineCurve(in);
}

Zr_Domain domainOf(const St_ImplicitKnotsCrv& c, St_ImplicitKnots kind, const char* entity) {
    St_BSplineInput in;
    TARVDynamicArray<double> knots;
    TARVDynamicArray<int32_t> mults;
    // A domain request passes false for warn, so inputOf reports unusable knots only when the
    // curve itself is asked for.
    if (!inputOf(c, kind, entity, in, knots, mults, false)) return Zr_Domain();
    return St_BSplineDomain(in);
}

} // namespace

bool St_QuasiUniformCrv::isDegenerate() const {
    if (controlPoints.GetSize() < 2) return true;
    const St_Point* first = nullptr;
    for (St_DataElement* e : controlPoints) {
        const auto* point = dynamic_cast<const St_Point*>(e);
        // Elements that are no points are skipped, so a list with a single real point among them
        // still ends as degenerate.
        if (!point) continue;
        if (!first) first = point;
        else if (!TARVPoint::IsWithinTolerance(point->coords(), first->coords(), Zr_Def::FuzzPos)) return false;
    }
    return true;
}

TARVCurve3DHandle St_QuasiUniformCrv::getCurve() const {
    // Tested before the knots are made, so a collapsed curve gives an empty handle without
    // reaching inputOf or its warning.
    if (isDegenerate()) return TARVCurve3DHandle();
    return curveOf(*this, St_ImplicitKnots::QuasiUniform, name());
}

Zr_Domain St_QuasiUniformCrv::getDomain() const {
    if (isDegenerate()) return Zr_Domain();
    return domainOf(*this, St_ImplicitKnots::QuasiUniform, name());
}

// Seven poles of degree 3 make two segments: breaks 0, 1, 2 with multiplicities 4, 3, 4, the 11
// knots that n + p + 1 asks for, and the domain [0, 2].
TARVCurve3DHandle St_BezierCrv::getCurve() const { return curveOf(*this, St_ImplicitKnots::Bezier, name()); }

Zr_Domain St_BezierCrv::getDomain() const { return domainOf(*this, St_ImplicitKnots::Bezier, name()); }

TARVCurve3DHandle St_UniformCrv::getCurve() const { return curveOf(*this, St_ImplicitKnots::Uniform, name()); }

Zr_Domain St_UniformCrv::getDomain() const { return domainOf(*this, St_ImplicitKnots::Uniform, name()); }
