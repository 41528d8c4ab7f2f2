/*
 * Collects host edges into edge sets and wraps the sets in one wireframe body. The walks over
 * faces, lumps or wires ask getEdge for each host edge, which answers from a cache or has makeEdge
 * build the curve and its two vertices. keepSet then gathers the filled sets and makeBody puts
 * them into a body. The edge and vertex caches are shared by all sets of a writer, so neighbouring
 * edges meet in the same vertex object; a writer should therefore serve one body.
 */
#include "st_edgesetwriter.h"

#include "TARVBRepExporter.h"
#include "TARVOptions.h"
#include "Zr_Def.h"
#include "st_curve.h"
#include "st_curvewriter.h"
#include "st_edge.h"
#include "st_optiondoc.h"
#include "st_point.h"
#include "st_shaperep.h"
#include "st_vertex.h"
#include "st_wirebody.h"
#include "st_wirepools.h"
#include "st_wireshell.h"

#include <unordered_set>

namespace {

// Every coedge's edge of every loop of the face, with the coedge's sense.
template <class Visit>
void forEachCoedgeEdge(TARVBRepExporter* x, const TARVIdentifier& face, const Visit& visit) {
    // A loop or coedge the host cannot give is skipped and the walk goes on, so the visitor may
    // see only part of a face.
    int loops = 0;
    if (!x->GetNumberOfLoopsFromFace(face, loops).IsSuccess()) return;
    for (int i = 0; i < loops; ++i) {
        // The call gets a copy of the index, so the loop counter stays intact even if the call
        // changes its argument. The coedge index below is copied for the same reason.
        int at = i;
        TARVIdentifier loop;
        if (!x->GetLoopFromFace(face, at, loop).IsSuccess() || !loop.IsValid()) continue;
        int coedges = 0;
        if (!x->GetNumberOfCoedgesFromLoop(loop, coedges).IsSuccess()) continue;
        for (int j = 0; j < coedges; ++j) {
            int k = j;
            TARVIdentifier coedge, edge;
            if (!x->GetCoedgeFromLoop(loop, k, coedge).IsSuccess() || !coedge.IsValid()) continue;
            if (!x->GetEdgeFromCoedge(coedge, edge).IsSuccess() || !edge.IsValid()) continue;
            bool forward = true;
            x->IsCoedgeForward(coedge, forward);
            visit(edge, forward);
        }
    }
}

} // namespace

// --- one set per face ----------------------------------------------------------------

St_EdgeSetWriter::St_EdgeSetWriter(TARVBRepExporter* exporter, St_BaseBRepBody* body, double lengthScale)
    : body_(body), exporter_(exporter), scale_(lengthScale) {}

St_EdgeSetWriter::~St_EdgeSetWriter() = default;

void St_EdgeSetWriter::addFaceEdges(const TARVIdentifier& hostFace) {
    if (!exporter_ || !hostFace.IsValid()) return;
    int loops = 0;
    if (!exporter_->GetNumberOfLoopsFromFace(hostFace, loops).IsSuccess() || loops < 1) return;
    auto* set = new St_ConEdgeSet();
    std::unordered_set<const St_Edge*> inSet;
    // A seam edge is met twice in one face, but getEdge returns the same object both times and
    // inSet lets it in once. inSet lasts for one face only, so an edge shared by two faces stands
    // in both their sets.
    forEachCoedgeEdge(exporter_, hostFace, [&](const TARVIdentifier& edge, bool forward) {
        St_Edge* e = getEdge(edge, forward);
        if (e && inSet.insert(e).second) set->addEdge(e);
    });
    keepSet(set);
}

// Takes over the set: it is either kept in the list or deleted, and the caller must not use an
// empty one afterwards.
void St_EdgeSetWriter::keepSet(St_ConEdgeSet* set) {
    if (!set) return;
    if (set->edges.isEmpty()) {
        delete set;
        return;
    }
    edgeSets_.append(set);
}

// Each call with sets collected makes a new body over the whole list, so it belongs after the last
// set. With no sets, body_ keeps the value given to the constructor.
bool St_EdgeSetWriter::makeBody() {
    St_OptionDoc::ImportPhase.setMax(-1);
    // The schema wants at least one edge set in the model.
    if (!edgeSets_.isEmpty()) {
        auto* body = new St_EdgeWireBody();
        for (St_ConEdgeSet* set : edgeSets_) body->addEdgeSet(set);
        body->setBrep(new St_ShellWireShape(body));
        body_ = body;
    }
    St_OptionDoc::ImportPhase.setOver();
    return true;
}

