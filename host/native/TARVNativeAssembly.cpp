/*
 * Copies the assembly tree of an exporter into a document's own definitions and instances, and
 * offers that document for export as an assembly. FillTree checks its source and hands it to a
 * Walk, which goes through the root components and then the root definitions. Each source
 * definition is taken once and shared by its instances, while each use becomes a new instance.
 * Assemblies wait on an explicit stack until their components are read, and parts are filled at
 * once from a part document. A walk that fails leaves the tree empty.
 */
#include "TARVNativeAssembly.h"

#include "TARVBRepExporter.h"
#include "TARVNativeAssemblyExporter.h"
#include "Zr_ErrMgr.h"

#include <string>
#include <unordered_set>

QELMResult TARVNativeAssemblyDocument::GetSupportedExportRepTypes(TARVRepTypes& types) {
    const QELMResult own = TARVNativeDocument::GetSupportedExportRepTypes(types);
    if (!own.IsSuccess()) return own;
    return types.Add(TARVRepType("Assembly"));
}

QELMResult TARVNativeAssemblyDocument::GetKorvaneExportRep(const TARVRepType& type, TARVExportRepresentation*& rep) {
    if (!(type == TARVRepType("Assembly"))) return TARVNativeDocument::GetKorvaneExportRep(type, rep);
    // The caller takes over the new exporter, which keeps working on this document.
    rep = new TARVNativeAssemblyExporter(this);
    return QELMResult(QELMResult::Success);
}

// The maps take each object to itself, so an untyped pointer is recognised without being
// dereferenced; one this document did not make gives null.
TARVNativeDefinition* TARVNativeAssemblyDocument::findDefinition(const void* object) const {
    auto found = definitionOf_.find(object);
    return found == definitionOf_.end() ? nullptr : found->second;
}

TARVNativeInstance* TARVNativeAssemblyDocument::findInstance(const void* object) const {
    auto found = instanceOf_.find(object);
    return found == instanceOf_.end() ? nullptr : found->second;
}

// One FillTree: the source, the maker, the definitions met so far and the
// stack of assemblies being walked.
class TARVNativeAssemblyDocument::Walk {
public:
    Walk(TARVAssemblyExporter& source, const PartDocumentMaker& makePart, TARVNativeAssemblyDocument& doc)
        : src_(source), make_(makePart), doc_(doc) {}

    // False means only that the instance limit was reached. Roots, names or components the source
    // cannot deliver are skipped, so a partly readable source still gives a tree.
    bool run() {
        int n = 0;
        if (!src_.GetNumberOfRootComponents(n).IsSuccess()) n = 0;
        for (int i = 0; i < n; ++i) {
            TARVIdentifier id;
            if (!src_.GetRootComponent(i, id).IsSuccess() || !id.IsValid()) continue;
            TARVNativeInstance* root = instance(id);
            if (!root) return false;
            doc_.roots_.push_back(root);
            TARVIdentifier definition;
            // A root whose definition cannot be had stays in roots_ with no definition set here.
            if (src_.GetComponentDefinition(id, definition).IsSuccess() && definition.IsValid())
                root->definition = define(definition);
            if (!drain()) return false;
        }
        if (!src_.GetNumberOfRoots(n).IsSuccess()) n = 0;
        for (int i = 0; i < n; ++i) {
            TARVIdentifier definition;
            if (!src_.GetRoot(i, definition).IsSuccess() || !definition.IsValid()) continue;
            // A definition already met under a root component comes back from bySource_ and is not
            // walked again.
            doc_.rootDefinitions_.push_back(define(definition));
            if (!drain()) return false;
        }
        return true;
    }

private:
    // An assembly whose components are being read: next is the index of the component to ask for,
    // and count the number the source gave.
    struct Frame {
        TARVNativeDefinition* definition;
        TARVIdentifier source;
        int count;
        int next;
    };

    // A new instance with the source instance's name and transform; null
    // past the limit.
    TARVNativeInstance* instance(const TARVIdentifier& id) {
        if (doc_.instances_.size() >= kMaxInstances) {
            TARVError::Printf("The assembly tree has more than %zu instances; it is not taken", kMaxInstances);
            return nullptr;
        }
        doc_.instances_.push_back(std::make_unique<TARVNativeInstance>());
        TARVNativeInstance* out = doc_.instances_.back().get();
        doc_.instanceOf_.emplace(out, out);
        TARVString name;
        if (src_.GetComponentName(id, name).IsSuccess()) out->name = name;
        TARVAssemblyComponentTransform t;
        if (src_.GetComponentTransform(id, t.m).IsSuccess()) out->transform = t;
        return out;
    }

