/*
 * Answers for a vertex's geometry from the point it refers to, in file units or scaled to the
 * host's, treats a missing point as an empty answer, and unlinks the vertex from its edges on
 * destruction.
 */
#include "st_vertex.h"

#include "st_edge.h"
#include "st_unitdata.h"
#include "st_visitor.h"

ST_TABLE(St_Vertex,
    ST_ROW(St_String, label),
    ST_ROW(St_Reference, point));

St_Vertex::~St_Vertex() {
    // The edges that still name the vertex forget it.
    for (St_EdgeTag* e : getEdges())
        if (auto* edge = dynamic_cast<St_Edge*>(e)) edge->forgetVertex(this);
}

void St_Vertex::useAttrib(St_Writer* writer) { St_TakeNameAndLayer(*this, label, writer); }

void St_Vertex::traverse(St_DataCallBack* visitor) const {
    if (visitor) visitor->doVertex(getID(), this);
}

TARVPoint3D St_Vertex::getGeometry() const {
    const St_Point* p = point.get();
    return p ? p->coords() : TARVPoint3D();
}

TARVPoint3D St_Vertex::getPoint() const { return getGeometry() * St_UnitData::process.getLengthScale(); }

TARVPoint3DHandle St_Vertex::GetScaledPointHandle() {
    const St_Point* p = point.get();
    if (!p) return TARVPoint3DHandle();
    // Made once and kept, while the coordinates are read from the point again at each call.
    if (!scaled_) scaled_.reset(new St_ScaledPoints());
    return scaled_->get(p->coords());
}
