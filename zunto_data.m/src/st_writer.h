// The exchange-file writer handed to every element's write, and the
// catalogue that numbers elements on first use.
#pragma once

#include "TARVStreamFormatter.h"
#include "TARVStreams.h"
#include "st_element.h"

#include <cstdint>
#include <cstdio>
#include <memory>
#include <unordered_map>
#include <unordered_set>

class St_Attrib;
class St_Writer;
class St_DocumentLink;
class St_Repository;
class St_HeaderSection;
class St_FileOutputStream;

class St_IndexCatalogue {
public:
    explicit St_IndexCatalogue(St_Writer* writer) : writer_(writer) {}
    // The element's instance number: its own when it has one, else the next
    // number (negated when positive is false), queued for writing when
    // addToDocument is true. A null element answers 0.
    int32_t assign(St_DataElement* element, bool addToDocument, bool positive) {
        if (element) {
            const int32_t id = element->getID();
            if (id != -1) return id;
        }
        return assignNew(element, addToDocument, positive);
    }
    int32_t counter() const { return counter_; }
    // The next number, given to no element (a reference to an instance the
    // file did not hold).
    int32_t reserve();
    // Numbers given from here on are above n.
    void startAbove(int32_t n) { if (n > counter_) counter_ = n; }

private:
    // assign for an element without a number (or none).
    int32_t assignNew(St_DataElement* element, bool addToDocument, bool positive);
    int32_t counter_ = 0;
    St_Writer* writer_;
};

class St_Writer {
public:
    // Bytes handed to the file at a time.
    static constexpr size_t kBlockSize = size_t{1} << 20;

    // Over an open C stream (not owned), through the file output stream with
    // the configured line layout and 2048-byte packets.
    St_Writer(St_DocumentLink* doc, std::FILE* file);
    // Over any output stream (not owned), without a line layout.
    St_Writer(St_DocumentLink* doc, TARVOutputStream& out);
    virtual ~St_Writer();

    // Writes the whole file: leading empty lines up to the start line (see
    // St_OutputFileState for its bound), the envelope, HEADER and DATA.
    // Instance numbers never repeat: numbers given here start above every
    // number the repository's and the header's elements already carry, and
    // above the numbers of the instances the file read referred to without
    // holding them. False when the output failed (a full disk, a closed
    // stream) or a record held a real that is not finite (no real of the
    // file can state it; warned, naming the record): the file is then
    // incomplete or wrong, and is not to be kept.
    bool writeExchangeFile(St_Repository& repository, St_HeaderSection* header, bool recordFlag);

    TARVStreamFormatter& formatter() { return *fmt_; }
    St_IndexCatalogue* catalogue() { return catalogue_.get(); }
    St_DocumentLink* getDocument() const { return doc_; }
    // Queues an element numbered on first use for writing: it is appended to
    // the repository being written.
    virtual void addRecord(St_DataElement* element);
    // An element being written hands over its layer attribute here: the
    // document records the element under the layer, for the layer
    // assignments at the end of the data section. Other attributes, and a
    // writer without document, are ignored.
    void useLayerAttrib(St_Attrib* attribute);
    // True when everything written so far reached the output.
    bool outputOk() const;
    // The record of the element, number n, held a real that is not finite:
    // the first such record is warned of by name, the others counted, and
    // the write fails.
    void refuseRecord(const St_DataElement* element, int32_t n);
    // The number written for a reference to instance n that the file read
    // did not hold: n itself, unless the numbers were given anew or n is the
    // number of an element written; then a number of its own, the same for
    // every reference to n.
    int32_t danglingNumber(int32_t n);
    // For a reference field or list entry without target: the number to
    // write for the instance it referred to in the file read, or 0 (write
    // "$") when it never referred to one.
    int32_t danglingAt(const St_DataElement* const* place);
    // Whether the records of plain tables are written straight from their
    // fields (the default) or all through their slots; both write the same.
    bool onePass() const { return onePass_; }
    void setOnePass(bool on) { onePass_ = on; }

private:
    St_DocumentLink* doc_;
    St_Repository* repository_ = nullptr;
    St_HeaderSection* header_ = nullptr;
    bool renumbered_ = false;
    // Elements of the repository without a number when the write began: a
    // reference that numbers one before its place does not queue it again.
    std::unordered_set<const St_DataElement*> listedUnnumbered_;
    bool onePass_ = true;
    size_t refused_ = 0; // records that held a real that is not finite
    bool numbersTaken_ = false;              // taken_ holds the elements' numbers
    std::unordered_set<int32_t> taken_;
    std::unordered_map<int32_t, int32_t> dangling_;
    std::unique_ptr<St_FileOutputStream> file_;
    std::unique_ptr<TARVPacketOutputStream> packets_;
    std::unique_ptr<TARVStreamFormatter> fmt_;
    std::unique_ptr<St_IndexCatalogue> catalogue_;
};
