// The host model's own B-rep stage: a model filled from the read stage and
// walked again through its own exporter into a second model is the same
// model (bodies, groups, counts, senses, outer flags, domains, sharing of
// edges, vertices and partners, geometry that evaluates the same), on every
// corpus file, the kernel-written files and a file of one body of each
// group; the exporter's answers to odd questions; and the geometry exporter
// answering for every curve and surface the corpus holds, its natural forms
// evaluating as the kernel objects do.
#include "../shape/doc_fixture.h"
#include "TARVNativeBRepExporter.h"
#include "TARVZrGeometryExporter.h"
#include "brep_fixture.h"
#include "corpus_files.h"
#include "stage_walk.h"
#include "test_file_read.h"

#include <gtest/gtest.h>

#include <dirent.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <unordered_map>
#include <vector>

namespace {

using bodytest::ReadDoc;
using stagetest::Records;

// The model's own stage, as the document hands it out.
struct OwnStage {
    // Holds the stage for as long as this struct lives; the plain pointer below points at the same
    // object, so it must not be used after the struct is gone.
    TARVReferenceHandle<TARVExportRepresentation> handle;
    TARVNativeBRepExporter* stage = nullptr;

    // Only EXPECT checks are possible here, because a gtest ASSERT returns from the function and
    // cannot be used in a constructor. A failed cast therefore leaves stage null, and the helpers
    // below test it with ASSERT_NE before the first call.
    explicit OwnStage(TARVNativeDocument& doc) {
        TARVExportRepresentation* rep = nullptr;
        EXPECT_EQ(doc.GetKorvaneExportRep(TARVRepType("BRep"), rep).code(), 0u);
        handle = TARVReferenceHandle<TARVExportRepresentation>(rep);
        stage = dynamic_cast<TARVNativeBRepExporter*>(rep);
        EXPECT_NE(stage, nullptr);
    }
    // Lets a test write stage->Question(...) straight on the exporter. There is no null check, so
    // a null stage must be caught before this is used.
    TARVNativeBRepExporter* operator->() const { return stage; }
};

// A one-to-one pairing of the objects of two models.
template <class T>
class Pairing {
public:
    // a and b pair, and neither is paired with another; false otherwise.
    bool pair(const T* a, const T* b) {
        // Null pairs only with null, and such a pair is not stored. So first(nullptr) stays true
        // however often null was met.
        if (!a || !b) return a == b;
        // emplace keeps an entry that is already there, so the comparison below tests the new pair
        // against the earlier one. After pair(e1, f1), a call pair(e1, f2) fails through there_
        // and pair(e2, f1) fails through back_; one map alone would miss one of the two.
        auto ab = there_.emplace(a, b);
        auto ba = back_.emplace(b, a);
        return ab.first->second == b && ba.first->second == a;
    }
    // a met for the first time.
    bool first(const T* a) const { return !there_.count(a); }

private:
    // The same pairs keyed from either side: there_ from the first model to the second, back_ the
    // other way round.
    std::unordered_map<const T*, const T*> there_, back_;
};

// Exact comparison of both ends, with no tolerance: a domain that went through the exporter has to
// come back with the same numbers.
bool sameDomain(const Zr_Domain& a, const Zr_Domain& b) { return a.low() == b.low() && a.high() == b.high(); }

// A few parameters in the domain, or about 0 when it is not finite.
std::vector<double> samples(const Zr_Domain& d) {
    // Both branches give three values, so callers get the same number of samples for a bounded and
    // an unbounded domain.
    if (!d.isFinite()) return {-0.5, 0.0, 0.7};
    // The two ends and one point off the middle: for the domain 2 to 4 these are 2, 2.6 and 4. The
    // ends matter because that is where a wrong domain or a swapped direction shows.
    return {d.low(), d.low() + 0.3 * d.length(), d.high()};
}

// Walks two models side by side and says where they differ.
class Compare {
public:
    // The label, a file name or "crafted", goes in front of each failure message, since one
    // Compare covers a whole model.
    explicit Compare(const std::string& where) : where_(where) {}

    // An ASSERT in one of the methods below leaves only that method. The walk then goes on with
    // the next sibling, so one run can report several differences.
    void models(const TARVNativeDocument& a, const TARVNativeDocument& b) {
        // Equal counts are a precondition of the loop below, which indexes both models with the
        // same i.
        ASSERT_EQ(a.GetNumberOfBodies(), b.GetNumberOfBodies()) << where_;
        EXPECT_EQ(a.edges().size(), b.edges().size()) << where_;
        EXPECT_EQ(a.vertices().size(), b.vertices().size()) << where_;
        // Bodies are matched by position, so a model with the same bodies in another order counts
        // as different.
        for (int i = 0; i < a.GetNumberOfBodies(); ++i) body(*a.GetBody(i), *b.GetBody(i), i);
        // Partners are checked last because a coedge may name a partner that the walk has not
        // reached yet. By now the coedges walked have their pairs, and a partner link that leads
        // to some other coedge of the second model breaks the pairing here.
        for (const auto& c : partners_) EXPECT_TRUE(coedges_.pair(c.first, c.second)) << where_ << " partner";
    }

private:
    // Compares the summary counts first and then goes down through all four ways a body can hold
    // its content. Lists that a body does not use are empty on both sides and cost nothing.
    void body(const TARVNativeBody& a, const TARVNativeBody& b, int i) {
        const std::string at = where_ + " body " + std::to_string(i);
        EXPECT_STREQ(a.group(), b.group()) << at;
        const TARVNativeCounts ca = a.counts(), cb = b.counts();
        // The counts are laid out in an array so that one loop compares them. The message gives
        // only the index, so "count 2" means faces and "count 7" means acorns.
        const int fa[] = {ca.lumps, ca.shells,    ca.faces,  ca.edges,        ca.vertices,
                          ca.wires, ca.wireEdges, ca.acorns, ca.acornVertices};
        // Must list the members in the same order as the array above, or unlike counts would be
        // compared.
        const int fb[] = {cb.lumps, cb.shells,    cb.faces,  cb.edges,        cb.vertices,
                          cb.wires, cb.wireEdges, cb.acorns, cb.acornVertices};
        // The bound is the length of both arrays and has to grow with them. EXPECT rather than
        // ASSERT, so all differing counts are reported together.
        for (int k = 0; k < 9; ++k) EXPECT_EQ(fa[k], fb[k]) << at << " count " << k;
        // This size check, like the others in this walk, stops the method before the loop under it
        // could index past the end of the shorter list.
        ASSERT_EQ(a.lumps.size(), b.lumps.size()) << at;
        for (size_t l = 0; l < a.lumps.size(); ++l) {
            ASSERT_EQ(a.lumps[l]->volumes.size(), b.lumps[l]->volumes.size()) << at;
            for (size_t v = 0; v < a.lumps[l]->volumes.size(); ++v) {
                const auto &va = a.lumps[l]->volumes[v]->shells, &vb = b.lumps[l]->volumes[v]->shells;
                ASSERT_EQ(va.size(), vb.size()) << at;
                for (size_t s = 0; s < va.size(); ++s) shell(*va[s], *vb[s], at);
            }
        }
        ASSERT_EQ(a.sheets.size(), b.sheets.size()) << at;
        // Sheets hang directly on the body, without lump or volume, but go through the same shell
        // comparison.
        for (size_t s = 0; s < a.sheets.size(); ++s) shell(*a.sheets[s], *b.sheets[s], at);
        ASSERT_EQ(a.wires.size(), b.wires.size()) << at;
        for (size_t w = 0; w < a.wires.size(); ++w) {
            // Wire edges use the same edge() and the same pairing as edges reached from faces, so
            // an edge shared between a wire and a face would have to be shared in the second model
            // too.
            ASSERT_EQ(a.wires[w]->edges.size(), b.wires[w]->edges.size()) << at;
            for (size_t e = 0; e < a.wires[w]->edges.size(); ++e) edge(a.wires[w]->edges[e], b.wires[w]->edges[e], at);
        }
        ASSERT_EQ(a.acorns.size(), b.acorns.size()) << at;
        for (size_t k = 0; k < a.acorns.size(); ++k) {
            ASSERT_EQ(a.acorns[k]->vertices.size(), b.acorns[k]->vertices.size()) << at;
            for (size_t v = 0; v < a.acorns[k]->vertices.size(); ++v)
                vertex(a.acorns[k]->vertices[v], b.acorns[k]->vertices[v], at);
        }
    }

