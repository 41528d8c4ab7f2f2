// Representation contexts: the length factor, plane-angle factor and length
// unit name of hand-written contexts, worked out by hand, and of every corpus
// file against the independent kernel's reading of it (the peer figures of
// the catalogue, in millimetres).
#include "corpus_files.h"
#include "st_contexts.h"
#include "st_generic.h"
#include "st_measures.h"
#include "st_point.h"
#include "st_units.h"
#include "st_vertex.h"
#include "test_file_read.h"
#include "zunto_engine.h"
#include "zunto_run.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <dirent.h>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

namespace {

using testfile::takeWarnings;

// One degree in radians, pi/180. Record #8 below writes it as 0.0174532925199433, which differs by
// about 5e-18, well inside the 1e-15 the angle checks allow.
const double kDegree = 0.017453292519943295;

// Units the contexts below refer to.
const char kUnits[] =
    "#1=(LENGTH_UNIT() NAMED_UNIT(*) SI_UNIT(.MILLI.,.METRE.));\n"
    "#2=(NAMED_UNIT(*) PLANE_ANGLE_UNIT() SI_UNIT($,.RADIAN.));\n"
    "#3=(NAMED_UNIT(*) SI_UNIT($,.STERADIAN.) SOLID_ANGLE_UNIT());\n"
    "#4=DIMENSIONAL_EXPONENTS(1.,0.,0.,0.,0.,0.,0.);\n"
    "#5=LENGTH_MEASURE_WITH_UNIT(LENGTH_MEASURE(25.4),#1);\n"
    "#6=(CONVERSION_BASED_UNIT('INCH',#5) LENGTH_UNIT() NAMED_UNIT(#4));\n"
    "#7=DIMENSIONAL_EXPONENTS(0.,0.,0.,0.,0.,0.,0.);\n"
    "#8=PLANE_ANGLE_MEASURE_WITH_UNIT(PLANE_ANGLE_MEASURE(0.0174532925199433),#2);\n"
    "#9=(CONVERSION_BASED_UNIT('DEGREE',#8) NAMED_UNIT(#7) PLANE_ANGLE_UNIT());\n"
    "#10=LENGTH_MEASURE_WITH_UNIT(LENGTH_MEASURE(12.),#6);\n"
    "#11=(CONVERSION_BASED_UNIT('FOOT',#10) LENGTH_UNIT() NAMED_UNIT(#4));\n"
    "#12=(LENGTH_UNIT() NAMED_UNIT(*) SI_UNIT($,.METRE.));\n"
    "#13=(LENGTH_UNIT() NAMED_UNIT(*) SI_UNIT(.CENTI.,.METRE.));\n"
    "#14=(LENGTH_UNIT() NAMED_UNIT(*) SI_UNIT(.KILO.,.METRE.));\n"
    "#15=(LENGTH_UNIT() NAMED_UNIT(*) SI_UNIT(.MILLI.,.GRAM.));\n"
    "#16=LENGTH_MEASURE_WITH_UNIT(LENGTH_MEASURE(0.),#1);\n"
    "#17=(CONVERSION_BASED_UNIT('NOTHING',#16) LENGTH_UNIT() NAMED_UNIT(#4));\n"
    "#18=SI_UNIT(*,.MILLI.,.METRE.);\n"
    "#19=(LNGUNT() NMDUNT(*) SUNT(.MILLI.,.METRE.));\n"
    "#20=(CONVERSION_BASED_UNIT('METRE',#21) LENGTH_UNIT() NAMED_UNIT(#4));\n"
    "#21=LENGTH_MEASURE_WITH_UNIT(LENGTH_MEASURE(1000.),#1);\n"
    "#22=UNCERTAINTY_MEASURE_WITH_UNIT(LENGTH_MEASURE(1.E-05),#1,'distance_accuracy_value','');\n"
    "#23=PRODUCT('a','a','',());\n"
    "#24=(LENGTH_UNIT() NAMED_UNIT(*) SI_UNIT(.FOO.,.METRE.));\n"
    "#25=(CONVERSION_BASED_UNIT('INCH',#4) LENGTH_UNIT() NAMED_UNIT(#4));\n"
    "#26=(LENGTH_UNIT() NAMED_UNIT(*) SI_UNIT(.PICO.,.METRE.));\n";

// Builds a complex context record numbered id. The units text goes in as it stands and must bring
// its own parentheses: "(#1,#2)" becomes GLOBAL_UNIT_ASSIGNED_CONTEXT((#1,#2)), and "()" gives an
// empty list. The record refers to #22 for its uncertainty, so it has to be read together with
// kUnits.
std::string context(int id, const std::string& units) {
    return "#" + std::to_string(id) +
           "=(GEOMETRIC_REPRESENTATION_CONTEXT(3) GLOBAL_UNCERTAINTY_ASSIGNED_CONTEXT((#22)) "
           "GLOBAL_UNIT_ASSIGNED_CONTEXT(" +
           units + ") REPRESENTATION_CONTEXT('ctx','3D'));\n";
}

// One row of the table: a context record and the answers expected of it. The unit records are not
// part of the row; the loop puts kUnits in front of the record before reading.
struct ContextCase {
    const char* what;
    std::string record; // the context, #100
    // Metres per file unit, so 0.001 stands for the millimetre.
    double length;
    // Radians per file unit, 1.0 for the radian itself.
    double angle;
    // Compared exactly; the empty string means that the context yields no name, which does not
    // imply that the factor is a default: the kilometre has 1000.0 and no name.
    const char* name;
    const char* warning; // a part of the one warning expected, or null
    bool unknown = false; // a length unit given that cannot be used
};

} // namespace

