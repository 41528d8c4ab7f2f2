// The host's attribute exporter: what a reading stage tells the host about
// the attributes (colour, layer, name, line width and style) of an object it
// handed out, named by its TARVIdentifier. Every query answers Success and
// fills its outputs when the object carries the attribute, NotDone (outputs
// untouched) when it carries none or the identifier has no object.
#pragma once

#include "QELMResult.h"
#include "TARVIdentifier.h"
#include "TARVString.h"

class TARVAttributeExporter {
public:
    TARVAttributeExporter() = default;
    TARVAttributeExporter(const TARVAttributeExporter&) = delete;
    TARVAttributeExporter& operator=(const TARVAttributeExporter&) = delete;
    virtual ~TARVAttributeExporter() = default;

    // Red, green and blue in 0 .. 1.
    virtual QELMResult GetColor(const TARVIdentifier& /*object*/, double& /*red*/, double& /*green*/,
                                double& /*blue*/) {
        return QELMResult(QELMResult::NotDone);
    }
    virtual QELMResult GetLayer(const TARVIdentifier& /*object*/, TARVString& /*name*/, int& /*id*/) {
        return QELMResult(QELMResult::NotDone);
    }
    virtual QELMResult GetName(const TARVIdentifier& /*object*/, TARVString& /*name*/) {
        return QELMResult(QELMResult::NotDone);
    }
    // Width in the host's length unit; font a line-font code 0 .. 6.
    virtual QELMResult GetLineStyle(const TARVIdentifier& /*object*/, double& /*width*/, int& /*font*/) {
        return QELMResult(QELMResult::NotDone);
    }
};

// The attribute exporter a translator's reading stages derive from.
class TARVVYKAttributeExporter : public TARVAttributeExporter {};
