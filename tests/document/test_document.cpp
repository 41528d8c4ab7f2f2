// The translator document through the exported entry points and the host's
// TARVDocument interface: document flags, the representation-type tables and
// stages, the internal option, the header load by path, host stream and
// bytes with its failures, bodies added by a writing stage, selection sets
// and layers, user options, initialisation, and the write-side settings that
// an earlier document must not leave behind.
#include "TARVConverter.h"
#include "TARVDocument.h"
#include "TARVRepresentation.h"
#include "Zr_ErrMgr.h"
#include "st_attrib.h"
#include "st_brepexporter.h"
#include "st_document.h"
#include "st_fileprop.h"
#include "st_group.h"
#include "st_optiondoc.h"
#include "st_presentationlayer.h"
#include "st_presentationmgr.h"
#include "st_shaperep.h"
#include "st_system.h"
#include "st_tags.h"
#include "st_visitor.h"
#include "temp_file.h"
#include "test_file_read.h"
#include "zunto_engine.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <dirent.h>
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

Handle makeWriter() {
    TARVDocument* doc = nullptr;
    EXPECT_EQ(TARVStepCreateWriterDocument(&doc), 0);
    return Handle(doc);
}

St_DocumentTag& tagOf(const Handle& h) { return *dynamic_cast<St_DocumentTag*>(h.get()); }

std::vector<std::string> names(const TARVRepTypes& types) {
    std::vector<std::string> out;
    for (int i = 0; i < types.GetCount(); ++i) out.push_back(types.GetAt(i).GetName().toUtf8());
    return out;
}

bool recorded(TARVRecordKind kind, const std::string& text) {
    for (const std::string& t : TARVRecorder::texts(kind))
        if (t.find(text) != std::string::npos) return true;
    return false;
}

// The file descriptors the process holds open.
size_t openStreams() {
    size_t n = 0;
    if (DIR* dir = opendir("/proc/self/fd")) {
        while (readdir(dir)) ++n;
        closedir(dir);
    }
    return n;
}

const std::string kPlainFile = testfile::exchangeText("#1=CARTESIAN_POINT('p',(0.,0.,0.));");

// A body for the writing stage: free, without a representation; a compound
// one hands out its members.
class HandedBody : public St_BodyTag {
public:
    explicit HandedBody(std::vector<St_BodyTag*> members = {}) : members_(std::move(members)) {}
    bool isFree() const override { return true; }
    void GetDocumentName(TARVString& out) const override { out = TARVString("test body"); }
    bool isCompound() const override { return !members_.empty(); }
    TARVDynamicArray<St_BodyTag*> getCompoundBodyList() override {
        TARVDynamicArray<St_BodyTag*> out;
        for (St_BodyTag* m : members_) out.append(m);
        return out;
    }

private:
    std::vector<St_BodyTag*> members_;
};

class DocumentTest : public ::testing::Test {
protected:
    void SetUp() override { TARVRecorder::clear(); }
    void TearDown() override {
        TARVRecorder::clear();
        // A load sets the process-wide unit data from its file.
        St_System::unitData = savedUnits;
    }
    St_UnitData savedUnits = St_System::unitData;
    EngineSession engine;
};

} // namespace

TEST_F(DocumentTest, EntryPointsSetTheReaderAndWriterFlags) {
    Handle reader = makeReader();
    Handle writer = makeWriter();
    ASSERT_TRUE(reader && writer);
    EXPECT_TRUE(reader->IsReader());
    EXPECT_FALSE(reader->IsWriter());
    EXPECT_FALSE(writer->IsReader());
    EXPECT_TRUE(writer->IsWriter());
    TARVString type;
    EXPECT_EQ(reader->GetType(type).code(), 0u);
    EXPECT_EQ(type.toUtf8(), "STEP");
    EXPECT_EQ(TARVStepCreateReaderDocument(nullptr), 0x1000002);
    EXPECT_EQ(TARVStepCreateWriterDocument(nullptr), 0x1000002);
}

