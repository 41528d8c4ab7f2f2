/*
 * Copies colour, line style, name and layer from a host's attribute exporter onto the elements
 * being written. Each single copy takes the same path: refuse unusable arguments, ask the
 * exporter, and if it answers, make an attribute from a prototype, fill it and attach it. The
 * composites run these copies in turn and fold their results together, while apply and applyShape
 * choose the copies from two options read at call time. Nothing passes from one copy to the next
 * except what is already attached to the element.
 */
#include "st_attribtransfer.h"

#include "TARVAttributeExporter.h"
#include "TARVOptions.h"
#include "TARVStringISO1030321.h"
#include "st_attrib.h"
#include "st_element.h"
#include "st_shaperep.h"
#include "st_tags.h"

namespace {

QELMResult refused() { return QELMResult(QELMResult::InvalidArgument); }

// The gate of the single copies: a null element or one of type DataType_Other is refused before
// the exporter is asked.
bool carriesAttributes(const St_DataElement* e) { return e && e->getDataType() != DataType_Other; }

// The component as the host keeps it, in single precision (kept in memory:
// the rounding must not be folded away).
double single(double v) {
    // Example: 0.1 comes back as about 0.10000000149. Without volatile, a compiler that works in
    // wider precision could keep the digits of the double.
    volatile float f = static_cast<float>(v);
    return f;
}

} // namespace

int St_AttribTransfer::hostLineTypeToFont(int type) {
    // Type 1, the continuous line, has no case of its own; it reaches font 0 through default, as
    // unknown types do.
    switch (type) {
    case 0: return 6;
    case 2: return 3;
    case 3: return 4;
    case 14: return 1;
    case 15: return 2;
    case 20: return 5;
    default: return 0;
    }
}

QELMResult St_AttribTransfer::transferColour(const TARVIdentifier& source, St_DataElement* element,
                                             TARVAttributeExporter* attributes) {
    if (!carriesAttributes(element) || !attributes) return refused();
    double r = 0, g = 0, b = 0, a = 1;
    const QELMResult asked = attributes->GetColor(source, r, g, b, a);
    // The exporter is asked before anything is made, so a source without a colour leaves the
    // element as it was and there is nothing to free.
    if (!asked.IsSuccess()) return asked;
    St_Attrib* made = St_Attrib::create(St_ColourAttrib(), element);
    // create returns the base class, so the kind is checked before use. An attribute of another
    // kind is deleted here, and delete on null does nothing, which covers a create that made none.
    auto* colour = dynamic_cast<St_ColourAttrib*>(made);
    if (!colour) {
        delete made;
        return QELMResult(QELMResult::AttributeNotMade);
    }
    // Marks the colour as the element's own and not handed down from a body; bodysLineAlone in the
    // attribute exporter reads this kind of flag through isColOwner.
    colour->setColOwner(true);
    colour->setColor(single(r), single(g), single(b));
    // The attribute is filled before it is attached, and from here on this function no longer
    // frees it.
    element->setAttrib(colour);
    return QELMResult(QELMResult::Success);
}

QELMResult St_AttribTransfer::transferLineStyle(const TARVIdentifier& source, St_DataElement* element,
                                                TARVAttributeExporter* attributes) {
    if (!carriesAttributes(element) || !attributes) return refused();
    double width = 0;
    // The width decides whether there is a line at all: if the exporter gives none, its result is
    // returned and the style is not asked.
    const QELMResult asked = attributes->GetLineWidth(source, width);
    if (!asked.IsSuccess()) return asked;
    int type = 1;
    // A missing style is no failure. A width of 0.35 without a style is stored as thickness 0.35
    // with font 0.
    const bool styled = attributes->GetLineStyle(source, type).IsSuccess();
    St_Attrib* made = St_Attrib::create(St_LineAttrib(), element);
    auto* line = dynamic_cast<St_LineAttrib*>(made);
    if (!line) {
        delete made;
        return QELMResult(QELMResult::AttributeNotMade);
    }
    line->setAttOwner(true);
    line->setFont(styled ? hostLineTypeToFont(type) : 0);
    // The width is stored as the double it came as; only colours go through single.
    line->setThickness(width);
    element->setAttrib(line);
    return QELMResult(QELMResult::Success);
}

