#include "platform/commands/commands.h"

#include "platform/commands/command_ids.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

// kIdTestLocalFirst (and the id after it) is no command of the program, so a
// handler registered on the program's registry runs nothing real.

TEST(CommandRegistry, UpdateRuleTable) {
    // What the update route answers for a command, by what is registered.
    struct Case {
        const char* name;
        bool handler;
        int update; // 0 none, 1 check only, 2 disables, 3 enables
        CommandState expected;
        bool enableSet; // what the probe says of the update handler
    };
    const Case cases[] = {
        {"handler only", true, 0, {true, 0, false, {}}, false},
        {"check-only update with handler", true, 1, {true, 1, false, {}}, false},
        {"check-only update without handler", false, 1, {false, 1, false, {}}, false},
        {"neither", false, 0, {false, 0, false, {}}, false},
        {"update disables a handled command", true, 2, {false, 0, false, {}}, true},
        {"update enables an unhandled command", false, 3, {true, 0, false, {}}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CommandRegistry registry;
        if (c.handler)
            registry.AddHandler(CommandLevel::Frame, kIdTestLocalFirst, [] {});
        if (c.update)
            registry.AddUpdateHandler(CommandLevel::Frame, kIdTestLocalFirst, [&c](CommandUpdate& ui) {
                if (c.update == 1)
                    ui.SetCheck(1);
                else
                    ui.Enable(c.update == 3);
            });
        EXPECT_EQ(registry.Update(kIdTestLocalFirst), c.expected);
        EXPECT_EQ(registry.HasHandler(kIdTestLocalFirst), c.handler);
        const CommandProbe probe = registry.Probe(kIdTestLocalFirst);
        EXPECT_EQ(probe.hasHandler, c.handler);
        EXPECT_EQ(probe.enableSet, c.enableSet);
        EXPECT_EQ(probe.state, c.expected);
    }
}

TEST(CommandRegistry, TheProgramsProbeAsksItsRegistry) {
    // A group-like command: its update only marks it.
    Commands().AddHandler(CommandLevel::View, kIdTestLocalFirst, [] {});
    Commands().AddUpdateHandler(CommandLevel::View, kIdTestLocalFirst, [](CommandUpdate& ui) { ui.SetRadio(false); });
    EXPECT_TRUE(CommandEnabled(kIdTestLocalFirst));
    EXPECT_FALSE(CommandEnabled(kIdTestLocalFirst + 1));
}

TEST(CommandRegistry, RouteOrderRangesAndFirstEntry) {
    CommandRegistry registry;
    std::vector<std::string> ran;
    // Registered out of route order: the view still comes first.
    registry.AddHandler(CommandLevel::Application, kIdTestLocalFirst, [&] { ran.push_back("app"); });
    registry.AddHandler(CommandLevel::Document, kIdTestLocalFirst, [&] { ran.push_back("doc"); });
    registry.AddHandler(CommandLevel::View, kIdTestLocalFirst, [&] { ran.push_back("view"); });
    registry.AddHandler(CommandLevel::Frame, 6000, 6009, [&](unsigned id) { ran.push_back(std::to_string(id)); });
    // Within a level the first entry wins, single or range.
    registry.AddHandler(CommandLevel::Frame, 6005, [&] { ran.push_back("late"); });

    EXPECT_TRUE(registry.Run(kIdTestLocalFirst));
    EXPECT_TRUE(registry.Run(6005));
    EXPECT_TRUE(registry.Run(6009));
    EXPECT_FALSE(registry.Run(6010));
    EXPECT_EQ(ran, (std::vector<std::string>{"view", "6005", "6009"}));

    // The first update handler on the route alone sets the state.
    registry.AddUpdateHandler(CommandLevel::Frame, kIdTestLocalFirst, [](CommandUpdate& ui) { ui.SetRadio(); });
    registry.AddUpdateHandler(CommandLevel::Document, kIdTestLocalFirst, [](CommandUpdate& ui) {
        ui.SetCheck(2);
        ui.SetText("Doc");
    });
    EXPECT_EQ(registry.Update(kIdTestLocalFirst), (CommandState{true, 2, false, "Doc"}));
}

TEST(CommandRegistry, PreCommandHookRunsOnlyForCommands) {
    CommandRegistry registry;
    std::vector<unsigned> hooked;
    int ran = 0;
    registry.SetPreCommandHook([&](unsigned id) { hooked.push_back(id); }, &hooked);
    registry.AddHandler(CommandLevel::Document, kIdTestLocalFirst, [&] { ++ran; });
    registry.AddUpdateHandler(CommandLevel::Document, kIdTestLocalFirst, [](CommandUpdate& ui) { ui.Enable(); });

    registry.Update(kIdTestLocalFirst);
    registry.HasHandler(kIdTestLocalFirst);
    EXPECT_TRUE(hooked.empty());
    EXPECT_TRUE(registry.Run(kIdTestLocalFirst));
    EXPECT_FALSE(registry.Run(kIdTestLocalFirst + 1)); // the hook runs for an unhandled id too
    EXPECT_EQ(hooked, (std::vector<unsigned>{kIdTestLocalFirst, kIdTestLocalFirst + 1}));
    EXPECT_EQ(ran, 1);

    registry.RemoveOwner(&hooked);
    registry.Run(kIdTestLocalFirst);
    EXPECT_EQ(hooked.size(), 2u);
}

TEST(CommandRegistry, OwnersRemoveTheirHandlersAndHandlersMayChangeTheRegistry) {
    CommandRegistry registry;
    int view = 0, frame = 0;
    registry.AddHandler(CommandLevel::View, kIdTestLocalFirst, [&] { ++view; }, &view);
    registry.AddUpdateHandler(CommandLevel::View, kIdTestLocalFirst, [](CommandUpdate& ui) { ui.Enable(false); }, &view);
    registry.AddHandler(CommandLevel::Frame, kIdTestLocalFirst, [&] { ++frame; }, &frame);
    EXPECT_FALSE(registry.Update(kIdTestLocalFirst).enabled);
    registry.Run(kIdTestLocalFirst);
    registry.RemoveOwner(&view);
    EXPECT_TRUE(registry.Update(kIdTestLocalFirst).enabled);
    registry.Run(kIdTestLocalFirst);
    EXPECT_EQ(view, 1);
    EXPECT_EQ(frame, 1);

    // A command that closes its owner drops its own entry while it runs.
    registry.AddHandler(CommandLevel::View, kIdTestLocalFirst + 1, [&] { registry.RemoveOwner(&view); }, &view);
    EXPECT_TRUE(registry.Run(kIdTestLocalFirst + 1));
    EXPECT_FALSE(registry.HasHandler(kIdTestLocalFirst + 1));
}

} // namespace
