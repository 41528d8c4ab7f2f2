#include "st_stringout.h"

namespace {

bool isHex(char c) { return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'F') || (c >= 'a' && c <= 'f'); }

// Length of the escape sequence at s[i] (a backslash), or 0 when there is none.
size_t escapeLength(const char* s, size_t n, size_t i) {
    const size_t left = n - i;
    if (left >= 2 && s[i + 1] == '\\') return 2;
    if (left >= 4 && s[i + 1] == 'S' && s[i + 2] == '\\') {
        const unsigned char c = static_cast<unsigned char>(s[i + 3]);
        return (c >= 0x20 && c < 0x7F) ? 4 : 0;
    }
    if (left >= 4 && s[i + 1] == 'P' && s[i + 2] >= 'A' && s[i + 2] <= 'I' && s[i + 3] == '\\') return 4;
    if (left >= 5 && s[i + 1] == 'X' && s[i + 2] == '\\' && isHex(s[i + 3]) && isHex(s[i + 4])) return 5;
    if (left >= 4 && s[i + 1] == 'X' && (s[i + 2] == '2' || s[i + 2] == '4') && s[i + 3] == '\\') {
        const size_t group = s[i + 2] == '2' ? 4 : 8;
        size_t j = i + 4;
        size_t groups = 0;
        for (;;) {
            if (n - j >= 4 && s[j] == '\\' && s[j + 1] == 'X' && s[j + 2] == '0' && s[j + 3] == '\\')
                return groups > 0 ? j + 4 - i : 0;
            if (n - j < group) return 0;
            for (size_t k = 0; k < group; ++k)
                if (!isHex(s[j + k])) return 0;
            j += group;
            ++groups;
        }
    }
    return 0;
}

} // namespace

void St_WriteStringLiteral(TARVStreamFormatter& out, const char* s, size_t n, bool quotesDoubled) {
    static const char hex[] = "0123456789ABCDEF";
    out << '\'';
    size_t run = 0; // start of the pending run of plain characters
    for (size_t i = 0; i < n; ++i) {
        const unsigned char c = static_cast<unsigned char>(s[i]);
        const bool plain = c >= 0x20 && c < 0x7F && c != '\'' && c != '\\';
        if (plain) continue;
        if (i > run) out.write(s + run, i - run);
        if (c == '\'') {
            out.write("''", 2);
            if (quotesDoubled && i + 1 < n && s[i + 1] == '\'') ++i;
        } else if (c == '\\') {
            const size_t len = escapeLength(s, n, i);
            if (len > 0) {
                out.write(s + i, len);
                i += len - 1;
            } else {
                out.write("\\\\", 2);
            }
        } else {
            const char esc[5] = {'\\', 'X', '\\', hex[c >> 4], hex[c & 15]};
            out.write(esc, 5);
        }
        run = i + 1;
    }
    if (n > run) out.write(s + run, n - run);
    out << '\'';
}