QELMResult St_AttribTransfer::applyName(const TARVString& name, St_DataElement* element) {
    if (!element) return refused();
    // An empty name names nothing.
    if (name.isEmpty()) return QELMResult(QELMResult::NotDone);
    Zr_String encoded;
    // The text is encoded before the attribute is made, so a failed conversion can return with
    // nothing to clean up.
    const QELMResult converted = TARVStringISO1030321Writer::ConvertToASCII(name, encoded);
    if (!converted.IsSuccess()) return converted;
    St_Attrib* made = St_Attrib::create(St_NameAttrib(), element);
    auto* attribute = dynamic_cast<St_NameAttrib*>(made);
    if (!attribute) {
        delete made;
        return QELMResult(QELMResult::AttributeNotMade);
    }
    attribute->setStr(encoded.c_str());
    element->setAttrib(attribute);
    return QELMResult(QELMResult::Success);
}

QELMResult St_AttribTransfer::transferName(const TARVIdentifier& source, St_DataElement* element,
                                           TARVAttributeExporter* attributes) {
    if (!carriesAttributes(element) || !attributes) return refused();
    TARVString name;
    const QELMResult asked = attributes->GetName(source, name);
    if (!asked.IsSuccess()) return asked;
    return applyName(name, element);
}

QELMResult St_AttribTransfer::transferBodyName(const TARVIdentifier& source, St_DataElement* body,
                                               TARVAttributeExporter* attributes) {
    if (!carriesAttributes(body) || !attributes) return refused();
    TARVString name;
    const QELMResult asked = attributes->GetName(source, name);
    if (!asked.IsSuccess()) return asked;
    // The exporter is asked for the name once and the same text is attached to the body and to its
    // representation. A body that is no St_BodyTag, or has no representation, gets just its own
    // name; a failure on the body does not keep the representation from being named.
    QELMResult result = applyName(name, body);
    const auto* tag = dynamic_cast<const St_BodyTag*>(body);
    if (St_DataElement* rep = tag ? dynamic_cast<St_DataElement*>(tag->getBrep()) : nullptr)
        result &= applyName(name, rep);
    return result;
}

QELMResult St_AttribTransfer::transferLayer(const TARVIdentifier& source, St_DataElement* element,
                                            TARVAttributeExporter* attributes) {
    if (!carriesAttributes(element) || !attributes) return refused();
    // Layers are taken only from exporters of this family.
    const auto* family = dynamic_cast<const TARVVYKAttributeExporter*>(attributes);
    // An exporter of another class casts to null, and one of this class must still say yes itself.
    // Otherwise the result is Failure and no layer name is asked for.
    if (!family || !family->IsKorvaneExporter()) return QELMResult(QELMResult::Failure);
    TARVString name;
    const QELMResult asked = attributes->GetLayerName(source, name);
    if (!asked.IsSuccess()) return asked;
    if (name.isEmpty()) return QELMResult(QELMResult::NotDone);
    St_Attrib* made = St_Attrib::create(TARVStepLayerAttrib(), element);
    auto* layer = dynamic_cast<TARVStepLayerAttrib*>(made);
    if (!layer) {
        delete made;
        return QELMResult(QELMResult::NotDone);
    }
    // The layer takes the host's string as it is, while applyName encodes its text first.
    layer->SetLayerName(name);
    element->setAttrib(layer);
    return QELMResult(QELMResult::Success);
}

