// What an import stage reports when it is done: named counts, in the order
// they were added ("Solid Bodies" 3, "Sheet Bodies" 0, ...). Adding a name
// again adds a second item; the summary never merges them.
#pragma once

#include "TARVString.h"

#include <vector>

class TARVImporterSummary {
public:
    struct Item {
        TARVString name;
        long long count;
    };
    TARVImporterSummary() = default;
    TARVImporterSummary(const TARVImporterSummary&) = delete;
    TARVImporterSummary& operator=(const TARVImporterSummary&) = delete;
    virtual ~TARVImporterSummary() = default;

    virtual void AddItem(const TARVString& name, long long count) { items_.push_back(Item{name, count}); }
    const std::vector<Item>& GetItems() const { return items_; }
    // The count of the first item of that name; -1 when there is none.
    long long GetCount(const TARVString& name) const {
        for (const Item& i : items_)
            if (i.name == name) return i.count;
        return -1;
    }

private:
    std::vector<Item> items_;
};

class TARVDefaultImporterSummary : public TARVImporterSummary {};
