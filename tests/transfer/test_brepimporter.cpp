// The B-rep write stage over a source whose bodies offer groups but no
// geometry: what it does with each group under the write options, what it
// reports, the header options it takes into the document, the summary it
// counts, and the host pieces it runs on (import machine, events, summary).
#include "../document/save_fixture.h"
#include "TARVBRepExporter.h"
#include "TARVBRepImporter.h"
#include "TARVEvents.h"
#include "TARVImporterSummary.h"
#include "TARVNativeModel.h"
#include "Zr_ImportMachine.h"
#include "st_brepimporter.h"
#include "st_compoundbody.h"
#include "st_fileprop.h"
#include "st_geomset.h"
#include "st_shaperep.h"
#include "st_sheetbody.h"
#include "st_solidbody.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using savetest::OptionValue;
using savetest::WriterDocument;

// What one source body offers: counts of its groups, and whether its count
// questions fail.
struct Offer {
    int lumps = 0, shells = 0, wires = 0, acorns = 0;
};

// A source that offers bodies of counted groups and nothing below them.
class CountingSource : public TARVDefaultBRepExporter {
public:
    CountingSource(TARVDocument* doc, std::vector<Offer> bodies)
        : TARVDefaultBRepExporter(doc), bodies_(std::move(bodies)) {
        for (size_t i = 0; i < bodies_.size(); ++i) objects_.push_back(static_cast<int>(i));
    }
    QELMResult GetNumberOfBodies(int& n) override {
        n = static_cast<int>(bodies_.size());
        return QELMResult(QELMResult::Success);
    }
    QELMResult GetBody(int i, TARVIdentifier& body) override {
        if (i < 0 || i >= static_cast<int>(bodies_.size())) return QELMResult(QELMResult::NotDone);
        body = TARVIdentifier(&objects_[static_cast<size_t>(i)], TARVIdentifier::Body, this, "HostBody");
        return QELMResult(QELMResult::Success);
    }
    QELMResult LockBodyContext(const TARVIdentifier&) override {
        ++locks;
        return QELMResult(QELMResult::Success);
    }
    QELMResult ReleaseBodyContext(const TARVIdentifier&) override {
        ++releases;
        return QELMResult(QELMResult::Success);
    }
    QELMResult GetNumberOfLumpsFromBody(const TARVIdentifier& b, int& n) override { return count(b, &Offer::lumps, n); }
    QELMResult GetNumberOfShellsFromBody(const TARVIdentifier& b, int& n) override {
        return count(b, &Offer::shells, n);
    }
    QELMResult GetNumberOfWiresFromBody(const TARVIdentifier& b, int& n) override { return count(b, &Offer::wires, n); }
    QELMResult GetNumberOfAcornsFromBody(const TARVIdentifier& b, int& n) override {
        return count(b, &Offer::acorns, n);
    }
    int locks = 0, releases = 0;

private:
    QELMResult count(const TARVIdentifier& b, int Offer::*field, int& n) const {
        for (size_t i = 0; i < objects_.size(); ++i)
            if (b.GetObject() == &objects_[i]) {
                n = bodies_[i].*field;
                return QELMResult(QELMResult::Success);
            }
        return QELMResult(QELMResult::NotDone);
    }
    std::vector<Offer> bodies_;
    std::vector<int> objects_;
};

class BRepImporter : public testfile::EngineTest {
protected:
    void SetUp() override {
        testfile::EngineTest::SetUp();
        Zr_ImportMachine::reset();
    }
    void TearDown() override {
        Zr_ImportMachine::reset();
        testfile::EngineTest::TearDown();
    }
    TARVStepBRepImporter* stage() {
        if (!stage_) {
            TARVImportRepresentation* rep = nullptr;
            EXPECT_EQ(writer->GetKorvaneImportRep(TARVRepType("BRep"), rep).code(), 0u);
            held_ = TARVReferenceHandle<TARVImportRepresentation>(rep);
            stage_ = dynamic_cast<TARVStepBRepImporter*>(rep);
        }
        return stage_;
    }
    std::vector<std::string> warnings() const { return TARVRecorder::texts(TARVRecordKind::Warning); }

