// Swept surfaces: SURFACE_OF_LINEAR_EXTRUSION and SURFACE_OF_REVOLUTION.
//
// Kernel surfaces are built anew on every call, in file units, with the
// kernel parameters Zr_Surface3.h states for them:
//  - SURFACE_OF_LINEAR_EXTRUSION c(u) + v V: the swept surface of the
//    profile's kernel curve along unit(V); kernel u = u, kernel v = |V| v.
//  - SURFACE_OF_REVOLUTION: the spun surface of the profile's kernel curve
//    about the axis (its direction negated for the kernel); kernel (u, v) =
//    (u, v), v in [0, 2 pi].
// A parameter the data leaves unbounded is bounded for a face by the face's
// box (St_FaceTag::GetBoundingBox, host units, taken back to file units by
// the length scale): getSpan gives the parameter span that covers the face.
// A PARABOLA or HYPERBOLA profile has a kernel curve only over the swept
// domain of a face (St_OpenConic::getSweptDomain).
//
// A record that gives no surface (no or an unresolved swept_curve,
// extrusion_axis or axis_position, a profile without a kernel curve, an
// extrusion VECTOR of no length) answers the empty handle and the empty span,
// with one warning naming the instance. While an element works for a face, a
// request the face's box makes of the same element for the same face answers
// empty, so the two never call each other without end.
#pragma once

#include "Zr_String.h"
#include "st_conics.h"
#include "st_creator.h"
#include "st_placement.h"
#include "st_sublist.h"
#include "st_surface.h"

class St_FaceTag;

bool St_IsAxis1Placement(const St_DataElement* e);
using St_Axis1PlacementKind = St_Kind<St_Axis1Placement, St_IsAxis1Placement>;

// The face's box in file units; false without a face or for an empty box.
bool St_FaceBoxInFileUnits(const St_FaceTag* face, TARVBox3D& box);

// Base of the swept surfaces: the name and the profile curve.
class St_SweptSrf : public St_ElementarySrf {
public:
    // The kernel surface without a face gets the callback.
    void traverse(Zr_SurfaceCallback3* cb) const override;

    St_Label label;
    St_DataElement* sweptCurve = nullptr;

protected:
    explicit St_SweptSrf(St_DataElement* curve = nullptr) : sweptCurve(curve) {}
    // One warning of each kind (bit) per element: "Entity #n (NAME): text".
    void warnOnce(unsigned bit, const char* text) const;
    mutable unsigned warned_ = 0;
};

// SURFACE_OF_LINEAR_EXTRUSION('name', #swept_curve, #extrusion_axis).
class St_LinearExtrusionSrf : public St_SweptSrf {
    ST_ENTITY(St_LinearExtrusionSrf, "SURFACE_OF_LINEAR_EXTRUSION", "SL")

    St_LinearExtrusionSrf() = default;
    // Write side: neither element is owned; the name is empty.
    St_LinearExtrusionSrf(St_DataElement* sweptCurve, St_Vector* extrusionAxis);

    Zr_BaseSurface3Handle getSurface(const St_FaceTag* face) const override;
    // U: the profile's domain, or, for an unbounded profile, the range of
    // the parameters of the eight box corners inverted on it. V: from d =
    // (c - p).w over the box corners c and the profile's point p at U's low
    // end (a B-spline profile also at U's middle and high end), lo and hi the
    // least and greatest d, m = max(|lo|, |hi|), g the box diagonal: [-2m, 2m]
    // for g <= 1.75, [-1.15m, 1.15m] for g < 3, else [lo, hi], or
    // [lo, |lo| + hi] when both are negative. Empty without a face.
    Zr_Span getSpan(const St_FaceTag* face) const override;

    // The unit direction of the extrusion VECTOR (a negative magnitude
    // reverses it); the zero vector when there is none or it has no length.
    TARVPoint3D getExtrusionDirection() const;
    // The corners of the box: (px,py,pz), (qx,qy,qz), (qx,py,pz), (qx,qy,pz),
    // (px,qy,pz), (px,py,qz), (qx,py,qz), (px,qy,qz) for the low corner p and
    // the high corner q.
    static void getBoxCorners(const TARVBox3D& box, TARVPoint3D corners[8]);

    St_Ref<St_VectorKind> extrusionAxis;

private:
    // unit(V); false (warned) when there is no VECTOR or it has no length.
    bool direction(TARVPoint3D& w) const;
    // The profile's kernel curve, an open conic bounded for the face; empty
    // (warned, but for a conic without a face) when there is none.
    TARVCurve3DHandle profileFor(const St_FaceTag* face) const;
};

// SURFACE_OF_REVOLUTION('name', #swept_curve, #axis_position).
class St_RevSrf : public St_SweptSrf {
    ST_ENTITY(St_RevSrf, "SURFACE_OF_REVOLUTION", "SROFRV")

    St_RevSrf() = default;
    // Write side: neither element is owned; the name is empty.
    St_RevSrf(St_DataElement* sweptCurve, St_Axis1Placement* axisPosition);

    // The spun surface over the u range of getSpan(face).
    Zr_BaseSurface3Handle getSurface(const St_FaceTag* face) const override;
    // v: [0, 2 pi]. u: the profile's domain; when that is unbounded, for a
    // POLYLINE the parameters of its two end points, with a face for a
    // profile whose kernel curve is a line the parameters where the line
    // reaches the axial levels of the eight box corners (the radii of the
    // corners when the line is perpendicular to the axis), with a face for
    // any other profile the range of the box corners inverted on it, and
    // without a face unbounded. A circle crossing the axis keeps the arc on
    // its centre's side (St_SpinCrvCheck).
    Zr_Span getSpan(const St_FaceTag* face) const override;
    // The u and v ranges of getSpan without a face.
    Zr_Domain uPrincipalRange() const override;
    Zr_Domain vPrincipalRange() const override;
    // The entity's own (u the turn, v the profile's parameter): the kernel
    // surface's, the other way round.
    Zr_Span getStepRange() const override;

    St_Ref<St_Axis1PlacementKind> axisPosition;

private:
    // What the surface is made of for a face: the profile's kernel curve,
    // the axis (location, unit direction as stored) and the u range.
    struct Parts {
        TARVCurve3DHandle profile;
        TARVPoint3D location, axis;
        Zr_Domain u;
    };
    // False (warned) when a part is missing, and while the element works
    // for the face already.
    bool partsFor(const St_FaceTag* face, Parts& parts) const;
    Zr_Domain profileRange(const Parts& parts, const St_FaceTag* face) const;
};

using St_LinearExtrusionSrfCreator = St_Creator<St_LinearExtrusionSrf>;
using St_RevSrfCreator = St_Creator<St_RevSrf>;
