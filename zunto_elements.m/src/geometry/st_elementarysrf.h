// Analytic and offset surfaces: PLANE, CYLINDRICAL_SURFACE,
// SPHERICAL_SURFACE, CONICAL_SURFACE, TOROIDAL_SURFACE,
// DEGENERATE_TOROIDAL_SURFACE and OFFSET_SURFACE.
//
// Each kernel surface is the ISO 10303-42 surface of its entity, in file
// units, built anew on every getSurface from the values held then. With C
// the location, z the unit axis, x the unit ref_direction (made
// perpendicular to z) and y = z x x of the position, the entity's (u, v):
//  - PLANE                C + u x + v y
//  - CYLINDRICAL_SURFACE  C + R (cos u x + sin u y) + v z
//  - CONICAL_SURFACE      C + (R + v tan a)(cos u x + sin u y) + v z
//  - SPHERICAL_SURFACE    C + R cos v (cos u x + sin u y) + R sin v z
//  - (DEGENERATE_)TOROIDAL_SURFACE
//                         C + (R + r cos v)(cos u x + sin u y) + r sin v z
//  - OFFSET_SURFACE       B(u, v) + d N(u, v), N the unit normal of the
//                         basis B, over the basis's parameters
// with a = semi_angle times the plane-angle factor of the unit data. The
// kernel's parameters are mapped from these as Zr_Surface3.h states
// (St_SurfaceStepMap, st_surfacesampler.h); getStepRange answers the range
// of the entity's own (u, v).
//
// What is kept of the radii: cylinders and spheres need R > 0; a cone R >= 0
// and a cosine of a that is not 0 (R = 0 puts the apex at C); a torus r > 0
// and R > 0, or R < 0 with |R| >= r (the negative-major-radius form: the
// ring's points with the normal into the tube, as a host torus of that form
// is written); a degenerate torus 0 < R < r and select_outer .T. (the outer,
// apple part) or .F. (the inner, lemon part). A record that gives no surface
// (no position, a direction of it without length, a radius or angle outside
// these, a value that is not finite, a basis without geometry) answers the
// empty handle, with one warning of each kind naming the instance. No
// element the record names is changed.
#pragma once

#include "Zr_String.h"
#include "st_creator.h"
#include "st_enum.h"
#include "st_placement.h"
#include "st_sublist.h"
#include "st_surface.h"

using St_SrfPlacementKind = St_Kind<St_Axis2Placement3d, St_IsAxis2Placement3d>;

// "Entity #n (NAME): text" as a warning, once per bit of flags.
void St_WarnOnce(const St_DataElement& element, unsigned& flags, unsigned bit, const char* text);

// Frame of a placed surface: location C, unit x, y = z x x, unit z.
struct St_SrfFrame {
    TARVPoint3D centre, x, y, z;
};

// Base of the surfaces of this file: the name, one warning of each kind per
// element, and traverse through the kernel surface.
class St_SrfEntity : public St_ElementarySrf {
public:
    // The callback of getSurface(nullptr)'s kind; none without a surface.
    void traverse(Zr_SurfaceCallback3* cb) const override;
    void setName(const Zr_String& n) { label = n; }

    St_Label label;

protected:
    // "Entity #n (NAME): text", once per bit and element.
    void warnOnce(unsigned bit, const char* text) const;
    // s when it is defined; else the empty handle, warned.
    Zr_BaseSurface3Handle defined(Zr_BaseSurface3* s) const;
    mutable unsigned warned_ = 0;
};

// Base of the surfaces placed by an AXIS2_PLACEMENT_3D.
class St_PlacedSrf : public St_SrfEntity {
public:
    // The frame of the position; false (warned) without one or when it is
    // not finite.
    bool getFrame(St_SrfFrame& frame) const;
    St_Axis2Placement3d* getPosition() const { return position.get(); }

    St_Ref<St_SrfPlacementKind> position;
};

// PLANE('name', #position).
class St_Plane : public St_PlacedSrf {
    ST_ENTITY(St_Plane, "PLANE", "PLANE")

