// The management records of an AP203 part: the write-side constructors give
// the writer's values as exact record texts, the time stamp comes from one
// reading of the clock with an offset that belongs to its hour, and the four
// design assignments read under all their names and write the names the
// AP214 rule picks.
#include "TARVOptions.h"
#include "TARVTime.h"
#include "Zr_ErrMgr.h"
#include "st_generic.h"
#include "st_header.h"
#include "st_management.h"
#include "st_product.h"
#include "st_reader.h"
#include "st_repository.h"
#include "st_writer.h"
#include "test_file_read.h"
#include "test_entities.h"
#include "zunto_engine.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace {

// Stand-ins for the product, formation and definition of a part.
class TestProduct : public St_SupElement {
    ST_ENTITY(TestProduct, "PRODUCT", "PRDCT")
    explicit TestProduct(const char* id) : id_(id) {}
    Zr_String id_;
};
ST_TABLE(TestProduct, ST_ROW(St_String, id_));

class TestFormation : public St_SupElement {
    ST_ENTITY(TestFormation, "PRODUCT_DEFINITION_FORMATION", "PRDFFR")
    explicit TestFormation(const char* id) : id_(id) {}
    Zr_String id_;
};
ST_TABLE(TestFormation, ST_ROW(St_String, id_));

class TestDefinition : public St_SupElement {
    ST_ENTITY(TestDefinition, "PRODUCT_DEFINITION", "PRDDFN")
    explicit TestDefinition(const char* id) : id_(id) {}
    Zr_String id_;
};
ST_TABLE(TestDefinition, ST_ROW(St_String, id_));

// Sets the time zone for the life of the object and puts the previous one
// back.
class ZoneScope {
public:
    explicit ZoneScope(const char* tz) {
        const char* old = std::getenv("TZ");
        had_ = old != nullptr;
        if (had_) old_ = old;
        setenv("TZ", tz, 1);
        TARVTime::ResetTimeZone();
    }
    ~ZoneScope() {
        if (had_) setenv("TZ", old_.c_str(), 1);
        else unsetenv("TZ");
        TARVTime::ResetTimeZone();
    }
    ZoneScope(const ZoneScope&) = delete;
    ZoneScope& operator=(const ZoneScope&) = delete;

private:
    bool had_ = false;
    std::string old_;
};

// Sets boolean options for the life of the object and puts them back.
class OptionScope {
public:
    void set(const char* key, bool value) {
        TARVOption* o = TARVInternalOptionManager::GetOption(key);
        ASSERT_NE(o, nullptr) << key;
        saved_.push_back({o, TARVOptionUtils::GetBoolValue(o)});
        ASSERT_TRUE(o->SetValue(value).IsSuccess()) << key;
    }
    ~OptionScope() {
        for (auto it = saved_.rbegin(); it != saved_.rend(); ++it) it->first->SetValue(it->second);
    }

private:
    std::vector<std::pair<TARVOption*, bool>> saved_;
};

// Writes the records (and what they refer to, numbered on first use) as a
// data section, one record a line. The repository takes every element
// written; the rest of made is deleted here.
std::string writeRecords(const TARVDynamicArray<St_DataElement*>& records, const TARVDynamicArray<St_DataElement*>& made) {
    St_Header header;
    TARVStringOutputStream out;
    std::set<St_DataElement*> written;
    {
        St_Repository repo;
        for (St_DataElement* e : records) repo.append(e);
        {
            St_Writer w(nullptr, out);
            w.writeExchangeFile(repo, &header, true);
        }
        for (St_DataElement* e : repo.elements()) written.insert(e);
    }
    for (St_DataElement* e : made)
        if (!written.count(e)) delete e;
    const std::string text = out.text();
    const size_t a = text.find("DATA;\n");
    const size_t b = text.rfind("ENDSEC;\n");
    if (a == std::string::npos || b == std::string::npos || b < a + 6) return std::string();
    return text.substr(a + 6, b - a - 6);
}

using testfile::Read;

void readData(const std::string& body, Read& r) { testfile::readRecordsInto(body, r, "CONFIG_CONTROL_DESIGN"); }

const int64_t k12July2011 = 1310478305; // 2011-07-12 13:45:05 UTC

} // namespace

