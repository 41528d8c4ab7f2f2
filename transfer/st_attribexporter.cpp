/*
 * Answers a host's questions about colour, layer, line, name and id by turning an identifier back
 * into the element it was made from and reading that element. The identifier's type name decides
 * the cast, the tag then reports its element to an St_AttribCallBack, and a small chooser picks
 * among the primary element, the free edge and the free face. Shape identifiers made by
 * GetShapeOfBody skip the callback, since they already point at a representation. The colour,
 * layer and line getters read into locals first, so a failed call leaves the caller's arguments as
 * they were.
 */
#include "st_attribexporter.h"

#include "TARVStringISO1030321.h"
#include "st_attribvisitors.h"
#include "st_element.h"
#include "st_group.h"
#include "st_optiondoc.h"
#include "st_presentationmgr.h"
#include "st_ref.h"
#include "st_shaperep.h"
#include "st_tags.h"

#include <cstdio>

namespace {

QELMResult failure() { return QELMResult(QELMResult::Failure); }

// The tag behind an identifier the stages handed out, by its type name.
const St_EntityTag* entityOf(const TARVIdentifier& id) {
    // GetObject gives an untyped pointer, so each branch has to cast to the very class whose
    // pointer went in; the return then converts to St_EntityTag with whatever address change that
    // needs. A geometry name such as TARVCurve3D matches no branch and gives null.
    void* o = id.GetObject();
    if (!o) return nullptr;
    if (id.HasTypeName("St_BodyTag")) return static_cast<St_BodyTag*>(o);
    if (id.HasTypeName("St_LumpTag")) return static_cast<St_LumpTag*>(o);
    if (id.HasTypeName("St_ShellTag")) return static_cast<St_ShellTag*>(o);
    if (id.HasTypeName("St_FaceTag")) return static_cast<St_FaceTag*>(o);
    if (id.HasTypeName("St_LoopTag")) return static_cast<St_LoopTag*>(o);
    if (id.HasTypeName("St_CoedgeTag")) return static_cast<St_CoedgeTag*>(o);
    // TARVWireEdge is the name GetWireFromBody puts on an St_EdgeTag, so both names lead to the
    // same cast.
    if (id.HasTypeName("St_EdgeTag") || id.HasTypeName("TARVWireEdge")) return static_cast<St_EdgeTag*>(o);
    if (id.HasTypeName("St_VertexTag")) return static_cast<St_VertexTag*>(o);
    return nullptr;
}

// GetShapeOfBody writes this name and shapeOf looks for it, so the two must stay in step.
constexpr const char* kShapeType = "St_BrepShapeRep";

// The representation of a shape identifier (GetShapeOfBody), else null.
const St_DataElement* shapeOf(const TARVIdentifier& id) {
    return id.HasTypeName(kShapeType) ? static_cast<const St_DataElement*>(id.GetObject()) : nullptr;
}

// What the identifier's tag reports; false for an identifier of no tag.
bool visit(const TARVIdentifier& id, St_AttribCallBack& found) {
    // True means a tag was found and asked, not that it reported an element; callers still test
    // what the callback holds.
    const St_EntityTag* tag = entityOf(id);
    if (!tag) return false;
    tag->traverse(&found);
    return true;
}

bool option(TARVOption* holder) { return holder && TARVOptionUtils::GetBoolValue(holder, false); }

// The product text of a representation, when it has one.
Zr_String productText(const St_BrepShapeRep* rep) { return rep ? rep->getProductIdStr() : Zr_String(); }

// Null or empty text gives NotDone and leaves out untouched, so an unnamed element never reaches
// the converter.
QELMResult decoded(const Zr_String& text, TARVString& out) {
    if (text.isNull() || text.str().empty()) return QELMResult(QELMResult::NotDone);
    return TARVStringISO1030321Reader::ConvertFromASCII(text, out);
}

Zr_String labelOf(const St_DataElement* e) {
    const char* label = e ? e->getLabel() : nullptr;
    return label ? Zr_String(label) : Zr_String();
}

const St_BrepShapeRep* repOfBody(const St_DataElement* e) {
    const auto* body = dynamic_cast<const St_BodyTag*>(e);
    return body ? body->getBrep() : nullptr;
}

} // namespace

// St_AttribTransfer::hostLineTypeToFont is the way back for fonts 0 to 6: font 4 gives type 3,
// which gives font 4 again. A font outside that range becomes type 1 and so comes back as 0.
int TARVStepAttributeExporter::hostLineType(int font) {
    switch (font) {
    case 0: return 1;
    case 1: return 14;
    case 2: return 15;
    case 3: return 2;
    case 4: return 3;
    case 5: return 20;
    case 6: return 0;
    default: return 1;
    }
}

