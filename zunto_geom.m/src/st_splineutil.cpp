/*
 * Inserts knots into rational B-splines without changing their shape, and uses that to cut curves
 * and surface nets to a parameter range. Single insertion passes raise a break to a multiplicity
 * equal to the degree, where the spline can be taken apart by copying knots and poles. A periodic
 * spline is first opened at the low end of the wanted range and then cut like an open one. Nets
 * reuse the same templates, either with whole rows as poles or row by row as curves. Changes are
 * made on copies and stored at the end, so a failed pass does not leave knots and poles out of
 * step.
 */
#include "st_splineutil.h"

#include "Zr_Def.h"
#include "Zr_ErrMgr.h"
#include "Zr_Func.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <vector>

namespace {

// Assertion lines of the curve and the row-net operations.
template <typename P>
struct SplineLines;
template <>
struct SplineLines<TARVWeightPoint3D> {
    // These values go to doAssert as they stand and do not follow the position of the code here. A
    // further pole type needs its own specialization.
    static constexpr int open = 243, finite = 668, inside = 669;
};
template <>
struct SplineLines<TARVPolygonWeight3D> {
    static constexpr int open = 426, finite = 790, inside = 791;
};

void report(int line) {
    Zr_ErrMgr::checkAbort();
    Zr_ErrMgr::doAssert("st_splineutil", line);
}

// Coordinates are checked in weighted form, the form in which they are blended. A weight of zero
// or less is refused, since blending positive weights with factors from 0 to 1 keeps them
// positive.
bool poleOk(const TARVWeightPoint3D& p) {
    const TARVPoint3D c = p.getWeightedCoords();
    const double w = p.getWeight();
    return std::isfinite(w) && w > 0.0 && std::isfinite(c.x()) && std::isfinite(c.y()) && std::isfinite(c.z());
}

// One Boehm pass: inserts t once into the span after flat knot k. off is 0
// for file pole indexing and 1 for kernel pole indexing. The new points are
// Q[j] = a P[k-p+j+off] + (1-a) P[k-p+j+1+off] with a = (hi - t) / (hi - lo),
// hi and lo the knots k+1+j and k+1+j-p; a term whose factor is exactly 0
// is left out, and a knot span of zero length gives the left point. Q[0] goes
// in at k-p+1+off and the next p-1 points are replaced. False, poles
// unchanged, when an index falls outside the polygon.
template <typename P>
bool boehmPass(TARVPolygonT<P>& poles, const Zr_Partition& knots, int k, double t, int off) {
    const int p = knots.degree();
    const int n = poles.GetSize();
    int rel = 0;
    // k is turned into a break and an offset from it, because knots are read relative to a break.
    // The offsets below then step through the flat knots on both sides of k.
    const int bk = knots.breakIndex(k, rel);
    if (bk < 0 || p < 1) return false;
    std::vector<P> q;
    q.reserve(static_cast<size_t>(p));
    auto in = [n](int i) { return i >= 0 && i < n; };
    // Example for kernel indexing with degree 2, knots 0 0 1 1, poles P0 P1 P2, t = 0.25 and k =
    // 1: both factors a are 0.75, so q is 0.75 P0 + 0.25 P1 and 0.75 P1 + 0.25 P2. The first goes
    // in at index 1 and the second replaces index 2, which leaves P0, q0, q1, P2.
    for (int j = 0; j < p; ++j) {
        const double hi = knots.jthKnotValueFromIthBreakPoint(bk, rel + 1 + j);
        const double lo = knots.jthKnotValueFromIthBreakPoint(bk, rel + 1 + j - p);
        const int iA = k - p + j + off, iB = iA + 1;
        // Written as a negated comparison so that a span that is not a number also lands here
        // instead of in the division.
        if (!(hi - lo > 0.0)) {
            if (!in(iA)) return false;
            q.push_back(poles[static_cast<size_t>(iA)]);
            continue;
        }
        const double a = (hi - t) / (hi - lo);
        const double b = 1.0 - a;
        if (!std::isfinite(a)) return false;
        // A factor of exactly 0 means its pole is not needed, so its index is not tested either.
        // At the ends of the polygon that index may lie outside.
        if (a == 0.0) {
            if (!in(iB)) return false;
            q.push_back(b * poles[static_cast<size_t>(iB)]);
        } else if (b == 0.0) {
            if (!in(iA)) return false;
            q.push_back(a * poles[static_cast<size_t>(iA)]);
        } else {
            if (!in(iA) || !in(iB)) return false;
            q.push_back(a * poles[static_cast<size_t>(iA)] + b * poles[static_cast<size_t>(iB)]);
        }
    }
    const int ins = k - p + 1 + off;
    // The polygon is still untouched at this point. After the insertion it has n + 1 poles, so the
    // last index written, ins + p - 1, may be as large as n.
    if (ins < 0 || ins > n || ins + p - 1 > n) return false;
    // Inserting q[0] moves the old poles up by one; the loop then overwrites the p - 1 poles
    // behind it. Degree 1 has nothing to overwrite.
    poles.insert(static_cast<size_t>(ins), q[0]);
    for (int j = 1; j < p; ++j) poles[static_cast<size_t>(ins + j)] = q[static_cast<size_t>(j)];
    return true;
}

// Copies the segments of a split out of a kernel spline whose break t has been
// raised: knots from break sb to break eb, clamped by the p knots that end
// with sb's last knot and the p knots that begin with eb's first.
template <typename P>
bool makeSegment(const TARVBSplineDefT<P>& c, int sb, int eb, TARVBSplineT<P>& out) {
    const Zr_Partition& T = c.knots();
    const int p = T.degree();
    Zr_Partition np(p, T.tolerance());
    // Offset 0 is the last flat knot of sb, and the loop walks down from it. With a multiplicity
    // of p or more, all p knots have the value of that break, which clamps the segment there.
    for (int j = 0; j < p; ++j) np.insert(T.jthKnotValueFromIthBreakPoint(sb, -j), 1);
    for (int b = sb + 1; b < eb; ++b) np.insert(T.brk(b), T.mltp(b));
    const int me = T.mltp(eb);
    for (int j = 0; j < p; ++j) np.insert(T.jthKnotValueFromIthBreakPoint(eb, -(me - 1) + j), 1);
    // Kernel indexing has p - 1 fewer knots than poles plus... that is, n_knots - p + 1 poles, and
    // the span after flat knot k starts at pole k - p + 1. For degree 2 and knots 0 0 0.5 0.5 1 1
    // the part from 0.5 starts at 3 - 2 + 1 = 2 and takes 4 - 2 + 1 = 3 poles. The left part ends
    // on pole 2 too, so the halves share it.
    const int start = T.lastFlatIndex(sb) - p + 1;
    const int count = np.n_knots() - p + 1;
    if (start < 0 || count < 1 || start + count > c.numPoles()) return false;
    TARVPolygonT<P> poles;
    poles.reserve(static_cast<size_t>(count));
    for (int i = 0; i < count; ++i) poles.append(c.poles()[static_cast<size_t>(start + i)]);
    TARVBSplineT<P> segment(np, poles, false);
    if (!segment.isValid()) return false;
    out = segment;
    return true;
}

template <typename P>
bool splitAt(const TARVBSplineDefT<P>& s, double t, TARVBSplineT<P>& left, TARVBSplineT<P>& right) {
    // The work is done on a copy, so s keeps its knots. A periodic spline is refused and has to be
    // opened first.
    St_BSplineKnotOps<P> c(s);
    if (c.isPeriodic()) return false;
    if (!c.isValid() || !std::isfinite(t)) return false;
    const int p = c.degree();
    // The return value is not tested, because insertKnot also gives false when t already has
    // multiplicity p, which is just what the split needs.
    c.insertKnot(t, p);
    const Zr_Partition& T = c.knots();
    int e = 0;
    T.bsearch(t, e);
    const int s0 = T.begin(), s1 = T.end();
    if (Zr_Func::notInRange(e, s0, s1)) e = s1;
    TARVBSplineT<P> l, r;
    // At an end of the domain one side has no length. That side is not written and keeps what the
    // caller passed in, though the result is still true.
    const bool haveL = e != s0, haveR = e != s1;
    if (haveL && !makeSegment(c, s0, e, l)) return false;
    if (haveR && !makeSegment(c, e, s1, r)) return false;
    // Both segments are complete before either output is set, so a failure on one side leaves both
    // outputs unchanged.
    if (haveL) left = l;
    if (haveR) right = r;
    return true;
}

template <typename P>
TARVBSplineT<P>& toDomain(const TARVBSplineDefT<P>& s, TARVBSplineT<P>& result, const Zr_Domain& d) {
    using Lines = SplineLines<P>;
    TARVBSplineT<P> out;
    if (!d.isFinite()) {
        report(Lines::finite);
        result = out;
        return result;
    }
    // A periodic spline takes any d of at most one period, across its seam
    // too: it is opened at d's low end.
    const Zr_Domain D = s.domain();
    // With a period of 4, a d from 3 to 6 fits although it runs across the seam, while one from 3
    // to 8 is longer than the period and is refused. An open spline has to contain d.
    const bool fits = s.isPeriodic() ? D.isFinite() && d.high() >= d.low() && d.high() - d.low() <= D.length() + D.tolerance()
                                     : D.isContained(d);
    if (!fits) {
        report(Lines::inside);
        result = out;
        return result;
    }
    const double lo = d.low(), hi = d.high();
    TARVBSplineT<P> left, right;
    if (s.isPeriodic()) {
        const St_BSplineKnotOps<P> c(s);
        const TARVBSplineT<P> opened = c.openPeriodicAt(lo);
        // The opened spline begins at lo, so a single cut at hi is enough and the left part is the
        // wanted one. If hi is a full period on, the cut falls on the end and the left part is the
        // whole.
        if (!opened.isEmpty() && splitAt(opened, hi, left, right)) out = left;
    } else {
        const bool lowEnd = D.isLow(lo), highEnd = D.isHigh(hi);
        if (lowEnd && !highEnd) {
            if (splitAt(s, hi, left, right)) out = left;
        } else if (highEnd && !lowEnd) {
            if (splitAt(s, lo, left, right)) out = right;
        } else if (splitAt(s, lo, left, right)) {
            TARVBSplineT<P> l2, r2;
            if (splitAt(right, hi, l2, r2)) out = l2;
        }
    }
    // out stays empty when a cut fails or d has no length, so callers test the result for being
    // empty.
    result = out;
    return result;
}

} // namespace

