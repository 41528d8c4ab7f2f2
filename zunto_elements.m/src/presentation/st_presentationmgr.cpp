/*
 * Collects colour and line requests on elements and turns them into styled items for writing;
 * after reading, it carries the styles of the records back onto the elements. On the write side
 * createStyledItem merges the requests into one record per element, and buildPresentation makes
 * the style records from them in order. On the read side the representations and models are only
 * filed at first, and fix later gathers their styled items and applies them. Both managers'
 * instance() prefers the managers of the document at work to the shared ones, so the manager
 * reached depends on when it is called.
 */
#include "st_presentationmgr.h"

#include "st_attrib.h"
#include "st_colours.h"
#include "st_curvestyle.h"
#include "st_documentlink.h"
#include "st_draughtingmodel.h"
#include "st_element.h"
#include "st_fillstyle.h"
#include "st_pointstyle.h"
#include "st_shaperep.h"
#include "st_srfstyleelem.h"
#include "st_styleditem.h"
#include "st_surfacestyle.h"

#include <algorithm>
#include <memory>
#include <new>
#include <vector>

namespace {

St_MechDesGeomPresRepMgr& builtInMechMgr() {
    // Never destroyed: elements of static objects may outlive any order of
    // destruction at exit.
    static St_MechDesGeomPresRepMgr* m = new St_MechDesGeomPresRepMgr();
    return *m;
}

// The installed manager, not owned; null means the built-in one. The destructor clears it so that
// instance() cannot return a destroyed manager.
St_MechDesGeomPresRepMgr* g_mechMgr = nullptr;

// The managers of the document at work, or null.
St_PresentationMgrs* atWork() {
    St_DocumentLink* doc = St_DocumentLink::atWork();
    return doc ? doc->presentation() : nullptr;
}

// Colours and curve styles attached to elements ask the manager for their
// styled item from the library's load on.
struct St_StyleRequests {
    St_StyleRequests() {
        St_AttribAccess::styleRequest = [](St_DataElement* element, const St_Attrib& attrib) {
            // The manager is looked up at each request, not once at load, so a request goes to the
            // document at work at that moment.
            St_MechDesGeomPresRepMgr::instance().createStyledItem(element, attrib);
        };
    }
} g_styleRequests;

St_StyleKind styleOf(DataType type) {
    switch (type) {
    case DataType_ShapeRep:
    case DataType_Body:
    case DataType_Surface: return St_StyleKind::Surface;
    case DataType_Curve: return St_StyleKind::Curve;
    case DataType_Point: return St_StyleKind::Point;
    default: return St_StyleKind::None;
    }
}

} // namespace

St_MechDesGeomPresRepMgr::~St_MechDesGeomPresRepMgr() {
    if (g_mechMgr == this) g_mechMgr = nullptr;
}

St_MechDesGeomPresRepMgr& St_MechDesGeomPresRepMgr::instance() {
    if (St_PresentationMgrs* own = atWork()) return own->geometric();
    return g_mechMgr ? *g_mechMgr : builtInMechMgr();
}

St_MechDesGeomPresRepMgr& St_MechDesGeomPresRepMgr::of(St_DocumentLink* doc) {
    if (St_PresentationMgrs* own = doc ? doc->presentation() : nullptr) return own->geometric();
    return instance();
}

// The answer is never null, so a caller can put the former manager back by installing it again.
// Installing null returns to the built-in one. A document at work with its own managers still
// comes first in instance().
St_MechDesGeomPresRepMgr* St_MechDesGeomPresRepMgr::install(St_MechDesGeomPresRepMgr* mgr) {
    St_MechDesGeomPresRepMgr* previous = g_mechMgr ? g_mechMgr : &builtInMechMgr();
    g_mechMgr = mgr;
    return previous;
}

// These are emptied together because index_ holds positions in items_ and built_ counts into it;
// clearing one alone would leave the others pointing at the wrong records. The elements themselves
// are not deleted.
void St_MechDesGeomPresRepMgr::purge() {
    reps_.clear();
    filed_.clear();
    items_.clear();
    index_.clear();
    built_ = 0;
}

void St_MechDesGeomPresRepMgr::insMechDesRep(St_DataElement* rep) {
    // The set refuses a representation filed twice, while the array keeps the filing order that
    // fix follows.
    if (rep && filed_.insert(rep).second) reps_.append(rep);
}

