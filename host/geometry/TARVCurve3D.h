// Kernel curves of the host geometry library.
//
// Conventions (each is what ISO 10303-42 gives for the arguments the
// translator passes):
//  - TARVLine3D(P, D): P + t D; D is not normalised, so t = 1 at P + D.
//  - TARVEllipse3D(C, A1, A2): C + cos t A1 + sin t A2, periodic, principal
//    range [0, 2 pi); a circle is the case |A1| = |A2|.
//  - TARVBSCurve3D: the rational B-spline of its definition, over the
//    definition's domain; periodic definitions are periodic curves.
//  - TARVCurve3D::Create(base, map): curve(s) = base(map(s)), with
//    map(s) = scale s + offset; no map is the identity. The map (-1, 0)
//    reverses the curve. The curve's domain is the preimage of the base's
//    (negated when scale < 0). negate() composes the map with (-1, 0).
//  - apply(morph) transforms geometry only, never the parameterisation. A
//    TARVCurve3D whose base another handle also holds (or that is owned
//    outside handles) transforms a clone of it, so no other holder sees the
//    change.
//  - clone() is deep.
//  - Derivatives are with respect to the curve's own parameter.
//  - Empty or degenerate input (zero direction or axis, NaN) makes a curve
//    that is not defined (isDefined false); it evaluates to the origin and
//    has the empty domain. Nothing here reads out of bounds or divides by 0.
//    A vector counts as zero when its length is at most Zr_Def::FuzzReal
//    (absolute); two axes are parallel when |a1 x a2| <= FuzzReal |a1| |a2|.
//    An undefined curve's eval delivers no entries (count 0), its invert
//    answers 0, its length 0, its box is empty (Failure) and its bspline is
//    empty; its traverse still calls its kind's callback.
//  - principalRange and getDomain answer the same range: the period of a
//    periodic curve (ellipses: [0, 2 pi]), the domain of a bounded one, the
//    empty domain of an unbounded one (lines). invert answers within it; a
//    periodic curve's answer lies in [low, high).
//  - Arguments that take a domain (length, GetBoundingBox, bspline) use the
//    curve's getDomain when the given one is not finite; a bounded,
//    non-periodic curve clamps the domain to its own (no extrapolation);
//    a domain whose high end lies below its low end is refused.
//  - bspline conversions are exact: a line gives degree 1, an ellipse arc
//    (at most one turn) rational quadratic arcs of at most 90 degrees with
//    its breaks at the arc's angles (so the B-spline's domain is the arc's
//    parameter range), a B-spline the definition restricted to the domain
//    (the definition itself over its whole domain, periodic ones staying
//    periodic). Results are in kernel knot form; *err receives 0.0 and is
//    left alone when the answer is empty. tol is not needed by any of them.
//  - Bounding boxes: lines and ellipse arcs exact, B-splines the box of the
//    control polygon of the curve restricted to the domain (it holds the
//    whole curve but is not tight).
//  - length: lines and circles exact (circles r * angle); ellipses and
//    B-splines by adaptive Gauss-Legendre quadrature (relative 1e-13), per
//    knot span for B-splines.
#pragma once

#include "TARVBSpline.h"
#include "TARVGeom.h"
#include "TARVReferenceCount.h"
#include "Zr_Domain.h"

class TARVStreamFormatter;
class TARVCurveCallback3D;
class TARVBaseCurve3D;
class TARVCurve3D;

using TARVCurveDerivatives3D = TARVCurveDerivatives<TARVPoint3D>;

using TARVBaseCurve3DHandle = TARVReferenceHandle<TARVBaseCurve3D>;
using TARVCurve3DHandle = TARVReferenceHandle<TARVCurve3D>;

// Host curve type codes (TARVCurveType::getType and GetTARVCurveType).
enum TARVCurveTypeCode : int {
    TARVCurveType_Unknown = 0,
    TARVCurveType_Line = 1,
    TARVCurveType_Ellipse = 2,  // circles too
    TARVCurveType_SPCurve = 3,
    TARVCurveType_BSpline = 4,
    TARVCurveType_Intersection = 5,
};

