#include "st_loopedgesetwriter.h"

St_LoopEdgeSetWriter::St_LoopEdgeSetWriter(double lengthScale) : scale_(lengthScale) {}
St_LoopEdgeSetWriter::~St_LoopEdgeSetWriter() = default;

bool St_LoopEdgeSetWriter::writeBody(const TARVIdentifier&, TARVBRepExporter*, St_BaseBRepBody*& body) {
    body = nullptr;
    return true;
}

bool St_LoopEdgeSetWriter::writeShells(const TARVIdentifier&, TARVBRepExporter*, St_BaseBRepBody*& body) {
    body = nullptr;
    return true;
}
