// EDGE_CURVE: an edge of the file between two VERTEX_POINTs on a curve, and
// the edge tag the host reads it through.
//
// The edge view, as every edge of st_tags.h:
//  - getCurve is the curve element's kernel curve in file units, fetched
//    with the vertices' points as trims (St_Curve::fetchCurve); getDomain
//    the edge's interval on it in the curve's own direction: from the
//    inversion of the start vertex to that of the end vertex when same_sense
//    is .T., from the end's to the start's when it is not; a closed edge
//    (one vertex at both ends) runs one period (the whole range) from its
//    vertex; on a periodic curve the end is unwrapped above the start, by
//    less than one period;
//  - isForward is same_sense = .T. (.F. and not set are not forward);
//  - the host's convention for an edge that runs against its curve:
//    GetCurve and wrappedCurve are the curve in the host's length unit,
//    reversed (parameter s at curve parameter -s) when the edge is not
//    forward, and GetDomain is getDomain negated then; so GetCurve traced
//    over GetDomain, from low to high, runs from the start vertex to the end
//    vertex. GetCurve is kept until ReleaseCurve, wrappedCurve made anew.
// The interval is computed on the curve and the vertex points in the host's
// length unit. A failure of the host geometry inside it gives the empty
// domain (no range) and a warning naming the instance; a user abort passes.
// Vertices that lie against same_sense on a curve that does not close give
// the interval between them all the same, with a warning. The kept curve
// stays until ReleaseCurve whatever changes (the host holds it bare).
//
// The edge enters itself in the edge sets of its vertices as their
// references resolve. Its coedges (St_Coedge) enter and leave its coedge
// list themselves; it does not own them. Whichever of an edge, its vertices
// and its coedges is deleted first unlinks itself from the others.
#pragma once

#include "st_creator.h"
#include "st_curve.h"
#include "st_enum.h"
#include "st_geomitem.h"
#include "st_sublist.h"
#include "st_tags.h"
#include "st_vertex.h"

#include <memory>

class St_Edge;

using St_EdgeCurveKind = St_ClassKind<St_Edge>;

class St_Edge : public St_GeomItem<St_EdgeTag>, St_NonCopyable {
    ST_ENTITY(St_Edge, "EDGE_CURVE", "EDGCRV")

    St_Edge() = default;
    ~St_Edge() override;

    // --- element ----------------------------------------------------------
    // A vertex reference resolved: the edge enters the vertex's edge set.
    void idCallback(St_Reader* reader, St_DataElement* target) override;
    // The first name attribute's text (when not empty) becomes the name; the
    // first layer attribute goes to the writer.
    void useAttrib(St_Writer* writer) override;
    // A curve colour becomes the edge's own; its point colour, when set,
    // goes to both vertices (not as their own). Other kinds are ignored.
    void useColorElm(St_ColElemType* colour) override;
    // The edge's own colour or curve style, else the curve element's.
    bool getColor(double& r, double& g, double& b) const override;
    bool getCurveProp(double& width, int& font) const override;
    const char* getLabel() const override { return label.isEmpty() ? nullptr : label.c_str(); }

    // --- edge -------------------------------------------------------------
    // doEdge with the edge's own id.
    void traverse(St_DataCallBack* visitor) const override;
    bool isForward() const override { return sameSense.getEnum() == St_Enum::E_T; }
    TARVCurve3DHandle getCurve() const override;
    St_VertexTag* getStartVertex() const override { return start.get(); }
    St_VertexTag* getEndVertex() const override { return end.get(); }
    TARVDynamicArray<St_CoedgeTag*> getCoedges() const override { return coedgeList(); }
    St_CoedgeTag* getCoedgeAt(int index) const override;
    int getNumberOfCoedges() const override { return coedgeList().GetSize(); }
    // The empty domain without both vertices or without a curve.
    Zr_Domain getDomain() const override;
    Zr_Domain GetDomain() override;
    TARVCurve3DHandle wrappedCurve() const override;
    // wrappedCurve, made on the first call and kept until ReleaseCurve.
    TARVCurve3DHandle GetCurve() override;
    void ReleaseCurve() override;
    St_Curve* getStCurve() const override { return dynamic_cast<St_Curve*>(geometry); }
    // The first of start and end that is oldVertex becomes newVertex (a
    // VERTEX_POINT; nothing for another kind, null or the same vertex); the
    // edge enters newVertex's edge set and leaves oldVertex's once it no
    // longer ends there. An edge closed on oldVertex needs two calls.
    void replaceVertex(St_VertexTag* oldVertex, St_VertexTag* newVertex) override;

