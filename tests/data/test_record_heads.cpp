// The repository remembers the entity names of the record heads it read, by
// the bytes they begin with, and takes a name's end from there when the same
// bytes come again. A record read after heads whose names look alike (the
// same first eight bytes, one a prefix of another, the same letters with
// another end) gives what it gives read first, when nothing is remembered.
#include "test_file_read.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace testfile;

namespace {

// Record bodies ("NAME(...)") that read without an error.
const char* const kReadable[] = {
    "SURFACE_STYLE_USAGE(.BOTH.,$)",
    "SURFACE_SIDE_STYLE('',())",
    "SURFACE_STYLE_FILL_AREA($)",
    "SURFACE_STYLE_USAGE_X(1)",
    "SURFACE_STYLE_USAG(1)",
    "SURFACE_(1)",
    "SURFACE(1)",
    "SURFACE_STYLE_USAGE (1)",
    "SURFACE_STYLE_USAGE\t(1)",
    "A(1)",
    "AB(1)",
    "ABCDEFG(1)",
    "ABCDEFGH(1)",
    "ABCDEFGHI(1)",
    "ABCDEFGH1(1)",
    "ABCDEFGH_(1)",
    "abcdefgh(1)",
    "ABCDEFGHIJKLMNOP(1)",
    "ABCDEFGHIJKLMNOPQ(1)",
    "ABCDEFGHIJKLMNOPQRSTUVW(1)",
    "ABCDEFGHIJKLMNOPQRSTUVWX(1)",
    "ABCDEFGHIJKLMNOPQRSTUVWXYZ_ABCD(1)",
    "ABCDEFGHIJKLMNOPQRSTUVWXYZ_ABCDE(1)",
    "ABCDEFGHIJKLMNOPQRSTUVWXYZ_ABCDEF(1)",
    "ABCDEFGHIJKLMNOPQRSTUVWXYZ_ABCDEFGHIJKLMN(1)",
    "ABCDEFGHIJKLMNOPQRSTUVWXYZ_ABCDEFGHIJKLMNO(1)",
    "ABCDEFGHIJKLMNOPQRSTUVWXYZ_ABCDEFGHIJKLMNX(1)",
    "!USER_DEFINED(1)",
    "!USER_DEFINED_(1)",
    "!USER(1)",
    "CARTESIAN_POINT('',(1.,2.,3.))",
    "CARTESIAN_POINT('NONE',(1.,2.,3.))",
    "CARTESIAN_POINTS('',(1.,2.,3.))",
    "DIRECTION('',(0.,0.,1.))",
    "DIRECTIONS(1)",
    "LINE(1)",
    "LINES(1)",
    // The bytes of a longer name remembered, up to a "(" after the list.
    "ABCDEFGHIJKLMNOPQRSTUVWX(1,2,34)(5)",
    "ABCDEFGH(1,2,34)(5)",
    "ABCDEFGH(1,2,34) (5)",
    "ABCDEFGHIJ",
    "ABCDEFGHIJ ",
    "ABCDEFGHIJ(",
    "ABCDEFG",
    "(A(1)B(2))",
};

// Bodies that end the read with an error.
const char* const kRefused[] = {
    "ABCDEFGHIJ-(1)", "ABCDEFGHIJ ABCDEFGHIJ(1)", "'ABCDEFGHIJ'(1)", "1ABCDEFGHIJ(1)", "ABCDEFGHIJ.(1)", "",
};

std::string record(int id, const std::string& body) { return "#" + std::to_string(id) + "=" + body + ";\n"; }

// Every readable body twice, numbered from 1001, so that each name is
// remembered, with its look-alikes after it.
std::string warmUp() {
    std::string text;
    int id = 1001;
    for (int round = 0; round < 2; ++round)
        for (const char* body : kReadable) text += record(id++, body);
    return text;
}

std::vector<std::string> joined(const std::vector<std::string>& a, const std::vector<std::string>& b) {
    std::vector<std::string> all = a;
    all.insert(all.end(), b.begin(), b.end());
    return all;
}

// The body read after the records of first (numbered from 1001) gives what
// it gives read alone.
void expectAsAlone(const std::string& body, const std::string& first = warmUp()) {
    SCOPED_TRACE(body);
    const std::unique_ptr<Read> before = readRecords(first);
    ASSERT_TRUE(before->ok);
    const std::unique_ptr<Read> alone = readRecords(record(7, body));
    const std::unique_ptr<Read> after = readRecords(first + record(7, body));
    EXPECT_EQ(alone->ok, after->ok);
    EXPECT_EQ(after->warnings, joined(before->warnings, alone->warnings));
    EXPECT_EQ(after->errors, joined(before->errors, alone->errors));
    const St_DataElement* a = alone->byId(7);
    const St_DataElement* b = after->byId(7);
    ASSERT_EQ(a == nullptr, b == nullptr);
    if (!a) return;
    EXPECT_STREQ(a->name(), b->name());
    EXPECT_EQ(a->isGeneric(), b->isGeneric());
}

} // namespace

