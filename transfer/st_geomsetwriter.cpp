/*
 * Turns host edges and acorn vertices into trimmed curves and points, gathers them in two lists,
 * and moves the lists into a set element. makeTrimmedCurve and addPoint fill the lists;
 * addCompositeCurve and makeCurveSetBody empty both, so whichever runs next takes everything
 * gathered since the last emptying. Chaining looks at the written curves, not at host topology:
 * their ends are evaluated, merged into nodes by a tolerance, and followed from node to node. Edge
 * objects already handled are remembered for the writer's whole life, so an edge met again in a
 * later body is not written a second time.
 */
#include "st_geomsetwriter.h"

#include "TARVBRepExporter.h"
#include "TARVEvents.h"
#include "TARVOptions.h"
#include "TARVZrGeometryExporter.h"
#include "Zr_Def.h"
#include "st_attribtransfer.h"
#include "st_compositecurve.h"
#include "st_conics.h"
#include "st_curvewriter.h"
#include "st_enum.h"
#include "st_geomset.h"
#include "st_importcontext.h"
#include "st_optiondoc.h"
#include "st_point.h"
#include "st_pointpool.h"
#include "st_shaperep.h"
#include "st_trimmed.h"
#include "st_trimselect.h"

#include <cmath>
#include <vector>

