// The representation linker of a document: links from one identifier a
// stage handed out to the identifiers it stands for (a selection set's
// member to itself, ...), which the host follows after the walk. Links keep
// the order they were added in; an identifier may have several. The linker
// owns its links, not the objects they name.
#pragma once

#include "QELMResult.h"
#include "TARVDynamicArray.h"
#include "TARVIdentifier.h"

#include <vector>

class TARVRepLink {
public:
    TARVRepLink(const TARVIdentifier& from, const TARVDynamicArray<TARVIdentifier>& to) : from_(from), to_(to) {}
    const TARVIdentifier& GetFrom() const { return from_; }
    const TARVDynamicArray<TARVIdentifier>& GetTo() const { return to_; }

private:
    TARVIdentifier from_;
    TARVDynamicArray<TARVIdentifier> to_;
};

class TARVRepLinker {
public:
    // InvalidArgument for a link from an identifier without object.
    QELMResult AddLink(const TARVRepLink& link);
    int GetNumberOfLinks() const { return static_cast<int>(links_.size()); }
    // Null outside 0 .. count - 1.
    const TARVRepLink* GetLinkAt(int index) const;
    void Clear() { links_.clear(); }

private:
    std::vector<TARVRepLink> links_;
};
