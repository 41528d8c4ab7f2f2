/*
 * Evaluates, cuts and wraps rational B-spline curves and surfaces, with poles held in homogeneous
 * (premultiplied) coordinates. A partition keeps breaks with multiplicities and an expanded flat
 * knot list, which is rebuilt or patched on insertion and left empty when the data cannot be
 * expanded; evaluation and periodic insertion depend on that list. Evaluation goes from locateSpan
 * to basisDerivs to a weighted sum of p + 1 poles, and a surface does this once per direction.
 * Cutting first opens periodic data into kernel form, then raises both cut parameters to
 * multiplicity p by knot insertion and copies out the poles between them. The constructors can go
 * the other way and fold repeating kernel data into one period. The insertion and conversion
 * helpers assign their results near the end, after their checks, so most failures leave the
 * caller's data as it was.
 */
#include "TARVBSpline.h"

#include <algorithm>
#include <climits>
#include <cmath>

namespace {

// Sizes the fixed stack arrays below, such as 2 * kMaxDeg local knots and kMaxDeg + 1 basis
// values. A degree has to be checked against it before a span is located or a basis computed.
constexpr int kMaxDeg = Zr_Partition::kMaxDegree;
// Ceiling on a single multiplicity, so sums of multiplicities never overflow.
constexpr int kMultCeiling = 1 << 20;

// ---------------------------------------------------------------------------
// Pole arithmetic shared by point and polygon poles.

inline bool finite3(const TARVPoint3D& p) { return std::isfinite(p.x()) && std::isfinite(p.y()) && std::isfinite(p.z()); }
inline bool finite2(const TARVPoint2D& p) { return std::isfinite(p.x()) && std::isfinite(p.y()); }

// Validity test for stored poles: the weight must be finite and strictly positive, because
// getPoint divides by it. The coordinates tested are the weighted ones, exactly as stored.
inline bool poleOk(const TARVWeightPoint3D& p) {
    const double w = p.getWeight();
    return std::isfinite(w) && w > 0.0 && finite3(p.getWeightedCoords());
}
inline bool poleOk(const TARVWeightPoint2D& p) {
    const double w = p.getWeight();
    return std::isfinite(w) && w > 0.0 && finite2(p.getWeightedCoords());
}
// A polygon pole is good when all its points are; an empty polygon is refused here, while weightOk
// and finiteResult below accept one because their loops find nothing to reject.
template <typename Q>
bool poleOk(const TARVPolygonT<Q>& poly) {
    if (poly.isEmpty()) return false;
    for (const auto& q : poly)
        if (!poleOk(q)) return false;
    return true;
}

// Weight positive (false for NaN), and the finiteness of a blend result:
// evaluation checks the weights of the poles it blends and the finiteness of
// what it makes, which a pole that is not finite always spoils.
inline bool weightOk(const TARVWeightPoint3D& p) { return p.getWeight() > 0.0; }
inline bool weightOk(const TARVWeightPoint2D& p) { return p.getWeight() > 0.0; }
// Cheaper than poleOk because it runs on every evaluation. An infinite weight passes this test and
// is caught afterwards by finiteResult on the blended value.
template <typename Q>
bool weightOk(const TARVPolygonT<Q>& poly) {
    for (const auto& q : poly)
        if (!weightOk(q)) return false;
    return true;
}
inline bool finiteResult(const TARVWeightPoint3D& p) { return std::isfinite(p.getWeight()) && finite3(p.getWeightedCoords()); }
inline bool finiteResult(const TARVWeightPoint2D& p) { return std::isfinite(p.getWeight()) && finite2(p.getWeightedCoords()); }
template <typename Q>
bool finiteResult(const TARVPolygonT<Q>& poly) {
    for (const auto& q : poly)
        if (!finiteResult(q)) return false;
    return true;
}

inline int poleWidth(const TARVWeightPoint3D&) { return 1; }
inline int poleWidth(const TARVWeightPoint2D&) { return 1; }
// The number of points in a pole, 1 for a plain point. Poles that are blended together must agree
// in it, since the polygon form of addScaled works entry by entry.
template <typename Q>
int poleWidth(const TARVPolygonT<Q>& poly) { return poly.GetSize(); }

// Relative comparison, scaled by the larger magnitude, so large weights may differ by more than
// small ones. Using <= lets two zero weights compare equal, and a NaN on either side gives false.
inline bool weightsNear(double a, double b) {
    return std::fabs(a - b) <= Zr_Def::FuzzPos * std::max(std::fabs(a), std::fabs(b));
}
// Compares the projected positions with an absolute tolerance and the weights with a relative one.
// Two poles at the same place with different weights are therefore different, which matters when
// wrapPeriodic looks for repeating poles.
inline bool poleNear(const TARVWeightPoint3D& a, const TARVWeightPoint3D& b) {
    return TARVPoint::IsWithinTolerance(a.getPoint(), b.getPoint(), Zr_Def::FuzzPos) &&
           weightsNear(a.getWeight(), b.getWeight());
}
inline bool poleNear(const TARVWeightPoint2D& a, const TARVWeightPoint2D& b) {
    return TARVPoint::IsWithinTolerance(a.getPoint(), b.getPoint(), Zr_Def::FuzzPos) &&
           weightsNear(a.getWeight(), b.getWeight());
}
template <typename Q>
bool poleNear(const TARVPolygonT<Q>& a, const TARVPolygonT<Q>& b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (!poleNear(a[i], b[i])) return false;
    return true;
}

// d = s x, and d += s x, without temporaries (polygons reuse d's storage).
inline void setScaled(TARVWeightPoint3D& d, double s, const TARVWeightPoint3D& x) { d = x; d *= s; }
inline void setScaled(TARVWeightPoint2D& d, double s, const TARVWeightPoint2D& x) { d = x; d *= s; }
inline void addScaled(TARVWeightPoint3D& d, double s, const TARVWeightPoint3D& x) {
    TARVWeightPoint3D t(x);
    t *= s;
    d += t;
}
inline void addScaled(TARVWeightPoint2D& d, double s, const TARVWeightPoint2D& x) {
    TARVWeightPoint2D t(x);
    t *= s;
    d += t;
}
// Starts a sum: d takes the size of x, whatever it held before. It must run before addScaled,
// which never grows d.
template <typename Q>
void setScaled(TARVPolygonT<Q>& d, double s, const TARVPolygonT<Q>& x) {
    d.resize(x.size());
    for (size_t i = 0; i < x.size(); ++i) setScaled(d[i], s, x[i]);
}
// Stops at the shorter of the two polygons, so entries of d past the end of x keep their value.
// Equal widths are checked by the caller, evalHomogeneous.
template <typename Q>
void addScaled(TARVPolygonT<Q>& d, double s, const TARVPolygonT<Q>& x) {
    const size_t n = std::min(d.size(), x.size());
    for (size_t i = 0; i < n; ++i) addScaled(d[i], s, x[i]);
}

// a x + b y, a term with a factor of exactly 0 left out.
template <typename P>
P blend(double a, const P& x, double b, const P& y) {
    // Insertion calls this with factors a and 1 - a, so a parameter that falls on a knot often
    // gives exactly 0 and 1. Leaving the zero term out keeps a value that is not finite in the
    // unused pole from turning the result into NaN, as 0 times infinity would.
    if (a == 0.0) return b * y;
    if (b == 0.0) return a * x;
    return a * x + b * y;
}

// ---------------------------------------------------------------------------
// Basis functions.

// Values and derivatives (up to `order`) of the p + 1 basis functions that
// are not zero on the span [U_k, U_(k+1)], at t; loc holds U_(k-p+1) ..
// U_(k+p). ders[d][j] is the d-th derivative of the function of pole k-p+j.
// The caller guarantees loc ordered with loc[p] > loc[p-1].
void basisDerivs(int p, int order, const double* loc, double t, double ders[][kMaxDeg + 1]) {
    // left[j] and right[j] are the distances from t to the j-th knot below and above the span. For
    // p = 1, loc = {0, 2} and t = 0.5 they are 0.5 and 1.5, and the two basis values come out as
    // 0.75 and 0.25.
    double left[kMaxDeg + 1], right[kMaxDeg + 1];
    if (order <= 0) {
        // Values only: the triangle in one row.
        double* N = ders[0];
        N[0] = 1.0;
        for (int j = 1; j <= p; ++j) {
            left[j] = t - loc[p - j];
            right[j] = loc[p - 1 + j] - t;
            double saved = 0.0;
            for (int r = 0; r < j; ++r) {
                // The divisor equals loc[p+r] - loc[p-j+r], with t cancelled out. Since r < j,
                // that interval contains the whole span from loc[p-1] to loc[p], so it is positive
                // as long as the caller's guarantee holds, even for t outside the span.
                const double temp = N[r] / (right[r + 1] + left[j - r]);
                N[r] = saved + right[r + 1] * temp;
                saved = left[j - r] * temp;
            }
            N[j] = saved;
        }
        return;
    }
    // One square table with two uses: ndu[r][j] with r <= j is basis function r of degree j, and
    // ndu[j][r] with r < j is the knot difference it was divided by. The derivative loop needs
    // both, which is why the one-row version above is not enough here.
    double ndu[kMaxDeg + 1][kMaxDeg + 1];
    ndu[0][0] = 1.0;
    for (int j = 1; j <= p; ++j) {
        left[j] = t - loc[p - j];
        right[j] = loc[p - 1 + j] - t;
        double saved = 0.0;
        for (int r = 0; r < j; ++r) {
            ndu[j][r] = right[r + 1] + left[j - r];
            const double temp = ndu[r][j - 1] / ndu[j][r];
            ndu[r][j] = saved + right[r + 1] * temp;
            saved = left[j - r] * temp;
        }
        ndu[j][j] = saved;
    }
    for (int j = 0; j <= p; ++j) ders[0][j] = ndu[j][p];
    if (order <= 0) return;
    // Derivatives above the degree are zero and have no entries in the table, so the recurrence
    // stops at p and the rows beyond are filled with zeros at the end.
    const int top = std::min(order, p);
    // Two rows of difference coefficients, for derivative k - 1 and derivative k. s1 and s2 name
    // the old and the new row and are swapped after each k, so no copying is needed.
    double a[2][kMaxDeg + 1];
    for (int r = 0; r <= p; ++r) {
        int s1 = 0, s2 = 1;
        a[0][0] = 1.0;
        for (int k = 1; k <= top; ++k) {
            double d = 0.0;
            const int rk = r - k, pk = p - k;
            if (r >= k) {
                a[s2][0] = a[s1][0] / ndu[pk + 1][rk];
                d = a[s2][0] * ndu[rk][pk];
            }
            // j1 and j2 keep rk + j within 0..p-k, the functions of degree p - k that exist on
            // this span. Without these limits the inner loop would read table entries that belong
            // to the other triangle or lie outside it.
            const int j1 = rk >= -1 ? 1 : -rk;
            const int j2 = (r - 1 <= pk) ? k - 1 : p - r;
            for (int j = j1; j <= j2; ++j) {
                a[s2][j] = (a[s1][j] - a[s1][j - 1]) / ndu[pk + 1][rk + j];
                d += a[s2][j] * ndu[rk + j][pk];
            }
            if (r <= pk) {
                a[s2][k] = -a[s1][k - 1] / ndu[pk + 1][r];
                d += a[s2][k] * ndu[r][pk];
            }
            ders[k][r] = d;
            std::swap(s1, s2);
        }
    }
    // The recurrence leaves out the factor p! / (p - k)!. It is built up here as a running
    // product: for p = 3 the rows 1, 2 and 3 are multiplied by 3, 6 and 6.
    double f = p;
    for (int k = 1; k <= top; ++k) {
        for (int j = 0; j <= p; ++j) ders[k][j] *= f;
        f *= (p - k);
    }
    for (int k = top + 1; k <= order; ++k)
        for (int j = 0; j <= p; ++j) ders[k][j] = 0.0;
}

// First element of the sorted range [first, last) above t, without
// data-dependent branches.
inline const double* upperBound(const double* first, const double* last, double t) {
    // Halving search in which the answer stays within base..base + len. With {0, 1, 2} and t = 1,
    // half = 1 moves base to the 1 and leaves len = 2; the next step moves base to the 2 and
    // leaves len = 1, and since 2 > 1 the result points at the 2.
    ptrdiff_t len = last - first;
    if (len <= 0) return first;
    const double* base = first;
    while (len > 1) {
        const ptrdiff_t half = len / 2;
        base = base[half - 1] <= t ? base + half : base;
        len -= half;
    }
    return *base <= t ? base + 1 : base;
}

// Division rounded towards minus infinity, where C++ rounds towards zero. For example -1 / 3 gives
// 0 with remainder -1, so q becomes -1; this puts knots before the first period into the right
// period.
long long floorDiv(long long a, long long b) {  // b > 0
    long long q = a / b;
    if ((a % b != 0) && (a < 0)) --q;
    return q;
}

// Knot tau_s of a periodic partition (flat knots f, m0 = mltp(0), K knots a
// period, period L).
inline double tauExt(const double* f, int m0, int K, double L, long long s) {
    // Knots count from s = 1, the first one after the seam copies of break 0. With single breaks
    // 0, 1, 2, 3 we have m0 = 1, K = 3 and L = 3: tau_3 is 3, and s = 0 gives q = -1, r = 2, so
    // tau_0 = 3 - 3 = 0.
    const long long q = floorDiv(s - 1, K);
    const long long r = (s - 1) - q * K;
    return f[m0 + r] + static_cast<double>(q) * L;
}

// The span of a spline direction at t: the local knots loc[0..2p-1], the pole
// indices idx[0..p] and the parameter actually used. False when the
// structure cannot be evaluated.
bool locateSpan(const Zr_Partition& part, int nPoles, double t, double* loc, int* idx, double& tt) {
    const int p = part.degree();
    if (p < 1 || p > kMaxDeg || !std::isfinite(t)) return false;
    const TARVDynamicArray<double>& fk = part.flatKnots();
    const int nk = fk.GetSize();
    // recount leaves the flat list empty when degree, breaks or multiplicities are unusable. A
    // size that differs from n_knots() is therefore the sign that there is nothing to index.
    if (nk == 0 || nk != part.n_knots()) return false;
    const double* f = fk.data();
    if (part.form() == Zr_Partition::Kernel) {
        const int n = nk - p + 1;
        if (n != nPoles || n < p + 1) return false;
        // U_j = f[j - 1]; k in [p, n-1], the largest with U_k <= t.
        const double* it = upperBound(f + p - 1, f + n - 1, t);
        // A t below the domain is held at k = p. The two loops then step off spans of zero length,
        // first down and then up, because basisDerivs would divide by zero there. t itself is not
        // clamped, so outside the domain the nearest end piece is extended.
        int k = std::max(p, static_cast<int>(it - f));
        while (k > p && !(f[k] > f[k - 1])) --k;
        while (k < n - 1 && !(f[k] > f[k - 1])) ++k;
        if (!(f[k] > f[k - 1])) return false;
        for (int i = 0; i < 2 * p; ++i) loc[i] = f[k - p + i];
        for (int j = 0; j <= p; ++j) idx[j] = k - p + j;
        tt = t;
    } else if (part.form() == Zr_Partition::Periodic) {
        const int nb = part.n_brk();
        const int m0 = part.mltp(0);
        const int K = nk - m0;
        // Both ends of the period are the same seam, so their multiplicities have to match. K >= p
        // keeps a run of p consecutive knots from spanning more than one period.
        if (nb < 2 || m0 != part.mltp(nb - 1) || K != nPoles || K < p) return false;
        const double b0 = part.brk(0), bm = part.brk(nb - 1), L = bm - b0;
        if (!(L > 0.0) || !std::isfinite(L)) return false;
        tt = Zr_Domain(b0, bm, part.tolerance()).principalParam(t);
        // l counts the knots of the period that are <= tt. With breaks 0, 1, 2, 3, p = 2 and tt =
        // 1.5, l is 1, loc becomes {0, 1, 2, 3} and idx becomes {1, 2, 0}: the last pole has
        // wrapped round to the start.
        int l = static_cast<int>(upperBound(f + m0, f + nk, tt) - (f + m0));
        // A tt on the closing break counts all K knots; holding l at K - 1 makes loc[p] the last
        // knot of the period, so the span stays inside it.
        if (l > K - 1) l = K - 1;
        for (int i = 0; i < 2 * p; ++i) loc[i] = tauExt(f, m0, K, L, l + 1 + i - p);
        if (!(loc[p] > loc[p - 1])) return false;
        for (int j = 0; j <= p; ++j) idx[j] = (l + j) % K;
    } else {
        return false;
    }
    // Flat knots exist only for finite, strictly increasing breaks, so loc is
    // ordered and finite.
    return true;
}

// ---------------------------------------------------------------------------
// Knot insertion on kernel and periodic data (copies of a definition).

// The break of t within the tolerance, its value snapped into t.
int snapToBreak(const Zr_Partition& k, double& t) {
    // On a hit t is overwritten with the stored break value, so later comparisons and blends use
    // the exact knot. On a miss t keeps its value and the result is -1.
    int b = -1;
    if (k.bsearch(t, b)) {
        t = k.brk(b);
        return b;
    }
    return -1;
}

// One Boehm insertion of t (inside the domain) into kernel-form data.
template <typename P>
bool insertKernelOnce(Zr_Partition& knots, TARVPolygonT<P>& poles, double t) {
    const int p = knots.degree();
    const int n = poles.GetSize();
    if (n != knots.n_knots() - p + 1 || n < p + 1) return false;
    auto U = [&](int j) { return knots.knot(j - 1); };
    int k = -1;
    // Searches downwards for the last span of positive length that starts at or below t. For t on
    // the end of the domain this is the span that ends there, so a knot can be added at the right
    // end as well.
    for (int j = n - 1; j >= p; --j) {
        if (U(j) <= t && U(j + 1) > U(j)) {
            k = j;
            break;
        }
    }
    if (k < 0) return false;
    TARVPolygonT<P> out;
    out.reserve(static_cast<size_t>(n) + 1);
    for (int i = 0; i <= k - p; ++i) out.append(poles[static_cast<size_t>(i)]);
    // Only the p poles whose support covers the span change; those before are copied and those
    // after move up by one. For p = 2, knots {0, 0, 1, 1} and t = 0.5, k is 2 and the poles P0,
    // P1, P2 become P0, (P0+P1)/2, (P1+P2)/2, P2.
    for (int i = k - p + 1; i <= k; ++i) {
        const double den = U(i + p) - U(i);
        if (!(den > 0.0)) return false;
        const double a = (t - U(i)) / den;
        out.append(blend(a, poles[static_cast<size_t>(i)], 1.0 - a, poles[static_cast<size_t>(i - 1)]));
    }
    for (int i = k + 1; i <= n; ++i) out.append(poles[static_cast<size_t>(i - 1)]);
    // The knot goes in after all blends are done, because U reads the partition live and the
    // formulas need the old knots. The poles are replaced last, so knots and poles change together
    // or not at all.
    if (!knots.insert(t, 1)) return false;
    poles = out;
    return true;
}

// Makes t (a parameter of the domain) a break of multiplicity at least m.
template <typename P>
bool raiseKernelTo(Zr_Partition& knots, TARVPolygonT<P>& poles, double& t, int m) {
    // t is snapped first, so that repeated insertions land on the very same value. The break index
    // has to be looked up again after each insertion, as a new break shifts it, and the guard ends
    // the loop after at most m + 1 insertions.
    int b = snapToBreak(knots, t);
    int guard = 0;
    while ((b < 0 || knots.mltp(b) < m) && guard++ <= m) {
        if (!insertKernelOnce(knots, poles, t)) return false;
        b = snapToBreak(knots, t);
    }
    return b >= 0 && knots.mltp(b) >= m;
}

// Periodic partition of breaks b0 and the K knots tau_1..tau_K of a period.
Zr_Partition periodicFromTaus(int p, double tol, double b0, const std::vector<double>& tau) {
    Zr_Partition out(p, tol);
    const int K = static_cast<int>(tau.size());
    // Counts the knots at the end of the period, since the opening break has to carry the same
    // multiplicity as the closing one. For b0 = 0 and tau = {1, 2, 2} the result is breaks 0, 1, 2
    // with multiplicities 2, 1, 2.
    int seam = 0;
    for (int j = K - 1; j >= 0 && std::fabs(tau[static_cast<size_t>(j)] - tau.back()) <= tol; --j) ++seam;
    out.insert(b0, seam);
    for (int j = 0; j < K; ++j) out.insert(tau[static_cast<size_t>(j)], 1);
    out.setForm(Zr_Partition::Periodic);
    return out;
}

// One Boehm insertion of t0 in [b0, bm) (snapped to a break when it is one)
// on the cyclic knot and pole sequences.
template <typename P>
bool insertPeriodicOnce(Zr_Partition& knots, TARVPolygonT<P>& poles, double t0) {
    const int p = knots.degree();
    const int nb = knots.n_brk();
    const int nk = knots.n_knots();
    const int m0 = knots.mltp(0);
    const int K = nk - m0;
    const TARVDynamicArray<double>& fk = knots.flatKnots();
    if (fk.GetSize() != nk || K < p || poles.GetSize() != K) return false;
    const double b0 = knots.brk(0), L = knots.brk(nb - 1) - b0;
    const double* f = fk.data();
    // t0 lies between tau_l and tau_(l+1). If all K knots are <= t0, it is at or past the end of
    // the period and is refused; callers must pass the seam as b0, not as bm.
    int l = static_cast<int>(std::upper_bound(f + m0, f + nk, t0) - (f + m0));
    if (l > K - 1) return false;
    const int K1 = K + 1;
    TARVPolygonT<P> q(static_cast<size_t>(K1));
    auto oldPole = [&](int i) -> const P& { return poles[static_cast<size_t>(((i % K) + K) % K)]; };
    // The p blended poles have indices l+1..l+p, which may run past the period. New poles are
    // therefore stored modulo K + 1 while old ones are read modulo K. The copy loop that follows
    // covers the remaining indices, so the K + 1 slots are each written once.
    for (int i = l + 1; i <= l + p; ++i) {
        const double lo = tauExt(f, m0, K, L, i - p), hi = tauExt(f, m0, K, L, i);
        const double den = hi - lo;
        if (!(den > 0.0)) return false;
        const double a = (t0 - lo) / den;
        q[static_cast<size_t>(i % K1)] = blend(a, oldPole(i), 1.0 - a, oldPole(i - 1));
    }
    for (int i = l + p + 1; i <= l + K1; ++i) q[static_cast<size_t>(i % K1)] = oldPole(i - 1);
    std::vector<double> tau(static_cast<size_t>(K1));
    for (int j = 1; j <= K1; ++j) {
        double v;
        if (j <= l) v = f[m0 + j - 1];
        else if (j == l + 1) v = t0;
        else v = f[m0 + j - 2];
        tau[static_cast<size_t>(j - 1)] = v;
    }
    // A knot at b0 would be tau_1, but the knots of the seam are kept at the end of the period.
    // Knots and poles must turn by the same one step, or each pole would be paired with the wrong
    // knots; the moved knot then takes the value bm.
    if (l == 0 && t0 == b0) {
        // The knot went in at the seam: turn the period by one so that the
        // seam's knots end the period again.
        std::rotate(tau.begin(), tau.begin() + 1, tau.end());
        tau.back() = knots.brk(nb - 1);
        std::rotate(q.begin(), q.begin() + 1, q.end());
    }
    Zr_Partition nk2 = periodicFromTaus(p, knots.tolerance(), b0, tau);
    // Rejects a multiplicity above p, the limit for periodic partitions, and confirms that the
    // period really holds one knot more, to match the number of poles.
    if (!nk2.isValid() || nk2.n_knots() - nk2.mltp(0) != K1) return false;
    knots = nk2;
    poles = q;
    return true;
}

// Wrap detection: kernel-form data whose knots and poles repeat by a period
// become periodic-form data.
template <typename P>
bool wrapPeriodic(const Zr_Partition& knots, const TARVPolygonT<P>& poles, Zr_Partition& outK,
                  TARVPolygonT<P>& outP) {
    if (knots.form() != Zr_Partition::Kernel || !knots.isValid()) return false;
    const int p = knots.degree();
    const int n = poles.GetSize();
    if (n != knots.numPoles()) return false;
    const TARVDynamicArray<double>& f = knots.flatKnots();
    const int nk = f.GetSize();
    const double tol = knots.tolerance();
    const double b0 = f[static_cast<size_t>(p - 1)], bm = f[static_cast<size_t>(n - 1)];
    const double L = bm - b0;
    if (!(L > tol)) return false;
    // s0 becomes the last flat index at the domain start and e the last at its end, so K is the
    // number of knots in one period. For p = 2 and f = {-1, 0, 1, 2, 3, 4}, s0 = 1, e = 4 and K =
    // 3.
    int s0 = p - 1;
    while (s0 + 1 < nk && std::fabs(f[static_cast<size_t>(s0 + 1)] - b0) <= tol) ++s0;
    int e = s0;
    while (e + 1 < nk && f[static_cast<size_t>(e + 1)] <= bm + tol) ++e;
    const int K = e - s0;
    if (K < p || K > n - 1) return false;
    // Every knot that has a partner K places on must be exactly one period away, including those
    // outside the domain, and the poles must repeat with the same step. In the example above there
    // are 5 poles, and poles 3 and 4 must match 0 and 1.
    for (int j = 0; j + K < nk; ++j)
        if (std::fabs(f[static_cast<size_t>(j + K)] - (f[static_cast<size_t>(j)] + L)) > tol) return false;
    for (int i = 0; i + K < n; ++i)
        if (!poleNear(poles[static_cast<size_t>(i + K)], poles[static_cast<size_t>(i)])) return false;
    // Extra copies of the start knot beyond index p - 1 shift which pole comes first in the
    // period. Turning the poles by r lines them up with tau_1; r is 0 when the start break ends at
    // index p - 1.
    const int r = s0 - (p - 1);
    std::vector<double> tau(static_cast<size_t>(K));
    for (int j = 1; j <= K; ++j) tau[static_cast<size_t>(j - 1)] = f[static_cast<size_t>(s0 + j)];
    Zr_Partition pk = periodicFromTaus(p, tol, f[static_cast<size_t>(s0)], tau);
    if (!pk.isValid() || pk.n_knots() - pk.mltp(0) != K) return false;
    TARVPolygonT<P> q(static_cast<size_t>(K));
    for (int i = 0; i < K; ++i) q[static_cast<size_t>(i)] = poles[static_cast<size_t>((i + r) % K)];
    outK = pk;
    outP = q;
    return true;
}

// Opens a valid periodic definition at t: the kernel-form definition over
// [t, t + L] (t moved by whole periods into the period for the knots).
template <typename P>
bool openPeriodic(const TARVBSplineDefT<P>& def, double t, Zr_Partition& outK, TARVPolygonT<P>& outP) {
    TARVBSplineDefT<P> c(def);
    const int p = c.degree();
    const Zr_Domain D = c.domain();
    if (!std::isfinite(t) || !D.isFinite()) return false;
    // Knots are handled inside the stored period, and shift brings the result back to the
    // parameter asked for. The opened curve then starts at t (snapped to a break) and not at its
    // equivalent in the base period.
    double t0 = D.principalParam(t);
    double shift = t - t0;
    if (!c.insertPeriodicKnots(t0, p)) return false;
    const Zr_Partition& k = c.knots();
    const int nb = k.n_brk();
    const double L = k.brk(nb - 1) - k.brk(0);
    int b = snapToBreak(k, t0);
    if (b == nb - 1) {
        // t0 is the seam, reached from below: break 0 one period on.
        b = 0;
        shift += L;
    }
    if (b < 0 || k.mltp(b) < p) return false;
    const int K = c.numPoles();
    Zr_Partition nk(p, k.tolerance());
    // Writes the knots from break b round to b again. Breaks after b come first; breaks 1..b-1
    // follow one period later, and break 0 is left out because the closing break is the same seam.
    // When b is 0, the closing break is already in place and is only raised to multiplicity p.
    nk.insert(k.brk(b) + shift, p);
    for (int i = b + 1; i < nb; ++i) nk.insert(k.brk(i) + shift, k.mltp(i));
    for (int i = 1; i < b; ++i) nk.insert(k.brk(i) + L + shift, k.mltp(i));
    if (b > 0) nk.insert(k.brk(b) + L + shift, p);
    else nk.raiseMltp(nk.n_brk() - 1, p - k.mltp(nb - 1));
    // The curve passes through pole s at the opening break.
    const int s = k.lastFlatIndex(b) - k.mltp(0) + 1;
    // One period of K knots behind p opening copies gives K + 1 poles. The modulo in the loop
    // makes the last pole a repeat of pole s, as the opened curve ends where it began.
    const int n = nk.n_knots() - p + 1;
    if (!nk.isValid() || n != K + 1) return false;
    TARVPolygonT<P> q;
    q.reserve(static_cast<size_t>(n));
    for (int i = 0; i < n; ++i) q.append(c.poles()[static_cast<size_t>((s + i) % K)]);
    outK = nk;
    outP = q;
    return true;
}

// The kernel-form subset [lo, hi] (inside the domain) of kernel data.
template <typename P>
bool kernelSubset(Zr_Partition knots, TARVPolygonT<P> poles, double lo, double hi, Zr_Partition& outK,
                  TARVPolygonT<P>& outP) {
    const int p = knots.degree();
    // Works on its own copies of knots and poles. Multiplicity p at both cuts makes the curve pass
    // through a pole there, so the piece can be taken by copying poles. lo and hi may be snapped
    // here, and the searches below rely on the snapped values.
    if (!raiseKernelTo(knots, poles, lo, p)) return false;
    if (!raiseKernelTo(knots, poles, hi, p)) return false;
    int bl = -1, bh = -1;
    if (!knots.bsearch(lo, bl) || !knots.bsearch(hi, bh) || !(bh > bl)) return false;
    Zr_Partition nk(p, knots.tolerance());
    nk.insert(knots.brk(bl), p);
    for (int b = bl + 1; b < bh; ++b) nk.insert(knots.brk(b), knots.mltp(b));
    nk.insert(knots.brk(bh), p);
    // Index of the pole at the lower cut. Using the last copy of the knot skips poles that act
    // only before lo when the break has multiplicity p + 1. For knots {0, 0, 0, 1, 1} and p = 2,
    // lastFlatIndex is 2, so start is 1.
    const int start = knots.lastFlatIndex(bl) - p + 1;
    const int count = nk.n_knots() - p + 1;
    if (start < 0 || start + count > poles.GetSize()) return false;
    TARVPolygonT<P> q;
    q.reserve(static_cast<size_t>(count));
    for (int i = 0; i < count; ++i) q.append(poles[static_cast<size_t>(start + i)]);
    outK = nk;
    outP = q;
    return true;
}

} // namespace

