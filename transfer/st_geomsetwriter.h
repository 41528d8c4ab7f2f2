// Writes host wires, acorns and lump edges in the geometric-set form:
// TRIMMED_CURVEs, a COMPOSITE_CURVE per wire body in the stage's shared
// GEOMETRIC_SET, CARTESIAN_POINTs and GEOMETRIC_CURVE_SETs.
#pragma once

#include "QELMResult.h"
#include "TARVIdentifier.h"

class St_BaseBRepBody;
class St_DocumentTag;
class St_GeomSetBody;
class St_ImportContext;
class TARVBRepExporter;

class St_GeomSetWriter {
public:
    St_GeomSetWriter(TARVBRepExporter* exporter, St_ImportContext* context, St_BaseBRepBody* body,
                     St_DocumentTag* document);
    ~St_GeomSetWriter();
    St_GeomSetWriter(const St_GeomSetWriter&) = delete;
    St_GeomSetWriter& operator=(const St_GeomSetWriter&) = delete;

    // The acorns' vertices as a GEOMETRIC_CURVE_SET of points (body()).
    QELMResult writeAcornVertices(const TARVIdentifier& hostBody);
    // The wires' edges as one COMPOSITE_CURVE in the shared set, made when
    // null; true when the curve went into the set.
    bool writeWireBodyEdges(const TARVIdentifier& hostBody, St_GeomSetBody*& sharedSet);
    // The lumps' edges as a GEOMETRIC_CURVE_SET (body()); true when made.
    bool writeLumpEdges(const TARVIdentifier& hostBody);
    St_BaseBRepBody* body() const { return body_; }

private:
    St_BaseBRepBody* body_;
};
