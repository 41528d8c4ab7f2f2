/*
 * Converts single parameter values between their text form and the fields of elements:
 * enumerations, integers, reals, strings, references, elements written in place and the typed
 * values of selects. A plain value's read tests the form of the token, then stores through the
 * pointer that field() gives; a token of the wrong form is reported with St_WarnMistyped, and the
 * field gets a default or stays as it was. A select picks its alternative by the first word and
 * passes the stream to St_TypeElementData, which hands the bare value to the slot that knows its
 * type. Writing goes down the same chain.
 */
#include "st_subscalar.h"

#include "Zr_ErrMgr.h"
#include "Zr_StringParser.h"
#include "st_entityfactory.h"
#include "st_enum.h"
#include "st_reader.h"
#include "st_stringout.h"
#include "st_writeoptions.h"
#include "st_writer.h"

#include <cmath>
#include <cstdio>
#include <cstring>

namespace {

// The cast from void* is unchecked, so T must be exactly the type of the field behind the slot.
// The result can be null, which is why callers test it before use.
template <typename T>
T* fieldOf(const St_SubElement& slot, St_DataElement** holder = nullptr) {
    return static_cast<T*>(slot.field(holder));
}

} // namespace

// The number has to cover the whole token: "2.5" passes, while "2.5x" does not, as its number ends
// before the token does.
bool St_IsRealToken(const char* s, size_t n) { return n > 0 && Zr_StringParser::numberLength(s, n) == n; }

// Gives 2.5 for "2.5", 0 without a warning for an unset token, and 0 with a warning for anything
// else.
double St_ReadRealToken(const St_SubElement& slot, St_Reader* reader, const char* s, size_t n) {
    if (St_IsRealToken(s, n)) return Zr_StringParser::realValue(s, n);
    if (!St_IsUnsetToken(s, n)) St_WarnMistyped(slot, reader, s, n, "a real", "0.");
    return 0.0;
}

// Accepts a real that is a whole number within int32_t: "3.0" gives 3, while "2.5" and "3.0E9" are
// refused. value is written only on success.
bool St_IntegralReal(const char* s, size_t n, int32_t& value) {
    if (!St_IsRealToken(s, n)) return false;
    const double d = Zr_StringParser::realValue(s, n);
    // The range is tested before the cast, because converting an out-of-range double to int32_t is
    // undefined. The negated form also refuses NaN, for which both comparisons are false.
    if (!(d >= INT32_MIN && d <= INT32_MAX) || std::floor(d) != d) return false;
    value = static_cast<int32_t>(d);
    return true;
}

// Called for a token that is no integer. A whole real is kept with a warning ("3.0" becomes 3), an
// unset token becomes 0 silently, and other text becomes 0 with a warning. value is set on each of
// these paths.
void St_WarnMistypedInteger(const St_SubElement& slot, St_Reader* reader, const char* s, size_t n, int32_t& value) {
    if (St_IntegralReal(s, n, value)) {
        // The longest text, "-2147483648", takes 11 characters and the terminator, so 16 are
        // enough.
        char kept[16];
        std::snprintf(kept, sizeof kept, "%d", static_cast<int>(value));
        St_WarnMistyped(slot, reader, s, n, "an integer", kept);
        return;
    }
    value = 0;
    if (!St_IsUnsetToken(s, n)) St_WarnMistyped(slot, reader, s, n, "an integer", "0");
}

void St_ReadIntToken(const St_SubElement& slot, St_Reader* reader, const char* s, size_t n, int32_t& value) {
    if (St_IsIntegerToken(s, n)) value = Zr_StringParser::intValue(s, n);
    else St_WarnMistypedInteger(slot, reader, s, n, value);
}

void St_SubEnumData::read(TARVStringInputStream* in, St_Reader* reader) {
    St_Enum* f = fieldOf<St_Enum>(*this);
    if (!in || !f) return;
    const char* s = in->data();
    const size_t n = in->size();
    // Unset tokens go on to fetchEnum as they are; only text that is neither a literal nor unset
    // is replaced by "$" and reported.
    if (!St_IsEnumerationToken(s, n) && !St_IsUnsetToken(s, n)) {
        *f = St_Enum::fetchEnum("$", 1);
        St_WarnMistyped(*this, reader, s, n, "an enumeration", "$");
        return;
    }
    *f = St_Enum::fetchEnum(s, n);
}

void St_SubEnumData::write(TARVStreamFormatter& out, St_Writer*) {
    // A code without literal (a slot never read) is written unset: the blank
    // the code table gives it is no value of the format.
    if (const St_Enum* f = fieldOf<St_Enum>(*this)) {
        const char* literal = St_Enum::fetchString(*f);
        out << (literal[0] == ' ' ? "$" : literal);
    }
}

