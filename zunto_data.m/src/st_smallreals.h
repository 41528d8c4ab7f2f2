// An array of reals that holds up to three in place and moves to the heap
// only beyond: the coordinates of points and directions. Its interface is
// the part of TARVDynamicArray<double> the entities and the real-list slots
// use; a row of code St_RealList fills it as it fills that array.
//
// It takes three words. Three values in place fill them; fewer leave the
// third word a tag, one of four bit patterns at the very top of the 64-bit
// range (negative NaNs with every payload bit set, which neither reading nor
// arithmetic makes): the count in place (0, 1, 2) or the heap (the first word
// is then the block, the second its size and capacity). A value of one of
// those patterns can still be held: it moves the array to the heap rather
// than stand third in place.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <new>

class St_SmallReals {
public:
    static constexpr size_t kInPlace = 3;

    // A value of the array that may be written (a write goes through set()).
    class Slot {
    public:
        Slot& operator=(double v) {
            reals_.set(i_, v);
            return *this;
        }
        Slot& operator=(const Slot& o) { return *this = static_cast<double>(o); }
        operator double() const { return static_cast<const St_SmallReals&>(reals_)[i_]; }

    private:
        friend class St_SmallReals;
        Slot(St_SmallReals& reals, size_t i) : reals_(reals), i_(i) {}
        St_SmallReals& reals_;
        size_t i_;
    };

    St_SmallReals() { setWord(2, kTag); }
    St_SmallReals(const St_SmallReals& o) {
        setWord(2, kTag);
        assign(o.data(), o.size());
    }
    St_SmallReals& operator=(const St_SmallReals& o) {
        if (this != &o) assign(o.data(), o.size());
        return *this;
    }
    ~St_SmallReals() {
        if (onHeap()) delete[] heap();
    }

    size_t size() const {
        const uint64_t t = state();
        if (t > kHeapState) return 3;
        return t < kHeapState ? static_cast<size_t>(t) : heapSize();
    }
    int GetSize() const { return static_cast<int>(size()); }
    bool isEmpty() const { return size() == 0; }
    // Three values held in place (the shape of nearly every point).
    bool threeInPlace() const { return state() > kHeapState; }

    const double& operator[](size_t i) const { return data()[i]; }
    Slot operator[](size_t i) { return Slot(*this, i); }
    const double& back() const { return data()[size() - 1]; }
    // Writes value i (below size()).
    void set(size_t i, double v) {
        if (i == 2 && isTag(v) && !onHeap()) toHeap(kInPlace);
        mutableData()[i] = v;
    }

    void append(double v) {
        const uint64_t t = state();
        if (t < 2) {
            values_[t] = v;
            setWord(2, kTag + t + 1);
        } else if (t == 2 && !isTag(v)) {
            values_[2] = v;
        } else {
            appendBeyond(v);
        }
    }
    void add(double v) { append(v); }
    void pop_back() {
        const uint64_t t = state();
        if (t > kHeapState) setWord(2, kTag + 2);
        else if (t < kHeapState) setWord(2, kTag + t - 1);
        else setHeapSize(heapSize() - 1);
    }
    void clear() {
        if (onHeap()) setHeapSize(0);
        else setWord(2, kTag);
    }
    void reserve(size_t n) {
        if (n > capacity()) toHeap(n);
    }
    void resize(size_t n, double v = 0.0) {
        reserve(n);
        for (size_t i = size(); i < n; ++i) append(v);
        while (size() > n) pop_back();
    }
    // Replaces the values by the n at v.
    void assign(const double* v, size_t n) {
        clear();
        reserve(n);
        if (!onHeap() && n == kInPlace && isTag(v[2])) toHeap(kInPlace);
        if (onHeap()) {
            if (n) std::memcpy(heap(), v, n * sizeof(double));
            setHeapSize(n);
            return;
        }
        if (n) std::memcpy(values_, v, n * sizeof(double));
        if (n < kInPlace) setWord(2, kTag + n);
    }

    const double* data() const { return onHeap() ? heap() : values_; }
    const double* begin() const { return data(); }
    const double* end() const { return data() + size(); }

    friend bool operator==(const St_SmallReals& a, const St_SmallReals& b) {
        const size_t n = a.size();
        if (n != b.size()) return false;
        for (size_t i = 0; i < n; ++i)
            if (!(a[i] == b[i])) return false;
        return true;
    }

private:
    // The tags of the third word: 0, 1 or 2 values in place, or the heap.
    static constexpr uint64_t kTag = ~uint64_t{3};
    static constexpr uint64_t kHeapState = 3;
    static bool isTag(double v) {
        uint64_t w;
        std::memcpy(&w, &v, sizeof w);
        return w >= kTag;
    }
    // The tag's count (3 for the heap), or a larger number for a value.
    uint64_t word(size_t i) const {
        uint64_t w;
        std::memcpy(&w, &values_[i], sizeof w);
        return w;
    }
    void setWord(size_t i, uint64_t w) { std::memcpy(&values_[i], &w, sizeof w); }
    uint64_t state() const { return word(2) - kTag; }
    bool onHeap() const { return word(2) == kTag + kHeapState; }
    double* heap() const { return reinterpret_cast<double*>(static_cast<uintptr_t>(word(0))); }
    size_t heapSize() const { return static_cast<uint32_t>(word(1)); }
    size_t capacity() const { return onHeap() ? static_cast<size_t>(word(1) >> 32) : kInPlace; }
    void setHeapSize(size_t n) { setWord(1, (word(1) & ~uint64_t{0xFFFFFFFFu}) | static_cast<uint32_t>(n)); }
    double* mutableData() { return onHeap() ? heap() : values_; }

    void appendBeyond(double v) {
        const size_t n = size();
        if (!onHeap() || n == capacity()) toHeap(n + 1);
        heap()[n] = v;
        setHeapSize(n + 1);
    }
    // Moves the values to a block of room for at least n (twice the
    // capacity or more), the values held kept.
    void toHeap(size_t n) {
        if (n > UINT32_MAX) throw std::bad_alloc();
        size_t cap = capacity() * 2;
        if (cap < n) cap = n;
        if (cap > UINT32_MAX) cap = UINT32_MAX;
        const size_t held = size();
        double* p = new double[cap];
        if (held) std::memcpy(p, data(), held * sizeof(double));
        if (onHeap()) delete[] heap();
        setWord(0, static_cast<uint64_t>(reinterpret_cast<uintptr_t>(p)));
        setWord(1, (static_cast<uint64_t>(cap) << 32) | held);
        setWord(2, kTag + kHeapState);
    }

    // The values, or the block (its address, then its size and capacity in
    // the second word), and the tag; the words are read and written by copy.
    double values_[kInPlace];
};

static_assert(sizeof(St_SmallReals) == 3 * sizeof(double), "three words");
