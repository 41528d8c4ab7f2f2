// Unit entities: SI_UNIT (part and record), CONVERSION_BASED_UNIT,
// PLANE_ANGLE_UNIT and the other parts of complex units, DIMENSIONAL_EXPONENTS,
// and the factors they give in metres and radians.
//
// A file's unit is mostly a complex instance, (LENGTH_UNIT() NAMED_UNIT(*)
// SI_UNIT(.MILLI.,.METRE.)): a generic element without a name whose first
// value holds the parts. The SI_UNIT, PLANE_ANGLE_UNIT and
// CONVERSION_BASED_UNIT parts are the classes here; LENGTH_UNIT, NAMED_UNIT
// and SOLID_ANGLE_UNIT parts stay generic and are found by name.
//
// Factors: getLengthFactor answers metres per unit, getAngleFactor radians
// per unit; -1.0 means that the unit is not of that kind or cannot be used,
// its size is unknown: an SI unit of another name or with a prefix that is
// none, a conversion-based unit without a conversion factor, with one that is
// no measure with unit of the kind or not above zero (zero, negative, too
// small for a double, infinite), conversion-based units that refer to each
// other in a cycle. Such units are reported once per element with a warning
// naming the instance and the entity.
#pragma once

#include "st_creator.h"
#include "st_enum.h"
#include "st_sublist.h"

#include <cstdint>

class St_Value;

// Factor of an SI prefix code (St_Enum 30..45), 1.0 for the omitted prefix
// "$" (46); -1.0 for any other code (a literal that is no SI prefix).
double siPrefixFactor(int32_t code);

// The parts of a complex instance (a generic element without a name whose
// first value is a group of entity parts), or null for any other element.
const St_Value* St_ComplexParts(const St_DataElement* e);

// The part named long or short of a complex unit: a read complex instance
// (St_ComplexParts) or a written St_UniversalUnit; null for any other element
// and when the unit has no such part.
const St_DataElement* St_UnitPart(const St_DataElement* unit, const char* longName, const char* shortName);
// Whether the element is a complex unit of either form.
bool St_IsComplexUnit(const St_DataElement* unit);

enum class St_UnitKind { Length, PlaneAngle };

// Conversion-based units defined through other conversion-based units are
// followed this many levels deep; deeper is taken for a cycle.
constexpr int St_kMaxUnitChain = 16;

// Metres (Length) or radians (PlaneAngle) per unit of a unit element: a
// complex instance with the kind's part (LENGTH_UNIT / PLANE_ANGLE_UNIT)
// whose SI_UNIT or CONVERSION_BASED_UNIT part gives the factor, or a simple
// SI_UNIT record. 1.0 when there is nothing to tell (no unit, a complex unit
// without the kind's part, any other element); -1.0 when the unit cannot be
// used. `depth` counts the conversion-based levels walked so far.
double St_UnitFactorOf(const St_DataElement* unit, St_UnitKind kind, int depth = 0);

// Base of the unit elements; no parameters of its own, named " ".
class St_Unit : public St_SupElement {
public:
    const char* name() const override { return " "; }
    // Metres per unit; -1.0 when the unit is not a length unit.
    virtual double getLengthFactor() const { return -1.0; }
    // Radians per unit; -1.0 when the unit is not a plane-angle unit.
    virtual double getAngleFactor() const { return -1.0; }
    // The factor of the kind (the two above).
    double factorOf(St_UnitKind kind) const {
        return kind == St_UnitKind::Length ? getLengthFactor() : getAngleFactor();
    }

protected:
    // True the first time it is asked for this element: the unit's warning
    // is given once.
    bool firstWarning() const {
        const bool first = !warned_;
        warned_ = true;
        return first;
    }

private:
    mutable bool warned_ = false;
};

// NAMED_UNIT(#dimensions); written only. Without dimensions it is written
// NAMED_UNIT(*), the form beside an SI_UNIT part (which derives them).
class St_NamedUnit : public St_Unit {
    // dimensions is "*" beside SI_UNIT, which derives it.
    ST_ENTITY(St_NamedUnit, "NAMED_UNIT", "NMDUNT")
    St_NamedUnit() = default;
    explicit St_NamedUnit(St_DataElement* dims) : dimensions(dims) {}
    St_DataElement* dimensions = nullptr;
};

// SI_UNIT(prefix, name) as a part of a complex unit.
class St_SIUnit : public St_Unit {
    ST_ENTITY(St_SIUnit, "SI_UNIT", "SUNT")
    St_SIUnit() = default;
    St_SIUnit(int32_t prefixCode, int32_t nameCode) : prefix(prefixCode), unitName(nameCode) {}