void St_MechDesGeomPresRepMgr::createStyledItem(St_DataElement* element, const St_Attrib& attrib) {
    if (!element || readFlag_) return;
    const DataType type = element->getDataType();
    if (type == DataType_Other) return;
    if (const St_ColourAttrib* c = St_AttribAccess::asColour(&attrib)) addColour(element, styleOf(type), *c);
    else if (const St_LineAttrib* l = St_AttribAccess::asLine(&attrib)) createAndAddLineAtt(element, *l);
    else return;
    // The type is stored after the record exists, as itemFor sets only the element. styledItemOf
    // chooses the style records by this type.
    auto it = index_.find(element);
    if (it != index_.end()) items_[it->second].type = type;
}

// One record per element, in order of first request: a colour and then a line for the same element
// fill the same record and end in one styled item. Use the reference before another record is
// appended, since the array may move its contents.
St_StyledItemRequest& St_MechDesGeomPresRepMgr::itemFor(St_DataElement* element) {
    auto it = index_.find(element);
    if (it != index_.end()) return items_[it->second];
    index_.emplace(element, items_.size());
    St_StyledItemRequest item;
    item.element = element;
    items_.append(item);
    return items_.back();
}

void St_MechDesGeomPresRepMgr::addColour(St_DataElement* element, St_StyleKind style, const St_ColourAttrib& attrib) {
    St_StyledItemRequest& item = itemFor(element);
    item.hasColour = true;
    item.style = style;
    attrib.getColor(item.red, item.green, item.blue);
}

void St_MechDesGeomPresRepMgr::createAndAddLineAtt(St_DataElement* element, const St_LineAttrib& attrib) {
    if (!element) return;
    St_StyledItemRequest& item = itemFor(element);
    item.hasLine = true;
    item.thickness = attrib.getThickness();
    item.font = attrib.getFont();
}

// Moves the element's record up to just before the other's, shifting those between down by one.
// With A, B, C, D, placing D before B (a = 1, b = 3) gives A, D, B, C, and index_ is corrected for
// each record moved. Nothing happens if either has no record or the element already stands first.
void St_MechDesGeomPresRepMgr::placeBefore(const St_DataElement* element, const St_DataElement* other) {
    auto from = index_.find(element), to = index_.find(other);
    if (from == index_.end() || to == index_.end()) return;
    const size_t a = to->second, b = from->second;
    // Slots below built_ have already been built. Moving a record into one would push a built
    // record past the mark to be built again, and the moved one would be skipped.
    if (b <= a || a < built_) return;
    const St_StyledItemRequest moved = items_[b];
    for (size_t i = b; i > a; --i) {
        items_[i] = items_[i - 1];
        index_[items_[i].element] = i;
    }
    items_[a] = moved;
    index_[moved.element] = a;
}

const St_StyledItemRequest* St_MechDesGeomPresRepMgr::styledItemFor(const St_DataElement* element) const {
    auto it = index_.find(element);
    return it == index_.end() ? nullptr : &items_[it->second];
}

St_DraughtingModelRepMgr& St_DraughtingModelRepMgr::instance() {
    if (St_PresentationMgrs* own = atWork()) return own->draughting();
    static St_DraughtingModelRepMgr* m = new St_DraughtingModelRepMgr();
    return *m;
}

void St_DraughtingModelRepMgr::purge() {
    reps_.clear();
    filed_.clear();
}

void St_DraughtingModelRepMgr::insDraughtingModelRep(St_DataElement* rep) {
    if (rep && filed_.insert(rep).second) reps_.append(rep);
}

// --- the write side's styled items ---------------------------------------------------

