/*
 * Checks the text format that describes menus, accelerator keys, toolbars and command strings,
 * first with a small sample, then with faulty input, then with the program's own data.
 * ParseCommandResources fills a CommandResources or returns false with an error that names a line.
 * The lookups for prompt, tip and command name are tested on the parsed sample, since they combine
 * its strings with its menu labels.
 */
#include "app/CommandResources.h"
#include "platform/commands/command_ids.h"
#include "platform/commands/control_ids.h"

#include <gtest/gtest.h>

namespace {

TEST(CommandResources, ReadsMenusKeysToolbarsAndStrings) {
    // Backslashes are doubled so that the parser, not the C++ compiler, resolves the escapes: it
    // receives \t, \" and the octal \260, which is 2*64 + 6*8 = 176, or 0xB0.
    const char* text = "# a comment\n"
                       "menu 9\n"
                       "  popup \"&File\"\n"
                       "    item 1 \"&New\\tCtrl+N\"\n"
                       "    separator\n"
                       "    popup \"More\"\n"
                       "      item 2 \"Deg \\260 \\\"q\\\"\" grayed\n"
                       "    end\n"
                       "  end\n"
                       "end\n"
                       "accelerators 9\n  1 Ctrl+N\n  1 Alt+Backspace\nend\n"
                       "toolbar 5 25 25\n  1 0\n  2\nend\n"
                       "string 1 \"Create\\nNew\"\n"
                       "string 2 \"Only a prompt\"\n";
    CommandResources res;
    std::string error;
    ASSERT_TRUE(ParseCommandResources(text, res, error)) << error;
    const MenuItemData& file = res.menus.at(9).at(0);
    EXPECT_TRUE(file.popup);
    EXPECT_EQ(file.label, "&File");
    // The item, the separator and the inner popup make three; item 2 belongs to the inner popup
    // and is not counted here.
    ASSERT_EQ(file.items.size(), 3u);
    EXPECT_EQ(file.items[0].label, "&New\tCtrl+N");
    EXPECT_TRUE(file.items[1].separator);
    // Item 2 sits two popups deep, so the search has to descend through nested menus.
    const MenuItemData* deg = res.FindMenuItem(9, 2);
    ASSERT_NE(deg, nullptr);
    EXPECT_EQ(deg->label, "Deg \xB0 \"q\"");
    EXPECT_TRUE(deg->grayed);
    // Both keys name command 1: a command may have several keys, kept in the order of the text.
    EXPECT_EQ(res.accelerators.at(9).size(), 2u);
    EXPECT_EQ(res.accelerators.at(9)[1].key, "Alt+Backspace");
    // The ids of both rows run together into one list, and the 0 keeps its place between them.
    EXPECT_EQ(res.toolbars.at(5).buttons, (std::vector<unsigned>{1, 0, 2}));
    EXPECT_EQ(res.toolbars.at(5).buttonWidth, 25);
    // The newline in "Create\nNew" divides the string: the prompt stands before it, the tip after
    // it. A string without a newline, such as that of command 2, has an empty tip.
    EXPECT_EQ(res.Prompt(1), "Create");
    EXPECT_EQ(res.Tip(1), "New");
    EXPECT_EQ(res.Tip(2), "");
    EXPECT_EQ(res.CommandName(1), "New");
    // Command 2 has no tip, so its name comes from its menu label.
    EXPECT_EQ(res.CommandName(2), "Deg \xB0 \"q\"");
    EXPECT_EQ(PlainMenuLabel("Cu&t\tCtrl+X"), "Cut");
}

TEST(CommandResources, FaultsNameTheirLine) {
    struct Case {
        const char* text;
        const char* error;
    };
    const Case cases[] = {
        {"menu 1\n  item 2 \"x\n", "line 2: unclosed text"},
        {"menu 1\n  item 2 \"x\"\n", "line 2: menu without end"},
        {"menu 1\n  item x \"x\"\nend\n", "line 2: bad menu line"},
        {"toolbar 1 22 19\n 5 six\nend\n", "line 2: bad toolbar button"},
        {"toolbar 1 22 9999\nend\n", "line 1: bad toolbar size"},
        {"accelerators 1\n 5\nend\n", "line 2: bad accelerator line"},
        {"\n\nicon 3\n", "line 3: unknown entry \"icon\""},
    };
    for (const Case& c : cases) {
        // A new result and error for each row keep one fault from showing up in the next.
        CommandResources res;
        std::string error;
        EXPECT_FALSE(ParseCommandResources(c.text, res, error)) << c.text;
        EXPECT_EQ(error, c.error) << c.text;
    }
}

TEST(CommandResources, ProgramDataHoldsTheMainMenuKeysAndToolbars) {
    const CommandResources& res = ProgramResources();
    ASSERT_EQ(res.menus.count(kMenuMain), 1u);
    ASSERT_EQ(res.accelerators.count(kMenuMain), 1u);
    for (unsigned id : {kToolbarStandard, kToolbarDrawing, kToolbarZoom, kToolbarSurfaceEditing,
                        kToolbarDimension, kToolbarSnapping, kToolbarObjectSnap, kToolbarCircles,
                        kToolbarModifying, kToolbarTransformation, kToolbarCreateSurface, kToolbarView,
                        kToolbarText})
        EXPECT_EQ(res.toolbars.count(id), 1u) << id;
    // The whole list is compared, so moving a button or a 0 between groups fails just as a missing
    // command does.
    EXPECT_EQ(res.toolbars.at(kToolbarModifying).buttons,
              (std::vector<unsigned>{kIdTransformInsertNode, kIdTransformDeleteNode, kIdTransformBreakCurve,
                                     0, kIdTransformCloseCurve, kIdArrangeGroup, kIdArrangeUngroup, 0,
                                     kIdArrangeSendToFront, kIdArrangeSendToBack, kIdArrangeSendForward,
                                     kIdArrangeSendBackward, 0, kIdModifyFillet, kIdModifyChamfer,
                                     kIdModifyTrim, kIdTextFont}));
    EXPECT_EQ(res.toolbars.at(kToolbarObjectSnap).buttonWidth, 25);
    // The tip dialog's tests expect this same sentence when there is no file to read, so the two
    // must change together.
    EXPECT_EQ(res.strings.at(kIdStringNoTipsFile), "Tips file does not exist in the prescribed directory");
}

} // namespace
