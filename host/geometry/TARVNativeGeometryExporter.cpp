/*
 * Describes kernel curves and surfaces as plain numbers: frames, radii, spline arrays and linear
 * parameter maps. A query turns its identifier into a kernel object, traverses it with a visitor
 * that records the definition and transform, then converts that record to a natural form from
 * which the outputs are copied. Surfaces first have their parameter-map layers peeled off, and the
 * maps are combined along the way. Geometry that does not fit a natural form gives NotDone rather
 * than an approximation. Spline arrays are recorded in the exporter's two pointer sets, and stay
 * valid until the matching delete call or the exporter's destruction.
 */
#include "TARVNativeGeometryExporter.h"

#include "TARVCurve3D.h"
#include "Zr_Surface3.h"

#include <cmath>

namespace {

inline void put(double out[3], const TARVPoint3D& p) {
    out[0] = p.x();
    out[1] = p.y();
    out[2] = p.z();
}

// What a curve traversal delivered: the definition of the visited kind, the
// transform and the parameter map leading to it.
class CurveVisit : public TARVCurveCallback3D {
public:
    // None is both the initial state and what the default callback records, so an unsupported
    // curve and a traversal that calls nothing back look the same to the callers.
    enum Kind { None, Line, Ellipse, BSpline };
    void doCallback(const TARVBSCurveDef3D& def, const TARVMorph3D& m, const Zr_LinMap& mp) override {
        set(BSpline, m, mp);
        spline = def.getDef();
    }
    void doCallback(const TARVEllipseDef3D& def, const TARVMorph3D& m, const Zr_LinMap& mp) override {
        set(Ellipse, m, mp);
        ellipse = def;
    }
    void doCallback(const TARVLineDef3D& def, const TARVMorph3D& m, const Zr_LinMap& mp) override {
        set(Line, m, mp);
        line = def;
    }
    void doDefaultCallback(const TARVMorph3D& m, const Zr_LinMap& mp) override { set(None, m, mp); }

    // Selects which definition below is meaningful; the other two keep their default values. Test
    // it before reading line, ellipse or spline.
    Kind kind = None;
    TARVMorph3D morph;
    Zr_LinMap map;
    TARVLineDef3D line;
    TARVEllipseDef3D ellipse;
    TARVBSplineDef3D spline;

private:
    void set(Kind k, const TARVMorph3D& m, const Zr_LinMap& mp) {
        kind = k;
        morph = m;
        map = mp;
    }
};

// A line in natural form: p + t u, |u| = 1, t = scale s + offset.
struct LineData {
    // Both are in space after the morph; dir has unit length.
    TARVPoint3D point, dir;
    double scale = 1.0, offset = 0.0;
};

// Moves the line by the morph and shifts the stretch of its direction into the parameter. With a
// moved direction of length 2 and a map of scale 3 and offset 1, the natural parameter is 2 (3 s +
// 1), so scale is 6 and offset is 2.
inline bool lineData(const CurveVisit& v, LineData& out) {
    const TARVPoint3D d = v.morph.applyToVector(v.line.dir);
    const double len = d.Length();
    // Written as a negated comparison so that a NaN length is refused too. It must come before the
    // division by len.
    if (!(len > Zr_Def::FuzzReal) || !std::isfinite(len)) return false;
    out.point = v.morph.applyToPoint(v.line.root);
    out.dir = d * (1.0 / len);
    // A negative map scale keeps its sign here; GetCurveParameterization derives the forward flag
    // from it.
    out.scale = v.map.getScale() * len;
    out.offset = v.map.getOffset() * len;
    return true;
}

// An ellipse in natural form: c + r1 cos t x + r2 sin t (n x x), r1 >= r2,
// t = scale s + offset. The transformed axes are conjugate diameters; the
// principal ones lie at the phase phi with tan 2 phi = 2 a1.a2 / (a1^2 - a2^2).
struct ConicData {
    TARVPoint3D centre, x, normal;
    double r1 = 0.0, r2 = 0.0, scale = 1.0, offset = 0.0;
    bool circle = false;
};

// Finds the principal axes of the moved ellipse. For a1 = (3,0,0) and a2 = (0,5,0), atan2(0, -16)
// is pi, so phi is pi/2, m is (0,5,0) and n is (-3,0,0). This gives r1 = 5, r2 = 3, the normal
// still along +z, and an offset reduced by pi/2.
inline bool conicData(const CurveVisit& v, ConicData& out) {
    const TARVPoint3D a1 = v.morph.applyToVector(v.ellipse.major);
    const TARVPoint3D a2 = v.morph.applyToVector(v.ellipse.minor);
    // The two-argument arctangent picks the quadrant that makes m the longer axis, which r1 >= r2
    // relies on. For a circle both arguments are zero, the result is 0 and the axes stay as they
    // are.
    const double phi = 0.5 * std::atan2(2.0 * a1.dot(a2), a1.dot(a1) - a2.dot(a2));
    const TARVPoint3D m = std::cos(phi) * a1 + std::sin(phi) * a2;
    const TARVPoint3D n = -std::sin(phi) * a1 + std::cos(phi) * a2;
    out.r1 = m.Length();
    out.r2 = n.Length();
    // Testing the smaller radius covers both against zero, and so protects the division by r1
    // below. A flattened ellipse ends here.
    if (!(out.r2 > Zr_Def::FuzzReal) || !std::isfinite(out.r1)) return false;
    out.centre = v.morph.applyToPoint(v.ellipse.centre);
    out.x = m * (1.0 / out.r1);
    out.normal = m.cross(n).Normalized();
    out.scale = v.map.getScale();
    // The natural angle is counted from m, which lies at phase phi of the original axes, so phi is
    // taken off the mapped parameter.
    out.offset = v.map.getOffset() - phi;
    // The tolerance is relative to the radius, so the decision does not depend on the size of the
    // circle.
    out.circle = std::fabs(out.r1 - out.r2) <= Zr_Def::FuzzReal * out.r1;
    return true;
}

// Weights are compared with 1, not with each other: a spline whose poles all have weight 2 counts
// as rational and gets a weight array.
inline bool isRational(const TARVPolygonWeight3D& poles) {
    for (const TARVWeightPoint3D& p : poles)
        if (std::fabs(p.getWeight() - 1.0) > Zr_Def::FuzzReal) return true;
    return false;
}

// The visited spline transformed and clamped over its domain (a periodic one
// opened at the start of its period); t = scale s + offset.
struct SplineData {
    TARVBSplineDef3D def;
    int closure = TARVZrGeometryExporter::ClosureOpen;
    double scale = 1.0, offset = 0.0;
};

// Works on a copy of the visited spline, so the kernel curve is not changed. The parameter map
// passes through unscaled, because moving the poles does not alter the knots.
inline bool splineData(const CurveVisit& v, SplineData& out) {
    if (!v.spline.isValid()) return false;
    TARVBSplineDef3D moved = v.spline;
    for (TARVWeightPoint3D& p : moved.poles()) p.Transform(v.morph);
    out.def = TARVBSplineSplitUtilWeight3D(moved).subset(moved.domain());
    // The cut can come back empty or invalid. The closure test below indexes the first and last
    // pole, so this check has to precede it.
    if (out.def.isEmpty() || !out.def.isValid()) return false;
    const TARVPolygonWeight3D& poles = out.def.poles();
    // Periodicity is read from the visited spline because the cut one has been opened. Periodic
    // also wins over closed, since an opened periodic curve normally has coinciding end poles as
    // well.
    if (v.spline.isPeriodic())
        out.closure = TARVZrGeometryExporter::ClosurePeriodic;
    else if (TARVPoint::IsWithinTolerance(poles[0].getPoint(), poles.back().getPoint(), Zr_Def::FuzzPos))
        out.closure = TARVZrGeometryExporter::ClosureClosed;
    else
        out.closure = TARVZrGeometryExporter::ClosureOpen;
    out.scale = v.map.getScale();
    out.offset = v.map.getOffset();
    return true;
}

// What a surface traversal delivered.
class SurfaceVisit : public Zr_SurfaceCallback3 {
public:
    enum Kind { None, Plane, Cone, Ellipsoid, Torus, Spun, Swept, Offset, BSpline };
    // The comma keeps two assignments in one expression statement: set records kind and morph,
    // then the definition is stored in the member belonging to that kind.
    void doCallback(const Zr_Cone3Def& def, const TARVMorph3D& m) override { set(Cone, m), cone = def; }
    void doCallback(const Zr_Ellipsoid3Def& def, const TARVMorph3D& m) override { set(Ellipsoid, m), ellipsoid = def; }
    void doCallback(const Zr_Torus3Def& def, const TARVMorph3D& m) override { set(Torus, m), torus = def; }
    void doCallback(const Zr_SpunSurface3Def& def, const TARVMorph3D& m) override { set(Spun, m), spun = def; }
    void doCallback(const Zr_SweptSurface3Def& def, const TARVMorph3D& m) override { set(Swept, m), swept = def; }
    void doCallback(const Zr_OffsetSurface3Def& def, const TARVMorph3D& m) override { set(Offset, m), offset = def; }
    void doCallback(const Zr_Plane3Def& def, const TARVMorph3D& m) override { set(Plane, m), plane = def; }
    void doCallback(const Zr_BSSurface3Def& def, const TARVMorph3D& m) override { set(BSpline, m), net = def.getNet(); }
    void doDefaultCallback(const TARVMorph3D& m) override { set(None, m); }