namespace {

// A pre-defined curve font of the code, or null for a code without one.
St_DataElement* fontOf(int code) {
    static const char* const names[] = {"continuous", "chain", "chain double dash", "dashed", "dotted"};
    // The code is the position in the list: 3 gives "dashed", while 6, the code for no font, gives
    // null.
    if (code < 0 || code > 4) return nullptr;
    auto* font = new St_DraughtingPreDefCrvFont();
    font->label = Zr_String(names[code]);
    return font;
}

St_DataElement* curveStyleOf(const St_StyledItemRequest& r, St_DataElement* colour) {
    // A colour without a line still needs a full curve style, so it gets font 0, "continuous", and
    // width 1e-6. A line without a colour gets white.
    const int font = r.hasLine ? r.font : 0;
    const double width = r.hasLine ? r.thickness : 1e-6;
    return new St_CurveStyle(Zr_String(""), fontOf(font), St_PositiveLenMeasure(width),
                             colour ? colour : new St_ColourRgb(1.0, 1.0, 1.0));
}

// The styled item of the record, or null when it makes no style.
St_StyledItem* styledItemOf(const St_StyledItemRequest& r) {
    if (!r.element) return nullptr;
    const bool coloured = r.hasColour && r.style != St_StyleKind::None;
    auto* assignment = new St_PresentationStyleAssign();
    // One colour record serves both the fill and the curve style when a body has a colour and a
    // line.
    St_DataElement* colour = coloured ? new St_ColourRgb(r.red, r.green, r.blue) : nullptr;
    switch (r.type) {
    case DataType_ShapeRep:
    case DataType_Body:
    case DataType_Surface:
        if (colour) {
            auto* fill = new St_FillAreaStyle(Zr_String(""));
            fill->addFillStyle(new St_FillAreaStyleColour(Zr_String(""), colour));
            auto* side = new St_SurfSideStyle(Zr_String(""), new St_SrfStyleFillArea(fill));
            assignment->addStyleElem(new St_SurfStyleUsage(St_Enum::E_BOTH, side));
        }
        if (r.hasLine) assignment->addStyleElem(curveStyleOf(r, colour));
        break;
    case DataType_Curve:
        if (colour || r.hasLine) assignment->addStyleElem(curveStyleOf(r, colour));
        break;
    case DataType_Point:
        if (colour)
            assignment->addStyleElem(new St_PointStyle(Zr_String(" "), [] {
                auto* marker = new St_PreDefinedMarker();
                marker->label = Zr_String("dot");
                return marker;
            }(), St_PositiveLenMeasure(1e-6), colour));
        break;
    default: break;
    }
    if (!assignment->styles.isEmpty()) return new St_StyledItem(Zr_String(""), assignment, r.element);
    // An empty list means that no case above took the colour, so both are still held only here. A
    // point with a line but no colour ends this way.
    delete assignment;
    delete colour;
    return nullptr;
}

} // namespace

// Builds only the records added since the last call, as built_ stays where the loop ended. It
// passes over records that make no style, and the representation is created at the first one that
// does, so the answer is null when there is nothing new to write. A built record that changes
// later is not built again until purge.
St_DataElement* St_MechDesGeomPresRepMgr::buildPresentation(St_DataElement* context) {
    St_MechDesignGeomPresentRepresentation* rep = nullptr;
    for (; built_ < items_.size(); ++built_) {
        St_StyledItem* styled = styledItemOf(items_[built_]);
        if (!styled) continue;
        if (!rep) rep = new St_MechDesignGeomPresentRepresentation(Zr_String(" "), nullptr, context);
        rep->setListItems(styled);
    }
    return rep;
}

// --- the read side's fix -------------------------------------------------------------

