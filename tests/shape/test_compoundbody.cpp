// Compound and multi-lump bodies: a compound body hands every member a copy
// of an attribute and keeps the one it was given; a multi-lump body collects
// the lumps of its valid members, answers the fetch questions as its members
// do (a body of wires goes over as wires), hands out every member when one
// is compound, and is owned once by the representation whose bodies it
// replaces; the document's load groups the bodies of a representation into
// one only when asked.
#include "body_fixture.h"
#include "doc_fixture.h"
#include "st_attrib.h"
#include "st_bodysummary.h"
#include "st_compoundbody.h"
#include "st_optiondoc.h"
#include "st_shaperep.h"
#include "test_file_read.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using bodytest::Answers;
using bodytest::BodyCreators;
using bodytest::ReadDoc;
using bodytest::TestSolid;

class MultiLump : public testfile::EngineTest {
protected:
    BodyCreators creators;
};

TARVDynamicArray<St_BodyTag*> list(std::initializer_list<St_BodyTag*> bodies) {
    TARVDynamicArray<St_BodyTag*> out;
    for (St_BodyTag* b : bodies) out.append(b);
    return out;
}

std::string nameOf(const St_SupElement& e) {
    const St_NameAttrib kind;
    for (const St_Attrib* a : e.attribs())
        if (a && a->isOfType(kind)) return static_cast<const St_NameAttrib*>(a)->getStr().c_str();
    return "(none)";
}

TEST(CompoundBody, EveryMemberGetsACopyAndTheCompoundKeepsTheOriginal) {
    for (size_t members : {0u, 3u}) {
        St_BaseBRepBody parts[3];
        St_CompoundBody compound;
        for (size_t i = 0; i < members; ++i) compound.addBody(&parts[i]);
        compound.addBody(nullptr);
        EXPECT_EQ(compound.getCompoundBodyList().size(), members);
        St_NameAttrib prototype;
        St_Attrib* given = St_Attrib::create(prototype, &compound);
        static_cast<St_NameAttrib*>(given)->setStr("shared");
        compound.setAttrib(given);
        compound.setAttrib(nullptr);
        // The attribute handed in is the compound's own, not freed.
        ASSERT_EQ(compound.attribs().size(), 1u) << members;
        EXPECT_EQ(compound.attribs()[0], given);
        EXPECT_EQ(nameOf(compound), "shared");
        for (size_t i = 0; i < 3; ++i) {
            ASSERT_EQ(parts[i].attribs().size(), i < members ? 1u : 0u) << i;
            if (i >= members) continue;
            EXPECT_NE(parts[i].attribs()[0], given);
            EXPECT_EQ(nameOf(parts[i]), "shared");
            EXPECT_EQ(parts[i].attribs()[0]->getElm(), &parts[i]);
        }
        EXPECT_TRUE(compound.isCompound());
        EXPECT_TRUE(compound.IsMultiBody());
    }
}

// Two solids of one representation, the second invalid: both are members,
// only the valid one's lump is collected; the representation and free flag
// are the first member's.
TEST_F(MultiLump, LumpsOfValidMembersAndTheFirstMembersRepresentation) {
    St_AdvBRepShape rep;
    TestSolid valid, invalid;
    invalid.answers.valid = false;
    valid.setBrep(&rep);
    valid.setFree(false);
    TARVStepMultiLumpBody body(list({&valid, nullptr, &invalid}), true);
    EXPECT_EQ(body.members().size(), 3u);
    ASSERT_EQ(body.getLumps().size(), 1u);
    EXPECT_EQ(body.getLumps()[0], valid.getLumps()[0]);
    EXPECT_TRUE(body.isValidBody());
    EXPECT_EQ(body.getBrep(), &rep);
    EXPECT_FALSE(body.isFree());
    EXPECT_STREQ(body.getName(), "MULTI_LUMP_BODY");
    // Without the valid-only rule every member's lump counts.
    TARVStepMultiLumpBody all(list({&valid, &invalid}), false);
    EXPECT_EQ(all.getLumps().size(), 2u);
    invalid.answers.valid = valid.answers.valid = false;
    EXPECT_FALSE(all.isValidBody());
    // Lists are the members' in member order.
    EXPECT_EQ(all.getFaces().size(), 2u);
    EXPECT_EQ(all.getShells().size(), 2u);
    all.fix();
    EXPECT_EQ(valid.fixes, 1);
    EXPECT_EQ(invalid.fixes, 1);
}

// What the host receives of a multi-lump body by its members' answers.
TEST_F(MultiLump, FetchAnswersFollowTheMembers) {
    Answers solid;
    Answers wire;
    wire.topology = wire.trimmed = wire.vertex = false;
    wire.wire = true;
    Answers sheet;
    sheet.topology = false;
    struct Case {
        const char* label;
        std::vector<Answers> members;
        const char* as;
    };
    const Case cases[] = {
        {"solids", {solid, solid}, "topology"},
        {"a solid and a wire", {wire, solid}, "topology"},
        {"sheets", {sheet, sheet}, "trimmed"},
        {"wires", {wire, wire}, "wire"},
        {"no member", {}, "none"},
    };
    for (const Case& c : cases) {
        std::vector<TestSolid> members(c.members.size());
        TARVDynamicArray<St_BodyTag*> bodies;
        for (size_t i = 0; i < members.size(); ++i) {
            members[i].answers = c.members[i];
            bodies.append(&members[i]);
        }
        TARVStepMultiLumpBody body(bodies, true);
        EXPECT_STREQ(St_SummariseBody(body).as, c.as) << c.label;
    }
}