    // Tells which definition member was filled by the traversal; visitSurface switches on it
    // before any of them is read.
    Kind kind = None;
    TARVMorph3D morph;
    Zr_Plane3Def plane;
    Zr_Cone3Def cone;
    Zr_Ellipsoid3Def ellipsoid;
    Zr_Torus3Def torus;
    Zr_SpunSurface3Def spun;
    Zr_SweptSurface3Def swept;
    Zr_OffsetSurface3Def offset;
    TARVBSplineNetDef3D net;

private:
    void set(Kind k, const TARVMorph3D& m) {
        kind = k;
        morph = m;
    }
};

// outer after inner: (s, t) -> outer(inner(s, t)).
inline Zr_BiLinMap compose(const Zr_BiLinMap& outer, const Zr_BiLinMap& inner) {
    // Builds one output coordinate. The outer map reads a single inner coordinate, so that one is
    // substituted: outer 2 s + 1 over inner 3 s + 4 becomes 6 s + 9. The result reads whichever
    // parameter the chosen inner map read, which keeps swapped u and v correct through several
    // layers.
    auto one = [&](const Zr_LinMapExt& o) {
        const Zr_LinMapExt& i = o.readsS() ? inner.getU() : inner.getV();
        return Zr_LinMapExt(o.getScale() * i.getScale(), o.getScale() * i.getOffset() + o.getOffset(),
                            i.readsS() ? 0.0 : 1.0);
    };
    return Zr_BiLinMap(one(outer.getU()), one(outer.getV()));
}

// Each flag says whether that natural coordinate is taken from the base's u or from its v. The
// third constructor argument encodes the choice as 0 for u and 1 for v, as in compose.
inline Zr_BiLinMap biMap(double us, double uo, bool uReadsU, double vs, double vo, bool vReadsU) {
    return Zr_BiLinMap(Zr_LinMapExt(us, uo, uReadsU ? 0.0 : 1.0), Zr_LinMapExt(vs, vo, vReadsU ? 0.0 : 1.0));
}

// Relative to the larger length; the callers pass vector lengths, which are not negative.
inline bool sameLength(double a, double b) { return std::fabs(a - b) <= Zr_Def::FuzzReal * (a > b ? a : b); }
// Scaling the tolerance by both lengths makes this a test of the angle, independent of the size of
// the vectors.
inline bool perpendicular(const TARVPoint3D& a, const TARVPoint3D& b) {
    return std::fabs(a.dot(b)) <= Zr_Def::FuzzReal * a.Length() * b.Length();
}

// A surface in the natural form of its kind, with the map from the kernel
// base's parameters to the natural ones.
struct SurfaceData {
    // Stays 0 until a conversion succeeds. visitSurface also uses 0 as its wildcard.
    int type = 0;
    TARVPoint3D location, x, axis; // axis: the normal, axis or host axis of the kind
    // Shared between kinds: radius is also the torus major radius and the offset distance, radius2
    // is the torus minor radius, and third is the slope whose arctangent is semiAngle.
    double radius = 0.0, radius2 = 0.0, semiAngle = 0.0, third = 0.0;
    int toroidalType = 0;
    Zr_BiLinMap natural; // kernel base (u, v) -> natural (u, v)
};

// Accepts a plane whose moved axes are still perpendicular; a shear is refused. The axes may
// differ in length, because each length becomes the scale of its own parameter: axes of length 2
// and 3 map (u, v) to (2u, 3v).
inline bool planeData(const SurfaceVisit& v, SurfaceData& d) {
    const TARVPoint3D x = v.morph.applyToVector(v.plane.xAxis), y = v.morph.applyToVector(v.plane.yAxis);
    const double lx = x.Length(), ly = y.Length();
    if (!(lx > Zr_Def::FuzzReal) || !(ly > Zr_Def::FuzzReal) || !perpendicular(x, y)) return false;
    d.type = TARVZrGeometryExporter::SurfacePlane;
    d.location = v.morph.applyToPoint(v.plane.origin);
    d.x = x * (1.0 / lx);
    d.axis = x.cross(y).Normalized();
    d.natural = biMap(lx, 0.0, true, ly, 0.0, false);
    return true;
}

// K(u, v) = C + (1 + g u)(cos v A1 + sin v A2) + u S on a circular base with
// S perpendicular to it: radius R = |A1|, S = sigma N, N = unit(A1 x A2); the
// radius changes by g R per unit of u, so k = g R / sigma along N.
inline bool coneData(const SurfaceVisit& v, SurfaceData& d) {
    // Example: A1 = (2,0,0), A2 = (0,2,0), S = (0,0,4) and g = 0.5 give r = 2, sigma = 4 and k =
    // 0.25. At u = 1 the radius is 1.5 * 2 = 3, which equals 2 + 0.25 * 4. The host axis is then
    // -z, and (u, v) maps to (v, 4u).
    const TARVPoint3D a1 = v.morph.applyToVector(v.cone.base.major), a2 = v.morph.applyToVector(v.cone.base.minor);
    const TARVPoint3D step = v.morph.applyToVector(v.cone.axisStep);
    const double r = a1.Length();
    if (!(r > Zr_Def::FuzzReal) || !sameLength(r, a2.Length()) || !perpendicular(a1, a2)) return false;
    const TARVPoint3D n = a1.cross(a2).Normalized();
    const double sigma = step.dot(n);
    // Refuses a step lying in the base plane, and an oblique one that leans away from the normal
    // by more than the tolerance. It also keeps sigma from being zero in the division below.
    if (!(std::fabs(sigma) > Zr_Def::FuzzReal) || !((step - sigma * n).Length() <= Zr_Def::FuzzReal * std::fabs(sigma)))
        return false;
    double k = v.cone.growth * r / sigma;
    // ISO axis z: n (angle v, height sigma u) for a cone widening along n,
    // else -n (angle -v, height -sigma u); a cylinder's z runs along u, so a
    // read one keeps the file's axis. The host axis is -z.
    const bool flip = k < 0.0 || (k == 0.0 && sigma < 0.0);
    // The sign has been used up by flip, so from here on the slope and the half angle are not
    // negative.
    k = std::fabs(k);
    d.type = k == 0.0 ? TARVZrGeometryExporter::SurfaceCylinder : TARVZrGeometryExporter::SurfaceCone;
    d.location = v.morph.applyToPoint(v.cone.base.centre);
    d.x = a1 * (1.0 / r);
    d.axis = flip ? n : -n;
    d.radius = r;
    d.third = k;
    d.semiAngle = std::atan(k);
    // The natural angle comes from the base's v and the natural height from its u, hence the
    // crossed flags. With k = -0.25 and sigma = 4 the map is (-v, -4u).
    d.natural = biMap(flip ? -1.0 : 1.0, 0.0, false, flip ? -sigma : sigma, 0.0, true);
    return true;
}

// A frame (a1, a2, a3) of equal, perpendicular vectors: its length and
// whether it is right-handed.
inline bool equalFrame(const TARVPoint3D& a1, const TARVPoint3D& a2, const TARVPoint3D& a3, double& len, bool& right) {
    // len is written even when the frame is refused, but right is set on success alone, so callers
    // must test the return value first.
    len = a1.Length();
    if (!(len > Zr_Def::FuzzReal) || !sameLength(len, a2.Length()) || !sameLength(len, a3.Length())) return false;
    if (!perpendicular(a1, a2) || !perpendicular(a1, a3) || !perpendicular(a2, a3)) return false;
    right = a1.cross(a2).dot(a3) > 0.0;
    return true;
}

// Spheres only; a left-handed frame runs u the other way.
inline bool sphereData(const SurfaceVisit& v, SurfaceData& d) {
    // Three moved axes of different length or not at right angles mean a true ellipsoid or a
    // sheared sphere. Neither has a natural form here, so the query ends as NotDone.
    const TARVPoint3D a1 = v.morph.applyToVector(v.ellipsoid.axis1), a2 = v.morph.applyToVector(v.ellipsoid.axis2),
                      a3 = v.morph.applyToVector(v.ellipsoid.axis3);
    double r = 0.0;
    bool right = true;
    if (!equalFrame(a1, a2, a3, r, right)) return false;
    d.type = TARVZrGeometryExporter::SurfaceSphere;
    d.location = v.morph.applyToPoint(v.ellipsoid.centre);
    d.x = a1 * (1.0 / r);
    d.axis = a3 * (1.0 / r);
    d.radius = r;
    // Location, x and axis are taken straight from the moved frame, so a mirrored sphere differs
    // from an unmirrored one in the sign of the u scale.
    d.natural = biMap(right ? 1.0 : -1.0, 0.0, true, 1.0, 0.0, false);
    return true;
}

// The torus frame moved by the morph (a similarity); a reflection runs u the
// other way.
inline bool torusData(const SurfaceVisit& v, SurfaceData& d) {
    const Zr_Torus3Def& t = v.torus;
    if (t.type() < 0) return false;
    const TARVPoint3D z = t.axis.Normalized();
    // The part of the major vector along the axis is removed, so x, y and z form an orthonormal
    // right-handed frame before the morph. Any unequal length or skew found afterwards therefore
    // comes from the morph.
    const TARVPoint3D x = (t.majorVector - t.majorVector.dot(z) * z).Normalized();
    const TARVPoint3D y = z.cross(x);
    const TARVPoint3D mx = v.morph.applyToVector(x), my = v.morph.applyToVector(y), mz = v.morph.applyToVector(z);
    double mu = 0.0;
    bool right = true;
    if (!equalFrame(mx, my, mz, mu, right)) return false;
    // mu is the uniform scale of the morph: a scale of 2 turns radii 5 and 1 into 10 and 2.
    const double major = mu * t.majorVector.Length(), minor = mu * t.minorRadius;
    d.type = TARVZrGeometryExporter::SurfaceTorus;
    d.location = v.morph.applyToPoint(t.centre);
    d.x = mx * (1.0 / mu);
    d.axis = mz * (1.0 / mu);
    d.radius = major;
    d.radius2 = minor;
    // The flag decides first. With it set, equal radii count as a ring, and a minor radius larger
    // than the major gives the apple form.
    d.toroidalType = !t.flag
                         ? TARVZrGeometryExporter::TorusNegative
                         : (major >= minor ? TARVZrGeometryExporter::TorusRing : TARVZrGeometryExporter::TorusApple);
    d.natural = biMap(right ? 1.0 : -1.0, 0.0, true, 1.0, 0.0, false);
    return true;
}

// Swept, spun and offset surfaces carry their parts: only an untransformed
// visit can hand those out.
inline bool compoundData(const SurfaceVisit& v, SurfaceData& d) {
    // Zero tolerance asks for an exact identity. The profile or base is handed out as the kernel
    // holds it, so even a small transform would put it out of place.
    if (!v.morph.isIdentity(0.0)) return false;
    switch (v.kind) {
    case SurfaceVisit::Spun:
        if (!v.spun.curve.IsValid()) return false;
        d.type = TARVZrGeometryExporter::SurfaceRevolved;
        d.location = v.spun.axisPoint;
        d.axis = v.spun.axisDir;
        d.x = v.spun.reference;
        break;
    case SurfaceVisit::Swept:
        if (!v.swept.curve.IsValid()) return false;
        d.type = TARVZrGeometryExporter::SurfaceExtruded;
        d.axis = v.swept.direction;
        break;
    case SurfaceVisit::Offset:
        if (!v.offset.base.IsValid()) return false;
        d.type = TARVZrGeometryExporter::SurfaceOffset;
        // The distance travels in the radius field; GetOffsetSurfaceData reads it back from there.
        d.radius = v.offset.distance;
        break;
    default: return false;
    }
    d.natural = Zr_BiLinMap();
    return true;
}

// The net moved by the morph and clamped over its knot domains (periodic
// directions opened at the start of their period).
struct NetData {
    Zr_Partition u, v;
    TARVPolygonNetWeight3D net;
    int uClosure = TARVZrGeometryExporter::ClosureOpen, vClosure = TARVZrGeometryExporter::ClosureOpen;
};

// Swaps the two indices of a rectangular net, so that out[j][i] is net[i][j]. The row length is
// taken from the first row, and an empty net gives an empty result.
inline TARVPolygonNetWeight3D transpose(const TARVPolygonNetWeight3D& net) {
    TARVPolygonNetWeight3D out;
    const size_t nu = net.size(), nv = nu ? net[0].size() : 0;
    for (size_t j = 0; j < nv; ++j) {
        TARVPolygonWeight3D row;
        for (size_t i = 0; i < nu; ++i) row.append(net[i][j]);
        out.append(row);
    }
    return out;
}

// The rows seen as one spline over the knots, clamped over its domain.
inline bool clampRows(const Zr_Partition& knots, TARVPolygonNetWeight3D& rows, Zr_Partition& out) {
    // Each row of the net acts as a single pole, so one cut treats every column alike and the net
    // stays rectangular.
    const TARVBSplineDefPolygon3D spline(knots, rows, knots.isPeriodic());
    const TARVBSplineDefPolygon3D cut = TARVBSplineSplitUtilPolygonWeight3D(spline).subset(spline.domain());
    if (cut.isEmpty()) return false;
    out = cut.knots();
    // rows is both input and output: the cut can change the number of rows, and the new rows
    // belong to the knots in out.
    rows = cut.poles();
    return true;
}

// Clamps u first, then turns the net so that v runs over the rows, clamps again and turns it back.
// The result is indexed [u][v] like the input, and d.u and d.v match its two sizes.
inline bool netData(const SurfaceVisit& v, NetData& d) {
    if (!v.net.isValid()) return false;
    d.net = v.net.controlNet();
    // Works on the copy in d, so the kernel's net keeps its place.
    for (TARVPolygonWeight3D& row : d.net)
        for (TARVWeightPoint3D& p : row) p.Transform(v.morph);
    if (!clampRows(v.net.uKnots(), d.net, d.u)) return false;
    TARVPolygonNetWeight3D cols = transpose(d.net);
    if (!clampRows(v.net.vKnots(), cols, d.v)) return false;
    d.net = transpose(cols);
    auto closure = [](bool periodic, bool closed) {
        return periodic ? TARVZrGeometryExporter::ClosurePeriodic
               : closed ? TARVZrGeometryExporter::ClosureClosed
                        : TARVZrGeometryExporter::ClosureOpen;
    };
    // Periodicity comes from the visited net, since clamping has opened the copy; closedness is
    // measured on the finished copy, within the position tolerance.
    d.uClosure = closure(v.net.isUPeriodic(), TARVPolynetUtil::isUPlgnClosed(d.net, Zr_Def::FuzzPos));
    d.vClosure = closure(v.net.isVPeriodic(), TARVPolynetUtil::isVPlgnClosed(d.net, Zr_Def::FuzzPos));
    return true;
}

// Identifiers handed out for the parts of swept, spun and offset surfaces.
TARVIdentifier curveId(const TARVBaseCurve3D* c, const void* stage) {
    // The identifier carries a bare pointer and holds no reference, so the curve lives as long as
    // the kernel surface keeps it. The type name matters: curveOf uses it to cast back to the same
    // type that was stored here.
    return TARVIdentifier(const_cast<TARVBaseCurve3D*>(c), TARVIdentifier::Curve, const_cast<void*>(stage),
                          "TARVBaseCurve3D");
}
TARVIdentifier surfaceId(const Zr_BaseSurface3* s, const void* stage) {
    // Stored as a Zr_BaseSurface3 pointer under that name, so surfaceOf takes its second branch
    // when the identifier comes back in a query.
    return TARVIdentifier(const_cast<Zr_BaseSurface3*>(s), TARVIdentifier::Surface, const_cast<void*>(stage),
                          "Zr_BaseSurface3");
}

// A surface visit: the object, the innermost base behind parameter maps
// and the map to it, the base's definition and its natural form.
struct Surface {
    const Zr_BaseSurface3* top = nullptr;
    const Zr_BaseSurface3* base = nullptr;
    // Leads from the parameters of top to those of base; visitSurface extends it by one map per
    // layer.
    Zr_BiLinMap wrap;
    SurfaceVisit visit;
    SurfaceData data;
};

const Zr_BaseSurface3* surfaceOf(const TARVIdentifier& id) {
    if (!id.IsValid() || id.GetEntityType() != TARVIdentifier::Surface) return nullptr;
    // The object pointer is untyped and must be cast to the type it was stored as. Going through
    // Zr_Surface3 first lets the compiler convert properly to the base class.
    if (id.HasTypeName("Zr_Surface3")) return static_cast<const Zr_Surface3*>(id.GetObject());
    return static_cast<const Zr_BaseSurface3*>(id.GetObject());
}

// type 0: any kind the exporter describes; else only that type.
QELMResult visitSurface(const TARVIdentifier& id, Surface& sf, int type = 0) {
    // An identifier that holds no surface is InvalidArgument, whereas a surface that cannot be
    // described is NotDone.
    sf.top = surfaceOf(id);
    if (!sf.top) return QELMResult::InvalidArgument;
    if (!sf.top->isDefined()) return QELMResult::NotDone;
    const Zr_BaseSurface3* s = sf.top;
    // Peels at most 64 layers, which also ends the walk if the layers refer to each other in a
    // circle.
    for (int depth = 0; s && depth < 64; ++depth) {
        const auto* z = dynamic_cast<const Zr_Surface3*>(s);
        if (!z) break;
        // Parameters pass through the outer layers first, so the map collected so far is the inner
        // argument and the new layer's map is the outer one.
        sf.wrap = compose(z->getMap(), sf.wrap);
        s = z->getBase().get();
    }
    // Either a layer had no base, or the depth limit was reached with another layer still in
    // place.
    if (!s || dynamic_cast<const Zr_Surface3*>(s)) return QELMResult::NotDone;
    sf.base = s;
    s->traverse(&sf.visit);
    bool ok = false;
    switch (sf.visit.kind) {
    case SurfaceVisit::Plane: ok = planeData(sf.visit, sf.data); break;
    case SurfaceVisit::Cone: ok = coneData(sf.visit, sf.data); break;
    case SurfaceVisit::Ellipsoid: ok = sphereData(sf.visit, sf.data); break;
    case SurfaceVisit::Torus: ok = torusData(sf.visit, sf.data); break;
    case SurfaceVisit::Spun:
    case SurfaceVisit::Swept:
    case SurfaceVisit::Offset: ok = compoundData(sf.visit, sf.data); break;
    case SurfaceVisit::BSpline:
        // The net is neither moved nor clamped here; netData does that later. GetNurbsSurfaceData
        // can therefore still return NotDone for a surface reported as SurfaceNurbs.
        ok = sf.visit.net.isValid();
        sf.data.type = TARVZrGeometryExporter::SurfaceNurbs;
        break;
    case SurfaceVisit::None: break;
    }
    if (!ok) return QELMResult::NotDone;
    if (type != 0 && sf.data.type != type) return QELMResult::NotDone;
    return QELMResult::Success;
}

// location, x direction and axis of the natural form; the cylinder's ISO
// axis is the negated host cone axis.
void putFrame(const SurfaceData& d, double location[3], double x[3], double axis[3], bool isoAxis) {
    put(location, d.location);
    put(x, d.x);
    put(axis, isoAxis ? -d.axis : d.axis);
}

const TARVBaseCurve3D* curveOf(const TARVIdentifier& id) {
    if (!id.IsValid() || id.GetEntityType() != TARVIdentifier::Curve) return nullptr;
    // As in surfaceOf, the type name decides which type the untyped pointer is cast to.
    if (id.HasTypeName("TARVCurve3D")) return static_cast<const TARVCurve3D*>(id.GetObject());
    return static_cast<const TARVBaseCurve3D*>(id.GetObject());
}

// Success means that the traversal ran, not that the curve is supported: v.kind may still be None,
// and the callers check it.
QELMResult visitCurve(const TARVIdentifier& id, CurveVisit& v) {
    const TARVBaseCurve3D* c = curveOf(id);
    if (!c) return QELMResult::InvalidArgument;
    if (!c->isDefined()) return QELMResult::NotDone;
    c->traverse(&v);
    return QELMResult::Success;
}

} // namespace

