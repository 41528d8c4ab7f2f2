#include "TARVNativeBRepExporter.h"

#include "TARVGeometryExporter.h"
#include "TARVNativeModel.h"

namespace {

QELMResult done() { return QELMResult(QELMResult::Success); }
QELMResult notDone() { return QELMResult(QELMResult::NotDone); }

template <class T>
T* ptr(T* p) {
    return p;
}
template <class T>
T* ptr(const std::unique_ptr<T>& p) {
    return p.get();
}

// The item at index of the list as an object pointer, null outside it.
template <class List>
const void* item(const List& list, int index) {
    if (index < 0 || static_cast<size_t>(index) >= list.size()) return nullptr;
    return ptr(list[static_cast<size_t>(index)]);
}

int count(size_t n) { return static_cast<int>(n); }

} // namespace

TARVNativeBRepExporter::TARVNativeBRepExporter(TARVNativeDocument* document)
    : TARVDefaultBRepExporter(document), document_(document), attributes_(document) {}

TARVNativeBRepExporter::~TARVNativeBRepExporter() = default;

// ---- identifiers -----------------------------------------------------------------

void TARVNativeBRepExporter::update() {
    if (!document_) return;
    const int bodies = document_->GetNumberOfBodies();
    for (; bodiesSeen_ < bodies; ++bodiesSeen_) {
        const TARVNativeBody* body = document_->GetBody(bodiesSeen_);
        objects_.emplace(body, Kind::Body);
        for (const auto& lump : body->lumps) {
            objects_.emplace(lump.get(), Kind::Lump);
            for (const auto& volume : lump->volumes) {
                objects_.emplace(volume.get(), Kind::Volume);
                for (const auto& shell : volume->shells) objects_.emplace(shell.get(), Kind::Shell);
            }
        }
        for (const auto& shell : body->sheets) objects_.emplace(shell.get(), Kind::Shell);
        for (const TARVNativeFace* face : body->faces()) {
            objects_.emplace(face, Kind::Face);
            for (const auto& loop : face->loops) {
                objects_.emplace(loop.get(), Kind::Loop);
                for (const auto& coedge : loop->coedges) objects_.emplace(coedge.get(), Kind::Coedge);
            }
        }
        for (const auto& wire : body->wires) objects_.emplace(wire.get(), Kind::Wire);
        for (const auto& acorn : body->acorns) objects_.emplace(acorn.get(), Kind::Acorn);
    }
    const auto& edges = document_->edges();
    for (; edgesSeen_ < edges.size(); ++edgesSeen_) {
        const TARVNativeEdge* e = edges[edgesSeen_].get();
        objects_.emplace(e, Kind::Edge);
        if (e->start) vertexEdges_[e->start].push_back(e);
        if (e->end && e->end != e->start) vertexEdges_[e->end].push_back(e);
    }
    const auto& vertices = document_->vertices();
    for (; verticesSeen_ < vertices.size(); ++verticesSeen_)
        objects_.emplace(vertices[verticesSeen_].get(), Kind::Vertex);
}

template <class T>
T* TARVNativeBRepExporter::find(const TARVIdentifier& id, Kind kind) {
    if (!id.IsValid()) return nullptr;
    update();
    auto found = objects_.find(id.GetObject());
    if (found == objects_.end() || found->second != kind) return nullptr;
    return static_cast<T*>(id.GetObject());
}

TARVIdentifier TARVNativeBRepExporter::make(const void* object, Kind kind) {
    struct Name {
        TARVIdentifier::EntityType type;
        const char* text;
    };
    static const Name names[] = {
        {TARVBRepTypeBody, "TARVNativeBody"},     {TARVBRepTypeLump, "TARVNativeLump"},
        {TARVBRepTypeVolume, "TARVNativeVolume"}, {TARVBRepTypeShell, "TARVNativeShell"},
        {TARVBRepTypeFace, "TARVNativeFace"},     {TARVBRepTypeLoop, "TARVNativeLoop"},
        {TARVBRepTypeCoedge, "TARVNativeCoedge"}, {TARVBRepTypeEdge, "TARVNativeEdge"},
        {TARVBRepTypeVertex, "TARVNativeVertex"}, {TARVBRepTypeEdge, "TARVNativeWire"},
        {TARVBRepTypeBody, "TARVNativeAcorn"},
    };
    const Name& n = names[static_cast<int>(kind)];
    return TARVIdentifier(const_cast<void*>(object), n.type, this, n.text);
}

