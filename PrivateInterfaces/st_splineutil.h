// Knot and control-point repairs of B-spline data read from files, on the
// host geometry library's B-spline types.
//
// Conventions:
//  - raiseKnotMultiplicity indexes poles as a file knot vector of n + p + 1
//    knots does (the partition is in file form); the St_BSpline3D and
//    St_BSplinePolygon3D operations index poles as a kernel knot vector of
//    n + p - 1 knots does.
//  - A target multiplicity above the degree is taken as the degree.
//  - Indices read from data (breaks, flat knot indices, poles) are checked:
//    an operation that would read outside answers false or an empty spline
//    and changes nothing. So do invalid splines (see TARVBSplineDefT::isValid)
//    and polygons with a pole of weight <= 0 or a value that is not finite.
//  - Consistency reports go to Zr_ErrMgr::doAssert("st_splineutil", line)
//    after Zr_ErrMgr::checkAbort; the host's abort exception passes through
//    every operation.
#pragma once

#include "TARVBSpline.h"
#include "TARVDynamicArray.h"
#include "Zr_Domain.h"

// Merges every run of neighbouring knot values that coincide (relative gap,
// against the whole span, 0 within Zr_Def::FuzzKnot) into one value, the run's
// last, with the sum of the run's multiplicities. Lists of fewer than two
// values, lists of different lengths and lists whose span (last - first) is
// 0 or not finite are left unchanged.
void mergeCoincidentKnots(TARVDynamicArray<double>& knots, TARVDynamicArray<int>& mults);

// Raises break b of the file-form partition to multiplicity r by Boehm
// insertion, one knot a pass; poles and partition change in place. False and
// nothing changes when the break already has multiplicity r (or the degree)
// or the data cannot be raised (see the conventions).
bool raiseKnotMultiplicity(TARVPolygonWeight3D& poles, Zr_Partition& knots, int b, int r);

// The knot operations of a kernel spline, shared by curves (point poles) and
// row splines of nets (polygon poles).
template <typename P>
class St_BSplineKnotOps : public TARVBSplineT<P> {
public:
    St_BSplineKnotOps() = default;
    explicit St_BSplineKnotOps(const TARVBSplineT<P>& s) : TARVBSplineT<P>(s) {}
    explicit St_BSplineKnotOps(const TARVBSplineDefT<P>& s) : TARVBSplineT<P>(s) {}

    // Raises break b (one of begin..end) to multiplicity r; a periodic spline
    // inserts periodically. False when nothing was inserted.
    bool raiseBreakMultiplicity(int b, int r);
    // Inserts t (inside the parameter range within Zr_Def::FuzzReal) up to
    // multiplicity r; a break value raises that break.
    bool insertKnot(double t, int r);
    // A copy opened at t: clamped, not periodic, running from t to t + the
    // period. Empty when the spline is not periodic or not valid.
    TARVBSplineT<P> openPeriodicAt(double t) const;

private:
    bool boehmPasses(int b, int k, double t, int r);
};

class St_BSpline3D : public St_BSplineKnotOps<TARVWeightPoint3D> {
public:
    St_BSpline3D() = default;
    explicit St_BSpline3D(const TARVBSpline3D& s) : St_BSplineKnotOps<TARVWeightPoint3D>(s) {}
    explicit St_BSpline3D(const TARVBSplineDef3D& s) : St_BSplineKnotOps<TARVWeightPoint3D>(s) {}
};

class St_BSplinePolygon3D : public St_BSplineKnotOps<TARVPolygonWeight3D> {
public:
    St_BSplinePolygon3D() = default;
    explicit St_BSplinePolygon3D(const TARVBSplinePolygon3D& s) : St_BSplineKnotOps<TARVPolygonWeight3D>(s) {}
    explicit St_BSplinePolygon3D(const TARVBSplineDefPolygon3D& s) : St_BSplineKnotOps<TARVPolygonWeight3D>(s) {}
};

extern template class St_BSplineKnotOps<TARVWeightPoint3D>;
extern template class St_BSplineKnotOps<TARVPolygonWeight3D>;

// Splits at t into the segment up to t (left) and from t (right); a segment
// of no length is not made (its output keeps its value). The outer end of
// each segment keeps the spline's knots there (an unclamped end stays so). False
// for a periodic or invalid spline, outputs unchanged.
bool splitBSplineAt(const TARVBSplineSplitUtilWeight3D& s, double t, TARVBSpline3D& left, TARVBSpline3D& right);
bool splitBSplineAt(const TARVBSpline3D& s, double t, TARVBSpline3D& left, TARVBSpline3D& right);
// The spline restricted to d into result, which is returned; an empty spline
// when d is not finite or not inside the spline's domain (both reported). A
// periodic spline is opened at d's low end: d may lie anywhere, across the
// seam too, up to one period long; the result evaluates like the periodic
// spline over d.
TARVBSpline3D& splitBSplineToDomain(const TARVBSplineSplitUtilWeight3D& s, TARVBSpline3D& result, const Zr_Domain& d);

bool splitBSplinePolygonAt(const TARVBSplineSplitUtilPolygonWeight3D& s, double t, TARVBSplinePolygon3D& left,
                           TARVBSplinePolygon3D& right);
bool splitBSplinePolygonAt(const TARVBSplinePolygon3D& s, double t, TARVBSplinePolygon3D& left,
                           TARVBSplinePolygon3D& right);
TARVBSplinePolygon3D& splitBSplinePolygonToDomain(const TARVBSplineSplitUtilPolygonWeight3D& s,
                                                  TARVBSplinePolygon3D& result, const Zr_Domain& d);

// A surface net restricted in u (v) to d, into result, which is returned (it
// may be the net itself). The result is empty when the restriction fails.
TARVBSplineNetPoint3D& subsetBSplineNetU(const TARVBSplineNetDef3D& net, TARVBSplineNetPoint3D& result,
                                         const Zr_Domain& d);
TARVBSplineNetPoint3D& subsetBSplineNetV(const TARVBSplineNetDef3D& net, TARVBSplineNetPoint3D& result,
                                         const Zr_Domain& d);

// rows x cols copies of p (none for a count below 1).
TARVPolygonNetWeight3D makeFilledPolygonNet(int rows, int cols, const TARVWeightPoint3D& p);

// A net with both pole conditions Free (4).
class St_BSplineNet : public TARVBSplineNetPoint3D {
public:
    St_BSplineNet(const Zr_Partition& u, const Zr_Partition& v, const TARVPolynetWeightPoint3D& net, bool uClosed,
                  bool vClosed)
        : TARVBSplineNetPoint3D(u, v, net, uClosed, vClosed, Free, Free) {}
};

// Out-of-line deletes (null does nothing).
void destroyPolygonNetWeight(TARVPolygonNetWeight3D* net);
void destroyBSplineSplitUtilWeight(TARVBSplineSplitUtilWeight3D* s);
