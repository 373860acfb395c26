/*
 * Drives the real view with synthetic mouse and wheel events and times what follows. Most
 * measurements note the performance log's size, act, then pump messages until new display times
 * appear behind that offset or a limit passes. Two results travel beside the return values:
 * measureRedraws leaves the on-screen median in lastScreenMedian, and dragSelected leaves the
 * release time in lastRelease, which addResult consumes. Results collect in one list that
 * writeReports turns into files at the end.
 */
#include "selftest/runs/PerfRunner.h"

#include "app/CCadDoc.h"
#include "app/CMainFrame.h"
#include "drawing/CDraw.h"
#include "figures/base/CFigure.h"
#include "mesh/CMesh.h"
#include "platform/commands/command_ids.h"
#include "platform/commands/commands.h"
#include "platform/format.h"
#include "platform/gdi/CDC.h"
#include "platform/message_pump.h"
#include "platform/render/d2d_on_dc.h"
#include "selftest/TestHelpers.h"
#include "selftest/TestRun.h"
#include "view/CCadView.h"

#include <QApplication>
#include <QMouseEvent>
#include <QWheelEvent>
#include <QWidget>

#include <chrono>
#include <cstdio>
#include <list>

// A steady clock, so setting the system time during a run cannot distort a difference. Only
// differences of two values have a meaning.
double NowMs() {
    using namespace std::chrono;
    return duration<double, std::milli>(steady_clock::now().time_since_epoch()).count();
}

Box VisibleWorldRect(CCadView* view) {
    if (view == nullptr) return {};
    const CRect client{0, 0, view->viewport()->width(), view->viewport()->height()};
    return WorldRectOfClient(client, view->WorldToClient(CVector(0, 0, 0, 1)),
                             view->WorldToClient(CVector(1000, 1000, 0, 1)));
}

// Opens and closes the file for each line, so the lines written so far are on file even if the run
// ends early. A file that cannot be opened loses the line silently.
void AppendPerfLog(const std::string& folder, const std::string& line) {
    std::FILE* file = std::fopen(RunFile(folder, "perf_progress.log").c_str(), "ab");
    if (file == nullptr) return;
    std::fprintf(file, "%s\n", line.c_str());
    std::fclose(file);
}

Runner::Runner(const SelfTestRun& selfTestRun, std::string outputFolder)
    : run(selfTestRun), folder(std::move(outputFolder)) {
    // Taken once, here; it does not follow later zooming or resizing of the view.
    visible = VisibleWorldRect(run.view);
    // "d2d" needs both the setting and a renderer that really exists. The name also goes into the
    // report and picture file names.
    renderer = UseDirect2D() && GetD2DRenderer() != nullptr ? "d2d" : "gdi";
    texturePath = file("texture_checker.png");
    perfLogPath = RunVariable("ORVOCAD_PERF_LOG");
}

CDraw* Runner::drawing() const {
    return run.view ? run.view->GetDrawing() : nullptr;
}

std::string Runner::file(const std::string& name) const {
    return RunFile(folder, name);
}

void Runner::pump(int ms) {
    PumpMessages(ms);
}

void Runner::redrawNow() {
    RepaintViewNow(*view());
}

// Delivers the waiting update requests at once instead of at the next turn of the event loop, so
// repaints asked for by a step fall into its measurement.
void Runner::updateNow() {
    QCoreApplication::sendPostedEvents(nullptr, QEvent::UpdateRequest);
}

void Runner::command(unsigned id) {
    Commands().Run(id);
}

void Runner::selectTool() {
    command(kIdEditSelect);
    pump(30);
}

// Empties the drawing between measurements. It returns to the select tool and clicks near the
// lower left corner, then empties the selection directly if that click left something selected.
// Figures are taken out only once the selected count is 0.
void Runner::clear() {
    selectTool();
    const CPoint corner{15, clientHeight() - 15};
    move(corner, 0);
    press(corner, MK_LBUTTON);
    release(corner, MK_LBUTTON);
    pump(30);
    CDraw* d = drawing();
    if (d == nullptr) return;
    if (d->GetSelectedCount() > 0) {
        auto dc = view()->GetPreparedDC();
        d->SelectFigures({}, dc.get());
    }
    if (d->GetSelectedCount() == 0) {
        d->ClearUndoHistory();
        // From the last, so that no figure moves while the list shrinks.
        for (int i = d->GetFigureCount() - 1; i >= 0; --i)
            d->TakeFigure(i);
    }
    d->ClearUndoHistory();
    redrawNow();
    pump(100);
}

CFigure* Runner::lastFigure() const {
    CDraw* d = drawing();
    return d && d->GetFigureCount() > 0 ? d->GetFigure(d->GetFigureCount() - 1) : nullptr;
}

