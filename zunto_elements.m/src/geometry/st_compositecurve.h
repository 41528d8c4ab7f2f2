// COMPOSITE_CURVE, COMPOSITE_CURVE_SEGMENT, BOUNDARY_CURVE and
// OUTER_BOUNDARY_CURVE, read and written as topology.
//
// A segment is a coedge (same_sense decides its direction) that owns one
// edge standing on the segment's parent curve. The edge follows the edge
// conventions of st_tags.h: getCurve is the parent's kernel curve (file
// units), getDomain the interval on it in the curve's own direction (a
// TRIMMED_CURVE's trim interval, a surface curve's or B-spline's domain, the
// kernel curve's own range for CIRCLE, ELLIPSE, POLYLINE ...), isForward the
// parent's sense (a trimmed curve's sense_agreement), flipped by reverse();
// GetCurve is reversed and GetDomain negated when the edge is not forward.
// A parent that has no kernel curve (none, a COMPOSITE_CURVE, a curve kind
// without geometry) or no bounded range is reported once per segment with a
// warning naming the instance, and gives the empty curve or domain.
//
// A boundary curve is a loop whose coedges are its segments; OUTER_BOUNDARY_
// CURVE is read and written back as such and is the outer loop.
#pragma once

#include "st_creator.h"
#include "st_curve.h"
#include "st_enum.h"
#include "st_sublist.h"
#include "st_tags.h"

class St_CompCrvSeg;

using St_CompCrvSegKind = St_ClassKind<St_CompCrvSeg>;

// The edge of a segment; not an entity of the file.
class St_CompCrvEdge : public St_KeptCurveEdge, St_NonCopyable {
public:
    explicit St_CompCrvEdge(St_CompCrvSeg* segment) : segment_(segment) {}
    ~St_CompCrvEdge() override;

    bool isForward() const override;
    TARVCurve3DHandle getCurve() const override;
    St_VertexTag* getStartVertex() const override { return start_; }
    St_VertexTag* getEndVertex() const override { return end_; }
    Zr_Domain getDomain() const override;
    Zr_Domain GetDomain() override;
    TARVCurve3DHandle wrappedCurve() const override;
    St_Curve* getStCurve() const override;

    // Store the vertex and enter the edge in its set; the old vertex is left
    // (and deleted when no edge is left in it).
    void setStartVertex(St_VertexTag* v);
    void setEndVertex(St_VertexTag* v);
    // Turns the edge round: swaps the vertices and flips the sense; twice is
    // the identity.
    void reverse();
    bool isReversed() const { return reversed_; }
    St_CompCrvSeg* getSegment() const { return segment_; }

    // Start and end of the edge as traced in its own sense (file units);
    // false when the edge has no curve or no range.
    bool getEnds(TARVPoint3D& start, TARVPoint3D& end) const;

private:
    // Sense of the parent alone.
    bool parentForward() const;
    St_CompCrvSeg* segment_;
    St_VertexTag* start_ = nullptr;
    St_VertexTag* end_ = nullptr;
    bool reversed_ = false;
};

class St_CompCrvSeg : public St_CoedgeTag, St_NonCopyable {
    ST_ENTITY(St_CompCrvSeg, "COMPOSITE_CURVE_SEGMENT", "CMCRSG")

    St_CompCrvSeg();
    ~St_CompCrvSeg() override;

    // False, and nothing stored, for null.
    bool setParentCurve(St_DataElement* curve);
    void setTransition(St_Enum code) { transition = code; }
    void setSameSense(St_Enum code) { sameSense = code; }
    St_DataElement* getParentCurve() const { return parentCurve; }
    void setLoop(St_LoopTag* loop) { loop_ = loop; }

    // Readies the parent (a trimmed curve makes its vertices); false when the
    // segment has no usable geometry.
    bool prepareCurve();
    // Ends of the segment's edge in the edge's sense (file units, unscaled);
    // the origin when the edge has no geometry.
    TARVPoint3D getStartPoint() const;
    TARVPoint3D getEndPoint() const;
    void setStartVertex(St_VertexTag* v) { edge_->setStartVertex(v); }
    void setEndVertex(St_VertexTag* v) { edge_->setEndVertex(v); }

