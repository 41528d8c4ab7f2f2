// The translator's spline utilities: merging, raising, inserting, opening,
// splitting and restricting, checked by evaluation against the reference
// Cox-de Boor sums.
#include "st_splineutil.h"

#include "../host/bspline_reference.h"
#include "Zr_ErrMgr.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <random>
#include <string>
#include <vector>

using bsref::Curve;
using bsref::expectSameCurve;
using bsref::samples;
using bsref::splineOf;
using bsref::H;
using bsref::near;
using bsref::toH;

namespace {

// Stands in for non-finite knots, weights and parameters. NaN compares false with everything,
// itself included, so a range check written only as "reject if below or above" would let it
// through; the tests below expect it to be refused.
const double kNaN = std::numeric_limits<double>::quiet_NaN();

TARVDynamicArray<double> reals(std::initializer_list<double> v) {
    TARVDynamicArray<double> a;
    for (double x : v) a.append(x);
    return a;
}
TARVDynamicArray<int> ints(std::initializer_list<int> v) {
    TARVDynamicArray<int> a;
    for (int x : v) a.append(x);
    return a;
}




// Reference of a file-form partition and polygon.
Curve fileCurve(const Zr_Partition& k, const TARVPolygonWeight3D& poles) {
    // Copies the fully expanded knot list and the poles in homogeneous coordinates, so the
    // reference stays fixed while the same partition and polygon are later changed in place. In
    // file form the list has n + p + 1 knots: ten knots of degree 3 go with six poles.
    Curve c;
    c.p = k.degree();
    for (int i = 0; i < k.n_knots(); ++i) c.U.push_back(k.knot(i));
    for (const auto& q : poles) c.P.push_back(toH(q));
    return c;
}

// Knots are drawn before poles from the shared generator. Swapping the two draws, or adding one,
// changes every later random case of the calling test, though each test seeds its own generator.
Curve randomCurve(std::mt19937& rng, int p, int n, bool clamped) {
    Curve c;
    c.p = p;
    c.U = bsref::randomKnots(rng, p, n, clamped);
    c.P = bsref::randomPoles(rng, n, true);
    return c;
}

// Counts the recorded assertions whose text matches exactly. Records pile up until
// TARVRecorder::clear() is called, so a test clears first when it wants a count that starts at
// zero.
size_t assertions(const std::string& text) {
    size_t n = 0;
    for (const std::string& s : TARVRecorder::texts(TARVRecordKind::Assertion))
        if (s == text) ++n;
    return n;
}

} // namespace

// ---------------------------------------------------------------------------

TEST(SplineUtilMerge, Table) {
    // k and m are the knot values and multiplicities going in, ek and em the lists expected after
    // the merge. Where nothing should merge, both pairs are the same.
    struct Case {
        std::vector<double> k;
        std::vector<int> m;
        std::vector<double> ek;
        std::vector<int> em;
    };
    // Coincident neighbours become one entry whose multiplicity is the sum. In the first row 0
    // appears twice with multiplicity 2 and becomes one 0 with 4, the single 1 stays, and the two
    // 2s become one 2 with 4.
    const Case cases[] = {
        {{0, 0, 1, 2, 2}, {2, 2, 1, 2, 2}, {0, 1, 2}, {4, 1, 4}},
        {{0, 1, 1, 2}, {4, 1, 1, 4}, {0, 1, 2}, {4, 2, 4}},
        {{0, 0, 1, 2, 3, 3}, {2, 2, 1, 1, 2, 2}, {0, 1, 2, 3}, {4, 1, 1, 4}},
        {{0, 1, 2, 2, 2}, {4, 1, 2, 1, 1}, {0, 1, 2}, {4, 1, 4}},
        // Relative gaps within the tolerance; a chain is one group with the
        // value of its last member.
        {{0, 1e-12, 2e-12, 10}, {1, 1, 1, 2}, {2e-12, 10}, {3, 2}},
        {{0, 1, 2}, {3, 1, 3}, {0, 1, 2}, {3, 1, 3}},
        // Equal first and last value, a single value, non-finite span,
        // lists of different lengths: unchanged.
        {{1, 1}, {2, 2}, {1, 1}, {2, 2}},
        {{1, 1, 1}, {2, 1, 2}, {1, 1, 1}, {2, 1, 2}},
        {{5}, {3}, {5}, {3}},
        {{0, 0, std::numeric_limits<double>::infinity()}, {1, 1, 1}, {0, 0, std::numeric_limits<double>::infinity()}, {1, 1, 1}},
        {{0, 0, kNaN}, {1, 1, 1}, {0, 0, kNaN}, {1, 1, 1}},
        {{0, 0, 1}, {1, 1}, {0, 0, 1}, {1, 1}},
    };
    for (const Case& c : cases) {
        TARVDynamicArray<double> k;
        TARVDynamicArray<int> m;
        for (double v : c.k) k.append(v);
        for (int v : c.m) m.append(v);
        // Works in place on both lists, which must shrink together; the two size checks come
        // first, as the loops below index by the expected sizes.
        mergeCoincidentKnots(k, m);
        ASSERT_EQ(k.GetSize(), static_cast<int>(c.ek.size()));
        ASSERT_EQ(m.GetSize(), static_cast<int>(c.em.size()));
        for (size_t i = 0; i < c.ek.size(); ++i) {
            // NaN is not equal to itself, so an expected NaN needs its own test. The other values
            // are compared exactly: the merge has to keep one of the given values and not average
            // them.
            if (std::isnan(c.ek[i])) EXPECT_TRUE(std::isnan(k[i]));
            else EXPECT_EQ(k[i], c.ek[i]);
        }
        for (size_t i = 0; i < c.em.size(); ++i) EXPECT_EQ(m[i], c.em[i]);
    }
    // Empty lists are accepted and stay empty.
    TARVDynamicArray<double> e;
    TARVDynamicArray<int> em;
    mergeCoincidentKnots(e, em);
    EXPECT_TRUE(e.isEmpty());
}

