// `zunto convert`: a file read into the host's model and written back from
// it means the same to the independent kernel, the summary counts what was
// read and written, a second conversion gives the same bytes, and the
// action's errors and output to standard output.
#include "../assembly/assembly_records.h"
#include "corpus_files.h"
#include "iso_surface_eval.h"
#include "peer_measure.h"
#include "temp_file.h"
#include "zunto_run.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <map>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

using peermeasure::number;

const std::string kCube = std::string(ZUNTO_SOURCE_DIR) + "/tests/consumer/cube.step";

std::string tmpFile(const std::string& tag) { return tempPath("convert_" + tag + ".stp"); }

// The text with what names the file and the time of writing masked: the
// FILE_NAME record and the date and time records.
std::string withoutTimes(const std::string& text) {
    std::string out;
    size_t at = 0;
    while (at < text.size()) {
        size_t end = text.find('\n', at);
        if (end == std::string::npos) end = text.size();
        const std::string line = text.substr(at, end - at);
        const bool stamped = line.rfind("FILE_NAME(", 0) == 0 || line.find("=CALENDAR_DATE(") != std::string::npos ||
                             line.find("=LOCAL_TIME(") != std::string::npos;
        out += stamped ? std::string("-") : line;
        out += '\n';
        at = end + 1;
    }
    return out;
}

// Converts IN to a new file and answers the summary's JSON (stdout).
RunResult convert(const std::string& in, const std::string& out, std::vector<std::string> options = {}) {
    options.push_back("convert");
    options.push_back(in);
    options.push_back(out);
    return runProgram(ZUNTO_CLI, options);
}

void expectKernelSame(const std::string& in, const std::string& out, const std::string& where, double rel = 1e-5) {
    const char* peer = peermeasure::program();
    ASSERT_NE(peer, nullptr);
    const RunResult a = runProgram(peer, {"measure", in}), b = runProgram(peer, {"measure", out});
    ASSERT_EQ(a.exitCode, 0) << a.err;
    ASSERT_EQ(b.exitCode, 0) << where << ": the kernel cannot read the conversion: " << b.err;
    // The kernel's integration over the written (exact, record by record
    // the same) geometry drifts by up to about 8e-6 of the input's figures.
    peermeasure::expectSameShape(b.out, a.out, rel, where);
}