TARVIdentifier TARVNativeBRepExporter::pointOf(const TARVNativeVertex* vertex) {
    TARVPoint3DHandle& p = points_[vertex];
    if (!p.IsValid()) p = TARVPoint3DHandle::Create(vertex->point);
    return TARVIdentifier(p.get(), TARVIdentifier::Vertex, &geometry_, "TARVPoint3D");
}

QELMResult TARVNativeBRepExporter::give(TARVIdentifier& out, const void* object, Kind kind) {
    if (!object) return notDone();
    out = make(object, kind);
    return done();
}

// ---- stage and document ------------------------------------------------------------

QELMResult TARVNativeBRepExporter::GetAttributeExporter(TARVAttributeExporter*& exporter) {
    exporter = &attributes_;
    return done();
}

QELMResult TARVNativeBRepExporter::GetItemAttributeExporter(TARVAttributeExporter*&) { return notDone(); }

QELMResult TARVNativeBRepExporter::DoPreProcess() {
    if (!document_) return QELMResult(QELMResult::Failure);
    update();
    return done();
}

QELMResult TARVNativeBRepExporter::GetGeometryExporter(TARVZrGeometryExporter*& exporter) {
    exporter = &geometry_;
    return done();
}

QELMResult TARVNativeBRepExporter::GetNumberOfBodies(int& count) {
    if (!document_) return notDone();
    count = document_->GetNumberOfBodies();
    return done();
}

QELMResult TARVNativeBRepExporter::GetBody(int index, TARVIdentifier& body) {
    return give(body, document_ ? document_->GetBody(index) : nullptr, Kind::Body);
}

QELMResult TARVNativeBRepExporter::LockBodyContext(const TARVIdentifier& body) {
    return find<const TARVNativeBody>(body, Kind::Body) ? done() : notDone();
}

QELMResult TARVNativeBRepExporter::ReleaseBodyContext(const TARVIdentifier& body) {
    return find<const TARVNativeBody>(body, Kind::Body) ? done() : notDone();
}

// ---- groups ------------------------------------------------------------------------

QELMResult TARVNativeBRepExporter::GetNumberOfLumpsFromBody(const TARVIdentifier& body, int& n) {
    const auto* b = find<const TARVNativeBody>(body, Kind::Body);
    if (!b) return notDone();
    n = count(b->lumps.size());
    return done();
}

QELMResult TARVNativeBRepExporter::GetLumpFromBody(const TARVIdentifier& body, int index, TARVIdentifier& lump) {
    const auto* b = find<const TARVNativeBody>(body, Kind::Body);
    return give(lump, b ? item(b->lumps, index) : nullptr, Kind::Lump);
}

QELMResult TARVNativeBRepExporter::GetNumberOfShellsFromBody(const TARVIdentifier& body, int& n) {
    const auto* b = find<const TARVNativeBody>(body, Kind::Body);
    if (!b) return notDone();
    n = count(b->sheets.size());
    return done();
}

QELMResult TARVNativeBRepExporter::GetShellFromBody(const TARVIdentifier& body, int index, TARVIdentifier& shell) {
    const auto* b = find<const TARVNativeBody>(body, Kind::Body);
    return give(shell, b ? item(b->sheets, index) : nullptr, Kind::Shell);
}

QELMResult TARVNativeBRepExporter::GetNumberOfWiresFromBody(const TARVIdentifier& body, int& n) {
    const auto* b = find<const TARVNativeBody>(body, Kind::Body);
    if (!b) return notDone();
    n = count(b->wires.size());
    return done();
}

QELMResult TARVNativeBRepExporter::GetWireFromBody(const TARVIdentifier& body, int index, TARVIdentifier& wire) {
    const auto* b = find<const TARVNativeBody>(body, Kind::Body);
    return give(wire, b ? item(b->wires, index) : nullptr, Kind::Wire);
}

QELMResult TARVNativeBRepExporter::GetNumberOfAcornsFromBody(const TARVIdentifier& body, int& n) {
    const auto* b = find<const TARVNativeBody>(body, Kind::Body);
    if (!b) return notDone();
    n = count(b->acorns.size());
    return done();
}

QELMResult TARVNativeBRepExporter::GetAcornFromBody(const TARVIdentifier& body, int index, TARVIdentifier& acorn) {
    const auto* b = find<const TARVNativeBody>(body, Kind::Body);
    return give(acorn, b ? item(b->acorns, index) : nullptr, Kind::Acorn);
}

// ---- lumps, volumes, shells, wires, acorns -----------------------------------------

QELMResult TARVNativeBRepExporter::GetNumberOfVolumesFromLump(const TARVIdentifier& lump, int& n) {
    const auto* l = find<const TARVNativeLump>(lump, Kind::Lump);
    if (!l) return notDone();
    n = count(l->volumes.size());
    return done();
}

