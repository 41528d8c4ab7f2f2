#include "st_measures.h"

const char* const St_LenMeasureName = "LENGTH_MEASURE";
const char* const St_PlaneAngMeasureName = "PLANE_ANGLE_MEASURE";
const char* const St_PositiveLenMeasureName = "POSITIVE_LENGTH_MEASURE";
