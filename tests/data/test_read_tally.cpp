// What a read counts as it files its records, checked against a walk over
// the elements it left: counts and generic counts by name, the unnamed
// elements in order, the elements of a listed name in order; and the casts
// of elements by their class (to one class or to any of several) against
// dynamic_cast.
#include "corpus_files.h"
#include "st_curve.h"
#include "st_facebound.h"
#include "st_loop.h"
#include "st_point.h"
#include "st_product.h"
#include "st_ref.h"
#include "st_surface.h"
#include "st_vertex.h"
#include "test_file_read.h"

#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace {

using testfile::Read;

// Counts and generic counts by name text, from whichever source.
using Counts = std::map<std::string, std::pair<size_t, size_t>>;

Counts walkedCounts(const St_Repository& repo) {
    Counts c;
    for (const St_DataElement* e : repo.elements()) {
        const char* n = e ? e->name() : nullptr;
        if (!n || !*n) continue;
        auto& entry = c[n];
        ++entry.first;
        if (e->isGeneric()) ++entry.second;
    }
    return c;
}

Counts talliedCounts(const St_ReadTally& t) {
    Counts c;
    for (const St_ReadTally::Name& n : t.names()) {
        auto& entry = c[n.name];
        entry.first += n.count;
        entry.second += n.generic;
    }
    return c;
}

std::vector<const St_DataElement*> walkedNamed(const St_Repository& repo, const char* name, bool unnamed) {
    std::vector<const St_DataElement*> out;
    for (const St_DataElement* e : repo.elements()) {
        const char* n = e ? e->name() : nullptr;
        if (unnamed ? (!n || !*n) : (n && std::strcmp(n, name) == 0)) out.push_back(e);
    }
    return out;
}

// The tally of the read agrees with the walk in everything it tells.
void expectTallyAsWalked(const Read& r) {
    const St_ReadTally* t = r.repo.readTally();
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(t->filed(), r.repo.elements().size());
    EXPECT_EQ(talliedCounts(*t), walkedCounts(r.repo));
    const std::vector<const St_DataElement*> unnamed(t->unnamed().begin(), t->unnamed().end());
    EXPECT_EQ(unnamed, walkedNamed(r.repo, nullptr, true));
    const std::vector<St_DataElement*>* products = t->listed(St_Product::kLongName);
    ASSERT_NE(products, nullptr);
    EXPECT_EQ(std::vector<const St_DataElement*>(products->begin(), products->end()),
              walkedNamed(r.repo, St_Product::kLongName, false));
}

std::unique_ptr<Read> readListingProducts(const std::string& text) {
    auto r = std::make_unique<Read>();
    r->repo.listNamed(St_Product::kLongName);
    testfile::readInto(text, *r);
    return r;
}