    St_Plane() = default;
    // Write side: the position is not owned; the name is empty.
    explicit St_Plane(St_Axis2Placement3d* position);

    // Zr_Plane3(C, z).
    Zr_BaseSurface3Handle getSurface(const St_FaceTag* face) const override;
    // [-1, 1] x [-1, 1].
    Zr_Span getStepRange() const override;
};

// Base of the cylinder and the sphere, whose radius must be positive.
class St_RoundSrf : public St_PlacedSrf {
public:
    double radius = 0.0;

protected:
    St_RoundSrf() = default;
    St_RoundSrf(double r, St_Axis2Placement3d* pos) : radius(r) { position = pos; }
    // The frame of a surface whose radius is a positive number; false
    // (warned) otherwise.
    bool getRoundFrame(St_SrfFrame& frame) const;
};

// CYLINDRICAL_SURFACE('name', #position, radius): Zr_Cone3 over (C, R x,
// -R y), 1, 0, 1, cylinder; range [0, 2 pi] x [-1, 1].
class St_Cylinder : public St_RoundSrf {
    ST_ENTITY(St_Cylinder, "CYLINDRICAL_SURFACE", "CYLSRF")
    St_Cylinder() = default;
    St_Cylinder(double r, St_Axis2Placement3d* pos) : St_RoundSrf(r, pos) {}
    Zr_BaseSurface3Handle getSurface(const St_FaceTag* face) const override;
    Zr_Span getStepRange() const override;
};

// SPHERICAL_SURFACE('name', #position, radius): Zr_Ellipsoid3 of (C, R x,
// R y, R z); range [0, 2 pi] x [-pi/2, pi/2].
class St_Sphere : public St_RoundSrf {
    ST_ENTITY(St_Sphere, "SPHERICAL_SURFACE", "SPHSRF")
    St_Sphere() = default;
    St_Sphere(double r, St_Axis2Placement3d* pos) : St_RoundSrf(r, pos) {}
    Zr_BaseSurface3Handle getSurface(const St_FaceTag* face) const override;
    Zr_Span getStepRange() const override;
};

// CONICAL_SURFACE('name', #position, radius, semi_angle).
//
// The kernel cone's base is the circle of the entity's v = h, h = 0, or for
// a radius within Zr_Def::FuzzPos of 0 one unit along the axis on the side
// the cone opens (h = 1 for a > 0, -1 for a < 0): Zr_Cone3 over (C + h z,
// r x, -r y), |cos a|, sin a with the sign of cos a, 1, not a cylinder,
// r = R + h tan a. Its u is the entity's v - h and its v the entity's -u.
// The apex and axis operations answer in file units, of the mirrored cone
// after mirrorConeThroughApex.
class St_Cone : public St_PlacedSrf {
    ST_ENTITY(St_Cone, "CONICAL_SURFACE", "CNCSRF")

    St_Cone() = default;
    // The semi-angle is kept as given, in the plane-angle unit it is written
    // in.
    St_Cone(double radius, double semiAngle, St_Axis2Placement3d* position);

    Zr_BaseSurface3Handle getSurface(const St_FaceTag* face) const override;
    // [0, 2 pi] x [-1, 1].
    Zr_Span getStepRange() const override;

    // a is 0 within Zr_Def::FuzzReal: the cone is a cylinder.
    bool hasZeroSemiAngle() const;
    // The unit axis z.
    bool getAxisDirection(TARVPoint3D& axis) const;
    // The centre C + h z and the radius vector r x of the kernel cone's base.
    bool getBaseCentre(TARVPoint3D& centre) const;
    bool getRadiusVector(TARVPoint3D& radiusVector) const;
    // C - (R / tan a) z; false for a cone of zero angle.
    bool getApex(TARVPoint3D& apex) const;
    // h: the entity's v at the kernel cone's base (0 when there is none).
    double getBaseHeight() const;
    // The cone becomes its image through its apex A (location 2 A - C, axis
    // -z, ref_direction x, radius and semi-angle as they are), as this
    // element's own state: the file's point and direction are not changed,
    // and a rewrite writes the record as read. Its (u, v) are then those of
    // the mirrored cone; a second call undoes it. False (and no change) for
    // a cone without apex.
    bool mirrorConeThroughApex();
    bool isMirrored() const { return mirrored_; }

