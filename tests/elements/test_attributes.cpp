// Attribute objects, the attribute list of elements, colour elements and the
// styled items the presentation manager gathers while writing.
#include "TARVStringISO1030321.h"
#include "st_attrib.h"
#include "st_attribvisitors.h"
#include "st_colour.h"
#include "st_generic.h"
#include "st_presentationlayer.h"
#include "st_presentationmgr.h"
#include "st_tags.h"
#include "test_entities.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <memory>
#include <string>
#include <type_traits>
#include <vector>

namespace {

// An entity element of a chosen data type.
class TypedElement : public St_SupElement {
public:
    // The default type, DataType_Other, is the one for which a colour leads to no styled item in
    // the StyledItems tests. Tests about the manager or about colour kinds therefore pass a type
    // explicitly.
    explicit TypedElement(DataType t = DataType_Other) : type_(t) {}
    const char* name() const override { return "TEST_TYPED"; }
    DataType getDataType() const override { return type_; }

private:
    DataType type_;
};

// Destruction log shared by the instrumented attributes: each records its
// number when it is deleted.
struct DeathLog {
    // Numbers are appended in the order of deletion. A number that appears twice would mean that
    // two objects with that number died, for example an original and its clone.
    std::vector<int> deleted;
    // Constructors raise this count and destructors lower it, so 0 after an element is gone means
    // that nothing leaked.
    int alive = 0;
};

// An attribute of class Base that logs its death.
template <typename Base>
class Counted : public Base {
public:
    // The log pointer is stored and used again in the destructor, without a null test. A DeathLog
    // must therefore be declared before the element that holds the attributes, so that it is
    // destroyed after them.
    Counted(DeathLog* log, int id) : log_(log), id_(id) { ++log_->alive; }
    // A copy counts as one more living object and keeps the number of its source. With the
    // implicit copy constructor the destructor would still lower alive, and the balance would fall
    // below the true count.
    Counted(const Counted& o) : Base(o), log_(o.log_), id_(o.id_) { ++log_->alive; }
    ~Counted() override {
        --log_->alive;
        log_->deleted.push_back(id_);
    }
    // The copy is made with the full instrumented type, so a clone is counted and logged like its
    // source. The new object belongs to the caller until an element takes it.
    St_Attrib* clone(St_DataElement* e) const override {
        auto* a = new Counted(*this);
        a->setElm(e);
        return a;
    }
    int id() const { return id_; }

private:
    DeathLog* log_;
    int id_;
};

using CountedColour = Counted<St_ColourAttrib>;
using CountedLine = Counted<St_LineAttrib>;

class CountedName : public St_NameAttrib {
public:
    CountedName(DeathLog* log, int id) : log_(log), id_(id) { ++log_->alive; }
    ~CountedName() override {
        --log_->alive;
        log_->deleted.push_back(id_);
    }
    // Cloning is not supported here and answers null. Instances are handed directly to setAttrib
    // and must not serve as prototypes for St_Attrib::create.
    St_Attrib* clone(St_DataElement*) const override { return nullptr; }

private:
    DeathLog* log_;
    int id_;
};

// An attribute whose number is that of the instrumented classes, or -1.
int idOf(const St_Attrib* a) {
    // A CountedName also yields -1, as does a null pointer, because neither cast succeeds. The
    // replacement test relies on this to recognise the name attribute beside the colour or line.
    if (auto* c = dynamic_cast<const CountedColour*>(a)) return c->id();
    if (auto* l = dynamic_cast<const CountedLine*>(a)) return l->id();
    return -1;
}

// A colour (or line) attribute numbered id with the owner flag; its colour
// red component (or thickness) is id as well, so queries show which one
// answers.
St_Attrib* makeKind(bool line, DeathLog* log, int id, bool owner) {
    // The result has no element yet and belongs to the caller; setAttrib takes it over. The id is
    // used directly as thickness or red, so red may be 2 or 3: here it serves as an identity, not
    // as a displayable colour.
    if (line) {
        auto* l = new CountedLine(log, id);
        l->setThickness(id);
        l->setAttOwner(owner);
        return l;
    }
    auto* c = new CountedColour(log, id);
    c->setColor(id, 0.5, 0.25);
    c->setColOwner(owner);
    return c;
}

// The value that answers the element's colour (or curve property) query, or
// -1 when it answers false.
double answered(const St_DataElement& e, bool line) {
    // The variable v receives the thickness for a line query and the red component for a colour
    // query. The ids used by the tests are positive, so -1 cannot be confused with a real answer.
    double v = 0, g = 0, b = 0;
    int font = 0;
    if (line) return e.getCurveProp(v, font) ? v : -1.0;
    return e.getColor(v, g, b) ? v : -1.0;
}

const TARVDynamicArray<St_Attrib*>& listOf(const St_DataElement& e) {
    // The two element classes offer attribs() separately, so the concrete type has to be found
    // first. The second cast works on a reference: an element of neither class throws
    // std::bad_cast instead of giving a null list.
    if (auto* g = dynamic_cast<const St_GenericDataElement*>(&e)) return g->attribs();
    return dynamic_cast<const St_SupElement&>(e).attribs();
}

// Makes the built-in presentation manager hold nothing for the test and
// restores its read flag afterwards.
class CleanManager {
public:
    // The flag is saved in the initialiser, before the body overwrites it. Reading is switched off
    // because attaching asks for styled items only outside a read.
    CleanManager() : flag_(St_MechDesGeomPresRepMgr::instance().getReadFlag()) {
        St_MechDesGeomPresRepMgr::instance().purge();
        St_MechDesGeomPresRepMgr::instance().setReadFlag(false);
    }
    ~CleanManager() {
        // Filed requests hold plain pointers to elements. A test declares its CleanManager ahead
        // of the elements, so this runs after they are destroyed and removes the stale pointers
        // before another test can find them.
        St_MechDesGeomPresRepMgr::instance().purge();
        St_MechDesGeomPresRepMgr::instance().setReadFlag(flag_);
    }

private:
    bool flag_;
};

// --- the attribute classes ------------------------------------------------------

TEST(AttributeObjects, PrototypesStartFromTheirDefaultsAndClonesCopyEverything) {
    St_NameAttrib name;
    EXPECT_STREQ(name.getName(), "STRING_ATTRIB");
    EXPECT_TRUE(name.getStr().isEmpty());
    EXPECT_EQ(name.getElm(), nullptr);

    St_ColourAttrib colour;
    EXPECT_STREQ(colour.getName(), "COLOUR_ATTRIB");
    // The value 9 is none of the defaults, so the zeros below must have been written by getColor.
    // The lengths of the line attribute are tested in the same way.
    double r = 9, g = 9, b = 9;
    colour.getColor(r, g, b);
    EXPECT_EQ(r, 0.0);
    EXPECT_EQ(g, 0.0);
    EXPECT_EQ(b, 0.0);
    EXPECT_FALSE(colour.isColOwner());

    St_LineAttrib line;
    EXPECT_STREQ(line.getName(), "LINE_ATTRIB");
    EXPECT_EQ(line.getThickness(), 1e-6);
    EXPECT_EQ(line.getFont(), St_LineAttrib::Continuous);
    double l1 = 9, l2 = 9;
    line.getLengths(l1, l2);
    EXPECT_EQ(l1, 0.0);
    EXPECT_EQ(l2, 0.0);
    EXPECT_FALSE(line.isAttOwner());

    TARVStepLayerAttrib layer;
    EXPECT_STREQ(layer.getName(), "LAYER_ATTRIB");
    EXPECT_TRUE(layer.GetLayerName().isEmpty());
    EXPECT_TRUE(layer.GetLayerDescription().isEmpty());
    EXPECT_EQ(layer.GetLayerId(), -1);
    EXPECT_EQ(layer.getLayerAssign(), nullptr);

    TypedElement owner;
    name.setStr("wing");
    colour.setColor(St_ColourStruct{0.1, 0.2, 0.3});
    colour.setColOwner(true);
    line.setThickness(0.35);
    line.setLengths(2.0, 1.0);
    line.setAttOwner(true);

    // St_Attrib::create clones the prototype and binds the clone to the given element but does not
    // attach it. The caller still owns the clone, hence the unique_ptr, while the prototypes stay
    // reusable on the stack.
    std::unique_ptr<St_Attrib> n(St_Attrib::create(name, &owner));
    std::unique_ptr<St_Attrib> c(St_Attrib::create(colour, &owner));
    std::unique_ptr<St_Attrib> l(St_Attrib::create(line, &owner));
    ASSERT_TRUE(n && c && l);
    EXPECT_EQ(n->getElm(), &owner);
    EXPECT_EQ(c->getElm(), &owner);
    EXPECT_STREQ(static_cast<St_NameAttrib*>(n.get())->getStr().c_str(), "wing");
    auto* cc = static_cast<St_ColourAttrib*>(c.get());
    cc->getColor(r, g, b);
    EXPECT_EQ(r, 0.1);
    EXPECT_EQ(g, 0.2);
    EXPECT_EQ(b, 0.3);
    EXPECT_TRUE(cc->isColOwner());
    auto* ll = static_cast<St_LineAttrib*>(l.get());
    EXPECT_EQ(ll->getThickness(), 0.35);
    // No setFont call comes before this. The line started as Continuous and is expected to be
    // Pattern once dash lengths have been given, and the clone must carry that changed font too.
    EXPECT_EQ(ll->getFont(), St_LineAttrib::Pattern);
    ll->getLengths(l1, l2);
    EXPECT_EQ(l1, 2.0);
    EXPECT_EQ(l2, 1.0);
    EXPECT_TRUE(ll->isAttOwner());
}

TEST(AttributeObjects, KindsAreToldApartByTagOnly) {
    const St_NameAttrib name;
    const St_ColourAttrib colour;
    const St_LineAttrib line;
    const TARVStepLayerAttrib layer;
    const St_Attrib* all[] = {&name, &colour, &line, &layer};
    // All 16 pairs are compared by address, so only the four pairings of an attribute with itself
    // may match.
    for (const St_Attrib* a : all)
        for (const St_Attrib* b : all) EXPECT_EQ(a->isOfType(*b), a == b) << a->getName() << " / " << b->getName();
    DeathLog log;
    CountedColour derived(&log, 1);
    // A subclass that keeps the tag of its base counts as the same kind. The rule tests depend on
    // it: a CountedColour has to be found and replaced wherever a plain St_ColourAttrib would be.
    EXPECT_TRUE(colour.isOfType(derived));
}

TEST(AttributeObjects, ANameTextReplacesTheOneBefore) {
    St_NameAttrib name;
    name.setStr("A");
    // A null text is ignored and does not clear the name, so "A" is still there. Only a real text
    // such as "B" replaces it.
    name.setStr(nullptr);
    EXPECT_STREQ(name.getStr().c_str(), "A");
    name.setStr("B");
    EXPECT_STREQ(name.getStr().c_str(), "B");
}

TEST(AttributeObjects, FontCodesOutsideTheTableBecomeNoFont) {
    // Codes 0 to 6 are kept and everything else becomes 6, which is NoFont. The cases touch both
    // edges, with 7 and -1 giving 6, and the two int limits guard against a range check that
    // overflows.
    const struct {
        int in;
        int out;
    } cases[] = {{0, 0}, {1, 1}, {2, 2}, {3, 3}, {4, 4}, {5, 5}, {6, 6}, {7, 6}, {-1, 6}, {INT_MIN, 6}, {INT_MAX, 6}};
    for (const auto& c : cases) {
        St_LineAttrib line;
        line.setFont(c.in);
        EXPECT_EQ(line.getFont(), c.out) << c.in;
        line.setFont(St_LineAttrib::Dotted);
        EXPECT_EQ(line.getFont(), St_LineAttrib::Dotted);
        // The font is Dotted at this point, so the check below shows that an invalid value
        // overwrites a valid font with NoFont instead of being ignored. A value cast to the enum
        // gets the same range check as an int.
        line.setFont(static_cast<St_LineAttrib::St_LineType>(9));
        EXPECT_EQ(line.getFont(), St_LineAttrib::NoFont);
    }
}

TEST(AttributeObjects, FontNamesAreAcceptedInLowerOrUpperCaseOnly) {
    // The whole text has to match. "Dashed" fails for its mixed case, "dotted " for the trailing
    // blank and "chain double" for being a mere prefix of a known name; like the empty and the
    // null name they give 6, the code of no font.
    const struct {
        const char* name;
        int code;
    } cases[] = {{"continuous", 0},        {"CONTINUOUS", 0}, {"chain", 1},        {"CHAIN", 1},     {"chain double dash", 2},
                 {"CHAIN DOUBLE DASH", 2}, {"dashed", 3},     {"DASHED", 3},       {"Dashed", 6},    {"dotted", 4},
                 {"DOTTED", 4},            {"dotted ", 6},    {"chain double", 6}, {"", 6},          {nullptr, 6}};
    for (const auto& c : cases) EXPECT_EQ(St_LineAttrib::getFontType(c.name), c.code) << (c.name ? c.name : "null");
}

TEST(AttributeObjects, LayerAttributesTakeTheirDataFromTheAssignment) {
    St_PresentationLayerAssign assignment;
    assignment.setID(42);
    // A name with a character outside Latin-1 travels in its encoded form.
    TARVString layerName(u"Lay\u00e9r \u4e2d");
    assignment.setName(layerName);
    // An empty name leaves the earlier one in place, so the next check still sees the encoded
    // layer name.
    assignment.setName(TARVString(""));
    EXPECT_STREQ(assignment.getName().c_str(), "Lay\\X\\E9r \\X2\\4E2D\\X0\\");

    TypedElement item;
    // The new attribute knows its element but is not attached to it, so the test has to delete it.
    // It also keeps a pointer to the assignment, which its clone reads again further down.
    std::unique_ptr<TARVStepLayerAttrib> a(TARVStepLayerAttrib::CreateLayerAttrib(&assignment, &item));
    ASSERT_TRUE(a);
    EXPECT_EQ(a->getElm(), &item);
    EXPECT_EQ(a->GetLayerName(), layerName);
    EXPECT_TRUE(a->GetLayerDescription().isEmpty());
    EXPECT_EQ(a->GetLayerId(), 42);
    EXPECT_EQ(a->getLayerAssign(), &assignment);

    // A renamed attribute clones from its assignment again.
    a->SetLayerName(TARVString("renamed"));
    // The new name lives in the attribute alone; the assignment keeps its own. That is why the
    // clone made next shows the original layer name and not "renamed".
    EXPECT_EQ(a->GetLayerName(), TARVString("renamed"));
    std::unique_ptr<St_Attrib> copy(a->clone(&item));
    EXPECT_EQ(static_cast<TARVStepLayerAttrib*>(copy.get())->GetLayerName(), layerName);
    EXPECT_EQ(static_cast<TARVStepLayerAttrib*>(copy.get())->GetLayerId(), 42);

    // Without an assignment: empty texts and id -1, also for a clone.
    TARVStepLayerAttrib proto;
    proto.SetLayerName(TARVString("L1"));
    EXPECT_EQ(proto.GetLayerName(), TARVString("L1"));
    EXPECT_TRUE(proto.GetLayerDescription().isEmpty());
    EXPECT_EQ(proto.GetLayerId(), -1);
    std::unique_ptr<St_Attrib> bare(St_Attrib::create(proto, &item));
    // The prototype was named "L1", yet its clone is empty: a clone is filled from the assignment,
    // and there is none. A layer name set by hand has to be set again on each clone.
    EXPECT_TRUE(static_cast<TARVStepLayerAttrib*>(bare.get())->GetLayerName().isEmpty());
    EXPECT_EQ(static_cast<TARVStepLayerAttrib*>(bare.get())->GetLayerId(), -1);
}

TEST(AttributeObjects, LayerAssignmentsReadAndWriteTheirRecord) {
    St_Reader reader;
    TypedElement item;
    // The item must be registered under number 5 before the record is read, because the record
    // refers to it as #5.
    reader.addElement(5, &item);
    St_PresentationLayerAssign assignment;
    TestReadRecord(reader, "#9=PRESENTATION_LAYER_ASSIGNMENT('Layer\\X\\E9','top',(#5))", &assignment);
    ASSERT_EQ(assignment.getItems().size(), 1u);
    EXPECT_EQ(assignment.getItems()[0], &item);
    std::unique_ptr<TARVStepLayerAttrib> a(TARVStepLayerAttrib::CreateLayerAttrib(&assignment, &item));
    EXPECT_EQ(a->GetLayerName(), TARVString(u"Layer\u00e9"));
    EXPECT_EQ(a->GetLayerDescription(), TARVString("top"));
    // The layer id is the record's own number, #9, and not a value from its parameter list.
    EXPECT_EQ(a->GetLayerId(), 9);
    assignment.addItem(nullptr);
    EXPECT_EQ(assignment.getItems().size(), 1u);
    // The name goes back out in its encoded form. The item appears as #1 although it was read as
    // #5, so reference numbers are given while writing and are not kept from the input.
    EXPECT_EQ(TestWrite(&assignment), "PRESENTATION_LAYER_ASSIGNMENT('Layer\\X\\E9','top',(#1))");
}

// --- attaching ----------------------------------------------------------------------

enum class Host { Entity, Generic };

// The entity host is a surface, a type for which the manager does file styled items. Attaching to
// it therefore also runs through the manager, which is why the tests that use colours or curve
// styles here hold a CleanManager.
std::unique_ptr<St_DataElement> makeHost(Host h) {
    if (h == Host::Generic) return std::make_unique<St_GenericDataElement>(Zr_String("SOME_ENTITY"));
    return std::make_unique<TypedElement>(DataType_Surface);
}

// Two colour (or line) attributes, given one after the other to an element
// that already holds a name attribute: which one stays, and where.
TEST(AttributeRules, OwnValuesReplaceAndPassedOnValuesOnlyFillAnEmptyPlace) {
    CleanManager clean;
    const struct {
        bool firstOwn;
        bool secondOwn;
        int kept;    // 1 or 2
        int deleted; // the one deleted while attaching, 0 for none
    } cases[] = {
        {false, true, 2, 1},  // an own value replaces one passed on
        {true, false, 1, 2},  // a passed-on value never replaces
        {false, false, 1, 2}, // of two passed-on values the first stays
        {true, true, 2, 1},   // a later own value is an update
    };
    // Two hosts, two attribute kinds and four cases give 16 runs, which hold both element classes
    // and both kinds to the same rules.
    for (Host host : {Host::Entity, Host::Generic})
        for (bool line : {false, true})
            for (const auto& c : cases) {
                SCOPED_TRACE(testing::Message() << (host == Host::Generic ? "generic " : "entity ") << (line ? "line " : "colour ")
                                                << c.firstOwn << c.secondOwn);
                // The log stays outside the inner block so that it can still be read after the
                // element has been destroyed at the end of that block.
                DeathLog log;
                {
                    std::unique_ptr<St_DataElement> e = makeHost(host);
                    e->setAttrib(makeKind(line, &log, 1, c.firstOwn));
                    e->setAttrib(new CountedName(&log, 7));
                    EXPECT_EQ(answered(*e, line), 1.0);
                    EXPECT_EQ(answered(*e, !line), -1.0);
                    e->setAttrib(makeKind(line, &log, 2, c.secondOwn));
                    // Exactly one attribute dies during attaching: the old one when it is
                    // replaced, or the new one when it is refused. setAttrib thus takes ownership
                    // even of an attribute it does not keep, and the caller must not touch it
                    // afterwards.
                    EXPECT_EQ(log.deleted, std::vector<int>{c.deleted});
                    // The two survivors are the name attribute and the kept colour or line.
                    EXPECT_EQ(log.alive, 2);
                    EXPECT_EQ(answered(*e, line), c.kept);
                    const auto& list = listOf(*e);
                    ASSERT_EQ(list.size(), 2u);
                    // A replacing attribute goes to the end of the list; a
                    // kept one stays where it was.
                    const size_t at = c.kept == 2 ? 1 : 0;
                    // With the second attribute kept, the list goes from [1, name] to [name, 2],
                    // so the kept one is at index 1. With the first kept it remains [1, name] and
                    // the index is 0.
                    EXPECT_EQ(idOf(list[at]), c.kept);
                    EXPECT_EQ(idOf(list[1 - at]), -1);
                    // makeKind sets no element, so the back pointer must have been filled in by
                    // setAttrib.
                    EXPECT_EQ(list[at]->getElm(), e.get());
                    // Emptying the log leaves only the deletions made by the element's destructor
                    // for the check after the block.
                    log.deleted.clear();
                }
                // The element deletes what it holds, once each.
                EXPECT_EQ(log.alive, 0);
                std::vector<int> rest = log.deleted;
                // Sorting keeps the test independent of the order in which an element deletes its
                // attributes. With the second attribute kept, the result is {2, 7}.
                std::sort(rest.begin(), rest.end());
                EXPECT_EQ(rest, (std::vector<int>{c.kept, 7}));
            }
}

TEST(AttributeRules, ColourAndLineAttributesDoNotReplaceEachOther) {
    CleanManager clean;
    DeathLog log;
    TypedElement e(DataType_Curve);
    e.setAttrib(makeKind(false, &log, 3, true));
    e.setAttrib(makeKind(true, &log, 4, true));
    EXPECT_EQ(answered(e, false), 3.0);
    EXPECT_EQ(answered(e, true), 4.0);
    EXPECT_EQ(log.alive, 2);
}

// An element is on each layer it is given: a second assignment adds its
// layer, the same assignment again adds nothing, and a host layer (no
// assignment) replaces the host layer before it.
TEST(AttributeRules, AnElementIsOnEachLayerOnceAndTheHostsLayerIsReplaced) {
    for (Host host : {Host::Entity, Host::Generic}) {
        std::unique_ptr<St_DataElement> e = makeHost(host);
        TARVString name("untouched");
        int id = 5;
        EXPECT_FALSE(e->GetLayerName(name));
        EXPECT_EQ(name, TARVString("untouched"));
        // The two queries fail differently: GetLayerName leaves its argument alone, while
        // GetLayerId overwrites it with -1. A caller cannot preset a fallback id and expect it to
        // survive.
        EXPECT_FALSE(e->GetLayerId(id));
        EXPECT_EQ(id, -1);

        St_PresentationLayerAssign first, second;
        first.setID(11);
        first.setName(TARVString("first"));
        second.setID(12);
        second.setName(TARVString("second"));
        e->setAttrib(TARVStepLayerAttrib::CreateLayerAttrib(&first, e.get()));
        e->setAttrib(TARVStepLayerAttrib::CreateLayerAttrib(&second, e.get()));
        // This is a new attribute object for an assignment the element already has. The comparison
        // is made on the assignment and not on the attribute's address, so the list does not grow.
        e->setAttrib(TARVStepLayerAttrib::CreateLayerAttrib(&first, e.get()));
        // A null assignment marks a layer given by the host. Such an attribute starts with an
        // empty name, so the name is set before the attribute is handed over.
        TARVStepLayerAttrib* host1 = TARVStepLayerAttrib::CreateLayerAttrib(nullptr, e.get());
        host1->SetLayerName(TARVString("host 1"));
        e->setAttrib(host1);
        TARVStepLayerAttrib* host2 = TARVStepLayerAttrib::CreateLayerAttrib(nullptr, e.get());
        host2->SetLayerName(TARVString("host 2"));
        e->setAttrib(host2);
        // Five attributes were given and three remain: the repeated assignment adds nothing and
        // "host 2" takes the place of "host 1".
        ASSERT_EQ(listOf(*e).size(), 3u);
        const TARVDynamicArray<TARVString> layers = host == Host::Generic
                                                        ? static_cast<St_GenericDataElement*>(e.get())->GetLayerNames()
                                                        : static_cast<St_SupElement*>(e.get())->GetLayerNames();
        ASSERT_EQ(layers.size(), 3u);
        EXPECT_EQ(layers[0], TARVString("first"));
        EXPECT_EQ(layers[1], TARVString("second"));
        EXPECT_EQ(layers[2], TARVString("host 2"));
        // The first layer answers.
        EXPECT_TRUE(e->GetLayerName(name));
        EXPECT_EQ(name, TARVString("first"));
        EXPECT_TRUE(e->GetLayerId(id));
        EXPECT_EQ(id, 11);
        // getAttrib answers the attribute itself, still owned by the element.
        const TARVStepLayerAttrib kind;
        const St_Attrib* held = host == Host::Generic ? static_cast<St_GenericDataElement*>(e.get())->getAttrib(kind)
                                                      : static_cast<St_SupElement*>(e.get())->getAttrib(kind);
        ASSERT_NE(held, nullptr);
        EXPECT_EQ(static_cast<const TARVStepLayerAttrib*>(held)->getLayerAssign(), &first);
    }
}

TEST(AttributeRules, NamesAccumulateInOrderAndQueriesOnAnEmptyListTouchNothing) {
    DeathLog log;
    TypedElement e(DataType_Body);
    // These start values are unlike any default, so an unsuccessful query that wrote to its
    // arguments would be noticed.
    double r = 7, g = 8, b = 9, t = 6;
    int font = 3;
    EXPECT_FALSE(e.getColor(r, g, b));
    EXPECT_FALSE(e.getCurveProp(t, font));
    EXPECT_EQ(r, 7);
    EXPECT_EQ(b, 9);
    EXPECT_EQ(t, 6);
    EXPECT_EQ(font, 3);
    EXPECT_EQ(e.getAttrib(St_ColourAttrib()), nullptr);

    auto* a = new CountedName(&log, 1);
    auto* c = new CountedName(&log, 2);
    e.setAttrib(a);
    e.setAttrib(c);
    // Handing over an attribute the element holds already changes nothing
    // (and so never deletes it twice).
    e.setAttrib(a);
    e.setAttrib(nullptr);
    ASSERT_EQ(e.attribs().size(), 2u);
    EXPECT_EQ(e.attribs()[0], a);
    EXPECT_EQ(e.attribs()[1], c);
    // Several names may be held at once, unlike colours, and getAttrib answers the earliest one.
    EXPECT_EQ(e.getAttrib(St_NameAttrib()), a);
    EXPECT_EQ(log.alive, 2);
}

TEST(AttributeRules, TheGenericElementDeletesItsAttributes) {
    DeathLog log;
    {
        St_GenericDataElement g(Zr_String("FOO"));
        g.setAttrib(new CountedName(&log, 1));
        g.setAttrib(makeKind(false, &log, 2, true));
        g.setAttrib(makeKind(true, &log, 3, false));
        EXPECT_EQ(log.alive, 3);
    }
    EXPECT_EQ(log.alive, 0);
    // Three deletions together with a living count of 0 show that each attribute was deleted once.
    // The order is left open.
    EXPECT_EQ(log.deleted.size(), 3u);
}

// --- colours and curve styles handed to elements -----------------------------------

TEST(AttributeRules, AColourElementAttachesOnlyToAnElementOfItsKind) {
    CleanManager clean;
    // Each coloured kind from 1 to 4 goes with one data type: body, surface, curve and point in
    // that order. The other rows fail on a wrong type, on kind 5, which matches not even
    // DataType_Other, or on a cleared set flag.
    const struct {
        int kind;     // createOfKind argument
        DataType type; // element data type
        bool set;
        bool attached;
    } cases[] = {
        {1, DataType_Body, true, true},     {2, DataType_Surface, true, true}, {3, DataType_Curve, true, true},
        {4, DataType_Point, true, true},    {3, DataType_Surface, true, false}, {2, DataType_Body, true, false},
        {0, DataType_ShapeRep, true, false}, {5, DataType_Other, true, false}, {3, DataType_Curve, false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.kind << " on " << c.type << " set " << c.set);
        std::unique_ptr<St_ColElemType> colour(St_ColElemType::createOfKind(c.kind));
        colour->set = c.set;
        colour->red = 0.125;
        colour->green = 0.25;
        colour->blue = 0.5;
        // The body's own colour is 0.125, 0.25, 0.5 and its surface colour 0.75, 0.5, 0.25. They
        // differ in every component, so the result shows which of the two was taken.
        if (auto* body = dynamic_cast<St_BodyColour*>(colour.get())) {
            // A body takes the colour of its surfaces.
            body->surfColour.red = 0.75;
            body->surfColour.green = 0.5;
            body->surfColour.blue = 0.25;
        }
        TypedElement e(c.type);
        e.useColorElm(colour.get());
        double r = -1, g = -1, b = -1;
        EXPECT_EQ(e.getColor(r, g, b), c.attached);
        if (!c.attached) continue;
        const bool body = c.kind <= 1;
        EXPECT_EQ(r, body ? 0.75 : 0.125);
        EXPECT_EQ(g, body ? 0.5 : 0.25);
        EXPECT_EQ(b, body ? 0.25 : 0.5);
        auto* attr = static_cast<St_ColourAttrib*>(e.getAttrib(St_ColourAttrib()));
        ASSERT_NE(attr, nullptr);
        // A colour given through useColorElm counts as the element's own, so a colour passed on
        // later cannot replace it.
        EXPECT_TRUE(attr->isColOwner());
    }
    TypedElement e(DataType_Curve);
    // A missing colour or a missing element is accepted and does nothing, so callers need no null
    // test of their own.
    e.useColorElm(nullptr);
    St_ColourAttribUtil::setColAtt(nullptr, nullptr, true);
    EXPECT_TRUE(e.attribs().isEmpty());
}

TEST(AttributeRules, AttachingTestsTheTopLevelSetFlagOnly) {
    St_CurveColour colour;
    colour.set = true;
    colour.red = 1.0;
    // The nested point colour is still unset, which makes the whole structure incomplete.
    // Attaching must go ahead anyway, since requiring isSet() would drop curve colours that were
    // given without a point colour.
    EXPECT_FALSE(colour.isSet());
    TypedElement e(DataType_Curve);
    e.useColorElm(&colour);
    double r = 0, g = 0, b = 0;
    EXPECT_TRUE(e.getColor(r, g, b));
    EXPECT_EQ(r, 1.0);
}

TEST(AttributeRules, PassedOnColoursKeepWhatAnElementWasGiven) {
    CleanManager clean;
    TypedElement vertex(DataType_Point);
    St_PointColour own, passed;
    own.set = passed.set = true;
    own.red = 0.25;
    passed.red = 0.75;
    vertex.useColorElm(&own);
    // The last argument is the owner flag. False marks the colour as passed on, and since the
    // vertex already has its own red of 0.25, the passed 0.75 is refused.
    St_ColourAttribUtil::setColAtt(&vertex, &passed, false);
    double r = 0, g = 0, b = 0;
    ASSERT_TRUE(vertex.getColor(r, g, b));
    EXPECT_EQ(r, 0.25);
    EXPECT_EQ(vertex.attribs().size(), 1u);
}

TEST(AttributeRules, CurveStylesKeepKnownFontsAndMarkUnknownOnes) {
    CleanManager clean;
    const struct {
        int font;
        int kept;
    } cases[] = {{3, 3}, {0, 0}, {5, 5}, {6, 6}, {7, 6}, {-1, 6}};
    for (Host host : {Host::Entity, Host::Generic})
        for (const auto& c : cases) {
            std::unique_ptr<St_DataElement> e = makeHost(host);
            e->useCurveProp(0.5, c.font);
            double t = 0;
            int font = -9;
            ASSERT_TRUE(e->getCurveProp(t, font));
            // An unknown font does not cause the style to be refused: with font 7 the thickness
            // 0.5 is still taken and only the font becomes 6.
            EXPECT_EQ(t, 0.5);
            EXPECT_EQ(font, c.kept) << c.font;
            // The cast relies on the style being the only attribute of this fresh host, so entry 0
            // must be the line attribute.
            EXPECT_TRUE(static_cast<const St_LineAttrib*>(listOf(*e)[0])->isAttOwner());
            // A second style given to the element itself is an update.
            e->useCurveProp(0.7, 1);
            ASSERT_TRUE(e->getCurveProp(t, font));
            EXPECT_EQ(t, 0.7);
            EXPECT_EQ(font, 1);
            EXPECT_EQ(listOf(*e).size(), 1u);
        }
    St_LineAttribUtil::setLineAtt(nullptr, 1.0, 0, true);
}

TEST(AttributeRules, AGenericCurveTakesACurveColour) {
    St_Reader reader;
    std::unique_ptr<St_DataElement> e(TestReadRecord(reader, "#30=(B_SPLINE_CURVE(1,(#1,#2),.UNSPECIFIED.,.F.,.F.)CURVE())"));
    // A generic element has no class of its own to state its type, so it is derived from the
    // record, here a combined one that names CURVE. The colour matching below depends on this
    // result.
    ASSERT_EQ(e->getDataType(), DataType_Curve);
    St_CurveColour colour;
    colour.set = true;
    colour.green = 1.0;
    e->useColorElm(&colour);
    // The surface colour is set but all its components are zero. Had it been accepted on the
    // curve, green would read 0 instead of the expected 1.0.
    St_SurfColour surface;
    surface.set = true;
    e->useColorElm(&surface);
    double r = 0, g = 0, b = 0;
    ASSERT_TRUE(e->getColor(r, g, b));
    EXPECT_EQ(g, 1.0);
    EXPECT_EQ(static_cast<St_GenericDataElement*>(e.get())->attribs().size(), 1u);
}

// --- colour elements -------------------------------------------------------------------

TEST(ColourElements, DeletingThroughTheBaseIsSafe) {
    // The kinds have different nested parts and so different sizes. Deleting them through a base
    // without a virtual destructor would be undefined behaviour, and this check stops that at
    // compile time.
    static_assert(std::has_virtual_destructor<St_ColElemType>::value, "colour elements are deleted through the base");
    // The sanitizer build checks the sizes of these deletions.
    for (int k = -1; k <= 7; ++k) delete St_ColElemType::createOfKind(k);
}

TEST(ColourElements, CreateOfKindGivesTheNestedStructureOfEachKind) {
    // Both 0 and 1 ask for a body. Values outside 0 to 4 do not fail but give a plain element of
    // kind 5, so a caller gets an object for odd input as well.
    const struct {
        int arg;
        int kind;
    } cases[] = {{0, 1}, {1, 1}, {2, 2}, {3, 3}, {4, 4}, {5, 5}, {7, 5}, {-1, 5}, {INT_MIN, 5}};
    auto fresh = [](const St_ColElemType& c, int kind) {
        EXPECT_EQ(c.getKind(), kind);
        EXPECT_FALSE(c.set);
        EXPECT_FALSE(c.isSet());
        EXPECT_EQ(c.red, 0.0);
        EXPECT_EQ(c.green, 0.0);
        EXPECT_EQ(c.blue, 0.0);
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.arg);
        std::unique_ptr<St_ColElemType> col(St_ColElemType::createOfKind(c.arg));
        ASSERT_TRUE(col);
        fresh(*col, c.kind);
        // A body holds two separate curve colours, one inside its surface colour and one directly,
        // and three point colours. Each copy must start unset and black with its proper kind.
        if (auto* body = dynamic_cast<St_BodyColour*>(col.get())) {
            fresh(body->surfColour, 2);
            fresh(body->surfColour.curveColour, 3);
            fresh(body->surfColour.curveColour.pointColour, 4);
            fresh(body->curveColour, 3);
            fresh(body->curveColour.pointColour, 4);
            fresh(body->pointColour, 4);
        }
        if (auto* surf = dynamic_cast<St_SurfColour*>(col.get())) fresh(surf->curveColour.pointColour, 4);
        if (auto* curve = dynamic_cast<St_CurveColour*>(col.get())) fresh(curve->pointColour, 4);
        // Each cast must succeed for its own kind alone, so the kinds are siblings. Code that
        // looks for a surface colour will not find a body by accident.
        EXPECT_EQ(dynamic_cast<St_BodyColour*>(col.get()) != nullptr, c.kind == 1);
        EXPECT_EQ(dynamic_cast<St_SurfColour*>(col.get()) != nullptr, c.kind == 2);
        EXPECT_EQ(dynamic_cast<St_CurveColour*>(col.get()) != nullptr, c.kind == 3);
        EXPECT_EQ(dynamic_cast<St_PointColour*>(col.get()) != nullptr, c.kind == 4);
    }
}

