// Bodies over real topology records for the B-rep stage tests, standing in
// for the body classes: each reads (name, (#item, ...)) under a body entity
// name and answers the fetch questions of its kind from its items, which
// are typed topology elements of the file:
//  - StageSolid, MANIFOLD_SOLID_BREP over one CLOSED_SHELL: one lump of the
//    shell; its fix repairs every face of the shell;
//  - StageSheet, SHELL_BASED_SURFACE_MODEL over OPEN_SHELLs: trimmed faces
//    in those shells;
//  - StageFaces, FACE_BASED_SURFACE_MODEL over faces: trimmed faces and no
//    shells;
//  - StageWires, EDGE_BASED_WIREFRAME_MODEL over edges: wire edges;
//  - StageShellWires, SHELL_BASED_WIREFRAME_MODEL over edges: wire edges,
//    and yes to the vertex question as such bodies answer;
//  - StageAcorn, GEOMETRIC_SET over vertices: dot vertices.
// Creators are wired for the life of a StageCreators object.
//
// Records builds files: the cube of a size (8 vertices, 12 edges, 6 plane
// faces in one closed shell), a polyline and a square face with a square
// hole.
#pragma once

#include "../topology/face_fixture.h"
#include "st_baseface.h"
#include "st_creator.h"
#include "st_creatormap.h"
#include "st_sublist.h"
#include "st_tags.h"

#include <algorithm>
#include <cstring>
#include <initializer_list>
#include <string>
#include <utility>
#include <vector>

