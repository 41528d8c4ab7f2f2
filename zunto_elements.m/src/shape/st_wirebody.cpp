#include "st_wirebody.h"

#include "st_coedge.h"
#include "st_edge.h"
#include "st_facelists.h"
#include "st_orderedset.h"
#include "st_pointpool.h"
#include "st_wireoptions.h"

ST_TABLE(St_ShellWireBody,
    ST_ROW(St_String, label),
    ST_ROW(St_RefList, boundary));

ST_TABLE(St_EdgeWireBody,
    ST_ROW(St_String, label),
    ST_ROW(St_RefList, boundary));

namespace {

// The entries of the list that are of its kind, in order.
template <typename Kind>
TARVDynamicArray<typename Kind::target*> ofKind(const St_Refs<Kind>& list) {
    TARVDynamicArray<typename Kind::target*> out;
    for (size_t i = 0; i < list.size(); ++i)
        if (auto* entry = list.get(i)) out.append(entry);
    return out;
}

// The EDGE_CURVE an entry of a connected edge set stands for: itself, or
// an ORIENTED_EDGE's edge; null for any other entry.
St_Edge* edgeOf(St_DataElement* entry) {
    if (auto* edge = dynamic_cast<St_Edge*>(entry)) return edge;
    if (auto* oriented = dynamic_cast<St_OrientedEdge*>(entry)) return oriented->getEdge();
    return nullptr;
}

void addSetEdges(const St_ConEdgeSet& set, St_OrderedSet<St_EdgeTag>& out) {
    for (St_DataElement* entry : set.getEdges()) out.add(edgeOf(entry));
}

// The vertices met so far, the first of each place kept.
class VertexMerge {
public:
    VertexMerge() : pool_(Zr_Def::FuzzReal) {}
    // The vertex the given one merges into: the first one met within the
    // tolerance, else the vertex itself, which joins the pool.
    St_Vertex* into(St_Vertex* v) {
        // A vertex without a point has no place to share.
        if (!v->getStPoint()) return v;
        const TARVPoint3D p = v->getGeometry();
        const long found = pool_.find(p);
        if (found >= 0) return vertices_[static_cast<size_t>(found)];
        pool_.add(p);
        vertices_.push_back(v);
        return v;
    }

private:
    St_PointPool pool_;
    std::vector<St_Vertex*> vertices_;
};

} // namespace

// --- both models --------------------------------------------------------------------

void St_WireframeBody::useAttrib(St_Writer* writer) { St_TakeNameAndLayer(*this, label, writer); }

void St_WireframeBody::useColorElm(St_ColElemType* colour) {
    St_HandBodyColourDown(*this, colour, St_ColourReach::Everything);
}

void St_WireframeBody::useCurveProp(double width, int font) { St_HandLineDown(*this, getEdges(), width, font); }

St_BodyTag* St_WireframeBody::fetchWire() {
    return handedOver(St_WireOptionOn(TARVOptionName::Zunto_Read_Class3Wires));
}

// --- shell-based model ---------------------------------------------------------------

TARVDynamicArray<St_WireShell*> St_ShellWireBody::getWireShells() const { return ofKind(boundary); }

TARVDynamicArray<St_EdgeTag*> St_ShellWireBody::getWireEdges() const {
    St_OrderedSet<St_EdgeTag> edges;
    for (St_WireShell* shell : getWireShells())
        for (St_BaseLoop* loop : shell->getEdgeLoops())
            for (St_OrientedEdge* oriented : loop->getEdgeList())
                if (oriented) edges.add(oriented->getEdge());
    return edges.take();
}

TARVDynamicArray<St_VertexTag*> St_ShellWireBody::getDotVertices() const {
    St_OrderedSet<St_VertexTag> ends;
    for (St_EdgeTag* e : getWireEdges()) {
        ends.add(e->getStartVertex());
        ends.add(e->getEndVertex());
    }
    const TARVDynamicArray<St_VertexTag*> onEdges = ends.take();
    St_OrderedSet<St_VertexTag> dots;
    for (St_WireShell* shell : getWireShells())
        for (St_BaseLoop* loop : shell->getEdgeLoops())
            if (auto* vertexLoop = dynamic_cast<St_VertexLoop*>(loop))
                if (St_Vertex* v = vertexLoop->getVertex(); v && !onEdges.contains(v)) dots.add(v);
    return dots.take();
}

bool St_ShellWireBody::isValidBody() { return St_WireframeBody::isValidBody() || !getDotVertices().isEmpty(); }

