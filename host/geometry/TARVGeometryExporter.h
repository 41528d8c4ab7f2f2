// Entity types of the geometry identifiers a reading stage hands out, and
// the geometry exporter a reading stage owns.
//
// A reading stage hands its kernel geometry over as the kernel objects
// themselves: an identifier of type Surface holds a Zr_Surface3, Curve a
// TARVCurve3D, PCurve a TARVCurve2D; the host evaluates them directly. The
// exporter made over the reading document answers every curve, surface and
// point query from those objects, as the exporter over kernel objects does
// (TARVNativeGeometryExporter.h), so a writer can take them as they are.
#pragma once

#include "TARVNativeGeometryExporter.h"
#include "TARVZrGeometryExporter.h"

class TARVDocument;

struct TARVGeometryExporter {
    static constexpr TARVIdentifier::EntityType TARVGeometryTypeSurface = TARVIdentifier::Surface;
    static constexpr TARVIdentifier::EntityType TARVGeometryTypeCurve = TARVIdentifier::Curve;
    static constexpr TARVIdentifier::EntityType TARVGeometryTypePCurve = TARVIdentifier::PCurve;
};

class TARVKernelGeometryExporter : public TARVNativeGeometryExporter {
public:
    explicit TARVKernelGeometryExporter(TARVDocument* document) : document_(document) {}
    TARVDocument* GetDocument() const { return document_; }

private:
    TARVDocument* document_;
};