TEST_F(DocumentTest, RepresentationTypeTables) {
    Handle doc = makeReader();
    TARVRepTypes exported;
    EXPECT_EQ(doc->GetSupportedExportRepTypes(exported).code(), 0u);
    EXPECT_EQ(names(exported), (std::vector<std::string>{"BRep", "Assembly", "Header", "DocumentFeature"}));

    struct Case {
        std::vector<const char*> asked;
        uint32_t code;
        std::vector<std::string> taken;
    };
    const Case cases[] = {
        {{"Header"}, 0x1000001, {}},
        {{}, 0x1000001, {}},
        {{"Assembly", "BRep"}, 0, {"BRep", "Assembly"}},
        {{"Assembly", "Header", "DocumentFeature", "BRep"}, 0, {"BRep", "DocumentFeature", "Assembly"}},
        {{"brep"}, 0x1000001, {}},
    };
    for (const Case& c : cases) {
        TARVRepTypes asked, taken;
        for (const char* a : c.asked) asked.Add(TARVRepType(a));
        EXPECT_EQ(doc->GetSupportedImportRepTypes(asked, taken).code(), c.code);
        EXPECT_EQ(names(taken), c.taken);
    }

    // Assigned, not added to: "BRep" alone without a file header, then
    // "BRep" and "Assembly".
    TARVRepTypes preferred;
    preferred.Add(TARVRepType("Header"));
    EXPECT_EQ(doc->GetPreferredExportRepTypes(preferred).code(), 0u);
    EXPECT_EQ(names(preferred), (std::vector<std::string>{"BRep"}));
    doc->InitializeFileHeader();
    EXPECT_EQ(doc->GetPreferredExportRepTypes(preferred).code(), 0u);
    EXPECT_EQ(names(preferred), (std::vector<std::string>{"BRep", "Assembly"}));
}

TEST_F(DocumentTest, StagesHandedOut) {
    Handle doc = makeReader();
    struct Case {
        const char* type;
        uint32_t exportCode;
    };
    // The out pointer is null whenever no stage is handed out.
    TARVExportRepresentation exportSentinel(doc.get());
    TARVImportRepresentation importSentinel(doc.get());
    const Case cases[] = {{"Foo", 0x1000001}, {"brep", 0x1000001}, {"header", 0x1000001}};
    for (const Case& c : cases) {
        TARVExportRepresentation* rep = &exportSentinel;
        EXPECT_EQ(doc->GetKorvaneExportRep(TARVRepType(c.type), rep).code(), c.exportCode) << c.type;
        EXPECT_EQ(rep, nullptr) << c.type;
    }
    for (const char* type : {"Header", "BRep", "Assembly", "DocumentFeature", "Foo"}) {
        TARVImportRepresentation* rep = &importSentinel;
        EXPECT_EQ(doc->GetKorvaneImportRep(TARVRepType(type), rep).code(), 0x1000004u) << type;
        EXPECT_EQ(rep, nullptr) << type;
    }

    // "Header": the host's default header stage on this document.
    TARVExportRepresentation* rep = nullptr;
    ASSERT_EQ(doc->GetKorvaneExportRep(TARVRepType("Header"), rep).code(), 0u);
    ASSERT_NE(rep, nullptr);
    TARVReferenceHandle<TARVExportRepresentation> stage(rep);
    EXPECT_EQ(rep->GetDocument(), doc.get());
    auto* header = dynamic_cast<TARVDefaultHeaderExporter*>(rep);
    ASSERT_NE(header, nullptr);
    doc->InitializeFileHeader();
    TARVFileHeader* fromStage = nullptr;
    TARVFileHeader* own = nullptr;
    EXPECT_EQ(header->GetFileHeader(fromStage).code(), 0u);
    doc->GetFileHeader(own);
    EXPECT_EQ(fromStage, own);

    // "BRep": a new B-rep stage on this document at every request.
    TARVExportRepresentation* first = nullptr;
    TARVExportRepresentation* second = nullptr;
    ASSERT_EQ(doc->GetKorvaneExportRep(TARVRepType("BRep"), first).code(), 0u);
    TARVReferenceHandle<TARVExportRepresentation> firstStage(first);
    ASSERT_EQ(doc->GetKorvaneExportRep(TARVRepType("BRep"), second).code(), 0u);
    TARVReferenceHandle<TARVExportRepresentation> secondStage(second);
    ASSERT_NE(dynamic_cast<TARVStepBRepExporter*>(first), nullptr);
    EXPECT_NE(first, second);
    EXPECT_EQ(first->GetDocument(), doc.get());
}

