// B-spline curves and the conic arc of Bola_2_Spline.
#include "TARVCurve3D.h"

#include "TARVCurveNumerics.h"
#include "TARVStreamFormatter.h"

#include <cmath>

using namespace TARVCurveNumerics;

namespace {

// Position and derivatives 0..order (order <= 3) of the rational curve.
bool evalSpline(const TARVBSpline3D& s, double t, int order, TARVPoint3D* out) {
    TARVWeightPoint3D h[TARVCurveDerivatives3D::kMaxOrder + 1];
    if (!s.evalHomogeneous(t, order, h)) return false;
    return rationalDerivatives(h, order, out);
}

// Box of the control points.
TARVBox3D polygonBox(const TARVPolygonWeight3D& poles) {
    TARVBox3D b;
    for (const TARVWeightPoint3D& w : poles) b.ExtendTo(w.getPoint());
    return b;
}

// A knot span evaluated as its own smooth piece: parameters are held in
// [lo, top], top just inside the span's end at an inner break (where the
// derivatives are still the span's and not the next one's).
struct SpanPiece {
    const TARVBSpline3D* s;
    double lo, top;

    void operator()(double t, TARVPoint3D& c, TARVPoint3D& d1, TARVPoint3D& d2) const {
        TARVPoint3D o[3];
        if (!evalSpline(*s, t < lo ? lo : t > top ? top : t, 2, o)) {
            c = TARVPoint3D(HUGE_VAL, HUGE_VAL, HUGE_VAL);
            d1 = d2 = TARVPoint3D();
            return;
        }
        c = o[0];
        d1 = o[1];
        d2 = o[2];
    }
};

} // namespace

// ---------------------------------------------------------------------------
// Spline helpers

namespace TARVCurveNumerics {

TARVBSplineDef3D reverseSpline(const TARVBSplineDef3D& def) {
    if (!def.isValid()) return TARVBSplineDef3D();
    const Zr_Partition& k = def.knots();
    const int p = k.degree();
    Zr_Partition r(p, k.tolerance());
    for (int b = k.n_brk() - 1; b >= 0; --b)
        if (!r.insert(-k.brk(b), k.mltp(b))) return TARVBSplineDef3D();
    const TARVPolygonWeight3D& q = def.poles();
    const int n = q.GetSize();
    TARVPolygonWeight3D poles(static_cast<size_t>(n));
    if (!def.isPeriodic()) {
        for (int i = 0; i < n; ++i) poles[static_cast<size_t>(i)] = q[static_cast<size_t>(n - 1 - i)];
        TARVBSplineDef3D out(r, poles, false);
        return out.isValid() ? out : TARVBSplineDef3D();
    }
    // Pole i of a period blends over [tau_(i-p), tau_(i+1)]; with the seam's
    // multiplicity mu the reversed pole j is the old pole (p - mu - j) mod n.
    const int mu = k.mltp(0);
    for (int j = 0; j < n; ++j) {
        const int i = (((p - mu - j) % n) + n) % n;
        poles[static_cast<size_t>(j)] = q[static_cast<size_t>(i)];
    }
    r.setForm(Zr_Partition::Periodic);
    TARVBSplineDef3D out(r, poles, true);
    return out.isValid() ? out : TARVBSplineDef3D();
}

bool reparametrizeSpline(TARVBSplineDef3D& def, const Zr_Domain& d) {
    if (!d.isFinite() || !(d.length() > 0.0)) return false;
    return def.knots().reparametrize(d);
}

} // namespace TARVCurveNumerics

// ---------------------------------------------------------------------------
// TARVBSCurve3D

TARVBSCurve3D::TARVBSCurve3D(const TARVBSCurveDef3D& d) : def_(d) { update(); }

void TARVBSCurve3D::update() { defined_ = def_.getDef().isValid(); }

Zr_Domain TARVBSCurve3D::getDomain() const { return defined_ ? def_.getDef().domain() : Zr_Domain(); }

bool TARVBSCurve3D::clampToDomain(const Zr_Domain& d, double& lo, double& hi) const {
    const Zr_Domain dom = getDomain();
    if (!pickDomain(d, dom, lo, hi)) return false;
    if (!isPeriodic()) {
        if (lo < dom.low()) lo = dom.low();
        if (hi > dom.high()) hi = dom.high();
        if (!(hi >= lo)) return false;
    }
    return true;
}

TARVPoint3D TARVBSCurve3D::eval(double t, TARVCurveDerivatives3D* d) const {
    if (!defined_ || !std::isfinite(t)) {
        noEntries(d);
        return TARVPoint3D();
    }
    const int order = d ? d->order() : 0;
    TARVPoint3D out[TARVCurveDerivatives3D::kMaxOrder + 1];
    if (!evalSpline(def_.getSpline(), t, order, out)) {
        noEntries(d);
        return TARVPoint3D();
    }
    if (d) {
        for (int i = 0; i <= order; ++i) d->set(i, out[i]);
        d->setCount(order + 1);
    }
    return out[0];
}

