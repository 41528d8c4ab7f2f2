// The wireframe models, bodies of topological edges only:
//  - SHELL_BASED_WIREFRAME_MODEL (St_ShellWireBody), bounded by WIRE_SHELLs,
//    whose edge loops give its edges;
//  - EDGE_BASED_WIREFRAME_MODEL (St_EdgeWireBody), bounded by
//    CONNECTED_EDGE_SETs.
// Both go to the host as wire bodies (fetchWire; no topology, trimmed faces
// or vertices): their wire edges, and edges, are the distinct EDGE_CURVEs of
// their boundary in the order first met (an ORIENTED_EDGE stands for its
// EDGE_CURVE, entries of other kinds are left out); the vertex of a
// VERTEX_LOOP of a wire shell goes as an isolated vertex. fetchWire is null
// while Zunto_Read_Class3Wires is off, the body itself otherwise. A model
// that gives nothing is dropped by the document (isValidBody).
//
// The edge-based model's repair (fix, once) merges coincident vertices when
// Zunto_Read_MergeWireDuplVertices is on: over the edges of its sets in
// file order, each end goes to the first vertex met whose point (file
// units) lies within Zr_Def::FuzzReal of its own (a vertex without a point
// stays); the edge leaves the edge set of the vertex it no longer ends at
// and enters the one it ends at now, while its record keeps the vertices
// of the file. With Zunto_Import_Explode_Class3Wires on, a model with an
// instance number and at least one edge set is compound: it is handed out
// as one subset per connected edge set (St_EdgeWireBodySubset, made on
// first demand and owned by the model), each with the instance number of
// its set and the distinct edges of that set in file order.
//
// Options: an option the engine has not registered counts as the engine's
// default. So the read-class, merge and explode options count as on
// (st_wireoptions.h), and a body colour goes down to the edges and vertices
// only while Zunto_Read_PropagateColDownwards is present and on, as theirs
// only while Zunto_Read_OverrideFaceColorWithBodyColor is (st_facelists.h).
#pragma once

#include "st_creator.h"
#include "st_sublist.h"
#include "st_tags.h"
#include "st_wireshell.h"

#include <memory>
#include <vector>

class St_Edge;
class St_EdgeWireBodySubset;

using St_WireShellKind = St_ClassKind<St_WireShell>;
using St_ConEdgeSetKind = St_ClassKind<St_ConEdgeSet>;

// What the two models share: the name, the fetch answers, the hand-over of
// attributes to their edges.
class St_WireframeBody : public St_BaseBRepBody {
public:
    // The name, or null when it is empty.
    const char* getLabel() const override { return label.isEmpty() ? nullptr : label.c_str(); }
    const char* getNameStr() const override { return getLabel(); }
    // The first name attribute's text (when not empty) becomes the name; the
    // first layer attribute goes to the writer.
    void useAttrib(St_Writer* writer) override;
    // A body colour becomes the body's own. While the colours go downwards,
    // its curve colour goes to every edge and its point colour to every
    // vertex (theirs only with the override option).
    void useColorElm(St_ColElemType* colour) override;
    // The line style becomes the body's own, and every edge's (not as
    // theirs).
    void useCurveProp(double width, int font) override;

    St_BodyTag* fetchTplgy() override { return nullptr; }
    St_BodyTag* fetchTrim() override { return nullptr; }
    St_BodyTag* fetchWire() override;
    St_BodyTag* fetchVertex() override { return nullptr; }
    // The wire edges.
    TARVDynamicArray<St_EdgeTag*> getEdges() const override { return getWireEdges(); }
    // A model without an edge gives the host nothing: the document drops it.
    bool isValidBody() override { return !getWireEdges().isEmpty(); }
    const char* getName() const override { return name(); }

    St_Label label;

protected:
    St_WireframeBody() = default;
};

class St_ShellWireBody : public St_WireframeBody, St_NonCopyable {
    ST_ENTITY(St_ShellWireBody, "SHELL_BASED_WIREFRAME_MODEL", "SBWM")

    St_ShellWireBody() = default;

    // The wire shells, entries of another kind left out.
    TARVDynamicArray<St_WireShell*> getWireShells() const;
    // The edges of the oriented edges of every edge loop of every wire
    // shell, each once, in the order first met.
    TARVDynamicArray<St_EdgeTag*> getWireEdges() const override;
    // The vertices of the vertex loops that no wire edge ends at, each once:
    // the host receives them as isolated vertices beside the wires.
    TARVDynamicArray<St_VertexTag*> getDotVertices() const override;
    // Wire edges or isolated vertices.
    bool isValidBody() override;

    St_Refs<St_WireShellKind> boundary;
};

class St_EdgeWireBody : public St_WireframeBody, St_NonCopyable {
    ST_ENTITY(St_EdgeWireBody, "EDGE_BASED_WIREFRAME_MODEL", "EBWM")

    St_EdgeWireBody();
    ~St_EdgeWireBody() override;

    // Appends a connected edge set (not owned); null is ignored.
    void addEdgeSet(St_ConEdgeSet* set);
    // The connected edge sets, entries of another kind left out.
    TARVDynamicArray<St_ConEdgeSet*> getEdgeSets() const;
    // The edges of every set, each once, in the order first met.
    TARVDynamicArray<St_EdgeTag*> getWireEdges() const override;
    // Merges the coincident vertices of the edges, once.
    void fix() override;
    // An instance number, Zunto_Read_Class3Wires and
    // Zunto_Import_Explode_Class3Wires on and at least one edge set.
    bool isCompound() const override;
    // One subset per distinct edge set while the model explodes (made on
    // the first call that explodes, then kept); none for a model without an
    // instance number. A copy of the list: the model owns the subsets.
    TARVDynamicArray<St_BodyTag*> getCompoundBodyList() override;

    St_Refs<St_ConEdgeSetKind> boundary;

private:
    std::vector<std::unique_ptr<St_EdgeWireBodySubset>> subsets_;
};

// One connected edge set of an edge-based model as a body of its own. It
// answers its model's name, colour, style, layer, representation and
// document, and hands itself over as wires with no option test.
class St_EdgeWireBodySubset : public St_EdgeWireBody {
public:
    // Takes the set's instance number; neither is owned.
    St_EdgeWireBodySubset(St_EdgeWireBody* parent, St_ConEdgeSet* edgeSet);

    St_EdgeWireBody* getParent() const { return parent_; }
    St_ConEdgeSet* getEdgeSet() const { return edgeSet_; }

    bool getColor(double& r, double& g, double& b) const override;
    bool getCurveProp(double& width, int& font) const override;
    const char* getLabel() const override;
    bool GetLayerName(TARVString& name) const override;
    bool GetLayerId(int& id) const override;
    void GetDocumentName(TARVString& out) const override;
    St_BrepShapeRep* getBrep() const override;
    void preProcessSolid() override;

    // The model's unit data, then the subset.
    St_BodyTag* fetchWire() override;
    // The edges of its set, each once, in file order.
    TARVDynamicArray<St_EdgeTag*> getWireEdges() const override;
    // The model repairs its sets; a subset has nothing of its own.
    void fix() override { markFixDone(); }
    bool isCompound() const override { return false; }
    TARVDynamicArray<St_BodyTag*> getCompoundBodyList() override { return {}; }

private:
    St_EdgeWireBody* parent_;
    St_ConEdgeSet* edgeSet_;
};

using St_ShellWireBodyCreator = St_Creator<St_ShellWireBody>;
using St_EdgeWireBodyCreator = St_Creator<St_EdgeWireBody>;
