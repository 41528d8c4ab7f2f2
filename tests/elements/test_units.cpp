// Unit entities, measures with unit and the process-wide unit data: the
// factors of SI, conversion-based and chained units worked out by hand, bad
// units reported with the instance, and the length scale of the options.
#include "TARVOptions.h"
#include "st_generic.h"
#include "st_measures.h"
#include "st_optiondoc.h"
#include "st_system.h"
#include "st_units.h"
#include "test_file_read.h"
#include "zunto_engine.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace {

using testfile::takeWarnings;

// One degree in radians, pi/180. The degree record in kChain gives 0.0174532925199433, which is
// off by about 5e-18, so a tolerance of 1e-15 accepts it and still notices a wrong digit further
// up.
const double kDegree = 0.017453292519943295;

// Both texts have to stand in the same warning; two warnings that hold one each do not count. This
// ties an instance number to its own message when several warnings were gathered. An empty list
// gives false.
bool mentions(const std::vector<std::string>& warnings, const std::string& a, const std::string& b = "") {
    for (const std::string& w : warnings)
        if (w.find(a) != std::string::npos && w.find(b) != std::string::npos) return true;
    return false;
}

} // namespace

// Sends each prefix through three shapes of unit: a length unit as a complex instance, the simple
// SI_UNIT record, and a plane-angle unit. The prefix has to scale all three alike, so .MILLI.
// gives 0.001 for the metre as well as for the radian.
TEST(Units, EveryPrefixGivesItsFactorAndAnOmittedPrefixOne) {
    // Declared first so that it is destroyed last: locals go in reverse order, and the records
    // read below are gone before the session ends. The other tests keep the same order.
    EngineSession engine;
    const struct {
        const char* prefix;
        double factor;
    } cases[] = {
        {".EXA.", 1e18},   {".PETA.", 1e15},  {".TERA.", 1e12},  {".GIGA.", 1e9},   {".MEGA.", 1e6},  {".KILO.", 1e3},
        {".HECTO.", 1e2},  {".DECA.", 10.0},  {".DECI.", 0.1},   {".CENTI.", 0.01}, {".MILLI.", 1e-3}, {".MICRO.", 1e-6},
        {".NANO.", 1e-9},  {".PICO.", 1e-12}, {".FEMTO.", 1e-15}, {".ATTO.", 1e-18}, {"$", 1.0},
    };
    for (const auto& c : cases) {
        const std::string p = c.prefix;
        // The prefix is pasted in as a literal with its dots, or as "$" for the omitted one, which
        // must count as a factor of 1.0 and not as an unknown prefix.
        auto r = testfile::readRecords("#1=(LENGTH_UNIT() NAMED_UNIT(*) SI_UNIT(" + p + ",.METRE.));\n#2=SI_UNIT(*," + p +
                           ",.METRE.);\n#3=(NAMED_UNIT(*) PLANE_ANGLE_UNIT() SI_UNIT(" + p + ",.RADIAN.));");
        // A failed ASSERT leaves the whole test at once, so the byId calls below never work on a
        // failed read. The streamed prefix tells which round of the loop it was.
        ASSERT_TRUE(r->ok) << p;
        EXPECT_TRUE(r->warnings.empty()) << p;
        EXPECT_DOUBLE_EQ(St_UnitFactorOf(r->byId(1), St_UnitKind::Length), c.factor) << p;
        EXPECT_DOUBLE_EQ(St_UnitFactorOf(r->byId(2), St_UnitKind::Length), c.factor) << p;
        EXPECT_DOUBLE_EQ(St_UnitFactorOf(r->byId(3), St_UnitKind::PlaneAngle), c.factor) << p;
        // The simple record is the record class, the part the part class.
        EXPECT_NE(dynamic_cast<St_SIUnitRecord*>(r->byId(2)), nullptr) << p;
    }
    // The table function is asked directly here. An omitted prefix and a wrong one must stay
    // apart: 1.0 means the plain unit, -1.0 means no usable factor.
    EXPECT_EQ(siPrefixFactor(St_Enum::E_OMITTED), 1.0);
    // A literal that is no prefix has no factor.
    EXPECT_EQ(siPrefixFactor(0), -1.0);
    // E_METRE is a valid literal, but a unit name and not a prefix, so being a known enumeration
    // value is not enough.
    EXPECT_EQ(siPrefixFactor(St_Enum::E_METRE), -1.0);
}

// The SI name must fit the kind of the unit instance: a metre for a length, a radian for a plane
// angle. Instances #1 to #3 break this rule, #4 keeps it.
TEST(Units, AnSIUnitOfAnotherNameOrKindIsNotUsedAndIsReportedOnce) {
    EngineSession engine;
    auto r = testfile::readRecords("#1=(LENGTH_UNIT() NAMED_UNIT(*) SI_UNIT(.MILLI.,.GRAM.));\n"
                       "#2=(LENGTH_UNIT() NAMED_UNIT(*) SI_UNIT($,.RADIAN.));\n"
                       "#3=(NAMED_UNIT(*) PLANE_ANGLE_UNIT() SI_UNIT($,.STERADIAN.));\n"
                       "#4=(NAMED_UNIT(*) PLANE_ANGLE_UNIT() SI_UNIT($,.RADIAN.));");
    ASSERT_TRUE(r->ok);
    // Reading accepts the misnamed units without a word. The report comes only when somebody asks
    // for the factor.
    EXPECT_TRUE(r->warnings.empty());
    // A gram is no length: not a valid factor of 1.0.
    EXPECT_EQ(St_UnitFactorOf(r->byId(1), St_UnitKind::Length), -1.0);
    std::vector<std::string> w = takeWarnings();
    // One question gives exactly one warning, and it holds both the instance and the literal that
    // does not fit.
    ASSERT_EQ(w.size(), 1u);
    EXPECT_TRUE(mentions(w, "#1", ".GRAM.")) << w[0];
    // The second question gets the same -1.0 but adds no warning. The empty list that follows also
    // shows that takeWarnings hands its messages over and does not keep them.
    EXPECT_EQ(St_UnitFactorOf(r->byId(1), St_UnitKind::Length), -1.0);
    EXPECT_TRUE(takeWarnings().empty());
    EXPECT_EQ(St_UnitFactorOf(r->byId(2), St_UnitKind::Length), -1.0);
    EXPECT_EQ(St_UnitFactorOf(r->byId(3), St_UnitKind::PlaneAngle), -1.0);
    // The warnings for #2 and #3 are taken together, so each check pairs the instance number with
    // its own literal.
    w = takeWarnings();
    EXPECT_TRUE(mentions(w, "#2", ".RADIAN."));
    EXPECT_TRUE(mentions(w, "#3", ".STERADIAN."));
    // A plane-angle unit asked for a length: nothing to tell, and no word.
    EXPECT_EQ(St_UnitFactorOf(r->byId(4), St_UnitKind::Length), 1.0);
    // The parts of a complex instance are looked up by long and short record name, here SI_UNIT
    // and SUNT.
    const auto* parts = St_ComplexParts(r->byId(4));
    ASSERT_NE(parts, nullptr);
    const auto* si = dynamic_cast<const St_SIUnit*>(parts->findPart("SI_UNIT", "SUNT"));
    ASSERT_NE(si, nullptr);
    // The part answers differently from the whole. St_UnitFactorOf gave a neutral 1.0 for the
    // length of this angle unit, while its SI part says -1.0, since a radian has no length factor.
    EXPECT_EQ(si->getLengthFactor(), -1.0);
    EXPECT_EQ(si->getAngleFactor(), 1.0);
    EXPECT_NE(dynamic_cast<const St_PlaneAngleUnit*>(parts->findPart("PLANE_ANGLE_UNIT", "PLANUN")), nullptr);
    EXPECT_TRUE(takeWarnings().empty());
}

