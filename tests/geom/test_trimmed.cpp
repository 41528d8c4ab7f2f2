// Trimmed curves and their trimming selects: vertices at the trim points,
// intervals in the basis' parameters (angles, periodic unwrap, both senses),
// the rewrite of the file's trims and sense, and bad records.
#include "test_file_read.h"
#include "test_scopes.h"

#include <cmath>
#include "st_basevertex.h"
#include "st_point.h"
#include "st_trimmed.h"
#include "zunto_engine.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <sstream>

namespace {

using testfile::takeWarnings;
using testfile::anyWarningHas;
using testfile::distance;

constexpr double kPi = 3.14159265358979323846;

// A circle of radius 10 about the origin in the xy plane (#1) and a line
// through (1,2,3) along x with |v| = 2 (#2); #20.. are trimmed curves.
const char* const kBases =
    "#10=CARTESIAN_POINT('',(0.,0.,0.));\n"
    "#11=DIRECTION('',(0.,0.,1.));\n"
    "#12=DIRECTION('',(1.,0.,0.));\n"
    "#13=AXIS2_PLACEMENT_3D('',#10,#11,#12);\n"
    "#1=CIRCLE('',#13,10.);\n"
    "#14=CARTESIAN_POINT('',(1.,2.,3.));\n"
    "#15=VECTOR('',#12,2.);\n"
    "#2=LINE('',#14,#15);\n"
    "#3=ELLIPSE('',#13,10.,5.);\n"
    "#16=CARTESIAN_POINT('',(4.,0.,0.));\n"
    "#17=CARTESIAN_POINT('',(4.,3.,0.));\n"
    "#4=B_SPLINE_CURVE_WITH_KNOTS('',1,(#10,#16,#17),.UNSPECIFIED.,.F.,.F.,(2,1,2),(0.,1.,2.),.UNSPECIFIED.);\n";

// Takes the angle in radians and holds only for #1, whose axes are the plain x, y and z axes.
// Expected points are worked out here and not by the curve code, so a row compares two separate
// results.
TARVPoint3D onCircle(double a) { return TARVPoint3D(10.0 * std::cos(a), 10.0 * std::sin(a), 0.0); }
// The vector #15 has length 2, so one unit of the parameter moves two units along x. The point
// (3,2,3) is therefore at u = 1 and (9,2,3) at u = 4, the interval the "line, point trims" row
// expects.
TARVPoint3D onLine(double u) { return TARVPoint3D(1.0 + 2.0 * u, 2.0, 3.0); }

// Gives null when the id is absent or its element is of another type, hence the null checks in the
// tests. The pointer belongs to the read, so the read must outlive it.
St_TrimCurve* trimmedOf(const testfile::Read& r, int id) { return dynamic_cast<St_TrimCurve*>(r.byId(id)); }

// The host's trace of the edge, GetCurve over GetDomain, starts at the start
// vertex and ends at the end vertex.
void expectHostTraceRunsVertexToVertex(St_TrimCurve& t) {
    // GetCurve and GetDomain run in the direction of the trimmed curve, while getCurve and
    // getDomain keep the direction of the basis. With a line trimmed from 5 back to 2,
    // getDomain().low() is 2, the end, but GetDomain().low() must evaluate to the start at 5. The
    // pairs must not be mixed.
    TARVCurve3DHandle c = t.GetCurve();
    ASSERT_TRUE(c.IsValid());
    const Zr_Domain d = t.GetDomain();
    // An unresolved curve has a domain that is not finite, and its ends are then no parameters to
    // evaluate at. A failed ASSERT leaves only this helper; the calling test goes on.
    ASSERT_TRUE(d.isFinite());
    ASSERT_NE(t.getStartVertex(), nullptr);
    EXPECT_LT(distance(c->eval(d.low()), t.getStartVertex()->getPoint()), 1e-9);
    EXPECT_LT(distance(c->eval(d.high()), t.getEndVertex()->getPoint()), 1e-9);
}

} // namespace

