#include "st_measures.h"

#include "st_units.h"

const char* const St_LenMeasureName = "LENGTH_MEASURE";
const char* const St_PlaneAngMeasureName = "PLANE_ANGLE_MEASURE";
const char* const St_PositiveLenMeasureName = "POSITIVE_LENGTH_MEASURE";

const St_ParamRow St_LenMeasureWUnit::kParamTable[] = {
    ST_ROW(St_Typed, St_LenMeasureWUnit, value),
    ST_ROW(St_Reference, St_LenMeasureWUnit, unit),
    ST_ROW_END,
};

const St_ParamRow St_PlnAngMeasureWUnit::kParamTable[] = {
    ST_ROW(St_Typed, St_PlnAngMeasureWUnit, value),
    ST_ROW(St_Reference, St_PlnAngMeasureWUnit, unit),
    ST_ROW_END,
};

const St_ParamRow St_UncertaintyMeasrWUnit::kParamTable[] = {
    ST_ROW(St_Typed, St_UncertaintyMeasrWUnit, value),
    ST_ROW(St_Reference, St_UncertaintyMeasrWUnit, unit),
    ST_ROW(St_String, St_UncertaintyMeasrWUnit, label),
    ST_ROW_OPT(St_String, St_UncertaintyMeasrWUnit, description),
    ST_ROW_END,
};

double St_LenMeasureWUnit::getUnitFactor() const { return getUnitFactor(0); }

double St_LenMeasureWUnit::getUnitFactor(int depth) const { return St_UnitFactorOf(unit, St_UnitKind::Length, depth); }

double St_PlnAngMeasureWUnit::getUnitFactor() const { return getUnitFactor(0); }

double St_PlnAngMeasureWUnit::getUnitFactor(int depth) const {
    return St_UnitFactorOf(unit, St_UnitKind::PlaneAngle, depth);
}
