// The value arena's blocks: spans shared with the elements' chunks where
// elements are pooled, heap blocks elsewhere. Values of two arenas alive at
// once, and elements made between them, never overlap; a span an arena gives
// back serves the next arena.
#include "st_arena.h"
#include "st_generic.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace {

struct Value {
    unsigned char* data;
    size_t size;
    unsigned char seed;
};

void fill(const Value& v) {
    for (size_t i = 0; i < v.size; ++i) v.data[i] = static_cast<unsigned char>(v.seed + i * 7);
}

bool intact(const Value& v) {
    for (size_t i = 0; i < v.size; ++i)
        if (v.data[i] != static_cast<unsigned char>(v.seed + i * 7)) return false;
    return true;
}

bool overlap(uintptr_t a, size_t an, uintptr_t b, size_t bn) { return a < b + bn && b < a + an; }

TEST(ArenaBlocks, ValuesOfTwoArenasAndElementsStayApart) {
    // Sizes that fill spans, cross their ends and exceed a span.
    const size_t sizes[] = {8, 24, 1000, 40000, St_PoolSpans::kSpan - 8, St_PoolSpans::kSpan, St_PoolSpans::kSpan + 1,
                            3 * St_PoolSpans::kSpan, 16, 5};
    St_ValueArena a, b;
    std::vector<Value> values;
    std::vector<std::unique_ptr<St_GenericDataElement>> elements;
    std::vector<std::pair<uintptr_t, size_t>> placed;
    unsigned char seed = 1;
    for (int round = 0; round < 40; ++round) {
        for (size_t n : sizes) {
            St_ValueArena& arena = (round + static_cast<int>(n)) % 2 ? a : b;
            Value v{static_cast<unsigned char*>(arena.allocate(n)), n, seed++};
            ASSERT_EQ(reinterpret_cast<uintptr_t>(v.data) % 8, 0u);
            EXPECT_TRUE(arena.holds(v.data));
            EXPECT_TRUE(arena.holds(v.data + n - 1));
            EXPECT_FALSE((&arena == &a ? b : a).holds(v.data));
            fill(v);
            values.push_back(v);
            placed.emplace_back(reinterpret_cast<uintptr_t>(v.data), n);
            elements.emplace_back(new St_GenericDataElement(Zr_String("ELEMENT_") + Zr_String(std::to_string(round).c_str())));
            placed.emplace_back(reinterpret_cast<uintptr_t>(elements.back().get()), sizeof(St_GenericDataElement));
        }
    }
    for (const Value& v : values) EXPECT_TRUE(intact(v)) << v.size << " bytes, seed " << int(v.seed);
    // No two places share a byte (sorted by address, each ends before the next).
    std::sort(placed.begin(), placed.end());
    for (size_t i = 1; i < placed.size(); ++i)
        EXPECT_FALSE(overlap(placed[i - 1].first, placed[i - 1].second, placed[i].first, placed[i].second)) << i;
    for (const auto& e : elements) EXPECT_EQ(std::string(e->name()).rfind("ELEMENT_", 0), 0u);
}

TEST(ArenaBlocks, ASpanGivenBackServesTheNextArena) {
    char* probe = St_PoolSpans::take();
    if (!probe) GTEST_SKIP() << "this build keeps elements on the heap (sanitizers): no spans";
    St_PoolSpans::give(probe);
    const void* first = nullptr;
    Value kept{nullptr, 0, 9};
    St_ValueArena other;
    {
        St_ValueArena gone;
        first = gone.allocate(64);
        kept = Value{static_cast<unsigned char*>(other.allocate(4000)), 4000, 9};
        fill(kept);
        std::memset(gone.allocate(St_PoolSpans::kSpan / 2), 0xAB, St_PoolSpans::kSpan / 2);
    }
    St_ValueArena next;
    void* reused = next.allocate(64);
    EXPECT_TRUE(next.holds(first));
    EXPECT_FALSE(next.holds(kept.data));
    std::memset(reused, 0, 64);
    EXPECT_TRUE(intact(kept));
}

} // namespace