// The kernel base curve. Virtual operations in this order. The defaults
// answer for a curve that has no geometry (origin, 0.0, empty box and
// definition) except invertNewton, snapToPoint, length and bspline(tol),
// which work through eval, invert, getDomain and bspline(d).
class TARVBaseCurve3D : public TARVReferenceCount {
public:
    TARVBaseCurve3D() = default;
    TARVBaseCurve3D(const TARVBaseCurve3D&) = default;
    ~TARVBaseCurve3D() override = default;

    const char* GetName() const override { return "TARVBaseCurve3D"; }
    virtual bool isDefined() const { return true; }
    // A deep copy; null when the curve cannot be copied.
    virtual TARVBaseCurve3D* clone() const { return nullptr; }
    virtual int GetTARVCurveType() const { return TARVCurveType_Unknown; }
    // The linear parameter map's scale / shift, when the curve has one.
    virtual bool GetParamScale(double& /*scale*/) const { return false; }
    virtual bool GetParamShift(double& /*shift*/) const { return false; }
    virtual bool GetParamMap(Zr_LinMap& /*map*/) const { return false; }
    // Point at t; d (may be null) receives position and derivatives.
    virtual TARVPoint3D eval(double t, TARVCurveDerivatives3D* d = nullptr) const;
    // Parameter of the curve point nearest p (within the principal range for
    // periodic curves, the domain otherwise); d receives the derivatives there.
    virtual double invert(const TARVPoint3D& p, TARVCurveDerivatives3D* d = nullptr) const;
    // Newton refinement of invert from a start parameter (kept in the domain,
    // taken into the principal range of periodic curves).
    virtual double invertNewton(const TARVPoint3D& p, double start, TARVCurveDerivatives3D* d = nullptr) const;
    // The curve point nearest p.
    virtual TARVPoint3D snapToPoint(const TARVPoint3D& p) const;
    // Arc length over a finite domain; 0.0 otherwise.
    virtual double length(const Zr_Domain& d) const;
    // The period of a periodic curve, the domain of a bounded one, the empty
    // domain of an unbounded one (the same range as getDomain).
    virtual Zr_Domain principalRange() const { return Zr_Domain(); }
    // Transforms the geometry in place; the parameterisation is kept.
    virtual void apply(const TARVMorph3D& /*m*/) {}
    // Box holding the curve over the finite domain d (reset first).
    virtual QELMResult GetBoundingBox(const Zr_Domain& d, TARVBox3D& box) const;
    // B-spline within tol of the curve over its domain / over d; *err (may
    // be null) receives the deviation bound. Empty when not possible.
    virtual TARVBSplineDef3D bspline(double tol, double* err = nullptr) const;
    virtual TARVBSplineDef3D bspline(const Zr_Domain& d, double tol, double* err = nullptr) const;
    // Parameter range: the domain of bounded curves, the principal range of
    // periodic ones, the empty domain of unbounded ones.
    virtual Zr_Domain getDomain() const { return Zr_Domain(); }
    // Calls the callback of the curve's kind: traverseWith with the identity
    // transform and map.
    virtual void traverse(TARVCurveCallback3D* cb) const;
    virtual const void* getSnapper() const { return nullptr; }
    virtual void dump(TARVStreamFormatter& /*out*/) const {}
    virtual long GetPersistentIdentifier() const { return 0; }
    // The traversal with the transform and parameter map that lead from the
    // visited top curve to this one: top(s) = m(this(map(s))).
    virtual void traverseWith(TARVCurveCallback3D* /*cb*/, const TARVMorph3D& /*m*/, const Zr_LinMap& /*map*/) const {}
    // The curve repeats itself over its principal range.
    virtual bool isPeriodic() const { return false; }
};

