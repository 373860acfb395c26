/*
 * Puts the open, save and several-files dialogs through replaceable handlers kept in one static
 * set of hooks. Each call fills in a start folder, lets an installed answerer decide, and turns to
 * a presenter only when no answerer applies and modal windows can be shown. The result is then
 * normalised, so that success means at least one non-empty path, and its folder is stored in the
 * profile as the start of the next dialog.
 */
#include "platform/file_dialog.h"

#include "platform/Profile.h"
#include "platform/message_box.h"

#include <cstdlib>
#include <filesystem>

namespace {
struct OpenFileHooks {
    OpenFileHandler presenter;
    OpenFileHandler answerer;
    SaveFileHandler savePresenter;
    SaveFileHandler saveAnswerer;
    OpenFileFilterHandler filterPresenter;
    OpenFileFilterHandler filterAnswerer;
    OpenFilesHandler filesPresenter;
    OpenFilesHandler filesAnswerer;
};

OpenFileHooks& Hooks() {
    static OpenFileHooks hooks;
    return hooks;
}

const char kFolderSection[] = "Settings";
const char kFolderEntry[] = "LastFolder";

// The error_code form makes a path that cannot be examined count as no folder instead of throwing.
bool IsFolder(const std::string& path) {
    std::error_code error;
    return !path.empty() && std::filesystem::is_directory(path, error);
}

// Never the program's working folder: the last one used, else home.
OpenFileRequest WithStartFolder(const OpenFileRequest& request) {
    OpenFileRequest started = request;
    if (started.folder.empty()) started.folder = GetProfileString(kFolderSection, kFolderEntry);
    // This tests the caller's folder as well as the remembered one. A caller's folder that does
    // not exist therefore leads straight to home, without trying the remembered one.
    if (!IsFolder(started.folder)) {
        const char* home = std::getenv("HOME");
        started.folder = home != nullptr ? home : "";
    }
    return started;
}

void RememberFolder(const std::string& path) {
    const std::string folder = std::filesystem::path(path).parent_path().string();
    // A bare file name such as "a.txt" has an empty parent, which fails the test, so the folder
    // remembered before stays.
    if (IsFolder(folder)) WriteProfileString(kFolderSection, kFolderEntry, folder);
}
} // namespace

bool ShowOpenFileDialog(const OpenFileRequest& request, std::string& path) {
    // A local copy takes the chosen entry, which callers of this form do not get.
    int filterIndex = request.filterIndex;
    return ShowOpenFileDialog(request, path, filterIndex);
}

void SetOpenFilePresenter(OpenFileHandler presenter) {
    Hooks().presenter = std::move(presenter);
}

void SetOpenFileAnswerer(OpenFileHandler answerer) {
    Hooks().answerer = std::move(answerer);
}

void ResetOpenFileDialog() {
    Hooks().answerer = nullptr;
    Hooks().saveAnswerer = nullptr;
    Hooks().filterAnswerer = nullptr;
    Hooks().filesAnswerer = nullptr;
}

bool ShowOpenFileDialog(const OpenFileRequest& asked, std::string& path, int& filterIndex) {
    const OpenFileRequest request = WithStartFolder(asked);
    path.clear();
    filterIndex = request.filterIndex;
    OpenFileHooks& hooks = Hooks();
    bool chosen = false;
    // The first installed handler decides alone: an answerer that returns false means Cancel and
    // does not fall through to a presenter. Answerers come before the screen check, so they work
    // in runs without one.
    if (hooks.filterAnswerer)
        chosen = hooks.filterAnswerer(request, path, filterIndex);
    else if (hooks.answerer)
        chosen = hooks.answerer(request, path);
    else if (hooks.filterPresenter && CanShowModalWindows())
        chosen = hooks.filterPresenter(request, path, filterIndex);
    else if (hooks.presenter && CanShowModalWindows())
        chosen = hooks.presenter(request, path);
    // A handler that reports success with an empty path counts as Cancel, and a path left by a
    // cancelled handler is dropped. The filter index keeps whatever the handler set.
    if (!chosen || path.empty()) {
        path.clear();
        return false;
    }
    RememberFolder(path);
    return true;
}

void SetOpenFileFilterPresenter(OpenFileFilterHandler presenter) {
    Hooks().filterPresenter = std::move(presenter);
}

void SetOpenFileFilterAnswerer(OpenFileFilterHandler answerer) {
    Hooks().filterAnswerer = std::move(answerer);
}

bool ShowSaveFileDialog(const OpenFileRequest& asked, std::string& path, int& filterIndex) {
    const OpenFileRequest request = WithStartFolder(asked);
    path.clear();
    filterIndex = request.filterIndex;
    OpenFileHooks& hooks = Hooks();
    bool chosen = false;
    // The answerers of the open forms are not consulted here, so a run that installs only those
    // can still reach the save presenter.
    if (hooks.saveAnswerer)
        chosen = hooks.saveAnswerer(request, path, filterIndex);
    else if (hooks.savePresenter && CanShowModalWindows())
        chosen = hooks.savePresenter(request, path, filterIndex);
    if (!chosen || path.empty()) {
        path.clear();
        return false;
    }
    RememberFolder(path);
    return true;
}

void SetSaveFilePresenter(SaveFileHandler presenter) {
    Hooks().savePresenter = std::move(presenter);
}

void SetSaveFileAnswerer(SaveFileHandler answerer) {
    Hooks().saveAnswerer = std::move(answerer);
}

bool ShowOpenFilesDialog(const OpenFileRequest& asked, std::vector<std::string>& paths) {
    const OpenFileRequest request = WithStartFolder(asked);
    paths.clear();
    OpenFileHooks& hooks = Hooks();
    bool chosen = false;
    if (hooks.filesAnswerer) {
        chosen = hooks.filesAnswerer(request, paths);
    } else if (hooks.filterAnswerer || hooks.answerer) {
        std::string path;
        // One of the two answerers is known to be installed, so this call cannot reach a
        // presenter. The entry chosen in the file-type list is lost on this way.
        chosen = ShowOpenFileDialog(request, path);
        if (chosen) paths.push_back(path);
    } else if (hooks.filesPresenter && CanShowModalWindows()) {
        chosen = hooks.filesPresenter(request, paths);
    }
    // Empty entries go before the test for success: "" and "/a/b.txt" leave one path, while a lone
    // "" becomes Cancel.
    std::erase_if(paths, [](const std::string& path) { return path.empty(); });
    if (!chosen || paths.empty()) {
        paths.clear();
        return false;
    }
    // With files from several folders, the first one decides which is remembered.
    RememberFolder(paths.front());
    return true;
}

void SetOpenFilesPresenter(OpenFilesHandler presenter) {
    Hooks().filesPresenter = std::move(presenter);
}

void SetOpenFilesAnswerer(OpenFilesHandler answerer) {
    Hooks().filesAnswerer = std::move(answerer);
}
