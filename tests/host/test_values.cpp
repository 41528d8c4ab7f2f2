/*
 * Exercises value types for geometry and time: points and vectors, morphs, bounding boxes,
 * parameter domains and spans, fuzzy comparisons, and time-zone arithmetic. A morph multiplies by
 * its matrix, then scales, then translates, and points, boxes and composed morphs are checked
 * against that order. Empty boxes and domains are states of their own that mapping must preserve.
 * The time tests change the TZ variable and a fixed clock, both shared by the process, so a
 * fixture restores them after each test.
 */
#include "TARVGeom.h"
#include "TARVTime.h"
#include "Zr_Domain.h"
#include "Zr_Func.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <limits>
#include <string>

namespace {

void expectPoint(const TARVPoint3D& p, double x, double y, double z) {
    EXPECT_NEAR(p.x(), x, 1e-12);
    EXPECT_NEAR(p.y(), y, 1e-12);
    EXPECT_NEAR(p.z(), z, 1e-12);
}

// 90 degrees about z: x -> y, y -> -x.
const TARVAffine3D kRotZ(TARVPoint3D(0, 1, 0), TARVPoint3D(-1, 0, 0), TARVPoint3D(0, 0, 1));

} // namespace

TEST(Point3D, Arithmetic) {
    const TARVPoint3D a(1, 2, 3), b(4, 5, 6);
    expectPoint(a + b, 5, 7, 9);
    expectPoint(b - a, 3, 3, 3);
    expectPoint(2.0 * a, 2, 4, 6);
    expectPoint(-a, -1, -2, -3);
    EXPECT_DOUBLE_EQ(a.dot(b), 32.0);
    expectPoint(TARVPoint3D::VectorProduct(a, b), -3, 6, -3);
    expectPoint(TARVPoint3D::VectorProduct(TARVPoint3D(1, 0, 0), TARVPoint3D(0, 1, 0)), 0, 0, 1);
    EXPECT_DOUBLE_EQ(TARVPoint3D(3, 4, 12).Length(), 13.0);
    EXPECT_DOUBLE_EQ(a[2], 3.0);
    EXPECT_DOUBLE_EQ(a[3], 0.0);
    EXPECT_DOUBLE_EQ(a[-1], 0.0);
}

TEST(Point3D, LengthAndNormalizeAtTheExtremes) {
    TARVPoint3D v(0, 3, 4);
    EXPECT_TRUE(v.Normalize());
    expectPoint(v, 0, 0.6, 0.8);

    // The zero vector stays the zero vector, never NaN.
    TARVPoint3D zero;
    EXPECT_FALSE(zero.Normalize());
    EXPECT_EQ(zero, TARVPoint3D(0, 0, 0));

    // Squares that underflow or overflow must not spoil the length.
    TARVPoint3D tiny(1e-200, 0, 0);
    // 1E-200 squared underflows to zero and 3E200 squared overflows to infinity, so a plain root
    // of the sum of squares would give 0 or infinity here.
    EXPECT_DOUBLE_EQ(tiny.Length(), 1e-200);
    EXPECT_TRUE(tiny.Normalize());
    expectPoint(tiny, 1, 0, 0);
    EXPECT_DOUBLE_EQ(TARVPoint3D(3e200, 4e200, 0).Length(), 5e200);

    TARVPoint3D bad(std::nan(""), 1, 0);
    // A NaN makes the length unusable: Normalize reports false and leaves the coordinates alone,
    // so y is still 1.
    EXPECT_FALSE(bad.Normalize());
    EXPECT_DOUBLE_EQ(bad.y(), 1.0);

    TARVPoint2D w(3, 4);
    EXPECT_DOUBLE_EQ(w.Length(), 5.0);
    // 3*0 - 4*1 = -4. This has to come before Normalize, which changes w in place.
    EXPECT_DOUBLE_EQ(w.cross(TARVPoint2D(1, 0)), -4.0);
    EXPECT_TRUE(w.Normalize());
    EXPECT_DOUBLE_EQ(w.x(), 0.6);
    TARVPoint2D zero2;
    EXPECT_FALSE(zero2.Normalize());
    EXPECT_EQ(zero2, TARVPoint2D());
}

