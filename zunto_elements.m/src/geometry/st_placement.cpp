/*
 * Turns placement and transformation-operator records into locations, unit axes and transforms,
 * filling in what a record omits or gives badly. The getters resolve a stored reference to a
 * holder, either on the stored element or on a default the holder owns. For a 3-D placement,
 * getFrame joins location, axis and ref_direction into a frame, and getMorph adds the cross
 * product and the length scale. The operator takes its own route through getAxes, which projects
 * its three axes to right angles. Both routes rely on firstProjAxis and on warning flags kept per
 * element, so repeated calls do not repeat a warning.
 */
#include "st_placement.h"

#include "Zr_ErrMgr.h"
#include "Zr_Func.h"
#include "st_subscalar.h"
#include "st_unitdata.h"

#include <cmath>
#include <cstdarg>
#include <typeinfo>

namespace {

// Warning bits, one warning of each kind per element.
enum : unsigned {
    // Each kind needs a bit of its own: two kinds on one bit would silence each other. An
    // operator's local_origin reports through the two location bits, as it goes through the same
    // helper.
    kNoLocation = 1u << 0,
    kShortLocation = 1u << 1,
    kBadAxis = 1u << 2,
    kShortAxis = 1u << 3,
    kBadRefDirection = 1u << 4,
    kSkewRefDirection = 1u << 5,
    kShortRefDirection = 1u << 6,
    kDerivedAxes = 1u << 7,
    kShortOperatorAxis = 1u << 8,
};

// The cosine beyond which a ref_direction is reported as not perpendicular
// to its axis.
constexpr double kPerpendicularTol = 1e-4;
// The sine below which a ref_direction counts as parallel to its axis.
constexpr double kParallelTol = 1e-9;

// St_GeomItem::warnOnce for the helpers below, which are handed the flags.
void warnOnce(const St_SupElement& e, unsigned& flags, unsigned bit, const char* fmt, ...)
    __attribute__((format(printf, 4, 5)));

void warnOnce(const St_SupElement& e, unsigned& flags, unsigned bit, const char* fmt, ...) {
    va_list args;
    va_start(args, fmt);
    St_WarnOnceV(e, flags, bit, fmt, args);
    va_end(args);
}

// St_IsPointElement refuses a St_Direction although that class derives from St_Point, so a
// location that names a DIRECTION counts as missing. Once the test has passed, the static_cast
// holds.
St_Point* asPoint(St_DataElement* e) { return St_IsPointElement(e) ? static_cast<St_Point*>(e) : nullptr; }
St_Direction* asDirection(St_DataElement* e) { return dynamic_cast<St_Direction*>(e); }

// The stored location of a 3-D placement, or an owned origin (warned).
St_PointHolder locationOf(const St_SupElement& e, St_DataElement* stored, unsigned& flags, bool threeD,
                          const char* what = "location") {
    if (St_Point* p = asPoint(stored)) {
        // A 2-D placement passes threeD as false, so its two coordinates raise no warning. A short
        // point is still handed out as stored, because coords() fills the gap: (5, 7) is read as
        // (5, 7, 0).
        if (threeD && !p->has3Coords())
            warnOnce(e, flags, kShortLocation, "the %s has %d coordinates where 3 are due; the missing ones count as 0", what,
                     p->coordCount());
        return St_PointHolder(p, false);
    }
    warnOnce(e, flags, kNoLocation, "no %s; the origin is used", what);
    return St_PointHolder(new St_Point(0.0, 0.0, 0.0), true);
}

// The stored axis, or an owned (0, 0, 1) when omitted (silently) or of no
// length (warned).
St_DirectionHolder axisOf(const St_SupElement& e, St_DataElement* stored, unsigned& flags) {
    if (St_Direction* d = asDirection(stored)) {
        if (!d->has3Coords())
            warnOnce(e, flags, kShortAxis, "the axis has %d coordinates where 3 are due; the missing ones count as 0",
                     d->coordCount());
        TARVPoint3D u;
        // The unit vector serves only as a test of length here. The holder gets the direction as
        // stored, so callers that need length 1 go through unitOf.
        if (d->unit(u)) return St_DirectionHolder(d, false);
        warnOnce(e, flags, kBadAxis, "the axis has no length; (0, 0, 1) is used");
    }
    return St_DirectionHolder(new St_Direction(0.0, 0.0, 1.0), true);
}

// Returns a copy, so it can take a temporary holder whose owned direction is deleted at the end of
// the statement. An empty holder gives the zero vector.
TARVPoint3D unitOf(const St_DirectionHolder& d) {
    TARVPoint3D u;
    if (d) d->unit(u);
    return u;
}

// ISO 10303-42 first_proj_axis: the unit part of arg (or of the default
// (1, 0, 0), (0, 1, 0) for z = +x or -x) perpendicular to the unit z; false when
// arg is parallel to z.
bool firstProjAxis(const TARVPoint3D& z, const TARVPoint3D* arg, TARVPoint3D& out) {
    TARVPoint3D v;
    if (arg) {
        v = *arg;
        if (!v.Normalize()) return false;
    } else {
        v = St_Axis2Placement3d::defaultRefDirection(z);
        out = v;
        return true;
    }
    // With z and v both of unit length, what remains has the sine of their angle as its length,
    // which is what kParallelTol is compared with. For z = (0, 0, 1) and v = (0.6, 0, 0.8) the
    // rest is (0.6, 0, 0), normalised to (1, 0, 0).
    TARVPoint3D x = v - z * v.dot(z);
    if (x.Length() <= kParallelTol || !x.Normalize()) return false;
    out = x;
    return true;
}

// ISO 10303-42 second_proj_axis: arg (default (0, 1, 0)) without its parts
// along the unit z and x, unit length; z x x when nothing is left.
TARVPoint3D secondProjAxis(const TARVPoint3D& z, const TARVPoint3D& x, const TARVPoint3D* arg) {
    const TARVPoint3D v = arg ? *arg : TARVPoint3D(0.0, 1.0, 0.0);
    TARVPoint3D y = v - z * v.dot(z);
    // The part along x can be measured on v itself because x is already perpendicular to z. With z
    // = (0, 0, 1), x = (1, 0, 0) and arg = (0.6, -0.8, 0), y becomes (0, -0.8, 0) and then (0, -1,
    // 0): arg decides the side, so a mirrored operator stays mirrored.
    y = y - x * v.dot(x);
    if (y.Length() <= kParallelTol || !y.Normalize()) y = z.cross(x);
    return y;
}

} // namespace

