#include "st_writeoptions.h"

#include "TARVOptions.h"

const TARVOption* St_WriteOptions::shortName = nullptr;

bool St_WriteOptions::shortNames() { return TARVOptionUtils::GetBoolValue(shortName); }
