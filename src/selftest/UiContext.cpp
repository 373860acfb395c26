/*
 * Acts on the view as a user would and judges the result for the UI command cases. World points in
 * millimetres are turned into client pixels and sent as Qt mouse events; commands go through the
 * command table, and dialogs are answered by something armed beforehand. Nearly every action ends
 * by pumping messages, so that a check made right after it sees the finished state. Checks do not
 * throw: they add to the context's failure text and return false, and the case body decides
 * whether to go on. The Properties answer lives in one static state shared by a timer and the
 * context.
 */
#include "selftest/UiContext.h"


#include "app/CMainFrame.h"
#include "app/CommandResources.h"
#include "app/dialog_answer_widgets.h"
#include "dialogs/ColourChips.h"
#include "drawing/CDraw.h"
#include "figures/base/CFigure.h"
#include "figures/base/NativeFileScope.h"
#include "figures/curves/CBezier.h"
#include "figures/lines/CLine.h"
#include "platform/bytes.h"
#include "platform/commands/command_ids.h"
#include "platform/commands/commands.h"
#include "platform/commands/control_ids.h"
#include "platform/format.h"
#include "platform/gdi/CDC.h"
#include "platform/message_pump.h"
#include "platform/text.h"
#include "platform/ui_timer.h"
#include "selftest/TestHelpers.h"
#include "selftest/UiGuards.h"
#include "ui/classic/CLayerD.h"
#include "view/CCadView.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCursor>
#include <QDialog>
#include <QDir>
#include <QFileInfo>
#include <QKeyEvent>
#include <QLineEdit>
#include <QListWidget>
#include <QMouseEvent>
#include <QTemporaryDir>
#include <QTemporaryFile>

#include <cmath>
#include <memory>

