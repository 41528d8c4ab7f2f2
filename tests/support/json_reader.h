// A small strict JSON reader (objects keep their key order; \u escapes are
// decoded to UTF-8, a lone surrogate escape is refused), a check that a text
// is well-formed UTF-8 and UTF-8 of a code point, for the JSON the command
// line prints.
#pragma once

#include <cctype>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <utility>
#include <vector>

namespace jsontest {

// Well-formed UTF-8 throughout: no stray continuation byte, no cut or
// overlong sequence, no surrogate, nothing above U+10FFFF.
inline bool validUtf8(const std::string& s) {
    // The loop header has no step: i moves on by a whole sequence, and only once that sequence has
    // passed its checks.
    for (size_t i = 0; i < s.size();) {
        const unsigned char b = static_cast<unsigned char>(s[i]);
        // Length, lead bits and the least code point of the length.
        static const struct {
            unsigned char mask, lead;
            size_t len;
            uint32_t least;
        } kForms[] = {{0x80, 0x00, 1, 0}, {0xE0, 0xC0, 2, 0x80}, {0xF0, 0xE0, 3, 0x800}, {0xF8, 0xF0, 4, 0x10000}};
        size_t len = 0;
        uint32_t cp = 0, least = 0;
        for (const auto& f : kForms)
            if ((b & f.mask) == f.lead) {
                len = f.len;
                // The inverted mask keeps the payload bits of the lead byte. For E2 82 AC that is
                // 2, and the two continuation bytes take it to 0x82 and then 0x20AC.
                cp = b & static_cast<unsigned char>(~f.mask);
                least = f.least;
                break;
            }
        if (len == 0) return false;
        // Checked before the continuation bytes are read, so a sequence cut off by the end of the
        // text is never indexed past it.
        if (s.size() - i < len) return false;
        for (size_t k = 1; k < len; ++k) {
            const unsigned char c = static_cast<unsigned char>(s[i + k]);
            if ((c & 0xC0) != 0x80) return false;
            cp = (cp << 6) | (c & 0x3Fu);
        }
        // The least value catches overlong forms: C0 80 decodes to 0, below the 0x80 that two
        // bytes must reach.
        if (cp < least || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return false;
        i += len;
    }
    return true;
}

// The code point as UTF-8.
inline void appendUtf8(std::string& out, unsigned cp) {
    // The value is not checked here, so the caller must pass at most 0x10FFFF and no surrogate.
    // JsonReader::string meets this by joining surrogate pairs first.
    if (cp < 0x80) {
        out += static_cast<char>(cp);
    } else if (cp < 0x800) {
        out += static_cast<char>(0xC0 | (cp >> 6));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
        out += static_cast<char>(0xE0 | (cp >> 12));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (cp >> 18));
        out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    }
}

// A small strict JSON reader: objects keep their key order.
struct Json {
    // Tells which of the fields below carries the value; the others keep their defaults in a
    // freshly parsed node.
    enum Kind { Null, Bool, Number, String, Object, Array } kind = Null;
    bool b = false;
    double number = 0.0;
    std::string text; // string value, or the number as written
    std::vector<std::pair<std::string, Json>> members;
    std::vector<Json> items;

    // A linear search that returns the first of duplicate keys, and null when the key is absent or
    // the node has no members. The pointer refers into this node, so it lasts only while members
    // is unchanged.
    const Json* get(const std::string& key) const {
        for (const auto& m : members)
            if (m.first == key) return &m.second;
        return nullptr;
    }
};

// Recursive descent over one cursor, i_, which the private methods share and advance. A failure is
// passed straight up without rewinding the cursor, so a reader serves for one document.
class JsonReader {
public:
    explicit JsonReader(const std::string& s) : s_(s) {}

