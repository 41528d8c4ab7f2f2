#include "TARVEvents.h"

#include "Zr_ErrMgr.h"

#include <cstdio>
#include <utility>
#include <vector>

namespace {

struct Entry {
    int handle;
    VOSKEventBus::Listener listener;
};

std::vector<Entry>& listeners() {
    static std::vector<Entry> all;
    return all;
}

int& lastHandle() {
    static int h = 0;
    return h;
}

} // namespace

std::string VOSKConversionStageEvent::Describe() const {
    char weight[32];
    std::snprintf(weight, sizeof weight, "%g", weight_);
    return stage_ + " " + std::to_string(count_) + " " + weight + (counted_ ? " counted" : "") +
           (finished_ ? " finished" : "");
}

std::string TARVStartTranslateEntityEvent::Describe() const {
    return kind_ + " " + type_ + " " + std::to_string(number_);
}

std::string TARVEndTranslateEntityEvent::Describe() const {
    return std::string(target_.GetTypeName().c_str()) + (target_.GetObject() ? "" : " none") + " " +
           std::to_string(result_.code());
}

std::string TARVEndProcessEntityEvent::Describe() const {
    return std::string(target_.GetTypeName().c_str()) + (target_.GetObject() ? "" : " none") + " " +
           std::to_string(result_.code());
}

void TARVEndProcessEntityEvent::Fire(QELMResult result, const TARVIdentifier& source, const TARVIdentifier& target,
                                     bool first, bool second) {
    VOSKEventBus::Fire(TARVEndProcessEntityEvent(result, source, target, first, second));
}

void TARVStartTranslateEntityEvent::Fire(const char* kind, const char* type, int number) {
    VOSKEventBus::Fire(TARVStartTranslateEntityEvent(kind, type, number));
}

void TARVEndTranslateEntityEvent::Fire(QELMResult& result, const TARVIdentifier& source,
                                       const TARVIdentifier& target) {
    VOSKEventBus::Fire(TARVEndTranslateEntityEvent(result, source, target));
}

std::string TARVStartTranslationTaskEvent::Describe() const {
    return source_ + " " + target_ + (stacked_ ? " stacked" : "") + (stream_ ? " stream" : "") + " '" + sourcePath_ +
           "' '" + targetPath_ + "'";
}

std::string TARVEndTranslationTaskEvent::Describe() const {
    return std::to_string(result_) + (stacked_ ? " stacked" : "");
}

void TARVStartTranslationTaskEvent::Fire(const char* source, const char* target, bool stacked, bool stream,
                                         const char* sourcePath, const char* targetPath) {
    VOSKEventBus::Fire(TARVStartTranslationTaskEvent(source, target, stacked, stream, sourcePath, targetPath));
}

void TARVEndTranslationTaskEvent::Fire(uint32_t result, bool stacked) {
    VOSKEventBus::Fire(TARVEndTranslationTaskEvent(result, stacked));
}

int VOSKEventBus::Subscribe(Listener listener) {
    const int h = ++lastHandle();
    listeners().push_back(Entry{h, std::move(listener)});
    return h;
}

void VOSKEventBus::Unsubscribe(int handle) {
    auto& all = listeners();
    for (auto it = all.begin(); it != all.end(); ++it)
        if (it->handle == handle) {
            all.erase(it);
            return;
        }
}

void VOSKEventBus::Fire(const VOSKEvent& event) {
    if (TARVRecorder::keeps(TARVRecordKind::Message))
        TARVRecorder::add(TARVRecordKind::Message, std::string("event ") + event.GetName() + " " + event.Describe());
    else
        TARVRecorder::skip(TARVRecordKind::Message);
    // A listener may subscribe or unsubscribe while it runs: walk a copy.
    const std::vector<Entry> now = listeners();
    for (const Entry& e : now)
        if (e.listener) e.listener(event);
}
