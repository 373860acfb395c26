// The side panel's library commands: adding a library file to the user's
// library folder, the selection or files as library items, and registering a
// changed library so that the library bar, the previews and the grid follow.

#include "ui/panel/CModernPanel.h"

#include "dialogs/CLibraryTargetDlg.h"
#include "drawing/CDraw.h"
#include "drawing/NameCompare.h"
#include "drawing/exchange/DxfImport.h"
#include "drawing/exchange/SvgImport.h"
#include "drawing/file/LibraryFiles.h"
#include "figures/base/CFigure.h"
#include "figures/blocks/CLibS.h"
#include "figures/images/CImage.h"
#include "geometry/images/CImageFile.h"
#include "platform/Profile.h"
#include "platform/app_folders.h"
#include "platform/commands/control_ids.h"
#include "platform/file_dialog.h"
#include "platform/file_io.h"
#include "platform/format.h"
#include "platform/gdi/CDC.h"
#include "platform/message_box.h"
#include "platform/paint_threads.h"
#include "platform/text.h"
#include "platform/web_page.h"
#include "ui/UiFrame.h"
#include "ui/UiText.h"
#include "ui/panel/PanelLibraries.h"
#include "view/CCadView.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <system_error>

namespace {

constexpr char kAddSelectionCaption[] = "Add selection to library";
constexpr char kAddFilesCaption[] = "Add files to library";
constexpr char kAddLibraryCaption[] = "Add library";
constexpr char kNoDrawing[] = "There is no drawing open.";
constexpr char kNotALibrary[] = "This file is not an OrvoCAD library (an .ovd drawing with blocks).";
constexpr char kNewerLibrary[] = "This library was made by a newer OrvoCAD. Update OrvoCAD to use it.";
constexpr char kDefaultLibrary[] = "My library";

// Pictures taken into a library: at most this many millimetres and pixels
// on the longer side.
constexpr double kLongestPictureMm = 200.0;
constexpr int kLongestPicturePixels = 2048;

// Only A to Z are lowered, byte by byte, so the result does not hang on the locale and accented
// letters stay as they are. The callers compare it with the dot included, as in ".png".
std::string LowerExtension(const std::string& path) {
    std::string extension = FileExtension(path);
    std::transform(extension.begin(), extension.end(), extension.begin(),
                   [](unsigned char c) { return char(c >= 'A' && c <= 'Z' ? c + ('a' - 'A') : c); });
    return extension;
}

// A file read once, in two steps: its first bytes for a check, then, only
// when they are wanted, the rest of it.
class FileInTwoReads {
public:
    // The regular file's first bytes (at most limit); false when it cannot be read.
    bool ReadStart(const std::string& path, std::size_t limit) {
        std::error_code error;
        // The overloads with an error code do not throw: a missing path or a folder simply ends in
        // false.
        if (!std::filesystem::is_regular_file(path, error)) return false;
        m_size = std::filesystem::file_size(path, error);
        if (error) return false;
        m_in.open(path, std::ios::binary);
        if (!m_in) return false;
        // The smaller of the two sizes is taken in the wide type, before the cast. With a limit of
        // 4096 a file of 300 bytes is read whole and one of 10000 bytes gives its first 4096.
        m_bytes.resize(std::size_t(std::min<std::uintmax_t>(m_size, limit)));
        m_in.read(reinterpret_cast<char*>(m_bytes.data()), std::streamsize(m_bytes.size()));
        // A short read is a failure. An empty file passes with 0 of 0 bytes, and its content is
        // left to the caller to judge.
        return std::size_t(m_in.gcount()) == m_bytes.size();
    }
    // The rest of the file after the first bytes; false when it cannot be
    // read or the file is no longer of the size it had.
    bool ReadRest() {
        // Needs a ReadStart that returned true: the stream is still open and stands just behind
        // the bytes already held. When the start was the whole file, this asks for 0 bytes.
        const std::size_t start = m_bytes.size();
        m_bytes.resize(std::size_t(m_size));
        m_in.read(reinterpret_cast<char*>(m_bytes.data() + start), std::streamsize(m_bytes.size() - start));
        if (std::size_t(m_in.gcount()) != m_bytes.size() - start) return false;
        // The count above catches a file that has shrunk, this one a file that has grown: with
        // exactly m_size bytes taken, the next character has to be the end of the file.
        return m_in.peek() == std::char_traits<char>::eof();
    }
    // Holds only the start of the file until ReadRest has succeeded.
    const std::vector<std::uint8_t>& Bytes() const { return m_bytes; }
    // The whole file's size as ReadStart found it, which can be more than Bytes() holds.
    std::uint64_t Size() const { return m_size; }

private:
    std::ifstream m_in;
    std::vector<std::uint8_t> m_bytes;
    std::uint64_t m_size = 0;
};

// Goes by the extension alone; whether the content really is a picture shows when it is loaded.
bool IsPicturePath(const std::string& path) {
    const std::string extension = LowerExtension(path);
    return extension == ".png" || extension == ".jpg" || extension == ".jpeg" || extension == ".bmp";
}

// A picture file read and scaled for a library item, with the item's size:
// work that touches no figure or drawing, so that several pictures can be
// read at once.
struct ItemPicture {
    CImageFile picture;
    double widthMm = 0.0, heightMm = 0.0;
    // Null when the picture can be used. Otherwise a string literal, so nobody frees it, worded to
    // stand in brackets after the file's name.
    const char* error = nullptr;
};

ItemPicture ReadItemPicture(const std::string& path) {
    ItemPicture read;
    CImageFile& picture = read.picture;
    if (!picture.Load(Cp1252ToUtf16(path)) || picture.IsEmpty()) {
        read.error = "is not a picture OrvoCAD can read";
        return read;
    }
    // Pixels count as 96 to the inch. 960 x 480 pixels make 254 x 127 mm; that is over 200 mm, so
    // both sides are multiplied by 200 / 254 and the item becomes 200 x 100 mm.
    double w = picture.width * 25.4 / 96.0, h = picture.height * 25.4 / 96.0;
    const double larger = std::max(w, h);
    if (larger > kLongestPictureMm) {
        w *= kLongestPictureMm / larger;
        h *= kLongestPictureMm / larger;
    }
    read.widthMm = w;
    read.heightMm = h;
    // The millimetres are settled before the pixels are reduced, so a coarser picture keeps the
    // item's size.
    const int longest = std::max(picture.width, picture.height);
    if (longest > kLongestPicturePixels) {
        const auto side = [&](int pixels) {
            // At least one pixel is kept for very narrow pictures: 10000 x 1 gives 2048 for the
            // long side, while the short one would round from 0.2 to 0.
            return std::max(1, int(std::lround(double(pixels) * kLongestPicturePixels / longest)));
        };
        if (!picture.Resize(side(picture.width), side(picture.height)))
            read.error = "could not be made into a picture";
    }
    return read;
}

// The picture figure of a picture read for an item.
std::unique_ptr<CFigure> PictureItem(ItemPicture read, const std::string& path, std::string& error) {
    if (read.error) {
        error = read.error;
        return nullptr;
    }
    auto image = std::make_unique<CImage>();
    const double w = read.widthMm, h = read.heightMm;
    // The corners lie evenly about the origin: a 200 x 100 mm picture runs from (-100, -50) to
    // (100, 50).
    if (!image->SetCorners(CVector(-w / 2, -h / 2, 0), CVector(w / 2, h / 2, 0))) {
        error = "could not be made into a picture";
        return nullptr;
    }
    // The pixels are moved into the shared picture, not copied; read.picture is not to be used
    // after this.
    image->TakePicture(std::make_shared<CImageFile>(std::move(read.picture)), path);
    return image;
}

// The text comparison answers first and needs no file on the disk. equivalent then finds one file
// behind two spellings, such as a relative and a full path; when it fails, for instance because
// neither file exists, the two count as different.
bool SameFile(const std::string& a, const std::string& b) {
    std::error_code error;
    return EqualNoCase(a, b) || std::filesystem::equivalent(a, b, error);
}

// The panel's frame, else the program's: the owner of the commands' boxes.
UiFrame* FrameOf(const QWidget* panel) {
    // A panel that is its own top-level window has no frame around it and falls through to the
    // program's.
    if (auto* frame = dynamic_cast<UiFrame*>(panel->window()); frame && panel->window() != panel) return frame;
    return GetUiFrame();
}

// The target dialog of both add commands: the libraries there are, the
// panel's current one when it is among them, else "My library".
void PrepareTargetDialog(CLibraryTargetDlg& dialog, const char* title, bool askItemName, const std::string& current) {
    dialog.title = title;
    dialog.askItemName = askItemName;
    dialog.libraryNames = ListLibraryNames();
    // The comparison ignores case, but the panel's own spelling of the name is what goes into the
    // dialog.
    dialog.library = ContainsNoCase(dialog.libraryNames, current) ? current : std::string(kDefaultLibrary);
}

} // namespace

