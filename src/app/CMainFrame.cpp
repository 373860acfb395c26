/*
 * Builds and runs the application's main window: menus, toolbars, docks and status bar, and the
 * commands that show, hide or update them. Construction makes the command actions first, then the
 * bars that reuse them, registers the frame's handlers, and last restores the saved layout and
 * visibility settings. From then on UpdatePass, run when idle, before menus open and before
 * shortcuts, brings the actions, title, bars and layer list in line with the document. The
 * document and the view may be null, so code that reaches them checks first. An application-wide
 * event filter decides whether a key goes to a text field, a menu or a shortcut. Destruction
 * unhooks whatever still holds a pointer to the frame.
 */
#include "app/CMainFrame.h"

#include "app/CCadApp.h"
#include "app/CCadDoc.h"
#include "app/CSplashWnd.h"
#include "app/CTipDlg.h"
#include "app/CommandResources.h"
#include "app/mcp/McpToolRunner.h"
#include "assistant/CAssistantWnd.h"
#include "drawing/CDraw.h"
#include "platform/Profile.h"
#include "platform/commands/command_actions.h"
#include "platform/commands/command_ids.h"
#include "platform/commands/control_ids.h"
#include "platform/commands/commands.h"
#include "platform/format.h"
#include "platform/message_box.h"
#include "platform/text.h"
#include "scripting/McpServer.h"
#include "drawing/LibraryTreeControl.h"
#include "platform/gdi/CDC.h"
#include "ui/CLibdialog.h"
#include "ui/CCommandPalette.h"
#include "ui/CModernBar.h"
#include "ui/CModernCommandBar.h"
#include "ui/CModernRail.h"
#include "ui/CModernStatus.h"
#include "ui/CModernSwatches.h"
#include "ui/CSelectionBar.h"
#include "ui/panel/CModernPanel.h"
#include "ui/classic/CColorD.h"
#include "ui/classic/CInfoBar.h"
#include "ui/classic/CPattern.h"
#include "ui/classic/CLayerD.h"
#include "ui/classic/CParseDlg.h"
#include "update/CUpdateBar.h"
#include "ui/CommandIconEngine.h"
#include "ui/CommandNames.h"
#include "ui/UiTheme.h"
#include "view/CCadView.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QSessionManager>
#include <QSettings>
#include <QStatusBar>
#include <QStatusTipEvent>
#include <QTextEdit>
#include <QTimer>
#include <QToolBar>
#include <QUrl>
#include <cstdlib>

namespace {

// Program strings are Windows-1252 bytes, so they go through UTF-16; QString::fromStdString would
// read them as UTF-8 and spoil characters above 127.
QString ToQt(const std::string& cp1252) { return QString::fromStdU16String(Cp1252ToUtf16(cp1252)); }

// The classic toolbars: control id, toolbar resource, the bar they toggle as.
struct ClassicToolbar {
    // Becomes the toolbar's object name and its key in m_toolbars. It can differ from the
    // resource: the zoom bar is known as kDockZoomBar but takes its buttons from kToolbarZoom.
    unsigned controlId;
    unsigned resource;
    int bar; // CMainFrame::Bar, or -1 for a bar no command toggles
    Qt::ToolBarArea area;
};
// The order of the rows is the order in which BuildToolbars adds the bars to their areas.
// BarWindow searches the same table by its bar column, so a new classic toolbar needs a row here
// before a command can toggle it.
constexpr ClassicToolbar kToolbars[] = {
    {kToolbarStandard, kToolbarStandard, CMainFrame::kStandardBar, Qt::TopToolBarArea},
    {kToolbarDrawing, kToolbarDrawing, CMainFrame::kDrawingBar, Qt::TopToolBarArea},
    {kDockZoomBar, kToolbarZoom, CMainFrame::kZoomBar, Qt::BottomToolBarArea},
    {kToolbarSurfaceEditing, kToolbarSurfaceEditing, CMainFrame::kSurfaceEditBar, Qt::TopToolBarArea},
    {kToolbarDimension, kToolbarDimension, CMainFrame::kDimensionBar, Qt::TopToolBarArea},
    {kDockSnappingBar, kToolbarSnapping, CMainFrame::kSnappingBar, Qt::BottomToolBarArea},
    {kToolbarObjectSnap, kToolbarObjectSnap, -1, Qt::BottomToolBarArea},
    {kToolbarCircles, kToolbarCircles, CMainFrame::kObjectSnapBar, Qt::TopToolBarArea},
    {kToolbarModifying, kToolbarModifying, CMainFrame::kModifyBar, Qt::TopToolBarArea},
    {kToolbarTransformation, kToolbarTransformation, CMainFrame::kTransformBar, Qt::TopToolBarArea},
    {kToolbarCreateSurface, kToolbarCreateSurface, CMainFrame::kCreateSurfaceBar, Qt::TopToolBarArea},
    {kToolbarView, kToolbarView, CMainFrame::kViewBar, Qt::TopToolBarArea},
    {kToolbarText, kToolbarText, CMainFrame::kTextBar, Qt::TopToolBarArea},
};

// The classic set, in its order: standard, drawing, object snap, modifying,
// transformation, surface editing, dimension, snapping, zoom, information,
// status bar, colour, pattern.
constexpr CMainFrame::Bar kClassicSet[] = {
    CMainFrame::kStandardBar, CMainFrame::kDrawingBar,   CMainFrame::kObjectSnapBar, CMainFrame::kModifyBar,
    CMainFrame::kTransformBar, CMainFrame::kSurfaceEditBar, CMainFrame::kDimensionBar, CMainFrame::kSnappingBar,
    CMainFrame::kZoomBar,     CMainFrame::kInfoBar,       CMainFrame::kStatusBar,    CMainFrame::kColorBar,
    CMainFrame::kPatternBar,
};

// The show and hide commands: the commands, their bar and whether the
// command first marks a visible bar as shown.
struct BarToggle {
    unsigned id;
    CMainFrame::Bar bar;
    // Passed on to ToggleBar. True suits a bar that can become visible without its m_barShown flag
    // being set.
    bool sync;
};
// Several ids may name one bar, such as kIdToolbarLayer and kIdEditLayer. They share the bar's
// single m_barShown flag, so their check marks agree whichever of them was used.
constexpr BarToggle kBarToggles[] = {
    {kIdToolbarInfoOld, CMainFrame::kInfoBar, false},
    {kIdViewInfoBar, CMainFrame::kInfoBar, false},
    {kIdToolbarColorOld, CMainFrame::kColorBar, false},
    {kIdToolbarColor, CMainFrame::kColorBar, false},
    {kIdToolbarTransformationOld, CMainFrame::kTransformBar, false},
    {kIdToolbarTransformation, CMainFrame::kTransformBar, false},
    {kIdToolbarModifyingOld, CMainFrame::kModifyBar, false},
    {kIdToolbarModifying, CMainFrame::kModifyBar, false},
    {kIdViewZoomBar, CMainFrame::kZoomBar, false},
    {kIdToolbarDrawing, CMainFrame::kDrawingBar, false},
    {kIdToolbarTextEditing, CMainFrame::kTextBar, false},
    {kIdToolbarStandard, CMainFrame::kStandardBar, false},
    {kIdToolbarDimensionOld, CMainFrame::kDimensionBar, false},
    {kIdToolbarDimension, CMainFrame::kDimensionBar, false},
    {kIdToolbarSnapping, CMainFrame::kSnappingBar, false},
    {kIdToolbarLayer, CMainFrame::kLayerBar, true},
    {kIdEditLayer, CMainFrame::kLayerBar, true},
    {kIdToolbarPattern, CMainFrame::kPatternBar, true},
    {kIdToolbarCommand, CMainFrame::kCommandLineBar, true},
    {kIdToolbarLibrary, CMainFrame::kLibraryBar, true},
    {kIdLibrary, CMainFrame::kLibraryBar, true},
    {kIdToolbarView, CMainFrame::kViewBar, true},
    {kIdToolbarCreateSurface, CMainFrame::kCreateSurfaceBar, true},
    {kIdToolbarSurfaceEditing, CMainFrame::kSurfaceEditBar, true},
};

// A command's prompt; its display name when it has none.
std::string Prompt(unsigned id) {
    // The result may still be empty if GetCommandName has no name for the id either;
    // OnSetMessageString then clears the status line.
    std::string prompt = ProgramResources().Prompt(id);
    return prompt.empty() ? GetCommandName(id) : prompt;
}

// The event filter uses this to tell typing from drawing. An editor built on another class is not
// recognised, and the drawing's shortcuts would take its keys.
bool IsEditControl(QObject* object) {
    return qobject_cast<QLineEdit*>(object) || qobject_cast<QTextEdit*>(object) ||
           qobject_cast<QPlainTextEdit*>(object);
}

// Keys that reach the frame's accelerators from an edit control.
bool PassesEditControl(const QKeyEvent* key) {
    // Function keys pass with or without modifiers. Of the rest only five letters pass, and only
    // with Ctrl: Ctrl+S reaches the frame, while Ctrl+C and a plain S stay with the text field.
    // Shift is not looked at, so Ctrl+Shift+S passes too.
    int k = key->key();
    if (k >= Qt::Key_F1 && k <= Qt::Key_F24)
        return true;
    if (!(key->modifiers() & Qt::ControlModifier))
        return false;
    return k == Qt::Key_S || k == Qt::Key_O || k == Qt::Key_N || k == Qt::Key_P || k == Qt::Key_K;
}

} // namespace

