/*
 * Collects the faces of a composite surface by walking its grid of patches. The composite's
 * methods all go through getPatchList and leave the work to each patch, which either repairs a
 * parent that is a face or has St_Fixer build free faces from a bare surface.
 */
#include "st_rectcompsurface.h"

#include "st_fixer.h"

ST_TABLE(St_SurfPatch,
    ST_ROW(St_Reference, parentSurface),
    ST_ROW(St_Enumeration, uTransition),
    ST_ROW(St_Enumeration, vTransition),
    ST_ROW(St_Enumeration, uSense),
    ST_ROW(St_Enumeration, vSense));

ST_TABLE(St_RectCompSurface,
    ST_ROW(St_String, label),
    ST_ROW(St_RefList2D, segments));

void St_SurfPatch::fix() {
    if (St_BaseFace* face = getBoundedSurface()) face->fix(true);
}

St_FreeSurfList St_SurfPatch::getFreeSurfs() {
    St_FreeSurfList faces;
    // The guard comes before any descent, so a patch that leads back to itself ends with an empty
    // list.
    const St_GeomFetchGuard guard(this);
    if (!guard.ok()) return faces;
    if (St_BaseFace* face = getBoundedSurface()) {
        face->fix(true);
        return face->getFreeSurfs();
    }
    TARVDynamicArray<St_BaseVertex*> vertices;
    St_FreeCurveList edges;
    St_Fixer fixer(parentSurface);
    if (fixer.getCategory() == St_Decider::BasicSurface || fixer.getCategory() == St_Decider::BoundedSurface)
        fixer.fixSurfs(faces, edges, vertices);
    return faces;
}

TARVDynamicArray<St_SurfPatch*> St_RectCompSurface::getPatchList() const {
    TARVDynamicArray<St_SurfPatch*> out;
    for (const TARVDynamicArray<St_DataElement*>& row : segments)
        for (St_DataElement* e : row)
            if (auto* patch = dynamic_cast<St_SurfPatch*>(e)) out.append(patch);
    return out;
}

TARVDynamicArray<St_BaseFace*> St_RectCompSurface::getPatches() const {
    TARVDynamicArray<St_BaseFace*> out;
    // Bare parents are left out, so positions need not match getPatchList: four patches with one
    // bare parent give three faces.
    for (St_SurfPatch* patch : getPatchList())
        if (St_BaseFace* face = patch->getBoundedSurface()) out.append(face);
    return out;
}

void St_RectCompSurface::fix() {
    for (St_SurfPatch* patch : getPatchList()) patch->fix();
}

St_FreeSurfList St_RectCompSurface::getFreeSurfs() {
    St_FreeSurfList faces;
    // Stays in scope during the loop, so nested calls made through the patches run under it.
    const St_GeomFetchGuard guard(this);
    if (!guard.ok()) return faces;
    for (St_SurfPatch* patch : getPatchList())
        for (St_FreeSurf* f : patch->getFreeSurfs()) faces.append(f);
    return faces;
}