// ---- The drawing and the view -----------------------------------------------------------

CDraw* CModernPanel::FindDocument() const {
    // The frame can be null, and so can its drawing or view. The commands below therefore test
    // what they get, and look it up anew rather than keep it.
    UiFrame* frame = FrameOf(this);
    return frame ? frame->ActiveDrawing() : nullptr;
}

CCadView* CModernPanel::FindView() const {
    UiFrame* frame = FrameOf(this);
    return frame ? frame->ActiveView() : nullptr;
}

// ---- Registering and choosing a library -------------------------------------------------

void CModernPanel::SelectLibrary(const std::string& name) {
    // Changes only the panel's state. To show the choice the callers go on with Rebuild, Layout
    // and update, in that order.
    m_library = name;
    // The scroll position belonged to the former library's grid and may lie beyond the end of a
    // shorter one.
    m_libraryScroll = 0;
    m_repaintKey.clear();
}

// To be called once the file at path has its new content: the previews dropped here are drawn
// again from it when next asked for.
void CModernPanel::RegisterLibrary(const std::string& name, const std::string& path) {
    if (CDraw* drawing = FindDocument())
        drawing->RefreshLocalBlocks(path);
    // The bar ends the name, so that "Doors" does not also drop the previews of "Doors 2". Keys
    // run "library|item|d" or "|l", with a size behind for scaled pictures, so one prefix covers
    // both themes and all sizes.
    const std::string prefix = name + "|";
    // Erasing ends the images themselves: pointers that GetBlockPreview or GetShownPreview
    // returned for this library must not be used afterwards.
    for (auto it = m_previews.begin(); it != m_previews.end();) {
        if (it->first.size() >= prefix.size() && EqualNoCase(std::string_view(it->first).substr(0, prefix.size()), prefix))
            it = m_previews.erase(it);
        else
            ++it;
    }
    // The tree names the library as its file does; a name typed in another
    // case finds it so.
    const std::string title = LibraryTitle(path);
    // With a file titled "My library", a typed "my library" becomes "My library". The library menu
    // ticks the current entry by an exact comparison, which a different case would miss.
    SelectLibrary(EqualNoCase(title, name) ? title : name);
    Rebuild();
    Layout();
    update();
}

