// Fuzz target for the record lexer and the parameter readers and writers.
// Built as a libFuzzer target with clang (ZUNTO_LIBFUZZER), otherwise as a
// small random-mutation driver: zunto_fuzz [--seconds N] [--seed S] [files...]
#include "Zr_ErrMgr.h"
#include "Zr_StringParser.h"
#include "st_reader.h"
#include "st_source.h"
#include "st_writer.h"
#include "test_entities.h"

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <memory>
#include <random>
#include <sstream>
#include <string>
#include <vector>

namespace {

St_DataElement* typedFor(const Zr_String& name) {
    if (name == "CARTESIAN_POINT") return new TestPoint();
    if (name == "DIRECTION") return new TestDirection();
    if (name == "AXIS2_PLACEMENT_3D") return new TestAxis2();
    if (name == "POLYLINE") return new TestPolyline();
    if (name == "TRIMMED_CURVE") return new TestTrimmedCurve();
    if (name == "TEST_GRID") return new TestGridEntity();
    return nullptr;
}

void runOne(const uint8_t* data, size_t size) {
    TARVStringInputStream in(reinterpret_cast<const char*>(data), size);
    St_Reader reader;
    reader.lexer().source().install(&in);
    std::vector<std::unique_ptr<St_DataElement>> elements;
    St_Record rec;
    int records = 0;
    while (reader.getNextRecord(rec) && ++records < 10000) {
        const Zr_String& t = rec.text();
        const char* s = t.c_str();
        const size_t n = t.length();
        size_t open = 0;
        while (open < n && s[open] != '(') ++open;
        size_t eq = 0;
        while (eq < open && s[eq] != '=') ++eq;
        if (n == 0 || s[0] != '#' || eq >= open) continue;
        const int32_t id = Zr_StringParser::intValue(s + 1, eq - 1);
        size_t nameStart = eq + 1;
        while (nameStart < open && (s[nameStart] == ' ' || s[nameStart] == '!')) ++nameStart;
        const Zr_String name(s + nameStart, open - nameStart);
        St_DataElement* e = typedFor(name);
        if (!e) e = reader.createElement(name, &reader, false);
        e->setID(id);
        TARVStringInputStream params(s + open, n - open);
        reader.setCurrentRecord(e);
        try {
            e->read(&params, &reader);
        } catch (const Zr_Exception&) {
            reader.forgetOwner(e);
            delete e;
            continue;
        }
        if (id <= 0 || !reader.addElement(static_cast<uint32_t>(id), e)) {
            reader.forgetOwner(e);
            delete e;
            continue;
        }
        elements.emplace_back(e);
    }
    TARVStringOutputStream out;
    St_Writer writer(nullptr, out);
    for (auto& e : elements) {
        e->write(writer.formatter(), &writer);
        writer.formatter() << ";\n";
    }
    TARVRecorder::clear();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    runOne(data, size);
    return 0;
}

#ifndef ZUNTO_LIBFUZZER

namespace {

const char* kSeeds[] = {
    "ISO-10303-21;\nHEADER;\nENDSEC;\nDATA;\n#1=CARTESIAN_POINT('',(0.,1.,2.));\n#2=DIRECTION('',(0.,0.,1.));\n"
    "#3=AXIS2_PLACEMENT_3D('a',#1,#2,#2);\n#4=POLYLINE('',(#1,#5,#1));\n#5=CARTESIAN_POINT('p''q',(1.E-3,2.5,-3.));\nENDSEC;\n",
    "#6=TRIMMED_CURVE($,#7,(#1),(PARAMETER_VALUE(0.5),#5),.T.,.PARAMETER.);\n#7=CIRCLE('',#3,10.);\n",
    "#8=TEST_GRID(((1.,2.),(3.,4.)),((#1,#5),(#5,#1)),(1,2),('x','y'),*,$,3,LENGTH_MEASURE(1.5),CARTESIAN_POINT('',(1.,2.,3.)));\n",
    "#9=(BOUNDED_CURVE()B_SPLINE_CURVE(1,(#1,#5),.UNSPECIFIED.,.F.,.F.)CURVE()RATIONAL_B_SPLINE_CURVE((1.,1.)));\n",
    "#10=UNKNOWN(1,'a''b',#5,.T.,*,$,(3,(4,(5))),!USER(1),.MADE.,'it's' ,/* c */ 2);\n",
};

std::string mutate(std::string s, std::mt19937& rng) {
    static const char special[] = "'(),;#$*./\\=!\"EX0123456789 \t\n";
    std::uniform_int_distribution<int> op(0, 6);
    const int count = 1 + static_cast<int>(rng() % 8);
    for (int k = 0; k < count; ++k) {
        const size_t pos = s.empty() ? 0 : rng() % (s.size() + 1);
        switch (op(rng)) {
        case 0: if (!s.empty() && pos < s.size()) s[pos] = static_cast<char>(rng() & 0xFF); break;
        case 1: s.insert(pos, 1, special[rng() % (sizeof special - 1)]); break;
        case 2: if (pos < s.size()) s.erase(pos, 1 + rng() % 8); break;
        case 3: s.resize(pos); break;
        case 4: {
            if (s.empty()) break;
            const size_t a = rng() % s.size();
            const size_t len = 1 + rng() % 64;
            s.insert(pos, s.substr(a, len));
            break;
        }
        case 5: s.insert(pos, std::string(1 + rng() % 200, (rng() & 1) ? '(' : ')')); break;
        case 6: s.insert(pos, "''"); break;
        }
    }
    return s;
}

} // namespace

int main(int argc, char** argv) {
    double seconds = 10;
    unsigned seed = 12345;
    std::vector<std::string> pool(std::begin(kSeeds), std::end(kSeeds));
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--seconds") == 0 && i + 1 < argc) seconds = std::atof(argv[++i]);
        else if (std::strcmp(argv[i], "--seed") == 0 && i + 1 < argc) seed = static_cast<unsigned>(std::atoi(argv[++i]));
        else {
            std::ifstream f(argv[i], std::ios::binary);
            std::stringstream ss;
            ss << f.rdbuf();
            std::string text = ss.str();
            if (text.size() > 64 * 1024) text.resize(64 * 1024);
            pool.push_back(text);
        }
    }
    std::mt19937 rng(seed);
    const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    long runs = 0;
    for (const std::string& s : pool) runOne(reinterpret_cast<const uint8_t*>(s.data()), s.size());
    while (std::chrono::steady_clock::now() < end) {
        std::string input = mutate(pool[rng() % pool.size()], rng);
        runOne(reinterpret_cast<const uint8_t*>(input.data()), input.size());
        ++runs;
        if (input.size() < 8192 && rng() % 16 == 0) pool.push_back(input);
        if (pool.size() > 512) pool.erase(pool.begin() + static_cast<long>(std::size(kSeeds)));
    }
    std::printf("zunto_fuzz: %ld inputs, seed %u, clean\n", runs, seed);
    return 0;
}

#endif
