/*
 * Answers look-ups in a growing pool of points, where the lowest index wins. Adding files an index
 * under a grid cell, or in the loose list when there is none, and a look-up must search both.
 */
#include "st_pointpool.h"

#include <algorithm>
#include <cmath>

namespace {
// Cells numbered beyond this stay exact in a double and far from overflow.
constexpr double kMaxCell = 4.0e15;
} // namespace

// The floor of 1e-6 keeps the division in cellOf valid for a zero, negative or NaN tolerance.
St_PointPool::St_PointPool(double tolerance)
    : tolerance_(tolerance), width_(std::max(tolerance > 0.0 ? tolerance : 0.0, 1e-6)) {}

bool St_PointPool::cellOf(const TARVPoint3D& p, Cell& cell) const {
    for (int i = 0; i < 3; ++i) {
        // Floor, not truncation: with width 0.01, -0.005 falls in cell -1 and 0.005 in cell 0.
        const double c = std::floor(p[i] / width_);
        // Tested before the cast, which is undefined for values int64_t cannot hold.
        if (!std::isfinite(c) || std::fabs(c) > kMaxCell) return false;
        cell[static_cast<size_t>(i)] = static_cast<int64_t>(c);
    }
    return true;
}

void St_PointPool::matchIn(const std::vector<long>& indices, const TARVPoint3D& p, long& best) const {
    for (long i : indices) {
        // Lists ascend because add appends growing indices, so nothing later can beat best.
        if (best >= 0 && i >= best) break;
        if (TARVPoint::IsWithinTolerance(points_[static_cast<size_t>(i)], p, tolerance_)) best = i;
    }
}

long St_PointPool::find(const TARVPoint3D& p) const {
    long best = -1;
    // The loose points may lie anywhere; a point in a cell is met through
    // its neighbours only.
    matchIn(loose_, p, best);
    Cell cell;
    if (!cellOf(p, cell)) {
        // Compare with every point.
        for (size_t i = 0; i < points_.size(); ++i) {
            const long k = static_cast<long>(i);
            // Stops at a loose match already found, since only a lower index would replace it.
            if (best >= 0 && k >= best) break;
            if (TARVPoint::IsWithinTolerance(points_[i], p, tolerance_)) best = k;
        }
        return best;
    }
    for (int64_t dx = -1; dx <= 1; ++dx)
        for (int64_t dy = -1; dy <= 1; ++dy)
            for (int64_t dz = -1; dz <= 1; ++dz) {
                const auto it = cells_.find(Cell{cell[0] + dx, cell[1] + dy, cell[2] + dz});
                if (it != cells_.end()) matchIn(it->second, p, best);
            }
    return best;
}

long St_PointPool::add(const TARVPoint3D& p) {
    const long index = static_cast<long>(points_.size());
    points_.push_back(p);
    Cell cell;
    if (cellOf(p, cell)) cells_[cell].push_back(index);
    else loose_.push_back(index);
    return index;
}
