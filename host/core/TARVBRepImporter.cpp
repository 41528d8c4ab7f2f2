#include "TARVBRepImporter.h"

#include "TARVDocument.h"

QELMResult TARVBRepImporter::GetType(TARVRepType& type) const {
    type = TARVRepType("BRep");
    return QELMResult(QELMResult::Success);
}

QELMResult TARVBRepImporter::SetRequiredOptions(TARVOptions&) { return QELMResult(QELMResult::Success); }

QELMResult TARVBRepImporter::SetUnit(TARVUnit unit) {
    if (!GetDocument()) return QELMResult(QELMResult::NotDone);
    return GetDocument()->SetUnit(unit);
}

QELMResult TARVDefaultBRepImporter::ProcessUserOptions() { return QELMResult(QELMResult::NotDone); }
QELMResult TARVDefaultBRepImporter::DoImport(TARVBRepExporter* source) {
    return QELMResult(source ? QELMResult::NotDone : QELMResult::Failure);
}
QELMResult TARVDefaultBRepImporter::DoPostProcess() { return QELMResult(QELMResult::NotDone); }
bool TARVDefaultBRepImporter::AddBody(void*) { return false; }
