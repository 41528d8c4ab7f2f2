// What the topology tests share: the length scale every tag applies, set
// for a test's life, and files read from records.
#pragma once

#include "st_optiondoc.h"
#include "test_file_read.h"

// The read scale for the life of the object; unset (-1) after. The engine
// must run (testfile::EngineTest).
class LengthScale {
public:
    explicit LengthScale(double scale) { set(scale); }
    ~LengthScale() { set(-1.0); }
    LengthScale(const LengthScale&) = delete;
    LengthScale& operator=(const LengthScale&) = delete;
    // A refresh of the unit data: another scale from now on.
    void set(double scale) { St_OptionDoc::ReadScaleFactor->SetValue(scale); }
};
