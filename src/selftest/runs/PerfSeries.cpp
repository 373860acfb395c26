// The measured series of the performance run: one kind of drawing at
// growing sizes, each size a row of results.

#include "selftest/runs/PerfRunner.h"

#include "app/CCadDoc.h"
#include "drawing/CDraw.h"
#include "figures/circles/CCercle.h"
#include "figures/curves/CBezier.h"
#include "figures/lines/CRectangle.h"
#include "geometry/CAABB.h"
#include "geometry/observer_events.h"
#include "mesh/CMesh.h"
#include "platform/commands/command_ids.h"
#include "platform/format.h"
#include "platform/gdi/CDC.h"
#include "selftest/TestHelpers.h"
#include "selftest/TestRun.h"
#include "view/CCadView.h"

#include <QCursor>
#include <QWidget>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>

// The sanitizer build checks the heap on every access; other builds have no
// heap check of their own.
#if defined(__SANITIZE_ADDRESS__)
#define ORVO_HEAP_CHECKED 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
// The feature test has its own nested #if because a preprocessor without __has_feature could not
// parse the call inside a combined condition.
#define ORVO_HEAP_CHECKED 1
#endif
#endif

namespace {
constexpr double kTwoPi = 6.28318530717958;
// COLORREF keeps red in the low byte: 0x2828C8 is red 200, green 40, blue 40, and 0xC85A28 is red
// 40, green 90, blue 200.
constexpr COLORREF kBlack = 0x000000, kRed = 0x2828C8, kBlue = 0xC85A28, kGreen = 0x50A028,
                   kOrange = 0x1EA0F0;

// The event takes untyped pointers, so the compiler cannot check that a float is what the receiver
// expects. The pointer refers to this function's own parameter and is valid until the function
// returns.
void SetTransparency(CFigure* figure, float value) {
    void* args[1] = {&value};
    figure->Update(events::kTransparency, args);
}

// The series' frame: sizes after one over budget are skipped.
struct SeriesBudget {
    // Once set it stays set for the rest of the series. The series also set it themselves after a
    // slow drag, click or preview, and each series starts with a fresh SeriesBudget.
    bool over = false;
    // A skipped size still gets a row, so the report shows it was left out on purpose. If 511
    // points went over budget, 2047 and 8191 appear with this note and no measurements. Callers
    // ask before clear(), so a skipped size builds nothing.
    bool skip(Runner& runner, const std::string& series, const std::string& size) {
        if (!over) return false;
        ResultRow row;
        row.series = series;
        row.size = size;
        row.note = "skipped (smaller size over budget)";
        runner.addResult(row);
        return true;
    }
    // The row's repaint of the figure (median of 5); false, and the sizes
    // after it skipped, when it is over budget.
    bool redraw(Runner& runner, ResultRow& row, CFigure* figure,
                const char* overNote = "redraw over budget; ") {
        // The screen time is read from the runner straight after measureRedraws, before another
        // measurement can run. The limit is in milliseconds, and exactly 4000 still counts as
        // within budget.
        row.onDirect2D = runner.onDirect2D(figure);
        row.redraw = runner.measureRedraws(5);
        row.screen = runner.lastScreenMedian;
        if (row.redraw <= 4000) return true;
        over = true;
        row.note += overNote;
        return false;
    }
};

std::string BaseNameOf(const std::string& path) {
    return std::filesystem::path(path).filename().string();
}

// A text file as lines, each followed by "\n" (CR LF read as a line end).
std::string ReadTextLines(const std::string& path) {
    // Binary mode leaves the line ends alone, so the CR is dropped here in the same way on every
    // platform. A last line without a line end gains one, and a file that cannot be opened gives
    // an empty text.
    std::ifstream file(path, std::ios::binary);
    std::string text, line;
    while (std::getline(file, line)) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        text += line + "\n";
    }
    return text;
}
} // namespace

