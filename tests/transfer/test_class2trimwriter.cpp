// The trimmed-surface set writer over bodies read from files: every face a
// CURVE_BOUNDED_SURFACE of one GEOMETRIC_SET, which our reader hands the
// host with as many faces and the independent kernel measures as it
// measures the file; the boundaries' forms, and bodies none of whose faces
// can be written whole.
#include "../document/save_fixture.h"
#include "TARVBRepExporter.h"
#include "st_class2trimwriter.h"
#include "st_geomset.h"
#include "write_fixture.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// The lumps and the 2D shells of the body, each a set of its own.
void writeSets(TARVBRepExporter* x, St_ImportContext&, const TARVIdentifier& body, std::vector<St_BodyTag*>& made) {
    St_GeomSetBody* set = nullptr;
    EXPECT_TRUE(St_Class2TrimWriter::writeSolid(set, body, x));
    made.push_back(set);
    set = nullptr;
    EXPECT_TRUE(St_Class2TrimWriter::writeSheet(set, body, x));
    made.push_back(set);
}

// Sheets and solids, in centimetres too, faces with holes and with two
// outer bounds (sfe__Push_SMD).
const char* const kSetFiles[] = {
    "kernel-written/kw__bezier_patch_sbsm.step",
    "kernel-written/kw__holed_plate_sbsm.step",
    "kernel-written/kw__torus_void_cm.step",
    "corpus/fcidf__SOT23.stp",
    "corpus/axom__sliced_cylinder.step",
    "corpus/b123d__M6-1x12-countersunk-screw.step",
    "corpus/sfe__Push_SMD_6.2x6.2mm_h7.0mm.step",
};

class Class2Trim : public testfile::EngineTest {
protected:
    savetest::TempDir dir;
};

class Class2Files : public testfile::EngineTest, public ::testing::WithParamInterface<const char*> {
protected:
    void SetUp() override {
        testfile::EngineTest::SetUp();
        if (!testfile::readable(in())) GTEST_SKIP() << "no file " << in();
    }
    std::string in() const { return writetest::sharedFile(GetParam()); }
    savetest::TempDir dir;
};

// Our reader hands the host every face; the kernel builds them all, with
// the file's box, and with its area: the kernel cuts the surfaces by the
// boundaries' 3D curves alone (no curve on the surface is written), which
// on spline surfaces (fcidf__SOT23) moves the area in its fifth digit.
// Boundaries: the one outer loop of a face an OUTER_BOUNDARY_CURVE,
// implicit_outer .F.. A second write gives the same bytes.
TEST_P(Class2Files, TheSetHoldsEveryFace) {
    const std::string in = this->in();
    const std::string out = dir.file("set.stp");
    const int sets = writetest::writeFile(in, out, writeSets);
    ASSERT_GT(sets, 0);
    EXPECT_EQ(writetest::facesOf(writetest::summariesOf(out)), writetest::facesOf(writetest::summariesOf(in)));

    const std::string text = testfile::slurp(out);
    const size_t surfaces = testfile::countRecords(text, "CURVE_BOUNDED_SURFACE");
    EXPECT_EQ(testfile::countRecords(text, "GEOMETRIC_SET"), static_cast<size_t>(sets));
    EXPECT_EQ(testfile::countRecords(text, "GEOMETRICALLY_BOUNDED_SURFACE_SHAPE_REPRESENTATION"),
              static_cast<size_t>(sets));
    EXPECT_EQ(testfile::countRecords(text, "OUTER_BOUNDARY_CURVE"), writetest::facesWithOuterBounds(in));
    for (const char* none : {"EDGE_CURVE", "VERTEX_POINT", "CLOSED_SHELL", "OPEN_SHELL"})
        EXPECT_EQ(testfile::countRecords(text, none), 0u) << none;
    size_t notImplicit = 0;
    for (size_t at = text.find("=CURVE_BOUNDED_SURFACE("); at != std::string::npos;
         at = text.find("=CURVE_BOUNDED_SURFACE(", at + 1))
        if (text.compare(text.find(';', at) - 5, 5, ",.F.)") == 0) ++notImplicit;
    EXPECT_EQ(notImplicit, surfaces);

    savetest::TempDir second;
    ASSERT_EQ(writetest::writeFile(in, second.file("set.stp"), writeSets), sets);
    auto data = [](const std::string& t) { return testfile::dataOf(savetest::maskTimes(t), testfile::LineEnds::Keep); };
    EXPECT_TRUE(data(testfile::slurp(second.file("set.stp"))) == data(text)) << "a second write differs";

    if (savetest::peerPath().empty()) GTEST_SKIP() << "no independent kernel at $ZUNTO_PEER or /tmp/zunto-peer/peer";
    const std::string a = writetest::measure(in), b = writetest::measure(out);
    writetest::expectSameFigures(a, b, {"faces"}, true, GetParam());
    writetest::expectSameFigures(a, b, {"area"}, false, GetParam(), 1e-4);
}

// Edges handed over the other way round (every edge, and the closed ones
// without their vertex, whose trims are then the curve's points where they
// start and end) give the same faces: the trimmed curves run with their
// basis as the coedges run with the curves.
TEST_P(Class2Files, TurnedEdgesGiveTheSameFaces) {
    if (savetest::peerPath().empty()) GTEST_SKIP() << "no independent kernel at $ZUNTO_PEER or /tmp/zunto-peer/peer";
    const std::string in = this->in();
    const std::string out = dir.file("turned.stp");
    ASSERT_GT(writetest::writeFile(in, out, writeSets,
                                   [](writetest::SeenThrough& x) {
                                       x.flipAll = true;
                                       x.hideClosedVertices = true;
                                   }),
              0);
    const std::string a = writetest::measure(in), b = writetest::measure(out);
    writetest::expectSameFigures(a, b, {"faces"}, true, GetParam());
    writetest::expectSameFigures(a, b, {"area"}, false, GetParam(), 1e-4);
}

// A body none of whose faces can be written whole (no edge has a curve)
// gives no set, and no representation around nothing.
TEST_F(Class2Trim, ABodyWithoutAFaceWrittenGivesNoSet) {
    const std::string in = writetest::sharedFile("kernel-written/kw__holed_plate_sbsm.step");
    if (!testfile::readable(in)) GTEST_SKIP() << "no file " << in;
    int called = 0;
    const int saved = writetest::writeFile(
        in, dir.file("none.stp"),
        [&](TARVBRepExporter* x, St_ImportContext& c, const TARVIdentifier& body, std::vector<St_BodyTag*>& made) {
            ++called;
            writeSets(x, c, body, made);
            for (St_BodyTag* b : made) EXPECT_EQ(b, nullptr);
        },
        [](writetest::SeenThrough& source) { source.hideAllCurves = true; });
    EXPECT_EQ(called, 1);
    EXPECT_EQ(saved, 0);
}

INSTANTIATE_TEST_SUITE_P(Files, Class2Files, ::testing::ValuesIn(kSetFiles),
                         [](const ::testing::TestParamInfo<const char*>& p) {
                             std::string name = p.param;
                             for (char& c : name)
                                 if (!isalnum(static_cast<unsigned char>(c))) c = '_';
                             return name;
                         });

} // namespace
