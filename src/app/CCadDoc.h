#pragma once
// The document: owns the drawing and carries out New, Open, Save and Save
// As. Saves are atomic; a failed open or save shows one message and changes
// nothing.

#include <functional>
#include <memory>
#include <string>

class CDraw;
class CCadView;
class CParser;

// The kinds of the save dialog's file-type list, numbered as its entries.
enum SaveKind : int {
    kSaveNative09 = 1,
    kSaveNative091 = 2,
    kSaveNative092 = 3,
    kSaveDxf = 4,
    kSavePng = 5,
    kSaveJpeg = 6,
    kSaveSvg = 7,
    kSavePdf = 8,
};

// The name with the kind's extension: kept when it already has it (for JPEG
// also "jpg", any case); else an "ovd" or empty extension is cut off and the
// kind's appended ("plan.txt" becomes "plan.txt.dxf").
std::string FixSaveExtension(const std::string& name, int kind);

class CCadDoc {
public:
    CCadDoc();
    ~CCadDoc();
    CCadDoc(const CCadDoc&) = delete;
    CCadDoc& operator=(const CCadDoc&) = delete;

    CDraw* Drawing() const { return m_drawing.get(); }
    // The interpreter of typed command lines, working on the drawing and
    // repainting the view; made again with every new or opened drawing.
    CParser& Parser() const { return *m_parser; }
    // The view that shows the drawing (not owned); it is repainted after a
    // new drawing or an open.
    void SetView(CCadView* view) { m_view = view; }
    // What closes the main window as its close box does (File > Exit).
    void SetCloseMainWindow(std::function<void()> close) { m_closeMainWindow = std::move(close); }
    // Told the document's title (Title) whenever it changes: a new drawing,
    // an open, a save under another name.
    void SetTitleChanged(std::function<void(const std::string&)> changed) { m_titleChanged = std::move(changed); }
    // Told the drawing that Open (or any read) swapped in, so that its
    // observers follow it.
    void SetDrawingAdopted(std::function<void(CDraw*)> adopted) { m_drawingAdopted = std::move(adopted); }

    // File > New: an empty drawing, untitled and unmodified.
    bool OnNewDocument();
    // Reads the native drawing at path into a fresh drawing that replaces the
    // current one; on failure one message and nothing changes.
    bool OnOpenDocument(const std::string& path);
    // path empty: asks for a name and kind. replace: a native save makes the
    // file the document's. False, changing nothing, on failure or Cancel.
    bool DoSave(const std::string& path, bool replace);
    // Writes the file of the kind; false with the cause in error.
    bool Save(int kind, const std::string& path, std::string& error);

    // The commands of the File menu.
    bool OnFileNew();
    bool OnFileOpen();
    bool OnFileSave();
    bool OnFileSaveAs();
    void OnFileExit();
    // File > Import: the Import dialog, then by the entry chosen: 1 merges a
    // native drawing into this one, 2 reads DXF, 3 does nothing, 4 reads SVG.
    // A file that fails shows one message and changes nothing.
    bool OnFileImport();
    // Asks whether to save a modified drawing: false when the user cancels or
    // the save fails (the caller then stops).
    bool SaveModified();

    const std::string& PathName() const { return m_path; }
    // "Untitled" or the file's name.
    std::string Title() const;
    int SaveKind() const { return m_saveKind; }
    bool IsModified() const;
    void SetModifiedFlag(bool modified = true);

private:
    // The drawing takes over the old one's clipboard and blocks in memory.
    void AdoptDrawing(std::unique_ptr<CDraw> drawing);
    void SetPathName(const std::string& path);
    void MakeParser();

    std::unique_ptr<CDraw> m_drawing;
    std::unique_ptr<CParser> m_parser;
    CCadView* m_view = nullptr;
    std::function<void()> m_closeMainWindow;
    std::function<void(const std::string&)> m_titleChanged;
    std::function<void(CDraw*)> m_drawingAdopted;
    std::string m_path;
    int m_saveKind = kSaveNative092;
};

// The file-type list of the save dialog, entries 1 to 8.
struct OpenFileRequest;
OpenFileRequest SaveDialogRequest();
// The file-type list of the Import dialog, entries 1 to 4.
OpenFileRequest ImportDialogRequest();
