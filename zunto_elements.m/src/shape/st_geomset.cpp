/*
 * Turns the members of a geometric set into faces, wire edges and isolated vertices, and offers
 * them to the host either through the fetch answers or as a list of smaller bodies. The one-time
 * fix does the conversion: trimmed curves serve as edges themselves, composite curves get a group
 * of their own, and the rest goes through the fixer. Everything that answers about wires or points
 * only reads the lists fix has filled, so fix has to run first. Groups and subsets borrow from the
 * set and must not outlive it.
 */
#include "st_geomset.h"

#include "TARVHashMap.h"
#include "Zr_ErrMgr.h"
#include "st_attrib.h"
#include "st_baseface.h"
#include "st_colour.h"
#include "st_compositecurve.h"
#include "st_fixer.h"
#include "st_point.h"
#include "st_pointpool.h"
#include "st_rectcompsurface.h"
#include "st_trimmed.h"
#include "st_visitor.h"
#include "st_wireoptions.h"

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

ST_TABLE(St_GeomSetBody,
    ST_ROW(St_String, label),
    ST_ROW(St_RefList, elements));

namespace {

// Options on at engine start count as on when absent (st_wireoptions.h);
// those off at engine start count as off.
bool wiresOn() { return St_WireOptionOn(TARVOptionName::Zunto_Read_Class2Wires); }
bool facesOn() { return St_WireOptionOn(TARVOptionName::Zunto_Read_Class2Faces); }
bool freePointsOn() { return St_WireOptionOn(TARVOptionName::Zunto_Read_ReadFreePoints); }
bool mergeOn() { return St_WireOptionOn(TARVOptionName::Zunto_Read_MergeWireDuplVertices); }
bool explodeOn() { return St_WireOptionOn(TARVOptionName::Zunto_Import_Explode_Class2Wires); }
bool offOption(const char* key) {
    return TARVOptionUtils::GetBoolValue(TARVInternalOptionManager::GetOption(TARVString(key)), false);
}

bool named(const St_DataElement* e, const char* name) {
    // A complex instance has no name and so matches nothing.
    const char* n = e ? e->name() : nullptr;
    return n && std::strcmp(n, name) == 0;
}

const char* nameOf(const St_DataElement* e) {
    const char* n = e->name();
    return n ? n : "complex instance";
}

void leftOut(const St_DataElement* member, const char* why) {
    TARVWarningEvent::Fire("Entity #%d (%s): %s; it is left out of its set", member->getID(), nameOf(member), why);
}

bool isCurveCategory(int category) {
    return category == St_Decider::BasicCurve || category == St_Decider::BoundedCurve;
}

bool isSurfaceCategory(int category) {
    return category == St_Decider::BasicSurface || category == St_Decider::BoundedSurface;
}

// An edge the host can trace: a finite interval of some length.
bool bounded(const St_FreeCurveEdge* edge) {
    const Zr_Domain d = edge->getDomain();
    return d.isFinite() && d.high() - d.low() > Zr_Def::FuzzKnot;
}

} // namespace

// --- St_FreePoint ------------------------------------------------------------

St_FreePoint::St_FreePoint(St_Point* point) : St_BaseVertex(point ? point->coords() : TARVPoint3D()), point_(point) {}

// The vertex has no attributes of its own: each question goes to the point it was made from, and
// without a point the answers are -1, null or false.
int32_t St_FreePoint::getID() const { return point_ ? point_->getID() : -1; }

bool St_FreePoint::getColor(double& r, double& g, double& b) const { return point_ && point_->getColor(r, g, b); }

const char* St_FreePoint::getLabel() const { return point_ ? point_->getLabel() : nullptr; }

bool St_FreePoint::GetLayerName(TARVString& name) const { return point_ && point_->GetLayerName(name); }

bool St_FreePoint::GetLayerId(int& id) const { return point_ && point_->GetLayerId(id); }

void St_FreePoint::traverse(St_DataCallBack* visitor) const {
    if (visitor) visitor->doFreePoint(getID(), this);
}

// --- St_GeomSetBody ----------------------------------------------------------

St_GeomSetBody::St_GeomSetBody() = default;

St_GeomSetBody::St_GeomSetBody(const char* text) : label(text ? text : "") {}

St_GeomSetBody::~St_GeomSetBody() {
    // Subsets and groups first: they only borrow what the set owns.
    subsets_.clear();
    groups_.clear();
    // The wire edge list is not walked: its free edges are the ones deleted here, and its trimmed
    // curves are members of the set, which this destructor leaves alone.
    for (St_FreeSurf* f : freeFaces_) delete f;
    for (St_FreeCurveEdge* e : freeEdges_) delete e;
    for (St_BaseVertex* v : dots_) delete v;
}

