// Next-assembly-usage occurrences: their references and designator as read,
// their display names, the placement ISO 10303-43 gives an occurrence
// (item_2 placed relative to item_1: M(item_2) * M(item_1)^-1), checked by
// transforming points worked out by hand, and the collection of parts and
// sub-assemblies below an assembly definition.
#include "product_fixture.h"
#include "st_assembly_usage.h"
#include "st_assemblytags.h"
#include "st_placement.h"
#include "st_prodshape.h"
#include "st_product.h"
#include "st_reprelation.h"
#include "zunto_engine.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

using namespace productfx;

namespace {

std::string str(const Zr_String& s) { return s.isNull() ? std::string("<null>") : std::string(s.c_str()); }

// The formation and context the product definitions of the records name.
const std::string kFrame = "#90=APPLICATION_CONTEXT('mechanical design');\n"
                           "#91=PRODUCT_CONTEXT('',#90,'mechanical');\n"
                           "#92=PRODUCT('p','p','',(#91));\n"
                           "#93=PRODUCT_DEFINITION_FORMATION('','',#92);\n"
                           "#94=PRODUCT_DEFINITION_CONTEXT('',#90,'design');";

TEST(AssemblyUsageRead, DesignatorIsKeptAsTextOrOmitted) {
    EngineSession engine;
    const std::string records = "#1=PRODUCT_DEFINITION('a','',#93,#94);\n"
                                "#2=PRODUCT_DEFINITION('b','',#93,#94);\n"
                                "#3=NEXT_ASSEMBLY_USAGE_OCCURRENCE('1','screw','',#1,#2,'A1');\n"
                                "#4=NEXT_ASSEMBLY_USAGE_OCCURRENCE('2','screw','',#1,#2,$);\n"
                                "#5=NEXT_ASSEMBLY_USAGE_OCCURRENCE('3','screw','',#1,#2,'');\n"
                                "#6=NEXT_ASSEMBLY_USAGE_OCCURRENCE('4','it''s','',#1,#2,'R''2');\n" +
                                kFrame;
    auto r = read(records);
    ASSERT_TRUE(r->ok);
    EXPECT_TRUE(r->warnings.empty());
    auto* u = r->as<St_NxtAssmUsage>(3);
    ASSERT_NE(u, nullptr);
    EXPECT_EQ(str(u->getReferenceDesignator()), "A1");
    ASSERT_NE(r->as<St_NxtAssmUsage>(4), nullptr);
    ASSERT_NE(r->as<St_NxtAssmUsage>(5), nullptr);
    EXPECT_TRUE(r->as<St_NxtAssmUsage>(4)->getReferenceDesignator().isNull());
    EXPECT_EQ(str(r->as<St_NxtAssmUsage>(5)->getReferenceDesignator()), "");
    EXPECT_EQ(u->getRelatingDefinition(), r->at(1));
    EXPECT_EQ(u->getRelatedDefinition(), r->at(2));
    const std::string once = writeText(*r);
    EXPECT_EQ(dataOf(once), records);
    EXPECT_EQ(rewriteOf(once), once);
}

TEST(AssemblyUsageRead, ShapeReferencesAreDroppedWhereverTheShapeIs) {
    EngineSession engine;
    // The shape before the usage (related) and after it (relating).
    auto r = read("#1=PRODUCT_DEFINITION_SHAPE('','',#5);\n"
                  "#2=NEXT_ASSEMBLY_USAGE_OCCURRENCE('u','','',#3,#1,$);\n"
                  "#3=PRODUCT_DEFINITION_SHAPE('','',#6);\n"
                  "#4=NEXT_ASSEMBLY_USAGE_OCCURRENCE('v','','',#5,#6,$);\n"
                  "#5=PRODUCT_DEFINITION('a','',#93,#94);\n"
                  "#6=PRODUCT_DEFINITION('b','',#93,#94);\n" +
                  kFrame);
    ASSERT_TRUE(r->ok);
    auto* u = r->as<St_NxtAssmUsage>(2);
    ASSERT_NE(u, nullptr);
    EXPECT_EQ(u->getRelatedProdDef(), nullptr);
    EXPECT_EQ(u->getRelatingProdDef(), nullptr);
    ASSERT_EQ(r->warnings.size(), 2u);
    for (const std::string& w : r->warnings) EXPECT_NE(w.find("Entity #2"), std::string::npos) << w;
    auto* v = r->as<St_NxtAssmUsage>(4);
    ASSERT_NE(v, nullptr);
    EXPECT_EQ(v->getRelatingDefinition(), r->at(5));
    EXPECT_EQ(v->getRelatedDefinition(), r->at(6));
}

TEST(AssemblyUsage, DisplayNameFallsBackFromNameToIdToNull) {
    const struct {
        const char* id;
        const char* name;
        const char* want;
    } cases[] = {
        {"", "", "NULL"}, {"ID-7", " ", "ID-7"}, {"ID-7", "Wheel", "Wheel"}, {" ", "  ", "NULL"}, {"", "Wheel", "Wheel"},
    };
    for (const auto& c : cases) {
        St_NxtAssmUsage u(nullptr, nullptr);
        u.setIdNameDescription(Zr_String(c.id), Zr_String(c.name), Zr_String(""));
        const char* first = u.getDisplayName();
        // The text stays readable after the call that made it.
        const std::string kept = first;
        EXPECT_EQ(kept, c.want) << c.id << "/" << c.name;
        EXPECT_STREQ(first, c.want);
    }
}

TEST(AssemblyUsageWrite, WrittenUsageHasTheWritersText) {
    EngineSession engine;
    St_ProductDefinition assembly(Zr_String("NONE"), Zr_String("NONE"), nullptr, nullptr);
    St_ProductDefinition component(Zr_String("NONE"), Zr_String("NONE"), nullptr, nullptr);
    St_NxtAssmUsage usage(&assembly, &component);
    usage.setIdNameDescription(Zr_String("NAUO1"), Zr_String("NAUO1"), Zr_String("NAUO1"));
    St_ProductDefinitionShape shape(Zr_String("NAUO-PROD-DEF"), Zr_String("NAUO-PROD-DEF"), &usage);
    const auto lines = writeRecords({&assembly, &component, &usage, &shape});
    EXPECT_EQ(lines[2], "#3=NEXT_ASSEMBLY_USAGE_OCCURRENCE('NAUO1','NAUO1','NAUO1',#1,#2,$);");
    EXPECT_EQ(lines[3], "#4=PRODUCT_DEFINITION_SHAPE('NAUO-PROD-DEF','NAUO-PROD-DEF',#3);");
}

// --- placements of occurrences -------------------------------------------------------

// An occurrence placed by an item-defined transformation (or another
// operator) given as records #100 onwards.
std::string placedUsage(const std::string& operatorRef, const std::string& extra) {
    return "#1=PRODUCT_DEFINITION('asm','',#93,#94);\n"
           "#2=PRODUCT_DEFINITION('part','',#93,#94);\n"
           "#3=NEXT_ASSEMBLY_USAGE_OCCURRENCE('u','u','',#1,#2,$);\n"
           "#4=PRODUCT_DEFINITION_SHAPE('','',#3);\n"
           "#5=CONTEXT_DEPENDENT_SHAPE_REPRESENTATION(#6,#4);\n"
           "#6=(REPRESENTATION_RELATIONSHIP('','',#7,#8)REPRESENTATION_RELATIONSHIP_WITH_TRANSFORMATION(" +
           operatorRef +
           ")SHAPE_REPRESENTATION_RELATIONSHIP());\n"
           "#7=SHAPE_REPRESENTATION('component',(),#9);\n"
           "#8=SHAPE_REPRESENTATION('assembly',(),#9);\n"
           "#9=REPRESENTATION_CONTEXT('','3D');\n" +
           kFrame + "\n" + extra;
}

std::string point(int n, double x, double y, double z) {
    char b[160];
    std::snprintf(b, sizeof b, "#%d=CARTESIAN_POINT('',(%.17g,%.17g,%.17g));\n", n, x, y, z);
    return b;
}
std::string direction(int n, double x, double y, double z) {
    char b[160];
    std::snprintf(b, sizeof b, "#%d=DIRECTION('',(%.17g,%.17g,%.17g));\n", n, x, y, z);
    return b;
}

struct PointCase {
    TARVPoint3D in;
    TARVPoint3D out;  // in the assembly, before the length scale
};

struct MorphCase {
    const char* label;
    std::string records;  // from #100
    std::string operatorRef;
    std::vector<PointCase> points;
    size_t warnings;
    std::string warned = "";  // the instance the warning names
};

// The length scale the placements apply now (1 unless a context set it).
double lengthScale() {
    auto r = read("#1=CARTESIAN_POINT('',(1.,0.,0.));\n#2=AXIS2_PLACEMENT_3D('',#1,$,$);");
    return r->as<St_Axis2Placement3d>(2)->getMorph().getTranslation().x();
}

TEST(AssemblyUsagePlacement, OccurrenceCarriesItem1OntoItem2) {
    EngineSession engine;
    const double s = lengthScale();
    ASSERT_GT(s, 0.0);
    std::vector<MorphCase> cases;
    // item_1: translated to (1,2,3); item_2: at (10,0,0) turned a quarter
    // about z (x -> (0,1,0), y -> (-1,0,0)).
    cases.push_back({"translated onto turned",
                     point(101, 1, 2, 3) + "#102=AXIS2_PLACEMENT_3D('',#101,$,$);\n" + point(103, 10, 0, 0) +
                         direction(104, 0, 0, 1) + direction(105, 0, 1, 0) +
                         "#106=AXIS2_PLACEMENT_3D('',#103,#104,#105);\n"
                         "#100=ITEM_DEFINED_TRANSFORMATION('','',#102,#106);\n",
                     "#100",
                     {{{1, 2, 3}, {10, 0, 0}}, {{2, 2, 3}, {10, 1, 0}}, {{1, 3, 3}, {9, 0, 0}}, {{1, 2, 4}, {10, 0, 1}},
                      {{0, 0, 0}, {12, -1, -3}}},
                     0});
    // item_1 at the origin with axis x and ref_direction y (its frame:
    // x1 = (0,1,0), y1 = (0,0,1), z1 = (1,0,0)); item_2 the identity.
    cases.push_back({"turned onto identity",
                     point(101, 0, 0, 0) + direction(102, 1, 0, 0) + direction(103, 0, 1, 0) +
                         "#104=AXIS2_PLACEMENT_3D('',#101,#102,#103);\n" + "#105=AXIS2_PLACEMENT_3D('',#101,$,$);\n" +
                         "#100=ITEM_DEFINED_TRANSFORMATION('','',#104,#105);\n",
                     "#100",
                     {{{0, 1, 0}, {1, 0, 0}}, {{0, 0, 1}, {0, 1, 0}}, {{1, 0, 0}, {0, 0, 1}}, {{2, 3, 4}, {3, 4, 2}}},
                     0});
    // Only item_2 (item_1 names a record that never comes): the identity
    // times item_2's placement.
    cases.push_back({"item_2 only",
                     point(101, 5, 6, 7) + "#102=AXIS2_PLACEMENT_3D('',#101,$,$);\n" +
                         "#100=ITEM_DEFINED_TRANSFORMATION('','',#98,#102);\n",
                     "#100",
                     {{{0, 0, 0}, {5, 6, 7}}, {{1, 1, 1}, {6, 7, 8}}},
                     0});
    // Only item_1: its inverse.
    cases.push_back({"item_1 only",
                     point(101, 5, 6, 7) + "#102=AXIS2_PLACEMENT_3D('',#101,$,$);\n" +
                         "#100=ITEM_DEFINED_TRANSFORMATION('','',#102,#99);\n",
                     "#100",
                     {{{5, 6, 7}, {0, 0, 0}}},
                     0});
    cases.push_back({"neither", "#100=ITEM_DEFINED_TRANSFORMATION('','',#98,#99);\n", "#100", {{{1, 2, 3}, {1, 2, 3}}}, 0});
    // A cartesian transformation operator is its own morph.
    cases.push_back({"operator",
                     direction(101, 0, 1, 0) + direction(102, -1, 0, 0) + direction(103, 0, 0, 1) + point(104, 5, 0, 0) +
                         "#100=CARTESIAN_TRANSFORMATION_OPERATOR_3D('','','',#101,#102,#104,1.,#103);\n",
                     "#100",
                     {{{1, 0, 0}, {5, 1, 0}}, {{0, 1, 0}, {4, 0, 0}}},
                     0});
    // An item that is no 3-D placement: the identity, warned.
    cases.push_back({"point as item",
                     point(101, 5, 6, 7) + "#102=AXIS2_PLACEMENT_3D('',#101,$,$);\n" +
                         "#100=ITEM_DEFINED_TRANSFORMATION('','',#101,#102);\n",
                     "#100",
                     {{{1, 2, 3}, {1, 2, 3}}},
                     1,
                     "Entity #100:"});
    cases.push_back({"unknown operator", point(100, 1, 1, 1), "#100", {{{1, 2, 3}, {1, 2, 3}}}, 1, "Entity #3:"});
    // A 2-D placement as item.
    cases.push_back({"2-D item",
                     "#101=CARTESIAN_POINT('',(1.,2.));\n#102=AXIS2_PLACEMENT_2D('',#101,$);\n"
                     "#100=ITEM_DEFINED_TRANSFORMATION('','',#98,#102);\n",
                     "#100",
                     {{{1, 2, 3}, {1, 2, 3}}},
                     1,
                     "Entity #100:"});
    for (const MorphCase& c : cases) {
        auto r = read(placedUsage(c.operatorRef, c.records));
        ASSERT_TRUE(r->ok) << c.label;
        auto* u = r->as<St_NxtAssmUsage>(3);
        ASSERT_NE(u, nullptr) << c.label;
        ASSERT_NE(u->getProdDefShape(), nullptr) << c.label;
        TARVRecorder::clear();
        TARVMorph3D m(2.0);
        EXPECT_EQ(&u->getOccurrenceMorph(m), &m);
        EXPECT_EQ(TARVRecorder::texts(TARVRecordKind::Warning).size(), c.warnings) << c.label;
        for (const std::string& w : TARVRecorder::texts(TARVRecordKind::Warning))
            EXPECT_EQ(w.rfind(c.warned, 0), 0u) << w;
        for (const PointCase& p : c.points) {
            const TARVPoint3D got = m.applyToPoint(p.in * s);
            const TARVPoint3D want = p.out * s;
            EXPECT_NEAR(got.x(), want.x(), 1e-12) << c.label;
            EXPECT_NEAR(got.y(), want.y(), 1e-12) << c.label;
            EXPECT_NEAR(got.z(), want.z(), 1e-12) << c.label;
        }
    }
}

TEST(AssemblyUsagePlacement, MissingLinksPlaceByTheIdentity) {
    EngineSession engine;
    const std::string usage = "#1=PRODUCT_DEFINITION('asm','',#93,#94);\n#2=PRODUCT_DEFINITION('part','',#93,#94);\n"
                              "#3=NEXT_ASSEMBLY_USAGE_OCCURRENCE('u','','',#1,#2,$);\n" +
                              kFrame + "\n";
    const std::string shape = "#4=PRODUCT_DEFINITION_SHAPE('','',#3);\n";
    const std::string reps = "#5=CONTEXT_DEPENDENT_SHAPE_REPRESENTATION(#6,#4);\n"
                             "#7=SHAPE_REPRESENTATION('component',(),#9);\n"
                             "#8=SHAPE_REPRESENTATION('assembly',(),#9);\n"
                             "#9=REPRESENTATION_CONTEXT('','3D');\n";
    const std::string files[] = {
        // No shape names the usage.
        usage,
        // No context-dependent shape representation names the shape.
        usage + shape,
        // A simple relationship has no transformation.
        usage + shape + reps + "#6=REPRESENTATION_RELATIONSHIP('','',#7,#8);",
        // A transformation part whose operator never comes.
        usage + shape + reps +
            "#6=(REPRESENTATION_RELATIONSHIP('','',#7,#8)REPRESENTATION_RELATIONSHIP_WITH_TRANSFORMATION(#99)"
            "SHAPE_REPRESENTATION_RELATIONSHIP());",
    };
    for (const std::string& f : files) {
        auto r = read(f);
        auto* u = r->as<St_NxtAssmUsage>(3);
        ASSERT_NE(u, nullptr) << f;
        // The simple records are typed (a complex instance is a generic one).
        for (St_DataElement* e : r->repo.elements()) {
            if (e->getID() < 9 && (e->getID() != 6 || f.find("#6=(") == std::string::npos)) {
                EXPECT_FALSE(e->isGeneric()) << "#" << e->getID() << " in " << f;
            }
        }
        TARVMorph3D m(3.0);
        u->getOccurrenceMorph(m);
        EXPECT_TRUE(m.isIdentity()) << f;
        EXPECT_EQ(m.getScale(), 1.0) << f;
    }
}

TEST(AssemblyUsagePlacement, CorpusOccurrencesAreRigid) {
    EngineSession engine;
    for (const char* name : {"pyocc__as1_pe_203.stp", "pyocc__as1-oc-214.stp"}) {
        auto r = readFile(corpus(name));
        if (!r) GTEST_SKIP() << "no corpus file " << name;
        const auto usages = r->all<St_NxtAssmUsage>();
        ASSERT_FALSE(usages.empty()) << name;
        size_t moved = 0;
        TARVRecorder::clear();
        for (St_NxtAssmUsage* u : usages) {
            TARVMorph3D m;
            u->getOccurrenceMorph(m);
            // Columns orthonormal and right-handed.
            const TARVPoint3D x = m.getColumn(0), y = m.getColumn(1), z = m.getColumn(2);
            EXPECT_NEAR(x.Length(), 1.0, 1e-9) << name;
            EXPECT_NEAR(y.Length(), 1.0, 1e-9) << name;
            EXPECT_NEAR(x.dot(y), 0.0, 1e-9) << name;
            EXPECT_NEAR(x.cross(y).dot(z), 1.0, 1e-9) << name;
            if (!m.isIdentity()) ++moved;
        }
        EXPECT_TRUE(TARVRecorder::texts(TARVRecordKind::Warning).empty()) << name;
        EXPECT_GT(moved, 0u) << name;
    }
}

// --- parts and sub-assemblies below a definition -------------------------------------------

class TestRef;

class TestDef : public St_AssemDefTag {
public:
    TARVMorph3D getMorph() const override { return TARVMorph3D(); }
    bool isFree() const override { return false; }
    TARVDynamicArray<St_AssemRefTag*> GetSubReferences() override {
        ++walks;
        return refs;
    }
    TARVDynamicArray<St_BRepItem*> GetAllChild() override { return {}; }
    TARVDynamicArray<St_PartPlacementTag*> GetPlacements() const override { return placements; }
    TARVDynamicArray<St_PartPlacementTag*> GetDocumentPlacements() override { return {}; }
    void FixAssemblyStructure(TARVHashMap<St_BRepItem*, St_PartTag*>&) override {}
    void traverse(St_DataCallBack*) const override {}
    void read(TARVStringInputStream*, St_Reader*) override {}
    void write(TARVStreamFormatter&, St_Writer*) override {}