    bool isForward() const override { return sameSense.getEnum() != St_Enum::E_F; }
    St_EdgeTag* getEdge() const override { return edge_; }
    St_CompCrvEdge* compEdge() const { return edge_; }
    St_LoopTag* getLoop() const override { return loop_; }
    St_FaceTag* getFace() const override { return loop_ ? loop_->getFace() : nullptr; }

    // Reports a parent without usable geometry once.
    void warnOnce(const char* what) const;

    St_Enum transition;
    St_Enum sameSense;
    St_DataElement* parentCurve = nullptr;

private:
    St_CompCrvEdge* edge_;
    St_LoopTag* loop_ = nullptr;
    mutable bool warned_ = false;
};

// Written under its long name also with short names on: "CMPCRV" is no
// keyword a reader here (or elsewhere) knows.
class St_CompositeCrv : public St_CoedgeTag, St_NonCopyable {
    ST_ENTITY(St_CompositeCrv, "COMPOSITE_CURVE", "COMPOSITE_CURVE")

    DataType getDataType() const override { return DataType_Curve; }
    void useAttrib(St_Writer* writer) override;
    const char* getLabel() const override { return label.isEmpty() ? nullptr : label.c_str(); }

    // Null is ignored.
    void addSegment(St_CompCrvSeg* segment);
    // The segments, in order (entries of another kind skipped).
    TARVDynamicArray<St_CompCrvSeg*> getSegments() const;
    // Makes every segment's vertices at its ends and joins each segment's
    // end to the next one's start where they lie within tol (file units);
    // a gap is reported with a warning naming the instance. The last joins
    // the first when they meet (a closed chain). False when a segment has
    // no geometry.
    bool chainSegments(double tol);
    // The free curve edges of the segments' parent curves, segment by
    // segment, not chained: a trimmed parent's stretch as the segment runs
    // (its sense and the segment's), any other parent's St_Fixer::fixCurves
    // (transitions are not used). A composite that leads back to itself through its parents
    // gives none past the nesting bound of St_GeomFetchGuard.
    St_FreeCurveList getFreeCurves();

    St_Label label;
    St_Refs<St_CompCrvSegKind> segments;
    St_Enum selfIntersect = St_Enum(St_Enum::E_U);
};

// Answers the names of the outer or the other boundary.
class St_BoundaryCrv : public St_LoopTag, St_NonCopyable {
    ST_ENTITY_FORMS(St_BoundaryCrv, "OUTER_BOUNDARY_CURVE", "OTBNCR", "BOUNDARY_CURVE", "BNDCRV")

    void idCallback(St_Reader* reader, St_DataElement* target) override;

    void setOuter(bool outer) { outer_ = outer; }
    bool isOuter() const { return outer_; }
    int formIndex() const { return outer_ ? 0 : 1; }
    void setFace(St_FaceTag* face) { face_ = face; }
    // Null is ignored.
    void addSegment(St_CompCrvSeg* segment);

    St_FaceTag* getFace() const override { return face_; }
    TARVDynamicArray<St_CoedgeTag*> getCoedges() const override;
    // Null outside 0 .. count - 1.
    St_CoedgeTag* getCoedgeAt(int index) const override;
    int getNumberOfCoedges() const override { return static_cast<int>(segments.size()); }
    bool isOuterLoop() const override { return outer_; }

    St_Label label;
    TARVDynamicArray<St_DataElement*> segments;
    St_Enum selfIntersect = St_Enum(St_Enum::E_F);

private:
    St_FaceTag* face_ = nullptr;
    bool outer_ = false;
};

using St_CompCrvSegCreator = St_Creator<St_CompCrvSeg>;
using St_CompositeCrvCreator = St_Creator<St_CompositeCrv>;

// The creator of the boundary-curve row: BOUNDARY_CURVE elements; the first
// call also attaches the creation observer that makes the records read as
// OUTER_BOUNDARY_CURVE (or OTBNCR) outer boundaries.
struct St_BoundaryCrvCreator {
    static const St_ElementCreator* instance();
};
