// Surface, seam and intersection curves: the 3D curve they hand out, the
// range a surface curve answers, the seam-curve keywords, bad and cyclic
// records, and the surface curves of real files.
#include "st_compositecurve.h"
#include "st_point.h"
#include "st_surfacecurve.h"
#include "st_trimmed.h"
#include "test_file_read.h"
#include "test_scopes.h"

#include <cmath>
#include "zunto_engine.h"

#include <gtest/gtest.h>

#include <cstdio>

namespace {

using testfile::takeWarnings;
using testfile::anyWarningHas;
using testfile::distance;

constexpr double kPi = 3.14159265358979323846;

// A circle of radius 2 about (1,0,0) in the xy plane (#5), a line (#6) and
// a plane (#7) the curves lie on.
const char* const kBases =
    "#1=CARTESIAN_POINT('',(1.,0.,0.));\n"
    "#2=DIRECTION('',(0.,0.,1.));\n"
    "#3=DIRECTION('',(1.,0.,0.));\n"
    "#4=AXIS2_PLACEMENT_3D('',#1,#2,#3);\n"
    "#5=CIRCLE('',#4,2.);\n"
    "#8=VECTOR('',#3,1.);\n"
    "#6=LINE('',#1,#8);\n"
    "#7=PLANE('',#4);\n";

} // namespace

// Each row pairs a keyword as it may stand in a file, long or short, with the entity name expected
// from it. The second column is used twice: against name() and in the written text, so SRFCRV has
// to come back as SURFACE_CURVE.
TEST(SurfaceCurve, EachKindHandsOutItsCurve3d) {
    // Declared first, so it is destroyed last: the records read below go away while the engine
    // session still exists.
    EngineSession engine;
    struct Case {
        const char* keyword;
        const char* entity;
    } cases[] = {
        {"SURFACE_CURVE", "SURFACE_CURVE"}, {"SRFCRV", "SURFACE_CURVE"},   {"SEAM_CURVE", "SEAM_CURVE"},
        {"SMCRV", "SEAM_CURVE"},            {"INTERSECTION_CURVE", "INTERSECTION_CURVE"}, {"INTCRV", "INTERSECTION_CURVE"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.keyword);
        // kBases uses the ids 1 to 8, which leaves #20 free for the curve under test. The
        // std::string turns the sum into string joining, since two character pointers cannot be
        // added.
        auto r = testfile::readRecords(std::string(kBases) + "#20=" + c.keyword + "('',#5,(#7),.CURVE_3D.);");
        ASSERT_TRUE(r->ok);
        auto* sc = dynamic_cast<St_SurfaceCurveBase*>(r->byId(20));
        ASSERT_NE(sc, nullptr);
        // The seam keywords make a seam curve, whatever else registers them.
        EXPECT_STREQ(sc->name(), c.entity);
        TARVCurve3DHandle k = St_Curve::fetchCurve(sc);
        ASSERT_TRUE(k.IsValid());
        // The samples are angles in radians on circle #5. For t = 1 the expected point is about
        // (2.081, 1.683, 0); t = 4 lies past half a turn, so the second half of the circle is
        // covered too.
        for (double t : {0.0, 1.0, 4.0}) {
            const TARVPoint3D expected(1.0 + 2.0 * std::cos(t), 2.0 * std::sin(t), 0.0);
            EXPECT_LT(distance(k->eval(t), expected), 1e-12);
        }
        EXPECT_NEAR(sc->getDomain().high(), 2 * kPi, 1e-12);
        EXPECT_EQ(sc->associatedGeometry.size(), 1u);
        EXPECT_TRUE(r->warnings.empty());
        // Written back as read, under the long name.
        EXPECT_NE(testfile::writtenRecords(r->repo).find(std::string("#20=") + c.entity + "('',#5,(#7),.CURVE_3D.);"), std::string::npos);
    }
}

