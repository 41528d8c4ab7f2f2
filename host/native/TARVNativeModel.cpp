/*
 * Copies the B-rep that a source exporter gives by question and answer into objects the document
 * owns, and makes the exporters that hand the document out. Fill walks the bodies one after
 * another with a single helper, which goes from body down to vertex and asks the source for each
 * part. Lumps, volumes, shells, faces, loops, coedges, wires and acorns form a tree owned from the
 * body down, while edges, vertices and shapes sit in flat lists of the document and are pointed to
 * from the tree. Maps from source object to copy turn a shared edge or vertex into one object, and
 * partners are joined when a body is complete. The body's own queries then work on the finished
 * copy alone.
 */
#include "TARVNativeModel.h"

#include "TARVBRepExporter.h"
#include "TARVNativeBRepExporter.h"
#include "TARVNativeSelectionSets.h"

#include <unordered_set>
#include <utility>

QELMResult TARVNativeDocument::GetType(TARVString& type) const {
    type = TARVString("HOSTNATIVE");
    return QELMResult(QELMResult::Success);
}

// The second type is added only when the first went in, so a failure returns the result of the Add
// that failed.
QELMResult TARVNativeDocument::GetSupportedExportRepTypes(TARVRepTypes& types) {
    const QELMResult r = types.Add(TARVRepType("BRep"));
    return r.IsSuccess() ? types.Add(TARVRepType("DocumentFeature")) : r;
}

// Each call for the two types named here makes a new exporter on this document and keeps no
// pointer to it. Any other type gets the base class's answer.
QELMResult TARVNativeDocument::GetKorvaneExportRep(const TARVRepType& type, TARVExportRepresentation*& rep) {
    if (type == TARVRepType("DocumentFeature")) {
        rep = new TARVNativeDocFeatureExporter(this);
        return QELMResult(QELMResult::Success);
    }
    if (!(type == TARVRepType("BRep"))) return TARVDocument::GetKorvaneExportRep(type, rep);
    rep = new TARVNativeBRepExporter(this);
    return QELMResult(QELMResult::Success);
}

// The range check comes before the cast because a negative index would turn into a huge unsigned
// one. The pointer stays valid when later fills grow the list, since only the owning pointers
// move, not the bodies.
const TARVNativeBody* TARVNativeDocument::GetBody(int index) const {
    if (index < 0 || index >= GetNumberOfBodies()) return nullptr;
    return bodies_[static_cast<size_t>(index)].get();
}

// One Fill: the exporter, the document and the objects met so far.
class TARVNativeDocument::Walk {
public:
    Walk(TARVBRepExporter& source, TARVNativeDocument& doc) : src_(source), doc_(doc) {
        // A failed request may have left something in the pointer, so it is set back to null
        // before any attribute read uses it.
        if (src_.GetAttributeExporter(attributes_).IsFailure()) attributes_ = nullptr;
    }

    // Questions about the body and its parts are asked between lock and release. A refused lock
    // does not stop the copy.
    std::unique_ptr<TARVNativeBody> body(const TARVIdentifier& id) {
        auto out = std::make_unique<TARVNativeBody>();
        src_.LockBodyContext(id);
        out->attributes = TARVNativeAttributes::Read(attributes_, id);
        TARVIdentifier held;
        bool last = true;
        // Several bodies may name the same held shape; shape() then gives them the same object, or
        // null when that shape carries no attributes.
        if (TARVShapeOfBody(attributes_, id, held, last)) {
            out->shape = shape(held);
            out->shapeLast = last;
        }
        each(id, &TARVBRepExporter::GetNumberOfLumpsFromBody, &TARVBRepExporter::GetLumpFromBody, out->lumps,
             [this](const TARVIdentifier& l) { return lump(l); });
        each(id, &TARVBRepExporter::GetNumberOfShellsFromBody, &TARVBRepExporter::GetShellFromBody, out->sheets,
             [this](const TARVIdentifier& s) { return shell(s); });
        each(id, &TARVBRepExporter::GetNumberOfWiresFromBody, &TARVBRepExporter::GetWireFromBody, out->wires,
             [this](const TARVIdentifier& w) { return wire(w); });
        each(id, &TARVBRepExporter::GetNumberOfAcornsFromBody, &TARVBRepExporter::GetAcornFromBody, out->acorns,
             [this](const TARVIdentifier& a) { return acorn(a); });
        src_.ReleaseBodyContext(id);
        // Joining partners uses only the maps and the list gathered on the way down, so it can
        // follow the release.
        linkPartners();
        return out;
    }

private:
    using Count = QELMResult (TARVBRepExporter::*)(const TARVIdentifier&, int&);
    using Item = QELMResult (TARVBRepExporter::*)(const TARVIdentifier&, int, TARVIdentifier&);

