#pragma once
// The program's main window: the classic shell (menu bar 307, thirteen
// toolbars, the six-pane status bar) built from the command resources, the
// slots of the modern bars (without a window until the modern shell fills
// them, which forces the classic shell on), the frame's own commands (View
// switches, bar toggles, tips), the layer operations of the side panel and
// the tools, the key filter, the saved layout and closing.

#include "drawing/LayerListControl.h"
#include "scripting/McpToolCall.h"
#include "ui/UiFrame.h"

#include <QMainWindow>
#include <array>
#include <ctime>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

class CAssistantWnd;
class CCadDoc;
class CCadView;
class CColorD;
class CInfoBar;
class CPattern;
class CLayerD;
class CLibdialog;
class CModernBar;
class CModernCommandBar;
class CModernPanel;
class CModernRail;
class CModernStatus;
class CModernSwatches;
class CSelectionBar;
class CParseDlg;
class CUpdateBar;
class CommandActions;
class IdleCommandUpdater;
class QLabel;
class QMenu;
class QPoint;
class QToolBar;

// True when ORVOCAD_RUN_UI_TESTS is defined, whatever its value; read afresh.
bool IsUiTestRun();
// The modern shell is wanted unless ORVOCAD_NO_NEW_SHELL is set non-empty.
bool ModernShellWanted();

// The layer list the frame owns (the layer bar shows it later); the drawing
// fills it through CDraw::FillLayerList.
class LayerListModel : public LayerListControl {
public:
    int GetItemCount() const override { return int(m_rows.size()); }
    std::string GetItemText(int row) const override;
    int GetItemImage(int row) const override;
    bool InsertItem(int row, const std::string& text, int image) override;
    void SetItemImage(int row, int image) override;
    void DeleteAllItems() override;
    bool DeleteItem(int row) override;
    void SetItemText(int row, const std::string& text) override;
    // Hears every change of the rows (the layer bar follows them).
    void SetChangeListener(std::function<void()> listener) { m_changed = std::move(listener); }

private:
    void Changed() {
        if (m_changed) m_changed();
    }
    struct Row {
        std::string text;
        int image = 0;
    };
    std::vector<Row> m_rows;
    std::function<void()> m_changed;
};

// The first row whose text is the name (case-sensitive), or -1.
int FindListRow(const LayerListControl& list, const std::string& name);

class CMainFrame : public QMainWindow, public UiFrame, public McpToolHost {
    Q_OBJECT
public:
    // The bars that the show and hide commands toggle.
    enum Bar : int {
        kInfoBar,
        kColorBar,
        kTransformBar,
        kModifyBar,
        kZoomBar,
        kDrawingBar,
        kTextBar,
        kStandardBar,
        kDimensionBar,
        kSnappingBar,
        kLayerBar,
        kPatternBar,
        kCommandLineBar,
        kLibraryBar,
        kViewBar,
        kCreateSurfaceBar,
        kSurfaceEditBar,
        kStatusBar,
        kObjectSnapBar,
        kBarCount
    };

    explicit CMainFrame(QWidget* parent = nullptr);
    ~CMainFrame() override;

    // Asked before the window closes (the save question); false keeps it open.
    void SetCloseGuard(std::function<bool()> guard) { m_closeGuard = std::move(guard); }
    // Opens a file dropped on the window.
    void SetFileDropHandler(std::function<void(const std::string&)> handler) {
        m_dropHandler = std::move(handler);
    }
    // The document and view that the layer operations work on.
    void SetDocument(CCadDoc* doc) { m_doc = doc; }
    // The title bar names the document as a desktop program does:
    // "Untitled - OrvoCAD", "plan.ovd - OrvoCAD", with "*" after the name
    // while the drawing has unsaved changes ("plan.ovd* - OrvoCAD").
    void ShowDocumentTitle(const std::string& title);
    // Puts the unsaved-changes mark on or off; the update pass calls it, as
    // the drawing's edits set its flag without telling anyone.
    void ShowModifiedMark();
    void SetView(CCadView* view) { m_view = view; }
    CCadDoc* Document() const { return m_doc; }
    CCadView* View() const { return m_view; }

    // The MCP server's tool calls run here, on the user-interface thread.
    void OnMcpToolCall(McpToolCall& call) override;
    std::string DescribeDrawingForAi() override;
    // The start-up work after the frame exists and the event loop runs (a
    // zero-time timer set at creation): the update checks when the update
    // bar has a window, the MCP server when the profile or ORVOCAD_MCP asks
    // for it.
    void OnDeferredStartup();