namespace {
// A COLORREF holds red in the lowest byte. All three channels must be under 110: (109,109,109) is
// dark, (110,0,0) is not.
bool IsDark(COLORREF c) {
    return (c & 0xFF) < 110 && (c >> 8 & 0xFF) < 110 && (c >> 16 & 0xFF) < 110;
}

// Compares x and y separately and ignores z: with a tolerance of 3, points 3 apart in both
// directions are near although their distance is about 4.2.
bool Near(const CVector& a, const CVector& b, double tolerance) {
    return std::abs(a.x - b.x) <= tolerance && std::abs(a.y - b.y) <= tolerance;
}

// Descends into composites and gathers the vertices of the leaves in child order. Vertices at the
// same place are kept, one entry for each.
void CollectNodes(CFigure* figure, std::vector<CVector>& out) {
    if (figure->IsComposite()) {
        for (int i = 0; i < figure->ChildCount(); ++i)
            if (CFigure* child = figure->ChildAt(i)) CollectNodes(child, out);
        return;
    }
    for (const CVector& v : figure->GetMesh().GetVertexPositions())
        out.push_back(v);
}

std::string WithoutAmpersands(std::string text) {
    std::erase(text, '&');
    return text;
}

// A virtual key as the Qt key the view's key handler turns back into it.
int QtKeyOf(int virtualKey) {
    // Letters and digits need no case, as Qt uses the same codes for them: 0x41 is Qt::Key_A. A
    // key whose two codes differ needs its own case, or it goes out as a different key.
    switch (virtualKey) {
    case 0x08:
        return Qt::Key_Backspace;
    case 0x09:
        return Qt::Key_Tab;
    case 0x0D:
        return Qt::Key_Return;
    case 0x10:
        return Qt::Key_Shift;
    case 0x11:
        return Qt::Key_Control;
    case 0x1B:
        return Qt::Key_Escape;
    case 0x20:
        return Qt::Key_Space;
    case 0x21:
        return Qt::Key_PageUp;
    case 0x22:
        return Qt::Key_PageDown;
    case 0x25:
        return Qt::Key_Left;
    case 0x26:
        return Qt::Key_Up;
    case 0x27:
        return Qt::Key_Right;
    case 0x28:
        return Qt::Key_Down;
    case 0x2E:
        return Qt::Key_Delete;
    default:
        return virtualKey;
    }
}

// The Properties dialog's answer and its timer.
struct PropertiesState {
    // Carries both directions: the caller's wishes (setName, rename, deleteFirst) go in, what the
    // dialog showed (shown, nameRead, listBefore, listAfter) comes back.
    PropertiesAnswer answer;
    // Timer ticks without a dialog so far; Ctx::properties sets it back to 0.
    int ticks = 0;
    std::unique_ptr<RepeatingTimer> timer;
};
// One state for the whole program, so only one Properties answer can be under way at a time.
PropertiesState& Properties() {
    static PropertiesState state;
    return state;
}

std::vector<std::string> ListTexts(const QListWidget* list) {
    std::vector<std::string> rows;
    if (!list) return rows;
    for (int i = 0; i < list->count(); ++i)
        rows.push_back(Utf16ToCp1252(list->item(i)->text().toStdU16String()));
    return rows;
}

// Controls carry their numeric id as object name, so id 12 is looked up as "12". The result is
// null when the id is absent or the widget is of another type than W.
template <class W = QWidget> W* Control(QDialog* dialog, int id) {
    return dialog->findChild<W*>(QString::number(id));
}

// Waits for the dialog over as many ticks as it takes, then does everything in a single tick:
// reads, applies the wishes, reads again and closes.
void PropertiesTick() {
    PropertiesState& s = Properties();
    QDialog* dialog = nullptr;
    // The dialog is recognised by its constraints control, not by its title, among the visible
    // top-level dialogs.
    for (QWidget* top : QApplication::topLevelWidgets())
        if (auto* d = qobject_cast<QDialog*>(top);
            d && d->isVisible() && Control(d, kPropertiesConstraints)) {
            dialog = d;
            break;
        }
    if (!dialog) {
        // Gives up on the 101st empty tick, about five seconds at the 50 ms set by
        // Ctx::properties.
        if (++s.ticks > 100) s.timer->Stop();
        return;
    }
    // Stopped before anything is clicked: a handler that processes events could otherwise let a
    // second tick in, and the dialog would be answered twice.
    s.timer->Stop();
    PropertiesAnswer& a = s.answer;
    a.shown = true;
    auto* name = Control<QLineEdit>(dialog, kPropertiesName);
    auto* list = Control<QListWidget>(dialog, kPropertiesConstraints);
    a.nameRead = name ? ControlText(name).substr(0, 255) : std::string();
    a.listBefore = ListTexts(list);
    if (a.setName && name) name->setText(QString::fromStdU16String(Cp1252ToUtf16(a.name)));
    // Both wishes act on the first constraint. With an empty list they are passed over and
    // listAfter equals listBefore.
    if ((a.rename || a.deleteFirst) && !a.listBefore.empty() && list) {
        list->setCurrentRow(0); // the dialog's selection handler enables its buttons
        if (a.rename) {
            if (auto* edit = Control<QLineEdit>(dialog, kPropertiesConstraintName))
                edit->setText(QString::fromStdU16String(Cp1252ToUtf16(a.newName)));
            if (auto* button = Control<QAbstractButton>(dialog, kPropertiesRename)) button->click();
        }
        // With both wishes set the rename has already happened, so the deletion works on the list
        // as the rename left it.
        if (a.deleteFirst)
            if (auto* button = Control<QAbstractButton>(dialog, kPropertiesDelete)) button->click();
    }
    // Read before the dialog is told to close, while its controls still exist.
    a.listAfter = ListTexts(list);
    // Queued, so that this tick returns before the dialog closes. A dialog without an OK button is
    // accepted directly.
    if (auto* ok = Control<QAbstractButton>(dialog, kControlOk))
        QMetaObject::invokeMethod(ok, &QAbstractButton::click, Qt::QueuedConnection);
    else
        QMetaObject::invokeMethod(dialog, &QDialog::accept, Qt::QueuedConnection);
}

// The 5 x 5 pixels around the point as the screen shows them.
template <class Test> bool ScanScreen(Ctx& ctx, double x, double y, Test test) {
    // Pumped before the frame is fetched, so that a pending paint can still reach it.
    PumpMessages(50);
    const QImage& frame = ctx.view->PresentedFrame();
    const CPoint at = ctx.toClient(x, y);
    for (int dy = -2; dy <= 2; ++dy)
        for (int dx = -2; dx <= 2; ++dx) {
            const int px = at.x + dx, py = at.y + dy;
            // Pixels beyond the frame are skipped; a point well outside it gives false for any
            // test.
            if (px < 0 || py < 0 || px >= frame.width() || py >= frame.height()) continue;
            const QRgb rgb = frame.pixel(px, py);
            if (test(qRed(rgb), qGreen(rgb), qBlue(rgb))) return true;
        }
    return false;
}
} // namespace

