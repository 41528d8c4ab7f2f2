// Planes, cones, ellipsoids and tori.
#include "Zr_Surface3.h"

#include "Zr_SurfaceTools.h"

#include <algorithm>
#include <cmath>

using namespace Zr_SurfaceTools;

namespace {

double signOf(double x) { return x < 0.0 ? -1.0 : 1.0; }

// Near equal lengths and perpendicular.
bool circularPair(const TARVPoint3D& a, const TARVPoint3D& b) {
    const double la = a.Length(), lb = b.Length();
    return std::fabs(la - lb) <= 1e-12 * std::max(la, lb) && std::fabs(a.dot(b)) <= 1e-12 * la * lb;
}

// [low, high] with the ends in order.
void ordered(const Zr_Domain& d, double& lo, double& hi) {
    lo = std::min(d.low(), d.high());
    hi = std::max(d.low(), d.high());
}

} // namespace

// ---------------------------------------------------------------------------
// Zr_Plane3

Zr_Plane3::Zr_Plane3(const TARVPoint3D& point, const TARVPoint3D& normal) {
    def_.origin = point;
    defined_ = finite(point) && usable(normal);
    if (!defined_) return;
    const TARVPoint3D n = normal.Normalized();
    TARVPoint3D c(1, 0, 0);
    if (TARVPoint::IsWithinTolerance(n, TARVPoint3D(1, 0, 0), Zr_Def::FuzzPos) ||
        TARVPoint::IsWithinTolerance(n, TARVPoint3D(-1, 0, 0), Zr_Def::FuzzPos))
        c = TARVPoint3D(0, 1, 0);
    TARVPoint3D x = c - n * c.dot(n);
    x.Normalize();
    def_.xAxis = x;
    def_.yAxis = n.cross(x);
    def_.normal = n;
    update();
}

void Zr_Plane3::update() {
    defined_ = defined_ && finite(def_.origin) && usable(def_.xAxis) && usable(def_.yAxis) &&
               !parallel(def_.xAxis, def_.yAxis);
}

TARVPoint3D Zr_Plane3::eval(const TARVPoint2D& uv, Zr_Flat3* d) const {
    if (!defined_) return noPoint(d);
    const TARVPoint3D p = def_.origin + def_.xAxis * uv.x() + def_.yAxis * uv.y();
    setFlat(d, p, def_.xAxis, def_.yAxis, TARVPoint3D(), TARVPoint3D(), TARVPoint3D());
    return p;
}

TARVPoint2D Zr_Plane3::invert(const TARVPoint3D& p, Zr_Flat3* d) const {
    if (!defined_) {
        noPoint(d);
        return TARVPoint2D();
    }
    const TARVPoint3D w = p - def_.origin;
    const TARVPoint3D& x = def_.xAxis;
    const TARVPoint3D& y = def_.yAxis;
    const double a = x.dot(x), b = x.dot(y), c = y.dot(y);
    const double g1 = w.dot(x), g2 = w.dot(y);
    const double det = a * c - b * b;
    const TARVPoint2D uv((c * g1 - b * g2) / det, (a * g2 - b * g1) / det);
    if (d) eval(uv, d);
    return uv;
}

TARVBSplineNetDef3D Zr_Plane3::bspline(const Zr_Span& span, double tol, double* err) const {
    return bspline(span, 0, 0, tol, err);
}

