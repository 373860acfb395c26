// The view's right-click menus as a user meets them in the running program:
// a right press on the view opens the tool's menu, its items are chosen with
// the mouse, and the line style and width are judged on the presented
// frame's pixels; Properties answered through the dialog answerer with a
// constraint renamed and deleted; the File menu's recent files; Zoom to Fit
// of a surface in a corner view; the help commands.

#include "app/CCadApp.h"

#include "app/CCadDoc.h"
#include "app/CMainFrame.h"
#include "app/dialog_answer_widgets.h"
#include "app/running_app.h"
#include "drawing/CDraw.h"
#include "figures/constraints/CConstraint.h"
#include "figures/curves/CBezier.h"
#include "figures/lines/CLine.h"
#include "platform/commands/command_ids.h"
#include "platform/commands/commands.h"
#include "platform/commands/control_ids.h"
#include "platform/dialog_answer.h"
#include "view/CCadView.h"

#include <QApplication>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QMenuBar>
#include <QTest>
#include <QTimer>
#include <algorithm>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace {

// One item of a shown menu: its label without "&", whether it is enabled,
// and whether it is a separator.
struct SeenItem {
    std::string label;
    bool enabled = false;
    bool separator = false;
    bool operator==(const SeenItem&) const = default;
};

std::string Plain(const QAction* action) { return action->text().remove('&').toStdString(); }

QAction* ItemOf(QMenu* menu, const std::string& label) {
    for (QAction* action : menu->actions())
        if (!action->isSeparator() && Plain(action) == label) return action;
    return nullptr;
}

class CCadAppMenusTest : public RunningAppFixture {
protected:
    void SetUp() override {
        ShellFixture::SetUp();
        InstallDialogAnswerFinder();
        StartApp();
        View()->SetUrlOpener([this](const std::string& url) {
            opened.push_back(url);
            return true;
        });
        Run(kIdEditSelect);
        turns.setInterval(30);
        QObject::connect(&turns, &QTimer::timeout, [this] { NextAnswer(); });
    }
    void TearDown() override {
        ResetDialogAnswer();
        app.Document()->SetModifiedFlag(false);
    }

    bool Run(unsigned id) {
        const bool ran = Commands().Run(id);
        QApplication::processEvents();
        return ran;
    }
    CFigure* AddLine(double x1, double y1, double x2, double y2) {
        CFigure* line = Drawing()->AddOwnedFigure(std::make_unique<CLine>(CVector(x1, y1, 0), CVector(x2, y2, 0)));
        line->Refresh();
        Drawing()->ClearUndoHistory();
        Frame();
        return line;
    }
    void Click(CVector world, Qt::MouseButton button = Qt::LeftButton) {
        Mouse(QEvent::MouseButtonPress, At(world), button, button);
        Mouse(QEvent::MouseButtonRelease, At(world), button, Qt::NoButton);
        QApplication::processEvents();
    }
    // A slanted line given a horizontal constraint as a user gives it, then
    // selected with the Select tool (the drawing is modified); null when
    // the constraint was not made.
    CFigure* HorizontalLine() {
        CFigure* line = AddLine(-100, -40, 100, 40);
        Click(CVector(0, 0, 0));
        Run(kIdConstraintHorizontal);
        Click(CVector(50, 20, 0));
        if (line->GetConstraints().size() != 1) return nullptr;
        Run(kIdEditSelect);
        Click(CVector(0, 0, 0));
        return Drawing()->GetFirstSelected() == line ? line : nullptr;
    }
    void Deselect() { Click(ClientWorld(CPoint{8, 8})); }
    CVector ClientWorld(CPoint p) { return View()->ClientToWorld(p); }

