// The list reader scans its input in place; nextToken takes it one character
// at a time through a lexer. Both must cut the same tokens and leave the
// stream at the same place.
#include "Zr_ErrMgr.h"
#include "st_generic.h"
#include "st_reader.h"
#include "test_entities.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

namespace {

struct Cut {
    std::vector<std::string> items; // each value as written back
    size_t position = 0;            // bytes of the input taken
    int bracket = 0;
    bool operator==(const Cut& o) const { return items == o.items && position == o.position && bracket == o.bracket; }
};

std::string show(const Cut& c) {
    std::string s = "pos " + std::to_string(c.position) + " bracket " + std::to_string(c.bracket) + ":";
    for (const std::string& i : c.items) s += " [" + i + "]";
    return s;
}

Cut byListRead(St_Reader& reader, const std::string& text) {
    TARVStringInputStream in(text.data(), text.size());
    St_ListData list;
    list.read(&in, &reader);
    Cut c;
    for (St_DataElement* e : list.items) c.items.push_back(TestWrite(e));
    c.position = static_cast<size_t>(in.windowBegin() - in.data());
    c.bracket = list.bracket;
    return c;
}

Cut byNextToken(St_Reader& reader, const std::string& text) {
    TARVStringInputStream in(text.data(), text.size());
    St_ListData list;
    {
        St_ReadContextLease ctx(reader);
        ctx->lexer.source().install(&in);
        ctx->lexer.source().setSkipSet(" \t,");
        for (int count = list.nextToken(*ctx); count > 1; count = list.nextToken(*ctx)) {
            St_CompElement* value = St_ListData::createValue(ctx->buffer.data(), ctx->buffer.size());
            if (!value) continue;
            list.items.append(value);
            const std::string token = ctx->buffer;
            TARVStringInputStream t(token.data(), token.size());
            value->read(&t, &reader);
        }
    }
    Cut c;
    for (St_DataElement* e : list.items) c.items.push_back(TestWrite(e));
    c.position = static_cast<size_t>(in.windowBegin() - in.data());
    c.bracket = list.bracket;
    return c;
}

class ListScan : public ::testing::Test {
protected:
    void SetUp() override { TARVRecorder::clear(); }
    void TearDown() override { TARVRecorder::clear(); }
    St_Reader reader;
};

TEST_F(ListScan, HandPickedTextsCutAsTheCharacterTokenizer) {
    const char* cases[] = {
        "('',(1.,2.,3.))",
        "( 'a' , #1 ,\t.T. )rest",
        "('a''b','it's','x' 'y','z'\t)",
        "('a'\n'b',('c' ),'d'q)",
        "(/* c */1,/*/2,/* x*/ 3 /* y */,(/*z*/4))",
        "(,,1,,2)",
        "(1,(2,(3,(4))),5)trailing(6)",
        "((1,2)\n,(3,\r\n4))",
        "LENGTH_MEASURE(2.5),#5)",
        "(A(1)B((2)),$,*)",
        "x)(y(1))",
        "('unterminated",
        "(1,'a' ",
        "",
        "(",
        "((((",
        "('abc' ) ,1)",
        "( ) ",
        "(1 , 2 ,\t, 3)",
        "('\xe9t\xe9',\xff)",
    };
    for (const char* c : cases) {
        const Cut a = byListRead(reader, c);
        const Cut b = byNextToken(reader, c);
        EXPECT_TRUE(a == b) << c << "\n  read:      " << show(a) << "\n  nextToken: " << show(b);
    }
}

TEST_F(ListScan, RandomTextsCutAsTheCharacterTokenizer) {
    const char alphabet[] = "((()),,,''' \t\n\r/*A1.#$E-";
    std::mt19937 rng(12345);
    for (int round = 0; round < 20000; ++round) {
        std::string s = rng() % 4 ? "(" : "";
        const size_t n = rng() % 32;
        for (size_t i = 0; i < n; ++i) s += alphabet[rng() % (sizeof alphabet - 1)];
        const Cut a = byListRead(reader, s);
        const Cut b = byNextToken(reader, s);
        ASSERT_TRUE(a == b) << "[" << s << "]\n  read:      " << show(a) << "\n  nextToken: " << show(b);
    }
    EXPECT_EQ(reader.contextsInUse(), 0);
}

} // namespace