    WriterDocument writer;

private:
    TARVReferenceHandle<TARVImportRepresentation> held_;
    TARVStepBRepImporter* stage_ = nullptr;
};

bool mentions(const std::vector<std::string>& texts, const std::string& part) {
    for (const std::string& t : texts)
        if (t.find(part) != std::string::npos) return true;
    return false;
}

TEST_F(BRepImporter, OnlyAWriterDocumentHandsOutTheStageForBRep) {
    TARVImportRepresentation* rep = nullptr;
    // (A writer's "Assembly" and "DocumentFeature" stages write those.)
    for (const char* type : {"Header", "brep"}) {
        EXPECT_EQ(writer->GetKorvaneImportRep(TARVRepType(type), rep).code(), QELMResult::RepTypeNotSupported) << type;
        EXPECT_EQ(rep, nullptr);
    }
    TARVDocument* made = nullptr;
    ASSERT_EQ(TARVStepCreateReaderDocument(&made), 0);
    TARVReferenceHandle<TARVDocument> reader(made);
    for (const char* type : {"BRep", "Assembly"}) {
        EXPECT_EQ(made->GetKorvaneImportRep(TARVRepType(type), rep).code(), QELMResult::RepTypeNotSupported) << type;
        EXPECT_EQ(rep, nullptr);
    }
    ASSERT_NE(stage(), nullptr);
    TARVRepType type;
    EXPECT_EQ(stage()->GetType(type).code(), 0u);
    EXPECT_TRUE(type == TARVRepType("BRep"));
    EXPECT_EQ(stage()->DoImport(nullptr).code(), QELMResult::Failure);
}

// Each body is locked and released once, groups with nothing to write
// succeed, and the "Body" stage is announced and finished around the walk.
TEST_F(BRepImporter, EmptyBodiesAreWalkedOnceEachAndSucceed) {
    CountingSource source(nullptr, {Offer{}, Offer{}, Offer{}});
    std::vector<std::string> events;
    const int h = VOSKEventBus::Subscribe([&](const VOSKEvent& e) { events.push_back(std::string(e.GetName()) + " " + e.Describe()); });
    EXPECT_EQ(stage()->DoImport(&source).code(), 0u);
    VOSKEventBus::Unsubscribe(h);
    EXPECT_EQ(source.locks, 3);
    EXPECT_EQ(source.releases, 3);
    EXPECT_EQ(events, (std::vector<std::string>{"ConversionStage Body 3 1", "StartTranslateEntity Body BRep 1",
                                                "StartTranslateEntity Body BRep 2", "StartTranslateEntity Body BRep 3",
                                                "ConversionStage Body 3 1 finished"}));
    EXPECT_TRUE(stage()->writtenBodies().isEmpty());
}

// Wires and loose points lost by the options are a failure of their body,
// said in a warning, and the walk goes on to the next body.
TEST_F(BRepImporter, LostWiresAndPointsAreReportedNotHidden) {
    struct Case {
        bool class2, class3;
        Offer offer;
        const char* warning;
    };
    const Case cases[] = {
        {false, false, Offer{0, 0, 2, 0}, "no wire data"},
        {false, false, Offer{0, 0, 0, 1}, "no wire data"},
        {true, true, Offer{0, 0, 0, 1}, "loose points have no wireframe form"},
    };
    for (const Case& c : cases) {
        TARVRecorder::clear();
        OptionValue w2(TARVOptionName::Zunto_Write_Wire_Class2, TARVValue(c.class2));
        OptionValue w3(TARVOptionName::Zunto_Write_Wire_Class3, TARVValue(c.class3));
        CountingSource source(nullptr, {c.offer, Offer{}});
        EXPECT_EQ(stage()->DoImport(&source).code(), QELMResult::NotDone) << c.warning;
        EXPECT_TRUE(mentions(warnings(), c.warning)) << c.warning;
        EXPECT_TRUE(mentions(warnings(), "Body 1 of 2")) << c.warning;
        EXPECT_FALSE(mentions(warnings(), "Body 2 of 2")) << c.warning;
        EXPECT_EQ(source.releases, 2);
    }
}

