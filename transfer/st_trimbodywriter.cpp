/*
 * Gathers faces from a host body's shells and wraps those that can be built in a single sheet
 * body. The two public entry points differ only in which host shells they walk; both collect faces
 * and one shared open flag, then hand them to the same routine, which builds face by face, fires
 * progress events and makes the body last. The body given at construction stays in place until a
 * sheet replaces it, which takes at least one built face.
 */
#include "st_trimbodywriter.h"

#include "TARVBRepExporter.h"
#include "TARVEvents.h"
#include "TARVOptions.h"
#include "st_attribtransfer.h"
#include "st_face.h"
#include "st_facebuilder.h"
#include "st_importcontext.h"
#include "st_optiondoc.h"
#include "st_shaperep.h"
#include "st_sheetbody.h"
#include "st_shell.h"

St_TrimBodyWriter::St_TrimBodyWriter(TARVBRepExporter* exporter, St_ImportContext* context, St_BaseBRepBody* body,
                                     St_DocumentTag* document)
    : body_(body), context_(context), exporter_(exporter), document_(document) {
    // A null attribute exporter is how writeFace knows to skip the attribute transfer; the faces
    // are still written.
    if (exporter_ && !exporter_->GetAttributeExporter(attributes_).IsSuccess()) attributes_ = nullptr;
}

void St_TrimBodyWriter::addShell(const TARVIdentifier& shell, Faces& into) const {
    bool open = true;
    // The utility is asked only when the exporter's own query fails. If both fail the flag is set
    // to true again, since a failed call may have changed it.
    if (!exporter_->IsOpenShell(shell, open).IsSuccess() &&
        !TARVBRepExporterUtils::IsShellOpen(exporter_, shell, open).IsSuccess())
        open = true;
    int n = 0;
    exporter_->GetNumberOfFacesFromShell(shell, n);
    bool any = false;
    for (int i = 0; i < n; ++i) {
        TARVIdentifier face;
        if (!exporter_->GetFaceFromShell(shell, i, face).IsSuccess()) continue;
        into.faces.push_back(face);
        any = true;
    }
    // The flag only goes from false to true, so two closed shells and one open one give an open
    // sheet. A shell that yielded no face has no say.
    if (any && open) into.open = true;
}

QELMResult St_TrimBodyWriter::writeLumps(const TARVIdentifier& hostBody) {
    if (!exporter_ || !hostBody.IsValid()) return QELMResult(QELMResult::NotDone);
    const int n = TARVBRepExporterUtils::GetNumberOfFacesIn3DLumpsFromBody(exporter_, hostBody);
    // A body without such faces counts as success: no event fires and body_ stays as it was.
    if (n == 0) return QELMResult(QELMResult::Success);
    Faces faces;
    TARVBRepExporterUtils::ForEachShellIn3DLumps(exporter_, hostBody,
                                                 [&](const TARVIdentifier& shell) { addShell(shell, faces); });
    return write(hostBody, n, faces);
}

QELMResult St_TrimBodyWriter::writeShells(const TARVIdentifier& hostBody) {
    if (!exporter_ || !hostBody.IsValid()) return QELMResult(QELMResult::NotDone);
    const int n = TARVBRepExporterUtils::GetNumberOfFacesIn2DShellsFromBody(exporter_, hostBody);
    if (n == 0) return QELMResult(QELMResult::Success);
    Faces faces;
    int shells = 0;
    exporter_->GetNumberOfShellsFromBody(hostBody, shells);
    for (int i = 0; i < shells; ++i) {
        TARVIdentifier shell;
        if (exporter_->GetShellFromBody(hostBody, i, shell).IsSuccess()) addShell(shell, faces);
    }
    return write(hostBody, n, faces);
}

QELMResult St_TrimBodyWriter::write(const TARVIdentifier& hostBody, int count, const Faces& faces) {
    // The total is the host's face count, which can exceed the faces gathered, because addShell
    // skips those it cannot fetch.
    TARVConversionStageEvent stage("TrimFace", count, 1.0, true);
    VOSKEventBus::Fire(stage);
    std::vector<St_Face*> built;
    int number = 0;
    for (const TARVIdentifier& face : faces.faces) {
        if (St_Face* f = writeFace(face)) built.push_back(f);
        // Counts attempts, not successes: with three faces of which the second fails, the numbers
        // run 1, 2, 3 while built holds two.
        TARVStartTranslateEntityEvent::Fire("TrimFace", "BRep", ++number);
    }
    stage.SetFinished();
    VOSKEventBus::Fire(stage);
    // No face, no shell: a shell lists one face at least.
    if (!built.empty()) makeSheetBody(built, faces.open);

    QELMResult result(QELMResult::Success);
    // Made after makeSheetBody so that it carries the new body_.
    const TARVIdentifier target(static_cast<St_BodyTag*>(body_), TARVBRepExporter::TARVBRepTypeBody, exporter_,
                                "St_BodyTag");
    TARVEndTranslateEntityEvent::Fire(result, hostBody, target);
    return result;
}

St_Face* St_TrimBodyWriter::writeFace(const TARVIdentifier& hostFace) {
    St_FaceBuilder builder(1, TARVOptionUtils::GetDoubleValue(St_OptionDoc::WriteFactor, 1.0));
    QELMResult result;
    TARVIdentifier holder;
    // A null return is the only failure sign used here; result and holder are not read.
    St_Face* face = builder.buildFace(result, hostFace, exporter_, holder);
    if (!face) return nullptr;
    if (context_) {
        context_->report("Face", hostFace.GetObject(), face);
        context_->link(hostFace, face, TARVBRepExporter::TARVBRepTypeFace);
    }
    if (attributes_) {
        St_AttribTransfer transfer(document_);
        transfer.apply(hostFace, face, attributes_, false);
    }
    return face;
}

void St_TrimBodyWriter::makeSheetBody(const std::vector<St_Face*>& faces, bool open) {
    auto* shell = new St_Shell(open ? St_Shell::Open : St_Shell::Closed);
    for (St_Face* f : faces) shell->addFace(f);
    const bool faceBased = TARVOptionUtils::GetBoolValue(
        TARVInternalOptionManager::GetOption(TARVString(TARVOptionName::Zunto_Write_WriteClass4AsFaceBasedSrfModel)),
        false);
    if (faceBased) {
        auto* body = new St_FaceBody();
        body->addShell(shell);
        body->setBrep(new St_NonManiSurfShape(body));
        // From here body() returns the new sheet, in place of the pointer given at construction.
        body_ = body;
    } else {
        auto* body = new St_ShellBody();
        body->addShell(shell);
        body->setBrep(new St_ManiSurfShape(body));
        body_ = body;
    }
}