// Reads each record afresh and puts the same four questions to it: the length factor, the length
// factor or unknown, the angle factor and the unit name. The warnings of the reading and of the
// questions are judged together at the end of each round.
TEST(Contexts, HandWrittenContextsGiveTheirUnits) {
    EngineSession engine;
    // Conversion-based units are worked out along their chain of references. The inch #6 points to
    // #5, 25.4 of the millimetre #1, so 25.4 * 0.001 = 0.0254. The foot #11 points to #10, 12 of
    // the inch #6, so 12 * 0.0254 = 0.3048. The metre #20 is 1000 * 0.001 = 1.0 and answers with
    // its own spelling METRE, where the SI record #12 answers METER.
    const ContextCase cases[] = {
        {"millimetre and radian", context(100, "(#1,#2,#3)"), 0.001, 1.0, "MILLIMETER", nullptr},
        {"inch and degree, conversion-based", context(100, "(#6,#9,#3)"), 0.0254, kDegree, "INCH", nullptr},
        {"a foot in inches", context(100, "(#11,#9,#3)"), 0.3048, kDegree, "FOOT", nullptr},
        {"the metre", context(100, "(#2,#12,#3)"), 1.0, 1.0, "METER", nullptr},
        {"the centimetre", context(100, "(#13,#2)"), 0.01, 1.0, "CENTIMETER", nullptr},
        {"the kilometre has no name", context(100, "(#14,#2)"), 1000.0, 1.0, "", nullptr},
        {"a metre converted from millimetres keeps its own name", context(100, "(#20,#2)"), 1.0, 1.0, "METRE",
         nullptr},
        {"short names", "#100=(GMRPCN(3) GUAC((#19,#2)) RPRCNT('a','b'));\n", 0.001, 1.0, "MILLIMETER", nullptr},
        // No plane-angle unit: the radian; the length is still found.
        {"no plane-angle unit", context(100, "(#1,#3)"), 0.001, 1.0, "MILLIMETER", nullptr},
        // No usable length unit: the millimetre, and no name.
        {"a simple-instance context", "#100=REPRESENTATION_CONTEXT('id','type');\n", 0.001, 1.0, "", nullptr},
        {"a complex context without unit part",
         "#100=(GEOMETRIC_REPRESENTATION_CONTEXT(3) REPRESENTATION_CONTEXT('a','b'));\n", 0.001, 1.0, "", nullptr},
        {"no length unit", context(100, "(#2,#3)"), 0.001, 1.0, "", nullptr},
        {"no units at all", context(100, "()"), 0.001, 1.0, "", nullptr},
        {"a gram used as a length", context(100, "(#15,#2)"), 0.001, 1.0, "", ".GRAM.", true},
        // A length unit of unknown size: reported, the millimetre for the
        // geometry, unknown for the file unit.
        {"a length of zero metres", context(100, "(#17,#2)"), 0.001, 1.0, "", "'NOTHING'", true},
        {"a prefix that is none", context(100, "(#24,#2)"), 0.001, 1.0, "", "Entity #24 (SI_UNIT): .FOO.", true},
        {"an inch without factor", context(100, "(#25,#2)"), 0.001, 1.0, "", "Entity #25 (CONVERSION_BASED_UNIT)", true},
        // However small, a size above zero is a unit.
        {"the picometre", context(100, "(#26,#2)"), 1e-12, 1.0, "", nullptr},
        {"a simple SI_UNIT record is no length unit", context(100, "(#18,#2)"), 0.001, 1.0, "", nullptr},
        {"units that are no units", context(100, "(#23,#22,#5,#1)"), 0.001, 1.0, "MILLIMETER", nullptr},
        {"a unit the file does not hold", context(100, "(#999,#9)"), 0.001, kDegree, "", "#999"},
        {"the first of two length units", context(100, "(#6,#1,#2)"), 0.0254, 1.0, "INCH", nullptr},
    };
    for (const ContextCase& c : cases) {
        auto r = testfile::readRecords(std::string(kUnits) + c.record);
        ASSERT_TRUE(r->ok) << c.what;
        St_DataElement* ctx = r->byId(100);
        ASSERT_NE(ctx, nullptr) << c.what;
        // Starts from what the reading reported; the warnings raised by the questions are added
        // below. A fault may thus be reported at either stage, but not at both, since that would
        // make two.
        std::vector<std::string> warnings = r->warnings;
        // The tolerance is relative, because the factors run from 1e-12 to 1000. For the picometre
        // it comes to 1e-27; a fixed 1e-15 would let an error of a tenth of a percent pass there.
        EXPECT_NEAR(getContextLengthFactor(ctx), c.length, 1e-15 * c.length) << c.what;
        // The two length questions part ways only for a length unit that is given but has no
        // usable size: the plain one falls back to 0.001, the other returns the unknown marker. In
        // the remaining rows they must agree to the last bit. A missing unit such as #999 warns as
        // well, yet counts as no unit given and not as an unknown one.
        const double counted = c.unknown ? St_kUnknownLengthFactor : getContextLengthFactor(ctx);
        EXPECT_EQ(getContextLengthFactorOrUnknown(ctx), counted) << c.what;
        EXPECT_NEAR(getContextAngleFactor(ctx), c.angle, 1e-15) << c.what;
        EXPECT_STREQ(getContextLengthUnitName(ctx).c_str(), c.name) << c.what;
        for (const std::string& w : takeWarnings()) warnings.push_back(w);
        if (c.warning) {
            // Three of the four questions concern the length unit, yet a single warning is allowed
            // in total, so asking again must not report the same record again.
            ASSERT_EQ(warnings.size(), 1u) << c.what << ::testing::PrintToString(warnings);
            EXPECT_NE(warnings[0].find(c.warning), std::string::npos) << warnings[0];
        } else {
            EXPECT_TRUE(warnings.empty()) << c.what << ::testing::PrintToString(warnings);
        }
    }
    // A null context is answered like one that gives no units. Even the question that can answer
    // unknown returns the default here, as nothing unusable was given.
    EXPECT_EQ(getContextLengthFactor(nullptr), St_kDefaultLengthFactor);
    EXPECT_EQ(getContextLengthFactorOrUnknown(nullptr), St_kDefaultLengthFactor);
    EXPECT_EQ(getContextAngleFactor(nullptr), St_kDefaultAngleFactor);
    EXPECT_TRUE(getContextLengthUnitName(nullptr).isEmpty());
}

