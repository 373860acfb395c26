/*
 * Makes curve points from basis rows through one helper, either at once in Sample or later in
 * Make, so both routes give the same values. While pending_ is set, points_ is empty and must not
 * be read directly.
 */
#include "figures/curves/CurveSamples.h"

#include <utility>

namespace {

std::vector<CVector4> PointsOf(const CurveBasisRows& rows, const std::vector<CVector>& control, bool rational) {
    std::vector<CVector4> points(rows.Size());
    for (std::size_t j = 0; j < points.size(); ++j)
        points[j] = rows.Point(j, control, rational);
    return points;
}

} // namespace

void CurveSamples::Defer(std::shared_ptr<const CurveBasisRows> rows, const std::vector<CVector>& control,
                         bool rational) {
    auto pending = std::make_shared<Pending>();
    pending->rows = std::move(rows);
    pending->control = control;
    pending->rational = rational;
    pending_ = std::move(pending);
    // Swapping gives the old storage back, which clear() would keep.
    std::vector<CVector4>().swap(points_);
}

CVector4 CurveSamples::Point(std::size_t i) const {
    if (!pending_) return points_[i];
    return pending_->rows->Point(i, pending_->control, pending_->rational);
}

void CurveSamples::Sample(const CurveBasisRows& rows, const std::vector<CVector>& control, bool rational) {
    pending_.reset();
    points_ = PointsOf(rows, control, rational);
}

void CurveSamples::Make() const {
    // pending_ must be set here; it is released last because pending refers into it.
    const Pending& pending = *pending_;
    points_ = PointsOf(*pending.rows, pending.control, pending.rational);
    pending_.reset();
}
