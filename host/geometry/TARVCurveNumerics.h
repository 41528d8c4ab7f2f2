// Numerical helpers shared by the kernel curves (not part of the library's
// interface): adaptive Gauss-Legendre quadrature, the nearest-point searches
// on a parameter interval and over the smooth pieces of a curve, rational
// derivatives from homogeneous ones, knot operations on spline definitions,
// and the small checks the curve files share.
#pragma once

#include "TARVBSpline.h"
#include "TARVCurve3D.h"
#include "TARVGeom.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <vector>

namespace TARVCurveNumerics {

inline bool finitePoint(const TARVPoint3D& p) {
    return std::isfinite(p.x()) && std::isfinite(p.y()) && std::isfinite(p.z());
}
inline bool finitePoint(const TARVPoint2D& p) { return std::isfinite(p.x()) && std::isfinite(p.y()); }

// Marks a derivatives holder (may be null) as delivering nothing.
template <typename D>
void noEntries(D* d) {
    if (d) d->setCount(0);
}

// The range to work on: d when finite, else fallback; false when neither is
// finite or the high end lies below the low end.
inline bool pickDomain(const Zr_Domain& d, const Zr_Domain& fallback, double& lo, double& hi) {
    const Zr_Domain w = d.isFinite() ? d : fallback;
    if (!w.isFinite() || !(w.high() >= w.low())) return false;
    lo = w.low();
    hi = w.high();
    return true;
}

// 8-point Gauss-Legendre rule of f over [a, b].
template <typename F>
double gauss8(const F& f, double a, double b) {
    static const double x[4] = {0.18343464249564980494, 0.52553240991632898582, 0.79666647741362673959,
                                0.96028985649753623168};
    static const double w[4] = {0.36268378337836198297, 0.31370664587788728734, 0.22238103445337447054,
                                0.10122853629037625915};
    const double c = 0.5 * (a + b), h = 0.5 * (b - a);
    double s = 0.0;
    for (int i = 0; i < 4; ++i) s += w[i] * (f(c - h * x[i]) + f(c + h * x[i]));
    return s * h;
}

// Halves [a, b] until the two halves agree with the whole within tol
// (absolute, halved with each level) or depth levels are used.
template <typename F>
double adaptiveGauss(const F& f, double a, double b, double whole, double tol, int depth) {
    const double m = 0.5 * (a + b);
    const double l = gauss8(f, a, m), r = gauss8(f, m, b);
    const double sum = l + r;
    if (depth <= 0 || !std::isfinite(sum) || std::fabs(sum - whole) <= tol) return sum;
    return adaptiveGauss(f, a, m, l, 0.5 * tol, depth - 1) + adaptiveGauss(f, m, b, r, 0.5 * tol, depth - 1);
}

// The integral of f over [a, b] to a relative 1e-13.
template <typename F>
double integrate(const F& f, double a, double b) {
    if (!(b > a)) return 0.0;
    const double whole = gauss8(f, a, b);
    if (!std::isfinite(whole)) return 0.0;
    return adaptiveGauss(f, a, b, whole, 1e-13 * std::fabs(whole), 16);
}

// Squared distance g and its half-derivative f = (C - p) . C' at t, with
// df = f' = |C'|^2 + (C - p) . C'' and speed2 = |C'|^2. ev(t, c, d1, d2)
// evaluates the curve.
template <typename E>
double nearestFunction(const E& ev, const TARVPoint3D& p, double t, double& df, double& speed2, double& g) {
    TARVPoint3D c, d1, d2;
    ev(t, c, d1, d2);
    const TARVPoint3D r = c - p;
    g = r.dot(r);
    speed2 = d1.dot(d1);
    df = speed2 + r.dot(d2);
    return r.dot(d1);
}

// Parameter of the point nearest p on [lo, hi], searched from t0 in the
// interval: a Newton iteration on f safeguarded by bisection when f changes
// sign over the interval, plain Newton kept in the interval otherwise; the
// best of the iterates and both ends. g receives the squared distance.
template <typename E>
double nearestOnInterval(const E& ev, const TARVPoint3D& p, double lo, double hi, double t0, double& g) {
    const double xtol = 1e-15 * std::fmax(1.0, std::fmax(std::fabs(lo), std::fabs(hi)));
    double df, s2, gl, gh;
    const double fl = nearestFunction(ev, p, lo, df, s2, gl);
    const double fh = nearestFunction(ev, p, hi, df, s2, gh);
    double best = lo;
    g = gl;
    if (gh < g) {
        best = hi;
        g = gh;
    }
    const bool bracketed = fl < 0.0 && fh > 0.0;
    double a = lo, b = hi;
    double t = t0 > lo && t0 < hi ? t0 : 0.5 * (lo + hi);
    for (int it = 0; it < 100; ++it) {
        double gt;
        const double ft = nearestFunction(ev, p, t, df, s2, gt);
        if (gt < g) {
            g = gt;
            best = t;
        }
        if (ft == 0.0 || !std::isfinite(ft)) break;
        double tn;
        if (bracketed) {
            if (ft < 0.0) a = t;
            else b = t;
            tn = df > 0.0 ? t - ft / df : a - 1.0;
            if (!(tn > a && tn < b)) tn = 0.5 * (a + b);
        } else {
            // No sign change to hold on to: Newton kept in the interval, the
            // Gauss-Newton step where the curvature term makes f' negative.
            const double den = df > 0.0 ? df : s2;
            if (!(den > 0.0)) break;
            tn = t - ft / den;
            if (tn < lo) tn = lo;
            if (tn > hi) tn = hi;
        }
        if (std::fabs(tn - t) <= xtol || (bracketed && b - a <= xtol)) {
            double gn;
            nearestFunction(ev, p, tn, df, s2, gn);
            if (gn < g) {
                g = gn;
                best = tn;
            }
            break;
        }
        t = tn;
    }
    return best;
}

// The nearest point of a curve to p, searched piece by piece. A piece is a
// parameter range [lo, hi] over which the curve is smooth, with its evaluator
// ev(t, c, d1, d2) (point, first and second derivative). Its samples are
// spread evenly, then halved where the tangent turns by more than about 25
// degrees (at most 8 times; 3 next to a point where it vanishes), so that
// between two samples the curve is nearly straight. Every pair of
// neighbouring samples over which f = (C - p) . C' rises through 0 holds a
// local minimum of the distance: those pairs are refined by
// nearestOnInterval, the nearest first, while their lower bound (the nearer
// sample's distance less half the arc between them) can still beat the
// best point found.
class NearestSearch {
public:
    explicit NearestSearch(const TARVPoint3D& p) : p_(p) {}

