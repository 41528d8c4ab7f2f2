// Spun, swept and offset surfaces.
#include "Zr_Surface3.h"

#include "TARVCurveNumerics.h"
#include "Zr_SurfaceTools.h"

#include <algorithm>
#include <cmath>

using namespace Zr_SurfaceTools;

namespace {

// Zero and NaN count as positive, since only x < 0 gives -1. The spun and swept surfaces multiply
// handed_ by this sign of the determinant, so one mirroring morph flips it and a second restores
// it.
double signOf(double x) { return x < 0.0 ? -1.0 : 1.0; }

// The range with its ends in order (the empty domain stays empty).
Zr_Domain orderedRange(const Zr_Domain& d) {
    // A domain that is not finite comes back as it is, so callers still have to test isFinite.
    // Ends 5 and 2 come back as 2 and 5, with the same end condition and tolerance.
    if (!d.isFinite() || d.low() <= d.high()) return d;
    return Zr_Domain(d.endCondition(), d.high(), d.low(), d.tolerance());
}

} // namespace

// ---------------------------------------------------------------------------
// Zr_SpunSurface3

Zr_SpunSurface3::Zr_SpunSurface3(const Zr_SpunSurface3Def& d) : def_(d) {
    // v turns right-handed about rot_, which starts as the unit vector opposite to axisDir. It is
    // set here and not in update, because apply carries it along separately: after a mirroring
    // morph it points the same way as axisDir, and deriving it again would reverse v.
    rot_ = -def_.axisDir.Normalized();
    update();
}

// The copy shares the profile through its handle. clone therefore replaces the handle afterwards,
// and apply works on a profile of its own.
Zr_SpunSurface3::Zr_SpunSurface3(const Zr_SpunSurface3&) = default;

// Derives defined_, range_ and uPeriodic_ from def_ and rot_, so it has to run after these change.
// Range and flag are reset before the early return, which leaves an undefined surface with an
// empty range and not periodic.
void Zr_SpunSurface3::update() {
    const TARVBaseCurve3DHandle& c = def_.curve;
    defined_ = c && c->isDefined() && finite(def_.axisPoint) && usable(def_.axisDir) && finite(def_.reference) &&
               usable(rot_);
    range_ = Zr_Domain();
    uPeriodic_ = false;
    if (!defined_) return;
    // A finite domain in the definition wins over the curve's own. When neither is finite range_
    // stays empty, which sends invert down its unbounded branch and makes GetBoundingBox depend on
    // the span.
    if (def_.domain.isFinite()) range_ = orderedRange(def_.domain);
    else if (c->getDomain().isFinite()) range_ = c->getDomain();
    // A trimmed piece of a closed profile does not close in u, so the range must also equal the
    // curve's principal range.
    uPeriodic_ = c->isPeriodic() && range_.isFinite() && c->principalRange().isEqual(range_, 1e-9);
}

Zr_BaseSurface3* Zr_SpunSurface3::clone() const {
    TARVBaseCurve3D* c = def_.curve ? def_.curve->clone() : nullptr;
    // A profile that cannot be copied makes the whole clone fail, as the result would otherwise
    // share its curve with this surface.
    if (def_.curve && !c) return nullptr;
    Zr_SpunSurface3* s = new Zr_SpunSurface3(*this);
    s->def_.curve = TARVBaseCurve3DHandle(c);
    return s;
}

// Rodrigues' formula for turning w about rot_, which must be a unit vector; c and s are the cosine
// and sine of the angle, and a negated s turns back. With rot_ = (0, 0, 1), c = 0 and s = 1, the
// vector (2, 0, 5) gives (0, 2, 0) + (0, 0, 5) = (0, 2, 5).
TARVPoint3D Zr_SpunSurface3::turn(const TARVPoint3D& w, double c, double s) const {
    return w * c + rot_.cross(w) * s + rot_ * (rot_.dot(w) * (1.0 - c));
}

