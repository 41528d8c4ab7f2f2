#include "st_generic.h"

#include "Zr_ErrMgr.h"
#include "Zr_StringParser.h"
#include "st_reader.h"
#include "st_stringout.h"
#include "st_writer.h"

#include <cmath>
#include <cstring>

namespace {

bool isIntegerToken(const char* s, size_t n) {
    size_t i = (n > 0 && (s[0] == '+' || s[0] == '-')) ? 1 : 0;
    if (i == n) return false;
    for (; i < n; ++i)
        if (s[i] < '0' || s[i] > '9') return false;
    return true;
}

void deleteAll(TARVDynamicArray<St_DataElement*>& items) {
    for (St_DataElement* e : items) delete e;
    items.clear();
}

bool isBlank(char c) { return c == ' ' || c == '\t'; }

// Blanks, tabs (and commas when asked) and comments from p on, as
// St_Source::skipComment passes them with that skip set; "/*/" opens and
// closes. Answers the position after them.
const char* skipCommentsIn(const char* p, const char* e, bool commas) {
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

// The text of a token as scanToken builds it: a run of the input while the
// bytes taken follow each other there, copied to the buffer from the first
// byte that breaks the run (a dropped line end, blanks passed, an added
// apostrophe). Most tokens are never copied.
class TokenText {
public:
    explicit TokenText(std::string& buf) : buf_(buf) { buf_.clear(); }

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
    // Drops blanks, tabs and commas at the end (the list's skip set), keeping
    // the first byte.
    void trim() {
        if (copied_) {
            while (buf_.size() > 1 && isSkip(buf_.back())) buf_.pop_back();
            return;
        }
        while (end_ - start_ > 1 && isSkip(end_[-1])) --end_;
    }
    const char* data() const { return copied_ ? buf_.data() : start_; }
    size_t size() const { return copied_ ? buf_.size() : static_cast<size_t>(end_ - start_); }

private:
    static bool isSkip(char c) { return isBlank(c) || c == ','; }
    void copy() {
        if (start_) buf_.assign(start_, static_cast<size_t>(end_ - start_));
        copied_ = true;
    }
    std::string& buf_;
    const char* start_ = nullptr;
    const char* end_ = nullptr;
    bool copied_ = false;
};

// St_ListData::nextToken over text held in memory (the list reader's input
// is a string stream, whose window is all that is left of it): the same cuts
// and the same token text, with the read position as a pointer instead of
// characters taken one at a time. The skip set is the reader's " \t,".
// Answers the position after the token.
const char* scanToken(const char* p, const char* e, int& bracket, TokenText& out) {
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

    if (bracket == 0) return p;
    if (bracket == -1) bracket = 0;
    p = skipCommentsIn(p, e, false);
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
                    p = skipCommentsIn(p, e, true);
                    continue;
                }
            } else if (c == ')') {
                if (--bracket == 0) break;
            } else if (c == ',' && bracket == 1) {
                break;
            }
        }
        if (bracket >= 1 && c != '\n' && c != '\r') out.take(p - 1, p);
        if (c == '\'') {
            inString = !inString;
            if (!inString) {
                while (p < e && isBlank(*p)) ++p;
                if (p == e) break;
                const char n = *p++;
                if (n == '\'') {
                    inString = true;
                    if (bracket >= 1) out.take(p - 1, p);
                } else if (n == ',' || n == ')') {
                    --p;
                } else {
                    inString = true;
                    if (bracket >= 1) {
                        out.add('\'');
                        if (n != '\n' && n != '\r') out.add(n);
                    }
                }
            }
        }
    }
    out.trim();
    return p;
}

} // namespace

// --- scalar values ------------------------------------------------------------

void St_NumberData::read(TARVStringInputStream* in, St_Reader*) {
    if (!in) return;
    value = Zr_StringParser::realValue(in->data(), in->size());
    isInteger = isIntegerToken(in->data(), in->size()) && std::fabs(value) < 9007199254740992.0;
}

void St_NumberData::write(TARVStreamFormatter& out, St_Writer*) {
    char buf[64];
    if (isInteger) {
        const int n = std::snprintf(buf, sizeof buf, "%.0f", value);
        out.write(buf, static_cast<size_t>(n));
        return;
    }
    out.write(buf, out.formatDoubleExact(value, buf));
}

