// Observables of the host base library: named progress and message channels.
//
// Zr_ObservableDoc keeps one registry of observables per process, keyed by
// name (exact text). The domain given to fetchObservable (an engine's marker
// name) selects no separate registry in this host layer: every engine shares
// the one name space, so an observable made by addObservable under
// TARVOptionName::Zunto_ReadPhase ("ReadPhase") is the one that
// fetchObservable("Zunto", "ReadPhase") answers.
//
// addObservable on a name already registered answers the same observable with
// its type updated; its state is kept. fetchObservable on an unknown name
// answers an empty wrapper, on which every call does nothing.
//
// Every call on a real observable is recorded in TARVRecorder under
// TARVRecordKind::Observable as "<name> <call>[ <argument>]":
//   "ReadPhase setMax -1", "ReadPhase setDone 10", "ReadPhase setOver",
//   "Messanger setString <text>", "Face setEntityCallback".
// Entity callbacks record no addresses, so the record is the same run after run.
#pragma once

#include "TARVString.h"
#include "Zr_String.h"

#include <functional>
#include <memory>
#include <string>

class Zr_Observer {
public:
    // What kind of observer a channel serves.
    enum Type {
        Generic = 0,
        Entity = 1,   // entity callbacks of a conversion
        Message = 2,  // texts handed to the host
        Progress = 3, // phases with a maximum and a done count
    };
};

// The state behind a wrapper.
class Zr_Observable {
public:
    Zr_Observable(const TARVString& name, Zr_Observer::Type type) : name_(name), type_(type) {}
    Zr_Observable(const Zr_Observable&) = delete;
    Zr_Observable& operator=(const Zr_Observable&) = delete;

    const TARVString& name() const { return name_; }
    Zr_Observer::Type type() const { return type_; }
    void setType(Zr_Observer::Type t) { type_ = t; }

    long long max() const { return max_; }
    long long done() const { return done_; }
    bool over() const { return over_; }
    const Zr_String& lastString() const { return text_; }

    void setMax(long long n);
    void setDone(long long n);
    void setOver();
    void setString(const Zr_String& text);
    // Entity callbacks also reach the hook, when one is set.
    void setEntityCallback(const void* source, const void* target);
    void setEntityHook(std::function<void(const void*, const void*)> hook) { hook_ = std::move(hook); }

private:
    // The record of a call: "<name> <call>[ <argument>]".
    void record(const char* call, const std::string& arg = std::string());

    TARVString name_;
    std::string recordName_; // name_ in UTF-8, made at the first record
    Zr_Observer::Type type_;
    long long max_ = 0;
    long long done_ = 0;
    bool over_ = false;
    Zr_String text_;
    std::function<void(const void*, const void*)> hook_;
};

// A copyable handle on an observable; empty when made by default.
class Zr_ObsWraper {
public:
    Zr_ObsWraper() = default;
    explicit Zr_ObsWraper(std::shared_ptr<Zr_Observable> o) : obs_(std::move(o)) {}

    bool isEmpty() const { return !obs_; }
    // The observable's name; empty for an empty wrapper.
    TARVString name() const { return obs_ ? obs_->name() : TARVString(); }
    const Zr_Observable* observable() const { return obs_.get(); }
    // The observable itself, null for an empty wrapper: calls on it need no
    // copy of the wrapper.
    Zr_Observable* target() const { return obs_.get(); }

    void setMax(long long n) { if (obs_) obs_->setMax(n); }
    void setDone(long long n) { if (obs_) obs_->setDone(n); }
    void setOver() { if (obs_) obs_->setOver(); }
    void setString(const Zr_String& text) { if (obs_) obs_->setString(text); }
    void setEntityCallback(const void* source, const void* target) {
        if (obs_) obs_->setEntityCallback(source, target);
    }
    // Lets go of the observable; the wrapper is empty afterwards.
    void release() { obs_.reset(); }

private:
    std::shared_ptr<Zr_Observable> obs_;
};

class Zr_ObservableDoc {
public:
    static Zr_ObsWraper addObservable(const TARVString& name, Zr_Observer::Type type);
    // The observable of that name, or an empty wrapper.
    static Zr_ObsWraper fetchObservable(const Zr_ROString& domain, const TARVString& name);
    // Test hooks: forget one observable (false when unknown) or all of them;
    // wrappers keep theirs alive.
    static bool removeObservable(const TARVString& name);
    static void clear();
};
