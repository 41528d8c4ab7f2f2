#include "st_recttrimsrf.h"

#include "Zr_ErrMgr.h"
#include "st_mapparameter.h"
#include "st_visitor.h"

ST_TABLE(St_RectTrimSrf,
    ST_ROW(St_String, label),
    ST_ROW(St_Reference, faceGeometry),
    ST_ROW(St_Real, u1),
    ST_ROW(St_Real, u2),
    ST_ROW(St_Real, v1),
    ST_ROW(St_Real, v2),
    ST_ROW(St_Enumeration, usense),
    ST_ROW(St_Enumeration, vsense));

St_RectTrimSrf::~St_RectTrimSrf() { delete loop_; }

void St_RectTrimSrf::traverse(St_DataCallBack* visitor) const {
    if (visitor) visitor->doRectTrimSrf(srfId_, this);
}

bool St_RectTrimSrf::isValid() const { return loop_ && loop_->getNumberOfCoedges() > 0; }

TARVDynamicArray<St_LoopTag*> St_RectTrimSrf::getLoops() const {
    TARVDynamicArray<St_LoopTag*> out;
    if (loop_) out.append(loop_);
    return out;
}

bool St_RectTrimSrf::fix(bool) {
    if (isFixed()) return true;
    markFixed();
    setSurfaceElement(faceGeometry);
    const Zr_BaseSurface3Handle base = St_Surface::fetchSurface(faceGeometry);
    St_MapParameter ranges(u1, u2, usense.getEnum(), v1, v2, vsense.getEnum());
    if (!base.IsValid() || !base->isDefined() || !ranges.map(faceGeometry)) {
        loop_ = new St_FreeSurfLoop;
        TARVWarningEvent::Fire("Entity #%d (%s): the basis surface gives no trimmed range; the surface has no bounds",
                               getID(), name());
        return true;
    }
    if (ranges.readAsDegrees())
        TARVWarningEvent::Fire("Entity #%d (%s): trim angles more than a turn apart are read as degrees", getID(),
                               name());
    Zr_Domain u = ranges.getUDomain(), v = ranges.getVDomain();
    St_MapParameter::intoPrincipalRange(*base, u, v);
    loop_ = St_FreeSurfLoop::make(this, base, Zr_Span(u, v), true);
    if (!isValid())
        TARVWarningEvent::Fire("Entity #%d (%s): a side of the trimmed range has no curve; the surface has no bounds",
                               getID(), name());
    return true;
}

St_FreeSurfList St_RectTrimSrf::getFreeSurfs() {
    fix(true);
    srfId_ = getID();
    return {};
}
