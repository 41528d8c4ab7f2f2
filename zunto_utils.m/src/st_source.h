// Record lexer: cuts the character stream of an exchange file into records,
// the statements ended by ";".
#pragma once

#include "TARVStreams.h"
#include "Zr_Source.h"
#include "Zr_String.h"

#include <cstdint>
#include <string>

// One statement of the file without its ";" and without line ends.
//
// A record read from a source is either a slice of the source's window (a
// record that needs no change) or held in its own text. data() and size()
// answer either without a copy and stay valid until the source reads the
// next record; text() makes the text from the slice when first asked. A copy
// always holds its own text, as the window moves on.
class St_Record {
public:
    St_Record() { text_.clear(); }
    explicit St_Record(const Zr_String& text) : text_(text) {}
    St_Record(const St_Record& o) { o.copyTo(text_); }
    St_Record& operator=(const St_Record& o) {
        if (this != &o) {
            o.copyTo(text_);
            slice_ = nullptr;
            size_ = 0;
        }
        return *this;
    }

    const Zr_String& text() const {
        own();
        return text_;
    }
    Zr_String& text() {
        own();
        return text_;
    }
    // The record's bytes, not NUL-terminated.
    const char* data() const { return slice_ ? slice_ : text_.c_str(); }
    size_t size() const { return slice_ ? size_ : text_.length(); }
    bool isEmpty() const { return size() == 0; }

    // An instance record: its first character is "#".
    bool isContentRecord() const { return size() > 0 && data()[0] == '#'; }
    // True when the record is exactly the keyword (blanks, tabs and line ends
    // around it aside). Raises "ST_INVALIDDATA" for a record without any word.
    bool checkString(const char* keyword) const;
    bool isAp203FileBegin() const { return checkString("ISO-10303-21"); }
    bool isAp203FileEnd() const { return checkString("END-ISO-10303-21"); }
    bool isHeaderBegin() const { return checkString("HEADER"); }
    bool isDataBegin() const { return checkString("DATA"); }
    bool isSectionEnd() const { return checkString("ENDSEC"); }
    // True when the given text begins with "ENDSEC".
    static bool isSectionEnd(const Zr_String& text) { return text.startsWith("ENDSEC"); }

private:
    friend class St_Source;
    // The slice becomes the record's own text.
    void own() const {
        if (!slice_) return;
        // text_ is empty here: an append is the cheapest copy.
        text_.append(slice_, size_);
        slice_ = nullptr;
        size_ = 0;
    }
    void copyTo(Zr_String& to) const {
        if (slice_) to.assign(slice_, size_);
        else to = text_;
    }

    // Without a slice the record is text_; with one, text_ is empty scratch.
    mutable Zr_String text_;
    mutable const char* slice_ = nullptr;
    mutable size_t size_ = 0;
};

// Bytes above 0x7F: a file of the format holds none, but real files carry
// names in UTF-8 (or in Latin-1). Inside a string such bytes are kept in the
// format's own encoding, so that the text read is valid string text that
// decodes to the characters meant and is written back unchanged: a run of
// them that is well-formed UTF-8 as its characters (\X2\hhhh...\X0\, beyond
// the basic plane \X4\...\X0\), any other run byte by byte as \X\hh, the
// Latin-1 characters (St_EncodeHighBytes).
// Outside strings (in keywords, where no such character can stand) they
// become "_". Each run of them is reported with a warning, as the file is
// not valid as it stands.
class St_Source {
public:
    // Longest statement read, in bytes; longer ones raise "Possible
    // incomplete file".
    static constexpr size_t kMaxRecordLength = size_t{256} << 20;

    explicit St_Source(TARVInputStream* in = nullptr) : source_(in) {}
    St_Source(const St_Source&) = default;
    St_Source& operator=(const St_Source&) = default;
    virtual ~St_Source();

    // The next record; its text is empty at the end of the input.
    St_Record GetNextRecord();
    // As GetNextRecord, reusing the record's storage; false at the end of the
    // input (the record is then empty).
    bool GetNextRecord(St_Record& out);

    // Pass over skip-set characters and comments at the read position.
    void skipComment();

    Zr_Source& source() { return source_; }

    struct CommentPair {
        const char* opener;
        const char* closer;
    };
    CommentPair getEmbeddedComment() const { return {opener_, closer_}; }
    CommentPair setEmbeddedComment(const char* opener, const char* closer);
    const char* getTailComment() const { return tail_; }
    const char* setTailComment(const char* tail);

    // True when the processor can scan the window 32 bytes a step; found
    // once a process.
    static bool wideScanAvailable();
    // The window is scanned 32 bytes a step where the processor can (the
    // default), 16 otherwise; off forces the 16-byte scan. Answers the
    // former setting.
    bool useWideScan(bool on);
    bool wideScan() const { return wide_; }

private:
    void keepHighBytes(int c, Zr_String& text);
    // Where the common record's scan stands when it hands the record over:
    // the record's first byte, the marked byte reached, the block held and
    // its mask, the string state.
    struct ScanAt {
        const char* begin;
        const char* at;
        const char* block;
        uint64_t mask;
        bool inString;
    };
    // Defined and used in st_source.cpp only.
    template <class Mask> inline bool sliceRecord(St_Record& out);
    template <class Mask> inline bool nextRecord(St_Record& out, const ScanAt* at);
    bool nextWide(St_Record& out);
    bool nextNarrow(St_Record& out);
    template <class Mask> inline int scanWindow(St_Record& out, bool& inString, bool& any, const ScanAt* at);
    bool readRest(Zr_String& text, bool inString, bool any);

    Zr_Source source_;
    const char* opener_ = "/*";
    const char* closer_ = "*/";
    const char* tail_ = "//";
    bool slashStar_ = true; // the opener is "/*", the one the window scan knows
    bool wide_ = wideScanAvailable();
};
