// The host geometry exporter over kernel objects of the geometry library:
// what the host model's exporter (and any stage handing kernel objects over)
// tells a writer about its curves, surfaces and points. The conventions are
// those of TARVZrGeometryExporter.h; each answer is worked out from the
// object by traversing it with the kernel callbacks.
//
// Identifiers: entity type Curve with a TARVCurve3D (type name
// "TARVCurve3D") or any TARVBaseCurve3D (another name); Surface with a
// Zr_Surface3 ("Zr_Surface3") or any Zr_BaseSurface3; Vertex with a
// TARVRefPoint3D ("TARVPoint3D" or no name; a vertex of another name is
// refused as InvalidArgument). The profile and base curves and surfaces it hands out are
// named "TARVBaseCurve3D" and "Zr_BaseSurface3", with this exporter as
// stage. The object is trusted: the caller gives back what a stage issued.
//
// The exporter keeps the NURBS arrays it hands out until they are given back
// (outstanding() counts them) or it goes; a Delete call with arrays it did
// not hand out is refused (InvalidArgument) and frees nothing.
#pragma once

#include "TARVZrGeometryExporter.h"

#include <cstddef>
#include <set>

class Zr_BiLinMap;
class Zr_Partition;

class TARVNativeGeometryExporter : public TARVZrGeometryExporter {
public:
    TARVNativeGeometryExporter() = default;
    ~TARVNativeGeometryExporter() override;
    TARVNativeGeometryExporter(const TARVNativeGeometryExporter&) = delete;
    TARVNativeGeometryExporter& operator=(const TARVNativeGeometryExporter&) = delete;

    // Arrays handed out and not yet given back.
    size_t outstanding() const { return doubles_.size() + ints_.size(); }
    // outer after inner: (s, t) -> outer(inner(s, t)).
    static Zr_BiLinMap Compose(const Zr_BiLinMap& outer, const Zr_BiLinMap& inner);

    QELMResult GetCurveType(const TARVIdentifier& curve, int& type) override;
    QELMResult GetLinearCurveData(const TARVIdentifier& curve, double point[3], double direction[3]) override;
    QELMResult GetCurveParameterization(const TARVIdentifier& curve, double& scale, double& offset,
                                        bool& forward) override;
    QELMResult GetCircularCurveData(const TARVIdentifier& curve, double& radius, double centre[3], double xDirection[3],
                                    double normal[3]) override;
    QELMResult GetEllipticalCurveData(const TARVIdentifier& curve, double& radius1, double& radius2, double centre[3],
                                      double xDirection[3], double normal[3]) override;
    QELMResult GetNurbsCurveData(const TARVIdentifier& curve, int& degree, int& nPoles, double*& poles, int& nKnots,
                                 double*& knots, int*& mults, double*& weights, int& closure) override;
    QELMResult DeleteNurbsCurveData(double* poles, double* knots, int* mults, double* weights) override;
    QELMResult GetCartesianPointData(const TARVIdentifier& point, double coords[3]) override;
    QELMResult GetSurfaceType(const TARVIdentifier& surface, int& type) override;
    QELMResult GetSurfaceParameterization(const TARVIdentifier& surface, double map[6], bool& rightHanded) override;
    QELMResult GetPlanarSurfaceData(const TARVIdentifier& surface, double location[3], double xDirection[3],
                                    double normal[3]) override;
    QELMResult GetCylindricalSurfaceData(const TARVIdentifier& surface, double& radius, double location[3],
                                         double xDirection[3], double axis[3]) override;
    QELMResult GetConicalSurfaceData(const TARVIdentifier& surface, double& radius, double& semiAngle, double& third,
                                     double location[3], double xDirection[3], double axis[3]) override;
    QELMResult GetSphericalSurfaceData(const TARVIdentifier& surface, double& radius, double centre[3],
                                       double xDirection[3], double axis[3]) override;
    QELMResult GetToroidalSurfaceData(const TARVIdentifier& surface, double& majorRadius, double& minorRadius,
                                      int& toroidalType, double centre[3], double xDirection[3],
                                      double axis[3]) override;
    QELMResult GetRevolvedSurfaceData(const TARVIdentifier& surface, double axisPoint[3], double axisDirection[3],
                                      double reference[3], TARVIdentifier& profile) override;
    QELMResult GetSurfaceSpan(const TARVIdentifier& surface, double u[2], double v[2]) override;
    QELMResult GetExtrudedSurfaceData(const TARVIdentifier& surface, double direction[3],
                                      TARVIdentifier& profile) override;
    QELMResult GetOffsetSurfaceData(const TARVIdentifier& surface, double& distance, TARVIdentifier& base) override;
    QELMResult GetNurbsSurfaceData(const TARVIdentifier& surface, int& uDegree, int& vDegree, int& nU, int& nV,
                                   double*& poles, double*& weights, int& nUKnots, double*& uKnots, int*& uMults,
                                   int& nVKnots, double*& vKnots, int*& vMults, int& uClosure, int& vClosure) override;
    QELMResult DeleteNurbsSurfaceData(double* poles, double* weights, double* uKnots, int* uMults, double* vKnots,
                                      int* vMults) override;

protected:
    // Arrays of at least one value, owned until freed.
    double* newDoubles(size_t n);
    int* newInts(size_t n);

private:
    void knotLists(const Zr_Partition& part, int& n, double*& knots, int*& mults);
    bool ownsDoubles(double* p) const { return p && doubles_.count(p); }
    bool ownsInts(int* p) const { return p && ints_.count(p); }
    void freeDoubles(double* p);
    void freeInts(int* p);

    std::set<void*> doubles_;
    std::set<void*> ints_;
};