    // The model's definition of the source definition, made (and, for an
    // assembly, put on the stack) on first meeting.
    TARVNativeDefinition* define(const TARVIdentifier& id) {
        // The source object's address identifies a definition, so a part used ten times is read
        // once and its ten instances point to the same definition.
        auto found = bySource_.find(id.GetObject());
        if (found != bySource_.end()) return found->second;
        doc_.definitions_.push_back(std::make_unique<TARVNativeDefinition>());
        TARVNativeDefinition* out = doc_.definitions_.back().get();
        doc_.definitionOf_.emplace(out, out);
        // Entered before the components are read, so later uses find this definition while it is
        // still being filled.
        bySource_.emplace(id.GetObject(), out);
        TARVString name;
        if (src_.GetDefinitionName(id, name).IsSuccess()) out->name = name;
        bool assembly = false;
        out->assembly = src_.IsAssembly(id, assembly).IsSuccess() && assembly;
        if (out->assembly) {
            int count = 0;
            if (!src_.GetNumberOfComponents(id, count).IsSuccess() || count < 0) count = 0;
            // onPath_ holds the definitions now on the stack. The entry is added together with the
            // frame, and drain removes both together.
            onPath_.insert(id.GetObject());
            stack_.push_back(Frame{out, id, count, 0});
        } else {
            out->part = TARVReferenceHandle<TARVNativeDocument>(new TARVNativeDocument());
            fillPart(id, *out);
        }
        return out;
    }

    // Walks the components of the assemblies on the stack.
    bool drain() {
        // Depth first: a newly met assembly goes on top and is finished before its parent
        // continues. The explicit stack keeps deep trees from using up the call stack.
        while (!stack_.empty()) {
            Frame& top = stack_.back();
            if (top.next >= top.count) {
                onPath_.erase(top.source.GetObject());
                stack_.pop_back();
                continue;
            }
            TARVIdentifier component, definition;
            // next advances even when the component is then skipped, so an unreadable one cannot
            // hold up the loop.
            if (!src_.GetComponent(top.source, top.next++, component).IsSuccess() || !component.IsValid() ||
                !src_.GetComponentDefinition(component, definition).IsSuccess() || !definition.IsValid())
                continue;
            // Only a definition still open on the path would close a cycle. An assembly used twice
            // side by side has left the path by its second use and is accepted.
            if (onPath_.count(definition.GetObject())) {
                const std::string name = top.definition->name.toUtf8();
                TARVWarning::Printf("Assembly \"%s\" contains itself; that use is left out", name.c_str());
                continue;
            }
            TARVNativeDefinition* parent = top.definition; // top is lost once define pushes
            TARVNativeInstance* child = instance(component);
            if (!child) return false;
            parent->components.push_back(child);
            child->definition = define(definition);
        }
        return true;
    }

    void fillPart(const TARVIdentifier& id, TARVNativeDefinition& part) {
        TARVString type;
        if (!src_.GetPartDocumentType(id, type).IsSuccess()) type = TARVString("");
        // An empty maker gives no document; the part then stays without bodies and a warning names
        // it.
        TARVReferenceHandle<TARVDocument> document = make_ ? make_(type) : TARVReferenceHandle<TARVDocument>();
        bool filled = false;
        if (document && src_.GetPartDocument(id, document.get()).IsSuccess()) {
            TARVExportRepresentation* rep = nullptr;
            if (document->GetKorvaneExportRep(TARVRepType("BRep"), rep).IsSuccess() && rep) {
                // Holds the representation for the rest of the block, so it is released on each
                // way out.
                const TARVReferenceHandle<TARVExportRepresentation> held(rep);
                auto* brep = dynamic_cast<TARVBRepExporter*>(rep);
                // The exporter has to be prepared by DoPreProcess before Fill reads from it.
                filled = brep && brep->DoPreProcess().IsSuccess() && part.part->Fill(brep).IsSuccess();
            }
            // The unit is taken even when no bodies came over.
            TARVUnit unit = TARVUnitUnknown;
            if (document->GetUnit(unit).IsSuccess()) part.part->SetUnit(unit);
        }
        if (!filled) {
            const std::string name = part.name.toUtf8();
            TARVWarning::Printf("Part \"%s\" hands over no bodies; it is held without any", name.c_str());
        }
    }

    TARVAssemblyExporter& src_;
    const PartDocumentMaker& make_;
    TARVNativeAssemblyDocument& doc_;
    std::unordered_map<const void*, TARVNativeDefinition*> bySource_;
    std::unordered_set<const void*> onPath_;
    std::vector<Frame> stack_;
};

QELMResult TARVNativeAssemblyDocument::FillTree(TARVAssemblyExporter* source, const PartDocumentMaker& makePart) {
    // A document is filled once; a second call on a filled one returns NotDone and leaves the tree
    // as it is.
    if (!source || !definitions_.empty() || !instances_.empty()) return QELMResult(QELMResult::NotDone);
    if (!source->DoPreProcess().IsSuccess()) return QELMResult(QELMResult::Failure);
    if (TARVDocument* from = source->GetDocument()) {
        TARVUnit unit = TARVUnitUnknown;
        if (from->GetUnit(unit).IsSuccess()) SetUnit(unit);
    }
    Walk walk(*source, makePart, *this);
    if (walk.run()) return QELMResult(QELMResult::Success);
    // The lists and maps of plain pointers go before the vectors that own the objects, so none of
    // them dangles. With both owners empty, FillTree may be called again.
    roots_.clear();
    rootDefinitions_.clear();
    definitionOf_.clear();
    instanceOf_.clear();
    instances_.clear();
    definitions_.clear();
    return QELMResult(QELMResult::Failure);
}
