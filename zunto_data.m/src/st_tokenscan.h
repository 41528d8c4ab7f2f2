// The tokenizer of parameter lists, shared by the typed parameter lists and
// the generic values. It scans text held in memory (a list is always read
// from a string stream, whose window is all that is left of it) with the
// read position as a pointer.
//
// A token is one parameter of the list: "(" and ")" of the list itself are
// not part of it, a nested list stays one token, "," at depth 1 ends it,
// line ends are dropped everywhere, blanks, tabs and comments before it are
// passed over and blanks, tabs and commas at its end dropped. A comma right
// at the start is an empty parameter: the token is empty, which ends the
// list.
//
// Strings: a closing apostrophe is looked at together with the character
// after it (blanks and tabs passed over):
// - a second apostrophe (a doubled one) keeps the string open; the typed
//   mode keeps one apostrophe for the two in a string of the list's own
//   level and both in a nested list (which un-doubles them when it is read),
//   the generic mode both;
// - ",", ")" and, in the typed mode, a line end close the string;
// - anything else is text of a writer that left an apostrophe unescaped: the
//   string goes on; the generic mode doubles that apostrophe, so that the
//   value is written back as a valid string.
#pragma once

#include <cstddef>
#include <string>

enum class St_QuoteMode { Typed, Generic };

// The text of a token: a run of the input while the bytes taken follow each
// other there, copied to the buffer from the first byte that breaks the run
// (a dropped line end, blanks passed, an added apostrophe). Most tokens are
// never copied.
class St_TokenText {
public:
    explicit St_TokenText(std::string& buf) : buf_(buf) { buf_.clear(); }

    // Input bytes [from, to) belong to the token.
    void take(const char* from, const char* to) {
        if (!copied_) {
            if (!start_) start_ = from;
            else if (from != end_) copy();
            if (!copied_) {
                end_ = to;
                return;
            }
        }
        buf_.append(from, static_cast<size_t>(to - from));
    }
    // A byte that is not the next one of the input.
    void add(char c) {
        if (!copied_) copy();
        buf_.push_back(c);
    }
    // Drops blanks, tabs and commas at the end, keeping the first byte.
    void trim();
    const char* data() const { return copied_ ? buf_.data() : start_; }
    size_t size() const { return copied_ ? buf_.size() : static_cast<size_t>(end_ - start_); }
    // Makes the buffer hold the token.
    void settle() {
        if (!copied_) copy();
    }

private:
    void copy() {
        if (start_) buf_.assign(start_, static_cast<size_t>(end_ - start_));
        copied_ = true;
    }
    std::string& buf_;
    const char* start_ = nullptr;
    const char* end_ = nullptr;
    bool copied_ = false;
};

// Cuts the next token of [p, e) into out; bracket is the list's state (-1
// before the list, then its depth, 0 once it has ended: nothing more is
// cut). Answers the position after the token.
const char* St_ScanToken(const char* p, const char* e, int& bracket, St_TokenText& out, St_QuoteMode mode);
