/*
 * Exercises the layer that runs MCP tools, from plain functions up to a started program. The first
 * tests check JSON results and figure ids on bare drawings. The shell tests then start the
 * application and reach the server in two ways: by handing it request text directly, or over a
 * loopback socket while this thread pumps events. Server instance, profile and environment
 * variables are shared state, so ports and switches are written before the application starts, and
 * the start-up cases reset the server between runs.
 */
#include "app/mcp/McpToolRunner.h"

#include "app/CCadApp.h"
#include "app/CCadDoc.h"
#include "app/CMainFrame.h"
#include "app/app_fixture.h"
#include "drawing/CDraw.h"
#include "figures/lines/CLine.h"
#include "platform/Profile.h"
#include "platform/commands/command_actions.h"
#include "platform/commands/command_ids.h"
#include "platform/commands/commands.h"
#include "scripting/McpServer.h"
#include "support/loopback_client.h"
#include "view/CCadView.h"

#include <QAction>
#include <QApplication>
#include <atomic>
#include <cstdlib>
#include <gtest/gtest.h>
#include <thread>

namespace {

// The arguments are spliced in as raw JSON and the name is not escaped, so a name must hold no
// quote or backslash. The id 1 is the one ToolReply expects back.
std::string CallText(const std::string& name, const std::string& arguments = "{}") {
    return "{\"jsonrpc\":\"2.0\",\"id\":1,\"method\":\"tools/call\",\"params\":{\"name\":\"" + name +
           "\",\"arguments\":" + arguments + "}}";
}

// Builds the result with McpTextResult itself, so a comparison checks the envelope, the text and
// the error state; the exact JSON of the result is pinned in OnlyRefusalsCarryIsError.
std::string ToolReply(const std::string& text, bool isError) {
    JsonValue result;
    McpTextResult(result, text, isError);
    return "{\"jsonrpc\":\"2.0\",\"id\":1,\"result\":" + result.Serialize() + "}";
}

// A drawing of n lines with the ids given (an empty text clears the id).
void GiveIds(CDraw& drawing, const std::vector<std::string>& ids) {
    // The drawing must be empty at the start, since figure i is taken to be the line added in
    // round i.
    for (std::size_t i = 0; i < ids.size(); ++i) {
        drawing.AddFigure(new CLine(CVector(double(i), 0, 0), CVector(double(i) + 1, 1, 0)));
        drawing.GetFigure(int(i))->SetId(ids[i]);
    }
}

std::vector<std::string> Ids(CDraw& drawing) {
    std::vector<std::string> ids;
    for (int i = 0; i < drawing.GetFigureCount(); ++i)
        ids.push_back(drawing.GetFigure(i)->GetId());
    return ids;
}

class McpShellTest : public ShellFixture {
protected:
    // Environment variables belong to the process and would otherwise reach the next test's
    // start-up.
    void TearDown() override {
        unsetenv("ORVOCAD_MCP");
        unsetenv("ORVOCAD_MCP_PORT");
        ShellFixture::TearDown();
    }
    bool Checked(CCadApp& app, unsigned id) {
        // The update pass comes first so that the mark read is the current one. An id without an
        // action counts as unchecked.
        app.MainFrame()->UpdatePass();
        QAction* action = app.MainFrame()->Actions().Action(id);
        return action && action->isChecked();
    }
};

} // namespace

// On success the flag is absent rather than false, which lets a caller detect a refusal by the
// presence of isError alone.
TEST(McpTextResultTest, OnlyRefusalsCarryIsError) {
    JsonValue result;
    EXPECT_EQ(McpTextResult(result, "done \"x\"", false).Serialize(),
              "{\"content\":[{\"type\":\"text\",\"text\":\"done \\\"x\\\"\"}]}");
    EXPECT_EQ(McpTextResult(result, "no", true).Serialize(),
              "{\"content\":[{\"type\":\"text\",\"text\":\"no\"}],\"isError\":true}");
}

TEST(McpFigureIdsTest, RepeatedAndMissingIdsGetFreshOnes) {
    // The first bearer of an id keeps it and later ones are renamed. In the last case the first
    // figure keeps o1, the second cannot take o1 again and gets o2, and the empty one gets o3.
    struct Case {
        std::vector<std::string> before;
        std::vector<std::string> after;
    } cases[] = {
        {{"", "", ""}, {"o1", "o2", "o3"}},
        {{"7", "7", "3"}, {"7", "o1", "3"}},
        {{"", "o1", "o2"}, {"o3", "o1", "o2"}}, // a new id is never one a later figure bears
        {{"o1", "o1", ""}, {"o1", "o2", "o3"}},
    };
    for (const Case& c : cases) {
        // The expected ids count from o1, so each case needs the counter back at its start.
        ResetMcpIdCounter();
        CDraw drawing;
        GiveIds(drawing, c.before);
        EnsureFigureIds(drawing);
        EXPECT_EQ(Ids(drawing), c.after);
        EnsureFigureIds(drawing); // stable once unique
        EXPECT_EQ(Ids(drawing), c.after);
    }
    // The counter runs on across drawings.
    CDraw next;
    GiveIds(next, {""});
    EnsureFigureIds(next);
    EXPECT_NE(Ids(next)[0], "o1");
}

