// Test bodies over real records, standing in for the body classes that are
// built on the body base: a solid read from MANIFOLD_SOLID_BREP('name', #loop)
// and a wire body read from GEOMETRIC_CURVE_SET('name', #loop), whose edges
// are those of the EDGE_LOOP they name (typed edges and vertices of the
// file). The solid has one lump, one shell and one face of its own; the wire
// body hands its edges over as wire edges. Creators are wired for the life
// of a BodyCreators object.
#pragma once

#include "st_coedge.h"
#include "st_creator.h"
#include "st_creatormap.h"
#include "st_loop.h"
#include "st_sublist.h"
#include "st_tags.h"

#include <cstring>
#include <utility>
#include <vector>

namespace bodytest {

// The edges of a loop element, in loop order; none for another element.
inline TARVDynamicArray<St_EdgeTag*> loopEdges(const St_DataElement* loop) {
    TARVDynamicArray<St_EdgeTag*> out;
    if (const auto* l = dynamic_cast<const St_BaseLoop*>(loop))
        for (St_OrientedEdge* oe : l->getEdgeList())
            if (oe && oe->getEdgeTag()) out.append(oe->getEdgeTag());
    return out;
}

// A shell of one face, counting the calls of its fillCache.
class TestShell : public St_ShellTag {
public:
    explicit TestShell(St_FaceTag* face) : face_(face) {}
    TARVDynamicArray<St_FaceTag*> getFaces() const override {
        TARVDynamicArray<St_FaceTag*> out;
        out.append(face_);
        return out;
    }
    void fillCache() override { ++fills; }
    int fills = 0;

private:
    St_FaceTag* face_;
};

class TestFace : public St_FaceTag {
public:
    Zr_Surface3Handle GetZrSurface() override { return {}; }
    void ReleaseZrSurface() override {}
};

class TestLump : public St_LumpTag {
public:
    TARVDynamicArray<St_ShellTag*> getShells() const override {
        TARVDynamicArray<St_ShellTag*> out;
        out.append(shell);
        return out;
    }
    St_ShellTag* shell = nullptr;
};

// What a test body answers to the fetch questions.
struct Answers {
    bool topology = true, trimmed = true, wire = false, vertex = true, valid = true;
};

class TestSolid : public St_BaseBRepBody {
    ST_ENTITY(TestSolid, "MANIFOLD_SOLID_BREP", "MNSLBR")
    TestSolid() { lump_.shell = &shell_; }
    const char* getName() const override { return name(); }
    St_BodyTag* fetchTplgy() override { return handedOver(answers.topology); }
    St_BodyTag* fetchTrim() override { return handedOver(answers.trimmed); }
    St_BodyTag* fetchWire() override { return handedOver(answers.wire); }
    St_BodyTag* fetchVertex() override { return handedOver(answers.vertex); }
    bool isValidBody() override { return answers.valid; }
    TARVDynamicArray<St_LumpTag*> getLumps() const override {
        TARVDynamicArray<St_LumpTag*> out;
        out.append(const_cast<TestLump*>(&lump_));
        return out;
    }
    TARVDynamicArray<St_FaceTag*> getFaces() const override { return shell_.getFaces(); }
    TARVDynamicArray<St_EdgeTag*> getEdges() const override { return loopEdges(loop_); }
    void fix() override { ++fixes; }

