/*
 * Builds the management records of a part and binds their parameters to fields. One clock value is
 * broken down once into date, zone and time; the person, roles, classification and approval are
 * made next, and the assignments last, since they point at all of these. Constructors store plain
 * pointers and own nothing, so the elements must outlive the records that refer to them. The
 * tables fix the order of the parameters, which need not match the order of the fields or of the
 * constructor arguments.
 */
#include "st_management.h"

#include "Zr_ErrMgr.h"

#include <utility>

// --- approvals ---------------------------------------------------------------

ST_TABLE(St_Approval,
    ST_ROW(St_Reference, status_),
    ST_ROW(St_String, level_));

St_Approval::St_Approval(St_DataElement* status, Zr_String level) : status_(status), level_(std::move(level)) {}

ST_TABLE(St_ApprovalPersonOrg,
    ST_ROW(St_Reference, personOrg_),
    ST_ROW(St_Reference, approval_),
    ST_ROW(St_Reference, role_));

St_ApprovalPersonOrg::St_ApprovalPersonOrg(St_DataElement* personOrg, St_DataElement* approval, St_DataElement* role)
    : personOrg_(personOrg), approval_(approval), role_(role) {}

// --- persons and organisations ------------------------------------------------

ST_TABLE(St_Person,
    ST_ROW(St_String, id_),
    ST_OPT(St_String, lastName_),
    ST_ROW_PLACEHOLDER(St_Omitted),  // first_name
    ST_ROW_PLACEHOLDER(St_Omitted),  // middle_names
    ST_ROW_PLACEHOLDER(St_Omitted),  // prefix_titles
    ST_ROW_PLACEHOLDER(St_Omitted)); // suffix_titles

St_Person::St_Person(Zr_String lastName) : lastName_(std::move(lastName)) {}

ST_TABLE(St_Organization,
    ST_OPT(St_String, id_),
    ST_DESCRIBED_ROWS);

St_Organization::St_Organization(Zr_String id, Zr_String name, Zr_String description)
    : St_Described(std::move(name), std::move(description)), id_(std::move(id)) {}

// --- dates and times ----------------------------------------------------------

TARVDateTime St_LocalStamp(int64_t t) {
    TARVTime::ResetTimeZone();
    TARVDateTime d = TARVTime::LocalDateTime(t);
    // The fallback replaces the whole breakdown, not just the offset. Hour and offset thus still
    // describe the same instant: 14:00 UTC goes with offset 0, never with a local offset.
    if (!d.valid) {
        d = TARVTime::UtcDateTime(t);
        d.secondsWest = 0;
    }
    return d;
}

// The row order is the parameter order, and here the day comes before the month: 14 March 2024
// gives 2024, 14, 3.
ST_TABLE(St_CalenderDate,
    ST_ROW(St_Integer, year_),
    ST_ROW(St_Integer, day_),
    ST_ROW(St_Integer, month_));

// Reads the clock by itself. Records that must agree should share one stamp instead: two readings
// around midnight could join the old date to the new day's time.
St_CalenderDate::St_CalenderDate() : St_CalenderDate(St_LocalStamp(TARVTime::Now())) {}

St_CalenderDate::St_CalenderDate(const TARVDateTime& stamp) : year_(stamp.year), month_(stamp.month), day_(stamp.day) {}

ST_TABLE(St_UnivTimeOffset,
    ST_ROW(St_Integer, hours_),
    ST_OPT(St_Integer, minutes_),
    ST_ROW(St_Enumeration, sense_));

St_UnivTimeOffset::St_UnivTimeOffset() : St_UnivTimeOffset(St_LocalStamp(TARVTime::Now())) {}

St_UnivTimeOffset::St_UnivTimeOffset(const TARVDateTime& stamp) { set(stamp.secondsWest); }

St_UnivTimeOffset::St_UnivTimeOffset(long secondsWest) { set(secondsWest); }

// The sign goes into the sense alone, and the numbers stay non-negative. For example, 18000
// seconds west gives 5, 0 and behind; -19800 gives 5, 30 and ahead.
void St_UnivTimeOffset::set(long secondsWest) {
    const TARVZoneOffset z = TARVTime::ZoneOffsetFromSecondsWest(secondsWest);
    hours_ = z.hours;
    minutes_ = z.minutes;
    sense_ = St_Enum(z.behind ? St_Enum::E_BEHIND : St_Enum::E_AHEAD);
}

ST_TABLE(St_LocalTime,
    ST_ROW(St_Integer, hour_),
    ST_OPT(St_Integer, minute_),
    ST_OPT(St_Real, second_),
    ST_ROW(St_Reference, zone_));

St_LocalTime::St_LocalTime(St_UnivTimeOffset* zone) : St_LocalTime(St_LocalStamp(TARVTime::Now()), zone) {}

// The zone is only referred to; the hour is not converted to it. It has to carry the offset of the
// same stamp.
St_LocalTime::St_LocalTime(const TARVDateTime& stamp, St_UnivTimeOffset* zone)
    : hour_(stamp.hour), minute_(stamp.minute), second_(static_cast<double>(stamp.second)), zone_(zone) {}

// Breaks t down a single time and passes that stamp on, so a change of zone settings or daylight
// saving cannot come between the records. The zone is made before the time, and the date and time
// before their pair, because each later record takes pointers to the earlier ones.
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