CFigure* Runner::makeSpline(const std::vector<CVector>& points, CDC* dc) {
    // Success is read from the figure count: if it has not changed, nothing was made and the
    // result is null. A new figure is then taken to be the last one in the drawing.
    const int before = drawing()->GetFigureCount();
    drawing()->CreateSpline(points, false, dc);
    if (drawing()->GetFigureCount() == before) return nullptr;
    CFigure* figure = lastFigure();
    figure->SetBoundingBox(figure->CalcBoundingBox());
    figure->Refresh();
    return figure;
}

// The open form runs three sine periods over the middle 80% of the view's width, with neighbouring
// points pushed 0.2 of the amplitude up and down in turn. With the amplitude of 0.2 of the height
// that the series pass, a point strays at most 0.24 of the height from the centre and stays in
// view. The closed form ignores the amplitude.
std::vector<CVector> Runner::testPoints(int n, double amplitude, bool closed) const {
    std::vector<CVector> points;
    const double w = visible.width(), h = visible.height(), cx = visible.centreX(), cy = visible.centreY();
    if (closed) {
        // The closed shape is a ring with eight bulges, its radius swinging 15% around 0.35 of the
        // shorter side of the view.
        const double r0 = 0.35 * std::min(w, h);
        for (int i = 0; i < n; ++i) {
            const double t = kTwoPi * i / n, rho = r0 * (1 + 0.15 * std::sin(8 * t));
            points.emplace_back(cx + rho * std::cos(t), cy + rho * std::sin(t), 0, 1);
        }
        // Repeating the first point exactly closes the ring, so n = 15 gives 16 points. The test
        // matters because front() on an empty vector is undefined.
        if (!points.empty()) points.push_back(points.front());
        return points;
    }
    const double x0 = visible.minX + 0.1 * w, span = 0.8 * w;
    for (int j = 0; j < n; ++j) {
        // A single point would divide by zero here; it goes to the left end instead.
        const double s = n < 2 ? 0 : double(j) / (n - 1);
        const double offset = j % 2 ? 0.2 * amplitude : -0.2 * amplitude;
        points.emplace_back(x0 + span * s, cy + amplitude * std::sin(3 * kTwoPi * s) + offset, 0, 1);
    }
    return points;
}

const char* Runner::fillName(int kind) {
    switch (kind) {
    case 1:
        return "50% transparent";
    case 2:
        return "texture";
    default:
        return "solid";
    }
}

// A null figure is accepted because closedSplineSeries hands over the result of makeSpline
// unchecked. Kinds other than 1 and 2 get the plain colours, matching the default in fillName.
void Runner::styleFigure(CFigure* figure, int kind) {
    if (figure == nullptr) return;
    auto dc = view()->GetPreparedDC();
    figure->SetColors(dc.get(), kBlack, kRed);
    if (kind == 2) figure->SetFillImageFile(texturePath, dc.get());
    if (kind == 1) SetTransparency(figure, 0.5f);
}

// One line per figure, in drawing order. nativeFileSeries compares these texts as they are, also
// with snapshots stored on disk, so a change of format makes older snapshots count as different.
// Coordinates are rounded to a tenth: 12.31 and 12.34 both print as 12.3.
std::string Runner::dumpFigures() {
    view()->EnsureGeometry();
    // Texts are laid out later; their boxes are those of the laid-out text.
    waitForTextLayout();
    std::string out;
    CDraw* d = drawing();
    for (int i = 0; i < d->GetFigureCount(); ++i) {
        CFigure* figure = d->GetFigure(i);
        const CAABB box = figure->GetBoundingBox();
        const CFigure::ExportStyle style = figure->GetExportStyle();
        out +=
            Format("%d %s box(%.1f,%.1f,%.1f,%.1f) nodes=%d fill=%d col=%06X line=%06X alpha=%.2f tex=%d", i,
                   figure->GetClassName().c_str(), box.min.x, box.min.y, box.max.x, box.max.y,
                   figure->GetMesh().GetVertexCount(), style.filled ? 1 : 0, unsigned(style.fill & 0xFFFFFF),
                   unsigned(style.stroke & 0xFFFFFF), style.opacity, figure->HasTexture() ? 1 : 0);
        if (auto* bezier = dynamic_cast<CBezier*>(figure))
            out += Format(" cps=%d", bezier->ControlPointCount());
        out += "\n";
    }
    return out;
}

