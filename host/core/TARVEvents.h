// Events of the host core library: what a translator reports while it
// converts, fired on one process-wide event bus.
//
//  - A conversion stage (TARVConversionStageEvent: name, count of items,
//    weight of the stage in its parent, whether items are counted) is fired
//    when the stage starts and, marked finished, again when it ends.
//  - A translation task (one nested translation, such as a part converted
//    inside an assembly translation) is reported by
//    TARVStartTranslationTaskEvent (source and target document types,
//    whether the task is stacked in another translation, whether it writes
//    to a stream, the source and target paths) when it starts and by
//    TARVEndTranslationTaskEvent (its result code, stacked) when it ends.
//  - TARVStartTranslateEntityEvent reports the n-th entity (from 1) of a
//    kind that a stage starts on; TARVEndTranslateEntityEvent reports the
//    entity made from a source entity with the result of making it. A
//    listener of the end event may change the result (the firing stage
//    returns what the listeners leave).
//
// Listeners are called in the order they subscribed, on the firing thread.
// Every event is also recorded in TARVRecorder under
// TARVRecordKind::Message as "event <name> <fields>" (no addresses), so a
// run's events can be compared run after run.
#pragma once

#include "QELMResult.h"
#include "TARVIdentifier.h"
#include "TARVString.h"

#include <functional>
#include <string>

class VOSKEvent {
public:
    virtual ~VOSKEvent() = default;
    virtual const char* GetName() const = 0;
    // The fields after the name, as recorded.
    virtual std::string Describe() const = 0;
};

class VOSKConversionStageEvent : public VOSKEvent {
public:
    VOSKConversionStageEvent(const char* stage, int count, double weight, bool counted)
        : stage_(stage ? stage : ""), count_(count), weight_(weight), counted_(counted) {}
    const char* GetName() const override { return "ConversionStage"; }
    std::string Describe() const override;

    const std::string& GetStage() const { return stage_; }
    int GetCount() const { return count_; }
    double GetWeight() const { return weight_; }
    bool IsCounted() const { return counted_; }
    bool IsFinished() const { return finished_; }
    void SetFinished() { finished_ = true; }

private:
    std::string stage_;
    int count_;
    double weight_;
    bool counted_;
    bool finished_ = false;
};

class TARVConversionStageEvent : public VOSKConversionStageEvent {
public:
    using VOSKConversionStageEvent::VOSKConversionStageEvent;
};

class TARVStartTranslateEntityEvent : public VOSKEvent {
public:
    TARVStartTranslateEntityEvent(const char* kind, const char* type, int number)
        : kind_(kind ? kind : ""), type_(type ? type : ""), number_(number) {}
    const char* GetName() const override { return "StartTranslateEntity"; }
    std::string Describe() const override;
    const std::string& GetKind() const { return kind_; }
    const std::string& GetType() const { return type_; }
    int GetNumber() const { return number_; }
    static void Fire(const char* kind, const char* type, int number);

private:
    std::string kind_;
    std::string type_;
    int number_;
};

class TARVEndTranslateEntityEvent : public VOSKEvent {
public:
    TARVEndTranslateEntityEvent(QELMResult& result, const TARVIdentifier& source, const TARVIdentifier& target)
        : result_(result), source_(source), target_(target) {}
    const char* GetName() const override { return "EndTranslateEntity"; }
    std::string Describe() const override;
    QELMResult& Result() const { return result_; }
    const TARVIdentifier& GetSource() const { return source_; }
    const TARVIdentifier& GetTarget() const { return target_; }
    static void Fire(QELMResult& result, const TARVIdentifier& source, const TARVIdentifier& target);

private:
    QELMResult& result_;
    const TARVIdentifier& source_;
    const TARVIdentifier& target_;
};

// The entity a stage made (or failed to make) from a source entity, with
// the stage's result and two flags of the stage's own meaning.
class TARVEndProcessEntityEvent : public VOSKEvent {
public:
    TARVEndProcessEntityEvent(QELMResult result, const TARVIdentifier& source, const TARVIdentifier& target,
                              bool first, bool second)
        : result_(result), source_(source), target_(target), first_(first), second_(second) {}
    const char* GetName() const override { return "EndProcessEntity"; }
    std::string Describe() const override;
    QELMResult GetResult() const { return result_; }
    const TARVIdentifier& GetSource() const { return source_; }
    const TARVIdentifier& GetTarget() const { return target_; }
    bool GetFirstFlag() const { return first_; }
    bool GetSecondFlag() const { return second_; }
    static void Fire(QELMResult result, const TARVIdentifier& source, const TARVIdentifier& target, bool first,
                     bool second);

private:
    QELMResult result_;
    const TARVIdentifier& source_;
    const TARVIdentifier& target_;
    bool first_, second_;
};

class TARVStartTranslationTaskEvent : public VOSKEvent {
public:
    TARVStartTranslationTaskEvent(const char* source, const char* target, bool stacked, bool stream,
                                  const char* sourcePath, const char* targetPath)
        : source_(source ? source : ""), target_(target ? target : ""), stacked_(stacked), stream_(stream),
          sourcePath_(sourcePath ? sourcePath : ""), targetPath_(targetPath ? targetPath : "") {}
    const char* GetName() const override { return "StartTranslationTask"; }
    std::string Describe() const override;
    const std::string& GetSourceType() const { return source_; }
    const std::string& GetTargetType() const { return target_; }
    bool IsStacked() const { return stacked_; }
    bool HasStream() const { return stream_; }
    const std::string& GetSourcePath() const { return sourcePath_; }
    const std::string& GetTargetPath() const { return targetPath_; }
    static void Fire(const char* source, const char* target, bool stacked, bool stream, const char* sourcePath,
                     const char* targetPath);

private:
    std::string source_, target_;
    bool stacked_, stream_;
    std::string sourcePath_, targetPath_;
};

class TARVEndTranslationTaskEvent : public VOSKEvent {
public:
    TARVEndTranslationTaskEvent(uint32_t result, bool stacked) : result_(result), stacked_(stacked) {}
    const char* GetName() const override { return "EndTranslationTask"; }
    std::string Describe() const override;
    uint32_t GetResult() const { return result_; }
    bool IsStacked() const { return stacked_; }
    static void Fire(uint32_t result, bool stacked);

private:
    uint32_t result_;
    bool stacked_;
};

class VOSKEventBus {
public:
    using Listener = std::function<void(const VOSKEvent&)>;
    // Answers a handle for Unsubscribe (never 0).
    static int Subscribe(Listener listener);
    static void Unsubscribe(int handle);
    static void Fire(const VOSKEvent& event);
};
