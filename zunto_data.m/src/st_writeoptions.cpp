#include "st_writeoptions.h"

bool St_WriteOptions::shortNames() { return false; }
