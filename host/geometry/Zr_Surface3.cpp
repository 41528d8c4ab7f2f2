// The kernel base surface, the host's surface wrapper, iso-lines and the
// helpers the surface kinds share.
#include "Zr_Surface3.h"

#include "TARVCurveNumerics.h"
#include "Zr_SurfaceTools.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace Zr_SurfaceTools {

// Solves w = out[0] a + out[1] b + out[2] c by Cramer's rule: each coordinate is the determinant
// with w in that vector's place, over det. For a = (2,0,0), b = (0,1,0), c = (0,0,1) and w =
// (3,4,5), det is 2 and out is (1.5, 4, 5).
bool frameCoords(const TARVPoint3D& a, const TARVPoint3D& b, const TARVPoint3D& c, const TARVPoint3D& w,
                 double out[3]) {
    const double det = det3(a, b, c);
    // The negated test also turns away a NaN determinant. There is no tolerance here, so nearly
    // dependent vectors pass; on false, out is left as it was.
    if (!(std::fabs(det) > 0.0) || !std::isfinite(det)) return false;
    out[0] = det3(w, b, c) / det;
    out[1] = det3(a, w, c) / det;
    out[2] = det3(a, b, w) / det;
    return true;
}

// Classifies the linear part of m. lambda is the mean squared column length; the map is a
// similarity when the columns are mutually perpendicular and equally long, up to 1e-9 of lambda.
// mu is then the factor for lengths, else 0: scale 2 over orthonormal columns gives det = 8 and mu
// = 2.
MorphInfo morphInfo(const TARVMorph3D& m) {
    MorphInfo r;
    const TARVPoint3D c0 = m.getColumn(0), c1 = m.getColumn(1), c2 = m.getColumn(2);
    const double s = m.getScale();
    // The scale multiplies each of the three columns, so it enters cubed and a negative scale
    // reverses the orientation.
    r.det = s * s * s * det3(c0, c1, c2);
    const TARVPoint3D c[3] = {c0, c1, c2};
    const double lambda = (c0.dot(c0) + c1.dot(c1) + c2.dot(c2)) / 3.0;
    bool ok = lambda > 0.0 && std::isfinite(lambda) && std::isfinite(s);
    for (int i = 0; ok && i < 3; ++i)
        for (int j = 0; ok && j < 3; ++j) {
            const double g = c[i].dot(c[j]) - (i == j ? lambda : 0.0);
            // Measured relative to lambda, so the verdict does not depend on the size of the map;
            // a NaN product counts as not similar.
            if (!(std::fabs(g) <= 1e-9 * lambda)) ok = false;
        }
    r.similar = ok && r.det != 0.0;
    r.mu = ok ? std::fabs(s) * std::sqrt(lambda) : 0.0;
    return r;
}

// Range of a cos t + b sin t over [lo, hi]. The function equals rho cos(t - t0), so the end values
// decide unless a crest or trough lies between them. With a = 0, b = 1 over [0, pi], the ends give
// about 0, t0 = pi/2 lies inside, and the range becomes [0, 1].
void arcRange(double a, double b, double lo, double hi, double& mn, double& mx) {
    const double rho = std::hypot(a, b);
    // A full turn, an infinite range or a NaN width all take the whole swing from -rho to rho.
    if (!(hi - lo < kTwoPi)) {
        mn = -rho;
        mx = rho;
        return;
    }
    const double f0 = a * std::cos(lo) + b * std::sin(lo);
    const double f1 = a * std::cos(hi) + b * std::sin(hi);
    mn = std::min(f0, f1);
    mx = std::max(f0, f1);
    // With a and b both zero the function is constant and t0 has no meaning.
    if (!(rho > 0.0)) return;
    // Extremes at t0 + k pi: +rho for even k, -rho for odd k.
    const double t0 = std::atan2(b, a);
    // The first extreme at or after lo; any earlier one is outside the arc.
    const double k0 = std::ceil((lo - t0) / kPi);
    // The arc is shorter than 2 pi and extremes lie pi apart, so three tries are enough to pass
    // hi.
    for (int i = 0; i < 3; ++i) {
        const double k = k0 + i;
        const double t = t0 + k * kPi;
        if (t > hi) break;
        // The parity is taken on the magnitude because fmod keeps the sign, and k may be negative.
        const bool even = std::fmod(std::fabs(k), 2.0) == 0.0;
        if (even) mx = rho;
        else mn = -rho;
    }
}

