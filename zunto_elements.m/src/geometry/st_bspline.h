// B-spline curve entities: the parts of complex-instance B-spline curves
// (B_SPLINE_CURVE, B_SPLINE_CURVE_WITH_KNOTS, RATIONAL_B_SPLINE_CURVE,
// BOUNDED_CURVE, CURVE), the written complex rational curve, the simple
// B_SPLINE_CURVE_WITH_KNOTS, and the curves whose knots follow from degree
// and pole count (BEZIER_CURVE, QUASI_UNIFORM_CURVE, UNIFORM_CURVE).
//
// Reading turns each into a kernel B-spline curve in file units whose
// parameter is the STEP parameter: the curve over the knot domain
// [u(p), u(n)] of the file knot vector u(0..n+p) (n poles, degree p).
// Coincident knots a file lists separately are merged first; every knot
// domain answered here is that of the merged knots.
//
// Data that cannot make a curve gives an empty handle and one warning
// naming the instance: no poles, a missing or unusable control point, a
// degree outside 1..Zr_Partition::kMaxDegree, knot and multiplicity lists of
// different lengths or a knot count other than n + p + 1, knots that
// decrease or span more than a real holds, a multiplicity outside 1..p + 1,
// a weights list whose length is not the pole count, a weight that is not
// positive and finite, a Bezier pole count other than k p + 1. Nothing here
// reads past a list.
#pragma once

#include "TARVBSpline.h"
#include "TARVCurve3D.h"
#include "TARVDynamicArray.h"
#include "Zr_Domain.h"
#include "Zr_String.h"
#include "st_creator.h"
#include "st_curve.h"
#include "st_enum.h"
#include "st_point.h"
#include "st_sublist.h"

#include <cstdint>

class St_GenericDataElement;
class St_Value;
class TARVOption;

// The option that raises the unclamped end breaks of the simple
// B_SPLINE_CURVE_WITH_KNOTS before its restriction to the knot domain, and
// restricts unclamped B-spline surfaces to their knot domains (DoSubset), as
// the engine start installs it; null before the first start (on).
struct St_BSplineOptions {
    static const TARVOption* raiseEnds;
};

// --- parts of complex instances ---------------------------------------------

// B_SPLINE_CURVE(degree, (#points), form, closed, self_intersect).
class St_BaseBSplineCurve : public St_BaseBndedCrv {
    ST_ENTITY(St_BaseBSplineCurve, "B_SPLINE_CURVE", "BSPCR")

    St_BaseBSplineCurve() = default;
    // Copies the array (the points are not owned); form .UNSPECIFIED.,
    // closed .T. or .F., self_intersect .F..
    St_BaseBSplineCurve(int32_t degree, const TARVDynamicArray<St_DataElement*>& points, bool closed);

    int32_t degree = 0;
    St_Refs<St_PointKind> controlPoints;
    St_Enum curveForm = St_Enum(St_Enum::E_UNSPECIFIED_CURVE_FORM);
    St_Enum closedCurve = St_Enum(St_Enum::E_NONE);
    St_Enum selfIntersect = St_Enum(St_Enum::E_F);
};

// B_SPLINE_CURVE_WITH_KNOTS((mults), (knots), knot_spec) as a part.
class St_BSplineCrvKnts : public St_BaseBndedCrv {
    ST_ENTITY(St_BSplineCrvKnts, "B_SPLINE_CURVE_WITH_KNOTS", "BSCWK")

    St_BSplineCrvKnts() = default;
    // Copies both arrays as given; knot_spec .UNSPECIFIED..
    St_BSplineCrvKnts(const TARVDynamicArray<int32_t>& mults, const TARVDynamicArray<double>& knots);

    // File-form partition of the merged knots (flag: the partition
    // constructor's toKernel).
    Zr_Partition getPartition(int degree, bool toKernel) const;
    // Knot domain of the merged knots; empty when they do not make one.
    Zr_Domain getDomain(int degree) const;

    TARVDynamicArray<int32_t> knotMultiplicities;
    TARVDynamicArray<double> knots;
    St_Enum knotSpec = St_Enum(St_Enum::E_NONE);
};

// RATIONAL_B_SPLINE_CURVE((weights)) as a part.
class St_BSplineCrvWts : public St_BaseBndedCrv {
    ST_ENTITY(St_BSplineCrvWts, "RATIONAL_B_SPLINE_CURVE", "RBSC")

    St_BSplineCrvWts() = default;

    TARVDynamicArray<double> weightsData;
};