namespace {

bool ok(const QELMResult& r) { return r.IsSuccess(); }

// Degrees exactly when the document writes its plane angle unit in degrees.
bool anglesInDegrees() {
    // A missing option counts as 0, so angles stay in radians unless the value is exactly 1.
    const TARVOption* option = TARVInternalOptionManager::GetOption(TARVOptionName::Zunto_Write_AngleInDegrees);
    return option && TARVOptionUtils::GetIntValue(option, 0) == 1;
}

// Calls f with every item of a host list, in index order (the count from
// `count`, started at 0); an item whose accessor fails is skipped.
template <class ItemOp, class F>
void eachItem(TARVBRepExporter* exporter, const TARVIdentifier& of,
              QELMResult (TARVBRepExporter::*count)(const TARVIdentifier&, int&), ItemOp item, F&& f) {
    // The count's result is not consulted: n starts at 0, so a call that leaves it alone gives an
    // empty loop.
    int n = 0;
    (exporter->*count)(of, n);
    for (int i = 0; i < n; ++i) {
        // A copy is passed, so the loop counter cannot change through the call, however the
        // accessor takes its index.
        int index = i;
        TARVIdentifier out;
        if ((exporter->*item)(of, index, out).IsSuccess()) f(out);
    }
}

// A conversion stage: fired when made, and marked finished by finish().
class StageEvent {
public:
    // The event object is kept because finish() fires the same one again. There is no destructor
    // to do it, so a stage left without finish() never sends its closing event.
    StageEvent(const char* name, int count) : event_(name, count, 1.0, true) { VOSKEventBus::Fire(event_); }
    void finish() {
        event_.SetFinished();
        VOSKEventBus::Fire(event_);
    }

private:
    TARVConversionStageEvent event_;
};

bool finite(const TARVPoint3D& p) { return std::isfinite(p.x()) && std::isfinite(p.y()) && std::isfinite(p.z()); }

// The ends of a written trimmed curve as it runs (file units): its basis
// evaluated at the trims, angles back in radians.
bool curveEnds(const St_TrimCurve& curve, double angleFactor, TARVPoint3D& start, TARVPoint3D& end) {
    // The cast gives null for a missing basis and for one that is not an St_Curve; either way the
    // curve has no known ends and will form a chain of its own.
    const auto* basis = dynamic_cast<const St_Curve*>(curve.getBasis());
    const St_TrimSelect* t1 = curve.startTrim();
    const St_TrimSelect* t2 = curve.endTrim();
    if (!basis || !t1 || !t2 || !t1->hasParameter() || !t2->hasParameter()) return false;
    const TARVCurve3DHandle kernel = basis->getCurve();
    if (!kernel.IsValid() || !kernel->isDefined()) return false;
    // makeTrimmedCurve multiplied the trims of circles and ellipses by the angle factor, so the
    // inverse is applied before evaluating: with degrees, a trim of 90 becomes 90 / 57.2958 =
    // 1.5708.
    const bool angular = dynamic_cast<const St_Circle*>(basis) || dynamic_cast<const St_Ellipse*>(basis);
    const double f = angular ? 1.0 / angleFactor : 1.0;
    // The first trim belongs to the edge's low end even when a negative map makes it the larger
    // number, so the ends need no swap for sense.
    start = kernel->eval(t1->getParameter() * f);
    end = kernel->eval(t2->getParameter() * f);
    return finite(start) && finite(end);
}

// One curve of a chain, run forward or backwards.
struct Link {
    // Index into the curve list given to chainCurves; it is valid only while that list keeps its
    // order.
    size_t curve;
    bool forward;
};

// The curves chained end to start: greedy from the first unused curve in
// list order, extended at its end and then at its start by the first
// unused curve met at that node. Curves without ends stand alone.
std::vector<std::vector<Link>> chainCurves(const TARVDynamicArray<St_TrimCurve*>& curves, double angleFactor,
                                           double tol, std::vector<bool>& closed) {
    // Three passes: ends to nodes, nodes to the curves that meet there, then the walk. For curves
    // 0: A to B, 1: C to B, 2: C to A, the walk starts with 0, takes 1 at B backwards, takes 2 at
    // C forward and is back at A, giving one closed chain 0, 1 (reversed), 2.
    const size_t n = curves.size();
    St_PointPool pool(tol);
    // -1 marks a curve without usable ends; both entries of a curve are set together or not at
    // all.
    std::vector<long> from(n, -1), to(n, -1);
    auto node = [&pool](const TARVPoint3D& p) {
        // Looking up before adding lets ends that the pool matches within tol share an index;
        // equal indices are the only test of touching used further down.
        const long i = pool.find(p);
        return i >= 0 ? i : pool.add(p);
    };
    for (size_t i = 0; i < n; ++i) {
        TARVPoint3D a, b;
        if (!curves[i] || !curveEnds(*curves[i], angleFactor, a, b)) continue;
        from[i] = node(a);
        to[i] = node(b);
    }
    // Per node the curves that meet it, in list order; cursors skip used ones.
    std::vector<std::vector<size_t>> at(pool.size());
    for (size_t i = 0; i < n; ++i) {
        if (from[i] < 0) continue;
        at[static_cast<size_t>(from[i])].push_back(i);
        // A curve whose two ends share a node is listed there once, not twice.
        if (to[i] != from[i]) at[static_cast<size_t>(to[i])].push_back(i);
    }
    std::vector<size_t> cursor(pool.size(), 0);
    std::vector<bool> used(n, false);
    auto take = [&](long where) -> long {
        if (where < 0) return -1;
        // The cursor only moves forward, which is sound because a used curve never becomes free
        // again; the node's list is thus scanned once over the whole run.
        const auto w = static_cast<size_t>(where);
        while (cursor[w] < at[w].size() && used[at[w][cursor[w]]]) ++cursor[w];
        return cursor[w] < at[w].size() ? static_cast<long>(at[w][cursor[w]]) : -1;
    };
    std::vector<std::vector<Link>> chains;
    closed.clear();
    for (size_t i = 0; i < n; ++i) {
        if (used[i] || !curves[i]) continue;
        used[i] = true;
        std::vector<Link> tail{{i, true}};
        std::vector<Link> head; // reversed: head.back() comes first
        long first = from[i], last = to[i];
        // A starting curve that closes on itself is a whole chain and is not extended. One met
        // during a walk is taken in instead, and leaves the walk at the same node.
        const bool loop = first >= 0 && first == last;
        if (first >= 0 && !loop) {
            // Stops as soon as the chain closes, leaving other curves at that node for later
            // chains. take() marks nothing, so the lookup made just before the closing test has no
            // effect on them.
            for (long c = take(last); c >= 0 && last != first; c = take(last)) {
                used[static_cast<size_t>(c)] = true;
                const bool fwd = from[static_cast<size_t>(c)] == last;
                tail.push_back({static_cast<size_t>(c), fwd});
                last = fwd ? to[static_cast<size_t>(c)] : from[static_cast<size_t>(c)];
            }
            // Mirror of the walk above: here a curve runs forward when it ends at the node. With
            // 0: B to C and 1: A to B, curve 1 is found at B and the chain becomes 1, 0. A chain
            // already closed skips this.
            for (long c = take(first); c >= 0 && last != first; c = take(first)) {
                used[static_cast<size_t>(c)] = true;
                const bool fwd = to[static_cast<size_t>(c)] == first;
                head.push_back({static_cast<size_t>(c), fwd});
                first = fwd ? from[static_cast<size_t>(c)] : to[static_cast<size_t>(c)];
            }
        }
        std::vector<Link> chain(head.rbegin(), head.rend());
        chain.insert(chain.end(), tail.begin(), tail.end());
        chains.push_back(std::move(chain));
        // Pushed once per chain, so closed[k] describes chains[k]. The test for first >= 0 keeps a
        // curve without ends, where both are -1, from counting as closed.
        closed.push_back(first >= 0 && first == last);
    }
    return chains;
}

} // namespace

