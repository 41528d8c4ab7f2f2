// The full load of a read document on request: it works on the parse of
// DoLoadHeader (the file is not opened again), runs once, is never reported
// as done after a failed parse, and a second run after ClearEntities hands
// over nothing twice. The free parts: a lone definition becomes free, an
// MDGPR frees the other of two definitions; invalid bodies leave the body
// list; the solids handed to the host; shape representations of a file in
// file order.
#include "TARVDocument.h"
#include "Zr_ErrMgr.h"
#include "st_assemblytags.h"
#include "st_document.h"
#include "st_optiondoc.h"
#include "st_shaperep.h"
#include "st_system.h"
#include "st_tags.h"
#include "temp_file.h"
#include "test_file_read.h"
#include "zunto_engine.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

using Handle = TARVReferenceHandle<TARVDocument>;

Handle makeReader() {
    TARVDocument* doc = nullptr;
    EXPECT_EQ(TARVStepCreateReaderDocument(&doc), 0);
    return Handle(doc);
}

St_DocumentTag& tagOf(const Handle& h) { return *dynamic_cast<St_DocumentTag*>(h.get()); }

const std::string kPlainFile = testfile::exchangeText("#1=CARTESIAN_POINT('p',(0.,0.,0.));");

// A body of the read side: free unless told, without representation,
// counting its repairs.
class ReadBody : public St_BodyTag {
public:
    explicit ReadBody(bool valid = true) : valid_(valid) {}
    bool isFree() const override { return getFree(); }
    void GetDocumentName(TARVString& out) const override { out = TARVString("read body"); }
    void fix() override { ++fixes; }
    bool isValidBody() override { return valid_; }
    int fixes = 0;

private:
    bool valid_;
};

// A definition with no structure of its own, counting the assembly calls.
class ReadDefinition : public St_AssemDefTag {
public:
    explicit ReadDefinition(const char* shortName = "SHPRPR", bool free = true) : shortName_(shortName) {
        setFree(free);
    }
    const char* getShortName() const override { return shortName_; }
    TARVMorph3D getMorph() const override { return TARVMorph3D(1.0); }
    bool isFree() const override { return getFree(); }
    TARVDynamicArray<St_AssemRefTag*> GetSubReferences() override { return {}; }
    TARVDynamicArray<St_BRepItem*> GetAllChild() override { return {}; }
    TARVDynamicArray<St_PartPlacementTag*> GetPlacements() const override { return {}; }
    TARVDynamicArray<St_PartPlacementTag*> GetDocumentPlacements() override { return {}; }
    void FixAssemblyStructure(TARVHashMap<St_BRepItem*, St_PartTag*>&) override { ++fixed; }
    void syncAssemlyStructure() override { ++synced; }
    void traverse(St_DataCallBack*) const override {}
    int fixed = 0;
    int synced = 0;

private:
    const char* shortName_;
};

class DocLoadTest : public ::testing::Test {
protected:
    void SetUp() override { TARVRecorder::clear(); }
    void TearDown() override {
        TARVRecorder::clear();
        // A load sets the process-wide unit data and scale from its file.
        St_System::unitData = savedUnits;
        if (St_OptionDoc::ExportScale) St_OptionDoc::ExportScale->SetValue(savedScale);
    }
    St_UnitData savedUnits = St_System::unitData;
    double savedScale = TARVOptionUtils::GetDoubleValue(St_OptionDoc::ExportScale, 1.0);
    EngineSession engine;
};

} // namespace

TEST_F(DocLoadTest, RunsOnceOnTheParseOfDoLoadHeader) {
    TempFile file(kPlainFile);
    Handle doc = makeReader();
    St_DocumentTag& d = tagOf(doc);
    ASSERT_EQ(doc->LoadHeader(TARVFileHandle::OnPath(file.path().c_str())).code(), 0u);
    EXPECT_FALSE(d.isLoaded());
    EXPECT_TRUE(d.getRepository().newRecords());
    // The file goes away after the header load: the full load does not need it.
    file.remove();
    EXPECT_EQ(d.LoadEntities().code(), 0u);
    EXPECT_TRUE(d.isLoaded());
    EXPECT_FALSE(d.getRepository().newRecords());
    EXPECT_EQ(d.LoadEntities().code(), 0u);
    EXPECT_EQ(d.getRepository().elements().size(), 1u);
}