void St_StringData::read(TARVStringInputStream* in, St_Reader*) {
    if (!in) return;
    const size_t n = in->size();
    if (n <= 2) text.clear();
    else text.assign(in->data() + 1, n - 2);
}

void St_StringData::write(TARVStreamFormatter& out, St_Writer*) {
    St_WriteStringLiteral(out, text.c_str(), text.length(), true);
}

void St_BinaryData::read(TARVStringInputStream* in, St_Reader*) {
    if (!in) return;
    // Only hex digits stand between the quotes of a binary value; anything
    // else is dropped so that the value stays a valid token.
    text.clear();
    text.append('"');
    for (size_t i = 1; i + 1 < in->size(); ++i) {
        const char c = in->data()[i];
        if ((c >= '0' && c <= '9') || (c >= 'A' && c <= 'F') || (c >= 'a' && c <= 'f')) text.append(c);
    }
    text.append('"');
}

void St_ReferenceData::read(TARVStringInputStream* in, St_Reader* reader) {
    if (!in || !reader || in->size() < 2) return;
    const int32_t n = Zr_StringParser::intValue(in->data() + 1, in->size() - 1);
    if (n > 0) reader->findOrDefer(static_cast<uint32_t>(n), St_RefSlot::field(this, &target));
}

void St_ReferenceData::write(TARVStreamFormatter& out, St_Writer* writer) {
    if (!writer) return;
    if (!target) {
        out << '$';
        return;
    }
    out << '#' << writer->catalogue()->assign(target, true, true);
}

void St_EnumData::read(TARVStringInputStream* in, St_Reader*) {
    if (in) code = St_Enum::fetchEnum(in->data(), in->size());
}

void St_EnumData::write(TARVStreamFormatter& out, St_Writer*) { out << St_Enum::fetchString(code); }

// --- lists ----------------------------------------------------------------------

St_ListData::~St_ListData() { deleteAll(items); }

// As the parameter-list tokenizer, but doubled apostrophes stay doubled. An
// apostrophe followed by text is taken as part of the string and doubled, so
// the value is written back as a valid string.
int St_ListData::nextToken(St_ReadContext& ctx) {
    std::string& buf = ctx.buffer;
    buf.clear();
    if (bracket == 0) return 0;
    if (bracket == -1) bracket = 0;
    Zr_Source& src = ctx.lexer.source();
    // Blanks, tabs and comments before the token; a comma here is an empty
    // parameter, which ends the list.
    const char* listSkip = src.setSkipSet(" \t");
    ctx.lexer.skipComment();
    src.setSkipSet(listSkip);

    bool inString = false;
    for (;;) {
        if (bracket >= 1) St_TakePlainRun(src, buf, inString);
        const int c = src.get();
        if (c == Zr_Source::kEnd) break;
        if (!inString) {
            if (c == '(') {
                if (++bracket == 1) {
                    ctx.lexer.skipComment();
                    continue;
                }
            } else if (c == ')') {
                if (--bracket == 0) break;
            } else if (c == ',' && bracket == 1) {
                break;
            }
        }
        if (bracket >= 1 && c != '\n' && c != '\r') buf.push_back(static_cast<char>(c));
        if (c == '\'') {
            inString = !inString;
            if (!inString) {
                const char* prev = src.setSkipSet(" \t");
                src.skipWhite();
                src.setSkipSet(prev);
                const int n = src.get();
                if (n == Zr_Source::kEnd) break;
                if (n == '\'') {
                    inString = true;
                    if (bracket >= 1) buf.push_back('\'');
                } else if (n == ',' || n == ')') {
                    src.unget(n);
                } else {
                    inString = true;
                    if (bracket >= 1) {
                        buf.push_back('\'');
                        if (n != '\n' && n != '\r') buf.push_back(static_cast<char>(n));
                    }
                }
            }
        }
    }
    while (buf.size() > 1 && src.isSkip(static_cast<unsigned char>(buf.back()))) buf.pop_back();
    return static_cast<int>(buf.size()) + 1;
}

