// The document base class of the host document library: one exchange file
// (or one in-memory model) being read or written, as the host drives it.
//
// Members a derived document sets or reads directly: the reader and writer
// flags (from the constructor), the document unit (a host unit code; 0 until
// set) and the file handle the host gave.
//
// Conventions of the virtual operations:
//   - Results are QELMResult codes; "out" arguments are written only on
//     success unless said otherwise.
//   - GetUnit answers NotDone while the unit is 0 (not set). SetUnit takes 0
//     (no unit) or a code of the unit table (Zr_Unit.h); any other code
//     answers InvalidArgument and keeps the unit.
//   - Stages handed out by GetKorvaneExportRep and GetKorvaneImportRep are
//     new objects without a reference; the receiver holds them in a
//     TARVReferenceHandle, and must let them go before the document. The
//     out pointer is null whenever no stage is handed out.
//   - A document made by the base alone supports nothing: no representation
//     types, no loading and no saving (NotDone); export types 0x1000001,
//     import types 0x1000004 as a translator answers them.
//
// The file header: GetFileHeader answers NotDone and null while the document
// has none; InitializeFileHeader makes an empty one when there is none and
// keeps an existing one (pointers to it stay valid). The document owns it.
//
// User options are the host's named values attached to the document
// (SetUserOption); GetUserOption answers Success and the option when the key
// is set, OptionNotFound and null otherwise. Keys are compared exactly.
// The document's own options (InitializeOptions, GetOptions, GetOption,
// SetOption) are a separate set, made on first use.
//
// Export representations the host holds for the document (SetExportRep):
// GetExportRep answers the one of a type, NotDone and null when none is
// set. The document holds a reference to each until it is replaced or the
// document goes; null takes a type's out.
//
// The representation linker (TARVRepLinker.h): InitializeRepLinker makes it
// when there is none and empties it; GetRepLinker answers it, and without
// one makes it when create is true, else answers NotDone and null.
//
// The translation context (a TARVConverter) is set by the converter that
// links the document to another one; null outside a translation.
//
// Host drivers (not virtual): LoadHeader sets the file handle and runs
// DoLoadHeader; Load runs DoPreProcess, DoLoad and DoPostProcess in turn
// and stops at the first failure, which it answers; Save sets the file handle and runs DoSave. LoadHeader
// and Load need a reader document, Save a writer document (NotDone
// otherwise, nothing run).
#pragma once

#include "QELMResult.h"
#include "TARVFile.h"
#include "TARVFileHeader.h"
#include "TARVOptions.h"
#include "TARVReferenceCount.h"
#include "TARVRepLinker.h"
#include "TARVRepType.h"
#include "TARVString.h"
#include "Zr_Unit.h"

#include <memory>
#include <utility>
#include <vector>

class TARVConverter;
class TARVRepresentation;
class TARVExportRepresentation;
class TARVImportRepresentation;

class TARVDocument : public TARVReferenceCount {
public:
    TARVDocument(bool reader, bool writer) : reader_(reader), writer_(writer) {}
    ~TARVDocument() override;
    TARVDocument(const TARVDocument&) = delete;
    TARVDocument& operator=(const TARVDocument&) = delete;
    const char* GetName() const override { return "TARVDocument"; }

    bool IsReader() const { return reader_; }
    bool IsWriter() const { return writer_; }

    // The document's type name ("STEP", ...); NotDone in the base.
    virtual QELMResult GetType(TARVString& type) const;
    virtual QELMResult Initialize();
    virtual QELMResult Finalize();

    virtual QELMResult SetFileHandle(const TARVFileHandle& handle);
    const TARVFileHandle& GetFileHandle() const { return fileHandle_; }

    virtual QELMResult InitializeOptions();
    // NotDone and null until the options exist.
    virtual QELMResult GetOptions(TARVOptions*& options);
    virtual QELMResult GetOption(const TARVString& key, TARVOption*& option);
    QELMResult SetOption(const TARVString& key, const TARVValue& value);

    QELMResult SetUserOption(const TARVString& key, const TARVValue& value);
    virtual QELMResult GetUserOption(const TARVString& key, TARVOption*& option);
    const TARVOptions& GetUserOptions() const { return userOptions_; }
    // The user options of the document itself.
    QELMResult ProcessUserOptions() { return ProcessUserOptions(nullptr); }
    // Maps the user options of a representation (the document's when null);
    // nothing in the base.
    virtual QELMResult ProcessUserOptions(TARVRepresentation* rep);

    virtual QELMResult GetSupportedExportRepTypes(TARVRepTypes& types);
    virtual QELMResult GetSupportedImportRepTypes(const TARVRepTypes& asked, TARVRepTypes& types);
    virtual QELMResult GetPreferredExportRepTypes(TARVRepTypes& types);

    virtual QELMResult SetUnit(TARVUnit unit);
    virtual QELMResult GetUnit(TARVUnit& unit) const;
    // The unit a new document starts from: the host's default (millimetre).
    virtual QELMResult GetDefaultUnit(TARVUnit& unit);

    virtual QELMResult SetInternalOption(const TARVString& name, const TARVValue& value);

    virtual QELMResult GetKorvaneExportRep(const TARVRepType& type, TARVExportRepresentation*& rep);
    virtual QELMResult GetKorvaneImportRep(const TARVRepType& type, TARVImportRepresentation*& rep);

    QELMResult SetExportRep(const TARVRepType& type, TARVExportRepresentation* rep);
    QELMResult GetExportRep(const TARVRepType& type, TARVExportRepresentation*& rep) const;
    QELMResult InitializeRepLinker();
    QELMResult GetRepLinker(bool create, TARVRepLinker*& linker);

    virtual QELMResult DoLoadHeader();
    virtual QELMResult DoLoad();
    virtual QELMResult DoPreProcess();
    virtual QELMResult DoPostProcess();
    virtual QELMResult DoSave();

    virtual void SetTranslationContext(TARVConverter* context) { context_ = context; }
    TARVConverter* GetTranslationContext() const { return context_; }

    // Bodies and assembly definitions handed in by writing stages, as
    // untyped pointers of the translator's own classes; false in the base.
    virtual bool AddBody(void* body, bool flag);
    virtual bool AddAssembly(void* definition);

    // Selection sets read from the file; none in the base (count 0).
    virtual QELMResult GetNumberOfSelectionSets(int& count);
    virtual QELMResult GetIthSelectionSet(int index, void*& set);

    // Fills the file header from what was read; nothing in the base.
    virtual QELMResult UpdateFileHeaderInfo();

    QELMResult GetFileHeader(TARVFileHeader*& header) const;
    QELMResult InitializeFileHeader();

    QELMResult LoadHeader(const TARVFileHandle& handle);
    QELMResult Load();
    QELMResult Save(const TARVFileHandle& handle);

protected:
    bool reader_;
    bool writer_;
    TARVUnit unit_ = TARVUnitUnknown;
    TARVFileHandle fileHandle_;

private:
    TARVConverter* context_ = nullptr;
    std::unique_ptr<TARVFileHeader> header_;
    std::unique_ptr<TARVOptions> options_;
    TARVOptions userOptions_;
    std::vector<std::pair<TARVRepType, TARVExportRepresentation*>> exportReps_;
    std::unique_ptr<TARVRepLinker> linker_;
};
