// The file unit on read: the unit codes of the length factors, the census of
// the contexts' units, the choice of the file unit with its warnings, and
// the scale it sets (worked out by hand: the export scale in host units per
// metre, the length factor in metres per file unit).
#include "TARVConverter.h"
#include "TARVOptions.h"
#include "Zr_ErrMgr.h"
#include "st_contexts.h"
#include "st_document.h"
#include "st_optiondoc.h"
#include "st_shaperep.h"
#include "st_system.h"
#include "test_file_read.h"
#include "zunto_engine.h"

#include <gtest/gtest.h>

#include <cmath>
#include <initializer_list>
#include <limits>
#include <memory>
#include <string>
#include <vector>

namespace {

TARVDynamicArray<St_AssemDefTag*> reps(std::initializer_list<St_AssemDefTag*> list) {
    TARVDynamicArray<St_AssemDefTag*> out;
    for (St_AssemDefTag* d : list) out.append(d);
    return out;
}

// Contexts in millimetre (#10), inch (#11), centimetre (#12), metre by
// conversion (#13), a unit outside the code table, 25 mm (#14), an inch
// without conversion factor, of unknown size (#17), the picometre (#20) and
// the femtometre (#22).
const char kContexts[] =
    "#1=(LENGTH_UNIT() NAMED_UNIT(*) SI_UNIT(.MILLI.,.METRE.));\n"
    "#2=(NAMED_UNIT(*) PLANE_ANGLE_UNIT() SI_UNIT($,.RADIAN.));\n"
    "#3=(NAMED_UNIT(*) SI_UNIT($,.STERADIAN.) SOLID_ANGLE_UNIT());\n"
    "#4=DIMENSIONAL_EXPONENTS(1.,0.,0.,0.,0.,0.,0.);\n"
    "#5=LENGTH_MEASURE_WITH_UNIT(LENGTH_MEASURE(25.4),#1);\n"
    "#6=(CONVERSION_BASED_UNIT('INCH',#5) LENGTH_UNIT() NAMED_UNIT(#4));\n"
    "#7=(LENGTH_UNIT() NAMED_UNIT(*) SI_UNIT(.CENTI.,.METRE.));\n"
    "#8=LENGTH_MEASURE_WITH_UNIT(LENGTH_MEASURE(1000.),#1);\n"
    "#9=(CONVERSION_BASED_UNIT('METRE',#8) LENGTH_UNIT() NAMED_UNIT(#4));\n"
    "#15=LENGTH_MEASURE_WITH_UNIT(LENGTH_MEASURE(25.),#1);\n"
    "#16=(CONVERSION_BASED_UNIT('QUARTER',#15) LENGTH_UNIT() NAMED_UNIT(#4));\n"
    "#10=(GEOMETRIC_REPRESENTATION_CONTEXT(3) GLOBAL_UNIT_ASSIGNED_CONTEXT((#1,#2,#3)) REPRESENTATION_CONTEXT('mm','3D'));\n"
    "#11=(GEOMETRIC_REPRESENTATION_CONTEXT(3) GLOBAL_UNIT_ASSIGNED_CONTEXT((#6,#2,#3)) REPRESENTATION_CONTEXT('in','3D'));\n"
    "#12=(GEOMETRIC_REPRESENTATION_CONTEXT(3) GLOBAL_UNIT_ASSIGNED_CONTEXT((#7,#2,#3)) REPRESENTATION_CONTEXT('cm','3D'));\n"
    "#13=(GEOMETRIC_REPRESENTATION_CONTEXT(3) GLOBAL_UNIT_ASSIGNED_CONTEXT((#9,#2,#3)) REPRESENTATION_CONTEXT('m','3D'));\n"
    "#14=(GEOMETRIC_REPRESENTATION_CONTEXT(3) GLOBAL_UNIT_ASSIGNED_CONTEXT((#16,#2,#3)) REPRESENTATION_CONTEXT('q','3D'));\n"
    "#18=(CONVERSION_BASED_UNIT('INCH',#4) LENGTH_UNIT() NAMED_UNIT(#4));\n"
    "#17=(GEOMETRIC_REPRESENTATION_CONTEXT(3) GLOBAL_UNIT_ASSIGNED_CONTEXT((#18,#2,#3)) REPRESENTATION_CONTEXT('?','3D'));\n"
    "#19=(LENGTH_UNIT() NAMED_UNIT(*) SI_UNIT(.PICO.,.METRE.));\n"
    "#20=(GEOMETRIC_REPRESENTATION_CONTEXT(3) GLOBAL_UNIT_ASSIGNED_CONTEXT((#19,#2,#3)) REPRESENTATION_CONTEXT('pm','3D'));\n"
    "#21=(LENGTH_UNIT() NAMED_UNIT(*) SI_UNIT(.FEMTO.,.METRE.));\n"
    "#22=(GEOMETRIC_REPRESENTATION_CONTEXT(3) GLOBAL_UNIT_ASSIGNED_CONTEXT((#21,#2,#3)) REPRESENTATION_CONTEXT('fm','3D'));\n";

enum Ctx { Mm = 10, In = 11, Cm = 12, M = 13, Quarter = 14, Unknown = 17, Pm = 20, Fm = 22 };

class FileUnit : public ::testing::Test {
protected:
    void SetUp() override {
        read_ = testfile::readRecords(kContexts);
        ASSERT_TRUE(read_->ok);
        TARVRecorder::clear();
    }
    void TearDown() override {
        // The unit choice sets process-wide state: put it back for the tests after.
        St_System::unitData = saved_;
        St_OptionDoc::ExportScale->SetValue(savedExportScale_);
        set_sending_system_unit(TARVUnitUnknown);
        TARVRecorder::clear();
    }
    const St_DataElement* ctx(int id) const { return read_->byId(id); }
    std::vector<St_UnitRecord> census(const std::vector<int>& contexts) const {
        std::vector<St_UnitRecord> c;
        for (int id : contexts) St_DocumentTag::addUnitRecord(ctx(id), c);
        return c;
    }
    // Host units per metre in the unit data of the document at work.
    static double exportScale() { return St_System::unitData.getExportScale(); }