QELMResult TARVNativeBRepExporter::GetVolumeFromLump(const TARVIdentifier& lump, int index, TARVIdentifier& volume) {
    const auto* l = find<const TARVNativeLump>(lump, Kind::Lump);
    return give(volume, l ? item(l->volumes, index) : nullptr, Kind::Volume);
}

QELMResult TARVNativeBRepExporter::GetNumberOfShellsFromVolume(const TARVIdentifier& volume, int& n) {
    const auto* v = find<const TARVNativeVolume>(volume, Kind::Volume);
    if (!v) return notDone();
    n = count(v->shells.size());
    return done();
}

QELMResult TARVNativeBRepExporter::GetShellFromVolume(const TARVIdentifier& volume, int index, TARVIdentifier& shell) {
    const auto* v = find<const TARVNativeVolume>(volume, Kind::Volume);
    return give(shell, v ? item(v->shells, index) : nullptr, Kind::Shell);
}

QELMResult TARVNativeBRepExporter::GetNumberOfFacesFromShell(const TARVIdentifier& shell, int& n) {
    const auto* s = find<const TARVNativeShell>(shell, Kind::Shell);
    if (!s) return notDone();
    n = count(s->faces.size());
    return done();
}

QELMResult TARVNativeBRepExporter::GetFaceFromShell(const TARVIdentifier& shell, int index, TARVIdentifier& face) {
    const auto* s = find<const TARVNativeShell>(shell, Kind::Shell);
    return give(face, s ? item(s->faces, index) : nullptr, Kind::Face);
}

QELMResult TARVNativeBRepExporter::IsOpenShell(const TARVIdentifier& shell, bool& open) {
    const auto* s = find<const TARVNativeShell>(shell, Kind::Shell);
    if (!s) return notDone();
    open = s->open;
    return done();
}

QELMResult TARVNativeBRepExporter::GetNumberOfEdgesFromWire(const TARVIdentifier& wire, int& n) {
    const auto* w = find<const TARVNativeWire>(wire, Kind::Wire);
    if (!w) return notDone();
    n = count(w->edges.size());
    return done();
}

QELMResult TARVNativeBRepExporter::GetEdgeFromWire(const TARVIdentifier& wire, int index, TARVIdentifier& edge) {
    const auto* w = find<const TARVNativeWire>(wire, Kind::Wire);
    return give(edge, w ? item(w->edges, index) : nullptr, Kind::Edge);
}

QELMResult TARVNativeBRepExporter::GetNumberOfVerticesFromAcorn(const TARVIdentifier& acorn, int& n) {
    const auto* a = find<const TARVNativeAcorn>(acorn, Kind::Acorn);
    if (!a) return notDone();
    n = count(a->vertices.size());
    return done();
}

QELMResult TARVNativeBRepExporter::GetVertexFromAcorn(const TARVIdentifier& acorn, int& index, TARVIdentifier& vertex) {
    const auto* a = find<const TARVNativeAcorn>(acorn, Kind::Acorn);
    return give(vertex, a ? item(a->vertices, index) : nullptr, Kind::Vertex);
}

QELMResult TARVNativeBRepExporter::GetPointFromAcorn(const TARVIdentifier& acorn, int index, TARVIdentifier& point) {
    const auto* a = find<const TARVNativeAcorn>(acorn, Kind::Acorn);
    const auto* v = a ? static_cast<const TARVNativeVertex*>(item(a->vertices, index)) : nullptr;
    if (!v || !v->hasPoint) return notDone();
    point = pointOf(v);
    return done();
}

// ---- faces -------------------------------------------------------------------------

QELMResult TARVNativeBRepExporter::IsFaceForward(const TARVIdentifier& face, bool& forward) {
    const auto* f = find<const TARVNativeFace>(face, Kind::Face);
    if (!f) return notDone();
    forward = f->forward;
    return done();
}

QELMResult TARVNativeBRepExporter::GetSurfaceFromFace(const TARVIdentifier& face, TARVIdentifier& surface) {
    const auto* f = find<const TARVNativeFace>(face, Kind::Face);
    if (!f || !f->surface.IsValid()) return notDone();
    surface =
        TARVIdentifier(f->surface.get(), TARVGeometryExporter::TARVGeometryTypeSurface, &geometry_, "Zr_Surface3");
    return done();
}

QELMResult TARVNativeBRepExporter::GetSpanFromFace(const TARVIdentifier& face, double u[2], double v[2]) {
    const auto* f = find<const TARVNativeFace>(face, Kind::Face);
    if (!f || !f->hasSpan) return notDone();
    for (int k = 0; k < 2; ++k) {
        u[k] = f->u[k];
        v[k] = f->v[k];
    }
    return done();
}