// Looks below the factors at the typed parts of a context: the unit part, the unit chosen for
// length and for angle, and the two parts that carry the identifiers and the uncertainty. Then the
// records are written and read back.
TEST(Contexts, TheUnitPartAndItsUnitsAreTyped) {
    EngineSession engine;
    auto r = testfile::readRecords(std::string(kUnits) + context(100, "(#6,#9,#3)"));
    ASSERT_TRUE(r->ok);
    const St_GlobalUnitAssContext* guac = St_ContextUnitPart(r->byId(100));
    ASSERT_NE(guac, nullptr);
    ASSERT_EQ(guac->units.size(), 3u);
    const St_DataElement* record = nullptr;
    // The unit is returned as its typed conversion part, while the second argument receives the
    // file's record it was found in. The two are checked apart: the part by its name, the record
    // by its identity with #6.
    const auto* inch = dynamic_cast<const St_ConvUnit*>(getGuacLengthUnit(guac, &record));
    ASSERT_NE(inch, nullptr);
    EXPECT_EQ(record, r->byId(6));
    EXPECT_STREQ(inch->getName().c_str(), "INCH");
    const auto* degree = dynamic_cast<const St_ConvUnit*>(getGuacAngleUnit(guac, &record));
    ASSERT_NE(degree, nullptr);
    EXPECT_EQ(record, r->byId(9));
    // The parts of a complex instance are looked up by name, with the long and the short form
    // given together, so one call serves files written in either form. This record uses the long
    // names.
    const St_Value* parts = St_ComplexParts(r->byId(100));
    ASSERT_NE(parts, nullptr);
    const auto* rc = dynamic_cast<const St_RepresentationContext*>(parts->findPart("REPRESENTATION_CONTEXT", "RPRCNT"));
    ASSERT_NE(rc, nullptr);
    EXPECT_STREQ(rc->identifier.c_str(), "ctx");
    EXPECT_STREQ(rc->type.c_str(), "3D");
    const auto* gc = dynamic_cast<const St_GlobalUncertaintyAssContext*>(
        parts->findPart("GLOBAL_UNCERTAINTY_ASSIGNED_CONTEXT", "GC"));
    ASSERT_NE(gc, nullptr);
    ASSERT_EQ(gc->uncertainty.size(), 1u);
    // Compares pointers: the reference (#22) must have been resolved to the very element the
    // repository holds, not to a copy with the same content.
    EXPECT_EQ(gc->uncertainty[0], r->byId(22));

    // The rewrite reads back to the same answers and is a fixed point.
    const std::string w1 = testfile::writtenRecords(r->repo, &r->header);
    EXPECT_NE(w1.find("GLOBAL_UNIT_ASSIGNED_CONTEXT((#6,#9,#3))"), std::string::npos) << w1;
    EXPECT_NE(w1.find("REPRESENTATION_CONTEXT('ctx','3D')"), std::string::npos) << w1;
    EXPECT_NE(w1.find("GLOBAL_UNCERTAINTY_ASSIGNED_CONTEXT((#22))"), std::string::npos) << w1;
    auto again = testfile::readRecords(w1);
    ASSERT_TRUE(again->ok);
    // The second writing is compared with the first, not with the hand-written text, which is
    // checked only by fragments because the writer has a layout of its own.
    EXPECT_EQ(testfile::writtenRecords(again->repo, &again->header), w1);
    EXPECT_NEAR(getContextLengthFactor(again->byId(100)), 0.0254, 1e-15);
    EXPECT_STREQ(getContextLengthUnitName(again->byId(100)).c_str(), "INCH");
}

