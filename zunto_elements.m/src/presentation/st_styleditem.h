// Styled items and presentation style assignments: STYLED_ITEM('name',
// (#assignment, ...), #item), OVER_RIDING_STYLED_ITEM('name', (#assignment,
// ...), #item, #over_ridden_style) and PRESENTATION_STYLE_ASSIGNMENT((#style,
// ...)), and the folds that turn a styled item's styles into the colour and
// the curve width and font of its item.
//
// Colour fold. A styled item gives its item a colour element of the item's
// data type (a body colour for a shape representation; none for data type
// 5 or without item). Its assignments are folded in order, each into that
// element; a vertex takes the first point colour given, every other kind
// visits all assignments, and a later one replaces what an earlier gave for
// the same part (surface, curve or point). Within an assignment the styles
// are walked in order until a surface, a curve and a point colour are all
// given: a surface style usage of the front (see st_surfacestyle.h) or a
// fill-area style gives the surface colour, a curve style or a text style
// (its characters are drawn as strokes) the curve colour, a point style or
// a symbol style the point colour (st_stylecolour.h); a later style of a
// kind replaces an earlier. The colours of back-side usages (.NEGATIVE.)
// stand in for the surface colour only when no assignment gives the front
// one.
//
// Entries of other kinds: a generic element where an assignment or a side
// style is expected (a record of an entity without a class, or one kept as
// read) has no styles to fold and gives nothing; a typed element of another
// class is refused by the reader. Nothing is ever cast unchecked.
//
// Curve fold: the first assignment whose first CURVE_STYLE answers a font
// (st_curvestyle.h) gives the width and font.
#pragma once

#include "TARVDynamicArray.h"
#include "TARVString.h"
#include "Zr_String.h"
#include "st_colour.h"
#include "st_creator.h"
#include "st_presentationkind.h"
#include "st_sublist.h"

#include <memory>

// The styles of an assignment: pre-defined presentation styles, point,
// curve, symbol, fill-area and text styles, surface style usages and
// approximation tolerances (or a generic element).
bool St_IsPresentationStyle(const St_DataElement* e);
using St_PresentationStyleKind = St_Kind<St_DataElement, St_IsPresentationStyle>;

// Which surface style usages a fold takes.
enum class St_SurfaceSides { Front, BackOnly };

class St_PresentationStyleAssign : public St_SupElement {
    ST_ENTITY(St_PresentationStyleAssign, "PRESENTATION_STYLE_ASSIGNMENT", "PRSTAS")
    St_PresentationStyleAssign() = default;
    // Write side: nothing is owned; null leaves the list empty.
    explicit St_PresentationStyleAssign(St_DataElement* style);
    explicit St_PresentationStyleAssign(const TARVDynamicArray<St_DataElement*>& list) : styles(list) {}

    // Appends a style; null is ignored.
    void addStyleElem(St_DataElement* style);
    // The first style whose long name is the name (exact); null for a null
    // name or none.
    St_DataElement* getElement(const char* longName) const;
    // Folds the styles into the target (see the top of this file). Front:
    // every style, with the usages of the front; BackOnly: the usages of the
    // back alone, into the surface colour.
    void foldColour(St_ColElemType& target, St_SurfaceSides sides = St_SurfaceSides::Front) const;
    // The first CURVE_STYLE decides (St_CurveStyle::getCurveProp, also when
    // it answers false or is a record kept as read); the font is 6 and the
    // answer false without one, the width then untouched.
    bool getCurveProp(double& width, int& fontCode) const override;

    St_Refs<St_PresentationStyleKind> styles;
};

using St_PresentationStyleAssignKind = St_PresKind<St_PresentationStyleAssign>;

class St_StyledItem : public St_LabelledElement {
    ST_ENTITY(St_StyledItem, "STYLED_ITEM", "STYITM")
    St_StyledItem() = default;
    // Write side: nothing is owned; a null assignment leaves the list empty.
    St_StyledItem(Zr_String name, St_DataElement* assignment, St_DataElement* styledItem);
    St_StyledItem(Zr_String name, const TARVDynamicArray<St_DataElement*>& assignments, St_DataElement* styledItem);

    St_DataElement* getRepItem() const { return item; }
    void setRepItem(St_DataElement* styledItem) { item = styledItem; }
    // The name as read (no decoding).
    TARVString GetNameStr() const { return TARVString(label.c_str()); }
    // Appends an assignment; null is ignored.
    void addStyleElem(St_DataElement* assignment);

    // A new colour element of the item's kind folded from the assignments,
    // or null without item or for an item of data type 5.
    std::unique_ptr<St_ColElemType> getColour() const;
    // False without item or for an item of data type 5; else the first
    // assignment that answers (St_PresentationStyleAssign::getCurveProp).
    bool getCurveProp(double& width, int& fontCode) const override;

    St_Refs<St_PresentationStyleAssignKind> styles;
    St_DataElement* item = nullptr;
};

// In every other respect a styled item; the presentation managers let it
// stand over the styled item it overrides when both style one element.
class TARVStepOverRidingStyledItem : public St_StyledItem {
    ST_ENTITY(TARVStepOverRidingStyledItem, "OVER_RIDING_STYLED_ITEM", "ORSI")
    TARVStepOverRidingStyledItem() = default;

    St_Ref<St_PresKind<St_StyledItem>> overRidden;
};

using St_PresentationStyleAssignCreator = St_Creator<St_PresentationStyleAssign>;
using St_StyledItemCreator = St_Creator<St_StyledItem>;
using TARVStepOverRidingStyledItemCreator = St_Creator<TARVStepOverRidingStyledItem>;
