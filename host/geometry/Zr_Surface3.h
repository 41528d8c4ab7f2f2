// Kernel surfaces of the host geometry library.
//
// Every surface kind below states its parameterisation K(u, v), its
// parameter ranges, the side it calls outside and, for the arguments the
// translator passes, how the (u, v) of the STEP entity (ISO 10303-42) maps
// to the kernel's. With those arguments K is the ISO 10303-42 surface of the
// entity and d/du x d/dv of K points along the ISO normal (d/du x d/dv of the
// entity's parameterisation): IsRightHandedUV answers true, for every kind
// but the lemon torus (type 1), whose u the face code reverses.
//
// Common rules:
//  - eval delivers position and derivatives up to Zr_Flat3::order(): count 1,
//    3 or 6 entries. Evaluation allocates nothing.
//  - invert answers the parameters of the surface point nearest p, within
//    the principal range of a periodic direction and clamped to a bounded
//    range; analytic kinds answer in closed form, the others (and ellipsoids
//    that are not spheres, cones that are not circular, apple and lemon
//    tori) refine a start by invertNewton. invertNewton is a damped Newton
//    iteration on the squared distance from a start, clamped like invert.
//    A point within Zr_Def::FuzzReal (relative) of an axis, pole or centre
//    counts as lying on it; each kind states its answer there.
//  - Principal ranges: the period of a periodic direction, the bounded range
//    of a bounded one, the empty domain of an unbounded one; isUPeriodic and
//    isVPeriodic tell periodic from bounded.
//  - GetBoundingBox(span) resets the box and makes it hold the whole surface
//    over the span (each direction: the span's domain when finite, else the
//    principal range); Failure (box empty) when that is not finite or the
//    surface is not defined. Plane, cone, ellipsoid and torus boxes are
//    exact; spun surfaces give the box of the cylinder around the axis that
//    holds the turned profile box; swept ones the profile box swept along
//    the direction; offsets the base box grown by |distance|; B-splines the
//    box of the control net restricted to the span (taken within the knot
//    domain).
//  - apply(m) moves the geometry, never the parameterisation: afterwards
//    eval(u, v) answers m(eval before). A uniform scale scales radii,
//    distances and direction vectors. Plane, cone, ellipsoid, swept and
//    B-spline surfaces follow any affine map; tori, spun and offset surfaces
//    follow similarities (rotations, reflections, uniform scales,
//    translations) and become not defined under any other map. A map that
//    reverses orientation keeps the outside on the image of the outside
//    side. Curves and base surfaces another holder also holds are cloned
//    before they are transformed.
//  - Definitions handed to callbacks describe the current geometry.
//  - bspline: exact nets for planes (over a finite span, any degrees >= 1)
//    and B-splines (the net restricted to the span; degrees must be the net's
//    or 0); every other kind answers an empty net (not supported). *err gets
//    0.0 for a net and is left alone for an empty one; tol is not needed.
//  - clone() is deep (profile curves and base surfaces are cloned); null when
//    a part cannot be copied.
//  - Degenerate input (zero or parallel vectors, zero radius, a zero cosine,
//    NaN or infinite values, an invalid net, a missing profile or base) makes
//    a surface that is not defined: eval answers the origin with no entries,
//    invert (0, 0), the ranges are empty, boxes fail, nets are empty.
//    Vectors count as zero at length <= Zr_Def::FuzzReal, as parallel when
//    |a x b| <= Zr_Def::FuzzReal |a| |b|.
#pragma once

#include "TARVBSpline.h"
#include "TARVCurve3D.h"
#include "TARVGeom.h"
#include "TARVReferenceCount.h"
#include "Zr_Domain.h"

class TARVStreamFormatter;
class Zr_SurfaceCallback3;
class Zr_BaseSurface3;
class Zr_Surface3;

// Position and partial derivatives of a surface point: 0 position, 1 d/du,
// 2 d/dv, then (order 2) 3 d2/du2, 4 d2/dudv, 5 d2/dv2. No heap use.
class Zr_Flat3 {
public:
    static constexpr int kMaxOrder = 2;
    explicit Zr_Flat3(int order = 0) : order_(order < 0 ? 0 : order > kMaxOrder ? kMaxOrder : order) {}
    int order() const { return order_; }
    int count() const { return count_; }
    const TARVPoint3D& operator[](int i) const { return d_[i < 0 ? 0 : i > 5 ? 5 : i]; }
    void set(int i, const TARVPoint3D& p) { if (i >= 0 && i <= 5) d_[i] = p; }
    void setCount(int n) { count_ = n < 0 ? 0 : n > 6 ? 6 : n; }
    // Entries an evaluation of this order delivers: 1, 3 or 6.
    int wanted() const { return order_ == 0 ? 1 : order_ == 1 ? 3 : 6; }
    // d/du x d/dv when both were computed.
    TARVPoint3D normal() const { return d_[1].cross(d_[2]); }

private:
    int order_;
    int count_ = 0;
    TARVPoint3D d_[6];
};

using Zr_BaseSurface3Handle = TARVReferenceHandle<Zr_BaseSurface3>;
using Zr_Surface3Handle = TARVReferenceHandle<Zr_Surface3>;

// Host surface type codes.
enum Zr_SurfaceTypeCode : int {
    Zr_SurfaceType_Unknown = 0,
    Zr_SurfaceType_Plane = 1,
    Zr_SurfaceType_Cone = 2,  // cylinders too
    Zr_SurfaceType_Ellipsoid = 3,
    Zr_SurfaceType_Torus = 4,
    Zr_SurfaceType_Spun = 5,
    Zr_SurfaceType_Swept = 6,
    Zr_SurfaceType_Offset = 7,
    Zr_SurfaceType_BSpline = 8,
};

