/*
 * Turns the records of analytic and offset surfaces into kernel surfaces. A placed surface gets
 * its frame from getFrame, tests its own numbers and hands a newly built kernel object to defined,
 * which lets it out only if it is defined; the offset surface starts from its basis instead of a
 * frame. A failure on the way ends in an empty handle and at most one warning per bit of warned_,
 * which const queries therefore write. The cone's surface, axis, base and apex all come from
 * shape, so that they agree on the angle, the base circle and the mirroring.
 */
#include "st_elementarysrf.h"

#include "Zr_ErrMgr.h"
#include "st_unitdata.h"

#include <cmath>

namespace {

// One bit per kind of warning, not per text: a cone warned for a negative radius stays silent if
// its radius and angle are later both 0, as both cases use kBadRadius. Nothing here clears a bit.
enum : unsigned {
    kNoPosition = 1u << 0,
    kBadFrame = 1u << 1,
    kBadRadius = 1u << 2,
    kBadAngle = 1u << 3,
    kBadFlag = 1u << 4,
    kNoBasis = 1u << 5,
    kBadDistance = 1u << 6,
    kUndefined = 1u << 7,
};

constexpr double kPi = Zr_Def::TARVPI;

bool finite(const TARVPoint3D& p) { return std::isfinite(p.x()) && std::isfinite(p.y()) && std::isfinite(p.z()); }

// The finite test is needed beside the comparison, which infinity alone would pass.
bool positiveLength(double r) { return std::isfinite(r) && r > Zr_Def::FuzzReal; }

Zr_Domain range(double low, double high) { return Zr_Domain(low, high, Zr_Def::FuzzKnot); }

Zr_Domain fullTurn() { return range(0.0, 2.0 * kPi); }

Zr_Domain unitRange() { return range(-1.0, 1.0); }

// A direction of no length (or of no finite one).
bool zeroDirection(const St_DataElement* d) {
    // An absent direction, or an element of another kind, casts to null and answers false: only a
    // direction that is there and has no length counts.
    const auto* direction = dynamic_cast<const St_Direction*>(d);
    TARVPoint3D u;
    return direction && !direction->unit(u);
}

} // namespace

// --- bases --------------------------------------------------------------------

void St_SrfEntity::traverse(Zr_SurfaceCallback3* cb) const {
    // Held for the whole fetch; when it declines, cb hears nothing, just as for a record without a
    // surface.
    St_GeomFetchGuard guard;
    if (!guard.ok()) return;
    const Zr_BaseSurface3Handle s = getSurface(nullptr);
    if (s.IsValid()) s->traverse(cb);
}

void St_WarnOnce(const St_DataElement& e, unsigned& flags, unsigned bit, const char* text) {
    if (flags & bit) return;
    flags |= bit;
    TARVWarningEvent::Fire("Entity #%d (%s): %s", e.getID(), e.name(), text);
}

void St_SrfEntity::warnOnce(unsigned bit, const char* text) const { St_WarnOnce(*this, warned_, bit, text); }

Zr_BaseSurface3Handle St_SrfEntity::defined(Zr_BaseSurface3* s) const {
    // The new surface goes into a handle before it is tested, so callers can pass the result of
    // new straight in and never deal with a raw pointer.
    Zr_BaseSurface3Handle h(s);
    if (h.IsValid() && h->isDefined()) return h;
    warnOnce(kUndefined, "its numbers make no kernel surface; the surface has no geometry");
    return Zr_BaseSurface3Handle();
}

bool St_PlacedSrf::getFrame(St_SrfFrame& f) const {
    f = St_SrfFrame();
    const St_Axis2Placement3d* p = getPosition();
    if (!p) {
        warnOnce(kNoPosition, "no position; the surface has no geometry");
        return false;
    }
    // Asked before the placement works out its frame, so that the warning can name the direction
    // as the cause. The later test shares kBadFrame, so an element gives only one of the two.
    if (zeroDirection(p->axis) || zeroDirection(p->refDirection)) {
        warnOnce(kBadFrame, "a direction of the position has no length; the surface has no geometry");
        return false;
    }
    p->getFrame(f.centre, f.z, f.x);
    // The order of the factors makes the frame right-handed: z = (0,0,1) and x = (1,0,0) give y =
    // (0,1,0). If z and x were parallel the product would have no length, and Normalize below
    // would fail.
    f.y = TARVPoint3D::VectorProduct(f.z, f.x);
    if (!finite(f.centre) || !finite(f.x) || !f.y.Normalize()) {
        warnOnce(kBadFrame, "the position gives no usable frame; the surface has no geometry");
        return false;
    }
    return true;
}

// --- PLANE, CYLINDRICAL_SURFACE, SPHERICAL_SURFACE --------------------------------