// The variable's presence is enough, even with an empty value. A test run neither shows the
// assistant at start nor saves the window layout on closing.
bool IsUiTestRun() { return std::getenv("ORVOCAD_RUN_UI_TESTS") != nullptr; }

// Here an empty value counts as unset, unlike in IsUiTestRun. Any other text switches the modern
// bars off, "0" included.
bool ModernShellWanted() {
    const char* value = std::getenv("ORVOCAD_NO_NEW_SHELL");
    return value == nullptr || *value == '\0';
}

// ---- The layer list ---------------------------------------------------------------

std::string LayerListModel::GetItemText(int row) const {
    // A row outside the list gives an empty string, the same answer as a row with empty text.
    // Callers that must tell them apart check the index against GetItemCount.
    return row >= 0 && row < GetItemCount() ? m_rows[std::size_t(row)].text : std::string();
}

int LayerListModel::GetItemImage(int row) const {
    // -1 stands for no such row.
    return row >= 0 && row < GetItemCount() ? m_rows[std::size_t(row)].image : -1;
}

bool LayerListModel::InsertItem(int row, const std::string& text, int image) {
    // row may equal the count, which appends. With three rows, 3 is accepted and 4 is refused. A
    // refused call sends no change notice.
    if (row < 0 || row > GetItemCount())
        return false;
    m_rows.insert(m_rows.begin() + row, Row{text, image});
    // Each method that alters rows ends in Changed, which reaches the listener the frame sets in
    // its constructor. A new method that changes m_rows needs the same call, or the layer bar
    // keeps showing old rows.
    Changed();
    return true;
}

void LayerListModel::SetItemImage(int row, int image) {
    if (row >= 0 && row < GetItemCount()) {
        m_rows[std::size_t(row)].image = image;
        Changed();
    }
}

void LayerListModel::DeleteAllItems() {
    m_rows.clear();
    Changed();
}

bool LayerListModel::DeleteItem(int row) {
    // Stricter than InsertItem: row equal to the count is refused, because there is nothing at
    // that place to erase.
    if (row < 0 || row >= GetItemCount())
        return false;
    m_rows.erase(m_rows.begin() + row);
    Changed();
    return true;
}

void LayerListModel::SetItemText(int row, const std::string& text) {
    if (row >= 0 && row < GetItemCount()) {
        m_rows[std::size_t(row)].text = text;
        Changed();
    }
}

// Compares names exactly, upper and lower case included, and returns the first match. Callers must
// handle -1, the answer for an unknown name or an empty list.
int FindListRow(const LayerListControl& list, const std::string& name) {
    const int rows = list.GetItemCount();
    for (int row = 0; row < rows; ++row)
        if (list.GetItemText(row) == name)
            return row;
    return -1;
}

// ---- Creation ---------------------------------------------------------------------

void CMainFrame::ShowDocumentTitle(const std::string& title) {
    // Kept because the title bar is composed again whenever the modified state changes, without
    // the document sending its title a second time.
    m_documentTitle = title;
    ShowModifiedMark();
}

// Also runs on each UpdatePass, so the asterisk follows the document's modified flag without a
// notification. A modified "plan.ovd" gives "plan.ovd* - OrvoCAD". Until a document title has
// arrived, the plain title set by the constructor stays.
void CMainFrame::ShowModifiedMark() {
    if (m_documentTitle.empty()) return;
    const bool modified = m_doc != nullptr && m_doc->IsModified();
    const QString title = ToQt(m_documentTitle) + (modified ? QStringLiteral("*") : QString()) +
                          QStringLiteral(" - OrvoCAD");
    if (windowTitle() != title) setWindowTitle(title);
}