QELMResult TARVStepAttributeExporter::GetColor(const TARVIdentifier& id, double& r, double& g, double& b, double& a) {
    // Assembly components carry no colour of their own.
    if (id.HasTypeName("St_PartPlacement") || id.HasTypeName("St_ShapeContainerRef")) return failure();
    St_AttribCallBack found;
    const St_DataElement* e = shapeOf(id);
    if (!e && !visit(id, found)) return failure();
    double red = 0, green = 0, blue = 0;
    // The free face is asked before the free edge here, while layered takes the edge first.
    if (!e) e = found.getElement();
    if (!e) e = found.getFreeSurf();
    if (!e) e = found.getFreeCurveEdge();
    if (!e || !e->getColor(red, green, blue)) return failure();
    const TARVRGBColor colour(red, green, blue, 1.0);
    r = colour.GetRed();
    g = colour.GetGreen();
    b = colour.GetBlue();
    a = colour.GetAlpha();
    return QELMResult(QELMResult::Success);
}

namespace {

// The first of the primary element, the free edge and the free face.
const St_DataElement* layered(const St_AttribCallBack& found) {
    if (found.getElement()) return found.getElement();
    if (found.getFreeCurveEdge()) return found.getFreeCurveEdge();
    return found.getFreeSurf();
}

// The primary element, else the free edge (free faces carry no line).
const St_DataElement* lined(const St_AttribCallBack& found) {
    return found.getElement() ? found.getElement() : found.getFreeCurveEdge();
}

} // namespace

QELMResult TARVStepAttributeExporter::GetLayer(const TARVIdentifier& id, int& layer) {
    St_AttribCallBack found;
    const St_DataElement* e = shapeOf(id);
    if (!e && !visit(id, found)) return failure();
    if (!e) e = layered(found);
    // The layer is read into a local so that the caller's value survives a failure; an element
    // without a layer and a missing element both end in Failure.
    int got = -1;
    if (!e || !e->GetLayerId(got)) return failure();
    layer = got;
    return QELMResult(QELMResult::Success);
}

QELMResult TARVStepAttributeExporter::GetLayerName(const TARVIdentifier& id, TARVString& name) {
    St_AttribCallBack found;
    const St_DataElement* e = shapeOf(id);
    if (!e && !visit(id, found)) return failure();
    if (!e) e = layered(found);
    TARVString got;
    if (!e || !e->GetLayerName(got)) return failure();
    name = got;
    return QELMResult(QELMResult::Success);
}

namespace {

// An edge's or face's line handed down from its body (owner off) without a
// colour handed down with it: it is the body's, which answers it itself; the
// element's own curve style would have to invent a colour for it.
bool bodysLineAlone(const St_DataElement* e) {
    // Example: an edge whose line attribute has isAttOwner off and which has no colour attribute
    // gives true, so curveProp refuses it. If it also has a colour attribute with isColOwner off,
    // both were handed down together, the result is false and the edge answers for itself.
    if (!St_IsAnyOf<St_EdgeTag, St_FaceTag>(e)) return false;
    const auto* sup = St_Cast<St_SupElement>(e);
    const St_LineAttrib* line = sup ? St_AttribAccess::line(sup->attribs()) : nullptr;
    if (!line || line->isAttOwner()) return false;
    const St_ColourAttrib* colour = St_AttribAccess::colour(sup->attribs());
    return !colour || colour->isColOwner();
}

// The curve properties of the identifier's element, else its free edge's.
bool curveProp(const TARVIdentifier& id, double& thickness, int& font) {
    St_AttribCallBack found;
    const St_DataElement* e = shapeOf(id);
    if (!e && !visit(id, found)) return false;
    if (!e) e = lined(found);
    // Width and font are fetched as a pair, so GetLineWidth and GetLineStyle succeed or fail
    // together for the same identifier.
    return e && e->getCurveProp(thickness, font) && !bodysLineAlone(e);
}

} // namespace

QELMResult TARVStepAttributeExporter::GetLineWidth(const TARVIdentifier& id, double& width) {
    double thickness = 0;
    int font = 0;
    if (!curveProp(id, thickness, font)) return failure();
    width = thickness;
    return QELMResult(QELMResult::Success);
}

QELMResult TARVStepAttributeExporter::GetLineStyle(const TARVIdentifier& id, int& type) {
    double thickness = 0;
    int font = 0;
    if (!curveProp(id, thickness, font)) return failure();
    type = hostLineType(font);
    return QELMResult(QELMResult::Success);
}

