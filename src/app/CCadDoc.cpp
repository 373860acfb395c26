/*
 * Keeps the one open drawing together with its path, its save kind and the parser that acts on it,
 * and carries out the File commands on them. New empties the drawing in place, while Open reads
 * into a second drawing and swaps it in through AdoptDrawing. Both saving commands end in DoSave,
 * which finds a name and kind and hands them to Save, where the writer is chosen. New and Open
 * first go through SaveModified, and a false from it stops the command with the drawing untouched.
 * The owner connects the view and the callbacks from outside; each is tested before use.
 */
#include "app/CCadDoc.h"

#include "app/CCadApp.h"
#include "drawing/CDraw.h"
#include "drawing/exchange/DxfExport.h"
#include "drawing/exchange/PdfExport.h"
#include "drawing/exchange/SvgExport.h"
#include "drawing/file/DrawingFiles.h"
#include "drawing/tools/InteractiveRun.h"
#include "figures/base/NativeFileScope.h"
#include "geometry/perf_log.h"
#include "platform/commands/command_ids.h"
#include "platform/commands/commands.h"
#include "platform/file_dialog.h"
#include "platform/gdi/CDC.h"
#include "platform/message_box.h"
#include "scripting/CParser.h"
#include "view/CCadView.h"
#include "view/ImageExport.h"

#include <cctype>
#include <filesystem>
#include <unistd.h>

namespace {
// One file type of the save dialog: the text shown, the wildcard it matches, and the extension
// without its dot, in lower case because FixSaveExtension compares it with a lower-cased name.
struct KindRow {
    const char* filter;
    const char* pattern;
    const char* extension;
};
// Indexed by kind; entry 0 is never used.
constexpr KindRow kKinds[] = {
    {"", "", ""},
    {"OrvoCAD Pro 0.9(*.ovd)", "*.ovd", "ovd"},
    {"OrvoCAD Pro 0.91(*.ovd)", "*.ovd", "ovd"},
    {"OrvoCAD Pro 0.92(*.ovd)", "*.ovd", "ovd"},
    {"DXF Format(*.dxf)", "*.dxf", "dxf"},
    {"PNG Format(*.png)", "*.png", "png"},
    {"JPEG Format(*.jpeg)", "*.jpeg", "jpeg"},
    {"SVG Format(*.svg)", "*.svg", "svg"},
    {"PDF Format(*.pdf)", "*.pdf", "pdf"},
};

std::string Lower(std::string text) {
    for (char& c : text)
        c = char(std::tolower(static_cast<unsigned char>(c)));
    return text;
}

// Times a save or an open as a counted step and leaves the accumulated sums
// in the performance log however it ends.
class FileTiming {
public:
    explicit FileTiming(const char* name) { ProfileScopeBegin(m_scope, name); }
    ~FileTiming() {
        // The scope ends before the sums are logged, so that the step just timed is counted in
        // them.
        ProfileScopeEnd(m_scope);
        PerfLogSums();
    }
    FileTiming(const FileTiming&) = delete;
    FileTiming& operator=(const FileTiming&) = delete;

private:
    ProfileScope m_scope;
};

bool IsNativeKind(int kind) {
    return kind >= kSaveNative09 && kind <= kSaveNative092;
}

// The extension of the name's last component, without its dot; npos-free:
// dot is the dot's position or npos.
std::string ExtensionOf(const std::string& name, std::size_t& dot) {
    std::size_t slash = name.find_last_of('/');
    std::size_t start = slash == std::string::npos ? 0 : slash + 1;
    dot = name.find_last_of('.');
    // A dot in a folder's name is no extension: in "/a.b/plan" the last dot is at 2 and the name
    // starts at 5, so the result is empty and dot becomes npos.
    if (dot == std::string::npos || dot < start) {
        dot = std::string::npos;
        return {};
    }
    return name.substr(dot + 1);
}
} // namespace

OpenFileRequest SaveDialogRequest() {
    OpenFileRequest request;
    // Filters are added in the order of the kinds, from 1, so the dialog's one-based filter index
    // is itself the kind. A new kind needs its row at the matching place in kKinds.
    for (int kind = 1; kind <= kSavePdf; ++kind)
        request.filters.push_back({kKinds[kind].filter, kKinds[kind].pattern});
    request.filterIndex = kSaveNative092;
    return request;
}

// Gives the name the extension of its kind. As DXF, "plan.ovd" becomes "plan.dxf" and "plan"
// becomes "plan.dxf", but "plan.v2" becomes "plan.v2.dxf", since an ending that is not the
// program's own is taken as part of the name. "plan.JPG" stays as it is for JPEG. A kind out of
// range returns the name unchanged.
std::string FixSaveExtension(const std::string& name, int kind) {
    if (kind < 1 || kind > kSavePdf)
        return name;
    std::size_t dot;
    std::string ext = Lower(ExtensionOf(name, dot));
    std::string want = kKinds[kind].extension;
    if (ext == want || (kind == kSaveJpeg && ext == "jpg"))
        return name;
    std::string base = name;
    if (ext == "ovd" || ext.empty()) {
        if (dot != std::string::npos)
            base.erase(dot);
    }
    return base + "." + want;
}