// The trim is given by points, not parameters: on circle #5, centre (1,0,0) and radius 2, (3,0,0)
// stands at angle 0 and (1,2,0) at a quarter turn. The surface curve has to answer that range and
// not the full turn of its basis circle.
TEST(SurfaceCurve, OverATrimmedCurveItAnswersTheTrimRange) {
    EngineSession engine;
    auto r = testfile::readRecords(std::string(kBases) +
                       "#10=CARTESIAN_POINT('',(3.,0.,0.));\n"
                       "#11=CARTESIAN_POINT('',(1.,2.,0.));\n"
                       "#12=TRIMMED_CURVE('',#5,(#10),(#11),.T.,.CARTESIAN.);\n"
                       "#20=SURFACE_CURVE('',#12,(#7),.CURVE_3D.);\n"
                       "#21=SEAM_CURVE('',#6,(#7,#7),.CURVE_3D.);\n"
                       "#30=COMPOSITE_CURVE_SEGMENT(.CONTINUOUS.,.T.,#20);");
    auto* sc = dynamic_cast<St_SurfaceCurve*>(r->byId(20));
    ASSERT_NE(sc, nullptr);
    const Zr_Domain d = sc->getDomain();
    EXPECT_NEAR(d.low(), 0.0, 1e-12);
    EXPECT_NEAR(d.high(), kPi / 2, 1e-12);
    // A segment over the surface curve stands on the quarter arc.
    auto* seg = dynamic_cast<St_CompCrvSeg*>(r->byId(30));
    ASSERT_NE(seg, nullptr);
    // The segment is prepared before its end points are asked for. With .T. it runs along the arc,
    // so the start is the trim's first point.
    EXPECT_TRUE(seg->prepareCurve());
    EXPECT_LT(distance(seg->getStartPoint(), TARVPoint3D(3, 0, 0)), 1e-12);
    EXPECT_LT(distance(seg->getEndPoint(), TARVPoint3D(1, 2, 0)), 1e-12);
    // Over a line: the line, and no range.
    auto* seam = dynamic_cast<St_SeamCurve*>(r->byId(21));
    ASSERT_NE(seam, nullptr);
    TARVCurve3DHandle k = seam->getCurve();
    ASSERT_TRUE(k.IsValid());
    // Line #6 starts at (1,0,0) and runs along x with a vector of length 1, so t = 2.5 lands on x
    // = 1 + 2.5 = 3.5.
    EXPECT_LT(distance(k->eval(2.5), TARVPoint3D(3.5, 0, 0)), 1e-12);
    EXPECT_FALSE(seam->getDomain().isFinite());
}

// Each case leaves the 3D curve unresolvable: absent, pointing at an id with no record, or leading
// back to itself. The id names the record that is queried and that the warning must mention, which
// in a ring need not be the first one.
TEST(SurfaceCurve, MissingAndCyclicCurve3dAreReportedByInstance) {
    EngineSession engine;
    struct Case {
        const char* name;
        const char* records;
        int id;
        bool keptAsRead = false; // no surface curve: reported by the read
    } cases[] = {
        {"missing", "#20=SURFACE_CURVE('',$,(#7),.CURVE_3D.);", 20, true},
        {"dangling", "#20=SEAM_CURVE('',#99,(#7),.CURVE_3D.);", 20},
        {"itself", "#20=SURFACE_CURVE('',#20,(#7),.CURVE_3D.);", 20},
        {"two in a ring", "#20=SURFACE_CURVE('',#21,(#7),.CURVE_3D.);#21=SEAM_CURVE('',#20,(#7),.CURVE_3D.);", 20},
        {"three in a ring",
         "#20=INTERSECTION_CURVE('',#21,(#7),.CURVE_3D.);#21=SEAM_CURVE('',#22,(#7),.CURVE_3D.);"
         "#22=SURFACE_CURVE('',#20,(#7),.CURVE_3D.);",
         22},
        {"through a trimmed curve",
         "#20=SURFACE_CURVE('',#21,(#7),.CURVE_3D.);"
         "#21=TRIMMED_CURVE('',#20,(PARAMETER_VALUE(0.)),(PARAMETER_VALUE(1.)),.T.,.PARAMETER.);",
         21},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto r = testfile::readRecords(std::string(kBases) + c.records);
        St_DataElement* e = r->byId(c.id);
        ASSERT_NE(e, nullptr);
        // For the rings this also checks that the search ends: following #20 to #21 and back
        // without a stop would never return.
        EXPECT_FALSE(St_Curve::fetchCurve(e).IsValid());
        // The casts choose the checks that fit the record. The missing case, kept generic, skips
        // both blocks, and the trimmed curve #21 takes only the second.
        if (auto* sc = dynamic_cast<St_SurfaceCurveBase*>(e)) {
            EXPECT_FALSE(sc->getCurve().IsValid());
            EXPECT_FALSE(sc->getDomain().isFinite());
            double r0, g0, b0;
            // Only the returned flag is checked; the three colour values were never set and are
            // not read.
            EXPECT_FALSE(sc->getColor(r0, g0, b0));
        }
        if (auto* t = dynamic_cast<St_TrimCurve*>(e)) {
            t->setTrimParams();
            EXPECT_FALSE(t->getDomain().isFinite());
        }
        EXPECT_EQ(e->isGeneric(), c.keptAsRead);
        // Warnings raised while reading are held in the read result. The others are collected
        // here, after the queries above, so that warnings raised by those queries are included.
        const auto w = c.keptAsRead ? r->warnings : takeWarnings();
        // The blank and bracket after the number close the id, so a warning about #200 cannot pass
        // for one about #20.
        EXPECT_TRUE(anyWarningHas(w, "#" + std::to_string(c.id) + " (")) << (w.empty() ? "no warning" : w.front());
        (void)testfile::writtenRecords(r->repo);
    }
}

