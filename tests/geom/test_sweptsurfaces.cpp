// SURFACE_OF_LINEAR_EXTRUSION and SURFACE_OF_REVOLUTION: kernel surfaces
// evaluated at STEP parameters against ISO 10303-42 worked out here from the
// records' own numbers, for every profile kind; the spans that cover a face's
// box; the spin check of circles crossing the axis; records that give no
// surface; real files and the boxes of their faces.
#include "bspline_curve_support.h"
#include "st_bspline.h"
#include "st_spincrvcheck.h"
#include "st_sweptsrf.h"
#include "st_tags.h"
#include "st_trimselect.h"
#include "test_file_read.h"

#include <cmath>
#include <functional>
#include <map>
#include <set>

namespace {

using namespace testfile;

constexpr double kPi = 3.14159265358979323846;

// Tests on this fixture read STEP text, set the length scale and count recorder warnings. The
// SpinCheck tests further down build their curves directly and use plain TEST instead.
class SweptSurfaces : public EngineTest {};

std::string num(double v) { return bsc::real(v); }

std::string fmt(const TARVPoint3D& p) { return "(" + num(p.x()) + "," + num(p.y()) + "," + num(p.z()) + ")"; }

// The argument must not be zero: dividing by a zero length gives non-finite coordinates, and a
// comparison against them fails without saying why. The constants below and the expected values
// built from records rest on this.
TARVPoint3D unit(const TARVPoint3D& p) { return p * (1.0 / p.Length()); }

// A face that is a box (host units) on a surface; it counts the questions
// for its box.
class BoxFace : public St_FaceTag {
public:
    // The surface is set on the tag as well as passed to the calls, because an open conic finds
    // its extrusion through the face when no surface is named for it. The box is copied, so a
    // temporary may be given.
    BoxFace(St_Surface* surface, const TARVBox3D& box) : box_(box) { SetStSurface(surface); }
    // An empty box is reported as NotDone, so a BoxFace built on TARVBox3D() stands for a face
    // that has no box to give. The method is const and still counts, which is why the counter is
    // mutable.
    QELMResult GetBoundingBox(TARVBox3D& box) const override {
        ++boxCalls;
        box = box_;
        return QELMResult(box.isEmpty() ? QELMResult::NotDone : QELMResult::Success);
    }
    // The handle is empty on purpose: whatever the surface element works out for this face has to
    // come from the box alone, never from a kernel surface of the face.
    Zr_Surface3Handle GetZrSurface() override { return {}; }
    void ReleaseZrSurface() override {}
    mutable int boxCalls = 0;

private:
    TARVBox3D box_;
};

// The box of file units as the host sees it at the length scale.
TARVBox3D hostBox(const TARVBox3D& fileBox, double scale) {
    // Both corners are multiplied by the same positive factor, so low stays below high. At 25.4 a
    // file height of 10 reaches the surface element as 254, while the expected parameters stay
    // those of the file.
    return TARVBox3D(fileBox.getLow() * scale, fileBox.getHigh() * scale);
}

// One bounded direction is not enough: a line profile can leave U unbounded while V is a full
// turn.
bool finiteSpan(const Zr_Span& s) { return s.getU().isFinite() && s.getV().isFinite(); }

// Right-handed turn of p by the angle about the unit axis a (Rodrigues).
TARVPoint3D turn(const TARVPoint3D& p, const TARVPoint3D& a, double angle) {
    // The three terms are the part of p that shrinks with the cosine, the quarter-turned part, and
    // the part along the axis that the turn must leave alone. For p = (1,0,0), a = (0,0,1) and a
    // quarter turn they give (0,1,0). An axis that is not of unit length would scale the last two
    // terms.
    return p * std::cos(angle) + a.cross(p) * std::sin(angle) + a * (a.dot(p) * (1.0 - std::cos(angle)));
}

// The ISO surface of revolution of the curve c about (A, a), a unit.
TARVPoint3D isoSpun(const std::function<TARVPoint3D(double)>& c, const TARVPoint3D& A, const TARVPoint3D& a, double u,
                    double v) {
    // The turn works about the origin, so the curve point is taken relative to A and moved back
    // afterwards. The sense is right-handed about the STEP axis, not about the axis the kernel
    // stores.
    return A + turn(c(u) - A, a, v);
}

// --- profiles -----------------------------------------------------------------------

// The placement #21 of the conics: location (1,2,3), axis (0,1,1), ref
// (1,0,0); its ISO axes.
const char* const kPlacement = "#22=CARTESIAN_POINT('',(1.,2.,3.));#23=DIRECTION('',(0.,1.,1.));"
                               "#24=DIRECTION('',(1.,0.,0.));#21=AXIS2_PLACEMENT_3D('',#22,#23,#24);";
const TARVPoint3D kC(1, 2, 3);
const TARVPoint3D kX(1, 0, 0);
const TARVPoint3D kZ = unit(TARVPoint3D(0, 1, 1));
// This comes to (0, 0.7071, -0.7071). The ref direction is already perpendicular to the axis, so
// kX needs no projection. Constants of one file are initialised from top to bottom, so this line
// must stay below kX and kZ.
const TARVPoint3D kY = kZ.cross(kX);

// The kind decides what the tests expect of the u range: Bounded has the range stored in the
// profile, Line has none, and Open has one only when a face bounds it. A polyline of two points
// counts as a Line.
enum class Kind { Bounded, Line, Open };

// A profile #20 with the records it needs and its ISO curve from the same
// numbers; lo..hi are the STEP parameters sampled, range the kernel curve's
// (lines and two-point polylines have none).
struct Profile {
    const char* what;
    std::string records;
    // Evaluates in file units at the STEP parameter, with no use of the kernel, so that it can
    // serve as the independent side of each comparison.
    std::function<TARVPoint3D(double)> at;
    // Both are 0 for the open conics; the extrusion test replaces them with the interval that
    // sweptBound works out from the face box.
    double lo, hi;
    Kind kind;
    // Compared only for Bounded profiles. The trimmed circle carries the whole 0 to 2 pi here
    // although its trims are 0.5 and 2, because the kernel surface is expected to run over the
    // untrimmed curve.
    Zr_Domain range;
};

// Built once on first use and shared by the evaluator and the record text. The profile record
// repeats the degree, knots and multiplicities by hand, so a change here has to be made there too.
// The multiplicities add up to 4 + 1 + 4 = 9, which is 5 poles + degree 3 + 1.
const bsc::Spline& spline() {
    static const bsc::Spline s = [] {
        bsc::Spline b;
        b.p = 3;
        b.poles = {{0, 0, 0}, {1, 2, 0.5}, {3, 2.5, 1}, {4, 0.5, 0.2}, {5, 1, -1}};
        b.knots = {0, 1.5, 4};
        b.mults = {4, 1, 4};
        return b;
    }();
    return s;
}

TARVPoint3D splineAt(double t) {
    const bsc::P3 p = bsc::eval(spline(), t);
    return TARVPoint3D(p[0], p[1], p[2]);
}

// The conic parameters: parabola focal distance, hyperbola semi-axes.
constexpr double kF = 0.75, kA = 2.0, kB = 1.0;

std::vector<Profile> profiles() {
    // A STEP vector is its normalised direction times its magnitude, so the length of (3,4,5) does
    // not count: the step per unit of t is 2 long, about (0.849, 1.131, 1.414). The curve lambdas
    // copy these locals, since they are called after this function has returned.
    const TARVPoint3D lineRoot(1, -2, 0.5), lineDir = unit(TARVPoint3D(3, 4, 5)) * 2.0;
    const TARVPoint3D p0(-1, 0.5, 2), p1(2, 3, -1);
    // Serves the circle and the trimmed curve alike: a trimmed curve keeps the parameters of its
    // basis curve, so the two differ only in the interval sampled.
    auto circle = [](double t) { return kC + (kX * std::cos(t) + kY * std::sin(t)) * 2.5; };
    // The numbers in each record text and in its lambda are two statements of the same geometry
    // and must be changed together; for the conics the constants kF, kA and kB repeat the 0.75, 2
    // and 1 of the records.
    return {
        {"LINE", "#25=CARTESIAN_POINT('',(1.,-2.,0.5));#27=DIRECTION('',(3.,4.,5.));#26=VECTOR('',#27,2.);#20=LINE('',#25,#26);",
         [=](double t) { return lineRoot + lineDir * t; }, -1.5, 2.0, Kind::Line, Zr_Domain()},
        {"CIRCLE", "#20=CIRCLE('',#21,2.5);", circle, 0.0, 2 * kPi, Kind::Bounded, Zr_Domain(0, 2 * kPi)},
        {"ELLIPSE", "#20=ELLIPSE('',#21,3.,1.25);",
         [](double t) { return kC + kX * (3.0 * std::cos(t)) + kY * (1.25 * std::sin(t)); }, 0.0, 2 * kPi, Kind::Bounded,
         Zr_Domain(0, 2 * kPi)},
        {"B_SPLINE_CURVE_WITH_KNOTS",
         bsc::pointRecords(spline().poles, 31) +
             "#20=B_SPLINE_CURVE_WITH_KNOTS('',3,(#31,#32,#33,#34,#35),.UNSPECIFIED.,.F.,.F.,(4,1,4),(0.,1.5,4.),.UNSPECIFIED.);",
         splineAt, 0.0, 4.0, Kind::Bounded, Zr_Domain(0, 4)},
        {"POLYLINE", "#28=CARTESIAN_POINT('',(-1.,0.5,2.));#29=CARTESIAN_POINT('',(2.,3.,-1.));#20=POLYLINE('',(#28,#29));",
         [=](double t) { return p0 + (p1 - p0) * t; }, 0.0, 1.0, Kind::Line, Zr_Domain()},
        {"TRIMMED_CURVE",
         "#40=CIRCLE('',#21,2.5);#20=TRIMMED_CURVE('',#40,(PARAMETER_VALUE(0.5)),(PARAMETER_VALUE(2.)),.T.,.PARAMETER.);",
         circle, 0.5, 2.0, Kind::Bounded, Zr_Domain(0, 2 * kPi)},
        {"PARABOLA", "#20=PARABOLA('',#21,0.75);",
         [](double t) { return kC + (kX * (t * t) + kY * (2 * t)) * kF; }, 0, 0, Kind::Open, Zr_Domain()},
        {"HYPERBOLA", "#20=HYPERBOLA('',#21,2.,1.);",
         [](double t) { return kC + kX * (kA * std::cosh(t)) + kY * (kB * std::sinh(t)); }, 0, 0, Kind::Open, Zr_Domain()},
    };
}

// The extrusion #10 along VECTOR #11 (orientation (1,-1,2), magnitude 2.5)
// and the revolution #10 about AXIS1_PLACEMENT #13 ((0.5,-1,2), (0,0,2)).
const char* const kExtrusion =
    "#12=DIRECTION('',(1.,-1.,2.));#11=VECTOR('',#12,2.5);#10=SURFACE_OF_LINEAR_EXTRUSION('',#20,#11);";
// The orientation has length sqrt 6, so V is about (1.021, -1.021, 2.041) with length 2.5. STEP
// counts v in multiples of V and the kernel in length, which is why the tests multiply v by
// kV.Length().
const TARVPoint3D kV = unit(TARVPoint3D(1, -1, 2)) * 2.5;
const char* const kRevolution = "#14=CARTESIAN_POINT('',(0.5,-1.,2.));#15=DIRECTION('',(0.,0.,2.));"
                                "#13=AXIS1_PLACEMENT('',#14,#15);#10=SURFACE_OF_REVOLUTION('',#20,#13);";
// The record gives the axis as (0,0,2); this is its unit form, which turn needs.
const TARVPoint3D kAxisPoint(0.5, -1, 2), kAxis(0, 0, 1);

// The face box of the profile tests, in file units.
const TARVBox3D kFaceBox(TARVPoint3D(-4, -3, -2), TARVPoint3D(5, 6, 7));

// The swept domain [-m, m] of the open conic over the box: every corner
// carried along e into the conic's plane, m the largest |t| there.
double sweptBound(bool parabola, const TARVPoint3D& e, const TARVBox3D& box) {
    // Stays 0 when no corner reaches the conic, which would collapse the domain to the vertex; the
    // caller checks that the result is well above that.
    double m = 0.0;
    for (int i = 0; i < 8; ++i) {
        const TARVPoint3D p = box.getCorner(i);
        // The factor is chosen so that (q - kC) has no component along kZ, which puts q in the
        // conic's plane. It divides by e.dot(kZ), so e must not lie in that plane; for the
        // direction used here the value is about 0.289.
        const TARVPoint3D q = p + e * ((kC - p).dot(kZ) / e.dot(kZ));
        if (parabola) {
            // The ordinate of the parabola is 2 F t, so t is the ordinate over 2 F: with F = 0.75
            // an ordinate of 1.5 gives t = 1. The abscissa is not used, and the absolute value
            // covers both arms.
            m = std::max(m, std::fabs((q - kC).dot(kY) / (2 * kF)));
        } else {
            const double u = (q - kC).dot(kX) / kA;
            // The abscissa is A cosh t, so t is the inverse hyperbolic cosine of u, written out as
            // a logarithm; u = 3 gives about 1.763. A corner with u below 1 lies short of the
            // vertex, where no t exists and the square root could fail, so it adds nothing.
            if (u >= 1.0) m = std::max(m, std::log(u + std::sqrt(u * u - 1.0)));
        }
    }
    return m;
}

// Each profile read with the surface #10 of the records, at file scales 1
// and 25.4, with a face of kFaceBox on the surface; the open conics only
// when asked for.
template <class Check>
void forEachProfile(const char* surface, bool open, Check check) {
    for (double scale : {1.0, 25.4}) {
        // The length factor is global state, set before the records are read and before the face
        // box is scaled. The same expected parameters are used for both scales, so a parameter
        // that wrongly grew with the unit would show at 25.4.
        St_System::unitData.lengthFactor = scale;
        ASSERT_DOUBLE_EQ(St_System::unitData.getLengthScale(), scale);
        for (const Profile& pr : profiles()) {
            if (pr.kind == Kind::Open && !open) continue;
            SCOPED_TRACE(std::string(pr.what) + " at scale " + num(scale));
            Parsed f(kPlacement + pr.records + surface);
            // A fatal assertion leaves only the function it stands in. Here it ends the whole run
            // over the profiles, while one inside the check lambda ends just that profile and the
            // loop goes on.
            ASSERT_TRUE(f.ok);
            auto* s = dynamic_cast<St_Surface*>(f.element(10));
            ASSERT_NE(s, nullptr);
            BoxFace face(s, hostBox(kFaceBox, scale));
            check(pr, s, face);
        }
    }
}

// Every profile kind: the kernel surface at kernel (u, |V| v) is ISO's
// c(u) + v V, and its u range is the profile's (for the open conics the
// swept domain of the face).
TEST_F(SweptSurfaces, ExtrusionsOfEveryProfileKindLieWhereIsoPutsThem) {
    forEachProfile(kExtrusion, true, [](const Profile& pr, St_Surface* s, BoxFace& face) {
        const Zr_BaseSurface3Handle k = St_Surface::fetchSurface(s, &face);
        ASSERT_TRUE(k.IsValid());
        double lo = pr.lo, hi = pr.hi;
        if (pr.kind == Kind::Open) {
            // The first letter tells PARABOLA from HYPERBOLA. POLYLINE starts with the same letter
            // but is not an open profile, so it does not get here. The direction is passed as a
            // unit, though any length would give the same projection.
            hi = sweptBound(pr.what[0] == 'P', unit(kV), kFaceBox);
            lo = -hi;
            // Guards the samples that follow: with a bound near 0 they would all fall on the
            // vertex and the comparison would prove little.
            ASSERT_GT(hi, 0.5);
            // Without a face nothing bounds the conic.
            EXPECT_FALSE(St_Surface::fetchSurface(s).IsValid());
        }
        // Three outcomes are told apart: a line leaves the range unbounded, a bounded profile
        // keeps its own range whatever the face box is, and an open conic takes the interval
        // derived from the box.
        const Zr_Domain u = k->uPrincipalRange();
        if (pr.kind == Kind::Line) {
            EXPECT_FALSE(u.isFinite());
        } else {
            EXPECT_TRUE(u.isEqual(pr.kind == Kind::Open ? Zr_Domain(lo, hi) : pr.range, 1e-9)) << u.low() << " " << u.high();
        }
        for (int i = 0; i <= 8; ++i) {
            const double t = lo + (hi - lo) * i / 8.0;
            // The negative value checks that the surface also runs backwards from the profile. For
            // v = 2 the kernel is asked at 5, since the vector is 2.5 long.
            for (double v : {-1.2, 0.0, 0.7, 2.0}) {
                SCOPED_TRACE("u " + num(t) + " v " + num(v));
                EXPECT_TRUE(near(k->eval(TARVPoint2D(t, kV.Length() * v)), pr.at(t) + kV * v, 1e-9));
            }
        }
    });
    // The count covers the calls without a face as well: an open conic that has no face to bound
    // it gives no surface, but that is not worth a warning.
    EXPECT_EQ(TARVRecorder::count(TARVRecordKind::Warning), 0u);
}

// Every profile with a kernel curve: the kernel surface at (u, v) is ISO's
// profile point turned by v about the axis; the kernel axis is the negated
// STEP axis.
TEST_F(SweptSurfaces, RevolutionsOfEveryProfileKindLieWhereIsoPutsThem) {
    forEachProfile(kRevolution, false, [](const Profile& pr, St_Surface* s, BoxFace& face) {
        // Each surface is asked for with a face and without one, because the face may bound a line
        // profile but must not move any point.
        for (const St_FaceTag* on : {static_cast<const St_FaceTag*>(&face), static_cast<const St_FaceTag*>(nullptr)}) {
            const Zr_BaseSurface3Handle k = St_Surface::fetchSurface(s, on);
            ASSERT_TRUE(k.IsValid());
            // The cast reaches the axis stored in the kernel surface, which the general surface
            // type does not offer here.
            auto* spun = dynamic_cast<const Zr_SpunSurface3*>(k.get());
            ASSERT_NE(spun, nullptr);
            EXPECT_TRUE(near(spun->getDef().axisPoint, kAxisPoint));
            // This check and the evaluation below belong together. The stored axis points against
            // the STEP axis, yet v still turns right-handed about the STEP axis; changing the sign
            // in one place alone would put v = 1 where v = -1 belongs.
            EXPECT_TRUE(near(unit(spun->getDef().axisDir), -kAxis));
            EXPECT_TRUE(k->vPrincipalRange().isEqual(Zr_Domain(0, 2 * kPi), 1e-12));
            for (int i = 0; i <= 8; ++i) {
                const double t = pr.lo + (pr.hi - pr.lo) * i / 8.0;
                for (double v : {0.0, 1.0, 2.5, 4.0, 2 * kPi - 0.1}) {
                    SCOPED_TRACE("u " + num(t) + " v " + num(v));
                    EXPECT_TRUE(near(k->eval(TARVPoint2D(t, v)), isoSpun(pr.at, kAxisPoint, kAxis, t, v), 1e-9));
                }
            }
        }
    });
    EXPECT_EQ(TARVRecorder::count(TARVRecordKind::Warning), 0u);
}

TEST_F(SweptSurfaces, NamesRewriteAndWriteSideConstructors) {
    const std::string records = std::string(kPlacement) + "#20=CIRCLE('',#21,2.5);#12=DIRECTION('',(1.,-1.,2.));"
                                "#11=VECTOR('',#12,2.5);#10=SURFACE_OF_LINEAR_EXTRUSION('e',#20,#11);"
                                "#14=CARTESIAN_POINT('',(0.5,-1.,2.));#15=DIRECTION('',(0.,0.,2.));"
                                "#13=AXIS1_PLACEMENT('',#14,#15);#9=SURFACE_OF_REVOLUTION('r',#20,#13);";
    Parsed f(records);
    ASSERT_TRUE(f.ok);
    auto* e = f.get<St_LinearExtrusionSrf>(10);
    auto* r = f.get<St_RevSrf>(9);
    ASSERT_TRUE(e && r);
    EXPECT_STREQ(e->getShortName(), "SL");
    EXPECT_STREQ(r->getShortName(), "SROFRV");
    EXPECT_EQ(e->getDataType(), DataType_Surface);
    EXPECT_EQ(e->GetZrSurfaceType3(), Zr_SurfaceType_Swept);
    EXPECT_EQ(r->GetZrSurfaceType3(), Zr_SurfaceType_Spun);
    // Surfaces and spans asked for leave every shared record as it was.
    BoxFace face(e, kFaceBox);
    // The face carries the extrusion as its surface but is asked of the revolution too, so the
    // element called has to answer for itself and use the face only for its box.
    for (St_Surface* s : {static_cast<St_Surface*>(e), static_cast<St_Surface*>(r)}) {
        EXPECT_TRUE(St_Surface::fetchSurface(s, &face).IsValid());
        EXPECT_TRUE(finiteSpan(s->getSpan(&face)));
    }
    // Compared character by character, so the records above must keep their order and their way of
    // writing numbers. Instance 9 comes after 10 in the text, which shows that file order is kept
    // rather than sorted.
    EXPECT_EQ(dataSection(f.repo()), records);
    // Every call makes a surface of its own.
    EXPECT_NE(e->getSurface(nullptr).get(), e->getSurface(nullptr).get());

    // Write side: the elements given, not owned; an empty name.
    St_Point c(0, 0, 0), root(1, 0, 0);
    St_Direction z(0, 0, 1), x(1, 0, 0);
    // The ref direction goes before the axis here: the expected point (0,1,4) needs the circle in
    // the plane z = 0. The elements are locals held by address, so each must be declared before
    // whatever points to it, to be destroyed after it.
    St_Axis2Placement3d pos(&c, &x, &z);
    St_Circle circle(1.0, &pos);
    St_Vector up(&z, 4.0);
    St_LinearExtrusionSrf written(&circle, &up);
    EXPECT_TRUE(written.label.isEmpty());
    const Zr_BaseSurface3Handle k = written.getSurface(nullptr);
    ASSERT_TRUE(k.IsValid());
    // A quarter of the unit circle is (0,1,0), and v = 4 is exactly one length of the vector.
    EXPECT_TRUE(near(k->eval(TARVPoint2D(kPi / 2, 4.0)), TARVPoint3D(0, 1, 4)));
    St_Axis1Placement axis(&root, &z);
    St_RevSrf spun(&circle, &axis);
    const Zr_BaseSurface3Handle ks = spun.getSurface(nullptr);
    ASSERT_TRUE(ks.IsValid());
    // The unit circle turned about the line x = 1: the point (-1,0,0) goes
    // to (1,-2,0) at a half turn.
    EXPECT_TRUE(near(ks->eval(TARVPoint2D(kPi, kPi)), TARVPoint3D(3, 0, 0)));
    // Relative to the axis point (1,0,0) the start point (-1,0,0) is (-2,0,0). A quarter turn
    // makes that (0,-2,0), hence (1,-2,0); the half turn above makes it (2,0,0), hence (3,0,0).
    EXPECT_TRUE(near(ks->eval(TARVPoint2D(kPi, kPi / 2)), TARVPoint3D(1, -2, 0)));
}

// --- spans of extrusions -----------------------------------------------------------

// A unit circle in z = 0 about the origin (start point (1,0,0)) extruded
// along `axis` with `magnitude`; #10 is the surface.
std::string circleExtrusion(const TARVPoint3D& axis, double magnitude) {
    return "#2=CARTESIAN_POINT('',(0.,0.,0.));#3=DIRECTION('',(0.,0.,1.));#4=DIRECTION('',(1.,0.,0.));"
           "#1=AXIS2_PLACEMENT_3D('',#2,#3,#4);#20=CIRCLE('',#1,1.);#12=DIRECTION(''," +
           fmt(axis) + ");#11=VECTOR('',#12," + num(magnitude) + ");#10=SURFACE_OF_LINEAR_EXTRUSION('',#20,#11);";
}

TEST_F(SweptSurfaces, ExtrusionSpanFollowsTheBoxOfTheFace) {
    // These sides give the two smaller boxes exact diagonals: 0.875 + 0.875 + 1.5 squared = 4, so
    // 2, and 0.42 + 0.42 + 0.4 squared = 1, so 1.
    const double s1 = std::sqrt(0.875), s2 = std::sqrt(0.42);
    struct Case {
        const char* what;
        TARVBox3D box;
        double magnitude;
        // The expected ends depend on the diagonal. Above 3 they follow the heights of the
        // corners, though with heights from -10 to -2 the upper end is 8, the length of that
        // range. For diagonal 2 they are 1.15 times the largest height, 1, either way; for
        // diagonal 1 they are twice the largest height, 0.6.
        double vlo, vhi;
    } cases[] = {
        {"diagonal above 3", TARVBox3D(TARVPoint3D(-1, -1, 0), TARVPoint3D(1, 1, 10)), 1.0, 0, 10},
        {"both ends negative", TARVBox3D(TARVPoint3D(-1, -1, -10), TARVPoint3D(1, 1, -2)), 1.0, -10, 8},
        {"diagonal 2", TARVBox3D(TARVPoint3D(0, 0, -0.5), TARVPoint3D(s1, s1, 1.0)), 1.0, -1.15, 1.15},
        {"diagonal 1", TARVBox3D(TARVPoint3D(0, 0, 0.2), TARVPoint3D(s2, s2, 0.6)), 1.0, -1.2, 1.2},
        // Magnitude -3: the direction is (0,0,-1), d runs from -10 to 0.
        {"reversed vector", TARVBox3D(TARVPoint3D(-1, -1, 0), TARVPoint3D(1, 1, 10)), -3.0, -10, 0},
    };
    for (double scale : {1.0, 25.4}) {
        // Running the same cases at 25.4 ties the diagonal limits to file units: the box of
        // diagonal 2 measures 50.8 in the host and must still get the ends 1.15 and -1.15.
        St_System::unitData.lengthFactor = scale;
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.what) + " at scale " + num(scale));
            Parsed f(circleExtrusion(TARVPoint3D(0, 0, 1), c.magnitude));
            auto* s = f.get<St_LinearExtrusionSrf>(10);
            ASSERT_NE(s, nullptr);
            BoxFace face(s, hostBox(c.box, scale));
            const Zr_Span span = s->getSpan(&face);
            EXPECT_TRUE(span.getU().isEqual(Zr_Domain(0, 2 * kPi), 1e-12));
            EXPECT_NEAR(span.getV().low(), c.vlo, 1e-9);
            EXPECT_NEAR(span.getV().high(), c.vhi, 1e-9);
            // The kernel surface is the same with or without the face.
            const Zr_BaseSurface3Handle k = s->getSurface(&face);
            ASSERT_TRUE(k.IsValid());
            // The kernel v is a length, so the sign of the magnitude sits in the direction and not
            // in v. For magnitude -3 the surface is asked at v = 6 and the point lies at z = -6.
            const double m = std::fabs(c.magnitude);
            EXPECT_TRUE(near(k->eval(TARVPoint2D(0.5, m * 2.0)),
                             TARVPoint3D(std::cos(0.5), std::sin(0.5), 2.0 * c.magnitude)));
        }
    }
    Parsed f(circleExtrusion(TARVPoint3D(0, 0, 2), -3.0));
    auto* s = f.get<St_LinearExtrusionSrf>(10);
    ASSERT_NE(s, nullptr);
    // The orientation (0,0,2) is normalised and then turned round by the negative magnitude, so
    // neither the 2 nor the 3 remains in the result.
    EXPECT_TRUE(near(s->getExtrusionDirection(), TARVPoint3D(0, 0, -1)));
    // No face: no span.
    EXPECT_FALSE(s->getSpan(nullptr).getU().isFinite());
    EXPECT_FALSE(s->getSpan(nullptr).getV().isFinite());
    // This face exists but its box question answers NotDone, which must end the same way as having
    // no face at all.
    BoxFace empty(s, TARVBox3D());
    EXPECT_FALSE(s->getSpan(&empty).getV().isFinite());
    EXPECT_EQ(TARVRecorder::count(TARVRecordKind::Warning), 0u);
}

