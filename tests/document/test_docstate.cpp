// Reader documents alive at once, or read one after another, each keep what
// their own read made: the file unit, the enumeration literals outside the
// code table, the record counts, the serials of hash orders and the
// presentation representations; writer documents keep their own file
// properties; no document's work changes the engine's export scale.
#include "TARVDocument.h"
#include "TARVFile.h"
#include "Zr_ErrMgr.h"
#include "save_fixture.h"
#include "st_attrib.h"
#include "st_document.h"
#include "st_enum.h"
#include "st_optiondoc.h"
#include "st_point.h"
#include "st_presentationmgr.h"
#include "st_product.h"
#include "st_shaperep.h"
#include "st_system.h"
#include "test_file_read.h"
#include "zunto_engine.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>
#include <vector>

namespace {

using Handle = TARVReferenceHandle<TARVDocument>;

// Written as the writer writes them, so that a rewrite gives the same text.
const char kContexts[] =
    "#1=(LENGTH_UNIT() NAMED_UNIT(*) SI_UNIT(.MILLI.,.METRE.) );\n"
    "#2=(NAMED_UNIT(*) PLANE_ANGLE_UNIT() SI_UNIT($,.RADIAN.) );\n"
    "#3=(NAMED_UNIT(*) SI_UNIT($,.STERADIAN.) SOLID_ANGLE_UNIT() );\n"
    "#4=DIMENSIONAL_EXPONENTS(1.,0.,0.,0.,0.,0.,0.);\n"
    "#5=LENGTH_MEASURE_WITH_UNIT(LENGTH_MEASURE(25.4),#1);\n"
    "#6=(CONVERSION_BASED_UNIT('INCH',#5) LENGTH_UNIT() NAMED_UNIT(#4) );\n"
    "#10=(GEOMETRIC_REPRESENTATION_CONTEXT(3) GLOBAL_UNIT_ASSIGNED_CONTEXT((#1,#2,#3)) REPRESENTATION_CONTEXT('','') );\n"
    "#11=(GEOMETRIC_REPRESENTATION_CONTEXT(3) GLOBAL_UNIT_ASSIGNED_CONTEXT((#6,#2,#3)) REPRESENTATION_CONTEXT('','') );\n"
    "#20=CARTESIAN_POINT('',(0.,0.,0.));\n"
    "#21=AXIS2_PLACEMENT_3D('',#20,$,$);\n"
    "#40=PRODUCT('p','p','',());\n"
    // A record of a class the translator does not type, holding one of its
    // own class in a list at every depth, down to four.
    "#50=NESTED_THING('a',(NESTED_THING('b',(1.,NESTED_THING('c',(NESTED_THING('d',(.Q_LIT.,#40)) ,'c')) )) ,#20));\n";

// A file whose shape representation is in the context's unit, with one
// formation per literal, made or bought as the literal says, and the
// records given.
std::string productFile(const char* context, const std::vector<std::string>& literals, const std::string& more = "") {
    std::string data = std::string(kContexts) + "#30=SHAPE_REPRESENTATION('',(#21)," + context + ");\n" + more;
    int id = 100;
    for (const std::string& l : literals)
        data += "#" + std::to_string(id++) + "=PRODUCT_DEFINITION_FORMATION_WITH_SPECIFIED_SOURCE('f','',#40," + l + ");\n";
    return "ISO-10303-21;\nHEADER;\nFILE_DESCRIPTION(('d'),'2;1');\nFILE_NAME('n','t',('a'),('o'),'p','s','z');\n"
           "FILE_SCHEMA(('CONFIG_CONTROL_DESIGN'));\nENDSEC;\nDATA;\n" +
           data + "ENDSEC;\nEND-ISO-10303-21;\n";
}

St_DocumentTag& tagOf(const Handle& h) { return *dynamic_cast<St_DocumentTag*>(h.get()); }

// What a reader document answers of its own read.
struct Answers {
    TARVUnit unit = TARVUnitUnknown;
    std::string written;                // the file as the document writes it back
    std::vector<std::string> literals;  // of the formations, in file order
    std::vector<uint32_t> serials;      // of the header's and the data's elements
    std::vector<std::string> reports;   // the read's progress reports
    std::vector<std::string> warnings;  // of the read

