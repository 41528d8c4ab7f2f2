// Writes one host body as solid topology (MANIFOLD_SOLID_BREP or
// BREP_WITH_VOIDS per lump, shared edges and vertices).
#pragma once

#include "TARVIdentifier.h"

class St_BaseBRepBody;
class St_DocumentTag;
class St_ImportContext;
class TARVBRepExporter;

class St_SolidBodyWriter {
public:
    St_SolidBodyWriter(TARVBRepExporter* exporter, St_ImportContext* context, St_BaseBRepBody* body,
                       St_DocumentTag* document);
    ~St_SolidBodyWriter();
    St_SolidBodyWriter(const St_SolidBodyWriter&) = delete;
    St_SolidBodyWriter& operator=(const St_SolidBodyWriter&) = delete;

    void writeBody(const TARVIdentifier& hostBody);
    // The body written last; null when nothing was written.
    St_BaseBRepBody* body() const { return body_; }

private:
    St_BaseBRepBody* body_;
};
