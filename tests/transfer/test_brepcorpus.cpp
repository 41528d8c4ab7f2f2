// Every corpus file read as the host reads it, its bodies walked through
// the B-rep stage into the host model: the model holds as many bodies as
// the document's body list, each in the group and with the counts zunto
// bodies tells of it, and its edges' curves meet their vertices. The files
// are read with the typed bodies there are, and again with the stand-in
// bodies of brep_fixture.h for solids and shell-based sheets.
#include "TARVDocument.h"
#include "brep_fixture.h"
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

// Reads the file, walks its stage and compares; the number of bodies.
int walkAndCompare(const std::string& file) {
    TARVDocument* made = nullptr;
    EXPECT_EQ(TARVStepCreateReaderDocument(&made), 0);
    TARVReferenceHandle<TARVDocument> handle(made);
    auto* doc = dynamic_cast<St_DocumentTag*>(made);
    if (!doc) return 0;
    const std::string path = corpus::path(file);
    EXPECT_EQ(made->LoadHeader(TARVFileHandle::OnPath(path.c_str())).code(), 0u) << path;
    stagetest::Stage stage(doc);
    if (!stage.stage) return 0;
    stagetest::Model model(stage.stage);
    EXPECT_EQ(model.doc.GetNumberOfBodies(), doc->GetNumberOfSolids()) << file;
    for (int i = 0; i < model.doc.GetNumberOfBodies() && i < doc->GetNumberOfSolids(); ++i)
        stagetest::expectAgrees(*model.doc.GetBody(i), *doc->GetSolidAt(i), file + " body " + std::to_string(i));
    // The curves handed over run from the start vertex to the end vertex,
    // within the file's own distance of the vertex from the curve and a
    // millionth of the model's size.
    TARVBox3D box;
    for (const auto& v : model.doc.vertices())
        if (v->hasPoint) box.ExtendTo(v->point);
    const double tol = std::max(1e-9, 1e-6 * box.diagonal());
    auto gap = [](const TARVCurve3D& c, const TARVPoint3D& p) { return (c.eval(c.invert(p)) - p).Length(); };
    for (const auto& e : model.doc.edges()) {
        if (!e->curve.IsValid() || !e->start || !e->end || !e->domain.isFinite()) continue;
        const TARVCurve3D& c = *e->curve;
        EXPECT_LT((c.eval(e->domain.low()) - e->start->point).Length(), gap(c, e->start->point) + tol) << file;
        EXPECT_LT((c.eval(e->domain.high()) - e->end->point).Length(), gap(c, e->end->point) + tol) << file;
    }
    return model.doc.GetNumberOfBodies();
}

TEST_P(BRepStageCorpus, TheHostModelAgreesWithTheBodyList) {
    walkAndCompare(GetParam());
    stagetest::StageCreators creators;
    RecordProperty("standInBodies", walkAndCompare(GetParam()));
}

INSTANTIATE_TEST_SUITE_P(Files, BRepStageCorpus, ::testing::ValuesIn(corpus::withTable(corpus::filesInFolder())),
                         corpus::testName);

} // namespace