TEST(ColourElements, IsSetNeedsEveryNestedLevel) {
    // Each case sets a selection of the seven flags of a body colour (own,
    // surface, surface's curve, surface's curve's point, curve, curve's point,
    // point); the body is complete only with all seven.
    St_BodyColour body;
    St_ColElemType* flags[] = {&body,
                               &body.surfColour,
                               &body.surfColour.curveColour,
                               &body.surfColour.curveColour.pointColour,
                               &body.curveColour,
                               &body.curveColour.pointColour,
                               &body.pointColour};
    for (unsigned mask = 0; mask < 128; ++mask) {
        // Bit i of the mask drives flag i in the order of the array above, so the 128 masks cover
        // every combination of the seven flags.
        for (unsigned i = 0; i < 7; ++i) flags[i]->set = (mask >> i) & 1u;
        // A level is complete only when its own flag and those below it are set. Mask 14 sets bits
        // 1 to 3 and completes the surface; mask 6 lacks bit 3, the surface's curve's point, and
        // so leaves both the surface and its curve incomplete.
        const bool surfacePoint = flags[3]->set, surfaceCurve = flags[2]->set && surfacePoint, surface = flags[1]->set && surfaceCurve;
        const bool curve = flags[4]->set && flags[5]->set;
        EXPECT_EQ(body.surfColour.curveColour.isSet(), surfaceCurve) << mask;
        EXPECT_EQ(body.surfColour.isSet(), surface) << mask;
        EXPECT_EQ(body.curveColour.isSet(), curve) << mask;
        EXPECT_EQ(body.isSet(), mask == 127u) << mask;
    }
    St_ColElemType plain;
    plain.set = true;
    EXPECT_TRUE(plain.isSet());
    St_PointColour point;
    point.set = true;
    EXPECT_TRUE(point.isSet());
}

