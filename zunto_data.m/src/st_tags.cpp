/*
 * Answers geometric and topological questions on body, face, loop, coedge, edge and vertex tags:
 * bounding boxes, distinct neighbours, and directions as a coedge sees them. Boxes are built from
 * the bottom up, with vertices and edge curves extending the box that a loop, face or body
 * collects. Vertices keep their edges in a store that changes form as it grows. St_BaseBRepBody
 * answers count and index questions from a topology cache, so fillCache has to run before they
 * give anything. The last function takes an element's name and layer from its attributes for
 * writing.
 */
#include "st_tags.h"

#include "st_attrib.h"
#include "st_orderedset.h"
#include "st_visitor.h"
#include "st_writer.h"

#include <cstring>

namespace {

// An index outside the list gives null instead of an invalid access, so callers can probe freely.
template <typename T>
T* entryAt(const TARVDynamicArray<T*>& list, int index) {
    return index >= 0 && index < list.GetSize() ? list[static_cast<size_t>(index)] : nullptr;
}

// An empty box means that nothing contributed, which is reported as NotDone and not as a valid
// extent.
QELMResult boxResult(const TARVBox3D& box) {
    return QELMResult(box.isEmpty() ? QELMResult::NotDone : QELMResult::Success);
}

void extendByVertex(const St_VertexTag* vertex, TARVBox3D& box) {
    if (vertex) box.ExtendTo(vertex->getPoint());
}

// Grows the box by the edge's curve over the interval the host receives
// (GetCurve over GetDomain) and by the edge's end points. The curve's
// direction does not change the point set, so neither the edge's nor a
// coedge's sense enters here. With release set, a curve that was made is
// released afterwards.
void extendByEdge(St_EdgeTag& edge, TARVBox3D& box, bool release) {
    const TARVCurve3DHandle curve = edge.GetCurve();
    if (curve) {
        // The curve's extent goes into a box of its own first, so the points already collected in
        // box are kept whatever GetBoundingBox does with its argument.
        TARVBox3D edgeBox;
        curve->GetBoundingBox(edge.GetDomain(), edgeBox);
        box.ExtendTo(edgeBox);
    }
    extendByVertex(edge.getStartVertex(), box);
    extendByVertex(edge.getEndVertex(), box);
    // Released only after the curve has been used; with release false the edge keeps it for later
    // requests.
    if (curve && release) edge.ReleaseCurve();
}

// The coedge's edge, or its vertices when it has none.
void extendByCoedge(const St_CoedgeTag* coedge, TARVBox3D& box, bool release) {
    // A null coedge adds nothing, so callers can pass list entries unchecked.
    if (!coedge) return;
    if (St_EdgeTag* edge = coedge->getEdge()) {
        extendByEdge(*edge, box, release);
        return;
    }
    extendByVertex(coedge->startVertex(), box);
    extendByVertex(coedge->endVertex(), box);
}

}  // namespace

// --- St_BodyTag ------------------------------------------------------------------

TARVDynamicArray<St_ShellTag*> St_BodyTag::getShells() const {
    // The ordered set drops repeats, so a shell met through two lumps is returned once.
    St_OrderedSet<St_ShellTag> shells;
    for (St_LumpTag* lump : getLumps())
        if (lump)
            for (St_ShellTag* shell : lump->getShells()) shells.add(shell);
    return shells.take();
}

// Wire edges are collected after the ordinary ones into the same set, so a vertex shared by both
// kinds is listed once, at its first place.
TARVDynamicArray<St_VertexTag*> St_BodyTag::getVertices() const {
    St_OrderedSet<St_VertexTag> vertices;
    auto collect = [&vertices](const TARVDynamicArray<St_EdgeTag*>& edges) {
        for (St_EdgeTag* edge : edges) {
            if (!edge) continue;
            vertices.add(edge->getStartVertex());
            vertices.add(edge->getEndVertex());
        }
    };
    collect(getEdges());
    collect(getWireEdges());
    return vertices.take();
}

// The box is the union of faces, trim faces, edges, wire edges and vertices. Parts that overlap,
// such as an edge and its end vertices, are visited more than once without changing the result.
// Curves made on the way stay with their edges.
QELMResult St_BodyTag::GetBoundingBox(TARVBox3D& box) const {
    box.reset();
    auto addFaces = [&box](const TARVDynamicArray<St_FaceTag*>& faces) {
        for (const St_FaceTag* face : faces) {
            if (!face) continue;
            TARVBox3D faceBox;
            face->GetBoundingBox(faceBox);
            box.ExtendTo(faceBox);
        }
    };
    auto addEdges = [&box](const TARVDynamicArray<St_EdgeTag*>& edges) {
        for (St_EdgeTag* edge : edges)
            if (edge) extendByEdge(*edge, box, false);
    };
    auto addVertices = [&box](const TARVDynamicArray<St_VertexTag*>& vertices) {
        for (const St_VertexTag* vertex : vertices) extendByVertex(vertex, box);
    };
    addFaces(getFaces());
    addFaces(getTrimFaces());
    addEdges(getEdges());
    addEdges(getWireEdges());
    addVertices(getVertices());
    addVertices(getDotVertices());
    return boxResult(box);
}