// --- placements ------------------------------------------------------------------

St_PointHolder St_Placement::getLocation() const { return locationOf(*this, location, warned_, threeD()); }

St_DirectionHolder St_AxisPlacement::getAxis() const { return axisOf(*this, axis, warned_); }

// --- AXIS1_PLACEMENT -----------------------------------------------------------

ST_TABLE(St_Axis1Placement,
    ST_PLACEMENT_ROWS,
    ST_OPT(St_Reference, axis));

// --- AXIS2_PLACEMENT_2D --------------------------------------------------------

ST_TABLE(St_Axis2Placement2d,
    ST_PLACEMENT_ROWS,
    ST_OPT(St_Reference, refDirection));

St_DirectionHolder St_Axis2Placement2d::getRefDirection() const {
    if (St_Direction* d = asDirection(refDirection)) {
        TARVPoint3D u;
        if (d->unit(u)) return St_DirectionHolder(d, false);
        warnOnce(kBadRefDirection, "the ref_direction has no length; (1, 0) is used");
    }
    auto* d = new St_Direction();
    // The default constructor fills in three zeros. Without the clear the list would be (0, 0, 0,
    // 1, 0), and coords() would read the zero vector from it.
    d->coordinates.clear();
    d->coordinates.append(1.0);
    d->coordinates.append(0.0);
    return St_DirectionHolder(d, true);
}

// --- AXIS2_PLACEMENT_3D --------------------------------------------------------

ST_TABLE(St_Axis2Placement3d,
    ST_PLACEMENT_ROWS,
    ST_OPT(St_Reference, axis),
    ST_OPT(St_Reference, refDirection));

St_Axis2Placement3d::St_Axis2Placement3d(St_Point* loc, St_Direction* ref, St_Direction* ax)
    : St_AxisPlacement(loc, ax), refDirection(ref) {}

