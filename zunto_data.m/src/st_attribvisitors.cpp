#include "st_attribvisitors.h"

#include "st_tags.h"

void St_AttribCallBack::record(int id, const St_BRepItem* e) {
    id_ = id;
    element_ = e;
}

void St_AttribCallBack::doLump(int, const St_BRepItem* lump) {
    const auto* l = dynamic_cast<const St_LumpTag*>(lump);
    element_ = l ? l->GetBody() : nullptr;
}

void St_AttribCallBack::doFreeSurf(int id, const St_BRepItem* face) {
    id_ = id;
    freeSurf_ = face;
}

void St_AttribCallBack::doFreeCurveEdge(int id, const St_BRepItem* edge) {
    id_ = id;
    freeCurveEdge_ = edge;
}

void St_EntityTypeCallBack::doLump(int, const St_BRepItem* lump) {
    const auto* l = dynamic_cast<const St_LumpTag*>(lump);
    record(Lump, l ? l->GetBody() : nullptr);
}

void St_EntityTypeCallBack::record(Code code, const St_BRepItem* e) {
    code_ = code;
    element_ = e;
}
