// VERTEX_POINT: a vertex of the file at a CARTESIAN_POINT.
//
// The vertex answers the host in its length unit (getPoint and
// GetScaledPointHandle scale the point by St_UnitData::getLengthScale at
// each call, see St_ScaledPoints), getGeometry in file units. Its edge set is
// the one of St_VertexTag: the EDGE_CURVEs that name it enter themselves
// there while they are read, St_Edge::replaceVertex moves an edge from one
// vertex's set to another's, and getNumberOfEdges, getEdgeAt and getEdges
// read it in the order the edges came.
//
// A vertex and its edges point at each other without owning: the one that
// is deleted first unlinks itself from the other, so the repository may
// delete them in any order.
#pragma once

#include "st_basevertex.h"
#include "st_creator.h"
#include "st_geomitem.h"
#include "st_point.h"
#include "st_sublist.h"

#include <memory>

class St_Vertex;

using St_VertexPointKind = St_ClassKind<St_Vertex>;

class St_Vertex : public St_GeomItem<St_VertexTag>, St_NonCopyable {
    ST_ENTITY(St_Vertex, "VERTEX_POINT", "VRTPNT")

    St_Vertex() = default;
    // A vertex at the point (not owned), as the body writers make them.
    explicit St_Vertex(St_Point* p) : point(p) {}
    ~St_Vertex() override;

    // --- element ----------------------------------------------------------
    DataType getDataType() const override { return DataType_Point; }
    // The name, or null when it is empty.
    const char* getLabel() const override { return label.isEmpty() ? nullptr : label.c_str(); }
    // The first name attribute's text (when not empty) becomes the name; the
    // first layer attribute goes to the writer.
    void useAttrib(St_Writer* writer) override;

    // --- vertex -----------------------------------------------------------
    // doVertex with the vertex's own id.
    void traverse(St_DataCallBack* visitor) const override;
    // The point in the host's length unit; the origin without a point.
    TARVPoint3D getPoint() const override;
    // The point in file units; the origin without a point.
    TARVPoint3D getGeometry() const override;
    // The point in the host's length unit; empty without a point.
    TARVPoint3DHandle GetScaledPointHandle() override;

    void setPoint(St_Point* p) { point = p; }
    St_Point* getStPoint() const { return point.get(); }
    void setName(const Zr_String& name) { label = name; }
    // Enters the edge in the edge set; false when it is null or there.
    bool appendEdge(St_EdgeTag* edge) { return addEdge(edge); }

    St_Ref<St_PointKind> point;

private:
    // Made at the first GetScaledPointHandle.
    std::unique_ptr<St_ScaledPoints> scaled_;
};

using St_VertexCreator = St_Creator<St_Vertex>;
