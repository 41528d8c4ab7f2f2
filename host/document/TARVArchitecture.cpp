#include "TARVArchitecture.h"

extern "C" {
TARVArchitectureFn TARVArchitecture_fct = nullptr;
TARVArchitectureFn TARVArchitecture_fctBackup = nullptr;
}