TEST(SurfaceCurve, CorpusSurfaceAndSeamCurvesGiveTheirCurve3d) {
    EngineSession engine;
    const char* const files[] = {"b123d__M6-1x12-countersunk-screw.step", "fcidf__CAP_50SGV_8_10.stp"};
    size_t checked = 0;
    for (const char* name : files) {
        SCOPED_TRACE(name);
        const auto corpusRead = testfile::readFileStream(testfile::corpusPath(name));
        // A file that cannot be had is passed over, so the test also runs where the corpus is
        // absent or incomplete.
        if (!corpusRead) continue;
        ASSERT_TRUE(corpusRead->ok);
        St_Repository& repo = corpusRead->repo;
        for (St_DataElement* e : repo.elements()) {
            auto* sc = dynamic_cast<St_SurfaceCurveBase*>(e);
            if (!sc) continue;
            SCOPED_TRACE(e->getID());
            ASSERT_NE(sc->curve3d, nullptr);
            const TARVCurve3DHandle own = St_Curve::fetchCurve(sc->curve3d);
            const TARVCurve3DHandle k = St_Curve::fetchCurve(sc);
            // Whatever the 3D curve gives, the surface curve gives: the same
            // points.
            ASSERT_EQ(k.IsValid(), own.IsValid());
            if (!k.IsValid()) continue;
            const Zr_Domain d = own->getDomain();
            // A curve without a finite range, such as a line, is sampled at 0, 0.5 and 1 instead
            // of at its ends and middle.
            const double lo = d.isFinite() ? d.low() : 0.0, hi = d.isFinite() ? d.high() : 1.0;
            for (double t : {lo, 0.5 * (lo + hi), hi}) EXPECT_LT(distance(k->eval(t), own->eval(t)), 1e-12);
            ++checked;
        }
    }
    // Without this, a run that compared no curve at all would count as a pass.
    if (checked == 0) GTEST_SKIP() << "no corpus surface curves with geometry";
}

// #20 holds a SURFACE_CURVE part, #21 has none, and #22 has one whose curve #98 is not among the
// records. The read still has to succeed with that dangling reference.
TEST(SurfaceCurve, AComplexInstanceWithASurfaceCurvePartGivesItsCurve3d) {
    EngineSession engine;
    auto r = testfile::readRecords(std::string(kBases) +
                       "#20=(CURVE()GEOMETRIC_REPRESENTATION_ITEM()REPRESENTATION_ITEM('')SURFACE_CURVE('',#5,(#7),.CURVE_3D.));\n"
                       "#21=(CURVE()GEOMETRIC_REPRESENTATION_ITEM()REPRESENTATION_ITEM(''));\n"
                       "#22=(CURVE()GEOMETRIC_REPRESENTATION_ITEM()REPRESENTATION_ITEM('')SURFACE_CURVE('',#98,(#7),.CURVE_3D.));");
    ASSERT_TRUE(r->ok);
    St_DataElement* e = r->byId(20);
    ASSERT_NE(e, nullptr);
    // The instance stays generic, so the curve has to be found through its SURFACE_CURVE part
    // rather than through a surface curve class.
    ASSERT_TRUE(e->isGeneric());
    TARVCurve3DHandle k = St_Curve::fetchCurve(e);
    ASSERT_TRUE(k.IsValid());
    EXPECT_LT(distance(k->eval(kPi / 2), TARVPoint3D(1, 2, 0)), 1e-12);
    EXPECT_FALSE(St_Curve::fetchCurve(r->byId(21)).IsValid());
    // A part whose curve never comes.
    EXPECT_FALSE(St_Curve::fetchCurve(r->byId(22)).IsValid());
    // Written back as read.
    const std::string out = testfile::writtenRecords(r->repo);
    // The parts come out separated by blanks, though they were read without them, so the text
    // searched for differs from the input in spacing.
    EXPECT_NE(out.find("#20=(CURVE() GEOMETRIC_REPRESENTATION_ITEM() REPRESENTATION_ITEM('') SURFACE_CURVE('',#5,(#7),.CURVE_3D.) );"), std::string::npos) << out;
}