// Each write-only entity with the values the writer gives it, written as its
// record; references are numbered in the order they are written.
TEST(ManagementWrite, ConstructorsWriteTheWriterValues) {
    // Three fresh targets per case: a written element keeps its number.
    using Targets = std::vector<St_DataElement*>;
    auto* zone = new St_UnivTimeOffset(-3600L);
    TARVDateTime stamp;
    stamp.valid = true;
    stamp.year = 2011;
    stamp.month = 7;
    stamp.day = 12;
    stamp.hour = 9;
    stamp.minute = 4;
    stamp.second = 5;
    stamp.secondsWest = -3600;

    struct Case {
        std::function<St_DataElement*(const Targets&)> make;
        const char* text;
    } cases[] = {
        {[](const Targets&) { return new St_ApprovalStatus(Zr_String("approved")); }, "APPROVAL_STATUS('approved')"},
        {[](const Targets&) { return new St_ApprovalRole(Zr_String("APPROVED")); }, "APPROVAL_ROLE('APPROVED')"},
        {[](const Targets& t) { return new St_Approval(t[0], Zr_String("SOLID MODEL")); }, "APPROVAL(#1,'SOLID MODEL')"},
        {[](const Targets& t) { return new St_ApprovalPersonOrg(t[0], t[1], t[2]); }, "APPROVAL_PERSON_ORGANIZATION(#1,#2,#3)"},
        {[](const Targets& t) { return new St_ApprovalDateTime(t[0], t[1]); }, "APPROVAL_DATE_TIME(#1,#2)"},
        {[](const Targets&) { return new St_Person(Zr_String("UNSPECIFIED")); }, "PERSON('','UNSPECIFIED',$,$,$,$)"},
        {[](const Targets&) {
             return new St_Organization(Zr_String("UNSPECIFIED"), Zr_String("UNSPECIFIED"), Zr_String("UNSPECIFIED"));
         },
         "ORGANIZATION('UNSPECIFIED','UNSPECIFIED','UNSPECIFIED')"},
        {[](const Targets& t) { return new St_PersonAndOrganization(t[0], t[1]); }, "PERSON_AND_ORGANIZATION(#1,#2)"},
        {[](const Targets&) { return new St_PersonAndOrganizationRole(Zr_String("classification_officer")); },
         "PERSON_AND_ORGANIZATION_ROLE('classification_officer')"},
        {[](const Targets& t) { return new St_DateTime(t[0], t[1]); }, "DATE_AND_TIME(#1,#2)"},
        // Year, day, month.
        {[&](const Targets&) { return new St_CalenderDate(stamp); }, "CALENDAR_DATE(2011,12,7)"},
        {[&](const Targets&) { return new St_UnivTimeOffset(stamp); }, "COORDINATED_UNIVERSAL_TIME_OFFSET(1,0,.AHEAD.)"},
        // The whole second as a real.
        {[&](const Targets&) { return new St_LocalTime(stamp, zone); }, "LOCAL_TIME(9,4,5.,#1)"},
        {[](const Targets&) { return new St_DateAndTimeRole(Zr_String("creation_date")); }, "DATE_TIME_ROLE('creation_date')"},
        {[](const Targets&) { return new St_SecurityClassfnLevel(Zr_String("unclassified")); },
         "SECURITY_CLASSIFICATION_LEVEL('unclassified')"},
        {[](const Targets& t) { return new St_SecurityClassfn(t[0], Zr_String(""), Zr_String("")); },
         "SECURITY_CLASSIFICATION('','',#1)"},
        {[](const Targets& t) { return new St_CCDesignApproval(t[0], t[1], t[2], t[0]); }, "CC_DESIGN_APPROVAL(#1,(#2,#3,#1))"},
        {[](const Targets& t) { return new St_CCDesginDateTimeAssn(t[0], t[1], t[2]); },
         "CC_DESIGN_DATE_AND_TIME_ASSIGNMENT(#1,#2,(#3))"},
        {[](const Targets& t) { return new St_CCDesginSecurityClassfn(t[0], t[1]); }, "CC_DESIGN_SECURITY_CLASSIFICATION(#1,(#2))"},
        {[](const Targets& t) { return new St_CCDesginPersonOrgAssn(t[0], t[1], t[2]); },
         "CC_DESIGN_PERSON_AND_ORGANIZATION_ASSIGNMENT(#1,#2,(#3))"},
    };
    for (const Case& k : cases) {
        // The zone is numbered afresh for every case too.
        zone->setID(-1);
        std::vector<std::unique_ptr<St_DataElement>> keep;
        Targets t;
        for (int i = 0; i < 3; ++i) {
            keep.emplace_back(new St_ApprovalStatus(Zr_String("s")));
            t.push_back(keep.back().get());
        }
        std::unique_ptr<St_DataElement> e(k.make(t));
        EXPECT_EQ(TestWrite(e.get()), k.text);
    }
    delete zone;
}

