// Shape representations as assembly definitions: which ones place parts, the
// parts shared through a document's part index, the document placements each
// reference gets, the containers and references of the rebuilt assembly tree
// (placing bodies once per body, body transforms through references), and
// what is written and filed: an edge-based wireframe under its own name, the
// layer of a named representation, and no presentation representation among
// a document's definitions.
#include "body_fixture.h"
#include "doc_fixture.h"
#include "st_attrib.h"
#include "st_compoundbody.h"
#include "st_repitems.h"
#include "st_shapecontainer.h"
#include "st_shaperep.h"
#include "st_writer.h"
#include "test_file_read.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

using bodytest::BodyCreators;
using bodytest::ReadDoc;
using bodytest::TestSolid;

using PartMap = TARVHashMap<St_BRepItem*, St_PartTag*>;

TARVMorph3D shift(double x) { return TARVMorph3D(TARVPoint3D(x, 0.0, 0.0)); }

// A reference to a definition at a transform.
class PlainRef : public St_BaseBRepReference {
public:
    PlainRef(St_AssemDefTag* def, const TARVMorph3D& m) : def_(def), m_(m) {}
    St_AssemDefTag* getDefinition() const override { return def_; }
    TARVMorph3D getMorph() const override { return m_; }

private:
    St_AssemDefTag* def_;
    TARVMorph3D m_;
};

class RepParts : public testfile::EngineTest {
protected:
    BodyCreators creators;
};

// A representation is an assembly when it places parts: mapped items or
// other references, not a count of items.
TEST_F(RepParts, AnAssemblyIsARepresentationThatPlacesParts) {
    auto r = testfile::readRecords(std::string(bodytest::kLoops) + bodytest::context(100, "") +
                                   "#60=MANIFOLD_SOLID_BREP('s',#50);\n#80=AXIS2_PLACEMENT_3D('',#1,$,$);\n"
                                   "#81=SHAPE_REPRESENTATION('in',(#80),#100);\n#82=REPRESENTATION_MAP(#80,#81);\n"
                                   "#83=MAPPED_ITEM('m',#82,#80);\n"
                                   "#90=SHAPE_REPRESENTATION('',(#80,#80,#80),#100);\n"
                                   "#91=SHAPE_REPRESENTATION('',(#60,#80,#60),#100);\n"
                                   "#92=SHAPE_REPRESENTATION('',(#83),#100);\n"
                                   "#93=SHAPE_REPRESENTATION('',(#80,#60,#83),#100);\n"
                                   "#94=SHAPE_REPRESENTATION('',(),#100);\n");
    ASSERT_TRUE(r->ok);
    const std::pair<int, int> cases[] = {{90, 0}, {91, 0}, {92, 1}, {93, 1}, {94, 0}};
    for (const auto& c : cases) {
        auto* rep = r->as<St_ShapeRepresentation>(c.first);
        ASSERT_NE(rep, nullptr) << c.first;
        EXPECT_EQ(rep->isAssembly(), c.second) << c.first;
    }
    St_ShapeContainer inner;
    St_ShapeContainerRef ref(&inner);
    St_ShapeContainer outer;
    outer.addToNodeList(&ref);
    EXPECT_EQ(outer.isAssembly(), 1);
}

// References of two definitions to containers of the same bodies share one
// part, found through the document's index as through a walk of a plain
// map; the index answers for the part it filed.
TEST_F(RepParts, ReferencesToTheSameBodiesShareOnePartWithOrWithoutAnIndex) {
    for (bool indexed : {true, false}) {
        TestSolid a, b;
        St_AdvBRepShape holder;
        a.setBrep(&holder);
        b.setBrep(&holder);
        St_ShapeContainer left, right;
        for (St_ShapeContainer* c : {&left, &right}) {
            c->setAssemFlag(false);
            c->addToNodeList(&a);
            c->addToNodeList(&b);
        }
        St_ShapeContainerRef toLeft(&left), toRight(&right), again(&left);
        // Representations that place the containers (a container itself
        // places only its own bodies).
        St_ShapeRepresentation first, second;
        first.addToNodeList(&toLeft);
        second.addToNodeList(&toRight);
        second.addToNodeList(&again);
        PartMap parts;
        std::unique_ptr<St_PartIndex> index(indexed ? new St_PartIndex(parts) : nullptr);
        first.FixAssemblyStructure(parts);
        second.FixAssemblyStructure(parts);
        ASSERT_EQ(first.GetPlacements().size(), 1u) << indexed;
        ASSERT_EQ(second.GetPlacements().size(), 2u) << indexed;
        St_PartTag* part = first.GetPlacements()[0]->getSolid();
        EXPECT_EQ(second.GetPlacements()[0]->getSolid(), part) << indexed;
        EXPECT_EQ(second.GetPlacements()[1]->getSolid(), part) << indexed;
        EXPECT_EQ(parts.size(), 1u) << indexed;
        if (indexed) {
            TARVDynamicArray<St_BodyTag*> both;
            both.append(&a);
            both.append(&b);
            EXPECT_EQ(St_PartIndex::of(parts), index.get());
            EXPECT_EQ(index->find(both), part);
        }
        index.reset();
        EXPECT_EQ(St_PartIndex::of(parts), nullptr);
        parts.forEach([](St_BRepItem* const&, St_PartTag* const& p) { delete p; });
    }
}

