// Tolerances and constants of the host base library. Lengths are in
// millimetres.
//
// FuzzReal: equality of scalars, the test that a scale or unit factor is 1,
//           and a point tolerance where a pure number is compared.
// FuzzPos:  coincidence of points and the approximation of lines and conics;
//           100 * FuzzPos serves as loop tolerance.
// FuzzKnot: equality of knots and parameter-domain ends.
// FuzzSnap: closure of B-splines (scaled by 0.01 or 0.1 by its users).
#pragma once

namespace Zr_Def {
constexpr double FuzzReal = 1e-10;
constexpr double FuzzPos = 1e-6;
constexpr double FuzzKnot = 1e-10;
constexpr double FuzzSnap = 1e-3;
constexpr double TARVPI = 3.14159265358979323846;
} // namespace Zr_Def
