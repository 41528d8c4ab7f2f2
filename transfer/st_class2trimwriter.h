// Writes the faces of one host body as a GEOMETRIC_SET of curve-bounded
// surfaces (no topology), in a GEOMETRICALLY_BOUNDED_SURFACE_SHAPE_
// REPRESENTATION. Each face is a CURVE_BOUNDED_SURFACE over its surface
// (implicit_outer .F.), one boundary a loop: the loop the host calls outer
// (one a face at most) an OUTER_BOUNDARY_CURVE, the others BOUNDARY_CURVEs,
// each a COMPOSITE_CURVE_SEGMENT (.CONTINUOUS., .T.) a coedge over a
// TRIMMED_CURVE of the written edge curve, trimmed at the points where the
// coedge starts and ends and running with its basis when the coedge runs
// with the curve. A point the host has no vertex for (an edge without
// vertices) is the written curve's where the coedge starts or ends.
//
// Only whole records are made: a face needs its surface and one boundary
// at least (degenerate loops give none), and a loop each of its coedges'
// curves and end points; a face that cannot be made so is left out, and a
// body without a face written gives no set.
#pragma once

#include "QELMResult.h"
#include "TARVIdentifier.h"

#include <cstdint>

class St_CrvBndedSrf;
class St_GeomSetBody;
class TARVBRepExporter;

class St_Class2TrimWriter {
public:
    explicit St_Class2TrimWriter(double lengthScale) : scale(lengthScale) {}

    // Every face of the body's lumps; set receives the GEOMETRIC_SET, null
    // when none was made. True.
    static bool writeSolid(St_GeomSetBody*& set, const TARVIdentifier& hostBody, TARVBRepExporter* exporter);
    // Every face of the body's 2D shells.
    static bool writeSheet(St_GeomSetBody*& set, const TARVIdentifier& hostBody, TARVBRepExporter* exporter);
    // One face into the set held, made on the first face written. Success
    // when the face was written.
    static QELMResult addFace(St_GeomSetBody*& set, const TARVIdentifier& hostFace, TARVBRepExporter* exporter);

    // The face as a curve-bounded surface; null (NotDone) when it cannot be
    // made whole.
    St_CrvBndedSrf* makeCurveBoundedSurface(QELMResult& result, const TARVIdentifier& hostFace,
                                            TARVBRepExporter* exporter);

    // The running number reported to St_OptionDoc::ImportCurvePhase.
    int32_t curveCount = 1;
    double scale = 1.0;

private:
    static void finish(St_GeomSetBody* set);
};
