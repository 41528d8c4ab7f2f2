#include "st_sweptsrf.h"

#include "Zr_ErrMgr.h"
#include "st_spincrvcheck.h"
#include "st_tags.h"
#include "st_trimselect.h"
#include "st_unitdata.h"

#include <algorithm>
#include <cmath>

namespace {

enum : unsigned {
    kNoProfile = 1u << 0,
    kNoCurve = 1u << 1,
    kNoAxis = 1u << 2,
    kBadAxis = 1u << 3,
    kNoSurface = 1u << 4,
    kUnbounded = 1u << 5,
};

constexpr double kTwoPi = 2.0 * Zr_Def::TARVPI;

bool finite(const TARVPoint3D& p) { return std::isfinite(p.x()) && std::isfinite(p.y()) && std::isfinite(p.z()); }

// A surface at work for a face. The face's box may ask the same surface for
// the same face again; that request finds the work open and answers empty.
class FaceWork {
public:
    FaceWork(const St_Surface* surface, const St_FaceTag* face) : surface_(surface), face_(face), outer_(open()) {
        for (const FaceWork* w = outer_; w && face; w = w->outer_)
            if (w->surface_ == surface && w->face_ == face) busy_ = true;
        open() = this;
    }
    ~FaceWork() { open() = outer_; }
    FaceWork(const FaceWork&) = delete;
    FaceWork& operator=(const FaceWork&) = delete;
    bool busy() const { return busy_; }

private:
    static const FaceWork*& open() {
        static const FaceWork* innermost = nullptr;
        return innermost;
    }
    const St_Surface* surface_;
    const St_FaceTag* face_;
    const FaceWork* outer_;
    bool busy_ = false;
};

// The range of the profile parameters of the points; not finite when an
// inversion is not.
Zr_Domain invertedRange(const TARVCurve3D& profile, const TARVPoint3D* points, int count) {
    double lo = 0.0, hi = 0.0;
    for (int i = 0; i < count; ++i) {
        const double t = profile.invert(points[i]);
        if (!std::isfinite(t)) return Zr_Domain();
        lo = i == 0 ? t : std::min(lo, t);
        hi = i == 0 ? t : std::max(hi, t);
    }
    return count > 0 ? Zr_Domain(lo, hi, Zr_Def::FuzzKnot) : Zr_Domain();
}

// The line a kernel curve is, as a line of the curve's own parameter.
class LineOf : public TARVCurveCallback3D {
public:
    using TARVCurveCallback3D::doCallback;
    void doCallback(const TARVLineDef3D& def, const TARVMorph3D& m, const Zr_LinMap& map) override {
        const TARVPoint3D root = m.applyToPoint(def.root), dir = m.applyToVector(def.dir);
        // base t = scale s + offset.
        line = TARVLineDef3D(root + dir * map.getOffset(), dir * map.getScale());
        found = true;
    }
    TARVLineDef3D line;
    bool found = false;
};

// The parameters of the line where it spins through the box: where it
// reaches the axial levels of the corners, or, for a line perpendicular to
// the axis, where it lies within the largest corner radius of the axis.
Zr_Domain spunLineRange(const TARVLineDef3D& line, const TARVPoint3D& location, const TARVPoint3D& axis,
                        const TARVPoint3D* corners) {
    const TARVPoint3D& w = line.dir;
    const double d = w.dot(axis);
    if (std::fabs(d) > Zr_Def::FuzzReal * w.Length()) {
        double lo = 0.0, hi = 0.0;
        for (int i = 0; i < 8; ++i) {
            const double t = (corners[i] - line.root).dot(axis) / d;
            lo = i == 0 ? t : std::min(lo, t);
            hi = i == 0 ? t : std::max(hi, t);
        }
        return Zr_Domain(lo, hi, Zr_Def::FuzzKnot);
    }
    // The distance from the axis is convex, so no point of the box lies
    // farther from it than the farthest corner.
    auto radial = [&](const TARVPoint3D& p) {
        const TARVPoint3D v = p - location;
        return v - axis * v.dot(axis);
    };
    double rho = 0.0;
    for (int i = 0; i < 8; ++i) rho = std::max(rho, radial(corners[i]).Length());
    // |R + t w| <= rho, R and w taken perpendicular to the axis.
    const TARVPoint3D r = radial(line.root), wp = w - axis * d;
    const double a = wp.dot(wp), b = r.dot(wp), c = r.dot(r) - rho * rho;
    if (!(a > 0.0)) return Zr_Domain();
    const double mid = -b / a;
    const double half = std::sqrt(std::max(0.0, b * b - a * c)) / a;
    return Zr_Domain(mid - half, mid + half, Zr_Def::FuzzKnot);
}

bool finite(const Zr_Domain& d) { return d.isFinite() && d.high() >= d.low(); }

} // namespace

