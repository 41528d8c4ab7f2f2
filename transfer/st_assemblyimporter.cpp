/*
 * Writes an assembly tree by turning definitions into writer documents, bottom up. DoImport loops
 * over the source's roots, has translate produce a document for each root's definition, and moves
 * the assembly definitions found in it into document_. translate walks assemblies with a stack of
 * frames, calls translatePart for the leaves and keeps finished documents in translated_. The
 * helpers use source_ and counters_ as DoImport set them, so they run only inside a DoImport.
 * Outcomes travel upward as result codes: ComponentSkipped drops a component without counting it,
 * PartlyWritten marks the parent as lossy, and other failures are counted.
 */
#include "st_assemblyimporter.h"

#include "TARVConverter.h"
#include "TARVEvents.h"
#include "TARVStackedTranslation.h"
#include "TARVStringISO1030321.h"
#include "Zr_ErrMgr.h"
#include "st_document.h"
#include "st_assemblytags.h"
#include "st_optiondoc.h"

#include <string>
#include <unordered_set>
#include <vector>

namespace {

QELMResult result(uint32_t code) { return QELMResult(code); }

// Empty text gives an empty string without calling the writer; DoImport relies on that to leave an
// assembly's name alone when there is none to set.
Zr_String fileForm(const TARVString& text) {
    Zr_String out("");
    if (text.length() != 0) TARVStringISO1030321Writer::ConvertToASCII(text, out);
    return out;
}

// The option is read anew at each call. Its value must hold for a whole DoImport, because the root
// loop asks twice: once to choose mappedRoot and once to choose CopyAssemblyInfo, and a root needs
// exactly one of them.
bool contextDependentForm() {
    return TARVOptionUtils::GetBoolValue(St_OptionDoc::WriteAssemAsCtxtDepShapeRep, true);
}

// The tolerance only absorbs rounding. A root moved by 0.5 along an axis is not at the identity
// and gets a holder assembly in DoImport.
bool isIdentity(const TARVAssemblyComponentTransform& t) {
    return t.IsEqual(TARVAssemblyComponentTransform::Identity(), 1e-12);
}

// One assembly definition being translated: its components, the one
// waiting for its child's translation, and what became of them.
struct Frame {
    TARVIdentifier definition;
    TARVString name;
    TARVDocumentHandle document;
    int count = 0;
    int next = 0;
    // A component that is left out raises neither placed nor failed, so the two may add up to less
    // than count. With count 3, one placed, one failed and one left out give placed 1 and failed
    // 1, hence PartlyWritten.
    int placed = 0;
    int failed = 0;
    // Set when a placed child was itself written only in part, so the loss reaches the root even
    // though no component failed here.
    bool lossy = false;
    QELMResult lastFailure = result(QELMResult::NotDone);
    // The three fields below describe the component whose child is being translated. They live in
    // the frame because the child may be an assembly whose own frames run to their end before
    // place reads them.
    TARVIdentifier instance;
    TARVString instanceName;
    TARVString childName;
};

} // namespace

TARVStepAssemblyImporter::TARVStepAssemblyImporter(St_DocumentTag* document)
    : TARVDefaultAssemblyImporter(document), document_(document) {}

// Only the document is taken over, not the source, the stored translations or the counters. A null
// other gives a stage without document, on which DoImport and DoPostProcess return NotDone.
TARVStepAssemblyImporter::TARVStepAssemblyImporter(const TARVStepAssemblyImporter* other)
    : TARVStepAssemblyImporter(other ? other->document_ : nullptr) {}

TARVStepAssemblyImporter::~TARVStepAssemblyImporter() { translated_.clear(); }

QELMResult TARVStepAssemblyImporter::GetType(TARVRepType& type) const {
    type = TARVRepType("Assembly");
    return result(QELMResult::Success);
}

// There is nothing to map here: the one option this stage uses is read directly by
// contextDependentForm.
QELMResult TARVStepAssemblyImporter::ProcessUserOptions() { return result(QELMResult::Success); }

