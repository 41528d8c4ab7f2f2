// Visitors of the attribute stage: St_AttribCallBack finds the element whose
// attributes answer for a tag, St_EntityTypeCallBack tells what kind of tag
// it is. Both are made fresh for each question and passed to the tag's
// traverse.
#pragma once

#include "st_visitor.h"

class St_DataElement;

// Records the id and the element a tag reports. A lump reports its body (its
// attributes are the body's) and leaves the id alone; free faces and free
// edges go to members of their own, so that the element of the free
// geometry and a primary element stay apart.
class St_AttribCallBack : public St_DataCallBack {
public:
    St_AttribCallBack() = default;

    void doLump(int id, const St_BRepItem* lump) override;
    void doShell(int id, const St_BRepItem* e) override { record(id, e); }
    void doShapeContainer(int id, const St_BRepItem* e) override { record(id, e); }
    void doCrvBndedSrf(int id, const St_BRepItem* e) override { record(id, e); }
    void doBrepShapeRep(int id, const St_BRepItem* e) override { record(id, e); }
    void doRectTrimSrf(int id, const St_BRepItem* e) override { record(id, e); }
    void doFreeSurf(int id, const St_BRepItem* face) override;
    void doFreeCurveEdge(int id, const St_BRepItem* edge) override;
    void doBody(int id, const St_BRepItem* e) override { record(id, e); }
    void doTrimCurve(int id, const St_BRepItem* e) override { record(id, e); }
    void doFreePoint(int id, const St_BRepItem* e) override { record(id, e); }
    void doVertex(int id, const St_BRepItem* e) override { record(id, e); }
    void doFace(int id, const St_BRepItem* e) override { record(id, e); }
    void doEdge(int id, const St_BRepItem* e) override { record(id, e); }

    // The primary element (null when none was reported), the id (-1 until
    // one was reported), the free face and the free edge.
    const St_DataElement* getElement() const { return element_; }
    int getId() const { return id_; }
    const St_DataElement* getFreeSurf() const { return freeSurf_; }
    const St_DataElement* getFreeCurveEdge() const { return freeCurveEdge_; }

private:
    void record(int id, const St_BRepItem* e);

    const St_DataElement* element_ = nullptr;
    int id_ = -1;
    const St_DataElement* freeSurf_ = nullptr;
    const St_DataElement* freeCurveEdge_ = nullptr;
};

// Records a kind code: 1 free point, 2 vertex, 3 edge or curve, 5 face or
// surface, 6 shell, 7 body, 8 lump, 9 shape container, 10 shape
// representation; 0 stays when nothing was recorded. It also records the
// file element the tag stands for: a lump its body, every other kind the
// tag itself.
class St_EntityTypeCallBack : public St_DataCallBack {
public:
    enum Code {
        Nothing = 0,
        FreePoint = 1,
        Vertex = 2,
        Edge = 3,
        Face = 5,
        Shell = 6,
        Body = 7,
        Lump = 8,
        ShapeContainer = 9,
        ShapeRep = 10,
    };

    St_EntityTypeCallBack() = default;

    void doLump(int, const St_BRepItem* lump) override;
    void doShell(int, const St_BRepItem* e) override { record(Shell, e); }
    void doShapeContainer(int, const St_BRepItem* e) override { record(ShapeContainer, e); }
    void doCrvBndedSrf(int, const St_BRepItem* e) override { record(Face, e); }
    void doBrepShapeRep(int, const St_BRepItem* e) override { record(ShapeRep, e); }
    void doRectTrimSrf(int, const St_BRepItem* e) override { record(Face, e); }
    void doFreeSurf(int, const St_BRepItem* e) override { record(Face, e); }
    void doFreeCurveEdge(int, const St_BRepItem* e) override { record(Edge, e); }
    void doBody(int, const St_BRepItem* e) override { record(Body, e); }
    void doTrimCurve(int, const St_BRepItem* e) override { record(Edge, e); }
    void doFreePoint(int, const St_BRepItem* e) override { record(FreePoint, e); }
    void doVertex(int, const St_BRepItem* e) override { record(Vertex, e); }
    void doFace(int, const St_BRepItem* e) override { record(Face, e); }
    void doEdge(int, const St_BRepItem* e) override { record(Edge, e); }

    int getType() const { return code_; }
    // The file element of the last kind recorded (null when none, or for a
    // lump without body).
    const St_DataElement* getElement() const { return element_; }

private:
    void record(Code code, const St_BRepItem* e);

    int code_ = Nothing;
    const St_DataElement* element_ = nullptr;
};
