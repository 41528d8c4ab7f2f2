/*
 * Turns the parts of a complex B-spline curve instance into a kernel curve or its parameter
 * domain, and holds the rational curve that is written as such an instance. File values pass
 * through St_CompoundOf and partsOf, a written curve through its own part list; both end as a
 * ComplexParts, from which inputOf fills the builder's input. Curve requests let inputOf warn,
 * domain requests keep it silent. The input holds pointers to the parts' lists or to knot buffers
 * of the caller, so these must stay alive until the builder returns.
 */
#include "st_bspline.h"

#include "Zr_ErrMgr.h"
#include "st_bsplinebuild.h"
#include "st_generic.h"
#include "st_point.h"
#include "st_repitems.h"

// --- parts ---------------------------------------------------------------------

ST_TABLE(St_BaseBSplineCurve,
    ST_ROW(St_Integer, degree),
    ST_ROW(St_RefList, controlPoints),
    ST_ROW(St_Enumeration, curveForm),
    ST_ROW(St_Enumeration, closedCurve),
    ST_ROW(St_Enumeration, selfIntersect));

ST_TABLE(St_BSplineCrvKnts,
    ST_ROW(St_IntList, knotMultiplicities),
    ST_ROW(St_RealList, knots),
    ST_ROW(St_Enumeration, knotSpec));

ST_TABLE(St_BSplineCrvWts,
    ST_ROW(St_RealList, weightsData));

ST_EMPTY_TABLE(St_BoundedCurve);

ST_EMPTY_TABLE(St_ComplexCurve);

ST_TABLE(St_RationalBSplineCurve,
    ST_ROW(St_Parts, parts));

// Closure is written as a definite .T. or .F.. The points are referenced, not owned, and members
// not listed here keep their default initialisers.
St_BaseBSplineCurve::St_BaseBSplineCurve(int32_t deg, const TARVDynamicArray<St_DataElement*>& points, bool closed)
    : degree(deg), controlPoints(points), closedCurve(closed ? St_Enum::E_T : St_Enum::E_F) {}

St_BSplineCrvKnts::St_BSplineCrvKnts(const TARVDynamicArray<int32_t>& mults, const TARVDynamicArray<double>& kn)
    : knotMultiplicities(mults), knots(kn), knotSpec(St_Enum::E_UNSPECIFIED_KNOT_TYPE) {}

Zr_Partition St_BSplineCrvKnts::getPartition(int deg, bool toKernel) const {
    // The merge works on copies, so the lists that belong to the entity stay as they were given.
    TARVDynamicArray<double> k = knots;
    TARVDynamicArray<int32_t> m = knotMultiplicities;
    St_MergeKnots(k, m);
    return Zr_Partition(deg, k, m, toKernel, Zr_Def::FuzzKnot);
}

// Goes through the same merged partition as getPartition, but with the kernel conversion switched
// off.
Zr_Domain St_BSplineCrvKnts::getDomain(int deg) const { return getPartition(deg, false).domain(); }

// --- the kernel curve of the parts ------------------------------------------------

void St_DeleteUnwrittenParts(TARVDynamicArray<St_DataElement*>& parts) {
    // An id of -1 marks a part that was never numbered, which still belongs to this list. A
    // numbered part has passed to the repository, and deleting it here would free it twice. Null
    // entries are skipped.
    for (St_DataElement* p : parts)
        if (p && p->getID() == -1) delete p;
    // Drops the pointers, deleted or handed over, so that a second call finds nothing to delete.
    parts.clear();
}

// Accepts a compound value or a list that starts with one; anything else gives null. The result
// points into values and is valid no longer than they are. The size test has to come before
// values[0], since the list may be empty.
const St_Value* St_CompoundOf(const St_Value& values) {
    if (values.kind() == St_Value::Compound) return &values;
    if (values.kind() == St_Value::List && values.size() > 0 && values[0].kind() == St_Value::Compound) return &values[0];
    return nullptr;
}