namespace {

// Colour, line style, name (the body's also on its representation) and,
// unless layers go separately, the layer; the first failure.
QELMResult allOf(const TARVIdentifier& source, St_DataElement* element, TARVAttributeExporter* attributes,
                 bool layersSeparately, bool body) {
    QELMResult result;
    // The right side of &= runs even after a failure, so a source without a colour still gets its
    // line style, name and layer. Turning this into a && chain would stop at the first missing
    // attribute.
    result &= St_AttribTransfer::transferColour(source, element, attributes);
    result &= St_AttribTransfer::transferLineStyle(source, element, attributes);
    result &= body ? St_AttribTransfer::transferBodyName(source, element, attributes)
                   : St_AttribTransfer::transferName(source, element, attributes);
    if (!layersSeparately) result &= St_AttribTransfer::transferLayer(source, element, attributes);
    return result;
}

} // namespace

QELMResult St_AttribTransfer::transferEntityAttribs(const TARVIdentifier& source, St_DataElement* element,
                                                    TARVAttributeExporter* attributes, bool layersSeparately) {
    return allOf(source, element, attributes, layersSeparately, false);
}

QELMResult St_AttribTransfer::transferBodyAttribs(const TARVIdentifier& source, St_DataElement* body,
                                                  TARVAttributeExporter* attributes, bool layersSeparately) {
    return allOf(source, body, attributes, layersSeparately, true);
}

QELMResult St_AttribTransfer::transferNameAndLayer(const TARVIdentifier& source, St_DataElement* element,
                                                   TARVAttributeExporter* attributes, bool layersSeparately) {
    // Colour and line style are left alone here; with layersSeparately on, the layer is left to a
    // separate transferEntityLayer call.
    QELMResult result = transferName(source, element, attributes);
    if (!layersSeparately) result &= transferLayer(source, element, attributes);
    return result;
}

QELMResult St_AttribTransfer::transferEntityLayer(const TARVIdentifier& source, St_DataElement* element,
                                                  TARVAttributeExporter* attributes) {
    return transferLayer(source, element, attributes);
}

QELMResult St_AttribTransfer::transferBodyLayer(const TARVIdentifier& source, St_DataElement* body,
                                                TARVAttributeExporter* attributes) {
    return transferLayer(source, body, attributes);
}

bool St_AttribTransfer::translateAttributes() {
    return TARVOptionUtils::GetBoolValue(
        TARVInternalOptionManager::GetOption(TARVString(TARVOptionName::Zunto_TranslateAttributes)), false);
}

bool St_AttribTransfer::layersSeparately() {
    return TARVOptionUtils::GetBoolValue(
        TARVInternalOptionManager::GetOption(TARVString(TARVOptionName::Zunto_Read_TransferLayerAttribs)), false);
}

void St_AttribTransfer::apply(const TARVIdentifier& source, St_DataElement* element,
                              TARVAttributeExporter* attributes, bool body) {
    if (!attributes || !element) return;
    // Read once so that both blocks below act on the same value and the layer is copied one time.
    // Both options on: the first block leaves the layer out and the second adds it. Only
    // translation on: the first block copies it. Only layers on: the second block runs alone.
    const bool layers = layersSeparately();
    if (translateAttributes()) {
        // The results of the copies are dropped, so an attribute the host does not have never
        // stops the caller.
        if (body) transferBodyAttribs(source, element, attributes, layers);
        else transferEntityAttribs(source, element, attributes, layers);
    }
    if (layers) {
        if (body) transferBodyLayer(source, element, attributes);
        else transferEntityLayer(source, element, attributes);
    }
}

void St_AttribTransfer::applyShape(const TARVIdentifier& shape, St_DataElement* rep, TARVAttributeExporter* attributes) {
    if (!attributes || !rep) return;
    const bool layers = layersSeparately();
    if (translateAttributes()) {
        transferColour(shape, rep, attributes);
        transferLineStyle(shape, rep, attributes);
    }
    // One call serves both options, so the layer is not attached twice when both are on.
    if (layers || translateAttributes()) transferLayer(shape, rep, attributes);
}
