/*
 * Builds the list of UI command cases, picks the requested ones and runs them one after another
 * against the live window. RunUICommandTests chains AllCases, SelectCases and RunUICommandCases.
 * The runner gives each case a new Ctx on the same view, frame and drawing, so Ctx::reset before
 * and after a case is what keeps cases apart. The guards from RunGuards are shared state too: they
 * must be set up before the first case and hold the log path, the case's start time and any
 * message box text. Both reports grow in memory and are written out again after each case.
 */
#include "selftest/UiCommandRunner.h"

#include "app/CMainFrame.h"
#include "drawing/CDraw.h"
#include "figures/blocks/CLibS.h"
#include "figures/circles/CCercle.h"
#include "figures/lines/CLine.h"
#include "figures/lines/CRectangle.h"
#include "figures/text/CTextCad.h"
#include "platform/commands/command_ids.h"
#include "platform/format.h"
#include "platform/gdi/CDC.h"
#include "platform/message_box.h"
#include "platform/message_pump.h"
#include "platform/render/d2d_on_dc.h"
#include "selftest/TestHelpers.h"
#include "selftest/TestRun.h"
#include "selftest/UiContext.h"
#include "selftest/UiGuards.h"
#include "selftest/cases/DimPreviewCases.h"
#include "selftest/cases/DimensionCases.h"
#include "selftest/cases/DrawToolCases.h"
#include "selftest/cases/ConnectorCases.h"
#include "selftest/cases/LayerCases.h"
#include "selftest/cases/TextureCases.h"
#include "selftest/cases/ViewCases.h"
#include "selftest/uicases/UiCases.h"
#include "ui/panel/CModernPanel.h"
#include "view/CCadView.h"

#include <QFile>
#include <QString>

#include <algorithm>
#include <memory>

