// The scale series: big mixed drawings on a grid over the visible area, with
// build, repaint, zoom, pan, hover, click, drag, save and open timed, partial
// repaints compared with full ones, and memory per object.

#include "selftest/runs/PerfRunner.h"

#include "drawing/CDraw.h"
#include "figures/blocks/CLibS.h"
#include "figures/circles/CCercle.h"
#include "figures/curves/CBezier.h"
#include "figures/lines/CLine.h"
#include "figures/lines/CRectangle.h"
#include "figures/text/CTextCad.h"
#include "geometry/observer_events.h"
#include "geometry/perf_log.h"
#include "mesh/CEdge.h"
#include "mesh/CMesh.h"
#include "mesh/CVertex.h"
#include "platform/commands/command_ids.h"
#include "platform/format.h"
#include "platform/gdi/CDC.h"
#include "selftest/TestHelpers.h"
#include "selftest/TestRun.h"
#include "view/CCadView.h"

#include <QWidget>

#include <cmath>
#include <cstdio>
#include <initializer_list>
#include <memory>

namespace {
constexpr double kTwoPi = 6.28318530717958;
// COLORREF holds its bytes as blue, green, red from the top, so 0x2828C8 is red 200, green 40,
// blue 40, and 0xC85A28 is red 40, green 90, blue 200.
constexpr COLORREF kBlack = 0x000000, kRed = 0x2828C8, kBlue = 0xC85A28, kGreen = 0x50A028;

// Compares the first character alone, so "1" and "10" both match '1'. An unset or empty variable
// gives false, whichever character is asked for.
bool FlagOn(const char* name, char first) {
    const std::string value = RunVariable(name);
    return !value.empty() && value[0] == first;
}

bool UniqueTexts() {
    // Read once, on the first call, and kept for the rest of the process; buildMixed asks again
    // for each text figure it makes.
    static const bool unique = FlagOn("ORVOCAD_PERF_SCALE_UNIQUETEXT", '1');
    return unique;
}

int ScaleKind() {
    const std::string value = RunVariable("ORVOCAD_PERF_SCALE_KIND");
    // Unset gives -1, which goes to buildMixed as the kind. Text that is not a number gives 0 from
    // atoi, which selects kind 0 and not the default.
    return value.empty() ? -1 : std::atoi(value.c_str());
}

std::string Cell(double ms) {
    return TimeCell(ms, "%.0f");
}

// The row's cells from the zoom in to the memory after open, each ending in
// " |"; hover, click, drag, release, save and open are the times.
std::string TimingCells(const std::string& zoomIn, double zoomed, double pan, const std::string& zoomOut,
                        std::initializer_list<double> times, double openMemory) {
    // The cells here are columns 7 to 17 of the table whose header scaleSeries writes. scaleSize
    // puts six cells in front and two behind, so a cell added here needs a new column in the
    // header and in its alignment row.
    std::string cells = "| " + MarkdownCell(zoomIn) + " | " + Cell(zoomed) + " | " + Cell(pan) + " | " +
                        MarkdownCell(zoomOut) + " |";
    // The times land in the order given, which has to be the header's: hover, click, drag,
    // release, save, open.
    for (double t : times)
        cells += " " + Cell(t) + " |";
    // A negative openMemory stands for "not measured" and prints as a dash without the unit.
    return cells + " " + (openMemory < 0 ? std::string("-") : Cell(openMemory) + " MB") + " |";
}

std::string HandleCounts() {
    // The window system here keeps no per-process handle counts.
    return "GDI n/a, USER n/a";
}
} // namespace

