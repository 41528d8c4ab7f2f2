// The translator document: construction, the host-facing operations, the
// parse, the hand-over points of the reader, selection sets and layers.
#include "st_document.h"

#include "TARVConverter.h"
#include "TARVRepresentation.h"
#include "TARVStringISO1030321.h"
#include "Zr_ErrMgr.h"
#include "st_assemblycreator.h"
#include "st_assemblyexporter.h"
#include "st_assemblyimporter.h"
#include "st_assemblytags.h"
#include "st_attrib.h"
#include "st_attribvisitors.h"
#include "st_brepexporter.h"
#include "st_brepimporter.h"
#include "st_brepoptions.h"
#include "st_compoundbody.h"
#include "st_docfeatexporter.h"
#include "st_docfeatimporter.h"
#include "st_group.h"
#include "st_optiondoc.h"
#include "st_presentationmgr.h"
#include "st_product.h"
#include "st_progress.h"
#include "st_reader.h"
#include "st_shaperep.h"
#include "st_system.h"
#include "st_tags.h"
#include "st_useroptions.h"

#include <algorithm>
#include <new>
#include <unordered_set>

namespace {

bool optionTrue(const TARVOption* option) { return TARVOptionUtils::GetBoolValue(option, false); }

// True only when a translation context exists and also carries an assembly context. Initialize
// passes the answer on to the presentation, and InitGlobals uses it to skip its purge.
bool insideAssemblyTranslation(const TARVDocument& doc) {
    const TARVConverter* context = doc.GetTranslationContext();
    return context && context->GetAssemblyContext();
}

// Removes every entry equal to v; answers how many went.
template <typename T>
size_t removeAll(TARVDynamicArray<T>& list, const T& v) {
    size_t removed = 0;
    // The search starts again after each removal, so an index is never used once the entries
    // behind it have shifted. With the list {a, b, a} and v = a, two rounds leave {b} and the
    // answer is 2; a value that is not listed answers 0.
    for (long i = list.find(v); i >= 0; i = list.find(v)) {
        list.remove(static_cast<size_t>(i));
        ++removed;
    }
    return removed;
}

} // namespace

// ---- construction ----

St_DocumentTag::St_DocumentTag(bool reader, bool writer)
    : TARVDocument(reader, writer), partIndex_(new St_PartIndex(partMap_)) {
    // The unit state starts from the defaults (units_); making a document
    // changes no process-wide setting.
}

// The order matters: ClearEntities compares bodies with the elements of the repository, so it has
// to run in this body, while the repository still exists. The parts go last, after the map and its
// index have let go of them.
St_DocumentTag::~St_DocumentTag() {
    releaseUnits();
    // A write of several documents frees what they own together.
    if (!held_.empty()) releaseHeld();
    adoptMade();
    adoptUnwritten();
    ClearEntities();
    // A part may be shared by several items of the map: delete each once.
    std::unordered_set<St_PartTag*> parts;
    // The pointers are gathered before the map is cleared, because the map is the only place they
    // are taken from. Null parts are left out, and the set folds a shared part into one entry.
    partMap_.forEach([&parts](St_BRepItem* const&, St_PartTag* const& part) {
        if (part) parts.insert(part);
    });
    partMap_.clear();
    partIndex_->clear();
    for (St_PartTag* part : parts) delete part;
}

// ---- host-facing ----

QELMResult St_DocumentTag::GetType(TARVString& type) const {
    type = TARVString("STEP");
    return QELMResult(QELMResult::Success);
}

QELMResult St_DocumentTag::Initialize() {
    St_BrepOptions::PreparePresentation(presentation_, IsWriter(), insideAssemblyTranslation(*this));
    setScaleOwnerFlag(true);
    return QELMResult(QELMResult::Success);
}

QELMResult St_DocumentTag::GetSupportedExportRepTypes(TARVRepTypes& types) {
    QELMResult r = types.Add(TARVRepType("BRep"));
    r &= types.Add(TARVRepType("Assembly"));
    r &= types.Add(TARVRepType("Header"));
    r &= types.Add(TARVRepType("DocumentFeature"));
    return r;
}