TEST_F(DocLoadTest, WithoutHeaderLoadItParsesTheFileOfTheHandle) {
    TempFile file(kPlainFile);
    {
        Handle doc = makeReader();
        doc->SetFileHandle(TARVFileHandle::OnPath(file.path().c_str()));
        EXPECT_EQ(tagOf(doc).LoadEntities().code(), 0u);
        EXPECT_TRUE(tagOf(doc).isParsed());
        EXPECT_EQ(tagOf(doc).getRepository().elements().size(), 1u);
    }
    {
        Handle doc = makeReader();
        doc->SetFileHandle(TARVFileHandle::OnBytes(kPlainFile));
        EXPECT_EQ(tagOf(doc).LoadEntities().code(), 0u);
        EXPECT_EQ(tagOf(doc).getRepository().elements().size(), 1u);
    }
    {
        // A bad file: failure, reported, nothing thrown to the host.
        Handle doc = makeReader();
        doc->SetFileHandle(TARVFileHandle::OnBytes(std::string("not a file")));
        QELMResult r;
        EXPECT_NO_THROW(r = tagOf(doc).LoadEntities());
        EXPECT_EQ(r.code(), 0x1000002u);
        EXPECT_FALSE(tagOf(doc).isLoaded());
        EXPECT_FALSE(TARVRecorder::texts(TARVRecordKind::Error).empty());
    }
}

TEST_F(DocLoadTest, AFailedParseIsNeitherRepeatedNorReportedAsLoaded) {
    // The data section breaks off after one record.
    const std::string cut = "ISO-10303-21;HEADER;ENDSEC;DATA;#1=CARTESIAN_POINT('p',(0.,0.,0.));";
    Handle doc = makeReader();
    St_DocumentTag& d = tagOf(doc);
    ASSERT_EQ(doc->LoadHeader(TARVFileHandle::OnBytes(cut)).code(), 0x1000002u);
    EXPECT_FALSE(d.isParsed());
    const size_t kept = d.getRepository().elements().size();
    EXPECT_EQ(kept, 1u);
    for (int i = 0; i < 2; ++i) {
        EXPECT_EQ(d.LoadEntities().code(), 0x1000002u);
        EXPECT_FALSE(d.isLoaded());
        EXPECT_EQ(d.getRepository().elements().size(), kept);
    }
    // A second header load does not parse into the same lists again.
    EXPECT_EQ(doc->DoLoadHeader().code(), 0x1000002u);
    EXPECT_EQ(d.getRepository().elements().size(), kept);
}

TEST_F(DocLoadTest, SecondLoadAfterClearEntitiesHandsNothingOverTwice) {
    ReadBody free1, bound, free2;
    bound.setFree(false);
    Handle doc = makeReader();
    St_DocumentTag& d = tagOf(doc);
    ASSERT_EQ(doc->LoadHeader(TARVFileHandle::OnBytes(kPlainFile)).code(), 0u);
    for (ReadBody* b : {&free1, &bound, &free2}) ASSERT_TRUE(d.appendSolid(b));
    EXPECT_FALSE(d.appendSolid(nullptr));

    ASSERT_EQ(d.LoadEntities().code(), 0u);
    // No definition is free: the free bodies go over as they are.
    ASSERT_EQ(d.GetNumberOfSolids(), 2);
    EXPECT_EQ(d.GetSolidAt(0), &free1);
    EXPECT_EQ(d.GetSolidAt(1), &free2);
    EXPECT_EQ(free1.fixes, 1);
    const double scale = St_System::unitData.getExportScale();
    const double factor = St_System::unitData.lengthFactor;

    d.ClearEntities();
    EXPECT_FALSE(d.isLoaded());
    ASSERT_EQ(d.LoadEntities().code(), 0u);
    EXPECT_TRUE(d.isLoaded());
    ASSERT_EQ(d.GetNumberOfSolids(), 2);
    EXPECT_EQ(d.GetSolidAt(0), &free1);
    EXPECT_EQ(d.GetSolidAt(1), &free2);
    EXPECT_EQ(d.bodies().size(), 3u);
    EXPECT_EQ(free1.fixes, 1);
    EXPECT_EQ(St_System::unitData.getExportScale(), scale);
    EXPECT_EQ(St_System::unitData.lengthFactor, factor);
}

