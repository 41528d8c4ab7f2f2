#include "st_spincrvcheck.h"

#include <algorithm>
#include <cmath>

namespace {

bool finite(const TARVPoint3D& p) { return std::isfinite(p.x()) && std::isfinite(p.y()) && std::isfinite(p.z()); }

} // namespace

void St_SpinCrvCheck::doCallback(const TARVEllipseDef3D& def, const TARVMorph3D& m, const Zr_LinMap& map) {
    // The circle as the traversed curve has it.
    const TARVEllipseDef3D circle(m.applyToPoint(def.centre), m.applyToVector(def.major), m.applyToVector(def.minor));
    if (!circle.isCircle() || !finite(circle.centre) || !finite(axis_.root)) return;
    TARVPoint3D a = axis_.dir;
    if (!a.Normalize()) return;
    const TARVPoint3D n = circle.normal();
    const double r = circle.major.Length();
    // An axis along the normal never meets the circle's plane in a line.
    if (n.cross(a).Length() <= Zr_Def::FuzzReal) return;

    // Q: the foot of the perpendicular from the centre on the axis.
    const TARVPoint3D c = circle.centre;
    const TARVPoint3D q = axis_.root + a * (c - axis_.root).dot(a);
    const TARVPoint3D toAxis = q - c;
    // The axis must lie in the circle's plane where the circle reaches.
    if (std::fabs(toAxis.dot(n)) + r * std::fabs(a.dot(n)) > Zr_Def::FuzzPos * std::max(1.0, r)) return;
    const double h = toAxis.Length();
    if (!(h < r) || h <= Zr_Def::FuzzReal * r) return;

    const TARVPoint3D nearest = c + toAxis * (r / h);
    const double half = std::acos(h / r);
    const TARVEllipse3D kernel(circle);
    if (!kernel.isDefined()) return;
    const double t0 = kernel.invert(nearest);
    const double twoPi = 2.0 * Zr_Def::TARVPI;
    double hi = t0 + half, lo = t0 - half;
    if (hi > twoPi) hi -= twoPi;
    if (lo < 0.0) lo += twoPi;
    double from = lo <= hi ? hi - twoPi : hi;
    double to = lo;

    // Into the traversed curve's parameter: base t = scale s + offset.
    const double scale = map.getScale(), offset = map.getOffset();
    if (!std::isfinite(scale) || scale == 0.0 || !std::isfinite(offset)) return;
    from = (from - offset) / scale;
    to = (to - offset) / scale;
    if (from > to) std::swap(from, to);
    if (!std::isfinite(from) || !std::isfinite(to)) return;
    domain_ = Zr_Domain(from, to, Zr_Def::FuzzKnot);
    found_ = true;
}