TARVBSplineNetDef3D Zr_Plane3::bspline(const Zr_Span& span, int uDegree, int vDegree, double tol,
                                        double* err) const {
    const int pu = uDegree <= 0 ? 1 : uDegree, pv = vDegree <= 0 ? 1 : vDegree;
    if (!defined_ || !span.getU().isFinite() || !span.getV().isFinite() || pu > Zr_Partition::kMaxDegree ||
        pv > Zr_Partition::kMaxDegree)
        return TARVBSplineNetDef3D();
    double u0, u1, v0, v1;
    ordered(span.getU(), u0, u1);
    ordered(span.getV(), v0, v1);
    if (!(u1 > u0) || !(v1 > v0)) return TARVBSplineNetDef3D();
    Zr_Partition uk(pu, Zr_Def::FuzzKnot), vk(pv, Zr_Def::FuzzKnot);
    uk.insert(u0, pu);
    uk.insert(u1, pu);
    vk.insert(v0, pv);
    vk.insert(v1, pv);
    // A linear function's Bezier poles are its values at equal steps.
    TARVPolygonNetWeight3D net;
    for (int i = 0; i <= pu; ++i) {
        TARVPolygonWeight3D row;
        for (int j = 0; j <= pv; ++j)
            row.append(TARVWeightPoint3D(eval(TARVPoint2D(u0 + (u1 - u0) * i / pu, v0 + (v1 - v0) * j / pv)), 1.0));
        net.append(row);
    }
    if (err) *err = 0.0;
    return TARVBSplineNetDef3D(uk, vk, net, false, false);
}

QELMResult Zr_Plane3::GetBoundingBox(const Zr_Span& span, TARVBox3D& box) const {
    box.reset();
    if (!defined_ || !span.getU().isFinite() || !span.getV().isFinite()) return QELMResult(QELMResult::Failure);
    for (double u : {span.getU().low(), span.getU().high()})
        for (double v : {span.getV().low(), span.getV().high()}) box.ExtendTo(eval(TARVPoint2D(u, v)));
    return QELMResult(QELMResult::Success);
}

void Zr_Plane3::apply(const TARVMorph3D& m) {
    const MorphInfo info = morphInfo(m);
    if (!(info.det != 0.0) || !std::isfinite(info.det)) {
        defined_ = false;
        return;
    }
    def_.origin = m.applyToPoint(def_.origin);
    def_.xAxis = m.applyToVector(def_.xAxis);
    def_.yAxis = m.applyToVector(def_.yAxis);
    handed_ *= signOf(info.det);
    def_.normal = def_.xAxis.cross(def_.yAxis).Normalized() * handed_;
    update();
}

void Zr_Plane3::traverseWith(Zr_SurfaceCallback3* cb, const TARVMorph3D& m) const {
    if (cb) cb->doCallback(def_, m);
}

TARVCurve3DHandle Zr_Plane3::isoCurveU(double u) const {
    if (!defined_) return TARVCurve3DHandle();
    return makeIso(TARVBaseCurve3DHandle(new TARVLine3D(def_.origin + def_.xAxis * u, def_.yAxis)), Zr_Domain());
}

TARVCurve3DHandle Zr_Plane3::isoCurveV(double v) const {
    if (!defined_) return TARVCurve3DHandle();
    return makeIso(TARVBaseCurve3DHandle(new TARVLine3D(def_.origin + def_.yAxis * v, def_.xAxis)), Zr_Domain());
}

// ---------------------------------------------------------------------------
// Zr_Cone3

Zr_Cone3Def::Zr_Cone3Def(const TARVEllipseDef3D& e, double c, double s, double h, bool cyl)
    : base(e), cosA(c), sinA(s), third(h), cylinder(cyl) {
    const TARVPoint3D n = axis();
    const double a1 = e.major.Length();
    const bool ok = std::isfinite(c) && std::fabs(c) >= Zr_Def::FuzzReal && std::isfinite(s) && std::isfinite(h) &&
                    h != 0.0 && !(cyl && std::fabs(s) > Zr_Def::FuzzReal) && a1 > 0.0 && std::isfinite(a1);
    if (!ok) return;  // axisStep stays zero: the cone is not defined
    const double t = cyl ? 0.0 : s / c;
    axisStep = n * (-h);
    growth = h * t / a1;
}

TARVPoint3D Zr_Cone3Def::axis() const {
    if (parallel(base.major, base.minor)) return TARVPoint3D();
    return base.major.cross(base.minor).Normalized();
}

