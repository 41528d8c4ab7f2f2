// Writes the faces of a host sheet as an EDGE_BASED_WIREFRAME_MODEL: one
// CONNECTED_EDGE_SET per loop, vertices pooled by position and edges by
// host curve within each face.
//
// Within a face (fresh pools for each) the edges of a loop chain end to
// start: each coedge starts where the one before it ended, and the loop's
// closing coedge ends where its first written coedge started. A host curve
// (of one host edge) met again in the face, as the two coedges of a seam,
// gives back its EDGE_CURVE unchanged: the vertices and same_sense of the
// coedge that made it, the edge once in the loop's set. Records are valid
// or not made: a coedge whose curve is not written gives no edge (its
// neighbours then chain by position), an end without host vertex or point
// is taken from the written curve at that end (so a closed edge without
// vertices gets one vertex at its start), a loop that gives no edge no set,
// a body without a set nothing. The body goes into an
// EDGE_BASED_WIREFRAME_SHAPE_REPRESENTATION of its own.
#pragma once

#include "TARVDynamicArray.h"
#include "TARVGeom.h"
#include "TARVIdentifier.h"

#include <memory>

class St_BaseBRepBody;
class St_ConEdgeSet;
class St_EdgeWireBody;
class St_Vertex;
class St_WireEdgePool;
class St_WireVertexPool;
class TARVBRepExporter;

class St_LoopEdgeSetWriter {
public:
    explicit St_LoopEdgeSetWriter(double lengthScale);
    ~St_LoopEdgeSetWriter();
    St_LoopEdgeSetWriter(const St_LoopEdgeSetWriter&) = delete;
    St_LoopEdgeSetWriter& operator=(const St_LoopEdgeSetWriter&) = delete;

    // Every face of the body's lumps; body receives the model, null when no
    // face had a loop. Always true.
    bool writeBody(const TARVIdentifier& hostBody, TARVBRepExporter* exporter, St_BaseBRepBody*& body);
    // Every face of the body's 2D shells.
    bool writeShells(const TARVIdentifier& hostBody, TARVBRepExporter* exporter, St_BaseBRepBody*& body);

    // The sets of the face's loops join the body, made at the first set.
    void writeFace(const TARVIdentifier& hostFace, TARVBRepExporter* exporter, St_EdgeWireBody*& body);
    // The loops' sets in loop order; loops that give no edge left out.
    TARVDynamicArray<St_ConEdgeSet*> makeFaceEdgeSets(const TARVIdentifier& hostFace, TARVBRepExporter* exporter);
    // The loop's set, null when no edge of it is written.
    St_ConEdgeSet* makeLoopEdgeSet(const TARVIdentifier& hostLoop, TARVBRepExporter* exporter);

private:
    // The body in its representation, or null.
    static St_BaseBRepBody* finish(St_EdgeWireBody* body);

    unsigned counter_ = 1;
    double scale_;
    std::unique_ptr<St_WireVertexPool> vertices_;
    std::unique_ptr<St_WireEdgePool> edges_;
};