St_GeomSetWriter::St_GeomSetWriter(TARVBRepExporter* exporter, St_ImportContext* context, St_BaseBRepBody* body,
                                   St_DocumentTag* document)
    : context_(context), exporter_(exporter), document_(document), body_(body),
      scale_(TARVOptionUtils::GetDoubleValue(St_OptionDoc::WriteFactor, 1.0)),
      angleFactor_(anglesInDegrees() ? 180.0 / Zr_Def::TARVPI : 1.0) {
    // Written as a negated comparison so that zero, negative and NaN factors all fall back to 1.
    if (!std::isfinite(scale_) || !(scale_ > 0.0)) scale_ = 1.0;
    // attributes_ stays null when neither setting asks for attributes or the exporter refuses, and
    // transferAttributes then does nothing.
    if (exporter_ && (St_AttribTransfer::translateAttributes() || St_AttribTransfer::layersSeparately())) {
        TARVAttributeExporter* a = nullptr;
        if (ok(exporter_->GetAttributeExporter(a))) attributes_ = a;
    }
}

St_GeomSetWriter::~St_GeomSetWriter() = default;

void St_GeomSetWriter::transferAttributes(const TARVIdentifier& source, St_DataElement* element) const {
    if (!attributes_ || !element) return;
    St_AttribTransfer transfer(document_);
    transfer.apply(source, element, attributes_, false);
}

void St_GeomSetWriter::report(const char* kind, const TARVIdentifier& source, const void* element) const {
    // Without a context no observer is told, and writing goes on as before.
    if (context_) context_->report(kind, source.GetObject(), element);
}

void St_GeomSetWriter::addPoint(St_Point* point) {
    if (point) points_.append(point);
}