// ---------------------------------------------------------------------------

void mergeCoincidentKnots(TARVDynamicArray<double>& knots, TARVDynamicArray<int>& mults) {
    const int n = knots.GetSize();
    if (n < 2 || mults.GetSize() != n) return;
    const double span = knots[static_cast<size_t>(n - 1)] - knots[0];
    // The gaps are divided by the span below, so a span of zero or one that is not finite leaves
    // both lists as they were.
    if (span == 0.0 || !std::isfinite(span)) return;
    auto coincide = [&](int i) {
        return Zr_Func::equal((knots[static_cast<size_t>(i + 1)] - knots[static_cast<size_t>(i)]) / span, 0.0,
                              Zr_Def::FuzzKnot);
    };
    bool any = false;
    for (int i = 0; i + 1 < n && !any; ++i) any = coincide(i);
    if (!any) return;
    TARVDynamicArray<double> nk;
    TARVDynamicArray<int> nm;
    // Summed in a wider type and clamped on output, so that large multiplicities from the input
    // cannot overflow int.
    long long c = mults[0];
    auto clampMult = [](long long v) {
        return static_cast<int>(std::max<long long>(INT_MIN, std::min<long long>(INT_MAX, v)));
    };
    // Neighbours are compared in the original list, so a run of close knots collapses into its
    // last value with the multiplicities added. Knots 0 1 1 2 with multiplicities 3 1 1 3 become 0
    // 1 2 with 3 2 3. No cap at the degree is applied.
    for (int i = 0; i + 1 < n; ++i) {
        if (coincide(i)) {
            c += mults[static_cast<size_t>(i + 1)];
        } else {
            nk.append(knots[static_cast<size_t>(i)]);
            nm.append(clampMult(c));
            c = mults[static_cast<size_t>(i + 1)];
        }
    }
    nk.append(knots[static_cast<size_t>(n - 1)]);
    nm.append(clampMult(c));
    knots = nk;
    mults = nm;
}

