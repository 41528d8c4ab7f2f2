// Free topology: bare geometry handed to the host as topology. A bare
// surface becomes a face bounded by the iso-parameter lines of its range, a
// bare curve an edge with two vertices. None of these is an entity of the
// file: they are made after reading, carry the id of the element they stand
// for (srfId, crvId, -1 until set) and ask it for colour, layer and curve
// style.
//
// Ownership: a free face owns its loop, the loop its coedges, a coedge its
// edge. Vertices are St_BaseVertex objects shared by the edges that use
// them: an edge enters itself in each vertex's edge set, and the edge that
// leaves a vertex last deletes it (a closed edge, start = end, counts once).
// None of the four classes can be copied: a copy would own the same parts.
//
// Geometry for the host: a face's surface and an edge's curve are the base
// geometry (file units) cloned and scaled by the length scale in force,
// kept until ReleaseZrSurface / ReleaseCurve; domains and pcurves are never
// scaled.
#pragma once

#include "st_basevertex.h"
#include "st_curve.h"
#include "st_surface.h"
#include "st_tags.h"

class St_FreeSurf;
class St_FreeSurfLoop;

class St_FreeCurveEdge : public St_EdgeTag, St_NonCopyable {
public:
    // Over a base curve between the vertices (kept as given; a null one is
    // made at the curve's point at that end of the domain). A domain that
    // is not finite takes the curve's principal range.
    St_FreeCurveEdge(const TARVBaseCurve3DHandle& curve, St_BaseVertex* start, St_BaseVertex* end,
                     const Zr_Domain& domain);
    // Over the curve of an element, its principal range as domain; the
    // vertices are made at its ends, one when they meet within FuzzPos.
    // The element (a curve element or a complex instance) gives the
    // attributes.
    St_FreeCurveEdge(const TARVBaseCurve3DHandle& curve, St_DataElement* element);
    St_FreeCurveEdge(const TARVCurve3DHandle& curve, St_DataElement* element);
    ~St_FreeCurveEdge() override;

    bool getColor(double& r, double& g, double& b) const override;
    bool getCurveProp(double& thickness, int& font) const override;
    bool GetLayerName(TARVString& name) const override;
    bool GetLayerId(int& id) const override;

    // doFreeCurveEdge with crvId.
    void traverse(St_DataCallBack* visitor) const override;
    St_VertexTag* getStartVertex() const override { return start_; }
    St_VertexTag* getEndVertex() const override { return end_; }
    Zr_Domain getDomain() const override { return domain_; }
    TARVCurve3DHandle wrappedCurve() const override;
    TARVCurve3DHandle GetCurve() override;
    void ReleaseCurve() override { kept_ = TARVCurve3DHandle(); }
    // The element when it is a curve element.
    St_Curve* getStCurve() const override;
    St_DataElement* getElement() const { return element_; }

    void setCrvId(int id) { crvId_ = id; }
    int getCrvId() const { return crvId_; }
    const TARVBaseCurve3DHandle& getBaseCurve() const { return curve_; }
    St_BaseVertex* getStVrtx() const { return start_; }
    St_BaseVertex* getEndVrtx() const { return end_; }
    // The vertex takes the old one's place (the old one is deleted when no
    // edge is left in it and it is not v); a closed edge stays closed.
    void setStartVertex(St_BaseVertex* v);
    void setEndVertex(St_BaseVertex* v);

private:
    void makeVertices(const TARVBaseCurve3D* closure);
    // end := v, the old one let go; other follows on a closed edge.
    void replaceEnd(St_BaseVertex*& end, St_BaseVertex*& other, St_BaseVertex* v);
    St_DataElement* element_ = nullptr;
    TARVBaseCurve3DHandle curve_;
    St_BaseVertex* start_ = nullptr;
    St_BaseVertex* end_ = nullptr;
    Zr_Domain domain_;
    int crvId_ = -1;
    TARVCurve3DHandle kept_;
};

// A side of a free face: its edge (owned) used in one sense, with a
// straight pcurve in the face's (u, v).
class St_FreeSurfCoedge : public St_CoedgeTag, St_NonCopyable {
public:
    St_FreeSurfCoedge(St_FreeCurveEdge* edge, bool forward, St_FaceTag* face)
        : edge_(edge), forward_(forward), face_(face) {}
    ~St_FreeSurfCoedge() override;

    bool isForward() const override { return forward_; }
    St_EdgeTag* getEdge() const override { return edge_; }
    St_LoopTag* getLoop() const override;
    St_FaceTag* getFace() const override;
    TARVCurve2DHandle wrappedPCurve() const override;
    TARVCurve2DHandle GetPCurve() override;

