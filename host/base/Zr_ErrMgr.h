// Exceptions, error manager and the one recording sink of the host layer.
//
// Warnings, error reports, assertion reports, messages and observable calls
// all go to TARVRecorder, which tests read and the command-line host prints.
// The recorder keeps at most kMaxKept entries of each kind (a damaged file can
// raise one warning per byte) and counts the rest.
#pragma once

#include "Zr_String.h"

#include <cstdarg>
#include <cstdio>
#include <cstddef>
#include <exception>
#include <string>
#include <vector>

// The host exception: a message text.
class Zr_Exception : public std::exception {
public:
    explicit Zr_Exception(const char* text) : text_(text ? text : "") {}
    explicit Zr_Exception(std::string text) : text_(std::move(text)) {}
    const char* what() const noexcept override { return text_.c_str(); }
    const char* getText() const { return text_.c_str(); }

private:
    std::string text_;
};

// A user abort. Deliberately not a Zr_Exception: every catch passes it on.
class TARVAbortException {
public:
    const char* what() const { return "aborted"; }
};

// A geometry computation that failed; callers catch it as "any other exception".
class TARVGeometryException : public std::exception {
public:
    explicit TARVGeometryException(const char* text) : text_(text ? text : "") {}
    const char* what() const noexcept override { return text_.c_str(); }

private:
    std::string text_;
};

class Zr_ErrMgr {
public:
    // Throws Zr_Exception with the text.
    [[noreturn]] static void raise(const char* text);
    // Throws TARVAbortException when the abort hook answers true.
    static void checkAbort();
    // Records an assertion report naming the source and line; work goes on.
    static void doAssert(const char* file, int line);

    using AbortHook = bool (*)();
    // Tests set a hook to ask for an abort; null (the default) never aborts.
    static void setAbortHook(AbortHook hook);
};

enum class TARVRecordKind { Warning, Error, Assertion, Message, Observable };

struct TARVRecord {
    TARVRecordKind kind;
    std::string text;
};

class TARVRecorder {
public:
    static constexpr size_t kMaxKept = 1000;

    static void add(TARVRecordKind kind, std::string text);
    // Whether an entry of the kind would be kept; callers that build costly
    // texts ask first and count the entry with skip() otherwise.
    static bool keeps(TARVRecordKind kind);
    static void skip(TARVRecordKind kind);
    static const std::vector<TARVRecord>& records();
    // Entries of one kind, in order (only those kept).
    static std::vector<std::string> texts(TARVRecordKind kind);
    // Entries of one kind seen, kept or not.
    static size_t count(TARVRecordKind kind);
    static void clear();
    // Print (and forget) what was recorded: warnings, errors and assertions.
    static void printTo(std::FILE* out);
};

std::string TARVFormat(const char* fmt, va_list args);

class TARVWarning {
public:
    static void Printf(const char* fmt, ...) __attribute__((format(printf, 1, 2)));
};

class TARVWarningEvent {
public:
    static void Fire(const char* fmt, ...) __attribute__((format(printf, 1, 2)));
};

class TARVError {
public:
    static void Printf(const char* fmt, ...) __attribute__((format(printf, 1, 2)));
};

class TARVMessageEvent {
public:
    static void Fire(const char* fmt, ...) __attribute__((format(printf, 1, 2)));
};
