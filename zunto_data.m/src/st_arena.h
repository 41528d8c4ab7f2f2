// The value arena of one document: the storage of the generic values read
// from a file (their cells, lists and texts) and of the entity names of the
// generic elements, released in one step with the last holder (the reader
// that read them, the repository and the header that took their elements).
// Nothing is freed one by one; a failed fast read gives its bytes back with
// rewind.
#pragma once

#include "st_enum.h"

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <vector>

// What a reader found out about an entity name, kept with the name for the
// registry's generation it was found in: per use (0 plain, 1 part of a
// complex instance) whether the creator was looked up, the creator, and
// whether an observer watches the name.
struct St_NameNote {
    uint32_t generation = 0;
    uint8_t looked = 0;  // bit per use
    uint8_t watched = 0; // bit per use
    const void* creator[2] = {nullptr, nullptr};
};

// Whether the n bytes at a and b are equal; for short texts (names,
// literals), compared eight bytes at a time without a library call.
inline bool St_SameBytes(const char* a, const char* b, size_t n) {
    size_t i = 0;
    for (; i + 8 <= n; i += 8) {
        uint64_t x, y;
        std::memcpy(&x, a + i, 8);
        std::memcpy(&y, b + i, 8);
        if (x != y) return false;
    }
    if (i == n) return true;
    if (n >= 8) {
        // The last eight bytes, overlapping what was compared.
        uint64_t x, y;
        std::memcpy(&x, a + n - 8, 8);
        std::memcpy(&y, b + n - 8, 8);
        return x == y;
    }
    for (; i < n; ++i)
        if (a[i] != b[i]) return false;
    return true;
}

// A hint that the memory at p is read soon; a null or stale pointer is fine
// (a prefetch never faults).
inline void St_Prefetch(const void* p) {
#if defined(__GNUC__)
    __builtin_prefetch(p);
#else
    (void)p;
#endif
}

// Memory in whole 2 MiB units, on Linux one aligned anonymous mapping per
// request that the kernel may back with huge pages (a large file then costs
// a page fault per 2 MiB, not per 4 KiB); elsewhere, and in sanitizer builds
// (so that misuse shows), the global heap. Sizes are rounded up to 2 MiB.
struct St_LargeBlocks {
    static constexpr size_t kUnit = size_t{2} << 20;
    static size_t rounded(size_t n) { return (n + kUnit - 1) / kUnit * kUnit; }
    static char* take(size_t n);
    static void give(char* p, size_t n) noexcept;
};

// Spans of kSpan bytes for the arenas' blocks, carved from the chunks the
// elements live in (St_ElementPool, st_element.h) and reused by every
// document: a file's values share the elements' large pages instead of
// blocks of their own. take() answers null where elements are not pooled
// (sanitizer builds); the arena then takes heap blocks.
struct St_PoolSpans {
    static constexpr size_t kSpan = size_t{64} << 10;
    static char* take();
    static void give(char* p) noexcept;
};

class St_ValueArena {
public:
    St_ValueArena() = default;
    St_ValueArena(const St_ValueArena&) = delete;
    St_ValueArena& operator=(const St_ValueArena&) = delete;
    ~St_ValueArena();

    // n bytes aligned to 8, uninitialised.
    void* allocate(size_t n) {
        n = (n + 7) & ~size_t{7};
        if (n > left_) return grow(n);
        char* p = cursor_;
        cursor_ += n;
        left_ -= n;
        return p;
    }
    template <typename T>
    T* allocateArray(size_t count) {
        return count ? static_cast<T*>(allocate(count * sizeof(T))) : nullptr;
    }
    // A copy of [s, s+n) followed by a NUL.
    const char* copyText(const char* s, size_t n) {
        char* p = static_cast<char*>(allocate(n + 1));
        if (n) std::memcpy(p, s, n);
        p[n] = '\0';
        return p;
    }

    // The place reached so far, and going back to it: what was allocated
    // after the mark is given back (the current block only keeps its bytes).
    struct Mark {
        size_t block;
        char* cursor;
        size_t left;
    };
    Mark mark() const { return Mark{blocks_.size(), cursor_, left_}; }
    void rewind(const Mark& m);

