// Axis placements and cartesian transformation operators: the morphs of
// omitted, non-unit and skew axes (each checked by a point worked out by
// hand), the length scale, bad records, the write-side constructors, the
// holder, and a real file read and rewritten.
#include "Zr_ErrMgr.h"
#include "Zr_Surface3.h"
#include "st_conics.h"
#include "st_header.h"
#include "st_placement.h"
#include "st_point.h"
#include "st_reader.h"
#include "st_repository.h"
#include "st_system.h"
#include "st_writer.h"
#include "test_file_read.h"
#include "zunto_engine.h"

#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <sstream>
#include <string>
#include <type_traits>

namespace {

using testfile::anyWarningHas;
using testfile::corpusText;
using testfile::skipReason;
using testfile::countRecords;
using testfile::dataSection;
using testfile::Parsed;

// Within tol, absolute.
::testing::AssertionResult near(const TARVPoint3D& got, const TARVPoint3D& want, double tol = 1e-12) {
    // The bound is inclusive, so a tolerance of 0 asks for equality. A NaN distance compares false
    // and falls through to the failure below.
    if (TARVPoint::Distance(got, want) <= tol) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "(" << got.x() << ", " << got.y() << ", " << got.z() << ") instead of (" << want.x()
                                         << ", " << want.y() << ", " << want.z() << ")";
}

class Placements : public testfile::EngineTest {};

// An AXIS2_PLACEMENT_3D with its points, the local point and where its morph
// puts it (worked out by hand from the frame each case states).
struct MorphCase {
    const char* what;
    const char* records; // #1 is the placement
    TARVPoint3D local;
    TARVPoint3D global;
    // Whether a warning naming both #1 and the entity is due. It is compared for equality, so a
    // case marked false also fails if such a warning appears.
    bool warned;
};

TEST_F(Placements, Axis2Placement3dMorphsPutPointsWhereTheFrameSays) {
    // The local point is spread over the frame's axes and the location added. For axis +x, z' =
    // (1,0,0) and x' = (0,1,0), so y' = z' x x' = (0,0,1), and local (1,2,3) becomes 1 y + 2 z + 3
    // x = (3,1,2). For the 90 degree case x' = (0,1,0) and y' = (-1,0,0), so (1,2,3) becomes
    // (-2,1,3), and the location (10,0,0) makes it (8,1,3).
    const MorphCase cases[] = {
        {"axis and ref_direction omitted: identity frame at the location",
         "#1=AXIS2_PLACEMENT_3D('',#2,$,$);#2=CARTESIAN_POINT('',(1.,2.,3.));", {1, 1, 1}, {2, 3, 4}, false},
        {"axis +x, ref_direction omitted: x' = +y, y' = +z",
         "#1=AXIS2_PLACEMENT_3D('',#2,#3,$);#2=CARTESIAN_POINT('',(0.,0.,0.));#3=DIRECTION('',(1.,0.,0.));", {1, 2, 3}, {3, 1, 2},
         false},
        {"axis -x, ref_direction omitted: x' = +y as for +x, y' = -z",
         "#1=AXIS2_PLACEMENT_3D('',#2,#3,$);#2=CARTESIAN_POINT('',(0.,0.,0.));#3=DIRECTION('',(-1.,0.,0.));", {1, 2, 3},
         {-3, 1, -2}, false},
        {"axis -z, ref_direction omitted: x' = +x, y' = -y",
         "#1=AXIS2_PLACEMENT_3D('',#2,#3,$);#2=CARTESIAN_POINT('',(0.,0.,0.));#3=DIRECTION('',(0.,0.,-1.));", {1, 2, 3},
         {1, -2, -3}, false},
        {"non-unit axis and ref_direction, 90 degrees about z (short name)",
         "#1=A2PL3D('',#2,#3,#4);#2=CARTESIAN_POINT('',(10.,0.,0.));#3=DIRECTION('',(0.,0.,10.));"
         "#4=DIRECTION('',(0.,5.,0.));",
         {1, 2, 3}, {8, 1, 3}, false},
        {"long, nearly perpendicular ref_direction is kept (dot 0.1, cosine 1e-5)",
         "#1=AXIS2_PLACEMENT_3D('',#2,#3,#4);#2=CARTESIAN_POINT('',(0.,0.,0.));#3=DIRECTION('',(0.,0.,100.));"
         "#4=DIRECTION('',(0.,100.,0.001));",
         {1, 0, 0}, {0, 1, 0}, false},
        {"accepted ref_direction is made perpendicular (axis (0,0,2), ref (3,0,0.00004))",
         "#1=AXIS2_PLACEMENT_3D('',#2,#3,#4);#2=CARTESIAN_POINT('',(0.,0.,0.));#3=DIRECTION('',(0.,0.,2.));"
         "#4=DIRECTION('',(3.,0.,0.00004));",
         {1, 0, 0}, {1, 0, 0}, false},
        {"skew ref_direction: its part perpendicular to the axis",
         "#1=AXIS2_PLACEMENT_3D('',#2,#3,#4);#2=CARTESIAN_POINT('',(0.,0.,0.));#3=DIRECTION('',(0.,0.,1.));"
         "#4=DIRECTION('',(0.,1.,1.));",
         {1, 0, 0}, {0, 1, 0}, true},
        {"ref_direction parallel to the axis: the default",
         "#1=AXIS2_PLACEMENT_3D('',#2,#3,#4);#2=CARTESIAN_POINT('',(0.,0.,0.));#3=DIRECTION('',(0.,0.,1.));"
         "#4=DIRECTION('',(0.,0.,-3.));",
         {1, 2, 3}, {1, 2, 3}, true},
        {"axis of zero length: (0, 0, 1)",
         "#1=AXIS2_PLACEMENT_3D('',#2,#3,$);#2=CARTESIAN_POINT('',(0.,0.,0.));#3=DIRECTION('',(0.,0.,0.));", {1, 2, 3}, {1, 2, 3},
         true},
        {"no location (a record that never comes): the origin",
         "#1=AXIS2_PLACEMENT_3D('',#9,#3,$);#3=DIRECTION('',(0.,0.,-1.));", {1, 2, 3}, {1, -2, -3}, true},
        {"2-D location where 3-D is due: z = 0",
         "#1=AXIS2_PLACEMENT_3D('',#2,$,$);#2=CARTESIAN_POINT('',(5.,6.));", {1, 1, 1}, {6, 7, 1}, true},
        {"a direction where the location is due: dropped, the origin",
         "#1=AXIS2_PLACEMENT_3D('',#2,$,$);#2=DIRECTION('',(5.,6.,7.));", {1, 1, 1}, {1, 1, 1}, true},
    };
    for (const MorphCase& c : cases) {
        SCOPED_TRACE(c.what);
        // Every case numbers its placement #1, so a warning left from the case before would be
        // taken for this one's.
        TARVRecorder::clear();
        Parsed p(c.records);
        ASSERT_TRUE(p.ok);
        auto* a = p.get<St_Axis2Placement3d>(1);
        ASSERT_NE(a, nullptr);
        // The argument is the length scale applied to the location; 1.0 keeps the result in the
        // file's own units.
        const TARVMorph3D m = a->getMorph(1.0);
        EXPECT_TRUE(near(m.applyToPoint(c.local), c.global));
        // Compared exactly: a placement brings no scale of its own, however long its axis and
        // ref_direction are.
        EXPECT_EQ(m.getScale(), 1.0);
        // Always a rotation: orthonormal and right-handed.
        const TARVPoint3D x = m.getColumn(0), y = m.getColumn(1), z = m.getColumn(2);
        EXPECT_NEAR(x.Length(), 1.0, 1e-12);
        EXPECT_NEAR(y.Length(), 1.0, 1e-12);
        EXPECT_NEAR(z.Length(), 1.0, 1e-12);
        EXPECT_NEAR(x.dot(z), 0.0, 1e-12);
        // This also covers the angle between x and y, which has no dot product of its own here:
        // with all three of unit length, x cross y can equal z only if x and y are perpendicular.
        EXPECT_TRUE(near(x.cross(y), z));
        EXPECT_EQ(anyWarningHas("#1", "AXIS2_PLACEMENT_3D"), c.warned);
    }
}

TEST_F(Placements, RefDirectionGettersAnswerStoredOrOwnedDirections) {
    Parsed p("#1=AXIS2_PLACEMENT_3D('',#9,#2,#3);#2=DIRECTION('',(0.,0.,2.));#3=DIRECTION('',(4.,0.,0.));"
             "#4=AXIS2_PLACEMENT_3D('',#9,$,$);#5=AXIS2_PLACEMENT_3D('',#9,#2,#6);#6=DIRECTION('',(3.,0.,0.00004));"
             "#9=CARTESIAN_POINT('',(0.,0.,0.));");
    ASSERT_TRUE(p.ok);
    auto* a = p.get<St_Axis2Placement3d>(1);
    {
        St_DirectionHolder axis = a->getAxis();
        St_DirectionHolder ref = a->getRefDirection();
        // Not owned means that the holder only points at the record's own direction. The pointer
        // comparisons below confirm this, and show that (0,0,2) and (4,0,0) are handed out as they
        // stand, without being normalised.
        EXPECT_FALSE(axis.owned());
        EXPECT_FALSE(ref.owned());
        EXPECT_EQ(axis.get(), p.get<St_Direction>(2));
        EXPECT_EQ(ref.get(), p.get<St_Direction>(3));
        EXPECT_EQ(a->getLocation().get(), p.get<St_Point>(9));
    }
    auto* b = p.get<St_Axis2Placement3d>(4);
    {
        St_DirectionHolder axis = b->getAxis();
        St_DirectionHolder ref = b->getRefDirection();
        // For an omitted attribute there is no record to point at, so the holder owns a direction
        // made for the call. A raw pointer taken from it must not be kept after the holder is
        // gone.
        EXPECT_TRUE(axis.owned());
        EXPECT_TRUE(ref.owned());
        EXPECT_TRUE(near(axis->coords(), {0, 0, 1}));
        EXPECT_TRUE(near(ref->coords(), {1, 0, 0}));
    }
    // Within 1e-4 of perpendicular: an owned, exactly perpendicular direction.
    St_DirectionHolder ref = p.get<St_Axis2Placement3d>(5)->getRefDirection();
    // Here the stored (3,0,0.00004) has a cosine of about 1.3e-5 with the axis. That is close
    // enough to be accepted silently but not exactly perpendicular, so the record itself cannot be
    // the answer.
    EXPECT_TRUE(ref.owned());
    EXPECT_TRUE(near(ref->coords(), {1, 0, 0}));
    // Neither an omitted direction nor a deviation this small is reported.
    EXPECT_EQ(TARVRecorder::count(TARVRecordKind::Warning), 0u);
    EXPECT_EQ(TARVRecorder::count(TARVRecordKind::Assertion), 0u);
}

TEST_F(Placements, ASkewRefDirectionIsReportedOncePerPlacement) {
    // The cosine between (0,0,10) and (10,0,1) is 10 / (10 * 10.05), about 0.0995, far beyond the
    // 1e-4 that passes in silence.
    Parsed p("#1=AXIS2_PLACEMENT_3D('',#2,#3,#4);#2=CARTESIAN_POINT('',(0.,0.,0.));#3=DIRECTION('',(0.,0.,10.));"
             "#4=DIRECTION('',(10.,0.,1.));");
    ASSERT_TRUE(p.ok);
    auto* a = p.get<St_Axis2Placement3d>(1);
    a->getMorph(1.0);
    a->getMorph(1.0);
    // The getter meets the same skew as the two morphs before it, and must share their single
    // report instead of adding one.
    a->getRefDirection();
    // One report shows up under both kinds, once as an assertion and once as a warning.
    EXPECT_EQ(TARVRecorder::count(TARVRecordKind::Assertion), 1u);
    EXPECT_EQ(TARVRecorder::count(TARVRecordKind::Warning), 1u);
    EXPECT_TRUE(anyWarningHas("#1", "not perpendicular"));
}

TEST_F(Placements, DefaultRefDirections) {
    // The reference is (1,0,0) less its part along the axis, made unit length. For (0.6,0,0.8)
    // that leaves (1,0,0) - 0.6 * (0.6,0,0.8) = (0.64,0,-0.48), whose length is 0.8, giving
    // (0.8,0,-0.6). Along +x or -x nothing would be left, so (0,1,0) is used for both.
    struct Case {
        TARVPoint3D axis, ref;
    } cases[] = {{{0, 0, 1}, {1, 0, 0}},  {{1, 0, 0}, {0, 1, 0}}, {{-1, 0, 0}, {0, 1, 0}},
                 {{0, 0, -1}, {1, 0, 0}}, {{0, 1, 0}, {1, 0, 0}}, {{0.6, 0, 0.8}, {0.8, 0, -0.6}}};
    for (const Case& c : cases) EXPECT_TRUE(near(St_Axis2Placement3d::defaultRefDirection(c.axis), c.ref));
}

// The kernel plane fixes its in-plane axes as a placement without
// ref_direction does, so that its (u, v) are the placement's; a circle on
// such a placement starts on its x axis.
TEST_F(Placements, ThePlaneAndCirclesUseTheDefaultRefDirection) {
    // The last axis is a hair off -x, close to where the default changes from (1,0,0) to (0,1,0).
    // The plane and the placement must still agree there, or the two would disagree on where u
    // starts.
    const TARVPoint3D axes[] = {{1, 0, 0}, {-1, 0, 0}, {0, 1, 0}, {0, -1, 0}, {0, 0, 1}, {0, 0, -1}, {0.6, 0, 0.8}, {-1, 1e-9, 0}};
    for (const TARVPoint3D& a : axes) {
        SCOPED_TRACE(::testing::Message() << a.x() << " " << a.y() << " " << a.z());
        // The axis is normalised for the static helper, while the plane is given it as listed.
        const TARVPoint3D x = St_Axis2Placement3d::defaultRefDirection(a.Normalized());
        const Zr_Plane3 plane(TARVPoint3D(1, 2, 3), a);
        ASSERT_TRUE(plane.isDefined());
        EXPECT_TRUE(near(plane.getDef().xAxis, x));
        // The second in-plane axis is normal cross x, which keeps the frame right-handed for each
        // normal, the negative ones included.
        EXPECT_TRUE(near(plane.getDef().yAxis, a.Normalized().cross(x)));
    }
    Parsed p("#1=AXIS2_PLACEMENT_3D('',#2,#3,$);#2=CARTESIAN_POINT('',(1.,2.,3.));#3=DIRECTION('',(-1.,0.,0.));"
             "#4=CIRCLE('',#1,2.);");
    ASSERT_TRUE(p.ok);
    const TARVCurve3DHandle c = St_Curve::fetchCurve(p.get<St_Circle>(4));
    ASSERT_TRUE(c.IsValid());
    // x = (0, 1, 0), y = z x x = (0, 0, -1).
    EXPECT_TRUE(near(c->eval(0.0), TARVPoint3D(1, 4, 3)));
    // With radius 2 about (1,2,3), angle 0 adds 2x = (0,2,0) and gives (1,4,3), and a quarter turn
    // adds 2y = (0,0,-2) and gives (1,2,1).
    EXPECT_TRUE(near(c->eval(0.5 * Zr_Def::TARVPI), TARVPoint3D(1, 2, 1)));
}

TEST_F(Placements, TheTranslationIsInHostUnitsTheRotationIsNot) {
    Parsed p("#1=AXIS2_PLACEMENT_3D('',#2,#3,#4);#2=CARTESIAN_POINT('',(1.,2.,3.));#3=DIRECTION('',(0.,0.,1.));"
             "#4=DIRECTION('',(0.,1.,0.));");
    ASSERT_TRUE(p.ok);
    auto* a = p.get<St_Axis2Placement3d>(1);
    const TARVMorph3D unit = a->getMorph(1.0);
    const TARVMorph3D inch = a->getMorph(25.4);
    EXPECT_TRUE(near(inch.getTranslation(), {25.4, 50.8, 76.2}));
    // Tolerance 0: the length scale must not touch the rotation at all, not even by rounding.
    EXPECT_TRUE(inch.getAffine().isEqual(unit.getAffine(), 0.0));
    // Through the unit data: the file unit is 25.4 host units.
    St_System::unitData.lengthFactor = 25.4;
    ASSERT_DOUBLE_EQ(St_System::unitData.getLengthScale(), 25.4);
    // Without an argument, getMorph takes the length scale from the unit data.
    EXPECT_TRUE(near(a->getMorph().getTranslation(), {25.4, 50.8, 76.2}));
    // Local (1, 0, 0) is one file unit along +y from the location.
    EXPECT_TRUE(near(a->getMorph().applyToPoint({25.4, 0, 0}), {25.4, 76.2, 76.2}));
}

TEST_F(Placements, APlacementWrittenFromATransformReadsBackToIt) {
    // 30 degrees about (1, 1, 1)/sqrt(3), and a translation.
    const double c = std::cos(Zr_Def::TARVPI / 6), s = std::sin(Zr_Def::TARVPI / 6), k = 1.0 / std::sqrt(3.0);
    auto col = [&](int j) {
        // Rodrigues: R e_j = c e_j + s (k x e_j) + (1 - c) (k . e_j) k.
        TARVPoint3D e(j == 0, j == 1, j == 2), n(k, k, k);
        return e * c + n.cross(e) * s + n * ((1 - c) * n.dot(e));
    };
    // Three columns first, then the translation; the scale is left out here.
    const TARVMorph3D m(col(0), col(1), col(2), TARVPoint3D(10, -20, 30.5));
    St_Repository repo;
    auto* a = new St_Axis2Placement3d(m);
    repo.append(a);
    // Checked first on the element in memory, so that a failure here can be told from one in
    // writing or reading.
    const TARVMorph3D back = a->getMorph(1.0);
    for (int j = 0; j < 3; ++j) EXPECT_TRUE(near(back.getColumn(j), m.getColumn(j)));
    EXPECT_TRUE(near(back.getTranslation(), m.getTranslation()));
    const std::string data = dataSection(repo);
    // Only the start of the text is compared, hence the position 0. The direction components are
    // irrational, and their digits are judged by reading them back below.
    EXPECT_EQ(data.find("#1=AXIS2_PLACEMENT_3D('',#2,#3,#4);#2=CARTESIAN_POINT('',(10.,-20.,30.5));#3=DIRECTION('',("), 0u)
        << data;
    // The written file reads back to the same morph.
    Parsed again(data);
    ASSERT_TRUE(again.ok);
    EXPECT_TRUE(again.get<St_Axis2Placement3d>(1)->getMorph(1.0).isEqual(m, 1e-12));
}

TEST_F(Placements, WriteSideConstructorsGiveTheEntityTexts) {
    St_Repository repo;
    auto* loc = new St_Point(1, 2, 3);
    auto* z = new St_Direction(0, 0, 1);
    auto* x = new St_Direction(1, 0, 0);
    // The constructor takes ref_direction before axis, the reverse of the record's order. So x,
    // passed second, comes out as #4, and z, passed third, as #3.
    repo.append(new St_Axis2Placement3d(loc, x, z));
    // This one is written as #5, because the first placement's targets have already taken 2 to 4.
    // It reuses #2 and #3 for the same location and axis.
    repo.append(new St_Axis1Placement(loc, z));
    // Targets are numbered on first use (axis before ref_direction) and
    // written after the records; the location and axis are shared.
    EXPECT_EQ(dataSection(repo), "#1=AXIS2_PLACEMENT_3D('',#2,#3,#4);#5=AXIS1_PLACEMENT('',#2,#3);"
                                 "#2=CARTESIAN_POINT('',(1.,2.,3.));#3=DIRECTION('',(0.,0.,1.));#4=DIRECTION('',(1.,0.,0.));");
    // Directions as the host gives them: not normalised.
    St_Repository repo2;
    // Only the first column, the third column and the translation reach the record. The scale of 3
    // has no place in this entity, so a morph written this way reads back without it, and the
    // translation is not multiplied by it either.
    repo2.append(new St_Axis2Placement3d(TARVMorph3D(TARVPoint3D(2, 0, 0), TARVPoint3D(0, 2, 0), TARVPoint3D(0, 0, 2),
                                                     TARVPoint3D(1, 1, 1), 3.0)));
    EXPECT_EQ(dataSection(repo2), "#1=AXIS2_PLACEMENT_3D('',#2,#3,#4);#2=CARTESIAN_POINT('',(1.,1.,1.));"
                                  "#3=DIRECTION('',(0.,0.,2.));#4=DIRECTION('',(2.,0.,0.));");
}

TEST_F(Placements, Axis1AndAxis2Placement2dReadAndWriteBack) {
    // The expected text: the input below with its short names AX1PLC and A2PL2D replaced by the
    // long ones.
    const std::string records =
        "#1=AXIS1_PLACEMENT('',#3,#4);#2=AXIS1_PLACEMENT('',#3,$);#3=CARTESIAN_POINT('',(1.,2.,3.));"
        "#4=DIRECTION('',(0.,2.,0.));#5=AXIS2_PLACEMENT_2D('',#6,#7);#6=CARTESIAN_POINT('',(1.,2.));"
        "#7=DIRECTION('',(0.,1.));#8=AXIS2_PLACEMENT_2D('',#6,$);";
    Parsed p("#1=AX1PLC('',#3,#4);#2=AXIS1_PLACEMENT('',#3,$);#3=CARTESIAN_POINT('',(1.,2.,3.));"
             "#4=DIRECTION('',(0.,2.,0.));#5=A2PL2D('',#6,#7);#6=CARTESIAN_POINT('',(1.,2.));"
             "#7=DIRECTION('',(0.,1.));#8=AXIS2_PLACEMENT_2D('',#6,$);");
    ASSERT_TRUE(p.ok);
    auto* a1 = p.get<St_Axis1Placement>(1);
    ASSERT_NE(a1, nullptr);
    EXPECT_EQ(a1->getLocation().get(), p.get<St_Point>(3));
    EXPECT_EQ(a1->getAxis().get(), p.get<St_Direction>(4));
    St_DirectionHolder omitted = p.get<St_Axis1Placement>(2)->getAxis();
    EXPECT_TRUE(omitted.owned());
    EXPECT_TRUE(near(omitted->coords(), {0, 0, 1}));
    auto* b = p.get<St_Axis2Placement2d>(5);
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(b->getRefDirection().get(), p.get<St_Direction>(7));
    St_DirectionHolder x = p.get<St_Axis2Placement2d>(8)->getRefDirection();
    EXPECT_TRUE(x.owned());
    // The default in two dimensions has two coordinates, as a 2-D placement needs; coords()
    // supplies the zero z.
    EXPECT_EQ(x->coordCount(), 2);
    EXPECT_TRUE(near(x->coords(), {1, 0, 0}));
    // The defaults were asked for above, yet the omitted attributes are still written as $. The
    // getters must not store what they make in the element, or a file would change by being looked
    // at.
    EXPECT_EQ(dataSection(p.repo()), records);
    EXPECT_EQ(TARVRecorder::count(TARVRecordKind::Warning), 0u);
    // Neither is a placement with a morph.
    TARVMorph3D m(TARVPoint3D(1, 1, 1));
    // A refusal also sets the morph to identity, as the next check shows, so a caller has to look
    // at the result to tell a refusal from a true identity.
    EXPECT_FALSE(St_PlacementMorph(b, m));
    EXPECT_TRUE(m.isIdentity());
    EXPECT_FALSE(St_PlacementMorph(a1, m));
    // A null element is refused like a wrong one.
    EXPECT_FALSE(St_PlacementMorph(nullptr, m));
}

// --- transformation operators ----------------------------------------------------

struct OperatorCase {
    const char* what;
    const char* records; // #1 is the operator
    TARVPoint3D local;
    TARVPoint3D global;
    // The scale the morph must report. It is also contained in the global point, which is the
    // scaled local point turned by the axes and moved by the origin.
    double scale;
    bool warned;
};

TEST_F(Placements, OperatorMorphsPutPointsWhereTheOperatorSays) {
    // Axis lengths do not scale: with axes of length 2, 3 and 4 and scale 2, (1,1,1) goes to 2 *
    // (1,1,1) + (1,1,1) = (3,3,3). In the skew case axis1 is (1,1,0)/sqrt(2), and the part of
    // (0,1,0) across it is (-1,1,0)/sqrt(2), so (1,1,2) goes to (0,sqrt(2),2). Unlike a
    // placement's ref_direction, this skew is not warned of.
    const OperatorCase cases[] = {
        {"axes not of unit length, scale 2: the unit axes, then the scale",
         "#1=CARTESIAN_TRANSFORMATION_OPERATOR_3D('','','',#2,#3,#5,2.,#4);#2=DIRECTION('',(2.,0.,0.));"
         "#3=DIRECTION('',(0.,3.,0.));#4=DIRECTION('',(0.,0.,4.));#5=CARTESIAN_POINT('',(1.,1.,1.));",
         {1, 1, 1}, {3, 3, 3}, 2.0, false},
        {"axis2 not at right angles to axis1: its part across axis1, unit length",
         "#1=CARTESIAN_TRANSFORMATION_OPERATOR_3D('','','',#2,#3,#5,$,#4);#2=DIRECTION('',(1.,1.,0.));"
         "#3=DIRECTION('',(0.,1.,0.));#4=DIRECTION('',(0.,0.,1.));#5=CARTESIAN_POINT('',(0.,0.,0.));",
         {1, 1, 2}, {0, std::sqrt(2.0), 2}, 1.0, false},
        {"scale omitted: 1.0",
         "#1=CARTESIAN_TRANSFORMATION_OPERATOR_3D('','','',#2,#3,#5,$,#4);#2=DIRECTION('',(0.,1.,0.));"
         "#3=DIRECTION('',(-1.,0.,0.));#4=DIRECTION('',(0.,0.,1.));#5=CARTESIAN_POINT('',(0.,0.,0.));",
         {1, 2, 3}, {-2, 1, 3}, 1.0, false},
        {"no axes: the base axes of axis3 (0, 0, 1)",
         "#1=CARTESIAN_TRANSFORMATION_OPERATOR_3D('','','',$,$,#5,$,$);#5=CARTESIAN_POINT('',(1.,2.,3.));", {1, 1, 1}, {2, 3, 4},
         1.0, true},
        {"axis3 only, (0, 0, -1): base axes (1, 0, 0), (0, 1, 0), (0, 0, -1)",
         "#1=CARTESIAN_TRANSFORMATION_OPERATOR_3D('','','',$,$,#5,$,#4);#4=DIRECTION('',(0.,0.,-2.));"
         "#5=CARTESIAN_POINT('',(0.,0.,0.));",
         {1, 2, 3}, {1, 2, -3}, 1.0, true},
        {"axis1 and axis3 given, axis2 omitted: the default (0, 1, 0) along axis1 leaves z x axis1",
         "#1=CARTESIAN_TRANSFORMATION_OPERATOR_3D('','','',#2,$,#5,$,#4);#2=DIRECTION('',(0.,5.,0.));"
         "#4=DIRECTION('',(0.,0.,1.));#5=CARTESIAN_POINT('',(0.,0.,0.));",
         {1, 2, 3}, {-2, 1, 3}, 1.0, true},
        {"no local_origin (a record that never comes): the origin",
         "#1=CARTESIAN_TRANSFORMATION_OPERATOR_3D('','','',#2,#3,#9,3.,#4);#2=DIRECTION('',(1.,0.,0.));"
         "#3=DIRECTION('',(0.,1.,0.));#4=DIRECTION('',(0.,0.,1.));",
         {1, 2, 3}, {3, 6, 9}, 3.0, true},
    };
    // No check for a right-handed frame is made in this loop, in contrast to the placements: with
    // axis3 (0,0,-1) alone the base axes form a mirror image, and (1,2,3) goes to (1,2,-3).
    for (const OperatorCase& c : cases) {
        SCOPED_TRACE(c.what);
        TARVRecorder::clear();
        Parsed p(c.records);
        ASSERT_TRUE(p.ok);
        auto* op = p.get<St_CarTransfOperator>(1);
        ASSERT_NE(op, nullptr);
        const TARVMorph3D m = op->getMorph(1.0);
        EXPECT_EQ(m.getScale(), c.scale);
        EXPECT_TRUE(near(m.applyToPoint(c.local), c.global));
        TARVMorph3D viaHelper;
        // Operators are accepted by the helper, unlike the one-axis and 2-D placements, and the
        // result must be the very morph getMorph gives.
        EXPECT_TRUE(St_PlacementMorph(op, viaHelper));
        EXPECT_TRUE(viaHelper.isEqual(m, 0.0));
        EXPECT_EQ(anyWarningHas("#1", "CARTESIAN_TRANSFORMATION_OPERATOR_3D"), c.warned);
    }
}

TEST_F(Placements, AnOmittedScaleIsWrittenBackOmitted) {
    const std::string records =
        "#1=CARTESIAN_TRANSFORMATION_OPERATOR_3D('a','b','c',#2,#3,#5,$,#4);#2=DIRECTION('',(1.,0.,0.));"
        "#3=DIRECTION('',(0.,1.,0.));#4=DIRECTION('',(0.,0.,1.));#5=CARTESIAN_POINT('',(0.,0.,0.));"
        "#6=CARTESIAN_TRANSFORMATION_OPERATOR_3D('','','',#2,#3,#5,0.5,#4);";
    Parsed p(records);
    ASSERT_TRUE(p.ok);
    // An omitted scale and a scale of 1 both answer 1.0 from getScale. Only hasScale tells them
    // apart, and the $ in the written text depends on that difference being kept.
    EXPECT_FALSE(p.get<St_CarTransfOperator>(1)->hasScale());
    EXPECT_EQ(p.get<St_CarTransfOperator>(1)->getScale(), 1.0);
    EXPECT_TRUE(p.get<St_CarTransfOperator>(6)->hasScale());
    EXPECT_EQ(p.get<St_CarTransfOperator>(6)->getScale(), 0.5);
    EXPECT_EQ(dataSection(p.repo()), records);
    // The short name reads the same; a record whose scale is no real is
    // reported and kept as read.
    Parsed q("#1=CTOPD('','','',$,$,#5,'x',$);#5=CARTESIAN_POINT('',(0.,0.,0.));");
    // One bad parameter does not fail the whole read.
    ASSERT_TRUE(q.ok);
    ASSERT_NE(q.byId(1), nullptr);
    // The element is still found by its number, but as a generic one, so the typed lookup below
    // yields null. It is written back with its own short name and the bad value, where a typed
    // operator would get the long name.
    EXPECT_TRUE(q.byId(1)->isGeneric());
    EXPECT_EQ(q.get<St_CarTransfOperator>(1), nullptr);
    // Parameters are counted from 1: three strings, axis1, axis2 and the origin come before the
    // scale. The warning uses the long name though the file has the short one.
    EXPECT_TRUE(anyWarningHas("#1 (CARTESIAN_TRANSFORMATION_OPERATOR_3D), parameter 7", "'x'"));
    EXPECT_EQ(dataSection(q.repo()), "#1=CTOPD('','','',$,$,#5,'x',$);#5=CARTESIAN_POINT('',(0.,0.,0.));");
    Parsed shortName("#1=CTOPD('','','',$,$,#5,$,$);#5=CARTESIAN_POINT('',(0.,0.,0.));");
    auto* op = shortName.get<St_CarTransfOperator>(1);
    ASSERT_NE(op, nullptr);
    EXPECT_FALSE(op->hasScale());
    EXPECT_EQ(op->getMorph(1.0).getScale(), 1.0);
    St_CarTransfOperator made;
    EXPECT_EQ(made.getScale(), 1.0);
    made.setScale(4.0);
    EXPECT_EQ(made.getScale(), 4.0);
}

TEST_F(Placements, TheOperatorTranslationIsInHostUnits) {
    Parsed p("#1=CARTESIAN_TRANSFORMATION_OPERATOR_3D('','','',$,$,#5,2.,$);#5=CARTESIAN_POINT('',(1.,0.,-1.));");
    ASSERT_TRUE(p.ok);
    St_System::unitData.lengthFactor = 10.0;
    ASSERT_DOUBLE_EQ(St_System::unitData.getLengthScale(), 10.0);
    const TARVMorph3D m = p.get<St_CarTransfOperator>(1)->getMorph();
    // The unit factor multiplies the origin only: (1,0,-1) becomes (10,0,-10), while the
    // operator's own scale stays 2 and is not turned into 20.
    EXPECT_TRUE(near(m.getTranslation(), {10, 0, -10}));
    EXPECT_EQ(m.getScale(), 2.0);
}

TEST_F(Placements, ReferencesOfTheWrongKindAreDroppedAndNamed) {
    // Point #2 stands both where a point is due and where directions are due, so each reference
    // has to be judged by its attribute, not just by its target.
    Parsed p("#1=AXIS2_PLACEMENT_3D('',#2,#2,#3);#2=CARTESIAN_POINT('',(1.,2.,3.));#3=VECTOR('',#5,1.);"
             "#4=CARTESIAN_TRANSFORMATION_OPERATOR_3D('','','',#2,#2,#2,1.,#2);#5=DIRECTION('',(1.,0.,0.));");
    ASSERT_TRUE(p.ok);
    // The vector itself reads well, so it is dropped as ref_direction for its kind and not for
    // being a bad record.
    ASSERT_NE(p.get<St_Vector>(3), nullptr);
    auto* a = p.get<St_Axis2Placement3d>(1);
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a->axis, nullptr);
    EXPECT_EQ(a->refDirection, nullptr);
    EXPECT_TRUE(anyWarningHas("#1", "#2"));
    // With the wrong directions gone the defaults apply, and only the location (1,2,3) is added to
    // (1,1,1).
    EXPECT_TRUE(near(a->getMorph(1.0).applyToPoint({1, 1, 1}), {2, 3, 4}));
    auto* op = p.get<St_CarTransfOperator>(4);
    ASSERT_NE(op, nullptr);
    EXPECT_EQ(op->axis1, nullptr);
    // The same #2 that was dropped as axis1 is kept as the origin.
    EXPECT_EQ(op->localOrigin, p.get<St_Point>(2));
    EXPECT_TRUE(near(op->getMorph(1.0).applyToPoint({1, 1, 1}), {2, 3, 4}));
}

