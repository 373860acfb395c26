#include <gtest/gtest.h>

#include "figures/base/CInter.h"
#include "figures/block_parts.h"
#include "mesh/mesh_builders.h"

namespace {

TEST(CInter, FigureBoxInsideSelection) {
    UseIdentityView();
    // The band covers (0, 0) to (100, 100).
    auto band = SquarePart(0, 0, 100);
    const struct {
        const char* what;
        double x, y, s;
        bool inside;
    } cases[] = {
        {"inside", 10, 10, 20, true},
        {"sharing the band's edges", 0, 0, 50, true},
        {"the band itself", 0, 0, 100, true},
        {"crossing the border", 90, 10, 20, false},
        {"outside", 200, 200, 10, false},
        {"touching from outside", 100, 0, 10, false},
    };
    for (const auto& c : cases) {
        auto figure = SquarePart(c.x, c.y, c.s);
        EXPECT_EQ(CInter::FigureBoxInsideSelection(figure.get(), band.get()), c.inside) << c.what;
    }
    // Less than a pixel apart, the boxes look alike on the screen.
    auto nearEdge = SquarePart(0.2, 0.2, 99.9);
    EXPECT_TRUE(CInter::FigureBoxInsideSelection(nearEdge.get(), band.get()));

    // An empty box lies inside nothing; nothing lies inside an empty band.
    CFigure empty;
    CInter inter;
    EXPECT_FALSE(inter.FigureBoxInsideSelection(&empty, band.get()));
    EXPECT_FALSE(inter.FigureBoxInsideSelection(band.get(), &empty));
    EXPECT_FALSE(inter.FigureBoxInsideSelection(nullptr, band.get()));
}

} // namespace