// The order matters. Toolbars reuse the actions the menus made, RestoreLayout needs the bars to
// exist, and the visibility settings after it override what the layout restored. The palette
// opener and the clock are held as functions, so they can be replaced without changing their
// users.
CMainFrame::CMainFrame(QWidget* parent)
    : QMainWindow(parent), m_openPalette([this] { CCommandPalette::Open(this); }),
      m_clock([] { return std::time(nullptr); }) {
    setWindowTitle(QStringLiteral("OrvoCAD"));
    resize(1100, 850);
    setAcceptDrops(true);
    // Must exist before BuildMenu, since MakeAction enters each new action here.
    m_actions = std::make_unique<CommandActions>();
    SetUiFrame(this);

    ApplyThemeToApplication();
    BuildMenu();
    BuildContextMenus();
    // The unfinished commands leave the menus before any bar exists.
    const bool modern = ModernShellWanted();
    PruneUnfinishedCommands(menuBar(), modern);
    // The modern bars, outermost first.
    if (modern) {
        m_modernBar = new CModernBar;
        CreateUiBar(*m_modernBar, *this, UiBarSide::Top, kDockTopBar);
        m_topBar = m_modernBar;
        m_modernStatus = new CModernStatus;
        CreateUiBar(*m_modernStatus, *this, UiBarSide::Bottom, kDockStatus);
        m_swatches = new CModernSwatches;
        CreateUiBar(*m_swatches, *this, UiBarSide::Bottom, kDockSwatches);
        m_swatches->SetViewSource([this] { return m_view; });
        m_modernCommandBar = new CModernCommandBar;
        CreateUiBar(*m_modernCommandBar, *this, UiBarSide::Bottom, kDockCommandBar);
        m_modernCommandBar->SetHost(CommandLineHostOf());
        // CreateUiBar puts the bar in a dock, so showing and hiding must act on the parent. Hiding
        // only the inner widget would leave an empty dock. m_panel is set in the same way.
        m_commandBar = m_modernCommandBar->parentWidget(); // its dock
        m_rail = new CModernRail;
        CreateUiBar(*m_rail, *this, UiBarSide::Left, kDockRail);
        m_sidePanel = new CModernPanel;
        CreateUiBar(*m_sidePanel, *this, UiBarSide::Right, kDockPanel);
        m_panel = m_sidePanel->parentWidget(); // its dock
        m_updateBar = new CUpdateBar;
        CreateUiBar(*m_updateBar, *this, UiBarSide::Top, kDockUpdateBar);
        m_updateBar->parentWidget()->hide(); // shown by its state
        // Without a close guard there is nothing to ask, so the answer is yes.
        m_updateBar->SetSaveAllModified([this] { return !m_closeGuard || m_closeGuard(); });
        m_assistant = new CAssistantWnd;
        m_assistant->CreateBar(*this, kDockAssistant, this,
                               [this] { return m_doc ? m_doc->PathName() : std::string(); });
        m_selectionBar = new CSelectionBar(this);
        m_selectionBar->CreateBar([this] { return m_view; });
        m_modernBar->SelectTab(GetProfileInt("UI", "Tab", 0));
    }
    BuildToolbars();
    BuildStatusBar();
    m_libraryBar = new CLibdialog(this);
    addDockWidget(Qt::RightDockWidgetArea, m_libraryBar);
    m_libraryBar->hide();
    m_libraryBar->SetClassicCommandHandler([this](unsigned id) { OnClassicLibraryCommand(id); });
    m_parseDlg = new CParseDlg(this);
    m_parseDlg->SetHost(CommandLineHostOf());
    addDockWidget(Qt::RightDockWidgetArea, m_parseDlg);
    m_parseDlg->hide();
    // The drawing is looked up at each call rather than stored, because a new or opened document
    // replaces the CDraw object.
    m_layerBar = new CLayerD(m_layerList, {[this]() -> CDraw* { return m_doc ? m_doc->Drawing() : nullptr; },
                                           [this] { RedrawView(); }}, this);
    addDockWidget(Qt::RightDockWidgetArea, m_layerBar);
    m_layerBar->hide();
    // The bar's list follows the rows whoever changed them (an Undo, an
    // opened drawing), once per burst of changes, shown or not.
    m_layerList.SetChangeListener([this] {
        // The first change of a burst sets the flag and queues one refresh; later changes return
        // here. Filling a list of 50 layers thus refreshes the bar once, when control is back in
        // the event loop.
        if (m_layerBarRefreshDue) return;
        m_layerBarRefreshDue = true;
        // With the frame as its context object, the call is dropped if the frame is destroyed
        // before the timer fires.
        QTimer::singleShot(0, this, [this] {
            m_layerBarRefreshDue = false;
            if (m_layerBar) m_layerBar->Refresh();
        });
    });
    m_infoBar = new CInfoBar(this);
    addDockWidget(Qt::TopDockWidgetArea, m_infoBar);
    m_infoBar->hide();
    m_colourBar = new CColorD(this);
    addDockWidget(Qt::BottomDockWidgetArea, m_colourBar);
    m_colourBar->hide();
    m_patternBar = new CPattern(this);
    addDockWidget(Qt::BottomDockWidgetArea, m_patternBar);
    m_patternBar->hide();
    connect(m_libraryBar, &QDockWidget::visibilityChanged, this, [this](bool) {
        // Reads isHidden instead of the signal's argument, because Qt also sends visibilityChanged
        // when a tabbed dock is merely covered by another tab. Only real hiding or closing should
        // clear the flag.
        m_barShown[kLibraryBar] = !m_libraryBar->isHidden();
    });
    RegisterCommands();

    // The text-editing toolbar and the bars shown only by their commands
    // start hidden.
    for (unsigned id : {kToolbarText, kToolbarObjectSnap, kToolbarView, kToolbarCreateSurface})
        m_toolbars[id]->hide();
    // Comes after the bars are built, since restoreState finds toolbars and docks by object name
    // and cannot place one that does not exist yet.
    RestoreLayout();
    if (m_assistant)
        m_assistant->SetShown(!IsUiTestRun() && GetProfileInt("UI", "Assistant", 0) != 0);

    m_classicToolbars = GetProfileInt("UI", "ClassicToolbars", 0) != 0;
    // Without a top bar the classic bars are the only way to the commands, so the setting is
    // forced on for this run. The profile is not written and keeps the user's choice for a start
    // with the modern bars.
    if (!m_topBar)
        m_classicToolbars = true;
    ShowClassicToolbars(m_classicToolbars);
    // While the classic shell stands in for the missing top bar, the classic
    // dialog bars wait for their toggles, so the view keeps its room.
    if (!m_topBar)
        for (QWidget* bar : std::initializer_list<QWidget*>{m_infoBar, m_colourBar, m_patternBar})
            bar->hide();
    m_showCommandLine = GetProfileInt("UI", "CommandLine", 1) != 0;
    // The classic shell hides this bar whatever the setting says, and m_showCommandLine keeps the
    // profile's value. The two can differ, which is why the toggle command looks at the bar
    // itself.
    if (m_commandBar)
        m_commandBar->setVisible(m_showCommandLine && !m_classicToolbars);
    m_showPanel = GetProfileInt("UI", "Panel", 1) != 0;
    if (m_panel)
        m_panel->setVisible(m_showPanel);

    m_idle = std::make_unique<IdleCommandUpdater>([this] { UpdatePass(); });
    // Submenus are found too, because findChildren searches the whole tree. Items are brought up
    // to date just before a menu opens, not left as the last idle pass found them.
    for (QMenu* menu : menuBar()->findChildren<QMenu*>())
        connect(menu, &QMenu::aboutToShow, this, [this] { m_idle->RunNow(); });
    // This covers only the submenus of the context menus; ShowContextMenu updates the top level
    // itself before showing it.
    for (const auto& [id, context] : m_contextMenus)
        for (QMenu* menu : context->findChildren<QMenu*>())
            connect(menu, &QMenu::aboutToShow, this, [this] { m_idle->RunNow(); });
    qApp->installEventFilter(this);
    if (auto* gui = qobject_cast<QGuiApplication*>(QCoreApplication::instance())) {
        connect(gui, &QGuiApplication::commitDataRequest, this, [this](QSessionManager& manager) {
            // A refused close, such as Cancel at the save question, must reach the session
            // manager, or the session would end with the drawing unsaved.
            if (!OnEndSession())
                manager.cancel();
        });
    }
    UpdatePass();
    CSplashWnd::ShowSplashScreen(this);
    // Runs once the event loop turns, after construction is complete, so the update bar and the
    // MCP server start with a whole frame behind them.
    QTimer::singleShot(0, this, [this] { OnDeferredStartup(); });
}

CMainFrame::~CMainFrame() {
    // The listener captures this frame, so it goes first: changes to the list during the teardown
    // below must not queue a refresh.
    m_layerList.SetChangeListener(nullptr);
    // Tool calls have no one to run them once the frame is gone.
    McpServer& server = McpServer::Instance();
    // The server is shared by the whole program. Only a frame that is its target stops it; a
    // server working for another frame is left alone.
    if (server.Target() == this) {
        server.Stop();
        server.ForgetTarget(this);
    }
    // Deleting the dock takes the assistant inside it along. The pointer is cleared at once
    // because the rest of the teardown may still look at it.
    if (m_assistant) // its worker ends while the frame is whole
        delete m_assistant->Dock();
    m_assistant = nullptr;
    qApp->removeEventFilter(this);
    disconnect(m_libraryBar, nullptr, this, nullptr); // its hiding as it goes is no news
    if (GetUiFrame() == this)
        SetUiFrame(nullptr);
    // The modern bars are null in the classic shell and are skipped. Detaching happens here
    // because the view and the drawing would otherwise keep pointers to widgets that vanish with
    // the frame.
    for (CObserver* bar :
         std::initializer_list<CObserver*>{m_modernStatus, m_modernCommandBar, m_parseDlg, m_infoBar}) {
        if (!bar)
            continue;
        if (m_view)
            m_view->Detach(bar);
        // The document outlives the frame; its drawing may have been swapped.
        if (m_doc && m_observedDrawing && static_cast<CSubject*>(m_doc->Drawing()) == m_observedDrawing)
            m_observedDrawing->Detach(bar);
    }
    // The handlers from RegisterCommands capture this. They were registered with the frame as
    // owner, so this one call removes them together.
    Commands().RemoveOwner(this);
    if (m_doc && m_doc->Drawing()) {
        // The drawing holds pointers to the row list and the library tree, and both die with the
        // frame.
        m_doc->Drawing()->ForgetLayerList(&m_layerList);
        m_doc->Drawing()->ForgetLibraryTree(m_libraryBar->Tree());
    }
    // The idle updater goes before the actions, because its pass calls m_actions.
    m_idle.reset();
    m_actions.reset();
}

