// Typed real values: LENGTH_MEASURE, PLANE_ANGLE_MEASURE,
// POSITIVE_LENGTH_MEASURE. Each is written TYPE(value) and read from that or
// from a bare real; its name is its type name.
//
// Measures with unit: LENGTH_MEASURE_WITH_UNIT, PLANE_ANGLE_MEASURE_WITH_UNIT
// and UNCERTAINTY_MEASURE_WITH_UNIT, a typed value and the unit it is in. The
// value keeps the measure type it was read with, whatever it is
// (POSITIVE_LENGTH_MEASURE(1.E-07), RATIO_MEASURE(0.5)): it is written back
// so, and its number is the value the class answers.
#pragma once

#include "st_creator.h"
#include "st_subscalar.h"

#include <cstring>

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

// The value of a measure with unit: TYPE(v) of any measure type, kept with
// the type name as read; a bare real (or the value of a measure made here)
// is of the type TypeName. A value that is no real reads as 0., reported.
template <const char* const* TypeName>
class St_MeasureValue : public St_TypedReal<TypeName> {
public:
    explicit St_MeasureValue(double v = 0.0) : St_TypedReal<TypeName>(v) {}
    const char* typeName() const override { return type_.isEmpty() ? *TypeName : type_.c_str(); }
    // Any word of the syntax of a type name, a letter, then letters, digits
    // and "_", before a list.
    bool takeTypeName(const Zr_String& word, bool withList) override {
        const size_t n = word.length();
        if (!withList || n == 0 || !isLetter(word[0])) return false;
        for (size_t i = 1; i < n; ++i)
            if (!isLetter(word[i]) && !(word[i] >= '0' && word[i] <= '9') && word[i] != '_') return false;
        setTypeName(word.c_str());
        return true;
    }
    // The type to write the value with; null or TypeName is the class's own.
    void setTypeName(const char* type) {
        if (!type || std::strcmp(type, *TypeName) == 0) type_.clear();
        else type_ = Zr_String(type);
    }

private:
    static bool isLetter(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }
    Zr_String type_;
};

using St_LenMeasureValue = St_MeasureValue<&St_LenMeasureName>;
using St_PlaneAngMeasureValue = St_MeasureValue<&St_PlaneAngMeasureName>;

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

    St_LenMeasureValue value;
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

    St_PlaneAngMeasureValue value;
    St_DataElement* unit = nullptr;
};

// UNCERTAINTY_MEASURE_WITH_UNIT(LENGTH_MEASURE(v), #unit, 'name',
// 'description'). The value is mostly a length measure, as every context's
// distance accuracy is; a measure of another type keeps its type, and a bare
// real is a LENGTH_MEASURE. getValue answers the number in every case.
class St_UncertaintyMeasrWUnit : public St_SupElement {
    ST_ENTITY(St_UncertaintyMeasrWUnit, "UNCERTAINTY_MEASURE_WITH_UNIT", "UMWU")
    St_UncertaintyMeasrWUnit() = default;
    // Empty name and description; the value and its type taken from the
    // typed value.
    St_UncertaintyMeasrWUnit(St_DataElement* unitElement, const St_TypeDoubleElement& v)
        : value(v.value), unit(unitElement) {
        value.setTypeName(v.typeName());
    }
    St_UncertaintyMeasrWUnit(St_DataElement* unitElement, double v) : value(v), unit(unitElement) {}

    double getValue() const { return value.value; }

    St_LenMeasureValue value;
    St_DataElement* unit = nullptr;
    St_Label label;
    Zr_String description = Zr_String("");
};

using St_LenMeasureWUnitCreator = St_Creator<St_LenMeasureWUnit>;
using St_PlnAngMeasureWUnitCreator = St_Creator<St_PlnAngMeasureWUnit>;
using St_UncertaintyMeasrWUnitCreator = St_Creator<St_UncertaintyMeasrWUnit>;
