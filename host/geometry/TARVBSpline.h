// B-spline data of the host geometry library: knot partitions, weighted
// points, control polygons and nets, spline definitions, knot insertion and
// splitting.
//
// Knot forms. A partition holds distinct break values with multiplicities,
// a degree p and a knot tolerance, in one of three forms:
//  - Kernel: n + p - 1 knots for n poles; a clamped end has multiplicity p.
//    Pole i (0-based) is blended by the basis function that starts at flat
//    knot i - 1 (a virtual knot before the first). The parameter range
//    (domain) runs from flat knot p - 1 to flat knot n - 1. Partitions built
//    empty and filled with insert, and partitions built from lists with the
//    flag true, are in kernel form.
//  - File: n + p + 1 knots, as ISO 10303-21 files list them (a clamped end of
//    multiplicity p + 1). The domain runs from flat knot p to flat knot
//    n_knots - p - 1. Partitions built from lists with the flag false keep
//    the lists as they are, in file form.
//  - Periodic: the breaks of one period b0 < ... < bm, period L = bm - b0;
//    break 0 and break m are the same knot (the seam) and carry the same
//    multiplicity. The knots of a period are those of breaks 1..m, K of them
//    counted with multiplicity, and a periodic spline has exactly K distinct
//    poles Q0..Q(K-1), indexed cyclically. With tau_j the j-th knot of the
//    period (j = 1..K, extended by tau_(j+K) = tau_j + L), pole Q_i is blended
//    by the basis function on [tau_(i-p), tau_(i+1)]; so at a break of
//    multiplicity p whose knots end at tau_s the curve passes through Q_s, and
//    a seam of multiplicity p passes through Q0. The domain is [b0, bm].
// Only TARVBSplineDefT makes periodic partitions (a definition built with the
// closed flag over kernel-form data whose poles and knots wrap).
//
// Flat indices count knots from 0 with multiplicities expanded; the last flat
// index of break b is (sum of the multiplicities of breaks 0..b) - 1.
//
// Weighted points hold homogeneous coordinates (w x, w y, w z, w); sums and
// products by a real act on all four, so knot insertion on rational splines
// is exact.
//
// Implementation choices:
//  - Degrees run from 1 to Zr_Partition::kMaxDegree (25); a partition of a
//    higher degree is not valid and nothing evaluates it.
//  - Evaluation blends the homogeneous poles of the span by the Cox-de Boor
//    basis values and their derivatives, computed in fixed stack arrays.
//    It checks what it reads (the knots expanded, which they are only when
//    ordered and finite, the span of positive length, the span's poles of
//    positive weight, the pole count matching the partition, the result
//    finite) and answers false otherwise; the whole definition is checked by
//    isValid, not on every call.
//  - Poles wrap (closed definitions) when the cartesian points lie within
//    Zr_Def::FuzzPos and the weights agree within Zr_Def::FuzzPos relative.
//    The period is [flat knot p - 1, flat knot n - 1]; when the first of
//    them is not the last knot of its break, the period's knots and poles
//    are turned so that the seam's knots end the period. Clamped closed data
//    (one pole repeated, end multiplicity p) wraps too. A periodic definition
//    has at least degree poles and multiplicities of at most the degree.
//  - A periodic partition's knot(flat) for flat f is tau_(f - mltp(0) + 1).
//  - Partitions only expand their knots (flatKnots) when the breaks are
//    finite and strictly increasing, every multiplicity lies in
//    1..degree + 1 and the degree in 1..kMaxDegree, so absurd multiplicities
//    read from a file cost no memory.
#pragma once

#include "TARVDynamicArray.h"
#include "TARVGeom.h"
#include "Zr_Def.h"
#include "Zr_Domain.h"

class Zr_Partition {
public:
    enum Form : int { Kernel = 0, File = 1, Periodic = 2 };
    static constexpr int kMaxDegree = 25;

    // No breaks, degree 0: not valid.
    Zr_Partition() = default;
    // An empty kernel-form partition of the degree.
    explicit Zr_Partition(int degree, double tol = Zr_Def::FuzzKnot);
    // Breaks and multiplicities from lists (the shorter count wins). toKernel
    // true: the lists are in file form and become kernel form (the first and
    // last multiplicity less 1; a break left with multiplicity 0 is
    // dropped). false: kept as given, in file form.
    Zr_Partition(int degree, const double* breaks, int nBreaks, const int* mults, int nMults, bool toKernel,
                 double tol = Zr_Def::FuzzKnot);
    Zr_Partition(int degree, const TARVDynamicArray<double>& breaks, const TARVDynamicArray<int>& mults,
                 bool toKernel, double tol = Zr_Def::FuzzKnot);

