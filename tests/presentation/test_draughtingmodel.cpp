// DRAUGHTING_MODEL: read with its name, items and context; its styled items
// found whatever their class; filed with the draughting manager of the
// reading document and never one of the document's shape representations;
// the items it lists keep their free flag and their parent; written under its
// long name with the short-name option; a record that does not fit is kept as
// read and filed nowhere.
#include "TARVDocument.h"
#include "TARVOptions.h"
#include "corpus_files.h"
#include "st_document.h"
#include "st_draughtingmodel.h"
#include "st_presentationmgr.h"
#include "st_repitems.h"
#include "test_entities.h"
#include "test_file_read.h"
#include "test_scopes.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace {

using testfile::Read;

// A part whose shape representation #11 maps nothing, and a draughting model
// #1 that lists two styled items, a placement and a mapped item of #11.
const std::string kModelFile = testfile::exchangeText(
    "#1=DRAUGHTING_MODEL('Default',(#2,#3,#5,#4),#6);\n"
    "#2=STYLED_ITEM('',(#7),#13);\n"
    "#3=OVER_RIDING_STYLED_ITEM('',(#7),#13,#2);\n"
    "#4=MAPPED_ITEM('',#8,#5);\n"
    "#5=AXIS2_PLACEMENT_3D('',#13,$,$);\n"
    "#6=(GEOMETRIC_REPRESENTATION_CONTEXT(3)PARAMETRIC_REPRESENTATION_CONTEXT()"
    "REPRESENTATION_CONTEXT('2D','2'));\n"
    "#7=PRESENTATION_STYLE_ASSIGNMENT(());\n"
    "#8=REPRESENTATION_MAP(#5,#11);\n"
    "#11=SHAPE_REPRESENTATION('part',(#5),#6);\n"
    "#13=CARTESIAN_POINT('',(0.,0.,0.));\n",
    "AUTOMOTIVE_DESIGN");

using Handle = TARVReferenceHandle<TARVDocument>;

class DraughtingModelTest : public testfile::EngineTest {};

} // namespace

TEST_F(DraughtingModelTest, ReadsItsItemsAndIsFiledWithTheManagerOnly) {
    TARVDocument* made = nullptr;
    ASSERT_EQ(TARVStepCreateReaderDocument(&made), 0);
    Handle doc(made);
    auto& d = *dynamic_cast<St_DocumentTag*>(doc.get());
    ASSERT_EQ(doc->LoadHeader(TARVFileHandle::OnBytes(kModelFile)).code(), 0u);

    const St_DraughtingModelRepMgr& mgr = d.presentation()->draughting();
    ASSERT_EQ(mgr.draughtingModels().size(), 1u);
    auto* model = dynamic_cast<St_DraughtingModel*>(mgr.draughtingModels()[0]);
    ASSERT_NE(model, nullptr);
    EXPECT_EQ(model->getID(), 1);
    EXPECT_TRUE(mgr.isPresent());
    EXPECT_EQ(model->getSetName(), Zr_String("Default"));
    St_DataElement* context = model->getRepContext();
    ASSERT_NE(context, nullptr);
    EXPECT_EQ(context->getID(), 6);
    const TARVDynamicArray<St_DataElement*> items = model->getNodeList();
    ASSERT_EQ(items.size(), 4u);
    const int order[] = {2, 3, 5, 4};
    for (size_t i = 0; i < 4; ++i) EXPECT_EQ(items[i]->getID(), order[i]);
    const TARVDynamicArray<St_DataElement*> styled = model->GetAllStyledItems();
    ASSERT_EQ(styled.size(), 2u);
    EXPECT_EQ(styled[0], items[0]);
    EXPECT_EQ(styled[1], items[1]);

    // Only the shape representation is the document's; the mapped item the
    // model lists is still free and has no parent.
    ASSERT_EQ(d.definitions().size(), 1u);
    EXPECT_EQ(dynamic_cast<St_DataElement*>(d.definitions()[0])->getID(), 11);
    auto* mapped = dynamic_cast<St_MappedItem*>(items[3]);
    ASSERT_NE(mapped, nullptr);
    EXPECT_TRUE(mapped->getFree());
    EXPECT_EQ(mapped->getParentRep(), nullptr);
    const TARVDynamicArray<St_BRepItem*> breps = model->brepList();
    ASSERT_EQ(breps.size(), 1u);
    EXPECT_EQ(breps[0], mapped);
}

TEST_F(DraughtingModelTest, WritesItsLongNameAndKeepsAMisfitAsRead) {
    {
        OptionScope s(TARVOptionName::Zunto_WriteShortName, true);
        St_DraughtingModel model(Zr_String("m"), nullptr, nullptr);
        EXPECT_EQ(TestWrite(&model), "DRAUGHTING_MODEL('m',(),$)");
    }
    St_DraughtingModelRepMgr& mgr = St_DraughtingModelRepMgr::instance();
    mgr.purge();
    Read r;
    testfile::readRecordsInto("#1=DRAUGHTING_MODEL('m',(#2),#2);\n"
                              "#3=DRAUGHTING_MODEL('m',#2);\n"
                              "#4=DM('m',(#2),#2);\n"
                              "#2=CARTESIAN_POINT('',(0.,0.,0.));",
                              r);
    ASSERT_TRUE(r.ok);
    EXPECT_NE(r.as<St_DraughtingModel>(1), nullptr);
    EXPECT_TRUE(r.byId(3)->isGeneric());
    EXPECT_TRUE(testfile::anyWarningHas(r.warnings, "#3"));
    // DM is no name of the entity.
    EXPECT_TRUE(r.byId(4)->isGeneric());
    ASSERT_EQ(mgr.draughtingModels().size(), 1u);
    EXPECT_EQ(mgr.draughtingModels()[0], r.byId(1));
    mgr.purge();
}
