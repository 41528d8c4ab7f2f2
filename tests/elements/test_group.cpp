// Selection sets: GROUP and APPLIED_GROUP_ASSIGNMENT read from a file with
// their references resolved whatever the record order; the item operations;
// the observer hands an assignment over only once it is read; a group
// reference that is unresolved or names no GROUP is warned of by instance and
// leaves the assignment without a group.
#include "TARVString.h"
#include "Zr_ErrMgr.h"
#include "st_creator.h"
#include "st_group.h"
#include "st_header.h"
#include "st_reader.h"
#include "st_repository.h"
#include "st_writer.h"
#include "test_file_read.h"
#include "test_entities.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

using testfile::Read;

void readData(const std::string& body, Read& r) { testfile::readRecordsInto(body, r, "AUTOMOTIVE_DESIGN"); }

std::string dataOf(Read& r) { return testfile::dataOf(testfile::writeText(r.repo, &r.header), testfile::LineEnds::Keep); }

} // namespace

// Two assignments (long and short name) of one group, items before and
// after them in the file, a GROUP whose description is set: all typed, all
// references resolved, and the rewrite is the same records.
TEST(GroupRead, AssignmentsAndGroupsResolveWhateverTheOrder) {
    Read r;
    readData("#1=APPLIED_GROUP_ASSIGNMENT(#5,(#2,#6,#7));\n"
             "#2=DIRECTION('d',(0.,0.,1.));\n"
             "#3=APGRAS(#5,(#7));\n"
             "#4=GROUP('other','');\n"
             "#5=GROUP('Set ''A''','a selection');\n"
             "#6=CARTESIAN_POINT('p',(1.,2.,3.));\n"
             "#7=APPROVAL_STATUS('x');\n",
             r);
    ASSERT_TRUE(r.ok);
    EXPECT_TRUE(r.warnings.empty()) << r.warnings.front();
    auto* first = dynamic_cast<St_AppGroupAssign*>(r.byId(1));
    auto* second = dynamic_cast<St_AppGroupAssign*>(r.byId(3));
    auto* group = dynamic_cast<St_Group*>(r.byId(5));
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    ASSERT_NE(group, nullptr);
    EXPECT_NE(dynamic_cast<St_Group*>(r.byId(4)), nullptr);
    EXPECT_STREQ(second->name(), "APPLIED_GROUP_ASSIGNMENT");
    EXPECT_STREQ(second->getShortName(), "APGRAS");
    EXPECT_STREQ(group->name(), "GROUP");
    EXPECT_STREQ(group->getShortName(), "GROUP");
    EXPECT_EQ(first->getGroup(), group);
    EXPECT_EQ(second->getGroup(), group);
    // The name as read: the doubled apostrophes are single.
    EXPECT_EQ(first->getGroupName(), "Set 'A'");
    EXPECT_EQ(group->getDescription(), "a selection");
    ASSERT_EQ(first->getNumberOfItems(), 3);
    const TARVDynamicArray<St_DataElement*> items = first->getItems();
    EXPECT_EQ(items[0], r.byId(2));
    EXPECT_EQ(items[1], r.byId(6));
    EXPECT_EQ(items[2], r.byId(7));
    ASSERT_EQ(second->getNumberOfItems(), 1);
    EXPECT_EQ(second->getItems()[0], r.byId(7));

    const std::string data = dataOf(r);
    EXPECT_NE(data.find("#1=APPLIED_GROUP_ASSIGNMENT(#5,(#2,#6,#7));"), std::string::npos) << data;
    EXPECT_NE(data.find("#3=APPLIED_GROUP_ASSIGNMENT(#5,(#7));"), std::string::npos) << data;
    EXPECT_NE(data.find("#5=GROUP('Set ''A''','a selection');"), std::string::npos) << data;
}

