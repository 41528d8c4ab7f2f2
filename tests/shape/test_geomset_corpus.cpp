// Geometric sets and curve sets of real files: every record of the two
// kinds reads into its class, and `zunto bodies` hands out the wires and
// points the records give (worked out per file below), for the curve sets the
// independent kernel wrote as many edges and vertices as it counts.
#include "corpus_files.h"
#include "st_geomset.h"
#include "test_file_read.h"
#include "zunto_run.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <map>
#include <string>
#include <vector>

namespace {

const char* const kSetNames[] = {"GEOMETRIC_SET", "GMTST", "GEOMETRIC_CURVE_SET", "GMCRST"};

std::string kernelWritten(const char* file) { return corpus::folder() + "/../kernel-written/" + file; }

// The number after "key": in a line, -1 when there is none.
int figure(const std::string& line, const char* key) {
    const std::string k = std::string("\"") + key + "\": ";
    const size_t at = line.find(k);
    return at == std::string::npos ? -1 : std::atoi(line.c_str() + at + k.size());
}

struct Handed {
    int wires = 0, edges = 0, vertices = 0, pointBodies = 0, points = 0;
};

// What zunto bodies hands out of the sets of the entity in the file.
Handed handedOut(const std::string& path, const char* entity) {
    Handed h;
    const RunResult r = runProgram(ZUNTO_CLI, {"bodies", path});
    EXPECT_EQ(r.exitCode, 0) << r.err;
    const std::string type = std::string("\"type\": \"") + entity + "\"";
    size_t from = 0;
    for (size_t end; (end = r.out.find('\n', from)) != std::string::npos; from = end + 1) {
        const std::string line = r.out.substr(from, end - from);
        if (line.find(type) == std::string::npos) continue;
        if (line.find("\"as\": \"wire\"") != std::string::npos) {
            ++h.wires;
            h.edges += figure(line, "edges");
            h.vertices += figure(line, "vertices");
        } else if (line.find("\"as\": \"vertices\"") != std::string::npos) {
            ++h.pointBodies;
            h.points += figure(line, "vertices");
        }
    }
    return h;
}

// Every set record of every corpus file (and of the kernel's files) reads
// into its class.
TEST(GeomSetCorpus, EverySetRecordReadsTyped) {
    std::vector<std::string> paths;
    for (const std::string& f : corpus::filesInFolder()) paths.push_back(corpus::path(f));
    paths.push_back(kernelWritten("kw__bezier_curve_set.step"));
    size_t seen = 0;
    for (const std::string& path : paths) {
        const std::string text = testfile::slurp(path);
        size_t records = 0;
        for (const char* n : kSetNames) records += testfile::countRecords(text, n);
        if (records == 0) continue;
        EngineSession engine;
        auto r = testfile::readText(text);
        ASSERT_TRUE(r->ok) << path;
        size_t typed = 0;
        for (St_DataElement* e : r->repo.elements()) {
            const char* n = e ? e->name() : nullptr;
            if (!n || (std::string(n) != "GEOMETRIC_SET" && std::string(n) != "GEOMETRIC_CURVE_SET")) continue;
            EXPECT_FALSE(e->isGeneric()) << path << " #" << e->getID();
            const bool curveSet = std::string(n) == "GEOMETRIC_CURVE_SET";
            EXPECT_EQ(dynamic_cast<St_GeomCurveSetBody*>(e) != nullptr, curveSet) << path << " #" << e->getID();
            if (dynamic_cast<St_GeomSetBody*>(e)) ++typed;
        }
        EXPECT_EQ(typed, records) << path;
        seen += records;
    }
    if (seen == 0) GTEST_SKIP() << "no file with a geometric set: " << corpus::missing("pyocc__as1_pe_203.stp");
    // as1_pe_203 (5), face_recognition (1), splinecage (1), the kernel's file (2).
    EXPECT_GE(seen, 9u);
}

// Per file, worked out from its records (the explode default hands one
// wire body per edge): the wires, the vertices of all wire bodies and the
// points.
//  - kw__bezier_curve_set: two curve sets of one TRIMMED_CURVE each (a
//    B-spline, a line), open: 2 wires, 4 vertices.
//  - face_recognition_sample_part: one curve set of a CARTESIAN_POINT, 14
//    TRIMMED_CURVEs of lines (open) and a CIRCLE (closed, one vertex):
//    15 wires, 29 vertices, 1 point.
//  - splinecage: one curve set of 6 open B_SPLINE_CURVE_WITH_KNOTS: 6 wires,
//    12 vertices.
//  - as1_pe_203: 5 geometric sets of 7, 5, 1, 1 and 1 TRIMMED_CURVEs of
//    lines: 15 wires, 30 vertices.
TEST(GeomSetCorpus, ZuntoBodiesHandsOutTheWiresAndPointsOfTheRecords) {
    struct Case {
        std::string path;
        const char* entity;
        int wires, vertices, points;
    };
    const Case cases[] = {
        {kernelWritten("kw__bezier_curve_set.step"), "GEOMETRIC_CURVE_SET", 2, 4, 0},
        {corpus::path("pyocc__face_recognition_sample_part.stp"), "GEOMETRIC_CURVE_SET", 15, 29, 1},
        {corpus::path("pyocc__splinecage.stp"), "GEOMETRIC_CURVE_SET", 6, 12, 0},
        {corpus::path("pyocc__as1_pe_203.stp"), "GEOMETRIC_SET", 15, 30, 0},
    };
    int run = 0;
    for (const Case& c : cases) {
        if (!testfile::readable(c.path)) continue;
        ++run;
        const Handed h = handedOut(c.path, c.entity);
        EXPECT_EQ(h.wires, c.wires) << c.path;
        EXPECT_EQ(h.edges, c.wires) << c.path;
        EXPECT_EQ(h.vertices, c.vertices) << c.path;
        EXPECT_EQ(h.points, c.points) << c.path;
        EXPECT_EQ(h.pointBodies, c.points > 0 ? 1 : 0) << c.path;
    }
    if (run == 0) GTEST_SKIP() << "none of the files is here: " << corpus::missing("pyocc__splinecage.stp");
}

// The figures of a kernel's JSON line, -1 for a key it lacks.
int kernelFigure(const std::string& json, const char* key) {
    const std::string k = std::string("\"") + key + "\":";
    const size_t at = json.find(k);
    return at == std::string::npos ? -1 : std::atoi(json.c_str() + at + k.size());
}

// What the host receives of a whole file, counted as the kernel counts a
// file: solids (bodies handed as topology), shells, faces, edges (wire
// edges too) and vertices (isolated ones too).
std::map<std::string, int> wholeFile(const std::string& path) {
    std::map<std::string, int> t = {{"solids", 0}, {"shells", 0}, {"faces", 0}, {"edges", 0}, {"vertices", 0}, {"wires", 0}};
    const RunResult r = runProgram(ZUNTO_CLI, {"bodies", path});
    EXPECT_EQ(r.exitCode, 0) << r.err;
    size_t from = 0;
    for (size_t end; (end = r.out.find('\n', from)) != std::string::npos; from = end + 1) {
        const std::string line = r.out.substr(from, end - from);
        if (line.find("\"as\": \"topology\"") != std::string::npos) ++t["solids"];
        if (line.find("\"as\": \"wire\"") != std::string::npos) t["wires"] += figure(line, "edges");
        for (const char* key : {"shells", "faces", "edges", "vertices"}) t[key] += figure(line, key);
        if (figure(line, "dots") > 0) t["vertices"] += figure(line, "dots");
    }
    return t;
}

// Files of sets beside surface models and solids, whole, against the
// kernel: the wires are the catalogue's free edges (files that place no
// part only: it counts placements); with the kernel at hand, splinecage and
// as1_pe_203 agree in every figure, face_recognition in its vertices (the
// kernel splits one of the solid's 56 edge curves, so its edges are one
// more than the records give).
TEST(GeomSetCorpus, FilesOfSetsReachTheHostAsTheKernelCountsThem) {
    struct Case {
        const char* file;
        int freeEdges; // -1: the file places parts
        bool allFigures;
    };
    const Case cases[] = {
        {"pyocc__splinecage.stp", 6, true},
        {"pyocc__as1_pe_203.stp", -1, true},
        {"pyocc__face_recognition_sample_part.stp", 15, false},
    };
    const char* peer = std::getenv("ZUNTO_PEER");
    int run = 0;
    for (const Case& c : cases) {
        if (!corpus::missing(c.file).empty()) continue;
        ++run;
        const std::map<std::string, int> ours = wholeFile(corpus::path(c.file));
        if (c.freeEdges >= 0) {
            for (const auto& row : testfile::catalogue()) {
                if (!row.empty() && row[0] == c.file) {
                    EXPECT_EQ(ours.at("wires"), kernelFigure(row.back(), "free_edges")) << c.file;
                }
            }
        }
        if (!peer || !*peer) continue;
        const RunResult topo = runProgram(peer, {"topo", corpus::path(c.file)});
        ASSERT_EQ(topo.exitCode, 0) << topo.err;
        EXPECT_EQ(ours.at("vertices"), kernelFigure(topo.out, "vertices")) << c.file << " " << topo.out;
        if (!c.allFigures) continue;
        for (const char* key : {"solids", "shells", "faces", "edges"})
            EXPECT_EQ(ours.at(key), kernelFigure(topo.out, key)) << c.file << " " << key << " " << topo.out;
    }
    if (run == 0) GTEST_SKIP() << corpus::missing("pyocc__splinecage.stp");
    if (!peer || !*peer) GTEST_SKIP() << "ZUNTO_PEER is not set: only the catalogue's free edges were compared";
}

// The kernel's curve-set file holds nothing but its two curve sets: the
// edges and vertices the kernel counts are those zunto bodies hands out.
TEST(GeomSetCorpus, TheKernelsCurveSetsReachTheHostAsItCountsThem) {
    const std::string path = kernelWritten("kw__bezier_curve_set.step");
    if (!testfile::readable(path)) GTEST_SKIP() << "no file " << path;
    std::string topo;
    if (const char* peer = std::getenv("ZUNTO_PEER")) {
        const RunResult r = runProgram(peer, {"topo", path});
        ASSERT_EQ(r.exitCode, 0) << r.err;
        topo = r.out;
    } else {
        // What the kernel printed for the file when it was written.
        const std::string table = testfile::slurp(kernelWritten("catalogue.tsv"));
        const size_t at = table.find("kw__bezier_curve_set.step");
        if (at == std::string::npos) GTEST_SKIP() << "ZUNTO_PEER is not set and the catalogue has no row for the file";
        topo = table.substr(at, table.find('\n', at) - at);
        topo = topo.substr(topo.rfind('{'));
    }
    auto kernel = [&](const char* key) {
        const std::string k = std::string("\"") + key + "\":";
        const size_t at = topo.find(k);
        return at == std::string::npos ? -1 : std::atoi(topo.c_str() + at + k.size());
    };
    const Handed h = handedOut(path, "GEOMETRIC_CURVE_SET");
    EXPECT_EQ(kernel("solids"), 0) << topo;
    EXPECT_EQ(kernel("faces"), 0) << topo;
    EXPECT_EQ(h.edges, kernel("edges")) << topo;
    EXPECT_EQ(h.vertices, kernel("vertices")) << topo;
}

} // namespace