    EngineSession engine_;
    St_UnitData saved_ = St_System::unitData;
    double savedExportScale_ = exportScale();
    std::unique_ptr<testfile::Read> read_;
};

std::string codes(double factor) {
    TARVUnit s = TARVUnitMil, d = TARVUnitMil;
    St_DocumentTag::unitCodeFromFactor(factor, s, d);
    return std::to_string(s) + "/" + std::to_string(d);
}

} // namespace

TEST(FileUnitCodes, EveryRowAndTheMisses) {
    const struct {
        double factor;
        const char* want;
    } rows[] = {
        {1e-9, "2/2"},   {1e-6, "3/3"},     {0.001, "4/4"},     {0.01, "5/5"},           {0.1, "6/6"},
        {1.0, "7/7"},    {0.0254, "8/8"},   {0.3048, "9/9"},    {1609.344, "10/10"},     {1000.0, "11/11"},
        {2.54e-5, "12/12"}, {2.54e-8, "13/13"},
        // Within 1e-10 of a row, and not.
        {0.0254000000001, "8/8"}, {0.025, "0/7"}, {0.0, "0/7"}, {-0.001, "0/7"},
        {std::numeric_limits<double>::quiet_NaN(), "0/7"}, {std::numeric_limits<double>::infinity(), "0/7"},
    };
    for (const auto& r : rows) EXPECT_EQ(codes(r.factor), r.want) << r.factor;
}

