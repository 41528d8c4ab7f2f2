// Lists of select values (type code 18): the kinds of select, registered by
// list id once at load; the codecs read and write the lists.
#pragma once

#include "st_subscalar.h"

class St_GenericListBase {
public:
    explicit St_GenericListBase(uint32_t listId);
    virtual ~St_GenericListBase();
    St_GenericListBase(const St_GenericListBase&) = delete;
    St_GenericListBase& operator=(const St_GenericListBase&) = delete;

    uint32_t listId() const { return listId_; }
    // False when the id is taken already.
    bool registerList();
    bool unregisterList();
    // The list registered under the id, or null.
    static St_GenericListBase* findList(uint32_t listId);
    // A new select of the list's kind, owned by the caller.
    virtual St_SubSelectData* newItem() const = 0;

protected:
    uint32_t listId_;
};

using St_GenericList = St_GenericListBase;