// Definitions that callbacks receive.
struct TARVLineDef3D {
    TARVLineDef3D() = default;
    TARVLineDef3D(const TARVPoint3D& p, const TARVPoint3D& d) : root(p), dir(d) {}
    TARVPoint3D root, dir;
};

struct TARVEllipseDef3D {
    TARVEllipseDef3D() = default;
    TARVEllipseDef3D(const TARVPoint3D& c, const TARVPoint3D& a1, const TARVPoint3D& a2) : centre(c), major(a1), minor(a2) {}
    TARVPoint3D centre, major, minor;
    // |major| and |minor| equal within FuzzReal (relative) and perpendicular
    // (|cos| <= FuzzReal); false when either is zero or not finite.
    bool isCircle() const;
    // major x minor, normalised; the zero vector when they are parallel.
    TARVPoint3D normal() const;
};

// Held as a TARVBSpline3D (a definition with evaluation and no data of its
// own) so that curves evaluate it without a copy.
class TARVBSCurveDef3D {
public:
    TARVBSCurveDef3D() = default;
    explicit TARVBSCurveDef3D(const TARVBSplineDef3D& d) : def_(d) {}
    const TARVBSplineDef3D& getDef() const { return def_; }
    TARVBSplineDef3D& getDef() { return def_; }
    const TARVBSpline3D& getSpline() const { return def_; }

private:
    TARVBSpline3D def_;
};

// Curves on surfaces and intersection curves are not made by this library;
// their definitions exist for the callback slots.
class TARVSPCurveDef3D {};
class TARVIntCurveDef3D {};

class TARVLine3D : public TARVBaseCurve3D {
public:
    TARVLine3D(const TARVPoint3D& point, const TARVPoint3D& direction);
    explicit TARVLine3D(const TARVLineDef3D& d) : TARVLine3D(d.root, d.dir) {}
    const TARVLineDef3D& getDef() const { return def_; }

    const char* GetName() const override { return "TARVLine3D"; }
    bool isDefined() const override { return defined_; }
    TARVBaseCurve3D* clone() const override { return new TARVLine3D(*this); }
    int GetTARVCurveType() const override { return TARVCurveType_Line; }
    TARVPoint3D eval(double t, TARVCurveDerivatives3D* d = nullptr) const override;
    double invert(const TARVPoint3D& p, TARVCurveDerivatives3D* d = nullptr) const override;
    double invertNewton(const TARVPoint3D& p, double start, TARVCurveDerivatives3D* d = nullptr) const override;
    double length(const Zr_Domain& d) const override;
    void apply(const TARVMorph3D& m) override;
    QELMResult GetBoundingBox(const Zr_Domain& d, TARVBox3D& box) const override;
    using TARVBaseCurve3D::bspline;
    TARVBSplineDef3D bspline(const Zr_Domain& d, double tol, double* err = nullptr) const override;
    void dump(TARVStreamFormatter& out) const override;
    void traverseWith(TARVCurveCallback3D* cb, const TARVMorph3D& m, const Zr_LinMap& map) const override;

private:
    void update();
    TARVLineDef3D def_;
    double dd_ = 0.0;  // |dir|^2
    bool defined_ = false;
};

class TARVEllipse3D : public TARVBaseCurve3D {
public:
    TARVEllipse3D(const TARVPoint3D& centre, const TARVPoint3D& a1, const TARVPoint3D& a2);
    explicit TARVEllipse3D(const TARVEllipseDef3D& d) : TARVEllipse3D(d.centre, d.major, d.minor) {}
    const TARVEllipseDef3D& getDef() const { return def_; }

