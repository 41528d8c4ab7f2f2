// Host tag interfaces: the objects through which the host walks bodies and
// their topology. Every tag is an element of the data section; the curve,
// surface, topology and body entities derive from these interfaces and
// override the questions that apply to them. Every question has a default
// answer, so an entity class overrides only what it knows.
//
// Conventions of every interface here:
//  - A list answer is a new list, returned by value and owned by the caller;
//    the tags in it are borrowed (the document's store or the entity that
//    made them owns them). Index answers are borrowed too; an index outside
//    0 .. count - 1 answers null.
//  - Orders are deterministic: lists collected from several sources keep
//    the order in which their entries were first met, and hold each entry
//    once. No order depends on addresses or hash slots.
//  - Nothing here raises an error or fires a warning: a missing answer is an
//    empty list, a zero count, null, false or the empty domain.
//  - Geometry handed out (curves, surfaces, points, edge intervals) is in
//    the host's length unit. An edge's GetCurve traced over its GetDomain is
//    the edge as the host receives it: an edge that is not forward answers a
//    reversed curve together with the negated interval.
//  - Boxes bound the geometry, not only the vertices: an edge box is the
//    kernel curve's own box over the edge's host interval (GetCurve over
//    GetDomain; a B-spline's box holds its whole control polygon there)
//    together with the edge's end points; a face box adds the kernel
//    surface's box over the face's span to its edge boxes; a body box is
//    the union of the boxes of its faces, edges and vertices. A box
//    operation answers 0 when the box holds something and 0x1000001 (not
//    done) when it stays empty. Box operations may leave the edges' curves
//    and the faces' kernel surfaces kept (GetCurve, GetZrSurface); only the
//    loop box releases the curves it made.
//  - Copying: the system copies no tag. A copied vertex starts with an empty
//    edge set, a copied face keeps the surface element but no kernel
//    surface; bodies (which own a topology cache) cannot be copied.
#pragma once

#include "TARVCurve2D.h"
#include "TARVCurve3D.h"
#include "TARVDynamicArray.h"
#include "TARVGeom.h"
#include "TARVHashMap.h"
#include "TARVString.h"
#include "Zr_Domain.h"
#include "Zr_String.h"
#include "Zr_Surface3.h"
#include "st_element.h"
#include "st_label.h"

#include <memory>

class St_DataCallBack;
class St_BodyTag;
class St_LumpTag;
class St_ShellTag;
class St_FaceTag;
class St_LoopTag;
class St_CoedgeTag;
class St_EdgeTag;
class St_VertexTag;
class St_Surface;
class St_Curve;
class St_BrepShapeRep;
class St_BodyTopologyCache;
class St_DocumentLink;

// The host's preferred form of a face's trimming curves: free faces answer
// 0, every other face 1; the B-rep stage translates the code for the host.
using TARVCurvePreference = int;

// Builds name strings from texts.
class St_Name {
public:
    static Zr_String name(const char* text) { return Zr_String(text); }
};

// The writer's use of an element's attributes for elements that keep a name:
// the first name attribute's text (when not empty) becomes the name in
// label; the layer attribute the host gave goes to the writer's document
// (layers read from the file's assignments are written with those).
void St_TakeNameAndLayer(St_SupElement& element, St_Label& label, St_Writer* writer);

// Root of every object the host can hold.
class St_BRepItem : public St_SupElement {
public:
    St_BRepItem() = default;

    // True for every code.
    bool isOfType(int) const override { return true; }

    // True for bodies, parts and part placements.
    virtual bool isBody() const { return false; }
    // True for assembly definitions and references.
    virtual bool isSubAssm() const { return false; }
    // True only for the part that gathers a document's free bodies.
    virtual bool isFreePart() const { return false; }
    // An assembly definition of two or more bodies and nothing else.
    virtual bool IsCompositeBody() const { return false; }
    // The body behind the item; a body answers itself.
    virtual St_BRepItem* getBody() const { return nullptr; }
    virtual TARVDynamicArray<St_BRepItem*> getBodies() const { return {}; }
    // Placement of the item; the identity by default.
    virtual TARVMorph3D getMorph() const { return TARVMorph3D(1.0); }
    // Records a body's placement (assembly references).
    virtual void setPlacements(St_BodyTag* /*body*/, const TARVMorph3D& /*morph*/) {}
    // Transform of a body within this item: getMorph(), whatever the body.
    virtual TARVMorph3D GetBodyMorph(St_BRepItem* /*body*/) const { return getMorph(); }
    // The item's name for the host: 0 when one was given; by default the
    // string is left alone and the answer is 0x1000001.
    virtual QELMResult GetName(TARVString& /*out*/) const { return QELMResult(QELMResult::NotDone); }