// Goes the other way round: the context is built from objects in memory, asked for its units,
// written, and read back. The answers must be the same before and after.
TEST(Contexts, WrittenContextsGiveTheirUnitsAndReadBack) {
    EngineSession engine;
    St_Repository repo;
    auto* mm = new St_UniversalUnit(new St_LengthUnit(), new St_NamedUnit(),
                                    new St_SIUnit(St_Enum::E_MILLI, St_Enum::E_METRE));
    auto* rad = new St_UniversalUnit(new St_NamedUnit(), new St_PlaneAngleUnit(),
                                     new St_SIUnit(St_Enum::E_OMITTED, St_Enum::E_RADIAN));
    // The uncertainty and the context refer to the same millimetre object, so the unit is appended
    // to the repository once and both records point to it.
    auto* uncertainty = new St_UncertaintyMeasrWUnit(mm, 0.001);
    // The third unit is left null. The context must still answer for length and angle.
    auto* ctx = new St_UniversalRepContext(new St_GeomRepresentContext(3), new St_GlobalUncertaintyAssContext(uncertainty),
                                           new St_GlobalUnitAssContext(mm, rad, nullptr),
                                           new St_RepresentationContext(Zr_String("ID1"), Zr_String("3D")));
    // Write-side contexts answer like read ones.
    EXPECT_DOUBLE_EQ(getContextLengthFactor(ctx), 0.001);
    EXPECT_DOUBLE_EQ(getContextAngleFactor(ctx), 1.0);
    EXPECT_STREQ(getContextLengthUnitName(ctx).c_str(), "MILLIMETER");
    // Referenced elements first: a reference to an element not yet numbered
    // numbers it and hands it to the repository.
    repo.append(mm);
    repo.append(rad);
    repo.append(uncertainty);
    repo.append(ctx);
    const std::string text = testfile::writtenRecords(repo);
    // The search text stops right after "((#" because the number of the uncertainty is given out
    // by the repository and is not known here. It also shows that the writer puts no blank between
    // the parts.
    EXPECT_NE(text.find("= (GEOMETRIC_REPRESENTATION_CONTEXT(3)GLOBAL_UNCERTAINTY_ASSIGNED_CONTEXT((#"), std::string::npos)
        << text;
    EXPECT_NE(text.find("REPRESENTATION_CONTEXT('ID1','3D'));"), std::string::npos) << text;
    auto back = testfile::readRecords(text);
    ASSERT_TRUE(back->ok) << text;
    St_ContextUnits units;
    // The context is found by searching, as the test does not fix the number it was written under.
    ASSERT_TRUE(St_FirstContextUnits(back->repo, units));
    EXPECT_DOUBLE_EQ(units.lengthFactor, 0.001);
    EXPECT_DOUBLE_EQ(units.angleFactor, 1.0);
    EXPECT_STREQ(units.lengthName.c_str(), "MILLIMETER");
}

