#pragma once
// The side panel of the modern shell (kDockPanel, docked on the right, a fixed
// Scale(264) + 1 wide). Its "Properties" tab shows the selection's style,
// size, text format and constraints, or the drawing's page set-up when
// nothing is selected, then the layer list with its four header buttons and
// the library section; its "Objects" tab shows an outline of the layers and
// their figures. At every idle pass the panel sums up what it shows in one
// text (the repaint key) and rebuilds, lays out and repaints only when that
// text changed. Rows hold texts and, for constraint rows, pointers into the
// drawing that live until the next rebuild: each use checks first that the
// figure or constraint is still in the drawing.

#include "platform/gdi/gdi_types.h"
#include "platform/screen_types.h"
#include "ui/CUiBarBase.h"

#include <QImage>
#include <array>
#include <cstdint>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

class CCadView;
class CConstraint;
class CDraw;
class CFigure;
class QLineEdit;
struct DrawingMark;
struct LibraryCellPictures;
struct LibraryFileCache;

// The kinds of property rows (stored in PanelRow::kind).
namespace PanelRowKind {
enum : int {
    Plain = 0,          // read-only text ("Type", "Selection")
    Number = 1,         // editable number
    Name = 2,           // the figure's name
    Stroke = 3,         // stroke colour swatch
    Fill = 4,           // fill colour swatch
    Choice = 5,         // value chosen from a pop-up menu
    DimensionValue = 6, // measured value of a dimension
    Constraint = 7,     // one constraint of the selected figure
    Header = 8,         // section header
    Action = 9,         // "+ Add constraint", or the prompt of a guided pick (field 1)
};
} // namespace PanelRowKind

// The fields of number and choice rows (stored in PanelRow::field). The
// ranges tell the choice rows apart: 100..199 line heads, 200..299 page
// set-up, 300 and above text format, anything else the layer.
namespace PanelField {
enum : int {
    X = 0,
    Y = 1,
    Width = 2,
    Height = 3,
    LineWidth = 4,
    Opacity = 5,
    FadeTo = 6,
    StartHead = 100,
    EndHead = 101,
    PageShown = 200,
    Paper = 201,
    Orientation = 202,
    Scale = 203,
    Font = 300,
    FontSize = 301,
    FontStyle = 302,
    Align = 303,
};
} // namespace PanelField

// One property row. Texts are Windows-1252.
struct PanelRow {
    std::string label; // constraint rows: the custom name, else the kind name
    std::string value; // constraint rows: the relation seen from the selected figure
    int kind = 0;      // PanelRowKind
    int field = 0;     // PanelField of number and choice rows; action rows: 1 marks the prompt
    COLORREF colour = 0;
    CConstraint* constraint = nullptr; // constraint rows; valid until the next rebuild
    CRect rect;
    CRect boxRect;    // the value box; constraint rows: the first line's text area
    CRect deleteRect; // constraint rows
    CRect valueRect;  // constraint rows with a value
    std::string valueText;
    std::string tip;
    std::string movedName;
    std::string kindText;
    std::string note;
    CFigure* otherFigure = nullptr; // constraint rows; valid until the next rebuild
};

// Whether a constraint row shows an angle (its value ends in the degree
// sign): read from the row, since its constraint may be gone before the
// next rebuild.
inline bool IsAngleRow(const PanelRow& row) { return !row.valueText.empty() && row.valueText.back() == '\xB0'; }

// One row of the layer list.
struct LayerRow {
    std::string name;
    bool visible = true;
    bool locked = false;
    bool current = false;
    COLORREF colour = 0;
    CRect rect;
    CRect eyeRect;
    CRect lockRect;
    CRect swatchRect;
};

// Objects outline: entry record
class LibraryTreeControl;

