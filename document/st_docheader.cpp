// The host file header of a read document: the HEADER section's texts, the
// document type and the file's length unit.
#include "st_document.h"

#include "TARVFileHeader.h"
#include "TARVOptions.h"
#include "st_assembly_usage.h"
#include "st_assemblytags.h"
#include "st_headerentities.h"
#include "st_prodshape.h"
#include "st_reprelation.h"
#include "st_shaperep.h"
#include "st_tags.h"

#include <typeinfo>
#include <unordered_map>
#include <vector>

namespace {

// The text under the key, when it is not empty; the header keeps it as the
// file's own (narrow) text.
void setText(TARVFileHeader& header, const TARVString& key, const Zr_String& text) {
    if (text.length() == 0) return;
    header.SetValue(key, TARVValue(text));
}

void setFirst(TARVFileHeader& header, const TARVString& key, const TARVDynamicArray<Zr_String>& list) {
    if (!list.isEmpty()) setText(header, key, list[0]);
}

// The product structure the file's assembly usages give: whether a usage
// places a component in an assembly, and the representations of the roots
// (product definitions that no usage places): those their shape definitions
// name and those linked to these by plain shape-representation
// relationships (placements are no plain relationships), short of a
// component's own.
struct UsageStructure {
    bool placesComponents = false;
    TARVHashList<const St_DataElement*> rootReps;
};

// What the read filed that can be of the three kinds (the elements under
// their names and those without a name, complex instances), or false when
// the read did not list them all.
bool usageCandidates(const St_Repository& repository, std::vector<const St_DataElement*>& out) {
    const St_ReadTally* tally = repository.readTally();
    if (!tally) return false;
    for (const char* name : St_DocumentTag::usageNames()) {
        const std::vector<St_DataElement*>* listed = tally->listed(name);
        if (!listed) return false;
        out.insert(out.end(), listed->begin(), listed->end());
    }
    out.insert(out.end(), tally->unnamed().begin(), tally->unnamed().end());
    return true;
}

UsageStructure usageStructure(const St_Repository& repository) {
    UsageStructure out;
    TARVHashList<const St_DataElement*> components;
    std::vector<std::pair<const St_DataElement*, const St_DataElement*>> shapes, links;
    // Whether a class can be one of the three kinds, tested once per class:
    // a cast across the libraries compares type names, and a file holds
    // millions of elements of a few dozen classes. The result is a set,
    // whatever the order the elements come in.
    std::unordered_map<const std::type_info*, bool> candidate;
    const std::type_info* last = nullptr;
    bool lastCandidate = false;
    std::vector<const St_DataElement*> listed;
    const bool fromTally = usageCandidates(repository, listed);
    const St_DataElement* const* begin = listed.data();
    const St_DataElement* const* end = begin + listed.size();
    if (!fromTally) {
        begin = repository.elements().data();
        end = begin + repository.elements().size();
    }
    for (const St_DataElement* const* at = begin; at != end; ++at) {
        const St_DataElement* e = *at;
        if (!e) continue;
        const std::type_info* type = &typeid(*e);
        if (type != last) {
            auto it = candidate.find(type);
            if (it == candidate.end())
                it = candidate
                         .emplace(type, dynamic_cast<const St_NxtAssmUsage*>(e) ||
                                            dynamic_cast<const St_ShapeDefRepresentation*>(e) ||
                                            dynamic_cast<const St_ShpRepRelation*>(e))
                         .first;
            last = type;
            lastCandidate = it->second;
        }
        if (!lastCandidate) continue;
        if (const auto* usage = dynamic_cast<const St_NxtAssmUsage*>(e)) {
            if (usage->getRelatingDefinition() && usage->getRelatedDefinition()) {
                out.placesComponents = true;
                components.add(usage->getRelatedDefinition());
            }
        } else if (const auto* sdr = dynamic_cast<const St_ShapeDefRepresentation*>(e)) {
            const St_ProductDefinitionShape* shape = sdr->getProdDefShape();
            const St_DataElement* definition = shape ? shape->getProductDefinition() : nullptr;
            if (definition && sdr->getUsedRepresentation()) shapes.emplace_back(definition, sdr->getUsedRepresentation());
        } else if (const auto* link = dynamic_cast<const St_ShpRepRelation*>(e)) {
            if (link->getRep1() && link->getRep2()) links.emplace_back(link->getRep1(), link->getRep2());
        }
    }
    if (!out.placesComponents) return out;
    TARVHashList<const St_DataElement*> componentReps;
    for (const auto& s : shapes) {
        if (components.contains(s.first)) componentReps.add(s.second);
        else out.rootReps.add(s.second);
    }
    // Through the plain links, as far as they lead; each pass adds a
    // representation or ends the walk.
    for (bool grew = true; grew;) {
        grew = false;
        for (const auto& l : links) {
            const bool first = out.rootReps.contains(l.first), second = out.rootReps.contains(l.second);
            if (first == second) continue;
            const St_DataElement* other = first ? l.second : l.first;
            if (componentReps.contains(other)) continue;
            out.rootReps.add(other);
            grew = true;
        }
    }
    return out;
}

} // namespace

