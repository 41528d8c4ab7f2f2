// The solid bodies: MANIFOLD_SOLID_BREP (St_SolidBody, one lump over its
// outer shell), BREP_WITH_VOIDS (St_VoidBody, one lump of the outer shell and
// the voids' shells, made by fix) and FACETED_BREP (St_FacetedBody, handed
// over as trimmed faces only).
//
// fix repairs a solid once, after reading: the faces of its shells build
// their loops, the coedge fixer (st_coedgefixer.h) turns same-sense coedge
// pairs of a solid round, and the checks mark faces without a usable loop
// bad and clear the topology-usable flag where a coedge runs with its
// partner or a loop's coedges do not chain. A solid goes to the host as
// topology only with a resolved outer shell that is stitched (some coedge
// has a partner) and usable topology; otherwise its faces go as trimmed
// faces.
//
// A body colour becomes the body's own colour; it is handed down to the
// faces (and, but for a faceted solid, to the edges and vertices) only while
// Zunto_Read_PropagateColDownwards is on (off when the option is missing),
// replacing their own colours only while
// Zunto_Read_OverrideFaceColorWithBodyColor is on.
//
// Shells, faces and the rest are the repository's; the bodies own only their
// lumps.
#pragma once

#include "st_creator.h"
#include "st_shell.h"
#include "st_sublist.h"
#include "st_tags.h"

#include <memory>

class St_SolidBody;
class St_VoidBody;

using St_BaseShellKind = St_ClassKind<St_BaseShell>;

// The lump of a solid: its body's outer shell.
class St_BodyLumpTag : public St_LumpTag {
public:
    explicit St_BodyLumpTag(St_SolidBody* body) : body_(body) {}

    // doLump with the body's id (-1 without a body).
    void traverse(St_DataCallBack* visitor) const override;
    // The body's outer shell; none without one.
    TARVDynamicArray<St_ShellTag*> getShells() const override;
    St_ShellTag* getShellAt(int index) const override;
    int getNumberOfShells() const override;
    St_BodyTag* GetBody() const override;

private:
    St_SolidBody* body_;
};

// The lump of a solid with voids: the shells fix found, outer first.
class St_VoidBodyLumpTag : public St_LumpTag {
public:
    TARVDynamicArray<St_ShellTag*> getShells() const override { return shells_; }
    St_ShellTag* getShellAt(int index) const override;
    int getNumberOfShells() const override { return shells_.GetSize(); }
    void addShell(St_ShellTag* shell) {
        if (shell) shells_.append(shell);
    }

private:
    TARVDynamicArray<St_ShellTag*> shells_;
};

// What the solid bodies share: the name, the lists over the faces, the
// attribute hand-over and the checks.
class St_SolidFamilyBody : public St_BaseBRepBody {
public:
    // The name, null when it is empty.
    const char* getLabel() const override { return label.isEmpty() ? nullptr : label.c_str(); }
    // The loops of every face of getFaces, in order.
    TARVDynamicArray<St_LoopTag*> getLoops() const override;
    TARVDynamicArray<St_CoedgeTag*> getCoedges() const override;
    // The distinct edges of the coedges, in the order met.
    TARVDynamicArray<St_EdgeTag*> getEdges() const override;
    TARVDynamicArray<St_FaceTag*> getTrimFaces() const override { return getFaces(); }
    St_BodyTag* fetchWire() override { return nullptr; }
    // The first name attribute's text (when not empty) becomes the name; the
    // first layer attribute goes to the writer.
    void useAttrib(St_Writer* writer) override;
    // The line attribute goes to the body (owner) and to every edge.
    void useCurveProp(double width, int font) override;
    void useColorElm(St_ColElemType* colour) override;

    // The faces' coedges exist and none has a partner, or there are none
    // and the faces' loops are neither empty nor vertex loops: the faces are
    // not stitched into a shell.
    bool facesUnstitched() const;

    St_Label label;

protected:
    St_SolidFamilyBody() = default;
    // Edges and vertices receive the body's curve and point colours.
    virtual bool colourEdgesAndVertices() const { return true; }
    // Runs the face repair with true on every face of the shell.
    static void fixFaces(const St_ShellTag* shell);
    // The check pass over getFaces: a loop whose coedges do not chain, or a
    // coedge that runs with its partner, clears the topology-usable flag.
    // With solid, partners count only in loops of two or more coedges and
    // on manifold edges, and a face with a loop of neither coedges nor a
    // vertex is marked bad.
    void checkLoops(bool solid);
};