TEST(ColourElements, AssignmentCopiesTheColourButNeverTheKind) {
    St_CurveColour curve;
    St_ColElemType given;
    given.set = true;
    given.blue = 0.5;
    // The cast selects the assignment of the base class, the one that could carry the source's
    // kind across. The target must remain a curve colour, kind 3, because its nested structure has
    // not changed.
    static_cast<St_ColElemType&>(curve) = given;
    EXPECT_EQ(curve.getKind(), 3);
    EXPECT_TRUE(curve.set);
    EXPECT_EQ(curve.blue, 0.5);
    // Nested parts are copied as values.
    St_BodyColour body;
    St_SurfColour surf;
    surf.set = true;
    surf.curveColour.pointColour.set = true;
    // The copy takes the nested levels along, so the point flag two levels down arrives as well.
    body.surfColour = surf;
    EXPECT_TRUE(body.surfColour.curveColour.pointColour.set);
    EXPECT_EQ(body.surfColour.getKind(), 2);
}

// --- styled items ------------------------------------------------------------------------

// Records what reaches the manager, then lets it file the styled item; it
// is the process-wide manager while it lives.
class RecordingManager : public St_MechDesGeomPresRepMgr {
public:
    // install hands back the manager that was active before, and the destructor puts it back. If
    // such managers are ever nested, they must be destroyed in reverse order or the wrong one
    // stays installed.
    RecordingManager() : previous_(install(this)) {}
    ~RecordingManager() override { install(previous_); }

