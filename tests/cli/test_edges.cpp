// zunto edges: every EDGE_CURVE as the host receives it, checked against the
// curve ISO 10303-42 defines for the edge's geometry, worked out here from
// the file's own numbers (iso_curve_eval.h): the samples lie on that curve,
// the first at the start vertex and the last at the end vertex, and they run
// from one to the other in the direction same_sense gives. A vertex that the
// file puts off its curve is met within its own distance from the curve.
// Crafted files add intervals worked out by hand (closed edges, an arc across
// a circle's seam, a seam curve, a periodic B-spline across its seam, a
// clamped B-spline and a line run against their sense); the corpus gives the
// edges of real files.
#include "corpus_files.h"
#include "../geom/iso_curve_eval.h"
#include "json_reader.h"
#include "st_edge.h"
#include "st_surfacecurve.h"
#include "st_trimmed.h"
#include "test_file_read.h"
#include "zunto_run.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <sstream>
#include <string>
#include <vector>

namespace {

constexpr double kTwoPi = 2.0 * Zr_Def::TARVPI;

// One line of zunto edges.
struct EdgeLine {
    int id = 0;
    bool hasDomain = false;
    double lo = 0.0, hi = 0.0;
    TARVPoint3D start, end;
    std::vector<double> t;
    std::vector<TARVPoint3D> points;
};

bool point(const jsontest::Json* j, TARVPoint3D& out) {
    if (!j || j->kind != jsontest::Json::Array || j->items.size() != 3) return false;
    out = TARVPoint3D(j->items[0].number, j->items[1].number, j->items[2].number);
    return true;
}

::testing::AssertionResult parseLines(const std::string& out, std::vector<EdgeLine>& lines) {
    std::istringstream in(out);
    for (std::string text; std::getline(in, text);) {
        jsontest::Json j;
        if (!jsontest::JsonReader(text).parseDocument(j)) return ::testing::AssertionFailure() << "not JSON: " << text;
        EdgeLine e;
        const jsontest::Json* id = j.get("id");
        const jsontest::Json* domain = j.get("domain");
        const jsontest::Json* samples = j.get("samples");
        if (!id || !domain || !samples || !j.get("curve") || !point(j.get("start"), e.start) || !point(j.get("end"), e.end))
            return ::testing::AssertionFailure() << "fields missing: " << text;
        e.id = static_cast<int>(id->number);
        e.hasDomain = domain->kind == jsontest::Json::Array && domain->items.size() == 2;
        if (e.hasDomain) {
            e.lo = domain->items[0].number;
            e.hi = domain->items[1].number;
        }
        for (const jsontest::Json& s : samples->items) {
            if (s.items.size() != 4) return ::testing::AssertionFailure() << "a sample is no [t, x, y, z]: " << text;
            e.t.push_back(s.items[0].number);
            e.points.emplace_back(s.items[1].number, s.items[2].number, s.items[3].number);
        }
        lines.push_back(std::move(e));
    }
    return ::testing::AssertionSuccess();
}

// The element whose curve ISO defines the edge by: a surface or seam curve's
// curve_3d, a trimmed curve's basis.
const St_DataElement* isoGeometry(const St_DataElement* g) {
    for (int depth = 0; g && depth < 16; ++depth) {
        if (const auto* sc = dynamic_cast<const St_SurfaceCurveBase*>(g)) g = sc->curve3d;
        else if (const auto* tc = dynamic_cast<const St_TrimCurve*>(g)) g = tc->basisCurve;
        else return g;
    }
    return nullptr;
}

// The ISO curve of an element: points, nearest points and the period of
// its parameter (0 for none; a B-spline whose ends meet has its knot range).
class IsoCurve {
public:
    IsoCurve(const St_DataElement* e, double tol) : e_(e) {
        TARVPoint3D c, x, y;
        if (dynamic_cast<const St_Line*>(e)) {
            kind_ = Line;
        } else if (dynamic_cast<const St_Circle*>(e) || dynamic_cast<const St_Ellipse*>(e)) {
            kind_ = isoeval::frameOf(position(e), c, x, y) ? Ellipse : None;
            period_ = kTwoPi;
        } else if (dynamic_cast<const St_HyperBola*>(e) || dynamic_cast<const St_ParaBola*>(e)) {
            kind_ = isoeval::frameOf(position(e), c, x, y) ? Conic : None;
        } else {
            isoeval::Nurbs& d = nurbs_;
            if (isoeval::readNurbs(e, d) && isoeval::validKnots(d)) {
                kind_ = Spline;
                std::vector<double> u;
                for (size_t i = 0; i < d.knots.size(); ++i)
                    for (int k = 0; k < d.mults[i]; ++k) u.push_back(d.knots[i]);
                lo_ = u[static_cast<size_t>(d.degree)];
                hi_ = u[d.poles.size()];
                const int steps = 8 * static_cast<int>(d.knots.size()) + 32;
                for (int i = 0; i <= steps; ++i) {
                    const double t = lo_ + (hi_ - lo_) * i / steps;
                    table_.emplace_back(t, at(t));
                }
                if (TARVPoint::IsWithinTolerance(at(lo_), at(hi_), tol)) period_ = hi_ - lo_;
            }
        }
    }

