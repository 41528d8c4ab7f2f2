// St_SmallReals, the array of reals held in place up to three: it must
// behave as TARVDynamicArray<double> under every operation, and a real-list
// row must read and write it exactly as it reads and writes that array, in
// the one pass and through the slots.
#include "Zr_ErrMgr.h"
#include "st_point.h"
#include "st_smallreals.h"
#include "test_entities.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <memory>
#include <random>
#include <string>
#include <vector>

namespace {

template <typename A>
std::vector<double> valuesOf(const A& a) {
    std::vector<double> v;
    for (size_t i = 0; i < a.size(); ++i) v.push_back(a[i]);
    return v;
}

void expectSame(const St_SmallReals& s, const TARVDynamicArray<double>& d) {
    ASSERT_EQ(s.size(), d.size());
    EXPECT_EQ(s.GetSize(), d.GetSize());
    EXPECT_EQ(s.isEmpty(), d.isEmpty());
    EXPECT_EQ(valuesOf(s), valuesOf(d));
    std::vector<double> iterated(s.begin(), s.end());
    EXPECT_EQ(iterated, valuesOf(d));
    if (!d.isEmpty()) {
        EXPECT_EQ(s.back(), d.back());
    }
}

TEST(SmallReals, BehavesAsTheHostArrayUnderRandomOperations) {
    // Sizes wander across the three held in place, both ways, so values
    // are kept when the array moves to the heap and when it is reused there.
    std::mt19937 rng(12345);
    for (int run = 0; run < 200; ++run) {
        SCOPED_TRACE(run);
        St_SmallReals s;
        TARVDynamicArray<double> d;
        St_SmallReals kept;
        TARVDynamicArray<double> keptHost;
        for (int step = 0; step < 60; ++step) {
            const double v = static_cast<double>(rng() % 1000) / 8.0 - 40.0;
            switch (rng() % 9) {
            case 0:
            case 1:
            case 2:
                s.append(v);
                d.append(v);
                break;
            case 3: {
                const size_t n = rng() % 12;
                s.resize(n, v);
                d.resize(n, v);
                break;
            }
            case 4:
                if (rng() % 4 == 0) {
                    s.clear();
                    d.clear();
                } else if (!d.isEmpty()) {
                    s.pop_back();
                    d.pop_back();
                }
                break;
            case 5:
                if (!d.isEmpty()) {
                    const size_t i = rng() % d.size();
                    s[i] = v;
                    d[i] = v;
                }
                break;
            case 6: {
                // A copy is independent of its source.
                kept = s;
                keptHost = d;
                St_SmallReals copy(s);
                expectSame(copy, d);
                copy.append(v);
                break;
            }
            case 7: {
                std::vector<double> src(rng() % 9, v);
                for (size_t i = 0; i < src.size(); ++i) src[i] += static_cast<double>(i);
                s.assign(src.data(), src.size());
                d.clear();
                for (double x : src) d.append(x);
                break;
            }
            case 8:
                s.reserve(rng() % 10);
                break;
            }
            expectSame(s, d);
            expectSame(kept, keptHost);
            if (::testing::Test::HasFailure()) return;
        }
        const St_SmallReals& same = s;
        s = same;
        expectSame(s, d);
    }
}

TEST(SmallReals, EqualityComparesTheValuesHeldWhereverTheyAre) {
    St_SmallReals a, b;
    for (double x : {1.0, 2.0, 3.0, 4.0}) a.append(x);
    b.resize(7, 9.0); // on the heap, then cut back to four
    b.resize(4);
    for (size_t i = 0; i < 4; ++i) b[i] = static_cast<double>(i + 1);
    EXPECT_TRUE(a == b);
    b[3] = -4.0;
    EXPECT_FALSE(a == b);
    b.pop_back();
    EXPECT_FALSE(a == b);
    St_SmallReals n1, n2;
    n1.append(std::nan(""));
    n2.append(std::nan(""));
    EXPECT_FALSE(n1 == n2); // as the host array: NaN equals nothing
}

// Two entities alike but for the array their real-list row fills, both
// pre-sized (a list of fixed size to the slots) or both empty.
template <typename A, bool Presized>
class TestReals : public TestEntity {
    ST_ENTITY(TestReals, "CARTESIAN_POINT", "CRTPNT")
    TestReals() {
        if (Presized) values.resize(3, 0.0);
    }
    Zr_String label;
    A values;
};
template <typename A, bool Presized>
St_Table TestReals<A, Presized>::paramTable() ST_TABLE_ROWS(ST_ROW(St_String, label), ST_ROW(St_RealList, values))

// The row notes which array it fills.
using InPlaceReals = TestReals<St_SmallReals, false>;
using HostReals = TestReals<TARVDynamicArray<double>, false>;
constexpr St_ParamRow kInPlaceRow = St_RowSpec<St_RealList, InPlaceReals, &InPlaceReals::values>::row();
constexpr St_ParamRow kHostRow = St_RowSpec<St_RealList, HostReals, &HostReals::values>::row();
static_assert(kInPlaceRow.param == St_RealsInPlace && kHostRow.param == 0, "");
static_assert(St_RowFits<St_RealList, TestReals<St_SmallReals, true>, &TestReals<St_SmallReals, true>::values>::value,
              "");
static_assert(!St_RowFits<St_IntList, TestReals<St_SmallReals, true>, &TestReals<St_SmallReals, true>::values>::value,
              "a list of integers on reals");
static_assert(!St_RowFits<St_RealList2D, TestReals<St_SmallReals, true>, &TestReals<St_SmallReals, true>::values>::value,
              "a grid on reals");

struct Outcome {
    std::vector<double> values;
    std::string label;
    std::string written;
    std::string error;
    std::vector<std::string> warnings;
    size_t onePass = 0;
    St_Fit fit = St_Fit::Fits;
};

template <typename A, bool Presized>
Outcome readInto(const std::string& record, bool onePass) {
    TARVRecorder::clear();
    Outcome o;
    St_Reader reader;
    reader.setOnePass(onePass);
    // Not owned by the reader, which read it into the element given.
    std::unique_ptr<TestReals<A, Presized>> e(new TestReals<A, Presized>());
    try {
        TestReadRecord(reader, record, e.get(), &o.fit);
        o.values = valuesOf(e->values);
        o.label = e->label.c_str();
        o.written = TestWrite(e.get());
    } catch (const Zr_Exception& x) {
        o.error = x.what();
    }
    o.onePass = reader.onePassRecords();
    o.warnings = TARVRecorder::texts(TARVRecordKind::Warning);
    TARVRecorder::clear();
    return o;
}

template <bool Presized>
void expectAlike(const std::string& record, bool onePass) {
    SCOPED_TRACE(record + (onePass ? " (one pass)" : " (slots)") + (Presized ? " presized" : ""));
    const Outcome host = readInto<TARVDynamicArray<double>, Presized>(record, onePass);
    const Outcome small = readInto<St_SmallReals, Presized>(record, onePass);
    EXPECT_EQ(small.values, host.values);
    EXPECT_EQ(small.label, host.label);
    EXPECT_EQ(small.written, host.written);
    EXPECT_EQ(small.error, host.error);
    EXPECT_EQ(small.warnings, host.warnings);
    EXPECT_EQ(small.onePass, host.onePass);
    EXPECT_EQ(small.fit, host.fit);
}

TEST(SmallReals, ARealListRowReadsAndWritesItAsTheHostArray) {
    const char* records[] = {
        "#1=CARTESIAN_POINT('',(1.,2.,3.))",
        "#1=CARTESIAN_POINT('p',(-0.5,1.E-12))",
        "#1=CARTESIAN_POINT('',(7.))",
        "#1=CARTESIAN_POINT('',())",
        "#1=CARTESIAN_POINT('',$)",
        "#1=CARTESIAN_POINT('',(1.,2.,3.,4.))",
        "#1=CARTESIAN_POINT('',(1,2,3,4,5,6,7,8,9,10,11,12,13,14,15,16,17,18,19,20.5))",
        // Records that do not fit (values that are no reals, a list too long
        // for a pre-sized array, no list) and one read with a repair (a
        // parameter too many): alike as well.
        "#1=CARTESIAN_POINT('',(1.,X,3.))",
        "#1=CARTESIAN_POINT('',(1.,2.,3.,4.,'a',6.))",
        "#1=CARTESIAN_POINT('',(1.,2.,1E999,4.,5.))",
        "#1=CARTESIAN_POINT('',(1.,2.,3.,4.,5.),6.)",
        "#1=CARTESIAN_POINT('',(1.,(2.),3.,4.))",
        "#1=CARTESIAN_POINT('',(,,,,))",
        "#1=CARTESIAN_POINT(1.,2.)",
        "#1=CARTESIAN_POINT('',*)",
    };
    for (const char* r : records) {
        for (bool onePass : {true, false}) {
            expectAlike<false>(r, onePass);
            expectAlike<true>(r, onePass);
        }
    }
}

// --- the kind tests of points and directions -----------------------------------

class CountedPoint : public St_Point {};
class CountedDirection : public St_Direction {};

TEST(SmallReals, KindTestsAcceptTheClassTreesAsBefore) {
    St_Point point;
    St_Direction direction;
    CountedPoint derivedPoint;
    CountedDirection derivedDirection;
    St_Vector vector;
    TestPoint namedPoint; // named CARTESIAN_POINT, of another class
    const struct {
        const St_DataElement* e;
        bool point;
        bool dir;
    } cases[] = {
        {&point, true, false},          {&direction, false, true}, {&derivedPoint, true, false},
        {&derivedDirection, false, true}, {&vector, false, false},  {&namedPoint, false, false},
        {nullptr, false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.e ? typeid(*c.e).name() : "null");
        EXPECT_EQ(St_IsPointElement(c.e), c.point);
        EXPECT_EQ(St_IsDirectionElement(c.e), c.dir);
    }
}

// The array keeps its count in place in the third word when it holds
// fewer than three, as one of a few NaN bit patterns: values of exactly
// those patterns (and their neighbours) are held bit for bit wherever they
// stand, however they come in, and copies and shrinking keep them.
TEST(SmallReals, ValuesOfEveryBitPatternAreHeldBitForBit) {
    const uint64_t patterns[] = {
        ~uint64_t{0},          ~uint64_t{1},          ~uint64_t{2},          ~uint64_t{3},
        ~uint64_t{4},          0x7FF8000000000000ull, 0xFFF8000000000000ull, 0x8000000000000000ull,
        0x7FF0000000000000ull, 0x3FF0000000000000ull, 0,
    };
    auto real = [](uint64_t w) {
        double d;
        std::memcpy(&d, &w, sizeof d);
        return d;
    };
    auto bits = [](double d) {
        uint64_t w;
        std::memcpy(&w, &d, sizeof w);
        return w;
    };
    auto expectBits = [&](const St_SmallReals& s, const std::vector<uint64_t>& want) {
        ASSERT_EQ(s.size(), want.size());
        for (size_t i = 0; i < want.size(); ++i) EXPECT_EQ(bits(s[i]), want[i]) << i;
        std::vector<uint64_t> iterated;
        for (double d : s) iterated.push_back(bits(d));
        EXPECT_EQ(iterated, want);
    };
    for (uint64_t w : patterns) {
        for (size_t n = 1; n <= 5; ++n) {
            for (size_t at = 0; at < n; ++at) {
                SCOPED_TRACE(testing::Message() << std::hex << w << std::dec << " n=" << n << " at=" << at);
                std::vector<uint64_t> want(n);
                for (size_t i = 0; i < n; ++i) want[i] = i == at ? w : bits(static_cast<double>(i) + 0.5);
                std::vector<double> values;
                for (uint64_t x : want) values.push_back(real(x));

                St_SmallReals appended;
                for (double v : values) appended.append(v);
                expectBits(appended, want);
                St_SmallReals assigned;
                assigned.assign(values.data(), n);
                expectBits(assigned, want);
                // Written over a value already there.
                St_SmallReals set;
                set.resize(n, 1.0);
                for (size_t i = 0; i < n; ++i) set[i] = values[i];
                expectBits(set, want);
                St_SmallReals filled;
                filled.resize(n, real(w));
                expectBits(filled, std::vector<uint64_t>(n, w));

                St_SmallReals copy(appended);
                expectBits(copy, want);
                St_SmallReals other;
                other.append(9.0);
                other = set;
                expectBits(other, want);
                copy.pop_back();
                expectBits(copy, std::vector<uint64_t>(want.begin(), want.end() - 1));
                expectBits(appended, want);
                copy.append(values.back());
                expectBits(copy, want);
                copy.clear();
                EXPECT_TRUE(copy.isEmpty());
                for (double v : values) copy.add(v);
                expectBits(copy, want);
            }
        }
    }
}

// A point reads its first three coordinates alike wherever the array holds
// them, and a missing one as 0; its copies hold what it held.
TEST(SmallReals, PointsOfAnyCountGiveTheirCoordinates) {
    const std::vector<double> lists[] = {{}, {1.5}, {1.5, -2.}, {1.5, -2., 3.25}, {1.5, -2., 3.25, 4.}, {1.5, -2., 3.25, 4., 5.}};
    for (const std::vector<double>& list : lists) {
        for (bool viaHeap : {false, true}) {
            SCOPED_TRACE(testing::Message() << list.size() << (viaHeap ? " via the heap" : ""));
            St_Point p;
            p.coordinates.clear();
            // Longer first, then cut back: the values stay on the heap.
            if (viaHeap) p.coordinates.resize(7, 8.0);
            p.coordinates.resize(0);
            for (double x : list) p.coordinates.append(x);
            const double want[3] = {list.size() > 0 ? list[0] : 0.0, list.size() > 1 ? list[1] : 0.0,
                                    list.size() > 2 ? list[2] : 0.0};
            const St_Point copied(p);
            const St_Point* const both[] = {&p, &copied};
            for (const St_Point* q : both) {
                EXPECT_EQ(q->coordCount(), static_cast<int>(list.size()));
                EXPECT_EQ(q->has3Coords(), list.size() >= 3);
                const TARVPoint3D c = q->coords();
                EXPECT_EQ(c.x(), want[0]);
                EXPECT_EQ(c.y(), want[1]);
                EXPECT_EQ(c.z(), want[2]);
            }
            EXPECT_EQ(valuesOf(copied.coordinates), list);
            p.setCoords(TARVPoint3D(7, 8, 9));
            std::vector<double> set = list;
            set.resize(std::max<size_t>(3, list.size()));
            set[0] = 7;
            set[1] = 8;
            set[2] = 9;
            EXPECT_EQ(valuesOf(p.coordinates), set);
            EXPECT_EQ(valuesOf(copied.coordinates), list);
        }
    }
}

TEST(SmallReals, PointsHoldThreeInPlaceAndCopyLongerLists) {
    St_Point p;
    EXPECT_EQ(p.coordCount(), 3);
    St_Point q(1.0, 2.0, 3.0);
    for (double x : {4.0, 5.0, 6.0, 7.0}) q.coordinates.append(x);
    St_SmallReals copy = q.coordinates;
    q.coordinates.clear();
    q.setCoords(TARVPoint3D(9, 8, 7));
    EXPECT_EQ(valuesOf(copy), (std::vector<double>{1, 2, 3, 4, 5, 6, 7}));
    EXPECT_EQ(valuesOf(q.coordinates), (std::vector<double>{9, 8, 7}));
}

} // namespace