namespace {
// Client size in pixels that SizeView aims for; a run at another size gets an ERROR row in both
// reports.
constexpr int kViewWidth = 1890;
constexpr int kViewHeight = 641;

// The drawing's last figure, which a tool just made; null when empty.
CFigure* LastFigure(Ctx& ctx) {
    return ctx.count() > 0 ? ctx.figure(ctx.count() - 1) : nullptr;
}

// Corners at (-150,-100) and (150,100) put the right edge at x = 150 and the top edge at y = 100,
// which is where the pick points (150,0) and (75,100) in Shapes() lie. Change both together.
CFigure* MakeRectangle(Ctx& ctx) {
    auto* box = new CRectangle();
    box->SetCorners(MakeVector(-150, -100), MakeVector(150, 100));
    return ctx.add(box, true);
}

// Radius 100 about the origin: the second pick point (86.6, 50) is on it, as 86.6² + 50² is about
// 100².
CFigure* MakeCircle(Ctx& ctx) {
    return ctx.add(CCercle::FromCentreRadius(MakeVector(0, 0), 100).release(), true);
}

// Three vertices without a closing side, so add() is told to clear the fill.
CFigure* MakePolyline(Ctx& ctx) {
    auto* line =
        new CLine(std::vector<CVector>{MakeVector(-150, -100), MakeVector(150, -100), MakeVector(150, 100)});
    line->Refresh();
    return ctx.add(line, false);
}

CFigure* MakeBlock(Ctx& ctx) {
    auto* block = new CLibS();
    CRectangle inside;
    inside.SetCorners(MakeVector(-150, -100), MakeVector(150, 100));
    block->AddChild(&inside);
    block->Refresh();
    return ctx.add(block, true);
}

// The three clicked points lie on the circle of radius 100 about the origin, the last one at its
// top, so the pick point (70.7, 70.7) is on the arc.
CFigure* MakeArc(Ctx& ctx) {
    ctx.command(kIdDrawArc3Points, "Arc 3 point");
    for (const CVector& p : {MakeVector(-100, 0), MakeVector(100, 0), MakeVector(0, 100)})
        ctx.click(p.x, p.y);
    // Back to the select tool, so that the case's next click selects instead of starting another
    // arc.
    ctx.selectTool();
    return LastFigure(ctx);
}

CFigure* MakeSpline(Ctx& ctx) {
    ctx.command(kIdDrawSpline, "Bezier");
    for (const CVector& p :
         {MakeVector(-150, -50), MakeVector(-50, 50), MakeVector(50, -50), MakeVector(150, 50)}) {
        // click() only sends events and leaves the system pointer where it was, so the pointer is
        // placed separately before each click.
        MoveCursor(ctx.view, ctx.toClient(p.x, p.y));
        ctx.click(p.x, p.y);
    }
    ctx.selectTool();
    return LastFigure(ctx);
}

// Adds the figure itself instead of through Ctx::add, so the text does not get the test colours.
// The frame runs from (-150,80) to (150,-80), and the text is set once the figure is in the
// drawing.
CFigure* MakeText(Ctx& ctx) {
    auto* text = new CTextCad();
    text->OnCreateButtonDown(MakeVector(-150, 80));
    text->OnCreateButtonUp(MakeVector(150, -80));
    text->UpdateFrame();
    ctx.drawing->AddFigure(text);
    text->SetText(ctx.dc, "Edit test", 0);
    ctx.redraw();
    return text;
}

// The case groups in their run order; each group's builder takes its row.
using CaseBuilder = void (*)(std::vector<Case>&);
// The order here is the run order, except that OrderCases later moves the text object's cases
// back. A null entry is skipped by AllCases.
const CaseBuilder kCaseGroups[] = {
    EditCases,      // Edit
    TransformCases, // Transform
    NodeCurveCases, // Node and curve
    ModifyCases,    // Modify and constraints
    ArrangeCases,   // Arrange and line style
    SnapCases,        // Snap
    SnapToolbarCases, // Snap toolbar
    NamesCases,       // Names
    SaveCases,        // Save
    ClipCases,        // Clip
    ShapeCases,       // Shape booleans
    StrokeCases,      // Strokes
    LayerCases, // Layers
    PanelCases, // Panel
    ViewCases, // View
    ConnectorCases, // Connectors
    Connector2Cases, // Connectors 2
    Connector3Cases, // Connectors 3
    ConnectorFollowCases, // Connectors that follow
    DimensionCases, // Dimensions
    ZoomedCases, // Zoomed
    DimPreviewCases, // Dimension previews
    DrawToolCases, // Drawing tools
    TextureCases, // Textures
    GuideBugCases, // Guide regressions
};
// The AI command cases run after all others.
const CaseBuilder kAiCommandCases = AiCommandCases;

// Splits at commas and drops empty items: "rect,,text," gives "rect" and "text". A missing comma
// counts as the end of the text, which puts start past the end and finishes the loop.
std::vector<std::string> SplitList(const std::string& text) {
    std::vector<std::string> items;
    std::size_t start = 0;
    while (start <= text.size()) {
        const std::size_t comma = std::min(text.find(',', start), text.size());
        if (comma > start) items.push_back(text.substr(start, comma - start));
        start = comma + 1;
    }
    return items;
}

bool EqualsIgnoringCase(const std::string& a, const std::string& b) {
    return QString::fromStdString(a).compare(QString::fromStdString(b), Qt::CaseInsensitive) == 0;
}

// The length test comes first because the subtraction would wrap round for a text shorter than the
// ending.
bool EndsWith(const std::string& text, const std::string& end) {
    return text.size() >= end.size() && text.compare(text.size() - end.size(), end.size(), end) == 0;
}

std::string Replaced(std::string text, char from, const std::string& to) {
    std::string out;
    for (char c : text)
        out += c == from ? to : std::string(1, c);
    return out;
}

// An unescaped bar would start a new table cell and shift the columns after it.
std::string MarkdownCell(const std::string& text) {
    return Replaced(text, '|', "\\|");
}

// Quotes a field only when it holds a comma or a quote, doubling inner quotes: a "b" becomes "a
// ""b""".
std::string CsvField(const std::string& text) {
    if (text.find_first_of(",\"") == std::string::npos) return text;
    return "\"" + Replaced(text, '"', "\"\"") + "\"";
}

// Hides the panel's parent widget, not the panel alone. Does nothing without a frame or panel, or
// when it is hidden already; the message pump afterwards lets the layout settle.
void HideSidePanel(CMainFrame* frame) {
    CModernPanel* panel = frame ? frame->SidePanel() : nullptr;
    QWidget* dock = panel ? panel->parentWidget() : nullptr;
    if (!dock || dock->isHidden()) return;
    dock->hide();
    PumpMessages(60);
}

// The view's client area made 1890 x 641 by sizing the frame; empty when it
// is, else what it is.
std::string SizeView(CCadView* view, CMainFrame* frame) {
    QWidget* client = view->viewport();
    // Each pass corrects the frame by what the client area still lacks: a client of 1800 x 600
    // makes the frame 90 wider and 41 higher. Up to three passes, since the layout may not follow
    // exactly at once. Without a frame nothing is resized and only the present size is judged.
    for (int attempt = 0; attempt < 3 && frame && client->size() != QSize(kViewWidth, kViewHeight);
         ++attempt) {
        if (frame->isMaximized()) frame->showNormal();
        frame->resize(frame->width() + kViewWidth - client->width(),
                      frame->height() + kViewHeight - client->height());
        frame->move(0, frame->y());
        PumpMessages(60);
    }
    if (client->size() == QSize(kViewWidth, kViewHeight)) return {};
    return Format("view is %dx%d, not %dx%d", client->width(), client->height(), kViewWidth, kViewHeight);
}

constexpr const char* kCrLf = "\r\n";
} // namespace

