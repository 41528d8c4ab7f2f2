// The save road of a writer document: the output, the header, the default
// context and the records of every part and assembly, the numbering of the
// top-level records, and the layer assignments written at the end of the
// data section.
//
// The records are added once: a save adds the default context on its first
// run and the part records of the bodies, definitions and selection sets
// that arrived since the previous save, so that saving one document twice
// writes the same records under the same numbers.
#include "st_document.h"

#include "TARVFile.h"
#include "TARVOptions.h"
#include "TARVStringISO1030321.h"
#include "Zr_ErrMgr.h"
#include "st_compoundbody.h"
#include "st_group.h"
#include "st_contexts.h"
#include "st_fileoutput.h"
#include "st_optiondoc.h"
#include "st_placement.h"
#include "st_presentationlayer.h"
#include "st_prodshape.h"
#include "st_product.h"
#include "st_progress.h"
#include "st_repitems.h"
#include "st_reprelation.h"
#include "st_shaperep.h"
#include "st_writer.h"

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <string>
#include <unordered_set>
#include <vector>

namespace {

bool bothEmpty(const TARVDynamicArray<St_BodyTag*>& bodies, const TARVDynamicArray<St_AssemDefTag*>& definitions) {
    return bodies.isEmpty() && definitions.isEmpty();
}

// Builds the header for this save from the document's file properties. A
// header that an earlier save built is built again, so that every file names
// itself; one that came from elsewhere (a file read) is kept.
void completeHeader(St_Header& header, bool& builtBySave, const char* fileName, const St_FilePropMgr& properties) {
    if (builtBySave) header.Clear();
    const bool empty = header.elements().isEmpty();
    header.setHeaderInfo(fileName, properties);
    if (empty) builtBySave = true;
}

// The path as the header names it: "\" becomes "/", its bytes are read as
// UTF-8 (what is not UTF-8 becomes U+FFFD), in the ISO 10303-21 string
// encoding.
Zr_String headerFileName(const TARVFilePath& path) {
    std::string bytes = path.GetNativePath();
    for (char& c : bytes)
        if (c == '\\') c = '/';
    Zr_String out;
    TARVStringISO1030321Writer::ConvertToASCII(TARVString::fromUtf8(bytes), out);
    return out;
}

int32_t largestNumber(const TARVDynamicArray<St_DataElement*>& elements) {
    int32_t m = 0;
    for (const St_DataElement* e : elements) {
        if (!e || e->getID() == -1) continue;
        const int32_t id = e->getID();
        const int32_t a = id < 0 ? (id == INT32_MIN ? INT32_MAX : -id) : id;
        if (a > m) m = a;
    }
    return m;
}


Zr_String labelOf(const St_DataElement* e) {
    const char* label = e ? e->getLabel() : nullptr;
    return label ? Zr_String(label) : Zr_String();
}

bool isNamed(const St_DataElement* e, const char* name) {
    const char* n = e ? e->name() : nullptr;
    return n && std::strcmp(n, name) == 0;
}

} // namespace

QELMResult St_DocumentTag::DoSave() {
    // Selection sets are written in the AP214 form; the option is the
    // process's, so it is on for this save only.
    struct AP214 {
        TARVOption* option;
        TARVValue was;
        AP214(TARVOption* o, bool on) : option(on ? o : nullptr), was(o ? o->Value() : TARVValue()) {
            if (option) option->Reset(TARVValue(true));
        }
        ~AP214() {
            if (option) option->Reset(was);
        }
        AP214(const AP214&) = delete;
        AP214& operator=(const AP214&) = delete;
    } ap214(St_OptionDoc::WriteAP214, IsWriter() && !selectionSets_.isEmpty());
    TARVFilePath path;
    fileHandle_.GetFilePath(path);
    if (path.IsValid()) return save();
    std::FILE* stream = nullptr;
    const QELMResult got = fileHandle_.GetFilePointer(stream);
    if (!stream) return got.IsSuccess() ? QELMResult(QELMResult::NoOutputStream) : got;
    return save(stream);
}