// One line of the objects outline.
struct OutlineEntry {
    int depth = 0; // 0 layer, 1 figure, 2 part of a composite figure
    std::string name;
    std::string detail;
    CFigure* figure = nullptr; // part entries: the composite; valid until the next rebuild
    int layerIndex = -1;       // index into m_layerRows for layer entries
    bool expanded = false;
    bool hasChildren = false;
    bool selected = false;
    bool fixed = false;  // a part entry
    bool hidden = false; // as built: painting never follows the figure pointer
    bool locked = false;
    CRect rowRect;
    CRect expanderRect;
    CRect eyeRect;
    CRect lockRect;
};
// end of objects outline entry record

class CModernPanel : public CUiBarBase {
public:
    explicit CModernPanel(QWidget* parent = nullptr);
    ~CModernPanel() override;

    QSize CalcFixedLayout() const override;
    void Layout() override;
    void PaintBackground(QPainter& dc) override;
    // The idle refresh: rebuilds, lays out and repaints when the repaint key
    // changed (never while a property row is being edited); true then.
    bool OnUpdateCmdUI(const CommandRegistry& registry) override;

    // The sum of what the panel shows; empty without a drawing.
    std::string BuildRepaintKey() const;
    // The drawing of the active document of the panel's frame, and its view;
    // null without a frame, a document or a view.
    CDraw* ActiveDocument() const;
    CCadView* ActiveView() const;

    // Painting of the parts that the outline shares.
    void PaintTabs(QPainter& dc);

    // In-place editing.
    void BeginRowEdit(int row);
    void EndEdit(bool commit);
    void ApplyRowEdit(int row, const std::string& text);
    bool SetConstraintValueFromPanel(CConstraint* constraint, double value);
    int FindConstraintRow(int n);
    // ---- constraint commands (CModernPanelConstraints.cpp)
    // Starts the view's constraint tool (kIdModifyPointConstraint..kIdConstraintVertical,
    // kIdModifyDistanceConstraint) for a pick of a second object, with a
    // prompt row; false, doing nothing, unless there is a drawing, a view and
    // exactly one selected figure.
    bool StartConstraintFromPanel(unsigned command);
    // Removes the constraint of a constraint row (index into m_rows) as one
    // "cdel" undo step; false for any other row or a constraint gone.
    bool DeleteConstraintRow(int row);
    // The self-tests' accessors, n counting the constraint rows from 0; each
    // brings the panel up to date first.
    int CountConstraintRows();
    bool DeleteNthConstraint(int n);
    std::string RowText(int n); // the row's value box text, or "(no row)"
    bool TypeConstraintValue(int n, const std::string& text);
    bool ChooseConstraintAngle(int n, int choice); // 1 parallel, else perpendicular
    // A click on a constraint row's value box: an angle's menu ("Parallel",
    // "Perpendicular", "Another angle..."), a distance's editor at once.
    void OpenConstraintValueMenu(int row);
    // The "+ Add constraint" menu of the action row; its choice starts the pick.
    void OpenAddConstraintMenu(int row);
    // A press on a constraint row's delete or value box, or on the "+ Add
    // constraint" row, carried out; false when the press is not on one.
    bool ConstraintRowPress(int row, CPoint point);
    // The row that now shows the constraint of that serial, still in the
    // drawing, or -1; the value editor on a constraint row.
    int RowOfConstraint(const CConstraint* constraint, int serial) const;
    void BeginConstraintValueEdit(int row);
    // ---- end of constraint commands
    void SetHighlightedFigure(CFigure* figure);
    void OnRowValueClick(int row);
    // ---- value menus
    // One entry of a panel pop-up menu: a plain entry with its id; id 0
    // without children is a separator; an entry with children is a sub-menu.
    // face: the entry is drawn in that font face's installed stand-in.
    struct PanelMenuItem {
        int id = 0;
        std::string text; // Windows-1252; "\t" parts a shortcut text
        bool checked = false;
        bool grayed = false;
        std::string face;
        std::vector<PanelMenuItem> children;
    };
    // Shows the entries as a pop-up menu with its top-left corner at a client
    // point of the panel and waits: the chosen entry's id, or 0 when the menu
    // is dismissed. Every pop-up menu of the panel can run through it.
    int RunPanelMenu(const std::vector<PanelMenuItem>& items, CPoint at);
    // The menus of the choice rows (the row's field picks the menu; the row
    // is an index into m_rows); each applies the chosen entry.
    void OpenLayerMenu(int row);
    void OpenLineHeadMenu(int row);
    void OpenPageMenu(int row);
    void OpenTextFormatMenu(int row);
    // ---- end of value menus

