// B-spline toolkit of the host geometry library, against the reference
// Cox-de Boor sums of bspline_reference.h.
#include "TARVBSpline.h"
#include "bspline_reference.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <random>
#include <vector>

using bsref::Curve;
using bsref::expectSameCurve;
using bsref::samples;
using bsref::splineOf;
using bsref::H;
using bsref::near;
using bsref::toH;

namespace {

const double kNaN = std::numeric_limits<double>::quiet_NaN();




int breakOf(const Zr_Partition& k, double t) {
    int b = -1;
    return k.bsearch(t, b) ? b : -1;
}

} // namespace

// ---------------------------------------------------------------------------
// Evaluation

TEST(BSplineEval, MatchesCoxDeBoorOnOpenData) {
    struct Case {
        int p, n;
        bool clamped, rational;
    };
    const Case cases[] = {{1, 5, true, false}, {2, 7, true, true},  {3, 8, true, false}, {3, 12, false, true},
                          {4, 9, false, false}, {5, 11, true, true}, {2, 4, false, true}, {3, 4, true, true}};
    std::mt19937 rng(17);
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << "p " << c.p << " n " << c.n << " clamped " << c.clamped);
        Curve ref;
        ref.p = c.p;
        ref.U = bsref::randomKnots(rng, c.p, c.n, c.clamped);
        ref.P = bsref::randomPoles(rng, c.n, c.rational);
        const TARVBSpline3D s = splineOf(ref);
        ASSERT_TRUE(s.isValid());
        EXPECT_FALSE(s.isPeriodic());
        EXPECT_EQ(s.numPoles(), c.n);
        EXPECT_DOUBLE_EQ(s.domain().low(), ref.lo());
        EXPECT_DOUBLE_EQ(s.domain().high(), ref.hi());
        expectSameCurve(s, ref, samples(rng, ref.lo(), ref.hi()), 3);
    }
}

TEST(BSplineEval, MatchesUnrolledPeriodicData) {
    struct Case {
        int p, K, seam;
        bool rational;
    };
    const Case cases[] = {{1, 4, 1, false}, {2, 6, 1, true}, {3, 7, 1, false}, {3, 8, 2, true}, {3, 6, 3, true}, {4, 9, 1, true}};
    std::mt19937 rng(23);
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << "p " << c.p << " K " << c.K << " seam " << c.seam);
        const bsref::Periodic ref = bsref::randomPeriodic(rng, c.p, c.K, c.seam, c.rational);
        const TARVBSpline3D s = splineOf(ref.unrolled(), true);
        ASSERT_TRUE(s.isPeriodic());
        ASSERT_TRUE(s.isValid());
        EXPECT_EQ(s.numPoles(), c.K);
        EXPECT_EQ(s.knots().form(), Zr_Partition::Periodic);
        EXPECT_EQ(s.knots().mltp(0), c.seam);
        EXPECT_NEAR(s.domain().low(), ref.b0, 1e-12);
        EXPECT_NEAR(s.domain().length(), ref.L, 1e-12);
        // Outside the period too: the parameter is taken into it.
        expectSameCurve(s, ref, samples(rng, ref.b0 - 2 * ref.L, ref.b0 + 3 * ref.L, 40, false), 2, 1e-8);
        // At the seam, from whichever side, the same point.
        expectSameCurve(s, ref, {ref.b0, ref.b0 + ref.L, ref.b0 - ref.L, ref.b0 + 1e-14}, 0, 1e-8);
        // The same data without the closed flag stays open and agrees over the domain.
        const TARVBSpline3D open = splineOf(ref.unrolled(), false);
        EXPECT_FALSE(open.isPeriodic());
        expectSameCurve(open, ref.unrolled(), samples(rng, ref.b0, ref.b0 + ref.L), 1);
    }
}

TEST(BSplineEval, WrapDetection) {
    std::mt19937 rng(5);
    const bsref::Periodic ref = bsref::randomPeriodic(rng, 3, 8, 2, true);

    // Unrolled from a knot that is not the last of its break (the double
    // interior knot): the definition still finds the period.
    for (int sigma = 0; sigma < 4; ++sigma) {
        SCOPED_TRACE(sigma);
        const Curve c = ref.unrolled(sigma);
        const TARVBSpline3D s = splineOf(c, true);
        ASSERT_TRUE(s.isPeriodic());
        EXPECT_EQ(s.numPoles(), 8);
        expectSameCurve(s, c, samples(rng, c.lo(), c.hi()), 1, 1e-8);
    }

    // A repeated pole moved beyond FuzzPos: no wrap.
    Curve bad = ref.unrolled();
    bad.P.back()[0] += 1e-3 * bad.P.back()[3];
    EXPECT_FALSE(splineOf(bad, true).isPeriodic());
    // Knots that do not repeat by the period: no wrap.
    Curve skew = ref.unrolled();
    skew.U[skew.U.size() - 2] += 0.25;
    skew.U.back() += 0.25;
    EXPECT_FALSE(splineOf(skew, true).isPeriodic());

    // A clamped curve whose last pole is its first: periodic with one pole
    // fewer and a seam of multiplicity p.
    Curve cl;
    cl.p = 3;
    cl.U = {0, 0, 0, 0, 1, 2, 3, 4, 4, 4, 4};
    cl.P = bsref::randomPoles(rng, 7, true);
    cl.P.back() = cl.P.front();
    const TARVBSpline3D s = splineOf(cl, true);
    ASSERT_TRUE(s.isPeriodic());
    EXPECT_EQ(s.numPoles(), 6);
    EXPECT_EQ(s.knots().mltp(0), 3);
    expectSameCurve(s, cl, samples(rng, 0.0, 4.0, 25, false), 1);
    expectSameCurve(s, cl, {0.0, 4.0}, 0);
    // Degree-1 closed polygon.
    Curve lin;
    lin.p = 1;
    lin.U = {0, 0, 1, 2, 3, 3};
    lin.P = bsref::randomPoles(rng, 4, false);
    lin.P.back() = lin.P.front();
    EXPECT_TRUE(splineOf(lin, true).isPeriodic());
}

