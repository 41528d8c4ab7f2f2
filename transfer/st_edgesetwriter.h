// Writes host topology as an EDGE_BASED_WIREFRAME_MODEL of
// CONNECTED_EDGE_SETs: St_EdgeSetWriter one set per host face,
// St_BodyEdgeSetWriter one set of all edges of a body's wires or lumps.
#pragma once

#include "QELMResult.h"
#include "TARVIdentifier.h"

class St_BaseBRepBody;
class TARVBRepExporter;

class St_EdgeSetWriter {
public:
    St_EdgeSetWriter(TARVBRepExporter* exporter, St_BaseBRepBody* body, double lengthScale);
    virtual ~St_EdgeSetWriter();
    St_EdgeSetWriter(const St_EdgeSetWriter&) = delete;
    St_EdgeSetWriter& operator=(const St_EdgeSetWriter&) = delete;

    void addFaceEdges(const TARVIdentifier& hostFace);
    // Makes the body of the sets collected; always true.
    bool makeBody();
    St_BaseBRepBody* body() const { return body_; }

protected:
    St_BaseBRepBody* body_;
};

class St_BodyEdgeSetWriter : public St_EdgeSetWriter {
public:
    St_BodyEdgeSetWriter(TARVBRepExporter* exporter, St_BaseBRepBody* body);
    ~St_BodyEdgeSetWriter() override;

    QELMResult writeLumpEdges(const TARVIdentifier& hostBody);
    QELMResult writeWireEdges(const TARVIdentifier& hostBody);
};
