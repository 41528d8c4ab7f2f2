// TARVDynamicArray of pointer entries, on its own heap block and on storage
// lent to it: every sequence of operations must leave the entries a
// std::vector left by the same operations holds, never write past the lent
// block, never free it, and leave copies and moves on blocks of their own.
#include "TARVDynamicArray.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace {

using List = TARVDynamicArray<int*>;
using Model = std::vector<int*>;

int cells[16];
int* at(int i) { return &cells[i]; }

// The lent block: kLent entries between two guards that no operation may
// change.
constexpr size_t kLent = 3;
struct Lent {
    int* guardBefore = at(15);
    int* block[kLent] = {};
    int* guardAfter = at(15);
    bool holds(const int* const* p) const { return p >= block && p < block + kLent; }
};

enum class Start { Heap, Lent, Empty };
const char* startName(Start s) { return s == Start::Heap ? "heap" : s == Start::Lent ? "lent" : "empty"; }

// A step applied alike to the model and the list; it checks what it answers.
using Step = std::function<void(Model&, List&)>;

Step append(int i) {
    return [i](Model& m, List& l) {
        m.push_back(at(i));
        l.append(at(i));
    };
}
Step insert(size_t pos, int i) {
    return [pos, i](Model& m, List& l) {
        const bool fits = pos <= m.size();
        if (fits) m.insert(m.begin() + static_cast<std::ptrdiff_t>(pos), at(i));
        EXPECT_EQ(l.insert(pos, at(i)), fits);
    };
}
Step remove(size_t pos) {
    return [pos](Model& m, List& l) {
        const bool fits = pos < m.size();
        if (fits) m.erase(m.begin() + static_cast<std::ptrdiff_t>(pos));
        EXPECT_EQ(l.remove(pos), fits);
    };
}
Step resize(size_t n, int i) {
    return [n, i](Model& m, List& l) {
        m.resize(n, at(i));
        l.resize(n, at(i));
    };
}
Step set(size_t pos, int i) {
    return [pos, i](Model& m, List& l) {
        if (pos >= m.size()) return;
        m[pos] = at(i);
        l[pos] = at(i);
    };
}
const Step clear = [](Model& m, List& l) {
    m.clear();
    l.clear();
};
const Step popBack = [](Model& m, List& l) {
    if (m.empty()) return;
    m.pop_back();
    l.pop_back();
};
const Step reserve = [](Model&, List& l) { l.reserve(l.size() + 5); };
// Moved to an aligned block of its own (a request within the room changes
// nothing).
const Step reserveAligned = [](Model&, List& l) {
    constexpr size_t kAlign = 4096;
    const int* const before = reinterpret_cast<const int*>(l.data());
    l.reserveAligned(l.size(), kAlign);
    EXPECT_EQ(reinterpret_cast<const int*>(l.data()), before);
    l.reserveAligned(l.size() + 6, kAlign);
    EXPECT_EQ(reinterpret_cast<uintptr_t>(l.data()) % kAlign, 0u);
};
// An entry that refers into the list itself, appended and inserted.
const Step appendOwnEntry = [](Model& m, List& l) {
    if (m.empty()) return;
    m.push_back(m[0]);
    l.append(l[0]);
    m.insert(m.begin(), m.back());
    EXPECT_TRUE(l.insert(0, l.back()));
};
// The list replaced by a copy of a list of its own content and then some:
// the copy is on a block of its own and the source stays as it was.
const Step copyBack = [](Model& m, List& l) {
    List copy(l);
    EXPECT_TRUE(copy == l);
    if (!l.isEmpty()) {
        EXPECT_NE(copy.data(), l.data());
    }
    copy.append(at(9));
    m.push_back(at(9));
    l = copy;
    EXPECT_TRUE(l == copy);
    EXPECT_NE(l.data(), copy.data());
};
// Copied into a list whose block is larger and one whose block is smaller.
const Step assignOver = [](Model&, List& l) {
    List big(12, at(7));
    big = l;
    EXPECT_TRUE(big == l);
    List small(1, at(7));
    small = l;
    EXPECT_TRUE(small == l);
    List self(l);
    const List& alias = self;
    self = alias;
    EXPECT_TRUE(self == l);
};
// Moved out and back: the source is left empty.
const Step moveAround = [](Model&, List& l) {
    List moved(std::move(l));
    EXPECT_TRUE(l.isEmpty());
    l = std::move(moved);
    EXPECT_TRUE(moved.isEmpty());
    List other(2, at(8));
    other = std::move(l);
    l = std::move(other);
};

struct Case {
    std::string name;
    std::vector<Step> steps;
};

