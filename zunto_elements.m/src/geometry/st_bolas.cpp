/*
 * Evaluates, inverts and trims hyperbolas and parabolas, and bounds the stretch of them that a
 * swept face needs. St_OpenConic holds the common flow and leaves the formulas to the two conics:
 * usable checks the sizes and fills the frame, which must happen before pointAt, firstGuess or
 * sweptParameter use it. A trimmed curve goes from trims to ordered parameters, then to a host
 * spline arc, and arcCurve puts that arc back on the conic's own parameter. For the parabola a
 * linear map does this; the hyperbola needs the wrapper class St_HyperbolaArc3D.
 */
#include "Zr_ErrMgr.h"
#include "st_conics.h"
#include "st_sweptsrf.h"
#include "st_tags.h"
#include "st_trimselect.h"

#include <cmath>
#include <utility>

namespace {

enum : unsigned { kBadSize = 1u << 8, kNoTrim = 1u << 9, kBadArc = 1u << 10 };

bool finite(const TARVPoint3D& p) { return std::isfinite(p.x()) && std::isfinite(p.y()) && std::isfinite(p.z()); }

// The hyperbola arc C + a cosh t X + b sinh t Y, t in [lo, hi], held as the
// host's rational quadratic arc B(s), s in [0, 1], with t = tm + tau:
//     s(t) = 1/2 + tanh(tau / 2) / (2 k),  k = tanh(h / 2),  h = (hi - lo) / 2
// which is exact for the arc whose end weights are 1 and middle weight
// cosh h, the arc Bola_2_Spline makes through the point at tm.
class St_HyperbolaArc3D : public TARVBaseCurve3D {
public:
    // For lo = 0 and hi = 4, tm_ is 2 and k_ is tanh(1), so t = 0, 2, 4 land on s = 0, 1/2, 1.
    St_HyperbolaArc3D(TARVBaseCurve3DHandle spline, double lo, double hi)
        : spline_(std::move(spline)), lo_(lo), hi_(hi), tm_(0.5 * (lo + hi)), k_(std::tanh(0.25 * (hi - lo))) {}

    const char* GetName() const override { return "St_HyperbolaArc3D"; }
    // k_ is a divisor in s(t); it is positive only when hi lies above lo, and the comparison also
    // fails for a NaN.
    bool isDefined() const override { return spline_ && spline_->isDefined() && k_ > 0.0; }
    TARVBaseCurve3D* clone() const override {
        TARVBaseCurve3D* s = spline_ ? spline_->clone() : nullptr;
        if (!s) return nullptr;
        return new St_HyperbolaArc3D(TARVBaseCurve3DHandle(s), lo_, hi_);
    }
    int GetTARVCurveType() const override { return TARVCurveType_BSpline; }

    TARVPoint3D eval(double t, TARVCurveDerivatives3D* d = nullptr) const override {
        if (!isDefined()) {
            if (d) d->setCount(0);
            return TARVPoint3D();
        }
        // t is not clamped here, unlike in toS: a t outside [lo, hi] gives an s outside [0, 1].
        const double th = std::tanh(0.5 * (t - tm_));
        const double s = 0.5 + 0.5 * th / k_;
        if (!d) return spline_->eval(s);
        TARVCurveDerivatives3D e(d->order());
        const TARVPoint3D p = spline_->eval(s, &e);
        // Chain rule with the derivatives of s(t).
        const double g = 1.0 - th * th;
        // With th = tanh(tau / 2) the slope of th is g / 2 and that of g is -th g, which gives s'
        // = g / (4 k) and from it the next two. At the middle of the arc th is 0 and g is 1, so s1
        // = 1 / (4 k), s2 = 0 and s3 = -1 / (8 k).
        const double s1 = g / (4.0 * k_);
        const double s2 = -th * g / (4.0 * k_);
        const double s3 = -(1.0 - 3.0 * th * th) * g / (8.0 * k_);
        const int n = e.count();
        d->set(0, p);
        if (n > 1) d->set(1, e[1] * s1);
        if (n > 2) d->set(2, e[2] * (s1 * s1) + e[1] * s2);
        if (n > 3) d->set(3, e[3] * (s1 * s1 * s1) + e[2] * (3.0 * s1 * s2) + e[1] * s3);
        d->setCount(n);
        return p;
    }

