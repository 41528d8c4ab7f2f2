/*
 * Turns the parts of a complex B-spline surface instance into a kernel surface or its (u, v)
 * ranges, and holds the rational surface that is written as such an instance. Each request reduces
 * its source to a ComplexParts, inputOf maps that to the builder's input, and surfaceOf or spanOf
 * hands it on. Unlike the curve side, implicit knots are passed as a kind and not as computed
 * lists, so the input points at nothing but the parts. Warning flags sit in mutable members, which
 * lets const requests remember what was already reported.
 */
#include "st_bsplinesurface.h"

#include "st_bsplinebuild.h"
#include "st_generic.h"
#include "st_repitems.h"

// --- parts ---------------------------------------------------------------------

ST_TABLE(St_BaseBSplineSurface,
    ST_BSPLINE_SURFACE_ROWS);

// Both multiplicity lists come before both knot lists, in the order of the entity's attributes.
ST_TABLE(St_BSplineSrfKnts,
    ST_ROW(St_IntList, uMultiplicities),
    ST_ROW(St_IntList, vMultiplicities),
    ST_ROW(St_RealList, uKnots),
    ST_ROW(St_RealList, vKnots),
    ST_ROW(St_Enumeration, knotSpec));

ST_TABLE(St_BSplineSrfWts,
    ST_ROW(St_RealList2D, weightsData));

ST_EMPTY_TABLE(St_BoundedSurface);

ST_EMPTY_TABLE(St_ComplexSurface);

ST_TABLE(St_RationalBSplineSurface,
    ST_ROW(St_Parts, parts));

St_BaseBSplineSurface::St_BaseBSplineSurface(int32_t uDeg, int32_t vDeg, const St_PointNet& points, bool uClosedFlag,
                                             bool vClosedFlag) {
    uDegree = uDeg;
    vDegree = vDeg;
    controlPoints = points;
    // A direction of degree 1 is written .F. even when the caller says closed, which agrees with
    // linearOpen in inputOf. For example uDeg 1 with uClosedFlag true gives .F., and uDeg 2 gives
    // .T..
    uClosed = St_Enum(uClosedFlag && uDeg >= 2 ? St_Enum::E_T : St_Enum::E_F);
    vClosed = St_Enum(vClosedFlag && vDeg >= 2 ? St_Enum::E_T : St_Enum::E_F);
}

// The two multiplicity lists come first here, whereas St_BSplineSurface takes multiplicities and
// knots direction by direction. Lists of u and v have the same types, so a swapped pair still
// compiles.
St_BSplineSrfKnts::St_BSplineSrfKnts(const TARVDynamicArray<int32_t>& uMults, const TARVDynamicArray<int32_t>& vMults,
                                     const TARVDynamicArray<double>& uKn, const TARVDynamicArray<double>& vKn)
    : uMultiplicities(uMults), vMultiplicities(vMults), uKnots(uKn), vKnots(vKn),
      knotSpec(St_Enum::E_UNSPECIFIED_KNOT_TYPE) {}

namespace {

// Merges copies, since the part's own lists must remain as given, and asks for the kernel form of
// the partition.
Zr_Partition kernelPartition(int degree, const TARVDynamicArray<double>& knots,
                             const TARVDynamicArray<int32_t>& mults) {
    TARVDynamicArray<double> k = knots;
    TARVDynamicArray<int32_t> m = mults;
    St_MergeKnots(k, m);
    return Zr_Partition(degree, k, m, true, Zr_Def::FuzzKnot);
}

} // namespace

Zr_Partition St_BSplineSrfKnts::getUPartition(int degree) const {
    return kernelPartition(degree, uKnots, uMultiplicities);
}

Zr_Partition St_BSplineSrfKnts::getVPartition(int degree) const {
    return kernelPartition(degree, vKnots, vMultiplicities);
}

// --- the kernel surface of the parts ------------------------------------------------

