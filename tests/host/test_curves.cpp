// Kernel curves of the host geometry library, checked against closed forms
// (ISO 10303-42 line and conic parameterisations), an independent Cox-de Boor
// evaluation and values worked out by hand.
#include "TARVCurve2D.h"
#include "TARVCurve3D.h"
#include "Zr_Def.h"
#include "Zr_Surface3.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <random>
#include <string>
#include <vector>

namespace {

constexpr double kPi = Zr_Def::TARVPI;
// Feeds the NaN cases further down. A NaN compares false with everything, so EXPECT_LE and
// EXPECT_POINT_NEAR fail on it instead of letting it through.
const double kNaN = std::numeric_limits<double>::quiet_NaN();

double dist(const TARVPoint3D& a, const TARVPoint3D& b) { return (a - b).Length(); }

// A macro and not a function, so that __LINE__ is the line of the check and not of a helper. Both
// arguments must be 3D points. A tolerance of 0.0 asks for a distance of exactly zero.
#define EXPECT_POINT_NEAR(a, b, tol) EXPECT_LE(dist((a), (b)), (tol)) << "at " << __LINE__

// Parameter distance, taken modulo the period when there is one.
double paramDist(double a, double b, double period) {
    // A period of 0 switches the wrapping off, which is how callers pass curves that are not
    // periodic. With period 2 pi, the parameters 0.1 and 6.2 give d = 6.1 at first and then
    // min(6.1, 0.183) = 0.183, so two answers on either side of the seam count as close.
    double d = std::fabs(a - b);
    if (period > 0.0) {
        d = std::fmod(d, period);
        d = std::fmin(d, period - d);
    }
    return d;
}

// Wraps a freshly made curve at once, so that the handle and not the test releases it.
TARVBaseCurve3DHandle handle(TARVBaseCurve3D* c) { return TARVBaseCurve3DHandle(c); }

// A spline in file form: n + p + 1 knots, n poles and weights.
struct FileSpline {
    int p = 0;
    std::vector<double> U;
    std::vector<TARVPoint3D> P;
    // Empty stands for a polynomial spline, where each weight is taken as 1. When it is filled it
    // needs one entry per pole, because makeDef and referencePoint index it alongside P.
    std::vector<double> w;
};

// Turns the flat knot list into distinct breaks with multiplicities. {0,0,0,1,1,2,2,3,3,3} becomes
// breaks 0, 1, 2, 3 with multiplicities 3, 2, 2, 3. The result may be an invalid definition, which
// the degenerate cases rely on: nothing here checks that the counts of knots and poles agree.
TARVBSplineDef3D makeDef(const FileSpline& s, bool closed = false) {
    TARVDynamicArray<double> breaks;
    TARVDynamicArray<int> mults;
    for (double u : s.U) {
        // Repeats are found by exact equality with the previous break, so the knots must be in
        // ascending order and a repeated knot must be the very same double. Two values that differ
        // by rounding would become two breaks.
        if (!breaks.isEmpty() && breaks.back() == u) ++mults.back();
        else {
            breaks.append(u);
            mults.append(1);
        }
    }
    const Zr_Partition knots(s.p, breaks, mults, true);
    TARVPolygonWeight3D poles;
    for (size_t i = 0; i < s.P.size(); ++i) poles.append(TARVWeightPoint3D(s.P[i], s.w.empty() ? 1.0 : s.w[i]));
    return TARVBSplineDef3D(knots, poles, closed);
}

// Cox-de Boor: basis functions of degree q by the triangular recursion over
// the whole knot vector, with their first derivatives.
void coxDeBoor(const FileSpline& s, double t, std::vector<double>& N, std::vector<double>& dN) {
    // With n poles there are m = n + p knot intervals, hence m basis functions of degree 0. Each
    // pass of the recursion below loses one, which leaves n of degree p.
    const int n = static_cast<int>(s.P.size());
    const std::vector<double>& U = s.U;
    const int m = static_cast<int>(U.size()) - 1;
    // The span: the last non-empty [U_k, U_k+1) with U_k <= t inside the domain.
    int k = s.p;
    // Going on to the last match settles the ends and the knots. At a knot the span on its right
    // is taken, and at the end of the domain, where no span starts, the last non-empty one is
    // kept. For clampedCubic at t = 4 this gives k = 7, the span [3.2, 4], so the end point is
    // evaluated from the left.
    for (int i = s.p; i < n; ++i)
        if (U[i] <= t && U[i] < U[i + 1]) k = i;
    std::vector<double> cur(static_cast<size_t>(m), 0.0), prev;
    cur[static_cast<size_t>(k)] = 1.0;
    // The usual 0 / 0 = 0 convention. Repeated knots give functions a support of zero width, and
    // their terms have to drop out rather than turn into NaN.
    auto ratio = [](double a, double b) { return b == 0.0 ? 0.0 : a / b; };
    // After the loop, cur holds degree p and prev still holds degree p - 1, which the derivative
    // formula needs. This takes a degree of at least 1, since otherwise prev would stay empty.
    for (int q = 1; q <= s.p; ++q) {
        prev = cur;
        std::vector<double> next(static_cast<size_t>(m - q), 0.0);
        for (int i = 0; i < m - q; ++i)
            next[static_cast<size_t>(i)] = ratio(t - U[i], U[i + q] - U[i]) * prev[static_cast<size_t>(i)] +
                                           ratio(U[i + q + 1] - t, U[i + q + 1] - U[i + 1]) * prev[static_cast<size_t>(i + 1)];
        cur = next;
    }
    N.assign(cur.begin(), cur.begin() + n);
    dN.assign(static_cast<size_t>(n), 0.0);
    // The derivative is p times the difference of two neighbouring functions of degree p - 1, each
    // divided by the width of its support. prev has n + 1 entries, so the index i + 1 stays in
    // range for the last pole.
    for (int i = 0; i < n; ++i)
        dN[static_cast<size_t>(i)] = s.p * (ratio(prev[static_cast<size_t>(i)], U[i + s.p] - U[i]) -
                                            ratio(prev[static_cast<size_t>(i + 1)], U[i + s.p + 1] - U[i + 1]));
}

// Independent rational evaluation: position and first derivative.
TARVPoint3D referencePoint(const FileSpline& s, double t, TARVPoint3D* d1 = nullptr) {
    // Sums the weighted poles into A and the weights into W and then divides. Only coxDeBoor and
    // plain point arithmetic are used, so agreement with the library is not a matter of shared
    // code.
    std::vector<double> N, dN;
    coxDeBoor(s, t, N, dN);
    TARVPoint3D A, dA;
    double W = 0.0, dW = 0.0;
    for (size_t i = 0; i < s.P.size(); ++i) {
        const double wi = s.w.empty() ? 1.0 : s.w[i];
        A += s.P[i] * (N[i] * wi);
        dA += s.P[i] * (dN[i] * wi);
        W += N[i] * wi;
        dW += dN[i] * wi;
    }
    const TARVPoint3D C = A * (1.0 / W);
    // The quotient rule: from C = A / W follows C' = (A' - C W') / W. With equal weights dW is
    // zero up to rounding and this reduces to the plain derivative.
    if (d1) *d1 = (dA - C * dW) * (1.0 / W);
    return C;
}

// Eight poles and twelve knots over [0, 4] with uneven simple inner knots. The fourfold end knots
// make the curve start at (0, 0, 0) and end at (10, 1, -1), which the checks on points beyond the
// ends rely on.
FileSpline clampedCubic() {
    FileSpline s;
    s.p = 3;
    s.U = {0, 0, 0, 0, 0.7, 1.5, 2, 3.2, 4, 4, 4, 4};
    s.P = {{0, 0, 0}, {1, 2, 0}, {3, 3, 1}, {4, 1, 2}, {6, 0, 2}, {7, 2, 1}, {9, 3, 0}, {10, 1, -1}};
    return s;
}

// C0 at the double knot 2 (multiplicity = degree): a corner at pole 3.
FileSpline kinkedQuadratic() {
    FileSpline s;
    s.p = 2;
    // Nine knots for six poles of degree 2. The curve arrives at (3, 1, 0) along (1, 1, 0) and
    // leaves along (0, 2, 1), so the derivative differs on the two sides of parameter 2.
    s.U = {0, 0, 0, 1, 2, 2, 3, 3, 3};
    s.P = {{0, 0, 0}, {1, 1, 0}, {2, 0, 0}, {3, 1, 0}, {3, 3, 1}, {4, 4, 0}};
    return s;
}

// Three quarters of the unit circle about the origin, rational quadratic.
FileSpline rationalArc() {
    FileSpline s;
    s.p = 2;
    s.U = {0, 0, 0, 1, 1, 2, 2, 3, 3, 3};
    // The middle weight of a quarter circle is the cosine of half its angle, cos 45 degrees =
    // sqrt(0.5). The double knots join three such quarters, so parameters 0, 1, 2 and 3 fall on
    // (1,0), (0,1), (-1,0) and (0,-1).
    const double h = std::sqrt(0.5);
    s.P = {{1, 0, 0}, {1, 1, 0}, {0, 1, 0}, {-1, 1, 0}, {-1, 0, 0}, {-1, -1, 0}, {0, -1, 0}};
    s.w = {1, h, 1, h, 1, h, 1};
    return s;
}

// Unclamped cubic whose knot spacing and poles repeat: periodic with K = 5
// poles and period 6 over [U_3, U_8].
FileSpline periodicCubic() {
    FileSpline s;
    s.p = 3;
    // The gaps add up to the period 6. Starting from -1 the knots run -1, 0, 0.5, 2.5, 4, 5, 6,
    // 6.5, 8.5, 10, 11, 12, so the domain [U_3, U_8] is [2.5, 8.5]. These values are exact in
    // binary, so the sums pick up no rounding.
    const double gaps[5] = {1.0, 0.5, 2.0, 1.5, 1.0};
    const int K = 5, n = K + s.p;
    double u = -1.0;
    for (int j = 0; j < n + s.p + 1; ++j) {
        s.U.push_back(u);
        u += gaps[j % K];
    }
    const TARVPoint3D Q[5] = {{2, 0, 0}, {1, 2, 0.5}, {-1, 2, 0}, {-2, -1, -0.5}, {1, -2, 0}};
    for (int i = 0; i < n; ++i) s.P.push_back(Q[i % K]);
    // The last three weights repeat the first three, just as the poles do through i % K. Were they
    // to differ, the curve would not close on itself.
    s.w = {1, 2, 0.5, 1, 1.5, 1, 2, 0.5};
    return s;
}

// Gauss-Kummer series of an ellipse's perimeter.
double ellipsePerimeter(double a, double b) {
    // With h = ((a - b) / (a + b))^2 the series is pi (a + b)(1 + h/4 + h^2/64 + ...). For a
    // circle h is 0 and the sum is 1, which gives 2 pi a. For semi-axes 3 and 1 h is 0.25, so 200
    // terms go far beyond double precision.
    const double h = ((a - b) / (a + b)) * ((a - b) / (a + b));
    double sum = 0.0, c = 1.0, hn = 1.0;
    for (int n = 0; n < 200; ++n) {
        sum += c * c * hn;
        // Steps the binomial coefficient of 1/2 from n to n + 1: 1, 1/2, -1/8 and so on. The sum
        // squares it, so its sign does not matter.
        c *= (0.5 - n) / (n + 1.0);
        hn *= h;
    }
    return kPi * (a + b) * sum;
}

// Records what a traversal reported.
struct Recorder : TARVCurveCallback3D {
    // Name of the callback that ran last. It stays empty when none did, which rebuild treats like
    // a kind it cannot make.
    std::string slot;
    // Counted apart from slot, because a second callback would overwrite the first without leaving
    // a trace.
    int calls = 0;
    Zr_LinMap map;
    TARVMorph3D morph;
    // The definitions are held as copies, so they can be used after traverse has returned. Just
    // the one that matches slot carries meaning; the others keep their default state.
    TARVLineDef3D line;
    TARVEllipseDef3D ellipse;
    TARVBSplineDef3D spline;
    void note(const char* s, const TARVMorph3D& m, const Zr_LinMap& mp) {
        slot = s;
        ++calls;
        morph = m;
        map = mp;
    }
    void doCallback(const TARVSPCurveDef3D&, const TARVMorph3D& m, const Zr_LinMap& mp) override { note("sp", m, mp); }
    void doCallback(const TARVIntCurveDef3D&, const TARVMorph3D& m, const Zr_LinMap& mp) override { note("int", m, mp); }
    void doCallback(const TARVBSCurveDef3D& d, const TARVMorph3D& m, const Zr_LinMap& mp) override {
        note("bs", m, mp);
        spline = d.getDef();
    }
    void doCallback(const TARVEllipseDef3D& d, const TARVMorph3D& m, const Zr_LinMap& mp) override {
        note("ellipse", m, mp);
        ellipse = d;
    }
    void doCallback(const TARVLineDef3D& d, const TARVMorph3D& m, const Zr_LinMap& mp) override {
        note("line", m, mp);
        line = d;
    }
    // Catches whatever has no slot of its own, so such a report still shows up in calls.
    void doDefaultCallback(const TARVMorph3D& m, const Zr_LinMap& mp) override { note("default", m, mp); }
};

// Rebuilds a curve from the definition it reports, as the edge translator
// does: the definition's curve with the visitor's parameter map.
TARVCurve3DHandle rebuild(const TARVBaseCurve3D& c) {
    // The recorder has to be filled first, because the choice of curve class hangs on the slot
    // name. The spline slot keeps the closed flag of its definition, so a periodic spline comes
    // back periodic.
    Recorder r;
    c.traverse(&r);
    TARVBaseCurve3D* base = nullptr;
    if (r.slot == "line") base = new TARVLine3D(r.line);
    else if (r.slot == "ellipse") base = new TARVEllipse3D(r.ellipse);
    else if (r.slot == "bs") base = new TARVBSCurve3D(r.spline);
    // The slots "sp", "int" and "default", and a traversal that reported nothing, all end here
    // with an empty handle.
    if (!base) return TARVCurve3DHandle();
    // The morph acts on the base in space and the map on its parameter, so the map is handed to
    // the wrapper and not worked into the base. The handle made in the return statement takes over
    // the raw pointer.
    base->apply(r.morph);
    return TARVCurve3D::Create(handle(base), r.map);
}

} // namespace

