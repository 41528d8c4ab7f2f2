#include "TARVDocumentFeature.h"

QELMResult TARVDocumentFeatureExporter::GetType(TARVRepType& type) const {
    type = TARVRepType("DocumentFeature");
    return QELMResult(QELMResult::Success);
}

QELMResult TARVDocumentFeatureExporter::GetAttributeExporter(TARVAttributeExporter*& exporter) {
    exporter = nullptr;
    return QELMResult(QELMResult::NotDone);
}

QELMResult TARVDocumentFeatureExporter::GetNumberOfSelectionSets(int& count) {
    count = 0;
    return QELMResult(QELMResult::NotDone);
}

QELMResult TARVDocumentFeatureExporter::GetIthSelectionSet(int, void*& set) {
    set = nullptr;
    return QELMResult(QELMResult::NotDone);
}

QELMResult TARVDocumentFeatureExporter::GetNumberOfEntitiesInSelectionSet(void*, int& count) {
    count = 0;
    return QELMResult(QELMResult::NotDone);
}

QELMResult TARVDocumentFeatureExporter::GetIthEntityFromSelectionSet(void*, int, void*& member) {
    member = nullptr;
    return QELMResult(QELMResult::NotDone);
}

QELMResult TARVDocumentFeatureImporter::GetType(TARVRepType& type) const {
    type = TARVRepType("DocumentFeature");
    return QELMResult(QELMResult::Success);
}

QELMResult TARVDocumentFeatureImporter::DoImport(TARVDocumentFeatureExporter* source) {
    return QELMResult(source ? QELMResult::NotDone : QELMResult::Failure);
}

QELMResult TARVDocumentFeatureImporter::DoPostProcess() { return QELMResult(QELMResult::NotDone); }