    Answers answers;
    int fixes = 0;
    const TestShell& shell() const { return shell_; }

private:
    Zr_String label_ = Zr_String("");
    St_DataElement* loop_ = nullptr;
    TestFace face_;
    TestShell shell_{&face_};
    TestLump lump_;
};

class TestWire : public St_BaseBRepBody {
    ST_ENTITY(TestWire, "GEOMETRIC_CURVE_SET", "GMCRST")
    const char* getName() const override { return name(); }
    St_BodyTag* fetchTplgy() override { return nullptr; }
    St_BodyTag* fetchTrim() override { return nullptr; }
    St_BodyTag* fetchWire() override { return handedOver(true); }
    St_BodyTag* fetchVertex() override { return nullptr; }
    TARVDynamicArray<St_EdgeTag*> getWireEdges() const override { return loopEdges(loop_); }

private:
    Zr_String label_ = Zr_String("");
    St_DataElement* loop_ = nullptr;
};

inline ST_TABLE(TestSolid, ST_ROW(St_String, label_), ST_ROW(St_Reference, loop_));
inline ST_TABLE(TestWire, ST_ROW(St_String, label_), ST_ROW(St_Reference, loop_));

// The test bodies' creators wired under their long and short names while
// the object lives; the previous creators are put back after.
class BodyCreators {
public:
    BodyCreators() {
        for (const char* key : {"MANIFOLD_SOLID_BREP", "MNSLBR"}) wire(key, St_Creator<TestSolid>::instance());
        for (const char* key : {"GEOMETRIC_CURVE_SET", "GMCRST"}) wire(key, St_Creator<TestWire>::instance());
    }
    ~BodyCreators() {
        for (auto& s : saved_) s.first->creator = s.second;
    }
    BodyCreators(const BodyCreators&) = delete;
    BodyCreators& operator=(const BodyCreators&) = delete;

private:
    void wire(const char* key, const St_ElementCreator* creator) {
        St_HashPair* slot = St_CreatorMap::findCreator(key, static_cast<uint32_t>(std::strlen(key) + 1));
        if (!slot) return;
        saved_.emplace_back(slot, slot->creator);
        slot->creator = const_cast<St_ElementCreator*>(creator);
    }
    std::vector<std::pair<St_HashPair*, St_ElementCreator*>> saved_;
};

// A square of four edges (#31 to #34 between the vertices #21 to #24) run
// round by the loop #50, and a single edge #35 from #21 to #23 in the loop
// #51; no representation context.
constexpr const char* kLoops =
    "#1=CARTESIAN_POINT('',(0.,0.,0.));#2=CARTESIAN_POINT('',(1.,0.,0.));#3=CARTESIAN_POINT('',(1.,1.,0.));\n"
    "#4=CARTESIAN_POINT('',(0.,1.,0.));#5=DIRECTION('',(1.,0.,0.));#6=DIRECTION('',(0.,1.,0.));\n"
    "#7=DIRECTION('',(0.,-1.,0.));#8=VECTOR('',#5,1.);#9=VECTOR('',#6,1.);#10=VECTOR('',#7,1.);\n"
    "#11=LINE('',#1,#8);#12=LINE('',#2,#9);#13=LINE('',#4,#8);#14=LINE('',#4,#10);\n"
    "#21=VERTEX_POINT('',#1);#22=VERTEX_POINT('',#2);#23=VERTEX_POINT('',#3);#24=VERTEX_POINT('',#4);\n"
    "#31=EDGE_CURVE('',#21,#22,#11,.T.);#32=EDGE_CURVE('',#22,#23,#12,.T.);#33=EDGE_CURVE('',#24,#23,#13,.T.);\n"
    "#34=EDGE_CURVE('',#24,#21,#14,.T.);#35=EDGE_CURVE('',#21,#23,#11,.T.);\n"
    "#41=ORIENTED_EDGE('',*,*,#31,.T.);#42=ORIENTED_EDGE('',*,*,#32,.T.);#43=ORIENTED_EDGE('',*,*,#33,.F.);\n"
    "#44=ORIENTED_EDGE('',*,*,#34,.T.);#45=ORIENTED_EDGE('',*,*,#35,.T.);\n"
    "#50=EDGE_LOOP('',(#41,#42,#43,#44));#51=EDGE_LOOP('',(#45));\n";

// A representation context in the unit (a prefix of SI_UNIT, or empty for
// metres) as #(id), its unit as #(id + 1).
inline std::string context(int id, const char* prefix) {
    const std::string u = "#" + std::to_string(id + 1);
    const std::string unit = *prefix ? std::string("SI_UNIT(.") + prefix + ".,.METRE.)" : "SI_UNIT($,.METRE.)";
    return u + "=(LENGTH_UNIT()NAMED_UNIT(*)" + unit + ");\n#" + std::to_string(id) +
           "=(GEOMETRIC_REPRESENTATION_CONTEXT(3)GLOBAL_UNIT_ASSIGNED_CONTEXT((" + u +
           "))REPRESENTATION_CONTEXT('c','3D'));\n";
}

} // namespace bodytest