    // The free flag: no assembly node uses the item. Set when made.
    bool getFree() const { return free_; }
    void setFree(bool value) { free_ = value; }

private:
    bool free_ = true;
};

// Base of the topology tags.
class St_EntityTag : public St_BRepItem {
public:
    // Calls exactly one visitor operation with an element id and the tag
    // (st_visitor.h); nothing by default.
    virtual void traverse(St_DataCallBack* /*visitor*/) const {}

protected:
    St_EntityTag() = default;
    St_EntityTag(const St_EntityTag&) = default;
    St_EntityTag& operator=(const St_EntityTag&) = default;
    ~St_EntityTag() override = default;
};

// The lists behind a body's count and index questions, a row each: the tag
// type, the topology cache's list, what fills it on its first use (said in
// the cache, whose body is body_; endVertices gives the distinct end
// vertices of edges in the order met), the count and the index question.
#define ST_BODY_LISTS(X)                                                                               \
    X(St_LumpTag, lumps, body_.getLumps(), getNumberOfLumps, getLumpAt)                                \
    X(St_ShellTag, shells, body_.getShells(), getNumberOfShells, getShellAt)                           \
    X(St_FaceTag, faces, body_.getFaces(), getNumberOfFaces, getFaceAt)                                \
    X(St_EdgeTag, edges, body_.getEdges(), getNumberOfEdges, getEdgeAt)                                \
    X(St_VertexTag, vertices, body_.getVertices(), getNumberOfVertices, getVertexAt)                   \
    X(St_FaceTag, trimFaces, body_.getTrimFaces(), getNumberOfTrimFaces, getTrimFaceAt)                \
    X(St_EdgeTag, wireEdges, body_.getWireEdges(), getNumberOfWireEdges, getWireEdgeAt)                \
    X(St_VertexTag, wireVertices, endVertices(wireEdges()), getNumberOfWireVertices, getWireVertexAt) \
    X(St_VertexTag, dotVertices, body_.getDotVertices(), getNumberOfDotVertices, getDotVertexAt)

// Body interface.
class St_BodyTag : public St_EntityTag {
public:
    St_BodyTag() = default;

    bool isBody() const override { return true; }
    bool isSubAssm() const override { return false; }
    void traverse(St_DataCallBack* /*visitor*/) const override {}

    // The body to hand over as topology, trimmed faces, wire edges or
    // isolated vertices, or null when it is not handed over so.
    virtual St_BodyTag* fetchTplgy() { return this; }
    virtual St_BodyTag* fetchTrim() { return this; }
    virtual St_BodyTag* fetchWire() { return this; }
    virtual St_BodyTag* fetchVertex() { return this; }
    virtual bool isFree() const = 0;
    virtual TARVDynamicArray<St_LumpTag*> getLumps() const { return {}; }
    // The shells of every lump, in lump order; a shell that several lumps
    // list is listed once, where it was first met.
    virtual TARVDynamicArray<St_ShellTag*> getShells() const;
    virtual TARVDynamicArray<St_FaceTag*> getFaces() const { return {}; }
    virtual TARVDynamicArray<St_EdgeTag*> getEdges() const { return {}; }
    virtual TARVDynamicArray<St_LoopTag*> getLoops() const { return {}; }
    // The distinct start and end vertices of the edges, then of the wire
    // edges, in the order they are met (null entries and null vertices
    // skipped).
    virtual TARVDynamicArray<St_VertexTag*> getVertices() const;
    virtual TARVDynamicArray<St_FaceTag*> getTrimFaces() const { return {}; }
    virtual TARVDynamicArray<St_EdgeTag*> getWireEdges() const { return {}; }
    virtual TARVDynamicArray<St_VertexTag*> getDotVertices() const { return {}; }
    // The count and index questions of ST_BODY_LISTS: 0 and null.
#define ST_BODY_QUESTIONS_(Type, list, fill, count, at) \
    virtual int count() { return 0; }                  \
    virtual Type* at(int /*index*/) { return nullptr; }
    ST_BODY_LISTS(ST_BODY_QUESTIONS_)
#undef ST_BODY_QUESTIONS_
    virtual void apply(const TARVMorph3D& /*morph*/) {}
    // Empties the box, then grows it by the boxes of the faces and trimmed
    // faces, of the edges and wire edges, and by the points of the vertices
    // and isolated vertices. 0, or 0x1000001 when the box stays empty.
    virtual QELMResult GetBoundingBox(TARVBox3D& box) const;
    virtual St_BrepShapeRep* getBrep() const { return nullptr; }
    // Repairs the body once (isFixDone tells whether it ran).
    virtual void fix() {}
    virtual bool isCompound() const { return false; }
    virtual bool IsMultiBody() const { return false; }
    virtual TARVDynamicArray<St_BodyTag*> getCompoundBodyList() { return {}; }
    virtual void preProcessSolid() {}
    // False makes the document drop the body.
    virtual bool isValidBody() { return true; }
    // The body's long entity name, which the body-type filter tests.
    virtual const char* getName() const { return "BODY"; }
    virtual void lockContext(const char* /*context*/) {}
    virtual void releaseContext(const char* /*context*/) {}
    virtual void GetDocumentName(TARVString& out) const = 0;
    // Prepares the body for count and index questions.
    virtual void fillCache() {}