// Releases the arrays that were not handed back, so none of them may be used after the exporter is
// gone. Doubles and ints have separate sets because delete[] needs the right element type.
TARVNativeGeometryExporter::~TARVNativeGeometryExporter() {
    for (void* p : doubles_) delete[] static_cast<double*>(p);
    for (void* p : ints_) delete[] static_cast<int*>(p);
}

Zr_BiLinMap TARVNativeGeometryExporter::Compose(const Zr_BiLinMap& outer, const Zr_BiLinMap& inner) {
    return compose(outer, inner);
}

// Runs the full conversion for the kind instead of reporting the kind alone, so a degenerate line
// or flattened ellipse is not given a type that its data query would then refuse.
QELMResult TARVNativeGeometryExporter::GetCurveType(const TARVIdentifier& id, int& type) {
    CurveVisit v;
    const QELMResult r = visitCurve(id, v);
    if (r.IsFailure()) return r;
    switch (v.kind) {
    case CurveVisit::Line: {
        LineData d;
        if (!lineData(v, d)) return QELMResult::NotDone;
        type = CurveLine;
        return QELMResult::Success;
    }
    case CurveVisit::Ellipse: {
        ConicData d;
        if (!conicData(v, d)) return QELMResult::NotDone;
        type = d.circle ? CurveCircle : CurveEllipse;
        return QELMResult::Success;
    }
    case CurveVisit::BSpline: {
        SplineData d;
        if (!splineData(v, d)) return QELMResult::NotDone;
        type = isRational(d.def.poles()) ? CurveRationalNurbs : CurveNurbs;
        return QELMResult::Success;
    }
    case CurveVisit::None: break;
    }
    return QELMResult::NotDone;
}

