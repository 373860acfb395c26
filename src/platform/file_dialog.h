#pragma once
// The program's open-file dialog (CFileDialog on the original platform), in
// the manner of message_box.h: the shell installs the presenter that shows a
// real dialog; test and agent runs install an answerer that sees every dialog
// first. With neither, or without a screen, the dialog answers Cancel.
//
// Texts and paths are the program's Windows-1252 strings.

#include <functional>
#include <string>
#include <vector>

// One entry of the file-type list: its description and its patterns
// separated by ';' ("*.jpg;*.jpeg").
struct FileDialogFilter {
    std::string description;
    std::string patterns;
};

// The dialog's question: the file-type list in order and the entry chosen at
// first (1 the first, as the original dialog counts).
struct OpenFileRequest {
    std::vector<FileDialogFilter> filters;
    int filterIndex = 1;
    std::string title; // the dialog's caption; empty gives the desktop's own
    // The folder the dialog starts in; left empty, the dialog functions fill
    // it with the folder of the last file chosen in any of them (kept in the
    // profile), else the user's home folder.
    std::string folder;
};

// Fills path and answers true for a chosen file; false for Cancel.
using OpenFileHandler = std::function<bool(const OpenFileRequest& request, std::string& path)>;

// Shows the dialog; true with the chosen file in path, false (path empty) for Cancel.
bool ShowOpenFileDialog(const OpenFileRequest& request, std::string& path);

// The shell's presenter (shows a modal dialog); used only in runs with a screen.
void SetOpenFilePresenter(OpenFileHandler presenter);
// Tests and agent runs: sees every dialog instead of the presenter. Empty removes it.
void SetOpenFileAnswerer(OpenFileHandler answerer);
// The open form that also answers the entry of the file-type list chosen (1
// the first); filterIndex starts as the request's. An answerer of this form
// sees every open dialog first; a plain one answers with the request's entry.
bool ShowOpenFileDialog(const OpenFileRequest& request, std::string& path, int& filterIndex);
using OpenFileFilterHandler =
    std::function<bool(const OpenFileRequest& request, std::string& path, int& filterIndex)>;
void SetOpenFileFilterPresenter(OpenFileFilterHandler presenter);
void SetOpenFileFilterAnswerer(OpenFileFilterHandler answerer);
// The open form that chooses several files at once: true with at least one
// file in paths. An answerer of this form sees the dialog first; without one,
// the answerers of one file answer it with their file.
using OpenFilesHandler = std::function<bool(const OpenFileRequest& request, std::vector<std::string>& paths)>;
bool ShowOpenFilesDialog(const OpenFileRequest& request, std::vector<std::string>& paths);
void SetOpenFilesPresenter(OpenFilesHandler presenter);
void SetOpenFilesAnswerer(OpenFilesHandler answerer);
// Removes the answerers of every form (tests); the presenters stay.
void ResetOpenFileDialog();

// The save form: the same question; the answer is the file to write and the
// entry of the file-type list chosen (1 the first). It prompts before it
// names a file that exists.
using SaveFileHandler = std::function<bool(const OpenFileRequest& request, std::string& path, int& filterIndex)>;
// True with the file in path and the chosen entry in filterIndex; false (path
// empty) for Cancel.
bool ShowSaveFileDialog(const OpenFileRequest& request, std::string& path, int& filterIndex);
void SetSaveFilePresenter(SaveFileHandler presenter);
void SetSaveFileAnswerer(SaveFileHandler answerer);
