// B_SPLINE_CURVE_WITH_KNOTS, BEZIER_CURVE, QUASI_UNIFORM_CURVE and
// UNIFORM_CURVE read from records: each kernel curve evaluates at the STEP
// parameter to the point an independent de Boor evaluation of the record's
// own numbers gives, over the knot domain; bad records warn, naming the
// instance, and give no curve.
#include "bspline_curve_support.h"

#include "TARVStreamFormatter.h"
#include "TARVStreams.h"
#include "st_attrib.h"
#include "st_bspline.h"
#include "st_generic.h"
#include "st_optiondoc.h"
#include "st_point.h"

#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <iterator>
#include <map>
#include <random>
#include <set>
#include <sstream>

using bsc::P3;
using bsc::Spline;

namespace {

// Builds n poles on a curve that lies in no plane. The z term 0.5 * i * i grows strictly with i,
// so no two poles coincide and the first and last poles do not meet by chance. n = 0 gives an
// empty list.
std::vector<P3> wavyPoles(int n, double z0 = 0.0) {
    std::vector<P3> v;
    for (int i = 0; i < n; ++i)
        v.push_back({1.5 * i + std::sin(1.3 * i), 3.0 * std::cos(0.9 * i), z0 + 0.5 * i * i - 2.0});
    return v;
}

// Poles on a closed loop whose last `wrap` repeat the first ones.
std::vector<P3> loopPoles(int distinct, int wrap) {
    std::vector<P3> v;
    for (int i = 0; i < distinct + wrap; ++i) {
        // Taking i % distinct before any arithmetic makes a wrapped pole equal to its original bit
        // for bit. loopPoles(5, 3) gives 8 poles, and poles 5, 6 and 7 are poles 0, 1 and 2, the
        // overlap a periodic cubic needs.
        const double a = 2.0 * Zr_Def::TARVPI * (i % distinct) / distinct;
        v.push_back({10.0 * std::cos(a), 6.0 * std::sin(a), 0.25 * (i % distinct)});
    }
    return v;
}

// Both ends are included: range(0, 10) holds 11 knots, which is why it is paired with a
// multiplicity list of length 11. A from above to gives an empty list.
std::vector<double> range(int from, int to) {
    std::vector<double> v;
    for (int i = from; i <= to; ++i) v.push_back(i);
    return v;
}

// One curve to be written as a simple record. The expected values come from s alone; closed is the
// logical put into the record's closed-curve parameter, and the reference evaluation does not see
// it.
struct SimpleCase {
    const char* what;
    Spline s;
    const char* closed;
};

// Each case has to keep the sum of its multiplicities equal to poles + degree + 1, otherwise the
// reader would refuse it. The clamped cubic has 6 poles and 4 + 1 + 1 + 4 = 10 = 6 + 3 + 1 knots.
std::vector<SimpleCase> simpleCases() {
    std::vector<SimpleCase> c;
    c.push_back({"clamped cubic", {3, wavyPoles(6), {0, 1, 2, 3}, {4, 1, 1, 4}, {}}, ".F."});
    // Eleven single knots for 7 poles: the knot domain runs from flat knot 3 to flat knot 7, so it
    // is [3, 7] and not the whole listed range [0, 10].
    c.push_back({"unclamped cubic", {3, wavyPoles(7), range(0, 10), std::vector<int>(11, 1), {}}, ".F."});
    // Flattened, the knots are 2.5, 2.5, 3, 3, 4.25, 4.25, 7, 7, 7.5, 7.5. With degree 3 and 6
    // poles the domain is from knot 3 to knot 6, which is [3, 7].
    c.push_back({"unclamped, double knots, domain away from 0",
                 {3, wavyPoles(6), {2.5, 3, 4.25, 7, 7.5}, {2, 2, 2, 2, 2}, {}}, ".F."});
    // The last knot has multiplicity 2 where a clamped quadratic needs 3. The flat list 0, 0, 0,
    // 1, 2, 3, 4, 4 puts the domain at [0, 3], so the curve ends before the last listed knot.
    c.push_back({"quadratic clamped at one end", {2, wavyPoles(5), {0, 1, 2, 3, 4}, {3, 1, 1, 1, 2}, {}}, ".F."});
    c.push_back({"linear", {1, wavyPoles(4), {0, 1, 2, 3}, {2, 1, 1, 2}, {}}, ".F."});
    // An inner multiplicity equal to the degree leaves the curve only continuous in position at
    // parameter 1, so its tangent may jump there. The evaluation must hold on both sides of that
    // knot.
    c.push_back({"cubic with a kink (interior multiplicity 3)", {3, wavyPoles(7), {0, 1, 2}, {4, 3, 4}, {}}, ".F."});
    c.push_back({"degree 5", {5, wavyPoles(9), {0, 0.5, 1.25, 2}, {6, 2, 1, 6}, {}}, ".F."});
    // Parameters around 1000 show whether the STEP parameter survives unshifted; a curve moved to
    // start at 0 would fail both the evaluation and the domain check.
    c.push_back({"large knot values", {3, wavyPoles(7), {1000, 1001.5, 1002, 1004.75}, {4, 1, 2, 4}, {}}, ".F."});
    c.push_back({"closed .T., periodic data", {3, loopPoles(5, 3), range(0, 11), std::vector<int>(12, 1), {}}, ".T."});
    // The flag says closed but neither poles nor knots wrap. The curve is still compared with the
    // plain evaluation of its 7 poles over [3, 7], so the flag alone must not change its shape.
    c.push_back({"closed .T., data that does not wrap", {3, wavyPoles(7), range(0, 10), std::vector<int>(11, 1), {}},
                 ".T."});
    {
        // A clamped curve starts at its first pole and ends at its last, so making these two equal
        // makes the curve itself closed, and .U. leaves it to the reader to find out.
        std::vector<P3> p = wavyPoles(6);
        p.back() = p.front();
        c.push_back({"closed .U., clamped, ends coincide", {3, p, {0, 1, 2, 3}, {4, 1, 1, 4}, {}}, ".U."});
    }
    // The last three of the 9 poles repeat the first three, and 13 evenly spaced knots fit them (9
    // + 3 + 1). The shape closes over [3, 9] although the record does not claim it.
    c.push_back({"closed .U., unclamped periodic data", {3, loopPoles(6, 3), range(0, 12), std::vector<int>(13, 1), {}},
                 ".U."});
    return c;
}

// Clears the recorder before and after each test, so warnings of one test are not counted in the
// next. The engine member is constructed before SetUp and destroyed after TearDown, so both run
// while the session exists.
class BSplineCurves : public ::testing::Test {
protected:
    void SetUp() override { TARVRecorder::clear(); }
    void TearDown() override { TARVRecorder::clear(); }
    EngineSession engine;
};

// Runs every simple case with the DoSubset option on and off. The option may change how the kernel
// holds the ends, but not the evaluated points, the domain or the absence of warnings.
TEST_F(BSplineCurves, SimpleCurvesEvaluateWhereTheirKnotsPutThem) {
    for (bool subset : {true, false}) {
        ASSERT_NE(St_OptionDoc::DoSubset, nullptr);
        St_OptionDoc::DoSubset->SetValue(subset);
        for (const SimpleCase& c : simpleCases()) {
            const std::string what = std::string(c.what) + (subset ? " (ends raised)" : " (ends not raised)");
            // The record gets number 100 to stay clear of the point records, which are numbered
            // from 1 in these tests.
            auto r = bsc::readRecords(bsc::simpleRecords(c.s, 100, c.closed));
            ASSERT_TRUE(r->ok) << what;
            EXPECT_TRUE(r->warnings.empty()) << what << "\n" << bsc::joined(r->warnings);
            auto* e = dynamic_cast<St_BSplineCurve*>(r->byId(100));
            ASSERT_NE(e, nullptr) << what;
            // The curve is fetched through the general entry St_Curve::fetchCurve, as it is for
            // complex instances in the corpus test, and not by a call on the concrete class.
            const TARVCurve3DHandle curve = St_Curve::fetchCurve(e);
            bsc::expectCurve(curve, c.s, what);
            // The element's own domain is the curve's.
            const Zr_Domain d = e->getDomain();
            // The tolerance is absolute. For the case with knots near 1000, neighbouring doubles
            // are about 1.1e-13 apart, so 1e-12 allows only a few rounding steps.
            EXPECT_NEAR(d.low(), c.s.lo(), 1e-12) << what;
            EXPECT_NEAR(d.high(), c.s.hi(), 1e-12) << what;
            EXPECT_TRUE(bsc::takeWarnings().empty()) << what;
        }
    }
    // The option is reached through a static pointer and so is shared by the tests; it is set back
    // to on for those that follow.
    St_OptionDoc::DoSubset->SetValue(true);
}

// The same knot value may be listed more than once with the multiplicities split between the
// entries. In the first case 0 is listed twice with 2 each, which must act as one knot of
// multiplicity 4; in the second, 1 listed twice becomes an inner double knot.
TEST_F(BSplineCurves, KnotsListedSeparatelyAreMergedForCurveAndDomainAlike) {
    // The first pair repeated (0, 0 ...), and an inner pair repeated.
    const Spline cases[] = {
        {3, wavyPoles(6), {0, 0, 1, 2, 3, 3}, {2, 2, 1, 1, 2, 2}, {}},
        {3, wavyPoles(6), {0, 1, 1, 2}, {4, 1, 1, 4}, {}},
    };
    for (const Spline& s : cases) {
        auto r = bsc::readRecords(bsc::simpleRecords(s, 100));
        auto* e = dynamic_cast<St_BSplineCurve*>(r->byId(100));
        ASSERT_NE(e, nullptr);
        EXPECT_TRUE(r->warnings.empty()) << bsc::joined(r->warnings);
        // The reference flattens the lists, and flattening gives the same vector however a knot's
        // multiplicity is split, so it needs no merging of its own.
        bsc::expectCurve(St_Curve::fetchCurve(e), s, "merged knots " + bsc::reals(s.knots));
        const Zr_Domain d = e->getDomain();
        ASSERT_TRUE(d.isFinite());
        EXPECT_DOUBLE_EQ(d.low(), s.lo());
        EXPECT_DOUBLE_EQ(d.high(), s.hi());
        // The description tests the multiplicities as read.
        TARVStringOutputStream text;
        {
            // The inner block ends the formatter's life before the text is read, so nothing it may
            // still hold back is missing from the comparison.
            TARVStreamFormatter f(text);
            e->dump(f);
        }
        // Clamped here means multiplicity degree + 1 = 4 in the first and last entries as listed.
        // The first case lists 2 and 2 at each end and is described as unclamped, although its
        // merged knots do clamp the curve; the second lists 4 and is described as clamped.
        const bool asReadClamped = s.mults.front() == 4 && s.mults.back() == 4;
        EXPECT_EQ(text.text().find(asReadClamped ? "Non-Rational & Clamped bspline curve\n"
                                                 : "Non-Rational & UnClamped bspline curve\n"),
                  0u)
            << text.text();
    }
}

// Pins the start, the degree and knot lines and the end of the description. Code that reads this
// text depends on these exact strings and line ends.
TEST_F(BSplineCurves, DumpDescribesTheCurveAsRead) {
    const Spline s{3, wavyPoles(6), {0, 1, 2, 3}, {4, 1, 1, 4}, {}};
    auto r = bsc::readRecords(bsc::simpleRecords(s, 100));
    auto* e = dynamic_cast<St_BSplineCurve*>(r->byId(100));
    ASSERT_NE(e, nullptr);
    TARVStringOutputStream text;
    {
        TARVStreamFormatter f(text);
        e->dump(f);
    }
    const std::string t = text.text();
    EXPECT_EQ(t.find("Non-Rational & Clamped bspline curve\nControl Points\n"), 0u) << t;
    // The count is that of the listed knots, 4, and not of the 10 knots that the multiplicities
    // expand to.
    EXPECT_NE(t.find("Degree = 3;\n\nNo of knots = 4;\n"), std::string::npos) << t;
    const std::string end = "END-OF-BSPLINE-CURVE-DATA\n";
    // This must be fatal: with a shorter text the unsigned subtraction in the next check would
    // wrap round and substr would throw.
    ASSERT_GE(t.size(), end.size());
    EXPECT_EQ(t.substr(t.size() - end.size()), end);
}

// --- curves whose knots follow from degree and pole count ----------------------

struct ImplicitCase {
    // The keyword put into the record, which the element read from it must also give back from
    // name().
    const char* entity;
    // Degree p and pole count n are all the record holds to fix its knots; the two lists below are
    // only the expected result.
    int p;
    int n;
    // The ISO 10303-42 knot vector, written out here.
    std::vector<double> knots;
    std::vector<int> mults;
};

// The records carry no knots, so the reader has to derive them. A cubic Bezier of 7 poles is two
// segments with knots 0, 1, 2 and multiplicities 4, 3, 4; a uniform cubic of 6 poles has single
// knots from -3 to 6, so that its domain starts at 0 and ends at 3.
TEST_F(BSplineCurves, ImplicitKnotCurvesUseTheStandardsKnots) {
    const ImplicitCase cases[] = {
        {"BEZIER_CURVE", 3, 4, {0, 1}, {4, 4}},
        {"BEZIER_CURVE", 3, 7, {0, 1, 2}, {4, 3, 4}},
        {"BEZIER_CURVE", 2, 7, {0, 1, 2, 3}, {3, 2, 2, 3}},
        {"QUASI_UNIFORM_CURVE", 3, 6, {0, 1, 2, 3}, {4, 1, 1, 4}},
        {"QUASI_UNIFORM_CURVE", 2, 3, {0, 1}, {3, 3}},
        {"UNIFORM_CURVE", 3, 6, range(-3, 6), std::vector<int>(10, 1)},
        {"UNIFORM_CURVE", 1, 3, range(-1, 3), std::vector<int>(5, 1)},
        {"UNIFORM_CURVE", 2, 8, range(-2, 8), std::vector<int>(11, 1)},
    };
    for (const ImplicitCase& c : cases) {
        // The same degree and poles as the record, with the hand-written knots, make the reference
        // that the derived knots are measured against.
        const Spline s{c.p, wavyPoles(c.n), c.knots, c.mults, {}};
        const std::string what = std::string(c.entity) + " of degree " + std::to_string(c.p) + " with " +
                                 std::to_string(c.n) + " poles";
        const std::string records = bsc::pointRecords(s.poles, 1) + "#100=" + c.entity + "(''," +
                                    std::to_string(c.p) + "," + bsc::refs(s.poles.size(), 1) + ",.UNSPECIFIED.,.U.,.F.);\n";
        auto r = bsc::readRecords(records);
        EXPECT_TRUE(r->warnings.empty()) << what << "\n" << bsc::joined(r->warnings);
        auto* e = dynamic_cast<St_Curve*>(r->byId(100));
        ASSERT_NE(e, nullptr) << what;
        EXPECT_STREQ(e->name(), c.entity);
        bsc::expectCurve(St_Curve::fetchCurve(e), s, what);
        const Zr_Domain d = e->getDomain();
        EXPECT_DOUBLE_EQ(d.low(), s.lo()) << what;
        EXPECT_DOUBLE_EQ(d.high(), s.hi()) << what;
        EXPECT_TRUE(bsc::takeWarnings().empty()) << what;
    }
}

// Checks the derived vectors by counting alone, over degrees 1 to 6 and from p + 1 poles, the
// fewest that a degree allows, up to 20.
TEST_F(BSplineCurves, ImplicitKnotVectorsHoldNPlusPPlusOneKnots) {
    for (int p = 1; p <= 6; ++p)
        for (int n = p + 1; n <= 20; ++n)
            for (St_ImplicitKnots kind : {St_ImplicitKnots::Bezier, St_ImplicitKnots::QuasiUniform, St_ImplicitKnots::Uniform}) {
                TARVDynamicArray<double> k;
                TARVDynamicArray<int32_t> m;
                const bool ok = St_ImplicitKnotVector(kind, n, p, k, m);
                // Bezier segments share their end poles, so n - 1 must be a multiple of p. Seven
                // cubic poles make two segments; six make none, the call returns false and the
                // lists are not looked at.
                if (kind == St_ImplicitKnots::Bezier && (n - 1) % p != 0) {
                    EXPECT_FALSE(ok);
                    continue;
                }
                ASSERT_TRUE(ok) << p << " " << n;
                int total = 0;
                for (int x : m) total += x;
                EXPECT_EQ(total, n + p + 1) << p << " " << n;
                // The knot domain: [0, n - p], Bezier [0, segments].
                std::vector<double> u;
                // Flattening turns the lists into the form in which the domain is read off by
                // index: it starts at entry p and ends at entry n.
                for (size_t i = 0; i < k.size(); ++i)
                    for (int j = 0; j < m[i]; ++j) u.push_back(k[i]);
                EXPECT_EQ(u[static_cast<size_t>(p)], 0.0);
                // The division is exact because other Bezier counts were skipped above. For p = 3
                // and n = 7 the Bezier domain ends at 2, that of the other two kinds at 4.
                EXPECT_EQ(u[static_cast<size_t>(n)], kind == St_ImplicitKnots::Bezier ? (n - 1) / p : n - p);
            }
}

TEST_F(BSplineCurves, ClosedUnknownNeverClosesImplicitKnotCurves) {
    // A closed loop of poles, .U.: the curve stays open (clamped ends at
    // the end poles); .T. with wrapping poles makes the periodic curve.
    std::vector<P3> poles = loopPoles(6, 0);
    // Adding the first pole once more gives 7 poles whose ends coincide, the very situation in
    // which a test on the end poles would find the curve closed.
    poles.push_back(poles.front());
    const std::string records = bsc::pointRecords(poles, 1) + "#100=QUASI_UNIFORM_CURVE('',3," +
                                bsc::refs(poles.size(), 1) + ",.UNSPECIFIED.,.U.,.F.);\n";
    auto r = bsc::readRecords(records);
    const TARVCurve3DHandle c = St_Curve::fetchCurve(r->byId(100));
    ASSERT_TRUE(c.IsValid());
    EXPECT_FALSE(c->isPeriodic());
    // The expected clamped knots for 7 cubic poles: 4 + 1 + 1 + 1 + 4 = 11 = 7 + 3 + 1.
    const Spline s{3, poles, {0, 1, 2, 3, 4}, {4, 1, 1, 1, 4}, {}};
    bsc::expectCurve(c, s, "quasi-uniform loop");
}

TEST_F(BSplineCurves, ClosedUniformCurveOverWrappingPolesIsTheStandardsCurve) {
    // Seven distinct poles, the first three repeated: a closed cubic.
    const std::vector<P3> poles = loopPoles(7, 3);
    const std::string records = bsc::pointRecords(poles, 1) + "#100=UNIFORM_CURVE('',3," + bsc::refs(poles.size(), 1) +
                                ",.UNSPECIFIED.,.T.,.F.);\n";
    auto r = bsc::readRecords(records);
    EXPECT_TRUE(r->warnings.empty()) << bsc::joined(r->warnings);
    // Ten poles of degree 3 take 14 single knots, -3 to 10, which puts the domain at [0, 7], one
    // unit for each of the seven distinct poles.
    const Spline s{3, poles, range(-3, 10), std::vector<int>(14, 1), {}};
    const TARVCurve3DHandle c = St_Curve::fetchCurve(r->byId(100));
    bsc::expectCurve(c, s, "closed uniform cubic");
    // It closes: both ends at the same point.
    ASSERT_TRUE(c.IsValid());
    // The start is evaluated by the kernel and the end by the reference, so the check also fails
    // if the kernel's curve closes at some other point than the record's.
    EXPECT_LE(bsc::dist(c->eval(0.0), bsc::eval(s, 7.0)), 1e-9);
}

// A curve with one pole, or with poles that all coincide within a small distance, is degenerate:
// no kernel curve and no finite domain. The second list differs by 1e-7 in single coordinates, so
// exact comparison of the points would not be enough.
TEST_F(BSplineCurves, DegenerateQuasiUniformCurvesGiveNoCurve) {
    const std::vector<P3> one = {{1, 2, 3}};
    const std::vector<P3> same = {{1, 2, 3}, {1, 2, 3 + 1e-7}, {1, 2, 3}, {1 + 1e-7, 2, 3}};
    for (const auto& poles : {one, same}) {
        // The degree follows the pole count: the single pole is written with degree 1, the four
        // coincident ones with degree 3, which would otherwise be enough poles for a cubic.
        const std::string records = bsc::pointRecords(poles, 1) + "#100=QUASI_UNIFORM_CURVE(''," +
                                    std::to_string(poles.size() - 1 ? 3 : 1) + "," + bsc::refs(poles.size(), 1) +
                                    ",.UNSPECIFIED.,.F.,.F.);\n";
        auto r = bsc::readRecords(records);
        auto* e = dynamic_cast<St_QuasiUniformCrv*>(r->byId(100));
        ASSERT_NE(e, nullptr);
        EXPECT_TRUE(e->isDegenerate());
        EXPECT_FALSE(St_Curve::fetchCurve(e).IsValid());
        EXPECT_FALSE(e->getDomain().isFinite());
    }
    // A missing point is no point to compare with; the present ones decide.
    St_QuasiUniformCrv q;
    St_Point a(0, 0, 0), b(1, 0, 0);
    q.degree = 1;
    q.controlPoints.append(nullptr);
    q.controlPoints.append(&a);
    // With a null and one present point there is nothing for the present point to differ from, so
    // the element counts as degenerate; the second point, one unit away, ends that.
    EXPECT_TRUE(q.isDegenerate());
    q.controlPoints.append(&b);
    EXPECT_FALSE(q.isDegenerate());
    // ... but the curve needs every point.
    EXPECT_FALSE(q.getCurve().IsValid());
    // The element was built in memory and not read from a record, so the check passes -1 in place
    // of an instance number. The message counts points from 1.
    EXPECT_TRUE(bsc::warned(bsc::takeWarnings(), -1, "control point 1 is missing"));
}

// A copy duplicates its attributes but keeps pointing at the same control points. Both halves
// matter: sharing the attributes would free them twice, and copying the points would cut the curve
// off from the instances of its file.
TEST_F(BSplineCurves, CopiesOwnTheirAttributesAndShareThePoints) {
    const std::string records = bsc::pointRecords(wavyPoles(4), 1) +
                                "#100=BEZIER_CURVE('arc',3,(#1,#2,#3,#4),.UNSPECIFIED.,.F.,.F.);\n";
    auto r = bsc::readRecords(records);
    auto* e = dynamic_cast<St_BezierCrv*>(r->byId(100));
    ASSERT_NE(e, nullptr);
    // Handed over as a raw pointer and not deleted by the test.
    auto* attr = new St_NameAttrib();
    attr->setStr("attr");
    e->setAttrib(attr);
    ASSERT_EQ(e->attribs().size(), 1u);
    {
        St_BezierCrv copy(*e);
        EXPECT_EQ(copy.getID(), 100);
        EXPECT_EQ(copy.label, Zr_String("arc"));
        EXPECT_EQ(copy.degree, 3);
        // Compares the lists pointer by pointer, so equality means the same point objects and not
        // merely equal coordinates.
        EXPECT_EQ(copy.controlPoints, e->controlPoints);
        ASSERT_EQ(copy.attribs().size(), 1u);
        // Different pointers show that the attribute was duplicated.
        EXPECT_NE(copy.attribs()[0], e->attribs()[0]);
        copy.setName(Zr_String("other"));
        EXPECT_EQ(e->label, Zr_String("arc"));
    }
    // The copy's end left the original's attribute alone.
    ASSERT_EQ(e->attribs().size(), 1u);
    // Runs after the copy is destroyed. Had the copy held the original's attribute, this would
    // read an object that is already gone.
    EXPECT_STREQ(e->attribs()[0]->getName(), St_NameAttrib().getName());
}

// --- bad records ------------------------------------------------------------------

struct BadCase {
    // Names the case in failure messages; it plays no part in the check.
    const char* what;
    std::string curve;   // the #100 record, points #1..#6 exist
    const char* warning; // part of the warning
};

// Each record has one defect and is still read as an element. Asking for its curve gives an
// invalid handle and a warning with #100 and the cause; asking for its domain gives one that is
// not finite.
TEST_F(BSplineCurves, BadRecordsWarnNamingTheInstanceAndGiveNoCurve) {
    // #7 is a valid instance of the wrong type for a control point. References such as #98 and #99
    // name instances that the text does not define.
    const std::string pts = bsc::pointRecords(wavyPoles(6), 1) + "#7=DIRECTION('',(1.,0.,0.));\n";
    const std::string six = "(#1,#2,#3,#4,#5,#6)";
    // Where possible the other numbers fit, so that only the intended defect is met. Degree 26
    // comes with 27 + 6 = 33 knots, right for 6 poles. The merged case has 3 + 3 = 6 knots, right
    // for 2 cubic poles, and each entry is allowed, but both stand at 0 and add up to 6 where 4 is
    // the limit.
    const BadCase cases[] = {
        {"knots one short", "B_SPLINE_CURVE_WITH_KNOTS('',3," + six + ",.UNSPECIFIED.,.F.,.F.,(4,1,4),(0.,1.,2.),.UNSPECIFIED.)",
         "9 knots for 6 control points of degree 3"},
        {"knots one too many", "B_SPLINE_CURVE_WITH_KNOTS('',3," + six + ",.UNSPECIFIED.,.F.,.F.,(4,1,2,4),(0.,1.,2.,3.),.UNSPECIFIED.)",
         "11 knots"},
        {"lists of different lengths", "B_SPLINE_CURVE_WITH_KNOTS('',3," + six + ",.UNSPECIFIED.,.F.,.F.,(4,1,1,4),(0.,1.,2.),.UNSPECIFIED.)",
         "3 knots but 4 multiplicities"},
        {"no knots", "B_SPLINE_CURVE_WITH_KNOTS('',3," + six + ",.UNSPECIFIED.,.F.,.F.,(),(),.UNSPECIFIED.)", "no knots"},
        {"degree 0", "B_SPLINE_CURVE_WITH_KNOTS('',0," + six + ",.UNSPECIFIED.,.F.,.F.,(1,1,1,1,1,1,1),(0.,1.,2.,3.,4.,5.,6.),.UNSPECIFIED.)",
         "degree 0 is outside 1..25"},
        {"degree 26", "B_SPLINE_CURVE_WITH_KNOTS('',26," + six + ",.UNSPECIFIED.,.F.,.F.,(27,6),(0.,1.),.UNSPECIFIED.)",
         "degree 26 is outside 1..25"},
        {"negative degree", "B_SPLINE_CURVE_WITH_KNOTS('',-3," + six + ",.UNSPECIFIED.,.F.,.F.,(4,1,1,4),(0.,1.,2.,3.),.UNSPECIFIED.)",
         "degree -3"},
        {"no control points", "B_SPLINE_CURVE_WITH_KNOTS('',3,(),.UNSPECIFIED.,.F.,.F.,(4,4),(0.,1.),.UNSPECIFIED.)",
         "no control points"},
        {"a reference to nothing", "B_SPLINE_CURVE_WITH_KNOTS('',3,(#1,#2,#99,#4,#5,#6),.UNSPECIFIED.,.F.,.F.,(4,1,1,4),(0.,1.,2.,3.),.UNSPECIFIED.)",
         "control point 3 is missing"},
        {"a direction as control point", "B_SPLINE_CURVE_WITH_KNOTS('',3,(#1,#2,#3,#4,#5,#7),.UNSPECIFIED.,.F.,.F.,(4,1,1,4),(0.,1.,2.,3.),.UNSPECIFIED.)",
         "control point 6 is missing"},
        {"decreasing knots", "B_SPLINE_CURVE_WITH_KNOTS('',3," + six + ",.UNSPECIFIED.,.F.,.F.,(4,1,1,4),(0.,2.,1.,3.),.UNSPECIFIED.)",
         "knot 3 is below the one before it"},
        {"multiplicity 0", "B_SPLINE_CURVE_WITH_KNOTS('',3," + six + ",.UNSPECIFIED.,.F.,.F.,(4,0,2,4),(0.,1.,2.,3.),.UNSPECIFIED.)",
         "knot multiplicity 2 is 0"},
        {"multiplicity above p + 1", "B_SPLINE_CURVE_WITH_KNOTS('',3," + six + ",.UNSPECIFIED.,.F.,.F.,(5,5),(0.,1.),.UNSPECIFIED.)",
         "knot multiplicity 1 is 5"},
        {"huge multiplicity", "B_SPLINE_CURVE_WITH_KNOTS('',3," + six + ",.UNSPECIFIED.,.F.,.F.,(2147483647,4),(0.,1.),.UNSPECIFIED.)",
         "knot multiplicity 1 is 2147483647"},
        {"all knots equal", "B_SPLINE_CURVE_WITH_KNOTS('',1,(#1,#2),.UNSPECIFIED.,.F.,.F.,(2,2),(1.,1.),.UNSPECIFIED.)",
         "knot"},
        {"merged knot above p + 1", "B_SPLINE_CURVE_WITH_KNOTS('',3,(#1,#2),.UNSPECIFIED.,.F.,.F.,(3,3),(0.,0.),.UNSPECIFIED.)",
         "knot"},
        {"Bezier of 6 cubic poles", "BEZIER_CURVE('',3," + six + ",.UNSPECIFIED.,.F.,.F.)", "make no knot vector"},
        {"uniform with too few poles", "UNIFORM_CURVE('',3,(#1,#2,#3),.UNSPECIFIED.,.F.,.F.)", "make no knot vector"},
        {"quasi-uniform of degree 0", "QUASI_UNIFORM_CURVE('',0," + six + ",.UNSPECIFIED.,.F.,.F.)", "make no knot vector"},
        {"Bezier with a missing point", "BEZIER_CURVE('',3,(#1,#2,#98,#4),.UNSPECIFIED.,.F.,.F.)", "control point 3 is missing"},
    };
    for (const BadCase& c : cases) {
        auto r = bsc::readRecords(pts + "#100=" + c.curve + ";\n");
        // A defect in one curve does not make the reading fail; it shows only when the geometry is
        // asked for.
        ASSERT_TRUE(r->ok) << c.what;
        St_DataElement* e = r->byId(100);
        ASSERT_NE(e, nullptr) << c.what;
        ASSERT_NE(dynamic_cast<St_Curve*>(e), nullptr) << c.what;
        EXPECT_FALSE(St_Curve::fetchCurve(e).IsValid()) << c.what;
        // Takes the warnings of the fetch out of the recorder, so that the last check of the loop
        // sees only what the domain call adds.
        const std::vector<std::string> w = bsc::takeWarnings();
        EXPECT_TRUE(bsc::warned(w, 100, c.warning)) << c.what << "\n" << bsc::joined(w);
        EXPECT_FALSE(dynamic_cast<St_Curve*>(e)->getDomain().isFinite()) << c.what;
        // The domain asks quietly.
        EXPECT_TRUE(bsc::takeWarnings().empty()) << c.what;
    }
}

// Builds the element as code that writes a file would, and checks that the degree, points and
// knots go in unchanged while the flags the caller does not give get fixed values.
TEST_F(BSplineCurves, WriteSideConstructorKeepsWhatItIsGiven) {
    St_Point a(0, 0, 0), b(1, 2, 0), c(3, 1, 1);
    TARVDynamicArray<St_DataElement*> pts;
    for (St_Point* p : {&a, &b, &c}) pts.append(p);
    TARVDynamicArray<int32_t> m;
    // Three poles of degree 2 need 6 knots: multiplicity 3 at both 0 and 2, a single clamped
    // segment.
    m.append(3);
    m.append(3);
    TARVDynamicArray<double> k;
    k.append(0.0);
    k.append(2.0);
    for (bool closed : {false, true}) {
        St_BSplineCurve e(2, pts, m, k, closed);
        EXPECT_EQ(e.closedCurve.getEnum(), closed ? St_Enum::E_T : St_Enum::E_F);
        EXPECT_EQ(e.curveForm.getEnum(), St_Enum::E_UNSPECIFIED_CURVE_FORM);
        EXPECT_EQ(e.selfIntersect.getEnum(), St_Enum::E_F);
        EXPECT_EQ(e.knotSpec.getEnum(), St_Enum::E_UNSPECIFIED_KNOT_TYPE);
        EXPECT_TRUE(e.label.isEmpty());
        EXPECT_EQ(e.knotMultiplicities, m);
        EXPECT_EQ(e.knots, k);
        // Only the open curve is compared by evaluation; for the closed one the flag and the
        // stored lists are checked.
        if (!closed) {
            const Spline s{2, {{0, 0, 0}, {1, 2, 0}, {3, 1, 1}}, {0, 2}, {3, 3}, {}};
            bsc::expectCurve(e.getCurve(), s, "written quadratic");
        }
    }
}

// --- the corpus ---------------------------------------------------------------------

// The independent evaluation of a read curve from the numbers its element
// holds.
bool referenceOf(const St_DataElement* e, int& p, std::vector<double>& u, std::vector<P3>& poles,
                 std::vector<double>& w) {
    const TARVDynamicArray<St_DataElement*>* pts = nullptr;
    const TARVDynamicArray<double>* knots = nullptr;
    const TARVDynamicArray<int32_t>* mults = nullptr;
    const TARVDynamicArray<double>* weights = nullptr;
    // A simple record holds everything in one element. In a complex instance the poles, the knots
    // and the weights belong to separate parts, each looked up by its long or short name.
    if (const auto* s = dynamic_cast<const St_BSplineCurve*>(e)) {
        p = s->degree;
        pts = &s->controlPoints;
        knots = &s->knots;
        mults = &s->knotMultiplicities;
    } else if (const auto* g = dynamic_cast<const St_GenericDataElement*>(e)) {
        const auto* c = dynamic_cast<const St_BaseBSplineCurve*>(g->findPart("B_SPLINE_CURVE", "BSPCR"));
        const auto* k = dynamic_cast<const St_BSplineCrvKnts*>(g->findPart("B_SPLINE_CURVE_WITH_KNOTS", "BSCWK"));
        // Without a knots part there are no listed numbers to evaluate, so a complex curve with
        // implicit knots is not a reference and the caller passes over it.
        if (!c || !k) return false;
        const auto* wt = dynamic_cast<const St_BSplineCrvWts*>(g->findPart("RATIONAL_B_SPLINE_CURVE", "RBSC"));
        p = c->degree;
        pts = &c->controlPoints;
        knots = &k->knots;
        mults = &k->knotMultiplicities;
        // No weights part leaves w empty, which stands for a curve that is not rational.
        weights = wt ? &wt->weightsData : nullptr;
    } else {
        return false;
    }
    u.clear();
    poles.clear();
    w.clear();
    for (size_t i = 0; i < knots->size() && i < mults->size(); ++i)
        for (int j = 0; j < (*mults)[i]; ++j) u.push_back((*knots)[i]);
    for (St_DataElement* q : *pts) {
        // A null reference and an instance of another type both fail the cast, and one such pole
        // rejects the whole curve.
        const auto* point = dynamic_cast<const St_Point*>(q);
        if (!point) return false;
        // A point may list fewer than three coordinates; those not given are taken as 0.
        poles.push_back({point->coordinates.size() > 0 ? point->coordinates[0] : 0.0,
                         point->coordinates.size() > 1 ? point->coordinates[1] : 0.0,
                         point->coordinates.size() > 2 ? point->coordinates[2] : 0.0});
    }
    if (weights)
        for (double x : *weights) w.push_back(x);
    // The last condition is the count rule, knots = poles + degree + 1. It also keeps u[p] within
    // the list, which the corpus test indexes.
    return u.size() == poles.size() + static_cast<size_t>(p) + 1;
}

// Selects catalogue rows that carry either tag and whose file is not larger than maxBytes. In a
// row, entry 0 is the name, entry 1 the size and entry 9 the tags.
std::vector<std::string> corpusFiles(const char* tag, const char* alsoTag, long maxBytes) {
    std::vector<std::string> files;
    for (const std::vector<std::string>& f : testfile::catalogue()) {
        // Must come first: a shorter row has no tag entry to look at.
        if (f.size() < 10) continue;
        if (!testfile::hasTag(f[9], tag) && !testfile::hasTag(f[9], alsoTag)) continue;
        if (std::stol(f[1]) > maxBytes) continue;
        files.push_back(f[0]);
    }
    return files;
}

// B-spline curve records of a file, counted in its text: simple
// B_SPLINE_CURVE_WITH_KNOTS records, and complex instances with a
// B_SPLINE_CURVE part (short names too).
size_t countBSplineRecords(const std::string& path) {
    // rfind with position 0 is a test for a prefix. A simple record starts with its keyword, a
    // complex one with a bracket. Searching for the keyword with its bracket keeps
    // B_SPLINE_CURVE_WITH_KNOTS( from passing for the B_SPLINE_CURVE part.
    return bsc::countRecordsOf(path, [](const std::string& body) {
        if (body.rfind("B_SPLINE_CURVE_WITH_KNOTS(", 0) == 0 || body.rfind("BSCWK(", 0) == 0) return true;
        return body.rfind("(", 0) == 0 &&
               (body.find("B_SPLINE_CURVE(") != std::string::npos || body.find("BSPCR(") != std::string::npos);
    });
}

TEST_F(BSplineCurves, CorpusBSplinesEvaluateWhereTheirFilesPutThem) {
    const std::vector<std::string> files = corpusFiles("bscurve", "rational", 100000000);
    if (files.empty()) GTEST_SKIP() << "no corpus catalogue at " << ZUNTO_CORPUS_DIR;
    // Files tagged rational may hold rational surfaces only.
    const std::vector<std::string> curveFiles = corpusFiles("bscurve", "bscurve", 100000000);
    // Passing one tag twice above narrows the selection to files tagged for curves. Only these are
    // required to contain one.
    const std::set<std::string> taggedCurves(curveFiles.begin(), curveFiles.end());
    size_t total = 0, checkedFiles = 0;
    for (const std::string& name : files) {
        auto r = bsc::readFile(testfile::corpusPath(name));
        if (!r) continue;
        ++checkedFiles;
        size_t simple = 0, complex = 0, made = 0;
        for (St_DataElement* e : r->repo.elements()) {
            int p = 0;
            std::vector<double> u, w;
            std::vector<P3> poles;
            // Passes over the elements that are not B-spline curves with listed knots; the
            // counters below include only curves with a usable reference.
            if (!referenceOf(e, p, u, poles, w)) continue;
            (e->isGeneric() ? complex : simple)++;
            const TARVCurve3DHandle c = St_Curve::fetchCurve(e);
            if (!c.IsValid()) continue;
            // The sampling that follows uses the counter after it was raised, so it takes the 1st,
            // 6th, 11th curve and so on, and a file with a single curve still has it checked.
            ++made;
            // A few samples of every fifth curve.
            if ((simple + complex) % 5 == 1)
                bsc::expectCurve(c, p, u, poles, w, name + " #" + std::to_string(e->getID()), 6, 1e-8);
            if (e->isGeneric()) {
                // For complex instances the domain is also asked for without the curve and must
                // start at flat knot p. The tolerance grows with the size of the parameter.
                const Zr_Domain d = fetchComplexBSplineDomain(e);
                EXPECT_NEAR(d.low(), u[static_cast<size_t>(p)], 1e-9 * std::max(1.0, std::fabs(d.low()))) << name;
            }
        }
        const std::vector<std::string> w = bsc::takeWarnings();
        // Each curve with a usable reference must have produced a kernel curve; the collected
        // warnings explain a shortfall.
        EXPECT_EQ(made, simple + complex) << name << "\n" << bsc::joined(w);
        if (taggedCurves.count(name)) {
            EXPECT_GT(simple + complex, 0u) << name << ": tagged bscurve, no B-spline curve read";
        }
        // The records counted in the raw text guard against curves lost while reading, which the
        // comparison of made with read curves could not show.
        EXPECT_EQ(simple + complex, countBSplineRecords(std::string(ZUNTO_CORPUS_DIR) + "/" + name)) << name;
        total += made;
    }
    // Without these two checks the test would pass when no file could be read at all.
    EXPECT_GT(checkedFiles, 0u);
    EXPECT_GT(total, 0u);
    std::printf("[          ] %zu B-spline curves of %zu corpus files checked\n", total, checkedFiles);
}

} // namespace