ST_TABLE(St_Plane,
    ST_ROW(St_String, label),
    ST_ROW(St_Reference, position));

St_Plane::St_Plane(St_Axis2Placement3d* pos) { position = pos; }

Zr_BaseSurface3Handle St_Plane::getSurface(const St_FaceTag*) const {
    St_SrfFrame f;
    if (!getFrame(f)) return Zr_BaseSurface3Handle();
    // Only the location and the normal are passed on; the frame's x and y do not reach the kernel
    // plane, so its parameters need not run along them.
    return defined(new Zr_Plane3(f.centre, f.z));
}

// A plane has no bounds of its own; this is a finite piece around the location.
Zr_Span St_Plane::getStepRange() const { return Zr_Span(unitRange(), unitRange()); }

ST_TABLE(St_Cylinder,
    ST_ROW(St_String, label),
    ST_ROW(St_Reference, position),
    ST_ROW(St_Real, radius));

// The position is tested before the radius, so a record with both unusable is warned of its
// position alone. The frame may already be filled when this answers false; callers must go by the
// result.
bool St_RoundSrf::getRoundFrame(St_SrfFrame& f) const {
    if (!getFrame(f)) return false;
    if (positiveLength(radius)) return true;
    warnOnce(kBadRadius, "the radius is not a positive number; the surface has no geometry");
    return false;
}

Zr_BaseSurface3Handle St_Cylinder::getSurface(const St_FaceTag*) const {
    St_SrfFrame f;
    if (!getRoundFrame(f)) return Zr_BaseSurface3Handle();
    // The second axis is -R y, so the base circle turns against the entity's u: a quarter turn on
    // it reaches C - R y, which is the entity's u = -pi/2.
    return defined(new Zr_Cone3(TARVEllipseDef3D(f.centre, f.x * radius, f.y * -radius), 1.0, 0.0, 1.0, true));
}

Zr_Span St_Cylinder::getStepRange() const { return Zr_Span(fullTurn(), unitRange()); }

ST_TABLE(St_Sphere,
    ST_ROW(St_String, label),
    ST_ROW(St_Reference, position),
    ST_ROW(St_Real, radius));

Zr_BaseSurface3Handle St_Sphere::getSurface(const St_FaceTag*) const {
    St_SrfFrame f;
    if (!getRoundFrame(f)) return Zr_BaseSurface3Handle();
    return defined(new Zr_Ellipsoid3(Zr_Ellipsoid3Def(f.centre, f.x * radius, f.y * radius, f.z * radius)));
}

Zr_Span St_Sphere::getStepRange() const { return Zr_Span(fullTurn(), range(-kPi / 2, kPi / 2)); }

// --- CONICAL_SURFACE ------------------------------------------------------------

ST_TABLE(St_Cone,
    ST_ROW(St_String, label),
    ST_ROW(St_Reference, position),
    ST_ROW(St_Real, radius),
    ST_ROW(St_Real, semiAngle));

St_Cone::St_Cone(double r, double a, St_Axis2Placement3d* pos) : radius(r), semiAngle(a) { position = pos; }

// Works out the cone afresh from the fields, the unit data and the mirror flag. On false, s may be
// partly filled and must not be used.
bool St_Cone::shape(Shape& s) const {
    s = Shape();
    if (!getFrame(s.frame)) return false;
    if (!std::isfinite(radius) || radius < 0.0) {
        warnOnce(kBadRadius, "the radius is negative or not a number; the cone has no geometry");
        return false;
    }
    // The factor is read at each call, so the angle follows the unit data in force at that moment.
    // With degrees (factor pi/180) a semi-angle of 45 becomes 0.785 and tan a is 1.
    const double a = semiAngle * St_UnitData::process.angleFactor;
    s.cosA = std::cos(a);
    s.sinA = std::sin(a);
    if (!std::isfinite(a) || std::fabs(s.cosA) < Zr_Def::FuzzReal) {
        warnOnce(kBadAngle, "the semi-angle is not a number or its cosine is 0; the cone has no geometry");
        return false;
    }
    s.tanA = s.sinA / s.cosA;
    // A cone of radius 0 has its apex at the location: the kernel base is
    // taken one unit along the axis, where the cone opens.
    const bool apexAtLocation = radius <= Zr_Def::FuzzPos && std::fabs(s.tanA) > Zr_Def::FuzzReal;
    // The sign of the step makes the base radius positive on either side: for radius 0, a = 30
    // degrees gives 1 * 0.577, and a = -30 degrees gives -1 * -0.577, both 0.577.
    s.height = apexAtLocation ? (s.tanA > 0.0 ? 1.0 : -1.0) : 0.0;
    s.baseRadius = radius + s.height * s.tanA;
    // Written as a negated comparison so that a base radius that is not a number is turned away
    // too.
    if (!(s.baseRadius > Zr_Def::FuzzReal)) {
        warnOnce(kBadRadius, "the radius and the semi-angle are both 0; the cone has no geometry");
        return false;
    }
    if (mirrored_) {
        St_SrfFrame& f = s.frame;
        // Moves the location to its image through the apex. With R = 2, tan a = 1, C at the origin
        // and z up, the apex is at height -2 and the new location at -4; from there the turned
        // axis reaches the same apex after 2. The division needs a tan a other than 0, which
        // mirrorConeThroughApex asks for before it sets the flag.
        f.centre = f.centre - f.z * (2.0 * radius / s.tanA);
        f.z = -f.z;
        // Turned together with z while x stays, which keeps y = z x x.
        f.y = -f.y;
    }
    return true;
}