// Answers the part of the asked types that this document can take, in its own order rather than
// the caller's. Asked for Assembly and Header, it adds Assembly and reports Success; asked for
// Header alone, it adds nothing and reports NotDone. Entries already in the output list are kept.
QELMResult St_DocumentTag::GetSupportedImportRepTypes(const TARVRepTypes& asked, TARVRepTypes& types) {
    bool taken = false;
    for (const char* name : {"BRep", "DocumentFeature", "Assembly"}) {
        const TARVRepType type(name);
        if (!asked.DoesContain(type)) continue;
        types.Add(type);
        taken = true;
    }
    return QELMResult(taken ? QELMResult::Success : QELMResult::NotDone);
}

// The output list is cleared first, so it holds just the preference. Assembly is preferred only
// when a file header can be fetched; without one the answer is BRep alone, still with Success.
QELMResult St_DocumentTag::GetPreferredExportRepTypes(TARVRepTypes& types) {
    types.Clear();
    types.Add(TARVRepType("BRep"));
    TARVFileHeader* fileHeader = nullptr;
    if (GetFileHeader(fileHeader).IsSuccess() && fileHeader) types.Add(TARVRepType("Assembly"));
    return QELMResult(QELMResult::Success);
}

QELMResult St_DocumentTag::SetInternalOption(const TARVString& name, const TARVValue& value) {
    // The option is not a member of this document, so a value set here is seen wherever that
    // option is read. Names other than this one are ignored and still answer Success.
    if (TARVCompareUtil::isEqual(name, "AddTopNodeForFreeParts") && St_OptionDoc::AddTopNodeForFreeParts)
        St_OptionDoc::AddTopNodeForFreeParts->SetValue(value);
    return QELMResult(QELMResult::Success);
}

// The output is nulled first, so a type without an exporter leaves a null pointer together with
// NotDone. The document keeps no pointer to an exporter it creates here; the caller receives the
// only one.
QELMResult St_DocumentTag::GetKorvaneExportRep(const TARVRepType& type, TARVExportRepresentation*& rep) {
    rep = nullptr;
    if (type == TARVRepType("Header"))
        return TARVRepresentation::LoadRepresentation(TARVString("TARVDefaultHeaderExporter"),
                                                      TARVString("TARVCreateDefaultHeaderExporter"), this, rep);
    if (type == TARVRepType("BRep")) {
        rep = new TARVStepBRepExporter(this);
        return QELMResult(QELMResult::Success);
    }
    if (type == TARVRepType("Assembly")) {
        rep = new TARVStepAssemblyExporter(this);
        return QELMResult(QELMResult::Success);
    }
    if (type == TARVRepType("DocumentFeature")) {
        rep = new TARVStepDocFeatureExporter(this);
        return QELMResult(QELMResult::Success);
    }
    return QELMResult(QELMResult::NotDone);
}

// As with the exporters, the output is nulled before any check and a new importer is handed over
// without the document keeping it. Refusals answer RepTypeNotSupported here, where the export side
// answers NotDone.
QELMResult St_DocumentTag::GetKorvaneImportRep(const TARVRepType& type, TARVImportRepresentation*& rep) {
    rep = nullptr;
    // Only a writer document takes bodies, assemblies and selection sets.
    if (!IsWriter()) return QELMResult(QELMResult::RepTypeNotSupported);
    if (type == TARVRepType("DocumentFeature")) {
        rep = new TARVStepDocFeatureImporter(this);
        return QELMResult(QELMResult::Success);
    }
    if (type == TARVRepType("Assembly")) {
        rep = new TARVStepAssemblyImporter(this);
        return QELMResult(QELMResult::Success);
    }
    if (!(type == TARVRepType("BRep"))) return QELMResult(QELMResult::RepTypeNotSupported);
    rep = new TARVStepBRepImporter(this);
    return QELMResult(QELMResult::Success);
}