// Takes nothing from the argument; the source that counts is the one given to DoImport.
QELMResult TARVStepAssemblyImporter::SetExporterOptions(TARVExportRepresentation*) {
    return result(QELMResult::Success);
}

// Falls back on source_, so DoImport sets that member before the first call. False also covers a
// document that answers with the unknown unit, and the callers then leave the units as they are.
bool TARVStepAssemblyImporter::inputUnit(TARVUnit& unit) const {
    TARVConverter* context = document_ ? document_->GetTranslationContext() : nullptr;
    TARVDocument* input = context ? context->GetInputDocument() : nullptr;
    if (!input && source_) input = source_->GetDocument();
    return input && input->GetUnit(unit).IsSuccess() && unit != TARVUnitUnknown;
}

TARVDocumentHandle TARVStepAssemblyImporter::newAssemblyDocument() {
    TARVConverter* context = document_->GetTranslationContext();
    TARVDocumentFactory* factory = context ? context->GetDocumentFactory() : nullptr;
    TARVDocument* made = nullptr;
    if (factory) factory->CreateDocument(TARVString("STEP"), true, made);
    else TARVStepCreateWriterDocument(&made);
    TARVDocumentHandle handle(made);
    auto* tag = dynamic_cast<St_DocumentTag*>(made);
    // The cast gives null both when no document was made and when the factory made one of another
    // type. Either way the caller gets an empty handle and has to test for it.
    if (!tag || !tag->IsWriter()) return TARVDocumentHandle();
    tag->Initialize();
    tag->shareAssemblyCounters(counters_);
    document_->holdDocument(made);
    TARVUnit incoming = TARVUnitUnknown, own = TARVUnitUnknown;
    Zr_Unit unit;
    // Without a known input unit neither call is made. Otherwise the new document first takes the
    // stage document's unit and then the incoming one, so that it is set up like the stage's
    // document before components are added.
    if (inputUnit(incoming)) {
        if (document_->GetUnit(own).IsSuccess() && own != TARVUnitUnknown) tag->SetUnit(own);
        if (GetZrUnitFromTARVUnit(incoming, unit).IsSuccess()) tag->ManageAssemblyImportUnit(unit);
    }
    return handle;
}

