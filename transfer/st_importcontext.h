// The context of one import run of a writing stage: the document being
// written and the document the host takes bodies from. Their type names
// (TARVDocumentUtils::GetXType) choose the host's way for lumps and its
// entity observers (Zr_ImportMachine.h).
#pragma once

#include "TARVDocumentUtils.h"
#include "TARVIdentifier.h"
#include "TARVString.h"
#include "Zr_ImportMachine.h"

class St_DataElement;
class St_DocumentTag;
class TARVDocument;

class St_ImportContext {
public:
    St_ImportContext(St_DocumentTag* own, TARVDocument* source);

    St_DocumentTag* ownDocument() const { return own_; }
    TARVDocument* sourceDocument() const { return source_; }
    const TARVString& ownType() const { return ownType_; }
    const TARVString& sourceType() const { return sourceType_; }

    // The host's observer for entities of that kind written in this run.
    Zr_ObsWraper callbackFor(const char* kind) const {
        return Zr_ImportMachine::fetchCallbackForEntity(kind, ownType_, sourceType_, 0);
    }
    // Tells the kind's observer that the source object became the element.
    void report(const char* kind, const void* source, const void* element) const {
        callbackFor(kind).setEntityCallback(source, element);
    }
    // Links the source object to the element written for it in the own
    // document's representation linker (made when it has none), where the
    // selection-set writer looks members up. Nothing for a null source or
    // element.
    void link(const TARVIdentifier& source, St_DataElement* element, TARVIdentifier::EntityType type) const;

private:
    St_DocumentTag* own_;
    TARVDocument* source_;
    TARVString ownType_;
    TARVString sourceType_;
};