// Several actions may share one id, when a command appears under different labels. Each is entered
// in m_actions under that id, so a state change can reach them all. The frame is the parent and
// owns the action.
QAction* CMainFrame::MakeAction(unsigned id, const std::string& label) {
    const CommandResources& res = ProgramResources();
    auto* action = new QAction(ToQt(label), this);
    action->setObjectName(QString::number(id));
    std::string name = res.CommandName(id);
    action->setIcon(CommandIcon(id));
    // Only the first two characters of the name serve as icon text.
    action->setIconText(ToQt(name.substr(0, 2)));
    std::string tip = res.Tip(id);
    // Without a tip of its own, the command shows its name.
    action->setToolTip(ToQt(tip.empty() ? name : tip));
    action->setStatusTip(ToQt(Prompt(id)));
    m_actions->Add(id, action);
    return action;
}

void CMainFrame::AddMenuItems(QMenu* menu, const std::vector<MenuItemData>& items) {
    for (const MenuItemData& item : items) {
        if (item.separator) {
            menu->addSeparator();
        } else if (item.popup) {
            // A popup is filled by the same method, so menus may nest to any depth.
            QMenu* popup = menu->addMenu(ToQt(item.label));
            AddMenuItems(popup, item.items);
        } else {
            QAction* action = m_actions->Action(item.id);
            // An action is reused only when its label is the same. If a context menu words a
            // command differently, it gets its own action and the main menu keeps its wording.
            if (!action || action->text() != ToQt(item.label))
                action = MakeAction(item.id, item.label);
            if (item.grayed)
                action->setEnabled(false);
            menu->addAction(action);
        }
    }
}

void CMainFrame::BuildMenu() {
    const CommandResources& res = ProgramResources();
    QMenuBar* bar = menuBar();
    bar->setObjectName(QString::number(kMenuMain));
    // Only popups become menus on the bar; a plain command or separator at the top level is passed
    // over. at throws if the main menu is absent, so the resource is required.
    for (const MenuItemData& item : res.menus.at(kMenuMain)) {
        if (!item.popup)
            continue;
        QMenu* menu = bar->addMenu(ToQt(item.label));
        AddMenuItems(menu, item.items);
    }
    // The keys of the accelerator table, which shares the main menu's id, go
    // to the first action of each id; the actions belong to the window, so
    // keys work without a menu bar.
    std::map<unsigned, QList<QKeySequence>> keys;
    // Keys are gathered by id first because setShortcuts replaces the previous list. If a command
    // has two keys, setting them one at a time would leave only the second.
    for (const AcceleratorData& accel : res.accelerators.at(kMenuMain))
        keys[accel.id].push_back(QKeySequence::fromString(QString::fromStdString(accel.key), QKeySequence::PortableText));
    for (auto& [id, sequences] : keys) {
        // A command with a key but no menu item still needs an action, otherwise the key would do
        // nothing.
        QAction* action = m_actions->Action(id);
        if (!action)
            action = MakeAction(id, res.CommandName(id));
        action->setShortcuts(sequences);
        action->setShortcutContext(Qt::WindowShortcut);
    }
    // Covers the actions that exist at this point. Those made later do not join the window by
    // themselves; BuildToolbars adds its own.
    for (unsigned id : m_actions->Ids())
        addAction(m_actions->Action(id));
}

void CMainFrame::BuildContextMenus() {
    const CommandResources& res = ProgramResources();
    for (unsigned id : {kMenuSelectTool, kMenuRotateTool, kMenuOtherTools}) {
        // Context menus are optional, unlike the main one. If a menu is absent, empty or does not
        // begin with a popup, it is skipped, and ContextMenu then returns null for it. Only the
        // first popup's items are used.
        const auto found = res.menus.find(id);
        if (found == res.menus.end() || found->second.empty() || !found->second.front().popup)
            continue;
        auto* menu = new QMenu(this);
        menu->setObjectName(QString::number(id));
        AddMenuItems(menu, found->second.front().items);
        m_contextMenus[id] = menu;
    }
    // This pair is made once and belongs to the frame. ShowContextMenu puts it into a menu for one
    // showing and takes it out again.
    m_librarySeparator = new QAction(this);
    m_librarySeparator->setSeparator(true);
    m_libraryItem = MakeAction(kIdAddSelectionToLibrary, "Add selection to library...");
}

QMenu* CMainFrame::ContextMenu(unsigned menuId) const {
    const auto found = m_contextMenus.find(menuId);
    return found == m_contextMenus.end() ? nullptr : found->second;
}

void CMainFrame::ShowContextMenu(unsigned menuId, bool addLibrary, const QPoint& screen) {
    QMenu* menu = ContextMenu(menuId);
    // exec runs its own event loop, so a second request can arrive while the menu is open. It is
    // ignored, which also prevents the library items from being added twice.
    if (menu == nullptr || menu->isVisible())
        return;
    if (addLibrary) {
        menu->addAction(m_librarySeparator);
        menu->addAction(m_libraryItem);
    }
    // Enabled and marked as the registry says before it shows.
    UpdatePass();
    menu->exec(screen);
    // The menu object is reused. Without this step the items would still be there at the next
    // call, even one with addLibrary false.
    if (addLibrary) {
        menu->removeAction(m_librarySeparator);
        menu->removeAction(m_libraryItem);
    }
}

void CMainFrame::ShowRecentFiles() {
    const std::size_t count = RecentFiles().size();
    for (unsigned id = kIdFileMruFirst; id < kIdFileMruFirst + unsigned(kRecentFileCount); ++id)
        if (QAction* action = m_actions->Action(id)) {
            // The first entry stays visible even when the list is empty. With no recent files only
            // that entry shows; with three files the first three show and the rest are hidden.
            const bool shown = id == kIdFileMruFirst || id - kIdFileMruFirst < count;
            if (action->isVisible() != shown)
                action->setVisible(shown);
        }
}

void CMainFrame::BuildToolbars() {
    const CommandResources& res = ProgramResources();
    for (const ClassicToolbar& place : kToolbars) {
        const ToolbarData& data = res.toolbars.at(place.resource);
        auto* bar = new QToolBar(this);
        // The name must stay the same between runs, because saveState and restoreState recognise a
        // toolbar by it.
        bar->setObjectName(QString::number(place.controlId));
        bar->setWindowTitle(QString::number(place.controlId));
        // The icon fills the square the button leaves: 16 pixels in 22 x 19,
        // 20 in 25 x 25.
        const int side = data.buttonWidth >= 25 && data.buttonHeight >= 25 ? 20 : 16;
        bar->setIconSize(QSize(side, side));
        bar->setToolButtonStyle(Qt::ToolButtonIconOnly);
        for (unsigned id : data.buttons) {
            // Id 0 in the button list marks a gap between groups.
            if (id == 0) {
                bar->addSeparator();
                continue;
            }
            QAction* action = m_actions->Action(id);
            if (!action) {
                action = MakeAction(id, res.CommandName(id));
                // Actions made here come too late for BuildMenu's loop over the ids, so they are
                // added to the window one by one.
                addAction(action);
            }
            bar->addAction(action);
        }
        addToolBar(place.area, bar);
        m_toolbars[place.controlId] = bar;
    }
}