namespace stagetest {

// The distinct edges of the faces' loops, in the order met.
inline TARVDynamicArray<St_EdgeTag*> faceEdges(const TARVDynamicArray<St_FaceTag*>& faces) {
    TARVDynamicArray<St_EdgeTag*> out;
    for (St_FaceTag* f : faces)
        for (St_LoopTag* l : f->getLoops())
            for (St_CoedgeTag* c : l->getCoedges())
                if (c && c->getEdge() && !out.contains(c->getEdge())) out.append(c->getEdge());
    return out;
}

// The repair of each face, facing the way it was read.
inline void repairFaces(const TARVDynamicArray<St_FaceTag*>& faces) {
    for (St_FaceTag* f : faces)
        if (auto* face = dynamic_cast<St_BaseFace*>(f)) face->fix(true);
}

template <class T>
TARVDynamicArray<T*> itemsAs(const TARVDynamicArray<St_DataElement*>& items) {
    TARVDynamicArray<T*> out;
    for (St_DataElement* e : items)
        if (auto* t = dynamic_cast<T*>(e)) out.append(t);
    return out;
}

class StageLump : public St_LumpTag {
public:
    TARVDynamicArray<St_ShellTag*> getShells() const override {
        TARVDynamicArray<St_ShellTag*> out;
        if (shell) out.append(shell);
        return out;
    }
    St_ShellTag* getShellAt(int index) const override { return index == 0 ? shell : nullptr; }
    int getNumberOfShells() const override { return shell ? 1 : 0; }
    St_BodyTag* GetBody() const override { return body; }
    St_ShellTag* shell = nullptr;
    St_BodyTag* body = nullptr;
};

class StageSolid : public St_BaseBRepBody {
    ST_ENTITY(StageSolid, "MANIFOLD_SOLID_BREP", "MNSLBR")
    const char* getName() const override { return name(); }
    St_BodyTag* fetchTplgy() override { return handedOver(true); }
    St_BodyTag* fetchTrim() override { return handedOver(true); }
    St_BodyTag* fetchWire() override { return nullptr; }
    St_BodyTag* fetchVertex() override { return handedOver(true); }
    TARVDynamicArray<St_LumpTag*> getLumps() const override {
        lump_.shell = dynamic_cast<St_ShellTag*>(shell_);
        lump_.body = const_cast<StageSolid*>(this);
        TARVDynamicArray<St_LumpTag*> out;
        if (lump_.shell) out.append(&lump_);
        return out;
    }
    TARVDynamicArray<St_FaceTag*> getFaces() const override {
        auto* s = dynamic_cast<St_ShellTag*>(shell_);
        return s ? s->getFaces() : TARVDynamicArray<St_FaceTag*>();
    }
    TARVDynamicArray<St_EdgeTag*> getEdges() const override { return faceEdges(getFaces()); }
    void fix() override {
        repairFaces(getFaces());
        markFixDone();
    }

private:
    Zr_String label_ = Zr_String("");
    St_DataElement* shell_ = nullptr;
    mutable StageLump lump_;
};

// The bodies over a list of items, a class each.
#define STAGE_LIST_BODY(Class, Long, Short)                      \
    class Class : public St_BaseBRepBody {                       \
        ST_ENTITY(Class, Long, Short)                            \
        const char* getName() const override { return name(); } \
        STAGE_ANSWERS                                            \
                                                                 \
    private:                                                     \
        Zr_String label_ = Zr_String("");                        \
        TARVDynamicArray<St_DataElement*> items_;                \
    }

#define STAGE_ANSWERS                                                                                       \
    St_BodyTag* fetchTplgy() override { return nullptr; }                                                   \
    St_BodyTag* fetchTrim() override { return handedOver(true); }                                           \
    St_BodyTag* fetchWire() override { return nullptr; }                                                    \
    St_BodyTag* fetchVertex() override { return handedOver(true); }                                         \
    TARVDynamicArray<St_ShellTag*> getShells() const override { return itemsAs<St_ShellTag>(items_); }     \
    TARVDynamicArray<St_FaceTag*> getFaces() const override {                                               \
        TARVDynamicArray<St_FaceTag*> out;                                                                  \
        for (St_ShellTag* s : getShells())                                                                  \
            for (St_FaceTag* f : s->getFaces()) out.append(f);                                              \
        return out;                                                                                         \
    }                                                                                                       \
    TARVDynamicArray<St_EdgeTag*> getEdges() const override { return faceEdges(getFaces()); }               \
    void fix() override { repairFaces(getFaces()); }
STAGE_LIST_BODY(StageSheet, "SHELL_BASED_SURFACE_MODEL", "SBSM");
#undef STAGE_ANSWERS

#define STAGE_ANSWERS                                                                                \
    St_BodyTag* fetchTplgy() override { return nullptr; }                                            \
    St_BodyTag* fetchTrim() override { return handedOver(true); }                                    \
    St_BodyTag* fetchWire() override { return nullptr; }                                             \
    St_BodyTag* fetchVertex() override { return handedOver(true); }                                  \
    TARVDynamicArray<St_FaceTag*> getFaces() const override { return itemsAs<St_FaceTag>(items_); } \
    TARVDynamicArray<St_FaceTag*> getTrimFaces() const override { return getFaces(); }              \
    TARVDynamicArray<St_EdgeTag*> getEdges() const override { return faceEdges(getFaces()); }        \
    void fix() override { repairFaces(getFaces()); }
STAGE_LIST_BODY(StageFaces, "FACE_BASED_SURFACE_MODEL", "FBSM");
#undef STAGE_ANSWERS

#define STAGE_ANSWERS                                                                                    \
    St_BodyTag* fetchTplgy() override { return nullptr; }                                                \
    St_BodyTag* fetchTrim() override { return nullptr; }                                                 \
    St_BodyTag* fetchWire() override { return handedOver(true); }                                        \
    St_BodyTag* fetchVertex() override { return nullptr; }                                               \
    TARVDynamicArray<St_EdgeTag*> getWireEdges() const override { return itemsAs<St_EdgeTag>(items_); }
STAGE_LIST_BODY(StageWires, "EDGE_BASED_WIREFRAME_MODEL", "EBWM");
#undef STAGE_ANSWERS

#define STAGE_ANSWERS                                                                                    \
    St_BodyTag* fetchTplgy() override { return nullptr; }                                                \
    St_BodyTag* fetchTrim() override { return nullptr; }                                                 \
    St_BodyTag* fetchWire() override { return handedOver(true); }                                        \
    St_BodyTag* fetchVertex() override { return handedOver(true); }                                      \
    TARVDynamicArray<St_EdgeTag*> getWireEdges() const override { return itemsAs<St_EdgeTag>(items_); }
STAGE_LIST_BODY(StageShellWires, "SHELL_BASED_WIREFRAME_MODEL", "SBWM");
#undef STAGE_ANSWERS

#define STAGE_ANSWERS                                                                                         \
    St_BodyTag* fetchTplgy() override { return nullptr; }                                                     \
    St_BodyTag* fetchTrim() override { return nullptr; }                                                      \
    St_BodyTag* fetchWire() override { return nullptr; }                                                      \
    St_BodyTag* fetchVertex() override { return handedOver(true); }                                           \
    TARVDynamicArray<St_VertexTag*> getDotVertices() const override { return itemsAs<St_VertexTag>(items_); }
STAGE_LIST_BODY(StageAcorn, "GEOMETRIC_SET", "GMTST");
#undef STAGE_ANSWERS
#undef STAGE_LIST_BODY

inline ST_TABLE(StageSolid, ST_ROW(St_String, label_), ST_ROW(St_Reference, shell_));
inline ST_TABLE(StageSheet, ST_ROW(St_String, label_), ST_ROW(St_RefList, items_));
inline ST_TABLE(StageFaces, ST_ROW(St_String, label_), ST_ROW(St_RefList, items_));
inline ST_TABLE(StageWires, ST_ROW(St_String, label_), ST_ROW(St_RefList, items_));
inline ST_TABLE(StageShellWires, ST_ROW(St_String, label_), ST_ROW(St_RefList, items_));
inline ST_TABLE(StageAcorn, ST_ROW(St_String, label_), ST_ROW(St_RefList, items_));

// The stage bodies' creators wired under their long and short names while
// the object lives; the previous creators are put back after.
class StageCreators {
public:
    StageCreators() {
        wire({"MANIFOLD_SOLID_BREP", "MNSLBR"}, St_Creator<StageSolid>::instance());
        wire({"SHELL_BASED_SURFACE_MODEL", "SBSM"}, St_Creator<StageSheet>::instance());
        wire({"FACE_BASED_SURFACE_MODEL", "FBSM"}, St_Creator<StageFaces>::instance());
        wire({"EDGE_BASED_WIREFRAME_MODEL", "EBWM"}, St_Creator<StageWires>::instance());
        wire({"SHELL_BASED_WIREFRAME_MODEL", "SBWM"}, St_Creator<StageShellWires>::instance());
        wire({"GEOMETRIC_SET", "GMTST"}, St_Creator<StageAcorn>::instance());
    }
    ~StageCreators() {
        for (auto& s : saved_) s.first->creator = s.second;
    }
    StageCreators(const StageCreators&) = delete;
    StageCreators& operator=(const StageCreators&) = delete;

private:
    void wire(std::initializer_list<const char*> keys, const St_ElementCreator* creator) {
        for (const char* key : keys) {
            St_HashPair* slot = St_CreatorMap::findCreator(key, static_cast<uint32_t>(std::strlen(key) + 1));
            if (!slot) continue;
            saved_.emplace_back(slot, slot->creator);
            slot->creator = const_cast<St_ElementCreator*>(creator);
        }
    }
    std::vector<std::pair<St_HashPair*, St_ElementCreator*>> saved_;
};

// The face tests' records with a context, planes of any placement, loops
// of given edges and two shapes.
class Records : public facetest::Records {
public:
    explicit Records(int first = 1) : facetest::Records(first) {}
    using facetest::Records::plane;