// Conversion-based units defined through others: inch in millimetres, foot
// in inches, yard in feet, and a degree in radians.
const char kChain[] =
    "#1=(LENGTH_UNIT() NAMED_UNIT(*) SI_UNIT(.MILLI.,.METRE.));\n"
    "#2=LENGTH_MEASURE_WITH_UNIT(LENGTH_MEASURE(25.4),#1);\n"
    "#3=DIMENSIONAL_EXPONENTS(1.,0.,0.,0.,0.,0.,0.);\n"
    "#4=(CONVERSION_BASED_UNIT('INCH',#2) LENGTH_UNIT() NAMED_UNIT(#3));\n"
    "#5=LENGTH_MEASURE_WITH_UNIT(LENGTH_MEASURE(12.),#4);\n"
    "#6=(CONVERSION_BASED_UNIT('FOOT',#5) LENGTH_UNIT() NAMED_UNIT(#3));\n"
    "#7=LENGTH_MEASURE_WITH_UNIT(3.,#6);\n"
    "#8=(CONVERSION_BASED_UNIT('YARD',#7) LENGTH_UNIT() NAMED_UNIT(#3));\n"
    "#9=(NAMED_UNIT(*) PLANE_ANGLE_UNIT() SI_UNIT($,.RADIAN.));\n"
    "#10=PLANE_ANGLE_MEASURE_WITH_UNIT(PLANE_ANGLE_MEASURE(0.0174532925199433),#9);\n"
    "#11=DIMENSIONAL_EXPONENTS(0.,0.,0.,0.,0.,0.,0.);\n"
    "#12=(CONVERSION_BASED_UNIT('DEGREE',#10) NAMED_UNIT(#11) PLANE_ANGLE_UNIT());\n"
    "#13=(CONVERSION_BASED_UNIT('ODD',#10) LENGTH_UNIT() NAMED_UNIT(#3));";

// Each conversion-based unit names a measure, and that measure names the next unit, down to an SI
// unit. The factor is the product of the values along this path, so an error in one link shows in
// every unit above it.
TEST(Units, ConversionBasedUnitsFollowTheirChain) {
    EngineSession engine;
    auto r = testfile::readRecords(kChain);
    ASSERT_TRUE(r->ok);
    EXPECT_TRUE(r->warnings.empty()) << ::testing::PrintToString(r->warnings);
    // The inch is 25.4 * 0.001 = 0.0254 m, the foot 12 * 0.0254 = 0.3048 m and the yard 3 * 0.3048
    // = 0.9144 m. The products are rounded at each step, hence a tolerance and no exact
    // comparison.
    EXPECT_NEAR(St_UnitFactorOf(r->byId(4), St_UnitKind::Length), 0.0254, 1e-15);
    EXPECT_NEAR(St_UnitFactorOf(r->byId(6), St_UnitKind::Length), 0.3048, 1e-15);
    EXPECT_NEAR(St_UnitFactorOf(r->byId(8), St_UnitKind::Length), 0.9144, 1e-15);
    EXPECT_NEAR(St_UnitFactorOf(r->byId(12), St_UnitKind::PlaneAngle), kDegree, 1e-15);
    // A length unit converted from an angle cannot be used, and says so.
    EXPECT_EQ(St_UnitFactorOf(r->byId(13), St_UnitKind::Length), -1.0);
    const std::vector<std::string> odd = takeWarnings();
    // No warnings were taken since the units were first asked, so a count of one also proves that
    // the inch, foot, yard and degree above raised none.
    ASSERT_EQ(odd.size(), 1u) << ::testing::PrintToString(odd);
    EXPECT_TRUE(mentions(odd, "Entity #13 (CONVERSION_BASED_UNIT): the conversion-based unit 'ODD' has a plane-angle "
                              "measure as its conversion factor; the length unit is unknown"))
        << odd[0];
    // The measures with unit: the factor of their own unit.
    auto* inchMeasure = dynamic_cast<St_LenMeasureWUnit*>(r->byId(5));
    ASSERT_NE(inchMeasure, nullptr);
    EXPECT_EQ(inchMeasure->getValue(), 12.0);
    // The factor belongs to the unit alone and is not multiplied by the value: twelve inches
    // answer 0.0254, not 0.3048. A caller has to multiply value and factor itself.
    EXPECT_NEAR(inchMeasure->getUnitFactor(), 0.0254, 1e-15);
    auto* bare = dynamic_cast<St_LenMeasureWUnit*>(r->byId(7));
    ASSERT_NE(bare, nullptr);
    // Record #7 holds a bare 3. without a measure type and still becomes a length measure with the
    // same value.
    EXPECT_EQ(bare->getValue(), 3.0);
    auto* deg = dynamic_cast<St_PlnAngMeasureWUnit*>(r->byId(10));
    ASSERT_NE(deg, nullptr);
    // The value is one degree, but it is given in radians, so the unit factor is 1.0.
    EXPECT_EQ(deg->getUnitFactor(), 1.0);
    const auto* parts = St_ComplexParts(r->byId(6));
    ASSERT_NE(parts, nullptr);
    const auto* foot = dynamic_cast<const St_ConvUnit*>(parts->findPart("CONVERSION_BASED_UNIT", "CNBSUN"));
    ASSERT_NE(foot, nullptr);
    EXPECT_STREQ(foot->getName().c_str(), "FOOT");
    // The conversion part follows the chain by itself, without the instance around it, and answers
    // -1.0 for the kind its conversion factor does not measure.
    EXPECT_NEAR(foot->getLengthFactor(), 0.3048, 1e-15);
    EXPECT_EQ(foot->getAngleFactor(), -1.0);
    auto* dims = dynamic_cast<St_DimensionalExp*>(r->byId(3));
    ASSERT_NE(dims, nullptr);
    // The exponents are stored in the order of the record, length first and mass second, so a
    // shift by one place would swap these two values.
    EXPECT_EQ(dims->length, 1.0);
    EXPECT_EQ(dims->mass, 0.0);
    EXPECT_TRUE(takeWarnings().empty());
}

