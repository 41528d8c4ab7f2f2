// The tokenizer of parameter lists, shared by the typed parameter lists and
// the generic values. It scans text held in memory (a list is always read
// from a string stream, whose window is all that is left of it) with the
// read position as a pointer.
//
// A token is one parameter of the list: "(" and ")" of the list itself are
// not part of it, a nested list stays one token, "," at depth 1 ends it,
// line ends are dropped everywhere, blanks, tabs and comments before it are
// passed over and blanks, tabs and commas at its end dropped. An empty token
// ends the list. An empty parameter (a comma right after "(" or after
// another comma, or right before ")") is no value of the format: it is read
// as "$" and noted.
//
// Strings: a closing apostrophe is looked at together with what follows it,
// as the record lexer (st_source.h) reads it, so that both see the same
// strings:
// - a second apostrophe right after it (a doubled one) keeps the string
//   open; the typed mode keeps one apostrophe for the two in a string of the
//   list's own level and both in a nested list (which un-doubles them when
//   it is read), the generic mode both;
// - after blanks and line ends: "," or ")" closes the string; a second
//   apostrophe is taken as a doubled one, as the reading has always been
//   (two strings without a comma between them become one); anything else
//   closes the string and stays in the token, outside it;
// - any other character right after it is text of a writer that left an
//   apostrophe unescaped: the string goes on; the generic mode doubles that
//   apostrophe, so that the value is written back as a valid string.
//
// The tolerances (an unescaped apostrophe, two strings joined, an empty
// parameter, the input ending inside a string or a list) are noted in
// St_ScanNotes, so that the reader can report the record they repaired.
#pragma once

#include <cstddef>
#include <string>

enum class St_QuoteMode { Typed, Generic };

// What the scanner repaired since the notes were last cleared; one set per
// thread (reading is single-threaded per reader).
struct St_ScanNotes {
    bool unescapedQuote = false; // an apostrophe inside a string was not doubled
    bool joinedStrings = false;  // two strings without a comma became one
    bool emptyParameter = false; // an empty parameter became "$"
    bool unclosed = false;       // the input ended inside a string or a list
    bool controlChar = false;    // the rows read a control character outside strings as a blank

    // The flags together, without a branch each.
    bool any() const { return (unescapedQuote | joinedStrings | emptyParameter | unclosed | controlChar) != 0; }
    void clear() { *this = St_ScanNotes(); }
    // The repairs in words ("an apostrophe inside a string is not doubled;
    // ..."), empty when there are none.
    std::string describe() const;
};

// The text of a token: a run of the input while the bytes taken follow each
// other there, copied to the buffer from the first byte that breaks the run
// (a dropped line end, blanks passed, an added apostrophe). Most tokens are
// never copied.
class St_TokenText {
public:
    // Repairs the scanner makes are noted in notes, when given.
    explicit St_TokenText(std::string& buf, St_ScanNotes* notes = nullptr) : buf_(buf), notes_(notes) { buf_.clear(); }
    St_ScanNotes* notes() const { return notes_; }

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
    St_ScanNotes* notes_;
    const char* start_ = nullptr;
    const char* end_ = nullptr;
    bool copied_ = false;
};

// Cuts the next token of [p, e) into out; bracket is the list's state (-1
// before the list, then its depth, 0 once it has ended: nothing more is
// cut). Answers the position after the token.
const char* St_ScanToken(const char* p, const char* e, int& bracket, St_TokenText& out, St_QuoteMode mode);
