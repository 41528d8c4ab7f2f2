#include "st_writer.h"

#include "Zr_ErrMgr.h"

St_Writer::St_Writer(St_DocumentTag* doc, TARVOutputStream& out)
    : doc_(doc), fmt_(out), catalogue_(new St_IndexCatalogue(this)) {
    fmt_.setDoubleFormat("%#.*G", true, 15);
    fmt_.SetTrailingZerosRemovalFormat(1);
}

St_Writer::~St_Writer() = default;

void St_Writer::addRecord(St_DataElement*) {}

int32_t St_IndexCatalogue::assign(St_DataElement* element, bool addToDocument, bool positive) {
    if (!element) {
        Zr_ErrMgr::checkAbort();
        Zr_ErrMgr::doAssert("st_indexcatalogue", 94);
        return 0;
    }
    const int32_t id = element->getID();
    if (id != -1) return id;
    ++counter_;
    const int32_t n = positive ? counter_ : -counter_;
    element->setID(n);
    if (addToDocument && writer_) writer_->addRecord(element);
    return n;
}