// The handlers capture this and are registered with it as owner, which lets the destructor take
// them all out in one call.
CCadDoc::CCadDoc() : m_drawing(std::make_unique<CDraw>()) {
    MakeParser();
    CommandRegistry& commands = Commands();
    commands.AddHandler(CommandLevel::Document, kIdFileSave, [this] { OnFileSave(); }, this);
    commands.AddHandler(CommandLevel::Document, kIdFileSaveAs, [this] { OnFileSaveAs(); }, this);
    commands.AddHandler(CommandLevel::Document, kIdAppExit, [this] { OnFileExit(); }, this);
    commands.AddHandler(CommandLevel::Document, kIdFileImport, [this] { OnFileImport(); }, this);
}

CCadDoc::~CCadDoc() { Commands().RemoveOwner(this); }

// The parser is given a plain pointer to the drawing, so it must be made again whenever m_drawing
// is replaced. The redraw callback looks at m_view when it runs, so a view set later is still
// reached.
void CCadDoc::MakeParser() {
    m_parser = std::make_unique<CParser>(CommandTarget{m_drawing.get(), [this] {
                                                            if (m_view != nullptr) m_view->InvalidateAll();
                                                        }});
}

// The flag lives in the drawing, not here, so it is replaced along with the drawing.
bool CCadDoc::IsModified() const {
    return m_drawing->m_modified;
}

void CCadDoc::SetModifiedFlag(bool modified) {
    m_drawing->m_modified = modified;
    if (m_titleChanged) m_titleChanged(Title());
}

std::string CCadDoc::Title() const {
    if (m_path.empty())
        return "Untitled";
    return std::filesystem::path(m_path).filename().string();
}

void CCadDoc::SetPathName(const std::string& path) {
    m_path = path;
    AddRecentFile(path);
    if (m_titleChanged) m_titleChanged(Title());
}

// Swaps in a drawing that has been read. The clipboard, memory blocks and list pointers must be
// taken over first, because assigning m_drawing destroys the old drawing. The parser is renewed
// right after, as the old one still points there. The adopted callback runs before the view is
// told, so observers are already on the new drawing by then.
void CCadDoc::AdoptDrawing(std::unique_ptr<CDraw> drawing) {
    drawing->m_clipboard = std::move(m_drawing->m_clipboard);
    drawing->m_memoryBlocks = std::move(m_drawing->m_memoryBlocks);
    drawing->m_layerList = m_drawing->m_layerList;
    drawing->m_layerListCtrl = m_drawing->m_layerListCtrl;
    drawing->m_libraryTree = m_drawing->m_libraryTree;
    m_drawing = std::move(drawing);
    m_drawing->m_modified = false;
    MakeParser();
    // The layer list shows the read drawing's layers; figures still to be
    // built are counted for the view's timer.
    if (m_drawing->m_layerList != nullptr) m_drawing->FillLayerList(m_drawing->m_layerList);
    m_drawing->CountDeferredFigures();
    if (m_drawingAdopted)
        m_drawingAdopted(m_drawing.get());
    if (m_view) {
        m_view->InvalidateAll();
        m_view->OnDrawingRead();
    }
}

// Asks nothing about unsaved changes; OnFileNew does that beforehand. The CDraw object stays the
// same one, so pointers to it remain good and the adopted callback is not needed.
bool CCadDoc::OnNewDocument() {
    m_drawing->Clear();
    MakeParser();
    if (m_drawing->m_layerList != nullptr) m_drawing->FillLayerList(m_drawing->m_layerList);
    m_drawing->m_pageSetup.showPage = IsInteractiveRun();
    m_drawing->m_modified = false;
    if (m_view)
        m_view->InvalidateAll();
    m_path.clear();
    m_saveKind = kSaveNative092;
    if (m_titleChanged) m_titleChanged(Title());
    return true;
}

bool CCadDoc::OnOpenDocument(const std::string& path) {
    std::string error;
    std::unique_ptr<CDraw> drawing;
    {
        // The inner block ends the timing before a message box can wait for the user.
        FileTiming timing("view.open");
        CDC dc;
        drawing = OpenDrawingFile(path, &dc, error);
    }
    if (!drawing) {
        ShowMessageBox(error.empty() ? "\"" + path + "\" could not be read." : error);
        return false;
    }
    // Reached after a successful read, so a failed open leaves the current drawing, path and title
    // as they were.
    AdoptDrawing(std::move(drawing));
    m_saveKind = kSaveNative092;
    SetPathName(path);
    return true;
}

