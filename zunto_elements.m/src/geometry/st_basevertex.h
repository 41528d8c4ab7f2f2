// Vertices whose point the host receives in its length unit.
//
// St_ScaledPoints keeps the scaled points a vertex hands out
// (GetScaledPointHandle): the host keeps the bare point objects and no handle
// of its own, so every one stays alive as long as the vertex. A request under
// the length scale of an earlier one answers the same object; under another
// scale (the unit data refreshed for another body) a new one.
//
// St_BaseVertex is a vertex that no entity stands behind: a point given in
// file units, shared by the edges that use it: each edge enters itself in
// the vertex's edge set, and the edge that leaves it last deletes it
// (St_BaseVertex::release). getGeometry is the point unscaled for every
// vertex made on this class; getPoint and GetScaledPointHandle scale it.
#pragma once

#include "st_tags.h"

#include <vector>

class St_ScaledPoints {
public:
    // The point times the length scale in force.
    TARVPoint3DHandle get(const TARVPoint3D& unscaled);

private:
    struct Kept {
        double scale;
        TARVPoint3D from;
        TARVPoint3DHandle point;
    };
    // One entry per scale (and point) asked for, in the order asked.
    std::vector<Kept> kept_;
};

class St_BaseVertex : public St_VertexTag, St_NonCopyable {
public:
    St_BaseVertex() = default;
    explicit St_BaseVertex(const TARVPoint3D& point) : point_(point) {}

    // The point unscaled (file units).
    TARVPoint3D getGeometry() const final { return point_; }
    // The point in the host's length unit.
    TARVPoint3D getPoint() const override;
    TARVPoint3DHandle GetScaledPointHandle() override;
    // Points handed out before keep their values.
    void setPoint(const TARVPoint3D& point) { point_ = point; }

    // Takes the edge out of v's set and deletes v when no edge is left;
    // null does nothing.
    static void release(St_VertexTag* v, St_EdgeTag* edge);

private:
    TARVPoint3D point_;
    St_ScaledPoints scaled_;
};
