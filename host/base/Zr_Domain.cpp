#include "Zr_Domain.h"

#include <cmath>

bool Zr_Domain::isFinite() const { return end_ != Unbounded && std::isfinite(low_) && std::isfinite(high_); }

bool Zr_Domain::isContained(double t) const {
    return isFinite() && low_ - tol_ <= t && t <= high_ + tol_;
}

bool Zr_Domain::isContained(const Zr_Domain& o) const {
    return o.isFinite() && isContained(o.low_) && isContained(o.high_);
}

bool Zr_Domain::isLow(double t) const { return std::fabs(t - low_) <= tol_; }
bool Zr_Domain::isHigh(double t) const { return std::fabs(t - high_) <= tol_; }

double Zr_Domain::principalParam(double t) const {
    const double len = length();
    if (!isFinite() || !(len > 0.0) || !std::isfinite(t)) return t;
    double r = t - std::floor((t - low_) / len) * len;
    // Rounding can leave r a hair outside [low, high).
    if (r < low_) r = low_;
    if (r >= high_) r = low_;
    return r;
}

bool Zr_Domain::isEqual(const Zr_Domain& o, double tol) const {
    return end_ == o.end_ && std::fabs(low_ - o.low_) <= tol && std::fabs(high_ - o.high_) <= tol;
}

Zr_Domain Zr_Domain::operator-() const {
    if (end_ == Unbounded) return *this;
    // 0.0 - x keeps a zero end +0.0.
    return Zr_Domain(end_, 0.0 - high_, 0.0 - low_, tol_);
}

Zr_Domain& Zr_Domain::apply(const Zr_LinMap& m) {
    if (end_ == Unbounded) return *this;
    const double a = m.apply(low_), b = m.apply(high_);
    if (m.getScale() < 0.0) {
        low_ = b;
        high_ = a;
    } else {
        low_ = a;
        high_ = b;
    }
    return *this;
}
