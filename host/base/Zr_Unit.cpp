/*
 * Keeps one constant table of length units and answers the conversions between host codes, Zr_Unit
 * values and display texts from it. Lookups by code go through rowOf, while the way back from a
 * Zr_Unit searches by value. Two process-wide codes, for the sending system and for written files,
 * are stored separately and take no part in the lookups.
 */
#include "Zr_Unit.h"

#include <cmath>
#include <cstring>

namespace {

struct UnitRow {
    TARVUnit code;
    double metres;
    double millimetres;
    const char* zrName;
    const char16_t* text;
};

// Both factor columns are written out, so a new row must keep millimetres at 1000 times metres.
// zrName must fit Zr_Unit::kMaxName or it is cut.
constexpr UnitRow kUnits[] = {
    {TARVUnitNanometer, 1e-9, 1e-6, "nm", u"Nanometer"},
    {TARVUnitMicrometer, 1e-6, 1e-3, "um", u"Micrometer"},
    {TARVUnitMillimeter, 0.001, 1.0, "mm", u"Millimeter"},
    {TARVUnitCentimeter, 0.01, 10.0, "cm", u"Centimeter"},
    {TARVUnitDecimeter, 0.1, 100.0, "dm", u"Decimeter"},
    {TARVUnitMeter, 1.0, 1000.0, "meter", u"Meter"},
    {TARVUnitInch, 0.0254, 25.4, "inch", u"Inch"},
    {TARVUnitFoot, 0.3048, 304.8, "foot", u"Foot"},
    {TARVUnitMile, 1609.344, 1609344.0, "mile", u"Mile"},
    {TARVUnitKilometer, 1000.0, 1e6, "km", u"Kilometer"},
    {TARVUnitMil, 2.54e-5, 0.0254, "mil", u"Mil"},
    {TARVUnitMicroinch, 2.54e-8, 2.54e-5, "microinch", u"Microinch"},
};

// The row lives in the constant table, so the pointer stays valid; null means the code has no row,
// as for TARVUnitUnknown.
const UnitRow* rowOf(TARVUnit code) {
    for (const UnitRow& r : kUnits)
        if (r.code == code) return &r;
    return nullptr;
}

TARVUnit g_sendingSystemUnit = TARVUnitUnknown;
TARVUnit g_writeUnit = TARVUnitUnknown;

} // namespace

bool operator==(const Zr_Unit& a, const Zr_Unit& b) {
    return a.value_ == b.value_ && std::strcmp(a.name_, b.name_) == 0;
}

Zr_Unit Zr_Unit::getDefault() { return mm; }

QELMResult GetZrUnitFromTARVUnit(TARVUnit code, Zr_Unit& out) {
    const UnitRow* r = rowOf(code);
    if (!r) return QELMResult(QELMResult::Failure);
    out = Zr_Unit(r->millimetres, r->zrName);
    return QELMResult(QELMResult::Success);
}

QELMResult GetTARVUnitFromZrUnit(const Zr_Unit& unit, TARVUnit& out) {
    if (!unit.IsSet()) return QELMResult(QELMResult::Failure);
    const double v = unit.getValue();
    for (const UnitRow& r : kUnits) {
        // The tolerance scales with the row: about 2.54e-8 mm for the inch. Rows lie much further
        // apart than that, so at most one can match.
        if (std::fabs(v - r.millimetres) <= 1e-9 * r.millimetres) {
            out = r.code;
            return QELMResult(QELMResult::Success);
        }
    }
    return QELMResult(QELMResult::Failure);
}

void set_sending_system_unit(TARVUnit code) { g_sendingSystemUnit = code; }
TARVUnit get_sending_system_unit() { return g_sendingSystemUnit; }

TARVString TARVUnitValue::GetUnitAsString(TARVUnit code) {
    const UnitRow* r = rowOf(code);
    return TARVString(r ? r->text : u"Unknown");
}

double TARVUnitValue::GetMetresPerUnit(TARVUnit code) {
    const UnitRow* r = rowOf(code);
    return r ? r->metres : 0.0;
}

void TARVUnitValue::SetWriteUnit(TARVUnit code) { g_writeUnit = code; }
TARVUnit TARVUnitValue::GetWriteUnit() { return g_writeUnit; }