    TARVDynamicArray<St_AssemRefTag*> refs;
    TARVDynamicArray<St_PartPlacementTag*> placements;
    int walks = 0;
};

class TestRef : public St_AssemRefTag {
public:
    explicit TestRef(St_AssemDefTag* d) : def_(d) {}
    St_AssemDefTag* getDefinition() const override { return def_; }
    void read(TARVStringInputStream*, St_Reader*) override {}
    void write(TARVStreamFormatter&, St_Writer*) override {}

private:
    St_AssemDefTag* def_;
};

struct Tree {
    std::vector<std::unique_ptr<TestDef>> defs;
    std::vector<std::unique_ptr<TestRef>> refs;
    std::vector<std::unique_ptr<St_PartTag>> parts;
    std::vector<std::unique_ptr<St_PartPlacementTag>> placements;

    TestDef* def() {
        defs.push_back(std::make_unique<TestDef>());
        return defs.back().get();
    }
    St_PartTag* part(const char* n) {
        parts.push_back(std::make_unique<St_PartTag>(TARVString(n), false));
        return parts.back().get();
    }
    void place(TestDef* d, St_PartTag* p) {
        placements.push_back(std::make_unique<St_PartPlacementTag>(p, TARVMorph3D()));
        d->placements.append(placements.back().get());
    }
    void use(TestDef* parent, TestDef* child) {
        refs.push_back(std::make_unique<TestRef>(child));
        parent->refs.append(refs.back().get());
    }
};

TEST(AssemblyCollect, SharedSubAssembliesGiveEachPartOnceAndAreWalkedOnce) {
    Tree t;
    TestDef* top = t.def();
    TestDef* a = t.def();
    TestDef* b = t.def();
    TestDef* shared = t.def();
    St_PartTag* p0 = t.part("p0");
    St_PartTag* p1 = t.part("p1");
    St_PartTag* p2 = t.part("p2");
    t.place(top, p0);
    t.place(a, p1);
    t.place(b, p1);
    t.place(shared, p2);
    t.use(top, a);
    t.use(top, b);
    t.use(a, shared);
    t.use(b, shared);
    t.use(top, nullptr);
    TARVDynamicArray<St_PartTag*> bodies;
    fetchReferredBodies(top, bodies);
    EXPECT_EQ(std::vector<St_PartTag*>(bodies.begin(), bodies.end()), (std::vector<St_PartTag*>{p0, p1, p2}));
    EXPECT_EQ(shared->walks, 1);
    TARVDynamicArray<St_AssemDefTag*> cmpnts;
    fetchReferredCmpnts(top, cmpnts);
    EXPECT_EQ(std::vector<St_AssemDefTag*>(cmpnts.begin(), cmpnts.end()), (std::vector<St_AssemDefTag*>{a, shared, b}));
}

TEST(AssemblyCollect, CyclesAndDeepChainsEnd) {
    Tree t;
    TestDef* a = t.def();
    TestDef* b = t.def();
    St_PartTag* p = t.part("p");
    t.place(b, p);
    t.use(a, b);
    t.use(b, a);
    TARVDynamicArray<St_PartTag*> bodies;
    fetchReferredBodies(a, bodies);
    EXPECT_EQ(bodies.size(), 1u);
    TARVDynamicArray<St_AssemDefTag*> cmpnts;
    fetchReferredCmpnts(a, cmpnts);
    EXPECT_EQ(std::vector<St_AssemDefTag*>(cmpnts.begin(), cmpnts.end()), (std::vector<St_AssemDefTag*>{b, a}));

    // A chain far deeper than a call stack would take; a part already in
    // the caller's list is not appended again.
    Tree deep;
    TestDef* first = deep.def();
    TestDef* last = first;
    for (int i = 0; i < 200000; ++i) {
        TestDef* next = deep.def();
        deep.use(last, next);
        last = next;
    }
    St_PartTag* q = deep.part("q");
    deep.place(last, q);
    TARVDynamicArray<St_PartTag*> list;
    list.append(q);
    fetchReferredBodies(first, list);
    EXPECT_EQ(list.size(), 1u);
    TARVDynamicArray<St_AssemDefTag*> all;
    fetchReferredCmpnts(first, all);
    EXPECT_EQ(all.size(), 200000u);
}

} // namespace
