#include "st_shell.h"

#include "st_face.h"
#include "st_visitor.h"

ST_TABLE(St_Shell,
    ST_ROW(St_String, label),
    ST_ROW(St_RefList, faces));

ST_TABLE(St_OrientedShell,
    ST_ROW(St_String, label),
    ST_ROW_PLACEHOLDER(St_Derived),
    ST_ROW(St_Reference, closedShell),
    ST_ROW(St_Enumeration, orientation));

namespace {

St_BaseFace* goodFace(St_DataElement* e) {
    auto* face = dynamic_cast<St_BaseFace*>(e);
    return face && !face->isBad() ? face : nullptr;
}

} // namespace

// --- shell tag ----------------------------------------------------------------------

TARVDynamicArray<St_FaceTag*> St_BaseShell::getFaces() const {
    TARVDynamicArray<St_FaceTag*> out;
    if (!cache_.isEmpty()) {
        for (St_BaseFace* f : cache_)
            if (!f->isBad()) out.append(f);
        return out;
    }
    for (St_DataElement* e : faceEntries())
        if (St_BaseFace* f = goodFace(e)) out.append(f);
    return out;
}

St_FaceTag* St_BaseShell::getFaceAt(int index) const {
    if (index < 0) return nullptr;
    const TARVDynamicArray<St_FaceTag*> faces = getFaces();
    return index < faces.GetSize() ? faces[static_cast<size_t>(index)] : nullptr;
}

int St_BaseShell::getNumberOfFaces() const { return getFaces().GetSize(); }

void St_BaseShell::fillCache() {
    if (!cache_.isEmpty()) return;
    for (St_DataElement* e : faceEntries())
        if (St_BaseFace* f = goodFace(e)) cache_.append(f);
}

// --- CLOSED_SHELL, OPEN_SHELL, CONNECTED_FACE_SET -------------------------------------

void St_Shell::idCallback(St_Reader*, St_DataElement* target) {
    if (!target || faces.find(target) < 0) return;
    if (auto* face = dynamic_cast<St_Face*>(target)) face->addShell(this);
    else if (auto* oriented = dynamic_cast<St_OrientedFace*>(target)) oriented->addShell(this);
}

void St_Shell::traverse(St_DataCallBack* visitor) const {
    if (visitor) visitor->doShell(getID(), this);
}

void St_Shell::addFace(St_BaseFace* face) {
    if (face) faces.append(face);
}

bool St_Shell::getSense() const {
    const St_OrientedShell* oriented = getOrientedShell();
    return !oriented || oriented->getOrientation();
}

// --- ORIENTED_CLOSED_SHELL -------------------------------------------------------------

void St_OrientedShell::idCallback(St_Reader*, St_DataElement* target) {
    St_Shell* shell = closedShell.get();
    if (shell && target == shell) shell->setOrientedShell(this);
}

void St_OrientedShell::setShell(St_Shell* shell) {
    closedShell = shell;
    if (shell) shell->setOrientedShell(this);
}

TARVDynamicArray<St_DataElement*> St_OrientedShell::faceEntries() const {
    const St_Shell* shell = closedShell.get();
    return shell ? shell->faces : TARVDynamicArray<St_DataElement*>();
}
