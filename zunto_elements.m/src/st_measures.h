// Typed real values: LENGTH_MEASURE, PLANE_ANGLE_MEASURE,
// POSITIVE_LENGTH_MEASURE.
#pragma once

#include "st_subscalar.h"

template <const char* const* TypeName>
class St_TypedReal : public St_TypeDoubleElement {
public:
    explicit St_TypedReal(double v = 0.0) : St_TypeDoubleElement(*TypeName, v) {}
    St_DataElement* getCompDesc() override { return St_TableData<St_TypedReal>::bind(this); }
    static const St_ParamRow* paramTable() {
        static const St_ParamRow rows[] = {ST_ROW(St_Real, St_TypedReal, value), ST_ROW_END};
        return rows;
    }
};

extern const char* const St_LenMeasureName;
extern const char* const St_PlaneAngMeasureName;
extern const char* const St_PositiveLenMeasureName;

using St_LenMeasure = St_TypedReal<&St_LenMeasureName>;
using St_PlaneAngMeasure = St_TypedReal<&St_PlaneAngMeasureName>;
using St_PositiveLenMeasure = St_TypedReal<&St_PositiveLenMeasureName>;