// Puts figure i on grid place i and returns how many places it went through. The memory check runs
// at i = 1023, 2047 and so on, before that figure is made, so a stop at the first check returns
// 1023. Counts below 1024 are built without a check.
int Runner::buildMixed(int count, int kind) {
    // The layout follows from visible and count. scaleTimings and moveAllTest work out the same
    // grid again to find a circle, so visible must still hold the value used here when they run.
    const MixedGrid grid = MixedGridOf(visible, count);
    const double r = grid.r;
    CDraw* d = drawing();
    auto dc = view()->GetPreparedDC();
    for (int i = 0; i < count; ++i) {
        // A size beyond the machine stops here rather than when it is built.
        if (i % 1024 == 1023 && PrivateMemoryMB() > memoryLimitMB) return i;
        const double x = grid.centreX(i), y = grid.centreY(i);
        // The kind asked for goes through MixedKindAt, which gives the shape for place i. Kinds 1
        // and 2 share one body below, and so do 3 and 4, with k telling them apart inside.
        switch (const int k = MixedKindAt(i, kind)) {
        case 0:
            d->AddOwnedFigure(CCercle::FromCentreRadius(CVector(x, y, 0), float(r)))
                ->SetColors(dc.get(), kBlack, kRed);
            break;
        case 1:
        case 2: {
            CFigure* rect = d->AddOwnedFigure(
                std::make_unique<CRectangle>(CVector(x - r, y - 0.7 * r, 0), CVector(x + r, y + 0.7 * r, 0)));
            // Both rectangles are 2r wide and 1.4r high. Kind 1 is blue and made half transparent;
            // kind 2 is red and then gets the picture file as its fill.
            rect->SetColors(dc.get(), kBlack, k == 1 ? kBlue : kRed);
            if (k == 1) {
                float half = 0.5f;
                // Update takes untyped pointers, so the value must be a float variable that lives
                // until the call returns; a double here would be read wrongly.
                void* args[1] = {&half};
                rect->Update(events::kTransparency, args);
            } else {
                rect->SetFillImageFile(texturePath, dc.get());
            }
            break;
        }
        case 3:
        case 4: {
            std::vector<CVector> points;
            if (k == 3) {
                // A closed wavy ring of fifteen points. With 5t = 2*pi*j/3 the radius repeats
                // every three points: r at j = 0, about 1.17r at j = 1, about 0.83r at j = 2,
                // which makes five lobes.
                for (int j = 0; j < 15; ++j) {
                    const double t = kTwoPi * j / 15, rho = r * (1 + 0.2 * std::sin(5 * t));
                    points.emplace_back(x + rho * std::cos(t), y + rho * std::sin(t), 0, 1);
                }
                // The first point is repeated as the sixteenth, so the curve ends where it began.
                points.push_back(points.front());
            } else {
                // An open wave of seven points from x - r (j = 0) to x + r (j = 6). The height
                // swings within 0.5r: about 0.22r at j = 1 and -0.39r at j = 2.
                for (int j = 0; j < 7; ++j)
                    points.emplace_back(x - r + 2 * r * j / 6, y + 0.5 * r * std::sin(3 * kTwoPi * j / 7), 0,
                                        1);
            }
            // When makeSpline gives null, the place stays without colours and the loop goes on;
            // the place still counts in the return value.
            if (CFigure* spline = makeSpline(points, dc.get())) {
                spline->SetColors(dc.get(), kBlack, kGreen);
                // The fill is cleared after SetColors, which has just been given green for this
                // curve too.
                if (k == 4) spline->ClearFilled(dc.get());
            }
            break;
        }
        case 5:
            d->AddPolyline({CVector(x - r, y - r, 0), CVector(x, y + r, 0), CVector(x + r, y - r, 0)}, false);
            break;
        case 6: {
            // The text frame is drawn as if by mouse: button down at one corner, button up at the
            // opposite one, giving a frame 2r wide and r high.
            auto text = std::make_unique<CTextCad>();
            text->OnCreateButtonDown(CVector(x - r, y + 0.5 * r, 0));
            text->OnCreateButtonUp(CVector(x + r, y - 0.5 * r, 0));
            text->UpdateFrame();
            // The unique_ptr is empty after the move, so the text is set through the pointer
            // AddOwnedFigure returns.
            auto* added = static_cast<CTextCad*>(d->AddOwnedFigure(std::move(text)));
            // With unique texts figure 7 reads "A7"; otherwise the text figures share one string,
            // so the two settings show what repeated text costs or saves.
            if (added) added->SetText(dc.get(), UniqueTexts() ? Format("A%d", i) : std::string("Ovd"), 0);
            break;
        }
        default: {
            auto block = std::make_unique<CLibS>();
            // The block holds a single rectangle, 2r by r. The child is a local that lives to the
            // end of this case, past AddChild, Refresh and the hand-over of the block.
            const CRectangle child(CVector(x - r, y - 0.5 * r, 0), CVector(x + r, y + 0.5 * r, 0));
            block->AddChild(&child);
            block->Refresh();
            d->AddOwnedFigure(std::move(block));
            break;
        }
        }
    }
    return count;
}

