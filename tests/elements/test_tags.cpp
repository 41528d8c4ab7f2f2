// Tag interfaces on synthetic topology built from real kernel curves and
// surfaces: a square face on a plane, a cylinder face between two circles, a
// spherical cap. Boxes are checked against dense samples of the geometry and
// against extents worked out by hand.
#include "TARVCurve3D.h"
#include "Zr_Surface3.h"
#include "st_assemblytags.h"
#include "st_attrib.h"
#include "st_tags.h"
#include "st_visitor.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

namespace {

// Small bodies are assembled out of real curves and surfaces, and the answers that the tag base
// classes compute from them are compared with values known beforehand. The T classes store
// pointers and hand them back through overrides, so a call such as GetBoundingBox or fillCache
// runs in the base class and reaches back into them for loops, coedges, curves and spans.
// Construction goes upward: vertices, then edges, which enter themselves into their vertices, then
// coedges, loops, faces, shell, lump and body. A World owns what it makes, and the links between
// the objects are plain borrowed pointers. The later tests use bare subclasses to pin down
// interface defaults, vertex edge sets, assembly parts and visitor calls.
constexpr double kPi = Zr_Def::TARVPI;

// --- synthetic topology ------------------------------------------------------------

class TVertex : public St_VertexTag {
public:
    explicit TVertex(const TARVPoint3D& p) : p_(p) {}
    TARVPoint3D getPoint() const override { return p_; }
    TARVPoint3D getGeometry() const override { return p_; }

private:
    TARVPoint3D p_;
};

// An edge on a kernel curve over [low, high] of the curve's own parameter. An
// edge that is not forward hands the host the reversed curve with the negated
// interval, as the edge entities do.
class TEdge : public St_EdgeTag {
public:
    // The raw curve goes straight into the handle member. The edge enters itself into its vertices
    // here, so the vertices must exist first, and the order in which edges are constructed becomes
    // the order of each vertex's edge list. Either end may be null. A closed edge passes one
    // vertex twice, and the second addEdge is refused as a repeat.
    TEdge(TARVBaseCurve3D* curve, const Zr_Domain& d, TVertex* start, TVertex* end, bool forward = true)
        : base_(curve), domain_(d), start_(start), end_(end), forward_(forward) {
        if (start_) start_->addEdge(this);
        if (end_) end_->addEdge(this);
    }
    bool isForward() const override { return forward_; }
    // Wraps the base curve anew on each call, in its own direction whatever forward_ says, and
    // leaves kept_ alone. Asking for this curve therefore does not disturb the tests that look at
    // keepsCurve.
    TARVCurve3DHandle getCurve() const override { return TARVCurve3D::Create(base_); }
    St_VertexTag* getStartVertex() const override { return start_; }
    St_VertexTag* getEndVertex() const override { return end_; }
    Zr_Domain getDomain() const override { return domain_; }
    Zr_Domain GetDomain() override {
        Zr_Domain d = domain_;
        // The map t to -t also swaps the ends of the interval: [1, 3] becomes [-3, -1]. It has to
        // be the same map that GetCurve applies, or the curve would be evaluated outside its edge.
        return forward_ ? d : d.apply(Zr_LinMap(-1.0, 0.0));
    }
    TARVCurve3DHandle GetCurve() override {
        // The wrapper is made on first request and reused until ReleaseCurve drops it. With the -1
        // scale, parameter t of the kept curve reads the base curve at -t, so t = -3 gives the
        // base point at 3.
        if (!kept_) kept_ = forward_ ? TARVCurve3D::Create(base_) : TARVCurve3D::Create(base_, Zr_LinMap(-1.0, 0.0));
        return kept_;
    }
    void ReleaseCurve() override {
        // Counts calls, not curves dropped, so a release with nothing kept still shows up in the
        // count the box tests read.
        ++releases;
        kept_ = TARVCurve3DHandle();
    }
    // Looks at the slot without filling it. GetCurve could not serve for this question, since
    // asking would itself create the curve.
    bool keepsCurve() const { return static_cast<bool>(kept_); }
    int releases = 0;

private:
    TARVBaseCurve3DHandle base_;
    Zr_Domain domain_;
    TVertex* start_;
    TVertex* end_;
    bool forward_;
    TARVCurve3DHandle kept_;
};

// Joins an edge to a direction of travel. The edge may be null, and the base class must then cope
// in its domain and vertex answers. The partner is a public field because two coedges that name
// each other cannot both be given at construction.
class TCoedge : public St_CoedgeTag {
public:
    TCoedge(St_EdgeTag* edge, bool forward) : edge_(edge), forward_(forward) {}
    bool isForward() const override { return forward_; }
    St_EdgeTag* getEdge() const override { return edge_; }
    St_CoedgeTag* getPartner() const override { return partner; }
    St_CoedgeTag* partner = nullptr;

private:
    St_EdgeTag* edge_;
    bool forward_;
};

// A loop made either of coedges or of a single vertex: setting vertex is what makes it degenerate.
// The fields are public so that a test can wire up unusual cases, such as a loop without a face or
// one holding null coedges. The coedge list is returned by value, so callers hold a copy.
class TLoop : public St_LoopTag {
public:
    St_FaceTag* getFace() const override { return face; }
    TARVDynamicArray<St_CoedgeTag*> getCoedges() const override { return coedges; }
    bool isDegenerate() const override { return vertex != nullptr; }
    St_VertexTag* getVertex() const override { return vertex; }
    St_FaceTag* face = nullptr;
    TARVDynamicArray<St_CoedgeTag*> coedges;
    St_VertexTag* vertex = nullptr;
};

class TFace : public St_FaceTag {
public:
    // Without arguments the face has no surface, and a box for it can then come from nothing but
    // its loops. Several box tests use this to look at the edge curves in isolation.
    explicit TFace(const Zr_Surface3Handle& s = Zr_Surface3Handle(), const Zr_Span& span = Zr_Span())
        : surface_(s), span_(span) {}
    TARVDynamicArray<St_LoopTag*> getLoops() const override { return loops; }
    int getNumberOfLoops() const override { return loops.GetSize(); }
    Zr_Span getSpan() const override { return span_; }
    Zr_Surface3Handle GetZrSurface() override {
        // The handle is put into the base class's slot on the first request, while surface_ stays
        // as the source. After ReleaseZrSurface has dropped the slot, a later call can fill it
        // again. keepsSurface reads the slot without filling it.
        if (!keptZrSurface()) keepZrSurface(surface_);
        return keptZrSurface();
    }
    void ReleaseZrSurface() override { dropZrSurface(); }
    bool keepsSurface() const { return static_cast<bool>(keptZrSurface()); }
    TARVDynamicArray<St_LoopTag*> loops;

private:
    Zr_Surface3Handle surface_;
    Zr_Span span_;
};

class TShell : public St_ShellTag {
public:
    TARVDynamicArray<St_FaceTag*> getFaces() const override { return faces; }
    // Does no caching; the counter lets a test tell how often a body's fillCache reached this
    // shell, and whether a shell shared by two lumps was asked twice.
    void fillCache() override { ++fills; }
    TARVDynamicArray<St_FaceTag*> faces;
    int fills = 0;
};

class TLump : public St_LumpTag {
public:
    TARVDynamicArray<St_ShellTag*> getShells() const override { return shells; }
    St_BodyTag* GetBody() const override { return body; }
    TARVDynamicArray<St_ShellTag*> shells;
    St_BodyTag* body = nullptr;
};

// A body whose faces are those of its shells and whose edges are those of
// its faces' coedges, each once.
class TBody : public St_BaseBRepBody {
public:
    TARVDynamicArray<St_LumpTag*> getLumps() const override { return lumps; }
    // The shells come from the base class, which gathers them from getLumps. The result is built
    // from the live lists on each call and keeps the order in which faces are first met. The
    // search through out is linear, which is enough for bodies of a few faces.
    TARVDynamicArray<St_FaceTag*> getFaces() const override {
        TARVDynamicArray<St_FaceTag*> out;
        for (St_ShellTag* s : getShells())
            for (St_FaceTag* f : s->getFaces())
                if (!out.contains(f)) out.append(f);
        return out;
    }
    // Walks faces, loops and coedges in order. A coedge without an edge is passed over, but the
    // coedge pointer itself is dereferenced, so loops placed under a body must not contain null
    // coedges. The loop with a null coedge further down belongs to a face outside any body for
    // that reason.
    TARVDynamicArray<St_EdgeTag*> getEdges() const override {
        TARVDynamicArray<St_EdgeTag*> out;
        for (St_FaceTag* f : getFaces())
            for (St_LoopTag* l : f->getLoops())
                for (St_CoedgeTag* c : l->getCoedges())
                    if (c->getEdge() && !out.contains(c->getEdge())) out.append(c->getEdge());
        return out;
    }
    TARVDynamicArray<St_EdgeTag*> getWireEdges() const override { return wires; }
    TARVDynamicArray<St_VertexTag*> getDotVertices() const override { return dots; }
    TARVDynamicArray<St_LumpTag*> lumps;
    TARVDynamicArray<St_EdgeTag*> wires;
    TARVDynamicArray<St_VertexTag*> dots;
};

// Owns the objects of one test.
class World {
public:
    // Returns a borrowed pointer that stays valid as long as the World does. T has to convert to
    // St_DataElement, the type through which the object is later deleted. Do not delete the result
    // or hand it to another owner.
    template <typename T, typename... A>
    T* make(A&&... args) {
        T* p = new T(std::forward<A>(args)...);
        owned_.emplace_back(p);
        return p;
    }

private:
    std::vector<std::unique_ptr<St_DataElement>> owned_;
};

// The direction is the full difference b - a, not a unit vector, so the interval [0, 1] covers the
// segment exactly. From (0, 0, 0) to (2, 0, 0) the direction is (2, 0, 0), and t = 1 lands on b.
TEdge* lineEdge(World& w, TVertex* a, TVertex* b) {
    return w.make<TEdge>(new TARVLine3D(a->getPoint(), b->getPoint() - a->getPoint()), Zr_Domain(0.0, 1.0), a, b);
}

// One loop of forward coedges on the face.
TLoop* loopOf(World& w, TFace* face, const std::vector<St_EdgeTag*>& edges) {
    // Sets the link in both directions: the loop needs its face to answer a box, and the face
    // needs the loop to reach its edges. A second call on the same face appends another loop,
    // which is how the cylinder gets its two.
    TLoop* loop = w.make<TLoop>();
    loop->face = face;
    for (St_EdgeTag* e : edges) loop->coedges.append(w.make<TCoedge>(e, true));
    face->loops.append(loop);
    return loop;
}

// Puts the faces into one shell inside one lump and sets the lump's way back to the body. The
// cache is not filled here, so counts and indexes answer nothing until the test calls fillCache.
TBody* bodyOf(World& w, const std::vector<St_FaceTag*>& faces) {
    TBody* body = w.make<TBody>();
    TShell* shell = w.make<TShell>();
    TLump* lump = w.make<TLump>();
    for (St_FaceTag* f : faces) shell->faces.append(f);
    lump->shells.append(shell);
    lump->body = body;
    body->lumps.append(lump);
    return body;
}

// The raw surface passes into a handle at once, so the caller must not keep or delete it. The
// fixtures state their spans in the parameters of the surface they pass in.
Zr_Surface3Handle kernelSurface(Zr_BaseSurface3* base) {
    return Zr_Surface3::Create(Zr_BaseSurface3Handle(base), true, Zr_BiLinMap());
}

// The square [0, 2] x [0, 2] on the plane z = 0, corners in loop order.
struct Square {
    explicit Square(World& w) {
        const TARVPoint3D p[4] = {{0, 0, 0}, {2, 0, 0}, {2, 2, 0}, {0, 2, 0}};
        for (int i = 0; i < 4; ++i) v[i] = w.make<TVertex>(p[i]);
        // The modulus closes the ring: e[3] runs from v[3] back to v[0]. Vertex v[0] is thus
        // entered first by e[0] and last by e[3], while v[2] gets e[1] and then e[2]. The topology
        // test relies on this order.
        for (int i = 0; i < 4; ++i) e[i] = lineEdge(w, v[i], v[(i + 1) % 4]);
        face = w.make<TFace>(kernelSurface(new Zr_Plane3(TARVPoint3D(0, 0, 0), TARVPoint3D(0, 0, 1))),
                             Zr_Span(Zr_Domain(0.0, 2.0), Zr_Domain(0.0, 2.0)));
        loop = loopOf(w, face, {e[0], e[1], e[2], e[3]});
        body = bodyOf(w, {face});
    }
    TVertex* v[4];
    TEdge* e[4];
    TFace* face;
    TLoop* loop;
    TBody* body;
};

// Cylinder of radius 1 about the z axis, 0 <= z <= 3, bounded by the circles
// at z = 0 and z = 3 (one seam vertex each). Kernel point (u, v) is
// (cos v, -sin v, u).
struct Cylinder {
    explicit Cylinder(World& w) {
        // The second axis points to -y, which gives the surface its -sin v. The boundary circles
        // below use +y, so they run the other way round in v. The boxes are unaffected, since both
        // cover the same full circle.
        const TARVEllipseDef3D base(TARVPoint3D(0, 0, 0), TARVPoint3D(1, 0, 0), TARVPoint3D(0, -1, 0));
        face = w.make<TFace>(kernelSurface(new Zr_Cone3(base, 1.0, 0.0, 1.0, true)),
                             Zr_Span(Zr_Domain(0.0, 3.0), Zr_Domain(0.0, 2 * kPi)));
        for (int i = 0; i < 2; ++i) {
            const double z = 3.0 * i;
            seam[i] = w.make<TVertex>(TARVPoint3D(1, 0, z));
            // At parameter 0 the circle stands at (1, 0, z), which is where the seam vertex was
            // put, and after a full turn it is back there. The vertex is therefore a true end
            // point at both ends of the interval.
            circle[i] = w.make<TEdge>(new TARVEllipse3D(TARVPoint3D(0, 0, z), TARVPoint3D(1, 0, 0), TARVPoint3D(0, 1, 0)),
                                      Zr_Domain(0.0, 2 * kPi), seam[i], seam[i]);
            loops[i] = loopOf(w, face, {circle[i]});
        }
        body = bodyOf(w, {face});
    }
    TFace* face;
    TVertex* seam[2];
    TEdge* circle[2];
    TLoop* loops[2];
    TBody* body;
};

// The cap of the unit sphere above latitude 45 degrees, bounded by one circle
// without a vertex. The pole (0, 0, 1) lies above every point of its edge.
struct Cap {
    explicit Cap(World& w) {
        // At latitude 45 degrees on a unit sphere the rim has radius cos 45 and height sin 45,
        // both about 0.7071. The surface span starts at the same latitude, so rim and surface meet
        // along their common boundary.
        const double c = std::cos(kPi / 4), s = std::sin(kPi / 4);
        face = w.make<TFace>(kernelSurface(new Zr_Ellipsoid3(Zr_Ellipsoid3Def(TARVPoint3D(0, 0, 0), TARVPoint3D(1, 0, 0),
                                                                              TARVPoint3D(0, 1, 0), TARVPoint3D(0, 0, 1)))),
                             Zr_Span(Zr_Domain(0.0, 2 * kPi), Zr_Domain(kPi / 4, kPi / 2)));
        // Null ends leave the body without a single vertex. A box built from vertices alone would
        // be empty here, and one built from the rim would stop at height 0.7071 instead of 1.
        rim = w.make<TEdge>(new TARVEllipse3D(TARVPoint3D(0, 0, s), TARVPoint3D(c, 0, 0), TARVPoint3D(0, c, 0)),
                            Zr_Domain(0.0, 2 * kPi), nullptr, nullptr);
        loopOf(w, face, {rim});
        body = bodyOf(w, {face});
    }
    TFace* face;
    TEdge* rim;
    TBody* body;
};

// --- checks ------------------------------------------------------------------------

constexpr double kTol = 1e-9;

// Every sample of the edge as the host receives it lies in the box.
::testing::AssertionResult holdsEdge(const TARVBox3D& box, St_EdgeTag& e, int n = 2000) {
    // GetCurve makes the edge keep its curve, so calling this helper changes what keepsCurve
    // reports afterwards. Curve and interval are both taken in the host's form, since mixing one
    // of them with the edge's own form would sample the wrong stretch when the edge is reversed.
    const TARVCurve3DHandle c = e.GetCurve();
    const Zr_Domain d = e.GetDomain();
    for (int i = 0; i <= n; ++i) {
        // The length is a double and is multiplied by i before the division, so i / n is never cut
        // down to an integer. Over [-3, -1] with n = 2000, i = 1000 gives -2, and both ends of the
        // interval are sampled.
        const TARVPoint3D p = c->eval(d.low() + d.length() * i / n);
        if (!box.isContained(p, kTol))
            return ::testing::AssertionFailure() << "(" << p.x() << ", " << p.y() << ", " << p.z() << ") outside";
    }
    return ::testing::AssertionSuccess();
}

// Every sample of the surface over the span lies in the box.
::testing::AssertionResult holdsSurface(const TARVBox3D& box, const Zr_Surface3Handle& s, const Zr_Span& span, int n = 100) {
    // With n = 100 this is a grid of 101 by 101 points, edges of the span included. The span must
    // be finite. Containment alone would also pass for a box that is far too large, which is why
    // the tests pair it with expectBox where exact extents are known.
    for (int i = 0; i <= n; ++i)
        for (int j = 0; j <= n; ++j) {
            const double u = span.getU().low() + span.getU().length() * i / n;
            const double v = span.getV().low() + span.getV().length() * j / n;
            const TARVPoint3D p = s->eval(TARVPoint2D(u, v));
            if (!box.isContained(p, kTol))
                return ::testing::AssertionFailure() << "(" << p.x() << ", " << p.y() << ", " << p.z() << ") outside";
        }
    return ::testing::AssertionSuccess();
}

void expectBox(const TARVBox3D& box, const TARVPoint3D& lo, const TARVPoint3D& hi, double tol = kTol) {
    // An empty box has no meaningful corners, so the comparison stops here. The fatal assertion
    // leaves this helper but not the test that called it, and the test goes on with its next line.
    ASSERT_FALSE(box.isEmpty());
    for (int i = 0; i < 3; ++i) {
        EXPECT_NEAR(box.getLow()[i], lo[i], tol) << "low " << i;
        EXPECT_NEAR(box.getHigh()[i], hi[i], tol) << "high " << i;
    }
}

template <typename T>
std::vector<T*> items(const TARVDynamicArray<T*>& l) {
    // Copies into a standard vector, which has the equality and printing that the test macros
    // need. Because it is a copy, passing a list returned by value is fine.
    return std::vector<T*>(l.begin(), l.end());
}

// --- counts, indexes, vertices -------------------------------------------------------

TEST(TagTopology, SquareBodyCountsAndIndexesComeFromTheCacheOnceFilled) {
    World w;
    Square sq(w);
    TBody& b = *sq.body;
    // Counts and indexed access read the cache and do not build it. Before the first fillCache a
    // body with one face therefore reports none and answers null for index 0.
    EXPECT_EQ(b.getNumberOfFaces(), 0) << "no cache before fillCache";
    EXPECT_EQ(b.getFaceAt(0), nullptr);
    EXPECT_EQ(b.topologyCache(), nullptr);

    b.fillCache();
    // The cast holds because bodyOf made this shell as a TShell. The counter is needed because the
    // base interface gives no way to see that the call went through.
    TShell* shell = static_cast<TShell*>(b.lumps[0]->getShells()[0]);
    EXPECT_EQ(shell->fills, 1);
    b.fillCache();
    EXPECT_EQ(shell->fills, 2) << "every fillCache asks the shells";

    EXPECT_EQ(b.getNumberOfLumps(), 1);
    EXPECT_EQ(b.getNumberOfShells(), 1);
    EXPECT_EQ(b.getNumberOfFaces(), 1);
    EXPECT_EQ(b.getNumberOfEdges(), 4);
    // Four edges have eight ends, but each corner is shared by two of them, so four vertices
    // remain.
    EXPECT_EQ(b.getNumberOfVertices(), 4);
    EXPECT_EQ(b.getNumberOfWireEdges(), 0);
    EXPECT_EQ(b.getNumberOfWireVertices(), 0);
    EXPECT_EQ(b.getNumberOfTrimFaces(), 0);
    EXPECT_EQ(b.getNumberOfDotVertices(), 0);
    EXPECT_EQ(b.getFaceAt(0), sq.face);
    EXPECT_EQ(b.getShellAt(0), shell);
    EXPECT_EQ(b.getLumpAt(0), b.lumps[0]);
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(b.getEdgeAt(i), sq.e[i]);
        EXPECT_EQ(b.getVertexAt(i), sq.v[i]) << "vertices in the order the edges meet them";
    }
    // One step below the range and one step past it. Both must answer null instead of reading
    // outside the list.
    for (int i : {-1, 4}) {
        EXPECT_EQ(b.getEdgeAt(i), nullptr);
        EXPECT_EQ(b.getVertexAt(i), nullptr);
    }
    EXPECT_EQ(b.getFaceAt(1), nullptr);
    EXPECT_EQ(b.getLumpAt(-1), nullptr);