namespace {

// The styled item of each element, in the order the elements were first met.
class StyledItemMap {
public:
    void add(St_DataElement* e) {
        auto* styled = dynamic_cast<St_StyledItem*>(e);
        St_DataElement* item = styled ? styled->getRepItem() : nullptr;
        if (!item) return;
        auto it = index_.find(item);
        if (it == index_.end()) {
            index_.emplace(item, entries_.size());
            entries_.push_back(styled);
            return;
        }
        St_StyledItem*& held = entries_[it->second];
        const auto* over = dynamic_cast<const TARVStepOverRidingStyledItem*>(styled);
        // The first styled item met for an element stays unless a later one over-rides exactly the
        // one held. If S is held and O over-rides S, O replaces it; a further item over-riding S
        // is then ignored, because O is held.
        if (over && over->overRidden.ptr() == held) held = styled;
    }
    const std::vector<St_StyledItem*>& entries() const { return entries_; }
    // The styled item kept for the element, or null.
    const St_StyledItem* find(const St_DataElement* item) const {
        auto it = index_.find(item);
        return it == index_.end() ? nullptr : entries_[it->second];
    }

private:
    std::vector<St_StyledItem*> entries_;
    std::unordered_map<const St_DataElement*, size_t> index_; // looked up only
};

// A representation's own colour, with the bodies in it whose own styled
// items stand after the representation's.
class St_ShapeColourAttrib : public St_ColourAttrib {
public:
    St_ShapeColourAttrib() = default;
    // The copy takes bodiesAfter along with the colour, which lets keepShapeColour start from a
    // local prototype. It is null when memory runs out.
    St_Attrib* clone(St_DataElement* element) const override {
        auto* a = new (std::nothrow) St_ShapeColourAttrib(*this);
        if (a) a->setElm(element);
        return a;
    }
    std::vector<const St_DataElement*> bodiesAfter;

private:
    St_ShapeColourAttrib(const St_ShapeColourAttrib&) = default;
};

// The representation keeps the surface colour its styled item gives it as
// its own (useColorElm hands it down to its bodies only).
void keepShapeColour(St_BrepShapeRep& rep, const St_StyledItem& styled, const St_ColElemType& colour,
                     const StyledItemMap& map) {
    const auto* body = dynamic_cast<const St_BodyColour*>(&colour);
    if (!body || !body->set || !body->surfColour.set) return;
    St_ShapeColourAttrib proto;
    proto.setColor(body->surfColour.red, body->surfColour.green, body->surfColour.blue);
    proto.setColOwner(true);
    for (const St_BRepItem* b : rep.getBodies()) {
        const St_StyledItem* own = map.find(b);
        // A greater key counts as standing later: with the representation's styled item at 40, a
        // body whose own is at 55 is listed and one at 12 is not. Bodies without a styled item are
        // left out.
        if (own && own->hashKey() > styled.hashKey()) proto.bodiesAfter.push_back(b);
    }
    rep.setAttrib(St_Attrib::create(proto, &rep));
}

void applyStyledItem(const St_StyledItem& styled, const StyledItemMap& map) {
    St_DataElement* item = styled.getRepItem();
    // DataType_Other elements take no style here, just as createStyledItem makes no request for
    // them.
    if (!item || item->getDataType() == DataType_Other) return;
    if (std::unique_ptr<St_ColElemType> colour = styled.getColour()) {
        if (auto* rep = dynamic_cast<St_BrepShapeRep*>(item)) keepShapeColour(*rep, styled, *colour, map);
        item->useColorElm(colour.get());
    }
    double width = 0.0;
    int font = 0;
    if (styled.getCurveProp(width, font)) item->useCurveProp(width, font);

    TARVString name;
    int id = -1;
    // An item already on a layer keeps it; only one without a layer name or id takes over the
    // layer of its styled item.
    if (item->GetLayerName(name) || item->GetLayerId(id)) return;
    auto* target = dynamic_cast<St_SupElement*>(item);
    const St_Attrib* layer = target ? styled.getAttrib(TARVStepLayerAttrib()) : nullptr;
    if (!layer) return;
    St_Attrib* copy = layer->clone(item);
    // The copy is made for the item, and a layer without a name takes the styled item's name.
    if (auto* l = dynamic_cast<TARVStepLayerAttrib*>(copy); l && l->GetLayerName().isEmpty())
        l->SetLayerName(styled.GetNameStr());
    target->setAttrib(copy);
}

} // namespace

void St_PresentationMgrs::fix() {
    // The map must be complete before any style is applied, since keepShapeColour looks up the
    // styled items of other elements. Draughting models are gathered first, so for an element
    // styled in both places theirs is kept unless the later one over-rides it.
    StyledItemMap map;
    if (draughting_.isPresent())
        for (St_DataElement* rep : draughting_.draughtingModels())
            if (const auto* model = dynamic_cast<const St_DraughtingModel*>(rep))
                for (St_DataElement* e : model->GetAllStyledItems()) map.add(e);
    for (St_DataElement* rep : geometric_.mechDesReps())
        if (const auto* pres = dynamic_cast<const St_MechDesignGeomPresentRepresentation*>(rep))
            for (St_DataElement* e : pres->GetAllStyledItems()) map.add(e);
    for (const St_StyledItem* styled : map.entries()) applyStyledItem(*styled, map);
}

// Reads back the list keepShapeColour left on the shape, so it is false for every body until fix
// has run. The first such attribute found decides.
bool St_BodyStyledAfterItsShape(const St_DataElement* shape, const St_DataElement* body) {
    const auto* owner = dynamic_cast<const St_SupElement*>(shape);
    if (!owner || !body) return false;
    for (const St_Attrib* a : owner->attribs())
        if (const auto* colour = dynamic_cast<const St_ShapeColourAttrib*>(a))
            return std::find(colour->bodiesAfter.begin(), colour->bodiesAfter.end(), body) != colour->bodiesAfter.end();
    return false;
}