    // The input handlers (client points; flags: MK_CONTROL when Ctrl was held).
    void OnLButtonDown(CPoint point, unsigned flags);
    void OnLButtonUp(CPoint point);
    void OnMouseMove(CPoint point, bool leftDown);
    void OnMouseLeave();
    void OnLButtonDblClk(CPoint point);
    // The wheel at a screen point, delta in 120ths of a notch; false when the
    // panel did not take it.
    bool OnMouseWheel(int delta, CPoint screen);
    void OnEditKillFocus();
    // A key pressed in the in-place editor; true when the panel took it.
    bool OnEditorKey(int key);

    // The tool tip at a client point: its tool id (-1 without a tip), text
    // and box.
    int OnToolHitTest(CPoint point, std::string* text, CRect* box) const;

    void SelectTab(int tab);
    // The accessors that other bars and the self-tests work the panel with;
    // each brings the panel up to date first.
    std::string GetRowValue(const std::string& label);
    bool FocusRow(const std::string& label);
    bool SetRowValue(const std::string& label, const std::string& text);
    bool ClickLayerEye(const std::string& name);

    // The in-place editor (kPanelValueEdit), or null before its first use.
    QLineEdit* Editor() const { return m_edit; }
    // Tests: how many rebuilds ran.
    int RebuildCount() const { return m_rebuildCount; }

    // Objects outline
    void BuildOutline();
    void LayoutOutline();
    void PaintOutline(QPainter& dc);
    bool ClickOutlineEntry(int entry, bool additive);
    bool MoveOutlineEntry(int from, int to, bool after);
    // The outline's entries (the object tree of the self-tests): how many,
    // and the text of one (empty outside the list).
    int TreeRowCount() const;
    std::string TreeRowText(int row) const;
    // The libraries the library bar's tree lists, in tree order, and the
    // items of one (exact name); empty without the bar.
    std::vector<std::string> GetLibraryNames() const;
    std::vector<std::string> GetLibraryItems(const std::string& library) const;
    const LibraryTreeControl* LibraryTree() const;
    // ---- libraries (CModernPanelLibraries.cpp)
    // The active drawing and view: the panel's frame's, else the main
    // window's when the panel is not docked; null when there is none.
    CDraw* FindDocument() const;
    CCadView* FindView() const;
    // "Add library from file...": checks the file's header and figure table
    // (its first 1 MiB, no figure loaded), copies it into the user library
    // folder under its name (asking before it replaces a different file of
    // that name) and shows it. The library's name, or empty with a sentence
    // in error (empty too when the user declined the replacement).
    std::string OpenLibraryFile(const std::string& path, std::string& error);
    // "Add selection to library..." (the library menu and the view's kIdAddSelectionToLibrary).
    void AddSelectionToLibrary();
    // The selection as one item of the library, written into the user folder.
    bool SaveSelectionAsItem(const std::string& library, const std::string& item, std::string& error);
    // After a library file was written: its tree branch, previews and the grid follow.
    void RegisterLibrary(const std::string& name, const std::string& path);
    // The grid shows the library from its top; the next idle pass rebuilds.
    void SelectLibrary(const std::string& name);
    // "Add files as items...": drawings, DXF, SVG and pictures as items.
    void AddFilesAsItems();
    // The files as items of the library, one per file, saved in one write;
    // how many were added. Each file that could not be added, and a failed
    // save, appends a line to failures.
    int AddFilesToLibrary(const std::vector<std::string>& paths, const std::string& library,
                          std::vector<std::string>& failures);
    // One file as one new figure (owned by the caller), or null with a short
    // fragment in error ("could not be opened"); the drawing is as before.
    std::unique_ptr<CFigure> MakeItemFromFile(CDC* dc, const std::string& path, std::string& error);
    // The library box's menu at its left bottom corner, and what its entry
    // (kPanelMenuAddLibraryFile..kPanelMenuAddFiles, or 1..n for the libraries in list order) does.
    void OpenLibraryMenu();
    void RunLibraryMenuChoice(int id);
    // ---- end of libraries
    // end of objects outline