    EXPECT_EQ(items(sq.face->getVertices()), (std::vector<St_VertexTag*>{sq.v[0], sq.v[1], sq.v[2], sq.v[3]}));
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(sq.v[i]->getNumberOfEdges(), 2);
        // Edge e[i - 1] ends at v[i] and was constructed before e[i], which starts there, so it
        // comes first. For v[2] that is e[1]. The exception is v[0], whose first edge is e[0],
        // because the closing edge e[3] is made last.
        EXPECT_EQ(sq.v[i]->getEdgeAt(0), i == 0 ? sq.e[0] : sq.e[i - 1]) << "edges in the order they entered";
    }
    EXPECT_EQ(items(sq.v[0]->getEdges()), (std::vector<St_EdgeTag*>{sq.e[0], sq.e[3]}));
    EXPECT_EQ(items(sq.v[2]->getEdges()), (std::vector<St_EdgeTag*>{sq.e[1], sq.e[2]}));
}

// Three wire edges form a closed triangle, so six ends reduce to three vertices in the order met:
// a and b from the first edge, c from the second, nothing new from the third. The isolated point
// has its own count and is not among the three that getNumberOfVertices reports.
TEST(TagTopology, WireVerticesAreTheDistinctEndsOfTheWireEdges) {
    World w;
    TVertex* a = w.make<TVertex>(TARVPoint3D(0, 0, 0));
    TVertex* b = w.make<TVertex>(TARVPoint3D(1, 0, 0));
    TVertex* c = w.make<TVertex>(TARVPoint3D(1, 1, 0));
    TVertex* dot = w.make<TVertex>(TARVPoint3D(5, 5, 5));
    TBody* body = w.make<TBody>();
    body->wires.append(lineEdge(w, a, b));
    body->wires.append(lineEdge(w, b, c));
    body->wires.append(lineEdge(w, c, a));
    body->dots.append(dot);
    body->fillCache();
    EXPECT_EQ(body->getNumberOfWireEdges(), 3);
    EXPECT_EQ(body->getNumberOfWireVertices(), 3);
    EXPECT_EQ(body->getWireVertexAt(0), a);
    EXPECT_EQ(body->getWireVertexAt(1), b);
    EXPECT_EQ(body->getWireVertexAt(2), c);
    EXPECT_EQ(body->getWireVertexAt(3), nullptr);
    EXPECT_EQ(body->getNumberOfVertices(), 3);
    EXPECT_EQ(body->getNumberOfDotVertices(), 1);
    EXPECT_EQ(body->getDotVertexAt(0), dot);
}