// Four contexts stand in order: #100 is a simple instance, #101 is complex but has no unit part,
// #102 gives inches and #103 millimetres. The search must pass over the first two and stop at
// #102, so a result of 0.001 would mean that it had gone on to the last one.
TEST(Contexts, TheFirstContextThatAssignsUnitsIsFound) {
    EngineSession engine;
    auto r = testfile::readRecords(std::string(kUnits) + "#100=REPRESENTATION_CONTEXT('id','type');\n" +
                       "#101=(GEOMETRIC_REPRESENTATION_CONTEXT(2) PARAMETRIC_REPRESENTATION_CONTEXT() "
                       "REPRESENTATION_CONTEXT('a','b'));\n" +
                       context(102, "(#6,#9,#3)") + context(103, "(#1,#2,#3)"));
    ASSERT_TRUE(r->ok);
    St_ContextUnits units;
    ASSERT_TRUE(St_FirstContextUnits(r->repo, units));
    EXPECT_EQ(units.context, r->byId(102));
    EXPECT_NEAR(units.lengthFactor, 0.0254, 1e-15);
    EXPECT_NEAR(units.angleFactor, kDegree, 1e-15);
    EXPECT_STREQ(units.lengthName.c_str(), "INCH");
    // With an element no read filed, the walk over every element finds the
    // same context as the read's list of complex instances.
    r->repo.append(new St_GenericDataElement(Zr_String("NEW")));
    // Makes sure that the tally is really gone. If it were still there, the next search could be
    // answered from the list again and the walk over the elements would go untested.
    ASSERT_EQ(r->repo.readTally(), nullptr);
    ASSERT_TRUE(St_FirstContextUnits(r->repo, units));
    EXPECT_EQ(units.context, r->byId(102));

    auto none = testfile::readRecords(std::string(kUnits) + "#100=REPRESENTATION_CONTEXT('id','type');\n");
    ASSERT_TRUE(none->ok);
    // The same units object still holds the inch from the search above. A search that finds
    // nothing must therefore reset it: null context, default factor, empty name.
    EXPECT_FALSE(St_FirstContextUnits(none->repo, units));
    EXPECT_EQ(units.context, nullptr);
    EXPECT_EQ(units.lengthFactor, St_kDefaultLengthFactor);
    EXPECT_TRUE(units.lengthName.isEmpty());
}

// --- the corpus against the independent kernel ------------------------------------