bool raiseKnotMultiplicity(TARVPolygonWeight3D& poles, Zr_Partition& knots, int b, int r) {
    // Takes knots in file form only, which is why the passes below use pole offset 0. False means
    // nothing was changed, also when the break already has the multiplicity asked for.
    if (knots.form() != Zr_Partition::File || !knots.isValid()) return false;
    if (Zr_Func::notInRange(b, 0, knots.n_brk() - 1)) return false;
    if (poles.GetSize() != knots.numPoles()) return false;
    for (const auto& q : poles)
        if (!poleOk(q)) return false;
    const int p = knots.degree();
    // More than p is not inserted: for degree 3, a break of multiplicity 1 and r = 5 get two
    // passes and end at 3.
    r = std::min(r, p);
    if (knots.mltp(b) >= r) return false;
    int k = knots.lastFlatIndex(b);
    // At the ends of the domain k is held back so that the poles read stay inside the polygon.
    // With k = p the lowest index is 0; with k = n_knots - 2 - p the highest index is k itself,
    // the last pole.
    if (b == knots.begin() && knots.mltp(b) > 1) k = std::min(k, p);
    if (b == knots.end() && knots.mltp(b) > 1) k = std::min(k, knots.n_knots() - 2 - p);
    const double t = knots.brk(b);
    TARVPolygonWeight3D P = poles;
    Zr_Partition T = knots;
    while (T.mltp(b) < r) {
        // The pass reads the knots as they were before the insertion, so the multiplicity is
        // raised after it. k then moves on by one, as the break now has one more flat knot.
        if (!boehmPass(P, T, k, t, 0)) return false;
        T.raiseMltp(b, 1);
        ++k;
    }
    poles = P;
    knots = T;
    return true;
}