// The hand-made cube: 1 solid of 6 faces, 12 edges, 8 vertices, 1000 mm3.
TEST(Convert, TheCubeConvertsWithItsSummary) {
    const std::string out = tmpFile("cube");
    const RunResult r = convert(kCube, out);
    ASSERT_EQ(r.exitCode, 0) << r.err << r.out;
    EXPECT_NE(r.out.find("\"ok\": true"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("\"read\": {\"bodies\": 1, \"faces\": 6, \"edges\": 12, \"vertices\": 8}"), std::string::npos)
        << r.out;
    EXPECT_NE(r.out.find("\"Solid Bodies\": 1"), std::string::npos) << r.out;
    // The steps' seconds end the summary, each a number not below 0.
    const size_t steps = r.out.find(", \"seconds\": {");
    ASSERT_NE(steps, std::string::npos) << r.out;
    EXPECT_EQ(r.out.substr(r.out.size() - 3), "}}\n") << r.out;
    for (const char* key : {"parse", "hostModel", "entities", "save"}) {
        const size_t at = r.out.find("\"" + std::string(key) + "\": ", steps);
        ASSERT_NE(at, std::string::npos) << key << ": " << r.out;
        char* end = nullptr;
        const double seconds = std::strtod(r.out.c_str() + at + std::strlen(key) + 4, &end);
        EXPECT_TRUE(end && (*end == ',' || *end == '}') && seconds >= 0.0) << key << ": " << r.out;
    }
    if (!peermeasure::program()) GTEST_SKIP() << peermeasure::kNoPeer;
    const RunResult m = runProgram(peermeasure::program(), {"measure", out});
    ASSERT_EQ(m.exitCode, 0) << m.err;
    EXPECT_EQ(number(m.out, "valid_solids"), 1);
    EXPECT_NEAR(number(m.out, "volume"), 1000.0, 1e-9);
    EXPECT_NEAR(number(m.out, "area"), 600.0, 1e-9);
    std::remove(out.c_str());
}

TEST(Convert, TwoConversionsGiveTheSameBytesAndStandardOutputTakesTheFile) {
    const std::string a = tmpFile("a"), b = tmpFile("b");
    ASSERT_EQ(convert(kCube, a).exitCode, 0);
    ASSERT_EQ(convert(kCube, b).exitCode, 0);
    const std::string text = readWholeFile(a);
    EXPECT_EQ(withoutTimes(text), withoutTimes(readWholeFile(b)));
    // To standard output: the file there, the summary on stderr.
    const RunResult piped = convert(kCube, "-");
    ASSERT_EQ(piped.exitCode, 0) << piped.err;
    EXPECT_EQ(withoutTimes(piped.out), withoutTimes(text));
    EXPECT_NE(piped.err.find("\"ok\": true"), std::string::npos) << piped.err;
    std::remove(a.c_str());
    std::remove(b.c_str());
}

TEST(Convert, FailuresSayWhatWentWrong) {
    const std::string out = tmpFile("bad");
    const std::string junk = tmpFile("junk");
    ASSERT_TRUE(writeWholeFile(junk, "not a step file at all\n"));
    RunResult r = convert(junk, out);
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_NE(r.out.find("\"ok\": false"), std::string::npos) << r.out;
    EXPECT_NE(r.err.find("not a STEP file"), std::string::npos) << r.err;
    // A file without bodies: nothing to write, the old file left alone.
    ASSERT_TRUE(writeWholeFile(out, "old"));
    const std::string empty = tmpFile("empty");
    ASSERT_TRUE(writeWholeFile(empty, "ISO-10303-21;\nHEADER;\nFILE_DESCRIPTION((''),'2;1');\n"
                                      "FILE_NAME('','',(''),(''),'','','');\nFILE_SCHEMA(('CONFIG_CONTROL_DESIGN'));\n"
                                      "ENDSEC;\nDATA;\n#1=CARTESIAN_POINT('',(0.,0.,0.));\nENDSEC;\nEND-ISO-10303-21;\n"));
    r = convert(empty, out);
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_NE(r.err.find("nothing to write"), std::string::npos) << r.err;
    EXPECT_EQ(readWholeFile(out), "old");
    r = runProgram(ZUNTO_CLI, {"convert", kCube});
    EXPECT_EQ(r.exitCode, 2);
    for (const std::string& f : {out, junk, empty}) std::remove(f.c_str());
}

// Each write option that chooses a form writes a file the kernel reads,
// with the figures that form keeps.
TEST(Convert, WriteFormsKeepTheirFigures) {
    if (!peermeasure::program()) GTEST_SKIP() << peermeasure::kNoPeer;
    struct Case {
        const char* setting;
        const char* summaryItem;
        bool keepsSolid; // else the box only
    };
    const Case cases[] = {
        {"/Zunto/Write/Solid/Class3=true", "\"Wire Bodies\": 1", false},
        {"/Zunto/Write/Solid/Class2Trim=true", "\"Geometric Sets\": 1", false},
    };
    const RunResult in = runProgram(peermeasure::program(), {"measure", kCube});
    for (const Case& c : cases) {
        const std::string out = tmpFile("form");
        const RunResult r = convert(kCube, out, {"--set", c.setting});
        ASSERT_EQ(r.exitCode, 0) << c.setting << r.err << r.out;
        EXPECT_NE(r.out.find(c.summaryItem), std::string::npos) << c.setting << r.out;
        const RunResult m = runProgram(peermeasure::program(), {"measure", out});
        ASSERT_EQ(m.exitCode, 0) << c.setting << m.err;
        if (c.keepsSolid) {
            peermeasure::expectSameShape(m.out, in.out, 1e-6, c.setting);
        } else {
            EXPECT_EQ(number(m.out, "solids"), 0) << c.setting;
            EXPECT_EQ(peermeasure::field(m.out, "box", '[', ']'), peermeasure::field(in.out, "box", '[', ']'))
                << c.setting;
        }
        std::remove(out.c_str());
    }
}

// The kernel-written files of rare kinds. A faceted solid reaches the host
// as trimmed faces and is written as a closed sheet (the kernel then finds
// faces, no solid); the kernel's integration over the exact spline of a
// written hyperbola drifts by up to 5e-5.
TEST(Convert, KernelWrittenFilesMeanTheSame) {
    if (!peermeasure::program()) GTEST_SKIP() << peermeasure::kNoPeer;
    const std::string folder = std::string(ZUNTO_SOURCE_DIR) + "/../shared/kernel-written";
    struct Case {
        const char* file;
        double rel;
        bool sheetOnly;
    };
    const Case cases[] = {
        {"kw__bezier_curve_set.step", 1e-6, false},    {"kw__bezier_patch_sbsm.step", 1e-6, false},
        {"kw__faceted_wedge.step", 1e-6, true},        {"kw__holed_plate_sbsm.step", 1e-6, false},
        {"kw__hyperbola_prism.step", 5e-5, false},     {"kw__offset_trimmed_faces.step", 1e-6, false},
        {"kw__parabola_prism.step", 1e-6, false},      {"kw__torus_void_cm.step", 1e-6, false},
    };
    for (const Case& c : cases) {
        const std::string in = folder + "/" + c.file;
        if (!std::ifstream(in)) GTEST_SKIP() << "no " << in << " (the kernel-written files sit beside the project)";
        const std::string out = tmpFile("kw");
        const RunResult r = convert(in, out, {"--quiet"});
        ASSERT_EQ(r.exitCode, 0) << c.file << r.err << r.out;
        const RunResult a = runProgram(peermeasure::program(), {"measure", in});
        const RunResult b = runProgram(peermeasure::program(), {"measure", out});
        ASSERT_EQ(b.exitCode, 0) << c.file << b.err;
        if (c.sheetOnly) {
            EXPECT_EQ(number(b.out, "faces"), number(a.out, "faces")) << c.file;
            peermeasure::expectClose(number(b.out, "area"), number(a.out, "area"), c.rel, c.file);
        } else {
            peermeasure::expectSameShape(b.out, a.out, c.rel, c.file);
        }
        std::remove(out.c_str());
    }
}

// Parts placed by mapped items alone (no usages): P twice, once moved; P
// and Q (cubes of sides 1 and 2) both at the identity. The file goes as its
// tree, written in mapped items as it came, reads back as the same tree,
// and the kernel measures the placed cubes (volumes and areas worked out by
// hand). Such a file once gave the host no body at all and was refused
// with nothing to write.
TEST(Convert, PartsPlacedByMappedItemsConvertAsTheirTree) {
    const struct {
        std::vector<MappedPlacement> placements;
        const char* where;
        double volume, area;
    } rows[] = {
        {{{'P', TARVPoint3D(0, 0, 0)}, {'P', TARVPoint3D(10, 0, 0)}}, "P twice", 2.0, 12.0},
        {{{'P', TARVPoint3D(0, 0, 0)}, {'Q', TARVPoint3D(0, 0, 0)}}, "P and Q", 9.0, 30.0},
    };
    for (const auto& row : rows) {
        const TempFile in(mappedPartsFile(row.placements));
        const std::string out = tmpFile("mapped");
        const RunResult r = convert(in.path(), out, {"--quiet"});
        ASSERT_EQ(r.exitCode, 0) << row.where << r.err << r.out;
        EXPECT_NE(r.out.find("\"tree\": true"), std::string::npos) << row.where << r.out;
        const std::string tree = runProgram(ZUNTO_CLI, {"tree", in.path()}).out;
        EXPECT_NE(tree.find("\"bodies\": 2"), std::string::npos) << row.where << tree;
        EXPECT_EQ(runProgram(ZUNTO_CLI, {"tree", out}).out, tree) << row.where;
        if (peermeasure::program()) {
            const RunResult m = runProgram(peermeasure::program(), {"measure", out});
            ASSERT_EQ(m.exitCode, 0) << row.where << m.err;
            EXPECT_EQ(number(m.out, "solids"), 2) << row.where;
            EXPECT_NEAR(number(m.out, "volume"), row.volume, 1e-9) << row.where;
            EXPECT_NEAR(number(m.out, "area"), row.area, 1e-9) << row.where;
        }
        std::remove(out.c_str());
    }
    if (!peermeasure::program()) GTEST_SKIP() << peermeasure::kNoPeer;
}

// Five assemblies nested one in the next, the innermost placing a cube of
// side 1 `count` times, every placement off the identity.
std::string nestedRack(int count) {
    AssemblyRecords r;
    const TARVPoint3D z(0, 0, 1), x(1, 0, 0);
    const int bolt = r.part("bolt");
    const int boltRep = r.rep_, boltOrigin = r.origin_;
    int child = 0, childRep = 0, childOrigin = 0;
    for (int level = 4; level >= 0; --level) {
        const int a = r.assembly("level" + std::to_string(level));
        const int aRep = r.rep_, aOrigin = r.origin_;
        if (level == 4) {
            for (int i = 0; i < count; ++i)
                r.place(a, aRep, bolt, boltRep, boltOrigin, r.frame(TARVPoint3D(2.0 * i, 0, 1), z, x),
                        "b" + std::to_string(i));
        } else {
            r.place(a, aRep, child, childRep, childOrigin, r.frame(TARVPoint3D(0, 10, 0), z, x),
                    "use" + std::to_string(level));
        }
        child = a;
        childRep = aRep;
        childOrigin = aOrigin;
    }
    return r.file();
}

size_t countOf(const std::string& text, const std::string& what) {
    size_t n = 0;
    for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + what.size())) ++n;
    return n;
}