// --- St_FaceTag ------------------------------------------------------------------

St_FaceTag& St_FaceTag::operator=(const St_FaceTag& o) {
    if (this != &o) {
        St_EntityTag::operator=(o);
        // Only the source surface is copied. The kept Zr surface is dropped, since it was made
        // from the former surface_ and would no longer match.
        surface_ = o.surface_;
        zrSurface_ = Zr_Surface3Handle();
    }
    return *this;
}

St_FaceTag::~St_FaceTag() {
    surface_ = nullptr;
    zrSurface_ = Zr_Surface3Handle();
}

QELMResult St_FaceTag::GetBoundingBox(TARVBox3D& box) const {
    box.reset();
    // The kept surface is a cache of the face, made on request.
    const Zr_Surface3Handle surface = const_cast<St_FaceTag*>(this)->GetZrSurface();
    if (surface) {
        TARVBox3D surfaceBox;
        // The surface's box counts only when its computation succeeded; otherwise the loops below
        // still give the face an extent.
        if (surface->GetBoundingBox(getSpan(), surfaceBox).IsSuccess()) box.ExtendTo(surfaceBox);
    }
    for (const St_LoopTag* loop : getLoops()) {
        if (!loop) continue;
        for (const St_CoedgeTag* coedge : loop->getCoedges()) extendByCoedge(coedge, box, false);
        // A degenerate loop is a single point, so its vertex is added directly.
        if (loop->isDegenerate()) extendByVertex(loop->getVertex(), box);
    }
    return boxResult(box);
}

// Walks the loops' coedges, so vertices come in loop order. Neighbouring coedges share a vertex,
// and the set keeps it once.
TARVDynamicArray<St_VertexTag*> St_FaceTag::getVertices() const {
    St_OrderedSet<St_VertexTag> vertices;
    for (const St_LoopTag* loop : getLoops()) {
        if (!loop) continue;
        for (const St_CoedgeTag* coedge : loop->getCoedges()) {
            if (!coedge) continue;
            vertices.add(coedge->startVertex());
            vertices.add(coedge->endVertex());
        }
    }
    return vertices.take();
}

// --- St_LoopTag ------------------------------------------------------------------

bool St_LoopTag::GetBoundingBox(TARVBox3D& box) const {
    // A loop without a face gives false and leaves the box untouched.
    if (!getFace()) return false;
    // Unlike the face and body boxes, this one releases each curve after use.
    for (const St_CoedgeTag* coedge : getCoedges()) extendByCoedge(coedge, box, true);
    if (isDegenerate()) extendByVertex(getVertex(), box);
    return true;
}

// --- St_CoedgeTag ----------------------------------------------------------------

Zr_Domain St_CoedgeTag::getDomain() const {
    const St_EdgeTag* edge = getEdge();
    if (!edge) return Zr_Domain();
    const Zr_Domain d = edge->getDomain();
    return isForward() ? d : -d;
}

// Same rule as getDomain, but based on the edge's GetDomain, the interval that extendByEdge also
// uses for the curve.
Zr_Domain St_CoedgeTag::GetDomain() {
    St_EdgeTag* edge = getEdge();
    if (!edge) return Zr_Domain();
    const Zr_Domain d = edge->GetDomain();
    return isForward() ? d : -d;
}

// For an edge from A to B, a forward coedge starts at A and a reversed one at B. endVertex is the
// mirror image, so the two must be changed together.
St_VertexTag* St_CoedgeTag::startVertex() const {
    const St_EdgeTag* edge = getEdge();
    if (!edge) return nullptr;
    return isForward() ? edge->getStartVertex() : edge->getEndVertex();
}

St_VertexTag* St_CoedgeTag::endVertex() const {
    const St_EdgeTag* edge = getEdge();
    if (!edge) return nullptr;
    return isForward() ? edge->getEndVertex() : edge->getStartVertex();
}

// --- St_EdgeTag ------------------------------------------------------------------

QELMResult St_EdgeTag::GetBoundingBox(TARVBox3D& box) const {
    box.reset();
    // The kept curve is a cache of the edge, made on request.
    extendByEdge(*const_cast<St_EdgeTag*>(this), box, false);
    return boxResult(box);
}

