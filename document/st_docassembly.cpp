// The components of a written assembly: a child document placed in this
// one, as context-dependent shape representations with product structure
// or as mapped items (st_document.h).
#include "st_document.h"

#include "TARVAssemblyExporter.h"
#include "TARVOptions.h"
#include "TARVStringISO1030321.h"
#include "st_assembly_usage.h"
#include "st_contexts.h"
#include "st_optiondoc.h"
#include "st_placement.h"
#include "st_prodshape.h"
#include "st_product.h"
#include "st_repitems.h"
#include "st_reprelation.h"
#include "st_shaperep.h"

#include <cmath>
#include <cstdio>
#include <unordered_set>

namespace {

// The host string in the file's string form.
Zr_String fileForm(const TARVString& text) {
    // An empty host text gives "" without calling the converter, so callers can test the result
    // with isEmpty() to tell whether a name was given.
    Zr_String out("");
    if (text.length() != 0) TARVStringISO1030321Writer::ConvertToASCII(text, out);
    return out;
}

// Joins the prefix and the decimal number, for example "NAUO" and 5 to "NAUO5". snprintf cuts
// anything beyond 31 characters; the two short prefixes used below leave ample room for every int.
Zr_String numbered(const char* prefix, int32_t n) {
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, "%s%d", prefix, static_cast<int>(n));
    return Zr_String(buffer);
}

// The body representations of the child's bodies, each once, in body order.
TARVDynamicArray<St_BodyTag*> placedBodies(const St_DocumentTag& child) {
    // Two bodies count as one when they share the same representation pointer; the first of them
    // stays. A child whose bodies all lack a representation gives an empty list, which the callers
    // treat as nothing to place.
    TARVDynamicArray<St_BodyTag*> out;
    for (St_BodyTag* body : child.getSolids()) {
        if (!body || !body->getBrep()) continue;
        bool known = false;
        for (St_BodyTag* b : out) known = known || b->getBrep() == body->getBrep();
        if (!known) out.append(body);
    }
    return out;
}

} // namespace

St_AssemblyCounters& St_DocumentTag::assemblyCounters() {
    // Made at the first request, so a document that never has to invent a name carries no
    // counters.
    if (!counters_) counters_ = std::make_shared<St_AssemblyCounters>();
    return *counters_;
}

void St_DocumentTag::keep(St_DataElement* element) {
    // A null is passed over, so callers can hand on optional parts untested. Duplicates are not
    // looked for: keep each new element once.
    if (element) made_.push_back(element);
}

void St_DocumentTag::keepPlacement(St_DataElement* placement) {
    if (auto* op = dynamic_cast<St_CarTransfOperator*>(placement)) {
        // A placement consists of several elements, and each must be recorded by itself. Axes that
        // were never set are null and are dropped by keep().
        for (St_DataElement* e : std::initializer_list<St_DataElement*>{op, op->axis1, op->axis2, op->localOrigin,
                                                                        op->axis3})
            keep(e);
        return;
    }
    auto* p = dynamic_cast<St_Axis2Placement3d*>(placement);
    if (!p) return;
    keep(p);
    keep(p->location);
    keep(p->axis);
    keep(p->refDirection);
}