// The whole management block of a part at a known moment in UTC, worked out
// by hand: records in the order filed, then what they refer to in the order
// first referred to.
TEST(ManagementWrite, BlockOfAnAP203PartIsTheExpectedText) {
    EngineSession engine;
    ZoneScope utc("UTC");
    auto* product = new TestProduct("P1");
    auto* formation = new TestFormation("F1");
    auto* definition = new TestDefinition("D1");
    St_ManagementBlock block = St_MakeManagementBlock(product, formation, definition, k12July2011);
    TARVDynamicArray<St_DataElement*> made = block.made;
    made.append(product);
    made.append(formation);
    made.append(definition);

    std::map<std::string, int> counts;
    for (St_DataElement* e : made) ++counts[e->name()];
    EXPECT_EQ(counts["APPROVAL"], 1);
    EXPECT_EQ(counts["CC_DESIGN_APPROVAL"], 1);
    EXPECT_EQ(counts["CC_DESIGN_DATE_AND_TIME_ASSIGNMENT"], 2);
    EXPECT_EQ(counts["CC_DESIGN_SECURITY_CLASSIFICATION"], 1);
    EXPECT_EQ(counts["CC_DESIGN_PERSON_AND_ORGANIZATION_ASSIGNMENT"], 5);
    EXPECT_EQ(counts["PERSON_AND_ORGANIZATION_ROLE"], 4);
    EXPECT_EQ(counts["DATE_TIME_ROLE"], 2);
    EXPECT_EQ(block.records.size(), 11u);

    const std::string expected = "#1=APPROVAL_PERSON_ORGANIZATION(#2,#3,#4);\n"
                                 "#5=APPROVAL_DATE_TIME(#6,#3);\n"
                                 "#7=CC_DESIGN_APPROVAL(#3,(#8,#9,#10));\n"
                                 "#11=CC_DESIGN_DATE_AND_TIME_ASSIGNMENT(#6,#12,(#10));\n"
                                 "#13=CC_DESIGN_DATE_AND_TIME_ASSIGNMENT(#6,#14,(#8));\n"
                                 "#15=CC_DESIGN_SECURITY_CLASSIFICATION(#8,(#9));\n"
                                 "#16=CC_DESIGN_PERSON_AND_ORGANIZATION_ASSIGNMENT(#2,#17,(#18));\n"
                                 "#19=CC_DESIGN_PERSON_AND_ORGANIZATION_ASSIGNMENT(#2,#20,(#10));\n"
                                 "#21=CC_DESIGN_PERSON_AND_ORGANIZATION_ASSIGNMENT(#2,#20,(#9));\n"
                                 "#22=CC_DESIGN_PERSON_AND_ORGANIZATION_ASSIGNMENT(#2,#23,(#9));\n"
                                 "#24=CC_DESIGN_PERSON_AND_ORGANIZATION_ASSIGNMENT(#2,#25,(#8));\n"
                                 "#2=PERSON_AND_ORGANIZATION(#26,#27);\n"
                                 "#3=APPROVAL(#28,'SOLID MODEL');\n"
                                 "#4=APPROVAL_ROLE('APPROVED');\n"
                                 "#6=DATE_AND_TIME(#29,#30);\n"
                                 "#8=SECURITY_CLASSIFICATION('','',#31);\n"
                                 "#9=PRODUCT_DEFINITION_FORMATION('F1');\n"
                                 "#10=PRODUCT_DEFINITION('D1');\n"
                                 "#12=DATE_TIME_ROLE('creation_date');\n"
                                 "#14=DATE_TIME_ROLE('classification_date');\n"
                                 "#17=PERSON_AND_ORGANIZATION_ROLE('design_owner');\n"
                                 "#18=PRODUCT('P1');\n"
                                 "#20=PERSON_AND_ORGANIZATION_ROLE('creator');\n"
                                 "#23=PERSON_AND_ORGANIZATION_ROLE('design_supplier');\n"
                                 "#25=PERSON_AND_ORGANIZATION_ROLE('classification_officer');\n"
                                 "#26=PERSON('','UNSPECIFIED',$,$,$,$);\n"
                                 "#27=ORGANIZATION('UNSPECIFIED','UNSPECIFIED','UNSPECIFIED');\n"
                                 "#28=APPROVAL_STATUS('approved');\n"
                                 "#29=CALENDAR_DATE(2011,12,7);\n"
                                 "#30=LOCAL_TIME(13,45,5.,#32);\n"
                                 "#31=SECURITY_CLASSIFICATION_LEVEL('unclassified');\n"
                                 "#32=COORDINATED_UNIVERSAL_TIME_OFFSET(0,0,.AHEAD.);\n";
    EXPECT_EQ(writeRecords(block.records, made), expected);
}