// Each coordinate of c + cos t a1 + sin t a2 is a function of the kind arcRange handles, so the
// three ranges together give the tight box of the arc. The box is extended, not reset, so several
// arcs can be gathered in one.
void addArcBox(const TARVPoint3D& c, const TARVPoint3D& a1, const TARVPoint3D& a2, double lo, double hi,
               TARVBox3D& box) {
    double mn[3], mx[3];
    for (int i = 0; i < 3; ++i) {
        arcRange(a1[i], a2[i], lo, hi, mn[i], mx[i]);
        mn[i] += c[i];
        mx[i] += c[i];
    }
    box.ExtendTo(TARVPoint3D(mn[0], mn[1], mn[2]));
    box.ExtendTo(TARVPoint3D(mx[0], mx[1], mx[2]));
}

// Brings t into range: wrapped when periodic, clamped when bounded (3 over [0, 2] gives 2). An
// unbounded range or a non-finite t passes through unchanged.
double intoRange(double t, const Zr_Domain& range, bool periodic) {
    if (!range.isFinite() || !std::isfinite(t)) return t;
    if (periodic) return range.principalParam(t);
    return std::min(std::max(t, range.low()), range.high());
}

// Stores as many entries as the order of d asks for and ignores the other arguments, so a caller
// of order 0 or 1 may pass anything for the higher derivatives. A null d is accepted.
void setFlat(Zr_Flat3* d, const TARVPoint3D& p, const TARVPoint3D& su, const TARVPoint3D& sv,
             const TARVPoint3D& suu, const TARVPoint3D& suv, const TARVPoint3D& svv) {
    if (!d) return;
    d->set(0, p);
    if (d->order() >= 1) {
        d->set(1, su);
        d->set(2, sv);
    }
    if (d->order() >= 2) {
        d->set(3, suu);
        d->set(4, suv);
        d->set(5, svv);
    }
    // The count tells readers which entries are valid; isoNode and convert, for instance, test it
    // before they use a derivative.
    d->setCount(d->wanted());
}

// Gives a curve whose principal range is the one asked for. For a periodic curve over [0, 2 pi],
// the range [pi, 3 pi] is a whole period and stays periodic, while [0, pi/2] becomes a bounded
// Zr_IsoCurve3D. An empty or undefined curve gives an empty handle.
TARVCurve3DHandle makeIso(const TARVBaseCurve3DHandle& curve, const Zr_Domain& range) {
    if (!curve || !curve->isDefined()) return TARVCurve3DHandle();
    const Zr_Domain own = curve->principalRange();
    // An unbounded request, or a range that already agrees, needs no wrapper.
    if (!range.isFinite() || own.isEqual(range, 1e-9)) return TARVCurve3D::Create(curve);
    const bool period = curve->isPeriodic() && own.isFinite() && std::fabs(own.length() - range.length()) <= 1e-9;
    // The casts give both branches of the conditional one common pointer type.
    TARVBaseCurve3DHandle wrapped(period ? static_cast<TARVBaseCurve3D*>(new TARVPeriodicCurve3D(curve, range))
                                         : static_cast<TARVBaseCurve3D*>(new Zr_IsoCurve3D(curve, range)));
    if (!wrapped->isDefined()) return TARVCurve3DHandle();
    return TARVCurve3D::Create(wrapped);
}

namespace {

// A sample of the iso-line: its parameter, the point, and the derivative along the free parameter.
struct IsoNode {
    double t;
    TARVPoint3D p, d;
};

// Samples the line at t. With u fixed the line runs along v, so its tangent is entry 2, otherwise
// entry 1. False when the surface delivers no first derivatives or a value is not finite; n may be
// partly filled then.
bool isoNode(const Zr_BaseSurface3& s, bool fixU, double c, double t, IsoNode& n) {
    Zr_Flat3 f(1);
    n.t = t;
    n.p = s.eval(fixU ? TARVPoint2D(c, t) : TARVPoint2D(t, c), &f);
    if (f.count() < 3) return false;
    n.d = fixU ? f[2] : f[1];
    return finite(n.p) && finite(n.d);
}

// The Bezier point of the Hermite segment a-b at fraction x.
TARVPoint3D hermite(const IsoNode& a, const IsoNode& b, double x) {
    // A cubic Bezier's end derivative is 3 (q1 - q0) / h in terms of t, so the inner points lie a
    // third of the interval along the tangents.
    const double h = b.t - a.t;
    const TARVPoint3D q0 = a.p, q1 = a.p + a.d * (h / 3.0), q2 = b.p - b.d * (h / 3.0), q3 = b.p;
    const double y = 1.0 - x;
    return q0 * (y * y * y) + q1 * (3.0 * x * y * y) + q2 * (3.0 * x * x * y) + q3 * (x * x * x);
}

} // namespace

