// Points of curve entities worked out from their records' numbers by the
// ISO 10303-42 formulas, for the tests of the curve writer and the curve
// sampling: LINE, POLYLINE of two points, CIRCLE, ELLIPSE, HYPERBOLA,
// PARABOLA, B_SPLINE_CURVE_WITH_KNOTS and complex B-spline instances (with
// or without RATIONAL_B_SPLINE_CURVE), by de Boor's algorithm on the file
// knots. Only the parameter fields of the read elements are used, never the
// reading classes' geometry.
#pragma once

#include "TARVGeom.h"
#include "st_bspline.h"
#include "st_conics.h"
#include "st_generic.h"
#include "st_placement.h"
#include "st_point.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace isoeval {

inline TARVPoint3D nanPoint() { return TARVPoint3D(NAN, NAN, NAN); }

inline TARVPoint3D coordsOf(const St_DataElement* e) {
    const auto* p = dynamic_cast<const St_Point*>(e);
    return p ? p->coords() : nanPoint();
}

struct Nurbs {
    int degree = 0;
    std::vector<TARVPoint3D> poles;
    std::vector<double> weights;  // empty: all 1
    std::vector<int> mults;
    std::vector<double> knots;
    bool closed = false;
    bool rational = false;  // a complex instance with RATIONAL_B_SPLINE_CURVE
    bool complex = false;
};

// The ISO knot rules (constraints_param_b_spline): degree >= 1, at least two
// strictly increasing knots, end multiplicities 1..p+1, inner ones 1..p, and
// n + p + 1 knots for n >= p + 1 control points; weights one per pole.
inline ::testing::AssertionResult validKnots(const Nurbs& d) {
    const size_t k = d.knots.size();
    const int p = d.degree;
    const int n = static_cast<int>(d.poles.size());
    if (p < 1 || n < p + 1) return ::testing::AssertionFailure() << "degree " << p << " with " << n << " poles";
    if (k < 2 || d.mults.size() != k) return ::testing::AssertionFailure() << k << " knots, " << d.mults.size() << " mults";
    if (!d.weights.empty() && d.weights.size() != d.poles.size())
        return ::testing::AssertionFailure() << d.weights.size() << " weights for " << n << " poles";
    long sum = 0;
    for (size_t i = 0; i < k; ++i) {
        const int top = (i == 0 || i + 1 == k) ? p + 1 : p;
        if (d.mults[i] < 1 || d.mults[i] > top)
            return ::testing::AssertionFailure() << "multiplicity " << d.mults[i] << " at knot " << i << " of degree " << p;
        if (i > 0 && !(d.knots[i] > d.knots[i - 1])) return ::testing::AssertionFailure() << "knots not increasing at " << i;
        sum += d.mults[i];
    }
    if (sum != n + p + 1) return ::testing::AssertionFailure() << sum << " knots for " << n << " poles of degree " << p;
    return ::testing::AssertionSuccess();
}

inline bool readNurbs(const St_DataElement* e, Nurbs& out) {
    if (auto* s = dynamic_cast<const St_BSplineCurve*>(e)) {
        out.degree = s->degree;
        for (St_DataElement* p : s->controlPoints) out.poles.push_back(coordsOf(p));
        for (int32_t m : s->knotMultiplicities) out.mults.push_back(m);
        for (double k : s->knots) out.knots.push_back(k);
        out.closed = s->closedCurve.getEnum() == St_Enum::E_T;
        return true;
    }
    auto* g = dynamic_cast<const St_GenericDataElement*>(e);
    if (!g) return false;
    auto* base = dynamic_cast<St_BaseBSplineCurve*>(g->findPart("B_SPLINE_CURVE", "BSPCR"));
    auto* knots = dynamic_cast<St_BSplineCrvKnts*>(g->findPart("B_SPLINE_CURVE_WITH_KNOTS", "BSCWK"));
    auto* wts = dynamic_cast<St_BSplineCrvWts*>(g->findPart("RATIONAL_B_SPLINE_CURVE", "RBSC"));
    if (!base || !knots) return false;
    out.degree = base->degree;
    for (St_DataElement* p : base->controlPoints) out.poles.push_back(coordsOf(p));
    for (int32_t m : knots->knotMultiplicities) out.mults.push_back(m);
    for (double k : knots->knots) out.knots.push_back(k);
    if (wts)
        for (double w : wts->weightsData) out.weights.push_back(w);
    out.closed = base->closedCurve.getEnum() == St_Enum::E_T;
    out.rational = wts != nullptr;
    out.complex = true;
    return true;
}

