#include "st_unitdata.h"

#include "TARVOptions.h"

#include <cmath>

St_UnitData St_UnitData::process;
const TARVOption* St_UnitData::readScaleFactor = nullptr;
TARVOption* St_UnitData::exportScale = nullptr;

double St_UnitData::getLengthScale() const {
    if (!readScaleFactor) return 1.0;
    const double scale = TARVOptionUtils::GetDoubleValue(readScaleFactor, -1.0);
    if (std::isfinite(scale) && scale > 0.0) return scale;
    return TARVOptionUtils::GetDoubleValue(exportScale, 1.0) * lengthFactor;
}

void St_UnitData::applyTargetUnit(const Zr_Unit& target) {
    if (exportScale) exportScale->SetValue(Zr_Unit::meter.mapTo(target));
}