bool CCadDoc::Save(int kind, const std::string& path, std::string& error) {
    FileTiming timing("view.save");
    NativeFileScope scope;
    if (IsNativeKind(kind)) {
        CDC dc;
        return SaveDrawingFile(*m_drawing, &dc, path, error);
    }
    switch (kind) {
    case kSaveDxf:
        // The view exports when it shows this very drawing; otherwise the drawing is written
        // without one.
        if (m_view != nullptr && m_view->GetDrawing() == m_drawing.get())
            return m_view->ExportByKind(kSaveDxf, path, error);
        return ExportDxfFile(*m_drawing, nullptr, path, error);
    case kSavePng:
    case kSaveJpeg:
        return ExportImage(m_drawing.get(), path, kind == kSaveJpeg, 1.0, error, m_view);
    case kSaveSvg:
        return ExportSvg(*m_drawing, path, error);
    case kSavePdf:
        return ExportPdf(*m_drawing, path, error);
    default:
        error = "Unknown file type; no file was written.";
        return false;
    }
}

// An empty path brings up the dialog, whose choice sets the kind; a given path is written in
// m_saveKind. With replace, a native save also takes over the name and clears the modified flag.
// An export leaves path, kind and flag alone. False means cancelled or failed.
bool CCadDoc::DoSave(const std::string& path, bool replace) {
    int kind = m_saveKind;
    std::string name = path;
    if (name.empty()) {
        int chosen = kSaveNative092;
        if (!ShowSaveFileDialog(SaveDialogRequest(), name, chosen))
            return false;
        kind = chosen;
        name = FixSaveExtension(name, kind);
    }
    std::string error;
    if (!Save(kind, name, error)) {
        ShowMessageBox(error);
        return false;
    }
    if (IsNativeKind(kind)) {
        m_saveKind = kind;
        if (replace) {
            SetPathName(name);
            SetModifiedFlag(false);
        }
        ShowMessageBox("File successfully saved");
    } else {
        ShowMessageBox("Exported to " + name);
    }
    return true;
}

bool CCadDoc::OnFileNew() {
    if (!SaveModified())
        return false;
    return OnNewDocument();
}

bool CCadDoc::OnFileOpen() {
    if (!SaveModified())
        return false;
    OpenFileRequest request;
    request.filters.push_back({"OrvoCad files(*.ovd)", "*.ovd"});
    request.filters.push_back({"All Files (*.*)", "*"});
    std::string path;
    if (!ShowOpenFileDialog(request, path))
        return false;
    return OnOpenDocument(path);
}

bool CCadDoc::OnFileSave() {
    // The document's own file when it exists and may be written; else the
    // dialog.
    if (!m_path.empty() && ::access(m_path.c_str(), W_OK) == 0)
        return DoSave(m_path, true);
    return DoSave(std::string(), true);
}

bool CCadDoc::OnFileSaveAs() {
    return DoSave(std::string(), true);
}

// The order matters: OnFileImport passes the chosen one-based entry to the view as its import
// kind, where 2 is DXF and 4 is SVG.
OpenFileRequest ImportDialogRequest() {
    OpenFileRequest request;
    request.filters = {{"OrvoCad Files(*.ovd)", "*.ovd"},
                       {"DXF Files(*.dxf)", "*.dxf"},
                       {"DIB Files(*.BMP)", "*.BMP"},
                       {"SVG Files(*.svg)", "*.svg"}};
    request.filterIndex = 1;
    return request;
}

bool CCadDoc::OnFileImport() {
    std::string path;
    int entry = 1;
    if (!ShowOpenFileDialog(ImportDialogRequest(), path, entry)) return false;
    if (entry == 3) return false; // the bitmap entry reads nothing
    if (m_view == nullptr) return false;
    std::string error;
    // Taken before the import, to be compared afterwards: an equal count means no figure was
    // added.
    const int before = m_drawing->GetFigureCount();
    if (!m_view->ImportFile(entry, path, error)) {
        ShowMessageBox(error);
        return false;
    }
    // A file that held nothing the program draws is said to, not passed over.
    if (m_drawing->GetFigureCount() == before) {
        ShowMessageBox("Nothing was imported from " + std::filesystem::path(path).filename().string() + ".");
        return false;
    }
    SetModifiedFlag(true);
    return true;
}

// Does not ask about changes itself; the main window's close guard calls SaveModified.
void CCadDoc::OnFileExit() {
    if (m_closeMainWindow)
        m_closeMainWindow();
}

// True means the caller may go on. Yes counts only if the save succeeds, so cancelling the file
// dialog also stops the caller, as does any answer other than Yes or No.
bool CCadDoc::SaveModified() {
    if (!IsModified())
        return true;
    switch (ShowMessageBox("Save changes to " + Title() + "?", kMessageBoxYesNoCancel)) {
    case kAnswerYes:
        return OnFileSave();
    case kAnswerNo:
        return true;
    default:
        return false;
    }
}
