// The host file header a reader document fills after its parse: the HEADER
// texts under their keys in a fixed order (only those not empty), the
// document type and the unit most of the file's shape representations use.
#include "TARVDocument.h"
#include "TARVFile.h"
#include "TARVFileHeader.h"
#include "Zr_ErrMgr.h"
#include "st_document.h"
#include "st_generic.h"
#include "st_optiondoc.h"
#include "st_shaperep.h"
#include "st_system.h"
#include "zunto_engine.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <utility>
#include <vector>

namespace {

const char kUnits[] =
    "#1=(LENGTH_UNIT()NAMED_UNIT(*)SI_UNIT(.MILLI.,.METRE.));\n"
    "#2=(NAMED_UNIT(*)PLANE_ANGLE_UNIT()SI_UNIT($,.RADIAN.));\n"
    "#3=(NAMED_UNIT(*)SI_UNIT($,.STERADIAN.)SOLID_ANGLE_UNIT());\n"
    "#4=DIMENSIONAL_EXPONENTS(1.,0.,0.,0.,0.,0.,0.);\n"
    "#5=LENGTH_MEASURE_WITH_UNIT(LENGTH_MEASURE(25.4),#1);\n"
    "#6=(CONVERSION_BASED_UNIT('INCH',#5)LENGTH_UNIT()NAMED_UNIT(#4));\n"
    "#7=LENGTH_MEASURE_WITH_UNIT(LENGTH_MEASURE(25.),#1);\n"
    "#8=(CONVERSION_BASED_UNIT('QUARTER',#7)LENGTH_UNIT()NAMED_UNIT(#4));\n"
    "#10=(GEOMETRIC_REPRESENTATION_CONTEXT(3)GLOBAL_UNIT_ASSIGNED_CONTEXT((#1,#2,#3))REPRESENTATION_CONTEXT('',''));\n"
    "#11=(GEOMETRIC_REPRESENTATION_CONTEXT(3)GLOBAL_UNIT_ASSIGNED_CONTEXT((#6,#2,#3))REPRESENTATION_CONTEXT('',''));\n"
    "#12=(GEOMETRIC_REPRESENTATION_CONTEXT(3)GLOBAL_UNIT_ASSIGNED_CONTEXT((#8,#2,#3))REPRESENTATION_CONTEXT('',''));\n"
    "#9=(CONVERSION_BASED_UNIT('INCH',#4)LENGTH_UNIT()NAMED_UNIT(#4));\n"
    "#13=(GEOMETRIC_REPRESENTATION_CONTEXT(3)GLOBAL_UNIT_ASSIGNED_CONTEXT((#9,#2,#3))REPRESENTATION_CONTEXT('',''));\n"
    "#20=CARTESIAN_POINT('',(0.,0.,0.));\n"
    "#21=AXIS2_PLACEMENT_3D('',#20,$,$);\n";

// Shape representations, one per context given ("#10" millimetre, "#11"
// inch, "#12" a unit outside the code table, "#13" an inch without
// conversion factor, of unknown size).
std::string reps(const std::vector<const char*>& contexts) {
    std::string out;
    int id = 30;
    for (const char* c : contexts) out += "#" + std::to_string(id++) + "=SHAPE_REPRESENTATION('',(#21)," + c + ");\n";
    return out;
}

std::string fileText(const std::string& header, const std::string& data) {
    return "ISO-10303-21;\nHEADER;\n" + header + "ENDSEC;\nDATA;\n" + data + "ENDSEC;\nEND-ISO-10303-21;\n";
}

const char kStandardHeader[] = "FILE_DESCRIPTION(('d'),'2;1');\nFILE_NAME('n','t',('a'),('o'),'p','s','z');\nFILE_SCHEMA(('S'));\n";

struct Entry {
    std::string key;
    std::string value;
    bool narrow; // a text of the file, not a host text

