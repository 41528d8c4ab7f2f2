// What a reader and a writer see of the document they work for and of its
// HEADER section; the translator document and St_Header implement them.
#pragma once

#include "st_export.h"

#include "TARVDynamicArray.h"

#include <cstdint>

class St_Attrib;
class St_DataElement;
class St_PresentationMgrs;
class St_Reader;
class St_Writer;

class ZUNTO_EXPORT St_DocumentLink {
public:
    virtual ~St_DocumentLink() = default;

    // Reading: what creation observers hand over through the reader; an
    // element of another kind is ignored.
    virtual void takeSolid(St_DataElement* element) = 0;
    virtual void takeBrepRep(St_DataElement* element) = 0;
    virtual void takeSelectionSet(St_DataElement* element) = 0;
    // A body handed over by takeSolid is deleted (its record did not fit):
    // the document lets it go.
    virtual void forgetSolid(St_DataElement* /*element*/) {}
    // A body of the document is about to set the unit data for the host:
    // the document's own unit state is put in the process-wide places
    // first, so that no other document's is rewritten.
    virtual void placeReadUnits() {}
    // The body's representation set the unit data; its unit is
    // metresPerUnit metres (the host's unit hook hears of it).
    virtual void unitsHandedOver(double /*metresPerUnit*/) {}

    // Writing: a layer attribute of an element being written.
    virtual void useLayerAttrib(St_Attrib* attribute) = 0;
    // The records made from what was written (new, owned by the caller),
    // written after every other record.
    virtual TARVDynamicArray<St_DataElement*> recordsAfterData() = 0;

    // The presentation managers of the document (a class of the element
    // layer); null when it keeps none.
    virtual St_PresentationMgrs* presentation() { return nullptr; }

    // The serial of the last element numbered for the document: each of its
    // readers goes on from it (St_DataElement::hashKey).
    uint32_t& elementSerial() { return elementSerial_; }

    // The document at work: the one whose read, load or save is running
    // (the innermost when one runs inside another's), null outside them.
    // What is reached without a document at hand (the styles asked for
    // when an attribute is attached) is that document's.
    static St_DocumentLink* atWork() { return atWork_; }
    // The document is the one at work while the scope lives.
    class ZUNTO_EXPORT AtWork {
    public:
        explicit AtWork(St_DocumentLink& doc);
        ~AtWork();
        AtWork(const AtWork&) = delete;
        AtWork& operator=(const AtWork&) = delete;

    private:
        St_DocumentLink* previous_;
    };

private:
    uint32_t elementSerial_ = 0;
    // Set by AtWork (read inline: every element made asks for it).
    static St_DocumentLink* atWork_;
};

class St_HeaderSection {
public:
    virtual ~St_HeaderSection() = default;

    // Reads the HEADER section from the reader's records, right after the
    // file-begin record; fix runs after it.
    virtual void extract(St_Reader& reader) = 0;
    virtual void fix() = 0;
    // Prints the section.
    virtual void serialize(St_Writer* writer) = 0;
    virtual const TARVDynamicArray<St_DataElement*>& elements() const = 0;
};
