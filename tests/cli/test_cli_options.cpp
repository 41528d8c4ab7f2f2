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

// Usage errors are one line on stderr naming what was wrong; help goes to
// stdout, for the whole program or for one action.
TEST(CliOptions, UsageAndBadArguments) {
    struct Case {
        std::vector<std::string> args;
        int exitCode;
        const char* said; // on stdout for exit code 0, else on stderr
    } cases[] = {
        {{"--help"}, 0, "usage: zunto"},
        {{"--help", "options"}, 0, "usage: zunto [--quiet] [--option NAME=VALUE]... [--set KEY=VALUE]... options\n"},
        {{"curves", "-h"}, 0, "--samples takes a whole number from 1 to"},
        {{}, 2, "usage: zunto"},
        {{"frobnicate"}, 2, "zunto: unknown action 'frobnicate' (see zunto --help)\n"},
        {{"--frobnicate", "options"}, 2, "zunto: unknown option '--frobnicate' (see zunto --help)\n"},
        {{"options", "extra"}, 2, "zunto: options takes no arguments; got 1 (see zunto --help)\n"},
        {{"parse", "a", "b"}, 2, "zunto: parse wants FILE; got 2 arguments (see zunto --help)\n"},
        {{"rewrite", "a"}, 2, "zunto: rewrite wants IN OUT; got 1 argument (see zunto --help)\n"},
        {{"--version", "options"}, 2, "zunto: --version takes no action (see zunto --help)\n"},
        {{"--set"}, 2, "zunto: --set wants a value (see zunto --help)\n"},
        {{"--set", "NOEQUALS", "options"}, 2, "zunto: --set wants KEY=VALUE (see zunto --help)\n"},
        {{"--quiet=yes", "options"}, 2, "zunto: --quiet takes no value (see zunto --help)\n"},
        {{"--set", "No/Such/Key=1", "options"}, 2, "zunto: unknown internal option 'No/Such/Key' ('zunto options' lists them)"},
        {{"parse", "x", "--samples", "3"}, 2, "zunto: --samples applies to curves, surfaces and edges, not parse"},
    };
    for (const Case& c : cases) {
        std::string trace;
        for (const std::string& a : c.args) trace += a + " ";
        SCOPED_TRACE(trace);
        const RunResult r = runCli(c.args);
        EXPECT_EQ(r.exitCode, c.exitCode);
        const std::string& stream = c.exitCode == 0 ? r.out : r.err;
        EXPECT_NE(stream.find(c.said), std::string::npos) << stream;
        if (c.exitCode != 0) {
            EXPECT_EQ(r.out, "");
            // One line, not the whole usage, once the action is known.
            if (!c.args.empty()) {
                EXPECT_EQ(r.err.find('\n'), r.err.size() - 1) << r.err;
            }
        }
    }
}

// Options stand anywhere on the line, in either form; "--" ends them; "-" is
// standard input (a pipe here) or standard output.
TEST(CliOptions, OptionsAnywhereAndStandardStreams) {
    const std::string text = "ISO-10303-21;\nHEADER;\nFILE_DESCRIPTION(('x'),'2;1');\nFILE_NAME('a','b',(''),(''),'','','');\n"
                             "FILE_SCHEMA(('CONFIG_CONTROL_DESIGN'));\nENDSEC;\nDATA;\n#1=CARTESIAN_POINT('p',(1.,2.,3.));\nENDSEC;\n"
                             "END-ISO-10303-21;\n";
    const std::string path = tempPath("anywhere.stp");
    ASSERT_TRUE(writeWholeFile(path, text));
    const RunResult before = runCli({"--quiet", "parse", path});
    ASSERT_EQ(before.exitCode, 0) << before.err;
    const auto withoutSeconds = [](std::string s) { return s.substr(0, s.find("\"seconds\"")); };
    for (const std::vector<std::string>& args :
         {std::vector<std::string>{"parse", path, "--quiet"}, {"parse", "--quiet", path}, {"parse", "--", path}}) {
        const RunResult r = runCli(args);
        EXPECT_EQ(r.exitCode, 0) << r.err;
        EXPECT_EQ(withoutSeconds(r.out), withoutSeconds(before.out));
    }
    EXPECT_EQ(runCli({"curves", path, "--samples=2"}).out, runCli({"--samples", "2", "curves", path}).out);

    const RunResult in = runProgramWithInput(ZUNTO_CLI, {"parse", "-"}, text);
    EXPECT_EQ(in.exitCode, 0) << in.err;
    EXPECT_NE(in.out.find("\"entities\": {\"CARTESIAN_POINT\": 1}"), std::string::npos) << in.out;
    const RunResult copy = runProgramWithInput(ZUNTO_CLI, {"rewrite", "-", "-"}, text);
    EXPECT_EQ(copy.exitCode, 0) << copy.err;
    const RunResult again = runProgramWithInput(ZUNTO_CLI, {"rewrite", "-", "-"}, copy.out);
    EXPECT_EQ(again.out, copy.out) << "what it writes to stdout reads back the same";
    EXPECT_NE(copy.out.find("#1=CARTESIAN_POINT('p',(1.,2.,3.));"), std::string::npos) << copy.out;
    EXPECT_NE(access("-", F_OK), 0) << "no file named - is made";

    // A broken file on standard input says where it stops, as for a file.
    const RunResult cut = runProgramWithInput(ZUNTO_CLI, {"parse", "-"}, text.substr(0, text.find("ENDSEC;\nEND")));
    EXPECT_EQ(cut.exitCode, 1);
    EXPECT_NE(cut.err.find("zunto: the file ends inside the DATA section at line 8\n"), std::string::npos) << cut.err;
    std::remove(path.c_str());
}