    friend bool operator==(const Entry& a, const Entry& b) { return a.key == b.key && a.value == b.value && a.narrow == b.narrow; }
};

std::ostream& operator<<(std::ostream& os, const Entry& e) { return os << e.key << "=" << e.value << (e.narrow ? "" : " (host text)"); }

std::vector<Entry> entries(TARVDocument& doc) {
    std::vector<Entry> out;
    TARVFileHeader* h = nullptr;
    if (!doc.GetFileHeader(h).IsSuccess() || !h) return out;
    for (int i = 0; i < h->GetCount(); ++i) {
        TARVString key;
        TARVValue value;
        h->GetEntryAt(i, key, value);
        TARVString text;
        value.GetValue(text);
        out.push_back({key.toUtf8(), text.toUtf8(), value.GetType() == TARVValue::String});
    }
    return out;
}

class FileHeader : public ::testing::Test {
protected:
    void TearDown() override {
        St_System::unitData = saved_;
        St_OptionDoc::ExportScale->SetValue(1.0);
        TARVRecorder::clear();
    }
    // A reader document that has loaded the text's header from memory.
    TARVReferenceHandle<TARVDocument> load(const std::string& text) {
        TARVDocument* made = nullptr;
        EXPECT_EQ(TARVStepCreateReaderDocument(&made), 0);
        TARVReferenceHandle<TARVDocument> doc(made);
        EXPECT_EQ(made->LoadHeader(TARVFileHandle::OnBytes(text)).code(), 0u);
        return doc;
    }
    static St_DocumentTag& tag(const TARVReferenceHandle<TARVDocument>& doc) { return *dynamic_cast<St_DocumentTag*>(doc.get()); }

    EngineSession engine_;
    St_UnitData saved_ = St_System::unitData;
};

} // namespace

TEST_F(FileHeader, KeysInOrderOnlyForTextsThatAreNotEmpty) {
    const struct {
        const char* name;
        std::string header;
        std::vector<Entry> want;
    } cases[] = {
        {"all",
         kStandardHeader,
         {{"Modification Date", "t", true},
          {"File Name", "n", true},
          {"Author", "a", true},
          {"Organization", "o", true},
          {"Source System", "s", true},
          {"Version", "p", true},
          {"Authorization", "z", true},
          {"File Description", "d", true},
          {"Implementation Level", "2;1", true},
          {"File Schema Name", "S", true},
          {"Document Type", "Undetermined", false},
          {"Units", "Meter", false}}},
        {"no author, one organization, one schema",
         "FILE_DESCRIPTION((''),'');\nFILE_NAME('','',(),('o1','o2'),'','','');\nFILE_SCHEMA(('CONFIG_CONTROL_DESIGN'));\n",
         {{"Organization", "o1", true},
          {"File Schema Name", "CONFIG_CONTROL_DESIGN", true},
          {"Document Type", "Undetermined", false},
          {"Units", "Meter", false}}},
        // The file's own text, escapes and all; the host decodes it.
        {"two schemas, escaped text",
         "FILE_DESCRIPTION(('d1','d2'),'1');\nFILE_NAME('Jos\\X2\\00E9\\X0\\','',(''),(''),'','','');\n"
         "FILE_SCHEMA(('AUTOMOTIVE_DESIGN','{ 1 0 10303 214 1 1 1 1 }'));\n",
         {{"File Name", "Jos\\X2\\00E9\\X0\\", true},
          {"File Description", "d1", true},
          {"Implementation Level", "1", true},
          {"File Schema Name", "AUTOMOTIVE_DESIGN", true},
          {"Schema ObjId", "{ 1 0 10303 214 1 1 1 1 }", true},
          {"Document Type", "Undetermined", false},
          {"Units", "Meter", false}}},
    };
    for (const auto& c : cases) {
        auto doc = load(fileText(c.header, ""));
        EXPECT_EQ(entries(*doc), c.want) << c.name;
    }
}