St_Axis2Placement3d::St_Axis2Placement3d(TARVMorph3D morph) {
    const TARVPoint3D& t = morph.getTranslation();
    // Column 1 is not stored, since getMorph rebuilds it as z cross x.
    const TARVPoint3D x = morph.getColumn(0);
    const TARVPoint3D z = morph.getColumn(2);
    location = new St_Point(t.x(), t.y(), t.z());
    refDirection = new St_Direction(x.x(), x.y(), x.z());
    axis = new St_Direction(z.x(), z.y(), z.z());
}

TARVPoint3D St_Axis2Placement3d::defaultRefDirection(const TARVPoint3D& a) {
    // (1, 0, 0), or (0, 1, 0) for an axis along +x or -x (first_proj_axis).
    TARVPoint3D c(1.0, 0.0, 0.0);
    if (TARVPoint::IsWithinTolerance(a, TARVPoint3D(1.0, 0.0, 0.0), Zr_Def::FuzzPos) ||
        TARVPoint::IsWithinTolerance(a, TARVPoint3D(-1.0, 0.0, 0.0), Zr_Def::FuzzPos))
        c = TARVPoint3D(0.0, 1.0, 0.0);
    // For a = (0.6, 0, 0.8) this leaves (0.64, 0, -0.48), normalised to (0.8, 0, -0.6). The switch
    // to (0, 1, 0) above keeps the difference from vanishing when a lies along x.
    c = c - a * c.dot(a);
    c.Normalize();
    return c;
}

St_DirectionHolder St_Axis2Placement3d::getRefDirection() const {
    const TARVPoint3D a = unitOf(getAxis());
    if (St_Direction* r = asDirection(refDirection)) {
        if (!r->has3Coords())
            warnOnce(kShortRefDirection,
                     "the ref_direction has %d coordinates where 3 are due; the missing ones count as 0", r->coordCount());
        TARVPoint3D u;
        if (r->unit(u)) {
            // Both vectors have unit length, so this is the cosine of their angle. An axis (0, 0,
            // 1) with a ref_direction (3, 0, 4) gives u = (0.6, 0, 0.8) and c = 0.8: the skew is
            // reported and an owned (1, 0, 0) is returned.
            const double c = u.dot(a);
            TARVPoint3D x;
            if (firstProjAxis(a, &u, x)) {
                // This tolerance decides only whether the skew is reported. The FuzzReal test
                // below decides separately whether the stored element or its projected part is
                // returned.
                if (!Zr_Func::equal(c, 0.0, kPerpendicularTol)) {
                    // The bit is tested ahead of warnOnce so that the assert accompanies only the
                    // first report for this element.
                    if (!(warned_ & kSkewRefDirection)) Zr_ErrMgr::doAssert("st_coordsystem", 161);
                    warnOnce(kSkewRefDirection,
                             "the ref_direction is not perpendicular to the axis (cosine %g); its perpendicular part is used", c);
                }
                // Perpendicular as stored: the stored element; else its
                // perpendicular part.
                if (Zr_Func::equal(c, 0.0, Zr_Def::FuzzReal)) return St_DirectionHolder(r, false);
                return St_DirectionHolder(new St_Direction(x.x(), x.y(), x.z()), true);
            }
            warnOnce(kBadRefDirection, "the ref_direction is parallel to the axis; the default is used");
        } else {
            warnOnce(kBadRefDirection, "the ref_direction has no length; the default is used");
        }
    }
    const TARVPoint3D c = defaultRefDirection(a);
    return St_DirectionHolder(new St_Direction(c.x(), c.y(), c.z()), true);
}

void St_Axis2Placement3d::getFrame(TARVPoint3D& loc, TARVPoint3D& z, TARVPoint3D& x) const {
    // The temporary holder lives until the end of the statement and coords() returns by value, so
    // an owned origin is deleted only after its coordinates are copied.
    loc = getLocation()->coords();
    z = unitOf(getAxis());
    x = unitOf(getRefDirection());
    // A stored perpendicular ref_direction is exact only to rounding.
    x = x - z * x.dot(z);
    x.Normalize();
}

TARVMorph3D St_Axis2Placement3d::getMorph() const { return getMorph(St_UnitData::process.getLengthScale()); }