// Vertices made in the reverse of the order the edges meet them (so their
// creation serials, which the hash sets use, run backwards): the lists still
// follow the meeting order, and a vertex reached through a face edge and a
// wire edge is listed once.
TEST(TagTopology, VertexListsFollowTheOrderMetAndHoldEachVertexOnce) {
    World w;
    std::vector<TVertex*> v(40, nullptr);
    for (int i = 39; i >= 0; --i) v[static_cast<size_t>(i)] = w.make<TVertex>(TARVPoint3D(std::cos(i * 0.1), std::sin(i * 0.1), 0));
    TFace* face = w.make<TFace>();
    std::vector<St_EdgeTag*> ring;
    // The last edge runs from v[39] back to v[0]. Walking start before end along the ring
    // therefore meets the vertices as 0, 1, 2 and so on up to 39, with nothing new from the
    // closing edge.
    for (int i = 0; i < 40; ++i) ring.push_back(lineEdge(w, v[static_cast<size_t>(i)], v[static_cast<size_t>((i + 1) % 40)]));
    loopOf(w, face, ring);
    TBody* body = bodyOf(w, {face});
    TVertex* extra = w.make<TVertex>(TARVPoint3D(9, 9, 9));
    // This wire starts at a vertex the face has already supplied and ends at a new one. The body's
    // list must grow by one, to 41, with the new vertex last, since it is first met after the
    // face's edges.
    body->wires.append(lineEdge(w, v[5], extra));
    // An edge with no ends, and after it a null entry in the wire list, must both be passed over
    // without adding a null vertex.
    body->wires.append(w.make<TEdge>(new TARVLine3D(TARVPoint3D(), TARVPoint3D(1, 0, 0)), Zr_Domain(0.0, 1.0), nullptr, nullptr));
    body->wires.append(nullptr);

    std::vector<St_VertexTag*> expected(v.begin(), v.end());
    EXPECT_EQ(items(face->getVertices()), expected);
    expected.push_back(extra);
    EXPECT_EQ(items(body->getVertices()), expected);
}

// The middle shell belongs to both lumps, so the lumps name four shells while three are listed.
// The lists are asked for before fillCache as well, which shows that getShells walks the lumps
// itself and does not depend on the cache.
TEST(TagTopology, ShellsOfSeveralLumpsAreListedOnceInLumpOrder) {
    World w;
    TBody* body = w.make<TBody>();
    TShell* s[3] = {w.make<TShell>(), w.make<TShell>(), w.make<TShell>()};
    TLump* l1 = w.make<TLump>();
    TLump* l2 = w.make<TLump>();
    l1->shells.append(s[0]);
    l1->shells.append(s[1]);
    l2->shells.append(s[1]);
    l2->shells.append(s[2]);
    body->lumps.append(l1);
    body->lumps.append(l2);
    const auto first = body->getShells();
    EXPECT_EQ(items(first), (std::vector<St_ShellTag*>{s[0], s[1], s[2]}));
    EXPECT_EQ(items(body->getShells()), items(first)) << "a second call builds an equal list";
    body->fillCache();
    EXPECT_EQ(body->getNumberOfShells(), 3);
    for (TShell* x : s) EXPECT_EQ(x->fills, 1) << "each shell asked once";
}

