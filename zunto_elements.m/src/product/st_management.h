// The configuration-management records of a part written in AP203 form:
// approvals, persons and organisations, dates and times, the security
// classification, and the four design assignments that attach them to the
// product, its formation and its definition.
//
// Only the four assignments are read (their creators are wired); the other
// records are made by the writer and read back as generic elements.
// References are never owned: every element lives in the repository or the
// writer document's record list.
#pragma once

#include "TARVDynamicArray.h"
#include "TARVTime.h"
#include "Zr_String.h"
#include "st_appcontext.h"
#include "st_creator.h"
#include "st_described.h"
#include "st_enum.h"
#include "st_sublist.h"

#include <cstdint>
#include <initializer_list>
#include <utility>

// --- the records of one text and of two references ---------------------------

// ENTITY('name'): the statuses, roles and levels below.
class St_NameRecord : public St_SupElement {
    ST_PARAMETERS(St_NameRecord)
    explicit St_NameRecord(Zr_String name) : name_(std::move(name)) {}
    const Zr_String& getName() const { return name_; }

private:
    Zr_String name_ = Zr_String("");
};

inline ST_TABLE(St_NameRecord,
    ST_ROW(St_String, name_));

// ENTITY(#first, #second): the pairings of approvals, persons and dates
// below.
class St_PairRecord : public St_SupElement {
    ST_PARAMETERS(St_PairRecord)
    St_PairRecord(St_DataElement* first, St_DataElement* second) : first_(first), second_(second) {}

protected:
    St_DataElement* first_ = nullptr;
    St_DataElement* second_ = nullptr;
};

inline ST_TABLE(St_PairRecord,
    ST_ROW(St_Reference, first_),
    ST_ROW(St_Reference, second_));

// --- approvals ---------------------------------------------------------------

class St_ApprovalStatus : public St_NameRecord {
    ST_ENTITY_OF(St_ApprovalStatus, St_NameRecord, "APPROVAL_STATUS", "APPSTT")
};

class St_Approval : public St_SupElement {
    ST_ENTITY(St_Approval, "APPROVAL", "APPRVL")
    St_Approval(St_DataElement* status, Zr_String level);
    St_DataElement* getStatus() const { return status_; }
    const Zr_String& getLevel() const { return level_; }

private:
    St_DataElement* status_ = nullptr;
    Zr_String level_ = Zr_String("");
};

class St_ApprovalRole : public St_NameRecord {
    ST_ENTITY_OF(St_ApprovalRole, St_NameRecord, "APPROVAL_ROLE", "APPRL")
    const Zr_String& getRole() const { return getName(); }
};

class St_ApprovalPersonOrg : public St_SupElement {
    ST_ENTITY(St_ApprovalPersonOrg, "APPROVAL_PERSON_ORGANIZATION", "APPROR")
    St_ApprovalPersonOrg(St_DataElement* personOrg, St_DataElement* approval, St_DataElement* role);

private:
    St_DataElement* personOrg_ = nullptr;
    St_DataElement* approval_ = nullptr;
    St_DataElement* role_ = nullptr;
};

// APPROVAL_DATE_TIME(#date_time, #dated_approval).
class St_ApprovalDateTime : public St_PairRecord {
    ST_ENTITY_OF(St_ApprovalDateTime, St_PairRecord, "APPROVAL_DATE_TIME", "APDTTM")
};

// --- persons and organisations ------------------------------------------------

// PERSON(id, last_name, $, $, $, $): first and middle names and both title
// lists are always omitted.
class St_Person : public St_SupElement {
    ST_ENTITY(St_Person, "PERSON", "PERSON")
    // The id stays empty.
    explicit St_Person(Zr_String lastName);
    const Zr_String& getId() const { return id_; }
    const Zr_String& getLastName() const { return lastName_; }

private:
    Zr_String id_ = Zr_String("");
    Zr_String lastName_ = Zr_String("");
};

class St_Organization : public St_Described {
    ST_ENTITY(St_Organization, "ORGANIZATION", "ORGNZT")
    St_Organization(Zr_String id, Zr_String name, Zr_String description);

private:
    Zr_String id_ = Zr_String("");
};

// PERSON_AND_ORGANIZATION(#the_person, #the_organization).
class St_PersonAndOrganization : public St_PairRecord {
    ST_ENTITY_OF(St_PersonAndOrganization, St_PairRecord, "PERSON_AND_ORGANIZATION", "PRANOR")
};

class St_PersonAndOrganizationRole : public St_NameRecord {
    ST_ENTITY_OF(St_PersonAndOrganizationRole, St_NameRecord, "PERSON_AND_ORGANIZATION_ROLE", "PAOR")
};

// --- dates and times ----------------------------------------------------------
//
// A time stamp is one reading of the clock broken down in local time
// (TARVTime::LocalDateTime): the date, the hour and the zone offset of a part
// all come from it, and the offset is the one in force at that moment
// (daylight saving included), so that hour and offset give the same instant.
// St_MakeTimeStamp builds the four records of a stamp.