void St_GeomSetBody::addElement(St_DataElement* element) {
    // Duplicates are accepted here; fix sorts them out.
    if (element) elements.append(element);
}

const char* St_GeomSetBody::getLabel() const {
    // Only a curve group has a source, the composite curve it was made from. Its label, and in the
    // methods below its colour, line style and layer, are those of that curve.
    if (source_) return source_->getLabel();
    return label.isEmpty() ? nullptr : label.c_str();
}

bool St_GeomSetBody::getColor(double& r, double& g, double& b) const {
    return source_ ? source_->getColor(r, g, b) : St_BaseBRepBody::getColor(r, g, b);
}

bool St_GeomSetBody::getCurveProp(double& width, int& font) const {
    return source_ ? source_->getCurveProp(width, font) : St_BaseBRepBody::getCurveProp(width, font);
}

bool St_GeomSetBody::GetLayerName(TARVString& name) const {
    return source_ ? source_->GetLayerName(name) : St_BaseBRepBody::GetLayerName(name);
}

bool St_GeomSetBody::GetLayerId(int& id) const {
    return source_ ? source_->GetLayerId(id) : St_BaseBRepBody::GetLayerId(id);
}

void St_GeomSetBody::useAttrib(St_Writer* writer) { St_TakeNameAndLayer(*this, label, writer); }

void St_GeomSetBody::useColorElm(St_ColElemType* colour) {
    auto* body = dynamic_cast<St_BodyColour*>(colour);
    if (!body || body->getKind() != St_ColElemType::Body) return;
    St_ColourAttribUtil::setColAtt(this, body, true);
    // The set has its own colour by now, whatever the option says; what follows concerns the
    // members only.
    if (!offOption(TARVOptionName::Zunto_Read_PropagateColDownwards)) return;
    const bool surfaceSet = body->surfColour.isSet(), curveSet = body->curveColour.isSet();
    if (!surfaceSet && !curveSet) return;
    const bool owner = offOption(TARVOptionName::Zunto_Read_OverrideFaceColorWithBodyColor);
    for (St_DataElement* member : elements) {
        if (!member) continue;
        if (surfaceSet && member->getDataType() == DataType_Surface)
            St_ColourAttribUtil::setColAtt(member, &body->surfColour, owner);
        if (curveSet && member->getDataType() == DataType_Curve)
            St_ColourAttribUtil::setColAtt(member, &body->curveColour, owner);
    }
}

void St_GeomSetBody::useCurveProp(double width, int font) {
    St_LineAttribUtil::setLineAtt(this, width, font, true);
    // The style is the set's own but is passed to the curves with the last argument false, as for
    // the edges of other bodies.
    for (St_DataElement* member : elements)
        if (member && member->getDataType() == DataType_Curve) St_LineAttribUtil::setLineAtt(member, width, font, false);
}

St_BodyTag* St_GeomSetBody::fetchTrim() { return handedOver(facesOn() && !getTrimFaces().isEmpty()); }

St_BodyTag* St_GeomSetBody::fetchWire() {
    // With wires off the isolated points are not offered here either, even if free points are on.
    // Edges in curve groups do not count for this answer; they reach the host as pieces from
    // getCompoundBodyList.
    if (!wiresOn()) return nullptr;
    const bool points = freePointsOn() && !dots_.isEmpty();
    return handedOver(!wireEdges_.isEmpty() || points);
}

TARVDynamicArray<St_FaceTag*> St_GeomSetBody::getFaces() const {
    TARVDynamicArray<St_FaceTag*> out;
    // A composite surface is replaced by its patches, and both patches and plain faces are dropped
    // when invalid or bad. The faces made by the fixer are added unchecked. The Class2Faces option
    // plays no part here; only fetchTrim asks for it.
    for (St_DataElement* member : elements) {
        if (auto* composite = dynamic_cast<St_RectCompSurface*>(member)) {
            for (St_BaseFace* patch : composite->getPatches())
                if (patch && patch->isValid() && !patch->isBad()) out.append(patch);
        } else if (auto* face = dynamic_cast<St_FaceTag*>(member)) {
            if (face->isValid() && !face->isBad()) out.append(face);
        }
    }
    for (St_FreeSurf* f : freeFaces_) out.append(f);
    return out;
}

TARVDynamicArray<St_EdgeTag*> St_GeomSetBody::getWireEdges() const {
    if (!wiresOn()) return {};
    return wireEdges_;
}

