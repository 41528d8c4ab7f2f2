/*
 * Maps the parameters of the three reflectance records to fields, each subtype's table repeating
 * its base's rows first, and tells a resolved specular colour its user.
 */
#include "st_surstylereflectamb.h"

ST_TABLE(St_SurStyReflectAmbient,
    ST_ROW(St_Real, ambient_));

ST_TABLE(St_SurStyReflectAmbientDiffuse,
    ST_ROW(St_Real, ambient_),
    ST_ROW(St_Real, diffuse_));

ST_TABLE(St_SurStyReflectAmbientDiffuseSpecular,
    ST_ROW(St_Real, ambient_),
    ST_ROW(St_Real, diffuse_),
    ST_ROW(St_Real, specular_),
    ST_ROW(St_Real, exponent_),
    ST_ROW(St_Reference, colour_));

void St_SurStyReflectAmbientDiffuseSpecular::idCallback(St_Reader*, St_DataElement* target) {
    St_TellColourUser(target, this);
}
