// Points of surface entities worked out from a file's own records (read by
// steprecords, not by the translator) with the ISO 10303-42 formulas: PLANE,
// CYLINDRICAL_SURFACE, CONICAL_SURFACE, SPHERICAL_SURFACE, TOROIDAL_SURFACE,
// DEGENERATE_TOROIDAL_SURFACE, OFFSET_SURFACE, SURFACE_REPLICA,
// SURFACE_OF_LINEAR_EXTRUSION and SURFACE_OF_REVOLUTION (over a LINE,
// CIRCLE, ELLIPSE, B_SPLINE_CURVE_WITH_KNOTS or complex B-spline curve), and
// B_SPLINE_SURFACE_WITH_KNOTS and complex B-spline surfaces, rational or not
// (de Boor's algorithm on the file knots, clamped or not), with their STEP
// parameter ranges ([-1, 1] along an unbounded direction, the knot domain
// [t(p), t(n)] of a spline of n poles, [0, 2 pi] for a whole conic and a
// turn, angles of curves in radians) and unit normals (by central
// differences for swept and B-spline surfaces). Another kind is added as a
// case of surfaceOf, pointAt and normalAt.
//
// A record gives a Surface when it stands for a surface the translator
// keeps (radii as st_elementarysrf.h states them); `comparable` is false when
// the standard leaves its frame open (no location, an axis of no length, the
// axis (-1, 0, 0) without ref_direction), so that only its listing counts.
#pragma once

#include "TARVGeom.h"
#include "step_records.h"

#include <cmath>
#include <memory>
#include <string>
#include <vector>

