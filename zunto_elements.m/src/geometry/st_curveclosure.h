// Periodicity test on a kernel curve: construct one, hand it to the curve's
// traverse, read the code.
#pragma once

#include "TARVCurve3D.h"

class St_CurveClosure3D : public TARVCurveCallback3D {
public:
    enum Code : int { NotPeriodic = 0, Periodic = 2, Undetermined = 3 };

    St_CurveClosure3D() = default;

    int getCode() const { return code_; }
    // Only Periodic counts; Undetermined is taken as not periodic.
    bool isPeriodic() const { return code_ == Periodic; }
    // The test in one call; false for an empty handle.
    static bool IsPeriodic(const TARVCurve3DHandle& curve);

    // B-spline: periodic when its definition is.
    void doCallback(const TARVBSCurveDef3D& def, const TARVMorph3D& m, const Zr_LinMap& map) override;
    // Ellipses and circles: periodic.
    void doCallback(const TARVEllipseDef3D& def, const TARVMorph3D& m, const Zr_LinMap& map) override;
    // Lines: not periodic.
    void doCallback(const TARVLineDef3D& def, const TARVMorph3D& m, const Zr_LinMap& map) override;
    using TARVCurveCallback3D::doCallback;

private:
    int code_ = Undetermined;
};
