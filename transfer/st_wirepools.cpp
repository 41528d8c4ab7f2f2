/*
 * Helpers and pools for writing wires so that they share vertices and edges. The helpers read how
 * a host curve's parameter maps to the written curve, evaluate points there and fetch host vertex
 * positions; on failure they return false or an empty identifier and leave the caller's point
 * untouched. The vertex pool matches by position within a tolerance, while the edge pool matches
 * by host objects, so two equal curves held by different host objects give two edges.
 */
#include "st_wirepools.h"

#include "TARVBRepExporter.h"
#include "TARVZrGeometryExporter.h"
#include "st_curve.h"
#include "st_curvewriter.h"
#include "st_edge.h"
#include "st_point.h"
#include "st_vertex.h"

#include <cmath>

namespace {

bool finite(const TARVPoint3D& p) { return std::isfinite(p.x()) && std::isfinite(p.y()) && std::isfinite(p.z()); }

} // namespace

// --- helpers ---------------------------------------------------------------------

bool St_WrittenCurveMap::read(TARVBRepExporter* exporter, const TARVIdentifier& curve) {
    // Reset first, so a failed read leaves scale 1 and offset 0 instead of the numbers of an
    // earlier curve.
    scale = 1.0;
    offset = 0.0;
    TARVZrGeometryExporter* geometry = nullptr;
    if (!exporter || !exporter->GetGeometryExporter(geometry).IsSuccess() || !geometry) return false;
    int type = 0;
    if (!geometry->GetCurveType(curve, type).IsSuccess()) return false;
    // A line is written at the host's own parameter, so the reset values already are its map.
    if (type == TARVZrGeometryExporter::CurveLine) return true;
    // Read into locals so that rejected values never reach the members. A scale of 0 is refused
    // because it could not tell one parameter from another; the direction flag is not kept in the
    // map.
    double s = 1.0, o = 0.0;
    bool forward = true;
    if (!geometry->GetCurveParameterization(curve, s, o, forward).IsSuccess() || !std::isfinite(s) ||
        !std::isfinite(o) || s == 0.0)
        return false;
    scale = s;
    offset = o;
    return true;
}

bool St_WrittenCurvePoint(const St_Curve* curve, const St_WrittenCurveMap& map, double s, TARVPoint3D& point) {
    // Stops an unbounded domain end, such as infinity, from being evaluated.
    if (!curve || !std::isfinite(s)) return false;
    const TARVCurve3DHandle kernel = curve->getCurve();
    if (!kernel.IsValid()) return false;
    const TARVPoint3D p = kernel->eval(map.at(s));
    if (!finite(p)) return false;
    point = p;
    return true;
}

TARVIdentifier St_HostEdgeEnd(TARVBRepExporter* exporter, const TARVIdentifier& edge, bool start) {
    TARVIdentifier v;
    if (!exporter) return v;
    const QELMResult r = start ? exporter->GetStartVertexFromEdge(edge, v) : exporter->GetEndVertexFromEdge(edge, v);
    // A failed query gives an empty identifier, whatever the call left in v.
    return r.IsSuccess() ? v : TARVIdentifier();
}

bool St_FiniteDomain(const Zr_Domain& domain) { return std::isfinite(domain.low()) && std::isfinite(domain.high()); }

bool St_HostVertexPoint(TARVBRepExporter* exporter, const TARVIdentifier& vertex, double lengthScale,
                        TARVPoint3D& point) {
    if (!exporter || !vertex.IsValid()) return false;
    TARVIdentifier at;
    TARVZrGeometryExporter* geometry = nullptr;
    if (!exporter->GetPointFromVertex(vertex, at).IsSuccess() || !at.IsValid() ||
        !exporter->GetGeometryExporter(geometry).IsSuccess() || !geometry)
        return false;
    double c[3] = {0, 0, 0};
    if (!geometry->GetCartesianPointData(at, c).IsSuccess()) return false;
    const TARVPoint3D p(c[0] * lengthScale, c[1] * lengthScale, c[2] * lengthScale);
    // Tested after scaling, so a product that overflows is refused too. With a lengthScale of
    // 1000, a host x of 0.002 becomes 2.
    if (!finite(p)) return false;
    point = p;
    return true;
}

// --- vertices --------------------------------------------------------------------

St_WireVertexPool::St_WireVertexPool(double tolerance) : tolerance_(tolerance), points_(tolerance) {}

St_Vertex* St_WireVertexPool::findOrAdd(St_Vertex* vertex) {
    // Without a point there is no position to match, so the vertex goes back unpooled.
    if (!vertex || !vertex->getStPoint()) return vertex;
    const TARVPoint3D p = vertex->getGeometry();
    const long found = points_.find(p);
    // The index found in points_ is used in vertices_, so the two must grow together and in the
    // same order. Callers must go on with the returned vertex, which may not be the one passed in.
    if (found >= 0) return vertices_[static_cast<size_t>(found)];
    points_.add(p);
    vertices_.push_back(vertex);
    return vertex;
}

St_Vertex* St_WireVertexPool::findOrCreateAt(const TARVPoint3D& point) {
    const long found = points_.find(point);
    if (found >= 0) return vertices_[static_cast<size_t>(found)];
    return newVertexAt(point);
}

// Adds without searching, so calling it twice with one point makes two distinct vertices;
// findOrCreateAt is the call that shares.
St_Vertex* St_WireVertexPool::newVertexAt(const TARVPoint3D& point) {
    auto* vertex = new St_Vertex(new St_Point(point.x(), point.y(), point.z()));
    points_.add(point);
    vertices_.push_back(vertex);
    return vertex;
}

// --- edges -----------------------------------------------------------------------

St_WireEdgePool::St_WireEdgePool(double lengthScale) : scale_(lengthScale) {}

St_Edge* St_WireEdgePool::findOrCreate(TARVBRepExporter* exporter, const TARVIdentifier& curve, bool sense,
                                       const TARVIdentifier& hostEdge, bool* made) {
    if (made) *made = false;
    const auto at = edges_.find(Key(curve.GetObject(), hostEdge.GetObject()));
    // A stored null is returned as well, so a curve that failed once is not tried again. The sense
    // is not part of the key: an edge first made with true comes back unchanged when asked for
    // with false.
    if (at != edges_.end()) return at->second;
    St_Edge* edge = create(exporter, curve, sense, hostEdge);
    // True only for an edge made by this call; a pooled edge and a failed one both leave it false.
    if (made) *made = edge != nullptr;
    return edge;
}

St_Edge* St_WireEdgePool::create(TARVBRepExporter* exporter, const TARVIdentifier& curve, bool sense,
                                 const TARVIdentifier& hostEdge) {
    St_Edge* edge = nullptr;
    if (curve.IsValid()) {
        // The curve first: an edge without geometry is never made.
        St_CurveWriteContext context(scale_);
        QELMResult result;
        TARVIdentifier written;
        if (context.createCurve(result, exporter, curve, written)) {
            edge = new St_Edge();
            // The edge is set first because setEdgeCurve is given only the sense and relies on the
            // context for the edge.
            context.setEdge(edge);
            context.setEdgeCurve(sense);
        }
    }
    // Stored even when null, which is how findOrCreate remembers a failure.
    edges_[Key(curve.GetObject(), hostEdge.GetObject())] = edge;
    return edge;
}