TEST_F(DocumentTest, InternalOptionAddTopNodeForFreeParts) {
    Handle doc = makeReader();
    ASSERT_NE(St_OptionDoc::AddTopNodeForFreeParts, nullptr);
    auto value = [] { return TARVOptionUtils::GetBoolValue(St_OptionDoc::AddTopNodeForFreeParts); };
    ASSERT_FALSE(value());
    // Other names, the case of the name included, change nothing; every
    // name answers 0.
    EXPECT_EQ(doc->SetInternalOption(TARVString("addtopnodeforfreeparts"), TARVValue(true)).code(), 0u);
    EXPECT_EQ(doc->SetInternalOption(TARVString("Foo"), TARVValue(true)).code(), 0u);
    EXPECT_FALSE(value());
    EXPECT_EQ(doc->SetInternalOption(TARVString("AddTopNodeForFreeParts"), TARVValue(true)).code(), 0u);
    EXPECT_TRUE(value());
    EXPECT_EQ(doc->SetInternalOption(TARVString("AddTopNodeForFreeParts"), TARVValue(0)).code(), 0u);
    EXPECT_FALSE(value());
}

TEST_F(DocumentTest, LoadHeaderByPathHostStreamAndBytes) {
    TempFile file(kPlainFile);
    {
        // The file opened for the parse is closed again.
        const size_t open = openStreams();
        Handle doc = makeReader();
        EXPECT_EQ(doc->LoadHeader(TARVFileHandle::OnPath(file.path().c_str())).code(), 0u);
        EXPECT_EQ(openStreams(), open);
        EXPECT_TRUE(tagOf(doc).isParsed());
        EXPECT_EQ(tagOf(doc).getRepository().elements().size(), 1u);
    }
    {
        std::FILE* f = std::fopen(file.path().c_str(), "rb");
        ASSERT_NE(f, nullptr);
        {
            Handle doc = makeReader();
            EXPECT_EQ(doc->LoadHeader(TARVFileHandle::OnStream(f)).code(), 0u);
            EXPECT_EQ(tagOf(doc).getRepository().elements().size(), 1u);
        }
        // Rewound and still open: the host reads the file from its start.
        EXPECT_EQ(std::ftell(f), 0L);
        char head[13] = {};
        EXPECT_EQ(std::fread(head, 1, 12, f), 12u);
        EXPECT_EQ(std::string(head), "ISO-10303-21");
        std::fclose(f);
    }
    {
        Handle doc = makeReader();
        EXPECT_EQ(doc->LoadHeader(TARVFileHandle::OnBytes(kPlainFile)).code(), 0u);
        EXPECT_EQ(tagOf(doc).getRepository().elements().size(), 1u);
    }
}

