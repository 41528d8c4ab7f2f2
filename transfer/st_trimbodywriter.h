// Writes one host body as a sheet of trimmed faces: every face a
// FACE_SURFACE with edges and vertices of its own (st_facebuilder.h), so the
// faces of the sheet share no edges. All faces go into one shell, held by a
// SHELL_BASED_SURFACE_MODEL in a MANIFOLD_SURFACE_SHAPE_REPRESENTATION, or,
// with Zunto_Write_WriteClass4AsFaceBasedSrfModel on, by a
// FACE_BASED_SURFACE_MODEL in a NON_MANIFOLD_SURFACE_SHAPE_REPRESENTATION.
// The shell is an OPEN_SHELL when one of the host shells it takes faces
// from is open (or cannot tell), else a CLOSED_SHELL.
//
// Faces that cannot be built are left out; a body none of whose faces is
// built makes nothing. Each built face is reported to the host's "Face"
// observer and takes the host face's attributes.
#pragma once

#include "QELMResult.h"
#include "TARVIdentifier.h"

#include <vector>

class St_BaseBRepBody;
class St_DocumentTag;
class St_Face;
class St_ImportContext;
class TARVAttributeExporter;
class TARVBRepExporter;

class St_TrimBodyWriter {
public:
    St_TrimBodyWriter(TARVBRepExporter* exporter, St_ImportContext* context, St_BaseBRepBody* body,
                      St_DocumentTag* document);
    St_TrimBodyWriter(const St_TrimBodyWriter&) = delete;
    St_TrimBodyWriter& operator=(const St_TrimBodyWriter&) = delete;

    // Every face of the body's lumps.
    QELMResult writeLumps(const TARVIdentifier& hostBody);
    // Every face of the body's 2D shells.
    QELMResult writeShells(const TARVIdentifier& hostBody);
    // The sheet body made; null when nothing was made.
    St_BaseBRepBody* body() const { return body_; }

private:
    struct Faces {
        std::vector<TARVIdentifier> faces;
        bool open = false;
    };
    // The faces of one host shell, and whether it is open.
    void addShell(const TARVIdentifier& shell, Faces& into) const;
    QELMResult write(const TARVIdentifier& hostBody, int count, const Faces& faces);
    // The face built, reported and given its attributes; null when none.
    St_Face* writeFace(const TARVIdentifier& face);
    // The body and representation around a shell of the faces.
    void makeSheetBody(const std::vector<St_Face*>& faces, bool open);

    St_BaseBRepBody* body_;
    St_ImportContext* context_;
    TARVBRepExporter* exporter_;
    TARVAttributeExporter* attributes_ = nullptr;
    St_DocumentTag* document_;
};
