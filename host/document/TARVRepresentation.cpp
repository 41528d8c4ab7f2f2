#include "TARVRepresentation.h"

#include "TARVImporterSummary.h"

#include "TARVDocument.h"
#include "TARVFileHeader.h"

#include <cstddef>
#include <vector>

namespace {

struct CreatorEntry {
    TARVString library;
    TARVString creator;
    TARVRepresentation::Creator fn;
};

// Registered creators in order of registration; the library's own stages
// come first.
std::vector<CreatorEntry>& creators() {
    static std::vector<CreatorEntry> list{
        {TARVString("TARVDefaultHeaderExporter"), TARVString("TARVCreateDefaultHeaderExporter"),
         &TARVCreateDefaultHeaderExporter},
    };
    return list;
}

} // namespace

TARVRepresentation::~TARVRepresentation() = default;

TARVConverter* TARVRepresentation::GetTranslationContext() const {
    return document_ ? document_->GetTranslationContext() : nullptr;
}

QELMResult TARVRepresentation::InitializeOptions() {
    if (!options_) options_.reset(new TARVOptions());
    return QELMResult(QELMResult::Success);
}

QELMResult TARVRepresentation::GetOptions(TARVOptions*& options) {
    options = options_.get();
    return QELMResult(options ? QELMResult::Success : QELMResult::NotDone);
}

QELMResult TARVRepresentation::SetOption(const TARVString& key, const TARVValue& value) {
    if (key.isEmpty()) return QELMResult(QELMResult::InvalidArgument);
    InitializeOptions();
    options_->AddOption(key, value);
    return QELMResult(QELMResult::Success);
}

QELMResult TARVRepresentation::GetOption(const TARVString& key, TARVOption*& option) {
    option = options_ ? options_->GetOption(key) : nullptr;
    return QELMResult(option ? QELMResult::Success : QELMResult::OptionNotFound);
}

QELMResult TARVRepresentation::SetUserOption(const TARVString& key, const TARVValue& value) {
    if (key.isEmpty()) return QELMResult(QELMResult::InvalidArgument);
    userOptions_.AddOption(key, value);
    return QELMResult(QELMResult::Success);
}

QELMResult TARVRepresentation::GetUserOption(const TARVString& key, TARVOption*& option) {
    option = userOptions_.GetOption(key);
    return QELMResult(option ? QELMResult::Success : QELMResult::OptionNotFound);
}

QELMResult TARVRepresentation::LoadRepresentation(const TARVString& library, const TARVString& creator,
                                                  TARVDocument* document, TARVRepresentation*& rep) {
    rep = nullptr;
    if (!document) return QELMResult(QELMResult::InvalidArgument);
    for (const CreatorEntry& e : creators()) {
        if (e.library == library && e.creator == creator) {
            rep = e.fn(document);
            return QELMResult(rep ? QELMResult::Success : QELMResult::Failure);
        }
    }
    return QELMResult(QELMResult::NotDone);
}

QELMResult TARVRepresentation::LoadRepresentation(const TARVString& library, const TARVString& creator,
                                                  TARVDocument* document, TARVExportRepresentation*& rep) {
    rep = nullptr;
    TARVRepresentation* made = nullptr;
    QELMResult r = LoadRepresentation(library, creator, document, made);
    if (r.IsFailure()) return r;
    rep = made->IsExporter() ? dynamic_cast<TARVExportRepresentation*>(made) : nullptr;
    if (!rep) {
        // Nobody holds it yet.
        TARVReferenceHandle<TARVRepresentation> drop(made);
        return QELMResult(QELMResult::Failure);
    }
    return r;
}

QELMResult TARVRepresentation::RegisterCreator(const TARVString& library, const TARVString& creator, Creator fn) {
    if (library.isEmpty() || creator.isEmpty() || !fn) return QELMResult(QELMResult::InvalidArgument);
    for (CreatorEntry& e : creators()) {
        if (e.library == library && e.creator == creator) {
            e.fn = fn;
            return QELMResult(QELMResult::Success);
        }
    }
    creators().push_back({library, creator, fn});
    return QELMResult(QELMResult::Success);
}

bool TARVRepresentation::UnregisterCreator(const TARVString& library, const TARVString& creator) {
    std::vector<CreatorEntry>& list = creators();
    for (size_t i = 0; i < list.size(); ++i) {
        if (list[i].library == library && list[i].creator == creator) {
            list.erase(list.begin() + static_cast<std::ptrdiff_t>(i));
            return true;
        }
    }
    return false;
}

QELMResult TARVExportRepresentation::GetRequiredOptions(TARVOptions&) { return QELMResult(QELMResult::Success); }

QELMResult TARVImportRepresentation::SetExporterOptions(TARVExportRepresentation* source) {
    return QELMResult(source ? QELMResult::Success : QELMResult::NotDone);
}

TARVImportRepresentation::~TARVImportRepresentation() = default;

QELMResult TARVImportRepresentation::GetSummary(TARVImporterSummary*& summary) {
    summary = summary_.get();
    return QELMResult(summary ? QELMResult::Success : QELMResult::NotDone);
}

QELMResult TARVImportRepresentation::InitializeTARVImporterSummary() {
    if (!summary_) summary_ = std::make_unique<TARVDefaultImporterSummary>();
    return QELMResult(QELMResult::Success);
}

QELMResult TARVDefaultHeaderExporter::GetFileHeader(TARVFileHeader*& header) const {
    header = nullptr;
    if (!GetDocument()) return QELMResult(QELMResult::NotDone);
    return GetDocument()->GetFileHeader(header);
}

extern "C" TARVRepresentation* TARVCreateDefaultHeaderExporter(TARVDocument* document) {
    return document ? new TARVDefaultHeaderExporter(document) : nullptr;
}