// ---------------------------------------------------------------------------

template <typename P>
bool St_BSplineKnotOps<P>::boehmPasses(int b, int k, double t, int r) {
    // Knots and poles change together on copies and are stored after the last pass; a failure
    // halfway leaves the spline as it was. The offset 1 is that of kernel indexing.
    Zr_Partition T = this->knots_;
    TARVPolygonT<P> poles = this->poles_;
    while (T.mltp(b) < r) {
        if (!boehmPass(poles, T, k, t, 1)) return false;
        T.raiseMltp(b, 1);
        ++k;
    }
    this->knots_ = T;
    this->poles_ = poles;
    return true;
}

template <typename P>
bool St_BSplineKnotOps<P>::raiseBreakMultiplicity(int b, int r) {
    const Zr_Partition& T = this->knots_;
    const int b0 = T.begin(), b1 = T.end();
    if (b0 < 0 || b1 < 0 || Zr_Func::notInRange(b, b0, b1)) return false;
    // Periodic splines go to the method that handles them before r is capped or checked here.
    if (this->isPeriodic()) return this->insertPeriodicKnots(T.brk(b), r);
    if (!this->isValid() || r < 1) return false;
    const int p = T.degree();
    r = std::min(r, p);
    const int m = T.mltp(b);
    if (m == p || m >= r) return false;
    int k = T.lastFlatIndex(b);
    // The same limits as for file knots, moved to kernel indexing: k = p - 1 makes pole 0 the
    // lowest one read, and k = n_knots - p - 1 makes the last pole the highest.
    if (b == b0 && m > 1) k = std::min(k, p - 1);
    if (b == b1 && m > 1) k = std::min(k, T.n_knots() - p - 1);
    return boehmPasses(b, k, T.brk(b), r);
}

template <typename P>
bool St_BSplineKnotOps<P>::insertKnot(double t, int r) {
    const Zr_Partition& T = this->knots_;
    const int b0 = T.begin(), b1 = T.end();
    if (b0 < 0 || b1 < 0) return false;
    if (!(Zr_Func::lesseq(T.brk(b0), t, Zr_Def::FuzzReal) && Zr_Func::lesseq(t, T.brk(b1), Zr_Def::FuzzReal)))
        return false;
    if (this->isPeriodic()) return this->insertPeriodicKnots(t, r);
    if (!this->isValid() || r < 1) return false;
    int b = 0;
    // An existing break is raised instead of being entered again. Otherwise b is the place where
    // the new break will stand, and b - 1 is the break that opens the span around t.
    if (T.bsearch(t, b)) return raiseBreakMultiplicity(b, r);
    const int k = T.lastFlatIndex(b - 1);
    if (k < 0) return false;
    Zr_Partition T2 = T;
    TARVPolygonT<P> poles = this->poles_;
    // The order counts: the poles are computed from the knots without t, and t is inserted
    // afterwards.
    if (!boehmPass(poles, T2, k, t, 1) || !T2.insert(t, 1)) return false;
    this->knots_ = T2;
    this->poles_ = poles;
    // t now stands at break b with multiplicity 1, and the remaining passes are left to
    // raiseBreakMultiplicity. Its result is not passed on, since the first insertion is already
    // stored.
    if (r > 1) raiseBreakMultiplicity(b, r);
    return true;
}

