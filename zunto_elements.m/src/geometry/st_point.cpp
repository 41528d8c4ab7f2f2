#include "st_point.h"

#include "Zr_ErrMgr.h"
#include "st_attrib.h"
#include "st_rowcodec.h"
#include "st_tags.h"

#include <cmath>
#include <cstring>
#include <typeinfo>

// Every reference a point or direction row resolves is tested: the exact
// class first (the addresses of the type identities, never their names), the
// class tree after.
bool St_IsPointElement(const St_DataElement* e) {
    if (!e) return false;
    const std::type_info& t = typeid(*e);
    if (&t == &typeid(St_Point)) return true;
    if (&t == &typeid(St_Direction)) return false;
    return dynamic_cast<const St_Point*>(e) && !dynamic_cast<const St_Direction*>(e);
}

bool St_IsDirectionElement(const St_DataElement* e) {
    if (!e) return false;
    const std::type_info& t = typeid(*e);
    if (&t == &typeid(St_Direction)) return true;
    if (&t == &typeid(St_Point)) return false;
    return dynamic_cast<const St_Direction*>(e) != nullptr;
}

ST_TABLE(St_Point,
    ST_ROW(St_String, label),
    ST_ROW(St_RealList, coordinates));

ST_TABLE(St_Vector,
    ST_ROW(St_String, label),
    ST_ROW(St_Reference, orientation),
    ST_ROW(St_Real, magnitude));

St_Point::St_Point() { coordinates.resize(3, 0.0); }

St_Point::St_Point(double x, double y, double z) {
    coordinates.append(x);
    coordinates.append(y);
    coordinates.append(z);
}

St_Point::~St_Point() = default;

void St_Point::read(TARVStringInputStream* in, St_Reader* reader) {
    // A list that holds values has a fixed size when it is read: start empty.
    coordinates.clear();
    // Most points are written plainly: read at once; any other form by rows.
    if (in && reader && getRows() == St_Point::paramTable().rows() && St_ReadPlainPoint(*in, label, coordinates)) {
        ValidatePointersType();
        return;
    }
    St_SupElement::read(in, reader);
}

TARVPoint3D St_Point::coords() const {
    if (coordinates.threeInPlace()) {
        const double* c = coordinates.data();
        return TARVPoint3D(c[0], c[1], c[2]);
    }
    TARVPoint3D p;
    const size_t n = coordinates.size() < 3 ? coordinates.size() : 3;
    for (size_t i = 0; i < n; ++i) p.set(static_cast<int>(i), coordinates[i]);
    return p;
}

void St_Point::setCoords(const TARVPoint3D& p) {
    if (coordinates.size() < 3) coordinates.resize(3, 0.0);
    for (int i = 0; i < 3; ++i) coordinates.set(static_cast<size_t>(i), p[i]);
}

const char* St_Point::getLabel() const { return label.isEmpty() ? nullptr : label.c_str(); }

void St_Point::useAttrib(St_Writer* writer) { St_TakeNameAndLayer(*this, label, writer); }

bool St_Direction::unit(TARVPoint3D& out) const {
    out = coords();
    if (out.Normalize()) return true;
    out = TARVPoint3D();
    return false;
}

St_Vector::St_Vector(St_Direction* dir, double mag) : orientation(dir), magnitude(mag) {}

St_Direction* St_Vector::getOrientation() const { return orientation.get(); }

TARVPoint3D St_Vector::getVector() const {
    TARVPoint3D u;
    const St_Direction* d = getOrientation();
    // A magnitude is not negative.
    const bool usable = std::isfinite(magnitude) && magnitude >= 0.0;
    if (d && d->unit(u) && usable) return u * magnitude;
    // The mark tells the warning given.
    if (!marked()) {
        setMarked();
        TARVWarningEvent::Fire("Entity #%d (%s): %s; the zero vector is used", getID(), kLongName,
                               !d ? "no orientation" : !usable ? "the magnitude is negative or not finite" : "the orientation has no length");
    }
    return TARVPoint3D();
}
