#pragma once
// The 64-bit FNV-1a hash of the figures' caches (fill pixels, fill bitmaps,
// outline paths). A step takes either one byte or one whole 64-bit word: words
// are hashed word-wise, in one step each, not byte by byte.

#include <cstdint>

namespace figure_hash {

inline constexpr std::uint64_t kOffsetBasis = 14695981039346656037ull;
inline constexpr std::uint64_t kPrime = 1099511628211ull;

inline std::uint64_t Step(std::uint64_t hash, std::uint64_t value) {
    return (hash ^ value) * kPrime;
}

// An int widened with its sign, as the hashes take counts and sizes.
inline std::uint64_t Step(std::uint64_t hash, std::int32_t value) {
    return Step(hash, static_cast<std::uint64_t>(static_cast<std::int64_t>(value)));
}

inline std::uint64_t StepByte(std::uint64_t hash, std::uint8_t byte) {
    return (hash ^ byte) * kPrime;
}

} // namespace figure_hash