    // Shows or hides the classic set and attaches or detaches the menu bar.
    void ShowClassicToolbars(bool show);
    bool ClassicToolbars() const { return m_classicToolbars; }
    bool ShowCommandLine() const { return m_showCommandLine; }
    bool ShowPanel() const { return m_showPanel; }

    // The toolbar of a control id (kToolbarStandard, kDockZoomBar, ...), or null.
    QToolBar* Toolbar(unsigned controlId) const;
    // The window of a toggled bar, or null when it has none yet.
    QWidget* BarWindow(Bar bar) const;
    bool BarFlag(Bar bar) const { return m_barShown[bar]; }
    // Status-bar pane 0 to 5 (message, CAPS, NUM, SCRL, date, time).
    QLabel* StatusPane(int index) const;
    CommandActions& Actions() { return *m_actions; }
    // The view's right-click menus kMenuSelectTool, kMenuRotateTool and
    // kMenuOtherTools (the first popup of each from the resources), or null
    // for another id.
    QMenu* ContextMenu(unsigned menuId) const;
    // Shows one at a screen point after an update pass, with "Add selection
    // to library..." after a separator when asked; returns when it closed.
    void ShowContextMenu(unsigned menuId, bool addLibrary, const QPoint& screen);

    // The idle command-update pass (menus, keys, toolbar buttons, status
    // panes); returns the number of command states written.
    int UpdatePass();
    // Tests: the clock of the date and time panes.
    void SetClock(std::function<std::time_t()> clock) { m_clock = std::move(clock); }
    // The text the framework shows in the status bar for a command (text
    // given) or the id's prompt; relayed to the modern status bar.
    void OnSetMessageString(unsigned id, const std::string* text);
    // Where the modern status bar takes its message text (its window does
    // not exist yet).
    void SetModernStatusText(std::function<void(const std::string&)> sink) { m_modernStatusText = std::move(sink); }
    // What Ctrl+K and View > Search Commands open (the command palette).
    void SetCommandPaletteOpener(std::function<void()> opener) { m_openPalette = std::move(opener); }

    // The library bar (hidden until kIdToolbarLibrary or kIdLibrary shows it).
    CLibdialog* LibraryBar() const { return m_libraryBar; }
    // The library bar's commands kLibraryBarAdd and kLibraryBarDelete on the drawing.
    void OnClassicLibraryCommand(unsigned id);

    // The layer list and its operations.
    LayerListModel& LayerList() { return m_layerList; }
    void ToggleLayerVisible(const std::string& name) override;
    void ToggleLayerLock(const std::string& name) override;
    // Selects the layer bar's row of the name (none for an empty or unknown
    // name) and runs the bar's command on it, shown or not: kLayerBarAdd,
    // kLayerBarDelete, kLayerBarCurrent (make current), kLayerBarLock,
    // kLayerBarUp, kLayerBarDown.
    void SendLayerBarCommand(unsigned id, const std::string& name) override;
    // The classic layer bar (hidden until kIdToolbarLayer or kIdEditLayer shows it).
    CLayerD* LayerBar() const { return m_layerBar; }
    // The classic information bar (shown with the classic toolbars).
    CInfoBar* InfoBar() const { return m_infoBar; }
    // The classic colour and pattern bars (shown with the classic toolbars).
    CColorD* ColourBar() const { return m_colourBar; }
    CPattern* PatternBar() const { return m_patternBar; }

    // Called once by the view's initial update. No script host is ever
    // attached, so there is nothing to register.
    void RegisterScriptObjects() {}
    // Called once by the view's initial update with the drawing's subject:
    // the bars that observe the view and the drawing attach here.
    void AttachObservers(class CSubject* drawing);
    // A drawing swapped in by New or Open: the bars observe it instead.
    void AttachDrawingObservers(class CSubject* drawing);
    // The modern status bar, or null when the modern shell is off.
    CModernStatus* ModernStatus() const { return m_modernStatus; }
    // The modern top bar and tool rail, or null when the modern shell is off.
    CModernBar* ModernBar() const { return m_modernBar; }
    CModernRail* Rail() const { return m_rail; }
    // The assistant bar (modern shell only), or null.
    CAssistantWnd* AssistantBar() const { return m_assistant; }
    // The colour and texture strip, or null when the modern shell is off.
    CModernSwatches* Swatches() const { return m_swatches; }
    // The toolbar above the selection, or null when the modern shell is off.
    CSelectionBar* SelectionBar() const { return m_selectionBar; }
    // The side panel, or null when the modern shell is off.
    CModernPanel* SidePanel() const { return m_sidePanel; }
    // The modern command line, or null when the modern shell is off.
    CModernCommandBar* ModernCommandBar() const { return m_modernCommandBar; }
    // The update bar, or null when the modern shell is off.
    CUpdateBar* UpdateBar() const { return m_updateBar; }
    // The classic command line (hidden until kIdToolbarCommand shows it).
    CParseDlg* ParseBar() const { return m_parseDlg; }

