#include "st_management.h"

#include "Zr_ErrMgr.h"

#include <utility>

// --- approvals ---------------------------------------------------------------

const St_ParamRow St_ApprovalStatus::kParamTable[] = {
    ST_ROW(St_String, St_ApprovalStatus, name_),
    ST_ROW_END,
};

St_ApprovalStatus::St_ApprovalStatus(Zr_String name) : name_(std::move(name)) {}

const St_ParamRow St_Approval::kParamTable[] = {
    ST_ROW(St_Reference, St_Approval, status_),
    ST_ROW(St_String, St_Approval, level_),
    ST_ROW_END,
};

St_Approval::St_Approval(St_DataElement* status, Zr_String level) : status_(status), level_(std::move(level)) {}

const St_ParamRow St_ApprovalRole::kParamTable[] = {
    ST_ROW(St_String, St_ApprovalRole, role_),
    ST_ROW_END,
};

St_ApprovalRole::St_ApprovalRole(Zr_String role) : role_(std::move(role)) {}

const St_ParamRow St_ApprovalPersonOrg::kParamTable[] = {
    ST_ROW(St_Reference, St_ApprovalPersonOrg, personOrg_),
    ST_ROW(St_Reference, St_ApprovalPersonOrg, approval_),
    ST_ROW(St_Reference, St_ApprovalPersonOrg, role_),
    ST_ROW_END,
};

St_ApprovalPersonOrg::St_ApprovalPersonOrg(St_DataElement* personOrg, St_DataElement* approval, St_DataElement* role)
    : personOrg_(personOrg), approval_(approval), role_(role) {}

const St_ParamRow St_ApprovalDateTime::kParamTable[] = {
    ST_ROW(St_Reference, St_ApprovalDateTime, dateTime_),
    ST_ROW(St_Reference, St_ApprovalDateTime, approval_),
    ST_ROW_END,
};

St_ApprovalDateTime::St_ApprovalDateTime(St_DataElement* dateTime, St_DataElement* approval)
    : dateTime_(dateTime), approval_(approval) {}

// --- persons and organisations ------------------------------------------------

const St_ParamRow St_Person::kParamTable[] = {
    ST_ROW(St_String, St_Person, id_),
    ST_ROW_OPT(St_String, St_Person, lastName_),
    ST_ROW_PLACEHOLDER(St_Omitted), // first_name
    ST_ROW_PLACEHOLDER(St_Omitted), // middle_names
    ST_ROW_PLACEHOLDER(St_Omitted), // prefix_titles
    ST_ROW_PLACEHOLDER(St_Omitted), // suffix_titles
    ST_ROW_END,
};

St_Person::St_Person(Zr_String lastName) : lastName_(std::move(lastName)) {}

const St_ParamRow St_Organization::kParamTable[] = {
    ST_ROW_OPT(St_String, St_Organization, id_),
    ST_ROW(St_String, St_Organization, name_),
    ST_ROW_OPT(St_String, St_Organization, description_),
    ST_ROW_END,
};

St_Organization::St_Organization(Zr_String id, Zr_String name, Zr_String description)
    : id_(std::move(id)), name_(std::move(name)), description_(std::move(description)) {}

const St_ParamRow St_PersonAndOrganization::kParamTable[] = {
    ST_ROW(St_Reference, St_PersonAndOrganization, person_),
    ST_ROW(St_Reference, St_PersonAndOrganization, organization_),
    ST_ROW_END,
};

St_PersonAndOrganization::St_PersonAndOrganization(St_DataElement* person, St_DataElement* organization)
    : person_(person), organization_(organization) {}

const St_ParamRow St_PersonAndOrganizationRole::kParamTable[] = {
    ST_ROW(St_String, St_PersonAndOrganizationRole, name_),
    ST_ROW_END,
};

St_PersonAndOrganizationRole::St_PersonAndOrganizationRole(Zr_String name) : name_(std::move(name)) {}

// --- dates and times ----------------------------------------------------------

TARVDateTime St_LocalStamp(int64_t t) {
    TARVTime::ResetTimeZone();
    TARVDateTime d = TARVTime::LocalDateTime(t);
    if (!d.valid) {
        d = TARVTime::UtcDateTime(t);
        d.secondsWest = 0;
    }
    return d;
}