// Records that stay typed, records kept generic (unknown, misfits, repairs,
// a generic PRODUCT among typed ones), complex instances, a record whose ";"
// is left out, short names, and a read that stops early.
TEST(ReadTally, CountsWhatTheWalkFinds) {
    struct Case {
        const char* what;
        const char* records;
        bool complete;
    };
    const Case cases[] = {
        {"typed and unknown",
         "#1=CARTESIAN_POINT('',(0.,0.,0.));#2=DIRECTION('',(0.,0.,1.));#3=SOME_THING(1);#4=CARTESIAN_POINT('a',(1.,2.));",
         true},
        {"misfits and repairs",
         "#1=CARTESIAN_POINT('',('x'));#2=CARTESIAN_POINT((1.,2.,3.));#3=DIRECTION('',(0.,0.,1.),7);"
         "#4=CARTESIAN_POINT('',(0.,0.,0.));",
         true},
        {"products typed and generic",
         "#1=PRODUCT('p','n','',(#9));#2=PRODUCT(1,2);#3=PRODUCT('q','m','',(#9));"
         "#9=PRODUCT_CONTEXT('',#10,'mechanical');#10=APPLICATION_CONTEXT('x');",
         true},
        {"complex instances",
         "#1=(LENGTH_UNIT()NAMED_UNIT(*)SI_UNIT(.MILLI.,.METRE.));#2=(SOME_THING(1));"
         "#3=(NAMED_UNIT(*)PLANE_ANGLE_UNIT()SI_UNIT($,.RADIAN.));#4=CRTPNT('',(0.,0.,0.));",
         true},
        {"a record without its semicolon", "#1=CARTESIAN_POINT('',(0.,0.,0.)) #2=DIRECTION('',(1.,0.,0.));", true},
        {"a read that stops at a number given twice",
         "#1=CARTESIAN_POINT('',(0.,0.,0.));#2=PRODUCT('p','n','',());#1=DIRECTION('',(1.,0.,0.));", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::unique_ptr<Read> r = readListingProducts(testfile::exchangeText(c.records));
        EXPECT_EQ(r->ok, c.complete);
        EXPECT_FALSE(r->repo.elements().isEmpty());
        expectTallyAsWalked(*r);
    }
}

TEST(ReadTally, CountsEveryCorpusFileAsWalked) {
    const std::vector<std::string> files = corpus::filesInFolder();
    if (files.empty()) GTEST_SKIP() << corpus::missing("any");
    for (const std::string& file : files) {
        SCOPED_TRACE(file);
        std::unique_ptr<Read> r = readListingProducts(testfile::slurp(corpus::path(file)));
        ASSERT_TRUE(r->ok);
        expectTallyAsWalked(*r);
    }
}

// The tally does not answer for what it did not see: elements appended
// after the read, or a name listed after elements of it were filed.
TEST(ReadTally, AnswersNothingForElementsItDidNotFile) {
    std::unique_ptr<Read> r = readListingProducts(
        testfile::exchangeText("#1=CARTESIAN_POINT('',(0.,0.,0.));#2=PRODUCT('p','n','',());"));
    ASSERT_TRUE(r->ok);
    ASSERT_NE(r->repo.readTally(), nullptr);
    EXPECT_EQ(r->repo.readTally()->listed("DIRECTION"), nullptr);
    r->repo.listNamed("CARTESIAN_POINT");
    EXPECT_EQ(r->repo.readTally()->listed("CARTESIAN_POINT"), nullptr);
    r->repo.append(new St_Point(1.0, 2.0, 3.0));
    EXPECT_EQ(r->repo.readTally(), nullptr);
}

// Every element of a corpus file cast to classes at several places in it
// (a second base of a curve or surface lies past the first), twice so that
// the second answer is the remembered one.
template <typename T>
void expectCastsAsDynamic(const Read& r, const char* what) {
    SCOPED_TRACE(what);
    size_t found = 0;
    for (int round = 0; round < 2; ++round)
        for (St_DataElement* e : r.repo.elements()) {
            T* want = dynamic_cast<T*>(e);
            ASSERT_EQ(St_Cast<T>(e), want) << "#" << e->getID() << " " << (e->name() ? e->name() : "");
            const St_DataElement* c = e;
            ASSERT_EQ(St_Cast<T>(c), want);
            if (want) ++found;
        }
    EXPECT_GT(found, 0u);
}

TEST(ElementCast, AnswersAsDynamicCast) {
    const std::string file = "kp3d__L_CommonMode_Toroid_Vertical_L30.5mm_W15.2mm_Px10.16mm_Py20.32mm_Bourns_8100.step";
    const std::string why = corpus::missing(file);
    if (!why.empty()) GTEST_SKIP() << why;
    std::unique_ptr<Read> r = testfile::readFile(corpus::path(file));
    ASSERT_TRUE(r && r->ok);
    EXPECT_EQ(St_Cast<St_Point>(static_cast<St_DataElement*>(nullptr)), nullptr);
    expectCastsAsDynamic<St_Point>(*r, "points and directions");
    expectCastsAsDynamic<St_Direction>(*r, "directions");
    expectCastsAsDynamic<St_FaceBound>(*r, "face bounds, outer ones too");
    expectCastsAsDynamic<St_Vertex>(*r, "vertices");
    expectCastsAsDynamic<St_Surface>(*r, "surfaces");
    expectCastsAsDynamic<Zr_BaseSurface3>(*r, "the kernel side of surfaces");
    expectCastsAsDynamic<TARVBaseCurve3D>(*r, "the kernel side of curves");
    expectCastsAsDynamic<St_SupElement>(*r, "every typed element");
    // One of several classes, as the casts to each answer it.
    size_t found = 0;
    for (int round = 0; round < 2; ++round)
        for (const St_DataElement* e : r->repo.elements()) {
            const bool want = dynamic_cast<const St_Direction*>(e) || dynamic_cast<const St_Vertex*>(e) ||
                              dynamic_cast<const St_Surface*>(e);
            ASSERT_EQ((St_IsAnyOf<St_Direction, St_Vertex, St_Surface>(e)), want) << "#" << e->getID();
            if (want) ++found;
        }
    EXPECT_GT(found, 0u);
    EXPECT_FALSE((St_IsAnyOf<St_Direction, St_Vertex>(nullptr)));
}

} // namespace