// A tree five assemblies deep whose innermost places one part 10, 100 and
// 1,000 times converts as its tree: the part written once, one usage per
// placement, and the records written grow by the same count per placement.
TEST(Convert, ADeepTreeOfAPartPlacedAThousandTimesIsWrittenOnceAndPlaced) {
    std::vector<size_t> records;
    for (const int count : {10, 100, 1000}) {
        const std::string where = std::to_string(count) + " placements";
        const TempFile in(nestedRack(count));
        const std::string out = tmpFile("rack");
        const RunResult r = convert(in.path(), out, {"--quiet"});
        ASSERT_EQ(r.exitCode, 0) << where << r.err << r.out;
        EXPECT_NE(r.out.find("\"tree\": true"), std::string::npos) << where << r.out;
        const std::string text = readWholeFile(out);
        EXPECT_EQ(countOf(text, "MANIFOLD_SOLID_BREP("), 1u) << where;
        EXPECT_EQ(countOf(text, "NEXT_ASSEMBLY_USAGE_OCCURRENCE("), static_cast<size_t>(count) + 4) << where;
        records.push_back(countOf(text, "\n#"));
        EXPECT_EQ(runProgram(ZUNTO_CLI, {"tree", out}).out, runProgram(ZUNTO_CLI, {"tree", in.path()}).out) << where;
        if (peermeasure::program()) {
            const RunResult m = runProgram(peermeasure::program(), {"measure", out});
            ASSERT_EQ(m.exitCode, 0) << where << m.err;
            EXPECT_EQ(number(m.out, "solids"), count) << where;
            EXPECT_NEAR(number(m.out, "volume"), count, 1e-9 * count) << where;
        }
        std::remove(out.c_str());
    }
    ASSERT_EQ(records.size(), 3u);
    EXPECT_EQ(records[2] - records[1], 10 * (records[1] - records[0]));
    if (!peermeasure::program()) GTEST_SKIP() << peermeasure::kNoPeer;
}

