// The copy of the host's attributes (colour, line style, name, layer) onto
// the elements a writer makes, read from the host's attribute exporter by
// the identifier of the source object. Attached colour and line attributes
// make the presentation manager build the element's styled items; a name
// attribute becomes the element's name when it is written; a layer
// attribute puts the element on that layer.
//
// Results: 0x100000b for a null element or exporter, or an element that
// carries no attributes (data type 5); the exporter's own failure; 0x1000007
// when an attribute cannot be made; 0x1000001 for a layer without name. The
// composite copies run every single copy (colour, line style, name, layer)
// and answer the first failure. Nothing already attached is removed.
//
// Colours are stored in single precision, as the host keeps them; alpha is
// not carried (STEP colours are opaque). Host line types map to line fonts:
// 0 none, 1 chain, 2 chain double dash... as hostLineTypeToFont says. A name
// the host does not give leaves the element unnamed (an empty name
// attaches nothing). Layers come only from exporters of this translator's
// family (TARVVYKAttributeExporter::IsKorvaneExporter).
//
// The attribute rule of the writers (apply): only with an attribute
// exporter; with Zunto_TranslateAttributes on, colour, line style and name,
// and the layer unless Zunto_Read_TransferLayerAttribs is on; with
// Zunto_Read_TransferLayerAttribs on, the layer by the separate copy. A
// missing option counts as off.
#pragma once

#include "QELMResult.h"
#include "TARVIdentifier.h"
#include "TARVString.h"

class St_DataElement;
class St_DocumentTag;
class TARVAttributeExporter;

class St_AttribTransfer {
public:
    explicit St_AttribTransfer(St_DocumentTag* document) : document_(document) {}

    QELMResult transferEntityAttribs(const TARVIdentifier& source, St_DataElement* element,
                                     TARVAttributeExporter* attributes, bool layersSeparately);
    // The same; the body's name also names its shape representation.
    QELMResult transferBodyAttribs(const TARVIdentifier& source, St_DataElement* body,
                                   TARVAttributeExporter* attributes, bool layersSeparately);
    QELMResult transferNameAndLayer(const TARVIdentifier& source, St_DataElement* element,
                                    TARVAttributeExporter* attributes, bool layersSeparately);
    QELMResult transferEntityLayer(const TARVIdentifier& source, St_DataElement* element,
                                   TARVAttributeExporter* attributes);
    QELMResult transferBodyLayer(const TARVIdentifier& source, St_DataElement* body, TARVAttributeExporter* attributes);

    static QELMResult transferColour(const TARVIdentifier& source, St_DataElement* element,
                                     TARVAttributeExporter* attributes);
    static QELMResult transferLineStyle(const TARVIdentifier& source, St_DataElement* element,
                                        TARVAttributeExporter* attributes);
    static QELMResult transferName(const TARVIdentifier& source, St_DataElement* element,
                                   TARVAttributeExporter* attributes);
    static QELMResult transferBodyName(const TARVIdentifier& source, St_DataElement* body,
                                       TARVAttributeExporter* attributes);
    static QELMResult transferLayer(const TARVIdentifier& source, St_DataElement* element,
                                    TARVAttributeExporter* attributes);
    // The name, in the file's string form, as a name attribute.
    static QELMResult applyName(const TARVString& name, St_DataElement* element);
    // The line font of a host line type: 0 -> 6 (none), 1 -> 0 (continuous),
    // 2 -> 3 (dashed), 3 -> 4 (dotted), 14 -> 1 (chain), 15 -> 2 (chain
    // double dash), 20 -> 5 (pattern), any other -> 0.
    static int hostLineTypeToFont(int type);

    // The attribute rule for one written element (a body when `body`).
    void apply(const TARVIdentifier& source, St_DataElement* element, TARVAttributeExporter* attributes, bool body);
    // The rule for the representation a body is written in, from the shape
    // the host holds the body in (TARVVYKAttributeExporter::GetShapeOfBody):
    // colour, line style and layer, no name (the body's names it).
    void applyShape(const TARVIdentifier& shape, St_DataElement* rep, TARVAttributeExporter* attributes);
    // The rule's two options, each off when missing.
    static bool translateAttributes();
    static bool layersSeparately();

    St_DocumentTag* document() const { return document_; }

private:
    St_DocumentTag* document_;
};
