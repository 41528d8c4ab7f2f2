// The three lists the free-geometry fixer fills, owning what they hold.
#pragma once

#include "st_fixer.h"

// Collects the entities the fixer hands over and deletes them through its destructor, so a test
// frees nothing itself. Copying is disabled because two copies would delete the same pointers
// twice.
struct FreeTopologyLists {
    St_FreeSurfList faces;
    St_FreeCurveList edges;
    TARVDynamicArray<St_BaseVertex*> vertices;
    FreeTopologyLists() = default;
    FreeTopologyLists(const FreeTopologyLists&) = delete;
    FreeTopologyLists& operator=(const FreeTopologyLists&) = delete;
    ~FreeTopologyLists() {
        for (St_FreeSurf* f : faces) delete f;
        for (St_FreeCurveEdge* e : edges) delete e;
        for (St_BaseVertex* v : vertices) delete v;
    }
    void fix(St_DataElement* e) { St_Fixer(e).fixThem(faces, edges, vertices); }
};