    int degree() const { return degree_; }
    double tolerance() const { return tol_; }
    Form form() const { return form_; }
    bool isPeriodic() const { return form_ == Periodic; }

    int n_brk() const { return brk_.GetSize(); }
    // Knots counted with multiplicity.
    int n_knots() const { return nKnots_; }
    // Break value and multiplicity; 0.0 and 0 outside 0..n_brk()-1.
    double brk(int b) const;
    int mltp(int b) const;
    // Breaks of the first and last knot of the domain; -1 when there is none.
    int begin() const;
    int end() const;
    // [brk(begin), brk(end)] with the partition's tolerance; the empty domain
    // when the partition has too few knots for its degree.
    Zr_Domain domain() const;

    // Knot of a flat index: out of range, the first or last knot (periodic
    // partitions extend by whole periods).
    double knot(int flat) const;
    // Last flat index of break b; -1 outside.
    int lastFlatIndex(int b) const;
    // Break holding the knot of a flat index, with rel = flat - lastFlatIndex
    // of that break (0 or below); -1 outside.
    int breakIndex(int flat, int& rel) const;
    int breakIndex(int flat) const { int r; return breakIndex(flat, r); }
    // The knot j places after the last knot of break b (j may be negative).
    double jthKnotValueFromIthBreakPoint(int b, int j) const;

    // A value equal to a break within the tolerance raises that break by m;
    // any other is added as a new break of multiplicity m. False (nothing
    // changes) for m < 1 or a value that is not finite.
    bool insert(double t, int m);
    // Raises break b's multiplicity by `by`; false outside.
    bool raiseMltp(int b, int by = 1);
    // True when t is break b within the tolerance; else b is the first break
    // above t (n_brk() when none).
    bool bsearch(double t, int& b) const;
    // Maps every break linearly so that the domain becomes d (finite, of
    // positive length); false and nothing changes otherwise.
    bool reparametrize(const Zr_Domain& d);

    // The breaks and multiplicities. domainOnly: only breaks begin..end.
    // fileForm: a kernel-form partition lists its first and last multiplicity
    // plus 1, as files need them; file-form and periodic partitions list as
    // held.
    void breakMultList(TARVDynamicArray<double>& breaks, TARVDynamicArray<int>& mults, bool domainOnly,
                       bool fileForm) const;
    // The partition in kernel form (a copy when it already is). A periodic
    // partition unrolls to the kernel partition of the open spline with the
    // K + p poles Q(i mod K): knots tau_(1-p) .. tau_(K+p-1).
    Zr_Partition toKernelForm() const;

    // Degree from 1 to kMaxDegree, breaks strictly increasing and finite,
    // every multiplicity from 1 to degree + 1 (periodic: to degree, with
    // break 0 and the last break alike), and enough knots for one span:
    // degree + 1 poles (periodic: degree poles) and begin before end.
    bool isValid() const;
    // Number of poles the partition needs: kernel n_knots - p + 1, file
    // n_knots - p - 1, periodic n_knots - mltp(0); 0 when invalid.
    int numPoles() const;

    // Periodic form over the same breaks (used by TARVBSplineDefT).
    void setForm(Form f) { form_ = f; }

    // The knots counted with multiplicity, by flat index; empty when the
    // breaks are not finite and strictly increasing, a multiplicity lies
    // outside 1..degree + 1 or the degree outside 1..kMaxDegree.
    const TARVDynamicArray<double>& flatKnots() const { return flat_; }

    friend bool operator==(const Zr_Partition& a, const Zr_Partition& b);

private:
    void recount();
    // True when flat_ holds every knot (what recount makes of a sane
    // partition).
    bool knotsExpanded() const;
    // count copies of t into flat_ before flat index at.
    void spliceKnots(int at, double t, int count);

    TARVDynamicArray<double> brk_;
    TARVDynamicArray<int> mlt_;
    TARVDynamicArray<double> flat_;
    int degree_ = 0;
    int nKnots_ = 0;
    double tol_ = Zr_Def::FuzzKnot;
    Form form_ = Kernel;
};

class TARVWeightPoint3D {
public:
    // The origin with weight 1.
    TARVWeightPoint3D() = default;
    // cartesian true: p is the point and is stored as w p; false: p is
    // already weighted.
    TARVWeightPoint3D(const TARVPoint3D& p, double w, bool cartesian = true);

