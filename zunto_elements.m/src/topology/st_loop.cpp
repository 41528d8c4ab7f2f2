#include "st_loop.h"

#include "Zr_ErrMgr.h"

#include <algorithm>
#include <exception>
#include <functional>
#include <vector>

namespace {

// The edge is closed on one vertex and its curve is a periodic B-spline
// whose box is within 100 FuzzPos: a loop makes no coedge for it. Any other
// curve made for the test is released; one that cannot be measured is
// warned of and kept.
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
    } catch (const std::exception& x) {
        TARVWarningEvent::Fire("Entity #%d (%s): the curve could not be measured (%s); the loop keeps its coedge",
                               edge.getID(), St_Edge::kLongName, x.what());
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
    renumber();
}

void St_Loop::reverse(bool sense) {
    std::reverse(coedges_.begin(), coedges_.end());
    for (St_CoedgeTag* c : coedges_)
        if (auto* coedge = dynamic_cast<St_Coedge*>(c)) coedge->setLoopSense(sense);
    renumber();
}

void St_Loop::renumber() const {
    for (size_t i = 0; i < coedges_.size(); ++i)
        if (const auto* coedge = dynamic_cast<const St_Coedge*>(coedges_[i])) coedge->setPosition(i);
}

St_CoedgeTag* St_Loop::getCoedgeAt(int index) const {
    return index >= 0 && index < coedges_.GetSize() ? coedges_[static_cast<size_t>(index)] : nullptr;
}

void St_Loop::replaceCoedges(const TARVDynamicArray<St_CoedgeTag*>& coedges) {
    if (&coedges == &coedges_) return;
    // The list may be another loop's, which changes below.
    const TARVDynamicArray<St_CoedgeTag*> given = coedges;
    // Which entries come first of their coedge, and which coedges are
    // listed: by sorting, as tags made after reading share one hash key.
    // Only membership is asked of it; the order stays the given one.
    const std::less<const St_CoedgeTag*> before;
    std::vector<size_t> byCoedge;
    for (size_t i = 0; i < given.size(); ++i)
        if (given[i]) byCoedge.push_back(i);
    std::sort(byCoedge.begin(), byCoedge.end(), [&](size_t a, size_t b) {
        return before(given[a], given[b]) || (given[a] == given[b] && a < b);
    });
    std::vector<bool> first(given.size(), false);
    std::vector<const St_CoedgeTag*> listed;
    for (size_t k = 0; k < byCoedge.size(); ++k) {
        if (k > 0 && given[byCoedge[k]] == given[byCoedge[k - 1]]) continue;
        first[byCoedge[k]] = true;
        listed.push_back(given[byCoedge[k]]);
    }
    auto isListed = [&](const St_CoedgeTag* c) { return std::binary_search(listed.begin(), listed.end(), c, before); };
    TARVDynamicArray<St_CoedgeTag*> next;
    std::vector<St_Loop*> from;
    for (size_t i = 0; i < given.size(); ++i) {
        if (!first[i]) continue;
        St_CoedgeTag* c = given[i];
        next.append(c);
        if (auto* other = dynamic_cast<St_Loop*>(c->getLoop()); other && other != this) from.push_back(other);
        if (auto* coedge = dynamic_cast<St_Coedge*>(c)) coedge->setLoop(this);
    }
    // The other loops let go of what this one takes.
    std::sort(from.begin(), from.end(), std::less<St_Loop*>());
    from.erase(std::unique(from.begin(), from.end()), from.end());
    for (St_Loop* other : from) {
        TARVDynamicArray<St_CoedgeTag*> kept;
        for (St_CoedgeTag* c : other->coedges_)
            if (!isListed(c)) kept.append(c);
        other->coedges_ = kept;
        other->renumber();
    }
    TARVDynamicArray<St_CoedgeTag*> old;
    std::swap(old, coedges_);
    coedges_ = next;
    renumber();
    for (St_CoedgeTag* c : old)
        if (!isListed(c)) delete c;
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