// ---- Add library from file ----------------------------------------------------------------

std::string CModernPanel::OpenLibraryFile(const std::string& path, std::string& error) {
    // An empty result has two meanings: with an error text something failed, without one the user
    // declined to replace the library. The caller shows a box only for the first.
    error.clear();
    FileInTwoReads file;
    // Only the bytes the check needs are read here, so a large file of another kind is refused
    // without loading it.
    if (!file.ReadStart(path, kLibraryCheckBytes)) {
        error = "Could not open " + path + ".";
        return {};
    }
    switch (CheckLibraryHeader(file.Bytes(), file.Size())) {
    case LibraryHeaderCheck::kNewer: error = kNewerLibrary; return {};
    case LibraryHeaderCheck::kNotALibrary: error = kNotALibrary; return {};
    case LibraryHeaderCheck::kOk: break;
    }
    const std::string folder = UserLibraryFolder();
    std::error_code made;
    if (!folder.empty())
        std::filesystem::create_directories(folder, made);
    // The error code is tested and not the result of create_directories, which is also false when
    // the folder was there already. is_directory then confirms that a folder stands at that path.
    if (folder.empty() || made || !std::filesystem::is_directory(folder, made)) {
        error = "Could not create the folder " + folder + ".";
        return {};
    }
    // The name becomes part of a path, of the question below and of the preview keys, so it is
    // checked before anything is built from it.
    const std::string name = LibraryNameOfFile(path);
    // The name names a file of the user folder from now on.
    if (!IsValidLibraryName(name)) {
        error = kLibraryNameRule;
        return {};
    }
    // The user folder's own spelling of the file when it has one.
    std::string destination = FindInFolderNoCase(folder, name + ".ovd");
    if (destination.empty())
        destination = (std::filesystem::path(folder) / (name + ".ovd")).string();
    // A library picked from the user folder itself needs no copy and is only registered.
    if (!SameFile(destination, path)) {
        // The bytes copied are the bytes checked: the rest of the same read.
        if (!file.ReadRest()) {
            error = "Could not copy the library to " + destination + ".";
            return {};
        }
        const std::vector<std::uint8_t>& bytes = file.Bytes();
        std::error_code there;
        bool same = false;
        if (std::filesystem::exists(destination, there)) {
            std::vector<std::uint8_t> existing;
            std::string readError;
            std::error_code sized;
            // The sizes are compared first, so the existing file is read only when it could be
            // equal. An identical copy leads neither to a question nor to a write, but it is still
            // registered below.
            same = std::filesystem::file_size(destination, sized) == bytes.size() && !sized &&
                   ReadWholeFile(destination, existing, readError) && existing == bytes;
            if (!same && ShowMessageBox(Format("The library '%s' is already in your library folder. Replace it?",
                                               name.c_str()),
                                        kMessageBoxYesNo, kAddLibraryCaption, kMessageBoxIconQuestion) != kAnswerYes)
                return {};
        }
        std::string writeError;
        if (!same && !WriteFileAtomically(destination, bytes, writeError)) {
            error = "Could not copy the library to " + destination + ".";
            return {};
        }
    }
    // Reached by a file already in the folder, an identical copy and a newly written one alike.
    RegisterLibrary(name, destination);
    return name;
}