TEST_F(FileUnit, CensusCountsEachUnitOnceInOrderOfFirstUse) {
    std::vector<St_UnitRecord> c = census({Mm, In, Mm, Cm, Mm, In, M, Quarter});
    ASSERT_EQ(c.size(), 5u);
    const struct {
        double factor;
        const char* name;
        int count;
    } want[] = {{0.001, "MILLIMETER", 3}, {0.0254, "INCH", 2}, {0.01, "CENTIMETER", 1}, {1.0, "METRE", 1}, {0.025, "QUARTER", 1}};
    for (size_t i = 0; i < c.size(); ++i) {
        EXPECT_NEAR(c[i].factor, want[i].factor, 1e-15) << i;
        EXPECT_STREQ(c[i].name.c_str(), want[i].name) << i;
        EXPECT_EQ(c[i].count, want[i].count) << i;
    }
    St_DocumentTag::addUnitRecord(nullptr, c);
    EXPECT_EQ(c.size(), 5u) << "no context counts nothing";
    EXPECT_DOUBLE_EQ(St_DocumentTag::orderCensusByUse(c), 0.001);
    EXPECT_STREQ(c[0].name.c_str(), "MILLIMETER");
    EXPECT_STREQ(c[1].name.c_str(), "INCH");
    // The three with one use keep their order of first appearance.
    EXPECT_STREQ(c[2].name.c_str(), "CENTIMETER");
    EXPECT_STREQ(c[3].name.c_str(), "METRE");
    EXPECT_STREQ(c[4].name.c_str(), "QUARTER");
    std::vector<St_UnitRecord> none;
    EXPECT_DOUBLE_EQ(St_DocumentTag::orderCensusByUse(none), 1.0);
}

// A unit of unknown size is a unit of its own, named UNKNOWN, reported once
// (when the census first meets it), never counted as millimetres; chosen as
// the file unit it is told as unknown (code 0, the document in metres) and
// its lengths are read as those of a context without length unit are. Tiny
// units stay apart.
TEST_F(FileUnit, AnUnknownUnitIsCountedAsItsOwnAndToldAsUnknown) {
    std::vector<St_UnitRecord> c = census({Mm, Unknown, Pm, Unknown, Fm});
    const std::vector<std::string> reported = TARVRecorder::texts(TARVRecordKind::Warning);
    ASSERT_EQ(reported.size(), 1u) << ::testing::PrintToString(reported);
    EXPECT_NE(reported[0].find("Entity #18 (CONVERSION_BASED_UNIT)"), std::string::npos) << reported[0];
    ASSERT_EQ(c.size(), 4u);
    EXPECT_DOUBLE_EQ(c[0].factor, 0.001);
    EXPECT_EQ(c[1].factor, St_kUnknownLengthFactor);
    EXPECT_STREQ(c[1].name.c_str(), "UNKNOWN");
    EXPECT_EQ(c[1].count, 2);
    EXPECT_DOUBLE_EQ(c[2].factor, 1e-12);
    EXPECT_DOUBLE_EQ(c[3].factor, 1e-15);
    TARVRecorder::clear();
    {
        // The one unit of the file.
        St_DocumentTag doc(true, false);
        std::vector<St_UnitRecord> list = census({Unknown, Unknown});
        doc.chooseFileUnit(list, 1, {});
        TARVUnit unit = TARVUnitMil;
        doc.GetUnit(unit);
        EXPECT_EQ(unit, TARVUnitMeter);
        EXPECT_EQ(doc.sendingSystemUnit(), TARVUnitUnknown);
        EXPECT_TRUE(TARVRecorder::texts(TARVRecordKind::Warning).empty());
        EXPECT_NEAR(exportScale(), 1.0, 1e-15);
        EXPECT_NEAR(St_System::unitData.lengthFactor, St_kDefaultLengthFactor, 1e-15);
    }
    {
        // The most used of two: the list names it.
        St_DocumentTag doc(true, false);
        std::vector<St_UnitRecord> list = census({Mm, Unknown, Unknown});
        doc.chooseFileUnit(list, 0, {});
        EXPECT_EQ(doc.sendingSystemUnit(), TARVUnitUnknown);
        const std::vector<std::string> want = {"The step file has multiple units. \nThey are:\n", "1: UNKNOWN\n",
                                               "2: MILLIMETER\n", "We are using \"meter\" as STEP file unit\n"};
        EXPECT_EQ(TARVRecorder::texts(TARVRecordKind::Warning), want);
    }
    TARVRecorder::clear();
    {
        // The one top-level representation has it.
        St_AdvBRepShape unknown;
        unknown.setUniversalRepContext(const_cast<St_DataElement*>(ctx(Unknown)));
        St_DocumentTag doc(true, false);
        std::vector<St_UnitRecord> list = census({Mm, Mm, Unknown});
        doc.chooseFileUnit(list, 3, reps({&unknown}));
        EXPECT_EQ(doc.sendingSystemUnit(), TARVUnitUnknown);
    }
}

