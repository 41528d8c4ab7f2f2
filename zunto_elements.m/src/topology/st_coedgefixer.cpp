#include "st_coedgefixer.h"

#include "Zr_ErrMgr.h"
#include "st_facebound.h"
#include "st_loop.h"

#include <functional>
#include <map>
#include <set>
#include <unordered_map>

namespace {

// Start and end of the coedge meet the next coedge's start and the previous
// coedge's end: it runs backwards between its neighbours.
bool runsBackwards(const St_CoedgeTag* c) {
    const St_CoedgeTag* next = c->getNext();
    const St_CoedgeTag* previous = c->getPrevious();
    if (!next || !previous) return false;
    const St_VertexTag* start = c->startVertex();
    const St_VertexTag* end = c->endVertex();
    return start && end && start == next->startVertex() && end == previous->endVertex();
}

} // namespace

void St_CoedgeFixer::run() {
    collectPairs();
    reverseLoops();
    reverseSingles();
}

void St_CoedgeFixer::collectPairs() {
    pairs_.clear();
    if (!body_) return;
    const TARVDynamicArray<St_CoedgeTag*> coedges = body_->getCoedges();
    // The places of each edge's coedges, in list order; the map is looked up
    // only, never walked.
    std::unordered_map<const St_EdgeTag*, std::vector<size_t>> onEdge;
    for (size_t i = 0; i < coedges.size(); ++i)
        if (coedges[i] && coedges[i]->getEdge()) onEdge[coedges[i]->getEdge()].push_back(i);
    std::vector<bool> visited(coedges.size(), false);
    const std::less<const St_CoedgeTag*> before;
    std::set<std::pair<const St_CoedgeTag*, const St_CoedgeTag*>> listed;
    for (size_t i = 0; i < coedges.size(); ++i) {
        St_CoedgeTag* first = coedges[i];
        if (visited[i] || !first || !first->getEdge()) continue;
        for (size_t j : onEdge[first->getEdge()]) {
            St_CoedgeTag* second = coedges[j];
            if (j <= i || second == first || second->isForward() != first->isForward()) continue;
            visited[i] = true;
            visited[j] = true;
            Zr_ErrMgr::checkAbort();
            if (second->getPartner() != first) Zr_ErrMgr::doAssert("st_coedgefixer", 24);
            const St_CoedgeTag* low = before(first, second) ? first : second;
            const St_CoedgeTag* high = low == first ? second : first;
            if (listed.insert({low, high}).second) pairs_.emplace_back(first, second);
        }
    }
}

void St_CoedgeFixer::reverseLoops() {
    // The loops in the order their paired coedges are met, each with the
    // distinct paired coedges it holds.
    std::vector<St_Loop*> loops;
    std::map<const St_Loop*, std::set<const St_CoedgeTag*>> paired;
    auto enter = [&](St_CoedgeTag* c) {
        auto* loop = dynamic_cast<St_Loop*>(c->getLoop());
        if (!loop) return;
        auto it = paired.find(loop);
        if (it == paired.end()) {
            loops.push_back(loop);
            it = paired.emplace(loop, std::set<const St_CoedgeTag*>()).first;
        }
        it->second.insert(c);
    };
    for (const auto& pair : pairs_) {
        enter(pair.first);
        enter(pair.second);
    }
    for (St_Loop* loop : loops) {
        St_FaceBound* bound = loop->getFaceBound();
        if (!bound || bound->getOrientation()) continue;
        if (paired[loop].size() != loop->coedges().size()) continue;
        bound->repairOrientation(true);
        // As the bound now builds the loop in its face: the loop's own sense.
        loop->reverse(loop->getSense());
    }
}

void St_CoedgeFixer::reverseSingles() {
    for (const auto& pair : pairs_) {
        if (runsBackwards(pair.first)) pair.first->reverseSense();
        else if (runsBackwards(pair.second)) pair.second->reverseSense();
    }
}