    friend bool operator==(const Answers& a, const Answers& b) {
        return a.unit == b.unit && a.written == b.written && a.literals == b.literals && a.serials == b.serials &&
               a.reports == b.reports && a.warnings == b.warnings;
    }
};

std::vector<std::string> readReports() {
    std::vector<std::string> out;
    for (const std::string& t : TARVRecorder::texts(TARVRecordKind::Observable))
        if (t.rfind("ReadPhase setDone", 0) == 0) out.push_back(t);
    return out;
}

// A reader document that has loaded the text; its progress reports go to r.
Handle load(const std::string& text, Answers& r) {
    TARVDocument* made = nullptr;
    EXPECT_EQ(TARVStepCreateReaderDocument(&made), 0);
    Handle doc(made);
    TARVRecorder::clear();
    EXPECT_EQ(made->LoadHeader(TARVFileHandle::OnBytes(text)).code(), 0u);
    r.reports = readReports();
    // No literal of the file is refused a place.
    r.warnings = TARVRecorder::texts(TARVRecordKind::Warning);
    return doc;
}

void answer(const Handle& doc, Answers& r) {
    St_DocumentTag& tag = tagOf(doc);
    doc->GetUnit(r.unit);
    r.written = testfile::writeText(tag.getRepository(), &tag.header());
    r.literals.clear();
    r.serials.clear();
    for (const St_DataElement* e : tag.getHeader().elements()) r.serials.push_back(e->hashKey());
    for (const St_DataElement* e : tag.getRepository().elements()) {
        r.serials.push_back(e->hashKey());
        if (const auto* f = dynamic_cast<const St_ProductDefFormWthSpSrc*>(e))
            r.literals.push_back(St_Enum::fetchString(f->getMakeOrBuy()));
    }
}

class DocState : public ::testing::Test {
protected:
    void TearDown() override {
        St_System::unitData = saved_;
        St_OptionDoc::ExportScale->SetValue(1.0);
        TARVRecorder::clear();
    }
    EngineSession engine_;
    St_UnitData saved_ = St_System::unitData;
};

} // namespace

// A file that fills a document's pool of unknown literals leaves the other
// document's pool alone, whichever is made and read first; both answer as
// each does read alone.
TEST_F(DocState, TwoReaderDocumentsAliveAtOnceAnswerTheirOwn) {
    std::vector<std::string> many;
    for (uint32_t i = 0; i < St_EnumLiteralPool::kMaxTexts; ++i) many.push_back(".L" + std::to_string(i) + ".");
    const std::string full = productFile("#10", many);
    const std::string few = productFile("#11", {".MADE.", ".BOUGHT.", ".MADE."});

    Answers fullAlone, fewAlone;
    answer(load(full, fullAlone), fullAlone);
    answer(load(few, fewAlone), fewAlone);
    EXPECT_EQ(fullAlone.unit, TARVUnitMillimeter);
    EXPECT_EQ(fewAlone.unit, TARVUnitInch);
    EXPECT_EQ(fullAlone.literals, many);
    EXPECT_EQ(fewAlone.literals, (std::vector<std::string>{".MADE.", ".BOUGHT.", ".MADE."}));
    EXPECT_EQ(testfile::dataOf(fewAlone.written, testfile::LineEnds::Strip),
              testfile::dataOf(few, testfile::LineEnds::Strip));
    // Every element of a document has a serial of its own.
    for (const Answers* a : {&fullAlone, &fewAlone}) {
        const std::set<uint32_t> distinct(a->serials.begin(), a->serials.end());
        EXPECT_EQ(distinct.size(), a->serials.size());
        EXPECT_EQ(distinct.count(0u), 0u);
    }
    EXPECT_EQ(fewAlone.reports, (std::vector<std::string>{"ReadPhase setDone 0", "ReadPhase setDone 10"}));
    EXPECT_TRUE(fullAlone.warnings.empty());
    EXPECT_TRUE(fewAlone.warnings.empty());

    for (const bool fullFirst : {true, false}) {
        Answers fullBoth, fewBoth;
        Handle first = fullFirst ? load(full, fullBoth) : load(few, fewBoth);
        Handle second = fullFirst ? load(few, fewBoth) : load(full, fullBoth);
        // Asked in the other order than they were read.
        answer(fullFirst ? second : first, fewBoth);
        answer(fullFirst ? first : second, fullBoth);
        EXPECT_TRUE(fullBoth == fullAlone) << "full read " << (fullFirst ? "first" : "second");
        EXPECT_TRUE(fewBoth == fewAlone) << "few read " << (fullFirst ? "second" : "first");
    }
}

