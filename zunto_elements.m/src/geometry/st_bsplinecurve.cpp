/*
 * Turns the B-spline data of a file into a kernel curve, and holds the pole and knot checks that
 * surfaces use too. St_PrepareBSpline checks an input and fills the poles, the merged knots and
 * the closed flag. The curve builder and the domain query both start with it, so they accept the
 * same data; only the builder warns. The builder then raises end breaks where asked, restricts an
 * unclamped spline to its knot domain and wraps the result. The shared checks return a code or a
 * text, and the caller adds the entity's name and id.
 */
#include "st_bspline.h"

#include "TARVOptions.h"
#include "TARVStreamFormatter.h"
#include "Zr_ErrMgr.h"
#include "Zr_Func.h"
#include "st_bsplinebuild.h"
#include "st_point.h"
#include "st_splineutil.h"

#include <cmath>
#include <cstdarg>
#include <string>

// --- shared building ---------------------------------------------------------------

namespace {

// Does nothing when warn is false, which lets St_BSplineDomain run the same checks silently.
void warnBad(const St_BSplineInput& in, bool warn, const char* fmt, ...) __attribute__((format(printf, 3, 4)));

void warnBad(const St_BSplineInput& in, bool warn, const char* fmt, ...) {
    if (!warn) return;
    va_list args;
    va_start(args, fmt);
    St_WarnEntity(in.id, in.entity, "; no curve is made", fmt, args);
    va_end(args);
}

bool finite(const TARVPoint3D& p) { return std::isfinite(p.x()) && std::isfinite(p.y()) && std::isfinite(p.z()); }

// The format attribute has the compiler check the arguments against the format, as it does for
// printf.
std::string text(const char* fmt, ...) __attribute__((format(printf, 1, 2)));

std::string text(const char* fmt, ...) {
    va_list args;
    va_start(args, fmt);
    std::string s = TARVFormat(fmt, args);
    va_end(args);
    return s;
}

} // namespace

// Asks the recorder before formatting, so a warning that is not kept costs no string. The caller
// starts and ends args.
void St_WarnEntity(int32_t id, const char* entity, const char* tail, const char* fmt, va_list args) {
    if (!TARVRecorder::keeps(TARVRecordKind::Warning)) {
        TARVRecorder::skip(TARVRecordKind::Warning);
        return;
    }
    const std::string what = TARVFormat(fmt, args);
    TARVWarningEvent::Fire("Entity #%d (%s): %s%s", static_cast<int>(id), entity, what.c_str(), tail);
}

// With 0, a, b, 2 of multiplicities 4, 1, 2, 4, where a and b coincide, the result is 0, b, 2 with
// 4, 3, 4. The later value stays and the multiplicities add up, so the knot total does not change.
void St_MergeKnots(TARVDynamicArray<double>& knots, TARVDynamicArray<int32_t>& mults) {
    if (knots.size() != mults.size() || knots.size() < 2) return;
    // Taken before the first pass edits the list, so the relative gaps below refer to the range as
    // given.
    const double span = knots[knots.size() - 1] - knots[0];
    mergeCoincidentKnots(knots, mults);
    // The span is a divisor below. The negated comparison also turns away a NaN, which a plain
    // test for zero or less would let through.
    if (!(span > 0.0) || !std::isfinite(span)) return;
    // Coinciding pairs the first pass leaves (it merges only when the first
    // pair coincides).
    TARVDynamicArray<double> k;
    TARVDynamicArray<int32_t> m;
    for (size_t i = 0; i < knots.size(); ++i) {
        // The gap is measured from the last value kept, and that value moves up with each merge. A
        // run of close values can therefore become one knot.
        if (!k.isEmpty() && Zr_Func::equal((knots[i] - k.back()) / span, 0.0, Zr_Def::FuzzKnot)) {
            k.back() = knots[i];
            m.back() += mults[i];
        } else {
            k.append(knots[i]);
            m.append(mults[i]);
        }
    }
    if (k.size() != knots.size()) {
        knots = k;
        mults = m;
    }
}