// The ring runs #20, #21, #22 and back to #20, with two trimmed curves in a row. Each member is
// tried as the entry point, and the colour and curve property queries must end as well as the
// curve search.
TEST(SurfaceCurve, ARingThroughTrimmedCurvesEndsWithoutGeometry) {
    EngineSession engine;
    auto r = testfile::readRecords(std::string(kBases) +
                       "#20=SURFACE_CURVE('',#21,(#7),.CURVE_3D.);\n"
                       "#21=TRIMMED_CURVE('',#22,(PARAMETER_VALUE(0.)),(PARAMETER_VALUE(1.)),.T.,.PARAMETER.);\n"
                       "#22=TRIMMED_CURVE('',#20,(PARAMETER_VALUE(0.)),(PARAMETER_VALUE(1.)),.T.,.PARAMETER.);");
    for (int id : {20, 21, 22}) {
        SCOPED_TRACE(id);
        St_DataElement* e = r->byId(id);
        ASSERT_NE(e, nullptr);
        double red, green, blue, width;
        int style;
        EXPECT_FALSE(e->getColor(red, green, blue));
        EXPECT_FALSE(e->getCurveProp(width, style));
        EXPECT_FALSE(St_Curve::fetchCurve(e).IsValid());
    }
    auto* t = dynamic_cast<St_TrimCurve*>(r->byId(21));
    ASSERT_NE(t, nullptr);
    // Working out the trim parameters must also stop when the basis leads back to the curve
    // itself; it then leaves no finite range and no start vertex.
    t->setTrimParams();
    EXPECT_FALSE(t->getDomain().isFinite());
    EXPECT_EQ(t->getStartVertex(), nullptr);
}

TEST(SurfaceCurve, AComplexSurfaceCurveWritesItsPartsInOrder) {
    EngineSession engine;
    auto r = testfile::readRecords(kBases);
    auto* sc = new St_SurfaceCurve();
    // The circle is the one in the repository just read, shared by pointer, so r has to outlive
    // the uses of this curve.
    sc->curve3d = r->byId(5);
    sc->masterRepresentation = St_Enum(St_Enum::E_NONE);
    auto* complex = new St_ComplexSurfCrv(sc);
    // The five parts are the ones in the text expected below, from BOUNDED_CURVE to SURFACE_CURVE.
    // With several parts there is no single entity name, hence the null name.
    EXPECT_EQ(complex->parts.size(), 5u);
    EXPECT_EQ(complex->name(), nullptr);
    TARVCurve3DHandle k = complex->getCurve();
    ASSERT_TRUE(k.IsValid());
    EXPECT_LT(distance(k->eval(0.0), TARVPoint3D(3, 0, 0)), 1e-12);
    r->repo.append(complex);
    const std::string out = testfile::writtenRecords(r->repo);
    // The search starts at the equals sign, so the id given to the appended instance does not
    // matter. The list never filled is written as () and the E_NONE representation as $.
    EXPECT_NE(out.find("=(BOUNDED_CURVE()CURVE()GEOMETRIC_REPRESENTATION_ITEM()REPRESENTATION_ITEM('')SURFACE_CURVE('',#5,(),$));"),
              std::string::npos)
        << out;
}
