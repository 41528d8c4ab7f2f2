// Number parsing of the host base library, in the number syntax of
// ISO 10303-21: [sign] digits [ "." [digits] ] [ ("E"|"e") [sign] digits ].
// A leading "." ("0.5" written ".5") is accepted too.
//
// intValue and realValue read the longest number at the start of the text,
// after leading blanks and tabs; a text that starts with no number gives 0.
// intValue saturates at the signed 32-bit range and stops at a "." (so "7."
// gives 7); realValue saturates at the largest finite double and never
// answers an infinity or NaN. isReal answers whether the whole text, and
// nothing else, is one number (integers included).
#pragma once

#include "Zr_String.h"

#include <cstddef>
#include <cstdint>

class Zr_StringParser {
public:
    static int32_t intValue(const char* s, size_t n);
    static int32_t intValue(const char* s);
    static int32_t intValue(const Zr_String& s) { return intValue(s.c_str(), s.length()); }
    static double realValue(const char* s, size_t n);
    static double realValue(const char* s);
    static double realValue(const Zr_String& s) { return realValue(s.c_str(), s.length()); }
    // The flag is the host's; 0 is the plain test.
    static bool isReal(const char* s, size_t n, int flag = 0);
    static bool isReal(const Zr_String& s, int flag = 0) { return isReal(s.c_str(), s.length(), flag); }
    // Length of the number at the start of [s, s+n) (0 when none).
    static size_t numberLength(const char* s, size_t n);
};