// Crafted bad group references: each gives a warning naming the assignment,
// the assignment keeps no group (its name is empty) and its items stay.
TEST(GroupRead, BadGroupReferencesAreWarnedOfByInstance) {
    struct {
        const char* body;
        const char* warning;
        const char* written; // the assignment as rewritten
    } cases[] = {
        // A group reference to a record that is no GROUP, before and after.
        {"#1=APPROVAL_STATUS('x');\n#2=APPLIED_GROUP_ASSIGNMENT(#1,(#1));\n",
         "Entity #2: the reference to #1 (APPROVAL_STATUS) is of a kind that cannot stand there; it is not used",
         "#2=APPLIED_GROUP_ASSIGNMENT(#1,(#1));"},
        {"#2=APPLIED_GROUP_ASSIGNMENT(#3,(#1));\n#1=APPROVAL_STATUS('x');\n#3=APPLIED_GROUP_ASSIGNMENT(#4,(#1));\n#4=GROUP('g','');\n",
         "Entity #2: the reference to #3 (APPLIED_GROUP_ASSIGNMENT) is of a kind that cannot stand there; it is not used",
         "#2=APPLIED_GROUP_ASSIGNMENT(#3,(#1));"},
        // An instance the file does not hold.
        // An instance the file does not hold keeps its number, as a generic
        // value's does.
        {"#1=APPROVAL_STATUS('x');\n#2=APGRAS(#9,(#1));\n", "#9 referenced by #2 is not in the file",
         "#2=APPLIED_GROUP_ASSIGNMENT(#9,(#1));"},
        // A complex instance.
        {"#1=APPROVAL_STATUS('x');\n#2=APPLIED_GROUP_ASSIGNMENT(#3,(#1));\n#3=(GROUP('g','') NAMED_THING());\n",
         "Entity #2: the reference to #3 (complex instance) is of a kind that cannot stand there; it is not used",
         "#2=APPLIED_GROUP_ASSIGNMENT(#3,(#1));"},
    };
    for (const auto& c : cases) {
        Read r;
        readData(c.body, r);
        ASSERT_TRUE(r.ok) << c.body;
        auto* a = dynamic_cast<St_AppGroupAssign*>(r.byId(2));
        ASSERT_NE(a, nullptr) << c.body;
        EXPECT_EQ(a->getGroup(), nullptr) << c.body;
        EXPECT_EQ(a->getGroupName(), "") << c.body;
        ASSERT_EQ(a->getNumberOfItems(), 1) << c.body;
        EXPECT_EQ(a->getItems()[0], r.byId(1)) << c.body;
        bool found = false;
        for (const std::string& w : r.warnings) found = found || w.find(c.warning) != std::string::npos;
        EXPECT_TRUE(found) << c.body << (r.warnings.empty() ? std::string("(no warning)") : r.warnings.front());
        // The rewrite gives the record as read: a refused group is written
        // back, the items are kept.
        const std::string data = dataOf(r);
        EXPECT_NE(data.find(c.written), std::string::npos) << data;
    }
}

// Appending and removing items; the item array handed out is a copy.
TEST(GroupItems, AddRemoveAndCopy) {
    St_Group group;
    group.setName(Zr_String("g"));
    St_AppGroupAssign set(&group);
    EXPECT_EQ(set.getGroup(), &group);
    EXPECT_EQ(set.getNumberOfItems(), 0);
    St_Group a, b, c;
    set.addItem(&a);
    set.addItem(nullptr);
    set.addItem(&b);
    set.addItem(&c);
    ASSERT_EQ(set.getNumberOfItems(), 3);
    EXPECT_FALSE(set.removeItemAt(3));
    EXPECT_FALSE(set.removeItemAt(-1));
    EXPECT_TRUE(set.removeItemAt(0));
    TARVDynamicArray<St_DataElement*> items = set.getItems();
    ASSERT_EQ(items.size(), 2u);
    EXPECT_EQ(items[0], &b);
    EXPECT_EQ(items[1], &c);
    items.clear();
    EXPECT_EQ(set.getNumberOfItems(), 2);

    // Written: the group through the reference, an empty description.
    EXPECT_EQ(TestWrite(&set), "APPLIED_GROUP_ASSIGNMENT(#1,(#2,#3))");
    EXPECT_EQ(TestWrite(&group), "GROUP('g','')");
    St_Group host;
    host.setHostName(TARVString("it's"));
    EXPECT_EQ(TestWrite(&host), "GROUP('it''s','')");
}

