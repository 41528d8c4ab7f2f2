// The geometric-set writer: host edges as TRIMMED_CURVEs that run from the
// edge's start to its end (lines, arcs, ellipses and B-splines, forward and
// reversed, in millimetres, inches and degrees), wire bodies as connected
// COMPOSITE_CURVEs in one shared GEOMETRIC_SET, acorns as points, lump
// edges as GEOMETRIC_CURVE_SETs, nothing empty; checked against the host's
// own curves, against our reader reading the saved file back and against
// the independent kernel.
#include "write_fixture.h"

#include "TARVBRepImporter.h"
#include "TARVEvents.h"
#include "Zr_Unit.h"
#include "corpus_files.h"
#include "st_compositecurve.h"
#include "st_conics.h"
#include "st_geomset.h"
#include "st_geomsetwriter.h"
#include "st_importcontext.h"
#include "st_optiondoc.h"
#include "st_point.h"
#include "st_trimmed.h"
#include "st_trimselect.h"

#include <cmath>
#include <deque>
#include <functional>
#include <initializer_list>
#include <map>
#include <set>
#include <vector>

using savetest::OptionValue;
using savetest::TempDir;
using savetest::WriterDocument;

namespace {

constexpr double kPi = 3.14159265358979323846;

// The catalogue's files whose tags hold one of the tags, as paths.
std::vector<std::string> filesTagged(std::initializer_list<const char*> tags) {
    std::vector<std::string> out;
    for (const auto& row : testfile::catalogue()) {
        if (row.size() < 10) continue;
        for (const char* t : tags)
            if (testfile::hasTag(row[9], t) && testfile::readable(corpus::path(row[0]))) {
                out.push_back(corpus::path(row[0]));
                break;
            }
    }
    return out;
}

// A kernel-written file beside the corpus, empty when it is not there.
std::string kernelWritten(const char* file) {
    const std::string p = corpus::folder() + "/../kernel-written/" + file;
    return testfile::readable(p) ? p : std::string();
}

// --- a host of wires and acorns over kernel curves -------------------------------

struct HostVertex {
    TARVReferenceHandle<TARVRefPoint3D> point;
};

struct HostEdge {
    TARVBaseCurve3DHandle curve;
    Zr_Domain domain;
    HostVertex* start = nullptr;
    HostVertex* end = nullptr;
};

struct HostBody {
    std::vector<HostEdge*> wires;
    std::vector<HostVertex*> acorn;
};

// A curve of no kind the host can describe.
class OddCurve : public TARVBaseCurve3D {};

class WireHost : public TARVDefaultBRepExporter {
public:
    WireHost() : TARVDefaultBRepExporter(nullptr) { SetOwnedOutside(); }

    HostVertex* vertex(const TARVPoint3D& p) {
        vertices_.emplace_back();
        vertices_.back().point = TARVReferenceHandle<TARVRefPoint3D>(new TARVRefPoint3D(p));
        return &vertices_.back();
    }
    // An edge over the curve and domain, its vertices at the curve's ends.
    HostEdge* edge(const TARVBaseCurve3DHandle& curve, const Zr_Domain& d) {
        edges_.push_back(HostEdge{curve, d, nullptr, nullptr});
        HostEdge* e = &edges_.back();
        if (curve.IsValid() && d.isFinite()) {
            e->start = vertex(curve->eval(d.low()));
            e->end = vertex(curve->eval(d.high()));
        }
        return e;
    }
    HostBody* body() {
        bodies_.emplace_back();
        return &bodies_.back();
    }
    static TARVIdentifier id(HostBody* b) { return TARVIdentifier(b, TARVBRepTypeBody, nullptr, "HostBody"); }
    static TARVIdentifier id(HostEdge* e) { return TARVIdentifier(e, TARVBRepTypeEdge, nullptr, "HostEdge"); }

    QELMResult GetGeometryExporter(TARVZrGeometryExporter*& exporter) override {
        exporter = &geometry_;
        return done();
    }
    QELMResult GetNumberOfWiresFromBody(const TARVIdentifier& b, int& n) override {
        n = static_cast<int>(as<HostBody>(b)->wires.size());
        return done();
    }
    QELMResult GetWireFromBody(const TARVIdentifier& b, int i, TARVIdentifier& wire) override {
        const auto& w = as<HostBody>(b)->wires;
        if (i < 0 || i >= static_cast<int>(w.size())) return notDone();
        wire = id(w[static_cast<size_t>(i)]);
        return done();
    }
    QELMResult GetNumberOfEdgesFromWire(const TARVIdentifier&, int& n) override {
        n = 1;
        return done();
    }
    QELMResult GetEdgeFromWire(const TARVIdentifier& wire, int, TARVIdentifier& edge) override {
        edge = wire;
        return done();
    }
    QELMResult GetCurveFromEdge(const TARVIdentifier& e, TARVIdentifier& curve) override {
        HostEdge* edge = as<HostEdge>(e);
        if (!edge->curve.IsValid()) return notDone();
        curve = TestCurveId(edge->curve.get());
        return done();
    }
    QELMResult GetDomainFromEdge(const TARVIdentifier& e, Zr_Domain& d) override {
        d = as<HostEdge>(e)->domain;
        return done();
    }
    QELMResult IsEdgeForward(const TARVIdentifier&, bool& forward) override {
        forward = true;
        return done();
    }
    QELMResult GetStartVertexFromEdge(const TARVIdentifier& e, TARVIdentifier& v) override {
        return vertexId(as<HostEdge>(e)->start, v);
    }
    QELMResult GetEndVertexFromEdge(const TARVIdentifier& e, TARVIdentifier& v) override {
        return vertexId(as<HostEdge>(e)->end, v);
    }
    QELMResult GetPointFromVertex(const TARVIdentifier& v, TARVIdentifier& point) override {
        point = TestPointId(as<HostVertex>(v)->point.get());
        return done();
    }
    QELMResult GetNumberOfAcornsFromBody(const TARVIdentifier& b, int& n) override {
        if (as<HostBody>(b)->acorn.empty()) return notDone();
        n = 1;
        return done();
    }
    QELMResult GetAcornFromBody(const TARVIdentifier& b, int i, TARVIdentifier& acorn) override {
        if (i != 0) return notDone();
        acorn = b;
        return done();
    }
    QELMResult GetNumberOfVerticesFromAcorn(const TARVIdentifier& a, int& n) override {
        n = static_cast<int>(as<HostBody>(a)->acorn.size());
        return done();
    }
    QELMResult GetVertexFromAcorn(const TARVIdentifier& a, int& i, TARVIdentifier& v) override {
        const auto& acorn = as<HostBody>(a)->acorn;
        if (i < 0 || i >= static_cast<int>(acorn.size())) return notDone();
        return vertexId(acorn[static_cast<size_t>(i)], v);
    }

private:
    template <class T>
    static T* as(const TARVIdentifier& i) {
        return static_cast<T*>(i.GetObject());
    }
    static QELMResult done() { return QELMResult(QELMResult::Success); }
    static QELMResult notDone() { return QELMResult(QELMResult::NotDone); }
    static QELMResult vertexId(HostVertex* v, TARVIdentifier& out) {
        if (!v) return notDone();
        out = TARVIdentifier(v, TARVBRepTypeVertex, nullptr, "HostVertex");
        return done();
    }