QELMResult St_DocumentTag::save() {
    if (bothEmpty(bodies_, definitions_)) return QELMResult(QELMResult::NotDone);
    TARVFilePath path;
    fileHandle_.GetFilePath(path);
    TARVFile* file = fileHandle_.get();
    // The bytes go to a temporary file beside the target, which replaces the
    // target only once everything was written: an existing file is never
    // truncated, and a failed save leaves it as it was.
    std::FILE* stream = nullptr;
    const bool opened = path.IsValid() && file && file->GetKind() == TARVFile::Path &&
                        file->OpenForWriting(stream).IsSuccess() && stream;
    completeHeader(header_, headerBySave_, headerFileName(path).c_str(), fileProps_);
    if (!opened) return QELMResult(QELMResult::NoOutputStream);

    QELMResult result(QELMResult::Failure);
    try {
        result = saveTo(stream);
    } catch (...) {
        file->DiscardWriting();
        throw;
    }
    if (!result.IsSuccess()) {
        file->DiscardWriting();
        return result;
    }
    const QELMResult committed = file->CommitWriting();
    return committed.IsSuccess() ? result : QELMResult(QELMResult::Failure);
}

QELMResult St_DocumentTag::save(std::FILE* stream) {
    if (bothEmpty(bodies_, definitions_)) return QELMResult(QELMResult::NotDone);
    if (!stream) return QELMResult(QELMResult::NoOutputStream);
    completeHeader(header_, headerBySave_, " ", fileProps_);
    const QELMResult result = saveTo(stream);
    // The stream stays open; what was written reaches it.
    if (std::fflush(stream) != 0 && result.IsSuccess()) return QELMResult(QELMResult::Failure);
    return result;
}

void St_DocumentTag::madeHere(std::initializer_list<St_DataElement*> elements) {
    if (!collecting_) return;
    for (St_DataElement* e : elements)
        if (e) made_.push_back(e);
}

void St_DocumentTag::madePlacement(St_DataElement* placement) {
    auto* p = dynamic_cast<St_Axis2Placement3d*>(placement);
    if (!p) return;
    madeHere({p, p->location, p->axis, p->refDirection});
}

void St_DocumentTag::adoptMade() {
    if (made_.empty()) return;
    // Each made element the repository does not hold, once, in the order
    // made: the repository (maybe a million records) as a sorted list, the
    // few made ones taken in a set that is looked up only.
    std::vector<const St_DataElement*> owned(repository_.elements().begin(), repository_.elements().end());
    std::sort(owned.begin(), owned.end());
    std::unordered_set<const St_DataElement*> taken;
    for (St_DataElement* e : made_)
        if (!std::binary_search(owned.begin(), owned.end(), e) && taken.insert(e).second) repository_.append(e);
    made_.clear();
}

namespace {

// Takes every byte and keeps none.
class DiscardingStream : public TARVOutputStream {
public:
    void write(const char*, size_t) override {}
};

} // namespace

void St_DocumentTag::adoptUnwritten() {
    if (!IsWriter()) return;
    // The roots: what the next save would write as parts and selection sets
    // (in linked mode the assembly's document owns the parts), and after a
    // save that threw, every record of the repository (the writer may not
    // have met what they refer to). Records another document handed over
    // are not touched: that document may be gone.
    St_Repository walked;
    std::unordered_set<const St_DataElement*> rooted; // looked up only
    auto root = [&](St_DataElement* e) {
        if (e && (writeUnfinished_ || e->getID() == -1) && rooted.insert(e).second) walked.append(e);
    };
    if (writeUnfinished_)
        for (St_DataElement* e : repository_.elements()) root(e);
    if (ctxDpShpReps_.isEmpty() || adoptEveryList_) {
        forEachNewPart([&](St_BodyTag*, St_BrepShapeRep* rep) { root(rep); });
        for (St_AssemDefTag* d : collectAssemblyDefinitions(definitions_))
            if (d && !definitionsWritten_.count(d)) root(dynamic_cast<St_BrepShapeRep*>(d));
    }
    if (adoptEveryList_) {
        // What the assembly components made and took over.
        for (St_DataElement* e : topLevel_) root(e);
        for (St_CtxDpShpRep* c : ctxDpShpReps_) root(c);
        for (St_ShpRepRelation* r : shpRepRelations_) root(r);
        for (St_BodyTag* b : assemblyBodies_) root(b ? b->getBrep() : nullptr);
        for (St_BodyTag* b : solids_) root(b ? b->getBrep() : nullptr);
        for (St_DataElement* e : asComponent_.records) root(e);
    }
    for (size_t i = selectionSetsWritten_; i < selectionSets_.size(); ++i) root(selectionSets_[i]);
    if (walked.elements().isEmpty()) return;
    // Written into nothing, the records bring in what they refer to as a
    // save does; the write's count is held at its top, where nothing is
    // reported.
    try {
        DiscardingStream nowhere;
        St_Writer writer(nullptr, nowhere);
        writer.recordCount() = INT_MAX;
        writer.writeExchangeFile(walked, nullptr, true);
    } catch (...) {
        // What the walk met up to here is adopted all the same.
    }
    std::unordered_set<const St_DataElement*> owned(repository_.elements().begin(), repository_.elements().end());
    for (St_DataElement* e : walked.elements())
        if (e && owned.insert(e).second) repository_.append(e);
    walked.elements().clear();
}