// The hand-made cube (its context's accuracy 1e-7 mm) with more records:
// `extra` (instances from #200 on) and, with `placed`, an assembly "box"
// that places it at (20, 0, 0) in a context of accuracy 0.5 mm, which holds
// placements only. Without `cubeAccuracy` the cube's context assigns none.
std::string cubeWith(const std::string& extra, bool placed, bool cubeAccuracy = true) {
    std::string text = readWholeFile(kCube);
    const size_t end = text.rfind("ENDSEC;");
    if (end == std::string::npos) return std::string();
    text.resize(end);
    auto replace = [&text](const std::string& from, const std::string& to) {
        const size_t at = text.find(from);
        if (at != std::string::npos) text.replace(at, from.size(), to);
    };
    if (!cubeAccuracy)
        replace("GEOMETRIC_REPRESENTATION_CONTEXT(3)GLOBAL_UNCERTAINTY_ASSIGNED_CONTEXT((#154))",
                "GEOMETRIC_REPRESENTATION_CONTEXT(3)");
    if (placed) {
        replace("ADVANCED_BREP_SHAPE_REPRESENTATION('',(#150),#155)", "ADVANCED_BREP_SHAPE_REPRESENTATION('',(#150,#180),#155)");
        text += "#180=AXIS2_PLACEMENT_3D('',#181,#182,#183);\n#181=CARTESIAN_POINT('',(0.,0.,0.));\n"
                "#182=DIRECTION('',(0.,0.,1.));\n#183=DIRECTION('',(1.,0.,0.));\n"
                "#184=AXIS2_PLACEMENT_3D('',#181,#182,#183);\n#185=CARTESIAN_POINT('',(20.,0.,0.));\n"
                "#186=AXIS2_PLACEMENT_3D('',#185,#182,#183);\n"
                "#187=SHAPE_REPRESENTATION('box',(#184,#186),#199);\n"
                "#188=PRODUCT('box','box','',(#158));\n#189=PRODUCT_DEFINITION_FORMATION('','',#188);\n"
                "#190=PRODUCT_DEFINITION('design','',#189,#161);\n#191=PRODUCT_DEFINITION_SHAPE('','',#190);\n"
                "#192=SHAPE_DEFINITION_REPRESENTATION(#191,#187);\n"
                "#193=NEXT_ASSEMBLY_USAGE_OCCURRENCE('c1','c1','',#190,#162,$);\n"
                "#194=PRODUCT_DEFINITION_SHAPE('','',#193);\n#195=ITEM_DEFINED_TRANSFORMATION('','',#180,#186);\n"
                "#196=(REPRESENTATION_RELATIONSHIP('','',#156,#187)REPRESENTATION_RELATIONSHIP_WITH_TRANSFORMATION(#195)"
                "SHAPE_REPRESENTATION_RELATIONSHIP());\n#197=CONTEXT_DEPENDENT_SHAPE_REPRESENTATION(#196,#194);\n";
    }
    return text +
           "#198=UNCERTAINTY_MEASURE_WITH_UNIT(LENGTH_MEASURE(0.5),#151,'distance_accuracy_value','');\n"
           "#199=(GEOMETRIC_REPRESENTATION_CONTEXT(3)GLOBAL_UNCERTAINTY_ASSIGNED_CONTEXT((#198))"
           "GLOBAL_UNIT_ASSIGNED_CONTEXT((#151,#152,#153))REPRESENTATION_CONTEXT('',''));\n" +
           extra + "ENDSEC;\nEND-ISO-10303-21;\n";
}

// Records #at.. styling `item` with the colour "r,g,b" through the styled
// item #at+7.
std::string styleOf(int at, const char* rgb, int item) {
    auto n = [at](int k) { return "#" + std::to_string(at + k); };
    return n(0) + "=COLOUR_RGB(''," + rgb + ");\n" + n(1) + "=FILL_AREA_STYLE_COLOUR(''," + n(0) + ");\n" + n(2) +
           "=FILL_AREA_STYLE('',(" + n(1) + "));\n" + n(3) + "=SURFACE_STYLE_FILL_AREA(" + n(2) + ");\n" + n(4) +
           "=SURFACE_SIDE_STYLE('',(" + n(3) + "));\n" + n(5) + "=SURFACE_STYLE_USAGE(.BOTH.," + n(4) + ");\n" + n(6) +
           "=PRESENTATION_STYLE_ASSIGNMENT((" + n(5) + "));\n" + n(7) + "=STYLED_ITEM('',(" + n(6) + "),#" +
           std::to_string(item) + ");\n";
}

// The numbers of the written UNCERTAINTY_MEASURE_WITH_UNIT records.
std::vector<double> writtenAccuracies(const std::string& text) {
    std::vector<double> out;
    const std::string key = "=UNCERTAINTY_MEASURE_WITH_UNIT(LENGTH_MEASURE(";
    for (size_t at = text.find(key); at != std::string::npos; at = text.find(key, at + 1))
        out.push_back(std::strtod(text.c_str() + at + key.size(), nullptr));
    return out;
}