// Without a document this gives false and leaves error as it was.
bool Runner::saveNative(const std::string& path, std::string& error) {
    return run.doc != nullptr && run.doc->Save(kSaveNative09, path, error);
}

bool Runner::loadNative(const std::string& path, std::string& error) {
    // The view is told about the new drawing after a successful read and not after a failed one.
    // Callers clear the drawing first, since the file is merged into what is there.
    if (!view()->MergeNative(1, path, error)) return false;
    view()->OnDrawingRead();
    return true;
}

void Runner::emptySeries() {
    clear();
    ResultRow row;
    row.series = "empty drawing";
    row.size = "-";
    row.redraw = measureRedraws(5);
    row.screen = lastScreenMedian;
    addResult(row);
}

void Runner::splineSeries() {
    SeriesBudget budget;
    // Each size is about four times the one before, so a cost that grows in step with the points
    // also grows about fourfold from row to row, and anything steeper stands out.
    for (int n : {7, 31, 127, 511, 2047, 8191}) {
        ResultRow row;
        row.series = "spline (control points, as imported)";
        row.size = Format("%d points", n);
        if (budget.skip(*this, row.series, row.size)) continue;
        clear();
        log(row.size + ": create");
        const std::vector<CVector> points = testPoints(n, 0.2 * visible.height(), false);
        auto dc = view()->GetPreparedDC();
        const double t0 = NowMs();
        CFigure* figure = makeSpline(points, dc.get());
        // The clock stops before the colours are set, so this is the time of makeSpline alone.
        // circleSeries and closedSplineSeries include the styling in theirs.
        row.create = NowMs() - t0;
        if (figure) {
            figure->SetColors(dc.get(), kBlack, kRed);
            figure->ClearFilled(dc.get());
        }
        dc.reset();
        log(row.size + ": redraw");
        if (budget.redraw(*this, row, figure)) {
            // grab starts as the middle control point, so it holds a position whatever midVertex
            // does with it; the result of midVertex is not looked at.
            CVector grab = points[std::size_t(n / 2)];
            midVertex(figure, grab);
            log(row.size + ": drag");
            row.drag = dragSelected(grab.x, grab.y, row.note, nullptr);
            if (row.drag > 4000) budget.over = true;
        }
        addResult(row);
    }
}