bool St_IsAxis1Placement(const St_DataElement* e) { return dynamic_cast<const St_Axis1Placement*>(e) != nullptr; }

bool St_FaceBoxInFileUnits(const St_FaceTag* face, TARVBox3D& box) {
    box.reset();
    if (!face || !face->GetBoundingBox(box).IsSuccess() || box.isEmpty()) {
        box.reset();
        return false;
    }
    const double s = St_UnitData::process.getLengthScale();
    if (std::isfinite(s) && s > 0.0 && std::fabs(s - 1.0) > Zr_Def::FuzzReal) box.Transform(TARVMorph3D(1.0 / s));
    if (!finite(box.getLow()) || !finite(box.getHigh())) {
        box.reset();
        return false;
    }
    return true;
}

ST_TABLE(St_LinearExtrusionSrf,
    ST_ROW(St_String, label),
    ST_ROW(St_Reference, sweptCurve),
    ST_ROW(St_Reference, extrusionAxis));

ST_TABLE(St_RevSrf,
    ST_ROW(St_String, label),
    ST_ROW(St_Reference, sweptCurve),
    ST_ROW(St_Reference, axisPosition));

void St_SweptSrf::warnOnce(unsigned bit, const char* text) const {
    if (warned_ & bit) return;
    warned_ |= bit;
    TARVWarningEvent::Fire("Entity #%d (%s): %s", getID(), name(), text);
}

void St_SweptSrf::traverse(Zr_SurfaceCallback3* cb) const {
    const Zr_BaseSurface3Handle s = getSurface(nullptr);
    if (s && cb) s->traverse(cb);
}

// --- SURFACE_OF_LINEAR_EXTRUSION ------------------------------------------------

St_LinearExtrusionSrf::St_LinearExtrusionSrf(St_DataElement* curve, St_Vector* axis) : St_SweptSrf(curve), extrusionAxis(axis) {}

void St_LinearExtrusionSrf::getBoxCorners(const TARVBox3D& box, TARVPoint3D corners[8]) {
    const TARVPoint3D p = box.getLow(), q = box.getHigh();
    corners[0] = p;
    corners[1] = q;
    corners[2] = TARVPoint3D(q.x(), p.y(), p.z());
    corners[3] = TARVPoint3D(q.x(), q.y(), p.z());
    corners[4] = TARVPoint3D(p.x(), q.y(), p.z());
    corners[5] = TARVPoint3D(p.x(), p.y(), q.z());
    corners[6] = TARVPoint3D(q.x(), p.y(), q.z());
    corners[7] = TARVPoint3D(p.x(), q.y(), q.z());
}

bool St_LinearExtrusionSrf::direction(TARVPoint3D& w) const {
    w = TARVPoint3D();
    const St_Vector* v = extrusionAxis.get();
    if (!v) {
        warnOnce(kNoAxis, "no extrusion_axis; the surface has no geometry");
        return false;
    }
    const St_Direction* orientation = v->getOrientation();
    TARVPoint3D u;
    if (!orientation || !orientation->unit(u) || !std::isfinite(v->magnitude) ||
        std::fabs(v->magnitude) <= Zr_Def::FuzzReal) {
        warnOnce(kBadAxis, "the extrusion_axis has no direction or no length; the surface has no geometry");
        return false;
    }
    w = v->magnitude < 0.0 ? -u : u;
    return true;
}

