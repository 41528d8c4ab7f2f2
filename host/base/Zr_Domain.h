// Parameter intervals and linear parameter maps of the host base library.
//
// Zr_Domain: low and high end, a tolerance and an end condition. End
// condition 0 (Unbounded) stands for no parameter range: the default-made
// domain and Zr_Domain::Empty() have it, with both ends 0.0 and tolerance
// Zr_Def::FuzzKnot; such a domain is not finite, contains nothing, and is left
// as it is by negation and by apply. A domain made from two ends has end
// condition 1 (Bounded); its ends are kept in the order given.
// Negation maps [a, b] to [-b, -a]. apply(m) maps both ends by t -> s t + o
// and swaps them when s < 0; the tolerance is kept.
//
// Zr_Span: a u and a v domain; the default-made span has two empty domains.
#pragma once

#include "Zr_Def.h"

class Zr_LinMap {
public:
    // The identity map.
    Zr_LinMap() = default;
    Zr_LinMap(double scale, double offset) : scale_(scale), offset_(offset) {}
    double getScale() const { return scale_; }
    double getOffset() const { return offset_; }
    double apply(double t) const { return scale_ * t + offset_; }

private:
    double scale_ = 1.0, offset_ = 0.0;
};

class Zr_Domain {
public:
    enum EndCondition : int { Unbounded = 0, Bounded = 1 };

    // The empty domain.
    Zr_Domain() = default;
    Zr_Domain(double low, double high, double tol = Zr_Def::FuzzKnot)
        : low_(low), high_(high), tol_(tol), end_(Bounded) {}
    Zr_Domain(int endCondition, double low, double high, double tol)
        : low_(low), high_(high), tol_(tol), end_(endCondition) {}
    static Zr_Domain Empty() { return Zr_Domain(); }

    double low() const { return low_; }
    double high() const { return high_; }
    double getLow() const { return low_; }
    double getHigh() const { return high_; }
    double tolerance() const { return tol_; }
    int endCondition() const { return end_; }

    // End condition other than 0 and both ends finite numbers.
    bool isFinite() const;
    // high - low.
    double length() const { return high_ - low_; }

    // t lies in [low - tol, high + tol]; false when the domain is not finite.
    bool isContained(double t) const;
    // The other domain lies in this one within the tolerance; false when
    // either is not finite.
    bool isContained(const Zr_Domain& o) const;
    // t is the low (high) end within the tolerance.
    bool isLow(double t) const;
    bool isHigh(double t) const;
    // t moved by a whole number of lengths into [low, high); t itself when the
    // domain is not finite or has no positive length.
    double principalParam(double t) const;
    // Same end condition and both ends within tol.
    bool isEqual(const Zr_Domain& o, double tol) const;

    Zr_Domain operator-() const;
    Zr_Domain& apply(const Zr_LinMap& m);

private:
    double low_ = 0.0, high_ = 0.0;
    double tol_ = Zr_Def::FuzzKnot;
    int end_ = Unbounded;
};

class Zr_Span {
public:
    // Two empty domains.
    Zr_Span() = default;
    Zr_Span(const Zr_Domain& u, const Zr_Domain& v) : u_(u), v_(v) {}

    const Zr_Domain& getU() const { return u_; }
    const Zr_Domain& getV() const { return v_; }
    void setU(const Zr_Domain& u) { u_ = u; }
    void setV(const Zr_Domain& v) { v_ = v; }

    // Both domains equal within tol (same end conditions, ends within tol).
    bool IsSameAs(const Zr_Span& o, double tol) const { return u_.isEqual(o.u_, tol) && v_.isEqual(o.v_, tol); }
    // u = {u low, u high}, v = {v low, v high}.
    void GetDoubles(double u[2], double v[2]) const {
        u[0] = u_.low(); u[1] = u_.high();
        v[0] = v_.low(); v[1] = v_.high();
    }

private:
    Zr_Domain u_, v_;
};
