// GEOMETRIC_SET (St_GeomSetBody) and GEOMETRIC_CURVE_SET
// (St_GeomCurveSetBody): bare points, curves and surfaces handed to the host
// as a body. The repair (fix, once) turns the members into free topology:
//  - a TRIMMED_CURVE is a wire edge of its own (its vertices are made);
//  - a COMPOSITE_CURVE becomes a curve group: a body of its own holding the
//    chained free curve edges of all its segments (trimmed ones included),
//    which answers the composite's label, colour and layer; a composite
//    whose segments give no curve is left out with a warning;
//  - any other curve gives its free curve edges (St_Fixer), complex
//    instances, lines, conics and polylines alike; a curve that gives no
//    bounded edge (an unbounded LINE, a conic without trims, a curve
//    without geometry) is left out with a warning naming it;
//  - a point gives an acorn vertex: in a curve set a CARTESIAN_POINT a
//    St_FreePoint, any other point a vertex at its position;
//  - in a geometric set a surface gives its free faces, and faces and the
//    surfaces that bound themselves are faces as they are (getFaces); a
//    curve set leaves surfaces out with a warning.
// With Zunto_Read_MergeWireDuplVertices on and explode off, the ends of the
// set's wire edges that meet within FuzzPos share one vertex (the one met
// first, wire-edge order: trimmed curves first).
//
// Hand-over. A set with wire edges or curve groups (and
// Zunto_Read_Class2Wires on) is compound: the document hands out its
// subsets (St_GeomSetSubset), in this order: per curve group one subset per
// edge when exploding, else one for the group; for the set's own wire edges
// one subset per edge when exploding, else one for all; one sheet subset for
// the faces; one point subset for the acorn vertices (with
// Zunto_Read_ReadFreePoints on). A set without wires goes whole: its faces as
// trimmed faces, its points as one acorn group. So no wire is lost to the
// points of its set, explode or not.
//
// Options are read at each use; an absent option counts as its value at
// engine start (st_wireoptions.h): explode on, free points on, merge on,
// the read classes on, the single-sheet option off.
//
// Subsets are never numbered: each takes the negated instance number of the
// set it comes from (a curve group's subsets that of the group's set), or -1
// when that set has none, so no subset carries the number of an entity.
#pragma once

#include "st_basevertex.h"
#include "st_creator.h"
#include "st_freetopology.h"
#include "st_sublist.h"
#include "st_tags.h"

#include <memory>
#include <vector>

class St_Point;
class St_GeomSetSubset;

// A bare CARTESIAN_POINT of a curve set as an acorn vertex: it answers the
// point's number, label, colour and layer; its position is the point's
// (getGeometry in file units, getPoint in the host's).
class St_FreePoint : public St_BaseVertex {
public:
    explicit St_FreePoint(St_Point* point);

    int32_t getID() const override;
    bool getColor(double& r, double& g, double& b) const override;
    const char* getLabel() const override;
    bool GetLayerName(TARVString& name) const override;
    bool GetLayerId(int& id) const override;
    // doFreePoint with the point's number.
    void traverse(St_DataCallBack* visitor) const override;

    St_Point* getPt() const { return point_; }

private:
    St_Point* point_;
};

class St_GeomSetBody : public St_BaseBRepBody {
    ST_ENTITY(St_GeomSetBody, "GEOMETRIC_SET", "GMTST")

    St_GeomSetBody();
    // A set of this name (curve groups).
    explicit St_GeomSetBody(const char* label);
    ~St_GeomSetBody() override;

    // Appends a non-null member (write side).
    void addElement(St_DataElement* element);

    // --- element ----------------------------------------------------------
    const char* getLabel() const override;
    bool getColor(double& r, double& g, double& b) const override;
    bool getCurveProp(double& width, int& font) const override;
    bool GetLayerName(TARVString& name) const override;
    bool GetLayerId(int& id) const override;
    // The first name attribute's text (when not empty) becomes the name; the
    // first layer attribute goes to the writer.
    void useAttrib(St_Writer* writer) override;
    // A body colour: the set takes it as its own; unless propagation is off,
    // surface members take its surface colour and curve members its curve
    // colour, replacing their own only with the override option on.
    void useColorElm(St_ColElemType* colour) override;
    // The set, then each curve member (not replacing their own).
    void useCurveProp(double width, int font) override;

    // --- body -------------------------------------------------------------
    const char* getName() const override { return name(); }
    St_BodyTag* fetchTplgy() override { return nullptr; }
    // The set with faces (Zunto_Read_Class2Faces on).
    St_BodyTag* fetchTrim() override;
    // The set with wire edges or acorn vertices (Zunto_Read_Class2Wires on).
    St_BodyTag* fetchWire() override;
    St_BodyTag* fetchVertex() override { return handedOver(true); }
    // Faces and the patches of rectangular composite surfaces among the
    // members (valid ones), then the free faces.
    TARVDynamicArray<St_FaceTag*> getFaces() const override;
    TARVDynamicArray<St_FaceTag*> getTrimFaces() const override { return getFaces(); }
    // Empty with Zunto_Read_Class2Wires off.
    TARVDynamicArray<St_EdgeTag*> getWireEdges() const override;
    // Empty with Zunto_Read_ReadFreePoints off.
    TARVDynamicArray<St_VertexTag*> getDotVertices() const override;
    void fix() override;
    bool isCompound() const override;
    // Made at the first call and kept; each call answers a copy. Empty for
    // a subset or a curve group.
    TARVDynamicArray<St_BodyTag*> getCompoundBodyList() override;
    // The set hands something over: faces, wires (read class on) or
    // acorn vertices (free points on).
    bool isValidBody() override;
    // With Zunto_Read_Class2SurfsInSingleMultiLumpedBody on and the host
    // option "/<context>/AllSheetsInSingleBody" present: lockContext keeps
    // its value and sets it true, releaseContext puts the kept value back.
    // A release without a lock, or a second one, changes nothing.
    void lockContext(const char* context) override;
    void releaseContext(const char* context) override;