TEST(SplineUtilRaise, UnclampedFileEndsToClampedKernelCurve) {
    std::mt19937 rng(11);
    // Cubic, knots 0..9 all of multiplicity 1: six poles, domain [3, 6].
    Zr_Partition T(3, reals({0, 1, 2, 3, 4, 5, 6, 7, 8, 9}), ints({1, 1, 1, 1, 1, 1, 1, 1, 1, 1}), false);
    TARVPolygonWeight3D P = bsref::polygonOf(bsref::randomPoles(rng, 6, true));
    // Taken before the first raise, because raiseKnotMultiplicity changes P and T themselves. The
    // domain runs from knot index p to the last index minus p, here from U[3] = 3 to U[6] = 6.
    const Curve ref = fileCurve(T, P);
    ASSERT_DOUBLE_EQ(ref.lo(), 3.0);
    ASSERT_DOUBLE_EQ(ref.hi(), 6.0);

    const int b0 = T.breakIndex(3);
    // Going from multiplicity 1 to 3 inserts the knot twice, and each insertion adds one pole and
    // one knot: 6 poles become 8 and 10 knots become 12.
    ASSERT_TRUE(raiseKnotMultiplicity(P, T, b0, 3));
    EXPECT_EQ(P.GetSize(), 8);
    EXPECT_EQ(T.n_knots(), 12);
    EXPECT_EQ(T.mltp(b0), 3);
    // The end break has to be looked up after the first raise, since the two new knots shifted the
    // knot indices. The list now is 0 1 2 3 3 3 4 5 6 7 8 9, and index 12 - 3 - 1 = 8 holds the
    // value 6.
    const int b1 = T.breakIndex(T.n_knots() - 3 - 1);
    EXPECT_DOUBLE_EQ(T.brk(b1), 6.0);
    ASSERT_TRUE(raiseKnotMultiplicity(P, T, b1, 3));
    EXPECT_EQ(P.GetSize(), 10);
    EXPECT_EQ(T.n_knots(), 14);
    const Curve raised = fileCurve(T, P);
    // Knot insertion must not change the curve, so value and first derivative are compared with
    // the curve as it was before both raises.
    for (double t : samples(rng, 3.0, 6.0)) {
        EXPECT_TRUE(near(raised.eval(t), ref.eval(t)));
        EXPECT_TRUE(near(raised.eval(t, 1), ref.eval(t, 1)));
    }
    // Clamped now: restricting the kernel curve to the knot domain.
    TARVDynamicArray<double> lb;
    TARVDynamicArray<int> lm;
    // Goes from file form to kernel form: the list is taken out of T and given to a partition
    // built with the kernel flag, with the poles unchanged.
    T.breakMultList(lb, lm, false, false);
    const TARVBSpline3D S(Zr_Partition(3, lb, lm, true), P, false);
    ASSERT_TRUE(S.isValid());
    TARVBSpline3D R;
    splitBSplineToDomain(TARVBSplineSplitUtilWeight3D(S), R, Zr_Domain(3.0, 6.0));
    ASSERT_TRUE(R.isValid());
    // The breaks 3, 4, 5, 6 with multiplicities 3, 1, 1, 3 give 8 kernel knots, and 8 - 3 + 1 = 6
    // poles. The knots outside the domain and their poles are gone.
    EXPECT_EQ(R.numPoles(), 6);
    EXPECT_EQ(R.knots().mltp(0), 3);
    EXPECT_TRUE(R.domain().isEqual(Zr_Domain(3.0, 6.0), 0.0));
    expectSameCurve(R, ref, samples(rng, 3.0, 6.0));

    // Raising to a multiplicity already there: false, nothing changes.
    const TARVPolygonWeight3D keepP = P;
    // Full copies, so that the refused calls can be checked for leaving poles and partition
    // exactly as they were.
    const Zr_Partition keepT = T;
    EXPECT_FALSE(raiseKnotMultiplicity(P, T, b0, 3));
    EXPECT_FALSE(raiseKnotMultiplicity(P, T, b0, 2));
    EXPECT_FALSE(raiseKnotMultiplicity(P, T, b0, 9));  // taken as the degree
    EXPECT_TRUE(P == keepP);
    EXPECT_TRUE(T == keepT);
}

TEST(SplineUtilRaise, FileFormInteriorAndEndBreaks) {
    std::mt19937 rng(12);
    // Degrees 1 to 4 take turns, with 4 to 6 poles more than the degree and clamped knots in every
    // second round.
    for (int round = 0; round < 12; ++round) {
        const int p = 1 + round % 4;
        const Curve ref = randomCurve(rng, p, p + 4 + round % 3, round % 2 == 0);
        TARVDynamicArray<double> b;
        TARVDynamicArray<int> m;
        bsref::breaksOf(ref.U, b, m);
        const Zr_Partition T0(p, b, m, false);
        ASSERT_TRUE(T0.isValid());
        // Runs over the breaks of the domain with both ends included. Breaks before begin() or
        // after end() exist only in unclamped partitions and are refused, as the next test shows.
        for (int brk = T0.begin(); brk <= T0.end(); ++brk) {
            for (int r = 1; r <= p; ++r) {
                SCOPED_TRACE(::testing::Message() << "p " << p << " break " << brk << " r " << r);
                // Each combination starts from fresh copies, as a raise that succeeds changes both
                // the partition and the polygon.
                Zr_Partition T = T0;
                TARVPolygonWeight3D P = bsref::polygonOf(ref.P);
                const bool raised = raiseKnotMultiplicity(P, T, brk, r);
                // The result tells whether anything changed, not whether the multiplicity is
                // sufficient: a break that already has r or more gives false. A multiplicity is
                // never lowered, hence the maximum in the next check.
                EXPECT_EQ(raised, T0.mltp(brk) < r);
                EXPECT_EQ(T.mltp(brk), std::max(T0.mltp(brk), r));
                // Poles and knots must grow in step. A break raised from 1 to 3 needs exactly two
                // more poles, or the partition no longer fits the polygon.
                EXPECT_EQ(P.GetSize(), T.numPoles());
                const Curve c = fileCurve(T, P);
                for (double t : samples(rng, ref.lo(), ref.hi(), 6)) EXPECT_TRUE(near(c.eval(t), ref.eval(t)));
            }
        }
    }
}

