// The base of every element the host sees as a face: the faces proper
// (ADVANCED_FACE, FACE_SURFACE, ORIENTED_FACE) and the surfaces that bound
// themselves. It holds the face's surface element, its name, its bound list
// (the bounds of a face, the boundary curves of a curve-bounded surface; not
// owned), its sense (a logical: same_sense of a face) and the fixed and bad
// flags, and answers the host's surface questions.
//
// GetZrSurface: the surface element's kernel surface (St_Surface::fetchSurface
// with this face), scaled by the length scale in force, made the host's
// surface with Zr_Surface3::Create: with the base's own IsRightHandedUV and
// the identity map, or, on a lemon-form degenerate torus, forward with u
// mapped to -u. Kept until ReleaseZrSurface. The face's sense is not applied:
// the host reads it from isForward.
//
// fix, the repair every face runs once before it is handed over, holds here
// the conical repair: a face on a CONICAL_SURFACE (not of zero semi-angle)
// whose loop vertices all lie behind the cone's apex (against its axis) uses
// the cone mirrored through its apex. That is this face's own answer: the
// cone element, which other faces share and the file writes, is not
// changed; the face's surface and span are those of the mirrored cone.
//
// The surface element belongs to the repository: the face keeps no
// reference count on it.
#pragma once

#include "st_elementarysrf.h"
#include "st_enum.h"
#include "st_tags.h"

class St_FreeSurf;
class St_Writer;

class St_BaseFace : public St_FaceTag {
public:
    St_BaseFace() = default;
    // A copy keeps the surface element, name, bounds, sense, flags and the
    // conical answer; it has no kernel surface of its own until asked.
    St_BaseFace(const St_BaseFace& o) = default;
    St_BaseFace& operator=(const St_BaseFace& o) = default;
    ~St_BaseFace() override;

    // --- element ----------------------------------------------------------
    // Kind code 12 only.
    bool isOfType(int code) const override { return code == 12; }
    // The first name attribute's text (when not empty) becomes the name; the
    // first layer attribute goes to the writer.
    void useAttrib(St_Writer* writer) override;
    DataType getDataType() const override { return DataType_Surface; }
    // The name, null when it is empty.
    const char* getLabel() const override { return label.isEmpty() ? nullptr : label.c_str(); }

    // --- face -------------------------------------------------------------
    // doFace with the face's own id.
    void traverse(St_DataCallBack* visitor) const override;
    bool isForward() const override { return true; }
    using St_FaceTag::getSurface;
    // The surface element's span for the face (of the mirrored cone when
    // the face uses it); empty without a surface element or for a generic
    // one.
    Zr_Span getSpan() const override;
    Zr_Surface3Handle GetZrSurface() override;
    void ReleaseZrSurface() override { dropZrSurface(); }
    bool isBad() const override { return bad_; }

    // The repair; here the conical one (the argument is not used): true when
    // nothing was to be done or the face now uses the mirrored cone; false,
    // nothing changed, when the vertices lie on both sides of the apex or
    // there is none. Nothing once the face is fixed.
    virtual bool fix(bool forward);
    // The free surfaces of the face: none.
    virtual TARVDynamicArray<St_FreeSurf*> getFreeSurfs() { return {}; }

    // --- interface --------------------------------------------------------
    Zr_String getName() const { return label; }
    void setName(const Zr_String& name) { label = name; }
    // sense := .T. or .F..
    void setForward(bool forward) { sense = St_Enum(forward ? St_Enum::E_T : St_Enum::E_F); }
    void setProblemFlag(bool bad) { bad_ = bad; }
    // Appends a non-null element to the bound list.
    void addBoundaryCrv(St_DataElement* element);
    // An empty handle.
    Zr_Surface3Handle getSurface(const St_FaceTag* face) const;
    // The face's geometry: a surface element, possibly generic (a complex
    // instance); St_FaceTag's St_Surface follows it.
    St_DataElement* getSurfaceElement() const { return faceGeometry; }
    void setSurfaceElement(St_DataElement* element);
    const TARVDynamicArray<St_DataElement*>& getBoundList() const { return bounds; }
    bool isFixed() const { return fixed_; }
    // The face uses its cone mirrored through the apex (conical repair).
    bool usesMirroredCone() const { return mirrorCone_; }

    St_Label label;
    TARVDynamicArray<St_DataElement*> bounds;
    St_DataElement* faceGeometry = nullptr;
    St_Enum sense;

protected:
    void markFixed() { fixed_ = true; }
    // The surface element the face's geometry comes from: its own.
    virtual St_DataElement* usedGeometry() const { return faceGeometry; }
    // The conical repair alone, whatever the fixed flag.
    bool fixCone();

private:
    bool fixed_ = false;
    bool bad_ = false;
    bool mirrorCone_ = false;
};
