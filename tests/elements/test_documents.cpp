// Documents, document types, object roles and role associations: read under
// long and short names, with their references resolved whatever the record
// order; a reference of the wrong kind is warned of by instance and dropped.
#include "Zr_ErrMgr.h"
#include "st_documents.h"
#include "st_header.h"
#include "st_reader.h"
#include "st_repository.h"
#include "st_roles.h"
#include "st_writer.h"
#include "test_file_read.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using testfile::Read;

void readData(const std::string& body, Read& r) { testfile::readRecordsInto(body, r, "AUTOMOTIVE_DESIGN"); }

std::string dataOf(Read& r) { return testfile::dataOf(testfile::writeText(r.repo, &r.header), testfile::LineEnds::Keep); }

} // namespace

// Both names of each class give the class; the kind arrives later in the
// file; the name is the second parameter, not the id.
TEST(DocumentRead, DocumentsAndTypesUnderBothNames) {
    Read r;
    readData("#1=DOCUMENT('id-1','Drawing 1','desc',#4);\n"
             "#2=DCMNT('id-2','Drawing 2','',#3);\n"
             "#3=DCMTYP('geometry');\n"
             "#4=DOCUMENT_TYPE('cad');\n",
             r);
    ASSERT_TRUE(r.ok);
    EXPECT_TRUE(r.warnings.empty()) << r.warnings.front();
    auto* d1 = dynamic_cast<TARVStepDocument*>(r.byId(1));
    auto* d2 = dynamic_cast<TARVStepDocument*>(r.byId(2));
    ASSERT_NE(d1, nullptr);
    ASSERT_NE(d2, nullptr);
    EXPECT_STREQ(d2->name(), "DOCUMENT");
    EXPECT_STREQ(d1->getShortName(), "DCMNT");
    EXPECT_STREQ(d2->getShortName(), "DCMNT");
    EXPECT_EQ(d1->getName(), "Drawing 1");
    EXPECT_EQ(d1->getId(), "id-1");
    EXPECT_EQ(d1->getDescription(), "desc");
    EXPECT_EQ(d1->getKind(), r.byId(4));
    EXPECT_EQ(d2->getKind(), r.byId(3));
    ASSERT_NE(d1->getKind(), nullptr);
    EXPECT_EQ(d1->getKind()->getProductDataType(), "cad");
    EXPECT_STREQ(d2->getKind()->getShortName(), "DCMTYP");

    const std::string data = dataOf(r);
    EXPECT_EQ(data, "#1=DOCUMENT('id-1','Drawing 1','desc',#4);\n"
                    "#2=DOCUMENT('id-2','Drawing 2','',#3);\n"
                    "#3=DOCUMENT_TYPE('geometry');\n"
                    "#4=DOCUMENT_TYPE('cad');\n");
}

// A kind that is not in the file or of the wrong kind leaves the document
// without one, with a warning naming the document; a document without its
// kind is not read as a document but kept as read. A document whose name is
// left out has an empty one.
TEST(DocumentRead, BadKindsLeaveNoKind) {
    struct {
        const char* body;
        const char* warning;
    } cases[] = {
        {"#1=DOCUMENT('i','n','',#7);\n", "#7 referenced by #1 is not in the file"},
        {"#1=DOCUMENT('i','n','',#2);\n#2=OBJECT_ROLE('r','');\n",
         "Entity #1: the reference to #2 (OBJECT_ROLE) is of a kind that cannot stand there; it is not used"},
        {"#2=DOCUMENT('i','n','',#2);\n#1=DOCUMENT('i','n','',#2);\n",
         "Entity #1: the reference to #2 (DOCUMENT) is of a kind that cannot stand there; it is not used"},
    };
    for (const auto& c : cases) {
        Read r;
        readData(c.body, r);
        ASSERT_TRUE(r.ok) << c.body;
        auto* d = dynamic_cast<TARVStepDocument*>(r.byId(1));
        ASSERT_NE(d, nullptr) << c.body;
        EXPECT_EQ(d->getKind(), nullptr) << c.body;
        EXPECT_TRUE(testfile::anyWarningHas(r.warnings, c.warning)) << c.body;
    }
    Read missing;
    readData("#1=DOCUMENT('i','n','',$);\n", missing);
    ASSERT_TRUE(missing.ok);
    ASSERT_NE(missing.byId(1), nullptr);
    EXPECT_TRUE(missing.byId(1)->isGeneric());
    EXPECT_EQ(missing.warnings, std::vector<std::string>{"Entity #1 (DOCUMENT), parameter 4: \"$\" stands where a value "
                                                         "is required; the record is kept as read"});
    EXPECT_EQ(dataOf(missing), "#1=DOCUMENT('i','n','',$);\n");
    Read r;
    readData("#1=DOCUMENT('i',$,$,#2);\n#2=DOCUMENT_TYPE('geometry');\n", r);
    ASSERT_NE(dynamic_cast<TARVStepDocument*>(r.byId(1)), nullptr);
    EXPECT_EQ(static_cast<TARVStepDocument*>(r.byId(1))->getName(), "");
    EXPECT_EQ(dataOf(r), "#1=DOCUMENT('i',$,$,#2);\n#2=DOCUMENT_TYPE('geometry');\n");
}