// The first pick point is for selecting, the second is another point on the same figure. On the
// spline both lie on the straight line between its first two points; the text's first one is
// inside its frame.
std::vector<Shape> Shapes() {
    return {
        {"rect", "rectangle", MakeRectangle, 150, 0, 75, 100},
        {"circl", "circle", MakeCircle, 100, 0, 86.6, 50},
        {"pline", "open polyline", MakePolyline, -75, -100, -75, -100},
        {"block", "block (rectangle inside)", MakeBlock, 150, 0, 75, 100},
        {"arc", "arc (Arc 3 point tool)", MakeArc, 70.7, 70.7, 70.7, 70.7},
        {"spline", "spline (Bezier tool)", MakeSpline, -100, 0, -125, -25},
        {"text", "text", MakeText, 0, 0, 75, 80},
    };
}

void Add(std::vector<Case>& cases, const char* menu, const char* command, const Shape* shape,
         const char* expected, CaseBody body, const char* key) {
    Case c;
    c.menu = menu;
    c.command = command;
    c.object = shape ? shape->label : "";
    c.expected = expected;
    // The caller's pointer may lead into a temporary list from Shapes(), while the case runs much
    // later, so the closure keeps its own copy.
    const Shape copy = shape ? *shape : Shape();
    c.run = [body = std::move(body), copy](Ctx& ctx) { body(ctx, copy); };
    // "move" with the rectangle becomes "move_rect". SelectCases and KeepInFront rely on this
    // ending, and it also goes into the picture's file name.
    c.key = shape ? std::string(key) + "_" + shape->key : std::string(key);
    cases.push_back(std::move(c));
}

bool KeepInFront(const Case& c) {
    return !EndsWith(c.key, "_text") && c.key != "arcaftertext";
}

std::vector<Case> AllCases() {
    std::vector<Case> cases;
    for (CaseBuilder builder : kCaseGroups)
        if (builder) builder(cases);
    std::vector<Case> ai;
    kAiCommandCases(ai);
    return OrderCases(std::move(cases), std::move(ai));
}

std::vector<Case> OrderCases(std::vector<Case> groups, std::vector<Case> aiCases) {
    // Stable, so both parts keep their inner order: a_text, b_rect, c_text, d_rect becomes b_rect,
    // d_rect, a_text, c_text. The AI cases are appended afterwards and are not sorted this way.
    std::stable_partition(groups.begin(), groups.end(), KeepInFront);
    for (Case& c : aiCases)
        groups.push_back(std::move(c));
    return groups;
}

std::vector<Case> SelectCases(std::vector<Case> cases, const std::string& filter, const std::string& objects,
                              const std::string& keys) {
    if (!filter.empty())
        std::erase_if(cases, [&](const Case& c) { return !EqualsIgnoringCase(c.menu, filter); });
    if (!objects.empty()) {
        const std::vector<std::string> shapes = SplitList(objects);
        // Matches the key's ending with its underscore: "rect" keeps "move_rect". Cases added
        // without a shape normally drop out here.
        std::erase_if(cases, [&](const Case& c) {
            return std::none_of(shapes.begin(), shapes.end(),
                                [&](const std::string& s) { return EndsWith(c.key, "_" + s); });
        });
    }
    if (!keys.empty()) {
        // Built in the order of the keys, not of the cases. A key given twice runs twice, and an
        // unknown key adds nothing.
        std::vector<Case> listed;
        for (const std::string& key : SplitList(keys))
            for (const Case& c : cases)
                if (c.key == key) listed.push_back(c);
        cases = std::move(listed);
    }
    return cases;
}

std::string MarkdownRow(const Case& c, const std::string& failure, bool passed) {
    return Format("| %s | %s | %s | %s | %s |", MarkdownCell(c.menu).c_str(), MarkdownCell(c.command).c_str(),
                  MarkdownCell(c.object).c_str(), MarkdownCell(c.expected).c_str(),
                  passed ? "PASS" : MarkdownCell("FAIL: " + failure).c_str()) +
           kCrLf;
}

// The detail column is always quoted, so its double quotes are turned into apostrophes instead of
// being doubled as in CsvField.
std::string CsvRow(const Case& c, const std::string& failure, bool passed) {
    return CsvField(c.menu) + "," + CsvField(c.command) + "," + CsvField(c.object) + "," +
           (passed ? "PASS" : "FAIL") + ",\"" + Replaced(failure, '"', "'") + "\"" + kCrLf;
}

int RunUICommandTests(CCadView* view, const QString& folder, int& passes, int& total) {
    return RunUICommandCases(view, folder,
                             SelectCases(AllCases(), RunVariable("ORVOCAD_UI_CMD_FILTER"),
                                         RunVariable("ORVOCAD_UI_CMD_OBJECTS"),
                                         RunVariable("ORVOCAD_UI_CMD_KEYS")),
                             passes, total);
}

