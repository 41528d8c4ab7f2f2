// The instance-number manager over crafted numberings: whatever the numbers
// (dense, scattered, descending, huge, repeated) and wherever the references
// point, the resolved graph, the callbacks and the outstanding references
// are those that a plain ordered map of numbers gives.
#include "st_reader.h"
#include "test_entities.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace {

class LoggingReader : public St_Reader {
public:
    void onReferenceResolved(St_DataElement* owner, St_DataElement* target) override {
        log.emplace_back(owner, target);
        St_Reader::onReferenceResolved(owner, target);
    }
    std::vector<std::pair<St_DataElement*, St_DataElement*>> log;
};

struct Record {
    uint32_t number;
    std::vector<uint32_t> refs;
};

struct Numbering {
    const char* name;
    std::vector<Record> records;
};

// Each record refers to the record before it, the one after it, the first
// one, its own number and a number no record holds.
std::vector<Record> withReferences(const std::vector<uint32_t>& numbers, uint32_t missing) {
    std::vector<Record> out;
    for (size_t i = 0; i < numbers.size(); ++i) {
        Record r{numbers[i], {}};
        if (i > 0) r.refs.push_back(numbers[i - 1]);
        if (i + 1 < numbers.size()) r.refs.push_back(numbers[i + 1]);
        r.refs.push_back(numbers[0]);
        r.refs.push_back(numbers[i]);
        if (i % 7 == 3) r.refs.push_back(missing);
        out.push_back(r);
    }
    return out;
}

std::vector<Numbering> numberings() {
    std::vector<Numbering> all;
    auto add = [&](const char* name, std::vector<uint32_t> numbers, uint32_t missing) {
        all.push_back(Numbering{name, withReferences(numbers, missing)});
    };
    std::vector<uint32_t> v;
    for (uint32_t i = 1; i <= 20000; ++i) v.push_back(i);
    add("dense_ascending", v, 20001);
    std::vector<uint32_t> d(v.rbegin(), v.rend());
    add("dense_descending", d, 30000);
    v.clear();
    for (uint32_t i = 1; i <= 3000; ++i) v.push_back(i * 1000u + 7u);
    add("sparse", v, 5u);
    v.clear();
    for (uint32_t i = 0; i < 3000; ++i) v.push_back(2147483647u - i);
    add("near_the_top", v, 2147480000u);
    v.clear();
    for (uint32_t i = 0; i < 3000; ++i) v.push_back(0xFFFFFFFFu - 3u * i);
    add("beyond_signed", v, 1u);
    v.clear();
    for (uint32_t i = 1; i <= 3000; ++i) v.push_back(i << 16);
    add("one_residue", v, 3u);
    v.clear();
    // Small and huge numbers mixed, the huge ones first, then numbers that
    // the dense table reaches only once it has grown.
    for (uint32_t i = 0; i < 2000; ++i) v.push_back(2000000000u + i);
    for (uint32_t i = 1; i <= 2000; ++i) v.push_back(i);
    for (uint32_t i = 0; i < 2000; ++i) v.push_back(9000u + 5u * i);
    add("mixed_and_growing", v, 8999u);
    v.clear();
    for (uint32_t i = 6000; i >= 5000; --i) v.push_back(i); // above the table when met
    for (uint32_t i = 1; i < 5000; ++i) v.push_back(i);
    add("descending_then_filled", v, 0u);
    v.clear();
    for (uint32_t i = 1; i <= 500; ++i) {
        v.push_back(i);
        v.push_back(i % 3 == 0 ? i : 100000u + i); // every third number twice
    }
    add("duplicates", v, 99u * 100000u);
    // Many references to one number met long before it.
    Numbering fwd{"forward_fan_in", {}};
    for (uint32_t i = 1; i <= 5000; ++i) fwd.records.push_back(Record{i, {6000u, 6000u, i + 1}});
    fwd.records.push_back(Record{6000u, {1u}});
    all.push_back(fwd);
    return all;
}