// --- St_VertexTag ----------------------------------------------------------------

St_VertexTag& St_VertexTag::operator=(const St_VertexTag& o) {
    // The edges are not copied: this vertex keeps its own, and the two never share a list that
    // both would delete.
    if (this != &o) St_EntityTag::operator=(o);
    return *this;
}

St_VertexTag::~St_VertexTag() {
    // The separate list exists, and is owned, only while listed() holds; the in-place entries need
    // no cleanup.
    if (listed()) delete list_;
}

St_EdgeTag* St_VertexTag::getEdgeAt(int index) const {
    return index >= 0 && static_cast<uint32_t>(index) < edgeCount_ ? edgeData()[index] : nullptr;
}

// Returns a copy in either form, so the caller can add or remove edges of the vertex while walking
// the result.
TARVDynamicArray<St_EdgeTag*> St_VertexTag::getEdges() const {
    if (listed()) return list_->edges;
    TARVDynamicArray<St_EdgeTag*> out;
    out.reserve(edgeCount_);
    for (uint32_t i = 0; i < edgeCount_; ++i) out.append(inPlace_[i]);
    return out;
}

bool St_VertexTag::hasEdge(St_EdgeTag* edge) const {
    if (!edge) return false;
    // Once the hash exists it answers at once; shorter stores are scanned.
    if (listed() && list_->members) return list_->members->contains(edge);
    const St_EdgeTag* const* data = edgeData();
    for (uint32_t i = 0; i < edgeCount_; ++i)
        if (data[i] == edge) return true;
    return false;
}

// Adds an edge once and returns false for null or a duplicate. The store grows in three stages:
// the in-place array up to kInPlaceEdges, then a separate list, and from kListedEdges entries on
// also a hash for quick membership tests. edgeCount_ must agree with the store in all three.
bool St_VertexTag::addEdge(St_EdgeTag* edge) {
    if (!edge) return false;
    if (!listed()) {
        for (uint32_t i = 0; i < edgeCount_; ++i)
            if (inPlace_[i] == edge) return false;
        if (edgeCount_ < kInPlaceEdges) {
            inPlace_[edgeCount_++] = edge;
            return true;
        }
        auto* list = new EdgeList();
        list->edges.reserve(2 * kInPlaceEdges + 2);
        // The array is full here, so all of its entries are valid. They are copied before list_ is
        // set, and the new edge goes last, which keeps the order of adding.
        for (St_EdgeTag* e : inPlace_) list->edges.append(e);
        list->edges.append(edge);
        list_ = list;
        ++edgeCount_;
        return true;
    }
    EdgeList& list = *list_;
    if (list.members) {
        // The hash refuses a duplicate before the list is touched, so both hold the same edges.
        if (!list.members->add(edge)) return false;
    } else {
        if (list.edges.contains(edge)) return false;
        if (list.edges.size() >= kListedEdges) {
            list.members.reset(new TARVHashList<St_EdgeTag*>());
            for (St_EdgeTag* e : list.edges) list.members->add(e);
            // The new edge goes into the hash here and into the list below; leaving out either
            // would make them disagree.
            list.members->add(edge);
        }
    }
    list.edges.append(edge);
    ++edgeCount_;
    return true;
}

// Returns the number of edges left, which is unchanged when the edge is null or not held.
int St_VertexTag::removeEdge(St_EdgeTag* edge) {
    if (!edge) return getNumberOfEdges();
    if (!listed()) {
        uint32_t i = 0;
        while (i < edgeCount_ && inPlace_[i] != edge) ++i;
        if (i == edgeCount_) return getNumberOfEdges();
        // Later entries move down one place, so the order stays and no gap is left: A, B, C
        // without B becomes A, C.
        for (; i + 1 < edgeCount_; ++i) inPlace_[i] = inPlace_[i + 1];
        inPlace_[--edgeCount_] = nullptr;
        return getNumberOfEdges();
    }
    EdgeList* list = list_;
    // A miss in the hash ends the search without scanning the list; a hit has already removed the
    // edge there, and the list follows.
    if (list->members && !list->members->remove(edge)) return getNumberOfEdges();
    const long i = list->edges.find(edge);
    if (i < 0) return getNumberOfEdges();
    list->edges.remove(static_cast<size_t>(i));
    if (--edgeCount_ == kInPlaceEdges) {
        // Back in place.
        for (uint32_t k = 0; k < kInPlaceEdges; ++k) inPlace_[k] = list->edges[k];
        // Deleted only after its entries were copied back. The local pointer is used throughout,
        // so the copying does not depend on list_.
        delete list;
    }
    return getNumberOfEdges();
}