TEST_F(DocumentTest, LoadHeaderFailures) {
    // No file at all.
    {
        Handle doc = makeReader();
        EXPECT_EQ(doc->DoLoadHeader().code(), 0x1000002u);
        EXPECT_EQ(tagOf(doc).LoadEntities().code(), 0x1000001u);
    }
    // A path that cannot be opened.
    {
        Handle doc = makeReader();
        EXPECT_EQ(doc->LoadHeader(TARVFileHandle::OnPath("/nonexistent/zunto/part.stp")).code(), 0x100000du);
        EXPECT_EQ(tagOf(doc).LoadEntities().code(), 0x1000002u);
    }
    // A file that is not an exchange file: the error text is reported, on
    // the path road and on the host-stream road alike (the exception does
    // not reach the host).
    TempFile bad("this is not a STEP file");
    {
        Handle doc = makeReader();
        EXPECT_EQ(doc->LoadHeader(TARVFileHandle::OnPath(bad.path().c_str())).code(), 0x1000002u);
        EXPECT_TRUE(recorded(TARVRecordKind::Error, "STEP_BAD_FILE"));
        EXPECT_FALSE(tagOf(doc).isParsed());
    }
    TARVRecorder::clear();
    {
        std::FILE* f = std::fopen(bad.path().c_str(), "rb");
        ASSERT_NE(f, nullptr);
        Handle doc = makeReader();
        QELMResult r;
        EXPECT_NO_THROW(r = doc->LoadHeader(TARVFileHandle::OnStream(f)));
        EXPECT_EQ(r.code(), 0x1000002u);
        EXPECT_TRUE(recorded(TARVRecordKind::Error, "STEP_BAD_FILE"));
        std::fclose(f);
    }
    TARVRecorder::clear();
    // A data section that stops: the repository's error is reported.
    {
        Handle doc = makeReader();
        const std::string cut = "ISO-10303-21;HEADER;ENDSEC;DATA;#1=CARTESIAN_POINT('p',(0.,0.,0.));";
        EXPECT_EQ(doc->LoadHeader(TARVFileHandle::OnBytes(cut)).code(), 0x1000002u);
        EXPECT_FALSE(TARVRecorder::texts(TARVRecordKind::Error).empty());
    }
}

TEST_F(DocumentTest, SolidsAddedByAWritingStage) {
    // The bodies outlive the document that lists them.
    HandedBody a, b, m1, m2;
    HandedBody compound({&m1, &m2});
    Handle doc = makeWriter();
    St_DocumentTag& d = tagOf(doc);
    EXPECT_FALSE(doc->AddBody(nullptr, false));
    EXPECT_TRUE(doc->AddBody(&a, false));
    EXPECT_TRUE(doc->AddBody(&compound, false)); // no representation: its members
    EXPECT_TRUE(doc->AddBody(&b, true));
    EXPECT_EQ(d.bodies().size(), 3u);
    ASSERT_EQ(d.GetNumberOfSolids(), 4);
    const St_BodyTag* expected[] = {&a, &m1, &m2, &b};
    for (int i = 0; i < 4; ++i) EXPECT_EQ(d.GetSolidAt(i), expected[i]) << i;
    EXPECT_EQ(d.GetSolidAt(-1), nullptr);
    EXPECT_EQ(d.GetSolidAt(4), nullptr);
    EXPECT_EQ(d.getSolids().size(), 4u);
    EXPECT_EQ(St_DocumentTag::extractSolids(&a).size(), 1u);
    EXPECT_TRUE(St_DocumentTag::extractSolids(nullptr).isEmpty());
    // The test bodies are not multi-bodies: ClearEntities deletes none.
    d.ClearEntities();
    EXPECT_EQ(d.GetNumberOfSolids(), 4);
    EXPECT_FALSE(doc->AddAssembly(nullptr));
}

namespace {

// A compound body of the write side that stands for its members.
class MultiBody : public HandedBody {
public:
    MultiBody(St_BrepShapeRep* rep, int& deleted) : rep_(rep), deleted_(deleted) {}
    ~MultiBody() override { ++deleted_; }
    bool isCompound() const override { return true; }
    bool IsMultiBody() const override { return true; }
    St_BrepShapeRep* getBrep() const override { return rep_; }

private:
    St_BrepShapeRep* rep_;
    int& deleted_;
};

} // namespace

