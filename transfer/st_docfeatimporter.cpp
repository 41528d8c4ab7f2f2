/*
 * Turns the selection sets of a source exporter into groups of elements that are already written.
 * DoImport looks up each member in the links the write stages left behind, gathers the elements
 * found and parks the finished sets in written_. DoPostProcess then passes them to the document,
 * empties the list and reports the count. The order matters: a member whose body has not been
 * written and linked before DoImport runs counts as dropped.
 */
#include "st_docfeatimporter.h"

#include "TARVAttributeExporter.h"
#include "TARVImporterSummary.h"
#include "TARVOptions.h"
#include "TARVRepLinker.h"
#include "Zr_ErrMgr.h"
#include "st_document.h"
#include "st_group.h"
#include "st_optiondoc.h"

#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

namespace {

// Where the write stages linked what they wrote: the document's linker and
// those of the documents placed as components below it (an assembly write
// translates each part into a document of its own). A document that only
// the document itself holds was made for the write and placed nowhere (a
// part left out): what it wrote is not in the file.
class WrittenLinks {
public:
    // Walks the held documents with a stack. A child found directly under the root is walked but
    // its links are not taken; they are taken once some other document is found to hold it. Two
    // sets are needed for this: walked ends the walk on shared or circular holdings, while placed
    // keeps a part held by several components from being taken twice.
    explicit WrittenLinks(St_DocumentTag& document) {
        take(document);
        std::unordered_set<const TARVDocument*> walked{&document}, placed; // looked up only
        std::vector<St_DocumentTag*> pending{&document};
        while (!pending.empty()) {
            St_DocumentTag* parent = pending.back();
            pending.pop_back();
            for (const TARVReferenceHandle<TARVDocument>& held : parent->heldDocuments()) {
                auto* child = dynamic_cast<St_DocumentTag*>(held.get());
                if (!child) continue;
                if (parent != &document && placed.insert(child).second) take(*child);
                if (walked.insert(child).second) pending.push_back(child);
            }
        }
    }

    // Appends the targets linked from the identifier's object; false when
    // none is.
    bool find(const TARVIdentifier& from, TARVDynamicArray<TARVIdentifier>& targets) {
        if (linkers_.empty()) return false;
        if (linkers_.size() == 1) return linkers_.front()->GetLinkedIdentifiers(from, targets).IsSuccess();
        // The index is built on the first lookup and not refreshed, so links added afterwards to a
        // further source object are not found when there are several linkers. emplace keeps the
        // entry already there, so for an object linked by two linkers the one taken earlier
        // answers.
        if (index_.empty()) {
            // Each source object is written by one document: the first that
            // links it.
            for (TARVRepLinker* linker : linkers_)
                for (int i = 0; i < linker->GetNumberOfLinks(); ++i)
                    if (const TARVRepLink* link = linker->GetLinkAt(i))
                        index_.emplace(link->GetFrom().GetObject(), linker);
        }
        auto found = index_.find(from.GetObject());
        return found != index_.end() && found->second->GetLinkedIdentifiers(from, targets).IsSuccess();
    }

private:
    void take(TARVDocument& document) {
        TARVRepLinker* linker = nullptr;
        // A linker that is still empty at this moment is left out for good, so the object must be
        // constructed after the write stages have run.
        if (document.GetRepLinker(false, linker).IsSuccess() && linker && linker->GetNumberOfLinks() > 0)
            linkers_.push_back(linker);
    }

    std::vector<TARVRepLinker*> linkers_;
    std::unordered_map<const void*, TARVRepLinker*> index_; // looked up only
};

// How a warning names a set: its name, else its number.
std::string setLabel(bool named, const TARVString& name, int number) {
    // With the name "Bolts" the label is 'Bolts' in quotes; an unnamed or empty-named third set
    // gives 3, since the caller passes a number counted from 1.
    if (named && !name.isEmpty()) return "'" + name.toUtf8() + "'";
    return std::to_string(number);
}

} // namespace

TARVStepDocFeatureImporter::TARVStepDocFeatureImporter(St_DocumentTag* document)
    : TARVDocumentFeatureImporter(document), document_(document) {}

TARVStepDocFeatureImporter::~TARVStepDocFeatureImporter() {
    for (St_AppGroupAssign* set : written_) {
        if (!set) continue;
        // The group is reached through its set, so it has to be deleted first. The items are not
        // deleted here: they are elements the write stages made.
        delete set->getGroup();
        delete set;
    }
    document_ = nullptr;
}

