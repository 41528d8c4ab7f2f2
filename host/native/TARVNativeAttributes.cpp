#include "TARVNativeAttributes.h"

#include "TARVNativeModel.h"

namespace {

QELMResult done() { return QELMResult(QELMResult::Success); }
QELMResult notDone() { return QELMResult(QELMResult::NotDone); }

} // namespace

TARVNativeAttributes TARVNativeAttributes::Read(TARVAttributeExporter* exporter, const TARVIdentifier& id) {
    TARVNativeAttributes out;
    if (!exporter || !id.IsValid()) return out;
    double r = 0.0, g = 0.0, b = 0.0, a = 1.0;
    if (exporter->GetColor(id, r, g, b, a).IsSuccess()) {
        out.hasColor = true;
        out.color = TARVRGBColor(r, g, b, a);
    }
    int layer = -1;
    if (exporter->GetLayer(id, layer).IsSuccess()) {
        out.hasLayer = true;
        out.layer = layer;
    }
    TARVString text;
    if (exporter->GetLayerName(id, text).IsSuccess()) {
        out.hasLayerName = true;
        out.layerName = text;
    }
    text = TARVString();
    if (exporter->GetName(id, text).IsSuccess() && !text.isEmpty()) {
        out.hasName = true;
        out.name = text;
    }
    double width = 0.0;
    if (exporter->GetLineWidth(id, width).IsSuccess()) {
        out.hasLineWidth = true;
        out.lineWidth = width;
    }
    int type = 0;
    if (exporter->GetLineStyle(id, type).IsSuccess()) {
        out.hasLineStyle = true;
        out.lineStyle = type;
    }
    return out;
}

void TARVNativeAttributeExporter::update() {
    if (!document_) return;
    const int bodies = document_->GetNumberOfBodies();
    for (; bodiesSeen_ < bodies; ++bodiesSeen_) {
        const TARVNativeBody* body = document_->GetBody(bodiesSeen_);
        objects_.emplace(body, &body->attributes);
        bodies_.emplace(body, body);
        if (body->shape) objects_.emplace(body->shape, &body->shape->attributes);
        for (const auto& lump : body->lumps) objects_.emplace(lump.get(), &body->attributes);
        for (const TARVNativeFace* face : body->faces()) objects_.emplace(face, &face->attributes);
    }
    const auto& edges = document_->edges();
    for (; edgesSeen_ < edges.size(); ++edgesSeen_) objects_.emplace(edges[edgesSeen_].get(), &edges[edgesSeen_]->attributes);
    const auto& vertices = document_->vertices();
    for (; verticesSeen_ < vertices.size(); ++verticesSeen_)
        objects_.emplace(vertices[verticesSeen_].get(), &vertices[verticesSeen_]->attributes);
}

const TARVNativeAttributes* TARVNativeAttributeExporter::Find(const TARVIdentifier& id) {
    if (!id.IsValid()) return nullptr;
    update();
    const auto found = objects_.find(id.GetObject());
    return found == objects_.end() ? nullptr : found->second;
}

QELMResult TARVNativeAttributeExporter::GetShapeOfBody(const TARVIdentifier& body, TARVIdentifier& shape, bool& last) {
    if (!body.IsValid()) return notDone();
    update();
    const auto found = bodies_.find(body.GetObject());
    if (found == bodies_.end() || !found->second->shape) return notDone();
    shape = TARVIdentifier(const_cast<TARVNativeShape*>(found->second->shape), TARVIdentifier::Unknown, this,
                           "TARVNativeShape");
    last = found->second->shapeLast;
    return done();
}

QELMResult TARVNativeAttributeExporter::GetColor(const TARVIdentifier& id, double& r, double& g, double& b, double& a) {
    const TARVNativeAttributes* at = Find(id);
    if (!at || !at->hasColor) return notDone();
    r = at->color.GetRed();
    g = at->color.GetGreen();
    b = at->color.GetBlue();
    a = at->color.GetAlpha();
    return done();
}

template <class T>
QELMResult TARVNativeAttributeExporter::answer(const TARVIdentifier& id, bool TARVNativeAttributes::*has,
                                               T TARVNativeAttributes::*value, T& out) {
    const TARVNativeAttributes* at = Find(id);
    if (!at || !(at->*has)) return notDone();
    out = at->*value;
    return done();
}

QELMResult TARVNativeAttributeExporter::GetLayer(const TARVIdentifier& id, int& layer) {
    return answer(id, &TARVNativeAttributes::hasLayer, &TARVNativeAttributes::layer, layer);
}

QELMResult TARVNativeAttributeExporter::GetLayerName(const TARVIdentifier& id, TARVString& name) {
    return answer(id, &TARVNativeAttributes::hasLayerName, &TARVNativeAttributes::layerName, name);
}

QELMResult TARVNativeAttributeExporter::GetName(const TARVIdentifier& id, TARVString& name) {
    return answer(id, &TARVNativeAttributes::hasName, &TARVNativeAttributes::name, name);
}

QELMResult TARVNativeAttributeExporter::GetLineWidth(const TARVIdentifier& id, double& width) {
    return answer(id, &TARVNativeAttributes::hasLineWidth, &TARVNativeAttributes::lineWidth, width);
}

QELMResult TARVNativeAttributeExporter::GetLineStyle(const TARVIdentifier& id, int& type) {
    return answer(id, &TARVNativeAttributes::hasLineStyle, &TARVNativeAttributes::lineStyle, type);
}