TEST(Point3D, WithinToleranceIsEuclidean) {
    EXPECT_TRUE(TARVPoint::IsWithinTolerance(TARVPoint3D(), TARVPoint3D(3, 4, 0), 5.0));
    EXPECT_FALSE(TARVPoint::IsWithinTolerance(TARVPoint3D(), TARVPoint3D(3, 4, 0), 4.999));
    // Each coordinate is within 1.5, the distance (sqrt 3) is not.
    EXPECT_FALSE(TARVPoint::IsWithinTolerance(TARVPoint3D(), TARVPoint3D(1, 1, 1), 1.5));
    EXPECT_TRUE(TARVPoint::IsWithinTolerance(TARVPoint3D(1, 2, 3), TARVPoint3D(1, 2, 3), 0.0));
    EXPECT_FALSE(TARVPoint::IsWithinTolerance(TARVPoint3D(std::nan(""), 0, 0), TARVPoint3D(), 1e9));
    EXPECT_TRUE(TARVPoint::IsWithinTolerance(TARVPoint2D(0, 0), TARVPoint2D(0.6, 0.8), 1.0));
}

TEST(Point3D, HandleSharesThePoint) {
    TARVPoint3DHandle empty;
    EXPECT_FALSE(empty.IsValid());
    EXPECT_EQ(empty.getPoint(), TARVPoint3D());

    TARVPoint3DHandle h = TARVPoint3DHandle::Create(TARVPoint3D(1, 2, 3));
    ASSERT_TRUE(h.IsValid());
    EXPECT_EQ(h->GetReferenceCount(), 1);
    {
        // Copies refer to the same counted point. Leaving the block releases one reference, and
        // the value set through the copy stays visible through h.
        TARVPoint3DHandle copy = h;
        EXPECT_EQ(h->GetReferenceCount(), 2);
        copy->setPoint(TARVPoint3D(7, 8, 9));
    }
    EXPECT_EQ(h->GetReferenceCount(), 1);
    EXPECT_EQ(h.getPoint(), TARVPoint3D(7, 8, 9));
}

TEST(Morph3D, AppliedToPointVectorAndBox) {
    const TARVMorph3D m(kRotZ, TARVPoint3D(10, 0, 0), 2.0);
    // A (1,2,3) = (-2,1,3); times 2 = (-4,2,6); plus (10,0,0).
    expectPoint(m.applyToPoint(TARVPoint3D(1, 2, 3)), 6, 2, 6);
    // A vector is a direction, so it is rotated and scaled but not moved: (-4, 2, 6) without the
    // 10.
    expectPoint(m.applyToVector(TARVPoint3D(1, 2, 3)), -4, 2, 6);
    TARVPoint3D p(1, 2, 3);
    p.Transform(m);
    expectPoint(p, 6, 2, 6);

    // Box (0,0,0)-(1,2,3): x' = 10 - 2y in [6,10], y' = 2x in [0,2], z' = 2z in [0,6].
    TARVBox3D b(TARVPoint3D(0, 0, 0), TARVPoint3D(1, 2, 3));
    b.Transform(m);
    ASSERT_FALSE(b.isEmpty());
    // The result is again an axis-aligned box, so its ends are sorted anew: the high y of 2 gives
    // the low x, 10 - 2*2 = 6.
    expectPoint(b.getLow(), 6, 0, 0);
    expectPoint(b.getHigh(), 10, 2, 6);

    TARVBox3D empty;
    empty.Transform(m);
    EXPECT_TRUE(empty.isEmpty());
}

