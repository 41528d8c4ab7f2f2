// Points of surface entities worked out from a file's own records (read by
// steprecords, not by the translator) with the ISO 10303-42 formulas: PLANE,
// CYLINDRICAL_SURFACE, CONICAL_SURFACE, SPHERICAL_SURFACE, TOROIDAL_SURFACE,
// DEGENERATE_TOROIDAL_SURFACE, OFFSET_SURFACE and SURFACE_REPLICA, with
// their STEP parameter ranges ([-1, 1] along an unbounded direction) and
// unit normals. Another kind is added as a case of surfaceOf, pointAt and
// normalAt.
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

namespace isosurface {

using steprecords::File;
using steprecords::Record;
using steprecords::Value;

constexpr double kPi = 3.14159265358979323846;

struct Frame {
    TARVPoint3D c, x, y, z;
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

// The surface record id stands for; false when it is none of the kinds
// here or its numbers make no surface.
inline bool surfaceOf(const File& f, uint32_t id, double angleFactor, Surface& s, int depth = 0) {
    const Record* r = f.get(id);
    if (!r || r->complex || depth > 16) return false;
    s = Surface();
    s.entity = r->name();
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

// The unit normal d/du x d/dv.
inline TARVPoint3D normalAt(const Surface& s, double u, double v) {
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
    return TARVPoint3D(NAN, NAN, NAN);
}

} // namespace isosurface