// Table test: each row is one record read on top of kBases, with the angle units to apply and the
// interval, sense and end points that must come out. To add a case, add a row; ids from #20 up may
// be used again in each row because every row is a read of its own.
TEST(TrimmedCurve, IntervalsVerticesAndSenseOverCirclesAndLines) {
    EngineSession engine;
    // A rounded factor: 90 * f is 1.570796325, about 1.8e-9 short of pi/2 and so outside the 1e-9
    // tolerance. That is why its row expects 90.0 * f and not kPi / 2.
    const double f = 0.0174532925;
    struct Case {
        const char* name;
        const char* record;
        // Angles can be scaled in two ways, by this flag or by the factor below. Rows with the
        // flag set leave the factor at 1, and the row with a factor leaves the flag off, so each
        // way is tested by itself.
        bool degrees;
        // Applies to angular parameters only, as on a circle or an ellipse. On the line and the
        // spline, 90 stays 90 and 1.5 stays 1.5 even with the degrees flag set.
        double angleFactor;
        // Expected interval in the basis' own direction, so lo is below hi for both senses. On a
        // circle one turn is added where needed: 270 to 90 degrees forward becomes [270, 450], and
        // 0 to 90 backward becomes [90, 360]. Trims a whole number of turns apart, such as 30 and
        // -690, give exactly one turn, [30, 390].
        double lo, hi;
        bool forward;
        // Given in the order of the trimmed curve, not of the interval: when forward is false,
        // start lies at hi and end at lo. On the splines the parameter is the share of the leg
        // covered: (4,1.5,0) is halfway up the second leg, so 1.5, and (9.5,0,0) on a leg of
        // length 10 is 0.95.
        TARVPoint3D start, end;
    } cases[] = {
        {"degrees flag", "#20=TRIMMED_CURVE('',#1,(PARAMETER_VALUE(0.)),(PARAMETER_VALUE(90.)),.T.,.PARAMETER.);", true, 1.0,
         0.0, kPi / 2, true, onCircle(0.0), onCircle(kPi / 2)},
        {"plane-angle factor", "#20=TRIMMED_CURVE('',#1,(PARAMETER_VALUE(0.)),(PARAMETER_VALUE(90.)),.T.,.PARAMETER.);", false, f,
         0.0, 90.0 * f, true, onCircle(0.0), onCircle(90.0 * f)},
        {"radians", "#20=TRIMMED_CURVE('',#1,(PARAMETER_VALUE(0.5)),(PARAMETER_VALUE(2.)),.T.,.PARAMETER.);", false, 1.0,
         0.5, 2.0, true, onCircle(0.5), onCircle(2.0)},
        {"across the seam", "#20=TRIMMED_CURVE('',#1,(PARAMETER_VALUE(270.)),(PARAMETER_VALUE(90.)),.T.,.PARAMETER.);", true, 1.0,
         1.5 * kPi, 2.5 * kPi, true, onCircle(1.5 * kPi), onCircle(0.5 * kPi)},
        // Sense .F.: from trim_1 against the circle's direction to trim_2, the
        // three-quarter arc from 0 through 270 to 90 degrees.
        {"sense .F.", "#20=TRIMMED_CURVE('',#1,(PARAMETER_VALUE(0.)),(PARAMETER_VALUE(90.)),.F.,.PARAMETER.);", true, 1.0,
         0.5 * kPi, 2.0 * kPi, false, onCircle(0.0), onCircle(0.5 * kPi)},
        {"sense .F. without wrap", "#20=TRIMMED_CURVE('',#1,(PARAMETER_VALUE(90.)),(PARAMETER_VALUE(30.)),.F.,.PARAMETER.);", true, 1.0,
         kPi / 6, kPi / 2, false, onCircle(kPi / 2), onCircle(kPi / 6)},
        {"point trims", "#30=CARTESIAN_POINT('',(0.,-10.,0.));#31=CARTESIAN_POINT('',(0.,10.,0.));"
                        "#20=TRIMMED_CURVE('',#1,(#30),(#31),.T.,.CARTESIAN.);", true, 1.0,
         1.5 * kPi, 2.5 * kPi, true, onCircle(1.5 * kPi), onCircle(0.5 * kPi)},
        {"whole circle", "#30=CARTESIAN_POINT('',(10.,0.,0.));#20=TRIMMED_CURVE('',#1,(#30),(#30),.T.,.CARTESIAN.);", false, 1.0,
         0.0, 2.0 * kPi, true, onCircle(0.0), onCircle(0.0)},
        // Trims a hair apart (within FuzzReal) close the circle too.
        {"whole circle from parameters", "#20=TRIMMED_CURVE('',#1,(PARAMETER_VALUE(1.)),(PARAMETER_VALUE(1.00000000005)),.T.,.PARAMETER.);",
         false, 1.0, 1.0, 1.0 + 2.0 * kPi, true, onCircle(1.0), onCircle(1.0)},
        {"several turns", "#20=TRIMMED_CURVE('',#1,(PARAMETER_VALUE(30.)),(PARAMETER_VALUE(-690.)),.T.,.PARAMETER.);", true, 1.0,
         kPi / 6, kPi / 6 + 2.0 * kPi, true, onCircle(kPi / 6), onCircle(kPi / 6)},
        // Both given: the parameter wins, the vertex is the point.
        {"point and parameter", "#30=CARTESIAN_POINT('',(0.,10.,0.));#31=CARTESIAN_POINT('',(-10.,0.,0.));"
                                "#20=TRIMMED_CURVE('',#1,(#30,PARAMETER_VALUE(90.)),(#31,PARAMETER_VALUE(180.)),.T.,.PARAMETER.);",
         true, 1.0, kPi / 2, kPi, true, onCircle(kPi / 2), onCircle(kPi)},
        {"ellipse", "#20=TRIMMED_CURVE('',#3,(PARAMETER_VALUE(90.)),(PARAMETER_VALUE(180.)),.T.,.PARAMETER.);", true, 1.0,
         kPi / 2, kPi, true, TARVPoint3D(0, 5, 0), TARVPoint3D(-10, 0, 0)},
        // The degree-1 spline is the polygon (0,0,0) (4,0,0) (4,3,0) over
        // [0, 2], one unit per side; points are inverted on it.
        {"B-spline, point trims", "#30=CARTESIAN_POINT('',(2.,0.,0.));#31=CARTESIAN_POINT('',(4.,1.5,0.));"
                                  "#20=TRIMMED_CURVE('',#4,(#30),(#31),.T.,.CARTESIAN.);", true, 1.0,
         0.5, 1.5, true, TARVPoint3D(2, 0, 0), TARVPoint3D(4, 1.5, 0)},
        // A sharp corner: (0,0,0) (10,0,0) (0,1,0); the first trim lies on the
        // first leg, half a unit before the corner.
        {"B-spline corner, point trims",
         "#40=CARTESIAN_POINT('',(10.,0.,0.));#41=CARTESIAN_POINT('',(0.,1.,0.));"
         "#42=B_SPLINE_CURVE_WITH_KNOTS('',1,(#10,#40,#41),.UNSPECIFIED.,.F.,.F.,(2,1,2),(0.,1.,2.),.UNSPECIFIED.);"
         "#30=CARTESIAN_POINT('',(9.5,0.,0.));#31=CARTESIAN_POINT('',(5.,0.5,0.));"
         "#20=TRIMMED_CURVE('',#42,(#30),(#31),.T.,.CARTESIAN.);",
         true, 1.0, 0.95, 1.5, true, TARVPoint3D(9.5, 0, 0), TARVPoint3D(5, 0.5, 0)},
        {"B-spline, parameters, no angle factor", "#20=TRIMMED_CURVE('',#4,(PARAMETER_VALUE(1.5)),(PARAMETER_VALUE(0.25)),.F.,.PARAMETER.);",
         true, 1.0, 0.25, 1.5, false, TARVPoint3D(4, 1.5, 0), TARVPoint3D(1, 0, 0)},
        // No angle factor on a line.
        {"line", "#20=TRIMMED_CURVE('',#2,(PARAMETER_VALUE(0.)),(PARAMETER_VALUE(90.)),.T.,.PARAMETER.);", true, 1.0,
         0.0, 90.0, true, onLine(0.0), onLine(90.0)},
        {"line, sense .F.", "#20=TRIMMED_CURVE('',#2,(PARAMETER_VALUE(5.)),(PARAMETER_VALUE(2.)),.F.,.PARAMETER.);", false, 1.0,
         2.0, 5.0, false, onLine(5.0), onLine(2.0)},
        {"line, point trims", "#30=CARTESIAN_POINT('',(3.,2.,3.));#31=CARTESIAN_POINT('',(9.,2.,3.));"
                              "#20=TRIMMED_CURVE('',#2,(#30),(#31),.T.,.CARTESIAN.);", false, 1.0,
         1.0, 4.0, true, onLine(1.0), onLine(4.0)},
    };
    for (const Case& c : cases) {
        // Puts the row's name into any failure message, since all rows share the same assertion
        // lines.
        SCOPED_TRACE(c.name);
        auto r = testfile::readRecords(std::string(kBases) + c.record);
        // After the read, which starts the unit data of a new file.
        UnitDataScope units(c.degrees, c.angleFactor);
        ASSERT_TRUE(r->ok);
        // The streamed front() is evaluated only when the expectation fails, and then the list has
        // at least one entry.
        EXPECT_TRUE(r->warnings.empty()) << r->warnings.front();
        St_TrimCurve* t = trimmedOf(*r, 20);
        ASSERT_NE(t, nullptr);
        // Builds the vertices and the interval from the trims, and must come after the units are
        // set because the angles are scaled here. Other tests below call getDomain first and find
        // the vertices in place as well.
        t->setTrimParams();
        const Zr_Domain d = t->getDomain();
        EXPECT_NEAR(d.low(), c.lo, 1e-9);
        EXPECT_NEAR(d.high(), c.hi, 1e-9);
        EXPECT_EQ(t->isForward(), c.forward);
        ASSERT_NE(t->getStVrtx(), nullptr);
        ASSERT_NE(t->getEndVrtx(), nullptr);
        EXPECT_LT(distance(t->getStVrtx()->getGeometry(), c.start), 1e-9);
        EXPECT_LT(distance(t->getEndVrtx()->getGeometry(), c.end), 1e-9);
        // The basis evaluated at the interval's ends gives the vertices.
        TARVCurve3DHandle k = t->getCurve();
        ASSERT_TRUE(k.IsValid());
        // The interval follows the basis, so a reversed curve starts at its high end: for the line
        // trimmed from 5 to 2 the interval is [2, 5] and the start is evaluated at 5.
        EXPECT_LT(distance(k->eval(c.forward ? d.low() : d.high()), c.start), 1e-9);
        EXPECT_LT(distance(k->eval(c.forward ? d.high() : d.low()), c.end), 1e-9);
        expectHostTraceRunsVertexToVertex(*t);
        // No row expects -1, so an output that getParams leaves untouched fails the checks below.
        // The two values come in the order of travel and are not sorted: s = 5 and e = 2 for the
        // reversed line.
        double s = -1, e = -1;
        ASSERT_TRUE(t->getParams(s, e));
        EXPECT_NEAR(s, c.forward ? c.lo : c.hi, 1e-9);
        EXPECT_NEAR(e, c.forward ? c.hi : c.lo, 1e-9);
        // A closed curve has one vertex object for both ends, not two at the same place. The
        // pointers must be equal exactly when the expected points coincide, as in the whole circle
        // rows and the one with several turns.
        EXPECT_EQ(t->getStVrtx() == t->getEndVrtx(), distance(c.start, c.end) < 1e-6);
        // Warnings raised after the read are collected apart from r->warnings, so both places are
        // checked.
        EXPECT_TRUE(takeWarnings().empty());
    }
}