TEST_F(DocumentTest, ClearEntitiesDeletesEachCompoundBodyOnce) {
    St_AdvBRepShape rep;
    HandedBody plain;
    int deleted = 0;
    Handle doc = makeWriter();
    St_DocumentTag& d = tagOf(doc);
    auto* twice = new MultiBody(&rep, deleted);
    auto* owned = new MultiBody(&rep, deleted);
    // With a representation and the flag clear the compound body itself is
    // a solid; listed twice it is still deleted once.
    EXPECT_TRUE(doc->AddBody(twice, false));
    EXPECT_TRUE(doc->AddBody(&plain, false));
    EXPECT_TRUE(doc->AddBody(twice, false));
    // One that the repository holds is the repository's to delete.
    d.addRecord(owned);
    EXPECT_TRUE(doc->AddBody(owned, false));
    ASSERT_EQ(d.GetNumberOfSolids(), 4);
    d.ClearEntities();
    EXPECT_EQ(deleted, 1);
    ASSERT_EQ(d.GetNumberOfSolids(), 1);
    EXPECT_EQ(d.GetSolidAt(0), &plain);
    EXPECT_EQ(d.bodies().size(), 1u);
    d.ClearEntities();
    EXPECT_EQ(deleted, 1);
    doc = Handle();
    EXPECT_EQ(deleted, 2);
}

TEST_F(DocumentTest, SelectionSetsOfAFile) {
    const std::string text = testfile::exchangeText("#1=GROUP('Set A','');\n"
                                                    "#2=CARTESIAN_POINT('p',(0.,0.,0.));\n"
                                                    "#3=CARTESIAN_POINT('q',(1.,0.,0.));\n"
                                                    "#4=APPLIED_GROUP_ASSIGNMENT(#1,(#2,#3,#2));\n"
                                                    "#5=GROUP('Set B','');\n"
                                                    "#6=APGRAS(#5,(#3));\n"
                                                    "#7=APPLIED_GROUP_ASSIGNMENT(#2,(#2));\n"
                                                    "#8=APPLIED_GROUP_ASSIGNMENT($,(#2));\n",
                                                    "AUTOMOTIVE_DESIGN");
    Handle doc = makeReader();
    ASSERT_EQ(doc->LoadHeader(TARVFileHandle::OnBytes(text)).code(), 0u);
    St_DocumentTag& d = tagOf(doc);
    auto byId = [&d](int id) -> St_DataElement* {
        for (St_DataElement* e : d.getRepository().elements())
            if (e && e->getID() == id) return e;
        return nullptr;
    };
    int count = -1;
    EXPECT_EQ(doc->GetNumberOfSelectionSets(count).code(), 0u);
    // #8, without its group, does not fit: it is kept as read and is no set.
    ASSERT_EQ(count, 3);
    const int order[] = {4, 6, 7};
    for (int i = 0; i < 3; ++i) {
        void* set = nullptr;
        EXPECT_EQ(doc->GetIthSelectionSet(i, set).code(), 0u);
        EXPECT_EQ(set, static_cast<void*>(byId(order[i])));
    }
    void* untouched = &count;
    EXPECT_EQ(doc->GetIthSelectionSet(-1, untouched).code(), 0x1000001u);
    EXPECT_EQ(doc->GetIthSelectionSet(count, untouched).code(), 0x1000001u);
    EXPECT_EQ(untouched, static_cast<void*>(&count));

    auto setsOf = [&d](const St_DataElement* e) {
        std::vector<std::string> out;
        for (const TARVString& s : d.GetSelectionSetForEntity(e)) out.push_back(s.toUtf8());
        return out;
    };
    // #7 names no GROUP: it has no group and names no set.
    EXPECT_EQ(setsOf(byId(2)), (std::vector<std::string>{"Set A", "Set A"}));
    EXPECT_EQ(setsOf(byId(3)), (std::vector<std::string>{"Set A", "Set B"}));
    EXPECT_TRUE(setsOf(byId(1)).empty());
    EXPECT_TRUE(setsOf(nullptr).empty());
}

