// What the independent kernel measures of a file (`peer measure FILE`: one
// JSON object of solids, valid solids, faces, free edges, volume, area, wire
// length, box and colours), read back and compared; and the corpus
// catalogue's record of what it measured of each original file.
#pragma once

#include "zunto_run.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <map>
#include <string>
#include <vector>

namespace peermeasure {

// The kernel's program (ZUNTO_PEER), or null.
inline const char* program() {
    const char* peer = std::getenv("ZUNTO_PEER");
    return peer && *peer ? peer : nullptr;
}

constexpr const char kNoPeer[] =
    "ZUNTO_PEER is not set: it names the independent kernel's program (.ci/run builds it from ../shared/peer)";

// The peer column of the catalogue in the folder, by file name.
inline std::map<std::string, std::string> catalogue(const std::string& folder) {
    std::map<std::string, std::string> rows;
    std::ifstream in(folder + "/catalogue.tsv");
    std::string line;
    while (std::getline(in, line)) {
        const size_t tab = line.find('\t');
        const size_t last = line.rfind('\t');
        if (tab == std::string::npos) continue;
        rows[line.substr(0, tab)] = line.substr(last + 1);
    }
    return rows;
}

inline double number(const std::string& json, const std::string& key) {
    const size_t at = json.find("\"" + key + "\":");
    if (at == std::string::npos) return NAN;
    return std::strtod(json.c_str() + at + key.size() + 3, nullptr);
}

// The bracketed value of the key, brackets included; empty when absent.
inline std::string field(const std::string& json, const std::string& key, char open, char close) {
    const size_t at = json.find("\"" + key + "\":");
    if (at == std::string::npos) return std::string();
    const size_t a = json.find(open, at);
    if (a == std::string::npos) return std::string();
    int depth = 0;
    for (size_t i = a; i < json.size(); ++i) {
        if (json[i] == open) ++depth;
        if (json[i] == close && --depth == 0) return json.substr(a, i - a + 1);
    }
    return std::string();
}

inline std::vector<double> numbers(const std::string& list) {
    std::vector<double> v;
    const char* p = list.c_str();
    while (*p) {
        if ((*p >= '0' && *p <= '9') || *p == '-' || *p == '.') {
            char* end = nullptr;
            v.push_back(std::strtod(p, &end));
            p = end;
        } else {
            ++p;
        }
    }
    return v;
}

inline void expectClose(double a, double b, double rel, const std::string& what) {
    const double tol = rel * std::max({1.0, std::fabs(a), std::fabs(b)});
    EXPECT_NEAR(a, b, tol) << what;
}

// The figures of a shape the kernel builds: counts equal, volume, area,
// wire length and box within rel.
inline void expectSameShape(const std::string& got, const std::string& want, double rel, const std::string& where) {
    for (const char* key : {"solids", "valid_solids", "faces", "free_edges"})
        EXPECT_EQ(number(got, key), number(want, key)) << where << ": " << key;
    for (const char* key : {"volume", "area", "wire_length"})
        expectClose(number(got, key), number(want, key), rel, where + ": " + key);
    const std::vector<double> gb = numbers(field(got, "box", '[', ']')), wb = numbers(field(want, "box", '[', ']'));
    ASSERT_EQ(gb.size(), wb.size()) << where << ": box";
    for (size_t i = 0; i < gb.size(); ++i) expectClose(gb[i], wb[i], rel, where + ": box");
}

} // namespace peermeasure
