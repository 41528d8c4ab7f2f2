// Base curve defaults, the mapped kernel curve, the periodic wrapper and the
// curve-type visit.
#include "TARVCurve3D.h"

#include "TARVCurveNumerics.h"
#include "TARVStreamFormatter.h"

#include <algorithm>
#include <cmath>
#include <vector>

using namespace TARVCurveNumerics;

namespace {

// Makes h the sole holder of its curve before a change: a shared curve is
// replaced by its clone. False when the curve cannot be cloned.
bool makeOwn(TARVBaseCurve3DHandle& h) {
    if (!h) return false;
    if (!h->IsShared()) return true;
    TARVBaseCurve3D* c = h->clone();
    if (!c) return false;
    h = TARVBaseCurve3DHandle(c);
    return true;
}

} // namespace

namespace TARVCurveNumerics {

namespace {

// The B-spline definition a curve visit reaches, with the map of the
// visited curve's parameter to its parameter.
class SplineOfCurve : public TARVCurveCallback3D {
public:
    void doCallback(const TARVBSCurveDef3D& def, const TARVMorph3D&, const Zr_LinMap& map) override {
        def_ = &def.getDef();
        map_ = map;
    }
    const TARVBSplineDef3D* def_ = nullptr;
    Zr_LinMap map_;
};

} // namespace

int curveBreaks(const TARVBaseCurve3D& c, double lo, double hi, std::vector<double>& breaks) {
    breaks.clear();
    SplineOfCurve cb;
    c.traverse(&cb);
    const TARVBSplineDef3D* def = cb.def_;
    const double scale = cb.map_.getScale(), shift = cb.map_.getOffset();
    if (!def || !def->isValid() || !(hi > lo) || !std::isfinite(scale) || scale == 0.0) return 16;
    // The range in the spline's parameter, and the breaks there (repeated by
    // the period of a periodic spline).
    const double a = std::fmin(scale * lo + shift, scale * hi + shift), b = std::fmax(scale * lo + shift, scale * hi + shift);
    const Zr_Partition& k = def->knots();
    const Zr_Domain D = def->domain();
    const double L = def->isPeriodic() ? D.length() : 0.0;
    const double first = L > 0.0 ? std::floor((a - D.low()) / L) : 0.0, last = L > 0.0 ? std::floor((b - D.low()) / L) : 0.0;
    // A range of many periods gains nothing from more pieces.
    if (!(last - first < 4.0)) return 2 * k.degree() + 2;
    for (double turn = first; turn <= last; turn += 1.0)
        for (int i = 0; i < k.n_brk(); ++i) {
            const double v = k.brk(i) + turn * L;
            if (v > a && v < b) breaks.push_back((v - shift) / scale);
        }
    std::sort(breaks.begin(), breaks.end());
    breaks.erase(std::unique(breaks.begin(), breaks.end()), breaks.end());
    return 2 * k.degree() + 2;
}

double nearestWithin(const TARVBaseCurve3D& c, const TARVPoint3D& p, double lo, double hi, double t, double tol) {
    if (!(hi >= lo)) return lo;
    if (std::isfinite(t)) {
        const Zr_Domain pr = c.principalRange();
        const double L = c.isPeriodic() && pr.isFinite() ? pr.length() : 0.0;
        if (L > 0.0) t += std::ceil((lo - tol - t) / L) * L;
        if (t >= lo - tol && t <= hi + tol) return t < lo ? lo : t > hi ? hi : t;
    }
    NearestSearch search(p);
    searchCurve(search, c, lo, hi, [](TARVPoint3D&, TARVPoint3D&, TARVPoint3D&) {});
    return search.bestG() < HUGE_VAL ? search.best() : lo;
}

} // namespace TARVCurveNumerics

// ---------------------------------------------------------------------------
// TARVBaseCurve3D defaults

TARVPoint3D TARVBaseCurve3D::eval(double, TARVCurveDerivatives3D* d) const {
    noEntries(d);
    return TARVPoint3D();
}