// ---------------------------------------------------------------------------
// Lines and conics against their closed forms.

TEST(CurveLine, ClosedFormEvalAndInvert) {
    // D has length 3, since 4 + 1 + 4 = 9. It is deliberately not a unit vector, so that mixing up
    // the parameter with arc length would show.
    const TARVPoint3D P(1, -2, 3), D(2, 1, -2);
    const TARVLine3D line(P, D);
    EXPECT_EQ(line.GetTARVCurveType(), TARVCurveType_Line);
    EXPECT_FALSE(line.getDomain().isFinite());
    EXPECT_FALSE(line.principalRange().isFinite());
    for (double u : {-3.5, 0.0, 0.25, 1.0, 7.0}) {
        // The argument is the highest derivative wanted. The count is one more, because entry 0
        // holds the point itself.
        TARVCurveDerivatives3D d(3);
        EXPECT_POINT_NEAR(line.eval(u, &d), P + D * u, 1e-12);
        ASSERT_EQ(d.count(), 4);
        EXPECT_POINT_NEAR(d[0], P + D * u, 1e-12);
        EXPECT_POINT_NEAR(d[1], D, 0.0);
        EXPECT_POINT_NEAR(d[2], TARVPoint3D(), 0.0);
        EXPECT_POINT_NEAR(d[3], TARVPoint3D(), 0.0);
        // A point off the line along a perpendicular inverts to u.
        const TARVPoint3D off = P + D * u + TARVPoint3D(1, 0, 1) * 0.7;
        // The offset (1, 0, 1) * 0.7 is perpendicular to D, as 2 + 0 - 2 = 0, so the foot of the
        // perpendicular is still the point at u.
        EXPECT_NEAR(line.invert(off), u, 1e-12);
        EXPECT_NEAR(line.invertNewton(off, u + 3.0), u, 1e-12);
        EXPECT_POINT_NEAR(line.snapToPoint(off), P + D * u, 1e-12);
    }
    EXPECT_NEAR(line.length(Zr_Domain(-1.0, 2.0)), 3.0 * 3.0, 1e-12);
    // An empty domain measures 0 on a line. On an ellipse the same argument stands for the whole
    // curve, as the length test below shows.
    EXPECT_EQ(line.length(Zr_Domain()), 0.0);
}

TEST(CurveEllipse, CircleAndEllipseClosedForms) {
    // X and Y are perpendicular unit vectors, so Z is one too. The circle's plane is tilted
    // against the axes so that swapped or dropped coordinates cannot cancel out.
    const TARVPoint3D C(1, 2, 3), X(0, 0.6, 0.8), Y(1, 0, 0), Z = X.cross(Y);
    const double r = 2.5;
    const TARVEllipse3D circle(C, X * r, Y * r);
    EXPECT_TRUE(circle.getDef().isCircle());
    EXPECT_POINT_NEAR(circle.getDef().normal(), Z, 1e-15);
    EXPECT_TRUE(circle.getDomain().isEqual(Zr_Domain(0.0, 2 * kPi), 0.0));
    EXPECT_TRUE(circle.principalRange().isEqual(Zr_Domain(0.0, 2 * kPi), 0.0));
    const TARVEllipse3D ellipse(C, X * 3.0, Y * 1.0);
    EXPECT_FALSE(ellipse.getDef().isCircle());
    for (double t : {0.0, 0.4, kPi / 2, 2.0, kPi, 4.5, 6.0}) {
        TARVCurveDerivatives3D d(3);
        const TARVPoint3D ref = C + (X * std::cos(t) + Y * std::sin(t)) * r;
        EXPECT_POINT_NEAR(circle.eval(t, &d), ref, 1e-12);
        ASSERT_EQ(d.count(), 4);
        EXPECT_POINT_NEAR(d[1], (Y * std::cos(t) - X * std::sin(t)) * r, 1e-12);
        EXPECT_POINT_NEAR(d[2], (X * std::cos(t) + Y * std::sin(t)) * -r, 1e-12);
        EXPECT_POINT_NEAR(d[3], (X * std::sin(t) - Y * std::cos(t)) * r, 1e-12);
        EXPECT_POINT_NEAR(ellipse.eval(t), C + X * (3.0 * std::cos(t)) + Y * std::sin(t), 1e-12);
        // Points off the circle, radially and along the normal, invert to t.
        const TARVPoint3D off = C + (X * std::cos(t) + Y * std::sin(t)) * (r + 4.0) + Z * 3.0;
        // Compared modulo the period, because at t = 0 rounding may put the answer just below 2
        // pi. The Z * 3 part lies along the circle's normal and leaves the nearest point
        // unchanged.
        EXPECT_LE(paramDist(circle.invert(off), t, 2 * kPi), 1e-12);
        // Off the ellipse along its normal, nearer than the least radius of
        // curvature (1/3): the foot is the nearest point.
        TARVCurveDerivatives3D e(1);
        // The tangent e[1] is turned by the plane's normal into the curve's own normal, which
        // points inwards. So h = 0.25 lies inside the ellipse and h = -0.3 outside. On the inside
        // the limit 1/3 = b^2 / a matters, since beyond it another point of the ellipse may be
        // nearer.
        ellipse.eval(t, &e);
        TARVPoint3D n = Z.cross(e[1]);
        n.Normalize();
        for (double h : {-0.3, 0.25})
            EXPECT_LE(paramDist(ellipse.invert(e[0] + n * h + Z * 2.0), t, 2 * kPi), 1e-10) << t << " " << h;
    }
    // The answer lies in the principal range [0, 2 pi).
    const double t = circle.invert(C + X * r * std::cos(-0.5) + Y * r * std::sin(-0.5));
    // The point at angle -0.5 has to be reported as 2 pi - 0.5, about 5.783, and not as the
    // equivalent negative angle.
    EXPECT_NEAR(t, 2 * kPi - 0.5, 1e-12);
}

TEST(CurveEllipse, AxesNeedNotBePerpendicular) {
    // A sheared circle: C + cos t A1 + sin t A2 with A1 . A2 != 0.
    const TARVPoint3D A1(2, 1, 0), A2(0, 1, 2);
    // A1 . A2 is 1 here. The parameter belongs to the axes as given: an inversion that answered
    // with the angle from the ellipse's principal axes would find the right point but the wrong t.
    const TARVEllipse3D e(TARVPoint3D(), A1, A2);
    ASSERT_TRUE(e.isDefined());
    for (double t = 0.05; t < 2 * kPi; t += 0.3) {
        const TARVPoint3D p = A1 * std::cos(t) + A2 * std::sin(t);
        EXPECT_POINT_NEAR(e.eval(t), p, 1e-14);
        EXPECT_LE(paramDist(e.invert(p), t, 2 * kPi), Zr_Def::FuzzKnot) << t;
    }
}

// ---------------------------------------------------------------------------
// TARVCurve3D: maps, negation, domains.

TEST(CurveMap, MapsReverseAndMapDomains) {
    const TARVPoint3D P(1, 2, 3), v(0, 0, 2.5);
    // A LINE's curve: the line of point and vector with the map (|v|, 0).
    const TARVCurve3DHandle line = TARVCurve3D::Create(handle(new TARVLine3D(P, v)), Zr_LinMap(v.Length(), 0.0));
    ASSERT_TRUE(line.IsValid());
    // Both start with values other than the expected ones, so a getter that returned true without
    // writing would be noticed.
    double scale = 0.0, shift = 1.0;
    EXPECT_TRUE(line->GetParamScale(scale));
    EXPECT_TRUE(line->GetParamShift(shift));
    EXPECT_EQ(scale, 2.5);
    EXPECT_EQ(shift, 0.0);
    TARVCurveDerivatives3D d(2);
    // The map sends 2.0 to base parameter 5.0, and the base's vector v has length 2.5, so the
    // point lies 12.5 along z from P. By the chain rule the derivative is v times the scale 2.5.
    EXPECT_POINT_NEAR(line->eval(2.0, &d), P + v * 5.0, 1e-12);
    EXPECT_POINT_NEAR(d[1], v * 2.5, 1e-12);
    EXPECT_NEAR(line->invert(P + v * 5.0), 2.0, 1e-12);

    const double r = 2.0;
    const TARVBaseCurve3DHandle circle(new TARVEllipse3D(TARVPoint3D(), TARVPoint3D(r, 0, 0), TARVPoint3D(0, r, 0)));
    // A map (scale, offset) turns the curve's own parameter s into the base parameter scale * s +
    // offset. Here those are -s and 2s + 1, on one shared circle.
    const TARVCurve3DHandle rev = TARVCurve3D::Create(circle, Zr_LinMap(-1.0, 0.0));
    const TARVCurve3DHandle scaled = TARVCurve3D::Create(circle, Zr_LinMap(2.0, 1.0));
    // Preimages of [0, 2 pi]: [-2 pi, 0] and [-1/2, pi - 1/2].
    EXPECT_TRUE(rev->getDomain().isEqual(Zr_Domain(-2 * kPi, 0.0), 1e-15));
    EXPECT_TRUE(rev->principalRange().isEqual(Zr_Domain(-2 * kPi, 0.0), 1e-15));
    EXPECT_TRUE(scaled->getDomain().isEqual(Zr_Domain(-0.5, kPi - 0.5), 1e-15));
    // 0.7 lies outside the reversed curve's domain [-2 pi, 0]. Evaluation there still works
    // because the circle goes on periodically.
    for (double s : {-5.0, -1.2, -0.3, 0.7}) {
        TARVCurveDerivatives3D a(2), b(2);
        EXPECT_POINT_NEAR(rev->eval(s, &a), circle->eval(-s, &b), 1e-14);
        // The k-th derivative picks up the scale to the power k. With -1 the first changes sign
        // and the second does not; with 2 they grow by 2 and by 4.
        EXPECT_POINT_NEAR(a[1], -b[1], 1e-14);
        EXPECT_POINT_NEAR(a[2], b[2], 1e-14);
        EXPECT_POINT_NEAR(scaled->eval(s, &a), circle->eval(2 * s + 1, &b), 1e-14);
        EXPECT_POINT_NEAR(a[1], b[1] * 2.0, 1e-13);
        EXPECT_POINT_NEAR(a[2], b[2] * 4.0, 1e-13);
    }
    // Inversions answer in the curve's own parameter, in its range.
    const TARVPoint3D q(r * std::cos(1.0), r * std::sin(1.0), 0);
    // q sits at angle 1 of the circle. Solving -s = 1 gives -1, and solving 2s + 1 = 1 gives 0.
    EXPECT_NEAR(rev->invert(q), -1.0, 1e-12);
    EXPECT_NEAR(scaled->invert(q), 0.0, 1e-12);
    const double atSeam = rev->invert(TARVPoint3D(r, 0, 0));
    // The seam point belongs to both ends of the range, -2 pi and 0. The range is half open, with
    // its upper end excluded, also when the map reverses the curve.
    EXPECT_TRUE(atSeam >= -2 * kPi && atSeam < 0.0) << atSeam;
    // Lengths do not depend on the direction: 1.5 radians at radius 2. On the scaled curve one
    // unit of s covers 2 radians.
    EXPECT_NEAR(rev->length(Zr_Domain(-2.0, -0.5)), r * 1.5, 1e-12);
    EXPECT_NEAR(scaled->length(Zr_Domain(0.0, 1.0)), r * 2.0, 1e-12);

    // negate composes with (-1, 0): curve(s) becomes curve(-s).
    const TARVCurve3DHandle n = TARVCurve3D::Create(circle, Zr_LinMap(2.0, 1.0));
    // Only the map of n changes. The circle is shared with rev and scaled, and the comparison with
    // scaled a few lines on relies on its staying as it was. From 2s + 1 comes 2(-s) + 1, so the
    // scale flips and the offset stays.
    n->negate();
    EXPECT_EQ(n->getMap().getScale(), -2.0);
    EXPECT_EQ(n->getMap().getOffset(), 1.0);
    EXPECT_POINT_NEAR(n->eval(0.3), scaled->eval(-0.3), 1e-15);
    EXPECT_TRUE(n->getDomain().isEqual(-scaled->getDomain(), 1e-15));

    // No base, or a map that cannot be inverted: no curve.
    EXPECT_FALSE(TARVCurve3D::Create(TARVBaseCurve3DHandle()).IsValid());
    // A scale of zero sends the whole parameter axis to one value, so there is nothing to invert.
    // NaN and infinite entries are turned down in the same way.
    EXPECT_FALSE(TARVCurve3D::Create(circle, Zr_LinMap(0.0, 1.0)).IsValid());
    EXPECT_FALSE(TARVCurve3D::Create(circle, Zr_LinMap(kNaN, 0.0)).IsValid());
    EXPECT_FALSE(TARVCurve3D::Create(circle, Zr_LinMap(1.0, HUGE_VAL)).IsValid());
}