// The block over the product classes of a written part: each assignment
// names the elements the writer document gives it, the design approval in
// the order security classification, formation, definition.
TEST(ManagementWrite, BlockNamesThePartsProductFormationAndDefinition) {
    EngineSession engine;
    std::unique_ptr<St_AppContext> app(new St_AppContext(Zr_String(St_AppContextTexts::application(false))));
    std::unique_ptr<St_MechanicalContext> mechanical(new St_MechanicalContext(app.get(), Zr_String("mechanical")));
    std::unique_ptr<St_DesignContext> design(new St_DesignContext(app.get(), Zr_String("design")));
    std::unique_ptr<St_Product> product(new St_Product(Zr_String("P"), Zr_String("P"), Zr_String(""), mechanical.get()));
    std::unique_ptr<St_ProductDefForm> formation(new St_ProductDefForm(Zr_String(""), Zr_String(""), product.get()));
    std::unique_ptr<St_ProductDefinition> definition(
        new St_ProductDefinition(Zr_String("design"), Zr_String(""), formation.get(), design.get()));
    St_ManagementBlock block = St_MakeManagementBlock(product.get(), formation.get(), definition.get(), k12July2011);
    ASSERT_EQ(block.records.size(), 11u);
    St_DataElement* security = nullptr;
    for (St_DataElement* e : block.made)
        if (dynamic_cast<St_SecurityClassfn*>(e)) security = e;
    ASSERT_NE(security, nullptr);

    auto* approval = dynamic_cast<St_CCDesignApproval*>(block.records[2]);
    ASSERT_NE(approval, nullptr);
    ASSERT_EQ(approval->getNumberOfItems(), 3);
    EXPECT_EQ(approval->getItems()[0], security);
    EXPECT_EQ(approval->getItems()[1], formation.get());
    EXPECT_EQ(approval->getItems()[2], definition.get());
    // Role names and the one item of each further assignment, in order.
    struct {
        const char* role;
        St_DataElement* item;
    } want[] = {{"creation_date", definition.get()}, {"classification_date", security},  {nullptr, formation.get()},
                {"design_owner", product.get()},     {"creator", definition.get()},      {"creator", formation.get()},
                {"design_supplier", formation.get()}, {"classification_officer", security}};
    St_DataElement* creatorRole = nullptr;
    for (size_t i = 0; i < 8; ++i) {
        auto* a = dynamic_cast<St_DesignAssignment*>(block.records[i + 3]);
        ASSERT_NE(a, nullptr) << i;
        ASSERT_EQ(a->getNumberOfItems(), 1) << i;
        EXPECT_EQ(a->getItems()[0], want[i].item) << i;
        St_DataElement* role = nullptr;
        if (auto* d = dynamic_cast<St_CCDesginDateTimeAssn*>(a)) role = d->getRole();
        if (auto* p = dynamic_cast<St_CCDesginPersonOrgAssn*>(a)) role = p->getRole();
        if (!want[i].role) {
            EXPECT_NE(dynamic_cast<St_CCDesginSecurityClassfn*>(a), nullptr);
            continue;
        }
        ASSERT_NE(role, nullptr) << i;
        if (auto* r = dynamic_cast<St_DateAndTimeRole*>(role)) {
            EXPECT_EQ(r->getName(), want[i].role) << i;
        }
        if (auto* r = dynamic_cast<St_PersonAndOrganizationRole*>(role)) {
            EXPECT_EQ(r->getName(), want[i].role) << i;
            // The two creator assignments share one role element.
            if (r->getName() == "creator") {
                if (!creatorRole) creatorRole = r;
                EXPECT_EQ(r, creatorRole);
            }
        }
    }
    for (St_DataElement* e : block.made) delete e;
}

// A part without a formation: the assignments that would name only it are
// not made, and no record names a null item.
TEST(ManagementWrite, BlockLeavesOutWhatWouldNameAMissingItem) {
    ZoneScope utc("UTC");
    auto* product = new TestProduct("P1");
    auto* definition = new TestDefinition("D1");
    TARVRecorder::clear();
    St_ManagementBlock block = St_MakeManagementBlock(product, nullptr, definition, k12July2011);
    EXPECT_EQ(TARVRecorder::count(TARVRecordKind::Assertion), 0u);
    EXPECT_EQ(block.records.size(), 8u); // 11 less the three that name the formation alone
    TARVDynamicArray<St_DataElement*> made = block.made;
    made.append(product);
    made.append(definition);
    const std::string text = writeRecords(block.records, made);
    std::istringstream lines(text);
    for (std::string line; std::getline(lines, line);)
        if (line.find("=CC_DESIGN_") != std::string::npos) {
            EXPECT_EQ(line.find('$'), std::string::npos) << line;
        }
    EXPECT_NE(text.find("=CC_DESIGN_APPROVAL(#3,(#8,#9));"), std::string::npos) << text;
}

