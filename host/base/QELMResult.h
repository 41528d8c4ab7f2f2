// Result value of host-facing operations.
//
// Combining: r &= s keeps the first failure (r stays as it is when it already
// failed, else takes s); r |= s succeeds when either succeeds (a success wins,
// otherwise the first failure stays).
#pragma once

#include <cstdint>

class QELMResult {
public:
    static constexpr uint32_t Success = 0;
    static constexpr uint32_t NotDone = 0x1000001;         // not done or not supported
    static constexpr uint32_t Failure = 0x1000002;
    static constexpr uint32_t RepTypeNotSupported = 0x1000004;
    static constexpr uint32_t OptionNotFound = 0x1000005;
    static constexpr uint32_t AttributeNotMade = 0x1000007;
    static constexpr uint32_t InvalidArgument = 0x100000b; // null argument or invalid identifier
    static constexpr uint32_t CannotOpenFile = 0x100000d;
    static constexpr uint32_t NoOutputStream = 0x100000e;
    static constexpr uint32_t ComponentSkipped = 0x1000011;
    // Assembly write stage.
    static constexpr uint32_t PartlyWritten = 1;
    static constexpr uint32_t NothingToWrite = 2;

    QELMResult() = default;
    QELMResult(uint32_t code) : code_(code) {}

    uint32_t code() const { return code_; }
    bool IsSuccess() const { return code_ == Success; }
    bool IsFailure() const { return !IsSuccess(); }

    QELMResult& operator&=(const QELMResult& o) {
        if (IsSuccess()) code_ = o.code_;
        return *this;
    }
    QELMResult& operator|=(const QELMResult& o) {
        if (o.IsSuccess()) code_ = Success;
        return *this;
    }
    friend bool operator==(const QELMResult& a, const QELMResult& b) { return a.code_ == b.code_; }
    friend bool operator!=(const QELMResult& a, const QELMResult& b) { return a.code_ != b.code_; }

private:
    uint32_t code_ = Success;
};
