#include "st_creatormap.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <set>
#include <string>
#include <vector>

struct St_CreatorMapProbe {
    static uint32_t hash(const char* key, uint32_t n) { return St_CreatorMap::hash(key, n); }
};

namespace {

St_HashPair* find(const std::string& key) {
    return St_CreatorMap::findCreator(key.c_str(), static_cast<uint32_t>(key.size() + 1));
}

// The keys that stand in two adjacent entries, in table order.
std::vector<std::string> twins() {
    std::vector<std::string> out;
    for (uint32_t i = 1; i < St_CreatorMap::entryCount(); ++i)
        if (std::strcmp(St_CreatorMap::entryAt(i - 1)->key, St_CreatorMap::entryAt(i)->key) == 0)
            out.push_back(St_CreatorMap::entryAt(i)->key);
    return out;
}

} // namespace

TEST(CreatorMap, KeySet) {
    ASSERT_GT(St_CreatorMap::entryCount(), 0u);
    EXPECT_EQ(St_CreatorMap::entryAt(St_CreatorMap::entryCount()), nullptr);

    std::set<std::string> keys;
    std::vector<std::string> repeated;
    for (uint32_t i = 0; i < St_CreatorMap::entryCount(); ++i) {
        const St_HashPair* e = St_CreatorMap::entryAt(i);
        ASSERT_NE(e, nullptr);
        ASSERT_NE(e->key, nullptr);
        const std::string key = e->key;
        EXPECT_GE(key.size(), St_CreatorMap::kMinKeyLength) << key;
        EXPECT_LE(key.size(), St_CreatorMap::kMaxKeyLength) << key;
        if (!keys.insert(key).second) {
            repeated.push_back(key);
            EXPECT_STREQ(St_CreatorMap::entryAt(i - 1)->key, e->key) << "twin entries are adjacent";
        }
    }
    // A key stands at most twice. That the keys are the names of the
    // registration rows, and no others, is checked with the rows
    // (test_registration.cpp).
    EXPECT_EQ(std::set<std::string>(repeated.begin(), repeated.end()).size(), repeated.size());
}

TEST(CreatorMap, HashValuesDistinct) {
    // Worked out by hand: "LINE" = 4 + E + L + I + N + E = 4 + 0 + 473 + 0 + 467 + 0.
    EXPECT_EQ(St_CreatorMapProbe::hash("LINE", 4), 944u);
    // "SL" = 2 + L + S + L.
    EXPECT_EQ(St_CreatorMapProbe::hash("SL", 2), 2u + 473u + 274u + 473u);

    // Distinct keys hash apart (a twin shares its first entry's value).
    std::set<uint32_t> seen;
    for (uint32_t i = 0; i < St_CreatorMap::entryCount(); ++i) {
        const char* key = St_CreatorMap::entryAt(i)->key;
        const uint32_t h = St_CreatorMapProbe::hash(key, static_cast<uint32_t>(std::strlen(key)));
        const bool twin = i > 0 && std::strcmp(St_CreatorMap::entryAt(i - 1)->key, key) == 0;
        EXPECT_EQ(seen.insert(h).second, !twin) << key;
    }
    EXPECT_EQ(seen.size() + twins().size(), St_CreatorMap::entryCount());
}

TEST(CreatorMap, EveryKeyFindsItsOwnEntry) {
    for (uint32_t i = 0; i < St_CreatorMap::entryCount(); ++i) {
        St_HashPair* e = St_CreatorMap::entryAt(i);
        const bool twin = i > 0 && std::strcmp(St_CreatorMap::entryAt(i - 1)->key, e->key) == 0;
        St_HashPair* expected = twin ? St_CreatorMap::entryAt(i - 1) : e;
        EXPECT_EQ(find(e->key), expected) << e->key;

        // Only the counted characters are read: the key in a buffer of
        // exactly its size, without a NUL (an overread shows under the
        // address sanitizer).
        const size_t n = std::strlen(e->key);
        std::unique_ptr<char[]> bare(new char[n]);
        std::memcpy(bare.get(), e->key, n);
        EXPECT_EQ(St_CreatorMap::findCreator(bare.get(), static_cast<uint32_t>(n + 1)), expected) << e->key;
    }
    EXPECT_STREQ(find("CARTESIAN_POINT")->key, "CARTESIAN_POINT");
    EXPECT_STREQ(find("CRTPNT")->key, "CRTPNT");
    EXPECT_STREQ(find("SI_UNITcompound_data")->key, "SI_UNITcompound_data");
    EXPECT_NE(find("SI_UNIT"), find("SI_UNITcompound_data"));
}