double Zr_Cone3Def::apexParameter() const { return growth != 0.0 ? -1.0 / growth : std::nan(""); }

Zr_Cone3::Zr_Cone3(const TARVEllipseDef3D& base, double cosA, double sinA, double third, bool cylinder)
    : def_(base, cosA, sinA, third, cylinder) {
    update();
}

void Zr_Cone3::update() {
    const TARVPoint3D& a1 = def_.base.major;
    const TARVPoint3D& a2 = def_.base.minor;
    const TARVPoint3D& h = def_.axisStep;
    defined_ = finite(def_.base.centre) && usable(a1) && usable(a2) && !parallel(a1, a2) && usable(h) &&
               std::isfinite(def_.growth);
    if (defined_) {
        // The axis step must leave the base plane.
        const TARVPoint3D n = def_.axis();
        defined_ = std::fabs(h.dot(n)) > Zr_Def::FuzzReal * h.Length();
    }
    circular_ = defined_ && circularPair(a1, a2) && parallel(h, def_.axis()) &&
                h.cross(def_.axis()).Length() <= 1e-12 * h.Length();
}

bool Zr_Cone3::IsRightHandedUV() const {
    return det3(def_.base.major, def_.base.minor, def_.axisStep) < 0.0;
}

TARVPoint3D Zr_Cone3::eval(const TARVPoint2D& uv, Zr_Flat3* d) const {
    if (!defined_) return noPoint(d);
    const double u = uv.x(), cv = std::cos(uv.y()), sv = std::sin(uv.y());
    const TARVPoint3D& a1 = def_.base.major;
    const TARVPoint3D& a2 = def_.base.minor;
    const TARVPoint3D e = a1 * cv + a2 * sv;
    const double k = def_.growth;
    const double rho = 1.0 + k * u;
    const TARVPoint3D p = def_.base.centre + e * rho + def_.axisStep * u;
    if (d) {
        const TARVPoint3D ed = a2 * cv - a1 * sv;
        setFlat(d, p, e * k + def_.axisStep, ed * rho, TARVPoint3D(), ed * k, e * (-rho));
    }
    return p;
}

Zr_Domain Zr_Cone3::vPrincipalRange() const {
    return defined_ ? Zr_Domain(0.0, kTwoPi, Zr_Def::FuzzKnot) : Zr_Domain();
}