void CMainFrame::BuildStatusBar() {
    QStatusBar* bar = statusBar();
    bar->setObjectName(QString::number(kIdViewStatusBar)); // the bar has its toggle's id
    // Pane 0 is the bar's own message area; CAPS, NUM and SCRL stay empty
    // (lock keys cannot be read portably); then the date and the time.
    const unsigned ids[] = {0, kIdCapsPane, kIdNumPane, kIdScrollPane, kIdDatePane, kIdTimePane};
    for (int i = 1; i < 6; ++i) {
        auto* pane = new QLabel(bar);
        pane->setObjectName(QString::number(ids[i]));
        bar->addPermanentWidget(pane);
        m_panes[std::size_t(i)] = pane;
    }
    m_actions->AddTarget(kIdDatePane, [this](const CommandState& state) {
        QLabel* pane = m_panes[4];
        QString text = ToQt(state.text.value_or(std::string()));
        pane->setText(text);
        // The pane is made exactly as wide as its text, so it grows and shrinks with the day and
        // month names and is not cut off.
        pane->setFixedWidth(pane->fontMetrics().horizontalAdvance(text));
    });
    m_actions->AddTarget(kIdTimePane, [this](const CommandState& state) {
        QLabel* pane = m_panes[5];
        QString text = ToQt(state.text.value_or(std::string()));
        pane->setText(text);
        pane->setFixedWidth(pane->fontMetrics().horizontalAdvance(text));
    });
}

std::string CMainFrame::PaneText(bool date) const {
    // The time comes through m_clock, so a replacement clock controls both panes.
    std::time_t now = m_clock();
    std::tm local{};
    char buffer[128];
    if (!localtime_r(&now, &local))
        return {};
    // The date ends in a blank, which leaves a gap before the time. The time is in the locale's
    // own form. If the text did not fit, strftime would return 0 and the pane would be empty.
    std::size_t n = std::strftime(buffer, sizeof buffer, date ? "%A, %B %d, %y " : "%X", &local);
    return std::string(buffer, n);
}

QLabel* CMainFrame::StatusPane(int index) const {
    // Pane 0 has no label of its own, so 0 gives null, as does any index outside 1 to 5.
    return index >= 1 && index < 6 ? m_panes[std::size_t(index)] : nullptr;
}

QToolBar* CMainFrame::Toolbar(unsigned controlId) const {
    auto it = m_toolbars.find(controlId);
    return it == m_toolbars.end() ? nullptr : it->second;
}

// Translates a Bar into its widget: fixed members for the status bar and the docks, the kToolbars
// table for the rest. Callers check for null.
QWidget* CMainFrame::BarWindow(Bar bar) const {
    if (bar == kStatusBar)
        return statusBar();
    if (bar == kLibraryBar)
        return m_libraryBar;
    if (bar == kLayerBar)
        return m_layerBar;
    if (bar == kInfoBar)
        return m_infoBar;
    if (bar == kColorBar)
        return m_colourBar;
    if (bar == kPatternBar)
        return m_patternBar;
    if (bar == kCommandLineBar)
        return m_parseDlg;
    for (const ClassicToolbar& place : kToolbars)
        if (place.bar == bar)
            return Toolbar(place.controlId);
    return nullptr; // the dialog bars come with the classic bars' own classes
}

// Returns how much changed: the number reported by the actions, plus one for each bar that says it
// changed. It runs often, so whatever is added here should cost little when nothing is new.
int CMainFrame::UpdatePass() {
    int written = m_actions->UpdatePass();
    ShowModifiedMark();
    ShowRecentFiles();
    // The drawing tells the measures of a selection, never that it emptied.
    if (m_modernStatus) {
        const CDraw* drawing = ActiveDrawing();
        if (drawing == nullptr || drawing->m_selection.empty()) m_modernStatus->ClearSelectionText();
    }
    for (CUiBarBase* bar : std::initializer_list<CUiBarBase*>{m_modernBar, m_rail, m_modernStatus})
        if (bar && bar->OnUpdateCmdUI(Commands()))
            ++written;
    if (m_assistant)
        m_assistant->OnUpdateCmdUI();
    // The panel is asked only while visible; a hidden one catches up in the first pass after it is
    // shown.
    if (m_sidePanel && m_sidePanel->isVisible() && m_sidePanel->OnUpdateCmdUI(Commands()))
        ++written;
    if (m_layerBar->isVisible()) {
        // The rows are matched to the drawing before the bar repaints, so it does not show the
        // layers of a drawing that has been replaced.
        if (m_doc && m_doc->Drawing())
            SyncLayerList(m_doc->Drawing());
        m_layerBar->Refresh();
    }
    return written;
}

// ---- What the bars ask of the frame -------------------------------------------------

std::string CMainFrame::CommandString(unsigned id) const {
    const auto& strings = ProgramResources().strings;
    auto it = strings.find(id);
    // An unknown id gives an empty string instead of an error.
    return it == strings.end() ? std::string() : it->second;
}

// Null means that no menu bar is on show, as in the modern shell. menuBar itself would return the
// bar even when hidden.
QWidget* CMainFrame::ShownMenuBar() const {
    QMenuBar* bar = menuBar();
    return bar->isHidden() ? nullptr : bar;
}

bool CMainFrame::RunCommand(unsigned id) { return m_actions->Run(id); }

CDraw* CMainFrame::ActiveDrawing() const { return m_doc ? m_doc->Drawing() : nullptr; }

void CMainFrame::ShowCommandPrompt(unsigned id) { OnSetMessageString(id, nullptr); }

void CMainFrame::AttachObservers(CSubject* drawing) {
    // The modern command bar observes the view but not the drawing; the status, command line and
    // information bars observe both.
    if (m_view) {
        if (m_modernStatus)
            m_view->Attach(m_modernStatus);
        if (m_modernCommandBar)
            m_view->Attach(m_modernCommandBar);
        m_view->Attach(m_parseDlg);
        m_view->Attach(m_infoBar);
    }
    AttachDrawingObservers(drawing);
}

void CMainFrame::AttachDrawingObservers(CSubject* drawing) {
    // Calling again with the same drawing changes nothing, so the bars are not attached twice.
    // Null only forgets the drawing observed so far.
    if (drawing == m_observedDrawing)
        return;
    // The drawing before it is gone or going: nothing to detach from.
    m_observedDrawing = drawing;
    if (drawing) {
        if (m_modernStatus)
            drawing->Attach(m_modernStatus);
        drawing->Attach(m_parseDlg);
        drawing->Attach(m_infoBar);
    }
}

CommandLineHost CMainFrame::CommandLineHostOf() {
    // The functions look up the document and the view when called. The document makes a new parser
    // with each new or opened drawing, so a stored CParser pointer would soon dangle.
    return CommandLineHost{
        [this]() -> CParser* { return m_doc ? &m_doc->Parser() : nullptr; },
        [this] { RedrawView(); },
        [this] {
            if (m_view)
                m_view->setFocus(Qt::OtherFocusReason);
        },
    };
}

// ---- The frame's commands -----------------------------------------------------------