    // Only whitespace may follow the value, so "1 2" is refused. After a false return, out may
    // hold a partly built tree.
    bool parseDocument(Json& out) {
        if (!value(out, 0)) return false;
        ws();
        return i_ == s_.size();
    }

private:
    void ws() {
        while (i_ < s_.size() && (s_[i_] == ' ' || s_[i_] == '\n' || s_[i_] == '\t' || s_[i_] == '\r')) ++i_;
    }
    // The cursor moves only on a full match, which lets value() try one word after another at the
    // same place.
    bool lit(const char* w) {
        const std::string word(w);
        if (s_.compare(i_, word.size(), word) != 0) return false;
        i_ += word.size();
        return true;
    }
    // Takes exactly four digits, the highest first: "00e9" gives 0xE9.
    bool hex4(uint32_t& v) {
        if (i_ + 4 > s_.size()) return false;
        v = 0;
        for (int k = 0; k < 4; ++k) {
            const char c = s_[i_++];
            const int h = c >= '0' && c <= '9' ? c - '0' : c >= 'a' && c <= 'f' ? c - 'a' + 10 : c >= 'A' && c <= 'F' ? c - 'A' + 10 : -1;
            if (h < 0) return false;
            v = (v << 4) | static_cast<uint32_t>(h);
        }
        return true;
    }
    // Decoded characters are appended, so out has to be empty on entry.
    bool string(std::string& out) {
        if (i_ >= s_.size() || s_[i_] != '"') return false;
        ++i_;
        while (i_ < s_.size() && s_[i_] != '"') {
            char c = s_[i_++];
            // Without the cast, bytes from 0x80 up would be negative where char is signed, and
            // non-ASCII text would be refused as control characters.
            if (static_cast<unsigned char>(c) < 0x20) return false;
            if (c == '\\') {
                if (i_ >= s_.size()) return false;
                const char e = s_[i_++];
                switch (e) {
                case '"': case '\\': case '/': out += e; break;
                case 'n': out += '\n'; break;
                case 't': out += '\t'; break;
                case 'r': out += '\r'; break;
                case 'b': out += '\b'; break;
                case 'f': out += '\f'; break;
                case 'u': {
                    uint32_t u = 0;
                    if (!hex4(u)) return false;
                    if (u >= 0xDC00 && u <= 0xDFFF) return false; // a lone low surrogate
                    if (u >= 0xD800 && u <= 0xDBFF) {
                        uint32_t low = 0;
                        // A high surrogate must be followed at once by an escaped low one. D83D
                        // and DE00 give 0x10000 + 0xF400 + 0x200 = 0x1F600.
                        if (!lit("\\u") || !hex4(low) || low < 0xDC00 || low > 0xDFFF) return false;
                        u = 0x10000 + ((u - 0xD800) << 10) + (low - 0xDC00);
                    }
                    appendUtf8(out, u);
                    break;
                }
                default: return false;
                }
            } else {
                out += c;
            }
        }
        // The loop also ends when the input runs out; only a closing quote makes a complete
        // string.
        if (i_ >= s_.size()) return false;
        ++i_;
        return true;
    }
    // The extent is scanned by hand because strtod alone would also take forms such as "inf" or
    // hexadecimal. Digits are required after the sign, the point and the exponent mark, so "-",
    // "1." and "1e" fail.
    bool number(Json& out) {
        const size_t start = i_;
        if (i_ < s_.size() && s_[i_] == '-') ++i_;
        const size_t digits = i_;
        while (i_ < s_.size() && std::isdigit(static_cast<unsigned char>(s_[i_]))) ++i_;
        if (i_ == digits) return false;
        if (i_ < s_.size() && s_[i_] == '.') {
            ++i_;
            const size_t frac = i_;
            while (i_ < s_.size() && std::isdigit(static_cast<unsigned char>(s_[i_]))) ++i_;
            if (i_ == frac) return false;
        }
        if (i_ < s_.size() && (s_[i_] == 'e' || s_[i_] == 'E')) {
            ++i_;
            if (i_ < s_.size() && (s_[i_] == '+' || s_[i_] == '-')) ++i_;
            const size_t exp = i_;
            while (i_ < s_.size() && std::isdigit(static_cast<unsigned char>(s_[i_]))) ++i_;
            if (i_ == exp) return false;
        }
        out.kind = Json::Number;
        out.text = s_.substr(start, i_ - start);
        out.number = std::strtod(out.text.c_str(), nullptr);
        return true;
    }
    bool value(Json& out, int depth) {
        // The outermost value has depth 0. The limit bounds the recursion, so deeply nested input
        // fails instead of exhausting the stack.
        if (depth > 32) return false;
        ws();
        if (i_ >= s_.size()) return false;
        const char c = s_[i_];
        if (c == '{') {
            ++i_;
            out.kind = Json::Object;
            ws();
            // The empty object is settled before the loop, so a comma inside it must be followed
            // by another key and {"a":1,} is refused.
            if (i_ < s_.size() && s_[i_] == '}') { ++i_; return true; }
            for (;;) {
                ws();
                std::string key;
                if (!string(key)) return false;
                ws();
                if (i_ >= s_.size() || s_[i_] != ':') return false;
                ++i_;
                Json v;
                if (!value(v, depth + 1)) return false;
                // Duplicate keys are all kept, in the order read.
                out.members.emplace_back(std::move(key), std::move(v));
                ws();
                if (i_ < s_.size() && s_[i_] == ',') { ++i_; continue; }
                if (i_ < s_.size() && s_[i_] == '}') { ++i_; return true; }
                return false;
            }
        }
        if (c == '[') {
            ++i_;
            out.kind = Json::Array;
            ws();
            if (i_ < s_.size() && s_[i_] == ']') { ++i_; return true; }
            for (;;) {
                Json v;
                // After a comma this call meets the bracket of "[1,]", finds no value there and
                // fails, so a trailing comma is refused.
                if (!value(v, depth + 1)) return false;
                out.items.push_back(std::move(v));
                ws();
                if (i_ < s_.size() && s_[i_] == ',') { ++i_; continue; }
                if (i_ < s_.size() && s_[i_] == ']') { ++i_; return true; }
                return false;
            }
        }
        if (c == '"') { out.kind = Json::String; return string(out.text); }
        if (lit("true")) { out.kind = Json::Bool; out.b = true; return true; }
        if (lit("false")) { out.kind = Json::Bool; out.b = false; return true; }
        if (lit("null")) { out.kind = Json::Null; return true; }
        // Whatever matched nothing above ends here, and number() refuses it unless it starts with
        // a digit or a minus sign and a digit.
        return number(out);
    }

    // A reference, not a copy: the text must outlive the reader, so a temporary string must not be
    // passed to the constructor of a named reader.
    const std::string& s_;
    size_t i_ = 0;
};

} // namespace jsontest
