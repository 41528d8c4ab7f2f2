// Every corpus file read as the host reads it, its bodies walked through
// the B-rep stage into the host model: the model holds as many bodies as
// the document's body list, each in the group and with the counts zunto
// bodies tells of it, and its edges' curves meet their vertices.
#include "TARVDocument.h"
#include "corpus_files.h"
#include "stage_walk.h"
#include "test_file_read.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

namespace {

class BRepStageCorpus : public corpus::FileTest {
protected:
    EngineSession engine;
};

TEST_P(BRepStageCorpus, TheHostModelAgreesWithTheBodyList) {
    TARVDocument* made = nullptr;
    ASSERT_EQ(TARVStepCreateReaderDocument(&made), 0);
    TARVReferenceHandle<TARVDocument> handle(made);
    auto* doc = dynamic_cast<St_DocumentTag*>(made);
    ASSERT_NE(doc, nullptr);
    const std::string path = corpus::path(GetParam());
    ASSERT_EQ(made->LoadHeader(TARVFileHandle::OnPath(path.c_str())).code(), 0u) << path;
    stagetest::Stage stage(doc);
    ASSERT_NE(stage.stage, nullptr);
    stagetest::Model model(stage.stage);
    ASSERT_EQ(model.doc.GetNumberOfBodies(), doc->GetNumberOfSolids());
    for (int i = 0; i < model.doc.GetNumberOfBodies(); ++i) {
        St_BodyTag* body = doc->GetSolidAt(i);
        ASSERT_NE(body, nullptr);
        stagetest::expectAgrees(*model.doc.GetBody(i), *body, GetParam() + " body " + std::to_string(i));
    }
    // The curves handed over run from the start vertex to the end vertex
    // (within the file's tolerance scale: a millionth of the model's size).
    TARVBox3D box;
    for (const auto& v : model.doc.vertices())
        if (v->hasPoint) box.ExtendTo(v->point);
    const double tol = std::max(1e-6, 1e-6 * box.diagonal());
    int checked = 0;
    for (const auto& e : model.doc.edges()) {
        if (!e->curve.IsValid() || !e->start || !e->end || !e->domain.isFinite()) continue;
        EXPECT_LT((e->curve->eval(e->domain.low()) - e->start->point).Length(), tol) << GetParam();
        EXPECT_LT((e->curve->eval(e->domain.high()) - e->end->point).Length(), tol) << GetParam();
        ++checked;
    }
    RecordProperty("edges", checked);
}

INSTANTIATE_TEST_SUITE_P(Files, BRepStageCorpus, ::testing::ValuesIn(corpus::withTable(corpus::filesInFolder())),
                         corpus::testName);

} // namespace