// Three cycles: #1 over #2, #4 and #5 back to #1, then #6 and #8, each defined by a measure in
// itself. A plain walk down the chain would never end, so the walk has to notice a unit that it is
// already working on.
TEST(Units, ACycleOfConversionBasedUnitsIsReportedAndNotUsed) {
    EngineSession engine;
    auto r = testfile::readRecords("#3=DIMENSIONAL_EXPONENTS(1.,0.,0.,0.,0.,0.,0.);\n"
                       "#1=(CONVERSION_BASED_UNIT('A',#2) LENGTH_UNIT() NAMED_UNIT(#3));\n"
                       "#2=LENGTH_MEASURE_WITH_UNIT(LENGTH_MEASURE(2.),#4);\n"
                       "#4=(CONVERSION_BASED_UNIT('B',#5) LENGTH_UNIT() NAMED_UNIT(#3));\n"
                       "#5=LENGTH_MEASURE_WITH_UNIT(LENGTH_MEASURE(3.),#1);\n"
                       "#6=(CONVERSION_BASED_UNIT('SELF',#7) LENGTH_UNIT() NAMED_UNIT(#3));\n"
                       "#7=LENGTH_MEASURE_WITH_UNIT(LENGTH_MEASURE(1.),#6);\n"
                       "#8=(CONVERSION_BASED_UNIT('ANGLE',#9) PLANE_ANGLE_UNIT() NAMED_UNIT(#3));\n"
                       "#9=PLANE_ANGLE_MEASURE_WITH_UNIT(PLANE_ANGLE_MEASURE(1.),#8);");
    ASSERT_TRUE(r->ok);
    EXPECT_TRUE(r->warnings.empty());
    // The walk from #1 meets #4 and then #1 again. No SI unit is ever reached, so there is no
    // factor to multiply and the answer is -1.0.
    EXPECT_EQ(St_UnitFactorOf(r->byId(1), St_UnitKind::Length), -1.0);
    std::vector<std::string> w = takeWarnings();
    ASSERT_EQ(w.size(), 1u) << ::testing::PrintToString(w);
    EXPECT_TRUE(mentions(w, "cycle")) << w[0];
    // The cycle has two conversion-based units, and either may be the one named. The test leaves
    // this open and asks only for a single report.
    EXPECT_TRUE(mentions(w, "Entity #1:") || mentions(w, "Entity #4:")) << w[0];
    EXPECT_EQ(St_UnitFactorOf(r->byId(4), St_UnitKind::Length), -1.0);
    // The shortest cycle: the unit SELF is one times itself. Even the value 1 gives no size,
    // because nothing ties it to a metre.
    EXPECT_EQ(St_UnitFactorOf(r->byId(6), St_UnitKind::Length), -1.0);
    EXPECT_TRUE(mentions(takeWarnings(), "Entity #6:", "'SELF'"));
    // The same guard has to work for plane angles, not only for lengths.
    EXPECT_EQ(St_UnitFactorOf(r->byId(8), St_UnitKind::PlaneAngle), -1.0);
    EXPECT_TRUE(mentions(takeWarnings(), "Entity #8:", "cycle"));
    // The measures of the cycle answer the same, without a further word.
    auto* m = dynamic_cast<St_LenMeasureWUnit*>(r->byId(2));
    ASSERT_NE(m, nullptr);
    // Measure #2 is given in #4, a unit of the cycle, so it passes on -1.0 and not the neutral
    // 1.0. The cycle was reported above, which is why this stays silent.
    EXPECT_EQ(m->getUnitFactor(), -1.0);
    EXPECT_TRUE(takeWarnings().empty());
}

