// Writing texts as ISO 10303-21 string literals.
#pragma once

#include "TARVStreamFormatter.h"

#include <cstddef>

// Writes 'text' with its apostrophes doubled (or, with quotesDoubled, taking
// the text's apostrophes as already doubled and doubling only lone ones), and
// every character that cannot stand in a string literal encoded: bytes below
// 0x20 and from 0x7F on as \X\hh, and a backslash that does not begin an
// escape sequence (\\, \X\hh, \X2\..\X0\, \X4\..\X0\, \S\c, \Pc\) as \\.
// Escape sequences already in the text are kept, so text read from a file is
// written back unchanged.
void St_WriteStringLiteral(TARVStreamFormatter& out, const char* text, size_t n, bool quotesDoubled = false);
