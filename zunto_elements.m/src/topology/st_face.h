// The faces: ADVANCED_FACE and FACE_SURFACE (St_Face, written under the name
// it was read or made as), and ORIENTED_FACE (St_OrientedFace).
//
// A face keeps its bounds, its geometry and same_sense as read: its repair,
// fix, builds the loop tags the host walks and nothing it does changes what
// the file writes. fix(forward) runs once: it makes one loop tag St_Loop per
// bound in the loop sense of its shell (inverted when forward is false),
// keeps those with a coedge or a vertex (the outer bound's first), marks the
// face bad with a warning when it had bounds and none is left, merges two
// loops that touch at exactly one vertex into one (MergeFaceLoops, on by
// default; the bound list stays as read), and runs the conical repair of
// St_BaseFace. A face repaired with forward false answers isForward
// inverted; it keeps same_sense as read.
//
// The shells that list a face are all kept; the face takes the sense of the
// one with the lowest instance number (the first added, for shells made
// without one), whatever order their references resolve in, and a warning
// tells of shells that give it opposite senses.
//
// An ORIENTED_FACE is a face of its own over the bounds and geometry of its
// face element (an ADVANCED_FACE or FACE_SURFACE), turned by its orientation:
// it builds its own loop tags, answers its own sense, surface, span and bad
// flag, and leaves its face element untouched, so any number of oriented
// faces on one face each answer by their own orientation. Without a face
// element it has no loops, no surface, is not forward and does not repair.
#pragma once

#include "st_baseface.h"
#include "st_creator.h"
#include "st_facebound.h"
#include "st_loop.h"
#include "st_sublist.h"

#include <memory>

class St_Shell;
class St_Face;

using St_FaceKind = St_ClassKind<St_Face>;

// The loop tags one face builds over a bound list; it owns them.
class St_FaceLoops : St_NonCopyable {
public:
    St_FaceLoops() = default;
    ~St_FaceLoops();

    // One loop tag per bound (FACE_BOUND, FACE_OUTER_BOUND) of the list in
    // the face, with the loop sense; those without coedge or vertex are
    // dropped, the outer bounds' put in front.
    void build(const TARVDynamicArray<St_DataElement*>& bounds, bool sense, St_FaceTag* face);
    // Two loops that share exactly one vertex become one: the one whose box
    // holds the other's runs to the vertex, round the whole other loop and
    // on; the other loop tag goes. Nothing otherwise.
    void merge();
    TARVDynamicArray<St_LoopTag*> list() const;
    St_LoopTag* at(int index) const;
    int count() const { return loops_ ? loops_->GetSize() : 0; }
    // Every edge of every coedge, once per coedge.
    TARVDynamicArray<St_EdgeTag*> edges() const;

private:
    const TARVDynamicArray<St_Loop*>& loops() const;
    TARVDynamicArray<St_Loop*>& own();
    // Made at the first build.
    std::unique_ptr<TARVDynamicArray<St_Loop*>> loops_;
};

// The shells that list a face, not owned.
class St_FaceShells {
public:
    // Each shell once; null is ignored.
    void add(St_Shell* shell);
    // The shell of lowest instance number, the first added among equals;
    // null without one.
    St_Shell* shell() const;
    // That shell's sense; true without a shell.
    bool sense() const;
    // Some listing shell gives the opposite sense.
    bool disagree() const;

private:
    template <typename F>
    void forEach(F&& f) const {
        if (first_) f(first_);
        if (more_)
            for (St_Shell* s : *more_) f(s);
    }
    // The first shell added, then the others in the order added.
    St_Shell* first_ = nullptr;
    std::unique_ptr<TARVDynamicArray<St_Shell*>> more_;
};

// What ADVANCED_FACE, FACE_SURFACE and ORIENTED_FACE share: the loop tags
// they build, the shells that list them and the repair over a bound list.
class St_LoopFace : public St_BaseFace, St_NonCopyable {
public:
    St_ShellTag* getShell() const override;
    TARVDynamicArray<St_LoopTag*> getLoops() const override { return loops_.list(); }
    St_LoopTag* getLoopAt(int index) const override { return loops_.at(index); }
    int getNumberOfLoops() const override { return loops_.count(); }

