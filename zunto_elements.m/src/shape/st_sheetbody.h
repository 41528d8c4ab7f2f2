// The sheet bodies: SHELL_BASED_SURFACE_MODEL (St_ShellBody), a body of open
// or closed shells, and FACE_BASED_SURFACE_MODEL (St_FaceBody), a body of
// connected face sets. Each is one lump over its list; it goes to the host as
// topology, or as trimmed faces when Zunto_Import_Class4Faces_AsTrim is on,
// and as nothing while Zunto_Read_Class4Faces is off (which also keeps
// shell-based models out of a document's body list, never face-based ones);
// never as wire edges.
//
// Their lists hold each shell and each face once, where it was first met,
// and leave out references that did not resolve. The lump answers its
// shells from the first question on, before the body's cache is made, and
// its body.
//
// fix runs once: the faces' repair, then, for a shell-based model only, a
// coedge orientation pass over each loop of each face: where a coedge does
// not end where its successor in the loop starts, the coedges are turned to
// meet when one end vertex shows how (the successor when both end there,
// this one when both start there, both when this one starts where the
// successor ends). A coedge is turned by its sense in this loop alone
// (St_CoedgeTag::reverseSense): another loop over the same oriented edge, the
// oriented edge and what the file writes stay as they were. A loop of one
// coedge is left alone, and a missing vertex meets nothing.
#pragma once

#include "st_creator.h"
#include "st_shell.h"
#include "st_sublist.h"
#include "st_tags.h"

#include <memory>

class St_SheetBody;

// The one lump of a sheet body: the body's shells.
class St_SheetLumpTag : public St_LumpTag {
public:
    explicit St_SheetLumpTag(St_SheetBody* body) : body_(body) {}

    TARVDynamicArray<St_ShellTag*> getShells() const override;
    // From the body's cache once it is made, from its shell list before.
    St_ShellTag* getShellAt(int index) const override;
    int getNumberOfShells() const override;
    // The body the lump belongs to.
    St_BodyTag* GetBody() const override;

private:
    St_SheetBody* body_;
};
using St_ShellBodyLumpTag = St_SheetLumpTag;
using St_FaceBodyLumpTag = St_SheetLumpTag;

// What the two sheet bodies share: the name, the list and the lump.
class St_SheetBody : public St_BaseBRepBody {
    ST_PARAMETERS(St_SheetBody)

    St_SheetBody() : lump_(new St_SheetLumpTag(this)) {}

    // --- element ----------------------------------------------------------
    // The first name attribute's text (when not empty) becomes the name; the
    // first layer attribute goes to the writer.
    void useAttrib(St_Writer* writer) override;
    // The body's own line style, and every edge's (not as theirs).
    void useCurveProp(double width, int font) override;
    // The name, null when it is empty.
    const char* getLabel() const override { return label.isEmpty() ? nullptr : label.c_str(); }

    // --- body -------------------------------------------------------------
    // The body itself as the read options say (above), null otherwise.
    St_BodyTag* fetchTplgy() override;
    St_BodyTag* fetchTrim() override;
    St_BodyTag* fetchWire() override { return nullptr; }
    TARVDynamicArray<St_LumpTag*> getLumps() const override;
    TARVDynamicArray<St_ShellTag*> getShells() const override;
    TARVDynamicArray<St_FaceTag*> getFaces() const override;
    TARVDynamicArray<St_FaceTag*> getTrimFaces() const override { return getFaces(); }
    TARVDynamicArray<St_LoopTag*> getLoops() const override;
    TARVDynamicArray<St_CoedgeTag*> getCoedges() const override;
    TARVDynamicArray<St_EdgeTag*> getEdges() const override;
    const char* getName() const override { return name(); }

    // Write side: appends the shell (not owned; null is ignored).
    void addShell(St_Shell* shell);
    St_SheetLumpTag* lump() const { return lump_.get(); }

    St_Label label;
    St_Refs<St_ShellKind> shells;

private:
    std::unique_ptr<St_SheetLumpTag> lump_;
};

class St_ShellBody : public St_SheetBody {
    ST_ENTITY_OF(St_ShellBody, St_SheetBody, "SHELL_BASED_SURFACE_MODEL", "SBSM")

    // A body colour: the body's, and its faces', edges' and vertices' as the
    // colour options say.
    void useColorElm(St_ColElemType* colour) override;
    // The repair and the orientation pass (above), once.
    void fix() override;
};

class St_FaceBody : public St_SheetBody {
    ST_ENTITY_OF(St_FaceBody, St_SheetBody, "FACE_BASED_SURFACE_MODEL", "FBSM")

    // As the shell-based model's, except that the vertices never own the
    // point colour.
    void useColorElm(St_ColElemType* colour) override;
    // The faces' repair alone, once.
    void fix() override;
};

using St_ShellBodyCreator = St_Creator<St_ShellBody>;
using St_FaceBodyCreator = St_Creator<St_FaceBody>;