void Box::add(const CVector& v) {
    minX = std::min(minX, v.x);
    minY = std::min(minY, v.y);
    maxX = std::max(maxX, v.x);
    maxY = std::max(maxY, v.y);
}

// Rounded to whole millimetres for messages only; expectBox compares the unrounded values, so a
// reported difference may not show in the text.
std::string BoxText(const Box& box) {
    return Format("(%.0f,%.0f)-(%.0f,%.0f)", box.minX, box.minY, box.maxX, box.maxY);
}

CVector MakeVector(double x, double y) {
    return CVector(x, y, 0, 1);
}

// Takes the leaves' vertices, and the bounding box only for a leaf whose mesh has none. A
// composite without children leaves the box as it was.
void ExtendBox(CFigure* figure, Box& box) {
    if (figure->IsComposite()) {
        for (int i = 0; i < figure->ChildCount(); ++i)
            if (CFigure* child = figure->ChildAt(i)) ExtendBox(child, box);
        return;
    }
    if (figure->GetMesh().GetVertexCount() == 0) {
        const CAABB bounds = figure->GetBoundingBox();
        box.add(bounds.min);
        box.add(bounds.max);
        return;
    }
    for (const CVector& v : figure->GetMesh().GetVertexPositions())
        box.add(v);
}

Box FigureBoxOf(CFigure* figure) {
    Box box;
    ExtendBox(figure, box);
    return box;
}

// Curves count their control points, not the mesh vertices, so this can differ from the number of
// points Ctx::nodes returns for the same figure.
int NodeCount(CFigure* figure) {
    if (figure->IsComposite()) {
        int sum = 0;
        for (int i = 0; i < figure->ChildCount(); ++i)
            if (CFigure* child = figure->ChildAt(i)) sum += NodeCount(child);
        return sum;
    }
    if (auto* curve = dynamic_cast<CBezier*>(figure)) return curve->ControlPointCount();
    return figure->GetMesh().GetVertexCount();
}

std::string JoinList(const std::vector<std::string>& items) {
    std::string text;
    for (std::size_t i = 0; i < items.size(); ++i)
        text += (i == 0 ? "" : ", ") + items[i];
    return text;
}

// The whole record is read, changed and written back, so that its other entries survive.
void SetFigureName(CFigure* figure, const std::string& name) {
    FigureNameSet record = figure->GetNameRecord();
    record.name = name;
    figure->SetNameRecord(record);
}

// Moves the real system pointer. Ctx::mouse does not, so code that asks for the pointer's position
// needs this call as well.
void MoveCursor(CCadView* view, CPoint client) {
    QCursor::setPos(view->viewport()->mapToGlobal(QPoint(client.x, client.y)));
}

// A reference into the shared state: the next Ctx::properties call overwrites it.
const PropertiesAnswer& LastPropertiesAnswer() {
    return Properties().answer;
}

int Ctx::count() const {
    return drawing->GetFigureCount();
}

CFigure* Ctx::figure(int i) const {
    return drawing->GetFigure(i);
}

// The figure joins the drawing before it gets the test colours. With keepFill false the fill is
// cleared again, for open figures.
CFigure* Ctx::add(CFigure* figure, bool keepFill) {
    drawing->AddFigure(figure);
    figure->SetColors(dc, kTestStroke, kTestFill);
    if (!keepFill) figure->ClearFill(dc);
    redraw();
    return figure;
}

void Ctx::redraw() {
    // Marks the drawing as changed before the view is invalidated; repaint() then paints at once
    // instead of waiting for the event loop.
    drawing->m_dirty = true;
    view->InvalidateAll();
    view->viewport()->repaint();
    PumpMessages(60);
}

void Ctx::log(const std::string& text) {
    // Indented, so these lines stand under the line the runner wrote for the case.
    AppendLogLine(RunGuards().progressLogPath, "  " + text);
}

// Failures add up as "first; second; ", and ok does not return to true within a case.
void Ctx::fail(const std::string& text) {
    ok = false;
    failure += text + "; ";
}

bool Ctx::enabled(int id) const {
    // The menus' rule: a command nobody handles is disabled whatever its
    // update handler says.
    const CommandProbe probe = Commands().Probe(unsigned(id));
    return probe.hasHandler && probe.state.enabled;
}

bool Ctx::checked(int id) const {
    const CommandState state = Commands().Update(unsigned(id));
    return state.check != 0 || state.radio;
}

