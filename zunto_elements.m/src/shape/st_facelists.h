// What the bodies made of faces (solids, sheets) share, as free functions
// over a face list: the loops, coedges and distinct edges of the faces, the
// faces' repair, and the hand-over of a body's line style and colour down to
// its faces, edges and vertices.
//
// Lists are new, owned by the caller, and own nothing they point to; null
// entries of a given list are skipped. Distinct entries are kept where they
// were first met (a hash set keyed on the elements' hashKey).
#pragma once

#include "st_tags.h"

class St_ColElemType;

// The loops of every face in order, each face's in its own order.
TARVDynamicArray<St_LoopTag*> St_LoopsOfFaces(const TARVDynamicArray<St_FaceTag*>& faces);
// The coedges of every loop in order, each loop's in loop order.
TARVDynamicArray<St_CoedgeTag*> St_CoedgesOfLoops(const TARVDynamicArray<St_LoopTag*>& loops);
// The distinct edges of the coedges (coedges without an edge add none).
TARVDynamicArray<St_EdgeTag*> St_EdgesOfCoedges(const TARVDynamicArray<St_CoedgeTag*>& coedges);
// The distinct faces of the shells (each shell's getFaces), shells in order.
TARVDynamicArray<St_FaceTag*> St_FacesOfShells(const TARVDynamicArray<St_ShellTag*>& shells);

// Runs every face's repair (St_BaseFace::fix with true); a face of another
// kind is left alone.
void St_RepairFaces(const TARVDynamicArray<St_FaceTag*>& faces);

// A line style on a body: the body's own, and every edge's not as theirs.
void St_HandLineDown(St_DataElement& body, const TARVDynamicArray<St_EdgeTag*>& edges, double width, int font);

// Where a body colour goes down: to faces, edges and vertices, owned as the
// faces own theirs (Zunto_Read_OverrideFaceColorWithBodyColor); the same but
// never owned by a vertex, so that a vertex's own colour stays; or to the
// faces alone.
enum class St_ColourReach { Everything, VerticesKeepTheirs, FacesOnly };

// A body colour (nothing for any other colour) becomes the body's own
// colour; while Zunto_Read_PropagateColDownwards is on (off when the engine
// has no such option, as the document's default is), its surface, curve and
// point colours, each when given (its own `set`), go where `reach` says, owned by the faces,
// edges and vertices when Zunto_Read_OverrideFaceColorWithBodyColor is on,
// so that an element's own styled colour stays otherwise.
void St_HandBodyColourDown(St_BodyTag& body, St_ColElemType* colour, St_ColourReach reach);