    void shell(const TARVNativeShell& a, const TARVNativeShell& b, const std::string& at) {
        EXPECT_EQ(a.open, b.open) << at;
        ASSERT_EQ(a.faces.size(), b.faces.size()) << at;
        // The face index is added to the label here, so loop, coedge, edge and vertex failures
        // below name the face through which they were reached.
        for (size_t f = 0; f < a.faces.size(); ++f) face(*a.faces[f], *b.faces[f], at + " face " + std::to_string(f));
    }

    // Compares one face with its trimming, its surface by value and its loops in order.
    void face(const TARVNativeFace& a, const TARVNativeFace& b, const std::string& at) {
        EXPECT_EQ(a.forward, b.forward) << at;
        EXPECT_EQ(a.trimPreference, b.trimPreference) << at;
        // ASSERT, because u and v are read only if there is a span, and the domains for sampling
        // the surface further down depend on it as well.
        ASSERT_EQ(a.hasSpan, b.hasSpan) << at;
        if (a.hasSpan)
            for (int k = 0; k < 2; ++k) {
                // The span limits must be equal to the last bit; a tolerance here would hide a
                // conversion on the way through the exporter.
                EXPECT_EQ(a.u[k], b.u[k]) << at;
                EXPECT_EQ(a.v[k], b.v[k]) << at;
            }
        // Both surfaces must be there or both missing; otherwise the evaluation below would go
        // through an invalid handle.
        ASSERT_EQ(a.surface.IsValid(), b.surface.IsValid()) << at;
        if (a.surface.IsValid()) {
            const Zr_Domain u = a.hasSpan ? Zr_Domain(a.u[0], a.u[1]) : Zr_Domain();
            const Zr_Domain v = a.hasSpan ? Zr_Domain(a.v[0], a.v[1]) : Zr_Domain();
            // Three values in each direction give nine points per face. Geometry is compared by
            // what it evaluates to, not by pointer or type, and with == rather than a tolerance.
            for (double s : samples(u))
                for (double t : samples(v))
                    EXPECT_EQ(a.surface->eval(TARVPoint2D(s, t)), b.surface->eval(TARVPoint2D(s, t))) << at;
        }
        ASSERT_EQ(a.loops.size(), b.loops.size()) << at;
        for (size_t l = 0; l < a.loops.size(); ++l) {
            const TARVNativeLoop &la = *a.loops[l], &lb = *b.loops[l];
            // The outer flag is compared loop by loop, so the order of the loops matters as well
            // as which one is outer.
            EXPECT_EQ(la.outer, lb.outer) << at;
            EXPECT_EQ(la.degenerate, lb.degenerate) << at;
            // Called for a loop without a vertex too: two nulls pass, and a null against a vertex
            // fails in the pairing.
            vertex(la.vertex, lb.vertex, at);
            ASSERT_EQ(la.coedges.size(), lb.coedges.size()) << at;
            for (size_t c = 0; c < la.coedges.size(); ++c) coedge(*la.coedges[c], *lb.coedges[c], at);
        }
    }

    // Compares one use of an edge by a loop: its sense, its domain, its curve in the parameter
    // plane, its partner and the edge itself.
    void coedge(const TARVNativeCoedge& a, const TARVNativeCoedge& b, const std::string& at) {
        // Unlike edges, coedges have no early return on a second meeting; the pairing here is what
        // the partner check at the end of models() relies on.
        EXPECT_TRUE(coedges_.pair(&a, &b)) << at;
        EXPECT_EQ(a.forward, b.forward) << at;
        EXPECT_TRUE(sameDomain(a.domain, b.domain)) << at;
        ASSERT_EQ(a.pcurve.IsValid(), b.pcurve.IsValid()) << at;
        if (a.pcurve.IsValid()) {
            // The parameter curve is sampled over the domain of the coedge, not that of the edge,
            // because the two may run in opposite directions.
            for (double t : samples(a.domain)) EXPECT_EQ(a.pcurve->eval(t), b.pcurve->eval(t)) << at;
        }
        ASSERT_EQ(a.partner == nullptr, b.partner == nullptr) << at;
        // Only noted, not compared: the partner usually belongs to another face that may still be
        // ahead in the walk.
        if (a.partner) partners_.emplace_back(a.partner, b.partner);
        edge(a.edge, b.edge, at);
    }

    // Edges are reached several times, once for each coedge or wire that uses them. The pairing is
    // tested each time, the content only the first time.
    void edge(const TARVNativeEdge* a, const TARVNativeEdge* b, const std::string& at) {
        // Has to be read before pair() below, which would turn the answer to false and skip the
        // content of every edge.
        const bool first = edges_.first(a);
        ASSERT_TRUE(edges_.pair(a, b)) << at << " edges not shared the same way";
        // A null edge stops here as well: it always counts as first, but past the ASSERT b is null
        // too and there is nothing to compare.
        if (!a || !first) return;
        EXPECT_EQ(a->forward, b->forward) << at;
        EXPECT_TRUE(sameDomain(a->domain, b->domain)) << at;
        // The number of uses, which catches an edge that lost its link back to a coedge even
        // though the coedges themselves still point at it.
        EXPECT_EQ(a->coedges.size(), b->coedges.size()) << at;
        ASSERT_EQ(a->curve.IsValid(), b->curve.IsValid()) << at;
        if (a->curve.IsValid()) {
            for (double t : samples(a->domain)) EXPECT_EQ(a->curve->eval(t), b->curve->eval(t)) << at;
        }
        // Start and end are paired separately and in order, so swapped ends fail even where the
        // curve evaluates the same.
        vertex(a->start, b->start, at);
        vertex(a->end, b->end, at);
    }

