/*
 * Presents composite curves as topology: a segment is a coedge that owns one edge, and the edge
 * derives its curve, range and sense from the segment's parent curve on request. Points, domains
 * and tolerances stay in file units; the host length scale is applied in toHost, when the wrapped
 * curve is built. chainSegments readies each segment, reads its ends and hands neighbours a shared
 * vertex, which the edges hold and release. getFreeCurves uses no such vertices and builds
 * separate edges straight from the parents.
 */
#include "st_compositecurve.h"

#include "Zr_ErrMgr.h"
#include "st_attrib.h"
#include "st_basevertex.h"
#include "st_conics.h"
#include "st_fixer.h"
#include "st_generic.h"
#include "st_surfacecurve.h"
#include "st_trimmed.h"
#include "st_unitdata.h"

#include <cmath>
#include <cstring>

namespace {

// The trimmed curve that gives a parent its sense and interval: the parent
// itself, or the curve_3d of a surface curve (or of a complex instance's
// SURFACE_CURVE part); null for any other parent.
St_TrimCurve* trimmedOf(St_DataElement* p) {
    if (auto* t = dynamic_cast<St_TrimCurve*>(p)) return t;
    const St_SurfaceCurveBase* sc = dynamic_cast<const St_SurfaceCurveBase*>(p);
    if (!sc && p && p->isGeneric())
        if (const auto* g = dynamic_cast<const St_GenericDataElement*>(p))
            sc = dynamic_cast<const St_SurfaceCurveBase*>(g->findPart(St_SurfaceCurve::kLongName, St_SurfaceCurve::kShortName));
    return sc ? dynamic_cast<St_TrimCurve*>(sc->basis3d()) : nullptr;
}

// curve(s) reversed (when asked) and scaled to host units.
TARVCurve3DHandle toHost(const TARVCurve3DHandle& k, bool reversed) {
    if (!k.IsValid()) return k;
    Zr_LinMap map = k->getMap();
    // Negating the scale makes parameter -t of the new curve give the point that t gave before, so
    // a stretch [2, 5] is traced backwards as [-5, -2]. GetDomain negates its interval to match;
    // the two must change together.
    if (reversed) map = Zr_LinMap(-map.getScale(), map.getOffset());
    TARVCurve3DHandle h = TARVCurve3D::Create(k->getBase(), map);
    const double s = St_UnitData::process.getLengthScale();
    if (h.IsValid() && std::fabs(s - 1.0) > Zr_Def::FuzzReal) h->apply(TARVMorph3D(s));
    return h;
}


} // namespace

ST_TABLE(St_CompCrvSeg,
    ST_ROW(St_Enumeration, transition),
    ST_ROW(St_Enumeration, sameSense),
    ST_ROW(St_Reference, parentCurve));

ST_TABLE(St_CompositeCrv,
    ST_ROW(St_String, label),
    ST_ROW(St_RefList, segments),
    ST_ROW(St_Enumeration, selfIntersect));

// --- edge -----------------------------------------------------------------

St_CompCrvEdge::~St_CompCrvEdge() {
    // The members are cleared before the releases, so code reached from release already finds an
    // edge without vertices. A closed edge holds one vertex at both ends, which must be released
    // just once.
    St_VertexTag* s = start_;
    St_VertexTag* e = end_;
    start_ = end_ = nullptr;
    St_BaseVertex::release(s, this);
    if (e != s) St_BaseVertex::release(e, this);
}

St_Curve* St_CompCrvEdge::getStCurve() const {
    return segment_ ? dynamic_cast<St_Curve*>(segment_->getParentCurve()) : nullptr;
}

// A parent without a trimmed curve behind it has no sense of its own here and counts as forward.
bool St_CompCrvEdge::parentForward() const {
    St_TrimCurve* t = segment_ ? trimmedOf(segment_->getParentCurve()) : nullptr;
    return t ? t->isForward() : true;
}

// The senses combine as an exclusive or: a backward parent (false) under a reversed edge (true)
// gives true, so the edge runs forward again.
bool St_CompCrvEdge::isForward() const { return parentForward() != reversed_; }

TARVCurve3DHandle St_CompCrvEdge::getCurve() const {
    St_DataElement* p = segment_ ? segment_->getParentCurve() : nullptr;
    if (!p) {
        if (segment_) segment_->warnOnce("no parent curve");
        return TARVCurve3DHandle();
    }
    // A trimmed curve answers for itself, and an empty handle from it is passed on without a
    // warning from this method.
    if (St_TrimCurve* t = trimmedOf(p)) return t->getCurve();
    TARVCurve3DHandle k = St_Curve::fetchCurve(p);
    if (!k.IsValid()) segment_->warnOnce(dynamic_cast<St_CompositeCrv*>(p) ? "the parent curve is a composite curve, which is not taken as a segment's curve"
                                                                       : "the parent curve has no geometry");
    return k;
}