// ---- Add the selection ---------------------------------------------------------------------

bool CModernPanel::SaveSelectionAsItem(const std::string& library, const std::string& item, std::string& error) {
    // Shows no boxes itself: failures go back in error, for the caller to present.
    CDraw* drawing = FindDocument();
    CCadView* view = FindView();
    if (!drawing || !view) {
        error = kNoDrawing;
        return false;
    }
    std::unique_ptr<CFigure> figure = drawing->MakeLibraryItem(item);
    if (!figure) {
        error = "Nothing is selected.";
        return false;
    }
    std::vector<std::unique_ptr<CFigure>> items;
    items.push_back(std::move(figure));
    std::string path;
    bool saved = false;
    {
        // The prepared DC lives only for this block and is gone before RegisterLibrary rebuilds
        // the panel.
        std::unique_ptr<CDC> dc = view->GetPreparedDC();
        saved = drawing->SaveLibrary(dc.get(), library, std::move(items), path, error);
    }
    // Registers the path SaveLibrary filled in, and only after a save that worked.
    if (saved)
        RegisterLibrary(library, path);
    return saved;
}

void CModernPanel::AddSelectionToLibrary() {
    CDraw* drawing = FindDocument();
    if (!drawing)
        return;
    if (drawing->GetSelectedCount() == 0) {
        ShowMessageBox("Select the objects to add first.", kMessageBoxOk, kAddSelectionCaption,
                       kMessageBoxIconInformation);
        return;
    }
    CLibraryTargetDlg dialog(window());
    PrepareTargetDialog(dialog, kAddSelectionCaption, true, m_library);
    // A single selected object proposes its own name. Several objects, or a name of blanks only,
    // get the next free item name instead.
    if (drawing->GetSelectedCount() == 1)
        if (CFigure* only = drawing->GetFirstSelected())
            dialog.item = TrimBlanks(only->GetName());
    if (dialog.item.empty()) {
        dialog.item = NextFreeItemName(dialog.library);
        dialog.autoItemName = true;
    }
    // The same dialog object is shown again after a No, so the library and name entered are still
    // in it. A free name or a Yes leaves the loop to save; cancelling the dialog or the question
    // ends the command with nothing saved.
    for (;;) {
        if (dialog.DoModal() != kControlOk)
            return;
        if (!ContainsNoCase(ListLibraryItemNames(dialog.library), dialog.item))
            break;
        const int answer = ShowMessageBox("The library '" + dialog.library + "' already has an item named '" +
                                              dialog.item + "'. Replace it?",
                                          kMessageBoxYesNoCancel, kAddSelectionCaption, kMessageBoxIconQuestion);
        if (answer == kAnswerYes)
            break;
        if (answer != kAnswerNo)
            return;
        // The user is back to choose a name, so the one in the dialog no longer counts as
        // generated.
        dialog.autoItemName = false;
    }
    std::string error;
    // The drawing pointer from above is not used after the dialogs: SaveSelectionAsItem looks the
    // drawing up again and reports a selection that has vanished meanwhile.
    if (!SaveSelectionAsItem(dialog.library, dialog.item, error))
        ShowMessageBox(error, kMessageBoxOk, kAddSelectionCaption, kMessageBoxIconWarning);
}