// Parses more than the header: ParseAllRecords also reads the data section, and LoadEntities later
// works on that result instead of opening the file again.
QELMResult St_DocumentTag::DoLoadHeader() {
    // The header read sets the file's plane-angle reading.
    const UnitScope units(*this, UnitHalf::Read);
    TARVFilePath path;
    std::FILE* stream = nullptr;
    fileHandle_.GetFilePath(path);
    fileHandle_.GetFilePointer(stream);
    if (!path.IsValid() && !stream) return QELMResult(QELMResult::Failure);

    bool ok = false;
    // A valid path wins over a stream; the stream of the host is used only when there is no valid
    // path. A file opened here is closed on each way out, including the abort.
    if (path.IsValid()) {
        std::FILE* f = path.OpenFile("rb");
        if (!f) return QELMResult(QELMResult::CannotOpenFile);
        try {
            // An exception other than an abort is printed and leaves ok false, so control still
            // reaches the shared fclose and the method answers Failure.
            ok = ParseAllRecords(f, false);
        } catch (const TARVAbortException&) {
            // The rethrow skips the fclose below, so the file has to be closed here first. The
            // abort itself must travel on to the caller and not become a plain Failure.
            std::fclose(f);
            throw;
        } catch (const std::exception& e) {
            TARVError::Printf("%s", e.what());
        } catch (...) {
            TARVError::Printf("%s", "unknown error");
        }
        std::fclose(f);
    } else {
        // The host's stream stays open; it is rewound for the host after a
        // successful parse.
        try {
            ok = ParseAllRecords(stream, false);
        } catch (const TARVAbortException&) {
            throw;
        } catch (const std::exception& e) {
            TARVError::Printf("%s", e.what());
        } catch (...) {
            TARVError::Printf("%s", "unknown error");
        }
        if (ok) {
            std::rewind(stream);
            // The handle is copied so that the argument of SetFileHandle does not refer to the
            // member fileHandle_ itself.
            const TARVFileHandle handle = fileHandle_;
            SetFileHandle(handle);
        }
    }
    if (!ok) return QELMResult(QELMResult::Failure);
    UpdateFileHeaderInfo();
    return QELMResult(QELMResult::Success);
}

// Keeps two views of what is added: bodies_ gets the body as given, solids_ gets what GetSolidAt
// counts. The pointer must have been made from a St_BodyTag pointer, since the cast from void
// checks nothing. A null or filtered-out body changes neither list.
bool St_DocumentTag::AddBody(void* body, bool flag) {
    auto* b = static_cast<St_BodyTag*>(body);
    if (!b || !bodyFilter_.accepts(b)) return false;
    bodies_.append(b);
    // A compound is split into its members when it has no brep of its own or when the caller sets
    // the flag; otherwise it is listed whole. A compound of three non-null members without a brep
    // adds one entry to bodies_ and three to solids_.
    if ((!b->getBrep() || flag) && b->isCompound()) {
        for (St_BodyTag* member : b->getCompoundBodyList())
            if (member) solids_.append(member);
    } else {
        solids_.append(b);
    }
    return true;
}

// The pointer must come from a St_AssemDefTag pointer, because the cast from void is unchecked.
// Null answers false.
bool St_DocumentTag::AddAssembly(void* definition) { return appendAssembly(static_cast<St_AssemDefTag*>(definition)); }

QELMResult St_DocumentTag::ProcessUserOptions(TARVRepresentation* rep) {
    // With a representation, the options are asked from it alone, with no second look at the
    // document's own. The lambda holds a plain pointer to rep, so the lookup must not outlive this
    // call.
    St_UserOptionLookup source([this, rep](const TARVString& key) -> const TARVOption* {
        TARVOption* option = nullptr;
        if (rep) rep->GetUserOption(key, option);
        else GetUserOption(key, option);
        return option;
    });
    std::vector<St_UserOptionProblem> problems;
    const QELMResult r = St_UserOptions::apply(source, &problems);
    // Each problem becomes a warning for the user; the result returned is the one from apply,
    // whatever the number of warnings.
    for (const St_UserOptionProblem& p : problems)
        TARVWarning::Printf("User option %s is not applied: %s", p.name.c_str(), p.text.c_str());
    return r;
}

QELMResult St_DocumentTag::GetNumberOfSelectionSets(int& count) {
    count = static_cast<int>(selectionSets_.size());
    return QELMResult(QELMResult::Success);
}