    struct Request {
        St_DataElement* element;
        bool line;
        St_StyleKind style;
    };
    std::vector<Request> requests;

    void createAndAddLineAtt(St_DataElement* e, const St_LineAttrib& a) override {
        // A line request brings no style with it, so None is only a placeholder in the record. The
        // call to the base class then does the real filing.
        requests.push_back({e, true, St_StyleKind::None});
        St_MechDesGeomPresRepMgr::createAndAddLineAtt(e, a);
    }

protected:
    void addColour(St_DataElement* e, St_StyleKind style, const St_ColourAttrib& a) override {
        // The style has already been chosen when this is called, so the record shows the manager's
        // decision and not just the attribute. Leaving out the base call would keep styledItems()
        // empty.
        requests.push_back({e, false, style});
        St_MechDesGeomPresRepMgr::addColour(e, style, a);
    }

private:
    St_MechDesGeomPresRepMgr* previous_;
};

St_Attrib* colourAttrib(St_DataElement* e, double red, bool owner) {
    // The prototype lives only in this function. The caller receives a clone that is bound to the
    // element but not yet attached, and must pass it to setAttrib.
    St_ColourAttrib proto;
    proto.setColor(red, 0.0, 0.0);
    proto.setColOwner(owner);
    return St_Attrib::create(proto, e);
}