    // The point p / w; the weighted coordinates when w is 0.
    TARVPoint3D getPoint() const;
    TARVPoint3D getWeightedCoords() const { return TARVPoint3D(x_, y_, z_); }
    double getWeight() const { return w_; }
    void SetWeightedCoords(const TARVPoint3D& p) { x_ = p.x(); y_ = p.y(); z_ = p.z(); }
    void SetWeight(double w) { w_ = w; }
    // Transforms the point, keeping its weight.
    void Transform(const TARVMorph3D& m);

    TARVWeightPoint3D& operator+=(const TARVWeightPoint3D& o) { x_ += o.x_; y_ += o.y_; z_ += o.z_; w_ += o.w_; return *this; }
    TARVWeightPoint3D& operator*=(double s) { x_ *= s; y_ *= s; z_ *= s; w_ *= s; return *this; }
    friend TARVWeightPoint3D operator+(TARVWeightPoint3D a, const TARVWeightPoint3D& b) { return a += b; }
    friend TARVWeightPoint3D operator*(double s, TARVWeightPoint3D a) { return a *= s; }
    friend TARVWeightPoint3D operator*(TARVWeightPoint3D a, double s) { return a *= s; }
    friend bool operator==(const TARVWeightPoint3D& a, const TARVWeightPoint3D& b) {
        return a.x_ == b.x_ && a.y_ == b.y_ && a.z_ == b.z_ && a.w_ == b.w_;
    }

private:
    double x_ = 0.0, y_ = 0.0, z_ = 0.0, w_ = 1.0;
};

class TARVWeightPoint2D {
public:
    TARVWeightPoint2D() = default;
    TARVWeightPoint2D(const TARVPoint2D& p, double w, bool cartesian = true);
    TARVPoint2D getPoint() const;
    TARVPoint2D getWeightedCoords() const { return TARVPoint2D(x_, y_); }
    double getWeight() const { return w_; }
    void SetWeightedCoords(const TARVPoint2D& p) { x_ = p.x(); y_ = p.y(); }
    void SetWeight(double w) { w_ = w; }

    TARVWeightPoint2D& operator+=(const TARVWeightPoint2D& o) { x_ += o.x_; y_ += o.y_; w_ += o.w_; return *this; }
    TARVWeightPoint2D& operator*=(double s) { x_ *= s; y_ *= s; w_ *= s; return *this; }
    friend TARVWeightPoint2D operator+(TARVWeightPoint2D a, const TARVWeightPoint2D& b) { return a += b; }
    friend TARVWeightPoint2D operator*(double s, TARVWeightPoint2D a) { return a *= s; }
    friend TARVWeightPoint2D operator*(TARVWeightPoint2D a, double s) { return a *= s; }
    friend bool operator==(const TARVWeightPoint2D& a, const TARVWeightPoint2D& b) {
        return a.x_ == b.x_ && a.y_ == b.y_ && a.w_ == b.w_;
    }

private:
    double x_ = 0.0, y_ = 0.0, w_ = 1.0;
};

// A control polygon. Sums and products by a real act point by point, so a
// polygon can itself be the pole of a spline (a row of a net).
template <typename P>
class TARVPolygonT : public TARVDynamicArray<P> {
public:
    TARVPolygonT() = default;
    explicit TARVPolygonT(size_t n, const P& v = P()) : TARVDynamicArray<P>(n, v) {}

    TARVPolygonT& operator+=(const TARVPolygonT& o) {
        const size_t n = this->size() < o.size() ? this->size() : o.size();
        for (size_t i = 0; i < n; ++i) (*this)[i] += o[i];
        return *this;
    }
    TARVPolygonT& operator*=(double s) {
        for (auto& p : *this) p *= s;
        return *this;
    }
    friend TARVPolygonT operator+(TARVPolygonT a, const TARVPolygonT& b) { return a += b; }
    friend TARVPolygonT operator*(double s, TARVPolygonT a) { return a *= s; }
    friend TARVPolygonT operator*(TARVPolygonT a, double s) { return a *= s; }
};

using TARVPolygonWeight3D = TARVPolygonT<TARVWeightPoint3D>;
using TARVPolygonWeight2D = TARVPolygonT<TARVWeightPoint2D>;
// A control net: rows along u, row i holding the poles (i, 0..nV-1).
using TARVPolygonNetWeight3D = TARVPolygonT<TARVPolygonWeight3D>;
using TARVPolynetWeightPoint3D = TARVPolygonNetWeight3D;