void CMainFrame::RegisterCommands() {
    // Each registration names this frame as owner, which lets the destructor remove them in one
    // call. A handler added without the owner would outlive the frame it captures.
    CommandRegistry& c = Commands();
    const CommandLevel frame = CommandLevel::Frame;
    c.AddUpdateHandler(frame, kIdDatePane, [this](CommandUpdate& ui) {
        ui.SetText(PaneText(true));
        ui.Enable();
    }, this);
    c.AddUpdateHandler(frame, kIdTimePane, [this](CommandUpdate& ui) {
        ui.SetText(PaneText(false));
        ui.Enable();
    }, this);

    c.AddHandler(frame, kIdViewPanel, [this] {
        // The panel's own state: it shows itself when a row is to be edited.
        m_showPanel = m_panel ? m_panel->isHidden() : !m_showPanel;
        WriteProfileInt("UI", "Panel", m_showPanel ? 1 : 0);
        if (m_panel)
            m_panel->setVisible(m_showPanel);
    }, this);
    c.AddUpdateHandler(frame, kIdViewPanel, [this](CommandUpdate& ui) {
        ui.Enable(m_panel != nullptr);
        ui.SetCheck(m_panel && !m_panel->isHidden() ? 1 : 0);
    }, this);
    // The view's right-click menu entry "Add selection to library...".
    c.AddHandler(frame, kIdAddSelectionToLibrary, [this] {
        if (m_sidePanel)
            m_sidePanel->AddSelectionToLibrary();
    }, this);
    c.AddUpdateHandler(frame, kIdAddSelectionToLibrary, [this](CommandUpdate& ui) { ui.Enable(m_sidePanel != nullptr); }, this);
    c.AddHandler(frame, kIdViewAssistant, [this] { ToggleAssistantBar(m_assistant); }, this);
    c.AddUpdateHandler(frame, kIdViewAssistant, [this](CommandUpdate& ui) {
        ui.SetCheck(m_assistant && m_assistant->IsShown() ? 1 : 0);
    }, this);
    c.AddHandler(frame, kIdViewMcp, [this] { OnToggleMcp(); }, this);
    c.AddUpdateHandler(frame, kIdViewMcp, [](CommandUpdate& ui) {
        ui.SetCheck(McpServer::Instance().IsRunning() ? 1 : 0);
    }, this);
    c.AddHandler(frame, kIdViewCommandLine, [this] {
        // The bar's own state: the classic shell hides it at start whatever
        // the profile says.
        m_showCommandLine = m_commandBar ? m_commandBar->isHidden() : !m_showCommandLine;
        // The new state is written at once, so it is kept however the program ends.
        WriteProfileInt("UI", "CommandLine", m_showCommandLine ? 1 : 0);
        if (m_commandBar) {
            m_commandBar->setVisible(m_showCommandLine);
            if (m_showCommandLine)
                m_modernCommandBar->FocusEdit();
        }
    }, this);
    c.AddUpdateHandler(frame, kIdViewCommandLine, [this](CommandUpdate& ui) {
        ui.Enable(m_commandBar != nullptr);
        ui.SetCheck(m_commandBar && !m_commandBar->isHidden() ? 1 : 0);
    }, this);
    // The selection bar keeps its own setting; without a window there is none.
    c.AddHandler(frame, kIdViewSelectionBar, [this] {
        if (m_selectionBar)
            m_selectionBar->SetEnabled(!m_selectionBar->IsEnabled());
    }, this);
    c.AddUpdateHandler(frame, kIdViewSelectionBar, [this](CommandUpdate& ui) {
        ui.Enable(m_selectionBar != nullptr);
        ui.SetCheck(m_selectionBar && m_selectionBar->IsEnabled() ? 1 : 0);
    }, this);
    c.AddHandler(frame, kIdViewSearchCommands, [this] {
        if (m_openPalette)
            m_openPalette();
    }, this);
    c.AddHandler(frame, kIdViewDarkTheme, [this] { ToggleDarkTheme(); }, this);
    c.AddUpdateHandler(frame, kIdViewDarkTheme, [](CommandUpdate& ui) {
        ui.SetCheck(IsDarkTheme() ? 1 : 0);
    }, this);
    c.AddHandler(frame, kIdViewClassicToolbars, [this] { ToggleClassicToolbars(); }, this);
    // Without a top bar, switching the classic shell off would leave no
    // menus or toolbars at all.
    c.AddUpdateHandler(frame, kIdViewClassicToolbars, [this](CommandUpdate& ui) {
        ui.Enable(m_topBar != nullptr);
        ui.SetCheck(m_classicToolbars ? 1 : 0);
    }, this);

    for (const BarToggle& toggle : kBarToggles) {
        c.AddHandler(frame, toggle.id, [this, toggle] { ToggleBar(toggle.bar, toggle.sync); }, this);
        c.AddUpdateHandler(frame, toggle.id, [this, toggle](CommandUpdate& ui) {
            // The mark shows the m_barShown flag, not the widget's visibility.
            ui.SetCheck(m_barShown[toggle.bar] ? 1 : 0);
        }, this);
    }
    c.AddHandler(frame, kIdViewStatusBar, [this] { statusBar()->setVisible(statusBar()->isHidden()); }, this);
    c.AddUpdateHandler(frame, kIdViewStatusBar, [this](CommandUpdate& ui) {
        ui.SetCheck(statusBar()->isHidden() ? 0 : 1);
    }, this);
    c.AddHandler(frame, kIdToolbarsShow, [this] { ShowAll(); }, this);
    c.AddHandler(frame, kIdToolbarsHide, [this] { HideAll(); }, this);
    c.AddUpdateHandler(frame, kIdToolbarsHide, [this](CommandUpdate& ui) {
        ui.SetCheck(m_hideAllLatch ? 1 : 0);
    }, this);

    c.AddHandler(frame, kIdHelpTipOfTheDay, [this] {
        CTipDlg tips(this);
        tips.exec();
    }, this);
    // Help topics have no help behind them.
    c.AddHandler(frame, kIdHelpTopics, [] {}, this);
    c.AddHandler(frame, kIdHelpTopics2, [] {}, this);
}

void CMainFrame::ToggleBar(Bar bar, bool sync) {
    // Flips the flag, then makes the widget follow it. Suppose a bar is visible while its flag is
    // false. Without sync the flag turns true and nothing seems to happen; with sync it is first
    // set to true, then flipped to false, and the bar hides on the first use.
    QWidget* window = BarWindow(bar);
    if (sync && window && window->isVisible())
        m_barShown[bar] = true;
    m_barShown[bar] = !m_barShown[bar];
    if (window)
        window->setVisible(m_barShown[bar]);
}

void CMainFrame::ShowAll() {
    // Acts on the first, third and fifth use. Each listed bar is flipped through ToggleBar, not
    // set: one whose flag is already true is hidden.
    m_showAllLatch = !m_showAllLatch;
    if (!m_showAllLatch)
        return; // the second use only re-arms
    for (Bar bar : {kDrawingBar, kZoomBar, kTransformBar, kStandardBar, kModifyBar, kInfoBar, kDimensionBar,
                    kColorBar, kStatusBar, kSnappingBar, kSurfaceEditBar, kPatternBar, kTextBar, kCreateSurfaceBar,
                    kViewBar, kLayerBar, kLibraryBar, kObjectSnapBar})
        ToggleBar(bar, false);
}

void CMainFrame::HideAll() {
    // This latch is separate from ShowAll's and is also the check mark of the command. As there,
    // the bars are flipped, and only on every other use.
    m_hideAllLatch = !m_hideAllLatch;
    if (!m_hideAllLatch)
        return;
    for (Bar bar : {kDrawingBar, kZoomBar, kTransformBar, kStandardBar, kModifyBar, kInfoBar, kDimensionBar,
                    kColorBar, kSurfaceEditBar, kPatternBar, kStatusBar, kTextBar, kSnappingBar, kCreateSurfaceBar,
                    kViewBar, kLayerBar, kLibraryBar})
        ToggleBar(bar, false);
}