    // make(item) for each item the count and item questions of id give.
    template <class T, class Make>
    void each(const TARVIdentifier& id, Count count, Item item, std::vector<std::unique_ptr<T>>& out, Make make) {
        // A failed count leaves the list empty. An item that fails or comes back invalid is
        // skipped, so the list may be shorter than the count and later items move up: with 3 items
        // and item 1 failing, the source's item 2 lands at index 1.
        int n = 0;
        if ((src_.*count)(id, n).IsFailure()) return;
        for (int i = 0; i < n; ++i) {
            TARVIdentifier part;
            if ((src_.*item)(id, i, part).IsSuccess() && part.IsValid()) out.push_back(make(part));
        }
    }

    std::unique_ptr<TARVNativeLump> lump(const TARVIdentifier& id) {
        auto out = std::make_unique<TARVNativeLump>();
        each(id, &TARVBRepExporter::GetNumberOfVolumesFromLump, &TARVBRepExporter::GetVolumeFromLump, out->volumes,
             [this](const TARVIdentifier& v) {
                 auto volume = std::make_unique<TARVNativeVolume>();
                 each(v, &TARVBRepExporter::GetNumberOfShellsFromVolume, &TARVBRepExporter::GetShellFromVolume,
                      volume->shells, [this](const TARVIdentifier& s) { return shell(s); });
                 return volume;
             });
        return out;
    }

    // Serves both the shells of a volume and the sheets of a body. When the source cannot say
    // whether the shell is open, the default of the new object stands.
    std::unique_ptr<TARVNativeShell> shell(const TARVIdentifier& id) {
        auto out = std::make_unique<TARVNativeShell>();
        bool open = false;
        if (src_.IsOpenShell(id, open).IsSuccess()) out->open = open;
        each(id, &TARVBRepExporter::GetNumberOfFacesFromShell, &TARVBRepExporter::GetFaceFromShell, out->faces,
             [this](const TARVIdentifier& f) { return face(f); });
        return out;
    }

    // A face is made on each visit, without the lookup that edges and vertices get.
    std::unique_ptr<TARVNativeFace> face(const TARVIdentifier& id) {
        auto out = std::make_unique<TARVNativeFace>();
        doc_.fromSource_.emplace(id.GetObject(), out.get());
        out->attributes = TARVNativeAttributes::Read(attributes_, id);
        bool forward = true;
        if (src_.IsFaceForward(id, forward).IsSuccess()) out->forward = forward;
        TARVIdentifier surface;
        // The cast itself checks nothing, so the type name must match first. A surface of another
        // type leaves the face without one.
        if (src_.GetSurfaceFromFace(id, surface).IsSuccess() && surface.IsValid() && surface.HasTypeName("Zr_Surface3"))
            out->surface = Zr_Surface3Handle(static_cast<Zr_Surface3*>(surface.GetObject()));
        // The source writes straight into the face's arrays, so u and v count only when hasSpan is
        // true.
        out->hasSpan = src_.GetSpanFromFace(id, out->u, out->v).IsSuccess();
        int pref = 0;
        if (src_.GetTrimCurvePreferenceFromFace(id, pref).IsSuccess()) out->trimPreference = pref;
        int n = 0;
        if (src_.GetNumberOfLoopsFromFace(id, n).IsFailure()) return out;
        for (int i = 0; i < n; ++i) {
            TARVIdentifier loop;
            // This question takes its index by reference, so it gets a copy and the source cannot
            // disturb the loop counter. That is also why loops, coedges and acorn vertices do not
            // go through each().
            int index = i;
            if (src_.GetLoopFromFace(id, index, loop).IsFailure() || !loop.IsValid()) continue;
            // The loop keeps a plain pointer back to the face. It stays good after the return
            // because moving the owning pointer does not move the face.
            out->loops.push_back(this->loop(loop, out.get()));
        }
        return out;
    }