// The null items of the write-side constructors are left out (no "$" in an
// item list), every item given is kept, and an assignment left without
// items says so and is reported.
TEST(ManagementWrite, AssignmentItemsKeepWhatIsGivenAndNoNull) {
    using Targets = std::vector<St_DataElement*>;
    TARVRecorder::clear();
    struct Case {
        std::function<St_DesignAssignment*(const Targets&)> make;
        const char* text;
        int items;
    } cases[] = {
        {[](const Targets& t) { return new St_CCDesignApproval(t[0], nullptr, t[1], t[2]); }, "CC_DESIGN_APPROVAL(#1,(#2,#3))", 2},
        {[](const Targets& t) { return new St_CCDesignApproval(t[0], t[1], nullptr, nullptr); }, "CC_DESIGN_APPROVAL(#1,(#2))", 1},
        {[](const Targets& t) { return new St_CCDesginDateTimeAssn(t[0], t[0], t[1], t[2], t[3]); },
         "CC_DESIGN_DATE_AND_TIME_ASSIGNMENT(#1,#1,(#2,#3,#4))", 3},
        {[](const Targets& t) { return new St_CCDesginDateTimeAssn(t[0], t[0], nullptr, t[2]); },
         "CC_DESIGN_DATE_AND_TIME_ASSIGNMENT(#1,#1,(#2))", 1},
        {[](const Targets& t) { return new St_CCDesginDateTimeAssn(t[0], t[0], t[1], nullptr, t[3]); },
         "CC_DESIGN_DATE_AND_TIME_ASSIGNMENT(#1,#1,(#2,#3))", 2},
    };
    for (const Case& k : cases) {
        std::vector<std::unique_ptr<St_DataElement>> keep;
        Targets t;
        for (int i = 0; i < 4; ++i) {
            keep.emplace_back(new St_ApprovalStatus(Zr_String("s")));
            t.push_back(keep.back().get());
        }
        std::unique_ptr<St_DesignAssignment> e(k.make(t));
        EXPECT_EQ(e->getNumberOfItems(), k.items);
        EXPECT_TRUE(e->hasItems());
        EXPECT_EQ(TestWrite(e.get()), k.text);
    }
    EXPECT_EQ(TARVRecorder::count(TARVRecordKind::Assertion), 0u);

    // Nothing to assign: no valid record; reported, and the writer is told.
    St_ApprovalStatus target(Zr_String("s"));
    St_DataElement* a = &target;
    std::unique_ptr<St_DesignAssignment> none[] = {
        std::unique_ptr<St_DesignAssignment>(new St_CCDesginDateTimeAssn(a, a)),
        std::unique_ptr<St_DesignAssignment>(new St_CCDesignApproval(a, nullptr, nullptr, nullptr)),
        std::unique_ptr<St_DesignAssignment>(new St_CCDesginSecurityClassfn(a, nullptr)),
        std::unique_ptr<St_DesignAssignment>(new St_CCDesginPersonOrgAssn(a, a, nullptr)),
    };
    for (const auto& e : none) {
        EXPECT_FALSE(e->hasItems());
        EXPECT_EQ(e->getNumberOfItems(), 0);
    }
    const auto reports = TARVRecorder::texts(TARVRecordKind::Assertion);
    ASSERT_EQ(reports.size(), 4u);
    for (const std::string& r : reports) EXPECT_EQ(r.rfind("st_management line ", 0), 0u) << r;
    TARVRecorder::clear();
}

// The offset of a zone given in seconds west of Greenwich (the run time's
// convention): hours and minutes of the absolute value, and the sense.
TEST(ManagementTime, ZoneOffsets) {
    struct {
        long west;
        const char* text;
    } cases[] = {
        {-3600, "COORDINATED_UNIVERSAL_TIME_OFFSET(1,0,.AHEAD.)"},
        {18000, "COORDINATED_UNIVERSAL_TIME_OFFSET(5,0,.BEHIND.)"},
        {-19800, "COORDINATED_UNIVERSAL_TIME_OFFSET(5,30,.AHEAD.)"},
        {12600, "COORDINATED_UNIVERSAL_TIME_OFFSET(3,30,.BEHIND.)"},
        {0, "COORDINATED_UNIVERSAL_TIME_OFFSET(0,0,.AHEAD.)"},
        {-45900, "COORDINATED_UNIVERSAL_TIME_OFFSET(12,45,.AHEAD.)"},
    };
    for (const auto& c : cases) {
        St_UnivTimeOffset zone(c.west);
        EXPECT_EQ(TestWrite(&zone), c.text) << c.west;
    }
}