TARVPoint3D Zr_SpunSurface3::eval(const TARVPoint2D& uv, Zr_Flat3* d) const {
    if (!defined_) return noPoint(d);
    TARVCurveDerivatives3D cd(d ? d->order() : 0);
    const TARVPoint3D lam = def_.curve->eval(uv.x(), &cd);
    const double c = std::cos(uv.y()), s = std::sin(uv.y());
    const TARVPoint3D w = lam - def_.axisPoint;
    const TARVPoint3D p = def_.axisPoint + turn(w, c, s);
    if (d) {
        // d/dv of the turn of x: -s x_perp + c (n x x).
        auto dturn = [&](const TARVPoint3D& x) { return (x - rot_ * rot_.dot(x)) * (-s) + rot_.cross(x) * c; };
        const TARVPoint3D wp = w - rot_ * rot_.dot(w);
        // The turn is linear in its vector, so the u derivatives are the turned profile
        // derivatives and the mixed one is dturn of the first. In the second v derivative only the
        // part across the axis appears, since the part along it does not change with v.
        setFlat(d, p, turn(cd[1], c, s), dturn(w), turn(cd[2], c, s), dturn(cd[1]),
                wp * (-c) - rot_.cross(w) * s);
    }
    return p;
}

Zr_Domain Zr_SpunSurface3::uPrincipalRange() const { return defined_ ? range_ : Zr_Domain(); }

Zr_Domain Zr_SpunSurface3::vPrincipalRange() const {
    return defined_ ? Zr_Domain(0.0, kTwoPi, Zr_Def::FuzzKnot) : Zr_Domain();
}