// --- boxes ---------------------------------------------------------------------------

TEST(TagBoxes, SquareFaceAndLoopBoxesAreTheSquare) {
    World w;
    Square sq(w);
    TARVBox3D face;
    EXPECT_TRUE(sq.face->GetBoundingBox(face).IsSuccess());
    expectBox(face, TARVPoint3D(0, 0, 0), TARVPoint3D(2, 2, 0));
    for (TEdge* e : sq.e) EXPECT_TRUE(holdsEdge(face, *e));
    EXPECT_TRUE(holdsSurface(face, sq.face->GetZrSurface(), sq.face->getSpan()));

    TARVBox3D loop;
    EXPECT_TRUE(sq.loop->GetBoundingBox(loop));
    expectBox(loop, TARVPoint3D(0, 0, 0), TARVPoint3D(2, 2, 0));

    TARVBox3D body;
    EXPECT_TRUE(sq.body->GetBoundingBox(body).IsSuccess());
    expectBox(body, TARVPoint3D(0, 0, 0), TARVPoint3D(2, 2, 0));
}

// The two seam vertices span no more than the line from (1, 0, 0) to (1, 0, 3), so the extents of
// -1 and 1 in x and y have to come from the geometry. Each loop sees a single circle, and its box
// is flat at z = 0 or z = 3.
TEST(TagBoxes, CylinderFaceBoxHoldsTheWholeSurfaceBetweenItsCircles) {
    World w;
    Cylinder cy(w);
    TARVBox3D box;
    EXPECT_TRUE(cy.face->GetBoundingBox(box).IsSuccess());
    expectBox(box, TARVPoint3D(-1, -1, 0), TARVPoint3D(1, 1, 3));
    EXPECT_TRUE(holdsSurface(box, cy.face->GetZrSurface(), cy.face->getSpan()));
    for (TEdge* e : cy.circle) EXPECT_TRUE(holdsEdge(box, *e));

    for (int i = 0; i < 2; ++i) {
        TARVBox3D loop;
        EXPECT_TRUE(cy.loops[i]->GetBoundingBox(loop));
        expectBox(loop, TARVPoint3D(-1, -1, 3.0 * i), TARVPoint3D(1, 1, 3.0 * i));
    }
}

// A face that bulges beyond its edges: the cap's box reaches the pole, as
// does the box of a body made of it, which has no vertex at all.
TEST(TagBoxes, FaceAndBodyBoxesBoundTheSurfaceNotOnlyTheEdgesAndVertices) {
    World w;
    Cap cap(w);
    const double c = std::cos(kPi / 4), s = std::sin(kPi / 4);
    TARVBox3D face;
    EXPECT_TRUE(cap.face->GetBoundingBox(face).IsSuccess());
    // The sides come from the rim at about 0.7071, but the top is the pole at 1, which lies on no
    // edge. The loop's box at the end of the test stops at the rim's height, so the difference
    // between the two is the surface's contribution.
    expectBox(face, TARVPoint3D(-c, -c, s), TARVPoint3D(c, c, 1));
    EXPECT_TRUE(holdsSurface(face, cap.face->GetZrSurface(), cap.face->getSpan()));

    EXPECT_TRUE(cap.body->getVertices().isEmpty());
    TARVBox3D body;
    EXPECT_TRUE(cap.body->GetBoundingBox(body).IsSuccess());
    EXPECT_TRUE(body.isContained(TARVPoint3D(0, 0, 1), kTol));
    EXPECT_TRUE(holdsSurface(body, cap.face->GetZrSurface(), cap.face->getSpan()));
    EXPECT_TRUE(holdsEdge(body, *cap.rim));

    // The loop holds the rim only.
    TARVBox3D loop;
    EXPECT_TRUE(cap.face->getLoops()[0]->GetBoundingBox(loop));
    expectBox(loop, TARVPoint3D(-c, -c, s), TARVPoint3D(c, c, s));
}

// The top of the arc, y = 2 at a quarter turn, lies between the end points and must come from the
// curve. The isolated point sets the low y of -1 and the high z of 4. Bounding the full circle
// instead of the half would give a low y of -2 and fail.
TEST(TagBoxes, WireBodyBoxHoldsItsCurvesAndIsolatedPoints) {
    World w;
    TBody* body = w.make<TBody>();
    // Half circle of radius 2 from (2, 0, 0) to (-2, 0, 0) through (0, 2, 0).
    TVertex* a = w.make<TVertex>(TARVPoint3D(2, 0, 0));
    TVertex* b = w.make<TVertex>(TARVPoint3D(-2, 0, 0));
    TEdge* arc = w.make<TEdge>(new TARVEllipse3D(TARVPoint3D(0, 0, 0), TARVPoint3D(2, 0, 0), TARVPoint3D(0, 2, 0)),
                               Zr_Domain(0.0, kPi), a, b);
    body->wires.append(arc);
    body->dots.append(w.make<TVertex>(TARVPoint3D(0, -1, 4)));
    TARVBox3D box;
    EXPECT_TRUE(body->GetBoundingBox(box).IsSuccess());
    expectBox(box, TARVPoint3D(-2, -1, 0), TARVPoint3D(2, 2, 4));
    EXPECT_TRUE(holdsEdge(box, *arc));
}

TEST(TagBoxes, EmptyThingsAnswerAnEmptyBoxAsNotDone) {
    World w;
    TBody* body = w.make<TBody>();
    // The box starts out with contents so that the test can tell an emptied box from one left as
    // it was. It is filled again before the face is asked, for the same purpose.
    TARVBox3D box(TARVPoint3D(1, 1, 1), TARVPoint3D(2, 2, 2));
    EXPECT_EQ(body->GetBoundingBox(box).code(), QELMResult::NotDone);
    EXPECT_TRUE(box.isEmpty());

    TFace* face = w.make<TFace>();
    box = TARVBox3D(TARVPoint3D(1, 1, 1), TARVPoint3D(2, 2, 2));
    EXPECT_EQ(face->GetBoundingBox(box).code(), QELMResult::NotDone);
    EXPECT_TRUE(box.isEmpty());

    // A face whose only loop is a vertex loop: no vertices listed, the box
    // is the point.
    TLoop* loop = w.make<TLoop>();
    loop->face = face;
    // With a vertex set and no coedges, the loop reports itself degenerate. The face's box has to
    // look at that vertex directly, because getVertices collects edge ends and so finds none.
    loop->vertex = w.make<TVertex>(TARVPoint3D(3, 4, 5));
    face->loops.append(loop);
    EXPECT_TRUE(face->getVertices().isEmpty());
    EXPECT_TRUE(face->GetBoundingBox(box).IsSuccess());
    expectBox(box, TARVPoint3D(3, 4, 5), TARVPoint3D(3, 4, 5));
}

// Edge curve (0, 0, 0) + t (1, 0, 0) over [1, 3], edge not forward: the host
// gets the reversed curve over [-3, -1], which is the segment 1 <= x <= 3.
// Face, loop and edge boxes all bound that segment.
TEST(TagBoxes, AnEdgeThatIsNotForwardIsBoundedOverTheIntervalItsCurveIsGivenWith) {
    World w;
    TVertex* a = w.make<TVertex>(TARVPoint3D(3, 0, 0));
    TVertex* b = w.make<TVertex>(TARVPoint3D(1, 0, 0));
    // The start vertex is at x = 3 because a reversed edge runs from the high end of its curve to
    // the low one. Reading the reversed curve over the unreversed interval [1, 3] would give x
    // from -3 to -1, which is the mix-up this test would reveal.
    TEdge* e = w.make<TEdge>(new TARVLine3D(TARVPoint3D(0, 0, 0), TARVPoint3D(1, 0, 0)), Zr_Domain(1.0, 3.0), a, b, false);
    TFace* face = w.make<TFace>();
    TLoop* loop = loopOf(w, face, {e});
    const Zr_Domain host = e->GetDomain();
    EXPECT_DOUBLE_EQ(host.low(), -3.0);
    EXPECT_DOUBLE_EQ(host.high(), -1.0);

    // Only the curve, without the help of the end points.
    TEdge* bare = w.make<TEdge>(new TARVLine3D(TARVPoint3D(0, 0, 0), TARVPoint3D(1, 0, 0)), Zr_Domain(1.0, 3.0), nullptr, nullptr, false);
    TFace* face2 = w.make<TFace>();
    TLoop* loop2 = loopOf(w, face2, {bare});

    for (TFace* f : {face, face2}) {
        TARVBox3D box;
        EXPECT_TRUE(f->GetBoundingBox(box).IsSuccess());
        expectBox(box, TARVPoint3D(1, 0, 0), TARVPoint3D(3, 0, 0));
    }
    for (TLoop* l : {loop, loop2}) {
        TARVBox3D box;
        EXPECT_TRUE(l->GetBoundingBox(box));
        expectBox(box, TARVPoint3D(1, 0, 0), TARVPoint3D(3, 0, 0));
    }
    TARVBox3D box;
    EXPECT_TRUE(bare->GetBoundingBox(box).IsSuccess());
    expectBox(box, TARVPoint3D(1, 0, 0), TARVPoint3D(3, 0, 0));
}

