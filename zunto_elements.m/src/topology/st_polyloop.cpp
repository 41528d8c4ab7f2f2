#include "st_polyloop.h"

#include "st_unitdata.h"

#include <algorithm>

ST_TABLE(St_PolyLoop,
    ST_ROW(St_String, label),
    ST_ROW(St_RefList, polygon));

TARVDynamicArray<St_Point*> St_PolyLoop::getPoints() const {
    TARVDynamicArray<St_Point*> out;
    for (size_t i = 0; i < polygon.size(); ++i)
        if (St_Point* p = polygon.get(i)) out.append(p);
    return out;
}

TARVDynamicArray<St_CoedgeTag*> St_PolyLoop::constructCoedges(St_Loop* loop, bool sense) {
    const TARVDynamicArray<St_Point*> points = getPoints();
    const size_t n = points.size();
    TARVDynamicArray<St_CoedgeTag*> out;
    if (n < 3) {
        warnOnce(1u, "a polygon of fewer than three points bounds nothing; the loop is left out");
        return out;
    }
    TARVDynamicArray<St_VertexTag*> vertices;
    for (const St_Point* p : points) vertices.append(new St_BaseVertex(p->coords()));
    for (size_t i = 0; i < n; ++i) {
        auto* edge = new St_PolyEdge(vertices[i], vertices[(i + 1) % n]);
        out.append(new St_PolyCoedge(edge, loop, sense));
    }
    if (!sense) std::reverse(out.begin(), out.end());
    return out;
}

// --- sides --------------------------------------------------------------------------

St_PolyEdge::St_PolyEdge(St_VertexTag* start, St_VertexTag* end) : start_(start), end_(end) {
    start_->addEdge(this);
    end_->addEdge(this);
}

St_PolyEdge::~St_PolyEdge() {
    St_BaseVertex::release(start_, this);
    if (end_ != start_) St_BaseVertex::release(end_, this);
}

TARVCurve3DHandle St_PolyEdge::wrappedCurve() const {
    const double s = St_UnitData::process.getLengthScale();
    const TARVPoint3D p0 = start_->getGeometry() * s;
    const TARVPoint3D p1 = end_->getGeometry() * s;
    if ((p1 - p0).Length() <= 0.0) return TARVCurve3DHandle();
    return TARVCurve3D::Create(TARVBaseCurve3DHandle(new TARVLine3D(p0, p1 - p0)));
}

St_FaceTag* St_PolyCoedge::getFace() const { return loop_ ? loop_->getFace() : nullptr; }

St_CoedgeTag* St_PolyCoedge::getNext() const {
    if (!loop_) return nullptr;
    const TARVDynamicArray<St_CoedgeTag*>& list = loop_->coedges();
    const long i = list.find(const_cast<St_PolyCoedge*>(this));
    return i < 0 ? nullptr : list[static_cast<size_t>(i + 1) % list.size()];
}

St_CoedgeTag* St_PolyCoedge::getPrevious() const {
    if (!loop_) return nullptr;
    const TARVDynamicArray<St_CoedgeTag*>& list = loop_->coedges();
    const long i = list.find(const_cast<St_PolyCoedge*>(this));
    return i < 0 ? nullptr : list[i > 0 ? static_cast<size_t>(i - 1) : list.size() - 1];
}
