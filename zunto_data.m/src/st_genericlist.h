// Lists of select values (type code 18), registered by list id.
#pragma once

#include "st_sublists.h"

class St_GenericListBase : public St_SubListData {
public:
    explicit St_GenericListBase(uint32_t listId);
    ~St_GenericListBase() override;
    St_GenericListBase(const St_GenericListBase&) = delete;
    St_GenericListBase& operator=(const St_GenericListBase&) = delete;

    uint32_t listId() const { return listId_; }
    // False when the id is taken already.
    bool registerList();
    bool unregisterList();
    // The list registered under the id, or null.
    static St_GenericListBase* findList(uint32_t listId);

protected:
    uint32_t listId_;
    TARVDynamicArray<St_SubElement*> items_;
    bool reading_ = false;
};

// Reads an aggregate of items and hands them to the owning element's array
// (which then owns them); writes the element's items.
class St_GenericList : public St_GenericListBase {
public:
    using St_GenericListBase::St_GenericListBase;
    void read(TARVStringInputStream* in, St_Reader* reader) override;
    void write(TARVStreamFormatter& out, St_Writer* writer) override;
    St_DataElement* fetchData(int i, void** out) override;
    void reset() override;
};
