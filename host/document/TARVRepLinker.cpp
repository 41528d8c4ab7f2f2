#include "TARVRepLinker.h"

QELMResult TARVRepLinker::AddLink(const TARVRepLink& link) {
    if (!link.GetFrom().IsValid()) return QELMResult(QELMResult::InvalidArgument);
    byObject_[link.GetFrom().GetObject()].push_back(links_.size());
    links_.push_back(link);
    return QELMResult(QELMResult::Success);
}

const TARVRepLink* TARVRepLinker::GetLinkAt(int index) const {
    if (index < 0 || index >= GetNumberOfLinks()) return nullptr;
    return &links_[static_cast<size_t>(index)];
}

QELMResult TARVRepLinker::GetLinkedIdentifiers(const TARVIdentifier& from, TARVDynamicArray<TARVIdentifier>& to) const {
    const auto found = from.IsValid() ? byObject_.find(from.GetObject()) : byObject_.end();
    if (found == byObject_.end()) return QELMResult(QELMResult::NotDone);
    for (const size_t i : found->second) {
        const TARVDynamicArray<TARVIdentifier>& targets = links_[i].GetTo();
        for (size_t k = 0; k < targets.size(); ++k) to.append(targets[k]);
    }
    return QELMResult(QELMResult::Success);
}
