#include "st_group.h"

#include "TARVStringISO1030321.h"
#include "st_reader.h"

const St_ParamRow St_Group::kParamTable[] = {
    ST_ROW(St_String, St_Group, name_),
    ST_ROW_OPT(St_String, St_Group, description_),
    ST_ROW_END,
};

void St_Group::setHostName(const TARVString& name) { TARVStringISO1030321Writer::ConvertToASCII(name, name_); }

bool St_IsGroup(const St_DataElement* e) { return dynamic_cast<const St_Group*>(e) != nullptr; }

const St_ParamRow St_AppGroupAssign::kParamTable[] = {
    ST_ROW_CHECK(St_Reference, St_AppGroupAssign, group_, St_IsGroup),
    ST_ROW(St_RefList, St_AppGroupAssign, items_),
    ST_ROW_END,
};

St_Group* St_AppGroupAssign::getGroup() const { return dynamic_cast<St_Group*>(group_); }

Zr_String St_AppGroupAssign::getGroupName() const {
    const St_Group* g = getGroup();
    return g ? g->getName() : Zr_String("");
}

void St_AppGroupAssign::addItem(St_DataElement* item) {
    if (item) items_.append(item);
}

bool St_AppGroupAssign::removeItemAt(int index) { return index >= 0 && items_.remove(static_cast<size_t>(index)); }

void St_AppGroupAssign::read(TARVStringInputStream* in, St_Reader* reader) {
    // Only the reader that made it receives it.
    St_Reader* handTo = handTo_ == reader ? reader : nullptr;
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

// Link anchor of the unit (see st_entityunits.h).
void linkUnit_st_group() {}
