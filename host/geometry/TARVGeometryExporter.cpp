/*
 * Answers point queries for kernel vertices and declines the rest. GetCartesianPointData reads the
 * point object held by a vertex identifier and copies out its coordinates. Each curve and surface
 * query returns NotDone without looking at its identifier or writing its outputs, so a caller must
 * test the result before using any output variable. The class code here keeps no state between
 * calls, and the calls can come in any order.
 */
#include "TARVGeometryExporter.h"

#include "TARVGeom.h"

// The parameters are unnamed because nothing is read or written: the caller's type variable keeps
// the value it had before the call.
QELMResult TARVKernelGeometryExporter::GetCurveType(const TARVIdentifier&, int&) {
    return QELMResult(QELMResult::NotDone);
}

QELMResult TARVKernelGeometryExporter::GetLinearCurveData(const TARVIdentifier&, double[3], double[3]) {
    return QELMResult(QELMResult::NotDone);
}

QELMResult TARVKernelGeometryExporter::GetCurveParameterization(const TARVIdentifier&, double&, double&, bool&) {
    return QELMResult(QELMResult::NotDone);
}

QELMResult TARVKernelGeometryExporter::GetCircularCurveData(const TARVIdentifier&, double&, double[3], double[3],
                                                            double[3]) {
    return QELMResult(QELMResult::NotDone);
}

QELMResult TARVKernelGeometryExporter::GetEllipticalCurveData(const TARVIdentifier&, double&, double&, double[3],
                                                              double[3], double[3]) {
    return QELMResult(QELMResult::NotDone);
}

// No arrays are allocated, so the pointer references stay as the caller set them. A caller that
// goes on to use them must have initialised them itself.
QELMResult TARVKernelGeometryExporter::GetNurbsCurveData(const TARVIdentifier&, int&, int&, double*&, int&, double*&,
                                                         int*&, double*&, int&) {
    return QELMResult(QELMResult::NotDone);
}

// Frees nothing, which matches GetNurbsCurveData handing nothing out. Pointers passed in still
// belong to whoever allocated them.
QELMResult TARVKernelGeometryExporter::DeleteNurbsCurveData(double*, double*, int*, double*) {
    return QELMResult(QELMResult::NotDone);
}

// Succeeds for a Vertex identifier with a non-null object; otherwise it returns InvalidArgument
// and leaves coords untouched.
QELMResult TARVKernelGeometryExporter::GetCartesianPointData(const TARVIdentifier& point, double coords[3]) {
    // GetObject yields an untyped pointer, so this cast is unchecked. It is harmless before the
    // type test below because the pointer is not dereferenced until that test has passed.
    const auto* p = static_cast<const TARVRefPoint3D*>(point.GetObject());
    // The entity type is what justifies the cast above: an object of another kind must not be read
    // as a TARVRefPoint3D.
    if (!p || point.GetEntityType() != TARVIdentifier::Vertex) return QELMResult(QELMResult::InvalidArgument);
    const TARVPoint3D& q = p->getPoint();
    coords[0] = q.x();
    coords[1] = q.y();
    coords[2] = q.z();
    return QELMResult(QELMResult::Success);
}

QELMResult TARVKernelGeometryExporter::GetSurfaceType(const TARVIdentifier&, int&) {
    return QELMResult(QELMResult::NotDone);
}

QELMResult TARVKernelGeometryExporter::GetSurfaceParameterization(const TARVIdentifier&, double[6], bool&) {
    return QELMResult(QELMResult::NotDone);
}

QELMResult TARVKernelGeometryExporter::GetPlanarSurfaceData(const TARVIdentifier&, double[3], double[3], double[3]) {
    return QELMResult(QELMResult::NotDone);
}

QELMResult TARVKernelGeometryExporter::GetCylindricalSurfaceData(const TARVIdentifier&, double&, double[3], double[3],
                                                                 double[3]) {
    return QELMResult(QELMResult::NotDone);
}

QELMResult TARVKernelGeometryExporter::GetConicalSurfaceData(const TARVIdentifier&, double&, double&, double&,
                                                             double[3], double[3], double[3]) {
    return QELMResult(QELMResult::NotDone);
}

QELMResult TARVKernelGeometryExporter::GetSphericalSurfaceData(const TARVIdentifier&, double&, double[3], double[3],
                                                               double[3]) {
    return QELMResult(QELMResult::NotDone);
}

QELMResult TARVKernelGeometryExporter::GetToroidalSurfaceData(const TARVIdentifier&, double&, double&, int&, double[3],
                                                              double[3], double[3]) {
    return QELMResult(QELMResult::NotDone);
}

QELMResult TARVKernelGeometryExporter::GetRevolvedSurfaceData(const TARVIdentifier&, double[3], double[3], double[3],
                                                              TARVIdentifier&) {
    return QELMResult(QELMResult::NotDone);
}

// Neither range is written, so a caller cannot take u or v as an empty or unbounded span after
// this result.
QELMResult TARVKernelGeometryExporter::GetSurfaceSpan(const TARVIdentifier&, double[2], double[2]) {
    return QELMResult(QELMResult::NotDone);
}

QELMResult TARVKernelGeometryExporter::GetExtrudedSurfaceData(const TARVIdentifier&, double[3], TARVIdentifier&) {
    return QELMResult(QELMResult::NotDone);
}

QELMResult TARVKernelGeometryExporter::GetOffsetSurfaceData(const TARVIdentifier&, double&, TARVIdentifier&) {
    return QELMResult(QELMResult::NotDone);
}

QELMResult TARVKernelGeometryExporter::GetNurbsSurfaceData(const TARVIdentifier&, int&, int&, int&, int&, double*&,
                                                           double*&, int&, double*&, int*&, int&, double*&, int*&, int&,
                                                           int&) {
    return QELMResult(QELMResult::NotDone);
}

// As with the curve arrays, the six pointers are neither checked nor released.
QELMResult TARVKernelGeometryExporter::DeleteNurbsSurfaceData(double*, double*, double*, int*, double*, int*) {
    return QELMResult(QELMResult::NotDone);
}