// Starts with four Hermite segments, halves those that stray from the surface until a pass changes
// nothing, then writes all of them as one cubic B-spline. Any sample that fails gives up the whole
// curve with an empty handle.
TARVCurve3DHandle approximateIso(const Zr_BaseSurface3& s, bool fixU, double c, const Zr_Domain& range) {
    if (!s.isDefined() || !range.isFinite() || !(range.length() > 0.0) || !std::isfinite(c))
        return TARVCurve3DHandle();
    const double tol = Zr_Def::FuzzPos;
    const size_t kMaxSegments = 1024;
    std::vector<IsoNode> nodes;
    const int start = 4;
    for (int i = 0; i <= start; ++i) {
        IsoNode n;
        // The last node takes the high end itself, so rounding cannot shift the end of the curve.
        const double t = i == start ? range.high() : range.low() + range.length() * i / start;
        if (!isoNode(s, fixU, c, t, n)) return TARVCurve3DHandle();
        nodes.push_back(n);
    }
    bool changed = true;
    while (changed && nodes.size() - 1 < kMaxSegments) {
        changed = false;
        // The refined list is built apart because a and b refer into nodes, and inserting there
        // would invalidate them.
        std::vector<IsoNode> next;
        next.push_back(nodes[0]);
        for (size_t i = 0; i + 1 < nodes.size(); ++i) {
            const IsoNode& a = nodes[i];
            const IsoNode& b = nodes[i + 1];
            double dev = 0.0;
            // Three inner points are compared, since an error that changes sign in the middle
            // would go unseen at 0.5 alone. The ends match by construction.
            for (double x : {0.25, 0.5, 0.75}) {
                const double t = a.t + (b.t - a.t) * x;
                const TARVPoint3D q = s.eval(fixU ? TARVPoint2D(c, t) : TARVPoint2D(t, c));
                dev = std::max(dev, (q - hermite(a, b, x)).Length());
            }
            // The sum is the node count this split would lead to: at the first of four segments, 1
            // + 5 = 6. Near the limit a segment stays whole even when it misses the tolerance.
            if (!(dev <= tol) && next.size() + (nodes.size() - i) < kMaxSegments) {
                IsoNode m;
                if (!isoNode(s, fixU, c, 0.5 * (a.t + b.t), m)) return TARVCurve3DHandle();
                next.push_back(m);
                changed = true;
            }
            // The segment's start was appended by the step before, so only its end is added and
            // the nodes stay in parameter order.
            next.push_back(b);
        }
        nodes.swap(next);
    }
    // A line that stays within tol of its start is a point.
    double spread = 0.0;
    for (const IsoNode& n : nodes) spread = std::max(spread, (n.p - nodes[0].p).Length());
    // Midpoints are measured too, because nodes that coincide can still be joined by segments that
    // bulge.
    for (size_t i = 0; i + 1 < nodes.size(); ++i)
        spread = std::max(spread, (hermite(nodes[i], nodes[i + 1], 0.5) - nodes[0].p).Length());
    // This is how a line at a pole or apex comes out as an empty handle.
    if (!(spread > tol)) return TARVCurve3DHandle();
    // Triple knots on a cubic make each segment a Bezier piece of its own. Four segments give 5
    // distinct knots and 13 poles.
    Zr_Partition knots(3, Zr_Def::FuzzKnot);
    TARVPolygonWeight3D poles;
    for (size_t i = 0; i < nodes.size(); ++i) {
        knots.insert(nodes[i].t, 3);
        if (i + 1 < nodes.size()) {
            // A segment adds its first three poles; its fourth is the first pole of the next
            // segment, and the last node closes the row.
            const IsoNode& a = nodes[i];
            const IsoNode& b = nodes[i + 1];
            const double h = b.t - a.t;
            poles.append(TARVWeightPoint3D(a.p, 1.0));
            poles.append(TARVWeightPoint3D(a.p + a.d * (h / 3.0), 1.0));
            poles.append(TARVWeightPoint3D(b.p - b.d * (h / 3.0), 1.0));
        } else {
            poles.append(TARVWeightPoint3D(nodes[i].p, 1.0));
        }
    }
    TARVBaseCurve3DHandle curve(new TARVBSCurve3D(TARVBSplineDef3D(knots, poles, false)));
    return makeIso(curve, range);
}