namespace {

// The corpus directory, set by the build through a macro.
const std::string kCorpus = ZUNTO_CORPUS_DIR;

// The two columns of the catalogue used here, kept as raw text: the tags and the kernel's figures
// as JSON.
struct CatalogueRow {
    std::string tags;
    std::string peer;
};

// Gives the catalogue rows by file name. At least 11 cells are needed because index 10 is read;
// shorter rows and the heading, whose first cell is "file", are dropped. If a file is listed
// twice, the later row wins. The map is built anew on each call.
std::map<std::string, CatalogueRow> catalogueRows() {
    std::map<std::string, CatalogueRow> rows;
    for (const std::vector<std::string>& cells : testfile::catalogue())
        if (cells.size() >= 11 && cells[0] != "file") rows[cells[0]] = CatalogueRow{cells[9], cells[10]};
    return rows;
}

using testfile::hasTag;

// The six numbers of the peer figures' "box", in millimetres.
bool peerBox(const std::string& json, double box[6]) {
    // A plain text search instead of a JSON parser, so the key must be written exactly like this,
    // without blanks. The text sought is 7 characters long, hence at + 7 is the first character
    // after the bracket. From "box":[0,0,0,10,20,30] the result is the low corner 0,0,0 followed
    // by the high corner 10,20,30.
    const size_t at = json.find("\"box\":[");
    if (at == std::string::npos) return false;
    const char* p = json.c_str() + at + 7;
    for (int i = 0; i < 6; ++i) {
        char* end = nullptr;
        box[i] = std::strtod(p, &end);
        // strtod leaves end at p when it finds no number there, as with a list of fewer than six.
        // The function then returns false with box partly filled, so callers must not use it.
        if (end == p) return false;
        p = end;
        while (*p == ',' || *p == ' ') ++p;
    }
    return true;
}

// The points of the VERTEX_POINT records, in file units.
std::vector<TARVPoint3D> vertexPoints(const St_Repository& repo) {
    std::vector<TARVPoint3D> out;
    for (const St_DataElement* e : repo.elements()) {
        // The cast gives null for other kinds of element and for a null entry alike, so both are
        // passed over, as are vertices without a point.
        const auto* v = dynamic_cast<const St_Vertex*>(e);
        if (v && v->getStPoint()) out.push_back(v->getStPoint()->coords());
    }
    return out;
}

// The file's vertices, scaled by the millimetres per file unit, lie in the
// kernel's box (in millimetres) and span most of it.
void expectVerticesInBox(const St_Repository& repo, double mmPerUnit, const double box[6], const std::string& name) {
    const std::vector<TARVPoint3D> points = vertexPoints(repo);
    // Without points there would be nothing outside the box and the first check would pass for no
    // reason.
    ASSERT_FALSE(points.empty()) << name;
    const double diag = std::sqrt((box[3] - box[0]) * (box[3] - box[0]) + (box[4] - box[1]) * (box[4] - box[1]) +
                                  (box[5] - box[2]) * (box[5] - box[2]));
    // Grows with the part and has a fixed share that keeps it above zero for a tiny box. A
    // diagonal of 100 mm allows 0.001 + 0.00001 = 0.00101 mm.
    const double tol = 1e-5 * diag + 1e-5;
    // Start values turned inside out, so that the first point sets both ends of each axis.
    double lo[3] = {HUGE_VAL, HUGE_VAL, HUGE_VAL}, hi[3] = {-HUGE_VAL, -HUGE_VAL, -HUGE_VAL};
    // Counts coordinates and not points: a vertex that lies out on all three axes adds three.
    size_t outside = 0;
    for (const TARVPoint3D& p : points) {
        const double v[3] = {p.x() * mmPerUnit, p.y() * mmPerUnit, p.z() * mmPerUnit};
        for (int i = 0; i < 3; ++i) {
            lo[i] = std::min(lo[i], v[i]);
            hi[i] = std::max(hi[i], v[i]);
            if (v[i] < box[i] - tol || v[i] > box[i + 3] + tol) ++outside;
        }
    }
    EXPECT_EQ(outside, 0u) << name << ": vertices outside the kernel's box at " << mmPerUnit << " mm per unit";
    const double span = std::sqrt((hi[0] - lo[0]) * (hi[0] - lo[0]) + (hi[1] - lo[1]) * (hi[1] - lo[1]) +
                                  (hi[2] - lo[2]) * (hi[2] - lo[2]));
    // Catches a factor that is too small, which the box test can miss: points shrunk towards an
    // origin inside the box stay inside it. Inches taken for millimetres would make a part of 100
    // mm span about 3.9 mm, far below the 50 asked for.
    EXPECT_GT(span, 0.5 * diag) << name << ": the vertices span " << span << " mm of the kernel's " << diag;
}

// The catalogue's files and the table's.
std::vector<std::string> corpusNames() {
    std::vector<std::string> names;
    for (const auto& row : catalogueRows()) names.push_back(row.first);
    return corpus::withTable(names);
}

// Adds nothing to its base; it gives the tests below a suite name of their own to be instantiated
// under.
class CorpusUnits : public corpus::FileTest {};

} // namespace

