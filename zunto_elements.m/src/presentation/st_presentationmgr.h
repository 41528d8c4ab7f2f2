// The two presentation managers, one pair per document (St_PresentationMgrs,
// reached through St_DocumentLink::presentation). While a file is read they
// file the presentation representations met; while a document is written
// the geometric presentation manager gathers the styles given to elements,
// one styled item per element, for the presentation representation written
// at the end. instance() answers the managers of the document at work
// (St_DocumentLink::atWork: the one whose read, load or save is running);
// outside any document's work, a pair of no document's, which only hosts
// and tests use and purge.
//
// Read flag: false when a document is made, set by its parse; while it is
// set no styled item is made, so attributes attached while a file is read
// never turn into styles.
//
// Styled items are kept as records (St_StyledItemRequest) in the order their
// elements first asked for one. An element has at most one record: a later
// colour or line style for the same element replaces the one it had, so the
// written file carries one colour and one curve style per element. Records
// name their elements without owning them; the managers never read through
// those pointers, and purge forgets them (a document's parse purges its
// own, and they go with the document).
//
// Single-threaded, like the rest of the translator.
#pragma once

#include "TARVDynamicArray.h"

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
    // Colour: a surface style for bodies and surfaces, a curve style for
    // curves, a point style for points, no style for other data types.
    bool hasColour = false;
    St_StyleKind style = St_StyleKind::None;
    double red = 0.0;
    double green = 0.0;
    double blue = 0.0;
    // Curve style.
    bool hasLine = false;
    double thickness = 0.0;
    int font = 0;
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
    // The record of the element, or null.
    const St_StyledItemRequest* styledItemFor(const St_DataElement* element) const;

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

private:
    St_MechDesGeomPresRepMgr geometric_;
    St_DraughtingModelRepMgr draughting_;
};