// Chooses how a transformation is written. The scale is multiplied into the columns first, so
// their lengths show the true scaling: unit columns with scale 2 give three lengths of 2, which is
// uniform, and an operator with scale 2 results. The result and its points and directions are
// already kept; callers must not keep them again.
St_DataElement* St_DocumentTag::placementOf(const TARVMorph3D& morph) {
    TARVPoint3D c[3];
    for (int k = 0; k < 3; ++k) c[k] = morph.getColumn(k) * morph.getScale();
    const double s = c[0].Length();
    // The other two lengths are compared with the first relative to its size, so very small and
    // very large scales are judged alike. A zero or non-finite first column is not uniform.
    const bool uniform = std::isfinite(s) && s > 0.0 && std::fabs(c[1].Length() - s) <= 1e-9 * s &&
                         std::fabs(c[2].Length() - s) <= 1e-9 * s;
    const TARVPoint3D& t = morph.getTranslation();
    // An axis placement has no scale of its own, so it serves when the scale is 1 within 1e-12.
    // Unequal columns come here too, since an operator carries a single scale. Past this branch s
    // is finite and positive, and the division below is defined.
    if (!uniform || std::fabs(s - 1.0) <= 1e-12) {
        auto* placement = new St_Axis2Placement3d(TARVMorph3D(c[0], c[1], c[2], t, 1.0));
        keepPlacement(placement);
        return placement;
    }
    auto* op = new St_CarTransfOperator();
    // The length moves from the axes to the operator's scale: a column (0, 0, 2) becomes the
    // direction (0, 0, 1) with scale 2.
    const TARVPoint3D a1 = c[0] * (1.0 / s), a2 = c[1] * (1.0 / s), a3 = c[2] * (1.0 / s);
    op->axis1 = new St_Direction(a1.x(), a1.y(), a1.z());
    op->axis2 = new St_Direction(a2.x(), a2.y(), a2.z());
    op->localOrigin = new St_Point(t.x(), t.y(), t.z());
    op->setScale(s);
    op->axis3 = new St_Direction(a3.x(), a3.y(), a3.z());
    keepPlacement(op);
    return op;
}

St_DataElement* St_DocumentTag::componentPlacement(const TARVAssemblyComponentTransform& transform) {
    // Must stand before the write factor is read and live until the placement is made.
    const UnitScope units(*this, UnitHalf::Write);
    const double factor = TARVOptionUtils::GetDoubleValue(St_OptionDoc::WriteFactor, 1.0);
    const TARVMorph3D given = transform.ToMorph();
    const TARVPoint3D& t = given.getTranslation();
    // Only the translation is a length and takes the unit factor; the columns and the scale are
    // plain ratios. With a factor of 0.001, a shift of (250, 0, 0) becomes (0.25, 0, 0) while a
    // scale of 2 stays 2.
    return placementOf(TARVMorph3D(given.getColumn(0), given.getColumn(1), given.getColumn(2),
                                   TARVPoint3D(t.x() * factor, t.y() * factor, t.z() * factor), given.getScale()));
}