// A degree-1 B-spline with a spike of height 5 at t = 0.05, between the
// eleven parameters 0, 0.1, ..., 1 at which all of it lies on the x axis.
TEST(TagBoxes, BSplineEdgeBoxHoldsTheCurveBetweenSampleParameters) {
    const double breaks[] = {0.0, 0.04, 0.05, 0.06, 1.0};
    // The multiplicities sum to 7, which is the five poles plus the degree plus one. At degree 1
    // the curve passes through each pole at the matching break, so the pole (0.05, 5, 0) is
    // reached at exactly t = 0.05 and the curve drops back to the axis at 0.06.
    const int mults[] = {2, 1, 1, 1, 2};
    const Zr_Partition knots(1, breaks, 5, mults, 5, true);
    TARVPolygonWeight3D poles;
    for (const TARVPoint3D& p : {TARVPoint3D(0, 0, 0), TARVPoint3D(0.04, 0, 0), TARVPoint3D(0.05, 5, 0),
                                 TARVPoint3D(0.06, 0, 0), TARVPoint3D(1, 0, 0)})
        poles.append(TARVWeightPoint3D(p, 1.0));
    World w;
    TVertex* a = w.make<TVertex>(TARVPoint3D(0, 0, 0));
    TVertex* b = w.make<TVertex>(TARVPoint3D(1, 0, 0));
    TEdge* e = w.make<TEdge>(new TARVBSCurve3D(TARVBSplineDef3D(knots, poles, false)), Zr_Domain(0.0, 1.0), a, b);
    // These two assertions check the premise before the boxes are asked: the spike is there, and a
    // coarse walk in steps of 0.1 misses it. If either failed, a passing box check would prove
    // nothing.
    ASSERT_NEAR(e->GetCurve()->eval(0.05).y(), 5.0, 1e-12);
    for (int i = 0; i <= 10; ++i) ASSERT_NEAR(e->GetCurve()->eval(i / 10.0).y(), 0.0, 1e-12);

    TFace* face = w.make<TFace>();
    TLoop* loop = loopOf(w, face, {e});
    TARVBox3D fb, lb, eb;
    EXPECT_TRUE(face->GetBoundingBox(fb).IsSuccess());
    EXPECT_TRUE(loop->GetBoundingBox(lb));
    EXPECT_TRUE(e->GetBoundingBox(eb).IsSuccess());
    for (const TARVBox3D* box : {&fb, &lb, &eb}) {
        expectBox(*box, TARVPoint3D(0, 0, 0), TARVPoint3D(1, 5, 0));
        EXPECT_TRUE(holdsEdge(*box, *e));
    }
}

// The loop adds to the box it is given: [5, 6] in each axis joined with the square gives 0 to 6. A
// face starts from an empty box instead. They also differ in what they leave behind: the loop
// releases each edge's curve after use, and the face leaves curves and surface kept for later
// calls.
TEST(TagBoxes, LoopBoxGrowsTheGivenBoxAndReleasesCurvesFaceBoxKeepsThem) {
    World w;
    Square sq(w);
    TARVBox3D box(TARVPoint3D(5, 5, 5), TARVPoint3D(6, 6, 6));
    EXPECT_TRUE(sq.loop->GetBoundingBox(box));
    expectBox(box, TARVPoint3D(0, 0, 0), TARVPoint3D(6, 6, 6));
    for (TEdge* e : sq.e) {
        EXPECT_EQ(e->releases, 1);
        EXPECT_FALSE(e->keepsCurve());
    }
    TARVBox3D face;
    sq.face->GetBoundingBox(face);
    for (TEdge* e : sq.e) {
        // Still 1 from the loop's call above, so the face did not release anything. Calling
        // GetCurve or holdsEdge between these checks would upset the keepsCurve results.
        EXPECT_EQ(e->releases, 1);
        EXPECT_TRUE(e->keepsCurve());
    }
    EXPECT_TRUE(sq.face->keepsSurface());

    // Without a face: false, the box untouched.
    sq.loop->face = nullptr;
    TARVBox3D kept(TARVPoint3D(5, 5, 5), TARVPoint3D(6, 6, 6));
    EXPECT_FALSE(sq.loop->GetBoundingBox(kept));
    expectBox(kept, TARVPoint3D(5, 5, 5), TARVPoint3D(6, 6, 6), 0.0);
}

// --- coedges and edges ---------------------------------------------------------------

TEST(TagCoedges, CoedgeViewOfItsEdge) {
    World w;
    TVertex* a = w.make<TVertex>(TARVPoint3D(1, 0, 0));
    TVertex* b = w.make<TVertex>(TARVPoint3D(3, 0, 0));
    TEdge* fwd = w.make<TEdge>(new TARVLine3D(TARVPoint3D(), TARVPoint3D(1, 0, 0)), Zr_Domain(1.0, 3.0), a, b, true);
    // Same curve and interval as fwd, but the ends are given as b then a, because the edge itself
    // runs from x = 3 to x = 1.
    TEdge* rev = w.make<TEdge>(new TARVLine3D(TARVPoint3D(), TARVPoint3D(1, 0, 0)), Zr_Domain(1.0, 3.0), b, a, false);
    // The four combinations of edge sense and coedge sense. getDomain flips the stored interval
    // for a backward coedge, while GetDomain flips the edge's host interval. For rev with a
    // backward coedge the host interval [-3, -1] is negated back to [1, 3], and the swapped ends
    // give a to b.
    struct Case {
        TEdge* edge;
        bool coedgeForward;
        double lo, hi;          // getDomain
        double hostLo, hostHi;  // GetDomain
        TVertex* start;
        TVertex* end;
    } cases[] = {
        {fwd, true, 1, 3, 1, 3, a, b},
        {fwd, false, -3, -1, -3, -1, b, a},
        {rev, true, 1, 3, -3, -1, b, a},
        {rev, false, -3, -1, 1, 3, a, b},
    };
    for (const Case& c : cases) {
        TCoedge co(c.edge, c.coedgeForward);
        const Zr_Domain d = co.getDomain(), h = co.GetDomain();
        EXPECT_DOUBLE_EQ(d.low(), c.lo);
        EXPECT_DOUBLE_EQ(d.high(), c.hi);
        EXPECT_DOUBLE_EQ(h.low(), c.hostLo);
        EXPECT_DOUBLE_EQ(h.high(), c.hostHi);
        EXPECT_EQ(co.startVertex(), c.start);
        EXPECT_EQ(co.endVertex(), c.end);
    }
}

TEST(TagCoedges, CoedgeWithoutEdgeAnswersEmptyAndNull) {
    // Both senses are tried because the backward case would negate the interval, and an unbounded
    // interval has to stay unbounded through that path too.
    for (bool forward : {true, false}) {
        TCoedge co(nullptr, forward);
        EXPECT_FALSE(co.getDomain().isFinite());
        EXPECT_EQ(co.getDomain().endCondition(), Zr_Domain::Unbounded);
        EXPECT_FALSE(co.GetDomain().isFinite());
        EXPECT_EQ(co.startVertex(), nullptr);
        EXPECT_EQ(co.endVertex(), nullptr);
    }
    World w;
    TFace* face = w.make<TFace>();
    TLoop* loop = w.make<TLoop>();
    loop->face = face;
    loop->coedges.append(w.make<TCoedge>(nullptr, true));
    // A null coedge beside a coedge with a null edge: both must be skipped when boxes and vertices
    // are gathered.
    loop->coedges.append(nullptr);
    face->loops.append(loop);
    TARVBox3D box;
    EXPECT_EQ(face->GetBoundingBox(box).code(), QELMResult::NotDone);
    // The loop answers true although it added nothing; its result says that it had a face to work
    // with, not that the box holds something. The face reports NotDone for the same contents, so
    // callers of the loop must test isEmpty themselves.
    EXPECT_TRUE(loop->GetBoundingBox(box));
    EXPECT_TRUE(box.isEmpty());
    EXPECT_TRUE(face->getVertices().isEmpty());
}

