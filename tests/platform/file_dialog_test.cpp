/*
 * Runs the open-file dialog without a screen, with an answerer callback standing in for the user.
 * The answerer gets the request and fills in the path; the dialog succeeds only if it returns true
 * and leaves a path. With no answerer the presenter is not called on the offscreen platform and
 * the result is Cancel.
 */
#include "platform/file_dialog.h"

#include <gtest/gtest.h>

#include <string>

TEST(FileDialog, WithoutAnswererOrScreenTheAnswerIsCancel) {
    bool presented = false;
    SetOpenFilePresenter([&](const OpenFileRequest&, std::string& path) {
        presented = true;
        path = "x.png";
        return true;
    });
    std::string path = "old";
    EXPECT_FALSE(ShowOpenFileDialog(OpenFileRequest{}, path)); // the offscreen platform shows nothing
    // Cancel also clears the path passed in, so "old" does not survive.
    EXPECT_TRUE(path.empty());
    EXPECT_FALSE(presented);
    SetOpenFilePresenter(nullptr);
}

TEST(FileDialog, TheAnswererSeesTheRequestAndChoosesTheFile) {
    OpenFileRequest request;
    request.filters = {{"PNG Files (*.png)", "*.png"}, {"All Files (*.*)", "*.*"}};
    request.filterIndex = 2;
    int seenIndex = 0;
    SetOpenFileAnswerer([&](const OpenFileRequest& r, std::string& path) {
        seenIndex = r.filterIndex;
        path = "brick.png";
        return true;
    });
    std::string path;
    EXPECT_TRUE(ShowOpenFileDialog(request, path));
    EXPECT_EQ(path, "brick.png");
    EXPECT_EQ(seenIndex, 2);
    // An answer without a file is Cancel.
    SetOpenFileAnswerer([](const OpenFileRequest&, std::string& p) {
        p.clear();
        return true;
    });
    EXPECT_FALSE(ShowOpenFileDialog(request, path));
    ResetOpenFileDialog();
    // The reset removed the answerer, so the same request is cancelled again.
    EXPECT_FALSE(ShowOpenFileDialog(request, path));
}
