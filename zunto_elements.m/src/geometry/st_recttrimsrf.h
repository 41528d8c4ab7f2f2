// RECTANGULAR_TRIMMED_SURFACE: a basis surface cut to the rectangle u1..u2,
// v1..v2 of its parameters, handed to the host as a face of its own: the
// basis surface's kernel surface (St_BaseFace) with one loop of the
// iso-parameter lines at the trim values (St_FreeSurfLoop::make over the
// ranges St_MapParameter gives), which bounds the part ISO 10303-42 defines
// whatever order the values come in: usense and vsense tell the direction,
// across the seam of a periodic parameter. A side that shrinks to a point
// (a pole, an apex) is left out and the next surviving side starts where it
// was; a missing side whose ends lie apart, or a basis without a kernel
// surface, leaves the loop without coedges (isValid false, warned).
//
// The loop is made once, by the first fix (getFreeSurfs runs it), and dies
// with the element; the element is never copied.
#pragma once

#include "st_baseface.h"
#include "st_creator.h"
#include "st_freetopology.h"
#include "st_sublist.h"

class St_RectTrimSrf : public St_BaseFace, St_NonCopyable {
    ST_ENTITY(St_RectTrimSrf, "RECTANGULAR_TRIMMED_SURFACE", "RCTRSR")

    St_RectTrimSrf() = default;
    ~St_RectTrimSrf() override;

    // doRectTrimSrf with srfId.
    void traverse(St_DataCallBack* visitor) const override;
    // The loop has a coedge.
    bool isValid() const override;
    TARVDynamicArray<St_LoopTag*> getLoops() const override;
    St_LoopTag* getLoopAt(int index) const override { return index == 0 ? loop_ : nullptr; }
    int getNumberOfLoops() const override { return loop_ ? 1 : 0; }

    // Makes the trim loop, once; true.
    bool fix(bool forward) override;
    // fix, then srfId := the element's id; no free surface: the element is
    // the face.
    St_FreeSurfList getFreeSurfs() override;

    St_FreeSurfLoop* getLoop() const { return loop_; }
    void setSrfId(int id) { srfId_ = id; }
    int getSrfId() const { return srfId_; }

    double u1 = 0.0, u2 = 0.0, v1 = 0.0, v2 = 0.0;
    St_Enum usense, vsense;

private:
    St_FreeSurfLoop* loop_ = nullptr;
    int srfId_ = -1;
};

using St_RectTrimSrfCreator = St_Creator<St_RectTrimSrf>;