    // ---- Library previews and dragging (CModernPanelDrag.cpp)
    // The item's preview: 128 x 128 ARGB, transparent where nothing is drawn,
    // drawn once per library, item and theme and kept in m_previews; null
    // when the item makes no figure or the figure has no outline (remembered,
    // not tried again). Owned by the panel.
    const QImage* GetBlockPreview(const std::string& library, const std::string& item);
    // The preview as the grid shows it, smoothly scaled to the size once and
    // kept beside it (under its key, "|" and the size), so that a repaint
    // only copies it; null without a preview.
    const QImage* GetShownPreview(const std::string& library, const std::string& item, int width, int height);
    // The steps of a drag of m_dragItem, in panel client points: inside the
    // view the block is in the drawing and follows the cursor; outside it is
    // taken out again; the release keeps it when inside the view.
    void DragLibraryItemTo(CPoint point);
    void EndLibraryDrag(CPoint point);
    void CancelLibraryDrag();
    // The item inserted at a point of the view's client area in one step
    // (the double-click, a release that is the first event over the view);
    // true when the drawing gained figures.
    bool DropLibraryItem(const std::string& library, const std::string& item, CPoint client);
    // A whole drag of an item through view client points (the self-tests):
    // each point is one step, step (when given) hears the step's index; then
    // a step outside the view, unless release, and the release at the last
    // point (release) or outside.
    void DragLibraryItemAlong(const std::string& library, const std::string& item, const std::vector<CPoint>& points,
                              bool release, void (*step)(void* user, int index) = nullptr, void* user = nullptr);
    // The grid's press on a cell (the drag starts) and double-click on one
    // (the item at the view's centre); false when no cell holds the point.
    bool PressLibraryCell(CPoint point);
    bool DoubleClickLibraryCell(CPoint point);
    // Puts the dragged block's figures at a view client point.
    void MoveDraggedBlock(CPoint client);
    // Where the drag's inserted block is, in view client pixels.
    // The mark taken before the dragged block went in; null while it is not
    // in the drawing.
    std::unique_ptr<DrawingMark> m_dragMark;
    bool m_dragWasModified = false; // the drawing's modified flag before the block went in
    // The first figure the drag inserted, only compared: the mark holds only
    // while it still stands where it went in (no new or opened drawing since).
    const CFigure* m_dragFirst = nullptr;
    std::uint64_t m_dragFirstSerial = 0;
    bool DragMarkHolds();
    // end of library previews and dragging

