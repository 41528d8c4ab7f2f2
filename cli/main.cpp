// zunto: command-line host of the translator.
//
// The translator and the host libraries are linked into the program (it
// starts without binding the libraries' symbols at run time); the translator
// is started through its loader entry point, given one action, and stopped
// through its unloader, as a host does; what the host layer recorded
// (warnings, errors, assertion reports) is printed on stderr at the end,
// each text that repeats shown a few times and then counted.
//
// Files are read through a reader document made by the exported entry point,
// as a host reads them: the document takes the user options (--option), the
// file handle and loads the header. Reads and writes that take longer than a
// second show their progress on stderr when it is a terminal (not with
// --quiet).
//
// Exit codes: 0 success, 1 the action failed, 2 bad usage.

#include "TARVOptions.h"
#include "TARVString.h"
#include "Zr_ErrMgr.h"
#include "bodyattributes.h"
#include "convert.h"
#include "exchange.h"
#include "records.h"
#include "st_curvesampler.h"
#include "st_edgesampler.h"
#include "st_surfacesampler.h"
#include "st_useroptions.h"
#include "zunto.h"

#include <unistd.h>

#include <charconv>
#include <climits>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#ifndef ZUNTO_VERSION
#define ZUNTO_VERSION "unknown"
#endif

namespace {

#if defined(__SANITIZE_ADDRESS__)
#define ZUNTO_CLI_TEARDOWN 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define ZUNTO_CLI_TEARDOWN 1
#endif
#endif
#ifndef ZUNTO_CLI_TEARDOWN
#define ZUNTO_CLI_TEARDOWN 0
#endif
// Whether the document read is destroyed before the process ends.
constexpr bool kTearDown = ZUNTO_CLI_TEARDOWN != 0;

constexpr int kExitOk = 0;
constexpr int kExitFailed = 1;
constexpr int kExitUsage = 2;

using Args = std::vector<std::string>;

// What every action is given besides its arguments: the reader document
// (with the user options processed) and whether progress is shown.
struct Session {
    ZuntoExchange& exchange;
    bool progress;
    int samples; // --samples, for the sampling actions
};

struct Action {
    const char* name;
    const char* synopsis; // arguments after the action name
    const char* summary;
    size_t minArgs;
    size_t maxArgs;
    int (*run)(const Args& args, Session& session);
    int mostSamples = 0; // takes --samples N up to this; 0: no samples
};

int runOptions(const Args& args, Session& session);
int runParse(const Args& args, Session& session);
int runHeader(const Args& args, Session& session);
int runRewrite(const Args& args, Session& session);
int runCurves(const Args& args, Session& session);
int runSurfaces(const Args& args, Session& session);
int runEdges(const Args& args, Session& session);
int runBodies(const Args& args, Session& session);
int runConvert(const Args& args, Session& session);
int runTree(const Args& args, Session& session);

const Action kActions[] = {
    {"options", "", "print the internal options with their types and values as JSON", 0, 0, &runOptions},
    {"parse", "FILE", "parse a STEP file and print what it holds as JSON", 1, 1, &runParse},
    {"header", "FILE", "parse a STEP file and print the host file header it fills as JSON", 1, 1, &runHeader},
    {"rewrite", "IN OUT", "parse IN and write its HEADER and DATA back to OUT", 2, 2, &runRewrite},
    {"curves", "FILE [--samples N]", "sample every curve of FILE at N+1 parameters (default 10), one JSON line each", 1, 1,
     &runCurves, St_MaxCurveSamples},
    {"surfaces", "FILE [--samples N]",
     "sample every surface of FILE at (N+1)x(N+1) parameters (default 10), one JSON line each", 1, 1, &runSurfaces,
     St_MaxSurfaceSamples},
    {"edges", "FILE [--samples N]",
     "sample every edge of FILE as the host receives it at N+1 parameters (default 10), one JSON line each", 1, 1,
     &runEdges, St_MaxCurveSamples},
    {"bodies", "FILE",
     "list every body the reader document hands the host, one JSON line each, with the colours and layers of the "
     "body, the shape that holds it and its faces (colour import on unless TranslateAttributes=false)",
     1, 1, &runBodies},
    {"convert", "IN OUT",
     "read IN's assembly tree (or its bodies and selection sets) with names, colours and layers into the host's "
     "model and write it as the STEP file OUT; a JSON summary on stdout (TranslateAttributes, "
     "TranslateLayersAndFilters and TranslateSelectionSets are on unless switched off)",
     2, 2, &runConvert},
    {"tree", "FILE",
     "print the assembly tree the reader document hands the host as JSON: {\"roots\": [NODE, ...]}, NODE = "
     "{\"name\", \"definition\", \"transform\" (the 3x3 matrix by columns, then the translation, in the file's "
     "length unit), \"bodies\" (of the definition itself), \"children\"}",
     1, 1, &runTree},
};

const char kGlobalOptions[] = "--option sets a user option by the host's name, as a host passes it to the\n"
                              "reader document; --set sets an internal option by its key (both as 'zunto\n"
                              "options' lists them) after the user options. --quiet shows no progress of\n"
                              "long reads and writes (shown only when stderr is a terminal). Options may\n"
                              "stand anywhere on the line; after -- every word is an argument. A FILE or\n"
                              "IN of - is standard input, an OUT of - standard output.\n";

void printUsage(std::FILE* out) {
    std::fprintf(out, "usage: zunto [--quiet] [--option NAME=VALUE]... [--set KEY=VALUE]... <action> [arguments]\n"
                      "       zunto [ACTION] --help\n"
                      "       zunto --version\n\n%s\nactions:\n",
                 kGlobalOptions);
    for (const Action& a : kActions) {
        std::string head = a.name;
        if (*a.synopsis) head += std::string(" ") + a.synopsis;
        std::fprintf(out, "  %-24s %s\n", head.c_str(), a.summary);
    }
}

void printActionUsage(const Action& a, std::FILE* out) {
    std::fprintf(out, "usage: zunto [--quiet] [--option NAME=VALUE]... [--set KEY=VALUE]... %s%s%s\n\n%s.\n\n%s", a.name,
                 *a.synopsis ? " " : "", a.synopsis, a.summary, kGlobalOptions);
    if (a.mostSamples) std::fprintf(out, "--samples takes a whole number from 1 to %d.\n", a.mostSamples);
}

// A usage error: one line, and where to look.
int usageError(const std::string& what) {
    std::fprintf(stderr, "zunto: %s (see zunto --help)\n", what.c_str());
    return kExitUsage;
}

const Action* findAction(const char* name) {
    for (const Action& a : kActions)
        if (std::strcmp(a.name, name) == 0) return &a;
    return nullptr;
}

// ---------------------------------------------------------------- JSON

// Every text is written as valid UTF-8, whatever the file or the command
// line gave: a byte sequence that is not UTF-8 (a lone surrogate decoded from
// a file's text among them) becomes U+FFFD; control characters are escaped.
void appendJsonString(std::string& out, const std::string& s) {
    const std::string text = TARVString::fromUtf8(s).toUtf8();
    out += '"';
    for (unsigned char c : text) {
        switch (c) {
        case '"': out += "\\\""; break;
        case '\\': out += "\\\\"; break;
        case '\n': out += "\\n"; break;
        case '\r': out += "\\r"; break;
        case '\t': out += "\\t"; break;
        default:
            if (c < 0x20) {
                char buf[8];
                std::snprintf(buf, sizeof buf, "\\u%04x", c);
                out += buf;
            } else {
                out += static_cast<char>(c);
            }
        }
    }
    out += '"';
}

// Shortest form that reads back exactly, with a decimal point or exponent so
// that it reads as a real; null for a value JSON cannot hold.
std::string jsonDouble(double d) {
    if (!std::isfinite(d)) return "null";
    char buf[40];
    const auto r = std::to_chars(buf, buf + sizeof buf, d);
    std::string s(buf, r.ptr);
    if (s.find_first_of(".eE") == std::string::npos) s += ".0";
    return s;
}

std::string jsonValue(const TARVValue& v) {
    switch (v.GetType()) {
    case TARVValue::Bool: { bool b = false; v.GetValue(b); return b ? "true" : "false"; }
    case TARVValue::Int: { int i = 0; v.GetValue(i); return std::to_string(i); }
    case TARVValue::Double: { double d = 0.0; v.GetValue(d); return jsonDouble(d); }
    case TARVValue::String:
    case TARVValue::WString: {
        TARVString w;
        v.GetValue(w);
        std::string out;
        appendJsonString(out, w.toUtf8());
        return out;
    }
    case TARVValue::Empty: break;
    }
    return "null";
}

// ---------------------------------------------------------------- actions

// The fields a failed read adds to an action's JSON: the error's code (for
// scripts), where it stopped, and the error in words.
std::string failureFields(const ZuntoExchange& x) {
    std::string out = ", \"error\": ";
    appendJsonString(out, x.error());
    if (!x.errorDetail().empty()) {
        out += ", \"detail\": ";
        appendJsonString(out, x.errorDetail());
    }
    out += ", \"message\": ";
    appendJsonString(out, x.errorWords());
    return out;
}

// A read that failed, for the JSON actions: their failure object on stdout,
// the error in words on stderr.
int readFailed(const std::string& file, const ZuntoExchange& x) {
    std::string out = "{\"file\": ";
    appendJsonString(out, file);
    out += ", \"ok\": false" + failureFields(x) + "}\n";
    std::fputs(out.c_str(), stdout);
    std::fprintf(stderr, "zunto: %s\n", x.errorWords().c_str());
    return kExitFailed;
}

int runOptions(const Args&, Session&) {
    const TARVDynamicArray<TARVOption*> options = TARVInternalOptionManager::GetOptions();
    std::string out = "{";
    bool first = true;
    for (const TARVOption* o : options) {
        out += first ? "\n  " : ",\n  ";
        first = false;
        appendJsonString(out, o->GetName().toUtf8());
        out += ": {\"type\": ";
        appendJsonString(out, TARVValue::TypeName(o->GetType()));
        out += ", \"value\": ";
        out += jsonValue(o->Value());
        out += '}';
    }
    // The host's user options (--option), each with what it sets.
    out += first ? "\n  " : ",\n  ";
    out += "\"user_options\": [";
    bool firstRow = true;
    for (const St_UserOptionInfo& row : St_UserOptions::describe()) {
        out += firstRow ? "\n    " : ",\n    ";
        firstRow = false;
        out += "{\"name\": ";
        appendJsonString(out, row.name);
        out += ", \"type\": ";
        appendJsonString(out, row.type == TARVValue::Empty ? "" : TARVValue::TypeName(row.type));
        out += ", \"sets\": [";
        for (size_t i = 0; i < row.targets.size(); ++i) {
            if (i) out += ", ";
            appendJsonString(out, row.targets[i]);
        }
        out += "], \"rule\": ";
        appendJsonString(out, row.rule ? row.rule : "");
        out += '}';
    }
    out += firstRow ? "]\n}\n" : "\n  ]\n}\n";
    std::fputs(out.c_str(), stdout);
    return std::fflush(stdout) == 0 ? kExitOk : kExitFailed;
}

int runParse(const Args& args, Session& session) {
    ZuntoExchange& x = session.exchange;
    const bool ok = x.read(args[0], session.progress);
    std::string out = "{";
    out += "\"file\": ";
    appendJsonString(out, args[0]);
    out += ", \"ok\": ";
    out += ok ? "true" : "false";
    if (!ok) out += failureFields(x);
    out += ", \"schema\": ";
    appendJsonString(out, x.schema());
    out += ", \"instances\": " + std::to_string(x.instanceCount());
    const ZuntoExchange::Census census = x.census();
    out += ", \"generic\": " + std::to_string(census.generic);
    out += ", \"complex\": " + std::to_string(census.complex);
    out += ", \"entities\": {";
    bool first = true;
    for (const auto& e : census.entities) {
        if (!first) out += ", ";
        first = false;
        appendJsonString(out, e.first);
        out += ": " + std::to_string(e.second);
    }
    out += "}, \"units\": ";
    const ZuntoExchange::Units units = x.units();
    if (units.found) {
        out += "{\"length\": ";
        appendJsonString(out, units.length);
        out += ", \"length_name\": ";
        appendJsonString(out, units.lengthName);
        out += ", \"length_factor\": " + jsonDouble(units.lengthFactor);
        out += ", \"angle_factor\": " + jsonDouble(units.angleFactor) + "}";
    } else {
        out += "null";
    }
    out += ", \"products\": [";
    first = true;
    for (const auto& p : x.products()) {
        if (!first) out += ", ";
        first = false;
        out += "{\"id\": ";
        appendJsonString(out, p.first);
        out += ", \"name\": ";
        appendJsonString(out, p.second);
        out += "}";
    }
    out += "], \"warnings\": [";
    first = true;
    for (const std::string& w : TARVRecorder::texts(TARVRecordKind::Warning)) {
        if (!first) out += ", ";
        first = false;
        std::string t = w;
        while (!t.empty() && t.back() == '\n') t.pop_back();
        appendJsonString(out, t);
    }
    out += "], \"warnings_seen\": " + std::to_string(TARVRecorder::count(TARVRecordKind::Warning));
    out += ", \"seconds\": " + jsonDouble(x.seconds()) + "}\n";
    std::fputs(out.c_str(), stdout);
    if (!ok) std::fprintf(stderr, "zunto: %s\n", x.errorWords().c_str());
    return ok ? kExitOk : kExitFailed;
}

// The host file header, key by key in the order the document filled it.
int runHeader(const Args& args, Session& session) {
    ZuntoExchange& x = session.exchange;
    if (!x.read(args[0], session.progress)) return readFailed(args[0], x);
    std::string out = "{";
    bool first = true;
    for (const auto& entry : x.fileHeader()) {
        out += first ? "\n  " : ",\n  ";
        first = false;
        appendJsonString(out, entry.first);
        out += ": ";
        appendJsonString(out, entry.second);
    }
    out += first ? "}\n" : "\n}\n";
    std::fputs(out.c_str(), stdout);
    return std::fflush(stdout) == 0 ? kExitOk : kExitFailed;
}

int runRewrite(const Args& args, Session& session) {
    ZuntoExchange& x = session.exchange;
    if (!x.read(args[0], session.progress)) {
        std::fprintf(stderr, "zunto: %s\n", x.errorWords().c_str());
        return kExitFailed;
    }
    if (!x.write(args[1], session.progress)) {
        std::fprintf(stderr, "zunto: %s\n", x.errorMessage().c_str());
        return kExitFailed;
    }
    return kExitOk;
}

// Reads FILE and prints its samples with print.
int runSampling(const Args& args, Session& session, void (*print)(const St_Repository& repo, int samples)) {
    ZuntoExchange& x = session.exchange;
    if (!x.read(args[0], session.progress)) return readFailed(args[0], x);
    print(x.repository(), session.samples);
    return std::fflush(stdout) == 0 ? kExitOk : kExitFailed;
}

int runCurves(const Args& args, Session& session) {
    return runSampling(args, session, [](const St_Repository& repo, int samples) {
        St_SampleCurves(repo, samples, [](const St_CurveSamples& c) { std::fputs(St_CurveSamplesJson(c).c_str(), stdout); });
    });
}

int runSurfaces(const Args& args, Session& session) {
    return runSampling(args, session, [](const St_Repository& repo, int samples) {
        St_SampleSurfaces(repo, samples,
                          [](const St_SurfaceSamples& c) { std::fputs(St_SurfaceSamplesJson(c).c_str(), stdout); });
    });
}

int runEdges(const Args& args, Session& session) {
    return runSampling(args, session, [](const St_Repository& repo, int samples) {
        St_SampleEdges(repo, samples, [](const St_EdgeSamples& e) { std::fputs(St_EdgeSamplesJson(e).c_str(), stdout); });
    });
}

// Shortest form that reads back as the same float.
std::string jsonFloat(float f) {
    if (!std::isfinite(f)) return "null";
    char buf[40];
    const auto r = std::to_chars(buf, buf + sizeof buf, f);
    return std::string(buf, r.ptr);
}

// ", "colour": [r, g, b, a], "layer": {"id": n, "name": "..."}", each key
// only when the object carries it.
void appendAttributesJson(std::string& out, const TARVNativeAttributes& a) {
    if (a.hasColor) {
        const TARVRGBColor& c = a.color;
        out += ", \"colour\": [";
        for (double v : {c.GetRed(), c.GetGreen(), c.GetBlue()}) out += jsonFloat(static_cast<float>(v)) + ", ";
        out += jsonFloat(static_cast<float>(c.GetAlpha())) + "]";
    }
    if (!a.hasLayer && !a.hasLayerName) return;
    out += ", \"layer\": {";
    if (a.hasLayer) out += "\"id\": " + std::to_string(a.layer);
    if (a.hasLayerName) {
        out += a.hasLayer ? ", \"name\": " : "\"name\": ";
        appendJsonString(out, a.layerName.toUtf8());
    }
    out += "}";
}

// The body's line with its colour and layer, "shapeAttributes": the colour
// and layer of the shape that holds it, when it has any of its own, and
// "faceAttributes": one object per face in the stage's order ({} for a face
// without any), when one of its faces has a colour or a layer.
std::string bodyJson(const St_BodySummary& b, const ZuntoBodyAttributes* a) {
    std::string line = St_BodySummaryJson(b);
    if (!a || line.size() < 2) return line;
    line.resize(line.size() - 2); // "}\n"
    appendAttributesJson(line, a->body);
    if (!a->shape.Empty()) {
        std::string shape;
        appendAttributesJson(shape, a->shape);
        line += ", \"shapeAttributes\": {" + (shape.empty() ? std::string() : shape.substr(2)) + "}";
    }
    bool faces = false;
    for (const TARVNativeAttributes& f : a->faces) faces = faces || f.hasColor || f.hasLayer || f.hasLayerName;
    if (faces) {
        line += ", \"faceAttributes\": [";
        for (size_t i = 0; i < a->faces.size(); ++i) {
            std::string face;
            appendAttributesJson(face, a->faces[i]);
            line += i ? ", {" : "{";
            if (!face.empty()) line += face.substr(2);
            line += "}";
        }
        line += "]";
    }
    line += "}\n";
    return line;
}

int runBodies(const Args& args, Session& session) {
    ZuntoExchange& x = session.exchange;
    std::vector<St_BodySummary> bodies;
    if (!x.read(args[0], session.progress) || !x.bodies(bodies)) return readFailed(args[0], x);
    std::vector<ZuntoBodyAttributes> attributes;
    if (!ZuntoReadBodyAttributes(*x.document(), attributes)) attributes.clear();
    for (size_t i = 0; i < bodies.size(); ++i)
        std::fputs(bodyJson(bodies[i], i < attributes.size() ? &attributes[i] : nullptr).c_str(), stdout);
    return std::fflush(stdout) == 0 ? kExitOk : kExitFailed;
}

int runConvert(const Args& args, Session& session) {
    const ZuntoConversion c = ZuntoConvert(session.exchange, args[0], args[1], session.progress);
    // With OUT on standard output the summary goes to stderr.
    std::FILE* shown = args[1] == "-" ? stderr : stdout;
    std::string out = "{\"file\": ";
    appendJsonString(out, args[0]);
    out += ", \"output\": ";
    appendJsonString(out, args[1]);
    out += c.ok ? ", \"ok\": true" : ", \"ok\": false";
    if (!c.ok) {
        out += ", \"message\": ";
        appendJsonString(out, c.error);
    }
    out += c.tree ? ", \"tree\": true" : ", \"tree\": false";
    out += ", \"read\": {\"bodies\": " + std::to_string(c.bodies) + ", \"faces\": " + std::to_string(c.faces) +
           ", \"edges\": " + std::to_string(c.edges) + ", \"vertices\": " + std::to_string(c.vertices) + "}";
    out += ", \"attributes\": {\"coloured\": " + std::to_string(c.coloured) +
           ", \"layered\": " + std::to_string(c.layered) + "}";
    out += ", \"written\": {";
    for (size_t i = 0; i < c.written.size(); ++i) {
        if (i) out += ", ";
        appendJsonString(out, c.written[i].first);
        out += ": " + std::to_string(c.written[i].second);
    }
    char code[16];
    std::snprintf(code, sizeof code, "0x%x", c.importResult);
    out += std::string("}, \"result\": \"") + code + "\", \"warnings\": " + std::to_string(c.warnings);
    out += ", \"seconds\": {\"parse\": " + jsonDouble(c.seconds.parse) + ", \"hostModel\": " +
           jsonDouble(c.seconds.hostModel) + ", \"entities\": " + jsonDouble(c.seconds.entities) +
           ", \"save\": " + jsonDouble(c.seconds.save) + "}}\n";
    std::fputs(out.c_str(), shown);
    if (!c.ok) std::fprintf(stderr, "zunto: %s\n", c.error.c_str());
    if (std::fflush(shown) != 0) return kExitFailed;
    return c.ok ? kExitOk : kExitFailed;
}

// One node and its children, without recursion.
void appendTreeJson(std::string& out, const std::vector<St_AssemblyNode>& roots) {
    struct Step {
        const std::vector<St_AssemblyNode>* list;
        size_t next;
    };
    out += "{\"roots\": [";
    std::vector<Step> stack{{&roots, 0}};
    while (!stack.empty()) {
        Step& top = stack.back();
        if (top.next >= top.list->size()) {
            stack.pop_back();
            out += stack.empty() ? "]" : "]}";
            continue;
        }
        const St_AssemblyNode& node = (*top.list)[top.next];
        if (top.next++ > 0) out += ", ";
        out += "{\"name\": ";
        appendJsonString(out, node.name);
        out += ", \"definition\": ";
        appendJsonString(out, node.definition);
        out += ", \"transform\": [";
        for (int i = 0; i < 12; ++i) out += (i ? ", " : "") + jsonDouble(node.transform.m[i]);
        out += "], \"bodies\": " + std::to_string(node.bodies) + ", \"children\": [";
        stack.push_back({&node.children, 0});
    }
    out += "}\n";
}

int runTree(const Args& args, Session& session) {
    ZuntoExchange& x = session.exchange;
    std::vector<St_AssemblyNode> roots;
    if (!x.read(args[0], session.progress) || !x.tree(roots)) return readFailed(args[0], x);
    std::string out;
    appendTreeJson(out, roots);
    std::fputs(out.c_str(), stdout);
    return std::fflush(stdout) == 0 ? kExitOk : kExitFailed;
}

// The user options an action sets before the command line's, which may
// switch them off: a conversion carries names, colours and layers, and the
// bodies listed carry their colours.
std::vector<std::string> defaultUserOptions(const Action& action) {
    if (std::strcmp(action.name, "convert") == 0)
        return {"TranslateAttributes=true", "TranslateLayersAndFilters=true", "TranslateSelectionSets=true"};
    if (std::strcmp(action.name, "bodies") == 0) return {"TranslateAttributes=true"};
    return {};
}

// Makes the reader document, hands it the user options as a host does
// (typed by their rows), sets the internal options, and runs the action.
int runAction(const Action& action, const Args& args, const std::vector<std::string>& userOptions,
              const std::vector<std::pair<std::string, std::string>>& settings, bool progress, int samples) {
    St_UserOptionSet set;
    std::string why;
    for (const std::string& pair : defaultUserOptions(action))
        if (!set.setText(pair, why)) return usageError(why);
    for (const std::string& pair : userOptions) {
        if (!set.setText(pair, why)) return usageError(why);
    }
    int rc = kExitFailed;
    try {
        // The process ends after the action: the document and all it read
        // are left to the exit, not taken apart (sanitizer builds do, so
        // that its teardown stays checked).
        std::unique_ptr<ZuntoExchange> made = std::make_unique<ZuntoExchange>();
        struct LeftToExit {
            std::unique_ptr<ZuntoExchange>& made;
            ~LeftToExit() {
                if (!kTearDown) static_cast<void>(made.release());
            }
        } leftToExit{made};
        ZuntoExchange& exchange = *made;
        if (!exchange.ready()) {
            std::fprintf(stderr, "zunto: cannot make a reader document\n");
            return kExitFailed;
        }
        if (set.count() > 0)
            for (const St_UserOptionInfo& row : St_UserOptions::describe()) {
                const TARVString key(row.name);
                if (const TARVOption* o = set.GetUserOption(key)) exchange.setUserOption(key, o->Value());
            }
        if (!exchange.processUserOptions()) {
            std::fprintf(stderr, "zunto: the user options were not all applied\n");
            return kExitUsage;
        }
        for (const auto& kv : settings) {
            TARVOption* o = TARVInternalOptionManager::GetOption(kv.first.c_str());
            if (!o) return usageError("unknown internal option '" + kv.first + "' ('zunto options' lists them)");
            if (!o->SetValue(kv.second.c_str()).IsSuccess())
                return usageError("option '" + kv.first + "' does not take the value '" + kv.second + "' (it is " +
                                  TARVValue::TypeName(o->GetType()) + ")");
        }
        Session session{exchange, progress, samples};
        rc = action.run(args, session);
    } catch (const TARVAbortException&) {
        std::fprintf(stderr, "zunto: aborted\n");
    } catch (const std::exception& e) {
        std::fprintf(stderr, "zunto: %s\n", e.what());
    }
    return rc;
}

} // namespace

