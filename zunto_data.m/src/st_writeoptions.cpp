#include "st_writeoptions.h"

#include "TARVOptions.h"
#include "st_optiondoc.h"

bool St_WriteOptions::shortNames() { return TARVOptionUtils::GetBoolValue(St_OptionDoc::WriteShortName); }