TARVDynamicArray<St_VertexTag*> St_GeomSetBody::getDotVertices() const {
    TARVDynamicArray<St_VertexTag*> out;
    if (!freePointsOn()) return out;
    for (St_BaseVertex* v : dots_) out.append(v);
    return out;
}

TARVDynamicArray<St_GeomSetBody*> St_GeomSetBody::curveGroups() const {
    TARVDynamicArray<St_GeomSetBody*> out;
    // The pointers are borrowed; the groups stay owned by the set.
    for (const auto& g : groups_) out.append(g.get());
    return out;
}

void St_GeomSetBody::fixWithFixer(St_DataElement* member) {
    St_Fixer fixer(member);
    const int category = fixer.getCategory();
    // The fixer adds to the lists shared by all members, so the sizes before the call mark where
    // this member's share begins.
    const size_t firstEdge = freeEdges_.size(), firstFace = freeFaces_.size();
    fixer.fixThem(freeFaces_, freeEdges_, dots_);
    // Faces and rectangular composite surfaces are listed as they are.
    const bool face = dynamic_cast<St_FaceTag*>(member) || dynamic_cast<St_RectCompSurface*>(member);
    // A face can be unclassified for the fixer and still be of use, because getFaces takes it
    // straight from the members; hence no warning for it.
    if (category == St_Decider::Unclassified && !face) leftOut(member, "no free topology is made of this kind");
    if (isSurfaceCategory(category) && !face && freeFaces_.size() == firstFace)
        leftOut(member, "the surface gives no bounded face");
    if (!isCurveCategory(category)) return;
    // Only bounded edges go to the host.
    size_t kept = firstEdge;
    bool unbounded = false;
    // Closes the gaps in place. With firstEdge 3 and new edges at 3, 4 and 5, of which 4 is
    // unbounded, edge 4 is deleted, edge 5 moves to slot 4, kept ends at 5 and the resize drops
    // the stale last slot. Edges of earlier members are not touched.
    for (size_t i = firstEdge; i < freeEdges_.size(); ++i) {
        if (bounded(freeEdges_[i])) {
            freeEdges_[kept++] = freeEdges_[i];
        } else {
            delete freeEdges_[i];
            unbounded = true;
        }
    }
    freeEdges_.resize(kept);
    // One bounded edge is enough: unbounded ones beside it are dropped without a warning.
    if (kept > firstEdge) return;
    leftOut(member, unbounded ? "the curve is unbounded and gives no wire" : "the curve gives no wire");
}

void St_GeomSetBody::makeCurveGroup(St_DataElement* composite) {
    auto group = std::make_unique<St_GeomSetBody>();
    group->source_ = composite;
    // Through the owner the group's subsets get the set's number, and the group makes no subsets
    // itself.
    group->owner_ = this;
    group->setBrep(getBrep());
    group->setDocumentLink(documentLink());
    // Fills the group's own lists, not the set's, so the chain stays apart from the set's loose
    // wires.
    group->fixWithFixer(composite);
    // The chain's edges only; the group holds nothing else.
    for (St_FreeCurveEdge* e : group->freeEdges_) group->wireEdges_.append(e);
    // Without this mark a later fix of the group would append the same free edges to its wire list
    // a second time.
    group->markFixDone();
    // A group without edges is dropped here and frees what it holds; the warning has been given by
    // fixWithFixer.
    if (!group->wireEdges_.isEmpty()) groups_.push_back(std::move(group));
}

void St_GeomSetBody::fixMember(St_DataElement* member) {
    // A record kept as read goes through the fixer like any other.
    if (auto* trimmed = dynamic_cast<St_TrimCurve*>(member)) {
        // The trim parameters are set before the ends and the domain are asked. The curve itself
        // then becomes the wire edge; no free edge is made for it, so it skips the fixer.
        trimmed->setTrimParams();
        if (trimmed->getStartVertex() && trimmed->getEndVertex() && trimmed->getDomain().isFinite())
            wireEdges_.append(trimmed);
        else leftOut(member, "the trimmed curve gives no bounded wire");
        return;
    }
    if (dynamic_cast<St_CompositeCrv*>(member)) {
        makeCurveGroup(member);
        return;
    }
    // A face builds its loops once, as a body's faces do.
    if (auto* face = dynamic_cast<St_BaseFace*>(member)) face->fix(true);
    fixWithFixer(member);
}

