#include "figures/constraints/ConnectorRegistry.h"

#include <gtest/gtest.h>

#include <memory>

#include "figures/base/CFigure.h"
#include "figures/constraints/CConstraint.h"

namespace {

// A connector made and entered in the registry as the routing does.
CConstraint* Connect(CFigure& shape, CFigure& line, int end) {
    auto* c = new CConstraint(&shape, &line);
    c->MakeConnector(&shape, 0.5f, &line, end, 0);
    ConnectorRegistry()[&line].insert(c);
    line.AppendConstraint(c);
    return c;
}

TEST(ConnectorRegistry, TheLineEntryGoesWithItsLastConnector) {
    ASSERT_TRUE(ConnectorRegistry().empty());
    auto shape = std::make_unique<CFigure>();
    auto other = std::make_unique<CFigure>();
    auto line = std::make_unique<CFigure>();
    CConstraint* first = Connect(*shape, *line, 0);
    CConstraint* second = Connect(*other, *line, 1);
    ASSERT_EQ(ConnectorRegistry().at(line.get()).size(), 2u);

    // Destroyed alone: the entry stays while one connector is left.
    line->TakeConstraint(first).reset();
    ASSERT_EQ(ConnectorRegistry().count(line.get()), 1u);
    EXPECT_EQ(ConnectorRegistry().at(line.get()).count(second), 1u);
    line->TakeConstraint(second).reset();
    EXPECT_TRUE(ConnectorRegistry().empty());

    // Destroyed with the line, which deletes its own constraints.
    Connect(*shape, *line, 0);
    Connect(*other, *line, 1);
    line.reset();
    EXPECT_TRUE(ConnectorRegistry().empty());

    // Destroyed with a shape: the constraints that name it go.
    auto line2 = std::make_unique<CFigure>();
    Connect(*shape, *line2, 0);
    shape.reset();
    EXPECT_TRUE(ConnectorRegistry().empty());
    EXPECT_TRUE(line2->GetConstraints().empty());
}

TEST(ConnectorRegistry, OtherKindsAndResetLeaveItAlone) {
    CFigure line, shape;
    {
        CConstraint distance(&shape, &line);
        distance.m_kind = kDistance;
        ConnectorRegistry()[&line]; // an entry the routing would not make
    }
    EXPECT_EQ(ConnectorRegistry().count(&line), 1u);
    ResetConnectorRegistry();
    EXPECT_TRUE(ConnectorRegistry().empty());
    // A connector whose kind was overwritten still leaves.
    {
        CConstraint changed(&shape, &line);
        changed.MakeConnector(&shape, 0, &line, 1, 0);
        ConnectorRegistry()[&line].insert(&changed);
        changed.m_kind = kDistance;
    }
    EXPECT_TRUE(ConnectorRegistry().empty());
    // A connector that never joined leaves nothing behind.
    { CConstraint lone(&shape, &line); lone.MakeConnector(&shape, -1, &line, 0, 0); }
    EXPECT_TRUE(ConnectorRegistry().empty());
}

} // namespace
