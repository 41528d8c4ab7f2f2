// Reader documents alive at once, or read one after another, each keep what
// their own read made: the file unit, the enumeration literals outside the
// code table, the record counts and the serials of hash orders.
#include "TARVDocument.h"
#include "TARVFile.h"
#include "Zr_ErrMgr.h"
#include "st_document.h"
#include "st_enum.h"
#include "st_optiondoc.h"
#include "st_product.h"
#include "st_system.h"
#include "test_file_read.h"
#include "zunto_engine.h"

#include <gtest/gtest.h>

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
// formation per literal, made or bought as the literal says.
std::string productFile(const char* context, const std::vector<std::string>& literals) {
    std::string data = std::string(kContexts) + "#30=SHAPE_REPRESENTATION('',(#21)," + context + ");\n";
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