TEST(RecordHeads, NamesReadAfterTheirLookAlikesAsReadFirst) {
    for (const char* body : kReadable) expectAsAlone(body);
}

TEST(RecordHeads, RefusedHeadsAfterTheirLookAlikesAsReadFirst) {
    for (const char* body : kRefused) expectAsAlone(body);
}

// One look-alike remembered before the record: its bytes agree with the
// record's in all but the last word, or the record's name is a prefix of it,
// or the other way round.
TEST(RecordHeads, NamesReadAfterOneLookAlikeAsReadFirst) {
    struct Case {
        const char* remembered;
        const char* body;
    };
    const Case cases[] = {
        {"ABCDEFGHIJKLMNOPQRSTUVWXYZ_ABCDE(1)", "ABCDEFGHIJKLMNOPQRSTUVWX(1,2,34)(5)"},
        {"ABCDEFGHIJKLMNOPQRSTUVWXYZ_ABCDE(1)", "ABCDEFGHIJKLMNOPQRSTUVWXYZ_ABCDF(1)"},
        {"ABCDEFGHIJKLMNOPQRSTUVWXYZ(1)", "ABCDEFGHIJKLMNOPQR(1,2,34)(5)"},
        {"ABCDEFGHIJKLMNOP(1)", "ABCDEFGH(1,2,34)(5)"},
        {"ABCDEFGHIJKL(1)", "ABCDEFGH(1,2)(5)"},
        {"SURFACE_STYLE_USAG(1)", "SURFACE_STYLE_USAGE(1)"},
        {"SURFACE_STYLE_USAGE(1)", "SURFACE_STYLE_USAG(1)"},
        {"SURFACE_STYLE_USAGE(1)", "SURFACE_STYLE_USAGE"},
        {"SURFACE_STYLE_USAGE(1)", "SURFACE_STYLE_USAGE;"},
        {"ABCDEFGHIJ(1)", "ABCDEFGHIJ-(1)"},
        {"ABCDEFGHIJ(1)", "ABCDEFGHIJ"},
        {"LINE(1)", "LINE(2)"},
        {"LINE('',1)", "LINE('',(1))"},
    };
    for (const Case& c : cases) expectAsAlone(c.body, record(1001, c.remembered) + record(1002, c.remembered));
}

// The names come back as the file spells them, however alike, in the order
// of the file.
TEST(RecordHeads, LookAlikeNamesWrittenAsRead) {
    const std::vector<std::string> names = {
        "SURFACE_STYLE_USAGE_X", "SURFACE_STYLE_USAG",       "SURFACE_STYLE_USAGE_X", "SURFACE_STYLE_USAGE_Y",
        "SURFACE_STYLE_USAG",    "SURFACE_STYLE_USAGE_XY",   "SURFACE_",              "SURFACE_STYLE_USAGE_Y",
        "ABCDEFGH",              "ABCDEFGHI",                "ABCDEFGH",              "ABCDEFGHIJKLMNOPQRSTUVWXYZ_ABCDE",
        "ABCDEFGHIJKLMNOPQRSTUVWXYZ_ABCDF", "ABCDEFGHIJKLMNOPQRSTUVWXYZ_ABCDE", "ABCDEFGH",
    };
    std::string text, expected;
    int id = 1;
    for (int round = 0; round < 3; ++round)
        for (const std::string& n : names) {
            text += "#" + std::to_string(id) + " = " + n + "(" + std::to_string(id) + ");\n";
            if (!expected.empty()) expected += "\n";
            expected += "#" + std::to_string(id) + "=" + n + "(" + std::to_string(id) + ");";
            ++id;
        }
    const std::unique_ptr<Read> r = readRecords(text);
    ASSERT_TRUE(r->ok);
    EXPECT_TRUE(r->warnings.empty());
    EXPECT_EQ(writtenRecords(r->repo), expected);
}
