// Pools of wireframe topology being written: one vertex per position and
// one edge per host curve (of a host edge).
//
// St_WireVertexPool answers, for a position, the first pooled vertex within
// its tolerance (TARVPoint::IsWithinTolerance), in the order the vertices
// entered; a later vertex within the tolerance of an earlier one merges into
// it, and the pool does not compare its vertices with each other. Positions
// are the vertices' stored coordinates (St_Vertex::getGeometry), no scale
// applied. The look-up goes through St_PointPool, so it does not walk the
// whole pool.
//
// St_WireEdgePool makes an EDGE_CURVE once per host curve and host edge and
// hands the same edge back for them afterwards, whatever sense is asked
// then. An edge is made only over a curve written: a curve the curve writer
// does not write gives no edge (and is remembered, so it is not tried
// again). The caller sets the vertices of a new edge.
//
// Neither pool owns what it holds: the elements belong to the body being
// written.
#pragma once

#include "TARVGeom.h"
#include "TARVIdentifier.h"
#include "Zr_Domain.h"
#include "st_pointpool.h"

#include <cstddef>
#include <map>
#include <utility>
#include <vector>

class St_Curve;
class St_Edge;
class St_Vertex;
class TARVBRepExporter;

// How a curve written from a host curve (St_CurveWriteContext) is
// parametrised against it: the written curve at at(s) is the host curve at
// its own parameter s, times the length scale. A line keeps the host's
// parameter; every other curve is written in its natural one, s mapped by
// the host's GetCurveParameterization. So a host edge, which runs over its
// domain from its start vertex to its end vertex, runs with the written
// curve exactly when forward().
struct St_WrittenCurveMap {
    // False (the identity kept) when the host gives no curve type or, for a
    // curve other than a line, no usable parameterisation.
    bool read(TARVBRepExporter* exporter, const TARVIdentifier& curve);
    double at(double s) const { return scale * s + offset; }
    bool forward() const { return scale > 0.0; }
    double scale = 1.0;
    double offset = 0.0;
};

// The written curve's point at the host parameter s; false when the curve
// gives no kernel curve or the point is not finite.
bool St_WrittenCurvePoint(const St_Curve* curve, const St_WrittenCurveMap& map, double s, TARVPoint3D& point);
// The vertex identifier of the start (or end) of the host edge; none when
// the host gives none.
TARVIdentifier St_HostEdgeEnd(TARVBRepExporter* exporter, const TARVIdentifier& edge, bool start);
// Both ends of the domain are finite.
bool St_FiniteDomain(const Zr_Domain& domain);
// The host vertex's point times the length scale; false for an invalid
// vertex or a point the host refuses or that is not finite.
bool St_HostVertexPoint(TARVBRepExporter* exporter, const TARVIdentifier& vertex, double lengthScale,
                        TARVPoint3D& point);

class St_WireVertexPool {
public:
    explicit St_WireVertexPool(double tolerance);

    // The first pooled vertex at the vertex's position, else the vertex
    // itself, which joins the pool. A vertex without a point has no position:
    // it is answered as itself and not pooled. Null stays null.
    St_Vertex* findOrAdd(St_Vertex* vertex);
    // The first pooled vertex within the tolerance of the point (in written
    // units), else newVertexAt.
    St_Vertex* findOrCreateAt(const TARVPoint3D& point);
    // A new VERTEX_POINT over a new CARTESIAN_POINT at the point, pooled.
    St_Vertex* newVertexAt(const TARVPoint3D& point);

    size_t size() const { return vertices_.size(); }
    double tolerance() const { return tolerance_; }

private:
    double tolerance_;
    St_PointPool points_;
    std::vector<St_Vertex*> vertices_;
};

class St_WireEdgePool {
public:
    explicit St_WireEdgePool(double lengthScale);

    // The edge of the host curve (and host edge, when given), or a new one
    // made by create. made says whether this call made it. Null when the
    // curve is not written.
    St_Edge* findOrCreate(TARVBRepExporter* exporter, const TARVIdentifier& curve, bool sense,
                          const TARVIdentifier& hostEdge = TARVIdentifier(), bool* made = nullptr);
    // Writes the curve at the pool's scale and makes the EDGE_CURVE over it
    // (same_sense from sense, no vertices), pooled; null (and remembered)
    // when nothing was written.
    St_Edge* create(TARVBRepExporter* exporter, const TARVIdentifier& curve, bool sense,
                    const TARVIdentifier& hostEdge = TARVIdentifier());

    size_t size() const { return edges_.size(); }
    double lengthScale() const { return scale_; }

private:
    using Key = std::pair<const void*, const void*>;
    double scale_;
    // Looked up only, never walked.
    std::map<Key, St_Edge*> edges_;
};