    // A right press at the drawing point; once the menu shows its items are
    // kept in shown and the item at the path of labels is clicked (an empty
    // path closes the menu). False when no menu showed or the item was
    // missing or disabled.
    bool RightClick(CVector world, const std::vector<std::string>& path) {
        bool chose = false, showed = false;
        int ticks = 0;
        QTimer poll;
        poll.setInterval(20);
        QObject::connect(&poll, &QTimer::timeout, [&] {
            auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
            if (menu == nullptr) {
                if (++ticks > 100) poll.stop();
                return;
            }
            poll.stop();
            showed = true;
            shown.clear();
            for (QAction* action : menu->actions())
                shown.push_back({action->isSeparator() ? "" : Plain(action), action->isEnabled(), action->isSeparator()});
            QMenu* top = menu;
            for (std::size_t i = 0; i < path.size(); ++i) {
                QAction* item = ItemOf(menu, path[i]);
                if (item == nullptr || !item->isEnabled()) break;
                if (i + 1 < path.size()) {
                    if (item->menu() == nullptr) break;
                    menu->setActiveAction(item);
                    item->menu()->popup(menu->mapToGlobal(menu->actionGeometry(item).topRight()));
                    QApplication::processEvents();
                    menu = item->menu();
                    continue;
                }
                QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(item).center());
                chose = true;
            }
            if (!chose) top->close();
        });
        poll.start();
        Click(world, Qt::RightButton);
        QApplication::processEvents();
        return showed && (path.empty() || chose);
    }

    // Ink (max of red, green and blue below 128) of the presented frame.
    static bool Ink(const QImage& frame, int x, int y) {
        const QColor c = frame.pixelColor(x, y);
        return std::max({c.red(), c.green(), c.blue()}) < 128;
    }
    // Along the horizontal line's middle from x0 to x1: runs of paper
    // between ink, and the line's thickness in pixels at its middle.
    int Gaps(const QImage& frame, double x0, double x1, double y) {
        const CPoint a = At(CVector(x0, y, 0)), b = At(CVector(x1, y, 0));
        int gaps = 0;
        bool inked = true;
        for (int x = a.x; x <= b.x; ++x) {
            bool any = false;
            for (int dy = -1; dy <= 1; ++dy) any = any || Ink(frame, x, a.y + dy);
            if (!any && inked) ++gaps;
            inked = any;
        }
        return gaps;
    }
    // The dark pixels (red, green and blue below 110) of the column at x
    // within 20 pixels of the line.
    int Thickness(const QImage& frame, double x, double y) {
        const CPoint p = At(CVector(x, y, 0));
        int n = 0;
        for (int dy = -20; dy <= 20; ++dy) {
            const QColor c = frame.pixelColor(p.x, p.y + dy);
            n += std::max({c.red(), c.green(), c.blue()}) < 110 ? 1 : 0;
        }
        return n;
    }

    // Dialog answers armed one after another as each is taken, the first
    // once the dialog runs; onTurn sees how many are left before each.
    void AnswerInTurn(std::vector<std::pair<std::vector<DialogAnswerField>, int>> answers) {
        queue.assign(answers.begin(), answers.end());
        turns.start();
    }
    void NextAnswer() {
        if (McpAnswerDialogArmed()) return;
        // The answer's press is posted: when this tick came due in the same
        // pass as the answer's, wait a tick so the press runs before the
        // next turn looks at the dialog.
        if (answered) {
            answered = false;
            return;
        }
        if (queue.empty()) {
            turns.stop();
            return;
        }
        if (onTurn) onTurn(int(queue.size()));
        McpAnswerDialog(queue.front().first, queue.front().second);
        queue.pop_front();
        answered = true;
    }

    std::vector<SeenItem> shown;
    std::vector<std::string> opened;
    std::deque<std::pair<std::vector<DialogAnswerField>, int>> queue;
    QTimer turns;
    bool answered = false;
    std::function<void(int left)> onTurn;
};

} // namespace

