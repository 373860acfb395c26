#pragma once
// A curve's built points: a list of CVector4 that reads and writes as a
// std::vector<CVector4>. A curve sampled from basis rows that other curves
// share may hold those rows and its control points instead of the points:
// the first read or write makes the points from them, bit for bit those the
// build would have made, so that a curve nothing reads the points of (one
// just imported, say) keeps its few control points alone.

#include <cstddef>
#include <memory>
#include <vector>

#include "geometry/CVector.h"
#include "geometry/splines/BSplineEvaluation.h"
#include "mesh/NotedGeometry.h"

class CurveSamples {
public:
    CurveSamples() = default;
    CurveSamples& operator=(const std::vector<CVector4>& points) {
        pending_.reset();
        points_ = points;
        return *this;
    }
    CurveSamples& operator=(std::vector<CVector4>&& points) {
        pending_.reset();
        points_ = std::move(points);
        return *this;
    }

    // The points of each row of rows over the control points (rational or
    // not, as CurveBasisRows::Point takes them), made when first asked for.
    void Defer(std::shared_ptr<const CurveBasisRows> rows, const std::vector<CVector>& control,
               bool rational);
    bool IsDeferred() const { return pending_ != nullptr; }
    // The same points made now.
    void Sample(const CurveBasisRows& rows, const std::vector<CVector>& control, bool rational);
    // Point i (below size()), read without making the list.
    CVector4 Point(std::size_t i) const;

    std::size_t size() const { return pending_ ? pending_->rows->Size() : points_.size(); }
    bool empty() const { return size() == 0; }
    const CVector4& operator[](std::size_t i) const { return List()[i]; }
    CVector4& operator[](std::size_t i) { return Own()[i]; }
    const CVector4& front() const { return List().front(); }
    const CVector4& back() const { return List().back(); }
    CVector4& front() { return Own().front(); }
    CVector4& back() { return Own().back(); }
    const CVector4* data() const { return List().data(); }
    CVector4* data() { return Own().data(); }
    std::vector<CVector4>::const_iterator begin() const { return List().begin(); }
    std::vector<CVector4>::const_iterator end() const { return List().end(); }
    std::vector<CVector4>::iterator begin() { return Own().begin(); }
    std::vector<CVector4>::iterator end() { return Own().end(); }
    void resize(std::size_t n) { Own().resize(n); }
    void clear() {
        pending_.reset();
        points_.clear();
    }

    operator const std::vector<CVector4>&() const { return List(); }
    operator std::vector<CVector4>&() { return Own(); }
    const std::vector<CVector4>& Vector() const { return List(); }
    std::vector<CVector4>& Vector() { return Own(); }

private:
    struct Pending {
        std::shared_ptr<const CurveBasisRows> rows;
        std::vector<CVector> control;
        bool rational = false;
    };
    const std::vector<CVector4>& List() const {
        if (pending_) Make();
        return points_;
    }
    std::vector<CVector4>& Own() {
        if (pending_) Make();
        return points_;
    }
    // Reads that make the list change no value: the list is what it stands for.
    void Make() const;

    mutable std::vector<CVector4> points_;
    mutable std::shared_ptr<const Pending> pending_;
};
