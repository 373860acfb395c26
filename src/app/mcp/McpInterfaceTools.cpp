// The MCP tools that work the interface: run_menu_command and add_dimension
// (a menu command, its dialog answered, the mouse steps played into the
// view), extrude, set_view, zoom_to_fit, set_page and get_picture.

#include "app/mcp/McpInterfaceTools.h"

#include "app/CCadDoc.h"
#include "app/CMainFrame.h"
#include "app/mcp/McpObjectTools.h"
#include "drawing/CDraw.h"
#include "drawing/page/PagePresets.h"
#include "figures/base/CFigure.h"
#include "platform/commands/command_ids.h"
#include "platform/commands/commands.h"
#include "platform/dialog_answer.h"
#include "platform/format.h"
#include "platform/gdi/CDC.h"
#include "platform/message_pump.h"
#include "platform/screen_types.h"
#include "scripting/McpMenuCommands.h"
#include "scripting/McpSteps.h"
#include "view/CCadView.h"

#include <QBuffer>
#include <QImage>
#include <QImageWriter>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <limits>

namespace {

// A step point farther out than this many pixels reaches nothing in view
// and would only wrap in the handlers' arithmetic.
constexpr int kStepPixelLimit = 1000000;
// The longer side of a returned picture, in pixels. Larger views are scaled down to it; smaller
// ones keep their size.
constexpr int kPictureSide = 1280;

// ---- Mouse steps ----------------------------------------------------------

struct ViewMouse : McpMouseSink {
    // Calls the view's own mouse handlers directly, without going through the event queue, so each
    // has finished when the call returns. The view is borrowed and must outlive this object.
    explicit ViewMouse(CCadView* view) : view(view) {}
    void Move(unsigned flags, CPoint p) override { view->OnMouseMove(flags, p); }
    void Down(unsigned flags, CPoint p) override { view->OnLButtonDown(flags, p); }
    void Up(unsigned flags, CPoint p) override { view->OnLButtonUp(flags, p); }
    CCadView* view;
};

// The point k steps of n along the way from a to b. Multiplying before dividing keeps the integer
// result accurate: a distance of 10 at k 1 of 6 gives 1, and k equal to n lands exactly on b. n
// must not be 0.
CPoint Between(CPoint a, CPoint b, int k, int n) {
    return {a.x + (b.x - a.x) * k / n, a.y + (b.y - a.y) * k / n};
}

// Turns one step into mouse calls. p must hold at least one point, and two for a drag. Each press
// is followed by a release without the button flag at the step's last point, so no step leaves the
// button held down.
void PlayStep(const McpStep& step, const std::vector<CPoint>& p, McpMouseSink& mouse) {
    switch (step.kind) {
    case McpStep::kClick:
        mouse.Move(0, p[0]);
        mouse.Down(MK_LBUTTON, p[0]);
        mouse.Move(MK_LBUTTON, p[0]);
        mouse.Up(0, p[0]);
        break;
    case McpStep::kDrag:
        mouse.Move(0, p[0]);
        mouse.Down(MK_LBUTTON, p[0]);
        // The sixth move lands on p[1], so the release comes where the pointer already is.
        for (int k = 1; k <= 6; ++k)
            mouse.Move(MK_LBUTTON, Between(p[0], p[1], k, 6));
        mouse.Up(0, p[1]);
        break;
    case McpStep::kMove:
        mouse.Move(0, p[0]);
        break;
    case McpStep::kStroke:
        mouse.Move(0, p[0]);
        mouse.Down(MK_LBUTTON, p[0]);
        for (std::size_t i = 1; i < p.size(); ++i) {
            const CPoint a = p[i - 1], b = p[i];
            // One move for about every six pixels: from (0,0) to (30,40) is 50 pixels, which gives
            // 8 moves. The minimum of 1 covers repeated points, where n would be 0 and Between
            // would divide by it.
            const int n = std::max(1, int(std::hypot(double(b.x) - a.x, double(b.y) - a.y) / 6.0));
            for (int k = 1; k <= n; ++k)
                mouse.Move(MK_LBUTTON, Between(a, b, k, n));
        }
        mouse.Up(0, p.back());
        break;
    }
}

// ---- Shared pieces ----------------------------------------------------------

// The view painted now, as the screen shows it.
void PaintNow(CCadView* view, CDraw* drawing) {
    McpRedrawView(view, drawing);
    // repaint draws before it returns, where update would only queue the work. McpCapturePng reads
    // the finished frame straight after this.
    view->viewport()->repaint();
}

// ---- run_menu_command and add_dimension ---------------------------------

void RunMenuSequence(McpToolContext& context, JsonValue& result, const JsonValue& arguments,
                     const std::string& commandName, const std::string& steps) {
    // Both tools run through here in a fixed order: checks, selection, dialog answer, command,
    // mouse steps, back to the select tool, report. The later stages depend on the earlier ones,
    // so the order must hold.
    const McpMenuCommand* row = FindMcpMenuCommand(commandName);
    if (!row) {
        McpTextResult(result, "Unknown command '" + commandName + "'. Commands: " + McpMenuCommandList(), true);
        return;
    }
    const std::string name = row->name;
    const std::string description = row->description;
    // The dialog's field takes whole numbers only: anything else would keep
    // it open and the call waiting, so it is refused before anything is done.
    std::string valueText;
    if (row->valueField != 0 && arguments.Has("value")) {
        const double value = arguments.GetNumber("value", 0);
        if (!std::isfinite(value) || value != std::floor(value) || std::fabs(value) >= 1e6) {
            McpTextResult(result, name + " needs a whole number: " + description, true);
            return;
        }
        // %g keeps six significant digits, which is why the limit above is 1e6: 999999 prints in
        // full, while 1000000 would become "1e+06". The comparison with 0 turns a negative zero
        // into a plain one, which would otherwise print as "-0".
        valueText = Format("%g", value == 0 ? 0.0 : value);
    }
    // The ids are selected before the availability test below, because whether a command is
    // enabled can depend on the selection. Unknown ids are tolerated as long as one figure is
    // found.
    if (arguments.Has("ids")) {
        std::string missing;
        const std::vector<CFigure*> figures = ReadFigureIds(*context.drawing, arguments, false, missing);
        if (figures.empty()) {
            McpTextResult(result, "None of these ids exist" + (missing.empty() ? std::string() : ": " + missing), true);
            return;
        }
        McpSelectExactly(context, figures);
        McpRedrawView(context.view, context.drawing);
        McpPumpMessages(30);
    }
    if (!CommandEnabled(row->commandId)) {
        McpTextResult(result,
                      name + " is not available now (it needs a suitable selection: select the objects first).", true);
        return;
    }
    const int before = context.drawing->GetFigureCount();
    if (row->valueField != 0) {
        if (!arguments.Has("value")) {
            McpTextResult(result, name + " needs a value: " + description, true);
            return;
        }
        // The answer has to be in place before RunCommand, since the dialog opens while the
        // command runs and would otherwise wait for a user.
        McpAnswerDialog({{row->valueField, valueText}}, kControlOk);
    }
    CMainFrame* frame = context.frame;
    frame->RunCommand(row->commandId);
    McpPumpMessages(60);
    // The command may have replaced the document (New, Open) or closed the view.
    if (context.frame->View() != context.view || context.doc->Drawing() != context.drawing) {
        // The pointers in the context may now belong to something replaced, so the steps are not
        // played and the answer carries no counts.
        McpTextResult(result, "done: " + name, false);
        return;
    }
    std::string error;
    const bool played = McpRunSteps(context.view, steps, error);
    // The select tool is restored before the outcome of the steps is examined, so a failed
    // sequence does not leave the drawing command active. Without steps the command's tool stays
    // as it is.
    if (!steps.empty()) {
        frame->RunCommand(kIdEditSelect);
        McpPumpMessages(30);
    }
    McpRedrawView(context.view, context.drawing);
    if (!played) {
        McpTextResult(result, error, true);
        return;
    }
    CDraw& drawing = *context.drawing;
    // Figures the command has just made need ids before they are listed below.
    EnsureFigureIds(drawing);
    const int now = drawing.GetFigureCount();
    std::string answer = Format("done: %s (%d object(s) before, %d now, %d selected)", name.c_str(), before, now,
                                drawing.GetSelectedCount());
    if (row->valueField != 0 && !McpPendingDialogAnswer().answered) answer += "; (its dialog was not answered)";
    // Relies on new figures standing at the end of the list: with 3 before and 5 now, those at
    // index 3 and 4 are named. The list is left out when the count has not grown.
    if (now > before) {
        answer += "; new ids:";
        for (int i = before; i < now; ++i)
            answer += " " + drawing.GetFigure(i)->GetId();
    }
    McpTextResult(result, answer, false);
}

std::string StringMember(const JsonValue& arguments, const char* key) {
    return arguments.GetString(key, "");
}

// Passes the command and steps on as given. An absent command becomes an empty name for the lookup
// to deal with, and absent steps mean that only the command runs.
void RunMenuCommand(McpToolContext& context, JsonValue& result, const JsonValue& arguments) {
    RunMenuSequence(context, result, arguments, StringMember(arguments, "command"),
                    Utf8ToCString(StringMember(arguments, "steps")));
}

void RunAddDimension(McpToolContext& context, JsonValue& result, const JsonValue& arguments) {
    const std::string kind = arguments.GetString("kind", "aligned");
    // Holds from, to and at as three x, y pairs in that order, the layout McpDimensionSteps is
    // given. All three are required, and reading stops at the first one that fails.
    double p[6] = {};
    const bool points = McpReadPoint(arguments, "from", p[0], p[1]) && McpReadPoint(arguments, "to", p[2], p[3]) &&
                        McpReadPoint(arguments, "at", p[4], p[5]);
    if (!points) {
        McpTextResult(result,
                      kind == "angle"
                          ? "angle: from = a point on the first line, to = a point on the second, at = a point inside "
                            "the angle"
                          : "Give from [x,y], to [x,y] and at [x,y] (where the dimension line or label goes).",
                      true);
        return;
    }
    // A dimension is a menu command with generated mouse steps. The arguments go along whole, so
    // ids in them still select figures first.
    RunMenuSequence(context, result, arguments, McpDimensionCommand(kind), McpDimensionSteps(kind, p));
}

// ---- extrude, set_view, zoom_to_fit ---------------------------------------

void RunExtrude(McpToolContext& context, JsonValue& result, const JsonValue& arguments) {
    std::string missing;
    // Passing true, unlike the menu sequence above, lets the present selection serve when no ids
    // are given, as the refusal text below implies.
    const std::vector<CFigure*> figures = ReadFigureIds(*context.drawing, arguments, true, missing);
    if (figures.empty()) {
        McpTextResult(result, "Nothing to extrude (no ids, nothing selected)", true);
        return;
    }
    std::unique_ptr<CDC> dc = context.view->GetPreparedDC();
    context.drawing->SelectFigures(figures, dc.get());
    const int before = context.drawing->GetFigureCount();
    // Rounds to a whole number, 1000.6 becoming 1001, then clamps before the cast, because a
    // double outside the int range has no defined conversion.
    const double h = std::trunc(McpNumber(arguments, "height", 1000) + 0.5);
    const int height = int(std::clamp(h, -1e9, 1e9));
    const double t = McpNumber(arguments, "thickness", 0);
    // The clamp keeps the value inside the range of float, which ends near 3.4e38.
    const float thickness = float(std::clamp(t, -1e30, 1e30));
    context.drawing->MakeSurface("extrus", thickness, McpBool(arguments, "cap_top", false),
                                 McpBool(arguments, "cap_bottom", false), dc.get(), height);
    // The drawing context is given back before the redraw, so none is held on the view while it is
    // refreshed.
    dc.reset();
    McpRedrawView(context.view, context.drawing);
    McpTextResult(result, Format("%d surface(s) made", context.drawing->GetFigureCount() - before), false);
}

struct ViewName {
    const char* name;
    unsigned command;
};
// View names that map straight to a menu command. "perspective" is not among them, because
// RunSetView sets it on the drawing itself.
constexpr ViewName kViews[] = {
    {"top", kIdViewTop},      {"bottom", kIdViewBottom}, {"front", kIdViewFront},  {"back", kIdViewBack},
    {"left", kIdViewLeft},    {"right", kIdViewRight},   {"se", kIdViewSouthEast}, {"sw", kIdViewSouthWest},
    {"ne", kIdViewNorthEast}, {"nw", kIdViewNorthWest},
};

// Handles axes, shading and view in that order, and one call may combine them. Each of the first
// two ends the call when nothing else was asked for. Since the view name is looked up last, an
// unknown one is reported after axes and shading have already been applied.
void RunSetView(McpToolContext& context, JsonValue& result, const JsonValue& arguments) {
    const std::string view = arguments.GetString("view", "");
    const bool shading = arguments.Has("shading");
    auto done = [&] {
        McpRedrawView(context.view, context.drawing);
        McpTextResult(result, "done", false);
    };
    if (arguments.Has("axes")) {
        context.drawing->m_showAxes = McpBool(arguments, "axes", false);
        if (view.empty() && !shading) return done();
    }
    if (shading) {
        // Only "wire" selects the wireframe; every other value gives flat shading.
        context.frame->RunCommand(arguments.GetString("shading", "") == "wire" ? kIdViewWireframe
                                                                               : kIdViewFlatShaded);
        if (view.empty()) return done();
    }
    for (const ViewName& entry : kViews)
        if (view == entry.name) {
            context.frame->RunCommand(entry.command);
            return done();
        }
    if (view == "perspective") {
        context.drawing->SetStandardView("perpective");
        return done();
    }
    McpTextResult(result, "Unknown view: " + view, true);
}

void RunZoomToFit(McpToolContext& context, JsonValue& result, const JsonValue&) {
    // The view is painted in full first, so the zoom command works from an up-to-date picture.
    PaintNow(context.view, context.drawing);
    context.frame->RunCommand(kIdViewZoomToFit);
    McpRedrawView(context.view, context.drawing);
    McpTextResult(result, "done", false);
}

// ---- set_page -------------------------------------------------------------

// The preset's name: the part after the first '|'.
std::string PresetName(const PageSizePreset& preset) {
    const std::string label = preset.label;
    const std::size_t bar = label.find('|');
    // A label without a bar is taken whole as the name.
    return bar == std::string::npos ? label : label.substr(bar + 1);
}

// Compares only the first count characters, and a text shorter than that does not match. Callers
// therefore use it for prefixes as well as for whole names.
bool SameNoCase(const std::string& a, std::size_t count, const std::string& b) {
    if (a.size() < count || b.size() < count) return false;
    for (std::size_t i = 0; i < count; ++i) {
        // The cast to unsigned char is needed because tolower is undefined for negative values,
        // which bytes above 127 have where char is signed.
        const unsigned char x = static_cast<unsigned char>(a[i]), y = static_cast<unsigned char>(b[i]);
        if (std::tolower(x) != std::tolower(y)) return false;
    }
    return true;
}

const PageSizePreset* FindPreset(const std::string& paper) {
    int count = 0;
    const PageSizePreset* presets = PageSizePresets(&count);
    // The added space makes the prefix end at a word: "a1" finds "A1" or "A1 ..." but not "A10".
    // The first match in table order wins.
    const std::string prefixed = paper + " ";
    for (int i = 0; i < count; ++i) {
        const std::string name = PresetName(presets[i]);
        if ((name.size() == paper.size() && SameNoCase(name, name.size(), paper)) ||
            SameNoCase(name, prefixed.size(), prefixed))
            return &presets[i];
    }
    return nullptr;
}

void RunSetPage(McpToolContext& context, JsonValue& result, const JsonValue& arguments) {
    // Everything is checked on a copy first, so a refusal changes nothing.
    PrintSettings page = context.drawing->m_pageSetup;
    std::string changes;
    if (arguments.Has("paper")) {
        const std::string paper = Utf8ToCString(arguments.GetString("paper", ""));
        const PageSizePreset* preset = FindPreset(paper);
        if (!preset) {
            int count = 0;
            const PageSizePreset* presets = PageSizePresets(&count);
            std::string names;
            for (int i = 0; i < count; ++i)
                names += (i ? ", " : "") + CStringToUtf8(PresetName(presets[i]));
            McpTextResult(result, "Unknown paper. Papers: " + names, true);
            return;
        }
        page.paperCode = preset->paperCode;
        // The sheet is stored with its short side as the width, whichever way the preset lists it,
        // and the orientation carries the direction. A preset of 297 x 210 becomes 210 x 297, and
        // landscape if the orientation was automatic; an orientation already chosen is kept. A
        // square sheet counts as portrait.
        page.paperWidth = std::min(preset->width, preset->height);
        page.paperHeight = std::max(preset->width, preset->height);
        if (page.orientation == PrintSettings::kAutomatic)
            page.orientation = preset->width > preset->height + 1e-9 ? PrintSettings::kLandscape : PrintSettings::kPortrait;
        changes += "paper ";
    }
    // Comes after the paper so that an explicit orientation overrides the one derived from the
    // preset. An unknown word sets automatic.
    if (arguments.Has("orientation")) {
        const std::string orientation = arguments.GetString("orientation", "");
        page.orientation = orientation == "landscape"  ? PrintSettings::kLandscape
                           : orientation == "portrait" ? PrintSettings::kPortrait
                                                       : PrintSettings::kAutomatic;
        changes += "orientation ";
    }
    if (arguments.Has("scale")) {
        double paperPart = 0, drawingPart = 0;
        // For "1:50" the paper part is 1 and the drawing part 50. A text that cannot be read
        // returns here, before the copy is stored, so a paper change in the same call is dropped
        // too.
        if (!ReadPageScale(arguments.GetString("scale", ""), paperPart, drawingPart)) {
            McpTextResult(result, "scale is 'paper : drawing', e.g. '1:50'", true);
            return;
        }
        page.scalePaper = paperPart;
        page.scaleDrawing = drawingPart;
        // A fixed scale and fitting to the page exclude each other, so giving a scale switches the
        // fitting off.
        page.fitToPage = false;
        changes += "scale ";
    }
    // Without a "show" key, any change to the page also makes it visible. A call that changes
    // nothing leaves the visibility as it was.
    if (arguments.Has("show")) page.showPage = McpBool(arguments, "show", false);
    else if (!changes.empty()) page.showPage = true;
    // The single point where the checked copy takes effect.
    context.drawing->m_pageSetup = page;
    context.doc->SetModifiedFlag(true);
    McpRedrawView(context.view, context.drawing);
    const char* orientation = page.orientation == PrintSettings::kLandscape  ? "landscape"
                              : page.orientation == PrintSettings::kPortrait ? "portrait"
                                                                             : "automatic";
    McpTextResult(result,
                  "changed: " + (changes.empty() ? std::string("nothing") : changes) + "; " +
                      Format("page: %g x %g mm paper, %s, scale %g : %g, %s", page.paperWidth, page.paperHeight,
                             orientation, page.scalePaper, page.scaleDrawing, page.showPage ? "shown" : "hidden"),
                  false);
}

// ---- get_picture ----------------------------------------------------------

void RunGetPicture(McpToolContext& context, JsonValue& result, const JsonValue&) {
    // Builds an MCP image item, base64 data with its MIME type, as the only entry of the content
    // array. The result is replaced as a whole, not added to.
    JsonValue item = JsonValue::MakeObject();
    item.Set("type", JsonValue::FromText("image"));
    item.Set("data", JsonValue::FromString(McpCapturePng(context.view)));
    item.Set("mimeType", JsonValue::FromText("image/png"));
    JsonValue content = JsonValue::MakeArray();
    content.Append(item);
    result = JsonValue::MakeObject();
    result.Set("content", content);
}

} // namespace