// The link is set on a alone and is not mirrored on b. With one partner, the inward and outward
// questions have the same answer and the coedge counts as manifold.
TEST(TagCoedges, PartnersAsTheHostAsksForThem) {
    TCoedge a(nullptr, true), b(nullptr, false);
    EXPECT_EQ(a.inPartner(), nullptr);
    a.partner = &b;
    EXPECT_EQ(a.getPartner(), &b);
    EXPECT_EQ(a.inPartner(), &b);
    EXPECT_EQ(a.outPartner(), &b);
    EXPECT_TRUE(a.isManifold());
    EXPECT_TRUE(a.wrappedPCurve().isNull());
    EXPECT_TRUE(a.GetPCurve().isNull());
}

// Bare interface defaults of edges, faces and vertices.
class BareEdge : public St_EdgeTag {
public:
    // Overriding this one member is enough to make the class concrete, so the remaining answers
    // seen in the tests are those of the interface itself.
    void ReleaseCurve() override {}
};
class BareFace : public St_FaceTag {
public:
    Zr_Surface3Handle GetZrSurface() override { return {}; }
    void ReleaseZrSurface() override {}
};
class BareVertex : public St_VertexTag {
public:
    TARVPoint3D getGeometry() const override { return TARVPoint3D(); }
};

TEST(TagDefaults, BareEdgeFaceAndVertex) {
    BareEdge e;
    // An edge that overrides nothing has the bounded-looking but zero-length interval [0, 0],
    // whereas a coedge without an edge is unbounded. Code that tests for finiteness will see the
    // two differently.
    const Zr_Domain d = e.getDomain();
    EXPECT_EQ(d.endCondition(), 0);
    EXPECT_EQ(d.low(), 0.0);
    EXPECT_EQ(d.high(), 0.0);
    EXPECT_EQ(d.tolerance(), Zr_Def::FuzzKnot);
    EXPECT_TRUE(e.GetDomain().isEqual(d, 0.0));
    EXPECT_EQ(e.getDistance(TARVPoint3D(1, 2, 3)), 0.0);
    EXPECT_EQ(e.getDataType(), DataType_Curve);
    EXPECT_TRUE(e.isForward());
    TARVBox3D box(TARVPoint3D(1, 1, 1), TARVPoint3D(2, 2, 2));
    EXPECT_EQ(e.GetBoundingBox(box).code(), QELMResult::NotDone);
    EXPECT_TRUE(box.isEmpty());
    EXPECT_EQ(e.getNumberOfCoedges(), 0);
    EXPECT_EQ(e.getCoedgeAt(0), nullptr);
    EXPECT_EQ(e.getStCurve(), nullptr);

    BareFace f;
    EXPECT_EQ(f.GetStSurface(), nullptr);
    EXPECT_EQ(f.getTrimCrvPref(), 1);
    EXPECT_TRUE(f.isForward());
    EXPECT_TRUE(f.isValid());
    EXPECT_FALSE(f.isBad());
    EXPECT_EQ(f.getDataType(), DataType_Other);
    // A default span is unbounded, so loops over it must check finiteness before computing steps.
    EXPECT_FALSE(f.getSpan().getU().isFinite());
    EXPECT_EQ(f.getLoopAt(0), nullptr);

    BareVertex v;
    EXPECT_EQ(v.getPoint(), TARVPoint3D());
    EXPECT_EQ(v.getNumberOfEdges(), 0);
    EXPECT_TRUE(v.setTolerance());
    EXPECT_TRUE(v.GetScaledPointHandle().isNull());
    EXPECT_EQ(v.getDataType(), DataType_Other);
}

TEST(TagDefaults, BareBodyAnswersNothingAndItself) {
    TBody b;
    EXPECT_EQ(b.fetchTplgy(), &b);
    EXPECT_EQ(b.fetchTrim(), &b);
    EXPECT_EQ(b.fetchWire(), &b);
    EXPECT_EQ(b.fetchVertex(), &b);
    EXPECT_STREQ(b.getName(), "BODY");
    EXPECT_TRUE(b.getFree());
    EXPECT_TRUE(b.isFree());
    b.setFree(false);
    EXPECT_FALSE(b.isFree());
    EXPECT_TRUE(b.getShells().isEmpty());
    EXPECT_TRUE(b.getVertices().isEmpty());
    EXPECT_TRUE(b.getLoops().isEmpty());
    EXPECT_EQ(b.getBody(), &b);
    EXPECT_EQ(b.getDataType(), DataType_Body);
    EXPECT_TRUE(b.isBody());
    EXPECT_FALSE(b.isSubAssm());
    EXPECT_TRUE(b.isValidBody());
    EXPECT_EQ(b.getPointVertex(), nullptr);
    // The two markers start at opposite values: fixing begins as not done and is set, usability
    // begins as true and is withdrawn.
    EXPECT_FALSE(b.isFixDone());
    b.markFixDone();
    EXPECT_TRUE(b.isFixDone());
    EXPECT_TRUE(b.isTopologyUsable());
    b.clearTopologyUsable();
    EXPECT_FALSE(b.isTopologyUsable());
    // Filling the cache of a body without lumps is allowed and yields zero counts, with null for
    // index 0.
    b.fillCache();
    EXPECT_EQ(b.getNumberOfLumps(), 0);
    EXPECT_EQ(b.getShellAt(0), nullptr);

    TARVString doc;
    b.GetDocumentName(doc);
    EXPECT_TRUE(doc.isEmpty());
    b.SetDocumentName(TARVString("part.stp"));
    b.GetDocumentName(doc);
    EXPECT_EQ(doc, TARVString("part.stp"));
}

TEST(TagDefaults, BodyNameBecomesANameAttribute) {
    TBody b;
    b.setNameStr(nullptr);
    EXPECT_EQ(b.attribs().GetSize(), 0);
    b.setNameStr("bracket");
    // A default-constructed attribute serves as the key for the lookup, and the result comes back
    // as a base pointer that has to be cast. A null name adds no attribute at all, so the list was
    // still empty before the second call.
    const St_NameAttrib* a = dynamic_cast<const St_NameAttrib*>(b.getAttrib(St_NameAttrib()));
    ASSERT_NE(a, nullptr);
    EXPECT_STREQ(a->getStr().c_str(), "bracket");
    EXPECT_EQ(a->getElm(), &b);
}

TEST(TagDefaults, BRepItemDefaults) {
    St_BRepItem item;
    for (int code : {-1, 0, 4, 18, 1000}) EXPECT_TRUE(item.isOfType(code));
    EXPECT_FALSE(item.isBody());
    EXPECT_FALSE(item.isSubAssm());
    EXPECT_FALSE(item.isFreePart());
    EXPECT_FALSE(item.IsCompositeBody());
    EXPECT_EQ(item.getBody(), nullptr);
    EXPECT_TRUE(item.getBodies().isEmpty());
    EXPECT_TRUE(item.getMorph().isIdentity(0.0));
    EXPECT_TRUE(item.GetBodyMorph(&item).isIdentity(0.0));
    // The string is given contents beforehand to show that a failing GetName leaves it as it was.
    // Placements behave differently: they succeed without a name and clear the string.
    TARVString s("kept");
    EXPECT_EQ(item.GetName(s).code(), QELMResult::NotDone);
    EXPECT_EQ(s, TARVString("kept"));
    EXPECT_TRUE(item.getFree());
    EXPECT_EQ(St_Name::name("abc"), Zr_String("abc"));
    EXPECT_TRUE(St_Name::name(nullptr).isNull());
}

// --- vertex edge sets --------------------------------------------------------------------

TEST(TagVertexEdges, AddRemoveAndIndexKeepInsertionOrder) {
    // A few edges, as most vertices meet, either side of the count where
    // the set is also hashed, and many.
    for (const int count : {5, 16, 17, 200}) {
        SCOPED_TRACE(count);
        const size_t n = static_cast<size_t>(count);
        BareVertex v;
        std::vector<std::unique_ptr<BareEdge>> edges;
        for (size_t i = 0; i < n; ++i) edges.emplace_back(new BareEdge);
        // Entered in an order unrelated to creation (77 is prime to every count).
        std::vector<St_EdgeTag*> order;
        // Since 77 shares no factor with these counts, i * 77 % n visits each index once. For n =
        // 5 the edges enter as 0, 2, 4, 1, 3.
        for (size_t i = 0; i < n; ++i) order.push_back(edges[(i * 77) % n].get());
        for (St_EdgeTag* e : order) EXPECT_TRUE(v.addEdge(e));
        EXPECT_FALSE(v.addEdge(order[n - 1])) << "already there";
        EXPECT_FALSE(v.addEdge(order[1])) << "already there";
        EXPECT_FALSE(v.addEdge(nullptr));
        EXPECT_EQ(v.getNumberOfEdges(), count);
        EXPECT_EQ(items(v.getEdges()), order);
        for (size_t i = 0; i < n; ++i) EXPECT_EQ(v.getEdgeAt(static_cast<int>(i)), order[i]);
        EXPECT_EQ(v.getEdgeAt(-1), nullptr);
        EXPECT_EQ(v.getEdgeAt(count), nullptr);

        BareEdge stranger;
        EXPECT_FALSE(v.hasEdge(&stranger));
        // removeEdge returns the number of edges left, not whether something was removed. A
        // stranger, a null and a repeated removal all leave the count as it stands, so the return
        // value alone cannot tell them apart from a success.
        EXPECT_EQ(v.removeEdge(&stranger), count);
        EXPECT_EQ(v.removeEdge(nullptr), count);
        EXPECT_EQ(v.removeEdge(order[3]), count - 1);
        EXPECT_EQ(v.removeEdge(order[3]), count - 1);
        EXPECT_FALSE(v.hasEdge(order[3]));
        EXPECT_TRUE(v.hasEdge(order[4]));
        St_EdgeTag* const removed = order[3];
        // The entries behind the removed one move up by one place, so order[3] now names what used
        // to be order[4]. The saved pointer is needed to add the removed edge again later.
        order.erase(order.begin() + 3);
        EXPECT_EQ(items(v.getEdges()), order);
        EXPECT_EQ(v.getEdgeAt(3), order[3]);
        EXPECT_FALSE(v.addEdge(edges[0].get())) << "edges[0] is still in the set";
        // Taken again, it comes last.
        EXPECT_TRUE(v.addEdge(removed));
        order.push_back(removed);
        EXPECT_EQ(items(v.getEdges()), order);
    }
}

