// The assembly tree a reader document hands the host through its assembly
// stage: corpus assemblies against the independent kernel's solid count,
// placements worked out by hand, generated trees (deep, wide, cyclic, with
// relationships met twice), names, options, part files and the separation of
// documents.
#include "../transfer/brep_fixture.h"
#include "assembly_records.h"
#include "TARVDocument.h"
#include "Zr_ErrMgr.h"
#include "corpus_files.h"
#include "peer_figures.h"
#include "st_assemblycreator.h"
#include "st_assemblyexporter.h"
#include "st_assemblywalk.h"
#include "st_document.h"
#include "st_optiondoc.h"
#include "st_product.h"
#include "st_shapecontainer.h"
#include "st_unitdata.h"
#include "temp_file.h"
#include "test_file_read.h"
#include "zunto_run.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace {

using Handle = TARVReferenceHandle<TARVDocument>;

// A reader document on the bytes, its header loaded.
Handle readerOn(const std::string& bytes, bool& ok) {
    TARVDocument* made = nullptr;
    TARVStepCreateReaderDocument(&made);
    Handle doc(made);
    ok = made && made->LoadHeader(TARVFileHandle::OnBytes(bytes)).code() == 0;
    return doc;
}

Handle readerAt(const std::string& path, bool& ok) {
    TARVDocument* made = nullptr;
    TARVStepCreateReaderDocument(&made);
    Handle doc(made);
    ok = made && made->LoadHeader(TARVFileHandle::OnPath(path.c_str())).code() == 0;
    return doc;
}

St_DocumentTag& tagOf(const Handle& doc) { return *dynamic_cast<St_DocumentTag*>(doc.get()); }

std::vector<St_AssemblyNode> treeOf(const Handle& doc) {
    std::vector<St_AssemblyNode> roots;
    std::string error;
    EXPECT_TRUE(St_AssemblyWalk::walk(tagOf(doc), roots, error)) << error;
    return roots;
}

bool isSolid(const St_BodySummary& b) {
    return b.type == "MANIFOLD_SOLID_BREP" || b.type == "BREP_WITH_VOIDS" || b.type == "FACETED_BREP";
}

// Over every placed node: nodes, solids, and the world placement of each
// node in visiting order.
struct Placed {
    size_t nodes = 0;
    size_t solids = 0;
    std::vector<TARVAssemblyComponentTransform> world;
    std::vector<const St_AssemblyNode*> node;
    void add(const St_AssemblyNode& n, const TARVAssemblyComponentTransform& parent) {
        const TARVAssemblyComponentTransform w = parent.Then(n.transform);
        ++nodes;
        for (const St_BodySummary& b : n.bodyList) solids += isSolid(b);
        world.push_back(w);
        node.push_back(&n);
        for (const St_AssemblyNode& c : n.children) add(c, w);
    }
    explicit Placed(const std::vector<St_AssemblyNode>& roots) {
        for (const St_AssemblyNode& r : roots) add(r, TARVAssemblyComponentTransform::Identity());
    }
};

class AssemblyRead : public ::testing::Test {
protected:
    EngineSession engine;
};

// ---- corpus ---------------------------------------------------------------------

class AssemblyCorpus : public ::testing::TestWithParam<std::string> {
protected:
    EngineSession engine;
};

// The kernel's figures for the file: its own run when ZUNTO_PEER is set, else
// the catalogue's (made by the same kernel).
std::string peerMeasure(const std::string& file) {
    if (const char* peer = std::getenv("ZUNTO_PEER")) {
        const RunResult r = runProgram(peer, {"measure", corpus::path(file)});
        if (r.exitCode == 0) return r.out;
    }
    for (const auto& row : testfile::catalogue())
        if (!row.empty() && row[0] == file) return row.back();
    return std::string();
}

// The records of the entity: its name, blanks, then "(".
size_t recordsOf(const std::string& text, const std::string& entity) {
    size_t n = 0;
    for (size_t at = text.find(entity); at != std::string::npos; at = text.find(entity, at + 1)) {
        size_t i = at + entity.size();
        while (i < text.size() && (text[i] == ' ' || text[i] == '\r' || text[i] == '\n')) ++i;
        n += i < text.size() && text[i] == '(';
    }
    return n;
}

