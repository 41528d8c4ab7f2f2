#include "TARVAssemblyImporter.h"

QELMResult TARVAssemblyImporter::GetType(TARVRepType& type) const {
    type = TARVRepType("Assembly");
    return QELMResult(QELMResult::Success);
}

QELMResult TARVAssemblyImporter::SetRequiredOptions(TARVOptions&) { return QELMResult(QELMResult::Success); }

QELMResult TARVDefaultAssemblyImporter::ProcessUserOptions() { return QELMResult(QELMResult::Success); }
QELMResult TARVDefaultAssemblyImporter::DoImport(TARVAssemblyExporter*) { return QELMResult(QELMResult::NotDone); }
QELMResult TARVDefaultAssemblyImporter::DoPostProcess() { return QELMResult(QELMResult::Success); }