// Reads the records of c through the reader (laid out for an input of
// hint bytes unless 0) and compares with the model; log is the reader's
// callback log when it keeps one.
void checkNumbering(const Numbering& c, St_Reader& reader, uint64_t hint,
                    const std::vector<std::pair<St_DataElement*, St_DataElement*>>* log) {
    if (hint) reader.expectInputSize(hint);
    std::vector<std::unique_ptr<TestPoint>> elements;
    std::vector<std::vector<St_DataElement*>> fields(c.records.size());

    // The model: an ordered map of numbers and, per number, the fields
    // that wait for it in the order they were met.
    std::map<uint32_t, St_DataElement*> known;
    std::map<uint32_t, std::vector<std::pair<size_t, size_t>>> waiting;
    std::vector<std::vector<St_DataElement*>> expected(c.records.size());
    std::vector<std::pair<St_DataElement*, St_DataElement*>> expectedLog;
    std::vector<St_DataElement*> expectedOrder;

    for (size_t k = 0; k < c.records.size(); ++k) {
        const Record& r = c.records[k];
        elements.emplace_back(new TestPoint());
        St_DataElement* e = elements.back().get();
        fields[k].assign(r.refs.size(), nullptr);
        expected[k].assign(r.refs.size(), nullptr);
        reader.setCurrentRecord(e);
        for (size_t j = 0; j < r.refs.size(); ++j) {
            const bool found = reader.findOrDefer(r.refs[j], St_RefSlot::field(e, &fields[k][j]));
            auto it = known.find(r.refs[j]);
            EXPECT_EQ(found, it != known.end());
            if (it != known.end()) {
                expected[k][j] = it->second;
                expectedLog.emplace_back(e, it->second);
            } else {
                waiting[r.refs[j]].emplace_back(k, j);
            }
        }
        reader.setCurrentRecord(nullptr);
        const bool fresh = known.emplace(r.number, e).second;
        EXPECT_EQ(reader.addElement(r.number, e), fresh) << r.number;
        if (fresh) {
            expectedOrder.push_back(e);
            for (const auto& w : waiting[r.number]) {
                expected[w.first][w.second] = e;
                expectedLog.emplace_back(elements[w.first].get(), e);
            }
            waiting.erase(r.number);
        }
    }

    for (size_t k = 0; k < c.records.size(); ++k) EXPECT_EQ(fields[k], expected[k]) << "record " << k;
    if (log) {
        EXPECT_TRUE(*log == expectedLog);
    }
    // Every owner was told once per reference filled, the last one last.
    std::map<const St_DataElement*, std::pair<int, St_DataElement*>> told;
    for (const auto& l : expectedLog) {
        ++told[l.first].first;
        told[l.first].second = l.second;
    }
    for (const auto& e : elements) {
        const auto it = told.find(e.get());
        EXPECT_EQ(e->callbacks, it == told.end() ? 0 : it->second.first);
        EXPECT_EQ(e->lastTarget, it == told.end() ? nullptr : it->second.second);
    }
    for (const auto& kv : known) EXPECT_EQ(reader.getElement(kv.first), kv.second) << kv.first;
    EXPECT_EQ(reader.elementCount(), known.size());
    std::unique_ptr<TARVDynamicArray<St_DataElement*>> all(reader.getAllElements());
    EXPECT_TRUE(std::vector<St_DataElement*>(all->begin(), all->end()) == expectedOrder);

    // Outstanding references: in the order met, with their records.
    std::vector<std::pair<size_t, uint32_t>> open; // (record, ref) in order met
    for (size_t k = 0; k < c.records.size(); ++k)
        for (size_t j = 0; j < c.records[k].refs.size(); ++j)
            if (waiting.count(c.records[k].refs[j])) open.emplace_back(k, c.records[k].refs[j]);
    const std::vector<St_IdMgr::Unresolved> unresolved = reader.unresolvedReferences();
    ASSERT_EQ(unresolved.size(), open.size());
    EXPECT_EQ(reader.pendingCount(), open.size());
    for (size_t i = 0; i < open.size(); ++i) {
        EXPECT_EQ(unresolved[i].number, open[i].second);
        EXPECT_EQ(unresolved[i].record, elements[open[i].first].get());
    }
    for (const auto& w : waiting) EXPECT_EQ(reader.getElement(w.first), nullptr);
}

TEST(IdTable, CraftedNumberingsResolveAsAPlainMap) {
    for (const Numbering& c : numberings()) {
        SCOPED_TRACE(c.name);
        LoggingReader reader;
        checkNumbering(c, reader, 0, &reader.log);
    }
}

TEST(IdTable, TablesLaidOutForTheInputSizeResolveAsAPlainMap) {
    // The table laid out for the input covers none, part or all of each
    // numbering (the rest keyed); a plain reader tells the owners itself.
    const uint64_t hints[] = {30000u, 600000u, 24000000u};
    for (const Numbering& c : numberings()) {
        for (uint64_t hint : hints) {
            SCOPED_TRACE(std::string(c.name) + " for " + std::to_string(hint) + " bytes");
            {
                LoggingReader reader;
                checkNumbering(c, reader, hint, &reader.log);
            }
            St_Reader plain;
            checkNumbering(c, plain, hint, nullptr);
        }
    }
}