TEST(Morph3D, ColumnsAndTranslation) {
    // The first three points are columns, the images of the x, y and z axes, and the fourth is the
    // translation.
    const TARVMorph3D m(TARVPoint3D(0, 1, 0), TARVPoint3D(-1, 0, 0), TARVPoint3D(0, 0, 1), TARVPoint3D(4, 5, 6));
    expectPoint(m.getColumn(0), 0, 1, 0);
    expectPoint(m.getColumn(1), -1, 0, 0);
    EXPECT_DOUBLE_EQ(m(1, 0), 1.0); // row 1 of column 0
    EXPECT_DOUBLE_EQ(m(0, 1), -1.0);
    expectPoint(m.getTranslation(), 4, 5, 6);
    EXPECT_DOUBLE_EQ(m.getScale(), 1.0);
    expectPoint(m.getColumn(3), 0, 0, 0);

    const TARVMorph3D id;
    EXPECT_TRUE(id.isIdentity());
    EXPECT_TRUE(TARVMorph3D(1.0).isEqual(id));
    expectPoint(TARVMorph3D(TARVPoint3D(1, -1, 2)).applyToPoint(TARVPoint3D(1, 1, 1)), 2, 0, 3);
}

TEST(Morph3D, MultiplyAppliesTheArgumentFirst) {
    const TARVMorph3D r(kRotZ, TARVPoint3D(), 1.0);
    const TARVMorph3D t(TARVPoint3D(10, 0, 0));
    // r after t: (1,0,0) -> (11,0,0) -> (0,11,0).
    expectPoint(r.multiply(t).applyToPoint(TARVPoint3D(1, 0, 0)), 0, 11, 0);
    // The combined translation is r applied to t's own: (10, 0, 0) turns into (0, 10, 0).
    expectPoint(r.multiply(t).getTranslation(), 0, 10, 0);
    // t after r: (1,0,0) -> (0,1,0) -> (10,1,0).
    expectPoint(t.multiply(r).applyToPoint(TARVPoint3D(1, 0, 0)), 10, 1, 0);

    // Scales multiply, and the scale of the outer morph acts on the inner translation.
    EXPECT_TRUE(TARVMorph3D(2.0).multiply(TARVMorph3D(3.0)).isEqual(TARVMorph3D(6.0)));
    expectPoint(TARVMorph3D(2.0).multiply(t).applyToPoint(TARVPoint3D()), 20, 0, 0);
    expectPoint(t.multiply(TARVMorph3D(2.0)).applyToPoint(TARVPoint3D()), 10, 0, 0);

    // Composition against a long hand chain.
    const TARVMorph3D a(kRotZ, TARVPoint3D(1, 2, 3), 0.5);
    const TARVMorph3D b(TARVPoint3D(1, 0, 0), TARVPoint3D(0, 0, 1), TARVPoint3D(0, -1, 0), TARVPoint3D(-4, 0, 2), 3.0);
    const TARVPoint3D q(0.25, -7, 11);
    // By hand: b turns q into (0.25, -11, -7), and scaling by 3 and moving gives (-3.25, -33,
    // -19); a turns that into (33, -3.25, -19), halves it and adds (1, 2, 3) for (17.5, 0.375,
    // -6.5).
    const TARVPoint3D chained = a.applyToPoint(b.applyToPoint(q));
    const TARVPoint3D composed = a.multiply(b).applyToPoint(q);
    EXPECT_TRUE(TARVPoint::IsWithinTolerance(chained, composed, 1e-12));
}

TEST(Morph3D, IsEqualComparesTheMap) {
    // The same doubling can sit in the matrix or in the scale factor, so equality has to compare
    // the product of the two.
    const TARVAffine3D twice(TARVPoint3D(2, 0, 0), TARVPoint3D(0, 2, 0), TARVPoint3D(0, 0, 2));
    EXPECT_TRUE(TARVMorph3D(2.0).isEqual(TARVMorph3D(twice, TARVPoint3D(), 1.0)));
    EXPECT_FALSE(TARVMorph3D(1.0 + 1e-6).isEqual(TARVMorph3D()));
    // The default tolerance is finer than 1E-6; a caller may pass a wider one.
    EXPECT_TRUE(TARVMorph3D(1.0 + 1e-6).isEqual(TARVMorph3D(), 1e-5));
    EXPECT_FALSE(TARVMorph3D(TARVPoint3D(0, 0, 1e-3)).isEqual(TARVMorph3D()));
}

