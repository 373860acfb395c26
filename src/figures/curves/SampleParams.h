#pragma once
// The parameters of a curve's samples: a list of doubles that reads and
// writes as a std::vector<double>. A B-spline sampling leaves the list every
// curve of the same parameter range has (150 even steps and one entry more),
// so such a list is held once and shared by the curves that have it; the
// first write, or a read through a non-const curve, gives the curve a list
// of its own with the same values.

#include <cstddef>
#include <memory>
#include <vector>

class SampleParams {
public:
    SampleParams() = default;
    SampleParams(const SampleParams&) = default;
    SampleParams& operator=(const SampleParams&) = default;
    SampleParams(SampleParams&&) noexcept = default;
    SampleParams& operator=(SampleParams&&) noexcept = default;

    // count even steps from a to b (as FillUniform gives them) and last as
    // entry count, shared with the other curves whose list is the same bit
    // for bit.
    void ShareUniform(double a, double b, int count, double last);
    // The same with the entry after the steps as the list holds it now (0
    // when the list is shorter): what growing the list to count + 1 entries
    // and filling the steps would give.
    void ShareUniformKeepingLast(double a, double b, int count) {
        const double last = size() > static_cast<std::size_t>(count) ? List()[static_cast<std::size_t>(count)] : 0.0;
        ShareUniform(a, b, count, last);
    }
    bool IsShared() const { return shared_ != nullptr; }

    std::size_t size() const { return List().size(); }
    bool empty() const { return List().empty(); }
    const double& operator[](std::size_t i) const { return List()[i]; }
    double& operator[](std::size_t i) { return Own()[i]; }
    const double& front() const { return List().front(); }
    const double& back() const { return List().back(); }
    double& front() { return Own().front(); }
    double& back() { return Own().back(); }
    const double* data() const { return List().data(); }
    double* data() { return Own().data(); }
    std::vector<double>::const_iterator begin() const { return List().begin(); }
    std::vector<double>::const_iterator end() const { return List().end(); }
    void resize(std::size_t n) { Own().resize(n); }
    void clear() { Own().clear(); }

    friend bool operator==(const SampleParams& a, const SampleParams& b) { return a.List() == b.List(); }
    operator const std::vector<double>&() const { return List(); }
    operator std::vector<double>&() { return Own(); }

private:
    const std::vector<double>& List() const { return shared_ ? *shared_ : own_; }
    std::vector<double>& Own() {
        if (shared_) {
            own_ = *shared_;
            shared_.reset();
        }
        return own_;
    }

    std::vector<double> own_;
    std::shared_ptr<const std::vector<double>> shared_;
};