TEST(SplineUtilRaise, RefusesBadInput) {
    std::mt19937 rng(13);
    const Curve ref = randomCurve(rng, 3, 7, false);
    TARVDynamicArray<double> b;
    TARVDynamicArray<int> m;
    bsref::breaksOf(ref.U, b, m);
    const Zr_Partition T0(3, b, m, false);
    const TARVPolygonWeight3D P0 = bsref::polygonOf(ref.P);
    // Polygon and partition are taken by value, so every call works on its own copies and P0 and
    // T0 stay good for the next one. Refused means: false returned, same number of poles, same
    // partition.
    auto refused = [&](TARVPolygonWeight3D P, Zr_Partition T, int brk, int r) {
        const Zr_Partition keepT = T;
        const int n = P.GetSize();
        const bool ok = raiseKnotMultiplicity(P, T, brk, r);
        return !ok && P.GetSize() == n && T == keepT;
    };
    EXPECT_TRUE(refused(P0, T0, -1, 3));
    EXPECT_TRUE(refused(P0, T0, T0.n_brk(), 3));
    // A target multiplicity below 1 is refused and not taken as "nothing to do".
    EXPECT_TRUE(refused(P0, T0, 4, 0));
    TARVPolygonWeight3D fewer = P0;
    // One pole too few for the knots: the sizes are checked before any pole is blended.
    fewer.pop_back();
    EXPECT_TRUE(refused(fewer, T0, 4, 3));
    // A weight must be greater than zero. NaN is listed as well because a check for w <= 0 alone
    // would not catch it.
    for (double w : {0.0, -2.0, kNaN}) {
        TARVPolygonWeight3D bad = P0;
        bad[3].SetWeight(w);
        EXPECT_TRUE(refused(bad, T0, 4, 3));
    }
    EXPECT_TRUE(refused(P0, Zr_Partition(3, b, m, true), 4, 3));  // kernel form
    // Zero-length knot spans cannot occur in a valid partition; a broken one
    // is refused.
    EXPECT_TRUE(refused(P0, Zr_Partition(3, reals({0, 1, 1, 2}), ints({4, 1, 1, 4}), false), 1, 3));
    // A break outside the domain (before it) cannot be raised in range.
    EXPECT_TRUE(refused(P0, T0, 0, 3));
}

// ---------------------------------------------------------------------------

TEST(SplineUtilKernel, RaiseBreakAndInsertKnotKeepTheCurve) {
    std::mt19937 rng(21);
    for (int round = 0; round < 10; ++round) {
        const int p = 1 + round % 4;
        const Curve ref = randomCurve(rng, p, p + 5, round % 3 == 0);
        const TARVBSpline3D S = splineOf(ref);
        const Zr_Partition& K = S.knots();
        for (int b = 0; b < K.n_brk(); ++b) {
            // Goes one past the degree on purpose: the request is cut down to p, so for a cubic r
            // = 4 behaves exactly like r = 3.
            for (int r = 1; r <= p + 1; ++r) {
                SCOPED_TRACE(::testing::Message() << "p " << p << " break " << b << " r " << r);
                St_BSpline3D s(S);
                const bool inRange = b >= K.begin() && b <= K.end();
                // A raise is expected only for a break within the domain whose multiplicity is
                // below the capped target. Any other request must return false and leave the knots
                // equal to the original ones.
                const bool expect = inRange && K.mltp(b) < std::min(r, p);
                EXPECT_EQ(s.raiseBreakMultiplicity(b, r), expect);
                if (!expect) {
                    EXPECT_TRUE(s.knots() == K);
                    continue;
                }
                EXPECT_EQ(s.knots().mltp(b), std::min(r, p));
                expectSameCurve(s, ref, samples(rng, ref.lo(), ref.hi(), 8));
            }
        }
        // New values, break values and the ends within FuzzReal.
        std::uniform_real_distribution<double> u(ref.lo(), ref.hi());
        // Two new values, an existing break, both ends, and both ends moved 5e-11 outwards. The
        // last two lie within the tolerance and must count as the end break; the loop further down
        // moves the ends by 3e-10 and expects a refusal.
        const double ts[] = {u(rng), u(rng), K.brk(K.begin() + 1), ref.lo(), ref.hi(), ref.hi() + 5e-11, ref.lo() - 5e-11};
        for (double t : ts) {
            for (int r = 1; r <= p; ++r) {
                SCOPED_TRACE(::testing::Message() << "p " << p << " t " << t << " r " << r);
                St_BSpline3D s(S);
                // The returned flag is not checked here. What counts is the state afterwards: a
                // break is found at t and has at least multiplicity r, possibly more if it was
                // there before.
                s.insertKnot(t, r);
                int b = -1;
                ASSERT_TRUE(s.knots().bsearch(t, b));
                EXPECT_GE(s.knots().mltp(b), r);
                expectSameCurve(s, ref, samples(rng, ref.lo(), ref.hi(), 8));
            }
        }
        // Just outside the range: false, nothing changes.
        for (double t : {ref.lo() - 3e-10, ref.hi() + 3e-10, ref.hi() + 1.0, kNaN}) {
            St_BSpline3D s(S);
            EXPECT_FALSE(s.insertKnot(t, 1)) << t;
            EXPECT_TRUE(s.knots() == K);
        }
    }
}