    std::unique_ptr<TARVNativeLoop> loop(const TARVIdentifier& id, TARVNativeFace* face) {
        auto out = std::make_unique<TARVNativeLoop>();
        out->face = face;
        bool flag = false;
        if (src_.IsLoopOuter(id, flag).IsSuccess()) out->outer = flag;
        // Cleared so that the outer answer cannot pass for the degenerate one if the source
        // succeeds without writing.
        flag = false;
        if (src_.IsLoopDegenerate(id, flag).IsSuccess()) out->degenerate = flag;
        // Only a degenerate loop is asked for its vertex; an invalid identifier gives null. Any
        // coedges it has are still read below.
        if (out->degenerate) {
            TARVIdentifier vertex;
            if (src_.GetVertexFromLoop(id, vertex).IsSuccess()) out->vertex = this->vertex(vertex);
        }
        int n = 0;
        if (src_.GetNumberOfCoedgesFromLoop(id, n).IsFailure()) return out;
        for (int i = 0; i < n; ++i) {
            TARVIdentifier coedge;
            int index = i;
            if (src_.GetCoedgeFromLoop(id, index, coedge).IsFailure() || !coedge.IsValid()) continue;
            auto c = std::make_unique<TARVNativeCoedge>();
            c->loop = out.get();
            bool forward = true;
            if (src_.IsCoedgeForward(coedge, forward).IsSuccess()) c->forward = forward;
            Zr_Domain domain;
            if (src_.GetDomainFromCoedge(coedge, domain).IsSuccess()) c->domain = domain;
            TARVIdentifier pcurve;
            if (src_.GetPCurveFromCoedge(coedge, pcurve).IsSuccess() && pcurve.IsValid() &&
                pcurve.HasTypeName("TARVCurve2D"))
                c->pcurve = TARVCurve2DHandle(static_cast<TARVCurve2D*>(pcurve.GetObject()));
            TARVIdentifier edge;
            if (src_.GetEdgeFromCoedge(coedge, edge).IsSuccess()) c->edge = this->edge(edge);
            // The edge gathers its coedges in the order the walk meets them: an edge between two
            // faces ends up with two, the first from the face visited first. They are plain
            // pointers to objects the loops own.
            if (c->edge) c->edge->coedges.push_back(c.get());
            TARVIdentifier partner;
            // The partner often belongs to a face not yet visited, so only its source object is
            // noted here and linkPartners() looks it up later.
            if (src_.GetPartnerFromCoedge(coedge, partner).IsSuccess() && partner.IsValid())
                partners_.emplace_back(c.get(), partner.GetObject());
            coedges_.emplace(coedge.GetObject(), c.get());
            out->coedges.push_back(std::move(c));
        }
        return out;
    }

    std::unique_ptr<TARVNativeWire> wire(const TARVIdentifier& id) {
        auto out = std::make_unique<TARVNativeWire>();
        int n = 0;
        if (src_.GetNumberOfEdgesFromWire(id, n).IsFailure()) return out;
        for (int i = 0; i < n; ++i) {
            TARVIdentifier edge;
            // Going through edge() makes an edge used by a wire and by a face the same object. A
            // wire adds nothing to the edge's coedges, and an edge it names twice is listed twice.
            if (src_.GetEdgeFromWire(id, i, edge).IsSuccess())
                if (TARVNativeEdge* e = this->edge(edge)) out->edges.push_back(e);
        }
        return out;
    }

    std::unique_ptr<TARVNativeAcorn> acorn(const TARVIdentifier& id) {
        auto out = std::make_unique<TARVNativeAcorn>();
        int n = 0;
        if (src_.GetNumberOfVerticesFromAcorn(id, n).IsFailure()) return out;
        for (int i = 0; i < n; ++i) {
            TARVIdentifier vertex;
            int index = i;
            if (src_.GetVertexFromAcorn(id, index, vertex).IsSuccess())
                if (TARVNativeVertex* v = this->vertex(vertex)) out->vertices.push_back(v);
        }
        return out;
    }

