// Hostile and odd files: whatever the reader accepts is written as plain
// exchange-file text that reads back to the same values, and the rewrite of
// the rewrite is the same bytes; what cannot be kept that way is refused with
// a named error or kept with a warning naming the instance.
#include "TARVOptions.h"
#include "TARVStringISO1030321.h"
#include "Zr_ErrMgr.h"
#include "st_fileoutput.h"
#include "st_generic.h"
#include "st_header.h"
#include "st_optiondoc.h"
#include "st_reader.h"
#include "st_repository.h"
#include "st_stringout.h"
#include "st_writer.h"
#include "test_file_read.h"
#include "test_entities.h"
#include "zunto_engine.h"
#include "zunto_run.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

namespace {

const std::string kHead = "ISO-10303-21;\nHEADER;\nFILE_DESCRIPTION(('x'),'2;1');\nFILE_NAME('a','b',(''),(''),'','','');\n"
                          "FILE_SCHEMA(('S'));\nENDSEC;\nDATA;\n";

std::string file(const std::string& body) { return kHead + body + "\nENDSEC;\nEND-ISO-10303-21;\n"; }

struct Read {
    St_Header header;
    St_Repository repo;
    bool ok = false;
    std::string error;
    std::vector<std::string> warnings;
};

void readText(const std::string& text, Read& r) {
    TARVRecorder::clear();
    TARVStringInputStream in(text.data(), text.size());
    try {
        St_Reader reader(nullptr, &in, &r.header);
        r.ok = r.repo.readDataSection(&reader);
        r.error = r.repo.lastError().c_str();
    } catch (const Zr_Exception& e) {
        r.error = e.what();
    }
    r.warnings = TARVRecorder::texts(TARVRecordKind::Warning);
    TARVRecorder::clear();
}

std::string writeText(Read& r) { return testfile::writeText(r.repo, &r.header); }

// The records of the DATA section, one a line.
std::string dataOf(const std::string& text) { return testfile::dataOf(text, testfile::LineEnds::TrimLast); }

bool plainText(const std::string& s) {
    for (unsigned char c : s)
        if (c != '\n' && (c < 0x20 || c > 0x7E)) return false;
    return true;
}

struct Case {
    const char* name;
    std::string body;
    std::string written;                // the DATA records of the rewrite
    std::vector<std::string> warnings;  // one entry (a part of its text) for each warning
};

class HostileRewrite : public ::testing::TestWithParam<Case> {};

TEST_P(HostileRewrite, KeptOrWarnedAndTheRewriteIsAFixedPoint) {
    const Case& c = GetParam();
    Read first;
    readText(file(c.body), first);
    ASSERT_TRUE(first.ok) << first.error;
    const std::string w1 = writeText(first);
    EXPECT_EQ(dataOf(w1), c.written);
    EXPECT_TRUE(plainText(w1)) << w1;
    ASSERT_EQ(first.warnings.size(), c.warnings.size()) << ::testing::PrintToString(first.warnings);
    for (size_t i = 0; i < c.warnings.size(); ++i)
        EXPECT_NE(first.warnings[i].find(c.warnings[i]), std::string::npos) << first.warnings[i];

    Read second;
    readText(w1, second);
    ASSERT_TRUE(second.ok) << second.error;
    EXPECT_EQ(second.repo.elements().size(), first.repo.elements().size());
    EXPECT_EQ(writeText(second), w1);
}

INSTANTIATE_TEST_SUITE_P(
    Files, HostileRewrite,
    ::testing::Values(
        // An escape followed by an escaped apostrophe keeps both.
        Case{"escape_before_quote", "#1=FOO('\\S\\''');#2=BAR(1);", "#1=FOO('\\S\\''');\n#2=BAR(1);", {}},
        Case{"escape_before_quote_inside", "#1=FOO('a\\S\\''b',X('\\S\\'''));", "#1=FOO('a\\S\\''b',X('\\S\\''') );", {}},
        // Tokens that are no values are kept as read, each reported.
        Case{"no_values",
             "#1=FOO(1.E,NAN,-#2,#2.5);#2=BAR(1);",
             "#1=FOO(1.E,NAN,-#2,#2.5);\n#2=BAR(1);",
             {"Entity #1, parameter 1: 1.E is no value", "parameter 2: NAN", "parameter 3: -#2", "parameter 4: #2.5"}},
        Case{"name_without_list", "#1=FOO(A,B C(1));", "#1=FOO(A,B C(1));", {"parameter 1: A is no", "parameter 2: B C(1) is no"}},
        Case{"bad_enumeration", "#1=FOO(.A-B.,.T.);", "#1=FOO(.A-B.,.T.);", {"Entity #1, parameter 1: .A-B. is no value"}},
        Case{"control_byte_in_kept_token", "#1=FOO(NA\x01N);", "#1=FOO(NA N);", {"Entity #1, parameter 1: a token is cut off"}},
        // DEL is a control character too: a blank, as the rows read it.
        Case{"del_in_number", "#1=FOO(1.,\x7F" "2.);", "#1=FOO(1.,2.);", {"Entity #1, parameter 2: a token is cut off"}},
        // A ";" left out: both records, reported.
        Case{"missing_semicolon", "#1=FOO(1)#2=BAR(1);#3=BAZ(2);", "#1=FOO(1);\n#2=BAR(1);\n#3=BAZ(2);",
             {"Entity #1: no \";\" ends the record"}},
        Case{"text_after_list", "#1=FOO(1) junk;", "#1=FOO(1);", {"Entity #1: the text after its parameter list is left out: junk"}},
        Case{"no_parameter_list", "#1=FOO;", "#1=FOO();", {"Entity #1 has no parameter list"}},
        // Repairs of the tolerances, kept as read and reported.
        Case{"unescaped_apostrophe_swallows", "#1=FOO('it's);#2=BAR('x');", "#1=FOO('it''s);#2=BAR(''x');",
             {"Entity #1 is read with repairs: an apostrophe inside a string is not doubled"}},
        Case{"empty_parameters", "#1=FOO(1,,2);#2=FOO(,1);#3=FOO(1,);", "#1=FOO(1,$,2);\n#2=FOO($,1);\n#3=FOO(1,$);",
             {"Entity #1 is read with repairs: an empty parameter is read as $", "Entity #2", "Entity #3"}},
        Case{"strings_without_comma", "#1=FOO('a' 'b');", "#1=FOO('a''b');", {"two strings without a comma"}},
        Case{"unclosed_list", "#1=FOO((1,2);", "#1=FOO((1,2));", {"Entity #1 is read with repairs: the record ends inside"}},
        Case{"complex_without_parts", "#1=(1);", "#1=(1);", {"Entity #1: a complex instance holds no entity parts"}},
        // Numbers stay what they are.
        Case{"reals_beyond_double", "#1=FOO(1E999999,-1.E-400,1.E300);", "#1=FOO(1E999999,-1.E-400,1.E+300);",
             {"parameter 1: the real 1E999999 is beyond the range", "parameter 2: the real -1.E-400"}},
        Case{"exact_integers",
             "#1=FOO(9007199254740991,9007199254740993,-9007199254740993,123456789012345678901234567890);",
             "#1=FOO(9007199254740991,9007199254740993,-9007199254740993,123456789012345678901234567890);",
             {}},
        // All DATA sections are read; references reach across them.
        Case{"three_data_sections", "#1=A(1);\nENDSEC;\nDATA;\n#2=B(#1,#3);\nENDSEC;\nDATA;\n#3=C();",
             "#1=A(1);\n#2=B(#1,#3);\n#3=C();", {"The file holds 3 DATA sections"}},
        // References to instances the file does not hold keep their numbers.
        Case{"unresolved_references", "#1=FOO(#99,#1);#2=BAR((#98,#99));", "#1=FOO(#99,#1);\n#2=BAR((#98,#99));",
             {"#99 referenced by #1 is not in the file", "#98 referenced by #2 is not in the file",
              "#99 referenced by #2 is not in the file"}},
        // Bytes above 0x7F in strings: kept in the format's encoding.
        Case{"utf8_and_latin1", "#1=FOO('Gr\xC3\xBC\xC3\x9F""e','caf\xE9');", "#1=FOO('Gr\\X2\\00FC00DF\\X0\\e','caf\\X\\E9');",
             {"Unsupported character detected (0xC3) in #1 - kept as \\X2\\00FC00DF\\X0\\",
              "Unsupported character detected (0xE9) in #1 - kept as \\X\\E9"}}),
    [](const ::testing::TestParamInfo<Case>& i) { return std::string(i.param.name); });

struct Refusal {
    const char* name;
    std::string text;
    const char* error;
};

class HostileRefusal : public ::testing::TestWithParam<Refusal> {};

TEST_P(HostileRefusal, NamedError) {
    Read r;
    readText(GetParam().text, r);
    EXPECT_FALSE(r.ok);
    EXPECT_EQ(r.error, GetParam().error);
}

INSTANTIATE_TEST_SUITE_P(
    Files, HostileRefusal,
    ::testing::Values(Refusal{"quoted_keyword", file("#1='';#2=BAR(1);"), "BAD_ENTITY_NAME"},
                      Refusal{"two_words", file("#1=FOO BAR(1);"), "BAD_ENTITY_NAME"},
                      Refusal{"quoted_header_keyword", "ISO-10303-21;\nHEADER;\n'';\nENDSEC;\nDATA;\nENDSEC;\n", "STEP_BAD_HEADER"},
                      Refusal{"section_with_parameters", file("#1=A();\nENDSEC;\nDATA('s',('S'));\n#2=B();"), "STEP_BAD_DATA"},
                      Refusal{"instance_after_the_section", file("#1=A();\nENDSEC;\n#2=B();"), "STEP_BAD_DATA"},
                      Refusal{"lone_byte_order_mark_bytes", "\xEF\xBBISO-10303-21;\n", "STEP_BAD_FILE"}),
    [](const ::testing::TestParamInfo<Refusal>& i) { return std::string(i.param.name); });

TEST(Hostile, ByteOrderMarkIsPassedOver) {
    Read r;
    readText("\xEF\xBB\xBF" + file("#1=A(1);"), r);
    EXPECT_TRUE(r.ok) << r.error;
    EXPECT_TRUE(r.warnings.empty());
    EXPECT_EQ(dataOf(writeText(r)), "#1=A(1);");
}

TEST(Hostile, TypedReferencesToMissingInstancesKeepTheirNumbers) {
    // A typed reference field (and a list of references, when a class with
    // one is wired) that never finds its target is written with the number
    // the file gave, as a generic value's is, never as "$".
    Read r;
    readText(file("#1=CARTESIAN_POINT('',(0.,0.,0.));\n#2=AXIS2_PLACEMENT_3D('',#1,#98,$);\n"
                  "#3=POLYLINE('',(#1,#97,#1));\n#4=FOO(#96);"),
             r);
    ASSERT_TRUE(r.ok) << r.error;
    const std::string w1 = writeText(r);
    EXPECT_NE(w1.find("AXIS2_PLACEMENT_3D('',#1,#98,$)"), std::string::npos) << w1;
    EXPECT_NE(w1.find("POLYLINE('',(#1,#97,#1))"), std::string::npos) << w1;
    EXPECT_NE(w1.find("FOO(#96)"), std::string::npos) << w1;
    Read again;
    readText(w1, again);
    ASSERT_TRUE(again.ok);
    EXPECT_EQ(writeText(again), w1);
}

TEST(Hostile, StringsKeepTheCharactersOfTheFile) {
    // Decoded by the host's reader of the encoding, the rewrite holds the
    // characters the UTF-8 and Latin-1 bytes of the file stand for.
    Read r;
    readText(file("#1=FOO('Gr\xC3\xBC\xC3\x9F""e \xE2\x82\xAC\xF0\x9F\x98\x80','caf\xE9');"), r);
    ASSERT_TRUE(r.ok);
    const St_Value& list = static_cast<St_GenericDataElement*>(r.repo.elements()[0])->values();
    ASSERT_EQ(list.size(), 2u);
    TARVString a, b;
    TARVStringISO1030321Reader::ConvertFromASCII(list[0].text().data(), list[0].text().size(), a);
    TARVStringISO1030321Reader::ConvertFromASCII(list[1].text().data(), list[1].text().size(), b);
    EXPECT_EQ(a.u16(), std::u16string(u"Gr\u00FC\u00DFe \u20AC\xD83D\xDE00"));
    EXPECT_EQ(b.u16(), std::u16string(u"caf\u00E9"));
}

TEST(Hostile, HeaderRecordsWithoutTheirSemicolon) {
    Read r;
    readText("ISO-10303-21;\nHEADER;\nFILE_DESCRIPTION(('x'),'2;1')FILE_NAME('a','b',(''),(''),'','','');\n"
             "FILE_SCHEMA(('S'))ENDSEC;\nDATA;\n#1=A();\nENDSEC;\n",
             r);
    ASSERT_TRUE(r.ok) << r.error;
    EXPECT_EQ(r.header.elements().size(), 3u);
    ASSERT_EQ(r.warnings.size(), 2u);
    EXPECT_EQ(r.warnings[0], "Header entity FILE_DESCRIPTION: no \";\" ends the record; the text after it is read as the next record");
    EXPECT_EQ(r.warnings[1], "Header entity FILE_SCHEMA: no \";\" ends the record; the text after it is read as the next record");
    const std::string w1 = writeText(r);
    Read again;
    readText(w1, again);
    ASSERT_TRUE(again.ok);
    EXPECT_TRUE(again.warnings.empty());
    EXPECT_EQ(writeText(again), w1);
}

TEST(Hostile, LongRunsOfUtf8KeepEveryCharacter) {
    // Runs are encoded in pieces; the pieces are cut between characters.
    std::string word;
    for (int i = 0; i < 100000; ++i) word += "\xC3\xA9";
    Read r;
    readText(file("#1=FOO('" + word + "');"), r);
    ASSERT_TRUE(r.ok);
    const St_Value& list = static_cast<St_GenericDataElement*>(r.repo.elements()[0])->values();
    ASSERT_EQ(list.size(), 1u);
    TARVString text;
    TARVStringISO1030321Reader::ConvertFromASCII(list[0].text().data(), list[0].text().size(), text);
    EXPECT_EQ(text.u16(), std::u16string(100000, u'\u00E9'));
}

TEST(Hostile, AnEntityInPlaceWithoutAnEntityNameKeepsTheRecordAsRead) {
    St_Reader reader;
    TARVRecorder::clear();
    const std::string record = "#1=TEST_GRID((),(),(),(),*,$,0,0.75,NA#2.5)";
    std::unique_ptr<St_DataElement> g = TestSettleRecord(reader, record, new TestGridEntity());
    ASSERT_NE(g, nullptr);
    EXPECT_TRUE(g->isGeneric());
    EXPECT_EQ(TestWrite(g.get()), record.substr(3));
    // The typed reading names the value; the generic one keeps it as written.
    EXPECT_EQ(TARVRecorder::texts(TARVRecordKind::Warning),
              (std::vector<std::string>{"Entity #1 (TEST_GRID), parameter 9: the value is not an entity written in place "
                                        "(NA#2.5); the record is kept as read",
                                        "Entity #1, parameter 9: NA#2.5 is no value of the format; it is kept as written"}));
    TARVRecorder::clear();
}

TEST(Hostile, NewRecordsAreNumberedAboveReferencesThatNeverArrived) {
    Read r;
    readText(file("#1=FOO(#99);"), r);
    ASSERT_TRUE(r.ok);
    EXPECT_EQ(r.repo.danglingTop(), 99u);
    r.repo.append(new St_GenericDataElement(Zr_String("NEW")));
    // The three header entities take 100 to 102.
    EXPECT_EQ(dataOf(writeText(r)), "#1=FOO(#99);\n#103=NEW();");
}

TEST(Hostile, AReferenceThatNeverArrivedBindsToNoOtherFilesRecord) {
    // Two files read into one repository: the second's #5 was not in its
    // file; written as #5 it would name the first file's #5.
    Read r;
    readText(file("#5=A();"), r);
    ASSERT_TRUE(r.ok);
    const std::string second = file("#1=B(#5,#5);");
    TARVStringInputStream in(second.data(), second.size());
    St_Header header;
    {
        St_Reader reader(nullptr, &in, &header);
        ASSERT_TRUE(r.repo.readDataSection(&reader));
    }
    TARVRecorder::clear();
    // The records are numbered anew, around the 5 that names no record.
    const std::string written = writeText(r);
    EXPECT_EQ(dataOf(written), "#1=A();\n#2=B(#5,#5);");
    EXPECT_EQ(writeText(r), written);
}

// --- string literals -----------------------------------------------------------

std::u16string decoded(const std::string& text) {
    TARVString out;
    TARVStringISO1030321Reader::ConvertFromASCII(text.data(), text.size(), out);
    return out.u16();
}

// The literal's text, without its quotes and with its apostrophes un-doubled.
std::string literalText(const std::string& lit) {
    std::string t;
    for (size_t i = 1; i + 1 < lit.size(); ++i) {
        t.push_back(lit[i]);
        if (lit[i] == '\'') ++i;
    }
    return t;
}

std::string literal(const std::string& text, bool doubled) {
    TARVStringOutputStream out;
    TARVStreamFormatter f(out);
    St_WriteStringLiteral(f, text.data(), text.size(), doubled);
    return out.text();
}

TEST(HostileStrings, WrittenLiteralsDecodeToWhatTheTextDecodedTo) {
    const char* texts[] = {"\\S\\'",          "a\\S\\'b",        "\\X2\\\\X0\\",   "\\PB\\x\\PA\\", "\\",
                           "a\\",             "\\\\X\\E9",        "\\X2\\00E9",     "\\X\\4",        "\\X4\\0001F600\\X0\\",
                           "\\X4\\00110000\\X0\\", "it's \\\\ done", "tab\there",      "\\S\\\\\\",     "''"};
    for (const char* t : texts) {
        const std::string lit = literal(t, false);
        ASSERT_GE(lit.size(), 2u);
        EXPECT_EQ(lit.front(), '\'');
        EXPECT_EQ(lit.back(), '\'');
        EXPECT_TRUE(plainText(lit)) << lit;
        EXPECT_EQ(decoded(literalText(lit)), decoded(t)) << t << " written " << lit;
        // Read back and written again: the same literal.
        EXPECT_EQ(literal(literalText(lit), false), lit) << t;
    }
    // A generic string keeps its apostrophes doubled: \S\'' is the escape of
    // an apostrophe followed by nothing more.
    EXPECT_EQ(literal("\\S\\''", true), "'\\S\\'''");
    EXPECT_EQ(literal("a\\S\\''b''", true), "'a\\S\\''b'''");
}

TEST(HostileStrings, BytesAboveAsciiAsUtf8OrLatin1) {
    struct {
        const char* text;
        const char* written;
    } cases[] = {
        {"\xC3\xA9", "'\\X2\\00E9\\X0\\'"},
        {"\xF0\x9F\x98\x80\xC3\xA9", "'\\X4\\0001F600\\X0\\\\X2\\00E9\\X0\\'"},
        {"\xE9t\xE9", "'\\X\\E9t\\X\\E9'"},
        {"\xB3\xC6\xA5", "'\\X\\B3\\X\\C6\\X\\A5'"}, // not UTF-8 throughout
        {"\xED\xA0\x80", "'\\X\\ED\\X\\A0\\X\\80'"}, // a surrogate
    };
    for (const auto& c : cases) EXPECT_EQ(literal(c.text, false), c.written) << c.text;
}

// --- line layout ---------------------------------------------------------------

TEST(HostileLayout, LineOptionsAreBounded) {
    St_OutputFileState state;
    state.configure(-1, INT_MAX, INT_MAX);
    EXPECT_EQ(state.lineIncrement(), St_OutputFileState::kMaxLineIncrement);
    EXPECT_EQ(state.startLine(), St_OutputFileState::kMaxStartLine);
    state.configure(-1, INT_MIN, INT_MIN);
    EXPECT_EQ(state.lineIncrement(), 1);
    EXPECT_EQ(state.startLine(), 1);

    // Through a file: every line end becomes at most kMaxLineIncrement.
    state.configure(-1, INT_MAX, 1);
    std::FILE* f = std::tmpfile();
    ASSERT_NE(f, nullptr);
    {
        St_FileOutputStream out(f, state);
        out.write("A;\nB;\n", 6);
        out.flush();
    }
    std::rewind(f);
    std::string text(64, '\0');
    text.resize(std::fread(&text[0], 1, text.size(), f));
    std::fclose(f);
    const std::string ends(St_OutputFileState::kMaxLineIncrement, '\n');
    EXPECT_EQ(text, "A;" + ends + "B;" + ends);
}

TEST(HostileLayout, OptionsOutOfRangeAreToldAndBounded) {
    EngineSession engine;
    ASSERT_NE(St_OptionDoc::WriteLineIncrement, nullptr);
    St_OptionDoc::WriteLineIncrement->SetValue(INT_MAX);
    St_OptionDoc::WriteStartLineNo->SetValue(INT_MAX);
    TARVRecorder::clear();
    St_OutputFileState state;
    state.setFromOptions();
    const auto w = TARVRecorder::texts(TARVRecordKind::Warning);
    ASSERT_EQ(w.size(), 2u);
    EXPECT_EQ(w[0], "FileLineIncrement 2147483647 is outside 1..10; 10 is used");
    EXPECT_EQ(w[1], "FileStartLineNo 2147483647 is outside 1..10000; 10000 is used");
    EXPECT_EQ(state.lineIncrement(), 10);
    TARVRecorder::clear();

    // The writer's leading lines stop at the bound too.
    Read r;
    readText(file("#1=A();"), r);
    const std::string text = writeText(r);
    EXPECT_EQ(text.find("ISO-10303-21;"), static_cast<size_t>(St_OutputFileState::kMaxStartLine - 1));
    St_OptionDoc::WriteLineIncrement->SetValue(1);
    St_OptionDoc::WriteStartLineNo->SetValue(1);
}

TEST(HostileLayout, CommandLineWithAHugeIncrementWritesASmallFile) {
    const std::string in = tempPath("hostile_layout.stp"), out = in + ".out";
    ASSERT_TRUE(writeWholeFile(in, file("#1=A(1);\n#2=B(#1);")));
    const RunResult r = runProgram(ZUNTO_CLI, {"--set", "/Zunto/Write/FileLineIncrement=2147483647", "rewrite", in, out});
    EXPECT_EQ(r.exitCode, 0) << r.err;
    EXPECT_NE(r.err.find("FileLineIncrement 2147483647 is outside 1..10"), std::string::npos) << r.err;
    EXPECT_LT(readWholeFile(out).size(), 4096u);
    std::remove(in.c_str());
    std::remove(out.c_str());
}

} // namespace