// A stamp in a zone with daylight saving: the hour and the offset are those
// in force at that moment, so hour minus offset is the UTC hour, in summer
// as in winter; date, time and zone come from the one moment given.
TEST(ManagementTime, StampHourAndOffsetBelongTogether) {
    ZoneScope cet("CET-1CEST,M3.5.0,M10.5.0/3");
    struct {
        int64_t t;
        int utcHour;
        const char* date;
        const char* time;
        const char* zone;
    } cases[] = {
        {1310472000, 12, "CALENDAR_DATE(2011,12,7)", "LOCAL_TIME(14,0,0.,#1)", "COORDINATED_UNIVERSAL_TIME_OFFSET(2,0,.AHEAD.)"},
        {1294833600, 12, "CALENDAR_DATE(2011,12,1)", "LOCAL_TIME(13,0,0.,#1)", "COORDINATED_UNIVERSAL_TIME_OFFSET(1,0,.AHEAD.)"},
        // 23:59:59 UTC on 31 December is already 1 January, 00:59:59, locally.
        {1325375999, 23, "CALENDAR_DATE(2012,1,1)", "LOCAL_TIME(0,59,59.,#1)", "COORDINATED_UNIVERSAL_TIME_OFFSET(1,0,.AHEAD.)"},
    };
    for (const auto& c : cases) {
        St_TimeStamp s = St_MakeTimeStamp(c.t);
        std::unique_ptr<St_CalenderDate> date(s.date);
        std::unique_ptr<St_UnivTimeOffset> zone(s.zone);
        std::unique_ptr<St_LocalTime> time(s.time);
        std::unique_ptr<St_DateTime> dateTime(s.dateTime);
        EXPECT_EQ(TestWrite(date.get()), c.date);
        EXPECT_EQ(TestWrite(time.get()), c.time);
        EXPECT_EQ(TestWrite(zone.get()), c.zone);
        EXPECT_EQ(time->getZone(), zone.get());
        EXPECT_EQ(dateTime->getDate(), date.get());
        EXPECT_EQ(dateTime->getTime(), time.get());
        const int sign = zone->getSense().getEnum() == St_Enum::E_AHEAD ? 1 : -1;
        EXPECT_EQ(((time->getHour() - sign * zone->getHourOffset()) % 24 + 24) % 24, c.utcHour) << c.t;
    }
}

// The constructors that read the clock themselves read the host's clock,
// which tests may fix.
TEST(ManagementTime, ClockReadingConstructorsUseTheHostClock) {
    ZoneScope utc("UTC");
    TARVTime::SetFixedClock(1293840000); // 2011-01-01 00:00:00
    St_CalenderDate date;
    St_UnivTimeOffset zone;
    St_LocalTime time(&zone);
    TARVTime::ClearFixedClock();
    EXPECT_EQ(TestWrite(&date), "CALENDAR_DATE(2011,1,1)");
    EXPECT_EQ(TestWrite(&zone), "COORDINATED_UNIVERSAL_TIME_OFFSET(0,0,.AHEAD.)");
    EXPECT_EQ(TestWrite(&time), "LOCAL_TIME(0,0,0.,#1)");
}

