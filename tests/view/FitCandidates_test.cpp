/*
 * Checks that the fit gives the same first-round result from a reduced set of box corners as from
 * all of them. The fixture builds the full corner list, projects points to device pixels and
 * replays the first round, which finds the extremes and keeps the points near them. Random boxes
 * then go through both routes under several views, zooms and map modes, and the two rounds must
 * agree exactly. A second test sets up conditions under which no corner may be dropped and
 * compares counts alone.
 */
#include "view/FitCandidates.h"

#include "geometry/CVector.h"
#include "geometry/ViewState.h"
#include "platform/gdi/CDC.h"
#include "view/view_fixture.h"

#include <random>

namespace {

class FitCandidatesTest : public ViewFixture {
protected:
    // Each box's corners, each once, in corner order.
    static std::vector<CVector> EveryCorner(const std::vector<FitBox>& boxes) {
        std::vector<CVector> corners;
        for (const FitBox& b : boxes) {
            // Duplicates are looked for from this index on, so a corner shared by two different
            // boxes stays in the list twice.
            const std::size_t first = corners.size();
            for (int i = 0; i < 8; ++i) {
                // The three low bits of i pick the upper or lower end on x, y and z: i = 5 (binary
                // 101) gives hi x, lo y, hi z. On a flat axis both ends coincide, so a flat box
                // yields four corners and a point one.
                const CVector c(i & 1 ? b.hi[0] : b.lo[0], i & 2 ? b.hi[1] : b.lo[1], i & 4 ? b.hi[2] : b.lo[2], 1.0);
                bool seen = false;
                for (std::size_t j = first; j < corners.size(); ++j)
                    seen = seen || (corners[j].x == c.x && corners[j].y == c.y && corners[j].z == c.z);
                if (!seen) corners.push_back(c);
            }
        }
        return corners;
    }
    static std::vector<CPoint> Device(const std::vector<CVector>& points, CDC& dc) {
        std::vector<CPoint> out;
        for (const CVector& p : points) {
            CPoint q = p.ToScreenPoint();
            dc.LPtoDP(&q);
            out.push_back(q);
        }
        return out;
    }
    // The first round of the fit: the extremes and the points it keeps.
    struct Round {
        int minX = 0, maxX = 0, minY = 0, maxY = 0;
        std::vector<CPoint> kept;
    };
    static Round FirstRound(const std::vector<CPoint>& device) {
        Round r;
        r.minX = r.minY = INT32_MAX;
        r.maxX = r.maxY = INT32_MIN;
        for (CPoint p : device) {
            r.minX = std::min(r.minX, p.x), r.maxX = std::max(r.maxX, p.x);
            r.minY = std::min(r.minY, p.y), r.maxY = std::max(r.maxY, p.y);
        }
        // The margin is the larger of a fixed pixel count and a share of the span, so a tiny
        // drawing still has a band of points to keep.
        const double mx = std::max(kFitMarginPixels, double(r.maxX - r.minX) * kFitMarginShare);
        const double my = std::max(kFitMarginPixels, double(r.maxY - r.minY) * kFitMarginShare);
        for (CPoint p : device)
            if (p.x <= r.minX + mx || p.x >= r.maxX - mx || p.y <= r.minY + my || p.y >= r.maxY - my)
                r.kept.push_back(p);
        return r;
    }
};

// Boxes of a scale about a centre: flat ones, solid ones, points and lines.
std::vector<FitBox> RandomBoxes(std::mt19937& random, int n, double centre, double spread) {
    std::uniform_real_distribution<double> at(centre - spread, centre + spread), size(0.0, spread / 20);
    std::vector<FitBox> boxes;
    for (int i = 0; i < n; ++i) {
        FitBox b;
        for (int c = 0; c < 3; ++c) {
            b.lo[c] = at(random);
            // The flat axis moves with i: x for i = 0, none for i = 1, z for i = 2, y for i = 3.
            const int kind = (i + c) % 4;
            b.hi[c] = kind == 0 ? b.lo[c] : b.lo[c] + size(random);
        }
        if (i % 3 == 0) b.hi[2] = b.lo[2] = 0.0;
        boxes.push_back(b);
    }
    return boxes;
}

TEST_F(FitCandidatesTest, TheFirstRoundKeepsTheSameExtremesAndPointsAsEveryCorner) {
    Show(640, 480);
    struct Row {
        int preset;
        double zoom, centre, spread;
        int mapMode;
    };
    const Row rows[] = {
        {6, 1.0, 0, 500, MM_TEXT},   {7, 20.0, 300, 20000, MM_TEXT}, {8, 0.025, -50, 3, MM_TEXT},
        {9, 1.0, 1e5, 1e5, MM_TEXT}, {6, 0.3, 0, 800, MM_LOMETRIC},  {2, 1.0, 0, 500, MM_TEXT},
        {6, 1e4, 0, 1e7, MM_TEXT},
    };
    // The generator runs on from row to row, so the rows get different boxes while the seed keeps
    // a run repeatable.
    std::mt19937 random(7);
    for (const Row& row : rows) {
        SCOPED_TRACE(row.preset);
        SCOPED_TRACE(row.spread);
        view->OnStandardView(row.preset);
        drawing.SetViewScale(row.zoom);
        const std::vector<FitBox> boxes = RandomBoxes(random, 3000, row.centre, row.spread);
        auto dc = view->GetPreparedDC();
        dc->SetMapMode(row.mapMode);
        dc->SetViewportOrg(17, -5);
        const std::vector<CVector> every = EveryCorner(boxes);
        const std::vector<CVector> candidates = FitCorners(boxes, *dc);
        // Equal results would also come from returning all corners; this demands that more than
        // half are dropped.
        EXPECT_LT(candidates.size(), every.size() / 2);
        const Round all = FirstRound(Device(every, *dc)), some = FirstRound(Device(candidates, *dc));
        EXPECT_EQ(some.minX, all.minX);
        EXPECT_EQ(some.maxX, all.maxX);
        EXPECT_EQ(some.minY, all.minY);
        EXPECT_EQ(some.maxY, all.maxY);
        // The vectors compare element by element, so the candidates must keep corner order and
        // repeated pixels too.
        EXPECT_EQ(some.kept, all.kept);

        // The batch projection gives each point's own pixel.
        std::vector<CPoint> batch(every.size());
        ToScreenPoints(every.data(), every.size(), batch.data());
        for (std::size_t i = 0; i < every.size(); ++i) ASSERT_EQ(batch[i], every[i].ToScreenPoint()) << i;
    }
}

TEST_F(FitCandidatesTest, WithoutABoundEveryCornerStays) {
    Show(640, 480);
    view->OnStandardView(6);
    std::mt19937 random(3);
    std::vector<FitBox> boxes = RandomBoxes(random, 200, 0, 500);
    const std::size_t every = EveryCorner(boxes).size();
    {
        GetViewState().Perspective = true;
        auto dc = view->GetPreparedDC();
        EXPECT_EQ(FitCorners(boxes, *dc).size(), every);
        // Reset here so that the blocks below each test their own condition.
        GetViewState().Perspective = false;
    }
    {
        auto dc = view->GetPreparedDC();
        XFORM turn;
        // A nonzero eM12 makes device y depend on x as well. Win32 accepts a world transform only
        // in GM_ADVANCED, hence the mode is set first.
        turn.eM12 = 0.5f;
        dc->SetGraphicsMode(GM_ADVANCED);
        dc->SetWorldTransform(turn);
        EXPECT_EQ(FitCorners(boxes, *dc).size(), every);
    }
    {
        // Far beyond the pixel range, and a point without a finite value.
        boxes.push_back({{1e12, 0, 0}, {1e12, 1, 0}});
        // This box is flat in x and z, so it adds two corners to the count taken earlier.
        auto dc = view->GetPreparedDC();
        EXPECT_EQ(FitCorners(boxes, *dc).size(), every + 2);
        boxes.back() = {{0, NAN, 0}, {1, NAN, 0}};
        // NAN is unequal to itself, so y counts as two ends: 2 x 2 x 1 = 4 corners in place of the
        // far box's two.
        EXPECT_EQ(FitCorners(boxes, *dc).size(), every + 4);
    }
}

} // namespace