TARVPoint3D St_LinearExtrusionSrf::getExtrusionDirection() const {
    TARVPoint3D w;
    direction(w);
    return w;
}

TARVCurve3DHandle St_LinearExtrusionSrf::profileFor(const St_FaceTag* face) const {
    TARVCurve3DHandle profile = St_Curve::fetchCurve(sweptCurve);
    if (profile) return profile;
    const auto* conic = dynamic_cast<const St_OpenConic*>(sweptCurve);
    if (!conic) {
        warnOnce(kNoCurve, "the swept_curve gives no curve; the surface has no geometry");
        return profile;
    }
    // Nothing bounds the conic without a face.
    if (!face) return profile;
    const Zr_Domain d = conic->getSweptDomain(face, this);
    if (d.isFinite()) {
        const St_TrimSelect start(d.low()), end(d.high());
        profile = St_Curve::fetchCurve(sweptCurve, &start, &end);
    }
    if (!profile) warnOnce(kUnbounded, "the face does not bound the conic swept_curve; the surface has no geometry");
    return profile;
}

Zr_BaseSurface3Handle St_LinearExtrusionSrf::getSurface(const St_FaceTag* face) const {
    if (!sweptCurve) {
        warnOnce(kNoProfile, "no swept_curve; the surface has no geometry");
        return Zr_BaseSurface3Handle();
    }
    TARVPoint3D w;
    if (!direction(w)) return Zr_BaseSurface3Handle();
    const FaceWork work(this, face);
    if (work.busy()) return Zr_BaseSurface3Handle();
    const TARVCurve3DHandle profile = profileFor(face);
    if (!profile) return Zr_BaseSurface3Handle();
    auto* surface = new Zr_SweptSurface3(Zr_SweptSurface3Def(profile, w));
    const Zr_BaseSurface3Handle handle(surface);
    if (surface->isDefined()) return handle;
    warnOnce(kNoSurface, "the profile and the extrusion give no surface");
    return Zr_BaseSurface3Handle();
}

Zr_Span St_LinearExtrusionSrf::getSpan(const St_FaceTag* face) const {
    TARVPoint3D w;
    if (!face || !sweptCurve || !direction(w)) return Zr_Span();
    const FaceWork work(this, face);
    if (work.busy()) return Zr_Span();
    const TARVCurve3DHandle profile = profileFor(face);
    TARVBox3D box;
    if (!profile || !St_FaceBoxInFileUnits(face, box)) return Zr_Span();
    TARVPoint3D corners[8];
    getBoxCorners(box, corners);

    // Every corner, not only the low and the high one: the two may invert to
    // one parameter on a line across the box.
    Zr_Domain u = profile->getDomain();
    if (!u.isFinite()) u = invertedRange(*profile, corners, 8);
    if (!finite(u)) return Zr_Span();

    TARVPoint3D samples[3];
    int count = 0;
    samples[count++] = profile->eval(u.low());
    if (TARVCurveType::getType(profile.get()) == TARVCurveType_BSpline) {
        samples[count++] = profile->eval(0.5 * (u.low() + u.high()));
        samples[count++] = profile->eval(u.high());
    }
    double lo = 0.0, hi = 0.0;
    bool first = true;
    for (int i = 0; i < count; ++i)
        for (const TARVPoint3D& c : corners) {
            const double d = (c - samples[i]).dot(w);
            lo = first ? d : std::min(lo, d);
            hi = first ? d : std::max(hi, d);
            first = false;
        }
    if (!std::isfinite(lo) || !std::isfinite(hi)) return Zr_Span();
    const double m = std::max(std::fabs(lo), std::fabs(hi));
    const double g = box.diagonal();
    Zr_Domain v;
    if (g <= 1.75) v = Zr_Domain(-2.0 * m, 2.0 * m, Zr_Def::FuzzKnot);
    else if (g < 3.0) v = Zr_Domain(-1.15 * m, 1.15 * m, Zr_Def::FuzzKnot);
    else if (lo < 0.0 && hi < 0.0) v = Zr_Domain(lo, std::fabs(lo) + hi, Zr_Def::FuzzKnot);
    else v = Zr_Domain(lo, hi, Zr_Def::FuzzKnot);
    return finite(v) ? Zr_Span(u, v) : Zr_Span();
}

