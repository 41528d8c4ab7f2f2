// RECTANGULAR_COMPOSITE_SURFACE and SURFACE_PATCH: a grid of patches, each
// on a bounded parent surface. No kernel surface is made of the composite:
// the parents that are faces of their own (rectangular trimmed and
// curve-bounded surfaces) are repaired and handed over as faces; a parent
// that is a bare surface gives its free face instead. Transitions and senses
// are read and written back, nothing else uses them.
#pragma once

#include "st_baseface.h"
#include "st_creator.h"
#include "st_enum.h"
#include "st_freetopology.h"
#include "st_sublist.h"

class St_SurfPatch : public St_BaseBndedSrf, St_NonCopyable {
    ST_ENTITY(St_SurfPatch, "SURFACE_PATCH", "SRFPTC")

    // The parent when it is a face of its own; null otherwise.
    St_BaseFace* getBoundedSurface() const { return dynamic_cast<St_BaseFace*>(parentSurface); }
    // Repairs the parent when it is a face (once: the face keeps its fixed
    // flag).
    void fix();
    // fix; a face parent gives none, a bare parent surface its free faces.
    St_FreeSurfList getFreeSurfs() override;

    St_DataElement* parentSurface = nullptr;
    St_Enum uTransition, vTransition, uSense, vSense;
};

class St_RectCompSurface : public St_BaseBndedSrf, St_NonCopyable {
    ST_ENTITY(St_RectCompSurface, "RECTANGULAR_COMPOSITE_SURFACE", "RCCMSR")

    const char* getLabel() const override { return label.isEmpty() ? nullptr : label.c_str(); }
    // The patches row by row, each row from first to last (entries of
    // another kind skipped; rows may differ in length).
    TARVDynamicArray<St_SurfPatch*> getPatchList() const;
    // The parents that are faces, in patch order; nothing is repaired.
    TARVDynamicArray<St_BaseFace*> getPatches() const;
    // Repairs every patch's face parent.
    void fix();
    // The free faces of the patches in patch order (none for face parents,
    // which are repaired). A composite that leads back to itself through its
    // patches gives none past the nesting bound of St_GeomFetchGuard.
    St_FreeSurfList getFreeSurfs() override;

    St_Label label;
    TARVDynamicArray<TARVDynamicArray<St_DataElement*>> segments;
};

using St_SurfPatchCreator = St_Creator<St_SurfPatch>;
using St_RectCompSurfaceCreator = St_Creator<St_RectCompSurface>;