    // What the bars ask of the frame.
    std::string CommandString(unsigned id) const override;
    QWidget* ShownMenuBar() const override;
    bool RunCommand(unsigned id) override;
    void ShowCommandPrompt(unsigned id) override;
    CDraw* ActiveDrawing() const override;
    CCadView* ActiveView() const override { return m_view; }

    // The session is ending: the same path as closing; false when the user
    // kept the window open.
    bool OnEndSession();

protected:
    void closeEvent(QCloseEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dropEvent(QDropEvent* event) override;
    bool event(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void BuildMenu();
    void AddMenuItems(QMenu* menu, const std::vector<struct MenuItemData>& items);
    void BuildToolbars();
    void BuildContextMenus();
    // The File menu's recent files: as many items as the list holds, the
    // first ("Recent File", disabled) also when it holds none.
    void ShowRecentFiles();
    void BuildStatusBar();
    void RegisterCommands();
    void RestoreLayout();
    void SaveLayout();
    QAction* MakeAction(unsigned id, const std::string& label);
    void ToggleBar(Bar bar, bool sync);
    void ShowAll();
    void HideAll();
    void ToggleDarkTheme();
    void ToggleClassicToolbars();
    void OnToggleMcp();
    void RedrawView();
    // What the command lines ask of the program.
    struct CommandLineHost CommandLineHostOf();
    void SyncLayerList(class CDraw* drawing);
    std::string PaneText(bool date) const;

    std::function<bool()> m_closeGuard;
    std::function<void(const std::string&)> m_dropHandler;
    std::function<void(const std::string&)> m_modernStatusText;
    std::function<void()> m_openPalette;
    std::function<std::time_t()> m_clock;
    CCadDoc* m_doc = nullptr;
    CCadView* m_view = nullptr;
    std::string m_documentTitle;

    // The modern bars: no window until the modern shell provides them.
    QWidget* m_topBar = nullptr;
    QWidget* m_panel = nullptr;
    QWidget* m_commandBar = nullptr;
    CSelectionBar* m_selectionBar = nullptr;
    CAssistantWnd* m_assistant = nullptr;
    CModernStatus* m_modernStatus = nullptr;
    CModernSwatches* m_swatches = nullptr;
    CModernBar* m_modernBar = nullptr;
    CModernRail* m_rail = nullptr;
    CModernPanel* m_sidePanel = nullptr;
    CModernCommandBar* m_modernCommandBar = nullptr;
    CParseDlg* m_parseDlg = nullptr;
    CUpdateBar* m_updateBar = nullptr;
    class CSubject* m_observedDrawing = nullptr;

    bool m_showCommandLine = true;
    bool m_showPanel = true;
    bool m_classicToolbars = false;
    std::array<bool, kBarCount> m_barShown{};
    bool m_showAllLatch = false;
    bool m_hideAllLatch = false;

    std::unique_ptr<CommandActions> m_actions;
    std::unique_ptr<IdleCommandUpdater> m_idle;
    std::map<unsigned, QToolBar*> m_toolbars;
    std::map<unsigned, QMenu*> m_contextMenus;
    QAction* m_librarySeparator = nullptr; // and the item after it, for kMenuSelectTool
    QAction* m_libraryItem = nullptr;
    std::array<QLabel*, 6> m_panes{};
    LayerListModel m_layerList;
    bool m_layerBarRefreshDue = false; // a refresh of the layer bar's list is queued
    CLibdialog* m_libraryBar = nullptr;
    CLayerD* m_layerBar = nullptr;
    CInfoBar* m_infoBar = nullptr;
    CColorD* m_colourBar = nullptr;
    CPattern* m_patternBar = nullptr;
};
