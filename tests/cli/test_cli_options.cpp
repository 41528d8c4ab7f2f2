#include "json_reader.h"
#include "zunto_option_table.h"
#include "zunto_run.h"

#include <gtest/gtest.h>

#include <cctype>
#include <cstdlib>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace {

using jsontest::Json;
using jsontest::JsonReader;

RunResult runCli(const std::vector<std::string>& args) { return runProgram(ZUNTO_CLI, args); }

} // namespace

// The options action prints the 63 internal options of a fresh engine start,
// in registration order, with their types and defaults.
TEST(CliOptions, PrintsEveryInternalOptionAsJson) {
    const RunResult r = runCli({"options"});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    Json doc;
    ASSERT_TRUE(JsonReader(r.out).parseDocument(doc)) << r.out;
    ASSERT_EQ(doc.kind, Json::Object);
    // The internal options, then the user options' list.
    ASSERT_EQ(doc.members.size(), kExpectedOptionCount + 1);
    EXPECT_EQ(doc.members.back().first, "user_options");
    EXPECT_EQ(doc.members.back().second.kind, Json::Array);
    for (size_t i = 0; i < kExpectedOptionCount; ++i) {
        const ExpectedOption& e = kExpectedOptions[i];
        SCOPED_TRACE(e.key);
        EXPECT_EQ(doc.members[i].first, e.key);
        const Json& entry = doc.members[i].second;
        ASSERT_EQ(entry.kind, Json::Object);
        const Json* type = entry.get("type");
        const Json* value = entry.get("value");
        ASSERT_NE(type, nullptr);
        ASSERT_NE(value, nullptr);
        EXPECT_EQ(type->text, TARVValue::TypeName(e.type));
        switch (e.type) {
        case TARVValue::Bool:
            ASSERT_EQ(value->kind, Json::Bool);
            EXPECT_EQ(value->b, e.value != 0);
            break;
        case TARVValue::Int:
            ASSERT_EQ(value->kind, Json::Number);
            EXPECT_EQ(value->text.find_first_of(".eE"), std::string::npos);
            EXPECT_EQ(value->number, e.value);
            break;
        default:
            ASSERT_EQ(value->kind, Json::Number);
            // A real reads back as a real and exactly.
            EXPECT_NE(value->text.find_first_of(".eE"), std::string::npos);
            EXPECT_EQ(value->number, e.value);
        }
    }
    // Nothing went wrong inside.
    EXPECT_EQ(r.err, "");
}

// --option passes a user option by the host's name, as a host would; it
// reaches the internal options it maps to (seen in the listing), and a name
// or value the mapping refuses is a usage error naming it.
TEST(CliOptions, UserOptionsReachTheirInternalOptions) {
    RunResult r = runCli({"--option", "ReadScaleFactor=2.5", "--option", "PropagateColDownwards=true", "options"});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    Json doc;
    ASSERT_TRUE(JsonReader(r.out).parseDocument(doc)) << r.out;
    const Json* scale = doc.get("/Zunto/ReadScaleFactor");
    ASSERT_NE(scale, nullptr);
    ASSERT_NE(scale->get("value"), nullptr);
    EXPECT_EQ(scale->get("value")->number, 2.5);
    const Json* colours = doc.get("/Zunto/Read/PropagateColDownwards");
    ASSERT_NE(colours, nullptr);
    ASSERT_NE(colours->get("value"), nullptr);
    EXPECT_TRUE(colours->get("value")->b);
    const Json* rows = doc.get("user_options");
    ASSERT_NE(rows, nullptr);
    EXPECT_EQ(rows->items.size(), 48u);

    const struct {
        const char* pair;
        const char* named;
    } bad[] = {{"Foo=1", "\"Foo\""}, {"WriteLengthUnit=9", "WriteLengthUnit"}, {"FileTolerance=abc", "FileTolerance"},
               {"NOEQUALS", "NAME=VALUE"}};
    for (const auto& b : bad) {
        r = runCli({"--option", b.pair, "options"});
        EXPECT_EQ(r.exitCode, 2) << b.pair;
        EXPECT_NE(r.err.find(b.named), std::string::npos) << r.err;
        EXPECT_EQ(r.out, "") << b.pair;
    }
}

TEST(CliOptions, UsageAndBadArguments) {
    struct Case {
        std::vector<std::string> args;
        int exitCode;
        bool usageOnStdout;
    } cases[] = {
        {{"--help"}, 0, true},
        {{}, 2, false},
        {{"frobnicate"}, 2, false},
        {{"options", "extra"}, 2, false},
        {{"--help", "options"}, 2, false},
        {{"--version", "options"}, 2, false},
        {{"--set"}, 2, false},
        {{"--set", "NOEQUALS", "options"}, 2, false},
    };
    for (const Case& c : cases) {
        std::string trace;
        for (const std::string& a : c.args) trace += a + " ";
        SCOPED_TRACE(trace);
        const RunResult r = runCli(c.args);
        EXPECT_EQ(r.exitCode, c.exitCode);
        const std::string& usageStream = c.usageOnStdout ? r.out : r.err;
        EXPECT_NE(usageStream.find("usage: zunto"), std::string::npos);
        EXPECT_NE(usageStream.find("options"), std::string::npos);
        if (!c.usageOnStdout) {
            EXPECT_EQ(r.out, "");
        }
    }
}