// Role associations whose role comes later get it once the role is read; the
// short names give the same classes; the item may be any element.
TEST(RoleRead, RolesAndAssociationsUnderBothNames) {
    Read r;
    readData("#1=ROLE_ASSOCIATION(#3,#5);\n"
             "#2=RLASS(#4,#1);\n"
             "#3=OBJECT_ROLE('owner','the owner');\n"
             "#4=OBJRL('user','');\n"
             "#5=APPROVAL_STATUS('x');\n"
             "#6=ROLE_ASSOCIATION(#5,#3);\n",
             r);
    ASSERT_TRUE(r.ok);
    auto* a1 = dynamic_cast<St_RoleAssoc*>(r.byId(1));
    auto* a2 = dynamic_cast<St_RoleAssoc*>(r.byId(2));
    auto* a6 = dynamic_cast<St_RoleAssoc*>(r.byId(6));
    auto* r3 = dynamic_cast<St_ObjectRole*>(r.byId(3));
    auto* r4 = dynamic_cast<St_ObjectRole*>(r.byId(4));
    ASSERT_TRUE(a1 && a2 && a6 && r3 && r4);
    EXPECT_STREQ(a2->name(), "ROLE_ASSOCIATION");
    EXPECT_STREQ(a2->getShortName(), "RLASS");
    EXPECT_STREQ(r4->name(), "OBJECT_ROLE");
    EXPECT_STREQ(r4->getShortName(), "OBJRL");
    EXPECT_EQ(a1->getRole(), r3);
    EXPECT_EQ(a1->getItemWithRole(), r.byId(5));
    EXPECT_EQ(a2->getRole(), r4);
    EXPECT_EQ(a2->getItemWithRole(), a1);
    EXPECT_EQ(r3->getName(), "owner");
    EXPECT_EQ(r3->getDescription(), "the owner");
    // A role that is no OBJECT_ROLE is warned of and not used, and written
    // back as read; the item stays.
    EXPECT_EQ(a6->getRole(), nullptr);
    EXPECT_EQ(a6->getItemWithRole(), r3);
    bool found = false;
    for (const std::string& w : r.warnings)
        found = found || w == "Entity #6: the reference to #5 (APPROVAL_STATUS) is of a kind that cannot stand there; it is "
                                 "not used, and is written back as read";
    EXPECT_TRUE(found);

    const std::string data = dataOf(r);
    EXPECT_EQ(data, "#1=ROLE_ASSOCIATION(#3,#5);\n"
                    "#2=ROLE_ASSOCIATION(#4,#1);\n"
                    "#3=OBJECT_ROLE('owner','the owner');\n"
                    "#4=OBJECT_ROLE('user','');\n"
                    "#5=APPROVAL_STATUS('x');\n"
                    "#6=ROLE_ASSOCIATION(#5,#3);\n");
}