// A line has no period, so no turn can be added to make 5 to 2 run forward as it would on a
// circle. The order of the trims wins over the flag: the curve keeps the stretch between them,
// runs from 5 to 2 and reports the conflict.
TEST(TrimmedCurve, ParametersAgainstTheSenseOnALineAreReportedAndKeepTheArc) {
    EngineSession engine;
    auto r = testfile::readRecords(std::string(kBases) + "#20=TRIMMED_CURVE('',#2,(PARAMETER_VALUE(5.)),(PARAMETER_VALUE(2.)),.T.,.PARAMETER.);");
    St_TrimCurve* t = trimmedOf(*r, 20);
    ASSERT_NE(t, nullptr);
    // Not the negated interval [-5, -2], which lies elsewhere on the line.
    const Zr_Domain d = t->getDomain();
    EXPECT_DOUBLE_EQ(d.low(), 2.0);
    EXPECT_DOUBLE_EQ(d.high(), 5.0);
    // False although the record says .T., because the direction follows the trims here.
    EXPECT_FALSE(t->isForward());
    EXPECT_LT(distance(t->getStVrtx()->getGeometry(), onLine(5.0)), 1e-9);
    expectHostTraceRunsVertexToVertex(*t);
    const auto w = takeWarnings();
    // The failure can occur with an empty list, so front() needs the guard in the message.
    EXPECT_TRUE(anyWarningHas(w, "#20 (TRIMMED_CURVE)")) << (w.empty() ? "" : w.front());
}

