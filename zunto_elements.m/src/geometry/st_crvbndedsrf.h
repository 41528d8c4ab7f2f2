// CURVE_BOUNDED_SURFACE: a basis surface cut out by boundary curves, handed
// to the host as a face whose loops are its BOUNDARY_CURVE and
// OUTER_BOUNDARY_CURVE elements (loop tags of their own, st_compositecurve.h)
// and whose coedges are their segments.
//
// The repair (fix, once) gives the segments vertices: segment ends that meet
// within the boundaries' tolerance share one vertex, across boundaries too,
// and a segment that runs against its neighbours is turned round so that
// each boundary chains end to start. The tolerance follows the size of the
// model, not the file's unit: 1e-5 of the diagonal of the box of the
// segments' ends, at least Zr_Def::FuzzPos. Segments without a usable curve
// get no vertices and are left in their boundary as read.
//
// On a RECTANGULAR_TRIMMED_SURFACE the face's surface and span are those of
// the trimmed surface's basis; the host's surface is kept until released.
#pragma once

#include "st_baseface.h"
#include "st_creator.h"
#include "st_freetopology.h"
#include "st_sublist.h"

class St_CrvBndedSrf : public St_BaseFace, St_NonCopyable {
    ST_ENTITY(St_CrvBndedSrf, "CURVE_BOUNDED_SURFACE", "CRBNSR")

    St_CrvBndedSrf() = default;

    // A boundary curve in the boundaries becomes a loop of this face.
    void idCallback(St_Reader* reader, St_DataElement* target) override;
    // doCrvBndedSrf with the element's id.
    void traverse(St_DataCallBack* visitor) const override;
    // The boundary curves, in file order (entries of another kind skipped).
    TARVDynamicArray<St_LoopTag*> getLoops() const override;
    St_LoopTag* getLoopAt(int index) const override;
    int getNumberOfLoops() const override { return getLoops().GetSize(); }

    // Gives the segments their vertices, once; true.
    bool fix(bool forward) override;
    // fix; no free surface: the element is the face.
    St_FreeSurfList getFreeSurfs() override;

    // The tolerance of the last fix (file units).
    double getTolerance() const { return tolerance_; }

protected:
    St_DataElement* usedGeometry() const override;

private:
    double tolerance_ = 0.0;
};

using St_CrvBndedSrfCreator = St_Creator<St_CrvBndedSrf>;