void St_SubIntData::read(TARVStringInputStream* in, St_Reader* reader) {
    int32_t* f = fieldOf<int32_t>(*this);
    if (in && f) St_ReadIntToken(*this, reader, in->data(), in->size(), *f);
}

void St_SubIntData::write(TARVStreamFormatter& out, St_Writer*) {
    if (const int32_t* f = fieldOf<int32_t>(*this)) out << *f;
}

void St_SubRealData::read(TARVStringInputStream* in, St_Reader* reader) {
    double* f = fieldOf<double>(*this);
    if (in && f) *f = St_ReadRealToken(*this, reader, in->data(), in->size());
}

void St_SubRealData::write(TARVStreamFormatter& out, St_Writer*) {
    if (const double* f = fieldOf<double>(*this)) out << *f;
}

void St_SubStringData::read(TARVStringInputStream* in, St_Reader* reader) {
    Zr_String* f = fieldOf<Zr_String>(*this);
    if (!in || !f) return;
    const char* s = in->data();
    const size_t n = in->size();
    if (!St_IsStringToken(s, n)) {
        f->clear();
        if (!St_IsUnsetToken(s, n)) St_WarnMistyped(*this, reader, s, n, "a string", "''");
        return;
    }
    // The outer quotes are dropped: 'abc' has n = 5, so 3 characters are taken from s + 1. The
    // empty literal is handled apart, which also keeps n - 2 from wrapping around.
    if (n <= 2) f->clear();
    else f->assign(s + 1, n - 2);
}

void St_SubStringData::write(TARVStreamFormatter& out, St_Writer*) {
    const Zr_String* f = fieldOf<Zr_String>(*this);
    if (!f) {
        out << "''";
        return;
    }
    St_WriteStringLiteral(out, f->c_str(), f->length());
}

// Without a reader nothing is stored, since the number can be resolved only through it. An unset
// or mistyped token leaves the field as it was.
void St_SubReferenceData::read(TARVStringInputStream* in, St_Reader* reader) {
    St_DataElement* holder = nullptr;
    auto* f = fieldOf<St_DataElement*>(*this, &holder);
    if (!in || !f || !reader) return;
    const char* s = in->data();
    const size_t n = in->size();
    if (!St_IsReferenceToken(s, n)) {
        if (!St_IsUnsetToken(s, n)) St_WarnMistyped(*this, reader, s, n, "an instance reference", "unset");
        return;
    }
    // Skips the "#", so "#21" is parsed from "21".
    const int32_t id = St_ParseInstanceNumber(s + 1, n - 1);
    // The slot is passed along with its holder and type check, so that the reader can set the
    // field later when the instance is not known yet.
    reader->findOrDefer(static_cast<uint32_t>(id), St_RefSlot::field(holder, f, refCheck()));
}

void St_SubReferenceData::write(TARVStreamFormatter& out, St_Writer* writer) {
    if (!writer) return;
    St_DataElement* const* f = fieldOf<St_DataElement*>(*this);
    if (!f || !*f) {
        // A reference to an instance the file did not hold keeps its number.
        const int32_t n = f ? writer->danglingAt(f) : 0;
        if (n > 0) out << '#' << n;
        else out << '$';
        return;
    }
    // The number comes from the writer's catalogue, so the text agrees with the number under which
    // the catalogue holds the instance.
    out << '#' << writer->catalogue()->assign(*f, true, true);
}

