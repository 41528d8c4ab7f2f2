/*
 * Walks a host sheet face by face and turns each loop into one edge set, gathering the sets in a
 * single wire body. Control runs from writeBody or writeShells through writeFace and
 * makeFaceEdgeSets down to makeLoopEdgeSet, where the edges and vertices are made. The two pools
 * and the progress counter are members that the loops of a face share. Only writeFace renews them,
 * so a caller that enters at makeFaceEdgeSets or makeLoopEdgeSet goes on with the pools as they
 * stand. finish comes last and wraps the body in its shape representation.
 */
#include "st_loopedgesetwriter.h"

#include "TARVBRepExporter.h"
#include "Zr_Def.h"
#include "st_curve.h"
#include "st_edge.h"
#include "st_optiondoc.h"
#include "st_shaperep.h"
#include "st_vertex.h"
#include "st_wirebody.h"
#include "st_wirepools.h"
#include "st_wireshell.h"

#include <unordered_set>
#include <vector>

namespace {

// One end of a coedge: its host vertex and its parameter on the edge's
// domain.
struct End {
    TARVIdentifier vertex;
    double t = 0.0;
    bool hasPoint = false;
    TARVPoint3D point;
};

} // namespace

St_LoopEdgeSetWriter::St_LoopEdgeSetWriter(double lengthScale)
    : scale_(lengthScale), vertices_(new St_WireVertexPool(Zr_Def::FuzzPos)), edges_(new St_WireEdgePool(lengthScale)) {}

St_LoopEdgeSetWriter::~St_LoopEdgeSetWriter() = default;

St_BaseBRepBody* St_LoopEdgeSetWriter::finish(St_EdgeWireBody* body) {
    // A null body passes straight through, so a sheet that gave no set gets no representation
    // either.
    if (body) body->setBrep(new St_ShellWireShape(body));
    return body;
}

bool St_LoopEdgeSetWriter::writeBody(const TARVIdentifier& hostBody, TARVBRepExporter* exporter,
                                     St_BaseBRepBody*& body) {
    // Stays null until writeFace meets a first set; being passed by reference, it collects the
    // sets of every face.
    St_EdgeWireBody* made = nullptr;
    if (exporter && hostBody.IsValid())
        TARVBRepExporterUtils::ForEachFaceIn3DLumps(exporter, hostBody,
                                                    [&](const TARVIdentifier& face) { writeFace(face, exporter, made); });
    body = finish(made);
    return true;
}

bool St_LoopEdgeSetWriter::writeShells(const TARVIdentifier& hostBody, TARVBRepExporter* exporter,
                                       St_BaseBRepBody*& body) {
    St_EdgeWireBody* made = nullptr;
    int shells = 0;
    if (exporter && hostBody.IsValid() && exporter->GetNumberOfShellsFromBody(hostBody, shells).IsSuccess())
        for (int i = 0; i < shells; ++i) {
            TARVIdentifier shell;
            // A shell or face that cannot be fetched is passed over and the others are still
            // written.
            if (!exporter->GetShellFromBody(hostBody, i, shell).IsSuccess() || !shell.IsValid()) continue;
            int faces = 0;
            if (!exporter->GetNumberOfFacesFromShell(shell, faces).IsSuccess()) continue;
            for (int j = 0; j < faces; ++j) {
                TARVIdentifier face;
                if (exporter->GetFaceFromShell(shell, j, face).IsSuccess() && face.IsValid())
                    writeFace(face, exporter, made);
            }
        }
    body = finish(made);
    return true;
}

void St_LoopEdgeSetWriter::writeFace(const TARVIdentifier& hostFace, TARVBRepExporter* exporter,
                                     St_EdgeWireBody*& body) {
    // Nothing is shared between faces.
    counter_ = 1;
    vertices_.reset(new St_WireVertexPool(Zr_Def::FuzzPos));
    edges_.reset(new St_WireEdgePool(scale_));
    for (St_ConEdgeSet* set : makeFaceEdgeSets(hostFace, exporter)) {
        if (!body) body = new St_EdgeWireBody();
        body->addEdgeSet(set);
    }
}

TARVDynamicArray<St_ConEdgeSet*> St_LoopEdgeSetWriter::makeFaceEdgeSets(const TARVIdentifier& hostFace,
                                                                       TARVBRepExporter* exporter) {
    TARVDynamicArray<St_ConEdgeSet*> sets;
    int loops = 0;
    if (!exporter || !hostFace.IsValid() || !exporter->GetNumberOfLoopsFromFace(hostFace, loops).IsSuccess())
        return sets;
    for (int i = 0; i < loops; ++i) {
        // The call gets a copy of the index, so the loop counter is out of its reach.
        int at = i;
        TARVIdentifier loop;
        if (!exporter->GetLoopFromFace(hostFace, at, loop).IsSuccess() || !loop.IsValid()) continue;
        if (St_ConEdgeSet* set = makeLoopEdgeSet(loop, exporter)) sets.append(set);
    }
    return sets;
}