namespace {

// The instance numbers of what the document's presentation manager filed.
std::vector<int32_t> presentationReps(const Handle& doc) {
    std::vector<int32_t> out;
    for (const St_DataElement* e : tagOf(doc).presentation()->geometric().mechDesReps()) out.push_back(e->getID());
    return out;
}

std::string unitProperty(const St_FilePropMgr& properties) {
    const St_FileProperty* p = properties.find("/Zunto/Export/FileProperties/Unit");
    return p ? std::string(p->getProp().c_str()) : std::string("(none)");
}

// Presentation representations of two files: #200 and #201, and #300.
const std::string kTwoReps = "#200=MECHANICAL_DESIGN_GEOMETRIC_PRESENTATION_REPRESENTATION('',(),#10);\n"
                             "#201=MECHANICAL_DESIGN_GEOMETRIC_PRESENTATION_REPRESENTATION('',(),#10);\n";
const std::string kOneRep = "#300=MECHANICAL_DESIGN_GEOMETRIC_PRESENTATION_REPRESENTATION('',(),#11);\n";

} // namespace

// Each reader's parse files the presentation representations with its own
// manager and purges only that: the one read first keeps its own, in either
// order, also once both are loaded.
TEST_F(DocState, TwoReadersKeepTheirOwnPresentationRepresentations) {
    const std::string two = productFile("#10", {}, kTwoReps);
    const std::string one = productFile("#11", {}, kOneRep);
    // What reads without a document filed before.
    St_MechDesGeomPresRepMgr::instance().purge();
    for (const bool twoFirst : {true, false}) {
        SCOPED_TRACE(twoFirst ? "two first" : "one first");
        Answers ignored;
        Handle first = load(twoFirst ? two : one, ignored);
        Handle second = load(twoFirst ? one : two, ignored);
        const Handle& twoDoc = twoFirst ? first : second;
        const Handle& oneDoc = twoFirst ? second : first;
        for (int round = 0; round < 2; ++round) {
            EXPECT_EQ(presentationReps(twoDoc), (std::vector<int32_t>{200, 201})) << round;
            EXPECT_EQ(presentationReps(oneDoc), (std::vector<int32_t>{300})) << round;
            ASSERT_EQ(tagOf(first).LoadEntities().code(), 0u);
            ASSERT_EQ(tagOf(second).LoadEntities().code(), 0u);
        }
    }
    // Nothing reached the managers of no document.
    EXPECT_TRUE(St_MechDesGeomPresRepMgr::instance().mechDesReps().isEmpty());
}