TEST_F(CCadAppMenusTest, LineStyleAndWidthFromTheRightClickMenuShowOnTheLine) {
    CFigure* line = AddLine(-150, 0, 150, 0);
    // Each style on the selected line, judged with the line deselected.
    struct Style {
        const char* label;
        int dash;
        bool gaps;
    };
    const Style styles[] = {
        {"Dash", 1, true}, {"Dot", 2, true}, {"Dash_dot", 3, true}, {"Dash-dot-dot", 4, true}, {"Solid", 0, false},
    };
    for (const Style& style : styles) {
        SCOPED_TRACE(style.label);
        Click(CVector(0, 0, 0));
        ASSERT_EQ(Drawing()->GetSelectedCount(), 1);
        ASSERT_TRUE(RightClick(CVector(50, 0, 0), {"Line Style", style.label}));
        EXPECT_EQ(int(line->GetExportStyle().penStyle & 0xF), style.dash);
        EXPECT_TRUE(app.Document()->IsModified());
        Deselect();
        const int gaps = Gaps(Frame(), -120, 120, 0);
        if (style.gaps)
            EXPECT_GE(gaps, 4);
        else
            EXPECT_EQ(gaps, 0);
    }
    // Widths, in tenths of a millimetre, drawn whole pixels wide, rounded
    // up: on this 96-dpi screen Normal's 1 draws one pixel, Thick's 3 two,
    // Custom's 12 five; Thin's 0 is the one-pixel hairline.
    struct Width {
        const char* label;
        int pen;
    };
    std::map<std::string, int> pixels;
    for (const Width& width : {Width{"Thick", 3}, Width{"Normal", 1}, Width{"Thin", 0}, Width{"Custom", 12}}) {
        SCOPED_TRACE(width.label);
        Click(CVector(0, 0, 0));
        if (std::string(width.label) == "Custom") McpAnswerDialog({{kCustomWidthValue, "12"}}, kControlOk);
        ASSERT_TRUE(RightClick(CVector(0, 0, 0), {"Line Width", width.label}));
        EXPECT_EQ(line->GetPenWidth(), width.pen);
        Deselect();
        pixels[width.label] = Thickness(Frame(), -100, 0);
    }
    EXPECT_EQ(pixels["Normal"], 1);
    EXPECT_EQ(pixels["Thick"], 2);
    EXPECT_EQ(pixels["Custom"], 5);
    EXPECT_EQ(pixels["Thin"], 1) << "the thinnest line still shows";

    // Figures taken by Select All, which selects without a highlight, take
    // a style and a width too.
    Deselect();
    ASSERT_TRUE(Run(kIdEditSelectAll));
    ASSERT_EQ(Drawing()->GetSelectedCount(), 1);
    ASSERT_TRUE(Run(kIdStyleDash));
    EXPECT_EQ(int(line->GetExportStyle().penStyle & 0xF), 1);
    ASSERT_TRUE(Run(kIdWidthThick));
    EXPECT_EQ(line->GetPenWidth(), 3);
}