// The unit most representations use (a tie goes to the first met), as the
// host names its code; a unit outside the code table has code 0. The
// document unit follows (metre for code 0).
TEST_F(FileHeader, UnitsOfTheMostUsedContext) {
    const struct {
        std::vector<const char*> contexts;
        const char* text;
        TARVUnit document;
    } cases[] = {
        {{"#11", "#11"}, "Inch", TARVUnitInch},
        {{"#11", "#10", "#10", "#10"}, "Millimeter", TARVUnitMillimeter},
        {{"#11", "#10", "#10", "#11"}, "Inch", TARVUnitInch},
        {{"#12"}, "Unknown", TARVUnitMeter},
        {{}, "Meter", TARVUnitMeter},
    };
    for (const auto& c : cases) {
        auto doc = load(fileText(kStandardHeader, kUnits + reps(c.contexts)));
        const std::vector<Entry> e = entries(*doc);
        ASSERT_FALSE(e.empty());
        EXPECT_EQ(e.back(), (Entry{"Units", c.text, false})) << c.text;
        TARVUnit unit = TARVUnitUnknown;
        doc->GetUnit(unit);
        EXPECT_EQ(unit, c.document) << c.text;
        EXPECT_TRUE(TARVRecorder::texts(TARVRecordKind::Warning).empty()) << "the header gives no unit warning";
    }
    // No header: nothing to fill, nothing changed.
    St_DocumentTag doc(true, false);
    TARVFileHeader* none = nullptr;
    doc.FillUnitInfo(none);
    TARVUnit unit = TARVUnitMil;
    EXPECT_FALSE(doc.GetUnit(unit).IsSuccess());
}

// A definition that maps another (a sub-assembly) makes an assembly; one
// that holds neither bodies nor an assembly (only a placement) is no evidence
// either way; nothing at all is undetermined.
TEST_F(FileHeader, DocumentType) {
    auto empty = load(fileText(kStandardHeader, kUnits));
    TARVString type;
    EXPECT_TRUE(tag(empty).DetermineDocumentType(type).IsSuccess());
    EXPECT_EQ(type.toUtf8(), "Undetermined");
    auto placementsOnly = load(fileText(kStandardHeader, kUnits + reps({"#10", "#10"})));
    tag(placementsOnly).DetermineDocumentType(type);
    EXPECT_EQ(type.toUtf8(), "Undetermined");
    tag(placementsOnly).SetAssemAsFree(true);
    tag(placementsOnly).DetermineDocumentType(type);
    EXPECT_EQ(type.toUtf8(), "Undetermined") << "no body: the flag changes nothing";
    // #31 maps #30 through a mapped item: #31 holds an assembly.
    auto mapping = load(fileText(kStandardHeader, std::string(kUnits) + reps({"#10"}) +
                                                      "#40=REPRESENTATION_MAP(#21,#30);\n#41=MAPPED_ITEM('',#40,#21);\n"
                                                      "#31=SHAPE_REPRESENTATION('',(#41),#10);\n"));
    tag(mapping).DetermineDocumentType(type);
    EXPECT_EQ(type.toUtf8(), "Assembly");
    // A usage that places a component, found among the elements the parse
    // listed and, with an element no read filed, by the walk over all.
    auto usage = load(fileText(kStandardHeader,
                               "#50=APPLICATION_CONTEXT('');\n#51=PRODUCT_CONTEXT('',#50,'');\n"
                               "#52=PRODUCT('a','a','',(#51));\n#53=PRODUCT('b','b','',(#51));\n"
                               "#54=PRODUCT_DEFINITION_FORMATION('','',#52);\n"
                               "#55=PRODUCT_DEFINITION_FORMATION('','',#53);\n"
                               "#56=PRODUCT_DEFINITION_CONTEXT('',#50,'');\n#57=PRODUCT_DEFINITION('','',#54,#56);\n"
                               "#58=PRODUCT_DEFINITION('','',#55,#56);\n"
                               "#59=NEXT_ASSEMBLY_USAGE_OCCURRENCE('','','',#57,#58,$);\n"));
    ASSERT_NE(tag(usage).getRepository().readTally(), nullptr);
    tag(usage).DetermineDocumentType(type);
    EXPECT_EQ(type.toUtf8(), "Assembly");
    tag(usage).getRepository().append(new St_GenericDataElement(Zr_String("NEW")));
    ASSERT_EQ(tag(usage).getRepository().readTally(), nullptr);
    tag(usage).DetermineDocumentType(type);
    EXPECT_EQ(type.toUtf8(), "Assembly");
}

// Updating again replaces the values in place: no key twice.
TEST_F(FileHeader, UpdatingAgainKeepsOneEntryPerKey) {
    auto doc = load(fileText(kStandardHeader, kUnits + reps({"#11"})));
    const std::vector<Entry> first = entries(*doc);
    EXPECT_TRUE(doc->UpdateFileHeaderInfo().IsSuccess());
    EXPECT_EQ(entries(*doc), first);
}