template <typename P>
TARVBSplineT<P> St_BSplineKnotOps<P>::openPeriodicAt(double t) const {
    if (!this->isPeriodic() || !this->isValid() || !std::isfinite(t)) return TARVBSplineT<P>();
    const int p = this->degree();
    const Zr_Domain D = this->knots_.domain();
    const double t0 = D.principalParam(t);
    // The whole periods between t and its place in the principal range. They are added back to the
    // knots so that the opened spline starts at t itself.
    double shift = t - t0;
    const double L = D.length();
    TARVBSplineT<P> c(*this);
    // Multiplicity p at t0 lets the curve begin and end there on a pole. This is done on a copy,
    // as the method is const.
    c.insertPeriodicKnots(t0, p);
    const Zr_Partition& T = c.knots();
    int b = -1;
    if (!T.bsearch(t0, b)) {
        report(SplineLines<P>::open);
        return TARVBSplineT<P>();
    }
    const int last = T.n_brk() - 1;
    // The last break is the seam, the same knot as break 0 one period on.
    if (b == last) {
        b = 0;
        shift += L;
    }
    Zr_Partition np(p, Zr_Def::FuzzKnot);
    int cnt = 0, s = 0;
    // The new knots run from t0 to the seam and then, one period higher, from the break after the
    // seam up to t0 again. For breaks 0 1 2 3 4, degree 2 and t = 5, t0 is 1 and shift is 4,
    // giving 5 5 6 7 8 and then 9 9.
    for (int i = b; i <= last; ++i) {
        np.insert(T.brk(i) + shift, T.mltp(i));
        cnt += T.mltp(i);
    }
    // Starts one after the first break, because the seam was already entered as the last break of
    // the loop above. s counts the flat knots passed here, which is the number of old poles to
    // skip.
    for (int i = T.begin() + 1; i <= b; ++i) {
        np.insert(T.brk(i) + L + shift, T.mltp(i));
        cnt += T.mltp(i);
        s += T.mltp(i);
    }
    const int N = c.numPoles();
    const int count = cnt - p + 1;
    if (N < 1 || count < 1 || s > N) return TARVBSplineT<P>();
    TARVPolygonT<P> poles(static_cast<size_t>(count));
    auto put = [&](int at, int from) {
        if (at < 0 || at >= count) return false;
        // The double remainder brings a negative index into 0 to N - 1 as well; -1 becomes N - 1.
        poles[static_cast<size_t>(at)] = c.poles()[static_cast<size_t>(((from % N) + N) % N)];
        return true;
    };
    // Old points s .. N-1 from index 0, then the old points from index
    // N - count, taken cyclically, to s from index N - s - 1.
    for (int i = s; i < N; ++i)
        if (!put(i - s, i)) return TARVBSplineT<P>();
    // With N = 5, count = 6 and s = 2 the new polygon holds the old points 2 3 4 0 1 2, so it
    // starts and ends on the same one. Index 2 is written by both loops, with old point 4 each
    // time.
    for (int i = N - count, at = N - s - 1; i <= s; ++i, ++at)
        if (!put(at, i)) return TARVBSplineT<P>();
    TARVBSplineT<P> out(np, poles, false);
    if (!out.isValid()) return TARVBSplineT<P>();
    return out;
}

// The member templates are defined in this source file, so each pole type used elsewhere has to be
// instantiated here.
template class St_BSplineKnotOps<TARVWeightPoint3D>;
template class St_BSplineKnotOps<TARVPolygonWeight3D>;

// ---------------------------------------------------------------------------

bool splitBSplineAt(const TARVBSplineSplitUtilWeight3D& s, double t, TARVBSpline3D& left, TARVBSpline3D& right) {
    return splitAt(s.spline(), t, left, right);
}

bool splitBSplineAt(const TARVBSpline3D& s, double t, TARVBSpline3D& left, TARVBSpline3D& right) {
    return splitAt<TARVWeightPoint3D>(s, t, left, right);
}