// A body-less representation that stands for one document.
class DocumentRep : public St_ShapeRepresentation {
public:
    DocumentRep() {
        part = new St_PartTag(TARVString("doc"), false);
        St_PartPlacementTag* p = St_PartPlacementTag::create(part, TARVMorph3D(1.0), TARVString("d"));
        documentPlacements_.append(p);
        ownedDocumentPlacements_.append(p);
        ownedDocumentParts_.append(part);
        documentPlacementsBuilt_ = true;
    }
    St_PartTag* part;
};

// Each reference to the document's representation places it with its own
// transform; asking again gives the same placements, and the
// representation's own placement keeps its transform.
TEST_F(RepParts, EveryReferenceGetsDocumentPlacementsOfItsOwnOnce) {
    DocumentRep inner;
    PlainRef near(&inner, shift(1.0)), far(&inner, shift(5.0));
    St_ShapeRepresentation outer;
    outer.addToNodeList(&near);
    outer.addToNodeList(&far);
    const TARVDynamicArray<St_PartPlacementTag*> placed = outer.GetDocumentPlacements();
    ASSERT_EQ(placed.size(), 2u);
    EXPECT_TRUE(placed[0]->getMorph().isEqual(shift(1.0)));
    EXPECT_TRUE(placed[1]->getMorph().isEqual(shift(5.0)));
    for (St_PartPlacementTag* p : placed) {
        EXPECT_EQ(p->getSolid(), inner.part);
        TARVString n;
        p->GetName(n);
        EXPECT_EQ(n, TARVString("d"));
    }
    const TARVDynamicArray<St_PartPlacementTag*> again = outer.GetDocumentPlacements();
    EXPECT_EQ(again, placed);
    EXPECT_TRUE(inner.GetDocumentPlacementsWithoutMorphs()[0]->getMorph().isEqual(TARVMorph3D(1.0)));
}

// A reference places a body in its container with a part made once per
// body: placing it again shares the part; a compound body gives one
// placement per member; a body without representation none.
TEST_F(RepParts, AReferencePlacesEachBodyWithOnePart) {
    St_AdvBRepShape holder;
    TestSolid solid, loose, m1, m2, m3;
    St_CompoundBody compound;
    for (TestSolid* m : {&m1, &m2, &m3}) compound.addBody(m);
    solid.setBrep(&holder);
    compound.setBrep(&holder);
    St_ShapeContainer container;
    St_ShapeContainerRef ref(&container);
    ref.setPlacements(&solid, shift(1.0));
    ref.setPlacements(&solid, shift(2.0));
    ref.setPlacements(&loose, shift(3.0));
    ref.setPlacements(nullptr, shift(3.0));
    TARVDynamicArray<St_PartPlacementTag*> placed = container.GetPlacements();
    ASSERT_EQ(placed.size(), 2u);
    EXPECT_EQ(placed[0]->getSolid(), placed[1]->getSolid());
    EXPECT_TRUE(placed[1]->getMorph().isEqual(shift(2.0)));
    ref.setPlacements(&compound, shift(4.0));
    ref.setPlacements(&compound, shift(5.0));
    placed = container.GetPlacements();
    ASSERT_EQ(placed.size(), 8u);
    for (size_t k = 0; k < 3; ++k) {
        EXPECT_EQ(placed[2 + k]->getSolid(), placed[5 + k]->getSolid()) << k;
        TARVDynamicArray<St_BodyTag*> bodies;
        placed[2 + k]->getSolid()->GetStepEntities(bodies);
        ASSERT_EQ(bodies.size(), 1u);
        EXPECT_EQ(bodies[0], compound.getCompoundBodyList()[k]);
    }
    EXPECT_NE(placed[2]->getSolid(), placed[3]->getSolid());
}

// A container holding body A and a reference to an inner container holding
// body B: A takes the container's transform, B the product through the
// reference; a body it does not hold the container's.
TEST_F(RepParts, BodyTransformsComposeThroughReferences) {
    TestSolid a, b, stranger;
    St_ShapeContainer inner, outer;
    inner.addToNodeList(&b);
    inner.setMorph(shift(10.0));
    St_ShapeContainerRef ref(&inner);
    ref.setMorph(shift(100.0));
    outer.addToNodeList(&a);
    outer.addToNodeList(&ref);
    outer.setMorph(shift(1.0));
    EXPECT_TRUE(outer.GetBodyMorph(&a).isEqual(shift(1.0)));
    EXPECT_TRUE(outer.GetBodyMorph(&b).isEqual(shift(111.0)));
    EXPECT_TRUE(outer.GetBodyMorph(&stranger).isEqual(shift(1.0)));
    EXPECT_TRUE(ref.GetBodyMorph(&b).isEqual(shift(110.0)));
    EXPECT_TRUE(outer.hasBody());
    EXPECT_FALSE(St_ShapeContainerRef(nullptr).isSubAssm());
    EXPECT_TRUE(ref.isSubAssm());
    // The transforms are propagated once.
    outer.adjustMorphs(shift(2.0));
    outer.adjustMorphs(shift(7.0));
    EXPECT_TRUE(outer.getMorph().isEqual(shift(2.0)));
    EXPECT_TRUE(ref.getMorph().isEqual(shift(102.0)));
}

