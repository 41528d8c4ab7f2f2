/*
 * Turns a bare curve into an edge with vertices and a bare surface into a face with one loop of
 * iso-parameter sides. For a surface, the STEP range is mapped to the kernel's (u, v) and the loop
 * is built over that rectangle, neighbouring sides sharing their corner vertex. A vertex lives
 * through the edges entered in it, so an edge enters itself when it takes a vertex and releases it
 * when it lets go. Geometry for the host is cloned, scaled and cached on request. The last
 * function links separate curve edges end to start.
 */
#include "st_freetopology.h"

#include "st_curve.h"
#include "st_mapparameter.h"
#include "st_surface.h"
#include "st_surfacesampler.h"
#include "st_unitdata.h"
#include "st_visitor.h"

#include <algorithm>
#include <cmath>

namespace {

// Asked anew at each call, so geometry built again after a release takes the scale then in force,
// while a cached copy keeps the scale it was made with.
TARVMorph3D lengthScale() { return TARVMorph3D(St_UnitData::process.getLengthScale()); }

} // namespace

// --- St_FreeCurveEdge --------------------------------------------------------

St_FreeCurveEdge::St_FreeCurveEdge(const TARVBaseCurve3DHandle& curve, St_BaseVertex* start, St_BaseVertex* end,
                                   const Zr_Domain& domain)
    : curve_(curve), start_(start), end_(end) {
    // With neither a finite domain nor a valid curve the edge keeps a default domain, and
    // makeVertices adds no vertex to those given.
    domain_ = domain.isFinite() ? domain : curve_.IsValid() ? curve_->principalRange() : Zr_Domain();
    if (start_) start_->addEdge(this);
    if (end_) end_->addEdge(this);
    makeVertices(curve_.get());
}

St_FreeCurveEdge::St_FreeCurveEdge(const TARVBaseCurve3DHandle& curve, St_DataElement* element)
    : element_(element), curve_(curve) {
    if (curve_.IsValid()) domain_ = curve_->principalRange();
    makeVertices(curve_.get());
}

// The curve itself is the base: its parameter map stays with it.
St_FreeCurveEdge::St_FreeCurveEdge(const TARVCurve3DHandle& curve, St_DataElement* element)
    : St_FreeCurveEdge(TARVBaseCurve3DHandle(curve.get()), element) {}

// Fills in the ends that are still null and leaves given vertices alone. Without a valid curve it
// makes none, so callers of getStVrtx and getEndVrtx must expect null.
void St_FreeCurveEdge::makeVertices(const TARVBaseCurve3D* closure) {
    if (!curve_.IsValid()) return;
    const double t0 = domain_.low(), t1 = domain_.high();
    if (!start_) {
        start_ = new St_BaseVertex(curve_->eval(t0));
        start_->addEdge(this);
    }
    if (!end_) {
        // Closure is judged by the points at the two ends of the domain: a circle over its full
        // turn gets one vertex, a half circle two. A closed curve given only a start vertex takes
        // that vertex as its end too.
        const bool closed = closure && TARVPoint::IsWithinTolerance(closure->eval(t1), closure->eval(t0), Zr_Def::FuzzPos);
        end_ = closed ? start_ : new St_BaseVertex(curve_->eval(t1));
        end_->addEdge(this);
    }
}

St_FreeCurveEdge::~St_FreeCurveEdge() {
    St_BaseVertex::release(start_, this);
    // A closed edge is entered once in its single vertex, and the first release may already have
    // deleted that vertex, so a second one must not follow.
    if (end_ != start_) St_BaseVertex::release(end_, this);
}

St_Curve* St_FreeCurveEdge::getStCurve() const { return dynamic_cast<St_Curve*>(element_); }

bool St_FreeCurveEdge::getColor(double& r, double& g, double& b) const { return element_ && element_->getColor(r, g, b); }

bool St_FreeCurveEdge::getCurveProp(double& thickness, int& font) const {
    return element_ && element_->getCurveProp(thickness, font);
}

bool St_FreeCurveEdge::GetLayerName(TARVString& name) const { return element_ && element_->GetLayerName(name); }

bool St_FreeCurveEdge::GetLayerId(int& id) const { return element_ && element_->GetLayerId(id); }

void St_FreeCurveEdge::traverse(St_DataCallBack* visitor) const {
    if (visitor) visitor->doFreeCurveEdge(crvId_, this);
}

TARVCurve3DHandle St_FreeCurveEdge::wrappedCurve() const {
    if (!curve_.IsValid()) return {};
    TARVBaseCurve3DHandle copy(curve_->clone());
    if (!copy.IsValid()) return {};
    // Scales the clone, never curve_. Were the base scaled in place, a scale of 1000 would become
    // 1000000 when the curve is built again after ReleaseCurve.
    copy->apply(lengthScale());
    return TARVCurve3D::Create(copy);
}

