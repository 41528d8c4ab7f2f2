// CARTESIAN_POINT, DIRECTION and VECTOR: the geometric primitives every
// geometry entity refers to. Values are kept as read or given: no length
// scale, no normalisation of stored directions.
#pragma once

#include "TARVDynamicArray.h"
#include "TARVGeom.h"
#include "Zr_String.h"
#include "st_creator.h"
#include "st_smallreals.h"
#include "st_sublist.h"

class St_Point;
class St_Direction;

// True for an element whose entity is CARTESIAN_POINT (by name).
bool St_IsPointElement(const St_DataElement* e);
// True for an element whose entity is DIRECTION (by name).
bool St_IsDirectionElement(const St_DataElement* e);

// References to points and to directions.
using St_PointKind = St_Kind<St_Point, St_IsPointElement>;
using St_DirectionKind = St_Kind<St_Direction, St_IsDirectionElement>;

// CARTESIAN_POINT('name', (x, y, z)).
class St_Point : public St_SupElement {
    ST_ENTITY(St_Point, "CARTESIAN_POINT", "CRTPNT")

    St_Point();
    St_Point(double x, double y, double z);
    ~St_Point() override;
    // Reads as many coordinates as the record lists.
    void read(TARVStringInputStream* in, St_Reader* reader) override;

    // The first three coordinates, unscaled and unnormalised; a coordinate
    // the list does not hold counts as 0.0 (a 2-D point lies in z = 0).
    TARVPoint3D coords() const;
    // How many coordinates the list holds.
    int coordCount() const { return static_cast<int>(coordinates.size()); }
    // True when the list holds at least three coordinates.
    bool has3Coords() const { return coordinates.size() >= 3; }
    // Overwrites the first three coordinates (the list grows to three).
    void setCoords(const TARVPoint3D& p);

    // The first name attribute's text becomes the name (an empty text
    // leaves it); the first layer attribute goes to the element default.
    void useAttrib(St_Writer* writer) override;
    DataType getDataType() const override { return DataType_Point; }
    // The name when it is not empty, else null.
    const char* getLabel() const override;

    // Empty, not null (as Zr_String("")).
    St_Label label;
    // Three are held in the point; more go to the heap.
    St_SmallReals coordinates;
};

// DIRECTION('name', (dx, dy, dz)): a point in all but its names; its table
// is the one of CARTESIAN_POINT.
class St_Direction : public St_Point {
    ST_ENTITY_OF(St_Direction, St_Point, "DIRECTION", "DRCTN")
    // The direction scaled to length 1; false (and the zero vector) when it
    // has no length, or a NaN or infinite component.
    bool unit(TARVPoint3D& out) const;
};

// VECTOR('name', #orientation, magnitude).
class St_Vector : public St_SupElement {
    ST_ENTITY(St_Vector, "VECTOR", "VECTOR")

    St_Vector() = default;
    // Orientation not owned.
    St_Vector(St_Direction* orientation, double magnitude);

    // The orientation, or null when the file gave none (or one of another kind).
    St_Direction* getOrientation() const;
    bool hasOrientation() const { return getOrientation() != nullptr; }
    // The normalised orientation times the magnitude, unscaled. Without a
    // usable orientation (none, or of zero length) or magnitude (negative or
    // not finite) the zero vector, with a warning naming the instance (once
    // per element).
    TARVPoint3D getVector() const;

    St_Label label;
    St_Ref<St_DirectionKind> orientation;
    double magnitude = 0.0;
};

using St_PointCreator = St_Creator<St_Point>;
using St_DirectionCreator = St_Creator<St_Direction>;
using St_VectorCreator = St_Creator<St_Vector>;