// --- edge-based model ----------------------------------------------------------------

St_EdgeWireBody::St_EdgeWireBody() = default;
St_EdgeWireBody::~St_EdgeWireBody() = default;

void St_EdgeWireBody::addEdgeSet(St_ConEdgeSet* set) {
    if (set) boundary.append(set);
}

TARVDynamicArray<St_ConEdgeSet*> St_EdgeWireBody::getEdgeSets() const { return ofKind(boundary); }

TARVDynamicArray<St_EdgeTag*> St_EdgeWireBody::getWireEdges() const {
    St_OrderedSet<St_EdgeTag> edges;
    for (St_ConEdgeSet* set : getEdgeSets()) addSetEdges(*set, edges);
    return edges.take();
}

void St_EdgeWireBody::fix() {
    if (isFixDone()) return;
    markFixDone();
    if (!St_WireOptionOn(TARVOptionName::Zunto_Read_MergeWireDuplVertices)) return;
    VertexMerge merge;
    for (St_ConEdgeSet* set : getEdgeSets())
        for (St_DataElement* entry : set->getEdges()) {
            St_Edge* edge = edgeOf(entry);
            if (!edge) continue;
            // The edge moves from the edge set of the vertex it leaves to
            // that of the one it takes; its record keeps the file's.
            if (St_Vertex* s = edge->giveStartVertex())
                if (St_Vertex* m = merge.into(s); m != s) edge->repairStartVertex(m);
            if (St_Vertex* e = edge->giveEndVertex())
                if (St_Vertex* m = merge.into(e); m != e) edge->repairEndVertex(m);
        }
}

bool St_EdgeWireBody::isCompound() const {
    return getID() >= 0 && St_WireOptionOn(TARVOptionName::Zunto_Read_Class3Wires) && !getEdgeSets().isEmpty() &&
           St_WireOptionOn(TARVOptionName::Zunto_Import_Explode_Class3Wires);
}

TARVDynamicArray<St_BodyTag*> St_EdgeWireBody::getCompoundBodyList() {
    if (getID() >= 0 && subsets_.empty() && St_WireOptionOn(TARVOptionName::Zunto_Import_Explode_Class3Wires)) {
        // A set listed twice is one piece.
        St_OrderedSet<St_ConEdgeSet> sets;
        for (St_ConEdgeSet* set : getEdgeSets()) sets.add(set);
        for (St_ConEdgeSet* set : sets.take()) subsets_.emplace_back(new St_EdgeWireBodySubset(this, set));
    }
    TARVDynamicArray<St_BodyTag*> out;
    for (const auto& subset : subsets_) out.append(subset.get());
    return out;
}

// --- subset ------------------------------------------------------------------------

St_EdgeWireBodySubset::St_EdgeWireBodySubset(St_EdgeWireBody* parent, St_ConEdgeSet* edgeSet)
    : parent_(parent), edgeSet_(edgeSet) {
    setID(edgeSet ? edgeSet->getID() : -1);
}

bool St_EdgeWireBodySubset::getColor(double& r, double& g, double& b) const {
    return parent_ && parent_->getColor(r, g, b);
}

bool St_EdgeWireBodySubset::getCurveProp(double& width, int& font) const {
    return parent_ && parent_->getCurveProp(width, font);
}

const char* St_EdgeWireBodySubset::getLabel() const { return parent_ ? parent_->getLabel() : nullptr; }

bool St_EdgeWireBodySubset::GetLayerName(TARVString& name) const { return parent_ && parent_->GetLayerName(name); }

bool St_EdgeWireBodySubset::GetLayerId(int& id) const { return parent_ && parent_->GetLayerId(id); }

void St_EdgeWireBodySubset::GetDocumentName(TARVString& out) const {
    if (parent_) parent_->GetDocumentName(out);
    else St_EdgeWireBody::GetDocumentName(out);
}

St_BrepShapeRep* St_EdgeWireBodySubset::getBrep() const { return parent_ ? parent_->getBrep() : nullptr; }

void St_EdgeWireBodySubset::preProcessSolid() {
    if (parent_) parent_->preProcessSolid();
}

St_BodyTag* St_EdgeWireBodySubset::fetchWire() {
    if (parent_) parent_->updateUnitData();
    return this;
}

TARVDynamicArray<St_EdgeTag*> St_EdgeWireBodySubset::getWireEdges() const {
    St_OrderedSet<St_EdgeTag> edges;
    if (edgeSet_) addSetEdges(*edgeSet_, edges);
    return edges.take();
}