// Units whose size cannot be told: a prefix that is none, a conversion
// factor that is missing, no measure with unit, of the other kind, or no
// size above zero (zero, negative, a product too small or too large for a
// double). Each answers -1 and is reported once, naming the record and the
// entity; a unit defined through one of them is reported at its root.
TEST(Units, UnitsOfUnknownSizeAreReportedOnceAndNotUsed) {
    EngineSession engine;
    // Records #4 to #7 have bad prefixes, #8 and #9 bad conversion factors, #11, #13, #19, #21 and
    // #27 sizes that cannot be used, and #23 rests on the bad unit #25. Records #1, #2 and #14 to
    // #17 are sound and serve as building blocks.
    auto r = testfile::readRecords(
        "#1=(LENGTH_UNIT() NAMED_UNIT(*) SI_UNIT(.MILLI.,.METRE.));\n"
        "#2=(NAMED_UNIT(*) PLANE_ANGLE_UNIT() SI_UNIT($,.RADIAN.));\n"
        "#3=DIMENSIONAL_EXPONENTS(1.,0.,0.,0.,0.,0.,0.);\n"
        "#4=(LENGTH_UNIT() NAMED_UNIT(*) SI_UNIT(.FOO.,.METRE.));\n"
        "#5=SI_UNIT(*,.FOO.,.METRE.);\n"
        "#6=(NAMED_UNIT(*) PLANE_ANGLE_UNIT() SI_UNIT(.MILI.,.RADIAN.));\n"
        "#7=(LENGTH_UNIT() NAMED_UNIT(*) SI_UNIT(.METRE.,.METRE.));\n"
        "#8=(CONVERSION_BASED_UNIT('INCH',$) LENGTH_UNIT() NAMED_UNIT(#3));\n"
        "#9=(CONVERSION_BASED_UNIT('INCH',#30) LENGTH_UNIT() NAMED_UNIT(#3));\n"
        "#10=LENGTH_MEASURE_WITH_UNIT(LENGTH_MEASURE(0.),#1);\n"
        "#11=(CONVERSION_BASED_UNIT('ZERO',#10) LENGTH_UNIT() NAMED_UNIT(#3));\n"
        "#12=LENGTH_MEASURE_WITH_UNIT(LENGTH_MEASURE(-25.4),#1);\n"
        "#13=(CONVERSION_BASED_UNIT('BACK',#12) LENGTH_UNIT() NAMED_UNIT(#3));\n"
        "#14=(LENGTH_UNIT() NAMED_UNIT(*) SI_UNIT(.ATTO.,.METRE.));\n"
        "#15=LENGTH_MEASURE_WITH_UNIT(LENGTH_MEASURE(1.E-200),#14);\n"
        "#16=(CONVERSION_BASED_UNIT('SMALL',#15) LENGTH_UNIT() NAMED_UNIT(#3));\n"
        "#26=LENGTH_MEASURE_WITH_UNIT(LENGTH_MEASURE(1.E-200),#16);\n"
        "#27=(CONVERSION_BASED_UNIT('TINY',#26) LENGTH_UNIT() NAMED_UNIT(#3));\n"
        "#17=(LENGTH_UNIT() NAMED_UNIT(*) SI_UNIT(.EXA.,.METRE.));\n"
        "#18=LENGTH_MEASURE_WITH_UNIT(LENGTH_MEASURE(1.E300),#17);\n"
        "#19=(CONVERSION_BASED_UNIT('HUGE',#18) LENGTH_UNIT() NAMED_UNIT(#3));\n"
        "#20=PLANE_ANGLE_MEASURE_WITH_UNIT(PLANE_ANGLE_MEASURE(0.),#2);\n"
        "#21=(CONVERSION_BASED_UNIT('NONE',#20) NAMED_UNIT(#3) PLANE_ANGLE_UNIT());\n"
        "#22=LENGTH_MEASURE_WITH_UNIT(LENGTH_MEASURE(25.4),#25);\n"
        "#23=(CONVERSION_BASED_UNIT('INCH',#22) LENGTH_UNIT() NAMED_UNIT(#3));\n"
        "#25=(LENGTH_UNIT() NAMED_UNIT(*) SI_UNIT(.BAR.,.METRE.));\n"
        "#30=PRODUCT('a','a','',());");
    // Bad units do not make the read fail; the file stays usable and only the units concerned have
    // no size.
    ASSERT_TRUE(r->ok);
    // The conversion-based unit without its factor does not fit its part's
    // table: the part is kept as read, and the unit is unknown without a
    // further word.
    ASSERT_EQ(r->warnings.size(), 1u) << ::testing::PrintToString(r->warnings);
    EXPECT_EQ(r->warnings[0], "Entity #8 (CONVERSION_BASED_UNIT), parameter 2: \"$\" stands where a value is required; "
                              "the record is kept as read");
    // Silent, unlike the cases in the table below: the read has already told of #8, and a second
    // message would repeat it.
    EXPECT_EQ(St_UnitFactorOf(r->byId(8), St_UnitKind::Length), -1.0);
    EXPECT_TRUE(takeWarnings().empty());
    // The texts show value and resulting size. For BACK this is -25.4 * 0.001 = -0.0254 m. TINY is
    // 1e-200 * 1e-218 = 1e-418, below the smallest double, so it becomes 0; HUGE is 1e300 * 1e18 =
    // 1e318, above the largest, so it becomes inf. The last row asks #23 and expects the report at
    // its root #25.
    const struct {
        int id;
        St_UnitKind kind;
        const char* warning;
    } cases[] = {
        {4, St_UnitKind::Length, "Entity #4 (SI_UNIT): .FOO. is no SI prefix; the length unit SI_UNIT(.FOO.,.METRE.)"},
        {5, St_UnitKind::Length, "Entity #5 (SI_UNIT): .FOO. is no SI prefix"},
        {6, St_UnitKind::PlaneAngle, "Entity #6 (SI_UNIT): .MILI. is no SI prefix; the plane-angle unit"},
        {7, St_UnitKind::Length, "Entity #7 (SI_UNIT): .METRE. is no SI prefix"},
        {9, St_UnitKind::Length, "Entity #9 (CONVERSION_BASED_UNIT): the conversion-based unit 'INCH' has a conversion "
                                 "factor #30 that is no LENGTH_MEASURE_WITH_UNIT but PRODUCT"},
        {11, St_UnitKind::Length, "Entity #11 (CONVERSION_BASED_UNIT): the conversion-based unit 'ZERO' has a "
                                  "conversion factor of 0 (0 m)"},
        {13, St_UnitKind::Length, "'BACK' has a conversion factor of -25.4 (-0.0254 m)"},
        {27, St_UnitKind::Length, "'TINY' has a conversion factor of 1e-200 (0 m)"},
        {19, St_UnitKind::Length, "'HUGE' has a conversion factor of 1e+300 (inf m)"},
        {21, St_UnitKind::PlaneAngle, "Entity #21 (CONVERSION_BASED_UNIT): the conversion-based unit 'NONE' has a "
                                      "conversion factor of 0 (0 rad), no finite size above zero; the plane-angle unit"},
        {23, St_UnitKind::Length, "Entity #25 (SI_UNIT): .BAR. is no SI prefix"},
    };
    // Each case asks, takes the warnings and asks again. Taking them inside the round keeps a
    // message from being counted for the next case.
    for (const auto& c : cases) {
        EXPECT_EQ(St_UnitFactorOf(r->byId(c.id), c.kind), -1.0) << c.id;
        const std::vector<std::string> w = takeWarnings();
        ASSERT_EQ(w.size(), 1u) << c.id << ::testing::PrintToString(w);
        // The reason and the conclusion must be in one message, so that a reader of the log sees
        // both why the unit failed and that it is not used.
        EXPECT_TRUE(mentions(w, c.warning, "unknown and not used")) << w[0];
        EXPECT_EQ(St_UnitFactorOf(r->byId(c.id), c.kind), -1.0) << c.id;
        // The unknown result must be remembered along with the report; otherwise each further use
        // of the unit would repeat the message.
        EXPECT_TRUE(takeWarnings().empty()) << c.id;
    }
    // A measure in a unit of unknown size has no factor either; a unit of
    // 1e-218 m is small, not unknown.
    auto* m = dynamic_cast<St_LenMeasureWUnit*>(r->byId(22));
    ASSERT_NE(m, nullptr);
    EXPECT_EQ(m->getUnitFactor(), -1.0);
    // The expected size is 1e-200 * 1e-18 = 1e-218. The tolerance has to lie far below that; with
    // the 1e-15 used elsewhere a result of zero would pass too.
    EXPECT_NEAR(St_UnitFactorOf(r->byId(16), St_UnitKind::Length), 1e-218, 1e-230);
    EXPECT_TRUE(takeWarnings().empty());
    // The prefix is written back as read.
    const std::string written = testfile::writtenRecords(r->repo, &r->header);
    // An unknown size must not change the record: .FOO. goes out again and is not replaced by "$"
    // or a valid prefix.
    EXPECT_NE(written.find("#4=(LENGTH_UNIT() NAMED_UNIT(*) SI_UNIT(.FOO.,.METRE.)"), std::string::npos) << written;
}

