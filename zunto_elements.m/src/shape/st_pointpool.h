// A pool of points that answers, for a point, the first point of the pool
// (in the order they were added) within a tolerance of it: the look-up of
// the vertex merges of bodies of wires. Points are filed in a grid of cells
// at least as wide as the tolerance, so a look-up visits the points of the
// 27 cells around the point instead of the whole pool; points whose cell
// cannot be numbered (non-finite or very far coordinates) are compared one
// by one.
#pragma once

#include "TARVGeom.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <map>
#include <vector>

class St_PointPool {
public:
    explicit St_PointPool(double tolerance);

    // The index of the first pool point within the tolerance of p
    // (TARVPoint::IsWithinTolerance), or -1.
    long find(const TARVPoint3D& p) const;
    // Appends the point and answers its index.
    long add(const TARVPoint3D& p);
    size_t size() const { return points_.size(); }

private:
    using Cell = std::array<int64_t, 3>;
    bool cellOf(const TARVPoint3D& p, Cell& cell) const;
    void matchIn(const std::vector<long>& indices, const TARVPoint3D& p, long& best) const;

    double tolerance_;
    double width_;
    std::vector<TARVPoint3D> points_;
    std::map<Cell, std::vector<long>> cells_;
    std::vector<long> loose_;
};