// point belongs to natural parameter 0, not to kernel parameter 0; GetCurveParameterization gives
// the offset between them.
QELMResult TARVNativeGeometryExporter::GetLinearCurveData(const TARVIdentifier& id, double point[3],
                                                          double direction[3]) {
    CurveVisit v;
    LineData d;
    const QELMResult r = visitCurve(id, v);
    if (r.IsFailure()) return r;
    if (v.kind != CurveVisit::Line || !lineData(v, d)) return QELMResult::NotDone;
    put(point, d.point);
    put(direction, d.dir);
    return QELMResult::Success;
}

// Gives t = scale s + offset from the kernel parameter to the natural one: length along a line,
// angle on a conic, the spline's own parameter otherwise. A scale of -2 is returned as it is, with
// forward false.
QELMResult TARVNativeGeometryExporter::GetCurveParameterization(const TARVIdentifier& id, double& scale, double& offset,
                                                                bool& forward) {
    CurveVisit v;
    const QELMResult r = visitCurve(id, v);
    if (r.IsFailure()) return r;
    double s = 1.0, o = 0.0;
    LineData ld;
    ConicData cd;
    SplineData sd;
    if (v.kind == CurveVisit::Line && lineData(v, ld))
        s = ld.scale, o = ld.offset;
    else if (v.kind == CurveVisit::Ellipse && conicData(v, cd))
        s = cd.scale, o = cd.offset;
    else if (v.kind == CurveVisit::BSpline && splineData(v, sd))
        s = sd.scale, o = sd.offset;
    else
        return QELMResult::NotDone;
    scale = s;
    offset = o;
    forward = s > 0.0;
    return QELMResult::Success;
}