TEST(StyledItems, TheStyleFollowsTheElementsDataType) {
    RecordingManager mgr;
    // If the installation failed, attaching would reach another manager and the request counts
    // below would be meaningless, so the test stops here.
    ASSERT_EQ(&St_MechDesGeomPresRepMgr::instance(), &mgr);
    const struct {
        DataType type;
        bool requested;
        St_StyleKind style;
    } cases[] = {{DataType_Body, true, St_StyleKind::Surface},  {DataType_Surface, true, St_StyleKind::Surface},
                 {DataType_Curve, true, St_StyleKind::Curve},   {DataType_Point, true, St_StyleKind::Point},
                 {DataType_ShapeRep, true, St_StyleKind::Surface}, {DataType_Other, false, St_StyleKind::None}};
    for (const auto& c : cases) {
        mgr.requests.clear();
        TypedElement e(c.type);
        e.setAttrib(colourAttrib(&e, 0.5, true));
        ASSERT_EQ(mgr.requests.size(), c.requested ? 1u : 0u) << c.type;
        const St_StyledItemRequest* item = mgr.styledItemFor(&e);
        ASSERT_EQ(item != nullptr, c.requested);
        // The case without a request ends here: no item exists whose fields could be read.
        if (!item) continue;
        EXPECT_EQ(mgr.requests[0].style, c.style);
        EXPECT_EQ(item->style, c.style);
        EXPECT_TRUE(item->hasColour);
        EXPECT_FALSE(item->hasLine);
        EXPECT_EQ(item->red, 0.5);
        // The item is filed under the address of e, which dies at the end of this round. The next
        // element may get the same address, and a leftover item would then be taken for its own.
        mgr.purge();
    }
}