St_Vertex* St_EdgeSetWriter::vertexAt(const TARVIdentifier& hostVertex, const TARVPoint3D& point) {
    auto* v = new St_Vertex(new St_Point(point.x(), point.y(), point.z()));
    // An existing entry would be overwritten, so callers look the host vertex up first. A vertex
    // without a host object is not cached and cannot be found again.
    if (hostVertex.IsValid()) vertices_[hostVertex.GetObject()] = v;
    return v;
}

St_Vertex* St_EdgeSetWriter::getVertex(const TARVIdentifier& hostVertex) {
    if (!hostVertex.IsValid()) return nullptr;
    const auto at = vertices_.find(hostVertex.GetObject());
    if (at != vertices_.end()) return at->second;
    TARVPoint3D p;
    if (!St_HostVertexPoint(exporter_, hostVertex, scale_, p)) return nullptr;
    return vertexAt(hostVertex, p);
}

St_Edge* St_EdgeSetWriter::getEdge(const TARVIdentifier& hostEdge, bool coedgeForward) {
    if (!exporter_ || !hostEdge.IsValid()) return nullptr;
    const auto at = edges_.find(hostEdge.GetObject());
    if (at != edges_.end()) return at->second;
    Zr_Domain domain;
    // A missing domain is not yet a failure: makeEdge needs it only when an end has no point of
    // its own.
    if (!exporter_->GetDomainFromEdge(hostEdge, domain).IsSuccess()) domain = Zr_Domain();
    TARVIdentifier curve;
    if (!exporter_->GetCurveFromEdge(hostEdge, curve).IsSuccess()) curve.Clear();
    St_Edge* edge = makeEdge(St_HostEdgeEnd(exporter_, hostEdge, true), St_HostEdgeEnd(exporter_, hostEdge, false), curve, domain);
    // Only the call that makes the edge can turn it; later calls get it as it stands, whatever
    // sense they pass. An edge from A to B that runs with its curve becomes B to A running against
    // it, so the shape is unchanged. Both vertices are taken out before either is set again.
    if (edge && !coedgeForward) {
        // Turned to run the way the first coedge that met it runs.
        St_Vertex* s = edge->giveStartVertex();
        St_Vertex* e = edge->giveEndVertex();
        edge->setStartVertex(e);
        edge->setEndVertex(s);
        edge->setForward(!edge->isForward());
    }
    // An edge that cannot be written is not tried again.
    edges_[hostEdge.GetObject()] = edge;
    return edge;
}

St_Edge* St_EdgeSetWriter::makeEdge(const TARVIdentifier& start, const TARVIdentifier& end,
                                    const TARVIdentifier& curve, const Zr_Domain& domain) {
    if (!exporter_ || !curve.IsValid()) return nullptr;
    // What each end has: a vertex met before, else its host point.
    auto known = [this](const TARVIdentifier& id, St_Vertex*& v, TARVPoint3D& p) {
        v = nullptr;
        if (!id.IsValid()) return false;
        const auto at = vertices_.find(id.GetObject());
        if (at != vertices_.end()) v = at->second;
        return v != nullptr || St_HostVertexPoint(exporter_, id, scale_, p);
    };
    St_Vertex* vs = nullptr;
    St_Vertex* ve = nullptr;
    TARVPoint3D ps, pe;
    const bool hasStart = known(start, vs, ps);
    // When both ends are the same host vertex, the second lookup is skipped and one vertex serves
    // both ends.
    const bool sameEnds = start.IsValid() && start == end;
    const bool hasEnd = sameEnds ? hasStart : known(end, ve, pe);
    // An end without a point is taken from the curve at that end.
    if ((!hasStart || !hasEnd) && !St_FiniteDomain(domain)) return nullptr;

    St_WrittenCurveMap map;
    map.read(exporter_, curve);
    St_CurveWriteContext context(scale_);
    QELMResult result;
    TARVIdentifier written;
    St_Curve* c = context.createCurve(result, exporter_, curve, written);
    if (!c) return nullptr;
    // Both points are settled before any vertex is made, so an edge given up here leaves nothing
    // behind in the vertex cache.
    if (!hasStart && !St_WrittenCurvePoint(c, map, domain.low(), ps)) return nullptr;
    if (!hasEnd && !St_WrittenCurvePoint(c, map, domain.high(), pe)) return nullptr;

    // If the host vertex exists but its point was refused, the point from the curve is cached
    // under it, and later edges at that vertex reuse this one.
    if (!vs) vs = vertexAt(start, ps);
    if (sameEnds) {
        ve = vs;
    } else if (!ve) {
        // An open end that falls on the start (a closed edge without
        // vertices) shares the start's vertex.
        const bool closes = !hasEnd && TARVPoint::IsWithinTolerance(pe, vs->getGeometry(), Zr_Def::FuzzPos);
        ve = closes ? vs : vertexAt(end, pe);
    }
    auto* edge = new St_Edge();
    context.setEdge(edge);
    context.setEdgeCurve(map.forward());
    edge->setStartVertex(vs);
    edge->setEndVertex(ve);
    return edge;
}