TEST_F(DocLoadTest, InvalidBodiesLeaveTheBodyList) {
    ReadBody a, b, x(false), y(false);
    Handle doc = makeReader();
    St_DocumentTag& d = tagOf(doc);
    ASSERT_EQ(doc->LoadHeader(TARVFileHandle::OnBytes(kPlainFile)).code(), 0u);
    // Two invalid bodies in a row: both go.
    for (ReadBody* body : {&a, &x, &y, &b}) d.appendSolid(body);
    ASSERT_EQ(d.LoadEntities().code(), 0u);
    ASSERT_EQ(d.bodies().size(), 2u);
    EXPECT_EQ(d.bodies()[0], &a);
    EXPECT_EQ(d.bodies()[1], &b);
    EXPECT_EQ(x.fixes, 1);
}

TEST_F(DocLoadTest, FreeDefinitions) {
    struct Case {
        const char* label;
        std::vector<std::pair<const char*, bool>> definitions; // short name, free
        std::vector<bool> freeAfter;
    };
    const Case cases[] = {
        {"a lone definition becomes free", {{"SHPRPR", false}}, {true}},
        {"the other of an MDGPR without structure", {{"MDGPR", true}, {"SHPRPR", false}}, {true, true}},
        {"MDGPR second", {{"SHPRPR", false}, {"MDGPR", true}}, {true, true}},
        {"a bound MDGPR frees nothing", {{"MDGPR", false}, {"SHPRPR", true}}, {false, true}},
        {"no MDGPR", {{"SHPRPR", true}, {"SHPRPR", false}}, {true, false}},
        {"three definitions", {{"MDGPR", true}, {"SHPRPR", false}, {"SHPRPR", false}}, {true, false, false}},
    };
    for (const Case& c : cases) {
        std::vector<std::unique_ptr<ReadDefinition>> defs;
        for (const auto& p : c.definitions) defs.emplace_back(new ReadDefinition(p.first, p.second));
        Handle doc = makeReader();
        St_DocumentTag& d = tagOf(doc);
        ASSERT_EQ(doc->LoadHeader(TARVFileHandle::OnBytes(kPlainFile)).code(), 0u);
        for (auto& def : defs) d.appendBrepRep(def.get());
        ASSERT_EQ(d.LoadEntities().code(), 0u) << c.label;
        for (size_t i = 0; i < defs.size(); ++i) {
            EXPECT_EQ(defs[i]->isFree(), c.freeAfter[i]) << c.label << " #" << i;
            // Every definition fixes its structure once; free ones sync it.
            EXPECT_EQ(defs[i]->fixed, 1) << c.label << " #" << i;
            EXPECT_EQ(defs[i]->synced, c.freeAfter[i] ? 1 : 0) << c.label << " #" << i;
        }
        size_t free = 0;
        for (bool f : c.freeAfter) free += f ? 1 : 0;
        EXPECT_EQ(d.GetAssemblies().size(), free) << c.label;
        // A second load after ClearEntities fixes nothing again.
        d.ClearEntities();
        ASSERT_EQ(d.LoadEntities().code(), 0u);
        for (auto& def : defs) EXPECT_EQ(def->fixed, 1) << c.label;
        EXPECT_EQ(d.definitions().size(), defs.size());
    }
}