CPoint McpDrawingToClient(CCadView* view, double x, double y) {
    // The point is placed on the plane z = 0, so the pixel depends on the view's current camera.
    return view->WorldToClient(CVector(x, y, 0, 1));
}

// Switches snapping off for the lifetime of the object, so that played points are not pulled to
// nearby geometry. The setting is shared by the whole program, which is why the earlier value is
// remembered.
SnapSuspender::SnapSuspender() : m_was(CDraw::IsSnapEnabled()) {
    CDraw::SetSnapEnabled(false);
}

SnapSuspender::~SnapSuspender() {
    // Puts back the remembered value instead of switching snapping on, so a user's "off" survives
    // and nested objects work. As a destructor it also covers the early returns in McpRunSteps.
    CDraw::SetSnapEnabled(m_was);
}

// Reads and plays the steps one at a time. When a later piece is bad, false is returned with error
// filled in, but the steps before it have already been played. A caller may supply its own sink to
// receive the mouse calls instead of the view, and may turn the message pumping off.
bool McpRunSteps(CCadView* view, const std::string& steps, std::string& error, McpMouseSink* sink, bool pump) {
    SnapSuspender snap;
    ViewMouse viewMouse(view);
    McpMouseSink& mouse = sink ? *sink : viewMouse;
    for (const std::string& piece : SplitMcpSteps(steps)) {
        McpStep step;
        const McpStepRead read = ReadMcpStep(piece, step, error);
        if (read == McpStepRead::kSkip) continue;
        if (read == McpStepRead::kBad) return false;
        std::vector<CPoint> points;
        // Coordinates come in pairs, and the bound skips an odd one left over. All points of a
        // step are converted and checked before any of them is played. Converting per step also
        // means that a view changed by an earlier step is taken into account.
        for (std::size_t i = 0; i + 1 < step.xy.size(); i += 2) {
            const CPoint p = McpDrawingToClient(view, step.xy[i], step.xy[i + 1]);
            if (std::abs(p.x) > kStepPixelLimit || std::abs(p.y) > kStepPixelLimit) {
                error = step.kind == McpStep::kStroke ? McpStrokeMessage(piece) : McpStepMessage(piece);
                return false;
            }
            points.push_back(p);
        }
        PlayStep(step, points, mouse);
        if (pump) McpPumpMessages(step.kind == McpStep::kMove ? 30 : 60);
    }
    return true;
}

