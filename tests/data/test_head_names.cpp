// The repository keeps the names of the record heads it read with what the
// reader's arena answered for them. A name met again must still give what
// the registry answers now (an observer or a factory that came in between is
// seen), an element's name must be the copy of the arena of the reader that
// read it, and names that begin alike must each keep their own entry.
#include "Zr_ErrMgr.h"
#include "st_creator.h"
#include "st_entityfactory.h"
#include "st_reader.h"
#include "st_repository.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

class Recording : public St_CreationObserver {
public:
    using St_CreationObserver::St_CreationObserver;
    void notify(St_Reader*, bool, St_DataElement* e) override { seen.push_back(e); }
    std::vector<St_DataElement*> seen;
};

// A repository and the reader it reads single records through.
struct Reading {
    St_Reader reader;
    St_Repository repo;
    // The element read from the record "#id = text".
    St_DataElement* read(int id, const std::string& text) { return read(reader, id, text); }
    St_DataElement* read(St_Reader& by, int id, const std::string& text) {
        const std::string record = "#" + std::to_string(id) + " = " + text;
        EXPECT_FALSE(repo.processDataRecord(record.data(), record.size(), &by)) << record;
        return by.getElement(static_cast<uint32_t>(id));
    }
    // The elements read so far go to the repository (they are the reader's
    // until taken).
    void take() {
        TARVDynamicArray<St_DataElement*> elements;
        reader.takeElements(elements);
        for (St_DataElement* e : elements) repo.append(e);
    }
    ~Reading() { take(); }
};

const char* const kPoint = "CARTESIAN_POINT('',(0.,0.,0.))";

TEST(HeadNames, WhatTheRegistryAnswersBetweenTwoReadsOfANameIsSeen) {
    Reading r;
    ASSERT_NE(St_EntityFactory::installed(), nullptr);
    EXPECT_FALSE(r.read(1, kPoint)->isGeneric());
    {
        // An observer attached after the name was read hears of the next.
        Recording obs("CARTESIAN_POINT");
        St_DataElement* watched = r.read(2, kPoint);
        ASSERT_EQ(obs.seen.size(), 1u);
        EXPECT_EQ(obs.seen[0], watched);
    }
    {
        // The observer gone, nobody hears; one attached again hears.
        Recording later("CARTESIAN_POINT");
        St_DataElement* third = r.read(3, kPoint);
        ASSERT_EQ(later.seen.size(), 1u);
        EXPECT_EQ(later.seen[0], third);
    }
    // Without a factory the name gives a generic element, with it again a
    // typed one.
    St_DataElement* generic;
    {
        struct Restore {
            St_EntityFactory* factory = St_EntityFactory::install(nullptr);
            ~Restore() { St_EntityFactory::install(factory); }
        } restore;
        generic = r.read(4, kPoint);
    }
    EXPECT_TRUE(generic->isGeneric());
    EXPECT_STREQ(generic->name(), "CARTESIAN_POINT");
    EXPECT_FALSE(r.read(5, kPoint)->isGeneric());
    r.take();
    const St_ReadTally* tally = r.repo.readTally();
    ASSERT_NE(tally, nullptr);
    EXPECT_EQ(tally->filed(), 5u);
}

// A generic element's name is its reader's copy: two documents read at once,
// and one repository fed by two readers in turn.
TEST(HeadNames, NamesAreTheCopiesOfTheArenaOfTheirReader) {
    const std::string name = "SOME_ENTITY_NOT_REGISTERED";
    const std::string text = name + "(1,'a')";
    Reading a, b;
    for (int i = 1; i <= 4; ++i) {
        St_DataElement* ea = a.read(i, text);
        St_DataElement* eb = b.read(i, text);
        ASSERT_TRUE(ea->isGeneric());
        EXPECT_EQ(ea->name(), a.reader.arena().intern(name.data(), name.size())) << i;
        EXPECT_EQ(eb->name(), b.reader.arena().intern(name.data(), name.size())) << i;
        EXPECT_NE(ea->name(), eb->name());
    }
    // Reader c reads into a's repository between two of a's reads.
    St_Reader c;
    const St_DataElement* ec = a.read(c, 5, text);
    const St_DataElement* ea = a.read(6, text);
    const St_DataElement* ec2 = a.read(c, 7, text);
    EXPECT_EQ(ec->name(), c.arena().intern(name.data(), name.size()));
    EXPECT_EQ(ec2->name(), ec->name());
    EXPECT_EQ(ea->name(), a.reader.arena().intern(name.data(), name.size()));
    TARVDynamicArray<St_DataElement*> elements;
    c.takeElements(elements);
    for (St_DataElement* e : elements) a.repo.append(e);
}

// Names that share their first eight or sixteen bytes, one longer than an
// entry holds and one of eight bytes, read in turns: each
// element keeps the name of its own record.
TEST(HeadNames, NamesThatBeginAlikeKeepTheirOwn) {
    const std::vector<std::string> names = {
        "ABCDEFGH",
        "ABCDEFGH_ONE",
        "ABCDEFGH_TWO_X",
        "ABCDEFGHIJKLMNOP",
        "ABCDEFGHIJKLMNOP_ONE",
        "ABCDEFGHIJKLMNOP_TWO",
        "ABCDEFGHIJKLMNOPQRSTUVWXYZ_ABCDEFGHIJ",
        "ABCDEFGHIJKLMNOPQRSTUVWXYZ_ABCDEFGHIK",
        "ABCDEFGHIJKLMNOPQ",
        "SURFACE_STYLE_USAGE_Q",
        "SURFACE_SIDE_STYLE_Q",
        "SURFACE_Q",
    };
    Reading r;
    int id = 0;
    for (int round = 0; round < 3; ++round)
        for (size_t k = 0; k < names.size(); ++k) {
            const std::string& n = names[round == 1 ? names.size() - 1 - k : k];
            St_DataElement* e = r.read(++id, n + "(1)");
            ASSERT_NE(e, nullptr) << n;
            EXPECT_STREQ(e->name(), n.c_str()) << "round " << round;
            if (e->isGeneric()) {
                EXPECT_EQ(e->name(), r.reader.arena().intern(n.data(), n.size())) << n;
            }
        }
    TARVRecorder::clear();
}

} // namespace