// A measure with unit keeps the measure type of its value, whatever it is,
// and is written back with it; the number is answered as the value. A bare
// real is of the class's own type.
TEST(Units, MeasuresWithUnitKeepTheTypeOfTheirValue) {
    // Class and value type are mixed on purpose, for example a length measure holding
    // POSITIVE_LENGTH_MEASURE and an angle measure holding RATIO_MEASURE. LENGTH_MEASURE_X in #7
    // shows that the type name itself is kept.
    EngineSession engine;
    auto first = testfile::readRecords(
        "#1=(LENGTH_UNIT() NAMED_UNIT(*) SI_UNIT(.MILLI.,.METRE.));\n"
        "#2=(NAMED_UNIT(*) PLANE_ANGLE_UNIT() SI_UNIT($,.RADIAN.));\n"
        "#3=UNCERTAINTY_MEASURE_WITH_UNIT(POSITIVE_LENGTH_MEASURE(1.E-07),#1,'distance_accuracy_value','');\n"
        "#4=LENGTH_MEASURE_WITH_UNIT(POSITIVE_LENGTH_MEASURE(25.4),#1);\n"
        "#5=PLANE_ANGLE_MEASURE_WITH_UNIT(RATIO_MEASURE(0.5),#2);\n"
        "#6=UNCERTAINTY_MEASURE_WITH_UNIT(1.E-05,#1,'','');\n"
        "#7=UMWU(LENGTH_MEASURE_X(0.01),#1,'a','b');\n"
        "#8=DIMENSIONAL_EXPONENTS(1.,0.,0.,0.,0.,0.,0.);\n"
        "#9=(CONVERSION_BASED_UNIT('INCH',#4) LENGTH_UNIT() NAMED_UNIT(#8));");
    ASSERT_TRUE(first->ok);
    // None of the differing type names is worth a warning; any name with a number in its list is
    // accepted as the value.
    EXPECT_TRUE(first->warnings.empty()) << ::testing::PrintToString(first->warnings);
    const auto* u = first->as<St_UncertaintyMeasrWUnit>(3);
    ASSERT_NE(u, nullptr);
    EXPECT_EQ(u->getValue(), 1e-7);
    ASSERT_NE(first->as<St_LenMeasureWUnit>(4), nullptr);
    EXPECT_EQ(first->as<St_LenMeasureWUnit>(4)->getValue(), 25.4);
    ASSERT_NE(first->as<St_PlnAngMeasureWUnit>(5), nullptr);
    EXPECT_EQ(first->as<St_PlnAngMeasureWUnit>(5)->getValue(), 0.5);
    ASSERT_NE(first->as<St_UncertaintyMeasrWUnit>(7), nullptr);
    EXPECT_EQ(first->as<St_UncertaintyMeasrWUnit>(7)->getValue(), 0.01);
    // A conversion factor of another length type still gives the unit.
    EXPECT_NEAR(St_UnitFactorOf(first->byId(9), St_UnitKind::Length), 0.0254, 1e-15);

    const std::string w1 = testfile::writtenRecords(first->repo, &first->header);
    // Two records change in writing. The bare 1.E-05 of #6 gets LENGTH_MEASURE, and the short name
    // UMWU of #7 becomes the long one. The other three come out as they went in.
    for (const char* record : {"#3=UNCERTAINTY_MEASURE_WITH_UNIT(POSITIVE_LENGTH_MEASURE(1.E-07),#1,"
                               "'distance_accuracy_value','');",
                               "#4=LENGTH_MEASURE_WITH_UNIT(POSITIVE_LENGTH_MEASURE(25.4),#1);",
                               "#5=PLANE_ANGLE_MEASURE_WITH_UNIT(RATIO_MEASURE(0.5),#2);",
                               "#6=UNCERTAINTY_MEASURE_WITH_UNIT(LENGTH_MEASURE(1.E-05),#1,'','');",
                               "#7=UNCERTAINTY_MEASURE_WITH_UNIT(LENGTH_MEASURE_X(0.01),#1,'a','b');"})
        EXPECT_NE(w1.find(record), std::string::npos) << record << "\n" << w1;
    auto second = testfile::readRecords(w1);
    ASSERT_TRUE(second->ok);
    // The comparison is with the first written text, not the input, because the first pass may add
    // types and long names. After that a further pass must change nothing.
    EXPECT_EQ(testfile::writtenRecords(second->repo, &second->header), w1);

    // A name without a list is no typed value: no real, reported.
    auto bare = testfile::readRecords("#1=(LENGTH_UNIT() NAMED_UNIT(*) SI_UNIT(.MILLI.,.METRE.));\n"
                                      "#2=UNCERTAINTY_MEASURE_WITH_UNIT(ABC,#1,'','');");
    ASSERT_TRUE(bare->ok);
    EXPECT_TRUE(mentions(bare->warnings, "Entity #2 (UNCERTAINTY_MEASURE_WITH_UNIT), parameter 1: the value is not of the "
                                         "type due (ABC); the record is kept as read"));
    // The record falls back to a generic element instead of a measure with a made-up value, and so
    // the write below can give back ABC unchanged.
    EXPECT_TRUE(bare->at(2)->isGeneric());
    const std::string bareText = testfile::writtenRecords(bare->repo, &bare->header);
    EXPECT_NE(bareText.find("#2=UNCERTAINTY_MEASURE_WITH_UNIT(ABC,#1,'','');"), std::string::npos) << bareText;

    // A measure made from a typed value takes its type.
    St_Repository repo;
    auto* mm = new St_UniversalUnit(new St_LengthUnit(), new St_NamedUnit(),
                                    new St_SIUnit(St_Enum::E_MILLI, St_Enum::E_METRE));
    repo.append(mm);
    // The type comes from the C++ class of the value passed in, so 2e-6 goes out as
    // POSITIVE_LENGTH_MEASURE(2.E-06). The text searched for ends at "#", since the number of the
    // unit is left to the writer.
    repo.append(new St_UncertaintyMeasrWUnit(mm, St_PositiveLenMeasure(2e-6)));
    EXPECT_NE(testfile::writtenRecords(repo).find("=UNCERTAINTY_MEASURE_WITH_UNIT(POSITIVE_LENGTH_MEASURE(2.E-06),#"),
              std::string::npos);
}

