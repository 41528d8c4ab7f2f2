/*
 * Offers the document's selection sets and their members to the host as untyped pointers. A set
 * handed back is cast to a group assignment without a check, so the member queries must be given a
 * pointer that came from GetIthSelectionSet. The set and member queries clear their output before
 * testing anything, so an early NotDone leaves zero or null.
 */
#include "st_docfeatexporter.h"

#include "st_attribexporter.h"
#include "st_document.h"
#include "st_geomset.h"
#include "st_group.h"
#include "st_point.h"
#include "st_tags.h"

#include <cstring>

namespace {

QELMResult done() { return QELMResult(QELMResult::Success); }
QELMResult notDone() { return QELMResult(QELMResult::NotDone); }

// The free-point vertex of the document's bodies that presents the point.
St_VertexTag* freePointOf(St_DocumentTag& document, const St_DataElement* point) {
    for (St_BodyTag* body : document.getSolids()) {
        if (!body) continue;
        const int n = body->getNumberOfDotVertices();
        for (int i = 0; i < n; ++i) {
            auto* free = dynamic_cast<St_FreePoint*>(body->getDotVertexAt(i));
            // Compares addresses: the same point record must be meant, and another point with
            // equal coordinates does not match.
            if (free && static_cast<const St_DataElement*>(free->getPt()) == point) return free;
        }
    }
    return nullptr;
}

} // namespace

TARVStepDocFeatureExporter::TARVStepDocFeatureExporter(St_DocumentTag* document)
    : TARVDocumentFeatureExporter(document), document_(document), attributes_(new TARVStepAttributeExporter()) {}

TARVStepDocFeatureExporter::~TARVStepDocFeatureExporter() {
    delete attributes_;
    document_ = nullptr;
}

QELMResult TARVStepDocFeatureExporter::GetAttributeExporter(TARVAttributeExporter*& exporter) {
    // Lent to the caller; the destructor deletes it, so it must not be used after this object is
    // gone.
    exporter = attributes_;
    return done();
}

QELMResult TARVStepDocFeatureExporter::GetNumberOfSelectionSets(int& count) {
    count = 0;
    if (!document_) return notDone();
    return document_->GetNumberOfSelectionSets(count);
}

QELMResult TARVStepDocFeatureExporter::GetIthSelectionSet(int index, void*& set) {
    set = nullptr;
    if (!document_) return notDone();
    void* found = nullptr;
    if (!document_->GetIthSelectionSet(index, found).IsSuccess() || !found) return notDone();
    set = found;
    return done();
}

QELMResult TARVStepDocFeatureExporter::GetNumberOfEntitiesInSelectionSet(void* set, int& count) {
    count = 0;
    if (!set) return notDone();
    count = static_cast<St_AppGroupAssign*>(set)->getNumberOfItems();
    return done();
}

QELMResult TARVStepDocFeatureExporter::GetIthEntityFromSelectionSet(void* set, int index, void*& member) {
    member = nullptr;
    if (!set) return notDone();
    const auto* assignment = static_cast<St_AppGroupAssign*>(set);
    if (index < 0 || index >= assignment->getNumberOfItems()) return notDone();
    St_DataElement* item = assignment->getItemAt(index);
    // An empty place within range is no error: the answer is Success with a null member.
    if (!item) return done();
    const char* name = item->name();
    if (name && std::strcmp(name, "CARTESIAN_POINT") == 0) {
        // A point is handed out as the free vertex that presents it, or as null, still with
        // Success, when no body has one.
        member = document_ ? freePointOf(*document_, item) : nullptr;
        return done();
    }
    member = item;
    return done();
}
