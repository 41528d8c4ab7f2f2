// The attribute stage the reading stages own and hand to the host: it
// answers the colour, layer, name, line width and style of an identifier
// the stages handed out from the attributes attached to its element while
// the file was loaded (and for a selection set the name of its GROUP). It
// keeps no state: every answer is read from the element at the time.
//
// Which element answers: the identifier's tag reports it (St_AttribCallBack):
// a lump its body, free faces and free edges the free element, every other
// tag itself; a shape (GetShapeOfBody) its representation, which has colour,
// layer and line but no name. Results as TARVAttributeExporter.h says; an identifier
// without object, or of a kind that carries no attributes (kernel
// geometry), gets Failure. A colour is opaque (alpha 1).
//
// Names: a shape representation's is its product's text when
// Zunto_TranslateProductIdAttributes is on, else its label; a body's its
// label, else its representation's product text (with
// Zunto_OptionProductID on: the representation's product text when
// Zunto_TranslateProductIdAttributes is on, else the label); any other
// element's its label. Texts are decoded from the file's string form.
#pragma once

#include "TARVAttributeExporter.h"

class TARVStepAttributeExporter : public TARVVYKAttributeExporter {
public:
    TARVStepAttributeExporter() = default;

    QELMResult GetColor(const TARVIdentifier& id, double& r, double& g, double& b, double& a) override;
    QELMResult GetLayer(const TARVIdentifier& id, int& layer) override;
    QELMResult GetName(const TARVIdentifier& id, TARVString& name) override;
    QELMResult GetLineWidth(const TARVIdentifier& id, double& width) override;
    QELMResult GetIdText(const TARVIdentifier& id, TARVString& text) override;
    QELMResult GetLineStyle(const TARVIdentifier& id, int& type) override;
    QELMResult GetProductName(const TARVIdentifier& id, TARVString& name) override;
    QELMResult GetLayerName(const TARVIdentifier& id, TARVString& name) override;
    // A body tag's representation ("St_BrepShapeRep") when it carries a
    // colour, line or layer of its own; `last` unless the body's own styled
    // item stands after the representation's (St_BodyStyledAfterItsShape).
    QELMResult GetShapeOfBody(const TARVIdentifier& body, TARVIdentifier& shape, bool& last) override;

    // The host's line type of a line-font code: 0 continuous -> 1, 1 chain
    // -> 14, 2 chain double dash -> 15, 3 dashed -> 2, 4 dotted -> 3, 5
    // user pattern -> 20, 6 none -> 0, any other -> 1.
    static int hostLineType(int font);
};
