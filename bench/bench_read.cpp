// Throughput of the record lexer and the parameter readers on a large
// generated file: bench_read [megabytes]
#include "Zr_ErrMgr.h"
#include "Zr_StringParser.h"
#include "st_reader.h"
#include "st_source.h"
#include "test_entities.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

namespace {

std::string makeFile(size_t megabytes) {
    std::string s = "ISO-10303-21;\nHEADER;\nENDSEC;\nDATA;\n";
    s.reserve(megabytes * 1024 * 1024 + 4096);
    int id = 1;
    char buf[512];
    while (s.size() < megabytes * 1024 * 1024) {
        const int p = id;
        std::snprintf(buf, sizeof buf, "#%d=CARTESIAN_POINT('',(%.15g,%.15g,%.15g));\n", id++, p * 0.001, p * 1.5e-7, -p * 3.25);
        s += buf;
        std::snprintf(buf, sizeof buf, "#%d=DIRECTION('',(0.,0.,1.));\n", id++);
        s += buf;
        std::snprintf(buf, sizeof buf, "#%d=AXIS2_PLACEMENT_3D('',#%d,#%d,#%d);\n", id, p, p + 1, id + 1);
        ++id;
        s += buf;
        std::snprintf(buf, sizeof buf, "#%d=EDGE_CURVE('',#%d,#%d,#%d,.T.);\n", id, p, p + 1, p + 2);
        ++id;
        s += buf;
        std::snprintf(buf, sizeof buf,
                      "#%d=B_SPLINE_CURVE_WITH_KNOTS('',3,(#%d,#%d,#%d,#%d),.UNSPECIFIED.,.F.,.F.,(4,4),(0.,1.),.UNSPECIFIED.);\n",
                      id, p, p, p, p);
        ++id;
        s += buf;
    }
    s += "ENDSEC;\nEND-ISO-10303-21;\n";
    return s;
}

double seconds(std::chrono::steady_clock::time_point a) {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - a).count();
}

} // namespace

int main(int argc, char** argv) {
    const size_t mb = argc > 1 ? static_cast<size_t>(std::atoi(argv[1])) : 100;
    const std::string file = makeFile(mb);
    const double size = static_cast<double>(file.size()) / (1024.0 * 1024.0);

    // Lexing only.
    auto t0 = std::chrono::steady_clock::now();
    size_t records = 0;
    {
        TARVStringInputStream in(file.data(), file.size());
        St_Source src(&in);
        src.source().setSkipSet(";");
        St_Record r;
        while (src.GetNextRecord(r)) ++records;
    }
    const double lex = seconds(t0);

    // Lexing and reading every record into elements.
    t0 = std::chrono::steady_clock::now();
    size_t elements = 0;
    double read = 0;
    {
        TARVStringInputStream in(file.data(), file.size());
        St_Reader reader;
        reader.lexer().source().install(&in);
        std::vector<std::unique_ptr<St_DataElement>> keep;
        keep.reserve(records);
        St_Record r;
        while (reader.getNextRecord(r)) {
            const char* s = r.text().c_str();
            const size_t n = r.text().length();
            if (n == 0 || s[0] != '#') continue;
            size_t eq = 1;
            while (eq < n && s[eq] != '=') ++eq;
            size_t open = eq;
            while (open < n && s[open] != '(') ++open;
            if (open >= n) continue;
            const Zr_String name(s + eq + 1, open - eq - 1);
            St_DataElement* e;
            if (name == "CARTESIAN_POINT") e = new TestPoint();
            else if (name == "DIRECTION") e = new TestDirection();
            else if (name == "AXIS2_PLACEMENT_3D") e = new TestAxis2();
            else e = reader.createElement(name, &reader, false);
            const int32_t id = Zr_StringParser::intValue(s + 1, eq - 1);
            e->setID(id);
            TARVStringInputStream params(s + open, n - open);
            reader.setCurrentRecord(e);
            e->read(&params, &reader);
            reader.addElement(static_cast<uint32_t>(id), e);
            keep.emplace_back(e);
            ++elements;
        }
        read = seconds(t0);
        t0 = std::chrono::steady_clock::now();
    }
    const double release = seconds(t0);
    std::printf("{\"megabytes\": %.1f, \"records\": %zu, \"elements\": %zu, \"lex_mb_s\": %.1f, \"read_mb_s\": %.1f, \"release_s\": %.2f}\n", size, records,
                elements, size / lex, size / read, release);
    return 0;
}