TEST_F(CCadAppMenusTest, EachToolShowsItsMenuWithTheRegistrysStates) {
    AddLine(-150, 0, 150, 0);
    const auto item = [this](const std::string& label) {
        for (const SeenItem& seen : shown)
            if (seen.label == label) return seen;
        return SeenItem{"(missing) " + label};
    };
    // Select, nothing selected: menu 320 without the library item.
    ASSERT_TRUE(RightClick(CVector(0, 80, 0), {}));
    EXPECT_EQ(shown.front().label, "Select");
    for (const char* label : {"Select", "Cut", "Insert Node", "Line Style", "Line Width", "Properties...",
                              "Orthongonal", "Perspective"})
        EXPECT_TRUE(item(label).enabled) << label;
    EXPECT_FALSE(item("Delete").enabled) << "nothing selected";
    EXPECT_FALSE(item("Paste").enabled) << "nothing was cut or copied yet";
    EXPECT_FALSE(item("Rectangle").enabled) << "5031 has no command";
    EXPECT_EQ(item("Add selection to library...").label, "(missing) Add selection to library...");
    EXPECT_TRUE(shown.back().label == "Perspective");

    // With a selection: a separator and "Add selection to library..." follow,
    // enabled: the program registers the command.
    Click(CVector(0, 0, 0));
    ASSERT_TRUE(RightClick(CVector(50, 0, 0), {}));
    ASSERT_GE(shown.size(), 2u);
    EXPECT_TRUE(shown[shown.size() - 2].separator);
    EXPECT_EQ(shown.back().label, "Add selection to library...");
    EXPECT_TRUE(shown.back().enabled);
    // The menu closed; the next one shows without it again.
    Deselect();
    ASSERT_TRUE(RightClick(CVector(0, 80, 0), {}));
    EXPECT_EQ(shown.back().label, "Perspective");

    // Rotate: the Transform items (menu 321), with or without a selection.
    ASSERT_TRUE(Run(kIdTransformRotate));
    ASSERT_TRUE(RightClick(CVector(0, 80, 0), {}));
    ASSERT_FALSE(shown.empty());
    EXPECT_EQ(shown.front().label, "Insert Node");
    EXPECT_TRUE(item("Rotate").enabled);
    EXPECT_TRUE(item("Rectangular Array copy").enabled);
    EXPECT_EQ(item("Properties...").label, "(missing) Properties...");

    // The line tool: menu 322; only Line and Vertilcal Line have commands.
    ASSERT_TRUE(Run(kIdDrawPolyline));
    ASSERT_TRUE(RightClick(CVector(0, 80, 0), {}));
    const std::vector<SeenItem> draw = {{"Line", true},   {"Rectangle", false},   {"Vertilcal Line", true},
                                        {"Tangent", false}, {"", true, true},     {"Geometry...", true}};
    EXPECT_EQ(shown, draw);
    EXPECT_EQ(Count(), 1) << "the right click drew nothing";

    // A right press during a pan drag shows nothing.
    ASSERT_TRUE(Run(kIdViewPanTool));
    Mouse(QEvent::MouseButtonPress, CPoint{200, 200}, Qt::LeftButton, Qt::LeftButton);
    EXPECT_FALSE(RightClick(CVector(0, 80, 0), {}));
    Mouse(QEvent::MouseButtonRelease, CPoint{200, 200}, Qt::LeftButton, Qt::NoButton);
}

