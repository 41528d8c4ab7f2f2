/*
 * Reads drawing models and files each with the draughting manager of the document being read. The
 * order matters: the observer's notify leaves the reader in the model, read takes it back, and
 * filing follows only if the parameters fit. A forget before the read withdraws the mark.
 */
#include "st_draughtingmodel.h"

#include "st_documentlink.h"
#include "st_presentationmgr.h"
#include "st_reader.h"

#include <cstring>

ST_TABLE(St_DraughtingModel,
    ST_ROW(St_String, name_),
    ST_ROW(St_RefList, items_),
    ST_ROW(St_Reference, context_));

St_DraughtingModel::St_DraughtingModel(const Zr_String& name, St_DataElement* item, St_DataElement* context) {
    name_ = name;
    addToNodeList(item);
    context_ = context;
}

void St_DraughtingModel::idCallback(St_Reader*, St_DataElement*) {}

void St_DraughtingModel::read(TARVStringInputStream* in, St_Reader* reader) {
    // Only the reader that made it files it.
    St_Reader* fileWith = fileWith_ == reader ? reader : nullptr;
    // Cleared before the parameters are read, so the mark serves one read: a second read, or one
    // by another reader, files nothing.
    fileWith_ = nullptr;
    St_BrepShapeRep::read(in, reader);
    // A record that does not fit is kept as a generic element: this one goes.
    if (!fileWith || fileWith->fitOf(this) == St_Fit::Misfit) return;
    // Without a document, or with one that has no managers, instance() chooses, and that still
    // prefers the document at work to the shared manager.
    St_DocumentLink* doc = fileWith->document();
    St_PresentationMgrs* own = doc ? doc->presentation() : nullptr;
    (own ? own->draughting() : St_DraughtingModelRepMgr::instance()).insDraughtingModelRep(this);
}

TARVDynamicArray<St_DataElement*> St_DraughtingModel::GetAllStyledItems() const {
    TARVDynamicArray<St_DataElement*> out;
    for (St_DataElement* e : items_) {
        const char* s = e ? e->getShortName() : nullptr;
        const char* n = e ? e->name() : nullptr;
        if ((s && (std::strcmp(s, "STYITM") == 0 || std::strcmp(s, "ORSI") == 0)) ||
            (n && (std::strcmp(n, "STYLED_ITEM") == 0 || std::strcmp(n, "OVER_RIDING_STYLED_ITEM") == 0)))
            out.append(e);
    }
    return out;
}

void St_DraughtingModelObserver::notify(St_Reader* reader, bool, St_DataElement* element) {
    if (!reader) return;
    if (auto* model = dynamic_cast<St_DraughtingModel*>(element)) model->fileAfterRead(reader);
}

void St_DraughtingModelObserver::forget(St_DataElement* element) {
    if (auto* model = dynamic_cast<St_DraughtingModel*>(element)) model->fileAfterRead(nullptr);
}
