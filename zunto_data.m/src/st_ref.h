// Typed references: a reference member whose type names the kind of element
// it may point to. A table row on such a member takes the kind's test as its
// check (st_sublist.h), so the reader leaves out a target of another kind.
#pragma once

#include "TARVDynamicArray.h"
#include "st_element.h"

#include <cstddef>
#include <cstdint>
#include <type_traits>
#include <typeinfo>

// A kind of reference target: the class its targets are used as and the test
// a target must pass. The test may accept elements that are not of Target
// (generic elements of untyped classes, tested by their entity name); get()
// then answers null.
template <typename Target, bool (*Accepts)(const St_DataElement* target)>
struct St_Kind {
    using target = Target;
    static constexpr St_RefCheck check = Accepts;
};

// What casts of elements of one class to one target found: whether the
// element is one, and where the target lies in it. No class has a virtual
// base, so the place depends on the element's class alone.
struct St_CastSeen {
    const std::type_info* type;
    std::int32_t offset; // of the target from the element's St_DataElement
    bool is;
};

// The classes met, remembered per target: 32 sets of two, the class's set
// chosen by a multiplicative hash of its type record's address (the records
// lie close together), the class met last first in its set. Only where a
// class is remembered depends on its address, never an answer.
class St_CastMemo {
public:
    template <typename Find>
    const St_CastSeen& get(const std::type_info* type, Find find) {
        St_CastSeen* set = sets_[static_cast<size_t>(
            (static_cast<std::uint64_t>(reinterpret_cast<std::uintptr_t>(type)) * UINT64_C(0x9E3779B97F4A7C15)) >> 59)];
        if (set[0].type == type) return set[0];
        if (set[1].type == type) {
            const St_CastSeen hit = set[1];
            set[1] = set[0];
            set[0] = hit;
        } else {
            set[1] = set[0];
            set[0] = find();
        }
        return set[0];
    }

private:
    St_CastSeen sets_[32][2] = {};
};

// St_Cast of an element of another class than T: from the memo.
template <typename T>
#if defined(__GNUC__) || defined(__clang__)
__attribute__((noinline))
#endif
T* St_CastRemembered(St_DataElement* e, const std::type_info* type) {
    static St_CastMemo memo;
    const St_CastSeen& s = memo.get(type, [e, type] {
        T* t = dynamic_cast<T*>(e);
        return St_CastSeen{type, t ? static_cast<std::int32_t>(reinterpret_cast<char*>(t) - reinterpret_cast<char*>(e)) : 0,
                           t != nullptr};
    });
    return s.is ? reinterpret_cast<T*>(reinterpret_cast<char*>(e) + s.offset) : nullptr;
}

// The element as class T, or null: dynamic_cast<T*>, answered inline for an
// element of class T itself, else from what the casts of elements of the
// same class found before.
template <typename T>
T* St_Cast(St_DataElement* e) {
    if (!e) return nullptr;
    const std::type_info* type = &typeid(*e);
    if constexpr (std::is_base_of<St_DataElement, T>::value)
        if (type == &typeid(T)) return static_cast<T*>(e);
    return St_CastRemembered<T>(e, type);
}
template <typename T>
const T* St_Cast(const St_DataElement* e) {
    return St_Cast<T>(const_cast<St_DataElement*>(e));
}

// Whether the element is one of class T.
template <typename T>
bool St_IsA(const St_DataElement* e) {
    return St_Cast<T>(e) != nullptr;
}

// Whether the element is one of any of the classes Ts: the casts run once per
// class of element met, remembered as St_Cast does.
template <typename... Ts>
bool St_IsAnyOf(const St_DataElement* e) {
    if (!e) return false;
    const std::type_info* type = &typeid(*e);
    static St_CastMemo memo;
    return memo.get(type, [e, type] { return St_CastSeen{type, 0, (... || (dynamic_cast<const Ts*>(e) != nullptr))}; }).is;
}

// The kind of the elements of class T (T complete where a row takes its test).
template <typename T>
using St_ClassKind = St_Kind<T, St_IsA<T>>;

// One reference of a kind: a St_DataElement* and nothing else, which converts
// to and from St_DataElement*. The reader fills slot().
template <typename Kind>
class St_Ref {
public:
    using kind = Kind;
    St_Ref(St_DataElement* target = nullptr) : target_(target) {}
    operator St_DataElement*() const { return target_; }
    St_DataElement* operator->() const { return target_; }
    St_DataElement* ptr() const { return target_; }
    // The target as the kind's class; null when there is none or it is of
    // another class.
    typename Kind::target* get() const { return St_Ref::as(target_); }
    St_DataElement** slot() { return &target_; }

    static typename Kind::target* as(St_DataElement* e) {
        using T = typename Kind::target;
        if constexpr (std::is_same<T, St_DataElement>::value) return e;
        else return St_Cast<T>(e);
    }

private:
    St_DataElement* target_;
};

// A list of references of a kind: the list the reader fills, with a typed
// getter.
template <typename Kind>
class St_Refs : public TARVDynamicArray<St_DataElement*> {
public:
    using kind = Kind;
    St_Refs() = default;
    St_Refs(const TARVDynamicArray<St_DataElement*>& list) : TARVDynamicArray<St_DataElement*>(list) {}
    // Entry i as the kind's class; null past the end or of another class.
    typename Kind::target* get(size_t i) const { return i < size() ? St_Ref<Kind>::as((*this)[i]) : nullptr; }
    TARVDynamicArray<St_DataElement*>* list() { return this; }
};

// The kind a member type carries (void for an untyped member).
template <typename M>
struct St_KindOf {
    using type = void;
};
template <typename K>
struct St_KindOf<St_Ref<K>> {
    using type = K;
};
template <typename K>
struct St_KindOf<St_Refs<K>> {
    using type = K;
};

// Whether a member type is a typed reference, a typed list.
template <typename M>
struct St_IsRef : std::false_type {};
template <typename K>
struct St_IsRef<St_Ref<K>> : std::true_type {};
template <typename M>
struct St_IsRefs : std::false_type {};
template <typename K>
struct St_IsRefs<St_Refs<K>> : std::true_type {};
