#include "platform/file_dialog.h"

#include "platform/message_box.h"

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
} // namespace

bool ShowOpenFileDialog(const OpenFileRequest& request, std::string& path) {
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

bool ShowOpenFileDialog(const OpenFileRequest& request, std::string& path, int& filterIndex) {
    path.clear();
    filterIndex = request.filterIndex;
    OpenFileHooks& hooks = Hooks();
    bool chosen = false;
    if (hooks.filterAnswerer)
        chosen = hooks.filterAnswerer(request, path, filterIndex);
    else if (hooks.answerer)
        chosen = hooks.answerer(request, path);
    else if (hooks.filterPresenter && CanShowModalWindows())
        chosen = hooks.filterPresenter(request, path, filterIndex);
    else if (hooks.presenter && CanShowModalWindows())
        chosen = hooks.presenter(request, path);
    if (!chosen || path.empty()) {
        path.clear();
        return false;
    }
    return true;
}

void SetOpenFileFilterPresenter(OpenFileFilterHandler presenter) {
    Hooks().filterPresenter = std::move(presenter);
}

void SetOpenFileFilterAnswerer(OpenFileFilterHandler answerer) {
    Hooks().filterAnswerer = std::move(answerer);
}

bool ShowSaveFileDialog(const OpenFileRequest& request, std::string& path, int& filterIndex) {
    path.clear();
    filterIndex = request.filterIndex;
    OpenFileHooks& hooks = Hooks();
    bool chosen = false;
    if (hooks.saveAnswerer)
        chosen = hooks.saveAnswerer(request, path, filterIndex);
    else if (hooks.savePresenter && CanShowModalWindows())
        chosen = hooks.savePresenter(request, path, filterIndex);
    if (!chosen || path.empty()) {
        path.clear();
        return false;
    }
    return true;
}

void SetSaveFilePresenter(SaveFileHandler presenter) {
    Hooks().savePresenter = std::move(presenter);
}

void SetSaveFileAnswerer(SaveFileHandler answerer) {
    Hooks().saveAnswerer = std::move(answerer);
}

bool ShowOpenFilesDialog(const OpenFileRequest& request, std::vector<std::string>& paths) {
    paths.clear();
    OpenFileHooks& hooks = Hooks();
    bool chosen = false;
    if (hooks.filesAnswerer) {
        chosen = hooks.filesAnswerer(request, paths);
    } else if (hooks.filterAnswerer || hooks.answerer) {
        std::string path;
        chosen = ShowOpenFileDialog(request, path);
        if (chosen) paths.push_back(path);
    } else if (hooks.filesPresenter && CanShowModalWindows()) {
        chosen = hooks.filesPresenter(request, paths);
    }
    std::erase_if(paths, [](const std::string& path) { return path.empty(); });
    if (!chosen || paths.empty()) {
        paths.clear();
        return false;
    }
    return true;
}

void SetOpenFilesPresenter(OpenFilesHandler presenter) {
    Hooks().filesPresenter = std::move(presenter);
}

void SetOpenFilesAnswerer(OpenFilesHandler answerer) {
    Hooks().filesAnswerer = std::move(answerer);
}