// ---- Files as items ---------------------------------------------------------------------------

void CModernPanel::AddFilesAsItems() {
    OpenFileRequest request;
    request.title = "Add files as library items";
    // These patterns mirror the extensions MakeItemFromFile and IsPicturePath accept. A new format
    // has to be added in both places, or it is either not offered or refused.
    request.filters = {
        {"Drawings, DXF, SVG and pictures", "*.ovd;*.kdw;*.dxf;*.svg;*.png;*.jpg;*.jpeg;*.bmp"},
        {"OrvoCAD drawings (*.ovd, *.kdw)", "*.ovd;*.kdw"},
        {"DXF files (*.dxf)", "*.dxf"},
        {"SVG files (*.svg)", "*.svg"},
        {"Pictures (*.png, *.jpg, *.bmp)", "*.png;*.jpg;*.jpeg;*.bmp"},
    };
    std::vector<std::string> paths;
    if (!ShowOpenFilesDialog(request, paths))
        return;
    // The files are chosen first, then the library; cancelling either dialog adds nothing.
    CLibraryTargetDlg dialog(window());
    PrepareTargetDialog(dialog, kAddFilesCaption, false, m_library);
    if (dialog.DoModal() != kControlOk)
        return;
    std::vector<std::string> failures;
    const int added = AddFilesToLibrary(paths, dialog.library, failures);
    if (failures.empty())
        return;
    // Gives for example "2 added, 1 could not be added:" and below it "notes.txt (is not a
    // drawing, DXF, SVG or picture)". When every file went in, no box appears.
    std::string text = Format("%d added, %d could not be added:", added, int(failures.size()));
    for (const std::string& failure : failures)
        text += "\n" + failure;
    ShowMessageBox(text, kMessageBoxOk, kAddFilesCaption,
                   added > 0 ? kMessageBoxIconInformation : kMessageBoxIconWarning);
}

