// The 'name' and OPTIONAL 'description' that the records of many entities
// begin with, and their answers. The table of a class derived from
// St_Described begins with ST_DESCRIBED_ROWS.
#pragma once

#include "Zr_String.h"
#include "st_element.h"

#include <utility>

class St_Described : public St_SupElement {
public:
    const Zr_String& getName() const { return name_; }
    const Zr_String& getDescription() const { return description_; }

protected:
    St_Described() = default;
    St_Described(Zr_String name, Zr_String description)
        : name_(std::move(name)), description_(std::move(description)) {}

    Zr_String name_ = Zr_String("");
    Zr_String description_ = Zr_String("");
};

#define ST_DESCRIBED_ROWS ST_ROW(St_String, name_), ST_OPT(St_String, description_)