// BOUNDED_CURVE() as a part.
class St_BoundedCurve : public St_BaseBndedCrv {
    ST_ENTITY(St_BoundedCurve, "BOUNDED_CURVE", "BNDCR")
    St_BoundedCurve() = default;
};

// CURVE() as a part.
class St_ComplexCurve : public St_BaseBndedCrv {
    ST_ENTITY(St_ComplexCurve, "CURVE", "CURVE")
    St_ComplexCurve() = default;
};

// Kernel curve of a complex instance built from its parts: B_SPLINE_CURVE
// with B_SPLINE_CURVE_WITH_KNOTS, BEZIER_CURVE, QUASI_UNIFORM_CURVE or
// UNIFORM_CURVE for the knots, and RATIONAL_B_SPLINE_CURVE for weights
// (without it the curve is not rational). Empty for anything else: a complex
// instance that is no B-spline curve is not reported, one whose B-spline
// data is unusable is (naming the instance).
TARVCurve3DHandle fetchComplexBSplineCurve(const St_GenericDataElement* element);
// The same from the element's values (the first holds the parts; a compound
// value itself is taken as the parts); id names the instance in warnings.
TARVCurve3DHandle fetchComplexBSplineCurve(const St_Value& values, int32_t id = -1);
// The parameter domain of the kernel curve fetchComplexBSplineCurve makes;
// empty when there is none.
Zr_Domain fetchComplexBSplineDomain(const St_DataElement* element);

// The kernel curve of the given parts (any may be null; knots, weights and
// quasi-uniform parts as above). id names the instance in warnings.
TARVCurve3DHandle makeBSplineCurve(const St_BaseBSplineCurve* curve, const St_BSplineCrvKnts* knots,
                                   const St_BSplineCrvWts* weights, const St_DataElement* quasiUniform,
                                   int32_t id = -1);

// A rational curve written as the complex instance of its parts, in the
// alphabetical order of their entity names that ISO 10303-21 asks of complex
// instances: BOUNDED_CURVE, B_SPLINE_CURVE, B_SPLINE_CURVE_WITH_KNOTS,
// CURVE, GEOMETRIC_REPRESENTATION_ITEM, RATIONAL_B_SPLINE_CURVE,
// REPRESENTATION_ITEM(''). It owns its parts until they are written (the writer
// numbers them and hands them to the repository being written).
class St_RationalBSplineCurve : public St_ElementaryCrv {
    ST_PARAMETERS(St_RationalBSplineCurve)
    const char* name() const override { return nullptr; }
    const char* getShortName() const override { return nullptr; }

    St_RationalBSplineCurve() = default;
    St_RationalBSplineCurve(St_BaseBSplineCurve* curve, St_BSplineCrvKnts* knots, St_BSplineCrvWts* weights);
    St_RationalBSplineCurve(const St_RationalBSplineCurve&) = delete;
    St_RationalBSplineCurve& operator=(const St_RationalBSplineCurve&) = delete;
    ~St_RationalBSplineCurve() override;

    TARVCurve3DHandle getCurve() const override;
    Zr_Domain getDomain() const override;

    TARVDynamicArray<St_DataElement*> parts;
};

// --- simple B_SPLINE_CURVE_WITH_KNOTS --------------------------------------

// B_SPLINE_CURVE_WITH_KNOTS('name', degree, (#points), form, closed,
// self_intersect, (mults), (knots), knot_spec).
class St_BSplineCurve : public St_ElementaryCrv {
    ST_ENTITY(St_BSplineCurve, "B_SPLINE_CURVE_WITH_KNOTS", "BSCWK")

    St_BSplineCurve() = default;
    // Copies the arrays (points not owned); empty name, form and knot_spec
    // .UNSPECIFIED., closed .T. or .F., self_intersect .F..
    St_BSplineCurve(int32_t degree, const TARVDynamicArray<St_DataElement*>& points,
                    const TARVDynamicArray<int32_t>& mults, const TARVDynamicArray<double>& knots, bool closed);

    TARVCurve3DHandle getCurve() const override;
    // Knot domain of the merged knots; empty when the data makes no curve.
    Zr_Domain getDomain() const override;
    void dump(TARVStreamFormatter& out) const override;

    St_Label label;
    int32_t degree = 0;
    St_Refs<St_PointKind> controlPoints;
    St_Enum curveForm = St_Enum(St_Enum::E_UNSPECIFIED_CURVE_FORM);
    St_Enum closedCurve = St_Enum(St_Enum::E_NONE);
    St_Enum selfIntersect = St_Enum(St_Enum::E_F);
    TARVDynamicArray<int32_t> knotMultiplicities;
    TARVDynamicArray<double> knots;
    St_Enum knotSpec = St_Enum(St_Enum::E_UNSPECIFIED_KNOT_TYPE);
};