TEST(BSplineEval, RefusesWhatItCannotEvaluate) {
    std::mt19937 rng(3);
    Curve ref;
    ref.p = 3;
    ref.U = bsref::randomKnots(rng, 3, 6, true);
    ref.P = bsref::randomPoles(rng, 6, true);
    const TARVBSpline3D s = splineOf(ref);
    TARVWeightPoint3D out[4];
    EXPECT_FALSE(s.evalHomogeneous(kNaN, 0, out));
    EXPECT_FALSE(s.evalHomogeneous(std::numeric_limits<double>::infinity(), 0, out));
    EXPECT_FALSE(s.evalHomogeneous(0.0, 4, out));
    EXPECT_FALSE(s.evalHomogeneous(0.0, -1, out));
    EXPECT_FALSE(s.evalHomogeneous(0.0, 0, nullptr));
    EXPECT_FALSE(TARVBSpline3D().evalHomogeneous(0.0, 0, out));

    // Pole count that does not match the partition.
    TARVPolygonWeight3D few = bsref::polygonOf(ref.P);
    few.pop_back();
    const TARVBSpline3D short1(s.knots(), few, false);
    EXPECT_FALSE(short1.isValid());
    EXPECT_FALSE(short1.evalHomogeneous(ref.lo(), 0, out));

    // Weights <= 0 and NaN coordinates.
    for (double w : {0.0, -1.0, kNaN}) {
        TARVPolygonWeight3D poly = bsref::polygonOf(ref.P);
        poly[2].SetWeight(w);
        const TARVBSpline3D bad(s.knots(), poly, false);
        EXPECT_FALSE(bad.isValid());
        EXPECT_FALSE(bad.evalHomogeneous(ref.lo(), 0, out)) << w;
    }
    TARVPolygonWeight3D nanPoly = bsref::polygonOf(ref.P);
    nanPoly[0].SetWeightedCoords(TARVPoint3D(kNaN, 0, 0));
    EXPECT_FALSE(TARVBSpline3D(s.knots(), nanPoly, false).evalHomogeneous(ref.lo(), 0, out));

    // A file-form partition is not a definition's partition.
    TARVDynamicArray<double> b;
    TARVDynamicArray<int> m;
    bsref::breaksOf(ref.U, b, m);
    const TARVBSpline3D fileForm(Zr_Partition(3, b, m, false), bsref::polygonOf(ref.P), false);
    EXPECT_FALSE(fileForm.isValid());
    EXPECT_FALSE(fileForm.evalHomogeneous(ref.lo(), 0, out));

    // Degree above the maximum.
    const int p = Zr_Partition::kMaxDegree + 1;
    std::vector<double> U(static_cast<size_t>(2 * p + 2), 0.0);
    for (int i = p + 1; i < 2 * p + 2; ++i) U[static_cast<size_t>(i)] = 1.0;
    const TARVBSpline3D high(bsref::kernelOf(p, U), TARVPolygonWeight3D(static_cast<size_t>(p + 1)), false);
    EXPECT_FALSE(high.isValid());
    EXPECT_FALSE(high.evalHomogeneous(0.5, 0, out));
    // The maximum degree itself evaluates (a Bezier curve of constant poles).
    const int q = Zr_Partition::kMaxDegree;
    std::vector<double> V(static_cast<size_t>(2 * q + 2), 0.0);
    for (int i = q + 1; i < 2 * q + 2; ++i) V[static_cast<size_t>(i)] = 1.0;
    const TARVBSpline3D top(bsref::kernelOf(q, V),
                            TARVPolygonWeight3D(static_cast<size_t>(q + 1), TARVWeightPoint3D(TARVPoint3D(1, 2, 3), 2.0)),
                            false);
    ASSERT_TRUE(top.isValid());
    ASSERT_TRUE(top.evalHomogeneous(0.37, 1, out));
    EXPECT_TRUE(near(toH(out[0]), H{2, 4, 6, 2}));
    EXPECT_TRUE(near(toH(out[1]), H{0, 0, 0, 0}));
}

TEST(BSplineEval, TwoDimensionalAndPolygonPoles) {
    std::mt19937 rng(41);
    Curve ref;
    ref.p = 3;
    ref.U = bsref::randomKnots(rng, 3, 7, false);
    ref.P = bsref::randomPoles(rng, 7, true);
    const Zr_Partition k = bsref::kernelOf(3, ref.U);

    TARVPolygonWeight2D poly2;
    for (const H& h : ref.P) poly2.append(TARVWeightPoint2D(TARVPoint2D(h[0], h[1]), h[3], false));
    const TARVBSpline2D s2(k, poly2, false);
    ASSERT_TRUE(s2.isValid());

    // Poles that are rows: row r holds the pole scaled by r + 1 (all four
    // coordinates, so each row is the same curve scaled).
    TARVPolygonNetWeight3D rows;
    for (const H& h : ref.P) {
        TARVPolygonWeight3D row;
        for (int r = 0; r < 3; ++r) row.append((r + 1.0) * bsref::fromH(h));
        rows.append(row);
    }
    const TARVBSplinePolygon3D sp(k, rows, false);
    ASSERT_TRUE(sp.isValid());

    for (double t : samples(rng, ref.lo(), ref.hi(), 10)) {
        TARVWeightPoint2D o2[2];
        TARVPolygonWeight3D op[2];
        ASSERT_TRUE(s2.evalHomogeneous(t, 1, o2));
        ASSERT_TRUE(sp.evalHomogeneous(t, 1, op));
        for (int d = 0; d <= 1; ++d) {
            const H r = ref.eval(t, d);
            EXPECT_TRUE(near(H{o2[d].getWeightedCoords().x(), o2[d].getWeightedCoords().y(), 0.0, o2[d].getWeight()},
                             H{r[0], r[1], 0.0, r[3]}));
            ASSERT_EQ(op[d].GetSize(), 3);
            for (int row = 0; row < 3; ++row) {
                H e = r;
                for (double& v : e) v *= row + 1.0;
                EXPECT_TRUE(near(toH(op[d][static_cast<size_t>(row)]), e));
            }
        }
    }
    // Rows of different lengths make no valid definition.
    TARVPolygonNetWeight3D ragged = rows;
    ragged[1].pop_back();
    EXPECT_FALSE(TARVBSplinePolygon3D(k, ragged, false).isValid());
}

