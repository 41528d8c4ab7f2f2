/*
 * Writes a trimming select as bare items of a parameter list: the point as an instance number, the
 * parameter as a typed value. Each alternative is a member with its own selected flag, so choosing
 * one does not clear the other. writesSomething is the test to make before write, so a new
 * alternative belongs in both.
 */
#include "st_trimselect.h"

#include "Zr_ErrMgr.h"
#include "st_rowcodec.h"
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

bool St_TrimSelect::writesSomething(St_Writer* writer) {
    if (hasParameter()) return true;
    if (!hasPoint()) return false;
    return getPoint() || (writer && writer->danglingAt(&point_.ref) > 0);
}

void St_TrimSelect::write(TARVStreamFormatter& out, St_Writer* writer) {
    bool any = false;
    if (hasPoint() && writer) {
        // A null point is looked up by the address of point_.ref. With n = 12 and a parameter the
        // output is #12, a comma and the typed value; with n = 0 the parameter stands alone,
        // without a comma.
        const int32_t n = getPoint() ? writer->catalogue()->assign(getPoint(), true, true) : writer->danglingAt(&point_.ref);
        if (n > 0) {
            out << '#' << n;
            any = true;
        }
    }
    if (hasParameter()) {
        if (any) out << ',';
        St_WriteTypedValue(param_, out, writer);
    }
}

St_TrimSelectGeneric& St_TrimSelectGeneric::instance() {
    static St_TrimSelectGeneric list;
    return list;
}
