// Surface style elements: SURFACE_STYLE_FILL_AREA(#fill_area), whose colour
// is its FILL_AREA_STYLE's (a surface colour), and the curve-like elements
// SURFACE_STYLE_SILHOUETTE, SURFACE_STYLE_SEGMENTATION_CURVE,
// SURFACE_STYLE_CONTROL_GRID and SURFACE_STYLE_PARAMETER_LINE, each of a
// curve style select, whose colour is that style's (a curve colour).
// Parameter lines also hold their direction counts, (U_DIRECTION_COUNT(n),
// V_DIRECTION_COUNT(m)), which play no part in the colour.
#pragma once

#include "TARVDynamicArray.h"
#include "st_creator.h"
#include "st_curvestyle.h"
#include "st_fillstyle.h"
#include "st_genericlist.h"
#include "st_presentationkind.h"
#include "st_sublist.h"
#include "st_subscalar.h"

#include <cstdint>

class St_SrfStyleFillArea : public St_SupElement {
    ST_ENTITY(St_SrfStyleFillArea, "SURFACE_STYLE_FILL_AREA", "SSFA")
    St_SrfStyleFillArea() = default;
    // Write side: the style is not owned.
    explicit St_SrfStyleFillArea(St_DataElement* fillArea) : style(fillArea) {}

    // The fill-area style's answer; false without one.
    bool getColor(double& r, double& g, double& b) const override { return St_ColourThrough(style, r, g, b); }

    St_Ref<St_PresKind<St_FillAreaStyle>> style;
};

// The curve-like elements: ENTITY(#style).
class St_SrfStyleCurveElement : public St_SupElement {
    ST_PARAMETERS(St_SrfStyleCurveElement)
    St_SrfStyleCurveElement() = default;
    explicit St_SrfStyleCurveElement(St_DataElement* curveStyle) : style(curveStyle) {}

    // St_CurveStyleRGB of the style; false without one.
    bool getColor(double& r, double& g, double& b) const override { return St_CurveStyleRGB(style, r, g, b); }

    St_Ref<St_CurveStyleSelectKind> style;
};

inline ST_TABLE(St_SrfStyleCurveElement,
    ST_ROW(St_Reference, style));

class St_SrfStyleSil : public St_SrfStyleCurveElement {
    ST_ENTITY_OF(St_SrfStyleSil, St_SrfStyleCurveElement, "SURFACE_STYLE_SILHOUETTE", "SRSTSL")
};

class St_SrfStyleSegCrv : public St_SrfStyleCurveElement {
    ST_ENTITY_OF(St_SrfStyleSegCrv, St_SrfStyleCurveElement, "SURFACE_STYLE_SEGMENTATION_CURVE", "SSSC")
};

class St_SrfStyleControlGrid : public St_SrfStyleCurveElement {
    ST_ENTITY_OF(St_SrfStyleControlGrid, St_SrfStyleCurveElement, "SURFACE_STYLE_CONTROL_GRID", "SSCG")
};

extern const char* const St_UDirectionCountName;
extern const char* const St_VDirectionCountName;

// A count of parameter lines in one direction: U_DIRECTION_COUNT(n) or
// V_DIRECTION_COUNT(n).
template <const char* const* TypeName>
class St_DirectionCount : public St_TypeElement {
    ST_PARAMETERS(St_DirectionCount)
    St_DirectionCount() : St_TypeElement(*TypeName) {}
    int32_t value = 0;
};

template <const char* const* TypeName>
St_Table St_DirectionCount<TypeName>::paramTable() ST_TABLE_ROWS(ST_ROW(St_Integer, value))

// One direction count of a parameter-line element, of either direction.
class St_DirectionCountSelect : public St_SubSelectData {
public:
    enum Direction { U = 0, V = 1 };
    St_DirectionCountSelect(int index = 0, St_SupElement* owner = nullptr) : St_SubSelectData(index, owner) {}
    int getTypeCount() const override { return 2; }
    St_TypeElement* getTypeElement(int i) override;
    // The count, when the select holds one of the direction.
    bool getCount(Direction direction, int32_t& count) const;

private:
    St_DirectionCount<&St_UDirectionCountName> u_;
    St_DirectionCount<&St_VDirectionCountName> v_;
};

// The select list of direction counts, registered under kListId.
class St_DirectionCountList : public St_GenericList {
public:
    static constexpr uint32_t kListId = 46;
    St_DirectionCountList() : St_GenericList(kListId) {}
    St_SubSelectData* newItem() const override { return new St_DirectionCountSelect(); }
    static St_DirectionCountList& instance();
};

// SURFACE_STYLE_PARAMETER_LINE(#style_of_parameter_lines,
// (U_DIRECTION_COUNT(n), V_DIRECTION_COUNT(m))).
class St_SrfStyleParamLine : public St_SrfStyleCurveElement, St_NonCopyable {
    ST_ENTITY(St_SrfStyleParamLine, "SURFACE_STYLE_PARAMETER_LINE", "SSPL")
    St_SrfStyleParamLine();
    ~St_SrfStyleParamLine() override;

    // The first count given for the direction; false when none is.
    bool getDirectionCount(St_DirectionCountSelect::Direction direction, int32_t& count) const;

    // St_DirectionCountSelect entries, owned.
    TARVDynamicArray<St_SubElement*> directionCounts;
};

using St_SrfStyleFillAreaCreator = St_Creator<St_SrfStyleFillArea>;
using St_SrfStyleSilCreator = St_Creator<St_SrfStyleSil>;
using St_SrfStyleSegCrvCreator = St_Creator<St_SrfStyleSegCrv>;
using St_SrfStyleControlGridCreator = St_Creator<St_SrfStyleControlGrid>;
using St_SrfStyleParamLineCreator = St_Creator<St_SrfStyleParamLine>;
