// Layer assignments read from a file: each assigned item is on the layer of
// every assignment that lists it (once per assignment), whatever the record
// order; name and description reach the host decoded; the rewrite is the
// records as read. Every assignment and draughting model of the corpus reads
// typed, and every item an assignment lists is on its layer.
#include "TARVString.h"
#include "corpus_files.h"
#include "st_draughtingmodel.h"
#include "st_generic.h"
#include "st_presentationlayer.h"
#include "test_file_read.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

namespace {

using testfile::Read;

std::vector<std::string> layersOf(const St_DataElement* e) {
    TARVDynamicArray<TARVString> names;
    if (const auto* s = dynamic_cast<const St_SupElement*>(e)) names = s->GetLayerNames();
    else if (const auto* g = dynamic_cast<const St_GenericDataElement*>(e)) names = g->GetLayerNames();
    std::vector<std::string> out;
    for (const TARVString& n : names) out.push_back(n.toUtf8());
    return out;
}

const TARVDynamicArray<St_Attrib*>& attribsOf(const St_DataElement* e) {
    if (const auto* g = dynamic_cast<const St_GenericDataElement*>(e)) return g->attribs();
    return dynamic_cast<const St_SupElement&>(*e).attribs();
}

} // namespace

TEST(LayerAssignment, EachItemIsOnTheLayerOfEveryAssignmentThatListsIt) {
    const std::string records = "#1=PRESENTATION_LAYER_ASSIGNMENT('Layer 1','x',(#10,#20,#10));\n"
                                "#10=CARTESIAN_POINT('',(0.,0.,0.));\n"
                                "#2=PRLYAS('Lay\\X2\\00E9\\X0\\r','d\\X\\E9s',(#20,#30));\n"
                                "#20=DIRECTION('',(1.,0.,0.));\n"
                                "#30=DESCRIPTIVE_REPRESENTATION_ITEM('a','b');";
    Read r;
    testfile::readRecordsInto(records, r);
    ASSERT_TRUE(r.ok);
    EXPECT_TRUE(r.warnings.empty()) << r.warnings.front();
    auto* first = r.as<St_PresentationLayerAssign>(1);
    auto* second = r.as<St_PresentationLayerAssign>(2);
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(second->GetNameStr(), TARVString(u"Lay\u00e9r"));
    EXPECT_EQ(second->GetDescriptionStr(), TARVString(u"d\u00e9s"));
    ASSERT_TRUE(r.byId(30)->isGeneric());

    const struct {
        int id;
        std::vector<std::string> layers;
        int firstId;
    } cases[] = {
        {10, {"Layer 1"}, 1},                         // listed twice by one assignment
        {20, {"Layer 1", "Lay\xc3\xa9r"}, 1},          // listed by both, defined after them
        {30, {"Lay\xc3\xa9r"}, 2},                     // a record kept generic
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.id);
        const St_DataElement* e = r.byId(c.id);
        ASSERT_NE(e, nullptr);
        EXPECT_EQ(layersOf(e), c.layers);
        TARVString name;
        int id = 0;
        EXPECT_TRUE(e->GetLayerName(name));
        EXPECT_EQ(name.toUtf8(), c.layers.front());
        EXPECT_TRUE(e->GetLayerId(id));
        EXPECT_EQ(id, c.firstId);
    }
    // The description reaches the host decoded, as the name does.
    const TARVStepLayerAttrib* onSecond = nullptr;
    for (const St_Attrib* a : attribsOf(r.byId(30)))
        if (const TARVStepLayerAttrib* l = St_AttribAccess::asLayer(a)) onSecond = l;
    ASSERT_NE(onSecond, nullptr);
    EXPECT_EQ(onSecond->GetLayerDescription(), TARVString(u"d\u00e9s"));
    EXPECT_EQ(onSecond->getLayerAssign(), second);

    // Written back as read: no layer is added, none is lost.
    const std::string data = testfile::dataOf(testfile::writeText(r.repo, &r.header), testfile::LineEnds::Keep);
    EXPECT_EQ(testfile::countRecords(data, "PRESENTATION_LAYER_ASSIGNMENT"), 2u) << data;
    EXPECT_NE(data.find("#1=PRESENTATION_LAYER_ASSIGNMENT('Layer 1','x',(#10,#20,#10));"), std::string::npos) << data;
    EXPECT_NE(data.find("#2=PRESENTATION_LAYER_ASSIGNMENT('Lay\\X2\\00E9\\X0\\r','d\\X\\E9s',(#20,#30));"),
              std::string::npos)
        << data;
}