    double invert(const TARVPoint3D& p, TARVCurveDerivatives3D* d = nullptr) const override {
        if (!isDefined()) {
            if (d) d->setCount(0);
            return lo_;
        }
        double s = spline_->invert(p);
        s = s < 0.0 ? 0.0 : s > 1.0 ? 1.0 : s;
        // Undoes s(t): tanh(tau / 2) = (2 s - 1) k. On the arc [0, 4], s = 1/2 gives u = 0 and t =
        // 2, while s = 1 gives u = tanh(1) and t = 4. On a very long arc k_ rounds to 1 and atanh
        // becomes infinite at the ends; the clamp of t below brings that back to lo_ or hi_.
        double u = (2.0 * s - 1.0) * k_;
        u = u < -k_ ? -k_ : u > k_ ? k_ : u;
        double t = tm_ + 2.0 * std::atanh(u);
        t = t < lo_ ? lo_ : t > hi_ ? hi_ : t;
        if (d) eval(t, d);
        return t;
    }

    Zr_Domain getDomain() const override { return isDefined() ? Zr_Domain(lo_, hi_, Zr_Def::FuzzKnot) : Zr_Domain(); }
    Zr_Domain principalRange() const override { return getDomain(); }

    void apply(const TARVMorph3D& m) override {
        if (!spline_) return;
        // The spline may have other holders, so a shared one is copied before it is moved; if the
        // copy fails, the arc stays where it was. The parameter members need no change, since only
        // the spline carries geometry.
        if (spline_->IsShared()) {
            TARVBaseCurve3D* c = spline_->clone();
            if (!c) return;
            spline_ = TARVBaseCurve3DHandle(c);
        }
        spline_->apply(m);
    }

    QELMResult GetBoundingBox(const Zr_Domain& d, TARVBox3D& box) const override {
        if (!isDefined()) {
            box.reset();
            return QELMResult(QELMResult::Failure);
        }
        return spline_->GetBoundingBox(toSpline(d), box);
    }

    using TARVBaseCurve3D::bspline;
    // The host arc over d, its knots spread over d: the same points, with the
    // arc's ends at d's ends.
    TARVBSplineDef3D bspline(const Zr_Domain& d, double tol, double* err = nullptr) const override {
        if (!isDefined()) return TARVBSplineDef3D();
        const Zr_Domain own = d.isFinite() ? d : getDomain();
        TARVBSplineDef3D def = spline_->bspline(toSpline(own), tol, err);
        if (def.isEmpty()) return def;
        // toSpline clamps the range to the arc, so the knots must be spread over the same clamped
        // range: on the arc [0, 4], a request for [-1, 2] yields the points of [0, 2] on knots
        // from 0 to 2. Between the ends the result runs linearly with s, so its inner parameters
        // differ from those of eval.
        const double lo = own.low() < lo_ ? lo_ : own.low();
        const double hi = own.high() > hi_ ? hi_ : own.high();
        // A range wholly outside the arc clamps to a single value and leaves no width to spread
        // knots over.
        if (hi > lo) def.knots().reparametrize(Zr_Domain(lo, hi, Zr_Def::FuzzKnot));
        return def;
    }

    void traverseWith(TARVCurveCallback3D* cb, const TARVMorph3D& m, const Zr_LinMap& map) const override {
        if (spline_) spline_->traverseWith(cb, m, map);
    }

private:
    double toS(double t) const {
        t = t < lo_ ? lo_ : t > hi_ ? hi_ : t;
        return 0.5 + 0.5 * std::tanh(0.5 * (t - tm_)) / k_;
    }
    Zr_Domain toSpline(const Zr_Domain& d) const {
        // A range that is not finite stands for the whole arc.
        if (!d.isFinite()) return Zr_Domain(0.0, 1.0, Zr_Def::FuzzKnot);
        return Zr_Domain(toS(d.low()), toS(d.high()), Zr_Def::FuzzKnot);
    }