namespace {

// A lump of a body, and a shape container wrapping a representation: each
// reports its own kind, as the file elements it stands for do not.
class SetLump : public St_LumpTag {
public:
    explicit SetLump(St_BodyTag* body) : body_(body) {}
    St_BodyTag* GetBody() const override { return body_; }
    void traverse(St_DataCallBack* visitor) const override {
        if (visitor) visitor->doLump(body_ ? body_->getID() : -1, this);
    }

private:
    St_BodyTag* body_;
};

class SetShell : public St_ShellTag {
public:
    void traverse(St_DataCallBack* visitor) const override {
        if (visitor) visitor->doShell(getID(), this);
    }
};

class SetContainer : public St_ShapeRepresentation {
public:
    explicit SetContainer(St_BrepShapeRep* rep) : rep_(rep) {}
    bool getAssemFlag() const override { return true; }
    St_BrepShapeRep* getShapeRep() const override { return rep_; }
    void traverse(St_DataCallBack* visitor) const override {
        if (visitor) visitor->doShapeContainer(rep_ ? rep_->getID() : 0, this);
    }

private:
    St_BrepShapeRep* rep_;
};

} // namespace

// The sets of a lump are its body's, of a shape container its
// representation's, of a shell its own; a lump without body is in none.
TEST_F(DocumentTest, SelectionSetsOfALumpAContainerAndAShellAreThoseOfWhatTheyStandFor) {
    HandedBody body, other;
    SetShell shell;
    St_ShapeRepresentation rep;
    SetLump lump(&body), orphan(nullptr);
    SetContainer container(&rep), empty(nullptr);
    St_Group bodies, reps;
    bodies.setName(Zr_String("bodies"));
    reps.setName(Zr_String("reps"));
    St_AppGroupAssign onBodies(&bodies), onReps(&reps);
    onBodies.addItem(&body);
    onReps.addItem(&rep);
    onReps.addItem(&empty);
    onBodies.addItem(&shell);
    Handle doc = makeReader();
    St_DocumentTag& d = tagOf(doc);
    d.appendSelectionSet(&onBodies);
    d.appendSelectionSet(&onReps);
    auto setsOf = [&d](const St_DataElement* e) {
        std::vector<std::string> out;
        for (const TARVString& s : d.GetSelectionSetForEntity(e)) out.push_back(s.toUtf8());
        return out;
    };
    using Names = std::vector<std::string>;
    EXPECT_EQ(setsOf(&lump), Names{"bodies"});
    EXPECT_EQ(setsOf(&body), Names{"bodies"});
    EXPECT_EQ(setsOf(&container), Names{"reps"});
    EXPECT_EQ(setsOf(&rep), Names{"reps"});
    // A container without representation is looked for itself.
    EXPECT_EQ(setsOf(&empty), Names{"reps"});
    EXPECT_EQ(setsOf(&shell), Names{"bodies"});
    EXPECT_TRUE(setsOf(&orphan).empty());
    EXPECT_TRUE(setsOf(&other).empty());
}

TEST_F(DocumentTest, MigrateSelectionSetPutsTheMembersInPlaceOfTheBody) {
    HandedBody m1, m2, m3, other;
    HandedBody compound({&m1, &m2, &m3});
    St_AppGroupAssign both, untouched;
    Handle doc = makeReader();
    St_DocumentTag& d = tagOf(doc);
    // The compound body twice among other items: both places go, each
    // removal brings the members at the end.
    both.addItem(&compound);
    both.addItem(&other);
    both.addItem(&compound);
    untouched.addItem(&other);
    d.appendSelectionSet(&both);
    d.appendSelectionSet(&untouched);
    d.MigrateSelectionSet(&compound);
    const St_DataElement* expected[] = {&other, &m1, &m2, &m3, &m1, &m2, &m3};
    const TARVDynamicArray<St_DataElement*> items = both.getItems();
    ASSERT_EQ(items.size(), 7u);
    for (size_t i = 0; i < items.size(); ++i) EXPECT_EQ(items[i], expected[i]) << i;
    EXPECT_EQ(untouched.getNumberOfItems(), 1);
    d.MigrateSelectionSet(nullptr);
    EXPECT_EQ(both.getNumberOfItems(), 7);
}