    // A shell that lists the face.
    void addShell(St_Shell* shell) { shells_.add(shell); }
    const St_FaceShells& shells() const { return shells_; }

protected:
    St_LoopFace() = default;
    // The repair (above) over the bound list, turned round once more when
    // `turned`; true.
    bool repair(const TARVDynamicArray<St_DataElement*>& boundList, bool forward, bool turned);
    // The sense s as the host sees it: inverted by a repair with forward
    // false and by a shell of sense false.
    bool asSeen(bool s) const;
    // Every edge of the loops, once per coedge.
    TARVDynamicArray<St_EdgeTag*> loopEdges() const { return loops_.edges(); }

private:
    St_FaceLoops loops_;
    St_FaceShells shells_;
    bool reversed_ = false;
};

class St_Face : public St_LoopFace {
    ST_ENTITY_FORMS(St_Face, "ADVANCED_FACE", "ADVFC", "FACE_SURFACE", "FCSRF")

    // An ADVANCED_FACE, or a FACE_SURFACE when faceSurface is true.
    explicit St_Face(bool faceSurface = false) : faceSurface_(faceSurface) {}
    ~St_Face() override;

    int formIndex() const { return faceSurface_ ? 1 : 0; }
    bool isFaceSurface() const { return faceSurface_; }
    void setFaceSurface(bool faceSurface) { faceSurface_ = faceSurface; }

    // --- element ----------------------------------------------------------
    // A bound resolved becomes this face's; the face_geometry becomes the
    // surface element.
    void idCallback(St_Reader* reader, St_DataElement* target) override;
    // A surface colour becomes the face's (its own unless
    // OverrideFaceColorWithBodyColor is on); its curve colour, when set,
    // goes to every edge of the loops (not as theirs).
    void useColorElm(St_ColElemType* colour) override;
    // The line style becomes the face's own and every loop edge's (not as
    // theirs).
    void useCurveProp(double width, int font) override;

    // --- face -------------------------------------------------------------
    // same_sense is .T., as seen.
    bool isForward() const override { return asSeen(sense.getEnum() == St_Enum::E_T); }
    // The repair (above); true.
    bool fix(bool forward) override;

    // Write side: appends the bound (not owned).
    void addBound(St_FaceBound* bound);

private:
    bool faceSurface_;
};

class St_OrientedFace : public St_LoopFace {
    ST_ENTITY(St_OrientedFace, "ORIENTED_FACE", "ORIENTED_FACE")

    St_OrientedFace() = default;
    // Write side: the face (not owned) and its orientation.
    St_OrientedFace(St_Face* face, bool orientation);
    ~St_OrientedFace() override;

    // --- face -------------------------------------------------------------
    // The face element's same_sense, inverted by orientation .F., as seen;
    // false without a face element.
    bool isForward() const override;
    // The repair over the face element's bounds and geometry; false without
    // a face element.
    bool fix(bool forward) override;

    St_Face* getFace() const { return faceElement.get(); }
    // orientation is .T..
    bool getOrientation() const { return orientation.getEnum() == St_Enum::E_T; }

    St_Ref<St_FaceKind> faceElement;
    St_Enum orientation;

protected:
    // The face element's surface element.
    St_DataElement* usedGeometry() const override;
};

using St_FaceCreator = St_Creator<St_Face>;
using St_OrientedFaceCreator = St_Creator<St_OrientedFace>;

// Attached to FACE_SURFACE and FCSRF: a face read under these names is a
// FACE_SURFACE.
class St_FaceSurfaceObserver : public St_CreationObserver {
public:
    explicit St_FaceSurfaceObserver(const char* name) : St_CreationObserver(name) {}
    St_FaceSurfaceObserver(int count, const char* const* names) : St_CreationObserver(count, names) {}
    void notify(St_Reader* reader, bool compound, St_DataElement* element) override;
};