// Each distinct definition's children (a shared sub-assembly counted once):
// one per usage record; the solids placed over the whole tree are the
// kernel's solids.
TEST_P(AssemblyCorpus, GivesOneChildPerUsageAndTheKernelsSolids) {
    const std::string file = GetParam();
    if (!corpus::missing(file).empty()) GTEST_SKIP() << corpus::missing(file);
    const std::string figures = peerMeasure(file);
    if (figures.empty()) GTEST_SKIP() << "no kernel figures for " << file << " (ZUNTO_PEER unset, no catalogue row)";
    bool ok = false;
    Handle doc = readerAt(corpus::path(file), ok);
    ASSERT_TRUE(ok) << file;
    const std::vector<St_AssemblyNode> roots = treeOf(doc);
    ASSERT_EQ(roots.size(), 1u) << file;
    const Placed placed(roots);
    std::map<std::string, size_t> childrenOf;
    for (const St_AssemblyNode* n : placed.node) childrenOf.emplace(n->definition, n->children.size());
    size_t usages = 0;
    for (const auto& d : childrenOf) usages += d.second;
    EXPECT_EQ(usages, recordsOf(testfile::corpusText(file), "NEXT_ASSEMBLY_USAGE_OCCURRENCE")) << file;
    EXPECT_EQ(static_cast<double>(placed.solids), peerFigure(figures, "solids")) << file;
}

INSTANTIATE_TEST_SUITE_P(Files, AssemblyCorpus, ::testing::ValuesIn(assemblyFiles()), corpus::testName);

// Worked out from the records: #1487 places BASE-VGA-02 at (56.224, 13.87,
// -1) and #2229 BASE-VGA-03 at (97.5334, 11.97, -1), both unrotated, each
// from its part's origin frame (#1468, #2216).
TEST_F(AssemblyRead, CorpusPlacementsAreTheRecords) {
    const std::string file = "m5__Base15_DB9_01.stp";
    if (!corpus::missing(file).empty()) GTEST_SKIP() << corpus::missing(file);
    bool ok = false;
    Handle doc = readerAt(corpus::path(file), ok);
    ASSERT_TRUE(ok);
    const std::vector<St_AssemblyNode> roots = treeOf(doc);
    ASSERT_EQ(roots.size(), 1u);
    EXPECT_EQ(roots[0].definition, "ASM0002_ASM");
    EXPECT_EQ(roots[0].name, "ASM0002_ASM");
    ASSERT_EQ(roots[0].children.size(), 2u);
    const struct {
        const char* definition;
        double t[3];
    } expected[] = {{"BASE-VGA-02", {56.224, 13.87, -1}}, {"BASE-VGA-03", {97.5334, 11.97, -1}}};
    for (size_t i = 0; i < 2; ++i) {
        const St_AssemblyNode& c = roots[0].children[i];
        EXPECT_EQ(c.definition, expected[i].definition);
        EXPECT_EQ(c.name, "Next assembly relationship");
        EXPECT_EQ(c.bodies, 1);
        TARVAssemblyComponentTransform t;
        for (int k = 0; k < 3; ++k) t.m[9 + k] = expected[i].t[k];
        EXPECT_TRUE(c.transform.IsEqual(t, 1e-12)) << i;
    }
}

// ---- generated trees ------------------------------------------------------------