// ---------------------------------------------------------------------------
// Zr_Partition

Zr_Partition::Zr_Partition(int degree, double tol) : degree_(degree), tol_(tol >= 0.0 ? tol : Zr_Def::FuzzKnot) {}

// Reads parallel lists of breaks and multiplicities, using the shorter length, and treats null
// lists as empty. With toKernel one knot is dropped at each end: for degree 2, multiplicities {3,
// 3} become {2, 2}, and the pole count stays 3.
Zr_Partition::Zr_Partition(int degree, const double* breaks, int nBreaks, const int* mults, int nMults, bool toKernel,
                           double tol)
    : degree_(degree), tol_(tol >= 0.0 ? tol : Zr_Def::FuzzKnot), form_(toKernel ? Kernel : File) {
    int n = std::min(nBreaks, nMults);
    if (!breaks || !mults || n < 0) n = 0;
    for (int i = 0; i < n; ++i) {
        brk_.append(breaks[i]);
        mlt_.append(mults[i]);
    }
    if (toKernel && n > 0) {
        auto less1 = [](int& m) {
            if (m > INT_MIN) --m;
        };
        less1(mlt_[0]);
        less1(mlt_[static_cast<size_t>(n - 1)]);
        // A multiplicity that drops to zero removes its break. The back is handled before the
        // front so that index n - 1 is still right, and the second test allows for a list that has
        // just become empty.
        if (mlt_[static_cast<size_t>(n - 1)] == 0) {
            brk_.remove(static_cast<size_t>(n - 1));
            mlt_.remove(static_cast<size_t>(n - 1));
        }
        if (!mlt_.isEmpty() && mlt_[0] == 0) {
            brk_.remove(0);
            mlt_.remove(0);
        }
    }
    recount();
}