// ---------------------------------------------------------------------------
// Partitions

TEST(BSplinePartition, FileAndKernelFormsAgree) {
    struct Case {
        std::vector<double> brk;
        std::vector<int> mlt;
        int p;
        int poles;
        double lo, hi;
    };
    const Case cases[] = {
        {{0, 1, 2, 3}, {4, 1, 1, 4}, 3, 6, 0, 3},
        {{0, 1, 2, 3, 4, 5, 6, 7, 8, 9}, {1, 1, 1, 1, 1, 1, 1, 1, 1, 1}, 3, 6, 3, 6},
        {{0, 1, 2}, {3, 2, 3}, 2, 5, 0, 2},
        {{0, 0.5, 1}, {2, 1, 2}, 1, 3, 0, 1},
        {{-2, -1, 0, 1, 2}, {1, 2, 1, 2, 1}, 2, 4, -1, 1},
    };
    for (const Case& c : cases) {
        TARVDynamicArray<double> b;
        TARVDynamicArray<int> m;
        for (size_t i = 0; i < c.brk.size(); ++i) {
            b.append(c.brk[i]);
            m.append(c.mlt[i]);
        }
        const Zr_Partition file(c.p, b, m, false), kern(c.p, b, m, true);
        ASSERT_TRUE(file.isValid());
        ASSERT_TRUE(kern.isValid());
        EXPECT_EQ(file.form(), Zr_Partition::File);
        EXPECT_EQ(kern.form(), Zr_Partition::Kernel);
        EXPECT_EQ(file.n_knots(), kern.n_knots() + 2);
        EXPECT_EQ(file.numPoles(), c.poles);
        EXPECT_EQ(kern.numPoles(), c.poles);
        EXPECT_TRUE(file.domain().isEqual(Zr_Domain(c.lo, c.hi), 0.0));
        EXPECT_TRUE(kern.domain().isEqual(Zr_Domain(c.lo, c.hi), 0.0));
        EXPECT_EQ(file.brk(file.begin()), kern.brk(kern.begin()));
        EXPECT_EQ(file.brk(file.end()), kern.brk(kern.end()));
        EXPECT_TRUE(file.toKernelForm() == kern);

        // File-form listing of the kernel partition gives the file lists
        // back, and they make the same kernel partition.
        TARVDynamicArray<double> lb;
        TARVDynamicArray<int> lm;
        kern.breakMultList(lb, lm, false, true);
        EXPECT_TRUE(Zr_Partition(c.p, lb, lm, true) == kern);
        if (c.mlt.front() > 1 && c.mlt.back() > 1) {
            EXPECT_TRUE(lb == b);
            EXPECT_TRUE(lm == m);
        }
        file.breakMultList(lb, lm, false, true);
        EXPECT_TRUE(lb == b && lm == m);
        // Domain only: the breaks from begin to end.
        kern.breakMultList(lb, lm, true, false);
        EXPECT_EQ(lb.GetSize(), kern.end() - kern.begin() + 1);
        EXPECT_EQ(lb[0], c.lo);
        EXPECT_EQ(lb.back(), c.hi);
    }
}

TEST(BSplinePartition, FlatIndices) {
    // Kernel knots 0 0 0 1 2 2 2 (cubic, 5 poles).
    const double b[] = {0, 1, 2};
    const int m[] = {3, 1, 3};
    const Zr_Partition k(3, b, 3, m, 3, false);
    EXPECT_EQ(k.n_knots(), 7);
    EXPECT_EQ(k.lastFlatIndex(0), 2);
    EXPECT_EQ(k.lastFlatIndex(1), 3);
    EXPECT_EQ(k.lastFlatIndex(2), 6);
    EXPECT_EQ(k.lastFlatIndex(3), -1);
    EXPECT_EQ(k.lastFlatIndex(-1), -1);
    int rel = 9;
    EXPECT_EQ(k.breakIndex(4, rel), 2);
    EXPECT_EQ(rel, -2);
    EXPECT_EQ(k.breakIndex(3, rel), 1);
    EXPECT_EQ(rel, 0);
    EXPECT_EQ(k.breakIndex(7), -1);
    EXPECT_EQ(k.breakIndex(-1), -1);
    EXPECT_EQ(k.knot(4), 2.0);
    EXPECT_EQ(k.knot(-5), 0.0);
    EXPECT_EQ(k.knot(100), 2.0);
    EXPECT_EQ(k.jthKnotValueFromIthBreakPoint(1, 1), 2.0);
    EXPECT_EQ(k.jthKnotValueFromIthBreakPoint(1, -1), 0.0);
    EXPECT_EQ(k.jthKnotValueFromIthBreakPoint(0, -5), 0.0);
    EXPECT_EQ(k.brk(5), 0.0);
    EXPECT_EQ(k.mltp(-1), 0);

    // A periodic partition extends by whole periods: breaks 0..3, one knot
    // each, degree 2: tau_s = s.
    const double pb[] = {0, 1, 2, 3};
    const int pm[] = {1, 1, 1, 1};
    Zr_Partition per(2, pb, 4, pm, 4, false);
    per.setForm(Zr_Partition::Periodic);
    ASSERT_TRUE(per.isValid());
    EXPECT_EQ(per.numPoles(), 3);
    for (int f = -7; f <= 10; ++f) EXPECT_DOUBLE_EQ(per.knot(f), f) << f;
    EXPECT_EQ(per.begin(), 0);
    EXPECT_EQ(per.end(), 3);
    // Unrolled: knots tau_-1 .. tau_4 for 3 + 2 poles.
    const Zr_Partition un = per.toKernelForm();
    EXPECT_EQ(un.form(), Zr_Partition::Kernel);
    EXPECT_EQ(un.n_knots(), 3 + 2 * 2 - 1);
    EXPECT_EQ(un.numPoles(), 5);
    EXPECT_DOUBLE_EQ(un.brk(0), -1.0);
    EXPECT_TRUE(un.domain().isEqual(per.domain(), 1e-15));
}

