#include "st_basevertex.h"

#include "st_unitdata.h"

namespace {

// Equal, or both not a number (a request never adds an entry for a value
// that compares unequal to itself).
bool same(double a, double b) { return a == b || (a != a && b != b); }

bool same(const TARVPoint3D& a, const TARVPoint3D& b) { return same(a.x(), b.x()) && same(a.y(), b.y()) && same(a.z(), b.z()); }

} // namespace

TARVPoint3DHandle St_ScaledPoints::get(const TARVPoint3D& unscaled) {
    const double s = St_UnitData::process.getLengthScale();
    for (const Kept& k : kept_)
        if (same(k.scale, s) && same(k.from, unscaled)) return k.point;
    kept_.push_back({s, unscaled, TARVPoint3DHandle::Create(unscaled * s)});
    return kept_.back().point;
}

TARVPoint3D St_BaseVertex::getPoint() const { return point_ * St_UnitData::process.getLengthScale(); }

TARVPoint3DHandle St_BaseVertex::GetScaledPointHandle() { return scaled_.get(point_); }

void St_BaseVertex::release(St_VertexTag* v, St_EdgeTag* edge) {
    if (!v || !v->hasEdge(edge)) return;
    // Only vertices of this kind are shared by their edges; others have an
    // owner of their own.
    if (v->removeEdge(edge) == 0 && dynamic_cast<St_BaseVertex*>(v)) delete v;
}