namespace isosurface {

using steprecords::File;
using steprecords::Record;
using steprecords::Value;

constexpr double kPi = 3.14159265358979323846;

struct Frame {
    TARVPoint3D c, x, y, z;
};

// A B-spline curve or a row of B-spline poles over flat file knots.
struct Spline {
    int degree = 0;
    std::vector<TARVPoint3D> poles;
    std::vector<double> weights; // one per pole
    std::vector<double> flat;    // knots repeated by multiplicity
    double low() const { return flat[static_cast<size_t>(degree)]; }
    double high() const { return flat[poles.size()]; }
};

// A profile curve: LINE, CIRCLE, ELLIPSE or a B-spline curve.
struct Curve {
    std::string entity;
    bool comparable = true;
    TARVPoint3D point, vector; // line: point + t vector
    Frame frame;               // conics
    double r1 = 0.0, r2 = 0.0;
    Spline spline;
    double t0 = -1.0, t1 = 1.0;
};

struct Surface {
    std::string entity;
    bool comparable = true;
    Frame frame;
    double r1 = 0.0, r2 = 0.0;   // radius; major and minor radius
    double tanA = 0.0;           // cone
    bool outer = true;           // degenerate torus
    double distance = 0.0;       // offset
    std::shared_ptr<Surface> basis;  // offset basis, replica parent
    TARVPoint3D a1, a2, a3, origin;  // replica operator (unit axes)
    double scale = 1.0;
    std::shared_ptr<Curve> profile;  // swept surfaces
    TARVPoint3D extrusion;           // V of an extrusion
    TARVPoint3D axisPoint, axis;     // revolution, axis unit
    int p = 0, q = 0;                // B-spline degrees
    std::vector<std::vector<TARVPoint3D>> net; // rows along u
    std::vector<std::vector<double>> weights;  // 1 when not rational
    std::vector<double> uFlat, vFlat;
    double u0 = 0.0, u1 = 0.0, v0 = 0.0, v1 = 0.0;
};

inline const Record* named(const File& f, const Value& v, const char* name) {
    if (v.kind != Value::Ref) return nullptr;
    const Record* r = f.get(v.ref);
    return r && !r->complex && r->name() == name ? r : nullptr;
}

inline bool isNumber(const Value& v) { return v.kind == Value::Number && std::isfinite(v.number); }

// The coordinates of a CARTESIAN_POINT or DIRECTION record (missing ones 0).
inline bool triple(const File& f, const Value& v, const char* name, TARVPoint3D& out) {
    const Record* r = named(f, v, name);
    if (!r || r->params().size() != 2 || r->params()[1].kind != Value::List) return false;
    double c[3] = {0.0, 0.0, 0.0};
    const std::vector<Value>& items = r->params()[1].items;
    for (size_t i = 0; i < items.size() && i < 3; ++i) {
        if (!isNumber(items[i])) return false;
        c[i] = items[i].number;
    }
    out = TARVPoint3D(c[0], c[1], c[2]);
    return true;
}

// ISO first_proj_axis: arg (default (1, 0, 0), (0, 1, 0) for z = (1, 0, 0))
// without its part along z, unit; false where the standard gives none.
inline bool firstProjAxis(const TARVPoint3D& z, const TARVPoint3D* arg, TARVPoint3D& x) {
    TARVPoint3D v(1, 0, 0);
    if (arg) v = *arg;
    else if (z.x() > 1.0 - 1e-12) v = TARVPoint3D(0, 1, 0);
    else if (z.x() < -1.0 + 1e-12) return false;
    x = v - z * v.dot(z);
    return x.Normalize();
}

// ISO axis2_placement_3d; false where the standard fixes no frame.
inline bool frameOf(const File& f, const Record& p, Frame& out) {
    const std::vector<Value>& a = p.params();
    if (a.size() != 4 || !triple(f, a[1], "CARTESIAN_POINT", out.c)) return false;
    out.z = TARVPoint3D(0, 0, 1);
    if (a[2].kind != Value::Omitted && (!triple(f, a[2], "DIRECTION", out.z) || !out.z.Normalize())) return false;
    TARVPoint3D ref;
    const bool hasRef = a[3].kind != Value::Omitted;
    if (hasRef && !triple(f, a[3], "DIRECTION", ref)) return false;
    if (!firstProjAxis(out.z, hasRef ? &ref : nullptr, out.x)) return false;
    out.y = out.z.cross(out.x);
    return true;
}

// Radians per plane-angle unit of a unit record.
inline double unitAngleFactor(const File& f, const Value& unit, int depth) {
    const Record* r = unit.kind == Value::Ref ? f.get(unit.ref) : nullptr;
    if (!r || depth > 8) return 1.0;
    const steprecords::Part* conv = r->part("CONVERSION_BASED_UNIT");
    if (!conv || conv->params.size() != 2) return 1.0;
    const Record* m = conv->params[1].kind == Value::Ref ? f.get(conv->params[1].ref) : nullptr;
    if (!m || m->complex || m->params().size() != 2) return 1.0;
    const Value& v = m->params()[0];
    const double value = v.kind == Value::Typed && v.items.size() == 1 ? v.items[0].number : v.number;
    return value * unitAngleFactor(f, m->params()[1], depth + 1);
}

// Radians per plane-angle unit of the first context that assigns units, in
// record order (1 without one).
inline double angleFactor(const File& f) {
    for (uint32_t id : f.order()) {
        const Record* r = f.get(id);
        const steprecords::Part* units = r->part("GLOBAL_UNIT_ASSIGNED_CONTEXT");
        if (!units || units->params.size() != 1) continue;
        for (const Value& u : units->params[0].items) {
            const Record* ur = u.kind == Value::Ref ? f.get(u.ref) : nullptr;
            if (ur && ur->part("PLANE_ANGLE_UNIT")) return unitAngleFactor(f, u, 0);
        }
        return 1.0;
    }
    return 1.0;
}

// The record's parameters fit name, then a placement, then `reals` numbers
// (and `more` values after them).
inline const Record* placed(const File& f, const Record& r, size_t reals, Surface& s, size_t more = 0) {
    const std::vector<Value>& a = r.params();
    // "$" for the name is read as a repair.
    if (a.size() != 2 + reals + more || (a[0].kind != Value::Text && a[0].kind != Value::Omitted)) return nullptr;
    for (size_t i = 0; i < reals; ++i)
        if (!isNumber(a[2 + i])) return nullptr;
    const Record* p = named(f, a[1], "AXIS2_PLACEMENT_3D");
    if (!p || p->params().size() != 4) return nullptr;
    // A direction of no length makes no frame and no surface.
    for (size_t i : {2, 3}) {
        TARVPoint3D d;
        if (triple(f, p->params()[i], "DIRECTION", d) && !(d.Length() > 0.0)) return nullptr;
    }
    s.comparable = frameOf(f, *p, s.frame);
    return p;
}

// ISO base_axis of three given axes: unit and orthogonal.
inline bool baseAxes(TARVPoint3D& a1, TARVPoint3D& a2, TARVPoint3D& a3) {
    if (!a3.Normalize() || !firstProjAxis(a3, &a1, a1)) return false;
    a2 = a2 - a3 * a2.dot(a3) - a1 * a2.dot(a1);
    return a2.Normalize();
}

inline void setRange(Surface& s, double u0, double u1, double v0, double v1) {
    s.u0 = u0;
    s.u1 = u1;
    s.v0 = v0;
    s.v1 = v1;
}

// Finite numbers of a list value.
inline bool reals(const Value& v, std::vector<double>& out) {
    out.clear();
    if (v.kind != Value::List) return false;
    for (const Value& x : v.items) {
        if (!isNumber(x)) return false;
        out.push_back(x.number);
    }
    return true;
}

// Knots repeated by their multiplicities; false where ISO 10303-42 makes no
// knot vector of the degree for n poles (counts, order, multiplicities).
inline bool flatKnots(const Value& mults, const Value& knots, int degree, size_t n, std::vector<double>& flat) {
    std::vector<double> k, m;
    if (!reals(mults, m) || !reals(knots, k) || m.size() != k.size() || k.size() < 2 || degree < 1 ||
        n < static_cast<size_t>(degree) + 1)
        return false;
    flat.clear();
    for (size_t i = 0; i < k.size(); ++i) {
        if ((i && !(k[i] > k[i - 1])) || m[i] < 1 || m[i] > degree + 1 || m[i] != std::floor(m[i])) return false;
        for (int j = 0; j < static_cast<int>(m[i]); ++j) flat.push_back(k[i]);
    }
    return flat.size() == n + static_cast<size_t>(degree) + 1;
}

// The points of a list of CARTESIAN_POINT references.
inline bool points(const File& f, const Value& list, std::vector<TARVPoint3D>& out) {
    out.clear();
    if (list.kind != Value::List || list.items.empty()) return false;
    for (const Value& v : list.items) {
        TARVPoint3D c;
        if (!triple(f, v, "CARTESIAN_POINT", c)) return false;
        out.push_back(c);
    }
    return true;
}

// Weights, positive, one per pole; all 1 when the value is absent.
inline bool weightsOf(const Value* v, size_t n, std::vector<double>& out) {
    if (!v) {
        out.assign(n, 1.0);
        return true;
    }
    if (!reals(*v, out) || out.size() != n) return false;
    for (double w : out)
        if (!(w > 0.0)) return false;
    return true;
}

// De Boor on homogeneous points of the span of t (clamped to the domain's
// spans, so that a point just outside extends the end span).
inline TARVPoint3D deBoor(int p, const std::vector<double>& flat, const std::vector<TARVPoint3D>& poles,
                          const std::vector<double>& weights, double t) {
    const int n = static_cast<int>(poles.size());
    int k = p;
    while (k < n - 1 && t >= flat[static_cast<size_t>(k + 1)]) ++k;
    std::vector<TARVPoint3D> d(static_cast<size_t>(p + 1));
    std::vector<double> w(static_cast<size_t>(p + 1));
    for (int j = 0; j <= p; ++j) {
        const size_t i = static_cast<size_t>(j + k - p);
        w[static_cast<size_t>(j)] = weights[i];
        d[static_cast<size_t>(j)] = poles[i] * weights[i];
    }
    for (int r = 1; r <= p; ++r)
        for (int j = p; j >= r; --j) {
            const double lo = flat[static_cast<size_t>(j + k - p)], hi = flat[static_cast<size_t>(j + 1 + k - r)];
            const double a = hi > lo ? (t - lo) / (hi - lo) : 0.0;
            const size_t J = static_cast<size_t>(j);
            d[J] = d[J - 1] * (1.0 - a) + d[J] * a;
            w[J] = w[J - 1] * (1.0 - a) + w[J] * a;
        }
    return d[static_cast<size_t>(p)] * (1.0 / w[static_cast<size_t>(p)]);
}

inline TARVPoint3D curvePoint(const Curve& c, double t) {
    if (c.entity == "LINE") return c.point + c.vector * t;
    if (c.entity == "CIRCLE" || c.entity == "ELLIPSE")
        return c.frame.c + c.frame.x * (c.r1 * std::cos(t)) + c.frame.y * (c.r2 * std::sin(t));
    return deBoor(c.spline.degree, c.spline.flat, c.spline.poles, c.spline.weights, t);
}

// A B-spline curve of the record: simple, or complex with B_SPLINE_CURVE,
// B_SPLINE_CURVE_WITH_KNOTS and optionally RATIONAL_B_SPLINE_CURVE.
inline bool splineCurve(const File& f, const Record& r, Spline& s) {
    const Value *degree = nullptr, *poles = nullptr, *mults = nullptr, *knots = nullptr, *weights = nullptr;
    if (!r.complex) {
        const std::vector<Value>& a = r.params();
        if (r.name() != "B_SPLINE_CURVE_WITH_KNOTS" || a.size() != 9) return false;
        degree = &a[1], poles = &a[2], mults = &a[6], knots = &a[7];
    } else {
        const steprecords::Part* b = r.part("B_SPLINE_CURVE");
        const steprecords::Part* k = r.part("B_SPLINE_CURVE_WITH_KNOTS");
        const steprecords::Part* w = r.part("RATIONAL_B_SPLINE_CURVE");
        if (!b || !k || b->params.size() != 5 || k->params.size() != 3 || (w && w->params.size() != 1)) return false;
        degree = &b->params[0], poles = &b->params[1], mults = &k->params[0], knots = &k->params[1];
        if (w) weights = &w->params[0];
    }
    if (!isNumber(*degree) || !points(f, *poles, s.poles)) return false;
    s.degree = static_cast<int>(degree->number);
    return flatKnots(*mults, *knots, s.degree, s.poles.size(), s.flat) && weightsOf(weights, s.poles.size(), s.weights);
}

// The profile curve the reference names, with its parameter range.
inline bool curveOf(const File& f, const Value& ref, Curve& c) {
    const Record* r = ref.kind == Value::Ref ? f.get(ref.ref) : nullptr;
    if (!r) return false;
    c = Curve();
    if (r->complex || r->name() == "B_SPLINE_CURVE_WITH_KNOTS") {
        c.entity = "B_SPLINE_CURVE";
        if (!splineCurve(f, *r, c.spline)) return false;
        c.t0 = c.spline.low();
        c.t1 = c.spline.high();
        return c.t1 > c.t0;
    }
    c.entity = r->name();
    const std::vector<Value>& a = r->params();
    if (c.entity == "LINE") {
        // LINE('', #point, #VECTOR('', #direction, magnitude)).
        const Record* v = a.size() == 3 ? named(f, a[2], "VECTOR") : nullptr;
        TARVPoint3D d;
        if (!v || v->params().size() != 3 || !triple(f, a[1], "CARTESIAN_POINT", c.point) ||
            !triple(f, v->params()[1], "DIRECTION", d) || !isNumber(v->params()[2]) || !d.Normalize() ||
            !(v->params()[2].number > 0.0))
            return false;
        c.vector = d * v->params()[2].number;
        return true;
    }
    if (c.entity == "CIRCLE" || c.entity == "ELLIPSE") {
        const size_t radii = c.entity == "CIRCLE" ? 1 : 2;
        Surface placedOn;
        if (!placed(f, *r, radii, placedOn)) return false;
        c.comparable = placedOn.comparable;
        c.frame = placedOn.frame;
        c.r1 = a[2].number;
        c.r2 = radii == 2 ? a[3].number : c.r1;
        c.t0 = 0.0;
        c.t1 = 2 * kPi;
        return c.r1 > 1e-10 && c.r2 > 1e-10;
    }
    return false;
}

// A B-spline surface of the record: simple, or complex with
// B_SPLINE_SURFACE, B_SPLINE_SURFACE_WITH_KNOTS and optionally
// RATIONAL_B_SPLINE_SURFACE.
inline bool splineSurface(const File& f, const Record& r, Surface& s) {
    const Value *degrees = nullptr, *net = nullptr, *knots = nullptr, *weights = nullptr;
    if (!r.complex) {
        if (r.params().size() != 13) return false;
        degrees = &r.params()[1], net = &r.params()[3], knots = &r.params()[8];
    } else {
        const steprecords::Part* b = r.part("B_SPLINE_SURFACE");
        const steprecords::Part* k = r.part("B_SPLINE_SURFACE_WITH_KNOTS");
        const steprecords::Part* w = r.part("RATIONAL_B_SPLINE_SURFACE");
        if (!b || !k || b->params.size() != 7 || k->params.size() != 5 || (w && w->params.size() != 1)) return false;
        degrees = &b->params[0], net = &b->params[2], knots = &k->params[0];
        if (w) weights = &w->params[0];
    }
    if (!isNumber(degrees[0]) || !isNumber(degrees[1]) || net->kind != Value::List || net->items.empty()) return false;
    s.p = static_cast<int>(degrees[0].number);
    s.q = static_cast<int>(degrees[1].number);
    for (size_t i = 0; i < net->items.size(); ++i) {
        std::vector<TARVPoint3D> row;
        std::vector<double> w;
        if (!points(f, net->items[i], row) || (i && row.size() != s.net[0].size())) return false;
        if (weights && (weights->kind != Value::List || weights->items.size() != net->items.size())) return false;
        if (!weightsOf(weights ? &weights->items[i] : nullptr, row.size(), w)) return false;
        s.net.push_back(row);
        s.weights.push_back(w);
    }
    // u multiplicities, v multiplicities, u knots, v knots.
    if (!flatKnots(knots[0], knots[2], s.p, s.net.size(), s.uFlat) ||
        !flatKnots(knots[1], knots[3], s.q, s.net[0].size(), s.vFlat))
        return false;
    setRange(s, s.uFlat[static_cast<size_t>(s.p)], s.uFlat[s.net.size()], s.vFlat[static_cast<size_t>(s.q)],
             s.vFlat[s.net[0].size()]);
    return s.u1 > s.u0 && s.v1 > s.v0;
}

// The surface record id stands for; false when it is none of the kinds
// here or its numbers make no surface.
inline bool surfaceOf(const File& f, uint32_t id, double angleFactor, Surface& s, int depth = 0) {
    const Record* r = f.get(id);
    if (!r || depth > 16) return false;
    s = Surface();
    if (r->complex) {
        s.entity = "B_SPLINE_SURFACE";
        return r->part("B_SPLINE_SURFACE") && splineSurface(f, *r, s);
    }
    s.entity = r->name();
    if (s.entity == "B_SPLINE_SURFACE_WITH_KNOTS") return splineSurface(f, *r, s);
    if (s.entity == "SURFACE_OF_LINEAR_EXTRUSION" || s.entity == "SURFACE_OF_REVOLUTION") {
        const std::vector<Value>& a = r->params();
        s.profile = std::make_shared<Curve>();
        if (a.size() != 3 || !curveOf(f, a[1], *s.profile)) return false;
        s.comparable = s.profile->comparable;
        if (s.entity == "SURFACE_OF_LINEAR_EXTRUSION") {
            // VECTOR('', #direction, magnitude): the extrusion is magnitude
            // times the unit direction.
            const Record* v = named(f, a[2], "VECTOR");
            TARVPoint3D d;
            if (!v || v->params().size() != 3 || !triple(f, v->params()[1], "DIRECTION", d) ||
                !isNumber(v->params()[2]) || !d.Normalize() || !(std::fabs(v->params()[2].number) > 1e-10))
                return false;
            s.extrusion = d * v->params()[2].number;
            setRange(s, s.profile->t0, s.profile->t1, -1, 1);
            return true;
        }
        // AXIS1_PLACEMENT('', #location, #axis or $ for (0, 0, 1)).
        const Record* ax = named(f, a[2], "AXIS1_PLACEMENT");
        if (!ax || ax->params().size() != 3 || !triple(f, ax->params()[1], "CARTESIAN_POINT", s.axisPoint)) return false;
        s.axis = TARVPoint3D(0, 0, 1);
        if (ax->params()[2].kind != Value::Omitted &&
            (!triple(f, ax->params()[2], "DIRECTION", s.axis) || !s.axis.Normalize()))
            return false;
        setRange(s, 0, 2 * kPi, s.profile->t0, s.profile->t1);
        return true;
    }
    const std::vector<Value>& a = r->params();
    auto num = [&](size_t i) { return a[i].number; };
    if (s.entity == "PLANE") {
        setRange(s, -1, 1, -1, 1);
        return placed(f, *r, 0, s) != nullptr;
    }
    if (s.entity == "CYLINDRICAL_SURFACE" || s.entity == "SPHERICAL_SURFACE") {
        if (!placed(f, *r, 1, s) || !(num(2) > 1e-10)) return false;
        s.r1 = num(2);
        if (s.entity == "SPHERICAL_SURFACE") setRange(s, 0, 2 * kPi, -kPi / 2, kPi / 2);
        else setRange(s, 0, 2 * kPi, -1, 1);
        return true;
    }
    if (s.entity == "CONICAL_SURFACE") {
        if (!placed(f, *r, 2, s) || !(num(2) >= 0.0)) return false;
        const double angle = num(3) * angleFactor;
        if (std::fabs(std::cos(angle)) < 1e-10) return false;
        s.r1 = num(2);
        s.tanA = std::tan(angle);
        if (s.r1 <= 1e-10 && std::fabs(s.tanA) <= 1e-10) return false;
        setRange(s, 0, 2 * kPi, -1, 1);
        return true;
    }
    if (s.entity == "TOROIDAL_SURFACE") {
        if (!placed(f, *r, 2, s)) return false;
        s.r1 = num(2);
        s.r2 = num(3);
        // The negative major radius only for the ring.
        if (!(s.r2 > 1e-10) || !(std::fabs(s.r1) > 1e-10) || (s.r1 < 0 && -s.r1 + 1e-6 < s.r2)) return false;
        setRange(s, 0, 2 * kPi, 0, 2 * kPi);
        return true;
    }
    if (s.entity == "DEGENERATE_TOROIDAL_SURFACE") {
        if (!placed(f, *r, 2, s, 1) || a[4].kind != Value::Enum) return false;
        s.r1 = num(2);
        s.r2 = num(3);
        if (!(s.r1 > 1e-10) || !(s.r1 + 1e-6 < s.r2) || (a[4].text != "T" && a[4].text != "F")) return false;
        s.outer = a[4].text == "T";
        const double b = std::acos(s.r1 / s.r2);
        if (s.outer) setRange(s, 0, 2 * kPi, -(kPi - b), kPi - b);
        else setRange(s, 0, 2 * kPi, kPi - b, kPi + b);
        return true;
    }
    if (s.entity == "OFFSET_SURFACE" || s.entity == "SURFACE_REPLICA") {
        const bool offset = s.entity == "OFFSET_SURFACE";
        if (a.size() != (offset ? 4u : 3u) || a[1].kind != Value::Ref) return false;
        s.basis = std::make_shared<Surface>();
        if (!surfaceOf(f, a[1].ref, angleFactor, *s.basis, depth + 1)) return false;
        s.comparable = s.basis->comparable;
        setRange(s, s.basis->u0, s.basis->u1, s.basis->v0, s.basis->v1);
        if (offset) {
            s.distance = num(2);
            return isNumber(a[2]);
        }
        // CARTESIAN_TRANSFORMATION_OPERATOR_3D('', '', '', #axis1, #axis2,
        // #local_origin, scale, #axis3), every axis given.
        const Record* op = named(f, a[2], "CARTESIAN_TRANSFORMATION_OPERATOR_3D");
        if (!op || op->params().size() != 8) return false;
        const std::vector<Value>& o = op->params();
        if (!triple(f, o[3], "DIRECTION", s.a1) || !triple(f, o[4], "DIRECTION", s.a2) ||
            !triple(f, o[7], "DIRECTION", s.a3) || !triple(f, o[5], "CARTESIAN_POINT", s.origin) ||
            !baseAxes(s.a1, s.a2, s.a3))
            return false;
        s.scale = o[6].kind == Value::Omitted ? 1.0 : o[6].number;
        return s.scale > 0.0;
    }
    return false;
}

inline TARVPoint3D radial(const Frame& f, double u) { return f.x * std::cos(u) + f.y * std::sin(u); }

// The operator's linear part on a vector.
inline TARVPoint3D turned(const Surface& s, const TARVPoint3D& p) {
    return (s.a1 * p.x() + s.a2 * p.y() + s.a3 * p.z()) * s.scale;
}

inline TARVPoint3D pointAt(const Surface& s, double u, double v);

// Whether the kind's normal is worked out from its points.
inline bool numericNormal(const Surface& s) {
    return s.entity == "SURFACE_OF_LINEAR_EXTRUSION" || s.entity == "SURFACE_OF_REVOLUTION" ||
           s.entity == "B_SPLINE_SURFACE_WITH_KNOTS" || s.entity == "B_SPLINE_SURFACE";
}

// The unit normal d/du x d/dv.
inline TARVPoint3D normalAt(const Surface& s, double u, double v) {
    if (numericNormal(s)) {
        const double hu = 1e-6 * std::fmax(1.0, s.u1 - s.u0), hv = 1e-6 * std::fmax(1.0, s.v1 - s.v0);
        const TARVPoint3D du = pointAt(s, u + hu, v) - pointAt(s, u - hu, v);
        const TARVPoint3D dv = pointAt(s, u, v + hv) - pointAt(s, u, v - hv);
        return du.cross(dv).Normalized();
    }
    const Frame& f = s.frame;
    const TARVPoint3D e = radial(f, u);
    if (s.entity == "PLANE") return f.z;
    if (s.entity == "CYLINDRICAL_SURFACE") return e;
    if (s.entity == "CONICAL_SURFACE") return (e - f.z * s.tanA).Normalized() * (s.r1 + v * s.tanA < 0 ? -1.0 : 1.0);
    if (s.entity == "SPHERICAL_SURFACE") return e * std::cos(v) + f.z * std::sin(v);
    if (s.entity == "TOROIDAL_SURFACE" || s.entity == "DEGENERATE_TOROIDAL_SURFACE")
        return (e * std::cos(v) + f.z * std::sin(v)) * (s.r1 + s.r2 * std::cos(v) < 0 ? -1.0 : 1.0);
    if (s.entity == "OFFSET_SURFACE") return normalAt(*s.basis, u, v);
    if (s.entity == "SURFACE_REPLICA") {
        const double det = s.a1.dot(s.a2.cross(s.a3));
        return turned(s, normalAt(*s.basis, u, v)).Normalized() * (det < 0 ? -1.0 : 1.0);
    }
    return TARVPoint3D(NAN, NAN, NAN);
}

inline TARVPoint3D pointAt(const Surface& s, double u, double v) {
    const Frame& f = s.frame;
    const TARVPoint3D e = radial(f, u);
    if (s.entity == "PLANE") return f.c + f.x * u + f.y * v;
    if (s.entity == "CYLINDRICAL_SURFACE") return f.c + e * s.r1 + f.z * v;
    if (s.entity == "CONICAL_SURFACE") return f.c + e * (s.r1 + v * s.tanA) + f.z * v;
    if (s.entity == "SPHERICAL_SURFACE") return f.c + e * (s.r1 * std::cos(v)) + f.z * (s.r1 * std::sin(v));
    if (s.entity == "TOROIDAL_SURFACE" || s.entity == "DEGENERATE_TOROIDAL_SURFACE")
        return f.c + e * (s.r1 + s.r2 * std::cos(v)) + f.z * (s.r2 * std::sin(v));
    if (s.entity == "OFFSET_SURFACE") return pointAt(*s.basis, u, v) + normalAt(*s.basis, u, v) * s.distance;
    if (s.entity == "SURFACE_REPLICA") return s.origin + turned(s, pointAt(*s.basis, u, v));
    if (s.entity == "SURFACE_OF_LINEAR_EXTRUSION") return curvePoint(*s.profile, u) + s.extrusion * v;
    if (s.entity == "SURFACE_OF_REVOLUTION") {
        // The profile point at v turned by u about the axis (Rodrigues).
        const TARVPoint3D d = curvePoint(*s.profile, v) - s.axisPoint;
        const TARVPoint3D along = s.axis * d.dot(s.axis);
        return s.axisPoint + along + (d - along) * std::cos(u) + s.axis.cross(d) * std::sin(u);
    }
    if (s.entity == "B_SPLINE_SURFACE_WITH_KNOTS" || s.entity == "B_SPLINE_SURFACE") {
        // Each row at v, weights carried along, then across the rows at u.
        std::vector<TARVPoint3D> across;
        std::vector<double> acrossW;
        for (size_t i = 0; i < s.net.size(); ++i) {
            // The row's weight at v: the polynomial spline of its weights.
            std::vector<TARVPoint3D> w;
            for (double x : s.weights[i]) w.push_back(TARVPoint3D(x, 0, 0));
            across.push_back(deBoor(s.q, s.vFlat, s.net[i], s.weights[i], v));
            acrossW.push_back(deBoor(s.q, s.vFlat, w, std::vector<double>(w.size(), 1.0), v).x());
        }
        return deBoor(s.p, s.uFlat, across, acrossW, u);
    }
    return TARVPoint3D(NAN, NAN, NAN);
}

} // namespace isosurface