const St_ParamRow St_CalenderDate::kParamTable[] = {
    ST_ROW(St_Integer, St_CalenderDate, year_),
    ST_ROW(St_Integer, St_CalenderDate, day_),
    ST_ROW(St_Integer, St_CalenderDate, month_),
    ST_ROW_END,
};

St_CalenderDate::St_CalenderDate() : St_CalenderDate(St_LocalStamp(TARVTime::Now())) {}

St_CalenderDate::St_CalenderDate(const TARVDateTime& stamp) : year_(stamp.year), month_(stamp.month), day_(stamp.day) {}

const St_ParamRow St_UnivTimeOffset::kParamTable[] = {
    ST_ROW(St_Integer, St_UnivTimeOffset, hours_),
    ST_ROW_OPT(St_Integer, St_UnivTimeOffset, minutes_),
    ST_ROW(St_Enumeration, St_UnivTimeOffset, sense_),
    ST_ROW_END,
};

St_UnivTimeOffset::St_UnivTimeOffset() : St_UnivTimeOffset(St_LocalStamp(TARVTime::Now())) {}

St_UnivTimeOffset::St_UnivTimeOffset(const TARVDateTime& stamp) { set(stamp.secondsWest); }

St_UnivTimeOffset::St_UnivTimeOffset(long secondsWest) { set(secondsWest); }

void St_UnivTimeOffset::set(long secondsWest) {
    const TARVZoneOffset z = TARVTime::ZoneOffsetFromSecondsWest(secondsWest);
    hours_ = z.hours;
    minutes_ = z.minutes;
    sense_ = St_Enum(z.behind ? St_Enum::E_BEHIND : St_Enum::E_AHEAD);
}

const St_ParamRow St_LocalTime::kParamTable[] = {
    ST_ROW(St_Integer, St_LocalTime, hour_),
    ST_ROW_OPT(St_Integer, St_LocalTime, minute_),
    ST_ROW_OPT(St_Real, St_LocalTime, second_),
    ST_ROW(St_Reference, St_LocalTime, zone_),
    ST_ROW_END,
};

St_LocalTime::St_LocalTime(St_UnivTimeOffset* zone) : St_LocalTime(St_LocalStamp(TARVTime::Now()), zone) {}

St_LocalTime::St_LocalTime(const TARVDateTime& stamp, St_UnivTimeOffset* zone)
    : hour_(stamp.hour), minute_(stamp.minute), second_(static_cast<double>(stamp.second)), zone_(zone) {}

const St_ParamRow St_DateTime::kParamTable[] = {
    ST_ROW(St_Reference, St_DateTime, date_),
    ST_ROW(St_Reference, St_DateTime, time_),
    ST_ROW_END,
};

St_DateTime::St_DateTime(St_DataElement* date, St_DataElement* time) : date_(date), time_(time) {}

const St_ParamRow St_DateAndTimeRole::kParamTable[] = {
    ST_ROW(St_String, St_DateAndTimeRole, name_),
    ST_ROW_END,
};

St_DateAndTimeRole::St_DateAndTimeRole(Zr_String name) : name_(std::move(name)) {}

St_TimeStamp St_MakeTimeStamp(int64_t t) {
    const TARVDateTime stamp = St_LocalStamp(t);
    St_TimeStamp s;
    s.date = new St_CalenderDate(stamp);
    s.zone = new St_UnivTimeOffset(stamp);
    s.time = new St_LocalTime(stamp, s.zone);
    s.dateTime = new St_DateTime(s.date, s.time);
    return s;
}

// --- security classification --------------------------------------------------

const St_ParamRow St_SecurityClassfnLevel::kParamTable[] = {
    ST_ROW(St_String, St_SecurityClassfnLevel, name_),
    ST_ROW_END,
};

St_SecurityClassfnLevel::St_SecurityClassfnLevel(Zr_String name) : name_(std::move(name)) {}

