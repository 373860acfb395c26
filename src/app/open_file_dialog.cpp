/*
 * Shows the platform's open and save requests as Qt file dialogs and hands the chosen paths back
 * as Windows-1252 text. InstallOpenFileDialog registers four presenters; three of them go through
 * RunFileDialog, and the one for several files runs its own dialog. PrepareDialog sets up the
 * dialog in both cases. A cancelled dialog returns false and leaves the caller's path, list and
 * filter index as they were.
 */
#include "app/open_file_dialog.h"

#include <QApplication>
#include <QFileDialog>
#include <QStringList>

#include "platform/file_dialog.h"
#include "platform/text.h"

namespace {
QString FromCp1252(const std::string& text) {
    return QString::fromStdU16String(Cp1252ToUtf16(text));
}

// "PNG Files (*.png)" with patterns "*.png" reads as Qt's "PNG Files (*.png)";
// a description without the patterns gets them appended in Qt's form.
QString QtFilter(const FileDialogFilter& filter) {
    // The platform separates patterns with semicolons, Qt with spaces: "*.jpg;*.jpeg" becomes
    // "*.jpg *.jpeg" inside the brackets.
    QString patterns = FromCp1252(filter.patterns);
    patterns.replace(QLatin1Char(';'), QLatin1Char(' '));
    return FromCp1252(filter.description) + QStringLiteral(" (") + patterns + QLatin1Char(')');
}

// Shows the dialog in either form; the chosen entry of the list in filterIndex.
// The dialog's caption, mode, file types and first type; the types in filters.
void PrepareDialog(QFileDialog& dialog, const OpenFileRequest& request, QFileDialog::FileMode mode,
                   QStringList& filters) {
    for (const FileDialogFilter& f : request.filters)
        filters << QtFilter(f);
    if (!request.title.empty()) dialog.setWindowTitle(QString::fromStdU16String(Cp1252ToUtf16(request.title)));
    if (!request.folder.empty()) dialog.setDirectory(FromCp1252(request.folder));
    // AnyFile doubles as the sign of a save dialog, since a file to be saved need not exist yet;
    // the other modes open.
    dialog.setAcceptMode(mode == QFileDialog::AnyFile ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
    dialog.setFileMode(mode);
    dialog.setNameFilters(filters);
    // The request counts filters from 1, Qt's list from 0: filterIndex 2 selects filters[1]. An
    // index of 0 or past the end leaves Qt's own first choice.
    const int index = request.filterIndex - 1;
    if (index >= 0 && index < filters.size()) dialog.selectNameFilter(filters[index]);
}

bool RunFileDialog(const OpenFileRequest& request, bool save, std::string& path, int& filterIndex) {
    QStringList filters;
    QFileDialog dialog(QApplication::activeWindow());
    PrepareDialog(dialog, request, save ? QFileDialog::AnyFile : QFileDialog::ExistingFile, filters);
    if (dialog.exec() != QDialog::Accepted) return false;
    const QStringList chosen = dialog.selectedFiles();
    if (chosen.isEmpty()) return false;
    path = Utf16ToCp1252(chosen.front().toStdU16String());
    // Back to counting from 1. A filter text that is not in the list gives -1 + 1 = 0, and the
    // request's index is then returned instead.
    filterIndex = int(filters.indexOf(dialog.selectedNameFilter())) + 1;
    if (filterIndex < 1) filterIndex = request.filterIndex;
    return true;
}

bool PresentOpenFiles(const OpenFileRequest& request, std::vector<std::string>& paths) {
    QStringList filters;
    QFileDialog dialog(QApplication::activeWindow());
    PrepareDialog(dialog, request, QFileDialog::ExistingFiles, filters);
    if (dialog.exec() != QDialog::Accepted) return false;
    // The paths are added to the list; entries the caller already had stay in front.
    for (const QString& chosen : dialog.selectedFiles())
        paths.push_back(Utf16ToCp1252(chosen.toStdU16String()));
    return !paths.empty();
}

bool PresentOpenFile(const OpenFileRequest& request, std::string& path) {
    // This form of the request has no way to return the filter, so the chosen index ends in a
    // local.
    int filterIndex = request.filterIndex;
    return RunFileDialog(request, false, path, filterIndex);
}

bool PresentOpenFileWithFilter(const OpenFileRequest& request, std::string& path, int& filterIndex) {
    return RunFileDialog(request, false, path, filterIndex);
}

bool PresentSaveFile(const OpenFileRequest& request, std::string& path, int& filterIndex) {
    return RunFileDialog(request, true, path, filterIndex);
}
} // namespace

void InstallOpenFileDialog() {
    SetOpenFilePresenter(PresentOpenFile);
    SetSaveFilePresenter(PresentSaveFile);
    SetOpenFileFilterPresenter(PresentOpenFileWithFilter);
    SetOpenFilesPresenter(PresentOpenFiles);
}