// Has the source fill a document for the part, converts it into a new writer document and then
// settles the result from what was written. The start events fired at the top are matched by end
// events at the bottom, so every path must run through to the end; an early return would leave the
// task and the stage open for listeners.
QELMResult TARVStepAssemblyImporter::translatePart(const TARVIdentifier& definition, TARVDocumentHandle& document) {
    TARVConversionStageEvent stage("TARVStackedTranslationStage", 1, 1.0, false);
    VOSKEventBus::Fire(stage);
    TARVString type;
    std::string typeText = "UNKNOWN";
    if (source_->GetPartDocumentType(definition, type).IsSuccess()) typeText = type.toUtf8();
    TARVStartTranslationTaskEvent::Fire(typeText.c_str(), "STEP", true, false, "", "");

    TARVConverter* parent = document_->GetTranslationContext();
    std::unique_ptr<TARVDefinitionContext> context =
        parent ? parent->CreateDefinitionContext() : std::make_unique<TARVDefinitionContext>(nullptr);
    TARVDocumentHandle part;
    // When the source gives no document, the conversion is passed over. A success code without a
    // document is turned into NotDone further down.
    QELMResult r = source_->CreateDefinitionEmptyDocument(definition, context.get(), part);
    TARVDocumentHandle written;
    if (part.IsValid()) {
        r = source_->GetPartDocument(definition, part.get());
        if (r.IsSuccess()) {
            // A writer document of the write, without the assembly's own
            // unit set-up: the B-rep stage chooses its unit from the part's.
            TARVDocument* made = nullptr;
            TARVDocumentFactory* factory = context->GetDocumentFactory();
            if (factory) factory->CreateDocument(TARVString("STEP"), true, made);
            else TARVStepCreateWriterDocument(&made);
            QELMDocument target(made);
            auto* tag = dynamic_cast<St_DocumentTag*>(made);
            if (tag && tag->IsWriter()) {
                tag->Initialize();
                tag->shareAssemblyCounters(counters_);
                document_->holdDocument(made);
                TARVUnit unit = TARVUnitUnknown;
                if (document_->GetUnit(unit).IsSuccess()) target.UpdateUnitOf(unit);
                QELMDocument from(part.get());
                QELMConverter converter(context.get());
                r &= converter.Convert(from, target);
                // The wrapper lets go of the part document before the source is asked to release
                // it.
                from.Release();
                // Only this call fills `written`. When the made document is no STEP writer,
                // `written` stays empty and the result is NotDone.
                target.HandOver(written);
            } else {
                r = result(QELMResult::NotDone);
            }
        }
        r &= source_->ReleaseDefinitionDocument(part);
        part = TARVDocumentHandle();
    }
    // The converter and the part document worked with this context, so it goes after both.
    context.reset();

    auto* tag = dynamic_cast<St_DocumentTag*>(written.get());
    // The bodies decide together with the code. Success with 0 solids becomes ComponentSkipped; a
    // failure with 0 solids keeps its own code; in both cases the document is dropped. A failure
    // with 3 solids becomes PartlyWritten and keeps the document, and success with 3 solids stays
    // as it is.
    if (tag && tag->getSolids().isEmpty()) {
        TARVString name;
        source_->GetDefinitionName(definition, name);
        TARVWarning::Printf("Part \"%s\" has no body to write; it is left out", name.toUtf8().c_str());
        written = TARVDocumentHandle();
        if (r.IsSuccess()) r = result(QELMResult::ComponentSkipped);
    } else if (tag && !r.IsSuccess()) {
        // Some of the part's bodies were written.
        r = result(QELMResult::PartlyWritten);
    } else if (!tag && r.IsSuccess()) {
        r = result(QELMResult::NotDone);
    }
    document = written;
    TARVEndTranslationTaskEvent::Fire(r.code(), true);
    stage.SetFinished();
    VOSKEventBus::Fire(stage);
    return r;
}

