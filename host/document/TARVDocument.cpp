#include "TARVDocument.h"

#include "TARVRepLinker.h"
#include "TARVRepresentation.h"

TARVDocument::~TARVDocument() {
    for (auto& r : exportReps_)
        if (r.second) r.second->LowerReference();
}

QELMResult TARVDocument::SetExportRep(const TARVRepType& type, TARVExportRepresentation* rep) {
    if (!type.IsValid()) return QELMResult(QELMResult::InvalidArgument);
    if (rep) rep->RaiseReference();
    for (auto& r : exportReps_)
        if (r.first == type) {
            if (r.second) r.second->LowerReference();
            r.second = rep;
            return QELMResult(QELMResult::Success);
        }
    exportReps_.emplace_back(type, rep);
    return QELMResult(QELMResult::Success);
}

QELMResult TARVDocument::GetExportRep(const TARVRepType& type, TARVExportRepresentation*& rep) const {
    rep = nullptr;
    for (const auto& r : exportReps_)
        if (r.first == type) rep = r.second;
    return QELMResult(rep ? QELMResult::Success : QELMResult::NotDone);
}

QELMResult TARVDocument::InitializeRepLinker() {
    if (!linker_) linker_.reset(new TARVRepLinker());
    linker_->Clear();
    return QELMResult(QELMResult::Success);
}

QELMResult TARVDocument::GetRepLinker(bool create, TARVRepLinker*& linker) {
    if (!linker_ && create) linker_.reset(new TARVRepLinker());
    linker = linker_.get();
    return QELMResult(linker ? QELMResult::Success : QELMResult::NotDone);
}

QELMResult TARVDocument::GetType(TARVString&) const { return QELMResult(QELMResult::NotDone); }
QELMResult TARVDocument::Initialize() { return QELMResult(QELMResult::Success); }
QELMResult TARVDocument::Finalize() { return QELMResult(QELMResult::Success); }

QELMResult TARVDocument::SetFileHandle(const TARVFileHandle& handle) {
    fileHandle_ = handle;
    return QELMResult(QELMResult::Success);
}

QELMResult TARVDocument::InitializeOptions() {
    if (!options_) options_.reset(new TARVOptions());
    return QELMResult(QELMResult::Success);
}

QELMResult TARVDocument::GetOptions(TARVOptions*& options) {
    options = options_.get();
    return QELMResult(options ? QELMResult::Success : QELMResult::NotDone);
}

QELMResult TARVDocument::GetOption(const TARVString& key, TARVOption*& option) {
    option = options_ ? options_->GetOption(key) : nullptr;
    return QELMResult(option ? QELMResult::Success : QELMResult::OptionNotFound);
}

QELMResult TARVDocument::SetOption(const TARVString& key, const TARVValue& value) {
    if (key.isEmpty()) return QELMResult(QELMResult::InvalidArgument);
    InitializeOptions();
    options_->AddOption(key, value);
    return QELMResult(QELMResult::Success);
}

QELMResult TARVDocument::SetUserOption(const TARVString& key, const TARVValue& value) {
    if (key.isEmpty()) return QELMResult(QELMResult::InvalidArgument);
    userOptions_.AddOption(key, value);
    return QELMResult(QELMResult::Success);
}

QELMResult TARVDocument::GetUserOption(const TARVString& key, TARVOption*& option) {
    option = userOptions_.GetOption(key);
    return QELMResult(option ? QELMResult::Success : QELMResult::OptionNotFound);
}

QELMResult TARVDocument::ProcessUserOptions(TARVRepresentation*) { return QELMResult(QELMResult::Success); }

QELMResult TARVDocument::GetSupportedExportRepTypes(TARVRepTypes&) { return QELMResult(QELMResult::NotDone); }

QELMResult TARVDocument::GetSupportedImportRepTypes(const TARVRepTypes&, TARVRepTypes&) {
    return QELMResult(QELMResult::NotDone);
}

QELMResult TARVDocument::GetPreferredExportRepTypes(TARVRepTypes&) { return QELMResult(QELMResult::NotDone); }

QELMResult TARVDocument::SetUnit(TARVUnit unit) {
    if (unit != TARVUnitUnknown && TARVUnitValue::GetMetresPerUnit(unit) <= 0.0)
        return QELMResult(QELMResult::InvalidArgument);
    unit_ = unit;
    return QELMResult(QELMResult::Success);
}

QELMResult TARVDocument::GetUnit(TARVUnit& unit) const {
    if (unit_ == TARVUnitUnknown) return QELMResult(QELMResult::NotDone);
    unit = unit_;
    return QELMResult(QELMResult::Success);
}

QELMResult TARVDocument::GetDefaultUnit(TARVUnit& unit) { return GetTARVUnitFromZrUnit(Zr_Unit::getDefault(), unit); }

QELMResult TARVDocument::SetInternalOption(const TARVString&, const TARVValue&) {
    return QELMResult(QELMResult::NotDone);
}

QELMResult TARVDocument::GetKorvaneExportRep(const TARVRepType&, TARVExportRepresentation*& rep) {
    rep = nullptr;
    return QELMResult(QELMResult::NotDone);
}

QELMResult TARVDocument::GetKorvaneImportRep(const TARVRepType&, TARVImportRepresentation*& rep) {
    rep = nullptr;
    return QELMResult(QELMResult::RepTypeNotSupported);
}

QELMResult TARVDocument::DoLoadHeader() { return QELMResult(QELMResult::NotDone); }
QELMResult TARVDocument::DoLoad() { return QELMResult(QELMResult::NotDone); }
QELMResult TARVDocument::DoPreProcess() { return QELMResult(QELMResult::Success); }
QELMResult TARVDocument::DoPostProcess() { return QELMResult(QELMResult::Success); }
QELMResult TARVDocument::DoSave() { return QELMResult(QELMResult::NotDone); }

bool TARVDocument::AddBody(void*, bool) { return false; }
bool TARVDocument::AddAssembly(void*) { return false; }

QELMResult TARVDocument::GetNumberOfSelectionSets(int& count) {
    count = 0;
    return QELMResult(QELMResult::Success);
}

QELMResult TARVDocument::GetIthSelectionSet(int, void*&) { return QELMResult(QELMResult::NotDone); }

QELMResult TARVDocument::UpdateFileHeaderInfo() { return QELMResult(QELMResult::Success); }

QELMResult TARVDocument::GetFileHeader(TARVFileHeader*& header) const {
    header = header_.get();
    return QELMResult(header ? QELMResult::Success : QELMResult::NotDone);
}

QELMResult TARVDocument::InitializeFileHeader() {
    if (!header_) header_.reset(new TARVFileHeader());
    return QELMResult(QELMResult::Success);
}

QELMResult TARVDocument::LoadHeader(const TARVFileHandle& handle) {
    if (!reader_) return QELMResult(QELMResult::NotDone);
    QELMResult r = SetFileHandle(handle);
    if (r.IsFailure()) return r;
    return DoLoadHeader();
}

QELMResult TARVDocument::Load() {
    if (!reader_) return QELMResult(QELMResult::NotDone);
    QELMResult r = DoPreProcess();
    if (r.IsSuccess()) r = DoLoad();
    if (r.IsSuccess()) r = DoPostProcess();
    return r;
}

QELMResult TARVDocument::Save(const TARVFileHandle& handle) {
    if (!writer_) return QELMResult(QELMResult::NotDone);
    QELMResult r = SetFileHandle(handle);
    if (r.IsFailure()) return r;
    return DoSave();
}