// The four assignment names follow the written form at every call: the
// AP214 file property, colour transfer or layer transfer picks the APPLIED_*
// names, as it picks the AP214 schema and contexts; short names come from the
// same form.
TEST(ManagementNames, AssignmentNamesFollowTheRuleAtEveryCall) {
    EngineSession engine;
    St_CCDesignApproval approval;
    St_CCDesginDateTimeAssn date;
    St_CCDesginSecurityClassfn security;
    St_CCDesginPersonOrgAssn person;
    const St_DataElement* all[] = {&approval, &date, &security, &person};
    const char* ap203[][2] = {{"CC_DESIGN_APPROVAL", "CCDSAP"},
                              {"CC_DESIGN_DATE_AND_TIME_ASSIGNMENT", "CDDATA"},
                              {"CC_DESIGN_SECURITY_CLASSIFICATION", "CDSC"},
                              {"CC_DESIGN_PERSON_AND_ORGANIZATION_ASSIGNMENT", "CDPAOA"}};
    const char* ap214[][2] = {{"APPLIED_APPROVAL_ASSIGNMENT", "APAPAS"},
                              {"APPLIED_DATE_AND_TIME_ASSIGNMENT", "ADATA"},
                              {"APPLIED_SECURITY_CLASSIFICATION_ASSIGNMENT", "ASCA"},
                              {"APPLIED_PERSON_AND_ORGANIZATION_ASSIGNMENT", "APAOA"}};
    struct {
        bool ap214;
        bool colour;
        bool layers;
        bool applied;
    } cases[] = {{false, false, false, false}, {true, false, false, true}, {false, true, false, true},
                 {true, true, false, true}, {false, false, true, true}};
    for (const auto& c : cases) {
        OptionScope options;
        options.set(TARVOptionName::Zunto_Export_FileProperties_StepAP214, c.ap214);
        options.set(TARVOptionName::Zunto_Write_ColorTransfer, c.colour);
        options.set(TARVOptionName::Zunto_Read_TransferLayerAttribs, c.layers);
        for (int i = 0; i < 4; ++i) {
            const char* const* want = c.applied ? ap214[i] : ap203[i];
            EXPECT_STREQ(all[i]->name(), want[0]) << c.ap214 << c.colour << c.layers;
            EXPECT_STREQ(all[i]->getShortName(), want[1]) << c.ap214 << c.colour << c.layers;
        }
    }
    // With short names and colour transfer a date assignment writes ADATA.
    OptionScope options;
    options.set(TARVOptionName::Zunto_Write_ColorTransfer, true);
    options.set(TARVOptionName::Zunto_WriteShortName, true);
    St_ApprovalStatus role(Zr_String("r"));
    St_CCDesginDateTimeAssn written(&role, &role, &role);
    EXPECT_EQ(TestWrite(&written), "ADATA(#1,#1,(#1))");
}

// The assignments read under all four names each, with items later in the
// file; approvals, persons, organisations and dates stay generic.
TEST(ManagementRead, AssignmentsReadUnderEveryNameAndWriteOneForm) {
    EngineSession engine;
    Read r;
    readData("#1=CC_DESIGN_APPROVAL(#20,(#30,#31));\n"
             "#2=CCDSAP(#20,(#30));\n"
             "#3=APPLIED_APPROVAL_ASSIGNMENT(#20,(#31));\n"
             "#4=APAPAS(#20,(#30));\n"
             "#5=CC_DESIGN_DATE_AND_TIME_ASSIGNMENT(#21,#22,(#30));\n"
             "#6=CDDATA(#21,#22,(#30));\n"
             "#7=APPLIED_DATE_AND_TIME_ASSIGNMENT(#21,#22,(#30));\n"
             "#8=ADATA(#21,#22,(#30));\n"
             "#9=CC_DESIGN_SECURITY_CLASSIFICATION(#23,(#30));\n"
             "#10=CDSC(#23,(#30));\n"
             "#11=APPLIED_SECURITY_CLASSIFICATION_ASSIGNMENT(#23,(#30));\n"
             "#12=ASCA(#23,(#30));\n"
             "#13=CC_DESIGN_PERSON_AND_ORGANIZATION_ASSIGNMENT(#24,#25,(#30,#31));\n"
             "#14=CDPAOA(#24,#25,(#30));\n"
             "#15=APPLIED_PERSON_AND_ORGANIZATION_ASSIGNMENT(#24,#25,(#30));\n"
             "#16=APAOA(#24,#25,(#30));\n"
             "#20=APPROVAL(#26,'SOLID MODEL');\n"
             "#21=DATE_AND_TIME(#27,#28);\n"
             "#22=DATE_TIME_ROLE('creation_date');\n"
             "#23=SECURITY_CLASSIFICATION('','',#29);\n"
             "#24=PERSON_AND_ORGANIZATION(#32,#33);\n"
             "#25=PERSON_AND_ORGANIZATION_ROLE('creator');\n"
             "#26=APPROVAL_STATUS('approved');\n"
             "#27=CALENDAR_DATE(2011,12,7);\n"
             "#28=LOCAL_TIME(13,45,5.,#34);\n"
             "#29=SECURITY_CLASSIFICATION_LEVEL('unclassified');\n"
             "#30=PRODUCT_DEFINITION_WITH_ASSOCIATED_DOCUMENTS('d','',#35,#36,());\n"
             "#31=PRODUCT('p','p','',());\n"
             "#32=PERSON('','UNSPECIFIED',$,$,$,$);\n"
             "#33=ORGANIZATION('UNSPECIFIED','UNSPECIFIED','UNSPECIFIED');\n"
             "#34=COORDINATED_UNIVERSAL_TIME_OFFSET(0,0,.AHEAD.);\n"
             "#35=APPROVAL_ROLE('APPROVED');\n"
             "#36=APPROVAL_DATE_TIME(#21,#20);\n",
             r);
    ASSERT_TRUE(r.ok);
    for (int id = 1; id <= 16; ++id) {
        St_DataElement* e = r.byId(id);
        ASSERT_NE(e, nullptr) << id;
        EXPECT_FALSE(e->isGeneric()) << id;
        const int kind = (id - 1) / 4;
        switch (kind) {
        case 0: {
            auto* a = dynamic_cast<St_CCDesignApproval*>(e);
            ASSERT_NE(a, nullptr) << id;
            EXPECT_EQ(a->getApproval(), r.byId(20));
            break;
        }
        case 1: {
            auto* a = dynamic_cast<St_CCDesginDateTimeAssn*>(e);
            ASSERT_NE(a, nullptr) << id;
            EXPECT_EQ(a->getDateTime(), r.byId(21));
            EXPECT_EQ(a->getRole(), r.byId(22));
            break;
        }
        case 2: {
            auto* a = dynamic_cast<St_CCDesginSecurityClassfn*>(e);
            ASSERT_NE(a, nullptr) << id;
            EXPECT_EQ(a->getClassification(), r.byId(23));
            break;
        }
        default: {
            auto* a = dynamic_cast<St_CCDesginPersonOrgAssn*>(e);
            ASSERT_NE(a, nullptr) << id;
            EXPECT_EQ(a->getPersonOrg(), r.byId(24));
            EXPECT_EQ(a->getRole(), r.byId(25));
        }
        }
        const auto* a = static_cast<St_DesignAssignment*>(e);
        ASSERT_GE(a->getNumberOfItems(), 1) << id;
        EXPECT_NE(a->getItems()[0], nullptr) << id;
    }
    const auto* first = static_cast<St_DesignAssignment*>(r.byId(1));
    ASSERT_EQ(first->getNumberOfItems(), 2);
    EXPECT_EQ(first->getItems()[0], r.byId(30));
    EXPECT_EQ(first->getItems()[1], r.byId(31));
    // The records of the write-only classes are not interpreted.
    for (int id = 20; id <= 29; ++id) EXPECT_TRUE(r.byId(id)->isGeneric()) << id;
    for (int id = 32; id <= 36; ++id) EXPECT_TRUE(r.byId(id)->isGeneric()) << id;
    EXPECT_TRUE(r.warnings.empty()) << r.warnings.front();
}

