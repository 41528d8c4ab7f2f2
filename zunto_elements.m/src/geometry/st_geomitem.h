// What the named geometric items share: the name, the first parameter of
// each of their records, and the warnings an item gives of its record, each
// kind once per element.
#pragma once

#include "Zr_String.h"
#include "st_label.h"

#include <cstdarg>
#include <cstdint>

class St_DataElement;

// Narrow warning flags, for an item whose kinds of warning are sixteen at
// most: they fit in what its base leaves unused at its end.
using St_WarnFlags = uint16_t;

// Fires "Entity #n (NAME): text", the text made from fmt and args, unless
// flags holds bit; then sets it.
void St_WarnOnceV(const St_DataElement& element, unsigned& flags, unsigned bit, const char* fmt, va_list args)
    __attribute__((format(printf, 4, 0)));

// A geometric item of class Base (an element class) with its name; Flags
// holds a bit per kind of warning given.
template <typename Base, typename Flags = unsigned>
class St_GeomItem : public Base {
public:
    using Base::Base;

protected:
    // Stated first, to take the room the base leaves at its end.
    mutable Flags warned_ = 0;

public:
    St_Label label;

protected:
    // One warning of each kind (bit) per element: "Entity #n (NAME): text".
    __attribute__((format(printf, 3, 4))) void warnOnce(unsigned bit, const char* fmt, ...) const {
        va_list args;
        va_start(args, fmt);
        unsigned flags = warned_;
        St_WarnOnceV(*this, flags, bit, fmt, args);
        warned_ = static_cast<Flags>(flags);
        va_end(args);
    }
};