double TARVBaseCurve3D::invert(const TARVPoint3D&, TARVCurveDerivatives3D* d) const {
    noEntries(d);
    return getDomain().low();
}

double TARVBaseCurve3D::invertNewton(const TARVPoint3D& p, double start, TARVCurveDerivatives3D* d) const {
    const Zr_Domain dom = getDomain();
    if (!isDefined() || !finitePoint(p) || !std::isfinite(start)) {
        noEntries(d);
        return dom.low();
    }
    const bool bounded = dom.isFinite() && dom.length() > 0.0;
    const bool periodic = bounded && isPeriodic();
    auto keep = [&](double t) {
        if (periodic) return dom.principalParam(t);
        if (bounded) return t < dom.low() ? dom.low() : t > dom.high() ? dom.high() : t;
        return t;
    };
    auto dist2 = [&](double t) {
        const TARVPoint3D r = eval(t) - p;
        return r.dot(r);
    };
    double t = keep(start);
    double g = dist2(t);
    const double xtol = 1e-15 * std::fmax(1.0, std::fabs(t));
    for (int it = 0; it < 50; ++it) {
        TARVCurveDerivatives3D e(2);
        const TARVPoint3D c = eval(t, &e);
        if (e.count() < 3) break;
        const TARVPoint3D r = c - p;
        const double f = r.dot(e[1]);
        const double s2 = e[1].dot(e[1]);
        double df = s2 + r.dot(e[2]);
        if (!(df > 0.0)) df = s2;
        if (!(df > 0.0) || f == 0.0) break;
        double step = -f / df;
        double tn = keep(t + step), gn = dist2(tn);
        for (int h = 0; h < 30 && !(gn <= g); ++h) {
            step *= 0.5;
            tn = keep(t + step);
            gn = dist2(tn);
        }
        if (!(gn <= g)) break;
        const bool done = std::fabs(step) <= xtol || tn == t;
        t = tn;
        g = gn;
        if (done) break;
    }
    if (d) eval(t, d);
    return t;
}

TARVPoint3D TARVBaseCurve3D::snapToPoint(const TARVPoint3D& p) const { return eval(invert(p)); }

double TARVBaseCurve3D::length(const Zr_Domain& d) const {
    double lo, hi;
    if (!isDefined() || !pickDomain(d, getDomain(), lo, hi)) return 0.0;
    auto speed = [this](double t) {
        TARVCurveDerivatives3D e(1);
        eval(t, &e);
        return e.count() > 1 ? e[1].Length() : 0.0;
    };
    double sum = 0.0;
    const int pieces = 8;
    for (int i = 0; i < pieces; ++i)
        sum += integrate(speed, lo + (hi - lo) * i / pieces, i + 1 == pieces ? hi : lo + (hi - lo) * (i + 1) / pieces);
    return sum;
}

QELMResult TARVBaseCurve3D::GetBoundingBox(const Zr_Domain&, TARVBox3D& box) const {
    box.reset();
    return QELMResult(QELMResult::NotDone);
}

TARVBSplineDef3D TARVBaseCurve3D::bspline(double tol, double* err) const { return bspline(getDomain(), tol, err); }

TARVBSplineDef3D TARVBaseCurve3D::bspline(const Zr_Domain&, double, double*) const { return TARVBSplineDef3D(); }

void TARVBaseCurve3D::traverse(TARVCurveCallback3D* cb) const {
    if (cb) traverseWith(cb, TARVMorph3D(), Zr_LinMap());
}

// ---------------------------------------------------------------------------
// TARVCurve3D

TARVCurve3DHandle TARVCurve3D::Create(const TARVBaseCurve3DHandle& base, const Zr_LinMap* map) {
    if (!base) return TARVCurve3DHandle();
    const Zr_LinMap m = map ? *map : Zr_LinMap();
    if (!std::isfinite(m.getScale()) || m.getScale() == 0.0 || !std::isfinite(m.getOffset()))
        return TARVCurve3DHandle();
    return TARVCurve3DHandle(new TARVCurve3D(base, m));
}