// A null element fails the cast and counts as Missing. The tests run in order, so the first fault
// found is the one reported.
St_PoleFault St_PoleOf(const St_DataElement* e, double w, TARVWeightPoint3D& pole) {
    const auto* point = dynamic_cast<const St_Point*>(e);
    if (!point || !St_IsPointElement(point)) return St_PoleFault::Missing;
    const TARVPoint3D c = point->coords();
    if (!finite(c)) return St_PoleFault::NotFinite;
    // Written as a negation so that a NaN weight is refused along with zero and negative ones.
    if (!(w > 0.0) || !std::isfinite(w)) return St_PoleFault::Weight;
    pole = TARVWeightPoint3D(c, w, true);
    // Coordinates and weight can both be finite while their product overflows, as with 1e200 times
    // 1e200, so the product has its own test.
    if (!finite(pole.getWeightedCoords())) return St_PoleFault::Weighted;
    return St_PoleFault::None;
}

// Gives an empty text for None. The index is passed as text because curves name a pole by one
// number and surfaces by a pair.
std::string St_PoleFaultText(St_PoleFault f, const char* index, const St_DataElement* e) {
    switch (f) {
    case St_PoleFault::None: break;
    case St_PoleFault::Missing: return text("control point %s is missing", index);
    case St_PoleFault::NotFinite:
        return text("control point %s (#%d) is not finite", index, e ? static_cast<int>(e->getID()) : -1);
    case St_PoleFault::Weight: return text("weight %s is not positive", index);
    case St_PoleFault::Weighted: return text("weight %s times control point %s is not finite", index, index);
    }
    return std::string();
}

// The outputs are cleared first and filled only at the end, so they stay empty on a fault and must
// not be the input lists themselves. Example: degree 3 with 5 poles and knots 0, 0.5, 1 of
// multiplicities 4, 1, 4 passes, since 4 + 1 + 4 = 9 = 5 + 3 + 1.
std::string St_CheckKnotVector(int p, size_t n, const TARVDynamicArray<double>* knots,
                               const TARVDynamicArray<int32_t>* mults, TARVDynamicArray<double>& outKnots,
                               TARVDynamicArray<int32_t>& outMults) {
    outKnots.clear();
    outMults.clear();
    if (p < 1 || p > Zr_Partition::kMaxDegree) return text("degree %d is outside 1..%d", p, Zr_Partition::kMaxDegree);
    if (!knots || !mults || knots->isEmpty() || mults->isEmpty()) return "no knots";
    if (knots->size() != mults->size())
        return text("%zu knots but %zu multiplicities", knots->size(), mults->size());
    for (size_t i = 0; i < knots->size(); ++i) {
        if (!std::isfinite((*knots)[i])) return text("knot %zu is not finite", i + 1);
        if ((*mults)[i] < 1 || (*mults)[i] > p + 1)
            return text("knot multiplicity %zu is %d, outside 1..%d", i + 1, static_cast<int>((*mults)[i]), p + 1);
        // Equal neighbours pass here, because the merge below is what joins them; only a falling
        // value is refused.
        if (i > 0 && (*knots)[i] < (*knots)[i - 1]) return text("knot %zu is below the one before it", i + 1);
    }
    // Two finite ends can still lie infinitely far apart in double arithmetic, for example -1e308
    // and 1e308.
    if (!std::isfinite(knots->back() - (*knots)[0])) return "the knots span more than a real holds";
    TARVDynamicArray<double> k = *knots;
    TARVDynamicArray<int32_t> m = *mults;
    St_MergeKnots(k, m);
    long long total = 0;
    for (size_t i = 0; i < k.size(); ++i) {
        if (i > 0 && !(k[i] > k[i - 1])) return "knot values repeat";
        // Entries that passed one by one can exceed the limit once merged: for degree 3,
        // coinciding knots of multiplicities 3 and 2 give 5, above 4.
        if (m[i] > p + 1) return text("a merged knot has multiplicity %d, above %d", static_cast<int>(m[i]), p + 1);
        total += m[i];
    }
    const long long want = static_cast<long long>(n) + p + 1;
    if (total != want) return text("%lld knots for %zu control points of degree %d (%lld expected)", total, n, p, want);
    // The right total does not ensure a usable range. Degree 1 with 2 poles and knots 0, 1, 2 of
    // multiplicities 1, 2, 1 spreads out to 0, 1, 1, 2, so u(1) and u(2) are both 1 and the domain
    // has no length.
    const Zr_Domain d = Zr_Partition(p, k, m, false, Zr_Def::FuzzKnot).domain();
    if (!d.isFinite() || !(d.length() > 0.0)) return "the knot domain is empty";
    outKnots = k;
    outMults = m;
    return std::string();
}