Zr_Partition::Zr_Partition(int degree, const TARVDynamicArray<double>& breaks, const TARVDynamicArray<int>& mults,
                           bool toKernel, double tol)
    : Zr_Partition(degree, breaks.data(), breaks.GetSize(), mults.data(), mults.GetSize(), toKernel, tol) {}

void Zr_Partition::recount() {
    // Counts in 64 bits and clips, so absurd multiplicities cannot overflow. The knots are counted
    // even when the data is unusable, but flat_ is filled only for a degree in range,
    // multiplicities of 1..degree + 1 and finite, strictly increasing breaks.
    long long sum = 0;
    bool sane = degree_ >= 1 && degree_ <= kMaxDegree;
    for (int m : mlt_) {
        if (m > 0) sum += m;
        if (m < 1 || m > static_cast<long long>(degree_) + 1) sane = false;
    }
    for (size_t b = 0; b < brk_.size() && sane; ++b)
        if (!std::isfinite(brk_[b]) || (b > 0 && !(brk_[b] > brk_[b - 1]))) sane = false;
    nKnots_ = sum > INT_MAX ? INT_MAX : static_cast<int>(sum);
    flat_.clear();
    if (!sane) return;
    flat_.reserve(static_cast<size_t>(nKnots_));
    for (size_t b = 0; b < brk_.size(); ++b)
        for (int j = 0; j < mlt_[b]; ++j) flat_.append(brk_[b]);
}