const St_ParamRow St_SecurityClassfn::kParamTable[] = {
    ST_ROW(St_String, St_SecurityClassfn, name_),
    ST_ROW(St_String, St_SecurityClassfn, purpose_),
    ST_ROW(St_Reference, St_SecurityClassfn, level_),
    ST_ROW_END,
};

St_SecurityClassfn::St_SecurityClassfn(St_DataElement* level, Zr_String name, Zr_String purpose)
    : name_(std::move(name)), purpose_(std::move(purpose)), level_(level) {}

// --- design assignments -------------------------------------------------------

void St_DesignAssignment::takeItems(std::initializer_list<St_DataElement*> items, int line) {
    for (St_DataElement* e : items)
        if (e) items_.append(e);
    if (items_.isEmpty()) Zr_ErrMgr::doAssert("st_management", line);
}

const St_ParamRow St_CCDesignApproval::kParamTable[] = {
    ST_ROW(St_Reference, St_CCDesignApproval, approval_),
    ST_ROW(St_RefList, St_CCDesignApproval, items_),
    ST_ROW_END,
};

const char* St_CCDesignApproval::name() const {
    return St_WritesAP214Form() ? "APPLIED_APPROVAL_ASSIGNMENT" : "CC_DESIGN_APPROVAL";
}
const char* St_CCDesignApproval::getShortName() const { return St_WritesAP214Form() ? "APAPAS" : "CCDSAP"; }

St_CCDesignApproval::St_CCDesignApproval(St_DataElement* approval, St_DataElement* first, St_DataElement* second,
                                         St_DataElement* third)
    : approval_(approval) {
    takeItems({first, second, third}, __LINE__);
}

const St_ParamRow St_CCDesginDateTimeAssn::kParamTable[] = {
    ST_ROW(St_Reference, St_CCDesginDateTimeAssn, dateTime_),
    ST_ROW(St_Reference, St_CCDesginDateTimeAssn, role_),
    ST_ROW(St_RefList, St_CCDesginDateTimeAssn, items_),
    ST_ROW_END,
};

const char* St_CCDesginDateTimeAssn::name() const {
    return St_WritesAP214Form() ? "APPLIED_DATE_AND_TIME_ASSIGNMENT" : "CC_DESIGN_DATE_AND_TIME_ASSIGNMENT";
}
const char* St_CCDesginDateTimeAssn::getShortName() const { return St_WritesAP214Form() ? "ADATA" : "CDDATA"; }

St_CCDesginDateTimeAssn::St_CCDesginDateTimeAssn(St_DataElement* dateTime, St_DataElement* role, St_DataElement* first,
                                                 St_DataElement* second, St_DataElement* third)
    : dateTime_(dateTime), role_(role) {
    takeItems({first, second, third}, __LINE__);
}

const St_ParamRow St_CCDesginSecurityClassfn::kParamTable[] = {
    ST_ROW(St_Reference, St_CCDesginSecurityClassfn, classification_),
    ST_ROW(St_RefList, St_CCDesginSecurityClassfn, items_),
    ST_ROW_END,
};

const char* St_CCDesginSecurityClassfn::name() const {
    return St_WritesAP214Form() ? "APPLIED_SECURITY_CLASSIFICATION_ASSIGNMENT" : "CC_DESIGN_SECURITY_CLASSIFICATION";
}
const char* St_CCDesginSecurityClassfn::getShortName() const { return St_WritesAP214Form() ? "ASCA" : "CDSC"; }

St_CCDesginSecurityClassfn::St_CCDesginSecurityClassfn(St_DataElement* classification, St_DataElement* item)
    : classification_(classification) {
    takeItems({item}, __LINE__);
}

const St_ParamRow St_CCDesginPersonOrgAssn::kParamTable[] = {
    ST_ROW(St_Reference, St_CCDesginPersonOrgAssn, personOrg_),
    ST_ROW(St_Reference, St_CCDesginPersonOrgAssn, role_),
    ST_ROW(St_RefList, St_CCDesginPersonOrgAssn, items_),
    ST_ROW_END,
};

