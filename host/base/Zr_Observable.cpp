#include "Zr_Observable.h"

#include "TARVHashMap.h"
#include "Zr_ErrMgr.h"

#include <cstring>
#include <string>

namespace {

struct ExactKeyTraits {
    static uint32_t hash(const TARVString& k) { return static_cast<uint32_t>(k.hashCode()); }
    static bool equal(const TARVString& a, const TARVString& b) { return a == b; }
};

using Registry = TARVHashMap<TARVString, std::shared_ptr<Zr_Observable>, ExactKeyTraits>;

Registry& registry() {
    static Registry r;
    return r;
}

} // namespace

void Zr_Observable::record(const char* call, const std::string& arg) {
    if (recordName_.empty()) recordName_ = name_.toUtf8();
    std::string t;
    t.reserve(recordName_.size() + 1 + std::strlen(call) + (arg.empty() ? 0 : arg.size() + 1));
    t += recordName_;
    t += ' ';
    t += call;
    if (!arg.empty()) {
        t += ' ';
        t += arg;
    }
    TARVRecorder::add(TARVRecordKind::Observable, std::move(t));
}

void Zr_Observable::setMax(long long n) {
    max_ = n;
    over_ = false;
    if (!TARVRecorder::keeps(TARVRecordKind::Observable)) return TARVRecorder::skip(TARVRecordKind::Observable);
    record("setMax", std::to_string(n));
}

void Zr_Observable::setDone(long long n) {
    done_ = n;
    if (!TARVRecorder::keeps(TARVRecordKind::Observable)) return TARVRecorder::skip(TARVRecordKind::Observable);
    record("setDone", std::to_string(n));
}

void Zr_Observable::setOver() {
    over_ = true;
    record("setOver");
}

void Zr_Observable::setString(const Zr_String& text) {
    text_ = text;
    record("setString", text.str());
}

void Zr_Observable::setEntityCallback(const void* source, const void* target) {
    record("setEntityCallback");
    if (hook_) hook_(source, target);
}

Zr_ObsWraper Zr_ObservableDoc::addObservable(const TARVString& name, Zr_Observer::Type type) {
    std::shared_ptr<Zr_Observable>& slot = registry()[name];
    if (slot)
        slot->setType(type);
    else
        slot = std::make_shared<Zr_Observable>(name, type);
    return Zr_ObsWraper(slot);
}

Zr_ObsWraper Zr_ObservableDoc::fetchObservable(const Zr_ROString&, const TARVString& name) {
    const std::shared_ptr<Zr_Observable>* p = registry().get(name);
    return p ? Zr_ObsWraper(*p) : Zr_ObsWraper();
}

bool Zr_ObservableDoc::removeObservable(const TARVString& name) { return registry().remove(name); }

void Zr_ObservableDoc::clear() { registry().clear(); }