QELMResult TARVStepAttributeExporter::GetShapeOfBody(const TARVIdentifier& body, TARVIdentifier& shape, bool& last) {
    if (!body.HasTypeName("St_BodyTag") || !body.GetObject()) return QELMResult(QELMResult::NotDone);
    const auto* tag = static_cast<const St_BodyTag*>(body.GetObject());
    St_BrepShapeRep* rep = tag->getBrep();
    double r = 0, g = 0, b = 0, width = 0;
    int font = 0, layer = -1;
    TARVString layerName;
    // The four questions test only whether something is there; their values are dropped and the
    // chain stops at the first yes. A representation with none of them is not offered as a shape.
    if (!rep || !(rep->getColor(r, g, b) || rep->getCurveProp(width, font) || rep->GetLayerId(layer) ||
                  rep->GetLayerName(layerName)))
        return QELMResult(QELMResult::NotDone);
    // The conversion must come before the pointer is stored as void*, because shapeOf casts it
    // back to St_DataElement*; an St_BrepShapeRep* stored as it is could be a different address.
    auto* element = static_cast<St_DataElement*>(rep);
    shape = TARVIdentifier(element, TARVIdentifier::Unknown, nullptr, kShapeType);
    last = !St_BodyStyledAfterItsShape(element, dynamic_cast<const St_DataElement*>(tag));
    return QELMResult(QELMResult::Success);
}

QELMResult TARVStepAttributeExporter::GetIdText(const TARVIdentifier& id, TARVString& text) {
    St_AttribCallBack found;
    if (!visit(id, found)) return failure();
    const int number = found.getElement() ? found.getElement()->getID() : found.getId();
    // The longest int, -2147483648, takes 11 characters plus the closing zero, so 16 are enough.
    char buf[16];
    std::snprintf(buf, sizeof buf, "%d", number);
    text = TARVString(buf);
    return QELMResult(QELMResult::Success);
}

QELMResult TARVStepAttributeExporter::GetName(const TARVIdentifier& id, TARVString& name) {
    if (!id.GetObject()) return failure();
    // Selection sets are told by their entity type text, not by the type names entityOf knows, so
    // they are dealt with before the visit.
    if (id.HasEntityTypeText("selection_set")) {
        // The host names a selection set by its assignment handle (as the
        // document hands it out); an element of another class under that
        // text names no set.
        const auto* handle = static_cast<const St_AppGroupAssign*>(id.GetObject());
        const auto* set = dynamic_cast<const St_AppGroupAssign*>(static_cast<const St_DataElement*>(handle));
        if (!set) return failure();
        return decoded(set->getGroupName(), name);
    }
    St_AttribCallBack found;
    if (!visit(id, found)) return failure();
    const St_DataElement* e = found.getElement();
    if (!e) return QELMResult(QELMResult::NotDone);
    const bool productIds = option(St_OptionDoc::TranslateProductIdAttributes);
    Zr_String text;
    switch (e->getDataType()) {
    case DataType_ShapeRep:
        if (productIds) text = productText(dynamic_cast<const St_BrepShapeRep*>(e));
        if (text.isNull() || text.str().empty()) text = labelOf(e);
        break;
    case DataType_Body:
        // Example with this option off: an empty label and the product text "Plate" give "Plate".
        // With it on there is no second choice: whichever text is picked is final, and if it is
        // empty the answer is NotDone.
        if (!option(St_OptionDoc::OptionProductID)) {
            text = labelOf(e);
            if (text.isNull() || text.str().empty()) text = productText(repOfBody(e));
        } else if (repOfBody(e) && productIds) {
            text = productText(repOfBody(e));
        } else {
            text = labelOf(e);
        }
        break;
    default:
        text = labelOf(e);
        break;
    }
    return decoded(text, name);
}

QELMResult TARVStepAttributeExporter::GetProductName(const TARVIdentifier& id, TARVString& name) {
    St_AttribCallBack found;
    if (!visit(id, found)) return failure();
    const St_DataElement* e = found.getElement();
    if (!e) return QELMResult(QELMResult::NotDone);
    Zr_String text;
    // With the option off, a body that has a representation gives its product text and does not
    // fall back to the label, where GetName would try the label first. With the option on, the
    // label is given.
    if (e->getDataType() == DataType_Body && !option(St_OptionDoc::OptionProductID) && repOfBody(e))
        text = productText(repOfBody(e));
    else
        text = labelOf(e);
    return decoded(text, name);
}