TEST(Box3D, EmptyExtendAndContain) {
    TARVBox3D b;
    EXPECT_TRUE(b.isEmpty());
    EXPECT_DOUBLE_EQ(b.diagonal(), 0.0);
    EXPECT_FALSE(b.isContained(TARVPoint3D()));

    b.ExtendTo(TARVPoint3D(1, 2, 3));
    b.ExtendTo(TARVPoint3D(-1, 0, 5));
    b.ExtendTo(TARVPoint3D(std::nan(""), 100, 100)); // ignored
    // The point with a NaN in x is dropped whole, otherwise its 100 would show up in y and z.
    expectPoint(b.getLow(), -1, 0, 3);
    expectPoint(b.getHigh(), 1, 2, 5);
    EXPECT_DOUBLE_EQ(b.diagonal(), std::sqrt(12.0));
    expectPoint(b.getCorner(0), -1, 0, 3);
    expectPoint(b.getCorner(1), 1, 0, 3);
    // The index is read as bits, with a set bit choosing the high end and bit 0 standing for x: 6
    // is binary 110, so x is low and y and z are high.
    expectPoint(b.getCorner(6), -1, 2, 5);
    expectPoint(b.getCorner(7), 1, 2, 5);

    const TARVBox3D inner(TARVPoint3D(0, 1, 4), TARVPoint3D(0.5, 1.5, 4.5));
    EXPECT_TRUE(b.isContained(inner));
    EXPECT_FALSE(inner.isContained(b));
    // An empty box counts as inside this one but contains nothing itself.
    EXPECT_TRUE(b.isContained(TARVBox3D()));
    EXPECT_FALSE(TARVBox3D().isContained(inner));
    EXPECT_TRUE(b.isContained(TARVPoint3D(1, 2, 5)));
    EXPECT_FALSE(b.isContained(TARVPoint3D(1.1, 2, 5)));
    EXPECT_TRUE(b.isContained(TARVPoint3D(1.1, 2, 5), 0.2));

    TARVBox3D c(TARVPoint3D(10, 10, 10), TARVPoint3D(11, 11, 11));
    // Extending by an empty box must add nothing, not even the origin.
    c.ExtendTo(TARVBox3D());
    expectPoint(c.getLow(), 10, 10, 10);
    c.ExtendTo(b);
    expectPoint(c.getLow(), -1, 0, 3);
    expectPoint(c.getHigh(), 11, 11, 11);

    EXPECT_TRUE(c.reset().IsSuccess());
    EXPECT_TRUE(c.isEmpty());
}

TEST(Domain, EmptyDomain) {
    const Zr_Domain e;
    // An end condition of 0 marks the empty domain; low and high still read 0.0, so they cannot be
    // used to tell it from a real [0, 0].
    EXPECT_EQ(e.endCondition(), 0);
    EXPECT_DOUBLE_EQ(e.low(), 0.0);
    EXPECT_DOUBLE_EQ(e.high(), 0.0);
    EXPECT_DOUBLE_EQ(e.tolerance(), Zr_Def::FuzzKnot);
    EXPECT_FALSE(e.isFinite());
    EXPECT_DOUBLE_EQ(e.length(), 0.0);
    EXPECT_FALSE(e.isContained(0.0));
    EXPECT_TRUE((-e).isEqual(e, 0.0));
    Zr_Domain m = e;
    // Mapping leaves an empty domain empty; with its zeros treated as ends, the offset would give
    // [5, 5].
    EXPECT_TRUE(m.apply(Zr_LinMap(-2, 5)).isEqual(e, 0.0));
    EXPECT_TRUE(Zr_Domain(0, 0.0, 0.0, Zr_Def::FuzzKnot).isEqual(e, 0.0));
    // Made from two ends it is a real (finite) domain, even [0, 0].
    EXPECT_TRUE(Zr_Domain(0.0, 0.0, Zr_Def::FuzzKnot).isFinite());
}

