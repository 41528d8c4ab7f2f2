// One engine start for the life of the object, matched by a stop.
#pragma once

#include "st_system.h"

struct EngineSession {
    EngineSession() { TARVStepLoader(); }
    ~EngineSession() { TARVStepUnloader(); }
    EngineSession(const EngineSession&) = delete;
    EngineSession& operator=(const EngineSession&) = delete;
};