// A line across the box: its low and high corners invert to one parameter,
// so every corner is inverted; U holds the parameter of each.
TEST_F(SweptSurfaces, ExtrusionOfALineCoversEveryCornerOfTheBox) {
    for (double scale : {1.0, 25.4}) {
        St_System::unitData.lengthFactor = scale;
        Parsed f("#5=CARTESIAN_POINT('',(0.,0.,0.));#6=DIRECTION('',(1.,-1.,0.));#7=VECTOR('',#6,1.);#20=LINE('',#5,#7);"
                 "#12=DIRECTION('',(0.,0.,1.));#11=VECTOR('',#12,1.);#10=SURFACE_OF_LINEAR_EXTRUSION('',#20,#11);");
        auto* s = f.get<St_LinearExtrusionSrf>(10);
        ASSERT_NE(s, nullptr);
        // Along the unit direction of (1,-1,0) the corners (0,0) and (1,1) both fall on parameter
        // 0, while (1,0) falls on 0.7071 and (0,1) on -0.7071. Inverting just the low and high
        // corners would give an interval of no length.
        const TARVBox3D box(TARVPoint3D(0, 0, 0), TARVPoint3D(1, 1, 1));
        BoxFace face(s, hostBox(box, scale));
        const Zr_Span span = s->getSpan(&face);
        EXPECT_NEAR(span.getU().low(), -std::sqrt(0.5), 1e-12);
        EXPECT_NEAR(span.getU().high(), std::sqrt(0.5), 1e-12);
        // Diagonal sqrt 3 <= 1.75: V = [-2m, 2m], m = 1.
        EXPECT_NEAR(span.getV().low(), -2.0, 1e-12);
        EXPECT_NEAR(span.getV().high(), 2.0, 1e-12);
    }
}

