// The two presentation managers, one pair per document (St_PresentationMgrs,
// reached through St_DocumentLink::presentation). While a file is read they
// file the presentation representations met, and the document's load runs
// their fix, which moves the colour, curve style and layer of every styled
// item they list onto the item it styles; while a document is written the
// geometric presentation manager gathers the styles given to elements, one
// styled item per element, for the presentation representation its save
// writes. instance() answers the managers of the document at work
// (St_DocumentLink::atWork: the one whose read, load or save is running);
// outside any document's work, a pair of no document's, which only hosts
// and tests use and purge. No state is shared between documents, alive at
// once or one after another: a writer made while a reader loads, or each
// part's document of an assembly, records only its own elements' styles.
//
// Read flag: false when a document is made, set by its parse; while it is
// set no styled item is made, so attributes attached while a file is read
// (the fix's among them) never turn into styles.
//
// Fix: the styled items of the draughting models (when one was filed), then
// those of the presentation representations, in filing and item order; an
// element takes the first styled item met for it, except that an
// OVER_RIDING_STYLED_ITEM stands over the styled item it names as
// overridden when both style one element. A styled item kept as read, or
// one whose item is of data type 5, changes nothing. The item takes the
// styled item's colour (St_StyledItem::getColour, through its useColorElm),
// its curve width and font (useCurveProp), and, when it is on no layer, the
// styled item's first layer (named after the styled item when the layer has
// no name). A shape representation also keeps the surface colour as its
// own, apart from the bodies it hands it down to, and notes which of its
// bodies' own styled items stand after its own in the file
// (St_BodyStyledAfterItsShape).
//
// Styled items are kept as records (St_StyledItemRequest) in the order their
// elements first asked for one. An element has at most one record: a later
// colour or line style for the same element replaces the one it had, so the
// written file carries one colour and one curve style per element (a
// vertex's second colour too). Records name their elements without owning
// them and are never read through them; the save turns them into styled
// item chains (buildPresentation) that the document writes and owns, and
// purge forgets them (a document's parse purges its own, and they go with
// the document).
//
// Single-threaded, like the rest of the translator.
#pragma once

#include "TARVDynamicArray.h"
#include "st_element.h"

#include <unordered_map>
#include <unordered_set>

class St_Attrib;
class St_ColourAttrib;
class St_DataElement;
class St_DocumentLink;
class St_LineAttrib;

// The style of a styled item, by the data type of its element.
enum class St_StyleKind { None, Surface, Curve, Point };

struct St_StyledItemRequest {
    St_DataElement* element = nullptr;
    // Colour: a surface style for shape representations, bodies and
    // surfaces, a curve style for curves, a point style for points, no style
    // for other data types.
    bool hasColour = false;
    St_StyleKind style = St_StyleKind::None;
    double red = 0.0;
    double green = 0.0;
    double blue = 0.0;
    // Curve style.
    bool hasLine = false;
    double thickness = 0.0;
    int font = 0;
    // The element's data type when its style was asked for.
    DataType type = DataType_Other;
};

class St_MechDesGeomPresRepMgr {
public:
    St_MechDesGeomPresRepMgr() = default;
    St_MechDesGeomPresRepMgr(const St_MechDesGeomPresRepMgr&) = delete;
    St_MechDesGeomPresRepMgr& operator=(const St_MechDesGeomPresRepMgr&) = delete;
    virtual ~St_MechDesGeomPresRepMgr();

    // The manager of the document at work, else the one of no document.
    static St_MechDesGeomPresRepMgr& instance();
    // The manager of the document (of its reader or writer), else instance().
    static St_MechDesGeomPresRepMgr& of(St_DocumentLink* doc);
    // Makes mgr the manager of no document (null: the built-in one again)
    // and answers the previous one; not owned. For hosts and tests that
    // watch the styles asked for outside a document's work.
    static St_MechDesGeomPresRepMgr* install(St_MechDesGeomPresRepMgr* mgr);

    void setReadFlag(bool flag) { readFlag_ = flag; }
    bool getReadFlag() const { return readFlag_; }

    // Forgets every representation and styled item filed so far.
    void purge();

    // Files a MECHANICAL_DESIGN_GEOMETRIC_PRESENTATION_REPRESENTATION met
    // while reading; null and repeats are ignored.
    void insMechDesRep(St_DataElement* rep);
    const TARVDynamicArray<St_DataElement*>& mechDesReps() const { return reps_; }