    template <typename E>
    void piece(const E& ev, double lo, double hi, int count) {
        if (!(hi >= lo) || count < 1) return;
        samples_.clear();
        Sample prev = sample(ev, lo);
        samples_.push_back(prev);
        for (int j = 1; j <= count && hi > lo; ++j) {
            const Sample next = sample(ev, j == count ? hi : lo + (hi - lo) * j / count);
            refine(ev, prev, next, 0);
            samples_.push_back(next);
            prev = next;
        }
        stretches_.clear();
        for (size_t j = 0; j + 1 < samples_.size(); ++j) {
            const Sample& a = samples_[j];
            const Sample& b = samples_[j + 1];
            if (!(a.f < 0.0 && b.f > 0.0)) continue;
            const double arc = 1.5 * std::fmax((b.c - a.c).Length(), 0.5 * (a.d1.Length() + b.d1.Length()) * (b.t - a.t));
            const double reach = std::fmax(0.0, std::sqrt(std::fmin(a.g, b.g)) - 0.5 * arc);
            stretches_.push_back({a.t, b.t, a.t - a.f * (b.t - a.t) / (b.f - a.f), reach * reach});
        }
        std::sort(stretches_.begin(), stretches_.end(), [](const Stretch& x, const Stretch& y) { return x.bound < y.bound; });
        for (const Stretch& st : stretches_) {
            if (!(st.bound < bestG_)) break;
            double g;
            const double t = nearestOnInterval(ev, p_, st.lo, st.hi, st.t0, g);
            offer(t, g);
        }
    }

    // A parameter whose squared distance is known.
    void offer(double t, double g) {
        if (g < bestG_) {
            bestG_ = g;
            best_ = t;
        }
    }
    double best() const { return best_; }
    // HUGE_VAL while nothing could be evaluated.
    double bestG() const { return bestG_; }

private:
    struct Sample {
        double t, g, f;
        TARVPoint3D c, d1;
    };
    struct Stretch {
        double lo, hi, t0, bound;
    };
    static constexpr double kTurnCos = 0.9;
    static constexpr int kMaxDepth = 8;

    template <typename E>
    Sample sample(const E& ev, double t) {
        TARVPoint3D c, d1, d2;
        ev(t, c, d1, d2);
        const TARVPoint3D r = c - p_;
        const double g = r.dot(r), f = r.dot(d1);
        if (!std::isfinite(g) || !std::isfinite(f)) return {t, HUGE_VAL, 0.0, c, TARVPoint3D()};
        offer(t, g);
        return {t, g, f, c, d1};
    }

