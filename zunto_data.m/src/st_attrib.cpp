#include "st_attrib.h"

#include "TARVStringISO1030321.h"
#include "st_colour.h"
#include "st_element.h"

#include <cstring>
#include <new>

namespace {

bool hasTag(const St_Attrib* a, const char* tag) {
    const char* n = a ? a->getName() : nullptr;
    return n && std::strcmp(n, tag) == 0;
}

// The owner flag of a colour or line attribute.
bool isOwn(const St_Attrib* a) {
    if (const St_ColourAttrib* c = St_AttribAccess::asColour(a)) return c->isColOwner();
    if (const St_LineAttrib* l = St_AttribAccess::asLine(a)) return l->isAttOwner();
    return false;
}

template <typename Pred>
long firstIndex(const St_AttribAccess::List& list, Pred pred) {
    for (size_t i = 0; i < list.size(); ++i)
        if (list[i] && pred(list[i])) return static_cast<long>(i);
    return -1;
}

void removeAndDelete(St_AttribAccess::List& list, long i) {
    if (i < 0) return;
    St_Attrib* old = list[static_cast<size_t>(i)];
    list.remove(static_cast<size_t>(i));
    delete old;
}

} // namespace

St_Attrib::~St_Attrib() = default;

bool St_Attrib::isOfType(const St_Attrib& other) const { return hasTag(&other, getName()); }

St_Attrib* St_NameAttrib::clone(St_DataElement* element) const {
    auto* a = new (std::nothrow) St_NameAttrib(*this);
    if (a) a->setElm(element);
    return a;
}

St_Attrib* St_ColourAttrib::clone(St_DataElement* element) const {
    auto* a = new (std::nothrow) St_ColourAttrib(*this);
    if (a) a->setElm(element);
    return a;
}

St_Attrib* St_LineAttrib::clone(St_DataElement* element) const {
    auto* a = new (std::nothrow) St_LineAttrib(*this);
    if (a) a->setElm(element);
    return a;
}

int St_LineAttrib::getFontType(const char* name) {
    if (!name) return NoFont;
    static const struct {
        const char* lower;
        const char* upper;
        St_LineType code;
    } fonts[] = {{"continuous", "CONTINUOUS", Continuous},
                 {"chain", "CHAIN", Chain},
                 {"chain double dash", "CHAIN DOUBLE DASH", ChainDoubleDash},
                 {"dashed", "DASHED", Dashed},
                 {"dotted", "DOTTED", Dotted}};
    for (const auto& f : fonts)
        if (std::strcmp(name, f.lower) == 0 || std::strcmp(name, f.upper) == 0) return f.code;
    return NoFont;
}

TARVStepLayerAttrib::TARVStepLayerAttrib(St_DataElement* element, const St_LayerSource* assignment)
    : St_Attrib(element), assignment_(assignment) {
    if (!assignment) return;
    TARVStringISO1030321Reader::ConvertFromASCII(assignment->layerName(), name_);
    TARVStringISO1030321Reader::ConvertFromASCII(assignment->layerDescription(), description_);
    id_ = assignment->layerId();
}

St_Attrib* TARVStepLayerAttrib::clone(St_DataElement* element) const {
    return new (std::nothrow) TARVStepLayerAttrib(element, assignment_);
}

TARVStepLayerAttrib* TARVStepLayerAttrib::CreateLayerAttrib(const St_LayerSource* assignment, St_DataElement* element) {
    return new (std::nothrow) TARVStepLayerAttrib(element, assignment);
}

// --- utilities ------------------------------------------------------------------

void St_ColourAttribUtil::setColAtt(St_DataElement* element, const St_ColElemType* colour, bool owner) {
    if (!element || !colour || !colour->set) return;
    const int32_t kind = colour->getKind();
    if (kind == St_ColElemType::None || kind != element->getDataType()) return;
    const St_ColElemType* source = colour;
    if (kind == St_ColElemType::Body) {
        // A body's colour is that of its surfaces.
        const auto* body = dynamic_cast<const St_BodyColour*>(colour);
        if (!body) return;
        source = &body->surfColour;
    }
    St_ColourAttrib proto;
    proto.setColor(source->red, source->green, source->blue);
    proto.setColOwner(owner);
    element->setAttrib(St_Attrib::create(proto, element));
}

void St_LineAttribUtil::setLineAtt(St_DataElement* element, double thickness, int font, bool owner) {
    if (!element) return;
    St_LineAttrib proto;
    proto.setThickness(thickness);
    proto.setFont(font);
    proto.setAttOwner(owner);
    element->setAttrib(St_Attrib::create(proto, element));
}

// --- attribute lists --------------------------------------------------------------

