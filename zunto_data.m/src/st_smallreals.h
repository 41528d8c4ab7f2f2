// An array of reals that holds up to three in place and moves to the heap
// only beyond: the coordinates of points and directions. Its interface is
// the part of TARVDynamicArray<double> the entities and the real-list slots
// use; a row of code St_RealList fills it as it fills that array.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <new>

class St_SmallReals {
public:
    static constexpr size_t kInPlace = 3;

    St_SmallReals() = default;
    St_SmallReals(const St_SmallReals& o) { assign(o.data(), o.size()); }
    St_SmallReals& operator=(const St_SmallReals& o) {
        if (this != &o) {
            size_ = 0;
            assign(o.data(), o.size());
        }
        return *this;
    }
    ~St_SmallReals() {
        if (onHeap()) delete[] heap_;
    }

    size_t size() const { return size_; }
    int GetSize() const { return static_cast<int>(size_); }
    bool isEmpty() const { return size_ == 0; }

    double& operator[](size_t i) { return data()[i]; }
    const double& operator[](size_t i) const { return data()[i]; }
    double& back() { return data()[size_ - 1]; }
    const double& back() const { return data()[size_ - 1]; }

    void append(double v) {
        if (size_ == cap_) grow(static_cast<size_t>(size_) + 1);
        data()[size_++] = v;
    }
    void add(double v) { append(v); }
    void pop_back() { --size_; }
    void clear() { size_ = 0; }
    void reserve(size_t n) {
        if (n > cap_) grow(n);
    }
    void resize(size_t n, double v = 0.0) {
        reserve(n);
        double* d = data();
        for (size_t i = size_; i < n; ++i) d[i] = v;
        size_ = static_cast<uint32_t>(n);
    }
    // Replaces the values by the n at v.
    void assign(const double* v, size_t n) {
        size_ = 0;
        reserve(n);
        if (n) std::memcpy(data(), v, n * sizeof(double));
        size_ = static_cast<uint32_t>(n);
    }

    double* data() { return onHeap() ? heap_ : inPlace_; }
    const double* data() const { return onHeap() ? heap_ : inPlace_; }
    double* begin() { return data(); }
    double* end() { return data() + size_; }
    const double* begin() const { return data(); }
    const double* end() const { return data() + size_; }

    friend bool operator==(const St_SmallReals& a, const St_SmallReals& b) {
        if (a.size_ != b.size_) return false;
        for (size_t i = 0; i < a.size_; ++i)
            if (!(a[i] == b[i])) return false;
        return true;
    }

private:
    bool onHeap() const { return cap_ > kInPlace; }
    // Room for at least n values, the ones held kept.
    void grow(size_t n) {
        if (n > UINT32_MAX) throw std::bad_alloc();
        size_t cap = static_cast<size_t>(cap_) * 2;
        if (cap < n) cap = n;
        if (cap > UINT32_MAX) cap = UINT32_MAX;
        double* p = new double[cap];
        if (size_) std::memcpy(p, data(), size_ * sizeof(double));
        if (onHeap()) delete[] heap_;
        heap_ = p;
        cap_ = static_cast<uint32_t>(cap);
    }

    union {
        double inPlace_[kInPlace];
        double* heap_;
    };
    uint32_t size_ = 0;
    uint32_t cap_ = kInPlace;
};
