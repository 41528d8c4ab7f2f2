/*
 * Maps the relationship records that place one representation relative to another, and answers
 * what the rest of the program asks of them: which representation stands on which side, which one
 * is a B-rep, and which transformation joins them. While references resolve, a context-dependent
 * element makes itself known to its product definition shape. After that its relationship can be
 * searched for the transformation part, and an item-defined transformation turns its two
 * placements into one morph. Written and read complex relationships are stored differently, so the
 * lookups try both forms. Referenced elements are held as plain pointers and are not deleted here.
 */
#include "st_reprelation.h"

#include "st_assembly_usage.h"
#include "Zr_ErrMgr.h"
#include "st_generic.h"
#include "st_placement.h"
#include "st_prodshape.h"
#include "st_product.h"
#include "st_shaperep.h"
#include "st_subscalar.h"

#include <cstring>
#include <utility>

namespace {

// Null elements and elements without a name, such as complex instances, match nothing. The
// comparison treats both names alike, so callers may also pass two long names to accept either of
// two entities.
bool named(const St_DataElement* e, const char* longName, const char* shortName) {
    const char* n = e ? e->name() : nullptr;
    if (!n) return false;
    return (longName && std::strcmp(n, longName) == 0) || (shortName && std::strcmp(n, shortName) == 0);
}

// The parameter list of a generic element, or null.
const St_Value* valuesOf(const St_DataElement* e) {
    // A typed element gives null here, which St_RepresentationName uses to switch to the element's
    // parameter rows. The list check lets callers index the result.
    const auto* g = dynamic_cast<const St_GenericDataElement*>(e);
    return g && g->values().kind() == St_Value::List ? &g->values() : nullptr;
}

// The first part of a read complex instance named long or short.
St_DataElement* complexPart(const St_DataElement* e, const char* longName, const char* shortName) {
    const auto* g = dynamic_cast<const St_GenericDataElement*>(e);
    return g ? g->findPart(longName, shortName) : nullptr;
}

// The target of reference value i of a generic element.
St_DataElement* rawReference(const St_DataElement* e, size_t i) {
    const St_Value* values = valuesOf(e);
    // A short record must not be indexed past its end: index 3 of a list with three values gives
    // null.
    if (!values || i >= values->size()) return nullptr;
    return (*values)[i].target();
}

} // namespace

// --- simple relationships ---------------------------------------------------------

ST_TABLE(St_RepRelation,
    ST_ROW(St_String, name_),
    ST_OPT(St_String, description_),
    ST_ROW(St_Reference, rep1_),
    ST_ROW(St_Reference, rep2_));

St_RepRelation::St_RepRelation(St_DataElement* rep1, St_DataElement* rep2) : rep1_(rep1), rep2_(rep2) {}

ST_TABLE(St_ShpRepRelation,
    ST_ROW(St_String, name_),
    ST_OPT(St_String, description_),
    ST_ROW(St_Reference, rep1_),
    ST_ROW(St_Reference, rep2_));

St_ShpRepRelation::St_ShpRepRelation(Zr_String name, Zr_String description, St_DataElement* rep1, St_DataElement* rep2)
    : name_(std::move(name)), description_(std::move(description)), rep1_(rep1), rep2_(rep2) {}

// Only the two long names are compared; a null representation counts as no B-rep.
bool St_IsBRepRepresentation(const St_DataElement* rep) {
    return named(rep, St_BrepShapeRep::kLongName, St_AdvBRepShape::kLongName);
}

St_DataElement* St_ShpRepRelation::getNonBRepRep() const {
    const bool b1 = St_IsBRepRepresentation(rep1_);
    const bool b2 = St_IsBRepRepresentation(rep2_);
    // Null can also come from the last return: a side that is not set counts as no B-rep, so an
    // unset rep_1 beside a B-rep rep_2 is returned as null.
    if (b1 && b2) return nullptr;
    return b1 ? rep2_ : rep1_;
}

St_DataElement* St_ShpRepRelation::getBRepRep() const {
    if (St_IsBRepRepresentation(rep2_)) return rep2_;
    if (St_IsBRepRepresentation(rep1_)) return rep1_;
    return nullptr;
}

St_DataElement* St_ShpRepRelation::getOtherRep(const St_DataElement* rep) const {
    // Without this test a null argument would match a side that is not set, and the opposite side
    // would be returned as its partner.
    if (!rep) return nullptr;
    if (rep1_ == rep) return rep2_;
    if (rep2_ == rep) return rep1_;
    return nullptr;
}

// --- parts of complex relationships -------------------------------------------------