// A disabled command is not run: as in the menus, it cannot be reached, and the case fails with
// that reason.
bool Ctx::command(int id, const char* what) {
    if (!enabled(id)) {
        fail(Format("%s is disabled", what));
        return false;
    }
    Commands().Run(unsigned(id));
    PumpMessages(60);
    return true;
}

// Adds one condition to command(): the id must be on the right-click menu in the program's
// resources.
bool Ctx::popupCommand(int id, const char* what) {
    if (!ProgramResources().FindMenuItem(kMenuSelectTool, unsigned(id))) {
        fail(Format("%s is not on the right-click menu", what));
        return false;
    }
    return command(id, what);
}

bool Ctx::commandWithDialog(int id, const char* what, const std::vector<DialogItem>& items) {
    // Armed before the command, because the dialog comes up while command() is running and the
    // answered flag is read straight after it.
    ArmDialogAnswer(items, kControlOk, 0);
    if (!command(id, what)) return false;
    if (McpPendingDialogAnswer().answered) return true;
    fail(Format("%s: dialog not answered", what));
    return false;
}

// Runs without the enabled check and so cannot fail a case; reset() and deselect() depend on it.
void Ctx::selectTool() {
    Commands().Run(kIdEditSelect);
    PumpMessages(60);
}

CPoint Ctx::toClient(double x, double y) const {
    return WorldToClient(*view, x, y);
}

// Keeps the fraction of a pixel, which toClient drops. The mouse actions at world points use this
// one, so a click lands where the case asked.
CPointF Ctx::toClientF(double x, double y) const {
    return view->WorldToClientF(CVector(x, y, 0, 1));
}

// Delivered synchronously: the view has handled the event on return. Following Qt's convention,
// the button state includes the left button on a press and no longer on a release; the left button
// bit in keys therefore counts for moves only.
void Ctx::mouse(Mouse what, CPointF client, unsigned keys) const {
    QWidget* viewport = view->viewport();
    Qt::KeyboardModifiers modifiers;
    if (keys & kMkShift) modifiers |= Qt::ShiftModifier;
    if (keys & kMkControl) modifiers |= Qt::ControlModifier;
    const Qt::MouseButtons held = keys & kMkLButton ? Qt::LeftButton : Qt::NoButton;
    const QPointF local(client.x, client.y);
    const QPointF global = viewport->mapToGlobal(local);
    QEvent::Type type = QEvent::MouseMove;
    Qt::MouseButton changed = Qt::NoButton;
    Qt::MouseButtons buttons = held;
    if (what == Mouse::Down) {
        type = QEvent::MouseButtonPress;
        changed = Qt::LeftButton;
        buttons = Qt::LeftButton;
    } else if (what == Mouse::Up) {
        type = QEvent::MouseButtonRelease;
        changed = Qt::LeftButton;
        buttons = Qt::NoButton;
    }
    QMouseEvent event(type, local, global, changed, buttons, modifiers);
    QApplication::sendEvent(viewport, &event);
}

void Ctx::click(double x, double y, unsigned keys) {
    const CPointF p = toClientF(x, y);
    // The tool sees the pointer arrive before the press. The second move, with the button held, is
    // at the same point, so no distance is dragged.
    mouse(Mouse::Move, p, keys);
    mouse(Mouse::Down, p, keys | kMkLButton);
    mouse(Mouse::Move, p, keys | kMkLButton);
    mouse(Mouse::Up, p, keys);
    PumpMessages(60);
}

namespace {
// The point a step of the way from p to q (i of n), between pixels.
CPointF Between(CPointF p, CPointF q, int i, int n) {
    // From x = 10 to x = 50, step 2 of 8 gives 10 + 40 * 2 / 8 = 20; step n gives q.
    return CPointF{p.x + (q.x - p.x) * i / n, p.y + (q.y - p.y) * i / n};
}
} // namespace

// Halves round away from zero: 10.5 becomes 11.
CPoint NearestPixel(CPointF client) {
    return CPoint{int(std::lround(client.x)), int(std::lround(client.y))};
}

// Eight equal steps, the last one at the end point, so the release happens where the pointer
// already is.
void Ctx::drag(double x1, double y1, double x2, double y2) {
    const CPointF p = toClientF(x1, y1), q = toClientF(x2, y2);
    mouse(Mouse::Move, p, 0);
    mouse(Mouse::Down, p, kMkLButton);
    for (int i = 1; i <= 8; ++i)
        mouse(Mouse::Move, Between(p, q, i, 8), kMkLButton);
    mouse(Mouse::Up, q, 0);
    PumpMessages(60);
}

