#include "st_generic.h"

#include "st_plainnumber.h"

#include "Zr_ErrMgr.h"
#include "Zr_StringParser.h"
#include "st_reader.h"
#include "st_stringout.h"
#include "st_tokenscan.h"
#include "st_writer.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <limits>
#include <new>
#include <string>

namespace {

bool isIntegerToken(const char* s, size_t n) {
    size_t i = (n > 0 && (s[0] == '+' || s[0] == '-')) ? 1 : 0;
    if (i == n) return false;
    for (; i < n; ++i)
        if (s[i] < '0' || s[i] > '9') return false;
    return true;
}

bool isDigit(char c) { return c >= '0' && c <= '9'; }
bool isLetter(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_'; }
bool isBlank(char c) { return c == ' ' || c == '\t'; }

constexpr size_t kUnclosed = static_cast<size_t>(-1);

// t[i] is "(": the position after its closing ")", strings passed over, or
// kUnclosed when the text ends first.
size_t closingParen(const char* t, size_t n, size_t i) {
    int depth = 0;
    bool inString = false;
    for (; i < n; ++i) {
        const char c = t[i];
        if (inString) {
            if (c != '\'') continue;
            if (i + 1 < n && t[i + 1] == '\'') ++i;
            else inString = false;
        } else if (c == '\'') {
            inString = true;
        } else if (c == '(') {
            ++depth;
        } else if (c == ')' && --depth == 0) {
            return i + 1;
        }
    }
    return kUnclosed;
}

// A string token: "'", text whose apostrophes are doubled, "'". Answers 1
// for a well-formed one, 2 for one the text ends in (an unclosed string, kept
// with the text it has), 0 for anything else (text after the string).
int stringShape(const char* t, size_t n) {
    for (size_t i = 1; i < n; ++i) {
        if (t[i] != '\'') continue;
        if (i + 1 < n && t[i + 1] == '\'') {
            ++i;
            continue;
        }
        return i == n - 1 ? 1 : 0;
    }
    return 2;
}

// One or more entity parts "NAME(...)", blanks around them: a typed value
// or the body of a complex instance. The last part may be cut by the end of
// the text.
bool compoundShape(const char* t, size_t n) {
    size_t i = 0;
    bool any = false;
    for (;;) {
        while (i < n && isBlank(t[i])) ++i;
        if (i == n) return any;
        const size_t k = St_KeywordEnd(t, n, i);
        if (k == i) return false;
        i = k;
        while (i < n && isBlank(t[i])) ++i;
        if (i == n || t[i] != '(') return false;
        i = closingParen(t, n, i);
        if (i == kUnclosed) return true;
        any = true;
    }
}

bool enumShape(const char* t, size_t n) {
    if (n < 3 || !isLetter(t[1])) return false;
    for (size_t i = 2; i + 1 < n; ++i)
        if (!isLetter(t[i]) && !isDigit(t[i])) return false;
    return true;
}

bool binaryShape(const char* t, size_t n) {
    if (n < 2 || t[n - 1] != '"') return false;
    for (size_t i = 1; i + 1 < n; ++i) {
        const char c = t[i];
        if (!isDigit(c) && !((c >= 'A' && c <= 'F') || (c >= 'a' && c <= 'f'))) return false;
    }
    return true;
}

enum class Kind { None, String, Reference, Binary, Enum, BadEnum, List, Default, Optional, Number, Compound, Raw };

Kind classify(const char* t, size_t n) {
    if (n == 0) return Kind::None;
    switch (t[0]) {
    case '\'':
        return stringShape(t, n) ? Kind::String : Kind::Raw;
    case '#': {
        if (n < 2) return Kind::Raw;
        for (size_t i = 1; i < n; ++i)
            if (!isDigit(t[i])) return Kind::Raw;
        return St_ParseInstanceNumber(t + 1, n - 1) > 0 ? Kind::Reference : Kind::Raw;
    }
    case '"':
        return binaryShape(t, n) ? Kind::Binary : Kind::Raw;
    case '.':
        if (n >= 2 && t[n - 1] == '.') return enumShape(t, n) ? Kind::Enum : Kind::BadEnum;
        break;
    case '(': {
        const size_t close = closingParen(t, n, 0);
        return close == n || close == kUnclosed ? Kind::List : Kind::Raw;
    }
    case '*':
        return n == 1 ? Kind::Default : Kind::Raw;
    case '$':
        return n == 1 ? Kind::Optional : Kind::Raw;
    default:
        break;
    }
    if (Zr_StringParser::isReal(t, n, 0)) return Kind::Number;
    return compoundShape(t, n) ? Kind::Compound : Kind::Raw;
}

// A token kept as written must read back as itself: no byte the format does
// not allow (control characters, bytes above 0x7E), and no string or
// parenthesis left open (the input ended inside it). Only kept tokens can
// fail this; all others are checked by their kind.
bool keepsAsWritten(const char* t, size_t n) {
    bool inString = false;
    int depth = 0;
    for (size_t i = 0; i < n; ++i) {
        const unsigned char c = static_cast<unsigned char>(t[i]);
        if (c < 0x20 || c > 0x7E) return false;
        // "/*" would open a comment, ";" end the record.
        if (!inString && ((c == '/' && i + 1 < n && t[i + 1] == '*') || c == ';')) return false;
        if (c == '\'') {
            if (inString && i + 1 < n && t[i + 1] == '\'') ++i;
            else inString = !inString;
        } else if (!inString && c == '(') {
            ++depth;
        } else if (!inString && c == ')') {
            --depth;
        }
    }
    return !inString && depth == 0;
}

// The token made so: such bytes inside its strings as \X\hh, outside them
// (where they can only separate or be junk) as a blank, or "_" for a byte
// above 0x7F as the lexer makes it; an open string and open parentheses
// closed at the end; blanks at both ends dropped, as the list drops them.
std::string plainToken(const char* t, size_t n) {
    static const char hex[] = "0123456789ABCDEF";
    std::string out;
    bool inString = false;
    int depth = 0;
    for (size_t i = 0; i < n; ++i) {
        const unsigned char c = static_cast<unsigned char>(t[i]);
        if (c == '\'') {
            out.push_back('\'');
            if (inString && i + 1 < n && t[i + 1] == '\'') {
                out.push_back('\'');
                ++i;
            } else {
                inString = !inString;
            }
        } else if (c >= 0x20 && c <= 0x7E) {
            if (!inString && c == '(') ++depth;
            if (!inString && c == ')') --depth;
            out.push_back(!inString && c == ';' ? ' ' : static_cast<char>(c));
            if (!inString && c == '/' && i + 1 < n && t[i + 1] == '*') out.push_back(' ');
        } else if (inString) {
            out += "\\X\\";
            out.push_back(hex[c >> 4]);
            out.push_back(hex[c & 15]);
        } else {
            out.push_back(c > 0x7F ? '_' : ' ');
        }
    }
    if (inString) out.push_back('\'');
    for (; depth > 0; --depth) out.push_back(')');
    size_t a = 0, b = out.size();
    while (a < b && out[a] == ' ') ++a;
    while (b > a && out[b - 1] == ' ') --b;
    return out.substr(a, b - a);
}

// A kept token as the list reads it back once it is written: written and
// read again until it stays the same (once is enough but for odd blanks).
std::string settledToken(std::string t) {
    for (int round = 0; round < 4; ++round) {
        const std::string list = "(" + t + ")";
        std::string buf;
        St_TokenText text(buf);
        int bracket = -1;
        St_ScanToken(list.data(), list.data() + list.size(), bracket, text, St_QuoteMode::Generic);
        std::string again(text.data(), text.size());
        if (again == t) break;
        t = std::move(again);
    }
    return t;
}

// The token for a message: at most 60 characters.
std::string shown(const char* t, size_t n) {
    constexpr size_t kShown = 60;
    return n <= kShown ? std::string(t, n) : std::string(t, kShown) + "...";
}

// --- cells from tokens ------------------------------------------------------

constexpr double kExactIntegerBound = 9007199254740992.0; // 2^53

// The cell of a number token: its text is kept when a double does not carry
// it as what it is.
St_Value numberCell(const char* t, size_t n, St_ValueArena& arena) {
    const double value = Zr_StringParser::realValue(t, n);
    if (isIntegerToken(t, n)) {
        if (std::fabs(value) >= kExactIntegerBound)
            return St_Value::makeText(St_Value::NumberText, arena.copyText(t, n), n, St_Value::kInteger);
        return St_Value::makeNumber(value, true);
    }
    // A real that rounds to an infinity (read as the largest double) or to
    // zero while it is not zero.
    if (value != 0.0 && std::fabs(value) != std::numeric_limits<double>::max()) return St_Value::makeNumber(value, false);
    const size_t i = (n > 0 && (t[0] == '+' || t[0] == '-')) ? 1 : 0;
    double v = 0.0;
    const auto r = std::from_chars(t + i, t + n, v, std::chars_format::general);
    if (r.ec == std::errc::result_out_of_range)
        return St_Value::makeText(St_Value::NumberText, arena.copyText(t, n), n, St_Value::kBeyond);
    return St_Value::makeNumber(value, false);
}

// Only hex digits stand between the quotes of a binary value; anything else
// is dropped so that the value stays a valid token.
St_Value binaryCell(const char* t, size_t n, St_ValueArena& arena) {
    char* text = static_cast<char*>(arena.allocate(n + 3));
    size_t k = 0;
    text[k++] = '"';
    for (size_t i = 1; i + 1 < n; ++i) {
        const char c = t[i];
        if ((c >= '0' && c <= '9') || (c >= 'A' && c <= 'F') || (c >= 'a' && c <= 'f')) text[k++] = c;
    }
    text[k++] = '"';
    text[k] = '\0';
    return St_Value::makeText(St_Value::Binary, text, k);
}

void refer(St_Reader& reader, St_GenericDataElement* owner, St_Value& cell) {
    if (cell.number() > 0) reader.findOrDefer(static_cast<uint32_t>(cell.number()), St_RefSlot::field(owner, cell.targetPlace()));
}

// The entity parts "NAME(...)" of a compound token, one after the other, the
// last one possibly cut by the end of the text: f(name, length, list, list
// length) for each. Each part reads its own parameter list, and only that.
template <typename F>
void forEachPart(const char* t, size_t n, F&& f) {
    size_t i = 0;
    while (i < n) {
        while (i < n && isBlank(t[i])) ++i;
        const size_t k = St_KeywordEnd(t, n, i);
        if (k == i) break;
        const size_t name = i;
        i = k;
        while (i < n && isBlank(t[i])) ++i;
        if (i == n || t[i] != '(') break;
        size_t close = closingParen(t, n, i);
        if (close == kUnclosed) close = n;
        f(t + name, k - name, t + i, close - i);
        i = close;
    }
}

int readScannedList(const char* p, const char* e, St_Value& out, St_Reader& reader, St_GenericDataElement* owner,
                    TARVStringInputStream* in);

void readCompound(const char* t, size_t n, St_Value& cell, St_Reader& reader, St_GenericDataElement* owner) {
    St_ReadContextLease ctx(reader);
    size_t count = 0;
    forEachPart(t, n, [&](const char*, size_t, const char*, size_t) { ++count; });
    cell = St_Value::makeCompound(reader.arena().allocateArray<St_DataElement*>(count), 0);
    if (owner) St_GenericReading::noteParts(*owner);
    Zr_String name;
    forEachPart(t, n, [&](const char* s, size_t k, const char* list, size_t m) {
        name.assign(s, k);
        St_DataElement* part = reader.createElement(name, &reader, true);
        if (!part) return;
        TARVStringInputStream params(list, m);
        try {
            part->read(&params, &reader);
            if (reader.unsettled(part)) part = reader.settle(part, name.c_str(), params, true);
        } catch (...) {
            reader.forgetOwner(part);
            St_EntityFactory::forget(name, true, part);
            delete part;
            throw;
        }
        cell.appendPart(part);
    });
}

// One token of a list as the token scanner cut it, into its cell; a kept
// token that would not read back as itself is made plain first, and what is
// kept or made plain is reported as parameter `index` of the record read.
void readScannedValue(const char* t, size_t n, St_Value& cell, St_Reader& reader, St_GenericDataElement* owner, int index) {
    Kind kind = classify(t, n);
    std::string plain;
    if ((kind == Kind::Raw || kind == Kind::BadEnum) && !keepsAsWritten(t, n)) {
        plain = settledToken(plainToken(t, n));
        t = plain.data();
        n = plain.size();
        kind = n == 0 ? Kind::Optional : classify(t, n);
        TARVWarning::Printf("Entity %s, parameter %d: a token is cut off or holds characters the format does not allow; "
                            "it is read as %s",
                            reader.recordLabel().c_str(), index, n == 0 ? "$" : shown(t, n).c_str());
    } else if (kind == Kind::Raw || kind == Kind::BadEnum) {
        TARVWarning::Printf("Entity %s, parameter %d: %s is no value of the format; it is kept as written",
                            reader.recordLabel().c_str(), index, shown(t, n).c_str());
    }
    St_ValueArena& arena = reader.arena();
    switch (kind) {
    case Kind::None:
    case Kind::Optional:
        cell = St_Value::ofKind(St_Value::Optional);
        return;
    case Kind::Default:
        cell = St_Value::ofKind(St_Value::Default);
        return;
    case Kind::String: {
        // An unclosed string keeps all it holds.
        const size_t len = n <= 1 ? 0 : (stringShape(t, n) == 1 ? n - 2 : n - 1);
        cell = St_Value::makeText(St_Value::String, len ? arena.copyText(t + 1, len) : "", len);
        return;
    }
    case Kind::Raw:
        cell = St_Value::makeText(St_Value::Raw, arena.copyText(t, n), n);
        return;
    case Kind::Binary:
        cell = binaryCell(t, n, arena);
        return;
    case Kind::Reference:
        cell = St_Value::makeReference(n >= 2 ? St_ParseInstanceNumber(t + 1, n - 1) : 0);
        refer(reader, owner, cell);
        return;
    case Kind::Enum:
    case Kind::BadEnum: {
        // The process pool of unknown literals is bounded; a generic value
        // keeps its own text so that no literal is lost or shared between
        // files.
        const St_Enum code = St_Enum::fetchCode(t, n);
        cell = code.getEnum() != St_Enum::E_NONE ? St_Value::makeEnum(code.getEnum())
                                                  : St_Value::makeText(St_Value::EnumText, arena.copyText(t, n), n);
        return;
    }
    case Kind::List:
        cell = St_Value::makeList(nullptr, 0);
        readScannedList(t, t + n, cell, reader, owner, nullptr);
        return;
    case Kind::Number:
        cell = numberCell(t, n, arena);
        if (cell.beyondRange())
            TARVWarning::Printf("Entity %s, parameter %d: the real %s is beyond the range of a double; it is kept as written",
                                reader.recordLabel().c_str(), index, shown(t, n).c_str());
        return;
    case Kind::Compound:
        readCompound(t, n, cell, reader, owner);
        return;
    }
}

// The list at [p, e): every token is cut first (tokens the scanner had to
// copy are kept in the context), then the cells are made in the arena at
// their final places and filled in order, so that references are registered
// in the order of the file.
int readScannedList(const char* p, const char* e, St_Value& out, St_Reader& reader, St_GenericDataElement* owner,
                    TARVStringInputStream* in) {
    St_ReadContextLease ctx(reader);
    std::string& buf = ctx->buffer;
    std::string& kept = ctx->kept;
    std::vector<St_ReadContext::Cut>& cuts = ctx->cuts;
    kept.clear();
    cuts.clear();
    int bracket = -1;
    for (;;) {
        St_TokenText text(buf, &reader.scanNotes());
        const char* next = St_ScanToken(p, e, bracket, text, St_QuoteMode::Generic);
        if (in) in->consume(static_cast<size_t>(next - p));
        p = next;
        if (text.size() == 0) break;
        if (text.data() == buf.data()) {
            cuts.push_back(St_ReadContext::Cut{nullptr, kept.size(), text.size()});
            kept.append(text.data(), text.size());
        } else {
            cuts.push_back(St_ReadContext::Cut{text.data(), 0, text.size()});
        }
    }
    const size_t count = cuts.size();
    St_Value* items = reader.arena().allocateArray<St_Value>(count);
    for (size_t i = 0; i < count; ++i) new (items + i) St_Value();
    const uint16_t mark = out.mark();
    out = St_Value::makeList(items, count);
    out.setMark(mark);
    for (size_t i = 0; i < count; ++i) {
        const St_ReadContext::Cut& c = cuts[i];
        const char* t = c.text ? c.text : kept.data() + c.offset;
        readScannedValue(t, c.length, items[i], reader, owner, static_cast<int>(i) + 1);
    }
    return bracket;
}

// --- the one-pass reading ---------------------------------------------------------

// The literals of the enumeration code table, for the one pass: the answers
// of St_Enum::fetchCode for texts "." letter {letter | digit} ".", found
// without hashing the whole text. Built from the table itself (each literal
// with the code fetchCode gives it, so that of equal literals the first
// wins); a text that is none of them has code 0, as there.
class EnumCodes {
public:
    EnumCodes() {
        for (int32_t c = 1; c <= St_Enum::kLastCode; ++c) {
            const char* literal = St_Enum::fetchString(St_Enum(c));
            const size_t n = std::strlen(literal);
            // "$", ".INVALID" and codes without a literal never match a text
            // the one pass asks for.
            if (n < 3 || literal[0] != '.' || literal[n - 1] != '.') continue;
            const int32_t code = St_Enum::fetchCode(literal, n).getEnum();
            if (code == St_Enum::E_NONE) continue;
            size_t h = slotOf(literal, n);
            while (slots_[h].text) {
                if (slots_[h].length == n && std::memcmp(slots_[h].text, literal, n) == 0) break;
                h = (h + 1) & (kSlots - 1);
            }
            if (slots_[h].text) continue;
            slots_[h] = Slot{literal, static_cast<uint32_t>(n), code};
        }
        for (int c = 0; c < 256; ++c) {
            const char t[3] = {'.', static_cast<char>(c), '.'};
            single_[c] = isLetter(t[1]) ? find(t, 3) : St_Enum::E_NONE;
        }
    }
    // The code of ".c." for a letter c (.T., .F.: most literals read).
    int32_t single(char c) const { return single_[static_cast<unsigned char>(c)]; }
    // The code of t[0..n), n >= 3; E_NONE when the table lacks it.
    int32_t find(const char* t, size_t n) const {
        for (size_t h = slotOf(t, n);; h = (h + 1) & (kSlots - 1)) {
            const Slot& s = slots_[h];
            if (!s.text) return St_Enum::E_NONE;
            if (s.length == n && St_SameBytes(s.text, t, n)) return s.code;
        }
    }

private:
    static constexpr size_t kSlots = 512; // a power of two, well above the table's size
    static size_t slotOf(const char* t, size_t n) {
        const auto b = [t](size_t i) { return static_cast<size_t>(static_cast<unsigned char>(t[i])); };
        return (b(1) * 31 + b(2) * 7 + b(n - 2) * 3 + n * 17) & (kSlots - 1);
    }
    struct Slot {
        const char* text = nullptr;
        uint32_t length = 0;
        int32_t code = 0;
    };
    Slot slots_[kSlots];
    int32_t single_[256];
};

const EnumCodes kEnumCodes;

// The instance number of a reference "#n" at [q, e) (q after the "#"): the
// end of its digits and the number (1 to 2^31 - 1) in v, or null for any
// other shape. [lo, e) is readable text around it (the digits are taken by
// words up to the text's end).
inline const char* referenceNumber(const char* lo, const char* q, const char* e, uint64_t& v) {
    const char* end = st_plain::digitValue(lo, q, e, v);
    if (end == q || v == 0 || v > INT32_MAX) return nullptr;
    return end;
}

// Reads plain values only and gives up (answers false) on anything that the
// token scanner reads otherwise or reports: then nothing it did is kept.
// The cells of the open lists are made in the scratch and copied to the
// arena as each list closes; the references are counted, for the caller to
// register once the whole list is read (referTree).
class FastList {
public:
    static constexpr int kMaxDepth = 32;

    // maxDepth: the levels of lists the scanner would still open at this
    // point (it counts the levels of the record read around this one too).
    FastList(const char* p, const char* e, St_ValueArena& arena, std::vector<St_Value>& scratch, int maxDepth)
        : lo_(p), p_(p), e_(e), arena_(arena), scratch_(scratch), maxDepth_(maxDepth < kMaxDepth ? maxDepth : kMaxDepth) {
        if (scratch_.size() < kScratch) scratch_.resize(kScratch);
        cells_ = scratch_.data();
        cap_ = scratch_.size();
    }

    // The list at the position ("(" expected there). The position and the
    // counts are kept in locals while the list is read (the members only
    // around an inner list), so that stores of text do not make them be
    // read again.
    bool list(St_Value& out) {
        const char* p = p_;
        const char* const e = e_;
        if (p == e || *p != '(' || ++depth_ > maxDepth_) return false;
        ++p;
        const size_t start = top_;
        size_t top = start;
        size_t refs = 0;
        St_Value* cells = cells_;
        while (p < e && isBlank(*p)) ++p;
        if (p == e) return false;
        // The byte at p, p < e, at the head of every round.
        char c = *p;
        if (c == ')') {
            ++p;
        } else {
            for (;;) {
                if (top == cap_) {
                    grow();
                    cells = cells_;
                }
                St_Value& cell = cells[top++];
                if (c == '#') {
                    uint64_t v = 0;
                    const char* end = referenceNumber(lo_, p + 1, e, v);
                    if (!end) return false;
                    cell = St_Value::makeReference(static_cast<int32_t>(v));
                    ++refs;
                    p = end;
                } else if (c == '\'') {
                    if (!string(p, e, cell)) return false;
                } else {
                    switch (c) {
                    case '$':
                        ++p;
                        cell = St_Value::ofKind(St_Value::Optional);
                        break;
                    case '*':
                        ++p;
                        cell = St_Value::ofKind(St_Value::Default);
                        break;
                    case '(': {
                        p_ = p;
                        top_ = top;
                        St_Value v;
                        if (!list(v)) return false;
                        p = p_;
                        // The scratch may have moved.
                        cells = cells_;
                        cells[top - 1] = v;
                        break;
                    }
                    case '.':
                        if (p + 1 < e && isLetter(p[1])) {
                            if (!enumeration(p, e, cell)) return false;
                        } else if (!number(p, e, cell)) {
                            return false;
                        }
                        break;
                    case '+':
                    case '-':
                    case '0':
                    case '1':
                    case '2':
                    case '3':
                    case '4':
                    case '5':
                    case '6':
                    case '7':
                    case '8':
                    case '9':
                        if (!number(p, e, cell)) return false;
                        break;
                    default:
                        return false;
                    }
                }
                if (p == e) return false;
                c = *p++;
                if (c != ',') {
                    if (c == ')') break;
                    if (!isBlank(c)) return false;
                    while (p < e && isBlank(*p)) ++p;
                    if (p == e) return false;
                    c = *p++;
                    if (c == ')') break;
                    if (c != ',') return false;
                }
                if (p == e) return false;
                c = *p;
                while (isBlank(c)) {
                    if (++p == e) return false;
                    c = *p;
                }
            }
        }
        const size_t n = top - start;
        St_Value* items = arena_.allocateArray<St_Value>(n);
        copyCells(items, cells + start, n);
        top_ = start;
        refCount_ += refs;
        p_ = p;
        out = St_Value::makeList(items, n);
        --depth_;
        return true;
    }
    const char* position() const { return p_; }
    void blanks() {
        while (p_ < e_ && isBlank(*p_)) ++p_;
    }
    // The references read.
    size_t references() const { return refCount_; }

private:
    static constexpr size_t kScratch = 256;

    // Most lists are short: those are copied without a call.
    static void copyCells(St_Value* to, const St_Value* from, size_t n) {
        switch (n) {
        case 4:
            to[3] = from[3];
            [[fallthrough]];
        case 3:
            to[2] = from[2];
            [[fallthrough]];
        case 2:
            to[1] = from[1];
            [[fallthrough]];
        case 1:
            to[0] = from[0];
            [[fallthrough]];
        case 0:
            return;
        default:
            std::memcpy(static_cast<void*>(to), from, n * sizeof(St_Value));
        }
    }

    void grow() {
        scratch_.resize(cap_ * 2);
        cells_ = scratch_.data();
        cap_ = scratch_.size();
    }

    // A string closed by an apostrophe that blanks and "," or ")" follow,
    // without line ends: the scanner reads every other shape its own way.
    bool string(const char*& p, const char* e, St_Value& out) {
        const char* q = p + 1;
        for (;;) {
            while (q < e && *q != '\'' && *q != '\n' && *q != '\r') ++q;
            if (q == e || *q != '\'') return false;
            if (q + 1 < e && q[1] == '\'') {
                q += 2;
                continue;
            }
            break;
        }
        const char* r = q + 1;
        while (r < e && isBlank(*r)) ++r;
        if (r == e || (*r != ',' && *r != ')')) return false;
        const size_t n = static_cast<size_t>(q - p - 1);
        out = St_Value::makeText(St_Value::String, n ? arena_.copyText(p + 1, n) : "", n);
        p = q + 1;
        return true;
    }
    bool enumeration(const char*& p, const char* e, St_Value& out) {
        const char* q = p + 1;
        while (q < e && (isLetter(*q) || isDigit(*q))) ++q;
        if (q == e || *q != '.') return false;
        const size_t n = static_cast<size_t>(q + 1 - p);
        const int32_t code = n == 3 ? kEnumCodes.single(p[1]) : kEnumCodes.find(p, n);
        out = code != St_Enum::E_NONE ? St_Value::makeEnum(code) : St_Value::makeText(St_Value::EnumText, arena_.copyText(p, n), n);
        p = q + 1;
        return true;
    }
    // A number as the format writes it; one a double does not carry as what
    // it is is left to the scanner, which keeps its text.
    static bool number(const char*& p, const char* e, St_Value& out) {
        double v = 0.0;
        bool integer = false;
        const char* q = St_ReadPlainNumber(p, e, v, integer);
        if (!q) return false;
        out = St_Value::makeNumber(v, integer);
        p = q;
        return true;
    }

    const char* lo_; // the start of the text
    const char* p_;
    const char* e_;
    St_ValueArena& arena_;
    std::vector<St_Value>& scratch_;
    St_Value* cells_ = nullptr;
    size_t cap_ = 0;
    size_t top_ = 0;
    int maxDepth_;
    int depth_ = 0;
    size_t refCount_ = 0;
};

// Registers the references of a list read in one pass, in the order of the
// file; `left` of them (one at least) are still to come.
void referTree(St_Value& list, St_Reader& reader, St_GenericDataElement& owner, size_t& left) {
    St_Value* c = list.mutableItems();
    for (St_Value* const end = c + list.size(); c != end; ++c) {
        if (c->kind() == St_Value::Reference) {
            reader.findOrDefer(static_cast<uint32_t>(c->number()), St_RefSlot::field(&owner, c->targetPlace()));
            if (--left == 0) return;
        } else if (c->kind() == St_Value::List) {
            referTree(*c, reader, owner, left);
            if (left == 0) return;
        }
    }
}

const TARVDynamicArray<St_Attrib*>& noAttribs() {
    static const TARVDynamicArray<St_Attrib*> none;
    return none;
}

} // namespace

// --- reading ------------------------------------------------------------------

bool St_GenericReading::fast(TARVStringInputStream& in, St_Reader& reader, St_GenericDataElement& owner) {
    const char* p = in.windowBegin();
    const char* e = in.windowEnd();
    St_ValueArena& arena = reader.arena();
    const St_ValueArena::Mark mark = arena.mark();
    FastList list(p, e, arena, reader.valueScratch(), St_ReadContext::kMaxDepth - reader.contextsInUse());
    St_Value v;
    bool ok = list.list(v);
    if (ok) {
        list.blanks();
        ok = list.position() == e;
    }
    if (!ok) {
        arena.rewind(mark);
        return false;
    }
    const uint16_t flags = owner.values_.mark();
    owner.values_ = v;
    owner.values_.setMark(flags);
    if (size_t left = list.references()) {
        // The record's own list here, the lists in it by referTree.
        St_Value* c = owner.values_.mutableItems();
        for (St_Value* const end = c + owner.values_.size(); c != end; ++c) {
            if (c->kind() == St_Value::Reference) {
                reader.findOrDefer(static_cast<uint32_t>(c->number()), St_RefSlot::field(&owner, c->targetPlace()));
                if (--left == 0) break;
            } else if (c->kind() == St_Value::List) {
                referTree(*c, reader, owner, left);
                if (left == 0) break;
            }
        }
    }
    in.consume(static_cast<size_t>(e - p));
    if (&owner == reader.currentRecord()) reader.noteOnePass();
    return true;
}

int St_GenericReading::scanned(TARVStringInputStream* in, St_Reader& reader, St_GenericDataElement& owner) {
    const char* p = in ? in->windowBegin() : nullptr;
    const char* e = in ? in->windowEnd() : nullptr;
    return readScannedList(p, e, owner.values_, reader, &owner, in);
}

void St_GenericReading::readToken(const char* t, size_t n, St_Value& cell, St_Reader& reader, St_GenericDataElement* owner,
                                  int index) {
    readScannedValue(t, n, cell, reader, owner, index);
}

void St_GenericReading::noteParts(St_GenericDataElement& owner) { owner.values_.setMark(owner.values_.mark() | St_GenericDataElement::kHasParts); }

// --- values ---------------------------------------------------------------------

double St_Value::real() const {
    if (kind_ == Number) return u_.real;
    if (kind_ == NumberText) return Zr_StringParser::realValue(u_.text, n_);
    return 0.0;
}

std::string_view St_Value::text() const {
    switch (kind_) {
    case NumberText:
    case String:
    case Binary:
    case Raw:
    case EnumText:
        return std::string_view(u_.text, n_);
    default:
        return std::string_view();
    }
}

St_DataElement* St_Value::findPart(const char* longName, const char* shortName) const {
    for (size_t i = 0; i < partCount(); ++i) {
        const char* n = u_.parts[i] ? u_.parts[i]->name() : nullptr;
        if (!n) continue;
        if ((longName && std::strcmp(n, longName) == 0) || (shortName && std::strcmp(n, shortName) == 0)) return u_.parts[i];
    }
    return nullptr;
}

void St_Value::deleteParts() {
    if (kind_ == List) {
        for (size_t i = 0; i < n_; ++i) u_.items[i].deleteParts();
    } else if (kind_ == Compound) {
        for (size_t i = 0; i < n_; ++i) delete u_.parts[i];
        n_ = 0;
    }
}

void St_Value::write(TARVStreamFormatter& out, St_Writer* writer) const {
    switch (kind_) {
    case Default:
        out << '*';
        return;
    case Optional:
        out << '$';
        return;
    case Number: {
        char buf[64];
        if (isInteger()) {
            const double v = u_.real;
            if (v > -9.2e18 && v < 9.2e18 && !(v == 0.0 && std::signbit(v))) {
                const auto r = std::to_chars(buf, buf + sizeof buf, static_cast<int64_t>(v));
                out.write(buf, static_cast<size_t>(r.ptr - buf));
                return;
            }
            const int n = std::snprintf(buf, sizeof buf, "%.0f", v);
            out.write(buf, static_cast<size_t>(n));
            return;
        }
        out.write(buf, out.formatDoubleExact(u_.real, buf));
        return;
    }
    case String:
        St_WriteStringLiteral(out, u_.text, n_, true);
        return;
    case NumberText:
    case Binary:
    case Raw:
        out.write(u_.text, n_);
        return;
    case EnumText:
        if (n_) out.write(u_.text, n_);
        else out << '$';
        return;
    case Reference:
        if (!writer) return;
        if (u_.target) out << '#' << writer->catalogue()->assign(u_.target, true, true);
        else if (n_ > 0) out << '#' << writer->danglingNumber(static_cast<int32_t>(n_));
        else out << '$';
        return;
    case Enum:
        out << St_Enum::fetchString(St_Enum(static_cast<int32_t>(n_)));
        return;
    case List: {
        out << '(';
        for (size_t i = 0; i < n_; ++i) {
            if (i) out << ',';
            u_.items[i].write(out, writer);
        }
        out << ')';
        return;
    }
    case Compound:
        for (size_t i = 0; i < n_; ++i) {
            if (!u_.parts[i]) continue;
            u_.parts[i]->write(out, writer);
            out << ' ';
        }
        return;
    }
}

// --- generic element -------------------------------------------------------------

St_GenericDataElement::St_GenericDataElement(const Zr_String& name) : values_(St_Value::makeList(nullptr, 0)) {
    const size_t n = name.isNull() ? 0 : name.length();
    char* copy = new char[n + 1];
    if (n) std::memcpy(copy, name.c_str(), n);
    copy[n] = '\0';
    name_ = copy;
    values_.setMark(kOwnsName);
}

St_GenericDataElement::St_GenericDataElement(const char* internedName, St_ValueArena&)
    : name_(internedName ? internedName : ""), values_(St_Value::makeList(nullptr, 0)) {}

St_GenericDataElement::~St_GenericDataElement() {
    const uint16_t flags = values_.mark();
    if (flags & kHasParts) values_.deleteParts();
    if (attribs_) {
        St_AttribAccess::deleteAll(*attribs_);
        delete attribs_;
    }
    if (flags & kOwnsName) delete[] name_;
}

void St_GenericDataElement::read(TARVStringInputStream* in, St_Reader* reader) {
    // Without a reader nothing is read.
    if (!reader) return;
    if (*name_ && in && reader->onePass() && St_GenericReading::fast(*in, *reader, *this)) return;
    St_GenericReading::scanned(in, *reader, *this);
    if (*name_) return;
    const bool parts = values_.size() == 1 && values_[0].partCount() > 0;
    if (!parts)
        TARVWarning::Printf("Entity %s: a complex instance holds no entity parts; it is kept as written",
                            reader->recordLabel().c_str());
}

void St_GenericDataElement::write(TARVStreamFormatter& out, St_Writer* writer) {
    if (const char* n = St_WriteName(this)) out << n;
    values_.write(out, writer);
}

St_DataElement* St_GenericDataElement::findPart(const char* longName, const char* shortName) const {
    for (const St_Value& v : values_)
        if (St_DataElement* p = v.findPart(longName, shortName)) return p;
    return nullptr;
}

const TARVDynamicArray<St_Attrib*>& St_GenericDataElement::attribs() const { return attribs_ ? *attribs_ : noAttribs(); }

TARVDynamicArray<St_Attrib*>& St_GenericDataElement::ownAttribs() {
    if (!attribs_) attribs_ = new TARVDynamicArray<St_Attrib*>();
    return *attribs_;
}

DataType St_GenericDataElement::getDataType() const {
    for (const St_Value& v : values_) {
        if (v.findPart("B_SPLINE_CURVE", "BSPCR")) return DataType_Curve;
        if (v.findPart("B_SPLINE_SURFACE", "BSPSR")) return DataType_Surface;
    }
    return DataType_Other;
}
