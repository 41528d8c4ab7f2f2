// The texts of a file through `zunto header` and `zunto parse`: whatever the
// file's escapes hold (lone or reversed surrogates, code points past
// U+10FFFF), the JSON printed is well-formed UTF-8, reads as JSON and gives
// the text worked out here by hand, with U+FFFD for what is no character.
#include "json_reader.h"
#include "zunto_run.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

namespace {

using jsontest::Json;
using jsontest::JsonReader;
using jsontest::validUtf8;

const std::string kBad = "\xEF\xBF\xBD"; // U+FFFD

std::string fileWithName(const std::string& name) {
    return "ISO-10303-21;\nHEADER;\nFILE_DESCRIPTION((''),'2;1');\nFILE_NAME('" + name +
           "','2024-01-02T03:04:05',(''),(''),'','','');\nFILE_SCHEMA(('CONFIG_CONTROL_DESIGN'));\nENDSEC;\nDATA;\n"
           "#1=APPLICATION_CONTEXT('');\n#2=PRODUCT_CONTEXT('',#1,'mechanical');\n#3=PRODUCT('" +
           name + "','" + name + "','',(#2));\nENDSEC;\nEND-ISO-10303-21;\n";
}

// The printed JSON, checked to be UTF-8 and to read as JSON.
::testing::AssertionResult readJson(const RunResult& r, Json& doc) {
    if (r.exitCode != 0) return ::testing::AssertionFailure() << "exit " << r.exitCode << ": " << r.err;
    if (!validUtf8(r.out)) return ::testing::AssertionFailure() << "not UTF-8: " << r.out;
    if (!JsonReader(r.out).parseDocument(doc) || doc.kind != Json::Object)
        return ::testing::AssertionFailure() << "not a JSON object: " << r.out;
    return ::testing::AssertionSuccess();
}

} // namespace

TEST(CliTexts, EveryEscapedNameComesOutAsUtf8) {
    const struct {
        const char* what;
        const char* name; // as the file writes it
        std::string text; // UTF-8
    } cases[] = {
        {"a lone high surrogate", "a\\X2\\D800\\X0\\b", "a" + kBad + "b"},
        {"a lone low surrogate", "\\X2\\DC00\\X0\\", kBad},
        {"a high surrogate last", "end\\X2\\DBFF\\X0\\", "end" + kBad},
        {"a pair the wrong way round", "\\X2\\DE00D83D\\X0\\", kBad + kBad},
        {"halves apart", "\\X2\\D83D\\X0\\x\\X2\\DE00\\X0\\", kBad + "x" + kBad},
        {"a pair", "\\X2\\D83DDE00\\X0\\", "\xF0\x9F\x98\x80"},
        {"a pair over two runs", "\\X2\\D83D\\X0\\\\X2\\DE00\\X0\\", "\xF0\x9F\x98\x80"},
        {"above U+10FFFF", "n\\X4\\00110000\\X0\\x", "n" + kBad + "x"},
        {"the largest value", "\\X4\\FFFFFFFF0000004100000042\\X0\\", kBad + "AB"},
        {"a surrogate value", "\\X4\\0000DFFF\\X0\\", kBad},
        {"U+10FFFF", "\\X4\\0010FFFF\\X0\\", "\xF4\x8F\xBF\xBF"},
        {"raw bytes", "caf\xE9 \xC3\xA9", "caf\xC3\xA9 \xC3\xA9"},
    };
    const std::string path = tempPath("texts.stp");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_TRUE(writeWholeFile(path, fileWithName(c.name)));

        Json header;
        ASSERT_TRUE(readJson(runProgram(ZUNTO_CLI, {"header", path}), header));
        const Json* fileName = header.get("File Name");
        ASSERT_NE(fileName, nullptr);
        EXPECT_EQ(fileName->text, c.text);

        Json parse;
        ASSERT_TRUE(readJson(runProgram(ZUNTO_CLI, {"parse", path}), parse));
        const Json* products = parse.get("products");
        ASSERT_TRUE(products && products->kind == Json::Array && products->items.size() == 1u);
        const Json* id = products->items[0].get("id");
        const Json* name = products->items[0].get("name");
        ASSERT_TRUE(id && name);
        EXPECT_EQ(id->text, c.text);
        EXPECT_EQ(name->text, c.text);
    }
    std::remove(path.c_str());
}

// The command line's own texts too: a path that is not UTF-8 is printed
// with U+FFFD, in the JSON of a good read and of a failed one.
TEST(CliTexts, APathThatIsNotUtf8IsPrintedAsUtf8) {
    const std::string path = tempPath("texts_\xFF\xC3.stp");
    ASSERT_TRUE(writeWholeFile(path, fileWithName("x")));
    Json doc;
    ASSERT_TRUE(readJson(runProgram(ZUNTO_CLI, {"parse", path}), doc));
    const Json* file = doc.get("file");
    ASSERT_NE(file, nullptr);
    EXPECT_EQ(file->text, tempPath("texts_" + kBad + kBad + ".stp"));
    std::remove(path.c_str());

    const RunResult failed = runProgram(ZUNTO_CLI, {"parse", path});
    EXPECT_EQ(failed.exitCode, 1);
    EXPECT_TRUE(validUtf8(failed.out)) << failed.out;
    Json none;
    ASSERT_TRUE(JsonReader(failed.out).parseDocument(none)) << failed.out;
    const Json* error = none.get("error");
    ASSERT_NE(error, nullptr);
    EXPECT_NE(error->text.find("texts_" + kBad + kBad + ".stp"), std::string::npos) << error->text;
}