QELMResult TARVStepDocFeatureImporter::DoImport(TARVDocumentFeatureExporter* source) {
    if (!source) return QELMResult(QELMResult::Failure);
    if (!document_) return QELMResult(QELMResult::NotDone);
    if (!TARVOptionUtils::GetBoolValue(St_OptionDoc::TransferSelectionSet, false)) return QELMResult(QELMResult::Success);
    TARVAttributeExporter* names = nullptr;
    if (!source->GetAttributeExporter(names).IsSuccess() || !names) {
        TARVWarningEvent::Fire("The selection sets' source has no attribute exporter: no selection set is written");
        return QELMResult(QELMResult::NotDone);
    }
    // The write stages link what they write from each source object.
    WrittenLinks links(*document_);

    // The result starts as Success and is only ever lowered to NotDone, so a later set that goes
    // well does not hide an earlier loss.
    QELMResult result(QELMResult::Success);
    int sets = 0;
    if (!source->GetNumberOfSelectionSets(sets).IsSuccess()) sets = 0;
    for (int i = 0; i < sets; ++i) {
        void* handle = nullptr;
        if (!source->GetIthSelectionSet(i, handle).IsSuccess() || !handle) {
            TARVWarningEvent::Fire("Selection set %d of %d cannot be fetched: it is not written", i + 1, sets);
            result = QELMResult(QELMResult::NotDone);
            continue;
        }
        TARVIdentifier id(handle, TARVIdentifier::Body, source, "St_AppGroupAssign");
        id.SetEntityTypeText("selection_set");
        TARVString name;
        const bool named = names->GetName(id, name).IsSuccess();
        const std::string label = setLabel(named, name, i + 1);

        int members = 0;
        // A count that fails or is negative is treated as no members, which leads to the warning
        // for an empty set below.
        if (!source->GetNumberOfEntitiesInSelectionSet(handle, members).IsSuccess() || members < 0) members = 0;
        std::vector<St_DataElement*> items;
        std::unordered_set<const St_DataElement*> taken; // looked up only
        int dropped = 0;
        for (int j = 0; j < members; ++j) {
            void* member = nullptr;
            TARVDynamicArray<TARVIdentifier> targets;
            if (!source->GetIthEntityFromSelectionSet(handle, j, member).IsSuccess() || !member ||
                !links.find(TARVIdentifier(member, TARVIdentifier::Body, source, "St_DataElement"), targets)) {
                ++dropped;
                continue;
            }
            bool written = false;
            for (size_t k = 0; k < targets.size(); ++k) {
                // The target is an untyped pointer, so the type name has to be checked before the
                // cast. Targets of another type are passed over, and a member with no other
                // targets counts as dropped.
                if (!targets[k].GetObject() || !targets[k].HasTypeName("St_DataElement")) continue;
                auto* element = static_cast<St_DataElement*>(targets[k].GetObject());
                written = true;
                // An element reached through two members is listed once, in the order first met,
                // and neither member counts as dropped. With five members linked to e1, e2, e2, e3
                // and nothing, items holds three elements and dropped is 1.
                if (taken.insert(element).second) items.push_back(element);
            }
            if (!written) ++dropped;
        }
        if (items.empty()) {
            if (members == 0)
                TARVWarningEvent::Fire("Selection set %s has no members, so it is not written", label.c_str());
            else
                TARVWarningEvent::Fire("Selection set %s: none of its %d members was written, so the set is not "
                                       "written",
                                       label.c_str(), members);
            result = QELMResult(QELMResult::NotDone);
            continue;
        }
        if (dropped > 0) {
            TARVWarningEvent::Fire("Selection set %s: %d of its %d members were not written and are left out of it",
                                   label.c_str(), dropped, members);
            result = QELMResult(QELMResult::NotDone);
        }
        // The group and the set are made only after the checks that can skip the set, so no
        // half-made pair has to be cleaned up.
        auto* group = new St_Group();
        if (named) {
            // A name that is given but empty still counts as given: it is set as it is and no
            // warning is fired.
            group->setHostName(name);
        } else {
            TARVWarningEvent::Fire("Selection set %s: its source gives no name, so it is written without one",
                                   label.c_str());
            result = QELMResult(QELMResult::NotDone);
        }
        auto* set = new St_AppGroupAssign(group);
        for (St_DataElement* item : items) set->addItem(item);
        written_.append(set);
    }
    return result;
}

QELMResult TARVStepDocFeatureImporter::DoPostProcess() {
    if (!document_) return QELMResult(QELMResult::NotDone);
    // Only sets the document accepts are counted. Clearing the list afterwards keeps a second call
    // from handing the sets over again and the destructor from deleting what the document now
    // holds.
    for (St_AppGroupAssign* set : written_)
        if (document_->appendSelectionSet(set)) ++handedOver_;
    written_.clear();
    TARVImporterSummary* summary = nullptr;
    // The summary is created when the stage has none yet. If that fails too, the count goes
    // unreported but the call still succeeds.
    if (!GetSummary(summary).IsSuccess() || !summary) {
        InitializeTARVImporterSummary();
        if (!GetSummary(summary).IsSuccess()) summary = nullptr;
    }
    if (summary) summary->AddItem(TARVString("Selection Sets"), handedOver_);
    return QELMResult(QELMResult::Success);
}