namespace {

using ComplexParts = St_SplineParts<St_BaseBSplineSurface, St_BSplineSrfKnts, St_BSplineSrfWts>;

ComplexParts partsOf(const St_Value& compound) {
    return ComplexParts::of<St_QuasiUniformSrf, St_BezierSrf, St_UniformSrf>(compound);
}

// The builder's input of the parts (the surface part is given). Without a
// part that gives knots the knot lists stay null, which the builder reports.
St_BSplineNetInput inputOf(const ComplexParts& parts, int32_t id, bool warn) {
    // Both surfaceOf and spanOf test the spline part before they call this, as the reference needs
    // a real object.
    const St_BaseBSplineSurface& s = *parts.spline;
    St_BSplineNetInput in;
    in.id = id;
    in.entity = parts.weights ? St_BSplineSrfWts::kLongName : St_BaseBSplineSurface::kLongName;
    in.surface = &s;
    in.weights = parts.weights ? &parts.weights->weightsData : nullptr;
    in.linearOpen = true;
    // The option is read anew for each input, so a change applies to the next request.
    in.subset = St_BSplineSubsetOption();
    // The flags belong to the surface part and outlive this input, so a fault reported once stays
    // quiet when the same part is built again. Null turns warnings off.
    in.warned = warn ? &s.warned : nullptr;
    if (parts.knots) {
        in.uKnots = &parts.knots->uKnots;
        in.vKnots = &parts.knots->vKnots;
        in.uMults = &parts.knots->uMultiplicities;
        in.vMults = &parts.knots->vMultiplicities;
    } else if (parts.quasiUniform || parts.bezier || parts.uniform) {
        // The builder derives the knots from net size and degree. A quasi-uniform net of 5 rows
        // with 4 poles, degrees 2 and 3, gets u breaks 0..3 with multiplicities 3, 1, 1, 3 and v
        // breaks 0..1 with multiplicities 4, 4.
        in.implicitKnots = true;
        in.implicitKind = parts.quasiUniform ? St_ImplicitKnots::QuasiUniform
                          : parts.bezier     ? St_ImplicitKnots::Bezier
                                             : St_ImplicitKnots::Uniform;
    }
    return in;
}

// No spline part means this is not a B-spline surface, so the handle is empty without a warning.
Zr_BaseSurface3Handle surfaceOf(const ComplexParts& parts, int32_t id) {
    if (!parts.spline) return Zr_BaseSurface3Handle();
    return St_MakeBSplineSurface(inputOf(parts, id, true));
}

Zr_Span spanOf(const ComplexParts& parts, int32_t id) {
    if (!parts.spline) return Zr_Span();
    return St_BSplineSurfaceSpan(inputOf(parts, id, false));
}

} // namespace

Zr_BaseSurface3Handle makeBSplineSurface(const St_BaseBSplineSurface* surface, const St_BSplineSrfKnts* knots,
                                         const St_BSplineSrfWts* weights, const St_DataElement* quasiUniform,
                                         int32_t id) {
    // Parts may be null; with knots given, the quasi-uniform part has no effect.
    return surfaceOf(ComplexParts(surface, knots, weights, quasiUniform), id);
}

Zr_BaseSurface3Handle fetchComplexBSplineSurface(const St_Value& values, int32_t id) {
    const St_Value* compound = St_CompoundOf(values);
    if (!compound) return Zr_BaseSurface3Handle();
    return surfaceOf(partsOf(*compound), id);
}

Zr_BaseSurface3Handle fetchComplexBSplineSurface(const St_GenericDataElement* element) {
    if (!element) return Zr_BaseSurface3Handle();
    return fetchComplexBSplineSurface(element->values(), element->getID());
}

Zr_Span fetchComplexBSplineSpan(const St_DataElement* element) {
    // A written surface answers from its own part list. A null element fails both casts and gives
    // an empty span.
    if (const auto* written = dynamic_cast<const St_RationalBSplineSurface*>(element))
        return Zr_Span(written->uPrincipalRange(), written->vPrincipalRange());
    const auto* generic = dynamic_cast<const St_GenericDataElement*>(element);
    if (!generic) return Zr_Span();
    const St_Value* compound = St_CompoundOf(generic->values());
    if (!compound) return Zr_Span();
    return spanOf(partsOf(*compound), generic->getID());
}

// --- the written rational surface ------------------------------------------------------

St_RationalBSplineSurface::St_RationalBSplineSurface(St_BaseBSplineSurface* surface, St_BSplineSrfKnts* knots,
                                                     St_BSplineSrfWts* weights) {
    // The array order is the written order and must stay alphabetical by entity name. SURFACE
    // therefore comes last, after REPRESENTATION_ITEM. This object takes over the three arguments
    // along with the four parts created here, and null arguments are left out.
    St_DataElement* const inOrder[] = {new St_BoundedSurface(), surface,       knots, new St_GeomRepItem(),
                                       weights,                 new St_RepItem(), new St_ComplexSurface()};
    for (St_DataElement* p : inOrder)
        if (p) parts.append(p);
}

St_RationalBSplineSurface::~St_RationalBSplineSurface() { St_DeleteUnwrittenParts(parts); }

Zr_BaseSurface3Handle St_RationalBSplineSurface::getSurface(const St_FaceTag*) const {
    const ComplexParts p = ComplexParts::ofList(parts);
    if (!p.spline) return Zr_BaseSurface3Handle();
    // Warnings are turned off in inputOf and then pointed at this object's own flags, so the flags
    // of the surface part are neither read nor set by this request.
    St_BSplineNetInput in = inputOf(p, getID(), false);
    in.warned = &warned_;
    return St_MakeBSplineSurface(in);
}

Zr_Domain St_RationalBSplineSurface::uPrincipalRange() const {
    // Works out the span of both directions and keeps one, and vPrincipalRange does the same
    // again; nothing is cached between calls.
    return spanOf(ComplexParts::ofList(parts), getID()).getU();
}

Zr_Domain St_RationalBSplineSurface::vPrincipalRange() const {
    return spanOf(ComplexParts::ofList(parts), getID()).getV();
}

void St_RationalBSplineSurface::traverse(Zr_SurfaceCallback3* cb) const {
    // The surface is built before cb is tested, so unusable data can be reported even when cb is
    // null. The local handle holds the surface while the callback runs.
    const Zr_BaseSurface3Handle s = getSurface(nullptr);
    if (s.IsValid() && cb) s->traverse(cb);
}