    bool ok() const { return kind_ != None; }
    double period() const { return period_; }
    TARVPoint3D at(double t) const { return kind_ == Spline ? isoeval::deBoor(nurbs_, t) : isoeval::isoPoint(e_, t); }

    // The parameter of the curve point nearest p, and its distance.
    double project(const TARVPoint3D& p, double& dist) const {
        double a = 0.0, b = 0.0;
        switch (kind_) {
        case Line: {
            const auto* l = static_cast<const St_Line*>(e_);
            const auto* v = dynamic_cast<const St_Vector*>(l->dir.ptr());
            const double m = v ? v->magnitude : 0.0;
            const TARVPoint3D u = v ? isoeval::coordsOf(v->orientation).Normalized() : TARVPoint3D();
            const double t = m != 0.0 ? (p - isoeval::coordsOf(l->pnt)).dot(u) / m : 0.0;
            dist = (at(t) - p).Length();
            return t;
        }
        case Ellipse:
        case Conic: {
            // Around the parameter of the point's place in the frame.
            TARVPoint3D c, x, y;
            isoeval::frameOf(position(e_), c, x, y);
            const double px = (p - c).dot(x), py = (p - c).dot(y);
            double t0 = 0.0, w = Zr_Def::TARVPI;
            if (auto* ci = dynamic_cast<const St_Circle*>(e_)) t0 = std::atan2(py / ci->radius, px / ci->radius);
            else if (auto* el = dynamic_cast<const St_Ellipse*>(e_)) t0 = std::atan2(py / el->semiAxis2, px / el->semiAxis1);
            else if (auto* hy = dynamic_cast<const St_HyperBola*>(e_)) t0 = std::asinh(py / hy->semiImagAxis);
            else if (auto* pa = dynamic_cast<const St_ParaBola*>(e_)) t0 = py / (2.0 * pa->focalDist);
            if (kind_ == Conic) w = 1.0 + std::fabs(t0);
            std::vector<std::pair<double, TARVPoint3D>> table;
            for (int i = 0; i <= 256; ++i) {
                const double t = t0 - w + 2.0 * w * i / 256;
                table.emplace_back(t, at(t));
            }
            bracket(table, p, a, b);
            break;
        }
        case Spline: bracket(table_, p, a, b); break;
        case None: dist = HUGE_VAL; return NAN;
        }
        // Golden section on the squared distance.
        const double g = 0.5 * (std::sqrt(5.0) - 1.0);
        auto f = [&](double t) {
            const TARVPoint3D d = at(t) - p;
            return d.dot(d);
        };
        double c1 = b - g * (b - a), c2 = a + g * (b - a), f1 = f(c1), f2 = f(c2);
        for (int i = 0; i < 64 && b - a > 0.0; ++i) {
            if (f1 < f2) {
                b = c2;
                c2 = c1;
                f2 = f1;
                c1 = b - g * (b - a);
                f1 = f(c1);
            } else {
                a = c1;
                c1 = c2;
                f1 = f2;
                c2 = a + g * (b - a);
                f2 = f(c2);
            }
        }
        const double t = 0.5 * (a + b);
        dist = (at(t) - p).Length();
        return t;
    }

private:
    enum Kind { None, Line, Ellipse, Conic, Spline };
    // The parameters on either side of the table's point nearest p.
    static void bracket(const std::vector<std::pair<double, TARVPoint3D>>& table, const TARVPoint3D& p, double& a, double& b) {
        size_t best = 0;
        double d2 = HUGE_VAL;
        for (size_t i = 0; i < table.size(); ++i) {
            const TARVPoint3D d = table[i].second - p;
            if (d.dot(d) < d2) {
                d2 = d.dot(d);
                best = i;
            }
        }
        a = table[best > 0 ? best - 1 : 0].first;
        b = table[std::min(best + 1, table.size() - 1)].first;
    }
    static const St_DataElement* position(const St_DataElement* e) {
        if (auto* k = dynamic_cast<const St_Conic*>(e)) return k->position;
        return nullptr;
    }
    const St_DataElement* e_;
    Kind kind_ = None;
    double period_ = 0.0;
    double lo_ = 0.0, hi_ = 0.0;
    // A B-spline's data, read once, and its points at even steps.
    isoeval::Nurbs nurbs_;
    std::vector<std::pair<double, TARVPoint3D>> table_;
};

// x taken into (-p/2, p/2] for a period p; x itself without one.
double wrapped(double x, double p) { return p > 0.0 ? x - p * std::ceil(x / p - 0.5) : x; }

// The diagonal of the box of the file's vertex points.
double modelSize(const testfile::Read& r) {
    TARVBox3D box;
    for (const St_Vertex* v : r.all<St_Vertex>())
        if (v->getStPoint()) box.ExtendTo(v->getStPoint()->coords());
    return box.diagonal();
}

// What is wrong with the line of the edge, checked from the file's numbers
// within tol; empty when nothing is.
std::string problemOf(const EdgeLine& line, const St_Edge* edge, double tol) {
    std::ostringstream why;
    if (!edge) return "no EDGE_CURVE";
    const St_Vertex* vs = edge->start.get();
    const St_Vertex* ve = edge->end.get();
    if (!vs || !ve || !vs->getStPoint() || !ve->getStPoint()) return "the file gives no vertex points";
    const TARVPoint3D ps = vs->getStPoint()->coords(), pe = ve->getStPoint()->coords();
    if (!TARVPoint::IsWithinTolerance(line.start, ps, tol) || !TARVPoint::IsWithinTolerance(line.end, pe, tol))
        return "start or end is not the vertex's point";
    const St_DataElement* g = isoGeometry(edge->geometry);
    const IsoCurve iso(g, tol);
    if (!iso.ok()) return std::string("no ISO curve for the geometry ") + (g && g->name() ? g->name() : "(none)");
    if (!line.hasDomain || line.points.size() < 2) return "no domain";
    if (line.t.front() != line.lo || line.t.back() != line.hi || !(line.lo <= line.hi))
        return "the samples do not run over the domain from low to high";
    // On the curve, in the direction of same_sense.
    const double sign = edge->sameSense.getEnum() == St_Enum::E_T ? 1.0 : -1.0;
    const double p = iso.period();
    double total = 0.0, previous = 0.0;
    for (size_t i = 0; i < line.points.size(); ++i) {
        double d = 0.0;
        const double u = iso.project(line.points[i], d);
        if (!(d <= tol)) {
            why << "sample " << i << " lies " << d << " off the curve";
            return why.str();
        }
        if (i > 0) {
            const double step = wrapped(sign * (u - previous), p);
            if (step < 0.0 && !TARVPoint::IsWithinTolerance(line.points[i], line.points[i - 1], tol)) {
                why << "sample " << i << " runs against same_sense";
                return why.str();
            }
            total += step;
        }
        previous = u;
    }
    // The ends at the vertices, within the file's own distance of the
    // vertices from the curve.
    double ds = 0.0, de = 0.0;
    iso.project(ps, ds);
    iso.project(pe, de);
    if (!TARVPoint::IsWithinTolerance(line.points.front(), ps, ds + tol)) return "the first sample is not at the start vertex";
    if (!TARVPoint::IsWithinTolerance(line.points.back(), pe, de + tol)) return "the last sample is not at the end vertex";
    // A closed edge runs once round.
    if (vs == ve && p > 0.0 && std::fabs(total - p) > 1e-6 * p) {
        why << "the closed edge runs " << total << " of its period " << p;
        return why.str();
    }
    return std::string();
}

// Every edge line of the file checks out, and every EDGE_CURVE has one.
void expectEdgesOnTheirCurves(const std::string& path, const std::vector<EdgeLine>& lines) {
    testfile::Read r;
    testfile::readInto(testfile::slurp(path), r);
    ASSERT_TRUE(r.ok) << path;
    std::map<int, const St_Edge*> edges;
    for (const St_Edge* e : r.all<St_Edge>()) edges[e->getID()] = e;
    EXPECT_EQ(lines.size(), edges.size()) << path;
    const double size = modelSize(r);
    const double tol = 1e-6 * size;
    size_t bad = 0;
    std::string first;
    for (const EdgeLine& line : lines) {
        const auto it = edges.find(line.id);
        const std::string why = problemOf(line, it == edges.end() ? nullptr : it->second, tol);
        if (why.empty()) continue;
        if (bad++ == 0) first = "#" + std::to_string(line.id) + ": " + why;
    }
    EXPECT_EQ(bad, 0u) << path << ", model size " << size << "; first: " << first;
}

RunResult runEdges(const std::string& path, const std::vector<std::string>& before = {}) {
    std::vector<std::string> args = before;
    for (const char* a : {"--quiet", "edges"}) args.push_back(a);
    args.push_back(path);
    args.push_back("--samples");
    args.push_back("4");
    return runProgram(ZUNTO_CLI, args);
}

// Unit: the file's own. A circle of radius 2 about z, a line from (1, 0, 0)
// along (0, 6, 0) per unit of its parameter, an ellipse of semi-axes 3 and
// 1, a seam curve over the line (5, 0, 0) + t (0, 0, 1), a periodic
// quadratic B-spline over uniform knots 0..8 (range [2, 6]) whose poles
// (1,0,0) (0,1,0) (-1,0,0) (0,-1,0) wrap (so it passes (0.5, -0.5, 0) at 5
// and (-0.5, 0.5, 0) at 3), and the cubic Bezier (0,0,0) (1,2,0) (3,2,0)
// (4,0,0) at 0.2 (0.704, 0.96, 0) and 0.8 (3.296, 0.96, 0).
const char* const kRecords =
    "#1=CARTESIAN_POINT('',(0.,0.,0.));#2=DIRECTION('',(0.,0.,1.));#3=DIRECTION('',(1.,0.,0.));"
    "#4=AXIS2_PLACEMENT_3D('',#1,#2,#3);#5=CIRCLE('',#4,2.);"
    "#10=CARTESIAN_POINT('',(1.0806046117362795,1.682941969615793,0.));#11=VERTEX_POINT('',#10);"
    "#12=EDGE_CURVE('',#11,#11,#5,.T.);#13=EDGE_CURVE('',#11,#11,#5,.F.);"
    "#20=CARTESIAN_POINT('',(1.7551651237807455,0.958851077208406,0.));#21=VERTEX_POINT('',#20);"
    "#22=CARTESIAN_POINT('',(1.7551651237807455,-0.958851077208406,0.));#23=VERTEX_POINT('',#22);"
    "#24=EDGE_CURVE('',#21,#23,#5,.F.);"
    "#30=CARTESIAN_POINT('',(1.,0.,0.));#31=DIRECTION('',(0.,1.,0.));#32=VECTOR('',#31,6.);#33=LINE('',#30,#32);"
    "#34=CARTESIAN_POINT('',(1.,12.,0.));#35=VERTEX_POINT('',#34);"
    "#36=CARTESIAN_POINT('',(1.,30.,0.));#37=VERTEX_POINT('',#36);"
    "#38=EDGE_CURVE('',#35,#37,#33,.T.);#39=EDGE_CURVE('',#37,#35,#33,.F.);"
    "#40=ELLIPSE('',#4,3.,1.);#41=CARTESIAN_POINT('',(0.,1.,0.));#42=VERTEX_POINT('',#41);"
    "#43=CARTESIAN_POINT('',(-3.,0.,0.));#44=VERTEX_POINT('',#43);#45=EDGE_CURVE('',#42,#44,#40,.T.);"
    "#50=CARTESIAN_POINT('',(5.,0.,0.));#51=VECTOR('',#2,1.);#52=LINE('',#50,#51);#53=PLANE('',#4);"
    "#54=PCURVE('',#53,#53);#55=SEAM_CURVE('',#52,(#54,#54),.PCURVE_S1.);#56=VERTEX_POINT('',#50);"
    "#57=CARTESIAN_POINT('',(5.,0.,4.));#58=VERTEX_POINT('',#57);#59=EDGE_CURVE('',#56,#58,#55,.T.);"
    "#60=CARTESIAN_POINT('',(1.,0.,0.));#61=CARTESIAN_POINT('',(0.,1.,0.));#62=CARTESIAN_POINT('',(-1.,0.,0.));"
    "#63=CARTESIAN_POINT('',(0.,-1.,0.));"
    "#64=B_SPLINE_CURVE_WITH_KNOTS('',2,(#60,#61,#62,#63,#60,#61),.UNSPECIFIED.,.T.,.F.,(1,1,1,1,1,1,1,1,1),"
    "(0.,1.,2.,3.,4.,5.,6.,7.,8.),.UNSPECIFIED.);"
    "#65=CARTESIAN_POINT('',(0.5,-0.5,0.));#66=VERTEX_POINT('',#65);"
    "#67=CARTESIAN_POINT('',(-0.5,0.5,0.));#68=VERTEX_POINT('',#67);#69=EDGE_CURVE('',#66,#68,#64,.T.);"
    "#70=CARTESIAN_POINT('',(4.,0.,0.));#71=CARTESIAN_POINT('',(1.,2.,0.));#72=CARTESIAN_POINT('',(3.,2.,0.));"
    "#73=B_SPLINE_CURVE_WITH_KNOTS('',3,(#1,#71,#72,#70),.UNSPECIFIED.,.F.,.F.,(4,4),(0.,1.),.UNSPECIFIED.);"
    "#74=CARTESIAN_POINT('',(3.296,0.96,0.));#75=VERTEX_POINT('',#74);"
    "#76=CARTESIAN_POINT('',(0.704,0.96,0.));#77=VERTEX_POINT('',#76);#78=EDGE_CURVE('',#75,#77,#73,.F.);";

class CliEdges : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(writeWholeFile(path_, testfile::exchangeText(kRecords))); }
    void TearDown() override { std::remove(path_.c_str()); }
    const std::string path_ = tempPath("edges.stp");
};

