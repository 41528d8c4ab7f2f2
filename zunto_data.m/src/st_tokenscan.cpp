#include "st_tokenscan.h"

#include <string>

namespace {

bool isBlank(char c) { return c == ' ' || c == '\t'; }

// Blanks, tabs (and commas when asked) and comments from p on; "/*/" opens
// and closes. Answers the position after them.
const char* skipComments(const char* p, const char* e, bool commas) {
    for (;;) {
        while (p < e && (isBlank(*p) || (commas && *p == ','))) ++p;
        if (e - p < 2 || p[0] != '/' || p[1] != '*') return p;
        p += 2;
        char prev = '*';
        for (;;) {
            if (p == e) return p;
            const char c = *p++;
            if (prev == '*' && c == '/') break;
            prev = c;
        }
    }
}

bool isTrimmed(char c) { return isBlank(c) || c == ','; }

} // namespace

void St_TokenText::trim() {
    if (copied_) {
        while (buf_.size() > 1 && isTrimmed(buf_.back())) buf_.pop_back();
        return;
    }
    while (end_ - start_ > 1 && isTrimmed(end_[-1])) --end_;
}

std::string St_ScanNotes::describe() const {
    std::string s;
    auto add = [&s](const char* t) {
        if (!s.empty()) s += "; ";
        s += t;
    };
    if (unescapedQuote) add("an apostrophe inside a string is not doubled, it is kept as text with what follows it");
    if (joinedStrings) add("two strings without a comma between them are read as one");
    if (emptyParameter) add("an empty parameter is read as $");
    if (unclosed) add("the record ends inside a string or a list, which is closed there");
    if (controlChar) add("a control character outside a string is read as a blank");
    return s;
}

const char* St_ScanToken(const char* p, const char* e, int& bracket, St_TokenText& out, St_QuoteMode mode) {
    // Bytes that end a plain run: outside strings "(", ")", ",", apostrophe
    // and line ends; inside strings the apostrophe and line ends.
    static const struct Classes {
        bool out[256];
        bool in[256];
        Classes() : out(), in() {
            for (unsigned char c : {'(', ')', ',', '\'', '\n', '\r'}) out[c] = true;
            for (unsigned char c : {'\'', '\n', '\r'}) in[c] = true;
        }
    } classes;
    const bool typed = mode == St_QuoteMode::Typed;

    if (bracket == 0) return p;
    // Inside the list at the start: the previous token ended at a comma.
    const bool afterComma = bracket >= 1;
    if (bracket == -1) bracket = 0;
    p = skipComments(p, e, false);
    bool inString = false;
    bool atComma = false; // the token ended at a comma of the list
    for (;;) {
        if (bracket >= 1) {
            const bool* special = inString ? classes.in : classes.out;
            const char* q = p;
            while (q < e && !special[static_cast<unsigned char>(*q)]) ++q;
            if (q > p) out.take(p, q);
            p = q;
        }
        if (p == e) {
            if (inString || bracket >= 1) if (out.notes()) out.notes()->unclosed = true;
            break;
        }
        const char c = *p++;
        if (!inString) {
            if (c == '(') {
                if (++bracket == 1) {
                    p = skipComments(p, e, false);
                    continue;
                }
            } else if (c == ')') {
                if (--bracket == 0) break;
            } else if (c == ',' && bracket == 1) {
                atComma = true;
                break;
            }
        }
        if (bracket >= 1 && c != '\n' && c != '\r') out.take(p - 1, p);
        if (c != '\'') continue;
        inString = !inString;
        if (inString) continue;
        // The closing apostrophe, and what follows it: as the record lexer
        // reads it, so that both see the same strings.
        const char* const closed = p;
        if (p < e && *p == '\'') {
            // A doubled apostrophe. A typed list un-doubles only its own
            // strings; a nested list's token keeps both apostrophes for that
            // list to un-double.
            ++p;
            inString = true;
            if (bracket >= (typed ? 2 : 1)) out.take(p - 1, p);
            continue;
        }
        const char* r = p;
        while (r < e && (isBlank(*r) || *r == '\n' || *r == '\r')) ++r;
        if (r == e) {
            p = r;
            if (bracket >= 1) if (out.notes()) out.notes()->unclosed = true;
            break;
        }
        const char n = *r;
        if (n == ',' || n == ')') {
            p = r;
        } else if (n == '\'') {
            // Blanks between two strings: taken as a doubled apostrophe.
            p = r + 1;
            inString = true;
            if (out.notes()) out.notes()->joinedStrings = true;
            if (bracket >= (typed ? 2 : 1)) out.take(p - 1, p);
        } else if (r == closed) {
            // An apostrophe right before text: not doubled by its writer.
            p = r + 1;
            inString = true;
            if (bracket >= 1) {
                if (out.notes()) out.notes()->unescapedQuote = true;
                if (!typed) out.add('\'');
                out.take(r, p);
            }
        } else {
            // The string ended; what follows belongs to the token outside it.
            p = closed;
        }
    }
    out.trim();
    // An empty parameter: "$", so that the parameters after it keep their
    // places (an empty token would end the list).
    if (out.size() == 0 && (atComma || (afterComma && bracket == 0 && p[-1] == ')'))) {
        if (out.notes()) out.notes()->emptyParameter = true;
        out.add('$');
    }
    return p;
}