// Writes one occurrence of a child in a parent. The product side is a usage from parent to child
// definition with its shape; the geometry side is a relationship from child to parent
// representation with a transformation. The context-dependent representation ties both sides
// together. Call it once per occurrence, with the same child definition and representation each
// time.
void St_DocumentTag::occurrenceChain(St_ProductDefinition* parentDefinition, St_ProductDefinition* childDefinition,
                                     St_DataElement* childRep, St_DataElement* parentRep, St_DataElement* origin,
                                     St_DataElement* placement, const Zr_String& instanceName,
                                     St_AssemDefTag* childAssembly, const Zr_String& definitionName) {
    // The counter moves only when no instance name is given, so named occurrences leave no gaps in
    // the numbering.
    const Zr_String name =
        instanceName.isEmpty() ? numbered("NAUO", ++assemblyCounters().occurrences) : instanceName;
    auto* usage = new St_NxtAssmUsage(parentDefinition, childDefinition);
    usage->setIdNameDescription(name, name, name);
    auto* shape = new St_ProductDefinitionShape(Zr_String("NAUO-PROD-DEF"), Zr_String("NAUO-PROD-DEF"), usage);
    // A scaled placement, an operator, is the relationship's transformation
    // itself (taken from the child's coordinate system): an item defined
    // transformation goes from one axis placement to another.
    St_DataElement* transformation = nullptr;
    if (auto* op = dynamic_cast<St_CarTransfOperator*>(placement)) {
        // Stays the identity when the origin is not an axis placement; the operator is then used
        // unchanged.
        TARVMorph3D from;
        const auto* frame = dynamic_cast<St_Axis2Placement3d*>(origin);
        if (frame) from = frame->getMorph(1.0);
        // The inverse first takes a point out of the child's coordinate system, then the operator
        // scales and places it. With the child's system at x = 10 and an operator of scale 2
        // without shift, x = 12 goes to 2 and then to 4. placementOf() keeps what it makes, so
        // nothing is kept here.
        transformation = from.isIdentity() ? op : placementOf(op->getMorph(1.0).multiply(from.inverse()));
    } else {
        // Origin and placement stand in the same order as child and parent in the relationship
        // below; swapping one pair alone would invert the placement.
        transformation = new St_ItemDefTrns(origin, placement);
        keep(transformation);
    }
    auto* relation = new St_RepRelation(childRep, parentRep);
    auto* withTransformation = new St_RepRelWthTrns(transformation);
    auto* shapeRelation = new St_ShpRepRelForCompInst();
    // The three parts form one complex instance: which representations, by what transformation,
    // and that the relation is a shape relation. The parts are kept singly along with the whole.
    auto* complex = new St_RepRelCompInst(relation, withTransformation, shapeRelation);
    auto* cdsr = new St_CtxDpShpRep(complex, shape);
    for (St_DataElement* e : std::initializer_list<St_DataElement*>{usage, shape, relation, withTransformation,
                                                                    shapeRelation, complex, cdsr})
        keep(e);
    ctxDpShpReps_.append(cdsr);
    // Only sub-assemblies are renamed here. A part made of bodies passes null, as its name already
    // went into its product entities and representation.
    if (childAssembly && !definitionName.isEmpty()) childAssembly->setNameStr(definitionName.c_str());
    topLevel_.append(cdsr);
}

// Gives the representation that components are added to, looking for an existing one before making
// it. The mapped form needs only a list of items; the context-dependent form also needs a product
// definition, a coordinate system and a context, because occurrences refer to them.
St_BrepShapeRep* St_DocumentTag::assemblyRepresentation(bool contextDependent) {
    if (!contextDependent) {
        St_BrepShapeRep* rep = definitions_.isEmpty() ? nullptr : dynamic_cast<St_BrepShapeRep*>(definitions_[0]);
        if (rep) return rep;
        rep = new St_AdvBRepShape();
        keep(rep);
        const Zr_String own = fileForm(assemblyName_);
        if (!own.isEmpty()) rep->setNameStr(own.c_str());
        appendAssembly(rep);
        return rep;
    }
    // The first definition with product structure and a coordinate system.
    for (St_AssemDefTag* d : definitions_) {
        auto* rep = dynamic_cast<St_BrepShapeRep*>(d);
        if (rep && rep->getProductDef() && rep->getCoordSystem()) return rep;
    }
    // createDummyCtxt() reads the tolerance and unit factors from options and opens no unit scope
    // itself, so the scope has to be open before the call.
    const UnitScope units(*this, UnitHalf::Write);
    St_UniversalRepContext* context = createDummyCtxt();
    auto* rep = new St_ShapeRepresentation();
    keep(rep);
    // The assembly's own system is the identity, so component placements are measured directly
    // from its origin.
    auto* identity = new St_Axis2Placement3d(TARVMorph3D(1.0));
    keepPlacement(identity);
    rep->setDefaultCSys(identity);
    rep->setUniversalRepContext(context);
    Zr_String name = fileForm(assemblyName_);
    if (name.isEmpty()) name = numbered("ASSEM", ++assemblyCounters().assemblies);
    rep->setNameStr(name.c_str());
    // The product records go straight to the top level of this document. A placed part instead
    // collects its records in a list of its own, so that further parents can take them over.
    St_ProductDefinitionShape* shape = createProductEntities(topLevel_, name);
    rep->setProductDef(shape ? shape->getProductDefinition() : nullptr);
    auto* sdr = new St_ShapeDefRepresentation(shape, rep);
    keep(sdr);
    topLevel_.append(sdr);
    appendAssembly(rep);
    return rep;
}