    // The one copy of an entity name in this arena: equal names give the same
    // pointer, so names compare and count by address within a document.
    const char* intern(const char* s, size_t n) { return intern(s, n, nullptr); }
    // The same, with the name's note (empty when the name is new), which the
    // caller may fill with what it found out about the name. The note lives
    // in the arena beside the copy: it stays in place while the arena lives
    // (only a name too long to keep gets a note valid until the next intern).
    const char* intern(const char* s, size_t n, St_NameNote** note) {
        if (n <= UINT32_MAX) {
            uint64_t head, tail;
            edgeWords(s, n, head, tail);
            const Recent* pair = recent_ + recentIndex(head, tail, n);
            for (int k = 0; k < 2; ++k) {
                const Recent& r = pair[k];
                if (r.head == head && r.tail == tail && r.length == n && r.text && (n <= 16 || St_SameBytes(r.text, s, n))) {
                    if (note) *note = r.note;
                    return r.text;
                }
            }
        }
        return internNotRecent(s, n, note);
    }

    // Bytes taken from the system, for measurements.
    size_t reserved() const { return reserved_; }

    // The enumeration literals outside the code table that the values read
    // here keep (St_Enum::fetchEnum); made at the first.
    St_EnumLiteralPool& literals();

    // Whether p lies in a block of this arena.
    bool holds(const void* p) const;

private:
    void* grow(size_t n);
    // intern for a name not among the recent ones.
    const char* internNotRecent(const char* s, size_t n, St_NameNote** note);

    // The first and last eight bytes of a name (for a shorter one the first
    // and last four, or its first, middle and last bytes): with the length
    // they tell apart any two names of at most 16 bytes. No byte outside
    // s[0..n) is read.
    static void edgeWords(const char* s, size_t n, uint64_t& head, uint64_t& tail) {
        if (n >= 8) {
            std::memcpy(&head, s, 8);
            std::memcpy(&tail, s + n - 8, 8);
        } else if (n >= 4) {
            uint32_t a, b;
            std::memcpy(&a, s, 4);
            std::memcpy(&b, s + n - 4, 4);
            head = a;
            tail = b;
        } else if (n > 0) {
            const auto* u = reinterpret_cast<const unsigned char*>(s);
            head = u[0] | static_cast<uint64_t>(u[n / 2]) << 8;
            tail = u[n - 1];
        } else {
            head = tail = 0;
        }
    }
    // The first of the two entries a name may be found in.
    static size_t recentIndex(uint64_t head, uint64_t tail, size_t n) {
        const uint64_t h = (head ^ (tail * 0x9E3779B97F4A7C15ull) ^ n) * 0xBF58476D1CE4E5B9ull;
        return static_cast<size_t>(h >> (64 - kRecentBits)) & ~size_t{1};
    }

    struct Block {
        char* data;
        size_t size;
        bool span; // a pool span (St_PoolSpans)
    };
    static void release(const Block& b) noexcept;
    std::vector<Block> blocks_;
    char* cursor_ = nullptr;
    size_t left_ = 0;
    size_t reserved_ = 0;

    // Open-addressing set of interned names (null = free), with their hashes.
    struct Slot {
        const char* text;
        uint32_t length;
        uint32_t hash;
        St_NameNote* note; // in the arena's blocks
    };
    std::vector<Slot> names_;
    size_t nameCount_ = 0;
    St_NameNote spareNote_; // the note of a name too long to keep
    std::unique_ptr<St_EnumLiteralPool> literals_;

    // Names found lately, two to each place given by their length and edge
    // words (the newer first): the names of a file are few, and most are
    // found here without hashing. Emptied when the set is laid out anew.
    struct Recent {
        uint64_t head;
        uint64_t tail;
        const char* text; // null: empty
        St_NameNote* note;
        uint64_t length;
    };
    static constexpr unsigned kRecentBits = 8;
    Recent recent_[size_t{1} << kRecentBits] = {};
};

using St_ValueArenaHandle = std::shared_ptr<St_ValueArena>;