// The resolved interval is in radians and sorted, whereas the file holds degrees in its own order.
// Writing must use the trims as read and not the interval, or 90 would come out as 1.57 and the
// trims of the reversed arc would change places.
TEST(TrimmedCurve, TheRewriteKeepsTheFilesTrimsAndSense) {
    EngineSession engine;
    const std::string records = std::string(kBases) +
                                "#30=CARTESIAN_POINT('',(10.,0.,0.));\n"
                                "#31=CARTESIAN_POINT('',(0.,10.,0.));\n"
                                "#20=TRIMMED_CURVE('arc',#1,(#30,PARAMETER_VALUE(0.)),(#31,PARAMETER_VALUE(90.)),.F.,.CARTESIAN.);\n"
                                "#21=TRIMMED_CURVE('',#2,(PARAMETER_VALUE(1.5)),(#31),.T.,.UNSPECIFIED.);";
    auto r = testfile::readRecords(records);
    ASSERT_TRUE(r->ok);
    UnitDataScope units(true, 1.0);
    St_TrimCurve* t = trimmedOf(*r, 20);
    ASSERT_NE(t, nullptr);
    // Using the element as an edge changes nothing it writes.
    t->setTrimParams();
    (void)t->getDomain();
    trimmedOf(*r, 21)->setTrimParams();
    const std::string out = testfile::writtenRecords(r->repo);
    std::string arc, line;
    std::istringstream lines(out);
    for (std::string l; std::getline(lines, l);) {
        // The two curves are told apart by label, and the patterns below stop at '#', so the
        // checks do not depend on the instance numbers in the output.
        if (l.find("TRIMMED_CURVE('arc'") != std::string::npos) arc = l;
        else if (l.find("TRIMMED_CURVE(''") != std::string::npos) line = l;
    }
    ASSERT_FALSE(arc.empty()) << out;
    // Points as plain references, parameters typed, file order, sense .F.
    EXPECT_NE(arc.find(",(#"), std::string::npos) << arc;
    // The parameter closes the first list and a reference opens the second, which proves that the
    // point stands before the parameter and that trim_1 is written before trim_2.
    EXPECT_NE(arc.find(",PARAMETER_VALUE(0.)),(#"), std::string::npos) << arc;
    EXPECT_NE(arc.find(",PARAMETER_VALUE(90.)),.F.,.CARTESIAN.);"), std::string::npos) << arc;
    EXPECT_EQ(arc.find("CARTESIAN_POINT(#"), std::string::npos) << arc;
    EXPECT_NE(line.find(",(PARAMETER_VALUE(1.5)),(#"), std::string::npos) << line;
    EXPECT_NE(line.find("),.T.,.UNSPECIFIED.);"), std::string::npos) << line;

    // Read back: the same element again.
    auto again = testfile::readRecords(out);
    UnitDataScope againUnits(true, 1.0);
    St_TrimCurve* t2 = nullptr;
    for (St_DataElement* e : again->repo.elements())
        if (auto* tc = dynamic_cast<St_TrimCurve*>(e))
            if (tc->label == Zr_String("arc")) t2 = tc;
    ASSERT_NE(t2, nullptr);
    EXPECT_FALSE(t2->isForward());
    EXPECT_EQ(t2->trim1.size(), 2u);
    EXPECT_EQ(t2->trim2.size(), 2u);
    // From 0 backward to 90 degrees is the three-quarter arc, so the interval is [90, 360]
    // degrees. It comes out the same from the written text as it would from the original record.
    EXPECT_NEAR(t2->getDomain().low(), kPi / 2, 1e-12);
    EXPECT_NEAR(t2->getDomain().high(), 2 * kPi, 1e-12);
    // Compared with the first output and not with the input, whose layout may differ: once
    // written, the text must no longer change when it is read and written again.
    EXPECT_EQ(testfile::writtenRecords(again->repo), out);
}

