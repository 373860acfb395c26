/*
 * Lets figures whose texels match byte for byte hold one heap array between them. Interning hashes
 * a figure's texels, looks for an equal array under that hash, and either drops the figure's own
 * copy for the pooled one or registers it with a count of 1. Releasing undoes this and frees the
 * array with its last reference. Three maps keyed by array address or hash carry the state, and
 * they must gain and lose an array together.
 */
#include "figures/outlines/FillPixelPool.h"

#include "figures/base/CFigure.h"
#include "figures/base/FigureHash.h"

#include <cstring>

FillPixelRegistry& FillPixelRegistry::Instance() {
    // Never destroyed (see the header).
    static auto* registry = new FillPixelRegistry;
    return *registry;
}

bool FillPixelRegistry::IsInterned(const FillPixelArray* pixels) const {
    return m_counts.find(pixels) != m_counts.end();
}

int FillPixelRegistry::CountOf(const FillPixelArray* pixels) const {
    auto it = m_counts.find(pixels);
    return it == m_counts.end() ? 0 : it->second;
}

FillPixelArray* FillPixelRegistry::AddReference(const FillPixelArray* pixels) {
    auto it = m_counts.find(pixels);
    if (it == m_counts.end()) return nullptr;
    ++it->second;
    // The cast only gives back the mutable pointer type; the array itself is not touched.
    return const_cast<FillPixelArray*>(pixels);
}

std::uint64_t HashFillPixels(const FillTexel* texels, std::int32_t rows, std::int32_t cols) {
    std::uint64_t h = figure_hash::kOffsetBasis;
    h = figure_hash::Step(h, cols);
    h = figure_hash::Step(h, rows);
    if (texels == nullptr || rows <= 0 || cols <= 0) return h;
    // Two floats per word, little-endian as they lie in memory.
    const std::size_t words = static_cast<std::size_t>(rows) * static_cast<std::size_t>(cols) * 2;
    // Copied through memcpy because a float array may not be read directly as 64-bit integers. A 2
    // x 3 picture has 6 texels, so 12 words or 96 bytes.
    const auto* bytes = reinterpret_cast<const unsigned char*>(texels);
    for (std::size_t i = 0; i < words; ++i) {
        std::uint64_t word;
        std::memcpy(&word, bytes + i * 8, 8);
        h = figure_hash::Step(h, word);
    }
    return h;
}

namespace {

// rows x cols when the array holds that many texels; otherwise 0.
std::size_t HeldTexels(const FillPixelArray* pixels, int rows, int cols) {
    if (pixels == nullptr || rows <= 0 || cols <= 0) return 0;
    // Widened before multiplying, as two large int sizes could overflow int.
    const unsigned long long n = static_cast<unsigned long long>(rows) * static_cast<unsigned long long>(cols);
    return n <= pixels->size() ? static_cast<std::size_t>(n) : 0;
}

} // namespace

std::uint64_t HashFillPixels(const CFigure& figure) {
    if (HeldTexels(figure.m_fillPixels, figure.m_fillRows, figure.m_fillCols) == 0) return 0;
    return HashFillPixels(figure.m_fillPixels->data(), figure.m_fillRows, figure.m_fillCols);
}

void FillPixelsIntern(CFigure& figure) {
    FillPixelArray* pixels = figure.m_fillPixels;
    const std::size_t n = HeldTexels(pixels, figure.m_fillRows, figure.m_fillCols);
    if (n == 0) return;
    FillPixelRegistry& pool = FillPixelRegistry::Instance();
    // Without this return a pooled array would find itself below, compare equal and be deleted
    // while still registered.
    if (pool.IsInterned(pixels)) return;

    const std::uint64_t h = HashFillPixels(figure);
    auto [first, last] = pool.m_byHash.equal_range(h);
    for (auto it = first; it != last; ++it) {
        FillPixelArray* pooled = it->second;
        // An equal hash only nominates a candidate. Equal sizes keep the memcmp within both
        // arrays, since n never exceeds the figure's own size.
        if (pooled->size() == pixels->size() &&
            std::memcmp(pooled->data(), pixels->data(), n * sizeof(FillTexel)) == 0) {
            delete pixels;
            figure.m_fillPixels = pooled;
            ++pool.m_counts[pooled];
            return;
        }
    }
    pool.m_counts.emplace(pixels, 1);
    pool.m_byHash.emplace(h, pixels);
    // Remembered so that the release finds the m_byHash entry without hashing the texels again.
    pool.m_hashOf.emplace(pixels, h);
}

void FillPixelsRelease(CFigure& figure) {
    FillPixelArray* pixels = figure.m_fillPixels;
    if (pixels == nullptr) return;
    // Cleared first, so a second release of the same figure does nothing.
    figure.m_fillPixels = nullptr;

    FillPixelRegistry& pool = FillPixelRegistry::Instance();
    auto count = pool.m_counts.find(pixels);
    if (count == pool.m_counts.end()) {
        delete pixels;
        return;
    }
    // From 2 the count drops to 1 and the array stays; from 1 it reaches 0 and is unregistered.
    if (--count->second > 0) return;
    pool.m_counts.erase(count);
    auto hash = pool.m_hashOf.find(pixels);
    if (hash != pool.m_hashOf.end()) {
        auto [first, last] = pool.m_byHash.equal_range(hash->second);
        for (auto it = first; it != last; ++it)
            if (it->second == pixels) {
                // Matched by address, as different arrays can share a hash; the loop must stop
                // here because erase invalidates the iterator.
                pool.m_byHash.erase(it);
                break;
            }
        pool.m_hashOf.erase(hash);
    }
    // Freed once no map holds the address, which a later allocation may reuse.
    delete pixels;
}
