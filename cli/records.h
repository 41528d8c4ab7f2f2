// Printing what the host layer recorded, and the progress of long reads and
// writes, for the command-line host.
#pragma once

#include "TARVString.h"
#include "Zr_ErrMgr.h"
#include "Zr_Observable.h"

#include <chrono>
#include <cstdio>
#include <map>
#include <string>
#include <utility>

// Prints the warnings, errors and assertion reports recorded, one a line
// ("warning: <text>"), then forgets them all. A text met again and again is
// printed kShownRepeats times, and where its third one stood one line
// counts the rest ("warning: ... and 997 more"); the entries the recorder
// only counted are given as a count at the end ("warning: 502 more not
// shown"). The recorder itself keeps what it keeps.
inline void zuntoPrintRecords(std::FILE* out) {
    constexpr size_t kShownRepeats = 3;
    static const char* const kNames[] = {"warning", "error", "assertion"};
    auto printed = [](TARVRecordKind k) {
        return k == TARVRecordKind::Warning || k == TARVRecordKind::Error || k == TARVRecordKind::Assertion;
    };
    auto trimmed = [](std::string t) {
        while (!t.empty() && t.back() == '\n') t.pop_back();
        return t;
    };
    using Key = std::pair<int, std::string>;
    std::map<Key, size_t> total, seen;
    size_t kept[3] = {0, 0, 0};
    for (const TARVRecord& r : TARVRecorder::records())
        if (printed(r.kind)) {
            ++total[Key{static_cast<int>(r.kind), trimmed(r.text)}];
            ++kept[static_cast<int>(r.kind)];
        }
    for (const TARVRecord& r : TARVRecorder::records()) {
        if (!printed(r.kind)) continue;
        const int k = static_cast<int>(r.kind);
        const Key key{k, trimmed(r.text)};
        const size_t n = ++seen[key];
        if (n <= kShownRepeats) std::fprintf(out, "%s: %s\n", kNames[k], key.second.c_str());
        if (n == kShownRepeats && total[key] > kShownRepeats)
            std::fprintf(out, "%s: ... and %zu more\n", kNames[k], total[key] - kShownRepeats);
    }
    for (int k = 0; k < 3; ++k) {
        const size_t all = TARVRecorder::count(static_cast<TARVRecordKind>(k));
        if (all > kept[k]) std::fprintf(out, "%s: %zu more not shown\n", kNames[k], all - kept[k]);
    }
    TARVRecorder::clear();
}

// Progress of a long read or write, for a terminal: nothing during the first
// second; then one line, written over in place at most ten times a second,
// with the records the phase's observable ("ReadPhase", "WritePhase") has
// counted and, when the whole is known, the share done; finish ends the line
// (nothing when nothing was shown).
class ZuntoProgress {
public:
    using Clock = std::chrono::steady_clock;

    ZuntoProgress(std::FILE* out, const char* verb, const char* observable, Clock::time_point start)
        : out_(out), verb_(verb), observable_(observable), start_(start) {}
    ~ZuntoProgress() { finish(); }
    ZuntoProgress(const ZuntoProgress&) = delete;
    ZuntoProgress& operator=(const ZuntoProgress&) = delete;

    // The records counted so far by the phase's observable; 0 without it.
    long long records() const {
        const Zr_ObsWraper o = Zr_ObservableDoc::fetchObservable("Zunto", TARVString(observable_));
        return o.observable() ? o.observable()->done() : 0;
    }
    // part of whole done (whole 0: not known).
    void update(long long part, long long whole, Clock::time_point now) {
        if (now - start_ < std::chrono::seconds(1)) return;
        if (shown_ && now - last_ < std::chrono::milliseconds(100)) return;
        last_ = now;
        std::fprintf(out_, "\r%s", line(part, whole).c_str());
        std::fflush(out_);
        shown_ = true;
    }
    void finish() {
        if (!shown_) return;
        std::fputc('\n', out_);
        std::fflush(out_);
        shown_ = false;
    }
    bool shown() const { return shown_; }
    // "zunto: reading 42% (12340 records)", "zunto: writing 12340 records".
    std::string line(long long part, long long whole) const {
        std::string t = std::string("zunto: ") + verb_;
        if (whole > 0) {
            const long long share = part >= whole ? 100 : (part <= 0 ? 0 : part * 100 / whole);
            t += " " + std::to_string(share) + "% (" + std::to_string(records()) + " records)";
        } else {
            t += " " + std::to_string(records()) + " records";
        }
        // Blanks over what a longer line before left.
        return t + "   ";
    }

private:
    std::FILE* out_;
    const char* verb_;
    const char* observable_;
    Clock::time_point start_;
    Clock::time_point last_{};
    bool shown_ = false;
};
