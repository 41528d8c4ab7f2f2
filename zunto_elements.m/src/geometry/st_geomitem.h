// What the named geometric items share: the name, the first parameter of
// each of their records, and the warnings an item gives of its record, each
// kind once per element.
#pragma once

#include "Zr_String.h"
#include "st_label.h"

#include <cstdarg>

class St_DataElement;

// Fires "Entity #n (NAME): text", the text made from fmt and args, unless
// flags holds bit; then sets it.
void St_WarnOnceV(const St_DataElement& element, unsigned& flags, unsigned bit, const char* fmt, va_list args)
    __attribute__((format(printf, 4, 0)));

// A geometric item of class Base (an element class) with its name.
template <typename Base>
class St_GeomItem : public Base {
public:
    using Base::Base;

    St_Label label;

protected:
    // One warning of each kind (bit) per element: "Entity #n (NAME): text".
    __attribute__((format(printf, 3, 4))) void warnOnce(unsigned bit, const char* fmt, ...) const {
        va_list args;
        va_start(args, fmt);
        St_WarnOnceV(*this, warned_, bit, fmt, args);
        va_end(args);
    }
    mutable unsigned warned_ = 0;
};
