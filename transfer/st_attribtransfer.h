// The copy of the host's attributes (colour, line style, name, layer) onto
// the elements a writer makes, read from the host's attribute exporter by
// the identifier of the source object.
//
// The attribute rule of the writers (apply): only with an attribute
// exporter; with Zunto_TranslateAttributes on, the colour, line style and
// name, and the layer unless Zunto_Read_TransferLayerAttribs is on; with
// Zunto_Read_TransferLayerAttribs on, the layer by the separate layer copy.
// A missing option counts as off.
//
// This library copies no attribute yet: every copy answers NotDone and
// leaves the element as it is.
#pragma once

#include "QELMResult.h"
#include "TARVIdentifier.h"

class St_DataElement;
class St_DocumentTag;
class TARVAttributeExporter;

class St_AttribTransfer {
public:
    explicit St_AttribTransfer(St_DocumentTag* document) : document_(document) {}

    QELMResult transferBodyAttribs(const TARVIdentifier& source, St_DataElement* body,
                                   TARVAttributeExporter* attributes, bool layersSeparately);
    QELMResult transferEntityAttribs(const TARVIdentifier& source, St_DataElement* element,
                                     TARVAttributeExporter* attributes, bool layersSeparately);
    QELMResult transferBodyLayer(const TARVIdentifier& source, St_DataElement* body, TARVAttributeExporter* attributes);
    QELMResult transferEntityLayer(const TARVIdentifier& source, St_DataElement* element,
                                   TARVAttributeExporter* attributes);

    // The attribute rule for one written element (a body when `body`).
    void apply(const TARVIdentifier& source, St_DataElement* element, TARVAttributeExporter* attributes, bool body);
    // The rule's two options, each off when missing.
    static bool translateAttributes();
    static bool layersSeparately();

    St_DocumentTag* document() const { return document_; }

private:
    St_DocumentTag* document_;
};