ST_TABLE(St_SecurityClassfn,
    ST_ROW(St_String, name_),
    ST_ROW(St_String, purpose_),
    ST_ROW(St_Reference, level_));

St_SecurityClassfn::St_SecurityClassfn(St_DataElement* level, Zr_String name, Zr_String purpose)
    : name_(std::move(name)), purpose_(std::move(purpose)), level_(level) {}

// --- design assignments -------------------------------------------------------

void St_DesignAssignment::takeItems(std::initializer_list<St_DataElement*> items, int line) {
    for (St_DataElement* e : items)
        if (e) items_.append(e);
    // Tests the list after nulls were dropped, so three null arguments count as empty. The object
    // is still built, with no items.
    if (items_.isEmpty()) Zr_ErrMgr::doAssert("st_management", line);
}

ST_TABLE(St_CCDesignApproval,
    ST_ROW(St_Reference, approval_),
    ST_ROW(St_RefList, items_));

St_CCDesignApproval::St_CCDesignApproval(St_DataElement* approval, St_DataElement* first, St_DataElement* second,
                                         St_DataElement* third)
    : approval_(approval) {
    // The line is taken here, not inside takeItems, so that the report tells which constructor was
    // given no items.
    takeItems({first, second, third}, __LINE__);
}

ST_TABLE(St_CCDesginDateTimeAssn,
    ST_ROW(St_Reference, dateTime_),
    ST_ROW(St_Reference, role_),
    ST_ROW(St_RefList, items_));

St_CCDesginDateTimeAssn::St_CCDesginDateTimeAssn(St_DataElement* dateTime, St_DataElement* role, St_DataElement* first,
                                                 St_DataElement* second, St_DataElement* third)
    : dateTime_(dateTime), role_(role) {
    takeItems({first, second, third}, __LINE__);
}

ST_TABLE(St_CCDesginSecurityClassfn,
    ST_ROW(St_Reference, classification_),
    ST_ROW(St_RefList, items_));

St_CCDesginSecurityClassfn::St_CCDesginSecurityClassfn(St_DataElement* classification, St_DataElement* item)
    : classification_(classification) {
    takeItems({item}, __LINE__);
}

ST_TABLE(St_CCDesginPersonOrgAssn,
    ST_ROW(St_Reference, personOrg_),
    ST_ROW(St_Reference, role_),
    ST_ROW(St_RefList, items_));

St_CCDesginPersonOrgAssn::St_CCDesginPersonOrgAssn(St_DataElement* personOrg, St_DataElement* role, St_DataElement* item)
    : personOrg_(personOrg), role_(role) {
    takeItems({item}, __LINE__);
}

// --- the management block -------------------------------------------------------

namespace {

// Files a new element for the caller and returns it with its own type, so that creation, filing
// and use as an argument fit in one expression.
template <typename T>
T* made(St_ManagementBlock& b, T* e) {
    b.made.append(e);
    return e;
}

// Makes the assignment only when it has an item to name, and files it.
template <typename T, typename... A>
void assign(St_ManagementBlock& b, St_DataElement* item, A... args) {
    // Checked before the allocation, so a skipped assignment appears in neither list.
    if (!item) return;
    // The item goes last to match the constructors, whose leading arguments are the references and
    // whose item follows them.
    b.records.append(made(b, new T(args..., item)));
}

} // namespace

// With all three arguments given, records gets 11 entries: two for the approval and nine
// assignments. A null formation drops three of them, leaving 8; a null definition drops two and a
// null product one.
St_ManagementBlock St_MakeManagementBlock(St_DataElement* product, St_DataElement* formation,
                                          St_DataElement* definition, int64_t now) {
    St_ManagementBlock b;
    // The only use of the clock value; both dated assignments and the approval date share the
    // resulting date and time record.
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
    // Filed as a record of its own because it points at the approval and nothing in the block
    // points back at it. The same holds for the approval date below.
    b.records.append(made(b, new St_ApprovalPersonOrg(personOrg, approval, approvalRole)));
    b.records.append(made(b, new St_ApprovalDateTime(dateTime, approval)));

    // Needs no null check on its items: the classification was made above, so the list has at
    // least one entry even when formation and definition are null.
    b.records.append(made(b, new St_CCDesignApproval(approval, security, formation, definition)));
    assign<St_CCDesginDateTimeAssn>(b, definition, dateTime, created);
    // The item here is the classification made in this block, so this assignment is present
    // whatever the arguments are, as is the officer's below.
    assign<St_CCDesginDateTimeAssn>(b, security, dateTime, classified);
    assign<St_CCDesginSecurityClassfn>(b, formation, security);
    assign<St_CCDesginPersonOrgAssn>(b, product, personOrg, owner);
    assign<St_CCDesginPersonOrgAssn>(b, definition, personOrg, creator);
    // The creator role is used twice, for the definition and for the formation; both assignments
    // refer to the same role element.
    assign<St_CCDesginPersonOrgAssn>(b, formation, personOrg, creator);
    assign<St_CCDesginPersonOrgAssn>(b, formation, personOrg, supplier);
    assign<St_CCDesginPersonOrgAssn>(b, security, personOrg, officer);
    return b;
}