// ---------------------------------------------------------------------------
// invert(eval(t)) == t.

TEST(CurveInvert, RoundTripsOnEveryKind) {
    // One row per kind of curve with the parameters to send through eval and invert. They are
    // picked to lie on knots, within 1e-7 of the kink, and as close as 1e-12 to the ends of a
    // period.
    struct Case {
        const char* name;
        TARVBaseCurve3DHandle curve;
        std::vector<double> params;
    };
    // Read from a throwaway curve, so that the parameters near the seam follow the domain the
    // library reports, [2.5, 8.5] for this spline.
    const Zr_Domain pcDom = TARVBSCurve3D(makeDef(periodicCubic(), true)).getDomain();
    const double lo = pcDom.low(), hi = pcDom.high();
    const std::vector<Case> cases = {
        {"line", handle(new TARVLine3D(TARVPoint3D(1, 1, 1), TARVPoint3D(0.1, -3, 2))), {-1e3, -1.5, 0.0, 2.0, 77.0}},
        {"circle", handle(new TARVEllipse3D(TARVPoint3D(5, 0, 0), TARVPoint3D(0, 0, 3), TARVPoint3D(0, 3, 0))),
         {0.0, 1e-12, 0.1, kPi, 4.0, 2 * kPi - 1e-9, 2 * kPi - 1e-12}},
        {"ellipse", handle(new TARVEllipse3D(TARVPoint3D(0, 0, 1), TARVPoint3D(5, 0, 0), TARVPoint3D(0, 0.5, 0))),
         {0.0, 1e-12, 0.001, 1.0, kPi / 2, kPi, 5.0, 2 * kPi - 1e-11}},
        {"clamped cubic", handle(new TARVBSCurve3D(makeDef(clampedCubic()))), {0.0, 1e-9, 0.7, 1.1, 2.0, 3.99, 4.0}},
        {"kinked quadratic", handle(new TARVBSCurve3D(makeDef(kinkedQuadratic()))), {0.0, 0.5, 1.0, 2.0 - 1e-7, 2.0, 2.0 + 1e-7, 2.6, 3.0}},
        {"rational arc", handle(new TARVBSCurve3D(makeDef(rationalArc()))), {0.0, 0.3, 1.0, 1.5, 2.0, 2.9, 3.0}},
        {"periodic cubic", handle(new TARVBSCurve3D(makeDef(periodicCubic(), true))),
         {lo, lo + 1e-12, lo + 0.3, 0.5 * (lo + hi), hi - 1e-9, hi - 1e-12}},
    };
    for (const Case& c : cases) {
        ASSERT_TRUE(c.curve->isDefined()) << c.name;
        const Zr_Domain range = c.curve->principalRange();
        // The length of the range is used as the period only when the curve is periodic. For the
        // open splines 0 is passed, so the two ends are not taken for the same parameter.
        const double period = c.curve->isPeriodic() ? range.length() : 0.0;
        for (double t : c.params) {
            const TARVPoint3D p = c.curve->eval(t);
            TARVCurveDerivatives3D d(1);
            const double u = c.curve->invert(p, &d);
            EXPECT_LE(paramDist(u, t, period), Zr_Def::FuzzKnot) << c.name << " t=" << t << " got " << u;
            if (range.isFinite()) {
                EXPECT_TRUE(range.isContained(u)) << c.name << " " << u;
                if (period > 0.0) {
                    // On a periodic curve the end of the range is the same point as its start, and
                    // the start is the answer that is allowed.
                    EXPECT_LT(u, range.high()) << c.name;
                }
            }
            // invert also fills the derivatives at the parameter it found: the point and the first
            // derivative for an order of 1.
            ASSERT_EQ(d.count(), 2);
            EXPECT_POINT_NEAR(d[0], p, 1e-9);
            // Newton from a nearby start finds the same point.
            const double un = c.curve->invertNewton(p, t + 0.02 * (range.isFinite() ? range.length() : 1.0));
            // Newton's answer is compared as a point and not as a parameter. A start of t plus 2
            // percent of the range may lie past the seam, about 0.126 beyond it for a circle at t
            // near 2 pi, and may settle a period away.
            EXPECT_LE(dist(c.curve->eval(un), p), 1e-9) << c.name << " t=" << t;
            EXPECT_LE(dist(c.curve->snapToPoint(p), p), 1e-9) << c.name;
        }
    }
}

TEST(CurveInvert, BSplineNearestPointOffTheCurve) {
    const TARVBSCurve3D c(makeDef(clampedCubic()));
    const TARVBSCurve3D k(makeDef(kinkedQuadratic()));
    // Along the curve's normal, close to it: the foot is the nearest point.
    for (double t : {0.3, 1.7, 2.5, 3.6}) {
        TARVCurveDerivatives3D d(2);
        c.eval(t, &d);
        // The double cross product removes the part along the tangent from an arbitrary fixed
        // vector, leaving a vector perpendicular to d[1]. After normalising, the 1e-3 below is a
        // true distance.
        TARVPoint3D n = d[1].cross(TARVPoint3D(0.3, -0.2, 1.0)).cross(d[1]);
        n.Normalize();
        EXPECT_NEAR(c.invert(d[0] + n * 1e-3), t, 1e-9) << t;
    }
    // Beyond the ends the answer stays in the domain, at the nearer end.
    EXPECT_EQ(c.invert(TARVPoint3D(-5, -5, 0)), 0.0);
    // The comparison is exact: an answer past the last knot has to become the domain's end itself
    // and not a value close to it.
    EXPECT_EQ(c.invert(TARVPoint3D(20, 1, -1)), 4.0);
    // Outside the corner at pole 3 = (3, 1, 0) the corner is the nearest point.
    EXPECT_NEAR(k.invert(TARVPoint3D(3.3, 0.9, 0)), 2.0, 1e-9);
}

TEST(CurveInvert, BSplineFindsTheGlobalNearestPoint) {
    // One cubic span that waves up and down; the unit-circle arc with points
    // near its centre; the kinked and periodic splines.
    FileSpline wave;
    wave.p = 3;
    // One span without inner knots, whose poles swing from 2.5 to -2.5. A search that starts once
    // per span could settle in a local minimum of the distance.
    wave.U = {0, 0, 0, 0, 1, 1, 1, 1};
    wave.P = {{0, 0, 0}, {1, 2.5, 0}, {2, -2.5, 0}, {3, 0, 0}};
    const TARVBaseCurve3DHandle curves[] = {handle(new TARVBSCurve3D(makeDef(wave))),
                                            handle(new TARVBSCurve3D(makeDef(rationalArc()))),
                                            handle(new TARVBSCurve3D(makeDef(kinkedQuadratic()))),
                                            handle(new TARVBSCurve3D(makeDef(periodicCubic(), true)))};
    int checked = 0;
    for (const TARVBaseCurve3DHandle& c : curves) {
        const Zr_Domain D = c->getDomain();
        TARVBox3D box;
        ASSERT_TRUE(c->GetBoundingBox(D, box).IsSuccess());
        // The box grows by 1 on each side, hence the 2 added to the span. Curves lying in the xy
        // plane have a box of no height, and without the margin the three z layers of the grid
        // would fall together.
        const TARVPoint3D lo = box.getLow() - TARVPoint3D(1, 1, 1), span = box.getHigh() - box.getLow() + TARVPoint3D(2, 2, 2);
        std::vector<TARVPoint3D> samples;
        // 20001 points at even steps, both ends included. They give an upper bound for the true
        // distance that needs no inversion.
        for (int i = 0; i <= 20000; ++i) samples.push_back(c->eval(D.low() + D.length() * i / 20000));
        // Queries on a grid around the curve, against the best dense sample.
        for (int i = 0; i <= 6; ++i)
            for (int j = 0; j <= 6; ++j)
                for (int k = 0; k <= 2; ++k) {
                    const TARVPoint3D q = lo + TARVPoint3D(span.x() * i / 6, span.y() * j / 6, span.z() * k / 2);
                    double best = HUGE_VAL;
                    for (const TARVPoint3D& s : samples) best = std::fmin(best, dist(s, q));
                    // Distances are compared and not parameters, because several points of the
                    // curve can be equally near, as they are from the centre of the arc.
                    const double got = dist(c->eval(c->invert(q)), q);
                    EXPECT_LE(got, best + 1e-9) << D.high() << " (" << q.x() << ", " << q.y() << ", " << q.z() << ")";
                    ++checked;
                }
    }
    // Four curves times 7 * 7 * 3 = 147 queries each. The count would expose a loop that ran
    // short.
    EXPECT_EQ(checked, 4 * 147);
}

// ---------------------------------------------------------------------------
// Nearest points against dense sampling: the nearest of many samples over
// the range, refined by invertNewton from there.

namespace {

// Takes the best of n + 1 even samples as the start for Newton, which then closes the gap between
// neighbouring samples. The minimum with the plain sample guards against a Newton run that wanders
// off to a worse point. On equal distances the first sample is kept.
double sampledNearest(const TARVBaseCurve3D& c, const TARVPoint3D& q, double lo, double hi, int n) {
    double best = HUGE_VAL, at = lo;
    for (int i = 0; i <= n; ++i) {
        const double t = lo + (hi - lo) * i / n;
        const double d = dist(c.eval(t), q);
        if (d < best) {
            best = d;
            at = t;
        }
    }
    return std::fmin(best, dist(c.eval(c.invertNewton(q, at)), q));
}

// How far the point invert answers lies beyond the sampled nearest one
// (0 when it is at least as near), and whether the answer is in the range.
double inversionExcess(const TARVBaseCurve3D& c, const TARVPoint3D& q, int n = 4000) {
    const Zr_Domain r = c.principalRange();
    // An unbounded curve such as a line cannot be sampled over its range, so the window [-50, 50]
    // takes its place. The range check below is skipped for it.
    const double lo = r.isFinite() ? r.low() : -50.0, hi = r.isFinite() ? r.high() : 50.0;
    const double u = c.invert(q);
    // Written as a negation so that a NaN answer, for which both comparisons are false, also
    // counts as out of range. The infinite result then fails the caller's check.
    if (r.isFinite() && !(u >= lo - 1e-12 && u <= hi + 1e-12)) return HUGE_VAL;
    const double ref = sampledNearest(c, q, lo, hi, n);
    // The allowance is absolute near the curve and relative far from it: 1e-9 at distance 0 and
    // 1.1e-8 at distance 10. Cutting off at 0 makes success an exact zero, which callers can
    // compare with EXPECT_EQ.
    return std::fmax(0.0, dist(c.eval(u), q) - ref - 1e-9 * (1.0 + ref));
}

// The polyline (0,0,0)-(10,0,0)-(0,1,0) over [0, 2] with its parameter
// spread evenly along each leg, as a degree-1 spline and as a cubic with a
// C0 knot at 1.
FileSpline cornerSpline(int p) {
    // The knots number 3p + 2 and the poles 2p + 1, which fits n + p + 1. The knot 1 has
    // multiplicity p, so the curve passes through B and may turn there.
    FileSpline s;
    s.p = p;
    const TARVPoint3D A(0, 0, 0), B(10, 0, 0), C(0, 1, 0);
    for (int i = 0; i <= p; ++i) s.U.push_back(0);
    for (int i = 0; i < p; ++i) s.U.push_back(1);
    for (int i = 0; i <= p; ++i) s.U.push_back(2);
    // Poles spread evenly along a straight leg make the parameter run evenly too. For p = 3 they
    // stand at x = 0, 3.33, 6.67 and 10, and the point at u is (10u, 0, 0), just as for p = 1.
    for (int i = 0; i <= p; ++i) s.P.push_back(A + (B - A) * (double(i) / p));
    // Starts at 1, because B is already there as the last pole of the first leg.
    for (int i = 1; i <= p; ++i) s.P.push_back(B + (C - B) * (double(i) / p));
    return s;
}

// A random open spline: degree p, n poles in a flat box, unevenly spread
// knots (one of them of multiplicity p, a kink, when kinked), rational or not.
FileSpline randomSpline(std::mt19937& rng, int p, int n, bool rational, bool kinked) {
    std::uniform_real_distribution<double> c(-10.0, 10.0), gap(0.05, 1.5), w(0.2, 5.0);
    FileSpline s;
    s.p = p;
    double u = 0.0;
    for (int i = 0; i <= p; ++i) s.U.push_back(u);
    // The number of inner knots, counted with multiplicity. The loop fills up to exactly this
    // number, so that knots and poles fit together.
    const int inner = n - p - 1;
    while (static_cast<int>(s.U.size()) < p + 1 + inner) {
        u += gap(rng);
        // The list grows by one knot per turn until its size reaches the middle, so the equality
        // is met once. With p = 3 and n = 10 that is at size 7, and three equal knots go in. The
        // minimum keeps the total right when fewer places are left: with n = 5 there is one, so
        // the knot stays simple and no kink appears.
        const int m = kinked && static_cast<int>(s.U.size()) == p + 1 + inner / 2 ? std::min(p, p + 1 + inner - static_cast<int>(s.U.size())) : 1;
        for (int j = 0; j < m; ++j) s.U.push_back(u);
    }
    u += gap(rng);
    for (int i = 0; i <= p; ++i) s.U.push_back(u);
    for (int i = 0; i < n; ++i) {
        // x and y spread over 20 units and z over 6, which is the flat box. Being nearly planar,
        // the curves come close to themselves often, which makes the nearest point harder to find.
        s.P.push_back(TARVPoint3D(c(rng), c(rng), 0.3 * c(rng)));
        if (rational) s.w.push_back(w(rng));
    }
    return s;
}

// Queries for a curve: points near it (off by 1e-5 to 1) and points in its
// box.
std::vector<TARVPoint3D> queriesAround(std::mt19937& rng, const TARVBaseCurve3D& c, int count) {
    std::uniform_real_distribution<double> e(-1.0, 1.0);
    // The domain must be finite, because the queries are spread over its length. That is why a
    // line is passed in only after it has been cut to a segment.
    const Zr_Domain D = c.getDomain();
    TARVBox3D box;
    c.GetBoundingBox(D, box);
    std::vector<TARVPoint3D> q;
    for (int i = 0; i < count; ++i) {
        if (i % 2 == 0) {
            const TARVPoint3D off(e(rng), e(rng), e(rng));
            // Even turns start on the curve at a random parameter, where 0.5 + 0.5 e maps [-1, 1)
            // to [0, 1). The offset shrinks through 1, 0.1 and so on to 1e-5 as i / 2 runs through
            // 0 to 5, and then starts over.
            q.push_back(c.eval(D.low() + D.length() * (0.5 + 0.5 * e(rng))) + off * std::pow(10.0, -(i / 2 % 6)));
        } else {
            const TARVPoint3D lo = box.getLow(), hi = box.getHigh();
            q.push_back(TARVPoint3D(lo.x() + (hi.x() - lo.x()) * (0.5 + 0.5 * e(rng)), lo.y() + (hi.y() - lo.y()) * (0.5 + 0.5 * e(rng)),
                                    lo.z() + (hi.z() - lo.z()) * (0.5 + 0.5 * e(rng))));
        }
    }
    return q;
}

} // namespace