void St_GeomSetBody::fix() {
    if (isFixDone()) return;
    // Marked before the work starts, so a call that comes back here meanwhile returns at once. The
    // units are handed over next, ahead of any member's topology.
    markFixDone();
    updateUnitData();
    // A member listed twice gives its topology once.
    TARVHashList<St_DataElement*> seen;
    for (St_DataElement* member : elements)
        if (member && seen.add(member)) fixMember(member);
    // Added after the loop, so the list holds the trimmed curves first, in member order, and then
    // the free edges.
    for (St_FreeCurveEdge* e : freeEdges_) wireEdges_.append(e);
    // Comes last because it needs the complete wire list. It is skipped when each wire becomes a
    // body of its own, and curve groups are never merged, neither with each other nor with the
    // set's wires.
    if (mergeOn() && !explodeOn()) mergeWireVertices();
}

void St_GeomSetBody::mergeWireVertices() {
    // Each end is matched against the vertices kept so far, in the order
    // they were kept; the first within FuzzPos takes its place.
    St_PointPool pool(Zr_Def::FuzzPos);
    std::vector<St_BaseVertex*> kept;
    // The pool and the kept list grow together, so an index found in the pool is also the index of
    // the vertex. Take edge A from (0,0,0) to (1,0,0) and edge B from (1,0,0) to (2,0,0): A's ends
    // are kept as 0 and 1, B's start finds 1 and is replaced by A's end vertex, and B's end is
    // kept as 2.
    auto survivor = [&](St_BaseVertex* v) -> St_BaseVertex* {
        if (!v) return nullptr;
        const TARVPoint3D p = v->getGeometry();
        const long found = pool.find(p);
        if (found >= 0) return kept[static_cast<size_t>(found)];
        pool.add(p);
        kept.push_back(v);
        return v;
    };
    auto mergeEnds = [&](auto* edge) {
        St_BaseVertex* s = survivor(edge->getStVrtx());
        // The edge is only changed when another vertex took the place of its own. The vertex given
        // up is not deleted here.
        if (s && s != edge->getStVrtx()) edge->setStartVertex(s);
        St_BaseVertex* e = survivor(edge->getEndVrtx());
        if (e && e != edge->getEndVrtx()) edge->setEndVertex(e);
    };
    for (St_EdgeTag* edge : wireEdges_) {
        if (auto* trimmed = dynamic_cast<St_TrimCurve*>(edge)) mergeEnds(trimmed);
        else if (auto* free = dynamic_cast<St_FreeCurveEdge*>(edge)) mergeEnds(free);
    }
}

bool St_GeomSetBody::isCompound() const {
    // Groups alone are enough, but a set with nothing but faces or points is not compound. A
    // negative number, as a set without a record has, rules it out too.
    if (getID() < 0 || !wiresOn()) return false;
    return !wireEdges_.isEmpty() || !groups_.empty();
}

int32_t St_GeomSetBody::subsetId() const {
    const St_GeomSetBody* set = owner_ ? owner_ : this;
    // Subsets of set #120 and of its curve groups all get -120, which leads back to the record
    // without being equal to its number. A set numbered 0 or below gives -1.
    return set->getID() > 0 ? -set->getID() : -1;
}

void St_GeomSetBody::addSubset(St_GeomSetSubset* subset) { subsets_.emplace_back(subset); }

TARVDynamicArray<St_BodyTag*> St_GeomSetBody::getCompoundBodyList() {
    // The pieces are made on the first call and kept, so later calls return the same bodies; fix
    // must therefore have run before. A curve group, or a set with a negative number, gets an
    // empty list.
    if (getID() >= 0 && !subsetsMade_ && !owner_) {
        subsetsMade_ = true;
        const bool explode = explodeOn();
        if (wiresOn()) {
            // Take one group of 3 edges, 2 loose wires, some faces and some points. Exploded, that
            // makes 3 + 2 + 1 + 1 = 7 pieces, otherwise 1 + 1 + 1 + 1 = 4. Groups come first, then
            // loose wires, faces and points.
            for (const auto& group : groups_) {
                if (explode) {
                    for (St_EdgeTag* e : group->wireEdges_) addSubset(new St_GeomSetSubset(group.get(), true, e));
                } else {
                    addSubset(new St_GeomSetSubset(group.get(), true, nullptr));
                }
            }
            if (explode) {
                for (St_EdgeTag* e : wireEdges_) addSubset(new St_GeomSetSubset(this, true, e));
            } else if (!wireEdges_.isEmpty()) {
                addSubset(new St_GeomSetSubset(this, true, nullptr));
            }
        }
        if (!getFaces().isEmpty()) addSubset(new St_GeomSetSubset(this, false, nullptr));
        if (freePointsOn() && !dots_.isEmpty()) addSubset(St_GeomSetSubset::points(this));
    }
    TARVDynamicArray<St_BodyTag*> out;
    for (const auto& s : subsets_) out.append(s.get());
    return out;
}