const std::vector<const char*>& St_DocumentTag::usageNames() {
    static const std::vector<const char*> names = {St_NxtAssmUsage::kLongName, St_ShapeDefRepresentation::kLongName,
                                                   St_ShpRepRelation::kLongName};
    return names;
}

QELMResult St_DocumentTag::UpdateFileHeaderInfo() {
    TARVFileHeader* header = nullptr;
    if (!GetFileHeader(header).IsSuccess() || !header) {
        if (InitializeFileHeader().IsSuccess()) GetFileHeader(header);
    }
    if (header) {
        if (const St_HeaderFileName* name = header_.getHeaderFileProp()) {
            setText(*header, TARVFileHeader::MODIFICATION_DATE, name->getTimeStamp());
            setText(*header, u"File Name", name->getFileName());
            setFirst(*header, u"Author", name->getAuthorList());
            setFirst(*header, u"Organization", name->getOrganizationList());
            setText(*header, TARVFileHeader::SOURCE_SYSTEM, name->getOriginSystem());
            setText(*header, TARVFileHeader::VERSION, name->getPreprocessorVer());
            setText(*header, u"Authorization", name->getAuthorization());
        }
        if (const St_HeaderFileDesc* desc = header_.getHeaderFileDesc()) {
            setFirst(*header, u"File Description", desc->getDesc());
            setText(*header, u"Implementation Level", desc->getLevel());
        }
        if (const St_HeaderFileSchema* schema = header_.getHeaderFileSchema()) {
            const TARVDynamicArray<Zr_String> schemas = schema->getSchemas();
            setFirst(*header, u"File Schema Name", schemas);
            if (schemas.size() >= 2) setText(*header, u"Schema ObjId", schemas[1]);
        }
        TARVString type;
        DetermineDocumentType(type);
        header->SetValue(u"Document Type", TARVValue(type));
    }
    FillUnitInfo(header);
    return QELMResult(QELMResult::Success);
}

QELMResult St_DocumentTag::DetermineDocumentType(TARVString& type) const {
    bool part = false, assembly = false;
    // A file whose usages place components is an assembly; it holds a part
    // of its own when a root's representations hold one of the bodies.
    const UsageStructure usages = usageStructure(repository_);
    if (usages.placesComponents) {
        assembly = true;
        for (const St_BodyTag* body : bodies_)
            if (body && body->getBrep() && usages.rootReps.contains(body->getBrep())) part = true;
    }
    // Definitions unrelated to the top-level representations of the product
    // structure are passed over; without such representations none is.
    for (St_AssemDefTag* d : definitions_) {
        if (usages.placesComponents) break;
        if (!d || !d->isFree()) continue;
        bool holdsAssembly = false, holdsBodies = false;
        TARVDynamicArray<St_BRepItem*> items;
        d->PreSyncAssemblyInfo(holdsAssembly, holdsBodies, items);
        if (holdsBodies && !holdsAssembly) {
            if (!part && !items.isEmpty() && !bodies_.isEmpty()) {
                for (const St_BodyTag* b : bodies_) {
                    const St_BRepItem* body = b;
                    bool found = false;
                    for (const St_BRepItem* item : items)
                        if (item && item == body) found = true;
                    if (found) {
                        part = true;
                        break;
                    }
                }
            }
        } else if (holdsAssembly) {
            // Only a definition that holds a sub-assembly or a mapped item
            // makes the file an assembly; one that holds neither bodies nor
            // an assembly (a placement, the styled items of a presentation)
            // is no evidence either way.
            assembly = true;
        }
        if (part && assembly) break;
    }
    if (!part && !bodies_.isEmpty() && !usages.placesComponents) {
        if (assemAsFree_) {
            part = true;
        } else {
            for (const St_BodyTag* b : bodies_)
                if (b && b->isFree()) {
                    part = true;
                    break;
                }
        }
    }
    if (part && assembly) type = TARVString("Part+Assembly");
    else if (part) type = TARVString("Part");
    else if (assembly) type = TARVString("Assembly");
    else type = TARVString("Undetermined");
    return QELMResult(QELMResult::Success);
}

void St_DocumentTag::FillUnitInfo(TARVFileHeader*& header) {
    if (!header) return;
    std::vector<St_UnitRecord> census = takeUnitCensus();
    // The unit most definitions use, as the full load chooses it without a
    // single root or a single free definition.
    const double factor = census.size() <= 1 ? (census.empty() ? 1.0 : census.front().factor) : orderCensusByUse(census);
    TARVUnit sending = TARVUnitUnknown, document = TARVUnitMeter;
    unitCodeFromFactor(factor, sending, document);
    unit_ = document;
    header->SetValue(TARVFileHeader::UNITS, TARVValue(TARVUnitValue::GetUnitAsString(sending)));
}