QELMResult St_GeomSetWriter::makeTrimmedCurve(const TARVIdentifier& curve, const Zr_Domain& domain,
                                              TARVBRepExporter* exporter, St_TrimCurve*& made) {
    // Cleared first so that every early return leaves it null. Ends need only differ in parameter:
    // a full circle from 0 to 2 pi passes although both ends are the same point.
    made = nullptr;
    // A bounded curve needs two finite, distinct ends.
    if (!domain.isFinite() || !(domain.length() > Zr_Def::FuzzKnot)) return QELMResult(QELMResult::NotDone);
    TARVZrGeometryExporter* geometry = nullptr;
    if (!exporter || !ok(exporter->GetGeometryExporter(geometry)) || !geometry) return QELMResult(QELMResult::NotDone);
    int type = 0;
    QELMResult r = geometry->GetCurveType(curve, type);
    if (r.IsFailure()) return r;
    // The written curve's parameter from the host's own: a LINE is written
    // at the host's own parameter, the others at the natural one.
    double mapScale = 1.0, mapOffset = 0.0;
    // If the host gives no parameterization the identity map stays; s and o are separate so that
    // values from a failed call are not used.
    if (type != TARVZrGeometryExporter::CurveLine) {
        bool forward = true;
        double s = 1.0, o = 0.0;
        if (ok(geometry->GetCurveParameterization(curve, s, o, forward))) mapScale = s, mapOffset = o;
    }
    // A scale near zero would squeeze both trims into one value and leave its sign meaningless as
    // a direction.
    if (!std::isfinite(mapScale) || !std::isfinite(mapOffset) || !(std::fabs(mapScale) > Zr_Def::FuzzReal))
        return QELMResult(QELMResult::NotDone);
    const bool angular =
        type == TARVZrGeometryExporter::CurveCircle || type == TARVZrGeometryExporter::CurveEllipse;
    const double factor = angular ? angleFactor_ : 1.0;
    // Example: a circle with map scale -1, offset 6.2832 and domain 0 to 1.5708, in degrees, gets
    // trims 360 and 270 and, further down, a sense of false.
    const double t1 = (mapScale * domain.low() + mapOffset) * factor;
    const double t2 = (mapScale * domain.high() + mapOffset) * factor;
    if (!std::isfinite(t1) || !std::isfinite(t2)) return QELMResult(QELMResult::NotDone);

    St_CurveWriteContext context(scale_);
    TARVIdentifier output;
    St_Curve* basis = context.createCurve(r, exporter, curve, output);
    // A null basis with a successful code is turned into NotDone, so success is never returned
    // without a curve.
    if (!basis) return r.IsFailure() ? r : QELMResult(QELMResult::NotDone);
    auto* trimmed = new St_TrimCurve();
    trimmed->setCurve(basis);
    trimmed->setStTrim(new St_TrimSelect(t1));
    trimmed->setEndTrim(new St_TrimSelect(t2));
    trimmed->setForward(mapScale > 0.0);
    curves_.append(trimmed);
    made = trimmed;
    return QELMResult(QELMResult::Success);
}

bool St_GeomSetWriter::addCompositeCurve(const TARVIdentifier& hostBody, St_GeomSetBody* set) {
    if (!set || (curves_.isEmpty() && points_.isEmpty())) return false;
    std::vector<bool> closed;
    // The ends are compared in file units, so the host tolerance is scaled with them.
    const std::vector<std::vector<Link>> chains = chainCurves(curves_, angleFactor_, Zr_Def::FuzzPos * scale_, closed);
    St_CompositeCrv* first = nullptr;
    for (size_t k = 0; k < chains.size(); ++k) {
        auto* composite = new St_CompositeCrv();
        const std::vector<Link>& chain = chains[k];
        for (size_t j = 0; j < chain.size(); ++j) {
            auto* segment = new St_CompCrvSeg();
            segment->setParentCurve(curves_[chain[j].curve]);
            // An open chain of three segments gets continuous, continuous, discontinuous; in a
            // closed one the last segment meets the first again and all three are continuous.
            const bool lastOfOpen = j + 1 == chain.size() && !closed[k];
            segment->setTransition(St_Enum(lastOfOpen ? St_Enum::E_DISCONTINUOUS : St_Enum::E_CONTINUOUS));
            segment->setSameSense(St_Enum(chain[j].forward ? St_Enum::E_T : St_Enum::E_F));
            composite->addSegment(segment);
        }
        set->addElement(composite);
        // Each composite receives the body's attributes, but the body is reported once, with the
        // first composite.
        if (!first) first = composite;
        transferAttributes(hostBody, composite);
    }
    // The links index curves_, so it may be emptied only after the last segment is built.
    curves_.clear();
    for (St_Point* p : points_) set->addElement(p);
    points_.clear();
    if (first) report("WireBody", hostBody, first);
    return true;
}

bool St_GeomSetWriter::makeCurveSetBody() {
    // With nothing collected body_ keeps the value it had before the call.
    if (curves_.isEmpty() && points_.isEmpty()) return false;
    auto* set = new St_GeomCurveSetBody();
    for (St_TrimCurve* c : curves_) set->addElement(c);
    for (St_Point* p : points_) set->addElement(p);
    curves_.clear();
    points_.clear();
    auto* rep = new St_GeomBndedWirShapeRepresentation(set);
    set->setBrep(rep);
    body_ = set;
    return true;
}

