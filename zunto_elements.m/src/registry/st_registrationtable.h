// The registration table: every entity name that becomes a typed element, the
// creator registered for it, and the creation observers set up at load.
//
// The rows are data. A row whose entity class exists carries the function
// that answers its creator (St_Creator<T>::instance) or makes its observer
// (St_MakeObserver<O>); the other rows carry null and stay unregistered, so
// their records become generic elements. Wiring a class is a change of its
// row's last column.
#pragma once

#include "st_creator.h"

#include <cstddef>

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
