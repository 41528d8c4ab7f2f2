// The repository reads a record from its bare bytes, a slice of the input
// with no terminating zero after it: every record of a file, each copied into
// a heap block of exactly its size, gives the elements, warnings, errors and
// written records of the reader's own road. Under the address sanitizer a
// read past a record's last byte stops the test.
#include "test_file_read.h"

#include <gtest/gtest.h>

#include <cstring>
#include <dirent.h>
#include <memory>
#include <string>
#include <vector>

using namespace testfile;

namespace {

struct Outcome {
    bool ok = false;
    std::string written;
    std::vector<std::string> warnings;
    std::vector<std::string> errors;
};

Outcome byTheReader(const std::string& text) {
    Read r;
    readInto(text, r);
    Outcome o;
    o.ok = r.ok;
    o.written = writtenRecords(r.repo);
    o.warnings = r.warnings;
    o.errors = r.errors;
    return o;
}

// The loop of the data section, each record handed over from a block of its
// own size (without the section's last step, the warnings about missing
// instances: the texts here refer to none).
Outcome byExactBlocks(const std::string& text) {
    TARVRecorder::clear();
    Outcome o;
    TARVStringInputStream in(text.data(), text.size());
    St_Header header;
    St_Reader reader(nullptr, &in, &header);
    St_Repository repo;
    St_Record rec;
    o.ok = reader.getNextRecord(rec) && rec.isDataBegin();
    try {
        while (o.ok) {
            reader.getNextRecord(rec);
            std::unique_ptr<char[]> block(new char[rec.size()]);
            if (rec.size()) std::memcpy(block.get(), rec.data(), rec.size());
            if (repo.processDataRecord(block.get(), rec.size(), &reader)) break;
        }
    } catch (const std::exception& e) {
        TARVError::Printf("%s", e.what());
        o.ok = false;
    }
    TARVDynamicArray<St_DataElement*> elements;
    reader.takeElements(elements);
    for (St_DataElement* e : elements) repo.append(e);
    o.written = writtenRecords(repo);
    o.warnings = TARVRecorder::texts(TARVRecordKind::Warning);
    o.errors = TARVRecorder::texts(TARVRecordKind::Error);
    TARVRecorder::clear();
    return o;
}

void expectSameRoads(const std::string& text, const std::string& what) {
    const Outcome a = byTheReader(text);
    const Outcome b = byExactBlocks(text);
    EXPECT_EQ(a.written, b.written) << what;
    EXPECT_EQ(a.warnings, b.warnings) << what;
    if (a.ok) {
        EXPECT_TRUE(b.ok) << what;
        EXPECT_TRUE(b.errors.empty()) << what;
    } else {
        // The reader names the error itself; the loop here only passes the
        // exception's text on.
        EXPECT_FALSE(b.ok) << what;
    }
}

// Records that end in every kind of value, in a head of every shape.
TEST(RecordSlices, EveryRecordEndReadsFromItsOwnBytes) {
    const char* const cases[] = {
        "#1=CARTESIAN_POINT('',(1.,2.,3.));",
        "#1=CARTESIAN_POINT('',(1.5,-2.25,3.E-5));",
        "#1=CARTESIAN_POINT('a',(0.,0.));",
        "#1=CARTESIAN_POINT(*,(1.,2.,3.));",
        "#1=DIRECTION('',(0.,0.,1.));#2=VECTOR('',#1,12.5);",
        "#1=DIRECTION('',(0.,0.,1.));#2=VECTOR('',#1,12);",
        "#1=VERTEX_POINT('',#2);#2=CARTESIAN_POINT('',(1.,2.,3.));",
        ("#1=ORIENTED_EDGE('',*,*,#4,.T.);#2=CARTESIAN_POINT('',(0.,0.,0.));#3=VERTEX_POINT('',#2);"
         "#4=EDGE_CURVE('',#3,#3,#5,.F.);#5=LINE('',#2,#6);#6=VECTOR('',#7,1.);#7=DIRECTION('',(1.,0.,0.));"),
        "#1=FOO(1);#2=FOO(12345678);#3=FOO(-7);#4=FOO(1.);",
        "#1=FOO('');#2=FOO('x');#3=FOO('it''s');#4=FOO($);#5=FOO(*);",
        "#1=FOO(.T.);#2=FOO(.UNSPECIFIED.);#3=FOO(\"0A\");",
        "#1=FOO((1,2),((3)),());#2=FOO(BAR(1));#3=FOO(BAR('q'));",
        "#1=(A()B(1)C('x'));",
        "#1 = FOO ( 1 , #2 ) ;#2=FOO(#1);",
        "#1=FOO(#2);#2=FOO(#3);#3=FOO(#1);",
        "#1234567890=FOO(1);",
        "#1=A(1);#22=AB(2);#333=ABCDEFGHIJKLMNOPQRSTUVWXYZ_ABCDEFGH(3);",
        "#1=FOO(1)#2=FOO(2);",
        "#1=FOO(1) junk;",
        "#1=FOO;",
        "#1=FOO(1);#1=FOO(2);",
        "#1=FOO(1,;",
        "#1=FOO('never closed);",
        "#1=LINE('',#2,#3);#2=CARTESIAN_POINT('',(0.,0.,0.));#3=VECTOR('',#4,1.);#4=DIRECTION('',(1.,0.,0.));",
    };
    for (const char* records : cases) {
        SCOPED_TRACE(records);
        expectSameRoads(exchangeText(records, "CONFIG_CONTROL_DESIGN"), records);
    }
}

// Every corpus file of at most 2 MB (the sanitizer runs read each twice).
TEST(RecordSlices, CorpusFilesReadFromTheirRecordsBytes) {
    const std::string dir = ZUNTO_CORPUS_DIR;
    DIR* d = dir.empty() ? nullptr : opendir(dir.c_str());
    if (!d) GTEST_SKIP() << "no corpus folder (" << dir << ")";
    std::vector<std::string> files;
    while (dirent* e = readdir(d)) {
        const std::string n = e->d_name;
        const size_t dot = n.rfind('.');
        if (dot == std::string::npos) continue;
        std::string ext = n.substr(dot + 1);
        for (char& c : ext) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        if (ext == "step" || ext == "stp") files.push_back(dir + "/" + n);
    }
    closedir(d);
    if (files.empty()) GTEST_SKIP() << "no exchange files in " << dir;
    size_t read = 0;
    for (const std::string& f : files) {
        const std::string text = slurp(f);
        if (text.size() > (2u << 20)) continue;
        SCOPED_TRACE(f);
        expectSameRoads(text, f);
        ++read;
    }
    EXPECT_GT(read, 0u);
}

} // namespace