void CMainFrame::ToggleDarkTheme() {
    // The choice is switched before the theme is applied, because the later steps paint with the
    // colours in force at that moment.
    SetDarkTheme(!IsDarkTheme());
    ApplyThemeToApplication();
    m_libraryBar->ApplyTheme();
    // The bars and every command icon paint in the new colours.
    for (QWidget* widget : findChildren<QWidget*>())
        widget->update();
    update();
}

void CMainFrame::OnDeferredStartup() {
    if (m_updateBar)
        m_updateBar->Start();
    // Any non-empty ORVOCAD_MCP ("0" too) starts the server, whatever the
    // profile says; a positive ORVOCAD_MCP_PORT replaces the profile's port.
    const char* wantedByEnvironment = std::getenv("ORVOCAD_MCP");
    // The environment only adds a reason to start. An unset or empty variable leaves the decision
    // to the profile.
    bool wanted = (wantedByEnvironment && *wantedByEnvironment) || GetProfileInt("AI", "Mcp", 0) != 0;
    int port = GetProfileInt("AI", "McpPort", 8765);
    if (const char* portText = std::getenv("ORVOCAD_MCP_PORT")) {
        std::optional<std::int64_t> value = ParseInt(portText);
        // Text that is not a number, zero and negative values leave the profile's port in place.
        // The limit is applied before the cast to int: 70000 becomes 65536, and a huge value
        // cannot wrap round into a valid port.
        if (value && *value > 0)
            port = int(std::min<std::int64_t>(*value, 65536)); // past the last port: the start fails
    }
    if (wanted)
        McpServer::Instance().Start(this, port); // silent at start-up
}

void CMainFrame::OnToggleMcp() {
    McpServer& server = McpServer::Instance();
    // Off and on are remembered in the profile, so the next start repeats the last choice. A
    // failed start returns before writing and leaves the stored setting as it was.
    if (server.IsRunning()) {
        server.Stop();
        WriteProfileInt("AI", "Mcp", 0);
        if (m_modernStatus)
            m_modernStatus->update(); // it shows the connection
        return;
    }
    int port = GetProfileInt("AI", "McpPort", 8765);
    if (!server.Start(this, port)) {
        ShowMessageBox(Format("Port %d on this computer is taken; the AI connection could not start.", port));
        return;
    }
    WriteProfileInt("AI", "Mcp", 1);
    ShowMessageBox(Format("AI connection (MCP) on: http://127.0.0.1:%d/mcp\n\nThis computer only. For Claude Code:\n"
                          "  claude mcp add --transport http orvocad http://127.0.0.1:%d/mcp",
                          port, port));
    if (m_modernStatus)
        m_modernStatus->update();
}

void CMainFrame::OnMcpToolCall(McpToolCall& call) { McpRunToolOnUiThread(this, call); }

std::string CMainFrame::DescribeDrawingForAi() { return McpDescribeDrawing(this); }

void CMainFrame::ToggleClassicToolbars() {
    m_classicToolbars = !m_classicToolbars;
    WriteProfileInt("UI", "ClassicToolbars", m_classicToolbars ? 1 : 0);
    // The profile is written here and not in ShowClassicToolbars, because the constructor also
    // calls that method with a value forced for one run.
    ShowClassicToolbars(m_classicToolbars);
}

void CMainFrame::ShowClassicToolbars(bool show) {
    // Sets visibility directly and leaves the m_barShown flags alone. Bars outside kClassicSet,
    // such as the layer and library bars, keep their state.
    for (Bar bar : kClassicSet)
        if (QWidget* window = BarWindow(bar))
            window->setVisible(show);
    menuBar()->setVisible(show);
}

void CMainFrame::OnSetMessageString(unsigned id, const std::string* text) {
    // A given text wins over the id, even an empty one, which clears the line. Without a text, id
    // 0 and the idle message also clear it; any other id shows that command's prompt.
    std::string message;
    if (text)
        message = *text;
    else if (id != 0 && id != kIdIdleMessage)
        message = Prompt(id);
    if (message.empty())
        statusBar()->clearMessage();
    else
        statusBar()->showMessage(ToQt(message));
    if (m_modernStatus)
        m_modernStatus->SetMessageText(message);
    if (m_modernStatusText)
        m_modernStatusText(message);
}

bool CMainFrame::event(QEvent* event) {
    if (event->type() == QEvent::StatusTip) {
        // The prompt of the item under the mouse, as the framework shows it.
        std::string text = Utf16ToCp1252(static_cast<QStatusTipEvent*>(event)->tip().toStdU16String());
        OnSetMessageString(0, &text);
        // Returning true ends the handling here. QMainWindow would otherwise put the tip into the
        // status bar itself, and the modern status bar would not get it.
        return true;
    }
    return QMainWindow::event(event);
}

// ---- The library bar -----------------------------------------------------------------

void CMainFrame::OnClassicLibraryCommand(unsigned id) {
    if (!m_doc || !m_doc->Drawing() || !m_view)
        return;
    CDraw* drawing = m_doc->Drawing();
    // The device context is held until the library call is done, and both calls draw with it.
    auto dc = m_view->GetPreparedDC();
    std::string message;
    // Any id other than kLibraryBarAdd is treated as a delete.
    const bool done = id == kLibraryBarAdd
                          ? drawing->ClassicLibraryAdd(m_libraryBar->Tree(), dc.get(), message)
                          : drawing->ClassicLibraryDelete(m_libraryBar->Tree(), dc.get(), message);
    // A failure without a message stays silent. The view is redrawn in either case.
    if (!done && !message.empty())
        ShowMessageBox(message);
    RedrawView();
}

// ---- Layers ------------------------------------------------------------------------

void CMainFrame::RedrawView() {
    if (m_view)
        m_view->InvalidateAll();
}

void CMainFrame::SyncLayerList(CDraw* drawing) {
    // A drawing read or emptied since the list was filled: the rows follow
    // the drawing's layers again before a row is looked up.
    bool same = drawing->m_layerList == &m_layerList && m_layerList.GetItemCount() == int(drawing->m_layers.size());
    for (std::size_t i = 0; same && i < drawing->m_layers.size(); ++i)
        same = m_layerList.GetItemText(int(i)) == drawing->m_layers[i].name;
    if (!same)
        drawing->FillLayerList(&m_layerList);
}

void CMainFrame::ToggleLayerVisible(const std::string& name) {
    if (!m_doc || !m_doc->Drawing() || !m_view)
        return;
    CDraw* drawing = m_doc->Drawing();
    // Must come before the row lookup: with stale rows the name could be missing or found at the
    // wrong index.
    SyncLayerList(drawing);
    int row = FindListRow(m_layerList, name);
    if (row < 0)
        return;
    int image = m_layerList.GetItemImage(row);
    if (image == kLayerRowCurrent) {
        // Hiding the current layer: another shown layer becomes current.
        for (int other = 0; other < m_layerList.GetItemCount(); ++other) {
            if (other != row && m_layerList.GetItemImage(other) == kLayerRowShown) {
                drawing->SetCurrentLayer(&m_layerList, m_layerList.GetItemText(other));
                // SetCurrentLayer may have changed this row's image, so it is read again. The
                // earlier value would still say "current" and the row would not be marked hidden
                // below.
                image = m_layerList.GetItemImage(row);
                break;
            }
        }
    }
    drawing->ToggleLayerHidden(name);
    // If no other layer is shown, the image is still kLayerRowCurrent. The layer is toggled all
    // the same, but its row keeps the mark of the current layer.
    if (image != kLayerRowCurrent)
        m_layerList.SetItemImage(row, image == kLayerRowShown ? kLayerRowHidden : kLayerRowShown);
    RedrawView();
}