int RunUICommandCases(CCadView* view, const QString& folderName, const std::vector<Case>& cases, int& passes,
                      int& total) {
    passes = total = 0;
    const std::string folder = folderName.toStdString();
    auto* frame = qobject_cast<CMainFrame*>(view->window());
    CDraw* drawing = view->GetDrawing();
    const bool d2d = GetD2DRenderer() != nullptr;
    const std::string tag = d2d ? "d2d" : "gdi";
    const char* label = d2d ? "Direct2D" : "GDI";
    // The panel goes before the sizing, so that the view is measured without it.
    HideSidePanel(frame);
    const std::string sizeFault = SizeView(view, frame);

    UiRunGuards& guards = RunGuards();
    guards.progressLogPath = RunFile(folder, "ui_cmd_progress.log");
    guards.crashLogPath = guards.progressLogPath + ".crash.txt";
    // Progress lines are appended, so an old log would run on into this one.
    QFile::remove(QString::fromStdString(guards.progressLogPath));
    InstallCrashLog(guards.crashLogPath);
    StartHangWatchdog();
    StartHungBoxCloser();
    SetMessageBoxAnswerer(AnswerRunMessageBox);

    std::string csv = std::string("menu,command,object,status,detail") + kCrLf;
    std::string md =
        Format("# UI command tests (%s)", label) + kCrLf + kCrLf +
        "Each case starts from an empty drawing with no undo history and goes through the window as "
        "a user does: tools and menu commands as the menus send them (right-click menu commands to "
        "the view), mouse clicks and drags, keys, dialogs filled in and confirmed. The drawing is "
        "checked afterwards (figures, where each one is, nodes) and, where it tells cases apart, "
        "pixels from the window." +
        kCrLf + kCrLf + "| Menu | Command | Object | Expected | Result |" + kCrLf +
        "| --- | --- | --- | --- | --- |" + kCrLf;
    if (!sizeFault.empty()) {
        // Points off the view would pass unseen: the run fails.
        md += Format("| run | view size |  | %s | ERROR |", sizeFault.c_str()) + kCrLf;
        csv += "run,view size,,ERROR,\"" + sizeFault + "\"" + kCrLf;
    }
    const std::string mdPath = RunFile(folder, "ui_cmd_" + tag + ".md");
    const std::string csvPath = RunFile(folder, "ui_cmd_" + tag + ".csv");

    int failures = 0;
    for (const Case& c : cases) {
        // Written before the case starts: after a hang or crash the last such line names the case
        // that was running.
        AppendLogLine(guards.progressLogPath, c.menu + " / " + c.command + " / " + c.object);
        Ctx ctx;
        ctx.view = view;
        ctx.frame = frame;
        ctx.drawing = drawing;
        // Panel cases deal with the panel themselves; for the others one left open by an earlier
        // case is hidden again.
        if (c.menu != "Panel") HideSidePanel(frame);
        ctx.reset();
        // The device context is taken after the reset and released before the next one, so it
        // lives just for this case.
        std::unique_ptr<CDC> dc = view->GetPreparedDC();
        ctx.dc = dc.get();
        ctx.picture = RunFile(folder, "ui_cmd_" + c.key + "_" + tag + ".png");
        guards.boxReport.clear();
        // Zero means that no case is running, so a clock reading of 0 is raised to 1.
        guards.caseStartMs = std::max<std::int64_t>(1, GuardClockMs());
        // An exception becomes a failure of this case alone; the reset below clears what it left
        // in the drawing and the run goes on.
        try {
            c.run(ctx);
        } catch (...) {
            ctx.fail("exception");
        }
        guards.caseStartMs = 0;
        // A message box reported during the case fails it even when its own checks passed.
        if (!guards.boxReport.empty()) ctx.fail("unexpected " + guards.boxReport);
        ctx.dc = nullptr;
        dc.reset();
        ctx.reset();
        ++total;
        if (ctx.ok)
            ++passes;
        else
            ++failures;
        md += MarkdownRow(c, ctx.failure, ctx.ok);
        csv += CsvRow(c, ctx.failure, ctx.ok);
        // The report on disk carries the "not finished" line until the loop is through, so an
        // aborted run can be told from a complete one and keeps the rows so far.
        WriteTextFile(md + kCrLf + "(run not finished)" + kCrLf, mdPath);
        WriteTextFile(csv, csvPath);
    }
    StopHungBoxCloser();
    SetMessageBoxAnswerer(nullptr);
    md += std::string(kCrLf) + Format("%s: %d of %d pass.", label, passes, total) + kCrLf;
    WriteTextFile(md, mdPath);
    WriteTextFile(csv, csvPath);
    return failures;
}
