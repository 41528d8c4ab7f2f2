// Element creators, the element factory and creation observers.
#pragma once

#include "TARVDynamicArray.h"
#include "Zr_String.h"
#include "st_entityfactory.h"

#include <cstdint>
#include <type_traits>

class St_DataElement;
class St_Reader;
class St_CreatorMap;

class St_ElementCreator : public St_ElementMaker {
public:
    // Creation through the creator registered for name (+ "compound_data"
    // when compound); null when none is.
    static St_DataElement* create(const Zr_String& name, bool compound);

protected:
    St_ElementCreator() = default;
    ~St_ElementCreator() override;
    // Registers the creator under name + suffix; a key outside the keyword
    // table is dropped. The last registration of a key wins.
    static void addMap(const char* name, const St_ElementCreator* creator, const char* suffix);

public:
    // Changes with every registration (St_EntityFactory::generation): what a
    // name's lookup answered holds while it stays the same.
    static uint32_t generation() { return St_EntityFactory::generation(); }
};

// Whether T carries a description of its own (ST_ENTITY, ST_PARAMETERS):
// a subclass without one would take its base's names and table.
template <typename T, typename = void>
struct St_OwnDescription : std::false_type {};
template <typename T>
struct St_OwnDescription<T, std::void_t<typename T::Self>> : std::is_same<typename T::Self, T> {};

// The creator of entity class T: makes a new empty T. One object per class
// (instance), registered under its names by the registration table. An
// entity class names it in one line, using St_XCreator = St_Creator<St_X>
// (the class pattern is written down in st_sublist.h).
template <typename T>
class St_Creator : public St_ElementCreator {
    static_assert(St_OwnDescription<T>::value, "the class has no entity line of its own (ST_ENTITY)");

public:
    St_DataElement* newElement() const override { return new T(); }
    static const St_ElementCreator* instance() {
        static const St_Creator creator{};
        return &creator;
    }
};

class St_CreationObserver {
public:
    explicit St_CreationObserver(const char* name);
    St_CreationObserver(int count, const char* const* names);
    St_CreationObserver(const St_CreationObserver&) = delete;
    St_CreationObserver& operator=(const St_CreationObserver&) = delete;
    virtual void notify(St_Reader* reader, bool compound, St_DataElement* element) = 0;
    // The element is about to be deleted (its read failed): drop any pointer
    // to it that notify kept.
    virtual void forget(St_DataElement* /*element*/) {}
    virtual ~St_CreationObserver();
    // Stable key for the observer sets: the creation serial.
    uint32_t hashKey() const { return serial_; }

private:
    TARVDynamicArray<const char*> names_;
    uint32_t serial_;
};

class St_ElementFactory {
public:
    // Creation plus notification of the observers of the name.
    static St_DataElement* create(const Zr_String& name, St_Reader* reader, bool compound);
    // The two halves of create, for a caller that remembers what it found
    // for a name while generation() stays the same: the creator registered
    // for the name (null when none), whether any observer watches it, and
    // the creation through a creator found so.
    static const St_ElementCreator* creatorOf(const Zr_String& name, bool compound);
    static bool watched(const Zr_String& name, bool compound);
    static St_DataElement* createWith(const St_ElementMaker* creator, const Zr_String& name, St_Reader* reader,
                                      bool compound, bool watched);
    // Changes with every registration of a creator and every observer
    // attached or detached.
    static uint32_t generation() { return St_ElementCreator::generation(); }
    static bool attachObserver(const char* name, St_CreationObserver* observer);
    static bool detachObserver(const char* name, St_CreationObserver* observer);
    // Tells every observer of the element's name that it is going away.
    static void forgetElement(const Zr_String& name, bool compound, St_DataElement* element);

    // The factory the reader asks (St_EntityFactory), over the functions
    // above; the registration installs it when the library loads.
    static St_EntityFactory& entityFactory();
};
