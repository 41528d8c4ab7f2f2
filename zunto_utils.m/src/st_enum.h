// Placeholder until the enumeration table lands.
#pragma once
#include "Zr_String.h"
#include <cstddef>
class St_Enum {
public:
    enum Desc : int32_t { None = 0 };
    St_Enum(int32_t c = 0) : code_(c) {}
    int32_t getEnum() const { return code_; }
    static St_Enum fetchEnum(const Zr_String& s) { return fetchEnum(s.c_str(), s.length()); }
    static St_Enum fetchEnum(const char*, size_t) { return St_Enum(0); }
    static const char* fetchString(const St_Enum&) { return " "; }
private:
    int32_t code_;
};