bool Zr_Partition::knotsExpanded() const {
    // True when flat_ can be patched in place. An empty partition qualifies, so the first
    // insertion can splice; breaks whose multiplicities are all non-positive do not, although both
    // counts are then 0.
    return degree_ >= 1 && degree_ <= kMaxDegree && flat_.GetSize() == nKnots_ && (brk_.isEmpty() || nKnots_ > 0);
}

void Zr_Partition::spliceKnots(int at, double t, int count) {
    for (int j = 0; j < count; ++j) flat_.insert(static_cast<size_t>(at), t);
    nKnots_ += count;
}

double Zr_Partition::brk(int b) const { return b >= 0 && b < n_brk() ? brk_[static_cast<size_t>(b)] : 0.0; }
int Zr_Partition::mltp(int b) const { return b >= 0 && b < n_brk() ? mlt_[static_cast<size_t>(b)] : 0; }

// Index of the break where the domain starts, or -1. File form has one extra knot in front, so its
// domain starts at flat index p, where kernel form starts at p - 1; a periodic partition starts at
// its first break.
int Zr_Partition::begin() const {
    if (degree_ < 1) return -1;
    switch (form_) {
    case Kernel: return breakIndex(degree_ - 1);
    case File: return breakIndex(degree_);
    case Periodic: return n_brk() >= 2 ? 0 : -1;
    }
    return -1;
}