void TARVCurve3D::negate() { map_ = Zr_LinMap(-map_.getScale(), map_.getOffset()); }

bool TARVCurve3D::isDefined() const { return base_ && base_->isDefined(); }

TARVBaseCurve3D* TARVCurve3D::clone() const {
    TARVBaseCurve3D* c = base_ ? base_->clone() : nullptr;
    if (!c) return nullptr;
    return new TARVCurve3D(TARVBaseCurve3DHandle(c), map_);
}

int TARVCurve3D::GetTARVCurveType() const { return base_ ? base_->GetTARVCurveType() : TARVCurveType_Unknown; }

bool TARVCurve3D::GetParamScale(double& scale) const {
    scale = map_.getScale();
    return true;
}

bool TARVCurve3D::GetParamShift(double& shift) const {
    shift = map_.getOffset();
    return true;
}

bool TARVCurve3D::GetParamMap(Zr_LinMap& map) const {
    map = map_;
    return true;
}

Zr_Domain TARVCurve3D::toOwn(const Zr_Domain& d) const {
    if (!d.isFinite()) return Zr_Domain();
    const double a = toOwn(d.low()), b = toOwn(d.high());
    return map_.getScale() < 0.0 ? Zr_Domain(d.endCondition(), b, a, d.tolerance())
                                 : Zr_Domain(d.endCondition(), a, b, d.tolerance());
}

Zr_Domain TARVCurve3D::toBase(const Zr_Domain& d) const {
    Zr_Domain r = d;
    if (r.isFinite()) r.apply(map_);
    return r;
}

void TARVCurve3D::scaleDerivatives(TARVCurveDerivatives3D* d) const {
    if (!d) return;
    double f = 1.0;
    for (int i = 1; i < d->count(); ++i) {
        f *= map_.getScale();
        d->set(i, (*d)[i] * f);
    }
}

double TARVCurve3D::fromBaseInversion(double v, TARVCurveDerivatives3D* d) const {
    double s = toOwn(v);
    scaleDerivatives(d);
    // A reversed periodic curve: the base's low end maps to the own high end.
    if (map_.getScale() < 0.0 && base_->isPeriodic()) {
        const Zr_Domain r = principalRange();
        if (r.isFinite() && r.length() > 0.0 && s >= r.high()) s = r.principalParam(s);
    }
    return s;
}

TARVPoint3D TARVCurve3D::eval(double t, TARVCurveDerivatives3D* d) const {
    if (!base_) {
        noEntries(d);
        return TARVPoint3D();
    }
    const TARVPoint3D p = base_->eval(map_.apply(t), d);
    scaleDerivatives(d);
    return p;
}

double TARVCurve3D::invert(const TARVPoint3D& p, TARVCurveDerivatives3D* d) const {
    if (!isDefined()) {
        noEntries(d);
        return 0.0;
    }
    return fromBaseInversion(base_->invert(p, d), d);
}

double TARVCurve3D::invertNewton(const TARVPoint3D& p, double start, TARVCurveDerivatives3D* d) const {
    if (!isDefined()) {
        noEntries(d);
        return 0.0;
    }
    return fromBaseInversion(base_->invertNewton(p, map_.apply(start), d), d);
}

TARVPoint3D TARVCurve3D::snapToPoint(const TARVPoint3D& p) const {
    return base_ ? base_->snapToPoint(p) : TARVPoint3D();
}

double TARVCurve3D::length(const Zr_Domain& d) const {
    if (!isDefined()) return 0.0;
    return base_->length(d.isFinite() ? toBase(d) : base_->getDomain());
}

Zr_Domain TARVCurve3D::principalRange() const { return base_ ? toOwn(base_->principalRange()) : Zr_Domain(); }