TEST_F(DocumentTest, LayersKeepArrivalOrderAndExactNames) {
    St_PresentationLayerAssign top, upper, side;
    top.setName(TARVString("Top"));
    upper.setName(TARVString("TOP"));
    side.setName(TARVString("Side"));
    St_AppGroupAssign e1, e2, e3; // any elements
    Handle doc = makeWriter();
    St_DocumentTag& d = tagOf(doc);
    std::vector<std::unique_ptr<TARVStepLayerAttrib>> attribs;
    auto use = [&](const St_PresentationLayerAssign& layer, St_DataElement* e) {
        attribs.emplace_back(TARVStepLayerAttrib::CreateLayerAttrib(&layer, e));
        d.UseAttrib(attribs.back().get());
        return attribs.back().get();
    };
    use(side, &e3);
    TARVStepLayerAttrib* twice = use(top, &e1);
    use(top, &e2);
    d.UseAttrib(twice); // the same attribute again: e1 held once
    use(upper, &e1);
    // Not layer attributes, or without element: nothing.
    St_NameAttrib name;
    d.UseAttrib(&name);
    d.UseAttrib(nullptr);
    TARVStepLayerAttrib prototype;
    d.UseAttrib(&prototype);

    const std::vector<St_DocumentTag::Layer>& layers = d.layers();
    ASSERT_EQ(layers.size(), 3u);
    EXPECT_EQ(layers[0].name.toUtf8(), "Side");
    EXPECT_EQ(layers[1].name.toUtf8(), "Top");
    EXPECT_EQ(layers[2].name.toUtf8(), "TOP");
    EXPECT_EQ(layers[0].elements, (std::vector<St_DataElement*>{&e3}));
    EXPECT_EQ(layers[1].elements, (std::vector<St_DataElement*>{&e1, &e2}));
    EXPECT_EQ(layers[2].elements, (std::vector<St_DataElement*>{&e1}));
}

TEST_F(DocumentTest, UserOptionsOfTheDocumentOrOfARepresentation) {
    const char* key = "/Zunto/Read/PropagateColDownwards";
    auto value = [key] { return TARVOptionUtils::GetBoolValue(TARVInternalOptionManager::GetOption(TARVString(key))); };
    ASSERT_FALSE(value());
    Handle doc = makeReader();
    doc->SetUserOption(TARVString("PropagateColDownwards"), TARVValue(true));
    {
        // A representation's own user options stand in for the document's.
        TARVRepresentation rep(doc.get());
        rep.SetUserOption(TARVString("PropagateColDownwards"), TARVValue(false));
        EXPECT_EQ(doc->ProcessUserOptions(&rep).code(), 0u);
        EXPECT_FALSE(value());
    }
    EXPECT_EQ(doc->ProcessUserOptions().code(), 0u);
    EXPECT_TRUE(value());
    // A value that cannot be read is reported and fails the mapping.
    doc->SetUserOption(TARVString("PropagateColDownwards"), TARVValue("maybe"));
    EXPECT_EQ(doc->ProcessUserOptions().code(), 0x1000002u);
    EXPECT_TRUE(value());
    EXPECT_TRUE(recorded(TARVRecordKind::Warning, "PropagateColDownwards"));
}

TEST_F(DocumentTest, InitializePurgesThePresentationOfAWriterOnItsOwn) {
    St_AppGroupAssign rep; // any element
    // Files the element with the document's manager, initialises the
    // document and answers whether the manager still holds it.
    auto kept = [&rep](const Handle& doc) {
        St_MechDesGeomPresRepMgr& own = tagOf(doc).presentation()->geometric();
        own.insMechDesRep(&rep);
        EXPECT_EQ(doc->Initialize().code(), 0u);
        EXPECT_TRUE(tagOf(doc).scaleOwner());
        return own.mechDesReps().size() == 1;
    };
    // A reader document keeps what was filed.
    EXPECT_TRUE(kept(makeReader()));
    {
        // A writer inside an assembly translation too.
        Handle writer = makeWriter();
        TARVConverter converter(nullptr, writer.get());
        TARVAssemblyContext assembly;
        converter.SetAssemblyContext(&assembly);
        EXPECT_TRUE(kept(writer));
    }
    Handle writer = makeWriter();
    EXPECT_FALSE(tagOf(writer).scaleOwner());
    EXPECT_FALSE(kept(writer));
}