// Stops at the first fault, so a bad curve gives one warning. On false, data may be partly filled
// and is not to be used.
bool St_PrepareBSpline(const St_BSplineInput& in, St_BSplineData& data, bool warn) {
    const int p = in.degree;
    if (p < 1 || p > Zr_Partition::kMaxDegree) {
        warnBad(in, warn, "degree %d is outside 1..%d", p, Zr_Partition::kMaxDegree);
        return false;
    }
    if (!in.points || in.points->isEmpty()) {
        warnBad(in, warn, "no control points");
        return false;
    }
    const size_t n = in.points->size();
    // The weights are read by pole index below, so there must be exactly one for each pole.
    if (in.weights && in.weights->size() != n) {
        warnBad(in, warn, "%zu weights for %zu control points", in.weights->size(), n);
        return false;
    }
    // Sized up front, since St_PoleOf writes each pole straight into its slot.
    data.poles = TARVPolygonWeight3D(n);
    for (size_t i = 0; i < n; ++i) {
        // Without a weight list each pole gets weight 1, which makes the curve non-rational.
        const St_PoleFault f = St_PoleOf((*in.points)[i], in.weights ? (*in.weights)[i] : 1.0, data.poles[i]);
        if (f != St_PoleFault::None) {
            warnBad(in, warn, "%s", St_PoleFaultText(f, std::to_string(i + 1).c_str(), (*in.points)[i]).c_str());
            return false;
        }
    }
    const std::string fault = St_CheckKnotVector(p, n, in.knots, in.mults, data.knots, data.mults);
    if (!fault.empty()) {
        warnBad(in, warn, "%s", fault.c_str());
        return false;
    }

    // A .T. flag is taken at its word, without comparing the end poles. Only .U. leads to the
    // distance test, and a negative tolerance turns that off.
    data.closed = in.closedCurve.getEnum() == St_Enum::E_T;
    if (in.closedCurve.getEnum() == St_Enum::E_U && in.unknownClosedTol >= 0.0) {
        const TARVPoint3D gap = data.poles[n - 1].getPoint() - data.poles[0].getPoint();
        data.closed = Zr_Func::equal(gap.Length(), 0.0, in.unknownClosedTol);
    }
    // What the host's spline accepts (knots and poles it can evaluate).
    const TARVBSpline3D check(Zr_Partition(p, data.knots, data.mults, true, Zr_Def::FuzzKnot), data.poles, false);
    // The trial spline is built as open whatever the closed flag says, so this judges knots and
    // poles alone. St_MakeBSplineCurve tests the final spline again with the flag applied.
    if (!check.isValid()) {
        warnBad(in, warn, "the B-spline data makes no valid curve");
        return false;
    }
    return true;
}

// Example: degree 3, 5 poles and the single knots -3 to 5 give [u(3), u(5)] = [0, 2]. The data
// must have passed St_PrepareBSpline.
Zr_Domain St_BSplineKnotDomain(int degree, const St_BSplineData& data) {
    return Zr_Partition(degree, data.knots, data.mults, false, Zr_Def::FuzzKnot).domain();
}

// Never warns, so asking for the domain does not repeat what building the curve reports.
Zr_Domain St_BSplineDomain(const St_BSplineInput& in) {
    St_BSplineData data;
    if (!St_PrepareBSpline(in, data, false)) return Zr_Domain();
    return St_BSplineKnotDomain(in.degree, data);
}