// Finds a start (u, v) from the rotational symmetry and passes it to invertNewton. A finite range
// is searched as a plane curve problem in (radius, height); an unbounded profile is inverted after
// p has been turned back into its meridian plane.
TARVPoint2D Zr_SpunSurface3::invert(const TARVPoint3D& p, Zr_Flat3* d) const {
    if (!defined_ || !finite(p)) {
        noPoint(d);
        return TARVPoint2D();
    }
    const TARVBaseCurve3D& curve = *def_.curve;
    const TARVPoint3D& L = def_.axisPoint;
    const Zr_Domain V = vPrincipalRange();
    const TARVPoint3D w = p - L;
    const TARVPoint3D wp = w - rot_ * rot_.dot(w);
    // The tolerance grows with the distance from axisPoint, as rounding in wp does. On the axis
    // every angle is equally near, so angleTo then settles on 0.
    const double tiny = Zr_Def::FuzzReal * (1.0 + w.Length());
    const bool offAxis = wp.Length() > tiny;
    // The angle that turns from onto p's meridian.
    auto angleTo = [&](const TARVPoint3D& from) {
        if (!offAxis || !(from.Length() > Zr_Def::FuzzReal)) return 0.0;
        // Signed angle about rot_. With rot_ = (0, 0, 1), from = (1, 0, 0) and wp = (0, 2, 0), the
        // arguments are 2 and 0, which gives a quarter turn.
        return std::atan2(rot_.dot(from.cross(wp)), from.dot(wp));
    };
    if (range_.isFinite()) {
        // The distance to the circle a profile point turns on is the distance
        // in the meridian half-plane: (radius, height) of the point against
        // those of p.
        auto meridian = [&](TARVPoint3D& q, TARVPoint3D& d1, TARVPoint3D& d2) {
            const TARVPoint3D x = q - L;
            const double z = rot_.dot(x), z1 = rot_.dot(d1), z2 = rot_.dot(d2);
            const TARVPoint3D r = x - rot_ * z, r1 = d1 - rot_ * z1, r2 = d2 - rot_ * z2;
            const double rho = r.Length();
            // On the axis the radius has a corner and r / rho is undefined, so the length of r1
            // serves as the slope and the second derivative is 0. Elsewhere both follow from rho *
            // rho = r.r: for r = (3, 4, 0), r1 = (1, 0, 0) and r2 = 0, rho is 5, rho1 is 0.6 and
            // rho2 is (1 - 0.36) / 5 = 0.128.
            double rho1 = r1.Length(), rho2 = 0.0;
            if (rho > Zr_Def::FuzzReal * (1.0 + x.Length())) {
                rho1 = r.dot(r1) / rho;
                rho2 = (r1.dot(r1) + r.dot(r2) - rho1 * rho1) / rho;
            }
            q = TARVPoint3D(rho, z, 0.0);
            d1 = TARVPoint3D(rho1, z1, 0.0);
            d2 = TARVPoint3D(rho2, z2, 0.0);
        };
        TARVCurveNumerics::NearestSearch search(TARVPoint3D(wp.Length(), rot_.dot(w), 0.0));
        TARVCurveNumerics::searchCurve(search, curve, range_.low(), range_.high(), meridian);
        // bestG stays at HUGE_VAL when the search met no usable point; the low end of the range
        // then serves as start.
        const double u = search.bestG() < HUGE_VAL ? search.best() : range_.low();
        const TARVPoint3D lam = curve.eval(u) - L;
        // atan2 answers between -pi and pi, while v runs from 0 to 2 pi, so the angle is brought
        // into V.
        const double v = V.principalParam(angleTo(lam - rot_ * rot_.dot(lam)));
        return invertNewton(p, TARVPoint2D(u, v), d);
    }
    // An unbounded profile: an off-axis point of it gives the meridian to
    // turn p into.
    TARVPoint3D qp;
    // A profile may touch or cross the axis at a parameter, and a point there fixes no meridian.
    // The first of these samples clearly off the axis is taken.
    for (double t : {0.0, 1.0, -1.0, 10.0, -10.0}) {
        const TARVPoint3D q = curve.eval(t) - L;
        qp = q - rot_ * rot_.dot(q);
        if (qp.Length() > Zr_Def::FuzzReal * (1.0 + q.Length())) break;
    }
    const double theta = angleTo(qp);
    TARVPoint2D best;
    double bestD = HUGE_VAL;
    // The full meridian plane holds two half-planes, and the profile may come nearest to p in
    // either, so p is turned back by theta and by theta + pi and the nearer result kept. For p on
    // the axis both turns give the same point, and one pass is enough.
    for (int side = 0; side < (offAxis ? 2 : 1); ++side) {
        const double a = theta + side * kPi;
        const double u = curve.invert(L + turn(w, std::cos(a), -std::sin(a)));
        const TARVPoint3D lam = curve.eval(u) - L;
        const double v = V.principalParam(angleTo(lam - rot_ * rot_.dot(lam)));
        const TARVPoint2D uv = invertNewton(p, TARVPoint2D(u, v));
        const double dist = distanceAt(*this, p, uv);
        if (dist < bestD) {
            bestD = dist;
            best = uv;
        }
    }
    // The derivatives are evaluated once, for the winner, since the trial inversions do not ask
    // for them.
    if (d) eval(best, d);
    return best;
}

