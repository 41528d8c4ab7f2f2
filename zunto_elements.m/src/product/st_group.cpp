/*
 * Binds the two group records to their fields and turns assignments read from a file into
 * selection sets. The observer marks an assignment with its reader at creation, and read() acts on
 * that mark after the parameters are in, so the mark has to be set before read() runs.
 */
#include "st_group.h"

#include "TARVStringISO1030321.h"
#include "st_reader.h"

ST_TABLE(St_Group,
    ST_DESCRIBED_ROWS);

void St_Group::setHostName(const TARVString& name) { TARVStringISO1030321Writer::ConvertToASCII(name, name_); }

ST_TABLE(St_AppGroupAssign,
    ST_ROW(St_Reference, group_),
    ST_ROW(St_RefList, items_));

St_Group* St_AppGroupAssign::getGroup() const { return group_.get(); }

Zr_String St_AppGroupAssign::getGroupName() const {
    const St_Group* g = getGroup();
    return g ? g->getName() : Zr_String("");
}

void St_AppGroupAssign::addItem(St_DataElement* item) {
    if (item) items_.append(item);
}

// The sign test comes first because -1 cast to size_t would become a huge index.
bool St_AppGroupAssign::removeItemAt(int index) { return index >= 0 && items_.remove(static_cast<size_t>(index)); }

void St_AppGroupAssign::read(TARVStringInputStream* in, St_Reader* reader) {
    // Only the reader that made it receives it.
    St_Reader* handTo = handTo_ == reader ? reader : nullptr;
    // Cleared before the parameters are read, so one mark gives at most one hand-over.
    handTo_ = nullptr;
    St_SupElement::read(in, reader);
    // A record that does not fit is kept as a generic element: this one goes.
    if (handTo && handTo->fitOf(this) != St_Fit::Misfit) {
        handedOver_ = true;
        handTo->appendSelectionSet(this);
    }
}

void St_GroupCreationObserver::notify(St_Reader* reader, bool, St_DataElement* element) {
    if (!reader) return;
    if (auto* assignment = dynamic_cast<St_AppGroupAssign*>(element)) assignment->handOverAfterRead(reader);
}

void St_GroupCreationObserver::forget(St_DataElement* element) {
    if (auto* assignment = dynamic_cast<St_AppGroupAssign*>(element)) assignment->handOverAfterRead(nullptr);
}