    // A context in the unit (an SI prefix, or empty for metres).
    int context(const char* prefix) {
        const std::string unit = *prefix ? std::string("SI_UNIT(.") + prefix + ".,.METRE.)" : "SI_UNIT($,.METRE.)";
        const int u = add("(LENGTH_UNIT()NAMED_UNIT(*)" + unit + ")");
        return add("(GEOMETRIC_REPRESENTATION_CONTEXT(3)GLOBAL_UNIT_ASSIGNED_CONTEXT((" + ref(u) +
                   "))REPRESENTATION_CONTEXT('c','3D'))");
    }
    int direction(const TARVPoint3D& d) {
        return add("DIRECTION('',(" + num(d.x()) + "," + num(d.y()) + "," + num(d.z()) + "))");
    }
    int plane(const TARVPoint3D& at, const TARVPoint3D& normal, const TARVPoint3D& xdir) {
        const int a = add("AXIS2_PLACEMENT_3D(''," + ref(point(at)) + "," + ref(direction(normal)) + "," +
                          ref(direction(xdir)) + ")");
        return add("PLANE(''," + ref(a) + ")");
    }
    // An edge loop through the oriented edges {edge, forward}.
    int loop(const std::vector<std::pair<int, bool>>& edges) {
        std::vector<int> oriented;
        for (const auto& e : edges)
            oriented.push_back(add("ORIENTED_EDGE('',*,*," + ref(e.first) + (e.second ? ",.T.)" : ",.F.)")));
        return add("EDGE_LOOP(''," + refs(oriented) + ")");
    }

