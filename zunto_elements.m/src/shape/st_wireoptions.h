// The read options that decide how a body of wires goes to the host: the
// read-class switches (Zunto_Read_Class2Wires, Zunto_Read_Class3Wires), the
// explode switches (Zunto_Import_Explode_Class2Wires,
// Zunto_Import_Explode_Class3Wires) and the vertex merge
// (Zunto_Read_MergeWireDuplVertices). Every one of them is on in the
// engine's defaults (st_optiondoc.cpp), and an option the engine has not
// registered counts as that default: only an option present and false is
// off. So a body of wires read before or without an engine start is
// exploded and merged as it is after one.
#pragma once

#include "TARVOptions.h"

// The option is absent or on.
inline bool St_WireOptionOn(const char* key) {
    return TARVOptionUtils::GetBoolValue(TARVInternalOptionManager::GetOption(TARVString(key)), true);
}