// The observer marks an assignment made while a reader reads; the mark is
// used up by the read (the assignment then goes to the reader unless the
// record does not fit) and dropped when the element is forgotten after a
// failed read, so a failed record never reaches the document.
TEST(GroupObserver, AssignmentIsHandedOverOnlyAfterItsRead) {
    St_Reader reader;
    std::unique_ptr<St_DataElement> made(reader.createElement(Zr_String("APPLIED_GROUP_ASSIGNMENT"), &reader, false));
    auto* a = dynamic_cast<St_AppGroupAssign*>(made.get());
    ASSERT_NE(a, nullptr);
    EXPECT_TRUE(a->awaitsHandOver());
    EXPECT_FALSE(a->handedOver());
    TestReadRecord(reader, "#1=APPLIED_GROUP_ASSIGNMENT(#9,())", a);
    EXPECT_FALSE(a->awaitsHandOver());
    EXPECT_TRUE(a->handedOver());

    std::unique_ptr<St_DataElement> failed(reader.createElement(Zr_String("APGRAS"), &reader, false));
    auto* b = dynamic_cast<St_AppGroupAssign*>(failed.get());
    ASSERT_NE(b, nullptr);
    EXPECT_TRUE(b->awaitsHandOver());
    St_ElementFactory::forgetElement(Zr_String("APGRAS"), false, b);
    EXPECT_FALSE(b->awaitsHandOver());
    TestReadRecord(reader, "#2=APGRAS(#9,())", b);
    EXPECT_FALSE(b->handedOver());

    // A record that does not fit (no group) is no selection set.
    std::unique_ptr<St_DataElement> misfit(reader.createElement(Zr_String("APGRAS"), &reader, false));
    auto* c = dynamic_cast<St_AppGroupAssign*>(misfit.get());
    ASSERT_NE(c, nullptr);
    St_Fit fit = St_Fit::Fits;
    TestReadRecord(reader, "#3=APGRAS($,())", c, &fit);
    EXPECT_EQ(fit, St_Fit::Misfit);
    EXPECT_FALSE(c->awaitsHandOver());
    EXPECT_FALSE(c->handedOver());

    // Without a reader nothing is marked; a part of a complex instance is no
    // selection set.
    std::unique_ptr<St_DataElement> plain(St_ElementFactory::create(Zr_String("APGRAS"), nullptr, false));
    ASSERT_NE(dynamic_cast<St_AppGroupAssign*>(plain.get()), nullptr);
    EXPECT_FALSE(static_cast<St_AppGroupAssign*>(plain.get())->awaitsHandOver());
    std::unique_ptr<St_DataElement> part(reader.createElement(Zr_String("APPLIED_GROUP_ASSIGNMENT"), &reader, true));
    EXPECT_TRUE(part->isGeneric());
}

namespace {

// What each assignment of the class below was at its end: instance number
// and whether it had been handed over as a selection set.
std::vector<std::pair<int, bool>> g_ended;

// An assignment whose parameters end with a list of at most one real, so
// that a record with two does not fit inside the assignment's own read,
// after its group and items are read.
class TestStrictAssign : public St_AppGroupAssign {
    ST_PARAMETERS(TestStrictAssign)
    TestStrictAssign() : extra(1, 0.0) {}
    ~TestStrictAssign() override { g_ended.push_back({getID(), handedOver()}); }
    St_DataElement* group = nullptr;
    TARVDynamicArray<St_DataElement*> members;
    TARVDynamicArray<double> extra;
};
ST_TABLE(TestStrictAssign,
    ST_ROW(St_Reference, group),
    ST_ROW(St_RefList, members),
    ST_ROW(St_RealList, extra));

} // namespace

// A record that does not fit is reported and kept as read, its assignment
// destroyed and never handed over; the sets before and after it are handed
// over once read.
TEST(GroupObserver, FailedRecordInAFileIsNeverHandedOver) {
    g_ended.clear();
    {
        TestWiredCreators wired;
        ASSERT_TRUE(wired.wire("APGRAS", St_Creator<TestStrictAssign>::instance()));
        Read r;
        readData("#1=GROUP('g','');\n#2=APGRAS(#1,(#1),(1.));\n#3=APGRAS(#1,(#1),(1.,2.));\n#4=APGRAS(#1,(#1),(2.));\n", r);
        EXPECT_TRUE(r.ok);
        ASSERT_NE(r.byId(3), nullptr);
        EXPECT_TRUE(r.byId(3)->isGeneric());
        EXPECT_TRUE(r.errors.empty());
        EXPECT_EQ(r.warnings, std::vector<std::string>{"Entity #3 (APPLIED_GROUP_ASSIGNMENT), parameter 3: the list "
                                                       "holds more values than its fixed size ((1.,2.)); the record "
                                                       "is kept as read"});
        ASSERT_EQ(g_ended.size(), 1u);
        EXPECT_EQ(g_ended[0], std::make_pair(3, false));
        auto* kept = dynamic_cast<St_AppGroupAssign*>(r.byId(2));
        ASSERT_NE(kept, nullptr);
        EXPECT_TRUE(kept->handedOver());
        auto* after = dynamic_cast<St_AppGroupAssign*>(r.byId(4));
        ASSERT_NE(after, nullptr);
        EXPECT_TRUE(after->handedOver());
    }
    ASSERT_EQ(g_ended.size(), 3u);
    EXPECT_EQ(g_ended[1], std::make_pair(2, true));
    EXPECT_EQ(g_ended[2], std::make_pair(4, true));
}
