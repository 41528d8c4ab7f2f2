#include "st_arena.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <new>
#include <random>

#if defined(__linux__)
#include <sys/mman.h>
#endif

namespace {

// Blocks are pool spans; without the pool they grow with the arena, from
// 64 KiB to 4 MiB. A request larger than a span gets a block of its own
// size or more.
constexpr size_t kFirstBlock = size_t{64} << 10;
constexpr size_t kLargestBlock = size_t{4} << 20;

// Names are hashed with a key chosen at random for the process, so that no
// file can crowd them into one probe run; nothing iterates the set.
uint32_t nameHash(const char* s, size_t n) {
    static const uint64_t key = [] {
        std::random_device rd;
        return (static_cast<uint64_t>(rd()) << 32) ^ rd() ^ 0xCBF29CE484222325ull;
    }();
    // Eight bytes at a time, the tail zero-padded, the length mixed in.
    uint64_t h = key ^ (n * 0x9E3779B97F4A7C15ull);
    size_t i = 0;
    for (; i + 8 <= n; i += 8) {
        uint64_t w;
        std::memcpy(&w, s + i, 8);
        h = (h ^ w) * 0x9FB21C651E98DF25ull;
        h ^= h >> 32;
    }
    if (i < n) {
        uint64_t w = 0;
        if (n >= 8) {
            // The last eight bytes, overlapping what was hashed.
            std::memcpy(&w, s + n - 8, 8);
        } else {
            for (size_t k = 0; k < n; ++k) w |= static_cast<uint64_t>(static_cast<unsigned char>(s[k])) << (8 * k);
        }
        h = (h ^ w) * 0x9FB21C651E98DF25ull;
    }
    h ^= h >> 29;
    h *= 0xBF58476D1CE4E5B9ull;
    h ^= h >> 32;
    return static_cast<uint32_t>(h);
}

} // namespace

#if defined(__SANITIZE_ADDRESS__)
#define ST_MAPPED_BLOCKS 0
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define ST_MAPPED_BLOCKS 0
#endif
#endif
#if !defined(ST_MAPPED_BLOCKS) && defined(__linux__) && defined(MADV_HUGEPAGE)
#define ST_MAPPED_BLOCKS 1
#endif
#ifndef ST_MAPPED_BLOCKS
#define ST_MAPPED_BLOCKS 0
#endif

char* St_LargeBlocks::take(size_t n) {
    n = rounded(n);
#if ST_MAPPED_BLOCKS
    // Map one unit more and keep the aligned part.
    void* m = mmap(nullptr, n + kUnit, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (m == MAP_FAILED) throw std::bad_alloc();
    char* base = static_cast<char*>(m);
    const uintptr_t a = reinterpret_cast<uintptr_t>(base);
    char* aligned = base + ((kUnit - a % kUnit) % kUnit);
    if (aligned > base) munmap(base, static_cast<size_t>(aligned - base));
    char* tail = aligned + n;
    if (tail < base + n + kUnit) munmap(tail, static_cast<size_t>(base + n + kUnit - tail));
    madvise(aligned, n, MADV_HUGEPAGE);
    return aligned;
#else
    return static_cast<char*>(::operator new(n));
#endif
}

void St_LargeBlocks::give(char* p, size_t n) noexcept {
    if (!p) return;
#if ST_MAPPED_BLOCKS
    munmap(p, rounded(n));
#else
    (void)n;
    ::operator delete(p);
#endif
}

St_EnumLiteralPool& St_ValueArena::literals() {
    if (!literals_) literals_.reset(new St_EnumLiteralPool());
    return *literals_;
}

St_ValueArena::~St_ValueArena() {
    for (const Block& b : blocks_) release(b);
}

void St_ValueArena::release(const Block& b) noexcept {
    if (b.span)
        St_PoolSpans::give(b.data);
    else if (b.size >= St_LargeBlocks::kUnit)
        St_LargeBlocks::give(b.data, b.size);
    else
        ::operator delete(b.data);
}

void* St_ValueArena::grow(size_t n) {
    char* data = n <= St_PoolSpans::kSpan ? St_PoolSpans::take() : nullptr;
    size_t size = St_PoolSpans::kSpan;
    const bool span = data != nullptr;
    if (!span) {
        size = blocks_.empty() ? kFirstBlock : std::min(blocks_.back().size * 2, kLargestBlock);
        if (size < n) size = n;
        // Blocks of 2 MiB and more are whole units of large blocks.
        if (size >= St_LargeBlocks::kUnit) size = St_LargeBlocks::rounded(size);
        data = size >= St_LargeBlocks::kUnit ? St_LargeBlocks::take(size) : static_cast<char*>(::operator new(size));
    }
    const Block block{data, size, span};
    try {
        blocks_.push_back(block);
    } catch (...) {
        release(block);
        throw;
    }
    reserved_ += size;
    cursor_ = data + n;
    left_ = size - n;
    return data;
}

void St_ValueArena::rewind(const Mark& m) {
    // Blocks opened after the mark stay reserved (a later request reuses
    // none of them); only the current block's cursor goes back.
    if (m.block == blocks_.size()) {
        cursor_ = m.cursor;
        left_ = m.left;
    }
}

const char* St_ValueArena::internNotRecent(const char* s, size_t n, St_NameNote** note) {
    if (n > UINT32_MAX) {
        if (note) *note = &spareNote_;
        spareNote_ = St_NameNote();
        return copyText(s, n);
    }
    uint64_t head, tail;
    edgeWords(s, n, head, tail);
    const uint32_t h = nameHash(s, n);
    if ((nameCount_ + 1) * 4 > names_.size() * 3) {
        std::vector<Slot> bigger(std::max<size_t>(64, names_.size() * 2), Slot{nullptr, 0, 0, nullptr});
        const size_t mask = bigger.size() - 1;
        for (const Slot& old : names_) {
            if (!old.text) continue;
            size_t i = old.hash & mask;
            while (bigger[i].text) i = (i + 1) & mask;
            bigger[i] = old;
        }
        names_.swap(bigger);
        for (Recent& e : recent_) e = Recent();
    }
    const size_t mask = names_.size() - 1;
    size_t i = h & mask;
    const char* text = nullptr;
    for (; names_[i].text; i = (i + 1) & mask) {
        const Slot& slot = names_[i];
        if (slot.hash == h && slot.length == n && St_SameBytes(slot.text, s, n)) {
            text = slot.text;
            break;
        }
    }
    if (!text) {
        // The note, then the copy, in one piece of the arena.
        static_assert(sizeof(St_NameNote) % 8 == 0, "the copy follows the note aligned");
        char* p = static_cast<char*>(allocate(sizeof(St_NameNote) + n + 1));
        St_NameNote* made = new (p) St_NameNote();
        char* copy = p + sizeof(St_NameNote);
        if (n) std::memcpy(copy, s, n);
        copy[n] = '\0';
        text = copy;
        names_[i] = Slot{text, static_cast<uint32_t>(n), h, made};
        ++nameCount_;
    }
    St_NameNote* const found = names_[i].note;
    Recent* const pair = recent_ + recentIndex(head, tail, n);
    pair[1] = pair[0];
    pair[0] = Recent{head, tail, text, found, n};
    if (note) *note = found;
    return text;
}

bool St_ValueArena::holds(const void* p) const {
    // Compared as integers: pointers into different blocks have no order.
    const uintptr_t a = reinterpret_cast<uintptr_t>(p);
    for (const Block& b : blocks_) {
        const uintptr_t from = reinterpret_cast<uintptr_t>(b.data);
        if (a >= from && a - from < b.size) return true;
    }
    return false;
}