// Covers sound units and units that do not fit the measure. A unit that says nothing about the
// kind asked for gives the neutral 1.0, in contrast to the -1.0 of a unit whose size is unknown.
TEST(Units, MeasuresAnswerTheFactorOfTheirOwnUnit) {
    EngineSession engine;
    auto r = testfile::readRecords("#1=(LENGTH_UNIT() NAMED_UNIT(*) SI_UNIT(.MILLI.,.METRE.));\n"
                       "#2=SI_UNIT(*,.CENTI.,.METRE.);\n"
                       "#3=(NAMED_UNIT(*) SI_UNIT(.MILLI.,.METRE.));\n"
                       "#4=(NAMED_UNIT(*) PLANE_ANGLE_UNIT() SI_UNIT($,.RADIAN.));\n"
                       "#10=LENGTH_MEASURE_WITH_UNIT(LENGTH_MEASURE(25.4),#1);\n"
                       "#11=LENGTH_MEASURE_WITH_UNIT(LENGTH_MEASURE(25.4),#2);\n"
                       "#12=LENGTH_MEASURE_WITH_UNIT(LENGTH_MEASURE(25.4),#3);\n"
                       "#13=LENGTH_MEASURE_WITH_UNIT(LENGTH_MEASURE(25.4),#98);\n"
                       "#14=PLANE_ANGLE_MEASURE_WITH_UNIT(PLANE_ANGLE_MEASURE(0.0174532925),#4);\n"
                       "#15=PLANE_ANGLE_MEASURE_WITH_UNIT(PLANE_ANGLE_MEASURE(0.5),#1);\n"
                       "#16=LMWU(LENGTH_MEASURE(2.),#1);\n"
                       "#17=PAMWU(PLANE_ANGLE_MEASURE(2.),#4);");
    ASSERT_TRUE(r->ok);
    // #13: a unit that never comes.
    EXPECT_EQ(r->warnings, std::vector<std::string>{"#98 referenced by #13 is not in the file"});
    const struct {
        int id;
        double factor;
    } cases[] = {{10, 0.001}, {11, 0.01}, {12, 1.0}, {13, 1.0}, {14, 1.0}, {15, 1.0}, {16, 0.001}, {17, 1.0}};
    // #12 has a millimetre without the LENGTH_UNIT part, #13 a missing unit and #15 a length unit
    // for an angle; all three answer 1.0. #10 and #11 show the real factors, 0.001 and 0.01, and
    // #16 and #17 the same by short record names.
    for (const auto& c : cases) {
        St_DataElement* e = r->byId(c.id);
        // The cast picks the measure class that was built. A null from byId fails both casts and
        // ends in ADD_FAILURE, so a missing record cannot pass unnoticed.
        if (auto* l = dynamic_cast<St_LenMeasureWUnit*>(e)) {
            EXPECT_DOUBLE_EQ(l->getUnitFactor(), c.factor) << c.id;
        } else if (auto* a = dynamic_cast<St_PlnAngMeasureWUnit*>(e)) {
            EXPECT_DOUBLE_EQ(a->getUnitFactor(), c.factor) << c.id;
        } else {
            ADD_FAILURE() << "#" << c.id << " is no measure with unit";
        }
    }
}