// A compound member gives its own pieces; every other member goes as it is,
// so that none is lost.
TEST_F(MultiLump, ACompoundMemberGivesItsPiecesAndTheOthersStay) {
    TestSolid solid, a, b;
    St_CompoundBody set;
    set.addBody(&a);
    set.addBody(&b);
    TARVStepMultiLumpBody body(list({&solid, &set}), true);
    EXPECT_TRUE(body.isCompound());
    const TARVDynamicArray<St_BodyTag*> pieces = body.getCompoundBodyList();
    ASSERT_EQ(pieces.size(), 3u);
    EXPECT_EQ(pieces[0], &solid);
    EXPECT_EQ(pieces[1], &a);
    EXPECT_EQ(pieces[2], &b);
    TARVStepMultiLumpBody plain(list({&solid, &a}), true);
    EXPECT_FALSE(plain.isCompound());
}

// The representation takes the members' places by one multi-lump body and
// owns it once, however often it is handed in; members that are not items
// leave the items as they are.
TEST_F(MultiLump, TheRepresentationOwnsItsMultiLumpBodyOnce) {
    auto r = testfile::readRecords("#1=CARTESIAN_POINT('',(0.,0.,0.));");
    ASSERT_TRUE(r->ok);
    TestSolid s1, s2, stranger;
    St_AdvBRepShape rep;
    rep.addToNodeList(&s1);
    rep.addToNodeList(r->byId(1));
    rep.addToNodeList(&s2);
    rep.addToNodeList(&s1);
    auto* body = new TARVStepMultiLumpBody(list({&s1, &s2}), true);
    rep.ChangeBodies(list({&s1, &s2}), body);
    rep.ChangeBodies(list({&s1}), nullptr);
    TARVDynamicArray<St_DataElement*> items = rep.getNodeList();
    ASSERT_EQ(items.size(), 3u);
    EXPECT_EQ(items[0], r->byId(1));
    EXPECT_EQ(items[1], &s1);
    EXPECT_EQ(items[2], body);
    // Handed in again, it takes the second entry of s1 and stays listed once.
    rep.ChangeBodies(list({&s1, &s2}), body);
    items = rep.getNodeList();
    ASSERT_EQ(items.size(), 2u);
    EXPECT_EQ(items[0], r->byId(1));
    EXPECT_EQ(items[1], body);
    EXPECT_EQ(body->getBrep(), &rep);
    EXPECT_FALSE(body->isFree());
    auto* other = new TARVStepMultiLumpBody(list({&stranger}), true);
    rep.ChangeBodies(list({&stranger}), other);
    EXPECT_EQ(rep.getNodeList().size(), 2u);
    EXPECT_EQ(other->getBrep(), &rep);
}

// Two solids in one representation and one in another.
std::string groupsFile() {
    return std::string(bodytest::kLoops) + bodytest::context(100, "MILLI") +
           "#60=MANIFOLD_SOLID_BREP('a',#50);\n#61=MANIFOLD_SOLID_BREP('b',#50);\n#62=MANIFOLD_SOLID_BREP('c',#51);\n"
           "#70=ADVANCED_BREP_SHAPE_REPRESENTATION('r',(#60,#61),#100);\n"
           "#71=ADVANCED_BREP_SHAPE_REPRESENTATION('q',(#62),#100);\n";
}

TEST_F(MultiLump, TheLoadGroupsTheBodiesOfARepresentationOnlyWhenAsked) {
    {
        ReadDoc d(groupsFile());
        ASSERT_EQ(d->bodies().size(), 3u);
        for (size_t i = 0; i < 3; ++i) EXPECT_EQ(d->bodies()[i]->getID(), 60 + static_cast<int>(i));
    }
    St_OptionDoc::CreateMultiLumpBody->SetValue(true);
    ReadDoc d(groupsFile());
    St_OptionDoc::CreateMultiLumpBody->SetValue(false);
    ASSERT_EQ(d->bodies().size(), 2u);
    EXPECT_EQ(d->bodies()[0]->getID(), 62);
    auto* multi = dynamic_cast<TARVStepMultiLumpBody*>(d->bodies()[1]);
    ASSERT_NE(multi, nullptr);
    ASSERT_EQ(multi->members().size(), 2u);
    EXPECT_EQ(multi->members()[0]->getID(), 60);
    EXPECT_EQ(multi->members()[1]->getID(), 61);
    auto* rep = d.as<St_AdvBRepShape>(70);
    ASSERT_NE(rep, nullptr);
    ASSERT_EQ(rep->getNodeList().size(), 1u);
    EXPECT_EQ(rep->getNodeList()[0], multi);
    EXPECT_EQ(multi->getBrep(), rep);
    // Both go to the host; the multi-lump body with its two lumps.
    ASSERT_EQ(d->GetNumberOfSolids(), 2);
    const St_BodySummary s = St_SummariseBody(*d->GetSolidAt(1));
    EXPECT_EQ(s.type, "MULTI_LUMP_BODY");
    EXPECT_EQ(s.lumps, 2);
    EXPECT_EQ(s.faces, 2);
}

} // namespace