    St_VertexTag* getPointVertex() const { return nullptr; }

    // The fix-done flag: false when made, set once the body's fix has run.
    bool isFixDone() const { return fixDone_; }
    void markFixDone() { fixDone_ = true; }
    // The topology-usable flag: true when made, cleared for good by the
    // topology checks; the body then goes over as trimmed faces.
    bool isTopologyUsable() const { return topologyUsable_; }
    void clearTopologyUsable() { topologyUsable_ = false; }

private:
    bool fixDone_ = false;
    bool topologyUsable_ = true;
};

// Lump interface.
class St_LumpTag : public St_EntityTag {
public:
    St_LumpTag() = default;

    void traverse(St_DataCallBack* /*visitor*/) const override {}
    virtual TARVDynamicArray<St_ShellTag*> getShells() const { return {}; }
    virtual St_ShellTag* getShellAt(int /*index*/) const { return nullptr; }
    virtual int getNumberOfShells() const { return 0; }
    // The body the lump belongs to.
    virtual St_BodyTag* GetBody() const { return nullptr; }
};

// Shell interface.
class St_ShellTag : public St_EntityTag {
public:
    virtual TARVDynamicArray<St_FaceTag*> getFaces() const { return {}; }
    virtual St_FaceTag* getFaceAt(int /*index*/) const { return nullptr; }
    virtual int getNumberOfFaces() const { return 0; }
    // Fills the shell's face list once.
    virtual void fillCache() {}

protected:
    St_ShellTag() = default;
};

// Face interface.
class St_FaceTag : public St_EntityTag {
public:
    St_FaceTag() = default;
    St_FaceTag(const St_FaceTag& o) : St_EntityTag(o), surface_(o.surface_) {}
    St_FaceTag& operator=(const St_FaceTag& o);
    ~St_FaceTag() override;

    void traverse(St_DataCallBack* /*visitor*/) const override {}
    // The face's normal agrees with its surface's.
    virtual bool isForward() const { return true; }
    virtual bool isValid() const { return true; }
    virtual Zr_Surface3Handle getSurface() const { return {}; }
    // Empties the box, then grows it by the box of the kernel surface
    // (GetZrSurface) over the face's span (getSpan; a direction without a
    // finite span takes the surface's principal range, and a surface that
    // cannot be bounded so adds nothing) and by the box of every edge of
    // every loop (a coedge without an edge adds its vertices' points). 0, or
    // 0x1000001 when the box stays empty.
    virtual QELMResult GetBoundingBox(TARVBox3D& box) const;
    virtual St_ShellTag* getShell() const { return nullptr; }
    // The face's loops, the outer one first.
    virtual TARVDynamicArray<St_LoopTag*> getLoops() const { return {}; }
    virtual St_LoopTag* getLoopAt(int /*index*/) const { return nullptr; }
    virtual int getNumberOfLoops() const { return 0; }
    // Parameter rectangle of the face on its kernel surface.
    virtual Zr_Span getSpan() const { return Zr_Span(); }
    virtual double getDistance(TARVPoint3D /*point*/) const { return 0.0; }
    // The kernel surface in the host's length unit, kept until released.
    virtual Zr_Surface3Handle GetZrSurface() = 0;
    virtual void ReleaseZrSurface() = 0;
    virtual TARVCurvePreference getTrimCrvPref() const { return 1; }
    // The face has no usable bound and is not handed over.
    virtual bool isBad() const { return false; }