class St_SolidBody : public St_SolidFamilyBody, St_NonCopyable {
    ST_ENTITY(St_SolidBody, "MANIFOLD_SOLID_BREP", "MNSLBR")

    St_SolidBody();
    ~St_SolidBody() override;

    // Write side: the outer shell (not owned).
    void setOuter(St_BaseShell* shell) { outer = shell; }
    St_BaseShell* getOuter() const { return outer.get(); }
    // The name, null when it is empty.
    const char* getNameStr() const override { return getLabel(); }

    St_BodyTag* fetchTplgy() override;
    St_BodyTag* fetchTrim() override;
    // The one lump.
    TARVDynamicArray<St_LumpTag*> getLumps() const override;
    // The outer shell's good faces; none without it.
    TARVDynamicArray<St_FaceTag*> getFaces() const override;
    void apply(const TARVMorph3D&) override {}
    // Once, with an outer shell: face repair, coedge fixer, checkTopology.
    void fix() override;
    const char* getName() const override { return kLongName; }

    // With an outer shell whose faces are not stitched (facesUnstitched);
    // false without one.
    bool hasUnstitchedFaces() const;
    // Turns coedges that run backwards between their neighbours round, then
    // the check pass (manifold partners, bad faces marked).
    void checkTopology();

    St_Ref<St_BaseShellKind> outer;

private:
    std::unique_ptr<St_BodyLumpTag> lump_;
};

class St_VoidBody : public St_SolidFamilyBody, St_NonCopyable {
    ST_ENTITY(St_VoidBody, "BREP_WITH_VOIDS", "BRWTVD")

    St_VoidBody() = default;
    ~St_VoidBody() override;

    // Write side: the outer shell, and a void (an ORIENTED_CLOSED_SHELL);
    // neither owned, null ignored by addVoid.
    void setOuter(St_BaseShell* shell) { outer = shell; }
    void addVoid(St_BaseShell* shell);
    St_BaseShell* getOuter() const { return outer.get(); }

    // With a resolved, stitched outer shell and usable topology, unless
    // Zunto_Read_Class6Solid is off.
    St_BodyTag* fetchTplgy() override;
    // Topology not usable, no outer shell (the voids' faces) or faces not
    // stitched.
    St_BodyTag* fetchTrim() override;
    // The lump fix made; none before.
    TARVDynamicArray<St_LumpTag*> getLumps() const override;
    // The outer shell, then the shell of each void (its closed shell for an
    // ORIENTED_CLOSED_SHELL); shells that did not resolve left out.
    TARVDynamicArray<St_ShellTag*> getShells() const override;
    TARVDynamicArray<St_FaceTag*> getFaces() const override;
    // Once: face repair of every shell, the lump, and the check pass (any
    // same-sense partner, no bad faces).
    void fix() override;
    const char* getName() const override { return kLongName; }

    St_Ref<St_BaseShellKind> outer;
    St_Refs<St_BaseShellKind> voids;

private:
    std::unique_ptr<St_VoidBodyLumpTag> lump_;
};

class St_FacetedBody : public St_SolidFamilyBody, St_NonCopyable {
    ST_ENTITY(St_FacetedBody, "FACETED_BREP", "FCTBR")

    St_FacetedBody() = default;

    St_BodyTag* fetchTplgy() override { return nullptr; }
    // Unless Zunto_Read_Class5FacetedSolid is off.
    St_BodyTag* fetchTrim() override;
    // The outer shell's good faces; none without it.
    TARVDynamicArray<St_FaceTag*> getFaces() const override;
    // Once, with an outer shell: the face repair.
    void fix() override;
    const char* getName() const override { return kLongName; }
    // The name is not taken from a name attribute.
    void useAttrib(St_Writer*) override {}
    // The line attribute goes to the body alone.
    void useCurveProp(double width, int font) override;

    St_Ref<St_BaseShellKind> outer;

protected:
    bool colourEdgesAndVertices() const override { return false; }
};

using St_SolidBodyCreator = St_Creator<St_SolidBody>;
using St_VoidBodyCreator = St_Creator<St_VoidBody>;
using St_FacetedBodyCreator = St_Creator<St_FacetedBody>;
