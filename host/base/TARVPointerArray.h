// TARVDynamicArray of pointer entries: one block of entries with a 32-bit
// size and capacity (16 bytes a list). The block is the list's own, from the
// heap (capacity > 0), or lent by whoever filled the list (capacity 0: a
// document's arena, useStorage), which keeps it for longer than the list.
// Lent storage is never freed nor grown; a list that grows past it, and every
// copy or move of it, takes a heap block of its own.
#pragma once

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <new>
#include <stdexcept>

template <typename T>
class TARVDynamicArray;

template <typename T>
class TARVDynamicArray<T*> {
public:
    using Entry = T*;

    TARVDynamicArray() noexcept = default;
    explicit TARVDynamicArray(size_t n, Entry v = nullptr) {
        if (!n) return;
        data_ = allocate(checked(n));
        cap_ = size_ = static_cast<uint32_t>(n);
        fill(0, n, v);
    }
    TARVDynamicArray(const TARVDynamicArray& o) { assign(o.data_, o.size_); }
    // Lent storage is not passed on: the new list copies it.
    TARVDynamicArray(TARVDynamicArray&& o) noexcept { take(o); }
    TARVDynamicArray& operator=(const TARVDynamicArray& o) {
        if (this != &o) assign(o.data_, o.size_);
        return *this;
    }
    TARVDynamicArray& operator=(TARVDynamicArray&& o) noexcept {
        if (this != &o) {
            release();
            take(o);
        }
        return *this;
    }
    ~TARVDynamicArray() { release(); }

    // The n entries become the block's, each null. The block must outlive the
    // list, which never frees it and grows out of it onto the heap.
    void useStorage(Entry* block, size_t n) {
        checked(n);
        release();
        data_ = n ? block : nullptr;
        size_ = static_cast<uint32_t>(n);
        cap_ = 0;
        fill(0, n, nullptr);
    }

    size_t size() const { return size_; }
    int GetSize() const { return static_cast<int>(size_); }
    bool isEmpty() const { return size_ == 0; }

    Entry& operator[](size_t i) { return data_[i]; }
    const Entry& operator[](size_t i) const { return data_[i]; }
    Entry& back() { return data_[size_ - 1]; }
    const Entry& back() const { return data_[size_ - 1]; }

    void append(Entry v) {
        if (size_ == room()) grow(size_t{size_} + 1);
        data_[size_++] = v;
    }
    void add(Entry v) { append(v); }
    // Insert before index i (i == size() appends). Out of range: nothing.
    bool insert(size_t i, Entry v) {
        if (i > size_) return false;
        if (size_ == room()) grow(size_t{size_} + 1);
        if (i < size_) std::memmove(data_ + i + 1, data_ + i, (size_ - i) * sizeof(Entry));
        data_[i] = v;
        ++size_;
        return true;
    }
    // Remove the entry at i, closing the gap. Out of range: nothing.
    bool remove(size_t i) {
        if (i >= size_) return false;
        if (i + 1 < size_) std::memmove(data_ + i, data_ + i + 1, (size_ - i - 1) * sizeof(Entry));
        --size_;
        return true;
    }
    // Index of the first entry equal to v, or -1.
    long find(Entry v) const {
        for (uint32_t i = 0; i < size_; ++i)
            if (data_[i] == v) return static_cast<long>(i);
        return -1;
    }
    bool contains(Entry v) const { return find(v) >= 0; }
    // A heap block is kept for later entries; lent storage is let go.
    void clear() {
        size_ = 0;
        if (!cap_) data_ = nullptr;
    }
    void resize(size_t n, Entry v = nullptr) {
        if (n > room()) grow(n);
        if (n > size_) fill(size_, n, v);
        size_ = static_cast<uint32_t>(n);
    }
    void reserve(size_t n) {
        if (n > room()) relocate(n);
    }
    // reserve into a heap block that starts at a multiple of alignment (a
    // power of two and a multiple of a pointer's size), for a list whose
    // pages the caller advises on. The block grows and goes as any other.
    void reserveAligned(size_t n, size_t alignment) {
        if (n <= room()) return;
        checked(n);
        void* p = nullptr;
        if (posix_memalign(&p, alignment, n * sizeof(Entry)) != 0) throw std::bad_alloc();
        if (size_) std::memcpy(p, data_, size_ * sizeof(Entry));
        if (cap_) std::free(data_);
        data_ = static_cast<Entry*>(p);
        cap_ = static_cast<uint32_t>(n);
    }
    void pop_back() { --size_; }

    Entry* data() { return data_; }
    const Entry* data() const { return data_; }
    Entry* begin() { return data_; }
    Entry* end() { return data_ + size_; }
    const Entry* begin() const { return data_; }
    const Entry* end() const { return data_ + size_; }

    friend bool operator==(const TARVDynamicArray& a, const TARVDynamicArray& b) {
        if (a.size_ != b.size_) return false;
        for (uint32_t i = 0; i < a.size_; ++i)
            if (a.data_[i] != b.data_[i]) return false;
        return true;
    }

private:
    static size_t checked(size_t n) {
        if (n > UINT32_MAX) throw std::length_error("TARVDynamicArray: too many entries");
        return n;
    }
    static Entry* allocate(size_t n) {
        void* p = std::malloc(n * sizeof(Entry));
        if (!p) throw std::bad_alloc();
        return static_cast<Entry*>(p);
    }
    // The entries the block holds: its capacity, or the size when lent.
    size_t room() const { return cap_ ? cap_ : size_; }
    void fill(size_t from, size_t to, Entry v) {
        for (size_t i = from; i < to; ++i) data_[i] = v;
    }
    // Room for at least n entries, doubling as a std::vector does, four at
    // the least.
    void grow(size_t n) {
        size_t want = size_t{size_} * 2;
        if (want < n) want = n;
        if (want < 4) want = 4;
        if (want > UINT32_MAX) want = checked(n);
        relocate(want);
    }
    // The entries moved to a heap block of exactly n (>= size) entries.
    void relocate(size_t n) {
        checked(n);
        Entry* p;
        if (cap_) {
            p = static_cast<Entry*>(std::realloc(data_, n * sizeof(Entry)));
            if (!p) throw std::bad_alloc();
        } else {
            p = allocate(n);
            if (size_) std::memcpy(p, data_, size_ * sizeof(Entry));
        }
        data_ = p;
        cap_ = static_cast<uint32_t>(n);
    }
    // The n entries at src, in a heap block unless this list's own holds
    // them.
    void assign(const Entry* src, size_t n) {
        if (n > cap_) {
            Entry* p = allocate(n);
            release();
            data_ = p;
            cap_ = static_cast<uint32_t>(n);
        }
        if (n) std::memcpy(data_, src, n * sizeof(Entry));
        size_ = static_cast<uint32_t>(n);
        if (!n && !cap_) data_ = nullptr;
    }
    // o's entries, o left empty: its heap block, or a copy of lent storage.
    void take(TARVDynamicArray& o) noexcept {
        data_ = nullptr;
        size_ = cap_ = 0;
        if (o.cap_) {
            data_ = o.data_;
            size_ = o.size_;
            cap_ = o.cap_;
        } else if (o.size_) {
            assign(o.data_, o.size_);
        }
        o.data_ = nullptr;
        o.size_ = o.cap_ = 0;
    }
    void release() noexcept {
        if (cap_) std::free(data_);
        data_ = nullptr;
        size_ = cap_ = 0;
    }

    Entry* data_ = nullptr;
    uint32_t size_ = 0;
    uint32_t cap_ = 0; // 0: lent storage (or none)
};
