// Records of polyhedral solids for the solid-body tests: the unit cube (or a
// cube of another corner and size) as planar faces over shared line edges,
// each face's loop running anticlockwise seen from outside, with the ways a
// writer gets a face wrong as options of each face.
#pragma once

#include "../topology/face_fixture.h"

#include <array>
#include <map>
#include <string>
#include <utility>
#include <vector>

namespace solidtest {

using facetest::Records;

// How one face is written.
struct FaceForm {
    bool boundReversed = false; // FACE_OUTER_BOUND orientation .F.
    bool loopReversed = false;  // the EDGE_LOOP's edges listed clockwise
    bool oriented = false;      // the face is written turned, the shell lists ORIENTED_FACE .F.
    bool ownEdges = false;      // edges of its own, shared with no other face
    bool scrambled = false;     // the loop lists its 2nd and 3rd edges swapped
    bool flipOne = false;       // the first oriented edge says the wrong direction
};

// The cube's faces, anticlockwise seen from outside (bottom, top, front,
// back, left, right); corner i is at (x, y, z) with x set for 1, 2, 5, 6,
// y for 2, 3, 6, 7 and z for 4 to 7.
inline const std::array<std::array<int, 4>, 6>& cubeFaces() {
    static const std::array<std::array<int, 4>, 6> faces = {{
        {{0, 3, 2, 1}}, {{4, 5, 6, 7}}, {{0, 1, 5, 4}}, {{2, 3, 7, 6}}, {{0, 4, 7, 3}}, {{1, 2, 6, 5}},
    }};
    return faces;
}

struct Cube {
    int shell = 0;                   // the CLOSED_SHELL
    std::vector<int> faces;          // the ADVANCED_FACEs, in cubeFaces() order
    std::vector<int> bounds;         // their FACE_OUTER_BOUNDs
};

// Writes a cube with corner `at` and side `size` into the records; faces[i]
// gives the form of face i (all plain when it is shorter).
inline Cube cube(Records& rec, std::vector<FaceForm> forms = {}, TARVPoint3D at = TARVPoint3D(0, 0, 0), double size = 1.0) {
    forms.resize(6);
    std::vector<TARVPoint3D> p;
    for (int i = 0; i < 8; ++i)
        p.push_back(at + TARVPoint3D((i == 1 || i == 2 || i == 5 || i == 6) ? size : 0.0,
                                     (i == 2 || i == 3 || i == 6 || i == 7) ? size : 0.0, i >= 4 ? size : 0.0));
    std::vector<int> v;
    for (const TARVPoint3D& q : p) v.push_back(rec.vertex(q));
    std::map<std::pair<int, int>, int> shared;
    const int plane = rec.plane();
    Cube c;
    std::vector<int> listed;
    for (size_t f = 0; f < 6; ++f) {
        const FaceForm& form = forms[f];
        // The corners as the loop runs round them: clockwise seen from
        // outside for a loop written reversed or a face written turned.
        std::array<int, 4> corners = cubeFaces()[f];
        if (form.loopReversed != form.oriented) std::swap(corners[1], corners[3]);
        std::vector<int> oriented;
        for (size_t k = 0; k < 4; ++k) {
            const int a = corners[k], b = corners[(k + 1) % 4];
            bool along = true;
            int edge = 0;
            if (form.ownEdges) {
                edge = rec.line(rec.vertex(p[a]), p[a], rec.vertex(p[b]), p[b]);
            } else if (shared.count({b, a})) {
                edge = shared[{b, a}];
                along = false;
            } else if (shared.count({a, b})) {
                edge = shared[{a, b}];
            } else {
                edge = shared[{a, b}] = rec.line(v[a], p[a], v[b], p[b]);
            }
            if (form.flipOne && k == 0) along = !along;
            oriented.push_back(rec.add("ORIENTED_EDGE('',*,*," + Records::ref(edge) + (along ? ",.T.)" : ",.F.)")));
        }
        if (form.scrambled) std::swap(oriented[1], oriented[2]);
        const int loop = rec.add("EDGE_LOOP(''," + Records::refs(oriented) + ")");
        const int bound = rec.add("FACE_OUTER_BOUND(''," + Records::ref(loop) + (form.boundReversed ? ",.F.)" : ",.T.)"));
        const int face = rec.add("ADVANCED_FACE('',(" + Records::ref(bound) + ")," + Records::ref(plane) + ",.T.)");
        c.faces.push_back(face);
        c.bounds.push_back(bound);
        listed.push_back(form.oriented ? rec.add("ORIENTED_FACE('',*," + Records::ref(face) + ",.F.)") : face);
    }
    c.shell = rec.add("CLOSED_SHELL(''," + Records::refs(listed) + ")");
    return c;
}

} // namespace solidtest