// Gives the vertex at position size / 2, so the fourth of seven. On false the point is left as it
// was.
bool Runner::midVertex(CFigure* figure, CVector& point) {
    if (figure == nullptr || figure->GetMesh().GetVertexCount() < 1) return false;
    const std::list<CVector> positions = figure->GetMesh().GetVertexPositions();
    if (positions.empty()) return false;
    point = *std::next(positions.begin(), std::ptrdiff_t(positions.size() / 2));
    return true;
}

bool Runner::onDirect2D(CFigure* figure) const {
    return renderer == "d2d" && figure != nullptr && figure->SupportsD2D();
}

CPoint Runner::client(double x, double y) const {
    return view()->WorldToClient(CVector(x, y, 0, 1));
}

int Runner::clientWidth() const {
    return view()->viewport()->width();
}

int Runner::clientHeight() const {
    return view()->viewport()->height();
}

CPoint Runner::clientCentre() const {
    return {clientWidth() / 2, clientHeight() / 2};
}

namespace {
// Translates the whole set of held buttons, whereas ButtonOf below names the single button that
// changed and falls back to the left one.
Qt::MouseButtons ButtonsOf(unsigned flags) {
    Qt::MouseButtons buttons;
    if (flags & MK_LBUTTON) buttons |= Qt::LeftButton;
    if (flags & MK_RBUTTON) buttons |= Qt::RightButton;
    if (flags & MK_MBUTTON) buttons |= Qt::MiddleButton;
    return buttons;
}

Qt::MouseButton ButtonOf(unsigned flag) {
    if (flag & MK_RBUTTON) return Qt::RightButton;
    if (flag & MK_MBUTTON) return Qt::MiddleButton;
    return Qt::LeftButton;
}

void SendMouse(QWidget* viewport, QEvent::Type type, CPoint p, Qt::MouseButton changed,
               Qt::MouseButtons held) {
    const QPointF local(p.x, p.y);
    QMouseEvent event(type, local, viewport->mapToGlobal(local), changed, held, Qt::NoModifier);
    // sendEvent returns after the event has been handled, so the timings around it include the
    // handler's work and the event can live on the stack.
    QApplication::sendEvent(viewport, &event);
}
} // namespace

void Runner::move(CPoint p, unsigned held) {
    // A move changes no button, so the changed button is NoButton and those held down go in the
    // last argument; with 0 it is a plain hover.
    SendMouse(view()->viewport(), QEvent::MouseMove, p, Qt::NoButton, ButtonsOf(held));
}

void Runner::press(CPoint p, unsigned button) {
    SendMouse(view()->viewport(), QEvent::MouseButtonPress, p, ButtonOf(button), ButtonsOf(button));
}

void Runner::release(CPoint p, unsigned button) {
    // The held set is empty because the button being released no longer belongs to it.
    SendMouse(view()->viewport(), QEvent::MouseButtonRelease, p, ButtonOf(button), Qt::NoButton);
}

std::int64_t Runner::perfLogSize() const {
    return FileSizeOf(perfLogPath);
}

std::vector<double> Runner::readDisplayTimes(std::int64_t offset) const {
    return ReadDisplayTimes(perfLogPath, offset);
}

// Returns the sum of the drawing passes logged for one full repaint, and in wallMs the time until
// they were seen. Passes of 8 and 4.5 ms give 12.5. Without a pass in 12 seconds the answer is -1,
// though wallMs still holds the time waited.
double Runner::measureRedraw(double& wallMs) {
    // Must be read before the repaint, or the repaint's own lines would lie in front of the offset
    // and be missed.
    const std::int64_t offset = perfLogSize();
    const double t0 = NowMs();
    redrawNow();
    std::vector<double> times = readDisplayTimes(offset);
    while (times.empty() && NowMs() - t0 < 12000) {
        pump(2);
        times = readDisplayTimes(offset);
    }
    wallMs = NowMs() - t0;
    if (times.empty()) return -1;
    double sum = 0;
    for (double t : times)
        sum += t;
    return sum;
}

double Runner::measureRedraws(int n) {
    std::vector<double> passes, walls;
    for (int i = 0; i < n; ++i) {
        double wall = -1;
        passes.push_back(measureRedraw(wall));
        walls.push_back(wall);
        // One slow repaint is enough: after more than 4 seconds the medians are taken from the
        // repaints made so far.
        if (wall > 4000) break;
    }
    lastScreenMedian = Median(walls);
    return Median(passes);
}

// Returns the elapsed time in either case, so a result at or above the budget can mean that no
// pass was logged. The wait polls in steps of 2 ms, which limits how fine the result is.
double Runner::timeUntilDrawn(const std::function<void()>& action, double budgetMs) {
    const std::int64_t offset = perfLogSize();
    const double t0 = NowMs();
    action();
    updateNow();
    while (readDisplayTimes(offset).empty() && NowMs() - t0 < budgetMs)
        pump(2);
    return NowMs() - t0;
}