    // --- what the repair made -----------------------------------------------
    const St_FreeSurfList& freeFaces() const { return freeFaces_; }
    const St_FreeCurveList& freeCurveEdges() const { return freeEdges_; }
    const TARVDynamicArray<St_BaseVertex*>& dotVertices() const { return dots_; }
    // The curve groups, one per usable COMPOSITE_CURVE member.
    TARVDynamicArray<St_GeomSetBody*> curveGroups() const;
    // The set's own wire edges (no option test).
    const TARVDynamicArray<St_EdgeTag*>& ownWireEdges() const { return wireEdges_; }

    St_Label label;
    TARVDynamicArray<St_DataElement*> elements;

protected:
    // What a member becomes; the curve set keeps its own points and leaves
    // surfaces out.
    virtual void fixMember(St_DataElement* member);
    // Free topology of one member through St_Fixer, the curve checks of the
    // top applied.
    void fixWithFixer(St_DataElement* member);
    void makeCurveGroup(St_DataElement* composite);
    St_FreeSurfList freeFaces_;
    St_FreeCurveList freeEdges_;
    TARVDynamicArray<St_BaseVertex*> dots_;

private:
    friend class St_GeomSetSubset;
    // The vertex-sharing of the top over the wire edges.
    void mergeWireVertices();
    // The number the set's subsets take.
    int32_t subsetId() const;
    void addSubset(St_GeomSetSubset* subset);

    TARVDynamicArray<St_EdgeTag*> wireEdges_;
    std::vector<std::unique_ptr<St_GeomSetBody>> groups_;
    std::vector<std::unique_ptr<St_GeomSetSubset>> subsets_;
    bool subsetsMade_ = false;
    // The composite a curve group stands for, and the set it belongs to.
    St_DataElement* source_ = nullptr;
    const St_GeomSetBody* owner_ = nullptr;
    // The sheet option kept between lockContext and releaseContext.
    bool savedSheet_ = false;
    bool locked_ = false;
};

// GEOMETRIC_CURVE_SET: the geometric set of curves and points. Its
// composite curves give their edges to the set itself (no curve groups).
class St_GeomCurveSetBody : public St_GeomSetBody {
    ST_ENTITY_OF(St_GeomCurveSetBody, St_GeomSetBody, "GEOMETRIC_CURVE_SET", "GMCRST")

    St_GeomCurveSetBody() = default;

protected:
    void fixMember(St_DataElement* member) override;
};

// One body of a set handed to the host: a wire subset (one edge, or all
// the wire edges of its parent), the sheet subset (the parent's faces) or
// the point subset (the parent's acorn vertices). It answers its parent's
// entity name, label, colour, layer and representation.
class St_GeomSetSubset : public St_GeomSetBody {
public:
    // A wire subset of the edge (null: all the parent's wire edges), or the
    // sheet subset (wire false).
    St_GeomSetSubset(St_GeomSetBody* parent, bool wire, St_EdgeTag* edge);
    // The point subset of the parent's acorn vertices.
    static St_GeomSetSubset* points(St_GeomSetBody* parent);

    const char* name() const override { return parent_->name(); }
    const char* getShortName() const override { return parent_->getShortName(); }
    const char* getLabel() const override { return parent_->getLabel(); }
    bool getColor(double& r, double& g, double& b) const override { return parent_->getColor(r, g, b); }
    bool getCurveProp(double& w, int& f) const override { return parent_->getCurveProp(w, f); }
    bool GetLayerName(TARVString& n) const override { return parent_->GetLayerName(n); }
    bool GetLayerId(int& id) const override { return parent_->GetLayerId(id); }
    St_BrepShapeRep* getBrep() const override { return parent_->getBrep(); }
    bool isFree() const override { return parent_->isFree(); }
    void preProcessSolid() override { parent_->preProcessSolid(); }
    void fix() override { markFixDone(); }
    bool isValidBody() override { return true; }

    St_BodyTag* fetchTrim() override { return handedOver(!wire_); }
    St_BodyTag* fetchWire() override { return handedOver(wire_); }
    // The point subset.
    St_BodyTag* fetchVertex() override { return handedOver(wire_ && !edge_ && !points_.isEmpty()); }
    TARVDynamicArray<St_FaceTag*> getFaces() const override;
    TARVDynamicArray<St_EdgeTag*> getWireEdges() const override;
    TARVDynamicArray<St_VertexTag*> getDotVertices() const override;

    St_GeomSetBody* parent() const { return parent_; }
    St_EdgeTag* singleEdge() const { return edge_; }
    bool isWire() const { return wire_; }

private:
    St_GeomSetBody* parent_;
    bool wire_;
    St_EdgeTag* edge_;
    // The point subset's vertices, owned by the parent.
    TARVDynamicArray<St_VertexTag*> points_;
};

using St_GeomCurveSetSubset = St_GeomSetSubset;
using St_GeomSetBodyCreator = St_Creator<St_GeomSetBody>;
using St_GeomCurveSetBodyCreator = St_Creator<St_GeomCurveSetBody>;