Zr_BaseSurface3Handle St_Cone::getSurface(const St_FaceTag*) const {
    Shape s;
    if (!shape(s)) return Zr_BaseSurface3Handle();
    const St_SrfFrame& f = s.frame;
    const TARVEllipseDef3D base(f.centre + f.z * s.height, f.x * s.baseRadius, f.y * -s.baseRadius);
    // cos a > 0 for the kernel; the signed sine keeps tan a.
    const double sign = s.cosA < 0.0 ? -1.0 : 1.0;
    // For a = 120 degrees the cosine is -0.5 and the sine 0.866: the kernel gets 0.5 and -0.866,
    // whose quotient is still tan a = -1.732.
    return defined(new Zr_Cone3(base, std::fabs(s.cosA), sign * s.sinA, 1.0, false));
}

Zr_Span St_Cone::getStepRange() const { return Zr_Span(fullTurn(), unitRange()); }

// Looks at the angle alone, so it answers without a warning even when the position or the radius
// is unusable.
bool St_Cone::hasZeroSemiAngle() const { return std::fabs(semiAngle * St_UnitData::process.angleFactor) <= Zr_Def::FuzzReal; }

// Like the base and apex queries below, writes its result only on success; on false the caller's
// point is left as it was.
bool St_Cone::getAxisDirection(TARVPoint3D& axis) const {
    Shape s;
    if (!shape(s)) return false;
    axis = s.frame.z;
    return true;
}

bool St_Cone::getBaseCentre(TARVPoint3D& centre) const {
    Shape s;
    if (!shape(s)) return false;
    centre = s.frame.centre + s.frame.z * s.height;
    return true;
}

bool St_Cone::getRadiusVector(TARVPoint3D& radiusVector) const {
    Shape s;
    if (!shape(s)) return false;
    radiusVector = s.frame.x * s.baseRadius;
    return true;
}

bool St_Cone::getApex(TARVPoint3D& apex) const {
    Shape s;
    if (!shape(s) || std::fabs(s.tanA) <= Zr_Def::FuzzReal) return false;
    // Measured from the location, not from the kernel base, so the height of the base plays no
    // part; with radius 0 the apex is the location itself.
    apex = s.frame.centre - s.frame.z * (radius / s.tanA);
    return true;
}

double St_Cone::getBaseHeight() const {
    Shape s;
    return shape(s) ? s.height : 0.0;
}

// The apex is the fixed point of the mirroring, so a second call finds the same one and takes the
// cone back. getApex is called here only as the test that there is one.
bool St_Cone::mirrorConeThroughApex() {
    TARVPoint3D apex;
    if (!getApex(apex)) return false;
    mirrored_ = !mirrored_;
    return true;
}

// --- TOROIDAL_SURFACE, DEGENERATE_TOROIDAL_SURFACE ---------------------------------

ST_TABLE(St_Torus,
    ST_ROW(St_String, label),
    ST_ROW(St_Reference, position),
    ST_ROW(St_Real, majorRadius),
    ST_ROW(St_Real, minorRadius));

St_Torus::St_Torus(double major, double minor, St_Axis2Placement3d* pos) : majorRadius(major), minorRadius(minor) {
    position = pos;
}

Zr_BaseSurface3Handle St_Torus::getSurface(const St_FaceTag*) const {
    St_SrfFrame f;
    if (!getFrame(f)) return Zr_BaseSurface3Handle();
    const double major = std::fabs(majorRadius);
    if (!positiveLength(minorRadius) || !positiveLength(major)) {
        warnOnce(kBadRadius, "a radius is 0 or not a number; the torus has no geometry");
        return Zr_BaseSurface3Handle();
    }
    // A negative major radius stands only for the ring with its normal into
    // the tube; an inner part belongs to DEGENERATE_TOROIDAL_SURFACE.
    if (majorRadius < 0.0 && major + Zr_Def::FuzzPos < minorRadius) {
        warnOnce(kBadRadius, "the major radius is negative and below the minor radius; the torus has no geometry");
        return Zr_BaseSurface3Handle();
    }
    return defined(new Zr_Torus3(Zr_Torus3Def(f.centre, f.z, f.x * major, minorRadius, majorRadius > 0.0)));
}