Zr_Domain TARVCurve3D::getDomain() const { return base_ ? toOwn(base_->getDomain()) : Zr_Domain(); }

void TARVCurve3D::apply(const TARVMorph3D& m) {
    if (makeOwn(base_)) base_->apply(m);
}

QELMResult TARVCurve3D::GetBoundingBox(const Zr_Domain& d, TARVBox3D& box) const {
    if (!base_) {
        box.reset();
        return QELMResult(QELMResult::Failure);
    }
    return base_->GetBoundingBox(toBase(d), box);
}

TARVBSplineDef3D TARVCurve3D::bspline(const Zr_Domain& d, double tol, double* err) const {
    if (!isDefined()) return TARVBSplineDef3D();
    double e = 0.0;
    TARVBSplineDef3D def = base_->bspline(toBase(d), tol, &e);
    if (def.isEmpty()) return def;
    const bool identity = map_.getScale() == 1.0 && map_.getOffset() == 0.0;
    if (!identity) {
        const Zr_Domain target = toOwn(def.domain());
        if (map_.getScale() < 0.0) def = reverseSpline(def);
        if (def.isEmpty() || !reparametrizeSpline(def, target)) return TARVBSplineDef3D();
    }
    if (err) *err = e;
    return def;
}

void TARVCurve3D::dump(TARVStreamFormatter& out) const {
    out << "TARVCurve3D map (" << map_.getScale() << ", " << map_.getOffset() << ")";
    out.writeLineEnd();
    if (base_) base_->dump(out);
}

void TARVCurve3D::traverseWith(TARVCurveCallback3D* cb, const TARVMorph3D& m, const Zr_LinMap& map) const {
    if (!cb) return;
    if (!base_) {
        cb->doDefaultCallback(m, map);
        return;
    }
    // The base's parameter is map_(map(s)).
    const Zr_LinMap composed(map_.getScale() * map.getScale(), map_.getScale() * map.getOffset() + map_.getOffset());
    base_->traverseWith(cb, m, composed);
}

// ---------------------------------------------------------------------------
// TARVPeriodicCurve3D

TARVPeriodicCurve3D::TARVPeriodicCurve3D(const TARVBaseCurve3DHandle& base, const Zr_Domain& period)
    : base_(base), period_(period) {
    defined_ = base_ && base_->isDefined() && period_.isFinite() && period_.length() > 0.0;
}

TARVBaseCurve3D* TARVPeriodicCurve3D::clone() const {
    TARVBaseCurve3D* c = base_ ? base_->clone() : nullptr;
    if (!c) return nullptr;
    return new TARVPeriodicCurve3D(TARVBaseCurve3DHandle(c), period_);
}

int TARVPeriodicCurve3D::GetTARVCurveType() const {
    return base_ ? base_->GetTARVCurveType() : TARVCurveType_Unknown;
}

TARVPoint3D TARVPeriodicCurve3D::eval(double t, TARVCurveDerivatives3D* d) const {
    if (!defined_ || !std::isfinite(t)) {
        noEntries(d);
        return TARVPoint3D();
    }
    return base_->eval(period_.principalParam(t), d);
}

double TARVPeriodicCurve3D::invert(const TARVPoint3D& p, TARVCurveDerivatives3D* d) const {
    if (!defined_) {
        noEntries(d);
        return 0.0;
    }
    // The base's nearest point when it lies in the period, else the nearest
    // within the period.
    const double t = nearestWithin(*base_, p, period_.low(), period_.high(), base_->invert(p), period_.tolerance());
    const double s = period_.principalParam(t);
    if (d) eval(s, d);
    return s;
}

double TARVPeriodicCurve3D::invertNewton(const TARVPoint3D& p, double start, TARVCurveDerivatives3D* d) const {
    if (!defined_) {
        noEntries(d);
        return 0.0;
    }
    return period_.principalParam(base_->invertNewton(p, period_.principalParam(start), d));
}