TEST(SplineUtilKernel, RefusesInvalidSplines) {
    std::mt19937 rng(24);
    const Curve ref = randomCurve(rng, 3, 7, false);
    const TARVBSpline3D good = splineOf(ref);
    // Collects one spline for each way of being invalid: a weight that is zero, negative or NaN, a
    // NaN coordinate, a pole too few for the knots, and a default-constructed spline. All of them
    // go through the same calls below.
    std::vector<TARVBSpline3D> bad;
    for (double w : {0.0, -1.0, kNaN}) {
        TARVPolygonWeight3D poles = good.poles();
        poles[3].SetWeight(w);
        bad.emplace_back(good.knots(), poles, false);
    }
    TARVPolygonWeight3D nanPoles = good.poles();
    nanPoles[2].SetWeightedCoords(TARVPoint3D(0, kNaN, 0));
    bad.emplace_back(good.knots(), nanPoles, false);
    TARVPolygonWeight3D fewer = good.poles();
    fewer.pop_back();
    bad.emplace_back(good.knots(), fewer, false);
    bad.emplace_back();
    const double mid = 0.5 * (ref.lo() + ref.hi());
    for (const TARVBSpline3D& b : bad) {
        St_BSpline3D s(b);
        // Also runs for the default-constructed spline, so begin() has to be callable on an empty
        // partition and the raise must refuse whatever index it gives.
        EXPECT_FALSE(s.raiseBreakMultiplicity(s.knots().begin(), 3));
        EXPECT_FALSE(s.insertKnot(mid, 1));
        // Only the number of poles is compared. Some of these splines hold NaN, which would make a
        // comparison by value fail even for an untouched polygon.
        EXPECT_EQ(s.poles().GetSize(), b.poles().GetSize());
        EXPECT_TRUE(s.openPeriodicAt(mid).isEmpty());
        TARVBSpline3D l, r;
        EXPECT_FALSE(splitBSplineAt(b, mid, l, r));
        TARVRecorder::clear();
        // Starts as a good spline, so the check for an empty result proves that a failed
        // restriction clears its output and does not just leave it alone.
        TARVBSpline3D R = good;
        splitBSplineToDomain(TARVBSplineSplitUtilWeight3D(b), R, Zr_Domain(ref.lo() + 0.1, mid));
        EXPECT_TRUE(R.isEmpty());
    }
    // Drops whatever the failing calls reported, so that it does not count in a later test.
    TARVRecorder::clear();
}

TEST(SplineUtilKernel, UnclampedCubicEndRaisedInsideTheKernelSpline) {
    std::mt19937 rng(22);
    Curve ref;
    ref.p = 3;
    ref.U = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9};
    ref.P = bsref::randomPoles(rng, 6, true);
    // Raises either the first or the last domain break, each on a new spline, since the raise
    // changes the spline itself.
    for (bool atEnd : {false, true}) {
        St_BSpline3D s(splineOf(ref));
        const int b = atEnd ? s.knots().end() : s.knots().begin();
        ASSERT_TRUE(s.raiseBreakMultiplicity(b, 3));
        EXPECT_EQ(s.numPoles(), 8);
        // Kernel form has n + p - 1 knots, so 8 poles of degree 3 go with 10 knots. The file form
        // of the same curve has 12.
        EXPECT_EQ(s.knots().n_knots(), 8 + 2);
        EXPECT_EQ(s.knots().mltp(b), 3);
        expectSameCurve(s, ref, samples(rng, 3.0, 6.0));
    }
}

TEST(SplineUtilKernel, RowSplinesBlendRowByRow) {
    std::mt19937 rng(23);
    // Rows of three poles: column c is the curve of ref scaled by c + 1.
    const Curve ref = randomCurve(rng, 3, 7, false);
    TARVPolygonNetWeight3D rows;
    for (const H& h : ref.P) {
        TARVPolygonWeight3D row;
        // The factor applies to the weight too, so all three columns describe the same points in
        // space and differ only in homogeneous coordinates. That is why the check below uses
        // evalHomogeneous: after dividing by the weight, swapped columns would look alike.
        for (int c = 0; c < 3; ++c) row.append((c + 1.0) * bsref::fromH(h));
        rows.append(row);
    }
    const TARVBSplinePolygon3D S(bsref::kernelOf(3, ref.U), rows, false);
    ASSERT_TRUE(S.isValid());
    auto expectSameRows = [&](const TARVBSplinePolygon3D& s, double lo, double hi) {
        ASSERT_TRUE(s.isValid());
        for (double t : samples(rng, lo, hi, 6)) {
            // One entry per derivative order, and order 0 is all that is asked for. The entry is a
            // whole row, which is then indexed by column.
            TARVPolygonWeight3D out[1];
            ASSERT_TRUE(s.evalHomogeneous(t, 0, out));
            for (int c = 0; c < 3; ++c) {
                H e = ref.eval(t);
                for (double& v : e) v *= c + 1.0;
                EXPECT_TRUE(near(toH(out[0][static_cast<size_t>(c)]), e)) << t;
            }
        }
    };
    St_BSplinePolygon3D a(S);
    ASSERT_TRUE(a.raiseBreakMultiplicity(a.knots().begin(), 3));
    expectSameRows(a, ref.lo(), ref.hi());
    St_BSplinePolygon3D b(S);
    ASSERT_TRUE(b.insertKnot(0.5 * (ref.lo() + ref.hi()), 2));
    expectSameRows(b, ref.lo(), ref.hi());

    // Cuts at 40 percent of the domain. The left part is checked up to this value and the right
    // part from it on, each against the uncut reference.
    const double mid = ref.lo() + 0.4 * (ref.hi() - ref.lo());
    TARVBSplinePolygon3D l, r;
    ASSERT_TRUE(splitBSplinePolygonAt(S, mid, l, r));
    expectSameRows(l, ref.lo(), mid);
    expectSameRows(r, mid, ref.hi());
    TARVBSplinePolygon3D sub;
    // Both ends lie inside the domain, so this needs a cut on each side, while the reference keeps
    // its original knots.
    splitBSplinePolygonToDomain(TARVBSplineSplitUtilPolygonWeight3D(S), sub, Zr_Domain(mid, ref.hi() - 0.1));
    EXPECT_TRUE(sub.domain().isEqual(Zr_Domain(mid, ref.hi() - 0.1), 1e-12));
    expectSameRows(sub, mid, ref.hi() - 0.1);

    TARVRecorder::clear();
    TARVBSplinePolygon3D bad;
    // A default-constructed domain and a domain reaching below the spline fail in different
    // checks, and each must report its own text exactly once.
    splitBSplinePolygonToDomain(TARVBSplineSplitUtilPolygonWeight3D(S), bad, Zr_Domain());
    EXPECT_TRUE(bad.isEmpty());
    EXPECT_EQ(assertions("st_splineutil line 790"), 1u);
    splitBSplinePolygonToDomain(TARVBSplineSplitUtilPolygonWeight3D(S), bad, Zr_Domain(ref.lo() - 1, ref.hi()));
    EXPECT_TRUE(bad.isEmpty());
    EXPECT_EQ(assertions("st_splineutil line 791"), 1u);
    TARVRecorder::clear();
}