// Bounds the full turn whatever the v range of the span, so for a partial turn the box may be
// larger than needed. It fails when neither the span nor range_ gives a finite u range.
QELMResult Zr_SpunSurface3::GetBoundingBox(const Zr_Span& span, TARVBox3D& box) const {
    box.reset();
    const Zr_Domain U = pickRange(span.getU(), range_);
    if (!defined_ || !U.isFinite()) return QELMResult(QELMResult::Failure);
    TARVBox3D pbox;
    if (def_.curve->GetBoundingBox(orderedRange(U), pbox).IsFailure() || pbox.isEmpty())
        return QELMResult(QELMResult::Failure);
    // The cylinder about the axis that holds every turn of the profile box:
    // the axial extent and the largest distance from the axis are those of
    // the box's corners.
    const TARVPoint3D& L = def_.axisPoint;
    // For rot_ = (0, 0, 1) through the origin and a profile box from (1, 0, 0) to (2, 0, 3), the
    // heights run from 0 to 3 and rmax is 2, so the result is (-2, -2, 0) to (2, 2, 3).
    double hmin = HUGE_VAL, hmax = -HUGE_VAL, rmax = 0.0;
    for (int i = 0; i < 8; ++i) {
        const TARVPoint3D q = pbox.getCorner(i) - L;
        const double h = q.dot(rot_);
        hmin = std::min(hmin, h);
        hmax = std::max(hmax, h);
        rmax = std::max(rmax, (q - rot_ * h).Length());
    }
    double lo[3], hi[3];
    for (int i = 0; i < 3; ++i) {
        // A disc of radius r across the unit vector n reaches r * sqrt(1 - n[i] * n[i]) along
        // coordinate i: with n = (0.6, 0, 0.8) and r = 10 that is 8, 10 and 6. The max keeps
        // rounding from putting a negative number under the root.
        const double ext = rmax * std::sqrt(std::max(0.0, 1.0 - rot_[i] * rot_[i]));
        const double a = L[i] + hmin * rot_[i], b = L[i] + hmax * rot_[i];
        lo[i] = std::min(a, b) - ext;
        hi[i] = std::max(a, b) + ext;
    }
    box.ExtendTo(TARVPoint3D(lo[0], lo[1], lo[2]));
    box.ExtendTo(TARVPoint3D(hi[0], hi[1], hi[2]));
    return QELMResult(QELMResult::Success);
}

void Zr_SpunSurface3::apply(const TARVMorph3D& m) {
    if (!defined_) return;
    const MorphInfo info = morphInfo(m);
    // Only a similarity keeps the circles of the turn circular, so another morph leaves the
    // surface undefined. ownCurve keeps other holders of the profile from seeing it move.
    TARVBaseCurve3DHandle c = info.similar ? ownCurve(def_.curve) : TARVBaseCurve3DHandle();
    if (!c) {
        defined_ = false;
        return;
    }
    c->apply(m);
    def_.curve = c;
    def_.axisPoint = m.applyToPoint(def_.axisPoint);
    def_.axisDir = m.applyToVector(def_.axisDir);
    def_.reference = m.applyToVector(def_.reference);
    // A reflection turns the other way about the image of the axis.
    rot_ = m.applyToVector(rot_).Normalized() * signOf(info.det);
    handed_ *= signOf(info.det);
    update();
}

void Zr_SpunSurface3::traverseWith(Zr_SurfaceCallback3* cb, const TARVMorph3D& m) const {
    if (cb) cb->doCallback(def_, m);
}

TARVCurve3DHandle Zr_SpunSurface3::isoCurveU(double u) const {
    if (!defined_ || !std::isfinite(u)) return TARVCurve3DHandle();
    const TARVPoint3D w = def_.curve->eval(u) - def_.axisPoint;
    const TARVPoint3D along = rot_ * rot_.dot(w);
    const TARVPoint3D wp = w - along;
    // A profile point on the axis turns on a circle of radius zero, which has no iso-curve.
    // Otherwise the ellipse has two equal, perpendicular half axes and starts at the profile
    // point, so its parameter is v.
    if (!(wp.Length() > Zr_Def::FuzzPos)) return TARVCurve3DHandle();
    return makeIso(TARVBaseCurve3DHandle(new TARVEllipse3D(def_.axisPoint + along, wp, rot_.cross(wp))),
                   vPrincipalRange());
}

TARVCurve3DHandle Zr_SpunSurface3::isoCurveV(double v) const {
    if (!defined_ || !std::isfinite(v)) return TARVCurve3DHandle();
    TARVBaseCurve3D* c = def_.curve->clone();
    if (!c) return approximateIso(*this, false, v, range_);
    TARVBaseCurve3DHandle h(c);
    // turnMorph needs a unit axis, which rot_ is. Turning about rot_ and not axisDir makes the
    // curve agree with eval at the same v.
    c->apply(turnMorph(def_.axisPoint, rot_, v));
    return makeIso(h, range_);
}

// ---------------------------------------------------------------------------
// Zr_SweptSurface3

