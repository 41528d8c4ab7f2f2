/*
 * Reads a light and tells its colour which element uses it.
 */
#include "st_lightsource.h"

ST_TABLE(St_LightSource,
    ST_ROW(St_String, name_),
    ST_ROW(St_Reference, lightColour_));

void St_LightSource::idCallback(St_Reader*, St_DataElement* target) { St_TellColourUser(target, this); }