bool Runner::writeScaleReport() {
    // Writes the whole report gathered so far. It is called after each row, so the rows already
    // measured are on disk if a bigger drawing brings the program down.
    return writeFile(scaleReport, file("scale_" + renderer + ".md"));
}

// Runs the sizes in the order ParseScaleSizes gives them. Once scaleSize sets over, each later
// size gets a short row in place of a measurement, so the list should run from small to big.
void Runner::scaleSeries() {
    const std::vector<int> sizes = ParseScaleSizes(RunVariable("ORVOCAD_PERF_SCALE_SIZES"));
    scaleReport = Format("# Big drawings (%s)\n\n", renderer.c_str());
    scaleReport += Format(
        "View %d x %d px, %.0f GB RAM. Times in ms until the repaint is done. Zoom = one mouse-wheel notch "
        "(1.25x) at the view centre, then the wait until the drawing is redrawn for real; pan = one "
        "middle-button drag move of 15 x 8 px (median of 8); drag = per mouse move with one circle held "
        "(median of 12). Memory = private bytes the drawing added.\n\n",
        clientWidth(), clientHeight(), TotalRamMB() / 1024);
    // Nineteen columns. This header, the alignment row below and the row put together in scaleSize
    // and TimingCells have to agree on the number and the order.
    scaleReport +=
        "| Objects | Build | Memory | Per object | First redraw | Redraw | Zoom in x3 | Redraw zoomed 2x | "
        "Pan move | Zoom out x3 | Hover move | Click | Drag/move | Release | Save | Open | Memory after "
        "open | GDI/USER handles | Note |\n";
    scaleReport +=
        "| ---: | ---: | ---: | ---: | ---: | ---: | --- | ---: | ---: | --- | ---: | ---: | ---: | ---: | "
        "---: | ---: | ---: | --- | --- |\n";
    bool over = false;
    for (int n : sizes) {
        if (over) {
            scaleReport += Format("| %d | skipped (smaller size over budget) |\n", n);
            writeScaleReport();
            continue;
        }
        scaleSize(n, over);
    }
    clear();
    // The table by kind is on by default and left out when the variable starts with '0'. It also
    // runs after a size went over budget, since its drawings hold 1,000 figures each.
    if (!FlagOn("ORVOCAD_PERF_SCALE_TYPES", '0')) memoryByKind();
    writeScaleReport();
}