const char* St_CCDesginPersonOrgAssn::name() const {
    return St_WritesAP214Form() ? "APPLIED_PERSON_AND_ORGANIZATION_ASSIGNMENT"
                              : "CC_DESIGN_PERSON_AND_ORGANIZATION_ASSIGNMENT";
}
const char* St_CCDesginPersonOrgAssn::getShortName() const { return St_WritesAP214Form() ? "APAOA" : "CDPAOA"; }

St_CCDesginPersonOrgAssn::St_CCDesginPersonOrgAssn(St_DataElement* personOrg, St_DataElement* role, St_DataElement* item)
    : personOrg_(personOrg), role_(role) {
    takeItems({item}, __LINE__);
}

// --- the management block -------------------------------------------------------

namespace {

template <typename T>
T* made(St_ManagementBlock& b, T* e) {
    b.made.append(e);
    return e;
}

// Makes the assignment only when it has an item to name, and files it.
template <typename T, typename... A>
void assign(St_ManagementBlock& b, St_DataElement* item, A... args) {
    if (!item) return;
    b.records.append(made(b, new T(args..., item)));
}

} // namespace

St_ManagementBlock St_MakeManagementBlock(St_DataElement* product, St_DataElement* formation,
                                          St_DataElement* definition, int64_t now) {
    St_ManagementBlock b;
    const St_TimeStamp stamp = St_MakeTimeStamp(now);
    made(b, stamp.date);
    made(b, stamp.zone);
    made(b, stamp.time);
    St_DateTime* dateTime = made(b, stamp.dateTime);

    St_Person* person = made(b, new St_Person(Zr_String("UNSPECIFIED")));
    St_Organization* org =
        made(b, new St_Organization(Zr_String("UNSPECIFIED"), Zr_String("UNSPECIFIED"), Zr_String("UNSPECIFIED")));
    St_PersonAndOrganization* personOrg = made(b, new St_PersonAndOrganization(person, org));
    St_PersonAndOrganizationRole* creator = made(b, new St_PersonAndOrganizationRole(Zr_String("creator")));
    St_PersonAndOrganizationRole* supplier = made(b, new St_PersonAndOrganizationRole(Zr_String("design_supplier")));
    St_PersonAndOrganizationRole* officer =
        made(b, new St_PersonAndOrganizationRole(Zr_String("classification_officer")));
    St_PersonAndOrganizationRole* owner = made(b, new St_PersonAndOrganizationRole(Zr_String("design_owner")));
    St_DateAndTimeRole* created = made(b, new St_DateAndTimeRole(Zr_String("creation_date")));
    St_DateAndTimeRole* classified = made(b, new St_DateAndTimeRole(Zr_String("classification_date")));

    St_SecurityClassfnLevel* level = made(b, new St_SecurityClassfnLevel(Zr_String("unclassified")));
    St_SecurityClassfn* security = made(b, new St_SecurityClassfn(level, Zr_String(""), Zr_String("")));

    St_ApprovalStatus* status = made(b, new St_ApprovalStatus(Zr_String("approved")));
    St_ApprovalRole* approvalRole = made(b, new St_ApprovalRole(Zr_String("APPROVED")));
    St_Approval* approval = made(b, new St_Approval(status, Zr_String("SOLID MODEL")));
    b.records.append(made(b, new St_ApprovalPersonOrg(personOrg, approval, approvalRole)));
    b.records.append(made(b, new St_ApprovalDateTime(dateTime, approval)));

    b.records.append(made(b, new St_CCDesignApproval(approval, security, formation, definition)));
    assign<St_CCDesginDateTimeAssn>(b, definition, dateTime, created);
    assign<St_CCDesginDateTimeAssn>(b, security, dateTime, classified);
    assign<St_CCDesginSecurityClassfn>(b, formation, security);
    assign<St_CCDesginPersonOrgAssn>(b, product, personOrg, owner);
    assign<St_CCDesginPersonOrgAssn>(b, definition, personOrg, creator);
    assign<St_CCDesginPersonOrgAssn>(b, formation, personOrg, creator);
    assign<St_CCDesginPersonOrgAssn>(b, formation, personOrg, supplier);
    assign<St_CCDesginPersonOrgAssn>(b, security, personOrg, officer);
    return b;
}
