// Trimming selects of TRIMMED_CURVE: a PARAMETER_VALUE or a CARTESIAN_POINT,
// and the select list that reads and writes an aggregate of them.
#pragma once

#include "st_genericlist.h"
#include "st_measures.h"
#include "st_point.h"

extern const char* const St_ParameterValueName;

// PARAMETER_VALUE(t).
class St_ParameterType : public St_TypedReal<&St_ParameterValueName> {
public:
    using St_TypedReal::St_TypedReal;
};

bool St_IsCartesianPoint(const St_DataElement* e);
// Any element named CARTESIAN_POINT.
using St_CartesianPointKind = St_Kind<St_DataElement, St_IsCartesianPoint>;

// CARTESIAN_POINT(#n); the target must be a CARTESIAN_POINT.
class St_CartesianPtType : public St_TypeReferenceElement {
    ST_PARAMETERS(St_CartesianPtType)
    St_CartesianPtType() : St_TypeReferenceElement(St_Point::kLongName) {}
    const char* getShortName() const override { return St_Point::kShortName; }
};

// One trimming select. Written as the file has it: a point as a plain
// reference #n, a parameter as PARAMETER_VALUE(t); a select holding both
// writes both, the point first, as two items of its list.
class St_TrimSelect : public St_SubSelectData {
public:
    St_TrimSelect(int index = 0, St_SupElement* owner = nullptr) : St_SubSelectData(index, owner) {}
    explicit St_TrimSelect(double t);
    explicit St_TrimSelect(St_DataElement* point);

    int getTypeCount() const override { return 2; }
    St_TypeElement* getTypeElement(int i) override;
    void write(TARVStreamFormatter& out, St_Writer* writer) override;
    // Whether write gives anything: a point select needs its point, or the
    // number of the instance the file named and did not hold.
    bool writesSomething(St_Writer* writer) override;

    bool hasParameter() const { return param_.selected(); }
    double getParameter() const { return param_.value; }
    bool hasPoint() const { return point_.selected(); }
    St_DataElement* getPoint() const { return point_.ref; }
    // Set the one alternative, keeping the other.
    void setParameter(double t) {
        param_.value = t;
        param_.setSelected(true);
    }
    void setPoint(St_DataElement* point) {
        point_.ref = point;
        point_.setSelected(true);
    }

private:
    St_ParameterType param_;
    St_CartesianPtType point_;
};

using St_TrimSelectData = St_TrimSelect;

// The select list of trimming selects, registered under kListId. Writing
// leaves out the selects that hold nothing to write.
class St_TrimSelectGeneric : public St_GenericList {
public:
    static constexpr uint32_t kListId = 10;
    St_TrimSelectGeneric() : St_GenericList(kListId) {}
    St_SubSelectData* newItem() const override { return new St_TrimSelect(); }
    static St_TrimSelectGeneric& instance();
};