QELMResult St_GeomSetWriter::writeAcornVertices(const TARVIdentifier& hostBody) {
    StageEvent stage("AcornVertex", TARVBRepExporterUtils::GetNumberOfVerticesIn0DAcornsFromBody(exporter_, hostBody));
    TARVZrGeometryExporter* geometry = nullptr;
    // A failed call must not leave a stray pointer for the point translator.
    if (exporter_ && !ok(exporter_->GetGeometryExporter(geometry))) geometry = nullptr;
    int acorns = 0, finished = 0;
    if (exporter_) exporter_->GetNumberOfAcornsFromBody(hostBody, acorns);
    for (int i = 0; i < acorns; ++i) {
        TARVIdentifier acorn;
        if (!ok(exporter_->GetAcornFromBody(hostBody, i, acorn))) continue;
        int vertices = 0;
        exporter_->GetNumberOfVerticesFromAcorn(acorn, vertices);
        for (int j = 0; j < vertices; ++j) {
            int index = j;
            TARVIdentifier vertex;
            QELMResult r = exporter_->GetVertexFromAcorn(acorn, index, vertex);
            St_Point* point = nullptr;
            if (ok(r)) {
                TARVIdentifier where;
                r = exporter_->GetPointFromVertex(vertex, where);
                if (ok(r)) {
                    const St_PointTranslator translator(geometry, scale_, where);
                    point = translator.getStPoint();
                    // The host delivered a point but none was written; the code changes so that
                    // the event below does not announce success.
                    if (!point) r = QELMResult(QELMResult::NotDone);
                }
            }
            if (point) {
                addPoint(point);
                report("Vertex", vertex, point);
                if (context_) context_->link(vertex, point, TARVBRepExporter::TARVBRepTypeVertex);
                transferAttributes(vertex, point);
                r = QELMResult(QELMResult::Success);
            }
            // Fired for failed vertices too, with a target around a null point and the code of the
            // step that failed.
            TARVIdentifier target(point, TARVBRepExporter::TARVBRepTypeVertex, nullptr, "St_DataElement");
            target.SetEntityTypeText("TARVBrepExporter::TARVBRepTypeVertex");
            TARVEndProcessEntityEvent::Fire(r, vertex, target, true, true);
        }
        // Counts acorns, not vertices; one that could not be fetched is passed over without a
        // number.
        TARVStartTranslateEntityEvent::Fire("AcornVertex", "BRep", ++finished);
    }
    stage.finish();
    // Takes all that is collected, so curves left over from earlier writeWireEdge calls would join
    // this body as well.
    makeCurveSetBody();
    return QELMResult(QELMResult::Success);
}

QELMResult St_GeomSetWriter::writeWireEdge(const TARVIdentifier& hostEdge) {
    if (!exporter_) return QELMResult(QELMResult::NotDone);
    TARVIdentifier curve;
    QELMResult r = exporter_->GetCurveFromEdge(hostEdge, curve);
    // A successful call with an invalid identifier also ends here, as NotDone.
    if (r.IsFailure() || !curve.IsValid()) return r.IsFailure() ? r : QELMResult(QELMResult::NotDone);
    Zr_Domain domain;
    r = exporter_->GetDomainFromEdge(hostEdge, domain);
    if (r.IsFailure()) return r;
    St_TrimCurve* made = nullptr;
    r = makeTrimmedCurve(curve, domain, exporter_, made);
    if (!made) return r.IsFailure() ? r : QELMResult(QELMResult::NotDone);
    report("WireEdge", hostEdge, made);
    if (context_) context_->link(hostEdge, made, TARVBRepExporter::TARVBRepTypeEdge);
    transferAttributes(hostEdge, made);
    QELMResult done(QELMResult::Success);
    const TARVIdentifier target(made, TARVBRepExporter::TARVBRepTypeEdge, nullptr, "St_DataElement");
    // Reached only for a written edge; the failures above return without an event.
    TARVEndTranslateEntityEvent::Fire(done, hostEdge, target);
    return QELMResult(QELMResult::Success);
}