TARVCurve3DHandle St_FreeCurveEdge::GetCurve() {
    if (!kept_.IsValid()) kept_ = wrappedCurve();
    return kept_;
}

void St_FreeCurveEdge::replaceEnd(St_BaseVertex*& end, St_BaseVertex*& other, St_BaseVertex* v) {
    // Must be noted before anything changes: on a closed edge the release below can delete the
    // vertex that both ends point to, and the other end would be left dangling if it did not
    // follow to v.
    const bool closed = end && end == other;
    // Passing the vertex already in place skips the release, which could otherwise delete v just
    // before it is entered again.
    if (end && end != v) St_BaseVertex::release(end, this);
    end = v;
    if (v) v->addEdge(this);
    if (closed) other = v;
}

void St_FreeCurveEdge::setStartVertex(St_BaseVertex* v) { replaceEnd(start_, end_, v); }

void St_FreeCurveEdge::setEndVertex(St_BaseVertex* v) { replaceEnd(end_, start_, v); }

// --- St_FreeSurfCoedge -------------------------------------------------------

St_FreeSurfCoedge::~St_FreeSurfCoedge() { delete edge_; }

St_LoopTag* St_FreeSurfCoedge::getLoop() const { return face_ ? face_->getLoopAt(0) : nullptr; }

St_FaceTag* St_FreeSurfCoedge::getFace() const { return face_; }

void St_FreeSurfCoedge::makePCurve(const TARVPoint2D& from, const TARVPoint2D& to) {
    const Zr_Domain d = getDomain();
    // A degree 1 spline with one knot at each end of the domain is a straight line. Over [0, 2],
    // from (0, 5) to (2, 5), the value at 1 is (1, 5).
    Zr_Partition knots(1, Zr_Def::FuzzKnot);
    knots.insert(d.low(), 1);
    knots.insert(d.high(), 1);
    TARVPolygonWeight2D poles;
    poles.append(TARVWeightPoint2D(from, 1.0, true));
    poles.append(TARVWeightPoint2D(to, 1.0, true));
    pcurve_ = TARVBaseCurve2DHandle(new TARVBSCurve2D(TARVBSCurveDef2D(TARVBSplineDef2D(knots, poles, false))));
    // Drops the cached wrapper, so the next GetPCurve is built from the new pcurve.
    kept_ = TARVCurve2DHandle();
}

TARVCurve2DHandle St_FreeSurfCoedge::wrappedPCurve() const {
    return pcurve_.IsValid() ? TARVCurve2D::Create(pcurve_, Zr_LinMap(1.0, 0.0)) : TARVCurve2DHandle();
}

TARVCurve2DHandle St_FreeSurfCoedge::GetPCurve() {
    if (!kept_.IsValid()) kept_ = wrappedPCurve();
    return kept_;
}

// --- St_FreeSurfLoop ---------------------------------------------------------

St_FreeSurfLoop::~St_FreeSurfLoop() {
    for (St_FreeSurfCoedge* c : coedges_) delete c;
}

// A loop without coedges has no way to its face and answers null.
St_FaceTag* St_FreeSurfLoop::getFace() const { return coedges_.isEmpty() ? nullptr : coedges_[0]->getFace(); }

TARVDynamicArray<St_CoedgeTag*> St_FreeSurfLoop::getCoedges() const {
    TARVDynamicArray<St_CoedgeTag*> out;
    for (St_FreeSurfCoedge* c : coedges_) out.append(c);
    return out;
}

St_CoedgeTag* St_FreeSurfLoop::getCoedgeAt(int index) const {
    return index >= 0 && index < getNumberOfCoedges() ? coedges_[static_cast<size_t>(index)] : nullptr;
}

void St_FreeSurfLoop::addCoedge(St_FreeSurfCoedge* coedge) {
    if (coedge) coedges_.append(coedge);
}

// --- St_FreeSurf -------------------------------------------------------------

St_FreeSurf::St_FreeSurf(const Zr_BaseSurface3Handle& surface, St_DataElement* element)
    : element_(element), base_(surface) {
    // For a complex instance the cast gives null: the face then has no surface element, but
    // element_ still answers for colour and layer.
    SetStSurface(dynamic_cast<St_Surface*>(element));
}

St_FreeSurf::~St_FreeSurf() { delete loop_; }

bool St_FreeSurf::getColor(double& r, double& g, double& b) const { return element_ && element_->getColor(r, g, b); }

bool St_FreeSurf::GetLayerName(TARVString& name) const { return element_ && element_->GetLayerName(name); }