QELMResult TARVNativeGeometryExporter::GetCircularCurveData(const TARVIdentifier& id, double& radius, double centre[3],
                                                            double xDirection[3], double normal[3]) {
    CurveVisit v;
    ConicData d;
    const QELMResult r = visitCurve(id, v);
    if (r.IsFailure()) return r;
    // A true ellipse is refused here, while GetEllipticalCurveData also accepts a circle and
    // returns two nearly equal radii.
    if (v.kind != CurveVisit::Ellipse || !conicData(v, d) || !d.circle) return QELMResult::NotDone;
    radius = d.r1;
    put(centre, d.centre);
    put(xDirection, d.x);
    put(normal, d.normal);
    return QELMResult::Success;
}

QELMResult TARVNativeGeometryExporter::GetEllipticalCurveData(const TARVIdentifier& id, double& radius1,
                                                              double& radius2, double centre[3], double xDirection[3],
                                                              double normal[3]) {
    CurveVisit v;
    ConicData d;
    const QELMResult r = visitCurve(id, v);
    if (r.IsFailure()) return r;
    if (v.kind != CurveVisit::Ellipse || !conicData(v, d)) return QELMResult::NotDone;
    radius1 = d.r1;
    radius2 = d.r2;
    put(centre, d.centre);
    put(xDirection, d.x);
    put(normal, d.normal);
    return QELMResult::Success;
}