// One move for each point after the first, logged so that a hang shows how far the path got. A
// single point makes a press and release in place.
void Ctx::dragPath(const std::vector<CVector>& points) {
    if (points.empty()) return;
    const CPointF first = toClientF(points.front().x, points.front().y);
    mouse(Mouse::Move, first, 0);
    mouse(Mouse::Down, first, kMkLButton);
    for (std::size_t i = 1; i < points.size(); ++i) {
        mouse(Mouse::Move, toClientF(points[i].x, points[i].y), kMkLButton);
        log(Format("move %d", int(i)));
    }
    mouse(Mouse::Up, toClientF(points.back().x, points.back().y), 0);
    PumpMessages(60);
}

void Ctx::key(int virtualKey) {
    const int qtKey = QtKeyOf(virtualKey);
    // Posted events must be on the heap, as Qt deletes them after delivery. They reach the view
    // only in the pump below, and they go to the view itself, not to its viewport.
    QCoreApplication::postEvent(view, new QKeyEvent(QEvent::KeyPress, qtKey, Qt::NoModifier));
    QCoreApplication::postEvent(view, new QKeyEvent(QEvent::KeyRelease, qtKey, Qt::NoModifier));
    PumpMessages(120);
}

void Ctx::deselect() {
    selectTool();
    // In pixels, 15 from the left and bottom edges, whatever the scale. Test figures have to stay
    // clear of this spot, or the click would hit them.
    const CPoint corner(15, view->viewport()->height() - 15);
    mouse(Mouse::Move, corner, 0);
    mouse(Mouse::Down, corner, kMkLButton);
    mouse(Mouse::Up, corner, 0);
    PumpMessages(60);
}

bool Ctx::clickSelect(double x, double y, int want) {
    selectTool();
    redraw();
    click(x, y);
    // A miss gets one more try after a pause, and from an empty selection, so that the first
    // click's result does not count in the second.
    if (drawing->GetSelectedCount() != want) {
        PumpMessages(200);
        deselect();
        redraw();
        click(x, y);
    }
    if (drawing->GetSelectedCount() == want) return true;
    fail(Format("click at (%.0f,%.0f) selected %d, want %d (drawing: %s)", x, y, drawing->GetSelectedCount(),
                want, describe().c_str()));
    return false;
}

bool Ctx::expectCount(int want, const char* what) {
    if (count() == want) return true;
    fail(Format("%s: %d figures, want %d", what, count(), want));
    return false;
}

// Each of the four sides may differ by the tolerance on its own. An index past the last figure is
// a failure, not an error.
bool Ctx::expectBox(int i, const Box& want, const char* what, double tolerance) {
    if (i >= count()) {
        fail(Format("%s: no figure %d", what, i));
        return false;
    }
    const Box got = FigureBoxOf(figure(i));
    if (std::abs(got.minX - want.minX) <= tolerance && std::abs(got.minY - want.minY) <= tolerance &&
        std::abs(got.maxX - want.maxX) <= tolerance && std::abs(got.maxY - want.maxY) <= tolerance)
        return true;
    fail(Format("%s: figure %d at %s, want %s (drawing: %s)", what, i, BoxText(got).c_str(),
                BoxText(want).c_str(), describe().c_str()));
    return false;
}

std::vector<CVector> Ctx::nodes(int i) const {
    std::vector<CVector> out;
    if (i < count()) CollectNodes(figure(i), out);
    return out;
}

// Checks both ways, wanted nodes present and no others there, without regard to order. Numbers are
// not compared: nodes A, A, B satisfy a wanted A, B.
bool Ctx::expectNodes(int i, const std::vector<CVector>& want, const char* what, double tolerance) {
    if (i >= count()) {
        fail(Format("%s: no figure %d", what, i));
        return false;
    }
    const std::vector<CVector> got = nodes(i);
    auto any = [tolerance](const std::vector<CVector>& list, const CVector& p) {
        for (const CVector& q : list)
            if (Near(p, q, tolerance)) return true;
        return false;
    };
    for (const CVector& p : want)
        if (!any(got, p)) {
            fail(Format("%s: figure %d has no node at (%.0f,%.0f)", what, i, p.x, p.y));
            return false;
        }
    for (const CVector& p : got)
        if (!any(want, p)) {
            fail(Format("%s: figure %d has a node at (%.0f,%.0f), not expected", what, i, p.x, p.y));
            return false;
        }
    return true;
}

