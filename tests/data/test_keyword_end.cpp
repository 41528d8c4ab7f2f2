// The keyword scanner against a plain character-by-character reference, on
// names of every length around the 16-byte blocks and with every kind of
// byte at the end (a 16-byte load must stop where a non-keyword byte is).
#include "st_reader.h"

#include <gtest/gtest.h>

#include <random>
#include <string>

namespace {

size_t referenceEnd(const std::string& t, size_t i) {
    size_t j = i;
    if (j < t.size() && t[j] == '!') ++j;
    auto letter = [](char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_'; };
    if (j >= t.size() || !letter(t[j])) return i;
    while (j < t.size() && (letter(t[j]) || (t[j] >= '0' && t[j] <= '9'))) ++j;
    return j;
}

TEST(KeywordEnd, AgreesWithTheCharacterByCharacterScan) {
    const std::string stops = std::string("(,)' =#;!-.@[`{~\x7F") + '\0' + "\x80\xC3\xFF";
    const std::string letters = "AZaz_09MQ";
    std::mt19937 rng(7);
    for (size_t length = 0; length <= 40; ++length) {
        for (char stop : stops) {
            std::string name;
            for (size_t k = 0; k < length; ++k) name += letters[rng() % letters.size()];
            for (const std::string& t : {name + stop + "REST_OF_TEXT_BEYOND", name, "!" + name + stop, "  " + name + stop})
                for (size_t start : {size_t{0}, size_t{2}}) {
                    if (start > t.size()) continue;
                    EXPECT_EQ(St_KeywordEnd(t.data(), t.size(), start), referenceEnd(t, start)) << t;
                }
        }
    }
    // Random bytes, random cut-offs: the scan never passes the given length.
    for (int round = 0; round < 2000; ++round) {
        std::string t;
        const size_t n = rng() % 48;
        for (size_t k = 0; k < n; ++k) t += (rng() % 4 == 0) ? static_cast<char>(rng() % 256) : letters[rng() % letters.size()];
        const size_t cut = t.empty() ? 0 : rng() % (t.size() + 1);
        EXPECT_EQ(St_KeywordEnd(t.data(), cut, 0), referenceEnd(t.substr(0, cut), 0));
        EXPECT_EQ(St_IsKeyword(t.data(), cut), cut > 0 && referenceEnd(t.substr(0, cut), 0) == cut);
    }
}

} // namespace