QELMResult TARVNativeBRepExporter::GetNumberOfLoopsFromFace(const TARVIdentifier& face, int& n) {
    const auto* f = find<const TARVNativeFace>(face, Kind::Face);
    if (!f) return notDone();
    n = count(f->loops.size());
    return done();
}

QELMResult TARVNativeBRepExporter::GetLoopFromFace(const TARVIdentifier& face, int& index, TARVIdentifier& loop) {
    const auto* f = find<const TARVNativeFace>(face, Kind::Face);
    return give(loop, f ? item(f->loops, index) : nullptr, Kind::Loop);
}

QELMResult TARVNativeBRepExporter::GetTrimCurvePreferenceFromFace(const TARVIdentifier& face, int& preference) {
    const auto* f = find<const TARVNativeFace>(face, Kind::Face);
    if (!f) return notDone();
    preference = f->trimPreference;
    return done();
}

// ---- loops -------------------------------------------------------------------------

QELMResult TARVNativeBRepExporter::GetNumberOfCoedgesFromLoop(const TARVIdentifier& loop, int& n) {
    const auto* l = find<const TARVNativeLoop>(loop, Kind::Loop);
    if (!l) return notDone();
    n = count(l->coedges.size());
    return done();
}

QELMResult TARVNativeBRepExporter::GetCoedgeFromLoop(const TARVIdentifier& loop, int& index, TARVIdentifier& coedge) {
    const auto* l = find<const TARVNativeLoop>(loop, Kind::Loop);
    return give(coedge, l ? item(l->coedges, index) : nullptr, Kind::Coedge);
}

QELMResult TARVNativeBRepExporter::IsLoopDegenerate(const TARVIdentifier& loop, bool& degenerate) {
    const auto* l = find<const TARVNativeLoop>(loop, Kind::Loop);
    if (!l) return notDone();
    degenerate = l->degenerate;
    return done();
}

QELMResult TARVNativeBRepExporter::IsLoopOuter(const TARVIdentifier& loop, bool& outer) {
    const auto* l = find<const TARVNativeLoop>(loop, Kind::Loop);
    if (!l) return notDone();
    outer = l->outer;
    return done();
}

QELMResult TARVNativeBRepExporter::GetFaceFromLoop(const TARVIdentifier& loop, TARVIdentifier& face) {
    const auto* l = find<const TARVNativeLoop>(loop, Kind::Loop);
    return give(face, l ? l->face : nullptr, Kind::Face);
}

QELMResult TARVNativeBRepExporter::GetVertexFromLoop(const TARVIdentifier& loop, TARVIdentifier& vertex) {
    const auto* l = find<const TARVNativeLoop>(loop, Kind::Loop);
    return give(vertex, l && l->degenerate ? l->vertex : nullptr, Kind::Vertex);
}

// ---- coedges -----------------------------------------------------------------------

QELMResult TARVNativeBRepExporter::IsCoedgeForward(const TARVIdentifier& coedge, bool& forward) {
    const auto* c = find<const TARVNativeCoedge>(coedge, Kind::Coedge);
    if (!c) return notDone();
    forward = c->forward;
    return done();
}

QELMResult TARVNativeBRepExporter::GetEdgeFromCoedge(const TARVIdentifier& coedge, TARVIdentifier& edge) {
    const auto* c = find<const TARVNativeCoedge>(coedge, Kind::Coedge);
    return give(edge, c ? c->edge : nullptr, Kind::Edge);
}

QELMResult TARVNativeBRepExporter::GetLoopFromCoedge(const TARVIdentifier& coedge, TARVIdentifier& loop) {
    const auto* c = find<const TARVNativeCoedge>(coedge, Kind::Coedge);
    return give(loop, c ? c->loop : nullptr, Kind::Loop);
}

QELMResult TARVNativeBRepExporter::GetPCurveFromCoedge(const TARVIdentifier& coedge, TARVIdentifier& pcurve) {
    const auto* c = find<const TARVNativeCoedge>(coedge, Kind::Coedge);
    if (!c || !c->pcurve.IsValid()) return notDone();
    pcurve = TARVIdentifier(c->pcurve.get(), TARVGeometryExporter::TARVGeometryTypePCurve, &geometry_, "TARVCurve2D");
    return done();
}

QELMResult TARVNativeBRepExporter::IsCoedgeManifold(const TARVIdentifier& coedge, bool& manifold) {
    const auto* c = find<const TARVNativeCoedge>(coedge, Kind::Coedge);
    if (!c || !c->edge) return notDone();
    manifold = c->edge->coedges.size() == 2;
    return done();
}