int Zr_Partition::end() const {
    // The guards make sure that the end index does not lie before the start index when there are
    // too few knots, in which case the answer is -1.
    if (degree_ < 1) return -1;
    switch (form_) {
    case Kernel: return nKnots_ - degree_ >= degree_ - 1 ? breakIndex(nKnots_ - degree_) : -1;
    case File: return nKnots_ - degree_ - 1 >= degree_ ? breakIndex(nKnots_ - degree_ - 1) : -1;
    case Periodic: return n_brk() >= 2 ? n_brk() - 1 : -1;
    }
    return -1;
}

Zr_Domain Zr_Partition::domain() const {
    const int b = begin(), e = end();
    if (b < 0 || e < 0 || e <= b) return Zr_Domain();
    return Zr_Domain(brk(b), brk(e), tol_);
}

int Zr_Partition::lastFlatIndex(int b) const {
    // Sums the multiplicities up to b: for {2, 1, 2} the breaks end at flat indices 1, 2 and 4.
    // For b = -1 the result is -1, which insert uses to get position 0 for a new first break.
    if (b < 0 || b >= n_brk()) return -1;
    long long sum = 0;
    for (int i = 0; i <= b; ++i)
        if (mlt_[static_cast<size_t>(i)] > 0) sum += mlt_[static_cast<size_t>(i)];
    return sum - 1 > INT_MAX ? INT_MAX : static_cast<int>(sum - 1);
}

// rel is zero or negative and counts back from the last copy of the break: with multiplicities {3,
// 1}, flat index 0 gives break 0 and rel = -2. Passing that pair to jthKnotValueFromIthBreakPoint
// leads back to the same knot.
int Zr_Partition::breakIndex(int flat, int& rel) const {
    rel = 0;
    if (flat < 0 || flat >= nKnots_) return -1;
    long long last = -1;
    for (int b = 0; b < n_brk(); ++b) {
        const int m = mlt_[static_cast<size_t>(b)];
        if (m <= 0) continue;
        last += m;
        if (flat <= last) {
            rel = static_cast<int>(flat - last);
            return b;
        }
    }
    return -1;
}

double Zr_Partition::knot(int flat) const {
    // A periodic partition continues its knots in both directions by whole periods, so any index
    // has a value. The other forms hold the index at the first or last knot, and an empty
    // partition gives 0.
    if (nKnots_ <= 0 || n_brk() == 0) return 0.0;
    if (form_ == Periodic && flat_.GetSize() == nKnots_ && n_brk() >= 2) {
        const int m0 = mltp(0), K = nKnots_ - m0;
        const double L = brk_.back() - brk_[0];
        if (K >= 1) return tauExt(flat_.data(), m0, K, L, static_cast<long long>(flat) - m0 + 1);
    }
    if (flat < 0) flat = 0;
    if (flat >= nKnots_) flat = nKnots_ - 1;
    if (flat_.GetSize() == nKnots_) return flat_[static_cast<size_t>(flat)];
    return brk(breakIndex(flat));
}

double Zr_Partition::jthKnotValueFromIthBreakPoint(int b, int j) const {
    const int last = lastFlatIndex(b);
    if (last < 0) return 0.0;
    const long long f = static_cast<long long>(last) + j;
    const int fi = f < INT_MIN ? INT_MIN : f > INT_MAX ? INT_MAX : static_cast<int>(f);
    return knot(fi);
}

bool Zr_Partition::insert(double t, int m) {
    if (m < 1 || m > kMultCeiling || !std::isfinite(t)) return false;
    int b = 0;
    // A t within the tolerance of a break adds to that break, whose stored value stays and t is
    // dropped. Otherwise bsearch has set b to the place that keeps the breaks in increasing order.
    if (bsearch(t, b)) return raiseMltp(b, m);
    // Must be asked before the lists change, because afterwards the counts no longer describe the
    // same partition. If the flat list was not usable or m is too large, recount decides anew.
    const bool expanded = knotsExpanded();
    brk_.insert(static_cast<size_t>(b), t);
    mlt_.insert(static_cast<size_t>(b), m);
    // t lies strictly between its neighbours: the expansion stays valid when
    // m does, and gains m copies of t.
    if (expanded && m <= degree_ + 1) spliceKnots(b + 1 == n_brk() ? nKnots_ : lastFlatIndex(b - 1) + 1, t, m);
    else recount();
    return true;
}