// The kernel base surface. Virtual operations in this order; the base
// answers of eval (origin), invert (sampling of finite ranges, then
// invertNewton from the sampled minima), bspline (empty), GetBoundingBox
// (Failure) and the iso-curves
// (a cubic approximation, below) serve kinds without their own.
class Zr_BaseSurface3 : public TARVReferenceCount {
public:
    Zr_BaseSurface3() = default;
    Zr_BaseSurface3(const Zr_BaseSurface3&) = default;
    ~Zr_BaseSurface3() override = default;

    const char* GetName() const override { return "Zr_BaseSurface3"; }
    virtual Zr_BaseSurface3* clone() const { return nullptr; }
    virtual int GetZrSurfaceType3() const { return Zr_SurfaceType_Unknown; }
    // d/du x d/dv points to the side the surface's definition calls outside.
    virtual bool IsRightHandedUV() const { return true; }
    virtual bool isDefined() const { return true; }
    virtual bool isAnalytic() const { return false; }
    virtual TARVPoint3D eval(const TARVPoint2D& uv, Zr_Flat3* d = nullptr) const;
    virtual TARVPoint2D invert(const TARVPoint3D& p, Zr_Flat3* d = nullptr) const;
    virtual TARVPoint2D invertNewton(const TARVPoint3D& p, const TARVPoint2D& start, Zr_Flat3* d = nullptr) const;
    // The parameter range in u and v: the period of a periodic direction,
    // the finite range of a bounded one, the empty domain otherwise.
    virtual Zr_Domain uPrincipalRange() const { return Zr_Domain(); }
    virtual Zr_Domain vPrincipalRange() const { return Zr_Domain(); }
    // Over GetSpan(); over a span; over a span with the degrees asked for.
    virtual TARVBSplineNetDef3D bspline(double tol, double* err = nullptr) const;
    virtual TARVBSplineNetDef3D bspline(const Zr_Span& span, double tol, double* err = nullptr) const;
    virtual TARVBSplineNetDef3D bspline(const Zr_Span& span, int uDegree, int vDegree, double tol, double* err = nullptr) const;
    virtual QELMResult GetBoundingBox(const Zr_Span& span, TARVBox3D& box) const;
    virtual void apply(const TARVMorph3D& /*m*/) {}
    // Calls the callback of the surface's kind: traverseWith with the
    // identity transform.
    virtual void traverse(Zr_SurfaceCallback3* cb) const;
    virtual const void* getSnapper() const { return nullptr; }
    // eval(invert(p)).
    virtual TARVPoint3D snapToPoint(const TARVPoint3D& p) const;
    // The control net of a B-spline surface; false for other kinds.
    virtual bool getPoles(TARVPolygonNetWeight3D& /*net*/) const { return false; }
    virtual void dump(TARVStreamFormatter& /*out*/) const {}
    virtual long GetPersistentIdentifier() const { return 0; }
    virtual Zr_Span GetSpan() const { return Zr_Span(uPrincipalRange(), vPrincipalRange()); }
    virtual Zr_Span getSpanForAllFaces() const { return GetSpan(); }
    // The principal range of the direction is its period.
    virtual bool isUPeriodic() const { return false; }
    virtual bool isVPeriodic() const { return false; }
    // The traversal with the transform that leads from the visited top
    // surface to this one (top = m(this)); exactly one callback is called.
    virtual void traverseWith(Zr_SurfaceCallback3* cb, const TARVMorph3D& m) const;
    // The curve t -> K(u, t) (isoCurveU) and t -> K(t, v) (isoCurveV), with
    // the surface's own parameter as curve parameter. Null where the line
    // shrinks to a point (poles, apex, the axis) or cannot be made. Its base
    // curve's principal range is the other parameter's range: a curve whose
    // own range differs from a finite one is wrapped, in a
    // TARVPeriodicCurve3D when the range is a whole period of the curve, else
    // in a Zr_IsoCurve3D. The base answer approximates the line over a finite range by
    // a segmentwise cubic B-spline through points and tangents of the surface
    // (within Zr_Def::FuzzPos, at most 1024 segments); null for an unbounded
    // range.
    virtual TARVCurve3DHandle isoCurveU(double u) const;
    virtual TARVCurve3DHandle isoCurveV(double v) const;
};

// ---------------------------------------------------------------------------
// Definitions that callbacks receive.

// Plane: origin P, in-plane axes X, Y and the unit outside normal N.
struct Zr_Plane3Def {
    TARVPoint3D origin, xAxis, yAxis, normal;
};

// Cone (and cylinder) over a base ellipse E(v) = C + cos v A1 + sin v A2:
//   K(u, v) = C + (1 + growth u)(cos v A1 + sin v A2) + u axisStep.
// Built from (base, cos a, sin a, third, cylinder): t = sin a / cos a is
// the tangent of the half angle (signed: a negative one narrows the cone
// along u), third the length along the axis per unit of u (signed), and
//   axisStep = -third N,  growth = third t / |A1|,  N = unit(A1 x A2)
// (N is the axis the cone reports; u runs against it for third > 0). The
// flag `cylinder` declares a cylinder: a sine that is not 0 within
// Zr_Def::FuzzReal then makes the cone not defined. A cosine of magnitude
// below Zr_Def::FuzzReal, a zero or non-finite third, zero or parallel A1,
// A2 make it not defined too. The half angle is measured along A1 on an
// elliptic base. base, axisStep and growth are exact; cosA, sinA and third
// are recomputed from them after apply (cosA > 0) and describe the cone
// exactly while axisStep is perpendicular to the base plane.
struct Zr_Cone3Def {
    Zr_Cone3Def() = default;
    Zr_Cone3Def(const TARVEllipseDef3D& e, double c, double s, double h, bool cyl);
    TARVEllipseDef3D base;
    double cosA = 1.0, sinA = 0.0, third = 1.0;
    bool cylinder = false;
    TARVPoint3D axisStep;
    double growth = 0.0;
    // unit(A1 x A2); the zero vector when they are parallel.
    TARVPoint3D axis() const;
    // The parameter u of the apex (1 + growth u = 0); NaN for a cylinder.
    double apexParameter() const;
};

