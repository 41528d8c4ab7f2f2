// The collections of wireframe models: WIRE_SHELL (St_WireShell), loops for
// a shell-based wireframe model, and CONNECTED_EDGE_SET (St_ConEdgeSet),
// edges for an edge-based one. Both only hold their lists (not owning what
// they list); the wireframe bodies read them. A wire shell is a shell tag
// without faces.
#pragma once

#include "st_creator.h"
#include "st_loop.h"
#include "st_sublist.h"
#include "st_tags.h"

using St_BaseLoopKind = St_ClassKind<St_BaseLoop>;

class St_WireShell : public St_ShellTag, St_NonCopyable {
    ST_ENTITY(St_WireShell, "WIRE_SHELL", "WIRSHL")

    St_WireShell() = default;

    // The loops of the extent, in order; entries of another kind left out.
    TARVDynamicArray<St_BaseLoop*> getEdgeLoops() const;

    St_Label label;
    St_Refs<St_BaseLoopKind> extent;
};

class St_ConEdgeSet : public St_SupElement, St_NonCopyable {
    ST_ENTITY(St_ConEdgeSet, "CONNECTED_EDGE_SET", "CNEDST")

    St_ConEdgeSet() = default;

    // Appends a non-null edge (not owned); an edge added twice is listed
    // twice.
    void addEdge(St_DataElement* edge);
    // A copy of the edge list.
    TARVDynamicArray<St_DataElement*> getEdges() const { return edges; }

    St_Label label;
    TARVDynamicArray<St_DataElement*> edges;
};

using St_WireShellCreator = St_Creator<St_WireShell>;
using St_ConEdgeSetCreator = St_Creator<St_ConEdgeSet>;