void Ctx::expectPixels(const std::vector<PixelCheck>& checks, const Box& area) {
    static const char* const kWords[] = {"fill", "white", "outline", "no outline"};
    // Clears the selection first, so that its marks do not cover the pixels to be read.
    deselect();
    CDC window(view);
    CaptureDC capture(*view, &window);
    GrabView(*view, capture);
    for (const PixelCheck& check : checks) {
        COLORREF got = 0;
        bool pass = false;
        // Gives the word for the message. Kinds outside the table start as "no outline"; kind 4
        // gets its own colour's text below.
        std::string want = check.kind >= 0 && check.kind < 4 ? kWords[check.kind] : kWords[3];
        switch (check.kind) {
        case 0:
        case 1:
        case 4:
            got = capture.pixelAt(check.x, check.y);
            // White has the narrowest tolerance, 12, against 40 for the test fill and 30 for a
            // given colour, so a light tint does not pass as white.
            pass = ColoursNear(got,
                               check.kind == 0   ? kTestFill
                               : check.kind == 1 ? 0xFFFFFF
                                                 : check.colour,
                               check.kind == 0   ? 40
                               : check.kind == 1 ? 12
                                                 : 30);
            if (check.kind == 4) want = ColourHex(check.colour);
            break;
        case 2:
            // A thin line may miss the exact pixel, so the darkest one nearby decides. Looking for
            // an outline reaches 3 pixels, ruling one out only 2.
            got = DarkestPixelNear(capture, check.x, check.y, 3);
            pass = IsDark(got);
            break;
        default:
            got = DarkestPixelNear(capture, check.x, check.y, 2);
            pass = !IsDark(got);
            break;
        }
        if (!pass) fail(Format("%s: got %s want %s", check.label, ColourHex(got).c_str(), want.c_str()));
    }
    // Saved after the checks whether they passed or not, so a failed case has its picture too.
    if (!picture.empty()) SaveCapturePng(capture, picture, area.minX, area.minY, area.maxX, area.maxY);
}

std::string Ctx::describe() const {
    if (count() == 0) return "empty";
    std::string text;
    for (int i = 0; i < count(); ++i) {
        CFigure* f = figure(i);
        text += Format("%s%s %s %d nodes", i == 0 ? "" : "; ", f->GetClassName().c_str(),
                       BoxText(FigureBoxOf(f)).c_str(), NodeCount(f));
        if (auto* curve = dynamic_cast<CBezier*>(f)) {
            text += " cps";
            for (const CVector& cp : curve->controlPoints)
                text += Format(" (%.0f,%.0f,w%.2f)", cp.x, cp.y, cp.w);
        }
    }
    return text;
}

Box Ctx::shifted(const Box& b, double dx, double dy) {
    return Box{b.minX + dx, b.minY + dy, b.maxX + dx, b.maxY + dy};
}

// A box (0,0)-(10,20) centred at (100,100) moves by 95 and 90 and becomes (95,90)-(105,110).
Box Ctx::centredAt(const Box& b, double x, double y) {
    return shifted(b, x - b.centreX(), y - b.centreY());
}

void Ctx::reset() {
    // The test colours are the current colours, as a user's choice in the
    // colour strip: the fill tool fills with the current fill colour.
    CurrentStrokeColour() = kTestStroke;
    CurrentFillColour() = kTestFill;
    deselect();
    // Deletes from the end, and only while nothing is selected. The loop relies on each deletion
    // lowering the count.
    if (drawing->GetSelectedCount() == 0)
        while (count() > 0)
            DeleteFigure(*drawing, figure(count() - 1));
    // Cleared after the deletions, so that a case's Undo cannot bring back figures of the case
    // before.
    drawing->ClearUndoHistory();
    drawing->ResetLayers(&frame->LayerList());
    // The bar keeps its own rows, so it is refreshed once the layers are reset.
    if (CLayerD* bar = frame->LayerBar()) bar->Refresh();
    redraw();
}

CFigure* Ctx::addLine(double x1, double y1, double x2, double y2) {
    std::unique_ptr<CLine> line = CLine::FromTwoPoints(MakeVector(x1, y1), MakeVector(x2, y2));
    line->Refresh();
    return add(line.release(), false);
}

