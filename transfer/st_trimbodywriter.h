// Writes one host body as a sheet of trimmed faces (a SHELL_BASED or
// FACE_BASED_SURFACE_MODEL whose faces have edges of their own).
#pragma once

#include "QELMResult.h"
#include "TARVIdentifier.h"

class St_BaseBRepBody;
class St_DocumentTag;
class St_ImportContext;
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
    St_BaseBRepBody* body_;
};