// Each round of the loop either finishes the top frame or takes its next component. For an
// assembly holding the same part twice, open pushes a frame with count 2; the first use translates
// and stores the part, the second finds it in the map, and both are placed. The frame then ends
// with placed 2 and result 0.
QELMResult TARVStepAssemblyImporter::translate(const TARVIdentifier& root, TARVDocumentHandle& document) {
    std::unordered_set<const void*> onPath; // looked up only
    std::vector<Frame> stack;

    // The child's document and result when they are known at once (stored,
    // a part, a use of a definition inside itself, a failed query); false
    // when the child is an assembly whose frame was pushed.
    auto open = [&](const TARVIdentifier& definition, TARVDocumentHandle& doc, QELMResult& r) {
        // A definition gets into the map only once it is finished, so one found here is not on the
        // path. Definitions that gave no document are not stored and are gone through again at
        // their next use.
        auto stored = translated_.find(definition.GetObject());
        if (stored != translated_.end()) {
            doc = stored->second.document;
            r = stored->second.result;
            return true;
        }
        TARVString name;
        source_->GetDefinitionName(definition, name);
        // onPath holds the definitions that have a frame on the stack, not everything seen so far.
        // The same assembly used twice side by side is therefore fine; only a use below itself is
        // dropped.
        if (onPath.count(definition.GetObject())) {
            TARVWarning::Printf("Assembly \"%s\" contains itself; its use inside itself is left out",
                                name.toUtf8().c_str());
            r = result(QELMResult::ComponentSkipped);
            return true;
        }
        bool assembly = false;
        r = source_->IsAssembly(definition, assembly);
        if (!r.IsSuccess()) return true;
        if (!assembly) {
            r = translatePart(definition, doc);
            // The counter moves for parts translated now, not for stored ones, in step with the
            // unique parts that DoImport announces for the root.
            TARVStartTranslateEntityEvent::Fire("AssemblyRootPart", "Assembly", ++partCounter_);
            if (doc.IsValid()) translated_[definition.GetObject()] = Translated{doc, r};
            return true;
        }
        int count = 0;
        r = source_->GetNumberOfComponents(definition, count);
        if (!r.IsSuccess()) return true;
        Frame frame;
        frame.definition = definition;
        frame.name = name;
        frame.count = count;
        onPath.insert(definition.GetObject());
        stack.push_back(std::move(frame));
        return false;
    };

    auto fail = [](Frame& f, const QELMResult& r) {
        ++f.failed;
        // A child without a document may still carry Success or PartlyWritten. Those codes would
        // make the parent look written, so they are replaced and lastFailure is always a true
        // failure.
        f.lastFailure = r.IsSuccess() || r.code() == QELMResult::PartlyWritten ? result(QELMResult::NotDone) : r;
    };

    // The waiting component of the frame, given its child's translation.
    auto place = [&](Frame& f, const TARVDocumentHandle& child, const QELMResult& r) {
        if (r.code() == QELMResult::ComponentSkipped) return;
        auto* childTag = dynamic_cast<St_DocumentTag*>(child.get());
        if (!childTag) {
            fail(f, r);
            return;
        }
        double m[12] = {0};
        const QELMResult t = source_->GetComponentTransform(f.instance, m);
        if (!t.IsSuccess()) {
            fail(f, t);
            return;
        }
        TARVAssemblyComponentTransform transform;
        for (int k = 0; k < 12; ++k) transform.m[k] = m[k];
        // The document is made at the first component that can be placed, so an assembly whose
        // components are all left out makes none.
        if (!f.document.IsValid()) {
            f.document = newAssemblyDocument();
            if (auto* parent = dynamic_cast<St_DocumentTag*>(f.document.get())) parent->setAssemblyName(f.name);
        }
        auto* parent = dynamic_cast<St_DocumentTag*>(f.document.get());
        const QELMResult added = parent ? parent->AddAssemblyComponent(childTag, transform, nullptr, f.childName,
                                                                       f.instanceName)
                                        : result(QELMResult::NotDone);
        if (!added.IsSuccess()) {
            fail(f, added);
            return;
        }
        ++f.placed;
        if (r.code() == QELMResult::PartlyWritten) f.lossy = true;
    };

    QELMResult r;
    if (open(root, document, r)) return r;
    while (!stack.empty()) {
        Frame& top = stack.back();
        if (top.next >= top.count) {
            QELMResult own = result(QELMResult::Success);
            if (top.count == 0) {
                // An empty assembly is an empty product.
                top.document = newAssemblyDocument();
                auto* empty = dynamic_cast<St_DocumentTag*>(top.document.get());
                if (empty) {
                    empty->setAssemblyName(top.name);
                    empty->assemblyRepresentation(contextDependentForm());
                    // Counts the empty product as one placement, so that the code below treats the
                    // assembly as written and hands its document on.
                    top.placed = 1;
                }
            }
            if (top.placed == 0) own = top.failed ? top.lastFailure : result(QELMResult::ComponentSkipped);
            else if (top.failed || top.lossy) own = result(QELMResult::PartlyWritten);
            // placed decides, not the handle: a document may exist although adding its only
            // component failed, and it must not go up to the parent.
            TARVDocumentHandle doc = top.placed ? top.document : TARVDocumentHandle();
            if (doc.IsValid()) translated_[top.definition.GetObject()] = Translated{doc, own};
            onPath.erase(top.definition.GetObject());
            // `top` refers to the popped frame and is dead from here on, which is why the document
            // and result were copied out first.
            stack.pop_back();
            if (stack.empty()) {
                document = doc;
                return own;
            }
            place(stack.back(), doc, own);
            continue;
        }
        // Advanced before anything can fail, so a bad component is counted once and passed over
        // rather than tried again.
        const int j = top.next++;
        TARVIdentifier instance, child;
        QELMResult got = source_->GetComponent(top.definition, j, instance);
        if (got.IsSuccess() && !instance.IsValid()) got = result(QELMResult::NotDone);
        if (got.IsSuccess()) got = source_->GetComponentDefinition(instance, child);
        if (got.IsSuccess() && !child.IsValid()) got = result(QELMResult::NotDone);
        if (!got.IsSuccess()) {
            fail(top, got);
            continue;
        }
        top.instance = instance;
        // The frame is reused for each component. Clearing both names keeps the previous
        // component's name from being used when a query below fails.
        top.instanceName = TARVString();
        top.childName = TARVString();
        source_->GetComponentName(instance, top.instanceName);
        source_->GetDefinitionName(child, top.childName);
        TARVDocumentHandle childDoc;
        QELMResult childResult;
        // `top` may move when a frame is pushed: the frame is found again.
        if (open(child, childDoc, childResult)) place(stack.back(), childDoc, childResult);
    }
    return result(QELMResult::NotDone);
}

