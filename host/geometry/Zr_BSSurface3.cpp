// B-spline surfaces.
#include "Zr_Surface3.h"

#include "Zr_SurfaceTools.h"

#include <algorithm>
#include <cmath>
#include <vector>

using namespace Zr_SurfaceTools;

namespace {

// The columns of a net as polygons (column j holds the poles (0..nu-1, j)).
TARVPolygonNetWeight3D transpose(const TARVPolygonNetWeight3D& net) {
    TARVPolygonNetWeight3D t;
    const size_t nu = net.size();
    const size_t nv = nu ? net[0].size() : 0;
    for (size_t j = 0; j < nv; ++j) {
        TARVPolygonWeight3D col;
        col.reserve(nu);
        for (size_t i = 0; i < nu; ++i) col.append(net[i][j]);
        t.append(col);
    }
    return t;
}

// d clamped to the non-periodic domain D; false when nothing is left or d
// covers D (within the knot tolerance), in which case no restriction is
// needed.
bool restriction(const Zr_Domain& d, const Zr_Domain& D, bool periodic, Zr_Domain& out) {
    if (!d.isFinite() || !D.isFinite()) return false;
    double lo = std::min(d.low(), d.high()), hi = std::max(d.low(), d.high());
    const double tol = D.tolerance();
    if (periodic) {
        if (hi - lo >= D.length() - tol) return false;
    } else {
        lo = std::max(lo, D.low());
        hi = std::min(hi, D.high());
        if (lo <= D.low() + tol && hi >= D.high() - tol) return false;
    }
    if (!(hi - lo > tol)) return false;
    out = Zr_Domain(lo, hi, tol);
    return true;
}

// The net restricted to the span (each direction where the span is finite
// and narrower than the domain); the net itself where a restriction fails.
TARVBSplineNetDef3D restrictNet(const TARVBSplineNetDef3D& net, const Zr_Span& span) {
    Zr_Domain du, dv;
    const bool ru = restriction(span.getU(), net.uKnots().domain(), net.isUPeriodic(), du);
    const bool rv = restriction(span.getV(), net.vKnots().domain(), net.isVPeriodic(), dv);
    if (!ru && !rv) return net;
    Zr_Partition uk = net.uKnots(), vk = net.vKnots();
    TARVPolygonNetWeight3D rows = net.controlNet();
    bool up = net.isUPeriodic(), vp = net.isVPeriodic();
    if (ru) {
        const TARVBSplineDefPolygon3D s = TARVBSplineSplitUtilPolygonWeight3D(net.uSpline()).subset(du);
        if (s.isEmpty()) return net;
        uk = s.knots();
        rows = s.poles();
        up = false;
    }
    if (rv) {
        const TARVBSplineDefPolygon3D cols(vk, transpose(rows), vp);
        const TARVBSplineDefPolygon3D s = TARVBSplineSplitUtilPolygonWeight3D(cols).subset(dv);
        if (s.isEmpty()) return net;
        vk = s.knots();
        rows = transpose(s.poles());
        vp = false;
    }
    return TARVBSplineNetDef3D(uk, vk, rows, up, vp);
}

// A knot span [lo, hi] of one direction inside its range, evaluated up to
// top (just inside hi at an inner break, where the derivatives are still the
// span's), and the rows (columns) of poles that blend it.
struct SpanRange {
    double lo, hi, top;
    int first, last;
};

// The spans of a direction over its range. The poles of a kernel-form span
// [brk b, brk b+1] are k - p .. k with k the last flat index of b plus 1; a
// periodic direction counts every pole for every span.
std::vector<SpanRange> spanRanges(const Zr_Partition& k, const Zr_Domain& range, bool periodic, int count) {
    std::vector<SpanRange> out;
    const int p = k.degree();
    for (int b = 0; b + 1 < k.n_brk(); ++b) {
        const double lo = std::max(k.brk(b), range.low()), hi = std::min(k.brk(b + 1), range.high());
        if (!(hi > lo)) continue;
        const double top = periodic || hi < range.high() ? std::max(lo, hi - (hi - lo) * 1e-12) : hi;
        int first = 0, last = count - 1;
        if (!periodic) {
            const int kk = k.lastFlatIndex(b) + 1;
            first = std::max(0, kk - p);
            last = std::min(count - 1, kk);
        }
        out.push_back({lo, hi, top, first, last});
    }
    return out;
}

// Squared distance from p to the box (0 inside).
double boxDistance2(const TARVBox3D& box, const TARVPoint3D& p) {
    if (box.isEmpty()) return HUGE_VAL;
    const TARVPoint3D lo = box.getLow(), hi = box.getHigh();
    double s = 0.0;
    for (int c = 0; c < 3; ++c) {
        const double e = p[c] < lo[c] ? lo[c] - p[c] : p[c] > hi[c] ? p[c] - hi[c] : 0.0;
        s += e * e;
    }
    return s;
}

} // namespace