int main(int argc, char** argv) {
    // Options stand anywhere; the first other word is the action, the rest
    // its arguments ("-" among them: standard input or output).
    std::vector<std::pair<std::string, std::string>> settings;
    std::vector<std::string> userOptions;
    std::vector<std::string> words;
    bool quiet = false, help = false, version = false, endOfOptions = false;
    std::string samplesText;
    bool samplesGiven = false;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (endOfOptions || arg == "-" || arg.empty() || arg[0] != '-') {
            words.push_back(arg);
            continue;
        }
        if (arg == "--") {
            endOfOptions = true;
            continue;
        }
        // "--name=value" or "--name value" for the options that take a value.
        const size_t eq = arg.find('=');
        const std::string name = arg.substr(0, eq);
        const bool takesValue = name == "--option" || name == "--set" || name == "--samples";
        if (!takesValue && eq != std::string::npos) return usageError(name + " takes no value");
        std::string value;
        if (takesValue) {
            if (eq != std::string::npos) {
                value = arg.substr(eq + 1);
            } else if (i + 1 < argc) {
                value = argv[++i];
            } else {
                return usageError(name + " wants a value");
            }
        }
        if (name == "--quiet") {
            quiet = true;
        } else if (name == "--help" || name == "-h") {
            help = true;
        } else if (name == "--version") {
            version = true;
        } else if (name == "--option") {
            userOptions.push_back(value);
        } else if (name == "--set") {
            const size_t at = value.find('=');
            if (at == std::string::npos || at == 0) return usageError("--set wants KEY=VALUE");
            settings.emplace_back(value.substr(0, at), value.substr(at + 1));
        } else if (name == "--samples") {
            samplesText = value;
            samplesGiven = true;
        } else {
            return usageError("unknown option '" + name + "'");
        }
    }
    const Action* action = nullptr;
    if (!words.empty()) {
        action = findAction(words[0].c_str());
        if (!action) return usageError("unknown action '" + words[0] + "'");
    }
    if (help) {
        if (action) printActionUsage(*action, stdout);
        else printUsage(stdout);
        return std::fflush(stdout) == 0 ? kExitOk : kExitFailed;
    }
    if (version) {
        if (action) return usageError("--version takes no action");
        std::printf("zunto %s\n", ZUNTO_VERSION);
        return kExitOk;
    }
    if (!action) {
        printUsage(stderr);
        return kExitUsage;
    }
    const Args args(words.begin() + 1, words.end());
    if (args.size() < action->minArgs || args.size() > action->maxArgs) {
        const std::string got = "; got " + std::to_string(args.size()) + (args.size() == 1 ? " argument" : " arguments");
        if (!*action->synopsis) return usageError(std::string(action->name) + " takes no arguments; got " + std::to_string(args.size()));
        return usageError(std::string(action->name) + " wants " + action->synopsis + (args.empty() ? "" : got));
    }
    int samples = 10;
    if (samplesGiven) {
        if (!action->mostSamples) return usageError(std::string("--samples applies to curves, surfaces and edges, not ") + action->name);
        char* end = nullptr;
        errno = 0;
        const long n = std::strtol(samplesText.c_str(), &end, 10);
        if (samplesText.empty() || *end != '\0' || errno != 0 || n < 1 || n > action->mostSamples)
            return usageError("--samples wants a whole number from 1 to " + std::to_string(action->mostSamples));
        samples = static_cast<int>(n);
    }

    TARVStepLoader();
    const int rc = runAction(*action, args, userOptions, settings, !quiet && isatty(STDERR_FILENO) == 1, samples);
    TARVStepUnloader();
    zuntoPrintRecords(stderr);
    return rc;
}