// Ellipsoid: K(u, v) = C + cos v (cos u A1 + sin u A2) + sin v A3.
struct Zr_Ellipsoid3Def {
    Zr_Ellipsoid3Def() = default;
    Zr_Ellipsoid3Def(const TARVPoint3D& c, const TARVPoint3D& a1, const TARVPoint3D& a2, const TARVPoint3D& a3)
        : centre(c), axis1(a1), axis2(a2), axis3(a3) {}
    TARVPoint3D centre, axis1, axis2, axis3;
};

// Torus: centre C, axis, major-radius vector M, minor radius r, flag.
// With Z = unit(axis), X = unit(M made perpendicular to Z), Y = Z x X and the
// signed major radius R = |M| (flag true) or -|M| (flag false):
//   K(u, v) = C + (R + r cos v)(cos u X + sin u Y) + r sin v Z,
// the ISO 10303-42 torus formula with a signed major radius. type():
//   0 ring: |M| >= r (within Zr_Def::FuzzPos), flag true;
//   1 lemon: |M| < r, flag false: the inner part, v in [-b, b];
//   2 apple: |M| < r, flag true: the outer part, v in [-(pi - b), pi - b];
//   3 negative major radius: |M| >= r, flag false (the ring's points, the
//     ISO formula with R = -|M|: normal into the tube);
//  -1 not defined (zero or non-finite M or axis, M along the axis, r <= 0);
// with b = acos(|M| / r).
struct Zr_Torus3Def {
    Zr_Torus3Def() = default;
    Zr_Torus3Def(const TARVPoint3D& c, const TARVPoint3D& ax, const TARVPoint3D& major, double minor, bool f)
        : centre(c), axis(ax), majorVector(major), minorRadius(minor), flag(f) {}
    TARVPoint3D centre, axis, majorVector;
    double minorRadius = 0.0;
    bool flag = true;
    int type() const;
    // |M| or -|M| by the flag.
    double signedMajorRadius() const;
};

// Spun surface: the profile turned about the axis line (axisPoint, axisDir)
// clockwise seen along axisDir (counter-clockwise about -axisDir):
//   K(u, v) = L + Rot(v)(profile(u) - L),
// Rot(v) the right-handed turn by v about -unit(axisDir). domain is the
// profile's parameter range u (the profile's own range when not finite).
// reference is carried for the definition's users (evaluation ignores it;
// apply maps it as a vector).
struct Zr_SpunSurface3Def {
    Zr_SpunSurface3Def() = default;
    Zr_SpunSurface3Def(const TARVBaseCurve3DHandle& profile, const TARVPoint3D& point, const TARVPoint3D& dir,
                       const TARVPoint3D& ref, const Zr_Domain& d)
        : curve(profile), axisPoint(point), axisDir(dir), reference(ref), domain(d) {}
    Zr_SpunSurface3Def(const TARVCurve3DHandle& profile, const TARVPoint3D& point, const TARVPoint3D& dir,
                       const TARVPoint3D& ref, const Zr_Domain& d)
        : curve(profile.get()), axisPoint(point), axisDir(dir), reference(ref), domain(d) {}
    const TARVBaseCurve3DHandle& spinCurve() const { return curve; }
    TARVBaseCurve3DHandle curve;
    TARVPoint3D axisPoint, axisDir, reference;
    Zr_Domain domain;
};

// Swept surface: K(u, v) = profile(u) + v D; D is not normalised (the
// translator passes a unit direction, so v is the distance).
struct Zr_SweptSurface3Def {
    Zr_SweptSurface3Def() = default;
    Zr_SweptSurface3Def(const TARVCurve3DHandle& profile, const TARVPoint3D& dir) : curve(profile), direction(dir) {}
    // A base curve is held through TARVCurve3D::Create(profile).
    Zr_SweptSurface3Def(const TARVBaseCurve3DHandle& profile, const TARVPoint3D& dir);
    const TARVCurve3DHandle& sweepCurve() const { return curve; }
    TARVCurve3DHandle curve;
    TARVPoint3D direction;
};

// Offset surface: K(u, v) = B(u, v) + d N(u, v), N the unit outside normal
// of the base B; parameters, ranges and outside are the base's.
struct Zr_OffsetSurface3Def {
    Zr_OffsetSurface3Def() = default;
    Zr_OffsetSurface3Def(const Zr_BaseSurface3Handle& b, double d) : base(b), distance(d) {}
    const Zr_BaseSurface3Handle& getBase() const { return base; }
    double getDistance() const { return distance; }
    Zr_BaseSurface3Handle base;
    double distance = 0.0;
};

// B-spline surface: the rational net of the definition, over its knot
// domains; periodic directions of the net are periodic.
class Zr_BSSurface3Def {
public:
    Zr_BSSurface3Def() = default;
    explicit Zr_BSSurface3Def(const TARVBSplineNetDef3D& net) : net_(net) {}
    const TARVBSplineNetDef3D& getNet() const { return net_; }
    TARVBSplineNetDef3D& getNet() { return net_; }

private:
    TARVBSplineNetDef3D net_;
};

// ---------------------------------------------------------------------------
// Surface kinds.

// Plane through P with unit normal n. The in-plane axes are fixed as an axis
// placement without ref_direction fixes them: X is (1,0,0) made
// perpendicular to n and normalised, (0,1,0) instead when n is (1,0,0) or
// (-1,0,0) (within Zr_Def::FuzzPos); Y = n x X.
//   K(u, v) = P + u X + v Y, outside n; both directions unbounded.
// PLANE (C, x, y, z): the translator passes P = C and n = z. A STEP point
// C + a x + b y has kernel (u, v) = (a x.X + b y.X, a x.Y + b y.Y): the
// identity when the placement has no (or an ignored) ref_direction.
class Zr_Plane3 : public Zr_BaseSurface3 {
public:
    Zr_Plane3(const TARVPoint3D& point, const TARVPoint3D& normal);
    const Zr_Plane3Def& getDef() const { return def_; }

