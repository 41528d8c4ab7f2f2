// EDGE_LOOP and VERTEX_LOOP, the loop elements a face bound names, and the
// loop tag St_Loop the host sees for one bound of one face.
//
// St_BaseLoop::constructCoedges makes the coedges of one use of a loop
// element in a loop tag; the loop tag owns them. An EDGE_LOOP makes one
// St_Coedge per oriented edge whose edge has both vertices, in file order,
// or in reverse order with the loop sense false when used reversed; an edge
// closed on one vertex whose curve is a periodic B-spline within 100
// FuzzPos (host units) makes none. A VERTEX_LOOP makes none: the loop tag
// is then degenerate at its vertex.
//
// St_Loop owns what its coedge list holds: it deletes those coedges with
// itself. replaceCoedges hands it the coedges of the given list (a coedge
// another St_Loop lists leaves that loop) and deletes the coedges of its
// old list it no longer lists; null and repeated entries are left out.
// Lists it hands out are copies and own nothing. The bound and its loop
// vertex are read, never changed, and never touched when the loop tag goes.
#pragma once

#include "st_coedge.h"
#include "st_creator.h"
#include "st_facebound.h"
#include "st_sublist.h"
#include "st_tags.h"
#include "st_vertex.h"

class St_Loop;

class St_BaseLoop : public St_SupElement {
public:
    // New coedges of one use of the loop element in the loop tag, the loop
    // sense given (the bound's orientation, inverted for a face used
    // reversed); the loop tag takes them over. None by default.
    virtual TARVDynamicArray<St_CoedgeTag*> constructCoedges(St_Loop* loop, bool sense);
    // The loop element's oriented edges, in order; none by default.
    virtual TARVDynamicArray<St_OrientedEdge*> getEdgeList() const { return {}; }

protected:
    St_BaseLoop() = default;
};

class St_EdgeLoop : public St_BaseLoop, St_NonCopyable {
    ST_ENTITY(St_EdgeLoop, "EDGE_LOOP", "EDGLP")

    St_EdgeLoop() = default;

    TARVDynamicArray<St_CoedgeTag*> constructCoedges(St_Loop* loop, bool sense) override;
    // The oriented edges, entries of another kind left out.
    TARVDynamicArray<St_OrientedEdge*> getEdgeList() const override;
    // Null is ignored.
    void addEdge(St_OrientedEdge* edge);

    St_Label label;
    St_Refs<St_OrientedEdgeKind> edgeList;
};

class St_VertexLoop : public St_BaseLoop, St_NonCopyable {
    ST_ENTITY(St_VertexLoop, "VERTEX_LOOP", "VRTLP")

    St_VertexLoop() = default;
    explicit St_VertexLoop(St_Vertex* v) : loopVertex(v) {}
    St_Vertex* getVertex() const { return loopVertex.get(); }

    St_Label label;
    St_Ref<St_VertexPointKind> loopVertex;
};

class St_Loop : public St_LoopTag, St_NonCopyable {
public:
    // The loop tag of the bound in a face whose sense in its shell is
    // `sense` (true: as the file has it); empty until build.
    St_Loop(St_FaceBound* bound, bool sense) : bound_(bound), sense_(sense) {}
    // The same in the given face (not owned), which the loop answers in
    // place of the bound's: a face that uses another face's bounds.
    St_Loop(St_FaceBound* bound, bool sense, St_FaceTag* face) : bound_(bound), face_(face), sense_(sense) {}
    ~St_Loop() override;

    // Fills the loop tag from the loop element (replacing what it held):
    // the vertex of a VERTEX_LOOP, the coedges the element makes with the
    // bound's orientation (true without a bound), inverted when the sense is
    // false.
    void build(St_BaseLoop* loopElement);
    // Coedges or a vertex.
    bool isValid() const { return !coedges_.isEmpty() || vertex_; }
    St_FaceBound* getFaceBound() const { return bound_; }
    bool getSense() const { return sense_; }
    // Reverses the order of the coedges and gives each the loop sense.
    void reverse(bool sense);
    // The coedge list itself.
    const TARVDynamicArray<St_CoedgeTag*>& coedges() const { return coedges_; }

    // --- loop -------------------------------------------------------------
    // The face it was made in, else the bound's face; null without one.
    St_FaceTag* getFace() const override { return face_ ? face_ : bound_ ? bound_->getFace() : nullptr; }
    TARVDynamicArray<St_CoedgeTag*> getCoedges() const override { return coedges_; }
    St_CoedgeTag* getCoedgeAt(int index) const override;
    int getNumberOfCoedges() const override { return coedges_.GetSize(); }
    // The bound is a FACE_OUTER_BOUND (its outer flag).
    bool isOuterLoop() const override { return bound_ && bound_->isOuter(); }
    bool isDegenerate() const override { return vertex_ != nullptr; }
    St_VertexTag* getVertex() const override { return vertex_; }
    void replaceCoedges(const TARVDynamicArray<St_CoedgeTag*>& coedges) override;
    // The distinct start and end vertices of the coedges, in loop order as
    // first met (none for a degenerate loop).
    TARVDynamicArray<St_VertexTag*> getVertices() const override;

private:
    void deleteCoedges();
    // Tells each coedge its place in the list.
    void renumber() const;

    TARVDynamicArray<St_CoedgeTag*> coedges_;
    St_Vertex* vertex_ = nullptr;
    St_FaceBound* bound_;
    St_FaceTag* face_ = nullptr;
    bool sense_;
};

using St_EdgeLoopCreator = St_Creator<St_EdgeLoop>;
using St_VertexLoopCreator = St_Creator<St_VertexLoop>;
