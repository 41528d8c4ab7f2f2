// The host geometry exporter over kernel objects of the geometry library
// (TARVNativeGeometryExporter.h), for tests of the writers: an identifier's
// object is a TARVBaseCurve3D (entity type Curve), a Zr_BaseSurface3
// (Surface) or a TARVRefPoint3D (Vertex). The conventions are those of
// TARVZrGeometryExporter.h.
//
// The exporter keeps the NURBS arrays it hands out until they are given back
// (outstanding() counts them); a Delete call with arrays it did not hand out
// is refused and frees nothing.
#pragma once

#include "TARVCurve3D.h"
#include "TARVIdentifier.h"
#include "TARVNativeGeometryExporter.h"
#include "Zr_Surface3.h"

#include <cmath>
#include <set>

inline TARVIdentifier TestCurveId(const TARVBaseCurve3D* c) {
    return TARVIdentifier(const_cast<TARVBaseCurve3D*>(c), TARVIdentifier::Curve, nullptr, "TARVBaseCurve3D");
}
inline TARVIdentifier TestSurfaceId(const Zr_BaseSurface3* s) {
    return TARVIdentifier(const_cast<Zr_BaseSurface3*>(s), TARVIdentifier::Surface, nullptr, "Zr_BaseSurface3");
}
inline TARVIdentifier TestPointId(const TARVRefPoint3D* p) {
    return TARVIdentifier(const_cast<TARVRefPoint3D*>(p), TARVIdentifier::Vertex, nullptr, "TARVPoint3D");
}

namespace test_geometry_exporter_detail {

inline Zr_BiLinMap compose(const Zr_BiLinMap& outer, const Zr_BiLinMap& inner) {
    return TARVNativeGeometryExporter::Compose(outer, inner);
}

inline Zr_BiLinMap biMap(double us, double uo, bool uReadsU, double vs, double vo, bool vReadsU) {
    return Zr_BiLinMap(Zr_LinMapExt(us, uo, uReadsU ? 0.0 : 1.0), Zr_LinMapExt(vs, vo, vReadsU ? 0.0 : 1.0));
}

} // namespace test_geometry_exporter_detail

class TestGeometryExporter : public TARVNativeGeometryExporter {};
