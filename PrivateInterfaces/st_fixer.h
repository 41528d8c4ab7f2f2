// Free geometry of geometric sets turned into free topology: a point into a
// vertex, a curve into free curve edges, a surface into free faces
// (st_freetopology.h).
//
// St_Decider classifies a geometric entity by its long name, St_IsSrfOrCrv a
// complex instance by its parts, and St_Fixer builds the free topology of
// one element. What is built goes by the element's class, not by its name
// alone: an element of a name that promises a curve but that is no curve
// element (or the reverse) gives nothing, so no operation of another kind is
// ever asked of it.
#pragma once

#include "st_freetopology.h"

class St_Decider {
public:
    enum Category : int {
        Unclassified = 0,
        Point = 1,
        BasicCurve = 2,
        BoundedCurve = 3,
        BasicSurface = 4,
        BoundedSurface = 5,
        Unhandled = 6, // geometry no free topology is made of
    };
    // The category of a long name (exact, case-sensitive); 0 for null and
    // for names outside the table, short names included.
    static int getEntityType(const char* name);
};

class St_IsSrfOrCrv {
public:
    enum Kind : int { Neither = 0, Curve = 1, Surface = 2 };
    // A complex instance holding a B_SPLINE_CURVE or SURFACE_CURVE part is a
    // curve, one holding a B_SPLINE_SURFACE part a surface; anything else
    // (null, an element that is not generic) neither.
    static int getType(const St_DataElement* element);
};

class St_Fixer {
public:
    // Null is category 0: it gives nothing.
    explicit St_Fixer(St_DataElement* element);

    int getCategory() const { return category_; }
    // Appends the element's free topology to the list of its kind; an
    // element of a geometric kind no free topology is made of is warned of.
    void fixThem(St_FreeSurfList& faces, St_FreeCurveList& edges, TARVDynamicArray<St_BaseVertex*>& vertices);
    // A point: one vertex at its position (file units), any point kind.
    void fixVertices(TARVDynamicArray<St_BaseVertex*>& vertices);
    // A curve: a complex instance one edge over its curve, a composite curve
    // the chained edges of its segments' parents, a trimmed curve none (its
    // vertices are made instead: it is an edge of its own), a curve element
    // its getFreeCurves. The edges' crvIds are the elements' ids.
    void fixCurves(St_FreeCurveList& edges);
    // A surface: a complex instance its free face, a surface element its
    // getFreeSurfs, a bounded surface its own free faces (none for the
    // surfaces that are faces of their own, which are repaired instead).
    void fixSurfs(St_FreeSurfList& faces, St_FreeCurveList& edges, TARVDynamicArray<St_BaseVertex*>& vertices);
    // The free face of a complex-instance surface, or null.
    St_FreeSurf* fixFreeFace();

private:
    St_DataElement* element_ = nullptr;
    int category_ = St_Decider::Unclassified;
};
