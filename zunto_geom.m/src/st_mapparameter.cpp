#include "st_mapparameter.h"

#include "st_elementarysrf.h"
#include "st_replicas.h"
#include "st_surface.h"
#include "st_surfacesampler.h"
#include "st_sweptsrf.h"
#include "st_unitdata.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr double kTurn = 2.0 * Zr_Def::TARVPI;

// What the ISO parameters of a basis are: which are plane angles and which
// directions are periodic.
struct IsoParams {
    bool uAngle = false, vAngle = false, uPeriodic = false, vPeriodic = false;
};

// The basis an offset or a replica stands on, followed to the end (at most
// the nesting bound of geometry fetches deep).
St_DataElement* underlying(St_DataElement* e) {
    for (int depth = 0; e && depth < St_GeomFetchGuard::kMaxDepth; ++depth) {
        if (const auto* offset = dynamic_cast<const St_OffsetSurf*>(e)) e = offset->basisSurface;
        else if (const auto* replica = dynamic_cast<const St_SrfReplica*>(e)) e = replica->parentSurface;
        else return e;
    }
    return nullptr;
}

// The profile's kernel curve is an ellipse (circles too): its parameter is
// an angle.
bool angularProfile(St_DataElement* profile) {
    const TARVCurve3DHandle c = St_Curve::fetchCurve(profile);
    return c.IsValid() && TARVCurveType::getType(c.get()) == TARVCurveType_Ellipse;
}

IsoParams isoParams(St_DataElement* e, const St_SurfaceParamMap& map) {
    IsoParams p;
    if (const auto* rev = dynamic_cast<const St_RevSrf*>(e)) {
        p.uAngle = p.uPeriodic = true;
        p.vAngle = angularProfile(rev->sweptCurve);
        return p;
    }
    if (const auto* ext = dynamic_cast<const St_LinearExtrusionSrf*>(e)) {
        p.uAngle = angularProfile(ext->sweptCurve);
        return p;
    }
    p.uAngle = map.uAngle;
    p.vAngle = map.vAngle;
    // Cylinders, cones, spheres and tori turn in u; tori in v too.
    p.uPeriodic = map.uAngle;
    p.vPeriodic = map.vAngle && dynamic_cast<const St_Torus*>(e);
    return p;
}

// The ISO range from a to b: up when forward, else down; across the seam of
// a periodic direction when the values lie against the sense.
Zr_Domain isoRange(double a, double b, bool forward, bool periodic) {
    if (!periodic || (forward == (b > a))) return Zr_Domain(std::min(a, b), std::max(a, b), Zr_Def::FuzzKnot);
    const double lo = forward ? a : b, hi = forward ? b : a;
    const double turns = std::ceil((lo - hi) / kTurn);
    double top = hi + turns * kTurn;
    if (top <= lo) top += kTurn;
    return Zr_Domain(lo, top, Zr_Def::FuzzKnot);
}

} // namespace

bool St_MapParameter::map(St_DataElement* basis) {
    u_ = v_ = Zr_Domain();
    degrees_ = false;
    St_SurfaceParamMap map;
    if (!basis || !St_SurfaceStepMap(basis, map)) return false;
    St_DataElement* kind = underlying(basis);
    if (!kind) return false;
    const IsoParams p = isoParams(kind, map);
    const St_UnitData& units = St_UnitData::process;
    double f = units.angleInDegrees ? Zr_Def::TARVPI / 180.0 : units.angleFactor;
    // More than a turn between two angles of the file's unit: they were
    // written in degrees.
    auto beyondTurn = [f](bool angle, double a, double b) { return angle && std::fabs(b - a) * f > kTurn * (1 + 1e-9); };
    degrees_ = !units.angleInDegrees && (beyondTurn(p.uAngle, u1_, u2_) || beyondTurn(p.vAngle, v1_, v2_));
    if (degrees_) f = Zr_Def::TARVPI / 180.0;
    const double values[4] = {u1_ * (p.uAngle ? f : 1.0), u2_ * (p.uAngle ? f : 1.0), v1_ * (p.vAngle ? f : 1.0),
                              v2_ * (p.vAngle ? f : 1.0)};
    for (double x : values)
        if (!std::isfinite(x)) return false;
    const Zr_Domain u = isoRange(values[0], values[1], usense_ != 2, p.uPeriodic);
    const Zr_Domain v = isoRange(values[2], values[3], vsense_ != 2, p.vPeriodic);
    if (dynamic_cast<const St_RevSrf*>(kind)) {
        u_ = v;
        v_ = u;
        return true;
    }
    if (const auto* ext = dynamic_cast<const St_LinearExtrusionSrf*>(kind)) {
        const St_Vector* axis = ext->extrusionAxis.get();
        const double m = axis ? axis->getVector().Length() : 0.0;
        if (!(m > 0.0) || !std::isfinite(m)) return false;
        u_ = u;
        v_ = Zr_Domain(v.low() * m, v.high() * m, Zr_Def::FuzzKnot);
        return true;
    }
    // The rectangle's corners through the map; the kernel ranges hold them.
    double lo[2] = {0, 0}, hi[2] = {0, 0};
    bool first = true;
    for (double a : {u.low(), u.high()})
        for (double b : {v.low(), v.high()}) {
            const TARVPoint2D k = map.apply(TARVPoint2D(a, b));
            const double c[2] = {k.x(), k.y()};
            for (int i = 0; i < 2; ++i) {
                lo[i] = first ? c[i] : std::min(lo[i], c[i]);
                hi[i] = first ? c[i] : std::max(hi[i], c[i]);
            }
            first = false;
        }
    u_ = Zr_Domain(lo[0], hi[0], Zr_Def::FuzzKnot);
    v_ = Zr_Domain(lo[1], hi[1], Zr_Def::FuzzKnot);
    return true;
}

void St_MapParameter::intoPrincipalRange(const Zr_BaseSurface3& surface, Zr_Domain& u, Zr_Domain& v) {
    auto shift = [](bool periodic, const Zr_Domain& range, Zr_Domain& d) {
        if (!periodic || !range.isFinite() || !(range.length() > 0.0) || !d.isFinite()) return;
        const double by = range.principalParam(d.low()) - d.low();
        if (std::fabs(by) > range.length() * 1e-12) d = Zr_Domain(d.low() + by, d.high() + by, d.tolerance());
    };
    shift(surface.isUPeriodic(), surface.uPrincipalRange(), u);
    shift(surface.isVPeriodic(), surface.vPrincipalRange(), v);
}