TEST(BSplinePartition, InsertSearchAndRaise) {
    Zr_Partition k(2);
    EXPECT_FALSE(k.isValid());
    EXPECT_TRUE(k.domain().endCondition() == Zr_Domain::Unbounded);
    EXPECT_TRUE(k.insert(1.0, 2));
    EXPECT_TRUE(k.insert(0.0, 2));
    EXPECT_TRUE(k.insert(0.5, 1));
    EXPECT_TRUE(k.insert(1.0 + 1e-12, 0 + 1));  // within the tolerance: raises 1.0
    EXPECT_FALSE(k.insert(kNaN, 1));
    EXPECT_FALSE(k.insert(0.25, 0));
    EXPECT_FALSE(k.insert(std::numeric_limits<double>::infinity(), 1));
    EXPECT_EQ(k.n_brk(), 3);
    EXPECT_EQ(k.mltp(2), 3);
    EXPECT_EQ(k.n_knots(), 6);
    int b = -1;
    EXPECT_TRUE(k.bsearch(0.5 + 5e-11, b));
    EXPECT_EQ(b, 1);
    EXPECT_FALSE(k.bsearch(0.75, b));
    EXPECT_EQ(b, 2);
    EXPECT_FALSE(k.bsearch(-1.0, b));
    EXPECT_EQ(b, 0);
    EXPECT_FALSE(k.bsearch(5.0, b));
    EXPECT_EQ(b, 3);
    EXPECT_FALSE(k.bsearch(kNaN, b));
    EXPECT_TRUE(k.raiseMltp(1, 1));
    EXPECT_FALSE(k.raiseMltp(3, 1));
    EXPECT_FALSE(k.raiseMltp(-1, 1));
    EXPECT_FALSE(k.raiseMltp(0, 0));
    EXPECT_EQ(k.mltp(1), 2);
}

// Built knot by knot, in order, out of order and by raises, a partition
// holds the knots one built from its final lists expands to; once a
// multiplicity passes the degree + 1 it expands to none.
TEST(BSplinePartition, InsertsAndRaisesKeepTheKnotsOfTheListsTheyMake) {
    std::mt19937 random(7);
    for (int round = 0; round < 200; ++round) {
        const int p = 1 + round % 4;
        Zr_Partition k(p);
        const int steps = 1 + static_cast<int>(random() % 40);
        for (int i = 0; i < steps; ++i) {
            const double t = round % 3 == 0 ? i : static_cast<double>(random() % 64) / 8.0;
            const int m = 1 + static_cast<int>(random() % static_cast<unsigned>(round % 5 == 4 ? p + 2 : p));
            if (k.n_brk() > 0 && random() % 4 == 0)
                k.raiseMltp(static_cast<int>(random() % static_cast<unsigned>(k.n_brk())), 1);
            else
                k.insert(t, m);
        }
        TARVDynamicArray<double> breaks;
        TARVDynamicArray<int> mults;
        k.breakMultList(breaks, mults, false, false);
        const Zr_Partition lists(p, breaks, mults, false);
        EXPECT_EQ(k.n_knots(), lists.n_knots()) << round;
        EXPECT_EQ(k.flatKnots(), lists.flatKnots()) << round;
        bool tooHigh = false;
        for (int m : mults) tooHigh = tooHigh || m > p + 1;
        EXPECT_EQ(k.flatKnots().isEmpty(), tooHigh) << round;
    }
}

TEST(BSplinePartition, Validity) {
    auto make = [](int p, std::vector<double> b, std::vector<int> m, Zr_Partition::Form f = Zr_Partition::Kernel) {
        Zr_Partition k(p, b.data(), static_cast<int>(b.size()), m.data(), static_cast<int>(m.size()), false);
        k.setForm(f);
        return k;
    };
    EXPECT_TRUE(make(2, {0, 1, 2}, {2, 1, 2}).isValid());
    EXPECT_FALSE(make(0, {0, 1, 2}, {2, 1, 2}).isValid());
    EXPECT_FALSE(make(2, {0, 2, 1}, {2, 1, 2}).isValid());
    EXPECT_FALSE(make(2, {0, 1, 1}, {2, 1, 2}).isValid());
    EXPECT_FALSE(make(2, {0, kNaN, 2}, {2, 1, 2}).isValid());
    EXPECT_FALSE(make(2, {0, 1, 2}, {2, 0, 2}).isValid());
    EXPECT_FALSE(make(2, {0, 1, 2}, {2, 4, 2}).isValid());
    EXPECT_FALSE(make(2, {0, 1, 2}, {2, -3, 2}).isValid());
    EXPECT_FALSE(make(2, {0, 1}, {1, 1}).isValid());  // too few knots
    EXPECT_FALSE(make(2, {0}, {4}).isValid());
    EXPECT_FALSE(make(2, {0, 1, 2}, {2, 2000000000, 2}).isValid());
    EXPECT_EQ(make(2, {0, 1, 2}, {2, 2000000000, 2}).flatKnots().GetSize(), 0);
    // Periodic: seam multiplicities alike, at most the degree.
    EXPECT_TRUE(make(2, {0, 1, 2, 3}, {1, 2, 1, 1}, Zr_Partition::Periodic).isValid());
    EXPECT_FALSE(make(2, {0, 1, 2, 3}, {2, 1, 1, 1}, Zr_Partition::Periodic).isValid());
    EXPECT_FALSE(make(2, {0, 1, 2, 3}, {1, 3, 1, 1}, Zr_Partition::Periodic).isValid());
    // Shorter list wins; null lists give an empty partition.
    const double b[] = {0, 1, 2, 3};
    const int m[] = {2, 1, 2};
    EXPECT_EQ(Zr_Partition(2, b, 4, m, 3, false).n_brk(), 3);
    EXPECT_EQ(Zr_Partition(2, nullptr, 4, m, 3, false).n_brk(), 0);
    EXPECT_EQ(Zr_Partition(2, b, -1, m, 3, true).n_brk(), 0);
}

