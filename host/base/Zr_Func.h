// Comparisons of reals within a tolerance.
//
// equal:      |a - b| <= tol.
// lesseq:     a <= b + tol.
// notInRange: v lies outside [low, high] (bounds included in the range).
// A NaN operand is never equal, never lesseq and always out of range.
#pragma once

#include <cmath>

namespace Zr_Func {
inline bool equal(double a, double b, double tol) { return std::fabs(a - b) <= tol; }
inline bool lesseq(double a, double b, double tol) { return a <= b + tol; }
inline bool notInRange(double v, double low, double high) { return !(low <= v && v <= high); }
inline bool notInRange(int v, int low, int high) { return v < low || v > high; }
inline bool notInRange(long v, long low, long high) { return v < low || v > high; }
} // namespace Zr_Func
