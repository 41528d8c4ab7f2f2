#include "st_system.h"

#include "st_optiondoc.h"

#include "TARVArchitecture.h"

#if defined(_WIN32)
#include <windows.h>
#endif

// ---------------------------------------------------------------- engine

St_System St_System::Instance;
St_UnitData& St_System::unitData = St_UnitData::process;

St_System::St_System() : Zr_Engine("Zunto") {}
St_System::~St_System() = default;

void St_System::startEngine() {
    ++startCount_;
    St_OptionDoc::initialize();
}

void St_System::stopEngine() { --startCount_; }

// ---------------------------------------------------------------- hooks

void (*St_FuncCallBacks::hdrCallBack)(const St_Header&) = nullptr;
double (*St_FuncCallBacks::tolCallBack)(double) = nullptr;
bool (*St_FuncCallBacks::unitCallBack)(double) = nullptr;

void St_FuncCallBacks::reset() {
    hdrCallBack = nullptr;
    tolCallBack = nullptr;
    unitCallBack = nullptr;
}

// ---------------------------------------------------------------- log

St_LogMgr St_LogMgr::logMgr;

St_LogMgr::St_LogMgr(const char* path) {
    if (path) fp_ = std::fopen(path, "a");
}

St_LogMgr::~St_LogMgr() { reset(); }

bool St_LogMgr::openFile(const char* path) {
    reset();
    if (path) fp_ = std::fopen(path, "a");
    return fp_ != nullptr;
}

void St_LogMgr::reset() {
    if (fp_) {
        std::fclose(fp_);
        fp_ = nullptr;
    }
}

// ---------------------------------------------------------------- entry points

extern "C" {

int TARVStepLoader() {
    St_System::Instance.startEngine();
    TARVArchitecture_fct = TARVArchitecture_fctBackup;
    return 0;
}

int TARVStepUnloader() {
    St_System::Instance.stopEngine();
    return 0;
}

int TERVAINE_QUORVALE_ZIB2_INTERNAL_zunto() { return 1; }

} // extern "C"

#if defined(_WIN32)
BOOL WINAPI DllMain(HINSTANCE instance, DWORD reason, LPVOID) {
    if (reason == DLL_PROCESS_ATTACH) DisableThreadLibraryCalls(instance);
    return TRUE;
}
#endif
