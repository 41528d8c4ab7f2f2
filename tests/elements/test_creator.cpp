/*
 * Checks how elements are made from entity names, who is told of it, and who owns what when
 * reading goes wrong. A creator registered under a name yields a typed element, and other names
 * fall back to a generic one. Observers registered under a name are notified of creations and told
 * to forget elements that are given up. The registry is shared by the whole program, so the tests
 * change it through objects that put the old state back when they go out of scope.
 */
#include "Zr_ErrMgr.h"
#include "st_creator.h"
#include "st_creatormap.h"
#include "st_generic.h"
#include "st_reader.h"
#include "st_repository.h"
#include "test_entities.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

// Keeps the elements it is told of, in order. Constructing it with a key is enough to attach it to
// that name. Forgotten elements leave a null in their slot, so the size still counts the
// notifications and the positions stay comparable.
class Recording : public St_CreationObserver {
public:
    using St_CreationObserver::St_CreationObserver;
    void notify(St_Reader*, bool compound, St_DataElement* e) override {
        seen.push_back(e);
        compounds += compound ? 1 : 0;
    }
    // Clears the pointer instead of removing the entry, since the element may be about to be
    // destroyed and must not be reached through this list again.
    void forget(St_DataElement* e) override {
        for (auto& s : seen)
            if (s == e) s = nullptr;
    }
    std::vector<St_DataElement*> seen;
    int compounds = 0;
};

// Wires a creator for the life of the object.
class Wired {
public:
    // The length passed includes the terminating zero. The key must already be in the registry, as
    // the pair found is used at once.
    Wired(const char* key, const St_ElementCreator* c) : p_(St_CreatorMap::findCreator(key, static_cast<uint32_t>(std::strlen(key) + 1))) {
        saved_ = p_->creator;
        p_->creator = const_cast<St_ElementCreator*>(c);
    }
    // Restores the creator found at construction. Several objects for one key undo their changes
    // correctly because locals are destroyed in reverse order.
    ~Wired() { p_->creator = saved_; }

private:
    St_HashPair* p_;
    St_ElementCreator* saved_;
};

// Creators for simple records and for parts of compound ones are kept under separate keys: the
// part's key is the name followed by "compound_data". B_SPLINE_CURVE is therefore typed as a part
// and generic as a simple record, and CARTESIAN_POINT the other way round.
TEST(Creators, FactoryFallsBackToGenericAndObserversHearOfTypedElements) {
    Wired point("CARTESIAN_POINT", St_Creator<TestPoint>::instance());
    Wired shortPoint("CRTPNT", St_Creator<TestPoint>::instance());
    Wired part("B_SPLINE_CURVEcompound_data", St_Creator<TestPolyline>::instance());
    Recording obs("CARTESIAN_POINT");
    Recording shortObs("CRTPNT");
    St_Reader reader;

    std::unique_ptr<St_DataElement> a(reader.createElement(Zr_String("CARTESIAN_POINT"), &reader, false));
    std::unique_ptr<St_DataElement> b(reader.createElement(Zr_String("CRTPNT"), &reader, false));
    EXPECT_STREQ(a->name(), "CARTESIAN_POINT");
    EXPECT_FALSE(a->isGeneric());
    EXPECT_FALSE(b->isGeneric());
    // Two elements were made by the same creator, but under different names. Each observer hears
    // only of the name it stands under.
    ASSERT_EQ(obs.seen.size(), 1u);
    EXPECT_EQ(obs.seen[0], a.get());
    EXPECT_EQ(shortObs.seen.size(), 1u);

    struct {
        const char* name;
        bool compound;
        bool generic;
    } cases[] = {{"DM", false, true}, {"NO_SUCH_ENTITY", false, true}, {"", false, true}, {"cartesian_point", false, true},
                 {"B_SPLINE_CURVE", true, false}, {"B_SPLINE_CURVE", false, true}, {"CARTESIAN_POINT", true, true}};
    for (auto& c : cases) {
        std::unique_ptr<St_DataElement> e(reader.createElement(Zr_String(c.name), &reader, c.compound));
        ASSERT_NE(e, nullptr) << c.name;
        EXPECT_EQ(e->isGeneric(), c.generic) << c.name << " " << c.compound;
        if (c.generic) {
            EXPECT_STREQ(e->name(), c.name);
        }
    }
    // The factory itself answers null for a name it cannot serve. The generic element seen for the
    // same empty name above is supplied by the reader.
    EXPECT_EQ(St_ElementFactory::create(Zr_String(""), &reader, false), nullptr);
    // A compound part notifies nobody: no observer stands under a compound key.
    EXPECT_EQ(obs.seen.size(), 1u);
    EXPECT_EQ(obs.compounds, 0);
}

