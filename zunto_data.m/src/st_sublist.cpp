#include "st_sublist.h"

#include "Zr_ErrMgr.h"
#include "st_genericlist.h"
#include "st_reader.h"
#include "st_subscalar.h"
#include "st_sublists.h"
#include "st_tokenscan.h"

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

void St_SubListData::read(TARVStringInputStream* in, St_Reader* reader) {
    if (!reader) return;
    if (!isDataObject() && in) {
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
            const bool unset = token[0] == '$';
            if (isDataObject() && slot && slot->isOfType(0) && !quoted) {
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
            TARVStringInputStream tokenStream(token, text.size());
            slot->read(&tokenStream, reader);
        }
        ++i;
    }
}

void St_SubListData::write(TARVStreamFormatter& out, St_Writer* writer) {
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
    case St_RefList: list = &refListProto; break;
    case St_RefList2D: list = &refList2Proto; break;
    case St_RealList: list = &realListProto; break;
    case St_RealList2D: list = &realList2Proto; break;
    case St_IntList: list = &intListProto; break;
    case St_Parts: list = &partsProto; break;
    case St_StringList: list = &stringListProto; break;
    case St_CharsList: list = &charsListProto; break;
    case St_SelectList: list = St_GenericListBase::findList(param); break;
    default: return nullptr;
    }
    if (list) list->reset();
    return list;
}