// Adds short-named records such as SUNT, CNBSUN and UMWU to the chain. They must become the same
// classes as the long names, give the same factors and be written with long names.
TEST(Units, RecordsWriteBackAsTheyReadInLongAndShortNames) {
    EngineSession engine;
    const std::string records =
        std::string(kChain) +
        "\n#20=UNCERTAINTY_MEASURE_WITH_UNIT(LENGTH_MEASURE(1.E-05),#1,'distance_accuracy_value','confusion accuracy');"
        "\n#21=(LNGUNT() NMDUNT(*) SUNT(.CENTI.,.METRE.));\n#22=SUNT(*,.KILO.,.METRE.);"
        "\n#23=(CNBSUN('INCH',#2) LNGUNT() NMDUNT(#3));\n#24=UMWU(LENGTH_MEASURE(0.01),#21,'a','b');"
        "\n#25=(NMDUNT(*) PLANUN() SUNT(.MILLI.,.RADIAN.));\n#26=DMNEXP(0.,1.,0.,0.,0.,0.,0.);";
    auto first = testfile::readRecords(records);
    ASSERT_TRUE(first->ok);
    EXPECT_TRUE(first->warnings.empty()) << ::testing::PrintToString(first->warnings);
    // The short names are resolved before any factor is worked out: centi gives 0.01, kilo 1000,
    // the inch 25.4 * 0.001 and the milliradian 0.001.
    EXPECT_DOUBLE_EQ(St_UnitFactorOf(first->byId(21), St_UnitKind::Length), 0.01);
    EXPECT_DOUBLE_EQ(St_UnitFactorOf(first->byId(22), St_UnitKind::Length), 1000.0);
    EXPECT_NEAR(St_UnitFactorOf(first->byId(23), St_UnitKind::Length), 0.0254, 1e-15);
    EXPECT_DOUBLE_EQ(St_UnitFactorOf(first->byId(25), St_UnitKind::PlaneAngle), 0.001);
    auto* dims = dynamic_cast<St_DimensionalExp*>(first->byId(26));
    ASSERT_NE(dims, nullptr);
    // Here the second exponent is the one set, the counterpart to the length exponent in #3.
    EXPECT_EQ(dims->mass, 1.0);
    EXPECT_NE(dynamic_cast<St_UncertaintyMeasrWUnit*>(first->byId(24)), nullptr);
    auto* u = dynamic_cast<St_UncertaintyMeasrWUnit*>(first->byId(20));
    ASSERT_NE(u, nullptr);
    EXPECT_EQ(u->getValue(), 1e-5);
    EXPECT_STREQ(u->label.c_str(), "distance_accuracy_value");
    // The measure points to the very element the repository holds under #1, not to a copy of it.
    EXPECT_EQ(u->unit, first->byId(1));

    const std::string w1 = testfile::writtenRecords(first->repo, &first->header);
    // Values, names and references survive; a bare measure gets its type.
    for (const char* part : {"SI_UNIT(.MILLI.,.METRE.)", "LENGTH_MEASURE_WITH_UNIT(LENGTH_MEASURE(25.4),#1)",
                             "CONVERSION_BASED_UNIT('FOOT',#5)", "LENGTH_MEASURE_WITH_UNIT(LENGTH_MEASURE(3.),#6)",
                             "DIMENSIONAL_EXPONENTS(1.,0.,0.,0.,0.,0.,0.)", "PLANE_ANGLE_UNIT()",
                             "PLANE_ANGLE_MEASURE_WITH_UNIT(PLANE_ANGLE_MEASURE(0.0174532925199433),#9)",
                             "UNCERTAINTY_MEASURE_WITH_UNIT(LENGTH_MEASURE(1.E-05),#1,'distance_accuracy_value',"
                             "'confusion accuracy')",
                             "#22=SI_UNIT(*,.KILO.,.METRE.)", "SI_UNIT(.CENTI.,.METRE.)"})
        EXPECT_NE(w1.find(part), std::string::npos) << part << "\n" << w1;
    auto second = testfile::readRecords(w1);
    ASSERT_TRUE(second->ok);
    // Equal counts show that no record was dropped or split in writing, which a search for single
    // texts would not tell.
    EXPECT_EQ(second->repo.elements().size(), first->repo.elements().size());
    EXPECT_EQ(testfile::writtenRecords(second->repo, &second->header), w1);
    // The yard needs the references from #8 down to #1, so its factor shows that the whole chain
    // survived the round trip.
    EXPECT_NEAR(St_UnitFactorOf(second->byId(8), St_UnitKind::Length), 0.9144, 1e-15);
}

// The other direction: the units are put together in code, not read, then written and read back.
// The factors after the round trip show that the built objects mean the same as records from a
// file.
TEST(Units, WrittenUnitsAreTheComplexInstancesOfTheirParts) {
    EngineSession engine;
    St_Repository repo;
    auto* mm = new St_UniversalUnit(new St_LengthUnit(), new St_NamedUnit(),
                                    new St_SIUnit(St_Enum::E_MILLI, St_Enum::E_METRE));
    auto* rad = new St_UniversalUnit(new St_NamedUnit(), new St_PlaneAngleUnit(), new St_SIUnit(St_Enum::E_OMITTED, St_Enum::E_RADIAN));
    auto* angle = new St_PlnAngMeasureWUnit(0.0174532925, rad);
    auto* dims = new St_DimensionalExp(0, 0, 0, 0, 0, 0, 0);
    // The degree refers to the measure, which in turn refers to the radian, and its named unit
    // refers to the exponents. Every element referred to is therefore appended below as well.
    auto* degree = new St_UniversalUnit(new St_ConvUnit(Zr_String("DEGREE"), angle), new St_NamedUnit(dims),
                                        new St_PlaneAngleUnit());
    auto* sr = new St_UniversalUnit(new St_NamedUnit(), new St_SIUnit(St_Enum::E_OMITTED, St_Enum::E_STERADIAN),
                                    new St_SolidAngleUnit());
    auto* uncertainty = new St_UncertaintyMeasrWUnit(mm, St_LenMeasure(0.01));
    // The casts give all entries one type, which a braced list in a range-for needs. Only whole
    // instances are listed; the parts go out inside their St_UniversalUnit.
    for (St_DataElement* e : {static_cast<St_DataElement*>(mm), static_cast<St_DataElement*>(rad),
                              static_cast<St_DataElement*>(angle), static_cast<St_DataElement*>(dims),
                              static_cast<St_DataElement*>(degree), static_cast<St_DataElement*>(sr),
                              static_cast<St_DataElement*>(uncertainty)})
        repo.append(e);
    // The expected texts leave out the instance numbers, because the elements were made without
    // any and the writer gives them out.
    const std::string text = testfile::writtenRecords(repo);
    // Parts in the order given, written as one complex instance each.
    for (const char* part : {"= (LENGTH_UNIT()NAMED_UNIT(*)SI_UNIT(.MILLI.,.METRE.));",
                             "= (NAMED_UNIT(*)PLANE_ANGLE_UNIT()SI_UNIT($,.RADIAN.));",
                             "=PLANE_ANGLE_MEASURE_WITH_UNIT(PLANE_ANGLE_MEASURE(0.0174532925),#",
                             "=DIMENSIONAL_EXPONENTS(0.,0.,0.,0.,0.,0.,0.);",
                             "= (CONVERSION_BASED_UNIT('DEGREE',#", "PLANE_ANGLE_UNIT());",
                             "= (NAMED_UNIT(*)SI_UNIT($,.STERADIAN.)SOLID_ANGLE_UNIT());",
                             "=UNCERTAINTY_MEASURE_WITH_UNIT(LENGTH_MEASURE(0.01),#"})
        EXPECT_NE(text.find(part), std::string::npos) << part << "\n" << text;
    // What was written reads back to the same factors.
    auto back = testfile::readRecords(text);
    ASSERT_TRUE(back->ok);
    EXPECT_TRUE(back->warnings.empty()) << ::testing::PrintToString(back->warnings);
    int lengths = 0, degrees = 0;
    // With the numbers unknown, the units are found by their parts while walking over all
    // elements.
    for (St_DataElement* e : back->repo.elements()) {
        const St_Value* parts = St_ComplexParts(e);
        // Simple records such as the measures and the exponents have no parts and are passed over.
        if (!parts) continue;
        if (parts->findPart("LENGTH_UNIT", nullptr)) {
            EXPECT_DOUBLE_EQ(St_UnitFactorOf(e, St_UnitKind::Length), 0.001);
            ++lengths;
        }
        // The only conversion-based unit built above is the degree, so it is asked for an angle:
        // 0.0174532925 * 1.0.
        if (parts->findPart("CONVERSION_BASED_UNIT", nullptr)) {
            EXPECT_DOUBLE_EQ(St_UnitFactorOf(e, St_UnitKind::PlaneAngle), 0.0174532925);
            ++degrees;
        }
    }
    // The counts make sure that the loop did check something. The radian and the steradian add to
    // neither, having no LENGTH_UNIT and no CONVERSION_BASED_UNIT part.
    EXPECT_EQ(lengths, 1);
    EXPECT_EQ(degrees, 1);
}