TEST(McpFigureIdsTest, ReadFigureIdsFindsByTextAndListsTheMissing) {
    CDraw drawing;
    GiveIds(drawing, {"3", "", "true", "a b"});
    // Selected in the order 3, 0, against the drawing order, so the expected {3, 0} shows that the
    // selection's own order is kept.
    drawing.m_selection = {drawing.GetFigure(3), drawing.GetFigure(0)};
    struct Case {
        const char* arguments;
        // Whether the selection may stand in when ids is not an array. An empty array is still an
        // array, so it finds nothing even with this set.
        bool selection;
        std::vector<int> found;
        // The texts not found, joined by a comma and a space: null and an empty text give "null,
        // ".
        const char* missing;
    } cases[] = {
        {"{\"ids\":[3]}", false, {0}, ""},
        {"{\"ids\":[\"3\",\"3\"]}", false, {0, 0}, ""},
        {"{\"ids\":[\"a\",\"b\"]}", false, {}, "a, b"},
        {"{\"ids\":[true,null,\"a b\",\"\"]}", false, {2, 3}, "null, "},
        {"{\"ids\":\"3\"}", false, {}, ""},
        {"{\"ids\":\"3\"}", true, {3, 0}, ""},
        {"{}", true, {3, 0}, ""},
        {"{\"ids\":[]}", true, {}, ""},
        {"[1]", true, {3, 0}, ""},
    };
    for (const Case& c : cases) {
        JsonValue arguments;
        ASSERT_TRUE(JsonValue::Parse(c.arguments, arguments));
        std::string missing;
        std::vector<CFigure*> found = ReadFigureIds(drawing, arguments, c.selection, missing);
        // Found figures turned back into drawing positions, in the order found and with repeats
        // kept.
        std::vector<int> indices;
        for (CFigure* figure : found)
            for (int i = 0; i < drawing.GetFigureCount(); ++i)
                if (drawing.GetFigure(i) == figure) indices.push_back(i);
        EXPECT_EQ(indices, c.found) << c.arguments;
        EXPECT_EQ(missing, c.missing) << c.arguments;
    }
    EXPECT_EQ(FindFigureById(drawing, "a b"), drawing.GetFigure(3));
    EXPECT_EQ(FindFigureById(drawing, ""), nullptr);
    EXPECT_EQ(drawing.GetFigure(1)->GetId(), "o1");
    drawing.m_selection.clear();
}

TEST_F(McpShellTest, ToolCallsRunAgainstTheOpenDrawing) {
    CCadApp app;
    ASSERT_TRUE(app.InitInstance({}));
    McpServer& server = McpServer::Instance();
    server.EnsureTargetWindow(app.MainFrame());
    EXPECT_EQ(server.HandleRequest(CallText("List_Objects")), ToolReply("Unknown tool: List_Objects", true));
    EXPECT_EQ(server.HandleRequest(CallText("")), ToolReply("Unknown tool: ", true));
    {
        // While a tool runs (in its pump or a dialog) another call is refused.
        McpToolRunScope running;
        // The same request as above, so the different reply comes from the running scope, and the
        // busy check goes before the name lookup.
        EXPECT_EQ(server.HandleRequest(CallText("List_Objects")),
                  ToolReply("OrvoCAD is busy with another tool call; try again.", true));
    }
    EXPECT_FALSE(McpToolRunning());

    // The redraw request: the whole view at the next paint, figures included.
    CDraw* drawing = app.Document()->Drawing();
    // Cleared first, so that the flag seen afterwards was set by the redraw request.
    drawing->m_dirty = false;
    McpRedrawView(app.View(), drawing);
    EXPECT_TRUE(drawing->m_dirty);
    EXPECT_TRUE(app.View()->IsRedrawPending());

    // A frame without a drawing view answers every name alike.
    CMainFrame bare;
    JsonValue result;
    for (const char* name : {"list_objects", "nope", ""})
        EXPECT_EQ(McpRunTool(&bare, result, name, JsonValue::MakeObject()).Serialize(),
                  "{\"content\":[{\"type\":\"text\",\"text\":\"No drawing is open.\"}],\"isError\":true}");
}