TEST_F(DocLoadTest, ShapeRepresentationsArriveInFileOrder) {
    const std::string text = testfile::exchangeText(
        "#10=(LENGTH_UNIT()NAMED_UNIT(*)SI_UNIT(.MILLI.,.METRE.));\n"
        "#11=(NAMED_UNIT(*)PLANE_ANGLE_UNIT()SI_UNIT($,.RADIAN.));\n"
        "#12=(NAMED_UNIT(*)SI_UNIT($,.STERADIAN.)SOLID_ANGLE_UNIT());\n"
        "#13=UNCERTAINTY_MEASURE_WITH_UNIT(LENGTH_MEASURE(1.E-07),#10,'distance_accuracy_value','');\n"
        "#14=(GEOMETRIC_REPRESENTATION_CONTEXT(3)GLOBAL_UNCERTAINTY_ASSIGNED_CONTEXT((#13))"
        "GLOBAL_UNIT_ASSIGNED_CONTEXT((#10,#11,#12))REPRESENTATION_CONTEXT('c','3D'));\n"
        "#20=CARTESIAN_POINT('',(0.,0.,0.));\n"
        "#21=DIRECTION('',(0.,0.,1.));\n"
        "#22=DIRECTION('',(1.,0.,0.));\n"
        "#23=AXIS2_PLACEMENT_3D('',#20,#21,#22);\n"
        "#40=SHAPE_REPRESENTATION('first',(#23),#14);\n"
        "#35=SHAPE_REPRESENTATION('no context',(#23),$);\n"
        "#30=SHAPE_REPRESENTATION('second',(#23),#14);\n");
    Handle doc = makeReader();
    St_DocumentTag& d = tagOf(doc);
    ASSERT_EQ(doc->LoadHeader(TARVFileHandle::OnBytes(text)).code(), 0u);
    // #35 does not fit: kept as read, it is no representation of the document.
    ASSERT_EQ(d.definitions().size(), 2u);
    const int ids[] = {40, 30};
    const char* names[] = {"first", "second"};
    for (size_t i = 0; i < 2; ++i) {
        const auto* rep = dynamic_cast<const St_BrepShapeRep*>(d.definitions()[i]);
        ASSERT_NE(rep, nullptr);
        EXPECT_EQ(rep->getID(), ids[i]);
        ASSERT_NE(rep->getNameStr(), nullptr);
        EXPECT_EQ(std::string(rep->getNameStr()), names[i]);
        EXPECT_NE(rep->getRepContext(), nullptr);
    }
    ASSERT_EQ(d.LoadEntities().code(), 0u);
    EXPECT_EQ(d.definitions().size(), 2u);
    EXPECT_EQ(d.GetAssemblies().size(), 2u);
}

namespace {

// The instance numbers of the plain records of shape representations in the
// order the file gives them, found in the text without the reader; the
// presentation representations, which hold styles, are no definitions.
std::vector<int> shapeRepresentationRecords(const std::string& text) {
    static const char* const kNames[] = {"ADVANCED_BREP_SHAPE_REPRESENTATION",
                                         "FACETED_BREP_SHAPE_REPRESENTATION",
                                         "SHAPE_REPRESENTATION",
                                         "MANIFOLD_SURFACE_SHAPE_REPRESENTATION",
                                         "NON_MANIFOLD_SURFACE_SHAPE_REPRESENTATION",
                                         "GEOMETRICALLY_BOUNDED_SURFACE_SHAPE_REPRESENTATION",
                                         "GEOMETRICALLY_BOUNDED_WIREFRAME_SHAPE_REPRESENTATION"};
    std::vector<int> ids;
    size_t pos = 0;
    while (pos < text.size()) {
        size_t end = text.find('\n', pos);
        if (end == std::string::npos) end = text.size();
        const std::string line = text.substr(pos, end - pos);
        pos = end + 1;
        size_t i = 0;
        if (line.empty() || line[0] != '#') continue;
        ++i;
        int id = 0;
        while (i < line.size() && line[i] >= '0' && line[i] <= '9') id = id * 10 + (line[i++] - '0');
        while (i < line.size() && line[i] == ' ') ++i;
        if (i >= line.size() || line[i] != '=') continue;
        ++i;
        while (i < line.size() && line[i] == ' ') ++i;
        size_t j = i;
        while (j < line.size() && ((line[j] >= 'A' && line[j] <= 'Z') || line[j] == '_' || (line[j] >= '0' && line[j] <= '9')))
            ++j;
        const std::string name = line.substr(i, j - i);
        while (j < line.size() && line[j] == ' ') ++j;
        if (j >= line.size() || line[j] != '(') continue;
        for (const char* n : kNames)
            if (name == n) ids.push_back(id);
    }
    return ids;
}

std::vector<int> definitionIds(const St_DocumentTag& d) {
    std::vector<int> ids;
    for (const St_AssemDefTag* def : d.definitions()) ids.push_back(def ? def->getID() : -1);
    return ids;
}

} // namespace