bool St_FreeSurf::GetLayerId(int& id) const { return element_ && element_->GetLayerId(id); }

void St_FreeSurf::traverse(St_DataCallBack* visitor) const {
    if (visitor) visitor->doFreeSurf(srfId_, this);
}

TARVDynamicArray<St_LoopTag*> St_FreeSurf::getLoops() const {
    TARVDynamicArray<St_LoopTag*> out;
    if (loop_) out.append(loop_);
    return out;
}

Zr_Surface3Handle St_FreeSurf::GetZrSurface() {
    if (!keptZrSurface().IsValid() && base_.IsValid()) {
        Zr_BaseSurface3Handle copy(base_->clone());
        if (copy.IsValid()) {
            copy->apply(lengthScale());
            keepZrSurface(Zr_Surface3::Create(copy, true, Zr_BiLinMap()));
        }
    }
    return keptZrSurface();
}

void St_FreeSurf::setLoop(St_FreeSurfLoop* loop) {
    // Setting the loop already held must do nothing, or the delete below would leave loop_
    // pointing at a destroyed loop.
    if (loop == loop_) return;
    delete loop_;
    loop_ = loop;
}

namespace {

// The kernel rectangle of an element's STEP range, within the principal
// ranges of the periodic directions.
bool kernelRange(St_DataElement* element, const Zr_BaseSurface3& kernel, double& ulo, double& uhi, double& vlo,
                 double& vhi) {
    St_SurfaceParamMap map;
    if (!St_SurfaceStepMap(element, map)) return false;
    const Zr_Span step = St_Surface::fetchStepRange(element);
    if (!step.getU().isFinite() || !step.getV().isFinite()) return false;
    const double us[2] = {step.getU().low(), step.getU().high()};
    const double vs[2] = {step.getV().low(), step.getV().high()};
    // All four corners are mapped and their extremes taken, because a map may reverse or swap the
    // directions. If it swaps them, the STEP range [0, 1] x [0, 2] gives the kernel rectangle [0,
    // 2] x [0, 1].
    bool first = true;
    for (double u : us)
        for (double v : vs) {
            const TARVPoint2D k = map.apply(TARVPoint2D(u, v));
            if (first) {
                ulo = uhi = k.x();
                vlo = vhi = k.y();
                first = false;
            }
            ulo = std::min(ulo, k.x());
            uhi = std::max(uhi, k.x());
            vlo = std::min(vlo, k.y());
            vhi = std::max(vhi, k.y());
        }
    // The mapped values can be non-finite even though the STEP range was finite, and a rectangle
    // without width or height has no usable sides.
    if (!(std::isfinite(ulo) && std::isfinite(uhi) && std::isfinite(vlo) && std::isfinite(vhi) && ulo < uhi && vlo < vhi))
        return false;
    Zr_Domain u(ulo, uhi), v(vlo, vhi);
    St_MapParameter::intoPrincipalRange(kernel, u, v);
    ulo = u.low();
    uhi = u.high();
    vlo = v.low();
    vhi = v.high();
    return true;
}

} // namespace

St_FreeSurf* St_FreeSurf::createFreeFace(St_DataElement* element) {
    if (!element) return nullptr;
    const Zr_BaseSurface3Handle base = St_Surface::fetchSurface(element);
    if (!base.IsValid() || !base->isDefined()) return nullptr;
    double ulo = 0, uhi = 0, vlo = 0, vhi = 0;
    // Every check that can fail comes before the face is allocated, so the null returns leave
    // nothing to delete.
    if (!kernelRange(element, *base, ulo, uhi, vlo, vhi)) return nullptr;
    auto* face = new St_FreeSurf(base, element);
    // The face has to exist first, since each coedge stores its address. With closed false, a
    // missing side whose corners lie apart leaves a gap instead of emptying the loop.
    face->setLoop(St_FreeSurfLoop::make(face, base, Zr_Span(Zr_Domain(ulo, uhi), Zr_Domain(vlo, vhi)), false));
    face->setSrfId(element->getID());
    return face;
}