    const char* GetName() const override { return "Zr_Plane3"; }
    Zr_BaseSurface3* clone() const override { return new Zr_Plane3(*this); }
    int GetZrSurfaceType3() const override { return Zr_SurfaceType_Plane; }
    bool IsRightHandedUV() const override { return handed_ > 0.0; }
    bool isDefined() const override { return defined_; }
    bool isAnalytic() const override { return true; }
    TARVPoint3D eval(const TARVPoint2D& uv, Zr_Flat3* d = nullptr) const override;
    TARVPoint2D invert(const TARVPoint3D& p, Zr_Flat3* d = nullptr) const override;
    using Zr_BaseSurface3::bspline;
    TARVBSplineNetDef3D bspline(const Zr_Span& span, int uDegree, int vDegree, double tol, double* err = nullptr) const override;
    TARVBSplineNetDef3D bspline(const Zr_Span& span, double tol, double* err = nullptr) const override;
    QELMResult GetBoundingBox(const Zr_Span& span, TARVBox3D& box) const override;
    void apply(const TARVMorph3D& m) override;
    void traverseWith(Zr_SurfaceCallback3* cb, const TARVMorph3D& m) const override;
    TARVCurve3DHandle isoCurveU(double u) const override;
    TARVCurve3DHandle isoCurveV(double v) const override;

private:
    void update();
    Zr_Plane3Def def_;
    double handed_ = 1.0;
    bool defined_ = false;
};

// Cone and cylinder (Zr_Cone3Def): u along the axis, v the angle of the base
// ellipse; u unbounded, v periodic [0, 2 pi]. Outside: d/du x d/dv when the
// frame (A1, A2, axisStep) is left-handed (third > 0 at construction),
// which on the nappe holding the base (1 + growth u > 0) points away from
// the axis; IsRightHandedUV answers whether the frame is left-handed.
// invert: closed form on circular cones and cylinders; the apex answers
// (apexParameter, 0) and a point on a cylinder's axis (u, 0). Other cones:
// the nearest of the generator lines (each in closed form, the angle
// searched), then Newton.
// CYLINDRICAL_SURFACE (C, x, y, z, R) and CONICAL_SURFACE with semi-angle
// a > 0: the translator passes the base (C, R x, -R y), |cos a|, |sin a|,
// 1.0 and a flag (true for cylinders), giving
//   K(u, v) = C + (R + u tan a)(cos v x - sin v y) + u z,
// so the STEP point (u_s, v_s) (angle, height) has kernel u = v_s and
// v = -u_s (taken into [0, 2 pi)); the kernel axis is -z. A STEP cone of
// semi-angle a < 0 is the kernel cone of (C, R x, -R y) with cos a and the
// signed sin a, mapped the same way. (The translator instead passes |sin a|
// over the frame turned half a turn (-x, -y): that is the cone of semi-angle
// |a| on the placement (-x, -y, z), whose apex lies on the other side.)
class Zr_Cone3 : public Zr_BaseSurface3 {
public:
    Zr_Cone3(const TARVEllipseDef3D& base, double cosA, double sinA, double third, bool cylinder);
    explicit Zr_Cone3(const Zr_Cone3Def& d) : Zr_Cone3(d.base, d.cosA, d.sinA, d.third, d.cylinder) {}
    const Zr_Cone3Def& getDef() const { return def_; }
    // No growth: every section is the base ellipse.
    bool isCylinder() const { return def_.growth == 0.0; }

    const char* GetName() const override { return "Zr_Cone3"; }
    Zr_BaseSurface3* clone() const override { return new Zr_Cone3(*this); }
    int GetZrSurfaceType3() const override { return Zr_SurfaceType_Cone; }
    bool IsRightHandedUV() const override;
    bool isDefined() const override { return defined_; }
    bool isAnalytic() const override { return true; }
    TARVPoint3D eval(const TARVPoint2D& uv, Zr_Flat3* d = nullptr) const override;
    TARVPoint2D invert(const TARVPoint3D& p, Zr_Flat3* d = nullptr) const override;
    Zr_Domain uPrincipalRange() const override { return Zr_Domain(); }
    Zr_Domain vPrincipalRange() const override;
    QELMResult GetBoundingBox(const Zr_Span& span, TARVBox3D& box) const override;
    void apply(const TARVMorph3D& m) override;
    bool isVPeriodic() const override { return defined_; }
    void traverseWith(Zr_SurfaceCallback3* cb, const TARVMorph3D& m) const override;
    TARVCurve3DHandle isoCurveU(double u) const override;
    TARVCurve3DHandle isoCurveV(double v) const override;

private:
    void update();
    Zr_Cone3Def def_;
    bool circular_ = false;
    bool defined_ = false;
};

// Ellipsoid (Zr_Ellipsoid3Def): u the longitude, periodic [0, 2 pi]; v the
// latitude, bounded [-pi/2, pi/2]. Outside: away from the centre;
// IsRightHandedUV answers det(A1, A2, A3) > 0. Not defined when the three
// axes are (nearly) dependent: |det| <= Zr_Def::FuzzReal |A1| |A2| |A3|.
// invert: closed form on spheres (a point's longitude and latitude in the
// axes' frame; on other ellipsoids Newton from there and from the minima of
// a grid of samples, the nearest answer kept); the poles answer
// (0, +-pi/2), the centre (0, 0).
// SPHERICAL_SURFACE (C, x, y, z, R): the translator passes (C, R x, R y,
// R z), which is the ISO sphere C + R cos v (cos u x + sin u y) + R sin v z:
// kernel (u, v) = STEP (u, v).
class Zr_Ellipsoid3 : public Zr_BaseSurface3 {
public:
    explicit Zr_Ellipsoid3(const Zr_Ellipsoid3Def& d);
    const Zr_Ellipsoid3Def& getDef() const { return def_; }
    bool isSphere() const { return sphere_; }

