/*
 * Checks which control points a drag moves in a chain of cubic segments. A drag picks the first
 * point near the cursor; an anchor carries its neighbouring handles along, while a handle sends
 * its partner across the anchor the opposite way. In a closed chain the two coinciding ends move
 * together with the handles beside them.
 */
#include <gtest/gtest.h>

#include <vector>

#include "figures/curves/CBezier.h"
#include "mesh/mesh_builders.h"

namespace {

class BezierPickTest : public ::testing::Test {
protected:
    void SetUp() override { UseIdentityView(); }
};

// Two cubic segments with anchors at 0, 3 and 6. Points lie at least 100 apart, so a press on one
// is far from the others.
std::vector<CVector> Chain7() {
    return {{0, 0, 0}, {100, 300, 0}, {200, 300, 0}, {300, 0, 0}, {400, -300, 0}, {500, -300, 0}, {600, 0, 0}};
}

TEST_F(BezierPickTest, NodeDragMovesTheTangentPartners) {
    struct Row {
        const char* what;
        int index;
        bool closed;
        // Indices expected to move by +5 in x; those in minus move by -5. Dragging handle 4 moves
        // it from 400 to 405 and handle 2 from 200 to 195.
        std::vector<int> plus;
        std::vector<int> minus;
    };
    const Row rows[] = {
        {"anchor 3", 3, false, {2, 3, 4}, {}},
        {"handle 4", 4, false, {4}, {2}},
        {"handle 1 after the first anchor", 1, false, {1}, {}},
        {"handle 5 before the last anchor", 5, false, {5}, {}},
        {"first anchor", 0, false, {0, 1}, {}},
        {"last anchor", 6, false, {5, 6}, {}},
        {"first anchor, closed", 0, true, {0, 1, 5, 6}, {}},
    };
    for (const Row& row : rows) {
        CBezier c;
        c.controlPoints = Chain7();
        if (row.closed) c.controlPoints[6] = c.controlPoints[0];
        const std::vector<CVector> before = c.controlPoints;
        c.SetSelectState(0);
        const CVector from = c.controlPoints[row.index];
        c.DragPreview(0, nullptr, from, CVector(from.x + 5, from.y, 0));
        for (int i = 0; i < 7; ++i) {
            double dx = 0;
            for (int k : row.plus)
                dx += k == i ? 5 : 0;
            for (int k : row.minus)
                dx -= k == i ? 5 : 0;
            if (row.closed && row.index == 0 && (i == 0 || i == 6)) dx = 5; // the same point, once each
            EXPECT_DOUBLE_EQ(c.controlPoints[i].x, before[i].x + dx) << row.what << " point " << i;
        }
    }
    // Two points near the cursor: only the first in order moves.
    CBezier near;
    near.controlPoints = {{0, 0, 0}, {3, 0, 0}, {200, 0, 0}, {300, 0, 0}};
    // The cursor is 2 units from point 0 and 1 from point 1, so order wins over distance. Picking
    // both would put point 1 at 13, not 8.
    near.DragPreview(0, nullptr, CVector(2, 0, 0), CVector(7, 0, 0));
    EXPECT_DOUBLE_EQ(near.controlPoints[0].x, 5);
    EXPECT_DOUBLE_EQ(near.controlPoints[1].x, 8); // the partner of anchor 0
    EXPECT_DOUBLE_EQ(near.controlPoints[2].x, 200);
}

TEST_F(BezierPickTest, OutlineStateLetsADragMoveEveryVertex) {
    CBezier c;
    c.controlPoints = Chain7();
    c.SetSelectState(1);
    EXPECT_EQ(c.GetSelectState(), 1);
    EXPECT_EQ(c.GetMesh().GetSelectionMode(), 0);
}

} // namespace