// Rotation by angle about the line through point along n, by Rodrigues' formula; n must have unit
// length. The columns are the turned coordinate axes, and the translation keeps point fixed: for n
// = (0,0,1), a quarter turn and point (1,0,0), the turned point is (0,1,0) and the translation
// (1,-1,0).
TARVMorph3D turnMorph(const TARVPoint3D& point, const TARVPoint3D& n, double angle) {
    const double c = std::cos(angle), s = std::sin(angle);
    auto turn = [&](const TARVPoint3D& w) { return w * c + n.cross(w) * s + n * (n.dot(w) * (1.0 - c)); };
    const TARVPoint3D c0 = turn(TARVPoint3D(1, 0, 0)), c1 = turn(TARVPoint3D(0, 1, 0)), c2 = turn(TARVPoint3D(0, 0, 1));
    return TARVMorph3D(c0, c1, c2, point - turn(point));
}

// Copy on write: gives the same curve when there is one holder, else a clone, so that a
// transformation does not reach the other holders. The result is empty when the curve cannot be
// cloned.
TARVBaseCurve3DHandle ownCurve(const TARVBaseCurve3DHandle& c) {
    if (!c) return c;
    if (!c->IsShared()) return c;
    TARVBaseCurve3D* copy = c->clone();
    return TARVBaseCurve3DHandle(copy);
}

// The counterpart of ownCurve for surfaces; here too an empty result can mean a failed clone.
Zr_BaseSurface3Handle ownSurface(const Zr_BaseSurface3Handle& s) {
    if (!s) return s;
    if (!s->IsShared()) return s;
    return Zr_BaseSurface3Handle(s->clone());
}

} // namespace Zr_SurfaceTools

using namespace Zr_SurfaceTools;

// ---------------------------------------------------------------------------
// Zr_BaseSurface3

TARVPoint3D Zr_BaseSurface3::eval(const TARVPoint2D& uv, Zr_Flat3* d) const { return noPoint(d); }

// Picks its start by the ranges: a grid search when both are finite, a row of samples when one is,
// and (0, 0) when neither is. An undefined surface answers (0, 0) with no entries in d.
TARVPoint2D Zr_BaseSurface3::invert(const TARVPoint3D& p, Zr_Flat3* d) const {
    if (!isDefined()) {
        noPoint(d);
        return TARVPoint2D();
    }
    const Zr_Domain U = uPrincipalRange(), V = vPrincipalRange();
    TARVPoint2D best(U.isFinite() ? U.low() : 0.0, V.isFinite() ? V.low() : 0.0);
    if (U.isFinite() && V.isFinite()) {
        // Newton from the minima of a grid, the nearest answer kept.
        auto ev = [this](const TARVPoint2D& uv, Zr_Flat3* f) { return eval(uv, f); };
        // Only directions that are not periodic are held to their range; a periodic one may cross
        // the seam during the search and is brought back afterwards.
        const bool pu = isUPeriodic(), pv = isVPeriodic();
        double bestG = HUGE_VAL;
        gridNearest(ev, p, NewtonBox{U, V, !pu, !pv}, 16, 16, 4, best, bestG);
        if (pu) best.setX(U.principalParam(best.x()));
        if (pv) best.setY(V.principalParam(best.y()));
        if (d) eval(best, d);
        return best;
    }
    if (U.isFinite() || V.isFinite()) {
        const int n = 16;
        // The unbounded direction gets the single sample 0, the finite one 17 samples including
        // both ends.
        const int nu = U.isFinite() ? n : 0, nv = V.isFinite() ? n : 0;
        double bestD = HUGE_VAL;
        for (int i = 0; i <= nu; ++i)
            for (int j = 0; j <= nv; ++j) {
                const TARVPoint2D uv(U.isFinite() ? U.low() + U.length() * i / n : 0.0,
                                     V.isFinite() ? V.low() + V.length() * j / n : 0.0);
                const double dist = distanceAt(*this, p, uv);
                // A strict comparison: the first of equal samples wins, and a NaN distance is
                // never taken.
                if (dist < bestD) {
                    bestD = dist;
                    best = uv;
                }
            }
    }
    return invertNewton(p, best, d);
}

