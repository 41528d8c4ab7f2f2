#include "TARVStackedTranslation.h"

#include "TARVBRepExporter.h"
#include "TARVBRepImporter.h"
#include "TARVRepresentation.h"

QELMResult QELMDocument::UpdateUnitOf(TARVUnit unit) {
    if (!document_) return QELMResult(QELMResult::NotDone);
    if (unit == TARVUnitUnknown) return QELMResult(QELMResult::Success);
    return document_->SetUnit(unit);
}

void QELMDocument::HandOver(TARVReferenceHandle<TARVDocument>& handle) {
    handle = document_;
    Release();
}

QELMResult QELMConverter::Convert(QELMDocument& source, QELMDocument& target) {
    TARVDocument* in = source.Get();
    TARVDocument* out = target.Get();
    if (!in || !out) return QELMResult(QELMResult::NotDone);
    TARVConverter translation(in, out);
    if (context_) {
        translation.SetAssemblyContext(context_->GetAssemblyContext());
        translation.SetDocumentFactory(context_->GetDocumentFactory());
    }
    TARVExportRepresentation* made = nullptr;
    if (!in->GetKorvaneExportRep(TARVRepType("BRep"), made).IsSuccess() || !made)
        return QELMResult(QELMResult::NotDone);
    const TARVReferenceHandle<TARVExportRepresentation> exportStage(made);
    auto* exporter = dynamic_cast<TARVBRepExporter*>(made);
    if (!exporter) return QELMResult(QELMResult::NotDone);
    const QELMResult prepared = exporter->DoPreProcess();
    if (!prepared.IsSuccess()) return prepared;
    TARVImportRepresentation* taken = nullptr;
    if (!out->GetKorvaneImportRep(TARVRepType("BRep"), taken).IsSuccess() || !taken)
        return QELMResult(QELMResult::NotDone);
    const TARVReferenceHandle<TARVImportRepresentation> importStage(taken);
    auto* importer = dynamic_cast<TARVBRepImporter*>(taken);
    if (!importer) return QELMResult(QELMResult::NotDone);
    importer->ProcessUserOptions();
    importer->SetExporterOptions(exporter);
    QELMResult result = importer->DoImport(exporter);
    result &= importer->DoPostProcess();
    return result;
}
