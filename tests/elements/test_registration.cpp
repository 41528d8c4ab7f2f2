#include "st_creator.h"
#include "st_creatormap.h"
#include "st_generic.h"
#include "st_headerentities.h"
#include "st_reader.h"
#include "st_registrationtable.h"

#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <memory>
#include <set>
#include <string>

namespace {

St_HashPair* entry(const std::string& key) {
    return St_CreatorMap::findCreator(key.c_str(), static_cast<uint32_t>(key.size() + 1));
}

std::string key(const St_CreatorRow& row, int k) { return std::string(row.names[k]) + (row.suffix ? row.suffix : ""); }

} // namespace

TEST(Registration, RowsAndTheirKeys) {
    size_t n = 0;
    const St_CreatorRow* rows = St_RegistrationTable::creators(n);
    ASSERT_GT(n, 0u);
    std::map<std::string, std::string> lastCreator;
    std::set<std::string> creatorNames;
    for (size_t i = 0; i < n; ++i) {
        const St_CreatorRow& row = rows[i];
        EXPECT_TRUE(creatorNames.insert(row.creator).second) << "two rows of " << row.creator;
        ASSERT_GT(row.nameCount(), 0) << row.creator;
        if (row.byConstructor) {
            EXPECT_EQ(row.nameCount(), 1) << row.creator;
            EXPECT_EQ(row.suffix, nullptr) << row.creator;
        }
        for (int k = 0; k < row.nameCount(); ++k) {
            const std::string kk = key(row, k);
            // Every key is one of the keyword table.
            EXPECT_NE(entry(kk), nullptr) << kk << " of " << row.creator;
            lastCreator[kk] = row.creator;
        }
    }
    // PRODUCT_DEFINITION_CONTEXT and PRDFCN have one row only (the product
    // definition context's), so no registration order decides their class.
    // The later row keeps a key registered twice.
    EXPECT_EQ(lastCreator["PRDFCN"], "St_ProductDefinitionContextCreator");
    EXPECT_EQ(lastCreator["PRODUCT_DEFINITION_CONTEXT"], "St_ProductDefinitionContextCreator");
    EXPECT_EQ(lastCreator["SMCRV"], "St_SeamCurveCreator");
    EXPECT_EQ(lastCreator["BSCWK"], "St_BSplineCurveCreator");
    EXPECT_EQ(lastCreator["BSCWKcompound_data"], "St_BSplineCrvKntsCreator");
    EXPECT_EQ(lastCreator["SUNT"], "St_SIUnitRecordCreator");

    // The keyword table holds the keys the rows name, and no other.
    for (uint32_t i = 0; i < St_CreatorMap::entryCount(); ++i)
        EXPECT_TRUE(lastCreator.count(St_CreatorMap::entryAt(i)->key)) << St_CreatorMap::entryAt(i)->key;

    // Each wired key leads to the class of the last row that names it.
    for (size_t i = 0; i < n; ++i) {
        if (!rows[i].make) continue;
        for (int k = 0; k < rows[i].nameCount(); ++k) {
            const std::string kk = key(rows[i], k);
            const St_HashPair* e = entry(kk);
            if (e && lastCreator[kk] == rows[i].creator) {
                EXPECT_EQ(e->creator, rows[i].make()) << kk;
            }
        }
    }

    const St_ObserverRow* observers = St_RegistrationTable::observers(n);
    ASSERT_GT(n, 0u);
    std::set<std::string> attached;
    for (size_t i = 0; i < n; ++i) {
        const St_ObserverRow& row = observers[i];
        if (row.oneName) {
            EXPECT_EQ(row.nameCount(), 1) << row.observer;
        }
        for (int k = 0; k < row.nameCount(); ++k) {
            EXPECT_TRUE(attached.insert(row.names[k]).second) << "two observers on " << row.names[k];
            // Every observed name has a creator row.
            EXPECT_TRUE(lastCreator.count(row.names[k])) << row.names[k];
        }
    }
}