TEST(StyledItems, OneElementHasOneStyledItemWithItsLatestValues) {
    RecordingManager mgr;
    TypedElement face(DataType_Surface), edge(DataType_Curve);
    // Passed on, then the face's own: replaced, and requested twice.
    face.setAttrib(colourAttrib(&face, 0.25, false));
    face.setAttrib(colourAttrib(&face, 0.5, true));
    // An update of the face's own colour.
    face.setAttrib(colourAttrib(&face, 0.75, true));
    // Rejected: passed on over an own colour; no request.
    face.setAttrib(colourAttrib(&face, 0.1, false));
    // A curve style and a colour for the edge share its styled item.
    edge.useCurveProp(0.35, 3);
    St_CurveColour c;
    c.set = true;
    c.blue = 1.0;
    // The edge already has a styled item from its curve style. The colour is added to that item
    // and does not start a second one.
    edge.useColorElm(&c);
    // Layers and names make no styled item.
    face.setAttrib(TARVStepLayerAttrib::CreateLayerAttrib(nullptr, &face));
    St_NameAttrib name;
    face.setAttrib(St_Attrib::create(name, &face));

    // The face asks three times, for the passed-on colour, its own colour and the update; the
    // refused colour asks for nothing. The edge adds one request for its curve style, at index 3,
    // and one for its colour, which makes five.
    ASSERT_EQ(mgr.requests.size(), 5u);
    EXPECT_EQ(mgr.requests[2].element, &face);
    EXPECT_TRUE(mgr.requests[3].line);
    // Items stand in the order in which their elements first asked, so the face comes before the
    // edge, and repeated requests update an item in place.
    ASSERT_EQ(mgr.styledItems().size(), 2u);
    const St_StyledItemRequest& f = mgr.styledItems()[0];
    EXPECT_EQ(f.element, &face);
    EXPECT_EQ(f.red, 0.75);
    EXPECT_FALSE(f.hasLine);
    const St_StyledItemRequest& e = mgr.styledItems()[1];
    EXPECT_EQ(e.element, &edge);
    EXPECT_TRUE(e.hasColour);
    // The style comes from the later colour request, although the curve style had created the item
    // first. Neither request may erase what the other stored.
    EXPECT_EQ(e.style, St_StyleKind::Curve);
    EXPECT_EQ(e.blue, 1.0);
    EXPECT_TRUE(e.hasLine);
    EXPECT_EQ(e.thickness, 0.35);
    EXPECT_EQ(e.font, 3);
}