// Returns how many items were saved. Each refused file adds a line to failures and the others
// carry on, but a failed save makes the result 0 whatever was read.
int CModernPanel::AddFilesToLibrary(const std::vector<std::string>& paths, const std::string& library,
                                    std::vector<std::string>& failures) {
    CDraw* drawing = FindDocument();
    CCadView* view = FindView();
    if (!drawing || !view) {
        failures.push_back(kNoDrawing);
        return 0;
    }
    std::vector<std::string> inUse = ListLibraryItemNames(library);
    std::vector<std::unique_ptr<CFigure>> items;
    std::unique_ptr<CDC> dc = view->GetPreparedDC();
    // The pictures are read and scaled on the painting threads, all at once;
    // their figures are made here, in the order of the files.
    std::vector<std::size_t> pictureOf(paths.size(), paths.size());
    // The two lists map both ways. For a.svg, b.png and c.png, pictureFiles is {1, 2} and
    // pictureOf is {3, 0, 1}; the 3, the number of files, is never below the number of pictures
    // and so marks a file that is not one.
    std::vector<std::size_t> pictureFiles;
    for (std::size_t i = 0; i < paths.size(); ++i)
        if (IsPicturePath(paths[i])) {
            pictureOf[i] = pictureFiles.size();
            pictureFiles.push_back(i);
        }
    // Sized in full before the threads start: each one writes only its own element, and the vector
    // does not move under them. The loop below relies on all of them being done when
    // RunOnPaintThreads returns.
    std::vector<ItemPicture> pictures(pictureFiles.size());
    RunOnPaintThreads(pictures.size(), [&](std::size_t k) { pictures[k] = ReadItemPicture(paths[pictureFiles[k]]); });
    for (std::size_t i = 0; i < paths.size(); ++i) {
        const std::string& path = paths[i];
        const std::string fileName = std::filesystem::path(path).filename().string();
        std::string error;
        std::unique_ptr<CFigure> figure = pictureOf[i] < pictures.size()
                                              ? PictureItem(std::move(pictures[pictureOf[i]]), path, error)
                                              : MakeItemFromFile(dc.get(), path, error);
        if (!figure) {
            failures.push_back(fileName + " (" + error + ")");
            continue;
        }
        std::string base = TrimBlanks(FileBaseName(path));
        if (base.empty())
            base = "Item";
        std::string name = base;
        // inUse holds the library's names and those given in this run. With "Door" in the library,
        // door.svg becomes "door 2" and Door.dxf after it "Door 3", since case is ignored.
        for (int n = 2; ContainsNoCase(inUse, name); ++n)
            name = Format("%s %d", base.c_str(), n);
        inUse.push_back(name);
        figure->SetName(name);
        items.push_back(std::move(figure));
    }
    if (items.empty())
        return 0;
    // Counted before the save, which takes the figures out of the vector.
    const int kept = int(items.size());
    std::string path, error;
    // All items go in with one save, so the library is registered once and not for each file.
    if (!drawing->SaveLibrary(dc.get(), library, std::move(items), path, error)) {
        failures.push_back(error);
        return 0;
    }
    dc.reset();
    RegisterLibrary(library, path);
    return kept;
}

std::unique_ptr<CFigure> CModernPanel::MakeItemFromFile(CDC* dc, const std::string& path, std::string& error) {
    // Has to start empty: further down an empty text means that no more exact reason was found.
    error.clear();
    const std::string extension = LowerExtension(path);
    CDraw* drawing = FindDocument();
    CCadView* view = FindView();
    std::vector<std::unique_ptr<CFigure>> figures;
    // Comes before the test for a drawing, because a picture item can be made without one.
    if (IsPicturePath(path))
        return PictureItem(ReadItemPicture(path), path, error);
    const bool native = extension == ".ovd" || extension == ".kdw";
    const bool svg = extension == ".svg";
    const bool dxf = extension == ".dxf";
    if (!native && !svg && !dxf) {
        error = "is not a drawing, DXF, SVG or picture";
        return nullptr;
    }
    if (!drawing) {
        error = "no drawing open";
        return nullptr;
    }
    if (native) {
        try {
            drawing->LoadLibrary(dc, path, figures, error);
        } catch (...) {
            // Figures loaded before the exception are thrown away, so that half a file does not
            // pass for an item.
            figures.clear();
            error = "could not be read";
        }
    } else {
        // Only DXF is read into text here; the SVG import takes the path and opens the file
        // itself.
        std::string text;
        if (dxf) {
            std::vector<std::uint8_t> bytes;
            std::string readError;
            if (!ReadWholeFile(path, bytes, readError)) {
                error = "could not be opened";
                return nullptr;
            }
            text.assign(bytes.begin(), bytes.end());
        }
        // The import goes into the drawing and is taken out again at once:
        // figures, names, undo, layers and selection are as they were.
        const bool modified = drawing->m_modified;
        // The count, the mark and the modified flag must all be taken before the import, as they
        // describe the drawing to return to.
        const int before = drawing->GetFigureCount();
        const DrawingMark mark = drawing->TakeMark();
        std::string message;
        bool threw = false;
        try {
            if (svg) {
                ImportSvgFile(drawing, dc, path, message);
            } else {
                std::string messages;
                ImportDxf(*drawing, dc, std::move(text), false, messages);
            }
        } catch (...) {
            // Noted instead of returning at once: the figures that came in before the exception
            // still have to be taken out of the drawing below.
            threw = true;
        }
        // Asked before FiguresSinceMark, which takes the imported figures out and brings the count
        // back.
        const bool grew = drawing->GetFigureCount() != before;
        figures = drawing->FiguresSinceMark(mark);
        // Put back after the figures are out, so that neither the import nor its removal leaves
        // the drawing marked as changed.
        drawing->m_modified = modified;
        if (threw)
            error = "could not be read";
        else if (svg && !grew)
            error = message;
        if (view) {
            drawing->m_dirty = true;
            view->InvalidateAll();
        }
        if (threw)
            return nullptr;
    }
    if (figures.empty()) {
        // A reason from LoadLibrary or the SVG import is kept; the general text only fills the
        // gap, as for a DXF file that yields nothing, whose import messages are not passed on.
        if (error.empty())
            error = "has no objects OrvoCAD can read";
        return nullptr;
    }
    // One figure becomes the item as it is, without a block around it.
    if (figures.size() == 1)
        return std::move(figures.front());
    // The block takes the figures themselves, with one refresh at the end.
    auto block = std::make_unique<CLibS>(std::string());
    // The block is made without a name and owns the figures from here on; AddFilesToLibrary names
    // it afterwards.
    block->AdoptChildren(std::move(figures));
    return block;
}