void Runner::toolSeries() {
    // Being set is enough; the variable's value is not read. The series then shrinks to one size
    // of 128 clicks, sent as separate messages.
    heapCheck = std::getenv("ORVOCAD_PERF_HEAPCHECK") != nullptr;
    const std::vector<int> sizes = heapCheck ? std::vector<int>{128} : std::vector<int>{4, 16, 64, 256, 1024};
    SeriesBudget budget;
    for (int n : sizes) {
        ResultRow row;
        row.series = "spline (Bezier tool, clicks)";
        row.size = Format("%d clicks", n);
        if (budget.skip(*this, row.series, row.size)) continue;
        clear();
        log(row.size + ": clicks");
#if !defined(ORVO_HEAP_CHECKED)
        // Without the sanitizer the messages are still handled one at a time, but nothing checks
        // the heap between them, and the row says so.
        if (heapCheck) row.note += "heap check: not available in this build; ";
#endif
        command(kIdDrawSpline);
        pump(30);
        const std::vector<CVector> points = testPoints(n, 0.2 * visible.height(), false);
        std::vector<double> clicks;
        for (const CVector& point : points) {
            const CPoint p = client(point.x, point.y);
            // The real pointer goes where the synthetic click will be, so code that asks for the
            // cursor position and code that reads the message agree. This happens before the clock
            // starts and is not part of the click's time.
            QCursor::setPos(view()->viewport()->mapToGlobal(QPoint(p.x, p.y)));
            const double t0 = NowMs();
            if (heapCheck) {
                // Each message handled on its own, the heap checked by the
                // sanitizer at every access in between.
                move(p, 0);
                updateNow();
                press(p, MK_LBUTTON);
                updateNow();
                move(p, MK_LBUTTON);
                updateNow();
                release(p, MK_LBUTTON);
            } else {
                SendMouseClick(*view(), p, ClickButton::Left);
            }
            // Painting inside the timed span makes the figure cover the click and the repaint it
            // causes.
            updateNow();
            clicks.push_back(NowMs() - t0);
            if (clicks.back() > 4000) {
                row.note += "clicks stopped (over budget); ";
                budget.over = true;
                break;
            }
        }
        // In this series the create column holds the median time of one click, not the time of the
        // whole spline.
        row.create = Median(clicks);
        std::vector<double> previews;
        const CPoint last = client(points.back().x, points.back().y);
        // Twelve moves with no button down, from 3 to 36 pixels right and up of the last point
        // (client y grows downwards), make the tool draw its preview. They are left out when the
        // clicks already went over budget.
        for (int j = 1; j <= 12 && !budget.over; ++j) {
            const double t0 = NowMs();
            move({last.x + 3 * j, last.y - 3 * j}, 0);
            updateNow();
            previews.push_back(NowMs() - t0);
            if (previews.back() > 4000) budget.over = true;
        }
        row.preview = Median(previews);
        // The tool is left before the figure is fetched, so what is measured next is the spline as
        // it stands after drawing has ended.
        selectTool();
        CFigure* figure = lastFigure();
        if (auto* bezier = dynamic_cast<CBezier*>(figure))
            row.note += Format("%d control points; ", bezier->ControlPointCount());
        log(row.size + ": redraw");
        if (budget.redraw(*this, row, figure, "")) {
            log(row.size + ": drag");
            CVector grab = points[std::size_t(n / 2)];
            midVertex(figure, grab);
            row.drag = dragSelected(grab.x, grab.y, row.note, nullptr);
            if (row.drag > 4000) budget.over = true;
        }
        addResult(row);
    }
}

void Runner::circleSeries(int kind) {
    SeriesBudget budget;
    const double cx = visible.centreX(), cy = visible.centreY();
    for (double f : {0.1, 0.5, 1.0, 3.0}) {
        ResultRow row;
        row.series = Format("filled circle, %s", fillName(kind));
        row.size = Format("diameter %.0f%% of view", f * 100);
        if (budget.skip(*this, row.series, row.size)) continue;
        clear();
        log(row.series + " " + row.size);
        // The fraction refers to the view's height: at a height of 800, f = 0.5 gives a radius of
        // 200.
        const double r = visible.height() * f / 2;
        const double t0 = NowMs();
        CFigure* circle = drawing()->AddOwnedFigure(CCercle::FromCentreRadius(CVector(cx, cy, 0), float(r)));
        styleFigure(circle, kind);
        row.create = NowMs() - t0;
        if (budget.redraw(*this, row, circle)) {
            // 0.7071 is the cosine of 45 degrees, so the grab point lies on the outline, up and to
            // the right. In a view 1200 by 800, f = 1.0 puts it 283 above the centre, inside the
            // edge at 400; f = 3.0 puts it 849 above, outside, and the drag is left out.
            const double gx = cx + 0.7071 * r, gy = cy + 0.7071 * r;
            if (visible.maxX - 5 > gx && visible.maxY - 5 > gy)
                row.drag = dragSelected(gx, gy, row.note, nullptr);
            else
                row.note += "outline off screen: no drag; ";
            if (row.drag > 4000) budget.over = true;
        }
        addResult(row);
    }
}

