// The full load of a read document: repairs, free parts, the file unit, the
// assembly links and the solids handed to the host.
#include "st_document.h"

#include "st_assemblycreator.h"
#include "st_assemblytags.h"
#include "st_compoundbody.h"
#include "st_shapecontainer.h"
#include "st_optiondoc.h"
#include "st_shaperep.h"
#include "st_tags.h"

#include <string>
#include <utility>
#include <vector>

namespace {

bool optionTrue(const TARVOption* option) { return TARVOptionUtils::GetBoolValue(option, false); }

// The representation context of a definition, or null (a definition that is
// no shape representation has none).
const St_DataElement* contextOf(const St_AssemDefTag* definition) {
    const auto* rep = dynamic_cast<const St_BaseShapeRepresentation*>(definition);
    return rep ? rep->getRepContext() : nullptr;
}

// Of exactly two definitions with one free, an MDGPR that holds no assembly
// structure frees the other one too.
void freeLoneDefinition(const TARVDynamicArray<St_AssemDefTag*>& definitions, int& freeCount) {
    if (definitions.size() != 2 || freeCount != 1) return;
    St_AssemDefTag* first = definitions[0];
    St_AssemDefTag* second = definitions[1];
    if (!first || !second) return;
    auto isMdgpr = [](const St_AssemDefTag* d) {
        const char* shortName = d->getShortName();
        return shortName && std::string(shortName) == St_MechDesignGeomPresentRepresentation::kShortName;
    };
    St_AssemDefTag* mdgpr = nullptr;
    St_AssemDefTag* other = nullptr;
    if (isMdgpr(first)) {
        mdgpr = first;
        other = second;
    } else if (isMdgpr(second)) {
        mdgpr = second;
        other = first;
    } else {
        return;
    }
    if (other->isFree() || !mdgpr->isFree()) return;
    if (!mdgpr->GetSubReferences().isEmpty() || !mdgpr->GetPlacements().isEmpty()) return;
    other->setFree(true);
    freeCount = 2;
}

} // namespace

bool St_DocumentTag::load(std::FILE* stream, bool flag) {
    const UnitScope units(*this, UnitHalf::Read);
    if (!ParseAllRecords(stream, flag)) return false;
    // Only a successful parse marks the document as loaded.
    loaded_ = true;
    if (fullLoadDone_) {
        // A load after ClearEntities: the repairs, the free parts, the unit
        // and the root assemblies stand as the first load left them; only the
        // solids are collected again (the assemblies-as-free flag may have
        // changed), from an empty list so that none is handed over twice.
        solids_.clear();
        collectFreeBodies();
        repository_.setNewRecords(false);
        return true;
    }
    fullLoadDone_ = true;

    updateUnitData();
    for (St_BodyTag* body : bodies_)
        if (body) body->fix();
    // With colour import the styled items' colours, curve styles and layers
    // move onto the elements they style.
    if (optionTrue(TARVInternalOptionManager::GetOption(TARVOptionName::Zunto_Import_ColorTransfer))) presentation_.fix();
    if (optionTrue(St_OptionDoc::CreateMultiLumpBody)) formMultiLumpBodies();

    if (definitions_.size() == 1 && definitions_[0] && !definitions_[0]->isFree()) definitions_[0]->setFree(true);

    int freeCount = 0;
    std::vector<St_UnitRecord> census;
    for (const St_AssemDefTag* definition : definitions_) {
        if (!definition) continue;
        if (definition->isFree()) ++freeCount;
        if (const St_DataElement* context = contextOf(definition)) addUnitRecord(context, census);
    }
    freeLoneDefinition(definitions_, freeCount);

    // Free definitions lose their flag only when they are unrelated to a
    // top-level representation; without the product-structure index there
    // are none, and nothing is unrelated to an empty list.
    const TARVDynamicArray<St_AssemDefTag*> topLevelReps;
    chooseFileUnit(census, freeCount, topLevelReps);

    FixAssemblyLinks();

    for (size_t i = 0; i < bodies_.size();) {
        if (bodies_[i] && !bodies_[i]->isValidBody()) bodies_.remove(i);
        else ++i;
    }
    collectFreeBodies();
    repository_.setNewRecords(false);
    clearFilter();
    return true;
}