    const char* GetName() const override { return "TARVEllipse3D"; }
    bool isDefined() const override { return defined_; }
    TARVBaseCurve3D* clone() const override { return new TARVEllipse3D(*this); }
    int GetTARVCurveType() const override { return TARVCurveType_Ellipse; }
    TARVPoint3D eval(double t, TARVCurveDerivatives3D* d = nullptr) const override;
    double invert(const TARVPoint3D& p, TARVCurveDerivatives3D* d = nullptr) const override;
    double length(const Zr_Domain& d) const override;
    Zr_Domain principalRange() const override { return getDomain(); }
    void apply(const TARVMorph3D& m) override;
    QELMResult GetBoundingBox(const Zr_Domain& d, TARVBox3D& box) const override;
    using TARVBaseCurve3D::bspline;
    TARVBSplineDef3D bspline(const Zr_Domain& d, double tol, double* err = nullptr) const override;
    Zr_Domain getDomain() const override;
    void dump(TARVStreamFormatter& out) const override;
    void traverseWith(TARVCurveCallback3D* cb, const TARVMorph3D& m, const Zr_LinMap& map) const override;
    bool isPeriodic() const override { return true; }

private:
    void update();
    TARVEllipseDef3D def_;
    // Principal frame: C + s1 cos u U1 + s2 sin u U2 with u = t - phi,
    // s1 >= s2 > 0 and U1, U2 orthonormal.
    TARVPoint3D u1_, u2_;
    double s1_ = 0.0, s2_ = 0.0, phi_ = 0.0;
    bool circle_ = false;
    bool defined_ = false;
};

class TARVBSCurve3D : public TARVBaseCurve3D {
public:
    explicit TARVBSCurve3D(const TARVBSCurveDef3D& d);
    explicit TARVBSCurve3D(const TARVBSplineDef3D& d) : TARVBSCurve3D(TARVBSCurveDef3D(d)) {}
    const TARVBSCurveDef3D& getDef() const { return def_; }

    const char* GetName() const override { return "TARVBSCurve3D"; }
    bool isDefined() const override { return defined_; }
    TARVBaseCurve3D* clone() const override { return new TARVBSCurve3D(*this); }
    int GetTARVCurveType() const override { return TARVCurveType_BSpline; }
    TARVPoint3D eval(double t, TARVCurveDerivatives3D* d = nullptr) const override;
    double invert(const TARVPoint3D& p, TARVCurveDerivatives3D* d = nullptr) const override;
    double length(const Zr_Domain& d) const override;
    Zr_Domain principalRange() const override { return getDomain(); }
    void apply(const TARVMorph3D& m) override;
    QELMResult GetBoundingBox(const Zr_Domain& d, TARVBox3D& box) const override;
    using TARVBaseCurve3D::bspline;
    TARVBSplineDef3D bspline(const Zr_Domain& d, double tol, double* err = nullptr) const override;
    Zr_Domain getDomain() const override;
    void dump(TARVStreamFormatter& out) const override;
    void traverseWith(TARVCurveCallback3D* cb, const TARVMorph3D& m, const Zr_LinMap& map) const override;

    bool isPeriodic() const override { return def_.getDef().isPeriodic(); }

private:
    void update();
    // d clamped to the domain (periodic: d itself); false when empty.
    bool clampToDomain(const Zr_Domain& d, double& lo, double& hi) const;
    TARVBSCurveDef3D def_;
    bool defined_ = false;
};

// A base curve taken as periodic over a range (its period): the curve at t
// is the base at t taken into the period. invert answers the nearest point
// within the period, whatever the base's own range.
class TARVPeriodicCurve3D : public TARVBaseCurve3D {
public:
    TARVPeriodicCurve3D(const TARVBaseCurve3DHandle& base, const Zr_Domain& period);
    const TARVBaseCurve3DHandle& getBase() const { return base_; }
    const Zr_Domain& getPeriod() const { return period_; }