// --- St_BodyTopologyCache ----------------------------------------------------------

namespace {

// Fills the list while it is empty; a filled list is kept.
template <typename L, typename F>
const auto& fillOnce(L& list, F&& make) {
    // Emptiness is the only mark of an unfilled list, so one that truly has no items is made again
    // on each call.
    if (list.items.isEmpty()) list.items = make();
    return list.items;
}

// The distinct end vertices of the edges, in the order met.
TARVDynamicArray<St_VertexTag*> endVertices(const TARVDynamicArray<St_EdgeTag*>& edges) {
    St_OrderedSet<St_VertexTag> vertices;
    for (St_EdgeTag* edge : edges) {
        if (!edge) continue;
        vertices.add(edge->getStartVertex());
        vertices.add(edge->getEndVertex());
    }
    return vertices.take();
}

}  // namespace

// Each list of the cache, and the body's count and index questions on it.
#define ST_CACHED_LIST(Type, list, fill, count, at)                                                          \
    const TARVDynamicArray<Type*>& St_BodyTopologyCache::list() {                                            \
        return fillOnce(list##_, [this] { return fill; });                                                    \
    }                                                                                                        \
    int St_BaseBRepBody::count() { return cache_ ? cache_->list().GetSize() : 0; }                           \
    Type* St_BaseBRepBody::at(int index) { return cache_ ? entryAt(cache_->list(), index) : nullptr; }
// Each row of ST_BODY_LISTS gives three functions: the cache's list, filled on first use, and the
// body's count and index access. Without a cache the body answers 0 and null, and does not create
// one.
ST_BODY_LISTS(ST_CACHED_LIST)
#undef ST_CACHED_LIST

// --- St_BaseBRepBody ---------------------------------------------------------------

St_BaseBRepBody::St_BaseBRepBody() = default;

St_BaseBRepBody::~St_BaseBRepBody() {
    // The cache was built on this body, so it goes first, while the body's other members are still
    // in place.
    cache_.reset();
    brep_ = nullptr;
}

void St_BaseBRepBody::traverse(St_DataCallBack* visitor) const {
    if (visitor) visitor->doBody(getID(), this);
}

// Can be called again: an existing cache is kept. Asking for the shells fills that list, and each
// shell then prepares its own cache.
void St_BaseBRepBody::fillCache() {
    if (!cache_) cache_.reset(new St_BodyTopologyCache(*this));
    for (St_ShellTag* shell : cache_->shells())
        if (shell) shell->fillCache();
}

void St_BaseBRepBody::setNameStr(const char* text) {
    if (!text) return;
    St_NameAttrib prototype;
    St_Attrib* attrib = St_Attrib::create(prototype, this);
    // The cast gives null when create returned nothing or another kind, so setStr is called only
    // on a real name attribute.
    if (St_NameAttrib* nameAttrib = dynamic_cast<St_NameAttrib*>(attrib)) nameAttrib->setStr(text);
    setAttrib(attrib);
}

bool St_BaseBRepBody::hasNameAtt() const {
    const St_NameAttrib kind;
    for (const St_Attrib* a : attribs())
        if (a && !a->isOfType(kind)) return true;
    return false;
}

// The first attribute with the name tag supplies the label, and one layer without an assignment is
// registered with the writer. label stays as it was when there is no name or its text is empty.
void St_TakeNameAndLayer(St_SupElement& e, St_Label& label, St_Writer* writer) {
    const St_NameAttrib* nameAttrib = nullptr;
    bool layerUsed = false;
    for (St_Attrib* a : e.attribs()) {
        if (!a) continue;
        if (!nameAttrib && std::strcmp(a->getName(), St_NameAttrib::kTag) == 0) {
            // The static cast relies on the tag compared just above, so a class using that tag has
            // to be a St_NameAttrib.
            nameAttrib = static_cast<const St_NameAttrib*>(a);
        } else if (const TARVStepLayerAttrib* layer = layerUsed ? nullptr : St_AttribAccess::asLayer(a)) {
            // A layer read from an assignment is that assignment's record:
            // only the host's layer makes one.
            if (writer && !layer->getLayerAssign()) writer->useLayerAttrib(a);
            // A layer with an assignment does not count, so the search goes on to a later one
            // without.
            layerUsed = !layer->getLayerAssign();
        }
        // Both are settled, so the remaining attributes cannot change the result.
        if (nameAttrib && layerUsed) break;
    }
    if (!nameAttrib) return;
    const Zr_String text = nameAttrib->getStr();
    if (!text.isEmpty()) label = St_Name::name(text.c_str());
}