// Returns the clamped spline in newly allocated arrays, to be handed back through
// DeleteNurbsCurveData. Poles are packed as x, y, z triples without their weights, so pole i
// starts at 3 i.
QELMResult TARVNativeGeometryExporter::GetNurbsCurveData(const TARVIdentifier& id, int& degree, int& nPoles,
                                                         double*& poles, int& nKnots, double*& knots, int*& mults,
                                                         double*& weights, int& closure) {
    CurveVisit v;
    SplineData d;
    const QELMResult r = visitCurve(id, v);
    if (r.IsFailure()) return r;
    if (v.kind != CurveVisit::BSpline || !splineData(v, d)) return QELMResult::NotDone;
    const TARVPolygonWeight3D& pl = d.def.poles();
    degree = d.def.degree();
    nPoles = pl.GetSize();
    poles = newDoubles(3 * pl.size());
    for (size_t i = 0; i < pl.size(); ++i) put(poles + 3 * i, pl[i].getPoint());
    // A null weights pointer tells the caller that the curve is not rational; DeleteNurbsCurveData
    // accepts it as such.
    weights = nullptr;
    if (isRational(pl)) {
        weights = newDoubles(pl.size());
        for (size_t i = 0; i < pl.size(); ++i) weights[i] = pl[i].getWeight();
    }
    knotLists(d.def.knots(), nKnots, knots, mults);
    closure = d.closure;
    return QELMResult::Success;
}

QELMResult TARVNativeGeometryExporter::DeleteNurbsCurveData(double* poles, double* knots, int* mults, double* weights) {
    // Everything is checked before anything is freed, so a refused call leaves the arrays intact.
    // The comparisons catch one array passed in two roles, which would otherwise be deleted twice.
    if (!ownsDoubles(poles) || !ownsDoubles(knots) || !ownsInts(mults) || (weights && !ownsDoubles(weights)) ||
        poles == knots || poles == weights || knots == weights)
        return QELMResult::InvalidArgument;
    freeDoubles(poles);
    freeDoubles(knots);
    freeInts(mults);
    if (weights) freeDoubles(weights);
    return QELMResult::Success;
}