TEST(Domain, NegationAndLinearMaps) {
    const Zr_Domain d(1.0, 3.0, Zr_Def::FuzzKnot);
    EXPECT_TRUE(d.isFinite());
    EXPECT_DOUBLE_EQ(d.length(), 2.0);

    const Zr_Domain n = -d;
    EXPECT_DOUBLE_EQ(n.low(), -3.0);
    EXPECT_DOUBLE_EQ(n.high(), -1.0);

    // Expected ends of [1, 3] under scale * x + offset; a scale of zero collapses both to the
    // offset, 4.
    struct Case {
        double scale, offset, low, high;
    } cases[] = {
        {2.0, 1.0, 3.0, 7.0},
        {-2.0, 1.0, -5.0, -1.0}, // ends swap: -2*3+1, -2*1+1
        {-1.0, 0.0, -3.0, -1.0},
        {1.0, 0.0, 1.0, 3.0},
        {0.0, 4.0, 4.0, 4.0},
    };
    for (const Case& c : cases) {
        Zr_Domain a = d;
        a.apply(Zr_LinMap(c.scale, c.offset));
        EXPECT_DOUBLE_EQ(a.low(), c.low) << c.scale;
        EXPECT_DOUBLE_EQ(a.high(), c.high) << c.scale;
        EXPECT_LE(a.low(), a.high());
        // The tolerance is carried over as it is and not scaled with the ends.
        EXPECT_DOUBLE_EQ(a.tolerance(), Zr_Def::FuzzKnot);
    }

    // A zero end negates to +0.0.
    const Zr_Domain z = -Zr_Domain(0.0, 2.0);
    // The new high end is the negated 0.0, which plain negation would leave as -0.0; that compares
    // equal to 0.0, so the sign bit is tested.
    EXPECT_FALSE(std::signbit(z.high()));
}

TEST(Domain, ContainmentAndPrincipalParameter) {
    const double twoPi = 2 * Zr_Def::TARVPI;
    const Zr_Domain d(0.0, twoPi, Zr_Def::FuzzKnot);
    EXPECT_TRUE(d.isContained(twoPi + 1e-11));
    EXPECT_FALSE(d.isContained(twoPi + 1e-9));
    EXPECT_TRUE(d.isContained(Zr_Domain(1.0, 2.0)));
    EXPECT_FALSE(d.isContained(Zr_Domain(-1.0, 2.0)));
    // Unlike an empty box, an empty domain does not count as contained.
    EXPECT_FALSE(d.isContained(Zr_Domain()));
    EXPECT_TRUE(d.isLow(1e-11));
    EXPECT_TRUE(d.isHigh(twoPi));
    EXPECT_FALSE(d.isHigh(6.0));

    // The parameter is shifted by whole lengths of the domain: 7.0 becomes about 0.717 and -1.0
    // about 5.283. The high end itself wraps to the low one, and an empty domain, having no length
    // to shift by, returns its input.
    EXPECT_NEAR(d.principalParam(7.0), 7.0 - twoPi, 1e-12);
    EXPECT_NEAR(d.principalParam(-1.0), twoPi - 1.0, 1e-12);
    EXPECT_DOUBLE_EQ(d.principalParam(twoPi), 0.0);
    EXPECT_NEAR(d.principalParam(3 * twoPi + 0.5), 0.5, 1e-12);
    EXPECT_DOUBLE_EQ(Zr_Domain().principalParam(7.0), 7.0);
}

TEST(Domain, Span) {
    const Zr_Span empty;
    EXPECT_TRUE(empty.IsSameAs(Zr_Span(), Zr_Def::FuzzPos));
    EXPECT_FALSE(empty.getU().isFinite());

    const Zr_Span s(Zr_Domain(0.0, 1.0), Zr_Domain(2.0, 3.0));
    EXPECT_FALSE(s.IsSameAs(empty, Zr_Def::FuzzPos));
    // A finite [0, 0] x [0, 0] is not the empty span either.
    EXPECT_FALSE(Zr_Span(Zr_Domain(0.0, 0.0), Zr_Domain(0.0, 0.0)).IsSameAs(empty, Zr_Def::FuzzPos));
    // The ends are compared within the given tolerance; FuzzPos accepts a shift of 1E-7 and
    // rejects 1E-5.
    EXPECT_TRUE(s.IsSameAs(Zr_Span(Zr_Domain(0.0, 1.0 + 1e-7), Zr_Domain(2.0, 3.0)), Zr_Def::FuzzPos));
    EXPECT_FALSE(s.IsSameAs(Zr_Span(Zr_Domain(0.0, 1.0 + 1e-5), Zr_Domain(2.0, 3.0)), Zr_Def::FuzzPos));

    double u[2] = {-1, -1}, v[2] = {-1, -1};
    s.GetDoubles(u, v);
    EXPECT_DOUBLE_EQ(u[0], 0.0);
    EXPECT_DOUBLE_EQ(u[1], 1.0);
    EXPECT_DOUBLE_EQ(v[0], 2.0);
    EXPECT_DOUBLE_EQ(v[1], 3.0);
}