St_ConEdgeSet* St_LoopEdgeSetWriter::makeLoopEdgeSet(const TARVIdentifier& hostLoop, TARVBRepExporter* exporter) {
    int count = 0;
    if (!exporter || !hostLoop.IsValid() || !exporter->GetNumberOfCoedgesFromLoop(hostLoop, count).IsSuccess())
        return nullptr;
    // The coedges there are: the chain runs over them.
    std::vector<TARVIdentifier> coedges;
    for (int k = 0; k < count; ++k) {
        int at = k;
        TARVIdentifier coedge;
        if (exporter->GetCoedgeFromLoop(hostLoop, at, coedge).IsSuccess() && coedge.IsValid()) coedges.push_back(coedge);
    }
    // The loop closes on its first vertex only when no coedge is missing.
    bool intact = static_cast<int>(coedges.size()) == count;
    St_ConEdgeSet* set = nullptr;
    std::unordered_set<const St_Edge*> inSet;
    St_Vertex* first = nullptr;
    St_Vertex* previous = nullptr;
    const size_t n = coedges.size();
    for (size_t k = 0; k < n; ++k) {
        const TARVIdentifier& coedge = coedges[k];
        // first is still null for a loop of one coedge, so its two ends are pooled by position
        // instead.
        const bool closing = intact && k + 1 == n && n > 1;
        St_Vertex* reached = nullptr;
        TARVIdentifier edge, curve;
        if (exporter->GetEdgeFromCoedge(coedge, edge).IsSuccess() && edge.IsValid() &&
            exporter->GetCurveFromEdge(edge, curve).IsSuccess() && curve.IsValid()) {
            bool forward = true;
            exporter->IsCoedgeForward(coedge, forward);
            St_WrittenCurveMap map;
            map.read(exporter, curve);
            Zr_Domain domain;
            // An end that needs the curve then depends on whether St_FiniteDomain accepts this
            // default domain.
            if (!exporter->GetDomainFromEdge(edge, domain).IsSuccess()) domain = Zr_Domain();
            // The coedge runs from `from` to `to` on the edge's domain.
            End from, to;
            from.vertex = St_HostEdgeEnd(exporter, edge, forward);
            to.vertex = St_HostEdgeEnd(exporter, edge, !forward);
            // On a domain from 0 to 5 a reversed coedge has from.t = 5 and to.t = 0, matching the
            // flipped flag in the vertex lookups above.
            from.t = forward ? domain.low() : domain.high();
            to.t = forward ? domain.high() : domain.low();
            // An end whose vertex is already known from the chain counts as having a point, but
            // its point field is not filled. vertexAt must therefore not be called for it, which
            // the choices of s and t below ensure.
            from.hasPoint = previous || St_HostVertexPoint(exporter, from.vertex, scale_, from.point);
            to.hasPoint = (closing && first) || St_HostVertexPoint(exporter, to.vertex, scale_, to.point);
            bool made = false;
            St_Edge* e = nullptr;
            // An end without a point needs the curve over a finite domain.
            if ((from.hasPoint && to.hasPoint) || St_FiniteDomain(domain))
                e = edges_->findOrCreate(exporter, curve, forward == map.forward(), edge, &made);
            // Only an edge made just now gets its ends here. Setting them again on a pooled edge
            // would change what the earlier coedge wrote.
            if (e && made) {
                const St_Curve* c = e->getStCurve();
                auto vertexAt = [&](End& end) -> St_Vertex* {
                    if (!end.hasPoint && !St_WrittenCurvePoint(c, map, end.t, end.point)) return nullptr;
                    return vertices_->findOrCreateAt(end.point);
                };
                St_Vertex* s = previous ? previous : vertexAt(from);
                St_Vertex* t = closing && first ? first : vertexAt(to);
                // Left out (and never listed) when an end has no point.
                if (s && t) {
                    e->setStartVertex(s);
                    e->setEndVertex(t);
                }
            }
            if (e && e->giveStartVertex() && e->giveEndVertex()) {
                // A pooled edge keeps its ends; the coedge leaves it at the
                // end it runs to.
                const bool with = (forward == map.forward()) == e->isForward();
                St_Vertex* start = with ? e->giveStartVertex() : e->giveEndVertex();
                reached = with ? e->giveEndVertex() : e->giveStartVertex();
                if (!first) first = start;
                // Both coedges of a seam give the same edge, and the insert succeeds only for the
                // first of them.
                if (inSet.insert(e).second) {
                    if (!set) set = new St_ConEdgeSet();
                    set->addEdge(e);
                }
            }
        }
        // Null after a coedge that gave nothing, so the next one places its start by position.
        previous = reached;
        // After a gap the closing coedge no longer takes over the first vertex but looks up its
        // own end.
        if (!reached) intact = false;
        St_OptionDoc::ImportCurvePhase.setDone(counter_);
        // Counts coedges across the loops of the face, whether or not they gave an edge.
        ++counter_;
    }
    return set;
}