std::vector<Case> cases() {
    return {
        {"append past the block", {append(4), append(5), append(6), append(7), append(8)}},
        {"insert front, middle, end, beyond", {insert(0, 4), insert(2, 5), insert(5, 6), insert(9, 7)}},
        {"remove first, last, middle, beyond", {remove(0), remove(1), remove(5), append(4), remove(0)}},
        {"remove all, then append", {remove(0), remove(0), remove(0), remove(0), append(4), append(5)}},
        {"clear and refill", {clear, append(4), append(5), append(6), append(7)}},
        {"resize down and up", {resize(1, 0), resize(6, 4), resize(0, 0), resize(2, 5)}},
        {"resize within the block", {resize(2, 0), resize(3, 6)}},
        {"pop back, then grow", {popBack, append(4), append(5)}},
        {"entries written in place", {set(0, 4), append(5), set(3, 6)}},
        {"reserve, then append", {reserve, append(4), append(5)}},
        {"aligned reserve, then append past it", {reserveAligned, append(4), resize(12, 5), append(6), copyBack, moveAround}},
        {"own entries appended and inserted", {appendOwnEntry, appendOwnEntry, appendOwnEntry}},
        {"copy and assign", {copyBack, assignOver, remove(1), copyBack}},
        {"moves", {moveAround, append(4), moveAround, insert(1, 5)}},
        {"copies of an emptied list", {clear, copyBack, clear, assignOver, moveAround}},
    };
}

TEST(PointerArray, OperationsAsOnAVector) {
    static_assert(sizeof(List) <= sizeof(Model), "a list is no larger than a vector");
    for (const Case& c : cases()) {
        for (Start start : {Start::Heap, Start::Lent, Start::Empty}) {
            SCOPED_TRACE(c.name + " on a " + startName(start) + " list");
            Lent lent;
            Model m;
            List l;
            if (start == Start::Heap) {
                l = List(kLent, nullptr);
            } else if (start == Start::Lent) {
                l.useStorage(lent.block, kLent);
                EXPECT_EQ(l.data(), lent.block);
            }
            if (start != Start::Empty) {
                for (size_t i = 0; i < kLent; ++i) {
                    EXPECT_EQ(l[i], nullptr);
                    l[i] = at(static_cast<int>(i));
                    m.push_back(at(static_cast<int>(i)));
                }
            }
            for (size_t k = 0; k < c.steps.size(); ++k) {
                SCOPED_TRACE("after step " + std::to_string(k + 1));
                c.steps[k](m, l);
                ASSERT_EQ(l.size(), m.size());
                EXPECT_EQ(l.GetSize(), static_cast<int>(m.size()));
                EXPECT_EQ(l.isEmpty(), m.empty());
                EXPECT_EQ(Model(l.begin(), l.end()), m);
                if (!m.empty()) {
                    EXPECT_EQ(l.back(), m.back());
                }
                // A list on the lent block stays within it.
                if (lent.holds(l.data())) {
                    EXPECT_LE(l.size(), kLent);
                }
                EXPECT_EQ(lent.guardBefore, at(15));
                EXPECT_EQ(lent.guardAfter, at(15));
                List same;
                for (int* p : m) same.append(p);
                EXPECT_TRUE(l == same);
                if (!m.empty()) {
                    same[same.size() - 1] = at(14);
                    EXPECT_FALSE(l == same);
                }
                same.append(at(14));
                EXPECT_FALSE(l == same);
                for (int i = 0; i < 16; ++i) {
                    const auto found = std::find(m.begin(), m.end(), at(i));
                    EXPECT_EQ(l.find(at(i)), found == m.end() ? -1 : found - m.begin());
                    EXPECT_EQ(l.contains(at(i)), found != m.end());
                }
            }
        }
    }
}

// A copy or move of a lent list keeps its entries after the block is gone;
// growing out of the block writes nothing past it, nor into it afterwards.
TEST(PointerArray, LentStorageStaysBehind) {
    List copied, assigned(1, at(9)), moved;
    std::vector<int*> content;
    {
        std::vector<int*> block(4, at(13));
        List lent;
        lent.useStorage(block.data(), 3);
        for (int i = 0; i < 3; ++i) lent[static_cast<size_t>(i)] = at(i);
        content.assign(lent.begin(), lent.end());
        copied = List(lent);
        assigned = lent;
        int* otherBlock[3];
        List other;
        other.useStorage(otherBlock, 3);
        for (size_t i = 0; i < 3; ++i) other[i] = content[i];
        moved = std::move(other);
        EXPECT_TRUE(other.isEmpty());
        lent.append(at(3));
        EXPECT_EQ(block[3], at(13)) << "the entry past the block was written";
        EXPECT_EQ(std::vector<int*>(block.begin(), block.begin() + 3), content);
        lent[0] = at(5);
        EXPECT_EQ(block[0], at(0));
        for (const List* l : {&copied, &assigned, &moved}) {
            EXPECT_FALSE(l->data() >= block.data() && l->data() < block.data() + block.size());
            EXPECT_FALSE(l->data() >= otherBlock && l->data() < otherBlock + 3);
        }
    }
    for (const List* l : {&copied, &assigned, &moved}) EXPECT_EQ(std::vector<int*>(l->begin(), l->end()), content);
}

} // namespace