TEST(CurveInvertNearest, KinkedSplinesInvertOnTheLegThePointIsNearest) {
    // Both degrees trace the same path with the same parameter, so the same numbers are expected
    // of each.
    for (int p : {1, 3}) {
        SCOPED_TRACE(p);
        const TARVBSCurve3D c(makeDef(cornerSpline(p)));
        ASSERT_TRUE(c.isDefined());
        // On the first leg near the corner, on the second leg, off the corner.
        EXPECT_NEAR(c.invert(TARVPoint3D(9.5, 0, 0)), 0.95, 1e-12);
        // The first leg runs along x with u = x / 10, which gives 0.99. The legs leave the corner
        // at a small angle and at x = 9 are just 0.1 apart, so an iteration started on the wrong
        // leg can stay there.
        EXPECT_NEAR(c.invert(TARVPoint3D(9.9, -0.3, 0.2)), 0.99, 1e-12);
        // (5, 0.5, 0) is the midpoint of the second leg, while the first leg passes 0.5 below it.
        EXPECT_NEAR(c.invert(TARVPoint3D(5, 0.5, 0)), 1.5, 1e-12);
        // Past the end of the first leg and before the start of the second, so the answer is the
        // knot itself.
        EXPECT_NEAR(c.invert(TARVPoint3D(11, -0.5, 0)), 1.0, 1e-12);
        // A grid of points about the corner.
        for (int i = 0; i <= 20; ++i)
            for (int j = 0; j <= 10; ++j) {
                // The grid covers x from 7 to 11, y from -0.5 to 1 and z at 0, 0.1 and 0.2, so it
                // holds points on both sides of each leg and beyond the corner.
                const TARVPoint3D q(7.0 + 0.2 * i, -0.5 + 0.15 * j, 0.1 * (i % 3));
                EXPECT_EQ(inversionExcess(c, q), 0.0) << q.x() << " " << q.y() << " " << q.z();
            }
    }
}

TEST(CurveInvertNearest, RandomWigglySplinesFindTheSampledNearestPoint) {
    // The seed is fixed, so a curve number in the failure message can be looked up again by a
    // second run of the same build.
    std::mt19937 rng(20240611);
    int failed = 0;
    std::string first;
    for (int k = 0; k < 400; ++k) {
        const int p = 1 + k % 5;
        // Degrees 1 to 5, with p + 2 to p + 13 poles, so there is at least one inner knot. One
        // curve in three is rational and one in four is asked to have a kink, in patterns that
        // drift against each other and against the degree.
        const FileSpline s = randomSpline(rng, p, p + 2 + static_cast<int>(rng() % 12), k % 3 == 0, k % 4 == 1);
        const TARVBSCurve3D c(makeDef(s));
        ASSERT_TRUE(c.isDefined()) << k;
        double worst = 0.0;
        for (const TARVPoint3D& q : queriesAround(rng, c, 10)) worst = std::fmax(worst, inversionExcess(c, q, 2000));
        // All failing curves are counted, but only the first is described. failed++ is reached
        // just when the curve missed, because the && stops before it otherwise.
        if (worst > 0.0 && failed++ == 0) first = "curve " + std::to_string(k) + " misses by " + std::to_string(worst);
    }
    EXPECT_EQ(failed, 0) << first;
}

TEST(CurveInvertNearest, PeriodicAndDegenerateSplines) {
    std::mt19937 rng(7);
    std::uniform_real_distribution<double> c(-5.0, 5.0);
    std::vector<TARVBaseCurve3DHandle> curves;
    // Periodic: K poles repeated p times, knots with uneven gaps.
    for (int p = 1; p <= 4; ++p) {
        FileSpline s;
        s.p = p;
        // K is 6, 8, 10 and 12 for the four degrees. A periodic spline in this form has K + p
        // poles and K + 2p + 1 knots.
        const int K = 4 + 2 * p;
        const double gaps[3] = {0.3, 1.1, 0.6};
        double u = 0.0;
        for (int j = 0; j < K + 2 * p + 1; ++j) {
            s.U.push_back(u);
            // The index is reduced by K before it is reduced by 3, so the gaps repeat after K
            // knots even when K is no multiple of 3, as for 8 and 10. With j % 3 alone the knots
            // would not be periodic.
            u += gaps[j % K % 3];
        }
        std::vector<TARVPoint3D> Q;
        for (int i = 0; i < K; ++i) Q.push_back(TARVPoint3D(c(rng), c(rng), 0.5 * c(rng)));
        // The last p poles are the first p again, which makes the end of the curve run into its
        // start.
        for (int i = 0; i < K + p; ++i) s.P.push_back(Q[static_cast<size_t>(i % K)]);
        curves.push_back(handle(new TARVBSCurve3D(makeDef(s, true))));
        ASSERT_TRUE(curves.back()->isPeriodic()) << p;
    }
    // A cubic whose poles stand still at its middle (the curve stops there),
    // and a spline that is one point.
    FileSpline still;
    still.p = 3;
    still.U = {0, 0, 0, 0, 1, 2, 3, 3, 3, 3};
    // At the knot 2 three poles take part, and all of them are (4, 0, 0). The curve is at that
    // point there with a zero first derivative, so an inversion cannot count on a tangent to
    // follow.
    still.P = {{0, 0, 0}, {2, 3, 0}, {4, 0, 0}, {4, 0, 0}, {4, 0, 0}, {6, 3, 1}};
    curves.push_back(handle(new TARVBSCurve3D(makeDef(still))));
    FileSpline point;
    point.p = 2;
    point.U = {0, 0, 0, 1, 1, 1};
    point.P = {{1, 2, 3}, {1, 2, 3}, {1, 2, 3}};
    curves.push_back(handle(new TARVBSCurve3D(makeDef(point))));
    for (size_t i = 0; i < curves.size(); ++i) {
        ASSERT_TRUE(curves[i]->isDefined()) << i;
        for (const TARVPoint3D& q : queriesAround(rng, *curves[i], 30)) EXPECT_EQ(inversionExcess(*curves[i], q), 0.0) << i;
    }
    const double u = curves.back()->invert(TARVPoint3D(5, 5, 5));
    // Each parameter of a one-point curve is equally right, so only the range of the answer is
    // checked.
    EXPECT_TRUE(u >= 0.0 && u <= 1.0);
}

TEST(CurveInvertNearest, LinesConicsMapsAndPeriodicWrappers) {
    std::mt19937 rng(11);
    const TARVBaseCurve3DHandle kinked = handle(new TARVBSCurve3D(makeDef(cornerSpline(3))));
    const TARVBaseCurve3DHandle ellipse = handle(new TARVEllipse3D(TARVPoint3D(1, 0, 0), TARVPoint3D(5, 0, 0), TARVPoint3D(0, 1, 0.5)));
    const TARVBaseCurve3DHandle line = handle(new TARVLine3D(TARVPoint3D(1, 2, 3), TARVPoint3D(0.5, -1, 2)));
    // In the reversed and scaled rows a second handle is made from get() while the temporary one
    // still holds the curve. That relies on the reference count living in the curve itself. The
    // last three rows cut a base to a part of its range, where the nearest point may be an end of
    // the part and not a foot on the base.
    struct Case {
        const char* what;
        TARVBaseCurve3DHandle curve;
    } cases[] = {
        {"ellipse", ellipse},
        {"circle", handle(new TARVEllipse3D(TARVPoint3D(0, 0, 1), TARVPoint3D(0, 2, 0), TARVPoint3D(0, 0, 2)))},
        {"reversed kinked spline", handle(TARVCurve3D::Create(kinked, Zr_LinMap(-1.0, 0.0)).get())},
        {"scaled kinked spline", handle(TARVCurve3D::Create(kinked, Zr_LinMap(0.5, 0.25)).get())},
        // A closed base over a period shifted from its own, and bases seen
        // over a part of their range.
        {"periodic wrapper", handle(new TARVPeriodicCurve3D(ellipse, Zr_Domain(1.0, 1.0 + 2 * kPi)))},
        {"part of a kinked spline", handle(new Zr_IsoCurve3D(kinked, Zr_Domain(0.5, 1.8)))},
        {"part of an ellipse", handle(new Zr_IsoCurve3D(ellipse, Zr_Domain(1.0, 1.0 + kPi)))},
        {"segment of a line", handle(new Zr_IsoCurve3D(line, Zr_Domain(-1.0, 1.0)))},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_TRUE(c.curve->isDefined());
        for (const TARVPoint3D& q : queriesAround(rng, *c.curve, 40)) EXPECT_EQ(inversionExcess(*c.curve, q), 0.0);
        // (1, 0, 0) is the centre of the ellipse, from where both ends of the short axis are
        // equally near, and (1.1, 0.05, 0) is just beside that tie. (9.5, 0, 0) is close to the
        // spline's corner, and the last point is far away.
        for (const TARVPoint3D& q : {TARVPoint3D(1, 0, 0), TARVPoint3D(1.1, 0.05, 0), TARVPoint3D(9.5, 0, 0), TARVPoint3D(20, 3, -2)})
            EXPECT_EQ(inversionExcess(*c.curve, q), 0.0) << q.x() << " " << q.y() << " " << q.z();
        const TARVPoint3D q(3, -4, 1);
        EXPECT_POINT_NEAR(c.curve->snapToPoint(q), c.curve->eval(c.curve->invert(q)), 1e-12);
    }
    // A line's answer is the foot of the perpendicular.
    const TARVPoint3D q(4, -1, 0), D(0.5, -1, 2);
    // The difference q - P is (3, -3, -3). Its product with D is -1.5 and D . D is 5.25, so the
    // foot lies at about -0.286. The division by D . D is needed because D is not a unit vector.
    EXPECT_NEAR(line->invert(q), (q - TARVPoint3D(1, 2, 3)).dot(D) / D.dot(D), 1e-12);
}

// ---------------------------------------------------------------------------
// Lengths.

