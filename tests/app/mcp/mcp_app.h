#pragma once
// The running program as an agent meets it: tool calls handed to the
// frame on the user-interface thread the way the server hands them over,
// with the dialog answerer installed for the tools that answer dialogs.

#include "app/dialog_answer_widgets.h"
#include "app/mcp/McpToolRunner.h"
#include "app/running_app.h"
#include "platform/dialog_answer.h"
#include "scripting/McpToolCall.h"

#include <string>

struct McpAnswer {
    std::string text; // of the first content item
    bool error = false;
    JsonValue result;
};

class McpAppFixture : public RunningAppFixture {
protected:
    void SetUp() override {
        ShellFixture::SetUp();
        ResetMcpIdCounter();
        InstallDialogAnswerFinder();
        StartApp();
    }
    void TearDown() override {
        app.Document()->SetModifiedFlag(false);
        ResetDialogAnswer();
    }

    McpAnswer Call(const std::string& name, const std::string& arguments = "{}") {
        McpToolCall call;
        call.toolName = name;
        EXPECT_TRUE(JsonValue::Parse(arguments, call.arguments)) << arguments;
        McpRunToolOnUiThread(app.MainFrame(), call);
        McpAnswer answer;
        const JsonValue* content = call.result.Find("content");
        if (content && !content->items.empty()) answer.text = content->items[0].GetString("text", "");
        answer.error = call.result.Has("isError");
        answer.result = call.result;
        return answer;
    }
};
