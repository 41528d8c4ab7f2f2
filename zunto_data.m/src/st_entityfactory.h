// How the reader makes the typed element of an entity name: it asks the
// entity factory that the entity layer's registry installs when the library
// loads. Without one, every record becomes a generic element.
//
// The reader remembers per name what the factory answered while generation()
// stays the same; the generation changes with every install, registration of
// a maker and observer attached or detached.
#pragma once

#include <cstdint>

class St_DataElement;
class St_Reader;
class Zr_String;

// Makes a new empty element of one entity class.
class St_ElementMaker {
public:
    virtual St_DataElement* newElement() const = 0;

protected:
    St_ElementMaker() = default;
    virtual ~St_ElementMaker() = default;
};

class St_EntityFactory {
public:
    virtual ~St_EntityFactory() = default;

    // The maker registered for the name (with "compound_data" appended when
    // compound), or null.
    virtual const St_ElementMaker* makerOf(const Zr_String& name, bool compound) const = 0;
    // Whether creation observers watch the name.
    virtual bool watched(const Zr_String& name, bool compound) const = 0;
    // A new element of the name's maker with the name's observers told; null
    // when the name has no maker.
    virtual St_DataElement* create(const Zr_String& name, St_Reader* reader, bool compound) = 0;
    // The same through a maker found for the name.
    virtual St_DataElement* createWatched(const St_ElementMaker* maker, const Zr_String& name, St_Reader* reader,
                                          bool compound) = 0;
    // The element is about to be deleted: the name's observers forget it.
    virtual void forgetElement(const Zr_String& name, bool compound, St_DataElement* element) = 0;

    // The installed factory, or null.
    static St_EntityFactory* installed() { return installed_; }
    // Installs the factory (null: none), answers the previous one.
    static St_EntityFactory* install(St_EntityFactory* factory);
    // forgetElement of the installed factory, if any.
    static void forget(const Zr_String& name, bool compound, St_DataElement* element);

    static uint32_t generation() { return generation_; }
    static void bumpGeneration();

private:
    static St_EntityFactory* installed_;
    static uint32_t generation_;
};