TEST_F(CCadAppMenusTest, PropertiesWritesTheTextsAndRenamesAndDeletesAConstraint) {
    CFigure* line = HorizontalLine();
    ASSERT_NE(line, nullptr);
    CConstraint* horizontal = line->GetConstraints()[0];
    std::string description;
    ASSERT_TRUE(app.Document()->IsModified());

    // A cost of "abc" or "nan" keeps the dialog open; Cancel then changes nothing.
    for (const char* cost : {"abc", "nan"}) {
        SCOPED_TRACE(cost);
        boxes.clear();
        AnswerInTurn({{{{kPropertiesName, "door"}, {kPropertiesCost, cost}}, kControlOk},
                      {{{kPropertiesName, "door"}}, kControlCancel}});
        ASSERT_TRUE(Run(kIdProperties));
        EXPECT_EQ(boxes.size(), 1u);
        EXPECT_EQ(line->GetName(), "");
    }

    // Rename the constraint (blanks trimmed), then check the list line and
    // the name edit, delete it, then OK with the texts.
    std::vector<std::string> lines;
    std::string labelShown;
    onTurn = [&](int left) {
        for (QWidget* top : QApplication::topLevelWidgets())
            if (top->isVisible() && top->objectName() == QString::number(kDialogProperties)) {
                auto* list = top->findChild<QListWidget*>(QString::number(kPropertiesConstraints));
                if (left == 2) {
                    description = horizontal->Describe();
                    for (int i = 0; i < list->count(); ++i) lines.push_back(list->item(i)->text().toStdString());
                    auto* name = top->findChild<QLineEdit*>(QString::number(kPropertiesConstraintName));
                    labelShown = name->text().toStdString();
                }
            }
    };
    AnswerInTurn(
        {{{{kPropertiesConstraints, "0"}, {kPropertiesConstraintName, "  level  "}}, kPropertiesRename},
         {{{kPropertiesConstraints, "0"}}, kPropertiesDelete},
         {{{kPropertiesName, "door"},
           {kPropertiesAuthor, "Ann"},
           {kPropertiesDescription, "front door"},
           {kPropertiesCost, "12.5"}},
          kControlOk}});
    ASSERT_TRUE(Run(kIdProperties));
    ASSERT_FALSE(McpAnswerDialogArmed());
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0], description);
    EXPECT_EQ(labelShown, "level") << "the renamed line is selected again with its new name";
    EXPECT_TRUE(line->GetConstraints().empty());
    const FigureNameSet names = line->GetNameRecord();
    EXPECT_EQ(names.name, "door");
    EXPECT_EQ(names.author, "Ann");
    EXPECT_EQ(names.description, "front door");
    EXPECT_DOUBLE_EQ(names.cost, 12.5);

    // Ctrl+Z gives the constraint back, with its new name.
    // The frame is the active window again once the dialog has gone.
    app.MainFrame()->activateWindow();
    View()->setFocus();
    QApplication::processEvents();
    QTest::keyClick(View(), Qt::Key_Z, Qt::ControlModifier);
    QApplication::processEvents();
    ASSERT_EQ(line->GetConstraints().size(), 1u);
    EXPECT_EQ(line->GetConstraints()[0]->GetLabel(), "level");
    // The rename is a step of its own: Ctrl+Z gives the old name back, Ctrl+Y the new one.
    QTest::keyClick(View(), Qt::Key_Z, Qt::ControlModifier);
    QApplication::processEvents();
    ASSERT_EQ(line->GetConstraints().size(), 1u);
    EXPECT_NE(line->GetConstraints()[0]->GetLabel(), "level");
    QTest::keyClick(View(), Qt::Key_Y, Qt::ControlModifier);
    QApplication::processEvents();
    ASSERT_EQ(line->GetConstraints().size(), 1u);
    EXPECT_EQ(line->GetConstraints()[0]->GetLabel(), "level");

    // Geometry: the same texts, no constraint list (Undo left nothing
    // selected: Select All takes the line again).
    ASSERT_TRUE(Run(kIdEditSelectAll));
    ASSERT_EQ(Drawing()->GetFirstSelected(), line);
    lines.clear();
    onTurn = nullptr;
    std::size_t listed = 99;
    QTimer::singleShot(100, [&] {
        for (QWidget* top : QApplication::topLevelWidgets())
            if (top->isVisible() && top->objectName() == QString::number(kDialogProperties))
                listed = std::size_t(
                    top->findChild<QListWidget*>(QString::number(kPropertiesConstraints))->count());
        McpAnswerDialog({{kPropertiesName, "window"}}, kControlOk);
    });
    ASSERT_TRUE(Run(kIdContextGeometry));
    EXPECT_EQ(listed, 0u);
    EXPECT_EQ(line->GetName(), "window");
    EXPECT_EQ(line->GetNameRecord().author, "Ann") << "the fields it showed go back as they were";
}

TEST_F(CCadAppMenusTest, PropertiesAsksNothingWithoutASelectionOrAChange) {
    CFigure* line = AddLine(-100, 0, 100, 0);
    struct Case {
        const char* name;
        bool select;
        bool modified;
    };
    for (const Case& c : {Case{"nothing selected", false, true}, Case{"unmodified", true, false}}) {
        SCOPED_TRACE(c.name);
        Deselect();
        if (c.select) Click(CVector(0, 0, 0));
        app.Document()->SetModifiedFlag(c.modified);
        for (unsigned id : {kIdProperties, kIdContextGeometry}) {
            McpAnswerDialog({{kPropertiesName, "x"}}, kControlOk);
            EXPECT_TRUE(Commands().Update(id).enabled);
            ASSERT_TRUE(Run(id));
            QTest::qWait(150);
            EXPECT_FALSE(McpPendingDialogAnswer().answered) << id;
            ResetDialogAnswer();
            InstallDialogAnswerFinder();
        }
        EXPECT_EQ(line->GetName(), "");
    }
    // An empty drawing: nothing either.
    Drawing()->Clear();
    ASSERT_TRUE(Run(kIdProperties));
    ASSERT_TRUE(RightClick(CVector(0, 0, 0), {}));
}