// Five levels, each placed in its parent turned a quarter about z and moved
// by (10, 0, 0): the leaf's world placement is the fourth power of the turn
// ... worked out by hand: R^5 = R (a quarter turn), translation
// sum_{k=0..4} R^k (10, 0, 0) = (10, 0, 0) + (0, 10, 0) + (-10, 0, 0) +
// (0, -10, 0) + (10, 0, 0) = (10, 0, 0).
TEST_F(AssemblyRead, DeepNestingComposesEachLevelsPlacement) {
    AssemblyRecords r;
    const int leaf = r.part("leaf");
    int child = leaf, childRep = r.rep_, childOrigin = r.origin_;
    for (int level = 4; level >= 0; --level) {
        const int a = r.assembly("level" + std::to_string(level));
        const int aRep = r.rep_, aOrigin = r.origin_;
        const int at = r.frame(TARVPoint3D(10, 0, 0), TARVPoint3D(0, 0, 1), TARVPoint3D(0, 1, 0));
        // The frame must be an item of the parent's representation only for
        // the file to be proper; the rebuild reads the transformation.
        r.place(a, aRep, child, childRep, childOrigin, at, "use" + std::to_string(level));
        child = a;
        childRep = aRep;
        childOrigin = aOrigin;
    }
    bool ok = false;
    Handle doc = readerOn(r.file(), ok);
    ASSERT_TRUE(ok);
    const std::vector<St_AssemblyNode> roots = treeOf(doc);
    ASSERT_EQ(roots.size(), 1u);
    const Placed placed(roots);
    ASSERT_EQ(placed.nodes, 6u);
    EXPECT_EQ(placed.node.back()->definition, "leaf");
    EXPECT_EQ(placed.node.back()->bodies, 1);
    TARVAssemblyComponentTransform expected;
    const double m[12] = {0, 1, 0, -1, 0, 0, 0, 0, 1, 10, 0, 0};
    for (int k = 0; k < 12; ++k) expected.m[k] = m[k];
    EXPECT_TRUE(placed.world.back().IsEqual(expected, 1e-9));
    EXPECT_EQ(placed.node[1]->name, "use0");
}

// A placing relationship written the other way round (rep_1 the
// assembly's, its transformation from the assembly's frame to the part's
// origin) places the part where the usual way does.
TEST_F(AssemblyRead, AReversedRelationshipPlacesThePartAlike) {
    TARVAssemblyComponentTransform placed[2];
    for (int reversed = 0; reversed < 2; ++reversed) {
        AssemblyRecords r;
        const int p = r.part("p");
        const int pRep = r.rep_, pOrigin = r.origin_;
        const int top = r.assembly("t");
        const int at = r.frame(TARVPoint3D(3, 4, 5), TARVPoint3D(1, 0, 0), TARVPoint3D(0, 1, 0));
        if (reversed) r.place(top, pRep, p, r.rep_, at, pOrigin, "u");
        else r.place(top, r.rep_, p, pRep, pOrigin, at, "u");
        bool ok = false;
        Handle doc = readerOn(r.file(), ok);
        ASSERT_TRUE(ok);
        const std::vector<St_AssemblyNode> roots = treeOf(doc);
        ASSERT_EQ(roots.size(), 1u);
        ASSERT_EQ(roots[0].children.size(), 1u);
        placed[reversed] = roots[0].children[0].transform;
    }
    // z along x, x along y: columns (0, 1, 0), (0, 0, 1), (1, 0, 0).
    TARVAssemblyComponentTransform expected;
    const double m[12] = {0, 1, 0, 0, 0, 1, 1, 0, 0, 3, 4, 5};
    for (int k = 0; k < 12; ++k) expected.m[k] = m[k];
    EXPECT_TRUE(placed[0].IsEqual(expected, 1e-12));
    EXPECT_TRUE(placed[1].IsEqual(expected, 1e-12));
}

// One part placed 1000 times: one container per definition, one reference
// per usage, and a node per placement.
TEST_F(AssemblyRead, APartPlacedAThousandTimesIsOneDefinition) {
    AssemblyRecords r;
    const int bolt = r.part("bolt", 2);
    const int boltRep = r.rep_, boltOrigin = r.origin_;
    const int top = r.assembly("rack");
    const int topRep = r.rep_;
    for (int i = 0; i < 1000; ++i)
        r.place(top, topRep, bolt, boltRep, boltOrigin,
                r.frame(TARVPoint3D(i, 2.0 * i, 0), TARVPoint3D(0, 0, 1), TARVPoint3D(1, 0, 0)), "b" + std::to_string(i));
    bool ok = false;
    Handle doc = readerOn(r.file(), ok);
    ASSERT_TRUE(ok);
    const std::vector<St_AssemblyNode> roots = treeOf(doc);
    St_AssemblyCreator* creator = tagOf(doc).assemblyCreator();
    ASSERT_NE(creator, nullptr);
    EXPECT_EQ(creator->containers().size(), 2u);
    EXPECT_EQ(creator->referenceCount(), 1000u);
    ASSERT_EQ(roots.size(), 1u);
    ASSERT_EQ(roots[0].children.size(), 1000u);
    const Placed placed(roots);
    EXPECT_EQ(placed.solids, 2000u);
    for (int i : {0, 1, 999}) {
        EXPECT_EQ(roots[0].children[static_cast<size_t>(i)].name, "b" + std::to_string(i));
        EXPECT_DOUBLE_EQ(roots[0].children[static_cast<size_t>(i)].transform.m[10], 2.0 * i);
    }
}

