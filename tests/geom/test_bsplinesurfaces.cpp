// B-spline surfaces in every form: B_SPLINE_SURFACE_WITH_KNOTS, complex
// instances (rational or not, parts in either order), BEZIER_SURFACE,
// QUASI_UNIFORM_SURFACE and UNIFORM_SURFACE evaluate at the STEP (u, v)
// where an independent de Boor evaluation of the record's own numbers puts
// them, over their knot domains; bad data warns once naming the instance and
// gives no surface; written records keep the knot vector rules of
// ISO 10303-42, list complex parts alphabetically and read back to the same
// surface, which the independent kernel measures as the geometry it is.
#include "bspline_curve_support.h"

#include "st_bsplinesurface.h"
#include "st_face.h"
#include "st_generic.h"
#include "st_loop.h"
#include "st_optiondoc.h"
#include "st_point.h"
#include "st_surface.h"
#include "st_writer.h"
#include "test_scopes.h"
#include "zunto_run.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <map>

using bsc::H4;
using bsc::P3;

namespace {

using Grid = std::vector<std::vector<P3>>;
using Weights = std::vector<std::vector<double>>;

// A B-spline surface as a file lists it.
struct Surf {
    // The degrees, p along u and q along v. A pole is poles[i][j] with i counting along u, and
    // weights follow the same layout.
    int p = 3, q = 3;
    Grid poles; // rows along u
    std::vector<double> uKnots;
    std::vector<int> uMults;
    std::vector<double> vKnots;
    std::vector<int> vMults;
    Weights weights; // empty: not rational