// Keeps two forms of the knots: the file form, on which the domain and the end breaks are found,
// and the kernel form, from which the spline is made.
TARVCurve3DHandle St_MakeBSplineCurve(const St_BSplineInput& in) {
    St_BSplineData data;
    if (!St_PrepareBSpline(in, data, true)) return TARVCurve3DHandle();
    const int p = in.degree;
    Zr_Partition file(p, data.knots, data.mults, false, Zr_Def::FuzzKnot);
    // Read before the raising below, which works on this same partition.
    const Zr_Domain domain = file.domain();
    // Clamped: the kernel form has multiplicity p at both ends, so the
    // spline starts and ends at the domain's ends.
    const Zr_Partition kernel0(p, data.knots, data.mults, true, Zr_Def::FuzzKnot);
    // The break count is tested first, because the first and last multiplicities describe two ends
    // only when there are at least two breaks.
    const bool clamped = kernel0.n_brk() >= 2 && kernel0.mltp(0) >= p && kernel0.mltp(kernel0.n_brk() - 1) >= p;

    TARVPolygonWeight3D poles = data.poles;
    if (in.raiseEnds && !clamped && !data.closed) {
        // Flat knot p is where the knot domain starts, and a negative break index means there is
        // nothing to raise.
        const int b0 = file.breakIndex(p);
        if (b0 >= 0) raiseKnotMultiplicity(poles, file, b0, p);
        // The knot count less p + 1 is the number of poles, and that flat knot ends the domain: 9
        // knots of degree 3 give index 5. The count is read anew here, after the first raise has
        // worked on the partition.
        const int b1 = file.breakIndex(file.n_knots() - p - 1);
        if (b1 >= 0) raiseKnotMultiplicity(poles, file, b1, p);
    }
    // The breaks are read back from the partition rather than from data, so that any raised ends
    // carry over into the kernel form.
    TARVDynamicArray<double> breaks;
    TARVDynamicArray<int> mults;
    file.breakMultList(breaks, mults, false, false);
    TARVBSpline3D spline(Zr_Partition(p, breaks, mults, true, Zr_Def::FuzzKnot), poles, data.closed);

    if (!clamped) {
        // The spline restricted to the knot domain, clamped there.
        try {
            // The spline is replaced only after the subset proves valid. An empty or invalid
            // subset or either exception leaves the full spline in place, with a warning.
            const TARVBSplineSplitUtilWeight3D split(spline);
            const TARVBSplineDef3D sub = split.subset(domain);
            if (!sub.isEmpty() && sub.isValid())
                spline = TARVBSpline3D(sub.knots(), sub.poles(), data.closed);
            else
                TARVWarningEvent::Fire("Entity #%d (%s): the curve could not be restricted to its knot domain; it is "
                                       "used unrestricted",
                                       static_cast<int>(in.id), in.entity);
        } catch (const Zr_Exception& e) {
            TARVWarningEvent::Fire("Entity #%d (%s): restricting the curve to its knot domain failed (%s); it is used "
                                   "unrestricted",
                                   static_cast<int>(in.id), in.entity, e.what());
        } catch (const TARVGeometryException& e) {
            TARVWarningEvent::Fire("Entity #%d (%s): restricting the curve to its knot domain failed (%s); it is used "
                                   "unrestricted",
                                   static_cast<int>(in.id), in.entity, e.what());
        }
    }
    // Covers every way here: clamped, restricted, or left unrestricted after a failure.
    if (!spline.isValid()) {
        TARVWarningEvent::Fire("Entity #%d (%s): the B-spline data makes no valid curve; no curve is made",
                               static_cast<int>(in.id), in.entity);
        return TARVCurve3DHandle();
    }
    TARVBaseCurve3DHandle base(new TARVBSCurve3D(TARVBSCurveDef3D(spline)));
    return TARVCurve3D::Create(base);
}

// --- knots of curves whose file gives none ---------------------------------------

bool St_ImplicitKnotVector(St_ImplicitKnots kind, int poles, int degree, TARVDynamicArray<double>& knots,
                           TARVDynamicArray<int32_t>& mults) {
    // For each kind the multiplicities add up to n + p + 1, the total St_CheckKnotVector asks for.
    // The lists are cleared even when the result is false.
    knots.clear();
    mults.clear();
    const int n = poles, p = degree;
    // Fewer than p + 1 poles do not make one segment. With n = p the quasi-uniform rule would give
    // the single knot 0 instead of two ends.
    if (p < 1 || p > Zr_Partition::kMaxDegree || n < p + 1) return false;
    switch (kind) {
    case St_ImplicitKnots::QuasiUniform:
        // 0 and n - p with multiplicity p + 1, the integers between once.
        for (int i = 0; i <= n - p; ++i) {
            // Example: n = 6, p = 3 gives 0, 1, 2, 3 with 4, 1, 1, 4, ten knots in all.
            knots.append(i);
            mults.append(i == 0 || i == n - p ? p + 1 : 1);
        }
        return true;
    case St_ImplicitKnots::Bezier: {
        // k = (n - 1) / p segments: 0 and k with multiplicity p + 1, the
        // integers between p times.
        if ((n - 1) % p != 0) return false;
        // Example: n = 7, p = 3 gives k = 2 and the knots 0, 1, 2 with 4, 3, 4, eleven in all.
        // With n = 6 the poles do not divide into whole segments and the test above refuses them.
        const int k = (n - 1) / p;
        for (int i = 0; i <= k; ++i) {
            knots.append(i);
            mults.append(i == 0 || i == k ? p + 1 : p);
        }
        return true;
    }
    case St_ImplicitKnots::Uniform:
        // -p, ..., n, each once.
        for (int i = -p; i <= n; ++i) {
            // Example: n = 5, p = 3 runs from -3 to 5, nine knots whose domain is [0, 2], the
            // range a quasi-uniform vector of that size has.
            knots.append(i);
            mults.append(1);
        }
        return true;
    }
    return false;
}