    void vertex(const TARVNativeVertex* a, const TARVNativeVertex* b, const std::string& at) {
        // Same order as in edge(): ask first, then pair, or the point would never be compared.
        const bool first = vertices_.first(a);
        ASSERT_TRUE(vertices_.pair(a, b)) << at << " vertices not shared the same way";
        if (!a || !first) return;
        EXPECT_EQ(a->hasPoint, b->hasPoint) << at;
        // Compared whatever hasPoint says, so a vertex without a point must still carry the same
        // stored value in both models.
        EXPECT_EQ(a->point, b->point) << at;
    }

    std::string where_;
    Pairing<TARVNativeEdge> edges_;
    Pairing<TARVNativeVertex> vertices_;
    Pairing<TARVNativeCoedge> coedges_;
    std::vector<std::pair<const TARVNativeCoedge*, const TARVNativeCoedge*>> partners_;
};

// The model filled again through its own stage matches it.
void expectRoundTrip(TARVNativeDocument& first, const std::string& where) {
    // Stays in scope to the end of the function, so the stage outlives both the fill and the
    // comparison.
    OwnStage stage(first);
    ASSERT_NE(stage.stage, nullptr);
    // Preprocessing comes before Fill, as it does in readModel() and fillModel(), which walk the
    // read stage.
    ASSERT_EQ(stage->DoPreProcess().code(), 0u);
    TARVReferenceHandle<TARVNativeDocument> second(new TARVNativeDocument());
    ASSERT_EQ(second->Fill(stage.stage).code(), 0u) << where;
    // The first model is compared only after the fill, so a fill that changed its source would
    // show here as well.
    Compare(where).models(first, *second);
}

// --- the geometry exporter over the model's kernel objects -----------------------

TARVPoint3D at(const double p[3]) { return TARVPoint3D(p[0], p[1], p[2]); }

// Where the natural form of the curve puts its own parameter s; false when
// the type has no closed form here (NURBS).
bool curveNatural(TARVZrGeometryExporter& ex, const TARVIdentifier& id, int type, double s, TARVPoint3D& out) {
    // Works by asking the exporter for a linear map from the kernel parameter to the natural one,
    // and then evaluating the textbook formula from the exported numbers alone. The curve object
    // itself is never evaluated here, which makes the result an independent check.
    double scale = 0, offset = 0;
    bool forward = true;
    if (ex.GetCurveParameterization(id, scale, offset, forward).IsFailure()) return false;
    // With scale 2 and offset 1, the kernel parameter 3 becomes the natural parameter 7. For
    // circles and ellipses t is then an angle in radians.
    const double t = scale * s + offset;
    double r1 = 0, r2 = 0, c[3], x[3], n[3];
    if (type == TARVZrGeometryExporter::CurveLine) {
        if (ex.GetLinearCurveData(id, c, x).IsFailure()) return false;
        // The direction is used as exported, so its length must fit the scale above; a unit vector
        // with the wrong scale would miss the kernel point.
        out = at(c) + t * at(x);
        return true;
    }
    if (type == TARVZrGeometryExporter::CurveCircle) {
        if (ex.GetCircularCurveData(id, r1, c, x, n).IsFailure()) return false;
        // A circle is treated as an ellipse with equal radii, so one formula below serves both.
        r2 = r1;
    } else if (type != TARVZrGeometryExporter::CurveEllipse ||
               ex.GetEllipticalCurveData(id, r1, r2, c, x, n).IsFailure())
        return false;
    // The second axis is the normal crossed with the first axis, which fixes the turning
    // direction. With r1 = 2 and r2 = 1, t = 0 gives the centre plus 2x, and a quarter turn gives
    // the centre plus n cross x.
    out = at(c) + r1 * std::cos(t) * at(x) + r2 * std::sin(t) * at(n).cross(at(x));
    return true;
}

// The same for surfaces of the elementary kinds.
bool surfaceNatural(TARVZrGeometryExporter& ex, const TARVIdentifier& id, int type, double s, double t,
                    TARVPoint3D& out) {
    // Six numbers describe the map from the kernel's parameter pair to the natural pair. Both
    // outputs may depend on both inputs, so a surface whose directions are swapped is covered too.
    double values[6];
    bool right = true;
    if (ex.GetSurfaceParameterization(id, values, right).IsFailure()) return false;
    double u = 0, v = 0;
    // From here on the formulas use u and v only; s and t belong to the kernel object and must not
    // appear in them.
    Zr_BiLinMap(values).apply(s, t, u, v);
    double r = 0, angle = 0, k = 0, major = 0, p[3], x[3], a[3];
    int torus = 0;
    switch (type) {
    case TARVZrGeometryExporter::SurfacePlane:
        if (ex.GetPlanarSurfaceData(id, p, x, a).IsFailure()) return false;
        // The second direction in the plane is the normal crossed with x, the same handedness as
        // for the other surfaces here except the cone.
        out = at(p) + u * at(x) + v * at(a).cross(at(x));
        return true;
    case TARVZrGeometryExporter::SurfaceCylinder:
        if (ex.GetCylindricalSurfaceData(id, r, p, x, a).IsFailure()) return false;
        // u is the angle around the axis and v the distance along it from the exported origin.
        out = at(p) + r * (std::cos(u) * at(x) + std::sin(u) * at(a).cross(at(x))) + v * at(a);
        return true;
    case TARVZrGeometryExporter::SurfaceCone: {
        if (ex.GetConicalSurfaceData(id, r, angle, k, p, x, a).IsFailure()) return false;
        // The cone is built on the reversed axis: both the turning direction and the step along v
        // use the opposite of the exported vector. Changing only one of the two would mirror the
        // surface.
        const TARVPoint3D axis = TARVPoint3D() - at(a);
        // k is the growth of the radius per unit of v. With r = 2, k = 0.5 and v = 2 the radius is
        // 3, at a distance of 2 against the exported axis, if that is a unit vector.
        out = at(p) + (r + v * k) * (std::cos(u) * at(x) + std::sin(u) * axis.cross(at(x))) - v * at(a);
        return true;
    }
    case TARVZrGeometryExporter::SurfaceSphere:
        if (ex.GetSphericalSurfaceData(id, r, p, x, a).IsFailure()) return false;
        // v is the latitude: at v = 0 the point lies on the equator at distance r, and at a
        // quarter turn only the last term is left and gives the pole.
        out = at(p) + r * std::cos(v) * (std::cos(u) * at(x) + std::sin(u) * at(a).cross(at(x))) +
              r * std::sin(v) * at(a);
        return true;
    case TARVZrGeometryExporter::SurfaceTorus:
        if (ex.GetToroidalSurfaceData(id, major, r, torus, p, x, a).IsFailure()) return false;
        // The major radius comes without its sign, which is carried by the torus kind. With major
        // 1 and r = 3 the negative kind has radius -1 + 3 = 2 at v = 0; without the flip it would
        // be 4.
        if (torus == TARVZrGeometryExporter::TorusNegative) major = -major;
        out = at(p) + (major + r * std::cos(v)) * (std::cos(u) * at(x) + std::sin(u) * at(a).cross(at(x))) +
              r * std::sin(v) * at(a);
        return true;
    // Revolved, extruded, offset and NURBS surfaces end here. False then means that there is
    // nothing to compare, not that the exporter failed.
    default: return false;
    }
}

// The data question of each type, answered or not.
bool curveData(TARVZrGeometryExporter& ex, const TARVIdentifier& id, int type) {
    // The exporter has two NURBS types but one data call for both, so the answer has to be checked
    // against the type it gave before.
    if (type == TARVZrGeometryExporter::CurveNurbs || type == TARVZrGeometryExporter::CurveRationalNurbs) {
        int degree = 0, n = 0, nk = 0, closure = 0;
        double *poles = nullptr, *knots = nullptr, *weights = nullptr;
        int* mults = nullptr;
        if (ex.GetNurbsCurveData(id, degree, n, poles, nk, knots, mults, weights, closure).IsFailure()) return false;
        // Must be taken before the delete call below, which is handed the weights array;
        // afterwards only this flag is used.
        const bool rational = weights != nullptr;
        // The arrays are given back to the exporter that supplied them, and before the return, so
        // a failed plausibility check does not leak them.
        EXPECT_EQ(ex.DeleteNurbsCurveData(poles, knots, mults, weights).code(), 0u);
        // Weights must be present exactly for the rational type. A curve of degree 3 needs at
        // least 4 poles, so n = 3 would fail, and there must be at least two knots, one for each
        // end.
        return rational == (type == TARVZrGeometryExporter::CurveRationalNurbs) && n > degree && nk >= 2;
    }
    TARVPoint3D p;
    // Only whether the exporter answers counts here; the point at parameter 0 is thrown away. The
    // position is checked in expectGeometryAnswers().
    return curveNatural(ex, id, type, 0.0, p);
}

bool surfaceData(TARVZrGeometryExporter& ex, const TARVIdentifier& id, int type) {
    // Scratch outputs for the revolved, extruded and offset cases. Their values are not checked;
    // what counts is a successful answer and a valid identifier for the underlying curve or
    // surface.
    double p[3], a[3], r[3], d = 0;
    TARVIdentifier part;
    switch (type) {
    case TARVZrGeometryExporter::SurfaceNurbs: {
        int du = 0, dv = 0, nu = 0, nv = 0, nuk = 0, nvk = 0, uc = 0, vc = 0;
        double *poles = nullptr, *weights = nullptr, *uk = nullptr, *vk = nullptr;
        int *um = nullptr, *vm = nullptr;
        if (ex.GetNurbsSurfaceData(id, du, dv, nu, nv, poles, weights, nuk, uk, um, nvk, vk, vm, uc, vc).IsFailure())
            return false;
        // Freed at once, because the check below needs only the counts and degrees.
        EXPECT_EQ(ex.DeleteNurbsSurfaceData(poles, weights, uk, um, vk, vm).code(), 0u);
        // More poles than the degree in each direction, the least a NURBS surface can have.
        return nu > du && nv > dv;
    }
    case TARVZrGeometryExporter::SurfaceRevolved:
        return ex.GetRevolvedSurfaceData(id, p, a, r, part).IsSuccess() && part.IsValid();
    case TARVZrGeometryExporter::SurfaceExtruded:
        return ex.GetExtrudedSurfaceData(id, p, part).IsSuccess() && part.IsValid();
    case TARVZrGeometryExporter::SurfaceOffset:
        return ex.GetOffsetSurfaceData(id, d, part).IsSuccess() && part.IsValid();
    default: {
        // The elementary kinds are asked for their data through surfaceNatural(). A type it does
        // not know gives false, and so a failure in the caller.
        TARVPoint3D q;
        return surfaceNatural(ex, id, type, 0.0, 0.0, q);
    }
    }
}

// Every surface and curve of the model, taken from the stage: the type
// is answered, and the data of that type; a line, conic or elementary
// surface evaluates as the kernel object at its own parameters.
void expectGeometryAnswers(TARVNativeDocument& doc, const std::string& where) {
    // Goes from topology to geometry through the stage, and then puts the resulting identifiers to
    // the geometry exporter, the way a consumer of the model would.
    OwnStage stage(doc);
    ASSERT_NE(stage.stage, nullptr);
    TARVZrGeometryExporter* ex = nullptr;
    ASSERT_EQ(stage->GetGeometryExporter(ex).code(), 0u);
    // A tolerance is needed here, unlike in Compare: the natural form reaches the point by a
    // different calculation, so the last digits may differ.
    const double tol = 1e-7;
    // Surfaces and curves share this one set, which is why it holds untyped pointers. Geometry
    // used by several faces or edges is asked about once.
    std::set<const void*> done;
    int bodies = 0;
    stage->GetNumberOfBodies(bodies);
    for (int b = 0; b < bodies; ++b)
        for (const TARVNativeFace* face : doc.GetBody(b)->faces()) {
            // insert() reports in second whether the pointer was new, so this one test both skips
            // repeats and marks the object as done.
            if (!face->surface.IsValid() || !done.insert(face->surface.get()).second) continue;
            TARVIdentifier id;
            ASSERT_EQ(
                stage->GetSurfaceFromFace(TARVIdentifier(const_cast<TARVNativeFace*>(face), TARVIdentifier::Face), id)
                    .code(),
                0u);
            // The identifier must carry the face's own surface object, not a copy of it.
            ASSERT_EQ(id.GetObject(), face->surface.get()) << where;
            int type = 0;
            ASSERT_EQ(ex->GetSurfaceType(id, type).code(), 0u) << where << " surface " << face->surface->GetName();
            EXPECT_TRUE(surfaceData(*ex, id, type)) << where << " surface type " << type;
            // An uneven point inside the span: for 0 to 10 in both directions it is s = 4 and t =
            // 7. Different fractions make swapped directions show.
            const double s = face->hasSpan ? 0.6 * face->u[0] + 0.4 * face->u[1] : 0.25;
            const double t = face->hasSpan ? 0.3 * face->v[0] + 0.7 * face->v[1] : 0.5;
            TARVPoint3D p;
            // False is no failure at this place, as for a NURBS surface. An elementary surface
            // whose data could not be had has already failed the surfaceData() check above.
            if (surfaceNatural(*ex, id, type, s, t, p)) {
                EXPECT_LT((p - face->surface->eval(TARVPoint2D(s, t))).Length(), tol)
                    << where << " surface type " << type;
            }
        }
    // Taken from the list of the whole model rather than from faces, so edges of wire bodies are
    // included.
    for (const auto& e : doc.edges()) {
        if (!e->curve.IsValid() || !done.insert(e->curve.get()).second) continue;
        TARVIdentifier id;
        ASSERT_EQ(stage->GetCurveFromEdge(TARVIdentifier(e.get(), TARVIdentifier::Edge), id).code(), 0u);
        ASSERT_EQ(id.GetObject(), e->curve.get()) << where;
        int type = 0;
        ASSERT_EQ(ex->GetCurveType(id, type).code(), 0u) << where << " curve " << e->curve->GetName();
        EXPECT_TRUE(curveData(*ex, id, type)) << where << " curve type " << type;
        // Again off the middle: a domain from 0 to 10 gives 3.7. At the midpoint a reversed
        // parameter would give the same point and go unnoticed.
        const double s = e->domain.isFinite() ? e->domain.low() + 0.37 * e->domain.length() : 0.5;
        TARVPoint3D p;
        if (curveNatural(*ex, id, type, s, p)) {
            EXPECT_LT((p - e->curve->eval(s)).Length(), tol) << where << " curve type " << type;
        }
    }
}

// --- corpus and kernel-written files ------------------------------------------------

// The read file walked into a model; false when it could not be read.
bool readModel(const std::string& path, TARVNativeDocument& model) {
    // The handle two lines down takes over this pointer, so each early return below releases the
    // document without further code.
    TARVDocument* made = nullptr;
    EXPECT_EQ(TARVStepCreateReaderDocument(&made), 0);
    TARVReferenceHandle<TARVDocument> handle(made);
    auto* doc = dynamic_cast<St_DocumentTag*>(made);
    // The cast is tested first, which also covers a null document; only then is the file loaded,
    // and the stage is built over the loaded document.
    if (!doc || made->LoadHeader(TARVFileHandle::OnPath(path.c_str())).IsFailure()) return false;
    // Declared after the document handle and so destroyed before it. Both are gone once this
    // function returns, and the tests go on with the model alone.
    stagetest::Stage stage(doc);
    if (!stage.stage || stage->DoPreProcess().IsFailure()) return false;
    return model.Fill(stage.stage).IsSuccess();
}

class NativeStageCorpus : public corpus::FileTest {
protected:
    // As a fixture member the session starts before the test body and ends after it, so the model,
    // a local of the body, is released while the engine still runs.
    EngineSession engine;
};

TEST_P(NativeStageCorpus, TheModelWalkedThroughItsOwnStageIsTheSameModel) {
    TARVReferenceHandle<TARVNativeDocument> model(new TARVNativeDocument());
    // A file that cannot be read is a failure, not a skip.
    ASSERT_TRUE(readModel(corpus::path(GetParam()), *model));
    expectRoundTrip(*model, GetParam());
    expectGeometryAnswers(*model, GetParam());
}

// Each file becomes a test of its own with its own name, so one bad file does not hide the others.
INSTANTIATE_TEST_SUITE_P(Files, NativeStageCorpus, ::testing::ValuesIn(corpus::withTable(corpus::filesInFolder())),
                         corpus::testName);

TEST(NativeStageKernelWritten, TheModelWalkedThroughItsOwnStageIsTheSameModel) {
    EngineSession engine;
    const std::string folder = corpus::folder() + "/../kernel-written";
    std::vector<std::string> files;
    // A missing folder gives null here and leaves the list empty, which ends in the skip below
    // rather than in a failure.
    if (DIR* d = opendir(folder.c_str())) {
        while (dirent* e = readdir(d))
            if (corpus::isExchangeFile(e->d_name)) files.push_back(e->d_name);
        closedir(d);
    }
    if (files.empty()) GTEST_SKIP() << "no kernel-written files in " << folder;
    // readdir() promises no order; sorting keeps the order of the files, and so of any failures,
    // the same on each machine.
    std::sort(files.begin(), files.end());
    for (const std::string& file : files) {
        TARVReferenceHandle<TARVNativeDocument> model(new TARVNativeDocument());
        // One unreadable file ends the whole test, because all files share this one body; the
        // files after it are then not looked at.
        ASSERT_TRUE(readModel(folder + "/" + file, *model)) << file;
        // Two empty models would compare as equal, so the round trip says something only if there
        // is at least one body.
        EXPECT_GT(model->GetNumberOfBodies(), 0) << file;
        expectRoundTrip(*model, file);
        expectGeometryAnswers(*model, file);
    }
}

// --- crafted bodies -----------------------------------------------------------------

class NativeStage : public testfile::EngineTest {
protected:
    stagetest::StageCreators creators;

