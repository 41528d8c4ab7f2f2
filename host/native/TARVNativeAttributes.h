// The attributes the host model keeps on its bodies, faces, edges and
// vertices, and the model's own attribute exporter that answers them.
//
// Conventions:
//  - What is kept: what the source's attribute exporter answered with
//    Success for the object when Fill walked it (TARVAttributeExporter.h):
//    colour with alpha, layer id, layer name, name, line width, line type.
//    Each is kept or absent on its own; an empty name counts as absent.
//    Colours are kept as the host keeps them (TARVRGBColor, single
//    precision), so a colour read back is the float the source gave.
//  - Which objects: bodies, faces, edges and vertices. A lump answers its
//    body's attributes (as the read stage's lumps do); a body's shape
//    (GetShapeOfBody: "TARVNativeShape", its object the model's shape) its
//    own; other objects carry none.
//  - Answers of TARVNativeAttributeExporter: Success with the outputs
//    written for a kept attribute; NotDone, outputs untouched, for an
//    attribute the object does not carry, an identifier that is not an
//    object of the model, or one without object. It is of the translator's
//    family (IsKorvaneExporter), so a writer takes its layers.
#pragma once

#include "TARVAttributeExporter.h"

#include <unordered_map>

class TARVNativeBody;
class TARVNativeDocument;

class TARVNativeAttributes {
public:
    bool hasColor = false;
    TARVRGBColor color;
    bool hasLayer = false;
    int layer = -1;
    bool hasLayerName = false;
    TARVString layerName;
    bool hasName = false;
    TARVString name;
    bool hasLineWidth = false;
    double lineWidth = 0.0;
    bool hasLineStyle = false;
    int lineStyle = 0;

    // Whatever the exporter answers for the identifier (a null exporter
    // gives nothing).
    static TARVNativeAttributes Read(TARVAttributeExporter* exporter, const TARVIdentifier& id);
    bool Empty() const {
        return !hasColor && !hasLayer && !hasLayerName && !hasName && !hasLineWidth && !hasLineStyle;
    }
};

class TARVNativeAttributeExporter : public TARVVYKAttributeExporter {
public:
    // Answers for the document's objects; the document outlives it.
    explicit TARVNativeAttributeExporter(const TARVNativeDocument* document) : document_(document) {}

    QELMResult GetColor(const TARVIdentifier& id, double& r, double& g, double& b, double& a) override;
    QELMResult GetLayer(const TARVIdentifier& id, int& layer) override;
    QELMResult GetLayerName(const TARVIdentifier& id, TARVString& name) override;
    QELMResult GetName(const TARVIdentifier& id, TARVString& name) override;
    QELMResult GetLineWidth(const TARVIdentifier& id, double& width) override;
    QELMResult GetLineStyle(const TARVIdentifier& id, int& type) override;
    // The shape the model keeps for the body, with the body's shapeLast.
    QELMResult GetShapeOfBody(const TARVIdentifier& body, TARVIdentifier& shape, bool& last) override;

    // The attributes of the identifier's object; null when it names no
    // object of the model that carries attributes.
    const TARVNativeAttributes* Find(const TARVIdentifier& id);

private:
    // Indexes the objects of bodies, edges and vertices added since the
    // last call.
    void update();
    // out = the kept value when the object has it.
    template <class T>
    QELMResult answer(const TARVIdentifier& id, bool TARVNativeAttributes::*has, T TARVNativeAttributes::*value, T& out);

    const TARVNativeDocument* document_;
    std::unordered_map<const void*, const TARVNativeAttributes*> objects_;
    std::unordered_map<const void*, const TARVNativeBody*> bodies_;
    int bodiesSeen_ = 0;
    size_t edgesSeen_ = 0;
    size_t verticesSeen_ = 0;
};