void Runner::manyObjectsSeries() {
    SeriesBudget budget;
    const double w = visible.width(), h = visible.height(), cx = visible.centreX(), cy = visible.centreY();
    for (int n : {100, 1000, 2000}) {
        ResultRow row;
        row.series = "many objects, drag one";
        row.size = Format("%d objects", n);
        if (budget.skip(*this, row.series, row.size)) continue;
        clear();
        log(row.size);
        const MixedGrid grid = MixedGridOf(visible, n);
        const double r = grid.r, bigR = 0.08 * std::min(w, h);
        auto dc = view()->GetPreparedDC();
        const double t0 = NowMs();
        for (int i = 0; i < n; ++i) {
            // A grid place is left empty when it is near the centre in both x and y, which makes a
            // square hole. The circles that remain keep their edges at least 1.8 bigR from the
            // centre in one direction. The drawing therefore holds fewer figures than the n in the
            // row's size whenever places fall in the hole.
            const double x = grid.centreX(i), y = grid.centreY(i);
            // The middle stays free, so the drag grabs the big circle alone.
            if (std::fabs(x - cx) < 1.8 * bigR + r && std::fabs(y - cy) < 1.8 * bigR + r) continue;
            if (i % 3 == 0) {
                CFigure* c = drawing()->AddOwnedFigure(CCercle::FromCentreRadius(CVector(x, y, 0), float(r)));
                c->SetColors(dc.get(), kBlack, kRed);
            } else if (i % 3 == 1) {
                // The drawing takes over the unique_ptr; the pointer that comes back is borrowed
                // and must not be deleted here.
                CFigure* rect = drawing()->AddOwnedFigure(std::make_unique<CRectangle>(
                    CVector(x - r, y - 0.7 * r, 0), CVector(x + r, y + 0.7 * r, 0)));
                rect->SetColors(dc.get(), kBlack, kBlue);
                SetTransparency(rect, 0.5f);
            } else {
                std::vector<CVector> ring;
                // Fifteen points with five bulges reach at most 1.2 r from the place's centre; the
                // repeated first point closes the ring.
                for (int j = 0; j < 15; ++j) {
                    const double t = kTwoPi * j / 15, rho = r * (1 + 0.2 * std::sin(5 * t));
                    ring.emplace_back(x + rho * std::cos(t), y + rho * std::sin(t), 0, 1);
                }
                ring.push_back(ring.front());
                if (CFigure* spline = makeSpline(ring, dc.get())) spline->SetColors(dc.get(), kBlack, kGreen);
            }
        }
        CFigure* big = drawing()->AddOwnedFigure(CCercle::FromCentreRadius(CVector(cx, cy, 0), float(bigR)));
        big->SetColors(dc.get(), kBlack, kOrange);
        dc.reset();
        row.create = NowMs() - t0;
        if (budget.redraw(*this, row, big)) {
            row.drag = dragSelected(cx + 0.7071 * bigR, cy + 0.7071 * bigR, row.note, nullptr);
            if (row.drag > 4000) budget.over = true;
        }
        addResult(row);
    }
}