TARVPoint2D Zr_Cone3::invert(const TARVPoint3D& p, Zr_Flat3* d) const {
    if (!defined_ || !finite(p)) {
        noPoint(d);
        return TARVPoint2D();
    }
    const Zr_Domain V = vPrincipalRange();
    const TARVPoint3D w = p - def_.base.centre;
    if (!circular_) {
        // The cone is the union of its generator lines: the nearest point of
        // the line at v is in closed form, the best v is searched.
        auto onLine = [&](double v, double& u) {
            const TARVPoint3D e = def_.base.major * std::cos(v) + def_.base.minor * std::sin(v);
            const TARVPoint3D dir = e * def_.growth + def_.axisStep, r = w - e;
            u = r.dot(dir) / dir.dot(dir);
            const TARVPoint3D off = r - dir * u;
            return off.dot(off);
        };
        const int n = 64;
        double g[n + 1], u;
        for (int i = 0; i <= n; ++i) g[i] = onLine(kTwoPi * i / n, u);
        TARVPoint2D best;
        double bestG = HUGE_VAL;
        for (int i = 0; i < n; ++i) {
            const double gl = g[(i + n - 1) % n], gr = g[i + 1];
            if (!(g[i] <= gl && g[i] <= gr)) continue;
            // Golden section on the sampled dip.
            double a = kTwoPi * (i - 1) / n, b = kTwoPi * (i + 1) / n;
            const double k = 0.5 * (3.0 - std::sqrt(5.0));
            double x1 = a + k * (b - a), x2 = b - k * (b - a), f1 = onLine(x1, u), f2 = onLine(x2, u);
            for (int it = 0; it < 80 && b - a > 1e-15; ++it) {
                if (f1 <= f2) {
                    b = x2;
                    x2 = x1;
                    f2 = f1;
                    x1 = a + k * (b - a);
                    f1 = onLine(x1, u);
                } else {
                    a = x1;
                    x1 = x2;
                    f1 = f2;
                    x2 = b - k * (b - a);
                    f2 = onLine(x2, u);
                }
            }
            const double v = 0.5 * (a + b);
            const double gv = onLine(v, u);
            if (gv < bestG) {
                bestG = gv;
                best = TARVPoint2D(u, V.principalParam(v));
            }
        }
        return invertNewton(p, best, d);
    }
    const double r = def_.base.major.Length();
    const TARVPoint3D ex = def_.base.major * (1.0 / r);
    const TARVPoint3D ey = def_.base.minor.Normalized();
    const double hl = def_.axisStep.Length();
    const TARVPoint3D az = def_.axisStep * (1.0 / hl);
    const double x = w.dot(ex), y = w.dot(ey), z = w.dot(az);
    const double dd = std::hypot(x, y);
    // On the axis (within FuzzReal, relative) the angle is 0.
    const double v0 = dd > Zr_Def::FuzzReal * (1.0 + w.Length()) ? std::atan2(y, x) : 0.0;
    const double k = def_.growth;
    const double den = r * r * k * k + hl * hl;
    // The two generators in the point's meridian plane: at v0 (radial dd)
    // and at v0 + pi (radial -dd).
    const double u1 = ((dd - r) * r * k + z * hl) / den;
    const double u2 = ((-dd - r) * r * k + z * hl) / den;
    const double d1 = std::hypot(dd - r * (1.0 + k * u1), z - hl * u1);
    const double d2 = std::hypot(-dd - r * (1.0 + k * u2), z - hl * u2);
    const TARVPoint2D uv = d2 < d1 ? TARVPoint2D(u2, V.principalParam(v0 + kPi)) : TARVPoint2D(u1, V.principalParam(v0));
    if (d) eval(uv, d);
    return uv;
}

QELMResult Zr_Cone3::GetBoundingBox(const Zr_Span& span, TARVBox3D& box) const {
    box.reset();
    const Zr_Domain V = pickRange(span.getV(), vPrincipalRange());
    if (!defined_ || !span.getU().isFinite() || !V.isFinite()) return QELMResult(QELMResult::Failure);
    double v0, v1;
    ordered(V, v0, v1);
    // For a fixed v the point is linear in u: the two end sections bound it.
    for (double u : {span.getU().low(), span.getU().high()}) {
        const double rho = 1.0 + def_.growth * u;
        addArcBox(def_.base.centre + def_.axisStep * u, def_.base.major * rho, def_.base.minor * rho, v0, v1, box);
    }
    return QELMResult(QELMResult::Success);
}

void Zr_Cone3::apply(const TARVMorph3D& m) {
    const MorphInfo info = morphInfo(m);
    if (!(info.det != 0.0) || !std::isfinite(info.det)) {
        defined_ = false;
        return;
    }
    def_.base.centre = m.applyToPoint(def_.base.centre);
    def_.base.major = m.applyToVector(def_.base.major);
    def_.base.minor = m.applyToVector(def_.base.minor);
    def_.axisStep = m.applyToVector(def_.axisStep);
    update();
    if (!defined_) return;
    def_.third = -def_.axisStep.dot(def_.axis());
    const double t = def_.growth * def_.base.major.Length() / def_.third;
    def_.cosA = 1.0 / std::sqrt(1.0 + t * t);
    def_.sinA = t * def_.cosA;
}

void Zr_Cone3::traverseWith(Zr_SurfaceCallback3* cb, const TARVMorph3D& m) const {
    if (cb) cb->doCallback(def_, m);
}

