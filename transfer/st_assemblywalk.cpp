/*
 * Builds a plain node tree from an assembly stage, for callers that want names, transforms and
 * body summaries without using the stage themselves. The overload taking a document obtains and
 * prepares the stage, then hands it to the other, which goes depth first over the root instances
 * with a stack of its own. Assemblies become nodes, while the bodies of a part component are added
 * to the node of the assembly holding it. partBodies loads each part definition through a fresh
 * reader document, and the walk keeps its outcome for later uses.
 */
#include "st_assemblywalk.h"

#include "TARVBRepExporter.h"
#include "Zr_ErrMgr.h"
#include "st_document.h"
#include "st_tags.h"

#include <unordered_map>
#include <unordered_set>

namespace {

std::string utf8(const TARVString& s) { return s.toUtf8(); }

// node points into the children vector of the parent node. That holds because a sibling is
// appended only after this frame and all above it are popped; appending earlier could move the
// node.
struct Frame {
    St_AssemblyNode* node;
    TARVIdentifier definition;
    int count;
    int next;
};

} // namespace

// Loads the part into a temporary document and summarises its bodies while that document is alive.
// False leaves `out` empty; a single body that cannot be had is passed over and the result is
// still true.
bool St_AssemblyWalk::partBodies(TARVAssemblyExporter& stage, const TARVIdentifier& part,
                                 std::vector<St_BodySummary>& out) {
    out.clear();
    TARVDocument* made = nullptr;
    if (TARVStepCreateReaderDocument(&made) != 0 || !made) return false;
    const TARVReferenceHandle<TARVDocument> document(made);
    if (!stage.GetPartDocument(part, document.get()).IsSuccess()) return false;
    TARVExportRepresentation* rep = nullptr;
    if (!document->GetKorvaneExportRep(TARVRepType("BRep"), rep).IsSuccess() || !rep) return false;
    // Declared after the document's handle, so it is destroyed first and the stage goes before its
    // document.
    const TARVReferenceHandle<TARVExportRepresentation> held(rep);
    auto* brep = dynamic_cast<TARVBRepExporter*>(rep);
    int count = 0;
    if (!brep || !brep->DoPreProcess().IsSuccess() || !brep->GetNumberOfBodies(count).IsSuccess()) return false;
    for (int i = 0; i < count; ++i) {
        TARVIdentifier body;
        // The unchecked cast relies on the STEP reader's B-rep stage giving St_BodyTag objects as
        // its body identifiers.
        if (brep->GetBody(i, body).IsSuccess() && body.GetObject())
            out.push_back(St_SummariseBody(*static_cast<St_BodyTag*>(body.GetObject())));
    }
    return true;
}

bool St_AssemblyWalk::walk(St_DocumentTag& document, std::vector<St_AssemblyNode>& roots, std::string& error) {
    TARVExportRepresentation* rep = nullptr;
    if (!document.GetKorvaneExportRep(TARVRepType("Assembly"), rep).IsSuccess() || !rep) {
        error = "the document gives no assembly stage";
        return false;
    }
    // Keeps the stage alive until the walk below has returned.
    const TARVReferenceHandle<TARVExportRepresentation> held(rep);
    auto* stage = dynamic_cast<TARVAssemblyExporter*>(rep);
    if (!stage) {
        error = "the document's assembly stage is no assembly exporter";
        return false;
    }
    stage->ProcessUserOptions();
    if (!stage->DoPreProcess().IsSuccess()) {
        error = "the full load of the document failed";
        return false;
    }
    return walk(*stage, roots, error);
}

bool St_AssemblyWalk::walk(TARVAssemblyExporter& stage, std::vector<St_AssemblyNode>& roots, std::string& error) {
    roots.clear();
    size_t nodes = 0;
    std::unordered_map<const void*, std::vector<St_BodySummary>> bodiesOfPart;
    // Definitions on the way from the root to the frame on top.
    std::unordered_set<const void*> onPath;
    std::vector<Frame> stack;

    // Fills the node of an instance and, for an assembly not on the path,
    // pushes its frame. False past the node limit.
    auto enter = [&](const TARVIdentifier& instance, St_AssemblyNode& node) {
        // Exactly kMaxNodes nodes are allowed; the next one ends the walk with false, and `roots`
        // then holds the part of the tree built so far. Shared assemblies are walked at every use,
        // so a small file can unfold into a very large tree.
        if (++nodes > kMaxNodes) {
            error = "the assembly tree has more than " + std::to_string(kMaxNodes) + " nodes";
            return false;
        }
        TARVString name;
        if (stage.GetComponentName(instance, name).IsSuccess()) node.name = utf8(name);
        stage.GetComponentTransform(instance, node.transform.m);
        TARVIdentifier definition;
        // From here on a failed query leaves a node without children rather than ending the walk.
        if (!stage.GetComponentDefinition(instance, definition).IsSuccess()) return true;
        TARVString definitionName;
        if (stage.GetDefinitionName(definition, definitionName).IsSuccess()) node.definition = utf8(definitionName);
        int count = 0;
        if (!stage.GetNumberOfComponents(definition, count).IsSuccess()) return true;
        if (!onPath.insert(definition.GetObject()).second) {
            TARVWarning::Printf("Assembly \"%s\" contains itself; its use inside itself is not walked",
                                node.definition.c_str());
            return true;
        }
        stack.push_back(Frame{&node, definition, count, 0});
        return true;
    };

    int rootCount = 0;
    stage.GetNumberOfRootComponents(rootCount);
    // A negative count is taken as 0, since converted to size_t it would ask for an enormous
    // block.
    roots.reserve(static_cast<size_t>(rootCount > 0 ? rootCount : 0));
    for (int r = 0; r < rootCount; ++r) {
        TARVIdentifier instance;
        if (!stage.GetRootComponent(r, instance).IsSuccess()) continue;
        roots.emplace_back();
        if (!enter(instance, roots.back())) return false;
        while (!stack.empty()) {
            Frame& top = stack.back();
            if (top.next >= top.count) {
                onPath.erase(top.definition.GetObject());
                stack.pop_back();
                continue;
            }
            TARVIdentifier component, definition;
            // next moves on even when the query fails, so a component that cannot be read is
            // passed over and the loop still ends.
            if (!stage.GetComponent(top.definition, top.next++, component).IsSuccess() ||
                !stage.GetComponentDefinition(component, definition).IsSuccess())
                continue;
            bool assembly = false;
            stage.IsAssembly(definition, assembly);
            if (!assembly) {
                auto at = bodiesOfPart.find(definition.GetObject());
                if (at == bodiesOfPart.end()) {
                    std::vector<St_BodySummary> bodies;
                    // The result is ignored on purpose of the cache: a part that fails to load is
                    // stored with an empty list and not loaded again.
                    partBodies(stage, definition, bodies);
                    at = bodiesOfPart.emplace(definition.GetObject(), std::move(bodies)).first;
                }
                // A part with 2 bodies placed 3 times in one assembly is loaded once and adds 6
                // here. The component's placement is not applied to the summaries.
                top.node->bodies += static_cast<int>(at->second.size());
                top.node->bodyList.insert(top.node->bodyList.end(), at->second.begin(), at->second.end());
                continue;
            }
            // Taken out of the frame first, because enter may push a frame and thereby move the
            // one `top` refers to.
            St_AssemblyNode* parent = top.node;
            parent->children.emplace_back();
            if (!enter(component, parent->children.back())) return false;
        }
    }
    return true;
}