    TestGeometryExporter geometry_;
    std::deque<HostVertex> vertices_;
    std::deque<HostEdge> edges_;
    std::deque<HostBody> bodies_;
};

// --- helpers -------------------------------------------------------------------

TARVBaseCurve3DHandle reversed(const TARVBaseCurve3DHandle& c) {
    return TARVBaseCurve3DHandle(TARVCurve3D::Create(c, Zr_LinMap(-1.0, 0.0)).get());
}
TARVBaseCurve3DHandle mapped(const TARVBaseCurve3DHandle& c, double scale, double offset) {
    return TARVBaseCurve3DHandle(TARVCurve3D::Create(c, Zr_LinMap(scale, offset)).get());
}
TARVBaseCurve3DHandle circle(const TARVPoint3D& c, double r) {
    return TARVBaseCurve3DHandle(new TARVEllipse3D(c, TARVPoint3D(r, 0, 0), TARVPoint3D(0, r, 0)));
}

bool close(const TARVPoint3D& a, const TARVPoint3D& b, double rel) {
    const double m = std::max({1.0, a.Length(), b.Length()});
    return (a - b).Length() <= rel * m;
}

// The length of the curve over the domain by 20000 chords.
double chordLength(const TARVBaseCurve3D& c, const Zr_Domain& d) {
    const int n = 20000;
    double sum = 0.0;
    TARVPoint3D last = c.eval(d.low());
    for (int i = 1; i <= n; ++i) {
        const TARVPoint3D p = c.eval(d.low() + d.length() * i / n);
        sum += (p - last).Length();
        last = p;
    }
    return sum;
}

// A written trimmed curve evaluated at a fraction of its way from trim_1 to
// trim_2 (file units; angles by the writer's factor).
bool evalTrimmed(const St_TrimCurve& c, double angleFactor, double fraction, TARVPoint3D& out) {
    const auto* basis = dynamic_cast<const St_Curve*>(c.getBasis());
    if (!basis || !c.startTrim() || !c.endTrim()) return false;
    const TARVCurve3DHandle k = basis->getCurve();
    if (!k.IsValid()) return false;
    const bool angular = dynamic_cast<const St_Circle*>(basis) || dynamic_cast<const St_Ellipse*>(basis);
    const double f = angular ? 1.0 / angleFactor : 1.0;
    const double t1 = c.startTrim()->getParameter() * f, t2 = c.endTrim()->getParameter() * f;
    out = k->eval(t1 + fraction * (t2 - t1));
    return true;
}

// The end events of a run: each source object and what it became.
class EndEvents {
public:
    EndEvents() {
        handle_ = VOSKEventBus::Subscribe([this](const VOSKEvent& e) {
            if (const auto* end = dynamic_cast<const TARVEndTranslateEntityEvent*>(&e))
                if (end->GetTarget().GetEntityType() == TARVIdentifier::Edge)
                    edges.emplace_back(end->GetSource(), static_cast<const St_TrimCurve*>(end->GetTarget().GetObject()));
            if (const auto* p = dynamic_cast<const TARVEndProcessEntityEvent*>(&e)) processed.push_back(p->GetResult().code());
            if (const auto* s = dynamic_cast<const TARVStartTranslateEntityEvent*>(&e)) started.push_back(s->GetKind());
        });
    }
    ~EndEvents() { VOSKEventBus::Unsubscribe(handle_); }
    // Host edge and the trimmed curve it became, in order.
    std::vector<std::pair<TARVIdentifier, const St_TrimCurve*>> edges;
    std::vector<uint32_t> processed;
    std::vector<std::string> started;

private:
    int handle_ = 0;
};

// The output form: unit factor (file per host unit) and angle unit.
struct Output {
    const char* name;
    bool inch;
    bool degrees;
};
const Output kOutputs[] = {{"mm", false, false}, {"inch", true, false}, {"degrees", false, true}};

// A writer document for host data in `hostUnit`, written in mm or inch,
// with the angle option; the write factor is put back afterwards.
class Target {
public:
    Target(const Output& out, const Zr_Unit& hostUnit)
        : factor_(TARVOptionName::Zunto_Write_UnitFactor, TARVValue(1.0)),
          angles_(TARVOptionName::Zunto_Write_AngleInDegrees, TARVValue(out.degrees ? 1 : 0)) {
        EXPECT_TRUE(doc->Initialize().IsSuccess());
        EXPECT_TRUE(doc->SetUnit(out.inch ? TARVUnitInch : TARVUnitMillimeter).IsSuccess());
        doc->ManageImportUnit(hostUnit);
    }
    WriterDocument doc;

private:
    OptionValue factor_;
    OptionValue angles_;
};

std::string save(WriterDocument& doc, const TempDir& dir, const std::string& name) {
    const std::string path = dir.file(name);
    EXPECT_EQ(doc->Save(TARVFileHandle::OnPath(path.c_str())).code(), 0u) << path;
    return path;
}

// What our reader hands the host of a file: per wire edge (in body order)
// the curve at the start, middle and end of its domain, and the acorn
// points.
struct ReadBack {
    std::vector<std::array<TARVPoint3D, 3>> edges;
    std::vector<TARVPoint3D> points;
};

ReadBack readBack(const std::string& path) {
    ReadBack out;
    writetest::ReadFile file(path);
    TARVBRepExporter* s = file.source();
    if (!s) return out;
    int bodies = 0;
    s->GetNumberOfBodies(bodies);
    for (int i = 0; i < bodies; ++i) {
        TARVIdentifier body;
        s->GetBody(i, body);
        int wires = 0, acorns = 0;
        s->GetNumberOfWiresFromBody(body, wires);
        for (int w = 0; w < wires; ++w) {
            TARVIdentifier wire, curve;
            Zr_Domain d;
            if (!s->GetWireFromBody(body, w, wire).IsSuccess() || !s->GetCurveFromEdge(wire, curve).IsSuccess() ||
                !s->GetDomainFromEdge(wire, d).IsSuccess())
                continue;
            const auto* k = static_cast<const TARVBaseCurve3D*>(curve.GetObject());
            out.edges.push_back({k->eval(d.low()), k->eval(0.5 * (d.low() + d.high())), k->eval(d.high())});
        }
        s->GetNumberOfAcornsFromBody(body, acorns);
        for (int a = 0; a < acorns; ++a) {
            TARVIdentifier acorn;
            int n = 0;
            if (!s->GetAcornFromBody(body, a, acorn).IsSuccess()) continue;
            s->GetNumberOfVerticesFromAcorn(acorn, n);
            for (int j = 0; j < n; ++j) {
                int index = j;
                TARVIdentifier v, p;
                double c[3];
                if (s->GetVertexFromAcorn(acorn, index, v).IsSuccess() && s->GetPointFromVertex(v, p).IsSuccess() &&
                    file.source()->geometry().GetCartesianPointData(p, c).IsSuccess())
                    out.points.push_back(TARVPoint3D(c[0], c[1], c[2]));
            }
        }
    }
    return out;
}

// The independent kernel's program, empty when ZUNTO_PEER is not set.
std::string peerProgram() {
    const char* p = peermeasure::program();
    return p ? p : std::string();
}

// The first record of the geometry (sets, curves, points) with an omitted
// value, empty when none has one.
std::string omittedInGeometry(const std::string& text) {
    size_t at = 0;
    while (at < text.size()) {
        const size_t end = text.find(";\n", at);
        const std::string r = text.substr(at, end == std::string::npos ? std::string::npos : end - at);
        at = end == std::string::npos ? text.size() : end + 2;
        if (r.find('$') == std::string::npos) continue;
        for (const char* name : {"GEOMETRIC_SET", "GEOMETRIC_CURVE_SET", "TRIMMED_CURVE", "COMPOSITE_CURVE", "CARTESIAN_POINT",
                                 "LINE(", "CIRCLE(", "ELLIPSE(", "B_SPLINE", "VECTOR(", "DIRECTION(", "AXIS2_PLACEMENT"})
            if (r.find(name) != std::string::npos) return r;
    }
    return std::string();
}

// --- trims -----------------------------------------------------------------------

// Edges of every curve kind, forward and reversed, with parameter maps;
// an arc through the seam of its circle and a whole circle. Each written
// TRIMMED_CURVE, evaluated at its trims, is the host edge's start and end
// in the written unit; its middle is the host's middle, so it runs the
// edge's way round. Our reader reads the saved file back to the same
// curves and the independent kernel measures the hosts' lengths.
TEST(GeomSetWriter, TrimmedCurvesRunFromTheEdgesStartToItsEndInEveryOutputForm) {
    EngineSession engine;
    const TARVBaseCurve3DHandle line(new TARVLine3D(TARVPoint3D(1, 2, 3), TARVPoint3D(0.6, 0.8, 0)));
    const TARVBaseCurve3DHandle arc = circle(TARVPoint3D(5, -1, 2), 4.0);
    const TARVBaseCurve3DHandle ellipse(new TARVEllipse3D(TARVPoint3D(0, 0, 1), TARVPoint3D(6, 0, 0), TARVPoint3D(0, 0, 2.5)));
    const TARVBaseCurve3DHandle spline(new TARVBSCurve3D(ellipse->bspline(Zr_Domain(0.0, 3.0), 1e-9)));
    struct Case {
        const char* what;
        TARVBaseCurve3DHandle curve;
        Zr_Domain domain;
    };
    const std::vector<Case> cases = {
        {"line", line, Zr_Domain(2.0, 7.0)},
        {"line reversed", reversed(line), Zr_Domain(-7.0, -2.0)},
        {"line mapped", mapped(line, 2.5, -1.0), Zr_Domain(0.5, 3.0)},
        {"arc", arc, Zr_Domain(0.3, 2.0)},
        {"arc reversed through the seam", reversed(arc), Zr_Domain(-0.5, 0.5)},
        {"arc reversed", reversed(arc), Zr_Domain(-5.0, -4.0)},
        {"ellipse mapped", mapped(ellipse, 2.0, 0.5), Zr_Domain(0.25, 1.5)},
        {"ellipse reversed", reversed(ellipse), Zr_Domain(-2.0, 1.0)},
        {"whole circle", arc, Zr_Domain(0.0, 2.0 * kPi)},
        {"spline", spline, Zr_Domain(0.5, 2.5)},
        {"spline reversed", reversed(spline), Zr_Domain(-2.5, -0.5)},
    };
    const std::string peer = peerProgram();
    for (const Output& out : kOutputs) {
        const std::string where = out.name;
        WireHost host;
        HostBody* body = host.body();
        double length = 0.0;
        for (const Case& c : cases) {
            body->wires.push_back(host.edge(c.curve, c.domain));
            length += chordLength(*c.curve, c.domain);
        }
        Target target(out, Zr_Unit::mm);
        const double scale = out.inch ? 1.0 / 25.4 : 1.0;
        St_GeomSetWriter writer(&host, nullptr, nullptr, &*target.doc);
        EXPECT_NEAR(writer.lengthScale(), scale, 1e-15) << where;
        EXPECT_EQ(writer.angleFactor(), out.degrees ? 180.0 / kPi : 1.0) << where;
        for (HostEdge* e : body->wires) EXPECT_EQ(writer.writeWireEdge(WireHost::id(e)).code(), 0u) << where;
        ASSERT_EQ(writer.curves().size(), cases.size()) << where;
        for (size_t i = 0; i < cases.size(); ++i) {
            const Case& c = cases[i];
            const St_TrimCurve& t = *writer.curves()[i];
            for (double f : {0.0, 0.5, 1.0}) {
                TARVPoint3D p;
                ASSERT_TRUE(evalTrimmed(t, writer.angleFactor(), f, p)) << where << " " << c.what;
                const TARVPoint3D expect = c.curve->eval(c.domain.low() + f * c.domain.length()) * scale;
                EXPECT_TRUE(close(p, expect, 1e-9)) << where << " " << c.what << " at " << f << ": " << p.x() << " "
                                                    << p.y() << " " << p.z();
            }
        }
        ASSERT_TRUE(writer.makeCurveSetBody());
        ASSERT_TRUE(target.doc->AddBody(writer.body(), false));
        TempDir dir;
        const std::string path = save(target.doc, dir, "trims.stp");
        const std::string text = testfile::slurp(path);
        EXPECT_EQ(omittedInGeometry(text), "") << where;
        if (out.degrees) {
            EXPECT_NE(text.find("'DEGREE'"), std::string::npos);
        }

        const ReadBack back = readBack(path);
        ASSERT_EQ(back.edges.size(), cases.size()) << where;
        for (size_t i = 0; i < cases.size(); ++i)
            for (int k = 0; k < 3; ++k) {
                const Case& c = cases[i];
                const TARVPoint3D expect = c.curve->eval(c.domain.low() + 0.5 * k * c.domain.length()) * scale;
                EXPECT_TRUE(close(back.edges[i][static_cast<size_t>(k)], expect, 1e-9)) << where << " " << c.what << " " << k;
            }
        if (peer.empty()) continue;
        const std::string m = writetest::peerMeasure(peer.c_str(), path);
        ASSERT_FALSE(m.empty()) << path;
        EXPECT_EQ(writetest::figure(m, "free_edges"), std::vector<double>{double(cases.size())}) << where << m;
        const std::vector<double> wire = writetest::figure(m, "wire_length");
        ASSERT_EQ(wire.size(), 1u) << m;
        // The kernel integrates lengths numerically (to some 1e-5 on long
        // elliptic arcs); an arc run the wrong way round is off by far more.
        EXPECT_TRUE(writetest::near(wire[0], length, 1e-4)) << where << " " << wire[0] << " != " << length;
    }
    if (peer.empty()) GTEST_SKIP() << peermeasure::kNoPeer;
}

// --- composites ----------------------------------------------------------------

// A square given out of order with two sides reversed, an edge far away and
// an edge listed twice: one closed composite of the square's four sides,
// chained end to start, and one open composite; a second wire body adds its
// composite to the same set.
TEST(GeomSetWriter, WireBodiesBecomeConnectedCompositesInOneSharedSet) {
    EngineSession engine;
    WireHost host;
    auto side = [&](const TARVPoint3D& a, const TARVPoint3D& b) {
        return host.edge(TARVBaseCurve3DHandle(new TARVLine3D(a, b - a)), Zr_Domain(0.0, 1.0));
    };
    const TARVPoint3D p0(0, 0, 0), p1(10, 0, 0), p2(10, 10, 0), p3(0, 10, 0);
    HostEdge* s0 = side(p0, p1);
    HostEdge* s1 = side(p2, p1); // reversed against the square's run
    HostEdge* s2 = side(p2, p3);
    HostEdge* s3 = side(p0, p3); // reversed
    HostEdge* far = side(TARVPoint3D(50, 0, 0), TARVPoint3D(60, 0, 0));
    HostBody* first = host.body();
    first->wires = {s2, far, s0, s3, s1, s0};
    HostBody* second = host.body();
    second->wires.push_back(host.edge(circle(TARVPoint3D(0, 0, 20), 3.0), Zr_Domain(0.0, 2.0 * kPi)));

    Target target(kOutputs[0], Zr_Unit::mm);
    St_GeomSetBody* shared = nullptr;
    EndEvents events;
    {
        St_GeomSetWriter writer(&host, nullptr, nullptr, &*target.doc);
        EXPECT_TRUE(writer.writeWireBodyEdges(WireHost::id(first), shared));
    }
    ASSERT_NE(shared, nullptr);
    EXPECT_EQ(std::count(events.started.begin(), events.started.end(), "WireEdge"), 5) << "each edge once";
    {
        St_GeomSetWriter writer(&host, nullptr, nullptr, &*target.doc);
        St_GeomSetBody* before = shared;
        EXPECT_TRUE(writer.writeWireBodyEdges(WireHost::id(second), shared));
        EXPECT_EQ(shared, before);
    }
    ASSERT_EQ(shared->elements.size(), 3u);
    ASSERT_NE(dynamic_cast<St_GeomBndedSrfShapeRepresentation*>(shared->getBrep()), nullptr);
    const size_t expectSegments[] = {4, 1, 1};
    const bool expectClosed[] = {true, false, true};
    for (size_t k = 0; k < 3; ++k) {
        auto* composite = dynamic_cast<St_CompositeCrv*>(shared->elements[k]);
        ASSERT_NE(composite, nullptr) << k;
        const TARVDynamicArray<St_CompCrvSeg*> segments = composite->getSegments();
        ASSERT_EQ(segments.size(), expectSegments[k]) << k;
        std::vector<std::pair<TARVPoint3D, TARVPoint3D>> ends;
        for (size_t j = 0; j < segments.size(); ++j) {
            const St_CompCrvSeg* s = segments[j];
            const bool last = j + 1 == segments.size();
            EXPECT_EQ(s->transition.getEnum(), last && !expectClosed[k] ? St_Enum::E_DISCONTINUOUS : St_Enum::E_CONTINUOUS)
                << k << " " << j;
            const auto* t = dynamic_cast<const St_TrimCurve*>(s->getParentCurve());
            ASSERT_NE(t, nullptr);
            TARVPoint3D a, b;
            ASSERT_TRUE(evalTrimmed(*t, 1.0, 0.0, a) && evalTrimmed(*t, 1.0, 1.0, b));
            if (s->sameSense.getEnum() == St_Enum::E_F) std::swap(a, b);
            ends.emplace_back(a, b);
        }
        for (size_t j = 0; j + 1 < ends.size(); ++j) EXPECT_TRUE(close(ends[j].second, ends[j + 1].first, 1e-12)) << k << " " << j;
        EXPECT_EQ(close(ends.back().second, ends.front().first, 1e-12), expectClosed[k]) << k;
    }
    // The square starts at the first edge met and runs its way.
    const auto* square = dynamic_cast<St_CompositeCrv*>(shared->elements[0]);
    EXPECT_EQ(square->getSegments()[0]->sameSense.getEnum(), St_Enum::E_T);

    ASSERT_TRUE(target.doc->AddBody(shared, false));
    TempDir dir;
    const std::string path = save(target.doc, dir, "composites.stp");
    EXPECT_EQ(readBack(path).edges.size(), 6u);
    const std::string peer = peerProgram();
    if (peer.empty()) GTEST_SKIP() << peermeasure::kNoPeer;
    const std::string m = writetest::peerMeasure(peer.c_str(), path);
    EXPECT_EQ(writetest::figure(m, "free_edges"), std::vector<double>{6}) << m;
    const std::vector<double> wire = writetest::figure(m, "wire_length");
    ASSERT_EQ(wire.size(), 1u) << m;
    EXPECT_TRUE(writetest::near(wire[0], 40.0 + 10.0 + 6.0 * kPi, 1e-9)) << m;
}

// --- nothing empty -------------------------------------------------------------

// Edges whose curve the host cannot describe, that have no curve or no
// bounded domain write nothing: no trimmed curve, no composite, no shared
// set. A point the host refuses is left out with the host's result in its
// end event; an acorn of refused points makes no body.
TEST(GeomSetWriter, WhatCannotBeWrittenLeavesNoEmptyRecord) {
    EngineSession engine;
    WireHost host;
    HostBody* wires = host.body();
    wires->wires.push_back(host.edge(TARVBaseCurve3DHandle(new OddCurve()), Zr_Domain(0.0, 1.0)));
    wires->wires.push_back(host.edge(TARVBaseCurve3DHandle(), Zr_Domain(0.0, 1.0)));
    wires->wires.push_back(host.edge(circle(TARVPoint3D(), 1.0), Zr_Domain()));
    wires->wires.push_back(host.edge(circle(TARVPoint3D(), 1.0), Zr_Domain(1.0, 1.0)));
    const double nan = std::nan("");
    HostBody* refused = host.body();
    refused->acorn = {host.vertex(TARVPoint3D(nan, 0, 0))};
    HostBody* points = host.body();
    points->acorn = {host.vertex(TARVPoint3D(nan, 0, 0)), host.vertex(TARVPoint3D(1, 2, 3))};

    Target target(kOutputs[1], Zr_Unit::mm);
    St_GeomSetBody* shared = nullptr;
    {
        St_GeomSetWriter writer(&host, nullptr, nullptr, &*target.doc);
        EXPECT_FALSE(writer.writeWireBodyEdges(WireHost::id(wires), shared));
        EXPECT_TRUE(writer.curves().isEmpty());
        EXPECT_FALSE(writer.makeCurveSetBody());
        EXPECT_EQ(writer.body(), nullptr);
    }
    EXPECT_EQ(shared, nullptr);
    {
        EndEvents events;
        St_GeomSetWriter writer(&host, nullptr, nullptr, &*target.doc);
        EXPECT_EQ(writer.writeAcornVertices(WireHost::id(refused)).code(), 0u);
        EXPECT_EQ(writer.body(), nullptr);
        ASSERT_EQ(events.processed.size(), 1u);
        EXPECT_NE(events.processed[0], 0u);
    }
    EndEvents events;
    St_GeomSetWriter writer(&host, nullptr, nullptr, &*target.doc);
    writer.writeAcornVertices(WireHost::id(points));
    EXPECT_EQ(events.processed, (std::vector<uint32_t>{QELMResult(QELMResult::NotDone).code(), 0u}));
    EXPECT_EQ(events.started, std::vector<std::string>{"AcornVertex"});
    auto* set = dynamic_cast<St_GeomCurveSetBody*>(writer.body());
    ASSERT_NE(set, nullptr);
    ASSERT_EQ(set->elements.size(), 1u);
    const auto* p = dynamic_cast<St_Point*>(set->elements[0]);
    ASSERT_NE(p, nullptr);
    EXPECT_TRUE(close(p->coords(), TARVPoint3D(1, 2, 3) * (1.0 / 25.4), 1e-15));
    EXPECT_NE(dynamic_cast<St_GeomBndedWirShapeRepresentation*>(set->getBrep()), nullptr);
    ASSERT_TRUE(target.doc->AddBody(set, false));
}

// --- files ---------------------------------------------------------------------

// The host's walk of a file through the stage as the write stage drives the
// writer: wires into the shared set, acorns as curve sets of their own, or
// (lumps) the lump edges as curve sets; the bodies saved.
// A written trimmed curve at its trims, and its host edge's ends, both in
// the written unit.
struct HostEnds {
    TARVPoint3D written[2];
    TARVPoint3D host[2];
};

struct Written {
    std::string path;
    int bodies = 0;
    std::vector<HostEnds> ends; // with events
};

Written writeFile(const std::string& in, const Output& out, bool lumps, const TempDir& dir, const std::string& name,
                  EndEvents* events = nullptr) {
    Written w;
    writetest::ReadFile file(in);
    writetest::HostSource* s = file.source();
    if (!s) return w;
    TARVUnit unit = TARVUnitUnknown;
    Zr_Unit hostUnit = Zr_Unit::mm;
    if (file.document()->GetUnit(unit).IsSuccess()) GetZrUnitFromTARVUnit(unit, hostUnit);
    Target target(out, hostUnit);
    St_ImportContext context(&*target.doc, file.document());
    St_GeomSetBody* shared = nullptr;
    std::vector<St_BaseBRepBody*> made;
    int bodies = 0;
    s->GetNumberOfBodies(bodies);
    for (int i = 0; i < bodies; ++i) {
        TARVIdentifier body;
        s->GetBody(i, body);
        s->LockBodyContext(body);
        int n = 0;
        if (lumps) {
            if (s->GetNumberOfLumpsFromBody(body, n).IsSuccess() && n > 0) {
                St_GeomSetWriter writer(s, &context, nullptr, &*target.doc);
                if (writer.writeLumpEdges(body)) made.push_back(writer.body());
            }
        } else {
            n = 0;
            if (s->GetNumberOfWiresFromBody(body, n).IsSuccess() && n > 0) {
                St_GeomSetWriter writer(s, &context, nullptr, &*target.doc);
                writer.writeWireBodyEdges(body, shared);
            }
            n = 0;
            if (s->GetNumberOfAcornsFromBody(body, n).IsSuccess() && n > 0) {
                St_GeomSetWriter writer(s, &context, nullptr, &*target.doc);
                writer.writeAcornVertices(body);
                if (writer.body()) made.push_back(writer.body());
            }
        }
        s->ReleaseBodyContext(body);
    }
    if (shared) made.push_back(shared);
    // The host curve of each written trimmed curve at its edge's ends.
    if (events) {
        const double scale = TARVOptionUtils::GetDoubleValue(St_OptionDoc::WriteFactor, 1.0);
        for (const auto& e : events->edges) {
            TARVIdentifier curve;
            Zr_Domain d;
            if (!e.second || !s->GetCurveFromEdge(e.first, curve).IsSuccess() || !s->GetDomainFromEdge(e.first, d).IsSuccess())
                continue;
            const auto* k = static_cast<const TARVBaseCurve3D*>(curve.GetObject());
            HostEnds h;
            const double angle = out.degrees ? 180.0 / kPi : 1.0;
            EXPECT_TRUE(evalTrimmed(*e.second, angle, 0.0, h.written[0]) && evalTrimmed(*e.second, angle, 1.0, h.written[1]));
            h.host[0] = k->eval(d.low()) * scale;
            h.host[1] = k->eval(d.high()) * scale;
            w.ends.push_back(h);
        }
    }
    for (St_BaseBRepBody* b : made) EXPECT_TRUE(target.doc->AddBody(b, false));
    w.bodies = static_cast<int>(made.size());
    if (!made.empty()) w.path = save(target.doc, dir, name);
    return w;
}

// Wire and point counts of what our reader hands over.
std::pair<size_t, size_t> counts(const std::string& path) {
    const ReadBack b = readBack(path);
    return {b.edges.size(), b.points.size()};
}

// The wires and points of every file with wires or sets, written as
// geometric sets: our reader reads as many curves and points back, the
// independent kernel measures as many free edges of the same length and,
// for files of nothing else, the same box; the same bytes twice.
TEST(GeomSetWriterFilesOfSets, WiresAndPointsRoundTrip) {
    EngineSession engine;
    std::vector<std::string> files = filesTagged({"wire", "geomset"});
    const std::vector<std::string> tagged = filesTagged({"assembly"});
    const std::set<std::string> assemblies(tagged.begin(), tagged.end());
    const std::string kw = kernelWritten("kw__bezier_curve_set.step");
    if (!kw.empty()) files.push_back(kw);
    if (files.empty()) GTEST_SKIP() << "no corpus file with wires or sets and no kernel-written curve set";
    const std::string peer = peerProgram();
    TempDir dir;
    for (const std::string& in : files) {
        const Written w = writeFile(in, kOutputs[0], false, dir, "sets.stp");
        ASSERT_FALSE(w.path.empty()) << in;
        EXPECT_EQ(counts(w.path), counts(in)) << in;
        auto bytes = [](const TempDir& d, const std::string& path) {
            std::string t = savetest::maskTimes(testfile::slurp(path));
            for (size_t at; (at = t.find(d.path())) != std::string::npos;) t.erase(at, d.path().size());
            return t;
        };
        const std::string first = bytes(dir, w.path);
        EXPECT_EQ(omittedInGeometry(first), "") << in;
        TempDir other;
        const Written again = writeFile(in, kOutputs[0], false, other, "sets.stp");
        EXPECT_TRUE(bytes(other, again.path) == first) << in << ": not the same bytes";
        // The kernel counts every instance of an assembly's parts; the set
        // holds each part's wires once.
        if (peer.empty() || assemblies.count(in)) continue;
        const std::string a = writetest::peerMeasure(peer.c_str(), in), b = writetest::peerMeasure(peer.c_str(), w.path);
        ASSERT_FALSE(b.empty()) << w.path;
        EXPECT_EQ(writetest::figure(b, "free_edges"), writetest::figure(a, "free_edges")) << in;
        const auto la = writetest::figure(a, "wire_length"), lb = writetest::figure(b, "wire_length");
        EXPECT_TRUE(la.size() == 1 && lb.size() == 1 && writetest::near(la[0], lb[0], 1e-6)) << in << "\n" << a << "\n" << b;
        if (writetest::figure(a, "faces") != std::vector<double>{0}) continue;
        const auto ba = writetest::figure(a, "box"), bb = writetest::figure(b, "box");
        ASSERT_EQ(ba.size(), 6u);
        ASSERT_EQ(bb.size(), 6u);
        for (size_t k = 0; k < 6; ++k) EXPECT_TRUE(writetest::near(ba[k], bb[k], 1e-6)) << in << " box " << k;
    }
    if (peer.empty()) GTEST_SKIP() << peermeasure::kNoPeer;
}

// Driven by the write stage, the wires of the kernel-written curve set reach
// the document as one shared set, handed over after the walk: the saved
// file holds both curves in one GEOMETRIC_SET, and the independent kernel
// measures the input's box and length.
TEST(GeomSetWriterFilesOfSets, TheWriteStageHandsTheSharedSetToTheDocument) {
    EngineSession engine;
    const std::string in = kernelWritten("kw__bezier_curve_set.step");
    if (in.empty()) GTEST_SKIP() << "no kernel-written curve set beside the corpus";
    writetest::ReadFile file(in);
    ASSERT_NE(file.source(), nullptr);
    Target target(kOutputs[0], Zr_Unit::mm);
    TARVImportRepresentation* rep = nullptr;
    ASSERT_EQ(target.doc->GetKorvaneImportRep(TARVRepType("BRep"), rep).code(), 0u);
    const TARVReferenceHandle<TARVImportRepresentation> held(rep);
    auto* stage = dynamic_cast<TARVBRepImporter*>(rep);
    ASSERT_NE(stage, nullptr);
    EXPECT_EQ(stage->DoImport(file.source()).code(), 0u);
    EXPECT_EQ(target.doc->GetNumberOfSolids(), 1);
    TempDir dir;
    const std::string path = save(target.doc, dir, "stage.stp");
    const std::string text = testfile::slurp(path);
    EXPECT_EQ(testfile::countRecords(text, "GEOMETRIC_SET"), 1u);
    EXPECT_EQ(testfile::countRecords(text, "COMPOSITE_CURVE"), 2u);
    EXPECT_EQ(counts(path), counts(in));
    const std::string peer = peerProgram();
    if (peer.empty()) GTEST_SKIP() << peermeasure::kNoPeer;
    const std::string a = writetest::peerMeasure(peer.c_str(), in), b = writetest::peerMeasure(peer.c_str(), path);
    for (const char* key : {"box", "wire_length", "free_edges"}) {
        const auto va = writetest::figure(a, key), vb = writetest::figure(b, key);
        ASSERT_EQ(va.size(), vb.size()) << key << "\n" << b;
        for (size_t k = 0; k < va.size(); ++k) EXPECT_TRUE(writetest::near(va[k], vb[k], 1e-6)) << key << " " << k << "\n" << b;
    }
}

// Points of a hand-made curve set keep their coordinates: in inch output
// they are the millimetre values over 25.4, and read back and measured in
// millimetres they are the file's.
TEST(GeomSetWriterFilesOfSets, PointsKeepTheirCoordinates) {
    EngineSession engine;
    TempDir dir;
    const std::string in = dir.file("points.stp");
    savetest::writeFile(in,
                        "ISO-10303-21;\nHEADER;\nFILE_DESCRIPTION((''),'2;1');\n"
                        "FILE_NAME('points','2026-01-01T00:00:00',(''),(''),'','','');\n"
                        "FILE_SCHEMA(('AUTOMOTIVE_DESIGN'));\nENDSEC;\nDATA;\n"
                        "#1=GEOMETRICALLY_BOUNDED_WIREFRAME_SHAPE_REPRESENTATION('',(#2),#10);\n"
                        "#2=GEOMETRIC_CURVE_SET('',(#3,#4,#5));\n"
                        "#3=CARTESIAN_POINT('',(1.,2.,3.));\n"
                        "#4=CARTESIAN_POINT('',(-4.5,0.25,10.));\n"
                        "#5=CARTESIAN_POINT('',(7.,-8.,0.125));\n"
                        "#10=(GEOMETRIC_REPRESENTATION_CONTEXT(3)GLOBAL_UNCERTAINTY_ASSIGNED_CONTEXT((#14))"
                        "GLOBAL_UNIT_ASSIGNED_CONTEXT((#11,#12,#13))REPRESENTATION_CONTEXT('',''));\n"
                        "#11=(LENGTH_UNIT()NAMED_UNIT(*)SI_UNIT(.MILLI.,.METRE.));\n"
                        "#12=(NAMED_UNIT(*)PLANE_ANGLE_UNIT()SI_UNIT($,.RADIAN.));\n"
                        "#13=(NAMED_UNIT(*)SI_UNIT($,.STERADIAN.)SOLID_ANGLE_UNIT());\n"
                        "#14=UNCERTAINTY_MEASURE_WITH_UNIT(LENGTH_MEASURE(1.E-07),#11,'distance_accuracy_value','');\n"
                        "ENDSEC;\nEND-ISO-10303-21;\n");
    const std::vector<TARVPoint3D> given = {TARVPoint3D(1, 2, 3), TARVPoint3D(-4.5, 0.25, 10), TARVPoint3D(7, -8, 0.125)};
    const Written w = writeFile(in, kOutputs[1], false, dir, "points-inch.stp");
    ASSERT_EQ(w.bodies, 1);
    const std::string text = testfile::slurp(w.path);
    EXPECT_NE(text.find("GEOMETRIC_CURVE_SET('1',(#"), std::string::npos);
    EXPECT_NE(text.find("GEOMETRICALLY_BOUNDED_WIREFRAME_SHAPE_REPRESENTATION("), std::string::npos);
    EXPECT_NE(text.find("'INCH'"), std::string::npos);
    const ReadBack back = readBack(w.path);
    ASSERT_EQ(back.points.size(), given.size());
    for (size_t i = 0; i < given.size(); ++i)
        EXPECT_TRUE(close(back.points[i], given[i] * (1.0 / 25.4), 1e-12)) << i;
    const std::string peer = peerProgram();
    if (peer.empty()) GTEST_SKIP() << peermeasure::kNoPeer;
    const auto box = writetest::figure(writetest::peerMeasure(peer.c_str(), w.path), "box");
    const std::vector<double> expect = {-4.5, -8, 0.125, 7, 2, 10};
    ASSERT_EQ(box.size(), 6u);
    for (size_t k = 0; k < 6; ++k) EXPECT_TRUE(writetest::near(box[k], expect[k], 1e-6)) << k << " " << box[k];
}

// The edges of solids written as curve sets of trimmed curves, in mm, inch
// and degree output: each trimmed curve's trims are its host edge's start
// and end in the written unit; the independent kernel reads one free edge
// per host edge and measures the solid's box.
TEST(GeomSetWriterFilesOfSets, LumpEdgesAsCurveSetsKeepTheSolidsEdges) {
    EngineSession engine;
    std::vector<std::string> files;
    for (const char* f : {"cq__red_cube_blue_cylinder.step"})
        if (testfile::readable(corpus::path(f))) files.push_back(corpus::path(f));
    const std::string kw = kernelWritten("kw__torus_void_cm.step");
    if (!kw.empty()) files.push_back(kw);
    if (files.empty()) GTEST_SKIP() << "no solid file of the corpus or the kernel-written files";
    const std::string peer = peerProgram();
    TempDir dir;
    for (const std::string& in : files)
        for (const Output& out : kOutputs) {
            const std::string where = in + " " + out.name;
            EndEvents events;
            const Written w = writeFile(in, out, true, dir, std::string("lumps-") + out.name + ".stp", &events);
            ASSERT_FALSE(w.path.empty()) << where;
            ASSERT_FALSE(w.ends.empty()) << where;
            for (size_t i = 0; i < w.ends.size(); ++i)
                for (int k = 0; k < 2; ++k)
                    EXPECT_TRUE(close(w.ends[i].written[k], w.ends[i].host[k], 1e-9)) << where << " " << i << " " << k;
            if (peer.empty()) continue;
            const std::string a = writetest::peerMeasure(peer.c_str(), in), b = writetest::peerMeasure(peer.c_str(), w.path);
            EXPECT_EQ(writetest::figure(b, "free_edges"), std::vector<double>{double(w.ends.size())}) << where << b;
            const auto ba = writetest::figure(a, "box"), bb = writetest::figure(b, "box");
            ASSERT_EQ(ba.size(), 6u);
            ASSERT_EQ(bb.size(), 6u) << b;
            for (size_t k = 0; k < 6; ++k) EXPECT_TRUE(writetest::near(ba[k], bb[k], 1e-6)) << where << " box " << k;
        }
    if (peer.empty()) GTEST_SKIP() << peermeasure::kNoPeer;
}

} // namespace