Zr_SweptSurface3Def::Zr_SweptSurface3Def(const TARVBaseCurve3DHandle& profile, const TARVPoint3D& dir)
    : curve(TARVCurve3D::Create(profile)), direction(dir) {}

Zr_SweptSurface3::Zr_SweptSurface3(const Zr_SweptSurface3Def& d) : def_(d) { update(); }

Zr_SweptSurface3::Zr_SweptSurface3(const Zr_SweptSurface3&) = default;

void Zr_SweptSurface3::update() {
    defined_ = def_.curve && def_.curve->isDefined() && usable(def_.direction);
}

Zr_BaseSurface3* Zr_SweptSurface3::clone() const {
    TARVBaseCurve3D* c = def_.curve ? def_.curve->clone() : nullptr;
    if (def_.curve && !c) return nullptr;
    Zr_SweptSurface3* s = new Zr_SweptSurface3(*this);
    // The default copy still shares the curve, so a kernel curve made from the cloned profile
    // takes its place.
    s->def_.curve = c ? TARVCurve3D::Create(TARVBaseCurve3DHandle(c)) : TARVCurve3DHandle();
    return s;
}

TARVPoint3D Zr_SweptSurface3::eval(const TARVPoint2D& uv, Zr_Flat3* d) const {
    if (!defined_) return noPoint(d);
    TARVCurveDerivatives3D cd(d ? d->order() : 0);
    const TARVPoint3D p = def_.curve->eval(uv.x(), &cd) + def_.direction * uv.y();
    // The surface is linear in v, so the mixed and second v derivatives vanish.
    setFlat(d, p, cd[1], def_.direction, cd[2], TARVPoint3D(), TARVPoint3D());
    return p;
}

Zr_Domain Zr_SweptSurface3::uPrincipalRange() const {
    if (!defined_) return Zr_Domain();
    const Zr_Domain r = def_.curve->getDomain();
    return r.isFinite() ? r : Zr_Domain();
}

bool Zr_SweptSurface3::isUPeriodic() const { return defined_ && def_.curve->isPeriodic(); }

TARVPoint2D Zr_SweptSurface3::invert(const TARVPoint3D& p, Zr_Flat3* d) const {
    if (!defined_ || !finite(p)) {
        noPoint(d);
        return TARVPoint2D();
    }
    const TARVCurve3D& curve = *def_.curve;
    const TARVPoint3D& D = def_.direction;
    const double dd = D.dot(D);
    const Zr_Domain U = uPrincipalRange();
    // Across D: the distance to the line through the profile point is the
    // distance of the two projections across D.
    auto across = [&](const TARVPoint3D& w) { return w - D * (w.dot(D) / dd); };
    // Only u has to be searched: once it is known, v follows from a projection on D. Both ways of
    // finding u look at the problem across D, where moving along v has no effect.
    double u;
    if (U.isFinite()) {
        TARVCurveNumerics::NearestSearch search(across(p));
        TARVCurveNumerics::searchCurve(search, curve, U.low(), U.high(), [&](TARVPoint3D& q, TARVPoint3D& d1, TARVPoint3D& d2) {
            q = across(q);
            d1 = across(d1);
            d2 = across(d2);
        });
        u = search.bestG() < HUGE_VAL ? search.best() : U.low();
    } else {
        // p moved along D into the plane through the profile's start across D.
        const TARVPoint3D start = curve.eval(0.0);
        // This point matches the profile exactly only when the profile lies in that plane. For
        // other profiles u is merely a start, which invertNewton takes further.
        u = curve.invert(p - D * ((p - start).dot(D) / dd));
    }
    // Dividing by dd and not by the length lets direction have any length: with D = (0, 0, 2) and
    // a difference of (1, 0, 6), v is 12 / 4 = 3.
    const double v = (p - curve.eval(u)).dot(D) / dd;
    return invertNewton(p, TARVPoint2D(u, v), d);
}