void St_DocumentTag::surrender(std::vector<St_DataElement*>& pool, std::unordered_set<const St_DataElement*>& pooled) {
    if (released_) return;
    released_ = true;
    adoptMade();
    adoptEveryList_ = true;
    adoptUnwritten();
    adoptEveryList_ = false;
    auto give = [&](St_DataElement* e) {
        if (e && pooled.insert(e).second) pool.push_back(e);
    };
    for (St_DataElement* e : repository_.elements()) give(e);
    repository_.elements().clear();
    // The write side's compound bodies, which no record holds.
    // (those ClearEntities frees).
    for (St_BodyTag* body : solids_)
        if (body && body->IsMultiBody()) give(body);
    for (St_BodyTag* body : bodies_)
        if (dynamic_cast<St_CompoundBody*>(body)) give(body);
    bodies_.clear();
    solids_.clear();
    definitions_.clear();
    topLevel_.clear();
    ctxDpShpReps_.clear();
    assemblyBodies_.clear();
    shpRepRelations_.clear();
    selectionSets_.clear();
    asComponent_ = PlacedPart();
    layers_.clear();
    layerIndex_.clear();
    layerMembers_.clear();
}

void St_DocumentTag::releaseHeld() {
    std::vector<St_DataElement*> pool;
    std::unordered_set<const St_DataElement*> pooled; // looked up only; pool keeps the order
    // Every document of the write, each once, without recursion; nothing is
    // freed before all of them gave up what they own.
    std::unordered_set<const St_DocumentTag*> met{this};
    std::vector<St_DocumentTag*> pending{this};
    std::vector<TARVReferenceHandle<TARVDocument>> holds;
    while (!pending.empty()) {
        St_DocumentTag* doc = pending.back();
        pending.pop_back();
        for (TARVReferenceHandle<TARVDocument>& h : doc->held_) {
            auto* tag = dynamic_cast<St_DocumentTag*>(h.get());
            if (tag && met.insert(tag).second) pending.push_back(tag);
            holds.push_back(std::move(h));
        }
        doc->held_.clear();
        doc->surrender(pool, pooled);
    }
    for (St_DataElement* e : pool) delete e;
    // The documents go (or stay with their other holders, empty).
    holds.clear();
}

void St_DocumentTag::holdDocument(TARVDocument* document) {
    if (!document || document == this) return;
    for (const TARVReferenceHandle<TARVDocument>& h : held_)
        if (h.get() == document) return;
    held_.emplace_back(document);
}

