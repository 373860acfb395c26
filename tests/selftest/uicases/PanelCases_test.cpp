/*
 * Tests the panel, command line and MCP cases from their building blocks up to the running
 * program. The plain tests cover the order of the case table, the failures without a frame, key
 * matching, the bitmap layout, restored environment variables, reply parsing and the fixture
 * library. The fixture tests then give the context a real frame and a picture path in a temporary
 * folder, and several run cases found by key. The MCP server and the environment belong to the
 * whole process, so a case has to leave both as it found them.
 */
#include "selftest/uicases/PanelCases.h"

#include "drawing/CDraw.h"
#include "figures/blocks/CLibS.h"
#include "platform/commands/command_ids.h"
#include "scripting/JsonValue.h"
#include "scripting/McpServer.h"
#include "selftest/UiCommandRunner.h"
#include "selftest/UiGuards.h"
#include "selftest/ui_case_app.h"
#include "selftest/uicases/UiCases.h"
#include "support/temp_folder.h"
#include "tools/library_fixture.h"
#include "ui/panel/CModernPanel.h"

#include <QImage>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

namespace {
// A file that cannot be opened gives an empty vector, so callers check the size before they read a
// byte at an offset.
std::vector<std::uint8_t> FileBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Reads four bytes, lowest first: 36 00 00 00 in hex gives 54. Each byte is widened to unsigned
// before its shift, because a top byte of 0x80 or more shifted by 24 would not fit a signed int.
// The offset is not checked, so at + 3 has to lie inside the vector.
std::uint32_t U32(const std::vector<std::uint8_t>& b, std::size_t at) {
    return std::uint32_t(b[at]) | std::uint32_t(b[at + 1]) << 8 | std::uint32_t(b[at + 2]) << 16 |
           std::uint32_t(b[at + 3]) << 24;
}

// Lowest byte first as well: 42 then 4D in hex gives 0x4D42. The bytes are promoted to int, which
// has ample room for a shift by 8, and the sum is then cut back to 16 bits.
std::uint16_t U16(const std::vector<std::uint8_t>& b, std::size_t at) {
    return std::uint16_t(b[at] | b[at + 1] << 8);
}

// Gives a pointer into the caller's vector, or null for an unknown key. It holds only while that
// vector lives and is not changed.
const Case* Find(const std::vector<Case>& cases, const std::string& key) {
    const auto found = std::find_if(cases.begin(), cases.end(), [&](const Case& c) { return c.key == key; });
    return found == cases.end() ? nullptr : &*found;
}

TEST(PanelCasesTest, TwentyTwoRowsInOrderTwoOfThemUnderEdit) {
    std::vector<Case> cases;
    PanelCases(cases);
    ASSERT_EQ(cases.size(), 22u);
    const char* const keys[] = {"panelshow",        "panelwidth",        "panelx",           "paneleye",
                                "panelconstraints", "panelconstraintdistance", "panelconstraintangle",
                                "paneladdparallel", "paneladddistance",  "ctrlykeys",        "selectall",
                                "paneladdundo",     "paneldelundo",      "constraintshownow", "paneladdpoint",
                                "panellinedistance", "panellibrary",     "libraryimport",    "selbar",
                                "cmdline",          "cmdedits",          "mcp"};
    for (std::size_t i = 0; i < cases.size(); ++i) {
        EXPECT_EQ(cases[i].key, keys[i]);
        // Indices 9 and 10 are ctrlykeys and selectall. They sit in the middle of the group but
        // belong to another menu, so a row inserted before them has to move these numbers too.
        EXPECT_EQ(cases[i].menu, i == 9 || i == 10 ? "Edit" : "Panel") << keys[i];
        EXPECT_TRUE(cases[i].object.empty());
        EXPECT_TRUE(KeepInFront(cases[i])) << keys[i];
    }
    const std::vector<Case> panel = SelectCases(AllCases(), "panel", "", "");
    // The menu holds the stroke group's MCP add_stroke case too, which comes
    // first with its group, before the layer cases.
    ASSERT_EQ(panel.size(), 21u) << "the runner lists the group under its menu";
    EXPECT_EQ(panel.front().key, "aiaddstroke");
    EXPECT_EQ(panel[1].key, "panelshow");
    EXPECT_EQ(panel.back().key, "mcp");
    const std::vector<Case> all = AllCases();
    // Gives the position in the full list; an unknown key gives the size of the list, one past the
    // last position.
    const auto at = [&](const std::string& key) {
        return std::find_if(all.begin(), all.end(), [&](const Case& c) { return c.key == key; }) - all.begin();
    };
    EXPECT_LT(at("libraryclickafterdrop"), at("panelshow")) << "after the layer cases";
    // The distance between the first and the last of 22 rows is 21, so a foreign case placed among
    // them would break this.
    EXPECT_EQ(at("panelshow") + 21, at("mcp")) << "the group stays together";
}

TEST(PanelCasesTest, WithoutTheModernShellEachCaseSaysWhatIsMissing) {
    std::vector<Case> cases;
    PanelCases(cases);
    const struct {
        const char* key;
        const char* failure;
    } rows[] = {
        {"panelshow", "no panel (new shell off); "},
        {"panelwidth", "no panel (new shell off); "},
        {"panelx", "no panel (new shell off); "},
        {"paneleye", "no panel (new shell off); "},
        {"panelconstraints", "no panel (new shell off); "},
        {"panelconstraintdistance", "no panel (new shell off); "},
        {"panelconstraintangle", "no panel (new shell off); "},
        {"paneladdparallel", "no panel (new shell off); "},
        {"paneladddistance", "no panel (new shell off); "},
        {"paneladdundo", "no panel (new shell off); "},
        {"paneldelundo", "no panel (new shell off); "},
        {"constraintshownow", "no panel (new shell off); "},
        {"paneladdpoint", "no panel (new shell off); "},
        {"panellinedistance", "no panel (new shell off); "},
        {"panellibrary", "no panel (new shell off); "},
        {"libraryimport", "no panel (new shell off); "},
        {"selbar", "no toolbar (new shell off); "},
        {"cmdline", "no command line (new shell off); "},
        {"cmdedits", "no command line (new shell off); "},
        {"ctrlykeys", "no Ctrl+Y for Redo; ; no Ctrl+A for Select All; ; "},
    };
    // Most rows end at their first missing part. ctrlykeys goes on after the first failure, so its
    // text names both keys, and the doubled separators belong to the expected string.
    for (const auto& row : rows) {
        const Case* c = Find(cases, row.key);
        ASSERT_NE(c, nullptr) << row.key;
        // A new context per row, because failure texts are appended and would otherwise run
        // together.
        Ctx ctx; // no frame: the modern shell's bars are not there
        c->run(ctx);
        EXPECT_FALSE(ctx.ok) << row.key;
        EXPECT_EQ(ctx.failure, row.failure) << row.key;
    }
}

TEST(PanelCasesTest, OnlyControlAloneOnTheKeyForTheCommandCounts) {
    // The modifiers have to equal kKeyControl exactly, not just contain it, which is why Shift or
    // Alt beside Control is turned down. One fitting entry is enough, wherever it stands: in the
    // third row it comes second.
    const struct {
        std::vector<KeyEntry> keys;
        bool want;
        const char* why;
    } rows[] = {
        {{{kKeyControl, 'Y', kIdEditRedo}}, true, "Ctrl+Y"},
        {{{kKeyControl | kKeyShift, 'Y', kIdEditRedo}}, false, "Ctrl+Shift+Y alone"},
        {{{kKeyControl | kKeyShift, 'Z', kIdEditRedo}, {kKeyControl, 'Y', kIdEditRedo}}, true,
         "Ctrl+Shift+Z beside Ctrl+Y"},
        {{{kKeyControl | kKeyAlt, 'Y', kIdEditRedo}}, false, "Ctrl+Alt+Y"},
        {{{0, 'Y', kIdEditRedo}}, false, "Y alone"},
        {{{kKeyControl, 'Y', kIdEditUndo}}, false, "Ctrl+Y for another command"},
        {{}, false, "no keys"},
    };
    for (const auto& row : rows)
        EXPECT_EQ(HasControlOnlyKey(row.keys, 'Y', kIdEditRedo), row.want) << row.why;
    // Without a frame there is no key table to read, and the result is an empty list.
    EXPECT_TRUE(FrameKeys(nullptr).empty());
}

TEST(PanelCasesTest, TheWindowBitmapIsA24BitFileWithRowsFromTheBottom) {
    TempFolder folder;
    ASSERT_TRUE(folder.Ok());
    QImage picture(3, 2, QImage::Format_RGB32);
    picture.fill(QColor(10, 20, 30));
    // One pixel differs from the fill, and its three channels differ from each other, so a swapped
    // row order or channel order would show in the bytes checked below.
    picture.setPixel(0, 1, qRgb(200, 100, 50)); // bottom row, left
    const std::string path = folder.File("window.bmp");
    ASSERT_TRUE(WriteWindowBitmap(picture, path));
    const std::vector<std::uint8_t> b = FileBytes(path);
    // Rows are padded to a multiple of four bytes: 3 pixels of 3 bytes are 9, plus 3 is 12, and
    // clearing the low two bits keeps 12. Two rows and the 54 header bytes make a file of 78.
    const std::uint32_t stride = (3 * 3 + 3) & ~3u;
    ASSERT_EQ(b.size(), 54 + stride * 2);
    EXPECT_EQ(U16(b, 0), 0x4D42);
    EXPECT_EQ(U32(b, 2), 54 + stride * 2);
    EXPECT_EQ(U32(b, 6), 0u) << "both reserved words";
    EXPECT_EQ(U32(b, 10), 54u);
    EXPECT_EQ(U32(b, 14), 40u);
    // Width and height are signed fields in the bitmap header, hence the cast; a negative height
    // would mean rows from the top.
    EXPECT_EQ(std::int32_t(U32(b, 18)), 3);
    EXPECT_EQ(std::int32_t(U32(b, 22)), 2) << "positive: rows from the bottom";
    EXPECT_EQ(U16(b, 26), 1);
    EXPECT_EQ(U16(b, 28), 24);
    EXPECT_EQ(U32(b, 30), 0u) << "uncompressed";
    EXPECT_EQ(U32(b, 34), stride * 2);
    // The first row in the file is the picture's bottom row; blue, green, red.
    EXPECT_EQ(b[54], 50);
    EXPECT_EQ(b[55], 100);
    EXPECT_EQ(b[56], 200);
    // Offset 54 + 12 = 66 starts the second stored row, which is the top row of the picture. It
    // holds the fill colour, whose blue is 30.
    EXPECT_EQ(b[54 + stride], 30);

    // A null image is refused, and so is a path whose folder does not exist: the writer does not
    // create the folder.
    EXPECT_FALSE(WriteWindowBitmap(QImage(), folder.File("empty.bmp")));
    EXPECT_FALSE(WriteWindowBitmap(picture, folder.File("missing/window.bmp"))) << "no folder";
}

TEST(PanelCasesTest, AnEnvironmentVariableGetsItsValueBackOrGoesAgain) {
    // The variable is removed before the first half, so the check does not depend on the
    // environment the tests are started in.
    const char* name = "ORVOCAD_PANEL_CASES_TEST_VARIABLE";
    ::unsetenv(name);
    {
        // The inner block ends the object's life, and its destructor has to undo the change before
        // the check after the block. The null check comes first because EXPECT_STREQ alone would
        // not stop the test.
        const ScopedEnvironmentVariable variable(name, "during");
        ASSERT_NE(std::getenv(name), nullptr);
        EXPECT_STREQ(std::getenv(name), "during");
    }
    EXPECT_EQ(std::getenv(name), nullptr) << "unset before, unset after";
    ::setenv(name, "before", 1);
    {
        // This time there is an earlier value, so the destructor has to write it back and not
        // merely remove the variable.
        const ScopedEnvironmentVariable variable(name, "during");
        EXPECT_STREQ(std::getenv(name), "during");
    }
    EXPECT_STREQ(std::getenv(name), "before");
    ::unsetenv(name);
}

TEST(PanelCasesTest, TheMcpReplyTextIsTheFirstContentItemsText) {
    const struct {
        const char* reply;
        const char* want;
    } rows[] = {
        {R"({"result":{"content":[{"type":"text","text":"[1]"},{"text":"no"}]}})", "[1]"},
        {R"({"result":{"content":[]}})", ""},
        {R"({"result":{}})", ""},
        {R"({"error":{"code":-32601}})", ""},
        {R"({"result":{"content":[{"text":7}]}})", ""},
    };
    // The rows take the path result, content, first item, text apart step by step. Where a step is
    // absent, or the text is a number, the answer is an empty string, so callers cannot tell an
    // error reply from an empty text by this alone.
    for (const auto& row : rows) {
        JsonValue reply;
        ASSERT_TRUE(JsonValue::Parse(row.reply, reply)) << row.reply;
        EXPECT_EQ(McpReplyText(reply), row.want) << row.reply;
    }
    EXPECT_EQ(McpReplyText(JsonValue()), "");
}

TEST(PanelCasesTest, TheFixtureLibraryReadsBackWithItsDoor900By900) {
    TempFolder folder;
    ASSERT_TRUE(folder.Ok());
    const std::string path = folder.File("doors_windows.ovd");
    std::string error;
    ASSERT_TRUE(WriteDoorLibrary(path, error)) << error;
    // The library is read back by a separate CDraw with no program started, so the check rests on
    // the file and not on objects kept from the writing.
    CDraw reader;
    std::vector<std::unique_ptr<CFigure>> items;
    std::string message;
    ASSERT_TRUE(reader.LoadLibrary(nullptr, path, items, message)) << message;
    ASSERT_EQ(items.size(), 1u);
    // The cast works on a borrowed pointer; items still owns the door, so it has to stay alive for
    // the checks below.
    auto* door = dynamic_cast<CLibS*>(items.front().get());
    ASSERT_NE(door, nullptr);
    EXPECT_EQ(door->GetName(), "DOOR 900");
    const Box box = FigureBoxOf(door);
    EXPECT_NEAR(box.width(), 900, 0.5);
    EXPECT_NEAR(box.height(), 900, 0.5);
    // A path in a folder that does not exist has to fail with a text in error, which the caller
    // can pass on.
    EXPECT_FALSE(WriteDoorLibrary(folder.File("missing/doors.ovd"), error));
    EXPECT_FALSE(error.empty());
}

class PanelCasesAppTest : public UiCaseAppFixture {
protected:
    void SetUp() override {
        UiCaseAppFixture::SetUp();
        StartApp();
        BindContext();
        // No picture has to exist under this name. The path gives SaveWindowBitmap its folder, so
        // the window bitmap lands in the temporary folder.
        ctx.picture = folder.File("ui_cmd_case_d2d.png");
    }
    void TearDown() override {
        RunGuards() = UiRunGuards();
        UiCaseAppFixture::TearDown();
    }
    CModernPanel* Panel() { return ctx.frame->SidePanel(); }
};

TEST_F(PanelCasesAppTest, AHiddenSidePanelIsShownByTheCase) {
    ASSERT_NE(Panel(), nullptr);
    // The panel sits inside a dock, and the dock is what gets hidden. Hiding the panel itself
    // would not test whether ShowSidePanel brings back its parent.
    QWidget* dock = Panel()->parentWidget();
    dock->hide();
    EXPECT_EQ(ShowSidePanel(ctx), Panel());
    // isHidden reports the dock's own state, whereas isVisible would also depend on the windows
    // around it.
    EXPECT_FALSE(dock->isHidden());
}

TEST_F(PanelCasesAppTest, TheWindowBitmapGoesBesideTheCasesPicture) {
    ASSERT_TRUE(SaveWindowBitmap(ctx, "ui_window.bmp"));
    const std::vector<std::uint8_t> b = FileBytes(folder.File("ui_window.bmp"));
    // The size is checked with ASSERT because U32 below reads up to offset 25 without a check of
    // its own.
    ASSERT_GE(b.size(), 54u);
    EXPECT_EQ(std::int32_t(U32(b, 18)), ctx.frame->width());
    EXPECT_EQ(std::int32_t(U32(b, 22)), ctx.frame->height());
    ctx.picture.clear();
    EXPECT_FALSE(SaveWindowBitmap(ctx, "ui_window.bmp")) << "no picture path, no folder";
}

TEST_F(PanelCasesAppTest, TheFramesRealKeysHaveCtrlYForRedoAndCtrlAForSelectAll) {
    // These keys come from the running frame, not from a hand-made table, so a changed shortcut in
    // the program fails here.
    const std::vector<KeyEntry> keys = FrameKeys(ctx.frame);
    EXPECT_TRUE(HasControlOnlyKey(keys, 'Y', kIdEditRedo));
    EXPECT_TRUE(HasControlOnlyKey(keys, 'A', kIdEditSelectAll));
    std::vector<Case> cases;
    PanelCases(cases);
    Find(cases, "ctrlykeys")->run(ctx);
    EXPECT_TRUE(ctx.ok) << ctx.failure;
}

TEST_F(PanelCasesAppTest, AnImportedLibraryIsPlacedAndTheVariableIsPutBackOnEveryWayOut) {
    const std::string source = folder.File("doors_windows.ovd");
    std::string error;
    ASSERT_TRUE(WriteDoorLibrary(source, error)) << error;
    ::setenv("ORVOCAD_USER_LIBRARY_DIR", "before", 1);
    // The variable holds a value beforehand, so the case has to restore that value and not just
    // clear its own.
    LibraryImportFrom(ctx, source);
    EXPECT_TRUE(ctx.ok) << ctx.failure;
    EXPECT_STREQ(std::getenv("ORVOCAD_USER_LIBRARY_DIR"), "before");
    EXPECT_EQ(ctx.count(), 0) << "the placed door is deleted again";
    // The names are read from the panel after the import has ended, so this also shows that the
    // panel no longer lists the imported library.
    const std::vector<std::string> names = Panel()->GetLibraryNames();
    EXPECT_EQ(std::count(names.begin(), names.end(), "my doors"), 0) << "gone with its private folder";

    // A body that fails (no source library) puts it back too, or removes it.
    ::unsetenv("ORVOCAD_USER_LIBRARY_DIR");
    // Cleared by hand, so the checks below see the second run alone.
    ctx.ok = true;
    ctx.failure.clear();
    LibraryImportFrom(ctx, folder.File("missing.ovd"));
    EXPECT_FALSE(ctx.ok);
    // rfind with start 0 can match only at the beginning, so this tests for a prefix. The rest of
    // the text is left open, as it names a folder.
    EXPECT_EQ(ctx.failure.rfind("no Library\\doors_windows.ovd to copy (in ", 0), 0u) << ctx.failure;
    // The variable was unset before this run, so putting it back means removing it, even though
    // the body ended early.
    EXPECT_EQ(std::getenv("ORVOCAD_USER_LIBRARY_DIR"), nullptr);
}

TEST_F(PanelCasesAppTest, McpRepliesAreReadAsJsonAndNothingIsANullValue) {
    const JsonValue unknown = McpCall(R"({"jsonrpc":"2.0","id":7,"method":"nope"})");
    EXPECT_TRUE(unknown.Has("error"));
    // A JSON-RPC message without an id is a notification and gets no answer. The empty reply is
    // turned into a null value and not into an error.
    const JsonValue notification = McpCall(R"({"jsonrpc":"2.0","method":"notifications/initialized"})");
    EXPECT_EQ(notification.type, JsonValue::kNull) << "an empty reply";
    // Both calls were answered inside the process, with no listener running.
    EXPECT_FALSE(McpServer::Instance().IsRunning());
}

TEST_F(PanelCasesAppTest, TheMcpCaseStartsNoListenerAndLeavesTheTargetAsItFoundIt) {
    McpServer& server = McpServer::Instance();
    std::vector<Case> cases;
    PanelCases(cases);
    // The server is one instance for the whole process, so its target is noted first and compared
    // after the run.
    McpToolHost* const before = server.Target();
    Find(cases, "mcp")->run(ctx);
    EXPECT_TRUE(ctx.ok) << ctx.failure;
    EXPECT_FALSE(server.IsRunning());
    EXPECT_EQ(server.Target(), before);

    // Without a target the case has to supply the frame itself and take it away at the end, hence
    // the null expected below. The first run covered the other way, where a target was already
    // there and had to stay.
    server.ForgetTarget(before);
    ctx.reset();
    ctx.ok = true;
    ctx.failure.clear();
    Find(cases, "mcp")->run(ctx);
    EXPECT_TRUE(ctx.ok) << ctx.failure << " (the frame as the target for the case)";
    EXPECT_EQ(server.Target(), nullptr) << "taken away again";
    // The test removed the target itself, so it hands the noted one back to the shared server.
    server.EnsureTargetWindow(before);
}

TEST_F(PanelCasesAppTest, ARefusedCommandLineIsExplainedAndTheNextOneRuns) {
    std::vector<Case> cases;
    PanelCases(cases);
    Find(cases, "cmdedits")->run(ctx);
    EXPECT_TRUE(ctx.ok) << ctx.failure;
    EXPECT_EQ(ctx.count(), 3);
}
} // namespace