// Trimmed faces the host asked not to import, and lumps the import machine
// takes no way for, are skipped with success; lumps it takes a way for and
// that write nothing fail.
TEST_F(BRepImporter, SkippedGroupsSucceedAndUnwrittenLumpsFail) {
    {
        OptionValue trim(TARVOptionName::Zunto_Import_Mode_Solid_Trim, TARVValue(false));
        CountingSource source(nullptr, {Offer{0, 2, 0, 0}});
        EXPECT_EQ(stage()->DoImport(&source).code(), 0u);
    }
    Zr_ImportMachine::setWay(TARVString(), TARVString(), Zr_ImportWay::None);
    CountingSource lumps(nullptr, {Offer{1, 0, 0, 0}});
    EXPECT_EQ(stage()->DoImport(&lumps).code(), 0u);
    Zr_ImportMachine::reset();
    // The source offers a lump but nothing under it: no solid is made.
    EXPECT_EQ(stage()->DoImport(&lumps).code(), QELMResult::NotDone);
}

// The host hears of every solid lump, even one that gave no body, under the
// pair of document types of the run.
TEST_F(BRepImporter, TheHostObserverHearsOfSolidLumpsForItsPairOfTypes) {
    TARVReferenceHandle<TARVDocument> native(new TARVNativeDocument());
    CountingSource source(native.get(), {Offer{1, 0, 0, 0}});
    auto seen = std::make_shared<Zr_Observable>(TARVString("TplgyBody"), Zr_Observer::Entity);
    std::vector<const void*> sources;
    seen->setEntityHook([&](const void* s, const void*) { sources.push_back(s); });
    Zr_ImportMachine::setCallbackForEntity("TplgyBody", TARVString("STEP"), TARVString("IGES"), Zr_ObsWraper(seen));
    stage()->DoImport(&source);
    EXPECT_TRUE(sources.empty()); // another pair
    Zr_ImportMachine::setCallbackForEntity("TplgyBody", TARVString("STEP"), TARVString("HOSTNATIVE"),
                                           Zr_ObsWraper(seen));
    stage()->DoImport(&source);
    TARVIdentifier body;
    ASSERT_EQ(source.GetBody(0, body).code(), 0u);
    EXPECT_EQ(sources, std::vector<const void*>{body.GetObject()});
}

// The host's header options go to this document's file properties, the
// file name in the file's string encoding; another document sees none.
TEST_F(BRepImporter, HeaderOptionsBecomeTheDocumentsOwnFileProperties) {
    stage()->SetUserOption(TARVString(TARVOptionName::AuthorName), TARVValue("A. Writer"));
    stage()->SetUserOption(TARVString(TARVOptionName::FileName), TARVValue(TARVString::fromUtf8("Teil \xc3\xa4.stp", 11)));
    stage()->SetUserOption(TARVString("ObjectId"), TARVValue("42"));
    EXPECT_EQ(stage()->ProcessUserOptions().code(), 0u);
    const St_FileProperty* author = writer->fileProperties().find("/Zunto/Export/AuthorName");
    ASSERT_NE(author, nullptr);
    EXPECT_STREQ(author->getProp().c_str(), "A. Writer");
    const St_FileProperty* name = writer->fileProperties().find("/Zunto/Export/FileName");
    ASSERT_NE(name, nullptr);
    EXPECT_STREQ(name->getProp().c_str(), "Teil \\X\\E4.stp");
    EXPECT_STREQ(writer->fileProperties().find("/Zunto/Export/ObjectId")->getProp().c_str(), "42");
    WriterDocument other;
    const St_FileProperty* otherAuthor = other->fileProperties().find("/Zunto/Export/AuthorName");
    EXPECT_TRUE(!otherAuthor || std::string(otherAuthor->getProp().c_str()) != "A. Writer");
}

