// The figures the independent kernel's "measure" prints (one JSON object).
#pragma once

#include "TARVGeom.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <string>

// The number after "key":, NaN when there is none.
inline double peerFigure(const std::string& json, const char* key) {
    const std::string k = std::string("\"") + key + "\":";
    const size_t at = json.find(k);
    return at == std::string::npos ? NAN : std::strtod(json.c_str() + at + k.size(), nullptr);
}

// The "box" is (lo, hi) within 1e-6 of its diagonal.
inline ::testing::AssertionResult peerBoxIs(const std::string& json, const TARVPoint3D& lo, const TARVPoint3D& hi) {
    const size_t at = json.find("\"box\":[");
    if (at == std::string::npos) return ::testing::AssertionFailure() << "no box in " << json;
    double b[6];
    const char* q = json.c_str() + at + 7;
    for (double& v : b) {
        char* e = nullptr;
        v = std::strtod(q, &e);
        q = e + 1;
    }
    const double tol = 1e-6 * (hi - lo).Length();
    for (int i = 0; i < 3; ++i)
        if (!(std::fabs(b[i] - lo[i]) <= tol) || !(std::fabs(b[3 + i] - hi[i]) <= tol))
            return ::testing::AssertionFailure() << "box off in coordinate " << i << ": " << json;
    return ::testing::AssertionSuccess();
}
