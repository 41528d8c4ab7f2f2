#include "Zr_ErrMgr.h"
#include "st_header.h"
#include "st_reader.h"
#include "st_repository.h"
#include "st_writer.h"
#include "test_entities.h"
#include "test_file_read.h"
#include "zunto_engine.h"

#include <gtest/gtest.h>

#include <cstring>
#include <set>
#include <sstream>
#include <string>

namespace {

// Instance labels "#n=" of a written file, in order.
std::vector<int> labels(const std::string& text) {
    std::vector<int> out;
    std::istringstream in(text);
    std::string line;
    while (std::getline(in, line))
        if (line.size() > 1 && line[0] == '#') out.push_back(std::stoi(line.substr(1)));
    return out;
}

std::string writeAll(St_Repository& repo, St_Header* header) {
    TARVStringOutputStream out;
    {
        St_Writer w(nullptr, out);
        EXPECT_TRUE(w.writeExchangeFile(repo, header, true));
    }
    return out.text();
}

// A new polyline appended to the repository, through a new point and the
// repository's first element.
struct NewLine {
    TestPolyline* line;
    TestPoint* point;
};
NewLine appendNewLine(St_Repository& repo) {
    auto* line = new TestPolyline();
    auto* point = new TestPoint();
    line->points.append(point);
    line->points.append(repo.elements()[0]);
    repo.append(line);
    return {line, point};
}

TEST(Writer, NumbersNeverRepeatAcrossReadAndNewElementsAndWrites) {
    EngineSession engine;
    // Read elements keep their numbers; new elements and targets numbered on
    // first use take numbers above all of them, also on a second write.
    const std::string text = "ISO-10303-21;HEADER;ENDSEC;DATA;#1=A(#3);#3=B();#7=C((#1,#3));ENDSEC;END-ISO-10303-21;";
    TARVStringInputStream in(text.data(), text.size());
    St_Header header;
    St_Reader reader(nullptr, &in, &header);
    St_Repository repo;
    ASSERT_TRUE(repo.readDataSection(&reader));
    const NewLine added = appendNewLine(repo);
    TestPolyline* fresh = added.line;
    TestPoint* target = added.point;
    const std::string first = writeAll(repo, &header);
    std::vector<int> ids = labels(first);
    EXPECT_EQ(std::set<int>(ids.begin(), ids.end()).size(), ids.size()) << first;
    EXPECT_EQ(ids.size(), 5u) << first;
    EXPECT_GT(fresh->getID(), 7);
    EXPECT_GT(target->getID(), 7);
    EXPECT_NE(first.find("POLYLINE('',(#" + std::to_string(target->getID()) + ",#1))"), std::string::npos) << first;

    auto* later = new TestPoint();
    repo.append(later);
    const std::string second = writeAll(repo, &header);
    ids = labels(second);
    EXPECT_EQ(std::set<int>(ids.begin(), ids.end()).size(), ids.size()) << second;
    EXPECT_EQ(ids.size(), 6u);
}

TEST(Writer, ANewElementReferredToBeforeItsPlaceIsWrittenOnce) {
    EngineSession engine;
    // Built for writing, all without numbers: the polyline comes first and
    // numbers its point on first use; the point is written at its own place.
    St_Header header;
    St_Repository repo;
    auto* line = new TestPolyline();
    auto* point = new TestPoint();
    line->points.append(point);
    repo.append(line);
    repo.append(point);
    const std::string text = writeAll(repo, &header);
    const std::vector<int> ids = labels(text);
    EXPECT_EQ(ids.size(), 2u) << text;
    EXPECT_EQ(std::set<int>(ids.begin(), ids.end()).size(), ids.size()) << text;
    EXPECT_EQ(repo.elements().size(), 2u);
    EXPECT_NE(text.find("POLYLINE('',(#" + std::to_string(point->getID()) + "))"), std::string::npos) << text;
}

// The instance numbers of the elements, in list order.
std::vector<int32_t> numbersOf(const St_Repository& repo) {
    std::vector<int32_t> ids;
    for (const St_DataElement* e : repo.elements()) ids.push_back(e ? e->getID() : 0);
    return ids;
}

void readInto(const std::string& text, St_Header& header, St_Repository& repo, bool onePass = true) {
    TARVStringInputStream in(text.data(), text.size());
    St_Reader reader(nullptr, &in, &header);
    reader.setOnePass(onePass);
    ASSERT_TRUE(repo.readDataSection(&reader)) << text;
}

TEST(Writer, RecordsAndReferencesAtAndAbove2To30AreWrittenAsRead) {
    EngineSession engine;
    // Records and references that never arrive, at 2^30 - 1, 2^30, 2^31 - 2
    // and 2^31 - 1: the rewrite is the file, and the elements keep their
    // numbers, read by the one pass or by the token scanner.
    const char* const cases[] = {
        "#1=A(#1073741824);",
        "#1073741824=A();",
        "#2147483647=A(#5);\n#5=B();",
        "#1073741823=A();\n#1073741824=B(#1073741823,#2147483646);\n#2147483647=C((#1073741824,#7),#2147483646);",
        "#2147483647=CARTESIAN_POINT('',(0.,0.,0.));\n#1073741824=POLYLINE('',(#2147483647,#2147483646));",
    };
    for (const char* records : cases) {
        for (const bool onePass : {true, false}) {
            SCOPED_TRACE(std::string(records) + (onePass ? " (one pass)" : " (scanner)"));
            St_Header header;
            St_Repository repo;
            readInto(std::string("ISO-10303-21;HEADER;ENDSEC;DATA;") + records + "ENDSEC;END-ISO-10303-21;", header, repo,
                     onePass);
            const std::vector<int32_t> before = numbersOf(repo);
            const std::string first = writeAll(repo, &header);
            EXPECT_EQ(first, std::string("ISO-10303-21;\nHEADER;\nENDSEC;\nDATA;\n") + records +
                                 "\nENDSEC;\nEND-ISO-10303-21;\n");
            EXPECT_EQ(numbersOf(repo), before);
            EXPECT_EQ(writeAll(repo, &header), first);
        }
    }
}

TEST(Writer, NewRecordsTakeTheLowestFreeNumbersWhenNoneIsLeftAbove) {
    EngineSession engine;
    // 2^31 - 1 is held: the header entity, the new polyline and the point it
    // numbers on first use take the lowest numbers held by no record and no
    // reference that never arrived (1 and 3).
    const std::string text = "ISO-10303-21;HEADER;FILE_DESCRIPTION(('x'),'2;1');ENDSEC;DATA;#2147483647=A(#1,#3);#2=B();"
                             "ENDSEC;END-ISO-10303-21;";
    St_Header header;
    St_Repository repo;
    readInto(text, header, repo);
    appendNewLine(repo);
    const std::string first = writeAll(repo, &header);
    EXPECT_EQ(testfile::dataOf(first, testfile::LineEnds::TrimLast),
              "#2147483647=A(#1,#3);\n#2=B();\n#5=POLYLINE('',(#6,#2147483647));\n#6=CARTESIAN_POINT('',(0.,0.,0.));")
        << first;
    EXPECT_EQ(header.elements()[0]->getID(), 4);
    EXPECT_EQ(numbersOf(repo), (std::vector<int32_t>{2147483647, 2, 5, 6}));
    EXPECT_EQ(writeAll(repo, &header), first);
}

TEST(Writer, TwoFilesReadIntoOneRepositoryWriteDistinctNumbers) {
    EngineSession engine;
    St_Repository repo;
    St_Header header;
    for (const char* text : {"ISO-10303-21;HEADER;ENDSEC;DATA;#1=A(#2);#2=B();ENDSEC;", "ISO-10303-21;HEADER;ENDSEC;DATA;#1=C(#2);#2=D();ENDSEC;"}) {
        TARVStringInputStream in(text, std::strlen(text));
        St_Header h;
        St_Reader reader(nullptr, &in, &h);
        ASSERT_TRUE(repo.readDataSection(&reader));
    }
    // A new record that numbers a new point before the point's place.
    auto* line = new TestPolyline();
    auto* point = new TestPoint();
    line->points.append(point);
    repo.append(line);
    repo.append(point);
    const std::string out = writeAll(repo, nullptr);
    const std::vector<int> ids = labels(out);
    ASSERT_EQ(ids.size(), 6u) << out;
    EXPECT_EQ(std::set<int>(ids.begin(), ids.end()).size(), 6u) << out;
    // Each reference still names its own file's record.
    EXPECT_NE(out.find("#1=A(#2)"), std::string::npos) << out;
    EXPECT_NE(out.find("#3=C(#4)"), std::string::npos) << out;
    EXPECT_NE(out.find("#5=POLYLINE('',(#6))"), std::string::npos) << out;
    // The numbers are the write's own: the elements keep theirs, and the
    // next write is the same.
    const std::vector<int32_t> kept = numbersOf(repo);
    EXPECT_EQ(std::vector<int32_t>(kept.begin(), kept.begin() + 4), (std::vector<int32_t>{1, 2, 1, 2}));
    EXPECT_EQ(writeAll(repo, nullptr), out);
    EXPECT_EQ(numbersOf(repo), kept);
}

// Two files read into one repository, with numbers far above the count of
// records and references (past the bitmap that finds repeats): a repeat met
// before or after such a number, or one of a reference that never arrived,
// makes the write number the records in list order; without one, the
// records are written as read.
TEST(Writer, RepeatsAmongSparseNumbersAreFound) {
    EngineSession engine;
    const struct {
        const char* first;
        const char* second;
        const char* written;
    } cases[] = {
        {"#1=A(#2);#2=B();", "#2147483000=C(#1);#1=D();", "#1=A(#2);\n#2=B();\n#3=C(#4);\n#4=D();"},
        {"#1=A(#2);#2=B();", "#1=C();#2147483000=D();", "#1=A(#2);\n#2=B();\n#3=C();\n#4=D();"},
        {"#1=A();", "#2147483000=B();", "#1=A();\n#2147483000=B();"},
        {"#1=A(#2147483000);", "#2147483000=B();", "#1=A(#2147483000);\n#2=B();"},
        {"#1=A(#2147483000);", "#2=B();", "#1=A(#2147483000);\n#2=B();"},
        {"#1=A(#5);", "#5=B();", "#1=A(#5);\n#2=B();"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.first) + " " + c.second);
        St_Repository repo;
        for (const char* records : {c.first, c.second}) {
            const std::string text = std::string("ISO-10303-21;HEADER;ENDSEC;DATA;") + records + "ENDSEC;";
            TARVStringInputStream in(text.data(), text.size());
            St_Header h;
            St_Reader reader(nullptr, &in, &h);
            ASSERT_TRUE(repo.readDataSection(&reader));
        }
        const std::string out = writeAll(repo, nullptr);
        EXPECT_EQ(testfile::dataOf(out, testfile::LineEnds::TrimLast), c.written) << out;
        EXPECT_EQ(writeAll(repo, nullptr), out);
    }
}

TEST(Writer, WritesTheEnvelopeAndSections) {
    EngineSession engine;
    St_Repository repo;
    repo.append(new TestPoint());
    const std::string text = writeAll(repo, nullptr);
    EXPECT_EQ(text, "ISO-10303-21;\nDATA;\n#1=CARTESIAN_POINT('',(0.,0.,0.));\nENDSEC;\nEND-ISO-10303-21;\n");
}

TEST(Writer, AFailedWriteIsReported) {
    EngineSession engine;
    std::FILE* full = std::fopen("/dev/full", "wb");
    if (!full) GTEST_SKIP() << "no /dev/full";
    St_Repository repo;
    for (int i = 0; i < 500; ++i) repo.append(new TestPoint());
    bool ok = true;
    {
        St_Writer w(nullptr, full);
        ok = w.writeExchangeFile(repo, nullptr, true);
    }
    std::fclose(full);
    EXPECT_FALSE(ok);
}

} // namespace