// The unit most definitions use is the file unit; a tie goes to the unit met
// first; the warnings list the units most used first.
TEST_F(FileUnit, SeveralUnitsChooseTheMostUsedAndWarn) {
    const struct {
        const char* name;
        std::vector<int> contexts;
        TARVUnit code;
        std::vector<std::string> warnings;
    } cases[] = {
        {"three mm, one inch", {In, Mm, Mm, Mm}, TARVUnitMillimeter,
         {"The step file has multiple units. \nThey are:\n", "1: MILLIMETER\n", "2: INCH\n", "We are using \"mm\" as STEP file unit\n"}},
        {"tie, inch first", {In, Mm, Mm, In}, TARVUnitInch,
         {"The step file has multiple units. \nThey are:\n", "1: INCH\n", "2: MILLIMETER\n", "We are using \"inch\" as STEP file unit\n"}},
        {"cm most", {Mm, Cm, Cm, M}, TARVUnitCentimeter,
         {"The step file has multiple units. \nThey are:\n", "1: CENTIMETER\n", "2: MILLIMETER\n", "3: METRE\n",
          "We are using \"cm\" as STEP file unit\n"}},
    };
    for (const auto& c : cases) {
        St_DocumentTag doc(true, false);
        std::vector<St_UnitRecord> list = census(c.contexts);
        TARVRecorder::clear();
        doc.chooseFileUnit(list, 0, {});
        TARVUnit unit = TARVUnitUnknown;
        EXPECT_TRUE(doc.GetUnit(unit).IsSuccess()) << c.name;
        EXPECT_EQ(unit, c.code) << c.name;
        EXPECT_EQ(doc.sendingSystemUnit(), c.code) << c.name;
        EXPECT_EQ(get_sending_system_unit(), c.code) << c.name;
        EXPECT_EQ(TARVRecorder::texts(TARVRecordKind::Warning), c.warnings) << c.name;
    }
}

TEST_F(FileUnit, OneUnitOrNoneGivesNoWarning) {
    const struct {
        std::vector<int> contexts;
        TARVUnit sending, document;
    } cases[] = {
        {{}, TARVUnitMeter, TARVUnitMeter},
        {{Mm, Mm, Mm}, TARVUnitMillimeter, TARVUnitMillimeter},
        {{In}, TARVUnitInch, TARVUnitInch},
        {{Quarter}, TARVUnitUnknown, TARVUnitMeter},
    };
    for (const auto& c : cases) {
        St_DocumentTag doc(true, false);
        std::vector<St_UnitRecord> list = census(c.contexts);
        doc.chooseFileUnit(list, 1, {});
        TARVUnit unit = TARVUnitUnknown;
        doc.GetUnit(unit);
        EXPECT_EQ(unit, c.document);
        EXPECT_EQ(doc.sendingSystemUnit(), c.sending);
        EXPECT_TRUE(TARVRecorder::texts(TARVRecordKind::Warning).empty());
    }
}