Zr_Domain St_CompCrvEdge::getDomain() const {
    St_DataElement* p = segment_ ? segment_->getParentCurve() : nullptr;
    if (!p) return Zr_Domain();
    if (St_TrimCurve* t = trimmedOf(p)) {
        // The trim parameters are settled before the interval is read, so this const getter makes
        // the parent do work.
        t->setTrimParams();
        return t->getDomain();
    }
    // Reached when the surface curve has no trimmed 3D curve. Its own range is preferred; if that
    // is not finite, the kernel curve's range is tried next.
    if (const auto* sc = dynamic_cast<const St_SurfaceCurveBase*>(p)) {
        const Zr_Domain d = sc->getDomain();
        if (d.isFinite()) return d;
    }
    const TARVCurve3DHandle k = getCurve();
    if (!k.IsValid() || !k->isDefined()) return Zr_Domain();
    const Zr_Domain d = k->getDomain();
    if (d.isFinite()) return d;
    // A polyline runs over [0, n - 1], one unit per side.
    if (const auto* pl = dynamic_cast<const St_PolyLine*>(p))
        if (pl->getNumPoints() >= 2) return Zr_Domain(0.0, pl->getNumPoints() - 1.0, Zr_Def::FuzzKnot);
    segment_->warnOnce("the parent curve is not bounded");
    return Zr_Domain();
}

Zr_Domain St_CompCrvEdge::GetDomain() {
    const Zr_Domain d = getDomain();
    return isForward() ? d : -d;
}

TARVCurve3DHandle St_CompCrvEdge::wrappedCurve() const { return toHost(getCurve(), !isForward()); }

// Evaluates the curve at both limits of its domain and swaps the points for a backward edge. On
// false, start and end keep the caller's values.
bool St_CompCrvEdge::getEnds(TARVPoint3D& start, TARVPoint3D& end) const {
    const TARVCurve3DHandle k = getCurve();
    if (!k.IsValid() || !k->isDefined()) return false;
    const Zr_Domain d = getDomain();
    if (!d.isFinite()) return false;
    const TARVPoint3D a = k->eval(d.low()), b = k->eval(d.high());
    const bool fwd = isForward();
    start = fwd ? a : b;
    end = fwd ? b : a;
    return true;
}

// The old vertex is released unless it is also the end vertex, because the edge still needs its
// entry there. With V at both ends, setting the start to W keeps V, and setting the end to W then
// releases it. Null just clears the start.
void St_CompCrvEdge::setStartVertex(St_VertexTag* v) {
    St_VertexTag* old = start_;
    start_ = v;
    if (v) v->addEdge(this);
    if (old && old != v && old != end_) St_BaseVertex::release(old, this);
}

void St_CompCrvEdge::setEndVertex(St_VertexTag* v) {
    St_VertexTag* old = end_;
    end_ = v;
    if (v) v->addEdge(this);
    if (old && old != v && old != start_) St_BaseVertex::release(old, this);
}

void St_CompCrvEdge::reverse() {
    std::swap(start_, end_);
    reversed_ = !reversed_;
    // The kept curve was built for the old sense and has to be made anew.
    ReleaseCurve();
}

// --- segment --------------------------------------------------------------

St_CompCrvSeg::St_CompCrvSeg() : edge_(new St_CompCrvEdge(this)) {}

St_CompCrvSeg::~St_CompCrvSeg() { delete edge_; }

void St_CompCrvSeg::warnOnce(const char* what) const {
    // One flag serves all messages, so the first problem reported silences later, different ones.
    // It is mutable because const getters report through here.
    if (warned_) return;
    warned_ = true;
    TARVWarningEvent::Fire("Entity #%d (%s): %s", getID(), kLongName, what);
}

bool St_CompCrvSeg::setParentCurve(St_DataElement* curve) {
    if (!curve) return false;
    parentCurve = curve;
    // The kept curve stands on the previous parent; the edge's vertices are left as they are.
    edge_->ReleaseCurve();
    return true;
}

bool St_CompCrvSeg::prepareCurve() {
    if (!parentCurve) {
        warnOnce("no parent curve");
        return false;
    }
    if (auto* t = dynamic_cast<St_TrimCurve*>(parentCurve)) t->setTrimParams();
    // True promises a curve but not a bounded range, which is why chainSegments also checks
    // getEnds.
    return edge_->getCurve().IsValid();
}

TARVPoint3D St_CompCrvSeg::getStartPoint() const {
    TARVPoint3D s, e;
    return edge_->getEnds(s, e) ? s : TARVPoint3D();
}

TARVPoint3D St_CompCrvSeg::getEndPoint() const {
    TARVPoint3D s, e;
    return edge_->getEnds(s, e) ? e : TARVPoint3D();
}

// --- composite curve ------------------------------------------------------