    const char* GetName() const override { return "Zr_Ellipsoid3"; }
    Zr_BaseSurface3* clone() const override { return new Zr_Ellipsoid3(*this); }
    int GetZrSurfaceType3() const override { return Zr_SurfaceType_Ellipsoid; }
    bool IsRightHandedUV() const override { return det_ > 0.0; }
    bool isDefined() const override { return defined_; }
    bool isAnalytic() const override { return true; }
    TARVPoint3D eval(const TARVPoint2D& uv, Zr_Flat3* d = nullptr) const override;
    TARVPoint2D invert(const TARVPoint3D& p, Zr_Flat3* d = nullptr) const override;
    Zr_Domain uPrincipalRange() const override;
    Zr_Domain vPrincipalRange() const override;
    QELMResult GetBoundingBox(const Zr_Span& span, TARVBox3D& box) const override;
    void apply(const TARVMorph3D& m) override;
    bool isUPeriodic() const override { return defined_; }
    void traverseWith(Zr_SurfaceCallback3* cb, const TARVMorph3D& m) const override;
    TARVCurve3DHandle isoCurveU(double u) const override;
    TARVCurve3DHandle isoCurveV(double v) const override;

private:
    void update();
    Zr_Ellipsoid3Def def_;
    double det_ = 0.0;
    bool sphere_ = false;
    bool defined_ = false;
};

// Torus (Zr_Torus3Def): u about the axis, periodic [0, 2 pi]; v about the
// tube, periodic [0, 2 pi] for types 0 and 3, bounded for the apple
// [-(pi - b), pi - b] and the lemon [-b, b]. Outside: d/du x d/dv of the
// formula (away from the tube where R + r cos v > 0), except for the lemon,
// whose outside is the opposite side (the ISO normal of the degenerate
// torus's inner part); IsRightHandedUV is false for the lemon.
// invert: closed form (both tubes through the point's meridian are tried;
// bounded v clamped, then refined); a point on the axis answers u = 0, a
// point on the tube's centre circle v = 0.
// TOROIDAL_SURFACE (C, x, y, z, R, r): the translator passes (C, z, |R| x,
// r, R >= 0): K is the ISO formula with the signed R, kernel (u, v) = STEP
// (u, v) (types 0 or 2 for R >= 0, 3 or 1 for R < 0).
// DEGENERATE_TOROIDAL_SURFACE: select_outer .T. gives the apple (type 2,
// kernel = STEP); .F. the lemon (type 1): the STEP point (u_s, v_s), v_s in
// [pi - b, pi + b], is the kernel point (u_s + pi, pi - v_s); the face map
// u -> -u then makes s = -u_s - pi, t = pi - v_s, which keeps the ISO
// orientation.
class Zr_Torus3 : public Zr_BaseSurface3 {
public:
    explicit Zr_Torus3(const Zr_Torus3Def& d);
    const Zr_Torus3Def& getDef() const { return def_; }
    int type() const { return type_; }

    const char* GetName() const override { return "Zr_Torus3"; }
    Zr_BaseSurface3* clone() const override { return new Zr_Torus3(*this); }
    int GetZrSurfaceType3() const override { return Zr_SurfaceType_Torus; }
    bool IsRightHandedUV() const override;
    bool isDefined() const override { return type_ >= 0; }
    bool isAnalytic() const override { return true; }
    TARVPoint3D eval(const TARVPoint2D& uv, Zr_Flat3* d = nullptr) const override;
    TARVPoint2D invert(const TARVPoint3D& p, Zr_Flat3* d = nullptr) const override;
    Zr_Domain uPrincipalRange() const override;
    Zr_Domain vPrincipalRange() const override;
    QELMResult GetBoundingBox(const Zr_Span& span, TARVBox3D& box) const override;
    void apply(const TARVMorph3D& m) override;
    bool isUPeriodic() const override { return type_ >= 0; }
    bool isVPeriodic() const override { return type_ == 0 || type_ == 3; }
    void traverseWith(Zr_SurfaceCallback3* cb, const TARVMorph3D& m) const override;
    TARVCurve3DHandle isoCurveU(double u) const override;
    TARVCurve3DHandle isoCurveV(double v) const override;

private:
    void update();
    Zr_Torus3Def def_;
    // Frame of the formula (Y is kept apart so that reflections keep the
    // parameterisation).
    TARVPoint3D x_, y_, z_;
    double R_ = 0.0, r_ = 0.0, b_ = 0.0;
    int type_ = -1;
};

// Spun surface (Zr_SpunSurface3Def): u the profile's parameter over the
// domain (periodic when that is the profile's whole period), v the angle,
// periodic [0, 2 pi]. Outside: d/du x d/dv. invert: over a bounded domain
// the profile point nearest p in the meridian half-plane (radius and height
// about the axis, searched over the profile's smooth pieces), over an
// unbounded one the point turned into the profile's meridian and the
// profile's invert there; then Newton. A point on the axis answers v = 0.
// SURFACE_OF_REVOLUTION (profile c, axis (A, V)): the translator passes the
// profile's base curve, A, -V (the kernel axis runs against the STEP axis),
// (0,0,0) and the profile domain. Turning clockwise about -V is turning
// counter-clockwise about V, so K is the ISO surface and kernel (u, v) =
// STEP (u, v).
class Zr_SpunSurface3 : public Zr_BaseSurface3 {
public:
    explicit Zr_SpunSurface3(const Zr_SpunSurface3Def& d);
    Zr_SpunSurface3(const Zr_SpunSurface3&);
    const Zr_SpunSurface3Def& getDef() const { return def_; }