// ---- The library menu ---------------------------------------------------------------------------

void CModernPanel::OpenLibraryMenu() {
    const std::vector<std::string> names = GetLibraryNames();
    std::vector<PanelMenuItem> items;
    // Entries are told apart by id. Libraries are numbered from 1 in the order of names, because
    // RunPanelMenu returns 0 when nothing is chosen; a default item is a separator.
    const auto entry = [&](int id, const std::string& text, bool checked = false, bool grayed = false) {
        PanelMenuItem item;
        item.id = id;
        item.text = text;
        item.checked = checked;
        item.grayed = grayed;
        items.push_back(std::move(item));
    };
    for (std::size_t i = 0; i < names.size(); ++i)
        entry(int(i + 1), names[i], names[i] == m_library);
    if (!names.empty())
        items.push_back(PanelMenuItem{});
    CDraw* drawing = FindDocument();
    entry(kPanelMenuAddSelection, "Add selection to library...", false,
          !drawing || drawing->GetSelectedCount() == 0);
    entry(kPanelMenuAddFiles, "Add files as items...");
    items.push_back(PanelMenuItem{});
    entry(kPanelMenuAddLibraryFile, "Add library from file...");
    entry(kPanelMenuMoreLibraries, "Get more libraries...", false,
          GetProfileString("Library", "MoreUrl").empty());
    RunLibraryMenuChoice(RunPanelMenu(items, CPoint{m_libraryBoxRect.left, m_libraryBoxRect.bottom}));
}

void CModernPanel::RunLibraryMenuChoice(int id) {
    // The fixed commands are matched before the library numbers, and an id of 0 matches no branch,
    // so a dismissed menu does nothing.
    if (id == kPanelMenuAddSelection) {
        AddSelectionToLibrary();
    } else if (id == kPanelMenuAddFiles) {
        AddFilesAsItems();
    } else if (id == kPanelMenuMoreLibraries) {
        const std::string address = GetProfileString("Library", "MoreUrl");
        if (!address.empty() && !OpenWebPage(address))
            ShowMessageBox("Could not open " + address + ".", kMessageBoxOk, "Get more libraries",
                           kMessageBoxIconWarning);
    } else if (id == kPanelMenuAddLibraryFile) {
        OpenFileRequest request;
        request.filters = {{"OrvoCAD library (*.ovd)", "*.ovd"}};
        std::string path, error;
        if (!ShowOpenFileDialog(request, path))
            return;
        // No name and no error means the user kept the existing library, which needs no message.
        if (OpenLibraryFile(path, error).empty() && !error.empty())
            ShowMessageBox(error, kMessageBoxOk, kAddLibraryCaption, kMessageBoxIconWarning);
    } else if (id >= 1) {
        // The names are fetched again, since the list may have changed while the menu was open; a
        // number beyond its end is ignored. Id 3 selects names[2].
        const std::vector<std::string> names = GetLibraryNames();
        if (id <= int(names.size())) {
            SelectLibrary(names[std::size_t(id - 1)]);
            Rebuild();
            Layout();
            update();
        }
    }
}