QELMResult Zr_SweptSurface3::GetBoundingBox(const Zr_Span& span, TARVBox3D& box) const {
    box.reset();
    const Zr_Domain U = pickRange(span.getU(), uPrincipalRange());
    // Unlike the spun surface, v has no natural range here, so the span must bring a finite one.
    if (!defined_ || !U.isFinite() || !span.getV().isFinite()) return QELMResult(QELMResult::Failure);
    TARVBox3D pbox;
    if (def_.curve->GetBoundingBox(orderedRange(U), pbox).IsFailure() || pbox.isEmpty())
        return QELMResult(QELMResult::Failure);
    // Position is linear in v, so the profile boxes shifted to the two ends of the v range bound
    // everything in between, in whichever order the ends come.
    for (double v : {span.getV().low(), span.getV().high()}) {
        box.ExtendTo(pbox.getLow() + def_.direction * v);
        box.ExtendTo(pbox.getHigh() + def_.direction * v);
    }
    return QELMResult(QELMResult::Success);
}

void Zr_SweptSurface3::apply(const TARVMorph3D& m) {
    if (!defined_) return;
    const MorphInfo info = morphInfo(m);
    // Any regular affine morph turns a swept surface into a swept surface, so no similarity is
    // asked for. A NaN determinant passes the comparison with 0 and is caught by isfinite.
    if (!(info.det != 0.0) || !std::isfinite(info.det)) {
        defined_ = false;
        return;
    }
    // The curve is moved in place below, so a shared one is first replaced by a copy; otherwise
    // its other holders would move too.
    if (def_.curve->IsShared()) {
        TARVBaseCurve3D* c = def_.curve->clone();
        if (!c) {
            defined_ = false;
            return;
        }
        def_.curve = TARVCurve3D::Create(TARVBaseCurve3DHandle(c));
    }
    def_.curve->apply(m);
    def_.direction = m.applyToVector(def_.direction);
    handed_ *= signOf(info.det);
    update();
}

void Zr_SweptSurface3::traverseWith(Zr_SurfaceCallback3* cb, const TARVMorph3D& m) const {
    if (cb) cb->doCallback(def_, m);
}

TARVCurve3DHandle Zr_SweptSurface3::isoCurveU(double u) const {
    if (!defined_ || !std::isfinite(u)) return TARVCurve3DHandle();
    return makeIso(TARVBaseCurve3DHandle(new TARVLine3D(def_.curve->eval(u), def_.direction)), Zr_Domain());
}

TARVCurve3DHandle Zr_SweptSurface3::isoCurveV(double v) const {
    if (!defined_ || !std::isfinite(v)) return TARVCurve3DHandle();
    TARVBaseCurve3D* c = def_.curve->clone();
    if (!c) return approximateIso(*this, false, v, uPrincipalRange());
    TARVBaseCurve3DHandle h(c);
    c->apply(TARVMorph3D(def_.direction * v));
    return makeIso(h, uPrincipalRange());
}

// ---------------------------------------------------------------------------
// Zr_OffsetSurface3

Zr_OffsetSurface3::Zr_OffsetSurface3(const Zr_OffsetSurface3Def& d) : def_(d) { update(); }

Zr_OffsetSurface3::Zr_OffsetSurface3(const Zr_OffsetSurface3&) = default;

void Zr_OffsetSurface3::update() {
    defined_ = def_.base && def_.base->isDefined() && std::isfinite(def_.distance);
}

Zr_BaseSurface3* Zr_OffsetSurface3::clone() const {
    Zr_BaseSurface3* b = def_.base ? def_.base->clone() : nullptr;
    if (def_.base && !b) return nullptr;
    Zr_OffsetSurface3* s = new Zr_OffsetSurface3(*this);
    s->def_.base = Zr_BaseSurface3Handle(b);
    return s;
}

bool Zr_OffsetSurface3::IsRightHandedUV() const { return !def_.base || def_.base->IsRightHandedUV(); }

