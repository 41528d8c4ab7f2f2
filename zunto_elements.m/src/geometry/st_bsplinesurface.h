// B-spline surface entities: the simple B_SPLINE_SURFACE_WITH_KNOTS, the
// parts of complex-instance B-spline surfaces (B_SPLINE_SURFACE,
// B_SPLINE_SURFACE_WITH_KNOTS, RATIONAL_B_SPLINE_SURFACE, BOUNDED_SURFACE,
// SURFACE), the written complex rational surface, and the surfaces whose
// knots follow from degree and pole count (BEZIER_SURFACE,
// QUASI_UNIFORM_SURFACE, UNIFORM_SURFACE).
//
// Each becomes a new kernel Zr_BSSurface3 in file units on every request,
// whose (u, v) are the STEP (u, v): the surface over the knot domains
// [u(p), u(n)] x [v(q), v(m)] of the file knot vectors (n rows of m poles,
// degrees p and q). Implicit knots are those of ISO 10303-42: Bezier breaks
// 0..k (ends p + 1, inner p, k = (n - 1) / p), quasi-uniform 0..n - p (ends
// p + 1, inner 1), uniform -p..n (each once). Row i of control_points_list
// is u index i. A non-rational surface has weights 1, a complex instance
// without a RATIONAL_B_SPLINE_SURFACE part included.
//
// Closure, per direction: .T. closed; .U. closed when the first and last
// row (u) or column (v) of the net lie within 0.1 Zr_Def::FuzzSnap, and the
// net is then snapped shut before the surface is built (not for
// QUASI_UNIFORM_SURFACE, where .U. is open); anything else open. A complex
// instance keeps a direction of degree 1 open. A closed direction whose
// poles and knots wrap is periodic. With the read option DoSubset on, an
// open direction whose end knots are not of multiplicity degree + 1 is
// restricted (clamped) to its knot domain; the surface is the same there.
//
// Data that makes no surface gives the empty handle and one warning per
// element naming the instance: a degree outside 1..Zr_Partition::kMaxDegree,
// no control points, rows of different lengths, a missing or non-finite
// control point, weight rows that do not match the net or a weight that is
// not positive and finite, knots and multiplicities of different lengths, a
// knot count other than poles + degree + 1, knots that decrease or span more
// than a real holds, a multiplicity outside 1..degree + 1, a pole count that
// makes no implicit knot vector (Bezier: k degree + 1), a complex instance
// that names no knots. Nothing here reads past a list; the elements the file gave are
// never changed.
#pragma once

#include "TARVBSpline.h"
#include "TARVDynamicArray.h"
#include "Zr_Domain.h"
#include "Zr_String.h"
#include "st_bspline.h"
#include "st_creator.h"
#include "st_enum.h"
#include "st_geomitem.h"
#include "st_point.h"
#include "st_sublist.h"
#include "st_surface.h"

#include <cstdint>

class St_GenericDataElement;
class St_Value;

// Rows of control-point references, row i holding u index i.
using St_PointNet = TARVDynamicArray<TARVDynamicArray<St_DataElement*>>;
// Rows of weights, row i for control-point row i.
using St_WeightNet = TARVDynamicArray<TARVDynamicArray<double>>;

// The B_SPLINE_SURFACE attributes (after the name of a simple entity), as
// the simple entities and the complex part hold them.
struct St_BSplineSurfaceAttributes {
    int32_t uDegree = 0;
    int32_t vDegree = 0;
    St_PointNet controlPoints;
    St_Enum surfaceForm = St_Enum(St_Enum::E_UNSPECIFIED_SURFACE_FORM);
    St_Enum uClosed = St_Enum(St_Enum::E_NONE);
    St_Enum vClosed = St_Enum(St_Enum::E_NONE);
    St_Enum selfIntersect = St_Enum(St_Enum::E_F);
};

// --- shared building -----------------------------------------------------------

