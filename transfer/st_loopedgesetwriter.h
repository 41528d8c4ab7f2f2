// Writes the faces of a host sheet as an EDGE_BASED_WIREFRAME_MODEL: one
// CONNECTED_EDGE_SET per loop, vertices pooled by position and edges by
// host curve within each face.
#pragma once

#include "TARVIdentifier.h"

class St_BaseBRepBody;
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

private:
    double scale_;
};