TARVCurve3DHandle Zr_Cone3::isoCurveU(double u) const {
    if (!defined_ || !std::isfinite(u)) return TARVCurve3DHandle();
    const double rho = 1.0 + def_.growth * u;
    if (!(std::fabs(rho) * def_.base.minor.Length() > Zr_Def::FuzzPos) ||
        !(std::fabs(rho) * def_.base.major.Length() > Zr_Def::FuzzPos))
        return TARVCurve3DHandle();
    return makeIso(TARVBaseCurve3DHandle(new TARVEllipse3D(def_.base.centre + def_.axisStep * u,
                                                           def_.base.major * rho, def_.base.minor * rho)),
                   vPrincipalRange());
}

TARVCurve3DHandle Zr_Cone3::isoCurveV(double v) const {
    if (!defined_ || !std::isfinite(v)) return TARVCurve3DHandle();
    const TARVPoint3D e = def_.base.major * std::cos(v) + def_.base.minor * std::sin(v);
    return makeIso(TARVBaseCurve3DHandle(new TARVLine3D(def_.base.centre + e, e * def_.growth + def_.axisStep)),
                   Zr_Domain());
}

// ---------------------------------------------------------------------------
// Zr_Ellipsoid3

Zr_Ellipsoid3::Zr_Ellipsoid3(const Zr_Ellipsoid3Def& d) : def_(d) { update(); }

void Zr_Ellipsoid3::update() {
    const TARVPoint3D &a = def_.axis1, &b = def_.axis2, &c = def_.axis3;
    det_ = det3(a, b, c);
    defined_ = finite(def_.centre) && usable(a) && usable(b) && usable(c) && std::isfinite(det_) &&
               std::fabs(det_) > Zr_Def::FuzzReal * a.Length() * b.Length() * c.Length();
    sphere_ = defined_ && circularPair(a, b) && circularPair(b, c) && circularPair(a, c);
}

TARVPoint3D Zr_Ellipsoid3::eval(const TARVPoint2D& uv, Zr_Flat3* d) const {
    if (!defined_) return noPoint(d);
    const double cu = std::cos(uv.x()), su = std::sin(uv.x()), cv = std::cos(uv.y()), sv = std::sin(uv.y());
    const TARVPoint3D &a = def_.axis1, &b = def_.axis2, &c = def_.axis3;
    const TARVPoint3D e = a * cu + b * su;   // the meridian's direction
    const TARVPoint3D ed = b * cu - a * su;  // its derivative
    const TARVPoint3D p = def_.centre + e * cv + c * sv;
    if (d) setFlat(d, p, ed * cv, c * cv - e * sv, e * (-cv), ed * (-sv), e * (-cv) - c * sv);
    return p;
}

Zr_Domain Zr_Ellipsoid3::uPrincipalRange() const {
    return defined_ ? Zr_Domain(0.0, kTwoPi, Zr_Def::FuzzKnot) : Zr_Domain();
}

Zr_Domain Zr_Ellipsoid3::vPrincipalRange() const {
    return defined_ ? Zr_Domain(-0.5 * kPi, 0.5 * kPi, Zr_Def::FuzzKnot) : Zr_Domain();
}

TARVPoint2D Zr_Ellipsoid3::invert(const TARVPoint3D& p, Zr_Flat3* d) const {
    if (!defined_ || !finite(p)) {
        noPoint(d);
        return TARVPoint2D();
    }
    double q[3] = {0.0, 0.0, 0.0};
    frameCoords(def_.axis1, def_.axis2, def_.axis3, p - def_.centre, q);
    const double rad = std::hypot(q[0], q[1]);
    const double tiny = Zr_Def::FuzzReal * (1.0 + std::hypot(rad, q[2]));
    // The poles (and the centre) answer u = 0.
    const double u = rad > tiny ? std::atan2(q[1], q[0]) : 0.0;
    const double v = rad > tiny || std::fabs(q[2]) > tiny ? std::atan2(q[2], rad) : 0.0;
    TARVPoint2D uv(uPrincipalRange().principalParam(u), v);
    if (!sphere_) {
        // Other ellipsoids: the point's angles, and the minima of a grid.
        auto ev = [this](const TARVPoint2D& at, Zr_Flat3* f) { return eval(at, f); };
        const NewtonBox box{uPrincipalRange(), vPrincipalRange(), false, true};
        double bestG;
        uv = newtonNearest(ev, p, uv, box, bestG);
        gridNearest(ev, p, box, 32, 16, 4, uv, bestG);
        uv.setX(uPrincipalRange().principalParam(uv.x()));
    }
    if (d) eval(uv, d);
    return uv;
}