// A cycle of usages below a root is walked once round, with a warning; a
// usage of a definition in itself places nothing.
TEST_F(AssemblyRead, CyclesEndAndSelfUsesPlaceNothing) {
    AssemblyRecords r;
    const int root = r.assembly("root");
    const int rootRep = r.rep_;
    const int a = r.assembly("a");
    const int aRep = r.rep_, aOrigin = r.origin_;
    const int b = r.assembly("b");
    const int bRep = r.rep_, bOrigin = r.origin_;
    r.place(root, rootRep, a, aRep, aOrigin, aOrigin, "ra");
    r.place(a, aRep, b, bRep, bOrigin, bOrigin, "ab");
    r.place(b, bRep, a, aRep, aOrigin, aOrigin, "ba");
    r.place(root, rootRep, root, rootRep, rootRep, rootRep, "self");
    bool ok = false;
    Handle doc = readerOn(r.file(), ok);
    ASSERT_TRUE(ok);
    TARVRecorder::clear();
    const std::vector<St_AssemblyNode> roots = treeOf(doc);
    ASSERT_EQ(roots.size(), 1u);
    EXPECT_EQ(Placed(roots).nodes, 4u); // root, a, b, and a again without children
    EXPECT_GE(TARVRecorder::count(TARVRecordKind::Warning), 1u);
    EXPECT_EQ(tagOf(doc).assemblyCreator()->referenceCount(), 3u);
}

// A body reached from its part through two relationships is the part's
// once; the process-wide unit data is what the document's load leaves with
// or without the tree.
TEST_F(AssemblyRead, TwoRelationshipsToOneBodyGiveItOnce) {
    AssemblyRecords r;
    const int part = r.product("plate");
    const int solid = r.add("MANIFOLD_SOLID_BREP(''," + AssemblyRecords::ref(r.cube(2)) + ")");
    const int brep = r.add("ADVANCED_BREP_SHAPE_REPRESENTATION('',(" + AssemblyRecords::ref(solid) + ")," +
                           AssemblyRecords::ref(r.context_) + ")");
    const int origin = r.frame(TARVPoint3D(), TARVPoint3D(0, 0, 1), TARVPoint3D(1, 0, 0));
    const int shape = r.add("SHAPE_REPRESENTATION('',(" + AssemblyRecords::ref(origin) + ")," +
                            AssemblyRecords::ref(r.context_) + ")");
    r.represent(part, shape);
    for (int i = 0; i < 2; ++i)
        r.add("SHAPE_REPRESENTATION_RELATIONSHIP('',''," + AssemblyRecords::ref(shape) + "," + AssemblyRecords::ref(brep) + ")");
    // The assembly in centimetres, the file (most definitions) in
    // millimetres: its placement of 5 cm is 50 mm.
    r.context_ = r.context("CENTI");
    const int top = r.assembly("top");
    r.place(top, r.rep_, part, shape, origin, r.frame(TARVPoint3D(0, 0, 5), TARVPoint3D(0, 0, 1), TARVPoint3D(1, 0, 0)),
            "p");
    bool ok = false;
    Handle doc = readerOn(r.file(), ok);
    ASSERT_TRUE(ok);
    ASSERT_EQ(tagOf(doc).LoadEntities().code(), 0u);
    const St_UnitData withTree = St_UnitData::process;
    const std::vector<St_AssemblyNode> roots = treeOf(doc);
    ASSERT_EQ(roots.size(), 1u);
    ASSERT_EQ(roots[0].children.size(), 1u);
    EXPECT_EQ(roots[0].children[0].bodies, 1);
    EXPECT_EQ(roots[0].children[0].definition, "plate");
    EXPECT_NEAR(roots[0].children[0].transform.m[11], 50.0, 1e-9);

    std::string flat = r.file();
    const size_t at = flat.find("CONTEXT_DEPENDENT_SHAPE_REPRESENTATION");
    ASSERT_NE(at, std::string::npos);
    flat.replace(at, 38, "CONTEXT_DEPENDENT_SHAPE_REPRESENTATIOX");
    Handle plain = readerOn(flat, ok);
    ASSERT_TRUE(ok);
    ASSERT_EQ(tagOf(plain).LoadEntities().code(), 0u);
    EXPECT_DOUBLE_EQ(withTree.lengthFactor, St_UnitData::process.lengthFactor);
    EXPECT_DOUBLE_EQ(withTree.angleFactor, St_UnitData::process.angleFactor);
}

