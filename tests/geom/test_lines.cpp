// LINE and POLYLINE: evaluation at STEP parameters against p + u v worked out
// here from the record's numbers, bad records, rewriting, and a real file.
#include "test_file_read.h"
#include "st_conics.h"
#include "st_trimmed.h"

#include <cmath>

namespace {

using namespace testfile;
using ConicTest = testfile::EngineTest;

// Builds small STEP data sections in memory, reads them through Parsed, and compares the curves
// the entities give with points computed here by plain vector arithmetic. Good records must
// evaluate exactly and bad ones must yield an invalid curve handle, while the entity itself still
// exists. The corpus tests repeat the arithmetic on entities read from larger files. Warnings
// collect in TARVRecorder, shared state that tests counting or searching them depend on.
class Lines : public ConicTest {};

struct LineCase {
    const char* what;
    TARVPoint3D p;
    // The length is deliberately not 1 in some cases: only the direction may matter, as the
    // magnitude alone sets the length of the line's vector.
    TARVPoint3D orientation; // as stored, not normalised
    double magnitude;
};

// Seventeen significant digits let a double survive the trip through text unchanged, so the parsed
// coordinates equal the ones the expected values are computed from.
std::string fmt(const TARVPoint3D& p) {
    std::ostringstream s;
    s.precision(17);
    s << "(" << p.x() << "," << p.y() << "," << p.z() << ")";
    return s.str();
}

TEST_F(Lines, LineEvaluatesToPointPlusParameterTimesVector) {
    const LineCase cases[] = {
        {"unit orientation, magnitude 1", {0, 0, 0}, {1, 0, 0}, 1.0},
        {"magnitude 2.5 along z", {1, 2, 3}, {0, 0, 1}, 2.5},
        {"orientation (3,4,0) stored unnormalised, magnitude 2", {-1, 0.5, 7}, {3, 4, 0}, 2.0},
        {"small magnitude", {10, -20, 30}, {1, 1, 1}, 1e-3},
        {"large magnitude, skew orientation", {0.25, 0, -4}, {-2, 0.5, 9}, 1234.5},
    };
    for (const LineCase& c : cases) {
        SCOPED_TRACE(c.what);
        // std::to_string writes six decimals, so 1e-3 goes into the record as 0.001000. A
        // magnitude smaller than 5e-7 would be written as zero and turn the case into a bad line.
        Parsed f("#1=CARTESIAN_POINT(''," + fmt(c.p) + ");#2=DIRECTION(''," + fmt(c.orientation) + ");#3=VECTOR('',#2," +
                 std::to_string(c.magnitude) + ");#4=LINE('',#1,#3);");
        ASSERT_TRUE(f.ok);
        auto* line = f.get<St_Line>(4);
        ASSERT_NE(line, nullptr);
        const TARVCurve3DHandle curve = St_Curve::fetchCurve(line);
        ASSERT_TRUE(curve.IsValid());
        // Takes the magnitude through the same text rounding as the record, so both sides start
        // from one number. For (3,4,0) with magnitude 2 the length is 5 and v is (1.2,1.6,0).
        const TARVPoint3D v = c.orientation * (std::stod(std::to_string(c.magnitude)) / c.orientation.Length());
        // Parameters below 0 and above 1 are included because a LINE is unbounded; its vector sets
        // the scale, not an end.
        for (double u : {-1.5, 0.0, 0.5, 1.0, 3.0}) {
            SCOPED_TRACE(u);
            EXPECT_TRUE(near(curve->eval(u), c.p + v * u, 1e-12));
            // The first derivative is the vector itself: |v| is not counted twice.
            TARVCurveDerivatives3D d(1);
            curve->eval(u, &d);
            // Asking for order 1 must leave two entries, and index 1 is the first derivative.
            ASSERT_EQ(d.count(), 2);
            EXPECT_TRUE(near(d[1], v, 1e-12));
        }
        // Inversion must return the STEP parameter, not the distance from the point: with
        // magnitude 2.5 the point tested lies 5 away, yet the answer is 2.
        EXPECT_NEAR(curve->invert(c.p + v * 2.0), 2.0, 1e-9);
    }
    // The count covers all the cases together, since nothing clears the recorder inside the loop.
    EXPECT_EQ(TARVRecorder::count(TARVRecordKind::Warning), 0u);
}

TEST_F(Lines, WriteSideLineKeepsItsVector) {
    St_Point p(1, 1, 1);
    St_Direction d(0, 2, 0);
    // The vector is (0,2,0) scaled to length 4, that is (0,4,0). Half of it added to (1,1,1) gives
    // the (1,3,1) expected at parameter 0.5.
    St_Vector v(&d, 4.0);
    St_Line line(&p, &v);
    EXPECT_STREQ(line.name(), "LINE");
    EXPECT_STREQ(line.getShortName(), "LINE");
    const TARVCurve3DHandle curve = line.getCurve();
    ASSERT_TRUE(curve.IsValid());
    EXPECT_TRUE(near(curve->eval(0.5), TARVPoint3D(1, 3, 1)));
    EXPECT_TRUE(near(line.getPoint(), TARVPoint3D(1, 1, 1)));
    EXPECT_TRUE(near(line.getVector(), TARVPoint3D(0, 4, 0)));
}

struct BadLine {
    const char* what;
    const char* records; // #9 is the LINE
};

TEST_F(Lines, BadLinesWarnNamingTheInstanceAndHaveNoCurve) {
    const BadLine cases[] = {
        {"no point: a reference to a missing record", "#2=DIRECTION('',(1.,0.,0.));#3=VECTOR('',#2,1.);#9=LINE('',#7,#3);"},
        {"no vector: a reference to a missing record", "#1=CARTESIAN_POINT('',(0.,0.,0.));#9=LINE('',#1,#7);"},
        {"vector of zero magnitude",
         "#1=CARTESIAN_POINT('',(0.,0.,0.));#2=DIRECTION('',(1.,0.,0.));#3=VECTOR('',#2,0.);#9=LINE('',#1,#3);"},
        {"vector below FuzzReal",
         "#1=CARTESIAN_POINT('',(0.,0.,0.));#2=DIRECTION('',(1.,0.,0.));#3=VECTOR('',#2,1.E-12);#9=LINE('',#1,#3);"},
        {"vector without orientation", "#1=CARTESIAN_POINT('',(0.,0.,0.));#3=VECTOR('',#7,1.);#9=LINE('',#1,#3);"},
        {"dir names a point", "#1=CARTESIAN_POINT('',(0.,0.,0.));#9=LINE('',#1,#1);"},
    };
    for (const BadLine& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case uses #9 for its line, so a warning left from the previous case would satisfy
        // the check below if it weren't cleared.
        TARVRecorder::clear();
        Parsed f(c.records);
        auto* line = f.get<St_Line>(9);
        // The line must be created even when its references are unusable; the failure shows only
        // when a curve is requested.
        ASSERT_NE(line, nullptr);
        EXPECT_FALSE(St_Curve::fetchCurve(line).IsValid());
        EXPECT_TRUE(anyWarningHas("#9", "LINE")) << "no warning naming the line";
        // A second request warns no more.
        const size_t warnings = TARVRecorder::count(TARVRecordKind::Warning);
        EXPECT_FALSE(line->getCurve().IsValid());
        EXPECT_EQ(TARVRecorder::count(TARVRecordKind::Warning), warnings);
    }
}

TEST_F(Lines, LineRewritesAsRead) {
    const std::string records = "#1=CARTESIAN_POINT('',(1.,2.,3.));#2=DIRECTION('',(0.,0.,1.));#3=VECTOR('',#2,2.5);"
                                "#4=LINE('axis',#1,#3);";
    Parsed f(records);
    ASSERT_TRUE(f.ok);
    ASSERT_NE(f.get<St_Line>(4), nullptr);
    // The comparison is character for character, so record order, number spelling such as 1. and
    // the absence of line breaks all count.
    EXPECT_EQ(dataSection(f.repo()), records);
}

// --- POLYLINE -----------------------------------------------------------------

TEST_F(Lines, TwoPointPolylineRunsFromFirstToSecondOverZeroToOne) {
    Parsed f("#1=CARTESIAN_POINT('',(1.,2.,3.));#2=CARTESIAN_POINT('',(4.,-2.,3.5));#3=POLYLINE('',(#1,#2));");
    ASSERT_TRUE(f.ok);
    auto* pl = f.get<St_PolyLine>(3);
    ASSERT_NE(pl, nullptr);
    EXPECT_STREQ(pl->getShortName(), "PLYLN");
    EXPECT_FALSE(pl->isDegenerate());
    EXPECT_EQ(pl->getNumPoints(), 2);
    const TARVCurve3DHandle curve = St_Curve::fetchCurve(pl);
    ASSERT_TRUE(curve.IsValid());
    const TARVPoint3D p0(1, 2, 3), p1(4, -2, 3.5);
    // The difference is (3,-4,0.5), so parameter 0.25 must give (1.75,1,3.125).
    for (double u : {0.0, 0.25, 1.0})
        EXPECT_TRUE(near(curve->eval(u), p0 + (p1 - p0) * u));
    EXPECT_TRUE(near(pl->getFirstPoint(), p0));
    EXPECT_TRUE(near(pl->getLastPoint(), p1));
}

struct PolyCase {
    const char* what;
    const char* records; // #9 is the POLYLINE
    bool degenerate;
    int count;
    TARVPoint3D first, last;
};

// Having no curve and being degenerate are separate results. The four-point case has distinct
// points and is not degenerate, but it still gives no curve because it isn't one straight segment.
TEST_F(Lines, PolylinesWithoutASingleLineHaveNoCurveAndNoCrash) {
    const PolyCase cases[] = {
        {"empty list", "#9=POLYLINE('',());", true, 0, {}, {}},
        {"one point", "#1=CARTESIAN_POINT('',(1.,1.,1.));#9=POLYLINE('',(#1));", true, 1, {1, 1, 1}, {1, 1, 1}},
        {"two equal points", "#1=CARTESIAN_POINT('',(1.,1.,1.));#2=CARTESIAN_POINT('',(1.,1.,1.));#9=POLYLINE('',(#1,#2));",
         true, 2, {1, 1, 1}, {1, 1, 1}},
        {"four points, two equal",
         "#1=CARTESIAN_POINT('',(0.,0.,0.));#2=CARTESIAN_POINT('',(1.,0.,0.));#3=CARTESIAN_POINT('',(1.,0.,0.));"
         "#4=CARTESIAN_POINT('',(1.,1.,0.));#9=POLYLINE('',(#1,#2,#3,#4));",
         false, 4, {0, 0, 0}, {1, 1, 0}},
    };
    for (const PolyCase& c : cases) {
        SCOPED_TRACE(c.what);
        Parsed f(c.records);
        auto* pl = f.get<St_PolyLine>(9);
        ASSERT_NE(pl, nullptr);
        EXPECT_EQ(pl->isDegenerate(), c.degenerate);
        // Counts the points as listed, repeats included: two equal points still count as 2.
        EXPECT_EQ(pl->getNumPoints(), c.count);
        EXPECT_TRUE(near(pl->getFirstPoint(), c.first));
        EXPECT_TRUE(near(pl->getLastPoint(), c.last));
        EXPECT_FALSE(St_Curve::fetchCurve(pl).IsValid());
    }
}

TEST_F(Lines, PolylineWithAMissingPointWarnsAndHasNoCurve) {
    Parsed f("#1=CARTESIAN_POINT('',(0.,0.,0.));#9=POLYLINE('',(#1,#5));");
    auto* pl = f.get<St_PolyLine>(9);
    ASSERT_NE(pl, nullptr);
    EXPECT_FALSE(St_Curve::fetchCurve(pl).IsValid());
    TARVPoint3D p;
    // Indices start at 0, so 1 is the entry whose reference #5 has no record. The next two calls
    // try indices outside the list on either side.
    EXPECT_FALSE(pl->getPointAt(1, p));
    EXPECT_FALSE(pl->getPointAt(-1, p));
    EXPECT_FALSE(pl->getPointAt(7, p));
}

// --- a real file --------------------------------------------------------------

TEST_F(Lines, CorpusLinesEvaluateWhereTheirRecordsPutThem) {
    const std::string text = corpusText("sfe__ESP32-MINI.step");
    if (text.empty()) GTEST_SKIP() << skipReason("sfe__ESP32-MINI.step");
    // The 5 is the length of "DATA;", skipped at the start and subtracted from the length. The
    // search for "ENDSEC;" runs from the back because a STEP header section ends with the same
    // keyword.
    Parsed f(text.substr(text.find("DATA;") + 5, text.rfind("ENDSEC;") - text.find("DATA;") - 5));
    ASSERT_TRUE(f.ok);
    size_t lines = 0, sampled = 0;
    for (St_DataElement* e : f.repo().elements()) {
        auto* line = dynamic_cast<St_Line*>(e);
        if (!line) continue;
        ++lines;
        // Samples the 1st, 98th, 195th line and so on. With 1001 lines that makes 11 samples, so
        // the two minimum counts at the end agree.
        if (lines % 97 != 1) continue;
        // The numbers of the records themselves.
        auto* p = dynamic_cast<St_Point*>(line->pnt.ptr());
        auto* v = dynamic_cast<St_Vector*>(line->dir.ptr());
        ASSERT_TRUE(p && v);
        auto* d = dynamic_cast<St_Point*>(v->orientation.ptr());
        ASSERT_TRUE(d && d->coordinates.size() == 3 && p->coordinates.size() == 3);
        const TARVPoint3D o(p->coordinates[0], p->coordinates[1], p->coordinates[2]);
        const TARVPoint3D dir(d->coordinates[0], d->coordinates[1], d->coordinates[2]);
        // Computed from the stored fields rather than getVector(), so that the expected value
        // doesn't depend on the accessors of the line.
        const TARVPoint3D vec = dir * (v->magnitude / dir.Length());
        const TARVCurve3DHandle curve = St_Curve::fetchCurve(line);
        ASSERT_TRUE(curve.IsValid());
        for (double u : {0.0, 0.5, 1.0}) EXPECT_TRUE(near(curve->eval(u), o + vec * u, 1e-9));
        ++sampled;
    }
    EXPECT_GT(lines, 1000u);
    EXPECT_GT(sampled, 10u);
}

// Wires of a real file: lines of magnitude 20 trimmed at 0 and 1 run from
// pnt to pnt + dir, as the records say.
TEST_F(Lines, CorpusTrimmedLinesEndWhereTheirVectorsEnd) {
    const std::string text = corpusText("pyocc__as1_pe_203.stp");
    if (text.empty()) GTEST_SKIP() << skipReason("pyocc__as1_pe_203.stp");
    const auto file = readText(text);
    ASSERT_TRUE(file->ok);
    St_Repository& repo = file->repo;
    size_t trimmed = 0;
    for (St_DataElement* e : repo.elements()) {
        auto* t = dynamic_cast<St_TrimCurve*>(e);
        if (!t) continue;
        // Every trimmed curve in this file is expected to rest on a LINE; another basis stops the
        // test.
        auto* line = dynamic_cast<St_Line*>(t->getBasis());
        ASSERT_NE(line, nullptr);
        auto* p = dynamic_cast<St_Point*>(line->pnt.ptr());
        auto* v = dynamic_cast<St_Vector*>(line->dir.ptr());
        ASSERT_TRUE(p && v && v->orientation);
        const TARVPoint3D o = p->coords();
        const TARVPoint3D dir = static_cast<St_Point*>(v->orientation.ptr())->coords();
        const TARVPoint3D vec = dir * (v->magnitude / dir.Length());
        double t1 = 0, t2 = 0;
        ASSERT_TRUE(t->getParams(t1, t2));
        const TARVCurve3DHandle curve = St_Curve::fetchCurve(line);
        ASSERT_TRUE(curve.IsValid());
        // Evaluates the untrimmed basis line at the trim parameters, which shows that they are in
        // the line's own parameter scale.
        EXPECT_TRUE(near(curve->eval(t1), o + vec * t1, 1e-12));
        EXPECT_TRUE(near(curve->eval(t2), o + vec * t2, 1e-12));
        // Parameters 0 and 1 with magnitude 20 must lie 20 apart. The absolute value keeps this
        // true when the trims run backwards.
        EXPECT_NEAR(TARVPoint::Distance(curve->eval(t1), curve->eval(t2)), std::fabs(t2 - t1) * v->magnitude, 1e-9);
        ++trimmed;
    }
    // An exact count keeps the test from passing when the loop finds no trimmed curves, or fewer
    // than the file holds.
    EXPECT_EQ(trimmed, 15u);
}

} // namespace