// The moment t broken down in local time after the zone settings are read
// again; the UTC breakdown (offset 0) when the local one is not possible.
TARVDateTime St_LocalStamp(int64_t t);

class St_CalenderDate : public St_SupElement {
    ST_ENTITY(St_CalenderDate, "CALENDAR_DATE", "CLNDT")
    // Today's local date (a reading of the clock of its own).
    St_CalenderDate();
    // The date of the stamp.
    explicit St_CalenderDate(const TARVDateTime& stamp);
    int32_t getYear() const { return year_; }
    int32_t getMonth() const { return month_; }
    int32_t getDay() const { return day_; }

private:
    int32_t year_ = 0;
    int32_t month_ = 0;
    int32_t day_ = 0;
};

class St_UnivTimeOffset : public St_SupElement {
    ST_ENTITY(St_UnivTimeOffset, "COORDINATED_UNIVERSAL_TIME_OFFSET", "CUTO")
    // The offset in force now.
    St_UnivTimeOffset();
    // The offset in force at the stamp.
    explicit St_UnivTimeOffset(const TARVDateTime& stamp);
    // An offset of seconds west of Greenwich (positive behind UTC): hours
    // and minutes of the absolute value, truncated; UTC itself is ahead 0:00.
    explicit St_UnivTimeOffset(long secondsWest);
    int32_t getHourOffset() const { return hours_; }
    int32_t getMinuteOffset() const { return minutes_; }
    // St_Enum::E_AHEAD or St_Enum::E_BEHIND.
    St_Enum getSense() const { return sense_; }

private:
    void set(long secondsWest);
    int32_t hours_ = 0;
    int32_t minutes_ = 0;
    St_Enum sense_ = St_Enum(St_Enum::E_AHEAD);
};

class St_LocalTime : public St_SupElement {
    ST_ENTITY(St_LocalTime, "LOCAL_TIME", "LCLTM")
    // The local time now, in the zone (not owned).
    explicit St_LocalTime(St_UnivTimeOffset* zone);
    // The local time of the stamp, in the zone (not owned).
    St_LocalTime(const TARVDateTime& stamp, St_UnivTimeOffset* zone);
    int32_t getHour() const { return hour_; }
    int32_t getMinute() const { return minute_; }
    // The whole second, as a real.
    double getSecond() const { return second_; }
    St_DataElement* getZone() const { return zone_; }

private:
    int32_t hour_ = 0;
    int32_t minute_ = 0;
    double second_ = 0.0;
    St_DataElement* zone_ = nullptr;
};

// DATE_AND_TIME(#date_component, #time_component).
class St_DateTime : public St_PairRecord {
    ST_ENTITY_OF(St_DateTime, St_PairRecord, "DATE_AND_TIME", "DTANTM")
    St_DataElement* getDate() const { return first_; }
    St_DataElement* getTime() const { return second_; }
};

class St_DateAndTimeRole : public St_NameRecord {
    ST_ENTITY_OF(St_DateAndTimeRole, St_NameRecord, "DATE_TIME_ROLE", "DTTMRL")
};

// The four records of a time stamp, all from the one moment t. The caller
// owns them.
struct St_TimeStamp {
    St_CalenderDate* date = nullptr;
    St_UnivTimeOffset* zone = nullptr;
    St_LocalTime* time = nullptr;
    St_DateTime* dateTime = nullptr;
};
St_TimeStamp St_MakeTimeStamp(int64_t t = TARVTime::Now());

// --- security classification --------------------------------------------------

class St_SecurityClassfnLevel : public St_NameRecord {
    ST_ENTITY_OF(St_SecurityClassfnLevel, St_NameRecord, "SECURITY_CLASSIFICATION_LEVEL", "SCCLLV")
};

class St_SecurityClassfn : public St_SupElement {
    ST_ENTITY(St_SecurityClassfn, "SECURITY_CLASSIFICATION", "SCRCLS")
    St_SecurityClassfn(St_DataElement* level, Zr_String name, Zr_String purpose);

private:
    Zr_String name_ = Zr_String("");
    Zr_String purpose_ = Zr_String("");
    St_DataElement* level_ = nullptr;
};

// --- design assignments -------------------------------------------------------
//
// Each reads its AP203 (CC_DESIGN_*) and its AP214 (APPLIED_*) name and
// answers the one of the written form (St_WritesAP214Form) at the time of
// asking, as the contexts do, so that a file never mixes the two forms. The item
// list holds the items the file names (a reference the file never resolves
// stays null) or those the writer gives; the write-side constructors keep
// only the items that are not null. An assignment without items is no valid
// record (its items are a set of at least one): the constructors report one
// (assertion report, work goes on), and a writer leaves out an assignment
// whose hasItems() is false.