// Point and first derivatives of the offset: out[0] is the point, out[1] the u and out[2] the v
// derivative. Where the base has no usable normal it returns false and leaves the base's own
// values in out, which eval then uses.
bool Zr_OffsetSurface3::evalFirst(double u, double v, TARVPoint3D out[3]) const {
    Zr_Flat3 f(2);
    const TARVPoint3D b = def_.base->eval(TARVPoint2D(u, v), &f);
    out[0] = b;
    out[1] = f[1];
    out[2] = f[2];
    if (f.count() < 6) return false;
    const TARVPoint3D &bu = f[1], &bv = f[2], &buu = f[3], &buv = f[4], &bvv = f[5];
    const TARVPoint3D n = bu.cross(bv);
    const double len = n.Length();
    if (!(len > Zr_Def::FuzzReal * bu.Length() * bv.Length()) || !(len > 0.0)) return false;
    // The cross product of the derivatives flips with the handedness of the base, so the sign
    // keeps the offset on the same side. For bu = (2, 0, 0), bv = (0, 3, 0) and distance 5, the
    // point moves by +5 in z on a right-handed base and by -5 on a left-handed one.
    const double sg = def_.base->IsRightHandedUV() ? 1.0 : -1.0;
    const TARVPoint3D nh = n * (1.0 / len);
    const TARVPoint3D nu = buu.cross(bv) + bu.cross(buv);
    const TARVPoint3D nv = buv.cross(bv) + bu.cross(bvv);
    const double dd = def_.distance * sg;
    out[0] = b + nh * dd;
    // The derivative of a unit normal is that of n without its part along nh, divided by len. This
    // is why evalFirst needs second derivatives of the base.
    out[1] = bu + (nu - nh * nh.dot(nu)) * (dd / len);
    out[2] = bv + (nv - nh * nh.dot(nv)) * (dd / len);
    return true;
}

TARVPoint3D Zr_OffsetSurface3::eval(const TARVPoint2D& uv, Zr_Flat3* d) const {
    if (!defined_) return noPoint(d);
    const double u = uv.x(), v = uv.y();
    TARVPoint3D o[3];
    evalFirst(u, v, o);
    if (!d) return o[0];
    if (d->order() < 2) {
        setFlat(d, o[0], o[1], o[2], TARVPoint3D(), TARVPoint3D(), TARVPoint3D());
        return o[0];
    }
    // Exact second derivatives would take third derivatives of the base, so they are central
    // differences of the first ones. The step grows with the parameter to stay above rounding: at
    // u = 99 it is 0.001.
    const double hu = 1e-5 * (1.0 + std::fabs(u)), hv = 1e-5 * (1.0 + std::fabs(v));
    TARVPoint3D a[3], b[3], c[3], e[3];
    evalFirst(u + hu, v, a);
    evalFirst(u - hu, v, b);
    evalFirst(u, v + hv, c);
    evalFirst(u, v - hv, e);
    const TARVPoint3D suu = (a[1] - b[1]) * (0.5 / hu);
    const TARVPoint3D svv = (c[2] - e[2]) * (0.5 / hv);
    // The mixed derivative can be had from either first derivative; the mean of both treats u and
    // v alike.
    const TARVPoint3D suv = ((c[1] - e[1]) * (0.5 / hv) + (a[2] - b[2]) * (0.5 / hu)) * 0.5;
    setFlat(d, o[0], o[1], o[2], suu, suv, svv);
    return o[0];
}

Zr_Domain Zr_OffsetSurface3::uPrincipalRange() const { return defined_ ? def_.base->uPrincipalRange() : Zr_Domain(); }
Zr_Domain Zr_OffsetSurface3::vPrincipalRange() const { return defined_ ? def_.base->vPrincipalRange() : Zr_Domain(); }
bool Zr_OffsetSurface3::isUPeriodic() const { return defined_ && def_.base->isUPeriodic(); }
bool Zr_OffsetSurface3::isVPeriodic() const { return defined_ && def_.base->isVPeriodic(); }

TARVPoint2D Zr_OffsetSurface3::invert(const TARVPoint3D& p, Zr_Flat3* d) const {
    if (!defined_ || !finite(p)) {
        noPoint(d);
        return TARVPoint2D();
    }
    // Base and offset share their normal line at equal parameters, so the base's answer is a good
    // start.
    return invertNewton(p, def_.base->invert(p), d);
}