    // A cube solid, a sheet of the holed square, a polyline wireframe of
    // three edges and a set of two vertices, in that order.
    void SetUp() override {
        // The base class is set up first, before any record is made or read.
        testfile::EngineTest::SetUp();
        Records r;
        // The order in which the models are added fixes the body indices 0 to 3 that the tests
        // below use; a new one put in between would shift them.
        r.add("MANIFOLD_SOLID_BREP('cube'," + Records::ref(r.cube(1.0)) + ")");
        const int shell = r.add("OPEN_SHELL('',(" + Records::ref(r.holedSquare()) + "))");
        r.add("SHELL_BASED_SURFACE_MODEL('s',(" + Records::ref(shell) + "))");
        r.add("EDGE_BASED_WIREFRAME_MODEL('w'," + r.polyline() + ")");
        // These two points are repeated as expected values in the acorn part of the test below and
        // have to be changed together with it.
        const int a = r.vertex(TARVPoint3D(1, 2, 3)), b = r.vertex(TARVPoint3D(-1, 0, 7));
        r.add("GEOMETRIC_SET('g',(" + Records::ref(a) + "," + Records::ref(b) + "))");
        read = std::make_unique<ReadDoc>(r.text, false);
        readStage = std::make_unique<stagetest::Stage>(read->doc);
        // A fatal failure in SetUp makes gtest leave out the test body, so the tests may rely on
        // four bodies being there.
        ASSERT_TRUE(fillModel());
    }

