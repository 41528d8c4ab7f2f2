// Selection sets: GROUP (a name and a description) and
// APPLIED_GROUP_ASSIGNMENT (the group assigned to a list of items), and the
// creation observer through which every assignment read becomes a selection
// set of the reading document.
#pragma once

#include "TARVDynamicArray.h"
#include "TARVString.h"
#include "Zr_String.h"
#include "st_creator.h"
#include "st_described.h"
#include "st_sublist.h"

class St_Reader;

// GROUP('name', 'description'); made with both empty. The name is as read
// (apostrophes single, other escapes of the exchange format kept).
class St_Group : public St_Described {
    ST_ENTITY(St_Group, "GROUP", "GROUP")

    void setName(const Zr_String& name) { name_ = name; }
    // The name from a host text, with the exchange format's escapes.
    void setHostName(const TARVString& name);
};

// The kind of an assigned group.
using St_GroupKind = St_ClassKind<St_Group>;

class St_AppGroupAssign : public St_SupElement {
    ST_ENTITY(St_AppGroupAssign, "APPLIED_GROUP_ASSIGNMENT", "APGRAS")
    // No group, no items.
    St_AppGroupAssign() = default;
    // The given group (not owned), no items.
    explicit St_AppGroupAssign(St_Group* group) : group_(group) {}

    // The assigned group: null when the file named none, named an instance it
    // does not hold, or named one that is no GROUP (the reader warns of the
    // last two and keeps no such reference).
    St_Group* getGroup() const;
    // The group's name, or an empty text when there is no group.
    Zr_String getGroupName() const;
    // A copy of the item array; the caller owns the copy, not the items.
    TARVDynamicArray<St_DataElement*> getItems() const { return items_; }
    int getNumberOfItems() const { return static_cast<int>(items_.size()); }
    // Item i; null outside the list.
    St_DataElement* getItemAt(int index) const {
        return index >= 0 && static_cast<size_t>(index) < items_.size() ? items_[static_cast<size_t>(index)] : nullptr;
    }
    // Appends the element at the end; null is ignored (no null reference is
    // ever written).
    void addItem(St_DataElement* item);
    // Removes item i, the following ones moving up; false when there is none.
    bool removeItemAt(int index);

    // Reads the parameters; an assignment its observer was told of is handed
    // to the reader as a selection set only once they are read, so a record
    // whose reading fails never reaches the document.
    void read(TARVStringInputStream* in, St_Reader* reader) override;
    // Set by the creation observer: the reader to hand the assignment to
    // after its read (null: none).
    void handOverAfterRead(St_Reader* reader) { handTo_ = reader; }
    bool awaitsHandOver() const { return handTo_ != nullptr; }
    // Whether the assignment went to a reader as a selection set.
    bool handedOver() const { return handedOver_; }

private:
    St_Ref<St_GroupKind> group_;
    TARVDynamicArray<St_DataElement*> items_;
    St_Reader* handTo_ = nullptr;
    bool handedOver_ = false;
};

// Attached to "APPLIED_GROUP_ASSIGNMENT" and "APGRAS": every assignment made
// while a reader reads becomes a selection set of the reader's document
// (St_Reader::appendSelectionSet) once its parameters are read.
class St_GroupCreationObserver : public St_CreationObserver {
public:
    using St_CreationObserver::St_CreationObserver;
    void notify(St_Reader* reader, bool compound, St_DataElement* element) override;
    void forget(St_DataElement* element) override;
};

using St_GroupCreator = St_Creator<St_Group>;
using St_AppGroupAssignCreator = St_Creator<St_AppGroupAssign>;
