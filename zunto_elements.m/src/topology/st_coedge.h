// ORIENTED_EDGE, and the coedge tag a loop tag makes for one use of it.
//
// St_OrientedEdge is a plain element of the file: an EDGE_CURVE and whether
// the loop runs along it (.T.) or against it; nothing here changes it.
//
// St_Coedge is what the host sees of an oriented edge in one loop of one
// face. It keeps its own orientation, taken from the oriented edge when it
// is made, and the sense of its loop (false: the loop is used reversed);
// it runs along its edge when the two agree. reverseSense turns this
// coedge alone; no other coedge over the same oriented edge, and nothing of
// the file, changes.
//
// A coedge enters its edge's coedge list when it is made and leaves it when
// it is deleted; an edge deleted first makes its coedges forget it (getEdge
// null). It belongs to the loop tag whose coedge list holds it (St_Loop).
#pragma once

#include "st_creator.h"
#include "st_edge.h"
#include "st_enum.h"
#include "st_sublist.h"
#include "st_tags.h"

class St_OrientedEdge;
class St_Loop;

using St_OrientedEdgeKind = St_ClassKind<St_OrientedEdge>;

class St_OrientedEdge : public St_SupElement, St_NonCopyable {
    ST_ENTITY(St_OrientedEdge, "ORIENTED_EDGE", "ORNEDG")

    St_OrientedEdge() = default;

    // orientation is .T.; .F. and not set are not forward.
    bool isForward() const { return orientation.getEnum() == St_Enum::E_T; }
    void setOrientation(bool forward) { orientation = St_Enum(forward ? St_Enum::E_T : St_Enum::E_F); }
    void setEdgeElement(St_Edge* edge) { edgeElement = edge; }
    // The EDGE_CURVE, or null.
    St_Edge* getEdge() const { return edgeElement.get(); }
    St_EdgeTag* getEdgeTag() const { return getEdge(); }

    St_Label label;
    St_Ref<St_EdgeCurveKind> edgeElement;
    St_Enum orientation;
};

class St_Coedge : public St_CoedgeTag, St_NonCopyable {
public:
    // The coedge of the oriented edge (not owned) in the loop, with the
    // loop's sense; it enters the edge's coedge list.
    St_Coedge(St_OrientedEdge* orientedEdge, St_Loop* loop, bool loopSense);
    ~St_Coedge() override;

    // The coedge's orientation agrees with its loop's sense.
    bool isForward() const override { return orientation_ == loopSense_; }
    St_EdgeTag* getEdge() const override { return edge_; }
    St_LoopTag* getLoop() const override;
    St_FaceTag* getFace() const override;
    // The coedges after and before this one in the loop's list, cyclically;
    // null for an empty list. A coedge its loop does not list: the loop's
    // first coedge next, none before.
    St_CoedgeTag* getNext() const override;
    St_CoedgeTag* getPrevious() const override;
    // The coedge after this one in the edge's coedge list, cyclically; null
    // when this is the edge's only coedge (a free edge) or the edge does not
    // list it. One foreign coedge alone on the edge is an assertion report.
    St_CoedgeTag* getPartner() const override;
    // Turns this coedge round.
    void reverseSense() override { orientation_ = !orientation_; }
    // The edge carries exactly two coedges.
    bool isManifold() const override { return edge_ && edge_->getNumberOfCoedges() == 2; }

    St_OrientedEdge* getOriEdge() const { return orientedEdge_; }
    St_Edge* edge() const { return edge_; }
    St_Loop* loop() const { return loop_; }
    void setLoop(St_Loop* loop) { loop_ = loop; }
    bool getLoopSense() const { return loopSense_; }
    void setLoopSense(bool sense) { loopSense_ = sense; }
    // The edge is going away, or no longer lists this coedge.
    void forgetEdge() { edge_ = nullptr; }
    // Where the loop's list holds the coedge, as the loop last numbered it.
    void setPosition(size_t at) const { at_ = at; }

private:
    // The coedge's place in its loop's list; -1 when the list lacks it.
    long position() const;

    St_OrientedEdge* orientedEdge_;
    St_Edge* edge_;
    St_Loop* loop_;
    bool orientation_;
    bool loopSense_;
    mutable size_t at_ = 0;
};

using St_OrientedEdgeCreator = St_Creator<St_OrientedEdge>;