// Two documents alive at once: each has its own tree, names and products,
// whichever was read last.
TEST_F(AssemblyRead, TwoDocumentsAliveAtOnceEachGiveTheirOwnTree) {
    auto make = [](const std::string& partName, int count) {
        AssemblyRecords r;
        const int p = r.part(partName);
        const int pRep = r.rep_, pOrigin = r.origin_;
        const int top = r.assembly("top_" + partName);
        const int topRep = r.rep_;
        for (int i = 0; i < count; ++i) r.place(top, topRep, p, pRep, pOrigin, pOrigin, partName + std::to_string(i));
        return r.file();
    };
    bool ok1 = false, ok2 = false;
    Handle first = readerOn(make("gear", 2), ok1);
    Handle second = readerOn(make("shaft", 3), ok2);
    ASSERT_TRUE(ok1 && ok2);
    for (int round = 0; round < 2; ++round) {
        const std::vector<St_AssemblyNode> a = treeOf(first);
        const std::vector<St_AssemblyNode> b = treeOf(second);
        ASSERT_EQ(a.size(), 1u);
        ASSERT_EQ(b.size(), 1u);
        EXPECT_EQ(a[0].definition, "top_gear");
        EXPECT_EQ(b[0].definition, "top_shaft");
        ASSERT_EQ(a[0].children.size(), 2u);
        ASSERT_EQ(b[0].children.size(), 3u);
        EXPECT_EQ(a[0].children[1].definition, "gear");
        EXPECT_EQ(b[0].children[2].definition, "shaft");
    }
    second = Handle();
    const std::vector<St_AssemblyNode> a = treeOf(first);
    ASSERT_EQ(a.size(), 1u);
    EXPECT_EQ(a[0].children[0].definition, "gear");
}

// The product structure of one document: top-level representations are
// those of definitions that are no component, every shape definition
// representation of a definition's shape counting; a B-rep representation
// reaches its part's product through a relationship.
TEST_F(AssemblyRead, ProductStructureIndexFollowsTheRecords) {
    AssemblyRecords r;
    const int part = r.part("part");
    const int partRep = r.rep_, partOrigin = r.origin_;
    // A second representation of the part's shape, with fewer shape
    // definition representations than product definitions in the file.
    const int second = r.add("ADVANCED_BREP_SHAPE_REPRESENTATION('',(" + AssemblyRecords::ref(partOrigin) + ")," +
                             AssemblyRecords::ref(r.context_) + ")");
    r.add("SHAPE_DEFINITION_REPRESENTATION(" + AssemblyRecords::ref(r.shape_) + "," + AssemblyRecords::ref(second) + ")");
    r.product("unshaped");
    r.product("unshaped2");
    const int linked = r.add("ADVANCED_BREP_SHAPE_REPRESENTATION('',(" + AssemblyRecords::ref(partOrigin) + ")," +
                             AssemblyRecords::ref(r.context_) + ")");
    r.add("SHAPE_REPRESENTATION_RELATIONSHIP('',''," + AssemblyRecords::ref(partRep) + "," + AssemblyRecords::ref(linked) + ")");
    const int top = r.assembly("top");
    const int topRep = r.rep_;
    r.place(top, topRep, part, partRep, partOrigin, partOrigin, "u");
    bool ok = false;
    Handle doc = readerOn(r.file(), ok);
    ASSERT_TRUE(ok);
    const St_DocumentTag& d = tagOf(doc);
    const St_ProductStructureIndex* index = d.productStructure();
    ASSERT_NE(index, nullptr);
    const St_Repository& repo = d.getRepository();
    auto element = [&](int id) -> St_DataElement* {
        for (St_DataElement* e : repo.elements())
            if (e && e->getID() == id) return e;
        return nullptr;
    };
    TARVDynamicArray<St_DataElement*> topLevel, definitionReps;
    index->getTopLevelReps(topLevel);
    ASSERT_EQ(topLevel.size(), 1u);
    EXPECT_EQ(topLevel[0], element(topRep));
    index->getDefinitionReps(definitionReps);
    EXPECT_EQ(definitionReps.size(), 3u); // the part's two and the assembly's
    const St_Product* product = index->getProductOfRep(element(linked));
    ASSERT_NE(product, nullptr);
    EXPECT_STREQ(product->getId().c_str(), "part");
    EXPECT_FALSE(index->isUnrelated(topLevel, element(topRep)));
    EXPECT_TRUE(index->isUnrelated(topLevel, element(linked)));
    EXPECT_FALSE(index->isUnrelated(TARVDynamicArray<St_DataElement*>(), element(linked)));
}

