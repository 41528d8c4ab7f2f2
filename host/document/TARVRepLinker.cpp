#include "TARVRepLinker.h"

QELMResult TARVRepLinker::AddLink(const TARVRepLink& link) {
    if (!link.GetFrom().IsValid()) return QELMResult(QELMResult::InvalidArgument);
    links_.push_back(link);
    return QELMResult(QELMResult::Success);
}

const TARVRepLink* TARVRepLinker::GetLinkAt(int index) const {
    if (index < 0 || index >= GetNumberOfLinks()) return nullptr;
    return &links_[static_cast<size_t>(index)];
}