    // The document's shape of the identifier, made on first meeting; null
    // when it carries no attributes.
    const TARVNativeShape* shape(const TARVIdentifier& id) {
        // A null result is remembered as well, so a shape without attributes is read once and not
        // again for the next body that names it.
        auto found = shapes_.find(id.GetObject());
        if (found != shapes_.end()) return found->second;
        TARVNativeShape* made = nullptr;
        TARVNativeAttributes a = TARVNativeAttributes::Read(attributes_, id);
        if (!a.Empty()) {
            doc_.shapes_.push_back(std::make_unique<TARVNativeShape>());
            made = doc_.shapes_.back().get();
            made->attributes = a;
        }
        shapes_.emplace(id.GetObject(), made);
        return made;
    }

    // The document's edge of the identifier, made on first meeting.
    TARVNativeEdge* edge(const TARVIdentifier& id) {
        // The first coedge or wire to name an edge makes it and the next ones find it, so its
        // attributes, curve and ends are read once in a Fill.
        if (!id.IsValid()) return nullptr;
        auto found = edges_.find(id.GetObject());
        if (found != edges_.end()) return found->second;
        doc_.edges_.push_back(std::make_unique<TARVNativeEdge>());
        TARVNativeEdge* e = doc_.edges_.back().get();
        edges_.emplace(id.GetObject(), e);
        doc_.fromSource_.emplace(id.GetObject(), e);
        e->attributes = TARVNativeAttributes::Read(attributes_, id);
        bool forward = true;
        if (src_.IsEdgeForward(id, forward).IsSuccess()) e->forward = forward;
        Zr_Domain domain;
        if (src_.GetDomainFromEdge(id, domain).IsSuccess()) e->domain = domain;
        TARVIdentifier curve;
        if (src_.GetCurveFromEdge(id, curve).IsSuccess() && curve.IsValid() && curve.HasTypeName("TARVCurve3D"))
            e->curve = TARVCurve3DHandle(static_cast<TARVCurve3D*>(curve.GetObject()));
        TARVIdentifier vertex;
        if (src_.GetStartVertexFromEdge(id, vertex).IsSuccess()) e->start = this->vertex(vertex);
        // Without this, a source that succeeds without writing would make the start vertex pass
        // for the end. On a closed edge both questions name one source vertex, so start and end
        // become the same pointer.
        vertex.Clear();
        if (src_.GetEndVertexFromEdge(id, vertex).IsSuccess()) e->end = this->vertex(vertex);
        return e;
    }

    TARVNativeVertex* vertex(const TARVIdentifier& id) {
        if (!id.IsValid()) return nullptr;
        auto found = vertices_.find(id.GetObject());
        if (found != vertices_.end()) return found->second;
        doc_.vertices_.push_back(std::make_unique<TARVNativeVertex>());
        TARVNativeVertex* v = doc_.vertices_.back().get();
        vertices_.emplace(id.GetObject(), v);
        doc_.fromSource_.emplace(id.GetObject(), v);
        v->attributes = TARVNativeAttributes::Read(attributes_, id);
        TARVIdentifier point;
        // A point object is preferred and plain coordinates are the fallback. If neither is given,
        // the vertex is still made and linked, but hasPoint is not set.
        if (src_.GetPointFromVertex(id, point).IsSuccess() && point.IsValid() && point.HasTypeName("TARVPoint3D")) {
            // Takes the coordinates out, so the model does not depend on the source's point
            // object.
            v->point = static_cast<const TARVRefPoint3D*>(point.GetObject())->getPoint();
            v->hasPoint = true;
        } else {
            double x = 0.0, y = 0.0, z = 0.0;
            if (src_.GetCoordinatesFromVertex(id, x, y, z).IsSuccess()) {
                v->point = TARVPoint3D(x, y, z);
                v->hasPoint = true;
            }
        }
        return v;
    }

    // Partners named by the coedges of the body, once all are made.
    void linkPartners() {
        // Each coedge gets only the partner it named itself, so a ring a to b to c to a is kept as
        // it is. The coedge map spans the whole Fill, so a partner in an earlier body is found,
        // while one not met yet is dropped when the list is cleared.
        for (const auto& p : partners_) {
            auto found = coedges_.find(p.second);
            if (found != coedges_.end()) p.first->partner = found->second;
        }
        partners_.clear();
    }