    St_Surface* GetStSurface() const { return surface_; }
    void SetStSurface(St_Surface* surface) { surface_ = surface; }
    // The distinct start and end vertices of the coedges of every loop, in
    // the order met.
    TARVDynamicArray<St_VertexTag*> getVertices() const;

protected:
    // The kept kernel surface (GetZrSurface, ReleaseZrSurface).
    const Zr_Surface3Handle& keptZrSurface() const { return zrSurface_; }
    void keepZrSurface(const Zr_Surface3Handle& surface) { zrSurface_ = surface; }
    void dropZrSurface() { zrSurface_ = Zr_Surface3Handle(); }

private:
    St_Surface* surface_ = nullptr;
    Zr_Surface3Handle zrSurface_;
};

// Loop interface.
class St_LoopTag : public St_EntityTag {
public:
    St_LoopTag() = default;

    virtual St_FaceTag* getFace() const { return nullptr; }
    // The coedges in loop order.
    virtual TARVDynamicArray<St_CoedgeTag*> getCoedges() const { return {}; }
    virtual St_CoedgeTag* getCoedgeAt(int /*index*/) const { return nullptr; }
    virtual int getNumberOfCoedges() const { return 0; }
    virtual bool isOuterLoop() const { return false; }
    // The loop is a single vertex (getVertex).
    virtual bool isDegenerate() const { return false; }
    virtual St_VertexTag* getVertex() const { return nullptr; }
    // Grows the box (which is not emptied first) by the box of every edge of
    // the loop, releasing each edge's curve after use; a coedge without an
    // edge adds its vertices' points, a degenerate loop its vertex. False,
    // with the box untouched, when the loop has no face.
    virtual bool GetBoundingBox(TARVBox3D& box) const;
    virtual void replaceCoedges(const TARVDynamicArray<St_CoedgeTag*>& /*coedges*/) {}
    virtual TARVDynamicArray<St_VertexTag*> getVertices() const { return {}; }
};

// Coedge interface. Its view of its edge needs the edge; a coedge without
// one answers the empty domain and null vertices.
class St_CoedgeTag : public St_EntityTag {
public:
    St_CoedgeTag() = default;

    // The coedge runs in its edge's direction.
    virtual bool isForward() const { return true; }
    virtual St_EdgeTag* getEdge() const { return nullptr; }
    virtual St_LoopTag* getLoop() const { return nullptr; }
    virtual St_FaceTag* getFace() const { return nullptr; }
    virtual St_CoedgeTag* getNext() const { return nullptr; }
    virtual St_CoedgeTag* getPrevious() const { return nullptr; }
    virtual St_CoedgeTag* getPartner() const { return nullptr; }
    // The edge's getDomain, negated when the coedge is not forward.
    virtual Zr_Domain getDomain() const;
    // The edge's GetDomain, negated when the coedge is not forward.
    virtual Zr_Domain GetDomain();
    virtual St_CoedgeTag* inPartner() const { return getPartner(); }
    virtual St_CoedgeTag* outPartner() const { return getPartner(); }
    // The edge's start vertex when forward, else its end vertex.
    virtual St_VertexTag* startVertex() const;
    // The edge's end vertex when forward, else its start vertex.
    virtual St_VertexTag* endVertex() const;
    virtual TARVCurve2DHandle wrappedPCurve() const { return {}; }
    virtual TARVCurve2DHandle GetPCurve() { return {}; }
    virtual void reverseSense() {}
    // The edge carries exactly two coedges.
    virtual bool isManifold() const { return true; }
};

// Edge interface.
class St_EdgeTag : public St_EntityTag {
public:
    St_EdgeTag() = default;

