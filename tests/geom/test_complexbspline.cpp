// Complex-instance B-spline curves: rational or not, clamped or not,
// closed or open, with knots or with quasi-uniform, Bezier or uniform parts,
// evaluate at the STEP parameter where an independent de Boor evaluation of
// the record's own numbers puts them; their domain is the knot domain; bad
// parts warn naming the instance; the written complex instance lists its
// parts in order and reads back to the same curve.
#include "bspline_curve_support.h"

#include "st_bspline.h"
#include "st_generic.h"
#include "st_point.h"
#include "st_writer.h"
#include "test_scopes.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

using bsc::P3;
using bsc::Spline;

namespace {

// Pole 0 comes out as (-1, 0, -1), and the curve bends in all three coordinates, so a swapped axis
// or a shifted pole changes the result. The poles depend only on i, so a longer list starts with
// the same poles as a shorter one.
std::vector<P3> wavyPoles(int n) {
    std::vector<P3> v;
    for (int i = 0; i < n; ++i) v.push_back({2.0 * i - std::cos(0.7 * i), 4.0 * std::sin(0.8 * i), 0.3 * i * i - 1.0});
    return v;
}

// The sine term keeps each weight between 0.4 and 1.6. They must stay positive, because a zero or
// negative weight is one of the bad parts that yield a warning and no curve.
std::vector<double> wavyWeights(int n) {
    std::vector<double> w;
    for (int i = 0; i < n; ++i) w.push_back(1.0 + 0.6 * std::sin(1.7 * i + 0.4));
    return w;
}

// Both ends are included: range(0, 10) has 11 values, which is why it is paired below with 11
// multiplicities of 1.
std::vector<double> range(int from, int to) {
    std::vector<double> v;
    for (int i = from; i <= to; ++i) v.push_back(i);
    return v;
}

// A loop of `distinct` poles and weights with the first `wrap` repeated.
Spline periodic(int distinct, int wrap, bool rational) {
    Spline s;
    s.p = 3;
    for (int i = 0; i < distinct + wrap; ++i) {
        // Taking the index modulo `distinct` repeats the wrapped poles bit for bit instead of
        // going through angles past a full turn, where rounding could leave a tiny gap.
        const double a = 2.0 * Zr_Def::TARVPI * (i % distinct) / distinct;
        s.poles.push_back({7.0 * std::cos(a), 5.0 * std::sin(a), 0.5 * (i % distinct)});
        if (rational) s.weights.push_back(1.0 + 0.25 * (i % distinct));
    }
    // The wrapped poles count as ordinary poles. With 5 distinct and 3 wrapped there are 8 poles
    // of degree 3, so 8 + 3 + 1 = 12 single knots 0 to 11 and a domain from 3 to 8. That is one
    // unit span for each distinct pole, and with the wrap equal to the degree the curve closes
    // smoothly.
    const int n = distinct + wrap;
    s.knots = range(0, n + s.p);
    s.mults.assign(static_cast<size_t>(n + s.p + 1), 1);
    return s;
}

// The recorder is cleared on both sides of each test, so warnings left by one test cannot fail
// another that expects none. As a member, the engine session is constructed before SetUp runs and
// destroyed after TearDown.
class ComplexBSpline : public ::testing::Test {
protected:
    void SetUp() override { TARVRecorder::clear(); }
    void TearDown() override { TARVRecorder::clear(); }
    EngineSession engine;
};

// The spline serves twice: its numbers are written into the record and are also what the curve is
// checked against. `closed` is the STEP literal for the closed flag, put into the record as text.
struct Case {
    std::string what;
    Spline s;
    const char* closed;
};

// Each case must keep the sum of the multiplicities equal to poles + degree + 1; otherwise the
// knots are rejected with a warning. The loop gives eight shapes with weights and eight without,
// and the circle is added once, since it needs its weights.
std::vector<Case> cases() {
    std::vector<Case> c;
    for (bool rational : {true, false}) {
        // An empty weight list marks a spline as non-rational, so the same shapes serve both
        // passes.
        auto w = [&](int n) { return rational ? wavyWeights(n) : std::vector<double>(); };
        const std::string r = rational ? "rational " : "non-rational ";
        // Six cubic poles need 10 knots, here 4 + 1 + 1 + 4. The fourfold end knots make the curve
        // start at the first pole and end at the last.
        c.push_back({r + "clamped cubic", {3, wavyPoles(6), {0, 1, 2, 3}, {4, 1, 1, 4}, w(6)}, ".F."});
        // With single knots 0 to 10, the domain is only 3 to 7: the first and last three knots
        // shape the curve but lie outside it.
        c.push_back({r + "unclamped cubic",
                     {3, wavyPoles(7), range(0, 10), std::vector<int>(11, 1), w(7)}, ".F."});
        // The multiplicities expand to -3.5, -3.5, -2, -2, -1.25, 0.5, 0.5, 4, 4. For degree 2 and
        // 6 poles the domain runs from the knot at index 2 to the one at index 6, so from -2 to
        // 0.5, and not from the first to the last listed value.
        c.push_back({r + "unclamped quadratic away from 0",
                     {2, wavyPoles(6), {-3.5, -2, -1.25, 0.5, 4}, {2, 2, 1, 2, 2}, w(6)}, ".F."});
        // Equal values in separate entries add up: 0 twice with multiplicity 2 acts as one
        // fourfold knot. The expanded knots are those of the clamped cubic above.
        c.push_back({r + "coincident knots listed separately",
                     {3, wavyPoles(6), {0, 0, 1, 2, 3, 3}, {2, 2, 1, 1, 2, 2}, w(6)}, ".F."});
        c.push_back({r + "closed .T., periodic", periodic(5, 3, rational), ".T."});
        c.push_back({r + "closed .U., periodic", periodic(6, 3, rational), ".U."});
        {
            Spline s{3, wavyPoles(6), {0, 1, 2, 3}, {4, 1, 1, 4}, w(6)};
            // A clamped curve runs from its first pole to its last, so making the two equal closes
            // it. The weights are matched as well, so both ends agree in homogeneous form too.
            s.poles.back() = s.poles.front();
            if (rational) s.weights.back() = s.weights.front();
            c.push_back({r + "closed .U., clamped, ends coincide", s, ".U."});
        }
        {
            // Ends 0.05 FuzzSnap apart: open for the complex instance.
            Spline s{3, wavyPoles(7), range(0, 10), std::vector<int>(11, 1), w(7)};
            s.poles.back() = s.poles.front();
            // The knots here are unclamped, so it is the first and last poles that nearly meet;
            // the curve itself does not pass through them.
            s.poles.back()[0] += 0.05 * Zr_Def::FuzzSnap;
            c.push_back({r + "closed .U., ends nearly coincide", s, ".U."});
        }
    }
    // A circle of four rational quadratic arcs.
    {
        // The cosine of 45 degrees is the middle weight that turns a quadratic with poles such as
        // (1,0), (1,1), (0,1) into an exact quarter circle. The double inner knots join the arcs
        // at the poles on the axes: 3 + 2 + 2 + 2 + 3 = 12 = 9 + 2 + 1.
        const double h = std::sqrt(0.5);
        Spline s;
        s.p = 2;
        s.poles = {{1, 0, 0}, {1, 1, 0}, {0, 1, 0}, {-1, 1, 0}, {-1, 0, 0}, {-1, -1, 0}, {0, -1, 0}, {1, -1, 0}, {1, 0, 0}};
        s.weights = {1, h, 1, h, 1, h, 1, h, 1};
        s.knots = {0, 1, 2, 3, 4};
        s.mults = {3, 2, 2, 2, 3};
        c.push_back({"rational circle", s, ".T."});
    }
    return c;
}

// Parts in the alphabetical order or with B_SPLINE_CURVE first read alike.
TEST_F(ComplexBSpline, CurvesEvaluateWhereTheirKnotsPutThem) {
    for (bool alphabetical : {true, false}) {
        for (const Case& c : cases()) {
            SCOPED_TRACE(alphabetical ? "alphabetical" : "B_SPLINE_CURVE first");
            auto r = bsc::readRecords(bsc::complexRecords(c.s, 100, c.closed, alphabetical));
            ASSERT_TRUE(r->ok) << c.what;
            // Reading and building are checked apart: these are the warnings of the read, while
            // those raised when the curve and its domain are fetched are taken at the end of the
            // loop body.
            EXPECT_TRUE(r->warnings.empty()) << c.what << "\n" << bsc::joined(r->warnings);
            St_DataElement* e = r->byId(100);
            ASSERT_NE(e, nullptr) << c.what;
            ASSERT_TRUE(e->isGeneric()) << c.what;
            // The parts are the typed classes.
            auto* g = static_cast<St_GenericDataElement*>(e);
            // The cast above relies on the isGeneric check before it. The dynamic casts then show
            // that each part was built as its own class, not merely stored under its name.
            EXPECT_NE(dynamic_cast<St_BaseBSplineCurve*>(g->findPart("B_SPLINE_CURVE", nullptr)), nullptr);
            EXPECT_NE(dynamic_cast<St_BSplineCrvKnts*>(g->findPart("B_SPLINE_CURVE_WITH_KNOTS", nullptr)), nullptr);
            EXPECT_NE(dynamic_cast<St_BoundedCurve*>(g->findPart("BOUNDED_CURVE", nullptr)), nullptr);
            const TARVCurve3DHandle curve = St_Curve::fetchCurve(e);
            bsc::expectCurve(curve, c.s, c.what);
            // The domain is asked of the instance, not of the curve just built, so this checks a
            // second path through the same knots.
            const Zr_Domain d = fetchComplexBSplineDomain(e);
            ASSERT_TRUE(d.isFinite()) << c.what;
            EXPECT_NEAR(d.low(), c.s.lo(), 1e-12) << c.what;
            EXPECT_NEAR(d.high(), c.s.hi(), 1e-12) << c.what;
            EXPECT_TRUE(bsc::takeWarnings().empty()) << c.what;
        }
    }
}

TEST_F(ComplexBSpline, ClosedUnknownUsesTheTighterTolerance) {
    // 0.05 FuzzSnap apart: open here, closed for the simple entity (0.1
    // FuzzSnap); the curve is the same either way over the knot domain.
    Spline s{3, wavyPoles(6), {0, 1, 2, 3}, {4, 1, 1, 4}, {}};
    s.poles.back() = s.poles.front();
    // The curve is clamped, so this shift in y is also the gap between its end points. At 0.05
    // FuzzSnap it lies under the simple entity's limit of 0.1, and the .U. flag leaves the
    // decision to the reader.
    s.poles.back()[1] += 0.05 * Zr_Def::FuzzSnap;
    auto complexRead = bsc::readRecords(bsc::complexRecords(s, 100, ".U."));
    auto simpleRead = bsc::readRecords(bsc::simpleRecords(s, 100, ".U."));
    const TARVCurve3DHandle a = St_Curve::fetchCurve(complexRead->byId(100));
    const TARVCurve3DHandle b = St_Curve::fetchCurve(simpleRead->byId(100));
    // Both curves are compared with the same spline, so a change of shape or parameter caused by
    // treating one as closed would fail here.
    bsc::expectCurve(a, s, "complex");
    bsc::expectCurve(b, s, "simple");
}

// `knots` and `mults` are the expected result and are never written to the record; only `part`,
// the degree and the poles go in, and the reader has to derive the knots.
struct ImplicitCase {
    const char* part;
    int p;
    int n;
    std::vector<double> knots;
    std::vector<int> mults;
};

TEST_F(ComplexBSpline, ImplicitKnotPartsGiveTheStandardsKnots) {
    // Each domain starts at 0. Quasi-uniform: 7 cubic poles give 7 - 3 = 4 unit spans with
    // fourfold ends. Bezier: 5 quadratic poles make (5 - 1) / 2 = 2 segments, the inner knot
    // having the multiplicity of the degree. Uniform: single knots start at minus the degree, so 6
    // cubic poles take -3 to 6 and the domain is 0 to 3.
    const ImplicitCase implicit[] = {
        {"QUASI_UNIFORM_CURVE()", 3, 7, {0, 1, 2, 3, 4}, {4, 1, 1, 1, 4}},
        {"BEZIER_CURVE()", 3, 4, {0, 1}, {4, 4}},
        {"BEZIER_CURVE()", 2, 5, {0, 1, 2}, {3, 2, 3}},
        {"UNIFORM_CURVE()", 3, 6, range(-3, 6), std::vector<int>(10, 1)},
    };
    for (const ImplicitCase& c : implicit)
        for (bool rational : {true, false}) {
            const Spline s{c.p, wavyPoles(c.n), c.knots, c.mults, rational ? wavyWeights(c.n) : std::vector<double>()};
            const std::string what = std::string(c.part) + (rational ? " rational" : "");
            // The knot part goes straight after B_SPLINE_CURVE whatever its name, so
            // QUASI_UNIFORM_CURVE and UNIFORM_CURVE stand before CURVE: these records are not in
            // alphabetical order and must still be read.
            std::string records = bsc::pointRecords(s.poles, 1) + "#100=(BOUNDED_CURVE()B_SPLINE_CURVE(" +
                                  std::to_string(c.p) + "," + bsc::refs(s.poles.size(), 1) + ",.UNSPECIFIED.,.F.,.F.)" +
                                  c.part + "CURVE()GEOMETRIC_REPRESENTATION_ITEM()";
            // The rational part is optional and must go in before the closing REPRESENTATION_ITEM
            // text, which also ends the instance.
            if (rational) records += "RATIONAL_B_SPLINE_CURVE(" + bsc::reals(s.weights) + ")";
            records += "REPRESENTATION_ITEM(''));\n";
            auto r = bsc::readRecords(records);
            EXPECT_TRUE(r->warnings.empty()) << what << "\n" << bsc::joined(r->warnings);
            St_DataElement* e = r->byId(100);
            bsc::expectCurve(St_Curve::fetchCurve(e), s, what);
            const Zr_Domain d = fetchComplexBSplineDomain(e);
            EXPECT_DOUBLE_EQ(d.low(), s.lo()) << what;
            EXPECT_DOUBLE_EQ(d.high(), s.hi()) << what;
        }
}

TEST_F(ComplexBSpline, ShortNamesReadTheSameParts) {
    const Spline s{3, wavyPoles(7), range(0, 10), std::vector<int>(11, 1), wavyWeights(7)};
    // Every part in this record carries its short name. Fetching the curve below therefore needs
    // the poles, knots and weights to be recognised by those names alone.
    const std::string records = bsc::pointRecords(s.poles, 1) + "#100=(BNDCR()BSPCR(3," + bsc::refs(7, 1) +
                                ",.UNSPECIFIED.,.F.,.F.)BSCWK(" + bsc::ints(s.mults) + "," + bsc::reals(s.knots) +
                                ",.UNSPECIFIED.)CURVE()GMRPIT()RBSC(" + bsc::reals(s.weights) + ")RPRITM(''));\n";
    auto r = bsc::readRecords(records);
    auto* g = dynamic_cast<St_GenericDataElement*>(r->byId(100));
    ASSERT_NE(g, nullptr);
    // The part is stored under BNDCR only, so the lookup has to match on the short name although
    // the long one is given as well.
    EXPECT_NE(dynamic_cast<St_BoundedCurve*>(g->findPart("BOUNDED_CURVE", "BNDCR")), nullptr);
    bsc::expectCurve(St_Curve::fetchCurve(g), s, "short names");
}

// `warning` is a fragment of the expected text; the test also requires the warning to name
// instance 100.
struct BadCase {
    const char* what;
    std::string parts; // between "#100=(" and ")"
    const char* warning;
};

TEST_F(ComplexBSpline, BadPartsWarnNamingTheInstanceAndGiveNoCurve) {
    // Poles are #1 to #6. #7 exists but is a direction, for the case of a reference to the wrong
    // kind of entity; #98 is never defined, for the case of a dangling one.
    const std::string pts = bsc::pointRecords(wavyPoles(6), 1) + "#7=DIRECTION('',(0.,0.,1.));\n";
    const std::string curve6 = "B_SPLINE_CURVE(3,(#1,#2,#3,#4,#5,#6),.UNSPECIFIED.,.F.,.F.)";
    const std::string knots6 = "B_SPLINE_CURVE_WITH_KNOTS((4,1,1,4),(0.,1.,2.,3.),.UNSPECIFIED.)";
    const std::string tail = "CURVE()GEOMETRIC_REPRESENTATION_ITEM()REPRESENTATION_ITEM('')";
    // Positions in the warnings count from 1, so a zero in third place is weight 3. Knot count
    // off: 4 + 4 = 8 where 6 + 3 + 1 = 10 are needed. Bezier: 6 cubic poles fail because 6 - 1 is
    // not a multiple of 3. Quasi-uniform: 2 poles are fewer than the degree + 1 = 4 that one span
    // needs.
    const BadCase bad[] = {
        {"weights shorter than poles", "BOUNDED_CURVE()" + curve6 + knots6 + "RATIONAL_B_SPLINE_CURVE((1.,1.,1.))" + tail,
         "3 weights for 6 control points"},
        {"weights longer than poles",
         "BOUNDED_CURVE()" + curve6 + knots6 + "RATIONAL_B_SPLINE_CURVE((1.,1.,1.,1.,1.,1.,1.))" + tail,
         "7 weights for 6 control points"},
        {"no weights", "BOUNDED_CURVE()" + curve6 + knots6 + "RATIONAL_B_SPLINE_CURVE(())" + tail,
         "0 weights for 6 control points"},
        {"a zero weight", "BOUNDED_CURVE()" + curve6 + knots6 + "RATIONAL_B_SPLINE_CURVE((1.,1.,0.,1.,1.,1.))" + tail,
         "weight 3 is not positive"},
        {"a negative weight", "BOUNDED_CURVE()" + curve6 + knots6 + "RATIONAL_B_SPLINE_CURVE((1.,1.,1.,1.,1.,-2.))" + tail,
         "weight 6 is not positive"},
        {"knot count off", "BOUNDED_CURVE()" + curve6 + "B_SPLINE_CURVE_WITH_KNOTS((4,4),(0.,1.),.UNSPECIFIED.)" + tail,
         "8 knots for 6 control points of degree 3"},
        {"lists of different lengths",
         "BOUNDED_CURVE()" + curve6 + "B_SPLINE_CURVE_WITH_KNOTS((4,1,1,4),(0.,1.,3.),.UNSPECIFIED.)" + tail,
         "3 knots but 4 multiplicities"},
        {"no knots", "BOUNDED_CURVE()" + curve6 + "B_SPLINE_CURVE_WITH_KNOTS((),(),.UNSPECIFIED.)" + tail, "no knots"},
        {"no knot part", "BOUNDED_CURVE()" + curve6 + tail, "names no knots"},
        {"degree 0", "BOUNDED_CURVE()B_SPLINE_CURVE(0,(#1,#2,#3,#4,#5,#6),.UNSPECIFIED.,.F.,.F.)" + knots6 + tail,
         "degree 0 is outside"},
        {"degree 30", "BOUNDED_CURVE()B_SPLINE_CURVE(30,(#1,#2,#3,#4,#5,#6),.UNSPECIFIED.,.F.,.F.)" + knots6 + tail,
         "degree 30 is outside"},
        {"no poles", "BOUNDED_CURVE()B_SPLINE_CURVE(3,(),.UNSPECIFIED.,.F.,.F.)" + knots6 + tail, "no control points"},
        {"a pole that is a direction",
         "BOUNDED_CURVE()B_SPLINE_CURVE(3,(#1,#7,#3,#4,#5,#6),.UNSPECIFIED.,.F.,.F.)" + knots6 + tail,
         "control point 2 is missing"},
        {"a pole that never comes", "BOUNDED_CURVE()B_SPLINE_CURVE(3,(#1,#2,#3,#98,#5,#6),.UNSPECIFIED.,.F.,.F.)" + knots6 + tail,
         "control point 4 is missing"},
        {"Bezier part with 6 cubic poles", "BOUNDED_CURVE()" + curve6 + "BEZIER_CURVE()" + tail, "make no Bezier knot vector"},
        {"quasi-uniform part with too few poles",
         "BOUNDED_CURVE()B_SPLINE_CURVE(3,(#1,#2),.UNSPECIFIED.,.F.,.F.)QUASI_UNIFORM_CURVE()" + tail,
         "make no quasi-uniform knot vector"},
    };
    for (const BadCase& c : bad) {
        auto r = bsc::readRecords(pts + "#100=(" + c.parts + ");\n");
        // Bad numbers do not fail the read: the instance must still exist, and the fault is
        // reported only when the curve is fetched.
        ASSERT_TRUE(r->ok) << c.what;
        St_DataElement* e = r->byId(100);
        ASSERT_NE(e, nullptr) << c.what;
        EXPECT_FALSE(St_Curve::fetchCurve(e).IsValid()) << c.what;
        // Taking the warnings also empties the store, which the check after the domain query
        // depends on.
        const std::vector<std::string> w = bsc::takeWarnings();
        EXPECT_TRUE(bsc::warned(w, 100, c.warning)) << c.what << "\n" << bsc::joined(w);
        // The domain of the same bad instance is not finite, and asking for it adds no second
        // warning.
        EXPECT_FALSE(fetchComplexBSplineDomain(e).isFinite()) << c.what;
        EXPECT_TRUE(bsc::takeWarnings().empty()) << c.what;
    }
}

TEST_F(ComplexBSpline, ComplexInstancesOfOtherKindsAreLeftAloneQuietly) {
    auto r = bsc::readRecords(
        "#100=(LENGTH_UNIT()NAMED_UNIT(*)SI_UNIT(.MILLI.,.METRE.));\n"
        "#101=(B_SPLINE_SURFACE(1,1,((#1)),.UNSPECIFIED.,.F.,.F.,.F.)SURFACE());\n");
    // A unit and a surface are complex instances too, but fetching a curve from them is a plain
    // miss, not a fault. The surface even refers to an undefined #1, and the fetch must not
    // complain about that either.
    for (int id : {100, 101}) {
        EXPECT_FALSE(St_Curve::fetchCurve(r->byId(id)).IsValid());
        EXPECT_FALSE(fetchComplexBSplineDomain(r->byId(id)).isFinite());
    }
    // A null element is accepted and yields a domain that is not finite.
    EXPECT_FALSE(fetchComplexBSplineDomain(nullptr).isFinite());
    EXPECT_TRUE(bsc::takeWarnings().empty());
}

TEST_F(ComplexBSpline, PartsAndFetchBuildTheSameCurve) {
    const Spline s{3, wavyPoles(7), range(0, 10), std::vector<int>(11, 1), wavyWeights(7)};
    auto r = bsc::readRecords(bsc::complexRecords(s, 100));
    auto* g = static_cast<St_GenericDataElement*>(r->byId(100));
    // The short name is passed first here, unlike in the other lookups, so a part is found
    // whichever position its name is in.
    const auto* c = dynamic_cast<const St_BaseBSplineCurve*>(g->findPart("BSPCR", "B_SPLINE_CURVE"));
    const auto* k = dynamic_cast<const St_BSplineCrvKnts*>(g->findPart("B_SPLINE_CURVE_WITH_KNOTS", nullptr));
    const auto* w = dynamic_cast<const St_BSplineCrvWts*>(g->findPart("RATIONAL_B_SPLINE_CURVE", nullptr));
    ASSERT_TRUE(c && k && w);
    // Two routes to one curve: first from the three typed parts handed over directly, then from
    // the instance's value list, where the parts must first be found.
    bsc::expectCurve(makeBSplineCurve(c, k, w, nullptr, 100), s, "makeBSplineCurve");
    bsc::expectCurve(fetchComplexBSplineCurve(g->values(), 100), s, "from the values");
    // Knot partition and domain of the part.
    const Zr_Domain d = k->getDomain(3);
    EXPECT_DOUBLE_EQ(d.low(), 3.0);
    EXPECT_DOUBLE_EQ(d.high(), 7.0);
    // The full partition holds all 7 + 3 + 1 = 11 knots; with the flag set it holds two fewer, 7 +
    // 3 - 1 = 9.
    EXPECT_EQ(k->getPartition(3, false).n_knots(), 11);
    EXPECT_EQ(k->getPartition(3, true).n_knots(), 9);
}

// --- writing -----------------------------------------------------------------------

std::string dataSection(St_Repository& repo) {
    TARVStringOutputStream out;
    {
        // The inner block destroys the writer before the text is taken, so output completed on its
        // destruction would be included. The result is the whole exchange file, and callers cut
        // out the data section themselves.
        St_Writer w(nullptr, out);
        w.writeExchangeFile(repo, nullptr, true);
    }
    return out.text();
}

// Written with long and with short names: every part under its own names
// (BOUNDED_CURVE's short name is BNDCR; BNDCRV is BOUNDARY_CURVE's), in
// order, and read back as the same curve with the same parts.
TEST_F(ComplexBSpline, WrittenRationalCurveListsItsPartsInOrderAndReadsBack) {
    // Four quadratic poles with knots 3 + 1 + 3 = 7 = 4 + 2 + 1. No two neighbouring weights are
    // equal, and all the numbers have short exact decimal forms, so the expected text can be
    // spelled out.
    const Spline s{2, {{0, 0, 0}, {1, 1, 0}, {2, 0, 0}, {3, -1, 1}}, {0, 1, 2}, {3, 1, 3}, {1.0, 0.5, 2.0, 1.0}};
    const struct {
        bool shortNames;
        // Fragments that must follow each other within the record. The first stops at "(#" and the
        // second resumes after the pole list, so the test does not depend on the numbers the
        // writer gives the points.
        std::vector<const char*> order;
    } forms[] = {
        // The alphabetical order of the long names, whichever names are written.
        {false,
         {"=(BOUNDED_CURVE()B_SPLINE_CURVE(2,(#", ".UNSPECIFIED.,.F.,.F.)",
          "B_SPLINE_CURVE_WITH_KNOTS((3,1,3),(0.,1.,2.),.UNSPECIFIED.)CURVE()GEOMETRIC_REPRESENTATION_ITEM()"
          "RATIONAL_B_SPLINE_CURVE((1.,0.5,2.,1.))REPRESENTATION_ITEM(''));"}},
        {true,
         {"=(BNDCR()BSPCR(2,(#", ".UNSPECIFIED.,.F.,.F.)",
          "BSCWK((3,1,3),(0.,1.,2.),.UNSPECIFIED.)CURVE()GMRPIT()RBSC((1.,0.5,2.,1.))RPRITM(''));"}},
    };
    for (const auto& form : forms) {
        St_Repository repo;
        TARVDynamicArray<St_DataElement*> pts;
        for (const P3& q : s.poles) {
            // Each point goes into both the repository and the pole list. Nothing appended to the
            // repository is deleted by this test.
            auto* p = new St_Point(q[0], q[1], q[2]);
            repo.append(p);
            pts.append(p);
        }
        TARVDynamicArray<int32_t> m;
        TARVDynamicArray<double> k;
        for (int x : s.mults) m.append(x);
        for (double x : s.knots) k.append(x);
        auto* curve = new St_BaseBSplineCurve(2, pts, false);
        auto* knots = new St_BSplineCrvKnts(m, k);
        auto* weights = new St_BSplineCrvWts();
        for (double x : s.weights) weights->weightsData.append(x);
        // The constructor takes the three parts it is given and completes them to seven, adding
        // BOUNDED_CURVE, CURVE and the two representation items. An instance of several parts has
        // no single entity name, hence the null names.
        auto* written = new St_RationalBSplineCurve(curve, knots, weights);
        EXPECT_EQ(written->name(), nullptr);
        EXPECT_EQ(written->getShortName(), nullptr);
        ASSERT_EQ(written->parts.size(), 7u);
        // The curve can be built from the parts alone, before the instance is in a repository or
        // has been written.
        bsc::expectCurve(written->getCurve(), s, "written, before writing");
        EXPECT_DOUBLE_EQ(fetchComplexBSplineDomain(written).high(), 2.0);
        repo.append(written);
        std::string text;
        {
            // The naming option is set only around the write; the scope object ends with this
            // block, ahead of the read below.
            OptionScope names(TARVOptionName::Zunto_WriteShortName, form.shortNames);
            text = dataSection(repo);
        }
        // The search starts at the equals sign because the instance number is not known. The
        // record is then cut at the next newline, so it has to stand on one line for every
        // fragment to be found.
        const size_t at = text.find(form.order[0]);
        ASSERT_NE(at, std::string::npos) << text;
        const std::string record = text.substr(at, text.find('\n', at) - at);
        EXPECT_TRUE(bsc::inOrder(record, form.order));
        // Read back: the same curve, of the same typed parts.
        const size_t a = text.find("DATA;\n"), b = text.rfind("ENDSEC;");
        ASSERT_TRUE(a != std::string::npos && b != std::string::npos && b > a) << text;
        auto back = bsc::readRecords(text.substr(a + 6, b - a - 6));
        ASSERT_TRUE(back->ok);
        EXPECT_TRUE(back->warnings.empty()) << bsc::joined(back->warnings);
        // Instance numbers may differ after writing, so all elements are scanned. The count makes
        // sure the loop really met the curve, and met it exactly once.
        size_t curves = 0;
        for (St_DataElement* e : back->repo.elements())
            if (auto* g = dynamic_cast<St_GenericDataElement*>(e)) {
                ++curves;
                bsc::expectCurve(St_Curve::fetchCurve(e), s, "read back");
                EXPECT_NE(dynamic_cast<St_BoundedCurve*>(g->findPart(St_BoundedCurve::kLongName, St_BoundedCurve::kShortName)),
                          nullptr)
                    << record;
            }
        EXPECT_EQ(curves, 1u);
    }
}

TEST_F(ComplexBSpline, UnwrittenRationalCurveFreesTheParts) {
    // Under the sanitizers a leak or a double delete shows here.
    TARVDynamicArray<St_DataElement*> none;
    // The new instance takes ownership of the three parts, so the single delete below must free
    // them all. The empty pole list is deliberate: there is no curve to build, yet everything
    // still has to be released.
    auto* c = new St_RationalBSplineCurve(new St_BaseBSplineCurve(1, none, true), new St_BSplineCrvKnts(),
                                          new St_BSplineCrvWts());
    // Index 1 is B_SPLINE_CURVE because the parts are kept in alphabetical order, after
    // BOUNDED_CURVE. The `true` passed to its constructor shows up as the enum value for .T.
    const auto* curve = dynamic_cast<St_BaseBSplineCurve*>(c->parts[1]);
    ASSERT_NE(curve, nullptr);
    EXPECT_EQ(curve->closedCurve.getEnum(), St_Enum::E_T);
    EXPECT_FALSE(c->getCurve().IsValid());
    delete c;
    // Discards whatever the failed getCurve call may have reported; this test is about ownership,
    // not warnings.
    bsc::takeWarnings();
}

} // namespace