// The kernel measures in millimetres: the file's vertices, scaled by the
// millimetres per file unit read here, lie in the kernel's box and span most
// of it. A wrong unit (a factor of 2.54, 10, 25.4 or 1000 off) leaves points
// outside the box or shrinks them far inside it. Assemblies and mapped or
// transformed parts are placed by more than the unit and are left out.
TEST_P(CorpusUnits, TheLengthUnitIsTheOneTheKernelReads) {
    const std::string name = GetParam();
    // A name that comes from the table but not from the catalogue gets an empty row from the map's
    // operator[]. Its peer text then holds no box, and the test is skipped just below.
    const CatalogueRow row = catalogueRows()[name];
    double box[6];
    if (!peerBox(row.peer, box)) GTEST_SKIP() << "no kernel figures for " << name;
    EngineSession engine;
    const auto file = testfile::readFileStream(kCorpus + "/" + name);
    ASSERT_NE(file, nullptr);
    EXPECT_TRUE(file->ok);
    St_Repository& repo = file->repo;

    St_ContextUnits units;
    ASSERT_TRUE(St_FirstContextUnits(repo, units)) << name;
    // The length factor is in metres per unit and the kernel's box in millimetres: an inch file
    // gives 0.0254 * 1000 = 25.4.
    const double mmPerUnit = units.lengthFactor * 1000.0;
    // The catalogue's unit tags name what the kernel reads as well.
    if (hasTag(row.tags, "inch") && !hasTag(row.tags, "mm")) {
        EXPECT_STREQ(units.lengthName.c_str(), "INCH") << name;
    }
    if (hasTag(row.tags, "cm") && !hasTag(row.tags, "mm")) {
        EXPECT_STREQ(units.lengthName.c_str(), "CENTIMETER") << name;
    }
    // This tag goes with METER, the name given to the SI unit, and conv:metre below with METRE,
    // the name a conversion-based unit carries itself. The two spellings tell which kind of record
    // was read.
    if (hasTag(row.tags, "metre")) {
        EXPECT_STREQ(units.lengthName.c_str(), "METER") << name;
    }
    if (hasTag(row.tags, "conv:metre")) {
        EXPECT_STREQ(units.lengthName.c_str(), "METRE") << name;
    }
    if (hasTag(row.tags, "mm") && !hasTag(row.tags, "inch") && !hasTag(row.tags, "cm")) {
        EXPECT_STREQ(units.lengthName.c_str(), "MILLIMETER") << name;
    }
    // Every corpus file gives its plane angles in radians or in degrees.
    EXPECT_TRUE(std::fabs(units.angleFactor - 1.0) < 1e-12 || std::fabs(units.angleFactor - kDegree) < 1e-9)
        << name << " " << units.angleFactor;

    // The skip comes after the checks of name and angle, so placed files still have those tested
    // and miss only the comparison with the box.
    for (const char* placed : {"assembly", "transform", "mapped"})
        if (hasTag(row.tags, placed)) GTEST_SKIP() << name << " is placed (" << placed << ")";
    // Must come before the comparison, which treats a file without vertices as a failure.
    if (vertexPoints(repo).empty()) GTEST_SKIP() << name << " has no vertices";
    expectVerticesInBox(repo, mmPerUnit, box, name);
}

