/*
 * Builds one face with its surface, bounds, edges and vertices from a host face. St_CoedgeEnds
 * gathers what the host knows of a coedge and turned into its running direction, and
 * St_ReadLoopEnds does so for a whole loop. buildFace first plans all loops, then makes the
 * points, the surface and the curves, and assembles the face last. Failures can occur only before
 * the assembly, where the points made so far are deleted and null is returned. Edges and vertices
 * are made anew for each face and not shared between faces.
 */
#include "st_facebuilder.h"

#include "TARVBRepExporter.h"
#include "TARVZrGeometryExporter.h"
#include "st_curve.h"
#include "st_curvewriter.h"
#include "st_face.h"
#include "st_facebound.h"
#include "st_loop.h"
#include "st_optiondoc.h"
#include "st_point.h"
#include "st_surfacewriter.h"

#include <cmath>
#include <vector>

// --- coedge ends ----------------------------------------------------------------

bool St_CoedgeEnds::read(TARVBRepExporter* exporter, const TARVIdentifier& c) {
    // Expects a freshly made object, because fields the host does not answer for keep the values
    // they had. True means only that there is an edge with a curve: vertices, points and domain
    // may all be missing, so the caller has to check for what it needs.
    coedge = c;
    if (!exporter || !c.IsValid()) return false;
    bool forward = true;
    if (exporter->IsCoedgeForward(c, forward).IsSuccess()) coedgeForward = forward;
    if (!exporter->GetEdgeFromCoedge(c, edge).IsSuccess() || !edge.IsValid()) return false;
    if (!exporter->GetCurveFromEdge(edge, curve).IsSuccess() || !curve.IsValid()) return false;
    forward = true;
    if (exporter->IsEdgeForward(edge, forward).IsSuccess()) edgeForward = forward;
    TARVIdentifier first, last;
    if (!exporter->GetStartVertexFromEdge(edge, first).IsSuccess()) first.Clear();
    if (!exporter->GetEndVertexFromEdge(edge, last).IsSuccess()) last.Clear();
    // Start and end follow the coedge, not the edge: a reversed coedge starts at the edge's last
    // vertex.
    start = coedgeForward ? first : last;
    end = coedgeForward ? last : first;
    if (start.IsValid() && !exporter->GetPointFromVertex(start, startPoint).IsSuccess()) startPoint.Clear();
    if (end.IsValid() && !exporter->GetPointFromVertex(end, endPoint).IsSuccess()) endPoint.Clear();
    Zr_Domain d;
    // Only a finite domain counts, as its bounds are used to evaluate the curve where a vertex is
    // missing.
    hasDomain = exporter->GetDomainFromEdge(edge, d).IsSuccess() && d.isFinite();
    if (hasDomain) domain = d;
    return true;
}

double St_CoedgeEnds::hostParameter(bool atStart) const {
    // The domain runs from the edge's start to its end, negated when the
    // edge runs against its curve.
    const bool edgeStart = atStart == coedgeForward;
    const double v = edgeStart ? domain.low() : domain.high();
    return edgeForward ? v : -v;
}

// Gives null both when the vertex has no point and when the translation fails; buildFace tells the
// two apart by testing startPoint itself.
St_Point* St_CoedgeEnds::hostPoint(bool atStart, TARVZrGeometryExporter* geometry, double scale) const {
    const TARVIdentifier& point = atStart ? startPoint : endPoint;
    if (!geometry || !point.IsValid()) return nullptr;
    St_PointTranslator translator(geometry, scale, point);
    return translator.getStPoint();
}

St_Point* St_CoedgeEnds::curvePoint(bool atStart, St_Curve* written, TARVZrGeometryExporter* geometry) const {
    if (!written || !hasDomain) return nullptr;
    double t = hostParameter(atStart);
    // Circles and ellipses are written with the host's natural angle.
    int type = 0;
    if (geometry && geometry->GetCurveType(curve, type).IsSuccess() && (type == 2 || type == 3)) {
        double s = 1.0, offset = 0.0;
        bool forward = true;
        // Maps the host parameter to the natural angle: with scale 2 and offset 0.5, parameter 1
        // becomes 2.5. If the host gives no parameterization, t is used as it is.
        if (geometry->GetCurveParameterization(curve, s, offset, forward).IsSuccess()) t = s * t + offset;
    }
    const TARVCurve3DHandle kernel = written->getCurve();
    if (!kernel.IsValid() || !std::isfinite(t)) return nullptr;
    // The curve was written in the scaled size already, so its point is taken without applying the
    // scale again. A result that is not finite counts as no point.
    const TARVPoint3D p = kernel->eval(t);
    if (!std::isfinite(p.x()) || !std::isfinite(p.y()) || !std::isfinite(p.z())) return nullptr;
    return new St_Point(p.x(), p.y(), p.z());
}

