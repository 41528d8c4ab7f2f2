// B-spline records for the curve and surface tests: a curve given by its own
// numbers, the exchange-file records that carry it, an independent de Boor
// evaluation of ISO 10303-42's curve from those numbers (on homogeneous
// points too), the reading of records through the registered classes, record
// counts of a file's text and mutated records.
#pragma once

#include "Zr_ErrMgr.h"
#include "st_curve.h"
#include "st_header.h"
#include "st_reader.h"
#include "st_repository.h"
#include "test_file_read.h"
#include "zunto_engine.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>
#include <memory>
#include <random>
#include <sstream>
#include <string>
#include <vector>

namespace bsc {

using P3 = std::array<double, 3>;

// A B-spline curve as a file lists it: distinct knots with multiplicities,
// poles, optional weights.
struct Spline {
    int p = 3;
    std::vector<P3> poles;
    std::vector<double> knots;
    std::vector<int> mults;
    std::vector<double> weights; // empty: not rational

    // The knot vector with multiplicities expanded.
    std::vector<double> flat() const {
        std::vector<double> u;
        for (size_t i = 0; i < knots.size() && i < mults.size(); ++i)
            for (int k = 0; k < mults[i]; ++k) u.push_back(knots[i]);
        return u;
    }
    double lo() const { return flat()[static_cast<size_t>(p)]; }
    double hi() const { return flat()[poles.size()]; }
};

// A homogeneous point (w x, w y, w z, w).
using H4 = std::array<double, 4>;

// de Boor's algorithm on homogeneous points, over the file knot vector
// u(0..n+p); t in [u(p), u(n)].
inline H4 deBoorH(int p, const std::vector<double>& u, const std::vector<H4>& poles, double t) {
    const int n = static_cast<int>(poles.size());
    int k = -1;
    if (t >= u[static_cast<size_t>(n)]) {
        for (int i = n - 1; i >= p; --i)
            if (u[static_cast<size_t>(i)] < u[static_cast<size_t>(i + 1)]) {
                k = i;
                break;
            }
    } else {
        for (int i = p; i < n; ++i)
            if (u[static_cast<size_t>(i)] <= t && t < u[static_cast<size_t>(i + 1)]) k = i;
    }
    if (k < 0) k = p;
    std::vector<H4> d(static_cast<size_t>(p + 1));
    for (int j = 0; j <= p; ++j) d[static_cast<size_t>(j)] = poles[static_cast<size_t>(j + k - p)];
    for (int r = 1; r <= p; ++r)
        for (int j = p; j >= r; --j) {
            const int i = j + k - p;
            const double a = (t - u[static_cast<size_t>(i)]) /
                             (u[static_cast<size_t>(i + p + 1 - r)] - u[static_cast<size_t>(i)]);
            for (int c = 0; c < 4; ++c)
                d[static_cast<size_t>(j)][static_cast<size_t>(c)] =
                    (1.0 - a) * d[static_cast<size_t>(j - 1)][static_cast<size_t>(c)] +
                    a * d[static_cast<size_t>(j)][static_cast<size_t>(c)];
        }
    return d[static_cast<size_t>(p)];
}

inline H4 homogeneous(const P3& q, double w) { return {w * q[0], w * q[1], w * q[2], w}; }
inline P3 cartesian(const H4& h) { return {h[0] / h[3], h[1] / h[3], h[2] / h[3]}; }

// The same over cartesian poles and weights (none: all 1).
inline P3 deBoor(int p, const std::vector<double>& u, const std::vector<P3>& poles, const std::vector<double>& w,
                 double t) {
    std::vector<H4> h;
    for (size_t i = 0; i < poles.size(); ++i) h.push_back(homogeneous(poles[i], w.empty() ? 1.0 : w[i]));
    return cartesian(deBoorH(p, u, h, t));
}

inline P3 eval(const Spline& s, double t) { return deBoor(s.p, s.flat(), s.poles, s.weights, t); }

inline std::string real(double v) {
    char b[64];
    std::snprintf(b, sizeof b, "%.17g", v);
    std::string s = b;
    if (s.find_first_of(".eE") == std::string::npos) s += ".";
    return s;
}

template <class T, class F>
std::string list(const std::vector<T>& v, F f) {
    std::string s = "(";
    for (size_t i = 0; i < v.size(); ++i) s += (i ? "," : "") + f(v[i]);
    return s + ")";
}

// CARTESIAN_POINT records #first.. for the poles.
inline std::string pointRecords(const std::vector<P3>& poles, int first) {
    std::string r;
    for (size_t i = 0; i < poles.size(); ++i)
        r += "#" + std::to_string(first + static_cast<int>(i)) + "=CARTESIAN_POINT('',(" + real(poles[i][0]) + "," +
             real(poles[i][1]) + "," + real(poles[i][2]) + "));\n";
    return r;
}

inline std::string refs(size_t n, int first) {
    std::string s = "(";
    for (size_t i = 0; i < n; ++i) s += (i ? ",#" : "#") + std::to_string(first + static_cast<int>(i));
    return s + ")";
}

inline std::string ints(const std::vector<int>& v) {
    return list(v, [](int x) { return std::to_string(x); });
}
inline std::string reals(const std::vector<double>& v) {
    return list(v, [](double x) { return real(x); });
}

// The simple record #id=B_SPLINE_CURVE_WITH_KNOTS(...) and its points.
inline std::string simpleRecords(const Spline& s, int id, const char* closed = ".F.") {
    return pointRecords(s.poles, 1) + "#" + std::to_string(id) + "=B_SPLINE_CURVE_WITH_KNOTS(''," +
           std::to_string(s.p) + "," + refs(s.poles.size(), 1) + ",.UNSPECIFIED.," + closed + ",.F.," +
           ints(s.mults) + "," + reals(s.knots) + ",.UNSPECIFIED.);\n";
}

// The complex instance #id=(BOUNDED_CURVE() B_SPLINE_CURVE(...)
// B_SPLINE_CURVE_WITH_KNOTS(...) CURVE() GEOMETRIC_REPRESENTATION_ITEM()
// [RATIONAL_B_SPLINE_CURVE(...)] REPRESENTATION_ITEM('')) and its points.
// The complex instance #id of the spline, its parts in the alphabetical
// order of ISO 10303-21 or with B_SPLINE_CURVE first.
inline std::string complexRecords(const Spline& s, int id, const char* closed = ".F.", bool alphabetical = true) {
    const std::string curve = "B_SPLINE_CURVE(" + std::to_string(s.p) + "," + refs(s.poles.size(), 1) +
                              ",.UNSPECIFIED.," + closed + ",.F.)";
    const std::string knots = "B_SPLINE_CURVE_WITH_KNOTS(" + ints(s.mults) + "," + reals(s.knots) + ",.UNSPECIFIED.)";
    const std::string weights = s.weights.empty() ? "" : "RATIONAL_B_SPLINE_CURVE(" + reals(s.weights) + ")";
    const std::string body =
        alphabetical ? "BOUNDED_CURVE()" + curve + knots + "CURVE()GEOMETRIC_REPRESENTATION_ITEM()" + weights +
                           "REPRESENTATION_ITEM('')"
                     : curve + knots + weights + "BOUNDED_CURVE()REPRESENTATION_ITEM('')GEOMETRIC_REPRESENTATION_ITEM()CURVE()";
    return pointRecords(s.poles, 1) + "#" + std::to_string(id) + "=(" + body + ");\n";
}

inline std::string fileOf(const std::string& records) { return testfile::exchangeText(records, "AUTOMOTIVE_DESIGN"); }

using testfile::Read;
using testfile::readText;
using testfile::takeWarnings;
inline std::unique_ptr<Read> readRecords(const std::string& records) { return readText(fileOf(records)); }
// Through the reader's own file input.
inline std::unique_ptr<Read> readFile(const std::string& path) { return testfile::readFileStream(path); }

inline double dist(const TARVPoint3D& a, const P3& b) {
    return std::sqrt((a.x() - b[0]) * (a.x() - b[0]) + (a.y() - b[1]) * (a.y() - b[1]) + (a.z() - b[2]) * (a.z() - b[2]));
}

inline double sizeOf(const std::vector<P3>& poles) {
    double m = 1.0;
    for (const P3& q : poles)
        for (double c : q) m = std::max(m, std::fabs(c));
    return m;
}

// The kernel curve's domain is [lo, hi] and it evaluates to the reference
// (u, poles, weights) at `count` + 1 parameters spread over it, within tol
// relative to the poles' size.
inline void expectCurve(const TARVCurve3DHandle& c, int p, const std::vector<double>& u, const std::vector<P3>& poles,
                        const std::vector<double>& w, const std::string& what, int count = 40, double tol = 1e-9) {
    ASSERT_TRUE(c.IsValid()) << what;
    const double lo = u[static_cast<size_t>(p)], hi = u[poles.size()];
    const Zr_Domain d = c->getDomain();
    ASSERT_TRUE(d.isFinite()) << what;
    EXPECT_NEAR(d.low(), lo, 1e-9 * std::max(1.0, std::fabs(lo))) << what;
    EXPECT_NEAR(d.high(), hi, 1e-9 * std::max(1.0, std::fabs(hi))) << what;
    const double scale = sizeOf(poles);
    for (int i = 0; i <= count; ++i) {
        const double t = lo + (hi - lo) * i / count;
        const TARVPoint3D got = c->eval(t);
        const P3 want = deBoor(p, u, poles, w, t);
        EXPECT_LE(dist(got, want), tol * scale)
            << what << " at t = " << t << ": (" << got.x() << ", " << got.y() << ", " << got.z() << ") instead of ("
            << want[0] << ", " << want[1] << ", " << want[2] << ")";
    }
}

inline void expectCurve(const TARVCurve3DHandle& c, const Spline& s, const std::string& what, int count = 40) {
    expectCurve(c, s.p, s.flat(), s.poles, s.weights, what, count);
}

// Whether some warning names the instance and holds the text.
inline bool warned(const std::vector<std::string>& warnings, int id, const std::string& text) {
    const std::string tag = "#" + std::to_string(id);
    for (const std::string& w : warnings)
        if (w.find(tag) != std::string::npos && w.find(text) != std::string::npos) return true;
    return false;
}

// Whether the texts stand in the record in this order.
inline ::testing::AssertionResult inOrder(const std::string& record, const std::vector<const char*>& texts) {
    size_t from = 0;
    for (const char* t : texts) {
        const size_t p = record.find(t, from);
        if (p == std::string::npos) return ::testing::AssertionFailure() << t << " not in order in " << record;
        from = p + std::strlen(t);
    }
    return ::testing::AssertionSuccess();
}

inline std::string joined(const std::vector<std::string>& v) {
    std::string s;
    for (const std::string& x : v) s += x + "\n";
    return s;
}

// The records of a file whose body (the text after "#n=", blanks outside
// texts left out) the predicate accepts, counted in the file's text.
template <class Accept>
size_t countRecordsOf(const std::string& path, Accept accept) {
    std::ifstream f(path, std::ios::binary);
    std::string text((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
    const size_t data = text.find("DATA;");
    size_t n = 0;
    std::string record;
    bool quoted = false;
    for (size_t i = data == std::string::npos ? 0 : data + 5; i < text.size(); ++i) {
        const char c = text[i];
        if (c == '\'') quoted = !quoted;
        if (!quoted && (c == '\n' || c == '\r' || c == ' ')) continue;
        if (!quoted && c == ';') {
            const size_t eq = record.find('=');
            if (!record.empty() && record[0] == '#' && eq != std::string::npos && accept(record.substr(eq + 1))) ++n;
            record.clear();
            continue;
        }
        record += c;
    }
    return n;
}

// The records with one token replaced, removed or repeated.
inline std::string mutated(const std::string& text, std::mt19937& rng) {
    static const char* const swaps[] = {"0",  "-1", "1",    "2",   "26",  "2147483647", "-2147483648", "1.E308", "-1.E308",
                                        "0.", "$",  "*",    "()",  "#7",  "#99",        ".T.",         ".U.",    "1.E-300",
                                        "3.", "4",  "(0.)", "(4)", "''",  "5.5",        "#100"};
    // Token boundaries: the text between the delimiters.
    std::vector<std::pair<size_t, size_t>> tokens;
    size_t start = text.find('(');
    if (start == std::string::npos) return text;
    for (size_t i = start + 1; i < text.size(); ++i) {
        size_t j = i;
        while (j < text.size() && std::string("(),;\n").find(text[j]) == std::string::npos) ++j;
        if (j > i) tokens.push_back({i, j});
        i = j;
    }
    if (tokens.empty()) return text;
    const auto& t = tokens[rng() % tokens.size()];
    std::string out = text;
    switch (rng() % 4) {
    case 0: // drop it (and a comma after it)
        out.erase(t.first, t.second - t.first + (t.second < out.size() && out[t.second] == ',' ? 1 : 0));
        break;
    case 1: // repeat it
        out.insert(t.second, "," + text.substr(t.first, t.second - t.first));
        break;
    default:
        out.replace(t.first, t.second - t.first, swaps[rng() % (sizeof swaps / sizeof swaps[0])]);
    }
    return out;
}

} // namespace bsc
