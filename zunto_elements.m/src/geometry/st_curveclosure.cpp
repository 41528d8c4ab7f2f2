/*
 * Sorts a kernel curve by the callback its traverse makes: each doCallback here leaves a code, and
 * a curve that reaches none of them stays Undetermined.
 */
#include "st_curveclosure.h"

bool St_CurveClosure3D::IsPeriodic(const TARVCurve3DHandle& curve) {
    if (!curve) return false;
    St_CurveClosure3D test;
    curve->traverse(&test);
    return test.isPeriodic();
}

void St_CurveClosure3D::doCallback(const TARVBSCurveDef3D& def, const TARVMorph3D&, const Zr_LinMap&) {
    code_ = def.getDef().isPeriodic() ? Periodic : NotPeriodic;
}

void St_CurveClosure3D::doCallback(const TARVEllipseDef3D&, const TARVMorph3D&, const Zr_LinMap&) { code_ = Periodic; }

void St_CurveClosure3D::doCallback(const TARVLineDef3D&, const TARVMorph3D&, const Zr_LinMap&) { code_ = NotPeriodic; }
