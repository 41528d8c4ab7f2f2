// Axis placements and cartesian transformation operators: AXIS1_PLACEMENT,
// AXIS2_PLACEMENT_2D, AXIS2_PLACEMENT_3D and
// CARTESIAN_TRANSFORMATION_OPERATOR_3D.
//
// The getters answer holders (St_OwnedPtr): on the stored element, or on a
// default made on the spot (owned by the holder) when the file omits a
// direction or gives one that cannot serve. A morph (getMorph) maps local
// coordinates into the parent's; its translation is in host units (times
// the length scale). Placements keep the points and directions they name
// without owning them.
//
// Bad records (no location, a zero or parallel direction, an operator without
// axes) are answered with defaults and one warning per element naming the
// instance; no getter answers null.
#pragma once

#include "TARVGeom.h"
#include "st_creator.h"
#include "st_geomitem.h"
#include "st_point.h"
#include "st_sublist.h"

#include <utility>

// An element pointer and whether the holder owns it. Move-only: a moved-from
// holder is empty, so an owned element is deleted exactly once.
template <class T>
class St_OwnedPtr {
public:
    St_OwnedPtr() = default;
    St_OwnedPtr(T* p, bool owned) : p_(p), owned_(owned && p) {}
    St_OwnedPtr(St_OwnedPtr&& o) noexcept : p_(o.p_), owned_(o.owned_) {
        o.p_ = nullptr;
        o.owned_ = false;
    }
    St_OwnedPtr& operator=(St_OwnedPtr&& o) noexcept {
        if (this != &o) {
            reset();
            p_ = std::exchange(o.p_, nullptr);
            owned_ = std::exchange(o.owned_, false);
        }
        return *this;
    }
    St_OwnedPtr(const St_OwnedPtr&) = delete;
    St_OwnedPtr& operator=(const St_OwnedPtr&) = delete;
    ~St_OwnedPtr() { reset(); }

    T* get() const { return p_; }
    T* operator->() const { return p_; }
    T& operator*() const { return *p_; }
    explicit operator bool() const { return p_ != nullptr; }
    bool owned() const { return owned_; }
    // Deletes an owned element and empties the holder.
    void reset() {
        if (owned_) delete p_;
        p_ = nullptr;
        owned_ = false;
    }

private:
    T* p_ = nullptr;
    bool owned_ = false;
};

using St_PointHolder = St_OwnedPtr<St_Point>;
using St_DirectionHolder = St_OwnedPtr<St_Direction>;

// The placements: a name and a location, which the placement classes
// below follow with their own references (their tables begin with
// ST_PLACEMENT_ROWS).
class St_Placement : public St_GeomItem<St_SupElement> {
public:
    // The stored location; without one an owned origin (warned, as is one of
    // fewer coordinates than a 3-D placement is due).
    St_PointHolder getLocation() const;

    St_Ref<St_PointKind> location;

protected:
    St_Placement() = default;
    explicit St_Placement(St_Point* loc) : location(loc) {}
    // Whether the location is due three coordinates.
    virtual bool threeD() const { return true; }
};

#define ST_PLACEMENT_ROWS ST_ROW(St_String, label), ST_ROW(St_Reference, location)

// A placement with an axis.
class St_AxisPlacement : public St_Placement {
public:
    // The stored axis; when omitted an owned (0, 0, 1), also (warned) for an
    // axis of zero length.
    St_DirectionHolder getAxis() const;

    St_Ref<St_DirectionKind> axis;

protected:
    St_AxisPlacement() = default;
    St_AxisPlacement(St_Point* loc, St_Direction* ax) : St_Placement(loc), axis(ax) {}
};

// AXIS1_PLACEMENT('name', #location, #axis).
class St_Axis1Placement : public St_AxisPlacement {
    ST_ENTITY(St_Axis1Placement, "AXIS1_PLACEMENT", "AX1PLC")

    St_Axis1Placement() = default;
    // Neither element is owned; the name is empty.
    St_Axis1Placement(St_Point* loc, St_Direction* ax) : St_AxisPlacement(loc, ax) {}
};

// AXIS2_PLACEMENT_2D('name', #location, #ref_direction); read and written back.
class St_Axis2Placement2d : public St_Placement {
    ST_ENTITY(St_Axis2Placement2d, "AXIS2_PLACEMENT_2D", "A2PL2D")

    // The stored ref_direction; when omitted (or of zero length, warned) an
    // owned (1, 0).
    St_DirectionHolder getRefDirection() const;