INSTANTIATE_TEST_SUITE_P(Files, CorpusUnits, ::testing::ValuesIn(corpusNames()), corpus::testName);

// Contexts that give no length unit, as the independent kernel reads them: an
// inch file whose context is made a simple instance, or loses its length
// unit, is measured by the kernel as if in millimetres, and so it is read
// here.
TEST(Contexts, ContextsWithoutALengthUnitAreReadAsTheKernelReadsThem) {
    // The path of the kernel's program, which this test runs itself because the altered files have
    // no figures in the catalogue.
    const char* peer = std::getenv("ZUNTO_PEER");
    if (!peer || !*peer) GTEST_SKIP() << "ZUNTO_PEER is not set: it names the independent kernel's program";
    const std::string name = "trimesh__base_interface_AP203.STEP";
    const std::string original = readWholeFile(kCorpus + "/" + name);
    if (original.empty()) GTEST_SKIP() << "not in the corpus: " << name;
    // Has to match the corpus file character for character, blanks included, because it is found
    // and replaced as plain text. The length unit is #983, the reference that the last variant
    // leaves out.
    const std::string complexContext =
        "#254 =( GEOMETRIC_REPRESENTATION_CONTEXT ( 3 ) GLOBAL_UNCERTAINTY_ASSIGNED_CONTEXT ( ( #955 ) ) "
        "GLOBAL_UNIT_ASSIGNED_CONTEXT ( ( #983, #650, #483 ) ) REPRESENTATION_CONTEXT ( 'NONE', 'WORKASPACE' ) );";
    // Guards the replacement in the loop: with a position of npos, replace would throw.
    ASSERT_NE(original.find(complexContext), std::string::npos) << "the corpus file changed";
    const struct {
        const char* what;
        std::string replacement;
        // Whether the context still has a unit part. Losing the length unit alone leaves the part
        // in place, so the last variant has one and the simple instance has none.
        bool hasUnitPart;
    } variants[] = {
        {"as written (inch)", complexContext, true},
        {"a simple-instance context", "#254 = REPRESENTATION_CONTEXT ( 'NONE', 'WORKASPACE' ) ;", false},
        {"no length unit",
         "#254 =( GEOMETRIC_REPRESENTATION_CONTEXT ( 3 ) GLOBAL_UNCERTAINTY_ASSIGNED_CONTEXT ( ( #955 ) ) "
         "GLOBAL_UNIT_ASSIGNED_CONTEXT ( ( #650, #483 ) ) REPRESENTATION_CONTEXT ( 'NONE', 'WORKASPACE' ) );",
         true},
    };
    EngineSession engine;
    for (const auto& v : variants) {
        // Each variant is made from a fresh copy of the original, so the changes do not pile up.
        std::string text = original;
        text.replace(text.find(complexContext), complexContext.size(), v.replacement);
        const std::string path = tempPath("units_variant.stp");
        ASSERT_TRUE(writeWholeFile(path, text));
        // The program prints its figures in the same form as the catalogue's peer column, so
        // peerBox reads them too.
        const RunResult m = runProgram(peer, {"measure", path});
        ASSERT_EQ(m.exitCode, 0) << v.what << ": " << m.err;
        double box[6];
        ASSERT_TRUE(peerBox(m.out, box)) << m.out;
        const auto file = testfile::readFileStream(path);
        ASSERT_NE(file, nullptr);
        EXPECT_TRUE(file->ok);
        St_Repository& repo = file->repo;
        // Both programs have read the file by now, so it can go; the checks below work on the
        // repository in memory.
        std::remove(path.c_str());
        // The context is sought by its number, because the search for the first context that
        // assigns units would pass over the simple instance.
        St_DataElement* context = nullptr;
        for (St_DataElement* e : repo.elements())
            if (e && e->getID() == 254) context = e;
        ASSERT_NE(context, nullptr);
        EXPECT_EQ(St_ContextUnitPart(context) != nullptr, v.hasUnitPart) << v.what;
        // The inch file is scaled by 25.4, the other two variants by the default 0.001 * 1000 = 1.
        // For those two the kernel's box must be smaller by the same 25.4, or the vertices would
        // not span half of it.
        expectVerticesInBox(repo, getContextLengthFactor(context) * 1000.0, box, v.what);
    }
}