// --- the holder ---------------------------------------------------------------------

class CountedDirection : public St_Direction {
public:
    // Holds a reference to the test's counter, which must therefore outlive each instance.
    explicit CountedDirection(int& alive) : alive_(alive) { ++alive_; }
    // The base destructor is virtual, so a delete through an St_Direction pointer, as a holder
    // would do, also reaches this count.
    ~CountedDirection() override { --alive_; }

private:
    int& alive_;
};

TEST_F(Placements, TheHolderIsMoveOnlyAndDeletesWhatItOwnsOnce) {
    static_assert(!std::is_copy_constructible<St_DirectionHolder>::value, "copying would share ownership");
    static_assert(!std::is_copy_assignable<St_DirectionHolder>::value, "copying would share ownership");
    static_assert(std::is_nothrow_move_constructible<St_DirectionHolder>::value, "");
    int alive = 0;
    {
        St_DirectionHolder a(new CountedDirection(alive), true);
        St_DirectionHolder b(std::move(a));
        // A move has to empty the source. If it still held the pointer as owner, both destructors
        // would delete the same direction.
        EXPECT_EQ(a.get(), nullptr);
        EXPECT_FALSE(a.owned());
        EXPECT_TRUE(b.owned());
        St_DirectionHolder c;
        c = std::move(b);
        EXPECT_EQ(alive, 1);
        // Assigning over an owning holder deletes what it held: the count rises to 2 for the new
        // direction and falls back to 1 when the old one goes.
        c = St_DirectionHolder(new CountedDirection(alive), true);
        EXPECT_EQ(alive, 1);
    }
    EXPECT_EQ(alive, 0);
    // A local object, which must never be deleted through a holder; false in the next line marks
    // it as borrowed.
    CountedDirection stored(alive);
    { St_DirectionHolder borrowed(&stored, false); }
    EXPECT_EQ(alive, 1);
}