void St_GeomSetWriter::writeEdgeOnce(const TARVIdentifier& hostEdge, int& counter) {
    // The object is recorded before the attempt, so an edge that fails is not tried again through
    // another wire or coedge.
    if (!hostEdge.IsValid() || !written_.insert(hostEdge.GetObject()).second) return;
    // The result is dropped on purpose of the loop: one refused edge does not stop the others, and
    // the counter below still advances.
    writeWireEdge(hostEdge);
    TARVStartTranslateEntityEvent::Fire("WireEdge", "BRep", ++counter);
}

bool St_GeomSetWriter::writeWireBodyEdges(const TARVIdentifier& hostBody, St_GeomSetBody*& sharedSet) {
    if (!exporter_ || !hostBody.IsValid()) return false;
    StageEvent stage("WireEdge", TARVBRepExporterUtils::GetNumberOfEdgesIn1DWiresFromBody(exporter_, hostBody));
    int counter = 0;
    using X = TARVBRepExporter;
    eachItem(exporter_, hostBody, &X::GetNumberOfWiresFromBody, &X::GetWireFromBody, [&](const TARVIdentifier& wire) {
        eachItem(exporter_, wire, &X::GetNumberOfEdgesFromWire, &X::GetEdgeFromWire,
                 [&](const TARVIdentifier& edge) { writeEdgeOnce(edge, counter); });
    });
    stage.finish();
    // The set is made only for something to hold.
    if (curves_.isEmpty() && points_.isEmpty()) return false;
    // The caller keeps the pointer between bodies: the first body with something to add makes the
    // set, later ones add to it.
    if (!sharedSet) {
        sharedSet = new St_GeomSetBody();
        sharedSet->setBrep(new St_GeomBndedSrfShapeRepresentation(sharedSet));
    }
    const bool added = addCompositeCurve(hostBody, sharedSet);
    QELMResult done(QELMResult::Success);
    const TARVIdentifier target(sharedSet, TARVBRepExporter::TARVBRepTypeBody, exporter_, "St_BodyTag");
    TARVEndTranslateEntityEvent::Fire(done, hostBody, target);
    return added;
}

bool St_GeomSetWriter::writeLumpEdges(const TARVIdentifier& hostBody) {
    if (!exporter_ || !hostBody.IsValid()) return false;
    StageEvent stage("WireEdge", TARVBRepExporterUtils::GetNumberOfEdgesIn3DLumpsFromBody(exporter_, hostBody));
    int counter = 0;
    using X = TARVBRepExporter;
    TARVBRepExporter* x = exporter_;
    // Edges are reached through the coedges of each face, so one between two faces turns up twice;
    // writeEdgeOnce lets only the first through.
    TARVBRepExporterUtils::ForEachFaceIn3DLumps(x, hostBody, [&](const TARVIdentifier& face) {
        eachItem(x, face, &X::GetNumberOfLoopsFromFace, &X::GetLoopFromFace, [&](const TARVIdentifier& loop) {
            eachItem(x, loop, &X::GetNumberOfCoedgesFromLoop, &X::GetCoedgeFromLoop, [&](const TARVIdentifier& coedge) {
                TARVIdentifier edge;
                if (ok(x->GetEdgeFromCoedge(coedge, edge))) writeEdgeOnce(edge, counter);
            });
        });
    });
    stage.finish();
    // Unlike wire bodies, these edges are not chained: each trimmed curve goes into the set by
    // itself.
    const bool made = makeCurveSetBody();
    QELMResult done(made ? QELMResult::Success : QELMResult::NotDone);
    // A failure is announced too, with a null target, so that an older body_ is not taken for the
    // result.
    const TARVIdentifier target(made ? body_ : nullptr, TARVBRepExporter::TARVBRepTypeBody, exporter_, "St_BodyTag");
    TARVEndTranslateEntityEvent::Fire(done, hostBody, target);
    return made;
}
