#include "st_rowcodec.h"

#include "Zr_ErrMgr.h"
#include "Zr_StringParser.h"
#include "st_entityfactory.h"
#include "st_enum.h"
#include "st_genericlist.h"
#include "st_plainnumber.h"
#include "st_reader.h"
#include "st_stringout.h"
#include "st_subscalar.h"
#include "st_writeoptions.h"
#include "st_writer.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstring>
#include <string>
#include <type_traits>

// Reports and repairs: off the path of the records that fit.
#if defined(__GNUC__) || defined(__clang__)
#define ST_COLD __attribute__((cold, noinline))
#else
#define ST_COLD
#endif

namespace {

// Blanks, tabs, line ends, and the other control characters (DEL too),
// which the token scanner reads as blanks outside texts.
bool isBlank(char c) { return static_cast<unsigned char>(c) <= ' ' || c == '\x7F'; }
bool isControl(char c) { return isBlank(c) && c != ' ' && c != '\t' && c != '\r' && c != '\n'; }
bool isDigit(char c) { return static_cast<unsigned char>(c - '0') < 10; }
bool isLetter(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_'; }
bool unsetChar(char c) { return c == '$' || c == '*'; }
// What a parameter may start with that is no value of its row: the end of
// the list, an empty parameter, "$" or "*".
struct StopBytes {
    bool of[256];
    constexpr StopBytes() : of() {
        of[static_cast<unsigned char>(')')] = true;
        of[static_cast<unsigned char>(',')] = true;
        of[static_cast<unsigned char>('$')] = true;
        of[static_cast<unsigned char>('*')] = true;
    }
};
constexpr StopBytes kStopBytes{};
bool stopsValue(char c) { return kStopBytes.of[static_cast<unsigned char>(c)]; }

bool optional(const St_ParamRow& row) { return (row.flags & St_RowOptional) != 0; }

// The literal the format knows of the enumeration at [p, p + n) (dots
// included), or none (code 0); .T. and .F. without the lookup.
St_Enum knownLiteral(const char* p, size_t n) {
    if (n == 3 && p[1] == 'T') return St_Enum(St_Enum::E_T);
    if (n == 3 && p[1] == 'F') return St_Enum(St_Enum::E_F);
    return St_Enum::fetchCode(p, n);
}

// Where a value stands in the record, for the report: the parameter of each
// list level that is open (entities written in place and lists), innermost
// last. Lives on the stack of the reading.
struct Place {
    const Place* up;
    const St_DataElement* entity; // set on an entity's level
    int index;                    // 0-based parameter or item
};

// One reading of a record: its position in the text, the references met (in
// the reader's scratch, registered once the whole record has been read), and
// the first misfit found.
class RowReader {
public:
    RowReader(St_Reader& reader, const char* p, const char* e)
        : reader_(reader), scratch_(reader.rowScratch()), b_(p), p_(p), e_(e), refsFrom_(scratch_.refs.size()) {}

    // The list of an entity at p_ by its rows.
    St_Fit record(const St_ParamRow* rows, St_SupElement& element, const Place* up) {
        Place here{up, &element, 0};
        const char* p = p_;
        if (p < e_ && isBlank(*p)) p = blanks(p);
        if (p == e_ || *p != '(') return misfit(here, p, "no parameter list stands where one is due");
        // ctl: the parameter at p began with control characters, which
        // make it "$" when nothing else stands in it.
        bool ctl = false;
        p = startBlanks(p + 1, ctl);
        const St_ParamRow* row = rows;
        if (row->code == St_End) {
            if (p < e_ && *p == ')' && !ctl) {
                p_ = p + 1;
                return St_Fit::Fits;
            }
            if (!ctl && (p == e_ || (depth_ > 0 && *p == ',' && commasToEnd(p)))) {
                // Closed where the record is cut off, as the token scanner
                // closes it.
                reader_.scanNotes().unclosed = true;
                p_ = e_;
                return St_Fit::Fits;
            }
            if (!ctl && !skipValue(p)) return misfit(here, p, "a parameter is malformed");
            return misfit(here, p, "a parameter where the entity has none");
        }
        // The leading-name rule of the record's own first parameter: a name
        // left out (the first value is no text where a text is due), or
        // texts before the first value of an entity whose first row takes
        // none.
        if (p < e_ && *p != ')' && (*p == '\'') != (row->code == St_String)) {
            if (row->code == St_String) {
                if (*p != '$' && *p != '*' && *p != ',' && row[1].code != St_End) {
                    repaired_ = true;
                    ++row;
                }
            } else if (row->code != St_StringList && row->code != St_CharsList) {
                while (p < e_ && *p == '\'') {
                    const char* q = skipString(p);
                    if (!q) return misfit(here, p, "a text is not closed");
                    q = blanks(q);
                    if (q == e_ || *q != ',') return misfit(here, p, "texts stand where a value is due");
                    p = startBlanks(q + 1, ctl);
                    repaired_ = true;
                }
            }
        }
        here.index = static_cast<int>(row - rows);
        for (;; ++row, ++here.index) {
            // In an entity written in place, commas the record ends in.
            if (depth_ > 0 && !ctl && p != e_ && *p == ',' && commasToEnd(p)) p = e_;
            const bool unsetByControl = ctl && (p == e_ || *p == ',' || *p == ')');
            if (p == e_ && !unsetByControl) return misfit(here, p, "the record is cut off");
            const char* q = nullptr;
            if (!unsetByControl && !stopsValue(*p)) {
                q = row->field ? common(*row, element, row->field(&element), p, here) : valueRest(*row, element, p, here);
            } else if (*p == ')' && !unsetByControl && !afterComma(p)) {
                return fewer(here, here.index, rows);
            } else if (unsetByControl || *p == ',' || *p == ')') {
                // An empty parameter (after "," and before "," or ")"), or
                // one of control characters only, is read as "$", as the
                // token scanner reads it.
                if (!ctl) reader_.scanNotes().emptyParameter = true;
                q = unsetValue(*row, row->field ? row->field(&element) : nullptr, '$', p, p, here);
            } else {
                // "$" or "*".
                q = valueRest(*row, element, p, here);
            }
            if (!q) return St_Fit::Misfit;
            // Blanks after the value, seldom there.
            if (q != e_ && *q != ',' && *q != ')' && isBlank(*q)) q = blanks(q);
            // Commas the record ends in after it, in an entity written in
            // place: dropped, as the token scanner drops them.
            if (depth_ > 0 && q != e_ && *q == ',' && commasToEnd(q)) q = e_;
            const bool last = row[1].code == St_End;
            if (q == e_) {
                // A record cut off inside its list is closed there, as the
                // token scanner closes it.
                if (!last) return fewer(here, here.index + 1, rows);
                reader_.scanNotes().unclosed = true;
                p_ = e_;
                return repaired_ ? St_Fit::Repaired : St_Fit::Fits;
            }
            if (*q == ')') {
                if (!last) return fewer(here, here.index + 1, rows);
                p = q;
                break;
            }
            if (*q != ',') return misfit(here, q, "no \",\" or \")\" follows the value");
            p = startBlanks(q + 1, ctl);
            if (last) {
                // Parameters beyond the last row: read by nobody, kept as read.
                const int due = here.index + 1;
                // They are cut and closed as the token scanner cuts and
                // closes them: an empty one is "$", one cut off by the end
                // of the record ends there, and so does the list.
                int extra = 0;
                bool cut = false;
                for (;;) {
                    if (p == e_ || (depth_ > 0 && *p == ',' && commasToEnd(p))) {
                        // A parameter of control characters only is one.
                        if (ctl) ++extra;
                        cut = true;
                        break;
                    }
                    const char* t = p;
                    if (*p == ',' || *p == ')') {
                        if (!ctl) reader_.scanNotes().emptyParameter = true;
                    } else {
                        t = skipValue(p, &cut);
                        if (!t) {
                            here.index = due + extra;
                            return misfit(here, p, "a parameter is cut off or malformed");
                        }
                    }
                    ++extra;
                    t = blanks(t);
                    if (t == e_) {
                        cut = true;
                        break;
                    }
                    if (*t == ')') {
                        p = t;
                        break;
                    }
                    if (*t != ',') return misfit(here, t, "no \",\" or \")\" follows the value");
                    p = startBlanks(t + 1, ctl);
                }
                if (extra > 0) {
                    note(here, "%d parameters where the entity has %d; the record is read without the last %d and "
                               "kept as read",
                         due + extra, due, extra);
                    repaired_ = true;
                }
                if (cut) {
                    reader_.scanNotes().unclosed = true;
                    p_ = e_;
                    return repaired_ ? St_Fit::Repaired : St_Fit::Fits;
                }
                break;
            }
        }
        p_ = p + 1;
        return repaired_ ? St_Fit::Repaired : St_Fit::Fits;
    }

    // Registers the references read, in the order of the file.
#if defined(__GNUC__) || defined(__clang__)
    __attribute__((always_inline))
#endif
    inline void refer() {
        St_RowScratch::Refs& refs = scratch_.refs;
        const size_t end = refs.size();
        if (end == refsFrom_) return;
        for (size_t i = refsFrom_; i < end; ++i) reader_.findOrDefer(refs[i].number, refs[i].slot);
        refs.resize(refsFrom_);
    }
    void drop() { scratch_.refs.resize(refsFrom_); }
    const char* end() const { return p_; }

    // The list at p_ in the form nearly every record has: "(" one value per
    // row, "," between them and ")" after, nothing else between (or, in a
    // list with spaces in it, spaces around the commas and parentheses
    // too): texts without apostrophes or line ends, references, numbers,
    // known enumeration literals, lists of references, of lists of
    // references, of integers and of reals, "*" where the row is derived
    // and "$" where the field holds it. Read into the fields as
    // record() reads them (true, nothing reported); false for any other
    // form, with the references met dropped: record() reads it from the
    // start and writes every field this wrote.
    bool plain(const St_ParamRow* rows, St_SupElement& element) {
        const char* p = p_;
        if (p == e_ || *p != '(' || rows->code == St_End) return false;
        if (p + 1 < e_ && p[1] == ' ') return plainList<true>(rows, element, p);
        if (plainList<false>(rows, element, p)) return true;
        // A list with spaces further in (one wrapped over lines, the
        // spaces that began the lines left after a comma): again with them.
        return std::memchr(p, ' ', static_cast<size_t>(e_ - p)) && plainList<true>(rows, element, p);
    }

private:
    // plain() from the "(" at p, with spaces passed where Spaced.
    template <bool Spaced>
    bool plainList(const St_ParamRow* rows, St_SupElement& element, const char* p) {
        p = spaces<Spaced>(p + 1);
        for (const St_ParamRow* row = rows;; ++row) {
            const char* q = p == e_ ? nullptr : plainValue<Spaced>(*row, element, p);
            if (!q) break;
            q = spaces<Spaced>(q);
            if (q == e_) break;
            const bool last = row[1].code == St_End;
            if (*q == ')' && last) {
                p_ = q + 1;
                return true;
            }
            if (*q != ',' || last) break;
            p = spaces<Spaced>(q + 1);
        }
        drop();
        return false;
    }

    static bool closes(char c) { return c == ',' || c == ')'; }
    // Where Spaced, the first byte from p on that is no space, or e_; else p.
    template <bool Spaced>
    const char* spaces(const char* p) const {
        if constexpr (Spaced)
            while (p < e_ && *p == ' ') ++p;
        return p;
    }
    // Whether "," or ")" follows p (spaces passed where Spaced).
    template <bool Spaced>
    bool closesAt(const char* p) const {
        p = spaces<Spaced>(p);
        return p < e_ && closes(*p);
    }
    // One value of plain(): the position after it when "," or ")" follows
    // it, else null.
    template <bool Spaced>
    const char* plainValue(const St_ParamRow& row, St_SupElement& element, const char* p) {
        const char c = *p;
        if (c == '*' || c == '$') {
            if (!closesAt<Spaced>(p + 1)) return nullptr;
            if (row.code == St_Derived) return c == '*' ? p + 1 : nullptr;
            if (row.code == St_Omitted) return c == '$' ? p + 1 : nullptr;
            void* field = row.field ? row.field(&element) : nullptr;
            if (c == '*') {
                if (!(row.flags & St_RowDerivable)) return nullptr;
                if (row.code == St_Reference && field) *static_cast<St_DataElement**>(field) = nullptr;
                return p + 1;
            }
            if (!optional(row) || !field || (row.code != St_String && row.code != St_Reference &&
                                             row.code != St_Enumeration && row.code != St_Real))
                return nullptr;
            return unset(row, field) ? p + 1 : nullptr;
        }
        if (!row.field) return nullptr;
        switch (row.code) {
        case St_String: {
            if (c != '\'') return nullptr;
            const char* s = p + 1;
            while (s < e_ && *s != '\'' && *s != '\n' && *s != '\r') ++s;
            if (s >= e_ || *s != '\'' || !closesAt<Spaced>(s + 1)) return nullptr;
            St_SetText(row, row.field(&element), p + 1, static_cast<size_t>(s - (p + 1)));
            return s + 1;
        }
        case St_Reference: {
            const char* q = plainNumber<Spaced>(p);
            if (!q) return nullptr;
            auto** field = static_cast<St_DataElement**>(row.field(&element));
            scratch_.refs.push_back({static_cast<uint32_t>(refValue_), St_RefSlot::field(&element, field, row.check)});
            return q;
        }
        case St_Real: {
            double v = 0.0;
            const char* q = plainReal<Spaced>(p, v);
            if (!q) return nullptr;
            void* field = row.field(&element);
            if (row.param == St_RealOptional) *static_cast<St_OptionalReal*>(field) = St_OptionalReal{v, true};
            else *static_cast<double*>(field) = v;
            return q;
        }
        case St_Enumeration: {
            const char* q = enumeration(p);
            if (!q || !closesAt<Spaced>(q)) return nullptr;
            // The literals the format knows; any other is record()'s.
            const St_Enum v = lastLiteral(p, static_cast<size_t>(q - p));
            if (v.getEnum() == 0) return nullptr;
            *static_cast<St_Enum*>(row.field(&element)) = v;
            return q;
        }
        case St_RefList: {
            if (c != '(') return nullptr;
            auto* refs = static_cast<TARVDynamicArray<St_DataElement*>*>(row.field(&element));
            refs->clear();
            uint32_t count = 0;
            const char* q = plainItems<Spaced>(p, [&](const char* s) -> const char* {
                const char* r = plainNumber<Spaced>(s);
                if (r)
                    scratch_.refs.push_back({static_cast<uint32_t>(refValue_),
                                             St_RefSlot::entry(&element, refs, count++, row.check)});
                return r;
            });
            // The entries lie in the reader's arena, which outlives the
            // element (its repository or header keeps it).
            if (q) refs->useStorage(reader_.arena().allocateArray<St_DataElement*>(count), count);
            return q;
        }
        default: return plainRest<Spaced>(row, element, p);
        }
    }
    // The values of plainValue() seldom met: integers and the lists other
    // than of references.
    template <bool Spaced>
#if defined(__GNUC__) || defined(__clang__)
    __attribute__((noinline))
#endif
    const char* plainRest(const St_ParamRow& row, St_SupElement& element, const char* p) {
        const char c = *p;
        switch (row.code) {
        case St_Integer: {
            int32_t v = 0;
            const char* q = plainInteger<Spaced>(p, v);
            if (!q) return nullptr;
            *static_cast<int32_t*>(row.field(&element)) = v;
            return q;
        }
        case St_RefList2D: {
            if (c != '(') return nullptr;
            auto* grid = static_cast<TARVDynamicArray<TARVDynamicArray<St_DataElement*>>*>(row.field(&element));
            grid->clear();
            return plainItems<Spaced>(p, [&](const char* s) -> const char* {
                if (*s != '(') return nullptr;
                const uint32_t r = static_cast<uint32_t>(grid->size());
                grid->append(TARVDynamicArray<St_DataElement*>());
                uint32_t count = 0;
                const char* t = plainItems<Spaced>(s, [&](const char* u) -> const char* {
                    const char* w = plainNumber<Spaced>(u);
                    if (w)
                        scratch_.refs.push_back({static_cast<uint32_t>(refValue_),
                                                 St_RefSlot::gridEntry(&element, grid, r, count++, row.check)});
                    return w;
                });
                if (t) (*grid)[r].resize(count, nullptr);
                return t;
            });
        }
        case St_IntList: {
            if (c != '(') return nullptr;
            auto& out = *static_cast<TARVDynamicArray<int32_t>*>(row.field(&element));
            return plainGathered<Spaced>(p, scratch_.ints, out,
                                         [this](const char* s, int32_t& v) { return plainInteger<Spaced>(s, v); });
        }
        case St_RealList: {
            // An array of a fixed size (one that holds values already) is
            // record()'s.
            if (c != '(') return nullptr;
            void* field = row.field(&element);
            auto real = [this](const char* s, double& v) { return plainReal<Spaced>(s, v); };
            if (row.param == St_RealsInPlace) {
                auto& out = *static_cast<St_SmallReals*>(field);
                if (out.size() != 0) return nullptr;
                const char* q = plainItems<Spaced>(p, [&](const char* s) -> const char* {
                    double v = 0.0;
                    const char* r = real(s, v);
                    if (r) out.append(v);
                    return r;
                });
                if (!q) out.clear();
                return q;
            }
            auto& out = *static_cast<TARVDynamicArray<double>*>(field);
            if (out.size() != 0) return nullptr;
            return plainGathered<Spaced>(p, scratch_.reals, out, real);
        }
        default: return nullptr;
        }
    }
    // knownLiteral, the literal met last answered without the lookup.
    St_Enum lastLiteral(const char* p, size_t n) {
        if (n == scratch_.literalSize && St_SameBytes(p, scratch_.literal, n)) return St_Enum(scratch_.literalCode);
        const St_Enum v = knownLiteral(p, n);
        if (n > 3 && n <= sizeof scratch_.literal && v.getEnum() != 0) {
            std::memcpy(scratch_.literal, p, n);
            scratch_.literalSize = n;
            scratch_.literalCode = v.getEnum();
        }
        return v;
    }
    // "(" items ")" or "()", each item read by item(p) (null when it is not
    // plain; else the position after it, with "," or ")" following): the
    // position after the ")" when "," or ")" follows it, else null.
    template <bool Spaced, typename Item>
    const char* plainItems(const char* p, Item&& item) {
        const char* q = p + 1;
        if (q == e_) return nullptr;
        if (*q != ')') {
            for (q = spaces<Spaced>(q);;) {
                const char* r = q == e_ ? nullptr : item(q);
                if (!r) return nullptr;
                r = spaces<Spaced>(r);
                if (*r == ')') {
                    q = r;
                    break;
                }
                q = spaces<Spaced>(r + 1);
            }
        }
        return closesAt<Spaced>(q + 1) ? q + 1 : nullptr;
    }
    // The list at p, its items read by read(p, v) and gathered in values
    // (from their end on), put in out at once when the whole list is plain.
    template <bool Spaced, typename T, typename Read>
    const char* plainGathered(const char* p, std::vector<T>& values, TARVDynamicArray<T>& out, Read&& read) {
        const size_t from = values.size();
        const char* q = plainItems<Spaced>(p, [&](const char* s) -> const char* {
            T v{};
            const char* r = read(s, v);
            if (r) values.push_back(v);
            return r;
        });
        if (q) {
            out.clear();
            out.resize(values.size() - from);
            std::copy(values.begin() + static_cast<std::ptrdiff_t>(from), values.end(), out.data());
        }
        values.resize(from);
        return q;
    }
    // An integer of the signed 32-bit range, a sign and 1 to 10 digits,
    // followed by "," or ")": the position after it, else null.
    template <bool Spaced>
    const char* plainInteger(const char* p, int32_t& v) const {
        const bool neg = *p == '-';
        const char* q = neg || *p == '+' ? p + 1 : p;
        const char* stop = e_ - q > 10 ? q + 10 : e_;
        const char* d = q;
        uint64_t x = 0;
        while (d < stop && isDigit(*d)) x = x * 10 + static_cast<uint64_t>(*d++ - '0');
        if (d == q || !closesAt<Spaced>(d) || x > (neg ? uint64_t{1} << 31 : uint64_t{INT32_MAX})) return nullptr;
        v = static_cast<int32_t>(neg ? -static_cast<int64_t>(x) : static_cast<int64_t>(x));
        return d;
    }
    // A number St_ReadPlainNumber reads, followed by "," or ")".
    template <bool Spaced>
    const char* plainReal(const char* p, double& v) const {
        bool whole = false;
        const char* q = St_ReadPlainNumber(p, e_, v, whole);
        return q && closesAt<Spaced>(q) ? q : nullptr;
    }
    // "#" and 1 to 10 digits of an instance number (1 to 2^31-1) followed
    // by "," or ")" (spaces before them passed where Spaced): the position
    // after the digits, the number in refValue_; else null.
    template <bool Spaced>
#if defined(__GNUC__) || defined(__clang__)
    __attribute__((always_inline))
#endif
    inline const char* plainNumber(const char* p) {
        if (p == e_ || *p != '#') return nullptr;
        const char* q = p + 1;
        uint64_t x = 0;
#if defined(ST_PLAIN_WORD_DIGITS)
        // Up to seven digits and what ends them in one word: the eight bytes
        // at q, or near the end of the list the last eight bytes of the text
        // with those from q on moved to the low end (zeros, no digits, after
        // them).
        const std::ptrdiff_t left = e_ - q;
        if (left >= 8 || (left > 0 && e_ - b_ >= 8)) {
            uint64_t w;
            if (left >= 8) {
                std::memcpy(&w, q, 8);
            } else {
                std::memcpy(&w, e_ - 8, 8);
                w >>= 8 * (8 - left);
            }
            const uint64_t d = w - 0x3030303030303030ull;
            const uint64_t other = ((w + 0x4646464646464646ull) | d) & 0x8080808080808080ull;
            const std::ptrdiff_t n = other ? static_cast<std::ptrdiff_t>(__builtin_ctzll(other) >> 3) : 8;
            if (n == 0) return nullptr;
            // Fewer digits than the bytes taken: what ends them is there.
            if (n < left && n < 8) {
                x = st_plain::eightDigitValue(d << (64 - 8 * n));
                q += n;
                if (!closesAt<Spaced>(q) || x < 1) return nullptr;
                refValue_ = x;
                return q;
            }
        }
#endif
        const char* stop = e_ - q > 10 ? q + 10 : e_;
        while (q < stop && isDigit(*q)) x = x * 10 + static_cast<uint64_t>(*q++ - '0');
        if (q == p + 1 || !closesAt<Spaced>(q) || x < 1 || x > INT32_MAX) return nullptr;
        refValue_ = x;
        return q;
    }
    uint64_t refValue_ = 0;

public:

    // One typed value at p: NAME(value), or its value alone where the type
    // takes one. Answers the position after it.
    const char* typed(St_TypeElement& t, const char* p, const Place& here) {
        const char* q = p;
        while (q < e_ && (isLetter(*q) || isDigit(*q))) ++q;
        if (q > p && isLetter(*p)) {
            const Zr_String word(p, static_cast<size_t>(q - p));
            const char* open = blanks(q);
            if (open == e_ || *open != '(' || !t.takeTypeName(word, true))
                return misfitAt(here, p, "the value is not of the type due");
            const St_ParamRow* rows = t.getRows();
            if (!rows) return misfitAt(here, p, "the value is not of the type due");
            const char* inner = blanks(open + 1);
            const char* r = inner;
            if (rows[0].code != St_End) {
                r = value(rows[0], t, inner, here);
                if (!r) return nullptr;
                r = blanks(r);
            }
            if (r == e_ || (*r == ',' && commasToEnd(r))) {
                // Closed where the record is cut off, as the token scanner
                // closes it.
                reader_.scanNotes().unclosed = true;
                return e_;
            }
            if (*r != ')') return misfitAt(here, inner, "a typed value holds one value");
            return r + 1;
        }
        // A bare value: a real for a measure, a reference for a reference type.
        const St_ParamRow* rows = t.getRows();
        const Zr_String word(p, static_cast<size_t>(tokenEnd(p) - p));
        if (!rows || rows[0].code == St_End || !t.matchType(word)) return misfitAt(here, p, "the value is not of the type due");
        return value(rows[0], t, p, here);
    }

private:
    // --- values ------------------------------------------------------------

    // The value of row at p into its field of element; the position after it
    // (before any blank), or null with the misfit reported. The common
    // values are read here, the rest by valueRest.
#if defined(__GNUC__) || defined(__clang__)
    __attribute__((always_inline))
#endif
    inline const char* value(const St_ParamRow& row, St_SupElement& element, const char* p, const Place& here) {
        if (p == e_ || unsetChar(*p) || !row.field) return valueRest(row, element, p, here);
        return common(row, element, row.field(&element), p, here);
    }
    // The values of the common codes; the others go to valueRest.
#if defined(__GNUC__) || defined(__clang__)
    __attribute__((always_inline))
#endif
    inline const char* common(const St_ParamRow& row, St_SupElement& element, void* field, const char* p,
                              const Place& here) {
        switch (row.code) {
        case St_String: {
            const char* q = row.param == St_TextInLabel ? string(p, static_cast<St_Label*>(field))
                                                        : string(p, static_cast<Zr_String*>(field));
            return q ? q : misfitAt(here, p, "the value is not a text");
        }
        case St_Real: {
            double v = 0.0;
            const char* q = real(p, v);
            if (!q) return misfitAt(here, p, realProblem(p));
            if (row.param == St_RealOptional) *static_cast<St_OptionalReal*>(field) = St_OptionalReal{v, true};
            else *static_cast<double*>(field) = v;
            return q;
        }
        case St_Reference: {
            int32_t n = 0;
            const char* q = reference(p, n);
            if (!q) return misfitAt(here, p, "the value is not an instance reference");
            scratch_.refs.push_back({static_cast<uint32_t>(n),
                                     St_RefSlot::field(&element, static_cast<St_DataElement**>(field), row.check)});
            return q;
        }
        case St_RealList:
            if (row.param == St_RealsInPlace) return reals(p, here, *static_cast<St_SmallReals*>(field));
            return reals(p, here, *static_cast<TARVDynamicArray<double>*>(field));
        default: return rest(row, element, field, p, here);
        }
    }

#if defined(__GNUC__) || defined(__clang__)
    __attribute__((noinline))
#endif
    const char* valueRest(const St_ParamRow& row, St_SupElement& element, const char* p, const Place& here) {
        void* field = row.field ? row.field(&element) : nullptr;
        if (p == e_) return misfitAt(here, p, "the record is cut off");
        if (row.code == St_Derived || row.code == St_Omitted) {
            // An attribute the class does not keep: any value is kept as read.
            if (unsetChar(*p) && delimiterAfter(p + 1)) {
                if ((row.code == St_Derived) != (*p == '*')) repaired_ = true;
                return p + 1;
            }
            const char* q = skipValue(p);
            if (!q) return misfitAt(here, p, "a parameter is cut off or malformed");
            repaired_ = true;
            return q;
        }
        if (unsetChar(*p) && delimiterAfter(p + 1)) return unsetValue(row, field, *p, p, p + 1, here);
        if (!field && row.code != St_Parts) return misfitAt(here, p, "the parameter has no place");
        return common(row, element, field, p, here);
    }
    // "$" or "*" (c) at p in row's field; after is where the value ends.
    const char* unsetValue(const St_ParamRow& row, void* field, char c, const char* p, const char* after,
                           const Place& here) {
        if (c == '*' && (row.flags & St_RowDerivable)) {
            if (row.code == St_Reference && field) *static_cast<St_DataElement**>(field) = nullptr;
            return after;
        }
        if (row.code == St_String && !optional(row)) {
            // A text left out where one is required reads as an empty one;
            // the record is kept as read.
            if (field) St_SetTextEmpty(row, field);
            notePlace(here, c == '$' ? "\"$\" stands where a text is required; it is read as an empty text"
                                     : "\"*\" stands where a text is required; it is read as an empty text");
            repaired_ = true;
            return after;
        }
        // An empty parameter (p == after) is read as "$".
        if (!optional(row) && p == after) return misfitAt(here, nullptr, "the parameter is empty");
        if (c == '*') return misfitAt(here, p, "\"*\" stands where the value is not derived");
        if (!optional(row)) return misfitAt(here, p, "\"$\" stands where a value is required");
        if (!unset(row, field)) repaired_ = true;
        return after;
    }

    const char* rest(const St_ParamRow& row, St_SupElement& element, void* field, const char* p, const Place& here) {
        switch (row.code) {
        case St_Integer: {
            int32_t v = 0;
            const char* q = integer(p, v);
            if (!q) return misfitAt(here, p, "the value is not an integer of 32 bits");
            *static_cast<int32_t*>(field) = v;
            return q;
        }
        case St_Enumeration: {
            const char* q = enumeration(p);
            if (!q) return misfitAt(here, p, "the value is not an enumeration literal");
            St_Enum v = knownLiteral(p, static_cast<size_t>(q - p));
            if (v.getEnum() == 0) v = St_Enum::fetchEnum(p, static_cast<size_t>(q - p), reader_.arena().literals());
            if (v.getEnum() == 0 && St_Enum::fetchString(v)[0] == ' ')
                return misfitAt(here, p, "the enumeration literal cannot be kept");
            *static_cast<St_Enum*>(field) = v;
            return q;
        }
        case St_Embedded: return embedded(row, element, static_cast<St_DataElement**>(field), p, here);
        case St_Typed: return typed(*static_cast<St_TypeElement*>(field), p, here);
        case St_RefList: {
            // The entries are made at once when the list has been read; their
            // references wait in the scratch until then.
            auto* refs = static_cast<TARVDynamicArray<St_DataElement*>*>(field);
            refs->clear();
            uint32_t count = 0;
            const char* q = list(p, here, [&](const char* s, const Place& item) -> const char* {
                int32_t n = 0;
                const char* r = reference(s, n);
                if (!r) return itemMisfit(item, s, "the item is not an instance reference");
                scratch_.refs.push_back({static_cast<uint32_t>(n), St_RefSlot::entry(&element, refs, count++, row.check)});
                return r;
            });
            // In the reader's arena, as plainValue's.
            if (q) refs->useStorage(reader_.arena().allocateArray<St_DataElement*>(count), count);
            return q;
        }
        case St_RefList2D: {
            auto* grid = static_cast<TARVDynamicArray<TARVDynamicArray<St_DataElement*>>*>(field);
            grid->clear();
            return list(p, here, [&](const char* q, const Place& item) -> const char* {
                if (emptyItem(q)) return leftOut(item);
                const uint32_t r = static_cast<uint32_t>(grid->size());
                grid->append(TARVDynamicArray<St_DataElement*>());
                return list(q, item, [&](const char* s, const Place& inner) -> const char* {
                    int32_t n = 0;
                    const char* t = reference(s, n);
                    if (!t) return itemMisfit(inner, s, "the item is not an instance reference");
                    TARVDynamicArray<St_DataElement*>& line = (*grid)[r];
                    const uint32_t c = static_cast<uint32_t>(line.size());
                    line.append(nullptr);
                    scratch_.refs.push_back(
                        {static_cast<uint32_t>(n), St_RefSlot::gridEntry(&element, grid, r, c, row.check)});
                    return t;
                });
            });
        }
        case St_RealList2D: {
            auto* grid = static_cast<TARVDynamicArray<TARVDynamicArray<double>>*>(field);
            grid->clear();
            return list(p, here, [&](const char* q, const Place& item) -> const char* {
                if (emptyItem(q)) return leftOut(item);
                grid->append(TARVDynamicArray<double>());
                return reals(q, item, grid->back());
            });
        }
        case St_IntList: {
            // Gathered first: the field takes them at once.
            auto* ints = static_cast<TARVDynamicArray<int32_t>*>(field);
            ints->clear();
            std::vector<int32_t>& values = scratch_.ints;
            const size_t from = values.size();
            const char* q = list(p, here, [&](const char* s, const Place& item) -> const char* {
                int32_t v = 0;
                const char* r = integer(s, v);
                if (!r) return itemMisfit(item, s, "the item is not an integer of 32 bits");
                values.push_back(v);
                return r;
            });
            if (q) {
                ints->resize(values.size() - from);
                std::copy(values.begin() + static_cast<std::ptrdiff_t>(from), values.end(), ints->data());
            }
            values.resize(from);
            return q;
        }
        case St_StringList:
        case St_CharsList: {
            auto* texts = static_cast<TARVDynamicArray<Zr_String>*>(field);
            texts->clear();
            const bool verbatim = row.code == St_CharsList;
            auto item = [&](const char* q, const Place& at) -> const char* {
                if (verbatim) {
                    const char* r = tokenEnd(q);
                    if (r == q) return misfitAt(at, q, "the item is empty");
                    texts->append(Zr_String(q, static_cast<size_t>(r - q)));
                    return r;
                }
                Zr_String s;
                const char* r = string(q, &s);
                if (!r) return misfitAt(at, q, "the item is not a text");
                texts->append(s);
                return r;
            };
            if (*p != '(') {
                // An aggregate of one written without its parentheses.
                repaired_ = true;
                Place at{&here, nullptr, 0};
                return item(p, at);
            }
            return list(p, here, [&](const char* q, const Place& at) { return emptyItem(q) ? leftOut(at) : item(q, at); });
        }
        case St_SelectList: return selects(row, *static_cast<TARVDynamicArray<St_SubElement*>*>(field), p, here);
        case St_Parts: return misfitAt(here, p, "the parts of a complex instance are not read as one value");
        default: return misfitAt(here, p, "the parameter's type is not read");
        }
    }

    // "$" in an optional field: whether the field holds it (a null text, a
    // null reference or entity in place, an unset enumeration, typed value or
    // optional real); a field that cannot hold it (a plain number, an
    // aggregate) keeps the record as read for writing.
    bool unset(const St_ParamRow& row, void* field) {
        if (!field) return true;
        switch (row.code) {
        case St_String: St_SetTextNull(row, field); return true;
        case St_Reference: *static_cast<St_DataElement**>(field) = nullptr; return true;
        case St_Embedded: {
            auto** place = static_cast<St_DataElement**>(field);
            delete *place;
            *place = nullptr;
            return true;
        }
        case St_Enumeration: *static_cast<St_Enum*>(field) = St_Enum::fetchCode("$", 1); return true;
        case St_Typed: static_cast<St_TypeElement*>(field)->setGiven(false); return true;
        case St_Real:
            if (row.param != St_RealOptional) return false;
            static_cast<St_OptionalReal*>(field)->given = false;
            return true;
        default: return false;
        }
    }

    // A text at p into out: "'" ... "'" with doubled apostrophes taken as one
    // and line ends dropped; the position after the closing apostrophe.
    template <typename Text>
#if defined(__GNUC__) || defined(__clang__)
    __attribute__((always_inline))
#endif
    inline const char* string(const char* p, Text* out) {
        if (p == e_ || *p != '\'') return nullptr;
        const char* q = p + 1;
        // The plain case: no apostrophe and no line end inside.
        const char* s = q;
        while (s < e_ && *s != '\'' && *s != '\n' && *s != '\r') ++s;
        if (s < e_ && *s == '\'' && (s + 1 == e_ || s[1] != '\'') && closesText(s + 1)) {
            if (out) out->assign(q, static_cast<size_t>(s - q));
            return s + 1;
        }
        return stringSlow(q, s, out);
    }
    template <typename Text>
#if defined(__GNUC__) || defined(__clang__)
    __attribute__((noinline))
#endif
    const char* stringSlow(const char* q, const char* s, Text* out) {
        std::string& text = scratch_.text;
        text.assign(q, static_cast<size_t>(s - q));
        while (s < e_) {
            const char c = *s;
            if (c == '\n' || c == '\r') {
                ++s;
                continue;
            }
            if (c == '\'') {
                if (s + 1 < e_ && s[1] == '\'') {
                    text += '\'';
                    s += 2;
                    continue;
                }
                // What follows decides, as the token scanner decides: the
                // end, "," or ")" close the text, also after blanks; blanks
                // and another apostrophe join two texts into one; blanks and
                // anything else close it (and the value is misfit there).
                const char* r = s + 1 < e_ && isControl(s[1]) ? s + 1 : blanks(s + 1);
                if (r > s + 1 && r < e_ && *r == '\'') {
                    reader_.scanNotes().joinedStrings = true;
                    text += '\'';
                    s = r + 1;
                    continue;
                }
                if (r > s + 1 || r == e_ || *r == ',' || *r == ')') {
                    if (out) out->assign(text.data(), text.size());
                    return s + 1;
                }
                // A lone apostrophe followed by text stays part of the text,
                // as the token scanner keeps it (and the writer doubles it).
                reader_.scanNotes().unescapedQuote = true;
            }
            text += c;
            ++s;
        }
        // A text cut off by the end of the record ends there.
        reader_.scanNotes().unclosed = true;
        if (out) out->assign(text.data(), text.size());
        return e_;
    }
    // The position after the text at p, or null when it is not closed. A
    // lone apostrophe right before text other than a blank, "," or ")" is
    // part of the text, as the token scanner keeps it.
    const char* skipString(const char* p) const {
        const char* s = p + 1;
        while (s < e_) {
            if (*s == '\'') {
                if (s + 1 < e_ && s[1] == '\'') {
                    s += 2;
                    continue;
                }
                if (s + 1 == e_ || (isBlank(s[1]) && !isControl(s[1])) || s[1] == ',' || s[1] == ')') return s + 1;
            }
            ++s;
        }
        return nullptr;
    }

    // A real (or an integer) in a double's range, written as the format
    // writes numbers; the position after it.
    const char* real(const char* p, double& v) {
        bool whole = false;
        const char* q = St_ReadPlainNumber(p, e_, v, whole);
        if (q && endsValue(q)) return q;
        return realSlow(p, v);
    }
#if defined(__GNUC__) || defined(__clang__)
    __attribute__((noinline))
#endif
    const char* realSlow(const char* p, double& v) {
        // Shapes the plain reading leaves (large integers, long mantissas,
        // far exponents): the full reading, in range only.
        const char* t = tokenEnd(p);
        const size_t n = static_cast<size_t>(t - p);
        if (n == 0 || Zr_StringParser::numberLength(p, n) != n) return nullptr;
        v = Zr_StringParser::realValue(p, n);
        if (!inRange(p, n, v)) return nullptr;
        return t;
    }
    // A number the double cannot hold as written: beyond the largest finite
    // double, or so small it becomes 0 though its digits are not.
    static bool inRange(const char* p, size_t n, double v) {
        if (!std::isfinite(v) || std::fabs(v) >= 1.7976931348623157e308) return false;
        if (v != 0.0) return true;
        for (size_t i = 0; i < n; ++i) {
            if (p[i] == 'E' || p[i] == 'e') break;
            if (p[i] >= '1' && p[i] <= '9') return false;
        }
        return true;
    }
    const char* realProblem(const char* p) {
        const char* t = tokenEnd(p);
        const size_t n = static_cast<size_t>(t - p);
        if (n > 0 && Zr_StringParser::numberLength(p, n) == n) return "the number is out of range for a real";
        return "the value is not a real";
    }
    // An integer of the signed 32-bit range.
    const char* integer(const char* p, int32_t& v) {
        const char* q = p;
        const bool neg = q < e_ && *q == '-';
        if (q < e_ && (*q == '+' || *q == '-')) ++q;
        uint64_t x = 0;
        const char* d = st_plain::digitValue(p, q, e_, x);
        if (d == q || !endsValue(d) || x > (neg ? uint64_t{1} << 31 : uint64_t{INT32_MAX})) return nullptr;
        v = static_cast<int32_t>(neg ? -static_cast<int64_t>(x) : static_cast<int64_t>(x));
        return d;
    }
    // "." letter (letters, digits, "_") ".".
    const char* enumeration(const char* p) {
        if (p == e_ || *p != '.' || p + 1 == e_ || !isLetter(p[1])) return nullptr;
        const char* q = p + 2;
        while (q < e_ && (isLetter(*q) || isDigit(*q))) ++q;
        if (q == e_ || *q != '.') return nullptr;
        ++q;
        return endsValue(q) ? q : nullptr;
    }
    // "#" and an instance number of 1 to 2^31-1.
    const char* reference(const char* p, int32_t& n) {
        if (p == e_ || *p != '#') return nullptr;
        const char* q = blanks(p + 1);
        uint64_t x = 0;
        const char* d = st_plain::digitValue(p, q, e_, x);
        if (d == q || x < 1 || x > INT32_MAX || !endsValue(d)) return nullptr;
        n = static_cast<int32_t>(x);
        return d;
    }

    // "(" item "," ... ")" or "()"; each item read by item(p, place), which
    // answers the position after it or null (an item left out, "," or ")"
    // where it is due, reported as such: itemMisfit). The position after the
    // list.
    template <typename Item>
    const char* list(const char* p, const Place& here, Item&& item) {
        if (p == e_ || *p != '(') return misfitAt(here, p, "the value is not a list");
        if (++depth_ > kMaxDepth) Zr_ErrMgr::raise("STEP_DEEP_NESTING");
        // An item of control characters only is "$" to the token scanner,
        // which no list takes.
        bool ctl = false;
        const char* q = startBlanks(p + 1, ctl);
        Place at{&here, nullptr, 0};
        if (q < e_ && *q == ')' && !ctl) {
            --depth_;
            return q + 1;
        }
        for (;;) {
            if (q == e_ || (*q == ',' && commasToEnd(q))) {
                if (ctl) return leftOut(at);
                // Cut off after "(" or "," (and the commas after it, which
                // the token scanner drops): closed there, as it closes it.
                reader_.scanNotes().unclosed = true;
                --depth_;
                return e_;
            }
            q = item(q, at);
            if (!q) return nullptr;
            if (q < e_ && isBlank(*q)) q = blanks(q);
            if (q == e_) {
                // Closed where the record is cut off, as the token scanner
                // closes it.
                reader_.scanNotes().unclosed = true;
                --depth_;
                return q;
            }
            const char c = *q++;
            if (c == ',') {
                q = startBlanks(q, ctl);
                ++at.index;
                continue;
            }
            if (c == ')') {
                --depth_;
                return q;
            }
            return misfitAt(at, q - 1, "no \",\" or \")\" follows the item");
        }
    }

    // The shape of nearly every point, "(" numbers ")" with each number
    // followed by "," or ")" (blanks around them allowed), read in one sweep
    // into out (empty); the position after the list, or null with out left
    // empty for any other shape, which list() reads from the start.
    const char* plainReals(const char* p, St_SmallReals& out) {
        if (depth_ >= kMaxDepth || p == e_ || *p != '(') return nullptr;
        for (const char* q = p + 1;;) {
            double v = 0.0;
            bool whole = false;
            if (q < e_ && isBlank(*q)) q = blanks(q);
            const char* r = St_ReadPlainNumber(q, e_, v, whole);
            if (!r) break;
            if (r != e_ && *r != ',' && *r != ')' && isBlank(*r)) r = blanks(r);
            if (r == e_ || (*r != ',' && *r != ')')) break;
            out.append(v);
            if (*r == ')') return r + 1;
            q = r + 1;
        }
        out.clear();
        return nullptr;
    }

    // A list of reals; an array that holds values already has a fixed size,
    // which the list must not exceed. A TARVDynamicArray takes its items at
    // once, in storage of their number.
    template <typename A>
    const char* reals(const char* p, const Place& here, A& out) {
        const size_t fixed = out.size();
        if constexpr (std::is_same<A, St_SmallReals>::value) {
            // Points: the values go straight in (a misfit drops the element).
            if (fixed == 0) {
                if (const char* q = plainReals(p, out)) return q;
                const char* q = list(p, here, [&](const char* s, const Place& item) -> const char* {
                    double v = 0.0;
                    const char* r = real(s, v);
                    if (!r) return itemMisfit(item, s, realProblem(s));
                    out.append(v);
                    return r;
                });
                // A list that does not fit leaves nothing, as the other arrays.
                if (!q) out.clear();
                return q;
            }
        }
        std::vector<double>& values = scratch_.reals;
        const size_t from = values.size();
        const char* q = list(p, here, [&](const char* s, const Place& item) -> const char* {
            double v = 0.0;
            const char* r = real(s, v);
            if (!r) return itemMisfit(item, s, realProblem(s));
            values.push_back(v);
            return r;
        });
        const size_t count = values.size() - from;
        if (q && fixed > 0 && count > fixed) q = misfitAt(here, p, "the list holds more values than its fixed size");
        if (q) {
            if (fixed > 0) {
                for (size_t i = 0; i < count; ++i) out[i] = values[from + i];
            } else {
                out.clear();
                if constexpr (std::is_same<A, TARVDynamicArray<double>>::value) {
                    out.resize(count);
                    if (count) std::memcpy(out.data(), values.data() + from, count * sizeof(double));
                } else {
                    for (size_t i = 0; i < count; ++i) out.append(values[from + i]);
                }
            }
        }
        values.resize(from);
        return q;
    }

    // An entity written in place, NAME(...), of its own class, read by its
    // own rows; it is owned by the field.
    const char* embedded(const St_ParamRow&, St_SupElement&, St_DataElement** field, const char* p, const Place& here) {
        const char* q = p;
        while (q < e_ && (isLetter(*q) || isDigit(*q))) ++q;
        const char* open = blanks(q);
        if (q == p || !isLetter(*p) || open == e_ || *open != '(')
            return misfitAt(here, p, "the value is not an entity written in place");
        const Zr_String name(p, static_cast<size_t>(q - p));
        // Forgotten and deleted unless the field takes it, also when the
        // reading of what it holds throws.
        struct Made {
            const Zr_String& name;
            St_DataElement* element;
            ~Made() {
                if (!element) return;
                St_EntityFactory::forget(name, true, element);
                delete element;
            }
        } made{name, reader_.createElement(name, &reader_, true)};
        auto* e = dynamic_cast<St_SupElement*>(made.element);
        const St_ParamRow* rows = e ? e->getRows() : nullptr;
        if (!rows) return misfitAt(here, p, "the entity written in place is not one of a typed class");
        if (++depth_ > kMaxDepth) Zr_ErrMgr::raise("STEP_DEEP_NESTING");
        const char* keep = p_;
        p_ = q;
        const St_Fit fit = record(rows, *e, &here);
        const char* after = p_;
        p_ = keep;
        --depth_;
        if (fit == St_Fit::Misfit) return nullptr;
        delete *field;
        *field = made.element;
        made.element = nullptr;
        return after;
    }

    // A list of selects: each item the first of the select's types it is of.
    const char* selects(const St_ParamRow& row, TARVDynamicArray<St_SubElement*>& out, const char* p, const Place& here) {
        const St_GenericListBase* kind = St_GenericListBase::findList(row.param);
        if (!kind) return misfitAt(here, p, "the select's types are not known");
        for (St_SubElement* s : out) delete s;
        out.clear();
        return list(p, here, [&](const char* q, const Place& item) -> const char* {
            if (emptyItem(q)) return leftOut(item);
            St_SubSelectData* select = kind->newItem();
            if (!select) return misfitAt(item, q, "the select's types are not known");
            out.append(select);
            const Zr_String word(q, static_cast<size_t>(wordEnd(q) - q));
            for (int i = 0; i < select->getTypeCount(); ++i) {
                St_TypeElement* alt = select->getTypeElement(i);
                if (!alt || !alt->matchType(word)) continue;
                const char* r = typed(*alt, q, item);
                if (r) alt->setSelected(true);
                return r;
            }
            return misfitAt(item, q, "the item is of none of the select's types");
        });
    }

    // --- text ----------------------------------------------------------------

    const char* blanks(const char* p) const {
        for (; p < e_ && isBlank(*p); ++p)
            if (isControl(*p)) reader_.scanNotes().controlChar = true;
        return p;
    }
    // Blanks from p on, at the start of a parameter or an item; ctl tells
    // whether control characters were among them.
    const char* startBlanks(const char* p, bool& ctl) const {
        ctl = false;
        if (p == e_ || !isBlank(*p)) return p;
        const char* q = blanks(p);
        for (const char* b = p; b < q && !ctl; ++b) ctl = isControl(*b);
        return q;
    }
    // Whether "," stands before p (blanks between them), p inside a list.
    static bool afterComma(const char* p) {
        while (isBlank(p[-1])) --p;
        return p[-1] == ',';
    }
    // Whether only commas, blanks and tabs stand from p to the end: what the
    // token scanner drops from a token the end of the record cuts off.
    bool commasToEnd(const char* p) const {
        while (p < e_ && (*p == ',' || *p == ' ' || *p == '\t')) ++p;
        return p == e_;
    }
    // Whether a plain value may end at p.
    bool endsValue(const char* p) const { return p == e_ || *p == ',' || *p == ')' || isBlank(*p); }
    // Whether blanks and "," or ")" follow p, or the end of the record (which
    // the token scanner closes the record at).
    bool delimiterAfter(const char* p) const {
        p = blanks(p);
        return p == e_ || *p == ',' || *p == ')';
    }
    // Whether an apostrophe before p closes its text, as the token scanner
    // closes it: a control character right after it keeps the text open.
    bool closesText(const char* p) const { return (p == e_ || !isControl(*p)) && delimiterAfter(p); }
    // The end of a plain token (no text, no list) at p.
    const char* tokenEnd(const char* p) const {
        const char* q = p;
        while (q < e_ && *q != ',' && *q != ')' && *q != '(' && *q != '\'' && !isBlank(*q)) ++q;
        return q;
    }
    const char* wordEnd(const char* p) const {
        const char* q = p;
        while (q < e_ && *q != ',' && *q != ')' && *q != '(' && !isBlank(*q)) ++q;
        return q;
    }
    // Any one value at p (a text, a list, a typed value or entity, a token);
    // the position after it, or null when it is cut off or malformed. With
    // cut, a value the end of the record cuts off ends there (its texts and
    // lists closed, as the token scanner closes them), and cut is set.
    const char* skipValue(const char* p, bool* cut = nullptr) const {
        int depth = 0;
        const char* q = p;
        while (q < e_) {
            const char c = *q;
            if (c == '\'') {
                q = skipString(q);
                if (!q) q = e_;
                continue;
            }
            if (c == '(') {
                if (++depth > kMaxDepth) return nullptr;
            } else if (c == ')') {
                if (depth == 0) break;
                --depth;
            } else if (c == ',' && depth == 0) {
                break;
            }
            ++q;
        }
        if (q == e_) {
            if (!cut) return nullptr;
            *cut = true;
            return e_;
        }
        if (depth != 0) return nullptr;
        const char* t = q;
        while (t > p && isBlank(t[-1])) --t;
        return t == p ? nullptr : t;
    }

    // --- reports -------------------------------------------------------------

    // "Entity #12 (VECTOR), parameter 3", through entities written in place
    // (", SI_UNIT parameter 2") and list items (", item 2" or ", item 1.2").
    ST_COLD std::string describe(const Place& at) const {
        const Place* chain[kMaxDepth + 2];
        size_t n = 0;
        for (const Place* q = &at; q && n < sizeof chain / sizeof chain[0]; q = q->up) chain[n++] = q;
        const std::string label = reader_.recordLabel();
        const St_DataElement* record = n ? chain[n - 1]->entity : nullptr;
        const char* name = record && record->name() && *record->name() ? record->name() : nullptr;
        std::string s;
        if (!label.empty() && label[0] == '#') {
            s = "Entity " + label;
            if (name) s += std::string(" (") + name + ")";
        } else {
            s = std::string("Header entity ") + (name ? name : "(unnamed)");
        }
        std::string items;
        for (size_t k = n; k-- > 0;) {
            const Place& q = *chain[k];
            if (q.entity) {
                if (!items.empty()) s += ", item " + items;
                items.clear();
                if (k + 1 < n) s += std::string(", ") + (q.entity->name() ? q.entity->name() : "entity");
                else s += ",";
                s += " parameter " + std::to_string(q.index + 1);
            } else {
                if (!items.empty()) items += '.';
                items += std::to_string(q.index + 1);
            }
        }
        if (!items.empty()) s += ", item " + items;
        return s;
    }
    ST_COLD const char* misfitAt(const Place& at, const char* p, const char* what) {
        if (misfit_) return nullptr;
        misfit_ = true;
        if (!TARVRecorder::keeps(TARVRecordKind::Warning)) {
            TARVRecorder::skip(TARVRecordKind::Warning);
            return nullptr;
        }
        std::string shown;
        if (p && p < e_ && !(unsetChar(*p) && delimiterAfter(p + 1))) {
            const char* t = skipValue(p);
            size_t n = t ? static_cast<size_t>(t - p) : static_cast<size_t>(e_ - p);
            constexpr size_t kShown = 40;
            for (size_t i = 0; i < n && i < kShown; ++i) {
                const unsigned char c = static_cast<unsigned char>(p[i]);
                shown += c < 0x20 || c == 0x7F ? '?' : static_cast<char>(c);
            }
            if (n > kShown) shown += "...";
        }
        const std::string where = describe(at);
        if (shown.empty())
            TARVWarningEvent::Fire("%s: %s; the record is kept as read", where.c_str(), what);
        else
            TARVWarningEvent::Fire("%s: %s (%s); the record is kept as read", where.c_str(), what, shown.c_str());
        return nullptr;
    }
    // An item left out: "," or ")" where one is due.
    static bool emptyItem(const char* q) { return *q == ',' || *q == ')'; }
    ST_COLD const char* leftOut(const Place& at) { return misfitAt(at, nullptr, "the item is empty"); }
    // The misfit of the item at q: that it is left out, or what.
    ST_COLD const char* itemMisfit(const Place& at, const char* q, const char* what) {
        return emptyItem(q) ? leftOut(at) : misfitAt(at, q, what);
    }
    ST_COLD St_Fit misfit(const Place& at, const char* p, const char* what) {
        misfitAt(at, p, what);
        return St_Fit::Misfit;
    }
    ST_COLD St_Fit fewer(const Place& here, int given, const St_ParamRow* rows) {
        int due = 0;
        while (rows[due].code != St_End) ++due;
        Place at = here;
        at.index = given;
        if (!TARVRecorder::keeps(TARVRecordKind::Warning)) {
            misfitAt(at, nullptr, "");
            return St_Fit::Misfit;
        }
        const std::string what = std::to_string(given) + " parameters where the entity has " + std::to_string(due);
        misfitAt(at, nullptr, what.c_str());
        return St_Fit::Misfit;
    }
    // A repair of the value at `at`, reported with its place.
    ST_COLD void notePlace(const Place& at, const char* what) {
        if (!TARVRecorder::keeps(TARVRecordKind::Warning)) {
            TARVRecorder::skip(TARVRecordKind::Warning);
            return;
        }
        const std::string where = describe(at);
        TARVWarningEvent::Fire("%s: %s; the record is kept as read", where.c_str(), what);
    }
    template <typename... A>
    ST_COLD void note(const Place& at, const char* format, A... args) {
        if (!TARVRecorder::keeps(TARVRecordKind::Warning)) {
            TARVRecorder::skip(TARVRecordKind::Warning);
            return;
        }
        std::string where = describe(at);
        const size_t cut = where.rfind(", parameter");
        if (cut != std::string::npos) where.resize(cut);
        const std::string text = where + ": " + format;
        TARVWarningEvent::Fire(text.c_str(), args...);
    }

    static constexpr int kMaxDepth = St_ReadContext::kMaxDepth;
    St_Reader& reader_;
    St_RowScratch& scratch_;
    const char* b_; // the start of the text
    const char* p_;
    const char* e_;
    size_t refsFrom_;
    int depth_ = 0;
    bool repaired_ = false;
    bool misfit_ = false;
};

// --- writing ----------------------------------------------------------------

// One copy for every caller: the read side shares this unit, and its own
// inlining is left as it is.
#if defined(__GNUC__) || defined(__clang__)
__attribute__((noinline))
#endif
void writeReference(TARVStreamFormatter& out, St_Writer* writer, St_DataElement* const* place) {
    int32_t n = 0;
    if (writer) n = *place ? writer->catalogue()->assign(*place, true, true) : writer->danglingAt(place);
    if (n <= 0) {
        out << '$';
        return;
    }
    out.writeInstanceName(n);
}

// A list of reals, in place or not (the row says).
inline void writeRealList(const St_ParamRow& row, const void* f, TARVStreamFormatter& out) {
    if (row.param == St_RealsInPlace) {
        const auto& reals = *static_cast<const St_SmallReals*>(f);
        out.writeReals(reals.data(), reals.size());
    } else {
        const auto& reals = *static_cast<const TARVDynamicArray<double>*>(f);
        out.writeReals(reals.data(), reals.size());
    }
}

// The literal of an enumeration field; a code without literal (never read)
// is written unset.
inline void writeEnumeration(const void* f, TARVStreamFormatter& out) {
    const char* literal = St_Enum::fetchString(*static_cast<const St_Enum*>(f));
    out.writeFixed(literal[0] == ' ' ? "$" : literal);
}

template <typename Items, typename F>
void writeItems(TARVStreamFormatter& out, const Items& items, F&& f) {
    out << '(';
    for (size_t i = 0; i < items.size(); ++i) {
        if (i) out << ',';
        f(items[i]);
    }
    out << ')';
}

// The value of the row, its field f (null when it has none).
void writeValue(const St_ParamRow& row, void* f, TARVStreamFormatter& out, St_Writer* writer) {
    switch (row.code) {
    case St_Derived: out << '*'; return;
    case St_Omitted: out << '$'; return;
    default: break;
    }
    if (!f) {
        out << '$';
        return;
    }
    switch (row.code) {
    case St_String: {
        if (row.param == St_TextInLabel) {
            const auto* text = static_cast<const St_Label*>(f);
            if (text->isNull() && optional(row)) out << '$';
            else St_WriteStringLiteral(out, text->c_str(), text->length());
            break;
        }
        const auto* text = static_cast<const Zr_String*>(f);
        if (text->isNull() && optional(row)) out << '$';
        else St_WriteStringLiteral(out, text->c_str(), text->length());
        break;
    }
    case St_Real:
        if (row.param != St_RealOptional) out << *static_cast<const double*>(f);
        else if (static_cast<const St_OptionalReal*>(f)->given) out << static_cast<const St_OptionalReal*>(f)->value;
        else out << '$';
        break;
    case St_Integer: out.writeInt(*static_cast<const int32_t*>(f)); break;
    case St_Enumeration: writeEnumeration(f, out); break;
    case St_Reference:
        if ((row.flags & St_RowDerivable) && !*static_cast<St_DataElement* const*>(f)) out << '*';
        else writeReference(out, writer, static_cast<St_DataElement* const*>(f));
        break;
    case St_Embedded: {
        St_DataElement* e = *static_cast<St_DataElement* const*>(f);
        if (e) e->write(out, writer);
        else out << '$';
        break;
    }
    case St_Typed: {
        auto* t = static_cast<St_TypeElement*>(f);
        if (!t->given()) out << '$';
        else St_WriteTypedValue(*t, out, writer);
        break;
    }
    case St_RefList:
        writeItems(out, *static_cast<const TARVDynamicArray<St_DataElement*>*>(f),
                   [&](St_DataElement* const& e) { writeReference(out, writer, &e); });
        break;
    case St_RefList2D:
        writeItems(out, *static_cast<const TARVDynamicArray<TARVDynamicArray<St_DataElement*>>*>(f),
                   [&](const TARVDynamicArray<St_DataElement*>& line) {
                       writeItems(out, line, [&](St_DataElement* const& e) { writeReference(out, writer, &e); });
                   });
        break;
    case St_RealList:
        writeRealList(row, f, out);
        break;
    case St_RealList2D:
        writeItems(out, *static_cast<const TARVDynamicArray<TARVDynamicArray<double>>*>(f),
                   [&](const TARVDynamicArray<double>& line) { out.writeReals(line.data(), line.size()); });
        break;
    case St_IntList:
        writeItems(out, *static_cast<const TARVDynamicArray<int32_t>*>(f), [&](int32_t v) { out.writeInt(v); });
        break;
    case St_StringList:
        writeItems(out, *static_cast<const TARVDynamicArray<Zr_String>*>(f),
                   [&](const Zr_String& s) { St_WriteStringLiteral(out, s.c_str(), s.length()); });
        break;
    case St_CharsList:
        writeItems(out, *static_cast<const TARVDynamicArray<Zr_String>*>(f), [&](const Zr_String& s) { out << s; });
        break;
    case St_SelectList: {
        out << '(';
        bool first = true;
        for (St_SubElement* e : *static_cast<const TARVDynamicArray<St_SubElement*>*>(f)) {
            auto* s = dynamic_cast<St_SubSelectData*>(e);
            if (!s || !s->writesSomething(writer)) continue;
            if (!first) out << ',';
            first = false;
            s->write(out, writer);
        }
        out << ')';
        break;
    }
    case St_Parts:
        for (St_DataElement* part : *static_cast<const TARVDynamicArray<St_DataElement*>*>(f)) {
            if (!part) continue;
            if (writer) writer->catalogue()->assign(part, true, false);
            part->write(out, writer);
        }
        break;
    default: out << '$'; break;
    }
}

} // namespace

// The numbers read in place, without a call each.
#if defined(__GNUC__) || defined(__clang__)
__attribute__((flatten))
#endif
bool St_ReadPlainPoint(TARVStringInputStream& in, St_Label& label, St_SmallReals& coords) {
    const char* const b = in.windowBegin();
    const char* const e = in.windowEnd();
    // Spaces between the parts read as the rows read them; any other blank
    // is left to the rows.
    auto spaces = [e](const char* p) {
        while (p < e && *p == ' ') ++p;
        return p;
    };
    if (b == e || *b != '(') return false;
    const char* const text = spaces(b + 1);
    if (text == e || *text != '\'') return false;
    const char* s = text + 1;
    while (s < e && *s != '\'' && *s != '\n' && *s != '\r') ++s;
    if (s == e || *s != '\'') return false;
    const char* q = spaces(s + 1);
    if (q == e || *q != ',') return false;
    q = spaces(q + 1);
    if (q == e || *q != '(') return false;
    for (++q;;) {
        double v = 0.0;
        bool whole = false;
        const char* r = St_ReadPlainNumber(spaces(q), e, v, whole);
        if (!r) break;
        r = spaces(r);
        if (r == e || (*r != ',' && *r != ')')) break;
        coords.append(v);
        if (*r == ',') {
            q = r + 1;
            continue;
        }
        r = spaces(r + 1);
        if (r == e || *r != ')') break;
        label.assign(text + 1, static_cast<size_t>(s - (text + 1)));
        in.consume(static_cast<size_t>(r + 1 - b));
        return true;
    }
    coords.clear();
    return false;
}

St_Fit St_ReadRows(const St_ParamRow* rows, St_SupElement& element, TARVStringInputStream& in, St_Reader& reader) {
    if (!rows) return St_Fit::Fits;
    const char* p = in.windowBegin();
    RowReader r(reader, p, in.windowEnd());
    St_Fit fit = St_Fit::Fits;
    if (!r.plain(rows, element)) {
        fit = r.record(rows, element, nullptr);
        if (fit == St_Fit::Misfit) {
            r.drop();
            return fit;
        }
    }
    r.refer();
    in.consume(static_cast<size_t>(r.end() - p));
    return fit;
}

void St_WriteRows(const St_ParamRow* rows, St_SupElement& element, TARVStreamFormatter& out, St_Writer* writer) {
    out << '(';
    for (const St_ParamRow* r = rows; r && r->code != St_End; ++r) {
        if (r != rows) out << ',';
        const St_ParamRow& row = *r;
        void* const f = row.field ? row.field(&element) : nullptr;
        // The common values here, the others in writeValue.
        if (!f) {
            if (row.code == St_Derived) {
                out << '*';
                continue;
            }
        } else {
            if (row.code == St_Reference) {
                auto* const place = static_cast<St_DataElement* const*>(f);
                if (*place || !(row.flags & St_RowDerivable)) {
                    writeReference(out, writer, place);
                    continue;
                }
            } else if (row.code == St_RealList) {
                writeRealList(row, f, out);
                continue;
            } else if (row.code == St_Enumeration) {
                writeEnumeration(f, out);
                continue;
            } else if (row.code == St_String && row.param == St_TextInLabel) {
                const auto* text = static_cast<const St_Label*>(f);
                if (!text->isNull() || !optional(row)) {
                    St_WriteStringLiteral(out, text->c_str(), text->length());
                    continue;
                }
            }
        }
        writeValue(row, f, out, writer);
    }
    out << ')';
}

void St_WriteTypedValue(St_TypeElement& typed, TARVStreamFormatter& out, St_Writer* writer) {
    const bool shortNames = writer ? writer->shortNames() : St_WriteOptions::shortNames();
    out.writeFixed(shortNames ? typed.getShortName() : typed.typeName()) << '(';
    if (const St_ParamRow* rows = typed.getRows())
        if (rows[0].code != St_End) writeValue(rows[0], rows[0].field ? rows[0].field(&typed) : nullptr, out, writer);
    out << ')';
}
