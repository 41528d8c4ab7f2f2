#include "st_coedge.h"

#include "Zr_ErrMgr.h"
#include "st_loop.h"

ST_TABLE(St_OrientedEdge,
    ST_ROW(St_String, label),
    ST_ROW_PLACEHOLDER(St_Derived),
    ST_ROW_PLACEHOLDER(St_Derived),
    ST_ROW(St_Reference, edgeElement),
    ST_ROW(St_Enumeration, orientation));

St_Coedge::St_Coedge(St_OrientedEdge* orientedEdge, St_Loop* loop, bool loopSense)
    : orientedEdge_(orientedEdge),
      edge_(orientedEdge ? orientedEdge->getEdge() : nullptr),
      loop_(loop),
      orientation_(orientedEdge && orientedEdge->isForward()),
      loopSense_(loopSense) {
    if (edge_) edge_->appendCoedge(this);
}

St_Coedge::~St_Coedge() {
    if (edge_) edge_->removeCoedge(this);
}

St_LoopTag* St_Coedge::getLoop() const { return loop_; }

St_FaceTag* St_Coedge::getFace() const { return loop_ ? loop_->getFace() : nullptr; }

long St_Coedge::position() const {
    const TARVDynamicArray<St_CoedgeTag*>& list = loop_->coedges();
    if (at_ < list.size() && list[at_] == this) return static_cast<long>(at_);
    const long i = list.find(const_cast<St_Coedge*>(this));
    if (i >= 0) at_ = static_cast<size_t>(i);
    return i;
}

St_CoedgeTag* St_Coedge::getNext() const {
    if (!loop_ || loop_->coedges().isEmpty()) return nullptr;
    const TARVDynamicArray<St_CoedgeTag*>& list = loop_->coedges();
    const long i = position();
    if (i < 0) return list[0];
    return list[static_cast<size_t>(i + 1) % list.size()];
}

St_CoedgeTag* St_Coedge::getPrevious() const {
    if (!loop_) return nullptr;
    const TARVDynamicArray<St_CoedgeTag*>& list = loop_->coedges();
    const long i = position();
    if (i < 0) return nullptr;
    return list[i > 0 ? static_cast<size_t>(i - 1) : list.size() - 1];
}

St_CoedgeTag* St_Coedge::getPartner() const {
    if (!edge_) return nullptr;
    const int n = edge_->getNumberOfCoedges();
    if (n == 1) {
        if (edge_->getCoedgeAt(0) != this) {
            Zr_ErrMgr::checkAbort();
            Zr_ErrMgr::doAssert("st_coedge", 35);
        }
        return nullptr;
    }
    if (n < 2) return nullptr;
    const TARVDynamicArray<St_CoedgeTag*> list = edge_->getCoedges();
    const long i = list.find(const_cast<St_Coedge*>(this));
    return i < 0 ? nullptr : list[static_cast<size_t>(i + 1) % list.size()];
}