// de Boor on the homogeneous poles over the expanded file knots; t within
// [u(p), u(n)].
inline TARVPoint3D deBoor(const Nurbs& d, double t) {
    std::vector<double> U;
    for (size_t i = 0; i < d.knots.size(); ++i)
        for (int j = 0; j < d.mults[i]; ++j) U.push_back(d.knots[i]);
    const int p = d.degree, n = static_cast<int>(d.poles.size());
    if (p < 1 || n < p + 1 || static_cast<int>(U.size()) != n + p + 1) return nanPoint();
    // The last span of positive length that starts at or before t.
    int k = -1;
    for (int j = p; j <= n - 1; ++j)
        if (U[j] < U[j + 1] && (U[j] <= t || k < 0)) k = j;
    if (k < 0) return nanPoint();
    std::vector<double> X(p + 1), Y(p + 1), Z(p + 1), W(p + 1);
    for (int j = 0; j <= p; ++j) {
        const int i = k - p + j;
        const double w = d.weights.empty() ? 1.0 : d.weights[i];
        X[j] = d.poles[i].x() * w;
        Y[j] = d.poles[i].y() * w;
        Z[j] = d.poles[i].z() * w;
        W[j] = w;
    }
    for (int r = 1; r <= p; ++r)
        for (int j = p; j >= r; --j) {
            const int i = k - p + j;
            const double a = (t - U[i]) / (U[i + p - r + 1] - U[i]);
            X[j] = (1 - a) * X[j - 1] + a * X[j];
            Y[j] = (1 - a) * Y[j - 1] + a * Y[j];
            Z[j] = (1 - a) * Z[j - 1] + a * Z[j];
            W[j] = (1 - a) * W[j - 1] + a * W[j];
        }
    return TARVPoint3D(X[p] / W[p], Y[p] / W[p], Z[p] / W[p]);
}

// ISO 10303-42 axis2_placement_3d (and _2d, in the plane z = 0): z the unit axis (default (0, 0, 1)), x
// the ref_direction made perpendicular to z, y = z x x. An omitted
// ref_direction is (1, 0, 0), or (0, 1, 0) for the axis (1, 0, 0) or
// (-1, 0, 0) (first_proj_axis).
inline bool frameOf(const St_DataElement* e, TARVPoint3D& c, TARVPoint3D& x, TARVPoint3D& y) {
    // axis2_placement_2d: x the ref_direction (default (1, 0)), y its turn by
    // a right angle.
    if (auto* b = dynamic_cast<const St_Axis2Placement2d*>(e)) {
        if (!b->location) return false;
        c = coordsOf(b->location);
        x = b->refDirection ? coordsOf(b->refDirection) : TARVPoint3D(1, 0, 0);
        x.setZ(0.0);
        if (!x.Normalize()) return false;
        y = TARVPoint3D(-x.y(), x.x(), 0.0);
        return true;
    }
    auto* a = dynamic_cast<const St_Axis2Placement3d*>(e);
    if (!a || !a->location) return false;
    c = coordsOf(a->location);
    TARVPoint3D z = a->axis ? coordsOf(a->axis) : TARVPoint3D(0, 0, 1);
    if (!z.Normalize()) return false;
    TARVPoint3D r = a->refDirection ? coordsOf(a->refDirection) : TARVPoint3D(1, 0, 0);
    if (!a->refDirection && std::fabs(z.x()) > 1.0 - 1e-12) r = TARVPoint3D(0, 1, 0);
    x = r - z * r.dot(z);
    if (!x.Normalize()) return false;
    y = z.cross(x);
    return true;
}

// The entity's point at its STEP parameter t; NaN for another entity or one
// whose numbers make no curve.
inline TARVPoint3D isoPoint(const St_DataElement* e, double t) {
    if (auto* l = dynamic_cast<const St_Line*>(e)) {
        auto* v = dynamic_cast<const St_Vector*>(l->dir.ptr());
        if (!v) return nanPoint();
        return coordsOf(l->pnt) + coordsOf(v->orientation).Normalized() * (v->magnitude * t);
    }
    if (auto* pl = dynamic_cast<const St_PolyLine*>(e)) {
        if (pl->points.size() != 2) return nanPoint();
        const TARVPoint3D a = coordsOf(pl->points[0]), b = coordsOf(pl->points[1]);
        return a + (b - a) * t;
    }
    TARVPoint3D c, x, y;
    if (auto* k = dynamic_cast<const St_Circle*>(e))
        return frameOf(k->position, c, x, y) ? c + (x * std::cos(t) + y * std::sin(t)) * k->radius : nanPoint();
    if (auto* k = dynamic_cast<const St_Ellipse*>(e))
        return frameOf(k->position, c, x, y) ? c + x * (k->semiAxis1 * std::cos(t)) + y * (k->semiAxis2 * std::sin(t))
                                             : nanPoint();
    if (auto* k = dynamic_cast<const St_HyperBola*>(e))
        return frameOf(k->position, c, x, y) ? c + x * (k->semiAxis * std::cosh(t)) + y * (k->semiImagAxis * std::sinh(t))
                                             : nanPoint();
    if (auto* k = dynamic_cast<const St_ParaBola*>(e))
        return frameOf(k->position, c, x, y) ? c + (x * (t * t) + y * (2 * t)) * k->focalDist : nanPoint();
    Nurbs d;
    if (readNurbs(e, d) && validKnots(d)) return deBoor(d, t);
    return nanPoint();
}

inline bool isFinitePoint(const TARVPoint3D& p) {
    return std::isfinite(p.x()) && std::isfinite(p.y()) && std::isfinite(p.z());
}

} // namespace isoeval
