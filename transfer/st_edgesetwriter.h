// Writes host topology as an EDGE_BASED_WIREFRAME_MODEL of
// CONNECTED_EDGE_SETs: St_EdgeSetWriter one set per host face,
// St_BodyEdgeSetWriter one set of all edges of a body's wires or lumps.
//
// Each host edge becomes one EDGE_CURVE and each host vertex one
// VERTEX_POINT, found again by host object for the whole body (never across
// bodies). Only valid records are made:
//  - an edge is written only over a curve the curve writer writes; an edge
//    without curve is left out;
//  - an end without a host vertex, or whose host point is refused, is made
//    from the written curve at that end of the edge's domain: a closed edge
//    without vertices gets one vertex at its start, used at both ends (one of
//    its own), an open end a vertex of its own at that end; when no point can
//    be found the edge is left out;
//  - same_sense says whether the edge, from its start vertex to its end
//    vertex, runs with the written curve (St_WrittenCurveMap);
//  - an edge set without edges is left out, and a writer that collected no
//    edge makes no body (makeBody leaves the body unset).
// The body goes into an EDGE_BASED_WIREFRAME_SHAPE_REPRESENTATION of its
// own. Maps are looked up by host object and never walked, so the output
// follows the host's walk order only.
#pragma once

#include "QELMResult.h"
#include "TARVDynamicArray.h"
#include "TARVGeom.h"
#include "TARVIdentifier.h"
#include "Zr_Domain.h"

#include <unordered_map>
#include <unordered_set>

class St_BaseBRepBody;
class St_ConEdgeSet;
class St_Edge;
class St_Vertex;
class TARVBRepExporter;

class St_EdgeSetWriter {
public:
    St_EdgeSetWriter(TARVBRepExporter* exporter, St_BaseBRepBody* body, double lengthScale);
    virtual ~St_EdgeSetWriter();
    St_EdgeSetWriter(const St_EdgeSetWriter&) = delete;
    St_EdgeSetWriter& operator=(const St_EdgeSetWriter&) = delete;

    // One CONNECTED_EDGE_SET of the face's edges, each once; none for a face
    // whose loops give no edge.
    void addFaceEdges(const TARVIdentifier& hostFace);
    // Makes the body of the sets collected, in its representation; no body
    // when no set was collected. Always true.
    bool makeBody();
    St_BaseBRepBody* body() const { return body_; }

    // The vertex of a host vertex (made on first use), null when the host
    // gives it no point.
    St_Vertex* getVertex(const TARVIdentifier& hostVertex);
    // The edge of a host edge, made on first use; with coedgeForward false a
    // new edge is turned to run the way the coedge does. Null when the edge
    // cannot be written.
    St_Edge* getEdge(const TARVIdentifier& hostEdge, bool coedgeForward = true);
    // A new edge over the host curve between the host vertices, over the
    // domain (see the header); null when it cannot be written.
    St_Edge* makeEdge(const TARVIdentifier& start, const TARVIdentifier& end, const TARVIdentifier& curve,
                      const Zr_Domain& domain);

    double lengthScale() const { return scale_; }
    const TARVDynamicArray<St_ConEdgeSet*>& edgeSets() const { return edgeSets_; }

protected:
    // The set, when it holds an edge, joins the list; an empty one is
    // deleted.
    void keepSet(St_ConEdgeSet* set);

    St_BaseBRepBody* body_;
    TARVDynamicArray<St_ConEdgeSet*> edgeSets_;
    TARVBRepExporter* exporter_;
    double scale_;

private:
    St_Vertex* vertexAt(const TARVIdentifier& hostVertex, const TARVPoint3D& point);

    // Looked up only, never walked.
    std::unordered_map<const void*, St_Edge*> edges_;
    std::unordered_map<const void*, St_Vertex*> vertices_;
};

class St_BodyEdgeSetWriter : public St_EdgeSetWriter {
public:
    // The length scale is Zunto_Write_UnitFactor.
    St_BodyEdgeSetWriter(TARVBRepExporter* exporter, St_BaseBRepBody* body);
    ~St_BodyEdgeSetWriter() override;

    // The edges of every coedge of the body's lumps, each once, in one set;
    // then makeBody. Always 0.
    QELMResult writeLumpEdges(const TARVIdentifier& hostBody);
    // The edges of every wire of the body, each once, in one set; then
    // makeBody. Always 0.
    QELMResult writeWireEdges(const TARVIdentifier& hostBody);
    // Makes the set on first use and adds the edge (its own sense kept).
    QELMResult addEdgeToSet(const TARVIdentifier& hostEdge, St_ConEdgeSet*& set);

private:
    // The edge, when not yet seen, to the set.
    void addOnce(const TARVIdentifier& hostEdge, St_ConEdgeSet*& set);
    std::unordered_set<const void*> seen_;
};