St_Point* St_CoedgeEnds::makePoint(bool atStart, St_Curve* written, TARVZrGeometryExporter* geometry,
                                   double scale) const {
    // The host's own point comes first, and the curve is evaluated only when there is none. The
    // caller owns the new point in either case.
    if (St_Point* p = hostPoint(atStart, geometry, scale)) return p;
    return curvePoint(atStart, written, geometry);
}

bool St_ReadLoopEnds(TARVBRepExporter* x, const TARVIdentifier& loop, bool bothEnds,
                     std::vector<St_CoedgeEnds>& out) {
    int m = 0;
    // If the count fails, m stays 0 and the loop reads as one without coedges, which still answers
    // true. When false is returned, out may already hold some coedges and should not be used.
    x->GetNumberOfCoedgesFromLoop(loop, m);
    for (int j = 0; j < m; ++j) {
        int k = j;
        TARVIdentifier coedge;
        St_CoedgeEnds ends;
        if (!x->GetCoedgeFromLoop(loop, k, coedge).IsSuccess() || !ends.read(x, coedge)) return false;
        // A coedge is usable if its points are known or can be computed from a domain. With
        // bothEnds false the start is enough, because its end is where the next coedge starts.
        const bool points = ends.startPoint.IsValid() && (!bothEnds || ends.endPoint.IsValid());
        if (!points && !ends.hasDomain) return false;
        out.push_back(ends);
    }
    return true;
}

bool St_ForEachFaceLoop(TARVBRepExporter* x, const TARVIdentifier& face,
                        const std::function<bool(const TARVIdentifier& loop)>& visit) {
    int n = 0;
    x->GetNumberOfLoopsFromFace(face, n);
    for (int i = 0; i < n; ++i) {
        int at = i;
        TARVIdentifier loop;
        // A loop that cannot be fetched is skipped without making the walk fail. False comes only
        // from a visitor that stops it, and a face without loops gives true.
        if (!x->GetLoopFromFace(face, at, loop).IsSuccess() || !loop.IsValid()) continue;
        if (!visit(loop)) return false;
    }
    return true;
}

// --- faces ----------------------------------------------------------------------

namespace {

// For a loop with coedges the three lists run in step by index k. A degenerate loop has no coedges
// or curves and just one point. The plan holds the points until vertices are made from them.
struct LoopPlan {
    bool outer = false;
    TARVIdentifier pointOfVertex;         // a degenerate loop's
    std::vector<St_CoedgeEnds> coedges;   // in loop order
    std::vector<St_Curve*> curves;        // one a coedge
    std::vector<St_Point*> points;        // where coedge k starts; [0] also where the last ends
};

void dropPoints(std::vector<LoopPlan>& loops) {
    for (LoopPlan& l : loops)
        for (St_Point*& p : l.points) {
            delete p;
            // The pointers are cleared so that no plan keeps a deleted point.
            p = nullptr;
        }
}

} // namespace