QELMResult St_DocumentTag::AddAssemblyComponent(St_DocumentTag* child, const TARVAssemblyComponentTransform& transform,
                                                const TARVRGBColor* colour, const TARVString& definitionName,
                                                const TARVString& instanceName) {
    // The option chooses the form of the whole component; without it, context-dependent
    // representations are written.
    if (TARVOptionUtils::GetBoolValue(St_OptionDoc::WriteAssemAsCtxtDepShapeRep, true))
        return AddCtxtDepShpRepAssemblyComponent(child, transform, colour, definitionName, instanceName);
    if (!child || child == this) return QELMResult(QELMResult::NotDone);
    const TARVDynamicArray<St_BodyTag*> bodies = placedBodies(*child);
    const TARVDynamicArray<St_AssemDefTag*> assemblies = child->GetAssemblies();
    // Both refusals come before anything is changed: a child that is null, is this document
    // itself, or has nothing to place leaves the document as it was.
    if (bodies.isEmpty() && assemblies.isEmpty()) return QELMResult(QELMResult::NotDone);
    holdDocument(child);

    St_BrepShapeRep* parent = assemblyRepresentation(false);
    // Made once and shared by every mapped item of this call, while each map gets an origin of its
    // own.
    St_DataElement* placement = componentPlacement(transform);
    const Zr_String definition = fileForm(definitionName);
    const Zr_String instance = fileForm(instanceName);
    auto map = [&](St_BrepShapeRep* rep) {
        if (!definition.isEmpty()) rep->setNameStr(definition.c_str());
        // The origin is the identity, so the item's placement alone is the component's
        // transformation.
        auto* origin = new St_Axis2Placement3d(TARVMorph3D(1.0));
        keepPlacement(origin);
        auto* repMap = new St_RepMap(rep);
        repMap->mappingOrigin = origin;
        repMap->setFree(true);
        auto* item = new St_MappedItem(repMap, placement, instance);
        keep(repMap);
        keep(item);
        parent->addToNodeList(item);
    };
    for (St_BodyTag* body : bodies) {
        St_BrepShapeRep* rep = body->getBrep();
        if (!definition.isEmpty()) rep->setNameStr(definition.c_str());
        rep->useAttrib(nullptr);
        // A child added several times gives a mapped item each time, but its body is listed once.
        if (assemblyBodies_.find(body) < 0) assemblyBodies_.append(body);
        map(rep);
    }
    for (St_AssemDefTag* a : assemblies)
        if (auto* rep = dynamic_cast<St_BrepShapeRep*>(a)) map(rep);
    return QELMResult(QELMResult::Success);
}