    // Nothing for a null element, while the read flag is set, or for an
    // element of data type 5. A colour attribute gives the element's styled
    // item its colour, a line attribute goes to createAndAddLineAtt, other
    // attributes are ignored.
    void createStyledItem(St_DataElement* element, const St_Attrib& attrib);
    // The curve style of the element's styled item.
    virtual void createAndAddLineAtt(St_DataElement* element, const St_LineAttrib& attrib);

    const TARVDynamicArray<St_StyledItemRequest>& styledItems() const { return items_; }
    // Moves the element's record to stand just before the other's, so that
    // its styled item is written first; nothing unless both have records
    // not yet built and the element's stands after.
    void placeBefore(const St_DataElement* element, const St_DataElement* other);
    // The record of the element, or null.
    const St_StyledItemRequest* styledItemFor(const St_DataElement* element) const;

    // The styled items of the records not built before, new, as the items
    // of a new MECHANICAL_DESIGN_GEOMETRIC_PRESENTATION_REPRESENTATION named
    // " " in the context; null when none of them makes a style. Everything
    // made is reached from the representation and is the caller's. Shape
    // representations, bodies and surfaces: SURFACE_STYLE_USAGE(.BOTH.) over
    // the side style, fill area and COLOUR_RGB of the colour, and a
    // CURVE_STYLE of the line style in that colour (white without one);
    // curves: one CURVE_STYLE of the line style (continuous and 1e-6 wide
    // without one) in the colour (white without one); points: a POINT_STYLE
    // of the colour. A font code other than 0 to 4 gives the curve style no
    // font.
    St_DataElement* buildPresentation(St_DataElement* context);

protected:
    // The colour of the element's styled item, in the given style.
    virtual void addColour(St_DataElement* element, St_StyleKind style, const St_ColourAttrib& attrib);
    St_StyledItemRequest& itemFor(St_DataElement* element);

private:
    bool readFlag_ = false;
    TARVDynamicArray<St_DataElement*> reps_;
    std::unordered_set<const St_DataElement*> filed_;
    TARVDynamicArray<St_StyledItemRequest> items_;
    std::unordered_map<const St_DataElement*, size_t> index_;
    // The records buildPresentation built.
    size_t built_ = 0;
};

class St_DraughtingModelRepMgr {
public:
    St_DraughtingModelRepMgr() = default;
    St_DraughtingModelRepMgr(const St_DraughtingModelRepMgr&) = delete;
    St_DraughtingModelRepMgr& operator=(const St_DraughtingModelRepMgr&) = delete;

    // The manager of the document at work, else the one of no document.
    static St_DraughtingModelRepMgr& instance();

    void setReadFlag(bool flag) { readFlag_ = flag; }
    bool getReadFlag() const { return readFlag_; }

    // Forgets every draughting model filed so far.
    void purge();

    // Files a DRAUGHTING_MODEL met while reading; null and repeats are
    // ignored.
    void insDraughtingModelRep(St_DataElement* rep);
    // True once a draughting model was filed.
    bool isPresent() const { return !reps_.isEmpty(); }
    const TARVDynamicArray<St_DataElement*>& draughtingModels() const { return reps_; }

private:
    bool readFlag_ = false;
    TARVDynamicArray<St_DataElement*> reps_;
    std::unordered_set<const St_DataElement*> filed_;
};

// Of a shape representation that kept its own colour and a body in it:
// whether the body's own styled item stands after the representation's.
bool St_BodyStyledAfterItsShape(const St_DataElement* shape, const St_DataElement* body);

// The presentation managers of one document.
class St_PresentationMgrs {
public:
    St_MechDesGeomPresRepMgr& geometric() { return geometric_; }
    St_DraughtingModelRepMgr& draughting() { return draughting_; }
    // Both forget what they filed.
    void purge() {
        geometric_.purge();
        draughting_.purge();
    }
    void setReadFlag(bool flag) {
        geometric_.setReadFlag(flag);
        draughting_.setReadFlag(flag);
    }
    // The read side's fix (see the top of this file).
    void fix();

private:
    St_MechDesGeomPresRepMgr geometric_;
    St_DraughtingModelRepMgr draughting_;
};