St_Face* St_FaceBuilder::buildFace(QELMResult& result, const TARVIdentifier& hostFace, TARVBRepExporter* x,
                                   TARVIdentifier& holder) {
    // Set to NotDone up front, so each early return reports failure without further code; holder
    // is left untouched in those cases.
    result = QELMResult(QELMResult::NotDone);
    if (!x || !hostFace.IsValid()) return nullptr;
    TARVZrGeometryExporter* geometry = nullptr;
    if (!x->GetGeometryExporter(geometry).IsSuccess() || !geometry) return nullptr;

    // What the loops need, asked before anything is made. A loop is written
    // whole or not at all, and so is its face.
    std::vector<LoopPlan> loops;
    bool outerTaken = false;
    const bool whole = St_ForEachFaceLoop(x, hostFace, [&](const TARVIdentifier& loop) {
        LoopPlan plan;
        if (!St_ReadLoopEnds(x, loop, false, plan.coedges)) return false;
        // A loop without coedges is kept only if it is degenerate and its vertex has a point.
        // Otherwise it is left out and the walk goes on, and a face with no loop kept is given up
        // below.
        if (plan.coedges.empty()) {
            bool degenerate = false;
            TARVIdentifier vertex;
            if (!x->IsLoopDegenerate(loop, degenerate).IsSuccess() || !degenerate ||
                !x->GetVertexFromLoop(loop, vertex).IsSuccess() || !vertex.IsValid() ||
                !x->GetPointFromVertex(vertex, plan.pointOfVertex).IsSuccess() || !plan.pointOfVertex.IsValid())
                return true;
        }
        bool outer = false;
        // At most one bound becomes the outer one: the first loop the host calls outer. If the
        // host names none, no bound is marked.
        if (!outerTaken && x->IsLoopOuter(loop, outer).IsSuccess() && outer) plan.outer = outerTaken = true;
        loops.push_back(std::move(plan));
        return true;
    });
    if (!whole) return nullptr;
    if (loops.empty()) return nullptr;

    // The host's points: where coedge k starts, and for a loop of one
    // coedge also where it ends, which is the same vertex.
    for (LoopPlan& l : loops) {
        if (l.coedges.empty()) {
            St_PointTranslator translator(geometry, scale, l.pointOfVertex);
            l.points.push_back(translator.getStPoint());
            if (!l.points.back()) {
                dropPoints(loops);
                return nullptr;
            }
            continue;
        }
        for (const St_CoedgeEnds& e : l.coedges) {
            St_Point* p = e.startPoint.IsValid() ? e.hostPoint(true, geometry, scale) : nullptr;
            // A point the host has but that cannot be translated ends the face. A missing one is
            // stored as null to keep the index in step and is filled from the curve later;
            // St_ReadLoopEnds has made sure that such a coedge has a domain.
            if (e.startPoint.IsValid() && !p) {
                dropPoints(loops);
                return nullptr;
            }
            l.points.push_back(p);
        }
    }

    // The surface: without it there is no face.
    bool sense = true;
    // The sense stays true if the host does not answer.
    x->IsFaceForward(hostFace, sense);
    TARVIdentifier surface;
    if (!x->GetSurfaceFromFace(hostFace, surface).IsSuccess() || !surface.IsValid()) {
        dropPoints(loops);
        return nullptr;
    }
    TARVStepSurfaceImporter surfaces(geometry, sense, scale);
    TARVIdentifier madeSurface;
    QELMResult r;
    surfaces.createSurface(r, surface, madeSurface);
    if (!surfaces.getResult()) {
        dropPoints(loops);
        return nullptr;
    }

    // The curves, then the points only a curve gives (edges without
    // vertices: where the coedge starts on its curve).
    for (LoopPlan& l : loops) {
        for (size_t k = 0; k < l.coedges.size(); ++k) {
            St_CurveWriteContext context(scale);
            TARVIdentifier madeCurve;
            St_Curve* curve = context.createCurve(r, x, l.coedges[k].curve, madeCurve);
            if (!curve) {
                dropPoints(loops);
                return nullptr;
            }
            l.curves.push_back(curve);
            // Only the gaps are filled, so points from the host take precedence over those
            // computed from the curve.
            if (!l.points[k]) l.points[k] = l.coedges[k].curvePoint(true, curve, geometry);
            if (!l.points[k]) {
                dropPoints(loops);
                return nullptr;
            }
        }
    }

    // Nothing from here on returns early. The points now pass to vertices, so dropPoints must not
    // be called after this line.
    auto* face = new St_Face(true);
    surfaces.setFace(face);
    surfaces.applyToFace();
    for (LoopPlan& l : loops) {
        auto* bound = new St_FaceBound();
        bound->setOuter(l.outer);
        bound->setOrientation(true);
        if (l.coedges.empty()) {
            bound->setBound(new St_VertexLoop(new St_Vertex(l.points[0])));
        } else {
            auto* loop = new St_EdgeLoop();
            St_Vertex* first = new St_Vertex(l.points[0]);
            St_Vertex* from = first;
            const size_t m = l.coedges.size();
            for (size_t k = 0; k < m; ++k) {
                // A coedge that ends on the host vertex it starts on ends
                // on its own start vertex.
                const St_CoedgeEnds& e = l.coedges[k];
                const bool closed = e.start.IsValid() && e.start.GetObject() == e.end.GetObject();
                // The last coedge ends on the first vertex, which closes the loop; in a loop of
                // one coedge that vertex serves as both start and end.
                St_Vertex* to = first;
                if (k + 1 < m && closed) {
                    // The next coedge starts on this same vertex, so its separate point is not
                    // needed. With three coedges of which the second is closed, the edges run v0
                    // to v1, v1 to v1 and v1 to v0, and the third point is deleted.
                    delete l.points[k + 1];
                    l.points[k + 1] = nullptr;
                    to = from;
                } else if (k + 1 < m) {
                    to = new St_Vertex(l.points[k + 1]);
                }
                auto* edge = new St_Edge();
                edge->setStartVertex(from);
                edge->setEndVertex(to);
                edge->setCurve(l.curves[k]);
                // The edge is built in the coedge's direction, so the oriented edge below is
                // always true and any reversal against the curve is recorded here.
                edge->setForward(e.withCurve());
                auto* oriented = new St_OrientedEdge();
                oriented->setOrientation(true);
                oriented->setEdgeElement(edge);
                loop->addEdge(oriented);
                // The count is not reset in this method, so progress runs on when several faces
                // are built with one builder.
                St_OptionDoc::ImportCurvePhase.setDone(curveCount);
                ++curveCount;
                from = to;
            }
            bound->setBound(loop);
        }
        face->addBound(bound);
    }
    holder.SetObject(face);
    result = QELMResult(QELMResult::Success);
    return face;
}