TEST(CurveLength, ExactAndQuadrature) {
    const double r = 2.0;
    const TARVEllipse3D circle(TARVPoint3D(1, 2, 3), TARVPoint3D(0, r, 0), TARVPoint3D(0, 0, r));
    EXPECT_DOUBLE_EQ(circle.length(Zr_Domain(0.3, 2.0)), r * 1.7);
    // The range is longer than one turn and is measured as it stands: 10 radians at radius 2, not
    // reduced to a single period.
    EXPECT_DOUBLE_EQ(circle.length(Zr_Domain(-1.0, 9.0)), r * 10.0);
    EXPECT_DOUBLE_EQ(circle.length(Zr_Domain()), r * 2 * kPi);

    const TARVEllipse3D ellipse(TARVPoint3D(), TARVPoint3D(3, 0, 0), TARVPoint3D(0, 1, 0));
    const double P = ellipsePerimeter(3.0, 1.0);
    EXPECT_NEAR(ellipse.length(Zr_Domain(0.0, 2 * kPi)), P, 1e-11 * P);
    // Two full turns measure two perimeters wherever they begin, so the start at 1.0 must not
    // matter.
    EXPECT_NEAR(ellipse.length(Zr_Domain(1.0, 1.0 + 4 * kPi)), 2 * P, 2e-11 * P);
    // A quarter from an axis end is a quarter of the perimeter.
    EXPECT_NEAR(ellipse.length(Zr_Domain(kPi / 2, kPi)), P / 4, 1e-11 * P);

    // A degree-1 spline is its polygon.
    FileSpline poly;
    poly.p = 1;
    // The inner knots 1 and 3 are unevenly spaced, so the speed differs from leg to leg: 5 units
    // over [0, 1], 12 over [1, 3] and 1 over [3, 4].
    poly.U = {0, 0, 1, 3, 4, 4};
    poly.P = {{0, 0, 0}, {3, 4, 0}, {3, 4, 12}, {4, 4, 12}};
    const TARVBSCurve3D polyline(makeDef(poly));
    EXPECT_NEAR(polyline.length(Zr_Domain(0.0, 4.0)), 5.0 + 12.0 + 1.0, 1e-12);
    // Half of the first leg and half of the second: from 0.5 to 1 is 2.5, and from 1 to 2 is 6 of
    // the 12.
    EXPECT_NEAR(polyline.length(Zr_Domain(0.5, 2.0)), 2.5 + 6.0, 1e-12);
    // The parabola arc (2u, 2u^2): length (2 sqrt 5 + asinh 2) / 2.
    FileSpline bez;
    bez.p = 2;
    bez.U = {0, 0, 0, 1, 1, 1};
    bez.P = {{0, 0, 0}, {1, 0, 0}, {2, 2, 0}};
    // The speed is 2 sqrt(1 + 4u^2), and its integral from 0 to 1 is the closed form above, about
    // 2.958.
    EXPECT_NEAR(TARVBSCurve3D(makeDef(bez)).length(Zr_Domain(0.0, 1.0)), 0.5 * (2 * std::sqrt(5.0) + std::asinh(2.0)), 1e-12);
    // A periodic spline: whole periods count their length each time.
    const TARVBSCurve3D pc(makeDef(periodicCubic(), true));
    const Zr_Domain D = pc.getDomain();
    const double once = pc.length(D);
    EXPECT_GT(once, 0.0);
    EXPECT_NEAR(pc.length(Zr_Domain(D.low() + 1.0, D.low() + 1.0 + 2 * D.length())), 2 * once, 1e-11 * once);
    // The range [7.5, 10.5] runs over the seam at 8.5. It has to equal the last unit of the period
    // plus the first two units, [2.5, 4.5].
    EXPECT_NEAR(pc.length(Zr_Domain(D.high() - 1.0, D.high() + 2.0)),
                pc.length(Zr_Domain(D.high() - 1.0, D.high())) + pc.length(Zr_Domain(D.low(), D.low() + 2.0)), 1e-11 * once);
}

// ---------------------------------------------------------------------------
// B-spline conversions.

namespace {

// Every sampled point of the B-spline lies on the curve within FuzzPos, and
// its ends are the curve's ends.
void expectOnCurve(const TARVBaseCurve3D& curve, const TARVBSplineDef3D& def, const Zr_Domain& d, const char* what) {
    ASSERT_TRUE(def.isValid()) << what;
    const TARVBSCurve3D bs(def);
    EXPECT_TRUE(bs.getDomain().isEqual(d, 1e-12)) << what;
    // At the ends the two curves have to agree at the same parameter. In between they need not,
    // because a rational arc runs through the angle unevenly.
    EXPECT_POINT_NEAR(bs.eval(d.low()), curve.eval(d.low()), 1e-12);
    EXPECT_POINT_NEAR(bs.eval(d.high()), curve.eval(d.high()), 1e-12);
    double worst = 0.0;
    for (int i = 0; i <= 400; ++i) {
        const TARVPoint3D q = bs.eval(d.low() + d.length() * i / 400);
        // For that reason inner points are brought back to the curve by inversion, and the
        // distance to the foot is measured. This checks the shape and leaves the parameterisation
        // free.
        worst = std::fmax(worst, dist(curve.eval(curve.invert(q)), q));
    }
    EXPECT_LE(worst, Zr_Def::FuzzPos) << what;
}

} // namespace

TEST(CurveToBSpline, LinesAndConicsAreExact) {
    const TARVLine3D line(TARVPoint3D(1, 2, 3), TARVPoint3D(-1, 0.5, 2));
    // Starts at -1, so the zero expected below must have been written by the conversion.
    double err = -1.0;
    const Zr_Domain ld(-1.0, 2.5);
    const TARVBSplineDef3D lb = line.bspline(ld, Zr_Def::FuzzPos, &err);
    EXPECT_EQ(err, 0.0);
    EXPECT_EQ(lb.degree(), 1);
    EXPECT_EQ(lb.numPoles(), 2);
    expectOnCurve(line, lb, ld, "line");
    EXPECT_TRUE(line.bspline(Zr_Def::FuzzPos).isEmpty());  // unbounded

    const TARVEllipse3D circle(TARVPoint3D(1, 2, 3), TARVPoint3D(2, 0, 0), TARVPoint3D(0, 0, 2));
    const TARVEllipse3D ellipse(TARVPoint3D(0, 0, 1), TARVPoint3D(4, 0, 0), TARVPoint3D(0, 1.5, 0));
    const TARVEllipse3D sheared(TARVPoint3D(), TARVPoint3D(2, 1, 0), TARVPoint3D(0, 1, 2));
    struct Arc {
        const TARVEllipse3D* e;
        Zr_Domain d;
        int arcs;
    };
    // One piece covers at most a quarter turn. The span 0.3 to 2.0 is 1.7 and needs two pieces,
    // and 1.0 to 5.5 is 4.5, or 2.86 quarters, and needs three. Exactly pi / 2 must stay one piece
    // and not be pushed to two by rounding.
    const Arc arcs[] = {{&circle, Zr_Domain(0.3, 2.0), 2},      {&circle, Zr_Domain(0.0, 2 * kPi), 4},
                        {&circle, Zr_Domain(1.0, 1.0 + kPi / 2), 1}, {&ellipse, Zr_Domain(1.0, 5.5), 3},
                        {&ellipse, Zr_Domain(-2.0, 0.5), 2},    {&sheared, Zr_Domain(0.0, 2 * kPi), 4}};
    for (const Arc& a : arcs) {
        const TARVBSplineDef3D def = a.e->bspline(a.d, Zr_Def::FuzzPos);
        EXPECT_EQ(def.degree(), 2);
        EXPECT_EQ(def.knots().n_brk() - 1, a.arcs) << a.d.low() << " " << a.d.high();
        expectOnCurve(*a.e, def, a.d, "conic arc");
    }
    // Without a domain: the whole ellipse.
    expectOnCurve(ellipse, ellipse.bspline(Zr_Def::FuzzPos), Zr_Domain(0.0, 2 * kPi), "whole ellipse");

    // Through a reversing map: the B-spline is in the curve's own parameter.
    const TARVCurve3DHandle rev = TARVCurve3D::Create(handle(new TARVEllipse3D(circle)), Zr_LinMap(-1.0, 0.0));
    // The reversed curve over [-2, -0.3] covers the circle's angles 0.3 to 2. The result has to
    // run over the negative range, not over the base's.
    const Zr_Domain rd(-2.0, -0.3);
    const TARVBSplineDef3D rb = rev->bspline(rd, Zr_Def::FuzzPos);
    expectOnCurve(*rev, rb, rd, "reversed arc");
    const TARVCurve3DHandle sc = TARVCurve3D::Create(handle(new TARVLine3D(line)), Zr_LinMap(2.0, 1.0));
    expectOnCurve(*sc, sc->bspline(Zr_Domain(0.0, 1.0), Zr_Def::FuzzPos), Zr_Domain(0.0, 1.0), "mapped line");
}

TEST(CurveToBSpline, BSplineRestrictsItsDefinition) {
    const TARVBSplineDef3D cdef = makeDef(clampedCubic());
    const TARVBSCurve3D c(cdef);
    // The whole domain (or none given): the definition itself.
    const TARVBSplineDef3D whole = c.bspline(Zr_Def::FuzzPos);
    EXPECT_TRUE(whole.knots() == cdef.knots());
    EXPECT_TRUE(whole.poles() == cdef.poles());
    // A part: the same curve over it, clamped.
    const Zr_Domain part(0.9, 3.3);
    const TARVBSCurve3D sub(c.bspline(part, Zr_Def::FuzzPos));
    ASSERT_TRUE(sub.isDefined());
    EXPECT_TRUE(sub.getDomain().isEqual(part, 1e-12));
    for (int i = 0; i <= 50; ++i) {
        const double t = part.low() + part.length() * i / 50;
        // Compared at the same t, unlike the conics: cutting a spline changes its knots and poles
        // but not its parameterisation.
        EXPECT_POINT_NEAR(sub.eval(t), c.eval(t), 1e-12);
    }
    // A domain reaching past the ends is clamped to the domain.
    EXPECT_TRUE(TARVBSCurve3D(c.bspline(Zr_Domain(-3.0, 1.0), 0.0)).getDomain().isEqual(Zr_Domain(0.0, 1.0), 1e-12));
    // A range wholly past the end has nothing in common with the domain, and a range whose ends
    // are swapped is empty. Both give an empty definition.
    EXPECT_TRUE(c.bspline(Zr_Domain(5.0, 6.0), 0.0).isEmpty());
    EXPECT_TRUE(c.bspline(Zr_Domain(2.0, 1.0), 0.0).isEmpty());

    // Periodic: the whole period stays periodic; a range across the seam is
    // opened there.
    const TARVBSCurve3D pc(makeDef(periodicCubic(), true));
    ASSERT_TRUE(pc.isPeriodic());
    const Zr_Domain D = pc.getDomain();
    EXPECT_TRUE(pc.bspline(Zr_Def::FuzzPos).isPeriodic());
    // This is [7.3, 9.2] around the seam at 8.5. The result keeps these parameters and is not
    // moved back into the first period.
    const Zr_Domain seam(D.high() - 1.2, D.high() + 0.7);
    const TARVBSCurve3D across(pc.bspline(seam, Zr_Def::FuzzPos));
    ASSERT_TRUE(across.isDefined());
    EXPECT_FALSE(across.isPeriodic());
    for (int i = 0; i <= 40; ++i) {
        const double t = seam.low() + seam.length() * i / 40;
        EXPECT_POINT_NEAR(across.eval(t), pc.eval(t), 1e-12);
    }
    // Reversed and mapped, as a TARVCurve3D: still the same curve.
    const TARVBaseCurve3DHandle base(new TARVBSCurve3D(pc));
    // The maps reverse, stretch and shift the domain [2.5, 8.5]. With (-0.5, 2) it becomes [-13,
    // -1], and with (3, -1) it becomes about [1.17, 3.17]. The converted spline has to carry that
    // domain itself, as it no longer has a map.
    for (const Zr_LinMap& m : {Zr_LinMap(-1.0, 0.0), Zr_LinMap(-0.5, 2.0), Zr_LinMap(3.0, -1.0)}) {
        const TARVCurve3DHandle curve = TARVCurve3D::Create(base, m);
        const TARVBSCurve3D conv(curve->bspline(Zr_Def::FuzzPos));
        ASSERT_TRUE(conv.isDefined());
        EXPECT_TRUE(conv.isPeriodic());
        EXPECT_TRUE(conv.getDomain().isEqual(curve->getDomain(), 1e-12));
        for (int i = 0; i <= 60; ++i) {
            const double s = curve->getDomain().low() + curve->getDomain().length() * i / 60;
            EXPECT_POINT_NEAR(conv.eval(s), curve->eval(s), 1e-12);
        }
    }
    const TARVCurve3DHandle rc = TARVCurve3D::Create(handle(new TARVBSCurve3D(cdef)), Zr_LinMap(-1.0, 0.0));
    const TARVBSCurve3D rconv(rc->bspline(Zr_Domain(-3.3, -0.9), 0.0));
    ASSERT_TRUE(rconv.isDefined());
    // The base is run backwards from 3.3 to 0.9, so this checks cutting and reversing together on
    // an open spline.
    for (int i = 0; i <= 30; ++i) EXPECT_POINT_NEAR(rconv.eval(-3.3 + 2.4 * i / 30), rc->eval(-3.3 + 2.4 * i / 30), 1e-12);
}

// ---------------------------------------------------------------------------
// Bounding boxes.