// --- curves with implicit knots ----------------------------------------------

// Members shared by BEZIER_CURVE, QUASI_UNIFORM_CURVE and UNIFORM_CURVE:
// NAME('name', degree, (#points), form, closed, self_intersect). Read only;
// closed .U. counts as open. The domain is that of the ISO 10303-42 knots:
// [0, n - p] for quasi-uniform and uniform curves, [0, (n - 1) / p] (the
// segment count) for Bezier curves; empty when the data makes no curve.
class St_ImplicitKnotsCrv : public St_ElementaryCrv {
public:
    St_ImplicitKnotsCrv() = default;
    // Identity and attributes (copies of them), name, degree, the point array
    // (the points are shared elements) and the three enumeration values.
    St_ImplicitKnotsCrv(const St_ImplicitKnotsCrv& o) = default;
    St_ImplicitKnotsCrv& operator=(const St_ImplicitKnotsCrv& o) = default;

    void setName(const Zr_String& n) { label = n; }
    using St_Curve::bspline;

    St_Label label;
    int32_t degree = 0;
    St_Refs<St_PointKind> controlPoints;
    St_Enum curveForm;
    St_Enum closedCurve;
    St_Enum selfIntersect;
};

// QUASI_UNIFORM_CURVE: clamped ends (multiplicity p + 1), integer breaks
// 0..n - p of multiplicity 1 between.
class St_QuasiUniformCrv : public St_ImplicitKnotsCrv {
    ST_ENTITY(St_QuasiUniformCrv, "QUASI_UNIFORM_CURVE", "QSUNCR")

    St_QuasiUniformCrv() = default;
    St_QuasiUniformCrv(const St_QuasiUniformCrv& o) = default;

    TARVCurve3DHandle getCurve() const override;
    Zr_Domain getDomain() const override;
    // Fewer than 2 poles, or every present pole within Zr_Def::FuzzPos of
    // the first present one; a list with no present pole is degenerate.
    bool isDegenerate() const;
};

// BEZIER_CURVE: k segments of n = k p + 1 poles; breaks 0..k, multiplicity
// p + 1 at the ends and p between.
class St_BezierCrv : public St_ImplicitKnotsCrv {
    ST_ENTITY(St_BezierCrv, "BEZIER_CURVE", "BZRCRV")

    St_BezierCrv() = default;
    St_BezierCrv(const St_BezierCrv& o) = default;

    TARVCurve3DHandle getCurve() const override;
    Zr_Domain getDomain() const override;
};

// UNIFORM_CURVE: knots -p, -p + 1, ..., n, each of multiplicity 1.
class St_UniformCrv : public St_ImplicitKnotsCrv {
    ST_ENTITY(St_UniformCrv, "UNIFORM_CURVE", "UNFCRV")

    St_UniformCrv() = default;
    St_UniformCrv(const St_UniformCrv& o) = default;

    TARVCurve3DHandle getCurve() const override;
    Zr_Domain getDomain() const override;
};

// --- shared building ---------------------------------------------------------

// The file knot vector of implicit-knot curves, as distinct values and
// multiplicities (file form, n + p + 1 knots); false when the pole count and
// degree make none (a Bezier pole count other than k p + 1 included).
enum class St_ImplicitKnots { Bezier, QuasiUniform, Uniform };
bool St_ImplicitKnotVector(St_ImplicitKnots kind, int poles, int degree, TARVDynamicArray<double>& knots,
                           TARVDynamicArray<int32_t>& mults);

using St_BaseBSplineCurveCreator = St_Creator<St_BaseBSplineCurve>;
using St_BSplineCrvKntsCreator = St_Creator<St_BSplineCrvKnts>;
using St_BSplineCrvWtsCreator = St_Creator<St_BSplineCrvWts>;
using St_BoundedCurveCreator = St_Creator<St_BoundedCurve>;
using St_ComplexCurveCreator = St_Creator<St_ComplexCurve>;
using St_BSplineCurveCreator = St_Creator<St_BSplineCurve>;
using St_QuasiUniformCrvCreator = St_Creator<St_QuasiUniformCrv>;
using St_BezierCrvCreator = St_Creator<St_BezierCrv>;
using St_UniformCrvCreator = St_Creator<St_UniformCrv>;