// ---------------------------------------------------------------------------

TEST(SplineUtilPeriodic, OpenAtEveryBreakAndBetween) {
    std::mt19937 rng(31);
    // Degree, number of poles in one period, and multiplicity of the knot at the seam. The last
    // case has seam = p, so no knot has to be added there to open the curve.
    struct Case {
        int p, K, seam;
    };
    for (const Case c : {Case{1, 5, 1}, Case{2, 6, 1}, Case{3, 7, 1}, Case{3, 8, 2}, Case{3, 6, 3}}) {
        const bsref::Periodic ref = bsref::randomPeriodic(rng, c.p, c.K, c.seam, true);
        // The reference writes the period out as an ordinary curve with repeated poles, and the
        // flag asks splineOf for a periodic spline. The assertion that follows makes sure that it
        // was accepted as one.
        const St_BSpline3D s(splineOf(ref.unrolled(), true));
        ASSERT_TRUE(s.isPeriodic());
        const Zr_Partition& T = s.knots();
        std::vector<double> ts;
        // Opening is tried at each break and halfway between neighbours, then at the same places
        // two periods later and one period earlier, and finally just before the end of the period,
        // where t must be taken as the seam.
        for (int b = 0; b < T.n_brk(); ++b) ts.push_back(T.brk(b));
        for (int b = 0; b + 1 < T.n_brk(); ++b) ts.push_back(0.5 * (T.brk(b) + T.brk(b + 1)));
        // The count is fixed before the loop because the loop appends to the same vector; testing
        // against ts.size() would never end.
        const size_t base = ts.size();
        for (size_t i = 0; i < base; ++i) {
            ts.push_back(ts[i] + 2 * ref.L);
            ts.push_back(ts[i] - ref.L);
        }
        ts.push_back(ref.b0 + ref.L - 1e-12);
        for (double t : ts) {
            SCOPED_TRACE(::testing::Message() << "p " << c.p << " seam " << c.seam << " t " << t);
            const TARVBSpline3D o = s.openPeriodicAt(t);
            ASSERT_TRUE(o.isValid());
            EXPECT_FALSE(o.isPeriodic());
            // One pole more than the period has after t is raised to p.
            int b = -1;
            // The breaks cover one period only, so t is first brought into it. A value between
            // breaks has multiplicity 0.
            const int mt = T.bsearch(s.domain().principalParam(t), b) ? T.mltp(b) : 0;
            // With p = 3 and K = 7, opening between breaks gives 7 + 3 + 1 = 11 poles, and opening
            // at a simple break gives 7 + 2 + 1 = 10.
            EXPECT_EQ(o.numPoles(), c.K + (c.p - mt) + 1);
            EXPECT_EQ(o.knots().mltp(0), c.p);
            EXPECT_EQ(o.knots().mltp(o.knots().n_brk() - 1), c.p);
            // The opened curve starts at t itself and not at its equivalent in the principal
            // period, so a t two periods later gives a domain two periods later.
            EXPECT_TRUE(o.domain().isEqual(Zr_Domain(t, t + ref.L), 1e-9));
            // Inside the domain value and first derivative are compared, at the two ends only the
            // value, since the derivative may jump at a break.
            expectSameCurve(o, ref, samples(rng, o.domain().low(), o.domain().high(), 12, false), 1, 1e-8);
            expectSameCurve(o, ref, {o.domain().low(), o.domain().high()}, 0, 1e-8);
        }
    }
    // Not periodic: empty.
    const Curve open = randomCurve(rng, 3, 6, true);
    EXPECT_TRUE(St_BSpline3D(splineOf(open)).openPeriodicAt(0.0).isEmpty());
    // Asking for a periodic spline is not enough: with the knots and poles of an open curve the
    // result must still be empty.
    EXPECT_TRUE(St_BSpline3D(splineOf(open, true)).openPeriodicAt(0.0).isEmpty());
}

TEST(SplineUtilPeriodic, RaiseInsertAndRowsOfAPeriodicSpline) {
    std::mt19937 rng(32);
    const bsref::Periodic ref = bsref::randomPeriodic(rng, 3, 7, 1, true);
    const St_BSpline3D s(splineOf(ref.unrolled(), true));
    St_BSpline3D a(s);
    // The spline has to stay periodic after the raise, so the repeated poles must still agree; the
    // comparison runs over one whole period.
    ASSERT_TRUE(a.raiseBreakMultiplicity(2, 3));
    EXPECT_TRUE(a.isPeriodic());
    EXPECT_EQ(a.knots().mltp(2), 3);
    expectSameCurve(a, ref, samples(rng, ref.b0, ref.b0 + ref.L, 12, false));
    St_BSpline3D b(s);
    ASSERT_TRUE(b.insertKnot(ref.b0 + 0.37 * ref.L, 2));
    expectSameCurve(b, ref, samples(rng, ref.b0, ref.b0 + ref.L, 12, false));
    // Unlike openPeriodicAt, insertKnot does not bring its parameter into the period: a value
    // beyond the end is refused even though the curve is periodic.
    EXPECT_FALSE(St_BSpline3D(s).insertKnot(ref.b0 + ref.L + 1.0, 1));

    // Row splines: rows wrap as poles; opened rows blend like the curve.
    TARVPolygonNetWeight3D rows;
    const Curve un = ref.unrolled();
    // Each row holds the same pole twice, so both columns follow the reference curve and checking
    // one of them is enough.
    for (const H& h : un.P) rows.append(TARVPolygonWeight3D(2, bsref::fromH(h)));
    const St_BSplinePolygon3D sp(TARVBSplinePolygon3D(bsref::kernelOf(3, un.U), rows, true));
    ASSERT_TRUE(sp.isPeriodic());
    const double t = ref.b0 + 0.61 * ref.L;
    const TARVBSplinePolygon3D o = sp.openPeriodicAt(t);
    ASSERT_TRUE(o.isValid());
    EXPECT_TRUE(o.domain().isEqual(Zr_Domain(t, t + ref.L), 1e-9));
    for (double x : samples(rng, t, t + ref.L, 8, false)) {
        TARVPolygonWeight3D out[1];
        ASSERT_TRUE(o.evalHomogeneous(x, 0, out));
        EXPECT_TRUE(near(toH(out[0][1]), ref.eval(x), 1e-8));
    }
}