// The wireframe representation is written under the name of the model it
// holds, whichever name it was read under.
TEST_F(RepParts, AWireframeRepresentationIsWrittenUnderItsModelsName) {
    struct Case {
        const char* record;
        const char* written;
    };
    const Case cases[] = {
        {"#70=EDGE_BASED_WIREFRAME_SHAPE_REPRESENTATION('w',(#60),#100);", "#70=EDGE_BASED_WIREFRAME_SHAPE_REPRESENTATION("},
        {"#70=SHELL_BASED_WIREFRAME_SHAPE_REPRESENTATION('w',(#60),#100);", "#70=EDGE_BASED_WIREFRAME_SHAPE_REPRESENTATION("},
        {"#70=EDGE_BASED_WIREFRAME_SHAPE_REPRESENTATION('w',(#61),#100);", "#70=SHELL_BASED_WIREFRAME_SHAPE_REPRESENTATION("},
        {"#70=SHELL_BASED_WIREFRAME_SHAPE_REPRESENTATION('w',(#61),#100);", "#70=SHELL_BASED_WIREFRAME_SHAPE_REPRESENTATION("},
    };
    for (const Case& c : cases) {
        auto r = testfile::readRecords(bodytest::context(100, "") +
                                       "#60=EDGE_BASED_WIREFRAME_MODEL('e',());\n"
                                       "#61=SHELL_BASED_WIREFRAME_MODEL('s',());\n" +
                                       c.record);
        ASSERT_TRUE(r->ok) << c.record;
        ASSERT_NE(r->as<St_ShellWireShape>(70), nullptr) << c.record;
        const std::string written = testfile::writtenRecords(r->repo, &r->header);
        EXPECT_NE(written.find(c.written), std::string::npos) << c.record << "\n" << written;
    }
}

// What a writer's document keeps of the layers it meets.
class LayerSink : public St_DocumentLink {
public:
    void takeSolid(St_DataElement*) override {}
    void takeBrepRep(St_DataElement*) override {}
    void takeSelectionSet(St_DataElement*) override {}
    void useLayerAttrib(St_Attrib* attribute) override { layers.push_back(attribute); }
    TARVDynamicArray<St_DataElement*> recordsAfterData() override { return {}; }
    std::vector<St_Attrib*> layers;
};

// The layer of a representation reaches the writer whether or not the
// representation has a name; the name attribute names only one without.
TEST_F(RepParts, ARepresentationsLayerIsUsedAlsoWhenItIsNamed) {
    for (bool named : {true, false}) {
        St_AdvBRepShape rep;
        if (named) rep.setNameStr("own");
        St_NameAttrib prototype;
        St_Attrib* nameAttrib = St_Attrib::create(prototype, &rep);
        static_cast<St_NameAttrib*>(nameAttrib)->setStr("attribute");
        rep.setAttrib(nameAttrib);
        TARVStepLayerAttrib* layer = TARVStepLayerAttrib::CreateLayerAttrib(nullptr, &rep);
        ASSERT_NE(layer, nullptr);
        rep.setAttrib(layer);
        LayerSink sink;
        TARVStringOutputStream out;
        St_Writer writer(&sink, out);
        rep.useAttrib(&writer);
        ASSERT_EQ(sink.layers.size(), 1u) << named;
        EXPECT_EQ(sink.layers[0], layer);
        EXPECT_STREQ(rep.getNameStr(), named ? "own" : "attribute");
    }
}

// A presentation representation is filed with the presentation manager,
// not among the document's definitions, and so is no free root.
TEST_F(RepParts, APresentationRepresentationIsNoDefinitionOfTheDocument) {
    ReadDoc d(std::string(bodytest::kLoops) + bodytest::context(100, "MILLI") +
              "#60=MANIFOLD_SOLID_BREP('s',#50);\n"
              "#70=ADVANCED_BREP_SHAPE_REPRESENTATION('r',(#60),#100);\n"
              "#71=MECHANICAL_DESIGN_GEOMETRIC_PRESENTATION_REPRESENTATION('',(),#100);\n"
              "#72=MDGPR('',(),#100);\n");
    ASSERT_EQ(d->definitions().size(), 1u);
    EXPECT_EQ(d->definitions()[0], d.as<St_AssemDefTag>(70));
    // The representation of the solid hands its body over as free; nothing
    // else is a root.
    EXPECT_TRUE(d->GetAssemblies().isEmpty());
    EXPECT_NE(d.as<St_MechDesignGeomPresentRepresentation>(71), nullptr);
    EXPECT_NE(d.as<St_MechDesignGeomPresentRepresentation>(72), nullptr);
    EXPECT_EQ(d->GetNumberOfSolids(), 1);
}

} // namespace