QELMResult TARVNativeBRepExporter::GetDomainFromCoedge(const TARVIdentifier& coedge, Zr_Domain& domain) {
    const auto* c = find<const TARVNativeCoedge>(coedge, Kind::Coedge);
    if (!c) return notDone();
    domain = c->domain;
    return done();
}

QELMResult TARVNativeBRepExporter::GetPartnerFromCoedge(const TARVIdentifier& coedge, TARVIdentifier& partner) {
    const auto* c = find<const TARVNativeCoedge>(coedge, Kind::Coedge);
    return give(partner, c ? c->partner : nullptr, Kind::Coedge);
}

// ---- edges -------------------------------------------------------------------------

QELMResult TARVNativeBRepExporter::GetNumberOfCoedgesFromEdge(const TARVIdentifier& edge, int& n) {
    const auto* e = find<const TARVNativeEdge>(edge, Kind::Edge);
    if (!e) return notDone();
    n = count(e->coedges.size());
    return done();
}

QELMResult TARVNativeBRepExporter::GetCoedgeFromEdge(const TARVIdentifier& edge, int& index, TARVIdentifier& coedge) {
    const auto* e = find<const TARVNativeEdge>(edge, Kind::Edge);
    return give(coedge, e ? item(e->coedges, index) : nullptr, Kind::Coedge);
}

QELMResult TARVNativeBRepExporter::GetStartVertexFromEdge(const TARVIdentifier& edge, TARVIdentifier& vertex) {
    const auto* e = find<const TARVNativeEdge>(edge, Kind::Edge);
    return give(vertex, e ? e->start : nullptr, Kind::Vertex);
}

QELMResult TARVNativeBRepExporter::GetEndVertexFromEdge(const TARVIdentifier& edge, TARVIdentifier& vertex) {
    const auto* e = find<const TARVNativeEdge>(edge, Kind::Edge);
    return give(vertex, e ? e->end : nullptr, Kind::Vertex);
}

QELMResult TARVNativeBRepExporter::GetDomainFromEdge(const TARVIdentifier& edge, Zr_Domain& domain) {
    const auto* e = find<const TARVNativeEdge>(edge, Kind::Edge);
    if (!e) return notDone();
    domain = e->domain;
    return done();
}

QELMResult TARVNativeBRepExporter::GetCurveFromEdge(const TARVIdentifier& edge, TARVIdentifier& curve) {
    const auto* e = find<const TARVNativeEdge>(edge, Kind::Edge);
    if (!e || !e->curve.IsValid()) return notDone();
    curve = TARVIdentifier(e->curve.get(), TARVGeometryExporter::TARVGeometryTypeCurve, &geometry_, "TARVCurve3D");
    return done();
}

QELMResult TARVNativeBRepExporter::IsEdgeForward(const TARVIdentifier& edge, bool& forward) {
    const auto* e = find<const TARVNativeEdge>(edge, Kind::Edge);
    if (!e) return notDone();
    forward = e->forward;
    return done();
}

// ---- vertices ----------------------------------------------------------------------

QELMResult TARVNativeBRepExporter::GetPointFromVertex(const TARVIdentifier& vertex, TARVIdentifier& point) {
    const auto* v = find<const TARVNativeVertex>(vertex, Kind::Vertex);
    if (!v || !v->hasPoint) return notDone();
    point = pointOf(v);
    return done();
}

QELMResult TARVNativeBRepExporter::GetNumberOfEdgesFromVertex(const TARVIdentifier& vertex, int& n) {
    const auto* v = find<const TARVNativeVertex>(vertex, Kind::Vertex);
    if (!v) return notDone();
    auto found = vertexEdges_.find(v);
    n = found == vertexEdges_.end() ? 0 : count(found->second.size());
    return done();
}

QELMResult TARVNativeBRepExporter::GetEdgeFromVertex(const TARVIdentifier& vertex, int& index, TARVIdentifier& edge) {
    const auto* v = find<const TARVNativeVertex>(vertex, Kind::Vertex);
    auto found = v ? vertexEdges_.find(v) : vertexEdges_.end();
    return give(edge, found != vertexEdges_.end() ? item(found->second, index) : nullptr, Kind::Edge);
}

QELMResult TARVNativeBRepExporter::GetCoordinatesFromVertex(const TARVIdentifier& vertex, double& x, double& y,
                                                            double& z) {
    const auto* v = find<const TARVNativeVertex>(vertex, Kind::Vertex);
    if (!v || !v->hasPoint) return notDone();
    x = v->point.x();
    y = v->point.y();
    z = v->point.z();
    return done();
}
