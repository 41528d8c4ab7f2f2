// Helpers shared by the kernel surface sources (not part of the library's
// interface).
#pragma once

#include "Zr_Surface3.h"

#include <algorithm>
#include <cmath>
#include <utility>
#include <vector>

namespace Zr_SurfaceTools {

constexpr double kPi = Zr_Def::TARVPI;
constexpr double kTwoPi = 2.0 * Zr_Def::TARVPI;

inline bool finite(double x) { return std::isfinite(x); }
inline bool finite(const TARVPoint3D& p) { return std::isfinite(p.x()) && std::isfinite(p.y()) && std::isfinite(p.z()); }
// Finite and longer than Zr_Def::FuzzReal.
inline bool usable(const TARVPoint3D& p) { return finite(p) && p.Length() > Zr_Def::FuzzReal; }
// |a x b| <= FuzzReal |a| |b|.
inline bool parallel(const TARVPoint3D& a, const TARVPoint3D& b) {
    return !(a.cross(b).Length() > Zr_Def::FuzzReal * a.Length() * b.Length());
}
inline double det3(const TARVPoint3D& a, const TARVPoint3D& b, const TARVPoint3D& c) { return a.dot(b.cross(c)); }

// Coordinates (x, y, z) of w in the frame (a, b, c): w = x a + y b + z c;
// false when the frame is singular.
bool frameCoords(const TARVPoint3D& a, const TARVPoint3D& b, const TARVPoint3D& c, const TARVPoint3D& w,
                 double out[3]);

// The linear part s A of a morph: its determinant, and whether it is a
// similarity (A^T A = lambda I within 1e-9 relative), with mu = |s|
// sqrt(lambda) its length factor.
struct MorphInfo {
    double det = 0.0;
    double mu = 0.0;
    bool similar = false;
};
MorphInfo morphInfo(const TARVMorph3D& m);

// Smallest and largest value of a cos t + b sin t over [lo, hi] (hi >= lo).
void arcRange(double a, double b, double lo, double hi, double& mn, double& mx);
// Extends box by the arc C + cos t A1 + sin t A2, t in [lo, hi].
void addArcBox(const TARVPoint3D& c, const TARVPoint3D& a1, const TARVPoint3D& a2, double lo, double hi,
               TARVBox3D& box);

// The span's domain when finite, else the principal range.
inline Zr_Domain pickRange(const Zr_Domain& given, const Zr_Domain& principal) {
    return given.isFinite() ? given : principal;
}

// t into a periodic range (principal parameter) or clamped to a bounded one.
double intoRange(double t, const Zr_Domain& range, bool periodic);

// Fills d from the values (as far as its order asks).
void setFlat(Zr_Flat3* d, const TARVPoint3D& p, const TARVPoint3D& su, const TARVPoint3D& sv,
             const TARVPoint3D& suu, const TARVPoint3D& suv, const TARVPoint3D& svv);
// The answer of an undefined surface.
inline TARVPoint3D noPoint(Zr_Flat3* d) {
    if (d) d->setCount(0);
    return TARVPoint3D();
}

// The kernel curve of an iso-line over a natural curve: the curve itself
// when its principal range is range (or range is not finite), else the
// curve wrapped in a TARVPeriodicCurve3D over range. Empty for a null or
// undefined curve.
TARVCurve3DHandle makeIso(const TARVBaseCurve3DHandle& curve, const Zr_Domain& range);
// Segmentwise cubic approximation of the iso-line of s at u = c (fixU) or
// v = c over the finite range (see Zr_BaseSurface3::isoCurveU).
TARVCurve3DHandle approximateIso(const Zr_BaseSurface3& s, bool fixU, double c, const Zr_Domain& range);

// The morph turning by angle about the unit axis n through point.
TARVMorph3D turnMorph(const TARVPoint3D& point, const TARVPoint3D& n, double angle);

// Distance from p to the surface at uv.
inline double distanceAt(const Zr_BaseSurface3& s, const TARVPoint3D& p, const TARVPoint2D& uv) {
    return (s.eval(uv) - p).Length();
}

// The parameter box of a Newton search: u (v) held in U (V) when clampU
// (clampV) and the range is finite.
struct NewtonBox {
    Zr_Domain U, V;
    bool clampU, clampV;
};

// Damped Newton iteration on the squared distance from p to the surface
// ev(uv, f) (f of order 2), from start (a parameter that is not finite starts
// in the middle of its range, or at 0), each step halved until it does not
// lead farther away; a direction at an end of the box beyond which the
// distance falls is held there, the other one then moves alone. g
// receives the squared distance of the answer.
template <typename E>
TARVPoint2D newtonNearest(const E& ev, const TARVPoint3D& p, const TARVPoint2D& start, const NewtonBox& box, double& g) {
    const Zr_Domain& U = box.U;
    const Zr_Domain& V = box.V;
    const bool cu = box.clampU && U.isFinite(), cv = box.clampV && V.isFinite();
    auto clampU = [&](double u) { return cu ? std::min(std::max(u, U.low()), U.high()) : u; };
    auto clampV = [&](double v) { return cv ? std::min(std::max(v, V.low()), V.high()) : v; };
    double u = std::isfinite(start.x()) ? start.x() : (U.isFinite() ? 0.5 * (U.low() + U.high()) : 0.0);
    double v = std::isfinite(start.y()) ? start.y() : (V.isFinite() ? 0.5 * (V.low() + V.high()) : 0.0);
    u = clampU(u);
    v = clampV(v);
    Zr_Flat3 f(2);
    TARVPoint3D s = ev(TARVPoint2D(u, v), &f);
    TARVPoint3D r = s - p;
    double dist2 = r.dot(r);
    const double scale = 1.0 + s.Length() + p.Length();
    for (int it = 0; it < 60 && f.count() >= 6 && std::isfinite(dist2); ++it) {
        const TARVPoint3D &su = f[1], &sv = f[2], &suu = f[3], &suv = f[4], &svv = f[5];
        const double g1 = su.dot(r), g2 = sv.dot(r);
        const double a0 = su.dot(su), b0 = su.dot(sv), c0 = sv.dot(sv);
        const double a = a0 + suu.dot(r), b = b0 + suv.dot(r), c = c0 + svv.dot(r);
        double du = 0.0, dv = 0.0;
        const double det = a * c - b * b;
        const double det0 = a0 * c0 - b0 * b0;
        if (det > 1e-14 * (a0 * c0 + 1e-300) && a > 0.0) {
            du = -(c * g1 - b * g2) / det;
            dv = -(a * g2 - b * g1) / det;
        } else if (det0 > 1e-14 * (a0 * c0)) {
            du = -(c0 * g1 - b0 * g2) / det0;
            dv = -(a0 * g2 - b0 * g1) / det0;
        } else if (a0 > 0.0 && a0 >= c0) {
            du = -g1 / a0;
        } else if (c0 > 0.0) {
            dv = -g2 / c0;
        } else {
            break;
        }
        // Held at an end of the box the distance would fall beyond: the
        // other direction alone.
        const bool heldU = cu && ((u <= U.low() && g1 > 0.0) || (u >= U.high() && g1 < 0.0));
        const bool heldV = cv && ((v <= V.low() && g2 > 0.0) || (v >= V.high() && g2 < 0.0));
        if (heldU && heldV) break;
        if (heldU) {
            du = 0.0;
            dv = c > 0.0 ? -g2 / c : c0 > 0.0 ? -g2 / c0 : 0.0;
        } else if (heldV) {
            dv = 0.0;
            du = a > 0.0 ? -g1 / a : a0 > 0.0 ? -g1 / a0 : 0.0;
        }
        if (!std::isfinite(du) || !std::isfinite(dv)) break;
        double step = 1.0;
        bool accepted = false;
        double nu = u, nv = v;
        for (int ls = 0; ls < 30; ++ls) {
            nu = clampU(u + step * du);
            nv = clampV(v + step * dv);
            const TARVPoint3D q = ev(TARVPoint2D(nu, nv), nullptr) - p;
            if (q.dot(q) <= dist2) {
                accepted = true;
                break;
            }
            step *= 0.5;
        }
        if (!accepted) break;
        const double moved = (su * (nu - u) + sv * (nv - v)).Length();
        u = nu;
        v = nv;
        s = ev(TARVPoint2D(u, v), &f);
        r = s - p;
        dist2 = r.dot(r);
        if (!(moved > 1e-15 * scale)) break;
    }
    g = dist2;
    return TARVPoint2D(u, v);
}

// The nearest point to p over the box U x V (both finite) of the surface
// ev(uv, f): an (nu + 1) x (nv + 1) grid of samples, Newton (newtonNearest,
// held in the box) from its local minima, nearest first, and from its
// nearest other samples, at most `starts` of each. best / bestG are replaced
// when the search finds a nearer point.
template <typename E>
void gridNearest(const E& ev, const TARVPoint3D& p, const NewtonBox& box, int nu, int nv, int starts, TARVPoint2D& best,
                 double& bestG) {
    const Zr_Domain& U = box.U;
    const Zr_Domain& V = box.V;
    if (!U.isFinite() || !V.isFinite() || nu < 1 || nv < 1) return;
    const size_t w = static_cast<size_t>(nv + 1);
    auto at = [&](int a, int b) {
        return TARVPoint2D(U.low() + (U.high() - U.low()) * a / nu, V.low() + (V.high() - V.low()) * b / nv);
    };
    std::vector<double> g(static_cast<size_t>(nu + 1) * w, HUGE_VAL);
    for (int a = 0; a <= nu; ++a)
        for (int b = 0; b <= nv; ++b) {
            const TARVPoint3D q = ev(at(a, b), nullptr) - p;
            const double x = q.dot(q);
            if (std::isfinite(x)) g[static_cast<size_t>(a) * w + static_cast<size_t>(b)] = x;
        }
    // The local minima, nearest first, then the nearest samples that are
    // none (a dip between samples may lie next to one of them).
    std::vector<std::pair<double, TARVPoint2D>> mins, others;
    for (int a = 0; a <= nu; ++a)
        for (int b = 0; b <= nv; ++b) {
            const double x = g[static_cast<size_t>(a) * w + static_cast<size_t>(b)];
            if (!(x < HUGE_VAL)) continue;
            bool low = true;
            for (int da = -1; da <= 1 && low; ++da)
                for (int db = -1; db <= 1 && low; ++db) {
                    const int aa = a + da, bb = b + db;
                    if ((da || db) && aa >= 0 && aa <= nu && bb >= 0 && bb <= nv &&
                        g[static_cast<size_t>(aa) * w + static_cast<size_t>(bb)] < x)
                        low = false;
                }
            (low ? mins : others).push_back({x, at(a, b)});
        }
    auto nearer = [](const auto& x, const auto& y) { return x.first < y.first; };
    std::sort(mins.begin(), mins.end(), nearer);
    std::sort(others.begin(), others.end(), nearer);
    if (mins.size() > static_cast<size_t>(starts)) mins.resize(static_cast<size_t>(starts));
    mins.insert(mins.end(), others.begin(), others.begin() + std::min(others.size(), static_cast<size_t>(starts)));
    for (size_t k = 0; k < mins.size(); ++k) {
        if (mins[k].first < bestG) {
            bestG = mins[k].first;
            best = mins[k].second;
        }
        double gn;
        const TARVPoint2D uv = newtonNearest(ev, p, mins[k].second, box, gn);
        if (gn < bestG) {
            bestG = gn;
            best = uv;
        }
    }
}

// A copy of the curve that only the caller holds (the curve itself when no
// one else holds it); null when it would need a copy and cannot be copied.
TARVBaseCurve3DHandle ownCurve(const TARVBaseCurve3DHandle& c);

// The same for a surface.
Zr_BaseSurface3Handle ownSurface(const Zr_BaseSurface3Handle& s);

} // namespace Zr_SurfaceTools