QELMResult St_DocumentTag::AddCtxtDepShpRepAssemblyComponent(St_DocumentTag* child,
                                                             const TARVAssemblyComponentTransform& transform,
                                                             const TARVRGBColor*, const TARVString& definitionName,
                                                             const TARVString& instanceName) {
    // Tested here as well, because this method can also be called without passing through
    // AddAssemblyComponent().
    if (!child || child == this) return QELMResult(QELMResult::NotDone);
    const TARVDynamicArray<St_BodyTag*> bodies = placedBodies(*child);
    // Filtered before the test for emptiness, so a child whose definitions are all of another
    // kind, and which has no bodies, is refused.
    TARVDynamicArray<St_BrepShapeRep*> assemblies;
    for (St_AssemDefTag* a : child->GetAssemblies())
        if (auto* rep = dynamic_cast<St_BrepShapeRep*>(a)) assemblies.append(rep);
    if (bodies.isEmpty() && assemblies.isEmpty()) return QELMResult(QELMResult::NotDone);
    holdDocument(child);
    CopyAssemblyInfo(child);

    St_BrepShapeRep* parent = assemblyRepresentation(true);
    St_DataElement* csys = parent->getCoordSystem();
    St_ProductDefinition* parentDefinition = parent->getProductDef();
    St_DataElement* context = parent->getRepContext();
    // The component's placement, an item of the parent's representation,
    // made when something is placed by it.
    St_DataElement* placement = nullptr;
    // Called by the occurrences only. Bodies that become the parent's own shape never ask for it,
    // so no unused placement enters the parent; several occurrences of one call share the same
    // one.
    auto placed = [&]() {
        if (!placement) {
            placement = componentPlacement(transform);
            // An operator stands in the relationship, not among the items.
            if (!dynamic_cast<St_CarTransfOperator*>(placement)) parent->addToNodeList(placement);
        }
        return placement;
    };
    const Zr_String definition = fileForm(definitionName);
    const Zr_String instance = fileForm(instanceName);

    // The tolerance is 0, so only an exact identity makes the bodies the parent's own shape; a
    // shift of 1e-9 makes them a placed part. A child that also has sub-assemblies takes the other
    // branch even at the identity.
    if (!bodies.isEmpty() && assemblies.isEmpty() && transform.IsEqual(TARVAssemblyComponentTransform::Identity(), 0.0)) {
        // The parent's own shape: each body's representation related to the
        // parent's, once.
        for (St_BodyTag* body : bodies) {
            St_BrepShapeRep* bodyRep = body->getBrep();
            bool related = false;
            for (St_ShpRepRelation* r : shpRepRelations_)
                related = related || (r && r->getRep1() == parent && r->getRep2() == bodyRep);
            // Adding the same child at the identity again gives no second relationship. The test
            // relies on the parent being the first representation and the body's the second, as in
            // the constructor call below.
            if (related) continue;
            bodyRep->useAttrib(nullptr);
            if (!definition.isEmpty()) bodyRep->setNameStr(definition.c_str());
            auto* relation = new St_ShpRepRelation(Zr_String("NONE"), Zr_String("NONE"), parent, bodyRep);
            keep(relation);
            topLevel_.append(relation);
            shpRepRelations_.append(relation);
            if (assemblyBodies_.find(body) < 0) assemblyBodies_.append(body);
        }
    } else if (!bodies.isEmpty()) {
        // A reference into the child, so the product made for the first placement serves later
        // ones, in other parents too. Three placements of one child give one part representation
        // and three occurrences.
        PlacedPart& part = child->asComponent_;
        if (!part.rep) {
            // Made by this document, kept with the child for every parent.
            St_ProductDefinitionShape* shape = createProductEntities(part.records, definition);
            auto* rep = new St_ShapeRepresentation();
            keep(rep);
            if (!definition.isEmpty()) rep->setNameStr(definition.c_str());
            rep->setDefaultCSys(dynamic_cast<St_Axis2Placement3d*>(csys));
            rep->setUniversalRepContext(context);
            rep->setProductDef(shape ? shape->getProductDefinition() : nullptr);
            auto* sdr = new St_ShapeDefRepresentation(shape, rep);
            keep(sdr);
            part.records.append(sdr);
            for (St_BodyTag* body : bodies) {
                St_BrepShapeRep* bodyRep = body->getBrep();
                bodyRep->useAttrib(nullptr);
                auto* relation = new St_ShpRepRelation(Zr_String("NONE"), Zr_String("NONE"), rep, bodyRep);
                keep(relation);
                part.records.append(relation);
            }
            // A set rep marks the part as made, so it is filled in after the records are complete.
            // The origin is stored with it because later parents have coordinate systems of their
            // own, while the part keeps the one it was made with.
            part.rep = rep;
            part.definition = rep->getProductDef();
            part.origin = csys;
        }
        for (St_DataElement* e : part.records) {
            // A second placement in the same document finds the records present and adds none;
            // another parent document takes them all over. The relationships follow the same rule,
            // so each is listed once per document.
            if (!e || topLevel_.find(e) >= 0) continue;
            topLevel_.append(e);
            if (auto* relation = dynamic_cast<St_ShpRepRelation*>(e)) shpRepRelations_.append(relation);
        }
        for (St_BodyTag* body : bodies)
            if (assemblyBodies_.find(body) < 0) assemblyBodies_.append(body);
        occurrenceChain(parentDefinition, part.definition, part.rep, parent, part.origin, placed(), instance,
                        nullptr, definition);
    }
    for (St_BrepShapeRep* a : assemblies) {
        // A sub-assembly is placed from its own first axis placement, and from the parent's system
        // when it has none. Each sub-assembly gets its own occurrence; a given instance name is
        // shared by them, while an empty one gives each its own number.
        St_DataElement* origin = a->Get1stMorph();
        occurrenceChain(parentDefinition, a->getProductDef(), a, parent, origin ? origin : csys, placed(), instance,
                        a, definition);
    }
    return QELMResult(QELMResult::Success);
}