    bool fillModel() {
        if (!readStage->stage || readStage->stage->DoPreProcess().IsFailure()) return false;
        // The body count is part of the answer, because the tests index up to 3 without checking
        // again.
        return model->Fill(readStage->stage).IsSuccess() && model->GetNumberOfBodies() == 4;
    }

    // On failure this records the error and returns a default identifier, so the following
    // question fails on its own rather than crashing here.
    TARVIdentifier body(OwnStage& stage, int i) {
        TARVIdentifier id;
        EXPECT_EQ(stage->GetBody(i, id).code(), 0u);
        return id;
    }

    // Members are destroyed in reverse order: first the model, then the stage, and last the
    // document that the stage reads from.
    std::unique_ptr<ReadDoc> read;
    std::unique_ptr<stagetest::Stage> readStage;
    TARVReferenceHandle<TARVNativeDocument> model{new TARVNativeDocument()};
};

TEST_F(NativeStage, EachGroupWalkedThroughTheModelsStageIsTheSameModel) {
    // In the order in which SetUp adds the records: solid, sheet, wireframe, point set.
    const char* groups[] = {"topology", "trimmed", "wire", "vertices"};
    for (int i = 0; i < 4; ++i) EXPECT_STREQ(model->GetBody(i)->group(), groups[i]);
    expectRoundTrip(*model, "crafted");
}

// What the stage answers, worked out by hand: the cube's 12 edges of two
// coedges each, reached from two faces as one identifier object, 3 edges at
// each corner; the sheet open; the wire's three edges; the acorn's points.
TEST_F(NativeStage, TheStageAnswersWithTheModelsOwnObjects) {
    OwnStage stage(*model);
    // Starts at a value that no count can have, so an answer that left it untouched would not
    // pass.
    int n = -1;
    ASSERT_EQ(stage->GetNumberOfBodies(n).code(), 0u);
    EXPECT_EQ(n, 4);
    const TARVIdentifier cube = body(stage, 0);
    EXPECT_EQ(cube.GetObject(), model->GetBody(0));
    EXPECT_EQ(cube.GetEntityType(), TARVIdentifier::Body);
    EXPECT_TRUE(cube.HasTypeName("TARVNativeBody"));
    EXPECT_EQ(stage->LockBodyContext(cube).code(), 0u);
    TARVIdentifier lump, volume, shell, face, loop, coedge, edge, again;
    ASSERT_EQ(stage->GetLumpFromBody(cube, 0, lump).code(), 0u);
    ASSERT_EQ(stage->GetVolumeFromLump(lump, 0, volume).code(), 0u);
    ASSERT_EQ(stage->GetShellFromVolume(volume, 0, shell).code(), 0u);
    // Preset to the opposite of the expected answer, so that the stage has to write it.
    bool flag = true;
    ASSERT_EQ(stage->IsOpenShell(shell, flag).code(), 0u);
    EXPECT_FALSE(flag);
    ASSERT_EQ(stage->GetNumberOfFacesFromShell(shell, n).code(), 0u);
    EXPECT_EQ(n, 6);
    // Counts uses by object address. Six faces with four coedges each make 24 uses, which is two
    // for each of 12 edges only if neighbouring faces get the same edge object.
    std::map<const void*, int> uses;
    std::set<const void*> corners;
    for (int f = 0; f < 6; ++f) {
        ASSERT_EQ(stage->GetFaceFromShell(shell, f, face).code(), 0u);
        TARVIdentifier surface;
        ASSERT_EQ(stage->GetSurfaceFromFace(face, surface).code(), 0u);
        EXPECT_EQ(surface.GetEntityType(), TARVIdentifier::Surface);
        EXPECT_TRUE(surface.HasTypeName("Zr_Surface3"));
        int zero = 0, four = 0;
        ASSERT_EQ(stage->GetLoopFromFace(face, zero, loop).code(), 0u);
        ASSERT_EQ(stage->IsLoopOuter(loop, flag).code(), 0u);
        EXPECT_TRUE(flag);
        ASSERT_EQ(stage->GetFaceFromLoop(loop, again).code(), 0u);
        // The way back up: the loop must lead to the very face it was asked from.
        EXPECT_EQ(again, face);
        ASSERT_EQ(stage->GetNumberOfCoedgesFromLoop(loop, four).code(), 0u);
        ASSERT_EQ(four, 4);
        for (int c = 0; c < 4; ++c) {
            ASSERT_EQ(stage->GetCoedgeFromLoop(loop, c, coedge).code(), 0u);
            ASSERT_EQ(stage->GetEdgeFromCoedge(coedge, edge).code(), 0u);
            EXPECT_TRUE(edge.HasTypeName("TARVNativeEdge"));
            ++uses[edge.GetObject()];
            ASSERT_EQ(stage->IsCoedgeManifold(coedge, flag).code(), 0u);
            EXPECT_TRUE(flag);
            // The partner is the use of the same edge by the neighbouring face, as the check of
            // its edge below confirms.
            ASSERT_EQ(stage->GetPartnerFromCoedge(coedge, again).code(), 0u);
            TARVIdentifier partnerEdge, vertex;
            ASSERT_EQ(stage->GetEdgeFromCoedge(again, partnerEdge).code(), 0u);
            EXPECT_EQ(partnerEdge, edge);
            Zr_Domain mine, theirs, ofEdge;
            ASSERT_EQ(stage->GetDomainFromCoedge(coedge, mine).code(), 0u);
            ASSERT_EQ(stage->GetDomainFromCoedge(again, theirs).code(), 0u);
            ASSERT_EQ(stage->GetDomainFromEdge(edge, ofEdge).code(), 0u);
            // Partners run the edge in opposite directions, so their domains mirror each other
            // about zero: if one is 0 to 1, the other is -1 to 0, and the low end of one is minus
            // the high end of the other.
            EXPECT_DOUBLE_EQ(mine.low(), -theirs.high());
            EXPECT_DOUBLE_EQ(mine.length(), ofEdge.length());
            ASSERT_EQ(stage->GetStartVertexFromEdge(edge, vertex).code(), 0u);
            // Both ends of each edge go into a set of addresses. It ends with 8 entries only if
            // the edges that meet in a corner share one vertex object.
            corners.insert(vertex.GetObject());
            ASSERT_EQ(stage->GetEndVertexFromEdge(edge, vertex).code(), 0u);
            corners.insert(vertex.GetObject());
        }
    }
    EXPECT_EQ(uses.size(), 12u);
    for (const auto& u : uses) EXPECT_EQ(u.second, 2);
    EXPECT_EQ(corners.size(), 8u);
    for (const void* corner : corners) {
        // An identifier made by hand from the address and the kind is accepted like one handed out
        // by the stage.
        const TARVIdentifier v(const_cast<void*>(corner), TARVIdentifier::Vertex);
        ASSERT_EQ(stage->GetNumberOfEdgesFromVertex(v, n).code(), 0u);
        EXPECT_EQ(n, 3);
        TARVIdentifier p1, p2;
        ASSERT_EQ(stage->GetPointFromVertex(v, p1).code(), 0u);
        ASSERT_EQ(stage->GetPointFromVertex(v, p2).code(), 0u);
        // Asking twice must give equal identifiers, so a consumer can recognise a point it has met
        // before.
        EXPECT_EQ(p1, p2);
    }
    // Ends the context opened by LockBodyContext() above, once the walk over the cube is finished.
    EXPECT_EQ(stage->ReleaseBodyContext(cube).code(), 0u);

    // The sheet: one open shell, its face with the outer loop first.
    const TARVIdentifier sheet = body(stage, 1);
    // A sheet body has no lumps; its shell is reached directly from the body, where the cube
    // needed lump and volume in between.
    ASSERT_EQ(stage->GetNumberOfLumpsFromBody(sheet, n).code(), 0u);
    EXPECT_EQ(n, 0);
    ASSERT_EQ(stage->GetNumberOfShellsFromBody(sheet, n).code(), 0u);
    EXPECT_EQ(n, 1);
    ASSERT_EQ(stage->GetShellFromBody(sheet, 0, shell).code(), 0u);
    ASSERT_EQ(stage->IsOpenShell(shell, flag).code(), 0u);
    EXPECT_TRUE(flag);
    ASSERT_EQ(stage->GetFaceFromShell(shell, 0, face).code(), 0u);
    ASSERT_EQ(stage->GetNumberOfLoopsFromFace(face, n).code(), 0u);
    ASSERT_EQ(n, 2);
    for (int l = 0; l < 2; ++l) {
        ASSERT_EQ(stage->GetLoopFromFace(face, l, loop).code(), 0u);
        ASSERT_EQ(stage->IsLoopOuter(loop, flag).code(), 0u);
        // Loop 0 must be outer and loop 1, the hole, must not be.
        EXPECT_EQ(flag, l == 0);
    }

    // The wire body: three wires of one edge, each an edge of the model.
    const TARVIdentifier wires = body(stage, 2);
    ASSERT_EQ(stage->GetNumberOfWiresFromBody(wires, n).code(), 0u);
    ASSERT_EQ(n, 3);
    TARVIdentifier wire;
    ASSERT_EQ(stage->GetWireFromBody(wires, 1, wire).code(), 0u);
    ASSERT_EQ(stage->GetNumberOfEdgesFromWire(wire, n).code(), 0u);
    ASSERT_EQ(n, 1);
    ASSERT_EQ(stage->GetEdgeFromWire(wire, 0, edge).code(), 0u);
    // The middle wire is asked for, so an index that is ignored or off by one would give another
    // edge.
    EXPECT_EQ(edge.GetObject(), model->GetBody(2)->wires[1]->edges[0]);
    TARVIdentifier curve;
    ASSERT_EQ(stage->GetCurveFromEdge(edge, curve).code(), 0u);
    EXPECT_EQ(curve.GetEntityType(), TARVIdentifier::Curve);
    EXPECT_TRUE(curve.HasTypeName("TARVCurve3D"));

    // The acorn: its two vertices and their points, (1, 2, 3) and (-1, 0, 7).
    const TARVIdentifier set = body(stage, 3);
    TARVIdentifier acorn, point;
    ASSERT_EQ(stage->GetNumberOfAcornsFromBody(set, n).code(), 0u);
    ASSERT_EQ(n, 1);
    ASSERT_EQ(stage->GetAcornFromBody(set, 0, acorn).code(), 0u);
    ASSERT_EQ(stage->GetNumberOfVerticesFromAcorn(acorn, n).code(), 0u);
    ASSERT_EQ(n, 2);
    TARVZrGeometryExporter* geometry = nullptr;
    ASSERT_EQ(stage->GetGeometryExporter(geometry).code(), 0u);
    // A set, so the test does not depend on the order of the two points; both must still be
    // present, since a repeated point would leave one entry.
    std::set<std::vector<double>> points;
    for (int i = 0; i < 2; ++i) {
        ASSERT_EQ(stage->GetPointFromAcorn(acorn, i, point).code(), 0u);
        EXPECT_TRUE(point.HasTypeName("TARVPoint3D"));
        double c[3];
        ASSERT_EQ(geometry->GetCartesianPointData(point, c).code(), 0u);
        points.insert({c[0], c[1], c[2]});
        TARVIdentifier vertex;
        ASSERT_EQ(stage->GetVertexFromAcorn(acorn, i, vertex).code(), 0u);
        double x = 0, y = 0, z = 0;
        ASSERT_EQ(stage->GetCoordinatesFromVertex(vertex, x, y, z).code(), 0u);
        // Point i and vertex i of the acorn must belong together: the same coordinates have to
        // come back along both ways.
        EXPECT_EQ((std::vector<double>{x, y, z}), (std::vector<double>{c[0], c[1], c[2]}));
    }
    EXPECT_EQ(points, (std::set<std::vector<double>>{{1, 2, 3}, {-1, 0, 7}}));
    // The model's own attribute exporter (TARVNativeAttributes.h).
    TARVAttributeExporter* attributes = nullptr;
    EXPECT_EQ(stage->GetAttributeExporter(attributes).code(), 0u);
    EXPECT_NE(dynamic_cast<TARVNativeAttributeExporter*>(attributes), nullptr);
}

// An index outside its list, an identifier of the read stage, of another
// model's stage, of another kind or without object: NotDone, the output
// untouched.
TEST_F(NativeStage, QuestionsOutsideTheModelAnswerNotDoneAndLeaveTheOutputAlone) {
    OwnStage stage(*model);
    // Filled from the same read stage, so it is equal in content but made of other objects. That
    // shows that the stage tells its own objects apart by identity and not by value.
    TARVReferenceHandle<TARVNativeDocument> other(new TARVNativeDocument());
    ASSERT_EQ(other->Fill(readStage->stage).code(), 0u);
    OwnStage otherStage(*other);
    // The walk below fills one valid identifier of each kind, so that in the index tests the index
    // alone can be at fault.
    TARVIdentifier cube = body(stage, 0), lump, volume, shell, face, loop, coedge, edge, vertex, wire, acorn;
    int zero = 0;
    ASSERT_EQ(stage->GetLumpFromBody(cube, 0, lump).code(), 0u);
    ASSERT_EQ(stage->GetVolumeFromLump(lump, 0, volume).code(), 0u);
    ASSERT_EQ(stage->GetShellFromVolume(volume, 0, shell).code(), 0u);
    ASSERT_EQ(stage->GetFaceFromShell(shell, 0, face).code(), 0u);
    ASSERT_EQ(stage->GetLoopFromFace(face, zero, loop).code(), 0u);
    ASSERT_EQ(stage->GetCoedgeFromLoop(loop, zero, coedge).code(), 0u);
    ASSERT_EQ(stage->GetEdgeFromCoedge(coedge, edge).code(), 0u);
    ASSERT_EQ(stage->GetStartVertexFromEdge(edge, vertex).code(), 0u);
    ASSERT_EQ(stage->GetWireFromBody(body(stage, 2), 0, wire).code(), 0u);
    ASSERT_EQ(stage->GetAcornFromBody(body(stage, 3), 0, acorn).code(), 0u);
    TARVIdentifier readBody, otherCube = body(otherStage, 0);
    // The same cube as seen by the read stage, which is no object of this model.
    ASSERT_EQ(readStage->stage->GetBody(0, readBody).code(), 0u);

    // Each question with an index: the list it reads from and its length.
    struct Indexed {
        const char* what;
        // Points at one of the identifiers above, which outlive the table; the lambdas likewise
        // hold references to locals of this test.
        TARVIdentifier* of;
        // The exact length: the loop below needs the question to fail at this index and to succeed
        // one before it.
        int length;
        std::function<QELMResult(const TARVIdentifier&, int, TARVIdentifier&)> ask;
    };
    TARVNativeBRepExporter& s = *stage.stage;
    const Indexed indexed[] = {
        {"lump", &cube, 1,
         [&](const TARVIdentifier& i, int k, TARVIdentifier& o) { return s.GetLumpFromBody(i, k, o); }},
        {"volume", &lump, 1,
         [&](const TARVIdentifier& i, int k, TARVIdentifier& o) { return s.GetVolumeFromLump(i, k, o); }},
        {"shell", &volume, 1,
         [&](const TARVIdentifier& i, int k, TARVIdentifier& o) { return s.GetShellFromVolume(i, k, o); }},
        {"face", &shell, 6,
         [&](const TARVIdentifier& i, int k, TARVIdentifier& o) { return s.GetFaceFromShell(i, k, o); }},
        {"loop", &face, 1,
         [&](const TARVIdentifier& i, int k, TARVIdentifier& o) { return s.GetLoopFromFace(i, k, o); }},
        {"coedge", &loop, 4,
         [&](const TARVIdentifier& i, int k, TARVIdentifier& o) { return s.GetCoedgeFromLoop(i, k, o); }},
        {"edge coedge", &edge, 2,
         [&](const TARVIdentifier& i, int k, TARVIdentifier& o) { return s.GetCoedgeFromEdge(i, k, o); }},
        {"vertex edge", &vertex, 3,
         [&](const TARVIdentifier& i, int k, TARVIdentifier& o) { return s.GetEdgeFromVertex(i, k, o); }},
        {"wire edge", &wire, 1,
         [&](const TARVIdentifier& i, int k, TARVIdentifier& o) { return s.GetEdgeFromWire(i, k, o); }},
        {"acorn vertex", &acorn, 2,
         [&](const TARVIdentifier& i, int k, TARVIdentifier& o) { return s.GetVertexFromAcorn(i, k, o); }},
        {"acorn point", &acorn, 2,
         [&](const TARVIdentifier& i, int k, TARVIdentifier& o) { return s.GetPointFromAcorn(i, k, o); }},
    };
    // Carries a type name of its own, so an output that was overwritten or cleared can be
    // recognised afterwards.
    const TARVIdentifier marker(&zero, TARVIdentifier::Unknown, nullptr, "marker");
    for (const Indexed& q : indexed) {
        // One below the start, the first index past the end and one far beyond. For the coedges of
        // a loop these are -1, 4 and 1073741824.
        for (int k : {-1, q.length, 1 << 30}) {
            TARVIdentifier out = marker;
            EXPECT_EQ(q.ask(*q.of, k, out).code(), QELMResult::NotDone) << q.what << " " << k;
            // The type name is checked besides equality, so a change to the name alone would be
            // noticed too.
            EXPECT_TRUE(out == marker && out.HasTypeName("marker")) << q.what << " " << k;
        }
        TARVIdentifier out;
        // The last valid index must succeed; otherwise a stage that refused everything would pass
        // the loop above.
        EXPECT_EQ(q.ask(*q.of, q.length - 1, out).code(), 0u) << q.what;
    }
    // Identifiers that are not this model's object of the kind asked.
    const TARVIdentifier strangers[] = {TARVIdentifier(), readBody, otherCube, face,
                                        TARVIdentifier(&zero, TARVIdentifier::Body)};
    // The face does belong to this model but is the wrong kind for each question below. The last
    // identifier claims to be a body while pointing at a plain int, so the kind alone must not be
    // enough: the stage has to find the address among its own bodies before using it.
    for (const TARVIdentifier& id : strangers) {
        // Each output starts with a value that no question here would give, and the checks at the
        // end of the loop look for it again.
        int n = -7;
        bool flag = true;
        TARVIdentifier out = marker;
        Zr_Domain domain(3.0, 4.0);
        double x = 9, y = 9, z = 9;
        EXPECT_EQ(s.GetNumberOfLumpsFromBody(id, n).code(), QELMResult::NotDone);
        EXPECT_EQ(s.GetNumberOfShellsFromBody(id, n).code(), QELMResult::NotDone);
        EXPECT_EQ(s.GetLumpFromBody(id, 0, out).code(), QELMResult::NotDone);
        EXPECT_EQ(s.LockBodyContext(id).code(), QELMResult::NotDone);
        EXPECT_EQ(s.IsOpenShell(id, flag).code(), QELMResult::NotDone);
        EXPECT_EQ(s.GetNumberOfVerticesFromAcorn(id, n).code(), QELMResult::NotDone);
        EXPECT_EQ(s.GetDomainFromEdge(id, domain).code(), QELMResult::NotDone);
        EXPECT_EQ(s.GetDomainFromCoedge(id, domain).code(), QELMResult::NotDone);
        EXPECT_EQ(s.IsEdgeForward(id, flag).code(), QELMResult::NotDone);
        EXPECT_EQ(s.GetCoordinatesFromVertex(id, x, y, z).code(), QELMResult::NotDone);
        EXPECT_EQ(s.GetPointFromVertex(id, out).code(), QELMResult::NotDone);
        EXPECT_EQ(n, -7);
        EXPECT_TRUE(flag);
        EXPECT_TRUE(out == marker);
        EXPECT_TRUE(sameDomain(domain, Zr_Domain(3.0, 4.0)));
        // Three untouched nines add up to 27.
        EXPECT_EQ(x + y + z, 27);
    }
    // The face's own questions still answer; a loop that is not degenerate
    // has no vertex.
    TARVIdentifier out = marker;
    // The loop is a valid one of the cube, so the refusal comes from its having no vertex and not
    // from the identifier.
    EXPECT_EQ(s.GetVertexFromLoop(loop, out).code(), QELMResult::NotDone);
    EXPECT_EQ(s.GetPCurveFromCoedge(face, out).code(), QELMResult::NotDone);
    EXPECT_TRUE(out == marker);
    // The geometry exporter refuses a topology vertex as a point and a
    // curve as a surface.
    TARVZrGeometryExporter* geometry = nullptr;
    ASSERT_EQ(s.GetGeometryExporter(geometry).code(), 0u);
    // Preset like the outputs above: after the refused call the sum must still be 15.
    double c[3] = {5, 5, 5};
    int type = -3;
    TARVIdentifier curve;
    ASSERT_EQ(s.GetCurveFromEdge(edge, curve).code(), 0u);
    // The geometry exporter answers a wrong kind with InvalidArgument, where the stage says
    // NotDone; callers that test for one code must keep the two apart.
    EXPECT_EQ(geometry->GetCartesianPointData(vertex, c).code(), QELMResult::InvalidArgument);
    EXPECT_EQ(geometry->GetSurfaceType(curve, type).code(), QELMResult::InvalidArgument);
    EXPECT_EQ(c[0] + c[1] + c[2], 15);
    EXPECT_EQ(type, -3);
}

} // namespace