Zr_BSSurface3::Zr_BSSurface3(const Zr_BSSurface3Def& d) : def_(d) { defined_ = def_.getNet().isValid(); }

TARVPoint3D Zr_BSSurface3::eval(const TARVPoint2D& uv, Zr_Flat3* d) const {
    if (!defined_) return noPoint(d);
    const int order = d ? d->order() : 0;
    TARVWeightPoint3D h[6];
    if (!def_.getNet().evalHomogeneous(uv.x(), uv.y(), order, h)) return noPoint(d);
    const double w = h[0].getWeight();
    if (!(w > 0.0)) return noPoint(d);
    const TARVPoint3D p = h[0].getWeightedCoords() * (1.0 / w);
    if (!d) return p;
    if (order == 0) {
        setFlat(d, p, TARVPoint3D(), TARVPoint3D(), TARVPoint3D(), TARVPoint3D(), TARVPoint3D());
        return p;
    }
    // Quotient rule on A / w.
    const double wu = h[1].getWeight(), wv = h[2].getWeight();
    const TARVPoint3D su = (h[1].getWeightedCoords() - p * wu) * (1.0 / w);
    const TARVPoint3D sv = (h[2].getWeightedCoords() - p * wv) * (1.0 / w);
    TARVPoint3D suu, suv, svv;
    if (order >= 2) {
        suu = (h[3].getWeightedCoords() - su * (2.0 * wu) - p * h[3].getWeight()) * (1.0 / w);
        suv = (h[4].getWeightedCoords() - su * wv - sv * wu - p * h[4].getWeight()) * (1.0 / w);
        svv = (h[5].getWeightedCoords() - sv * (2.0 * wv) - p * h[5].getWeight()) * (1.0 / w);
    }
    setFlat(d, p, su, sv, suu, suv, svv);
    return p;
}

Zr_Domain Zr_BSSurface3::uPrincipalRange() const { return defined_ ? def_.getNet().uKnots().domain() : Zr_Domain(); }
Zr_Domain Zr_BSSurface3::vPrincipalRange() const { return defined_ ? def_.getNet().vKnots().domain() : Zr_Domain(); }

TARVPoint2D Zr_BSSurface3::invert(const TARVPoint3D& p, Zr_Flat3* d) const {
    if (!defined_ || !finite(p)) {
        noPoint(d);
        return TARVPoint2D();
    }
    const TARVBSplineNetDef3D& net = def_.getNet();
    const Zr_Domain U = uPrincipalRange(), V = vPrincipalRange();
    const std::vector<SpanRange> us = spanRanges(net.uKnots(), U, net.isUPeriodic(), net.uSize());
    const std::vector<SpanRange> vs = spanRanges(net.vKnots(), V, net.isVPeriodic(), net.vSize());
    // Patches nearest first by the box of their poles (each patch lies in
    // the hull of its poles).
    struct Patch {
        size_t i, j;
        double bound;
    };
    std::vector<Patch> patches;
    patches.reserve(us.size() * vs.size());
    const TARVPolygonNetWeight3D& poles = net.controlNet();
    for (size_t i = 0; i < us.size(); ++i)
        for (size_t j = 0; j < vs.size(); ++j) {
            TARVBox3D box;
            for (int a = us[i].first; a <= us[i].last; ++a)
                for (int b = vs[j].first; b <= vs[j].last; ++b)
                    box.ExtendTo(poles[static_cast<size_t>(a)][static_cast<size_t>(b)].getPoint());
            patches.push_back({i, j, boxDistance2(box, p)});
        }
    std::sort(patches.begin(), patches.end(), [](const Patch& x, const Patch& y) { return x.bound < y.bound; });
    const int nu = 2 * net.uKnots().degree() + 2, nv = 2 * net.vKnots().degree() + 2;
    TARVPoint2D best(U.low(), V.low());
    double bestG = HUGE_VAL;
    for (const Patch& pt : patches) {
        if (!(pt.bound < bestG)) break;
        const SpanRange& su = us[pt.i];
        const SpanRange& sv = vs[pt.j];
        // The patch evaluated as its own smooth piece.
        auto ev = [&](const TARVPoint2D& uv, Zr_Flat3* f) {
            return eval(TARVPoint2D(std::min(uv.x(), su.top), std::min(uv.y(), sv.top)), f);
        };
        gridNearest(ev, p, NewtonBox{Zr_Domain(su.lo, su.hi), Zr_Domain(sv.lo, sv.hi), true, true}, nu, nv, 3, best, bestG);
    }
    if (net.isUPeriodic()) best.setX(U.principalParam(best.x()));
    if (net.isVPeriodic()) best.setY(V.principalParam(best.y()));
    if (d) eval(best, d);
    return best;
}