QELMResult TARVStepAssemblyImporter::DoImport(TARVAssemblyExporter* source) {
    if (!document_) return result(QELMResult::NotDone);
    document_->updateUnitData();
    source_ = source;
    if (!source_) return result(QELMResult::NotDone);
    counters_ = std::make_shared<St_AssemblyCounters>();
    // The keys are bare object addresses. Entries kept from an earlier source could match an
    // unrelated definition that now has the same address.
    translated_.clear();

    int n = 0;
    const QELMResult counted = source_->GetNumberOfRootComponents(n);
    TARVUnit unit = TARVUnitUnknown;
    Zr_Unit incoming;
    if (counted.IsSuccess() && n > 0 && inputUnit(unit) && GetZrUnitFromTARVUnit(unit, incoming).IsSuccess())
        document_->ManageAssemblyImportUnit(incoming);
    if (!counted.IsSuccess() || n < 1) return result(QELMResult::NothingToWrite);

    TARVConversionStageEvent rootStage("AssemblyRoot", n, 1.0, false);
    VOSKEventBus::Fire(rootStage);
    // Only sources built on the default exporter can count unique parts. For others parts stays 0
    // and no part stage is fired.
    auto* counter = dynamic_cast<TARVDefaultAssemblyExporter*>(source_);
    int written = 0, failed = 0;
    bool lossy = false;
    QELMResult lastFailure = result(QELMResult::NotDone);
    for (int i = 0; i < n; ++i) {
        TARVIdentifier instance, definition;
        QELMResult r = source_->GetRootComponent(i, instance);
        if (r.IsSuccess() && !instance.IsValid()) r = result(QELMResult::NotDone);
        if (r.IsSuccess()) r = source_->GetComponentDefinition(instance, definition);
        if (r.IsSuccess() && !definition.IsValid()) r = result(QELMResult::NotDone);
        TARVDocumentHandle rootDoc;
        if (r.IsSuccess()) {
            partCounter_ = 0;
            int parts = 0;
            if (counter) counter->GetUniquePartsCount(definition, parts);
            TARVConversionStageEvent partStage("AssemblyRootPart", parts, 1.0, false);
            if (parts > 0) VOSKEventBus::Fire(partStage);

            TARVString name, instanceName;
            source_->GetDefinitionName(definition, name);
            source_->GetComponentName(instance, instanceName);
            bool assembly = false;
            source_->IsAssembly(definition, assembly);
            double m[12] = {0};
            TARVAssemblyComponentTransform transform;
            const bool placed = source_->GetComponentTransform(instance, m).IsSuccess();
            if (placed)
                for (int k = 0; k < 12; ++k) transform.m[k] = m[k];
            // An assembly whose transform cannot be read is written as if it stood at the
            // identity. A part takes the other branch even at the identity, because document_ is
            // given assembly definitions.
            if (assembly && (!placed || isIdentity(transform))) {
                r = translate(definition, rootDoc);
            } else {
                // The root as an assembly of its own holding the definition
                // at the instance's place.
                TARVDocumentHandle child;
                const QELMResult childResult = translate(definition, child);
                // Keeps the child's code, so a child written in part still makes the whole write
                // lossy after it was placed successfully.
                r = childResult;
                if (child.IsValid()) {
                    rootDoc = newAssemblyDocument();
                    auto* holder = dynamic_cast<St_DocumentTag*>(rootDoc.get());
                    if (holder) holder->setAssemblyName(instanceName.length() ? instanceName : name);
                    const QELMResult added =
                        holder ? holder->AddAssemblyComponent(dynamic_cast<St_DocumentTag*>(child.get()), transform,
                                                              nullptr, name, instanceName)
                               : result(QELMResult::NotDone);
                    if (!added.IsSuccess()) {
                        r = added;
                        rootDoc = TARVDocumentHandle();
                    }
                    // Must follow AddAssemblyComponent, which needs the definition's own name for
                    // the child; from here on `name` is the one given to the root's assembly.
                    name = instanceName.length() ? instanceName : name;
                }
            }
            auto* rootTag = dynamic_cast<St_DocumentTag*>(rootDoc.get());
            const TARVDynamicArray<St_AssemDefTag*> roots =
                rootTag ? rootTag->GetAssemblies() : TARVDynamicArray<St_AssemDefTag*>();
            if (!roots.isEmpty()) {
                const Zr_String text = fileForm(name);
                for (St_AssemDefTag* a : roots) {
                    if (!contextDependentForm()) a = document_->mappedRoot(a);
                    if (!a) continue;
                    if (!text.isEmpty()) a->setNameStr(text.c_str());
                    // Two root instances of one definition share the stored document and so its
                    // assembly definitions; in the context-dependent form this test keeps the
                    // second root from listing them again.
                    if (document_->definitions().find(a) < 0) document_->appendAssembly(a);
                }
                if (contextDependentForm()) document_->CopyAssemblyInfo(rootTag);
                document_->holdDocument(rootTag);
                ++written;
                if (!r.IsSuccess()) lossy = true;
            } else if (r.code() != QELMResult::ComponentSkipped) {
                ++failed;
                lastFailure = r.IsSuccess() ? result(QELMResult::NotDone) : r;
            }
            if (parts > 0) {
                partStage.SetFinished();
                VOSKEventBus::Fire(partStage);
            }
        } else {
            ++failed;
            lastFailure = r;
        }
        TARVStartTranslateEntityEvent::Fire("AssemblyRoot", "Assembly", i + 1);
    }
    rootStage.SetFinished();
    VOSKEventBus::Fire(rootStage);
    // Drops the stage's own handles; the documents live on through document_, which was told to
    // hold them.
    translated_.clear();
    // With three roots, one written, one left out and one failed give PartlyWritten; with the
    // failed one left out as well, the result is Success.
    if (written == 0) return failed ? lastFailure : result(QELMResult::NothingToWrite);
    return failed || lossy ? result(QELMResult::PartlyWritten) : result(QELMResult::Success);
}

// Makes a summary when there is none yet and asks again. Having no summary after that is no error:
// the item is just not added.
QELMResult TARVStepAssemblyImporter::DoPostProcess() {
    if (!document_) return result(QELMResult::NotDone);
    TARVImporterSummary* summary = nullptr;
    if (!GetSummary(summary).IsSuccess() || !summary) {
        InitializeTARVImporterSummary();
        summary = nullptr;
        if (!GetSummary(summary).IsSuccess()) summary = nullptr;
    }
    if (summary)
        summary->AddItem(TARVString("Assemblies"), static_cast<long long>(document_->GetAssemblies().size()));
    return result(QELMResult::Success);
}