QELMResult Zr_Ellipsoid3::GetBoundingBox(const Zr_Span& span, TARVBox3D& box) const {
    box.reset();
    if (!defined_) return QELMResult(QELMResult::Failure);
    double u0, u1, v0, v1;
    ordered(pickRange(span.getU(), uPrincipalRange()), u0, u1);
    ordered(pickRange(span.getV(), vPrincipalRange()), v0, v1);
    // Coordinate i is cos v g(u) + c_i sin v with g(u) = a_i cos u + b_i sin u;
    // for a fixed v it is linear in g, so g's two extremes bound it.
    double mn[3], mx[3];
    for (int i = 0; i < 3; ++i) {
        double g0, g1;
        arcRange(def_.axis1[i], def_.axis2[i], u0, u1, g0, g1);
        double a0, a1, b0, b1;
        arcRange(g0, def_.axis3[i], v0, v1, a0, a1);
        arcRange(g1, def_.axis3[i], v0, v1, b0, b1);
        mn[i] = def_.centre[i] + std::min(a0, b0);
        mx[i] = def_.centre[i] + std::max(a1, b1);
    }
    box.ExtendTo(TARVPoint3D(mn[0], mn[1], mn[2]));
    box.ExtendTo(TARVPoint3D(mx[0], mx[1], mx[2]));
    return QELMResult(QELMResult::Success);
}

void Zr_Ellipsoid3::apply(const TARVMorph3D& m) {
    def_.centre = m.applyToPoint(def_.centre);
    def_.axis1 = m.applyToVector(def_.axis1);
    def_.axis2 = m.applyToVector(def_.axis2);
    def_.axis3 = m.applyToVector(def_.axis3);
    update();
}

void Zr_Ellipsoid3::traverseWith(Zr_SurfaceCallback3* cb, const TARVMorph3D& m) const {
    if (cb) cb->doCallback(def_, m);
}

TARVCurve3DHandle Zr_Ellipsoid3::isoCurveU(double u) const {
    if (!defined_ || !std::isfinite(u)) return TARVCurve3DHandle();
    const TARVPoint3D e = def_.axis1 * std::cos(u) + def_.axis2 * std::sin(u);
    return makeIso(TARVBaseCurve3DHandle(new TARVEllipse3D(def_.centre, e, def_.axis3)), vPrincipalRange());
}

TARVCurve3DHandle Zr_Ellipsoid3::isoCurveV(double v) const {
    if (!defined_ || !std::isfinite(v)) return TARVCurve3DHandle();
    const double cv = std::cos(v);
    if (!(std::fabs(cv) * std::min(def_.axis1.Length(), def_.axis2.Length()) > Zr_Def::FuzzPos))
        return TARVCurve3DHandle();
    return makeIso(TARVBaseCurve3DHandle(new TARVEllipse3D(def_.centre + def_.axis3 * std::sin(v), def_.axis1 * cv,
                                                           def_.axis2 * cv)),
                   uPrincipalRange());
}

// ---------------------------------------------------------------------------
// Zr_Torus3