// The full load of a file with two units warns of them, most used first,
// and names the unit it chose; the header names the same unit.
TEST_F(FileHeader, TheFullLoadOfATwoUnitFileWarnsOfBoth) {
    auto doc = load(fileText(kStandardHeader, kUnits + reps({"#11", "#10", "#10", "#10"})));
    TARVRecorder::clear();
    ASSERT_EQ(tag(doc).LoadEntities().code(), 0u);
    const std::vector<std::string> want = {"The step file has multiple units. \nThey are:\n", "1: MILLIMETER\n", "2: INCH\n",
                                           "We are using \"mm\" as STEP file unit\n"};
    EXPECT_EQ(TARVRecorder::texts(TARVRecordKind::Warning), want);
    EXPECT_EQ(entries(*doc).back(), (Entry{"Units", "Millimeter", false}));
    EXPECT_EQ(tag(doc).sendingSystemUnit(), TARVUnitMillimeter);
    EXPECT_NEAR(St_System::unitData.getLengthScale(), 1.0, 1e-12);
}

// A corpus file whose shape representations use centimetres and whose
// presentation representation millimetres: the presentation representation
// is no definition, so the file has one unit and no warning of several.
TEST_F(FileHeader, CorpusFileWithTwoUnits) {
    const std::string path = std::string(ZUNTO_CORPUS_DIR) + "/voron2__XY Joint.stp";
    std::FILE* f = std::fopen(path.c_str(), "rb");
    if (!f) GTEST_SKIP() << "no corpus file " << path;
    std::fclose(f);
    TARVDocument* made = nullptr;
    ASSERT_EQ(TARVStepCreateReaderDocument(&made), 0);
    TARVReferenceHandle<TARVDocument> doc(made);
    ASSERT_EQ(made->LoadHeader(TARVFileHandle::OnPath(path.c_str())).code(), 0u);
    const std::vector<Entry> e = entries(*doc);
    ASSERT_FALSE(e.empty());
    EXPECT_EQ(e.back().value, "Centimeter");
    TARVRecorder::clear();
    ASSERT_EQ(tag(doc).LoadEntities().code(), 0u);
    const std::vector<std::string> w = TARVRecorder::texts(TARVRecordKind::Warning);
    EXPECT_EQ(std::find(w.begin(), w.end(), "The step file has multiple units. \nThey are:\n"), w.end());
    EXPECT_EQ(tag(doc).sendingSystemUnit(), TARVUnitCentimeter);
    for (const St_AssemDefTag* d : tag(doc).definitions())
        EXPECT_EQ(dynamic_cast<const St_MechDesignGeomPresentRepresentation*>(d), nullptr);
}

// With one free definition its own unit is the file unit, even when most
// representations use another: here the inch root maps two millimetre
// representations, which are therefore not free.
TEST_F(FileHeader, TheOnlyFreeDefinitionDecidesTheFullLoad) {
    const std::string data = std::string(kUnits) +
                             "#40=REPRESENTATION_MAP(#21,#31);\n#41=MAPPED_ITEM('',#40,#21);\n"
                             "#42=REPRESENTATION_MAP(#21,#32);\n#43=MAPPED_ITEM('',#42,#21);\n"
                             "#30=SHAPE_REPRESENTATION('',(#41,#43,#21),#11);\n"
                             "#31=SHAPE_REPRESENTATION('',(#21),#10);\n#32=SHAPE_REPRESENTATION('',(#21),#10);\n";
    auto doc = load(fileText(kStandardHeader, data));
    EXPECT_EQ(entries(*doc).back(), (Entry{"Units", "Millimeter", false})) << "the header counts all";
    TARVRecorder::clear();
    ASSERT_EQ(tag(doc).LoadEntities().code(), 0u);
    EXPECT_EQ(tag(doc).sendingSystemUnit(), TARVUnitInch);
    const std::vector<std::string> want = {"The step file has multiple units. \nThey are:\n", "1: MILLIMETER\n", "2: INCH\n",
                                           "We are using \"inch\" as STEP file unit\n"};
    EXPECT_EQ(TARVRecorder::texts(TARVRecordKind::Warning), want);
}