// ---------------------------------------------------------------------------

TEST(SplineUtilSplit, SplitAtKeepsBothSegments) {
    std::mt19937 rng(41);
    for (int round = 0; round < 8; ++round) {
        const int p = 1 + round % 4;
        const Curve ref = randomCurve(rng, p, p + 6, round % 2 == 1);
        const TARVBSpline3D S = splineOf(ref);
        std::uniform_real_distribution<double> u(ref.lo(), ref.hi());
        // Two random cuts and one at an existing break, where fewer knots have to be added than in
        // the middle of a span.
        for (double t : {u(rng), S.knots().brk(S.knots().begin() + 1), u(rng)}) {
            SCOPED_TRACE(::testing::Message() << "p " << p << " t " << t);
            TARVBSpline3D l, r;
            ASSERT_TRUE(splitBSplineAt(TARVBSplineSplitUtilWeight3D(S), t, l, r));
            EXPECT_TRUE(l.domain().isEqual(Zr_Domain(ref.lo(), t), 1e-12));
            EXPECT_TRUE(r.domain().isEqual(Zr_Domain(t, ref.hi()), 1e-12));
            // Both segments are clamped at the cut: in kernel form that means multiplicity p, so
            // each one starts or ends exactly on its outer pole.
            EXPECT_EQ(l.knots().mltp(l.knots().n_brk() - 1), p);
            EXPECT_EQ(r.knots().mltp(0), p);
            // At a break the derivative jumps (degree 1): ends by value.
            expectSameCurve(l, ref, samples(rng, ref.lo(), t, 6, false));
            expectSameCurve(r, ref, samples(rng, t, ref.hi(), 6, false));
            expectSameCurve(l, ref, {ref.lo(), t}, 0);
            expectSameCurve(r, ref, {t, ref.hi()}, 0);
            TARVBSpline3D l2, r2;
            // The same split called with the spline itself must give the same left segment, bit
            // for bit, as with the split utility.
            ASSERT_TRUE(splitBSplineAt(S, t, l2, r2));
            EXPECT_TRUE(l2.knots() == l.knots() && l2.poles() == l.poles());
        }
        // At the ends one segment is not made: its output keeps its value.
        TARVBSpline3D l, r;
        // A recognisable spline of another degree is put into l beforehand. Splitting at the low
        // end makes no left segment, so l must still hold it, while r receives the whole curve.
        const TARVBSpline3D marker = splineOf(randomCurve(rng, 1, 3, true));
        l = marker;
        ASSERT_TRUE(splitBSplineAt(S, ref.lo(), l, r));
        EXPECT_TRUE(l.poles() == marker.poles());
        expectSameCurve(r, ref, samples(rng, ref.lo(), ref.hi(), 6));
    }
    // Periodic and invalid splines: false, outputs unchanged.
    const bsref::Periodic per = bsref::randomPeriodic(rng, 2, 5, 1, false);
    TARVBSpline3D l, r;
    // A single cut of a closed curve does not give two segments, so the periodic spline is
    // refused; the same curve without the flag fails below only because of the NaN parameter.
    EXPECT_FALSE(splitBSplineAt(splineOf(per.unrolled(), true), per.b0 + 0.5, l, r));
    EXPECT_TRUE(l.isEmpty() && r.isEmpty());
    EXPECT_FALSE(splitBSplineAt(TARVBSpline3D(), 0.5, l, r));
    EXPECT_FALSE(splitBSplineAt(splineOf(per.unrolled()), kNaN, l, r));
    EXPECT_TRUE(l.isEmpty() && r.isEmpty());
}

TEST(SplineUtilSplit, SplitToDomain) {
    std::mt19937 rng(42);
    for (int round = 0; round < 6; ++round) {
        const int p = 1 + round % 4;
        const Curve ref = randomCurve(rng, p, p + 6, round % 2 == 0);
        const TARVBSpline3D S = splineOf(ref);
        const double lo = ref.lo(), hi = ref.hi(), len = hi - lo;
        // The whole domain, a part at each end, a part in the middle, and a domain 1e-11 short of
        // both ends, which lies within the tolerance of the ends.
        const Zr_Domain ds[] = {Zr_Domain(lo, hi), Zr_Domain(lo, lo + 0.35 * len), Zr_Domain(lo + 0.6 * len, hi),
                                Zr_Domain(lo + 0.2 * len, lo + 0.7 * len), Zr_Domain(lo + 1e-11, hi - 1e-11)};
        for (const Zr_Domain& d : ds) {
            SCOPED_TRACE(::testing::Message() << "p " << p << " [" << d.low() << ", " << d.high() << "]");
            TARVBSpline3D R;
            const TARVBSpline3D& back = splitBSplineToDomain(TARVBSplineSplitUtilWeight3D(S), R, d);
            // The function returns its own output argument, not a copy, so that calls can be
            // chained.
            EXPECT_EQ(&back, &R);
            ASSERT_TRUE(R.isValid());
            EXPECT_TRUE(R.domain().isEqual(d, 1e-10));
            expectSameCurve(R, ref, samples(rng, d.low(), d.high(), 8));
        }
    }
    // Periodic: comes back open, from lo, also across the seam (b0) and
    // periods away from the principal one.
    for (int round = 0; round < 4; ++round) {
        const bsref::Periodic per = bsref::randomPeriodic(rng, 1 + round, 7, 1 + round % 2, round % 2 == 0);
        const TARVBSpline3D P = splineOf(per.unrolled(), true);
        ASSERT_TRUE(P.isPeriodic());
        const double b0 = per.b0, L = per.L;
        // Includes ranges across the seam and a full period that starts in the middle. The last
        // one lies three periods back: adding 3 L to b0 - 2.9 L and b0 - 2.2 L gives b0 + 0.1 L
        // and b0 + 0.8 L.
        for (const Zr_Domain& d : {Zr_Domain(b0, b0 + L), Zr_Domain(b0 + 0.25 * L, b0 + 0.8 * L), Zr_Domain(b0 + 0.5 * L, b0 + L),
                                   Zr_Domain(b0, b0 + 0.3 * L), Zr_Domain(b0 - 0.3 * L, b0 + 0.4 * L), Zr_Domain(b0 - 0.5 * L, b0 + 0.5 * L),
                                   Zr_Domain(b0 + 0.7 * L, b0 + 1.2 * L), Zr_Domain(b0 - 2.9 * L, b0 - 2.2 * L)}) {
            SCOPED_TRACE(::testing::Message() << "periodic p " << P.degree() << " [" << d.low() << ", " << d.high() << "]");
            TARVBSpline3D R;
            splitBSplineToDomain(TARVBSplineSplitUtilWeight3D(P), R, d);
            ASSERT_TRUE(R.isValid());
            EXPECT_FALSE(R.isPeriodic());
            EXPECT_TRUE(R.domain().isEqual(d, 1e-9));
            expectSameCurve(R, per, samples(rng, d.low(), d.high(), 8, false), 1, 1e-8);
            expectSameCurve(R, per, {d.low(), d.high()}, 0, 1e-8);
        }
        // More than a period is refused.
        TARVRecorder::clear();
        TARVBSpline3D R;
        // The range is 0.5 + 0.6 = 1.1 periods long. It must be reported and give an empty result,
        // not a curve that runs over itself.
        splitBSplineToDomain(TARVBSplineSplitUtilWeight3D(P), R, Zr_Domain(b0 - 0.5 * L, b0 + 0.6 * L));
        EXPECT_TRUE(R.isEmpty());
        EXPECT_EQ(assertions("st_splineutil line 669"), 1u);
        TARVRecorder::clear();
    }
}

