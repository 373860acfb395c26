#pragma once
// The fill pixels of picture-filled figures and the process-wide pool that
// lets figures with equal pixels share one array, counted by reference.
//
// An array is private to the one figure that holds it until it is interned;
// from then on it belongs to the pool, which frees it with its last reference.
// A figure never frees an interned array itself: it releases it.

#include <cstddef>
#include <cstdint>
#include <unordered_map>
#include <vector>

class CFigure;

// One texel: red, green, blue and alpha on a 0..255 scale (16 bytes).
struct FillTexel {
    float r = 0.0f;
    float g = 0.0f;
    float b = 0.0f;
    float a = 0.0f;
};
static_assert(sizeof(FillTexel) == 16, "a texel is four floats");

// Texels row by row, first row first. The vector's size is the array's
// allocated size, which may exceed rows x cols but never falls short of it in
// a figure (CFigure::ReplaceFillPixels refuses a shorter array).
using FillPixelArray = std::vector<FillTexel>;

// The pool: interned arrays with their reference counts and content hashes.
// Created on first use and never destroyed, so figures that die during exit
// can still release into it. User-interface thread only.
class FillPixelRegistry {
public:
    static FillPixelRegistry& Instance();

    bool IsInterned(const FillPixelArray* pixels) const;
    // The array's reference count; 0 for an array that is not interned.
    int CountOf(const FillPixelArray* pixels) const;
    // Number of interned arrays.
    std::size_t Size() const { return m_counts.size(); }

    // One more reference to an interned array; null (and nothing counted) for
    // an array the pool does not hold.
    FillPixelArray* AddReference(const FillPixelArray* pixels);

private:
    FillPixelRegistry() = default;

    friend void FillPixelsIntern(CFigure& figure);
    friend void FillPixelsRelease(CFigure& figure);

    std::unordered_map<const FillPixelArray*, int> m_counts;
    std::unordered_multimap<std::uint64_t, FillPixelArray*> m_byHash;
    std::unordered_map<const FillPixelArray*, std::uint64_t> m_hashOf;
};

// FNV-1a (word-wise) over cols, rows and the first rows x cols texels read as
// little-endian 64-bit words. The caller makes sure the array holds them.
std::uint64_t HashFillPixels(const FillTexel* texels, std::int32_t rows, std::int32_t cols);
// The content hash of the figure's fill pixels; 0 without pixels or with a
// size the array does not hold.
std::uint64_t HashFillPixels(const CFigure& figure);

// Puts the figure's array into the pool, or swaps it for an equal pooled one
// (same allocated size, same bytes). Nothing without pixels, with rows or cols
// of 0 or less, for an array already pooled, or for an array shorter than
// rows x cols (which stays private).
void FillPixelsIntern(CFigure& figure);
// Gives up the figure's array: a private one is freed, a pooled one loses a
// reference and is freed at 0. The figure's pointer becomes null; rows and
// cols are the caller's to reset.
void FillPixelsRelease(CFigure& figure);
