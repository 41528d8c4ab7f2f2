// The attribute stage a reading stage hands the host (colours, names,
// layers, line styles of the identifiers it handed out) and the copy of a
// host's attributes onto written elements.
#include "../document/save_fixture.h"
#include "../shape/doc_fixture.h"
#include "TARVAttributeExporter.h"
#include "TARVBRepExporter.h"
#include "TARVFile.h"
#include "stage_walk.h"
#include "st_attrib.h"
#include "st_attribexporter.h"
#include "st_attribtransfer.h"
#include "st_shaperep.h"
#include "st_solidbody.h"
#include "test_file_read.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <map>
#include <string>
#include <vector>

namespace {

using stagetest::Stage;

class AttributeStage : public testfile::EngineTest {};

// The colour as the kernel lists it: rrggbb of the components times 255,
// rounded.
std::string hex(double r, double g, double b) {
    char buf[8];
    std::snprintf(buf, sizeof buf, "%02x%02x%02x", static_cast<int>(std::lround(r * 255)),
                  static_cast<int>(std::lround(g * 255)), static_cast<int>(std::lround(b * 255)));
    return buf;
}

// The shipped sample: a cube whose six faces and a cylinder whose three are
// coloured by styled items; the kernel lists the two colours.
TEST_F(AttributeStage, FacesOfTheSampleAnswerTheColoursTheKernelFinds) {
    savetest::OptionValue colours(TARVOptionName::Zunto_Import_ColorTransfer, TARVValue(true));
    TARVDocument* made = nullptr;
    ASSERT_EQ(TARVStepCreateReaderDocument(&made), 0);
    TARVReferenceHandle<TARVDocument> handle(made);
    const std::string path = std::string(ZUNTO_SOURCE_DIR) + "/samples/red_cube_blue_cylinder.step";
    ASSERT_EQ(made->LoadHeader(TARVFileHandle::OnPath(path.c_str())).code(), 0u);
    Stage stage(dynamic_cast<St_DocumentTag*>(made));
    ASSERT_EQ(stage->DoPreProcess().code(), 0u);
    TARVAttributeExporter* attributes = nullptr;
    ASSERT_EQ(stage->GetAttributeExporter(attributes).code(), 0u);
    std::map<std::string, int> facesByColour;
    int bodies = 0;
    ASSERT_EQ(stage->GetNumberOfBodies(bodies).code(), 0u);
    for (int i = 0; i < bodies; ++i) {
        TARVIdentifier body, lump, volume, shell;
        ASSERT_EQ(stage->GetBody(i, body).code(), 0u);
        ASSERT_EQ(stage->GetLumpFromBody(body, 0, lump).code(), 0u);
        ASSERT_EQ(stage->GetVolumeFromLump(lump, 0, volume).code(), 0u);
        ASSERT_EQ(stage->GetShellFromVolume(volume, 0, shell).code(), 0u);
        int faces = 0;
        ASSERT_EQ(stage->GetNumberOfFacesFromShell(shell, faces).code(), 0u);
        for (int f = 0; f < faces; ++f) {
            TARVIdentifier face;
            ASSERT_EQ(stage->GetFaceFromShell(shell, f, face).code(), 0u);
            double r = -1, g = -1, b = -1, a = -1;
            ASSERT_EQ(attributes->GetColor(face, r, g, b, a).code(), 0u);
            EXPECT_EQ(a, 1.0);
            // Single precision, as the host keeps colours.
            EXPECT_EQ(r, static_cast<double>(static_cast<float>(r)));
            ++facesByColour[hex(r, g, b)];
        }
    }
    EXPECT_EQ(facesByColour, (std::map<std::string, int>{{"3b61b4", 3}, {"dd5228", 6}}));
}

// Lumps answer for their body; a colour the element does not carry fails
// and leaves the outputs alone; kernel geometry and empty identifiers carry
// nothing; the id text is the instance number.
TEST_F(AttributeStage, ElementsAnswerWhatTheyCarry) {
    bodytest::ReadDoc doc("#1=CARTESIAN_POINT('',(0.,0.,0.));\n#2=VERTEX_POINT('',#1);\n", true);
    TARVStepAttributeExporter attributes;
    St_SolidBody solid;
    solid.label = Zr_String("part 'A'");
    St_ColourAttrib red;
    red.setColor(1.0, 0.0, 0.0);
    red.setColOwner(true);
    solid.setAttrib(St_Attrib::create(red, &solid));
    const TARVDynamicArray<St_LumpTag*> lumps = solid.getLumps();
    St_LumpTag* lumpTag = lumps.isEmpty() ? nullptr : lumps[0];
    const TARVIdentifier body(static_cast<St_BodyTag*>(&solid), TARVIdentifier::Body, nullptr, "St_BodyTag");
    double r = 5, g = 5, b = 5, a = 5;
    ASSERT_EQ(attributes.GetColor(body, r, g, b, a).code(), 0u);
    EXPECT_EQ(std::vector<double>({r, g, b, a}), std::vector<double>({1, 0, 0, 1}));
    if (lumpTag) {
        const TARVIdentifier lump(lumpTag, TARVIdentifier::Lump, nullptr, "St_LumpTag");
        r = g = b = a = 5;
        EXPECT_EQ(attributes.GetColor(lump, r, g, b, a).code(), 0u);
        EXPECT_EQ(r, 1.0);
    }
    TARVString name;
    ASSERT_EQ(attributes.GetName(body, name).code(), 0u);
    EXPECT_EQ(name.toUtf8(), "part 'A'");
    // No line style on the body: the width and style fail, outputs kept.
    double width = 7;
    int type = 7;
    EXPECT_EQ(attributes.GetLineWidth(body, width).code(), QELMResult::Failure);
    EXPECT_EQ(attributes.GetLineStyle(body, type).code(), QELMResult::Failure);
    EXPECT_EQ(width, 7);
    EXPECT_EQ(type, 7);
    // Nothing behind these identifiers.
    for (const TARVIdentifier& id : {TARVIdentifier(), TARVIdentifier(&solid, TARVIdentifier::Surface, nullptr, "Zr_Surface3"),
                                     TARVIdentifier(static_cast<St_BodyTag*>(&solid), TARVIdentifier::Body, nullptr,
                                                    "St_PartPlacement")}) {
        r = 5;
        EXPECT_EQ(attributes.GetColor(id, r, g, b, a).code(), QELMResult::Failure);
        EXPECT_EQ(r, 5);
    }
    // An element of another class named as a selection set names nothing.
    TARVIdentifier notASet(doc.as<St_DataElement>(1), TARVIdentifier::Body, nullptr, "St_DataElement");
    notASet.SetEntityTypeText("selection_set");
    EXPECT_EQ(attributes.GetName(notASet, name).code(), QELMResult::Failure);
}

TEST(AttributeStageTables, LineTypesBothWays) {
    // Font code -> host type -> font code is the identity for every font.
    for (int font = 0; font <= 6; ++font)
        EXPECT_EQ(St_AttribTransfer::hostLineTypeToFont(TARVStepAttributeExporter::hostLineType(font)), font) << font;
    EXPECT_EQ(TARVStepAttributeExporter::hostLineType(42), 1);
    EXPECT_EQ(St_AttribTransfer::hostLineTypeToFont(42), 0);
}

// A host that answers fixed attributes.
class FixedAttributes : public TARVVYKAttributeExporter {
public:
    QELMResult GetColor(const TARVIdentifier&, double& r, double& g, double& b, double& a) override {
        r = 0.1, g = 0.2, b = 0.3, a = 1.0;
        return QELMResult(QELMResult::Success);
    }
    QELMResult GetLineWidth(const TARVIdentifier&, double& w) override {
        if (!widths) return QELMResult(QELMResult::Failure);
        w = 0.35;
        return QELMResult(QELMResult::Success);
    }
    QELMResult GetLineStyle(const TARVIdentifier&, int& type) override {
        type = 14;
        return QELMResult(QELMResult::Success);
    }
    QELMResult GetName(const TARVIdentifier&, TARVString& n) override {
        n = TARVString::fromUtf8(nameText.c_str(), nameText.size());
        return QELMResult(QELMResult::Success);
    }
    QELMResult GetLayerName(const TARVIdentifier&, TARVString& n) override {
        n = TARVString("hidden");
        return QELMResult(QELMResult::Success);
    }
    bool IsKorvaneExporter() const override { return family; }
    bool widths = true;
    bool family = true;
    std::string nameText = "Geh\xc3\xa4use";
};

class AttributeTransfer : public testfile::EngineTest {};

TEST_F(AttributeTransfer, HostAttributesBecomeTheElementsOwn) {
    FixedAttributes host;
    auto* solid = new St_SolidBody();
    auto* rep = new St_AdvBRepShape(solid);
    solid->setBrep(rep);
    const TARVIdentifier source(&host, TARVIdentifier::Body);
    EXPECT_EQ(St_AttribTransfer(nullptr).transferBodyAttribs(source, solid, &host, false).code(), 0u);
    double r = 0, g = 0, b = 0;
    ASSERT_TRUE(solid->getColor(r, g, b));
    EXPECT_EQ(r, static_cast<double>(0.1f));
    EXPECT_EQ(b, static_cast<double>(0.3f));
    double thickness = 0;
    int font = -1;
    ASSERT_TRUE(solid->getCurveProp(thickness, font));
    EXPECT_EQ(thickness, 0.35);
    EXPECT_EQ(font, 1); // chain
    TARVString layer;
    ASSERT_TRUE(solid->GetLayerName(layer));
    EXPECT_EQ(layer, TARVString("hidden"));
    // The name in the file's string form, on the body and its representation.
    const St_Attrib* named = St_AttribAccess::first(solid->attribs(), St_NameAttrib());
    ASSERT_NE(named, nullptr);
    EXPECT_STREQ(static_cast<const St_NameAttrib*>(named)->getStr().c_str(), "Geh\\X\\E4use");
    EXPECT_NE(St_AttribAccess::first(rep->attribs(), St_NameAttrib()), nullptr);
    delete rep;
    delete solid;
}

TEST_F(AttributeTransfer, RefusalsAndFailuresAreReported) {
    FixedAttributes host;
    St_SolidBody solid;
    const TARVIdentifier source(&host, TARVIdentifier::Body);
    EXPECT_EQ(St_AttribTransfer::transferColour(source, nullptr, &host).code(), QELMResult::InvalidArgument);
    EXPECT_EQ(St_AttribTransfer::transferColour(source, &solid, nullptr).code(), QELMResult::InvalidArgument);
    // Another family's layers are not taken; the composite carries it.
    host.family = false;
    EXPECT_EQ(St_AttribTransfer(nullptr).transferEntityAttribs(source, &solid, &host, false).code(), QELMResult::Failure);
    TARVString layer;
    EXPECT_FALSE(solid.GetLayerName(layer));
    // No width: no line attribute at all.
    host.widths = false;
    St_SolidBody plain;
    EXPECT_EQ(St_AttribTransfer::transferLineStyle(source, &plain, &host).code(), QELMResult::Failure);
    double t = 0;
    int font = 0;
    EXPECT_FALSE(plain.getCurveProp(t, font));
    // An empty name names nothing.
    host.nameText.clear();
    EXPECT_EQ(St_AttribTransfer::transferName(source, &plain, &host).code(), QELMResult::NotDone);
    EXPECT_EQ(St_AttribAccess::first(plain.attribs(), St_NameAttrib()), nullptr);
}

} // namespace
