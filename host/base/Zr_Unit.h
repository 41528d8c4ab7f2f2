// Length units of the host base library.
//
// Zr_Unit: a value, the unit's length in millimetres (1 for millimetre, 10
// for centimetre, 25.4 for inch, 1000 for metre), and a name of at most
// kMaxName characters (longer names are cut). A default-made unit is not set
// (value 0); a unit is set when its value is a positive finite number.
// The host's default unit (getDefault) is the millimetre.
//
// a.mapTo(b) is a.value / b.value: the number of b units in one a unit, that
// is the factor that turns a length given in a into the same length in b.
// Zr_Unit::meter.mapTo(Zr_Unit::mm) is 1000. 1.0 when either unit is not set.
//
// Host unit codes (TARVUnit) and their factors in metres:
//   2 nanometre 1e-9, 3 micrometre 1e-6, 4 millimetre 0.001, 5 centimetre 0.01,
//   6 decimetre 0.1, 7 metre 1.0, 8 inch 0.0254, 9 foot 0.3048,
//   10 mile 1609.344, 11 kilometre 1000.0, 12 thousandth of an inch 2.54e-5,
//   13 millionth of an inch 2.54e-8. 0 is "no unit".
// GetZrUnitFromTARVUnit and GetTARVUnitFromZrUnit write their output only on
// success; the way back matches the unit's value (relative 1e-9), not its
// name.
#pragma once

#include "QELMResult.h"
#include "TARVString.h"

#include <cstddef>

enum TARVUnit : int {
    TARVUnitUnknown = 0,
    TARVUnitNanometer = 2,
    TARVUnitMicrometer = 3,
    TARVUnitMillimeter = 4,
    TARVUnitCentimeter = 5,
    TARVUnitDecimeter = 6,
    TARVUnitMeter = 7,
    TARVUnitInch = 8,
    TARVUnitFoot = 9,
    TARVUnitMile = 10,
    TARVUnitKilometer = 11,
    TARVUnitMil = 12,
    TARVUnitMicroinch = 13,
};

class Zr_Unit {
public:
    static constexpr size_t kMaxName = 39;

    constexpr Zr_Unit() = default;
    constexpr Zr_Unit(double millimetres, const char* name) : value_(millimetres) {
        for (size_t i = 0; name && name[i] && i < kMaxName; ++i) name_[i] = name[i];
    }

    constexpr bool IsSet() const { return value_ > 0.0 && value_ <= 1.7976931348623157e308; }
    // Length in millimetres; 0 for a unit that is not set.
    constexpr double getValue() const { return value_; }
    // Never null; "" for a unit without a name.
    constexpr const char* getName() const { return name_; }
    double mapTo(const Zr_Unit& to) const { return IsSet() && to.IsSet() ? value_ / to.value_ : 1.0; }

    // Same value and the same name.
    friend bool operator==(const Zr_Unit& a, const Zr_Unit& b);
    friend bool operator!=(const Zr_Unit& a, const Zr_Unit& b) { return !(a == b); }

    static const Zr_Unit meter; // 1000, "meter"
    static const Zr_Unit cm;    // 10, "cm"
    static const Zr_Unit mm;    // 1, "mm"
    static const Zr_Unit inch;  // 25.4, "inch"
    static Zr_Unit getDefault();

private:
    double value_ = 0.0;
    char name_[kMaxName + 1] = {};
};

inline constexpr Zr_Unit Zr_Unit::meter{1000.0, "meter"};
inline constexpr Zr_Unit Zr_Unit::cm{10.0, "cm"};
inline constexpr Zr_Unit Zr_Unit::mm{1.0, "mm"};
inline constexpr Zr_Unit Zr_Unit::inch{25.4, "inch"};

QELMResult GetZrUnitFromTARVUnit(TARVUnit code, Zr_Unit& out);
QELMResult GetTARVUnitFromZrUnit(const Zr_Unit& unit, TARVUnit& out);

// The unit of the system that wrote the file being read; TARVUnitUnknown
// until set.
void set_sending_system_unit(TARVUnit code);
TARVUnit get_sending_system_unit();

class TARVUnitValue {
public:
    explicit TARVUnitValue(TARVUnit code = TARVUnitUnknown) : code_(code) {}
    TARVUnit GetUnit() const { return code_; }
    void SetUnit(TARVUnit code) { code_ = code; }

    // The unit's display text ("Millimeter", "Inch", ...); "Unknown" for a
    // code outside the table.
    static TARVString GetUnitAsString(TARVUnit code);
    // Metres per unit; 0.0 for a code outside the table.
    static double GetMetresPerUnit(TARVUnit code);
    // The process-wide unit for written files; TARVUnitUnknown until set.
    static void SetWriteUnit(TARVUnit code);
    static TARVUnit GetWriteUnit();

private:
    TARVUnit code_;
};
