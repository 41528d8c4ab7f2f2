#include "Zr_ErrMgr.h"

#include <cstdio>

namespace {

Zr_ErrMgr::AbortHook g_abortHook = nullptr;

struct RecorderState {
    std::vector<TARVRecord> records;
    size_t seen[5] = {0, 0, 0, 0, 0};
    size_t kept[5] = {0, 0, 0, 0, 0};
};

RecorderState& state() {
    static RecorderState s;
    return s;
}

void recordf(TARVRecordKind kind, const char* fmt, va_list args) {
    TARVRecorder::add(kind, TARVFormat(fmt, args));
}

const char* kindName(TARVRecordKind k) {
    switch (k) {
    case TARVRecordKind::Warning: return "warning";
    case TARVRecordKind::Error: return "error";
    case TARVRecordKind::Assertion: return "assertion";
    case TARVRecordKind::Message: return "message";
    case TARVRecordKind::Observable: return "observable";
    }
    return "";
}

} // namespace

void Zr_ErrMgr::raise(const char* text) { throw Zr_Exception(text); }

void Zr_ErrMgr::checkAbort() {
    if (g_abortHook && g_abortHook()) throw TARVAbortException();
}

void Zr_ErrMgr::doAssert(const char* file, int line) {
    TARVRecorder::add(TARVRecordKind::Assertion, std::string(file ? file : "?") + " line " + std::to_string(line));
}

void Zr_ErrMgr::setAbortHook(AbortHook hook) { g_abortHook = hook; }

std::string TARVFormat(const char* fmt, va_list args) {
    if (!fmt) return std::string();
    char small[512];
    va_list copy;
    va_copy(copy, args);
    int n = std::vsnprintf(small, sizeof small, fmt, copy);
    va_end(copy);
    if (n < 0) return std::string();
    if (static_cast<size_t>(n) < sizeof small) return std::string(small, static_cast<size_t>(n));
    std::string out(static_cast<size_t>(n) + 1, '\0');
    std::vsnprintf(&out[0], out.size(), fmt, args);
    out.resize(static_cast<size_t>(n));
    return out;
}

void TARVRecorder::add(TARVRecordKind kind, std::string text) {
    RecorderState& s = state();
    const int k = static_cast<int>(kind);
    ++s.seen[k];
    if (s.kept[k] >= kMaxKept) return;
    ++s.kept[k];
    s.records.push_back(TARVRecord{kind, std::move(text)});
}

bool TARVRecorder::keeps(TARVRecordKind kind) { return state().kept[static_cast<int>(kind)] < kMaxKept; }

void TARVRecorder::skip(TARVRecordKind kind) { ++state().seen[static_cast<int>(kind)]; }

const std::vector<TARVRecord>& TARVRecorder::records() { return state().records; }

std::vector<std::string> TARVRecorder::texts(TARVRecordKind kind) {
    std::vector<std::string> out;
    for (const TARVRecord& r : state().records)
        if (r.kind == kind) out.push_back(r.text);
    return out;
}

size_t TARVRecorder::count(TARVRecordKind kind) { return state().seen[static_cast<int>(kind)]; }

void TARVRecorder::clear() { state() = RecorderState(); }

void TARVRecorder::printTo(std::FILE* out) {
    RecorderState& s = state();
    for (const TARVRecord& r : s.records) {
        if (r.kind == TARVRecordKind::Observable || r.kind == TARVRecordKind::Message) continue;
        std::string t = r.text;
        while (!t.empty() && t.back() == '\n') t.pop_back();
        std::fprintf(out, "%s: %s\n", kindName(r.kind), t.c_str());
    }
    for (int k = 0; k < 3; ++k)
        if (s.seen[k] > s.kept[k])
            std::fprintf(out, "%s: %zu more not shown\n", kindName(static_cast<TARVRecordKind>(k)), s.seen[k] - s.kept[k]);
    clear();
}

#define TARV_RECORD_PRINTF(kind)                                                                                       \
    va_list args;                                                                                                      \
    va_start(args, fmt);                                                                                               \
    recordf(kind, fmt, args);                                                                                          \
    va_end(args)

void TARVWarning::Printf(const char* fmt, ...) { TARV_RECORD_PRINTF(TARVRecordKind::Warning); }
void TARVWarningEvent::Fire(const char* fmt, ...) { TARV_RECORD_PRINTF(TARVRecordKind::Warning); }
void TARVError::Printf(const char* fmt, ...) { TARV_RECORD_PRINTF(TARVRecordKind::Error); }
void TARVMessageEvent::Fire(const char* fmt, ...) { TARV_RECORD_PRINTF(TARVRecordKind::Message); }
