/*
 * Registers the attribute tables of the two wireframe collections and fills or reads their lists,
 * dropping null entries on the way in or out.
 */
#include "st_wireshell.h"

ST_TABLE(St_WireShell,
    ST_ROW(St_String, label),
    ST_ROW(St_RefList, extent));

ST_TABLE(St_ConEdgeSet,
    ST_ROW(St_String, label),
    ST_ROW(St_RefList, edges));

TARVDynamicArray<St_BaseLoop*> St_WireShell::getEdgeLoops() const {
    TARVDynamicArray<St_BaseLoop*> out;
    for (size_t i = 0; i < extent.size(); ++i)
        if (St_BaseLoop* l = extent.get(i)) out.append(l);
    return out;
}

void St_ConEdgeSet::addEdge(St_DataElement* edge) {
    if (edge) edges.append(edge);
}