// Each edge names its own end vertices, so a copied vertex must not claim them. Both copy
// construction and assignment leave the new vertex with an empty set, and the original keeps its
// edge until it is removed.
TEST(TagVertexEdges, SingleEdgeAndCopies) {
    BareVertex v;
    BareEdge e;
    EXPECT_TRUE(v.addEdge(&e));
    EXPECT_FALSE(v.addEdge(&e));
    EXPECT_EQ(v.getNumberOfEdges(), 1);
    BareVertex copy(v);
    EXPECT_EQ(copy.getNumberOfEdges(), 0) << "edges point at the original";
    BareVertex other;
    other = v;
    EXPECT_EQ(other.getNumberOfEdges(), 0);
    EXPECT_EQ(v.removeEdge(&e), 0);
    EXPECT_EQ(v.getEdgeAt(0), nullptr);
}

// Every answer of the set against a plain list, over a run of additions and
// removals (repeats and strangers among them) that keeps the size near a
// target: near none, about the three or four edges a solid's vertex meets,
// either side of the count where the set is also hashed, and many. The
// sizes pass each count where the storage changes in both directions.
TEST(TagVertexEdges, RunsOfAddsAndRemovesAgreeWithAPlainList) {
    std::vector<std::unique_ptr<BareEdge>> pool;
    for (int i = 0; i < 64; ++i) pool.emplace_back(new BareEdge);
    // A fixed seed makes the run repeatable, so a failing step number can be reached again.
    // Changing the seed, or the order in which numbers are drawn, gives a different sequence.
    uint32_t state = 12345;
    auto next = [&state](uint32_t n) {
        state = state * 1103515245u + 12345u;
        // The multiplication wraps at 32 bits, which is well defined for unsigned values. The low
        // bits of such a generator repeat after a short cycle, so they are shifted out before the
        // remainder is taken. n must not be zero, hence the check for an empty model before
        // drawing an index into it.
        return (state >> 8) % n;
    };
    for (const size_t target : {1u, 3u, 4u, 16u, 17u, 40u}) {
        SCOPED_TRACE(target);
        BareVertex v;
        std::vector<St_EdgeTag*> model;
        for (int step = 0; step < 1500; ++step) {
            St_EdgeTag* e = pool[next(static_cast<uint32_t>(pool.size()))].get();
            const bool there = std::find(model.begin(), model.end(), e) != model.end();
            // Below or at the target, three steps in four try to add; above it the step always
            // removes. The size therefore never passes target + 1, and it keeps crossing the
            // target from both sides. For a target of 16 the set moves between 16 and 17 again and
            // again.
            if (model.size() <= target && next(4) != 0) {
                EXPECT_EQ(v.addEdge(e), !there);
                if (!there) model.push_back(e);
            } else {
                // Mostly an edge of the set, at any place in it.
                if (!model.empty() && next(4) != 0) e = model[next(static_cast<uint32_t>(model.size()))];
                const auto at = std::find(model.begin(), model.end(), e);
                if (at != model.end()) model.erase(at);
                // The model is updated first, so its size is already the count that removeEdge has
                // to return, whether or not the edge was present.
                EXPECT_EQ(v.removeEdge(e), static_cast<int>(model.size()));
            }
            ASSERT_EQ(v.getNumberOfEdges(), static_cast<int>(model.size())) << "step " << step;
            // Fatal, because after the first disagreement the model no longer describes the set
            // and the later steps would report noise.
            ASSERT_EQ(items(v.getEdges()), model) << "step " << step;
            for (size_t i = 0; i < model.size(); ++i) ASSERT_EQ(v.getEdgeAt(static_cast<int>(i)), model[i]);
            EXPECT_EQ(v.getEdgeAt(static_cast<int>(model.size())), nullptr);
            EXPECT_EQ(v.getEdgeAt(-1), nullptr);
            EXPECT_EQ(v.hasEdge(e), std::find(model.begin(), model.end(), e) != model.end());
        }
        // Emptied from the middle out, in order all the way.
        while (!model.empty()) {
            // Taking the middle entry makes later entries close the gap in most rounds. With five
            // entries the index is 2, then 2 again, then 1, 1 and 0.
            St_EdgeTag* e = model[model.size() / 2];
            model.erase(model.begin() + static_cast<long>(model.size() / 2));
            ASSERT_EQ(v.removeEdge(e), static_cast<int>(model.size()));
            ASSERT_EQ(items(v.getEdges()), model);
        }
        EXPECT_FALSE(v.hasEdge(pool[0].get()));
    }
}

TEST(TagVertexEdges, CopiesStartEmptyAndAssignmentKeepsTheOwnSet) {
    std::vector<std::unique_ptr<BareEdge>> pool;
    for (int i = 0; i < 8; ++i) pool.emplace_back(new BareEdge);
    // Enters the first n pool edges and returns them as the expected list. Two vertices filled
    // this way share edges, which is harmless because a vertex's set records what was added to it
    // and does not consult the edge.
    auto filled = [&pool](BareVertex& v, size_t n) {
        std::vector<St_EdgeTag*> in;
        for (size_t i = 0; i < n; ++i) {
            v.addEdge(pool[i].get());
            in.push_back(pool[i].get());
        }
        return in;
    };
    // Sets held in place and sets of their own, assigned both ways.
    for (const size_t n : {2u, 3u, 4u, 6u}) {
        for (const size_t m : {0u, 3u, 5u}) {
            SCOPED_TRACE(testing::Message() << n << " over " << m);
            BareVertex a, b;
            const std::vector<St_EdgeTag*> inA = filled(a, n);
            const std::vector<St_EdgeTag*> inB = filled(b, m);
            BareVertex copy(a);
            EXPECT_EQ(copy.getNumberOfEdges(), 0);
            EXPECT_EQ(copy.getEdgeAt(0), nullptr);
            EXPECT_FALSE(copy.hasEdge(pool[0].get()));
            // Edge 7 is in neither set, as at most six are entered. Adding it to the copy shows
            // that the copy can be used normally, and the later checks show that the original did
            // not gain it.
            EXPECT_TRUE(copy.addEdge(pool[7].get()));
            // Assignment must neither bring over the edges of a nor drop those of b, whichever of
            // the two sets is larger.
            b = a;
            EXPECT_EQ(items(b.getEdges()), inB);
            EXPECT_EQ(items(a.getEdges()), inA);
            const BareVertex& same = a;
            // An assignment of a to itself through a reference. A version that cleared the target
            // before reading the source would lose the set here.
            a = same;
            EXPECT_EQ(items(a.getEdges()), inA);
        }
    }
}

// --- parts, placements, definitions, references -------------------------------------

class TDefinition : public St_AssemDefTag {
public:
    TARVMorph3D getMorph() const override { return TARVMorph3D(); }
    bool isFree() const override { return getFree(); }
    TARVDynamicArray<St_AssemRefTag*> GetSubReferences() override { return {}; }
    TARVDynamicArray<St_BRepItem*> GetAllChild() override { return {}; }
    TARVDynamicArray<St_PartPlacementTag*> GetPlacements() const override { return {}; }
    TARVDynamicArray<St_PartPlacementTag*> GetDocumentPlacements() override { return {}; }
    void FixAssemblyStructure(TARVHashMap<St_BRepItem*, St_PartTag*>&) override {
        // The guard makes the work run once however often it is called. The flag lives in the base
        // class and is set after the work, so runs counts actual passes and not calls.
        if (isStructureFixed()) return;
        ++runs;
        markStructureFixed();
    }
    void traverse(St_DataCallBack*) const override {}
    int runs = 0;
};

