/*
 * Takes both documents' type names once, at construction, and records which written element stands
 * for a host object.
 */
#include "st_importcontext.h"

#include "TARVRepLinker.h"
#include "st_document.h"

St_ImportContext::St_ImportContext(St_DocumentTag* own, TARVDocument* source)
    : own_(own), source_(source), ownType_(TARVDocumentUtils::GetXType(own)),
      sourceType_(TARVDocumentUtils::GetXType(source)) {}

void St_ImportContext::link(const TARVIdentifier& source, St_DataElement* element,
                            TARVIdentifier::EntityType type) const {
    TARVRepLinker* linker = nullptr;
    // The linker is asked for last, so a call with nothing to link does not cause one to be made.
    if (!own_ || !source.IsValid() || !element || !own_->GetRepLinker(true, linker).IsSuccess() || !linker) return;
    TARVDynamicArray<TARVIdentifier> to;
    to.append(TARVIdentifier(element, type, nullptr, "St_DataElement"));
    linker->AddLink(TARVRepLink(source, to));
}