namespace {

using ComplexParts = St_SplineParts<St_BaseBSplineCurve, St_BSplineCrvKnts, St_BSplineCrvWts>;

ComplexParts partsOf(const St_Value& compound) {
    return ComplexParts::of<St_QuasiUniformCrv, St_BezierCrv, St_UniformCrv>(compound);
}

// The builder's input of the parts; false (warned when asked) when the
// parts name no knots.
bool inputOf(const ComplexParts& parts, int32_t id, St_BSplineInput& in, TARVDynamicArray<double>& knots,
             TARVDynamicArray<int32_t>& mults, bool warn) {
    // The spline part is dereferenced unchecked, so callers must have ruled out a null one.
    const St_BaseBSplineCurve* c = parts.spline;
    in.id = id;
    in.entity = parts.weights ? St_BSplineCrvWts::kLongName : St_BaseBSplineCurve::kLongName;
    in.degree = c->degree;
    in.points = &c->controlPoints;
    in.weights = parts.weights ? &parts.weights->weightsData : nullptr;
    in.closedCurve = c->closedCurve;
    in.unknownClosedTol = Zr_Def::FuzzSnap * 0.01;
    // Knots given by the file win over a part that implies them. Here in points straight at the
    // part's lists, and the caller's two buffers stay empty.
    if (parts.knots) {
        in.knots = &parts.knots->knots;
        in.mults = &parts.knots->knotMultiplicities;
        in.raiseEnds = true;
        return true;
    }
    St_ImplicitKnots kind;
    // If several such parts are present the first match counts: quasi-uniform, then Bezier, then
    // uniform.
    if (parts.quasiUniform) kind = St_ImplicitKnots::QuasiUniform;
    else if (parts.bezier) kind = St_ImplicitKnots::Bezier;
    else if (parts.uniform) kind = St_ImplicitKnots::Uniform;
    else {
        if (warn)
            TARVWarningEvent::Fire("Entity #%d (%s): the complex instance names no knots; no curve is made",
                                   static_cast<int>(id), in.entity);
        return false;
    }
    // Fails when pole count and degree do not fit the kind. Bezier with 7 poles of degree 3 has (7
    // - 1) / 3 = 2 segments: breaks 0, 1, 2 with multiplicities 4, 3, 4, which sum to 11 = 7 + 3 +
    // 1. With 6 poles, 5 / 3 is not whole and no vector exists.
    if (!St_ImplicitKnotVector(kind, c->controlPoints.GetSize(), c->degree, knots, mults)) {
        if (warn)
            TARVWarningEvent::Fire("Entity #%d (%s): %d control points of degree %d make no %s knot vector; no curve "
                                   "is made",
                                   static_cast<int>(id), in.entity, c->controlPoints.GetSize(),
                                   static_cast<int>(c->degree),
                                   kind == St_ImplicitKnots::Bezier ? "Bezier"
                                   : kind == St_ImplicitKnots::Uniform ? "uniform"
                                                                       : "quasi-uniform");
        return false;
    }
    // The computed vector lives in the caller's buffers, which is why they are passed in: locals
    // of this function would be gone before the builder reads them.
    in.knots = &knots;
    in.mults = &mults;
    return true;
}

// Common end of the curve requests. Without a spline part it returns an empty handle silently;
// unusable knots are warned about in inputOf.
TARVCurve3DHandle curveOf(const ComplexParts& parts, int32_t id) {
    if (!parts.spline) return TARVCurve3DHandle();
    St_BSplineInput in;
    TARVDynamicArray<double> knots;
    TARVDynamicArray<int32_t> mults;
    if (!inputOf(parts, id, in, knots, mults, true)) return TARVCurve3DHandle();
    return St_MakeBSplineCurve(in);
}

} // namespace

// Null parts are allowed. The quasi-uniform part matters when knots is null, because inputOf looks
// at explicit knots first.
TARVCurve3DHandle makeBSplineCurve(const St_BaseBSplineCurve* curve, const St_BSplineCrvKnts* knots,
                                   const St_BSplineCrvWts* weights, const St_DataElement* quasiUniform, int32_t id) {
    return curveOf(ComplexParts(curve, knots, weights, quasiUniform), id);
}

TARVCurve3DHandle fetchComplexBSplineCurve(const St_Value& values, int32_t id) {
    const St_Value* compound = St_CompoundOf(values);
    if (!compound) return TARVCurve3DHandle();
    return curveOf(partsOf(*compound), id);
}

TARVCurve3DHandle fetchComplexBSplineCurve(const St_GenericDataElement* element) {
    if (!element) return TARVCurve3DHandle();
    return fetchComplexBSplineCurve(element->values(), element->getID());
}

Zr_Domain fetchComplexBSplineDomain(const St_DataElement* element) {
    // The cast gives null for a null element too, so that case falls through to the empty domain.
    const auto* generic = dynamic_cast<const St_GenericDataElement*>(element);
    if (!generic) {
        // A written rational curve answers through its own parts.
        if (const auto* written = dynamic_cast<const St_RationalBSplineCurve*>(element)) return written->getDomain();
        return Zr_Domain();
    }
    const St_Value* compound = St_CompoundOf(generic->values());
    if (!compound) return Zr_Domain();
    const ComplexParts parts = partsOf(*compound);
    if (!parts.spline) return Zr_Domain();
    St_BSplineInput in;
    TARVDynamicArray<double> knots;
    TARVDynamicArray<int32_t> mults;
    // Builds the same input as a curve request but with warnings off, so asking for the range
    // reports nothing from here.
    if (!inputOf(parts, generic->getID(), in, knots, mults, false)) return Zr_Domain();
    return St_BSplineDomain(in);
}

// --- the written rational curve ------------------------------------------------------

St_RationalBSplineCurve::St_RationalBSplineCurve(St_BaseBSplineCurve* curve, St_BSplineCrvKnts* knots,
                                                 St_BSplineCrvWts* weights) {
    // The array order is the order in which the parts are written, so it must stay alphabetical by
    // entity name. An underscore sorts after the capital letters, which puts BOUNDED_CURVE before
    // B_SPLINE_CURVE. The four helper parts are created here; the three arguments are taken over,
    // and the destructor deletes them if they were never written. A null argument is left out.
    St_DataElement* const inOrder[] = {new St_BoundedCurve(), curve,   knots,           new St_ComplexCurve(),
                                       new St_GeomRepItem(),  weights, new St_RepItem()};
    for (St_DataElement* p : inOrder)
        if (p) parts.append(p);
}

St_RationalBSplineCurve::~St_RationalBSplineCurve() { St_DeleteUnwrittenParts(parts); }

TARVCurve3DHandle St_RationalBSplineCurve::getCurve() const {
    // The parts are sorted out by type again on each request, so changes to the list take effect
    // at once. No quasi-uniform part is passed: a written curve needs its explicit knots.
    const ComplexParts p = ComplexParts::ofList(parts);
    return makeBSplineCurve(p.spline, p.knots, p.weights, nullptr, getID());
}

Zr_Domain St_RationalBSplineCurve::getDomain() const {
    const ComplexParts p = ComplexParts::ofList(parts);
    // With the knot part present, inputOf takes its explicit branch, which cannot fail; the two
    // buffers below are needed for the call but remain empty.
    if (!p.spline || !p.knots) return Zr_Domain();
    St_BSplineInput in;
    TARVDynamicArray<double> knots;
    TARVDynamicArray<int32_t> mults;
    if (!inputOf(p, getID(), in, knots, mults, false)) return Zr_Domain();
    return St_BSplineDomain(in);
}
