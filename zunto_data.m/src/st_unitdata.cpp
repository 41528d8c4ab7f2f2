#include "st_unitdata.h"

#include "TARVOptions.h"

#include <cmath>

St_UnitData St_UnitData::process;
const TARVOption* St_UnitData::readScaleFactor = nullptr;
const TARVOption* St_UnitData::exportScaleOption = nullptr;

double St_UnitData::getExportScale() const {
    return exportScale ? *exportScale : TARVOptionUtils::GetDoubleValue(exportScaleOption, 1.0);
}

double St_UnitData::getLengthScale() const {
    if (!readScaleFactor) return 1.0;
    const double scale = TARVOptionUtils::GetDoubleValue(readScaleFactor, -1.0);
    if (std::isfinite(scale) && scale > 0.0) return scale;
    return getExportScale() * lengthFactor;
}

void St_UnitData::applyTargetUnit(const Zr_Unit& target) {
    exportScale = Zr_Unit::meter.mapTo(target);
}