    DataType getDataType() const override { return DataType_Curve; }
    void traverse(St_DataCallBack* /*visitor*/) const override {}
    // The edge runs in its curve's direction.
    virtual bool isForward() const { return true; }
    virtual TARVCurve3DHandle getCurve() const { return {}; }
    virtual St_VertexTag* getStartVertex() const { return nullptr; }
    virtual St_VertexTag* getEndVertex() const { return nullptr; }
    virtual TARVDynamicArray<St_CoedgeTag*> getCoedges() const { return {}; }
    virtual St_CoedgeTag* getCoedgeAt(int /*index*/) const { return nullptr; }
    virtual int getNumberOfCoedges() const { return 0; }
    // Parameter interval on the curve, in the curve's own direction; by
    // default [0, 0] with end condition 0 (no range).
    virtual Zr_Domain getDomain() const { return Zr_Domain(0, 0.0, 0.0, Zr_Def::FuzzKnot); }
    // The interval as the host receives it (negated by edges that are not
    // forward); getDomain() by default.
    virtual Zr_Domain GetDomain() { return getDomain(); }
    // Empties the box and grows it by the box of GetCurve over GetDomain and
    // by the end points. 0, or 0x1000001 when the box stays empty.
    virtual QELMResult GetBoundingBox(TARVBox3D& box) const;
    virtual double getDistance(TARVPoint3D /*point*/) const { return 0.0; }
    virtual TARVCurve3DHandle wrappedCurve() const { return {}; }
    // The kernel curve in the host's length unit, kept until ReleaseCurve.
    virtual TARVCurve3DHandle GetCurve() { return {}; }
    virtual void ReleaseCurve() = 0;
    virtual St_Curve* getStCurve() const { return nullptr; }
    // Puts one vertex in another's place.
    virtual void replaceVertex(St_VertexTag* /*oldVertex*/, St_VertexTag* /*newVertex*/) {}
};

// An edge that keeps the host curve it hands out: GetCurve is wrappedCurve,
// made on the first call and kept until ReleaseCurve.
class St_KeptCurveEdge : public St_EdgeTag {
public:
    TARVCurve3DHandle GetCurve() override {
        if (!kept_.IsValid()) kept_ = wrappedCurve();
        return kept_;
    }
    void ReleaseCurve() override { kept_ = TARVCurve3DHandle(); }

private:
    TARVCurve3DHandle kept_;
};

// Vertex interface, with the set of edges that meet at the vertex. The set
// keeps insertion order and each edge once; indexed access is direct. It
// does not own the edges.
class St_VertexTag : public St_EntityTag {
public:
    St_VertexTag() = default;
    // A copy starts with no edges.
    St_VertexTag(const St_VertexTag& o) : St_EntityTag(o) {}
    // Assignment keeps the vertex's own edges.
    St_VertexTag& operator=(const St_VertexTag& o);
    ~St_VertexTag() override;

    void traverse(St_DataCallBack* /*visitor*/) const override {}
    virtual TARVPoint3D getPoint() const { return TARVPoint3D(); }
    // The index-th edge of the set in insertion order; null outside the range.
    virtual St_EdgeTag* getEdgeAt(int index) const;
    virtual int getNumberOfEdges() const { return static_cast<int>(edgeCount_); }
    virtual TARVDynamicArray<St_FaceTag*> getFaces() const { return {}; }
    virtual bool setTolerance() { return true; }
    virtual TARVPoint3D getGeometry() const = 0;
    // The position in the host's length unit.
    virtual TARVPoint3DHandle GetScaledPointHandle() { return {}; }

    // The edge set in insertion order.
    TARVDynamicArray<St_EdgeTag*> getEdges() const;
    // Enters the edge; false when it is null or already there.
    bool addEdge(St_EdgeTag* edge);
    // Takes the edge out when it is there, keeping the others' order;
    // answers the number of edges left.
    int removeEdge(St_EdgeTag* edge);
    bool hasEdge(St_EdgeTag* edge) const;

private:
    // A vertex meets a few edges: up to kInPlaceEdges stand in the vertex
    // itself, more in a list of their own, looked through until it holds
    // more than kListedEdges, then kept in a hash set as well.
    static constexpr uint32_t kInPlaceEdges = 3;
    static constexpr size_t kListedEdges = 16;
    struct EdgeList {
        TARVDynamicArray<St_EdgeTag*> edges;
        std::unique_ptr<TARVHashList<St_EdgeTag*>> members;
    };
    bool listed() const { return edgeCount_ > kInPlaceEdges; }
    St_EdgeTag* const* edgeData() const { return listed() ? list_->edges.data() : inPlace_; }

