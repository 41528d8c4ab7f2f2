#include "st_sublist.h"

#include "Zr_ErrMgr.h"
#include "st_enum.h"
#include "st_genericlist.h"
#include "st_plainnumber.h"
#include "st_reader.h"
#include "st_stringout.h"
#include "st_subscalar.h"
#include "st_sublists.h"
#include "st_tokenscan.h"
#include "st_writer.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <type_traits>
#include <vector>

namespace {

// The parameter being read of every data object whose list is open, the
// innermost first: a warning names the record's parameter even from a slot
// nested in an embedded entity or a list. Frames live on the stack of
// St_SubListData::read.
struct ParamFrame {
    const St_SubListData* data;
    int param;
    ParamFrame* up;
};

ParamFrame* t_frames = nullptr; // the library is single-threaded

class FrameScope {
public:
    explicit FrameScope(const St_SubListData* data) : frame_{data, 0, t_frames}, pushed_(data != nullptr) {
        if (pushed_) t_frames = &frame_;
    }
    ~FrameScope() {
        if (pushed_) t_frames = frame_.up;
    }
    FrameScope(const FrameScope&) = delete;
    FrameScope& operator=(const FrameScope&) = delete;
    void at(int param) { frame_.param = param; }

private:
    ParamFrame frame_;
    bool pushed_;
};

const char* entityName(const St_DataElement* e) {
    const char* n = e ? e->name() : nullptr;
    return n && *n ? n : nullptr;
}

// "Entity #12 (AXIS2_PLACEMENT_3D), parameter 2", through embedded entities
// (", SI_UNIT parameter 3") and list items (", item 2" or ", item 1.2").
std::string describeParameter(const St_SubElement& slot, St_Reader* reader) {
    std::vector<const ParamFrame*> chain;
    const size_t kMaxFrames = static_cast<size_t>(St_ReadContext::kMaxDepth);
    for (const ParamFrame* f = t_frames; f && chain.size() < kMaxFrames; f = f->up) chain.push_back(f);
    std::reverse(chain.begin(), chain.end());
    const St_DataElement* record = reader ? reader->currentRecord() : nullptr;
    if (!record && !chain.empty()) record = chain.front()->data->owner();
    std::string s = "Entity";
    if (record && record->getID() > 0) s += " #" + std::to_string(record->getID());
    if (const char* n = entityName(record)) s += std::string(" (") + n + ")";
    size_t k = 0;
    if (!chain.empty() && chain.front()->data->owner() == record) {
        s += ", parameter " + std::to_string(chain.front()->param + 1);
        k = 1;
    }
    for (; k < chain.size(); ++k) {
        const char* n = entityName(chain[k]->data->owner());
        s += std::string(", ") + (n ? n : "entity") + " parameter " + std::to_string(chain[k]->param + 1);
    }
    // The item positions, when the slot is an item of a list (or of a row of
    // a list of lists) of the innermost data object.
    const St_SupElement* data = chain.empty() ? nullptr : chain.back()->data;
    std::vector<int> items;
    const St_SubElement* s2 = &slot;
    while (s2 && s2->owner() != data && items.size() < 4) {
        const auto* list = dynamic_cast<const St_SubListData*>(s2->owner());
        if (!list) break;
        items.push_back(s2->index());
        s2 = list;
    }
    if (s2 && s2->owner() == data && !items.empty()) {
        s += ", item ";
        for (size_t i = items.size(); i-- > 0;) {
            s += std::to_string(items[i] + 1);
            if (i > 0) s += '.';
        }
    }
    return s;
}

} // namespace

void St_WarnMistyped(const St_SubElement& slot, St_Reader* reader, const char* token, size_t n, const char* kind,
                     const char* readAs) {
    if (!TARVRecorder::keeps(TARVRecordKind::Warning)) {
        TARVRecorder::skip(TARVRecordKind::Warning);
        return;
    }
    // The value as it stands, cut short and with control bytes shown as "?".
    constexpr size_t kShown = 40;
    std::string value;
    for (size_t i = 0; i < n && i < kShown; ++i) {
        const unsigned char c = static_cast<unsigned char>(token[i]);
        value += c < 0x20 || c == 0x7F ? '?' : static_cast<char>(c);
    }
    if (n > kShown) value += "...";
    if (n == 0) value = "an empty value";
    const std::string where = describeParameter(slot, reader);
    TARVWarningEvent::Fire("%s: %s is not %s; it is read as %s", where.c_str(), value.c_str(), kind, readAs);
}