TEST(BSplinePartition, ReparametrizeKeepsTheCurveShape) {
    std::mt19937 rng(77);
    Curve ref;
    ref.p = 3;
    ref.U = bsref::randomKnots(rng, 3, 9, false);
    ref.P = bsref::randomPoles(rng, 9, true);
    const TARVBSpline3D s = splineOf(ref);
    TARVBSpline3D r = s;
    ASSERT_TRUE(r.knots().reparametrize(Zr_Domain(0.0, 1.0)));
    EXPECT_TRUE(r.domain().isEqual(Zr_Domain(0.0, 1.0), 0.0));
    const double lo = ref.lo(), len = ref.hi() - ref.lo();
    for (double x : samples(rng, 0.0, 1.0, 10)) {
        TARVWeightPoint3D a[2], b[2];
        ASSERT_TRUE(r.evalHomogeneous(x, 1, a));
        ASSERT_TRUE(s.evalHomogeneous(lo + x * len, 1, b));
        EXPECT_TRUE(near(toH(a[0]), toH(b[0])));
        H scaled = toH(b[1]);
        for (double& v : scaled) v *= len;
        EXPECT_TRUE(near(toH(a[1]), scaled));
    }
    Zr_Partition k = s.knots();
    EXPECT_FALSE(k.reparametrize(Zr_Domain(1.0, 1.0)));
    EXPECT_FALSE(k.reparametrize(Zr_Domain(0.0, kNaN)));
    EXPECT_FALSE(k.reparametrize(Zr_Domain()));
    EXPECT_TRUE(k == s.knots());
}

// ---------------------------------------------------------------------------
// Periodic insertion and subsets

TEST(BSplineKnots, PeriodicInsertionKeepsTheCurve) {
    struct Case {
        int p, K, seam;
    };
    const Case cases[] = {{1, 5, 1}, {2, 6, 1}, {3, 7, 1}, {3, 8, 2}, {3, 6, 3}, {4, 8, 1}};
    std::mt19937 rng(101);
    for (const Case& c : cases) {
        const bsref::Periodic ref = bsref::randomPeriodic(rng, c.p, c.K, c.seam, true);
        const TARVBSpline3D s = splineOf(ref.unrolled(), true);
        ASSERT_TRUE(s.isPeriodic());
        std::uniform_real_distribution<double> u(ref.b0, ref.b0 + ref.L);
        // Interior, a break, the seam from both sides, the seam's far side
        // within the tolerance, outside the period.
        const double ts[] = {u(rng), ref.tau[1], ref.b0, ref.b0 + ref.L, ref.b0 + ref.L - 1e-12,
                             u(rng) + 2 * ref.L, u(rng) - 3 * ref.L};
        for (double t : ts) {
            for (int r = 1; r <= c.p + 1; ++r) {
                SCOPED_TRACE(::testing::Message() << "p " << c.p << " seam " << c.seam << " t " << t << " r " << r);
                TARVBSpline3D w = s;
                ASSERT_TRUE(w.insertPeriodicKnots(t, r));
                ASSERT_TRUE(w.isValid());
                ASSERT_TRUE(w.isPeriodic());
                const double t0 = s.domain().principalParam(t);
                const int b = breakOf(w.knots(), t0);
                ASSERT_GE(b, 0);
                EXPECT_GE(w.knots().mltp(b), std::min(r, c.p));
                EXPECT_EQ(w.numPoles(), w.knots().n_knots() - w.knots().mltp(0));
                expectSameCurve(w, ref, samples(rng, ref.b0 - ref.L, ref.b0 + 2 * ref.L, 15, false), 1, 1e-8);
            }
        }
    }
    // Not periodic, invalid or a bad target: false and nothing changes.
    Curve open;
    open.p = 2;
    open.U = {0, 0, 0, 1, 2, 2, 2};
    open.P = bsref::randomPoles(rng, 4, false);
    TARVBSpline3D o = splineOf(open);
    EXPECT_FALSE(o.insertPeriodicKnots(0.5, 1));
    const bsref::Periodic ref = bsref::randomPeriodic(rng, 2, 5, 1, false);
    TARVBSpline3D s = splineOf(ref.unrolled(), true);
    const TARVBSpline3D keep = s;
    EXPECT_FALSE(s.insertPeriodicKnots(1.0, 0));
    EXPECT_FALSE(s.insertPeriodicKnots(kNaN, 1));
    EXPECT_TRUE(s.knots() == keep.knots());
}