// The reader keeps per name what the factory answered; installing a factory
// (here none, then the registry again) makes every name ask anew.
TEST(Creators, NamesAskAgainAfterAFactoryIsInstalled) {
    St_Reader reader;
    auto make = [&](St_Reader* by) {
        return std::unique_ptr<St_DataElement>(reader.createElement(Zr_String("FILE_NAME"), by, false));
    };
    EXPECT_FALSE(make(&reader)->isGeneric());
    struct Restore {
        // Taking the factory out and remembering it is one step, as install returns the one it
        // replaces. The destructor puts it back even when an assertion leaves the test early.
        St_EntityFactory* factory = St_EntityFactory::install(nullptr);
        ~Restore() { St_EntityFactory::install(factory); }
    } restore;
    ASSERT_EQ(restore.factory, &St_ElementFactory::entityFactory());
    EXPECT_TRUE(make(&reader)->isGeneric());
    // Passing no reader must give the same answer, so the outcome may not hang on which reader is
    // handed through.
    EXPECT_TRUE(make(nullptr)->isGeneric());
    St_EntityFactory::install(restore.factory);
    EXPECT_FALSE(make(&reader)->isGeneric());
    EXPECT_FALSE(make(nullptr)->isGeneric());
}

TEST(Creators, AttachingTwiceNotifiesOnceAndDetachingReportsTheLastObserver) {
    Wired point("CARTESIAN_POINT", St_Creator<TestPoint>::instance());
    St_Reader reader;
    {
        Recording obs("CARTESIAN_POINT");
        // The constructor has already attached the observer. A second attach succeeds but adds no
        // second entry, hence one notification below.
        EXPECT_TRUE(St_ElementFactory::attachObserver("CARTESIAN_POINT", &obs));
        std::unique_ptr<St_DataElement> e(reader.createElement(Zr_String("CARTESIAN_POINT"), &reader, false));
        EXPECT_EQ(obs.seen.size(), 1u);
        EXPECT_FALSE(St_ElementFactory::detachObserver("NOBODY_HERE", &obs));
        EXPECT_TRUE(St_ElementFactory::detachObserver("CARTESIAN_POINT", &obs));
        std::unique_ptr<St_DataElement> f(reader.createElement(Zr_String("CARTESIAN_POINT"), &reader, false));
        EXPECT_EQ(obs.seen.size(), 1u);
    }
    // The destroyed observer left no trace: creating notifies nobody.
    std::unique_ptr<St_DataElement> g(reader.createElement(Zr_String("CARTESIAN_POINT"), &reader, false));
}

// An element the typed reading gives up (a record that does not fit its
// class, kept as a generic element) and one whose read fails are forgotten
// by the observers told of their creation.
TEST(Creators, AnElementWhoseReadFailsIsForgottenByItsObservers) {
    Wired point("CARTESIAN_POINT", St_Creator<TestPoint>::instance());
    Recording obs("CARTESIAN_POINT");
    TARVRecorder::clear();
    const std::string deep = std::string(100, '(') + std::string(100, ')');
    // #1 fits and stays typed. #2 has four coordinates, does not fit and is kept as generic. #3
    // nests too deeply and ends the reading, so #4 is not created. That leaves two elements but
    // three notifications, of which the last two are cleared.
    const std::string text = "DATA;#1=CARTESIAN_POINT('',(1.,2.));#2=CARTESIAN_POINT('',(1.,2.,3.,4.));"
                             "#3=CARTESIAN_POINT('',(" + deep + "));#4=CARTESIAN_POINT('',());ENDSEC;";
    TARVStringInputStream in(text.data(), text.size());
    St_Reader reader;
    reader.lexer().source().install(&in);
    St_Repository repo;
    EXPECT_FALSE(repo.readDataSection(&reader));
    EXPECT_STREQ(repo.lastError().c_str(), "STEP_DEEP_NESTING");
    ASSERT_EQ(repo.elements().size(), 2u);
    EXPECT_FALSE(repo.elements()[0]->isGeneric());
    EXPECT_TRUE(repo.elements()[1]->isGeneric());
    ASSERT_EQ(obs.seen.size(), 3u);
    EXPECT_EQ(obs.seen[0], repo.elements()[0]);
    EXPECT_EQ(obs.seen[1], nullptr);
    EXPECT_EQ(obs.seen[2], nullptr);
    const auto errors = TARVRecorder::texts(TARVRecordKind::Error);
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_EQ(errors[0], "Problem with processing entity #3: STEP_DEEP_NESTING");
    TARVRecorder::clear();
}

