// Interned entity names: one copy per name and arena, whatever the order
// the names come in, and each name keeps its own note. Names that agree in
// length and in their first and last bytes are the cases the lookup of the
// recent names must still tell apart.
#include "st_arena.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace {

// The name in a buffer of exactly its size (a sanitizer build sees any
// read past it).
const char* interned(St_ValueArena& arena, const std::string& name, St_NameNote** note) {
    std::unique_ptr<char[]> exact(new char[name.size() + 1]);
    std::memcpy(exact.get(), name.data(), name.size());
    return arena.intern(exact.get(), name.size(), note);
}

TEST(Names, LookAlikeNamesStayApart) {
    struct Case {
        const char* what;
        std::string a;
        std::string b;
    };
    const std::string eight = "ABCDEFGH";
    const std::string tail = "STUVWXYZ";
    const Case cases[] = {
        {"one_byte", "A", "B"},
        {"three_bytes_middle", "ABA", "AXA"},
        {"two_and_three", "AB", "ABB"},
        {"five_bytes_middle", "ABCDE", "ABXDE"},
        {"seven_bytes", "POINT_A", "POINT_B"},
        {"sixteen_bytes", eight + tail, eight + "STUVWXYA"},
        {"seventeen_middle", eight + "M" + tail, eight + "N" + tail},
        {"twenty_four_middle", eight + "MMMMMMMM" + tail, eight + "MMMMMMMN" + tail},
        {"forty_middle", eight + std::string(24, 'M') + tail, eight + std::string(11, 'M') + "N" + std::string(12, 'M') + tail},
        {"empty_and_one", "", "_"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        St_ValueArena arena;
        St_NameNote* na = nullptr;
        St_NameNote* nb = nullptr;
        const char* a = interned(arena, c.a, &na);
        na->generation = 7;
        const char* b = interned(arena, c.b, &nb);
        ASSERT_NE(a, b);
        ASSERT_NE(na, nb);
        EXPECT_EQ(std::string(a), c.a);
        EXPECT_EQ(std::string(b), c.b);
        EXPECT_EQ(nb->generation, 0u);
        nb->generation = 9;
        // In turns, so that each finds the other's entry among the recent.
        for (int round = 0; round < 4; ++round) {
            St_NameNote* n = nullptr;
            EXPECT_EQ(interned(arena, c.a, &n), a);
            EXPECT_EQ(n->generation, 7u);
            EXPECT_EQ(interned(arena, c.b, &n), b);
            EXPECT_EQ(n->generation, 9u);
        }
    }
}

// Five names of one length and the same first and last eight bytes, in
// turns: each time one of them is not among the recent ones.
TEST(Names, NamesOfTheSameEdgesInTurns) {
    St_ValueArena arena;
    std::vector<std::string> names;
    for (char c = 'a'; c <= 'e'; ++c) names.push_back("ABCDEFGH" + std::string(3, c) + "STUVWXYZ");
    std::vector<const char*> first;
    for (const std::string& n : names) first.push_back(interned(arena, n, nullptr));
    for (int round = 0; round < 3; ++round)
        for (size_t i = 0; i < names.size(); ++i) {
            const size_t k = round == 1 ? names.size() - 1 - i : i;
            EXPECT_EQ(interned(arena, names[k], nullptr), first[k]) << names[k];
            EXPECT_EQ(interned(arena, names[k], nullptr), first[k]) << names[k];
        }
    for (size_t i = 0; i < names.size(); ++i)
        for (size_t k = i + 1; k < names.size(); ++k) EXPECT_NE(first[i], first[k]);
}

// More names than the recent ones and the first layouts of the set hold:
// the copies and the notes stay those of the first time, in any order.
TEST(Names, ManyNamesKeepTheirCopiesAndNotes) {
    St_ValueArena arena;
    std::vector<std::string> names;
    for (int i = 0; i < 700; ++i) names.push_back("NAME_" + std::to_string(i * 7919 % 1000) + (i % 3 ? "_OF_A_LONGER_KIND" : ""));
    std::vector<const char*> first;
    for (size_t i = 0; i < names.size(); ++i) {
        St_NameNote* note = nullptr;
        first.push_back(interned(arena, names[i], &note));
        ASSERT_EQ(note->generation, 0u) << names[i];
        note->generation = static_cast<uint32_t>(i + 1);
    }
    for (int pass = 0; pass < 2; ++pass) {
        for (size_t k = 0; k < names.size(); ++k) {
            const size_t i = pass ? names.size() - 1 - k : (k * 37) % names.size();
            St_NameNote* note = nullptr;
            EXPECT_EQ(interned(arena, names[i], &note), first[i]) << names[i];
            EXPECT_EQ(note->generation, i + 1) << names[i];
            // Twice in a row: the second from the recent names.
            EXPECT_EQ(arena.intern(names[i].data(), names[i].size()), first[i]);
        }
    }
}

} // namespace