TARVPoint2D Zr_BaseSurface3::invertNewton(const TARVPoint3D& p, const TARVPoint2D& start, Zr_Flat3* d) const {
    if (!isDefined() || !finite(p)) {
        noPoint(d);
        return TARVPoint2D();
    }
    const Zr_Domain U = uPrincipalRange(), V = vPrincipalRange();
    // A direction is reduced by its period only when that period is finite and positive.
    const bool pu = isUPeriodic() && U.isFinite() && U.length() > 0.0;
    const bool pv = isVPeriodic() && V.isFinite() && V.length() > 0.0;
    auto ev = [this](const TARVPoint2D& uv, Zr_Flat3* f) { return eval(uv, f); };
    double g;
    TARVPoint2D uv = newtonNearest(ev, p, start, NewtonBox{U, V, !pu, !pv}, g);
    if (pu) uv.setX(U.principalParam(uv.x()));
    if (pv) uv.setY(V.principalParam(uv.y()));
    // Evaluated after the reduction, so d belongs to the parameters returned.
    if (d) eval(uv, d);
    return uv;
}

// The shorter overloads pass through the virtual ones down to the overload with degrees, so a kind
// that overrides that one is reached from all of them.
TARVBSplineNetDef3D Zr_BaseSurface3::bspline(double tol, double* err) const { return bspline(GetSpan(), tol, err); }

TARVBSplineNetDef3D Zr_BaseSurface3::bspline(const Zr_Span& span, double tol, double* err) const {
    return bspline(span, 0, 0, tol, err);
}

TARVBSplineNetDef3D Zr_BaseSurface3::bspline(const Zr_Span& span, int uDegree, int vDegree, double tol,
                                              double* err) const {
    return TARVBSplineNetDef3D();
}

QELMResult Zr_BaseSurface3::GetBoundingBox(const Zr_Span& span, TARVBox3D& box) const {
    // Cleared before failing, so that a caller does not go on with old extents.
    box.reset();
    return QELMResult(QELMResult::Failure);
}

void Zr_BaseSurface3::traverse(Zr_SurfaceCallback3* cb) const {
    if (cb) traverseWith(cb, TARVMorph3D());
}

// Kinds without a definition of their own end up in the default callback.
void Zr_BaseSurface3::traverseWith(Zr_SurfaceCallback3* cb, const TARVMorph3D& m) const {
    if (cb) cb->doDefaultCallback(m);
}

TARVPoint3D Zr_BaseSurface3::snapToPoint(const TARVPoint3D& p) const { return eval(invert(p)); }

// The line at fixed u runs over the v range; approximateIso turns down an unbounded one.
TARVCurve3DHandle Zr_BaseSurface3::isoCurveU(double u) const {
    return approximateIso(*this, true, u, vPrincipalRange());
}

TARVCurve3DHandle Zr_BaseSurface3::isoCurveV(double v) const {
    return approximateIso(*this, false, v, uPrincipalRange());
}

// ---------------------------------------------------------------------------
// Zr_Surface3

Zr_Surface3Handle Zr_Surface3::Create(const Zr_BaseSurface3Handle& base, bool forward, const Zr_BiLinMap& map) {
    if (!base || !map.isValid()) return Zr_Surface3Handle();
    return Zr_Surface3Handle(new Zr_Surface3(base, forward, map));
}

// A map that is not forward flips the normal once more. With a right-handed base and u -> -u, d/ds
// x d/dt points against the base's outside, so forward_ = true means reversed; with a left-handed
// base the two flips cancel.
bool Zr_Surface3::isReversed() const {
    return forward_ != (base_->IsRightHandedUV() == map_.isForward());
}

Zr_BaseSurface3* Zr_Surface3::clone() const {
    Zr_BaseSurface3* b = base_->clone();
    // Without a copy of the base there is no deep clone, so the answer is null.
    if (!b) return nullptr;
    return new Zr_Surface3(Zr_BaseSurface3Handle(b), forward_, map_);
}

int Zr_Surface3::GetZrSurfaceType3() const { return base_->GetZrSurfaceType3(); }
bool Zr_Surface3::isDefined() const { return base_->isDefined(); }
bool Zr_Surface3::isAnalytic() const { return base_->isAnalytic(); }