double TARVBSCurve3D::invert(const TARVPoint3D& p, TARVCurveDerivatives3D* d) const {
    const Zr_Domain dom = getDomain();
    if (!defined_ || !finitePoint(p)) {
        noEntries(d);
        return dom.low();
    }
    const TARVBSpline3D& s = def_.getSpline();
    const Zr_Partition& k = s.knots();
    const bool periodic = isPeriodic();
    const double a = dom.low(), b = dom.high();
    // Span by span, each a smooth piece of its own.
    NearestSearch search(p);
    const int perSpan = 2 * s.degree() + 2;
    for (int i = 0; i + 1 < k.n_brk(); ++i) {
        const double lo = std::fmax(k.brk(i), a), hi = std::fmin(k.brk(i + 1), b);
        if (!(hi > lo)) continue;
        const double top = periodic || hi < b ? std::fmax(lo, hi - (hi - lo) * 1e-12) : hi;
        search.piece(SpanPiece{&s, lo, top}, lo, hi, perSpan);
    }
    double best = search.bestG() < HUGE_VAL ? search.best() : a;
    if (periodic) best = dom.principalParam(best);
    else best = best < a ? a : best > b ? b : best;
    if (d) eval(best, d);
    return best;
}

double TARVBSCurve3D::length(const Zr_Domain& d) const {
    double lo, hi;
    if (!defined_ || !clampToDomain(d, lo, hi)) return 0.0;
    const TARVBSpline3D& s = def_.getSpline();
    const Zr_Partition& k = s.knots();
    auto speed = [&s](double t) {
        TARVPoint3D o[2];
        return evalSpline(s, t, 1, o) ? o[1].Length() : 0.0;
    };
    // Span by span over [a, b], b no further than one period past a.
    auto spans = [&](double a, double b, double shift) {
        double sum = 0.0;
        for (int i = 0; i + 1 < k.n_brk(); ++i) {
            const double x = std::fmax(k.brk(i) + shift, a), y = std::fmin(k.brk(i + 1) + shift, b);
            if (y > x) sum += integrate(speed, x, y);
        }
        return sum;
    };
    if (!isPeriodic()) return spans(lo, hi, 0.0);
    const Zr_Domain dom = getDomain();
    const double L = dom.length();
    const double turns = std::floor((hi - lo) / L);
    double sum = turns > 0.0 ? turns * spans(dom.low(), dom.high(), 0.0) : 0.0;
    const double a = dom.principalParam(lo), b = a + (hi - lo - turns * L);
    sum += spans(a, std::fmin(b, dom.high()), 0.0);
    if (b > dom.high()) sum += spans(dom.high(), b, L);
    return sum;
}

void TARVBSCurve3D::apply(const TARVMorph3D& m) {
    for (TARVWeightPoint3D& w : def_.getDef().poles()) w.Transform(m);
    update();
}

QELMResult TARVBSCurve3D::GetBoundingBox(const Zr_Domain& d, TARVBox3D& box) const {
    box.reset();
    double lo, hi;
    if (!defined_ || !clampToDomain(d, lo, hi)) return QELMResult(QELMResult::Failure);
    const TARVBSplineDef3D& def = def_.getDef();
    const Zr_Domain dom = def.domain();
    if (hi - lo <= dom.tolerance()) {
        box = TARVBox3D(eval(lo), eval(hi));
        return QELMResult(QELMResult::Success);
    }
    // The control polygon of the restricted curve holds it (positive
    // weights); the whole polygon when the restriction cannot be made.
    box = polygonBox(def.poles());
    const bool whole = isPeriodic() ? hi - lo >= dom.length() - dom.tolerance()
                                    : lo <= dom.low() + dom.tolerance() && hi >= dom.high() - dom.tolerance();
    if (!whole) {
        const TARVBSplineDef3D sub = TARVBSplineSplitUtilWeight3D(def).subset(Zr_Domain(lo, hi, dom.tolerance()));
        if (sub.isValid()) box = polygonBox(sub.poles());
    }
    return QELMResult(QELMResult::Success);
}

