/*
 * Ties bodies to the document they are read into: creation stores the link, the unit update runs
 * between two calls on that document, and forgetting a body cuts the link.
 */
#include "st_body.h"

#include "st_documentlink.h"
#include "st_reader.h"
#include "st_shaperep.h"
#include "st_tags.h"

void St_BaseBRepBody::updateUnitData() const {
    St_BrepShapeRep* rep = getBrep();
    if (!rep) return;
    if (document_) document_->placeReadUnits();
    rep->updateUnitData(Zr_Unit::meter);
    if (document_) document_->unitsHandedOver(rep->getUnitLengthFactor());
}

void St_BodyCreationObserver::notify(St_Reader* reader, bool, St_DataElement* element) {
    if (!reader || !element) return;
    if (auto* body = dynamic_cast<St_BaseBRepBody*>(element)) body->setDocumentLink(reader->document());
    reader->appendSolid(element);
}

void St_BodyCreationObserver::forget(St_DataElement* element) {
    auto* body = dynamic_cast<St_BaseBRepBody*>(element);
    if (!body || !body->documentLink()) return;
    // Done while the link is still there; once it is null, a repeated forget returns above.
    body->documentLink()->forgetSolid(element);
    body->setDocumentLink(nullptr);
}
