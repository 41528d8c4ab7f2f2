// Colours and layers through `zunto convert`: `zunto bodies` prints each
// body's and face's colour and layer, a conversion carries them (the
// colours of every body and face, the layer names) unless the user options
// switch them off, and the independent kernel finds the same colours in the
// input and the output.
#include "corpus_files.h"
#include "json_reader.h"
#include "peer_measure.h"
#include "zunto_run.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <string>
#include <vector>

namespace {

// The hand-made cube with a colour on the solid (0.1, 0.2, 0.7) and on its
// first face (red), and a layer "Top é" holding the solid and its second
// face.
std::string colouredCube() {
    std::string text = readWholeFile(std::string(ZUNTO_SOURCE_DIR) + "/tests/consumer/cube.step");
    const size_t end = text.rfind("ENDSEC;");
    if (end == std::string::npos) return std::string();
    text.resize(end);
    std::string styles;
    auto style = [&styles](int at, const char* rgb, int item) {
        auto n = [at](int k) { return "#" + std::to_string(at + k); };
        styles += n(0) + "=COLOUR_RGB(''," + rgb + ");\n" + n(1) + "=FILL_AREA_STYLE_COLOUR(''," + n(0) + ");\n" +
                  n(2) + "=FILL_AREA_STYLE('',(" + n(1) + "));\n" + n(3) + "=SURFACE_STYLE_FILL_AREA(" + n(2) +
                  ");\n" + n(4) + "=SURFACE_SIDE_STYLE('',(" + n(3) + "));\n" + n(5) + "=SURFACE_STYLE_USAGE(.BOTH.," +
                  n(4) + ");\n" + n(6) + "=PRESENTATION_STYLE_ASSIGNMENT((" + n(5) + "));\n" + n(7) +
                  "=STYLED_ITEM('',(" + n(6) + "),#" + std::to_string(item) + ");\n";
    };
    style(900, "0.1,0.2,0.7", 150);
    style(910, "1.,0.,0.", 48);
    return text + styles +
           "#930=MECHANICAL_DESIGN_GEOMETRIC_PRESENTATION_REPRESENTATION(' ',(#907,#917),#155);\n"
           "#920=PRESENTATION_LAYER_ASSIGNMENT('Top \\X2\\00E9\\X0\\','d',(#150,#80));\n"
           "ENDSEC;\nEND-ISO-10303-21;\n";
}

// One body line of `zunto bodies` as the comparison sees it: its form, its
// colour and layer name, and its faces' colours and layer names; layer ids
// are instance numbers of the file and left out.
std::string attributesOf(const jsontest::Json& body) {
    auto of = [](const jsontest::Json& j) {
        std::string out;
        if (const jsontest::Json* c = j.get("colour")) {
            out += "rgba";
            for (const jsontest::Json& v : c->items) out += " " + v.text;
        }
        if (const jsontest::Json* l = j.get("layer"))
            if (const jsontest::Json* name = l->get("name")) out += "layer " + name->text;
        return "(" + out + ")";
    };
    const jsontest::Json* as = body.get("as");
    std::string out = (as ? as->text : std::string("?")) + of(body);
    if (const jsontest::Json* faces = body.get("faceAttributes"))
        for (const jsontest::Json& f : faces->items) out += of(f);
    return out;
}

// The bodies of the file, each as attributesOf gives it, in the file's order.
std::vector<std::string> bodies(const std::string& path, const std::vector<std::string>& options = {}) {
    std::vector<std::string> args = options;
    args.insert(args.end(), {"--quiet", "bodies", path});
    const RunResult r = runProgram(ZUNTO_CLI, args);
    EXPECT_EQ(r.exitCode, 0) << path << r.err;
    std::vector<std::string> out;
    size_t from = 0;
    for (size_t end; (end = r.out.find('\n', from)) != std::string::npos; from = end + 1) {
        const std::string text = r.out.substr(from, end - from);
        jsontest::Json line;
        EXPECT_TRUE(jsontest::JsonReader(text).parseDocument(line)) << text;
        out.push_back(attributesOf(line));
    }
    return out;
}

RunResult convert(const std::string& in, const std::string& out, const std::vector<std::string>& options = {}) {
    std::vector<std::string> args = options;
    args.insert(args.end(), {"--quiet", "convert", in, out});
    return runProgram(ZUNTO_CLI, args);
}

TEST(ConvertAttributes, TheCubesColoursAndLayerArePrintedAndCarriedUnlessSwitchedOff) {
    const std::string cube = colouredCube();
    ASSERT_FALSE(cube.empty());
    const std::string in = tempPath("attr_cube.stp"), out = tempPath("attr_cube_out.stp");
    ASSERT_TRUE(writeWholeFile(in, cube));
    // By hand: the floats nearest the file's components, opaque; the layer's
    // id is its assignment's instance number.
    const RunResult listed = runProgram(ZUNTO_CLI, {"--quiet", "bodies", in});
    ASSERT_EQ(listed.exitCode, 0) << listed.err;
    EXPECT_EQ(listed.out, "{\"id\": 150, \"type\": \"MANIFOLD_SOLID_BREP\", \"as\": \"topology\", \"lumps\": 1, "
                          "\"shells\": 1, \"faces\": 6, \"edges\": 12, \"vertices\": 8, \"colour\": [0.1, 0.2, 0.7, 1], "
                          "\"layer\": {\"id\": 920, \"name\": \"Top \xc3\xa9\"}, \"faceAttributes\": [{\"colour\": [1, "
                          "0, 0, 1]}, {\"layer\": {\"id\": 920, \"name\": \"Top \xc3\xa9\"}}, {}, {}, {}, {}]}\n");
    const std::vector<std::string> read = bodies(in);

    struct Case {
        std::vector<std::string> options;
        bool colours, layers;
        const char* summary;
    };
    const Case cases[] = {
        {{}, true, true, "\"attributes\": {\"coloured\": 2, \"layered\": 2}"},
        {{"--option", "TranslateAttributes=false"}, false, true, "\"attributes\": {\"coloured\": 0, \"layered\": 2}"},
        {{"--option", "TranslateAttributes=false", "--option", "TranslateLayersAndFilters=false"}, false, false,
         "\"attributes\": {\"coloured\": 0, \"layered\": 0}"},
    };
    for (const Case& c : cases) {
        const std::string where = c.options.empty() ? "defaults" : c.options.back();
        const RunResult r = convert(in, out, c.options);
        ASSERT_EQ(r.exitCode, 0) << where << r.err;
        EXPECT_NE(r.out.find(c.summary), std::string::npos) << where << r.out;
        const std::string text = readWholeFile(out);
        EXPECT_EQ(text.find("STYLED_ITEM(") != std::string::npos, c.colours) << where;
        EXPECT_EQ(text.find("PRESENTATION_LAYER_ASSIGNMENT('Top ") != std::string::npos, c.layers) << where;
        if (c.colours && c.layers) {
            EXPECT_EQ(bodies(out), read) << where;
        }
    }
    // Without colour import the bodies print no colour; layers stay.
    EXPECT_EQ(bodies(in, {"--option", "TranslateAttributes=false"}),
              std::vector<std::string>{"topology(layer Top \xc3\xa9)()(layer Top \xc3\xa9)()()()()"});
    std::remove(in.c_str());
    std::remove(out.c_str());
}

// Corpus files with colours (and layers where the row says): the output's
// bodies have the colours and layers of the input's (the written order of
// bodies may differ), and the kernel measures the same colours on both.
struct Row {
    const char* file;
    bool layers;
};
const Row kRows[] = {
    {"cq__red_cube_blue_cylinder.step", false},         {"pyocc__face_recognition_sample_part.stp", true},
    {"sfe__Audio_Jack_3.5mm_TRRS_SMD_RA.step", true},    {"sfe__Choke_100MHz_USB_RFCMF1220100M4T.stp", true},
    {"sfe__R_0.25W_D1.8_L3.2_Pitch-7.5_Spacing-0_Beige.stp", false}, {"trimesh__featuretype.STEP", true},
};

class ConvertAttributesCorpus : public ::testing::TestWithParam<Row> {};

TEST_P(ConvertAttributesCorpus, TheOutputHasTheInputsColoursAndLayers) {
    const Row& row = GetParam();
    const std::string why = corpus::missing(row.file);
    if (!why.empty()) GTEST_SKIP() << why;
    const std::string in = corpus::path(row.file), out = tempPath("attr_corpus.stp");
    const RunResult r = convert(in, out);
    ASSERT_EQ(r.exitCode, 0) << row.file << r.err;
    std::vector<std::string> a = bodies(in), b = bodies(out);
    const std::string all = [&a] {
        std::string s;
        for (const std::string& x : a) s += x;
        return s;
    }();
    EXPECT_NE(all.find("rgba"), std::string::npos) << row.file << ": no colour read";
    EXPECT_EQ(all.find("layer ") != std::string::npos, row.layers) << row.file;
    std::sort(a.begin(), a.end());
    std::sort(b.begin(), b.end());
    EXPECT_EQ(b, a) << row.file;

    if (!peermeasure::program()) GTEST_SKIP() << peermeasure::kNoPeer;
    const RunResult ka = runProgram(peermeasure::program(), {"measure", in});
    const RunResult kb = runProgram(peermeasure::program(), {"measure", out});
    ASSERT_EQ(ka.exitCode, 0) << ka.err;
    ASSERT_EQ(kb.exitCode, 0) << kb.err;
    const std::string colours = peermeasure::field(ka.out, "colours", '[', ']');
    EXPECT_NE(colours, "[]") << row.file;
    EXPECT_EQ(peermeasure::field(kb.out, "colours", '[', ']'), colours) << row.file;
    std::remove(out.c_str());
}

INSTANTIATE_TEST_SUITE_P(Files, ConvertAttributesCorpus, ::testing::ValuesIn(kRows),
                         [](const ::testing::TestParamInfo<Row>& param) {
                             std::string n = param.param.file;
                             for (char& c : n)
                                 if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
                             return n;
                         });

} // namespace
