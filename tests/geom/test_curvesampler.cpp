// The curve sampling behind `zunto curves`: a small file of lines, conics,
// B-splines (simple and rational complex), trimmed curves of both senses in
// degrees, and surface and seam curves, each sample compared with the point
// ISO 10303-42 puts at its parameter, worked out by hand below; the JSON
// lines read back to the same numbers; record order, the host's length unit
// and the sample count.
#include "TARVGeom.h"
#include "Zr_ErrMgr.h"
#include "iso_curve_eval.h"
#include "st_curvesampler.h"
#include "st_surfacecurve.h"
#include "st_trimmed.h"
#include "st_header.h"
#include "st_reader.h"
#include "st_repository.h"
#include "st_system.h"
#include "zunto_engine.h"

#include "test_file_read.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <functional>
#include <map>
#include <string>
#include <vector>

namespace {

constexpr double kPi = 3.14159265358979323846;
const double kW = 0.707106781186548;  // the written weight of the quarter circle

// Records in no particular order: references run forwards and backwards.
// Plane angles are in degrees (#72).
const char* const kRecords =
    "#1=TRIMMED_CURVE('',#20,(PARAMETER_VALUE(90.)),(PARAMETER_VALUE(180.)),.T.,.PARAMETER.);"
    "#2=TRIMMED_CURVE('',#20,(PARAMETER_VALUE(180.)),(PARAMETER_VALUE(90.)),.F.,.PARAMETER.);"
    "#3=SURFACE_CURVE('',#1,(#60),.CURVE_3D.);"
    "#4=SEAM_CURVE('',#10,(#60,#61),.CURVE_3D.);"
    "#10=LINE('',#11,#12);"
    "#11=CARTESIAN_POINT('',(1.,2.,3.));"
    "#12=VECTOR('',#13,2.);"
    "#13=DIRECTION('',(0.,3.,4.));"
    "#20=CIRCLE('',#21,2.);"
    "#21=AXIS2_PLACEMENT_3D('',#22,#23,#24);"
    "#22=CARTESIAN_POINT('',(1.,0.,0.));"
    "#23=DIRECTION('',(0.,0.,1.));"
    "#24=DIRECTION('',(0.,1.,0.));"
    "#30=ELLIPSE('',#31,1.,3.);"
    "#31=AXIS2_PLACEMENT_3D('',#32,$,$);"
    "#32=CARTESIAN_POINT('',(0.,0.,0.));"
    "#40=B_SPLINE_CURVE_WITH_KNOTS('',2,(#41,#42,#43,#44),.UNSPECIFIED.,.F.,.F.,(3,1,3),(0.,1.,2.),.UNSPECIFIED.);"
    "#41=CARTESIAN_POINT('',(0.,0.,0.));"
    "#42=CARTESIAN_POINT('',(1.,2.,0.));"
    "#43=CARTESIAN_POINT('',(3.,2.,0.));"
    "#44=CARTESIAN_POINT('',(4.,0.,0.));"
    "#50=(BOUNDED_CURVE()B_SPLINE_CURVE(2,(#51,#52,#53),.UNSPECIFIED.,.F.,.F.)"
    "B_SPLINE_CURVE_WITH_KNOTS((3,3),(0.,1.),.UNSPECIFIED.)CURVE()GEOMETRIC_REPRESENTATION_ITEM()"
    "RATIONAL_B_SPLINE_CURVE((1.,0.707106781186548,1.))REPRESENTATION_ITEM(''));"
    "#51=CARTESIAN_POINT('',(1.,0.,0.));"
    "#52=CARTESIAN_POINT('',(1.,1.,0.));"
    "#53=CARTESIAN_POINT('',(0.,1.,0.));"
    "#60=PCURVE('',#62,#63);"
    "#61=PCURVE('',#62,#63);"
    "#62=PLANE('',#21);"
    "#63=DEFINITIONAL_REPRESENTATION('',(#64),#80);"
    "#64=CARTESIAN_POINT('',(0.,0.));"
    "#70=(GEOMETRIC_REPRESENTATION_CONTEXT(3)GLOBAL_UNCERTAINTY_ASSIGNED_CONTEXT((#74))"
    "GLOBAL_UNIT_ASSIGNED_CONTEXT((#71,#72,#73))REPRESENTATION_CONTEXT('',''));"
    "#71=(LENGTH_UNIT()NAMED_UNIT(*)SI_UNIT(.MILLI.,.METRE.));"
    "#72=(CONVERSION_BASED_UNIT('DEGREE',#75)NAMED_UNIT(#76)PLANE_ANGLE_UNIT());"
    "#73=(NAMED_UNIT(*)SI_UNIT($,.STERADIAN.)SOLID_ANGLE_UNIT());"
    "#74=UNCERTAINTY_MEASURE_WITH_UNIT(LENGTH_MEASURE(1.E-07),#71,'distance_accuracy_value','');"
    "#75=PLANE_ANGLE_MEASURE_WITH_UNIT(PLANE_ANGLE_MEASURE(0.0174532925199433),#77);"
    "#76=DIMENSIONAL_EXPONENTS(0.,0.,0.,0.,0.,0.,0.);"
    "#77=(NAMED_UNIT(*)PLANE_ANGLE_UNIT()SI_UNIT($,.RADIAN.));"
    "#80=(GEOMETRIC_REPRESENTATION_CONTEXT(2)PARAMETRIC_REPRESENTATION_CONTEXT()REPRESENTATION_CONTEXT('',''));";

// The points by hand, from the records' own numbers.
// LINE #10: (1, 2, 3) + u (0, 0.6, 0.8) 2.
TARVPoint3D linePoint(double u) { return {1.0, 2.0 + 1.2 * u, 3.0 + 1.6 * u}; }
// CIRCLE #20: C = (1, 0, 0), x = (0, 1, 0), y = z cross x = (-1, 0, 0), R = 2.
TARVPoint3D circlePoint(double t) { return {1.0 - 2.0 * std::sin(t), 2.0 * std::cos(t), 0.0}; }
// ELLIPSE #30 about the default frame, semi-axes 1 along x and 3 along y.
TARVPoint3D ellipsePoint(double t) { return {std::cos(t), 3.0 * std::sin(t), 0.0}; }
// B-spline #40, knots 0 0 0 1 2 2 2: inserting 1 once more gives the Bezier
// segments (P0, P1, M) on [0, 1] and (M, P2, P3) on [1, 2], M = (P1 + P2) / 2.
TARVPoint3D bsplinePoint(double t) {
    const TARVPoint3D P0(0, 0, 0), P1(1, 2, 0), P2(3, 2, 0), P3(4, 0, 0), M = (P1 + P2) * 0.5;
    const bool first = t <= 1.0;
    const double s = first ? t : t - 1.0;
    const TARVPoint3D a = first ? P0 : M, b = first ? P1 : P2, c = first ? M : P3;
    return a * ((1 - s) * (1 - s)) + b * (2 * s * (1 - s)) + c * (s * s);
}
// Rational #50: one quadratic Bezier arc with weights 1, w, 1.
TARVPoint3D quarterPoint(double t) {
    const double b0 = (1 - t) * (1 - t), b1 = 2 * t * (1 - t) * kW, b2 = t * t, d = b0 + b1 + b2;
    return {(b0 + b1) / d, (b1 + b2) / d, 0.0};
}

struct Expected {
    int32_t id;
    const char* type;  // null: a complex instance
    double from, to;
    std::function<TARVPoint3D(double)> at;
};

std::vector<Expected> expected() {
    return {
        {1, "TRIMMED_CURVE", kPi / 2, kPi, circlePoint},
        {2, "TRIMMED_CURVE", kPi, kPi / 2, circlePoint},
        {3, "SURFACE_CURVE", kPi / 2, kPi, circlePoint},
        {4, "SEAM_CURVE", 0.0, 1.0, linePoint},
        {10, "LINE", 0.0, 1.0, linePoint},
        {20, "CIRCLE", 0.0, 2 * kPi, circlePoint},
        {30, "ELLIPSE", 0.0, 2 * kPi, ellipsePoint},
        {40, "B_SPLINE_CURVE_WITH_KNOTS", 0.0, 2.0, bsplinePoint},
        {50, nullptr, 0.0, 1.0, quarterPoint},
    };
}

// The records read; what the read recorded stays in the recorder.
struct Read : testfile::Read {
    explicit Read(const std::string& records) {
        testfile::readInto(testfile::exchangeText(records, "AUTOMOTIVE_DESIGN"), *this, testfile::Recorder::Keep);
    }
};

// A JSON line read back: its numbers in order after each key.
struct Line {
    long id = 0;
    std::string type;
    std::vector<double> domain;
    std::vector<std::vector<double>> samples;
};

bool parseLine(const std::string& s, Line& out) {
    auto after = [&](const char* key) {
        const size_t at = s.find(key);
        return at == std::string::npos ? std::string::npos : at + std::strlen(key);
    };
    size_t at = after("{\"id\": ");
    if (at == std::string::npos) return false;
    out.id = std::strtol(s.c_str() + at, nullptr, 10);
    at = after("\"type\": \"");
    if (at == std::string::npos) return false;
    out.type = s.substr(at, s.find('"', at) - at);
    auto numbers = [&](size_t from, size_t to) {
        std::vector<double> v;
        const char* p = s.c_str() + from;
        const char* end = s.c_str() + to;
        while (p < end) {
            char* q = nullptr;
            const double x = std::strtod(p, &q);
            if (q == p) {
                ++p;
                continue;
            }
            v.push_back(x);
            p = q;
        }
        return v;
    };
    at = after("\"domain\": [");
    if (at == std::string::npos) return false;
    out.domain = numbers(at, s.find(']', at));
    at = after("\"samples\": [");
    if (at == std::string::npos) return false;
    while (true) {
        const size_t open = s.find('[', at);
        if (open == std::string::npos) break;
        const size_t close = s.find(']', open);
        out.samples.push_back(numbers(open + 1, close));
        at = close + 1;
    }
    return s.size() > 2 && s.compare(s.size() - 3, 3, "]}\n") == 0;
}

std::vector<std::string> lines(const std::string& text) {
    std::vector<std::string> v;
    size_t at = 0;
    while (at < text.size()) {
        const size_t nl = text.find('\n', at);
        v.push_back(text.substr(at, nl == std::string::npos ? std::string::npos : nl + 1 - at));
        if (nl == std::string::npos) break;
        at = nl + 1;
    }
    return v;
}

class CurveSampler : public testfile::EngineTest {};

TEST_F(CurveSampler, SamplesLieWhereTheStandardPutsThem) {
    Read file(kRecords);
    ASSERT_TRUE(file.ok);
    // A host unit other than the file's changes nothing: samples are in the
    // file's own unit.
    St_System::unitData.lengthFactor = 25.4;
    const double angleBefore = St_System::unitData.angleFactor;
    std::vector<St_CurveSamples> got;
    ASSERT_TRUE(St_SampleCurves(file.repo, 4, [&](const St_CurveSamples& s) { got.push_back(s); }));
    EXPECT_EQ(St_System::unitData.angleFactor, angleBefore);
    for (const std::string& w : TARVRecorder::texts(TARVRecordKind::Warning)) ADD_FAILURE() << "warning: " << w;
    const std::vector<Expected> want = expected();
    std::vector<int32_t> ids, wantIds;
    for (const St_CurveSamples& s : got) ids.push_back(s.id);
    for (const Expected& e : want) wantIds.push_back(e.id);
    EXPECT_EQ(ids, wantIds) << "curves listed, in file order";
    for (const Expected& e : want) {
        SCOPED_TRACE("#" + std::to_string(e.id));
        auto it = std::find_if(got.begin(), got.end(), [&](const St_CurveSamples& s) { return s.id == e.id; });
        if (it == got.end()) continue;
        if (e.type) EXPECT_EQ(it->type, e.type);
        else {
            EXPECT_EQ(it->type.rfind("BOUNDED_CURVE+", 0), 0u) << it->type;
            EXPECT_NE(it->type.find("+RATIONAL_B_SPLINE_CURVE+"), std::string::npos) << it->type;
        }
        EXPECT_NEAR(it->from, e.from, 1e-12);
        EXPECT_NEAR(it->to, e.to, 1e-12);
        ASSERT_EQ(it->samples.size(), 5u);
        for (size_t i = 0; i < it->samples.size(); ++i) {
            const St_CurveSamples::Sample& p = it->samples[i];
            const double t = e.from + (e.to - e.from) * static_cast<double>(i) / 4.0;
            EXPECT_NEAR(p.t, t, 1e-12);
            const TARVPoint3D q = e.at(t);
            const double scale = 1.0 + std::fabs(q.x()) + std::fabs(q.y()) + std::fabs(q.z());
            EXPECT_NEAR(p.x, q.x(), 1e-9 * scale) << "at " << t;
            EXPECT_NEAR(p.y, q.y(), 1e-9 * scale) << "at " << t;
            EXPECT_NEAR(p.z, q.z(), 1e-9 * scale) << "at " << t;
        }
    }
    // Points worked out to the digit: the ends of the trims and knots.
    auto find = [&](int32_t id) -> const St_CurveSamples* {
        for (const St_CurveSamples& s : got)
            if (s.id == id) return &s;
        return nullptr;
    };
    if (const St_CurveSamples* s = find(2)) {
        EXPECT_NEAR(s->samples.front().x, 1.0, 1e-12);  // trim_1 = 180 degrees: (1, -2, 0)
        EXPECT_NEAR(s->samples.front().y, -2.0, 1e-12);
        EXPECT_NEAR(s->samples.back().x, -1.0, 1e-12);  // trim_2 = 90 degrees: (-1, 0, 0)
        EXPECT_NEAR(s->samples.back().y, 0.0, 1e-12);
    }
    if (const St_CurveSamples* s = find(40)) {
        EXPECT_NEAR(s->samples[1].x, 1.0, 1e-12);  // t = 0.5: (1, 1.5, 0)
        EXPECT_NEAR(s->samples[1].y, 1.5, 1e-12);
        EXPECT_NEAR(s->samples[2].x, 2.0, 1e-12);  // t = 1: (2, 2, 0)
        EXPECT_NEAR(s->samples[2].y, 2.0, 1e-12);
    }
    if (const St_CurveSamples* s = find(50)) {
        EXPECT_NEAR(s->samples[2].x, std::sqrt(0.5), 1e-12);  // t = 0.5 on the unit circle
        EXPECT_NEAR(s->samples[2].y, std::sqrt(0.5), 1e-12);
    }
}

// The JSON lines hold what the samples hold, to the last bit, in file order.
TEST_F(CurveSampler, JsonLinesReadBackToTheSameNumbers) {
    Read file(kRecords);
    ASSERT_TRUE(file.ok);
    std::vector<St_CurveSamples> got;
    ASSERT_TRUE(St_SampleCurves(file.repo, 7, [&](const St_CurveSamples& s) { got.push_back(s); }));
    std::string text;
    ASSERT_TRUE(St_SampleCurves(file.repo, 7, text));
    const std::vector<std::string> ls = lines(text);
    ASSERT_EQ(ls.size(), got.size());
    for (size_t k = 0; k < ls.size(); ++k) {
        SCOPED_TRACE(ls[k]);
        Line l;
        ASSERT_TRUE(parseLine(ls[k], l));
        EXPECT_EQ(l.id, got[k].id);
        EXPECT_EQ(l.type, got[k].type);
        ASSERT_EQ(l.domain.size(), 2u);
        EXPECT_EQ(l.domain[0], got[k].from);
        EXPECT_EQ(l.domain[1], got[k].to);
        ASSERT_EQ(l.samples.size(), 8u);
        for (size_t i = 0; i < l.samples.size(); ++i) {
            ASSERT_EQ(l.samples[i].size(), 4u);
            EXPECT_EQ(l.samples[i][0], got[k].samples[i].t);
            EXPECT_EQ(l.samples[i][1], got[k].samples[i].x);
            EXPECT_EQ(l.samples[i][2], got[k].samples[i].y);
            EXPECT_EQ(l.samples[i][3], got[k].samples[i].z);
        }
    }
    // The same text again: nothing depends on state left by the first run.
    std::string again;
    ASSERT_TRUE(St_SampleCurves(file.repo, 7, again));
    EXPECT_EQ(again, text);
    // The format of one line.
    St_CurveSamples one;
    one.id = 7;
    one.type = "LINE";
    one.from = 0.0;
    one.to = 1.0;
    one.samples = {{0.0, 0.1, -2.5, 1e300}, {1.0, 1.0 / 3.0, NAN, 0.0}};
    EXPECT_EQ(St_CurveSamplesJson(one), "{\"id\": 7, \"type\": \"LINE\", \"domain\": [0, 1], \"samples\": [[0, 0.1, -2.5, 1e+300], "
                                        "[1, 0.3333333333333333, null, 0]]}\n");
}

// Records in the opposite order give the same curves (listed in the new
// order).
TEST_F(CurveSampler, RecordOrderChangesNothing) {
    std::vector<std::string> records;
    const std::string all = kRecords;
    size_t at = 0;
    while (at < all.size()) {
        const size_t next = all.find(";#", at);
        const size_t end = next == std::string::npos ? all.size() : next + 1;
        records.push_back(all.substr(at, end - at));
        at = end;
    }
    std::reverse(records.begin(), records.end());
    std::string reversed;
    for (const std::string& r : records) reversed += r;
    Read a(kRecords), b(reversed);
    ASSERT_TRUE(a.ok && b.ok);
    std::map<int32_t, std::string> one, two;
    std::vector<int32_t> order;
    ASSERT_TRUE(St_SampleCurves(a.repo, 5, [&](const St_CurveSamples& s) { one[s.id] = St_CurveSamplesJson(s); }));
    ASSERT_TRUE(St_SampleCurves(b.repo, 5, [&](const St_CurveSamples& s) {
        two[s.id] = St_CurveSamplesJson(s);
        order.push_back(s.id);
    }));
    EXPECT_EQ(one, two);
    EXPECT_TRUE(std::is_sorted(order.rbegin(), order.rend())) << "listed in the file's order";
}

// A curve the kernel cannot evaluate over its range (numbers that overflow,
// a range of no finite length, a negative vector magnitude) is no curve and
// gives no samples: a warning names the instance (once, where the element
// keeps its warnings: a second request adds none; the B-spline builder warns
// of its data at each request).
TEST_F(CurveSampler, CurvesTheKernelCannotEvaluateAreNoCurves) {
    const std::string base = "#1=CARTESIAN_POINT('',(0.,0.,0.));#2=DIRECTION('',(0.,0.,1.));#3=DIRECTION('',(1.,0.,0.));"
                             "#4=AXIS2_PLACEMENT_3D('',#1,#2,#3);#5=CARTESIAN_POINT('',(1.,0.,0.));#6=CARTESIAN_POINT('',(2.,1.,0.));"
                             "#7=VECTOR('',#3,1.);#8=LINE('',#1,#7);";
    struct Case {
        const char* what;
        const char* records;  // #9 is the curve
        const char* entity;
        bool once = true;
    } cases[] = {
        {"radius whose square overflows", "#9=CIRCLE('',#4,1.E300);", "CIRCLE"},
        {"knot range of no finite length",
         "#9=B_SPLINE_CURVE_WITH_KNOTS('',1,(#1,#5,#6),.UNSPECIFIED.,.F.,.F.,(2,1,2),(-1.E308,0.,1.E308),.UNSPECIFIED.);",
         "B_SPLINE_CURVE_WITH_KNOTS", false},
        {"complex instance over a knot range of no finite length",
         "#9=(BOUNDED_CURVE()B_SPLINE_CURVE(1,(#1,#5,#6),.UNSPECIFIED.,.F.,.F.)B_SPLINE_CURVE_WITH_KNOTS((2,1,2),"
         "(-1.E308,0.,1.E308),.UNSPECIFIED.)CURVE()GEOMETRIC_REPRESENTATION_ITEM()REPRESENTATION_ITEM(''));",
         "B_SPLINE_CURVE", false},
        {"knot span so short the tangent overflows",
         "#10=CARTESIAN_POINT('',(1.E10,0.,0.));"
         "#9=B_SPLINE_CURVE_WITH_KNOTS('',1,(#1,#10),.UNSPECIFIED.,.F.,.F.,(2,2),(0.,1.E-300),.UNSPECIFIED.);",
         "B_SPLINE_CURVE_WITH_KNOTS"},
        {"trims of no finite distance", "#9=TRIMMED_CURVE('',#8,(PARAMETER_VALUE(-1.E308)),(PARAMETER_VALUE(1.E308)),.T.,.PARAMETER.);",
         "TRIMMED_CURVE"},
        {"vector whose square overflows", "#10=VECTOR('',#3,1.E200);#9=LINE('',#1,#10);", "LINE"},
        {"negative vector magnitude", "#10=VECTOR('',#3,-2.);#9=LINE('',#1,#10);", "LINE"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Read file(base + c.records);
        ASSERT_TRUE(file.ok);
        St_DataElement* e = file.byId(9);
        ASSERT_NE(e, nullptr);
        TARVRecorder::clear();
        St_CurveSamples s;
        EXPECT_FALSE(St_SampleCurve(e, 4, s));
        if (auto* t = dynamic_cast<St_TrimCurve*>(e)) EXPECT_FALSE(t->getDomain().isFinite());
        else EXPECT_FALSE(St_Curve::fetchCurve(e).IsValid());
        const std::vector<std::string> w = TARVRecorder::texts(TARVRecordKind::Warning);
        ASSERT_EQ(w.size(), c.once ? 1u : 2u) << (w.empty() ? "no warning" : w.front());
        EXPECT_EQ(w.front().rfind(std::string("Entity #9 (") + c.entity + "): ", 0), 0u) << w.front();
        // The line the trimmed curve stands on is a curve.
        EXPECT_TRUE(St_SampleCurve(file.byId(8), 4, s));
    }
}

TEST_F(CurveSampler, SampleCountsOutsideTheRangeAreRefused) {
    Read file(kRecords);
    ASSERT_TRUE(file.ok);
    std::string text;
    int calls = 0;
    for (int n : {0, -3, St_MaxCurveSamples + 1}) {
        EXPECT_FALSE(St_SampleCurves(file.repo, n, text));
        EXPECT_FALSE(St_SampleCurves(file.repo, n, [&](const St_CurveSamples&) { ++calls; }));
    }
    EXPECT_TRUE(text.empty());
    EXPECT_EQ(calls, 0);
    St_CurveSamples s;
    EXPECT_FALSE(St_SampleCurve(nullptr, 4, s));
    // One sample interval: the two ends.
    ASSERT_TRUE(St_SampleCurves(file.repo, 1, [&](const St_CurveSamples& c) { EXPECT_EQ(c.samples.size(), 2u); }));
}

// The element whose ISO formula gives a sampled curve's points at its t: a
// trimmed curve's basis, a surface, seam or intersection curve's curve_3d
// (also inside a complex instance), followed to the end.
const St_DataElement* isoElement(const St_DataElement* e) {
    for (int depth = 0; e && depth < 64; ++depth) {
        if (auto* t = dynamic_cast<const St_TrimCurve*>(e)) {
            e = t->getBasis();
            continue;
        }
        const St_SurfaceCurveBase* sc = dynamic_cast<const St_SurfaceCurveBase*>(e);
        if (auto* g = dynamic_cast<const St_GenericDataElement*>(e); g && !sc)
            sc = dynamic_cast<const St_SurfaceCurveBase*>(g->findPart("SURFACE_CURVE", "SRFCRV"));
        if (!sc) return e;
        e = sc->curve3d;
    }
    return nullptr;
}

std::vector<std::string> corpusFiles() {
    std::vector<std::string> names;
    for (const std::vector<std::string>& row : testfile::catalogue())
        if (!row.empty() && !row[0].empty()) names.push_back(row[0]);
    return names;
}

// Every curve of every corpus file: finite samples at the parameters spread
// over its range, each the point the ISO 10303-42 formula of its entity
// gives at t from the file's own numbers (for the entities the formulas
// above cover), within 1e-6 relative.
TEST_F(CurveSampler, CorpusCurvesSampleWhereTheStandardPutsThem) {
    const std::vector<std::string> names = corpusFiles();
    if (names.empty()) GTEST_SKIP() << "no corpus catalogue in " << ZUNTO_CORPUS_DIR;
    std::map<std::string, long> compared;
    long curves = 0, unchecked = 0;
    std::map<std::string, long> uncheckedKinds;
    for (const std::string& name : names) {
        SCOPED_TRACE(name);
        const auto corpusRead = testfile::readFileStream(testfile::corpusPath(name));
        if (!corpusRead) continue;
        EXPECT_TRUE(corpusRead->ok);
        St_Repository& repo = corpusRead->repo;
        std::map<int32_t, const St_DataElement*> byId;
        for (const St_DataElement* e : repo.elements())
            if (e) byId[e->getID()] = e;
        int32_t last = -1;
        size_t lastIndex = 0;
        std::map<int32_t, size_t> index;
        for (size_t i = 0; i < repo.elements().size(); ++i)
            if (repo.elements()[i]) index[repo.elements()[i]->getID()] = i;
        ASSERT_TRUE(St_SampleCurves(repo, 8, [&](const St_CurveSamples& s) {
            ++curves;
            EXPECT_TRUE(last < 0 || index[s.id] > lastIndex) << "#" << s.id << " out of file order";
            last = s.id;
            lastIndex = index[s.id];
            EXPECT_EQ(s.samples.size(), 9u);
            EXPECT_TRUE(std::isfinite(s.from) && std::isfinite(s.to)) << "#" << s.id;
            const St_DataElement* geometry = isoElement(byId[s.id]);
            bool checked = false;
            for (const St_CurveSamples::Sample& p : s.samples) {
                const TARVPoint3D got(p.x, p.y, p.z);
                EXPECT_TRUE(isoeval::isFinitePoint(got)) << "#" << s.id << " at " << p.t;
                const TARVPoint3D want = isoeval::isoPoint(geometry, p.t);
                if (!isoeval::isFinitePoint(want)) break;
                checked = true;
                const double tol = 1e-6 * (1.0 + want.Length());
                EXPECT_LE(TARVPoint::Distance(got, want), tol)
                    << "#" << s.id << " " << s.type << " at " << p.t << ": (" << got.x() << ", " << got.y() << ", "
                    << got.z() << ") instead of (" << want.x() << ", " << want.y() << ", " << want.z() << ")";
            }
            if (checked) ++compared[geometry && geometry->name() && *geometry->name() ? geometry->name() : "(complex)"];
            else {
                ++unchecked;
                ++uncheckedKinds[s.type + " over " + (geometry && geometry->name() ? geometry->name() : "?")];
            }
        }));
    }
    std::string summary;
    for (const auto& kv : compared) summary += kv.first + " " + std::to_string(kv.second) + ", ";
    std::string others;
    for (const auto& kv : uncheckedKinds) others += " " + kv.first + " " + std::to_string(kv.second);
    std::printf("[ corpus   ] %ld curves sampled; compared with the ISO formulas: %s%ld not:%s\n", curves, summary.c_str(),
                unchecked, others.c_str());
    EXPECT_GT(compared["LINE"], 0);
    EXPECT_GT(compared["CIRCLE"], 0);
    EXPECT_GT(compared["B_SPLINE_CURVE_WITH_KNOTS"] + compared["(complex)"], 0);
}

} // namespace