// Counts its living instances through a shared counter, which clones receive too, so leaked or
// doubly freed attributes show up as a wrong number.
class TestNameAttrib : public St_Attrib {
public:
    explicit TestNameAttrib(St_DataElement* e = nullptr, int* alive = nullptr) : St_Attrib(e), alive_(alive) {
        if (alive_) ++*alive_;
    }
    ~TestNameAttrib() override {
        if (alive_) --*alive_;
    }
    const char* getName() const override { return "STRING_ATTRIB"; }
    St_Attrib* clone(St_DataElement* e) const override { return new TestNameAttrib(e, alive_); }

private:
    int* alive_;
};

TEST(Elements, CopiesAndMovesNeverShareAttributes) {
    int alive = 0;
    {
        TestPoint a;
        for (int i = 0; i < 3; ++i) a.setAttrib(new TestNameAttrib(&a, &alive));
        EXPECT_EQ(alive, 3);
        {
            TestPoint copy(a);
            // The copy cloned the three attributes, 3 + 3 = 6, and each clone names the copy as
            // its element. Leaving the block destroys the copy's three and none of the original's.
            EXPECT_EQ(alive, 6);
            ASSERT_EQ(copy.attribs().size(), 3u);
            EXPECT_NE(copy.attribs()[0], a.attribs()[0]);
            EXPECT_EQ(copy.attribs()[0]->getElm(), &copy);
        }
        EXPECT_EQ(alive, 3);
        TestPoint b;
        a.moveAttribsTo(b);
        EXPECT_TRUE(a.attribs().isEmpty());
        EXPECT_EQ(b.attribs().size(), 3u);
        // Moving creates no attribute, but it has to change the owner each one points to;
        // otherwise they would still refer to a.
        EXPECT_EQ(b.attribs()[0]->getElm(), &b);
        // Handing an element its own array changes nothing.
        b.SetAttribArray(b.attribs());
        EXPECT_EQ(b.attribs().size(), 3u);
        EXPECT_EQ(alive, 3);
    }
    EXPECT_EQ(alive, 0);
}

} // namespace

namespace {

// Throws from inside the notification, at a moment when the third element exists but is not yet in
// the repository.
class AbortOnThird : public St_CreationObserver {
public:
    AbortOnThird() : St_CreationObserver("CARTESIAN_POINT") {}
    void notify(St_Reader*, bool, St_DataElement*) override {
        if (++count == 3) throw TARVAbortException();
    }
    int count = 0;
};

TEST(Creators, AnAbortKeepsTheElementsReadSoFarAndLosesNone) {
    Wired point("CARTESIAN_POINT", St_Creator<TestPoint>::instance());
    AbortOnThird obs;
    const std::string text = "DATA;#1=CARTESIAN_POINT('',());#2=CARTESIAN_POINT('',());#3=CARTESIAN_POINT('',());ENDSEC;";
    TARVStringInputStream in(text.data(), text.size());
    St_Reader reader;
    reader.lexer().source().install(&in);
    St_Repository repo;
    // Unlike the nesting error, which makes the call return false, an abort passes through to the
    // caller as an exception.
    EXPECT_THROW(repo.readDataSection(&reader), TARVAbortException);
    // The two elements read before the abort belong to the repository (the
    // leak checker of the sanitizer build sees the third one freed).
    EXPECT_EQ(repo.elements().size(), 2u);
}

} // namespace