TEST(Func, FuzzyComparisons) {
    const double nan = std::nan("");
    EXPECT_TRUE(Zr_Func::equal(1.0, 1.0 + 1e-11, Zr_Def::FuzzReal));
    EXPECT_FALSE(Zr_Func::equal(1.0, 1.0 + 1e-9, Zr_Def::FuzzReal));
    EXPECT_TRUE(Zr_Func::equal(0.0, 0.0001, 0.0001));
    EXPECT_FALSE(Zr_Func::equal(nan, nan, 1.0));

    EXPECT_TRUE(Zr_Func::lesseq(1.05, 1.0, 0.1)); // a <= b + tol
    EXPECT_TRUE(Zr_Func::lesseq(-5.0, 1.0, 0.0));
    EXPECT_FALSE(Zr_Func::lesseq(1.2, 1.0, 0.1));
    EXPECT_FALSE(Zr_Func::lesseq(nan, 1.0, 0.1));

    EXPECT_TRUE(Zr_Func::notInRange(5, 0, 4));
    EXPECT_TRUE(Zr_Func::notInRange(-1, 0, 4));
    EXPECT_FALSE(Zr_Func::notInRange(4, 0, 4));
    EXPECT_FALSE(Zr_Func::notInRange(0, 0, 4));
    EXPECT_FALSE(Zr_Func::notInRange(0.5, 0.0, 1.0));
    // Both ends belong to the range. NaN compares false with everything, yet it has to be reported
    // as outside, so testing for value < low or value > high would not be enough.
    EXPECT_TRUE(Zr_Func::notInRange(nan, 0.0, 1.0));
}

// Time helpers, under POSIX TZ settings (no zone database needed).
class TimeZoneTest : public ::testing::Test {
protected:
    // The text is copied because a later setenv may invalidate the pointer from getenv. hadTz_
    // tells an unset TZ from one set to empty.
    void SetUp() override {
        const char* tz = std::getenv("TZ");
        hadTz_ = tz != nullptr;
        if (tz) savedTz_ = tz;
    }
    void TearDown() override {
        if (hadTz_) setenv("TZ", savedTz_.c_str(), 1);
        else unsetenv("TZ");
        // The zone is reset only after TZ is back, so that the restored setting is the one picked
        // up.
        TARVTime::ResetTimeZone();
        TARVTime::ClearFixedClock();
    }
    static void useZone(const char* tz) {
        setenv("TZ", tz, 1);
        TARVTime::ResetTimeZone();
    }
    bool hadTz_ = false;
    std::string savedTz_;
};

const int64_t k20110712T120000Z = 1310472000;
const int64_t k20110101T000005Z = 1293840005;

TEST_F(TimeZoneTest, ZoneOffsetSignConvention) {
    // Positive secondsWest means behind UTC; hours and minutes are magnitudes, with the direction
    // only in behind. -19800 is 5 * 3600 + 30 * 60 to the east, so 5:30 and not behind.
    struct Case {
        long secondsWest;
        int hours, minutes;
        bool behind;
    } cases[] = {
        {-3600, 1, 0, false}, {18000, 5, 0, true}, {-19800, 5, 30, false}, {12600, 3, 30, true}, {0, 0, 0, false},
    };
    for (const Case& c : cases) {
        const TARVZoneOffset z = TARVTime::ZoneOffsetFromSecondsWest(c.secondsWest);
        EXPECT_EQ(z.hours, c.hours) << c.secondsWest;
        EXPECT_EQ(z.minutes, c.minutes) << c.secondsWest;
        EXPECT_EQ(z.behind, c.behind) << c.secondsWest;
    }
}

