// The host's attribute exporter: what a reading stage tells the host about
// the attributes (colour, layer, name, line width and style) of an object it
// handed out, named by its TARVIdentifier.
//
// Results: Success with the outputs written when the object carries the
// attribute; NotDone when it carries none of that kind (a name, an id text);
// Failure (0x1000002) for a colour, layer or line the object does not carry
// and for an identifier without object. Outputs are written only on Success,
// except where a query says otherwise.
//
// Colours: red, green, blue and alpha in 0 .. 1, alpha the opacity (1 is
// opaque; a STEP colour without transparency is opaque). The host keeps a
// colour as TARVRGBColor, in single precision.
//
// Line types of the host: 0 none, 1 solid, 2 dashed, 3 dotted, 14 chain, 15
// chain double dash, 20 a user pattern.
#pragma once

#include "QELMResult.h"
#include "TARVIdentifier.h"
#include "TARVString.h"

// A colour as the host keeps it: single-precision components, alpha the
// opacity.
class TARVRGBColor {
public:
    TARVRGBColor() = default;
    TARVRGBColor(double r, double g, double b, double a = 1.0)
        : r_(static_cast<float>(r)), g_(static_cast<float>(g)), b_(static_cast<float>(b)), a_(static_cast<float>(a)) {}
    double GetRed() const { return r_; }
    double GetGreen() const { return g_; }
    double GetBlue() const { return b_; }
    double GetAlpha() const { return a_; }

private:
    float r_ = 0.0f, g_ = 0.0f, b_ = 0.0f, a_ = 1.0f;
};

class TARVAttributeExporter {
public:
    TARVAttributeExporter() = default;
    TARVAttributeExporter(const TARVAttributeExporter&) = delete;
    TARVAttributeExporter& operator=(const TARVAttributeExporter&) = delete;
    virtual ~TARVAttributeExporter() = default;

    virtual QELMResult GetColor(const TARVIdentifier&, double& /*r*/, double& /*g*/, double& /*b*/, double& /*a*/) {
        return QELMResult(QELMResult::Failure);
    }
    // The layer's number (the host's id of it).
    virtual QELMResult GetLayer(const TARVIdentifier&, int& /*id*/) { return QELMResult(QELMResult::Failure); }
    virtual QELMResult GetName(const TARVIdentifier&, TARVString&) { return QELMResult(QELMResult::NotDone); }
    // In the host's length unit.
    virtual QELMResult GetLineWidth(const TARVIdentifier&, double&) { return QELMResult(QELMResult::Failure); }
    // A text naming the object in its file (its instance number).
    virtual QELMResult GetIdText(const TARVIdentifier&, TARVString&) { return QELMResult(QELMResult::NotDone); }
    virtual QELMResult GetLineStyle(const TARVIdentifier&, int& /*type*/) { return QELMResult(QELMResult::Failure); }
    // The name of the product the object belongs to.
    virtual QELMResult GetProductName(const TARVIdentifier&, TARVString&) { return QELMResult(QELMResult::NotDone); }
    virtual QELMResult GetLayerName(const TARVIdentifier&, TARVString&) { return QELMResult(QELMResult::Failure); }
};

// The attribute exporter a translator of this family derives from; its
// layer names are the family's own (IsKorvaneExporter).
class TARVVYKAttributeExporter : public TARVAttributeExporter {
public:
    virtual bool IsKorvaneExporter() const { return true; }
    // The shape (representation) that holds the body, as an object whose
    // own colour, layer and line are asked like any other's (it has no
    // name: the body's names it); `last` tells whether the shape was styled
    // after the body's own style, so that a reader that takes one colour
    // for both takes the shape's. NotDone, outputs untouched, when the body
    // lies in no shape that carries any of them.
    virtual QELMResult GetShapeOfBody(const TARVIdentifier& /*body*/, TARVIdentifier& /*shape*/, bool& /*last*/) {
        return QELMResult(QELMResult::NotDone);
    }
};

// GetShapeOfBody of an exporter of the translator's family: whether it
// handed a valid shape over; false for any other exporter or none.
inline bool TARVShapeOfBody(TARVAttributeExporter* exporter, const TARVIdentifier& body, TARVIdentifier& shape,
                            bool& last) {
    auto* family = dynamic_cast<TARVVYKAttributeExporter*>(exporter);
    return family && family->GetShapeOfBody(body, shape, last).IsSuccess() && shape.IsValid();
}
