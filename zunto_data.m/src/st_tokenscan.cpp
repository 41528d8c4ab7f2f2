#include "st_tokenscan.h"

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
    if (bracket == -1) bracket = 0;
    p = skipComments(p, e, false);
    bool inString = false;
    for (;;) {
        if (bracket >= 1) {
            const bool* special = inString ? classes.in : classes.out;
            const char* q = p;
            while (q < e && !special[static_cast<unsigned char>(*q)]) ++q;
            if (q > p) out.take(p, q);
            p = q;
        }
        if (p == e) break;
        const char c = *p++;
        if (!inString) {
            if (c == '(') {
                if (++bracket == 1) {
                    p = skipComments(p, e, true);
                    continue;
                }
            } else if (c == ')') {
                if (--bracket == 0) break;
            } else if (c == ',' && bracket == 1) {
                break;
            }
        }
        if (bracket >= 1 && c != '\n' && c != '\r') out.take(p - 1, p);
        if (c != '\'') continue;
        inString = !inString;
        if (inString) continue;
        while (p < e && isBlank(*p)) ++p;
        if (p == e) break;
        const char n = *p++;
        if (n == '\'') {
            // A typed list un-doubles only its own strings; a nested list's
            // token keeps both apostrophes for that list to un-double.
            inString = true;
            if (bracket >= (typed ? 2 : 1)) out.take(p - 1, p);
        } else if (n == ',' || n == ')' || (typed && (n == '\n' || n == '\r'))) {
            --p;
        } else {
            inString = true;
            if (bracket < 1) continue;
            if (typed) {
                out.take(p - 1, p);
            } else {
                out.add('\'');
                if (n != '\n' && n != '\r') out.add(n);
            }
        }
    }
    out.trim();
    return p;
}