QELMResult St_DocumentTag::saveTo(std::FILE* stream) {
    // The default context is written in this document's unit.
    const UnitScope units(*this, UnitHalf::Write);
    // Whatever the writer did not reach, also when it throws, is adopted.
    struct Adopt {
        St_DocumentTag& doc;
        ~Adopt() { doc.adoptMade(); }
    } adopt{*this};
    // Cleared once the writer has met every record; a throw leaves it set.
    writeUnfinished_ = true;
    St_OptionDoc::WritePhase.setMax(-1);
    if (repository_.newRecords()) addRecordElements();

    bool written = false;
    {
        St_Writer writer(this, stream);
        St_IndexCatalogue* catalogue = writer.catalogue();
        // The top-level records take the first numbers, in list order, above
        // any number the repository's elements already carry; a record
        // numbered by an earlier save keeps its number and place.
        int32_t top = largestNumber(repository_.elements());
        const int32_t headerTop = largestNumber(header_.elements());
        catalogue->startAbove(top > headerTop ? top : headerTop);
        // A record a writing stage put in the repository already keeps its
        // place there.
        std::unordered_set<const St_DataElement*> listed; // looked up only
        for (const St_DataElement* e : repository_.elements())
            if (e && e->getID() == -1) listed.insert(e);
        for (St_DataElement* e : topLevel_) {
            if (!e || e->getID() != -1) continue;
            catalogue->assign(e, false, true);
            if (!listed.count(e)) repository_.append(e);
        }
        written = writer.writeExchangeFile(repository_, &header_, repository_.newRecords());
        writeUnfinished_ = false;
    }
    St_OptionDoc::WritePhase.setOver();
    return written ? QELMResult(QELMResult::Success) : QELMResult(QELMResult::Failure);
}