TEST(BSplineKnots, SubsetIsClampedAndKeepsTheCurve) {
    std::mt19937 rng(202);
    struct Case {
        int p, n;
        bool clamped;
    };
    const Case cases[] = {{1, 6, true}, {2, 8, false}, {3, 10, true}, {3, 10, false}, {5, 12, false}};
    for (const Case& c : cases) {
        Curve ref;
        ref.p = c.p;
        ref.U = bsref::randomKnots(rng, c.p, c.n, c.clamped);
        ref.P = bsref::randomPoles(rng, c.n, true);
        const TARVBSpline3D s = splineOf(ref);
        const double lo = ref.lo(), hi = ref.hi(), len = hi - lo;
        const double interiorBreak = ref.U[static_cast<size_t>(c.p + 1)];
        const Zr_Domain ds[] = {Zr_Domain(lo, hi), Zr_Domain(lo, lo + 0.4 * len), Zr_Domain(lo + 0.3 * len, hi),
                                Zr_Domain(lo + 0.21 * len, lo + 0.77 * len), Zr_Domain(interiorBreak, hi),
                                Zr_Domain(lo - 1e-11, hi + 1e-11)};
        for (const Zr_Domain& d : ds) {
            SCOPED_TRACE(::testing::Message() << "p " << c.p << " [" << d.low() << ", " << d.high() << "]");
            const TARVBSpline3D sub(TARVBSplineSplitUtilWeight3D(s).subset(d));
            ASSERT_TRUE(sub.isValid());
            EXPECT_EQ(sub.knots().form(), Zr_Partition::Kernel);
            EXPECT_EQ(sub.knots().mltp(0), c.p);
            EXPECT_EQ(sub.knots().mltp(sub.knots().n_brk() - 1), c.p);
            EXPECT_TRUE(sub.domain().isEqual(Zr_Domain(std::max(lo, d.low()), std::min(hi, d.high())), 1e-12));
            expectSameCurve(sub, ref, samples(rng, sub.domain().low(), sub.domain().high(), 12), 1);
        }
        const TARVBSplineSplitUtilWeight3D util(s);
        EXPECT_TRUE(util.subset(Zr_Domain(lo - 0.1, hi)).isEmpty());
        EXPECT_TRUE(util.subset(Zr_Domain(lo, hi + 0.1)).isEmpty());
        EXPECT_TRUE(util.subset(Zr_Domain(lo + 0.5, lo + 0.5)).isEmpty());
        EXPECT_TRUE(util.subset(Zr_Domain()).isEmpty());
        EXPECT_TRUE(util.subset(Zr_Domain(lo, kNaN)).isEmpty());
    }
    // Periodic: opened at d.low, anywhere, up to one period.
    const bsref::Periodic ref = bsref::randomPeriodic(rng, 3, 8, 1, true);
    const TARVBSpline3D s = splineOf(ref.unrolled(), true);
    const double b0 = ref.b0, L = ref.L;
    const Zr_Domain ds[] = {Zr_Domain(b0, b0 + L), Zr_Domain(b0 + 0.3 * L, b0 + 0.6 * L),
                            Zr_Domain(b0 + 0.7 * L, b0 + 1.3 * L), Zr_Domain(b0 - 2.2 * L, b0 - 1.4 * L),
                            Zr_Domain(b0 + ref.tau[2] - b0, b0 + ref.tau[2] - b0 + L)};
    for (const Zr_Domain& d : ds) {
        SCOPED_TRACE(::testing::Message() << "periodic [" << d.low() << ", " << d.high() << "]");
        const TARVBSpline3D sub(TARVBSplineSplitUtilWeight3D(s).subset(d));
        ASSERT_TRUE(sub.isValid());
        EXPECT_FALSE(sub.isPeriodic());
        EXPECT_TRUE(sub.domain().isEqual(d, 1e-9));
        expectSameCurve(sub, ref, samples(rng, sub.domain().low(), sub.domain().high(), 12, false), 1, 1e-8);
        expectSameCurve(sub, ref, {sub.domain().low(), sub.domain().high()}, 0, 1e-8);
    }
    EXPECT_TRUE(TARVBSplineSplitUtilWeight3D(s).subset(Zr_Domain(b0, b0 + 1.1 * L)).isEmpty());
    EXPECT_TRUE(TARVBSplineSplitUtilWeight3D(TARVBSpline3D()).subset(Zr_Domain(0, 1)).isEmpty());
}

// ---------------------------------------------------------------------------
// Nets

namespace {

struct RefNet {
    Curve u, v;                        // knots and degrees; poles unused
    std::vector<std::vector<H>> P;     // P[i][j]

    // d^a/du^a d^b/dv^b of the homogeneous surface.
    H eval(double s, double t, int a, int b) const {
        H r{0, 0, 0, 0};
        const int su = u.span0(s), sv = v.span0(t);
        for (size_t i = 0; i < P.size(); ++i) {
            const double bu = u.N(static_cast<int>(i), u.p, a, s, su);
            if (bu == 0.0) continue;
            for (size_t j = 0; j < P[i].size(); ++j) {
                const double f = bu * v.N(static_cast<int>(j), v.p, b, t, sv);
                for (int c = 0; c < 4; ++c) r[static_cast<size_t>(c)] += f * P[i][j][static_cast<size_t>(c)];
            }
        }
        return r;
    }
};

TARVPolygonNetWeight3D netOf(const std::vector<std::vector<H>>& P) {
    TARVPolygonNetWeight3D net;
    for (const auto& row : P) net.append(bsref::polygonOf(row));
    return net;
}

// Corners (unless told not) and random points of the domain.
void expectSameSurface(const TARVBSplineNetDef3D& s, const RefNet& ref, std::mt19937& rng, int order, double tol = 1e-9,
                       bool corners = true) {
    static const int kOrders[6][2] = {{0, 0}, {1, 0}, {0, 1}, {2, 0}, {1, 1}, {0, 2}};
    std::uniform_real_distribution<double> uu(ref.u.lo(), ref.u.hi()), vv(ref.v.lo(), ref.v.hi());
    const int count = order == 0 ? 1 : order == 1 ? 3 : 6;
    for (int i = 0; i < 12; ++i) {
        const bool corner = corners && i < 2;
        const double a = corner && i == 0 ? ref.u.lo() : corner ? ref.u.hi() : uu(rng);
        const double b = corner && i == 0 ? ref.v.hi() : corner ? ref.v.lo() : vv(rng);
        TARVWeightPoint3D out[6];
        ASSERT_TRUE(s.evalHomogeneous(a, b, order, out));
        for (int e = 0; e < count; ++e)
            EXPECT_TRUE(near(toH(out[e]), ref.eval(a, b, kOrders[e][0], kOrders[e][1]), tol)) << a << " " << b << " " << e;
    }
}

RefNet randomNet(std::mt19937& rng, int pu, int nu, bool cu, int pv, int nv, bool cv) {
    RefNet r;
    r.u.p = pu;
    r.u.U = bsref::randomKnots(rng, pu, nu, cu);
    r.v.p = pv;
    r.v.U = bsref::randomKnots(rng, pv, nv, cv);
    r.u.P.resize(static_cast<size_t>(nu));
    r.v.P.resize(static_cast<size_t>(nv));
    for (int i = 0; i < nu; ++i) r.P.push_back(bsref::randomPoles(rng, nv, true));
    return r;
}

} // namespace