// Chain rule for the linear map: a first derivative takes its direction's scale, a second one the
// product of two scales. With u = 2s, d/ds is 2 B_u and d2/ds2 is 4 B_uu. Offsets play no part;
// fewer than three entries leave d alone.
void Zr_Surface3::convert(Zr_Flat3* d) const {
    if (!d || d->count() < 3) return;
    const double su = map_.getU().getScale(), sv = map_.getV().getScale();
    // Copied before writing, since the swapped case stores each value in the other's slot.
    const TARVPoint3D bu = (*d)[1], bv = (*d)[2];
    if (map_.isSwapped()) {
        d->set(1, bv * sv);
        d->set(2, bu * su);
    } else {
        d->set(1, bu * su);
        d->set(2, bv * sv);
    }
    if (d->count() < 6) return;
    const TARVPoint3D buu = (*d)[3], buv = (*d)[4], bvv = (*d)[5];
    // The mixed derivative is symmetric, so it is the same whether or not the map swaps.
    d->set(4, buv * (su * sv));
    if (map_.isSwapped()) {
        d->set(3, bvv * (sv * sv));
        d->set(5, buu * (su * su));
    } else {
        d->set(3, buu * (su * su));
        d->set(5, bvv * (sv * sv));
    }
}

TARVPoint3D Zr_Surface3::eval(const TARVPoint2D& st, Zr_Flat3* d) const {
    double u, v;
    map_.apply(st.x(), st.y(), u, v);
    const TARVPoint3D p = base_->eval(TARVPoint2D(u, v), d);
    convert(d);
    return p;
}

TARVPoint2D Zr_Surface3::invert(const TARVPoint3D& p, Zr_Flat3* d) const {
    // The base is not given d: its derivatives would be in base parameters, and fromBase fills d
    // at the final (s, t).
    return fromBase(base_->invert(p), d);
}

TARVPoint2D Zr_Surface3::invertNewton(const TARVPoint3D& p, const TARVPoint2D& start, Zr_Flat3* d) const {
    double u, v;
    // The start arrives in this surface's parameters and must be mapped before the base can use
    // it.
    map_.apply(start.x(), start.y(), u, v);
    return fromBase(base_->invertNewton(p, TARVPoint2D(u, v)), d);
}

TARVPoint2D Zr_Surface3::fromBase(const TARVPoint2D& uv, Zr_Flat3* d) const {
    double s = 0.0, t = 0.0;
    map_.invert(uv.x(), uv.y(), s, t);
    // Reduced in this surface's own range, which may differ from the base's: under u = -s a base
    // period [0, 2 pi] becomes [-2 pi, 0], and u = 1 answers s = -1.
    if (isUPeriodic()) s = uPrincipalRange().principalParam(s);
    if (isVPeriodic()) t = vPrincipalRange().principalParam(t);
    if (d) eval(TARVPoint2D(s, t), d);
    return TARVPoint2D(s, t);
}

Zr_Domain Zr_Surface3::uPrincipalRange() const {
    Zr_Domain s, t;
    // Both base ranges are needed for either answer, since a swapping map takes s from the base's
    // v.
    map_.preimage(base_->uPrincipalRange(), base_->vPrincipalRange(), s, t);
    return s;
}

Zr_Domain Zr_Surface3::vPrincipalRange() const {
    Zr_Domain s, t;
    map_.preimage(base_->uPrincipalRange(), base_->vPrincipalRange(), s, t);
    return t;
}

bool Zr_Surface3::isUPeriodic() const { return map_.isSwapped() ? base_->isVPeriodic() : base_->isUPeriodic(); }
bool Zr_Surface3::isVPeriodic() const { return map_.isSwapped() ? base_->isUPeriodic() : base_->isVPeriodic(); }

// Maps a span of (s, t) to base parameters. A domain that is not finite becomes the empty one,
// which lets the base use its principal range in that direction.
Zr_Span Zr_Surface3::toBase(const Zr_Span& span) const {
    auto image = [](const Zr_Domain& d, const Zr_LinMap& m) {
        if (!d.isFinite()) return Zr_Domain();
        Zr_Domain r(d);
        return r.apply(m);
    };
    const Zr_Domain& sd = span.getU();
    const Zr_Domain& td = span.getV();
    // With a swap the base's u is computed from t and its v from s.
    if (map_.isSwapped()) return Zr_Span(image(td, map_.getU().getLinMap()), image(sd, map_.getV().getLinMap()));
    return Zr_Span(image(sd, map_.getU().getLinMap()), image(td, map_.getV().getLinMap()));
}