// A conversion writes the accuracy of the contexts that hold the bodies,
// not that of a coarser context of placements or styles (0.5 mm here):
// taken as the bodies' own, it let the kernel merge or drop the details of
// a corpus tree's parts finer than it.
TEST(Convert, WritesTheAccuracyOfTheBodiesContexts) {
    struct Case {
        const char* what;
        std::string file;
        double accuracy;
    };
    const std::string styledSolid = styleOf(200, "0.2,0.4,0.6", 150) + "#210=MECHANICAL_DESIGN_GEOMETRIC_PRESENTATION_"
                                                                       "REPRESENTATION('',(#207),#199);\n";
    const Case cases[] = {
        {"a tree placing the part in a coarse context", cubeWith("", true), 1e-7},
        {"a body styled in a coarse context", cubeWith(styledSolid, false), 1e-7},
        {"a body whose context gives no accuracy: the coarse one", cubeWith(styledSolid, false, false), 0.5},
    };
    for (const Case& c : cases) {
        ASSERT_FALSE(c.file.empty());
        const std::string in = tmpFile("accuracy_in"), out = tmpFile("accuracy_out");
        ASSERT_TRUE(writeWholeFile(in, c.file));
        const RunResult r = convert(in, out, {"--quiet"});
        ASSERT_EQ(r.exitCode, 0) << c.what << r.err << r.out;
        const std::vector<double> written = writtenAccuracies(readWholeFile(out));
        EXPECT_FALSE(written.empty()) << c.what;
        for (const double a : written) EXPECT_EQ(a, c.accuracy) << c.what;
        if (peermeasure::program()) expectKernelSame(in, out, c.what);
        std::remove(in.c_str());
        std::remove(out.c_str());
    }
}

// A part whose representation is styled grey (c0c0c0) apart from its solid
// and faces, styled dark (191919), the representation's styled item before
// or after the solid's, flat or placed in a tree: the representation keeps
// its own colour through the conversion (it was lost, the host holding one
// colour per body) and its styled item keeps its place before or after the
// solid's, where the kernel lets the later colour the solid.
TEST(Convert, APartsRepresentationKeepsItsOwnColour) {
    const char* grey = "0.7529411764705882,0.7529411764705882,0.7529411764705882";
    const char* darkRgb = "0.09803921568627451,0.09803921568627451,0.09803921568627451";
    std::string dark = styleOf(210, darkRgb, 150), items = "#207,#217";
    const int faces[] = {48, 80, 102, 124, 136, 148};
    for (int i = 0; i < 6; ++i) {
        dark += styleOf(300 + 10 * i, darkRgb, faces[i]);
        items += ",#" + std::to_string(307 + 10 * i);
    }
    const std::string presentation =
        "#220=MECHANICAL_DESIGN_GEOMETRIC_PRESENTATION_REPRESENTATION('',(" + items + "),#199);\n";
    const std::string darkBody = "\"colour\": [0.09803922, 0.09803922, 0.09803922, 1], \"shapeAttributes\"";
    const std::string greyShape = "\"shapeAttributes\": {\"colour\": [0.7529412, 0.7529412, 0.7529412, 1]}";
    const std::string darkFace = "{\"colour\": [0.09803922, 0.09803922, 0.09803922, 1]}";
    for (const bool placed : {false, true})
        for (const bool greyLast : {false, true}) {
            const std::string where = std::string(placed ? "tree, " : "flat, ") + (greyLast ? "grey last" : "grey first");
            const std::string records = greyLast ? dark + styleOf(200, grey, 156) : styleOf(200, grey, 156) + dark;
            const std::string in = tmpFile("repcolour_in"), out = tmpFile("repcolour_out");
            ASSERT_TRUE(writeWholeFile(in, cubeWith(records + presentation, placed)));
            const RunResult r = convert(in, out, {"--quiet"});
            ASSERT_EQ(r.exitCode, 0) << where << r.err << r.out;
            EXPECT_NE(r.out.find(placed ? "\"tree\": true" : "\"tree\": false"), std::string::npos) << where << r.out;
            const RunResult before = runProgram(ZUNTO_CLI, {"--quiet", "bodies", in});
            EXPECT_NE(before.out.find(darkBody), std::string::npos) << where << before.out;
            for (const std::string& file : {in, out}) {
                const RunResult listed = runProgram(ZUNTO_CLI, {"--quiet", "bodies", file});
                ASSERT_EQ(listed.exitCode, 0) << where << file << listed.err;
                EXPECT_NE(listed.out.find(greyShape), std::string::npos) << where << " " << file << ": " << listed.out;
                size_t darkFaces = 0;
                for (size_t at = listed.out.find(darkFace); at != std::string::npos; at = listed.out.find(darkFace, at + 1))
                    ++darkFaces;
                EXPECT_EQ(darkFaces, 6u) << where << " " << file << ": " << listed.out;
            }
            if (peermeasure::program()) {
                const char* colours = greyLast ? "[\"191919\",\"c0c0c0\"]" : "[\"191919\"]";
                for (const std::string& file : {in, out}) {
                    const RunResult m = runProgram(peermeasure::program(), {"measure", file});
                    EXPECT_EQ(peermeasure::field(m.out, "colours", '[', ']'), colours) << where << " " << file;
                }
            }
            std::remove(in.c_str());
            std::remove(out.c_str());
        }
    if (!peermeasure::program()) GTEST_SKIP() << peermeasure::kNoPeer;
}