bool Zr_Partition::raiseMltp(int b, int by) {
    if (b < 0 || b >= n_brk() || by < 1 || by > kMultCeiling) return false;
    int& m = mlt_[static_cast<size_t>(b)];
    // Both terms of the sum are at most kMultCeiling here, so adding them cannot overflow.
    // Multiplicities above degree + 1 are still accepted, but then recount leaves the flat list
    // empty and isValid fails.
    if (m > kMultCeiling) return false;
    const bool expanded = knotsExpanded();
    m += by;
    // m already includes the new copies, so by is taken off again to find the place just behind
    // the old ones. With multiplicities {2, 1} and one copy added to break 0, lastFlatIndex gives
    // 2 and the copy goes in at 2.
    if (expanded && m <= degree_ + 1)
        spliceKnots(b + 1 == n_brk() ? nKnots_ : lastFlatIndex(b) - by + 1, brk_[static_cast<size_t>(b)], by);
    else recount();
    return true;
}

bool Zr_Partition::bsearch(double t, int& b) const {
    const int n = n_brk();
    // Comparisons with NaN are false, so the search would stop at an arbitrary place; NaN is
    // reported as not found, behind the last break.
    if (std::isnan(t)) {
        b = n;
        return false;
    }
    // First break not below t - tol.
    int lo = 0, hi = n;
    while (lo < hi) {
        const int mid = lo + (hi - lo) / 2;
        if (brk_[static_cast<size_t>(mid)] < t - tol_) lo = mid + 1;
        else hi = mid;
    }
    // A hit is any break within tol_, and b is its index. On a miss b is the first break above t,
    // which insert uses directly as its insertion position.
    if (lo < n && std::fabs(brk_[static_cast<size_t>(lo)] - t) <= tol_) {
        // Prefer the nearest of two breaks within the tolerance.
        if (lo + 1 < n && std::fabs(brk_[static_cast<size_t>(lo + 1)] - t) < std::fabs(brk_[static_cast<size_t>(lo)] - t)) ++lo;
        b = lo;
        return true;
    }
    while (lo < n && !(brk_[static_cast<size_t>(lo)] > t)) ++lo;
    b = lo;
    return false;
}

bool Zr_Partition::reparametrize(const Zr_Domain& d) {
    const Zr_Domain cur = domain();
    if (!cur.isFinite() || !d.isFinite()) return false;
    const double len = cur.length(), nlen = d.length();
    if (!(len > 0.0) || !(nlen > 0.0) || !std::isfinite(len) || !std::isfinite(nlen)) return false;
    const double s = nlen / len;
    TARVDynamicArray<double> nb(brk_);
    const int b0 = begin(), b1 = end();
    for (int i = 0; i < n_brk(); ++i) {
        // Breaks outside the domain are mapped by the same scale as those inside. Going from [0,
        // 2] to [10, 11], s is 0.5, so a break at 1 moves to 10.5 and one at -1 to 9.5. The two
        // domain ends are set exactly, so rounding cannot shift them.
        double v = d.low() + (brk_[static_cast<size_t>(i)] - cur.low()) * s;
        if (i == b0) v = d.low();
        if (i == b1) v = d.high();
        nb[static_cast<size_t>(i)] = v;
    }
    // Shrinking can make neighbouring breaks fall together. The new list is checked in full before
    // it replaces the old one, so a refusal leaves the partition unchanged; the tolerance is not
    // rescaled.
    for (int i = 0; i < n_brk(); ++i) {
        if (!std::isfinite(nb[static_cast<size_t>(i)])) return false;
        if (i > 0 && !(nb[static_cast<size_t>(i)] > nb[static_cast<size_t>(i - 1)])) return false;
    }
    brk_ = nb;
    recount();
    return true;
}

void Zr_Partition::breakMultList(TARVDynamicArray<double>& breaks, TARVDynamicArray<int>& mults, bool domainOnly,
                                 bool fileForm) const {
    breaks.clear();
    mults.clear();
    int b0 = 0, b1 = n_brk() - 1;
    if (domainOnly) {
        b0 = begin();
        b1 = end();
        if (b0 < 0 || b1 < b0) return;
    }
    for (int b = b0; b <= b1; ++b) {
        breaks.append(brk_[static_cast<size_t>(b)]);
        mults.append(mlt_[static_cast<size_t>(b)]);
    }
    // Puts back the one knot per end that the kernel constructor takes off, so {2, 2} is written
    // as {3, 3}.
    if (fileForm && form_ == Kernel && !mults.isEmpty()) {
        if (mults[0] < INT_MAX) mults[0] += 1;
        if (mults.back() < INT_MAX) mults.back() += 1;
    }
}

Zr_Partition Zr_Partition::toKernelForm() const {
    if (form_ == Kernel) return *this;
    if (form_ == File) {
        Zr_Partition r(degree_, brk_, mlt_, true, tol_);
        return r;
    }
    // Periodic knots are unrolled from tau_(1-p) to tau_(K+p-1), which gives K + 2p - 1 knots and
    // so K + p poles. Single breaks 0, 1, 2, 3 with p = 2 become -1, 0, 1, 2, 3, 4. The result is
    // an empty partition when the period cannot be used.
    Zr_Partition r(degree_, tol_);
    // Without expanded knots the multiplicities are not usable.
    if (flat_.isEmpty() || flat_.GetSize() != nKnots_ || n_brk() < 2) return r;
    const int m0 = mltp(0), K = nKnots_ - m0;
    if (K < 1) return r;
    const double L = brk_.back() - brk_[0];
    for (int s = 1 - degree_; s <= K + degree_ - 1; ++s) r.insert(tauExt(flat_.data(), m0, K, L, s), 1);
    return r;
}

bool Zr_Partition::isValid() const {
    const int p = degree_;
    if (p < 1 || p > kMaxDegree) return false;
    const int nb = n_brk();
    if (nb < 2) return false;
    // A seam or inner break of multiplicity p already lets a periodic curve have a corner; one
    // more is allowed only in the open forms. The case checks below then ask for at least p + 1
    // poles there and p in a period.
    const int mmax = form_ == Periodic ? p : p + 1;
    for (int b = 0; b < nb; ++b) {
        const double v = brk_[static_cast<size_t>(b)];
        const int m = mlt_[static_cast<size_t>(b)];
        if (!std::isfinite(v) || m < 1 || m > mmax) return false;
        if (b > 0 && !(v > brk_[static_cast<size_t>(b - 1)])) return false;
    }
    if (flat_.GetSize() != nKnots_) return false;
    switch (form_) {
    case Kernel:
        if (nKnots_ - p + 1 < p + 1) return false;
        break;
    case File:
        if (nKnots_ - p - 1 < p + 1) return false;
        break;
    case Periodic:
        if (mlt_[0] != mlt_.back() || nKnots_ - mlt_[0] < p) return false;
        break;
    default:
        return false;
    }
    const int b = begin(), e = end();
    return b >= 0 && e > b;
}

int Zr_Partition::numPoles() const {
    // Returns 0 for an invalid partition, so a comparison with a real pole count also fails. With
    // degree 3, eight File knots and the matching six Kernel knots both give 4 poles.
    if (!isValid()) return 0;
    switch (form_) {
    case Kernel: return nKnots_ - degree_ + 1;
    case File: return nKnots_ - degree_ - 1;
    case Periodic: return nKnots_ - mltp(0);
    }
    return 0;
}

bool operator==(const Zr_Partition& a, const Zr_Partition& b) {
    // Exact comparison, tolerance included; breaks that differ by rounding make two partitions
    // unequal. The flat list is derived from these members and need not be compared.
    return a.degree_ == b.degree_ && a.form_ == b.form_ && a.tol_ == b.tol_ && a.brk_ == b.brk_ && a.mlt_ == b.mlt_;
}

// ---------------------------------------------------------------------------
// Weighted points

TARVWeightPoint3D::TARVWeightPoint3D(const TARVPoint3D& p, double w, bool cartesian) : w_(w) {
    // The stored coordinates are always the multiplied ones. cartesian says that p is a plain
    // position still to be multiplied by w: position 2 with weight 3 is stored as 6.
    const TARVPoint3D q = cartesian ? p * w : p;
    x_ = q.x();
    y_ = q.y();
    z_ = q.z();
}

TARVPoint3D TARVWeightPoint3D::getPoint() const {
    if (w_ == 0.0) return TARVPoint3D(x_, y_, z_);
    return TARVPoint3D(x_ / w_, y_ / w_, z_ / w_);
}