QELMResult Zr_Surface3::GetBoundingBox(const Zr_Span& span, TARVBox3D& box) const {
    return base_->GetBoundingBox(toBase(span), box);
}

// Moves the geometry and leaves map_ alone, so the parameters keep their meaning. A base that
// others hold is cloned first.
void Zr_Surface3::apply(const TARVMorph3D& m) {
    if (Zr_BaseSurface3Handle own = ownSurface(base_)) base_ = own;
    base_->apply(m);
    // A mirroring map turns the cross product of the derivatives against the image of the outside.
    // Mirroring z leaves the x and y derivatives of a horizontal plane as they are, their product
    // still points up, but the outside has moved below.
    if (morphInfo(m).det < 0.0) forward_ = !forward_;
}

void Zr_Surface3::traverseWith(Zr_SurfaceCallback3* cb, const TARVMorph3D& m) const { base_->traverseWith(cb, m); }

namespace {

// The curve t -> c(scale t + offset) over c's base.
TARVCurve3DHandle remap(const TARVCurve3DHandle& c, const Zr_LinMap& m) {
    if (!c) return c;
    // Composes the maps, with m applied first: inner 2x + 1 after m = 3t + 4 gives 6t + 9. The
    // base curve is shared, not copied.
    const Zr_LinMap& inner = c->getMap();
    return TARVCurve3D::Create(c->getBase(), Zr_LinMap(inner.getScale() * m.getScale(),
                                                       inner.getScale() * m.getOffset() + inner.getOffset()));
}

} // namespace

TARVCurve3DHandle Zr_Surface3::isoCurveU(double s) const {
    // s fixed: the base parameter read from s is fixed, the other runs with t.
    if (map_.isSwapped()) return remap(base_->isoCurveV(map_.getV().getLinMap().apply(s)), map_.getU().getLinMap());
    // With u = 2s + 1, s = 3 takes the base's line at u = 7; the map of v then makes t its
    // parameter.
    return remap(base_->isoCurveU(map_.getU().getLinMap().apply(s)), map_.getV().getLinMap());
}

// Mirrors isoCurveU: t is fixed and s runs. Under a swap t feeds the base's u, hence the base's
// isoCurveU.
TARVCurve3DHandle Zr_Surface3::isoCurveV(double t) const {
    if (map_.isSwapped()) return remap(base_->isoCurveU(map_.getU().getLinMap().apply(t)), map_.getV().getLinMap());
    return remap(base_->isoCurveV(map_.getV().getLinMap().apply(t)), map_.getU().getLinMap());
}

// ---------------------------------------------------------------------------
// Zr_IsoParametricLine

TARVCurve3DHandle Zr_IsoParametricLine::isoU(double u) const {
    return surface_ ? surface_->isoCurveU(u) : TARVCurve3DHandle();
}

TARVCurve3DHandle Zr_IsoParametricLine::isoV(double v) const {
    return surface_ ? surface_->isoCurveV(v) : TARVCurve3DHandle();
}

// ---------------------------------------------------------------------------
// Zr_IsoCurve3D

Zr_IsoCurve3D::Zr_IsoCurve3D(const TARVBaseCurve3DHandle& base, const Zr_Domain& range) : base_(base) {
    if (range.isFinite())
        range_ = Zr_Domain(std::min(range.low(), range.high()), std::max(range.low(), range.high()), range.tolerance());
}

bool Zr_IsoCurve3D::isDefined() const { return base_ && base_->isDefined() && range_.isFinite() && range_.length() > 0.0; }

TARVBaseCurve3D* Zr_IsoCurve3D::clone() const {
    TARVBaseCurve3D* b = base_ ? base_->clone() : nullptr;
    // A missing base is copied as missing; a base that cannot be cloned makes the whole clone
    // fail.
    if (base_ && !b) return nullptr;
    return new Zr_IsoCurve3D(TARVBaseCurve3DHandle(b), range_);
}

int Zr_IsoCurve3D::GetTARVCurveType() const { return base_ ? base_->GetTARVCurveType() : TARVCurveType_Unknown; }