ST_TABLE(St_RepRelWthTrns,
    ST_ROW(St_Reference, transformation_));

St_RepRelWthTrns::St_RepRelWthTrns(St_DataElement* transformation) : transformation_(transformation) {}

ST_EMPTY_TABLE(St_ShpRepRelForCompInst);

ST_TABLE(St_RepRelCompInst,
    ST_ROW(St_Parts, parts_));

St_RepRelCompInst::St_RepRelCompInst(St_DataElement* part1, St_DataElement* part2, St_DataElement* part3) {
    for (St_DataElement* p : {part1, part2, part3})
        if (p) parts_.append(p);
}

St_DataElement* St_RepRelCompInst::findPart(const char* longName, const char* shortName) const {
    // The order of the parts decides, not the kind of name: an earlier part matching by long name
    // wins over a later one matching by short name.
    for (St_DataElement* p : parts_) {
        if (!p) continue;
        const char* s = p->getShortName();
        const char* n = p->name();
        if (shortName && s && std::strcmp(s, shortName) == 0) return p;
        if (longName && n && std::strcmp(n, longName) == 0) return p;
    }
    return nullptr;
}

// --- context-dependent shape representation ---------------------------------------------

ST_TABLE(St_CtxDpShpRep,
    ST_ROW(St_Reference, relation_),
    ST_ROW(St_Reference, shape_));

St_CtxDpShpRep::St_CtxDpShpRep(St_DataElement* representationRelation, St_DataElement* representedProductRelation)
    : relation_(representationRelation), shape_(representedProductRelation) {}

void St_CtxDpShpRep::idCallback(St_Reader*, St_DataElement* target) {
    // The relationship's reference can arrive here too, so the target is compared with shape_
    // first; shape_ must already hold the resolved element for the link to be made.
    if (!target || target != shape_) return;
    if (auto* shape = dynamic_cast<St_ProductDefinitionShape*>(target)) shape->setCtxDpShpRep(this);
}

St_ProductDefinitionShape* St_CtxDpShpRep::getProdDefShape() const { return dynamic_cast<St_ProductDefinitionShape*>(shape_); }

St_RepRelWthTrns* St_CtxDpShpRep::findRepRelWthTrns() const {
    const char* const kLong = St_RepRelWthTrns::kLongName;
    const char* const kShort = St_RepRelWthTrns::kShortName;
    // A written relationship holds its parts as elements, while a read one is a generic element
    // searched through complexPart. An unset relation_ fails both casts and gives null.
    if (const auto* written = dynamic_cast<const St_RepRelCompInst*>(relation_))
        return dynamic_cast<St_RepRelWthTrns*>(written->findPart(kLong, kShort));
    return dynamic_cast<St_RepRelWthTrns*>(complexPart(relation_, kLong, kShort));
}

// Walks from this element to its shape, on to the assembly usage, and from there to the two
// definitions; a missing link ends it with nothing renamed. With rep_1 named BOLT and rep_2 named
// FRAME, the component becomes BOLT and the assembly FRAME.
void St_CtxDpShpRep::updateProductNames() {
    const St_ProductDefinitionShape* shape = getProdDefShape();
    const St_NxtAssmUsage* usage = shape ? shape->getNxtAssmUsage() : nullptr;
    if (!usage) return;
    St_DataElement* rep1 = nullptr;
    St_DataElement* rep2 = nullptr;
    if (!St_RelationReps(relation_, rep1, rep2)) return;
    const Zr_String name1 = St_RepresentationName(rep1);
    const Zr_String name2 = St_RepresentationName(rep2);
    if (!name1.isEmpty())
        if (St_ProductDefinition* related = usage->getRelatedDefinition()) related->setNameStr(name1.c_str());
    if (!name2.isEmpty())
        if (St_ProductDefinition* relating = usage->getRelatingDefinition()) relating->setNameStr(name2.c_str());
}

// --- item-defined transformation --------------------------------------------------------

ST_TABLE(St_ItemDefTrns,
    ST_ROW(St_String, name_),
    ST_OPT(St_String, description_),
    ST_ROW(St_Reference, item1_),
    ST_ROW(St_Reference, item2_));

St_ItemDefTrns::St_ItemDefTrns(St_DataElement* item1, St_DataElement* item2) : item1_(item1), item2_(item2) {}

