// The line zunto bodies prints for each body the reader document hands the
// host, in body-list order: the form the fetch answers give (topology before
// trimmed faces before wires before isolated vertices) and the counts of the
// topology cache, worked out by hand for the square loop's solid (one lump,
// shell and face, four edges and corners) and the single edge's wire body
// (no lump, its one wire edge and two corners).
#include "body_fixture.h"
#include "doc_fixture.h"
#include "st_bodysummary.h"
#include "test_file_read.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using bodytest::Answers;
using bodytest::BodyCreators;
using bodytest::ReadDoc;
using bodytest::TestSolid;

class BodySummary : public testfile::EngineTest {
protected:
    BodyCreators creators;
};

TEST_F(BodySummary, OneLinePerBodyHandedToTheHost) {
    ReadDoc d(std::string(bodytest::kLoops) + bodytest::context(100, "MILLI") +
              "#62=MANIFOLD_SOLID_BREP('s',#50);\n#61=GEOMETRIC_CURVE_SET('w',#51);\n"
              "#70=ADVANCED_BREP_SHAPE_REPRESENTATION('r',(#62,#61),#100);\n");
    std::vector<std::string> lines;
    for (int i = 0; i < d->GetNumberOfSolids(); ++i) lines.push_back(St_BodySummaryJson(St_SummariseBody(*d->GetSolidAt(i))));
    const std::vector<std::string> want = {
        "{\"id\": 62, \"type\": \"MANIFOLD_SOLID_BREP\", \"as\": \"topology\", \"lumps\": 1, \"shells\": 1, "
        "\"faces\": 1, \"edges\": 4, \"vertices\": 4}\n",
        "{\"id\": 61, \"type\": \"GEOMETRIC_CURVE_SET\", \"as\": \"wire\", \"lumps\": 0, \"shells\": 0, "
        "\"faces\": 0, \"edges\": 1, \"vertices\": 2}\n",
    };
    EXPECT_EQ(lines, want);
}

// The form by the fetch answers, as the read stage takes them.
TEST_F(BodySummary, TheFormFollowsTheFetchAnswersInTheReadStagesOrder) {
    struct Case {
        Answers answers;
        size_t dots;
        const char* as;
    };
    auto answers = [](bool topology, bool trimmed, bool wire, bool vertex) {
        Answers a;
        a.topology = topology;
        a.trimmed = trimmed;
        a.wire = wire;
        a.vertex = vertex;
        return a;
    };
    const Case cases[] = {
        {answers(true, true, true, false), 0, "topology"},
        {answers(false, true, true, false), 0, "trimmed"},
        {answers(false, false, true, false), 0, "wire"},
        // A body that also offers its vertices gives no wire edges.
        {answers(false, false, true, true), 0, "none"},
        {answers(false, false, true, true), 2, "vertices"},
        {answers(false, false, false, false), 0, "none"},
    };
    auto r = testfile::readRecords(bodytest::kLoops);
    ASSERT_TRUE(r->ok);
    for (const Case& c : cases) {
        class DotSolid : public TestSolid {
        public:
            TARVDynamicArray<St_VertexTag*> getDotVertices() const override { return dots; }
            TARVDynamicArray<St_VertexTag*> dots;
        } body;
        body.answers = c.answers;
        for (size_t i = 0; i < c.dots; ++i) body.dots.append(r->as<St_VertexTag>(21 + static_cast<int>(i)));
        body.fillCache();
        const St_BodySummary s = St_SummariseBody(body);
        EXPECT_STREQ(s.as, c.as) << c.as << " " << c.dots;
        EXPECT_EQ(s.type, "MANIFOLD_SOLID_BREP");
    }
}

} // namespace