TEST(AssemblyTags, PartsAnswerAsTabled) {
    TBody b1, b2;
    St_PartTag freePart(TARVString("free bodies"), true);
    EXPECT_TRUE(freePart.isFreePart());
    EXPECT_TRUE(freePart.isBody());
    EXPECT_STREQ(freePart.name(), "St_PartTag");
    TARVString n;
    EXPECT_TRUE(freePart.GetName(n).IsSuccess());
    EXPECT_EQ(n, TARVString("free bodies"));
    Zr_Unit unit;
    freePart.GetUnit(unit);
    EXPECT_EQ(unit, Zr_Unit::getDefault());
    freePart.SetUnit(Zr_Unit::inch);
    freePart.GetUnit(unit);
    EXPECT_EQ(unit, Zr_Unit::inch);

    TARVDynamicArray<St_BodyTag*> given;
    given.append(&b1);
    given.append(&b2);
    // The first body is given twice, and the second is added again below together with a null. The
    // part has to answer with two bodies, in the order in which they were first given.
    given.append(&b1);
    St_PartTag part(TARVString(), given, false);
    EXPECT_FALSE(part.isFreePart());
    EXPECT_TRUE(part.GetName(n).IsSuccess());
    EXPECT_TRUE(n.isEmpty());
    part.AddStepEntities(&b2);
    part.AddStepEntities(nullptr);
    TARVDynamicArray<St_BodyTag*> out;
    // The output list already holds two entries, to show that GetStepEntities replaces the
    // contents instead of appending to them.
    out.append(&b2);
    out.append(&b2);
    part.GetStepEntities(out);
    EXPECT_EQ(items(out), (std::vector<St_BodyTag*>{&b1, &b2})) << "each body once, in the order first given";
    EXPECT_EQ(given.GetSize(), 3) << "the given list is copied, not taken";
}

TEST(AssemblyTags, PlacementsAnswerAsTabled) {
    St_PartTag part(TARVString("p"), false);
    const TARVMorph3D shift(TARVPoint3D(1, 2, 3));
    // create returns a plain pointer that the caller owns, hence the unique_ptr. The placement
    // points at the part, which is declared first and so outlives it.
    std::unique_ptr<St_PartPlacementTag> plain(St_PartPlacementTag::create(&part, shift));
    ASSERT_NE(plain, nullptr);
    EXPECT_EQ(plain->getSolid(), &part);
    EXPECT_TRUE(plain->isBody());
    EXPECT_TRUE(plain->getMorph().isEqual(shift, 0.0));
    // Set beforehand so that the clearing is visible: an unnamed placement answers success with an
    // empty name.
    TARVString n("x");
    EXPECT_TRUE(plain->GetName(n).IsSuccess());
    EXPECT_TRUE(n.isEmpty());
    const TARVMorph3D turn(TARVPoint3D(0, 1, 0), TARVPoint3D(-1, 0, 0), TARVPoint3D(0, 0, 1), TARVPoint3D(5, 0, 0));
    plain->SetMorph(turn);
    EXPECT_TRUE(plain->getMorph().isEqual(turn, 0.0));
    EXPECT_TRUE(plain->GetBodyMorph(nullptr).isEqual(turn, 0.0));
    EXPECT_EQ(plain->getDataType(), DataType_Other);

    std::unique_ptr<St_PartPlacementTag> named(St_PartPlacementTag::create(&part, shift, TARVString("bolt:1")));
    ASSERT_NE(named, nullptr);
    EXPECT_TRUE(named->GetName(n).IsSuccess());
    EXPECT_EQ(n, TARVString("bolt:1"));
    EXPECT_TRUE(named->getFree());
}

TEST(AssemblyTags, DefinitionsAndReferences) {
    // The two kinds of reference differ although neither has a definition here: the plain one is
    // not a subassembly, the B-rep one is and carries its own data type.
    St_AssemRefTag ref;
    EXPECT_EQ(ref.getDefinition(), nullptr);
    EXPECT_TRUE(ref.getMorph().isIdentity(0.0));
    EXPECT_EQ(ref.getDataType(), DataType_Other);
    EXPECT_FALSE(ref.isSubAssm());

    St_BaseBRepReference bref;
    EXPECT_EQ(bref.getDataType(), DataType_ShapeRep);
    EXPECT_TRUE(bref.isSubAssm());
    EXPECT_EQ(bref.getDefinition(), nullptr);

    TDefinition def;
    EXPECT_TRUE(def.isAssemNode());
    EXPECT_EQ(def.getDataType(), DataType_Other);
    EXPECT_TRUE(def.isFree());
    EXPECT_FALSE(def.isStructureFixed());
    TARVHashMap<St_BRepItem*, St_PartTag*> parts;
    def.FixAssemblyStructure(parts);
    def.FixAssemblyStructure(parts);
    EXPECT_TRUE(def.isStructureFixed());
    EXPECT_EQ(def.runs, 1);
}

// --- visitor ---------------------------------------------------------------------------

// Records every call as "operation id".
class Recorder : public St_DataCallBack {
public:
    void doShell(int id, const St_BRepItem* e) override { note("shell", id, e); }
    void doShapeContainer(int id, const St_BRepItem* e) override { note("container", id, e); }
    void doCrvBndedSrf(int id, const St_BRepItem* e) override { note("crvbnded", id, e); }
    void doBrepShapeRep(int id, const St_BRepItem* e) override { note("brep", id, e); }
    void doRectTrimSrf(int id, const St_BRepItem* e) override { note("recttrim", id, e); }
    void doFreeSurf(int id, const St_BRepItem* e) override { note("freesurf", id, e); }
    void doFreeCurveEdge(int id, const St_BRepItem* e) override { note("freecurve", id, e); }
    void doBody(int id, const St_BRepItem* e) override { note("body", id, e); }
    void doTrimCurve(int id, const St_BRepItem* e) override { note("trimcurve", id, e); }
    void doVertex(int id, const St_BRepItem* e) override { note("vertex", id, e); }
    void doFace(int id, const St_BRepItem* e) override { note("face", id, e); }
    void doEdge(int id, const St_BRepItem* e) override { note("edge", id, e); }
    std::vector<std::string> calls;
    const St_BRepItem* last = nullptr;

private:
    // Turns a call into one string, so that kind, id and order can be compared in a single vector.
    // The pointer is kept apart in last, because an entity without an id of its own reports -1 and
    // could not be told from another by the string.
    void note(const char* op, int id, const St_BRepItem* e) {
        calls.push_back(std::string(op) + " " + std::to_string(id));
        last = e;
    }
};

TEST(TagVisitor, BodiesCallDoBodyWithTheirOwnIdAndTheInterfacesCallNothing) {
    World w;
    Square sq(w);
    Recorder r;
    sq.body->traverse(&r);
    // Before setID the body reports -1. The recorder is not cleared between traversals, so the
    // later checks look at the last entry and the total.
    EXPECT_EQ(r.calls, (std::vector<std::string>{"body -1"}));
    EXPECT_EQ(r.last, sq.body);
    sq.body->setID(12);
    sq.body->traverse(&r);
    EXPECT_EQ(r.calls.back(), "body 12");
    EXPECT_EQ(r.calls.size(), 2u);
    // A null visitor must be accepted by a body, whose traverse would otherwise call through it.
    sq.body->traverse(nullptr);

    // Interface defaults: loops, coedges, synthetic vertices, faces, edges,
    // shells and lumps of the test topology make no call.
    Recorder quiet;
    // Held through the common base, so the loop calls the virtual traverse on each. A single
    // recorder serves for all of them, and one stray call would leave an entry behind.
    const St_EntityTag* silent[] = {sq.loop, sq.loop->coedges[0], sq.v[0], sq.face, sq.e[0],
                                    sq.body->lumps[0], sq.body->lumps[0]->getShells()[0]};
    for (const St_EntityTag* t : silent) t->traverse(&quiet);
    EXPECT_TRUE(quiet.calls.empty());

    // A bare body interface keeps the empty traverse.
    class PlainBody : public St_BodyTag {
    public:
        bool isFree() const override { return true; }
        void GetDocumentName(TARVString&) const override {}
    } plain;
    plain.traverse(&quiet);
    EXPECT_TRUE(quiet.calls.empty());
}

TEST(TagVisitor, LumpsAndFreePointsAreIgnoredByVisitorsThatDoNotAskForThem) {
    Recorder r;
    TLump lump;
    BareVertex v;
    // The calls go through the base interface. Recorder overrides neither of these two operations,
    // so the empty defaults run and nothing is noted, which lets a visitor ignore the kinds it has
    // no interest in.
    St_DataCallBack& cb = r;
    cb.doLump(12, &lump);
    cb.doFreePoint(7, &v);
    EXPECT_TRUE(r.calls.empty());
}

}  // namespace