    const char* GetName() const override { return "Zr_SpunSurface3"; }
    Zr_BaseSurface3* clone() const override;
    int GetZrSurfaceType3() const override { return Zr_SurfaceType_Spun; }
    bool IsRightHandedUV() const override { return handed_ > 0.0; }
    bool isDefined() const override { return defined_; }
    TARVPoint3D eval(const TARVPoint2D& uv, Zr_Flat3* d = nullptr) const override;
    TARVPoint2D invert(const TARVPoint3D& p, Zr_Flat3* d = nullptr) const override;
    Zr_Domain uPrincipalRange() const override;
    Zr_Domain vPrincipalRange() const override;
    QELMResult GetBoundingBox(const Zr_Span& span, TARVBox3D& box) const override;
    void apply(const TARVMorph3D& m) override;
    bool isUPeriodic() const override { return defined_ && uPeriodic_; }
    bool isVPeriodic() const override { return defined_; }
    void traverseWith(Zr_SurfaceCallback3* cb, const TARVMorph3D& m) const override;
    TARVCurve3DHandle isoCurveU(double u) const override;
    TARVCurve3DHandle isoCurveV(double v) const override;

private:
    void update();
    // The turn of w by v about the rotation axis.
    TARVPoint3D turn(const TARVPoint3D& w, double c, double s) const;
    Zr_SpunSurface3Def def_;
    TARVPoint3D rot_;  // unit right-handed rotation axis
    Zr_Domain range_;
    double handed_ = 1.0;
    bool uPeriodic_ = false;
    bool defined_ = false;
};

// Swept surface (Zr_SweptSurface3Def): u the profile's parameter over its
// range (periodic when the profile is), v unbounded. Outside: d/du x d/dv.
// invert: over a bounded profile the profile point nearest p across D (both
// projected along D, searched over the profile's smooth pieces), over an
// unbounded one the profile's invert of p moved along D into the plane of
// the profile's point at 0; then Newton.
// SURFACE_OF_LINEAR_EXTRUSION (profile c, VECTOR V): the translator passes
// the profile and unit(V): kernel u = STEP u, kernel v = |V| STEP v, and the
// outside is the ISO normal c' x V.
class Zr_SweptSurface3 : public Zr_BaseSurface3 {
public:
    explicit Zr_SweptSurface3(const Zr_SweptSurface3Def& d);
    Zr_SweptSurface3(const Zr_SweptSurface3&);
    const Zr_SweptSurface3Def& getDef() const { return def_; }

    const char* GetName() const override { return "Zr_SweptSurface3"; }
    Zr_BaseSurface3* clone() const override;
    int GetZrSurfaceType3() const override { return Zr_SurfaceType_Swept; }
    bool IsRightHandedUV() const override { return handed_ > 0.0; }
    bool isDefined() const override { return defined_; }
    TARVPoint3D eval(const TARVPoint2D& uv, Zr_Flat3* d = nullptr) const override;
    TARVPoint2D invert(const TARVPoint3D& p, Zr_Flat3* d = nullptr) const override;
    Zr_Domain uPrincipalRange() const override;
    Zr_Domain vPrincipalRange() const override { return Zr_Domain(); }
    QELMResult GetBoundingBox(const Zr_Span& span, TARVBox3D& box) const override;
    void apply(const TARVMorph3D& m) override;
    bool isUPeriodic() const override;
    void traverseWith(Zr_SurfaceCallback3* cb, const TARVMorph3D& m) const override;
    TARVCurve3DHandle isoCurveU(double u) const override;
    TARVCurve3DHandle isoCurveV(double v) const override;

private:
    void update();
    Zr_SweptSurface3Def def_;
    double handed_ = 1.0;
    bool defined_ = false;
};

// Offset surface (Zr_OffsetSurface3Def). First derivatives are exact (from
// the base's second derivatives); second derivatives are central
// differences of the first, step 1e-5 (1 + |parameter|). Where the base
// normal vanishes the offset point is the base point. invert: the base's,
// then Newton. OFFSET_SURFACE: as its basis surface (kernel parameters =
// the basis's kernel parameters).
class Zr_OffsetSurface3 : public Zr_BaseSurface3 {
public:
    explicit Zr_OffsetSurface3(const Zr_OffsetSurface3Def& d);
    Zr_OffsetSurface3(const Zr_OffsetSurface3&);
    const Zr_OffsetSurface3Def& getDef() const { return def_; }

    const char* GetName() const override { return "Zr_OffsetSurface3"; }
    Zr_BaseSurface3* clone() const override;
    int GetZrSurfaceType3() const override { return Zr_SurfaceType_Offset; }
    bool IsRightHandedUV() const override;
    bool isDefined() const override { return defined_; }
    TARVPoint3D eval(const TARVPoint2D& uv, Zr_Flat3* d = nullptr) const override;
    TARVPoint2D invert(const TARVPoint3D& p, Zr_Flat3* d = nullptr) const override;
    Zr_Domain uPrincipalRange() const override;
    Zr_Domain vPrincipalRange() const override;
    QELMResult GetBoundingBox(const Zr_Span& span, TARVBox3D& box) const override;
    void apply(const TARVMorph3D& m) override;
    bool isUPeriodic() const override;
    bool isVPeriodic() const override;
    void traverseWith(Zr_SurfaceCallback3* cb, const TARVMorph3D& m) const override;
    // Over a finite range the base answer (a cubic approximation); over an
    // unbounded one a line where the base's iso-line is a line along which
    // the normal does not turn (planes, cones, swept surfaces), else null.
    TARVCurve3DHandle isoCurveU(double u) const override;
    TARVCurve3DHandle isoCurveV(double v) const override;

private:
    void update();
    TARVCurve3DHandle offsetLine(bool fixU, double c) const;
    // Offset point and first derivatives at (u, v); false where the base
    // normal vanishes (the base point and derivatives are given then).
    bool evalFirst(double u, double v, TARVPoint3D out[3]) const;
    Zr_OffsetSurface3Def def_;
    bool defined_ = false;
};