// The names each class's description states, as its row registers them and
// as a new element answers them, checked against the other rows and the
// keyword table: a short name given to two entities (BOUNDED_CURVE's class
// once carried BOUNDARY_CURVE's "BNDCRV"), a long name with two short names,
// a name no key knows, a name stated twice in one description, or a class
// that answers names its row does not register fails.
TEST(Registration, EveryClassStatesItsOwnNames) {
    size_t n = 0;
    const St_CreatorRow* rows = St_RegistrationTable::creators(n);
    std::map<std::string, std::string> shortOf, longOf;
    auto pair = [&](const std::string& l, const std::string& s, const char* where) {
        auto a = shortOf.emplace(l, s);
        EXPECT_EQ(a.first->second, s) << l << " has two short names (" << where << ")";
        auto b = longOf.emplace(s, l);
        EXPECT_EQ(b.first->second, l) << s << " is the short name of two entities (" << where << ")";
    };
    for (size_t i = 0; i < n; ++i) {
        const St_CreatorRow& row = rows[i];
        const int count = row.nameCount();
        if (count == 1) {
            pair(row.names[0], row.names[0], row.creator);
        } else {
            ASSERT_EQ(count % 2, 0) << row.creator;
            std::set<std::string> stated;
            for (int k = 0; k < count; k += 2) {
                pair(row.names[k], row.names[k + 1], row.creator);
                EXPECT_TRUE(stated.insert(row.names[k]).second) << row.creator << " states " << row.names[k];
                if (std::strcmp(row.names[k], row.names[k + 1]) != 0) {
                    EXPECT_TRUE(stated.insert(row.names[k + 1]).second) << row.creator << " states " << row.names[k + 1];
                }
            }
        }
        if (!row.make) continue;
        for (int k = 0; k < count; ++k) EXPECT_NE(entry(key(row, k)), nullptr) << key(row, k);
        // A new element answers a pair of its row (the long name alone: the
        // short name is the long one).
        std::unique_ptr<St_DataElement> e(row.make()->newElement());
        ASSERT_NE(e, nullptr) << row.creator;
        ASSERT_NE(e->name(), nullptr) << row.creator;
        ASSERT_NE(e->getShortName(), nullptr) << row.creator;
        const std::string answer = std::string(e->name()) + " " + e->getShortName();
        bool answered = count == 1 && answer == std::string(row.names[0]) + " " + row.names[0];
        for (int k = 0; k + 1 < count; k += 2) answered |= answer == std::string(row.names[k]) + " " + row.names[k + 1];
        EXPECT_TRUE(answered) << row.creator << " answers " << answer;
    }
    EXPECT_EQ(longOf["BNDCR"], "BOUNDED_CURVE");
    EXPECT_EQ(longOf["BNDCRV"], "BOUNDARY_CURVE");
}

// The library registers at load, with no call from the program that links
// it: every key of a wired row holds the creator of its last wired row, the
// keys of unwired rows alone hold none, and every observed name is watched.
TEST(Registration, EveryWiredRowIsInPlaceOnceTheLibraryIsLoaded) {
    size_t n = 0;
    const St_CreatorRow* rows = St_RegistrationTable::creators(n);
    std::map<std::string, const St_ElementCreator*> expected;
    for (size_t i = 0; i < n; ++i)
        for (int k = 0; k < rows[i].nameCount(); ++k) {
            const std::string kk = key(rows[i], k);
            if (!entry(kk)) continue;
            if (rows[i].make) {
                expected[kk] = rows[i].make();
            } else if (!expected.count(kk)) {
                expected[kk] = nullptr;
            }
        }
    size_t wired = 0;
    for (const auto& [kk, creator] : expected) {
        EXPECT_EQ(entry(kk)->creator, creator) << kk;
        if (creator) ++wired;
    }
    // Every key checked above; a table with no wired row at all would pass that vacuously.
    EXPECT_GT(wired, 0u);

    const St_ObserverRow* observers = St_RegistrationTable::observers(n);
    size_t watched = 0;
    for (size_t i = 0; i < n; ++i)
        for (int k = 0; k < observers[i].nameCount(); ++k) {
            const bool on = St_ElementFactory::watched(Zr_String(observers[i].names[k]), false);
            EXPECT_EQ(on, observers[i].make != nullptr) << observers[i].names[k];
            watched += on;
        }
    EXPECT_GT(watched, 0u);
}

