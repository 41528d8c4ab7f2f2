#include "TARVGeometryExporter.h"

#include "TARVGeom.h"

QELMResult TARVKernelGeometryExporter::GetCurveType(const TARVIdentifier& /*curve*/, int& /*type*/) {
    return QELMResult(QELMResult::NotDone);
}

QELMResult TARVKernelGeometryExporter::GetLinearCurveData(const TARVIdentifier& /*curve*/, double /*point*/[3], double /*direction*/[3]) {
    return QELMResult(QELMResult::NotDone);
}

QELMResult TARVKernelGeometryExporter::GetCurveParameterization(const TARVIdentifier& /*curve*/, double& /*scale*/, double& /*offset*/, bool& /*forward*/) {
    return QELMResult(QELMResult::NotDone);
}

QELMResult TARVKernelGeometryExporter::GetCircularCurveData(const TARVIdentifier& /*curve*/, double& /*radius*/, double /*centre*/[3], double /*xDirection*/[3], double /*normal*/[3]) {
    return QELMResult(QELMResult::NotDone);
}

QELMResult TARVKernelGeometryExporter::GetEllipticalCurveData(const TARVIdentifier& /*curve*/, double& /*radius1*/, double& /*radius2*/, double /*centre*/[3], double /*xDirection*/[3], double /*normal*/[3]) {
    return QELMResult(QELMResult::NotDone);
}

QELMResult TARVKernelGeometryExporter::GetNurbsCurveData(const TARVIdentifier& /*curve*/, int& /*degree*/, int& /*nPoles*/, double*& /*poles*/, int& /*nKnots*/, double*& /*knots*/, int*& /*mults*/, double*& /*weights*/, int& /*closure*/) {
    return QELMResult(QELMResult::NotDone);
}

QELMResult TARVKernelGeometryExporter::DeleteNurbsCurveData(double* /*poles*/, double* /*knots*/, int* /*mults*/, double* /*weights*/) {
    return QELMResult(QELMResult::NotDone);
}

QELMResult TARVKernelGeometryExporter::GetCartesianPointData(const TARVIdentifier& point, double coords[3]) {
    const auto* p = static_cast<const TARVRefPoint3D*>(point.GetObject());
    if (!p || point.GetEntityType() != TARVIdentifier::Vertex) return QELMResult(QELMResult::InvalidArgument);
    const TARVPoint3D& q = p->getPoint();
    coords[0] = q.x();
    coords[1] = q.y();
    coords[2] = q.z();
    return QELMResult(QELMResult::Success);
}

QELMResult TARVKernelGeometryExporter::GetSurfaceType(const TARVIdentifier& /*surface*/, int& /*type*/) {
    return QELMResult(QELMResult::NotDone);
}

QELMResult TARVKernelGeometryExporter::GetSurfaceParameterization(const TARVIdentifier& /*surface*/, double /*map*/[6], bool& /*rightHanded*/) {
    return QELMResult(QELMResult::NotDone);
}

QELMResult TARVKernelGeometryExporter::GetPlanarSurfaceData(const TARVIdentifier& /*surface*/, double /*location*/[3], double /*xDirection*/[3], double /*normal*/[3]) {
    return QELMResult(QELMResult::NotDone);
}

QELMResult TARVKernelGeometryExporter::GetCylindricalSurfaceData(const TARVIdentifier& /*surface*/, double& /*radius*/, double /*location*/[3], double /*xDirection*/[3], double /*axis*/[3]) {
    return QELMResult(QELMResult::NotDone);
}

QELMResult TARVKernelGeometryExporter::GetConicalSurfaceData(const TARVIdentifier& /*surface*/, double& /*radius*/, double& /*semiAngle*/, double& /*third*/, double /*location*/[3], double /*xDirection*/[3], double /*axis*/[3]) {
    return QELMResult(QELMResult::NotDone);
}

QELMResult TARVKernelGeometryExporter::GetSphericalSurfaceData(const TARVIdentifier& /*surface*/, double& /*radius*/, double /*centre*/[3], double /*xDirection*/[3], double /*axis*/[3]) {
    return QELMResult(QELMResult::NotDone);
}

QELMResult TARVKernelGeometryExporter::GetToroidalSurfaceData(const TARVIdentifier& /*surface*/, double& /*majorRadius*/, double& /*minorRadius*/, int& /*toroidalType*/, double /*centre*/[3], double /*xDirection*/[3], double /*axis*/[3]) {
    return QELMResult(QELMResult::NotDone);
}

QELMResult TARVKernelGeometryExporter::GetRevolvedSurfaceData(const TARVIdentifier& /*surface*/, double /*axisPoint*/[3], double /*axisDirection*/[3], double /*reference*/[3], TARVIdentifier& /*profile*/) {
    return QELMResult(QELMResult::NotDone);
}

QELMResult TARVKernelGeometryExporter::GetSurfaceSpan(const TARVIdentifier& /*surface*/, double /*u*/[2], double /*v*/[2]) {
    return QELMResult(QELMResult::NotDone);
}

QELMResult TARVKernelGeometryExporter::GetExtrudedSurfaceData(const TARVIdentifier& /*surface*/, double /*direction*/[3], TARVIdentifier& /*profile*/) {
    return QELMResult(QELMResult::NotDone);
}

QELMResult TARVKernelGeometryExporter::GetOffsetSurfaceData(const TARVIdentifier& /*surface*/, double& /*distance*/, TARVIdentifier& /*base*/) {
    return QELMResult(QELMResult::NotDone);
}

QELMResult TARVKernelGeometryExporter::GetNurbsSurfaceData(const TARVIdentifier& /*surface*/, int& /*uDegree*/, int& /*vDegree*/, int& /*nU*/, int& /*nV*/, double*& /*poles*/, double*& /*weights*/, int& /*nUKnots*/, double*& /*uKnots*/, int*& /*uMults*/, int& /*nVKnots*/, double*& /*vKnots*/, int*& /*vMults*/, int& /*uClosure*/, int& /*vClosure*/) {
    return QELMResult(QELMResult::NotDone);
}

QELMResult TARVKernelGeometryExporter::DeleteNurbsSurfaceData(double* /*poles*/, double* /*weights*/, double* /*uKnots*/, int* /*uMults*/, double* /*vKnots*/, int* /*vMults*/) {
    return QELMResult(QELMResult::NotDone);
}
