// Fuzz target for the record lexer and the parameter readers and writers.
// Built as a libFuzzer target with clang (ZUNTO_LIBFUZZER), otherwise as a
// small random-mutation driver: zunto_fuzz [--seconds N] [--seed S] [files...]
#include "Zr_ErrMgr.h"
#include "Zr_StringParser.h"
#include "st_creator.h"
#include "st_creatormap.h"
#include "st_header.h"
#include "st_reader.h"
#include "st_repository.h"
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

// Typed test classes take some names, through the keyword table, so that the
// typed parameter slots are fuzzed beside the generic values.
void wireTypedClasses() {
    static bool done = false;
    if (done) return;
    done = true;
    struct {
        const char* key;
        const St_ElementCreator* creator;
    } rows[] = {{"CARTESIAN_POINT", St_Creator<TestPoint>::instance()},     {"DIRECTION", St_Creator<TestDirection>::instance()},
                {"AXIS2_PLACEMENT_3D", St_Creator<TestAxis2>::instance()},  {"POLYLINE", St_Creator<TestPolyline>::instance()},
                {"TRIMMED_CURVE", St_Creator<TestTrimmedCurve>::instance()}, {"B_SPLINE_CURVEcompound_data", St_Creator<TestGridEntity>::instance()}};
    for (auto& r : rows)
        if (St_HashPair* p = St_CreatorMap::findCreator(r.key, static_cast<uint32_t>(std::strlen(r.key) + 1)))
            p->creator = const_cast<St_ElementCreator*>(r.creator);
}

// Reads the bytes as a whole exchange file (envelope, HEADER, DATA) and
// writes what was read back.
void runOne(const uint8_t* data, size_t size) {
    wireTypedClasses();
    TARVStringInputStream in(reinterpret_cast<const char*>(data), size);
    St_Header header;
    St_Repository repo;
    try {
        St_Reader reader(nullptr, &in, &header);
        repo.readDataSection(&reader);
    } catch (const Zr_Exception&) {
    }
    TARVStringOutputStream out;
    {
        St_Writer writer(nullptr, out);
        writer.writeExchangeFile(repo, &header, true);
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
    "ISO-10303-21;HEADER;ENDSEC;DATA;#6=TRIMMED_CURVE($,#7,(#1),(PARAMETER_VALUE(0.5),#5),.T.,.PARAMETER.);\n#7=CIRCLE('',#3,10.);\n",
    "ISO-10303-21;HEADER;FILE_NAME('a','b',('c'),('d'),'e','f','g');ENDSEC;DATA;#8=TEST_GRID(((1.,2.),(3.,4.)),((#1,#5),(#5,#1)),(1,2),('x','y'),*,$,3,LENGTH_MEASURE(1.5),CARTESIAN_POINT('',(1.,2.,3.)));\n",
    "ISO-10303-21;HEADER;FILE_SCHEMA(('X'));ENDSEC;DATA;#9=(BOUNDED_CURVE()B_SPLINE_CURVE(1,(#1,#5),.UNSPECIFIED.,.F.,.F.)CURVE()RATIONAL_B_SPLINE_CURVE((1.,1.)));\n",
    "ISO-10303-21;HEADER;ENDSEC;DATA;#10=UNKNOWN(1,'a''b',#5,.T.,*,$,(3,(4,(5))),!USER(1),.MADE.,'it's' ,/* c */ 2);\n",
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