TEST_F(CCadAppMenusTest, AConstraintDeletedWhileTheDialogIsOpenIsLeftAlone) {
    CFigure* line = HorizontalLine();
    ASSERT_NE(line, nullptr);
    // The list shows it; Undo takes it away behind the dialog; Rename and
    // Delete then touch nothing, and OK still writes the texts.
    onTurn = [this](int left) {
        if (left == 3) Drawing()->Undo(true);
    };
    AnswerInTurn({{{{kPropertiesConstraints, "0"}, {kPropertiesConstraintName, "late"}}, kPropertiesRename},
                  {{{kPropertiesConstraints, "0"}}, kPropertiesDelete},
                  {{{kPropertiesName, "kept"}}, kControlOk}});
    ASSERT_TRUE(Run(kIdProperties));
    EXPECT_TRUE(line->GetConstraints().empty());
    // Undo may have taken the selection too; then OK has no figure to write.
    EXPECT_EQ(line->GetName(), Drawing()->GetFirstSelected() == line ? "kept" : "");
}

TEST_F(CCadAppMenusTest, RecentFilesListTheProfilesFilesInTheFileMenu) {
    const auto fileMenu = [this] {
        for (QAction* title : app.MainFrame()->menuBar()->actions())
            if (title->text().remove('&') == "File") return title->menu();
        return static_cast<QMenu*>(nullptr);
    };
    const auto recent = [&] {
        app.MainFrame()->UpdatePass();
        std::vector<SeenItem> items;
        for (QAction* action : fileMenu()->actions()) {
            const unsigned id = action->objectName().toUInt();
            if (id >= kIdFileMruFirst && id <= kIdFileMruFirst + 3 && action->isVisible())
                items.push_back({action->text().toStdString(), action->isEnabled()});
        }
        return items;
    };
    ASSERT_NE(fileMenu(), nullptr);
    EXPECT_EQ(recent(), (std::vector<SeenItem>{{"Recent File", false}}));
    // Saved drawings join the list, newest first, at most four.
    AddLine(-100, 0, 100, 0);
    for (const char* name : {"a.ovd", "b&c.ovd", "d.ovd", "e.ovd", "f.ovd"}) {
        saveName = folder.File(name);
        ASSERT_TRUE(Run(kIdFileSaveAs));
    }
    EXPECT_EQ(recent(), (std::vector<SeenItem>{
                            {"&1 f.ovd", true}, {"&2 e.ovd", true}, {"&3 d.ovd", true}, {"&4 b&&c.ovd", true}}));
    // Choosing one opens it and puts it first.
    ASSERT_TRUE(Run(kIdFileMruFirst + 2));
    EXPECT_EQ(app.Document()->PathName(), folder.File("d.ovd"));
    EXPECT_EQ(recent().front().label, "&1 d.ovd");
    EXPECT_EQ(Count(), 1);
}

