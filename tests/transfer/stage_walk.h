// A reader document's B-rep stage and the host model filled by walking it.
#pragma once

#include "TARVBRepExporter.h"
#include "TARVDocument.h"
#include "TARVNativeModel.h"
#include "TARVRepresentation.h"
#include "st_bodysummary.h"
#include "st_document.h"
#include "st_tags.h"

#include <gtest/gtest.h>

#include <string>

namespace stagetest {

// The stage the document hands out for "BRep", held while this lives.
struct Stage {
    TARVReferenceHandle<TARVExportRepresentation> handle;
    TARVBRepExporter* stage = nullptr;

    explicit Stage(St_DocumentTag* doc) {
        TARVExportRepresentation* rep = nullptr;
        EXPECT_EQ(doc->GetKorvaneExportRep(TARVRepType("BRep"), rep).code(), 0u);
        handle = TARVReferenceHandle<TARVExportRepresentation>(rep);
        stage = dynamic_cast<TARVBRepExporter*>(rep);
        EXPECT_NE(stage, nullptr);
    }
    TARVBRepExporter* operator->() const { return stage; }
};

// The host model of the stage after its pre-process.
struct Model {
    TARVReferenceHandle<TARVNativeDocument> handle{new TARVNativeDocument()};
    TARVNativeDocument& doc = *handle;

    explicit Model(TARVBRepExporter* stage) {
        EXPECT_EQ(stage->DoPreProcess().code(), 0u);
        EXPECT_EQ(doc.Fill(stage).code(), 0u);
    }
};

// The model's body against what zunto bodies tells of the body: the group,
// and the counts of what that group hands over.
inline void expectAgrees(const TARVNativeBody& model, St_BodyTag& body, const std::string& where) {
    const TARVNativeCounts c = model.counts();
    const St_BodySummary s = St_SummariseBody(body);
    EXPECT_STREQ(model.group(), s.as) << where;
    const std::string group = s.as;
    if (group == "topology") {
        EXPECT_EQ(c.lumps, s.lumps) << where;
        EXPECT_EQ(c.shells, s.shells) << where;
    }
    if (group == "topology" || group == "trimmed") {
        EXPECT_EQ(c.faces, s.faces) << where;
        EXPECT_EQ(c.edges, s.edges) << where;
        EXPECT_EQ(c.vertices, s.vertices) << where;
    }
    if (group == "wire") {
        EXPECT_EQ(c.wireEdges, body.getNumberOfWireEdges()) << where;
        EXPECT_EQ(c.vertices, s.vertices) << where;
    }
    EXPECT_EQ(c.acornVertices, body.getNumberOfDotVertices()) << where;
}

} // namespace stagetest