    St_Ref<St_DirectionKind> refDirection;

protected:
    bool threeD() const override { return false; }
};

// AXIS2_PLACEMENT_3D('name', #location, #axis, #ref_direction).
class St_Axis2Placement3d : public St_AxisPlacement {
    ST_ENTITY(St_Axis2Placement3d, "AXIS2_PLACEMENT_3D", "A2PL3D")

    St_Axis2Placement3d() = default;
    // From elements, in this argument order; none is owned.
    St_Axis2Placement3d(St_Point* location, St_Direction* refDirection, St_Direction* axis);
    // From a host transform: new CARTESIAN_POINT at the translation
    // (unscaled), ref_direction = column 0, axis = column 2 of the affine part,
    // unnormalised; the scale is not kept. The new elements belong to the
    // repository they are written into.
    explicit St_Axis2Placement3d(TARVMorph3D morph);

    // The stored ref_direction when it is perpendicular to the axis; one not
    // quite perpendicular is made so (an owned direction: its part
    // perpendicular to the axis, unit length); omitted, parallel to the axis
    // or of zero length: the owned default of the axis. A ref_direction
    // beyond 1e-4 (the cosine of its angle with the axis) is reported.
    St_DirectionHolder getRefDirection() const;
    // Orthonormal frame: location, unit axis (z) and unit ref_direction (x).
    void getFrame(TARVPoint3D& location, TARVPoint3D& axis, TARVPoint3D& refDirection) const;
    // Columns x = ref_direction, y = z cross x, z = axis; translation = the
    // location times the length scale (St_UnitData::getLengthScale).
    TARVMorph3D getMorph() const;
    // The same with a given length scale.
    TARVMorph3D getMorph(double lengthScale) const;

    // The ref_direction a placement uses when the file gives none, for a
    // unit axis a: (1, 0, 0), or (0, 1, 0) when a is +x or -x,
    // made perpendicular to a and unit length.
    static TARVPoint3D defaultRefDirection(const TARVPoint3D& a);

    St_Ref<St_DirectionKind> refDirection;
};

// CARTESIAN_TRANSFORMATION_OPERATOR_3D('name', 'name', 'description', #axis1,
// #axis2, #local_origin, scale, #axis3).
class St_CarTransfOperator : public St_GeomItem<St_SupElement> {
    ST_ENTITY(St_CarTransfOperator, "CARTESIAN_TRANSFORMATION_OPERATOR_3D", "CTOPD")

    St_CarTransfOperator() = default;

    // The scale: as given, 1.0 when omitted.
    double getScale() const { return scale.given ? scale.value : 1.0; }
    bool hasScale() const { return scale.given; }
    void setScale(double s) { scale = St_OptionalReal{s, true}; }
    // Columns = the unit axes at right angles ISO 10303-42 base_axis derives
    // from axis1, axis2, axis3 (axis3 default (0, 0, 1)); a missing axis (or
    // one of zero length) is warned of. Translation = local_origin times the length scale (the origin
    // when missing, warned); scale = getScale().
    TARVMorph3D getMorph() const;
    TARVMorph3D getMorph(double lengthScale) const;
    // The three columns getMorph uses.
    void getAxes(TARVPoint3D& a1, TARVPoint3D& a2, TARVPoint3D& a3) const;

    Zr_String transfName = Zr_String("");
    Zr_String description = Zr_String("");
    St_Ref<St_DirectionKind> axis1;
    St_Ref<St_DirectionKind> axis2;
    St_Ref<St_PointKind> localOrigin;
    St_OptionalReal scale;
    St_Ref<St_DirectionKind> axis3;
};

// The placement's morph for an AXIS2_PLACEMENT_3D or a
// CARTESIAN_TRANSFORMATION_OPERATOR_3D (false, and the identity, for null
// or any other element).
bool St_PlacementMorph(const St_DataElement* e, TARVMorph3D& out);
bool St_IsAxis2Placement3d(const St_DataElement* e);
bool St_IsCarTransfOperator(const St_DataElement* e);

using St_Axis1PlacementCreator = St_Creator<St_Axis1Placement>;
using St_Axis2Placement2dCreator = St_Creator<St_Axis2Placement2d>;
using St_Axis2Placement3dCreator = St_Creator<St_Axis2Placement3d>;
using St_CarTransfOperatorCreator = St_Creator<St_CarTransfOperator>;