// A quartic of the corpus whose spans turn tightly: every point near it
// inverts to its nearest point, the nearest of dense samples refined by
// Newton (a search that settles on the wrong span misses by over 1e-6).
TEST_F(BSplineCurves, CorpusCurveWithTightTurnsInvertsToTheNearestPoint) {
    const std::string name = "kp3d__L_CommonMode_Toroid_Vertical_L30.5mm_W15.2mm_Px10.16mm_Py20.32mm_Bourns_8100.step";
    if (!testfile::readable(testfile::corpusPath(name))) GTEST_SKIP() << testfile::skipReason(name);
    auto r = bsc::readFile(testfile::corpusPath(name));
    ASSERT_TRUE(r && r->ok);
    // The instance number belongs to this one file; the curve is fetched by it directly.
    const TARVCurve3DHandle c = St_Curve::fetchCurve(r->byId(54237));
    ASSERT_TRUE(c.IsValid());
    const Zr_Domain D = c->getDomain();
    std::vector<TARVPoint3D> samples;
    // 20001 evenly spaced samples, both ends included. They are computed once, because each of the
    // 400 points below is compared with all of them.
    for (int i = 0; i <= 20000; ++i) samples.push_back(c->eval(D.low() + D.length() * i / 20000));
    std::mt19937 rng(3);
    std::uniform_real_distribution<double> e(-1.0, 1.0);
    double worst = 0.0;
    for (int i = 0; i < 400; ++i) {
        // The offset from the curve cycles through the scales 1, 0.1, 0.01, 0.001 and 0.0001, so
        // both distant points and points almost on the curve are tried.
        const double scale = std::pow(10.0, -(i % 5));
        const TARVPoint3D q = c->eval(D.low() + D.length() * (0.5 + 0.5 * e(rng))) + TARVPoint3D(e(rng), e(rng), e(rng)) * scale;
        size_t at = 0;
        for (size_t j = 1; j < samples.size(); ++j)
            if ((samples[j] - q).Length() < (samples[at] - q).Length()) at = j;
        const double t0 = D.low() + D.length() * static_cast<double>(at) / 20000;
        // Taking the smaller of the sample's distance and the refined one keeps a Newton run that
        // goes astray from weakening the reference.
        const double ref = std::fmin((samples[at] - q).Length(), (c->eval(c->invertNewton(q, t0)) - q).Length());
        // Only an excess over the reference counts. An inversion that finds a nearer point gives a
        // negative difference, which cannot raise worst above its starting 0.
        worst = std::fmax(worst, (c->eval(c->invert(q)) - q).Length() - ref);
    }
    EXPECT_LE(worst, 1e-9);
}