namespace {

TEST_F(ComplexBSpline, RationalCircleLiesOnTheUnitCircle) {
    // Four rational quadratic quarter arcs: at knot k the point is
    // (cos k pi/2, sin k pi/2, 0), and every point has radius 1.
    const double h = std::sqrt(0.5);
    Spline s;
    s.p = 2;
    s.poles = {{1, 0, 0}, {1, 1, 0}, {0, 1, 0}, {-1, 1, 0}, {-1, 0, 0}, {-1, -1, 0}, {0, -1, 0}, {1, -1, 0}, {1, 0, 0}};
    s.weights = {1, h, 1, h, 1, h, 1, h, 1};
    s.knots = {0, 1, 2, 3, 4};
    s.mults = {3, 2, 2, 2, 3};
    auto r = bsc::readRecords(bsc::complexRecords(s, 100, ".T."));
    const TARVCurve3DHandle c = St_Curve::fetchCurve(r->byId(100));
    ASSERT_TRUE(c.IsValid());
    // Each knot has at least the multiplicity of the degree, so the curve passes through a pole
    // there: parameter 1 gives pole (0, 1, 0), a quarter turn.
    for (int k = 0; k <= 4; ++k) {
        const TARVPoint3D p = c->eval(k);
        EXPECT_NEAR(p.x(), std::cos(k * Zr_Def::TARVPI / 2), 1e-12) << k;
        EXPECT_NEAR(p.y(), std::sin(k * Zr_Def::TARVPI / 2), 1e-12) << k;
    }
    // Steps of 1/16, so 16 per arc. Between knots the parameter is not proportional to the angle,
    // so only the radius is checked. Halfway along the first arc x and y are both (0.25 + 0.5h) /
    // (0.5 + 0.5h) = h, which gives radius 1.
    for (int i = 0; i <= 64; ++i) {
        const TARVPoint3D p = c->eval(4.0 * i / 64);
        EXPECT_NEAR(std::hypot(p.x(), p.y()), 1.0, 1e-12) << i;
        // Exact equality holds because every pole has z = 0, so the weighted sum is zero without
        // rounding.
        EXPECT_EQ(p.z(), 0.0);
    }
}

TEST_F(ComplexBSpline, RecordsRewriteAsRead) {
    // The flags and form names vary on purpose (.U., .T., .POLYLINE_FORM.,
    // .PIECEWISE_BEZIER_KNOTS.): they must come back as read, and not be replaced by defaults or
    // by what the curve turns out to be.
    const std::string records =
        "#1=CARTESIAN_POINT('',(0.,0.,0.));\n#2=CARTESIAN_POINT('',(1.,1.,0.));\n#3=CARTESIAN_POINT('',(2.,0.,0.));\n"
        "#4=B_SPLINE_CURVE_WITH_KNOTS('c',2,(#1,#2,#3),.UNSPECIFIED.,.F.,.F.,(3,3),(0.,2.5),.UNSPECIFIED.);\n"
        "#5=(BOUNDED_CURVE()B_SPLINE_CURVE(2,(#1,#2,#3),.UNSPECIFIED.,.U.,.F.)B_SPLINE_CURVE_WITH_KNOTS((3,3),(0.,1.),"
        ".PIECEWISE_BEZIER_KNOTS.)CURVE()GEOMETRIC_REPRESENTATION_ITEM()RATIONAL_B_SPLINE_CURVE((1.,0.5,1.))"
        "REPRESENTATION_ITEM(''));\n"
        "#6=BEZIER_CURVE('b',2,(#1,#2,#3),.POLYLINE_FORM.,.T.,.U.);\n"
        "#7=QUASI_UNIFORM_CURVE('q',2,(#1,#2,#3),.UNSPECIFIED.,.F.,.F.);\n"
        "#8=UNIFORM_CURVE('u',1,(#1,#2,#3),.UNSPECIFIED.,.F.,.F.);\n";
    auto r = bsc::readRecords(records);
    ASSERT_TRUE(r->ok);
    EXPECT_TRUE(r->warnings.empty()) << bsc::joined(r->warnings);
    const std::string text = dataSection(r->repo);
    const size_t a = text.find("DATA;\n"), b = text.rfind("ENDSEC;");
    ASSERT_TRUE(a != std::string::npos && b != std::string::npos && b > a) << text;
    // The writer separates the parts of a complex instance by a blank.
    std::string expected = records;
    for (const char* part : {"B_SPLINE_CURVE(", "B_SPLINE_CURVE_WITH_KNOTS(", "CURVE()", "GEOMETRIC_", "RATIONAL_", "REPRESENTATION_ITEM("}) {
        // The leading parenthesis limits the match to a part that follows another, so the simple
        // entities, whose names follow an equals sign, stay untouched. It also keeps
        // REPRESENTATION_ITEM from matching inside GEOMETRIC_REPRESENTATION_ITEM.
        const std::string find = std::string(")") + part;
        // After the insertion the parenthesis is at `at` and the blank at at + 1, so the search
        // goes on at at + 2, the start of the part name.
        for (size_t at = expected.find(find); at != std::string::npos; at = expected.find(find, at + 2))
            expected.insert(at + 1, " ");
    }
    // A blank also follows the last part, before the parenthesis that closes the instance. The
    // offset 3 skips the two quotes and the part's own parenthesis, and "#6" ties the match to the
    // end of instance #5.
    expected.insert(expected.find("''));\n#6") + 3, " ");
    std::string got = text.substr(a + 6, b - a - 6);
    EXPECT_EQ(got, expected);
}

} // namespace
