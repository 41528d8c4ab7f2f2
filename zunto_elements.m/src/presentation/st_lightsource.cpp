#include "st_lightsource.h"

#include <cstring>

bool St_IsColourEntity(const St_DataElement* e) {
    static const char* const names[] = {"COLOUR_RGB", "CLRRGB", "DRAUGHTING_PRE_DEFINED_COLOUR", "DPDC",
                                        "PRE_DEFINED_COLOUR", "PRDFCL", "COLOUR_SPECIFICATION", "CLRSPC",
                                        "COLOUR"};
    const char* n = e ? e->name() : nullptr;
    if (!n) return false;
    for (const char* k : names)
        if (std::strcmp(n, k) == 0) return true;
    return false;
}

ST_TABLE(St_LightSource,
    ST_ROW(St_String, name_),
    ST_ROW(St_Reference, lightColour_));