// Base of every spline definition.
class TARVBSplineDef {
public:
    virtual ~TARVBSplineDef() = default;
    bool isPeriodic() const { return periodic_; }

protected:
    bool periodic_ = false;
};

// Knot partition, poles and periodic flag. A definition built with the
// closed flag over kernel-form data becomes periodic when its poles and knots
// wrap (the last poles repeat the first within Zr_Def::FuzzPos and the knots
// repeat by the period within the knot tolerance); its partition and poles
// are then held in periodic form. Data that does not wrap stays open. A
// partition already in periodic form makes a periodic definition whatever
// the flag. A default-made definition is empty (isEmpty).
template <typename P>
class TARVBSplineDefT : public TARVBSplineDef {
public:
    using Pole = P;
    using Polygon = TARVPolygonT<P>;

    TARVBSplineDefT() = default;
    TARVBSplineDefT(const Zr_Partition& knots, const Polygon& poles, bool closed);

    const Zr_Partition& knots() const { return knots_; }
    const Polygon& poles() const { return poles_; }
    Zr_Partition& knots() { return knots_; }
    Polygon& poles() { return poles_; }
    int degree() const { return knots_.degree(); }
    int numPoles() const { return poles_.GetSize(); }
    Zr_Domain domain() const { return knots_.domain(); }
    // No poles or an invalid partition.
    bool isEmpty() const;
    // The partition is valid, kernel or periodic form, and its pole count
    // matches; every weight is positive and every value finite.
    bool isValid() const;

    // Makes t (taken into the period) a break of multiplicity at least
    // min(r, p), keeping the curve (true, nothing changed, when it already
    // is); false when not periodic or invalid, for r < 1 or t not finite.
    bool insertPeriodicKnots(double t, int r);

protected:
    Zr_Partition knots_;
    Polygon poles_;
};

using TARVBSplineDef3D = TARVBSplineDefT<TARVWeightPoint3D>;
using TARVBSplineDef2D = TARVBSplineDefT<TARVWeightPoint2D>;
// A spline whose poles are net rows: a net seen in u.
using TARVBSplineDefPolygon3D = TARVBSplineDefT<TARVPolygonWeight3D>;

// A spline definition with evaluation (the translator derives its knot
// operations from it).
template <typename P>
class TARVBSplineT : public TARVBSplineDefT<P> {
public:
    using TARVBSplineDefT<P>::TARVBSplineDefT;
    TARVBSplineT() = default;
    TARVBSplineT(const TARVBSplineDefT<P>& d) : TARVBSplineDefT<P>(d) {}

    // The weighted (homogeneous) point at t and up to `order` derivatives of
    // it (order <= 3), into out[0..order]; a periodic spline takes t into
    // its period; others extrapolate the end spans. False when invalid (see
    // the checks in the note at the top) or t is not finite. No heap use for
    // point poles; polygon poles reuse the storage of out.
    bool evalHomogeneous(double t, int order, P* out) const;
};

using TARVBSpline3D = TARVBSplineT<TARVWeightPoint3D>;
using TARVBSpline2D = TARVBSplineT<TARVWeightPoint2D>;
using TARVBSplinePolygon3D = TARVBSplineT<TARVPolygonWeight3D>;

// Splitting utility over a copy of a non-periodic kernel-form spline.
template <typename P>
class TARVBSplineSplitUtilT {
public:
    explicit TARVBSplineSplitUtilT(const TARVBSplineDefT<P>& s) : spline_(s) {}
    const TARVBSplineDefT<P>& spline() const { return spline_; }
    // The spline restricted to d (clamped at both ends, same curve over d).
    // A periodic spline is opened at d.low first; d may then lie anywhere,
    // up to one period long. An empty definition when d is not finite, not
    // inside the domain (periodic: longer than the period), of no positive
    // length, or the spline is invalid.
    TARVBSplineDefT<P> subset(const Zr_Domain& d) const;

private:
    TARVBSplineDefT<P> spline_;
};

using TARVBSplineSplitUtilWeight3D = TARVBSplineSplitUtilT<TARVWeightPoint3D>;
using TARVBSplineSplitUtilPolygonWeight3D = TARVBSplineSplitUtilT<TARVPolygonWeight3D>;