// The cube's solid styled grey with a curve style (the style of its edges)
// and a face styled with fill and curve style of its own, another face white
// by fill alone: no edge gets a styled item of its own (each was written
// with an invented white curve style), and the body's and faces' styles keep
// their colours.
TEST(Convert, EdgesKeepTheCurveStyleOfTheirBodyAndFaces) {
    auto styled = [](int at, const char* rgb, int item, bool curve) {
        std::string text = styleOf(at, rgb, item);
        if (!curve) return text;
        const std::string n6 = "#" + std::to_string(at + 6), n8 = "#" + std::to_string(at + 8);
        const std::string assignment = n6 + "=PRESENTATION_STYLE_ASSIGNMENT((#" + std::to_string(at + 5) + "));";
        text.replace(text.find(assignment), assignment.size(),
                     n6 + "=PRESENTATION_STYLE_ASSIGNMENT((#" + std::to_string(at + 5) + "," + n8 + "));");
        return text + n8 + "=CURVE_STYLE(''," + "#" + std::to_string(at + 9) + ",POSITIVE_LENGTH_MEASURE(0.1),#" +
               std::to_string(at) + ");\n#" + std::to_string(at + 9) + "=DRAUGHTING_PRE_DEFINED_CURVE_FONT('continuous');\n";
    };
    const char* grey = "0.09803921568627451,0.09803921568627451,0.09803921568627451";
    const char* red = "0.8,0.1,0.1";
    const std::string records = styled(200, grey, 150, true) + styled(220, red, 48, true) + styled(240, "1.,1.,1.", 80, false) +
                                "#260=MECHANICAL_DESIGN_GEOMETRIC_PRESENTATION_REPRESENTATION('',(#207,#227,#247),#155);\n";
    const std::string in = tmpFile("edgestyle_in"), out = tmpFile("edgestyle_out");
    ASSERT_TRUE(writeWholeFile(in, cubeWith(records, false)));
    const RunResult r = convert(in, out, {"--quiet"});
    ASSERT_EQ(r.exitCode, 0) << r.err << r.out;
    const std::string text = readWholeFile(out);
    // Styled items by their target's record name, and the curve styles' colours.
    std::map<std::string, std::string> byId;
    for (size_t at = text.find("\n#"); at != std::string::npos; at = text.find("\n#", at + 1)) {
        const size_t eq = text.find('=', at), end = text.find(";\n", at);
        if (eq == std::string::npos || end == std::string::npos) break;
        byId[text.substr(at + 1, eq - at - 1)] = text.substr(eq + 1, end - eq - 1);
    }
    std::map<std::string, int> targets;
    int curveStyles = 0;
    for (const auto& [id, body] : byId) {
        if (body.rfind("CURVE_STYLE(", 0) == 0) {
            ++curveStyles;
            const std::string colour = byId[body.substr(body.rfind('#'), body.size() - body.rfind('#') - 1)];
            EXPECT_EQ(colour.find("1.,1.,1."), std::string::npos) << "a curve style made white: " << body << " " << colour;
        }
        if (body.rfind("STYLED_ITEM(", 0) != 0) continue;
        const std::string target = body.substr(body.rfind('#'), body.size() - body.rfind('#') - 1);
        ++targets[byId[target].substr(0, byId[target].find('('))];
    }
    EXPECT_EQ(targets["EDGE_CURVE"], 0) << text;
    EXPECT_EQ(targets["ADVANCED_FACE"], 2) << text;
    EXPECT_EQ(targets["MANIFOLD_SOLID_BREP"], 1) << text;
    EXPECT_EQ(curveStyles, 2) << "the solid's and the red face's";
    if (peermeasure::program()) {
        const RunResult a = runProgram(peermeasure::program(), {"measure", in});
        const RunResult b = runProgram(peermeasure::program(), {"measure", out});
        EXPECT_EQ(peermeasure::field(b.out, "colours", '[', ']'), peermeasure::field(a.out, "colours", '[', ']'));
    }
    std::remove(in.c_str());
    std::remove(out.c_str());
    if (!peermeasure::program()) GTEST_SKIP() << peermeasure::kNoPeer;
}

// The hand-made cube's file with its solid #150 made a round one instead:
// radius r at the location of the frame (c, x, z), height h along z, a
// cylinder for semi-angle 0, else a cone widening along z (radians).
std::string roundSolid(const TARVPoint3D& c, const TARVPoint3D& x, const TARVPoint3D& z, double r, double h,
                       double semiAngle) {
    const std::string cube = readWholeFile(kCube);
    const size_t data = cube.find("DATA;\n"), tail = cube.find("#150=");
    if (data == std::string::npos || tail == std::string::npos) return std::string();
    auto num = [](double v) {
        char b[32];
        std::snprintf(b, sizeof b, "%.17g", v);
        std::string t = b;
        if (t.find_first_of(".eE") == std::string::npos) t += ".";
        return t;
    };
    auto triple = [&](const TARVPoint3D& p) { return "(" + num(p.x()) + "," + num(p.y()) + "," + num(p.z()) + ")"; };
    const double top = r + h * std::tan(semiAngle);
    const TARVPoint3D side = x * (top - r) + z * h;
    const std::string surface = semiAngle == 0.0 ? "CYLINDRICAL_SURFACE('',#4," + num(r) + ")"
                                                 : "CONICAL_SURFACE('',#4," + num(r) + "," + num(semiAngle) + ")";
    return cube.substr(0, data + 6) + "#1=CARTESIAN_POINT(''," + triple(c) + ");\n#2=DIRECTION(''," + triple(z) +
           ");\n#3=DIRECTION(''," + triple(x) + ");\n#4=AXIS2_PLACEMENT_3D('',#1,#2,#3);\n#5=CARTESIAN_POINT(''," +
           triple(c + z * h) + ");\n#6=AXIS2_PLACEMENT_3D('',#5,#2,#3);\n#7=" + surface +
           ";\n#8=PLANE('',#4);\n#9=PLANE('',#6);\n#10=CIRCLE('',#4," + num(r) + ");\n#11=CIRCLE('',#6," + num(top) +
           ");\n#12=CARTESIAN_POINT(''," + triple(c + x * r) + ");\n#13=CARTESIAN_POINT(''," + triple(c + x * top + z * h) +
           ");\n#14=VERTEX_POINT('',#12);\n#15=VERTEX_POINT('',#13);\n#16=DIRECTION(''," + triple(side * (1.0 / side.Length())) +
           ");\n#17=VECTOR('',#16," + num(side.Length()) + ");\n#18=LINE('',#12,#17);\n"
           "#20=EDGE_CURVE('',#14,#14,#10,.T.);\n#21=EDGE_CURVE('',#15,#15,#11,.T.);\n#22=EDGE_CURVE('',#14,#15,#18,.T.);\n"
           "#23=ORIENTED_EDGE('',*,*,#20,.T.);\n#24=ORIENTED_EDGE('',*,*,#22,.T.);\n#25=ORIENTED_EDGE('',*,*,#21,.F.);\n"
           "#26=ORIENTED_EDGE('',*,*,#22,.F.);\n#27=EDGE_LOOP('',(#23,#24,#25,#26));\n#28=FACE_OUTER_BOUND('',#27,.T.);\n"
           "#29=ADVANCED_FACE('',(#28),#7,.T.);\n#30=ORIENTED_EDGE('',*,*,#20,.F.);\n#31=EDGE_LOOP('',(#30));\n"
           "#32=FACE_OUTER_BOUND('',#31,.T.);\n#33=ADVANCED_FACE('',(#32),#8,.F.);\n#34=ORIENTED_EDGE('',*,*,#21,.T.);\n"
           "#35=EDGE_LOOP('',(#34));\n#36=FACE_OUTER_BOUND('',#35,.T.);\n#37=ADVANCED_FACE('',(#36),#9,.T.);\n"
           "#149=CLOSED_SHELL('',(#29,#33,#37));\n" +
           cube.substr(tail);
}