TARVBSplineNetDef3D Zr_BSSurface3::bspline(const Zr_Span& span, double tol, double* err) const {
    return bspline(span, 0, 0, tol, err);
}

TARVBSplineNetDef3D Zr_BSSurface3::bspline(const Zr_Span& span, int uDegree, int vDegree, double tol,
                                            double* err) const {
    const TARVBSplineNetDef3D& net = def_.getNet();
    if (!defined_ || (uDegree != 0 && uDegree != net.uKnots().degree()) ||
        (vDegree != 0 && vDegree != net.vKnots().degree()))
        return TARVBSplineNetDef3D();
    TARVBSplineNetDef3D r = restrictNet(net, span);
    if (!r.isValid()) return TARVBSplineNetDef3D();
    if (err) *err = 0.0;
    return r;
}

QELMResult Zr_BSSurface3::GetBoundingBox(const Zr_Span& span, TARVBox3D& box) const {
    box.reset();
    if (!defined_) return QELMResult(QELMResult::Failure);
    const TARVBSplineNetDef3D r = restrictNet(def_.getNet(), span);
    for (const auto& row : r.controlNet())
        for (const auto& q : row) box.ExtendTo(q.getPoint());
    return box.isEmpty() ? QELMResult(QELMResult::Failure) : QELMResult(QELMResult::Success);
}

void Zr_BSSurface3::apply(const TARVMorph3D& m) {
    if (!defined_) return;
    const MorphInfo info = morphInfo(m);
    if (!(info.det != 0.0) || !std::isfinite(info.det)) {
        defined_ = false;
        return;
    }
    for (auto& row : def_.getNet().controlNet())
        for (auto& q : row) q.Transform(m);
    if (info.det < 0.0) handed_ = -handed_;
    defined_ = def_.getNet().isValid();
}

bool Zr_BSSurface3::getPoles(TARVPolygonNetWeight3D& net) const {
    if (!defined_) return false;
    net = def_.getNet().controlNet();
    return true;
}

void Zr_BSSurface3::traverseWith(Zr_SurfaceCallback3* cb, const TARVMorph3D& m) const {
    if (cb) cb->doCallback(def_, m);
}

TARVCurve3DHandle Zr_BSSurface3::isoCurveU(double u) const {
    if (!defined_ || !std::isfinite(u)) return TARVCurve3DHandle();
    // The rows blended at u are the poles of the curve in v.
    const TARVBSplinePolygon3D rows(def_.getNet().uSpline());
    TARVPolygonWeight3D poles;
    if (!rows.evalHomogeneous(u, 0, &poles)) return TARVCurve3DHandle();
    const TARVBaseCurve3DHandle c(new TARVBSCurve3D(TARVBSplineDef3D(def_.getNet().vKnots(), poles, false)));
    return makeIso(c, vPrincipalRange());
}

TARVCurve3DHandle Zr_BSSurface3::isoCurveV(double v) const {
    if (!defined_ || !std::isfinite(v)) return TARVCurve3DHandle();
    const TARVBSplineNetDef3D& net = def_.getNet();
    const TARVBSplinePolygon3D cols(TARVBSplineDefPolygon3D(net.vKnots(), transpose(net.controlNet()), net.isVPeriodic()));
    TARVPolygonWeight3D poles;
    if (!cols.evalHomogeneous(v, 0, &poles)) return TARVCurve3DHandle();
    const TARVBaseCurve3DHandle c(new TARVBSCurve3D(TARVBSplineDef3D(net.uKnots(), poles, false)));
    return makeIso(c, uPrincipalRange());
}