    const char* GetName() const override { return "TARVPeriodicCurve3D"; }
    bool isDefined() const override { return defined_; }
    TARVBaseCurve3D* clone() const override;
    int GetTARVCurveType() const override;
    TARVPoint3D eval(double t, TARVCurveDerivatives3D* d = nullptr) const override;
    double invert(const TARVPoint3D& p, TARVCurveDerivatives3D* d = nullptr) const override;
    double invertNewton(const TARVPoint3D& p, double start, TARVCurveDerivatives3D* d = nullptr) const override;
    TARVPoint3D snapToPoint(const TARVPoint3D& p) const override;
    double length(const Zr_Domain& d) const override;
    Zr_Domain principalRange() const override { return getDomain(); }
    void apply(const TARVMorph3D& m) override;
    QELMResult GetBoundingBox(const Zr_Domain& d, TARVBox3D& box) const override;
    using TARVBaseCurve3D::bspline;
    TARVBSplineDef3D bspline(const Zr_Domain& d, double tol, double* err = nullptr) const override;
    Zr_Domain getDomain() const override;
    void dump(TARVStreamFormatter& out) const override;
    void traverseWith(TARVCurveCallback3D* cb, const TARVMorph3D& m, const Zr_LinMap& map) const override;
    bool isPeriodic() const override { return true; }

private:
    TARVBaseCurve3DHandle base_;
    Zr_Domain period_;
    bool defined_ = false;
};

// The kernel curve handed around: a base curve and a linear parameter map.
class TARVCurve3D : public TARVBaseCurve3D {
public:
    // Empty handle for an empty base, and for a map whose scale is 0 or not
    // finite or whose offset is not finite.
    static TARVCurve3DHandle Create(const TARVBaseCurve3DHandle& base, const Zr_LinMap* map = nullptr);
    static TARVCurve3DHandle Create(const TARVBaseCurve3DHandle& base, const Zr_LinMap& map) { return Create(base, &map); }
    const TARVBaseCurve3DHandle& getBase() const { return base_; }
    const Zr_LinMap& getMap() const { return map_; }
    // Reverses the parameter: curve(s) becomes curve(-s).
    void negate();

    const char* GetName() const override { return "TARVCurve3D"; }
    bool isDefined() const override;
    TARVBaseCurve3D* clone() const override;
    int GetTARVCurveType() const override;
    bool GetParamScale(double& scale) const override;
    bool GetParamShift(double& shift) const override;
    bool GetParamMap(Zr_LinMap& map) const override;
    TARVPoint3D eval(double t, TARVCurveDerivatives3D* d = nullptr) const override;
    double invert(const TARVPoint3D& p, TARVCurveDerivatives3D* d = nullptr) const override;
    double invertNewton(const TARVPoint3D& p, double start, TARVCurveDerivatives3D* d = nullptr) const override;
    TARVPoint3D snapToPoint(const TARVPoint3D& p) const override;
    double length(const Zr_Domain& d) const override;
    Zr_Domain principalRange() const override;
    void apply(const TARVMorph3D& m) override;
    QELMResult GetBoundingBox(const Zr_Domain& d, TARVBox3D& box) const override;
    using TARVBaseCurve3D::bspline;
    TARVBSplineDef3D bspline(const Zr_Domain& d, double tol, double* err = nullptr) const override;
    Zr_Domain getDomain() const override;
    void dump(TARVStreamFormatter& out) const override;
    void traverseWith(TARVCurveCallback3D* cb, const TARVMorph3D& m, const Zr_LinMap& map) const override;
    bool isPeriodic() const override { return base_ && base_->isPeriodic(); }

private:
    TARVCurve3D(const TARVBaseCurve3DHandle& base, const Zr_LinMap& map) : base_(base), map_(map) {}
    // The curve's parameter of the base parameter v = map(s), and the
    // preimage of a base domain.
    double toOwn(double v) const { return (v - map_.getOffset()) / map_.getScale(); }
    Zr_Domain toOwn(const Zr_Domain& d) const;
    // The curve's domain d in base parameters (d itself when not finite).
    Zr_Domain toBase(const Zr_Domain& d) const;
    // Derivatives of the base at map(s) turned into the curve's.
    void scaleDerivatives(TARVCurveDerivatives3D* d) const;
    // The answer of an inversion of the base at v, with its derivatives d.
    double fromBaseInversion(double v, TARVCurveDerivatives3D* d) const;
    TARVBaseCurve3DHandle base_;
    Zr_LinMap map_;
};