// Real files by path and by host stream: the header load succeeds, the
// definitions are the file's shape representations in file order, and the
// full load succeeds on them.
// Representations that map themselves and each other: the full load, the
// header's questions and the structure fixing end (no walk follows the
// cycle), and nothing is lost.
TEST_F(DocLoadTest, CyclicMappedRepresentationsLoad) {
    const std::string text = testfile::exchangeText(
        "#10=(LENGTH_UNIT()NAMED_UNIT(*)SI_UNIT(.MILLI.,.METRE.));\n"
        "#14=(GEOMETRIC_REPRESENTATION_CONTEXT(3)GLOBAL_UNIT_ASSIGNED_CONTEXT((#10))REPRESENTATION_CONTEXT('c','3D'));\n"
        "#20=CARTESIAN_POINT('',(0.,0.,0.));\n#23=AXIS2_PLACEMENT_3D('',#20,$,$);\n"
        "#30=SHAPE_REPRESENTATION('a',(#23,#51,#52),#14);\n#31=SHAPE_REPRESENTATION('b',(#23,#50),#14);\n"
        "#40=REPRESENTATION_MAP(#23,#30);\n#41=REPRESENTATION_MAP(#23,#31);\n"
        "#50=MAPPED_ITEM('',#40,#23);\n#51=MAPPED_ITEM('',#41,#23);\n#52=MAPPED_ITEM('',#40,#23);\n");
    Handle doc = makeReader();
    St_DocumentTag& d = tagOf(doc);
    ASSERT_EQ(doc->LoadHeader(TARVFileHandle::OnBytes(text)).code(), 0u);
    ASSERT_EQ(d.definitions().size(), 2u);
    TARVString type;
    d.DetermineDocumentType(type);
    ASSERT_EQ(d.LoadEntities().code(), 0u);
    for (St_AssemDefTag* def : d.definitions()) {
        def->GetSubReferences();
        def->GetAllChild();
        def->getBodies();
    }
    EXPECT_EQ(d.getRepository().elements().size(), 11u);
}

TEST_F(DocLoadTest, CorpusFilesByPathAndByHostStream) {
    const char* const files[] = {"axom__sliced_cylinder.step", "cq__red_cube_blue_cylinder.step", "pyocc__splinecage.stp",
                                 "pyocc__face_recognition_sample_part.stp", "pyocc__as1_pe_203.stp"};
    for (const char* name : files) {
        const std::string path = testfile::corpusPath(name);
        if (!testfile::readable(path)) GTEST_SKIP() << testfile::skipReason(name);
        const std::vector<int> expected = shapeRepresentationRecords(testfile::slurp(path));
        ASSERT_FALSE(expected.empty()) << name;
        for (bool byStream : {false, true}) {
            std::FILE* f = byStream ? std::fopen(path.c_str(), "rb") : nullptr;
            {
                Handle doc = makeReader();
                St_DocumentTag& d = tagOf(doc);
                const TARVFileHandle handle = byStream ? TARVFileHandle::OnStream(f) : TARVFileHandle::OnPath(path.c_str());
                ASSERT_EQ(doc->LoadHeader(handle).code(), 0u) << name;
                EXPECT_EQ(definitionIds(d), expected) << name << (byStream ? " (stream)" : " (path)");
                ASSERT_EQ(d.LoadEntities().code(), 0u) << name;
                // The load appends the root containers of an assembly tree
                // (no record of their own) after the records.
                std::vector<int> loaded = definitionIds(d);
                ASSERT_GE(loaded.size(), expected.size()) << name;
                for (size_t i = expected.size(); i < loaded.size(); ++i) {
                    EXPECT_EQ(loaded[i], -1) << name;
                    EXPECT_STREQ(d.definitions()[i]->name(), "SHAPE_CONTAINER") << name;
                }
                loaded.resize(expected.size());
                EXPECT_EQ(loaded, expected) << name;
                // The host gets free assemblies or, where every definition
                // holds bodies alone (parts), the free solids.
                EXPECT_TRUE(!d.GetAssemblies().isEmpty() || d.GetNumberOfSolids() > 0) << name;
            }
            if (f) std::fclose(f);
        }
    }
}