// Returns the first figure that has all the points; further nodes do not matter, unlike in
// expectNodes. An empty list matches the first figure, and -1 means none.
int Ctx::findFigureWithNodes(const std::vector<CVector>& points, double tolerance) const {
    for (int i = 0; i < count(); ++i) {
        const std::vector<CVector> got = nodes(i);
        bool all = true;
        for (const CVector& p : points) {
            bool found = false;
            for (const CVector& q : got)
                found = found || Near(p, q, tolerance);
            all = all && found;
        }
        if (all) return i;
    }
    return -1;
}

void Ctx::expectTransformed(int i, const std::vector<CVector>& nodes, const Box& box,
                            const std::function<CVector(const CVector&)>& map, bool byBox, const char* what) {
    // For figures judged by extent. All four corners are mapped, since a turn exchanges them: a
    // quarter turn left takes (0,0)-(10,20) to (-20,0)-(0,10). At oblique angles this is the box
    // of the turned box, which can be larger than the figure's own.
    if (byBox) {
        Box mapped;
        for (const CVector& corner : {MakeVector(box.minX, box.minY), MakeVector(box.maxX, box.minY),
                                      MakeVector(box.maxX, box.maxY), MakeVector(box.minX, box.maxY)})
            mapped.add(map(corner));
        expectBox(i, mapped, what, 4);
        return;
    }
    std::vector<CVector> mapped;
    for (const CVector& node : nodes)
        mapped.push_back(map(node));
    expectNodes(i, mapped, what, 3);
}

const std::vector<MenuItemData>* Ctx::mainMenu() const {
    const auto& menus = ProgramResources().menus;
    const auto found = menus.find(kMenuMain);
    return found == menus.end() ? nullptr : &found->second;
}

// Looks one level deep, with the ampersands taken out of the labels, so "&File" is asked for as
// "File". The first entry with the label decides, even if its id is a different one.
bool Ctx::menuHasItem(const char* menu, const char* item, int id) const {
    const std::vector<MenuItemData>* top = mainMenu();
    if (!top) return false;
    for (const MenuItemData& popup : *top) {
        if (WithoutAmpersands(popup.label) != menu) continue;
        for (const MenuItemData& entry : popup.items)
            if (WithoutAmpersands(entry.label) == item) return entry.id == unsigned(id);
    }
    return false;
}

bool Ctx::properties(const PropertiesAnswer& answer) {
    PropertiesState& s = Properties();
    // The caller passes shown as false; a true here would pass the check below without any dialog.
    s.answer = answer;
    s.ticks = 0;
    if (!s.timer) s.timer = MakeRepeatingTimer();
    // Started before the command, so that it is already ticking when the dialog appears.
    s.timer->Start(50, [] { PropertiesTick(); });
    if (!command(kIdProperties, "Properties")) return false;
    if (s.answer.shown) return true;
    fail("Properties dialog not shown");
    return false;
}

// Writes the drawing to a temporary file, empties the drawing and reads it back. A positive cut
// drops that many bytes from the end to imitate a truncated file. The result is always true, so
// the case has to check the drawing itself.
bool Ctx::saveAndOpen(int cut) {
    // A private folder, and a file the system names inside it.
    QTemporaryDir folder;
    QTemporaryFile file(folder.path() + "/adtXXXXXX");
    ByteWriter writer;
    {
        NativeFileScope scope;
        drawing->WriteDrawing(dc, writer);
    }
    std::vector<std::uint8_t> bytes = writer.Take();
    // 100 bytes with a cut of 30 leave 70; a cut as large as the data or larger leaves an empty
    // file.
    if (cut > 0) bytes.resize(bytes.size() > std::size_t(cut) ? bytes.size() - std::size_t(cut) : 0);
    if (folder.isValid() && file.open()) {
        file.write(reinterpret_cast<const char*>(bytes.data()), qint64(bytes.size()));
        file.flush();
        // Reading uses the same open file, so the position has to go back to the start.
        file.seek(0);
    }
    deselect();
    // What is in the drawing afterwards can then only come from the file.
    while (count() > 0)
        DeleteFigure(*drawing, figure(count() - 1));
    drawing->ClearUndoHistory();
    // If the file could not be opened this is empty, and the reader gets zero bytes.
    const QByteArray read = file.isOpen() ? file.readAll() : QByteArray();
    {
        NativeFileScope scope;
        ByteReader reader(read.constData(), std::size_t(read.size()));
        drawing->ReadDrawing(dc, reader);
    }
    drawing->ClearUndoHistory();
    redraw();
    return true;
}