TEST_F(DocumentTest, EnableDocAndInitGlobals) {
    St_AppGroupAssign rep; // any element
    Handle doc = makeReader();
    St_DocumentTag& d = tagOf(doc);
    St_PresentationMgrs& own = *d.presentation();
    EXPECT_FALSE(own.geometric().getReadFlag());
    EXPECT_FALSE(own.draughting().getReadFlag());
    EXPECT_TRUE(d.enableDoc());
    EXPECT_TRUE(d.isLoaded());
    EXPECT_FALSE(d.getRepository().newRecords());
    EXPECT_TRUE(own.geometric().getReadFlag());
    EXPECT_TRUE(own.draughting().getReadFlag());
    // The managers of no document are left as they were.
    EXPECT_FALSE(St_MechDesGeomPresRepMgr::instance().getReadFlag());
    EXPECT_FALSE(St_DraughtingModelRepMgr::instance().getReadFlag());
    // Loaded without a file: nothing to read.
    EXPECT_EQ(d.LoadEntities().code(), 0u);
    EXPECT_FALSE(d.isParsed());

    own.geometric().insMechDesRep(&rep);
    d.InitGlobals(false);
    EXPECT_EQ(own.geometric().mechDesReps().size(), 1u);
    d.InitGlobals(true);
    EXPECT_TRUE(own.geometric().mechDesReps().isEmpty());
}

// Making a document changes no unit setting: the settings are the state of
// the document at work (or what the host set), and a document that goes
// leaves the defaults behind, so nothing of its unit reaches the next one.
TEST_F(DocumentTest, MakingADocumentLeavesTheUnitSettingsAloneAndADocumentGoneLeavesTheDefaults) {
    ASSERT_NE(St_OptionDoc::WriteFactor, nullptr);
    ASSERT_NE(St_OptionDoc::MultFactor, nullptr);
    auto unitName = [](const St_FilePropMgr& properties) {
        const St_FileProperty* unit = properties.find("/Zunto/Export/FileProperties/Unit");
        return unit ? std::string(unit->getProp().c_str()) : std::string("(none)");
    };
    {
        Handle inch = makeWriter();
        ASSERT_TRUE(inch->SetUnit(TARVUnitInch).IsSuccess());
        tagOf(inch).ManageImportUnit(Zr_Unit::mm);
        const double writeFactor = TARVOptionUtils::GetDoubleValue(St_OptionDoc::WriteFactor);
        EXPECT_NEAR(writeFactor, 1.0 / 25.4, 1e-15);
        EXPECT_EQ(unitName(tagOf(inch).fileProperties()), "INCH");
        for (bool writer : {true, false}) {
            Handle doc = writer ? makeWriter() : makeReader();
            EXPECT_EQ(TARVOptionUtils::GetDoubleValue(St_OptionDoc::WriteFactor), writeFactor);
            EXPECT_NEAR(TARVOptionUtils::GetDoubleValue(St_OptionDoc::MultFactor), 25.4, 1e-12);
            EXPECT_EQ(unitName(tagOf(doc).fileProperties()), "MILLIMETRE");
        }
        // The engine's property is not the document's.
        EXPECT_EQ(unitName(St_FilePropMgr::instance), "MILLIMETRE");
    }
    EXPECT_EQ(TARVOptionUtils::GetDoubleValue(St_OptionDoc::WriteFactor), 1.0);
    EXPECT_EQ(TARVOptionUtils::GetDoubleValue(St_OptionDoc::MultFactor), 1.0);
    EXPECT_EQ(unitName(St_FilePropMgr::instance), "MILLIMETRE");
}