// --- one set per body ----------------------------------------------------------------

St_BodyEdgeSetWriter::St_BodyEdgeSetWriter(TARVBRepExporter* exporter, St_BaseBRepBody* body)
    : St_EdgeSetWriter(exporter, body, TARVOptionUtils::GetDoubleValue(St_OptionDoc::WriteFactor, 1.0)) {}

St_BodyEdgeSetWriter::~St_BodyEdgeSetWriter() = default;

QELMResult St_BodyEdgeSetWriter::addEdgeToSet(const TARVIdentifier& hostEdge, St_ConEdgeSet*& set) {
    // The edge is asked for without a coedge sense, so a new edge keeps its own direction. The set
    // is made only once there is an edge for it, so it can still be null when the walk ends, which
    // keepSet accepts.
    if (St_Edge* e = getEdge(hostEdge)) {
        if (!set) set = new St_ConEdgeSet();
        set->addEdge(e);
    }
    return QELMResult(QELMResult::Success);
}

void St_BodyEdgeSetWriter::addOnce(const TARVIdentifier& hostEdge, St_ConEdgeSet*& set) {
    // An edge is marked as seen before it is written, so one that fails is not asked for again.
    // The marks last as long as the writer: a second walk on the same writer leaves out what the
    // first one met.
    if (hostEdge.IsValid() && seen_.insert(hostEdge.GetObject()).second) addEdgeToSet(hostEdge, set);
}

QELMResult St_BodyEdgeSetWriter::writeLumpEdges(const TARVIdentifier& hostBody) {
    St_ConEdgeSet* set = nullptr;
    if (exporter_ && hostBody.IsValid())
        TARVBRepExporterUtils::ForEachFaceIn3DLumps(exporter_, hostBody, [&](const TARVIdentifier& face) {
            // Faces that share an edge both report it; addOnce drops the repeats, so the set
            // follows the order of first meeting.
            forEachCoedgeEdge(exporter_, face, [&](const TARVIdentifier& edge, bool) { addOnce(edge, set); });
        });
    keepSet(set);
    makeBody();
    return QELMResult(QELMResult::Success);
}

QELMResult St_BodyEdgeSetWriter::writeWireEdges(const TARVIdentifier& hostBody) {
    St_ConEdgeSet* set = nullptr;
    int wires = 0;
    if (exporter_ && hostBody.IsValid() && exporter_->GetNumberOfWiresFromBody(hostBody, wires).IsSuccess())
        for (int i = 0; i < wires; ++i) {
            TARVIdentifier wire;
            if (!exporter_->GetWireFromBody(hostBody, i, wire).IsSuccess() || !wire.IsValid()) continue;
            int edges = 0;
            if (!exporter_->GetNumberOfEdgesFromWire(wire, edges).IsSuccess()) continue;
            for (int j = 0; j < edges; ++j) {
                TARVIdentifier edge;
                // Wires that share an edge add it once, because seen_ covers all the wires and not
                // just the current one.
                if (exporter_->GetEdgeFromWire(wire, j, edge).IsSuccess()) addOnce(edge, set);
            }
        }
    keepSet(set);
    makeBody();
    return QELMResult(QELMResult::Success);
}