// The file's one cylinder or cone.
bool roundSurfaceOf(const std::string& text, isosurface::Surface& s) {
    const isosurface::File f(text);
    int found = 0;
    for (const uint32_t id : f.order()) {
        const steprecords::Record* r = f.get(id);
        if (r->complex || (r->name() != "CYLINDRICAL_SURFACE" && r->name() != "CONICAL_SURFACE")) continue;
        if (!isosurface::surfaceOf(f, id, isosurface::angleFactor(f), s)) return false;
        ++found;
    }
    return found == 1;
}

// A cylinder or cone is written on the frame it was read with. A cylinder
// once came out with its axis reversed: the same surface, but the kernel,
// closing the gaps of a corpus tree's threads by that parameterisation,
// measured its parts up to 2.5e-3 apart.
TEST(Convert, RoundSurfacesKeepTheirFrames) {
    const struct {
        const char* what;
        TARVPoint3D c, x, z;
        double semiAngle;
    } rows[] = {
        {"cylinder along z", TARVPoint3D(0, 0, 0), TARVPoint3D(1, 0, 0), TARVPoint3D(0, 0, 1), 0.0},
        {"tilted cylinder", TARVPoint3D(1, 2, 3), TARVPoint3D(1, 0, 0), TARVPoint3D(0, 0.6, 0.8), 0.0},
        {"cylinder along -x", TARVPoint3D(-4, 0, 1), TARVPoint3D(0, 0, -1), TARVPoint3D(-1, 0, 0), 0.0},
        {"tilted cone", TARVPoint3D(1, 2, 3), TARVPoint3D(1, 0, 0), TARVPoint3D(0, 0.6, 0.8), 0.3},
    };
    const double r = 2.0, h = 3.0;
    for (const auto& row : rows) {
        const std::string in = tmpFile("round_in"), out = tmpFile("round_out");
        const std::string text = roundSolid(row.c, row.x, row.z, r, h, row.semiAngle);
        ASSERT_FALSE(text.empty());
        ASSERT_TRUE(writeWholeFile(in, text));
        const RunResult run = convert(in, out, {"--quiet"});
        ASSERT_EQ(run.exitCode, 0) << row.what << run.err << run.out;
        isosurface::Surface read, written;
        ASSERT_TRUE(roundSurfaceOf(text, read)) << row.what;
        ASSERT_TRUE(roundSurfaceOf(readWholeFile(out), written)) << row.what;
        EXPECT_EQ(written.entity, read.entity) << row.what;
        for (const auto& v : {std::make_pair(written.frame.c, read.frame.c), std::make_pair(written.frame.x, read.frame.x),
                              std::make_pair(written.frame.z, read.frame.z)})
            EXPECT_LE((v.first - v.second).Length(), 1e-12) << row.what;
        EXPECT_NEAR(written.r1, r, 1e-12) << row.what;
        EXPECT_NEAR(written.tanA, read.tanA, 1e-12) << row.what;
        if (peermeasure::program()) {
            // pi h (R^2 + R r + r^2) / 3 of the frustum, pi r^2 h of the cylinder.
            const double top = r + h * std::tan(row.semiAngle);
            const RunResult m = runProgram(peermeasure::program(), {"measure", out});
            ASSERT_EQ(m.exitCode, 0) << row.what << m.err;
            EXPECT_EQ(number(m.out, "valid_solids"), 1) << row.what;
            EXPECT_NEAR(number(m.out, "volume"), std::acos(-1.0) * h * (r * r + r * top + top * top) / 3.0, 1e-6)
                << row.what;
            expectKernelSame(in, out, row.what, 1e-9);
        }
        std::remove(in.c_str());
        std::remove(out.c_str());
    }
    if (!peermeasure::program()) GTEST_SKIP() << peermeasure::kNoPeer;
}

