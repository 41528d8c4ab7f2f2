/*
 * Names the measure types, binds the parameters of the measures with unit to their members, and
 * answers the factor of a measure's unit through St_UnitFactorOf.
 */
#include "st_measures.h"

#include "st_units.h"

const char* const St_LenMeasureName = "LENGTH_MEASURE";
const char* const St_PlaneAngMeasureName = "PLANE_ANGLE_MEASURE";
const char* const St_PositiveLenMeasureName = "POSITIVE_LENGTH_MEASURE";

ST_TABLE(St_LenMeasureWUnit,
    ST_ROW(St_Typed, value),
    ST_ROW(St_Reference, unit));

ST_TABLE(St_PlnAngMeasureWUnit,
    ST_ROW(St_Typed, value),
    ST_ROW(St_Reference, unit));

ST_TABLE(St_UncertaintyMeasrWUnit,
    ST_ROW(St_Typed, value),
    ST_ROW(St_Reference, unit),
    ST_ROW(St_String, label),
    ST_OPT(St_String, description));

double St_LenMeasureWUnit::getUnitFactor() const { return getUnitFactor(0); }

// The depth is handed on so that nested conversion-based units keep their count; the call without
// arguments starts it at 0.
double St_LenMeasureWUnit::getUnitFactor(int depth) const { return St_UnitFactorOf(unit, St_UnitKind::Length, depth); }

double St_PlnAngMeasureWUnit::getUnitFactor() const { return getUnitFactor(0); }

double St_PlnAngMeasureWUnit::getUnitFactor(int depth) const {
    return St_UnitFactorOf(unit, St_UnitKind::PlaneAngle, depth);
}