// --- spans of revolutions ----------------------------------------------------------

// A LINE #20 (root, direction, magnitude), or a TRIMMED_CURVE #30 over it,
// about the z axis; #10 is the surface.
std::string lineRevolution(const TARVPoint3D& root, const TARVPoint3D& dir, double magnitude, bool trimmed = false) {
    // Both the line and the trimmed curve over it are written every time; the flag only picks
    // which of them the surface refers to, so the two variants share all their other records.
    return "#5=CARTESIAN_POINT(''," + fmt(root) + ");#6=DIRECTION(''," + fmt(dir) + ");#7=VECTOR('',#6," + num(magnitude) +
           ");#20=LINE('',#5,#7);#30=TRIMMED_CURVE('',#20,(PARAMETER_VALUE(0.)),(PARAMETER_VALUE(1.)),.T.,.PARAMETER.);"
           "#14=CARTESIAN_POINT('',(0.,0.,0.));#15=DIRECTION('',(0.,0.,1.));#13=AXIS1_PLACEMENT('',#14,#15);"
           "#10=SURFACE_OF_REVOLUTION(''," +
           (trimmed ? "#30" : "#20") + ",#13);";
}

TEST_F(SweptSurfaces, RevolutionOfALineIsBoundedByTheBoxOfTheFace) {
    const double rho = std::sqrt(18.0);
    struct Case {
        const char* what;
        TARVPoint3D root, dir;
        double magnitude;
        TARVBox3D box;
        // The parameters at which the line reaches the levels of the box along the axis. With root
        // height 2 and magnitude 2 the height is 2 + 2 t, so 0 and 10 give -1 and 4; the oblique
        // line moves by (1,0,1) per unit of t, so its height is t itself.
        double lo, hi;
        bool trimmed;
    } cases[] = {
        // Root at z = 2 along the axis, the box from z = 0 to 10.
        {"parallel", {3, 0, 2}, {0, 0, 1}, 1.0, TARVBox3D(TARVPoint3D(-3, -3, 0), TARVPoint3D(3, 3, 10)), -2, 8, false},
        {"parallel with magnitude 2", {3, 0, 2}, {0, 0, 1}, 2.0, TARVBox3D(TARVPoint3D(-3, -3, 0), TARVPoint3D(3, 3, 10)), -1, 4,
         false},
        {"oblique", {2, 0, 0}, {1, 0, 1}, std::sqrt(2.0), TARVBox3D(TARVPoint3D(-9, -9, 1), TARVPoint3D(9, 9, 4)), 1, 4, false},
        // Perpendicular: where the line lies within the farthest corner's
        // radius of the axis, |1 + t| <= sqrt 18.
        {"perpendicular", {1, 0, 5}, {1, 0, 0}, 1.0, TARVBox3D(TARVPoint3D(-3, -3, 4), TARVPoint3D(3, 3, 6)), -1 - rho,
         -1 + rho, false},
        // A face on the far side of the axis: its box does not hold the line,
        // whose parameters at the corners' levels still bound the face; a
        // trimmed line has the same kernel line.
        {"far side", {2, 0, 0}, {1, 0, 1}, std::sqrt(2.0), TARVBox3D(TARVPoint3D(-6, -0.5, 1), TARVPoint3D(-3, 0.5, 4)), 1, 4,
         false},
        {"trimmed, far side", {2, 0, 0}, {1, 0, 1}, std::sqrt(2.0), TARVBox3D(TARVPoint3D(-6, -0.5, 1), TARVPoint3D(-3, 0.5, 4)),
         1, 4, true},
    };
    for (double scale : {1.0, 25.4}) {
        St_System::unitData.lengthFactor = scale;
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.what) + " at scale " + num(scale));
            Parsed f(lineRevolution(c.root, c.dir, c.magnitude, c.trimmed));
            auto* s = f.get<St_RevSrf>(10);
            ASSERT_NE(s, nullptr);
            BoxFace face(s, hostBox(c.box, scale));
            const Zr_Span span = s->getSpan(&face);
            EXPECT_NEAR(span.getU().low(), c.lo, 1e-9);
            EXPECT_NEAR(span.getU().high(), c.hi, 1e-9);
            EXPECT_TRUE(span.getV().isEqual(Zr_Domain(0, 2 * kPi), 1e-12));
            // The kernel surface runs over the same range, and every point of
            // the ISO surface within the box lies in it.
            const Zr_BaseSurface3Handle k = s->getSurface(&face);
            ASSERT_TRUE(k.IsValid());
            EXPECT_TRUE(k->uPrincipalRange().isEqual(span.getU(), 1e-9));
            // The step of the STEP line per unit of parameter, in file units like c.box, so that
            // the containment test below does not depend on the scale of the run.
            const TARVPoint3D w = unit(c.dir) * c.magnitude;
            auto line = [&](double t) { return c.root + w * t; };
            int inside = 0;
            for (double t = -20; t <= 20; t += 0.25)
                for (double v : {0.0, 0.8, 2.0, kPi, 5.0})
                    if (c.box.isContained(isoSpun(line, TARVPoint3D(), kAxis, t, v), 1e-12)) {
                        ++inside;
                        EXPECT_TRUE(span.getU().isContained(t)) << t;
                    }
            // Keeps the loop from passing without having tested anything. In the far side cases
            // only v = pi brings points into the box, where t from 1 to 4 in steps of 0.25 makes
            // 13 of them.
            EXPECT_GT(inside, 10);
        }
        // Without a face the line stays unbounded.
        Parsed f(lineRevolution({3, 0, 2}, {0, 0, 1}, 1.0));
        // Without a face there is no box to cut the line, so U stays unbounded both in the span
        // and in the principal range, while V is a full turn for any profile here.
        EXPECT_FALSE(f.get<St_RevSrf>(10)->getSpan(nullptr).getU().isFinite());
        EXPECT_FALSE(f.get<St_RevSrf>(10)->uPrincipalRange().isFinite());
        EXPECT_TRUE(f.get<St_RevSrf>(10)->vPrincipalRange().isEqual(Zr_Domain(0, 2 * kPi), 1e-12));
    }
    EXPECT_EQ(TARVRecorder::count(TARVRecordKind::Warning), 0u);
}