// The tokenizer in its typed mode: a doubled apostrophe is kept as one (see
// st_tokenscan.h), on the context's in-memory stream.
int St_SubListData::nextToken(St_ReadContext& ctx) {
    if (bracket_ == 0) {
        ctx.buffer.clear();
        return 0;
    }
    TARVInputStream* in = ctx.lexer.source().stream();
    const char* p = in ? in->windowBegin() : nullptr;
    St_TokenText text(ctx.buffer);
    const char* next = St_ScanToken(p, in ? in->windowEnd() : nullptr, bracket_, text, St_QuoteMode::Typed);
    if (in) in->consume(static_cast<size_t>(next - p));
    text.settle();
    return static_cast<int>(ctx.buffer.size()) + 1;
}

// --- the one-pass reading of a record's parameter table ---------------------

bool St_PlainRows(const St_ParamRow* rows) {
    for (const St_ParamRow* r = rows; r && r->code != St_End; ++r) {
        switch (r->code) {
        case St_Derived:
        case St_Omitted:
            break;
        case St_String:
        case St_Real:
        case St_Integer:
        case St_Enumeration:
        case St_Reference:
        case St_RealList:
        case St_IntList:
        case St_RefList:
            if (!r->field) return false;
            break;
        default:
            return false;
        }
    }
    return rows != nullptr;
}