void St_DocumentTag::formMultiLumpBodies() {
    if (bodies_.isEmpty()) return;
    // The groups in the order their representations are first met.
    std::vector<std::pair<St_BrepShapeRep*, TARVDynamicArray<St_BodyTag*>>> groups;
    TARVHashMap<St_BrepShapeRep*, size_t> groupOf;
    for (St_BodyTag* body : bodies_) {
        St_BrepShapeRep* rep = body ? body->getBrep() : nullptr;
        if (!rep) continue;
        if (!groupOf.contains(rep)) {
            groupOf.put(rep, groups.size());
            groups.emplace_back(rep, TARVDynamicArray<St_BodyTag*>());
        }
        groups[*groupOf.get(rep)].second.append(body);
    }
    TARVHashList<St_BodyTag*> grouped;
    TARVDynamicArray<St_BodyTag*> made;
    for (auto& group : groups) {
        if (group.second.size() < 2) continue;
        auto* body = new TARVStepMultiLumpBody(group.second, true);
        // The representation owns the body from now on.
        group.first->ChangeBodies(group.second, body);
        for (St_BodyTag* member : group.second) grouped.add(member);
        made.append(body);
    }
    if (made.isEmpty()) return;
    TARVDynamicArray<St_BodyTag*> kept;
    for (St_BodyTag* body : bodies_)
        if (!body || !grouped.remove(body)) kept.append(body);
    for (St_BodyTag* body : made) kept.append(body);
    bodies_ = kept;
}

void St_DocumentTag::FixAssemblyLinks() {
    // Only the definitions present at the start; a definition appended
    // meanwhile is not visited.
    const size_t count = definitions_.size();
    for (size_t i = 0; i < count; ++i) {
        St_AssemDefTag* definition = definitions_[i];
        if (!definition) continue;
        definition->FixAssemblyStructure(partMap_);
        if (definition->isFree()) definition->syncAssemlyStructure();
    }
    // The parts made for the map take the document's next serials, in the
    // map's order (that of their items' serials).
    partMap_.forEach([this](St_BRepItem* const&, St_PartTag* const& part) {
        if (part && part->hashKey() == 0) part->setSerial(++elementSerial());
    });
    if (!assemblyCreator_) return;
    const TARVDynamicArray<St_AssemDefTag*> roots = assemblyCreator_->getRootAssemblies(bodyFilter_);
    if (roots.isEmpty()) return;
    // Every container settles its parts; none visits another.
    for (const auto& container : assemblyCreator_->containers()) container->FixAssemblyStructure(partMap_);
    // With a tree, a free definition that offers the host nothing (no body,
    // no component: a presentation representation, a bare frame) is no
    // root of it.
    for (St_AssemDefTag* definition : definitions_) {
        auto* rep = dynamic_cast<St_BrepShapeRep*>(definition);
        if (rep && rep->isFree() && rep->getBrepBodies().isEmpty() && rep->GetAllChild().isEmpty()) rep->setFree(false);
    }
    for (St_AssemDefTag* root : roots) appendAssembly(root);
}

void St_DocumentTag::collectFreeBodies() {
    const bool wholeParts = optionTrue(St_OptionDoc::WriteMultiLumpPart);
    for (St_BodyTag* body : bodies_) {
        if (!body || !(assemAsFree_ || body->isFree()) || !body->getBrep()) continue;
        if (!body->isCompound()) {
            solids_.append(body);
        } else if (wholeParts && body->fetchTplgy()) {
            solids_.append(body);
        } else {
            MigrateSelectionSet(body);
            for (St_BodyTag* member : body->getCompoundBodyList())
                if (member) solids_.append(member);
        }
    }
    if (!solids_.isEmpty() || !GetAssemblies().isEmpty()) return;
    for (St_BodyTag* body : bodies_) {
        if (!body || !body->isFree()) continue;
        if (!body->isCompound()) {
            solids_.append(body);
        } else {
            for (St_BodyTag* member : body->getCompoundBodyList())
                if (member) solids_.append(member);
        }
    }
}