TEST_F(BSplineCurves, MutatedRecordsNeverCrash) {
    const std::string pts = bsc::pointRecords(wavyPoles(7), 1);
    // Covers the simple form, clamped and closed, the complex rational form with listed and with
    // implicit knots, and the three kinds of simple records without knots.
    const std::string curves[] = {
        "#100=B_SPLINE_CURVE_WITH_KNOTS('',3,(#1,#2,#3,#4,#5,#6),.UNSPECIFIED.,.F.,.F.,(4,1,1,4),(0.,1.,2.,3.),.UNSPECIFIED.);\n",
        "#100=B_SPLINE_CURVE_WITH_KNOTS('',3,(#1,#2,#3,#4,#5,#6,#7),.UNSPECIFIED.,.T.,.F.,(1,1,1,1,1,1,1,1,1,1,1),"
        "(0.,1.,2.,3.,4.,5.,6.,7.,8.,9.,10.),.UNSPECIFIED.);\n",
        "#100=(BOUNDED_CURVE()B_SPLINE_CURVE(3,(#1,#2,#3,#4,#5,#6,#7),.UNSPECIFIED.,.U.,.F.)"
        "B_SPLINE_CURVE_WITH_KNOTS((1,1,1,1,1,1,1,1,1,1,1),(0.,1.,2.,3.,4.,5.,6.,7.,8.,9.,10.),.UNSPECIFIED.)CURVE()"
        "GEOMETRIC_REPRESENTATION_ITEM()RATIONAL_B_SPLINE_CURVE((1.,1.1,1.2,1.3,1.4,1.5,1.6))REPRESENTATION_ITEM(''));\n",
        "#100=(BOUNDED_CURVE()B_SPLINE_CURVE(3,(#1,#2,#3,#4,#5,#6,#7),.UNSPECIFIED.,.F.,.F.)QUASI_UNIFORM_CURVE()CURVE()"
        "RATIONAL_B_SPLINE_CURVE((1.,1.1,1.2,1.3,1.4,1.5,1.6)));\n",
        "#100=BEZIER_CURVE('',3,(#1,#2,#3,#4,#5,#6,#7),.UNSPECIFIED.,.F.,.F.);\n",
        "#100=UNIFORM_CURVE('',2,(#1,#2,#3,#4,#5,#6,#7),.UNSPECIFIED.,.T.,.F.);\n",
        "#100=QUASI_UNIFORM_CURVE('',2,(#1,#2,#3,#4,#5,#6,#7),.UNSPECIFIED.,.F.,.F.);\n",
    };
    size_t made = 0, runs = 0;
    for (unsigned seed : {12u, 13u, 14u}) {
        for (const std::string& curve : curves) {
            // Seeding anew for each curve makes its mutations depend on the seed and its own text
            // only, so adding or moving a record leaves the others' sequences alone.
            std::mt19937 rng(seed);
            for (int k = 0; k < 300; ++k) {
                std::string text = bsc::mutated(curve, rng);
                // Every third text is mutated twice, which reaches combinations that one change
                // cannot.
                if (k % 3 == 0) text = bsc::mutated(text, rng);
                auto r = bsc::readRecords(pts + text);
                ++runs;
                St_DataElement* e = r->byId(100);
                // A mutation may destroy the record or its number; then there is nothing to ask.
                if (!e) continue;
                const TARVCurve3DHandle c = St_Curve::fetchCurve(e);
                // The mutated record may have become another kind of element. For one that is
                // neither generic nor a curve the default domain stands in, and the check below
                // expects it not to be finite.
                const Zr_Domain d = e->isGeneric() ? fetchComplexBSplineDomain(e)
                                    : dynamic_cast<St_Curve*>(e) ? dynamic_cast<St_Curve*>(e)->getDomain()
                                                                  : Zr_Domain();
                // The rule under test: a kernel curve and a finite domain come together, or
                // neither does. The values at the two ends and the middle are not compared;
                // evaluating there only has to finish.
                if (c.IsValid()) {
                    ++made;
                    const Zr_Domain cd = c->getDomain();
                    EXPECT_TRUE(cd.isFinite()) << text;
                    EXPECT_TRUE(d.isFinite()) << text;
                    for (double t : {cd.low(), 0.5 * (cd.low() + cd.high()), cd.high()}) c->eval(t);
                } else {
                    EXPECT_FALSE(d.isFinite()) << text;
                }
                // Discards what the mutated record recorded, so warnings do not pile up over the
                // thousands of runs.
                bsc::takeWarnings();
            }
        }
    }
    EXPECT_EQ(runs, 3u * 7u * 300u);
    // At least one mutated record must still give a curve, otherwise the branch with the
    // evaluations would not have been exercised.
    EXPECT_GT(made, 0u);
}