TEST(TrimSelect, AggregatesReadInOrderAndWriteAsTheFileHasThem) {
    EngineSession engine;
    struct Case {
        // The same text is used for both trims of the record, so one row covers the two lists.
        const char* trims;
        // p: parameter select, c: point select
        const char* kinds;
        // Compared only for items of kind p; the 0.0 in the rows that hold just a point is never
        // looked at.
        double parameter;
        // Differs from the input in two rows: a bare 0.75 gains its type name, and
        // CARTESIAN_POINT(#7) loses it.
        const char* written;
    } cases[] = {
        {"(PARAMETER_VALUE(0.25))", "p", 0.25, "(PARAMETER_VALUE(0.25))"},
        {"(0.75)", "p", 0.75, "(PARAMETER_VALUE(0.75))"},
        {"(#7)", "c", 0.0, "(#7)"},
        {"(CARTESIAN_POINT(#7))", "c", 0.0, "(#7)"},
        {"(#7,PARAMETER_VALUE(1.5))", "cp", 1.5, "(#7,PARAMETER_VALUE(1.5))"},
        {"(PARAMETER_VALUE(1.5),#7)", "pc", 1.5, "(PARAMETER_VALUE(1.5),#7)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.trims);
        // The basis is a record that never comes.
        auto r = testfile::readRecords(std::string("#7=CARTESIAN_POINT('',(1.,2.,3.));\n#1=TRIMMED_CURVE('',#9,") + c.trims + "," + c.trims +
                           ",.T.,.UNSPECIFIED.);");
        St_TrimCurve* t = trimmedOf(*r, 1);
        ASSERT_NE(t, nullptr);
        const auto list = t->trims(0);
        // The kinds string has one letter per item, so its length is the expected size of the
        // list.
        ASSERT_EQ(list.size(), std::strlen(c.kinds));
        for (size_t i = 0; i < list.size(); ++i) {
            const bool param = c.kinds[i] == 'p';
            EXPECT_EQ(list[i]->hasParameter(), param);
            EXPECT_EQ(list[i]->hasPoint(), !param);
            // The point must be the very element read as #7, not a copy of it, hence the
            // comparison of pointers in the other branch.
            if (param) EXPECT_DOUBLE_EQ(list[i]->getParameter(), c.parameter);
            else EXPECT_EQ(list[i]->getPoint(), r->byId(7));
        }
        const std::string out = testfile::writtenRecords(r->repo);
        // The pattern spans both lists, so this also covers trim_2, which the loop above does not
        // look at.
        EXPECT_NE(out.find(std::string(",") + c.written + "," + c.written + ",.T."), std::string::npos) << out;
    }
}

TEST(TrimSelect, ASelectHoldingBothAlternativesWritesBoth) {
    EngineSession engine;
    St_Repository repo;
    auto* p = new St_Point(1.0, 2.0, 3.0);
    auto* t = new St_TrimCurve();
    auto* both = new St_TrimSelect(p);
    // Setting the parameter must not drop the point given to the constructor; the two checks below
    // hold it to that.
    both->setParameter(2.0);
    EXPECT_TRUE(both->hasPoint());
    EXPECT_TRUE(both->hasParameter());
    t->setStTrim(both);
    t->setEndTrim(new St_TrimSelect(3.0));
    t->setForward(true);
    repo.append(t);
    repo.append(p);
    const std::string out = testfile::writtenRecords(repo);
    // The basis was never set and is written as $. The pattern ends just before the point's
    // number, which is not known in advance.
    const size_t at = out.find("TRIMMED_CURVE('',$,(#");
    ASSERT_NE(at, std::string::npos) << out;
    // 21 is the length of the pattern searched for above, so rest begins at the first digit of the
    // number. Change both together.
    const std::string rest = out.substr(at + 21);
    const std::string number = rest.substr(0, rest.find_first_not_of("0123456789"));
    ASSERT_FALSE(number.empty()) << out;
    // The remainder of the output after the first semicolon is appended to the expected text, so
    // in effect only this record is compared. The .UNSPECIFIED. comes from a member that the test
    // never sets.
    EXPECT_EQ(rest.substr(number.size()), ",PARAMETER_VALUE(2.)),(PARAMETER_VALUE(3.)),.T.,.UNSPECIFIED.);" + rest.substr(rest.find(';') + 1))
        << out;
    // The number used in the reference must also be the number the point's own record carries.
    EXPECT_NE(out.find("#" + number + "=CARTESIAN_POINT('',(1.,2.,3.));"), std::string::npos) << out;
}

TEST(TrimmedCurve, WriteSideSetters) {
    // The recorder is shared by the whole process. It is cleared first so that the counts below
    // cover this test alone, and again at the end so that the provoked assertion does not show up
    // in a later test.
    TARVRecorder::clear();
    St_TrimCurve t;
    // This overload fills the trim lists from an interval, low into the start and high into the
    // end. The one without arguments goes the other way and resolves trims already present.
    t.setTrimParams(Zr_Domain(0.25, 0.75));
    ASSERT_NE(t.startTrim(), nullptr);
    EXPECT_DOUBLE_EQ(t.startTrim()->getParameter(), 0.25);
    EXPECT_DOUBLE_EQ(t.endTrim()->getParameter(), 0.75);
    EXPECT_TRUE(TARVRecorder::texts(TARVRecordKind::Assertion).empty());
    // Lists not empty: reported, appended all the same.
    t.setTrimParams(Zr_Domain(1.0, 2.0));
    EXPECT_EQ(TARVRecorder::texts(TARVRecordKind::Assertion).size(), 1u);
    EXPECT_EQ(t.trim1.size(), 2u);
    t.setForward(false);
    EXPECT_EQ(t.senseAgreement.getEnum(), St_Enum::E_F);
    TARVRecorder::clear();
}

// Two edges meet at u = 1 on the line and are made to share one vertex there. Deleting one edge
// must take it off the vertex's list and leave the vertex alive for the other.
TEST(TrimmedCurve, SharedVerticesStayWithTheirLastEdge) {
    EngineSession engine;
    auto r = testfile::readRecords(std::string(kBases) +
                       "#20=TRIMMED_CURVE('',#2,(PARAMETER_VALUE(0.)),(PARAMETER_VALUE(1.)),.T.,.PARAMETER.);"
                       "#21=TRIMMED_CURVE('',#2,(PARAMETER_VALUE(1.)),(PARAMETER_VALUE(2.)),.T.,.PARAMETER.);");
    St_TrimCurve* a = trimmedOf(*r, 20);
    St_TrimCurve* b = trimmedOf(*r, 21);
    a->setTrimParams();
    b->setTrimParams();
    St_VertexTag* shared = a->getEndVertex();
    // Replaces the start vertex that b built for itself, and adds b to the edges of the shared
    // one.
    b->setStartVertex(shared);
    EXPECT_EQ(shared->getNumberOfEdges(), 2);
    EXPECT_EQ(b->getStartVertex(), shared);
    auto& all = r->repo.elements();
    // Taken out of the repository before the delete, so that the list keeps no pointer to a
    // destroyed element.
    all.remove(static_cast<size_t>(all.find(a)));
    delete a;
    EXPECT_EQ(shared->getNumberOfEdges(), 1);
    EXPECT_EQ(shared->getEdgeAt(0), b);
}

TEST(TrimmedCurve, BadRecordsAreReportedByInstanceAndDoNotCrash) {
    EngineSession engine;
    struct Case {
        const char* name;
        const char* record;
        // Text that must occur in at least one warning, from the read or from later use.
        const char* warning;
    } cases[] = {
        {"a basis that never comes", "#20=TRIMMED_CURVE('',#98,(PARAMETER_VALUE(0.)),(PARAMETER_VALUE(1.)),.T.,.PARAMETER.);",
         "#20 (TRIMMED_CURVE)"},
        {"basis without geometry", "#20=TRIMMED_CURVE('',#10,(#10),(PARAMETER_VALUE(1.)),.T.,.CARTESIAN.);", "#20 (TRIMMED_CURVE)"},
        {"empty trims", "#20=TRIMMED_CURVE('',#1,(),(),.T.,.PARAMETER.);", "#20 (TRIMMED_CURVE)"},
        {"point trim on a point-less basis", "#20=TRIMMED_CURVE('',#2,(#15),(#15),.T.,.CARTESIAN.);", "#20"},
        {"itself as basis", "#20=TRIMMED_CURVE('',#20,(PARAMETER_VALUE(0.)),(PARAMETER_VALUE(1.)),.T.,.PARAMETER.);", "#20 (TRIMMED_CURVE)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto r = testfile::readRecords(std::string(kBases) + c.record);
        St_TrimCurve* t = trimmedOf(*r, 20);
        ASSERT_NE(t, nullptr);
        t->setTrimParams();
        const Zr_Domain d = t->getDomain();
        // This is how a curve that cannot be resolved shows itself: a domain that is not finite,
        // and no start vertex. Code that evaluates the curve has to test for it first.
        EXPECT_FALSE(d.isFinite());
        (void)t->GetCurve();
        (void)t->GetDomain();
        (void)t->isForward();
        // No origin vertex made up.
        EXPECT_EQ(t->getStartVertex(), nullptr);
        // Some faults are found while reading and others only when the trims are resolved, so the
        // two lists are joined before the search. For the curve that is its own basis, the calls
        // above must also come to an end.
        std::vector<std::string> w = r->warnings;
        for (const std::string& x : takeWarnings()) w.push_back(x);
        EXPECT_TRUE(anyWarningHas(w, c.warning)) << (w.empty() ? "no warning" : w.front());
        (void)testfile::writtenRecords(r->repo);
    }
    // A select of neither kind: the record is kept as read.
    const std::string neither = "#20=TRIMMED_CURVE('',#1,(.T.),(PARAMETER_VALUE(1.)),.T.,.PARAMETER.);";
    auto r = testfile::readRecords(std::string(kBases) + neither);
    // Looked up without the cast to St_TrimCurve, because the record is expected back as a generic
    // element.
    ASSERT_NE(r->byId(20), nullptr);
    EXPECT_TRUE(r->byId(20)->isGeneric());
    // Parameters and items are counted from one: the label is parameter 1, the basis 2 and the
    // first trim list 3.
    EXPECT_TRUE(anyWarningHas(r->warnings, "Entity #20 (TRIMMED_CURVE), parameter 3, item 1: the item is of none of the "
                                           "select's types (.T.)"));
    // The comparison is exact: the expected text has a blank after PARAMETER_VALUE(1.) that the
    // input does not have.
    EXPECT_NE(testfile::writtenRecords(r->repo).find("#20=TRIMMED_CURVE('',#1,(.T.),(PARAMETER_VALUE(1.) ),.T.,.PARAMETER.);"),
              std::string::npos);
}

TEST(TrimmedCurve, CorpusTrimmedCurvesHaveTheirVerticesAtTheTrimPoints) {
    EngineSession engine;
    // Files the catalogue tags "trimmed".
    std::vector<std::string> files;
    // Column 0 is the file name and column 9 the tags; shorter rows are passed over before column
    // 9 is read.
    for (const std::vector<std::string>& col : testfile::catalogue())
        if (col.size() > 9 && testfile::hasTag(col[9], "trimmed")) files.push_back(col[0]);
    if (files.empty()) GTEST_SKIP() << "no corpus catalogue";
    size_t checked = 0;
    for (const std::string& name : files) {
        SCOPED_TRACE(name);
        const auto corpusRead = testfile::readFileStream(testfile::corpusPath(name));
        // A catalogued file that cannot be opened is skipped and is no failure; the count at the
        // end catches the case where nothing was checked.
        if (!corpusRead) continue;
        ASSERT_TRUE(corpusRead->ok);
        St_Repository& repo = corpusRead->repo;
        for (St_DataElement* e : repo.elements()) {
            auto* t = dynamic_cast<St_TrimCurve*>(e);
            if (!t) continue;
            SCOPED_TRACE(t->getID());
            t->setTrimParams();
            ASSERT_NE(t->getStVrtx(), nullptr);
            TARVCurve3DHandle k = t->getCurve();
            ASSERT_TRUE(k.IsValid());
            const Zr_Domain d = t->getDomain();
            ASSERT_TRUE(d.isFinite());
            EXPECT_LE(d.low(), d.high());
            // Trim points by hand: the point given, else the basis at the
            // parameter (these files trim lines and circles in radians).
            for (int which = 0; which < 2; ++which) {
                TARVPoint3D expected;
                bool have = false;
                // The first select that holds a point decides, and the break leaves only this
                // inner loop. A point therefore goes before a parameter, the same rule as for the
                // vertices in the table test.
                for (St_TrimSelect* s : t->trims(which))
                    if (s->hasPoint())
                        if (auto* p = dynamic_cast<St_Point*>(s->getPoint())) {
                            expected = p->coords();
                            have = true;
                            break;
                        }
                // With no point in the list, the first select must hold a parameter. It is scaled
                // by the curve's own angle factor before the basis is evaluated.
                if (!have) expected = k->eval(t->trims(which)[0]->getParameter() * t->angleFactor());
                const St_BaseVertex* v = which == 0 ? t->getStVrtx() : t->getEndVrtx();
                // Makes the tolerance grow with the distance from the origin: a point 999 units
                // out may be off by 1e-3, one at the origin by 1e-6.
                const double scale = 1.0 + expected.Length();
                EXPECT_LT(distance(v->getGeometry(), expected), 1e-6 * scale);
                // and the curve there, at the interval's matching end
                const double at = (which == 0) == t->isForward() ? d.low() : d.high();
                // The start of a forward curve and the end of a reversed one lie at the low end,
                // the other two at the high end.
                EXPECT_LT(distance(k->eval(at), expected), 1e-6 * scale);
            }
            ++checked;
        }
    }
    // Without this the test would pass even if no file could be opened or none held a trimmed
    // curve.
    EXPECT_GT(checked, 0u);
}

// The same records are read with the bases before and after the curve. References must be resolved
// after all records are in, so both reads have to give the same interval, sense and start vertex.
TEST(TrimmedCurve, RecordOrderChangesNothing) {
    EngineSession engine;
    const std::string trimmed =
        "#30=CARTESIAN_POINT('',(0.,-10.,0.));#20=TRIMMED_CURVE('',#1,(#30),(PARAMETER_VALUE(2.)),.F.,.CARTESIAN.);";
    auto before = testfile::readRecords(std::string(kBases) + trimmed);
    // The trimmed curve first: its basis and trim point arrive later.
    auto after = testfile::readRecords(trimmed + kBases);
    St_TrimCurve* a = trimmedOf(*before, 20);
    St_TrimCurve* b = trimmedOf(*after, 20);
    ASSERT_TRUE(a && b);
    EXPECT_TRUE(after->warnings.empty());
    const Zr_Domain da = a->getDomain(), db = b->getDomain();
    ASSERT_TRUE(da.isFinite());
    // From 270 degrees backwards to 2 radians.
    EXPECT_NEAR(da.low(), 2.0, 1e-12);
    // The point (0,-10,0) lies at 270 degrees, 1.5 pi or about 4.71. Going backward from there
    // reaches 2 without crossing the seam, so no turn is added.
    EXPECT_NEAR(da.high(), 1.5 * kPi, 1e-12);
    EXPECT_DOUBLE_EQ(db.low(), da.low());
    EXPECT_DOUBLE_EQ(db.high(), da.high());
    EXPECT_EQ(b->isForward(), a->isForward());
    EXPECT_LT(distance(b->getStVrtx()->getGeometry(), onCircle(1.5 * kPi)), 1e-12);
}