TARVPoint3D Zr_IsoCurve3D::eval(double t, TARVCurveDerivatives3D* d) const {
    if (!isDefined()) {
        if (d) d->setCount(0);
        return TARVPoint3D();
    }
    // t is not held to the range; outside it the base's own point is answered.
    return base_->eval(t, d);
}

// Callers must have checked isDefined, as base_ is used directly. With range [5, 7] and period 6,
// t = 1 moves to 7 and fits, while t = 2 moves to 8, back to 2, and falls in the gap, so the end
// nearer to p in space is taken. A t that is not finite answers the low end.
double Zr_IsoCurve3D::fit(const TARVPoint3D& p, double t) const {
    if (!std::isfinite(t)) return range_.low();
    const double tol = range_.tolerance();
    if (base_->isPeriodic()) {
        const Zr_Domain pr = base_->principalRange();
        const double L = pr.isFinite() ? pr.length() : 0.0;
        if (L > 0.0) {
            // The tolerance keeps a t just outside an end from being moved a whole period; it goes
            // on to the choice of the nearer end below.
            if (t < range_.low() - tol) t += std::ceil((range_.low() - tol - t) / L) * L;
            if (t > range_.high() + tol) t -= std::ceil((t - range_.high() - tol) / L) * L;
            if (t < range_.low() - tol) {
                // Between the range's end and the next period's start: the nearer end.
                const double a = range_.low(), b = range_.high();
                return (base_->eval(a) - p).Length() <= (base_->eval(b) - p).Length() ? a : b;
            }
        }
    }
    if (t >= range_.low() && t <= range_.high()) return t;
    const double a = range_.low(), b = range_.high();
    return (base_->eval(a) - p).Length() <= (base_->eval(b) - p).Length() ? a : b;
}

double Zr_IsoCurve3D::invert(const TARVPoint3D& p, TARVCurveDerivatives3D* d) const {
    if (!isDefined()) {
        if (d) d->setCount(0);
        return 0.0;
    }
    const double t =
        TARVCurveNumerics::nearestWithin(*base_, p, range_.low(), range_.high(), base_->invert(p), range_.tolerance());
    if (d) base_->eval(t, d);
    return t;
}

double Zr_IsoCurve3D::invertNewton(const TARVPoint3D& p, double start, TARVCurveDerivatives3D* d) const {
    if (!isDefined()) {
        if (d) d->setCount(0);
        return 0.0;
    }
    // Newton runs on the unrestricted base, and only its result is brought into the range.
    const double t = fit(p, base_->invertNewton(p, start));
    if (d) base_->eval(t, d);
    return t;
}

// Intersects d with the range, whichever way round d is given: [8, 3] within [0, 10] gives [3, 8].
// When the two do not meet, the result has zero length rather than reversed ends.
Zr_Domain Zr_IsoCurve3D::within(const Zr_Domain& d) const {
    if (!d.isFinite()) return range_;
    const double lo = std::max(std::min(d.low(), d.high()), range_.low());
    const double hi = std::min(std::max(d.low(), d.high()), range_.high());
    return Zr_Domain(lo, hi < lo ? lo : hi, range_.tolerance());
}

double Zr_IsoCurve3D::length(const Zr_Domain& d) const { return isDefined() ? base_->length(within(d)) : 0.0; }

void Zr_IsoCurve3D::apply(const TARVMorph3D& m) {
    if (!base_) return;
    base_ = ownCurve(base_);
    // The range needs no change because the map moves points, not parameters. A base that could
    // not be cloned is empty here, and the curve is then not defined.
    if (base_) base_->apply(m);
}

QELMResult Zr_IsoCurve3D::GetBoundingBox(const Zr_Domain& d, TARVBox3D& box) const {
    if (!isDefined()) {
        box.reset();
        return QELMResult(QELMResult::Failure);
    }
    return base_->GetBoundingBox(within(d), box);
}

TARVBSplineDef3D Zr_IsoCurve3D::bspline(const Zr_Domain& d, double tol, double* err) const {
    return isDefined() ? base_->bspline(within(d), tol, err) : TARVBSplineDef3D();
}

Zr_Domain Zr_IsoCurve3D::getDomain() const { return isDefined() ? range_ : Zr_Domain(); }

void Zr_IsoCurve3D::traverseWith(TARVCurveCallback3D* cb, const TARVMorph3D& m, const Zr_LinMap& map) const {
    // The visitor meets the base curve itself; the restricted range is not passed on.
    if (base_) base_->traverseWith(cb, m, map);
}