    // The cube [0, size]^3, its faces facing out: returns the CLOSED_SHELL.
    int cube(double size) {
        int v[8];
        TARVPoint3D p[8];
        for (int i = 0; i < 8; ++i) {
            p[i] = TARVPoint3D((i & 1) * size, ((i >> 1) & 1) * size, ((i >> 2) & 1) * size);
            v[i] = vertex(p[i]);
        }
        // The edge from corner a to a | (1 << k).
        int edge[8][3] = {};
        for (int a = 0; a < 8; ++a)
            for (int k = 0; k < 3; ++k)
                if (!((a >> k) & 1)) edge[a][k] = line(v[a], p[a], v[a | (1 << k)], p[a | (1 << k)]);
        const TARVPoint3D axes[3] = {TARVPoint3D(1, 0, 0), TARVPoint3D(0, 1, 0), TARVPoint3D(0, 0, 1)};
        std::vector<int> faces;
        for (int k = 0; k < 3; ++k)
            for (int side = 0; side < 2; ++side) {
                const int i = (k + 1) % 3, j = (k + 2) % 3;
                const int base = side << k;
                // Counter-clockwise about axis k, the other way on the low side.
                std::vector<int> corners = {base, base | (1 << i), base | (1 << i) | (1 << j), base | (1 << j)};
                if (!side) std::swap(corners[1], corners[3]);
                std::vector<std::pair<int, bool>> sides;
                for (int c = 0; c < 4; ++c) {
                    const int a = corners[c], b = corners[(c + 1) % 4];
                    const int lo = std::min(a, b), bit = a ^ b;
                    sides.emplace_back(edge[lo][bit == 1 ? 0 : bit == 2 ? 1 : 2], a == lo);
                }
                const TARVPoint3D normal = side ? axes[k] : TARVPoint3D() - axes[k];
                const int bound = add("FACE_OUTER_BOUND(''," + ref(loop(sides)) + ",.T.)");
                const int pl = plane(p[base], normal, axes[i]);
                faces.push_back(add("ADVANCED_FACE('',(" + ref(bound) + ")," + ref(pl) + ",.T.)"));
            }
        return add("CLOSED_SHELL(''," + refs(faces) + ")");
    }

    // A polyline of three edges through (0, 0, 0), (2, 0, 0), (2, 3, 0) and
    // (2, 3, 5), as edge list items.
    std::string polyline() {
        using P = TARVPoint3D;
        const P p[4] = {P(0, 0, 0), P(2, 0, 0), P(2, 3, 0), P(2, 3, 5)};
        int v[4];
        for (int i = 0; i < 4; ++i) v[i] = vertex(p[i]);
        std::vector<int> edges;
        for (int i = 0; i < 3; ++i) edges.push_back(line(v[i], p[i], v[i + 1], p[i + 1]));
        return refs(edges);
    }

    // The square [0, 4]^2 at z = 0 with the hole [1, 3]^2: returns the face.
    int holedSquare() {
        using P = TARVPoint3D;
        const int outer = polygonLoop({P(0, 0, 0), P(4, 0, 0), P(4, 4, 0), P(0, 4, 0)});
        // Clockwise seen from +z: the hole.
        const int inner = polygonLoop({P(1, 1, 0), P(1, 3, 0), P(3, 3, 0), P(3, 1, 0)});
        const int ob = add("FACE_OUTER_BOUND(''," + ref(outer) + ",.T.)");
        const int ib = add("FACE_BOUND(''," + ref(inner) + ",.T.)");
        return add("ADVANCED_FACE('',(" + ref(ob) + "," + ref(ib) + ")," + ref(plane()) + ",.T.)");
    }
};

} // namespace stagetest