void St_DocumentTag::addRecordElements() {
    struct Collect {
        bool& flag;
        explicit Collect(bool& f) : flag(f) { flag = true; }
        ~Collect() { flag = false; }
    } collect(collecting_);
    // Linked mode: the assembly writer made the product records of every
    // part already (the occurrences, or only a product's own shape related
    // to its representation); only the products are named here.
    const bool linked = !ctxDpShpReps_.isEmpty() || !shpRepRelations_.isEmpty();
    const bool first = !recordsAdded_;
    if (!defaultContext_) defaultContext_ = createDummyCtxt();
    St_UniversalRepContext* context = defaultContext_;
    recordsAdded_ = true;

    // With AP214 or colour output the styled items of the written elements
    // are the first records, in one presentation representation; the
    // document owns what it is made of. The parts an assembly write made in
    // documents of their own are written here, so their styles are too.
    if (TARVOptionUtils::GetBoolValue(St_OptionDoc::WriteAP214, false) ||
        TARVOptionUtils::GetBoolValue(St_OptionDoc::WriteColor, false)) {
        if (St_DataElement* styles = presentation_.geometric().buildPresentation(context)) topLevel_.append(styles);
        std::vector<St_DocumentTag*> pending{this};
        std::unordered_set<const St_DocumentTag*> met{this};
        while (!pending.empty()) {
            St_DocumentTag* doc = pending.back();
            pending.pop_back();
            for (const TARVReferenceHandle<TARVDocument>& h : doc->held_) {
                auto* part = dynamic_cast<St_DocumentTag*>(h.get());
                if (!part || !met.insert(part).second) continue;
                if (St_DataElement* styles = part->presentation_.geometric().buildPresentation(context))
                    topLevel_.append(styles);
                pending.push_back(part);
            }
        }
    }

    if (linked)
        for (St_CtxDpShpRep* c : ctxDpShpReps_)
            if (c) c->updateProductNames();

    auto writePart = [&](St_BodyTag* body, St_BrepShapeRep* rep) {
        if (!rep) return;
        rep->setUniversalRepContext(context);
        const size_t itemsBefore = rep->getNodeList().size();
        rep->addMorph(TARVMorph3D(1.0));
        const TARVDynamicArray<St_DataElement*> items = rep->getNodeList();
        if (items.size() > itemsBefore) madePlacement(items[items.size() - 1]);
        ++partCounter_;
        if (linked) {
            nameProductOfRep(rep, partCounter_, false);
            return;
        }
        const Zr_String name = makeWriteName(body, rep, partCounter_, false);
        St_ProductDefinitionShape* shape = createProductEntities(topLevel_, name);
        topLevel_.append(new St_ShapeDefRepresentation(shape, rep));
    };

    forEachNewPart(writePart);
    bodiesWritten_ = bodies_.size();

    // Assembly definitions not written by an earlier save.
    TARVDynamicArray<St_AssemDefTag*> defs;
    for (St_AssemDefTag* d : collectAssemblyDefinitions(definitions_))
        if (d && definitionsWritten_.insert(d).second) defs.append(d);

    // One identity placement serves as the coordinate system of every
    // definition that has none; made when the first one needs it.
    St_Axis2Placement3d* placement = nullptr;
    int32_t n = 0;
    for (St_AssemDefTag* d : defs) {
        d->useAttrib(nullptr);
        auto* rep = dynamic_cast<St_BrepShapeRep*>(d);
        auto* shapeRep = dynamic_cast<St_BaseShapeRepresentation*>(d);
        int32_t k = n + 1;
        int32_t m = n + 1;
        if (rep && rep->getProduct()) {
            Zr_String name = labelOf(rep);
            if (name.isEmpty()) {
                name = makeWriteName(nullptr, rep, m, true);
                k = m;
            }
            nameProduct(rep->getProduct(), name);
        } else {
            k = n;
        }
        if (shapeRep) {
            for (St_DataElement* item : shapeRep->getNodeList()) {
                if (isNamed(item, St_AdvBRepShape::kLongName) || isNamed(item, St_ManiSurfShape::kLongName) ||
                    isNamed(item, St_ShapeRepresentation::kLongName)) {
                    if (auto* itemRep = dynamic_cast<St_BrepShapeRep*>(item)) {
                        itemRep->setUniversalRepContext(context);
                        ++partCounter_;
                        nameProductOfRep(itemRep, partCounter_, false);
                    }
                } else if (isNamed(item, St_MappedItem::kLongName)) {
                    if (auto* mapped = dynamic_cast<St_MappedItem*>(item)) mapped->setMappedRepContext(context);
                }
            }
        }
        if (linked) {
            n = k;
            continue;
        }
        // Only a shape representation makes a part of its own, and only one
        // handed to the document: one reached through another's items
        // (mapped) is placed there, and a product of its own would make it a
        // root as well.
        if (!rep) {
            n = k;
            continue;
        }
        if (definitions_.find(d) < 0) {
            rep->setUniversalRepContext(context);
            n = k;
            continue;
        }
        if (!rep->placementAdded()) {
            if (!placement) {
                placement = new St_Axis2Placement3d(TARVMorph3D(1.0));
                madePlacement(placement);
            }
            rep->setDefaultCSys(placement);
        }
        rep->setUniversalRepContext(context);
        Zr_String name = labelOf(rep);
        if (name.isEmpty()) {
            m = k + 1;
            name = makeWriteName(nullptr, rep, m, true);
            n = m;
        } else {
            n = k;
        }
        St_ProductDefinitionShape* shape = createProductEntities(topLevel_, name);
        topLevel_.append(new St_ShapeDefRepresentation(shape, rep));
    }

    for (size_t i = assemblyBodiesWritten_; i < assemblyBodies_.size(); ++i) {
        St_BodyTag* b = assemblyBodies_[i];
        St_BrepShapeRep* r = b ? b->getBrep() : nullptr;
        if (!r) continue;
        if (!linked) {
            ++partCounter_;
            const Zr_String name = makeWriteName(b, r, partCounter_, false);
            St_ProductDefinitionShape* shape = createProductEntities(topLevel_, name);
            topLevel_.append(new St_ShapeDefRepresentation(shape, r));
            St_ProductDefinition* definition = shape ? shape->getProductDefinition() : nullptr;
            r->setProduct(definition ? definition->getProduct() : nullptr);
            continue;
        }
        r->setUniversalRepContext(context);
        ++partCounter_;
        if (!r->getProduct()) {
            --partCounter_;
            continue;
        }
        Zr_String name = labelOf(r);
        if (name.isEmpty()) name = makeWriteName(nullptr, r, partCounter_, false);
        nameProduct(r->getProduct(), name);
    }
    assemblyBodiesWritten_ = assemblyBodies_.size();

    for (size_t i = selectionSetsWritten_; i < selectionSets_.size(); ++i)
        if (selectionSets_[i]) topLevel_.append(selectionSets_[i]);
    selectionSetsWritten_ = selectionSets_.size();

    if (first) topLevel_.append(context);
}

