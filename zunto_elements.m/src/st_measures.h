// Typed real values: LENGTH_MEASURE, PLANE_ANGLE_MEASURE,
// POSITIVE_LENGTH_MEASURE. Each is written TYPE(value) and read from that or
// from a bare real; its name is its type name.
//
// Measures with unit: LENGTH_MEASURE_WITH_UNIT, PLANE_ANGLE_MEASURE_WITH_UNIT
// and UNCERTAINTY_MEASURE_WITH_UNIT, a typed value and the unit it is in.
#pragma once

#include "st_creator.h"
#include "st_subscalar.h"

template <const char* const* TypeName>
class St_TypedReal : public St_TypeDoubleElement {
    ST_PARAMETERS(St_TypedReal)
    explicit St_TypedReal(double v = 0.0) : St_TypeDoubleElement(*TypeName, v) {}
};

template <const char* const* TypeName>
St_Table St_TypedReal<TypeName>::paramTable() ST_TABLE_ROWS(ST_ROW(St_Real, value))

extern const char* const St_LenMeasureName;
extern const char* const St_PlaneAngMeasureName;
extern const char* const St_PositiveLenMeasureName;

using St_LenMeasure = St_TypedReal<&St_LenMeasureName>;
using St_PlaneAngMeasure = St_TypedReal<&St_PlaneAngMeasureName>;
using St_PositiveLenMeasure = St_TypedReal<&St_PositiveLenMeasureName>;

// LENGTH_MEASURE_WITH_UNIT(LENGTH_MEASURE(v), #unit).
class St_LenMeasureWUnit : public St_SupElement {
    ST_ENTITY(St_LenMeasureWUnit, "LENGTH_MEASURE_WITH_UNIT", "LMWU")
    St_LenMeasureWUnit() : value(1.0) {}
    St_LenMeasureWUnit(double v, St_DataElement* unitElement) : value(v), unit(unitElement) {}

    // Metres per unit of the measure's own unit (St_UnitFactorOf): 1.0 when
    // it cannot tell, -1.0 when the unit cannot be used.
    double getUnitFactor() const;
    // The same, `depth` conversion-based levels down.
    double getUnitFactor(int depth) const;
    double getValue() const { return value.value; }

    St_LenMeasure value;
    St_DataElement* unit = nullptr;
};

// PLANE_ANGLE_MEASURE_WITH_UNIT(PLANE_ANGLE_MEASURE(v), #unit).
class St_PlnAngMeasureWUnit : public St_SupElement {
    ST_ENTITY(St_PlnAngMeasureWUnit, "PLANE_ANGLE_MEASURE_WITH_UNIT", "PAMWU")
    St_PlnAngMeasureWUnit() : value(1.0) {}
    St_PlnAngMeasureWUnit(double v, St_DataElement* unitElement) : value(v), unit(unitElement) {}

    // Radians per unit of the measure's own unit, as St_LenMeasureWUnit.
    double getUnitFactor() const;
    double getUnitFactor(int depth) const;
    double getValue() const { return value.value; }

    St_PlaneAngMeasure value;
    St_DataElement* unit = nullptr;
};

// UNCERTAINTY_MEASURE_WITH_UNIT(LENGTH_MEASURE(v), #unit, 'name',
// 'description'). The value is a length measure, as every context's
// distance accuracy is; it is read from LENGTH_MEASURE(v) or a bare real.
class St_UncertaintyMeasrWUnit : public St_SupElement {
    ST_ENTITY(St_UncertaintyMeasrWUnit, "UNCERTAINTY_MEASURE_WITH_UNIT", "UMWU")
    St_UncertaintyMeasrWUnit() = default;
    // Empty name and description; the value taken from the typed value.
    St_UncertaintyMeasrWUnit(St_DataElement* unitElement, const St_TypeDoubleElement& v)
        : value(v.value), unit(unitElement) {}
    St_UncertaintyMeasrWUnit(St_DataElement* unitElement, double v) : value(v), unit(unitElement) {}

    double getValue() const { return value.value; }

    St_LenMeasure value;
    St_DataElement* unit = nullptr;
    Zr_String label = Zr_String("");
    Zr_String description = Zr_String("");
};

using St_LenMeasureWUnitCreator = St_Creator<St_LenMeasureWUnit>;
using St_PlnAngMeasureWUnitCreator = St_Creator<St_PlnAngMeasureWUnit>;
using St_UncertaintyMeasrWUnitCreator = St_Creator<St_UncertaintyMeasrWUnit>;
