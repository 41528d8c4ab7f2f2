#include "st_sublist.h"

#include "Zr_ErrMgr.h"
#include "st_genericlist.h"
#include "st_reader.h"
#include "st_subscalar.h"
#include "st_sublists.h"

namespace {

// Drops trailing skip-set characters of the token (never its first one).
void trimToken(St_ReadContext& ctx) {
    std::string& b = ctx.buffer;
    Zr_Source& src = ctx.lexer.source();
    while (b.size() > 1 && src.isSkip(static_cast<unsigned char>(b.back()))) b.pop_back();
}

} // namespace

// The list's parameters, one token each: "(" and ")" of the list itself are
// not stored, a nested list stays one token, "," at depth 1 ends a token,
// line ends are dropped. A doubled apostrophe inside a string is kept as one.
int St_SubListData::nextToken(St_ReadContext& ctx) {
    std::string& buf = ctx.buffer;
    buf.clear();
    if (bracket_ == 0) return 0;
    if (bracket_ == -1) bracket_ = 0;
    Zr_Source& src = ctx.lexer.source();
    // Blanks, tabs and comments before the token; a comma here is an empty
    // parameter, which ends the list.
    const char* listSkip = src.setSkipSet(" \t");
    ctx.lexer.skipComment();
    src.setSkipSet(listSkip);

    bool inString = false;
    for (;;) {
        if (bracket_ >= 1) St_TakePlainRun(src, buf, inString);
        const int c = src.get();
        if (c == Zr_Source::kEnd) break;
        if (!inString) {
            if (c == '(') {
                if (++bracket_ == 1) {
                    ctx.lexer.skipComment();
                    continue;
                }
            } else if (c == ')') {
                if (--bracket_ == 0) break;
            } else if (c == ',' && bracket_ == 1) {
                break;
            }
        }
        if (bracket_ >= 1 && c != '\n' && c != '\r') buf.push_back(static_cast<char>(c));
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
                } else if (n == ',' || n == ' ' || n == ')' || n == '\n' || n == '\r') {
                    src.unget(n);
                } else {
                    // An apostrophe followed by text stays part of the string.
                    inString = true;
                    if (bracket_ >= 1) buf.push_back(static_cast<char>(n));
                }
            }
        }
    }
    trimToken(ctx);
    return static_cast<int>(buf.size()) + 1;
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
    St_ReadContextLease ctx(*reader);
    ctx->lexer.source().install(in);
    ctx->lexer.source().setSkipSet(" \t,");

    int i = 0;
    int count = nextToken(*ctx);
    while (count > 1) {
        const std::string& token = ctx->buffer;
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
                count = nextToken(*ctx);
                continue;
            }
        }
        if (slot) {
            // The slot reads the token in place; nested levels take their own
            // contexts, so the buffer stays put while it does.
            TARVStringInputStream tokenStream(token.data(), token.size());
            slot->read(&tokenStream, reader);
        }
        ++i;
        count = nextToken(*ctx);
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
