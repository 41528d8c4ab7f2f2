#include "bodyattributes.h"

#include "TARVBRepExporter.h"
#include "TARVReferenceCount.h"
#include "st_document.h"

namespace {

using Count = QELMResult (TARVBRepExporter::*)(const TARVIdentifier&, int&);
using Item = QELMResult (TARVBRepExporter::*)(const TARVIdentifier&, int, TARVIdentifier&);

// The parts the count and item questions of id give.
std::vector<TARVIdentifier> parts(TARVBRepExporter& x, const TARVIdentifier& id, Count count, Item item) {
    std::vector<TARVIdentifier> out;
    int n = 0;
    if ((x.*count)(id, n).IsFailure()) return out;
    for (int i = 0; i < n; ++i) {
        TARVIdentifier part;
        if ((x.*item)(id, i, part).IsSuccess() && part.IsValid()) out.push_back(part);
    }
    return out;
}

void shellFaces(TARVBRepExporter& x, TARVAttributeExporter* a, const TARVIdentifier& shell,
                std::vector<TARVNativeAttributes>& faces) {
    for (const TARVIdentifier& face :
         parts(x, shell, &TARVBRepExporter::GetNumberOfFacesFromShell, &TARVBRepExporter::GetFaceFromShell))
        faces.push_back(TARVNativeAttributes::Read(a, face));
}

} // namespace

bool ZuntoReadBodyAttributes(St_DocumentTag& document, std::vector<ZuntoBodyAttributes>& out) {
    out.clear();
    TARVExportRepresentation* made = nullptr;
    if (!document.GetKorvaneExportRep(TARVRepType("BRep"), made).IsSuccess() || !made) return false;
    TARVReferenceHandle<TARVExportRepresentation> stage(made);
    auto* x = dynamic_cast<TARVBRepExporter*>(made);
    if (!x || !x->DoPreProcess().IsSuccess()) return false;
    TARVAttributeExporter* a = nullptr;
    if (!x->GetAttributeExporter(a).IsSuccess()) a = nullptr;
    int n = 0;
    if (x->GetNumberOfBodies(n).IsFailure()) return false;
    for (int i = 0; i < n; ++i) {
        ZuntoBodyAttributes entry;
        TARVIdentifier body;
        if (x->GetBody(i, body).IsFailure() || !body.IsValid()) {
            out.push_back(entry);
            continue;
        }
        x->LockBodyContext(body);
        entry.body = TARVNativeAttributes::Read(a, body);
        TARVIdentifier shape;
        bool last = true;
        if (TARVShapeOfBody(a, body, shape, last)) entry.shape = TARVNativeAttributes::Read(a, shape);
        for (const TARVIdentifier& lump :
             parts(*x, body, &TARVBRepExporter::GetNumberOfLumpsFromBody, &TARVBRepExporter::GetLumpFromBody))
            for (const TARVIdentifier& volume :
                 parts(*x, lump, &TARVBRepExporter::GetNumberOfVolumesFromLump, &TARVBRepExporter::GetVolumeFromLump))
                for (const TARVIdentifier& shell : parts(*x, volume, &TARVBRepExporter::GetNumberOfShellsFromVolume,
                                                         &TARVBRepExporter::GetShellFromVolume))
                    shellFaces(*x, a, shell, entry.faces);
        for (const TARVIdentifier& shell :
             parts(*x, body, &TARVBRepExporter::GetNumberOfShellsFromBody, &TARVBRepExporter::GetShellFromBody))
            shellFaces(*x, a, shell, entry.faces);
        x->ReleaseBodyContext(body);
        out.push_back(std::move(entry));
    }
    return true;
}