    size_t nu() const { return poles.size(); }
    // Takes the length of the first row for all rows, so the net has to be rectangular.
    size_t nv() const { return poles.empty() ? 0 : poles[0].size(); }
    // Repeats each knot by its multiplicity: knots 0, 1, 2 with multiplicities 3, 1, 3 become 0,
    // 0, 0, 1, 2, 2, 2. It stops at the end of the shorter list.
    static std::vector<double> flat(const std::vector<double>& k, const std::vector<int>& m) {
        std::vector<double> u;
        for (size_t i = 0; i < k.size() && i < m.size(); ++i)
            for (int j = 0; j < m[i]; ++j) u.push_back(k[i]);
        return u;
    }
    std::vector<double> uFlat() const { return flat(uKnots, uMults); }
    std::vector<double> vFlat() const { return flat(vKnots, vMults); }
    // The domain in a direction starts at the flat knot whose index is the degree and ends at the
    // one whose index is the pole count. These four functions need complete knot lists and index
    // without a check. Degree 2 with 5 rows and knots 0 to 7 gives [2, 5].
    double uLo() const { return uFlat()[static_cast<size_t>(p)]; }
    double uHi() const { return uFlat()[nu()]; }
    double vLo() const { return vFlat()[static_cast<size_t>(q)]; }
    double vHi() const { return vFlat()[nv()]; }
};

// S(u, v): de Boor along every row at v, then across the rows at u, on
// homogeneous points.
P3 reference(const Surf& s, double u, double v) {
    // A tensor product surface is a curve of curves: each row collapses to one point at v, and
    // these points are the poles of a curve in u.
    const std::vector<double> uf = s.uFlat(), vf = s.vFlat();
    std::vector<H4> rows;
    for (size_t i = 0; i < s.nu(); ++i) {
        std::vector<H4> row;
        for (size_t j = 0; j < s.nv(); ++j)
            row.push_back(bsc::homogeneous(s.poles[i][j], s.weights.empty() ? 1.0 : s.weights[i][j]));
        // The row's result keeps its weight. Dividing by it here would lose the share each row has
        // in the step across the rows, so the division is left to the last line.
        rows.push_back(bsc::deBoorH(s.q, vf, row, v));
    }
    return bsc::cartesian(bsc::deBoorH(s.p, uf, rows, u));
}

// Both ends are included, so range(0, 7) holds 8 knots and goes with ones(8).
std::vector<double> range(int from, int to) {
    std::vector<double> v;
    for (int i = from; i <= to; ++i) v.push_back(i);
    return v;
}

// Multiplicity 1 for each of n knots, which makes an unclamped vector when it is used with range.
std::vector<int> ones(size_t n) { return std::vector<int>(n, 1); }

// Builds nu rows of nv poles. x advances mainly with the row and y with the column, so swapping u
// and v changes the result, and the product terms in z keep the net from being flat.
Grid wavyNet(size_t nu, size_t nv) {
    Grid g(nu);
    for (size_t i = 0; i < nu; ++i)
        for (size_t j = 0; j < nv; ++j) {
            const double a = static_cast<double>(i), b = static_cast<double>(j);
            g[i].push_back({1.5 * a + std::sin(1.3 * b), 2.0 * b + std::cos(0.7 * a),
                            std::sin(0.9 * a) * std::cos(0.6 * b) + 0.2 * a * b});
        }
    return g;
}

// Weights in (0.65, 1.35) that repeat with period du along u and dv along v.
Weights wavyWeights(size_t nu, size_t nv, size_t du, size_t dv) {
    Weights w(nu);
    // The periods make wrapped poles carry the weight of the pole they repeat. With 9 rows and du
    // = 6, rows 6, 7 and 8 get the weights of rows 0, 1 and 2; otherwise the rational surface
    // would not close although its points do.
    for (size_t i = 0; i < nu; ++i)
        for (size_t j = 0; j < nv; ++j)
            w[i].push_back(
                1.0 + 0.35 * std::sin(1.3 * static_cast<double>(i % du) + 0.8 * static_cast<double>(j % dv) + 0.2));
    return w;
}

// A tube around the z axis: rows are rings in u, `distinct` of them, the
// first `wrap` repeated; columns climb in z.
Grid tubeInU(int distinct, int wrap, size_t nv) {
    Grid g;
    for (int i = 0; i < distinct + wrap; ++i) {
        // Using i % distinct makes the repeated rings identical to the first ones and not merely
        // close. tubeInU(6, 3, 3) gives 9 rows of 3 poles with rows 6 to 8 equal to rows 0 to 2.
        const double a = 2.0 * Zr_Def::TARVPI * (i % distinct) / distinct;
        std::vector<P3> row;
        // The factor on x widens the tube as it climbs, and the term 0.3 * (i % distinct) lifts
        // each ring differently, so no symmetry can hide a mistaken index.
        for (size_t j = 0; j < nv; ++j)
            row.push_back({6.0 * std::cos(a) * (1.0 + 0.1 * j), 4.0 * std::sin(a), 1.5 * j + 0.3 * (i % distinct)});
        g.push_back(row);
    }
    return g;
}

// The same tube with its rings along v.
Grid tubeInV(int distinct, int wrap, size_t nu) {
    // The rings come out as rows, and their nu columns become the rows of the result. Transposing
    // keeps the two tubes the same surface with the parameters exchanged.
    Grid t = tubeInU(distinct, wrap, nu);
    Grid g(nu);
    for (size_t i = 0; i < nu; ++i)
        for (const auto& ring : t) g[i].push_back(ring[i]);
    return g;
}

// --- records -----------------------------------------------------------------------

std::string pointRecords(const Surf& s) {
    // The poles are numbered row by row from 1, so the pole in row i and column j, both from 0, is
    // record 1 + i * nv + j. netOf counts on this order.
    std::vector<P3> all;
    for (const auto& row : s.poles) all.insert(all.end(), row.begin(), row.end());
    return bsc::pointRecords(all, 1);
}

// ((#1,#2,...),(...)) over the points #1.. in row order.
std::string netOf(const Surf& s) {
    std::string t = "(";
    // The first number of each row follows from the row length: in a net of 4 rows and 3 columns
    // the second row is (#4,#5,#6).
    for (size_t i = 0; i < s.nu(); ++i) t += (i ? "," : "") + bsc::refs(s.nv(), static_cast<int>(1 + i * s.nv()));
    return t + ")";
}

std::string weightsOf(const Weights& w) {
    std::string t = "(";
    for (size_t i = 0; i < w.size(); ++i) t += (i ? "," : "") + bsc::reals(w[i]);
    return t + ")";
}

// The order is both multiplicity lists, u then v, and after them both knot lists. The tests on bad
// data replace pieces of this text and rely on the order.
std::string knotLists(const Surf& s) {
    return bsc::ints(s.uMults) + "," + bsc::ints(s.vMults) + "," + bsc::reals(s.uKnots) + "," + bsc::reals(s.vKnots);
}

// Writes the whole surface as one record with an empty name, unspecified form and knot type, and
// the self-intersection flag off. uc and vc are the closed flags as they stand in a file.
std::string simpleRecord(const Surf& s, int id, const char* uc, const char* vc) {
    return "#" + std::to_string(id) + "=B_SPLINE_SURFACE_WITH_KNOTS(''," + std::to_string(s.p) + "," +
           std::to_string(s.q) + "," + netOf(s) + ",.UNSPECIFIED.," + uc + "," + vc + ",.F.," + knotLists(s) +
           ",.UNSPECIFIED.);\n";
}

// The knots part of a complex instance.
std::string knotsPart(const Surf& s) { return "B_SPLINE_SURFACE_WITH_KNOTS(" + knotLists(s) + ",.UNSPECIFIED.)"; }

// The complex instance #id of the surface (rational when it has weights)
// whose knots are given by `knots`, its parts in the alphabetical order of
// ISO 10303-21 or with B_SPLINE_SURFACE first.
std::string complexRecord(const Surf& s, int id, const char* uc, const char* vc, const std::string& knots,
                          bool alphabetical = true) {
    const std::string surface = "B_SPLINE_SURFACE(" + std::to_string(s.p) + "," + std::to_string(s.q) + "," +
                                netOf(s) + ",.UNSPECIFIED.," + uc + "," + vc + ",.F.)";
    // A surface without weights gets no rational part at all, and the rest of the instance stays
    // the same.
    const std::string weights = s.weights.empty() ? "" : "RATIONAL_B_SPLINE_SURFACE(" + weightsOf(s.weights) + ")";
    // The parts identify themselves by keyword, so the reader must not depend on their order. The
    // second arrangement puts the surface part first and the supertypes last to show it.
    const std::string body =
        alphabetical ? "BOUNDED_SURFACE()" + surface + knots + "GEOMETRIC_REPRESENTATION_ITEM()" + weights +
                           "REPRESENTATION_ITEM('')SURFACE()"
                     : surface + knots + weights + "BOUNDED_SURFACE()REPRESENTATION_ITEM('')GEOMETRIC_REPRESENTATION_ITEM()"
                                                   "SURFACE()";
    return "#" + std::to_string(id) + "=(" + body + ");\n";
}

// --- checks ------------------------------------------------------------------------

double sizeOf(const Surf& s) {
    // The largest coordinate of the net, but at least 1. The lower bound keeps the relative
    // tolerance from shrinking towards zero for small surfaces.
    double m = 1.0;
    for (const auto& row : s.poles)
        for (const P3& q : row)
            for (double c : q) m = std::max(m, std::fabs(c));
    return m;
}

// Compares with a tolerance relative to the bound, or absolute for bounds below 1. The fatal check
// ends this helper only, so the calling test goes on.
void expectDomain(const Zr_Domain& d, double lo, double hi, const std::string& what) {
    ASSERT_TRUE(d.isFinite()) << what;
    EXPECT_NEAR(d.low(), lo, 1e-9 * std::max(1.0, std::fabs(lo))) << what;
    EXPECT_NEAR(d.high(), hi, 1e-9 * std::max(1.0, std::fabs(hi))) << what;
}

// The kernel surface covers the knot domains and evaluates to the reference
// on a (count + 1)^2 grid over them, within tol relative to the poles' size.
void expectSurface(const Zr_BaseSurface3Handle& h, const Surf& s, const std::string& what, int count = 8,
                   double tol = 1e-9) {
    // A fatal failure leaves only this helper. Callers that use the handle afterwards have to look
    // at its validity again.
    ASSERT_TRUE(h.IsValid()) << what;
    ASSERT_TRUE(h->isDefined()) << what;
    EXPECT_EQ(h->GetZrSurfaceType3(), Zr_SurfaceType_BSpline) << what;
    // The domains are compared before any evaluation, because the grid below is laid over the
    // domains of the file's numbers and not over the kernel's.
    expectDomain(h->uPrincipalRange(), s.uLo(), s.uHi(), what + ", u");
    expectDomain(h->vPrincipalRange(), s.vLo(), s.vHi(), what + ", v");
    const double scale = sizeOf(s);
    // Both loops include the last index, so the borders and corners of the domain are among the
    // points: count = 8 gives 81 of them.
    for (int i = 0; i <= count; ++i)
        for (int j = 0; j <= count; ++j) {
            const double u = s.uLo() + (s.uHi() - s.uLo()) * i / count;
            const double v = s.vLo() + (s.vHi() - s.vLo()) * j / count;
            const TARVPoint3D got = h->eval(TARVPoint2D(u, v));
            const P3 want = reference(s, u, v);
            // The tolerance scales with the size of the net, and the message gives the parameters
            // with both points so that a failure can be placed.
            EXPECT_LE(bsc::dist(got, want), tol * scale)
                << what << " at (" << u << ", " << v << "): (" << got.x() << ", " << got.y() << ", " << got.z()
                << ") instead of (" << want[0] << ", " << want[1] << ", " << want[2] << ")";
        }
}

// The principal ranges of the element that carries the surface.
Zr_Span elementSpan(St_DataElement* e) {
    // Simple records and the written rational class are surfaces and answer for themselves. A
    // complex instance read from a file is a generic element and has its ranges worked out from
    // its parts.
    if (auto* s = dynamic_cast<St_Surface*>(e)) return Zr_Span(s->uPrincipalRange(), s->vPrincipalRange());
    return fetchComplexBSplineSpan(e);
}

// Record #id of written records, with its line end.
std::string recordOf(const std::string& records, int id) {
    const std::string head = "#" + std::to_string(id) + "=";
    // Searches from the end and accepts the match only at the start of a line, so a mention
    // elsewhere in the text is not taken for the record. If the record is not there the result is
    // an empty string.
    const size_t at = records.rfind(head);
    if (at == std::string::npos || (at > 0 && records[at - 1] != '\n')) return std::string();
    const size_t end = records.find('\n', at);
    return records.substr(at, end == std::string::npos ? std::string::npos : end - at) + "\n";
}

// The text without blanks, exponents without "+".
std::string plain(const std::string& text) {
    std::string out;
    for (size_t i = 0; i < text.size(); ++i)
        if (text[i] != ' ' && !(text[i] == '+' && i > 0 && text[i - 1] == 'E')) out += text[i];
    return out;
}

// The kernel surface type the element's traversal visits.
int traversedType(St_DataElement* e) {
    // For an element that is not a surface the callback is not used and its initial type is
    // returned.
    Zr_SurfaceTypeCallback3 cb;
    if (auto* s = dynamic_cast<St_Surface*>(e)) s->traverse(&cb);
    return cb.getType();
}

// The DoSubset option for the life of the object (on after).
struct SubsetScope {
    // Setting the option in a scope object means that it is switched back on when a fatal check
    // leaves the test early. The destructor sets it on and does not recall an earlier value, so
    // scopes are not meant to be nested.
    explicit SubsetScope(bool on) { St_OptionDoc::DoSubset->SetValue(on); }
    ~SubsetScope() { St_OptionDoc::DoSubset->SetValue(true); }
    // A copy would have a destructor of its own and switch the option on while the first object is
    // still in use.
    SubsetScope(const SubsetScope&) = delete;
    SubsetScope& operator=(const SubsetScope&) = delete;
};

// The engine member is constructed before SetUp and outlives TearDown, so the recorder is cleared
// while the session exists, and no test starts with another's warnings.
class BSplineSurfaces : public ::testing::Test {
protected:
    void SetUp() override {
        TARVRecorder::clear();
        // A fatal failure here makes the framework skip the test body, so the tests may use the
        // option through its pointer without looking again.
        ASSERT_NE(St_OptionDoc::DoSubset, nullptr);
    }
    void TearDown() override { TARVRecorder::clear(); }
    EngineSession engine;
};

// --- every form against de Boor ------------------------------------------------------

struct Case {
    const char* what;
    Surf s;
    // The closed flags written into the record for u and v. What is expected of the kernel surface
    // stands separately in uPeriodic and vPeriodic, since a flag does not settle it alone.
    const char* uc;
    const char* vc;
    size_t du, dv; // periods of the weights (wrapped data repeats them)
    bool uPeriodic, vPeriodic;
};

// Each case keeps the count rule in both directions. The first has 5 rows of degree 3 with 4 + 1 +
// 4 = 9 knots, and 4 columns of degree 2 with 3 + 1 + 3 = 7.
std::vector<Case> cases() {
    std::vector<Case> c;
    c.push_back({"clamped, bicubic by quadratic", {3, 2, wavyNet(5, 4), {0, 1, 2}, {4, 1, 4}, {0, 1, 2}, {3, 1, 3}, {}},
                 ".F.", ".F.", 5, 4, false, false});
    // Single knots only: 5 rows of degree 2 give the u domain [2, 5], and 6 columns of degree 3
    // give the v domain [3, 6], both well inside the listed knots.
    c.push_back({"unclamped in both", {2, 3, wavyNet(5, 6), range(0, 7), ones(8), range(0, 9), ones(10), {}}, ".F.",
                 ".F.", 5, 6, false, false});
    // In u the flat knots are -2.5 three times, -1, 0.5 and 3 twice. With 4 rows of degree 2 the
    // domain ends at 0.5 and not at 3, so a reader that took the last knot would be noticed.
    c.push_back({"clamped at one end, knots away from 0",
                 {2, 1, wavyNet(4, 3), {-2.5, -1, 0.5, 3}, {3, 1, 1, 2}, {10, 11, 12.5}, {2, 1, 2}, {}}, ".F.", ".F.", 4, 3,
                 false, false});
    // Listed twice with 2 each, the end knots in u add up to multiplicity 4 and clamp the cubic
    // direction. In v the flat list 0, 0, 0, 1, 1, 2, 2 ends the domain at 1.
    c.push_back({"coincident knots listed separately",
                 {3, 2, wavyNet(5, 4), {0, 0, 1, 2, 2}, {2, 2, 1, 2, 2}, {0, 1, 1, 2}, {3, 1, 1, 2}, {}}, ".F.", ".F.", 5,
                 4, false, false});
    // Nine rows, of which three repeat the first, with 13 single knots: the domain [3, 9] is one
    // full turn over the 6 distinct rings, so the surface must be periodic in u.
    c.push_back({"closed .T. in u, periodic data", {3, 1, tubeInU(6, 3, 3), range(0, 12), ones(13), {0, 1, 2}, {2, 1, 2}, {}},
                 ".T.", ".F.", 6, 3, true, false});
    // .U. asks whether the end poles meet: these do not, so the surface is
    // open (and the same over its knot domain).
    c.push_back({"closed .U. in v, unclamped periodic data", {1, 2, tubeInV(5, 2, 2), {0, 1}, {2, 2}, range(0, 9), ones(10), {}},
                 ".F.", ".U.", 2, 5, false, false});
    {
        Surf s{2, 2, wavyNet(5, 4), {0, 1, 2, 3}, {3, 1, 1, 3}, {0, 1, 2}, {3, 1, 3}, {}};
        // Equal end rows close a clamped surface. The weight period of 4 for 5 rows gives the last
        // row the weights of the first as well, so the rational form closes too.
        s.poles.back() = s.poles.front();
        c.push_back({"closed .U. in u, clamped, first and last rows alike", s, ".U.", ".F.", 4, 4, true, false});
    }
    return c;
}

// Every case is read in four forms with the DoSubset option on and off, and in each of them must
// give the same points, domains and periodicity. Only the way the kernel holds an open end may
// differ.
TEST_F(BSplineSurfaces, EveryFormEvaluatesWhereItsKnotsPutIt) {
    const char* const forms[] = {"simple", "complex", "complex rational", "complex rational, parts in another order"};
    for (bool subset : {true, false}) {
        SubsetScope scope(subset);
        for (const Case& c : cases())
            for (int form = 0; form < 4; ++form) {
                const std::string what =
                    std::string(c.what) + ", " + forms[form] + (subset ? "" : ", not restricted");
                // Works on a copy because the rational forms add weights to it, and the same s
                // then serves both for the record and for the reference.
                Surf s = c.s;
                if (form >= 2) s.weights = wavyWeights(s.nu(), s.nv(), c.du, c.dv);
                // The point records come first and use the numbers from 1. The surface is #100 in
                // each form, well above the largest net used here.
                const std::string records =
                    pointRecords(s) + (form == 0 ? simpleRecord(s, 100, c.uc, c.vc)
                                                 : complexRecord(s, 100, c.uc, c.vc, knotsPart(s), form != 3));
                auto r = bsc::readRecords(records);
                ASSERT_TRUE(r->ok) << what;
                EXPECT_TRUE(r->warnings.empty()) << what << "\n" << bsc::joined(r->warnings);
                St_DataElement* e = r->byId(100);
                ASSERT_NE(e, nullptr) << what;
                // Only the first form is a typed surface. The others are complex instances, which
                // are read as generic elements and get their geometry from their parts.
                ASSERT_EQ(e->isGeneric(), form != 0) << what;
                EXPECT_EQ(e->getDataType(), DataType_Surface) << what;
                const Zr_BaseSurface3Handle h = St_Surface::fetchSurface(e);
                expectSurface(h, s, what);
                // expectSurface has already reported an invalid handle, but its fatal check
                // returns to this loop, so the calls on the handle have to be skipped here.
                if (!h.IsValid()) continue;
                EXPECT_EQ(h->isUPeriodic(), c.uPeriodic) << what;
                EXPECT_EQ(h->isVPeriodic(), c.vPeriodic) << what;
                // An open direction that the file does not clamp is clamped
                // to its knot domain only with the option on.
                const auto* bs = dynamic_cast<const Zr_BSSurface3*>(h.get());
                ASSERT_NE(bs, nullptr) << what;
                // The same examination for both directions: k = 0 looks at u, k = 1 at v.
                for (int k = 0; k < 2; ++k) {
                    const Zr_Partition& kp = k ? bs->getDef().getNet().vKnots() : bs->getDef().getNet().uKnots();
                    const std::vector<double> f = k ? s.vFlat() : s.uFlat();
                    const int deg = k ? s.q : s.p;
                    // A periodic knot partition has no ends that could be clamped.
                    if (kp.isPeriodic()) continue;
                    const size_t last = f.size() - 1, d = static_cast<size_t>(deg);
                    // Clamped in the file means that the first degree + 1 flat knots are equal,
                    // and the last as well. The test is on the flattened list, so a knot listed in
                    // two pieces counts in full.
                    const bool fileClamped = f[0] == f[d] && f[last] == f[last - d];
                    // In the kernel's partition an end counts as clamped from multiplicity degree
                    // upwards, one less than in the file's own count.
                    const bool clamped = kp.mltp(0) >= deg && kp.mltp(kp.n_brk() - 1) >= deg;
                    // The case clamped at one end only counts as not clamped in u. Its u direction
                    // must therefore come out clamped with the option on and unclamped with it
                    // off.
                    EXPECT_EQ(clamped, subset || fileClamped) << what << (k ? ", v" : ", u");
                }
                const Zr_Span span = elementSpan(e);
                // The ranges asked of the element, without going through the kernel surface, must
                // agree with the same knot domain, whatever the option says.
                expectDomain(span.getU(), s.uLo(), s.uHi(), what + ", element u");
                expectDomain(span.getV(), s.vLo(), s.vHi(), what + ", element v");
                if (form == 0) {
                    EXPECT_EQ(traversedType(e), Zr_SurfaceType_BSpline) << what;
                }
                EXPECT_TRUE(bsc::takeWarnings().empty()) << what;
            }
    }
}

TEST_F(BSplineSurfaces, ShortNamesReadTheSameParts) {
    Surf s{2, 2, wavyNet(4, 3), {0, 1, 2}, {3, 1, 3}, {0, 1}, {3, 3}, {}};
    s.weights = wavyWeights(4, 3, 4, 3);
    // BSSWK stands here in two roles: in #100 as a part holding only the knot data, in #101 as a
    // complete record with degrees, net and flags in front of them. Both use the same points.
    const std::string records = pointRecords(s) + "#100=(BNDSRF()BSPSR(2,2," + netOf(s) + ",.UNSPECIFIED.,.F.,.F.,.F.)BSSWK(" +
                                knotLists(s) + ",.UNSPECIFIED.)GMRPIT()RBSS(" + weightsOf(s.weights) + ")RPRITM('')SRFC());\n" +
                                "#101=BSSWK(''," + "2,2," + netOf(s) + ",.UNSPECIFIED.,.F.,.F.,.F.," + knotLists(s) +
                                ",.UNSPECIFIED.);\n";
    auto r = bsc::readRecords(records);
    EXPECT_TRUE(r->warnings.empty()) << bsc::joined(r->warnings);
    auto* g = dynamic_cast<St_GenericDataElement*>(r->byId(100));
    ASSERT_NE(g, nullptr);
    // findPart is given both names, and the result is cast to the class, so the short keyword must
    // have created the same type of part as the long one.
    EXPECT_NE(dynamic_cast<St_BoundedSurface*>(g->findPart("BOUNDED_SURFACE", "BNDSRF")), nullptr);
    EXPECT_NE(dynamic_cast<St_ComplexSurface*>(g->findPart("SURFACE", "SRFC")), nullptr);
    expectSurface(St_Surface::fetchSurface(g), s, "short names");
    ASSERT_NE(r->as<St_BSplineSurface>(101), nullptr);
    // #101 is the simple record without weights, so the reference has to be the polynomial surface
    // over the same net.
    s.weights.clear();
    expectSurface(St_Surface::fetchSurface(r->byId(101)), s, "simple, short name");
}

// --- implicit knots ------------------------------------------------------------------

struct ImplicitCase {
    const char* entity;
    int p, q;
    // Rows and columns of the net. Together with the degrees they are all the reader has for
    // deriving the knots.
    size_t nu, nv;
    // The knots of ISO 10303-42, worked out by hand.
    std::vector<double> uKnots;
    std::vector<int> uMults;
    std::vector<double> vKnots;
    std::vector<int> vMults;
};

TEST_F(BSplineSurfaces, ImplicitKnotsAreTheStandardsKnots) {
    // The first Bezier has 5 columns of degree 2, which make two segments that share a pole: knots
    // 0, 1, 2 with multiplicities 3, 2, 3. The uniform one has 4 rows of degree 2 and the single
    // knots -2 to 4, so its u domain is [0, 2].
    const ImplicitCase implicit[] = {
        {"BEZIER_SURFACE", 3, 2, 4, 5, {0, 1}, {4, 4}, {0, 1, 2}, {3, 2, 3}},
        {"BEZIER_SURFACE", 3, 1, 7, 3, {0, 1, 2}, {4, 3, 4}, {0, 1, 2}, {2, 1, 2}},
        {"UNIFORM_SURFACE", 2, 3, 4, 5, range(-2, 4), ones(7), range(-3, 5), ones(9)},
        {"QUASI_UNIFORM_SURFACE", 3, 2, 6, 4, {0, 1, 2, 3}, {4, 1, 1, 4}, {0, 1, 2}, {3, 1, 3}},
    };
    for (const ImplicitCase& c : implicit)
        for (int form = 0; form < 3; ++form) {
            const std::string what = std::string(c.entity) + (form == 0 ? "" : form == 1 ? " part" : " part, rational") +
                                     " of degrees " + std::to_string(c.p) + ", " + std::to_string(c.q);
            Surf s{c.p, c.q, wavyNet(c.nu, c.nv), c.uKnots, c.uMults, c.vKnots, c.vMults, {}};
            if (form == 2) s.weights = wavyWeights(c.nu, c.nv, c.nu, c.nv);
            // In the simple form the entity holds degrees, net and flags. As a part of a complex
            // instance it is an empty keyword, and the degrees and net come from the
            // B_SPLINE_SURFACE part.
            const std::string record =
                form == 0 ? "#100=" + std::string(c.entity) + "(''," + std::to_string(c.p) + "," + std::to_string(c.q) +
                                "," + netOf(s) + ",.UNSPECIFIED.,.F.,.F.,.F.);\n"
                          : complexRecord(s, 100, ".F.", ".F.", std::string(c.entity) + "()");
            auto r = bsc::readRecords(pointRecords(s) + record);
            EXPECT_TRUE(r->warnings.empty()) << what << "\n" << bsc::joined(r->warnings);
            St_DataElement* e = r->byId(100);
            ASSERT_NE(e, nullptr) << what;
            // The reference evaluates with the knots worked out by hand, so knots derived wrongly
            // show both in the domain and in the points.
            expectSurface(St_Surface::fetchSurface(e), s, what);
            const Zr_Span span = elementSpan(e);
            expectDomain(span.getU(), s.uLo(), s.uHi(), what + ", element u");
            expectDomain(span.getV(), s.vLo(), s.vHi(), what + ", element v");
            // The record is written back with its own parameters only.
            if (form == 0) {
                EXPECT_EQ(traversedType(e), Zr_SurfaceType_BSpline) << what;
                // Compared as exact text: the derived knots must not appear in the written record,
                // and the numbers and flags must come out as they went in.
                EXPECT_EQ(recordOf(testfile::writtenRecords(r->repo), 100), record) << what;
            }
            EXPECT_TRUE(bsc::takeWarnings().empty()) << what;
        }
}

// --- closure ---------------------------------------------------------------------------

TEST_F(BSplineSurfaces, ClosureFollowsTheFlagsAndTheNet) {
    // Clamped in u, the last row `gap` away from the first along x.
    struct {
        const char* what;
        // The shift of the last row along x, given as a multiple of FuzzSnap so that the cases
        // stay on their side of the limit if its value changes.
        double gap;
        const char* flag;
        // Whether the kernel surface must be periodic in u. The cases show that this takes both a
        // flag that allows it and rows that meet.
        bool closed;
    } const rows[] = {
        {".U., rows alike", 0.0, ".U.", true},
        {".U., rows 0.05 FuzzSnap apart", 0.05 * Zr_Def::FuzzSnap, ".U.", true},
        {".U., rows 2 FuzzSnap apart", 2.0 * Zr_Def::FuzzSnap, ".U.", false},
        {".T., rows 2 FuzzSnap apart (the data does not wrap)", 2.0 * Zr_Def::FuzzSnap, ".T.", false},
        {".F., rows alike", 0.0, ".F.", false},
    };
    for (const auto& c : rows)
        for (bool complex : {false, true}) {
            const std::string what = std::string(c.what) + (complex ? ", complex" : ", simple");
            Surf s{3, 2, wavyNet(5, 4), {0, 1, 2}, {4, 1, 4}, {0, 1, 2}, {3, 1, 3}, {}};
            // The last row is first made an exact copy of the first and then shifted, so the gap
            // is the only difference between the two.
            s.poles.back() = s.poles.front();
            for (P3& q : s.poles.back()) q[0] += c.gap;
            auto r = bsc::readRecords(pointRecords(s) + (complex ? complexRecord(s, 100, c.flag, ".F.", knotsPart(s))
                                                                 : simpleRecord(s, 100, c.flag, ".F.")));
            const Zr_BaseSurface3Handle h = St_Surface::fetchSurface(r->byId(100));
            ASSERT_TRUE(h.IsValid()) << what;
            EXPECT_EQ(h->isUPeriodic(), c.closed) << what;
            const double scale = sizeOf(s);
            for (int j = 0; j <= 6; ++j) {
                // Seven values from 0 to 2, which is the v domain of these knots, both ends
                // included.
                const double v = 2.0 * j / 6;
                // The first row is the file's; a surface closed by the net
                // test is shut at the seam, any other ends at the file's
                // last row.
                EXPECT_LE(bsc::dist(h->eval(TARVPoint2D(0.0, v)), reference(s, 0.0, v)), 1e-9 * scale) << what;
                if (c.closed) {
                    // The end is approached from inside because on a periodic surface the
                    // parameter 2 itself may stand for 0, and then the comparison would prove
                    // nothing. The looser tolerance leaves room for the step of 1e-9.
                    const TARVPoint3D end = h->eval(TARVPoint2D(2.0 - 1e-9, v));
                    EXPECT_LE((end - h->eval(TARVPoint2D(0.0, v))).Length(), 1e-7 * scale) << what;
                } else {
                    EXPECT_LE(bsc::dist(h->eval(TARVPoint2D(2.0, v)), reference(s, 2.0, v)), 1e-9 * scale) << what;
                }
            }
            // The points the file gave are left as read.
            const auto* last = r->as<St_Point>(static_cast<int32_t>(1 + 4 * 4));
            ASSERT_NE(last, nullptr) << what;
            // Point 17 is the first pole of the last row: 4 full rows of 4 come before it. Its x
            // is compared exactly, because closing the surface must work on the kernel's own poles
            // and not move the points of the file.
            EXPECT_EQ(last->coords().x(), s.poles[4][0][0]) << what;
            EXPECT_TRUE(bsc::takeWarnings().empty()) << what;
        }
}

TEST_F(BSplineSurfaces, ClosureFollowsTheRulesOfEachForm) {
    // Nets whose last row repeats the first.
    auto closedNet = [](size_t nu, size_t nv) {
        // Copies the first row into the last, so that for each of these nets the end rows coincide
        // exactly and only the form, flag and degree decide.
        Grid g = wavyNet(nu, nv);
        g.back() = g.front();
        return g;
    };
    // The rules covered: .U. closes a Bezier surface over such a net but not a quasi-uniform one,
    // which closes only with .T.; and a complex instance marked .T. closes for degree 2 but stays
    // open for degree 1.
    struct {
        const char* what;
        Surf s;
        std::string record;
        bool uPeriodic;
    } cases[] = {
        {"BEZIER_SURFACE .U.", {3, 1, closedNet(4, 2), {0, 1}, {4, 4}, {0, 1}, {2, 2}, {}}, "BEZIER_SURFACE('',3,1,", true},
        {"QUASI_UNIFORM_SURFACE .U.", {3, 1, closedNet(4, 2), {0, 1}, {4, 4}, {0, 1}, {2, 2}, {}},
         "QUASI_UNIFORM_SURFACE('',3,1,", false},
        {"QUASI_UNIFORM_SURFACE .T.", {3, 1, closedNet(4, 2), {0, 1}, {4, 4}, {0, 1}, {2, 2}, {}},
         "QUASI_UNIFORM_SURFACE('',3,1,", true},
        {"UNIFORM_SURFACE .T., periodic data", {2, 1, tubeInU(4, 2, 2), range(-2, 6), ones(9), range(-1, 2), ones(4), {}},
         "UNIFORM_SURFACE('',2,1,", true},
        {"complex .T. of degree 1", {1, 1, closedNet(3, 2), {0, 1, 2}, {2, 1, 2}, {0, 1}, {2, 2}, {}}, "", false},
        {"complex .T. of degree 2", {2, 1, closedNet(4, 2), {0, 1, 2}, {3, 1, 3}, {0, 1}, {2, 2}, {}}, "", true},
    };
    for (auto& c : cases) {
        // The flag is picked out of the case's title, so the title is data: changing .U. or .T. in
        // it changes the record that is tested.
        const char* flag = std::strstr(c.what, ".U.") ? ".U." : ".T.";
        const std::string record =
            c.record.empty() ? complexRecord(c.s, 100, flag, ".F.", knotsPart(c.s))
                             : "#100=" + c.record + netOf(c.s) + ",.UNSPECIFIED.," + flag + ",.F.,.F.);\n";
        auto r = bsc::readRecords(pointRecords(c.s) + record);
        EXPECT_TRUE(r->warnings.empty()) << c.what << "\n" << bsc::joined(r->warnings);
        const Zr_BaseSurface3Handle h = St_Surface::fetchSurface(r->byId(100));
        ASSERT_TRUE(h.IsValid()) << c.what;
        EXPECT_EQ(h->isUPeriodic(), c.uPeriodic) << c.what;
        // Closed or not, the surface must still run through the points of the reference over the
        // same domain.
        expectSurface(h, c.s, c.what);
    }
}

// --- bad data ------------------------------------------------------------------------

struct BadCase {
    // Goes into the failure trace only.
    const char* what;
    std::string record; // #100
    // A part of the message expected for the defect. The positions it names, such as row 2 or
    // point (2, 2), count from 1.
    const char* warning;
};

// Replaces the first `from` of text by `to`.
std::string with(std::string text, const std::string& from, const std::string& to) {
    // Only the first occurrence is replaced. If the piece to replace is not found, the case fails
    // instead of testing the unchanged, valid record as a bad one.
    const size_t at = text.find(from);
    EXPECT_NE(at, std::string::npos) << from << " in " << text;
    if (at != std::string::npos) text.replace(at, from.size(), to);
    return text;
}

TEST_F(BSplineSurfaces, BadDataWarnsOnceNamingTheInstanceAndGivesNoSurface) {
    // 4 rows of 3 points, degrees 2 and 1, clamped.
    const Surf s{2, 1, wavyNet(4, 3), {0, 1, 2}, {3, 1, 3}, {0, 1, 2}, {2, 1, 2}, {}};
    // The net uses #1 to #12. #20 is a direction, there to be referred to where a point is needed.
    const std::string points = pointRecords(s) + "#20=DIRECTION('',(0.,0.,1.));\n";
    const std::string net = netOf(s);
    const std::string simple = simpleRecord(s, 100, ".F.", ".F.");
    // All weights are positive, so the rational record is valid until a case changes it.
    Surf rational = s;
    rational.weights = {{1, 0.5, 1}, {0.75, 1, 1.25}, {1, 2, 1}, {1.5, 1, 0.5}};
    const std::string complex = complexRecord(rational, 100, ".F.", ".F.", knotsPart(s));
    const std::string weights = weightsOf(rational.weights);
    // Degree 2 in both directions fits the 3 columns, one segment, but not the 4 rows, because 4 -
    // 1 is no multiple of 2. This record is therefore itself one of the bad cases.
    const std::string bezier = "#100=BEZIER_SURFACE('',2,2," + net + ",.UNSPECIFIED.,.F.,.F.,.F.);\n";
    // The valid counts are 4 + 2 + 1 = 7 knots in u and 3 + 1 + 1 = 5 in v. The two overflow cases
    // use numbers that are finite by themselves: the knots -1.E308 and 1.E308 lie farther apart
    // than a double can express, and the weight 1.E308 overflows when multiplied by the x of point
    // (4, 1), which is 4.5.
    const BadCase bad[] = {
        {"u degree 0", with(simple, "'',2,1,", "'',0,1,"), "u degree 0 is outside 1..25"},
        {"v degree 30", with(simple, "'',2,1,", "'',2,30,"), "v degree 30 is outside 1..25"},
        {"v degree -1 in a part", with(complex, "B_SPLINE_SURFACE(2,1,", "B_SPLINE_SURFACE(2,-1,"),
         "v degree -1 is outside 1..25"},
        {"no rows", with(simple, net, "()"), "no control points"},
        {"an empty first row", with(simple, net, "(())"), "no control points"},
        {"a short row", with(simple, "(#4,#5,#6)", "(#4,#5)"), "control point row 2 has 2 points, row 1 has 3"},
        {"a long row in a part", with(complex, "(#10,#11,#12)", "(#10,#11,#12,#1)"),
         "control point row 4 has 4 points, row 1 has 3"},
        {"a point that never comes", with(simple, "#5", "#98"), "control point (2, 2) is missing"},
        {"a direction for a point", with(complex, "(#1,", "(#20,"), "control point (1, 1) is missing"},
        {"u knots that decrease", with(simple, "(0.,1.,2.),(0.,1.,2.)", "(0.,2.,1.),(0.,1.,2.)"),
         "in u, knot 3 is below the one before it"},
        {"too few u knots", with(simple, "(3,1,3),(2,1,2),(0.,1.,2.)", "(3,3),(2,1,2),(0.,2.)"),
         "in u, 6 knots for 4 control points of degree 2 (7 expected)"},
        {"too many v knots", with(complex, "(2,1,2),(0.,1.,2.),(0.,1.,2.)", "(2,2,2),(0.,1.,2.),(0.,1.,2.)"),
         "in v, 6 knots for 3 control points of degree 1 (5 expected)"},
        {"knot lists of different lengths", with(simple, "(2,1,2),(0.,1.,2.),(0.,1.,2.)", "(2,1,2),(0.,1.,2.),(0.,2.)"),
         "in v, 2 knots but 3 multiplicities"},
        {"a multiplicity above degree + 1", with(simple, "(2,1,2),(0.,1.,2.),(0.,1.,2.)", "(3,2),(0.,1.,2.),(0.,2.)"),
         "in v, knot multiplicity 1 is 3, outside 1..2"},
        {"no knots", with(simple, "(3,1,3),(2,1,2),(0.,1.,2.),(0.,1.,2.)", "(),(),(),()"), "in u, no knots"},
        {"knots spanning more than a real holds", with(simple, "(0.,1.,2.),(0.,1.,2.)", "(-1.E308,0.,1.E308),(0.,1.,2.)"),
         "in u, the knots span more than a real holds"},
        {"no knots part", with(complex, knotsPart(s), ""), "in u, no knots"},
        {"too few weight rows", with(complex, weights, "((1.,1.,1.),(1.,1.,1.),(1.,1.,1.))"),
         "3 weight rows for 4 control point rows"},
        {"a short weight row", with(complex, weights, "((1.,1.,1.),(1.,1.),(1.,1.,1.),(1.,1.,1.))"),
         "weight row 2 has 2 weights for 3 control points"},
        {"no weights", with(complex, weights, "()"), "0 weight rows for 4 control point rows"},
        {"a zero weight", with(complex, weights, "((1.,1.,1.),(1.,1.,1.),(0.,1.,1.),(1.,1.,1.))"),
         "weight (3, 1) is not positive"},
        {"a negative weight", with(complex, weights, "((1.,1.,1.),(1.,1.,1.),(1.,1.,1.),(1.,1.,-2.))"),
         "weight (4, 3) is not positive"},
        {"a weight that overflows the point", with(complex, weights, "((1.,1.,1.),(1.,1.,1.),(1.,1.,1.),(1.E308,1.,1.))"),
         "weight (4, 1) times control point (4, 1) is not finite"},
        {"Bezier of degree 0", with(bezier, "'',2,2,", "'',0,2,"), "u degree 0 is outside 1..25"},
        {"Bezier whose pole count does not fit its degree", bezier,
         "in u, 4 control points of degree 2 make no Bezier knot vector"},
        {"uniform with too few poles", "#100=UNIFORM_SURFACE('',2,3," + net + ",.UNSPECIFIED.,.F.,.F.,.F.);\n",
         "in v, 3 control points of degree 3 make no uniform knot vector"},
        {"quasi-uniform part with too few poles",
         with(with(complex, knotsPart(s), "QUASI_UNIFORM_SURFACE()"), "B_SPLINE_SURFACE(2,1,", "B_SPLINE_SURFACE(4,1,"),
         "in u, 4 control points of degree 4 make no quasi-uniform knot vector"},
    };
    for (const BadCase& c : bad) {
        // Adds the case's title to each failure below, so the checks need not repeat it.
        SCOPED_TRACE(c.what);
        auto r = bsc::readRecords(points + c.record);
        St_DataElement* e = r->byId(100);
        ASSERT_TRUE(r->ok && e);
        // One warning naming the instance, the first time only; the ranges
        // are empty and asked for quietly.
        EXPECT_FALSE(St_Surface::fetchSurface(e).IsValid());
        // Both conditions count: the warning must name #100 and the cause, and it must be the only
        // one, so a defect may not set off a second message about its consequences.
        const std::vector<std::string> w = bsc::takeWarnings();
        EXPECT_TRUE(bsc::warned(w, 100, c.warning) && w.size() == 1) << bsc::joined(w);
        // Asking a second time still gives no surface, and the check after the ranges makes sure
        // that neither this call nor the ranges repeat the warning.
        EXPECT_FALSE(St_Surface::fetchSurface(e).IsValid());
        const Zr_Span span = elementSpan(e);
        // Neither direction may be finite, even when the defect lies in only one of them.
        EXPECT_FALSE(span.getU().isFinite() || span.getV().isFinite());
        EXPECT_TRUE(bsc::takeWarnings().empty());
        // The record is written back as read (the writer puts a blank
        // between the parts of a complex instance and writes exponents with
        // their sign).
        EXPECT_EQ(plain(recordOf(testfile::writtenRecords(r->repo), 100)), plain(c.record));
    }
}

// NaN and infinity are put into elements built in memory, so these checks do not depend on how a
// file could spell such numbers.
TEST_F(BSplineSurfaces, NumbersThatAreNotFiniteGiveNoSurface) {
    St_Repository repo;
    St_PointNet net(2);
    for (int i = 0; i < 2; ++i)
        for (int j = 0; j < 2; ++j) {
            // Only the point in row 2, column 2 has a NaN, in its z; the other three are ordinary
            // corners of a unit square.
            auto* p = new St_Point(i, j, i == 1 && j == 1 ? NAN : 0.0);
            repo.append(p);
            net[static_cast<size_t>(i)].append(p);
        }
    // Two poles of degree 1 need 4 knots, so multiplicities 2 and 2 serve both directions.
    TARVDynamicArray<int32_t> mults;
    mults.append(2);
    mults.append(2);
    TARVDynamicArray<double> knots, nanKnots;
    knots.append(0.0);
    knots.append(1.0);
    nanKnots.append(0.0);
    nanKnots.append(NAN);
    // Copies the net and puts a finite point in place of the one with the NaN, so that the second
    // case has the bad knot as its only defect.
    St_PointNet good = net;
    good[1][1] = good[0][0];
    struct {
        const char* what;
        // References to the lists above, which live until the end of the test.
        const St_PointNet& points;
        const TARVDynamicArray<double>& vKnots;
        const char* warning;
    } const cases[] = {
        {"a point that is not finite", net, knots, "control point (2, 2) (#"},
        {"a knot that is not finite", good, nanKnots, "in v, knot 2 is not finite"},
    };
    for (const auto& c : cases) {
        // This constructor takes multiplicities and knots of u and then those of v, while
        // St_BSplineSrfKnts below takes both multiplicity lists before both knot lists. The types
        // alone show a mix-up of the two orders only in part, since u and v have the same types.
        St_BSplineSurface e(1, 1, c.points, mults, knots, mults, c.vKnots, false, false);
        EXPECT_FALSE(e.getSurface(nullptr).IsValid()) << c.what;
        // The element was not read from a record, so -1 stands where the instance number would be.
        EXPECT_TRUE(bsc::warned(bsc::takeWarnings(), -1, c.warning)) << c.what;
    }
    // An infinite weight in the written form.
    auto* rational = new St_RationalBSplineSurface(new St_BaseBSplineSurface(1, 1, good, false, false),
                                                   new St_BSplineSrfKnts(mults, mults, knots, knots),
                                                   new St_BSplineSrfWts(St_WeightNet(2, TARVDynamicArray<double>(2, 1.0))));
    // The cast relies on the order of the parts, in which number 4 holds the weights. The infinity
    // is set after construction, and the expected message is the one for a weight that is not
    // positive.
    static_cast<St_BSplineSrfWts*>(rational->parts[4])->weightsData[0][1] = INFINITY;
    EXPECT_FALSE(St_Surface::fetchSurface(rational).IsValid());
    EXPECT_TRUE(bsc::warned(bsc::takeWarnings(), -1, "weight (1, 2) is not positive"));
    // The surface was not given to the repository, so the test deletes it.
    delete rational;
}

// Whatever a mutated record has become, reading it, building its surface and asking for its ranges
// must finish, and surface and ranges must agree with each other.
TEST_F(BSplineSurfaces, MutatedRecordsNeverCrash) {
    const Surf s{2, 1, wavyNet(4, 3), {0, 1, 2}, {3, 1, 3}, {0, 1, 2}, {2, 1, 2}, {}};
    Surf r = s;
    r.weights = wavyWeights(4, 3, 4, 3);
    // The five records cover the simple form, the complex rational form with listed and with
    // implicit knots, and the simple Bezier and uniform forms. All share one net of 4 rows and 3
    // columns, so one set of points serves them.
    const std::string records[] = {
        simpleRecord(s, 100, ".U.", ".F."),
        complexRecord(r, 100, ".F.", ".T.", knotsPart(s)),
        complexRecord(r, 100, ".F.", ".F.", "QUASI_UNIFORM_SURFACE()"),
        "#100=BEZIER_SURFACE('',3,2," + netOf(s) + ",.UNSPECIFIED.,.U.,.F.,.F.);\n",
        "#100=UNIFORM_SURFACE('',2,1," + netOf(s) + ",.UNSPECIFIED.,.T.,.U.,.F.);\n",
    };
    const std::string points = pointRecords(s);
    size_t made = 0, runs = 0;
    for (unsigned seed : {21u, 22u}) {
        for (const std::string& record : records) {
            // A new generator for each record makes its mutations independent of the other records
            // in the list.
            std::mt19937 rng(seed);
            for (int k = 0; k < 300; ++k) {
                std::string text = bsc::mutated(record, rng);
                // One text in three is changed twice, to reach defects that need two changes.
                if (k % 3 == 0) text = bsc::mutated(text, rng);
                auto read = bsc::readRecords(points + text);
                ++runs;
                St_DataElement* e = read->byId(100);
                if (!e) continue;
                const Zr_BaseSurface3Handle h = St_Surface::fetchSurface(e);
                const Zr_Span span = elementSpan(e);
                // A kernel surface goes with finite ranges in both directions, and no surface with
                // a u range that is not finite. The values at the four corners are not compared;
                // the evaluation only has to return.
                if (h.IsValid()) {
                    ++made;
                    EXPECT_TRUE(h->isDefined()) << text;
                    EXPECT_TRUE(span.getU().isFinite() && span.getV().isFinite()) << text;
                    const Zr_Domain u = h->uPrincipalRange(), v = h->vPrincipalRange();
                    for (double a : {u.low(), u.high()})
                        for (double b : {v.low(), v.high()}) h->eval(TARVPoint2D(a, b));
                } else {
                    EXPECT_FALSE(span.getU().isFinite()) << text;
                }
                // Empties the recorder after each run, since most changes may leave a warning
                // behind.
                bsc::takeWarnings();
            }
        }
    }
    EXPECT_EQ(runs, 2u * 5u * 300u);
    // Makes sure that some mutated records still gave a surface, so that the corner evaluations
    // really ran.
    EXPECT_GT(made, 0u);
}

// --- writing -------------------------------------------------------------------------

// A parsed parameter value: a token or a list.
struct Param {
    // Used when list is false; items is used when it is true. Tokens keep their text as written,
    // and numbers turns them into values where they are needed.
    std::string token;
    std::vector<Param> items;
    bool list = false;
};

// The parameter list at text[at] ("(" ... ")"); at moves past it.
Param parseList(const std::string& text, size_t& at) {
    // text[at] must be the opening bracket. On return at is just behind the matching closing one,
    // which lets the recursive calls continue in the same text. Quotes get no special treatment,
    // so a string parameter must not contain a comma or a bracket.
    Param p;
    p.list = true;
    ++at;
    while (at < text.size() && text[at] != ')') {
        // Commas only separate. For ((1.,2.),(3.,4.)) the result is a list of two lists of two
        // tokens each.
        if (text[at] == ',') {
            ++at;
            continue;
        }
        if (text[at] == '(') {
            // The nested call moves at behind the inner list, so the loop goes on with the
            // character that follows it.
            p.items.push_back(parseList(text, at));
            continue;
        }
        Param t;
        while (at < text.size() && text[at] != ',' && text[at] != ')') t.token += text[at++];
        p.items.push_back(t);
    }
    ++at;
    return p;
}

// The parameters of the part NAME( in the record.
Param paramsOf(const std::string& record, const std::string& name) {
    // The bracket in the search text keeps B_SPLINE_SURFACE from matching
    // B_SPLINE_SURFACE_WITH_KNOTS. The first match is used: RATIONAL_B_SPLINE_SURFACE( contains
    // the shorter keyword too, but in alphabetical order it comes after the part that is wanted.
    size_t at = record.find(name + "(");
    EXPECT_NE(at, std::string::npos) << name << " in " << record;
    if (at == std::string::npos) return Param();
    // Moves from the keyword to its opening bracket, where parseList has to start.
    at += name.size();
    return parseList(record, at);
}

std::vector<double> numbers(const Param& p) {
    std::vector<double> v;
    // strtod accepts the form 1. with no digit after the point. The function is meant for lists of
    // plain tokens and does not descend into nested lists.
    for (const Param& t : p.items) v.push_back(std::strtod(t.token.c_str(), nullptr));
    return v;
}

// The knot vector rules of ISO 10303-42 for n poles of degree d.
void expectKnotRules(const Param& mults, const Param& knots, int d, size_t n, const std::string& what) {
    // The multiplicities are read as reals too, which is exact for the small integers they are.
    const std::vector<double> m = numbers(mults), k = numbers(knots);
    // Fatal, because the loop below indexes both lists by the same i.
    ASSERT_EQ(m.size(), k.size()) << what;
    ASSERT_GE(m.size(), 2u) << what;
    double sum = 0.0;
    for (size_t i = 0; i < m.size(); ++i) {
        EXPECT_GE(m[i], 1.0) << what;
        // An end knot may have multiplicity up to d + 1, an inner one only up to d, as one more
        // would break the surface apart there. For d = 3 the lists 4, 1, 4 pass and 4, 4, 4 would
        // not.
        EXPECT_LE(m[i], i == 0 || i + 1 == m.size() ? d + 1 : d) << what << ", multiplicity " << i + 1;
        if (i > 0) {
            EXPECT_LT(k[i - 1], k[i]) << what;
        }
        sum += m[i];
    }
    // For 5 poles of degree 3 the multiplicities 4, 1, 4 add up to 9 = 5 + 3 + 1.
    EXPECT_EQ(sum, static_cast<double>(n) + d + 1) << what;
}

// A rational surface handed to the writer: the quarter cylinder of radius R
// and height H, x = R cos t, y = R sin t, z from 0 to H; its weights are the
// circle's (1, sqrt 1/2, 1) along u times (1, 3) along v, which changes the
// parameterisation in v, not the geometry.
Surf quarterCylinder(double R, double H) {
    // The weight of the middle row, cos 45 degrees, is what turns the quadratic into an exact
    // circular arc. At u = 0.5 it gives x = y = 0.7071 R, a point at distance R from the axis.
    const double h = std::sqrt(0.5);
    Surf s;
    s.p = 2;
    s.q = 1;
    // The middle row lies at the corner (R, R), where the tangents at the two ends of the arc
    // meet; it is not on the cylinder.
    s.poles = {{{R, 0, 0}, {R, 0, H}}, {{R, R, 0}, {R, R, H}}, {{0, R, 0}, {0, R, H}}};
    s.uKnots = {0, 1};
    s.uMults = {3, 3};
    s.vKnots = {0, 1};
    s.vMults = {2, 2};
    // The second column is three times the first. Being a common factor of the whole column, it
    // leaves each arc unchanged and only shifts how fast v runs along z.
    s.weights = {{1, 3}, {h, 3 * h}, {1, 3}};
    return s;
}

// A cubic-by-quadratic surface with an inner knot in each direction.
Surf writtenSurface() {
    // The inner knots do not lie at equal distances in u, and the v knots start below 0, so a
    // writer that normalised or re-spaced them would be noticed.
    Surf s{3, 2, wavyNet(5, 4), {0, 0.5, 2}, {4, 1, 4}, {-1, 0, 1}, {3, 1, 3}, {}};
    return s;
}

struct Written {
    // Holds the points and, after build, the surface. Elements are appended by pointer and nothing
    // in these tests deletes them afterwards.
    St_Repository repo;
    // Null until build has run.
    St_Surface* surface = nullptr;
};

// The surface built by the write-side constructors, in a repository of its
// points.
void build(const Surf& s, Written& w, bool uClosed = false, bool vClosed = false) {
    // Makes one point for each pole and enters the same object in the repository and in the net,
    // so the written net refers to records that are written too.
    St_PointNet net(s.nu());
    for (size_t i = 0; i < s.nu(); ++i)
        for (const P3& q : s.poles[i]) {
            auto* p = new St_Point(q[0], q[1], q[2]);
            w.repo.append(p);
            net[i].append(p);
        }
    TARVDynamicArray<int32_t> um, vm;
    TARVDynamicArray<double> uk, vk;
    for (int x : s.uMults) um.append(x);
    for (int x : s.vMults) vm.append(x);
    for (double x : s.uKnots) uk.append(x);
    for (double x : s.vKnots) vk.append(x);
    if (s.weights.empty()) {
        // Here the arguments go direction by direction: multiplicities and knots of u, then of v.
        // The knots part of the rational branch takes them grouped by kind instead.
        w.surface = new St_BSplineSurface(s.p, s.q, net, um, uk, vm, vk, uClosed, vClosed);
    } else {
        St_WeightNet weights(s.nu());
        for (size_t i = 0; i < s.nu(); ++i)
            for (double x : s.weights[i]) weights[i].append(x);
        // The three parts that carry data are made here and handed over as raw pointers; the
        // surface frees them, and the remaining parts of the instance are not passed in.
        w.surface = new St_RationalBSplineSurface(new St_BaseBSplineSurface(s.p, s.q, net, uClosed, vClosed),
                                                  new St_BSplineSrfKnts(um, vm, uk, vk), new St_BSplineSrfWts(weights));
    }
    w.repo.append(w.surface);
}

// Takes a surface from the write-side constructors through text and back. It checks the surface
// before writing, the wording and the knot rules of the record, and the geometry after reading, so
// a failure shows which step went wrong.
TEST_F(BSplineSurfaces, WrittenSurfacesAreValidRecordsThatReadBack) {
    Surf rational = writtenSurface();
    rational.weights = wavyWeights(5, 4, 5, 4);
    const struct {
        const char* what;
        Surf s;
        bool shortNames;
        // Pieces of text that must occur in the record in this order. The first one also serves to
        // find the record, so it has to begin at the equals sign.
        std::vector<const char*> order;
    } forms[] = {
        {"non-rational", writtenSurface(), false,
         {"=B_SPLINE_SURFACE_WITH_KNOTS('',3,2,((#", ".UNSPECIFIED.,.F.,.F.,.F.,(4,1,4),(3,1,3),(0.,0.5,2.),(-1.,0.,1.),"
                                                    ".UNSPECIFIED.);"}},
        {"non-rational, short names", writtenSurface(), true, {"=BSSWK('',3,2,((#"}},
        {"rational", rational, false,
         {"=(BOUNDED_SURFACE()B_SPLINE_SURFACE(3,2,((#", ".UNSPECIFIED.,.F.,.F.,.F.)",
          "B_SPLINE_SURFACE_WITH_KNOTS((4,1,4),(3,1,3),(0.,0.5,2.),(-1.,0.,1.),.UNSPECIFIED.)",
          "GEOMETRIC_REPRESENTATION_ITEM()", "RATIONAL_B_SPLINE_SURFACE(((", "REPRESENTATION_ITEM('')", "SURFACE());"}},
        {"rational, short names", rational, true,
         {"=(BNDSRF()BSPSR(3,2,((#", "BSSWK((4,1,4)", "GMRPIT()", "RBSS(((", "RPRITM('')", "SRFC());"}},
    };
    for (const auto& form : forms) {
        Written w;
        build(form.s, w);
        // Checked before writing: a difference found after reading back then belongs to the writer
        // or the reader and not to the construction.
        expectSurface(St_Surface::fetchSurface(w.surface), form.s, std::string(form.what) + ", before writing");
        EXPECT_EQ(traversedType(w.surface), Zr_SurfaceType_BSpline) << form.what;
        expectDomain(w.surface->uPrincipalRange(), form.s.uLo(), form.s.uHi(), std::string(form.what) + ", u");
        std::string text;
        {
            // The option for short names holds only while the records are written; reading them
            // back has to work without it.
            OptionScope names(TARVOptionName::Zunto_WriteShortName, form.shortNames);
            text = testfile::writtenRecords(w.repo);
        }
        const size_t at = text.find(form.order[0]);
        ASSERT_NE(at, std::string::npos) << form.what << "\n" << text;
        // Cuts out the one line of the surface, so that the order check cannot be met by text of
        // other records.
        const std::string record = text.substr(at, text.find('\n', at) - at);
        EXPECT_TRUE(bsc::inOrder(record, form.order));
        // What the record says keeps the rules of ISO 10303-42.
        const bool complex = !form.s.weights.empty();
        const Param knots = paramsOf(record, form.shortNames ? "BSSWK" : "B_SPLINE_SURFACE_WITH_KNOTS");
        // In the simple record the parameters 0 to 7 are the name, the two degrees, the net, the
        // form and three flags; the multiplicities are 8 and 9 and the knots 10 and 11. In the
        // part of a complex instance they are 0 to 3.
        const size_t k0 = complex ? 0 : 8; // the knot lists follow the net in the simple record
        ASSERT_GE(knots.items.size(), k0 + 4) << record;
        const Param net = complex ? paramsOf(record, form.shortNames ? "BSPSR" : "B_SPLINE_SURFACE").items[2]
                                  : knots.items[3];
        ASSERT_EQ(net.items.size(), form.s.nu()) << record;
        for (const Param& row : net.items) EXPECT_EQ(row.items.size(), form.s.nv()) << record;
        // Multiplicities and knots of one direction stand two places apart, because both
        // multiplicity lists come first. v is therefore one place further in each pair.
        expectKnotRules(knots.items[k0], knots.items[k0 + 2], form.s.p, form.s.nu(), std::string(form.what) + ", u");
        expectKnotRules(knots.items[k0 + 1], knots.items[k0 + 3], form.s.q, form.s.nv(), std::string(form.what) + ", v");
        if (complex) {
            const Param weights = paramsOf(record, form.shortNames ? "RBSS" : "RATIONAL_B_SPLINE_SURFACE").items[0];
            // Fatal, since the loop below indexes the written rows by the rows of the original.
            ASSERT_EQ(weights.items.size(), form.s.nu()) << record;
            for (size_t i = 0; i < form.s.nu(); ++i) {
                const std::vector<double> row = numbers(weights.items[i]);
                ASSERT_EQ(row.size(), form.s.nv()) << record;
                // Reals are written to 15 significant digits.
                for (size_t j = 0; j < row.size(); ++j) EXPECT_NEAR(row[j], form.s.weights[i][j], 1e-14) << record;
            }
        }
        // Read back: the same surface of the same classes.
        auto back = bsc::readRecords(text + "\n");
        ASSERT_TRUE(back->ok) << form.what;
        EXPECT_TRUE(back->warnings.empty()) << bsc::joined(back->warnings);
        size_t surfaces = 0;
        for (St_DataElement* e : back->repo.elements()) {
            // A rational surface comes back as a generic element and not as the class that wrote
            // it, so both kinds have to be recognised.
            if (!dynamic_cast<St_Surface*>(e) && !(e->isGeneric() && e->getDataType() == DataType_Surface)) continue;
            ++surfaces;
            EXPECT_EQ(e->isGeneric(), complex) << form.what;
            expectSurface(St_Surface::fetchSurface(e), form.s, std::string(form.what) + ", read back");
            if (auto* g = dynamic_cast<St_GenericDataElement*>(e)) {
                EXPECT_NE(dynamic_cast<St_BSplineSrfWts*>(g->findPart("RATIONAL_B_SPLINE_SURFACE", "RBSS")), nullptr);
            }
        }
        // Exactly one: none would mean that the record was lost, and the loop above would have
        // checked nothing.
        EXPECT_EQ(surfaces, 1u) << form.what;
    }
}

TEST_F(BSplineSurfaces, WrittenClosedFlagsAndEnumerations) {
    // An empty net is enough, because only the flags and enumerations are looked at.
    const St_PointNet net;
    const St_BaseBSplineSurface linearU(1, 3, net, true, true), open(3, 3, net, true, false);
    // Closed was asked for in both directions, but u has degree 1 and is written as .F.; v with
    // degree 3 keeps .T. This is the same rule by which a complex surface of degree 1 is not made
    // periodic on reading.
    EXPECT_EQ(linearU.uClosed.getEnum(), St_Enum::E_F);
    EXPECT_EQ(linearU.vClosed.getEnum(), St_Enum::E_T);
    EXPECT_EQ(open.uClosed.getEnum(), St_Enum::E_T);
    EXPECT_EQ(open.vClosed.getEnum(), St_Enum::E_F);
    EXPECT_EQ(open.surfaceForm.getEnum(), St_Enum::E_UNSPECIFIED_SURFACE_FORM);
    EXPECT_EQ(open.selfIntersect.getEnum(), St_Enum::E_F);
    const St_BSplineSurface simple(3, 3, net, {}, {}, {}, {}, true, false);
    EXPECT_EQ(simple.uClosed.getEnum(), St_Enum::E_T);
    EXPECT_EQ(simple.vClosed.getEnum(), St_Enum::E_F);
    EXPECT_EQ(simple.knotSpec.getEnum(), St_Enum::E_UNSPECIFIED_KNOT_TYPE);
    EXPECT_EQ(St_BSplineSrfKnts({}, {}, {}, {}).knotSpec.getEnum(), St_Enum::E_UNSPECIFIED_KNOT_TYPE);
    // An unwritten rational surface frees its parts (the sanitizers see a
    // leak or a double delete).
    auto* unwritten = new St_RationalBSplineSurface(new St_BaseBSplineSurface(), new St_BSplineSrfKnts(),
                                                    new St_BSplineSrfWts());
    // Three parts were passed in and the surface completes them to the seven of a rational
    // instance: the supertypes that hold no geometry are added by the surface itself.
    EXPECT_EQ(unwritten->parts.size(), 7u);
    // The parts were built by default and carry no net, so there is no surface to make. The call
    // is here to show that it returns an invalid handle and does not fail otherwise.
    EXPECT_FALSE(unwritten->getSurface(nullptr).IsValid());
    delete unwritten;
    // Drops what that last request may have recorded.
    bsc::takeWarnings();
}

// The independent kernel reads a written rational surface: a face on the
// quarter cylinder bounded by its two arcs and two lines, whose area is
// pi R H / 2.
TEST_F(BSplineSurfaces, TheIndependentKernelMeasuresAWrittenRationalSurface) {
    const char* peer = std::getenv("ZUNTO_PEER");
    // An empty value counts as not set. The test needs an outside program, so without one it is
    // skipped and not failed.
    if (!peer || !*peer) GTEST_SKIP() << "ZUNTO_PEER is not set: it names the independent kernel's program";
    const double R = 10.0, H = 5.0;
    const Surf s = quarterCylinder(R, H);
    Written w;
    build(s, w);
    // Makes sure that the surface is right in this kernel before it is handed to the other, so
    // that a wrong area points at the written file.
    expectSurface(St_Surface::fetchSurface(w.surface), s, "quarter cylinder");
    const std::string data = testfile::writtenRecords(w.repo) + "\n";
    const std::string surface = "#" + std::to_string(w.surface->getID());
    // The face below refers to the surface by number, so the record with this number must be the
    // complex instance.
    ASSERT_NE(data.find(surface + "=(BOUNDED_SURFACE()"), std::string::npos) << data;
    const std::string r = bsc::real(R), h = bsc::real(H);
    // The loop runs along the lower arc, up the line at (0, R), back along the upper arc and down
    // the line at (R, 0). The upper arc and the second line are defined in the other direction,
    // hence the .F. of their oriented edges. Numbers from 900001 up stay clear of those in the
    // repository.
    const std::string topology =
        "#900001=CARTESIAN_POINT('',(" + r + ",0.,0.));#900002=CARTESIAN_POINT('',(0.," + r + ",0.));"
        "#900003=CARTESIAN_POINT('',(0.," + r + "," + h + "));#900004=CARTESIAN_POINT('',(" + r + ",0.," + h + "));"
        "#900011=VERTEX_POINT('',#900001);#900012=VERTEX_POINT('',#900002);#900013=VERTEX_POINT('',#900003);"
        "#900014=VERTEX_POINT('',#900004);"
        "#900020=CARTESIAN_POINT('',(0.,0.,0.));#900021=CARTESIAN_POINT('',(0.,0.," + h + "));"
        "#900022=DIRECTION('',(0.,0.,1.));#900023=DIRECTION('',(1.,0.,0.));"
        "#900024=AXIS2_PLACEMENT_3D('',#900020,#900022,#900023);#900025=AXIS2_PLACEMENT_3D('',#900021,#900022,#900023);"
        "#900026=CIRCLE('',#900024," + r + ");#900027=CIRCLE('',#900025," + r + ");"
        "#900028=VECTOR('',#900022," + h + ");#900029=LINE('',#900002,#900028);#900030=LINE('',#900001,#900028);"
        "#900031=EDGE_CURVE('',#900011,#900012,#900026,.T.);#900032=EDGE_CURVE('',#900012,#900013,#900029,.T.);"
        "#900033=EDGE_CURVE('',#900014,#900013,#900027,.T.);#900034=EDGE_CURVE('',#900011,#900014,#900030,.T.);"
        "#900041=ORIENTED_EDGE('',*,*,#900031,.T.);#900042=ORIENTED_EDGE('',*,*,#900032,.T.);"
        "#900043=ORIENTED_EDGE('',*,*,#900033,.F.);#900044=ORIENTED_EDGE('',*,*,#900034,.F.);"
        "#900050=EDGE_LOOP('',(#900041,#900042,#900043,#900044));#900051=FACE_OUTER_BOUND('',#900050,.T.);"
        "#900052=ADVANCED_FACE('',(#900051)," + surface + ",.T.);#900053=OPEN_SHELL('',(#900052));"
        "#900054=SHELL_BASED_SURFACE_MODEL('',(#900053));";
    const std::string file = testfile::shapeFile(data + topology, "MANIFOLD_SURFACE_SHAPE_REPRESENTATION", "#900054");
    const std::string path = tempPath("written_surface.stp");
    ASSERT_TRUE(writeWholeFile(path, file));
    const RunResult m = runProgram(peer, {"measure", path});
    // Removed before the results are looked at, so that a failing check leaves no file behind; the
    // messages carry its text instead.
    std::remove(path.c_str());
    ASSERT_EQ(m.exitCode, 0) << m.err << "\n" << file;
    // Finds a number in the program's output by its quoted key. A missing key gives NaN, which
    // fails both comparisons below and so cannot pass for a result.
    auto figure = [&](const char* key) {
        const std::string k = std::string("\"") + key + "\":";
        const size_t at = m.out.find(k);
        return at == std::string::npos ? NAN : std::strtod(m.out.c_str() + at + k.size(), nullptr);
    };
    EXPECT_EQ(figure("faces"), 1.0) << m.out;
    const double area = Zr_Def::TARVPI * R * H / 2.0;
    // For R = 10 and H = 5 the area is about 78.54. A surface written without its weights would
    // bulge away from the cylinder and miss this value.
    EXPECT_NEAR(figure("area"), area, 1e-6 * area) << m.out << "\n" << file;
}

// --- the corpus ----------------------------------------------------------------------

// The surface an element's own numbers give, for the independent
// evaluation; false for other elements.
bool referenceOf(const St_DataElement* e, Surf& s) {
    // The degrees and the net come through a base class that the simple surface and the part of a
    // complex instance have in common; the knots and weights have no such base here and are
    // collected through pointers.
    const St_BSplineSurfaceAttributes* a = nullptr;
    const TARVDynamicArray<double>*uk = nullptr, *vk = nullptr;
    const TARVDynamicArray<int32_t>*um = nullptr, *vm = nullptr;
    const St_WeightNet* w = nullptr;
    if (const auto* b = dynamic_cast<const St_BSplineSurface*>(e)) {
        a = b;
        uk = &b->uKnots;
        vk = &b->vKnots;
        um = &b->uMultiplicities;
        vm = &b->vMultiplicities;
    } else if (const auto* g = dynamic_cast<const St_GenericDataElement*>(e)) {
        a = dynamic_cast<const St_BaseBSplineSurface*>(g->findPart("B_SPLINE_SURFACE", "BSPSR"));
        const auto* k = dynamic_cast<const St_BSplineSrfKnts*>(g->findPart("B_SPLINE_SURFACE_WITH_KNOTS", "BSSWK"));
        // A complex instance without listed knots is not a reference, so surfaces with implicit
        // knots are left out here, as they are in the count made from the text.
        if (!a || !k) return false;
        const auto* wt = dynamic_cast<const St_BSplineSrfWts*>(g->findPart("RATIONAL_B_SPLINE_SURFACE", "RBSS"));
        uk = &k->uKnots;
        vk = &k->vKnots;
        um = &k->uMultiplicities;
        vm = &k->vMultiplicities;
        w = wt ? &wt->weightsData : nullptr;
    } else {
        return false;
    }
    s.p = a->uDegree;
    s.q = a->vDegree;
    s.poles.clear();
    s.weights.clear();
    for (const auto& row : a->controlPoints) {
        s.poles.emplace_back();
        for (St_DataElement* q : row) {
            // A missing reference or one to another type makes the surface unusable. s is then
            // partly filled, so callers must not use it after false.
            const auto* point = dynamic_cast<const St_Point*>(q);
            if (!point) return false;
            const TARVPoint3D c = point->coords();
            s.poles.back().push_back({c.x(), c.y(), c.z()});
        }
    }
    // Without a weights part the weights stay empty, which marks the surface as not rational.
    if (w)
        for (const auto& row : *w) s.weights.emplace_back(row.begin(), row.end());
    s.uKnots.assign(uk->begin(), uk->end());
    s.vKnots.assign(vk->begin(), vk->end());
    s.uMults.assign(um->begin(), um->end());
    s.vMults.assign(vm->begin(), vm->end());
    return true;
}

// Reference i of a face's parameters (bounds 1, geometry 2), of a typed face
// or a generic one: the target, or the targets of a list of references.
std::vector<St_DataElement*> targetsAt(const St_DataElement* e, size_t i) {
    std::vector<St_DataElement*> out;
    if (const auto* face = dynamic_cast<const St_Face*>(e)) {
        // For a typed face the parameters are members, so only the numbers 1 and 2 have an answer,
        // and any other gives an empty list.
        if (i == 1) out.assign(face->bounds.begin(), face->bounds.end());
        if (i == 2) out.push_back(face->getSurfaceElement());
        return out;
    }
    const auto* g = dynamic_cast<const St_GenericDataElement*>(e);
    // A generic face is read by position. The size is tested before the value is taken, so a
    // record with too few parameters gives an empty list.
    if (!g || g->values().kind() != St_Value::List || i >= g->values().size()) return out;
    const St_Value& v = g->values()[i];
    // A single reference and a list of references are both accepted, so the caller can treat the
    // bounds and the one surface alike.
    if (v.kind() == St_Value::Reference) out.push_back(v.target());
    for (const St_Value& item : v)
        if (item.kind() == St_Value::Reference) out.push_back(item.target());
    return out;
}

// The vertex points of a face's edge loops (over typed bounds, loops, edges
// and vertices).
std::vector<TARVPoint3D> verticesOf(const St_DataElement* face) {
    std::vector<TARVPoint3D> out;
    for (St_DataElement* b : targetsAt(face, 1)) {
        const auto* bound = dynamic_cast<const St_FaceBound*>(b);
        const auto* loop = bound ? dynamic_cast<const St_EdgeLoop*>(bound->getBound()) : nullptr;
        // Bounds that are not edge loops are passed over, since they have no edges to take
        // vertices from.
        if (!loop) continue;
        // Each edge gives its start and its end, so a vertex where two edges of the loop meet is
        // returned twice. Missing edges, vertices and points are left out.
        for (const St_OrientedEdge* oriented : loop->getEdgeList())
            if (const St_Edge* edge = oriented->getEdge())
                for (const St_Vertex* v : {edge->giveStartVertex(), edge->giveEndVertex()})
                    if (v && v->getStPoint()) out.push_back(v->getStPoint()->coords());
    }
    return out;
}

// The distance from p to the surface: from its own inversion, or, where that
// finds a farther point (threads and other surfaces that wind), from Newton
// started at the nearest point of a sampling that follows the net.
double distanceTo(const Zr_BaseSurface3& s, const TARVPoint3D& p) {
    // The plain inversion is tried first because it is cheap and settles most points.
    const double d = (s.eval(s.invert(p)) - p).Length();
    const auto* bs = dynamic_cast<const Zr_BSSurface3*>(&s);
    // Good enough, or not a B-spline whose net could guide the sampling. The limit is the same
    // 1e-5 that the corpus test counts as close.
    if (d < 1e-5 || !bs) return d;
    const Zr_Domain U = s.uPrincipalRange(), V = s.vPrincipalRange();
    // Four steps for each pole with a small margin, limited to 2000: a direction with 10 poles
    // gets 4 * 14 = 56 steps. The limit bounds the cost on very large nets.
    const int n = std::min(2000, 4 * (bs->getDef().getNet().uSize() + 4));
    const int m = std::min(2000, 4 * (bs->getDef().getNet().vSize() + 4));
    TARVPoint2D best;
    // Starts above any distance, so the first sample with a finite distance is taken.
    double near = HUGE_VAL;
    for (int i = 0; i <= n; ++i)
        for (int j = 0; j <= m; ++j) {
            const TARVPoint2D uv(U.low() + U.length() * i / n, V.low() + V.length() * j / m);
            const double x = (s.eval(uv) - p).Length();
            if (x < near) {
                near = x;
                best = uv;
            }
        }
    // The smaller of the two, so the sampling can only improve on the inversion and a Newton run
    // that goes astray does no harm.
    return std::min(d, (s.eval(s.invertNewton(p, best)) - p).Length());
}

bool isBSplineSurfaceRecord(const std::string& body) {
    // A simple record is known by its first keyword. For a complex one, which starts with a
    // bracket, the surface part is searched for with its bracket, so that the knots part with the
    // longer name does not match.
    if (body.rfind("B_SPLINE_SURFACE_WITH_KNOTS(", 0) == 0 || body.rfind("BSSWK(", 0) == 0) return true;
    return body.rfind("(", 0) == 0 &&
           (body.find("B_SPLINE_SURFACE(") != std::string::npos || body.find("BSPSR(") != std::string::npos);
}

// Every B-spline surface of the corpus makes a kernel surface without a
// warning; a share of them evaluate as de Boor does on their numbers, and
// the vertices of the faces on them lie on them.
TEST_F(BSplineSurfaces, CorpusSurfacesLieWhereTheirFilesPutThem) {
    std::vector<std::string> files;
    for (const std::vector<std::string>& f : testfile::catalogue())
        if (f.size() >= 10 && (testfile::hasTag(f[9], "bspline") || testfile::hasTag(f[9], "rational")))
            files.push_back(f[0]);
    // Without a catalogue there is nothing to compare, and the test is skipped instead of passing
    // with no file read.
    if (files.empty()) GTEST_SKIP() << "no corpus catalogue at " << ZUNTO_CORPUS_DIR;
    size_t total = 0, vertices = 0, close = 0, rational = 0;
    for (const std::string& name : files) {
        auto r = bsc::readFile(testfile::corpusPath(name));
        // A file that gives no result is left out of the counts, and the checks at the end make
        // sure that something remained.
        if (!r) continue;
        size_t found = 0, made = 0;
        // Keeps the kernel surface of each element for the faces. These are handled in a second
        // pass, so it does not matter whether a face or its surface comes first in the repository.
        std::map<const St_DataElement*, Zr_BaseSurface3Handle> surfaces;
        for (St_DataElement* e : r->repo.elements()) {
            Surf s;
            if (!referenceOf(e, s)) continue;
            ++found;
            const Zr_BaseSurface3Handle h = St_Surface::fetchSurface(e);
            if (!h.IsValid()) continue;
            ++made;
            rational += !s.weights.empty();
            surfaces[e] = h;
            // The counter was raised above, so the 1st, 6th, 11th surface and so on are evaluated,
            // at 25 points each. Files with fewer than five surfaces still have their first one
            // checked.
            if (found % 5 == 1) expectSurface(h, s, name + " #" + std::to_string(e->getID()), 4, 1e-8);
        }
        const std::vector<std::string> w = bsc::takeWarnings();
        // Each surface with a usable reference must have given a kernel surface. The warnings are
        // taken out first and shown as the explanation.
        EXPECT_EQ(made, found) << name << "\n" << bsc::joined(w);
        // The count from the raw text shows records that the reader lost or took for something
        // else, which made and found could not reveal.
        EXPECT_EQ(found, bsc::countRecordsOf(testfile::corpusPath(name), isBSplineSurfaceRecord)) << name;
        // The faces' vertices on their surfaces, within the files' own
        // precision (a few files place some 2e-3 off).
        for (St_DataElement* e : r->repo.elements()) {
            // The name may be null and is tested before it is compared. Names are used here
            // because a face may be a typed or a generic element.
            if (!e->name() || (std::strcmp(e->name(), "ADVANCED_FACE") != 0 && std::strcmp(e->name(), "FACE_SURFACE") != 0))
                continue;
            const std::vector<St_DataElement*> geometry = targetsAt(e, 2);
            // Faces on planes, cylinders and the like have no entry in the map and are skipped.
            if (geometry.size() != 1 || !surfaces.count(geometry[0])) continue;
            const Zr_BaseSurface3Handle& h = surfaces[geometry[0]];
            for (const TARVPoint3D& p : verticesOf(e)) {
                const double d = distanceTo(*h, p);
                // A wide limit that also holds for files with coarse data; how many vertices lie
                // far closer is counted separately and judged at the end.
                EXPECT_LE(d, 5e-3) << name << " #" << e->getID() << " at (" << p.x() << ", " << p.y() << ", " << p.z()
                                   << ")";
                ++vertices;
                close += d <= 1e-5;
            }
        }
        total += made;
    }
    EXPECT_GT(total, 0u);
    // The corpus must include at least one rational surface, otherwise that form would go untested
    // here without notice.
    EXPECT_GT(rational, 0u);
    EXPECT_GT(vertices, 0u);
    // Most files place their vertices far more closely than that.
    EXPECT_GE(close, vertices * 85 / 100);
    std::printf("[          ] %zu B-spline surfaces (%zu rational) of %zu corpus files, %zu face vertices checked, "
                "%zu within 1e-5\n",
                total, rational, files.size(), vertices, close);
}

} // namespace