// A writer saved between the header read and the full load of a reader
// leaves the reader answering as it does alone, and saves as it does
// alone; each writer's Unit property is its own and the engine's stays as
// the start put it; a style asked for while a document is at work is that
// document's.
TEST_F(DocState, ASaveBetweenTheReadsOfAnotherDocumentChangesNeither) {
    const std::string file = productFile("#11", {".MADE."}, kTwoReps);
    savetest::TempDir dir;
    const std::string path = dir.file("inch.stp");
    // A writer document with one body, its unit managed; the body outlives
    // the document, which owns the representation.
    struct Writer {
        savetest::SavedBody body{new St_AdvBRepShape()};
        savetest::WriterDocument doc;
        explicit Writer(TARVUnit unit) {
            EXPECT_EQ(doc->Initialize().code(), 0u);
            EXPECT_TRUE(doc->SetUnit(unit).IsSuccess());
            doc->ManageImportUnit(Zr_Unit::mm);
            EXPECT_TRUE(doc->AddBody(&body, false));
        }
        std::string save(const std::string& to) {
            EXPECT_EQ(doc->Save(TARVFileHandle::OnPath(to.c_str())).code(), 0u);
            return savetest::maskTimes(testfile::slurp(to));
        }
    };
    Answers readAlone;
    {
        Handle reader = load(file, readAlone);
        ASSERT_EQ(tagOf(reader).LoadEntities().code(), 0u);
        answer(reader, readAlone);
        EXPECT_EQ(presentationReps(reader), (std::vector<int32_t>{200, 201}));
    }
    const std::string savedAlone = Writer(TARVUnitInch).save(path);
    EXPECT_NE(savedAlone.find("(CONVERSION_BASED_UNIT('INCH',#"), std::string::npos) << savedAlone;

    for (const bool writerFirst : {true, false}) {
        SCOPED_TRACE(writerFirst ? "writer made first" : "reader made first");
        std::unique_ptr<Writer> inch;
        if (writerFirst) inch = std::make_unique<Writer>(TARVUnitInch);
        Answers readBoth;
        Handle reader = load(file, readBoth);
        if (!inch) inch = std::make_unique<Writer>(TARVUnitInch);
        Writer metre(TARVUnitMeter);
        EXPECT_EQ(inch->save(path), savedAlone);
        ASSERT_EQ(tagOf(reader).LoadEntities().code(), 0u);
        answer(reader, readBoth);
        EXPECT_TRUE(readBoth == readAlone);
        EXPECT_EQ(presentationReps(reader), (std::vector<int32_t>{200, 201}));
        EXPECT_EQ(inch->save(path), savedAlone);

        EXPECT_EQ(unitProperty(inch->doc->fileProperties()), "INCH");
        EXPECT_EQ(unitProperty(metre.doc->fileProperties()), "METRE");
        EXPECT_EQ(unitProperty(tagOf(reader).fileProperties()), "MILLIMETRE");
        EXPECT_EQ(unitProperty(St_FilePropMgr::instance), "MILLIMETRE");

        St_Point point(1.0, 2.0, 3.0);
        St_ColourAttrib colour;
        colour.setColor(1.0, 0.0, 0.0);
        colour.setColOwner(true);
        {
            const St_DocumentLink::AtWork atWork(*metre.doc);
            point.setAttrib(St_Attrib::create(colour, &point));
        }
        EXPECT_NE(metre.doc->presentation()->geometric().styledItemFor(&point), nullptr);
        EXPECT_EQ(inch->doc->presentation()->geometric().styledItemFor(&point), nullptr);
        EXPECT_EQ(St_MechDesGeomPresRepMgr::instance().styledItemFor(&point), nullptr);
    }
}

// The export scale a document applies is its own: the engine's option keeps
// the value the host gave it through the document's reads and after it,
// and once the document is gone lengths follow the option again.
TEST_F(DocState, ADocumentsWorkLeavesTheEngineExportScaleAlone) {
    ASSERT_TRUE(St_OptionDoc::ExportScale->SetValue(2.0).IsSuccess());
    const auto option = [] { return TARVOptionUtils::GetDoubleValue(St_OptionDoc::ExportScale, -1.0); };
    {
        Answers ignored;
        Handle inch = load(productFile("#11", {}), ignored);
        EXPECT_EQ(option(), 2.0);
        ASSERT_EQ(tagOf(inch).LoadEntities().code(), 0u);
        EXPECT_EQ(option(), 2.0);
        // Inch lengths handed over in inches.
        EXPECT_NEAR(St_System::unitData.getExportScale(), 1000.0 / 25.4, 1e-9);
        EXPECT_NEAR(St_System::unitData.getLengthScale(), 1.0, 1e-12);
    }
    EXPECT_EQ(option(), 2.0);
    EXPECT_EQ(St_System::unitData.getExportScale(), 2.0);
}

// Elements made while a document works (a save's, the host's) take that
// document's next serials, so that hash orders over them are its own and
// no two share a key; elements made outside any document never share one.
TEST_F(DocState, ElementsMadeWhileADocumentWorksAreNumberedByIt) {
    const std::string text = productFile("#10", {".MADE."});
    Answers ra, rb;
    const Handle a = load(text, ra), b = load(text, rb);
    auto madeIn = [](const Handle& doc) {
        St_DocumentLink::AtWork atWork(tagOf(doc));
        St_Point p(0, 0, 0), q(1, 0, 0);
        St_Point copy(p);
        return std::vector<uint32_t>{p.hashKey(), q.hashKey(), copy.hashKey()};
    };
    const std::vector<uint32_t> inA = madeIn(a), inB = madeIn(b);
    EXPECT_EQ(inA, inB);
    EXPECT_EQ(std::set<uint32_t>(inA.begin(), inA.end()).size(), 3u);
    answer(a, ra);
    EXPECT_GT(inA[0], *std::max_element(ra.serials.begin(), ra.serials.end()));
    St_Point p(0, 0, 0), q(0, 0, 0);
    EXPECT_NE(p.hashKey(), q.hashKey());
}
