// A small reader of the DATA records of an exchange file, apart from the
// translator's, for tests that work values out from a file's own numbers:
// each record "#n = NAME(...);" or "#n = (A(...) B(...));" as its parts,
// each with its values (numbers, texts, enumerations, references, "$", "*",
// lists and typed values). Comments are left out; texts keep their quotes
// undone ('' becomes '). A record it cannot read is left out.
#pragma once

#include <cctype>
#include <cstdint>
#include <cstdlib>
#include <map>
#include <string>
#include <vector>

namespace steprecords {

struct Value {
    enum Kind { Omitted, Derived, Number, Text, Enum, Ref, List, Typed } kind = Omitted;
    double number = 0.0;
    std::string text; // a text, an enumeration without its dots, a typed value's name
    uint32_t ref = 0;
    std::vector<Value> items; // a list's entries, a typed value's arguments
};

struct Part {
    std::string name;
    std::vector<Value> params;
};

struct Record {
    uint32_t id = 0;
    bool complex = false;
    std::vector<Part> parts; // one for a simple record
    const std::string& name() const { return parts.front().name; }
    const std::vector<Value>& params() const { return parts.front().params; }
    // The part of that name; null when there is none.
    const Part* part(const std::string& n) const {
        for (const Part& p : parts)
            if (p.name == n) return &p;
        return nullptr;
    }
};

class File {
public:
    // Reads every DATA section of the text.
    explicit File(const std::string& text) {
        const std::string t = withoutComments(text);
        for (size_t at = t.find("DATA;"); at != std::string::npos; at = t.find("DATA;", at)) {
            at += 5;
            const size_t end = t.find("ENDSEC;", at);
            read(t.substr(at, end == std::string::npos ? std::string::npos : end - at));
            if (end == std::string::npos) break;
            at = end;
        }
    }
    const Record* get(uint32_t id) const {
        const auto it = records_.find(id);
        return it == records_.end() ? nullptr : &it->second;
    }
    // Instance numbers in record order.
    const std::vector<uint32_t>& order() const { return order_; }

private:
    static std::string withoutComments(const std::string& s) {
        std::string out;
        out.reserve(s.size());
        for (size_t i = 0; i < s.size(); ++i) {
            if (s[i] == '\'') {
                const size_t close = s.find('\'', i + 1);
                const size_t stop = close == std::string::npos ? s.size() : close + 1;
                out.append(s, i, stop - i);
                i = stop - 1;
            } else if (s[i] == '/' && i + 1 < s.size() && s[i + 1] == '*') {
                const size_t close = s.find("*/", i + 2);
                i = close == std::string::npos ? s.size() : close + 1;
            } else {
                out += s[i];
            }
        }
        return out;
    }

    void read(const std::string& data) {
        s_ = &data;
        i_ = 0;
        while (true) {
            ws();
            if (i_ >= s_->size()) break;
            const size_t start = i_;
            Record r;
            if (record(r)) {
                if (records_.emplace(r.id, r).second) order_.push_back(r.id);
            } else {
                // Past the record's ";" outside texts.
                i_ = start;
                skipRecord();
            }
        }
    }

    void ws() {
        while (i_ < s_->size() && std::isspace(static_cast<unsigned char>((*s_)[i_]))) ++i_;
    }
    bool eat(char c) {
        ws();
        if (i_ < s_->size() && (*s_)[i_] == c) {
            ++i_;
            return true;
        }
        return false;
    }
    void skipRecord() {
        while (i_ < s_->size() && (*s_)[i_] != ';') {
            if ((*s_)[i_] == '\'') {
                const size_t close = s_->find('\'', i_ + 1);
                i_ = close == std::string::npos ? s_->size() : close;
            }
            ++i_;
        }
        ++i_;
    }
    bool keyword(std::string& out) {
        ws();
        out.clear();
        while (i_ < s_->size() && (std::isalnum(static_cast<unsigned char>((*s_)[i_])) || (*s_)[i_] == '_'))
            out += (*s_)[i_++];
        return !out.empty() && !std::isdigit(static_cast<unsigned char>(out[0]));
    }
    bool unsignedNumber(uint32_t& out) {
        ws();
        const size_t start = i_;
        uint64_t n = 0;
        while (i_ < s_->size() && std::isdigit(static_cast<unsigned char>((*s_)[i_])) && n <= 0xFFFFFFFFu)
            n = n * 10 + static_cast<uint64_t>((*s_)[i_++] - '0');
        out = static_cast<uint32_t>(n);
        return i_ > start && n <= 0xFFFFFFFFu;
    }
    bool record(Record& r) {
        if (!eat('#') || !unsignedNumber(r.id) || !eat('=')) return false;
        ws();
        if (eat('(')) {
            r.complex = true;
            while (!eat(')')) {
                Part p;
                if (!keyword(p.name) || !list(p.params, 0)) return false;
                r.parts.push_back(p);
            }
        } else {
            Part p;
            if (!keyword(p.name) || !list(p.params, 0)) return false;
            r.parts.push_back(p);
        }
        return !r.parts.empty() && eat(';');
    }
    // "(" values ")".
    bool list(std::vector<Value>& out, int depth) {
        if (depth > 64 || !eat('(')) return false;
        if (eat(')')) return true;
        do {
            Value v;
            if (!value(v, depth + 1)) return false;
            out.push_back(v);
        } while (eat(','));
        return eat(')');
    }
    bool value(Value& v, int depth) {
        ws();
        if (i_ >= s_->size()) return false;
        const char c = (*s_)[i_];
        if (c == '$' || c == '*') {
            ++i_;
            v.kind = c == '$' ? Value::Omitted : Value::Derived;
            return true;
        }
        if (c == '#') {
            ++i_;
            v.kind = Value::Ref;
            return unsignedNumber(v.ref);
        }
        if (c == '\'') {
            v.kind = Value::Text;
            for (++i_; i_ < s_->size(); ++i_) {
                if ((*s_)[i_] != '\'') {
                    v.text += (*s_)[i_];
                } else if (i_ + 1 < s_->size() && (*s_)[i_ + 1] == '\'') {
                    v.text += '\'';
                    ++i_;
                } else {
                    ++i_;
                    return true;
                }
            }
            return false;
        }
        if (c == '.') {
            const size_t close = s_->find('.', i_ + 1);
            if (close == std::string::npos) return false;
            v.kind = Value::Enum;
            v.text = s_->substr(i_ + 1, close - i_ - 1);
            i_ = close + 1;
            return true;
        }
        if (c == '(') {
            v.kind = Value::List;
            return list(v.items, depth);
        }
        if (c == '+' || c == '-' || std::isdigit(static_cast<unsigned char>(c))) {
            const char* begin = s_->c_str() + i_;
            char* end = nullptr;
            v.kind = Value::Number;
            v.number = std::strtod(begin, &end);
            if (end == begin) return false;
            i_ += static_cast<size_t>(end - begin);
            return true;
        }
        v.kind = Value::Typed;
        return keyword(v.text) && list(v.items, depth);
    }

    std::map<uint32_t, Record> records_;
    std::vector<uint32_t> order_;
    const std::string* s_ = nullptr;
    size_t i_ = 0;
};

} // namespace steprecords
