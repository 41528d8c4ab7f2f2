// Writes one host body as solid topology: a MANIFOLD_SOLID_BREP per lump of
// one shell, a BREP_WITH_VOIDS per lump of several (first shell outer, every
// further shell a void as ORIENTED_CLOSED_SHELL .T. over its CLOSED_SHELL:
// a host hands a void's faces pointing into the void, away from the
// material, which is how the void's oriented shell must face), each in an
// ADVANCED_BREP_SHAPE_REPRESENTATION; two or more lumps make a compound
// body, its members each in a representation of their own, or with
// WriteMultiLumpPart on all in one representation that is also the
// compound body's. Faces are ADVANCED_FACEs, loops EDGE_LOOPs and
// VERTEX_LOOPs; a host edge becomes one EDGE_CURVE and a host vertex one
// VERTEX_POINT for the whole body, matched by host object (never by curve).
//
// Edges: an edge runs over its domain (GetDomainFromEdge) from low to high
// on the curve the host hands (TARVBRepExporter.h), so same_sense says
// whether the written curve's parameter runs the same way: always for a
// LINE (written at the host's own parameter), for the other curves when
// the host's parameterisation is forward. An end the host gives no vertex
// (a closed edge without vertices) or no point is the written curve at that
// end of the domain: the point where the edge starts is the curve at the
// domain's low end (mapped onto the written curve's parameter), for edges
// that run with their curve or against it alike; a closed edge without
// vertices starts and ends on one vertex there. An edge without a curve is
// written as a LINE between its two vertices when they are distinct.
//
// A face without loops on a sphere is bounded by a VERTEX_LOOP at the
// sphere's pole (centre + radius * axis). What cannot be a valid record is
// not written, with a warning naming it: a face without a surface the
// writer can write, without loops on another surface, or with a loop that
// cannot close (an edge with neither curve nor two distinct
// vertices with points, a vertex loop without point, a loop without
// coedges), and then its lump, whose shell would not be closed; a lump
// without shells. Nothing is made for a lump that is left out.
//
// Events and progress as the write stage expects: stage events per lump,
// shell and face, entity start and end events, the ImportPhase,
// ImportSurfacePhase and ImportVertexPhase observables, and the "Edge",
// "Vertex" and "TplgyBody" entity callbacks of the import context. The
// attribute rule (St_AttribTransfer::apply) runs for the body, every face,
// edge and vertex.
#pragma once

#include "QELMResult.h"
#include "TARVDynamicArray.h"
#include "TARVIdentifier.h"
#include "Zr_Observable.h"

#include <memory>
#include <unordered_map>
#include <unordered_set>

class St_AttribTransfer;
class St_BaseBRepBody;
class St_BaseLoop;
class St_CompoundBody;
class St_DataElement;
class St_DocumentTag;
class St_Edge;
class St_Face;
class St_ImportContext;
class St_OrientedEdge;
class St_Point;
class St_Shell;
class St_Vertex;
class TARVAttributeExporter;
class TARVBRepExporter;
class TARVZrGeometryExporter;

class St_SolidBodyWriter {
public:
    St_SolidBodyWriter(TARVBRepExporter* exporter, St_ImportContext* context, St_BaseBRepBody* body,
                       St_DocumentTag* document);
    ~St_SolidBodyWriter();
    St_SolidBodyWriter(const St_SolidBodyWriter&) = delete;
    St_SolidBodyWriter& operator=(const St_SolidBodyWriter&) = delete;

    void writeBody(const TARVIdentifier& hostBody);
    // The body written last; null when nothing was written.
    St_BaseBRepBody* body() const { return body_; }
    // What the last writeBody did: Success when every lump was written,
    // NotDone when a lump was left out (body() holds the others, or is
    // null), or nothing could be written at all; InvalidArgument without
    // exporter or host body.
    QELMResult lastResult() const { return result_; }
    St_DocumentTag* document() const { return document_; }

    // A shell of the given faces (those that can be written); the list is
    // emptied. Not used by the write stage.
    QELMResult writeShellFromFaces(TARVDynamicArray<TARVIdentifier>& faces, St_Shell*& shell);

private:
    QELMResult fetchCallbacks();
    QELMResult writeLumps(const TARVIdentifier& hostBody, St_CompoundBody*& out);
    QELMResult writeMultiLumpPart(const TARVIdentifier& hostBody, St_CompoundBody*& out);
    QELMResult writeLump(const TARVIdentifier& hostLump, St_BaseBRepBody*& out);
    // The solid or solid with voids of the volume's shells (a lump's, or
    // one volume's); null when there is none.
    St_BaseBRepBody* solidOfShells(const TARVDynamicArray<TARVIdentifier>& shells);
    QELMResult writeShell(const TARVIdentifier& hostShell, St_Shell*& out, double weight, bool withEndEvent);
    QELMResult writeFace(const TARVIdentifier& hostFace, St_Face*& out);
    QELMResult writeLoop(const TARVIdentifier& hostLoop, St_BaseLoop*& out);
    QELMResult writeOrientedEdge(const TARVIdentifier& hostCoedge, St_OrientedEdge*& out);
    QELMResult writeVertex(const TARVIdentifier& hostVertex, St_Vertex*& out);
    // The edge of every coedge written since the last pass, once each, in
    // the order the coedges were written.
    QELMResult writeEdges(const TARVIdentifier& hostBody);
    QELMResult writeEdge(const TARVIdentifier& hostEdge, St_Edge*& out);
    bool hasEdgeCurve(const TARVIdentifier& hostEdge);

    // The shells of the lump, volume by volume, in host order.
    TARVDynamicArray<TARVIdentifier> lumpShells(const TARVIdentifier& hostLump);
    // Whether every face of the shells can be written; warns of the first
    // that cannot.
    bool shellsWritable(const TARVDynamicArray<TARVIdentifier>& shells);
    bool faceWritable(const TARVIdentifier& hostFace, int& why);
    bool edgeWritable(const TARVIdentifier& hostEdge);
    bool vertexHasPoint(const TARVIdentifier& hostVertex, double xyz[3]);
    // The pole (centre + radius * axis, scaled) of a sphere; false for
    // another surface.
    bool spherePole(const TARVIdentifier& surface, double pole[3]);
    // The solid's representation, the attribute rule and the body kept.
    void attributes(const TARVIdentifier& source, St_DataElement* element, bool body);
    // The entity-end event; the result the listeners leave.
    QELMResult endEvent(const TARVIdentifier& source, void* element, int type, const char* name);
    // A vertex at the point (already scaled), kept for the host vertex when
    // there is one.
    St_Vertex* vertexAt(const TARVIdentifier& hostVertex, St_Point* point);

    std::unordered_map<const void*, St_OrientedEdge*> orientedEdges_; // looked up only
    std::unordered_map<const void*, St_Vertex*> vertices_;            // looked up only
    St_BaseBRepBody* body_;
    St_DocumentTag* document_;
    double scale_ = 1.0;
    TARVBRepExporter* exporter_;
    St_ImportContext* context_;
    TARVAttributeExporter* attributeExporter_ = nullptr;
    std::unique_ptr<St_AttribTransfer> attribTransfer_;
    Zr_ObsWraper edgeCallback_, vertexCallback_, faceCallback_, bodyCallback_;
    QELMResult result_;
    TARVDynamicArray<TARVIdentifier> coedgesWritten_;
    size_t edgePassFrom_ = 0;
    int lump_ = 0, shell_ = 0, face_ = 0;
};