class ConvertCorpus : public corpus::FileTest {};

// Every file converts to one the kernel measures the same: files whose
// assembly usages or mapped items place components as their tree (each
// part written once and placed), the others as their bodies; a tree placed
// by mapped items alone reads back as the same tree.
TEST_P(ConvertCorpus, MeansTheSameToTheKernel) {
    const std::string name = GetParam();
    if (!peermeasure::program()) GTEST_SKIP() << peermeasure::kNoPeer;
    const std::string out = tmpFile("corpus");
    const RunResult r = convert(corpus::path(name), out, {"--quiet"});
    ASSERT_EQ(r.exitCode, 0) << r.err << r.out;
    // A tree exactly where assembly usages or mapped items place components.
    const std::string text = readWholeFile(corpus::path(name));
    const bool mappedOnly = text.find("NEXT_ASSEMBLY_USAGE_OCCURRENCE") == std::string::npos &&
                            text.find("MAPPED_ITEM") != std::string::npos;
    const bool placed = mappedOnly || text.find("NEXT_ASSEMBLY_USAGE_OCCURRENCE") != std::string::npos;
    EXPECT_NE(r.out.find(placed ? "\"tree\": true" : "\"tree\": false"), std::string::npos) << r.out;
    if (mappedOnly) {
        EXPECT_EQ(runProgram(ZUNTO_CLI, {"tree", out}).out, runProgram(ZUNTO_CLI, {"tree", corpus::path(name)}).out);
    }
    expectKernelSame(corpus::path(name), out, name);
    // The colours come along, flat or as a tree (the Duet case styles a
    // part's representation apart from its solid).
    {
        const RunResult a = runProgram(peermeasure::program(), {"measure", corpus::path(name)});
        const RunResult b = runProgram(peermeasure::program(), {"measure", out});
        EXPECT_EQ(peermeasure::field(b.out, "colours", '[', ']'), peermeasure::field(a.out, "colours", '[', ']'))
            << name;
    }
    std::remove(out.c_str());
}

// Each body of `zunto bodies` as the conversion must keep it: how the host
// takes it and its faces; for topology its edges and vertices too (a body
// taken as trimmed faces shares no edge, so its edges are written per face).
std::vector<std::string> bodyShapes(const std::string& listing) {
    std::vector<std::string> shapes;
    size_t at = 0;
    while (at < listing.size()) {
        size_t end = listing.find('\n', at);
        if (end == std::string::npos) end = listing.size();
        const std::string line = listing.substr(at, end - at);
        at = end + 1;
        if (line.find("\"as\":") == std::string::npos) continue;
        const std::string as = line.substr(line.find("\"as\": \"") + 7, line.find('"', line.find("\"as\": \"") + 7) -
                                                                             line.find("\"as\": \"") - 7);
        std::string shape = as + " faces " + std::to_string(static_cast<long>(number(line, "faces")));
        if (as == "topology")
            shape += " edges " + std::to_string(static_cast<long>(number(line, "edges"))) + " vertices " +
                     std::to_string(static_cast<long>(number(line, "vertices")));
        shapes.push_back(shape);
    }
    return shapes;
}

// Read back, the written file holds the input's bodies, each taken by the
// host as before with as many faces (and, for topology, edges and
// vertices). Wires go into the one shared set written last, so the bodies
// are compared in sorted order.
TEST_P(ConvertCorpus, ReadsBackWithTheSameBodies) {
    const std::string name = GetParam();
    const std::string in = corpus::path(name);
    const std::string listing = runProgram(ZUNTO_CLI, {"bodies", in}).out;
    std::vector<std::string> before = bodyShapes(listing);
    if (before.empty()) GTEST_SKIP() << name << " has no body the host takes";
    const std::string out = tmpFile("readback");
    const RunResult r = convert(in, out, {"--quiet"});
    ASSERT_EQ(r.exitCode, 0) << r.err << r.out;
    if (r.out.find("\"tree\": true") != std::string::npos) {
        std::remove(out.c_str());
        GTEST_SKIP() << name << " is carried as its tree, each part once: the assembly write tests compare its tree";
    }
    // The summary counts what `zunto bodies` lists of the input.
    long sums[3] = {0, 0, 0};
    const char* const keys[3] = {"faces", "edges", "vertices"};
    for (size_t at = 0, end; at < listing.size(); at = end + 1) {
        end = listing.find('\n', at);
        if (end == std::string::npos) end = listing.size();
        for (int k = 0; k < 3; ++k) sums[k] += static_cast<long>(number(listing.substr(at, end - at), keys[k]));
    }
    const std::string read = peermeasure::field(r.out, "read", '{', '}');
    EXPECT_EQ(number(read, "bodies"), static_cast<double>(before.size())) << r.out;
    for (int k = 0; k < 3; ++k) EXPECT_EQ(number(read, keys[k]), static_cast<double>(sums[k])) << keys[k] << r.out;
    std::vector<std::string> after = bodyShapes(runProgram(ZUNTO_CLI, {"bodies", out}).out);
    std::sort(before.begin(), before.end());
    std::sort(after.begin(), after.end());
    EXPECT_EQ(after, before);
    std::remove(out.c_str());
}

INSTANTIATE_TEST_SUITE_P(Files, ConvertCorpus, ::testing::ValuesIn(corpus::withTable(corpus::filesInFolder())),
                         corpus::testName);

} // namespace