int Zr_Torus3Def::type() const {
    if (!finite(centre) || !usable(axis) || !usable(majorVector) || parallel(axis, majorVector) ||
        !std::isfinite(minorRadius) || !(minorRadius > 0.0))
        return -1;
    const bool ring = majorVector.Length() + Zr_Def::FuzzPos >= minorRadius;
    if (ring) return flag ? 0 : 3;
    return flag ? 2 : 1;
}

double Zr_Torus3Def::signedMajorRadius() const { return flag ? majorVector.Length() : -majorVector.Length(); }

Zr_Torus3::Zr_Torus3(const Zr_Torus3Def& d) : def_(d) {
    type_ = def_.type();
    if (type_ < 0) return;
    z_ = def_.axis.Normalized();
    x_ = def_.majorVector - z_ * def_.majorVector.dot(z_);
    x_.Normalize();
    y_ = z_.cross(x_);
    update();
}

void Zr_Torus3::update() {
    type_ = def_.type();
    if (type_ < 0) return;
    R_ = def_.signedMajorRadius() / x_.Length();
    r_ = def_.minorRadius / z_.Length();
    b_ = (type_ == 1 || type_ == 2) ? std::acos(std::min(1.0, std::fabs(R_) / r_)) : 0.0;
}

bool Zr_Torus3::IsRightHandedUV() const { return (det3(x_, y_, z_) > 0.0) != (type_ == 1); }

TARVPoint3D Zr_Torus3::eval(const TARVPoint2D& uv, Zr_Flat3* d) const {
    if (type_ < 0) return noPoint(d);
    const double cu = std::cos(uv.x()), su = std::sin(uv.x()), cv = std::cos(uv.y()), sv = std::sin(uv.y());
    const TARVPoint3D e = x_ * cu + y_ * su;
    const double rho = R_ + r_ * cv;
    const TARVPoint3D p = def_.centre + e * rho + z_ * (r_ * sv);
    if (d) {
        const TARVPoint3D ed = y_ * cu - x_ * su;
        setFlat(d, p, ed * rho, z_ * (r_ * cv) - e * (r_ * sv), e * (-rho), ed * (-r_ * sv),
                e * (-r_ * cv) - z_ * (r_ * sv));
    }
    return p;
}

Zr_Domain Zr_Torus3::uPrincipalRange() const {
    return type_ >= 0 ? Zr_Domain(0.0, kTwoPi, Zr_Def::FuzzKnot) : Zr_Domain();
}

Zr_Domain Zr_Torus3::vPrincipalRange() const {
    switch (type_) {
    case 0:
    case 3: return Zr_Domain(0.0, kTwoPi, Zr_Def::FuzzKnot);
    case 1: return Zr_Domain(-b_, b_, Zr_Def::FuzzKnot);
    case 2: return Zr_Domain(-(kPi - b_), kPi - b_, Zr_Def::FuzzKnot);
    default: return Zr_Domain();
    }
}

TARVPoint2D Zr_Torus3::invert(const TARVPoint3D& p, Zr_Flat3* d) const {
    if (type_ < 0 || !finite(p)) {
        noPoint(d);
        return TARVPoint2D();
    }
    const Zr_Domain U = uPrincipalRange(), V = vPrincipalRange();
    const bool bounded = !isVPeriodic();
    const TARVPoint3D w = p - def_.centre;
    const double mu2 = x_.dot(x_);
    const double q0 = w.dot(x_) / mu2, q1 = w.dot(y_) / mu2, q2 = w.dot(z_) / mu2;
    const double rad = std::hypot(q0, q1);
    const double tiny = Zr_Def::FuzzReal * (1.0 + std::hypot(rad, q2) + std::fabs(R_));
    // On the axis u is 0; on the tube's centre circle v is 0.
    const double u1 = rad > tiny ? std::atan2(q1, q0) : 0.0;
    // The tubes of the point's meridian: at u1 (radial rad) and u1 + pi
    // (radial -rad).
    TARVPoint2D best;
    double bestD = HUGE_VAL;
    for (int side = 0; side < 2; ++side) {
        const double rr = side == 0 ? rad : -rad;
        double v = std::hypot(rr - R_, q2) > tiny ? std::atan2(q2, rr - R_) : 0.0;
        if (bounded) v = intoRange(v, V, false);
        const TARVPoint2D uv(U.principalParam(side == 0 ? u1 : u1 + kPi), bounded ? v : V.principalParam(v));
        const double dist = distanceAt(*this, p, uv);
        if (dist < bestD) {
            bestD = dist;
            best = uv;
        }
    }
    if (bounded) return invertNewton(p, best, d);
    if (d) eval(best, d);
    return best;
}

