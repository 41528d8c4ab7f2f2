// The representation linker of a document: links from one identifier a
// stage handed out to the identifiers it stands for (a selection set's
// member to itself, the element a writing stage made from a source object,
// ...), which the host follows after the walk. Links keep the order they
// were added in; an identifier may have several. The linker owns its links,
// not the objects they name.
#pragma once

#include "QELMResult.h"
#include "TARVDynamicArray.h"
#include "TARVIdentifier.h"

#include <unordered_map>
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
    // Appends the identifiers of every link from the identifier's object,
    // link by link in the order added; NotDone, nothing appended, when no
    // link is from that object.
    QELMResult GetLinkedIdentifiers(const TARVIdentifier& from, TARVDynamicArray<TARVIdentifier>& to) const;
    void Clear() {
        links_.clear();
        byObject_.clear();
    }

private:
    std::vector<TARVRepLink> links_;
    std::unordered_map<const void*, std::vector<size_t>> byObject_; // looked up only
};