void Runner::nativeFileSeries() {
    // With this variable set, the series opens that one file and ends. Otherwise it saves and
    // reopens drawings of three sizes.
    const std::string other = RunVariable("ORVOCAD_PERF_OVD_OPEN");
    if (!other.empty()) {
        ResultRow row;
        row.series = "open an .ovd saved by another build";
        row.size = BaseNameOf(other);
        clear();
        std::string error;
        const double t0 = NowMs();
        const bool read = loadNative(other, error);
        row.create = NowMs() - t0;
        if (!read) {
            row.note = "cannot open the file" + (error.empty() ? std::string() : ": " + error) + "; ";
            addResult(row);
            return;
        }
        redrawNow();
        pump(100);
        const std::string dump = dumpFigures();
        // The snapshot is expected beside the file under the name that the save loop below gives
        // its own, so a file and its .txt written by one build can be handed to another. A missing
        // snapshot reads as empty and is reported as different unless the dump is empty too.
        const std::string expected = ReadTextLines(other + ".txt");
        writeFile(dump, other + ".opened.txt");
        row.note = Format("%d objects; %s; ", drawing()->GetFigureCount(),
                          dump == expected ? "same as saved"
                                           : "DIFFERENT from the saved snapshot (see .opened.txt)");
        row.redraw = measureRedraws(5);
        row.screen = lastScreenMedian;
        addResult(row);
        return;
    }
    for (int n : {16, 200, 2000}) {
        ResultRow row;
        row.series = ".ovd save + open";
        row.size = Format("%d objects", n);
        clear();
        buildMixed(n, -1);
        redrawNow();
        pump(100);
        // The dump has to be taken before clear() removes the figures it describes.
        const std::string saved = dumpFigures();
        const std::string path = file(Format("ovd_%s_%d.ovd", "x64", n));
        log(row.size + ": saving");
        std::string error;
        double t0 = NowMs();
        const bool written = saveNative(path, error);
        const double save = NowMs() - t0;
        if (!written) {
            // A failure ends this size but not the series; the larger sizes are still tried.
            row.note = "cannot write the file; ";
            addResult(row);
            continue;
        }
        writeFile(saved, path + ".txt");
        std::error_code ec;
        // The error_code form does not throw. When the size cannot be read, bytes holds no usable
        // value, and the note prints 0 KB.
        const auto bytes = std::filesystem::file_size(path, ec);
        clear();
        log(row.size + ": opening");
        t0 = NowMs();
        const bool read = loadNative(path, error);
        const double open = NowMs() - t0;
        if (!read) {
            row.note = "cannot read the file back; ";
            addResult(row);
            continue;
        }
        log(row.size + ": opened");
        redrawNow();
        pump(100);
        const std::string opened = dumpFigures();
        writeFile(opened, path + ".opened.txt");
        // Line by line; a text that has ended gives empty lines.
        int differing = 0;
        std::string first;
        // The loop runs until both texts are used up. With "A\nB\n" against "A\n" the second round
        // compares "B" with an empty line and counts one difference. A position may pass the end
        // of its text, where substr would throw, so both are tested first.
        for (std::size_t a = 0, b = 0; a < saved.size() || b < opened.size();) {
            const std::size_t ea = std::min(saved.find('\n', a), saved.size());
            const std::size_t eb = std::min(opened.find('\n', b), opened.size());
            const std::string la = a < saved.size() ? saved.substr(a, ea - a) : std::string();
            const std::string lb = b < opened.size() ? opened.substr(b, eb - b) : std::string();
            // The counter goes up for each differing pair, but the text is kept for the first one
            // alone.
            if (la != lb && differing++ == 0) first = "saved [" + la + "] opened [" + lb + "]";
            a = ea + 1;
            b = eb + 1;
        }
        row.redraw = measureRedraws(5);
        row.screen = lastScreenMedian;
        row.note = Format("save %.0f ms, open %.0f ms, %.0f KB; %d of %d objects differ; ", save, open,
                          ec ? 0.0 : double(bytes) / 1024, differing, n) +
                   first;
        // This series borrows two columns: create holds the save time and drag holds the open
        // time.
        row.create = save;
        row.drag = open;
        addResult(row);
    }
}

void Runner::closedSplineSeries(int kind) {
    SeriesBudget budget;
    for (int n : {15, 63, 255, 1023, 4095}) {
        ResultRow row;
        row.series = Format("filled closed spline, %s", fillName(kind));
        row.size = Format("%d points", n);
        if (budget.skip(*this, row.series, row.size)) continue;
        clear();
        log(row.series + " " + row.size);
        const std::vector<CVector> points = testPoints(n, 0, true);
        const double t0 = NowMs();
        CFigure* figure = nullptr;
        {
            // The inner block releases this drawing context before styleFigure prepares its own.
            auto dc = view()->GetPreparedDC();
            figure = makeSpline(points, dc.get());
        }
        styleFigure(figure, kind);
        row.create = NowMs() - t0;
        if (!budget.redraw(*this, row, figure)) {
            // Recorded as it is.
        } else if (row.redraw > 1000) {
            // Between 1000 and 4000 ms the repaint still counts as within budget, but a drag
            // repaints many times over. At 1500 ms, for example, the row keeps its redraw time,
            // has no drag, and the larger sizes are skipped.
            row.note += "drag not run (redraw over 1 s: one move took minutes); ";
            budget.over = true;
        } else {
            CVector grab = points[0];
            midVertex(figure, grab);
            row.drag = dragSelected(grab.x, grab.y, row.note, nullptr);
            if (row.drag > 4000) budget.over = true;
        }
        addResult(row);
    }
}