// --- the spin check ----------------------------------------------------------------

// A circle of radius r in the plane y = 0 (centre (h, 0, 0), X = (1,0,0),
// Y = (0,0,-1)) checked against the z axis.
St_SpinCrvCheck checkCircle(double h, double r, const Zr_LinMap* map = nullptr, const TARVPoint3D& normal = {0, 1, 0}) {
    const TARVPoint3D x(1, 0, 0);
    // With the default normal (0,1,0) this gives (0,0,-1), so the point at t is (h + r cos t, 0,
    // -r sin t), the formula the tests use again. A normal along x would make this vector zero, so
    // such circles are built elsewhere.
    const TARVPoint3D y = normal.cross(x);
    const TARVCurve3DHandle c = TARVCurve3D::Create(
        TARVBaseCurve3DHandle(new TARVEllipse3D(TARVPoint3D(h, 0, 0), x * r, y * r)), map);
    // The line starts away from the origin and its numbers are not of unit length, so a result
    // that relied on either would come out wrong. The check is filled by the traversal and must be
    // returned after it.
    St_SpinCrvCheck check(TARVLineDef3D(TARVPoint3D(0, 0, -7), TARVPoint3D(0, 0, -2)));
    c->traverse(&check);
    return check;
}

TEST(SpinCheck, ACircleReachingAcrossTheAxisKeepsTheArcOnItsCentresSide) {
    // The circle meets the axis where 3 + 5 cos t = 0, that is at pi - a and pi + a with a about
    // 0.927. The arc between them, 2 a long, lies across the axis and is dropped, which leaves
    // about 4.429.
    const double a = std::acos(0.6);
    const St_SpinCrvCheck check = checkCircle(3, 5);
    ASSERT_TRUE(check.hasDomain());
    const Zr_Domain d = check.getDomain();
    EXPECT_NEAR(d.length(), 2 * kPi - 2 * a, 1e-12);
    // The ends lie on the axis, the middle on the far side of the centre.
    auto at = [](double t) { return TARVPoint3D(3 + 5 * std::cos(t), 0, -5 * std::sin(t)); };
    EXPECT_NEAR(at(d.low()).x(), 0.0, 1e-12);
    EXPECT_NEAR(at(d.high()).x(), 0.0, 1e-12);
    // The length alone would not tell which of the two arcs was kept or how it was shifted. The
    // middle at x = 8 is the point farthest from the axis on the centre's side, so the kept arc is
    // the right one even if it runs through 0.
    EXPECT_NEAR(at(0.5 * (d.low() + d.high())).x(), 8.0, 1e-12);
    // Through a parameter map s -> 2 s + 1 the same arc in the map's terms.
    const Zr_LinMap map(2.0, 1.0);
    const St_SpinCrvCheck mapped = checkCircle(3, 5, &map);
    ASSERT_TRUE(mapped.hasDomain());
    EXPECT_NEAR(mapped.getDomain().low(), (d.low() - 1.0) / 2.0, 1e-12);
    EXPECT_NEAR(mapped.getDomain().high(), (d.high() - 1.0) / 2.0, 1e-12);
}