QELMResult St_DocumentTag::GetIthSelectionSet(int index, void*& set) {
    // The index counts from 0 and must lie below the count from GetNumberOfSelectionSets. On
    // NotDone the output pointer is left as the caller had it.
    if (index < 0 || static_cast<size_t>(index) >= selectionSets_.size()) return QELMResult(QELMResult::NotDone);
    set = selectionSets_[static_cast<size_t>(index)];
    return QELMResult(QELMResult::Success);
}

// ---- the parse ----

bool St_DocumentTag::loadHeader(std::FILE* stream, bool flag) {
    if (!stream) return false;
    const UnitScope units(*this, UnitHalf::Read);
    try {
        // The collectors see every record of this parse, and only this
    // document's.
    productIndex_ = std::make_unique<St_ProductStructureIndex>(this);
    assemblyCreator_ = std::make_unique<St_AssemblyCreator>(this);
    St_Reader reader(this, stream, flag, &header_);
    } catch (const TARVAbortException&) {
        // An abort passes through to the caller, while a standard exception is printed and
        // answered with false.
        throw;
    } catch (const std::exception& e) {
        TARVError::Printf("%s", e.what());
        return false;
    }
    if (St_FuncCallBacks::hdrCallBack) St_FuncCallBacks::hdrCallBack(header_);
    return true;
}

bool St_DocumentTag::ParseAllRecords(std::FILE* stream, bool flag) {
    // A second call after a success returns at once and does not touch the stream, so the lists
    // are not filled twice.
    if (parsed_) return true;
    // A failed parse left part of the file in the lists: never parse again
    // into them.
    if (parseFailed_ || !stream) return false;
    // Marked as failed before the work starts and cleared only at the end, so that an early return
    // and an exception both leave the mark in place.
    parseFailed_ = true;
    header_.Clear();
    // The filter is built before any record is read, because appendSolid asks it about each body
    // handed over.
    bodyFilter_.build();
    presentation_.purge();
    presentation_.setReadFlag(true);

    // The collectors see every record of this parse, and only this
    // document's.
    productIndex_ = std::make_unique<St_ProductStructureIndex>(this);
    assemblyCreator_ = std::make_unique<St_AssemblyCreator>(this);
    St_Reader reader(this, stream, flag, &header_);
    if (St_FuncCallBacks::hdrCallBack) St_FuncCallBacks::hdrCallBack(header_);
    // The products are listed as they are filed (St_ListProducts), and so
    // are what the document type looks at (st_docheader.cpp).
    repository_.listNamed(St_Product::kLongName);
    // These names have to be registered before readDataSection runs, since listing happens while
    // the records are filed.
    for (const char* name : St_DocumentTag::usageNames()) repository_.listNamed(name);
    if (!repository_.readDataSection(&reader)) {
        // The repository's own message is preferred, with a fixed text when it has none.
        // parseFailed_ stays set here, so later calls answer false without reading.
        const Zr_String& error = repository_.lastError();
        TARVError::Printf("%s", error.isEmpty() ? "STEP_BAD_DATA" : error.c_str());
        return false;
    }
    parseFailed_ = false;
    parsed_ = true;
    return true;
}

