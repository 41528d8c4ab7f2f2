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

template <typename Fn>
void St_BaseShell::forGoodFaces(Fn fn) const {
    if (!cache_.isEmpty()) {
        for (St_BaseFace* f : cache_)
            if (!f->isBad() && !fn(f)) return;
        return;
    }
    if (const TARVDynamicArray<St_DataElement*>* entries = faceEntries())
        for (St_DataElement* e : *entries)
            if (St_BaseFace* f = goodFace(e); f && !fn(f)) return;
}

TARVDynamicArray<St_FaceTag*> St_BaseShell::getFaces() const {
    TARVDynamicArray<St_FaceTag*> out;
    forGoodFaces([&](St_BaseFace* f) {
        out.append(f);
        return true;
    });
    return out;
}

St_FaceTag* St_BaseShell::getFaceAt(int index) const {
    St_FaceTag* found = nullptr;
    int k = 0;
    forGoodFaces([&](St_BaseFace* f) {
        if (k++ < index) return true;
        found = f;
        return false;
    });
    return index < 0 ? nullptr : found;
}

int St_BaseShell::getNumberOfFaces() const {
    int n = 0;
    forGoodFaces([&](St_BaseFace*) { return ++n > 0; });
    return n;
}

void St_BaseShell::fillCache() {
    if (!cache_.isEmpty()) return;
    forGoodFaces([&](St_BaseFace* f) {
        cache_.append(f);
        return true;
    });
}

// --- CLOSED_SHELL, OPEN_SHELL, CONNECTED_FACE_SET -------------------------------------

void St_Shell::idCallback(St_Reader*, St_DataElement* target) {
    // A shell's only references are its faces.
    if (!target) return;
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

const TARVDynamicArray<St_DataElement*>* St_OrientedShell::faceEntries() const {
    const St_Shell* shell = closedShell.get();
    return shell ? &shell->faces : nullptr;
}