    // The prefix factor when the name is .METRE. (.RADIAN.), else -1.0; also
    // -1.0 for a prefix that is none.
    double getLengthFactor() const override;
    double getAngleFactor() const override;
    // The same, and a warning naming the record `owner` the first time the
    // unit is used as the kind while of another name or with a prefix that
    // is none.
    double usedAs(St_UnitKind kind, int32_t owner) const;

    St_Enum prefix;
    St_Enum unitName;
};

// SI_UNIT(*, prefix, name) written as a record of its own.
class St_SIUnitRecord : public St_SIUnit {
    ST_ENTITY(St_SIUnitRecord, "SI_UNIT", "SUNT")
    St_SIUnitRecord() = default;
    St_SIUnitRecord(int32_t prefixCode, int32_t nameCode) : St_SIUnit(prefixCode, nameCode) {}
};

class St_LengthUnit : public St_Unit {
    ST_ENTITY(St_LengthUnit, "LENGTH_UNIT", "LNGUNT")
};

class St_PlaneAngleUnit : public St_Unit {
    ST_ENTITY(St_PlaneAngleUnit, "PLANE_ANGLE_UNIT", "PLANUN")
};

class St_SolidAngleUnit : public St_Unit {
    ST_ENTITY(St_SolidAngleUnit, "SOLID_ANGLE_UNIT", "SLANUN")
};

// CONVERSION_BASED_UNIT('name', #conversion_factor): a measure with unit,
// whose own unit may be conversion-based again (followed up to
// St_kMaxUnitChain levels).
class St_ConvUnit : public St_Unit {
    ST_ENTITY(St_ConvUnit, "CONVERSION_BASED_UNIT", "CNBSUN")
    St_ConvUnit() = default;
    St_ConvUnit(const Zr_String& unitLabel, St_DataElement* factor) : label(unitLabel), conversionFactor(factor) {}

    // The measure's value times the factor of the measure's unit; -1.0
    // without a usable factor (see above), with a factor of another kind, or
    // in a cycle. Only a cycle is reported here.
    double getLengthFactor() const override;
    double getAngleFactor() const override;
    // The factor of the kind, `depth` levels down a chain of conversions, of
    // a unit that has the kind's part: a factor that cannot be used, also
    // one of another kind, is reported naming the record `owner`.
    double factorAt(St_UnitKind kind, int depth, int32_t owner) const;
    // The unit's name as written in the file.
    Zr_String getName() const { return label; }

    St_Label label;
    St_DataElement* conversionFactor = nullptr;

private:
    double evaluate(St_UnitKind kind, int depth, int32_t owner, bool report) const;
};

// A unit written as the complex instance of its parts, (p1 p2 p3). It owns the
// parts until they are written (the writer hands them to the repository).
class St_UniversalUnit : public St_SupElement {
    ST_ENTITY(St_UniversalUnit, " ", " ")
    St_UniversalUnit() = default;
    // Keeps the parts in the order given; null parts are left out.
    St_UniversalUnit(St_DataElement* part1, St_DataElement* part2, St_DataElement* part3);
    St_UniversalUnit(const St_UniversalUnit&) = delete;
    St_UniversalUnit& operator=(const St_UniversalUnit&) = delete;
    ~St_UniversalUnit() override;

    TARVDynamicArray<St_DataElement*> parts;
};

// DIMENSIONAL_EXPONENTS(length, mass, time, current, temperature, amount,
// luminous intensity).
class St_DimensionalExp : public St_SupElement {
    ST_ENTITY(St_DimensionalExp, "DIMENSIONAL_EXPONENTS", "DMNEXP")
    St_DimensionalExp() = default;
    St_DimensionalExp(double l, double m, double t, double i, double th, double n, double lv)
        : length(l), mass(m), time(t), current(i), temperature(th), amount(n), luminous(lv) {}

    double length = 0.0;
    double mass = 0.0;
    double time = 0.0;
    double current = 0.0;
    double temperature = 0.0;
    double amount = 0.0;
    double luminous = 0.0;
};

using St_SIUnitCreator = St_Creator<St_SIUnit>;
using St_SIUnitRecordCreator = St_Creator<St_SIUnitRecord>;
using St_PlaneAngleUnitCreator = St_Creator<St_PlaneAngleUnit>;
using St_ConvUnitCreator = St_Creator<St_ConvUnit>;
using St_DimensionalExpCreator = St_Creator<St_DimensionalExp>;