std::vector<std::string> Ctx::layerRows() const {
    std::vector<std::string> rows;
    if (CLayerD* bar = frame->LayerBar())
        for (int i = 0; i < bar->List()->count(); ++i)
            rows.push_back(Utf16ToCp1252(bar->List()->item(i)->text().toStdU16String()));
    return rows;
}

bool Ctx::selectLayerRow(const std::string& name) {
    const std::vector<std::string> rows = layerRows();
    for (const std::string& row : rows)
        if (row == name) {
            // The bar needs no null check here: without one layerRows() is empty and the loop body
            // is not reached.
            frame->LayerBar()->SelectRow(name);
            return true;
        }
    fail("no layer row '" + name + "' (rows: " + JoinList(rows) + ")");
    return false;
}

void Ctx::layerBarCommand(int id) {
    // Goes straight to the bar's handler, past the command table, so there is no enabled check.
    if (CLayerD* bar = frame->LayerBar()) bar->OnCommand(unsigned(id));
    PumpMessages(50);
    redraw();
}

void Ctx::layerRowDoubleClick() {
    if (CLayerD* bar = frame->LayerBar()) bar->OnDoubleClick();
    PumpMessages(50);
    redraw();
}

bool Ctx::addLayer(const std::string& name) {
    // Armed first, because the Add command asks for the name while it runs.
    ArmDialogAnswer({{kAddLayerName, name}}, kControlOk, 0);
    layerBarCommand(kLayerBarAdd);
    if (McpPendingDialogAnswer().answered) return true;
    fail("Add Layer did not ask for a name");
    return false;
}

// Like drag(), but in five steps and with the system pointer moved ahead of each move event, so
// that event and pointer agree to the pixel.
void Ctx::dragWatching(double x1, double y1, double x2, double y2) {
    const CPointF p = toClientF(x1, y1), q = toClientF(x2, y2);
    MoveCursor(view, NearestPixel(p));
    mouse(Mouse::Move, p, 0);
    mouse(Mouse::Down, p, kMkLButton);
    for (int i = 1; i <= 5; ++i) {
        const CPointF at = Between(p, q, i, 5);
        MoveCursor(view, NearestPixel(at));
        mouse(Mouse::Move, at, kMkLButton);
    }
    mouse(Mouse::Up, q, 0);
    PumpMessages(60);
}

void Ctx::hover(double x, double y) {
    mouse(Mouse::Move, toClientF(x, y), 0);
    PumpMessages(60);
}

bool Ctx::inkOnScreen(double x, double y) {
    // The limit of 109 per channel matches IsDark, so window checks and capture checks agree on
    // what is ink.
    return ScanScreen(*this, x, y, [](int r, int g, int b) { return r <= 109 && g <= 109 && b <= 109; });
}

bool Ctx::notWhiteOnScreen(double x, double y) {
    // Goes by the sum of the channels: (200,200,199) counts as not white, (200,200,200) does not,
    // so pale colours are passed over.
    return ScanScreen(*this, x, y, [](int r, int g, int b) { return r + g + b <= 599; });
}

void Ctx::saveRenderPicture(const std::string& name, const Box& region, bool redrawFirst) {
    if (redrawFirst) {
        drawing->m_dirty = true;
        view->InvalidateAll();
        view->viewport()->repaint();
        PumpMessages(150);
    }
    CDC window(view);
    CaptureDC capture(*view, &window);
    CDC* target = capture.DC();
    // The copy is made in plain pixels with both origins at 0, so that the window lands one to one
    // in the capture. The old mapping is kept and put back before saving.
    const int mode = target->SetMapMode(MM_TEXT);
    const CPoint viewport = target->SetViewportOrg(0, 0);
    const CPoint origin = target->SetWindowOrg(0, 0);
    target->BitBlt(0, 0, capture.Width(), capture.Height(), &window, 0, 0, SRCCOPY);
    target->SetWindowOrg(origin);
    target->SetViewportOrg(viewport);
    target->SetMapMode(mode);
    // "render/" of the run's folder (the folder of the case's picture).
    const QString folder = QFileInfo(QString::fromStdString(picture)).absolutePath() + "/render";
    // Without a picture path there is no run folder to save into. mkpath also succeeds when the
    // folder exists already.
    if (picture.empty() || !QDir().mkpath(folder)) return;
    SaveCapturePng(capture, (folder + "/" + QString::fromStdString(name)).toStdString(), region.minX,
                   region.minY, region.maxX, region.maxY);
}
