// Ordered array of the host base library, indexed from 0. Copies copy the
// entries; pointer entries are copied shallow, and kept in an array of their
// own (TARVPointerArray.h).
#pragma once

#include <algorithm>
#include <cstddef>
#include <vector>

template <typename T>
class TARVDynamicArray {
public:
    TARVDynamicArray() = default;
    explicit TARVDynamicArray(size_t n, const T& v = T()) : v_(n, v) {}

    size_t size() const { return v_.size(); }
    int GetSize() const { return static_cast<int>(v_.size()); }
    bool isEmpty() const { return v_.empty(); }

    T& operator[](size_t i) { return v_[i]; }
    const T& operator[](size_t i) const { return v_[i]; }
    T& back() { return v_.back(); }
    const T& back() const { return v_.back(); }

    void append(const T& v) { v_.push_back(v); }
    void append(T&& v) { v_.push_back(std::move(v)); }
    void add(const T& v) { v_.push_back(v); }
    // Insert before index i (i == size() appends). Out of range: nothing.
    bool insert(size_t i, const T& v) {
        if (i > v_.size()) return false;
        v_.insert(v_.begin() + static_cast<std::ptrdiff_t>(i), v);
        return true;
    }
    // Remove the entry at i, closing the gap. Out of range: nothing.
    bool remove(size_t i) {
        if (i >= v_.size()) return false;
        v_.erase(v_.begin() + static_cast<std::ptrdiff_t>(i));
        return true;
    }
    // Index of the first entry equal to v, or -1.
    long find(const T& v) const {
        auto it = std::find(v_.begin(), v_.end(), v);
        return it == v_.end() ? -1 : static_cast<long>(it - v_.begin());
    }
    bool contains(const T& v) const { return find(v) >= 0; }
    void clear() { v_.clear(); }
    void resize(size_t n, const T& v = T()) { v_.resize(n, v); }
    void reserve(size_t n) { v_.reserve(n); }
    void pop_back() { v_.pop_back(); }

    T* data() { return v_.data(); }
    const T* data() const { return v_.data(); }
    typename std::vector<T>::iterator begin() { return v_.begin(); }
    typename std::vector<T>::iterator end() { return v_.end(); }
    typename std::vector<T>::const_iterator begin() const { return v_.begin(); }
    typename std::vector<T>::const_iterator end() const { return v_.end(); }

    friend bool operator==(const TARVDynamicArray& a, const TARVDynamicArray& b) { return a.v_ == b.v_; }

private:
    std::vector<T> v_;
};

#include "TARVPointerArray.h"
