// Sampling of a file's edges as the host receives them: for every
// EDGE_CURVE, in the repository's order, the interval the edge hands the
// host (GetDomain), its start and end vertex points, and N + 1 points of the
// host's curve (GetCurve) at parameters spread evenly over that interval
// from its low end to its high end, which runs from the start vertex to the
// end vertex (st_edge.h: an edge against its curve hands over the reversed
// curve and the negated interval). Points are the host's values divided by
// the length scale in force (St_UnitData::getLengthScale), so in the file's
// own length unit; the edge's curve is released after sampling.
//
// One JSON line per edge, "\n"-terminated:
//   {"id": n, "curve": m, "domain": [lo, hi], "start": [x, y, z],
//    "end": [x, y, z], "samples": [[t, x, y, z], ...]}
// numbers as the curve sampling prints them (st_curvesampler.h); "curve" is
// null without a curve element, "start" and "end" null without the vertex,
// "domain" null and "samples" empty when the edge has no finite interval.
#pragma once

#include "TARVGeom.h"
#include "st_curvesampler.h"

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

class St_Repository;
class St_Edge;

struct St_EdgeSamples {
    int32_t id = 0;
    int32_t curve = -1;
    bool hasCurve = false;
    bool hasDomain = false;
    double from = 0.0, to = 0.0;
    bool hasStart = false, hasEnd = false;
    TARVPoint3D start, end;
    std::vector<St_CurveSamples::Sample> samples;
};

// The samples of one edge; false (out untouched) when samples is outside
// 1..St_MaxCurveSamples.
bool St_SampleEdge(St_Edge& edge, int samples, St_EdgeSamples& out);
// Calls perEdge for every edge of the repository, in order; false (no call)
// when samples is outside 1..St_MaxCurveSamples.
bool St_SampleEdges(const St_Repository& repo, int samples, const std::function<void(const St_EdgeSamples&)>& perEdge);
// One JSON line (with its "\n").
std::string St_EdgeSamplesJson(const St_EdgeSamples& edge);