// A real AP203 file that writes its assignments under the APPLIED_* names:
// they are typed, every item resolves, and the rewrite writes them with the
// AP203 names of its schema.
TEST(ManagementRead, CorpusFileAssignmentsAreTyped) {
    const std::string path = std::string(ZUNTO_CORPUS_DIR) + "/axom__sliced_cylinder.step";
    if (!testfile::readable(path)) GTEST_SKIP() << "no corpus file " << path;
    EngineSession engine;
    const auto file = testfile::readFileStream(path);
    ASSERT_NE(file, nullptr);
    ASSERT_TRUE(file->ok);
    St_Header& header = file->header;
    St_Repository& repo = file->repo;
    std::map<std::string, int> typed;
    for (St_DataElement* e : repo.elements()) {
        auto* a = dynamic_cast<St_DesignAssignment*>(e);
        if (!a) continue;
        ++typed[a->name()];
        ASSERT_TRUE(a->hasItems()) << e->getID();
        for (St_DataElement* item : a->getItems()) EXPECT_NE(item, nullptr) << e->getID();
    }
    // Counted in the file: 3 approvals, 2 dates, 1 security, 5 persons.
    const std::map<std::string, int> want = {{"CC_DESIGN_APPROVAL", 3},
                                             {"CC_DESIGN_DATE_AND_TIME_ASSIGNMENT", 2},
                                             {"CC_DESIGN_SECURITY_CLASSIFICATION", 1},
                                             {"CC_DESIGN_PERSON_AND_ORGANIZATION_ASSIGNMENT", 5}};
    EXPECT_EQ(typed, want);
    TARVStringOutputStream out;
    {
        St_Writer w(nullptr, out);
        ASSERT_TRUE(w.writeExchangeFile(repo, &header, true));
    }
    const std::string text = out.text();
    EXPECT_EQ(text.find("APPLIED_"), std::string::npos);
    EXPECT_NE(text.find("#120=CC_DESIGN_APPROVAL(#117,(#123));"), std::string::npos);
}
