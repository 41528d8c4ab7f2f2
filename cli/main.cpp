// zunto: command-line host of the translator.
//
// The translator is loaded as a plug-in (dlopen), started through its loader
// entry point, given one action, and stopped; what the host layer recorded
// (warnings, errors, assertion reports) is printed on stderr at the end,
// each text that repeats shown a few times and then counted.
//
// Files are read through a reader document made by the exported entry point,
// as a host reads them: the document takes the user options (--option), the
// file handle and loads the header. Reads and writes that take longer than a
// second show their progress on stderr when it is a terminal (not with
// --quiet).
//
// Exit codes: 0 success, 1 the action or the plug-in failed, 2 bad usage.

#include "TARVOptions.h"
#include "TARVString.h"
#include "Zr_ErrMgr.h"
#include "exchange.h"
#include "records.h"
#include "st_curvesampler.h"
#include "st_edgesampler.h"
#include "st_surfacesampler.h"
#include "st_useroptions.h"

#include <dlfcn.h>
#include <unistd.h>

#include <charconv>
#include <climits>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#ifndef ZUNTO_PLUGIN_NAME
#error "ZUNTO_PLUGIN_NAME must name the translator library file"
#endif
#ifndef ZUNTO_PLUGIN_DIR
#define ZUNTO_PLUGIN_DIR "../lib"
#endif
#ifndef ZUNTO_VERSION
#define ZUNTO_VERSION "unknown"
#endif

namespace {

constexpr int kExitOk = 0;
constexpr int kExitFailed = 1;
constexpr int kExitUsage = 2;

using Args = std::vector<std::string>;

// What every action is given besides its arguments: the reader document
// (with the user options processed) and whether progress is shown.
struct Session {
    ZuntoExchange& exchange;
    bool progress;
};

struct Action {
    const char* name;
    const char* synopsis; // arguments after the action name
    const char* summary;
    size_t minArgs;
    size_t maxArgs;
    int (*run)(const Args& args, Session& session);
};

int runOptions(const Args& args, Session& session);
int runParse(const Args& args, Session& session);
int runHeader(const Args& args, Session& session);
int runRewrite(const Args& args, Session& session);
int runCurves(const Args& args, Session& session);
int runSurfaces(const Args& args, Session& session);
int runEdges(const Args& args, Session& session);
int runBodies(const Args& args, Session& session);

const Action kActions[] = {
    {"options", "", "print the internal options with their types and values as JSON", 0, 0, &runOptions},
    {"parse", "FILE", "parse a STEP file and print what it holds as JSON", 1, 1, &runParse},
    {"header", "FILE", "parse a STEP file and print the host file header it fills as JSON", 1, 1, &runHeader},
    {"rewrite", "IN OUT", "parse IN and write its HEADER and DATA back to OUT", 2, 2, &runRewrite},
    {"curves", "FILE [--samples N]", "sample every curve of FILE at N+1 parameters (default 10), one JSON line each", 1, 3,
     &runCurves},
    {"surfaces", "FILE [--samples N]",
     "sample every surface of FILE at (N+1)x(N+1) parameters (default 10), one JSON line each", 1, 3, &runSurfaces},
    {"edges", "FILE [--samples N]",
     "sample every edge of FILE as the host receives it at N+1 parameters (default 10), one JSON line each", 1, 3,
     &runEdges},
    {"bodies", "FILE", "list every body the reader document hands the host, one JSON line each", 1, 1, &runBodies},
};

void printUsage(std::FILE* out) {
    std::fprintf(out, "usage: zunto [--quiet] [--option NAME=VALUE]... [--set KEY=VALUE]... <action> [arguments]\n"
                      "       zunto --help\n"
                      "       zunto --version\n\n"
                      "--option sets a user option by the host's name, as a host passes it to the\n"
                      "reader document; --set sets an internal option by its key (both as 'zunto\n"
                      "options' lists them) after the user options. --quiet shows no progress of\n"
                      "long reads and writes (shown only when stderr is a terminal).\n\nactions:\n");
    for (const Action& a : kActions) {
        std::string head = a.name;
        if (*a.synopsis) head += std::string(" ") + a.synopsis;
        std::fprintf(out, "  %-24s %s\n", head.c_str(), a.summary);
    }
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
    if (!ok) {
        out += ", \"error\": ";
        appendJsonString(out, x.error());
        if (!x.errorDetail().empty()) {
            out += ", \"detail\": ";
            appendJsonString(out, x.errorDetail());
        }
    }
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
    if (!ok) std::fprintf(stderr, "zunto: %s\n", x.errorMessage().c_str());
    return ok ? kExitOk : kExitFailed;
}

// The host file header, key by key in the order the document filled it.
int runHeader(const Args& args, Session& session) {
    ZuntoExchange& x = session.exchange;
    if (!x.read(args[0], session.progress)) {
        std::fprintf(stderr, "zunto: %s\n", x.errorMessage().c_str());
        return kExitFailed;
    }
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
        std::fprintf(stderr, "zunto: %s\n", x.errorMessage().c_str());
        return kExitFailed;
    }
    if (!x.write(args[1], session.progress)) {
        std::fprintf(stderr, "zunto: %s\n", x.errorMessage().c_str());
        return kExitFailed;
    }
    return kExitOk;
}

