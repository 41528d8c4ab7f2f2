/*
 * Makes a face of a surface bounded by boundary curves, which serve as its loops. The work happens
 * once, in fix: it gathers the usable segments, derives a tolerance from their extent, gives
 * meeting ends a common vertex and turns segments so that they follow one another, before the base
 * face is fixed. Boundaries learn their face in idCallback or, failing that, in fix.
 */
#include "st_crvbndedsrf.h"

#include "st_compositecurve.h"
#include "st_recttrimsrf.h"
#include "st_visitor.h"

#include <algorithm>
#include <cmath>
#include <vector>

ST_TABLE(St_CrvBndedSrf,
    ST_ROW(St_String, label),
    ST_ROW(St_Reference, faceGeometry),
    ST_ROW(St_RefList, bounds),
    ST_ROW(St_Enumeration, sense));

// After the base class has handled the target, a boundary curve found among the bounds is given
// this face; other targets change nothing here.
void St_CrvBndedSrf::idCallback(St_Reader* reader, St_DataElement* target) {
    St_BaseFace::idCallback(reader, target);
    for (St_DataElement* b : bounds)
        if (b == target)
            if (auto* boundary = dynamic_cast<St_BoundaryCrv*>(target)) boundary->setFace(this);
}

void St_CrvBndedSrf::traverse(St_DataCallBack* visitor) const {
    if (visitor) visitor->doCrvBndedSrf(getID(), this);
}

TARVDynamicArray<St_LoopTag*> St_CrvBndedSrf::getLoops() const {
    TARVDynamicArray<St_LoopTag*> out;
    for (St_DataElement* b : bounds)
        if (auto* boundary = dynamic_cast<St_BoundaryCrv*>(b)) out.append(boundary);
    return out;
}

// The index counts boundary curves, not raw bounds: if the first bound is of another kind, index 0
// is the second one.
St_LoopTag* St_CrvBndedSrf::getLoopAt(int index) const {
    const TARVDynamicArray<St_LoopTag*> loops = getLoops();
    return index >= 0 && index < loops.GetSize() ? loops[static_cast<size_t>(index)] : nullptr;
}

// Looks through one level of rectangular trimming to the surface underneath.
St_DataElement* St_CrvBndedSrf::usedGeometry() const {
    if (const auto* trimmed = dynamic_cast<const St_RectTrimSrf*>(faceGeometry)) return trimmed->faceGeometry;
    return faceGeometry;
}

namespace {

struct Boundary {
    St_BoundaryCrv* curve;
    std::vector<St_CompCrvSeg*> segments; // those with a usable curve
};

} // namespace

bool St_CrvBndedSrf::fix(bool forward) {
    // A repeated call returns here even when it asks for the other direction.
    if (isFixed()) return true;
    setSurfaceElement(faceGeometry);
    std::vector<Boundary> boundaries;
    TARVBox3D box;
    for (St_DataElement* b : bounds) {
        auto* curve = dynamic_cast<St_BoundaryCrv*>(b);
        if (!curve) continue;
        // The face a boundary curve read before this surface missed.
        if (!curve->getFace()) curve->setFace(this);
        Boundary boundary{curve, {}};
        for (St_DataElement* e : curve->segments) {
            auto* s = dynamic_cast<St_CompCrvSeg*>(e);
            // The segment has to be prepared before its end points are read for the box.
            if (!s || !s->prepareCurve()) continue;
            box.ExtendTo(s->getStartPoint());
            box.ExtendTo(s->getEndPoint());
            boundary.segments.push_back(s);
        }
        boundaries.push_back(std::move(boundary));
    }
    const double size = box.diagonal();
    // The tolerance grows with the model: a diagonal of 200 gives 0.002, unless FuzzPos is larger.
    // A diagonal that is not finite falls back to FuzzPos.
    tolerance_ = std::isfinite(size) ? std::max(Zr_Def::FuzzPos, 1e-5 * size) : Zr_Def::FuzzPos;
    // One vertex for ends that meet, across all boundaries.
    std::vector<St_BaseVertex*> pool;
    // The first vertex within tolerance wins and keeps its original point. The scan is linear over
    // the vertices made so far.
    auto vertexAt = [&](const TARVPoint3D& p) {
        for (St_BaseVertex* v : pool)
            if (TARVPoint::IsWithinTolerance(v->getGeometry(), p, tolerance_)) return v;
        pool.push_back(new St_BaseVertex(p));
        return pool.back();
    };
    // A second pass is needed because the tolerance depends on the box of all boundaries.
    for (const Boundary& b : boundaries) {
        for (St_CompCrvSeg* s : b.segments) {
            s->setStartVertex(vertexAt(s->getStartPoint()));
            s->setEndVertex(vertexAt(s->getEndPoint()));
        }
        // Each segment's end is the next one's start, turning round the
        // ones that run against their neighbours.
        const size_t n = b.segments.size();
        // A lone segment would be compared with itself.
        if (n < 2) continue;
        for (size_t i = 0; i < n; ++i) {
            St_CompCrvSeg* a = b.segments[i];
            // The modulo pairs the last segment with the first, closing the loop.
            St_CompCrvSeg* c = b.segments[(i + 1) % n];
            St_VertexTag *aS = a->startVertex(), *aE = a->endVertex(), *cS = c->startVertex(), *cE = c->endVertex();
            // Comparing pointers is enough, as ends that meet got the same vertex from the pool.
            // For a = P-Q and c = R-Q the ends are equal, so c is turned into Q-R. Pairs without a
            // common vertex are left alone.
            if (aE == cS) continue;
            if (aS == cS) a->compEdge()->reverse();
            else if (aE == cE) c->compEdge()->reverse();
            else if (aS == cE) {
                a->compEdge()->reverse();
                c->compEdge()->reverse();
            }
        }
    }
    // The base face is fixed last, when vertices and edge senses are settled.
    St_BaseFace::fix(forward);
    markFixed();
    return true;
}

St_FreeSurfList St_CrvBndedSrf::getFreeSurfs() {
    // Called for its effect on this face; the returned list is always empty.
    fix(true);
    return {};
}