const St_ColourAttrib* St_AttribAccess::asColour(const St_Attrib* a) {
    return hasTag(a, St_ColourAttrib::kTag) ? dynamic_cast<const St_ColourAttrib*>(a) : nullptr;
}

const St_LineAttrib* St_AttribAccess::asLine(const St_Attrib* a) {
    return hasTag(a, St_LineAttrib::kTag) ? dynamic_cast<const St_LineAttrib*>(a) : nullptr;
}

const TARVStepLayerAttrib* St_AttribAccess::asLayer(const St_Attrib* a) {
    return hasTag(a, TARVStepLayerAttrib::kTag) ? dynamic_cast<const TARVStepLayerAttrib*>(a) : nullptr;
}

void (*St_AttribAccess::styleRequest)(St_DataElement*, const St_Attrib&) = nullptr;

void St_AttribAccess::attach(List& list, St_DataElement* element, St_Attrib* attrib) {
    if (!attrib || list.contains(attrib)) return;
    attrib->setElm(element);
    const bool colour = asColour(attrib) != nullptr;
    const bool line = !colour && asLine(attrib) != nullptr;
    if (line || colour) {
        const long old = line ? firstIndex(list, [](const St_Attrib* a) { return asLine(a) != nullptr; })
                              : firstIndex(list, [](const St_Attrib* a) { return asColour(a) != nullptr; });
        if (old >= 0) {
            // A value passed on from an enclosing element never replaces one
            // already there; the element's own value always does.
            if (!isOwn(attrib)) {
                delete attrib;
                return;
            }
            removeAndDelete(list, old);
        }
        list.append(attrib);
        if (styleRequest) styleRequest(element, *attrib);
        return;
    }
    if (const TARVStepLayerAttrib* layer = asLayer(attrib)) {
        // One attribute per layer: per assignment, and one set by the host.
        const St_LayerSource* source = layer->getLayerAssign();
        const long same = firstIndex(list, [source](const St_Attrib* a) {
            const TARVStepLayerAttrib* l = asLayer(a);
            return l && l->getLayerAssign() == source;
        });
        if (same >= 0 && source) {
            delete attrib;
            return;
        }
        removeAndDelete(list, same);
    }
    list.append(attrib);
}

void St_AttribAccess::deleteAll(List& list) {
    for (St_Attrib* a : list) delete a;
    list.clear();
}

St_Attrib* St_AttribAccess::first(const List& list, const St_Attrib& kind) {
    const char* tag = kind.getName();
    if (!tag) return nullptr;
    const long i = firstIndex(list, [tag](const St_Attrib* a) { return hasTag(a, tag); });
    return i < 0 ? nullptr : list[static_cast<size_t>(i)];
}

const St_ColourAttrib* St_AttribAccess::colour(const List& list) {
    const long i = firstIndex(list, [](const St_Attrib* a) { return asColour(a) != nullptr; });
    return i < 0 ? nullptr : asColour(list[static_cast<size_t>(i)]);
}

const St_LineAttrib* St_AttribAccess::line(const List& list) {
    const long i = firstIndex(list, [](const St_Attrib* a) { return asLine(a) != nullptr; });
    return i < 0 ? nullptr : asLine(list[static_cast<size_t>(i)]);
}

const TARVStepLayerAttrib* St_AttribAccess::layer(const List& list) {
    const long i = firstIndex(list, [](const St_Attrib* a) { return asLayer(a) != nullptr; });
    return i < 0 ? nullptr : asLayer(list[static_cast<size_t>(i)]);
}

bool St_AttribAccess::getColor(const List& list, double& r, double& g, double& b) {
    const St_ColourAttrib* c = colour(list);
    if (!c) return false;
    c->getColor(r, g, b);
    return true;
}

bool St_AttribAccess::getCurveProp(const List& list, double& thickness, int& font) {
    const St_LineAttrib* l = line(list);
    if (!l) return false;
    thickness = l->getThickness();
    font = l->getFont();
    return true;
}

bool St_AttribAccess::getLayerName(const List& list, TARVString& name) {
    const TARVStepLayerAttrib* l = layer(list);
    if (!l) return false;
    name = l->GetLayerName();
    return true;
}

TARVDynamicArray<TARVString> St_AttribAccess::layerNames(const List& list) {
    TARVDynamicArray<TARVString> out;
    for (const St_Attrib* a : list)
        if (const TARVStepLayerAttrib* l = asLayer(a)) out.append(l->GetLayerName());
    return out;
}

bool St_AttribAccess::getLayerId(const List& list, int& id) {
    id = -1;
    const TARVStepLayerAttrib* l = layer(list);
    if (!l) return false;
    id = l->GetLayerId();
    return true;
}