TARVBSpline3D& splitBSplineToDomain(const TARVBSplineSplitUtilWeight3D& s, TARVBSpline3D& result, const Zr_Domain& d) {
    return toDomain(s.spline(), result, d);
}

bool splitBSplinePolygonAt(const TARVBSplineSplitUtilPolygonWeight3D& s, double t, TARVBSplinePolygon3D& left,
                           TARVBSplinePolygon3D& right) {
    return splitAt(s.spline(), t, left, right);
}

bool splitBSplinePolygonAt(const TARVBSplinePolygon3D& s, double t, TARVBSplinePolygon3D& left,
                           TARVBSplinePolygon3D& right) {
    return splitAt<TARVPolygonWeight3D>(s, t, left, right);
}

TARVBSplinePolygon3D& splitBSplinePolygonToDomain(const TARVBSplineSplitUtilPolygonWeight3D& s,
                                                  TARVBSplinePolygon3D& result, const Zr_Domain& d) {
    return toDomain(s.spline(), result, d);
}

TARVBSplineNetPoint3D& subsetBSplineNetU(const TARVBSplineNetDef3D& net, TARVBSplineNetPoint3D& result,
                                         const Zr_Domain& d) {
    // The net is treated as one spline in u whose poles are whole rows, so a single cut serves all
    // columns. The v knots and v periodicity pass through unchanged.
    const TARVBSplineSplitUtilPolygonWeight3D splitter(net.uSpline());
    const bool vPeriodic = net.isVPeriodic();
    const Zr_Partition v = net.vKnots();
    TARVBSplinePolygon3D rows;
    splitBSplinePolygonToDomain(splitter, rows, d);
    if (rows.isEmpty()) {
        result = TARVBSplineNetPoint3D();
        return result;
    }
    result = TARVBSplineNetPoint3D(rows, vPeriodic, v);
    return result;
}

TARVBSplineNetPoint3D& subsetBSplineNetV(const TARVBSplineNetDef3D& net, TARVBSplineNetPoint3D& result,
                                         const Zr_Domain& d) {
    const Zr_Partition u = net.uKnots();
    const Zr_Partition v = net.vKnots();
    const bool uPeriodic = net.isUPeriodic(), vPeriodic = net.isVPeriodic();
    const TARVPolygonNetWeight3D rows = net.controlNet();
    TARVPolygonNetWeight3D out;
    Zr_Partition nv;
    // In v each row is cut as a curve of its own, with the common v knots and its own poles.
    for (int i = 0; i < net.uSize(); ++i) {
        const TARVBSplineSplitUtilWeight3D splitter(TARVBSpline3D(v, rows[static_cast<size_t>(i)], vPeriodic));
        TARVBSpline3D segment;
        splitBSplineToDomain(splitter, segment, d);
        // A net has one v partition for all rows, so a row whose knots differ from those of the
        // row before, or that came out empty, makes the whole result empty.
        if (segment.isEmpty() || (i > 0 && !(segment.knots() == nv))) {
            result = TARVBSplineNetPoint3D();
            return result;
        }
        out.append(segment.poles());
        nv = segment.knots();
    }
    if (out.isEmpty()) {
        result = TARVBSplineNetPoint3D();
        return result;
    }
    // The v direction is no longer periodic, since a cut segment is open even when the net was
    // closed in v; u keeps its knots and periodicity.
    result = TARVBSplineNetPoint3D(TARVBSplineDefPolygon3D(u, out, uPeriodic), false, nv);
    return result;
}

TARVPolygonNetWeight3D makeFilledPolygonNet(int rows, int cols, const TARVWeightPoint3D& p) {
    // Checked before the casts, since a negative count would turn into a huge size_t.
    if (rows < 1 || cols < 1) return TARVPolygonNetWeight3D();
    return TARVPolygonNetWeight3D(static_cast<size_t>(rows), TARVPolygonWeight3D(static_cast<size_t>(cols), p));
}

// Takes over the pointer, which must come from new and must not be used afterwards. Null is
// allowed, as delete ignores it.
void destroyPolygonNetWeight(TARVPolygonNetWeight3D* net) { delete net; }

void destroyBSplineSplitUtilWeight(TARVBSplineSplitUtilWeight3D* s) { delete s; }