// --- SURFACE_OF_REVOLUTION --------------------------------------------------------

St_RevSrf::St_RevSrf(St_DataElement* curve, St_Axis1Placement* axis) : St_SweptSrf(curve), axisPosition(axis) {}

bool St_RevSrf::partsFor(const St_FaceTag* face, Parts& parts) const {
    const St_Axis1Placement* placement = axisPosition.get();
    if (!placement) {
        warnOnce(kNoAxis, "no axis_position; the surface has no geometry");
        return false;
    }
    if (!sweptCurve) {
        warnOnce(kNoProfile, "no swept_curve; the surface has no geometry");
        return false;
    }
    parts.profile = St_Curve::fetchCurve(sweptCurve);
    if (!parts.profile) {
        warnOnce(kNoCurve, "the swept_curve gives no curve; the surface has no geometry");
        return false;
    }
    const St_PointHolder l = placement->getLocation();
    const St_DirectionHolder a = placement->getAxis();
    parts.location = l ? l->coords() : TARVPoint3D();
    if (!a || !a->unit(parts.axis) || !finite(parts.location)) {
        warnOnce(kBadAxis, "the axis_position gives no axis; the surface has no geometry");
        return false;
    }
    const FaceWork work(this, face);
    if (work.busy()) return false;
    parts.u = profileRange(parts, face);
    return true;
}

Zr_Domain St_RevSrf::profileRange(const Parts& parts, const St_FaceTag* face) const {
    const TARVCurve3D& profile = *parts.profile;
    Zr_Domain d = profile.getDomain();
    if (!d.isFinite()) {
        TARVBox3D box;
        TARVPoint3D corners[8];
        const bool boxed = St_FaceBoxInFileUnits(face, box);
        if (boxed) St_LinearExtrusionSrf::getBoxCorners(box, corners);
        LineOf line;
        profile.traverse(&line);
        if (const auto* polyline = dynamic_cast<const St_PolyLine*>(sweptCurve)) {
            if (polyline->getNumPoints() == 2) {
                const TARVPoint3D ends[2] = {polyline->getFirstPoint(), polyline->getLastPoint()};
                d = invertedRange(profile, ends, 2);
            }
        } else if (boxed && line.found) {
            d = spunLineRange(line.line, parts.location, parts.axis, corners);
        } else if (boxed) {
            d = invertedRange(profile, corners, 8);
        }
    }
    St_SpinCrvCheck check(TARVLineDef3D(parts.location, -parts.axis));
    profile.traverse(&check);
    if (check.hasDomain()) d = check.getDomain();
    // Ends that overflow bound nothing.
    return finite(d) ? d : Zr_Domain();
}

Zr_Span St_RevSrf::getSpan(const St_FaceTag* face) const {
    Parts parts;
    if (!partsFor(face, parts)) return Zr_Span();
    return Zr_Span(parts.u, Zr_Domain(0.0, kTwoPi, Zr_Def::FuzzKnot));
}

Zr_BaseSurface3Handle St_RevSrf::getSurface(const St_FaceTag* face) const {
    Parts parts;
    if (!partsFor(face, parts)) return Zr_BaseSurface3Handle();
    // The kernel axis runs against the STEP axis.
    auto* surface =
        new Zr_SpunSurface3(Zr_SpunSurface3Def(parts.profile, parts.location, -parts.axis, TARVPoint3D(), parts.u));
    const Zr_BaseSurface3Handle handle(surface);
    if (surface->isDefined()) return handle;
    warnOnce(kNoSurface, "the profile and the axis give no surface");
    return Zr_BaseSurface3Handle();
}

Zr_Domain St_RevSrf::uPrincipalRange() const { return getSpan(nullptr).getU(); }

Zr_Domain St_RevSrf::vPrincipalRange() const { return getSpan(nullptr).getV(); }

Zr_Span St_RevSrf::getStepRange() const {
    const Zr_Span kernel = St_Surface::getStepRange();
    return Zr_Span(kernel.getV(), kernel.getU());
}