QELMResult TARVNativeGeometryExporter::GetCartesianPointData(const TARVIdentifier& id, double coords[3]) {
    // A topology vertex (another type name) is no point.
    if (!id.IsValid() || id.GetEntityType() != TARVIdentifier::Vertex ||
        !(id.GetTypeName().isNull() || id.HasTypeName("TARVPoint3D")))
        return QELMResult::InvalidArgument;
    const TARVPoint3D p = static_cast<const TARVRefPoint3D*>(id.GetObject())->getPoint();
    // Infinite or NaN coordinates give NotDone, and coords is not written.
    if (!std::isfinite(p.x()) || !std::isfinite(p.y()) || !std::isfinite(p.z())) return QELMResult::NotDone;
    put(coords, p);
    return QELMResult::Success;
}

QELMResult TARVNativeGeometryExporter::GetSurfaceType(const TARVIdentifier& id, int& type) {
    Surface sf;
    const QELMResult r = visitSurface(id, sf);
    if (r.IsFailure()) return r;
    type = sf.data.type;
    return QELMResult::Success;
}

QELMResult TARVNativeGeometryExporter::GetSurfaceParameterization(const TARVIdentifier& id, double map[6],
                                                                  bool& rightHanded) {
    Surface sf;
    const QELMResult r = visitSurface(id, sf);
    if (r.IsFailure()) return r;
    // Two steps in one map: wrap leads from the object's parameters to the base's, and natural
    // leads from there to the natural form. Swapping the arguments would apply them in the wrong
    // order.
    compose(sf.data.natural, sf.wrap).getValues(map);
    // Asked of the object as handed in, because a parameter-map layer may swap or reverse u and v.
    rightHanded = sf.top->IsRightHandedUV();
    return QELMResult::Success;
}

QELMResult TARVNativeGeometryExporter::GetPlanarSurfaceData(const TARVIdentifier& id, double location[3],
                                                            double xDirection[3], double normal[3]) {
    Surface sf;
    const QELMResult r = visitSurface(id, sf, SurfacePlane);
    if (r.IsFailure()) return r;
    putFrame(sf.data, location, xDirection, normal, false);
    return QELMResult::Success;
}

QELMResult TARVNativeGeometryExporter::GetCylindricalSurfaceData(const TARVIdentifier& id, double& radius,
                                                                 double location[3], double xDirection[3],
                                                                 double axis[3]) {
    Surface sf;
    const QELMResult r = visitSurface(id, sf, SurfaceCylinder);
    if (r.IsFailure()) return r;
    radius = sf.data.radius;
    // The last argument flips the axis. A cylinder whose step runs along +z has -z stored in the
    // data and gets +z here, while GetConicalSurfaceData returns -z for the same surface.
    putFrame(sf.data, location, xDirection, axis, true);
    return QELMResult::Success;
}

QELMResult TARVNativeGeometryExporter::GetConicalSurfaceData(const TARVIdentifier& id, double& radius,
                                                             double& semiAngle, double& third, double location[3],
                                                             double xDirection[3], double axis[3]) {
    Surface sf;
    QELMResult r = visitSurface(id, sf, SurfaceCone);
    // A cylinder is accepted as a cone with half angle 0 and slope 0.
    if (r.IsFailure()) r = visitSurface(id, sf, SurfaceCylinder);
    if (r.IsFailure()) return r;
    radius = sf.data.radius;
    semiAngle = sf.data.semiAngle;
    third = sf.data.third;
    putFrame(sf.data, location, xDirection, axis, false);
    return QELMResult::Success;
}

QELMResult TARVNativeGeometryExporter::GetSphericalSurfaceData(const TARVIdentifier& id, double& radius,
                                                               double centre[3], double xDirection[3], double axis[3]) {
    Surface sf;
    const QELMResult r = visitSurface(id, sf, SurfaceSphere);
    if (r.IsFailure()) return r;
    radius = sf.data.radius;
    putFrame(sf.data, centre, xDirection, axis, false);
    return QELMResult::Success;
}

// Both radii already include the scale of the morph; toroidalType tells how the two relate.
QELMResult TARVNativeGeometryExporter::GetToroidalSurfaceData(const TARVIdentifier& id, double& majorRadius,
                                                              double& minorRadius, int& toroidalType, double centre[3],
                                                              double xDirection[3], double axis[3]) {
    Surface sf;
    const QELMResult r = visitSurface(id, sf, SurfaceTorus);
    if (r.IsFailure()) return r;
    majorRadius = sf.data.radius;
    minorRadius = sf.data.radius2;
    toroidalType = sf.data.toroidalType;
    putFrame(sf.data, centre, xDirection, axis, false);
    return QELMResult::Success;
}

QELMResult TARVNativeGeometryExporter::GetRevolvedSurfaceData(const TARVIdentifier& id, double axisPoint[3],
                                                              double axisDirection[3], double reference[3],
                                                              TARVIdentifier& profile) {
    Surface sf;
    const QELMResult r = visitSurface(id, sf, SurfaceRevolved);
    if (r.IsFailure()) return r;
    // The argument order differs from the parameter list: the reference vector takes the x slot,
    // and the axis direction comes last.
    putFrame(sf.data, axisPoint, reference, axisDirection, false);
    // The profile is the kernel's own curve and can be passed back to the curve queries of this
    // exporter.
    profile = curveId(sf.visit.spun.curve.get(), this);
    return QELMResult::Success;
}

// Gives the base's principal ranges in natural parameters. The wrap map takes no part, so the span
// describes the underlying surface, not the reparameterised object. Use u and v after Success
// only: when the second range is not finite, the first has already been written.
QELMResult TARVNativeGeometryExporter::GetSurfaceSpan(const TARVIdentifier& id, double u[2], double v[2]) {
    Surface sf;
    const QELMResult r = visitSurface(id, sf);
    if (r.IsFailure()) return r;
    const Zr_Domain base[2] = {sf.base->uPrincipalRange(), sf.base->vPrincipalRange()};
    const Zr_LinMapExt* maps[2] = {&sf.data.natural.getU(), &sf.data.natural.getV()};
    double* out[2] = {u, v};
    for (int k = 0; k < 2; ++k) {
        // The natural coordinate may read the other base parameter: a cone's natural u takes its
        // range from the base's v.
        const Zr_Domain& d = base[maps[k]->readsS() ? 0 : 1];
        if (!d.isFinite()) return QELMResult::NotDone;
        const double a = maps[k]->getScale() * d.low() + maps[k]->getOffset();
        const double b = maps[k]->getScale() * d.high() + maps[k]->getOffset();
        // A negative scale swaps the ends: the range 0 to 6 under scale -1 becomes -6 to 0, so the
        // pair is sorted again.
        out[k][0] = a < b ? a : b;
        out[k][1] = a < b ? b : a;
    }
    return QELMResult::Success;
}