// Reads the FILE of "FILE [--samples N]" (N by default 10, at most `most`)
// and prints its samples with print; a usage error for other arguments.
int runSampling(const Args& args, Session& session, const char* action, int most,
                void (*print)(const St_Repository& repo, int samples)) {
    int samples = 10;
    if (args.size() == 3 && args[1] == "--samples") {
        const std::string& t = args[2];
        char* end = nullptr;
        errno = 0;
        const long n = std::strtol(t.c_str(), &end, 10);
        if (t.empty() || *end != '\0' || errno != 0 || n < 1 || n > most) {
            std::fprintf(stderr, "zunto: --samples wants a whole number from 1 to %d\n", most);
            return kExitUsage;
        }
        samples = static_cast<int>(n);
    } else if (args.size() != 1) {
        std::fprintf(stderr, "zunto: %s wants FILE [--samples N]\n", action);
        return kExitUsage;
    }
    ZuntoExchange& x = session.exchange;
    if (!x.read(args[0], session.progress)) {
        std::fprintf(stderr, "zunto: %s\n", x.errorMessage().c_str());
        return kExitFailed;
    }
    print(x.repository(), samples);
    return std::fflush(stdout) == 0 ? kExitOk : kExitFailed;
}

int runCurves(const Args& args, Session& session) {
    return runSampling(args, session, "curves", St_MaxCurveSamples, [](const St_Repository& repo, int samples) {
        St_SampleCurves(repo, samples, [](const St_CurveSamples& c) { std::fputs(St_CurveSamplesJson(c).c_str(), stdout); });
    });
}

int runSurfaces(const Args& args, Session& session) {
    return runSampling(args, session, "surfaces", St_MaxSurfaceSamples, [](const St_Repository& repo, int samples) {
        St_SampleSurfaces(repo, samples,
                          [](const St_SurfaceSamples& c) { std::fputs(St_SurfaceSamplesJson(c).c_str(), stdout); });
    });
}

int runEdges(const Args& args, Session& session) {
    return runSampling(args, session, "edges", St_MaxCurveSamples, [](const St_Repository& repo, int samples) {
        St_SampleEdges(repo, samples, [](const St_EdgeSamples& e) { std::fputs(St_EdgeSamplesJson(e).c_str(), stdout); });
    });
}

int runBodies(const Args& args, Session& session) {
    ZuntoExchange& x = session.exchange;
    std::vector<St_BodySummary> bodies;
    if (!x.read(args[0], session.progress) || !x.bodies(bodies)) {
        std::fprintf(stderr, "zunto: %s\n", x.errorMessage().c_str());
        return kExitFailed;
    }
    for (const St_BodySummary& b : bodies) std::fputs(St_BodySummaryJson(b).c_str(), stdout);
    return std::fflush(stdout) == 0 ? kExitOk : kExitFailed;
}

// ---------------------------------------------------------------- plug-in

// The folder of this executable, or empty.
std::string exeFolder() {
    std::vector<char> buf(PATH_MAX + 1);
    const ssize_t n = readlink("/proc/self/exe", buf.data(), buf.size() - 1);
    if (n <= 0) return std::string();
    std::string path(buf.data(), static_cast<size_t>(n));
    const size_t slash = path.rfind('/');
    return slash == std::string::npos ? std::string() : path.substr(0, slash);
}

class Plugin {
public:
    ~Plugin() {
        if (handle_) dlclose(handle_);
    }

    // The copy this program already links first: a second copy of the
    // library (an executable moved away from the folder its run path names)
    // would keep state apart from the first and both would tear the same
    // process-wide objects down at exit. Then the library folder beside the
    // executable, then the loader's search path.
    bool load(std::string& error) {
        handle_ = dlopen(ZUNTO_PLUGIN_NAME, RTLD_NOW | RTLD_LOCAL | RTLD_NOLOAD);
        const std::string folder = handle_ ? std::string() : exeFolder();
        if (!folder.empty()) {
            const std::string path = folder + "/" ZUNTO_PLUGIN_DIR "/" ZUNTO_PLUGIN_NAME;
            handle_ = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
        }
        if (!handle_) handle_ = dlopen(ZUNTO_PLUGIN_NAME, RTLD_NOW | RTLD_LOCAL);
        if (!handle_) {
            const char* e = dlerror();
            error = e ? e : "unknown error";
            return false;
        }
        loader_ = entry("TARVStepLoader");
        unloader_ = entry("TARVStepUnloader");
        if (!loader_ || !unloader_) {
            error = "entry points missing in " ZUNTO_PLUGIN_NAME;
            return false;
        }
        return true;
    }