Zr_Span St_Torus::getStepRange() const { return Zr_Span(fullTurn(), fullTurn()); }

ST_TABLE(St_DegenTorus,
    ST_ROW(St_String, label),
    ST_ROW(St_Reference, position),
    ST_ROW(St_Real, majorRadius),
    ST_ROW(St_Real, minorRadius),
    ST_ROW(St_Enumeration, selectOuter));

St_DegenTorus::St_DegenTorus(double major, double minor, bool outer, St_Axis2Placement3d* pos)
    : majorRadius(major), minorRadius(minor), selectOuter(outer ? St_Enum::E_T : St_Enum::E_F) {
    position = pos;
}

// Shared by getSurface and getStepRange, so both accept the same radii and flag. Equal radii are
// refused, as are radii that differ by no more than FuzzPos.
bool St_DegenTorus::usable() const {
    if (!positiveLength(majorRadius) || !positiveLength(minorRadius) || majorRadius + Zr_Def::FuzzPos >= minorRadius) {
        warnOnce(kBadRadius, "the radii are not 0 < major < minor; the degenerate torus has no geometry");
        return false;
    }
    const St_Enum::Desc flag = selectOuter.getEnum();
    if (flag != St_Enum::E_T && flag != St_Enum::E_F) {
        warnOnce(kBadFlag, "select_outer is neither .T. nor .F.; the degenerate torus has no geometry");
        return false;
    }
    return true;
}

Zr_BaseSurface3Handle St_DegenTorus::getSurface(const St_FaceTag*) const {
    St_SrfFrame f;
    if (!getFrame(f) || !usable()) return Zr_BaseSurface3Handle();
    const bool outer = selectOuter.getEnum() == St_Enum::E_T;
    return defined(new Zr_Torus3(Zr_Torus3Def(f.centre, f.z, f.x * majorRadius, minorRadius, outer)));
}

Zr_Span St_DegenTorus::getStepRange() const {
    if (!usable()) return Zr_Span();
    // At v = pi - b the tube meets the axis, where R + r cos v = 0. For R = 1 and r = 2, b is
    // pi/3: the outer part runs over [-2pi/3, 2pi/3] and the inner over [2pi/3, 4pi/3]. usable has
    // made sure that R / r is below 1, as acos needs.
    const double b = std::acos(majorRadius / minorRadius);
    if (selectOuter.getEnum() == St_Enum::E_T) return Zr_Span(fullTurn(), range(-(kPi - b), kPi - b));
    return Zr_Span(fullTurn(), range(kPi - b, kPi + b));
}

// --- OFFSET_SURFACE --------------------------------------------------------------

ST_TABLE(St_OffsetSurf,
    ST_ROW(St_String, label),
    ST_ROW(St_Reference, basisSurface),
    ST_ROW(St_Real, distance),
    ST_ROW(St_Enumeration, selfIntersect));

St_OffsetSurf::St_OffsetSurf(St_DataElement* basis, double d) : basisSurface(basis), distance(d), selfIntersect(St_Enum::E_F) {}

Zr_BaseSurface3Handle St_OffsetSurf::getSurface(const St_FaceTag*) const {
    // The basis is asked without a face, so the face given to this surface has no influence on the
    // geometry, unlike in getSpan.
    const Zr_BaseSurface3Handle basis = St_Surface::fetchSurface(basisSurface);
    if (!basis.IsValid() || !basis->isDefined()) {
        warnOnce(kNoBasis, "the basis surface gives no geometry; the offset surface has none");
        return Zr_BaseSurface3Handle();
    }
    // Any finite distance passes, 0 and negative ones included; the sign chooses the side of the
    // basis.
    if (!std::isfinite(distance)) {
        warnOnce(kBadDistance, "the distance is not a number; the offset surface has no geometry");
        return Zr_BaseSurface3Handle();
    }
    return defined(new Zr_OffsetSurface3(Zr_OffsetSurface3Def(basis, distance)));
}

Zr_Span St_OffsetSurf::getSpan(const St_FaceTag* face) const {
    St_GeomFetchGuard guard;
    // A null basis or one that is not a St_Surface casts to null and ends in the empty span.
    const auto* basis = dynamic_cast<const St_Surface*>(basisSurface);
    return guard.ok() && basis ? basis->getSpan(face) : Zr_Span();
}

Zr_Span St_OffsetSurf::getStepRange() const { return St_Surface::fetchStepRange(basisSurface); }