// --- B_SPLINE_CURVE_WITH_KNOTS -------------------------------------------------------

ST_TABLE(St_BSplineCurve,
    ST_ROW(St_String, label),
    ST_ROW(St_Integer, degree),
    ST_ROW(St_RefList, controlPoints),
    ST_ROW(St_Enumeration, curveForm),
    ST_ROW(St_Enumeration, closedCurve),
    ST_ROW(St_Enumeration, selfIntersect),
    ST_ROW(St_IntList, knotMultiplicities),
    ST_ROW(St_RealList, knots),
    ST_ROW(St_Enumeration, knotSpec));

// Sets the closed flag to .T. or .F., never .U., so a curve made this way skips the test of its
// end poles.
St_BSplineCurve::St_BSplineCurve(int32_t deg, const TARVDynamicArray<St_DataElement*>& points,
                                 const TARVDynamicArray<int32_t>& mults, const TARVDynamicArray<double>& kn,
                                 bool closed)
    : degree(deg), controlPoints(points), closedCurve(closed ? St_Enum::E_T : St_Enum::E_F), knotMultiplicities(mults),
      knots(kn) {}

namespace {

// The input points into the lists of c, so c must outlive it and stay unchanged meanwhile. The
// weights stay null, as this entity has none.
St_BSplineInput inputOf(const St_BSplineCurve& c) {
    St_BSplineInput in;
    in.id = c.getID();
    in.entity = St_BSplineCurve::kLongName;
    in.degree = c.degree;
    in.points = &c.controlPoints;
    in.knots = &c.knots;
    in.mults = &c.knotMultiplicities;
    in.closedCurve = c.closedCurve;
    in.unknownClosedTol = Zr_Def::FuzzSnap * 0.1;
    return in;
}

} // namespace

// One option with two effects: it raises end breaks of curves, and through St_BSplineSubsetOption
// it restricts surfaces to their knot domain.
const TARVOption* St_BSplineOptions::raiseEnds = nullptr;

// Builds a new curve on each call, and warns again each time if the data is bad.
TARVCurve3DHandle St_BSplineCurve::getCurve() const {
    St_BSplineInput in = inputOf(*this);
    in.raiseEnds = TARVOptionUtils::GetBoolValue(St_BSplineOptions::raiseEnds, true);
    return St_MakeBSplineCurve(in);
}

Zr_Domain St_BSplineCurve::getDomain() const { return St_BSplineDomain(inputOf(*this)); }

void St_BSplineCurve::dump(TARVStreamFormatter& out) const {
    const int p = degree;
    // Judged on the multiplicities as stored, before any merging of knots.
    const bool clamped = !knotMultiplicities.isEmpty() && knotMultiplicities[0] == p + 1 &&
                         knotMultiplicities.back() == p + 1;
    out << "Non-Rational & " << (clamped ? "Clamped" : "UnClamped") << " bspline curve";
    out.writeLineEnd();
    out << "Control Points";
    out.writeLineEnd();
    for (St_DataElement* e : controlPoints) {
        const auto* point = dynamic_cast<const St_Point*>(e);
        if (!point) continue;
        const TARVPoint3D c = point->coords();
        out.writePoint(c.x(), c.y(), c.z());
        out.writeLineEnd();
    }
    out << ";";
    out.writeLineEnd();
    out << "Degree = " << static_cast<int32_t>(p) << ";";
    out.writeLineEnd();
    out.writeLineEnd();
    // Counts the distinct values: knots 0 and 1 of multiplicity 4 print 2, not 8.
    out << "No of knots = " << static_cast<int32_t>(knots.GetSize()) << ";";
    out.writeLineEnd();
    out << "KnotValues are :- ";
    out.writeLineEnd();
    for (double k : knots) out << k << " ";
    out << ";";
    out.writeLineEnd();
    out << "Multiplicities are :- ";
    out.writeLineEnd();
    for (int32_t m : knotMultiplicities) out << m << " ";
    out << ";";
    out.writeLineEnd();
    out << "END-OF-BSPLINE-CURVE-DATA";
    out.writeLineEnd();
}
