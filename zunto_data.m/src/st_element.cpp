#include "st_element.h"

#include "st_sublist.h"
#include "st_writeoptions.h"

#include <cstring>

namespace {
uint32_t g_serial = 0;
}

St_DataElement::St_DataElement() : serial_(++g_serial) {}
St_DataElement::St_DataElement(const St_DataElement&) : serial_(++g_serial) {}
St_DataElement::~St_DataElement() = default;
void St_DataElement::resetSerials() { g_serial = 0; }

const char* St_WriteName(const St_DataElement* e) {
    return St_WriteOptions::shortNames() ? e->getShortName() : e->name();
}

St_Attrib::~St_Attrib() = default;

bool St_Attrib::isOfType(const St_Attrib& other) const {
    const char* a = getName();
    const char* b = other.getName();
    return a && b && std::strcmp(a, b) == 0;
}

void St_RecordElement::read(TARVStringInputStream* in, St_Reader* reader) {
    if (St_DataElement* list = getCompDesc()) list->read(in, reader);
}

void St_RecordElement::write(TARVStreamFormatter& out, St_Writer* writer) {
    if (const char* n = St_WriteName(this)) out << n;
    if (St_DataElement* list = getCompDesc()) list->write(out, writer);
}

St_SupElement::St_SupElement(const St_SupElement& o) : St_DataElement(o), id_(o.id_) {
    for (St_Attrib* a : o.attribs_)
        if (a) attribs_.append(a->clone(this));
}

St_SupElement& St_SupElement::operator=(const St_SupElement& o) {
    if (this == &o) return *this;
    deleteAttribs();
    id_ = o.id_;
    for (St_Attrib* a : o.attribs_)
        if (a) attribs_.append(a->clone(this));
    return *this;
}

St_SupElement::~St_SupElement() { deleteAttribs(); }

void St_SupElement::deleteAttribs() {
    for (St_Attrib* a : attribs_) delete a;
    attribs_.clear();
}

void St_SupElement::read(TARVStringInputStream* in, St_Reader* reader) {
    if (St_DataElement* desc = getCompDesc()) desc->read(in, reader);
    ValidatePointersType();
}

void St_SupElement::write(TARVStreamFormatter& out, St_Writer* writer) {
    if (const char* n = St_WriteName(this)) out << n;
    if (St_DataElement* desc = getCompDesc()) desc->write(out, writer);
}

void St_SupElement::setAttrib(St_Attrib* attrib) {
    if (attrib) attribs_.append(attrib);
}

TARVDynamicArray<St_Attrib*>* St_SupElement::GetAttribArray() const { return new TARVDynamicArray<St_Attrib*>(attribs_); }

void St_SupElement::SetAttribArray(const TARVDynamicArray<St_Attrib*>& attribs) {
    if (&attribs == &attribs_) return;
    // Attributes held before and not handed over again were ours: delete them.
    for (St_Attrib* a : attribs_)
        if (!attribs.contains(a)) delete a;
    attribs_ = attribs;
}

void St_SupElement::moveAttribsTo(St_SupElement& target) {
    if (&target == this) return;
    for (St_Attrib* a : attribs_) target.attribs_.append(a);
    attribs_.clear();
}

void* St_SubElement::field(St_DataElement** holder) const {
    void* addr = nullptr;
    St_DataElement* h = owner_ ? owner_->fetchData(index_, &addr) : nullptr;
    if (holder) *holder = h;
    return h ? addr : nullptr;
}
