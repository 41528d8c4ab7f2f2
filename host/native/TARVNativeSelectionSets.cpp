/*
 * Selection sets pass through here twice: into the document from a source stage, and out again
 * through the document's own stage. Taking them translates each source member pointer into a model
 * object by way of fromSource_, so Fill has to run first or there is nothing to match. Handing
 * them out uses the address of the stored set as its handle, and every call that receives a handle
 * looks it up again in the document before reading from it.
 */
#include "TARVNativeSelectionSets.h"

#include "TARVIdentifier.h"
#include "TARVNativeAssembly.h"
#include "TARVNativeModel.h"
#include "Zr_ErrMgr.h"

#include <unordered_set>

namespace {

QELMResult done() { return QELMResult(QELMResult::Success); }
QELMResult notDone() { return QELMResult(QELMResult::NotDone); }

} // namespace

QELMResult TARVNativeDocument::FillSelectionSets(TARVDocumentFeatureExporter* source) {
    return takeSelectionSets(source, fromSource_);
}

QELMResult TARVNativeAssemblyDocument::FillSelectionSets(TARVDocumentFeatureExporter* source) {
    // A member is the object that this document, else the first part (in
    // the order the parts were met) made from it.
    std::unordered_map<const void*, void*> made = fromSource_;
    // insert leaves a key that is already present alone, which is what gives this document, and
    // then the earlier part, precedence. The work is done on a copy, so fromSource_ itself stays
    // as Fill left it.
    for (const auto& definition : definitions_)
        if (definition && definition->part)
            for (const auto& entry : definition->part->fromSource_) made.insert(entry);
    return takeSelectionSets(source, made);
}

QELMResult TARVNativeDocument::takeSelectionSets(TARVDocumentFeatureExporter* source,
                                                 const std::unordered_map<const void*, void*>& made) {
    // A null source is a Failure, whereas a source that cannot count its sets is treated as having
    // none and still gives Success.
    if (!source) return QELMResult(QELMResult::Failure);
    TARVAttributeExporter* names = nullptr;
    if (!source->GetAttributeExporter(names).IsSuccess()) names = nullptr;
    int count = 0;
    if (!source->GetNumberOfSelectionSets(count).IsSuccess()) return done();
    for (int i = 0; i < count; ++i) {
        void* handle = nullptr;
        // A set skipped here leaves no gap: if the source's set 1 of 0 to 2 fails, its set 2
        // becomes the model's set 1. The warning below counts by the source's index.
        if (!source->GetIthSelectionSet(i, handle).IsSuccess() || !handle) continue;
        auto set = std::make_unique<TARVNativeSelectionSet>();
        if (names) {
            TARVIdentifier id(handle, TARVIdentifier::Body, source, "St_AppGroupAssign");
            id.SetEntityTypeText("selection_set");
            set->named = names->GetName(id, set->name).IsSuccess();
        }
        int members = 0;
        source->GetNumberOfEntitiesInSelectionSet(handle, members);
        int lost = 0;
        std::unordered_set<const void*> seen; // looked up only
        for (int j = 0; j < members; ++j) {
            void* member = nullptr;
            if (!source->GetIthEntityFromSelectionSet(handle, j, member).IsSuccess() || !member) {
                ++lost;
                continue;
            }
            auto found = made.find(member);
            if (found == made.end()) {
                ++lost;
                continue;
            }
            // Duplicates are judged by model object, not by source pointer, and do not count as
            // lost. Members A, B, A, X with X unknown give a set of A and B and a warning of 1 of
            // 4.
            if (seen.insert(found->second).second) set->members.push_back(found->second);
        }
        if (lost > 0)
            TARVWarningEvent::Fire("Selection set %d: %d of its %d members are not among the bodies, faces, edges and "
                                   "vertices the model took, and are left out",
                                   i + 1, lost, members);
        // Sets are appended, so a second call adds to those already held. Each set has its own
        // allocation, so its address stays valid as a handle when the vector grows.
        selectionSets_.push_back(std::move(set));
    }
    return done();
}

const TARVNativeSelectionSet* TARVNativeDocument::GetSelectionSet(int index) const {
    if (index < 0 || static_cast<size_t>(index) >= selectionSets_.size()) return nullptr;
    return selectionSets_[static_cast<size_t>(index)].get();
}

TARVNativeDocFeatureExporter::TARVNativeDocFeatureExporter(TARVNativeDocument* document)
    : TARVDocumentFeatureExporter(document), document_(document), names_(this) {}

// Only addresses are compared and the handle is never dereferenced, so an unknown pointer yields
// null. The search is linear and runs again for each member asked for.
const TARVNativeSelectionSet* TARVNativeDocFeatureExporter::find(const void* set) const {
    if (!document_ || !set) return nullptr;
    for (int i = 0; i < document_->CountSelectionSets(); ++i)
        if (document_->GetSelectionSet(i) == set) return document_->GetSelectionSet(i);
    return nullptr;
}

QELMResult TARVNativeDocFeatureExporter::GetAttributeExporter(TARVAttributeExporter*& exporter) {
    // The exporter handed out is a member of this stage and must not be used after the stage is
    // gone.
    exporter = &names_;
    return done();
}

QELMResult TARVNativeDocFeatureExporter::GetNumberOfSelectionSets(int& count) {
    count = document_ ? document_->CountSelectionSets() : 0;
    return done();
}

QELMResult TARVNativeDocFeatureExporter::GetIthSelectionSet(int index, void*& set) {
    const TARVNativeSelectionSet* s = document_ ? document_->GetSelectionSet(index) : nullptr;
    set = const_cast<TARVNativeSelectionSet*>(s);
    return s ? done() : notDone();
}

QELMResult TARVNativeDocFeatureExporter::GetNumberOfEntitiesInSelectionSet(void* set, int& count) {
    const TARVNativeSelectionSet* s = find(set);
    count = s ? static_cast<int>(s->members.size()) : 0;
    return s ? done() : notDone();
}

QELMResult TARVNativeDocFeatureExporter::GetIthEntityFromSelectionSet(void* set, int index, void*& member) {
    const TARVNativeSelectionSet* s = find(set);
    member = nullptr;
    if (!s || index < 0 || static_cast<size_t>(index) >= s->members.size()) return notDone();
    member = s->members[static_cast<size_t>(index)];
    return done();
}

QELMResult TARVNativeDocFeatureExporter::Names::GetName(const TARVIdentifier& id, TARVString& name) {
    if (!id.HasEntityTypeText("selection_set")) return notDone();
    const TARVNativeSelectionSet* s = stage_->find(id.GetObject());
    // An unnamed set answers NotDone and leaves the caller's string untouched, which keeps it
    // distinct from a set whose name is empty.
    if (!s || !s->named) return notDone();
    name = s->name;
    return done();
}