// The one top-level representation decides, with its own context; without
// a context the census does, even with a single free definition.
TEST_F(FileUnit, TheOneTopLevelRepresentationDecides) {
    St_AdvBRepShape withInch, withoutContext;
    withInch.setUniversalRepContext(const_cast<St_DataElement*>(ctx(In)));
    {
        St_DocumentTag doc(true, false);
        std::vector<St_UnitRecord> list = census({Mm, Mm, Mm, In});
        doc.chooseFileUnit(list, 3, reps({&withInch}));
        EXPECT_EQ(doc.sendingSystemUnit(), TARVUnitInch);
        const std::vector<std::string> w = TARVRecorder::texts(TARVRecordKind::Warning);
        ASSERT_EQ(w.size(), 4u);
        EXPECT_EQ(w[1], "1: MILLIMETER\n");
        EXPECT_EQ(w[3], "We are using \"inch\" as STEP file unit\n");
    }
    TARVRecorder::clear();
    {
        St_DocumentTag doc(true, false);
        std::vector<St_UnitRecord> list = census({In, Mm, Mm});
        doc.chooseFileUnit(list, 1, reps({&withoutContext}));
        EXPECT_EQ(doc.sendingSystemUnit(), TARVUnitMillimeter);
    }
    {
        // Two top-level representations: neither decides.
        St_DocumentTag doc(true, false);
        std::vector<St_UnitRecord> list = census({Mm, Mm, In});
        doc.chooseFileUnit(list, 2, reps({&withInch, &withInch}));
        EXPECT_EQ(doc.sendingSystemUnit(), TARVUnitMillimeter);
    }
}

// Host units per metre and metres per file unit, by hand: a millimetre file
// in millimetres is 1000 and 0.001 (scale 1); an inch file in inches
// 1000 / 25.4 and 0.0254; an inch file handed over in millimetres 1000 and
// 0.0254 (scale 25.4).
TEST_F(FileUnit, ScaleIsWorkedOutFromTheUnitAlone) {
    const struct {
        const char* name;
        Zr_Unit unit;
        double metresPerFileUnit;
        double exportScale, lengthFactor, scale;
        TARVUnit code;
    } cases[] = {
        {"mm", Zr_Unit::mm, 0.001, 1000.0, 0.001, 1.0, TARVUnitMillimeter},
        {"cm", Zr_Unit::cm, 0.01, 100.0, 0.01, 1.0, TARVUnitCentimeter},
        {"m", Zr_Unit::meter, 1.0, 1.0, 1.0, 1.0, TARVUnitMeter},
        {"inch", Zr_Unit::inch, 0.0254, 1000.0 / 25.4, 0.0254, 1.0, TARVUnitInch},
        {"inch file in mm", Zr_Unit::mm, 0.0254, 1000.0, 0.0254, 25.4, TARVUnitMillimeter},
        {"mm file in inch", Zr_Unit::inch, 0.001, 1000.0 / 25.4, 0.001, 1.0 / 25.4, TARVUnitInch},
    };
    St_DocumentTag doc(true, false);
    // Twice over, in turn: nothing of the previous unit carries over.
    for (int round = 0; round < 2; ++round) {
        for (const auto& c : cases) {
            doc.applyUnit(c.unit, c.metresPerFileUnit);
            EXPECT_NEAR(exportScale(), c.exportScale, 1e-12 * c.exportScale) << c.name << " round " << round;
            EXPECT_NEAR(St_System::unitData.lengthFactor, c.lengthFactor, 1e-15) << c.name;
            EXPECT_NEAR(St_System::unitData.getLengthScale(), c.scale, 1e-12 * c.scale) << c.name;
            TARVUnit unit = TARVUnitUnknown;
            doc.GetUnit(unit);
            EXPECT_EQ(unit, c.code) << c.name;
        }
    }
    // The unit alone: the file is taken to be in it.
    doc.applyUnit(Zr_Unit::inch);
    EXPECT_NEAR(exportScale(), 1000.0 / 25.4, 1e-12);
    EXPECT_NEAR(St_System::unitData.getLengthScale(), 1.0, 1e-12);
    // A unit without a code leaves the document unit alone.
    doc.applyUnit(Zr_Unit(3.0, "three"));
    TARVUnit unit = TARVUnitUnknown;
    doc.GetUnit(unit);
    EXPECT_EQ(unit, TARVUnitInch);
    EXPECT_NEAR(exportScale(), 1000.0 / 3.0, 1e-9);
}

