#include "st_geomsetwriter.h"

St_GeomSetWriter::St_GeomSetWriter(TARVBRepExporter*, St_ImportContext*, St_BaseBRepBody* body, St_DocumentTag*)
    : body_(body) {}
St_GeomSetWriter::~St_GeomSetWriter() = default;
QELMResult St_GeomSetWriter::writeAcornVertices(const TARVIdentifier&) { return QELMResult(QELMResult::Success); }
bool St_GeomSetWriter::writeWireBodyEdges(const TARVIdentifier&, St_GeomSetBody*&) { return false; }
bool St_GeomSetWriter::writeLumpEdges(const TARVIdentifier&) { return false; }