St_FreeSurfLoop* St_FreeSurfLoop::make(St_FaceTag* face, const Zr_BaseSurface3Handle& surface, const Zr_Span& rectangle,
                                       bool closed) {
    // The result is never null: unusable input gives a loop without coedges, which the caller owns
    // like any other.
    auto* loop = new St_FreeSurfLoop;
    const Zr_Domain& U = rectangle.getU();
    const Zr_Domain& V = rectangle.getV();
    if (!surface.IsValid() || !U.isFinite() || !V.isFinite()) return loop;
    const double ulo = U.low(), uhi = U.high(), vlo = V.low(), vhi = V.high();
    // Corners in loop order: (ulo, vlo), (uhi, vlo), (uhi, vhi), (ulo, vhi);
    // side i runs from corner i to corner i + 1.
    const TARVPoint2D corner[4] = {TARVPoint2D(ulo, vlo), TARVPoint2D(uhi, vlo), TARVPoint2D(uhi, vhi),
                                   TARVPoint2D(ulo, vhi)};
    TARVPoint3D point[4];
    // Starting at 1.0 keeps the tolerance from falling below 1e-10 on small models. With a largest
    // coordinate of 500 it becomes 5e-8, in the units of the unscaled surface.
    double size = 1.0;
    for (int i = 0; i < 4; ++i) {
        point[i] = surface->eval(corner[i]);
        size = std::max({size, std::fabs(point[i].x()), std::fabs(point[i].y()), std::fabs(point[i].z())});
    }
    const Zr_IsoParametricLine iso(Zr_Surface3::Create(surface, true, Zr_BiLinMap()));
    // Even sides run along u and odd ones along v; the range chosen for each edge below relies on
    // this order.
    const TARVCurve3DHandle side[4] = {iso.isoV(vlo), iso.isoU(uhi), iso.isoV(vhi), iso.isoU(ulo)};

    // A missing side's corners share one vertex when they coincide, so the
    // side after it starts where the last surviving one ends.
    int root[4] = {0, 1, 2, 3};
    auto find = [&root](int i) {
        while (root[i] != i) i = root[i];
        return i;
    };
    // This pass finishes before any vertex or edge is made, so giving up on an open gap returns an
    // empty loop. On a sphere with a pole at vlo, side 0 is missing and corners 0 and 1 coincide:
    // root[1] becomes 0, and side 1 starts at the vertex where side 3 ends.
    for (int i = 0; i < 4; ++i) {
        const int next = (i + 1) % 4;
        if (side[i].IsValid()) continue;
        if (TARVPoint::IsWithinTolerance(point[i], point[next], 1e-10 * size)) root[find(next)] = find(i);
        else if (closed) return loop;
    }
    St_BaseVertex* vertex[4] = {nullptr, nullptr, nullptr, nullptr};
    auto vertexAt = [&](int i) {
        const int r = find(i);
        // Made on first use by an edge, because only a departing edge deletes a vertex; one made
        // for an unused corner would never be freed.
        if (!vertex[r]) vertex[r] = new St_BaseVertex(point[r]);
        return vertex[r];
    };
    for (int i = 0; i < 4; ++i) {
        if (!side[i].IsValid()) continue;
        const int next = (i + 1) % 4;
        // Sides 0 and 1 run with their iso-line, 2 and 3 against it.
        const bool forward = i < 2;
        // The edge's vertices follow the iso-line, not the loop. Side 2 goes from corner 2 to
        // corner 3, but isoV(vhi) runs from ulo to uhi, so its edge starts at corner 3 and ends at
        // corner 2.
        const int from = forward ? i : next, to = forward ? next : i;
        const Zr_Domain range = i % 2 == 0 ? Zr_Domain(ulo, uhi) : Zr_Domain(vlo, vhi);
        auto* edge = new St_FreeCurveEdge(TARVBaseCurve3DHandle(side[i].get()), vertexAt(from), vertexAt(to), range);
        auto* coedge = new St_FreeSurfCoedge(edge, forward, face);
        // The pcurve follows the loop, from corner i to the next, also on the sides where the edge
        // runs the other way.
        coedge->makePCurve(corner[i], corner[next]);
        loop->addCoedge(coedge);
    }
    return loop;
}

void chainFreeCurveEdges(const St_FreeCurveList& edges) {
    St_FreeCurveEdge* first = nullptr;
    St_FreeCurveEdge* last = nullptr;
    size_t count = 0;
    for (St_FreeCurveEdge* e : edges) {
        if (!e) continue;
        // The start vertex that is replaced goes away if no other edge uses it. For edges A, B, C,
        // B starts at A's end and C at B's end; a closed edge in the chain stays closed, so its
        // end moves along with its start.
        if (last && last->getEndVrtx()) e->setStartVertex(last->getEndVrtx());
        if (!first) first = e;
        last = e;
        ++count;
    }
    // The count leaves out null entries, so a list with one real edge never has its own ends
    // joined here.
    if (count < 2 || !first->getStVrtx() || !last->getEndVrtx()) return;
    if (TARVPoint::IsWithinTolerance(first->getStVrtx()->getGeometry(), last->getEndVrtx()->getGeometry(), Zr_Def::FuzzPos))
        last->setEndVertex(first->getStVrtx());
}