TEST(StyledItems, NoneWhileAFileIsRead) {
    RecordingManager mgr;
    // The flag holds back only the requests. Attributes are still attached to elements of both
    // classes, as the colour queries below confirm.
    mgr.setReadFlag(true);
    TypedElement face(DataType_Surface), edge(DataType_Curve);
    St_SurfColour c;
    c.set = true;
    face.useColorElm(&c);
    edge.useCurveProp(1.0, 0);
    St_GenericDataElement g(Zr_String("FOO"));
    g.setAttrib(colourAttrib(&g, 1.0, true));
    double r = 0, gg = 0, b = 0;
    EXPECT_TRUE(face.getColor(r, gg, b));
    EXPECT_TRUE(g.getColor(r, gg, b));
    EXPECT_TRUE(mgr.requests.empty());
    EXPECT_TRUE(mgr.styledItems().isEmpty());
    // After the read the same attributes do ask.
    mgr.setReadFlag(false);
    edge.useCurveProp(2.0, 1);
    // Only the new curve style is requested. The colours attached while the flag was set are not
    // caught up on when it is cleared.
    EXPECT_EQ(mgr.requests.size(), 1u);
}

TEST(StyledItems, PurgeForgetsEverythingFiled) {
    CleanManager clean;
    St_MechDesGeomPresRepMgr& mgr = St_MechDesGeomPresRepMgr::instance();
    TypedElement rep(DataType_ShapeRep), face(DataType_Surface);
    mgr.insMechDesRep(&rep);
    mgr.insMechDesRep(&rep);
    mgr.insMechDesRep(nullptr);
    // Inserting the same representation twice keeps one entry, and a null pointer is ignored.
    EXPECT_EQ(mgr.mechDesReps().size(), 1u);
    face.setAttrib(colourAttrib(&face, 1.0, true));
    EXPECT_EQ(mgr.styledItems().size(), 1u);
    mgr.purge();
    EXPECT_TRUE(mgr.mechDesReps().isEmpty());
    EXPECT_TRUE(mgr.styledItems().isEmpty());
    EXPECT_EQ(mgr.styledItemFor(&face), nullptr);

    St_DraughtingModelRepMgr& dm = St_DraughtingModelRepMgr::instance();
    // This manager is a second process-wide object with its own contents and read flag, which
    // CleanManager does not cover. The test therefore purges it by hand at both ends.
    dm.purge();
    EXPECT_FALSE(dm.isPresent());
    dm.insDraughtingModelRep(nullptr);
    EXPECT_FALSE(dm.isPresent());
    dm.insDraughtingModelRep(&rep);
    dm.insDraughtingModelRep(&rep);
    EXPECT_TRUE(dm.isPresent());
    EXPECT_EQ(dm.draughtingModels().size(), 1u);
    // The flag outlives the test, so its value is saved here and put back after the check.
    const bool flag = dm.getReadFlag();
    dm.setReadFlag(true);
    EXPECT_TRUE(dm.getReadFlag());
    dm.setReadFlag(flag);
    dm.purge();
    EXPECT_FALSE(dm.isPresent());
}

