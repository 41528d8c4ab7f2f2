// The shells: CLOSED_SHELL, OPEN_SHELL and CONNECTED_FACE_SET (St_Shell,
// each written under the name it was read or made as) and
// ORIENTED_CLOSED_SHELL (St_OrientedShell), with their shell tag base.
//
// A shell hands the host its good faces only: entries that are faces
// (St_BaseFace) and not bad. fillCache keeps the list of faces once; every
// question still leaves out a face that turned bad after it was kept.
//
// A shell enters itself among the shells of the ADVANCED_FACEs,
// FACE_SURFACEs and ORIENTED_FACEs it lists as their references resolve; an
// ORIENTED_CLOSED_SHELL and its shell point at each other. A shell's sense
// is false when an ORIENTED_CLOSED_SHELL of orientation other than .T.
// refers to it. An ORIENTED_CLOSED_SHELL answers the faces of its shell.
// Shells, oriented shells and faces point at each other without owning.
#pragma once

#include "st_creator.h"
#include "st_enum.h"
#include "st_sublist.h"
#include "st_tags.h"

class St_BaseFace;
class St_Shell;
class St_OrientedShell;

using St_ShellKind = St_ClassKind<St_Shell>;

class St_BaseShell : public St_ShellTag {
public:
    // The good faces of the kept list, or of the face list before
    // fillCache.
    TARVDynamicArray<St_FaceTag*> getFaces() const override;
    St_FaceTag* getFaceAt(int index) const override;
    int getNumberOfFaces() const override;
    // Keeps the good faces of the face list once (nothing when it holds
    // some).
    void fillCache() override;

    St_OrientedShell* getOrientedShell() const { return orientedShell_; }
    void setOrientedShell(St_OrientedShell* shell) { orientedShell_ = shell; }

protected:
    St_BaseShell() = default;
    // The entries the faces are taken from; null for none.
    virtual const TARVDynamicArray<St_DataElement*>* faceEntries() const { return nullptr; }

private:
    // fn(face) for each good face in order while it answers true.
    template <typename Fn>
    void forGoodFaces(Fn fn) const;

    TARVDynamicArray<St_BaseFace*> cache_;
    St_OrientedShell* orientedShell_ = nullptr;
};

class St_Shell : public St_BaseShell, St_NonCopyable {
    ST_ENTITY_FORMS(St_Shell, "CLOSED_SHELL", "CLSSHL", "OPEN_SHELL", "OPNSHL", "CONNECTED_FACE_SET", "CNFCST")

    enum Form { Closed = 0, Open = 1, ConnectedFaceSet = 2 };

    St_Shell() = default;
    // Write side: a shell of the form.
    explicit St_Shell(Form form) : form_(form) {}

    int formIndex() const { return form_; }
    Form getForm() const { return form_; }
    void setForm(Form form) { form_ = form; }

    // --- element ----------------------------------------------------------
    // A face listed and resolved gets this shell among its shells.
    void idCallback(St_Reader* reader, St_DataElement* target) override;
    // The name, null when it is empty.
    const char* getLabel() const override { return label.isEmpty() ? nullptr : label.c_str(); }
    // doShell with the shell's own id.
    void traverse(St_DataCallBack* visitor) const override;

    // Write side: appends the face (not owned; null is ignored).
    void addFace(St_BaseFace* face);
    // The entries of the face list, null and bad faces included.
    int getFaceCount() const { return faces.GetSize(); }
    // False when an oriented shell of orientation other than .T. refers to
    // the shell.
    bool getSense() const;

    St_Label label;
    TARVDynamicArray<St_DataElement*> faces;

protected:
    const TARVDynamicArray<St_DataElement*>* faceEntries() const override { return &faces; }

private:
    Form form_ = Closed;
};

class St_OrientedShell : public St_BaseShell, St_NonCopyable {
    ST_ENTITY(St_OrientedShell, "ORIENTED_CLOSED_SHELL", "ORCLSH")

    St_OrientedShell() = default;

    // The closed shell resolved: the two point at each other.
    void idCallback(St_Reader* reader, St_DataElement* target) override;

    St_Shell* getShell() const { return closedShell.get(); }
    // Write side: the shell (not owned), which then points at this one.
    void setShell(St_Shell* shell);
    // orientation is .T..
    bool getOrientation() const { return orientation.getEnum() == St_Enum::E_T; }

    St_Label label;
    St_Ref<St_ShellKind> closedShell;
    St_Enum orientation = St_Enum(St_Enum::E_T);

protected:
    const TARVDynamicArray<St_DataElement*>* faceEntries() const override;
};

using St_ShellCreator = St_Creator<St_Shell>;
using St_OrientedShellCreator = St_Creator<St_OrientedShell>;

// Attached to OPEN_SHELL and OPNSHL, and to CONNECTED_FACE_SET and CNFCST: a
// shell read under these names keeps that form.
template <St_Shell::Form F>
class St_ShellFormObserver : public St_CreationObserver {
public:
    explicit St_ShellFormObserver(const char* name) : St_CreationObserver(name) {}
    St_ShellFormObserver(int count, const char* const* names) : St_CreationObserver(count, names) {}
    void notify(St_Reader*, bool, St_DataElement* element) override {
        if (auto* shell = dynamic_cast<St_Shell*>(element)) shell->setForm(F);
    }
};
using St_OpenShellObserver = St_ShellFormObserver<St_Shell::Open>;
using St_FaceSetObserver = St_ShellFormObserver<St_Shell::ConnectedFaceSet>;