// The length scale: an explicit read scale, else the export scale times the
// file's metres per unit; the option's "unset" -1 in any spelling.
TEST(UnitData, LengthScaleTakesAReadScaleOnlyWhenOneIsSet) {
    EngineSession engine;
    ASSERT_NE(St_OptionDoc::ReadScaleFactor, nullptr);
    ASSERT_NE(St_OptionDoc::ExportScale, nullptr);
    // The unit data is shared by the whole process, so the values set below would reach later
    // tests. The copy is put back at the end.
    const St_UnitData saved = St_System::unitData;
    // A read scale of 2.5 wins whatever the other two numbers are. With -1 the product counts:
    // 1000 * 0.0254 = 25.4, or 1 * 0.01 = 0.01 for "-0.1E1". The string rows show that the option
    // is compared as a number and not as text.
    const struct {
        TARVValue readScale;
        double exportScale;
        double lengthFactor;
        double scale;
    } cases[] = {
        {TARVValue(2.5), 1000.0, 0.001, 2.5},
        {TARVValue(2.5), 1.0, 0.0254, 2.5},
        {TARVValue(-1.0), 1000.0, 0.001, 1.0},
        {TARVValue(-1.0), 1000.0, 0.0254, 25.4},
        {TARVValue("-1"), 1000.0, 0.001, 1.0},
        {TARVValue("-1.0"), 1000.0, 0.001, 1.0},
        {TARVValue("-1.E0"), 1000.0, 0.01, 10.0},
        {TARVValue("-0.1E1"), 1.0, 0.01, 0.01},
        {TARVValue("0.5"), 1.0, 0.01, 0.5},
        // No scale at all, or a mirroring one, leaves the units in charge.
        {TARVValue(0.0), 1000.0, 0.001, 1.0},
        {TARVValue(-2.0), 1000.0, 0.001, 1.0},
    };
    for (const auto& c : cases) {
        ASSERT_TRUE(St_OptionDoc::ReadScaleFactor->SetValue(c.readScale).IsSuccess());
        ASSERT_TRUE(St_OptionDoc::ExportScale->SetValue(c.exportScale).IsSuccess());
        // Set by hand in place of a file's unit: metres per file unit, so 0.001 stands for
        // millimetres.
        St_System::unitData.lengthFactor = c.lengthFactor;
        EXPECT_NEAR(St_System::unitData.getLengthScale(), c.scale, 1e-12)
            << TARVOptionUtils::GetDoubleValue(St_OptionDoc::ReadScaleFactor, 0.0) << " " << c.exportScale;
    }
    St_System::unitData = saved;
}

TEST(UnitData, ATargetUnitIsAppliedOnce) {
    EngineSession engine;
    const St_UnitData saved = St_System::unitData;
    // The read scale must be unset here, since an explicit one would win and hide the effect of
    // the target unit.
    ASSERT_TRUE(St_OptionDoc::ReadScaleFactor->SetValue(-1.0).IsSuccess());
    // The scale is metres per file unit divided by metres per target unit: inches to millimetres
    // give 0.0254 / 0.001 = 25.4, millimetres to metres 0.001 / 1 = 0.001.
    const struct {
        double metresPerFileUnit;
        const Zr_Unit* target;
        double scale; // target units per file unit
    } cases[] = {
        {0.001, &Zr_Unit::mm, 1.0},
        {0.001, &Zr_Unit::meter, 0.001},
        {0.0254, &Zr_Unit::mm, 25.4},
        {0.01, &Zr_Unit::cm, 1.0},
        {1.0, &Zr_Unit::mm, 1000.0},
    };
    for (const auto& c : cases) {
        St_System::unitData.lengthFactor = c.metresPerFileUnit;
        // The same unit data serves all rows, so each call has to replace the target of the row
        // before and not build on it.
        St_System::unitData.applyTargetUnit(*c.target);
        // The tolerance grows with the scale, as the expected values run from 0.001 to 1000.
        EXPECT_NEAR(St_System::unitData.getLengthScale(), c.scale, 1e-9 * c.scale);
        // Applying it again (a second document call) changes nothing.
        St_System::unitData.applyTargetUnit(*c.target);
        EXPECT_NEAR(St_System::unitData.getLengthScale(), c.scale, 1e-9 * c.scale);
        // The target unit must leave the file's own factor alone. If it were folded into
        // lengthFactor, the second call would convert a value already converted.
        EXPECT_EQ(St_System::unitData.lengthFactor, c.metresPerFileUnit);
    }
    St_System::unitData = saved;
}
