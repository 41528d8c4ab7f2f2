// CIRCLE, ELLIPSE, HYPERBOLA and PARABOLA: each kernel curve evaluated at
// STEP parameters against the ISO 10303-42 form worked out here from the
// record's own numbers; bad records; trims of the open conics; real files.
#include "test_file_read.h"
#include "st_conics.h"
#include "st_trimselect.h"
#include "st_trimmed.h"
#include "st_contexts.h"

#include <cmath>

namespace {

using namespace testfile;
using ConicTest = testfile::EngineTest;

constexpr double kPi = 3.14159265358979323846;

class Conics : public ConicTest {};

// Seventeen significant digits let a double survive the trip through text, so the expected values
// can use the numbers the record was made from. Whole numbers get no decimal point here, as in
// (1,2,3).
std::string fmt(const TARVPoint3D& p) {
    std::ostringstream s;
    s.precision(17);
    s << "(" << p.x() << "," << p.y() << "," << p.z() << ")";
    return s.str();
}

// Adds the point that fmt leaves out: 2.0 prints as 2 and becomes 2., while 1234.5 stays as it is.
// Text with an exponent is left alone, since a point after it would not be a number.
std::string num(double v) {
    std::ostringstream s;
    s.precision(17);
    s << v;
    std::string t = s.str();
    if (t.find_first_of(".eE") == std::string::npos) t += ".";
    return t;
}

// A placement #1 (point #2, axis #3, ref_direction #4) as records; an
// omitted axis or ref_direction is written "$".
struct Frame {
    TARVPoint3D c;
    TARVPoint3D axis;       // (0,0,0): omitted
    TARVPoint3D reference;  // as stored
};

// Uses ids #1 to #4, so records added behind it normally start at #5. The frame is written as it
// stands, without normalising, so that the reader has to do that. With an omitted axis there is no
// #3 record at all and the result ends in AXIS2_PLACEMENT_3D('',#2,$,#4).
std::string placement(const Frame& f) {
    const bool hasAxis = f.axis.Length() > 0.0;
    std::string r = "#2=CARTESIAN_POINT(''," + fmt(f.c) + ");";
    if (hasAxis) r += "#3=DIRECTION(''," + fmt(f.axis) + ");";
    r += "#4=DIRECTION(''," + fmt(f.reference) + ");";
    r += std::string("#1=AXIS2_PLACEMENT_3D('',#2,") + (hasAxis ? "#3" : "$") + ",#4);";
    return r;
}

// ISO 10303-42 axes of the frame: z the unit axis ((0,0,1) when omitted), x
// the ref_direction made orthogonal to z and unit, y = z x x.
void isoAxes(const Frame& f, TARVPoint3D& x, TARVPoint3D& y) {
    TARVPoint3D z = f.axis.Length() > 0.0 ? f.axis * (1.0 / f.axis.Length()) : TARVPoint3D(0, 0, 1);
    // Removes the part of the reference along z. For the last of kFrames z is (0,-1,0) and
    // (3,1e-5,4) becomes (3,0,4), then (0.6,0,0.8). A reference parallel to the axis would leave
    // length 0 and a division by it; no frame in kFrames has one.
    x = f.reference - z * f.reference.dot(z);
    x = x * (1.0 / x.Length());
    // The order gives a right-handed frame; x.cross(z) would flip y and run the conics the other
    // way round. The last of kFrames gets y = (-0.8,0,0.6).
    y = z.cross(x);
}

// Shared by the circle, ellipse and trimmed open conic tests. Exact unit axes come first; the
// others make a reader fail that skips normalising, the default axis or the orthogonal projection.
const Frame kFrames[] = {
    {{0, 0, 0}, {0, 0, 1}, {1, 0, 0}},
    {{1, 2, 3}, {0, 0, 1}, {5, 0, 0}},                 // ref_direction not unit
    {{-4, 0.5, 2}, {0, 0, 0}, {0, 1, 0}},              // axis omitted
    {{10, -3, 7}, {1, 1, 1}, {1, -1, 0}},              // skew frame
    {{0.1, 0.2, 0.3}, {0, -2, 0}, {3, 1e-5, 4}},       // axis not unit, ref not perpendicular by a little
};

const double kAngles[] = {0.0, kPi / 6, kPi / 2, 2.0, kPi, 5.5, 2 * kPi};

// --- CIRCLE ---------------------------------------------------------------------

TEST_F(Conics, CircleEvaluatesToCentrePlusRadiusCosSin) {
    for (const Frame& fr : kFrames) {
        for (double r : {2.0, 0.05, 1234.5}) {
            SCOPED_TRACE(placement(fr) + " r=" + num(r));
            Parsed f(placement(fr) + "#9=CIRCLE('',#1," + num(r) + ");");
            ASSERT_TRUE(f.ok);
            auto* circle = f.get<St_Circle>(9);
            ASSERT_NE(circle, nullptr);
            const TARVCurve3DHandle curve = St_Curve::fetchCurve(circle);
            ASSERT_TRUE(curve.IsValid());
            TARVPoint3D x, y;
            isoAxes(fr, x, y);
            for (double t : kAngles) {
                SCOPED_TRACE(t);
                EXPECT_TRUE(near(curve->eval(t), fr.c + (x * std::cos(t) + y * std::sin(t)) * r, 1e-12));
            }
            // A tolerance of 0.0 demands exactly 0 for the low end. The 1e-15 below leaves room
            // for a single rounding step, as doubles near 6.28 lie about 9e-16 apart.
            EXPECT_NEAR(circle->getDomain().low(), 0.0, 0.0);
            EXPECT_NEAR(circle->getDomain().high(), 2 * kPi, 1e-15);
        }
    }
}

TEST_F(Conics, CircleHandsTheHostTheEllipseOfItsFrame) {
    Parsed f("#2=CARTESIAN_POINT('',(1.,2.,3.));#3=DIRECTION('',(0.,0.,1.));#4=DIRECTION('',(1.,0.,0.));"
             "#1=AXIS2_PLACEMENT_3D('',#2,#3,#4);#9=CIRCLE('',#1,2.);");
    const TARVCurve3DHandle curve = St_Curve::fetchCurve(f.element(9));
    ASSERT_TRUE(curve.IsValid());
    // The handle wraps the kernel object; a circle must appear there as an ellipse whose two
    // vectors both have the radius as length, here x * 2 and y * 2.
    auto* e = dynamic_cast<const TARVEllipse3D*>(curve->getBase().get());
    ASSERT_NE(e, nullptr);
    EXPECT_TRUE(near(e->getDef().centre, TARVPoint3D(1, 2, 3)));
    EXPECT_TRUE(near(e->getDef().major, TARVPoint3D(2, 0, 0)));
    EXPECT_TRUE(near(e->getDef().minor, TARVPoint3D(0, 2, 0)));
}

TEST_F(Conics, CircleInAPlaneParameterSpaceUsesTheTwoDimensionalPlacement) {
    Parsed f("#2=CARTESIAN_POINT('',(1.,2.));#4=DIRECTION('',(0.,3.));#1=AXIS2_PLACEMENT_2D('',#2,#4);"
             "#9=CIRCLE('',#1,0.5);");
    // ref_direction (0,3) has length 3, yet the radius stays 0.5: at 0 the point is (1,2) + 0.5 *
    // (0,1) = (1,2.5), with z filled in as 0.
    const TARVCurve3DHandle curve = St_Curve::fetchCurve(f.element(9));
    ASSERT_TRUE(curve.IsValid());
    // x = (0,1), y = z x x = (-1,0).
    EXPECT_TRUE(near(curve->eval(0.0), TARVPoint3D(1, 2.5, 0)));
    EXPECT_TRUE(near(curve->eval(kPi / 2), TARVPoint3D(0.5, 2, 0)));
}

// --- ELLIPSE --------------------------------------------------------------------

TEST_F(Conics, EllipseKeepsSemiAxisOneOnTheRefDirectionWhicheverIsLonger) {
    // Longer first, shorter first, equal, and two small uneven pairs. A curve that put the longer
    // semi-axis first would start a quarter turn off for {1, 3}: at t = 0 the point must be one
    // unit from the centre, not three.
    const double axes[][2] = {{3, 1}, {1, 3}, {2, 2}, {0.0504880032165609, 0.05}, {0.05, 0.182002747232013}};
    for (const Frame& fr : kFrames) {
        for (const auto& a : axes) {
            SCOPED_TRACE(placement(fr) + " s1=" + num(a[0]) + " s2=" + num(a[1]));
            Parsed f(placement(fr) + "#9=ELLIPSE('',#1," + num(a[0]) + "," + num(a[1]) + ");");
            auto* ellipse = f.get<St_Ellipse>(9);
            ASSERT_NE(ellipse, nullptr);
            const TARVCurve3DHandle curve = St_Curve::fetchCurve(ellipse);
            ASSERT_TRUE(curve.IsValid());
            TARVPoint3D x, y;
            isoAxes(fr, x, y);
            for (double t : kAngles) {
                SCOPED_TRACE(t);
                EXPECT_TRUE(near(curve->eval(t), fr.c + x * (a[0] * std::cos(t)) + y * (a[1] * std::sin(t)), 1e-12));
            }
            // An arc trimmed at parameters 0 and pi/2 starts on semi_axis_1 and
            // turns towards semi_axis_2, as the file means.
            TARVCurveDerivatives3D d(1);
            curve->eval(0.0, &d);
            // The count includes the point itself, so asking for one derivative gives 2 entries,
            // and d[1] is the first derivative: -s1 sin 0 * x + s2 cos 0 * y leaves y * s2.
            ASSERT_EQ(d.count(), 2);
            EXPECT_TRUE(near(d[1], y * a[1], 1e-12));
        }
    }
    EXPECT_EQ(TARVRecorder::count(TARVRecordKind::Warning), 0u);
}

TEST_F(Conics, ConicNamesAndRewrite) {
    // dataSection must give this text back unchanged, so ids, order, spacing and number forms such
    // as 0. and 0.5 already have the writer's shape. Reformatting the string breaks the
    // comparison.
    const std::string records = "#2=CARTESIAN_POINT('',(0.,0.,0.));#3=DIRECTION('',(0.,0.,1.));#4=DIRECTION('',(1.,0.,0.));"
                                "#1=AXIS2_PLACEMENT_3D('',#2,#3,#4);#5=CIRCLE('c',#1,2.);#6=ELLIPSE('e',#1,1.,3.);"
                                "#7=HYPERBOLA('h',#1,2.,1.);#8=PARABOLA('p',#1,0.5);";
    Parsed f(records);
    ASSERT_TRUE(f.ok);
    EXPECT_STREQ(f.get<St_Circle>(5)->getShortName(), "CIRCLE");
    EXPECT_STREQ(f.get<St_Ellipse>(6)->getShortName(), "ELLPS");
    EXPECT_STREQ(f.get<St_HyperBola>(7)->getShortName(), "HYPRBL");
    EXPECT_STREQ(f.get<St_ParaBola>(8)->getShortName(), "PRBL");
    EXPECT_EQ(dataSection(f.repo()), records);
    // The open conics have no unbounded curve.
    EXPECT_FALSE(St_Curve::fetchCurve(f.element(7)).IsValid());
    EXPECT_FALSE(St_Curve::fetchCurve(f.element(8)).IsValid());
}

TEST_F(Conics, WriteSideConstructorsGiveTheirCurves) {
    St_Point c(1, 0, 0);
    St_Direction z(0, 0, 1), x(1, 0, 0);
    // The constructor takes the point, then the reference direction, then the axis, unlike the
    // record, where the axis comes second. Swapped arguments would turn the plane of the conic,
    // and (1,2,0) below would not be reached. The pieces are passed by address and outlive the
    // conics, being declared first.
    St_Axis2Placement3d pos(&c, &x, &z);
    St_Circle circle(2.0, &pos);
    St_Ellipse ellipse(1.0, 4.0, &pos);
    ASSERT_TRUE(circle.getCurve().IsValid());
    ASSERT_TRUE(ellipse.getCurve().IsValid());
    EXPECT_TRUE(near(circle.getCurve()->eval(kPi / 2), TARVPoint3D(1, 2, 0)));
    EXPECT_TRUE(near(ellipse.getCurve()->eval(0.0), TARVPoint3D(2, 0, 0)));
    EXPECT_TRUE(near(ellipse.getCurve()->eval(kPi / 2), TARVPoint3D(1, 4, 0)));
}

struct BadConic {
    const char* what;
    const char* record;  // #9, over the placement #1
    const char* entity;
};

// The bad value must not cost the record its type: the object exists and is not generic, but gives
// no curve and leaves a warning with its id and keyword.
TEST_F(Conics, BadConicsWarnNamingTheInstanceAndHaveNoCurve) {
    // Without position: a placement that never comes.
    const BadConic cases[] = {
        {"circle without position", "#9=CIRCLE('',#98,2.);", "CIRCLE"},
        {"circle whose position is a point", "#9=CIRCLE('',#2,2.);", "CIRCLE"},
        {"circle of radius 0", "#9=CIRCLE('',#1,0.);", "CIRCLE"},
        {"circle of negative radius", "#9=CIRCLE('',#1,-1.);", "CIRCLE"},
        {"ellipse without position", "#9=ELLIPSE('',#98,2.,1.);", "ELLIPSE"},
        {"ellipse with a zero semi-axis", "#9=ELLIPSE('',#1,2.,0.);", "ELLIPSE"},
        {"ellipse with a negative semi-axis", "#9=ELLIPSE('',#1,-2.,1.);", "ELLIPSE"},
        {"hyperbola without position", "#9=HYPERBOLA('',#98,2.,1.);", "HYPERBOLA"},
        {"hyperbola with a zero imaginary axis", "#9=HYPERBOLA('',#1,2.,0.);", "HYPERBOLA"},
        {"parabola without position", "#9=PARABOLA('',#98,1.);", "PARABOLA"},
        {"parabola of focal distance 0", "#9=PARABOLA('',#1,0.);", "PARABOLA"},
    };
    const std::string frame = placement({{0, 0, 0}, {0, 0, 1}, {1, 0, 0}});
    for (const BadConic& c : cases) {
        SCOPED_TRACE(c.what);
        // A warning left by the case before could otherwise satisfy the search for #9, since the
        // id is the same in all of them.
        TARVRecorder::clear();
        Parsed f(frame + c.record);
        St_DataElement* e = f.element(9);
        ASSERT_NE(e, nullptr);
        EXPECT_FALSE(e->isGeneric());
        // Valid trims are passed because open conics refuse to give a curve without them, and
        // quietly; the failure has to come from the record itself.
        const St_TrimSelect t1(-1.0), t2(1.0);
        EXPECT_FALSE(St_Curve::fetchCurve(e, &t1, &t2).IsValid());
        EXPECT_TRUE(anyWarningHas("#9", c.entity)) << "no warning naming the instance";
        // The evaluators of the open conics answer without crashing.
        if (auto* oc = dynamic_cast<St_OpenConic*>(e)) {
            TARVCurveDerivatives3D d(2);
            oc->eval(0.5, &d);
            // A count of 0 after asking for two derivatives tells the caller that nothing was
            // evaluated; invert has no such channel and answers 0.
            EXPECT_EQ(d.count(), 0);
            EXPECT_EQ(oc->invert(TARVPoint3D(1, 1, 0)), 0.0);
        }
    }
}

// --- HYPERBOLA, PARABOLA --------------------------------------------------------

TARVPoint3D hyperbolaAt(const Frame& fr, double a, double b, double t) {
    TARVPoint3D x, y;
    isoAxes(fr, x, y);
    // cosh is at least 1, so with a positive a this is the branch on the side of +x, at distance a
    // from the centre when t = 0.
    return fr.c + x * (a * std::cosh(t)) + y * (b * std::sinh(t));
}

TARVPoint3D parabolaAt(const Frame& fr, double fd, double t) {
    TARVPoint3D x, y;
    isoAxes(fr, x, y);
    // t = 2 with focal distance 0.5 gives (4 * x + 4 * y) * 0.5, the point (2,2) in the frame.
    return fr.c + (x * (t * t) + y * (2 * t)) * fd;
}

TEST_F(Conics, HyperbolaEvaluatorAndInverterFollowTheIsoForm) {
    Parsed f(placement({{0, 0, 0}, {0, 0, 1}, {1, 0, 0}}) + "#9=HYPERBOLA('',#1,2.,1.);");
    auto* h = f.get<St_HyperBola>(9);
    ASSERT_NE(h, nullptr);
    EXPECT_TRUE(near(h->eval(0.0), TARVPoint3D(2, 0, 0)));
    // At ln 2, cosh is (2 + 1/2) / 2 = 1.25 and sinh is (2 - 1/2) / 2 = 0.75, so 2 and 1 as
    // semi-axes give (2.5,0.75). The inverter below must lead back from there.
    EXPECT_TRUE(near(h->eval(std::log(2.0)), TARVPoint3D(2.5, 0.75, 0)));
    EXPECT_NEAR(h->invert(TARVPoint3D(2.5, 0.75, 0)), std::log(2.0), 1e-12);
    TARVCurveDerivatives3D d(2);
    const double t = 0.7;
    h->eval(t, &d);
    ASSERT_EQ(d.count(), 3);
    EXPECT_TRUE(near(d[1], TARVPoint3D(2 * std::sinh(t), std::cosh(t), 0)));
    EXPECT_TRUE(near(d[2], TARVPoint3D(2 * std::cosh(t), std::sinh(t), 0)));
    // Points off the branch give a finite parameter (no log of a negative).
    for (const TARVPoint3D& p : {TARVPoint3D(-2.5, 0.75, 0), TARVPoint3D(0, 0, 0), TARVPoint3D(-5, -3, 2)})
        EXPECT_TRUE(std::isfinite(h->invert(p)));
}

TEST_F(Conics, ParabolaEvaluatorAndInverterFollowTheIsoForm) {
    Parsed f(placement({{0, 0, 0}, {0, 0, 1}, {1, 0, 0}}) + "#9=PARABOLA('',#1,0.5);");
    auto* p = f.get<St_ParaBola>(9);
    ASSERT_NE(p, nullptr);
    EXPECT_TRUE(near(p->eval(2.0), TARVPoint3D(2, 2, 0)));
    // The ordinate is 2 f t, so t = 2 / (2 * 0.5) = 2; unlike the abscissa f t^2, it keeps the
    // sign of t.
    EXPECT_NEAR(p->invert(TARVPoint3D(2, 2, 0)), 2.0, 1e-12);
    TARVCurveDerivatives3D d(2);
    p->eval(2.0, &d);
    ASSERT_EQ(d.count(), 3);
    EXPECT_TRUE(near(d[1], TARVPoint3D(2, 1, 0)));
    EXPECT_TRUE(near(d[2], TARVPoint3D(1, 0, 0)));
}

// Trimmed arcs: the kernel curve's parameter is the conic's own t, so the
// trims map onto it, whatever the frame (unnormalised directions included).
TEST_F(Conics, TrimmedOpenConicsEvaluateAtTheirOwnParameter) {
    // Across the vertex, starting on it, wholly on one side, an arc just 0.01 long, and a pair
    // given high first.
    const double trims[][2] = {{-1.0, 1.0}, {0.0, 2.5}, {-3.0, -0.2}, {0.3, 0.31}, {1.5, -0.5}};
    for (const Frame& fr : kFrames) {
        Frame stretched = fr;
        stretched.reference = fr.reference * 2.0;  // a ref_direction stored as (2,0,0) must not stretch the conic
        const std::string recs = placement(stretched) + "#8=HYPERBOLA('',#1,1.3279,2.3);#9=PARABOLA('',#1,0.75);";
        Parsed f(recs);
        ASSERT_TRUE(f.ok);
        for (const auto& tr : trims) {
            SCOPED_TRACE(recs + " trims " + num(tr[0]) + " " + num(tr[1]));
            const St_TrimSelect s1(tr[0]), s2(tr[1]);
            // The arc's interval is ascending in whichever order the trims come: {1.5, -0.5} must
            // give the domain [-0.5, 1.5].
            const double lo = std::fmin(tr[0], tr[1]), hi = std::fmax(tr[0], tr[1]);
            const TARVCurve3DHandle hyp = St_Curve::fetchCurve(f.element(8), &s1, &s2);
            const TARVCurve3DHandle par = St_Curve::fetchCurve(f.element(9), &s1, &s2);
            ASSERT_TRUE(hyp.IsValid());
            ASSERT_TRUE(par.IsValid());
            EXPECT_NEAR(hyp->getDomain().low(), lo, 1e-12);
            EXPECT_NEAR(hyp->getDomain().high(), hi, 1e-12);
            EXPECT_NEAR(par->getDomain().low(), lo, 1e-12);
            EXPECT_NEAR(par->getDomain().high(), hi, 1e-12);
            for (int i = 0; i <= 8; ++i) {
                const double t = lo + (hi - lo) * i / 8.0;
                SCOPED_TRACE(t);
                // The expected point comes from fr, not from stretched, so a conic scaled by the
                // doubled reference would miss it. Agreement inside the arc, and not just at its
                // ends, shows that the parameter is t itself.
                EXPECT_TRUE(near(hyp->eval(t), hyperbolaAt(fr, 1.3279, 2.3, t), 1e-9));
                EXPECT_TRUE(near(par->eval(t), parabolaAt(fr, 0.75, t), 1e-9));
                // Inversion answers the same parameter.
                EXPECT_NEAR(hyp->invert(hyperbolaAt(fr, 1.3279, 2.3, t)), t, 1e-7);
                EXPECT_NEAR(par->invert(parabolaAt(fr, 0.75, t)), t, 1e-7);
            }
            // Tangents too: the derivative is with respect to t.
            TARVCurveDerivatives3D d(1);
            // The midpoint checks the speed as well as the place: a curve with the right shape but
            // another parametrisation would fail here. For {1.5, -0.5} it is t = 0.5.
            const double tm = 0.5 * (lo + hi);
            hyp->eval(tm, &d);
            ASSERT_EQ(d.count(), 2);
            TARVPoint3D x, y;
            isoAxes(fr, x, y);
            EXPECT_TRUE(near(d[1], x * (1.3279 * std::sinh(tm)) + y * (2.3 * std::cosh(tm)), 1e-8));
        }
    }
}

TEST_F(Conics, PointTrimsAreInvertedOnTheConicItself) {
    // The placement is shifted and turned, x = (0,1,0) and y = (-1,0,0), so a point inverted
    // without going through the frame gives another parameter.
    const Frame fr{{1, 2, 3}, {0, 0, 1}, {0, 1, 0}};
    const std::string recs = placement(fr) + "#8=HYPERBOLA('',#1,2.,1.);#9=PARABOLA('',#1,0.5);";
    Parsed f(recs);
    ASSERT_TRUE(f.ok);
    St_Point hp1(hyperbolaAt(fr, 2, 1, -0.4).x(), hyperbolaAt(fr, 2, 1, -0.4).y(), hyperbolaAt(fr, 2, 1, -0.4).z());
    St_Point hp2(hyperbolaAt(fr, 2, 1, 1.1).x(), hyperbolaAt(fr, 2, 1, 1.1).y(), hyperbolaAt(fr, 2, 1, 1.1).z());
    const St_TrimSelect h1(&hp1), h2(&hp2);
    const TARVCurve3DHandle hyp = St_Curve::fetchCurve(f.element(8), &h1, &h2);
    ASSERT_TRUE(hyp.IsValid());
    EXPECT_NEAR(hyp->getDomain().low(), -0.4, 1e-9);
    EXPECT_NEAR(hyp->getDomain().high(), 1.1, 1e-9);
    EXPECT_TRUE(near(hyp->eval(0.2), hyperbolaAt(fr, 2, 1, 0.2), 1e-9));

    St_Point pp1(parabolaAt(fr, 0.5, -2).x(), parabolaAt(fr, 0.5, -2).y(), parabolaAt(fr, 0.5, -2).z());
    // Trims of both kinds may be mixed. The first is the point (3,4,3), which stands for t = -2: x
    // * 2 - y * 2 from the centre (1,2,3).
    const St_TrimSelect p1(&pp1), p2(3.0);
    const TARVCurve3DHandle par = St_Curve::fetchCurve(f.element(9), &p1, &p2);
    ASSERT_TRUE(par.IsValid());
    EXPECT_NEAR(par->getDomain().low(), -2.0, 1e-9);
    EXPECT_TRUE(near(par->eval(1.0), parabolaAt(fr, 0.5, 1.0), 1e-9));
}

TEST_F(Conics, OpenConicTrimsThatCannotServeGiveNoArc) {
    Parsed f(placement({{0, 0, 0}, {0, 0, 1}, {1, 0, 0}}) + "#8=HYPERBOLA('',#1,2.,1.);#9=PARABOLA('',#1,0.5);");
    const St_TrimSelect one(1.0), same(1.0), none;
    for (uint32_t id : {8u, 9u}) {
        SCOPED_TRACE(id);
        TARVRecorder::clear();
        // A single trim or two equal ones leave no arc, yet the record is in order, so these three
        // requests fail without a warning.
        EXPECT_FALSE(St_Curve::fetchCurve(f.element(id), &one, nullptr).IsValid());
        EXPECT_FALSE(St_Curve::fetchCurve(f.element(id), nullptr, &one).IsValid());
        EXPECT_FALSE(St_Curve::fetchCurve(f.element(id), &one, &same).IsValid());
        EXPECT_EQ(TARVRecorder::count(TARVRecordKind::Warning), 0u);
        // A select with neither parameter nor point: warned, no inversion of
        // an absent point.
        EXPECT_FALSE(St_Curve::fetchCurve(f.element(id), &none, &one).IsValid());
        EXPECT_TRUE(anyWarningHas("#" + std::to_string(id), id == 8 ? "HYPERBOLA" : "PARABOLA"));
    }
}

TEST_F(Conics, OpenConicParametersAreNotAnglesEvenInADegreeFile) {
    St_System::unitData.angleInDegrees = true;
    St_System::unitData.angleFactor = kPi / 180.0;
    const Frame fr{{0, 0, 0}, {0, 0, 1}, {1, 0, 0}};
    Parsed f(placement(fr) + "#8=HYPERBOLA('',#1,2.,1.);#9=PARABOLA('',#1,0.5);#7=CIRCLE('',#1,3.);");
    const St_TrimSelect s1(0.0), s2(1.0);
    const TARVCurve3DHandle hyp = St_Curve::fetchCurve(f.element(8), &s1, &s2);
    ASSERT_TRUE(hyp.IsValid());
    // Scaled as an angle, the trim 1 would come out as about 0.0175.
    EXPECT_NEAR(hyp->getDomain().high(), 1.0, 1e-12);
    EXPECT_TRUE(near(hyp->eval(1.0), hyperbolaAt(fr, 2, 1, 1.0), 1e-9));
    const TARVCurve3DHandle par = St_Curve::fetchCurve(f.element(9), &s1, &s2);
    ASSERT_TRUE(par.IsValid());
    EXPECT_TRUE(near(par->eval(1.0), parabolaAt(fr, 0.5, 1.0), 1e-9));
    // The kernel circle itself takes radians whatever the file's angle unit;
    // scaling trims of a circle is the trimmed curve's work.
    const TARVCurve3DHandle circle = St_Curve::fetchCurve(f.element(7));
    ASSERT_TRUE(circle.IsValid());
    EXPECT_TRUE(near(circle->eval(kPi / 2), TARVPoint3D(0, 3, 0)));
}

TEST_F(Conics, SweptDomainCoversTheFaceBox) {
    Parsed f(placement({{0, 0, 0}, {0, 0, 1}, {1, 0, 0}}) + "#8=HYPERBOLA('',#1,1.,1.);#9=PARABOLA('',#1,1.);"
             "#7=HYPERBOLA('',#98,1.,1.);");
    auto* h = f.get<St_HyperBola>(8);
    auto* p = f.get<St_ParaBola>(9);
    ASSERT_TRUE(h && p);
    // #7: a placement that never comes.
    ASSERT_NE(f.get<St_HyperBola>(7), nullptr);
    // Corners are carried along the extrusion direction into the conic's plane, here z = 0. The
    // box reaches z = 5, which makes a difference once the direction is slanted.
    const TARVBox3D box(TARVPoint3D(-1, -1, 0), TARVPoint3D(3, 1, 5));
    // Abscissae -1 and 3: only 3 lies beyond the vertex, t = ln(3 + sqrt 8).
    const Zr_Domain hd = h->getSweptDomain(TARVPoint3D(0, 0, 2), box);
    // With a = 1 the abscissa is cosh t, so 3 gives acosh 3 = ln(3 + sqrt 8), about 1.763. Both
    // signs of t reach it, hence the symmetric range; -1 lies on the side where this branch has no
    // points.
    EXPECT_NEAR(hd.low(), -std::log(3 + std::sqrt(8.0)), 1e-12);
    EXPECT_NEAR(hd.high(), std::log(3 + std::sqrt(8.0)), 1e-12);
    // Ordinates +-1: t = y / 2f.
    const Zr_Domain pd = p->getSweptDomain(TARVPoint3D(0, 0, 1), box);
    EXPECT_NEAR(pd.low(), -0.5, 1e-12);
    EXPECT_NEAR(pd.high(), 0.5, 1e-12);
    // A slanted extrusion carries each corner into the plane along it.
    const Zr_Domain slanted = p->getSweptDomain(TARVPoint3D(0, 1, 1), box);
    // The top corners at z = 5 slide back by 5 in y. From y = -1 that lands at -6, the largest
    // size, and the high end takes that size without its sign: 6 / (2 * 1) = 3.
    EXPECT_NEAR(slanted.high(), (1 + 5) / 2.0, 1e-12);
    // An extrusion in the conic's plane reaches no corner.
    const Zr_Domain flat = p->getSweptDomain(TARVPoint3D(1, 0, 0), box);
    // With the direction lying in the plane there is no way to carry a corner into it; the answer
    // is the finite range [0,0] of no length, not an unbounded one.
    EXPECT_TRUE(flat.isFinite());
    EXPECT_EQ(flat.low(), 0.0);
    EXPECT_EQ(flat.high(), 0.0);
    EXPECT_FALSE(h->getSweptDomain(TARVPoint3D(0, 0, 1), TARVBox3D()).isFinite());
    EXPECT_FALSE(f.get<St_HyperBola>(7)->getSweptDomain(TARVPoint3D(0, 0, 1), box).isFinite());
}

// A file whose context measures plane angles in degrees: trims of circles
// and ellipses scale to radians, and the ellipse's 90 degrees land on
// semi_axis_2, the longer one here.
TEST_F(Conics, DegreeContextTrimsLandWhereTheFileMeansThem) {
    const std::string records =
        "#101=(LENGTH_UNIT()NAMED_UNIT(*)SI_UNIT(.MILLI.,.METRE.));"
        "#105=(NAMED_UNIT(*)PLANE_ANGLE_UNIT()SI_UNIT($,.RADIAN.));"
        "#106=PLANE_ANGLE_MEASURE_WITH_UNIT(PLANE_ANGLE_MEASURE(0.0174532925199433),#105);"
        "#107=DIMENSIONAL_EXPONENTS(0.,0.,0.,0.,0.,0.,0.);"
        "#102=(CONVERSION_BASED_UNIT('DEGREE',#106)NAMED_UNIT(#107)PLANE_ANGLE_UNIT());"
        "#103=(NAMED_UNIT(*)SI_UNIT($,.STERADIAN.)SOLID_ANGLE_UNIT());"
        "#104=UNCERTAINTY_MEASURE_WITH_UNIT(LENGTH_MEASURE(1.E-07),#101,'distance_accuracy_value','');"
        "#100=(GEOMETRIC_REPRESENTATION_CONTEXT(3)GLOBAL_UNCERTAINTY_ASSIGNED_CONTEXT((#104))"
        "GLOBAL_UNIT_ASSIGNED_CONTEXT((#101,#102,#103))REPRESENTATION_CONTEXT('',''));" +
        placement({{1, 2, 3}, {0, 0, 1}, {1, 0, 0}}) +
        "#5=ELLIPSE('',#1,1.,3.);#6=CIRCLE('',#1,2.);"
        "#20=TRIMMED_CURVE('',#5,(PARAMETER_VALUE(0.)),(PARAMETER_VALUE(90.)),.T.,.PARAMETER.);"
        "#21=TRIMMED_CURVE('',#6,(PARAMETER_VALUE(30.)),(PARAMETER_VALUE(120.)),.T.,.PARAMETER.);";
    Parsed f(records);
    ASSERT_TRUE(f.ok);
    St_ContextUnits units;
    ASSERT_TRUE(St_FirstContextUnits(f.repo(), units));
    // #102 defines the degree as 0.0174532925199433 of the radian unit #105, and this factor must
    // come out of the context.
    EXPECT_NEAR(units.angleFactor, kPi / 180.0, 1e-15);
    // What the shape representation does before the host fetches a body.
    St_System::unitData.angleFactor = units.angleFactor;
    struct Arc {
        uint32_t id;
        double from, to;  // degrees
        double s1, s2;
    } arcs[] = {{20, 0, 90, 1, 3}, {21, 30, 120, 2, 2}};
    for (const Arc& a : arcs) {
        SCOPED_TRACE(a.id);
        auto* t = f.get<St_TrimCurve>(a.id);
        ASSERT_NE(t, nullptr);
        double t1 = 0, t2 = 0;
        // getParams answers in radians: 90 becomes 1.5708 for #20, and 30 and 120 become 0.5236
        // and 2.0944 for #21.
        ASSERT_TRUE(t->getParams(t1, t2));
        EXPECT_NEAR(t1, a.from * kPi / 180.0, 1e-12);
        EXPECT_NEAR(t2, a.to * kPi / 180.0, 1e-12);
        // The basis is the untrimmed conic and takes radians, so it is evaluated at r directly; at
        // 90 degrees the ellipse is at (1,2,3) + (0,3,0) = (1,5,3).
        const TARVCurve3DHandle basis = St_Curve::fetchCurve(t->getBasis());
        ASSERT_TRUE(basis.IsValid());
        for (double deg : {a.from, a.to}) {
            const double r = deg * kPi / 180.0;
            const TARVPoint3D want = TARVPoint3D(1, 2, 3) + TARVPoint3D(a.s1 * std::cos(r), a.s2 * std::sin(r), 0);
            EXPECT_TRUE(near(basis->eval(r), want, 1e-12));
        }
        ASSERT_NE(t->getStartVertex(), nullptr);
        ASSERT_NE(t->getEndVertex(), nullptr);
        const double r1 = a.from * kPi / 180.0, r2 = a.to * kPi / 180.0;
        // For #21 the ends are (1 + 1.732, 2 + 1, 3) and (1 - 1, 2 + 1.732, 3). Trims left in
        // degrees would put both vertices elsewhere on the circle.
        EXPECT_TRUE(near(t->getStartVertex()->getPoint(), TARVPoint3D(1 + a.s1 * std::cos(r1), 2 + a.s2 * std::sin(r1), 3), 1e-9));
        EXPECT_TRUE(near(t->getEndVertex()->getPoint(), TARVPoint3D(1 + a.s1 * std::cos(r2), 2 + a.s2 * std::sin(r2), 3), 1e-9));
    }
}

// Hostile records read and answer without a crash: a curve, or none with a
// warning naming the instance.
TEST_F(Conics, HostileRecordsGiveACurveOrAWarningNeverACrash) {
    struct Hostile {
        const char* what;
        const char* records;  // #9 is the curve
        // A double ends near 1.8e308: cosh passes that beyond about 710, so 800 overflows, and
        // (1e200)^2 = 1e400 does as well.
        double t1, t2;        // trims for the open conics
        bool curve;
    } cases[] = {
        {"circle positioned on itself", "#9=CIRCLE('',#9,1.);", 0, 1, false},
        {"placement made of itself", "#1=AXIS2_PLACEMENT_3D('',#1,#1,#1);#9=CIRCLE('',#1,1.);", 0, 1, true},
        // Semi-axes whose squares overflow: the kernel cannot evaluate it.
        {"huge ellipse", "#9=ELLIPSE('',#1,1.E300,1.E300);", 0, 1, false},
        {"radius that is not a number", "#9=CIRCLE('',#1,'r');", 0, 1, false},
        {"hyperbola trimmed where cosh overflows", "#9=HYPERBOLA('',#1,1.E300,1.);", -800, 800, false},
        {"parabola trimmed where t^2 overflows", "#9=PARABOLA('',#1,1.);", -1e200, 1e200, false},
        {"hyperbola over a two-dimensional placement",
         "#12=CARTESIAN_POINT('',(1.,2.));#13=DIRECTION('',(0.,1.));#11=AXIS2_PLACEMENT_2D('',#12,#13);"
         "#9=HYPERBOLA('',#11,2.,1.);",
         -1, 1, true},
        {"polyline listing itself", "#9=POLYLINE('',(#9,#9));", 0, 1, false},
        {"line on a vector of huge orientation",
         "#5=CARTESIAN_POINT('',(0.,0.,0.));#6=DIRECTION('',(1.E308,1.E308,0.));#7=VECTOR('',#6,2.);#9=LINE('',#5,#7);", 0,
         1, true},
    };
    const std::string frame = placement({{0, 0, 0}, {0, 0, 1}, {1, 0, 0}});
    for (const Hostile& c : cases) {
        SCOPED_TRACE(c.what);
        TARVRecorder::clear();
        Parsed f(frame + c.records);
        St_DataElement* e = f.element(9);
        // A record may yield no object at all; that counts as an answer here, and there is nothing
        // to ask.
        if (!e) continue;
        const St_TrimSelect s1(c.t1), s2(c.t2);
        const TARVCurve3DHandle curve = St_Curve::fetchCurve(e, &s1, &s2);
        EXPECT_EQ(curve.IsValid(), c.curve);
        if (curve.IsValid()) {
            // A valid curve must give finite coordinates at the middle of the trims, even the line
            // whose direction has components of 1e308.
            const TARVPoint3D p = curve->eval(0.5 * (c.t1 + c.t2));
            EXPECT_TRUE(std::isfinite(p.x()) && std::isfinite(p.y()) && std::isfinite(p.z()));
        } else if (dynamic_cast<St_Conic*>(e)) {
            // The warning is required of conics alone; the polyline listing itself may fail
            // silently.
            EXPECT_TRUE(anyWarningHas("#9", e->name()));
        }
    }
}

// A TRIMMED_CURVE over a hyperbola or parabola: its trims reach the arc, so
// the edge's vertices and its interval are where the trims put them, in
// either sense.
TEST_F(Conics, TrimmedCurvesOverOpenConicsRunBetweenTheirTrims) {
    const Frame fr{{1, -2, 0.5}, {0, 0, 1}, {0, 1, 0}};
    Parsed f(placement(fr) + "#8=HYPERBOLA('',#1,2.,1.);#9=PARABOLA('',#1,0.5);"
                             "#20=TRIMMED_CURVE('',#8,(PARAMETER_VALUE(-1.)),(PARAMETER_VALUE(1.5)),.T.,.PARAMETER.);"
                             "#21=TRIMMED_CURVE('',#8,(PARAMETER_VALUE(1.5)),(PARAMETER_VALUE(-1.)),.F.,.PARAMETER.);"
                             "#22=TRIMMED_CURVE('',#9,(PARAMETER_VALUE(-2.)),(PARAMETER_VALUE(0.5)),.T.,.PARAMETER.);");
    ASSERT_TRUE(f.ok);
    struct Case {
        uint32_t id;
        // Trims in file order; #21 lists the higher one first and has sense .F., so it runs from
        // 1.5 down to -1.
        double from, to;
        bool hyperbola;
    } cases[] = {{20, -1.0, 1.5, true}, {21, 1.5, -1.0, true}, {22, -2.0, 0.5, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.id);
        auto* t = f.get<St_TrimCurve>(c.id);
        ASSERT_NE(t, nullptr);
        auto at = [&](double u) { return c.hyperbola ? hyperbolaAt(fr, 2, 1, u) : parabolaAt(fr, 0.5, u); };
        const TARVCurve3DHandle curve = t->getCurve();
        ASSERT_TRUE(curve.IsValid());
        const Zr_Domain d = t->getDomain();
        // The domain ascends even for #21, while the vertices below keep the file order: its start
        // vertex lies at 1.5, the domain's high end. The low end of the domain is therefore not a
        // substitute for the start of the edge.
        EXPECT_NEAR(d.low(), std::fmin(c.from, c.to), 1e-12);
        EXPECT_NEAR(d.high(), std::fmax(c.from, c.to), 1e-12);
        EXPECT_TRUE(near(curve->eval(c.from), at(c.from), 1e-9));
        EXPECT_TRUE(near(curve->eval(c.to), at(c.to), 1e-9));
        ASSERT_TRUE(t->getStartVertex() && t->getEndVertex());
        EXPECT_TRUE(near(t->getStartVertex()->getPoint(), at(c.from), 1e-9));
        EXPECT_TRUE(near(t->getEndVertex()->getPoint(), at(c.to), 1e-9));
    }
}

// --- real files -------------------------------------------------------------------

struct CorpusConics {
    const char* file;
    size_t circles, ellipses, hyperbolas;
};

// Reads a corpus file and checks every tenth circle, ellipse and hyperbola
// against its record's numbers.
TEST_F(Conics, CorpusConicsReadAndEvaluateWhereTheirRecordsPutThem) {
    const CorpusConics files[] = {
        {"sfe__FPC_0.3mm-21.stp", 154, 4, 0},
        {"sfe__BMV080.step", 548, 120, 0},
        {"sfe__DE9-Male.step", 132, 0, 48},
        {"kp3d__Relay_DPDT_FRT5_SMD.step", 46, 0, 2},
    };
    for (const CorpusConics& c : files) {
        SCOPED_TRACE(c.file);
        const std::string text = corpusText(c.file);
        // GTEST_SKIP leaves the whole test, so when one file gives no text, those listed after it
        // are not read either.
        if (text.empty()) GTEST_SKIP() << skipReason(c.file);
        const auto file = readText(text);
        ASSERT_TRUE(file->ok);
        St_Repository& repo = file->repo;
        size_t circles = 0, ellipses = 0, hyperbolas = 0, checked = 0;
        for (St_DataElement* e : repo.elements()) {
            auto* conic = dynamic_cast<St_Conic*>(e);
            if (!conic) continue;
            auto* pos = dynamic_cast<St_Axis2Placement3d*>(conic->position.ptr());
            ASSERT_NE(pos, nullptr);
            // The frame from the records' numbers.
            Frame fr;
            auto coords = [](St_DataElement* p) {
                auto* pt = dynamic_cast<St_Point*>(p);
                // Location, axis and ref_direction all go through St_Point. Something absent gives
                // a default point, which for the axis leads isoAxes to +z if its length is 0.
                return pt ? pt->coords() : TARVPoint3D();
            };
            fr.c = coords(pos->location);
            fr.axis = coords(pos->axis);
            fr.reference = coords(pos->refDirection);
            TARVPoint3D x, y;
            isoAxes(fr, x, y);
            if (dynamic_cast<St_ParaBola*>(e)) continue;
            // The reference n picks the counter for the kind. Parabolas have left by now, so what
            // is neither circle nor ellipse is counted as a hyperbola.
            size_t& n = dynamic_cast<St_Circle*>(e) ? circles : dynamic_cast<St_Ellipse*>(e) ? ellipses : hyperbolas;
            // The counter goes up for all instances, and the evaluation is done for the 1st, 11th,
            // 21st and so on of a kind: 154 circles give 16 checks.
            if (n++ % 10 != 0) continue;
            ++checked;
            if (auto* circle = dynamic_cast<St_Circle*>(e)) {
                const TARVCurve3DHandle curve = St_Curve::fetchCurve(circle);
                ASSERT_TRUE(curve.IsValid());
                for (double t : kAngles)
                    EXPECT_TRUE(near(curve->eval(t), fr.c + (x * std::cos(t) + y * std::sin(t)) * circle->radius, 1e-9));
            } else if (auto* ellipse = dynamic_cast<St_Ellipse*>(e)) {
                const TARVCurve3DHandle curve = St_Curve::fetchCurve(ellipse);
                ASSERT_TRUE(curve.IsValid());
                for (double t : kAngles)
                    EXPECT_TRUE(near(curve->eval(t),
                                     fr.c + x * (ellipse->semiAxis1 * std::cos(t)) + y * (ellipse->semiAxis2 * std::sin(t)), 1e-9));
            } else if (auto* h = dynamic_cast<St_HyperBola*>(e)) {
                const St_TrimSelect s1(-0.8), s2(0.6);
                const TARVCurve3DHandle curve = St_Curve::fetchCurve(h, &s1, &s2);
                ASSERT_TRUE(curve.IsValid());
                for (double t : {-0.8, -0.1, 0.0, 0.35, 0.6})
                    EXPECT_TRUE(near(curve->eval(t), hyperbolaAt(fr, h->semiAxis, h->semiImagAxis, t), 1e-9));
            }
        }
        // Exact totals show a conic that was lost or read as another type, also among those that
        // the step of ten passes over.
        EXPECT_EQ(circles, c.circles);
        EXPECT_EQ(ellipses, c.ellipses);
        EXPECT_EQ(hyperbolas, c.hyperbolas);
        EXPECT_GT(checked, 0u);
    }
}

} // namespace