// A B-spline surface net: u and v partitions, the weighted net (rows along
// u), closed flags and pole conditions per direction. Closed directions whose
// data wraps are periodic in that direction (as TARVBSplineDefT decides).
class TARVBSplineNetDef3D {
public:
    // Pole condition of a direction; the translator passes 4 (Free).
    enum Pole : int { Unknown = 0, Clamped = 1, Periodic = 2, Closed = 3, Free = 4 };

    TARVBSplineNetDef3D() = default;
    TARVBSplineNetDef3D(const Zr_Partition& u, const Zr_Partition& v, const TARVPolygonNetWeight3D& net,
                        bool uClosed, bool vClosed, int uPole = Free, int vPole = Free, bool flag = false);

    const Zr_Partition& uKnots() const { return u_; }
    const Zr_Partition& vKnots() const { return v_; }
    const TARVPolygonNetWeight3D& controlNet() const { return net_; }
    TARVPolygonNetWeight3D& controlNet() { return net_; }
    int uSize() const { return net_.GetSize(); }
    int vSize() const { return net_.GetSize() ? net_[0].GetSize() : 0; }
    bool isUPeriodic() const { return uPeriodic_; }
    bool isVPeriodic() const { return vPeriodic_; }
    int uPole() const { return uPole_; }
    int vPole() const { return vPole_; }
    bool isEmpty() const { return net_.GetSize() == 0; }
    // Both partitions valid, every row of vSize poles, counts matching,
    // weights positive, values finite.
    bool isValid() const;
    // The net seen in u: poles are rows, knots the u partition.
    TARVBSplineDefPolygon3D uSpline() const;
    // The weighted point at (u, v) and its partial derivatives up to order
    // (0..2) into out[0..5]: position, d/du, d/dv, d2/du2, d2/dudv, d2/dv2
    // (entries past the order are left alone). Periodic directions take the
    // parameter into their period. False when invalid. No heap use.
    bool evalHomogeneous(double u, double v, int order, TARVWeightPoint3D* out) const;

protected:
    Zr_Partition u_, v_;
    TARVPolygonNetWeight3D net_;
    bool uPeriodic_ = false, vPeriodic_ = false;
    int uPole_ = Free, vPole_ = Free;
    bool flag_ = false;
};

class TARVBSplineNetPoint3D : public TARVBSplineNetDef3D {
public:
    TARVBSplineNetPoint3D() = default;
    TARVBSplineNetPoint3D(const Zr_Partition& u, const Zr_Partition& v, const TARVPolygonNetWeight3D& net,
                          bool uClosed, bool vClosed, int uPole = Free, int vPole = Free)
        : TARVBSplineNetDef3D(u, v, net, uClosed, vClosed, uPole, vPole, false) {}
    // From a row spline (u partition and rows), the v periodic flag and the
    // v partition.
    TARVBSplineNetPoint3D(const TARVBSplineDefPolygon3D& rows, bool vPeriodic, const Zr_Partition& v);
};

// Closure tests and snapping of control polygons and nets.
struct TARVPolynetUtil {
    // First and last pole coincide within tol (Euclidean distance of the
    // points).
    static bool isPlgnClosed(const TARVPolygonWeight3D& poly, double tol);
    // First and last row coincide pole by pole within tol.
    static bool isUPlgnClosed(const TARVPolygonNetWeight3D& net, double tol);
    // In every row the first and last pole coincide within tol.
    static bool isVPlgnClosed(const TARVPolygonNetWeight3D& net, double tol);
    // Make the last pole (row; pole of each row) equal to the first.
    static void snapPlgn(TARVPolygonWeight3D& poly);
    static void snapUplgn(TARVPolygonNetWeight3D& net);
    static void snapVplgn(TARVPolygonNetWeight3D& net);
    static void snapUplgn(TARVBSplineNetDef3D& def) { snapUplgn(def.controlNet()); }
    static void snapVplgn(TARVBSplineNetDef3D& def) { snapVplgn(def.controlNet()); }
};

extern template class TARVBSplineDefT<TARVWeightPoint3D>;
extern template class TARVBSplineDefT<TARVWeightPoint2D>;
extern template class TARVBSplineDefT<TARVPolygonWeight3D>;
extern template class TARVBSplineT<TARVWeightPoint3D>;
extern template class TARVBSplineT<TARVWeightPoint2D>;
extern template class TARVBSplineT<TARVPolygonWeight3D>;
extern template class TARVBSplineSplitUtilT<TARVWeightPoint3D>;
extern template class TARVBSplineSplitUtilT<TARVWeightPoint2D>;
extern template class TARVBSplineSplitUtilT<TARVPolygonWeight3D>;
