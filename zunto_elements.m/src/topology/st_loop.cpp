#include "st_loop.h"

#include "Zr_ErrMgr.h"

#include <algorithm>
#include <exception>

namespace {

// The edge is closed on one vertex and its curve is a periodic B-spline
// whose box is within 100 FuzzPos: a loop makes no coedge for it. Any other
// curve made for the test is released.
bool isVanishingLoop(St_Edge& edge) {
    const St_VertexTag* s = edge.getStartVertex();
    const St_VertexTag* e = edge.getEndVertex();
    if (!TARVPoint::IsWithinTolerance(s->getPoint(), e->getPoint(), Zr_Def::FuzzPos)) return false;
    const TARVCurve3DHandle curve = edge.GetCurve();
    if (!curve.IsValid()) return false;
    bool vanishing = false;
    try {
        if (curve->GetTARVCurveType() == TARVCurveType_BSpline) {
            const Zr_Domain d = curve->getDomain();
            if (curve->bspline(d, 1e-6).isPeriodic()) {
                TARVBox3D box;
                curve->GetBoundingBox(d, box);
                vanishing = box.diagonal() <= 100.0 * Zr_Def::FuzzPos;
            }
        }
    } catch (const TARVAbortException&) {
        throw;
    } catch (const std::exception&) {
        // A curve the test cannot measure is kept.
    }
    if (!vanishing) edge.ReleaseCurve();
    return vanishing;
}

// Deletes the coedges it holds unless they were handed on.
struct MadeCoedges {
    TARVDynamicArray<St_CoedgeTag*> list;
    ~MadeCoedges() {
        for (St_CoedgeTag* c : list) delete c;
    }
    TARVDynamicArray<St_CoedgeTag*> take() {
        TARVDynamicArray<St_CoedgeTag*> out;
        std::swap(out, list);
        return out;
    }
};

} // namespace

ST_TABLE(St_EdgeLoop,
    ST_ROW(St_String, label),
    ST_ROW(St_RefList, edgeList));

ST_TABLE(St_VertexLoop,
    ST_ROW(St_String, label),
    ST_ROW(St_Reference, loopVertex));

TARVDynamicArray<St_CoedgeTag*> St_BaseLoop::constructCoedges(St_Loop*, bool) { return {}; }

// --- EDGE_LOOP ----------------------------------------------------------------------

TARVDynamicArray<St_OrientedEdge*> St_EdgeLoop::getEdgeList() const {
    TARVDynamicArray<St_OrientedEdge*> out;
    for (size_t i = 0; i < edgeList.size(); ++i)
        if (St_OrientedEdge* e = edgeList.get(i)) out.append(e);
    return out;
}

void St_EdgeLoop::addEdge(St_OrientedEdge* edge) {
    if (edge) edgeList.append(edge);
}

TARVDynamicArray<St_CoedgeTag*> St_EdgeLoop::constructCoedges(St_Loop* loop, bool sense) {
    MadeCoedges made;
    for (St_OrientedEdge* oriented : getEdgeList()) {
        St_Edge* edge = oriented->getEdge();
        if (!edge || !edge->getStartVertex() || !edge->getEndVertex()) continue;
        if (isVanishingLoop(*edge)) continue;
        made.list.append(new St_Coedge(oriented, loop, sense));
    }
    if (!sense) std::reverse(made.list.begin(), made.list.end());
    return made.take();
}

// --- loop tag -------------------------------------------------------------------------

St_Loop::~St_Loop() { deleteCoedges(); }

void St_Loop::deleteCoedges() {
    TARVDynamicArray<St_CoedgeTag*> owned;
    std::swap(owned, coedges_);
    for (St_CoedgeTag* c : owned) delete c;
}

void St_Loop::build(St_BaseLoop* loopElement) {
    deleteCoedges();
    vertex_ = nullptr;
    if (!loopElement) return;
    if (auto* v = dynamic_cast<St_VertexLoop*>(loopElement)) vertex_ = v->getVertex();
    bool s = bound_ ? bound_->getOrientation() : true;
    if (!sense_) s = !s;
    for (St_CoedgeTag* c : loopElement->constructCoedges(this, s))
        if (c) coedges_.append(c);
}

void St_Loop::reverse(bool sense) {
    std::reverse(coedges_.begin(), coedges_.end());
    for (St_CoedgeTag* c : coedges_)
        if (auto* coedge = dynamic_cast<St_Coedge*>(c)) coedge->setLoopSense(sense);
}

St_CoedgeTag* St_Loop::getCoedgeAt(int index) const {
    return index >= 0 && index < coedges_.GetSize() ? coedges_[static_cast<size_t>(index)] : nullptr;
}

void St_Loop::release(St_CoedgeTag* coedge) {
    const long i = coedges_.find(coedge);
    if (i >= 0) coedges_.remove(static_cast<size_t>(i));
}

void St_Loop::replaceCoedges(const TARVDynamicArray<St_CoedgeTag*>& coedges) {
    if (&coedges == &coedges_) return;
    // The list may be another loop's, which changes below.
    const TARVDynamicArray<St_CoedgeTag*> given = coedges;
    TARVDynamicArray<St_CoedgeTag*> next;
    TARVHashList<St_CoedgeTag*> listed;
    for (St_CoedgeTag* c : given) {
        if (!c || !listed.add(c)) continue;
        next.append(c);
        auto* from = dynamic_cast<St_Loop*>(c->getLoop());
        if (from && from != this) from->release(c);
        if (auto* coedge = dynamic_cast<St_Coedge*>(c)) coedge->setLoop(this);
    }
    TARVDynamicArray<St_CoedgeTag*> old;
    std::swap(old, coedges_);
    coedges_ = next;
    for (St_CoedgeTag* c : old)
        if (!listed.contains(c)) delete c;
}

TARVDynamicArray<St_VertexTag*> St_Loop::getVertices() const {
    TARVDynamicArray<St_VertexTag*> out;
    TARVHashList<St_VertexTag*> seen;
    auto add = [&](St_VertexTag* v) {
        if (v && seen.add(v)) out.append(v);
    };
    for (const St_CoedgeTag* c : coedges_) {
        if (!c) continue;
        add(c->startVertex());
        add(c->endVertex());
    }
    return out;
}