    // --- write side -------------------------------------------------------
    void setName(const Zr_String& name) { label = name; }
    // The vertex is stored and the edge enters its edge set; the vertex it
    // replaces keeps the edge while the other end is there.
    void setStartVertex(St_Vertex* v) { setVertex(start, v); }
    void setEndVertex(St_Vertex* v) { setVertex(end, v); }
    St_Vertex* giveStartVertex() const { return start.get(); }
    St_Vertex* giveEndVertex() const { return end.get(); }

    // --- repairs of the read stage ----------------------------------------
    // The vertex takes the end's place as setStartVertex and setEndVertex
    // put it there, while the record goes on naming the vertices read:
    // write gives them back.
    void repairStartVertex(St_Vertex* v);
    void repairEndVertex(St_Vertex* v);
    void write(TARVStreamFormatter& out, St_Writer* writer) override;
    void setCurve(St_DataElement* curve) { geometry = curve; }
    void setForward(bool forward) { sameSense = St_Enum(forward ? St_Enum::E_T : St_Enum::E_F); }

    // --- coedges ----------------------------------------------------------
    // The coedge list: in the order the coedges were added, not owned.
    // appendCoedge adds (no test for repeats), removeCoedge takes out the
    // first occurrence; replaceCoedge puts newCoedge in oldCoedge's place
    // (leaving its own) and oldCoedge stands on the edge no more. Null and
    // absent coedges change nothing. St_Coedge calls these itself.
    void appendCoedge(St_CoedgeTag* coedge);
    void removeCoedge(St_CoedgeTag* coedge);
    void replaceCoedge(St_CoedgeTag* oldCoedge, St_CoedgeTag* newCoedge);
    St_CoedgeTag* getCoedge(int index) const { return getCoedgeAt(index); }
    int numCoedges() const { return getNumberOfCoedges(); }

    // A vertex that is going away: the ends at it become null.
    void forgetVertex(St_Vertex* v);

    St_Ref<St_VertexPointKind> start;
    St_Ref<St_VertexPointKind> end;
    St_DataElement* geometry = nullptr;
    St_Enum sameSense;

private:
    // Puts the vertex at the end `which` (start or end).
    void setVertex(St_Ref<St_VertexPointKind>& which, St_Vertex* v);
    // The interval in the curve's own direction on the host curve.
    Zr_Domain interval(const TARVBaseCurve3D& curve) const;

    // Keeps the vertices read before the first repair moves one.
    void keepReadEnds();

    // The warnings, each once per edge.
    enum : unsigned { kNoRange = 1u << 0, kAgainstSense = 1u << 1 };
    // What the reading of a file leaves unset, made on first use: the
    // coedges, the kept curve, and the vertices read once a repair moved an
    // end.
    struct Links {
        TARVDynamicArray<St_CoedgeTag*> coedges;
        TARVCurve3DHandle kept;
        bool endsKept = false;
        St_DataElement* readStart = nullptr;
        St_DataElement* readEnd = nullptr;
    };
    const TARVDynamicArray<St_CoedgeTag*>& coedgeList() const;
    Links& links();
    std::unique_ptr<Links> links_;
};

using St_EdgeCreator = St_Creator<St_Edge>;