TEST(SplineUtilSplit, FailedDomainChecksAreReported) {
    std::mt19937 rng(43);
    const Curve ref = randomCurve(rng, 3, 7, true);
    const TARVBSplineSplitUtilWeight3D util(splineOf(ref));
    TARVRecorder::clear();
    TARVBSpline3D R = splineOf(ref);
    splitBSplineToDomain(util, R, Zr_Domain());
    EXPECT_TRUE(R.isEmpty());
    EXPECT_EQ(assertions("st_splineutil line 668"), 1u);
    // Refilled before each call, so every empty result comes from that call and not from the one
    // before.
    R = splineOf(ref);
    splitBSplineToDomain(util, R, Zr_Domain(ref.lo(), kNaN));
    EXPECT_TRUE(R.isEmpty());
    // The recorder is not cleared in between, so the NaN end brings the count of the same text to
    // two: a NaN domain fails the same check as an empty one.
    EXPECT_EQ(assertions("st_splineutil line 668"), 2u);
    R = splineOf(ref);
    splitBSplineToDomain(util, R, Zr_Domain(ref.lo() - 0.5, ref.hi()));
    EXPECT_TRUE(R.isEmpty());
    EXPECT_EQ(assertions("st_splineutil line 669"), 1u);
    // Two reports of the first kind and one of the second make three in total, which shows that
    // the failing calls report nothing else.
    EXPECT_EQ(TARVRecorder::count(TARVRecordKind::Assertion), 3u);
    TARVRecorder::clear();

    // The host's abort passes through.
    Zr_ErrMgr::setAbortHook([] { return true; });
    EXPECT_THROW(splitBSplineToDomain(util, R, Zr_Domain()), TARVAbortException);
    Zr_ErrMgr::setAbortHook(nullptr);
    TARVRecorder::clear();
}

// ---------------------------------------------------------------------------

namespace {

// Tensor product reference. Of the two curves only degree and knots are used; the poles come from
// P, where the first index runs along u and the second along v.
struct RefNet {
    Curve u, v;
    std::vector<std::vector<H>> P;
    H eval(double s, double t) const {
        H r{0, 0, 0, 0};
        // The knot span of each parameter is found once and handed to every basis function, so
        // that all of them agree on the side to take when the parameter lies on a knot.
        const int su = u.span0(s), sv = v.span0(t);
        for (size_t i = 0; i < P.size(); ++i) {
            const double bu = u.N(static_cast<int>(i), u.p, 0, s, su);
            for (size_t j = 0; j < P[i].size(); ++j) {
                const double f = bu * v.N(static_cast<int>(j), v.p, 0, t, sv);
                for (int c = 0; c < 4; ++c) r[static_cast<size_t>(c)] += f * P[i][j][static_cast<size_t>(c)];
            }
        }
        // The sum is still homogeneous; a caller who wants the point has to divide by the fourth
        // component.
        return r;
    }
};

TARVPolygonNetWeight3D netOf(const std::vector<std::vector<H>>& P) {
    TARVPolygonNetWeight3D net;
    for (const auto& row : P) net.append(bsref::polygonOf(row));
    return net;
}

void expectSameSurface(const TARVBSplineNetDef3D& s, const RefNet& ref, const Zr_Domain& du, const Zr_Domain& dv,
                       std::mt19937& rng) {
    // A fatal check here leaves only this helper, not the test that called it, so the caller goes
    // on with its next statement.
    ASSERT_TRUE(s.isValid());
    std::uniform_real_distribution<double> uu(du.low(), du.high()), vv(dv.low(), dv.high());
    for (int i = 0; i < 12; ++i) {
        // The first two samples are opposite corners, (low, high) and (high, low), which random
        // values would practically never hit. The other ten are random inside the domain.
        const double a = i == 0 ? du.low() : i == 1 ? du.high() : uu(rng);
        const double b = i == 0 ? dv.high() : i == 1 ? dv.low() : vv(rng);
        TARVWeightPoint3D out[1];
        ASSERT_TRUE(s.evalHomogeneous(a, b, 0, out));
        // Points, not weighted coordinates, within FuzzPos.
        const H e = ref.eval(a, b);
        // Divides by the weight, because a tolerance on positions makes sense only for points in
        // space; the homogeneous values are compared separately below.
        const TARVPoint3D pe(e[0] / e[3], e[1] / e[3], e[2] / e[3]);
        EXPECT_LE(TARVPoint::Distance(out[0].getPoint(), pe), Zr_Def::FuzzPos) << a << " " << b;
        EXPECT_TRUE(near(toH(out[0]), e));
    }
}

} // namespace

