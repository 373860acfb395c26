/*
 * Checks how command states held in a registry reach Qt actions and a text callback, and how
 * triggering an action runs a handler. An update pass asks the registry for the state of each
 * added id and returns how many targets it wrote. The second test covers requests that are put off
 * until the event loop runs.
 */
#include "platform/commands/command_actions.h"

#include <QAction>
#include <QCoreApplication>
#include <gtest/gtest.h>

namespace {

TEST(CommandActions, UpdatePassWritesOnlyChangedStates) {
    CommandRegistry registry;
    CommandActions actions(registry);
    QAction save, grid, layer, clock;
    actions.Add(1, &save);
    actions.Add(2, &grid);
    actions.Add(3, &layer);
    std::vector<std::string> texts;
    actions.AddTarget(4, [&](const CommandState& state) { texts.push_back(state.text.value_or("")); });

    bool gridOn = false;
    int saves = 0;
    registry.AddHandler(CommandLevel::Document, 1, [&] { ++saves; });
    registry.AddHandler(CommandLevel::View, 2, [&] { gridOn = !gridOn; });
    registry.AddUpdateHandler(CommandLevel::View, 2, [&](CommandUpdate& ui) { ui.SetCheck(gridOn ? 1 : 0); });
    registry.AddUpdateHandler(CommandLevel::Frame, 4, [](CommandUpdate& ui) { ui.SetText("12:00"); });

    EXPECT_EQ(actions.UpdatePass(), 4); // everything once
    EXPECT_TRUE(save.isEnabled());
    EXPECT_FALSE(layer.isEnabled()); // no handler anywhere
    EXPECT_FALSE(grid.isChecked());
    EXPECT_EQ(actions.UpdatePass(), 0);

    save.trigger();
    EXPECT_EQ(saves, 1);
    grid.trigger(); // the handler turns the grid on: checked from now on
    EXPECT_TRUE(gridOn);
    // The grid's check changed from 0 to 1, but save's state is the same as before: being
    // triggered is enough to have it written again.
    EXPECT_EQ(actions.UpdatePass(), 2); // the two triggered ids are rewritten
    EXPECT_TRUE(grid.isChecked());
    EXPECT_FALSE(save.isCheckable());

    registry.AddHandler(CommandLevel::Application, 3, [] {});
    // Only id 3 differs from the last pass, going from disabled to enabled.
    EXPECT_EQ(actions.UpdatePass(), 1);
    EXPECT_TRUE(layer.isEnabled());
    // Four passes ran, yet the unchanged text arrived once.
    EXPECT_EQ(texts, std::vector<std::string>{"12:00"});
}

TEST(CommandActions, IdleRequestsGiveOnePassOnceTheLoopIsIdle) {
    int passes = 0;
    IdleCommandUpdater idle([&] { ++passes; }, 60000);
    idle.Request();
    idle.Request();
    EXPECT_EQ(passes, 0);
    QCoreApplication::processEvents();
    EXPECT_EQ(passes, 1);
    idle.RunNow();
    EXPECT_EQ(idle.Passes(), 2);
}

} // namespace
