/*
 * Lays out the parameters of the fill-area and parameter-line elements and answers U and V
 * direction counts. Each list entry carries both alternatives, and a lookup scans the entries in
 * order until one has the wanted direction selected.
 */
#include "st_srfstyleelem.h"

const char* const St_UDirectionCountName = "U_DIRECTION_COUNT";
const char* const St_VDirectionCountName = "V_DIRECTION_COUNT";

ST_TABLE(St_SrfStyleFillArea,
    ST_ROW(St_Reference, style));

St_TypeElement* St_DirectionCountSelect::getTypeElement(int i) {
    return i == U ? static_cast<St_TypeElement*>(&u_) : i == V ? static_cast<St_TypeElement*>(&v_) : nullptr;
}

bool St_DirectionCountSelect::getCount(Direction direction, int32_t& count) const {
    const St_TypeElement& alt = direction == U ? static_cast<const St_TypeElement&>(u_) : v_;
    // With V selected, a question for U answers false and leaves count untouched, so the scan in
    // getDirectionCount moves on to the next entry.
    if (!alt.selected()) return false;
    count = direction == U ? u_.value : v_.value;
    return true;
}

St_DirectionCountList& St_DirectionCountList::instance() {
    static St_DirectionCountList list;
    return list;
}

ST_TABLE(St_SrfStyleParamLine,
    ST_ROW(St_Reference, style),
    ST_ROW_SELECT(directionCounts, St_DirectionCountList::kListId));

St_SrfStyleParamLine::St_SrfStyleParamLine() {
    // The counts are read by the process-wide select list.
    St_DirectionCountList::instance();
}

St_SrfStyleParamLine::~St_SrfStyleParamLine() {
    // The entries belong to this element; the style is a reference and is not deleted here.
    for (St_SubElement* s : directionCounts) delete s;
}

bool St_SrfStyleParamLine::getDirectionCount(St_DirectionCountSelect::Direction direction, int32_t& count) const {
    for (St_SubElement* s : directionCounts)
        if (const auto* c = dynamic_cast<const St_DirectionCountSelect*>(s))
            if (c->getCount(direction, count)) return true;
    return false;
}