// A load that fails builds no tree: the stage answers the failure, and
// there are no roots.
TEST_F(AssemblyRead, AFailedLoadGivesNoTree) {
    AssemblyRecords r;
    const int p = r.part("p");
    const int pRep = r.rep_, pOrigin = r.origin_;
    const int top = r.assembly("t");
    r.place(top, r.rep_, p, pRep, pOrigin, pOrigin, "u");
    std::string broken = r.file();
    broken.insert(broken.find("ENDSEC;\nEND-ISO"), "#1=(;\n");
    bool ok = true;
    Handle doc = readerOn(broken, ok);
    ASSERT_FALSE(ok);
    TARVExportRepresentation* rep = nullptr;
    ASSERT_EQ(doc->GetKorvaneExportRep(TARVRepType("Assembly"), rep).code(), 0u);
    TARVReferenceHandle<TARVExportRepresentation> held(rep);
    auto* stage = dynamic_cast<TARVAssemblyExporter*>(rep);
    ASSERT_NE(stage, nullptr);
    EXPECT_NE(stage->DoPreProcess().code(), 0u);
    int count = -1;
    EXPECT_EQ(stage->GetNumberOfRootComponents(count).code(), 0u);
    EXPECT_EQ(count, 0);
}

// ---- the stage's queries ---------------------------------------------------------

struct StageOn {
    explicit StageOn(const Handle& doc) {
        TARVExportRepresentation* made = nullptr;
        doc->GetKorvaneExportRep(TARVRepType("Assembly"), made);
        rep = TARVReferenceHandle<TARVExportRepresentation>(made);
        stage = dynamic_cast<TARVAssemblyExporter*>(made);
    }
    TARVReferenceHandle<TARVExportRepresentation> rep;
    TARVAssemblyExporter* stage = nullptr;
};

// Parts whose products share an id are numbered in the order first asked,
// letter case aside; a product id of any length is kept whole.
TEST_F(AssemblyRead, DefinitionNamesAreUniqueAndWhole) {
    AssemblyRecords r;
    const std::string longId(3000, 'x');
    const char* const ids[] = {"Bolt", "BOLT", "Bolt", nullptr};
    std::vector<int> parts, reps, origins;
    for (const char* id : ids) {
        parts.push_back(r.part(id ? id : longId));
        reps.push_back(r.rep_);
        origins.push_back(r.origin_);
    }
    const int top = r.assembly("top");
    const int topRep = r.rep_;
    for (size_t i = 0; i < parts.size(); ++i) r.place(top, topRep, parts[i], reps[i], origins[i], origins[i], "");
    bool ok = false;
    Handle doc = readerOn(r.file(), ok);
    ASSERT_TRUE(ok);
    const std::vector<St_AssemblyNode> roots = treeOf(doc);
    ASSERT_EQ(roots.size(), 1u);
    ASSERT_EQ(roots[0].children.size(), 4u);
    const std::string expected[] = {"Bolt", "BOLT-1", "Bolt-2", longId};
    for (size_t i = 0; i < 4; ++i) {
        EXPECT_EQ(roots[0].children[i].definition, expected[i]) << i;
        // A usage without name or id.
        EXPECT_EQ(roots[0].children[i].name, "NULL") << i;
    }
}

