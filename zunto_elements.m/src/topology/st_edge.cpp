#include "st_edge.h"

#include "Zr_ErrMgr.h"
#include "Zr_Func.h"
#include "st_attrib.h"
#include "st_colour.h"
#include "st_coedge.h"
#include "st_curveclosure.h"
#include "st_trimselect.h"
#include "st_visitor.h"

#include <cmath>
#include <exception>

ST_TABLE(St_Edge,
    ST_ROW(St_String, label),
    ST_ROW(St_Reference, start),
    ST_ROW(St_Reference, end),
    ST_ROW(St_Reference, geometry),
    ST_ROW(St_Enumeration, sameSense));

St_Edge::~St_Edge() {
    if (links_) {
        for (St_CoedgeTag* c : links_->coedges)
            if (auto* coedge = dynamic_cast<St_Coedge*>(c)) coedge->forgetEdge();
        links_->coedges.clear();
    }
    if (St_Vertex* s = start.get()) s->removeEdge(this);
    if (St_Vertex* e = end.get()) e->removeEdge(this);
}

// --- element ------------------------------------------------------------------

void St_Edge::idCallback(St_Reader*, St_DataElement* target) {
    if (!target) return;
    if (target == start.ptr())
        if (St_Vertex* s = start.get()) s->addEdge(this);
    if (target == end.ptr())
        if (St_Vertex* e = end.get()) e->addEdge(this);
}

void St_Edge::useAttrib(St_Writer* writer) { St_TakeNameAndLayer(*this, label, writer); }

void St_Edge::useColorElm(St_ColElemType* colour) {
    auto* curve = dynamic_cast<St_CurveColour*>(colour);
    if (!curve || curve->getKind() != St_ColElemType::Curve) return;
    St_ColourAttribUtil::setColAtt(this, curve, true);
    if (!curve->pointColour.isSet()) return;
    St_Vertex* s = start.get();
    St_Vertex* e = end.get();
    if (s) St_ColourAttribUtil::setColAtt(s, &curve->pointColour, false);
    if (e && e != s) St_ColourAttribUtil::setColAtt(e, &curve->pointColour, false);
}

bool St_Edge::getColor(double& r, double& g, double& b) const {
    if (St_SupElement::getColor(r, g, b)) return true;
    St_GeomFetchGuard guard;
    return guard.ok() && geometry && geometry != this && geometry->getColor(r, g, b);
}

bool St_Edge::getCurveProp(double& width, int& font) const {
    if (St_SupElement::getCurveProp(width, font)) return true;
    St_GeomFetchGuard guard;
    return guard.ok() && geometry && geometry != this && geometry->getCurveProp(width, font);
}

// --- edge ---------------------------------------------------------------------

void St_Edge::traverse(St_DataCallBack* visitor) const {
    if (visitor) visitor->doEdge(getID(), this);
}

const TARVDynamicArray<St_CoedgeTag*>& St_Edge::coedgeList() const {
    static const TARVDynamicArray<St_CoedgeTag*> none;
    return links_ ? links_->coedges : none;
}

St_Edge::Links& St_Edge::links() {
    if (!links_) links_.reset(new Links());
    return *links_;
}

TARVCurve3DHandle St_Edge::GetCurve() {
    Links& l = links();
    if (!l.kept.IsValid()) l.kept = wrappedCurve();
    return l.kept;
}

void St_Edge::ReleaseCurve() {
    if (links_) links_->kept = TARVCurve3DHandle();
}

St_CoedgeTag* St_Edge::getCoedgeAt(int index) const {
    const TARVDynamicArray<St_CoedgeTag*>& list = coedgeList();
    return index >= 0 && index < list.GetSize() ? list[static_cast<size_t>(index)] : nullptr;
}

TARVCurve3DHandle St_Edge::getCurve() const {
    const St_Vertex* s = start.get();
    const St_Vertex* e = end.get();
    if (!s || !e || !geometry || geometry == this) return TARVCurve3DHandle();
    const St_TrimSelect from(s->point.ptr()), to(e->point.ptr());
    return St_Curve::fetchCurve(geometry, &from, &to);
}

TARVCurve3DHandle St_Edge::wrappedCurve() const { return St_ToHostCurve(getCurve(), !isForward()); }