TEST(BSplineNet, EvaluationMatchesTensorSums) {
    std::mt19937 rng(303);
    struct Case {
        int pu, nu;
        bool cu;
        int pv, nv;
        bool cv;
    };
    const Case cases[] = {{3, 6, true, 3, 7, false}, {2, 5, false, 1, 4, true}, {1, 3, true, 4, 8, true}, {3, 20, true, 3, 20, false}};
    for (const Case& c : cases) {
        const RefNet ref = randomNet(rng, c.pu, c.nu, c.cu, c.pv, c.nv, c.cv);
        const TARVBSplineNetDef3D net(bsref::kernelOf(c.pu, ref.u.U), bsref::kernelOf(c.pv, ref.v.U), netOf(ref.P), false,
                                      false);
        ASSERT_TRUE(net.isValid());
        EXPECT_EQ(net.uSize(), c.nu);
        EXPECT_EQ(net.vSize(), c.nv);
        expectSameSurface(net, ref, rng, 2);
        // Order 0 leaves the derivative entries alone.
        TARVWeightPoint3D out[6];
        out[1] = TARVWeightPoint3D(TARVPoint3D(7, 7, 7), 7.0);
        ASSERT_TRUE(net.evalHomogeneous(ref.u.lo(), ref.v.lo(), 0, out));
        EXPECT_EQ(out[1].getWeight(), 7.0);
        // The row view: rows as poles, knots in u.
        const TARVBSplinePolygon3D rows(net.uSpline());
        TARVPolygonWeight3D row[1];
        ASSERT_TRUE(rows.evalHomogeneous(ref.u.lo() + 0.3, 0, row));
        const TARVBSpline3D across(net.vKnots(), row[0], false);
        TARVWeightPoint3D a[1];
        ASSERT_TRUE(across.evalHomogeneous(ref.v.lo() + 0.2, 0, a));
        EXPECT_TRUE(near(toH(a[0]), ref.eval(ref.u.lo() + 0.3, ref.v.lo() + 0.2, 0, 0)));
    }
}

TEST(BSplineNet, PeriodicDirections) {
    std::mt19937 rng(404);
    const bsref::Periodic pu = bsref::randomPeriodic(rng, 3, 6, 1, false);
    const bsref::Periodic pv = bsref::randomPeriodic(rng, 2, 5, 1, false);
    const Curve cu = pu.unrolled(), cv = pv.unrolled();
    // Net P[i][j] = A_(i mod Ku) + B_(j mod Kv) (weights alike) wraps in both
    // directions.
    RefNet ref;
    ref.u = cu;
    ref.v = cv;
    const auto A = bsref::randomPoles(rng, pu.K(), false), B = bsref::randomPoles(rng, pv.K(), false);
    for (int i = 0; i < cu.n(); ++i) {
        std::vector<H> row;
        for (int j = 0; j < cv.n(); ++j) {
            const H& a = A[static_cast<size_t>(i % pu.K())];
            const H& b = B[static_cast<size_t>(j % pv.K())];
            row.push_back({a[0] + b[0], a[1] + b[1], a[2] + b[2], 1.0});
        }
        ref.P.push_back(row);
    }
    const Zr_Partition ku = bsref::kernelOf(3, cu.U), kv = bsref::kernelOf(2, cv.U);
    struct Case {
        bool uc, vc;
    };
    for (Case c : {Case{true, false}, Case{false, true}, Case{true, true}, Case{false, false}}) {
        SCOPED_TRACE(::testing::Message() << c.uc << c.vc);
        const TARVBSplineNetPoint3D net(ku, kv, netOf(ref.P), c.uc, c.vc);
        ASSERT_TRUE(net.isValid());
        EXPECT_EQ(net.isUPeriodic(), c.uc);
        EXPECT_EQ(net.isVPeriodic(), c.vc);
        EXPECT_EQ(net.uSize(), c.uc ? pu.K() : cu.n());
        EXPECT_EQ(net.vSize(), c.vc ? pv.K() : cv.n());
        EXPECT_EQ(net.uPole(), TARVBSplineNetDef3D::Free);
        expectSameSurface(net, ref, rng, 2, 1e-8, false);
        if (c.uc) {
            // Outside the u period.
            TARVWeightPoint3D a[1], b[1];
            ASSERT_TRUE(net.evalHomogeneous(cu.lo() + 0.4 + 2 * pu.L, cv.lo() + 0.1, 0, a));
            ASSERT_TRUE(net.evalHomogeneous(cu.lo() + 0.4, cv.lo() + 0.1, 0, b));
            EXPECT_TRUE(near(toH(a[0]), toH(b[0]), 1e-8));
        }
        // Rebuilt from its row view and v data, the same net.
        const TARVBSplineNetPoint3D again(net.uSpline(), net.isVPeriodic(), net.vKnots());
        EXPECT_EQ(again.isUPeriodic(), c.uc);
        EXPECT_EQ(again.isVPeriodic(), c.vc);
        expectSameSurface(again, ref, rng, 1, 1e-8, false);
    }
    // One row that does not wrap in v keeps v open.
    RefNet bent = ref;
    bent.P[2].back()[0] += 0.5;
    const TARVBSplineNetDef3D net(ku, kv, netOf(bent.P), false, true);
    EXPECT_FALSE(net.isVPeriodic());
    EXPECT_TRUE(net.isValid());
}

