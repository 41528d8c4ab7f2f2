// The engine, the host hooks, the log file and the exported entry points.
//
// TARVStepLoader starts the engine St_System::Instance and copies the host's
// architecture backup pointer into the live one; TARVStepUnloader stops it.
// Every start increments the count and registers the internal options, the
// observables and the file-property defaults again (St_OptionDoc::initialize),
// so settings made before a start are back at their defaults after it.
// A stop only decrements the count; the count has no lower bound.
#pragma once

#include "zunto.h"

#include "st_export.h"
#include "st_unitdata.h"

#include "Zr_Engine.h"

#include <cstdint>
#include <cstdio>

class St_Header;

class ZUNTO_EXPORT St_System : public Zr_Engine {
public:
    St_System();
    St_System(const St_System&) = default;
    St_System& operator=(const St_System&) = default;
    ~St_System() override;

    void startEngine() override;
    void stopEngine() override;

    int32_t startCount() const { return startCount_; }

    // The one engine of the process.
    static St_System Instance;
    // The unit state of the process (St_UnitData::process).
    static St_UnitData& unitData;

private:
    int32_t startCount_ = 0;
};

// Hooks the host may set; null at load.
class ZUNTO_EXPORT St_FuncCallBacks {
public:
    // After a HEADER section was read.
    static void (*hdrCallBack)(const St_Header&);
    // The written uncertainty; a result above 0 replaces it.
    static double (*tolCallBack)(double);
    // A shape representation set the unit data; the argument is its length factor.
    static bool (*unitCallBack)(double);

    static void reset();
};

// An optional log file offered to the host; the translator writes nothing to it.
class ZUNTO_EXPORT St_LogMgr {
public:
    explicit St_LogMgr(const char* path = nullptr);
    ~St_LogMgr();
    St_LogMgr(const St_LogMgr&) = delete;
    St_LogMgr& operator=(const St_LogMgr&) = delete;

    // Closes the current file; with a path opens it for appending. Answers
    // whether a file is open now.
    bool openFile(const char* path);
    std::FILE* getFilePtr() const { return fp_; }
    // Closes the current file, if any.
    void reset();

    static St_LogMgr logMgr;

private:
    std::FILE* fp_ = nullptr;
};

// The engine's entry points are declared in zunto.h.