// What a file gives of one B-spline surface. The lists are not owned.
struct St_BSplineNetInput {
    int32_t id = -1;         // instance named in warnings
    const char* entity = ""; // entity named in warnings
    // Degrees, control points and closed flags.
    const St_BSplineSurfaceAttributes* surface = nullptr;
    const St_WeightNet* weights = nullptr; // null: not rational
    // The file knots of each direction; unused with implicit knots.
    const TARVDynamicArray<double>* uKnots = nullptr;
    const TARVDynamicArray<double>* vKnots = nullptr;
    const TARVDynamicArray<int32_t>* uMults = nullptr;
    const TARVDynamicArray<int32_t>* vMults = nullptr;
    bool implicitKnots = false;
    St_ImplicitKnots implicitKind = St_ImplicitKnots::Bezier;
    // .U. is decided by the net (else it is open).
    bool testUnknownClosed = true;
    // A direction of degree 1 is open whatever its flag.
    bool linearOpen = false;
    // Restrict unclamped open directions to their knot domains.
    bool subset = true;
    // The element's warning flags: each kind of warning is fired while its
    // bit is clear, and sets it; null: no warnings.
    unsigned* warned = nullptr;
};

// The kernel surface of the input; empty (warned) when the data is
// unusable.
Zr_BaseSurface3Handle St_MakeBSplineSurface(const St_BSplineNetInput& in);
// The principal ranges of that surface, without warnings; two empty domains
// when there is none.
Zr_Span St_BSplineSurfaceSpan(St_BSplineNetInput in);
// The read option DoSubset (on while not installed).
bool St_BSplineSubsetOption();

// The rows of the B_SPLINE_SURFACE attributes in a table of Self: u_degree,
// v_degree, control_points_list, surface_form, u_closed, v_closed,
// self_intersect.
#define ST_BSPLINE_SURFACE_ROWS                                                                                 \
    ST_ROW(St_Integer, uDegree), ST_ROW(St_Integer, vDegree), ST_ROW_CHECK(St_RefList2D, controlPoints, St_PointKind), \
        ST_ROW(St_Enumeration, surfaceForm), ST_ROW(St_Enumeration, uClosed), ST_ROW(St_Enumeration, vClosed),      \
        ST_ROW(St_Enumeration, selfIntersect)

// --- parts of complex instances ---------------------------------------------

// B_SPLINE_SURFACE(u_degree, v_degree, ((#points)), form, u_closed,
// v_closed, self_intersect).
class St_BaseBSplineSurface : public St_BaseBndedSrf, public St_BSplineSurfaceAttributes {
    ST_ENTITY(St_BaseBSplineSurface, "B_SPLINE_SURFACE", "BSPSR")

    St_BaseBSplineSurface() = default;
    // Copies the rows (the points are not owned); form .UNSPECIFIED.,
    // self_intersect .F.; a direction is .T. when it is closed and of degree
    // 2 or more, else .F..
    St_BaseBSplineSurface(int32_t uDegree, int32_t vDegree, const St_PointNet& points, bool uClosed, bool vClosed);

    // A copy of the rows.
    St_PointNet getControlPoints() const { return controlPoints; }

    // The warning flags of the complex instance of this part.
    mutable unsigned warned = 0;
};

// B_SPLINE_SURFACE_WITH_KNOTS((u mults), (v mults), (u knots), (v knots),
// knot_spec) as a part.
class St_BSplineSrfKnts : public St_BaseBndedSrf {
    ST_ENTITY(St_BSplineSrfKnts, "B_SPLINE_SURFACE_WITH_KNOTS", "BSSWK")

    St_BSplineSrfKnts() = default;
    // Copies the lists as given; knot_spec .UNSPECIFIED..
    St_BSplineSrfKnts(const TARVDynamicArray<int32_t>& uMults, const TARVDynamicArray<int32_t>& vMults,
                      const TARVDynamicArray<double>& uKnots, const TARVDynamicArray<double>& vKnots);

    // Kernel-form partitions of the merged knots of each direction.
    Zr_Partition getUPartition(int degree) const;
    Zr_Partition getVPartition(int degree) const;

    TARVDynamicArray<int32_t> uMultiplicities;
    TARVDynamicArray<int32_t> vMultiplicities;
    TARVDynamicArray<double> uKnots;
    TARVDynamicArray<double> vKnots;
    St_Enum knotSpec = St_Enum(St_Enum::E_NONE);
};

// RATIONAL_B_SPLINE_SURFACE(((weights))) as a part.
class St_BSplineSrfWts : public St_BaseBndedSrf {
    ST_ENTITY(St_BSplineSrfWts, "RATIONAL_B_SPLINE_SURFACE", "RBSS")

