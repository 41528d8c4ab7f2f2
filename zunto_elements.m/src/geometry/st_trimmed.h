// TRIMMED_CURVE: a basis curve bounded by two trimming-select lists and a
// sense. It reaches the host as a wire edge (St_EdgeTag) with a start and an
// end vertex, a kernel curve and a parameter interval on it.
//
// The element keeps the file's trims and sense as read; a rewrite writes
// them back unchanged. The edge view:
//  - the start vertex lies at the point of trim_1, the end vertex at the
//    point of trim_2 (one vertex when both coincide within FuzzPos);
//  - getCurve is the basis curve (file units), getDomain the interval on it
//    in the basis direction, [t1, t2] for sense .T. and [t2, t1] for .F.,
//    unwrapped on periodic bases so that low < high (equal trims on a
//    periodic basis give the whole period);
//  - isForward is false for sense .F.; GetCurve and wrappedCurve are then
//    reversed and GetDomain negated, so the host traces trim_1 to trim_2.
// Trim parameters on a CIRCLE or ELLIPSE basis are plane angles: they are
// multiplied by pi/180 when St_UnitData::angleInDegrees is set, else by
// St_UnitData::angleFactor. A parameter select wins over a point select of
// the same list; points are inverted on the basis curve.
// Trims that cannot be used (no basis curve, a list without point and
// parameter, parameters against the sense on a non-periodic basis) are
// reported once per element with a warning naming the instance.
#pragma once

#include "st_creator.h"
#include "st_curve.h"
#include "st_enum.h"
#include "st_sublist.h"
#include "st_tags.h"
#include "st_trimselect.h"

class St_BaseVertex;

class St_TrimCurve : public St_KeptCurveEdge, St_NonCopyable {
    ST_ENTITY(St_TrimCurve, "TRIMMED_CURVE", "TRMCRV")

    St_TrimCurve();
    // Deletes the selects and the vertices, which no copy may share.
    ~St_TrimCurve() override;

    // --- write side -------------------------------------------------------
    void setCurve(St_DataElement* basis) { basisCurve = basis; }
    // Appends a select to trim_1 / trim_2; the element takes it over (null
    // is ignored).
    void setStTrim(St_TrimSelect* select);
    void setEndTrim(St_TrimSelect* select);
    // Parameter trims at the ends of d; both lists must be empty (assertion
    // st_trimcurve 291 otherwise, the selects are appended all the same).
    void setTrimParams(const Zr_Domain& d);
    void setSense(St_Enum sense) { senseAgreement = sense; }
    void setTrimPref(St_Enum pref) { masterRepresentation = pref; }
    void setForward(bool forward) { senseAgreement = St_Enum(forward ? St_Enum::E_T : St_Enum::E_F); }

    // --- read side --------------------------------------------------------
    // The first select of trim_1 / trim_2, or null.
    St_TrimSelect* startTrim() const;
    St_TrimSelect* endTrim() const;
    // The selects of a list, in order (null entries skipped).
    TARVDynamicArray<St_TrimSelect*> trims(int which) const;
    // The basis curve element, or null.
    St_DataElement* getBasis() const { return basisCurve; }
    // Makes the vertices (nothing when they exist).
    void setTrimParams();
    // Trim parameters on the basis (angle factor applied, points inverted),
    // as the file gives them: start from trim_1, end from trim_2. False, and
    // the arguments untouched, when either cannot be had.
    bool getParams(double& start, double& end) const;
    // Trim points (file units): the list's point, else its parameter
    // evaluated on the basis. False when the list gives none.
    bool trimPoint(int which, TARVPoint3D& out) const;
    // The angle factor of the basis' parameters (1 unless CIRCLE/ELLIPSE).
    double angleFactor() const;

    St_BaseVertex* getStVrtx() const;
    St_BaseVertex* getEndVrtx() const;
    // Replace a vertex; the element enters itself in the new vertex's set
    // and leaves the old one (deleted when no edge is left in it). A closed
    // curve (start = end) stays closed.
    void setStartVertex(St_VertexTag* v);
    void setEndVertex(St_VertexTag* v);

    // --- element ----------------------------------------------------------
    void useAttrib(St_Writer* writer) override;
    bool getColor(double& r, double& g, double& b) const override;
    bool getCurveProp(double& width, int& style) const override;
    const char* getLabel() const override { return label.isEmpty() ? nullptr : label.c_str(); }
    void ValidatePointersType() override;

    // --- edge -------------------------------------------------------------
    void traverse(St_DataCallBack* visitor) const override;
    bool isForward() const override;
    // The basis curve's kernel curve, file units; empty without one.
    TARVCurve3DHandle getCurve() const override;
    St_VertexTag* getStartVertex() const override;
    St_VertexTag* getEndVertex() const override;
    // Interval on the basis in its own direction (see the top); the empty
    // domain when the trims cannot be had.
    Zr_Domain getDomain() const override;
    Zr_Domain GetDomain() override;
    // Host units, reversed when not forward; not cached (GetCurve keeps it
    // until ReleaseCurve).
    TARVCurve3DHandle wrappedCurve() const override;
    St_Curve* getStCurve() const override;

    St_Label label;
    St_DataElement* basisCurve = nullptr;
    TARVDynamicArray<St_SubElement*> trim1;
    TARVDynamicArray<St_SubElement*> trim2;
    St_Enum senseAgreement;
    St_Enum masterRepresentation = St_Enum(St_Enum::E_UNSPECIFIED_TRIM);

private:
    struct Interval {
        double lo = 0.0, hi = 0.0;
        bool forward = true;
        bool ok = false;
    };
    Interval interval() const;
    void makeVertices() const;
    void warnOnce(const char* what) const;

    mutable St_VertexTag* start_ = nullptr;
    mutable St_VertexTag* end_ = nullptr;
    mutable bool verticesTried_ = false;
    mutable bool warned_ = false;
};

using St_TrimCurveCreator = St_Creator<St_TrimCurve>;

// The kernel curve of a TRIMMED_CURVE element (its basis curve); empty for
// any other element.
TARVCurve3DHandle St_TrimmedCurveOf(St_DataElement* element);