TEST(CreatorMap, TextsOutsideTheSetFindNothing) {
    const std::string cases[] = {
        "DM",                          // short name that is no key
        "cartesian_point",             // lower case
        "Cartesian_Point",
        "CURVEcompound_data",          // CURVE is a plain key only
        "BOUNDED_CURVE",               // compound key only
        "CIRCL",                       // prefix of a key
        "CIRCLEX",                     // a key and one more letter
        "CIRCLE ",                     // trailing blank
        " CIRCLE",
        "CARTESIAN POINT",             // blank: weight past the last slot
        "LIN4",                        // digit of no key
        "LINEx",                       // lower-case letter of no key, last
        "xLINE",
        "LINE\xff",                    // high byte
        "\x80LINE",
        "S",                           // one character
        "",
        std::string(61, 'A'),          // longer than any key
        "REPRESENTATION_RELATIONSHIP_WITH_TRANSFORMATIONcompound_datX",
        "REPRESENTATION_RELATIONSHIP_WITH_TRANSFORMATIONcompound_dataa",
        "REPRESENTATION_RELATIONSHIP_WITH_TRANSFORMATIONcompound_dat",
        // Differs from a key only after the thirtieth character, where the
        // hash does not look, or in the last one.
        "SURFACE_STYLE_REFLECTANCE_AMBIEXT_DIFFUSE_SPECULAR",
        "SURFACE_STYLE_REFLECTANCE_AMBIENT_DIFFUSE_SPECULAX",
    };
    for (const std::string& c : cases) EXPECT_EQ(find(c), nullptr) << '"' << c << '"';
    EXPECT_NE(find("SURFACE_STYLE_REFLECTANCE_AMBIENT_DIFFUSE_SPECULAR"), nullptr);

    // Lengths outside 2..60 are rejected before anything is read: the text
    // pointer here owns no bytes at all.
    std::unique_ptr<char[]> none(new char[0]);
    EXPECT_EQ(St_CreatorMap::findCreator(none.get(), 2), nullptr);  // 1 character
    EXPECT_EQ(St_CreatorMap::findCreator(none.get(), 62), nullptr); // 61 characters
    EXPECT_EQ(St_CreatorMap::findCreator(none.get(), 1), nullptr);
    EXPECT_EQ(St_CreatorMap::findCreator(none.get(), 0), nullptr);
    EXPECT_EQ(St_CreatorMap::findCreator(none.get(), 0xffffffffu), nullptr);
    EXPECT_EQ(St_CreatorMap::findCreator(nullptr, 5), nullptr);

    // The length counts the NUL: "LINE" passes 5.
    EXPECT_NE(St_CreatorMap::findCreator("LINE", 5), nullptr);
    EXPECT_EQ(St_CreatorMap::findCreator("LINE", 4), nullptr);
    EXPECT_EQ(St_CreatorMap::findCreator("LINE", 6), nullptr); // reads the NUL as a fifth character
}

TEST(CreatorMap, TwinKeysAlwaysYieldTheFirstEntry) {
    static int creatorA = 0, creatorB = 0;
    St_ElementCreator* a = reinterpret_cast<St_ElementCreator*>(&creatorA);
    St_ElementCreator* b = reinterpret_cast<St_ElementCreator*>(&creatorB);
    const std::vector<std::string> all = twins();
    if (all.empty()) GTEST_SKIP() << "the keyword table holds no key twice";
    for (const std::string& twin : all) {
        const char* key = twin.c_str();
        St_HashPair* first = find(key);
        ASSERT_NE(first, nullptr) << key;
        St_HashPair* second = first + 1;
        ASSERT_STREQ(second->key, key);
        St_ElementCreator* const saved = first->creator;

        // A second registration under the key replaces the first creator;
        // the twin entry is never touched.
        find(key)->creator = a;
        find(key)->creator = b;
        EXPECT_EQ(find(key), first);
        EXPECT_EQ(first->creator, b);
        EXPECT_EQ(second->creator, nullptr);
        first->creator = saved;
    }
}
