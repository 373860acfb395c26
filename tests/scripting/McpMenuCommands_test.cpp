#include "scripting/McpMenuCommands.h"

#include "platform/commands/command_ids.h"
#include "platform/commands/control_ids.h"

#include <gtest/gtest.h>

TEST(McpMenuCommandsTest, RowsInTheirOrderWithTheirIds) {
    ASSERT_EQ(McpMenuCommandCount(), 68);
    EXPECT_EQ(McpMenuCommandName(0), "select_all");
    EXPECT_EQ(McpMenuCommandId(0), int(kIdEditSelectAll));
    EXPECT_EQ(McpMenuCommandName(67), "leader");
    EXPECT_EQ(McpMenuCommandId(67), int(kIdDrawLeader));
    int valued = 0;
    for (int row = 0; row < McpMenuCommandCount(); ++row) {
        const McpMenuCommand& command = McpMenuCommandRow(row);
        if (command.valueField != 0) {
            ++valued;
            EXPECT_EQ(command.valueField, int(kChamferLength)) << command.name;
            EXPECT_TRUE(McpMenuCommandName(row) == "fillet" || McpMenuCommandName(row) == "chamfer");
        }
        // Every name finds its own row first.
        EXPECT_EQ(FindMcpMenuCommand(command.name), &command) << command.name;
    }
    EXPECT_EQ(valued, 2);
}

TEST(McpMenuCommandsTest, LookupIsExactAndCaseSensitive) {
    ASSERT_NE(FindMcpMenuCommand("dimension_angle"), nullptr);
    EXPECT_EQ(FindMcpMenuCommand("dimension_angle")->commandId, kIdDimAngular);
    EXPECT_EQ(FindMcpMenuCommand("Select_All"), nullptr);
    EXPECT_EQ(FindMcpMenuCommand("select_all "), nullptr);
    EXPECT_EQ(FindMcpMenuCommand(""), nullptr);
}

TEST(McpMenuCommandsTest, ListNamesEveryRowWithItsDescription) {
    const std::string list = McpMenuCommandList();
    EXPECT_EQ(list.rfind("select_all (select every object); copy (copy the selection); ", 0), 0u)
        << list.substr(0, 80);
    EXPECT_NE(list.find("; bring_to_front; send_to_back; bring_forward (one step up); "), std::string::npos);
    const std::string end = "leader (steps: drag from the point to the text position, click to place); ";
    ASSERT_GE(list.size(), end.size());
    EXPECT_EQ(list.substr(list.size() - end.size()), end);
    // Every row in order, as "name (description); " or "name; ".
    std::size_t at = 0;
    for (int row = 0; row < McpMenuCommandCount(); ++row) {
        const McpMenuCommand& command = McpMenuCommandRow(row);
        std::string entry = std::string(command.name) +
                            (*command.description ? std::string(" (") + command.description + ")" : "") +
                            "; ";
        EXPECT_EQ(list.compare(at, entry.size(), entry), 0) << entry;
        at += entry.size();
    }
    EXPECT_EQ(at, list.size());
}