St_CompElement* St_ListData::createValue(const char* t, size_t n) {
    if (n == 0) return nullptr;
    const char first = t[0], last = t[n - 1];
    if (n >= 2 && first == '\'' && last == '\'') return new St_StringData();
    if (first == '#') return new St_ReferenceData();
    if (n >= 2 && first == '"' && last == '"') return new St_BinaryData();
    if (n >= 2 && first == '.' && last == '.') return new St_EnumData();
    if (first == '(' && last == ')') return new St_ListData();
    if (first == '*') return new St_DefaultData();
    if (first == '$') return new St_OptionalData();
    if (Zr_StringParser::isReal(t, n, 0)) return new St_NumberData();
    return new St_CompoundData();
}

void St_ListData::read(TARVStringInputStream* in, St_Reader* reader) {
    if (!reader) return;
    St_ReadContextLease ctx(*reader);
    std::string& buf = ctx->buffer;
    items.reserve(8);
    // Cut as nextToken would with the context's lexer on the stream; the
    // stream is stepped past each token before its value is read.
    const char* p = in ? in->windowBegin() : nullptr;
    const char* const e = in ? in->windowEnd() : nullptr;
    for (;;) {
        TokenText text(buf);
        const char* next = scanToken(p, e, bracket, text);
        if (in) in->consume(static_cast<size_t>(next - p));
        p = next;
        if (text.size() == 0) break;
        St_CompElement* value = createValue(text.data(), text.size());
        if (!value) continue;
        items.append(value);
        TARVStringInputStream token(text.data(), text.size());
        value->read(&token, reader);
    }
}

void St_ListData::write(TARVStreamFormatter& out, St_Writer* writer) {
    out << '(';
    bool first = true;
    for (St_DataElement* e : items) {
        if (!e) continue;
        if (!first) out << ',';
        first = false;
        e->write(out, writer);
    }
    out << ')';
}

DataType St_ListData::getDataType() const {
    for (St_DataElement* e : items) {
        auto* v = static_cast<St_CompElement*>(e);
        if (!v) continue;
        if (v->findPart("B_SPLINE_CURVE", "BSPCR")) return DataType_Curve;
        if (v->findPart("B_SPLINE_SURFACE", "BSPSR")) return DataType_Surface;
    }
    return DataType_Other;
}

// --- compound values ----------------------------------------------------------

St_CompoundData::~St_CompoundData() { deleteAll(parts); }

void St_CompoundData::read(TARVStringInputStream* in, St_Reader* reader) {
    if (!reader || !in) return;
    St_ReadContextLease ctx(*reader);
    Zr_Source& src = ctx->lexer.source();
    src.install(in);
    src.setSkipSet(" \t(!");
    for (Zr_String name = src.next(); !name.isEmpty(); name = src.next()) {
        St_DataElement* part = reader->createElement(name, reader, true);
        if (!part) continue;
        parts.append(part);
        part->read(in, reader);
        // The part read up to its own closing parenthesis; the words that
        // follow name the next parts.
        src.install(in);
        src.setSkipSet(" \t(!");
    }
}

void St_CompoundData::write(TARVStreamFormatter& out, St_Writer* writer) {
    for (St_DataElement* p : parts) {
        if (!p) continue;
        p->write(out, writer);
        out << ' ';
    }
}

St_DataElement* St_CompoundData::findPart(const char* longName, const char* shortName) const {
    for (St_DataElement* p : parts) {
        const char* n = p ? p->name() : nullptr;
        if (!n) continue;
        if ((longName && std::strcmp(n, longName) == 0) || (shortName && std::strcmp(n, shortName) == 0)) return p;
    }
    return nullptr;
}

// --- generic element -------------------------------------------------------------

St_GenericDataElement::St_GenericDataElement(const Zr_String& name) : name_(name) {
    if (name_.isNull()) name_.clear();
}

St_GenericDataElement::~St_GenericDataElement() {
    delete values_;
    for (St_Attrib* a : attribs_) delete a;
}

void St_GenericDataElement::setAttrib(St_Attrib* attrib) {
    if (attrib) attribs_.append(attrib);
}

DataType St_GenericDataElement::getDataType() const { return values_ ? values_->getDataType() : DataType_Other; }

St_DataElement* St_GenericDataElement::getCompDesc() {
    if (!values_) values_ = new St_ListData();
    return values_;
}
