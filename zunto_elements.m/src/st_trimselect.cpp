#include "st_trimselect.h"

#include "Zr_ErrMgr.h"
#include "st_subscalar.h"
#include "st_writer.h"

#include <cstring>

const char* const St_ParameterValueName = "PARAMETER_VALUE";

bool St_IsCartesianPoint(const St_DataElement* e) {
    const char* n = e ? e->name() : nullptr;
    return n && std::strcmp(n, St_Point::kLongName) == 0;
}

ST_TABLE(St_CartesianPtType, ST_ROW_CHECK(St_Reference, ref, St_CartesianPointKind));

St_TrimSelect::St_TrimSelect(double t) : St_SubSelectData(0, nullptr) {
    param_.value = t;
    param_.setSelected(true);
}

St_TrimSelect::St_TrimSelect(St_DataElement* point) : St_SubSelectData(0, nullptr) {
    point_.ref = point;
    point_.setSelected(true);
}

St_TypeElement* St_TrimSelect::getTypeElement(int i) {
    return i == 0 ? static_cast<St_TypeElement*>(&param_) : i == 1 ? static_cast<St_TypeElement*>(&point_) : nullptr;
}

St_DataElement* St_TrimSelect::fetchData(int i, void** out) {
    St_TypeElement* t = getTypeElement(i);
    if (!t) return nullptr;
    *out = t;
    return this;
}

void St_TrimSelect::write(TARVStreamFormatter& out, St_Writer* writer) {
    bool any = false;
    if (hasPoint() && getPoint() && writer) {
        out << '#' << writer->catalogue()->assign(getPoint(), true, true);
        any = true;
    }
    if (hasParameter()) {
        if (any) out << ',';
        St_TypeElementData slot(0, this);
        slot.write(out, writer);
    }
}

void St_TrimSelectGeneric::write(TARVStreamFormatter& out, St_Writer* writer) {
    reading_ = false;
    items_.clear();
    Busy busy(*this);
    out << '(';
    bool first = true;
    if (auto* field = static_cast<TARVDynamicArray<St_SubElement*>*>(this->field()))
        for (St_SubElement* e : *field) {
            auto* s = dynamic_cast<St_TrimSelect*>(e);
            if (!s || !s->writesSomething()) continue;
            if (!first) out << ',';
            first = false;
            s->write(out, writer);
        }
    out << ')';
}

St_SubElement* St_TrimSelectGeneric::getSubElement(int i) {
    if (i < 0) return nullptr;
    if (reading_) {
        if (static_cast<size_t>(i) != items_.size()) {
            Zr_ErrMgr::checkAbort();
            Zr_ErrMgr::doAssert("st_trimselect", 94);
        }
        items_.append(new St_TrimSelect(static_cast<int>(items_.size()), this));
    }
    return static_cast<size_t>(i) < items_.size() ? items_[static_cast<size_t>(i)] : nullptr;
}

St_TrimSelectGeneric& St_TrimSelectGeneric::instance() {
    static St_TrimSelectGeneric list;
    return list;
}

// Link anchor of the unit (see st_entityunits.h).
void linkUnit_st_trimselect() {}