void CMainFrame::SendLayerBarCommand(unsigned id, const std::string& name) {
    // Lets a layer that was just added to the drawing be found by name when the row is selected.
    if (m_doc && m_doc->Drawing())
        SyncLayerList(m_doc->Drawing());
    m_layerBar->SelectRow(name);
    m_layerBar->OnCommand(id);
}

void CMainFrame::ToggleLayerLock(const std::string& name) {
    if (!m_doc || !m_doc->Drawing() || !m_view)
        return;
    CDraw* drawing = m_doc->Drawing();
    SyncLayerList(drawing);
    // A copy, so the search does not depend on the drawing's own vector.
    const std::vector<LayerRecord> layers = drawing->m_layers;
    bool locked = false;
    for (const LayerRecord& layer : layers)
        if (layer.name == name)
            locked = layer.locked; // the last of that name counts
    if (locked) {
        drawing->UnlockLayer(&m_layerList, name);
    } else {
        drawing->LockLayer(&m_layerList, name);
        // Locking the current layer moves the current mark to the first layer that is neither
        // locked nor hidden. If there is none, the locked layer stays current.
        if (drawing->m_currentLayer.name == name) {
            for (const LayerRecord& layer : drawing->m_layers) {
                if (layer.name != name && !layer.locked && !layer.hidden) {
                    drawing->SetCurrentLayer(&m_layerList, layer.name);
                    // Leaving at once matters: SetCurrentLayer works on the drawing whose layers
                    // this loop is walking.
                    break;
                }
            }
        }
    }
    RedrawView();
}

// ---- Layout, keys and closing ------------------------------------------------------

void CMainFrame::RestoreLayout() {
    // The names and the key must match those in SaveLayout letter for letter. Changing them in one
    // place loses the layouts users have saved.
    QSettings profile(QStringLiteral("OrrvoCAD"), QStringLiteral("OrvoCAD"));
    QVariant state = profile.value(QStringLiteral("OrrvoCAD/State"));
    // A damaged layout leaves the bars as built.
    if (state.isValid())
        restoreState(state.toByteArray());
}

void CMainFrame::SaveLayout() {
    QSettings profile(QStringLiteral("OrrvoCAD"), QStringLiteral("OrvoCAD"));
    profile.setValue(QStringLiteral("OrrvoCAD/State"), saveState());
}

bool CMainFrame::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::MouseButtonPress) {
        // A press anywhere in the frame outside a text field gives the view
        // the keys, before the widget pressed takes them for itself if it
        // wants them: the drawing's shortcuts are not left with a text field.
        auto* widget = qobject_cast<QWidget*>(watched);
        // Only widgets of this window count, so a click in a dialog does not pull the focus away
        // from it. The press itself is then passed on as usual.
        if (widget && widget->window() == this && m_view && !IsEditControl(widget))
            m_view->setFocus(Qt::MouseFocusReason);
        return QMainWindow::eventFilter(watched, event);
    }
    if (event->type() != QEvent::ShortcutOverride && event->type() != QEvent::KeyPress)
        return QMainWindow::eventFilter(watched, event);
    auto* widget = qobject_cast<QWidget*>(watched);
    // Keys for dialogs and other windows are left alone; they keep their own shortcuts.
    if (!widget || widget->window() != this)
        return QMainWindow::eventFilter(watched, event);
    auto* key = static_cast<QKeyEvent*>(event);
    // A shortcut meets its command's state of now, not of the last idle pass:
    // Delete right after a selection made without input still deletes.
    if (event->type() == QEvent::ShortcutOverride && m_actions) m_actions->UpdatePass();
    bool ctrl = key->modifiers() & Qt::ControlModifier;
    if (ctrl && key->key() == Qt::Key_K) {
        // One keystroke arrives first as a shortcut override and then as a key press. The palette
        // opens on the press only, or a single Ctrl+K would open it more than once.
        if (event->type() == QEvent::KeyPress && m_openPalette)
            m_openPalette();
        return true;
    }
    // Alt with a letter or a digit drops a top-bar menu down while the
    // frame shows no menu bar; a key no title has goes on.
    const int k = key->key();
    const bool letterOrDigit = (k >= Qt::Key_A && k <= Qt::Key_Z) || (k >= Qt::Key_0 && k <= Qt::Key_9);
    // Ctrl must be up, because some keyboard layouts type characters with Ctrl+Alt. With the
    // classic bars on, the real menu bar handles its own Alt keys.
    if ((key->modifiers() & Qt::AltModifier) && !ctrl && letterOrDigit && m_modernBar && !m_classicToolbars &&
        m_modernBar->FindMnemonic(k) >= 0) {
        if (event->type() == QEvent::ShortcutOverride)
            event->accept(); // no shortcut takes it: the key press follows
        else
            m_modernBar->OpenMenuByMnemonic(k);
        return true;
    }
    // An empty command line holds nothing to undo or delete: Ctrl+Z, Ctrl+Y,
    // Delete and the other shortcuts are the drawing's.
    if (event->type() == QEvent::ShortcutOverride && m_modernCommandBar &&
        widget == m_modernCommandBar->Edit() && m_modernCommandBar->Edit()->text().isEmpty() &&
        ((key->modifiers() & Qt::ControlModifier) || key->key() == Qt::Key_Delete)) {
        // Refusing the override lets the window's shortcuts act. Returning true keeps the line
        // edit from seeing the event, since it would claim Ctrl+Z for itself even with no text.
        event->setAccepted(false);
        return true;
    }
    // In an edit control only the frame's few keys and Alt combinations go to
    // the frame; every other key is the control's.
    if (event->type() == QEvent::ShortcutOverride && IsEditControl(widget)) {
        // The control never sees the override: accepted it keeps the key,
        // ignored the key goes to the frame's shortcuts first.
        event->setAccepted(!(key->modifiers() & Qt::AltModifier) && !PassesEditControl(key));
        return true;
    }
    return QMainWindow::eventFilter(watched, event);
}

void CMainFrame::closeEvent(QCloseEvent* event) {
    // The save question first: a cancelled close keeps everything running.
    if (m_closeGuard && !m_closeGuard()) {
        event->ignore();
        return;
    }
    // After the user has agreed, the sources of outside work stop first: no tool call should start
    // on a window that is closing.
    McpServer::Instance().Stop();
    if (m_assistant)
        m_assistant->EndWorker();
    // Keeps a test run from overwriting the user's saved layout.
    if (!IsUiTestRun())
        SaveLayout();
    QMainWindow::closeEvent(event);
}

bool CMainFrame::OnEndSession() {
    // Also with a modal dialog open: the same question and the same saving.
    return close();
}

void CMainFrame::dragEnterEvent(QDragEnterEvent* event) {
    // Any dragged URL is welcome here; whether it is a local file is settled in dropEvent. A
    // dragged web link is therefore accepted on entry but does nothing when dropped.
    if (m_dropHandler && event->mimeData()->hasUrls())
        event->acceptProposedAction();
}

void CMainFrame::dropEvent(QDropEvent* event) {
    if (!m_dropHandler)
        return;
    // One drawing at a time: the first local file.
    for (const QUrl& url : event->mimeData()->urls()) {
        if (url.isLocalFile()) {
            event->acceptProposedAction();
            m_dropHandler(url.toLocalFile().toStdString());
            // The remaining files of the drop are ignored.
            return;
        }
    }
}