    template <typename E>
    void refine(const E& ev, const Sample& a, const Sample& b, int depth) {
        if (depth >= kMaxDepth) return;
        const double la = a.d1.Length(), lb = b.d1.Length();
        if (la > 0.0 && lb > 0.0) {
            if (a.d1.dot(b.d1) >= kTurnCos * la * lb) return;
        } else if (depth >= 3 || !(la > 0.0 || lb > 0.0)) {
            return;
        }
        const double t = 0.5 * (a.t + b.t);
        if (!(t > a.t && t < b.t)) return;
        const Sample m = sample(ev, t);
        refine(ev, a, m, depth + 1);
        samples_.push_back(m);
        refine(ev, m, b, depth + 1);
    }

    TARVPoint3D p_;
    double best_ = 0.0, bestG_ = HUGE_VAL;
    std::vector<Sample> samples_;
    std::vector<Stretch> stretches_;
};

// The inner breaks (sorted, strictly inside [lo, hi]) at which c, over its
// own parameter range [lo, hi], may lose smoothness: the breaks of the
// B-spline it is, through its parameter map. Answers the sample count a
// piece between two breaks wants: 2 p + 2 for a B-spline of degree p, else
// 16.
int curveBreaks(const TARVBaseCurve3D& c, double lo, double hi, std::vector<double>& breaks);

// Runs the search over c on [lo, hi] piece by piece (curveBreaks), each
// piece evaluated just inside its end at an inner break; every point and its
// derivatives pass through map(point, d1, d2) first (a projection, say).
template <typename M>
void searchCurve(NearestSearch& search, const TARVBaseCurve3D& c, double lo, double hi, const M& map) {
    std::vector<double> cuts;
    const int count = curveBreaks(c, lo, hi, cuts);
    cuts.insert(cuts.begin(), lo);
    cuts.push_back(hi);
    for (size_t i = 0; i + 1 < cuts.size(); ++i) {
        const double a = cuts[i], b = cuts[i + 1];
        const double top = i + 2 < cuts.size() ? std::fmax(a, b - (b - a) * 1e-12) : b;
        auto ev = [&](double t, TARVPoint3D& q, TARVPoint3D& d1, TARVPoint3D& d2) {
            TARVCurveDerivatives3D e(2);
            q = c.eval(t < a ? a : t > top ? top : t, &e);
            if (e.count() < 3) {
                q = TARVPoint3D(HUGE_VAL, HUGE_VAL, HUGE_VAL);
                d1 = d2 = TARVPoint3D();
                return;
            }
            d1 = e[1];
            d2 = e[2];
            map(q, d1, d2);
        };
        search.piece(ev, a, b, count);
    }
}

// The parameter in [lo, hi] of the point of c nearest p, from t, the answer
// of c's own invert (the nearest over all of c): t itself when it lies in
// [lo, hi] within tol (on a periodic c, t moved there by whole periods),
// else the best of searchCurve over [lo, hi]. lo when the range is empty.
double nearestWithin(const TARVBaseCurve3D& c, const TARVPoint3D& p, double lo, double hi, double t, double tol);

// Curve derivatives 0..order from homogeneous ones h[0..order] (weighted
// coordinates and weight): C_k = (A_k - sum_i binom(k, i) w_i C_(k-i)) / w_0.
// False when the weight at the point is 0 or not finite.
template <typename W, typename Pt>
bool rationalDerivatives(const W* h, int order, Pt* out) {
    static const double binom[4][4] = {{1, 0, 0, 0}, {1, 1, 0, 0}, {1, 2, 1, 0}, {1, 3, 3, 1}};
    const double w0 = h[0].getWeight();
    if (!(std::fabs(w0) > DBL_MIN) || !std::isfinite(w0)) return false;
    const double inv = 1.0 / w0;
    for (int k = 0; k <= order && k < 4; ++k) {
        Pt v = h[k].getWeightedCoords();
        for (int i = 1; i <= k; ++i) v -= out[k - i] * (binom[k][i] * h[i].getWeight());
        out[k] = v * inv;
    }
    return true;
}

// The definition with its parameter reversed (t -> -t): the same curve run
// backwards over the negated domain. Non-periodic and periodic definitions.
// Empty for an invalid definition.
TARVBSplineDef3D reverseSpline(const TARVBSplineDef3D& def);

// The definition with its knots mapped linearly so that its domain becomes d
// (d finite and of positive length); false and nothing changes otherwise.
bool reparametrizeSpline(TARVBSplineDef3D& def, const Zr_Domain& d);

} // namespace TARVCurveNumerics