bool St_GeomSetBody::isValidBody() {
    // Faces count whatever the options say; wires and points only while their option is on, since
    // otherwise nothing of them would be handed over.
    if (!getFaces().isEmpty()) return true;
    if (wiresOn() && (!wireEdges_.isEmpty() || !groups_.empty())) return true;
    return freePointsOn() && !dots_.isEmpty();
}

void St_GeomSetBody::lockContext(const char* context) {
    // A second lock is ignored, as it would save the true set by the first one and lose the real
    // value. It is a flag and not a counter: the first release ends the lock.
    if (!context || locked_) return;
    if (!offOption(TARVOptionName::Zunto_Read_Class2SurfsInSingleMultiLumpedBody)) return;
    TARVOption* sheets =
        TARVInternalOptionManager::GetOption(TARVString((std::string("/") + context + "/AllSheetsInSingleBody").c_str()));
    if (!sheets) return;
    savedSheet_ = TARVOptionUtils::GetBoolValue(sheets, false);
    locked_ = true;
    sheets->SetValue(true);
}

void St_GeomSetBody::releaseContext(const char* context) {
    if (!context || !locked_) return;
    locked_ = false;
    // The context has to be the one that was locked, because the saved value belongs to that
    // context's option.
    TARVOption* sheets =
        TARVInternalOptionManager::GetOption(TARVString((std::string("/") + context + "/AllSheetsInSingleBody").c_str()));
    if (sheets) sheets->SetValue(savedSheet_);
}

// --- St_GeomCurveSetBody -----------------------------------------------------

void St_GeomCurveSetBody::fixMember(St_DataElement* member) {
    auto* point = dynamic_cast<St_Point*>(member);
    // Only an element with exactly this entity name becomes an isolated vertex here; any other
    // kind of point goes on to the checks below.
    if (point && named(member, St_Point::kLongName)) {
        const TARVPoint3D p = point->coords();
        if (std::isfinite(p.x()) && std::isfinite(p.y()) && std::isfinite(p.z())) dots_.append(new St_FreePoint(point));
        else leftOut(member, "the point has no finite position");
        return;
    }
    if (dynamic_cast<St_TrimCurve*>(member)) {
        St_GeomSetBody::fixMember(member);
        return;
    }
    // This fixer is asked for the category only. Surfaces are refused before fixWithFixer could
    // make faces of them.
    const int category = St_Fixer(member).getCategory();
    if (isSurfaceCategory(category) || dynamic_cast<St_FaceTag*>(member)) {
        leftOut(member, "a curve set holds no surfaces");
        return;
    }
    // Composite curves too: their chained edges are the set's own.
    fixWithFixer(member);
}

// --- St_GeomSetSubset --------------------------------------------------------

St_GeomSetSubset::St_GeomSetSubset(St_GeomSetBody* parent, bool wire, St_EdgeTag* edge)
    : parent_(parent), wire_(wire), edge_(edge) {
    // The parent must not be null. The subset keeps only a pointer to it and reads its lists on
    // each question, so it has nothing of its own to fix.
    setID(parent->subsetId());
    setDocumentLink(parent->documentLink());
    markFixDone();
}

St_GeomSetSubset* St_GeomSetSubset::points(St_GeomSetBody* parent) {
    // Built as a wire subset without an edge; it is the filled point list that stops getWireEdges
    // from answering with the parent's wires. Call it only for a parent with isolated vertices, as
    // getCompoundBodyList does.
    auto* subset = new St_GeomSetSubset(parent, true, nullptr);
    for (St_BaseVertex* v : parent->dots_) subset->points_.append(v);
    return subset;
}

TARVDynamicArray<St_FaceTag*> St_GeomSetSubset::getFaces() const {
    return wire_ ? TARVDynamicArray<St_FaceTag*>() : parent_->getFaces();
}

TARVDynamicArray<St_EdgeTag*> St_GeomSetSubset::getWireEdges() const {
    TARVDynamicArray<St_EdgeTag*> out;
    if (!wire_ || !points_.isEmpty()) return out;
    // A single edge stands for an exploded wire. Otherwise a group's edges are read directly,
    // while the set's own go through getWireEdges and so through the wire option.
    if (edge_) out.append(edge_);
    else out = parent_->owner_ ? parent_->wireEdges_ : parent_->getWireEdges();
    return out;
}

TARVDynamicArray<St_VertexTag*> St_GeomSetSubset::getDotVertices() const { return points_; }