TEST(SpinCheck, CirclesThatDoNotCrossTheAxisInItsPlaneGiveNoDomain) {
    struct Case {
        const char* what;
        // The centre is (h,0,0) and the axis is the z line. In the plane of the axis a circle
        // crosses it only while h is below r: 5 and 5 touch, 7 and 5 stay 2 apart. With h = 0
        // neither half is the centre's side, so nothing can be chosen.
        double h, r;
        TARVPoint3D normal;
    } cases[] = {
        {"touching the axis", 5, 5, {0, 1, 0}},
        {"away from the axis", 7, 5, {0, 1, 0}},
        {"centre on the axis", 0, 5, {0, 1, 0}},
        {"plane across the axis", 3, 5, {1, 0, 0}},
        {"plane tilted off the axis", 3, 5, unit(TARVPoint3D(0, 1, 0.2))},
        {"plane perpendicular to the axis", 3, 5, {0, 0, 1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The seed is swapped for the y direction when the normal points along x, since projecting
        // x onto such a plane would leave a zero vector to normalise.
        const TARVPoint3D x = std::fabs(c.normal.x()) > 0.5 ? TARVPoint3D(0, 1, 0) : TARVPoint3D(1, 0, 0);
        const TARVPoint3D xp = unit(x - c.normal * x.dot(c.normal));
        const TARVCurve3DHandle circle = TARVCurve3D::Create(TARVBaseCurve3DHandle(
            new TARVEllipse3D(TARVPoint3D(c.h, 0, 0), xp * c.r, c.normal.cross(xp) * c.r)));
        St_SpinCrvCheck check(TARVLineDef3D(TARVPoint3D(0, 0, 0), TARVPoint3D(0, 0, 1)));
        circle->traverse(&check);
        EXPECT_FALSE(check.hasDomain());
        EXPECT_FALSE(check.getDomain().isFinite());
    }
    // Ellipses, lines and B-splines are not checked.
    St_SpinCrvCheck check(TARVLineDef3D(TARVPoint3D(0, 0, 0), TARVPoint3D(0, 0, 1)));
    // An ellipse with semi-axes 5 and 4 that does cross the axis, so it is the kind of curve and
    // not its position that keeps the domain unset. The same check object then sees the line, and
    // neither may leave a domain in it.
    TARVCurve3D::Create(TARVBaseCurve3DHandle(new TARVEllipse3D(TARVPoint3D(3, 0, 0), TARVPoint3D(5, 0, 0),
                                                                TARVPoint3D(0, 0, 4))))
        ->traverse(&check);
    TARVCurve3D::Create(TARVBaseCurve3DHandle(new TARVLine3D(TARVPoint3D(3, 0, 0), TARVPoint3D(-1, 0, 0))))->traverse(&check);
    EXPECT_FALSE(check.hasDomain());
}

// A SURFACE_OF_REVOLUTION of such a circle: the span, the principal range
// and the kernel surface all run over the arc on the centre's side.
TEST_F(SweptSurfaces, RevolutionOfACircleAcrossTheAxisRunsOverTheArcOnTheCentresSide) {
    struct Case {
        double h;
        // Only the circle at h = 3 with radius 5 is cut, to about 4.429; centred on the axis,
        // touching it or clear of it, the profile keeps its full period.
        double length;
    } cases[] = {{3, 2 * kPi - 2 * std::acos(0.6)}, {0, 2 * kPi}, {5, 2 * kPi}, {7, 2 * kPi}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.h);
        Parsed f("#2=CARTESIAN_POINT('',(" + num(c.h) + ",0.,0.));#3=DIRECTION('',(0.,1.,0.));#4=DIRECTION('',(1.,0.,0.));"
                 "#1=AXIS2_PLACEMENT_3D('',#2,#3,#4);#20=CIRCLE('',#1,5.);#14=CARTESIAN_POINT('',(0.,0.,0.));"
                 "#15=DIRECTION('',(0.,0.,1.));#13=AXIS1_PLACEMENT('',#14,#15);#10=SURFACE_OF_REVOLUTION('',#20,#13);");
        auto* s = f.get<St_RevSrf>(10);
        ASSERT_NE(s, nullptr);
        BoxFace face(s, TARVBox3D(TARVPoint3D(-8, -8, -5), TARVPoint3D(8, 8, 5)));
        const Zr_Domain u = s->getSpan(&face).getU();
        EXPECT_NEAR(u.length(), c.length, 1e-12);
        // The range must be the same from all three sources. If the span and the kernel surface
        // disagreed, parameters taken from the one would fall outside the other.
        EXPECT_TRUE(s->uPrincipalRange().isEqual(u, 1e-12));
        const Zr_BaseSurface3Handle k = s->getSurface(&face);
        ASSERT_TRUE(k.IsValid());
        EXPECT_TRUE(k->uPrincipalRange().isEqual(u, 1e-12));
        auto circle = [&](double t) { return TARVPoint3D(c.h + 5 * std::cos(t), 0, -5 * std::sin(t)); };
        for (int i = 0; i <= 6; ++i) {
            // The samples include both ends of the range, which for the cut circle lie on the axis
            // itself, where all values of v give one point.
            const double t = u.low() + u.length() * i / 6.0;
            for (double v : {0.0, 1.0, 3.0})
                EXPECT_TRUE(near(k->eval(TARVPoint2D(t, v)), isoSpun(circle, TARVPoint3D(), kAxis, t, v), 1e-9));
        }
    }
}

// --- records that give no surface ---------------------------------------------------

// Records over the placement #21 and the circle #20 in which #10 gives no
// surface; each is warned once, naming the instance.
enum BrokenKind { Extrusion, ExtrusionWithoutDirection, Revolution };
// The kind sets what the case expects beyond having no surface: the entity name, and for
// extrusions whether a direction can still be given. A bad swept curve leaves the direction at
// unit length; a bad axis makes it zero.
struct Broken {
    const char* what;
    std::string records;
    BrokenKind kind;
};

TEST_F(SweptSurfaces, RecordsWithoutUsableDataGiveNoSurfaceNoSpanAndOneWarning) {
    const std::string vector = "#12=DIRECTION('',(0.,0.,1.));#11=VECTOR('',#12,2.);";
    const std::string axis = "#14=CARTESIAN_POINT('',(9.,0.,0.));#15=DIRECTION('',(0.,0.,1.));#13=AXIS1_PLACEMENT('',#14,#15);";
    // Instance 98 exists in none of the record sets, so it stands for a reference that cannot be
    // resolved. The cases that name #10 as its own curve also check that looking for the profile
    // comes to an end.
    const Broken cases[] = {
        {"unresolved swept_curve", vector + "#10=SURFACE_OF_LINEAR_EXTRUSION('',#98,#11);", Extrusion},
        {"unresolved extrusion_axis", "#10=SURFACE_OF_LINEAR_EXTRUSION('',#20,#98);", ExtrusionWithoutDirection},
        {"extrusion_axis that is a direction", vector + "#10=SURFACE_OF_LINEAR_EXTRUSION('',#20,#12);", ExtrusionWithoutDirection},
        {"swept_curve that is a point", vector + "#10=SURFACE_OF_LINEAR_EXTRUSION('',#22,#11);", Extrusion},
        {"swept_curve that is the surface", vector + "#10=SURFACE_OF_LINEAR_EXTRUSION('',#10,#11);", Extrusion},
        {"circle of radius 0", vector + "#30=CIRCLE('',#21,0.);#10=SURFACE_OF_LINEAR_EXTRUSION('',#30,#11);", Extrusion},
        {"vector of magnitude 0", "#12=DIRECTION('',(0.,0.,1.));#11=VECTOR('',#12,0.);#10=SURFACE_OF_LINEAR_EXTRUSION('',#20,#11);",
         ExtrusionWithoutDirection},
        {"vector of no direction", "#12=DIRECTION('',(0.,0.,0.));#11=VECTOR('',#12,2.);#10=SURFACE_OF_LINEAR_EXTRUSION('',#20,#11);",
         ExtrusionWithoutDirection},
        {"unresolved axis_position", "#10=SURFACE_OF_REVOLUTION('',#20,#98);", Revolution},
        {"axis_position that is a point", axis + "#10=SURFACE_OF_REVOLUTION('',#20,#14);", Revolution},
        {"unresolved profile", axis + "#10=SURFACE_OF_REVOLUTION('',#98,#13);", Revolution},
        {"profile that is a point", axis + "#10=SURFACE_OF_REVOLUTION('',#22,#13);", Revolution},
        {"profile that is the surface", axis + "#10=SURFACE_OF_REVOLUTION('',#10,#13);", Revolution},
        {"parabola profile", axis + "#30=PARABOLA('',#21,1.);#10=SURFACE_OF_REVOLUTION('',#30,#13);", Revolution},
        {"hyperbola profile", axis + "#30=HYPERBOLA('',#21,2.,1.);#10=SURFACE_OF_REVOLUTION('',#30,#13);", Revolution},
    };
    for (const Broken& c : cases) {
        SCOPED_TRACE(c.what);
        // The recorder is shared by all cases, so it is emptied for each; otherwise the count of
        // one case would include the warnings of those before it.
        TARVRecorder::clear();
        Parsed f(std::string(kPlacement) + "#20=CIRCLE('',#21,2.5);" + c.records);
        ASSERT_TRUE(f.ok);
        auto* s = dynamic_cast<St_Surface*>(f.element(10));
        ASSERT_NE(s, nullptr) << "not read typed";
        const bool revolution = c.kind == Revolution;
        const char* entity = revolution ? "SURFACE_OF_REVOLUTION" : "SURFACE_OF_LINEAR_EXTRUSION";
        EXPECT_STREQ(s->name(), entity);
        BoxFace face(s, kFaceBox);
        Zr_SurfaceTypeCallback3 type;
        // Puts every question to the same element, which is done twice: in the first round several
        // of them run into the same defect and may leave one warning together, in the second they
        // may add none.
        auto ask = [&] {
            EXPECT_FALSE(St_Surface::fetchSurface(s).IsValid());
            EXPECT_FALSE(St_Surface::fetchSurface(s, &face).IsValid());
            const Zr_Span span = s->getSpan(&face);
            EXPECT_FALSE(span.getU().isFinite());
            EXPECT_FALSE(span.getV().isFinite());
            EXPECT_EQ(s->GetZrSurfaceType3(), Zr_SurfaceType_Unknown);
            s->traverse(&type);
            EXPECT_EQ(type.getType(), Zr_SurfaceType_Unknown);
            if (revolution) {
                EXPECT_FALSE(s->uPrincipalRange().isFinite());
                EXPECT_FALSE(s->vPrincipalRange().isFinite());
            } else {
                const double w = static_cast<St_LinearExtrusionSrf*>(s)->getExtrusionDirection().Length();
                EXPECT_NEAR(w, c.kind == ExtrusionWithoutDirection ? 0.0 : 1.0, 1e-15);
            }
        };
        ask();
        size_t named = 0;
        // Only warnings that name this instance and its entity are counted, so one about another
        // record, such as the circle it refers to, does not spoil the count.
        for (const std::string& w : TARVRecorder::texts(TARVRecordKind::Warning))
            named += w.find("#10 (" + std::string(entity) + ")") != std::string::npos;
        EXPECT_EQ(named, 1u) << "one warning naming the instance";
        ask();
        size_t again = 0;
        for (const std::string& w : TARVRecorder::texts(TARVRecordKind::Warning))
            again += w.find("#10 (") != std::string::npos;
        EXPECT_EQ(again, named) << "warned again";
    }
}

TEST_F(SweptSurfaces, ExtrusionVectorsOfNoLengthOrNotANumberGiveNoGeometry) {
    St_Point c(0, 0, 0);
    St_Direction z(0, 0, 1), x(1, 0, 0);
    St_Axis2Placement3d pos(&c, &x, &z);
    St_Circle circle(1.0, &pos);
    // Zero, a length too small to use, a value that is not a number and both infinities. Each must
    // be turned away before it is used to make a direction, and the last check demands a length of
    // exactly 0.
    for (double m : {0.0, 1e-300, std::nan(""), HUGE_VAL, -HUGE_VAL}) {
        SCOPED_TRACE(m);
        TARVRecorder::clear();
        St_Vector v(&z, m);
        // An element built in code comes from no file, so the warning is looked for by entity and
        // attribute name rather than by instance number as in the other tests.
        St_LinearExtrusionSrf s(&circle, &v);
        BoxFace face(&s, kFaceBox);
        EXPECT_FALSE(s.getSurface(&face).IsValid());
        EXPECT_FALSE(s.getSpan(&face).getV().isFinite());
        EXPECT_EQ(s.getExtrusionDirection().Length(), 0.0);
        EXPECT_TRUE(anyWarningHas("SURFACE_OF_LINEAR_EXTRUSION", "extrusion_axis"));
    }
    // A default-made surface has no axis at all, and the direction must still be a zero vector
    // instead of reading through an absent element.
    St_LinearExtrusionSrf bare;
    EXPECT_TRUE(near(bare.getExtrusionDirection(), TARVPoint3D()));
}

// Hostile records and boxes: a surface, or none with a warning naming the
// instance; spans finite or empty; never a crash.
TEST_F(SweptSurfaces, HostileRecordsAndBoxesGiveASurfaceOrNoneNeverACrash) {
    const std::string frame = "#2=CARTESIAN_POINT('',(0.,0.,0.));#3=DIRECTION('',(0.,0.,1.));#4=DIRECTION('',(1.,0.,0.));"
                              "#1=AXIS2_PLACEMENT_3D('',#2,#3,#4);#20=CIRCLE('',#1,1.);";
    const std::string axis = "#14=CARTESIAN_POINT('',(3.,0.,0.));#15=DIRECTION('',(0.,1.,0.));#13=AXIS1_PLACEMENT('',#14,#15);";
    struct Hostile {
        const char* what;
        std::string records;
        // Whether a surface is expected at all. A huge vector still has a usable direction, even
        // (1e308, 1e308, 0), whose squares overflow a double. An axis with a missing or zero
        // direction still gives a revolution, unlike the zero direction of an extrusion, while a
        // circle of radius 1e300 gives no surface.
        bool surface;
    } cases[] = {
        {"huge magnitude", "#12=DIRECTION('',(0.,0.,1.));#11=VECTOR('',#12,1.E300);#10=SURFACE_OF_LINEAR_EXTRUSION('',#20,#11);", true},
        {"huge orientation", "#12=DIRECTION('',(1.E308,1.E308,0.));#11=VECTOR('',#12,2.);#10=SURFACE_OF_LINEAR_EXTRUSION('',#20,#11);",
         true},
        {"extrusion along the circle's plane", "#12=DIRECTION('',(1.,0.,0.));#11=VECTOR('',#12,1.);#10=SURFACE_OF_LINEAR_EXTRUSION('',#20,#11);",
         true},
        {"huge circle", "#21=CIRCLE('',#1,1.E300);#12=DIRECTION('',(0.,0.,1.));#11=VECTOR('',#12,1.);"
                        "#10=SURFACE_OF_LINEAR_EXTRUSION('',#21,#11);", false},
        {"axis far away", "#14=CARTESIAN_POINT('',(1.E300,0.,0.));#15=DIRECTION('',(0.,1.,0.));#13=AXIS1_PLACEMENT('',#14,#15);"
                          "#10=SURFACE_OF_REVOLUTION('',#20,#13);", true},
        {"axis without direction", "#14=CARTESIAN_POINT('',(3.,0.,0.));#13=AXIS1_PLACEMENT('',#14,$);#10=SURFACE_OF_REVOLUTION('',#20,#13);",
         true},
        {"axis on a zero direction", "#14=CARTESIAN_POINT('',(3.,0.,0.));#15=DIRECTION('',(0.,0.,0.));#13=AXIS1_PLACEMENT('',#14,#15);"
                                     "#10=SURFACE_OF_REVOLUTION('',#20,#13);", true},
        {"line profile along the axis", axis + "#5=CARTESIAN_POINT('',(3.,0.,0.));#6=DIRECTION('',(0.,1.,0.));#7=VECTOR('',#6,1.);"
                                               "#21=LINE('',#5,#7);#10=SURFACE_OF_REVOLUTION('',#21,#13);", true},
        {"polyline of one point", axis + "#21=POLYLINE('',(#2));#10=SURFACE_OF_REVOLUTION('',#21,#13);", false},
        {"polyline of itself", axis + "#21=POLYLINE('',(#21,#21));#10=SURFACE_OF_REVOLUTION('',#21,#13);", false},
    };
    // The first box has a diagonal whose square overflows, the second is a single point with no
    // extent, and the third is an ordinary box to compare with.
    const TARVBox3D boxes[] = {TARVBox3D(TARVPoint3D(-1e300, -1e300, -1e300), TARVPoint3D(1e300, 1e300, 1e300)),
                               TARVBox3D(TARVPoint3D(1, 1, 1), TARVPoint3D(1, 1, 1)), kFaceBox};
    for (const Hostile& c : cases) {
        SCOPED_TRACE(c.what);
        TARVRecorder::clear();
        Parsed f(frame + c.records);
        auto* s = dynamic_cast<St_Surface*>(f.element(10));
        ASSERT_NE(s, nullptr);
        const Zr_BaseSurface3Handle k = St_Surface::fetchSurface(s);
        EXPECT_EQ(k.IsValid(), c.surface);
        if (!k.IsValid()) {
            EXPECT_TRUE(anyWarningHas("#10", s->name()));
        }
        for (const TARVBox3D& box : boxes) {
            BoxFace face(s, box);
            const Zr_Span span = s->getSpan(&face);
            for (const Zr_Domain& d : {span.getU(), span.getV()}) {
                // A domain that reports an end condition must have finite ends in the right order.
                // One that reports none is taken as having no range and is not looked at further.
                if (d.endCondition() != 0) {
                    EXPECT_TRUE(d.isFinite() && d.high() >= d.low());
                }
            }
            // The result is not compared: with these boxes it is enough that the call comes back.
            St_Surface::fetchSurface(s, &face);
        }
    }
}

// --- faces that ask their surface back ----------------------------------------------

// A face whose box holds its kernel surface over its span, as a face does
// (St_FaceTag::GetBoundingBox), and its own points: its surface and span
// come from the surface element, which asks the box again.
class AskingFace : public St_FaceTag {
public:
    AskingFace(St_Surface* surface, const TARVBox3D& points) : points_(points) { SetStSurface(surface); }
    QELMResult GetBoundingBox(TARVBox3D& box) const override {
        ++boxCalls;
        // The base class may come back here through GetZrSurface and getSpan before this call
        // ends. Its result is dropped because extending by the points gives the face a box even
        // when the base had no surface to measure.
        St_FaceTag::GetBoundingBox(box);
        box.ExtendTo(points_);
        return QELMResult(QELMResult::Success);
    }
    Zr_Span getSpan() const override { return GetStSurface()->getSpan(this); }
    Zr_Surface3Handle GetZrSurface() override {
        // Asks with this face, so an open conic or a line is bounded by the box of the very face
        // that is being measured; this closes the loop the test is about.
        const Zr_BaseSurface3Handle base = St_Surface::fetchSurface(GetStSurface(), this);
        return base ? Zr_Surface3::Create(base, base->IsRightHandedUV(), Zr_BiLinMap()) : Zr_Surface3Handle();
    }
    void ReleaseZrSurface() override {}
    mutable int boxCalls = 0;

private:
    TARVBox3D points_;
};

TEST_F(SweptSurfaces, AFaceThatAsksItsSurfaceBackGetsTheSpanOfItsOwnBox) {
    const TARVBox3D box(TARVPoint3D(-1, -2, 0.5), TARVPoint3D(3, 2, 4));
    const std::string records[] = {
        std::string(kPlacement) + "#20=PARABOLA('',#21,0.75);" + kExtrusion,
        std::string(kPlacement) + "#20=HYPERBOLA('',#21,2.,1.);" + kExtrusion,
        lineRevolution({3, 0, 2}, {0, 0, 1}, 1.0),
        "#5=CARTESIAN_POINT('',(0.,0.,0.));#6=DIRECTION('',(1.,-1.,0.));#7=VECTOR('',#6,1.);#20=LINE('',#5,#7);" +
            std::string(kExtrusion),
    };
    for (const std::string& r : records) {
        SCOPED_TRACE(r);
        Parsed f(r);
        auto* s = dynamic_cast<St_Surface*>(f.element(10));
        ASSERT_NE(s, nullptr);
        AskingFace asking(s, box);
        BoxFace plain(s, box);
        // A BoxFace with the same box answers without asking anything back, so its span is the
        // reference for the face that does.
        const Zr_Span want = s->getSpan(&plain);
        ASSERT_TRUE(finiteSpan(want));
        const Zr_Span got = s->getSpan(&asking);
        EXPECT_TRUE(got.IsSameAs(want, 1e-12));
        // One call from the outside and one nested inside it are allowed. A larger count would
        // mean that the nested question started another round rather than being cut off.
        EXPECT_LE(asking.boxCalls, 2);
        asking.boxCalls = 0;
        EXPECT_TRUE(St_Surface::fetchSurface(s, &asking).IsValid());
        EXPECT_LE(asking.boxCalls, 2);
        // The face's own box: the surface over the span of the face.
        TARVBox3D whole;
        EXPECT_TRUE(asking.GetBoundingBox(whole).IsSuccess());
        EXPECT_TRUE(whole.isContained(box));
    }
}

// --- the swept domain of open conics ------------------------------------------------

TEST_F(SweptSurfaces, OpenConicsTakeTheSweptDomainOfTheirFace) {
    const std::string frame = "#2=CARTESIAN_POINT('',(0.,0.,0.));#3=DIRECTION('',(0.,0.,1.));#4=DIRECTION('',(1.,0.,0.));"
                              "#1=AXIS2_PLACEMENT_3D('',#2,#3,#4);#8=HYPERBOLA('',#1,1.,1.);#9=PARABOLA('',#1,1.);"
                              "#12=DIRECTION('',(0.,0.,1.));#11=VECTOR('',#12,4.);"
                              "#10=SURFACE_OF_LINEAR_EXTRUSION('',#8,#11);#30=SURFACE_OF_LINEAR_EXTRUSION('',#9,#11);"
                              "#31=PLANE('',#1);";
    const TARVBox3D box(TARVPoint3D(-1, -1, 0), TARVPoint3D(3, 1, 5));
    for (double scale : {1.0, 25.4}) {
        St_System::unitData.lengthFactor = scale;
        SCOPED_TRACE(scale);
        Parsed f(frame);
        auto* h = f.get<St_HyperBola>(8);
        auto* p = f.get<St_ParaBola>(9);
        auto* hs = f.get<St_LinearExtrusionSrf>(10);
        auto* ps = f.get<St_LinearExtrusionSrf>(30);
        ASSERT_TRUE(h && p && hs && ps);
        BoxFace hf(hs, hostBox(box, scale)), pf(ps, hostBox(box, scale));
        // Abscissae -1 and 3: only 3 lies beyond the vertex.
        const double th = std::log(3 + std::sqrt(8.0));
        // The hyperbola has both semi-axes 1 and is swept square to its plane, so a corner keeps
        // its abscissa and 3 = cosh t gives t of about 1.763. The domain is symmetric because both
        // arms have to be covered.
        const Zr_Domain hd = h->getSweptDomain(&hf);
        EXPECT_NEAR(hd.low(), -th, 1e-12);
        EXPECT_NEAR(hd.high(), th, 1e-12);
        const Zr_Domain pd = p->getSweptDomain(&pf);
        // With focal distance 1 the ordinate is 2 t, and the corners have ordinates -1 and 1, so
        // the ends are -0.5 and 0.5. The abscissa 3 plays no part.
        EXPECT_NEAR(pd.low(), -0.5, 1e-12);
        EXPECT_NEAR(pd.high(), 0.5, 1e-12);
        // The surface's own profile runs over that domain.
        const Zr_BaseSurface3Handle k = hs->getSurface(&hf);
        ASSERT_TRUE(k.IsValid());
        EXPECT_TRUE(k->uPrincipalRange().isEqual(hd, 1e-9));
        EXPECT_TRUE(hs->getSpan(&hf).getU().isEqual(hd, 1e-9));
        // A surface named for the face, or the face's own; none without an
        // extrusion: a face on a plane, or no face.
        BoxFace onPlane(dynamic_cast<St_Surface*>(f.element(31)), hostBox(box, scale));
        // The surface named in the call goes before the one set on the face: the face lies on a
        // plane, yet the domain is that of the extrusion, with only the box taken from the face.
        EXPECT_TRUE(h->getSweptDomain(&onPlane, hs).isEqual(hd, 1e-12));
        EXPECT_FALSE(h->getSweptDomain(&onPlane).isFinite());
        EXPECT_FALSE(h->getSweptDomain(static_cast<const St_FaceTag*>(nullptr)).isFinite());
        EXPECT_FALSE(hs->getSurface(nullptr).IsValid());
    }
    EXPECT_EQ(TARVRecorder::count(TARVRecordKind::Warning), 0u);
}

// An extrusion whose direction lies in the conic's plane reaches no corner:
// the face gives no arc, which is warned.
TEST_F(SweptSurfaces, AConicExtrudedInItsOwnPlaneHasNoSurface) {
    // The conic lies in z = 0 and the sweep runs along x. Carrying a corner into the plane divides
    // by the component of the sweep across it, which is 0 here, so no corner gives a parameter.
    Parsed f("#2=CARTESIAN_POINT('',(0.,0.,0.));#3=DIRECTION('',(0.,0.,1.));#4=DIRECTION('',(1.,0.,0.));"
             "#1=AXIS2_PLACEMENT_3D('',#2,#3,#4);#9=PARABOLA('',#1,1.);#12=DIRECTION('',(1.,0.,0.));"
             "#11=VECTOR('',#12,1.);#10=SURFACE_OF_LINEAR_EXTRUSION('',#9,#11);");
    auto* s = f.get<St_LinearExtrusionSrf>(10);
    ASSERT_NE(s, nullptr);
    BoxFace face(s, TARVBox3D(TARVPoint3D(-1, -1, 0), TARVPoint3D(3, 1, 5)));
    EXPECT_FALSE(s->getSurface(&face).IsValid());
    EXPECT_FALSE(finiteSpan(s->getSpan(&face)));
    EXPECT_TRUE(anyWarningHas("#10 (SURFACE_OF_LINEAR_EXTRUSION)", "conic"));
}

// --- real files ---------------------------------------------------------------------

// The simple records of a DATA section, read here on their own: entity name
// and top-level parameters by instance number.
class RecordIndex {
public:
    // Collects characters up to each semicolon outside a string and keeps the piece when it has
    // the form of a simple record. White space outside strings is dropped first, so the later
    // searches need not allow for it; inside strings everything is kept, semicolons included.
    explicit RecordIndex(const std::string& text) {
        const size_t data = text.find("DATA;");
        std::string rec;
        bool quoted = false;
        for (size_t i = data == std::string::npos ? 0 : data + 5; i < text.size(); ++i) {
            const char c = text[i];
            // An apostrophe inside a STEP string is written twice, which flips the flag twice and
            // leaves it as it was, so no special case is needed.
            if (c == '\'') quoted = !quoted;
            if (!quoted && (c == ' ' || c == '\n' || c == '\r' || c == '\t')) continue;
            if (quoted || c != ';') {
                rec += c;
                continue;
            }
            const size_t eq = rec.find('='), open = rec.find('(');
            // The name must stand between the equals sign and the first bracket, so a complex
            // record such as #5=(A()B()) is passed over, as are words like ENDSEC. For
            // #12=DIRECTION('',(0.,0.,1.)) the entry is 12, DIRECTION and the text '',(0.,0.,1.).
            if (rec.size() > 1 && rec[0] == '#' && eq != std::string::npos && open != std::string::npos && open > eq + 1 &&
                rec.back() == ')')
                records_[std::atoi(rec.c_str() + 1)] = {rec.substr(eq + 1, open - eq - 1), rec.substr(open + 1, rec.size() - open - 2)};
            rec.clear();
        }
    }
    // An unknown number gives an empty name, and params gives an empty list, so callers can follow
    // a missing reference and test the result afterwards.
    std::string name(int id) const {
        const auto it = records_.find(id);
        return it == records_.end() ? std::string() : it->second.first;
    }
    // The parameters split at the commas of the top level.
    std::vector<std::string> params(int id) const {
        std::vector<std::string> out;
        const auto it = records_.find(id);
        if (it == records_.end()) return out;
        std::string cur;
        // Commas count only at depth 0 and outside strings, so '',(0.,0.,1.) splits into two
        // parameters and not four.
        int depth = 0;
        bool quoted = false;
        for (char c : it->second.second) {
            if (c == '\'') quoted = !quoted;
            if (!quoted && c == '(') ++depth;
            if (!quoted && c == ')') --depth;
            if (!quoted && depth == 0 && c == ',') {
                out.push_back(cur);
                cur.clear();
            } else {
                cur += c;
            }
        }
        // The last parameter has no comma after it and is added here. A record with empty brackets
        // therefore yields one empty string, not an empty list.
        out.push_back(cur);
        return out;
    }
    // The instance numbers named in a parameter, in order.
    static std::vector<int> refs(const std::string& p) {
        std::vector<int> out;
        // For (#31,#32) this gives 31 and 32: the conversion stops by itself at the first
        // character that is not a digit.
        for (size_t i = p.find('#'); i != std::string::npos; i = p.find('#', i + 1)) out.push_back(std::atoi(p.c_str() + i + 1));
        return out;
    }
    // A parameter without a reference, such as $ or *, gives 0, a number under which no record is
    // expected, so the lookup that follows comes back empty.
    static int ref(const std::string& p) {
        const std::vector<int> r = refs(p);
        return r.empty() ? 0 : r[0];
    }
    // The map is sorted by instance number, so the result is in ascending order whatever the order
    // in the file.
    std::vector<int> named(const std::string& entity) const {
        std::vector<int> out;
        for (const auto& [id, rec] : records_)
            if (rec.first == entity) out.push_back(id);
        return out;
    }

private:
    std::map<int, std::pair<std::string, std::string>> records_;
};

// Points along the bounds of a face (file units): each edge curve sampled
// from its start to its end vertex, and the vertices.
std::vector<TARVPoint3D> facePoints(const RecordIndex& idx, const Read& file, int face) {
    std::vector<TARVPoint3D> out;
    // Takes the point from the second parameter of the vertex record and leaves p alone when there
    // is none, so the result has to be checked before p is used.
    auto vertex = [&](int id, TARVPoint3D& p) {
        const auto* point = file.as<St_Point>(RecordIndex::ref(idx.params(id).size() > 1 ? idx.params(id)[1] : ""));
        if (point) p = point->coords();
        return point != nullptr;
    };
    const std::vector<std::string> fp = idx.params(face);
    // The second parameter of a face lists its bounds and the third names its surface. Records
    // that are too short are passed over here and below, so a damaged face yields fewer points
    // rather than a bad index.
    if (fp.size() < 3) return out;
    for (int bound : RecordIndex::refs(fp[1])) {
        const std::vector<std::string> bp = idx.params(bound);
        if (bp.size() < 2) continue;
        const int loop = RecordIndex::ref(bp[1]);
        const std::vector<std::string> lp = idx.params(loop);
        if (lp.size() < 2) continue;
        // A loop of a single vertex, such as the tip of a cone, has no edges to sample and gives
        // just its point.
        if (idx.name(loop) == "VERTEX_LOOP") {
            TARVPoint3D p;
            if (vertex(RecordIndex::ref(lp[1]), p)) out.push_back(p);
            continue;
        }
        // The edge is the fourth parameter of an oriented edge. Its orientation flag is not
        // needed, as the points are used as a set and their order along the loop does not matter.
        for (int oriented : RecordIndex::refs(lp[1])) {
            const std::vector<std::string> op = idx.params(oriented);
            if (op.size() < 4) continue;
            const std::vector<std::string> ep = idx.params(RecordIndex::ref(op[3]));
            TARVPoint3D p1, p2;
            if (ep.size() < 5 || !vertex(RecordIndex::ref(ep[1]), p1) || !vertex(RecordIndex::ref(ep[2]), p2)) continue;
            out.push_back(p1);
            out.push_back(p2);
            // Both vertices have been added already, so an edge whose curve cannot be made still
            // contributes its ends.
            const TARVCurve3DHandle c = St_Curve::fetchCurve(file.byId(RecordIndex::ref(ep[3])));
            if (!c) continue;
            double t1 = c->invert(p1), t2 = c->invert(p2);
            // With the sense flag false the edge runs against its curve. Swapping the ends gives
            // the interval in the curve's own direction, which the step over the seam below relies
            // on.
            if (ep[4] != ".T.") std::swap(t1, t2);
            const Zr_Domain range = c->principalRange();
            // On a periodic curve the end may lie past the seam: from 5.5 to 0.7 on a circle
            // becomes 5.5 to 6.983. Equal ends become a full period, which is what an edge closed
            // on one vertex means. Other curves only need their ends in ascending order.
            if (c->isPeriodic() && range.isFinite()) {
                while (t2 <= t1 + 1e-9) t2 += range.length();
            } else if (t2 < t1) {
                std::swap(t1, t2);
            }
            // Eleven points inside the edge, at the twelfths; the ends are left out because the
            // vertices already stand for them.
            for (int i = 1; i < 12; ++i) out.push_back(c->eval(t1 + (t2 - t1) * i / 12.0));
        }
    }
    return out;
}

// The ISO curve of a profile from its record's numbers (file units): LINE,
// CIRCLE and B_SPLINE_CURVE_WITH_KNOTS, the kinds real files sweep; range
// is its parameter range (none for a line).
std::function<TARVPoint3D(double)> isoProfile(St_DataElement* e, Zr_Domain& range) {
    // Directions are read through St_Point as well. Anything else gives a zero vector, which then
    // yields non-finite values once it is normalised, so the comparison fails instead of passing
    // by chance.
    auto coords = [](St_DataElement* p) {
        auto* point = dynamic_cast<St_Point*>(p);
        return point ? point->coords() : TARVPoint3D();
    };
    // Reset first, so a line, which sets no range, does not keep the one left by an earlier
    // profile.
    range = Zr_Domain();
    if (auto* line = dynamic_cast<St_Line*>(e)) {
        const St_Vector* v = line->dir.get();
        const TARVPoint3D root = coords(line->pnt), w = unit(coords(v->orientation)) * v->magnitude;
        return [=](double t) { return root + w * t; };
    }
    if (auto* circle = dynamic_cast<St_Circle*>(e)) {
        auto* pos = dynamic_cast<St_Axis2Placement3d*>(circle->position.ptr());
        const TARVPoint3D c = coords(pos->location), z = unit(coords(pos->axis)), ref = coords(pos->refDirection);
        // The ref direction of a placement need not be perpendicular to the axis, so its part
        // along z is taken out before normalising. Without that the circle would come out of its
        // plane.
        const TARVPoint3D x = unit(ref - z * ref.dot(z)), y = z.cross(x);
        const double r = circle->radius;
        range = Zr_Domain(0, 2 * kPi);
        return [=](double t) { return c + (x * std::cos(t) + y * std::sin(t)) * r; };
    }
    if (auto* b = dynamic_cast<St_BSplineCurve*>(e)) {
        bsc::Spline s;
        s.p = b->degree;
        for (size_t i = 0; i < b->controlPoints.size(); ++i) {
            const TARVPoint3D q = coords(b->controlPoints[i]);
            s.poles.push_back({q.x(), q.y(), q.z()});
        }
        for (double k : b->knots) s.knots.push_back(k);
        for (int32_t m : b->knotMultiplicities) s.mults.push_back(m);
        range = Zr_Domain(s.lo(), s.hi());
        // The spline is captured by value, because the local one is gone by the time the caller
        // evaluates.
        return [s](double t) {
            const bsc::P3 p = bsc::eval(s, t);
            return TARVPoint3D(p[0], p[1], p[2]);
        };
    }
    // An empty function tests as false, so a profile of another kind stops the caller at its
    // assertion instead of being left out unnoticed.
    return {};
}

struct SweptFile {
    const char* file;
    // Exact numbers of surfaces, compared after each file has been read, so an element that was
    // not read as its own type shows up as a missing one; a 0 is checked like any other count.
    size_t revolutions, extrusions;
};

const SweptFile kSweptFiles[] = {
    {"b123d__M6-1x12-countersunk-screw.step", 2, 0},
    {"fcidf__SOT23.stp", 36, 0},
    {"kp3d__DSUB-62-HD_Female_Horizontal_P2.41x1.98mm_EdgePinOffset3.03mm_Housed_MountingHolesOffset4.94mm.step", 4, 0},
    {"m5__Stamp-S3.step", 0, 21},
    {"m5__Stamp_C6LoRa_SMD.step", 6, 43},
    {"pyocc__Ventilator.stp", 2, 26},
    {"sfe__112J-TDAR-R01.stp", 4, 0},
    {"sfe__BMV080.step", 21, 0},
    {"sfe__Inductor_7.3x6.6mm.stp", 0, 12},
};

TEST_F(SweptSurfaces, TheCorpusFilesWithSweptSurfacesAreAllListed) {
    const auto rows = catalogue();
    if (rows.empty()) GTEST_SKIP() << "no corpus catalogue at " << ZUNTO_CORPUS_DIR;
    std::set<std::string> listed;
    for (const SweptFile& f : kSweptFiles) listed.insert(f.file);
    for (const auto& row : rows) {
        // Column 0 holds the file name and column 9 the tags. A tagged file that is absent from
        // the table above fails here, so the table cannot fall behind the catalogue.
        if (row.size() > 9 && (hasTag(row[9], "revolution") || hasTag(row[9], "extrusion"))) {
            EXPECT_TRUE(listed.count(row[0])) << row[0];
        }
    }
}

// Every swept surface of the real files: its kernel surface lies where ISO
// puts it, and the span each of its faces gets from the face's box holds
// the parameters of every point along the face's bounds.
TEST_F(SweptSurfaces, CorpusSweptSurfacesLieWhereIsoPutsThemAndSpanTheirFaces) {
    for (const SweptFile& sf : kSweptFiles) {
        SCOPED_TRACE(sf.file);
        const std::string text = corpusText(sf.file);
        // Skipping leaves the test function, so one absent file also ends the run for those listed
        // after it.
        if (text.empty()) GTEST_SKIP() << skipReason(sf.file);
        const auto file = readText(text);
        ASSERT_TRUE(file->ok);
        const RecordIndex idx(text);
        // Built from the text index and not from the elements read, so the faces are found
        // independently of the reader under test. The third parameter of a face names its surface.
        std::map<int, std::vector<int>> facesOf;
        for (const char* kind : {"ADVANCED_FACE", "FACE_SURFACE"})
            for (int face : idx.named(kind)) {
                const std::vector<std::string> p = idx.params(face);
                if (p.size() > 2) facesOf[RecordIndex::ref(p[2])].push_back(face);
            }
        size_t revolutions = 0, extrusions = 0, faces = 0, points = 0, off = 0;
        // Cleared after the file has been read, so the check at the end covers just the warnings
        // raised while surfaces and spans were being asked for.
        TARVRecorder::clear();
        for (St_DataElement* e : file->repo.elements()) {
            auto* ext = dynamic_cast<St_LinearExtrusionSrf*>(e);
            auto* rev = dynamic_cast<St_RevSrf*>(e);
            if (!ext && !rev) continue;
            auto* s = static_cast<St_Surface*>(e);
            SCOPED_TRACE("#" + std::to_string(e->getID()));
            Zr_Domain range;
            const auto profile = isoProfile(ext ? ext->sweptCurve : rev->sweptCurve, range);
            ASSERT_TRUE(profile) << "a profile kind the test does not evaluate";
            const Zr_BaseSurface3Handle k = St_Surface::fetchSurface(s);
            ASSERT_TRUE(k.IsValid());
            // A line has no range of its own, so an interval about its root is sampled instead.
            if (!range.isFinite()) range = Zr_Domain(-1, 1);
            std::function<TARVPoint3D(double, double)> iso;
            double vScale = 1.0;
            if (ext) {
                ++extrusions;
                const St_Vector* vec = ext->extrusionAxis.get();
                auto* o = dynamic_cast<St_Point*>(vec->orientation.ptr());
                const TARVPoint3D V = unit(o->coords()) * vec->magnitude;
                // STEP counts v in lengths of V and the kernel in units of length, so the kernel
                // is asked at v times this. It stays 1 for revolutions, where both count v as an
                // angle.
                vScale = V.Length();
                iso = [=](double u, double v) { return profile(u) + V * v; };
            } else {
                ++revolutions;
                const St_Axis1Placement* a = rev->axisPosition.get();
                const TARVPoint3D A = dynamic_cast<St_Point*>(a->location.ptr())->coords();
                const TARVPoint3D dir = unit(dynamic_cast<St_Point*>(a->axis.ptr())->coords());
                iso = [=](double u, double v) { return isoSpun(profile, A, dir, u, v); };
                // A circle that crosses its axis makes a kernel surface over just a part of its
                // period, so the samples have to be taken from the range of the surface and not
                // from that of the profile.
                if (k->uPrincipalRange().isFinite()) range = k->uPrincipalRange();
            }
            for (int i = 0; i <= 6; ++i)
                for (double v : {0.0, 0.5, 1.7, 3.0}) {
                    const double u = range.low() + range.length() * i / 6.0;
                    EXPECT_TRUE(near(k->eval(TARVPoint2D(u, v * vScale)), iso(u, v), 1e-9)) << u << " " << v;
                }
            for (int face : facesOf[e->getID()]) {
                const std::vector<TARVPoint3D> on = facePoints(idx, *file, face);
                if (on.empty()) continue;
                ++faces;
                TARVBox3D box;
                // The box is made from boundary points alone, so it may be smaller than that of
                // the whole face, and the span must still hold the parameters of every point that
                // went into it.
                for (const TARVPoint3D& q : on) box.ExtendTo(q);
                BoxFace tag(s, box);
                const Zr_Span span = s->getSpan(&tag);
                const Zr_BaseSurface3Handle fk = s->getSurface(&tag);
                ASSERT_TRUE(fk.IsValid());
                ASSERT_TRUE(finiteSpan(span)) << "face #" << face;
                const double size = std::max(1.0, box.diagonal());
                for (const TARVPoint3D& q : on) {
                    // The point is taken back to parameters and evaluated again. A point that does
                    // not return to itself within a thousandth of the box is counted as off the
                    // surface, and its parameters are not held against the span.
                    const TARVPoint2D uv = fk->invert(q);
                    // Bounds of real files lie on their surfaces within the
                    // files' own accuracy.
                    if (distance(fk->eval(uv), q) > 1e-3 * size) {
                        ++off;
                        continue;
                    }
                    ++points;
                    double u = uv.x();
                    const Zr_Domain& su = span.getU();
                    // The inverse may return any of the equivalent parameters, so u is moved by
                    // whole periods towards the span before it is compared. With a span from -2 to
                    // 1 and a period of 2 pi, u = 5 becomes about -1.283.
                    if (fk->isUPeriodic()) {
                        const double period = fk->uPrincipalRange().length();
                        while (u < su.low() - 1e-9) u += period;
                        while (u > su.high() + 1e-9) u -= period;
                    }
                    // The allowance grows with the span but does not fall below 1e-7, so neither a
                    // very long nor a very short span makes the check meaningless.
                    const double tu = 1e-7 * std::max(1.0, su.length()), tv = 1e-7 * std::max(1.0, span.getV().length());
                    EXPECT_TRUE(u >= su.low() - tu && u <= su.high() + tu)
                        << "face #" << face << " u " << u << " outside " << su.low() << " " << su.high();
                    EXPECT_TRUE(uv.y() >= span.getV().low() - tv && uv.y() <= span.getV().high() + tv)
                        << "face #" << face << " v " << uv.y() << " outside " << span.getV().low() << " " << span.getV().high();
                }
            }
        }
        EXPECT_EQ(revolutions, sf.revolutions);
        EXPECT_EQ(extrusions, sf.extrusions);
        EXPECT_GT(faces, 0u);
        EXPECT_GT(points, 0u);
        // At most one point off for each hundred on the surface. The division is between whole
        // numbers, so with fewer than 100 good points none may be off.
        EXPECT_LE(off, points / 100) << off << " points off their surfaces";

        EXPECT_FALSE(anyWarningHas(TARVRecorder::texts(TARVRecordKind::Warning), "SURFACE_OF"));
    }
}

// The boxes of real faces with a line profile across them: the U of the
// span holds the line parameter of every corner.
TEST_F(SweptSurfaces, ALineProfileSpansEveryCornerOfRealFaceBoxes) {
    const char* name = "sfe__Inductor_7.3x6.6mm.stp";
    const std::string text = corpusText(name);
    if (text.empty()) GTEST_SKIP() << skipReason(name);
    const auto file = readText(text);
    ASSERT_TRUE(file->ok);
    const RecordIndex idx(text);
    size_t boxes = 0;
    for (int face : idx.named("ADVANCED_FACE")) {
        const std::vector<TARVPoint3D> on = facePoints(idx, *file, face);
        if (on.size() < 2) continue;
        TARVBox3D box;
        for (const TARVPoint3D& q : on) box.ExtendTo(q);
        const TARVPoint3D mid = (box.getLow() + box.getHigh()) * 0.5;
        for (const TARVPoint3D& d : {TARVPoint3D(1, -1, 0.37), TARVPoint3D(-0.2, 1, 1), TARVPoint3D(0, 0, 1)}) {
            SCOPED_TRACE("face #" + std::to_string(face) + " line along " + fmt(d));
            // The root is moved off the middle of the box, so the parameters of the corners are
            // not symmetric about 0 and a span that merely mirrored one end would be caught.
            St_Point root(mid.x() + 0.3, mid.y() - 0.1, mid.z()), up(0, 0, 0);
            St_Direction dir(d.x(), d.y(), d.z()), e(0.2, 0.3, -1.0);
            St_Vector along(&dir, 1.5), sweep(&e, 2.0);
            St_Line line(&root, &along);
            St_LinearExtrusionSrf s(&line, &sweep);
            BoxFace tag(&s, box);
            const Zr_Domain u = s.getSpan(&tag).getU();
            ASSERT_TRUE(u.isFinite());
            const TARVPoint3D w = unit(d) * 1.5;
            for (int i = 0; i < 8; ++i) {
                // The foot of the perpendicular from the corner to the line, in units of w.
                // Dividing by the squared length allows for the magnitude 1.5: a corner 3 along
                // the line gives 3 * 1.5 / 2.25 = 2.
                const double t = (box.getCorner(i) - root.coords()).dot(w) / w.dot(w);
                EXPECT_TRUE(u.isContained(t)) << "corner " << i << " at " << t << " outside " << u.low() << " " << u.high();
            }
            ++boxes;
        }
    }
    // Each face that gives points counts three times, once for each line direction, so at least 34
    // faces must have been tried; an index that found no faces would otherwise let the test pass.
    EXPECT_GT(boxes, 100u);
}

} // namespace