TEST(SplineUtilNet, SubsetInUAndV) {
    std::mt19937 rng(51);
    RefNet ref;
    ref.u = randomCurve(rng, 3, 7, false);
    ref.v = randomCurve(rng, 2, 6, false);
    for (int i = 0; i < 7; ++i) ref.P.push_back(bsref::randomPoles(rng, 6, true));
    const TARVBSplineNetDef3D net(bsref::kernelOf(3, ref.u.U), bsref::kernelOf(2, ref.v.U), netOf(ref.P), false, false);
    ASSERT_TRUE(net.isValid());
    const Zr_Domain DU = net.uKnots().domain(), DV = net.vKnots().domain();
    // In u both ends are cut, in v only the low one, so the high end in v keeps its original
    // value.
    const Zr_Domain du(DU.low() + 0.2, DU.high() - 0.3), dv(DV.low() + 0.1, DV.high());

    TARVBSplineNetPoint3D a;
    EXPECT_EQ(&subsetBSplineNetU(net, a, du), &a);
    EXPECT_TRUE(a.uKnots().domain().isEqual(du, 1e-12));
    // Restricting one direction must leave the knots of the other exactly as they were.
    EXPECT_TRUE(a.vKnots() == net.vKnots());
    EXPECT_EQ(a.uKnots().mltp(0), 3);
    expectSameSurface(a, ref, du, DV, rng);

    TARVBSplineNetPoint3D b;
    // Works on the result of the u restriction, so b is cut in both directions and is still
    // compared with the uncut reference.
    subsetBSplineNetV(a, b, dv);
    EXPECT_TRUE(b.vKnots().domain().isEqual(dv, 1e-12));
    EXPECT_TRUE(b.uKnots() == a.uKnots());
    EXPECT_FALSE(b.isVPeriodic());
    expectSameSurface(b, ref, du, dv, rng);

    // The result may be the net itself; the whole domain keeps everything.
    TARVBSplineNetPoint3D c(net.uKnots(), net.vKnots(), net.controlNet(), false, false);
    // Source and result are the same object, so the function must not write to the result while it
    // still needs to read the source.
    subsetBSplineNetV(c, c, DV);
    subsetBSplineNetU(c, c, DU);
    expectSameSurface(c, ref, DU, DV, rng);

    // Failures give an empty net (and the reports).
    TARVRecorder::clear();
    TARVBSplineNetPoint3D e;
    subsetBSplineNetU(net, e, Zr_Domain(DU.low() - 1, DU.high()));
    EXPECT_TRUE(e.isEmpty());
    subsetBSplineNetV(net, e, Zr_Domain());
    EXPECT_TRUE(e.isEmpty());
    // The u failure shows the text that the row splines report, once for the whole net. For v at
    // least one report of the curve text is required, without fixing how many.
    EXPECT_EQ(assertions("st_splineutil line 791"), 1u);
    EXPECT_GE(assertions("st_splineutil line 668"), 1u);
    TARVRecorder::clear();
}

TEST(SplineUtilNet, PeriodicNetRestrictedInV) {
    std::mt19937 rng(52);
    const bsref::Periodic pv = bsref::randomPeriodic(rng, 2, 6, 1, false);
    const Curve cv = pv.unrolled();
    RefNet ref;
    ref.u = randomCurve(rng, 2, 4, true);
    ref.v = cv;
    for (int i = 0; i < 4; ++i) {
        const auto Q = bsref::randomPoles(rng, pv.K(), false);
        std::vector<H> row;
        // The columns repeat after one period of six poles, so column j + 6 holds the same pole as
        // column j. Without this the net could not be periodic in v.
        for (int j = 0; j < cv.n(); ++j) row.push_back(Q[static_cast<size_t>(j % pv.K())]);
        ref.P.push_back(row);
    }
    const St_BSplineNet net(bsref::kernelOf(2, ref.u.U), bsref::kernelOf(2, cv.U), netOf(ref.P), false, true);
    ASSERT_TRUE(net.isVPeriodic());
    EXPECT_EQ(net.uPole(), 4);
    EXPECT_EQ(net.vPole(), 4);
    const Zr_Domain DU = net.uKnots().domain();
    // Lies within one period, so the unrolled reference can be evaluated directly, without
    // bringing v into the period first.
    const Zr_Domain dv(pv.b0 + 0.3 * pv.L, pv.b0 + 0.9 * pv.L);
    TARVBSplineNetPoint3D r;
    subsetBSplineNetV(net, r, dv);
    ASSERT_TRUE(r.isValid());
    // A part of a period is no longer closed, so the periodic flag in v must be dropped.
    EXPECT_FALSE(r.isVPeriodic());
    EXPECT_TRUE(r.vKnots().domain().isEqual(dv, 1e-9));
    expectSameSurface(r, ref, DU, dv, rng);
}

TEST(SplineUtilNet, FilledNetsAndDeletes) {
    const TARVWeightPoint3D p(TARVPoint3D(1, 2, 3), 2.0);
    const TARVPolygonNetWeight3D n = makeFilledPolygonNet(3, 4, p);
    ASSERT_EQ(n.GetSize(), 3);
    for (const auto& row : n) {
        ASSERT_EQ(row.GetSize(), 4);
        for (const auto& q : row) EXPECT_TRUE(q == p);
    }
    // No rows, or a negative number of columns, gives an empty net rather than a failure.
    EXPECT_TRUE(makeFilledPolygonNet(0, 4, p).isEmpty());
    EXPECT_TRUE(makeFilledPolygonNet(3, -1, p).isEmpty());
    // The function takes over the heap object and deletes it, so it gets its own copy and n stays
    // usable. Null is accepted by both delete functions.
    destroyPolygonNetWeight(new TARVPolygonNetWeight3D(n));
    destroyPolygonNetWeight(nullptr);
    destroyBSplineSplitUtilWeight(new TARVBSplineSplitUtilWeight3D(TARVBSpline3D()));
    destroyBSplineSplitUtilWeight(nullptr);
}