Zr_Domain St_Edge::interval(const TARVBaseCurve3D& curve) const {
    const St_Vertex* s = start.get();
    const St_Vertex* e = end.get();
    const Zr_Domain range = curve.principalRange();
    const double period = range.isFinite() ? range.length() : 0.0;
    if (s == e) {
        // Closed: one whole range from the vertex, which a range's high end
        // takes to its low end.
        if (!range.isFinite()) {
            Zr_ErrMgr::checkAbort();
            Zr_ErrMgr::doAssert("st_edge", 276);
        }
        double t = curve.invert(s->getPoint());
        if (!std::isfinite(t)) return Zr_Domain();
        if (!Zr_Func::equal(period, 0.0, Zr_Def::FuzzReal)) {
            const double q = (t - range.low()) / period;
            double k = std::floor(q);
            if (q - k > 0.5) k += 1.0;
            if (Zr_Func::equal(k - q, 0.0, Zr_Def::FuzzReal)) t -= k * period;
        }
        return Zr_Domain(t, t + period, Zr_Def::FuzzKnot);
    }
    const TARVPoint3D ps = s->getPoint(), pe = e->getPoint();
    const bool bounded = range.isFinite() && !Zr_Func::equal(period, 0.0, Zr_Def::FuzzReal);
    // A curve of no length between two vertices at one place: its range.
    if (bounded && TARVPoint::IsWithinTolerance(ps, pe, Zr_Def::FuzzPos) &&
        !Zr_Func::equal(period, 2.0 * Zr_Def::TARVPI, Zr_Def::FuzzReal) &&
        Zr_Func::equal(curve.length(range), 0.0, Zr_Def::FuzzReal))
        return range;
    const bool forward = isForward();
    const double t0 = curve.invert(forward ? ps : pe);
    double t1 = curve.invert(forward ? pe : ps);
    if (!std::isfinite(t0) || !std::isfinite(t1)) return Zr_Domain();
    St_CurveClosure3D closure;
    curve.traverse(&closure);
    const bool periodic = closure.isPeriodic() && range.isFinite();
    if (Zr_Func::equal(t0, t1, Zr_Def::FuzzReal) && !periodic) return range;
    const double p = periodic ? period : 0.0;
    if (!periodic && t1 < t0)
        warnOnce(kAgainstSense, "the vertices lie against same_sense on a curve that does not close; the edge runs "
                                "from its end vertex to its start vertex");
    if (t1 < t0 + Zr_Def::FuzzReal) t1 += p;
    const double lo = t0 < t1 ? t0 : t1;
    double hi = t0 < t1 ? t1 : t0;
    // Within one period above the start.
    if (p > 0.0 && hi - lo > p) hi -= std::ceil((hi - lo - p) / p) * p;
    return Zr_Domain(lo, hi, Zr_Def::FuzzKnot);
}

Zr_Domain St_Edge::getDomain() const {
    try {
        const TARVCurve3DHandle curve = St_ToHostCurve(getCurve(), false);
        if (!curve.IsValid()) return Zr_Domain();
        return interval(*curve);
    } catch (const TARVAbortException&) {
        throw;
    } catch (const std::exception& x) {
        warnOnce(kNoRange, "the edge's parameter range could not be computed (%s); the edge has none", x.what());
    } catch (...) {
        warnOnce(kNoRange, "the edge's parameter range could not be computed; the edge has none");
    }
    return Zr_Domain();
}

Zr_Domain St_Edge::GetDomain() {
    const Zr_Domain d = getDomain();
    return isForward() ? d : -d;
}

// --- vertices -------------------------------------------------------------------

void St_Edge::replaceVertex(St_VertexTag* oldVertex, St_VertexTag* newVertex) {
    auto* v = dynamic_cast<St_Vertex*>(newVertex);
    if (!oldVertex || !v || oldVertex == newVertex) return;
    if (oldVertex == start.ptr()) start = v;
    else if (oldVertex == end.ptr()) end = v;
    else return;
    v->addEdge(this);
    if (oldVertex != start.ptr() && oldVertex != end.ptr()) oldVertex->removeEdge(this);
}

void St_Edge::setVertex(St_Ref<St_VertexPointKind>& which, St_Vertex* v) {
    St_Vertex* old = which.get();
    which = v;
    if (v) v->addEdge(this);
    if (old && old != v && old != start.get() && old != end.get()) old->removeEdge(this);
}

void St_Edge::forgetVertex(St_Vertex* v) {
    if (!v) return;
    if (start.ptr() == v) start = nullptr;
    if (end.ptr() == v) end = nullptr;
}

void St_Edge::keepReadEnds() {
    Links& l = links();
    if (l.endsKept) return;
    l.endsKept = true;
    l.readStart = start.ptr();
    l.readEnd = end.ptr();
}

void St_Edge::repairStartVertex(St_Vertex* v) {
    keepReadEnds();
    setStartVertex(v);
}

void St_Edge::repairEndVertex(St_Vertex* v) {
    keepReadEnds();
    setEndVertex(v);
}

void St_Edge::write(TARVStreamFormatter& out, St_Writer* writer) {
    if (!links_ || !links_->endsKept) {
        St_GeomItem::write(out, writer);
        return;
    }
    // The record as read; the edge sets are not touched.
    struct Swap {
        St_Ref<St_VertexPointKind>& ref;
        St_DataElement* kept;
        Swap(St_Ref<St_VertexPointKind>& r, St_DataElement* read) : ref(r), kept(r.ptr()) { *ref.slot() = read; }
        ~Swap() { *ref.slot() = kept; }
    } readStart{start, links_->readStart}, readEnd{end, links_->readEnd};
    St_GeomItem::write(out, writer);
}

// --- coedges ----------------------------------------------------------------------

void St_Edge::appendCoedge(St_CoedgeTag* coedge) {
    if (coedge) links().coedges.append(coedge);
}

void St_Edge::removeCoedge(St_CoedgeTag* coedge) {
    if (!coedge || !links_) return;
    const long i = links_->coedges.find(coedge);
    if (i >= 0) links_->coedges.remove(static_cast<size_t>(i));
}

void St_Edge::replaceCoedge(St_CoedgeTag* oldCoedge, St_CoedgeTag* newCoedge) {
    if (!oldCoedge || !newCoedge || oldCoedge == newCoedge) return;
    if (coedgeList().find(oldCoedge) < 0) return;
    removeCoedge(newCoedge);
    TARVDynamicArray<St_CoedgeTag*>& list = links_->coedges;
    list[static_cast<size_t>(list.find(oldCoedge))] = newCoedge;
    if (auto* c = dynamic_cast<St_Coedge*>(oldCoedge)) c->forgetEdge();
}
