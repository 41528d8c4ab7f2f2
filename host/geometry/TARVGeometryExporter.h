// Entity types of the geometry identifiers a reading stage hands out, and
// the geometry exporter a reading stage owns.
//
// A reading stage hands its kernel geometry over as the kernel objects
// themselves: an identifier of type Surface holds a Zr_Surface3, Curve a
// TARVCurve3D, PCurve a TARVCurve2D; the host evaluates them directly. The
// exporter made over the reading document answers the point query of a
// TARVRefPoint3D object; the curve and surface queries are the writers'
// (over host geometry) and answer NotDone here.
#pragma once

#include "TARVZrGeometryExporter.h"

class TARVDocument;

struct TARVGeometryExporter {
    static constexpr TARVIdentifier::EntityType TARVGeometryTypeSurface = TARVIdentifier::Surface;
    static constexpr TARVIdentifier::EntityType TARVGeometryTypeCurve = TARVIdentifier::Curve;
    static constexpr TARVIdentifier::EntityType TARVGeometryTypePCurve = TARVIdentifier::PCurve;
};

class TARVKernelGeometryExporter : public TARVZrGeometryExporter {
public:
    explicit TARVKernelGeometryExporter(TARVDocument* document) : document_(document) {}
    TARVDocument* GetDocument() const { return document_; }

    QELMResult GetCurveType(const TARVIdentifier& curve, int& type) override;
    QELMResult GetLinearCurveData(const TARVIdentifier& curve, double point[3], double direction[3]) override;
    QELMResult GetCurveParameterization(const TARVIdentifier& curve, double& scale, double& offset,
                                        bool& forward) override;
    QELMResult GetCircularCurveData(const TARVIdentifier& curve, double& radius, double centre[3],
                                    double xDirection[3], double normal[3]) override;
    QELMResult GetEllipticalCurveData(const TARVIdentifier& curve, double& radius1, double& radius2,
                                      double centre[3], double xDirection[3], double normal[3]) override;
    QELMResult GetNurbsCurveData(const TARVIdentifier& curve, int& degree, int& nPoles, double*& poles,
                                 int& nKnots, double*& knots, int*& mults, double*& weights, int& closure) override;
    QELMResult DeleteNurbsCurveData(double* poles, double* knots, int* mults, double* weights) override;
    // A Vertex identifier whose object is a TARVRefPoint3D.
    QELMResult GetCartesianPointData(const TARVIdentifier& point, double coords[3]) override;
    QELMResult GetSurfaceType(const TARVIdentifier& surface, int& type) override;
    QELMResult GetSurfaceParameterization(const TARVIdentifier& surface, double map[6], bool& rightHanded) override;
    QELMResult GetPlanarSurfaceData(const TARVIdentifier& surface, double location[3], double xDirection[3],
                                    double normal[3]) override;
    QELMResult GetCylindricalSurfaceData(const TARVIdentifier& surface, double& radius, double location[3],
                                         double xDirection[3], double axis[3]) override;
    QELMResult GetConicalSurfaceData(const TARVIdentifier& surface, double& radius, double& semiAngle,
                                     double& third, double location[3], double xDirection[3],
                                     double axis[3]) override;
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
                                   int& nVKnots, double*& vKnots, int*& vMults, int& uClosure,
                                   int& vClosure) override;
    QELMResult DeleteNurbsSurfaceData(double* poles, double* weights, double* uKnots, int* uMults, double* vKnots,
                                      int* vMults) override;

private:
    TARVDocument* document_;
};