// --- visitors of the attribute stage ------------------------------------------------------

using VisitOp = void (St_DataCallBack::*)(int, const St_BRepItem*);

// A tag that reports itself through one visitor operation with a given id.
class ReportingTag : public St_EntityTag {
public:
    ReportingTag(VisitOp op, int id) : op_(op), id_(id) {}
    void traverse(St_DataCallBack* visitor) const override {
        // The tag passes itself as the visited item, which lets the test compare the recorded
        // pointer with the tag's address.
        if (visitor) (visitor->*op_)(id_, this);
    }

private:
    VisitOp op_;
    int id_;
};

class SolidBody : public St_BodyTag {
public:
    // These two overrides supply what an instance needs; the lump test uses only the body's id,
    // address and attributes.
    bool isFree() const override { return false; }
    void GetDocumentName(TARVString&) const override {}
};

class TestLump : public St_LumpTag {
public:
    explicit TestLump(St_BodyTag* body) : body_(body) {}
    St_BodyTag* GetBody() const override { return body_; }
    void traverse(St_DataCallBack* visitor) const override {
        // The visitor gets the id of the body, not that of the lump, or -1 when there is no body.
        // The lump itself goes along as the item, so the visitor has to fetch the body from it.
        if (visitor) visitor->doLump(body_ ? body_->getID() : -1, this);
    }

private:
    St_BodyTag* body_;
};

TEST(AttributeVisitors, EachKindIsRecordedWhereTheAttributeStageLooks) {
    // The slot tells which getter of St_AttribCallBack must answer: getElement, getFreeSurf or
    // getFreeCurveEdge.
    enum Slot { Primary, FreeSurf, FreeEdge };
    const struct {
        const char* op;
        VisitOp call;
        // Several operations share a code: a face and the surfaces all give 5, while an edge, a
        // trimmed curve and a free curve edge give 3. The code alone does not tell which operation
        // was called.
        int code;
        Slot slot;
    } cases[] = {
        {"shell", &St_DataCallBack::doShell, 6, Primary},
        {"shape container", &St_DataCallBack::doShapeContainer, 9, Primary},
        {"curve-bounded surface", &St_DataCallBack::doCrvBndedSrf, 5, Primary},
        {"shape representation", &St_DataCallBack::doBrepShapeRep, 10, Primary},
        {"rectangular trimmed surface", &St_DataCallBack::doRectTrimSrf, 5, Primary},
        {"free surface", &St_DataCallBack::doFreeSurf, 5, FreeSurf},
        {"free curve edge", &St_DataCallBack::doFreeCurveEdge, 3, FreeEdge},
        {"body", &St_DataCallBack::doBody, 7, Primary},
        {"trimmed curve", &St_DataCallBack::doTrimCurve, 3, Primary},
        {"free point", &St_DataCallBack::doFreePoint, 1, Primary},
        {"vertex", &St_DataCallBack::doVertex, 2, Primary},
        {"face", &St_DataCallBack::doFace, 5, Primary},
        {"edge", &St_DataCallBack::doEdge, 3, Primary},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.op);
        ReportingTag tag(c.call, 17);
        St_EntityTypeCallBack type;
        tag.traverse(&type);
        EXPECT_EQ(type.getType(), c.code);
        EXPECT_EQ(type.getElement(), &tag);
        St_AttribCallBack attrib;
        tag.traverse(&attrib);
        EXPECT_EQ(attrib.getId(), 17);
        // Exactly one of the three getters may answer with the tag. Free surfaces and free curve
        // edges leave getElement null, so code that reads only the element would miss them.
        EXPECT_EQ(attrib.getElement(), c.slot == Primary ? &tag : nullptr);
        EXPECT_EQ(attrib.getFreeSurf(), c.slot == FreeSurf ? &tag : nullptr);
        EXPECT_EQ(attrib.getFreeCurveEdge(), c.slot == FreeEdge ? &tag : nullptr);
    }
    St_EntityTypeCallBack fresh;
    EXPECT_EQ(fresh.getType(), 0);
    EXPECT_EQ(fresh.getElement(), nullptr);
    // Visited twice, the last kind stands.
    ReportingTag face(&St_DataCallBack::doFace, 1), edge(&St_DataCallBack::doEdge, 2);
    face.traverse(&fresh);
    edge.traverse(&fresh);
    EXPECT_EQ(fresh.getType(), 3);
    EXPECT_EQ(fresh.getElement(), &edge);
    St_AttribCallBack none;
    EXPECT_EQ(none.getId(), -1);
    EXPECT_EQ(none.getElement(), nullptr);
}

TEST(AttributeVisitors, ALumpAnswersWithItsBody) {
    SolidBody body;
    body.setID(12);
    TestLump lump(&body);
    St_AttribCallBack attrib;
    lump.traverse(&attrib);
    EXPECT_EQ(attrib.getElement(), &body);
    // The id is left as it was.
    EXPECT_EQ(attrib.getId(), -1);
    // A lump has a kind of its own and stands for its body.
    St_EntityTypeCallBack type;
    lump.traverse(&type);
    // The two answers refer to different objects: the code 8 describes the lump, while the element
    // returned with it is the body.
    EXPECT_EQ(type.getType(), 8);
    EXPECT_EQ(type.getElement(), &body);

    // The body's attributes are what the stage then reads.
    St_ColourAttrib proto;
    proto.setColor(0.5, 0.25, 0.125);
    body.setAttrib(St_Attrib::create(proto, &body));
    double r = 0, g = 0, b = 0;
    // The query runs on the body reached through the visitor, although the colour was attached
    // after the visit. The visitor holds the element itself and not a picture of its attributes.
    ASSERT_TRUE(attrib.getElement()->getColor(r, g, b));
    EXPECT_EQ(g, 0.25);

    TestLump orphan(nullptr);
    St_AttribCallBack none;
    orphan.traverse(&none);
    EXPECT_EQ(none.getElement(), nullptr);
    EXPECT_EQ(none.getId(), -1);
}

} // namespace
