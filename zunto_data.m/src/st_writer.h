// The exchange-file writer handed to every element's write, and the
// catalogue that numbers elements on first use.
#pragma once

#include "TARVStreamFormatter.h"
#include "TARVStreams.h"
#include "st_element.h"

#include <cstdint>
#include <memory>

class St_Writer;
class St_DocumentTag;

class St_IndexCatalogue {
public:
    explicit St_IndexCatalogue(St_Writer* writer) : writer_(writer) {}
    // The element's instance number: its own when it has one, else the next
    // number (negated when positive is false), queued for writing when
    // addToDocument is true. A null element answers 0.
    int32_t assign(St_DataElement* element, bool addToDocument, bool positive);
    int32_t counter() const { return counter_; }
    // Numbers given from here on are above n.
    void startAbove(int32_t n) { if (n > counter_) counter_ = n; }

private:
    int32_t counter_ = 0;
    St_Writer* writer_;
};

class St_Writer {
public:
    // Over an output stream (not owned); the formatter writes reals with
    // "%#.*G" at precision 15, trailing zeros removed.
    St_Writer(St_DocumentTag* doc, TARVOutputStream& out);
    virtual ~St_Writer();

    TARVStreamFormatter& formatter() { return fmt_; }
    St_IndexCatalogue* catalogue() { return catalogue_.get(); }
    St_DocumentTag* getDocument() const { return doc_; }
    // Queues an element numbered on first use for writing.
    virtual void addRecord(St_DataElement* element);

private:
    St_DocumentTag* doc_;
    TARVStreamFormatter fmt_;
    std::unique_ptr<St_IndexCatalogue> catalogue_;
};
