/*
 * Checks that figures with equal fill pixels end up pointing at one array, counted per user in the
 * process-wide FillPixelRegistry. Arrays go in through ReplaceFillPixels, which takes ownership of
 * the buffer, checks it against the given rows and columns, and advances the fill revision. The
 * hash covers the shape and the texels inside it, while sharing also needs equal array lengths.
 */
#include "figures/outlines/FillPixelPool.h"

#include "figures/base/CFigure.h"
#include "figures/base/FigureHash.h"
#include "figures/figure_probe.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstring>

namespace {

// Texel i is {value, value + 1, i, 255}, so two calls with the same arguments give equal bytes in
// separate allocations. Equal pointers later can therefore only come from pooling.
std::unique_ptr<FillPixelArray> Texels(std::size_t n, float value) {
    auto pixels = std::make_unique<FillPixelArray>(n);
    for (std::size_t i = 0; i < n; ++i) (*pixels)[i] = {value, value + 1, static_cast<float>(i), 255};
    return pixels;
}

TEST(FillPixelPool, EqualPixelsShareOneArray) {
    FillPixelRegistry& pool = FillPixelRegistry::Instance();
    // The registry is a singleton that may already hold arrays, so sizes are compared with this
    // count and not with zero.
    const std::size_t before = pool.Size();
    auto a = std::make_unique<FigureProbe>();
    auto b = std::make_unique<FigureProbe>();
    ASSERT_TRUE(a->ReplaceFillPixels(Texels(6, 1), 2, 3));
    ASSERT_TRUE(b->ReplaceFillPixels(Texels(6, 1), 2, 3));
    const FillPixelArray* shared = a->GetFillPixels();
    EXPECT_EQ(b->GetFillPixels(), shared);
    EXPECT_EQ(pool.CountOf(shared), 2);
    EXPECT_EQ(pool.Size(), before + 1);

    FillPixelsIntern(*a); // already pooled: no change
    EXPECT_EQ(pool.CountOf(shared), 2);

    a.reset();
    EXPECT_EQ(pool.CountOf(shared), 1);
    // Texel 5 carries its index in b, so 5 shows the array outlived its first user.
    EXPECT_EQ((*b->GetFillPixels())[5].b, 5.0f);
    b.reset();
    EXPECT_EQ(pool.Size(), before);
}

TEST(FillPixelPool, DifferentPixelsOrSizesStaySeparate) {
    FillPixelRegistry& pool = FillPixelRegistry::Instance();
    FigureProbe a, b, c;
    ASSERT_TRUE(a.ReplaceFillPixels(Texels(6, 1), 2, 3));
    ASSERT_TRUE(b.ReplaceFillPixels(Texels(6, 2), 2, 3));
    ASSERT_TRUE(c.ReplaceFillPixels(Texels(6, 1), 3, 2)); // same bytes, other shape
    EXPECT_NE(a.GetFillPixels(), b.GetFillPixels());
    EXPECT_NE(a.GetFillPixels(), c.GetFillPixels());
    EXPECT_EQ(pool.CountOf(a.GetFillPixels()), 1);
    EXPECT_NE(HashFillPixels(a), HashFillPixels(c));

    // An array longer than rows x cols is shared only with one of its own size.
    FigureProbe d;
    // The first six texels equal those of a, so the hashes agree, yet the lengths 8 and 6 keep the
    // arrays apart: an equal hash alone is no match.
    ASSERT_TRUE(d.ReplaceFillPixels(Texels(8, 1), 2, 3));
    EXPECT_NE(d.GetFillPixels(), a.GetFillPixels());
    EXPECT_EQ(HashFillPixels(d), HashFillPixels(a));
}

TEST(FillPixelPool, BadSizesAreRefused) {
    FigureProbe f;
    ASSERT_TRUE(f.ReplaceFillPixels(Texels(4, 1), 2, 2));
    struct Case {
        std::size_t allocated;
        int rows;
        int cols;
    };
    // In turn: no rows, a negative count, 3 texels for 4 cells, and two products that overflow int
    // (INT_MIN * -1 is 2^31).
    for (Case c : {Case{4, 0, 4}, Case{4, 4, -1}, Case{3, 2, 2}, Case{4, INT_MAX, INT_MAX}, Case{4, INT_MIN, -1}}) {
        // A refused call also clears what the figure held; the first case starts from a valid 2 x
        // 2 fill.
        EXPECT_FALSE(f.ReplaceFillPixels(Texels(c.allocated, 1), c.rows, c.cols)) << c.rows << " x " << c.cols;
        EXPECT_EQ(f.GetFillPixels(), nullptr);
        EXPECT_EQ(f.GetFillRows(), 0);
        EXPECT_EQ(f.GetFillCols(), 0);
        EXPECT_EQ(HashFillPixels(f), 0u);
    }
    FillPixelsIntern(f); // nothing to intern
    FillPixelsRelease(f);
}

TEST(FillPixelPool, HashIsWordWiseFnv1a) {
    FillPixelArray one(1);
    one[0] = {1.0f, 2.0f, 3.0f, 4.0f};
    std::uint64_t h = figure_hash::kOffsetBasis;
    h = (h ^ 1u) * figure_hash::kPrime; // cols
    h = (h ^ 1u) * figure_hash::kPrime; // rows
    std::uint64_t words[2];
    std::memcpy(words, one.data(), 16);
    h = (h ^ words[0]) * figure_hash::kPrime;
    h = (h ^ words[1]) * figure_hash::kPrime;
    EXPECT_EQ(HashFillPixels(one.data(), 1, 1), h);
    // Counts are sign-extended words.
    std::uint64_t negative = figure_hash::kOffsetBasis;
    negative = (negative ^ 0xFFFFFFFFFFFFFFFFull) * figure_hash::kPrime;
    negative = (negative ^ 0ull) * figure_hash::kPrime;
    // Rows 0 and cols -1 differ, so this also fixes the order, cols first, which the 1 x 1 case
    // cannot show.
    EXPECT_EQ(HashFillPixels(nullptr, 0, -1), negative);
}

TEST(FillPixelPool, EveryChangeAdvancesTheRevisionAndDropsTheImage) {
    FigureProbe f;
    f.Rare().fillImage = std::make_shared<CImageFile>();
    const std::int64_t r0 = f.GetFillRevision();
    ASSERT_TRUE(f.ReplaceFillPixels(Texels(1, 1), 1, 1, true)); // made from the fill image
    EXPECT_NE(f.Rare().fillImage, nullptr);
    const std::int64_t r1 = f.GetFillRevision();
    EXPECT_NE(r1, r0);
    ASSERT_TRUE(f.ReplaceFillPixels(Texels(1, 2), 1, 1));
    EXPECT_EQ(f.Rare().fillImage, nullptr);
    EXPECT_NE(f.GetFillRevision(), r1);
    // A null array is accepted as a removal, and the 5 x 5 given with it is ignored.
    ASSERT_TRUE(f.ReplaceFillPixels(nullptr, 5, 5));
    EXPECT_EQ(f.GetFillRows(), 0);
}

} // namespace
