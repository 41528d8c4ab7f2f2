// The assembly tree a reader document hands the host, taken through its
// assembly read stage exactly as a host takes it (behind `zunto tree`): the
// root instances, and for each instance its name, transform and definition;
// an assembly definition's components in order, the ones that are
// assemblies as children, the parts counted by the bodies of the part
// documents the stage fills (each distinct part once).
//
// The walk keeps its own stack (no recursion), descends into no definition
// that is already on the way from the root (such a child is listed without
// children, with a warning) and stops with an error past kMaxNodes nodes.
#pragma once

#include "st_export.h"

#include "TARVAssemblyExporter.h"
#include "st_bodysummary.h"

#include <string>
#include <vector>

class St_DocumentTag;

struct ZUNTO_EXPORT St_AssemblyNode {
    std::string name;       // UTF-8
    std::string definition; // UTF-8
    TARVAssemblyComponentTransform transform;
    int bodies = 0;
    // The bodies themselves, part by part.
    std::vector<St_BodySummary> bodyList;
    std::vector<St_AssemblyNode> children;
};

struct ZUNTO_EXPORT St_AssemblyWalk {
    static constexpr size_t kMaxNodes = 1000000;
    // Fills roots from the document's "Assembly" stage (pre-processed here);
    // false with the reason in error when the stage is not given, its
    // pre-processing fails or the tree is too large.
    static bool walk(St_DocumentTag& document, std::vector<St_AssemblyNode>& roots, std::string& error);
    // The same over a stage already pre-processed.
    static bool walk(TARVAssemblyExporter& stage, std::vector<St_AssemblyNode>& roots, std::string& error);
    // The bodies a part definition's document receives from the stage: a
    // reader document filled by GetPartDocument, counted through its own
    // B-rep stage; false when the stage hands no document over.
    static bool partBodies(TARVAssemblyExporter& stage, const TARVIdentifier& part, std::vector<St_BodySummary>& out);
};