void TARVWeightPoint3D::Transform(const TARVMorph3D& m) {
    // Weight 0 has no position to divide out, so the coordinates are treated as a vector.
    // Otherwise the position is transformed and multiplied by the same weight again.
    if (w_ == 0.0) {
        SetWeightedCoords(m.applyToVector(getWeightedCoords()));
        return;
    }
    SetWeightedCoords(m.applyToPoint(getPoint()) * w_);
}

TARVWeightPoint2D::TARVWeightPoint2D(const TARVPoint2D& p, double w, bool cartesian) : w_(w) {
    const TARVPoint2D q = cartesian ? p * w : p;
    x_ = q.x();
    y_ = q.y();
}

TARVPoint2D TARVWeightPoint2D::getPoint() const {
    if (w_ == 0.0) return TARVPoint2D(x_, y_);
    return TARVPoint2D(x_ / w_, y_ / w_);
}

// ---------------------------------------------------------------------------
// Definitions

template <typename P>
TARVBSplineDefT<P>::TARVBSplineDefT(const Zr_Partition& knots, const Polygon& poles, bool closed)
    : knots_(knots), poles_(poles) {
    if (knots.form() == Zr_Partition::Periodic) {
        this->periodic_ = true;
        return;
    }
    // closed is a request. If the knots or poles do not repeat, the data stays in kernel form and
    // periodic_ is not set here, so callers should ask isPeriodic() instead of assuming success.
    if (closed) {
        Zr_Partition pk;
        Polygon pp;
        if (wrapPeriodic(knots, poles, pk, pp)) {
            knots_ = pk;
            poles_ = pp;
            this->periodic_ = true;
        }
    }
}

template <typename P>
bool TARVBSplineDefT<P>::isEmpty() const {
    return poles_.isEmpty() || !knots_.isValid();
}

template <typename P>
bool TARVBSplineDefT<P>::isValid() const {
    if (!knots_.isValid()) return false;
    const auto f = knots_.form();
    if (f == Zr_Partition::File) return false;
    // The flag and the form of the knots have to agree, since later code branches on one or the
    // other. File form is never valid here, as it carries knots the evaluation does not expect.
    if ((f == Zr_Partition::Periodic) != this->periodic_) return false;
    if (knots_.numPoles() != poles_.GetSize()) return false;
    const int w = poles_.isEmpty() ? 0 : poleWidth(poles_[0]);
    for (const auto& q : poles_)
        if (!poleOk(q) || poleWidth(q) != w) return false;
    return true;
}

template <typename P>
bool TARVBSplineDefT<P>::insertPeriodicKnots(double t, int r) {
    if (!this->periodic_ || !isValid() || r < 1 || !std::isfinite(t)) return false;
    const int p = degree();
    const int target = std::min(r, p);
    const Zr_Domain D = domain();
    double t0 = D.principalParam(t);
    int b = snapToBreak(knots_, t0);
    // The closing break is the same point as break 0, and insertPeriodicOnce accepts only
    // parameters below the end of the period, so the seam is always addressed as break 0.
    if (b == knots_.n_brk() - 1) {
        b = 0;
        t0 = knots_.brk(0);
    }
    // Works on copies and stores them only when the target multiplicity is reached. r is capped at
    // the degree; a break that already has enough copies goes straight through and reports
    // success.
    Zr_Partition k = knots_;
    Polygon q = poles_;
    for (int guard = 0; (b < 0 || k.mltp(b) < target) && guard <= target; ++guard) {
        if (!insertPeriodicOnce(k, q, t0)) return false;
        b = snapToBreak(k, t0);
        if (b == k.n_brk() - 1) b = 0;
    }
    if (b < 0 || k.mltp(b) < target) return false;
    knots_ = k;
    poles_ = q;
    return true;
}

template <typename P>
bool TARVBSplineT<P>::evalHomogeneous(double t, int order, P* out) const {
    // out needs room for order + 1 entries: the value and the derivatives by t of the weighted
    // coordinates, not divided by the weight. On failure some entries may already have been
    // written, so they must not be used.
    if (!out || order < 0 || order > 3) return false;
    const Zr_Partition& k = this->knots_;
    const int p = k.degree();
    if ((k.form() == Zr_Partition::Periodic) != this->periodic_) return false;
    double loc[2 * kMaxDeg];
    int idx[kMaxDeg + 1];
    double tt = t;
    if (!locateSpan(k, this->poles_.GetSize(), t, loc, idx, tt)) return false;
    // Checks just the p + 1 poles that take part. They must have equal width, because the sum
    // takes its size from the first one and addScaled would silently skip the surplus of a wider
    // pole.
    const int w = poleWidth(this->poles_[static_cast<size_t>(idx[0])]);
    for (int j = 0; j <= p; ++j) {
        const P& q = this->poles_[static_cast<size_t>(idx[j])];
        if (!weightOk(q) || poleWidth(q) != w) return false;
    }
    double ders[4][kMaxDeg + 1];
    basisDerivs(p, order, loc, tt, ders);
    for (int d = 0; d <= order; ++d) {
        setScaled(out[d], ders[d][0], this->poles_[static_cast<size_t>(idx[0])]);
        for (int j = 1; j <= p; ++j) addScaled(out[d], ders[d][j], this->poles_[static_cast<size_t>(idx[j])]);
        if (!finiteResult(out[d])) return false;
    }
    return true;
}

template <typename P>
TARVBSplineDefT<P> TARVBSplineSplitUtilT<P>::subset(const Zr_Domain& d) const {
    if (!d.isFinite() || !spline_.isValid()) return TARVBSplineDefT<P>();
    const double tol = spline_.knots().tolerance();
    double lo = d.low(), hi = d.high();
    Zr_Partition k;
    TARVPolygonT<P> q;
    if (spline_.isPeriodic()) {
        // The wanted range may cross the seam but not exceed one period. On a domain [0, 3], the
        // subset [2, 4] is first opened as [2, 5] and then cut at 4. lo is read back from the
        // opened knots because opening may have snapped it.
        const double L = spline_.domain().length();
        if (!(hi - lo > tol) || hi - lo > L + tol) return TARVBSplineDefT<P>();
        if (!openPeriodic(spline_, lo, k, q)) return TARVBSplineDefT<P>();
        lo = k.brk(0);
        hi = std::min(hi, k.brk(k.n_brk() - 1));
    } else {
        const Zr_Domain D = spline_.domain();
        // The range must lie in the domain as judged by isContained; it is then trimmed to the
        // exact domain ends, since knot insertion needs parameters inside. Ranges no longer than
        // the tolerance give an empty definition.
        if (!D.isContained(d)) return TARVBSplineDefT<P>();
        lo = std::max(lo, D.low());
        hi = std::min(hi, D.high());
        if (!(hi - lo > tol)) return TARVBSplineDefT<P>();
        k = spline_.knots();
        q = spline_.poles();
    }
    Zr_Partition ok;
    TARVPolygonT<P> oq;
    if (!kernelSubset(k, q, lo, hi, ok, oq)) return TARVBSplineDefT<P>();
    return TARVBSplineDefT<P>(ok, oq, false);
}

// The template bodies are in this source file, so other translation units can link only to the
// pole types instantiated here. A new pole type needs its lines in this list as well as the pole
// helpers at the top.
template class TARVBSplineDefT<TARVWeightPoint3D>;
template class TARVBSplineDefT<TARVWeightPoint2D>;
template class TARVBSplineDefT<TARVPolygonWeight3D>;
template class TARVBSplineT<TARVWeightPoint3D>;
template class TARVBSplineT<TARVWeightPoint2D>;
template class TARVBSplineT<TARVPolygonWeight3D>;
template class TARVBSplineSplitUtilT<TARVWeightPoint3D>;
template class TARVBSplineSplitUtilT<TARVWeightPoint2D>;
template class TARVBSplineSplitUtilT<TARVPolygonWeight3D>;

// ---------------------------------------------------------------------------
// Nets