TEST_F(McpShellTest, TheSwitchStartsAndStopsTheServerOnTheProfilePort) {
    int port = FreeLoopbackPort();
    WriteProfileInt("AI", "McpPort", port);
    CCadApp app;
    ASSERT_TRUE(app.InitInstance({}));
    // Lets events queued during start-up run before the server is checked to be off.
    QApplication::processEvents();
    EXPECT_FALSE(McpServer::Instance().IsRunning());
    EXPECT_TRUE(CommandEnabled(kIdViewMcp));
    EXPECT_FALSE(Checked(app, kIdViewMcp));

    ASSERT_TRUE(Commands().Run(kIdViewMcp));
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0],
              "AI connection (MCP) on: http://127.0.0.1:" + std::to_string(port) +
                  "/mcp\n\nThis computer only. For Claude Code:\n  claude mcp add --transport http orvocad "
                  "http://127.0.0.1:" +
                  std::to_string(port) + "/mcp");
    // The default is the opposite of the expected value, so a missing entry would fail here; the
    // check after switching off does the same with 1.
    EXPECT_EQ(GetProfileInt("AI", "Mcp", 0), 1);
    EXPECT_TRUE(Checked(app, kIdViewMcp));
    EXPECT_EQ(McpServer::Instance().GetPort(), port);

    // A tool call over the socket runs on this thread while it pumps.
    LoopbackReply reply;
    // The client needs its own thread because the call is served by this one: joining before
    // pumping would wait forever. The reply is read after the join.
    std::atomic<bool> done{false};
    std::thread client([&] {
        reply = LoopbackExchange(port, {McpPostRequest(port, CallText("nope"))});
        done = true;
    });
    while (!done)
        QApplication::processEvents(QEventLoop::AllEvents, 10);
    client.join();
    EXPECT_EQ(HttpBody(reply.text), ToolReply("Unknown tool: nope", true));

    ASSERT_TRUE(Commands().Run(kIdViewMcp));
    EXPECT_FALSE(McpServer::Instance().IsRunning());
    EXPECT_EQ(GetProfileInt("AI", "Mcp", 1), 0);
    EXPECT_FALSE(Checked(app, kIdViewMcp));
    EXPECT_EQ(boxes.size(), 1u);
}

TEST_F(McpShellTest, ATakenPortIsRefusedAndTheItemStaysUnchecked) {
    int port = FreeLoopbackPort();
    LoopbackHttpServer holder;
    // Occupies the port before the command runs, which makes the server's own start fail.
    ASSERT_TRUE(holder.Start(port, nullptr));
    WriteProfileInt("AI", "McpPort", port);
    CCadApp app;
    ASSERT_TRUE(app.InitInstance({}));
    ASSERT_TRUE(Commands().Run(kIdViewMcp));
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0], "Port " + std::to_string(port) +
                            " on this computer is taken; the AI connection could not start.");
    EXPECT_FALSE(McpServer::Instance().IsRunning());
    EXPECT_FALSE(Checked(app, kIdViewMcp));
    // A failed start leaves no entry behind, so the switch is not remembered as on.
    EXPECT_FALSE(HasProfileEntry("AI", "Mcp"));
    holder.Stop();
}

TEST_F(McpShellTest, StartUpFollowsTheEnvironmentAndClosingStops) {
    // Any non-empty ORVOCAD_MCP starts the server, even "0", while an empty one leaves it off when
    // the profile is off. A port text of "abc", "-5" or "0" falls back to the profile's port.
    struct Case {
        const char* mcp; // null: unset
        const char* portText;
        bool profileOn;
        bool starts;
        bool envPort;
    } cases[] = {
        {"0", nullptr, false, true, false},    {"", nullptr, false, false, false},
        {nullptr, nullptr, true, true, false}, {"1", "PORT", false, true, true},
        {"1", "abc", false, true, false},      {"1", "-5", false, true, false},
        {"1", "0", false, true, false},
    };
    for (const Case& c : cases) {
        int profilePort = FreeLoopbackPort();
        int envPort = FreeLoopbackPort();
        WriteProfileInt("AI", "McpPort", profilePort);
        // Written as 0 too, because the cases share one profile and an earlier 1 would carry over.
        WriteProfileInt("AI", "Mcp", c.profileOn ? 1 : 0);
        if (c.mcp)
            setenv("ORVOCAD_MCP", c.mcp, 1);
        else
            unsetenv("ORVOCAD_MCP");
        // "PORT" is a marker replaced by the free port found for this case, which is not known
        // when the table is written.
        if (c.portText)
            setenv("ORVOCAD_MCP_PORT",
                   std::string(c.portText) == "PORT" ? std::to_string(envPort).c_str() : c.portText, 1);
        else
            unsetenv("ORVOCAD_MCP_PORT");
        {
            CCadApp app;
            ASSERT_TRUE(app.InitInstance({}));
            QApplication::processEvents();
            EXPECT_EQ(McpServer::Instance().IsRunning(), c.starts) << (c.mcp ? c.mcp : "unset");
            if (c.starts) {
                EXPECT_EQ(McpServer::Instance().GetPort(), c.envPort ? envPort : profilePort)
                    << (c.portText ? c.portText : "");
            }
            // Starting along with the program shows no message, unlike the menu command.
            EXPECT_TRUE(boxes.empty());
            // Closing the frame must stop the server by itself, so this is checked while the
            // application object still exists.
            app.MainFrame()->close();
            EXPECT_FALSE(McpServer::Instance().IsRunning());
        }
        // The instance outlives the application object, so it is reset before the next case.
        McpServer::Instance().Reset();
    }
}