void McpPictureSize(int w, int h, int& outW, int& outH) {
    // A side of 0, as an empty frame reports, counts as 1, so the division below is never by zero.
    const double wd = std::max(w, 1), hd = std::max(h, 1);
    const double d = std::max(wd, hd);
    // Shrinks but does not enlarge: 2560 x 1600 gives a scale of 0.5 and 1280 x 800, while 800 x
    // 600 keeps its size. Both sides share one factor, so the proportions hold up to rounding.
    const double s = kPictureSide / d <= 1 ? kPictureSide / d : 1.0;
    // For a very narrow view the rounded side can reach 0, as 1 * 0.256 + 0.5 does from 5000 x 1,
    // and the minimum of 1 keeps the image valid.
    outW = std::max(1, int(wd * s + 0.5));
    outH = std::max(1, int(hd * s + 0.5));
}

std::string McpCapturePng(CCadView* view) {
    // The frame is painted first because the next line reads what the view last presented, which
    // could predate the latest edit.
    PaintNow(view, view->GetDrawing());
    const QImage& frame = view->PresentedFrame();
    int outW = 1, outH = 1;
    McpPictureSize(frame.width(), frame.height(), outW, outH);
    QImage picture;
    // A null frame has no size, so the result is a single white pixel and the caller still gets a
    // readable PNG.
    if (frame.isNull()) {
        picture = QImage(outW, outH, QImage::Format_RGB888);
        picture.fill(Qt::white);
    } else {
        picture = frame.scaled(outW, outH, Qt::IgnoreAspectRatio, Qt::SmoothTransformation)
                      .convertToFormat(QImage::Format_RGB888);
    }
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, "png");
    writer.write(picture);
    // The bytes are encoded as base64 because they travel inside a JSON string.
    return bytes.toBase64().toStdString();
}

// Adds this group of tools to the caller's list and leaves entries already there in place. The
// name given here is what a call must use to reach the handler.
void AddInterfaceToolBlocks(std::vector<McpToolBlock>& blocks) {
    blocks.push_back({"run_menu_command", RunMenuCommand});
    blocks.push_back({"add_dimension", RunAddDimension});
    blocks.push_back({"extrude", RunExtrude});
    blocks.push_back({"set_view", RunSetView});
    blocks.push_back({"zoom_to_fit", RunZoomToFit});
    blocks.push_back({"set_page", RunSetPage});
    blocks.push_back({"get_picture", RunGetPicture});
}