TEST(CurveBox, ConicsExactSplinesHoldEveryPoint) {
    // Both corners are compared within 1e-12, so a box that is merely large enough does not pass.
    auto expectBox = [](const TARVBox3D& b, const TARVPoint3D& lo, const TARVPoint3D& hi) {
        ASSERT_FALSE(b.isEmpty());
        EXPECT_POINT_NEAR(b.getLow(), lo, 1e-12);
        EXPECT_POINT_NEAR(b.getHigh(), hi, 1e-12);
    };
    TARVBox3D box;
    const TARVLine3D line(TARVPoint3D(1, 2, 3), TARVPoint3D(1, -1, 0));
    EXPECT_TRUE(line.GetBoundingBox(Zr_Domain(-1.0, 2.0), box).IsSuccess());
    // The ends are (0, 3, 3) and (3, 0, 3). The low corner takes x from one and y from the other,
    // so neither end is a corner of the box.
    expectBox(box, TARVPoint3D(0, 0, 3), TARVPoint3D(3, 3, 3));
    EXPECT_TRUE(line.GetBoundingBox(Zr_Domain(), box).IsFailure());
    // The box still held the result of the call before. A failed call has to empty it and not
    // leave that behind.
    EXPECT_TRUE(box.isEmpty());

    // Circle of radius 2 about (1, 2, 3) in the xy plane.
    const TARVEllipse3D circle(TARVPoint3D(1, 2, 3), TARVPoint3D(2, 0, 0), TARVPoint3D(0, 2, 0));
    EXPECT_TRUE(circle.GetBoundingBox(Zr_Domain(0.0, 2 * kPi), box).IsSuccess());
    expectBox(box, TARVPoint3D(-1, 0, 3), TARVPoint3D(3, 4, 3));
    // Arc [0.3, 2]: x falls all the way, y peaks at pi/2.
    circle.GetBoundingBox(Zr_Domain(0.3, 2.0), box);
    // The lowest y is at the start, since sin 0.3 = 0.296 is below sin 2 = 0.909. The highest is 2
    // + 2 = 4 at pi / 2, inside the arc, which a box of the two ends would miss.
    expectBox(box, TARVPoint3D(1 + 2 * std::cos(2.0), 2 + 2 * std::sin(0.3), 3), TARVPoint3D(1 + 2 * std::cos(0.3), 4, 3));
    // Arc [3, 7] passes pi (x min), 3 pi / 2 (y min) and 2 pi (x max).
    circle.GetBoundingBox(Zr_Domain(3.0, 7.0), box);
    // The highest y comes from the end at 7, because sin 7 = 0.657 exceeds sin 3 = 0.141. The
    // other three sides are touched inside the arc.
    expectBox(box, TARVPoint3D(-1, 0, 3), TARVPoint3D(3, 2 + 2 * std::sin(7.0), 3));
    // The sheared ellipse (2 cos t, cos t + sin t, 2 sin t).
    const TARVEllipse3D sheared(TARVPoint3D(), TARVPoint3D(2, 1, 0), TARVPoint3D(0, 1, 2));
    sheared.GetBoundingBox(Zr_Domain(), box);
    // y = cos t + sin t is sqrt(2) sin(t + pi / 4), so it reaches sqrt(2). That is neither the end
    // of an axis nor the larger of the two axis components.
    expectBox(box, TARVPoint3D(-2, -std::sqrt(2.0), -2), TARVPoint3D(2, std::sqrt(2.0), 2));
    sheared.GetBoundingBox(Zr_Domain(0.0, kPi / 2), box);
    // y is 1 at both ends of this quarter and peaks at pi / 4, while x falls from 2 to 0 and z
    // rises from 0 to 2.
    expectBox(box, TARVPoint3D(0, 1, 0), TARVPoint3D(2, std::sqrt(2.0), 2));

    // Splines: the box holds every point of the restricted curve.
    struct Case {
        TARVBaseCurve3DHandle c;
        Zr_Domain d;
    };
    const TARVBaseCurve3DHandle pc(new TARVBSCurve3D(makeDef(periodicCubic(), true)));
    const Zr_Domain D = pc->getDomain();
    const Case cases[] = {{handle(new TARVBSCurve3D(makeDef(clampedCubic()))), Zr_Domain(0.0, 4.0)},
                          {handle(new TARVBSCurve3D(makeDef(clampedCubic()))), Zr_Domain(1.2, 1.9)},
                          {handle(new TARVBSCurve3D(makeDef(rationalArc()))), Zr_Domain(0.5, 2.5)},
                          {pc, D},
                          {pc, Zr_Domain(D.high() - 0.5, D.high() + 1.5)}};
    for (const Case& c : cases) {
        ASSERT_TRUE(c.c->GetBoundingBox(c.d, box).IsSuccess());
        for (int i = 0; i <= 500; ++i) {
            const TARVPoint3D p = c.c->eval(c.d.low() + c.d.length() * i / 500);
            // For splines just the containment is asked, so a box that is larger than needed
            // passes.
            EXPECT_TRUE(box.isContained(p, 1e-12)) << i;
        }
    }
    // A part's box is no larger than the whole curve's.
    TARVBox3D whole, part;
    cases[0].c->GetBoundingBox(cases[0].d, whole);
    cases[1].c->GetBoundingBox(cases[1].d, part);
    EXPECT_TRUE(whole.isContained(part));
    EXPECT_LT(part.diagonal(), whole.diagonal());
    // Through a map: the box of the mapped part.
    const TARVCurve3DHandle rev = TARVCurve3D::Create(handle(new TARVEllipse3D(circle)), Zr_LinMap(-1.0, 0.0));
    rev->GetBoundingBox(Zr_Domain(-2.0, -0.3), box);
    // The same box as for the arc [0.3, 2] above, since the reversing map covers exactly those
    // angles.
    expectBox(box, TARVPoint3D(1 + 2 * std::cos(2.0), 2 + 2 * std::sin(0.3), 3), TARVPoint3D(1 + 2 * std::cos(0.3), 4, 3));
}

// ---------------------------------------------------------------------------
// apply, sharing and clones.

TEST(CurveSharing, ApplyCopiesASharedBaseAndClonesAreDeep) {
    const TARVMorph3D move(TARVAffine3D(TARVPoint3D(0, 1, 0), TARVPoint3D(-1, 0, 0), TARVPoint3D(0, 0, 1)),
                           TARVPoint3D(10, 0, 0), 2.0);
    const TARVBaseCurve3DHandle base(new TARVEllipse3D(TARVPoint3D(1, 0, 0), TARVPoint3D(1, 0, 0), TARVPoint3D(0, 2, 0)));
    const TARVCurve3DHandle a = TARVCurve3D::Create(base), b = TARVCurve3D::Create(base);
    const TARVPoint3D before = b->eval(0.7);
    // a and b hold the same base. Transforming a must first give it a copy of its own, or b and
    // the original would move as well; the tolerance 0.0 below shows that they stay exactly where
    // they were.
    a->apply(move);
    EXPECT_POINT_NEAR(a->eval(0.7), move.applyToPoint(before), 1e-12);
    EXPECT_POINT_NEAR(b->eval(0.7), before, 0.0);
    EXPECT_POINT_NEAR(base->eval(0.7), before, 0.0);
    EXPECT_NE(a->getBase().get(), base.get());

    // The only holder transforms in place.
    const TARVCurve3DHandle c = TARVCurve3D::Create(handle(new TARVBSCurve3D(makeDef(rationalArc()))));
    // A plain pointer kept for comparing identity. Another handle here would raise the count and
    // force the copy that this part expects not to happen.
    const TARVBaseCurve3D* own = c->getBase().get();
    std::vector<TARVPoint3D> pts;
    for (int i = 0; i <= 10; ++i) pts.push_back(c->eval(0.3 * i));
    c->apply(move);
    EXPECT_EQ(c->getBase().get(), own);
    for (int i = 0; i <= 10; ++i) EXPECT_POINT_NEAR(c->eval(0.3 * i), move.applyToPoint(pts[static_cast<size_t>(i)]), 1e-12);

    // A base owned outside handles counts as shared.
    TARVLine3D outside(TARVPoint3D(1, 1, 1), TARVPoint3D(1, 0, 0));
    // The line lives on the stack, so no handle may ever delete it. This has to come before the
    // first handle is made, and the inner block makes sure that the curve and its handles are gone
    // before the line is.
    outside.SetOwnedOutside();
    {
        const TARVCurve3DHandle d = TARVCurve3D::Create(TARVBaseCurve3DHandle(&outside));
        d->apply(move);
        EXPECT_POINT_NEAR(d->eval(1.0), move.applyToPoint(TARVPoint3D(2, 1, 1)), 1e-12);
    }
    EXPECT_POINT_NEAR(outside.eval(1.0), TARVPoint3D(2, 1, 1), 0.0);

    // Deep clones: changing one leaves the other alone.
    const TARVCurve3DHandle mapped = TARVCurve3D::Create(handle(new TARVBSCurve3D(makeDef(clampedCubic()))), Zr_LinMap(-2.0, 1.0));
    // clone returns a raw pointer, and this handle becomes its holder.
    TARVBaseCurve3DHandle copy(mapped->clone());
    ASSERT_TRUE(copy.IsValid());
    const TARVCurve3D* cc = static_cast<const TARVCurve3D*>(copy.get());
    EXPECT_NE(cc->getBase().get(), mapped->getBase().get());
    EXPECT_EQ(cc->getMap().getScale(), -2.0);
    // The map (-2, 1) sends -0.8 to 2.6, inside the spline's domain [0, 4].
    const TARVPoint3D p = mapped->eval(-0.8);
    EXPECT_POINT_NEAR(copy->eval(-0.8), p, 0.0);
    copy->apply(move);
    EXPECT_POINT_NEAR(mapped->eval(-0.8), p, 0.0);
    EXPECT_POINT_NEAR(copy->eval(-0.8), move.applyToPoint(p), 1e-12);
    const TARVBaseCurve3DHandle periodic(new TARVPeriodicCurve3D(base, Zr_Domain(0.0, 2 * kPi)));
    TARVBaseCurve3DHandle pcopy(periodic->clone());
    EXPECT_NE(static_cast<const TARVPeriodicCurve3D*>(pcopy.get())->getBase().get(), base.get());
}

TEST(CurveSharing, ApplyKeepsTheParameterisation) {
    // A shear: the ellipse's axes stop being perpendicular.
    const TARVMorph3D shear(TARVPoint3D(1, 0, 0), TARVPoint3D(0.5, 1, 0), TARVPoint3D(0, 0.3, 1), TARVPoint3D(1, 2, 3));
    const TARVBaseCurve3DHandle curves[] = {handle(new TARVLine3D(TARVPoint3D(1, 0, 0), TARVPoint3D(0, 1, 1))),
                                            handle(new TARVEllipse3D(TARVPoint3D(), TARVPoint3D(2, 0, 0), TARVPoint3D(0, 1, 0))),
                                            handle(new TARVBSCurve3D(makeDef(clampedCubic())))};
    for (const TARVBaseCurve3DHandle& c : curves) {
        std::vector<TARVPoint3D> pts;
        // The parameters go from 0 to 3.6 and thus lie in the domain of all three curves.
        for (int i = 0; i <= 8; ++i) pts.push_back(c->eval(0.45 * i));
        c->apply(shear);
        ASSERT_TRUE(c->isDefined());
        for (int i = 0; i <= 8; ++i) {
            const TARVPoint3D q = shear.applyToPoint(pts[static_cast<size_t>(i)]);
            // An affine map commutes with lines, ellipses and splines, so moving the curve and
            // then evaluating has to equal evaluating and then moving the point. For the ellipse
            // this holds if its sheared axes are kept as they are; a new perpendicular pair would
            // shift the parameter.
            EXPECT_POINT_NEAR(c->eval(0.45 * i), q, 1e-12);
            EXPECT_LE(paramDist(c->invert(q), 0.45 * i, c->isPeriodic() ? 2 * kPi : 0.0), Zr_Def::FuzzKnot) << c->GetName();
        }
    }
}

// ---------------------------------------------------------------------------
// Visitors.

TEST(CurveVisit, EachKindCallsItsCallbackWithItsMap) {
    const TARVLine3D line(TARVPoint3D(1, 2, 3), TARVPoint3D(0, 0, 2));
    const TARVEllipse3D ellipse(TARVPoint3D(), TARVPoint3D(3, 0, 0), TARVPoint3D(0, 1, 0));
    const TARVBSCurve3D spline(makeDef(periodicCubic(), true));
    struct Case {
        const TARVBaseCurve3D* c;
        const char* slot;
        int type;
    };
    for (const Case& k : {Case{&line, "line", 1}, Case{&ellipse, "ellipse", 2}, Case{&spline, "bs", 4}}) {
        Recorder r;
        k.c->traverse(&r);
        EXPECT_EQ(r.slot, k.slot);
        EXPECT_EQ(r.calls, 1);
        // A curve that is not wrapped reports the identity, both for the map and for the morph.
        EXPECT_EQ(r.map.getScale(), 1.0);
        EXPECT_EQ(r.map.getOffset(), 0.0);
        EXPECT_TRUE(r.morph.isIdentity(0.0));
        EXPECT_EQ(TARVCurveType::getType(k.c), k.type);
        EXPECT_EQ(k.c->GetTARVCurveType(), k.type);
    }
    // Shows that a fresh recorder holds an empty spline, so the periodic one found below must have
    // come from the traversal.
    EXPECT_TRUE(Recorder().spline.isEmpty());
    Recorder rs;
    spline.traverse(&rs);
    EXPECT_TRUE(rs.spline.isPeriodic());

    // Nested maps compose: the base sees map_inner(map_outer(s)).
    const TARVCurve3DHandle inner = TARVCurve3D::Create(handle(new TARVEllipse3D(ellipse)), Zr_LinMap(2.0, 1.0));
    // A second handle on the inner curve, which is shared and not copied. Its map is 2s + 1 and
    // the outer one is 3 - s, so the base sees 2(3 - s) + 1 = 7 - 2s. The other order would give 2
    // - 2s.
    const TARVCurve3DHandle outer = TARVCurve3D::Create(TARVBaseCurve3DHandle(inner.get()), Zr_LinMap(-1.0, 3.0));
    Recorder r;
    outer->traverse(&r);
    EXPECT_EQ(r.slot, "ellipse");
    EXPECT_EQ(r.calls, 1);
    EXPECT_EQ(r.map.getScale(), -2.0);
    EXPECT_EQ(r.map.getOffset(), 7.0);
    EXPECT_EQ(TARVCurveType::getType(outer.get()), 2);
    EXPECT_EQ(outer->GetTARVCurveType(), 2);
    // The periodic wrapper reports its base.
    const TARVPeriodicCurve3D wrapped(TARVBaseCurve3DHandle(new TARVEllipse3D(ellipse)), Zr_Domain(0.0, 2 * kPi));
    EXPECT_EQ(TARVCurveType::getType(&wrapped), 2);
    // A null pointer is accepted and answered with 0, the same value as for a curve without a
    // kind.
    EXPECT_EQ(TARVCurveType::getType(nullptr), 0);
    // A curve without a kind reports none.
    struct Bare : TARVBaseCurve3D {};
    Bare bare;
    Recorder none;
    bare.traverse(&none);
    EXPECT_EQ(none.calls, 0);
    EXPECT_EQ(TARVCurveType::getType(&bare), 0);

    // Rebuilt from what they report, curves come out the same.
    const TARVCurve3DHandle curves[] = {
        TARVCurve3D::Create(handle(new TARVLine3D(line)), Zr_LinMap(2.5, 0.0)), outer,
        TARVCurve3D::Create(handle(new TARVBSCurve3D(makeDef(rationalArc()))), Zr_LinMap(-0.5, 1.0)),
        TARVCurve3D::Create(TARVBaseCurve3DHandle(new TARVPeriodicCurve3D(handle(new TARVBSCurve3D(spline)), spline.getDomain())))};
    for (const TARVCurve3DHandle& c : curves) {
        const TARVCurve3DHandle again = rebuild(*c);
        ASSERT_TRUE(again.IsValid());
        EXPECT_TRUE(again->getDomain().isEqual(c->getDomain(), 1e-12));
        // The periodic wrapper's domain is [2.5, 8.5], so all five parameters lie outside it. The
        // rebuilt curve agrees there only if it is still periodic.
        for (double s : {-1.5, -0.2, 0.0, 0.8, 1.3}) EXPECT_POINT_NEAR(again->eval(s), c->eval(s), 1e-12);
    }
}

