// Representations (transfer stages) of the host document library.
//
// A representation moves one kind of data between a document and the host:
// an export representation from the file to the host (a reading stage), an
// import representation from the host into the file (a writing stage). It is
// made on a document, which must outlive it, and is reference counted like
// every object the host holds (a new one has no reference).
//
// Options: the representation's own options (InitializeOptions, GetOptions,
// SetOption, GetOption) exist from InitializeOptions or the first SetOption;
// before that GetOptions answers NotDone and null. User options attached to
// the representation (SetUserOption, GetUserOption) are its own: they are
// not looked up in the document. Missing keys answer OptionNotFound and null.
//
// Loading by name: LoadRepresentation (library name, creator name, document,
// out representation) finds the creator registered under the two names and
// calls it with the document. The host's default header stage is registered
// by this library itself: library "TARVDefaultHeaderExporter", creator
// "TARVCreateDefaultHeaderExporter". Other libraries register theirs with
// RegisterCreator; registering a pair again replaces its creator, and
// UnregisterCreator removes it (false when it was not registered). Names are
// compared exactly. Results: InvalidArgument for a null document, NotDone for
// a pair that is not registered, Failure when the creator makes nothing;
// the out pointer is null on every failure. The overload for an export
// representation also answers Failure (and deletes what was made) when the
// creator makes a representation that is not an export representation.
#pragma once

#include "QELMResult.h"
#include "TARVImporterSummary.h"
#include "TARVOptions.h"
#include "TARVReferenceCount.h"
#include "TARVString.h"

#include <memory>

class TARVConverter;
class TARVDocument;
class TARVFileHeader;
class TARVExportRepresentation;


class TARVRepresentation : public TARVReferenceCount {
public:
    explicit TARVRepresentation(TARVDocument* document) : document_(document) {}
    ~TARVRepresentation() override;
    TARVRepresentation(const TARVRepresentation&) = delete;
    TARVRepresentation& operator=(const TARVRepresentation&) = delete;
    const char* GetName() const override { return "TARVRepresentation"; }

    virtual bool IsExporter() const { return false; }
    TARVDocument* GetDocument() const { return document_; }
    // The document's translation context; null without document or context.
    TARVConverter* GetTranslationContext() const;

    virtual QELMResult InitializeOptions();
    virtual QELMResult GetOptions(TARVOptions*& options);
    virtual QELMResult SetOption(const TARVString& key, const TARVValue& value);
    virtual QELMResult GetOption(const TARVString& key, TARVOption*& option);

    QELMResult SetUserOption(const TARVString& key, const TARVValue& value);
    virtual QELMResult GetUserOption(const TARVString& key, TARVOption*& option);

    using Creator = TARVRepresentation* (*)(TARVDocument* document);
    static QELMResult LoadRepresentation(const TARVString& library, const TARVString& creator,
                                         TARVDocument* document, TARVRepresentation*& rep);
    static QELMResult LoadRepresentation(const TARVString& library, const TARVString& creator,
                                         TARVDocument* document, TARVExportRepresentation*& rep);
    static QELMResult RegisterCreator(const TARVString& library, const TARVString& creator, Creator fn);
    static bool UnregisterCreator(const TARVString& library, const TARVString& creator);

private:
    TARVDocument* document_;
    std::unique_ptr<TARVOptions> options_;
    TARVOptions userOptions_;
};

class TARVExportRepresentation : public TARVRepresentation {
public:
    using TARVRepresentation::TARVRepresentation;
    bool IsExporter() const override { return true; }
    const char* GetName() const override { return "TARVExportRepresentation"; }
    // Adds the options the receiving side is to use on what this stage hands
    // over (healing, conversion); the base requires none.
    virtual QELMResult GetRequiredOptions(TARVOptions& options);
};

class TARVImportRepresentation : public TARVRepresentation {
public:
    using TARVRepresentation::TARVRepresentation;
    ~TARVImportRepresentation() override;
    const char* GetName() const override { return "TARVImportRepresentation"; }
    // Sets on the stage that supplies the data the options this stage needs
    // of it; NotDone for a null stage, nothing set by the base.
    virtual QELMResult SetExporterOptions(TARVExportRepresentation* source);

    // The stage's summary, made by InitializeTARVImporterSummary (an empty
    // TARVDefaultImporterSummary; a second call keeps the first). NotDone
    // and null before.
    virtual QELMResult GetSummary(TARVImporterSummary*& summary);
    QELMResult InitializeTARVImporterSummary();

private:
    std::unique_ptr<TARVImporterSummary> summary_;
};

// The host's default "Header" stage: hands the document's file header to the
// host. GetFileHeader answers the document's header itself (not a copy);
// NotDone and null when the document has none or there is no document.
class TARVDefaultHeaderExporter : public TARVExportRepresentation {
public:
    using TARVExportRepresentation::TARVExportRepresentation;
    const char* GetName() const override { return "TARVDefaultHeaderExporter"; }
    QELMResult GetFileHeader(TARVFileHeader*& header) const;
};

// The creator registered for the default header stage.
extern "C" TARVRepresentation* TARVCreateDefaultHeaderExporter(TARVDocument* document);