QELMResult Zr_Torus3::GetBoundingBox(const Zr_Span& span, TARVBox3D& box) const {
    box.reset();
    if (type_ < 0) return QELMResult(QELMResult::Failure);
    double u0, u1, v0, v1;
    ordered(pickRange(span.getU(), uPrincipalRange()), u0, u1);
    ordered(pickRange(span.getV(), vPrincipalRange()), v0, v1);
    // Coordinate i is R g + r (g cos v + z_i sin v) with g(u) = x_i cos u +
    // y_i sin u; linear in g for a fixed v, so g's two extremes bound it.
    double mn[3], mx[3];
    for (int i = 0; i < 3; ++i) {
        double g[2];
        arcRange(x_[i], y_[i], u0, u1, g[0], g[1]);
        mn[i] = HUGE_VAL;
        mx[i] = -HUGE_VAL;
        for (double gi : g) {
            double a0, a1;
            arcRange(gi, z_[i], v0, v1, a0, a1);
            mn[i] = std::min(mn[i], R_ * gi + r_ * a0);
            mx[i] = std::max(mx[i], R_ * gi + r_ * a1);
        }
        mn[i] += def_.centre[i];
        mx[i] += def_.centre[i];
    }
    box.ExtendTo(TARVPoint3D(mn[0], mn[1], mn[2]));
    box.ExtendTo(TARVPoint3D(mx[0], mx[1], mx[2]));
    return QELMResult(QELMResult::Success);
}

void Zr_Torus3::apply(const TARVMorph3D& m) {
    if (type_ < 0) return;
    const MorphInfo info = morphInfo(m);
    if (!info.similar) {
        type_ = -1;
        def_.minorRadius = std::nan("");
        return;
    }
    def_.centre = m.applyToPoint(def_.centre);
    x_ = m.applyToVector(x_);
    y_ = m.applyToVector(y_);
    z_ = m.applyToVector(z_);
    def_.axis = z_.Normalized();
    def_.majorVector = x_.Normalized() * (def_.majorVector.Length() * info.mu);
    def_.minorRadius *= info.mu;
    update();
}

void Zr_Torus3::traverseWith(Zr_SurfaceCallback3* cb, const TARVMorph3D& m) const {
    if (cb) cb->doCallback(def_, m);
}

TARVCurve3DHandle Zr_Torus3::isoCurveU(double u) const {
    if (type_ < 0 || !std::isfinite(u)) return TARVCurve3DHandle();
    const TARVPoint3D e = x_ * std::cos(u) + y_ * std::sin(u);
    return makeIso(TARVBaseCurve3DHandle(new TARVEllipse3D(def_.centre + e * R_, e * r_, z_ * r_)), vPrincipalRange());
}

TARVCurve3DHandle Zr_Torus3::isoCurveV(double v) const {
    if (type_ < 0 || !std::isfinite(v)) return TARVCurve3DHandle();
    const double rho = R_ + r_ * std::cos(v);
    if (!(std::fabs(rho) * x_.Length() > Zr_Def::FuzzPos)) return TARVCurve3DHandle();
    return makeIso(TARVBaseCurve3DHandle(new TARVEllipse3D(def_.centre + z_ * (r_ * std::sin(v)), x_ * rho, y_ * rho)),
                   uPrincipalRange());
}
