// FACE_BOUND and FACE_OUTER_BOUND: a loop of a face with its orientation.
//
// One class holds both; the outer flag, not the class, decides the names a
// bound answers and is written under: FACE_OUTER_BOUND (FCOTBN) when it is
// set, FACE_BOUND (FCBND) when not. St_FaceOuterBound is made with the flag
// set. A bound is no tag: the loop tag made for it (St_Loop) answers the
// host. Its face is set by the face that lists it (null until then).
#pragma once

#include "st_creator.h"
#include "st_enum.h"
#include "st_sublist.h"
#include "st_tags.h"

#include <cstdint>

class St_FaceBound;
class St_BaseLoop;

using St_LoopElementKind = St_ClassKind<St_BaseLoop>;
using St_FaceBoundKind = St_ClassKind<St_FaceBound>;

class St_FaceBound : public St_SupElement, St_NonCopyable {
    ST_ENTITY_OWN_NAMES(St_FaceBound, "FACE_BOUND", "FCBND")

    St_FaceBound() = default;

    // orientation is .T.; .F. and not set give false.
    bool getOrientation() const { return orientation.getEnum() == St_Enum::E_T; }
    void setOrientation(bool forward) { orientation = St_Enum(forward ? St_Enum::E_T : St_Enum::E_F); }
    // The same as a repair of a bound read: the model takes the new
    // orientation, the bound is still written with the literal read.
    void repairOrientation(bool forward);
    void write(TARVStreamFormatter& out, St_Writer* writer) override;
    // The loop element (EDGE_LOOP, VERTEX_LOOP, POLY_LOOP), or null.
    St_BaseLoop* getBound() const;
    void setBound(St_BaseLoop* loop);
    bool isOuter() const { return (faceAndFlags_ & kOuter) != 0; }
    void setOuter(bool outer) { setFlag(kOuter, outer); }
    St_FaceTag* getFace() const { return reinterpret_cast<St_FaceTag*>(faceAndFlags_ & ~kFlags); }
    void setFace(St_FaceTag* face) { faceAndFlags_ = reinterpret_cast<uintptr_t>(face) | (faceAndFlags_ & kFlags); }

    St_Label label;
    St_Ref<St_LoopElementKind> bound;
    St_Enum orientation;

protected:
    explicit St_FaceBound(bool outer) : faceAndFlags_(outer ? kOuter : 0) {}

private:
    // The flags kept in the low bits of the face's address (a face is
    // aligned to more than four).
    static constexpr uintptr_t kOuter = 1;
    static constexpr uintptr_t kRepaired = 2;
    static constexpr uintptr_t kFlags = kOuter | kRepaired;
    static_assert(alignof(St_FaceTag) > kFlags, "the flags fit below the face's address");
    void setFlag(uintptr_t flag, bool on) { faceAndFlags_ = on ? faceAndFlags_ | flag : faceAndFlags_ & ~flag; }
    bool orientationRepaired() const { return (faceAndFlags_ & kRepaired) != 0; }

    // The face (null until set), its flags below: outer, orientation
    // repaired.
    uintptr_t faceAndFlags_ = 0;
    // The orientation read, once a repair changed it.
    St_Enum readOrientation_;
};

class St_FaceOuterBound : public St_FaceBound {
    ST_ENTITY_OWN_NAMES(St_FaceOuterBound, "FACE_OUTER_BOUND", "FCOTBN")

    St_FaceOuterBound() : St_FaceBound(true) {}
};

using St_FaceBoundCreator = St_Creator<St_FaceBound>;
using St_FaceOuterBoundCreator = St_Creator<St_FaceOuterBound>;