// A millimetre file read after an inch file, and twice over, ends with the
// same numbers: the choice does not build on the scale an earlier load left.
TEST_F(FileUnit, TheChoiceDoesNotDependOnEarlierLoads) {
    auto choose = [&](const std::vector<int>& contexts) {
        St_DocumentTag doc(true, false);
        std::vector<St_UnitRecord> list = census(contexts);
        doc.chooseFileUnit(list, 1, {});
        return std::vector<double>{exportScale(), St_System::unitData.lengthFactor, St_System::unitData.getLengthScale()};
    };
    const std::vector<double> first = choose({Mm});
    EXPECT_NEAR(first[0], 1000.0, 1e-9);
    EXPECT_NEAR(first[1], 0.001, 1e-15);
    EXPECT_NEAR(first[2], 1.0, 1e-12);
    EXPECT_EQ(choose({Mm}), first);
    const std::vector<double> inch = choose({In});
    EXPECT_NEAR(inch[0], 1000.0 / 25.4, 1e-9);
    EXPECT_NEAR(inch[2], 1.0, 1e-12);
    EXPECT_EQ(choose({Mm}), first);
    // A unit outside the code table: metre as document unit, lengths in
    // metres (25 mm per file unit).
    const std::vector<double> quarter = choose({Quarter});
    EXPECT_NEAR(quarter[0], 1.0, 1e-15);
    EXPECT_NEAR(quarter[2], 0.025, 1e-15);
}

// With an explicit read scale the output document of the translation takes
// the file's unit; left at -1 the output document is not touched.
TEST_F(FileUnit, ReadScaleFactorHandsTheUnitToTheOutputDocument) {
    for (const double readScale : {-1.0, 2.0}) {
        ASSERT_TRUE(St_OptionDoc::ReadScaleFactor->SetValue(readScale).IsSuccess());
        auto* in = new St_DocumentTag(true, false);
        auto* out = new TARVDocument(false, true);
        TARVConverter translation(in, out);
        ASSERT_TRUE(out->SetUnit(TARVUnitCentimeter).IsSuccess());
        std::vector<St_UnitRecord> list = census({In});
        in->chooseFileUnit(list, 1, {});
        TARVUnit unit = TARVUnitUnknown;
        out->GetUnit(unit);
        EXPECT_EQ(unit, readScale < 0 ? TARVUnitCentimeter : TARVUnitInch) << readScale;
        in->GetUnit(unit);
        EXPECT_EQ(unit, TARVUnitInch);
        if (readScale > 0) {
            EXPECT_DOUBLE_EQ(St_System::unitData.getLengthScale(), 2.0);
        }
    }
    St_OptionDoc::ReadScaleFactor->SetValue(-1.0);
}

TEST_F(FileUnit, DefaultUnitFollowsTheDefaultUnitFactor) {
    const struct {
        double factor;
        const char* name;
        TARVUnit code;
    } cases[] = {
        {1.0, "mm", TARVUnitMillimeter}, {1000.0, "meter", TARVUnitMeter}, {10.0, "cm", TARVUnitCentimeter},
        {25.4, "inch", TARVUnitInch},    {25.4000005, "inch", TARVUnitInch}, {2.54, "mm", TARVUnitMillimeter},
        {0.0, "mm", TARVUnitMillimeter}, {1000.01, "mm", TARVUnitMillimeter},
    };
    St_DocumentTag doc(true, false);
    for (const auto& c : cases) {
        ASSERT_TRUE(St_OptionDoc::DefaultUnitFactor->SetValue(c.factor).IsSuccess());
        EXPECT_STREQ(doc.getDefaultUnit().getName(), c.name) << c.factor;
        TARVUnit code = TARVUnitUnknown;
        EXPECT_TRUE(doc.GetDefaultUnit(code).IsSuccess());
        EXPECT_EQ(code, c.code) << c.factor;
    }
    St_OptionDoc::DefaultUnitFactor->SetValue(1.0);
}
