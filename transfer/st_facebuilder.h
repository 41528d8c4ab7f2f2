// Builds one host face as a FACE_SURFACE whose topology is its own: each
// loop an EDGE_LOOP (a degenerate loop a VERTEX_LOOP) with vertices of its
// own, each coedge an ORIENTED_EDGE (.T.) over an EDGE_CURVE of its own that
// runs the coedge's way. Nothing is shared between faces or loops, so a host
// edge used by two faces is written twice: the faces of a sheet written this
// way stand alone and share no edges.
//
// Only whole records are made: a face needs its surface and at least one
// bound, and a loop needs, for every coedge, an edge with a curve that can
// be written and a point at each end (the host vertex's, or, for an edge
// without vertices, the written curve's where the coedge starts). A face
// that cannot be made so answers NotDone and makes nothing. The loop the
// host calls outer is a FACE_OUTER_BOUND (one a face at most), the others
// FACE_BOUNDs.
#pragma once

#include "QELMResult.h"
#include "TARVIdentifier.h"
#include "Zr_Domain.h"

#include <cstdint>
#include <functional>
#include <vector>

class St_Curve;
class St_Face;
class St_Point;
class TARVBRepExporter;
class TARVZrGeometryExporter;

// What a writer needs of one coedge: its edge, the edge's curve, the two
// senses, the host vertices where the coedge starts and ends, and the edge's
// domain.
struct St_CoedgeEnds {
    TARVIdentifier coedge, edge, curve;
    TARVIdentifier start, end; // where the coedge starts and ends; may hold nothing
    TARVIdentifier startPoint, endPoint; // their points
    bool coedgeForward = true;   // the coedge runs with its edge
    bool edgeForward = true;     // the edge runs with its curve
    bool hasDomain = false;
    Zr_Domain domain;            // the edge's, from its start to its end

    // Fills the ends; false when the coedge has no edge or the edge no curve.
    bool read(TARVBRepExporter* exporter, const TARVIdentifier& coedge);
    // The coedge runs with the edge's curve.
    bool withCurve() const { return coedgeForward == edgeForward; }
    // The host curve's own parameter where the coedge starts (or ends).
    double hostParameter(bool atStart) const;
    // The host vertex's point where the coedge starts (or ends), at the
    // scale; null without one.
    St_Point* hostPoint(bool atStart, TARVZrGeometryExporter* geometry, double scale) const;
    // The written curve's point there (already scaled), the host parameter
    // mapped as the curve writer maps it; null without curve or domain.
    St_Point* curvePoint(bool atStart, St_Curve* written, TARVZrGeometryExporter* geometry) const;
    // The host's point, else the curve's.
    St_Point* makePoint(bool atStart, St_Curve* written, TARVZrGeometryExporter* geometry, double scale) const;
};

// The ends of every coedge of the loop, in loop order, into out; false when
// a coedge cannot be read, or has no point where it starts (with bothEnds:
// or ends) and no domain to find one on its curve.
bool St_ReadLoopEnds(TARVBRepExporter* exporter, const TARVIdentifier& loop, bool bothEnds,
                     std::vector<St_CoedgeEnds>& out);

// Each loop of the face in host order to visit (a loop that cannot be
// fetched is skipped); false as soon as visit answers false.
bool St_ForEachFaceLoop(TARVBRepExporter* exporter, const TARVIdentifier& face,
                        const std::function<bool(const TARVIdentifier& loop)>& visit);

class St_FaceBuilder {
public:
    St_FaceBuilder(int32_t count, double lengthScale) : curveCount(count), scale(lengthScale) {}

    // The running number reported to St_OptionDoc::ImportCurvePhase.
    int32_t curveCount = 1;
    // The length scale of the written geometry.
    double scale = 1.0;

    // The face, also the holder's object; null and NotDone when it cannot
    // be made whole.
    St_Face* buildFace(QELMResult& result, const TARVIdentifier& face, TARVBRepExporter* exporter,
                       TARVIdentifier& holder);
};
