#include "Zr_Engine.h"

Zr_Marker::~Zr_Marker() = default;
Zr_Engine::~Zr_Engine() = default;