// Builds, draws and reports one size. It sets over when building stopped early, when a redraw took
// longer than scaleBudget or when memory passed the limit, and does not set it back to false.
void Runner::scaleSize(int n, bool& over) {
    clear();
    const std::string label = Format("scale %d", n);
    // The baseline is read after clear(), so the differences from it leave out the drawing of the
    // size before.
    const double m0 = PrivateMemoryMB();
    log(label + ": build");
    const int kind = ScaleKind();
    // Kind 100 is not a shape: it leads to the circle measurements. It is caught before visible is
    // changed, so nothing has to be restored on this return.
    if (kind == 100) {
        circleDiagnostics(n);
        return;
    }
    // Both returns that can follow the shrinking below put this value back; a new return between
    // them has to do the same, or the next size is laid out in the smaller area.
    const Box kept = visible;
    const bool moveAll = FlagOn("ORVOCAD_PERF_SCALE_MOVEALL", '1');
    if (moveAll) {
        const double w = visible.width(), h = visible.height();
        // Leaves a margin of 12 percent on each side: a width of 1000 becomes 760 with 120 free
        // left and right. moveAllTest needs the margin to start its selection rectangle on empty
        // ground.
        visible = {kept.minX + 0.12 * w, kept.minY + 0.12 * h, kept.maxX - 0.12 * w, kept.maxY - 0.12 * h};
    }
    double t0 = NowMs();
    const int built = buildMixed(n, kind);
    const double build = NowMs() - t0;
    // Read before the first redraw. The Memory and Per object columns therefore cover building
    // alone, while drawn further down also holds what painting and text layout added.
    const double mBuilt = PrivateMemoryMB();
    if (built < n) {
        over = true;
        visible = kept;
        scaleReport += Format("| %d | stopped building at %d objects: over half the RAM |\n", n, built);
        log("scale: over half the RAM, stopping");
        writeScaleReport();
        return;
    }
    const std::string handles = HandleCounts();
    log(label + ": built in " + Cell(build) + " ms, " + handles);

    double first = -1;
    measureRedraw(first);
    // The texts are waited for before the repeated redraws, so late text layout does not fall into
    // their median.
    const double texts = waitForTextLayout();
    log(Format("%s: first picture %.0f ms, all texts in after %.0f ms more", label.c_str(), first, texts));
    measureRedraws(3);
    // Copied at once, because later measureRedraws calls in scaleTimings leave their own result in
    // lastScreenMedian.
    const double redraw = lastScreenMedian;
    log(label + ": first redraw " + Cell(first) + ", redraw " + Cell(redraw));
    const double drawn = PrivateMemoryMB() - m0;
    log(Format("%s: memory after drawing %.0f MB (%.1f KB per object)", label.c_str(), drawn,
               drawn * 1024 / n));

    // This test comes before the memory-only one, so with both variables set only the move is
    // measured. Neither of them adds a row with timings.
    if (moveAll) {
        moveAllTest(n, label);
        visible = kept;
        return;
    }
    if (FlagOn("ORVOCAD_PERF_SCALE_MEMONLY", '1')) {
        memoryOnlyRow(n, kind, m0, mBuilt);
        return;
    }
    std::string cells, note;
    // A redraw this slow would make the mouse steps take too long, so they are skipped. The -1
    // values fill their cells, which keeps the row at its full width.
    if (redraw > scaleBudget) {
        over = true;
        note = "redraw over budget; ";
        cells = TimingCells("", -1, -1, "", {-1, -1, -1, -1, -1, -1}, -1);
    } else {
        scaleTimings(n, cells, note);
    }
    // Per object is megabytes times 1024 over n: 50 MB for 1,000 objects shows as 51 KB.
    const std::string row =
        Format("| %d | %s | %.0f MB | %.0f KB | %s | %s ", n, Cell(build).c_str(), mBuilt - m0,
               (mBuilt - m0) * 1024 / n, Cell(first).c_str(), Cell(redraw).c_str()) +
        cells + " " + MarkdownCell(handles) + " | " + MarkdownCell(note) + " |\n";
    scaleReport += row;
    log(row.substr(0, row.size() - 1));
    writeScaleReport();
    savePerfPicture();
    // Checked after the row is written, so this size is reported in full and only the later ones
    // are skipped.
    if (mBuilt > memoryLimitMB) {
        over = true;
        log("scale: over half the RAM, stopping");
    }
}