TEST_F(CliEdges, IntervalsWorkedOutByHandAndTheCurvesTheyTrace) {
    const RunResult r = runEdges(path_);
    ASSERT_EQ(r.exitCode, 0) << r.err;
    std::vector<EdgeLine> lines;
    ASSERT_TRUE(parseLines(r.out, lines));
    const struct {
        int id;
        double lo, hi;
    } kDomains[] = {
        {12, 1.0, 1.0 + kTwoPi},                              // closed, from the vertex's angle
        {13, -1.0 - kTwoPi, -1.0},                            // the same run the other way
        {24, -0.5 - kTwoPi, 0.5 - kTwoPi},                    // from 0.5 down across 0 to -0.5
        {38, 2.0, 5.0},                                       // the line from (1, 12) to (1, 30)
        {39, -5.0, -2.0},                                     // and back, against the line
        {45, 0.5 * Zr_Def::TARVPI, Zr_Def::TARVPI},           // a quarter of the ellipse
        {59, 0.0, 4.0},                                       // up the seam
        {69, 5.0, 7.0},                                       // across the B-spline's seam at 6 = 2
        {78, -0.8, -0.2},                                     // the Bezier from 0.8 back to 0.2
    };
    ASSERT_EQ(lines.size(), sizeof kDomains / sizeof kDomains[0]);
    for (size_t i = 0; i < lines.size(); ++i) {
        EXPECT_EQ(lines[i].id, kDomains[i].id);
        EXPECT_NEAR(lines[i].lo, kDomains[i].lo, 1e-9) << lines[i].id;
        EXPECT_NEAR(lines[i].hi, kDomains[i].hi, 1e-9) << lines[i].id;
    }
    expectEdgesOnTheirCurves(path_, lines);
}