QELMResult Zr_OffsetSurface3::GetBoundingBox(const Zr_Span& span, TARVBox3D& box) const {
    box.reset();
    if (!defined_) return QELMResult(QELMResult::Failure);
    TARVBox3D b;
    if (def_.base->GetBoundingBox(span, b).IsFailure() || b.isEmpty()) return QELMResult(QELMResult::Failure);
    // A point moves by at most |distance|, since the normal has unit length, so widening the base
    // box by that much on each side holds the offset.
    const double g = std::fabs(def_.distance);
    box.ExtendTo(b.getLow() - TARVPoint3D(g, g, g));
    box.ExtendTo(b.getHigh() + TARVPoint3D(g, g, g));
    return QELMResult(QELMResult::Success);
}

void Zr_OffsetSurface3::apply(const TARVMorph3D& m) {
    if (!defined_) return;
    const MorphInfo info = morphInfo(m);
    // Under a morph that is no similarity, points at equal distance from the base do not stay so,
    // and one distance could no longer describe the result.
    if (!info.similar) {
        defined_ = false;
        return;
    }
    Zr_BaseSurface3Handle b = ownSurface(def_.base);
    if (!b) {
        defined_ = false;
        return;
    }
    def_.base = b;
    def_.base->apply(m);
    def_.distance *= info.mu;
    update();
}

void Zr_OffsetSurface3::traverseWith(Zr_SurfaceCallback3* cb, const TARVMorph3D& m) const {
    if (cb) cb->doCallback(def_, m);
}

// Gives the iso-line of an unbounded offset when it is straight, else an empty handle. The base's
// iso-line must be a line, and the offset must agree with one at the parameters -1, 0 and 1.
TARVCurve3DHandle Zr_OffsetSurface3::offsetLine(bool fixU, double c) const {
    const TARVCurve3DHandle b = fixU ? def_.base->isoCurveU(c) : def_.base->isoCurveV(c);
    if (!b || TARVCurveType::getType(b.get()) != TARVCurveType_Line) return TARVCurve3DHandle();
    TARVPoint3D o[3][3];
    for (int i = 0; i < 3; ++i) {
        const double t = i - 1.0;
        if (!(fixU ? evalFirst(c, t, o[i]) : evalFirst(t, c, o[i]))) return TARVCurve3DHandle();
    }
    // evalFirst stores the v derivative at index 2, and v is the one that runs when u is fixed.
    const int k = fixU ? 2 : 1;
    const TARVPoint3D root = o[1][0], dir = o[1][k];
    for (int i = 0; i < 3; ++i) {
        const double t = i - 1.0;
        // Position and derivative are both compared, so the line must also run at the surface's
        // own speed: the sample at t = 1 has to lie at root + dir.
        if ((o[i][0] - (root + dir * t)).Length() > Zr_Def::FuzzPos ||
            (o[i][k] - dir).Length() > Zr_Def::FuzzReal * (1.0 + dir.Length()))
            return TARVCurve3DHandle();
    }
    return makeIso(TARVBaseCurve3DHandle(new TARVLine3D(root, dir)), Zr_Domain());
}

TARVCurve3DHandle Zr_OffsetSurface3::isoCurveU(double u) const {
    if (!defined_ || !std::isfinite(u)) return TARVCurve3DHandle();
    const Zr_Domain V = vPrincipalRange();
    // approximateIso needs a finite range; over an unbounded one only a straight iso-line can be
    // given.
    return V.isFinite() ? approximateIso(*this, true, u, V) : offsetLine(true, u);
}

TARVCurve3DHandle Zr_OffsetSurface3::isoCurveV(double v) const {
    if (!defined_ || !std::isfinite(v)) return TARVCurve3DHandle();
    const Zr_Domain U = uPrincipalRange();
    return U.isFinite() ? approximateIso(*this, false, v, U) : offsetLine(false, v);
}