    St_BSplineSrfWts() = default;
    // Copies the rows.
    explicit St_BSplineSrfWts(const St_WeightNet& weights) : weightsData(weights) {}

    St_WeightNet weightsData;
};

// BOUNDED_SURFACE() as a part.
class St_BoundedSurface : public St_BaseBndedSrf {
    ST_ENTITY(St_BoundedSurface, "BOUNDED_SURFACE", "BNDSRF")
    St_BoundedSurface() = default;
};

// SURFACE() as a part.
class St_ComplexSurface : public St_BaseBndedSrf {
    ST_ENTITY(St_ComplexSurface, "SURFACE", "SRFC")
    St_ComplexSurface() = default;
};

// Kernel surface of a complex instance built from its parts: B_SPLINE_SURFACE
// with B_SPLINE_SURFACE_WITH_KNOTS, or else a QUASI_UNIFORM_SURFACE,
// BEZIER_SURFACE or UNIFORM_SURFACE part, for the knots, and
// RATIONAL_B_SPLINE_SURFACE for weights (without it the surface is not
// rational). Empty for anything else: a complex instance without a
// B_SPLINE_SURFACE part is not reported, one whose B-spline data is
// unusable is (once, naming the instance).
Zr_BaseSurface3Handle fetchComplexBSplineSurface(const St_GenericDataElement* element);
// The same from the element's values (the first holds the parts; a compound
// value itself is taken as the parts); id names the instance in warnings.
Zr_BaseSurface3Handle fetchComplexBSplineSurface(const St_Value& values, int32_t id = -1);
// The principal ranges of that kernel surface (of a written rational surface
// too), without warnings; two empty domains when there is none.
Zr_Span fetchComplexBSplineSpan(const St_DataElement* element);

// The kernel surface of the given parts (any may be null; knots, weights
// and the quasi-uniform part as above). id names the instance in warnings.
Zr_BaseSurface3Handle makeBSplineSurface(const St_BaseBSplineSurface* surface, const St_BSplineSrfKnts* knots,
                                         const St_BSplineSrfWts* weights, const St_DataElement* quasiUniform,
                                         int32_t id = -1);

// A rational surface written as the complex instance of its parts, in the
// alphabetical order of their entity names that ISO 10303-21 asks of complex
// instances: BOUNDED_SURFACE, B_SPLINE_SURFACE, B_SPLINE_SURFACE_WITH_KNOTS,
// GEOMETRIC_REPRESENTATION_ITEM, RATIONAL_B_SPLINE_SURFACE,
// REPRESENTATION_ITEM(''), SURFACE. It owns its parts until they are
// written (the writer numbers them and hands them to the repository being
// written).
class St_RationalBSplineSurface : public St_ElementarySrf {
    ST_PARAMETERS(St_RationalBSplineSurface)
    const char* name() const override { return nullptr; }
    const char* getShortName() const override { return nullptr; }

    St_RationalBSplineSurface() = default;
    St_RationalBSplineSurface(St_BaseBSplineSurface* surface, St_BSplineSrfKnts* knots, St_BSplineSrfWts* weights);
    St_RationalBSplineSurface(const St_RationalBSplineSurface&) = delete;
    St_RationalBSplineSurface& operator=(const St_RationalBSplineSurface&) = delete;
    ~St_RationalBSplineSurface() override;

    // The face is not used.
    Zr_BaseSurface3Handle getSurface(const St_FaceTag* face) const override;
    Zr_Domain uPrincipalRange() const override;
    Zr_Domain vPrincipalRange() const override;
    void traverse(Zr_SurfaceCallback3* cb) const override;

    TARVDynamicArray<St_DataElement*> parts;

private:
    mutable unsigned warned_ = 0;
};

// --- simple B_SPLINE_SURFACE_WITH_KNOTS and implicit-knot surfaces -----------------