TEST(Registration, WiredRowsCreateTheirClassesOthersGiveGenericElements) {
    St_Reader reader;
    struct {
        const char* name;
        bool compound;
        const char* generic; // null: typed
    } cases[] = {
        {"FILE_NAME", false, nullptr},
        {"FILE_DESCRIPTION", false, nullptr},
        {"FILE_SCHEMA", false, nullptr},
        {"FILE_NAME", true, "FILE_NAME"}, // registered plain only
        {"DM", false, "DM"},              // no key of the table
        {"DRAUGHTING_MODEL", false, nullptr},
        {"NOT_AN_ENTITY", false, "NOT_AN_ENTITY"},
    };
    for (const auto& c : cases) {
        std::unique_ptr<St_DataElement> e(reader.createElement(Zr_String(c.name), &reader, c.compound));
        ASSERT_NE(e, nullptr) << c.name;
        if (c.generic) {
            EXPECT_TRUE(e->isGeneric()) << c.name;
            EXPECT_STREQ(e->name(), c.generic);
        } else {
            EXPECT_FALSE(e->isGeneric()) << c.name;
            EXPECT_STREQ(e->name(), c.name);
        }
    }
    std::unique_ptr<St_DataElement> name(reader.createElement(Zr_String("FILE_NAME"), &reader, false));
    EXPECT_NE(dynamic_cast<St_HeaderFileName*>(name.get()), nullptr);
    std::unique_ptr<St_DataElement> desc(reader.createElement(Zr_String("FILE_DESCRIPTION"), &reader, false));
    EXPECT_NE(dynamic_cast<St_HeaderFileDesc*>(desc.get()), nullptr);
    std::unique_ptr<St_DataElement> schema(reader.createElement(Zr_String("FILE_SCHEMA"), &reader, false));
    EXPECT_NE(dynamic_cast<St_HeaderFileSchema*>(schema.get()), nullptr);
}

namespace {
class FirstThing : public St_HeaderFileSchema {
    ST_ENTITY(FirstThing, "FIRST_THING", "FIRST_THING")
};
class SecondThing : public St_HeaderFileSchema {
    ST_ENTITY(SecondThing, "SECOND_THING", "SECOND_THING")
};
ST_EMPTY_TABLE(FirstThing);
ST_EMPTY_TABLE(SecondThing);
} // namespace

TEST(Registration, RowsRegisterInOrderAndTheLaterWins) {
    // Keys of unwired rows; put back as they were at the end.
    const char* const keys[] = {"SEAM_CURVE", "SMCRV", "INTERSECTION_CURVE", "INTCRV", "BSPCRcompound_data"};
    St_ElementCreator* saved[5];
    for (int i = 0; i < 5; ++i) saved[i] = entry(keys[i])->creator;

    const St_CreatorRow rows[] = {
        {"FirstCreator", {"INTERSECTION_CURVE", "INTCRV", "SEAM_CURVE", "SMCRV"}, nullptr, false, &St_Creator<FirstThing>::instance},
        {"UnwiredCreator", {"SEAM_CURVE"}, nullptr, false, nullptr},
        {"SecondCreator", {"SEAM_CURVE", "SMCRV"}, nullptr, false, &St_Creator<SecondThing>::instance},
        {"PartCreator", {"BSPCR"}, "compound_data", false, &St_Creator<SecondThing>::instance},
    };
    St_RegistrationTable::registerCreators(rows, 4);
    const St_ElementCreator* first = St_Creator<FirstThing>::instance();
    const St_ElementCreator* second = St_Creator<SecondThing>::instance();
    EXPECT_EQ(entry("INTERSECTION_CURVE")->creator, first);
    EXPECT_EQ(entry("INTCRV")->creator, first);
    EXPECT_EQ(entry("SEAM_CURVE")->creator, second);
    EXPECT_EQ(entry("SMCRV")->creator, second);
    EXPECT_EQ(entry("BSPCRcompound_data")->creator, second);
    EXPECT_EQ(entry("BSPCR"), nullptr);
    std::unique_ptr<St_DataElement> e(St_ElementCreator::create(Zr_String("SMCRV"), false));
    EXPECT_NE(dynamic_cast<SecondThing*>(e.get()), nullptr);

    for (int i = 0; i < 5; ++i) entry(keys[i])->creator = saved[i];
}