// From the zoom in to the memory after open: the row's cells, each ending
// in " |", and the notes.
void Runner::scaleTimings(int n, std::string& cells, std::string& note) {
    const std::string label = Format("scale %d", n);
    // Up to three wheel notches, stopping after one that took longer than scaleBudget. The text
    // reads like "12 / 11 / 13, then 40", where the last number is the wait for the drawing pass
    // that follows.
    auto zoom = [&](int notches, const char* word) {
        std::string text;
        for (int i = 0; i < 3; ++i) {
            const double t = wheel(notches);
            text += (i ? " / " : "") + Cell(t);
            if (t > scaleBudget) break;
        }
        text += ", then " + Cell(waitForDrawingPass());
        log(label + ": zoom " + word + " " + text);
        return text;
    };
    const std::string zoomIn = zoom(+1, "in");
    // Three notches of 1.25 make a factor of 1.95, the "2x" of the column title.
    measureRedraws(3);
    const double zoomed = lastScreenMedian;

    // Pan with the middle button, then the picture it left against a full repaint.
    const CPoint c = clientCentre();
    press(c, MK_MBUTTON);
    std::vector<double> pans;
    for (int m = 1; m <= 8; ++m) {
        // Each point is counted from the centre and not from the last move, so the eighth one lies
        // at (120, 64).
        pans.push_back(timeUntilDrawn([&] { move({c.x + 15 * m, c.y + 8 * m}, MK_MBUTTON); }, 120000));
        if (pans.back() > scaleBudget) break;
    }
    // The button goes up at the end point of the full drag even when the loop stopped early. The
    // drag back further down starts from the same point.
    release({c.x + 120, c.y + 64}, MK_MBUTTON);
    const double pan = Median(pans);
    // Takes the picture as the partial repaints left it, then one after a full redraw, and counts
    // the differing pixels. The bitmaps are kept when more than 100 differ. The second number is 0
    // when loose is false, which then means not counted.
    auto compare = [&](const char* name, const char* aName, const char* bName, bool loose) {
        pump(50);
        const PixelPicture a = grabClient();
        redrawNow();
        pump(50);
        const PixelPicture b = grabClient();
        const int d = CountPixelDiff(a, b);
        if (d > 100) {
            saveBmp(a, file(Format("%s_%d_%s.bmp", name, n, aName)));
            saveBmp(b, file(Format("%s_%d_%s.bmp", name, n, bName)));
        }
        return std::pair<int, int>(d, loose ? CountLooseDiff(a, b) : 0);
    };
    const auto [panDiff, panLoose] = compare("pan", "panned", "full", true);
    note += Format("pan picture differs from a full redraw in %d pixels, %d by more than a pixel; ", panDiff,
                   panLoose);
    log(label + ": pan " + Cell(pan));
    // Drags back by the same distance, so the zoom out and the search for the middle circle start
    // from the view as it was before the pan. It has to come after the comparison, which needs the
    // panned picture.
    press({c.x + 120, c.y + 64}, MK_MBUTTON);
    move(c, MK_MBUTTON);
    release(c, MK_MBUTTON);
    pump(30);

    const std::string zoomOut = zoom(-1, "out");

    // Hover, click and drag on the circle nearest to the middle.
    const MixedGrid grid = MixedGridOf(visible, n);
    const int circle = NearestCircle(grid, n, visible.centreX(), visible.centreY());
    const double x = grid.centreX(circle), y = grid.centreY(circle), r = grid.r;
    selectTool();
    std::vector<double> hovers;
    // The points run along y + 0.6r from 0.2r to 0.9r beside the centre. At k = 6 the offset
    // (0.8r, 0.6r) is exactly on the outline and at k = 7 it is outside, so the hover covers
    // entering the outline and leaving it.
    for (int k = 0; k < 8; ++k) {
        const CPoint p = client(x + r * (0.2 + 0.1 * k), y + 0.6 * r);
        hovers.push_back(timeStep([&] { move(p, 0); }));
    }
    const double hover = Median(hovers);
    // 0.7071 is the sine and cosine of 45 degrees, so the point lies on the circle's outline, up
    // and to the right of its centre.
    const double gx = x + 0.7071 * r, gy = y + 0.7071 * r;
    const double click = timeStep([&] { SendMouseClick(*view(), client(gx, gy), ClickButton::Left); });
    const auto clickDiff = compare("click", "partial", "full", false).first;
    note += Format("click picture differs from a full redraw in %d pixels; ", clickDiff);
    log(label + ": hover " + Cell(hover) + ", click " + Cell(click));
    // Grid place and figure index are taken as the same number; the check keeps an index beyond
    // the drawing from being used.
    CFigure* fallback = circle < drawing()->GetFigureCount() ? drawing()->GetFigure(circle) : nullptr;
    const double drag = dragSelected(gx, gy, note, fallback);
    const double released = lastRelease;
    log(label + ": drag " + Cell(drag));

    // Save and open the native file.
    double save = -1, open = -1, openMemory = -1;
    const std::string path = file(Format("scale_%d.ovd", n));
    std::string error;
    log(label + ": save");
    double t0 = NowMs();
    const bool written = saveNative(path, error);
    save = NowMs() - t0;
    // A failed save leaves save, open and openMemory at -1 and the reason in the note. The drawing
    // stays as it is and nothing is opened.
    if (!written) {
        save = -1;
        note += "save/open: " + error + "; ";
    } else {
        log(label + ": saved in " + Cell(save));
        // Emptied before the memory baseline and before opening, so openMemory counts what the
        // opened file brought in.
        clear();
        const double mOpen0 = PrivateMemoryMB();
        log(label + ": open");
        t0 = NowMs();
        const bool read = loadNative(path, error);
        open = NowMs() - t0;
        if (!read) {
            open = -1;
            note += "save/open: " + error + "; ";
        } else {
            openMemory = PrivateMemoryMB() - mOpen0;
            note += Format("%d objects back; ", drawing()->GetFigureCount());
            log(label + ": opened in " + Cell(open));
            double w = -1;
            measureRedraw(w);
            const double texts = waitForTextLayout();
            std::string line =
                Format("first picture after open %.0f ms, all texts in %.0f ms later; ", w, texts);
            measureRedraws(1);
            line += Format("then %.0f ms; ", lastScreenMedian);
            note += line;
            log(label + ": " + line);
            CDraw* d = drawing();
            // After the first pictures some figures may still wait for their mesh. The loop counts
            // them and remembers the first, which becomes the selected figure for the command
            // below.
            int pendingIndex = -1, before = 0;
            for (int i = 0; i < d->GetFigureCount(); ++i) {
                if (!d->GetFigure(i)->IsBuildPending()) continue;
                if (pendingIndex < 0) pendingIndex = i;
                ++before;
            }
            if (pendingIndex >= 0) {
                {
                    // The inner braces end the prepared DC before the command is sent.
                    auto dc = view()->GetPreparedDC();
                    d->SelectFigures({d->GetFigure(pendingIndex)}, dc.get());
                }
                t0 = NowMs();
                command(kIdArrangeSendToFront);
                const double t = NowMs() - t0;
                pump(50);
                // Counts the pending figures again; the difference is what the command made the
                // program build. With 300 before and 299 after the note says "1 of 300".
                int after = 0;
                for (int i = 0; i < d->GetFigureCount(); ++i)
                    after += d->GetFigure(i)->IsBuildPending();
                const std::string text =
                    Format("a command right after open (Bring to Front, one curve selected) "
                           "%.0f ms, %d of %d pending meshes built; ",
                           t, before - after, before);
                note += text;
                log(label + ": " + text);
                auto dc = view()->GetPreparedDC();
                // Deselected, so that selection marks are not part of the two pictures compared
                // next.
                d->SelectFigures({}, dc.get());
            }
            pump(50);
            const PixelPicture a = grabClient();
            t0 = NowMs();
            // The first picture must be taken before this call, which builds the meshes still
            // missing; the second one then shows the same drawing with them.
            view()->EnsureGeometry();
            const double meshes = NowMs() - t0;
            redrawNow();
            pump(50);
            const PixelPicture b = grabClient();
            const int diff = CountPixelDiff(a, b);
            if (diff > 100) {
                saveBmp(a, file(Format("open_%d_nomesh.bmp", n)));
                saveBmp(b, file(Format("open_%d_meshed.bmp", n)));
            }
            const std::string text =
                Format("after open, without meshes vs with: %d pixels differ, %d by more than "
                       "a pixel (building all meshes %.0f ms); ",
                       diff, CountLooseDiff(a, b), meshes);
            note += text;
            log(label + ": " + text);
        }
        // Reached after a successful save whether or not the opening worked, so the big file does
        // not stay in the output folder.
        std::remove(path.c_str());
    }
    cells = TimingCells(zoomIn, zoomed, pan, zoomOut, {hover, click, drag, released, save, open}, openMemory);
}