// Removes wrapper levels that hold nothing but one mapped item. At the identity the wrapped
// representation takes the wrapper's place; otherwise a new representation takes the inner items
// with combined placements. The walk repeats until a level holds more than that, and returns null
// for null.
St_AssemDefTag* St_DocumentTag::mappedRoot(St_AssemDefTag* definition) {
    const TARVAssemblyComponentTransform identity = TARVAssemblyComponentTransform::Identity();
    std::unordered_set<const St_AssemDefTag*> met; // looked up only
    // The set ends the walk when a definition comes up again, so representations that map each
    // other in a circle cannot loop forever.
    while (definition && met.insert(definition).second) {
        auto* rep = dynamic_cast<St_BrepShapeRep*>(definition);
        if (!rep) break;
        St_MappedItem* only = nullptr;
        bool other = false;
        for (St_DataElement* item : rep->getNodeList()) {
            if (dynamic_cast<St_Axis2Placement3d*>(item)) continue;
            auto* mapped = dynamic_cast<St_MappedItem*>(item);
            // A second mapped item, or an item that is neither placement nor mapped item, means
            // this level has content of its own and must stay. Without a mapped item, inner is
            // null and the walk stops as well.
            if (!mapped || only) other = true;
            else only = mapped;
        }
        auto* inner = only ? dynamic_cast<St_BrepShapeRep*>(only->getMappedRep()) : nullptr;
        if (other || !inner) break;
        const TARVAssemblyComponentTransform outer = TARVAssemblyComponentTransform::FromMorph(only->getMorph());
        if (outer.IsEqual(identity, 1e-12)) {
            definition = inner;
            continue;
        }
        auto* flat = new St_AdvBRepShape();
        keep(flat);
        // The new representation stands in for the wrapper, so it takes the wrapper's name rather
        // than the inner one's.
        if (const char* name = rep->getLabel()) flat->setNameStr(name);
        for (St_DataElement* item : inner->getNodeList()) {
            if (dynamic_cast<St_Axis2Placement3d*>(item)) continue;
            auto* mapped = dynamic_cast<St_MappedItem*>(item);
            // Only mapped items can take a combined placement. If the inner level holds anything
            // else, such as a body, the wrapper is returned as it is.
            if (!mapped || !mapped->getMappedRep()) return definition;
            const TARVAssemblyComponentTransform t =
                outer.Then(TARVAssemblyComponentTransform::FromMorph(mapped->getMorph()));
            St_DataElement* placement = placementOf(t.ToMorph());
            auto* origin = new St_Axis2Placement3d(TARVMorph3D(1.0));
            keepPlacement(origin);
            // Maps what the inner item maps, which leaves out the level between, and keeps that
            // item's label.
            auto* map = new St_RepMap(mapped->getMappedRep());
            map->mappingOrigin = origin;
            map->setFree(true);
            auto* placed = new St_MappedItem(map, placement, mapped->label);
            keep(map);
            keep(placed);
            flat->addToNodeList(placed);
        }
        // The new representation is examined in turn: if it has a single item, that level is
        // unwrapped too.
        definition = flat;
    }
    return definition;
}