    int m_tab = 0;
    std::array<CRect, 2> m_tabRects{};
    std::vector<OutlineEntry> m_outline;
    std::set<std::string> m_collapsedLayers;
    std::set<const CFigure*> m_expandedFigures; // only compared, never followed
    int m_outlineScroll = 0;
    int m_renamingEntry = -1;
    int m_hotEntry = -1;
    int m_pressedEntry = -1;
    int m_dropEntry = -1;
    bool m_outlineDragging = false;
    bool m_dropAfter = false;
    CPoint m_pressPoint;
    CRect m_outlineRect;
    std::vector<PanelRow> m_rows;
    std::vector<LayerRow> m_layerRows;
    CRect m_layerHeaderRect;
    std::array<CRect, 4> m_layerButtonRects{}; // add, move up, move down, delete
    std::string m_library;
    std::vector<std::string> m_libraryItems;
    std::vector<CRect> m_libraryCells;
    CRect m_libraryHeaderRect;
    CRect m_libraryBoxRect;
    CRect m_libraryGridRect;
    int m_libraryScroll = 0;
    int m_hotLibrary = -1; // -2 the chooser box, else the cell under the mouse
    int m_pressedLibraryItem = -1;
    int m_scroll = 0;
    int m_maxScroll = 0;
    CRect m_scrollTrack;
    CRect m_scrollThumb;
    bool m_thumbDragging = false;
    bool m_scrollHot = false;
    int m_thumbGrab = 0;
    CFigure* m_highlightedFigure = nullptr;
    std::string m_prompt;
    std::map<std::string, QImage> m_previews;
    // The grid's cells in their plain state (box, preview and name over the
    // window's colour), their pixels kept from the paint that painted them
    // and copied back on later paints while the item, its preview, the
    // theme, the size and the device pixels stay the same; a hot or pressed
    // cell is painted each time. Only cells on show keep a picture.
    // PaintBackground paints over the window's colour, as every paint of
    // the panel does.
    std::unique_ptr<LibraryCellPictures> m_cellPictures;
    bool m_keepCellPictures = true; // tests: false paints every cell directly
    // The bytes the kept cell pictures hold.
    std::size_t LibraryCellPictureBytes() const;
    // The library file the previews of one paint are drawn from, read once
    // for all of them; null outside a paint of the grid.
    LibraryFileCache* m_previewFile = nullptr;
    bool m_libraryDragging = false;
    std::string m_dragLibrary;
    std::string m_dragItem;
    std::string m_repaintKey;
    std::string m_selectedLayer;
    int m_hotRow = -1;
    int m_hotLayer = -1; // -2 a layer header button
    int m_hotPart = -1;  // 1..4 the header buttons, 9 a constraint's delete, 10 its value box
    QLineEdit* m_edit = nullptr; // a child of the panel
    int m_editFontPixels = 0;    // the editor's font height
    COLORREF m_editBrush = 0;    // the editor's background
    int m_editRow = -1;
    bool m_editingValue = false;

protected:
    // Recomputes the rows, the layer rows, the library list and, on the
    // objects tab, the outline from the drawing; places nothing.
    void Rebuild();
    void AddRow(const std::string& label, const std::string& value, int kind, int field, COLORREF colour);
    // A constraint's row, told from the viewpoint figure (the selected one,
    // or with several selected the one that holds the constraint).
    void AddConstraintRow(CDraw* drawing, CConstraint* constraint, CFigure* viewpoint);

    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    bool event(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void PaintRows(QPainter& dc);
    void PaintConstraintRow(QPainter& dc, const PanelRow& row, int index);
    void PaintLayers(QPainter& dc);
    void PaintLibrary(QPainter& dc);
    // One cell of the grid: its box, the preview (or the placeholder icon
    // without one) and the item's name.
    void PaintLibraryCell(QPainter& dc, const CRect& cell, const std::string& item, const QImage* preview, bool pressed,
                          bool lit);
    // The wheel's pixels (a notch is Scale(60) on the properties tab).
    bool ScrollAt(CPoint client, int notches, int pixels);
    // The colour chooser for a layer's swatch; the answer recolours the layer.
    void PickLayerColour(const std::string& name, COLORREF colour);
    void EnsureEditor();
    void ShowEditor(const CRect& box, const std::string& text);
    void HideEditor();
    // Brings the panel up to date at once (the accessors).
    void RefreshNow();
    // The view shows the drawing again (full redraw).
    void RedrawView() const;
    bool FigureInDrawing(const CFigure* figure) const;
    bool ConstraintInDrawing(const CConstraint* constraint) const;

    int m_rebuildCount = 0;
    int m_wheelRest = 0; // wheel units short of a notch
};
