// The registration table: every entity name that becomes a typed element, the
// creator registered for it, and the creation observers set up at load.
//
// The rows are data. A row whose entity class exists is made from the class
// (ST_REGISTER(St_X): the creator St_XCreator and the names of St_X's
// description) and carries the function that answers its creator
// (St_Creator<T>::instance) or makes its observer (St_MakeObserver<O>, made
// by ST_OBSERVE); the other rows give their names by hand, carry null and
// stay unregistered, so their records become generic elements. Wiring a
// class is the change of its row to ST_REGISTER.
#pragma once

#include "st_creator.h"

#include <cstddef>
#include <utility>

class St_ElementCreator;
class St_CreationObserver;

struct St_CreatorRow {
    static constexpr int kMaxNames = 6;
    // The creator class, named after its entity class with "Creator" appended.
    const char* creator;
    // Names in registration order: long name, then short name, per entity the
    // creator serves; unused places are null.
    const char* names[kMaxNames];
    // Appended to every name ("compound_data" for parts of complex
    // instances), or null.
    const char* suffix;
    // The single long name is given to the naming constructor (no short name).
    bool byConstructor;
    // The creator, or null while the entity class does not exist.
    const St_ElementCreator* (*make)();

    int nameCount() const {
        int n = 0;
        while (n < kMaxNames && names[n]) ++n;
        return n;
    }
};

struct St_ObserverRow {
    static constexpr int kMaxNames = 4;
    const char* observer;
    const char* names[kMaxNames];
    // Attached through the one-name constructor.
    bool oneName;
    // Makes the observer attached to the row's names, or null while the
    // observer class does not exist.
    St_CreationObserver* (*make)(const St_ObserverRow& row);

    int nameCount() const {
        int n = 0;
        while (n < kMaxNames && names[n]) ++n;
        return n;
    }
};

// A new observer of class O attached to the names of its row.
template <typename O>
St_CreationObserver* St_MakeObserver(const St_ObserverRow& row) {
    return row.oneName ? new O(row.names[0]) : new O(row.nameCount(), row.names);
}

// --- rows made from entity classes ------------------------------------------

// Appended to the names of parts of complex instances.
constexpr const char* St_PartSuffix = "compound_data";

// The names a row takes from its class.
enum class St_RowNames {
    All,      // every pair of the description, in order
    Long,     // the long name alone, given to the naming constructor
    AndParts, // every pair, then the same names with St_PartSuffix
};

constexpr size_t St_TextLength(const char* s) {
    size_t n = 0;
    while (s[n]) ++n;
    return n;
}

template <size_t N>
struct St_KeyText {
    char text[N];
};

// T's name I with St_PartSuffix appended, a text that lives as the program.
template <typename T, int I>
constexpr auto St_MakePartKey() {
    constexpr size_t n = St_TextLength(T::kNames[I]);
    constexpr size_t m = St_TextLength(St_PartSuffix);
    St_KeyText<n + m + 1> key{};
    for (size_t i = 0; i < n; ++i) key.text[i] = T::kNames[I][i];
    for (size_t i = 0; i < m; ++i) key.text[n + i] = St_PartSuffix[i];
    return key;
}
template <typename T, int I>
struct St_PartKey {
    static constexpr auto key = St_MakePartKey<T, I>();
};

template <typename T, size_t... I>
constexpr void St_AddPartKeys(St_CreatorRow& row, std::index_sequence<I...>) {
    ((row.names[T::kNameCount + I] = St_PartKey<T, I>::key.text), ...);
}

// The row of entity class T, registered by the given creator.
template <typename T, St_RowNames Names>
constexpr St_CreatorRow St_RowOf(const char* creator, const St_ElementCreator* (*make)(), const char* suffix) {
    static_assert(St_OwnDescription<T>::value, "the class has no entity line of its own (ST_ENTITY)");
    static_assert((Names == St_RowNames::AndParts ? 2 : 1) * T::kNameCount <= St_CreatorRow::kMaxNames,
                  "more names than a row holds");
    St_CreatorRow row{creator, {}, suffix, Names == St_RowNames::Long, make};
    const int n = Names == St_RowNames::Long ? 1 : T::kNameCount;
    for (int k = 0; k < n; ++k) row.names[k] = T::kNames[k];
    if constexpr (Names == St_RowNames::AndParts) St_AddPartKeys<T>(row, std::make_index_sequence<T::kNameCount>());
    return row;
}

// Rows of the creator St_XCreator of class St_X: its names; its names with
// St_PartSuffix (a part of complex instances); its long name alone; its
// names both plain and with St_PartSuffix.
#define ST_REGISTER(Class) St_RowOf<Class, St_RowNames::All>(#Class "Creator", &Class##Creator::instance, nullptr)
#define ST_REGISTER_PART(Class) \
    St_RowOf<Class, St_RowNames::All>(#Class "Creator", &Class##Creator::instance, St_PartSuffix)
#define ST_REGISTER_LONG(Class) St_RowOf<Class, St_RowNames::Long>(#Class "Creator", &Class##Creator::instance, nullptr)
#define ST_REGISTER_AND_PARTS(Class) \
    St_RowOf<Class, St_RowNames::AndParts>(#Class "Creator", &Class##Creator::instance, nullptr)

// The row of observer O attached to Count of T's names from the First.
template <typename O, typename T, int First, int Count>
constexpr St_ObserverRow St_ObserverRowOf(const char* observer, bool oneName) {
    static_assert(St_OwnDescription<T>::value, "the class has no entity line of its own (ST_ENTITY)");
    static_assert(Count <= St_ObserverRow::kMaxNames && First + Count <= T::kNameCount, "no such names");
    St_ObserverRow row{observer, {}, oneName, &St_MakeObserver<O>};
    for (int k = 0; k < Count; ++k) row.names[k] = T::kNames[First + k];
    return row;
}

// Observer rows: on all of the class's names; on its long name alone; on the
// pair of one of its forms.
#define ST_OBSERVE(Observer, Class) St_ObserverRowOf<Observer, Class, 0, Class::kNameCount>(#Observer, false)
#define ST_OBSERVE_LONG(Observer, Class) St_ObserverRowOf<Observer, Class, 0, 1>(#Observer, true)
#define ST_OBSERVE_FORM(Observer, Class, form) St_ObserverRowOf<Observer, Class, 2 * (form), 2>(#Observer, false)

class St_RegistrationTable {
public:
    // The creator rows in registration order.
    static const St_CreatorRow* creators(size_t& count);
    // The observer rows in set-up order.
    static const St_ObserverRow* observers(size_t& count);

    // Registers the wired rows in order, each name with the row's suffix; the
    // later registration of a key replaces the earlier one.
    static void registerCreators(const St_CreatorRow* rows, size_t count);
    // Sets up the observers of the wired rows in order. They live until the
    // process ends.
    static void setUpObservers(const St_ObserverRow* rows, size_t count);
};