void St_CompositeCrv::addSegment(St_CompCrvSeg* segment) {
    if (segment) segments.append(segment);
}

TARVDynamicArray<St_CompCrvSeg*> St_CompositeCrv::getSegments() const {
    TARVDynamicArray<St_CompCrvSeg*> out;
    for (St_DataElement* e : segments)
        if (auto* s = dynamic_cast<St_CompCrvSeg*>(e)) out.append(s);
    return out;
}

void St_CompositeCrv::useAttrib(St_Writer* writer) { St_TakeNameAndLayer(*this, label, writer); }

// Walks the segments in coedge direction, carrying the previous end vertex along. With segments
// P-Q, Q-R and R-P, the first makes P and Q, the second reuses Q and makes R, and the third reuses
// both R and P.
bool St_CompositeCrv::chainSegments(double tol) {
    const TARVDynamicArray<St_CompCrvSeg*> segs = getSegments();
    bool all = true;
    St_VertexTag* first = nullptr;
    St_VertexTag* prevEnd = nullptr;
    bool gapWarned = false;
    for (size_t i = 0; i < segs.size(); ++i) {
        St_CompCrvSeg* s = segs[i];
        TARVPoint3D a, b;
        if (!s->prepareCurve() || !s->compEdge()->getEnds(a, b)) {
            all = false;
            // An unusable segment breaks the chain: the next one gets a start vertex of its own,
            // without a gap warning.
            prevEnd = nullptr;
            continue;
        }
        // The coedge's ends: the edge's, swapped when same_sense is .F..
        if (!s->isForward()) std::swap(a, b);
        St_VertexTag* v0 = nullptr;
        if (prevEnd && TARVPoint::IsWithinTolerance(prevEnd->getGeometry(), a, tol)) {
            v0 = prevEnd;
        } else {
            if (prevEnd && !gapWarned) {
                // Later gaps in the same call stay silent. The message counts from 1, so i = 2
                // reads as segment 3 not starting where segment 2 ends.
                gapWarned = true;
                TARVWarningEvent::Fire("Entity #%d (%s): segment %d does not start where segment %d ends", getID(),
                                       kLongName, static_cast<int>(i) + 1, static_cast<int>(i));
            }
            v0 = new St_BaseVertex(a);
        }
        // A segment that closes on itself gets a single vertex for both ends.
        St_VertexTag* v1 = TARVPoint::IsWithinTolerance(a, b, tol) ? v0 : nullptr;
        // Closing the chain needs the first segment's start vertex, which stays null when that
        // segment had no geometry; the last end then gets its own vertex.
        if (!v1 && i + 1 == segs.size() && first && TARVPoint::IsWithinTolerance(first->getGeometry(), b, tol)) v1 = first;
        if (!v1) v1 = new St_BaseVertex(b);
        // v0 and v1 follow the coedge, but the setters expect the edge's own sense, so the earlier
        // swap is undone here.
        if (s->isForward()) {
            s->setStartVertex(v0);
            s->setEndVertex(v1);
        } else {
            s->setStartVertex(v1);
            s->setEndVertex(v0);
        }
        if (i == 0) first = v0;
        prevEnd = v1;
    }
    return all;
}

St_FreeCurveList St_CompositeCrv::getFreeCurves() {
    St_FreeCurveList edges;
    // The guard has to live through the loop, since fixing a parent can lead back into this
    // method.
    const St_GeomFetchGuard guard(this);
    if (!guard.ok()) return edges;
    for (St_CompCrvSeg* segment : getSegments()) {
        St_DataElement* parent = segment->getParentCurve();
        if (auto* trimmed = dynamic_cast<St_TrimCurve*>(parent)) {
            // The trimmed stretch, traced as the segment runs.
            const TARVCurve3DHandle basis = trimmed->getCurve();
            const Zr_Domain d = trimmed->getDomain();
            if (!basis.IsValid() || !d.isFinite()) continue;
            // Two backward senses cancel out, so equal senses mean the basis can be used as it is.
            const bool forward = trimmed->isForward() == segment->isForward();
            const Zr_LinMap& m = basis->getMap();
            const TARVCurve3DHandle traced =
                forward ? basis : TARVCurve3D::Create(basis->getBase(), Zr_LinMap(-m.getScale(), m.getOffset()));
            if (!traced.IsValid()) continue;
            // The interval is mirrored to suit the negated map: [2, 5] becomes [-5, -2], still low
            // to high.
            const Zr_Domain along = forward ? d : Zr_Domain(-d.high(), -d.low());
            auto* edge = new St_FreeCurveEdge(TARVBaseCurve3DHandle(traced.get()), nullptr, nullptr, along);
            edge->setCrvId(trimmed->getID());
            edges.append(edge);
        } else if (parent) {
            St_Fixer(parent).fixCurves(edges);
        }
    }
    return edges;
}