bool St_ItemDefTrns::getMorph(TARVMorph3D& out) const {
    // Set before any exit, so a caller that ignores a false result still holds the identity.
    out = TARVMorph3D(1.0);
    TARVMorph3D m1, m2;
    St_DataElement* const items[2] = {item1_, item2_};
    TARVMorph3D* const morphs[2] = {&m1, &m2};
    for (int k = 0; k < 2; ++k) {
        // An omitted item keeps its default-constructed morph, which has to be the identity for
        // the product below to hold.
        if (!items[k]) continue;
        if (!St_IsAxis2Placement3d(items[k])) {
            const char* kind = items[k]->name();
            TARVWarning::Printf("Entity #%d: transform_item_%d (#%d) is %s, not an AXIS2_PLACEMENT_3D; the transformation "
                                "is taken as the identity",
                                getID(), k + 1, items[k]->getID(), kind && *kind ? kind : "a complex instance");
            return false;
        }
        St_PlacementMorph(items[k], *morphs[k]);
    }
    TARVMorph3D inverse;
    // Only item_1 needs an inverse; item_2 is used as it is.
    if (!m1.inverse(inverse)) {
        TARVWarning::Printf("Entity #%d: transform_item_1 cannot be inverted; the transformation is taken as the identity",
                            getID());
        return false;
    }
    // The inverse acts first, then item_2's morph. For unrotated placements at (10,0,0) and
    // (0,5,0) with length scale 1, the result translates by (-10,5,0), which takes the first
    // origin to the second.
    out = m2.multiply(inverse);
    return true;
}

// --- sides and names -------------------------------------------------------------------

bool St_RelationReps(St_DataElement* relation, St_DataElement*& rep1, St_DataElement*& rep2) {
    // Cleared first, so every false return leaves both sides null.
    rep1 = rep2 = nullptr;
    if (!relation) return false;
    if (const auto* r = dynamic_cast<const St_RepRelation*>(relation)) {
        rep1 = r->getRep1();
        rep2 = r->getRep2();
        return true;
    }
    if (const auto* r = dynamic_cast<const St_ShpRepRelation*>(relation)) {
        rep1 = r->getRep1();
        rep2 = r->getRep2();
        return true;
    }
    St_DataElement* part = nullptr;
    // Tested before isGeneric(), because a written instance also answers true there but is no
    // St_GenericDataElement, so complexPart would find nothing in it.
    if (const auto* written = dynamic_cast<const St_RepRelCompInst*>(relation)) {
        part = written->findPart(St_RepRelation::kLongName, St_RepRelation::kShortName);
    } else if (relation->isGeneric()) {
        const char* n = relation->name();
        if (n && *n) {
            // A simple record read as a generic element.
            if (named(relation, St_RepRelation::kLongName, St_ShpRepRelation::kLongName)) part = relation;
        } else {
            // The sides come from the REPRESENTATION_RELATIONSHIP part, since the
            // SHAPE_REPRESENTATION_RELATIONSHIP part of a complex instance has no parameters.
            part = complexPart(relation, St_RepRelation::kLongName, St_RepRelation::kShortName);
        }
    }
    if (!part) return false;
    if (const auto* r = dynamic_cast<const St_RepRelation*>(part)) {
        rep1 = r->getRep1();
        rep2 = r->getRep2();
        return true;
    }
    if (!valuesOf(part)) return false;
    // Raw values: name, description, rep_1, rep_2.
    rep1 = rawReference(part, 2);
    // A list with fewer than four values still returns true, with the missing side null, so
    // callers must test each side.
    rep2 = rawReference(part, 3);
    return true;
}

Zr_String St_RepresentationName(St_DataElement* rep) {
    if (!rep) return Zr_String("");
    if (const St_Value* values = valuesOf(rep)) {
        if (values->size() == 0 || (*values)[0].kind() != St_Value::String) return Zr_String("");
        // A generic string keeps its apostrophes doubled; the typed string
        // slots hold them single.
        const std::string_view t = (*values)[0].text();
        Zr_String text;
        text.clear();
        // Each doubled apostrophe is appended once and its twin skipped: O''RING becomes O'RING. A
        // single apostrophe is kept.
        for (size_t i = 0; i < t.size(); ++i) {
            text.append(t[i]);
            if (t[i] == '\'' && i + 1 < t.size() && t[i + 1] == '\'') ++i;
        }
        return text;
    }
    // A typed element's first row, when it is a text.
    auto* typed = dynamic_cast<St_SupElement*>(rep);
    const St_ParamRow* rows = typed ? typed->getRows() : nullptr;
    // The code must be checked before the field is read as text, because the first row of other
    // elements may be a reference or a number.
    if (!rows || rows[0].code != St_String || !rows[0].field) return Zr_String("");
    const Zr_String text = St_TextOf(rows[0], rows[0].field(typed));
    return text.isNull() ? Zr_String("") : text;
}
