#include "st_edgesetwriter.h"

St_EdgeSetWriter::St_EdgeSetWriter(TARVBRepExporter*, St_BaseBRepBody* body, double) : body_(body) {}
St_EdgeSetWriter::~St_EdgeSetWriter() = default;
void St_EdgeSetWriter::addFaceEdges(const TARVIdentifier&) {}
bool St_EdgeSetWriter::makeBody() { return true; }

St_BodyEdgeSetWriter::St_BodyEdgeSetWriter(TARVBRepExporter* exporter, St_BaseBRepBody* body)
    : St_EdgeSetWriter(exporter, body, 1.0) {}
St_BodyEdgeSetWriter::~St_BodyEdgeSetWriter() = default;
QELMResult St_BodyEdgeSetWriter::writeLumpEdges(const TARVIdentifier&) { return QELMResult(QELMResult::Success); }
QELMResult St_BodyEdgeSetWriter::writeWireEdges(const TARVIdentifier&) { return QELMResult(QELMResult::Success); }