    TARVBRepExporter& src_;
    TARVNativeDocument& doc_;
    TARVAttributeExporter* attributes_ = nullptr;
    // The keys of these maps are addresses of source objects, so an address must go on meaning the
    // same object until the Fill ends. Edges shared between bodies of one Fill are therefore one
    // object; another Fill starts with empty maps and makes new ones.
    std::unordered_map<const void*, TARVNativeEdge*> edges_;
    std::unordered_map<const void*, TARVNativeVertex*> vertices_;
    std::unordered_map<const void*, TARVNativeCoedge*> coedges_;
    std::unordered_map<const void*, TARVNativeShape*> shapes_;
    std::vector<std::pair<TARVNativeCoedge*, const void*>> partners_;
};

// Adds to what the document already holds. A null source or a failed body count returns before
// anything is changed; a body that cannot be fetched is skipped and the result is still Success.
QELMResult TARVNativeDocument::Fill(TARVBRepExporter* source) {
    if (!source) return QELMResult(QELMResult::NotDone);
    int n = 0;
    if (source->GetNumberOfBodies(n).IsFailure()) return QELMResult(QELMResult::Failure);
    // One walk serves all the bodies, so that its maps carry over from one to the next.
    Walk walk(*source, *this);
    for (int i = 0; i < n; ++i) {
        TARVIdentifier id;
        if (source->GetBody(i, id).IsFailure() || !id.IsValid()) continue;
        bodies_.push_back(walk.body(id));
        fromSource_.emplace(id.GetObject(), bodies_.back().get());
    }
    return QELMResult(QELMResult::Success);
}

// The first kind found decides, so a body with one lump and two wires answers "topology".
const char* TARVNativeBody::group() const {
    if (!lumps.empty()) return "topology";
    if (!sheets.empty()) return "trimmed";
    if (!wires.empty()) return "wire";
    if (!acorns.empty()) return "vertices";
    return "none";
}

// Faces of the lumps come first, then those of the sheets, in stored order. The pointers are the
// body's own and last as long as it does.
std::vector<const TARVNativeFace*> TARVNativeBody::faces() const {
    std::vector<const TARVNativeFace*> out;
    for (const auto& lump : lumps)
        for (const auto& volume : lump->volumes)
            for (const auto& shell : volume->shells)
                for (const auto& face : shell->faces) out.push_back(face.get());
    for (const auto& shell : sheets)
        for (const auto& face : shell->faces) out.push_back(face.get());
    return out;
}

// Shells are those of all volumes plus the sheets: a volume with 2 shells and 1 sheet give 3.
TARVNativeCounts TARVNativeBody::counts() const {
    TARVNativeCounts c;
    c.lumps = static_cast<int>(lumps.size());
    for (const auto& lump : lumps)
        for (const auto& volume : lump->volumes) c.shells += static_cast<int>(volume->shells.size());
    c.shells += static_cast<int>(sheets.size());
    // Sets count shared objects once. Face edges and wire edges have separate sets, so an edge
    // used by both counts in each, while the ends of both go into one vertex set. Acorn vertices
    // are counted apart.
    std::unordered_set<const TARVNativeEdge*> edges, wireEdges;
    std::unordered_set<const TARVNativeVertex*> vertices, acornVertices;
    // An edge without an end adds nothing for it, and a closed edge adds its single vertex once.
    auto ends = [&](const TARVNativeEdge* e) {
        if (e->start) vertices.insert(e->start);
        if (e->end) vertices.insert(e->end);
    };
    const auto faceList = faces();
    c.faces = static_cast<int>(faceList.size());
    for (const TARVNativeFace* face : faceList)
        for (const auto& loop : face->loops) {
            // insert() reports true only the first time an edge is met, so its ends are added
            // once. A cube has 24 coedges in 6 faces, which leave 12 edges and 8 vertices.
            for (const auto& coedge : loop->coedges)
                if (coedge->edge && edges.insert(coedge->edge).second) ends(coedge->edge);
        }
    c.edges = static_cast<int>(edges.size());
    c.wires = static_cast<int>(wires.size());
    for (const auto& wire : wires)
        for (const TARVNativeEdge* e : wire->edges)
            if (wireEdges.insert(e).second) ends(e);
    c.wireEdges = static_cast<int>(wireEdges.size());
    c.vertices = static_cast<int>(vertices.size());
    c.acorns = static_cast<int>(acorns.size());
    for (const auto& acorn : acorns)
        for (const TARVNativeVertex* v : acorn->vertices) acornVertices.insert(v);
    c.acornVertices = static_cast<int>(acornVertices.size());
    return c;
}