namespace {

bool isBlankChar(char c) { return c == ' ' || c == '\t'; }
bool isDigitChar(char c) { return static_cast<unsigned char>(c - '0') < 10; }
bool isLetterChar(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_'; }

struct OnePassRef {
    uint32_t number;
    St_RefSlot slot;
};

// Storage reused from record to record: reading is single-threaded (as the
// shared slot prototypes are) and a record's one pass never starts another.
struct OnePassScratch {
    std::vector<int32_t> numbers;
    std::vector<double> reals;
    std::vector<OnePassRef> refs;
    std::vector<TARVDynamicArray<double>*> filled;
    std::vector<St_SmallReals*> filledInPlace;
};
OnePassScratch g_onePassScratch;

// Reads the parameters of a record whose tokens are all plain values of their
// rows' codes, in one pass over the text, filling the fields in order as the
// slots would; the references are registered once the whole list has been
// read. Any token a slot would read otherwise, report, or repair (and any
// code but the scalar ones and the flat lists of reals, integers and
// references) leaves the whole record to the slots, which then read every
// field again: the lists of reals filled meanwhile are emptied first (a list
// of reals that holds values is one of fixed size to its slot), and no
// reference was registered.
//
// Each value is read with the blanks after it, up to the "," or ")" that
// must follow; a field is written only once that is found.
class RowsInOnePass {
public:
    RowsInOnePass(const St_ParamRow* rows, St_SupElement* element, St_Reader& reader, const char* p, const char* e,
                  OnePassScratch& scratch)
        : rows_(rows), element_(element), reader_(reader), p_(p), e_(e), scratch_(scratch) {
        scratch_.refs.clear();
        scratch_.filled.clear();
        scratch_.filledInPlace.clear();
    }

    // Answers where the list ends, or null when it is the slots' to read.
    const char* run() {
        const char* end = parameters();
        if (!end) undo();
        return end;
    }
    // Gives the record back to the slots after all.
    void undo() {
        for (TARVDynamicArray<double>* reals : scratch_.filled) reals->clear();
        for (St_SmallReals* reals : scratch_.filledInPlace) reals->clear();
    }
    // Registers the references read, in the order of the file.
    void refer() {
        for (const OnePassRef& r : scratch_.refs) reader_.findOrDefer(r.number, r.slot);
    }

private:
    const char* parameters() {
        const char* p = p_;
        if (p == e_ || *p != '(') return nullptr;
        p = blanks(p + 1);
        if (rows_[0].code == St_End) return p < e_ && *p == ')' ? p + 1 : nullptr;
        for (const St_ParamRow* row = rows_;; ++row) {
            p = value(*row, p);
            if (!p) return nullptr;
            const bool last = row[1].code == St_End;
            if (*p == ')') return last ? p + 1 : nullptr;
            if (last) return nullptr;
            p = blanks(p + 1);
        }
    }

    const char* blanks(const char* p) const {
        while (p < e_ && isBlankChar(*p)) ++p;
        return p;
    }
    // The "," or ")" that ends a token at p, past blanks; null when there is
    // none.
    const char* delimiter(const char* p) const {
        if (p < e_ && (*p == ',' || *p == ')')) return p;
        p = blanks(p);
        return p < e_ && (*p == ',' || *p == ')') ? p : nullptr;
    }
    static bool unsetChar(char c) { return c == '$' || c == '*'; }

    // Every row has its field (St_PlainRows): the value is read into it.
    // Answers the delimiter after it.
    const char* value(const St_ParamRow& row, const char* p) {
        if (p == e_) return nullptr;
        void* field = row.field ? row.field(element_) : nullptr;
        switch (row.code) {
        case St_Derived:
        case St_Omitted:
            return unsetChar(*p) ? delimiter(p + 1) : nullptr;
        case St_String:
            return string(p, static_cast<Zr_String*>(field));
        case St_Real: {
            double v = 0.0;
            const char* q = nullptr;
            if (unsetChar(*p)) {
                q = delimiter(p + 1);
            } else {
                bool integer = false;
                q = St_ReadPlainNumber(p, e_, v, integer);
                if (q) q = delimiter(q);
            }
            if (q) *static_cast<double*>(field) = v;
            return q;
        }
        case St_Integer: {
            int32_t v = 0;
            const char* q = unsetChar(*p) ? p + 1 : integerAt(p, v);
            if (q) q = delimiter(q);
            if (q) *static_cast<int32_t*>(field) = v;
            return q;
        }
        case St_Enumeration: {
            const char* q = nullptr;
            if (unsetChar(*p)) {
                q = p + 1;
            } else if (*p == '.' && p + 1 < e_ && isLetterChar(p[1])) {
                q = p + 2;
                while (q < e_ && (isLetterChar(*q) || isDigitChar(*q))) ++q;
                if (q == e_ || *q != '.') return nullptr;
                ++q;
            } else {
                return nullptr;
            }
            const char* d = delimiter(q);
            if (d) *static_cast<St_Enum*>(field) = St_Enum::fetchEnum(p, static_cast<size_t>(q - p));
            return d;
        }
        case St_Reference: {
            if (unsetChar(*p)) return delimiter(p + 1);
            int32_t n = 0;
            const char* q = referenceAt(p, n);
            if (q) q = delimiter(q);
            if (q)
                scratch_.refs.push_back(OnePassRef{static_cast<uint32_t>(n),
                                                   St_RefSlot::field(element_, static_cast<St_DataElement**>(field), row.check)});
            return q;
        }
        case St_RealList:
            if (row.param == St_RealsInPlace) return realList(p, static_cast<St_SmallReals*>(field));
            return realList(p, static_cast<TARVDynamicArray<double>*>(field));
        case St_IntList:
            return intList(p, static_cast<TARVDynamicArray<int32_t>*>(field));
        case St_RefList:
            return refList(row, p, static_cast<TARVDynamicArray<St_DataElement*>*>(field));
        default:
            return nullptr;
        }
    }

    // A string without doubled apostrophes (the slots un-double them), closed
    // by an apostrophe that blanks and "," or ")" follow.
    const char* string(const char* p, Zr_String* field) {
        if (unsetChar(*p)) {
            const char* d = delimiter(p + 1);
            if (d && field) field->clear();
            return d;
        }
        if (*p != '\'') return nullptr;
        const char* q = p + 1;
        while (q < e_ && *q != '\'' && *q != '\n' && *q != '\r') ++q;
        if (q == e_ || *q != '\'' || (q + 1 < e_ && q[1] == '\'')) return nullptr;
        const char* d = delimiter(q + 1);
        if (d && field) field->assign(p + 1, static_cast<size_t>(q - p - 1));
        return d;
    }
    // At most nine digits: after more no delimiter follows the ninth.
    const char* integerAt(const char* p, int32_t& v) const {
        const char* q = p;
        const bool neg = *q == '-';
        if (*q == '+' || *q == '-') ++q;
        uint64_t x = 0;
        const char* end = st_plain::digitRun(p, q, e_, x);
        if (end == q || end - q > 9) return nullptr;
        v = static_cast<int32_t>(neg ? -static_cast<int64_t>(x) : static_cast<int64_t>(x));
        return end;
    }
    // "#" and at most ten digits, 1 to 2^31-1: after more no delimiter
    // follows the tenth.
    const char* referenceAt(const char* p, int32_t& n) const {
        if (*p != '#') return nullptr;
        uint64_t x = 0;
        const char* end = st_plain::digitRun(p, p + 1, e_, x);
        if (end == p + 1 || end - p > 11 || x == 0 || x > INT32_MAX) return nullptr;
        n = static_cast<int32_t>(x);
        return end;
    }

    // A flat list "(" item "," ... ")" or "()": each item read by item(q),
    // which answers the position after it or null; answers the delimiter
    // after the list.
    template <typename Item>
    const char* items(const char* p, Item&& item) {
        const char* q = blanks(p + 1);
        if (q < e_ && *q == ')') return delimiter(q + 1);
        for (;;) {
            if (q == e_) return nullptr;
            q = item(q);
            if (!q) return nullptr;
            if (q < e_ && isBlankChar(*q)) q = blanks(q);
            if (q == e_) return nullptr;
            const char c = *q++;
            if (c == ')') return delimiter(q);
            if (c != ',') return nullptr;
            if (q < e_ && isBlankChar(*q)) q = blanks(q);
        }
    }

    // A list of reals that holds values already is one of fixed size: the
    // slot's to read. "$" or "*" for the whole list holds nothing. The items
    // are gathered first and the field takes them at once, in storage of
    // their number; a St_SmallReals takes them as they come.
    template <typename A>
    const char* realList(const char* p, A* reals) {
        if (reals && !reals->isEmpty()) return nullptr;
        if (unsetChar(*p)) return delimiter(p + 1);
        if (*p != '(') return nullptr;
        if constexpr (std::is_same<A, St_SmallReals>::value) {
            // Room for three in place: the items go straight in. The list
            // was empty, and is emptied again if the record is given back.
            if (reals) {
                scratch_.filledInPlace.push_back(reals);
                return items(p, [&](const char* q) -> const char* {
                    double v = 0.0;
                    bool integer = false;
                    q = St_ReadPlainNumber(q, e_, v, integer);
                    if (q) reals->append(v);
                    return q;
                });
            }
        }
        std::vector<double>& values = scratch_.reals;
        values.clear();
        const char* d = items(p, [&](const char* q) -> const char* {
            double v = 0.0;
            bool integer = false;
            q = St_ReadPlainNumber(q, e_, v, integer);
            if (q) values.push_back(v);
            return q;
        });
        if constexpr (std::is_same<A, TARVDynamicArray<double>>::value) {
            if (d && reals && !values.empty()) {
                reals->resize(values.size());
                std::memcpy(reals->data(), values.data(), values.size() * sizeof(double));
                scratch_.filled.push_back(reals);
            }
        }
        return d;
    }
    // "$" or "*" for the whole list empties it, as its slot does.
    const char* intList(const char* p, TARVDynamicArray<int32_t>* ints) {
        if (unsetChar(*p)) {
            const char* d = delimiter(p + 1);
            if (d && ints) ints->clear();
            return d;
        }
        if (*p != '(') return nullptr;
        if (ints) {
            ints->clear();
            // Room for the items at once: a flat list holds no parenthesis.
            const void* close = std::memchr(p, ')', static_cast<size_t>(e_ - p));
            size_t count = 1;
            if (close)
                for (const char* c = p; c < static_cast<const char*>(close); ++c) count += *c == ',';
            ints->reserve(count);
        }
        return items(p, [&](const char* q) -> const char* {
            int32_t v = 0;
            q = integerAt(q, v);
            if (q && ints) ints->append(v);
            return q;
        });
    }
    // "$" or "*" for the whole list empties it, as its slot does; the items'
    // references are registered with the others.
    const char* refList(const St_ParamRow& row, const char* p, TARVDynamicArray<St_DataElement*>* refs) {
        if (unsetChar(*p)) {
            const char* d = delimiter(p + 1);
            if (d && refs) refs->clear();
            return d;
        }
        if (*p != '(') return nullptr;
        std::vector<int32_t>& numbers = scratch_.numbers;
        numbers.clear();
        const char* d = items(p, [&](const char* q) -> const char* {
            int32_t n = 0;
            q = referenceAt(q, n);
            if (q) numbers.push_back(n);
            return q;
        });
        if (d && refs) {
            refs->clear();
            refs->resize(numbers.size(), nullptr);
            for (size_t i = 0; i < numbers.size(); ++i)
                scratch_.refs.push_back(OnePassRef{static_cast<uint32_t>(numbers[i]),
                                                   St_RefSlot::entry(element_, refs, static_cast<uint32_t>(i), row.check)});
        }
        return d;
    }

    const St_ParamRow* rows_;
    St_SupElement* element_;
    St_Reader& reader_;
    const char* p_;
    const char* e_;
    OnePassScratch& scratch_;
};

} // namespace

bool St_SubListData::readInOnePass(TARVStringInputStream& in, St_Reader& reader) {
    const St_ParamRow* rows = tableRows();
    St_SupElement* element = owner();
    // The slots would open one level for the record and one for a list.
    if (!rows || !element || reader.contextsInUse() + 2 > St_ReadContext::kMaxDepth) return false;
    const char* p = in.windowBegin();
    const char* e = in.windowEnd();
    RowsInOnePass pass(rows, element, reader, p, e, g_onePassScratch);
    const char* end = pass.run();
    if (!end) return false;
    while (end < e && isBlankChar(*end)) ++end;
    if (end != e) {
        pass.undo();
        return false;
    }
    pass.refer();
    in.consume(static_cast<size_t>(e - p));
    if (element == reader.currentRecord()) reader.noteOnePass();
    return true;
}

void St_SubListData::read(TARVStringInputStream* in, St_Reader* reader) {
    if (!reader) return;
    Busy busy(*this);
    const bool record = isDataObject();
    if (record && in && reader->onePass() && readInOnePass(*in, *reader)) return;
    if (!record && in) {
        // An aggregate written without its parentheses ('a' for ('a'), as
        // some writers give the authors of FILE_NAME) is a list of one; an
        // unset or derived aggregate holds nothing.
        size_t k = 0;
        const char* t = in->data();
        while (k < in->size() && (t[k] == ' ' || t[k] == '\t')) ++k;
        if (k == in->size() || t[k] == '$' || t[k] == '*') return;
        if (t[k] != '(') {
            if (St_SubElement* slot = getSubElement(0)) {
                TARVStringInputStream item(t + k, in->size() - k);
                slot->read(&item, reader);
            }
            return;
        }
    }
    if (!in) return;
    // The context bounds the nesting and holds tokens that had to be copied.
    St_ReadContextLease ctx(*reader);
    FrameScope frame(record ? this : nullptr);
    const char* p = in->windowBegin();
    const char* const e = in->windowEnd();
    int i = 0;
    for (;;) {
        St_TokenText text(ctx->buffer);
        const char* next = St_ScanToken(p, e, bracket_, text, St_QuoteMode::Typed);
        in->consume(static_cast<size_t>(next - p));
        p = next;
        if (text.size() == 0) break;
        const char* token = text.data();
        St_SubElement* slot = getSubElement(i);
        if (i == 0) {
            const bool quoted = token[0] == '\'' || token[0] == '"';
            // "$" or a derived "*" stands in for the leading string.
            const bool unset = token[0] == '$' || (token[0] == '*' && text.size() == 1);
            if (record && slot && slot->isOfType(0) && !quoted) {
                if (!unset) {
                    slot = getSubElement(1);
                    i = 1;
                }
            } else if (quoted && (!slot || (!slot->isOfType(0) && !slot->isOfType(1)))) {
                continue;
            }
        }
        if (slot) {
            // The slot reads the token in place; nested levels take their own
            // contexts, so the text stays put while it does.
            frame.at(i);
            TARVStringInputStream tokenStream(token, text.size());
            slot->read(&tokenStream, reader);
        }
        ++i;
    }
}

namespace {

// "(" item "," item ... ")" of a flat list, each item written by f.
template <typename Items, typename F>
void writeItems(TARVStreamFormatter& out, const Items& items, F&& f) {
    out << '(';
    for (size_t i = 0; i < items.size(); ++i) {
        if (i) out << ',';
        f(items[i]);
    }
    out << ')';
}

void writeReference(TARVStreamFormatter& out, St_Writer& writer, St_DataElement* const* place) {
    int32_t n = 0;
    if (*place) n = writer.catalogue()->assign(*place, true, true);
    else n = writer.danglingAt(place);
    if (n > 0) out << '#' << n;
    else out << '$';
}

} // namespace

bool St_SubListData::writeInOnePass(TARVStreamFormatter& out, St_Writer& writer) {
    const St_ParamRow* rows = tableRows();
    St_SupElement* element = owner();
    if (!rows || !element) return false;
    out << '(';
    for (const St_ParamRow* r = rows; r->code != St_End; ++r) {
        if (r != rows) out << ',';
        void* f = r->field ? r->field(element) : nullptr;
        switch (r->code) {
        case St_Derived:
            out << '*';
            break;
        case St_Omitted:
            out << '$';
            break;
        case St_String: {
            const auto* text = static_cast<const Zr_String*>(f);
            St_WriteStringLiteral(out, text->c_str(), text->length());
            break;
        }
        case St_Real:
            out << *static_cast<const double*>(f);
            break;
        case St_Integer:
            out << *static_cast<const int32_t*>(f);
            break;
        case St_Enumeration: {
            // A code without literal (never read) is written unset.
            const char* literal = St_Enum::fetchString(*static_cast<const St_Enum*>(f));
            out << (literal[0] == ' ' ? "$" : literal);
            break;
        }
        case St_Reference:
            writeReference(out, writer, static_cast<St_DataElement* const*>(f));
            break;
        case St_RealList:
            if (r->param == St_RealsInPlace)
                writeItems(out, *static_cast<const St_SmallReals*>(f), [&](double v) { out << v; });
            else
                writeItems(out, *static_cast<const TARVDynamicArray<double>*>(f), [&](double v) { out << v; });
            break;
        case St_IntList:
            writeItems(out, *static_cast<const TARVDynamicArray<int32_t>*>(f), [&](int32_t v) { out << v; });
            break;
        case St_RefList:
            writeItems(out, *static_cast<const TARVDynamicArray<St_DataElement*>*>(f),
                       [&](St_DataElement* const& e) { writeReference(out, writer, &e); });
            break;
        default:
            break;
        }
    }
    out << ')';
    return true;
}

void St_SubListData::write(TARVStreamFormatter& out, St_Writer* writer) {
    Busy busy(*this);
    if (writer && writer->onePass() && isDataObject() && writeInOnePass(out, *writer)) return;
    out << '(';
    int i = 0;
    for (St_SubElement* slot = getSubElement(0); slot; slot = getSubElement(++i)) {
        if (i > 0) out << ',';
        slot->write(out, writer);
    }
    out << ')';
}

St_SubElement* getSubElementPrototype(uint32_t code, uint32_t param) {
    static St_SubEnumData enumProto;
    static St_SubIntData intProto;
    static St_SubRealData realProto;
    static St_SubStringData stringProto;
    static St_SubReferenceData refProto;
    static St_SubElementData elementProto;
    static St_SubDummyData dummyProto;
    static St_SubOptionalData optionalProto;
    static St_TypeElementData typedProto;
    static St_SubRefList refListProto;
    static St_SubRefList2D refList2Proto;
    static St_SubDoubleList realListProto;
    static St_SubSmallRealList smallRealListProto;
    static St_SubDblList2D realList2Proto;
    static St_SubIntList intListProto;
    static St_SubElementList partsProto;
    static St_SubStringList stringListProto;
    static St_SubCharsList charsListProto;

    St_SubListData* list = nullptr;
    switch (code) {
    case St_Enumeration: return &enumProto;
    case St_Integer: return &intProto;
    case St_Real: return &realProto;
    case St_String: return &stringProto;
    case St_Reference: return &refProto;
    case St_Embedded: return &elementProto;
    case St_Derived: return &dummyProto;
    case St_Omitted: return &optionalProto;
    case St_Typed: return &typedProto;
    case St_RefList: list = St_SubListData::freeLevel(&refListProto); break;
    case St_RefList2D: list = St_SubListData::freeLevel(&refList2Proto); break;
    case St_RealList:
        if (param == St_RealsInPlace) list = St_SubListData::freeLevel(&smallRealListProto);
        else list = St_SubListData::freeLevel(&realListProto);
        break;
    case St_RealList2D: list = St_SubListData::freeLevel(&realList2Proto); break;
    case St_IntList: list = St_SubListData::freeLevel(&intListProto); break;
    case St_Parts: list = St_SubListData::freeLevel(&partsProto); break;
    case St_StringList: list = St_SubListData::freeLevel(&stringListProto); break;
    case St_CharsList: list = St_SubListData::freeLevel(&charsListProto); break;
    case St_SelectList:
        list = St_GenericListBase::findList(param);
        // A select list has no spare (it is registered by its id); its items
        // read typed values only, so it is never wanted inside itself.
        if (list && list->busy()) Zr_ErrMgr::doAssert("st_sublist", 18);
        break;
    default: return nullptr;
    }
    if (list) list->reset();
    return list;
}