// There are three ways through: an earlier load answers at once, an earlier parse is loaded from
// memory, and otherwise the file or stream is read now. The caches are filled after a successful
// load, but not again when the work was already done.
QELMResult St_DocumentTag::LoadEntities() {
    // Also a load that finds the work done: the bodies go to the host next,
    // in this document's units.
    const UnitScope units(*this, UnitHalf::Read);
    if (loaded_) return QELMResult(QELMResult::Success);
    // A failed parse takes this branch too, so a file that could not be parsed is not opened a
    // second time.
    if (parsed_ || parseFailed_) {
        // The parse of DoLoadHeader is what the load works on; the file is
        // not opened again (it may have moved meanwhile).
        const bool ok = load(nullptr, false);
        if (ok) fillCache();
        return QELMResult(ok ? QELMResult::Success : QELMResult::Failure);
    }
    TARVFilePath path;
    std::FILE* stream = nullptr;
    fileHandle_.GetFilePath(path);
    fileHandle_.GetFilePointer(stream);
    // Marks the stream this method owns. Only a file opened here is closed below; a stream from
    // the host stays open and is not rewound.
    std::FILE* opened = nullptr;
    if (path.IsValid()) {
        opened = path.OpenFile("rb");
        if (!opened) return QELMResult(QELMResult::Failure);
        stream = opened;
    }
    if (!stream) return QELMResult(QELMResult::NotDone);
    bool ok = false;
    try {
        ok = load(stream, false);
    } catch (const TARVAbortException&) {
        // The abort leaves the method past the fclose below, so the owned file is closed before
        // the rethrow.
        if (opened) std::fclose(opened);
        throw;
    } catch (const std::exception& e) {
        TARVError::Printf("%s", e.what());
    } catch (...) {
        TARVError::Printf("%s", "unknown error");
    }
    if (opened) std::fclose(opened);
    if (!ok) return QELMResult(QELMResult::Failure);
    fillCache();
    return QELMResult(QELMResult::Success);
}

// ---- hand-over points ----

bool St_DocumentTag::appendSolid(St_BodyTag* body) {
    // Unlike AddBody, this fills bodies_ only, so the body does not become reachable through
    // GetSolidAt. Duplicates are not checked.
    if (!body || !bodyFilter_.accepts(body)) return false;
    bodies_.append(body);
    return true;
}

bool St_DocumentTag::appendBrepRep(St_AssemDefTag* definition) {
    if (!definition) return false;
    // Shares one list with appendAssembly, so GetAssemblies and updateUnitData see both kinds in
    // the order they arrived.
    definitions_.append(definition);
    return true;
}

bool St_DocumentTag::appendAssembly(St_AssemDefTag* definition) {
    if (!definition) return false;
    definitions_.append(definition);
    return true;
}

bool St_DocumentTag::appendSelectionSet(St_AppGroupAssign* assignment) {
    if (!assignment) return false;
    selectionSets_.append(assignment);
    return true;
}

void St_DocumentTag::takeSolid(St_DataElement* element) {
    // The cast gives null for a null element or one of another kind, and such elements are passed
    // over silently. The other take methods work the same way.
    if (auto* body = dynamic_cast<St_BodyTag*>(element)) appendSolid(body);
}

// Takes the body out of both lists, however often it is listed, and does not delete it. Selection
// sets and layers that name the body are not touched.
void St_DocumentTag::forgetSolid(St_DataElement* element) {
    auto* body = dynamic_cast<St_BodyTag*>(element);
    if (!body) return;
    removeAll(bodies_, body);
    removeAll(solids_, body);
}

void St_DocumentTag::takeBrepRep(St_DataElement* element) {
    if (auto* definition = dynamic_cast<St_AssemDefTag*>(element)) appendBrepRep(definition);
}

void St_DocumentTag::takeSelectionSet(St_DataElement* element) {
    if (auto* assignment = dynamic_cast<St_AppGroupAssign*>(element)) appendSelectionSet(assignment);
}

void St_DocumentTag::addRecord(St_DataElement* element) {
    if (element) repository_.append(element);
}

void St_DocumentTag::updateUnitData() {
    const UnitScope units(*this, UnitHalf::Read);
    // Only the first definition is asked for the unit data. When the list is empty or its first
    // entry is null, nothing changes.
    if (!definitions_.isEmpty() && definitions_[0]) definitions_[0]->updateUnitData(Zr_Unit::meter);
}

St_BodyTag* St_DocumentTag::GetSolidAt(int index) const {
    // The negative test must come before the cast, because -1 turned into size_t would be a huge
    // positive number.
    if (index < 0 || static_cast<size_t>(index) >= solids_.size()) return nullptr;
    return solids_[static_cast<size_t>(index)];
}

// Answers only the definitions that report themselves free. The list is built anew on each call,
// so later additions do not appear in one already handed out.
TARVDynamicArray<St_AssemDefTag*> St_DocumentTag::GetAssemblies() const {
    TARVDynamicArray<St_AssemDefTag*> out;
    for (St_AssemDefTag* d : definitions_)
        if (d && d->isFree()) out.append(d);
    return out;
}