// An assignment whose parameters do not fit its entity is kept as read,
// warned of, and puts nothing on a layer; one with a parameter too many is
// read without it (and warned of); the geometry of the file reads.
TEST(LayerAssignment, ABrokenAssignmentIsKeptAsReadAndWarnedOf) {
    const struct {
        const char* record;
        bool read;
    } cases[] = {
        {"#1=PRESENTATION_LAYER_ASSIGNMENT('L',(#10));", false},         // description missing
        {"#1=PRESENTATION_LAYER_ASSIGNMENT('L','d',#10);", false},       // a reference for the list
        {"#1=PRESENTATION_LAYER_ASSIGNMENT(3.,'d',(#10));", false},      // a number for the name
        {"#1=PRESENTATION_LAYER_ASSIGNMENT('L','d',(#10),#10);", true},  // one too many
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.record);
        Read r;
        testfile::readRecordsInto(std::string(c.record) + "\n#10=CARTESIAN_POINT('',(1.,2.,3.));", r);
        ASSERT_TRUE(r.ok);
        EXPECT_TRUE(testfile::anyWarningHas(r.warnings, "#1")) << (r.warnings.empty() ? "" : r.warnings.front());
        ASSERT_NE(r.byId(1), nullptr);
        EXPECT_EQ(r.byId(1)->isGeneric(), !c.read);
        ASSERT_NE(r.byId(10), nullptr);
        EXPECT_FALSE(r.byId(10)->isGeneric());
        EXPECT_EQ(layersOf(r.byId(10)), c.read ? std::vector<std::string>{"L"} : std::vector<std::string>{});
        // Written back as read.
        const std::string data = testfile::dataOf(testfile::writeText(r.repo, &r.header), testfile::LineEnds::Keep);
        EXPECT_NE(data.find(c.record), std::string::npos) << data;
    }
    // An item the file does not hold is warned of; the others are layered.
    Read r;
    testfile::readRecordsInto("#1=PRESENTATION_LAYER_ASSIGNMENT('L','',(#10,#99));\n"
                              "#10=CARTESIAN_POINT('',(1.,2.,3.));",
                              r);
    ASSERT_TRUE(r.ok);
    EXPECT_TRUE(testfile::anyWarningHas(r.warnings, "#99"));
    EXPECT_EQ(layersOf(r.byId(10)), std::vector<std::string>{"L"});
}

// Counted against the records of each corpus file: every assignment and
// every draughting model is typed, and each resolved item of an assignment
// is on its layer.
TEST(LayerAssignment, CorpusAssignmentsAndDraughtingModelsReadTyped) {
    const std::vector<std::string> files = corpus::filesInFolder();
    if (files.empty()) GTEST_SKIP() << corpus::missing("any");
    size_t assignmentsSeen = 0, modelsSeen = 0, layered = 0;
    for (const std::string& file : files) {
        SCOPED_TRACE(file);
        const std::string text = testfile::slurp(corpus::path(file));
        const size_t assignments = testfile::countRecords(text, "PRESENTATION_LAYER_ASSIGNMENT");
        const size_t models = testfile::countRecords(text, "DRAUGHTING_MODEL");
        if (assignments + models == 0) continue;
        std::unique_ptr<Read> r = testfile::readText(text);
        ASSERT_TRUE(r->ok);
        const std::vector<St_PresentationLayerAssign*> typed = r->all<St_PresentationLayerAssign>();
        EXPECT_EQ(typed.size(), assignments);
        EXPECT_EQ(r->all<St_DraughtingModel>().size(), models);
        for (const St_PresentationLayerAssign* a : typed) {
            const std::string name = a->GetNameStr().toUtf8();
            for (const St_DataElement* item : a->getItems()) {
                if (!item) continue;
                const std::vector<std::string> on = layersOf(item);
                EXPECT_NE(std::find(on.begin(), on.end(), name), on.end()) << "#" << item->getID() << " of #" << a->getID();
                ++layered;
            }
        }
        assignmentsSeen += assignments;
        modelsSeen += models;
    }
    // The walk met some.
    EXPECT_GT(assignmentsSeen + modelsSeen, 0u);
    if (assignmentsSeen) {
        EXPECT_GT(layered, 0u);
    }
}
