// Collects distinct pointers in the order they are first met (null left
// out), keyed on the elements' hash keys, never on addresses.
#pragma once

#include "TARVDynamicArray.h"
#include "TARVHashMap.h"

#include <utility>

template <typename T>
class St_OrderedSet {
public:
    void add(T* item) {
        if (item && seen_.add(item)) items_.append(item);
    }
    TARVDynamicArray<T*> take() { return std::move(items_); }

private:
    TARVDynamicArray<T*> items_;
    TARVHashList<T*> seen_;
};
