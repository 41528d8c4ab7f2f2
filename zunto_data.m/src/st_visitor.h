// Element visitor: how the code that answers the host's attribute and
// selection-set questions learns which file element stands behind a tag.
//
// A tag that can carry attributes implements traverse(St_DataCallBack*) so
// that it makes exactly one call below, chosen by its own kind, with an
// element id and itself, synchronously, before traverse returns; a null
// visitor gets no call. The id is normally the tag's own instance number
// (getID, -1 when it has none); tags that stand for another file element
// (free faces, free edges, free points, rectangular trimmed surfaces, lumps
// and shape containers) pass that element's id instead, so that attributes
// are looked up where the file put them. Tags of other kinds (loops,
// coedges, synthetic vertices, the interfaces' own defaults) make no call.
//
// The element is passed as the tag itself, as its tag root: a lump passes
// the lump (not its body); the visitor asks what it needs (a lump's GetBody,
// an element's colour) through a cast to the interface of the operation's
// kind.
//
// Visitors are plain objects made by their users, usually on the stack. The
// destructor is virtual all the same, so that deleting one through this
// interface is never undefined.
#pragma once

class St_BRepItem;

class St_DataCallBack {
public:
    St_DataCallBack() = default;
    virtual ~St_DataCallBack() = default;

    // A lump; the id is that of the lump's body (-1 without one).
    virtual void doLump(int /*id*/, const St_BRepItem* /*lump*/) {}
    virtual void doShell(int id, const St_BRepItem* shell) = 0;
    // The id is that of the wrapped shape representation (0 without one).
    virtual void doShapeContainer(int id, const St_BRepItem* container) = 0;
    virtual void doCrvBndedSrf(int id, const St_BRepItem* face) = 0;
    virtual void doBrepShapeRep(int id, const St_BRepItem* rep) = 0;
    // The id is the surface id recorded on the face (-1 until recorded).
    virtual void doRectTrimSrf(int id, const St_BRepItem* face) = 0;
    // The id is that of the bare surface the face stands for (-1 until recorded).
    virtual void doFreeSurf(int id, const St_BRepItem* face) = 0;
    // The id is that of the bare curve the edge stands for.
    virtual void doFreeCurveEdge(int id, const St_BRepItem* edge) = 0;
    virtual void doBody(int id, const St_BRepItem* body) = 0;
    virtual void doTrimCurve(int id, const St_BRepItem* edge) = 0;
    // The id is that of the point the vertex stands for.
    virtual void doFreePoint(int /*id*/, const St_BRepItem* /*vertex*/) {}
    virtual void doVertex(int id, const St_BRepItem* vertex) = 0;
    virtual void doFace(int id, const St_BRepItem* face) = 0;
    virtual void doEdge(int id, const St_BRepItem* edge) = 0;

protected:
    St_DataCallBack(const St_DataCallBack&) = default;
    St_DataCallBack& operator=(const St_DataCallBack&) = default;
};