    // The pcurve runs from `from` to `to` over the coedge's domain.
    void makePCurve(const TARVPoint2D& from, const TARVPoint2D& to);
    St_FreeCurveEdge* getFreeEdge() const { return edge_; }

private:
    St_FreeCurveEdge* edge_;
    bool forward_;
    St_FaceTag* face_;
    TARVBaseCurve2DHandle pcurve_;
    TARVCurve2DHandle kept_;
};

// The loop of a free face, or of a surface that bounds itself; it owns its
// coedges and asks the first for its face.
class St_FreeSurfLoop : public St_LoopTag, St_NonCopyable {
public:
    St_FreeSurfLoop() = default;
    ~St_FreeSurfLoop() override;

    St_FaceTag* getFace() const override;
    TARVDynamicArray<St_CoedgeTag*> getCoedges() const override;
    St_CoedgeTag* getCoedgeAt(int index) const override;
    int getNumberOfCoedges() const override { return static_cast<int>(coedges_.size()); }

    // Null is ignored.
    void addCoedge(St_FreeSurfCoedge* coedge);

    // The loop of the face over the rectangle [ulo, uhi] x [vlo, vhi] of the
    // kernel surface's (u, v): the iso-parameter sides isoV(vlo), isoU(uhi),
    // isoV(vhi), isoU(ulo), counter-clockwise in (u, v), each edge over its
    // side's range with a straight pcurve. A side the kernel gives no
    // iso-line for (a pole, an apex) is left out, and its two corners share
    // one vertex when they coincide within 1e-10 of the model's size; when
    // they do not, the loop has a gap there, or, when closed is asked, no
    // coedge at all. Vertices are made only for corners an edge uses.
    static St_FreeSurfLoop* make(St_FaceTag* face, const Zr_BaseSurface3Handle& surface, const Zr_Span& rectangle,
                                 bool closed);

private:
    TARVDynamicArray<St_FreeSurfCoedge*> coedges_;
};

class St_FreeSurf : public St_FaceTag, St_NonCopyable {
public:
    // The element (a surface element or a complex instance) gives the
    // attributes; a surface element is the face's surface element too.
    explicit St_FreeSurf(const Zr_BaseSurface3Handle& surface, St_DataElement* element = nullptr);
    ~St_FreeSurf() override;

    bool getColor(double& r, double& g, double& b) const override;
    bool GetLayerName(TARVString& name) const override;
    bool GetLayerId(int& id) const override;

    // doFreeSurf with srfId.
    void traverse(St_DataCallBack* visitor) const override;
    TARVDynamicArray<St_LoopTag*> getLoops() const override;
    St_LoopTag* getLoopAt(int index) const override { return index == 0 ? loop_ : nullptr; }
    int getNumberOfLoops() const override { return loop_ ? 1 : 0; }
    Zr_Surface3Handle GetZrSurface() override;
    void ReleaseZrSurface() override { dropZrSurface(); }
    TARVCurvePreference getTrimCrvPref() const override { return 0; }

    // The face takes the loop over (an earlier one is deleted).
    void setLoop(St_FreeSurfLoop* loop);
    St_FreeSurfLoop* getLoop() const { return loop_; }
    void setSrfId(int id) { srfId_ = id; }
    int getSrfId() const { return srfId_; }
    const Zr_BaseSurface3Handle& getBaseSurface() const { return base_; }
    St_DataElement* getElement() const { return element_; }

    // The free face of a surface element (a complex instance too) over its
    // STEP range (St_Surface::fetchStepRange, mapped to the kernel's (u, v)
    // by St_SurfaceStepMap): one loop of the four iso-parameter sides
    // isoV(vlo), isoU(uhi), isoV(vhi), isoU(ulo), counter-clockwise in
    // (u, v), each edge over its side's range. A side the kernel gives no
    // iso-line for (a pole, an apex) is left out, and its two corners share
    // one vertex when they coincide within 1e-10 of the model's size. The
    // face's srfId is the element's id. Null for null, for an element
    // without a defined kernel surface and for a range that is not finite.
    static St_FreeSurf* createFreeFace(St_DataElement* element);

private:
    St_DataElement* element_ = nullptr;
    Zr_BaseSurface3Handle base_;
    St_FreeSurfLoop* loop_ = nullptr;
    int srfId_ = -1;
};

// Consecutive edges share vertices (each edge's start becomes the previous
// edge's end, without a distance test); the last edge's end becomes the
// first's start when the two meet within FuzzPos, never for a single edge.
// Null entries are skipped.
void chainFreeCurveEdges(const St_FreeCurveList& edges);