TEST_F(TimeZoneTest, UtcAndLocalBreakDown) {
    useZone("ZZZ3:30"); // 3:30 behind UTC
    // POSIX TZ offsets count westward as positive: 3 * 3600 + 30 * 60 = 12600.
    EXPECT_EQ(TARVTime::StandardZoneSecondsWest(), 12600);

    const TARVDateTime u = TARVTime::UtcDateTime(k20110712T120000Z);
    ASSERT_TRUE(u.valid);
    EXPECT_EQ(u.year, 2011);
    EXPECT_EQ(u.month, 7);
    EXPECT_EQ(u.day, 12);
    EXPECT_EQ(u.hour, 12);
    EXPECT_EQ(u.secondsWest, 0);

    const TARVDateTime l = TARVTime::LocalDateTime(k20110712T120000Z);
    ASSERT_TRUE(l.valid);
    EXPECT_EQ(l.day, 12);
    EXPECT_EQ(l.hour, 8);
    EXPECT_EQ(l.minute, 30);
    EXPECT_EQ(l.secondsWest, 12600);

    EXPECT_EQ(TARVTime::FormatUtc(k20110712T120000Z, "%Y-%m-%dT%H:%M:%S"), "2011-07-12T12:00:00");
    EXPECT_EQ(TARVTime::FormatLocal(k20110712T120000Z, "%Y-%m-%dT%H:%M:%S"), "2011-07-12T08:30:00");
    // Too long for the limit, or no format: empty text.
    EXPECT_EQ(TARVTime::FormatUtc(k20110712T120000Z, "%Y-%m-%d", 5), "");
    EXPECT_FALSE(TARVTime::FormatUtc(k20110712T120000Z, "%Y-%m-%d", 5).isNull());
    EXPECT_EQ(TARVTime::FormatUtc(k20110712T120000Z, nullptr), "");
}

TEST_F(TimeZoneTest, DaylightSavingOffsetInForce) {
    // The rule starts daylight saving on the second Sunday of March and ends it on the first
    // Sunday of November. The standard offset checked next leaves it out: 5 * 3600 = 18000.
    useZone("EST5EDT,M3.2.0,M11.1.0");
    EXPECT_EQ(TARVTime::StandardZoneSecondsWest(), 18000);

    const TARVDateTime summer = TARVTime::LocalDateTime(k20110712T120000Z);
    EXPECT_TRUE(summer.dst);
    EXPECT_EQ(summer.hour, 8);
    // Daylight saving moves the clock an hour east: 18000 - 3600 = 14400.
    EXPECT_EQ(summer.secondsWest, 14400);
    EXPECT_EQ(TARVTime::ZoneSecondsWestAt(k20110712T120000Z), 14400);

    // Just after midnight UTC on 1 January is the evening before, locally.
    const TARVDateTime winter = TARVTime::LocalDateTime(k20110101T000005Z);
    EXPECT_FALSE(winter.dst);
    // 00:00:05 less five hours is 19:00:05 on 31 December 2010, so year, month and day all step
    // back.
    EXPECT_EQ(winter.year, 2010);
    EXPECT_EQ(winter.month, 12);
    EXPECT_EQ(winter.day, 31);
    EXPECT_EQ(winter.hour, 19);
    EXPECT_EQ(winter.second, 5);
    EXPECT_EQ(winter.secondsWest, 18000);
}

TEST_F(TimeZoneTest, FixedClock) {
    TARVTime::SetFixedClock(k20110712T120000Z);
    EXPECT_EQ(TARVTime::Now(), k20110712T120000Z);
    TARVTime::ClearFixedClock();
    // With the fixed time cleared, Now follows the real clock, which is expected to stand later
    // than July 2011.
    EXPECT_GT(TARVTime::Now(), k20110712T120000Z);
}
