// A vertex at a point given in file units, shared by the edges that use it:
// each edge enters itself in the vertex's edge set, and the edge that leaves
// it last deletes it (St_BaseVertex::release).
#pragma once

#include "st_tags.h"

class St_BaseVertex : public St_VertexTag {
public:
    explicit St_BaseVertex(const TARVPoint3D& point) : point_(point) {}
    St_BaseVertex(const St_BaseVertex&) = delete;
    St_BaseVertex& operator=(const St_BaseVertex&) = delete;

    // The point unscaled (file units).
    TARVPoint3D getGeometry() const override { return point_; }
    // The point in the host's length unit.
    TARVPoint3D getPoint() const override;
    TARVPoint3DHandle GetScaledPointHandle() override;

    // Takes the edge out of v's set and deletes v when no edge is left;
    // null does nothing.
    static void release(St_VertexTag* v, St_EdgeTag* edge);

private:
    TARVPoint3D point_;
};
