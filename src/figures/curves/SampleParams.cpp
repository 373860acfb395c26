/*
 * Finds or makes the shared list for a range: a hit in the thread's ring of four recent lists is
 * shared again, a miss fills a new list and overwrites the oldest entry.
 */
#include "figures/curves/SampleParams.h"

#include <array>
#include <cstring>

#include "geometry/splines/BSpline.h"

namespace {

struct SharedList {
    double a = 0.0, b = 0.0, last = 0.0;
    int count = -1;
    std::shared_ptr<const std::vector<double>> list;
};

// Unlike ==, this tells 0.0 from -0.0 and lets a NaN match itself.
bool SameBits(double x, double y) {
    return std::memcmp(&x, &y, sizeof x) == 0;
}

} // namespace

void SampleParams::ShareUniform(double a, double b, int count, double last) {
    // The last few lists made: the curves of a file mostly share one range.
    thread_local std::array<SharedList, 4> kept;
    thread_local std::size_t next = 0;
    for (const SharedList& k : kept)
        if (k.list && k.count == count && SameBits(k.a, a) && SameBits(k.b, b) && SameBits(k.last, last)) {
            shared_ = k.list;
            own_ = std::vector<double>();
            return;
        }
    auto list =
        std::make_shared<std::vector<double>>(static_cast<std::size_t>(count < 1 ? 1 : count) + 1, 0.0);
    FillUniform(a, b, count, *list);
    // Set after the fill, so the final entry is last whatever FillUniform wrote.
    list->back() = last;
    kept[next] = SharedList{a, b, last, count, list};
    next = (next + 1) % kept.size();
    shared_ = std::move(list);
    own_ = std::vector<double>();
}