// ---------------------------------------------------------------------------
// Bola_2_Spline.

TEST(CurveBola, HyperbolaAndParabolaArcs) {
    // Hyperbola (2 cosh t, sinh t) for t in [-1, 1]: the tangents meet at
    // (2 / cosh 1, 0); the middle weight is cosh 1.
    auto hyp = [](double t) { return TARVPoint3D(2 * std::cosh(t), std::sinh(t), 0); };
    // Derivatives with respect to the same t, written out by hand. Bola_2_Spline needs them as
    // tangents, and their lengths have no part in the checks below.
    auto hypD = [](double t) { return TARVPoint3D(2 * std::sinh(t), std::cosh(t), 0); };
    // Parabola (t^2 / 2, t) for t in [0, 2]: the tangents meet at (0, 1),
    // weight 1.
    auto par = [](double t) { return TARVPoint3D(0.5 * t * t, t, 0); };
    auto parD = [](double t) { return TARVPoint3D(t, 1, 0); };
    struct Case {
        std::function<TARVPoint3D(double)> f, df;
        double t1, t2;
        TARVPoint3D apex;
        double weight;
        std::function<double(const TARVPoint3D&)> onConic;
    };
    const Case cases[] = {
        {hyp, hypD, -1.0, 1.0, TARVPoint3D(2 / std::cosh(1.0), 0, 0), std::cosh(1.0),
         [](const TARVPoint3D& p) { return p.x() * p.x() / 4 - p.y() * p.y() - 1; }},
        {par, parD, 0.0, 2.0, TARVPoint3D(0, 1, 0), 1.0, [](const TARVPoint3D& p) { return p.y() * p.y() - 2 * p.x(); }},
    };
    for (const Case& c : cases) {
        const TARVPoint3D p1 = c.f(c.t1), p2 = c.f(c.t2), pm = c.f(0.5 * (c.t1 + c.t2));
        // The handle takes over the curve the function has made. A refusal is a null pointer,
        // which the next line catches before it is used.
        const TARVBaseCurve3DHandle arc(Bola_2_Spline(p1, c.df(c.t1), p2, c.df(c.t2), pm));
        ASSERT_TRUE(arc.IsValid());
        const TARVBSCurve3D& bs = static_cast<const TARVBSCurve3D&>(*arc);
        const TARVBSplineDef3D& def = bs.getDef().getDef();
        ASSERT_EQ(def.numPoles(), 3);
        EXPECT_POINT_NEAR(def.poles()[1].getPoint(), c.apex, 1e-12);
        EXPECT_NEAR(def.poles()[1].getWeight(), c.weight, 1e-12);
        EXPECT_TRUE(bs.getDomain().isEqual(Zr_Domain(0.0, 1.0), 0.0));
        EXPECT_POINT_NEAR(bs.eval(0.0), p1, 1e-12);
        // The third point given is met at the middle of the parameter range. It fixes the middle
        // weight: for the parabola the chord's midpoint is (1, 1), the apex is (0, 1) and the
        // arc's point is (0.5, 1), halfway between them, so the weight is 1.
        EXPECT_POINT_NEAR(bs.eval(0.5), pm, 1e-12);
        EXPECT_POINT_NEAR(bs.eval(1.0), p2, 1e-12);
        TARVCurveDerivatives3D a(1), b(1);
        bs.eval(0.0, &a);
        bs.eval(1.0, &b);
        // A cross product that vanishes relative to the length shows that the tangents are
        // parallel, and the positive dot product after it that they point the same way. The
        // lengths may differ, as the spline runs at its own speed.
        EXPECT_LE(a[1].cross(c.df(c.t1)).Length(), 1e-12 * a[1].Length());
        EXPECT_GT(a[1].dot(c.df(c.t1)), 0.0);
        EXPECT_LE(b[1].cross(c.df(c.t2)).Length(), 1e-12 * b[1].Length());
        EXPECT_GT(b[1].dot(c.df(c.t2)), 0.0);
        // Puts points of the spline into the conic's implicit equation, x^2/4 - y^2 = 1 or y^2 =
        // 2x. This tests the shape between the three points without asking for equal parameters.
        for (int i = 0; i <= 20; ++i) EXPECT_NEAR(c.onConic(bs.eval(i / 20.0)), 0.0, 1e-12);
    }
    // A tilted copy of the parabola arc works alike.
    const TARVMorph3D tilt(TARVPoint3D(0, 0.6, 0.8), TARVPoint3D(1, 0, 0), TARVPoint3D(0, 0.8, -0.6), TARVPoint3D(5, 6, 7));
    // Tangents go through applyToVector, because the shift of the morph must not be added to a
    // direction.
    EXPECT_TRUE(TARVBaseCurve3DHandle(Bola_2_Spline(tilt.applyToPoint(par(0)), tilt.applyToVector(parD(0)),
                                                    tilt.applyToPoint(par(2)), tilt.applyToVector(parD(2)),
                                                    tilt.applyToPoint(par(1))))
                    .IsValid());
}

TEST(CurveBola, RefusesArcsThatCannotBeMade) {
    // The parabola arc from the test above, with its apex at (0, 1, 0). The line after this makes
    // sure that the arc can be made, so the cases built on it by changing one argument are turned
    // down for that change.
    const TARVPoint3D p1(0, 0, 0), p2(2, 2, 0), d1(0, 1, 0), d2(2, 1, 0), pm(0.5, 1, 0);
    ASSERT_NE(TARVBaseCurve3DHandle(Bola_2_Spline(p1, d1, p2, d2, pm)).get(), nullptr);
    struct Case {
        const char* why;
        TARVPoint3D p1, d1, p2, d2, pm;
    };
    // For the two middle points on the wrong side, the line from the chord's midpoint (1, 1, 0) to
    // the apex (0, 1, 0) decides. A valid point has x between 0 and 1 on it; -0.5 lies beyond the
    // apex and 1.5 behind the chord.
    const Case cases[] = {
        // The end tangents of a half circle are parallel.
        {"parallel", TARVPoint3D(1, 0, 0), TARVPoint3D(0, 1, 0), TARVPoint3D(-1, 0, 0), TARVPoint3D(0, -1, 0), TARVPoint3D(0, 1, 0)},
        {"skew", TARVPoint3D(0, 0, 0), TARVPoint3D(0, 1, 0), TARVPoint3D(1, 0, 0), TARVPoint3D(0, 0, 1), TARVPoint3D(0.5, 0.5, 0.5)},
        {"behind the start", p1, -d1, p2, d2, pm},
        {"behind the end", p1, d1, p2, -d2, pm},
        {"middle point off the plane", p1, d1, p2, d2, TARVPoint3D(0.5, 1, 0.1)},
        {"middle point past the apex", p1, d1, p2, d2, TARVPoint3D(-0.5, 1, 0)},
        {"middle point on the chord side", p1, d1, p2, d2, TARVPoint3D(1.5, 1, 0)},
        {"zero tangent", p1, TARVPoint3D(), p2, d2, pm},
        {"NaN", p1, d1, TARVPoint3D(kNaN, 2, 0), d2, pm},
    };
    for (const Case& c : cases) EXPECT_EQ(Bola_2_Spline(c.p1, c.d1, c.p2, c.d2, c.pm), nullptr) << c.why;
}

// ---------------------------------------------------------------------------
// Degenerate input.

TEST(CurveDegenerate, UndefinedCurvesAnswerEmptyResults) {
    // Sound splines, each with a single thing spoiled. Here seven poles are left for twelve knots,
    // where a cubic needs eight.
    FileSpline fewPoles = clampedCubic();
    fewPoles.P.pop_back();
    FileSpline badWeight = rationalArc();
    badWeight.w[3] = 0.0;
    FileSpline nanPole = clampedCubic();
    nanPole.P[2] = TARVPoint3D(kNaN, 0, 0);
    struct Case {
        const char* what;
        TARVBaseCurve3DHandle c;
        int type;
    };
    const Case cases[] = {
        {"zero direction", handle(new TARVLine3D(TARVPoint3D(1, 2, 3), TARVPoint3D())), 1},
        {"tiny direction", handle(new TARVLine3D(TARVPoint3D(1, 2, 3), TARVPoint3D(1e-12, 0, 0))), 1},
        {"NaN root", handle(new TARVLine3D(TARVPoint3D(kNaN, 2, 3), TARVPoint3D(1, 0, 0))), 1},
        {"zero axis", handle(new TARVEllipse3D(TARVPoint3D(), TARVPoint3D(1, 0, 0), TARVPoint3D())), 2},
        {"parallel axes", handle(new TARVEllipse3D(TARVPoint3D(), TARVPoint3D(1, 0, 0), TARVPoint3D(-3, 0, 0))), 2},
        {"infinite axis", handle(new TARVEllipse3D(TARVPoint3D(), TARVPoint3D(HUGE_VAL, 0, 0), TARVPoint3D(0, 1, 0))), 2},
        {"empty spline", handle(new TARVBSCurve3D(TARVBSplineDef3D())), 4},
        {"too few poles", handle(new TARVBSCurve3D(makeDef(fewPoles))), 4},
        {"zero weight", handle(new TARVBSCurve3D(makeDef(badWeight))), 4},
        {"NaN pole", handle(new TARVBSCurve3D(makeDef(nanPole))), 4},
    };
    for (const Case& k : cases) {
        const TARVCurve3DHandle curve = TARVCurve3D::Create(k.c, Zr_LinMap(2.0, 1.0));
        // The bare curve and the same curve behind a map go through the same checks. Create
        // accepts a base that is not defined, so the wrapper has to pass that state on.
        for (const TARVBaseCurve3D* c : {static_cast<const TARVBaseCurve3D*>(k.c.get()), static_cast<const TARVBaseCurve3D*>(curve.get())}) {
            EXPECT_FALSE(c->isDefined()) << k.what;
            EXPECT_FALSE(c->getDomain().isFinite()) << k.what;
            EXPECT_FALSE(c->principalRange().isFinite()) << k.what;
            TARVCurveDerivatives3D d(2);
            EXPECT_POINT_NEAR(c->eval(0.5, &d), TARVPoint3D(), 0.0);
            EXPECT_EQ(d.count(), 0) << k.what;
            // The answer is 0 also through the map (2, 1). Sending a base answer of 0 back through
            // that map would give -0.5, so the undefined state has to be caught before the map is
            // applied.
            EXPECT_EQ(c->invert(TARVPoint3D(1, 1, 1), &d), 0.0) << k.what;
            EXPECT_EQ(d.count(), 0);
            // These two results are not looked at. The calls just have to return on a curve
            // without any shape.
            c->invertNewton(TARVPoint3D(1, 1, 1), 0.3);
            c->snapToPoint(TARVPoint3D(1, 1, 1));
            EXPECT_EQ(c->length(Zr_Domain(0.0, 1.0)), 0.0) << k.what;
            // Starts as a unit box, so that the check for emptiness shows that the failing call
            // has cleared it.
            TARVBox3D box(TARVPoint3D(), TARVPoint3D(1, 1, 1));
            EXPECT_TRUE(c->GetBoundingBox(Zr_Domain(0.0, 1.0), box).IsFailure()) << k.what;
            EXPECT_TRUE(box.isEmpty());
            EXPECT_TRUE(c->bspline(Zr_Domain(0.0, 1.0), Zr_Def::FuzzPos).isEmpty()) << k.what;
            EXPECT_TRUE(c->bspline(Zr_Def::FuzzPos).isEmpty()) << k.what;
            // The kind is still reported, since it follows from the class of the curve and not
            // from the numbers in it.
            EXPECT_EQ(TARVCurveType::getType(c), k.type) << k.what;
        }
    }
    // Sound curves refuse NaN arguments without harm.
    const TARVBSCurve3D c(makeDef(clampedCubic()));
    TARVCurveDerivatives3D d(1);
    c.eval(kNaN, &d);
    EXPECT_EQ(d.count(), 0);
    EXPECT_EQ(c.invert(TARVPoint3D(kNaN, 0, 0)), 0.0);
    // A NaN bound is treated like no bound at all, so the whole curve is measured.
    EXPECT_EQ(c.length(Zr_Domain(kNaN, 1.0)), c.length(c.getDomain()));
    EXPECT_EQ(TARVEllipse3D(TARVPoint3D(), TARVPoint3D(1, 0, 0), TARVPoint3D(0, 1, 0)).invert(TARVPoint3D(0, kNaN, 0)), 0.0);
}