// B-spline surface (Zr_BSSurface3Def): (u, v) are the net's knot parameters
// (kernel = STEP), over the knot domains; outside d/du x d/dv. Evaluation
// runs TARVBSplineNetDef3D::evalHomogeneous and divides by the weight.
// invert: patch by patch (knot span by knot span), nearest first by the box
// of the patch's poles while that can still hold a nearer point: the minima
// of a grid of samples of the patch, then Newton held in the patch.
class Zr_BSSurface3 : public Zr_BaseSurface3 {
public:
    explicit Zr_BSSurface3(const Zr_BSSurface3Def& d);
    const Zr_BSSurface3Def& getDef() const { return def_; }

    const char* GetName() const override { return "Zr_BSSurface3"; }
    Zr_BaseSurface3* clone() const override { return new Zr_BSSurface3(*this); }
    int GetZrSurfaceType3() const override { return Zr_SurfaceType_BSpline; }
    bool IsRightHandedUV() const override { return handed_ > 0.0; }
    bool isDefined() const override { return defined_; }
    TARVPoint3D eval(const TARVPoint2D& uv, Zr_Flat3* d = nullptr) const override;
    TARVPoint2D invert(const TARVPoint3D& p, Zr_Flat3* d = nullptr) const override;
    Zr_Domain uPrincipalRange() const override;
    Zr_Domain vPrincipalRange() const override;
    using Zr_BaseSurface3::bspline;
    TARVBSplineNetDef3D bspline(const Zr_Span& span, double tol, double* err = nullptr) const override;
    TARVBSplineNetDef3D bspline(const Zr_Span& span, int uDegree, int vDegree, double tol, double* err = nullptr) const override;
    QELMResult GetBoundingBox(const Zr_Span& span, TARVBox3D& box) const override;
    void apply(const TARVMorph3D& m) override;
    bool getPoles(TARVPolygonNetWeight3D& net) const override;
    bool isUPeriodic() const override { return defined_ && def_.getNet().isUPeriodic(); }
    bool isVPeriodic() const override { return defined_ && def_.getNet().isVPeriodic(); }
    void traverseWith(Zr_SurfaceCallback3* cb, const TARVMorph3D& m) const override;
    TARVCurve3DHandle isoCurveU(double u) const override;
    TARVCurve3DHandle isoCurveV(double v) const override;

private:
    Zr_BSSurface3Def def_;
    double handed_ = 1.0;
    bool defined_ = false;
};

// The surface handed to the host: S(s, t) = base(map(s, t)). forward tells
// which side is outside: d/ds x d/dt (true) or its opposite (false); it is
// what IsRightHandedUV answers. So Create(B, B->IsRightHandedUV(), identity)
// keeps B's outside, and Create(lemon, true, u -> -u) makes the lemon's
// d/ds x d/dt its outside. Ranges are the preimages of the base's; the
// type, the kind's callback and analyticity are the base's.
class Zr_Surface3 : public Zr_BaseSurface3 {
public:
    // Empty handle for an empty base or an invalid map.
    static Zr_Surface3Handle Create(const Zr_BaseSurface3Handle& base, bool forward, const Zr_BiLinMap& map);
    const Zr_BaseSurface3Handle& getBase() const { return base_; }
    const Zr_BiLinMap& getMap() const { return map_; }
    bool isForward() const { return forward_; }
    // The outside is the base's opposite side.
    bool isReversed() const;

    const char* GetName() const override { return "Zr_Surface3"; }
    Zr_BaseSurface3* clone() const override;
    int GetZrSurfaceType3() const override;
    bool IsRightHandedUV() const override { return forward_; }
    bool isDefined() const override;
    bool isAnalytic() const override;
    TARVPoint3D eval(const TARVPoint2D& st, Zr_Flat3* d = nullptr) const override;
    TARVPoint2D invert(const TARVPoint3D& p, Zr_Flat3* d = nullptr) const override;
    TARVPoint2D invertNewton(const TARVPoint3D& p, const TARVPoint2D& start, Zr_Flat3* d = nullptr) const override;
    Zr_Domain uPrincipalRange() const override;
    Zr_Domain vPrincipalRange() const override;
    QELMResult GetBoundingBox(const Zr_Span& span, TARVBox3D& box) const override;
    void apply(const TARVMorph3D& m) override;
    bool isUPeriodic() const override;
    bool isVPeriodic() const override;
    void traverseWith(Zr_SurfaceCallback3* cb, const TARVMorph3D& m) const override;
    TARVCurve3DHandle isoCurveU(double s) const override;
    TARVCurve3DHandle isoCurveV(double t) const override;

private:
    Zr_Surface3(const Zr_BaseSurface3Handle& base, bool forward, const Zr_BiLinMap& map)
        : base_(base), map_(map), forward_(forward) {}
    Zr_Surface3(const Zr_Surface3&) = default;
    // Base derivatives at map(s, t) turned into the surface's.
    void convert(Zr_Flat3* d) const;
    // The span in base parameters.
    Zr_Span toBase(const Zr_Span& span) const;
    // The point uv of the base in the surface's parameters, periodic ones
    // in their principal ranges; d, when given, is filled there.
    TARVPoint2D fromBase(const TARVPoint2D& uv, Zr_Flat3* d) const;
    Zr_BaseSurface3Handle base_;
    Zr_BiLinMap map_;
    bool forward_ = true;
};