    double radius = 0.0;
    double semiAngle = 0.0;

private:
    struct Shape {
        St_SrfFrame frame;
        double tanA = 0.0, cosA = 1.0, sinA = 0.0;
        double height = 0.0, baseRadius = 0.0;
    };
    // The cone as it is used (mirrored); false (warned) when it gives none.
    bool shape(Shape& s) const;
    bool mirrored_ = false;
};

// TOROIDAL_SURFACE('name', #position, major_radius, minor_radius).
class St_Torus : public St_PlacedSrf {
    ST_ENTITY(St_Torus, "TOROIDAL_SURFACE", "TRDSRF")

    St_Torus() = default;
    // A negative major radius is kept as given.
    St_Torus(double majorRadius, double minorRadius, St_Axis2Placement3d* position);

    // Zr_Torus3 of (C, z, |R| x, r, R > 0).
    Zr_BaseSurface3Handle getSurface(const St_FaceTag* face) const override;
    // [0, 2 pi] x [0, 2 pi].
    Zr_Span getStepRange() const override;

    double majorRadius = 0.0;
    double minorRadius = 0.0;
};

// DEGENERATE_TOROIDAL_SURFACE('name', #position, major_radius,
// minor_radius, select_outer).
class St_DegenTorus : public St_PlacedSrf {
    ST_ENTITY(St_DegenTorus, "DEGENERATE_TOROIDAL_SURFACE", "DGTRSR")

    St_DegenTorus() = default;
    // Write side: the position is not owned.
    St_DegenTorus(double majorRadius, double minorRadius, bool selectOuter, St_Axis2Placement3d* position);

    // Zr_Torus3 of (C, z, R x, r, select_outer): the apple (type 2) or the
    // lemon (type 1).
    Zr_BaseSurface3Handle getSurface(const St_FaceTag* face) const override;
    // u [0, 2 pi]; v [-(pi - b), pi - b] for the apple, [pi - b, pi + b] for
    // the lemon, b = acos(R / r); the empty span when it gives no surface.
    Zr_Span getStepRange() const override;

    double majorRadius = 0.0;
    double minorRadius = 0.0;
    St_Enum selectOuter;

private:
    // Radii and flag usable; false (warned) otherwise.
    bool usable() const;
};

// OFFSET_SURFACE('name', #basis_surface, distance, self_intersect).
class St_OffsetSurf : public St_SrfEntity {
    ST_ENTITY(St_OffsetSurf, "OFFSET_SURFACE", "OFFSRF")

    St_OffsetSurf() = default;
    // Write side: the basis is not owned; self_intersect .F..
    St_OffsetSurf(St_DataElement* basis, double distance);

    // Zr_OffsetSurface3 over St_Surface::fetchSurface(basis) (no face).
    Zr_BaseSurface3Handle getSurface(const St_FaceTag* face) const override;
    // The basis's span for the face; empty for a generic basis or none.
    Zr_Span getSpan(const St_FaceTag* face) const override;
    // The basis's range.
    Zr_Span getStepRange() const override;

    St_DataElement* basisSurface = nullptr;
    double distance = 0.0;
    St_Enum selfIntersect;
};

using St_PlaneCreator = St_Creator<St_Plane>;
using St_CylinderCreator = St_Creator<St_Cylinder>;
using St_SphereCreator = St_Creator<St_Sphere>;
using St_ConeCreator = St_Creator<St_Cone>;
using St_TorusCreator = St_Creator<St_Torus>;
using St_DegenTorusCreator = St_Creator<St_DegenTorus>;
using St_OffsetSurfCreator = St_Creator<St_OffsetSurf>;