class St_DesignAssignment : public St_SupElement {
public:
    const TARVDynamicArray<St_DataElement*>& getItems() const { return items_; }
    int getNumberOfItems() const { return static_cast<int>(items_.size()); }
    bool hasItems() const { return !items_.isEmpty(); }

protected:
    St_DesignAssignment() = default;
    // The pair of names the assignment answers: the one of the written form.
    int formIndex() const { return St_WritesAP214Form() ? 1 : 0; }
    // Appends the items that are not null, in order; reports an empty list
    // under the source line given.
    void takeItems(std::initializer_list<St_DataElement*> items, int line);
    TARVDynamicArray<St_DataElement*> items_;
};

class St_CCDesignApproval : public St_DesignAssignment {
    ST_ENTITY_FORMS(St_CCDesignApproval, "CC_DESIGN_APPROVAL", "CCDSAP", "APPLIED_APPROVAL_ASSIGNMENT", "APAPAS")
    St_CCDesignApproval() = default;
    // Items: the first, second and third, each when not null, in that order.
    St_CCDesignApproval(St_DataElement* approval, St_DataElement* first, St_DataElement* second, St_DataElement* third);
    St_DataElement* getApproval() const { return approval_; }

private:
    St_DataElement* approval_ = nullptr;
};

class St_CCDesginDateTimeAssn : public St_DesignAssignment {
    ST_ENTITY_FORMS(St_CCDesginDateTimeAssn, "CC_DESIGN_DATE_AND_TIME_ASSIGNMENT", "CDDATA",
                    "APPLIED_DATE_AND_TIME_ASSIGNMENT", "ADATA")
    St_CCDesginDateTimeAssn() = default;
    // Items: every one of the three that is not null, in order.
    St_CCDesginDateTimeAssn(St_DataElement* dateTime, St_DataElement* role, St_DataElement* first = nullptr,
                            St_DataElement* second = nullptr, St_DataElement* third = nullptr);
    St_DataElement* getDateTime() const { return dateTime_; }
    St_DataElement* getRole() const { return role_; }

private:
    St_DataElement* dateTime_ = nullptr;
    St_DataElement* role_ = nullptr;
};

class St_CCDesginSecurityClassfn : public St_DesignAssignment {
    ST_ENTITY_FORMS(St_CCDesginSecurityClassfn, "CC_DESIGN_SECURITY_CLASSIFICATION", "CDSC",
                    "APPLIED_SECURITY_CLASSIFICATION_ASSIGNMENT", "ASCA")
    St_CCDesginSecurityClassfn() = default;
    St_CCDesginSecurityClassfn(St_DataElement* classification, St_DataElement* item);
    St_DataElement* getClassification() const { return classification_; }

private:
    St_DataElement* classification_ = nullptr;
};

class St_CCDesginPersonOrgAssn : public St_DesignAssignment {
    ST_ENTITY_FORMS(St_CCDesginPersonOrgAssn, "CC_DESIGN_PERSON_AND_ORGANIZATION_ASSIGNMENT", "CDPAOA",
                    "APPLIED_PERSON_AND_ORGANIZATION_ASSIGNMENT", "APAOA")
    St_CCDesginPersonOrgAssn() = default;
    // The item: a product, formation, definition or security classification.
    St_CCDesginPersonOrgAssn(St_DataElement* personOrg, St_DataElement* role, St_DataElement* item);
    St_DataElement* getPersonOrg() const { return personOrg_; }
    St_DataElement* getRole() const { return role_; }

private:
    St_DataElement* personOrg_ = nullptr;
    St_DataElement* role_ = nullptr;
};

// --- the management block of one written part ----------------------------------

// The management records of one part in AP203 form, made from the one moment
// now: time stamp, person, organisation and roles, security classification,
// approval and the nine design assignments. made holds every element in the
// order made (the caller owns them all); records holds, in writing order,
// those the writer document puts in its record list (the approval person
// and date, then the nine assignments); the others are reached through their
// references. A null product, formation or definition leaves the
// assignments that would name it alone out of the records.
struct St_ManagementBlock {
    TARVDynamicArray<St_DataElement*> made;
    TARVDynamicArray<St_DataElement*> records;
};
St_ManagementBlock St_MakeManagementBlock(St_DataElement* product, St_DataElement* formation,
                                          St_DataElement* definition, int64_t now = TARVTime::Now());

// --- data objects and creators --------------------------------------------------

using St_CCDesignApprovalCreator = St_Creator<St_CCDesignApproval>;
using St_CCDesginDateTimeAssnCreator = St_Creator<St_CCDesginDateTimeAssn>;
using St_CCDesginSecurityClassfnCreator = St_Creator<St_CCDesginSecurityClassfn>;
using St_CCDesginPersonOrgAssnCreator = St_Creator<St_CCDesginPersonOrgAssn>;