TARVPoint3D TARVPeriodicCurve3D::snapToPoint(const TARVPoint3D& p) const {
    return defined_ ? eval(invert(p)) : TARVPoint3D();
}

double TARVPeriodicCurve3D::length(const Zr_Domain& d) const {
    double lo, hi;
    if (!defined_ || !pickDomain(d, getDomain(), lo, hi)) return 0.0;
    const double L = period_.length();
    const double turns = std::floor((hi - lo) / L);
    const double rest = (hi - lo) - turns * L;
    double sum = turns > 0.0 ? turns * base_->length(period_) : 0.0;
    const double a = period_.principalParam(lo), b = a + rest;
    if (b <= period_.high()) {
        sum += base_->length(Zr_Domain(a, b));
    } else {
        sum += base_->length(Zr_Domain(a, period_.high()));
        sum += base_->length(Zr_Domain(period_.low(), b - L));
    }
    return sum;
}

void TARVPeriodicCurve3D::apply(const TARVMorph3D& m) {
    if (makeOwn(base_)) base_->apply(m);
    defined_ = base_ && base_->isDefined() && period_.isFinite() && period_.length() > 0.0;
}

QELMResult TARVPeriodicCurve3D::GetBoundingBox(const Zr_Domain& d, TARVBox3D& box) const {
    box.reset();
    double lo, hi;
    if (!defined_ || !pickDomain(d, getDomain(), lo, hi)) return QELMResult(QELMResult::Failure);
    const double L = period_.length();
    if (hi - lo >= L) return base_->GetBoundingBox(period_, box);
    const double a = period_.principalParam(lo), b = a + (hi - lo);
    if (b <= period_.high()) return base_->GetBoundingBox(Zr_Domain(a, b), box);
    QELMResult r = base_->GetBoundingBox(Zr_Domain(a, period_.high()), box);
    TARVBox3D second;
    r &= base_->GetBoundingBox(Zr_Domain(period_.low(), b - L), second);
    box.ExtendTo(second);
    return r;
}

TARVBSplineDef3D TARVPeriodicCurve3D::bspline(const Zr_Domain& d, double tol, double* err) const {
    if (!defined_) return TARVBSplineDef3D();
    if (!d.isFinite()) return base_->bspline(period_, tol, err);
    // Shift d by whole periods so that it starts in the period.
    const double shift = d.low() - period_.principalParam(d.low());
    if (shift == 0.0) return base_->bspline(d, tol, err);
    double e = 0.0;
    TARVBSplineDef3D def = base_->bspline(Zr_Domain(d.low() - shift, d.high() - shift, d.tolerance()), tol, &e);
    if (def.isEmpty()) return def;
    const Zr_Domain r = def.domain();
    if (!reparametrizeSpline(def, Zr_Domain(r.low() + shift, r.high() + shift, r.tolerance())))
        return TARVBSplineDef3D();
    if (err) *err = e;
    return def;
}

Zr_Domain TARVPeriodicCurve3D::getDomain() const { return defined_ ? period_ : Zr_Domain(); }

void TARVPeriodicCurve3D::dump(TARVStreamFormatter& out) const {
    out << "TARVPeriodicCurve3D period (" << period_.low() << ", " << period_.high() << ")";
    out.writeLineEnd();
    if (base_) base_->dump(out);
}

void TARVPeriodicCurve3D::traverseWith(TARVCurveCallback3D* cb, const TARVMorph3D& m, const Zr_LinMap& map) const {
    if (!cb) return;
    if (base_) base_->traverseWith(cb, m, map);
    else cb->doDefaultCallback(m, map);
}

// ---------------------------------------------------------------------------

int TARVCurveType::getType(const TARVBaseCurve3D* c) {
    if (!c) return TARVCurveType_Unknown;
    TARVCurveTypeCallback3D cb;
    c->traverse(&cb);
    return cb.getType();
}