// The summary counts the document's bodies by kind, face-based sheets and
// the members of a compound included, and gives every item, also at 0.
TEST_F(BRepImporter, TheSummaryCountsEveryKindOfBody) {
    auto* solid = new St_SolidBody();
    solid->setBrep(new St_AdvBRepShape(solid));
    auto* faces = new St_FaceBody();
    faces->setBrep(new St_NonManiSurfShape(faces));
    auto* set = new St_GeomSetBody();
    set->setBrep(new St_GeomBndedSrfShapeRepresentation(set));
    auto* a = new St_SolidBody();
    auto* b = new St_SolidBody();
    auto* shared = new St_AdvBRepShape();
    shared->addToNodeList(a);
    shared->addToNodeList(b);
    a->setBrep(shared);
    b->setBrep(shared);
    auto* compound = new St_CompoundBody();
    compound->addBody(a);
    compound->addBody(b);
    compound->setBrep(shared);
    for (St_BodyTag* body : std::vector<St_BodyTag*>{solid, faces, set, compound})
        ASSERT_TRUE(stage()->AddBody(body));
    EXPECT_EQ(stage()->DoPostProcess().code(), 0u);
    TARVImporterSummary* summary = nullptr;
    ASSERT_EQ(stage()->GetSummary(summary).code(), 0u);
    std::vector<std::pair<std::string, long long>> items;
    for (const auto& i : summary->GetItems()) items.emplace_back(i.name.toUtf8(), i.count);
    EXPECT_EQ(items, (std::vector<std::pair<std::string, long long>>{
                         {"Solid Bodies", 3}, {"Sheet Bodies", 1}, {"Wire Bodies", 0}, {"Geometric Sets", 1},
                         {"Curve Sets", 0}}));
}

TEST(ImportMachine, WaysPerPairOfDocumentTypes) {
    Zr_ImportMachine::reset();
    const TARVString step("STEP"), native("HOSTNATIVE"), iges("IGES");
    EXPECT_TRUE(Zr_ImportMachine::filterForTplgy(step, native));
    Zr_ImportMachine::setWay(step, iges, Zr_ImportWay::Trim);
    Zr_ImportMachine::setWay(TARVString(), native, Zr_ImportWay::Wire);
    EXPECT_TRUE(Zr_ImportMachine::adapterForTplgyToTrim(step, iges));
    EXPECT_FALSE(Zr_ImportMachine::filterForTplgy(step, iges));
    EXPECT_TRUE(Zr_ImportMachine::adapterForTplgyToWire(step, native));
    EXPECT_TRUE(Zr_ImportMachine::filterForTplgy(iges, step));
    EXPECT_TRUE(Zr_ImportMachine::fetchCallbackForEntity("Face", step, native, 0).isEmpty());
    Zr_ImportMachine::reset();
    EXPECT_TRUE(Zr_ImportMachine::filterForTplgy(step, iges));
}

// A listener of the end event may change the result the stage returns.
TEST(HostEvents, EndEventListenersMayChangeTheResult) {
    const int h = VOSKEventBus::Subscribe([](const VOSKEvent& e) {
        if (auto* end = dynamic_cast<const TARVEndTranslateEntityEvent*>(&e)) end->Result() = QELMResult::NotDone;
    });
    QELMResult r;
    const TARVIdentifier source, target;
    TARVEndTranslateEntityEvent::Fire(r, source, target);
    VOSKEventBus::Unsubscribe(h);
    EXPECT_EQ(r.code(), QELMResult::NotDone);
    QELMResult untouched;
    TARVEndTranslateEntityEvent::Fire(untouched, source, target);
    EXPECT_EQ(untouched.code(), 0u);
}

} // namespace