// A compound is answered as one entry and not split into its members; null gives an empty list.
TARVDynamicArray<St_BodyTag*> St_DocumentTag::extractSolids(St_BodyTag* body) {
    TARVDynamicArray<St_BodyTag*> out;
    if (body) out.append(body);
    return out;
}

// Plain bodies fill their own cache. A compound does so only when the multi-lump option is on and
// it has topology; otherwise each member fills its own. With the option off, a compound of two
// members gives two member caches and none for itself.
void St_DocumentTag::fillCache() {
    const bool wholeParts = optionTrue(St_OptionDoc::WriteMultiLumpPart);
    for (St_BodyTag* body : bodies_) {
        if (!body) continue;
        if (!body->isCompound()) {
            body->fillCache();
        } else if (wholeParts && body->fetchTplgy()) {
            body->fillCache();
        } else {
            for (St_BodyTag* member : body->getCompoundBodyList())
                if (member) member->fillCache();
        }
    }
}

// Removes compound bodies and resets the loaded mark; plain bodies, definitions and selection sets
// stay listed. The compounds are collected first because removing entries while walking the same
// list would upset the walk.
void St_DocumentTag::ClearEntities() {
    // Compound bodies of the write side; each is deleted once, also when it
    // is listed twice, and never when the repository holds it (the
    // repository deletes its elements).
    std::vector<St_BodyTag*> compounds;
    for (St_BodyTag* body : solids_)
        if (body && body->IsMultiBody() && std::find(compounds.begin(), compounds.end(), body) == compounds.end())
            compounds.push_back(body);
    // A compound body whose members the body list took in its place.
    for (St_BodyTag* body : bodies_)
        if (dynamic_cast<St_CompoundBody*>(body) && std::find(compounds.begin(), compounds.end(), body) == compounds.end())
            compounds.push_back(body);
    if (!compounds.empty()) {
        // The owned elements are put in a set once, so that each compound needs one lookup instead
        // of a walk through the whole repository.
        std::unordered_set<const St_DataElement*> owned(repository_.elements().begin(), repository_.elements().end());
        for (St_BodyTag* body : compounds) {
            // Both lists drop the pointer before the delete, so neither keeps an entry to freed
            // memory. A compound held by the repository leaves the lists as well but is not
            // deleted here.
            removeAll(solids_, body);
            removeAll(bodies_, body);
            if (!owned.count(body)) delete body;
        }
    }
    // Makes the next LoadEntities work again instead of answering at once. parsed_ is kept, so
    // after a successful parse that load uses the records in memory.
    loaded_ = false;
}

bool St_DocumentTag::enableDoc() {
    const UnitScope units(*this, UnitHalf::Read);
    bodyFilter_.build();
    // From here on LoadEntities answers Success at once, without a load and without filling the
    // caches.
    loaded_ = true;
    presentation_.setReadFlag(true);
    updateUnitData();
    applyUnit(targetUnit_);
    repository_.setNewRecords(false);
    return true;
}

void St_DocumentTag::InitGlobals(bool flag) {
    // Inside an assembly translation the presentation data is kept, even when the flag asks for a
    // purge.
    if (!flag || insideAssemblyTranslation(*this)) return;
    presentation_.purge();
}

// The filter is built again by the next ParseAllRecords that really parses, or by enableDoc.
void St_DocumentTag::clearFilter() { bodyFilter_.clear(); }

// ---- selection sets and layers ----