// --- a real file --------------------------------------------------------------------

TEST_F(Placements, ARealFileReadsItsPlacementsAndRewritesAsAFixedPoint) {
    const std::string text = corpusText("cq__red_cube_blue_cylinder.step");
    // An empty text skips the test instead of failing it.
    if (text.empty()) GTEST_SKIP() << skipReason("cq__red_cube_blue_cylinder.step");
    auto rewrite = [](const std::string& in, size_t& placements) {
        // EXPECT is used throughout the lambda, because the ASSERT macros return without a value
        // and cannot stand in a function that returns a string.
        const auto file = testfile::readText(in);
        EXPECT_TRUE(file->ok);
        St_Repository& repo = file->repo;
        placements = 0;
        for (St_DataElement* e : repo.elements()) {
            auto* a = dynamic_cast<St_Axis2Placement3d*>(e);
            if (!a) continue;
            ++placements;
            // Every placement of the file is a proper frame.
            const TARVMorph3D m = a->getMorph(1.0);
            EXPECT_TRUE(near(m.getColumn(0).cross(m.getColumn(1)), m.getColumn(2), 1e-9));
            EXPECT_NEAR(m.getColumn(0).Length(), 1.0, 1e-9);
            // Tolerance 0: at length scale 1.0 the location must pass into the morph unchanged.
            EXPECT_TRUE(near(m.getTranslation(), a->getLocation()->coords(), 0.0));
        }
        bool written = false;
        const std::string out = testfile::writeText(repo, &file->header, &written);
        EXPECT_TRUE(written);
        return out;
    };
    size_t placements = 0, again = 0;
    const std::string once = rewrite(text, placements);
    // Equal counts mean that each placement record in the text became a typed element and none was
    // left generic.
    EXPECT_EQ(placements, countRecords(text, "AXIS2_PLACEMENT_3D"));
    // Guards the equality above, which would also hold for 0 and 0.
    EXPECT_GT(placements, 0u);
    // The second writing is compared with the first, not with the file's text, since the first may
    // respell names and numbers. After that nothing may change any more.
    EXPECT_EQ(rewrite(once, again), once);
    EXPECT_EQ(again, placements);
    EXPECT_EQ(TARVRecorder::count(TARVRecordKind::Warning), 0u);
}

} // namespace
