// The exchange-file writer handed to every element's write, and the
// catalogue that numbers elements on first use.
#pragma once

#include "TARVStreamFormatter.h"
#include "TARVStreams.h"
#include "st_element.h"
#include "st_writeoptions.h"

#include <cstdint>
#include <cstdio>
#include <memory>
#include <unordered_map>
#include <unordered_set>
#include <vector>

class St_Attrib;
class St_Writer;
class St_DocumentLink;
class St_Repository;
class St_HeaderSection;
class St_FileOutputStream;

class St_IndexCatalogue {
public:
    explicit St_IndexCatalogue(St_Writer* writer) : writer_(writer) {}
    // The number written for the element: its own, unless this write gives
    // the records numbers of its own (see St_Writer::writeExchangeFile). An
    // element without number first takes the next free number as its own
    // (negated when positive is false), queued for writing when
    // addToDocument is true. A null element answers 0.
    int32_t assign(St_DataElement* element, bool addToDocument, bool positive) {
        if (element && !renumbered_) {
            const int32_t id = element->getID();
            if (id != -1) return id;
        }
        return assignOther(element, addToDocument, positive);
    }
    // The element's own number, the next free one when it has none; for
    // elements whose number is not written (header entities).
    int32_t own(St_DataElement* element);
    // The largest free number given so far (or the start).
    int32_t counter() const { return counter_; }
    // A number written for no element (a reference no read left waiting).
    int32_t reserve() { return renumbered_ ? nextWritten() : nextFree(); }
    // Free numbers are given from above n; when none is left there, the
    // lowest numbers that no element of the write, header entity or waiting
    // reference holds.
    void startAbove(int32_t n) { if (n > counter_) counter_ = n; }

private:
    friend class St_Writer;
    // A write begins: elements are written under their own numbers.
    void begin();
    // The records of the list are written under numbers of their own, in
    // list order, none of them in skip (ascending).
    void renumber(const TARVDynamicArray<St_DataElement*>& elements, const std::vector<uint32_t>* skip);
    // assign past its common case.
    int32_t assignOther(St_DataElement* element, bool addToDocument, bool positive);
    int32_t nextFree();
    int32_t nextWritten();

    int32_t counter_ = 0;
    St_Writer* writer_;
    // The numbers held (by elements, header entities, waiting references),
    // ascending, for giving the lowest others once the counter is at the top.
    bool gapsReady_ = false;
    std::vector<uint32_t> held_;
    size_t heldAt_ = 0;
    uint32_t gap_ = 0;
    // Numbers of the write's own: looked up by element only (never iterated).
    bool renumbered_ = false;
    std::unordered_map<const St_DataElement*, int32_t> written_;
    int32_t writtenTop_ = 0;
    const std::vector<uint32_t>* skip_ = nullptr;
    size_t skipAt_ = 0;
};

class St_Writer {
public:
    // Bytes handed to the file at a time.
    static constexpr size_t kBlockSize = size_t{256} << 10;

    // Over an open C stream (not owned), through a file output stream with
    // the line layout of the write options (warned of when out of range) and
    // packets of kBlockSize bytes.
    St_Writer(St_DocumentLink* doc, std::FILE* file);
    // Over any output stream (not owned), without a line layout.
    St_Writer(St_DocumentLink* doc, TARVOutputStream& out);
    virtual ~St_Writer();

    // Writes the whole file: leading empty lines up to the start line (see
    // St_OutputFileState for its bound), the envelope, HEADER and DATA.
    // Records are written under their own numbers and references to
    // instances the read did not hold under the numbers read. Instance
    // numbers never repeat: numbers given here are free ones (see
    // St_IndexCatalogue::startAbove). When two records carry one number, or
    // a record the number of such a reference (two files read into one
    // repository), the write numbers the records in list order, skipping
    // those of the references; the elements keep their numbers. False when
    // the output failed (a full disk, a closed stream; the file is then
    // incomplete), or a record held a real that is not finite (no real of the
    // file can state it; warned, naming the record): the file is then wrong,
    // and is not to be kept.
    bool writeExchangeFile(St_Repository& repository, St_HeaderSection* header, bool recordFlag);

    TARVStreamFormatter& formatter() { return *fmt_; }
    St_IndexCatalogue* catalogue() { return catalogue_.get(); }
    St_DocumentLink* getDocument() const { return doc_; }
    // The records this writer counted (St_FileProgressUpdate).
    int& recordCount() { return recordCount_; }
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
    // did not hold: n itself, unless a write from a repository is under way
    // whose reads did not leave n waiting; then a number of its own, the
    // same for every reference to n.
    int32_t danglingNumber(int32_t n);
    // For a reference field or list entry without target: the number to
    // write for the instance it referred to in the file read, or 0 (write
    // "$") when it never referred to one.
    int32_t danglingAt(const St_DataElement* const* place);
    // Whether entity names are written short (St_WriteOptions::shortNames):
    // read once for the whole file in writeExchangeFile.
    bool shortNames() const { return namesRead_ ? shortNames_ : St_WriteOptions::shortNames(); }
    // Whether the records of plain tables are written straight from their
    // fields (the default) or all through their slots; both write the same.
    bool onePass() const { return onePass_; }
    void setOnePass(bool on) { onePass_ = on; }

private:
    friend class St_IndexCatalogue; // the write's repository and header
    St_DocumentLink* doc_;
    St_Repository* repository_ = nullptr;
    St_HeaderSection* header_ = nullptr;
    // Elements of the repository without a number when the write began: a
    // reference that numbers one before its place does not queue it again.
    std::unordered_set<const St_DataElement*> listedUnnumbered_;
    bool onePass_ = true;
    bool namesRead_ = false; // shortNames_ holds the option
    bool shortNames_ = false;
    size_t refused_ = 0; // records that held a real that is not finite
    int recordCount_ = 0;
    std::unordered_map<int32_t, int32_t> dangling_;
    std::unique_ptr<St_FileOutputStream> file_;
    std::unique_ptr<TARVPacketOutputStream> packets_;
    std::unique_ptr<TARVStreamFormatter> fmt_;
    std::unique_ptr<St_IndexCatalogue> catalogue_;
};
