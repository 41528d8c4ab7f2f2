// Records of faces for the face and shell tests: points, vertices and line
// edges numbered from a start, and the repairs of faces read from them.
#pragma once

#include "st_face.h"
#include "st_shell.h"
#include "test_file_read.h"

#include <string>
#include <vector>

namespace facetest {

// Records numbered from `next`, written one after another.
struct Records {
    explicit Records(int first = 1000) : next(first) {}
    int add(const std::string& body) {
        text += "#" + std::to_string(next) + "=" + body + ";";
        return next++;
    }
    static std::string ref(int id) { return "#" + std::to_string(id); }
    static std::string refs(const std::vector<int>& ids) {
        std::string s = "(";
        for (size_t i = 0; i < ids.size(); ++i) s += (i ? "," : "") + ref(ids[i]);
        return s + ")";
    }
    static std::string num(double v) {
        std::string s = std::to_string(v);
        return s;
    }
    int point(const TARVPoint3D& p) {
        return add("CARTESIAN_POINT('',(" + num(p.x()) + "," + num(p.y()) + "," + num(p.z()) + "))");
    }
    int vertex(const TARVPoint3D& p) { return add("VERTEX_POINT(''," + ref(point(p)) + ")"); }
    // A straight EDGE_CURVE from vertex a at pa to vertex b at pb.
    int line(int a, const TARVPoint3D& pa, int b, const TARVPoint3D& pb) {
        const TARVPoint3D d = pb - pa;
        const int dir = add("DIRECTION('',(" + num(d.x()) + "," + num(d.y()) + "," + num(d.z()) + "))");
        const int vec = add("VECTOR(''," + ref(dir) + "," + num(d.Length()) + ")");
        const int crv = add("LINE(''," + ref(point(pa)) + "," + ref(vec) + ")");
        return add("EDGE_CURVE(''," + ref(a) + "," + ref(b) + "," + ref(crv) + ",.T.)");
    }
    // The EDGE_LOOP round the polygon's corners, each side along its edge.
    int polygonLoop(const std::vector<TARVPoint3D>& corners) {
        std::vector<int> v, oriented;
        for (const TARVPoint3D& p : corners) v.push_back(vertex(p));
        for (size_t i = 0; i < corners.size(); ++i) {
            const size_t j = (i + 1) % corners.size();
            const int e = line(v[i], corners[i], v[j], corners[j]);
            oriented.push_back(add("ORIENTED_EDGE('',*,*," + ref(e) + ",.T.)"));
        }
        return add("EDGE_LOOP(''," + refs(oriented) + ")");
    }
    // The plane z = 0 with x along x.
    int plane() {
        const int z = add("DIRECTION('',(0.,0.,1.))");
        const int x = add("DIRECTION('',(1.,0.,0.))");
        return add("PLANE(''," + ref(add("AXIS2_PLACEMENT_3D(''," + ref(point(TARVPoint3D(0, 0, 0))) + "," + ref(z) + "," +
                                        ref(x) + ")")) + ")");
    }

    std::string text;
    int next;
};

// The DATA section written back.
inline std::string written(testfile::Read& r) { return testfile::dataSection(r.repo); }

// The coedges of the loop follow each other: each ends at the vertex where
// the next begins.
inline ::testing::AssertionResult closes(const St_LoopTag& loop) {
    const int n = loop.getNumberOfCoedges();
    for (int i = 0; i < n; ++i) {
        const St_CoedgeTag* c = loop.getCoedgeAt(i);
        const St_CoedgeTag* d = loop.getCoedgeAt((i + 1) % n);
        if (!c->endVertex() || !d->startVertex() ||
            !TARVPoint::IsWithinTolerance(c->endVertex()->getPoint(), d->startVertex()->getPoint(), 1e-9))
            return ::testing::AssertionFailure() << "coedge " << i << " ends away from the start of the next";
        if (c->getNext() != d) return ::testing::AssertionFailure() << "coedge " << i << " has another next";
    }
    return ::testing::AssertionSuccess();
}

} // namespace facetest