    uint32_t edgeCount_ = 0;
    union {
        St_EdgeTag* inPlace_[kInPlaceEdges] = {};
        EdgeList* list_;
    };
};

// The lists a body answers its count and index questions from: each filled
// from the body's list operation on its first use, and asked again while
// that left it empty; a filled list is kept. The wire vertices are the
// distinct end vertices of the wire edges.
class St_BodyTopologyCache {
public:
    explicit St_BodyTopologyCache(const St_BodyTag& body) : body_(body) {}
    St_BodyTopologyCache(const St_BodyTopologyCache&) = delete;
    St_BodyTopologyCache& operator=(const St_BodyTopologyCache&) = delete;

#define ST_CACHE_LIST_(Type, list, fill, count, at) const TARVDynamicArray<Type*>& list();
    ST_BODY_LISTS(ST_CACHE_LIST_)
#undef ST_CACHE_LIST_

private:
    template <typename T>
    struct List {
        TARVDynamicArray<T*> items;
    };
    const St_BodyTag& body_;
#define ST_CACHE_MEMBER_(Type, list, fill, count, at) List<Type> list##_;
    ST_BODY_LISTS(ST_CACHE_MEMBER_)
#undef ST_CACHE_MEMBER_
};

// Common base of every body entity: the shape representation that holds the
// body, the topology cache and the name of the document it came from.
class St_BaseBRepBody : public St_BodyTag {
public:
    St_BaseBRepBody();
    St_BaseBRepBody(const St_BaseBRepBody&) = delete;
    St_BaseBRepBody& operator=(const St_BaseBRepBody&) = delete;
    ~St_BaseBRepBody() override;

    DataType getDataType() const override { return DataType_Body; }
    St_BRepItem* getBody() const override { return const_cast<St_BaseBRepBody*>(this); }
    St_BrepShapeRep* getBrep() const override { return brep_; }
    void setBrep(St_BrepShapeRep* rep) { brep_ = rep; }
    bool isFree() const override { return getFree(); }
    TARVDynamicArray<St_LoopTag*> getLoops() const override { return {}; }
    // doBody with the body's own id.
    void traverse(St_DataCallBack* visitor) const override;

    // Count and index questions, answered from the topology cache: 0 and
    // null until fillCache has made it.
#define ST_CACHED_QUESTIONS_(Type, list, fill, count, at) \
    int count() override;                                \
    Type* at(int index) override;
    ST_BODY_LISTS(ST_CACHED_QUESTIONS_)
#undef ST_CACHED_QUESTIONS_
    // Makes the topology cache on the first call; every call asks each
    // cached shell to fill its face list.
    void fillCache() override;
    // The cache, null before the first fillCache.
    St_BodyTopologyCache* topologyCache() const { return cache_.get(); }

    void SetDocumentName(const TARVString& docName) { documentName_ = docName; }
    void GetDocumentName(TARVString& out) const override { out = documentName_; }
    // Attaches a name attribute holding the text; null does nothing.
    void setNameStr(const char* text) override;
    virtual const char* getNameStr() const { return nullptr; }
    virtual TARVDynamicArray<St_CoedgeTag*> getCoedges() const { return {}; }

    // The document the body was read into (set by its creation observer);
    // null for a body made otherwise.
    St_DocumentLink* documentLink() const { return document_; }
    void setDocumentLink(St_DocumentLink* document) { document_ = document; }
    // Before a fetch hands the body over: the owning representation sets
    // the unit data from its context (metres), in the unit state of the
    // body's document; nothing without a representation (st_body.cpp).
    void updateUnitData() const;
    // True at the first attribute that is not a name attribute (null
    // entries skipped), false otherwise: the inverse of what the name
    // suggests, kept so because it is exported and nothing here calls it.
    bool hasNameAtt() const;

protected:
    // A fetch's answer: with `handed`, the body after updateUnitData, else
    // null.
    St_BodyTag* handedOver(bool handed) {
        if (!handed) return nullptr;
        updateUnitData();
        return this;
    }

private:
    St_BrepShapeRep* brep_ = nullptr;
    std::unique_ptr<St_BodyTopologyCache> cache_;
    TARVString documentName_;
    St_DocumentLink* document_ = nullptr;
};