TEST_F(CCadAppMenusTest, ZoomToFitInTheNorthEastViewFitsASurfaceByItsControlBox) {
    // A box made with the Box tool, then the corner view.
    ASSERT_TRUE(Run(kIdDrawBox));
    Click(CVector(-200, 0, 0));
    ASSERT_EQ(Count(), 1);
    ASSERT_EQ(Figure(0)->GetClassNameRef(), "CBezier");
    CAABB box;
    ASSERT_TRUE(CBezier::GetControlBox(static_cast<const CBezier&>(*Figure(0)), &box));
    ASSERT_TRUE(Run(kIdViewNorthEast)); // NorthEast View
    ASSERT_TRUE(Run(kIdViewZoomToFit));
    // The control points' corners lie inside the view, and span most of it.
    int minX = 1 << 20, maxX = -(1 << 20), minY = 1 << 20, maxY = -(1 << 20);
    for (int i = 0; i < 8; ++i) {
        const CPoint p = At(box.Corner(i));
        minX = std::min(minX, p.x), maxX = std::max(maxX, p.x);
        minY = std::min(minY, p.y), maxY = std::max(maxY, p.y);
    }
    const int w = View()->viewport()->width(), h = View()->viewport()->height();
    EXPECT_GE(minX, 0);
    EXPECT_GE(minY, 0);
    EXPECT_LE(maxX, w);
    EXPECT_LE(maxY, h);
    EXPECT_GT(std::max(double(maxX - minX) / w, double(maxY - minY) / h), 0.8);
    // A curve that is no surface has no control box.
    CBezier curve;
    CAABB untouched;
    EXPECT_FALSE(CBezier::GetControlBox(curve, &untouched));
    EXPECT_TRUE(untouched.IsEmpty());
}

TEST_F(CCadAppMenusTest, HelpOpensThePageAndHelpTopicsShowsNothing) {
    const CommandState online = Commands().Update(kIdHelpOnline);
    EXPECT_TRUE(online.enabled);
    EXPECT_EQ(online.check, 1);
    ASSERT_TRUE(Run(kIdHelpOnline));
    EXPECT_EQ(opened, std::vector<std::string>{CCadView::kHelpPageUrl});
    const CommandState topics = Commands().Update(kIdHelpTopics);
    EXPECT_TRUE(topics.enabled);
    EXPECT_EQ(topics.check, 0);
    const int shownBefore = int(QApplication::topLevelWidgets().size());
    ASSERT_TRUE(Run(kIdHelpTopics));
    EXPECT_EQ(int(QApplication::topLevelWidgets().size()), shownBefore);
    EXPECT_TRUE(boxes.empty());
    // Redraw (5134) and the empty 5048 run; Solid stays enabled and unmarked.
    EXPECT_TRUE(Run(kIdViewRedraw));
    EXPECT_TRUE(Run(kIdStyleOldDashDotDot));
    const CommandState solid = Commands().Update(kIdStyleSolid);
    EXPECT_TRUE(solid.enabled);
    EXPECT_FALSE(solid.radio || solid.check != 0);
}

TEST_F(CCadAppMenusTest, SmallOperationsOfTheView) {
    CFigure* line = AddLine(-100, 0, 100, 0);
    EXPECT_TRUE(View()->GetSelection().empty());
    Click(CVector(0, 0, 0));
    EXPECT_EQ(View()->GetSelection(), std::vector<CFigure*>{line});
    EXPECT_TRUE(View()->IsSelectTool());
    EXPECT_FALSE(View()->IsConstraintMode());
    ASSERT_TRUE(Run(kIdConstraintHorizontal));
    EXPECT_TRUE(View()->IsConstraintMode());
    EXPECT_FALSE(View()->IsSelectTool());
    ASSERT_TRUE(Run(kIdEditSelect));
    const CRect r = View()->WindowRect();
    const QPoint origin = View()->mapToGlobal(QPoint(0, 0));
    EXPECT_EQ(r.left, origin.x());
    EXPECT_EQ(r.bottom - r.top, View()->height());
    // The colour as the stroke, the target as the fill.
    Click(CVector(0, 0, 0));
    View()->ApplyColourToSelection(RGB(200, 20, 20), RGB(20, 200, 20));
    EXPECT_EQ(line->GetExportStyle().stroke & 0xFFFFFF, RGB(200, 20, 20));
    EXPECT_TRUE(View()->IsRedrawPending());
}
