#include "st_generic.h"

#include "Zr_ErrMgr.h"
#include "Zr_StringParser.h"
#include "st_reader.h"
#include "st_stringout.h"
#include "st_tokenscan.h"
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
    const int32_t n = St_ParseInstanceNumber(in->data() + 1, in->size() - 1);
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
    if (!in) return;
    // The process pool of unknown literals is bounded; a generic value keeps
    // its own text so that no literal is lost or shared between files.
    code = St_Enum::fetchCode(in->data(), in->size());
    text.clear();
    if (code.getEnum() == St_Enum::E_NONE) text.assign(in->data(), in->size());
}

void St_EnumData::write(TARVStreamFormatter& out, St_Writer*) {
    if (code.getEnum() != St_Enum::E_NONE) out << St_Enum::fetchString(code);
    else if (!text.isEmpty()) out << text;
    else out << '$';
}

// --- lists ----------------------------------------------------------------------

St_ListData::~St_ListData() { deleteAll(items); }

// The tokenizer in its generic mode: doubled apostrophes stay doubled (see
// st_tokenscan.h), on the context's in-memory stream.
int St_ListData::nextToken(St_ReadContext& ctx) {
    if (bracket == 0) {
        ctx.buffer.clear();
        return 0;
    }
    TARVInputStream* in = ctx.lexer.source().stream();
    const char* p = in ? in->windowBegin() : nullptr;
    St_TokenText text(ctx.buffer);
    const char* next = St_ScanToken(p, in ? in->windowEnd() : nullptr, bracket, text, St_QuoteMode::Generic);
    if (in) in->consume(static_cast<size_t>(next - p));
    text.settle();
    return static_cast<int>(ctx.buffer.size()) + 1;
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
    items.reserve(4);
    // The stream is stepped past each token before its value is read.
    const char* p = in ? in->windowBegin() : nullptr;
    const char* const e = in ? in->windowEnd() : nullptr;
    for (;;) {
        St_TokenText text(buf);
        const char* next = St_ScanToken(p, e, bracket, text, St_QuoteMode::Generic);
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
    src.setSkipSet(" \t(");
    for (Zr_String name = src.next(); !name.isEmpty(); name = src.next()) {
        St_DataElement* part = reader->createElement(name, reader, true);
        if (!part) continue;
        parts.append(part);
        part->read(in, reader);
        // The part read up to its own closing parenthesis; the words that
        // follow name the next parts.
        src.install(in);
        src.setSkipSet(" \t(");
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