void St_DocumentTag::forEachNewPart(const std::function<void(St_BodyTag*, St_BrepShapeRep*)>& part) {
    const bool multiLumpPart = TARVOptionUtils::GetBoolValue(St_OptionDoc::WriteMultiLumpPart, false);
    for (size_t i = bodiesWritten_; i < bodies_.size(); ++i) {
        St_BodyTag* b = bodies_[i];
        if (!b) continue;
        if (!b->isCompound() || (multiLumpPart && b->fetchTplgy())) {
            part(b, b->getBrep());
            continue;
        }
        for (St_BodyTag* m : b->getCompoundBodyList())
            if (m) part(m, m->getBrep());
    }
}

TARVDynamicArray<St_AssemDefTag*> St_DocumentTag::collectAssemblyDefinitions(TARVDynamicArray<St_AssemDefTag*> definitions) {
    TARVDynamicArray<St_AssemDefTag*> order;
    std::unordered_set<const St_AssemDefTag*> seen; // looked up only; order keeps the output
    auto insert = [&](St_AssemDefTag* d) {
        if (!seen.insert(d).second) return false;
        order.append(d);
        return true;
    };
    // Each definition's sub-definitions, depth first in reference order,
    // each entered and walked the first time it is met only.
    struct Frame {
        TARVDynamicArray<St_AssemRefTag*> references;
        size_t next = 0;
    };
    std::vector<Frame> stack;
    for (St_AssemDefTag* root : definitions) {
        if (!root) continue;
        stack.push_back(Frame{root->GetSubReferences(), 0});
        while (!stack.empty()) {
            Frame& top = stack.back();
            if (top.next >= top.references.size()) {
                stack.pop_back();
                continue;
            }
            St_AssemRefTag* reference = top.references[top.next++];
            St_AssemDefTag* d = reference ? reference->getDefinition() : nullptr;
            if (!d || !insert(d)) continue;
            stack.push_back(Frame{d->GetSubReferences(), 0});
        }
        insert(root);
    }
    return order;
}

TARVDynamicArray<St_DataElement*> St_DocumentTag::GetNewElements() {
    TARVDynamicArray<St_DataElement*> out;
    // A document written back from a file keeps the file's own assignments.
    if (!repository_.newRecords()) return out;
    if (layerItemsWritten_.size() < layers_.size()) layerItemsWritten_.resize(layers_.size(), 0);
    // One assignment per layer, in the order the layers arrived; a layer that
    // an earlier save assigned gets one for the elements that joined it since.
    for (size_t i = 0; i < layers_.size(); ++i) {
        const std::vector<St_DataElement*>& elements = layers_[i].elements;
        const size_t from = layerItemsWritten_[i];
        layerItemsWritten_[i] = elements.size();
        bool any = false;
        for (size_t j = from; j < elements.size() && !any; ++j) any = elements[j] != nullptr;
        if (!any) continue;
        auto* assignment = new St_PresentationLayerAssign();
        assignment->setName(layers_[i].name);
        for (size_t j = from; j < elements.size(); ++j) assignment->addItem(elements[j]);
        out.append(assignment);
    }
    return out;
}

bool St_DocumentTag::CopyAssemblyInfo(St_DocumentTag* other) {
    if (!other || other == this) return false;
    const TARVDynamicArray<St_CtxDpShpRep*> reps = other->GetCtxDpShpReps();
    const TARVDynamicArray<St_DataElement*> records = other->GetTopLevelRecords();
    const TARVDynamicArray<St_BodyTag*> bodies = other->GetAssemblyBodies();
    const TARVDynamicArray<St_ShpRepRelation*> relations = other->GetShpRepRelations();
    if (reps.isEmpty() && records.isEmpty() && bodies.isEmpty() && relations.isEmpty()) return false;
    auto merge = [](auto& into, const auto& from) {
        std::unordered_set<const void*> present(into.begin(), into.end()); // looked up only
        for (auto* e : from)
            if (e && present.insert(e).second) into.append(e);
    };
    merge(ctxDpShpReps_, reps);
    merge(topLevel_, records);
    merge(assemblyBodies_, bodies);
    merge(shpRepRelations_, relations);
    return true;
}

// The body standing for the list: null for none, the body itself for one;
// several bodies get no compound body here, and the answer is null.
St_BodyTag* St_DocumentTag::GetCompoundBody(const TARVDynamicArray<St_BodyTag*>& bodies) {
    return bodies.size() == 1 ? bodies[0] : nullptr;
}