TEST(BSplineNet, RefusesBrokenNets) {
    std::mt19937 rng(505);
    const RefNet ref = randomNet(rng, 2, 4, true, 2, 5, true);
    const Zr_Partition ku = bsref::kernelOf(2, ref.u.U), kv = bsref::kernelOf(2, ref.v.U);
    TARVWeightPoint3D out[6];
    TARVPolygonNetWeight3D ragged = netOf(ref.P);
    ragged[1].pop_back();
    const TARVBSplineNetDef3D r(ku, kv, ragged, false, false);
    EXPECT_FALSE(r.isValid());
    EXPECT_FALSE(r.evalHomogeneous(ref.u.lo(), ref.v.lo(), 0, out));
    TARVPolygonNetWeight3D neg = netOf(ref.P);
    neg[0][0].SetWeight(-1.0);
    const TARVBSplineNetDef3D n(ku, kv, neg, false, false);
    EXPECT_FALSE(n.isValid());
    EXPECT_FALSE(n.evalHomogeneous(ref.u.lo(), ref.v.lo(), 0, out));
    const TARVBSplineNetDef3D ok(ku, kv, netOf(ref.P), false, false);
    EXPECT_FALSE(ok.evalHomogeneous(ref.u.lo(), ref.v.lo(), 3, out));
    EXPECT_FALSE(ok.evalHomogeneous(kNaN, ref.v.lo(), 0, out));
    EXPECT_FALSE(ok.evalHomogeneous(ref.u.lo(), ref.v.lo(), 0, nullptr));
    EXPECT_FALSE(TARVBSplineNetDef3D().isValid());
    EXPECT_TRUE(TARVBSplineNetDef3D().isEmpty());
    EXPECT_FALSE(TARVBSplineNetDef3D().evalHomogeneous(0, 0, 0, out));
    // Too few rows for the u partition.
    TARVPolygonNetWeight3D fewer = netOf(ref.P);
    fewer.pop_back();
    EXPECT_FALSE(TARVBSplineNetDef3D(ku, kv, fewer, false, false).isValid());
    EXPECT_FALSE(TARVBSplineNetDef3D(ku, kv, fewer, false, false).evalHomogeneous(ref.u.lo(), ref.v.lo(), 0, out));
}

// ---------------------------------------------------------------------------
// Points and polygon utilities

TEST(BSplinePoints, WeightedPoints) {
    const TARVWeightPoint3D a(TARVPoint3D(1, 2, 3), 2.0);
    EXPECT_EQ(a.getWeightedCoords(), TARVPoint3D(2, 4, 6));
    EXPECT_EQ(a.getPoint(), TARVPoint3D(1, 2, 3));
    const TARVWeightPoint3D b(TARVPoint3D(2, 4, 6), 2.0, false);
    EXPECT_TRUE(a == b);
    const TARVWeightPoint3D z(TARVPoint3D(1, 1, 1), 0.0, false);
    EXPECT_EQ(z.getPoint(), TARVPoint3D(1, 1, 1));
    EXPECT_EQ(TARVWeightPoint3D().getWeight(), 1.0);
    // Sums act on all four coordinates: the midpoint of two weighted points.
    const TARVWeightPoint3D m = 0.5 * a + 0.5 * TARVWeightPoint3D(TARVPoint3D(5, 2, 3), 1.0);
    EXPECT_DOUBLE_EQ(m.getWeight(), 1.5);
    EXPECT_DOUBLE_EQ(m.getPoint().x(), (2.0 + 5.0) / 3.0);
    TARVWeightPoint3D t = a;
    t.Transform(TARVMorph3D(TARVPoint3D(10, 0, 0)));
    EXPECT_EQ(t.getWeight(), 2.0);
    EXPECT_EQ(t.getPoint(), TARVPoint3D(11, 2, 3));
    const TARVWeightPoint2D p2(TARVPoint2D(1, 2), 4.0);
    EXPECT_EQ(p2.getWeightedCoords(), TARVPoint2D(4, 8));
    EXPECT_EQ(p2.getPoint(), TARVPoint2D(1, 2));
}

TEST(BSplinePoints, PolygonClosureAndSnapping) {
    const TARVWeightPoint3D o(TARVPoint3D(0, 0, 0), 1.0), x(TARVPoint3D(1, 0, 0), 1.0);
    // Same point, other weight: closure compares the points.
    const TARVWeightPoint3D o2(TARVPoint3D(1e-4, 0, 0), 3.0);
    TARVPolygonWeight3D poly;
    poly.append(o);
    poly.append(x);
    poly.append(o2);
    EXPECT_TRUE(TARVPolynetUtil::isPlgnClosed(poly, 1e-3));
    EXPECT_FALSE(TARVPolynetUtil::isPlgnClosed(poly, 1e-5));
    EXPECT_FALSE(TARVPolynetUtil::isPlgnClosed(TARVPolygonWeight3D(1), 1.0));
    TARVPolygonNetWeight3D net;
    net.append(poly);
    TARVPolygonWeight3D open;
    open.append(x);
    open.append(o);
    open.append(o);
    net.append(open);
    net.append(poly);
    EXPECT_TRUE(TARVPolynetUtil::isVPlgnClosed(TARVPolygonNetWeight3D(2, poly), 1e-3));
    EXPECT_FALSE(TARVPolynetUtil::isVPlgnClosed(net, 1e-3));
    EXPECT_TRUE(TARVPolynetUtil::isUPlgnClosed(net, 0.0));
    net.back()[1] = o;
    EXPECT_FALSE(TARVPolynetUtil::isUPlgnClosed(net, 1e-3));
    EXPECT_FALSE(TARVPolynetUtil::isUPlgnClosed(TARVPolygonNetWeight3D(), 1.0));
    EXPECT_FALSE(TARVPolynetUtil::isVPlgnClosed(TARVPolygonNetWeight3D(), 1.0));

    TARVPolynetUtil::snapPlgn(poly);
    EXPECT_TRUE(poly.back() == poly[0]);
    TARVPolynetUtil::snapUplgn(net);
    EXPECT_TRUE(net.back() == net[0]);
    TARVPolynetUtil::snapVplgn(net);
    for (const auto& row : net) EXPECT_TRUE(row.back() == row[0]);
    TARVPolygonNetWeight3D empty;
    TARVPolynetUtil::snapUplgn(empty);
    TARVPolynetUtil::snapVplgn(empty);
    EXPECT_TRUE(empty.isEmpty());
}
