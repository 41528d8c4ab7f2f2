/*
 * Makes kernel curves of lines and polylines. A line, or a polyline of exactly two points, answers
 * one curve from getCurve; longer polylines are handed out segment by segment as free edges by
 * getFreeCurves. Points are read through asPoint, so an entry of another kind counts as missing.
 */
#include "Zr_Func.h"
#include "st_conics.h"
#include "st_freetopology.h"

#include <cmath>

namespace {

enum : unsigned { kNoPoint = 1u << 0, kNoVector = 1u << 1, kZeroVector = 1u << 2, kBadItem = 1u << 3, kNegative = 1u << 4 };

const St_Point* asPoint(const St_DataElement* e) {
    // static_cast makes no test of its own, so the kind must be settled first.
    return St_IsPointElement(e) ? static_cast<const St_Point*>(e) : nullptr;
}

bool finite(const TARVPoint3D& p) { return std::isfinite(p.x()) && std::isfinite(p.y()) && std::isfinite(p.z()); }

} // namespace

ST_TABLE(St_Line,
    ST_ROW(St_String, label),
    ST_ROW(St_Reference, pnt),
    ST_ROW(St_Reference, dir));

ST_TABLE(St_PolyLine,
    ST_ROW(St_String, label),
    ST_ROW(St_RefList, points));

St_Line::St_Line(St_Point* p, St_Vector* v) : pnt(p), dir(v) {}

// Answers a default point when there is none, which a caller cannot tell from a real one; getCurve
// therefore tests the element itself.
TARVPoint3D St_Line::getPoint() const {
    const St_Point* p = asPoint(pnt);
    return p ? p->coords() : TARVPoint3D();
}

TARVPoint3D St_Line::getVector() const {
    const St_Vector* v = dir.get();
    return v ? v->getVector() : TARVPoint3D();
}

TARVCurve3DHandle St_Line::getCurve() const {
    const St_Point* p = asPoint(pnt);
    if (!p) {
        warnOnce(kNoPoint, "no point; the line has no curve");
        return TARVCurve3DHandle();
    }
    const St_Vector* v = dir.get();
    if (!v || !v->hasOrientation()) {
        warnOnce(kNoVector, "no direction vector; the line has no curve");
        return TARVCurve3DHandle();
    }
    if (v->magnitude < 0.0) {
        warnOnce(kNegative, "the direction vector's magnitude is negative; the line has no curve");
        return TARVCurve3DHandle();
    }
    const TARVPoint3D origin = p->coords();
    const TARVPoint3D vec = v->getVector();
    const double len = vec.Length();
    // Values that are not finite are caught here as well and share the warning for a vector
    // without length.
    if (Zr_Func::equal(len, 0.0, Zr_Def::FuzzReal) || !finite(vec) || !finite(origin)) {
        warnOnce(kZeroVector, "the direction vector has no length; the line has no curve");
        return TARVCurve3DHandle();
    }
    // The vector carries the magnitude, so u = 1 lies at pnt + dir.
    return TARVCurve3D::Create(TARVBaseCurve3DHandle(new TARVLine3D(origin, vec)));
}

bool St_PolyLine::getPointAt(int i, TARVPoint3D& out) const {
    // Reset first, so that on false the caller holds a default point and no leftover;
    // getFirstPoint and getLastPoint rely on this. For an empty list getLastPoint asks for index
    // -1 and gets that default.
    out = TARVPoint3D();
    if (i < 0 || static_cast<size_t>(i) >= points.size()) return false;
    const St_Point* p = asPoint(points[static_cast<size_t>(i)]);
    if (!p) return false;
    out = p->coords();
    return true;
}

TARVPoint3D St_PolyLine::getFirstPoint() const {
    TARVPoint3D p;
    getPointAt(0, p);
    return p;
}

TARVPoint3D St_PolyLine::getLastPoint() const {
    TARVPoint3D p;
    getPointAt(getNumPoints() - 1, p);
    return p;
}

// Compares with the first point, not with the neighbour, and one point away from it is enough: a
// closed list A, B, A is not degenerate.
bool St_PolyLine::isDegenerate() const {
    if (points.size() <= 1) return true;
    const TARVPoint3D first = getFirstPoint();
    for (int i = 1; i < getNumPoints(); ++i) {
        TARVPoint3D q;
        getPointAt(i, q);
        if (!TARVPoint::IsWithinTolerance(first, q, Zr_Def::FuzzReal)) return false;
    }
    return true;
}

TARVCurve3DHandle St_PolyLine::getCurve() const {
    // Three or more points give no single line, so the handle is empty without a warning.
    if (isDegenerate() || points.size() != 2) return TARVCurve3DHandle();
    TARVPoint3D p0, p1;
    if (!getPointAt(0, p0) || !getPointAt(1, p1)) {
        warnOnce(kBadItem, "a point of the list is missing; the polyline has no curve");
        return TARVCurve3DHandle();
    }
    if (!finite(p0) || !finite(p1)) return TARVCurve3DHandle();
    // The direction is the whole chord: from (0,0,0) to (10,0,0), u = 0 is the first point and u =
    // 1 the second.
    return TARVCurve3D::Create(TARVBaseCurve3DHandle(new TARVLine3D(p0, p1 - p0)));
}

St_FreeCurveList St_PolyLine::getFreeCurves() {
    St_FreeCurveList edges;
    if (isDegenerate()) return edges;
    for (int i = 0; i + 1 < getNumPoints(); ++i) {
        TARVPoint3D p, q;
        // A missing or non-finite point drops the segments on both sides of it and leaves a gap;
        // the remaining edges are still made.
        if (!getPointAt(i, p) || !getPointAt(i + 1, q) || !finite(p) || !finite(q)) continue;
        // A repeated point would give a line without direction: A, B, B, C makes the edges A-B and
        // B-C.
        if (TARVPoint::IsWithinTolerance(p, q, Zr_Def::FuzzReal)) continue;
        const TARVBaseCurve3DHandle line(new TARVLine3D(p, q - p));
        // Each edge gets two vertices of its own, so neighbouring edges meet in place but share no
        // vertex. The domain holds the parameters of p and q on the line, 0 and 1.
        auto* edge = new St_FreeCurveEdge(line, new St_BaseVertex(p), new St_BaseVertex(q),
                                          Zr_Domain(line->invert(p), line->invert(q)));
        edge->setCrvId(getID());
        edges.append(edge);
    }
    return edges;
}