// Selects the whole drawing with a selection rectangle, then times press, first move and release
// on one of its circles. The shrunken visible area must still be in force, for the margin and for
// the grid.
void Runner::moveAllTest(int n, const std::string& label) {
    (void)n;
    selectTool();
    const CPoint p0{2, 2}, p1{clientWidth() - 2, clientHeight() - 2};
    double t0 = NowMs();
    move(p0, 0);
    press(p0, MK_LBUTTON);
    move({p0.x + 1, p0.y + 1}, MK_LBUTTON);
    // Multiplying before dividing makes the last step land exactly on p1 in whole pixels.
    for (int k = 1; k <= 4; ++k)
        move({p0.x + (p1.x - p0.x) * k / 4, p0.y + (p1.y - p0.y) * k / 4}, MK_LBUTTON);
    release(p1, MK_LBUTTON);
    pump(100);
    const int selected = drawing()->GetSelectedCount();
    log(Format("%s: selection rectangle selected %d in %.0f ms", label.c_str(), selected, NowMs() - t0));
    const MixedGrid grid = MixedGridOf(visible, n);
    const int circle =
        NearestCircle(grid, n, visible.minX + visible.width() / 3, visible.minY + visible.height() / 3);
    // A point on the outline of a circle that is already selected, so that the press takes hold of
    // the selection.
    const CPoint p = client(grid.centreX(circle) + 0.7071 * grid.r, grid.centreY(circle) + 0.7071 * grid.r);
    const double mA = PrivateMemoryMB();
    t0 = NowMs();
    press(p, MK_LBUTTON);
    const double pressMs = NowMs() - t0;
    const double mB = PrivateMemoryMB();
    t0 = NowMs();
    move({p.x + 10, p.y + 5}, MK_LBUTTON);
    // The repaint is forced inside the timed stretch, so the figure includes drawing and not just
    // the handling of the mouse message.
    updateNow();
    const double firstMove = NowMs() - t0;
    t0 = NowMs();
    release({p.x + 10, p.y + 5}, MK_LBUTTON);
    updateNow();
    const double releaseMs = NowMs() - t0;
    const double mC = PrivateMemoryMB();
    // The first memory figure is what the press added, the second what move and release added on
    // top of it.
    const std::string line =
        Format("move all %d: press %.0f ms (+%.0f MB), first move %.0f ms, release %.0f ms (+%.0f MB more)",
               selected, pressMs, mB - mA, firstMove, releaseMs, mC - mB);
    log(label + ": " + line);
    scaleReport += line + "\n";
    writeScaleReport();
}

