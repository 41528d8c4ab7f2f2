// ISO 10303-21 string encoding of 16-bit text, and ASCII text comparison.
//
// Reading (8-bit file text -> TARVString):
//   \X2\hhhh...hhhh\X0\   UTF-16 code units, 4 hex digits each, kept as
//                         they are (a lone surrogate too: it becomes U+FFFD
//                         only when the text is made UTF-8)
//   \X4\hhhhhhhh...\X0\   code points, 8 hex digits each; above 0xFFFF as a
//                         surrogate pair; a value above 0x10FFFF or a
//                         surrogate value is no character: U+FFFD
//   \X\hh                 the Latin-1 character hh
//   \S\c                  c + 0x80, for c in 0x20..0x7E
//   \PA\ .. \PI\          a code-page switch; nothing is added (\S\ is still
//                         read as Latin-1 after any of them)
//   \\                    one backslash
//   any other byte        itself, as a Latin-1 character
// Hex digits may be upper or lower case. A malformed escape is not decoded:
// its backslash is kept as text and reading goes on after it, so the rest of
// the escape comes out as plain characters. Apostrophes are not touched.
//
// Writing (TARVString -> 8-bit file text):
//   0x20..0x7E            as is, except the backslash, written \\;
//   0x00..0x1F, 0x7F..0xFF as \X\hh;
//   a run of characters above 0xFF as one \X2\hhhh...\X0\ (surrogates
//   included, unit by unit);
// with upper-case hex digits. Apostrophes are not doubled (the string
// parameter of the record does that). Reading what was written gives back
// the same TARVString, for any TARVString.
#pragma once

#include "QELMResult.h"
#include "TARVString.h"
#include "Zr_String.h"

#include <cstddef>

class TARVStringISO1030321Reader {
public:
    // Replaces out with the decoded text; a null text answers InvalidArgument
    // and leaves out alone.
    static QELMResult ConvertFromASCII(const char* text, size_t length, TARVString& out);
    static QELMResult ConvertFromASCII(const char* text, TARVString& out);
    static QELMResult ConvertFromASCII(const Zr_String& text, TARVString& out);
    // Length of the escape sequence whose backslash is at text[i], as the
    // decoding above takes it, or 0 when there is none (the backslash is then
    // plain text). Writers copy exactly these sequences and double every other
    // backslash, so that what they write decodes to what they were given.
    static size_t EscapeLength(const char* text, size_t length, size_t i);
};

class TARVStringISO1030321Writer {
public:
    // Replaces out with the encoded text.
    static QELMResult ConvertToASCII(const TARVString& text, Zr_String& out);
};

class TARVCompareUtil {
public:
    // The 16-bit text equals the 8-bit ASCII text exactly (case counts). A
    // null text equals only the empty text.
    static bool isEqual(const TARVString& a, const char* b);
    static bool isEqual(const TARVString& a, const TARVString& b) { return a == b; }
};
