#include "st_basevertex.h"

#include "st_unitdata.h"

TARVPoint3D St_BaseVertex::getPoint() const { return point_ * St_UnitData::process.getLengthScale(); }

TARVPoint3DHandle St_BaseVertex::GetScaledPointHandle() { return TARVPoint3DHandle::Create(getPoint()); }

void St_BaseVertex::release(St_VertexTag* v, St_EdgeTag* edge) {
    if (!v || !v->hasEdge(edge)) return;
    // Only vertices of this kind are shared by their edges; others have an
    // owner of their own.
    if (v->removeEdge(edge) == 0 && dynamic_cast<St_BaseVertex*>(v)) delete v;
}
