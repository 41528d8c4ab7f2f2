// Open-addressing hash map and set of the host base library.
//
// Linear probing, 17 buckets when made, the table doubles when count + 1 would
// pass 0.75 of the buckets. Removal closes the gap in its probe run, so every
// key stays reachable. Iteration runs in ascending bucket order.
//
// Hashing never looks at an address: pointer keys hash the stable key the
// pointee gives through hashKey() (a creation serial or an instance number),
// so iteration order is the same run after run.
#pragma once

#include "Zr_String.h"

#include <cstdint>
#include <cstring>
#include <type_traits>
#include <utility>
#include <vector>

// h := h * 33 + c over the bytes taken as signed characters, from 0.
inline uint32_t TARVHashText(const char* s, size_t n) {
    uint32_t h = 0;
    for (size_t i = 0; i < n; ++i) h = h * 33u + static_cast<uint32_t>(static_cast<int32_t>(static_cast<signed char>(s[i])));
    return h;
}

template <typename K, typename Enable = void>
struct TARVHashTraits;

template <typename K>
struct TARVHashTraits<K, typename std::enable_if<std::is_integral<K>::value>::type> {
    static uint32_t hash(K k) { return static_cast<uint32_t>(static_cast<uint64_t>(k) ^ (static_cast<uint64_t>(k) >> 32)); }
    static bool equal(K a, K b) { return a == b; }
};

// Exact, case-sensitive text keys.
template <>
struct TARVHashTraits<Zr_String> {
    static uint32_t hash(const Zr_String& k) { return TARVHashText(k.c_str(), k.length()); }
    static bool equal(const Zr_String& a, const Zr_String& b) { return a == b; }
};

template <>
struct TARVHashTraits<const char*> {
    static uint32_t hash(const char* k) { return k ? TARVHashText(k, std::strlen(k)) : 0u; }
    static bool equal(const char* a, const char* b) { return a == b || (a && b && std::strcmp(a, b) == 0); }
};

// Pointer keys: the pointee's stable key, never the address.
template <typename T>
struct TARVHashTraits<T*, typename std::enable_if<!std::is_same<typename std::remove_cv<T>::type, char>::value>::type> {
    static uint32_t hash(const T* k) { return k ? static_cast<uint32_t>(k->hashKey()) : 0u; }
    static bool equal(const T* a, const T* b) { return a == b; }
};

template <typename K, typename V, typename Traits = TARVHashTraits<K>>
class TARVHashMap {
public:
    static constexpr size_t kInitialBuckets = 17;

    TARVHashMap() : slots_(kInitialBuckets) { setDivisor(); }

    size_t size() const { return count_; }
    size_t buckets() const { return slots_.size(); }
    bool isEmpty() const { return count_ == 0; }

    // Inserts or replaces.
    void put(const K& k, const V& v) {
        size_t i;
        if (findSlot(k, i)) { slots_[i].value = v; return; }
        insertNew(k, v);
    }
    // Inserts only when the key is absent; false on a duplicate.
    bool putUnique(const K& k, const V& v) {
        size_t i;
        if (findSlot(k, i)) return false;
        insertNew(k, v);
        return true;
    }
    V* get(const K& k) {
        size_t i;
        return findSlot(k, i) ? &slots_[i].value : nullptr;
    }
    const V* get(const K& k) const {
        size_t i;
        return findSlot(k, i) ? &slots_[i].value : nullptr;
    }
    bool contains(const K& k) const { size_t i; return findSlot(k, i); }
    // Value for the key, made default when absent.
    V& operator[](const K& k) {
        size_t i;
        if (findSlot(k, i)) return slots_[i].value;
        return slots_[insertNew(k, V())].value;
    }

    bool remove(const K& k) {
        size_t i;
        if (!findSlot(k, i)) return false;
        const size_t n = slots_.size();
        slots_[i] = Slot();
        --count_;
        // Close the gap: pull back every later entry of the run whose home
        // bucket does not lie cyclically in (i, j].
        size_t j = i;
        for (;;) {
            j = (j + 1 == n ? 0 : j + 1);
            if (!slots_[j].used) break;
            const size_t home = bucketOf(Traits::hash(slots_[j].key));
            const bool inRange = (i <= j) ? (home > i && home <= j) : (home > i || home <= j);
            if (!inRange) {
                slots_[i] = std::move(slots_[j]);
                slots_[j] = Slot();
                i = j;
            }
        }
        return true;
    }

    void clear() {
        slots_.assign(kInitialBuckets, Slot());
        count_ = 0;
        setDivisor();
    }

    // Calls f(key, value) in ascending bucket order.
    template <typename F>
    void forEach(F&& f) const {
        for (const Slot& s : slots_)
            if (s.used) f(s.key, s.value);
    }
    template <typename F>
    void forEachMutable(F&& f) {
        for (Slot& s : slots_)
            if (s.used) f(s.key, s.value);
    }

private:
    struct Slot {
        K key{};
        V value{};
        bool used = false;
    };

    // hash % buckets, computed with a precomputed reciprocal (exact for
    // 32-bit hashes and bucket counts).
    void setDivisor() { mult_ = ~uint64_t{0} / slots_.size() + 1; }
    size_t bucketOf(uint32_t h) const {
        const uint64_t low = mult_ * h;
        const uint64_t n = slots_.size();
        // High 64 bits of low * n, with n below 2^32.
        return static_cast<size_t>(((low >> 32) * n + (((low & 0xFFFFFFFFu) * n) >> 32)) >> 32);
    }

    bool findSlot(const K& k, size_t& out) const {
        const size_t n = slots_.size();
        size_t i = bucketOf(Traits::hash(k));
        for (size_t probes = 0; probes < n; ++probes) {
            const Slot& s = slots_[i];
            if (!s.used) return false;
            if (Traits::equal(s.key, k)) { out = i; return true; }
            i = (i + 1 == n ? 0 : i + 1);
        }
        return false;
    }

    size_t insertNew(const K& k, const V& v) {
        if (static_cast<double>(count_ + 1) > static_cast<double>(slots_.size()) * 0.75) grow();
        const size_t n = slots_.size();
        size_t i = bucketOf(Traits::hash(k));
        while (slots_[i].used) i = (i + 1 == n ? 0 : i + 1);
        slots_[i].key = k;
        slots_[i].value = v;
        slots_[i].used = true;
        ++count_;
        return i;
    }

    void grow() {
        std::vector<Slot> old(slots_.size() * 2);
        old.swap(slots_);
        setDivisor();
        const size_t n = slots_.size();
        for (Slot& s : old) {
            if (!s.used) continue;
            size_t i = bucketOf(Traits::hash(s.key));
            while (slots_[i].used) i = (i + 1 == n ? 0 : i + 1);
            slots_[i] = std::move(s);
        }
    }

    std::vector<Slot> slots_;
    size_t count_ = 0;
    uint64_t mult_ = 0;
};

// Set of keys (for pointers: a set of objects), same table rules.
template <typename T, typename Traits = TARVHashTraits<T>>
class TARVHashList {
public:
    size_t size() const { return map_.size(); }
    bool isEmpty() const { return map_.isEmpty(); }
    // False when already present.
    bool add(const T& v) { return map_.putUnique(v, true); }
    bool contains(const T& v) const { return map_.contains(v); }
    bool remove(const T& v) { return map_.remove(v); }
    void clear() { map_.clear(); }
    template <typename F>
    void forEach(F&& f) const { map_.forEach([&](const T& k, bool) { f(k); }); }

private:
    TARVHashMap<T, bool, Traits> map_;
};