QELMResult TARVNativeGeometryExporter::GetExtrudedSurfaceData(const TARVIdentifier& id, double direction[3],
                                                              TARVIdentifier& profile) {
    Surface sf;
    const QELMResult r = visitSurface(id, sf, SurfaceExtruded);
    if (r.IsFailure()) return r;
    // Direction as stored in the kernel definition, with its length kept.
    put(direction, sf.data.axis);
    profile = curveId(sf.visit.swept.curve.get(), this);
    return QELMResult::Success;
}

QELMResult TARVNativeGeometryExporter::GetOffsetSurfaceData(const TARVIdentifier& id, double& distance,
                                                            TARVIdentifier& base) {
    Surface sf;
    const QELMResult r = visitSurface(id, sf, SurfaceOffset);
    if (r.IsFailure()) return r;
    // The distance sits in the shared radius field; compoundData put it there.
    distance = sf.data.radius;
    base = surfaceId(sf.visit.offset.base.get(), this);
    return QELMResult::Success;
}

// Allocates up to six arrays, to be handed back together through DeleteNurbsSurfaceData. The
// output pointers are set after the last check that can return NotDone, so such a result leaves
// nothing to release.
QELMResult TARVNativeGeometryExporter::GetNurbsSurfaceData(const TARVIdentifier& id, int& uDegree, int& vDegree,
                                                           int& nU, int& nV, double*& poles, double*& weights,
                                                           int& nUKnots, double*& uKnots, int*& uMults, int& nVKnots,
                                                           double*& vKnots, int*& vMults, int& uClosure,
                                                           int& vClosure) {
    Surface sf;
    const QELMResult r = visitSurface(id, sf, SurfaceNurbs);
    if (r.IsFailure()) return r;
    NetData d;
    if (!netData(sf.visit, d)) return QELMResult::NotDone;
    const size_t nu = d.net.size(), nv = d.net[0].size();
    bool rational = false;
    // One weight away from 1 in any row makes the whole surface rational, and then each pole gets
    // an entry in weights.
    for (const TARVPolygonWeight3D& row : d.net) rational = rational || isRational(row);
    uDegree = d.u.degree();
    vDegree = d.v.degree();
    nU = static_cast<int>(nu);
    nV = static_cast<int>(nv);
    poles = newDoubles(3 * nu * nv);
    weights = rational ? newDoubles(nu * nv) : nullptr;
    for (size_t i = 0; i < nu; ++i)
        for (size_t j = 0; j < nv; ++j) {
            // v runs fastest: with nV = 4, pole (2, 1) has index 9, and its coordinates start at
            // 27.
            put(poles + 3 * (nv * i + j), d.net[i][j].getPoint());
            if (weights) weights[nv * i + j] = d.net[i][j].getWeight();
        }
    knotLists(d.u, nUKnots, uKnots, uMults);
    knotLists(d.v, nVKnots, vKnots, vMults);
    uClosure = d.uClosure;
    vClosure = d.vClosure;
    return QELMResult::Success;
}

QELMResult TARVNativeGeometryExporter::DeleteNurbsSurfaceData(double* poles, double* weights, double* uKnots,
                                                              int* uMults, double* vKnots, int* vMults) {
    // weights comes last because it alone may be null; index 3 below refers to it.
    const double* ds[] = {poles, uKnots, vKnots, weights};
    for (int i = 0; i < 4; ++i) {
        if (i < 3 && !ownsDoubles(const_cast<double*>(ds[i]))) return QELMResult::InvalidArgument;
        if (i == 3 && weights && !ownsDoubles(weights)) return QELMResult::InvalidArgument;
        // Each array is compared with those before it, so no array can be freed twice under two
        // names. Null is left out of the comparison.
        for (int j = 0; j < i; ++j)
            if (ds[i] && ds[i] == ds[j]) return QELMResult::InvalidArgument;
    }
    // This is the last check before the first release, so a refused call frees nothing.
    if (!ownsInts(uMults) || !ownsInts(vMults) || uMults == vMults) return QELMResult::InvalidArgument;
    freeDoubles(poles);
    freeDoubles(uKnots);
    freeDoubles(vKnots);
    if (weights) freeDoubles(weights);
    freeInts(uMults);
    freeInts(vMults);
    return QELMResult::Success;
}

// Writes the knots as breaks with one multiplicity each, in two parallel arrays of n entries. Both
// are allocated through the exporter and so follow its ownership rules.
void TARVNativeGeometryExporter::knotLists(const Zr_Partition& part, int& n, double*& knots, int*& mults) {
    TARVDynamicArray<double> brk;
    TARVDynamicArray<int> mlt;
    part.breakMultList(brk, mlt, false, false);
    n = brk.GetSize();
    knots = newDoubles(brk.size());
    mults = newInts(mlt.size());
    for (size_t i = 0; i < brk.size(); ++i) {
        knots[i] = brk[i];
        mults[i] = mlt[i];
    }
}

double* TARVNativeGeometryExporter::newDoubles(size_t n) {
    // A request for zero elements still gets one, so an empty list has its own usable array and
    // passes through the delete calls like the others.
    double* p = new double[n ? n : 1];
    doubles_.insert(p);
    return p;
}

int* TARVNativeGeometryExporter::newInts(size_t n) {
    int* p = new int[n ? n : 1];
    ints_.insert(p);
    return p;
}

// Callers check ownership and duplicates first. Erasing the pointer from the set keeps the
// destructor from deleting the array a second time.
void TARVNativeGeometryExporter::freeDoubles(double* p) {
    doubles_.erase(p);
    delete[] p;
}

void TARVNativeGeometryExporter::freeInts(int* p) {
    ints_.erase(p);
    delete[] p;
}
