// Engine base of the host core library.
#pragma once

#include "Zr_String.h"

// A named marker; the name is the domain under which the engine's
// observables are fetched.
class Zr_Marker {
public:
    explicit Zr_Marker(const char* name) : name_(name) {}
    Zr_Marker(const Zr_Marker&) = default;
    Zr_Marker& operator=(const Zr_Marker&) = default;
    virtual ~Zr_Marker();
    const Zr_String& markerName() const { return name_; }

private:
    Zr_String name_;
};

class Zr_Engine : public Zr_Marker {
public:
    explicit Zr_Engine(const char* name) : Zr_Marker(name) {}
    Zr_Engine(const Zr_Engine&) = default;
    Zr_Engine& operator=(const Zr_Engine&) = default;
    ~Zr_Engine() override;

    // The host hands the engine its ambient settings; nothing by default.
    virtual void setAmbient(void* ambient) { ambient_ = ambient; }
    virtual void startEngine() = 0;
    virtual void stopEngine() = 0;
    virtual const char* shortName() const { return markerName().c_str(); }
    virtual const char* exportExtn() const { return "stp"; }
    virtual const char* fileSelector() const { return "*.stp;*.step"; }

private:
    void* ambient_ = nullptr;
};
