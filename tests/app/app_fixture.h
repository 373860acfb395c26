/*
 * Lets a test play the user through plain fields. SetUp points the settings and chats at the
 * temporary folder, then installs answerers that capture the fixture and read its fields when a
 * box or dialog opens. A test therefore fills answers, saveName or openName before it runs a
 * command, and looks at boxes, saveDialogs and lastRequest afterwards.
 */
#pragma once
// The shell tests' fixture: message boxes and file dialogs answered by the
// test, which records every box's text, and a private profile and folder.

#include "assistant/AiConfig.h"
#include "assistant/ChatStore.h"
#include "platform/file_dialog.h"
#include "platform/message_box.h"
#include "support/temp_folder.h"

#include <QSettings>
#include <deque>
#include <gtest/gtest.h>
#include <string>
#include <vector>

class ShellFixture : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(folder.Ok());
        // The assistant's settings and saved chats stay in the test's folder.
        AiConfigTesting::SetFolders(folder.File("program"), folder.File("config"));
        ChatStoreTesting::SetDataFolder(folder.File("data"));
        QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope,
                           QString::fromStdString(folder.File("profile")));
        QSettings::setPath(QSettings::IniFormat, QSettings::UserScope,
                           QString::fromStdString(folder.File("profile")));
        SetMessageBoxAnswerer([this](const std::string& text, int) {
            boxes.push_back(text);
            // Each box uses up one answer, front first, and an empty queue means OK:
            // {kAnswerCancel} cancels the first box and accepts the rest.
            if (answers.empty())
                return int(kAnswerOk);
            int answer = answers.front();
            answers.pop_front();
            return answer;
        });
        SetSaveFileAnswerer([this](const OpenFileRequest& request, std::string& path, int& kind) {
            ++saveDialogs;
            lastRequest = request;
            // An empty name acts as Cancel, but the dialog has already been counted and its
            // request kept.
            if (saveName.empty())
                return false;
            path = saveName;
            kind = saveKind;
            return true;
        });
        SetOpenFileAnswerer([this](const OpenFileRequest&, std::string& path) {
            path = openName;
            return !openName.empty();
        });
    }

    TempFolder folder;
    std::vector<std::string> boxes;
    std::deque<int> answers;
    int saveDialogs = 0;
    OpenFileRequest lastRequest;
    std::string saveName;
    int saveKind = 3;
    std::string openName;
};