// The host's values are divided by the length scale: a read scale changes
// nothing of what is printed.
TEST_F(CliEdges, PointsAreInTheFilesLengthUnitWhateverTheScale) {
    const RunResult plain = runEdges(path_);
    const RunResult scaled = runEdges(path_, {"--option", "ReadScaleFactor=25.4"});
    ASSERT_EQ(plain.exitCode, 0) << plain.err;
    ASSERT_EQ(scaled.exitCode, 0) << scaled.err;
    std::vector<EdgeLine> a, b;
    ASSERT_TRUE(parseLines(plain.out, a));
    ASSERT_TRUE(parseLines(scaled.out, b));
    ASSERT_EQ(a.size(), b.size());
    for (size_t i = 0; i < a.size(); ++i) {
        ASSERT_EQ(a[i].points.size(), b[i].points.size());
        EXPECT_NEAR(a[i].lo, b[i].lo, 1e-9) << a[i].id;
        EXPECT_NEAR(a[i].hi, b[i].hi, 1e-9) << a[i].id;
        EXPECT_TRUE(TARVPoint::IsWithinTolerance(a[i].start, b[i].start, 1e-12)) << a[i].id;
        for (size_t k = 0; k < a[i].points.size(); ++k)
            EXPECT_TRUE(TARVPoint::IsWithinTolerance(a[i].points[k], b[i].points[k], 1e-9)) << a[i].id << " sample " << k;
    }
}

class CorpusEdges : public corpus::FileTest {};

TEST_P(CorpusEdges, EveryEdgeRunsOnItsCurveFromStartToEnd) {
    const std::string path = corpus::path(GetParam());
    const RunResult r = runEdges(path);
    ASSERT_EQ(r.exitCode, 0) << r.err;
    std::vector<EdgeLine> lines;
    ASSERT_TRUE(parseLines(r.out, lines));
    expectEdgesOnTheirCurves(path, lines);
}

INSTANTIATE_TEST_SUITE_P(Files, CorpusEdges, ::testing::ValuesIn(corpus::withTable(corpus::filesInFolder())),
                         corpus::testName);

} // namespace
