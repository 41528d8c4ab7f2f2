// What the host receives of a body, in one line: the form the fetch answers
// give it (as the read stage decides: topology, else trimmed faces, else wire
// edges, else isolated vertices) and the counts of its topology cache. A body
// that goes as wire edges counts its wire edges and their end vertices, one
// that goes as isolated vertices counts those; any other body that also
// hands an acorn group adds "dots", the number of its isolated vertices.
#pragma once

#include <string>

class St_BodyTag;

struct St_BodySummary {
    int id = -1;
    std::string type; // the entity name; getName for a body without one
    const char* as = "none"; // "topology", "trimmed", "wire", "vertices" or "none"
    int lumps = 0, shells = 0, faces = 0, edges = 0, vertices = 0;
    int dots = 0; // isolated vertices beside another form
};

// Asks the body its fetch questions (which set the unit data as they do for
// the host) and its cache counts.
St_BodySummary St_SummariseBody(St_BodyTag& body);

// {"id": n, "type": "...", "as": "...", "lumps": a, "shells": s, "faces": f,
// "edges": e, "vertices": v} and a line end; ", "dots": d" before the brace
// when there are such vertices.
std::string St_BodySummaryJson(const St_BodySummary& summary);