    TARVBaseCurve3DHandle spline_;
    double lo_, hi_, tm_, k_;
};

// The two trim parameters in increasing order; false when either is missing
// or they coincide.
bool arcEnds(const St_OpenConic& c, const St_TrimSelect* start, const St_TrimSelect* end, double& t1, double& t2) {
    // The order of the trims is lost here: 2 and -1 give t1 = -1 and t2 = 2, just as -1 and 2 do.
    // The last test keeps t2 - t1 clear of zero, which St_ParaBola::arcCurve divides by.
    if (!start || !end) return false;
    if (!c.trimParameter(start, t1) || !c.trimParameter(end, t2)) return false;
    if (!std::isfinite(t1) || !std::isfinite(t2)) return false;
    if (t2 < t1) std::swap(t1, t2);
    return t2 - t1 > Zr_Def::FuzzKnot;
}

// The host conic arc from t1 to t2 of an evaluator.
TARVBaseCurve3DHandle hostArc(const St_OpenConic& c, double t1, double t2) {
    TARVCurveDerivatives3D d1(1), d2(1);
    const TARVPoint3D p1 = c.eval(t1, &d1);
    const TARVPoint3D p2 = c.eval(t2, &d2);
    // The through point must be the one at the middle parameter, because St_HyperbolaArc3D takes s
    // = 1/2 to be tm_.
    const TARVPoint3D pm = c.eval(0.5 * (t1 + t2));
    // The count includes the point itself, so 2 means that the tangent is there; eval leaves 0
    // when the conic is unusable.
    if (d1.count() < 2 || d2.count() < 2) return TARVBaseCurve3DHandle();
    TARVBSCurve3D* arc = Bola_2_Spline(p1, d1[1], p2, d2[1], pm);
    return arc ? TARVBaseCurve3DHandle(arc) : TARVBaseCurve3DHandle();
}

} // namespace

ST_TABLE(St_HyperBola,
    ST_CONIC_ROWS,
    ST_ROW(St_Real, semiAxis),
    ST_ROW(St_Real, semiImagAxis));

ST_TABLE(St_ParaBola,
    ST_CONIC_ROWS,
    ST_ROW(St_Real, focalDist));

// --- trims -------------------------------------------------------------------

bool St_OpenConic::trimParameter(const St_TrimSelect* trim, double& t) const {
    t = 0.0;
    if (!trim) return false;
    // A parameter wins over a point when the trim has both; a point is used through its inverted
    // parameter.
    if (trim->hasParameter()) {
        t = trim->getParameter();
        return true;
    }
    const St_DataElement* pe = trim->hasPoint() ? trim->getPoint() : nullptr;
    if (St_IsPointElement(pe)) {
        t = invert(static_cast<const St_Point*>(pe)->coords());
        return true;
    }
    warnOnce(kNoTrim, "a trim gives neither a parameter nor a point; the arc has no curve");
    return false;
}

Zr_Domain St_OpenConic::getSweptDomain(const TARVPoint3D& extrusion, const TARVBox3D& box) const {
    // Projects the box corners along the extrusion onto the plane of the conic and takes the
    // largest |t| found as a symmetric range: corner values of 0.5 and 2 give [-2, 2]. Corners are
    // enough, since t grows steadily with one coordinate, which is linear over the box. An empty
    // box or unusable conic gives an empty domain; a zero extrusion, or one lying in the plane,
    // gives [0, 0].
    St_ConicFrame f;
    if (box.isEmpty() || !usable(f)) return Zr_Domain();
    TARVPoint3D e = extrusion;
    if (!e.Normalize()) return Zr_Domain(0.0, 0.0, Zr_Def::FuzzKnot);
    const double d = e.dot(f.z);
    if (std::fabs(d) <= Zr_Def::FuzzReal) return Zr_Domain(0.0, 0.0, Zr_Def::FuzzKnot);
    double m = 0.0;
    for (int i = 0; i < 8; ++i) {
        const TARVPoint3D p = box.getCorner(i);
        // The step along e cancels the height over the plane. With the centre at the origin, z =
        // (0, 0, 1), e = (0.6, 0, 0.8) and p = (1, 0, 4), the factor is -5 and q = (-2, 0, 0).
        const TARVPoint3D q = p + e * ((f.centre - p).dot(f.z) / d);
        double t = 0.0;
        if (finite(q) && sweptParameter(f, q, t) && std::isfinite(t) && std::fabs(t) > m) m = std::fabs(t);
    }
    return Zr_Domain(-m, m, Zr_Def::FuzzKnot);
}

