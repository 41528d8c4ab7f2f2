// The solid-body writer over the read stage of real files and of crafted
// ones: what it writes reads back in the independent kernel with the
// figures of the file read (solids, valid solids, faces, volume, area and
// box), and host answers that cannot make a valid record (no curve, no
// point, no surface, no shell, no vertex) give sound records or nothing.
#include "TARVEvents.h"
#include "TARVOptions.h"
#include "Zr_ErrMgr.h"
#include "Zr_ImportMachine.h"
#include "brep_fixture.h"
#include "corpus_files.h"
#include "st_edge.h"
#include "st_optiondoc.h"
#include "st_solidbodywriter.h"
#include "write_fixture.h"
#include "zunto_engine.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <set>

namespace {

using writetest::RoundTrip;

// The solid writer run as the write stage runs it.
St_BodyTag* writeSolid(TARVBRepExporter* stage, St_ImportContext* context, St_DocumentTag* doc,
                       const TARVIdentifier& body) {
    St_SolidBodyWriter writer(stage, context, nullptr, doc);
    writer.writeBody(body);
    return writer.body();
}

std::string kernelFile(const std::string& name) {
    return std::string(ZUNTO_CORPUS_DIR) + "/../kernel-written/" + name;
}

// The catalogue's tags of a corpus file.
std::string tagsOf(const std::string& file) {
    for (const std::vector<std::string>& row : testfile::catalogue())
        if (row.size() > 9 && row[0] == file) return row[9];
    return std::string();
}

size_t count(const std::string& text, const std::string& what) {
    size_t n = 0;
    for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
    return n;
}

// How far the kernel's volume and area of a written solid may move from
// the file's, relative. Real files move by up to 8e-6, though their
// geometry is written record for record as read and the kernel counts the
// file's faces, edges and vertices in what is written. A hyperbola is
// written as the exact rational quadratic B-spline of its arc (within
// 1e-14 of the conic), yet the kernel integrates over it otherwise than
// over the conic: 8e-6 in volume and 2.6e-5 in area for the kernel-written
// prism, whose volume worked out by hand is the file's figure 5.1397843.
constexpr double kKernelDrift = 1e-5;
constexpr double kHyperbolaDrift = 5e-5;

class SolidWriterFiles : public corpus::FileTest {
protected:
    EngineSession engine;
    savetest::TempDir dir;
};

// Every solid the read stage hands over as topology is written; where the
// file holds nothing else and places nothing, the kernel measures the
// written file as the file read, and counts its edges and vertices alike;
// elsewhere every written solid is a solid the kernel finds valid when the
// file's are.
TEST_P(SolidWriterFiles, WriteWhatTheKernelMeasuresAsRead) {
    const std::string file = GetParam();
    const std::string out = dir.file("out.stp");
    TARVRecorder::clear();
    RoundTrip trip(corpus::path(file), out, writeSolid);
    if (trip.topology == 0) GTEST_SKIP() << "the read stage hands no body of " << file << " over as topology";
    std::string warned;
    for (const std::string& w : TARVRecorder::texts(TARVRecordKind::Warning))
        if (warned.size() < 2000 && (w.find("lump") != std::string::npos || w.find("Lump") != std::string::npos))
            warned += w + "\n";
    EXPECT_EQ(trip.written, trip.topology) << warned;
    ASSERT_TRUE(trip.saved);
    if (!std::getenv("ZUNTO_PEER")) GTEST_SKIP() << "ZUNTO_PEER is not set: it names the independent kernel's program";
    const std::string in = writetest::peerRun("measure", corpus::path(file));
    const std::string got = writetest::peerRun("measure", out);
    const std::string tags = tagsOf(file);
    bool plain = trip.topology == trip.bodies;
    for (const char* t : {"assembly", "transform", "mapped", "sheet", "wire", "geomset"})
        plain = plain && !testfile::hasTag(tags, t);
    if (plain) {
        EXPECT_TRUE(writetest::sameSolids(in, got, kKernelDrift)) << file;
        const std::string a = writetest::peerRun("topo", corpus::path(file)), b = writetest::peerRun("topo", out);
        for (const char* key : {"shells", "edges", "vertices"})
            EXPECT_EQ(writetest::one(a, key), writetest::one(b, key)) << key << "\n" << a << "\n" << b;
    } else {
        EXPECT_GE(writetest::one(got, "solids"), 1.0) << got;
        if (writetest::one(in, "valid_solids") == writetest::one(in, "solids")) {
            EXPECT_EQ(writetest::one(got, "valid_solids"), writetest::one(got, "solids")) << got;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Files, SolidWriterFiles, ::testing::ValuesIn(corpus::withTable(corpus::filesInFolder())),
                         corpus::testName);

class SolidWriterKernelFiles : public ::testing::TestWithParam<const char*> {
protected:
    EngineSession engine;
    savetest::TempDir dir;
};

// The kernel-written solids, each measured as written by the kernel; the
// torus void still takes its volume out of the box; a second run writes the
// same bytes.
TEST_P(SolidWriterKernelFiles, WriteWhatTheKernelMeasuresAsRead) {
    const std::string path = kernelFile(GetParam());
    if (!testfile::readable(path)) GTEST_SKIP() << "no " << path;
    const std::string out = dir.file("out.stp");
    RoundTrip trip(path, out, writeSolid);
    if (trip.topology == 0) GTEST_SKIP() << "the read stage hands " << GetParam() << " over as trimmed faces, not as topology";
    EXPECT_EQ(trip.written, trip.topology);
    ASSERT_TRUE(trip.saved);
    const std::string text = testfile::slurp(out);
    {
        RoundTrip again(path, out, writeSolid);
        EXPECT_TRUE(savetest::maskTimes(testfile::slurp(out)) == savetest::maskTimes(text))
            << "a second run writes other bytes";
    }
    if (std::string(GetParam()) == "kw__torus_void_cm.step") {
        EXPECT_EQ(count(text, "BREP_WITH_VOIDS("), 1u);
        EXPECT_EQ(count(text, "ORIENTED_CLOSED_SHELL('',*,#"), 1u);
    }
    if (!std::getenv("ZUNTO_PEER")) GTEST_SKIP() << "ZUNTO_PEER is not set: it names the independent kernel's program";
    const bool hyperbola = std::string(GetParam()) == "kw__hyperbola_prism.step";
    EXPECT_TRUE(writetest::sameSolids(writetest::peerRun("measure", path), writetest::peerRun("measure", out),
                                      hyperbola ? kHyperbolaDrift : 1e-6));
}

INSTANTIATE_TEST_SUITE_P(Files, SolidWriterKernelFiles,
                         ::testing::Values("kw__faceted_wedge.step", "kw__torus_void_cm.step",
                                           "kw__offset_trimmed_faces.step", "kw__parabola_prism.step",
                                           "kw__hyperbola_prism.step"),
                         [](const ::testing::TestParamInfo<const char*>& param) {
                             std::string n = param.param;
                             for (char& c : n)
                                 if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
                             return n;
                         });

// Two cubes (sizes 2 and 3) in one representation read as one body of two
// lumps.
std::string twoCubes() {
    stagetest::Records r;
    const int ctx = r.context("MILLI");
    const int a = r.add("MANIFOLD_SOLID_BREP('a'," + r.ref(r.cube(2.0)) + ")");
    const int b = r.add("MANIFOLD_SOLID_BREP('b'," + r.ref(r.cube(3.0)) + ")");
    r.add("ADVANCED_BREP_SHAPE_REPRESENTATION('r',(" + r.ref(a) + "," + r.ref(b) + ")," + r.ref(ctx) + ")");
    return r.text;
}

class SolidWriterCases : public ::testing::Test {
protected:
    EngineSession engine;
    savetest::TempDir dir;
};

// One host body of two lumps: a compound body of two solids, each in a
// representation of its own with WriteMultiLumpPart off, both in one shared
// with the compound body with it on; the kernel finds the two cubes either
// way, and a second run writes the same bytes.
TEST_F(SolidWriterCases, MultiLumpBodiesWithTheOptionOffAndOn) {
    savetest::OptionValue grouped(TARVOptionName::Zunto_Read_CreateMultiLumpBody, TARVValue(true));
    for (bool part : {false, true}) {
        savetest::OptionValue option(TARVOptionName::Zunto_Import_Mode_Solid_Tplgy_WriteMultiLumpPart, TARVValue(part));
        std::string texts[2];
        for (int run = 0; run < 2; ++run) {
            const std::string out = dir.file("cubes.stp");
            RoundTrip trip(twoCubes(), out, writeSolid, true);
            ASSERT_EQ(trip.topology, 1);
            ASSERT_TRUE(trip.saved);
            texts[run] = savetest::maskTimes(testfile::slurp(out));
            EXPECT_EQ(count(texts[run], "=MANIFOLD_SOLID_BREP("), 2u);
            EXPECT_EQ(count(texts[run], "=ADVANCED_BREP_SHAPE_REPRESENTATION("), part ? 1u : 2u);
            if (run == 0 && std::getenv("ZUNTO_PEER")) {
                const std::string m = writetest::peerRun("measure", out);
                EXPECT_EQ(writetest::one(m, "solids"), 2.0) << m;
                EXPECT_EQ(writetest::one(m, "valid_solids"), 2.0) << m;
                EXPECT_NEAR(writetest::one(m, "volume"), 35.0, 35e-6) << m;
                EXPECT_EQ(writetest::one(m, "faces"), 12.0) << m;
            }
        }
        EXPECT_TRUE(texts[0] == texts[1]) << "a second run writes other bytes";
    }
}

// The warnings fired while the object lives.
struct Warnings {
    Warnings() { TARVRecorder::clear(); }
    std::string all() const {
        std::string s;
        for (const std::string& t : TARVRecorder::texts(TARVRecordKind::Warning)) s += t + "\n";
        return s;
    }
};

struct FaultCase {
    const char* name;
    const char* file;     // corpus file
    writetest::FaultySource::Fault fault;
    int left;             // bodies left out
    const char* warning;  // part of a warning fired, or empty
};

class SolidWriterFaults : public ::testing::TestWithParam<FaultCase> {
protected:
    EngineSession engine;
    savetest::TempDir dir;
};

// The entities written for the kind, by host object, while the object lives.
struct Written {
    std::vector<std::pair<const void*, const void*>> pairs;
    explicit Written(const char* kind) {
        auto observable = std::make_shared<Zr_Observable>(TARVString(kind), Zr_Observer::Entity);
        observable->setEntityHook([this](const void* s, const void* t) { pairs.emplace_back(s, t); });
        Zr_ImportMachine::setCallbackForEntity(kind, TARVString(), TARVString(), Zr_ObsWraper(observable));
    }
    ~Written() { Zr_ImportMachine::reset(); }
    Written(const Written&) = delete;
    Written& operator=(const Written&) = delete;
};

// One cube: stage events for the lump, its shell and its faces, each
// fired and then fired finished; an entity-end event for the body, the
// shell, each face, edge and vertex; the host told of the body, of every
// edge and of every vertex once.
TEST_F(SolidWriterCases, ReportEveryEntityOnceAndEveryStageFinished) {
    stagetest::Records r;
    const int ctx = r.context("MILLI");
    const int a = r.add("MANIFOLD_SOLID_BREP('a'," + r.ref(r.cube(2.0)) + ")");
    r.add("ADVANCED_BREP_SHAPE_REPRESENTATION('r',(" + r.ref(a) + ")," + r.ref(ctx) + ")");
    std::map<std::string, int> stages, finished, ends;
    const int handle = VOSKEventBus::Subscribe([&](const VOSKEvent& e) {
        if (const auto* s = dynamic_cast<const VOSKConversionStageEvent*>(&e)) ++(s->IsFinished() ? finished : stages)[s->GetStage()];
        if (const auto* t = dynamic_cast<const TARVEndTranslateEntityEvent*>(&e))
            ++ends[t->GetTarget().GetTypeName().isNull() ? std::string() : std::string(t->GetTarget().GetTypeName().c_str())];
    });
    Written bodies("TplgyBody"), edges("Edge"), vertices("Vertex");
    RoundTrip trip(r.text, dir.file("cube.stp"), writeSolid, true);
    VOSKEventBus::Unsubscribe(handle);
    ASSERT_EQ(trip.written, 1);
    EXPECT_EQ(stages, (std::map<std::string, int>{{"Face", 1}, {"Lump", 1}, {"Shell", 1}}));
    EXPECT_EQ(finished, stages);
    EXPECT_EQ(ends, (std::map<std::string, int>{
                        {"St_BodyTag", 1}, {"St_Edge", 12}, {"St_Face", 6}, {"St_Shell", 1}, {"St_Vertex", 8}}));
    EXPECT_EQ(bodies.pairs.size(), 1u);
    EXPECT_EQ(edges.pairs.size(), 12u);
    EXPECT_EQ(vertices.pairs.size(), 8u);
    std::set<const void*> distinct;
    for (const auto& p : edges.pairs) distinct.insert(p.second);
    EXPECT_EQ(distinct.size(), 12u);
}

// Host answers that cannot make a valid record: edges without curve
// between distinct vertices become LINEs, vertices without point and
// closed edges without vertices take their points from the written curve
// (the cube and the cylinder still measure as read); a face without
// surface, a loop that cannot close, a lump without shell or a shell none
// of whose faces could be written gives no solid and a warning.
TEST_P(SolidWriterFaults, GiveSoundRecordsOrNothing) {
    const FaultCase& c = GetParam();
    const std::string in = corpus::path(c.file);
    if (!testfile::readable(in)) GTEST_SKIP() << corpus::missing(c.file);
    const std::string out = dir.file("out.stp");
    Warnings warnings;
    Written edges("Edge");
    std::vector<uint32_t> results;
    RoundTrip trip(
        in, out,
        [&results](TARVBRepExporter* stage, St_ImportContext* context, St_DocumentTag* doc, const TARVIdentifier& body) {
            St_SolidBodyWriter writer(stage, context, nullptr, doc);
            writer.writeBody(body);
            results.push_back(writer.lastResult().code());
            return static_cast<St_BodyTag*>(writer.body());
        },
        false, c.fault);
    // The writer says which bodies it could not write.
    EXPECT_EQ(std::count(results.begin(), results.end(), QELMResult::NotDone), c.left);
    EXPECT_EQ(std::count(results.begin(), results.end(), QELMResult::Success), trip.topology - c.left);
    // A closed edge's one vertex is where the edge starts: the host curve at
    // the low end of the edge's domain, for edges with and against their
    // curves.
    const double factor = TARVOptionUtils::GetDoubleValue(St_OptionDoc::WriteFactor, 1.0);
    int closed = 0, against = 0;
    for (const auto& p : edges.pairs) {
        auto* host = static_cast<St_EdgeTag*>(const_cast<void*>(p.first));
        const auto* edge = static_cast<const St_Edge*>(p.second);
        if (c.fault != writetest::FaultySource::NoVerticesOnClosedEdges || host->getStartVertex() != host->getEndVertex())
            continue;
        ++closed;
        against += host->isForward() ? 0 : 1;
        const TARVCurve3DHandle curve = host->GetCurve();
        const Zr_Domain d = host->GetDomain();
        ASSERT_TRUE(curve.IsValid() && d.isFinite());
        ASSERT_TRUE(edge->giveStartVertex() && edge->giveStartVertex() == edge->giveEndVertex());
        const TARVPoint3D expected = curve->eval(d.low()) * factor;
        EXPECT_LT((edge->giveStartVertex()->getGeometry() - expected).Length(), 1e-9 * (1.0 + expected.Length()));
    }
    if (c.fault == writetest::FaultySource::NoVerticesOnClosedEdges) {
        EXPECT_GT(closed, against);
        EXPECT_GT(against, 0);
    }
    ASSERT_GT(trip.topology, 0);
    if (*c.warning) {
        EXPECT_NE(warnings.all().find(c.warning), std::string::npos) << warnings.all();
    }
    EXPECT_EQ(trip.written, trip.topology - c.left);
    if (trip.written == 0) return;
    ASSERT_TRUE(trip.saved);
    // No record with a value left out: no "$" but in the header's people.
    const std::string text = testfile::slurp(out);
    EXPECT_EQ(count(text, "$"), count(text, "PERSON('',")*4 + count(text, "SI_UNIT($,")) << text;
    if (c.left) return;
    if (!std::getenv("ZUNTO_PEER")) GTEST_SKIP() << "ZUNTO_PEER is not set: it names the independent kernel's program";
    EXPECT_TRUE(writetest::sameSolids(writetest::peerRun("measure", in), writetest::peerRun("measure", out)));
}

const FaultCase kFaults[] = {
    {"LineEdgesWithoutCurves", "cq__red_cube_blue_cylinder.step", writetest::FaultySource::NoLineCurves, 0, "straight line"},
    {"VerticesWithoutPoints", "cq__red_cube_blue_cylinder.step", writetest::FaultySource::NoPoints, 0, "has no point"},
    // Closed edges that run with their curves and against them.
    {"ClosedEdgesWithoutVertices", "sfe__Push_SMD_6.2x6.2mm_h7.0mm.step", writetest::FaultySource::NoVerticesOnClosedEdges,
     0, ""},
    // The cylinder's circles: its faces cannot be bounded.
    {"ClosedEdgesWithNeitherCurveNorVertices", "cq__red_cube_blue_cylinder.step",
     writetest::FaultySource::NoCurvesNoVertices, 1, "cannot be closed"},
    {"FaceWithoutSurface", "cq__red_cube_blue_cylinder.step", writetest::FaultySource::NoSurfaceOnFirstFace, 1,
     "has no surface"},
    {"LumpWithoutShells", "cq__red_cube_blue_cylinder.step", writetest::FaultySource::NoShells, 2, "has no shell"},
    // Every face passes the checks and then fails: no empty shell is made.
    {"SurfacesWithoutData", "cq__red_cube_blue_cylinder.step", writetest::FaultySource::NoSurfaceData, 2,
     "none of its faces could be written"},
};

INSTANTIATE_TEST_SUITE_P(Cases, SolidWriterFaults, ::testing::ValuesIn(kFaults),
                         [](const ::testing::TestParamInfo<FaultCase>& param) { return std::string(param.param.name); });

} // namespace