TEST(IdTable, ResolvingByHandEmptiesTheChainOnce) {
    // The public resolve fills what waits for a number without entering it:
    // a second resolve finds nothing, and the number stays unknown.
    for (uint32_t n : {5u, 3000000000u}) {
        SCOPED_TRACE(n);
        LoggingReader reader;
        TestPoint owner, target;
        St_DataElement* a = nullptr;
        St_DataElement* b = nullptr;
        reader.findOrDefer(n, St_RefSlot::field(&owner, &a));
        reader.findOrDefer(n, St_RefSlot::field(&owner, &b));
        EXPECT_TRUE(reader.resolvePendingReferences(n, &target));
        EXPECT_EQ(a, &target);
        EXPECT_EQ(b, &target);
        EXPECT_EQ(owner.callbacks, 2);
        EXPECT_EQ(reader.pendingCount(), 0u);
        EXPECT_EQ(reader.getElement(n), nullptr);
        reader.resolvePendingReferences(n, &owner);
        EXPECT_EQ(a, &target);
        EXPECT_TRUE(reader.addElement(n, &target));
        EXPECT_EQ(owner.callbacks, 2);
        EXPECT_TRUE(reader.unresolvedReferences().empty());
    }
}

} // namespace

namespace {

// Defers more references from inside the callbacks of one target, as an
// owner's idCallback may: entries given back by the chain being filled are
// taken again while it is walked.
class DeferringReader : public St_Reader {
public:
    void onReferenceResolved(St_DataElement* owner, St_DataElement* target) override {
        St_Reader::onReferenceResolved(owner, target);
        if (target != trigger || !deferrer) return;
        St_DataElement* const was = currentRecord();
        setCurrentRecord(deferrer);
        for (auto& f : deferred) findOrDefer(f.first, St_RefSlot::field(deferrer, &f.second));
        setCurrentRecord(was);
        deferrer = nullptr;
    }
    St_DataElement* trigger = nullptr;
    St_DataElement* deferrer = nullptr;
    std::vector<std::pair<uint32_t, St_DataElement*>> deferred;
};

TEST(IdTable, ForgottenReferencesAndReusedEntriesKeepTheirChains) {
    for (uint64_t hint : {uint64_t{0}, uint64_t{1} << 20}) {
        SCOPED_TRACE(hint);
        DeferringReader reader;
        if (hint) reader.expectInputSize(hint);
        TestPoint a, b, c, d, t10, t11, t13;
        St_DataElement* af[3] = {nullptr, nullptr, nullptr};
        St_DataElement* bf = nullptr;
        St_DataElement* cf = nullptr;
        auto defer = [&](St_DataElement* owner, uint32_t n, St_DataElement** f) {
            reader.setCurrentRecord(owner);
            EXPECT_FALSE(reader.findOrDefer(n, St_RefSlot::field(owner, f)));
            reader.setCurrentRecord(nullptr);
        };
        defer(&a, 10, &af[0]);
        defer(&a, 10, &af[1]);
        defer(&a, 11, &af[2]);
        defer(&b, 10, &bf);
        reader.forgetOwner(&a);
        EXPECT_EQ(reader.pendingCount(), 1u);
        defer(&c, 12, &cf);

        // Filling #10 passes a's two forgotten entries, fills b's, and b's
        // callback defers two references to #13 from d.
        reader.trigger = &t10;
        reader.deferrer = &d;
        reader.deferred = {{13u, nullptr}, {13u, nullptr}};
        EXPECT_TRUE(reader.addElement(10, &t10));
        EXPECT_TRUE(reader.addElement(11, &t11));
        EXPECT_EQ(af[0], nullptr);
        EXPECT_EQ(af[1], nullptr);
        EXPECT_EQ(af[2], nullptr);
        EXPECT_EQ(a.callbacks, 0);
        EXPECT_EQ(bf, &t10);
        EXPECT_EQ(b.callbacks, 1);
        EXPECT_EQ(reader.pendingCount(), 3u);
        std::vector<St_IdMgr::Unresolved> open = reader.unresolvedReferences();
        ASSERT_EQ(open.size(), 3u);
        EXPECT_EQ(open[0].number, 12u);
        EXPECT_EQ(open[0].record, &c);
        for (size_t i : {size_t{1}, size_t{2}}) {
            EXPECT_EQ(open[i].number, 13u);
            EXPECT_EQ(open[i].record, &d);
        }

        EXPECT_TRUE(reader.addElement(13, &t13));
        EXPECT_EQ(reader.deferred[0].second, &t13);
        EXPECT_EQ(reader.deferred[1].second, &t13);
        EXPECT_EQ(d.callbacks, 2);
        open = reader.unresolvedReferences();
        ASSERT_EQ(open.size(), 1u);
        EXPECT_EQ(open[0].number, 12u);
        EXPECT_EQ(cf, nullptr);
        // The place still waiting is c's field.
        std::vector<std::pair<St_DataElement**, uint32_t>> places;
        reader.forEachUnresolvedPlace([&](St_DataElement** p, uint32_t n) { places.emplace_back(p, n); });
        ASSERT_EQ(places.size(), 1u);
        EXPECT_EQ(places[0].first, &cf);
        EXPECT_EQ(places[0].second, 12u);
    }
}

TEST(IdTable, KindTestsAndPlacesHoldForDeferredAndReusedEntries) {
    // Each slot waits for a point (#1) or a direction (#2); a slot that
    // refuses its target stays empty and its owner is not told. Run twice:
    // the second round takes the entries the first gave back. The slots
    // wait together for two numbers, then each alone for a number of its own;
    // last, the targets are read before the references that find them.
    struct Case {
        const char* name;
        bool list;
        St_RefCheck check;
        uint32_t target;
        uint32_t row;
        bool filled;
    };
    const Case cases[] = {
        {"field", false, nullptr, 2u, 0u, true},
        {"field_test_passed", false, TestIsPoint, 1u, 0u, true},
        {"field_test_failed", false, TestIsPoint, 2u, 0u, false},
        {"entry", true, nullptr, 1u, 1u, true},
        {"entry_test_passed", true, TestIsDirection, 2u, 0u, true},
        {"entry_test_failed", true, TestIsDirection, 1u, 2u, false},
        {"entry_beyond_the_list", true, nullptr, 1u, 3u, false},
    };
    St_Reader reader;
    for (uint32_t round = 0; round < 6; ++round) {
        SCOPED_TRACE(round);
        const bool alone = round == 2 || round == 3;
        const bool known = round >= 4;
        const uint32_t base = 10u * (round + 1u);
        auto number = [&](size_t i, uint32_t target) {
            return alone ? base + 100u * static_cast<uint32_t>(i + 1) + target : base + target;
        };
        TestPoint point;
        TestDirection direction;
        std::vector<std::unique_ptr<TestPoint>> owners;
        std::vector<St_DataElement*> fields(sizeof cases / sizeof cases[0], nullptr);
        std::vector<TARVDynamicArray<St_DataElement*>> lists(fields.size());
        auto addTargets = [&] {
            for (size_t i = 0; i < (alone ? fields.size() : 1); ++i) {
                EXPECT_TRUE(reader.addElement(number(i, 1u), &point));
                EXPECT_TRUE(reader.addElement(number(i, 2u), &direction));
            }
        };
        if (known) addTargets();
        for (size_t i = 0; i < fields.size(); ++i) {
            const Case& k = cases[i];
            owners.emplace_back(new TestPoint());
            TestPoint* o = owners.back().get();
            lists[i].resize(3, nullptr);
            reader.setCurrentRecord(o);
            const St_RefSlot slot = k.list ? St_RefSlot::entry(o, &lists[i], k.row, k.check)
                                           : St_RefSlot::field(o, &fields[i], k.check);
            EXPECT_EQ(reader.findOrDefer(number(i, k.target), slot), known) << k.name;
            reader.setCurrentRecord(nullptr);
        }
        if (!known) addTargets();
        for (size_t i = 0; i < fields.size(); ++i) {
            const Case& k = cases[i];
            SCOPED_TRACE(k.name);
            St_DataElement* const want = k.target == 1u ? static_cast<St_DataElement*>(&point) : &direction;
            St_DataElement* const got = k.list ? (k.row < lists[i].size() ? lists[i][k.row] : nullptr) : fields[i];
            EXPECT_EQ(got, k.filled ? want : nullptr);
            EXPECT_EQ(owners[i]->callbacks, k.filled ? 1 : 0);
        }
        EXPECT_EQ(reader.pendingCount(), 0u);
        EXPECT_TRUE(reader.unresolvedReferences().empty());
    }
}

} // namespace