// Adds the display times logged by the end of the short pump to the time of the action and its
// update; the pump's own 5 ms are not counted. With 3 ms for the action and one logged pass of 10
// ms the answer is 13.
double Runner::timeStep(const std::function<void()>& action) {
    const std::int64_t offset = perfLogSize();
    const double t0 = NowMs();
    action();
    updateNow();
    const double t = NowMs() - t0;
    pump(5);
    double sum = 0;
    for (double pass : readDisplayTimes(offset))
        sum += pass;
    return t + sum;
}

// Gives up after 600000 ms, ten minutes. The result includes the closing pump of 100 ms and the
// drawing must exist.
double Runner::waitForTextLayout() {
    const double t0 = NowMs();
    while (drawing()->HasPendingTextLayout() && NowMs() - t0 < 600000)
        pump(20);
    pump(100);
    return NowMs() - t0;
}

// Only passes logged after the call count, so it has to be called before the awaited pass is
// written. The limit is 120 seconds.
double Runner::waitForDrawingPass() {
    const std::int64_t offset = perfLogSize();
    const double t0 = NowMs();
    while (readDisplayTimes(offset).empty() && NowMs() - t0 < 120000)
        pump(2);
    return NowMs() - t0;
}

double Runner::wheel(int notches) {
    const CPoint c = clientCentre();
    return timeStep([&] {
        QWidget* viewport = view()->viewport();
        const QPointF local(c.x, c.y);
        // Qt counts 120 per wheel notch in the angle delta; the pixel delta stays empty.
        QWheelEvent event(local, viewport->mapToGlobal(local), QPoint(), QPoint(0, notches * 120),
                          Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
        QApplication::sendEvent(viewport, &event);
    });
}

// Selects the figure at a world point, drags it in up to twelve small steps and returns the median
// time per move. It answers -1, with the reason added to the note, when there is not exactly one
// selected figure. The release time goes to lastRelease and not into the result.
double Runner::dragSelected(double x, double y, std::string& note, CFigure* fallback) {
    selectTool();
    redrawNow();
    const CPoint p = client(x, y);
    CDraw* d = drawing();
    SendMouseClick(*view(), p, ClickButton::Left);
    pump(30);
    if (d->GetSelectedCount() != 1) {
        SendMouseClick(*view(), p, ClickButton::Left);
        pump(30);
    }
    // When two clicks have not left exactly one figure selected, the caller's figure is selected
    // directly so that the drag can still be timed.
    if (d->GetSelectedCount() != 1 && fallback != nullptr) {
        auto dc = view()->GetPreparedDC();
        d->SelectFigures({fallback}, dc.get());
        // Gives the device context back before the pump, during which the view may paint.
        dc.reset();
        pump(30);
    }
    if (d->GetSelectedCount() != 1) {
        note += Format("click did not select it (%d selected); ", d->GetSelectedCount());
        return -1;
    }
    double warmUp = 0;
    // Not part of the result. It waits for its own drawing pass, so that this pass is not counted
    // with the first move.
    measureRedraw(warmUp);
    press(p, MK_LBUTTON);
    std::vector<double> moves;
    int passes = 0;
    for (int i = 1; i <= 12; ++i) {
        const std::int64_t offset = perfLogSize();
        const double t0 = NowMs();
        // Each step goes 4 pixels right and 2 down from the start point, so the twelfth ends at
        // 48, 24, where the button is released below.
        move({p.x + 4 * i, p.y + 2 * i}, MK_LBUTTON);
        updateNow();
        const double t = NowMs() - t0;
        pump(5);
        const std::vector<double> times = readDisplayTimes(offset);
        passes += int(times.size());
        double sum = t;
        for (double pass : times)
            sum += pass;
        moves.push_back(sum);
        if (sum > 4000) {
            note += "drag stopped (over budget); ";
            break;
        }
    }
    // Before the release, while the button is still down, so the picture shows the drag itself.
    saveDragPicture();
    const std::int64_t offset = perfLogSize();
    const double t0 = NowMs();
    // Also reached after a drag that was stopped early; without it the button would stay down for
    // the next step.
    release({p.x + 48, p.y + 24}, MK_LBUTTON);
    updateNow();
    while (readDisplayTimes(offset).empty() && NowMs() - t0 < 2000)
        pump(2);
    lastRelease = NowMs() - t0;
    pump(30);
    note += Format("%d drawing passes in %d moves; ", passes, int(moves.size()));
    return Median(moves);
}

namespace {
// The capture's pixels from what the view presents, 1:1.
void CopyPresented(CCadView& view, CaptureDC& capture) {
    CDC* dc = capture.DC();
    // The blit has to work in pixels, so mapping mode and origins are set to plain pixels for it.
    // They are put back afterwards because SaveCapturePng is then given its rectangle in world
    // units.
    const int mode = dc->SetMapMode(MM_TEXT);
    const CPoint viewport = dc->SetViewportOrg(0, 0);
    const CPoint window = dc->SetWindowOrg(0, 0);
    CDC screen(&view);
    dc->BitBlt(0, 0, capture.Width(), capture.Height(), &screen, 0, 0, SRCCOPY);
    dc->SetWindowOrg(window);
    dc->SetViewportOrg(viewport);
    dc->SetMapMode(mode);
}
} // namespace

namespace {
// A picture of the view around the visible rectangle (a unit in from its
// edges): what the view presents now, or after a full repaint.
void SaveViewPicture(Runner& runner, const std::string& path, bool repaint) {
    auto dc = runner.view()->GetPreparedDC();
    CaptureDC capture(*runner.view(), dc.get());
    if (repaint)
        GrabView(*runner.view(), capture);
    else
        CopyPresented(*runner.view(), capture);
    const Box& box = runner.visible;
    SaveCapturePng(capture, path, box.minX + 1, box.minY + 1, box.maxX - 1, box.maxY - 1);
}
} // namespace

void Runner::saveDragPicture() {
    // The counter runs on from one drag to the next, as in drag_gdi_00.png and drag_gdi_01.png, so
    // a later drag does not overwrite an earlier picture.
    SaveViewPicture(*this, file(Format("drag_%s_%02d.png", renderer.c_str(), dragPictureCount++)), false);
}

void Runner::savePerfPicture() {
    SaveViewPicture(*this, file(Format("perf_%s_%02d.png", renderer.c_str(), perfPictureCount++)), true);
}

// Completes, logs and stores a row. A row with a drag time but no release time takes over the one
// dragSelected left behind.
void Runner::addResult(ResultRow row) {
    if (row.drag >= 0 && row.release < 0) row.release = lastRelease;
    // Reset for each row, so a release time cannot slip into a later row that had no drag of its
    // own.
    lastRelease = -1;
    savePerfPicture();
    log(Format(
        "%s | %s | create %.1f | redraw %.1f (screen %.1f) | release %.1f | drag %.1f | preview %.1f | "
        "d2d %d | %s",
        row.series.c_str(), row.size.c_str(), row.create, row.redraw, row.screen, row.release, row.drag,
        row.preview, row.onDirect2D ? 1 : 0, row.note.c_str()));
    // Moved last, since the log line above still reads the row's strings.
    results.push_back(std::move(row));
}

bool Runner::writeFile(const std::string& text, const std::string& path) {
    if (WriteTextFile(text, path)) return true;
    // Keeps the first path that failed; later failures do not replace it. The end of the run tests
    // this string to choose its exit.
    if (writeFailure.empty()) writeFailure = path;
    return false;
}

bool Runner::writeReports() {
    // Both files are attempted before the results are combined, so a failed Markdown report does
    // not keep the CSV from being written.
    const bool md = writeFile(PerfMarkdown(results, renderer, clientWidth(), clientHeight()),
                              file("perf_" + renderer + ".md"));
    const bool csv = writeFile(PerfCsv(results, renderer), file("perf_" + renderer + ".csv"));
    return md && csv;
}

PixelPicture Runner::grabClient() const {
    // RGB32 puts one pixel into each 32-bit word with red, green and blue in the low three bytes,
    // the layout PixelPicture expects. The top byte is filled by Qt and masked out by the
    // compares.
    const QImage frame = view()->PresentedFrame().convertToFormat(QImage::Format_RGB32);
    PixelPicture picture;
    picture.width = frame.width();
    picture.height = frame.height();
    picture.pixels.resize(std::size_t(picture.width) * std::size_t(picture.height));
    for (int y = 0; y < picture.height; ++y) {
        // Goes row by row through constScanLine, so the copy does not depend on how the image
        // spaces its rows in memory.
        const auto* line = reinterpret_cast<const std::uint32_t*>(frame.constScanLine(y));
        std::copy(line, line + picture.width, picture.pixels.begin() + std::ptrdiff_t(y) * picture.width);
    }
    return picture;
}

// Writes nothing and answers false when the picture's size and pixel count do not fit together. It
// does not go through writeFile, so a failure here is told only by the return value and leaves
// writeFailure unchanged.
bool Runner::saveBmp(const PixelPicture& picture, const std::string& path) {
    const std::string bytes = BmpFileBytes(picture);
    return !bytes.empty() && WriteTextFile(bytes, path);
}