// The rational quadratic arc from p1 (tangent d1) to p2 (tangent d2) through
// pm at its middle parameter, over [0, 1] with pm at 0.5; null when the
// tangent lines are parallel, do not meet (within Zr_Def::FuzzPos) in front
// of both ends (p1 + a d1 = p2 - b d2 with a, b > 0), or pm does not lie
// (within FuzzPos) strictly between the chord's midpoint and that meeting
// point. The middle weight is 1 for a parabola, below 1 for an ellipse and
// above 1 for a hyperbola.
TARVBSCurve3D* Bola_2_Spline(const TARVPoint3D& p1, const TARVPoint3D& d1, const TARVPoint3D& p2,
                             const TARVPoint3D& d2, const TARVPoint3D& pm);

// Curve visitor: traverse calls exactly one of these with the visited
// curve's definition, the transform and the parameter map that lead to it
// (a TARVCurve3D passes its own map on to its base). Virtuals in this order.
class TARVCurveCallback3D {
public:
    virtual ~TARVCurveCallback3D() = default;
    virtual void doCallback(const TARVSPCurveDef3D& /*def*/, const TARVMorph3D& m, const Zr_LinMap& map) { doDefaultCallback(m, map); }
    virtual void doCallback(const TARVIntCurveDef3D& /*def*/, const TARVMorph3D& m, const Zr_LinMap& map) { doDefaultCallback(m, map); }
    virtual void doCallback(const TARVBSCurveDef3D& /*def*/, const TARVMorph3D& m, const Zr_LinMap& map) { doDefaultCallback(m, map); }
    virtual void doCallback(const TARVEllipseDef3D& /*def*/, const TARVMorph3D& m, const Zr_LinMap& map) { doDefaultCallback(m, map); }
    virtual void doCallback(const TARVLineDef3D& /*def*/, const TARVMorph3D& m, const Zr_LinMap& map) { doDefaultCallback(m, map); }
    virtual void doDefaultCallback(const TARVMorph3D& /*m*/, const Zr_LinMap& /*map*/) {}
};

// Records the visited curve's type code (TARVCurveTypeCode); 0 before a visit
// and after the default callback.
class TARVCurveTypeCallback3D : public TARVCurveCallback3D {
public:
    int getType() const { return type_; }
    void doCallback(const TARVSPCurveDef3D& /*def*/, const TARVMorph3D& /*m*/, const Zr_LinMap& /*map*/) override { type_ = TARVCurveType_SPCurve; }
    void doCallback(const TARVIntCurveDef3D& /*def*/, const TARVMorph3D& /*m*/, const Zr_LinMap& /*map*/) override { type_ = TARVCurveType_Intersection; }
    void doCallback(const TARVBSCurveDef3D& /*def*/, const TARVMorph3D& /*m*/, const Zr_LinMap& /*map*/) override { type_ = TARVCurveType_BSpline; }
    void doCallback(const TARVEllipseDef3D& /*def*/, const TARVMorph3D& /*m*/, const Zr_LinMap& /*map*/) override { type_ = TARVCurveType_Ellipse; }
    void doCallback(const TARVLineDef3D& /*def*/, const TARVMorph3D& /*m*/, const Zr_LinMap& /*map*/) override { type_ = TARVCurveType_Line; }
    void doDefaultCallback(const TARVMorph3D& /*m*/, const Zr_LinMap& /*map*/) override { type_ = TARVCurveType_Unknown; }

protected:
    int type_ = TARVCurveType_Unknown;
};

struct TARVCurveType {
    // The type code of a curve, by a TARVCurveTypeCallback3D visit; 0 for null.
    static int getType(const TARVBaseCurve3D* c);
};
