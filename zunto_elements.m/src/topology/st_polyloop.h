// POLY_LOOP, the loop of faceted faces: a closed polygon of points, and the
// light edge and coedge tags a loop tag gets for its sides.
//
// constructCoedges makes, for n points, n vertices (St_BaseVertex at the
// points, file units), n straight edges St_PolyEdge from point i to point
// i + 1 (the last back to the first) and one St_PolyCoedge on each; with the
// loop sense false the coedges come in reverse order, each against its
// edge, so the loop runs the polygon the other way round. A polygon of
// fewer than three points bounds nothing: it gives no coedge, with a
// warning. Each call makes new tags, owned by the loop tag: a coedge owns
// its edge, and the last edge to leave a vertex deletes it. Faces bounded by
// poly loops share no edges, so their coedges have no partner.
#pragma once

#include "st_basevertex.h"
#include "st_creator.h"
#include "st_geomitem.h"
#include "st_loop.h"
#include "st_point.h"
#include "st_sublist.h"

class St_PolyLoop : public St_GeomItem<St_BaseLoop>, St_NonCopyable {
    ST_ENTITY(St_PolyLoop, "POLY_LOOP", "PLYLP")

    St_PolyLoop() = default;

    TARVDynamicArray<St_CoedgeTag*> constructCoedges(St_Loop* loop, bool sense) override;
    // The points of the polygon, entries of another kind left out.
    TARVDynamicArray<St_Point*> getPoints() const;
    bool isDegenerate() const { return false; }
    St_VertexTag* getVertex() const { return nullptr; }

    St_Refs<St_PointKind> polygon;
};

// A side of a polygon: the line from its start vertex (parameter 0) to its
// end vertex (parameter 1), in file units; GetCurve scales it.
class St_PolyEdge : public St_KeptCurveEdge, St_NonCopyable {
public:
    // Enters itself in both vertices' edge sets.
    St_PolyEdge(St_VertexTag* start, St_VertexTag* end);
    // Leaves them; a base vertex left without edges is deleted.
    ~St_PolyEdge() override;

    St_VertexTag* getStartVertex() const override { return start_; }
    St_VertexTag* getEndVertex() const override { return end_; }
    // [0, 1].
    Zr_Domain getDomain() const override { return Zr_Domain(0.0, 1.0, Zr_Def::FuzzKnot); }
    // The line scaled by the length scale in force; empty for a side of
    // zero length.
    TARVCurve3DHandle wrappedCurve() const override;

private:
    St_VertexTag* start_;
    St_VertexTag* end_;
};

// The coedge of a side in its loop tag; it owns its edge.
class St_PolyCoedge : public St_CoedgeTag, St_NonCopyable {
public:
    St_PolyCoedge(St_PolyEdge* edge, St_Loop* loop, bool forward) : edge_(edge), loop_(loop), forward_(forward) {}
    ~St_PolyCoedge() override { delete edge_; }

    bool isForward() const override { return forward_; }
    St_EdgeTag* getEdge() const override { return edge_; }
    // The loop tag it was made for (or took it over).
    St_LoopTag* getLoop() const override { return loop_; }
    St_FaceTag* getFace() const override;
    // The neighbours in the loop's list, cyclically; null when the loop
    // does not list it.
    St_CoedgeTag* getNext() const override;
    St_CoedgeTag* getPrevious() const override;

private:
    St_PolyEdge* edge_;
    St_Loop* loop_;
    bool forward_;
};

using St_PolyLoopCreator = St_Creator<St_PolyLoop>;