// The stage's options: a value of another type sets nothing of its row
// (warned); the layer option also switches AP214 output on.
TEST_F(AssemblyRead, StageOptionsTakeOnlyValuesOfTheirType) {
    AssemblyRecords r;
    r.part("p");
    bool ok = false;
    Handle doc = readerOn(r.file(), ok);
    ASSERT_TRUE(ok);
    StageOn s(doc);
    ASSERT_NE(s.stage, nullptr);
    TARVOption* solid = TARVInternalOptionManager::GetOption(TARVString(TARVOptionName::Zunto_Read_Class6Solid));
    TARVOption* layers = TARVInternalOptionManager::GetOption(TARVString(TARVOptionName::Zunto_Read_TransferLayerAttribs));
    TARVOption* ap214 = TARVInternalOptionManager::GetOption(TARVString(TARVOptionName::Zunto_Export_FileProperties_StepAP214));
    TARVOption* scale = TARVInternalOptionManager::GetOption(TARVString(TARVOptionName::Zunto_ReadScaleFactor));
    ASSERT_TRUE(solid && layers && ap214 && scale);
    s.stage->SetUserOption(TARVString(TARVOptionName::TranslateClassVISolid), TARVValue("maybe"));
    s.stage->SetUserOption(TARVString("TranslateLayersAndFilters"), TARVValue(true));
    s.stage->SetUserOption(TARVString("ReadScaleFactor"), TARVValue("big"));
    TARVRecorder::clear();
    EXPECT_EQ(s.stage->ProcessUserOptions().code(), 0u);
    EXPECT_TRUE(TARVOptionUtils::GetBoolValue(solid, false));
    EXPECT_TRUE(TARVOptionUtils::GetBoolValue(layers, false));
    EXPECT_TRUE(TARVOptionUtils::GetBoolValue(ap214, false));
    EXPECT_DOUBLE_EQ(TARVOptionUtils::GetDoubleValue(scale, 0.0), -1.0);
    EXPECT_EQ(TARVRecorder::count(TARVRecordKind::Warning), 2u);
    TARVOptions required;
    EXPECT_EQ(s.stage->GetRequiredOptions(required).code(), 0u);
    EXPECT_TRUE(TARVOptionUtils::GetBoolValue(required.GetOption(TARVString("HealAssemBodiesAfterCompleteTranslation")), false));
}

