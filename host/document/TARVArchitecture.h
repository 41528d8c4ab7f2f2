// Architecture callback globals of the host document library. Their meaning
// is the host's; plug-ins copy the backup into the live pointer.
#pragma once

using TARVArchitectureFn = int (*)(char*& , char*& , double&, int&);

extern "C" {
extern TARVArchitectureFn TARVArchitecture_fct;
extern TARVArchitectureFn TARVArchitecture_fctBackup;
}