TARVMorph3D St_Axis2Placement3d::getMorph(double lengthScale) const {
    TARVPoint3D o, z, x;
    getFrame(o, z, x);
    // The order of the factors sets the handedness: z = (0, 0, 1) and x = (1, 0, 0) give y = (0,
    // 1, 0), while swapping them would mirror the frame. The result needs no normalising, as
    // getFrame delivers unit vectors at right angles.
    const TARVPoint3D y = TARVPoint3D::VectorProduct(z, x);
    // Only the translation takes the length scale: a location (1, 2, 3) with a scale of 10 gives
    // (10, 20, 30), and the columns keep unit length.
    return TARVMorph3D(x, y, z, o * lengthScale, 1.0);
}

// --- CARTESIAN_TRANSFORMATION_OPERATOR_3D --------------------------------------


ST_TABLE(St_CarTransfOperator,
    ST_ROW(St_String, label),
    ST_ROW(St_String, transfName),
    ST_OPT(St_String, description),
    ST_OPT(St_Reference, axis1),
    ST_OPT(St_Reference, axis2),
    ST_ROW(St_Reference, localOrigin),
    ST_OPT(St_Real, scale),
    ST_OPT(St_Reference, axis3));


void St_CarTransfOperator::getAxes(TARVPoint3D& a1, TARVPoint3D& a2, TARVPoint3D& a3) const {
    St_Direction* given[3] = {asDirection(axis1), asDirection(axis2), asDirection(axis3)};
    bool usable = true;
    TARVPoint3D u[3];
    for (int i = 0; i < 3; ++i) {
        if (!given[i]) {
            usable = false;
            continue;
        }
        if (!given[i]->has3Coords())
            warnOnce(kShortOperatorAxis, "axis%d has %d coordinates where 3 are due; the missing ones count as 0",
                     i + 1, given[i]->coordCount());
        if (!given[i]->unit(u[i])) {
            // Clearing the entry makes an axis of no length count as missing below, where given[]
            // alone decides whether u[i] may be used.
            given[i] = nullptr;
            usable = false;
        }
    }
    // ISO 10303-42 base_axis: unit axes at right angles, whatever lengths
    // and angles the file gives.
    if (!usable) warnOnce(kDerivedAxes, "axes missing or of no length; they are derived from the given ones");
    // axis3 is settled first because the other two are fitted to it: x is made perpendicular to z,
    // then y to both.
    const TARVPoint3D z = given[2] ? u[2] : TARVPoint3D(0.0, 0.0, 1.0);
    TARVPoint3D x;
    // An axis1 parallel to z also ends in the default. With a null argument firstProjAxis cannot
    // fail, so the second result is not tested.
    if (!given[0] || !firstProjAxis(z, &u[0], x)) firstProjAxis(z, nullptr, x);
    a1 = x;
    a2 = secondProjAxis(z, x, given[1] ? &u[1] : nullptr);
    a3 = z;
}

TARVMorph3D St_CarTransfOperator::getMorph() const { return getMorph(St_UnitData::process.getLengthScale()); }

TARVMorph3D St_CarTransfOperator::getMorph(double lengthScale) const {
    TARVPoint3D a1, a2, a3;
    getAxes(a1, a2, a3);
    const TARVPoint3D o = locationOf(*this, localOrigin, warned_, true, "local_origin")->coords();
    // The operator's own scale is passed as a separate argument; here the translation is
    // multiplied by the length scale alone.
    return TARVMorph3D(a1, a2, a3, o * lengthScale, getScale());
}

// --- helpers ----------------------------------------------------------------------

bool St_IsAxis2Placement3d(const St_DataElement* e) {
    if (!e) return false;
    // The exact class is compared first, which spares the common case the search through the class
    // tree; derived classes are still accepted by the dynamic_cast.
    return typeid(*e) == typeid(St_Axis2Placement3d) || dynamic_cast<const St_Axis2Placement3d*>(e) != nullptr;
}

bool St_IsCarTransfOperator(const St_DataElement* e) {
    if (!e) return false;
    return typeid(*e) == typeid(St_CarTransfOperator) || dynamic_cast<const St_CarTransfOperator*>(e) != nullptr;
}

bool St_PlacementMorph(const St_DataElement* e, TARVMorph3D& out) {
    // A dynamic_cast of null yields null, so a null element falls through to the identity and
    // false.
    if (auto* p = dynamic_cast<const St_Axis2Placement3d*>(e)) {
        out = p->getMorph();
        return true;
    }
    if (auto* op = dynamic_cast<const St_CarTransfOperator*>(e)) {
        out = op->getMorph();
        return true;
    }
    out = TARVMorph3D();
    return false;
}