void Runner::memoryOnlyRow(int n, int kind, double m0, double mBuilt) {
    log(Format("sizeof: CVector %d, CVertex %d, CEdge %d, CMesh %d, CFigure %d, CLine %d, CRectangle %d, "
               "CBezier %d, CCercle %d, CTextCad %d, CLibS %d",
               int(sizeof(CVector)), int(sizeof(CVertex)), int(sizeof(CEdge)), int(sizeof(CMesh)),
               int(sizeof(CFigure)), int(sizeof(CLine)), int(sizeof(CRectangle)), int(sizeof(CBezier)),
               int(sizeof(CCercle)), int(sizeof(CTextCad)), int(sizeof(CLibS))));
    // Read after the redraws in scaleSize, so the row sets the memory after building beside the
    // memory after drawing, both from the same baseline m0.
    const double drawn = PrivateMemoryMB() - m0;
    scaleReport += Format("| %d | kind %d | built %.0f MB (%.1f KB each) | drawn %.0f MB (%.1f KB each) |\n",
                          n, kind, mBuilt - m0, (mBuilt - m0) * 1024 / n, drawn, drawn * 1024 / n);
    writeScaleReport();
}

// Takes circles through one step at a time for the whole batch, with a memory reading between
// steps, so each difference belongs to a single step. It needs n of at least 1, for the division
// and for circles.front().
void Runner::circleDiagnostics(int n) {
    auto add = [&](const std::string& line) {
        log(line);
        scaleReport += line + "\n";
    };
    auto dc = view()->GetPreparedDC();
    const double mA = PrivateMemoryMB();
    std::vector<std::unique_ptr<CCercle>> made;
    // A hundred circles to a row, 20 apart and of radius 8, so neighbours do not touch. Circle 250
    // stands in column 50 of row 2, at an offset of (1000, 40).
    for (int i = 0; i < n; ++i)
        made.push_back(CCercle::FromCentreRadius(
            CVector(visible.minX + (i % 100) * 20, visible.minY + (i / 100) * 20, 0), 8.0f));
    const double mB = PrivateMemoryMB();
    std::vector<CFigure*> circles;
    // The circles are moved into the drawing, so the returned pointers are kept for the colour and
    // rebuild steps.
    for (auto& circle : made)
        circles.push_back(drawing()->AddOwnedFigure(std::move(circle)));
    const double mC = PrivateMemoryMB();
    for (CFigure* circle : circles)
        circle->SetColors(dc.get(), kBlack, kRed);
    const double mD = PrivateMemoryMB();
    dc.reset();
    redrawNow();
    pump(50);
    const double mE = PrivateMemoryMB();
    // Turns megabytes for the batch into kilobytes for one circle: 5 MB over 1,000 circles is 5.1
    // KB.
    const double k = 1024.0 / n;
    const CMesh& mesh = circles.front()->GetMesh();
    add(Format(
        "circle steps (KB each): constructor %.1f, addFigure %.1f, setLcolor %.1f, first draw %.1f; one "
        "circle's mesh: %d vertices, %d edges",
        (mB - mA) * k, (mC - mB) * k, (mD - mC) * k, (mE - mD) * k, mesh.GetVertexCount(),
        mesh.GetEdgeCount()));
    auto rebuild = [&] {
        const double t0 = NowMs();
        for (CFigure* circle : circles)
            circle->Build(nullptr);
        return NowMs() - t0;
    };
    PerfLogSums();
    const double t = rebuild();
    PerfLogSums();
    add(Format("circle mesh rebuild: %.3f ms each (%d circles, %.0f ms)", t / n, n, t));
    const double t0 = NowMs();
    for (int round = 0; round < 2000; ++round) {
        std::vector<std::unique_ptr<char[]>> blocks;
        // Reserved ahead, so growing the vector does not add allocations to the ones being timed.
        blocks.reserve(600);
        for (int b = 0; b < 600; ++b)
            blocks.push_back(std::make_unique<char[]>(384));
    }
    // 2000 rounds of 600 blocks are 1,200,000 pairs of new and delete: 300 ms in all gives 0.25
    // microseconds each.
    add(Format("heap: %.3f us per new+delete of %d bytes", (NowMs() - t0) * 1000 / 1200000, 384));
    add(Format("circle mesh rebuild again: %.3f ms each", rebuild() / n));
    PerfLogSums();
    writeScaleReport();
}

void Runner::memoryByKind() {
    scaleReport += "\n## Memory per object, by kind (1,000 of one kind)\n\n";
    scaleReport +=
        "| Kind | KB per object | Build ms per object | Redraw ms (1,000) | GDI handles per object |\n";
    scaleReport += "| --- | ---: | ---: | ---: | ---: |\n";
    for (int kind = 0; kind < 8; ++kind) {
        clear();
        const double m0 = PrivateMemoryMB();
        const double t0 = NowMs();
        // 1,000 stays below the first memory check in buildMixed, so the full number is built and
        // the return value is not needed.
        buildMixed(1000, kind);
        const double build = NowMs() - t0;
        redrawNow();
        pump(50);
        // Read after one redraw and before the timed ones, so the memory includes what a first
        // drawing sets up.
        const double m1 = PrivateMemoryMB();
        measureRedraws(3);
        const std::string row = Format("| %s | %.1f | %.2f | %.0f | n/a |\n", ScaleKindName(kind),
                                       (m1 - m0) * 1024 / 1000, build / 1000, lastScreenMedian);
        scaleReport += row;
        log("scale kind: " + row.substr(0, row.size() - 1));
        writeScaleReport();
    }
    clear();
}