TARVBSplineNetDef3D::TARVBSplineNetDef3D(const Zr_Partition& u, const Zr_Partition& v,
                                         const TARVPolygonNetWeight3D& net, bool uClosed, bool vClosed, int uPole,
                                         int vPole, bool flag)
    : u_(u), v_(v), net_(net), uPole_(uPole), vPole_(vPole), flag_(flag) {
    // u: the rows are the poles.
    {
        // Treats each row of the net as one polygon pole of a curve in u, so the curve code does
        // the wrapping. This comes before v, which then works on a net that may already have fewer
        // rows.
        TARVBSplineDefPolygon3D rows(u_, net_, uClosed);
        if (rows.isPeriodic()) {
            u_ = rows.knots();
            net_ = rows.poles();
            uPeriodic_ = true;
        }
    }
    // v: every row must wrap alike.
    if (v_.form() == Zr_Partition::Periodic) {
        vPeriodic_ = true;
    } else if (vClosed && !net_.isEmpty()) {
        TARVPolygonNetWeight3D wrapped;
        Zr_Partition vk;
        bool all = true;
        for (const auto& row : net_) {
            Zr_Partition k;
            TARVPolygonWeight3D q;
            // All rows share one v partition, so they must wrap to identical knots. One row that
            // fails stops the attempt, and the net and v_ remain as they were because the wrapped
            // rows are collected apart.
            if (!wrapPeriodic(v_, row, k, q) || (wrapped.GetSize() > 0 && !(k == vk))) {
                all = false;
                break;
            }
            vk = k;
            wrapped.append(q);
        }
        if (all) {
            v_ = vk;
            net_ = wrapped;
            vPeriodic_ = true;
        }
    }
}

bool TARVBSplineNetDef3D::isValid() const {
    if (!u_.isValid() || !v_.isValid()) return false;
    if (u_.form() == Zr_Partition::File || v_.form() == Zr_Partition::File) return false;
    if ((u_.form() == Zr_Partition::Periodic) != uPeriodic_ || (v_.form() == Zr_Partition::Periodic) != vPeriodic_)
        return false;
    // u counts rows and v counts points in a row. The row lengths are also checked one by one
    // below, since vSize() gives a single number for the whole net.
    if (uSize() != u_.numPoles() || vSize() != v_.numPoles()) return false;
    for (const auto& row : net_) {
        if (row.GetSize() != vSize()) return false;
        for (const auto& q : row)
            if (!poleOk(q)) return false;
    }
    return true;
}

TARVBSplineDefPolygon3D TARVBSplineNetDef3D::uSpline() const { return TARVBSplineDefPolygon3D(u_, net_, uPeriodic_); }

bool TARVBSplineNetDef3D::evalHomogeneous(double u, double v, int order, TARVWeightPoint3D* out) const {
    // out receives 1, 3 or 6 entries for order 0, 1 or 2, so its size has to follow that. The
    // values stay homogeneous, as for curves.
    if (!out || order < 0 || order > 2) return false;
    if ((u_.form() == Zr_Partition::Periodic) != uPeriodic_ || (v_.form() == Zr_Partition::Periodic) != vPeriodic_)
        return false;
    const int pu = u_.degree(), pv = v_.degree();
    double locU[2 * kMaxDeg], locV[2 * kMaxDeg];
    int iu[kMaxDeg + 1], iv[kMaxDeg + 1];
    double uu = u, vv = v;
    const int nv = vSize();
    if (!locateSpan(u_, uSize(), u, locU, iu, uu)) return false;
    if (!locateSpan(v_, nv, v, locV, iv, vv)) return false;
    double du[3][kMaxDeg + 1], dv[3][kMaxDeg + 1];
    basisDerivs(pu, order, locU, uu, du);
    basisDerivs(pv, order, locV, vv, dv);
    // Row sums: tmp[b][a] = sum_j dv[b][j] P(iu[a], iv[j]).
    double tmp[3][kMaxDeg + 1][4];
    // First sums along v for the pu + 1 rows involved, keeping each v derivative separately; the u
    // sums further down reuse them for all entries. The length check guards the column indices,
    // which were found for nv columns.
    for (int a = 0; a <= pu; ++a) {
        const TARVPolygonWeight3D& row = net_[static_cast<size_t>(iu[a])];
        if (row.GetSize() != nv) return false;
        for (int b = 0; b <= order; ++b) tmp[b][a][0] = tmp[b][a][1] = tmp[b][a][2] = tmp[b][a][3] = 0.0;
        for (int j = 0; j <= pv; ++j) {
            const TARVWeightPoint3D& q = row[static_cast<size_t>(iv[j])];
            if (!weightOk(q)) return false;
            const TARVPoint3D c = q.getWeightedCoords();
            const double qw = q.getWeight();
            for (int b = 0; b <= order; ++b) {
                const double f = dv[b][j];
                tmp[b][a][0] += f * c.x();
                tmp[b][a][1] += f * c.y();
                tmp[b][a][2] += f * c.z();
                tmp[b][a][3] += f * qw;
            }
        }
    }
    // Entries: (du order, dv order) of out[0..5].
    static const int kOrders[6][2] = {{0, 0}, {1, 0}, {0, 1}, {2, 0}, {1, 1}, {0, 2}};
    const int count = order == 0 ? 1 : order == 1 ? 3 : 6;
    // Each entry combines one u derivative with one v derivative. Entry 4 is {1, 1}, the mixed
    // derivative, and sums du[1][a] * tmp[1][a] over the rows. The result is built with cartesian
    // = false because the sums already carry the weight.
    for (int e = 0; e < count; ++e) {
        const int a0 = kOrders[e][0], b0 = kOrders[e][1];
        double s[4] = {0.0, 0.0, 0.0, 0.0};
        for (int a = 0; a <= pu; ++a) {
            const double f = du[a0][a];
            for (int c = 0; c < 4; ++c) s[c] += f * tmp[b0][a][c];
        }
        if (!std::isfinite(s[0]) || !std::isfinite(s[1]) || !std::isfinite(s[2]) || !std::isfinite(s[3])) return false;
        out[e] = TARVWeightPoint3D(TARVPoint3D(s[0], s[1], s[2]), s[3], false);
    }
    return true;
}

TARVBSplineNetPoint3D::TARVBSplineNetPoint3D(const TARVBSplineDefPolygon3D& rows, bool vPeriodic,
                                             const Zr_Partition& v)
    : TARVBSplineNetDef3D(rows.knots(), v, rows.poles(), rows.isPeriodic(), vPeriodic, Free, Free, false) {}

// ---------------------------------------------------------------------------
// Closure tests and snapping

bool TARVPolynetUtil::isPlgnClosed(const TARVPolygonWeight3D& poly, double tol) {
    // Compares positions only; two end poles with different weights still count as closed here,
    // while wrapPeriodic would not accept them as repeating.
    if (poly.GetSize() < 2) return false;
    return TARVPoint::IsWithinTolerance(poly[0].getPoint(), poly.back().getPoint(), tol);
}

bool TARVPolynetUtil::isUPlgnClosed(const TARVPolygonNetWeight3D& net, double tol) {
    if (net.GetSize() < 2) return false;
    const TARVPolygonWeight3D& a = net[0];
    const TARVPolygonWeight3D& b = net.back();
    // The first and last rows are compared point by point, so they must have the same, non-zero
    // length. isVPlgnClosed instead looks at both ends of every row.
    if (a.isEmpty() || a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (!TARVPoint::IsWithinTolerance(a[i].getPoint(), b[i].getPoint(), tol)) return false;
    return true;
}

bool TARVPolynetUtil::isVPlgnClosed(const TARVPolygonNetWeight3D& net, double tol) {
    if (net.isEmpty()) return false;
    for (const auto& row : net)
        if (!isPlgnClosed(row, tol)) return false;
    return true;
}

void TARVPolynetUtil::snapPlgn(TARVPolygonWeight3D& poly) {
    // Copies the whole weighted pole, weight included, whatever the distance between the two. A
    // caller that wants to close only nearly closed polygons has to test that first.
    if (poly.GetSize() >= 2) poly.back() = poly[0];
}

void TARVPolynetUtil::snapUplgn(TARVPolygonNetWeight3D& net) {
    if (net.GetSize() >= 2) net.back() = net[0];
}

void TARVPolynetUtil::snapVplgn(TARVPolygonNetWeight3D& net) {
    for (auto& row : net) snapPlgn(row);
}