    int start() const { return loader_(); }
    int stop() const { return unloader_(); }

private:
    using EntryFn = int (*)();

    EntryFn entry(const char* name) const {
        void* sym = dlsym(handle_, name);
        EntryFn fn = nullptr;
        static_assert(sizeof fn == sizeof sym, "function and object pointers differ in size");
        std::memcpy(&fn, &sym, sizeof fn);
        return fn;
    }

    void* handle_ = nullptr;
    EntryFn loader_ = nullptr;
    EntryFn unloader_ = nullptr;
};

// Makes the reader document, hands it the user options as a host does
// (typed by their rows), sets the internal options, and runs the action.
int runAction(const Action& action, const Args& args, const std::vector<std::string>& userOptions,
              const std::vector<std::pair<std::string, std::string>>& settings, bool progress) {
    St_UserOptionSet set;
    std::string why;
    for (const std::string& pair : userOptions) {
        if (!set.setText(pair, why)) {
            std::fprintf(stderr, "zunto: %s\n", why.c_str());
            return kExitUsage;
        }
    }
    int rc = kExitFailed;
    try {
        ZuntoExchange exchange;
        if (!exchange.ready()) {
            std::fprintf(stderr, "zunto: cannot make a reader document\n");
            return kExitFailed;
        }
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
            if (!o || !o->SetValue(kv.second.c_str()).IsSuccess()) {
                std::fprintf(stderr, "zunto: cannot set option '%s' to '%s'\n", kv.first.c_str(), kv.second.c_str());
                return kExitUsage;
            }
        }
        Session session{exchange, progress};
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
    std::vector<std::pair<std::string, std::string>> settings;
    std::vector<std::string> userOptions;
    bool quiet = false;
    int first = 1;
    for (;;) {
        if (first < argc && std::strcmp(argv[first], "--quiet") == 0) {
            quiet = true;
            ++first;
        } else if (first < argc && std::strcmp(argv[first], "--option") == 0) {
            userOptions.push_back(first + 1 < argc ? argv[first + 1] : "");
            first += 2;
        } else if (first < argc && std::strcmp(argv[first], "--set") == 0) {
            const std::string kv = first + 1 < argc ? argv[first + 1] : "";
            const size_t eq = kv.find('=');
            if (eq == std::string::npos || eq == 0) {
                std::fprintf(stderr, "zunto: --set wants KEY=VALUE\n");
                printUsage(stderr);
                return kExitUsage;
            }
            settings.emplace_back(kv.substr(0, eq), kv.substr(eq + 1));
            first += 2;
        } else {
            break;
        }
    }
    if (first > argc) first = argc;
    argc -= first - 1;
    argv += first - 1;
    if (argc < 2) {
        printUsage(stderr);
        return kExitUsage;
    }
    const char* name = argv[1];
    if (std::strcmp(name, "--help") == 0 || std::strcmp(name, "-h") == 0) {
        if (argc != 2) {
            printUsage(stderr);
            return kExitUsage;
        }
        printUsage(stdout);
        return kExitOk;
    }
    if (std::strcmp(name, "--version") == 0) {
        if (argc != 2) {
            printUsage(stderr);
            return kExitUsage;
        }
        std::printf("zunto %s\n", ZUNTO_VERSION);
        return kExitOk;
    }
    const Action* action = findAction(name);
    if (!action) {
        std::fprintf(stderr, "zunto: unknown action '%s'\n", name);
        printUsage(stderr);
        return kExitUsage;
    }
    const Args args(argv + 2, argv + argc);
    if (args.size() < action->minArgs || args.size() > action->maxArgs) {
        std::fprintf(stderr, "zunto: wrong arguments for '%s'\n", action->name);
        printUsage(stderr);
        return kExitUsage;
    }

    Plugin plugin;
    std::string error;
    if (!plugin.load(error)) {
        std::fprintf(stderr, "zunto: cannot load the translator: %s\n", error.c_str());
        return kExitFailed;
    }
    plugin.start();
    const int rc = runAction(*action, args, userOptions, settings, !quiet && isatty(STDERR_FILENO) == 1);
    plugin.stop();
    zuntoPrintRecords(stderr);
    return rc;
}