void St_SubElementData::read(TARVStringInputStream* in, St_Reader* reader) {
    // The field is taken first: the element read below may be of the class
    // that owns this slot, and hand this prototype out again.
    auto* f = fieldOf<St_DataElement*>(*this);
    if (!reader || !in || !f || in->size() == 0) return;
    const char* s = in->data();
    const size_t n = in->size();
    if (St_IsUnsetToken(s, n)) return;
    size_t k = 0;
    while (k < n && (s[k] == ' ' || s[k] == '\t')) ++k;
    // Tests the first character after leading blanks. An entity keyword starts with a letter, "_"
    // or "!"; a number, string or reference is reported and the field is left alone.
    const char c = k < n ? s[k] : '\0';
    if (!((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_' || c == '!')) {
        St_WarnMistyped(*this, reader, s, n, "an entity written in place", "unset");
        return;
    }
    St_ReadContextLease ctx(*reader);
    Zr_Source& src = ctx->lexer.source();
    src.install(in);
    // With "(" in the skip set, the first word is the keyword alone, whether or not the text opens
    // with a parenthesis.
    src.setSkipSet(" \t(");
    const Zr_String keyword = src.next();
    if (keyword.isEmpty()) return;
    St_DataElement* e = reader->createElement(keyword, reader, true);
    if (!e) return;
    try {
        e->read(in, reader);
    } catch (...) {
        // The reader and the factory are told to drop the element before it is deleted, so neither
        // is left holding a dangling pointer. The exception then goes on to the caller.
        reader->forgetOwner(e);
        St_EntityFactory::forget(keyword, true, e);
        delete e;
        throw;
    }
    // The slot owns its element. The old one is deleted only after the new one was read
    // completely, so a failed read leaves the field intact.
    delete *f;
    *f = e;
}

void St_SubElementData::write(TARVStreamFormatter& out, St_Writer* writer) {
    St_DataElement* const* f = fieldOf<St_DataElement*>(*this);
    if (!f || !*f) {
        out << '$';
        return;
    }
    (*f)->write(out, writer);
}

// The length is tested first, because memcmp reads n bytes of the word.
bool St_TypeElement::matchType(const Zr_String& word) const {
    const size_t n = std::strlen(typeName_);
    return word.length() >= n && std::memcmp(word.c_str(), typeName_, n) == 0;
}

bool St_TypeDoubleElement::matchType(const Zr_String& word) const {
    return St_TypeElement::matchType(word) || Zr_StringParser::isReal(word);
}

bool St_TypeReferenceElement::matchType(const Zr_String& word) const {
    return St_TypeElement::matchType(word) || word[0] == '#';
}

// Takes both LENGTH_MEASURE(2.5) and a bare 2.5. The skip set removes the parentheses, so the
// words are the type name, if present, and then the value.
void St_TypeElementData::read(TARVStringInputStream* in, St_Reader* reader) {
    auto* typed = fieldOf<St_TypeElement>(*this);
    if (!in || !typed) return;
    Zr_Source src(in);
    src.setSkipSet(" \t()");
    Zr_String word = src.next();
    // The base version is called by name on purpose: the override for reals also accepts a bare
    // number, so 2.5 would be taken for the type name and the value lost.
    if (typed->St_TypeElement::matchType(word)) {
        word = src.next();
        src.skipWhite();
    }
    auto* desc = static_cast<St_SubListData*>(typed->getCompDesc());
    if (!desc) return;
    // The typed value's table has its value at index 0, and the slot found there does the
    // conversion.
    St_SubElement* slot = desc->getSubElement(0);
    if (!slot) return;
    // The value alone is put in a stream of its own, so the slot sees "2.5" without type name or
    // parentheses.
    TARVStringInputStream value(word.c_str(), word.length());
    slot->read(&value, reader);
}

void St_TypeElementData::write(TARVStreamFormatter& out, St_Writer* writer) {
    auto* typed = fieldOf<St_TypeElement>(*this);
    if (!typed) return;
    out << (St_WriteOptions::shortNames() ? typed->getShortName() : typed->typeName()) << '(';
    if (auto* desc = static_cast<St_SubListData*>(typed->getCompDesc()))
        if (St_SubElement* slot = desc->getSubElement(0)) slot->write(out, writer);
    out << ')';
}

// The alternatives are tried in index order and the first match wins. A real alternative matches
// any bare number, so the order decides between several of them.
void St_SubSelectData::read(TARVStringInputStream* in, St_Reader* reader) {
    if (!in) return;
    Zr_Source src(in);
    src.setSkipSet(" \t,(");
    src.skipWhite();
    // The word is only peeked at, because the alternative's own read has to see the type name
    // again.
    const Zr_String word = src.peek();
    for (int i = 0; i < getTypeCount(); ++i) {
        St_TypeElement* alt = getTypeElement(i);
        if (!alt || !alt->matchType(word)) continue;
        St_TypeElementData slot(i, this);
        slot.read(in, reader);
        // write looks for this mark; without it the value just read would be written as "$".
        alt->setSelected(true);
        return;
    }
    if (!St_IsUnsetToken(in->data(), in->size()))
        St_WarnMistyped(*this, reader, in->data(), in->size(), "a value of the select's types", "unset");
}

void St_SubSelectData::write(TARVStreamFormatter& out, St_Writer* writer) {
    for (int i = 0; i < getTypeCount(); ++i) {
        St_TypeElement* alt = getTypeElement(i);
        if (!alt || !alt->selected()) continue;
        St_TypeElementData slot(i, this);
        slot.write(out, writer);
        return;
    }
    // None selected: unset, not an empty parameter.
    out << '$';
}