// Members shared by B_SPLINE_SURFACE_WITH_KNOTS, BEZIER_SURFACE,
// QUASI_UNIFORM_SURFACE and UNIFORM_SURFACE: NAME('name', u_degree,
// v_degree, ((#points)), form, u_closed, v_closed, self_intersect, ...),
// and the kernel side made from the builder's input of the class.
class St_BSplineSrfBase : public St_GeomItem<St_ElementarySrf>, public St_BSplineSurfaceAttributes {
public:
    // The face is not used.
    Zr_BaseSurface3Handle getSurface(const St_FaceTag* face) const override;
    // The kernel surface's ranges; empty when the data makes none.
    Zr_Domain uPrincipalRange() const override;
    Zr_Domain vPrincipalRange() const override;
    // The kernel surface's callback; none without a surface.
    void traverse(Zr_SurfaceCallback3* cb) const override;
    // The builder's input of the element, with its warning flags when warn
    // is set.
    virtual St_BSplineNetInput input(bool warn) const = 0;

protected:
    // The input of the members every class holds.
    St_BSplineNetInput baseInput(bool warn) const;
};

// B_SPLINE_SURFACE_WITH_KNOTS('name', u_degree, v_degree, ((#points)), form,
// u_closed, v_closed, self_intersect, (u mults), (v mults), (u knots),
// (v knots), knot_spec).
class St_BSplineSurface : public St_BSplineSrfBase {
    ST_ENTITY(St_BSplineSurface, "B_SPLINE_SURFACE_WITH_KNOTS", "BSSWK")

    St_BSplineSurface() = default;
    // Copies the lists and rows (points not owned); empty name, form and
    // knot_spec .UNSPECIFIED., closed flags .T. or .F., self_intersect .F..
    St_BSplineSurface(int32_t uDegree, int32_t vDegree, const St_PointNet& points,
                      const TARVDynamicArray<int32_t>& uMults, const TARVDynamicArray<double>& uKnots,
                      const TARVDynamicArray<int32_t>& vMults, const TARVDynamicArray<double>& vKnots, bool uClosed,
                      bool vClosed);

    St_BSplineNetInput input(bool warn) const override;

    TARVDynamicArray<int32_t> uMultiplicities;
    TARVDynamicArray<int32_t> vMultiplicities;
    TARVDynamicArray<double> uKnots;
    TARVDynamicArray<double> vKnots;
    St_Enum knotSpec = St_Enum(St_Enum::E_UNSPECIFIED_KNOT_TYPE);
};

// The surfaces with implicit knots. Read only; the knots are never written.
class St_ImplicitKnotsSrf : public St_BSplineSrfBase {
public:
    void setName(const Zr_String& n) { label = n; }
    St_BSplineNetInput input(bool warn) const override;
    // The knot vectors the class gives.
    virtual St_ImplicitKnots knotKind() const = 0;
};

class St_BezierSrf : public St_ImplicitKnotsSrf {
    ST_ENTITY(St_BezierSrf, "BEZIER_SURFACE", "BZRSRF")
    St_BezierSrf() = default;
    St_ImplicitKnots knotKind() const override { return St_ImplicitKnots::Bezier; }
};

class St_QuasiUniformSrf : public St_ImplicitKnotsSrf {
    ST_ENTITY(St_QuasiUniformSrf, "QUASI_UNIFORM_SURFACE", "QSUNSR")
    // Form and self_intersect not set.
    St_QuasiUniformSrf() {
        surfaceForm = St_Enum(St_Enum::E_NONE);
        selfIntersect = St_Enum(St_Enum::E_NONE);
    }
    St_ImplicitKnots knotKind() const override { return St_ImplicitKnots::QuasiUniform; }
};

class St_UniformSrf : public St_ImplicitKnotsSrf {
    ST_ENTITY(St_UniformSrf, "UNIFORM_SURFACE", "UNFSRF")
    St_UniformSrf() = default;
    St_ImplicitKnots knotKind() const override { return St_ImplicitKnots::Uniform; }
};

using St_BaseBSplineSurfaceCreator = St_Creator<St_BaseBSplineSurface>;
using St_BSplineSrfKntsCreator = St_Creator<St_BSplineSrfKnts>;
using St_BSplineSrfWtsCreator = St_Creator<St_BSplineSrfWts>;
using St_BoundedSurfaceCreator = St_Creator<St_BoundedSurface>;
using St_ComplexSurfaceCreator = St_Creator<St_ComplexSurface>;
using St_BSplineSurfaceCreator = St_Creator<St_BSplineSurface>;
using St_BezierSrfCreator = St_Creator<St_BezierSrf>;
using St_QuasiUniformSrfCreator = St_Creator<St_QuasiUniformSrf>;
using St_UniformSrfCreator = St_Creator<St_UniformSrf>;