Zr_Domain St_OpenConic::getSweptDomain(const St_FaceTag* face, const St_LinearExtrusionSrf* surface) const {
    if (!face) return Zr_Domain();
    // Without a surface from the caller, the face's own is used if it is a linear extrusion.
    if (!surface) surface = dynamic_cast<const St_LinearExtrusionSrf*>(face->GetStSurface());
    TARVBox3D box;
    if (!surface || !St_FaceBoxInFileUnits(face, box)) return Zr_Domain();
    return getSweptDomain(surface->getExtrusionDirection(), box);
}

// --- evaluation, inversion, arcs ------------------------------------------------

TARVPoint3D St_OpenConic::eval(double t, TARVCurveDerivatives3D* d) const {
    St_ConicFrame f;
    if (!usable(f)) {
        if (d) d->setCount(0);
        return TARVPoint3D();
    }
    const TARVPoint3D p = pointAt(f, t, d);
    if (d) {
        // pointAt writes derivatives from the first on; entry 0 and the count are filled in here.
        d->set(0, p);
        d->setCount(d->order() + 1);
    }
    return p;
}

double St_OpenConic::invert(const TARVPoint3D& p, TARVCurveDerivatives3D* d) const {
    St_ConicFrame f;
    if (!usable(f) || !finite(p)) {
        if (d) d->setCount(0);
        return 0.0;
    }
    // The closed formula gives the start for Newton, and it is also the answer when Newton ends in
    // a value that is not finite. An unusable conic or point has already returned 0, which callers
    // cannot tell from a real parameter 0.
    const double t0 = firstGuess(f, p);
    const double t = std::isfinite(t0) ? invertNewton(p, t0) : 0.0;
    if (d) eval(t, d);
    return std::isfinite(t) ? t : t0;
}

TARVCurve3DHandle St_OpenConic::fetchTrimmedCurve(const St_TrimSelect* start, const St_TrimSelect* end) const {
    St_ConicFrame f;
    // usable comes before the trims because on an unusable conic invert would answer 0 for each
    // trim point.
    if (!start || !end || !usable(f)) return TARVCurve3DHandle();
    double t1, t2;
    if (!arcEnds(*this, start, end, t1, t2)) return TARVCurve3DHandle();
    TARVBaseCurve3DHandle spline = hostArc(*this, t1, t2);
    if (!spline) {
        warnOnce(kBadArc, "the arc between the trims cannot be made; the %s has no curve", noun());
        return TARVCurve3DHandle();
    }
    return arcCurve(spline, t1, t2);
}

// --- HYPERBOLA -------------------------------------------------------------------

bool St_HyperBola::usable(St_ConicFrame& f) const {
    if (!getFrame(f)) return false;
    // The axes are divisors in sweptParameter and firstGuess, so near-zero ones are refused along
    // with negative and non-finite ones.
    const bool ok = std::isfinite(semiAxis) && std::isfinite(semiImagAxis) && semiAxis > Zr_Def::FuzzReal &&
                    semiImagAxis > Zr_Def::FuzzReal;
    if (!ok) warnOnce(kBadSize, "a semi-axis is not a positive number; the hyperbola has no curve");
    return ok;
}

