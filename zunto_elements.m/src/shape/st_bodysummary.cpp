/*
 * Reduces a body to one record of its form and counts, then prints that record as a single JSON
 * line. The form is settled first, from the fetch answers, because it decides which edge and
 * vertex counts replace the cached ones. The printer works on the finished record alone and asks
 * the body nothing.
 */
#include "st_bodysummary.h"

#include "st_tags.h"

St_BodySummary St_SummariseBody(St_BodyTag& body) {
    St_BodySummary s;
    s.id = body.getID();
    const char* entity = body.name();
    s.type = entity ? entity : (body.getName() ? body.getName() : "");
    const bool topology = body.fetchTplgy() != nullptr;
    const bool trimmed = body.fetchTrim() != nullptr;
    // A shell-based wireframe hands its wire edges over whatever its
    // vertex answer.
    const char* kind = body.getName();
    const bool shellWires = kind && std::string(kind) == "SHELL_BASED_WIREFRAME_MODEL";
    // A body that answers both the wire and the vertex question falls through to the vertices
    // form, if it has any, unless it is a shell-based wireframe.
    const bool wire = body.fetchWire() != nullptr && (body.fetchVertex() == nullptr || shellWires);
    if (topology) s.as = "topology";
    else if (trimmed) s.as = "trimmed";
    else if (wire) s.as = "wire";
    else if (body.getNumberOfDotVertices() >= 1) s.as = "vertices";
    s.lumps = body.getNumberOfLumps();
    s.shells = body.getNumberOfShells();
    s.faces = body.getNumberOfFaces();
    s.edges = body.getNumberOfEdges();
    s.vertices = body.getNumberOfVertices();
    const int dots = body.getNumberOfDotVertices();
    const std::string as = s.as;
    if (as == "wire") {
        s.edges = body.getNumberOfWireEdges();
        s.vertices = body.getNumberOfWireVertices();
    }
    // With 2 isolated vertices, a topology body keeps its own vertex count and gets dots 2, while
    // a body handed over as vertices gets vertices 2 and no dots.
    if (as == "vertices") s.vertices = dots;
    else if (dots >= 1) s.dots = dots;
    return s;
}

std::string St_BodySummaryJson(const St_BodySummary& s) {
    std::string out = "{\"id\": " + std::to_string(s.id) + ", \"type\": \"";
    // Entity names are upper-case letters, digits and underscores; any
    // other byte is left out.
    for (char c : s.type)
        if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_') out += c;
    out += "\", \"as\": \"" + std::string(s.as) + "\"";
    const std::pair<const char*, int> counts[] = {
        {"lumps", s.lumps}, {"shells", s.shells}, {"faces", s.faces}, {"edges", s.edges}, {"vertices", s.vertices}};
    for (const auto& c : counts) out += ", \"" + std::string(c.first) + "\": " + std::to_string(c.second);
    if (s.dots > 0) out += ", \"dots\": " + std::to_string(s.dots);
    out += "}\n";
    return out;
}
