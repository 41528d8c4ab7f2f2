/*
 * Keeps two orientations of a bound apart: the live one the model works with and the literal that
 * came from the file. A repair saves the literal and changes the live field, and the write lends
 * the literal to that field while the base class writes the parameters.
 */
#include "st_facebound.h"

#include "st_loop.h"

ST_TABLE(St_FaceBound,
    ST_ROW(St_String, label),
    ST_ROW(St_Reference, bound),
    ST_ROW(St_Enumeration, orientation));

St_Table St_FaceOuterBound::paramTable() { return St_FaceBound::paramTable(); }

const char* St_FaceBound::name() const { return isOuter() ? St_FaceOuterBound::kLongName : kLongName; }
const char* St_FaceBound::getShortName() const { return isOuter() ? St_FaceOuterBound::kShortName : kShortName; }
// Passes to the base so that an object of this class whose outer flag was cleared answers
// FACE_BOUND.
const char* St_FaceOuterBound::name() const { return St_FaceBound::name(); }
const char* St_FaceOuterBound::getShortName() const { return St_FaceBound::getShortName(); }

St_BaseLoop* St_FaceBound::getBound() const { return bound.get(); }

void St_FaceBound::setBound(St_BaseLoop* loop) { bound = loop; }

void St_FaceBound::repairOrientation(bool forward) {
    // Saves on the first repair alone: a second one would store the value set by the first in
    // place of the literal.
    if (!orientationRepaired()) {
        readOrientation_ = orientation;
        setFlag(kRepaired, true);
    }
    setOrientation(forward);
}

void St_FaceBound::write(TARVStreamFormatter& out, St_Writer* writer) {
    if (!orientationRepaired()) {
        St_SupElement::write(out, writer);
        return;
    }
    // The literal read for the write, the repaired one back after it (also
    // when the write throws).
    struct Swap {
        St_Enum& field;
        St_Enum kept;
        Swap(St_Enum& f, const St_Enum& read) : field(f), kept(f) { field = read; }
        ~Swap() { field = kept; }
        Swap(const Swap&) = delete;
        Swap& operator=(const Swap&) = delete;
    } swap(orientation, readOrientation_);
    St_SupElement::write(out, writer);
}