void St_DocumentTag::MigrateSelectionSet(St_BodyTag* body) {
    if (!body) return;
    const St_DataElement* target = body;
    for (St_AppGroupAssign* set : selectionSets_) {
        if (!set) continue;
        // Every entry equal to the body goes; walking from the end keeps the
        // indices of the copy those of the set.
        int removed = 0;
        // A copy is walked, so removing from the set does not disturb the loop. For {B, x, B} and
        // target B, the indices 2 and 0 are removed; going upwards, the removal at 0 would have
        // shifted the second B to index 1.
        const TARVDynamicArray<St_DataElement*> items = set->getItems();
        for (int i = static_cast<int>(items.size()); i-- > 0;) {
            if (items[static_cast<size_t>(i)] != target) continue;
            set->removeItemAt(i);
            ++removed;
        }
        if (removed == 0) continue;
        const TARVDynamicArray<St_BodyTag*> members = body->getCompoundBodyList();
        // The members are added once for each entry removed: two entries of a body with members m1
        // and m2 lead to four addItem calls. When the member list is empty, the entries simply go.
        for (int k = 0; k < removed; ++k)
            for (St_BodyTag* member : members)
                if (member) set->addItem(member);
    }
}

TARVDynamicArray<TARVString> St_DocumentTag::GetSelectionSetForEntity(const St_DataElement* entity) const {
    TARVDynamicArray<TARVString> out;
    if (!entity) return out;
    // The file element the entity stands for, by its kind: a lump its body,
    // a shape container the representation it wraps, every other kind (and
    // an element that is no tag) itself.
    const St_DataElement* element = entity;
    // Only a lump is exchanged here; for other kinds the traversal changes nothing. The check for
    // a shape container comes afterwards and has the last word.
    if (const auto* tag = dynamic_cast<const St_EntityTag*>(entity)) {
        St_EntityTypeCallBack type;
        tag->traverse(&type);
        if (type.getType() == St_EntityTypeCallBack::Lump) element = type.getElement();
    }
    if (const auto* definition = dynamic_cast<const St_BaseBRepDefinition*>(entity))
        if (definition->getAssemFlag() && definition->getShapeRep()) element = definition->getShapeRep();
    // The element reported for a lump can be null, in which case there is nothing to look for.
    if (!element) return out;
    for (const St_AppGroupAssign* set : selectionSets_) {
        if (!set) continue;
        // An assignment without a group names no set.
        const St_Group* group = set->getGroup();
        if (!group) continue;
        // A name is added for each matching item, so an element listed twice in a set gives its
        // name twice.
        for (const St_DataElement* item : set->getItems())
            if (item == element) out.append(TARVString(group->getName()));
    }
    return out;
}

// Files an element under its layer. layerIndex_ maps a name to a position that is valid in both
// layers_ and layerMembers_, so these two must grow together and keep the same order.
void St_DocumentTag::UseAttrib(St_Attrib* attribute) {
    const auto* layer = dynamic_cast<const TARVStepLayerAttrib*>(attribute);
    if (!layer || !layer->getElm()) return;
    St_DataElement* element = layer->getElm();
    // Names are compared exactly: "Top" and "TOP" are two layers.
    const std::u16string name = layer->GetLayerName().u16();
    auto it = layerIndex_.find(name);
    if (it == layerIndex_.end()) {
        // The size is read before the push_back and is therefore the position the new layer will
        // get: the first layer gets 0, the next 1.
        it = layerIndex_.emplace(name, layers_.size()).first;
        layers_.push_back(Layer{layer->GetLayerName(), {}});
        layerMembers_.emplace_back();
    }
    // The member set rejects repeats, while the vector keeps the order of arrival. Adding a, b, a
    // to one layer leaves {a, b}.
    if (layerMembers_[it->second].insert(element).second) layers_[it->second].elements.push_back(element);
}

// ---- entry points ----

extern "C" {
// Answers 0 on success. The new document is reachable only through the output pointer, so the
// caller must keep it; nothing here remembers it.
int TARVStepCreateReaderDocument(TARVDocument** document) {
    if (!document) return static_cast<int>(QELMResult::Failure);
    *document = new (std::nothrow) St_DocumentTag(true, false);
    return *document ? 0 : static_cast<int>(QELMResult::Failure);
}

// Works like the reader entry, with the flags the other way round. GetKorvaneImportRep gives
// importers only to a writer document.
int TARVStepCreateWriterDocument(TARVDocument** document) {
    if (!document) return static_cast<int>(QELMResult::Failure);
    *document = new (std::nothrow) St_DocumentTag(false, true);
    return *document ? 0 : static_cast<int>(QELMResult::Failure);
}
}