bool St_HyperBola::sweptParameter(const St_ConicFrame& f, const TARVPoint3D& q, double& t) const {
    // u is cosh t, which is at least 1 on the branch; the negated test also turns away a NaN.
    // acosh gives only t >= 0, which suffices because getSweptDomain takes the absolute value.
    // With semiAxis 2 and an X coordinate of 4, u = 2 and t is about 1.317.
    const double u = (q - f.centre).dot(f.x) / semiAxis;
    if (!(u >= 1.0)) return false;
    t = std::acosh(u);
    return true;
}

// C + a cosh t X + b sinh t Y.
TARVPoint3D St_HyperBola::pointAt(const St_ConicFrame& f, double t, TARVCurveDerivatives3D* d) const {
    const TARVPoint3D A = f.x * semiAxis, B = f.y * semiImagAxis;
    const double ch = std::cosh(t), sh = std::sinh(t);
    // cosh and sinh turn into each other with each derivative, so two expressions cover all
    // orders; the centre drops out.
    if (d)
        for (int i = 1; i <= d->order(); ++i) d->set(i, (i % 2) ? A * sh + B * ch : A * ch + B * sh);
    return f.centre + A * ch + B * sh;
}

// asinh of the point's Y coordinate over b: sinh t = y / b holds on the
// whole branch, with no logarithm of a possibly non-positive number; Newton
// refines it for points off it.
double St_HyperBola::firstGuess(const St_ConicFrame& f, const TARVPoint3D& p) const {
    return std::asinh((p - f.centre).dot(f.y) / semiImagAxis);
}

TARVCurve3DHandle St_HyperBola::arcCurve(const TARVBaseCurve3DHandle& arc, double t1, double t2) const {
    // s(t) is not linear for a hyperbola, so a linear map like the parabola's cannot restore its
    // parameter. The new object passes to the handle.
    return TARVCurve3D::Create(TARVBaseCurve3DHandle(new St_HyperbolaArc3D(arc, t1, t2)));
}

const char* St_HyperBola::noun() const { return "hyperbola"; }

// --- PARABOLA --------------------------------------------------------------------

bool St_ParaBola::usable(St_ConicFrame& f) const {
    if (!getFrame(f)) return false;
    const bool ok = std::isfinite(focalDist) && focalDist > Zr_Def::FuzzReal;
    if (!ok) warnOnce(kBadSize, "the focal distance is not a positive number; the parabola has no curve");
    return ok;
}

bool St_ParaBola::sweptParameter(const St_ConicFrame& f, const TARVPoint3D& q, double& t) const {
    // Every point of the plane has a Y coordinate and so a parameter; unlike the hyperbola, no
    // corner is turned away.
    t = firstGuess(f, q);
    return true;
}

// C + f (t^2 X + 2 t Y).
TARVPoint3D St_ParaBola::pointAt(const St_ConicFrame& f, double t, TARVCurveDerivatives3D* d) const {
    if (d) {
        if (d->order() >= 1) d->set(1, (f.x * t + f.y) * (2.0 * focalDist));
        if (d->order() >= 2) d->set(2, f.x * (2.0 * focalDist));
        if (d->order() >= 3) d->set(3, TARVPoint3D());
    }
    // The same polynomial with t factored out: for focalDist 1.5 and t = 2 it is (2 X + 2 Y) * 3 =
    // 6 X + 6 Y from the centre. firstGuess takes the Y part back to 6 / 3 = 2.
    return f.centre + (f.x * t + f.y * 2.0) * (t * focalDist);
}

// ((P - C) . Y) / (2 f).
double St_ParaBola::firstGuess(const St_ConicFrame& f, const TARVPoint3D& p) const {
    return (p - f.centre).dot(f.y) / (2.0 * focalDist);
}

// The polynomial arc is linear in t: B((t - t1) / (t2 - t1)).
TARVCurve3DHandle St_ParaBola::arcCurve(const TARVBaseCurve3DHandle& arc, double t1, double t2) const {
    const double span = t2 - t1;
    // For t1 = 2 and t2 = 6 the map is 0.25 t - 0.5, which takes 2 to 0 and 6 to 1.
    return TARVCurve3D::Create(arc, Zr_LinMap(1.0 / span, -t1 / span));
}

const char* St_ParaBola::noun() const { return "parabola"; }
