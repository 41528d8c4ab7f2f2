// The reference lists a read fills lie in its document's arena: a list that
// grows leaves its neighbours there untouched, and what copies or moves a
// list out of a document keeps its entries after that document (and its
// arena) is gone.
#include "st_bspline.h"
#include "test_file_read.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

const std::string kPoints = "#1=CARTESIAN_POINT('',(0.,0.,0.));#2=CARTESIAN_POINT('',(1.,0.,0.));"
                            "#3=CARTESIAN_POINT('',(1.,1.,0.));#4=CARTESIAN_POINT('',(0.,1.,0.));";
// Two curves whose lists are read one after the other, plainly (one pass)
// and with tabs (the full reading).
const char* kCurves[] = {
    "#10=B_SPLINE_CURVE_WITH_KNOTS('a',1,(#1,#2),.UNSPECIFIED.,.F.,.F.,(2,2),(0.,1.),.UNSPECIFIED.);"
    "#11=B_SPLINE_CURVE_WITH_KNOTS('b',1,(#3,#4,#1),.UNSPECIFIED.,.F.,.F.,(2,1,2),(0.,1.,2.),.UNSPECIFIED.);",
    "#10=B_SPLINE_CURVE_WITH_KNOTS('a',1,(\t#1,\t#2),.UNSPECIFIED.,.F.,.F.,(2,2),(0.,1.),.UNSPECIFIED.);"
    "#11=B_SPLINE_CURVE_WITH_KNOTS('b',1,(\t#3,\t#4,\t#1),.UNSPECIFIED.,.F.,.F.,(2,1,2),(0.,1.,2.),.UNSPECIFIED.);",
};

using Refs = TARVDynamicArray<St_DataElement*>;

std::vector<int32_t> ids(const Refs& refs) {
    std::vector<int32_t> out;
    for (St_DataElement* e : refs) out.push_back(e ? e->getID() : 0);
    return out;
}

// A document read by a reader of its own; the arena it read into is watched.
struct Doc {
    St_Header header;
    St_Repository repo;
    std::string text;
    std::weak_ptr<St_ValueArena> arena;
    bool onArena = false; // both curves' lists lie in the arena
    bool ok = false;

    explicit Doc(const std::string& records) : text(testfile::exchangeText(kPoints + records)) {
        TARVStringInputStream in(text.data(), text.size());
        St_Reader reader(nullptr, &in, &header);
        ok = repo.readDataSection(&reader);
        arena = reader.sharedArena();
        onArena = curve(10) && curve(11) && reader.arena().holds(curve(10)->controlPoints.data()) &&
                  reader.arena().holds(curve(11)->controlPoints.data());
    }
    St_BSplineCurve* curve(int32_t id) const {
        for (St_DataElement* e : repo.elements())
            if (e && e->getID() == id) return dynamic_cast<St_BSplineCurve*>(e);
        return nullptr;
    }
};

TEST(LentLists, GrowingListLeavesItsNeighbourAlone) {
    for (const char* curves : kCurves) {
        SCOPED_TRACE(curves);
        Doc d(curves);
        ASSERT_TRUE(d.ok);
        ASSERT_TRUE(d.onArena);
        Refs& first = d.curve(10)->controlPoints;
        const Refs& second = d.curve(11)->controlPoints;
        EXPECT_EQ(ids(first), (std::vector<int32_t>{1, 2}));
        EXPECT_EQ(ids(second), (std::vector<int32_t>{3, 4, 1}));
        St_DataElement* const p3 = second[0];
        for (int k = 0; k < 6; ++k) first.append(p3);
        EXPECT_TRUE(first.insert(0, p3));
        EXPECT_EQ(ids(first), (std::vector<int32_t>{3, 1, 2, 3, 3, 3, 3, 3, 3}));
        EXPECT_EQ(ids(second), (std::vector<int32_t>{3, 4, 1}));
        EXPECT_FALSE(d.arena.lock()->holds(first.data()));
        EXPECT_TRUE(d.arena.lock()->holds(second.data()));
    }
}

// Another document takes a list by copy, into a list of its own read one;
// lists outside any document take one by copy and by move. The first
// document then goes, its arena with it (under the sanitizers a list left
// on it would read freed memory).
TEST(LentLists, CopiesOutliveTheirDocument) {
    for (const char* curves : kCurves) {
        SCOPED_TRACE(curves);
        auto a = std::make_unique<Doc>(curves);
        Doc b(curves);
        ASSERT_TRUE(a->ok && b.ok);
        ASSERT_TRUE(a->onArena && b.onArena);
        const Refs& source = a->curve(11)->controlPoints;
        const std::vector<St_DataElement*> entries(source.begin(), source.end());
        const std::vector<St_DataElement*> firstEntries(a->curve(10)->controlPoints.begin(),
                                                        a->curve(10)->controlPoints.end());
        Refs& taken = b.curve(10)->controlPoints;
        taken = source;
        Refs copied(source);
        Refs moved(std::move(a->curve(10)->controlPoints));
        Refs assigned;
        assigned = std::move(a->curve(11)->controlPoints);
        EXPECT_TRUE(a->curve(10)->controlPoints.isEmpty());
        for (const Refs* r : {&taken, &copied, &moved, &assigned}) EXPECT_FALSE(a->arena.lock()->holds(r->data()));
        const std::weak_ptr<St_ValueArena> gone = a->arena;
        a.reset();
        ASSERT_TRUE(gone.expired());
        for (const Refs* r : {&taken, &copied, &assigned})
            EXPECT_EQ(std::vector<St_DataElement*>(r->begin(), r->end()), entries);
        EXPECT_EQ(std::vector<St_DataElement*>(moved.begin(), moved.end()), firstEntries);
        EXPECT_EQ(ids(b.curve(11)->controlPoints), (std::vector<int32_t>{3, 4, 1}));
        // The entries name the first document's elements, gone with it.
        taken.clear();
    }
}

} // namespace
