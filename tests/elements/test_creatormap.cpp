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

const char* const kTwins[] = {"GROUP", "PRDFCN", "PRODUCT_DEFINITION_CONTEXT", "SEAM_CURVE", "SMCRV"};

bool endsWith(const std::string& s, const std::string& tail) {
    return s.size() >= tail.size() && s.compare(s.size() - tail.size(), tail.size(), tail) == 0;
}

} // namespace

TEST(CreatorMap, KeySet) {
    ASSERT_EQ(St_CreatorMap::entryCount(), 360u);
    EXPECT_EQ(St_CreatorMap::entryAt(360), nullptr);

    std::set<std::string> keys;
    std::vector<std::string> twins;
    for (uint32_t i = 0; i < St_CreatorMap::entryCount(); ++i) {
        const St_HashPair* e = St_CreatorMap::entryAt(i);
        ASSERT_NE(e, nullptr);
        ASSERT_NE(e->key, nullptr);
        const std::string key = e->key;
        EXPECT_GE(key.size(), 2u) << key;
        EXPECT_LE(key.size(), 60u) << key;
        if (!keys.insert(key).second) {
            twins.push_back(key);
            EXPECT_STREQ(St_CreatorMap::entryAt(i - 1)->key, e->key) << "twin entries are adjacent";
        }
    }
    EXPECT_EQ(keys.size(), 355u);
    EXPECT_EQ(twins, std::vector<std::string>(std::begin(kTwins), std::end(kTwins)));

    size_t compound = 0;
    for (const std::string& k : keys) compound += endsWith(k, "compound_data");
    EXPECT_EQ(compound, 36u);

    // FNV-1a (64-bit) over the sorted keys, each followed by a newline,
    // worked out from the key list independently of this table.
    uint64_t h = 0xcbf29ce484222325ull;
    for (const std::string& k : keys)
        for (char c : k + "\n") {
            h ^= static_cast<unsigned char>(c);
            h *= 0x100000001b3ull;
        }
    EXPECT_EQ(h, 0x7b4813e9e1fe882cull);
}

TEST(CreatorMap, HashValuesDistinctAndInRange) {
    // Worked out by hand: "LINE" = 4 + E + L + I + N + E = 4 + 0 + 473 + 0 + 467 + 0.
    EXPECT_EQ(St_CreatorMapProbe::hash("LINE", 4), 944u);
    // "SL" = 2 + L + S + L.
    EXPECT_EQ(St_CreatorMapProbe::hash("SL", 2), 2u + 473u + 274u + 473u);

    std::set<uint32_t> seen;
    for (uint32_t i = 0; i < St_CreatorMap::entryCount(); ++i) {
        const char* key = St_CreatorMap::entryAt(i)->key;
        const uint32_t h = St_CreatorMapProbe::hash(key, static_cast<uint32_t>(std::strlen(key)));
        EXPECT_GE(h, 85u) << key;
        EXPECT_LE(h, 5526u) << key;
        const bool twin = i > 0 && std::strcmp(St_CreatorMap::entryAt(i - 1)->key, key) == 0;
        EXPECT_EQ(seen.insert(h).second, !twin) << key;
    }
    EXPECT_EQ(seen.size(), 355u);
    EXPECT_EQ(*seen.begin(), 85u);
    EXPECT_EQ(*seen.rbegin(), 5526u);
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
    for (const char* key : kTwins) {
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