TARVBSplineDef3D TARVBSCurve3D::bspline(const Zr_Domain& d, double, double* err) const {
    if (!defined_) return TARVBSplineDef3D();
    const TARVBSplineDef3D& def = def_.getDef();
    const Zr_Domain dom = def.domain();
    const double tol = dom.tolerance();
    double lo, hi;
    if (!d.isFinite()) {
        lo = dom.low();
        hi = dom.high();
    } else if (!clampToDomain(d, lo, hi)) {
        return TARVBSplineDef3D();
    }
    if (!(hi - lo > tol)) return TARVBSplineDef3D();
    TARVBSplineDef3D out;
    if (!isPeriodic()) {
        if (lo <= dom.low() + tol && hi >= dom.high() - tol) out = def;
        else out = TARVBSplineSplitUtilWeight3D(def).subset(Zr_Domain(lo, hi, tol));
    } else {
        // A periodic spline opened at lo (subset keeps lo's own parameters).
        const bool fromLow = std::fabs(lo - dom.low()) <= tol;
        if (hi - lo > dom.length() + tol || (fromLow && hi - lo >= dom.length() - tol)) out = def;
        else out = TARVBSplineSplitUtilWeight3D(def).subset(Zr_Domain(lo, hi, tol));
    }
    if (!out.isValid()) return TARVBSplineDef3D();
    if (err) *err = 0.0;
    return out;
}

void TARVBSCurve3D::dump(TARVStreamFormatter& out) const {
    const TARVBSplineDef3D& def = def_.getDef();
    const Zr_Partition& k = def.knots();
    out << "TARVBSCurve3D degree " << static_cast<int32_t>(k.degree()) << " poles " << static_cast<int32_t>(def.numPoles())
        << (def.isPeriodic() ? " periodic" : "") << (defined_ ? "" : " undefined");
    out.writeLineEnd();
    out << " knots";
    for (int b = 0; b < k.n_brk(); ++b) out << " " << k.brk(b) << "x" << static_cast<int32_t>(k.mltp(b));
    out.writeLineEnd();
    for (const TARVWeightPoint3D& w : def.poles()) {
        const TARVPoint3D p = w.getPoint();
        out << " ";
        out.writePoint(p.x(), p.y(), p.z());
        out << " w " << w.getWeight();
        out.writeLineEnd();
    }
}

void TARVBSCurve3D::traverseWith(TARVCurveCallback3D* cb, const TARVMorph3D& m, const Zr_LinMap& map) const {
    if (cb) cb->doCallback(def_, m, map);
}

// ---------------------------------------------------------------------------

TARVBSCurve3D* Bola_2_Spline(const TARVPoint3D& p1, const TARVPoint3D& d1, const TARVPoint3D& p2,
                             const TARVPoint3D& d2, const TARVPoint3D& pm) {
    if (!finitePoint(p1) || !finitePoint(p2) || !finitePoint(pm) || !finitePoint(d1) || !finitePoint(d2))
        return nullptr;
    const double A = d1.dot(d1), B = d1.dot(d2), C = d2.dot(d2);
    const double l1 = std::sqrt(A), l2 = std::sqrt(C);
    if (!(l1 > Zr_Def::FuzzReal) || !(l2 > Zr_Def::FuzzReal)) return nullptr;
    const double cross = d1.cross(d2).Length();
    if (!(cross > Zr_Def::FuzzReal * l1 * l2)) return nullptr;
    // Nearest points p1 + a d1 and p2 + c d2 of the two tangent lines.
    const TARVPoint3D r = p1 - p2;
    const double D = r.dot(d1), E = r.dot(d2), den = A * C - B * B;
    const double a = (B * E - C * D) / den, c = (A * E - B * D) / den;
    const TARVPoint3D x1 = p1 + d1 * a, x2 = p2 + d2 * c;
    if (!finitePoint(x1) || !finitePoint(x2) || (x1 - x2).Length() > Zr_Def::FuzzPos) return nullptr;
    // In front of the start, behind the end.
    if (!(a * l1 > Zr_Def::FuzzPos) || !(-c * l2 > Zr_Def::FuzzPos)) return nullptr;
    const TARVPoint3D apex = (x1 + x2) * 0.5;
    // At the middle parameter the arc is M + w / (1 + w) (apex - M), M the
    // chord's midpoint.
    const TARVPoint3D M = (p1 + p2) * 0.5, v = apex - M;
    const double vv = v.dot(v);
    if (!(std::sqrt(vv) > Zr_Def::FuzzPos)) return nullptr;
    const double s = (pm - M).dot(v) / vv;
    if ((pm - (M + v * s)).Length() > Zr_Def::FuzzPos) return nullptr;
    if (!(s > 0.0 && s < 1.0)) return nullptr;
    const double w = s / (1.0 - s);
    if (!std::isfinite(w) || !(w > 0.0)) return nullptr;
    Zr_Partition knots(2, Zr_Def::FuzzKnot);
    knots.insert(0.0, 2);
    knots.insert(1.0, 2);
    TARVPolygonWeight3D poles;
    poles.append(TARVWeightPoint3D(p1, 1.0));
    poles.append(TARVWeightPoint3D(apex, w));
    poles.append(TARVWeightPoint3D(p2, 1.0));
    const TARVBSplineDef3D def(knots, poles, false);
    if (!def.isValid()) return nullptr;
    return new TARVBSCurve3D(def);
}