// A part whose body names a file of its own is loaded from the assembly's
// folder when the name is a plain file name, and refused with a warning
// otherwise; the free-parts node holds the free solids.
TEST_F(AssemblyRead, PartFilesComeOnlyFromTheAssemblysFolder) {
    AssemblyRecords partFile;
    partFile.part("inner");
    char dir[] = "/tmp/zunto_asm_XXXXXX";
    ASSERT_NE(mkdtemp(dir), nullptr);
    const std::string folder = dir;
    ASSERT_TRUE(writeWholeFile(folder + "/inner.stp", partFile.file()));
    AssemblyRecords r;
    r.part("outer");
    ASSERT_TRUE(writeWholeFile(folder + "/top.stp", r.file()));
    St_OptionDoc::AddTopNodeForFreeParts->SetValue(true);
    bool ok = false;
    Handle doc = readerAt(folder + "/top.stp", ok);
    ASSERT_TRUE(ok);
    StageOn s(doc);
    ASSERT_EQ(s.stage->DoPreProcess().code(), 0u);
    St_OptionDoc::AddTopNodeForFreeParts->SetValue(false);
    int roots = 0;
    s.stage->GetNumberOfRootComponents(roots);
    ASSERT_EQ(roots, 1);
    TARVIdentifier node, nodeDef, placement, part;
    ASSERT_EQ(s.stage->GetRootComponent(0, node).code(), 0u);
    ASSERT_EQ(s.stage->GetComponentDefinition(node, nodeDef).code(), 0u);
    ASSERT_EQ(s.stage->GetComponent(nodeDef, 0, placement).code(), 0u);
    ASSERT_EQ(s.stage->GetComponentDefinition(placement, part).code(), 0u);
    TARVString name;
    ASSERT_EQ(s.stage->GetDefinitionName(part, name).code(), 0u);
    EXPECT_EQ(name.toUtf8(), "FreeParts");
    // Each identifier names what it holds; a part's own name is no file.
    EXPECT_TRUE(node.HasTypeName("St_AssemRefTag"));
    EXPECT_TRUE(placement.HasTypeName("St_PartPlacement"));
    EXPECT_TRUE(part.HasTypeName("St_PartTag"));
    TARVString inMemory;
    ASSERT_EQ(s.stage->GetPartDocumentType(part, inMemory).code(), 0u);
    EXPECT_EQ(inMemory.toUtf8(), "STEP");
    St_BodyTag* body = tagOf(doc).GetSolidAt(0);
    auto* base = dynamic_cast<St_BaseBRepBody*>(body);
    ASSERT_NE(base, nullptr);
    const struct {
        const char* name;
        bool loads;
    } cases[] = {{"inner.stp", true}, {"../inner.stp", false}, {"/etc/inner.stp", false}, {"..", false},
                 {"sub\\inner.stp", false}};
    for (const auto& c : cases) {
        base->SetDocumentName(TARVString(c.name));
        TARVString type;
        EXPECT_EQ(s.stage->GetPartDocumentType(part, type).code(), std::string(c.name) == ".." ? 0x1000001u : 0u) << c.name;
        TARVDocument* made = nullptr;
        TARVStepCreateReaderDocument(&made);
        Handle target(made);
        TARVRecorder::clear();
        const QELMResult loaded = s.stage->GetPartDocument(part, made);
        EXPECT_EQ(loaded.IsSuccess(), c.loads) << c.name;
        EXPECT_EQ(tagOf(target).isParsed(), c.loads) << c.name;
        EXPECT_EQ(TARVRecorder::count(TARVRecordKind::Warning) > 0, !c.loads) << c.name;
    }
    base->SetDocumentName(TARVString());
    std::remove((folder + "/inner.stp").c_str());
    std::remove((folder + "/top.stp").c_str());
    rmdir(folder.c_str());
}

// ---- the command line -------------------------------------------------------------

TEST_F(AssemblyRead, CommandLineTreeIsJsonOrAnErrorObject) {
    AssemblyRecords r;
    const int p = r.part("pin");
    const int pRep = r.rep_, pOrigin = r.origin_;
    const int top = r.assembly("board");
    r.place(top, r.rep_, p, pRep, pOrigin, r.frame(TARVPoint3D(1, 2, 3), TARVPoint3D(0, 0, 1), TARVPoint3D(1, 0, 0)),
            "pin1");
    const TempFile file(r.file(), "board.stp");
    const RunResult ok = runProgram(ZUNTO_CLI, {"tree", file.path()});
    EXPECT_EQ(ok.exitCode, 0) << ok.err;
    EXPECT_EQ(ok.out, "{\"roots\": [{\"name\": \"board\", \"definition\": \"board\", \"transform\": [1.0, 0.0, 0.0, 0.0, "
                      "1.0, 0.0, 0.0, 0.0, 1.0, 0.0, 0.0, 0.0], \"bodies\": 0, \"children\": [{\"name\": \"pin1\", "
                      "\"definition\": \"pin\", \"transform\": [1.0, 0.0, 0.0, 0.0, 1.0, 0.0, 0.0, 0.0, 1.0, 1.0, 2.0, "
                      "3.0], \"bodies\": 1, \"children\": []}]}]}\n");
    const TempFile bad("ISO-10303-21;\nHEADER;\nENDSEC;\nDATA;\n#1=(;\n", "bad.stp");
    const RunResult failed = runProgram(ZUNTO_CLI, {"tree", bad.path()});
    EXPECT_EQ(failed.exitCode, 1);
    EXPECT_NE(failed.out.find("\"ok\": false"), std::string::npos) << failed.out;
    const RunResult help = runProgram(ZUNTO_CLI, {"tree", "--help"});
    EXPECT_EQ(help.exitCode, 0);
    EXPECT_NE(help.out.find("usage: zunto"), std::string::npos);
    EXPECT_NE(help.out.find(" tree FILE"), std::string::npos);
}

} // namespace