// A base curve seen over a bounded range: the iso-line of a surface whose
// natural curve has another range (a meridian arc of a sphere, a profile
// bounded by the face). It evaluates the base unchanged; principalRange and
// getDomain answer the range; invert answers within it (the base's answer
// shifted by periods of a periodic base, else the nearest point within the
// range), invertNewton the base's answer so shifted or the nearer end; the kind,
// callbacks and bspline are the base's over the range. Not periodic.
class Zr_IsoCurve3D : public TARVBaseCurve3D {
public:
    Zr_IsoCurve3D(const TARVBaseCurve3DHandle& base, const Zr_Domain& range);
    const TARVBaseCurve3DHandle& getBase() const { return base_; }

    const char* GetName() const override { return "Zr_IsoCurve3D"; }
    bool isDefined() const override;
    TARVBaseCurve3D* clone() const override;
    int GetTARVCurveType() const override;
    TARVPoint3D eval(double t, TARVCurveDerivatives3D* d = nullptr) const override;
    double invert(const TARVPoint3D& p, TARVCurveDerivatives3D* d = nullptr) const override;
    double invertNewton(const TARVPoint3D& p, double start, TARVCurveDerivatives3D* d = nullptr) const override;
    double length(const Zr_Domain& d) const override;
    Zr_Domain principalRange() const override { return getDomain(); }
    void apply(const TARVMorph3D& m) override;
    QELMResult GetBoundingBox(const Zr_Domain& d, TARVBox3D& box) const override;
    using TARVBaseCurve3D::bspline;
    TARVBSplineDef3D bspline(const Zr_Domain& d, double tol, double* err = nullptr) const override;
    Zr_Domain getDomain() const override;
    void traverseWith(TARVCurveCallback3D* cb, const TARVMorph3D& m, const Zr_LinMap& map) const override;

private:
    // d within the range (the range itself when d is not finite).
    Zr_Domain within(const Zr_Domain& d) const;
    // t into the range (by periods of a periodic base); else the nearer end.
    double fit(const TARVPoint3D& p, double t) const;
    TARVBaseCurve3DHandle base_;
    Zr_Domain range_;
};

// Iso-parameter lines of a surface: isoU(u) is the curve t -> S(u, t) and
// isoV(v) the curve t -> S(t, v) (Zr_BaseSurface3::isoCurveU/V); an empty
// handle where the line shrinks to a point (sphere poles, cone apex) or for
// an empty surface.
class Zr_IsoParametricLine {
public:
    explicit Zr_IsoParametricLine(const Zr_Surface3Handle& s) : surface_(s) {}
    const Zr_Surface3Handle& getSurface() const { return surface_; }
    TARVCurve3DHandle isoU(double u) const;
    TARVCurve3DHandle isoV(double v) const;

private:
    Zr_Surface3Handle surface_;
};

// Surface visitor: traverse calls exactly one of these with the visited
// surface's definition and the transform that leads to it. A Zr_Surface3
// passes the visit on to its base; the offset's definition holds the base
// surface, spun and swept ones the profile curve. Virtuals in this order.
class Zr_SurfaceCallback3 {
public:
    virtual ~Zr_SurfaceCallback3() = default;
    virtual void doCallback(const Zr_Cone3Def& /*def*/, const TARVMorph3D& m) { doDefaultCallback(m); }
    virtual void doCallback(const Zr_Ellipsoid3Def& /*def*/, const TARVMorph3D& m) { doDefaultCallback(m); }
    virtual void doCallback(const Zr_Torus3Def& /*def*/, const TARVMorph3D& m) { doDefaultCallback(m); }
    virtual void doCallback(const Zr_SpunSurface3Def& /*def*/, const TARVMorph3D& m) { doDefaultCallback(m); }
    virtual void doCallback(const Zr_SweptSurface3Def& /*def*/, const TARVMorph3D& m) { doDefaultCallback(m); }
    virtual void doCallback(const Zr_OffsetSurface3Def& /*def*/, const TARVMorph3D& m) { doDefaultCallback(m); }
    virtual void doCallback(const Zr_Plane3Def& /*def*/, const TARVMorph3D& m) { doDefaultCallback(m); }
    virtual void doCallback(const Zr_BSSurface3Def& /*def*/, const TARVMorph3D& m) { doDefaultCallback(m); }
    virtual void doDefaultCallback(const TARVMorph3D& /*m*/) {}
};

// Records the visited surface's type code (Zr_SurfaceTypeCode); 0 before a
// visit and after the default callback.
class Zr_SurfaceTypeCallback3 : public Zr_SurfaceCallback3 {
public:
    int getType() const { return type_; }
    void doCallback(const Zr_Cone3Def& /*def*/, const TARVMorph3D& /*m*/) override { type_ = Zr_SurfaceType_Cone; }
    void doCallback(const Zr_Ellipsoid3Def& /*def*/, const TARVMorph3D& /*m*/) override { type_ = Zr_SurfaceType_Ellipsoid; }
    void doCallback(const Zr_Torus3Def& /*def*/, const TARVMorph3D& /*m*/) override { type_ = Zr_SurfaceType_Torus; }
    void doCallback(const Zr_SpunSurface3Def& /*def*/, const TARVMorph3D& /*m*/) override { type_ = Zr_SurfaceType_Spun; }
    void doCallback(const Zr_SweptSurface3Def& /*def*/, const TARVMorph3D& /*m*/) override { type_ = Zr_SurfaceType_Swept; }
    void doCallback(const Zr_OffsetSurface3Def& /*def*/, const TARVMorph3D& /*m*/) override { type_ = Zr_SurfaceType_Offset; }
    void doCallback(const Zr_Plane3Def& /*def*/, const TARVMorph3D& /*m*/) override { type_ = Zr_SurfaceType_Plane; }
    void doCallback(const Zr_BSSurface3Def& /*def*/, const TARVMorph3D& /*m*/) override { type_ = Zr_SurfaceType_BSpline; }
    void doDefaultCallback(const TARVMorph3D& /*m*/) override { type_ = Zr_SurfaceType_Unknown; }

protected:
    int type_ = Zr_SurfaceType_Unknown;
};