// ---------------------------------------------------------------------------
// B-spline evaluation against Cox-de Boor.

TEST(CurveBSplineEval, MatchesCoxDeBoor) {
    const FileSpline splines[] = {clampedCubic(), kinkedQuadratic(), rationalArc(), periodicCubic()};
    for (const FileSpline& s : splines) {
        // The address tells which spline is meant: the loop runs over references into the array,
        // and its last entry is the periodic one.
        const bool periodic = &s == &splines[3];
        const TARVBSCurve3D c(makeDef(s, periodic));
        ASSERT_TRUE(c.isDefined());
        EXPECT_EQ(c.isPeriodic(), periodic);
        // The domain is [U_p, U_n]. For the clamped splines these are the end knots, and for the
        // periodic cubic 2.5 and 8.5, inside the knot list.
        const double a = s.U[static_cast<size_t>(s.p)], b = s.U[s.P.size()];
        EXPECT_TRUE(c.getDomain().isEqual(Zr_Domain(a, b), 1e-15));
        for (int i = 0; i <= 97; ++i) {
            const double t = a + (b - a) * i / 97;
            TARVPoint3D rd1;
            const TARVPoint3D ref = referencePoint(s, t, &rd1);
            TARVCurveDerivatives3D d(3);
            const TARVPoint3D p = c.eval(t, &d);
            ASSERT_EQ(d.count(), 4);
            // Absolute for points within 1 of the origin and relative beyond, so large derivatives
            // are not held to a stricter measure than double precision allows.
            EXPECT_LE(dist(p, ref), 1e-9 * std::fmax(1.0, ref.Length())) << t;
            EXPECT_LE(dist(d[1], rd1), 1e-9 * std::fmax(1.0, rd1.Length())) << t;
            // Second and third derivatives against differences of the ones below.
            const double h = 1e-5;
            // Central differences need a neighbour on each side, so samples closer than h to an
            // end are left out.
            if (t - h > a && t + h < b) {
                TARVCurveDerivatives3D l(2), r(2);
                c.eval(t - h, &l);
                c.eval(t + h, &r);
                // A difference taken across the double knot at 2 would mix the derivatives of the
                // two sides and match neither.
                const bool smooth = s.p > 2 || std::fabs(t - 2.0) > 2 * h;  // the kink of the quadratic
                if (smooth) {
                    EXPECT_LE(dist((r[1] - l[1]) * (0.5 / h), d[2]), 1e-4 * std::fmax(1.0, d[2].Length())) << t;
                    // Only the cubics are compared in their third derivative. The tolerance is
                    // wider because each order adds rounding divided by h.
                    if (s.p == 3) {
                        EXPECT_LE(dist((r[2] - l[2]) * (0.5 / h), d[3]), 1e-3 * std::fmax(1.0, d[3].Length())) << t;
                    }
                }
            }
        }
        if (periodic) {
            // Two whole periods on, the library has to wrap back to a + 0.37. The reference is
            // evaluated there directly, since the recursion knows nothing of periods.
            EXPECT_POINT_NEAR(c.eval(a + 0.37 + 2 * (b - a)), referencePoint(s, a + 0.37), 1e-12);
        }
    }
    // The rational arc lies on the unit circle.
    const TARVBSCurve3D arc(makeDef(rationalArc()));
    for (int i = 0; i <= 30; ++i) EXPECT_NEAR(arc.eval(0.1 * i).Length(), 1.0, 1e-14);
}

// ---------------------------------------------------------------------------
// The periodic wrapper.

TEST(CurvePeriodic, WrapsItsBase) {
    const TARVBaseCurve3DHandle e(new TARVEllipse3D(TARVPoint3D(0, 0, 2), TARVPoint3D(3, 0, 0), TARVPoint3D(0, 2, 0)));
    const Zr_Domain period(0.0, 2 * kPi);
    const TARVPeriodicCurve3D pc(e, period);
    EXPECT_TRUE(pc.isDefined());
    EXPECT_TRUE(pc.isPeriodic());
    EXPECT_TRUE(pc.getDomain().isEqual(period, 0.0));
    EXPECT_TRUE(pc.principalRange().isEqual(period, 0.0));
    EXPECT_EQ(pc.GetTARVCurveType(), 2);
    for (double t : {-7.0, -0.5, 1.0, 8.0}) {
        EXPECT_POINT_NEAR(pc.eval(t), e->eval(t), 1e-12);
        const double u = pc.invert(e->eval(t));
        // The upper end is excluded, as it is the same point as the start.
        EXPECT_TRUE(u >= 0.0 && u < 2 * kPi);
        EXPECT_LE(paramDist(u, t, 2 * kPi), 1e-12);
    }
    const double P = ellipsePerimeter(3.0, 2.0);
    EXPECT_NEAR(pc.length(Zr_Domain(5.0, 5.0 + 4 * kPi)), 2 * P, 1e-10 * P);
    EXPECT_NEAR(pc.length(Zr_Domain(5.0, 7.0)), e->length(Zr_Domain(5.0, 7.0)), 1e-11);
    // Runs across 2 pi = 6.283. The spline and the box therefore need pieces from both ends of the
    // wrapped period.
    const Zr_Domain seam(5.0, 7.5);
    expectOnCurve(pc, pc.bspline(seam, Zr_Def::FuzzPos), seam, "periodic wrapper");
    TARVBox3D box;
    ASSERT_TRUE(pc.GetBoundingBox(seam, box).IsSuccess());
    for (int i = 0; i <= 100; ++i) EXPECT_TRUE(box.isContained(pc.eval(5.0 + 0.025 * i), 1e-12));
    // The curve reaches x = 3 at 2 pi, inside the range. At the ends x is less, 3 cos 5 = 0.85 and
    // 3 cos 7.5 = 1.04.
    EXPECT_NEAR(box.getHigh().x(), 3.0, 1e-12);  // passes 2 pi
    // Without a base or with an empty period: not defined.
    EXPECT_FALSE(TARVPeriodicCurve3D(TARVBaseCurve3DHandle(), period).isDefined());
    EXPECT_FALSE(TARVPeriodicCurve3D(e, Zr_Domain()).isDefined());
    // A period of length zero cannot be wrapped around, so it is refused like a missing one.
    EXPECT_FALSE(TARVPeriodicCurve3D(e, Zr_Domain(1.0, 1.0)).isDefined());
}

// ---------------------------------------------------------------------------
// 2D curves.

TEST(Curve2D, StraightPcurveLinesAndMaps) {
    // The straight pcurve of a face side: degree 1 from `from` to `to` over D.
    const TARVPoint2D from(1, 2), to(4, -2);
    const Zr_Domain D(0.5, 3.0);
    Zr_Partition knots(1, Zr_Def::FuzzKnot);
    // Here an end break gets a multiplicity equal to the degree, 1 for this line and 2 for the
    // quarter circle below. makeDef passes the file form on instead, where the ends are repeated
    // degree + 1 times.
    knots.insert(D.low(), 1);
    knots.insert(D.high(), 1);
    TARVPolygonWeight2D poly;
    poly.append(TARVWeightPoint2D(from, 1.0, true));
    poly.append(TARVWeightPoint2D(to, 1.0, true));
    const TARVBaseCurve2DHandle pcurve(new TARVBSCurve2D(TARVBSCurveDef2D(TARVBSplineDef2D(knots, poly, false))));
    ASSERT_TRUE(pcurve->isDefined());
    EXPECT_TRUE(pcurve->getDomain().isEqual(D, 0.0));
    const TARVCurve2DHandle host = TARVCurve2D::Create(pcurve, Zr_LinMap(1.0, 0.0));
    ASSERT_TRUE(host.IsValid());
    TARVCurveDerivatives2D d(2);
    EXPECT_NEAR((host->eval(D.low(), &d) - from).Length(), 0.0, 1e-15);
    ASSERT_EQ(d.count(), 3);
    // The way from (1, 2) to (4, -2) is covered in 2.5 units of parameter, so the derivative is
    // (3, -4) / 2.5 = (1.2, -1.6).
    EXPECT_NEAR((d[1] - (to - from) * (1.0 / D.length())).Length(), 0.0, 1e-14);
    EXPECT_NEAR(d[2].Length(), 0.0, 1e-14);
    EXPECT_NEAR((host->eval(D.high()) - to).Length(), 0.0, 1e-15);
    // 1.75 is the middle of [0.5, 3], which falls on the midpoint (2.5, 0).
    EXPECT_NEAR((host->eval(1.75) - (from + to) * 0.5).Length(), 0.0, 1e-14);

    const TARVCurve2DHandle rev = TARVCurve2D::Create(pcurve, Zr_LinMap(-1.0, 0.0));
    EXPECT_TRUE(rev->getDomain().isEqual(Zr_Domain(-3.0, -0.5), 0.0));
    EXPECT_NEAR((rev->eval(-0.5, &d) - from).Length(), 0.0, 1e-15);
    // The sum has to vanish, because the derivative of the reversed curve is the negative of the
    // plain one.
    EXPECT_NEAR((d[1] + (to - from) * (1.0 / D.length())).Length(), 0.0, 1e-14);
    rev->negate();
    // Negating turns the scale -1 back into 1, so the start is found at 0.5 again.
    EXPECT_NEAR((rev->eval(0.5) - from).Length(), 0.0, 1e-15);

    // A rational quarter of the unit circle.
    Zr_Partition qk(2, Zr_Def::FuzzKnot);
    qk.insert(0.0, 2);
    qk.insert(1.0, 2);
    TARVPolygonWeight2D qp;
    qp.append(TARVWeightPoint2D(TARVPoint2D(1, 0), 1.0));
    // The same weight as in rationalArc, the cosine of half the quarter turn. With weight 1 the
    // curve would be a parabola and leave the circle.
    qp.append(TARVWeightPoint2D(TARVPoint2D(1, 1), std::sqrt(0.5)));
    qp.append(TARVWeightPoint2D(TARVPoint2D(0, 1), 1.0));
    const TARVBSCurve2D quarter{TARVBSplineDef2D(qk, qp, false)};
    for (int i = 0; i <= 10; ++i) EXPECT_NEAR(quarter.eval(0.1 * i).Length(), 1.0, 1e-15);

    const TARVLine2D line(TARVPoint2D(1, 1), TARVPoint2D(2, -1));
    EXPECT_FALSE(line.getDomain().isFinite());
    EXPECT_NEAR((line.eval(1.5, &d) - TARVPoint2D(4, -0.5)).Length(), 0.0, 1e-15);
    EXPECT_EQ(d[1], TARVPoint2D(2, -1));

    // Clones are deep: the clone outlives the original.
    TARVBaseCurve2DHandle copy(host->clone());
    const TARVBaseCurve2D* original = static_cast<const TARVCurve2D*>(host.get())->getBase().get();
    // The clone of a mapped curve has a base of its own; sharing it would let a change to one show
    // in the other.
    EXPECT_NE(static_cast<const TARVCurve2D*>(copy.get())->getBase().get(), original);
    EXPECT_NEAR((copy->eval(D.high()) - to).Length(), 0.0, 1e-15);

    // Degenerate input.
    EXPECT_FALSE(TARVCurve2D::Create(TARVBaseCurve2DHandle()).IsValid());
    EXPECT_FALSE(TARVCurve2D::Create(pcurve, Zr_LinMap(0.0, 0.0)).IsValid());
    const TARVLine2D zero(TARVPoint2D(1, 1), TARVPoint2D());
    EXPECT_FALSE(zero.isDefined());
    EXPECT_EQ(zero.eval(1.0, &d), TARVPoint2D());
    // d still held entries from the line above, so a count of 0 shows that an undefined curve
    // clears it.
    EXPECT_EQ(d.count(), 0);
    TARVPolygonWeight2D one;
    // One pole for a knot list that needs two.
    one.append(TARVWeightPoint2D(from, 1.0));
    const TARVBSCurve2D bad{TARVBSplineDef2D(knots, one, false)};
    EXPECT_FALSE(bad.isDefined());
    EXPECT_FALSE(bad.getDomain().isFinite());
    EXPECT_EQ(bad.eval(1.0, &d), TARVPoint2D());
    EXPECT_EQ(d.count(), 0);
    // As in 3D, a base that is present but undefined still gives a curve object, which then
    // reports itself undefined. Only a null base or a map without an inverse gives an empty handle
    // here.
    EXPECT_FALSE(TARVCurve2D::Create(TARVBaseCurve2DHandle(new TARVBSCurve2D(bad)))->isDefined());
}