// A length unit of unknown size is reported once and told as unknown: code
// 0 in the header and for the full load, the document in metres, the
// lengths read as those of a context without length unit. Beside another
// unit it is one of the file's units.
TEST_F(FileHeader, AUnitOfUnknownSizeIsToldAsUnknown) {
    auto doc = load(fileText(kStandardHeader, kUnits + reps({"#13"})));
    EXPECT_EQ(entries(*doc).back(), (Entry{"Units", "Unknown", false}));
    TARVUnit unit = TARVUnitMil;
    doc->GetUnit(unit);
    EXPECT_EQ(unit, TARVUnitMeter);
    const std::vector<std::string> w = TARVRecorder::texts(TARVRecordKind::Warning);
    ASSERT_EQ(w.size(), 1u) << ::testing::PrintToString(w);
    EXPECT_NE(w[0].find("Entity #9 (CONVERSION_BASED_UNIT): the conversion-based unit 'INCH' has a conversion factor #4 that is no"),
              std::string::npos)
        << w[0];
    TARVRecorder::clear();
    ASSERT_EQ(tag(doc).LoadEntities().code(), 0u);
    EXPECT_TRUE(TARVRecorder::texts(TARVRecordKind::Warning).empty());
    EXPECT_EQ(tag(doc).sendingSystemUnit(), TARVUnitUnknown);
    EXPECT_NEAR(St_System::unitData.getLengthScale(), 0.001, 1e-15);

    auto mixed = load(fileText(kStandardHeader, kUnits + reps({"#10", "#13", "#10"})));
    EXPECT_EQ(entries(*mixed).back(), (Entry{"Units", "Millimeter", false}));
    TARVRecorder::clear();
    ASSERT_EQ(tag(mixed).LoadEntities().code(), 0u);
    const std::vector<std::string> want = {"The step file has multiple units. \nThey are:\n", "1: MILLIMETER\n",
                                           "2: UNKNOWN\n", "We are using \"mm\" as STEP file unit\n"};
    EXPECT_EQ(TARVRecorder::texts(TARVRecordKind::Warning), want);
}

// Two reader documents of an inch and a millimetre file, both alive: each
// answers its own unit, and its bodies go to the host in its own scale
// whichever document worked last.
TEST_F(FileHeader, TwoReadersAliveAtOnceEachAnswerTheirOwnUnits) {
    auto inch = load(fileText(kStandardHeader, kUnits + reps({"#11"})));
    auto mm = load(fileText(kStandardHeader, kUnits + reps({"#10"})));
    const struct {
        TARVDocument* doc;
        const char* units;
        TARVUnit code;
        double metresPerFileUnit;
        double exportScale; // host units (the document unit) per metre
    } turns[] = {
        {inch.get(), "Inch", TARVUnitInch, 0.0254, 1000.0 / 25.4},
        {mm.get(), "Millimeter", TARVUnitMillimeter, 0.001, 1000.0},
        {inch.get(), "Inch", TARVUnitInch, 0.0254, 1000.0 / 25.4},
        {mm.get(), "Millimeter", TARVUnitMillimeter, 0.001, 1000.0},
    };
    for (const auto& t : turns) {
        SCOPED_TRACE(t.units);
        St_DocumentTag& d = *dynamic_cast<St_DocumentTag*>(t.doc);
        ASSERT_EQ(d.LoadEntities().code(), 0u);
        EXPECT_EQ(entries(*t.doc).back(), (Entry{"Units", t.units, false}));
        TARVUnit unit = TARVUnitUnknown;
        t.doc->GetUnit(unit);
        EXPECT_EQ(unit, t.code);
        EXPECT_EQ(d.sendingSystemUnit(), t.code);
        EXPECT_DOUBLE_EQ(St_System::unitData.lengthFactor, t.metresPerFileUnit);
        EXPECT_NEAR(St_System::unitData.getExportScale(), t.exportScale, 1e-9);
        EXPECT_NEAR(St_System::unitData.getLengthScale(), 1.0, 1e-12);
    }
    // The other one gone, the inch file keeps its own.
    mm = TARVReferenceHandle<TARVDocument>();
    ASSERT_EQ(tag(inch).LoadEntities().code(), 0u);
    EXPECT_DOUBLE_EQ(St_System::unitData.lengthFactor, 0.0254);
    EXPECT_NEAR(St_System::unitData.getExportScale(), 1000.0 / 25.4, 1e-9);
}
