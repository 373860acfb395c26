/*
 * Draws figures with eight fills, once with GDI and once with the Direct2D renderer, and compares
 * sampled pixels with colours worked out from the fill. RunRenderTestsIfRequested first offers the
 * run to the gates in SelfTestRunners, then calls RunRenderTests and arms the edit command tests
 * as a later step. For each cell a new figure goes through ApplyFillCase, a CaptureDC,
 * CheckCasePixels and SaveCasePng, and its result is added to the report and the CSV text. The
 * case number ties ApplyFillCase, CasePoints and FillCaseName together, so a change to a case has
 * to be made in all three.
 */
#include "selftest/RenderTests.h"

#include "app/CMainFrame.h"
#include "drawing/CDraw.h"
#include "figures/blocks/CLibS.h"
#include "figures/circles/CCercle.h"
#include "figures/images/CImage.h"
#include "figures/lines/CLine.h"
#include "figures/lines/CRectangle.h"
#include "geometry/observer_events.h"
#include "platform/format.h"
#include "platform/gdi/CDC.h"
#include "platform/render/d2d_on_dc.h"
#include "selftest/Runners.h"
#include "selftest/StartSequence.h"
#include "selftest/TestHelpers.h"
#include "selftest/TestRun.h"
#include "view/CCadView.h"

#include <QDir>
#include <QString>

#include <cmath>
#include <cstdlib>
#include <stdexcept>

namespace {
// COLORREF holds red in the lowest byte: kBlue is R 30, G 60, B 220 and kRed is R 220, G 30, B 30.
constexpr COLORREF kWhite = 0xFFFFFF;
constexpr COLORREF kBlue = 0xDC3C1E;
constexpr COLORREF kRed = 0x1E1EDC;
constexpr COLORREF kGreen = 0x3CAA1E;
// Marks of a CasePoint instead of a texel.
constexpr double kCentre = -1;
// Both marks are negative, so they cannot be mistaken for a texel index, which starts at 0.
constexpr double kOffCentre = -2;

// A texel column and row, or the same mark in both; CheckCasePixels looks for the mark in x only.
struct CasePoint {
    double x, y;
    COLORREF want;
    const char* label;
};

std::unique_ptr<CFigure> MakeRectangle() {
    auto rect = std::make_unique<CRectangle>();
    rect->SetCorners(CVector(-150, -100, 0), CVector(150, 100, 0));
    return rect;
}

std::unique_ptr<CFigure> MakeCircle() {
    return CCercle::FromCentreRadius(CVector(0, 0, 0), 100);
}

std::unique_ptr<CFigure> MakeHexagon() {
    constexpr double p = 3.14159265;
    // Corners at radius 110, every 60 degrees from (110, 0): i = 1 gives (55, 95.26), the maxY of
    // the polygon's box in RenderTestObjects. The first corner is not repeated at the end.
    std::vector<CVector> ring;
    for (int i = 0; i < 6; ++i)
        ring.emplace_back(110 * std::cos(i * p / 3), 110 * std::sin(i * p / 3), 0);
    auto line = std::make_unique<CLine>();
    BuildMeshFromPolylines(*line, {ring}, kRenderFillColour);
    return line;
}

std::unique_ptr<CFigure> MakeImage() {
    auto image = std::make_unique<CImage>();
    image->SetCorners(CVector(-150, -100, 0), CVector(150, 100, 0));
    return image;
}

std::unique_ptr<CFigure> MakeBlock() {
    auto block = std::make_unique<CLibS>();
    CRectangle rect;
    rect.SetCorners(CVector(-150, -100, 0), CVector(150, 100, 0));
    block->AddChild(&rect);
    block->Refresh();
    return block;
}

// The three texels lie well inside the round shapes too: on the circle of radius 100, texel (20,
// 20) is at (-35.94, 35.94), about 51 from the centre.
std::vector<CasePoint> CasePoints(int fillCase, COLORREF fill) {
    const auto texels = [](auto want, const char* blue, const char* red, const char* green) {
        return std::vector<CasePoint>{
            {20, 20, want(kBlue), blue}, {44, 20, want(kRed), red}, {20, 44, want(kGreen), green}};
    };
    switch (fillCase) {
    case 1: {
        const COLORREF half = BlendColour(fill, kWhite, 0.5);
        return {{kCentre, kCentre, half, "centre"}, {kOffCentre, kOffCentre, half, "off-centre"}};
    }
    case 2:
    case 3: {
        // Weight 1 wants the texel's own colour; 0.5 wants it mixed evenly with the white
        // background, so kBlue becomes about R 142, G 157, B 237.
        const double t = fillCase == 2 ? 1.0 : 0.5;
        auto points = texels([t](COLORREF c) { return BlendColour(c, kWhite, t); }, "blue texel", "red texel",
                             "green texel");
        // Nothing is drawn at this texel, so white is wanted with and without the 50%
        // transparency.
        points.push_back({32, 32, kWhite, "transparent texel"});
        return points;
    }
    case 5:
        return texels([fill](COLORREF c) { return MultiplyColour(c, fill); }, "blue texel x fill",
                      "red texel x fill", "green texel x fill");
    case 6:
        return texels([fill](COLORREF c) { return BlendColour(fill, c, 0.5); }, "blue texel half fill",
                      "red texel half fill", "green texel half fill");
    // Cases 0 and 7 end here: case 7 loads a texture as well, but only the fill colour may show.
    // Case 4 is sent to CheckTiled before this function is called.
    default:
        return {{kCentre, kCentre, fill, "centre"}, {kOffCentre, kOffCentre, fill, "off-centre"}};
    }
}

// The tiled case: at least three checker colours along 64 device pixels of
// the centre's row.
CaseResult CheckTiled(CaptureDC* capture, double cx, double cy) {
    // Tiling is judged by variety, not by exact colours: up to 16 pixels, 4 apart, are read to the
    // right of the centre, and the loop ends early at 8 colours.
    const CPoint centre = WorldToDevice(capture->DC(), cx, cy);
    std::vector<COLORREF> colours;
    for (int dx = 0; dx < 64 && colours.size() < 8; dx += 4) {
        const COLORREF pixel = DevicePixel(capture->DC(), centre.x + dx, centre.y);
        if (pixel == CLR_INVALID) continue; // off the view: no colour
        bool known = false;
        // A pixel within 10 of a recorded colour counts as that colour, so slight shading does not
        // raise the count.
        for (COLORREF c : colours)
            known = known || ColoursNear(c, pixel, 10);
        if (!known) colours.push_back(pixel);
    }
    const int count = int(colours.size());
    return {count >= 3 ? "PASS" : "FAIL", Format("%d distinct colours along 64 px", count)};
}

std::string ReplaceBlanks(std::string text) {
    for (char& c : text)
        if (c == ' ') c = '_';
    return text;
}

// The edit command tests into the render folder once the window is up, then
// the close.
void EditTestsTimerProc(const SelfTestRun& run, const std::string& folder) {
    if (run.frame) run.frame->showMaximized();
    // The view may have gone since the step was armed; the run is closed all the same.
    if (run.view) {
        RepaintViewNow(*run.view);
        RunSlot(SelfTestRunners().editCommandTests, run.view, QString::fromStdString(folder));
    }
    CloseAfterRun(run);
}
} // namespace

CVector RenderTestObject::TexelToWorld(double a, double b) const {
    // The added 0.5 hits the middle of the texel, and y runs down from maxY because rows count
    // from the top. In the rectangle's box texel (20, 20) gives x = -150 + 300 * 20.5 / 64 =
    // -53.91 and y = 100 - 200 * 20.5 / 64 = 35.94.
    return CVector(minX + (maxX - minX) * (a + 0.5) / 64, maxY - (maxY - minY) * (b + 0.5) / 64, 0);
}

const std::vector<RenderTestObject>& RenderTestObjects() {
    // The boxes are typed in by hand and must match what the make functions build, since the
    // sample points and the saved picture are derived from them.
    static const std::vector<RenderTestObject> objects = {
        {"rectangle", MakeRectangle, -150, -100, 150, 100},
        {"circle", MakeCircle, -100, -100, 100, 100},
        {"polygon", MakeHexagon, -110, -95.26, 110, 95.26},
        {"image", MakeImage, -150, -100, 150, 100},
        {"block (rectangle inside)", MakeBlock, -150, -100, 150, 100},
    };
    return objects;
}

const char* FillCaseName(int fillCase) {
    // The index is the case number. A higher kFillCaseCount without a new name here would leave a
    // null pointer in the table.
    static const char* const names[kFillCaseCount] = {"solid colour",
                                                      "colour, 50% transparency",
                                                      "texture",
                                                      "texture, 50% transparency",
                                                      "tiled texture",
                                                      "texture, multiply with fill colour",
                                                      "texture, decal at 50%",
                                                      "texture, fill colour only"};
    return fillCase >= 0 && fillCase < kFillCaseCount ? names[fillCase] : "";
}

bool FillCaseHasTexture(int fillCase) {
    return fillCase >= 2;
}

bool FillCaseIsTransparent(int fillCase) {
    return fillCase == 1 || fillCase == 3 || fillCase == 6;
}

// Works on a new figure: nothing here takes back a texture, mode or transparency set by an earlier
// case.
void ApplyFillCase(CFigure* figure, int fillCase, CDC* dc, const std::string& texturePath) {
    figure->SetColors(dc, 0, kRenderFillColour);
    if (FillCaseHasTexture(fillCase)) figure->SetFillImageFile(texturePath, dc);
    if (fillCase == 4) figure->SetFillMapping(true);
    if (fillCase == 5) figure->SetFillKind(3);
    if (fillCase == 6) figure->SetFillKind(2);
    if (fillCase == 7) figure->SetFillKind(4);
    if (FillCaseIsTransparent(fillCase)) {
        float half = 0.5f;
        // The payload points to a local variable, so it is valid only during the Update call.
        void* payload[4] = {&half, nullptr, nullptr, nullptr};
        figure->Update(events::kTransparency, payload);
    }
}

COLORREF MultiplyColour(COLORREF a, COLORREF b) {
    COLORREF result = 0;
    // Each byte is multiplied on its own and put back in its place: kBlue times the fill colour R
    // 200, G 40, B 40 gives R 23, G 9, B 34.
    for (int shift = 0; shift < 24; shift += 8)
        result |= ((a >> shift & 0xFF) * (b >> shift & 0xFF) / 255) << shift;
    return result;
}

CaseResult CheckCasePixels(CaptureDC* capture, const RenderTestObject& object, int fillCase, COLORREF fill) {
    const double cx = (object.minX + object.maxX) / 2;
    const double cy = (object.minY + object.maxY) / 2;
    if (fillCase == 4) return CheckTiled(capture, cx, cy);
    const std::vector<CasePoint> points = CasePoints(fillCase, fill);
    std::string misses;
    for (const CasePoint& point : points) {
        // The off-centre point moves by a fifth of the width and 0.15 of the height: (60, -30) on
        // the rectangle.
        CVector at = point.x == kCentre      ? CVector(cx, cy, 0)
                     : point.x == kOffCentre ? CVector(cx + 0.2 * (object.maxX - object.minX),
                                                       cy - 0.15 * (object.maxY - object.minY), 0)
                                             : object.TexelToWorld(point.x, point.y);
        const COLORREF got = capture->pixelAt(at.x, at.y);
        // CLR_INVALID is tested first because it is no colour and must not reach the comparison.
        // The loop goes on after a miss, so the detail lists all points that failed.
        if (got == CLR_INVALID)
            misses += Format("%s: got off the view want %s; ", point.label, ColourHex(point.want).c_str());
        else if (!ColoursNear(got, point.want, 24))
            misses += Format("%s: got %s want %s; ", point.label, ColourHex(got).c_str(),
                             ColourHex(point.want).c_str());
    }
    if (!misses.empty()) return {"FAIL", misses};
    return {"PASS", Format("%d points ok", int(points.size()))};
}

void SaveCasePng(const CaptureDC& capture, const std::string& path, const RenderTestObject& object) {
    SaveCapturePng(capture, path, object.minX, object.minY, object.maxX, object.maxY);
}

// The block's case 3 drawn with GDI gives "block_3_gdi.png". Objects need different first five
// characters, or their pictures get the same path.
std::string CasePngPath(const std::string& folder, const std::string& prefix, const char* objectName,
                        int fillCase, const char* renderer) {
    // The folder is the user's and keeps its blanks.
    const std::string name = Format("%s%.5s_%d_%s.png", prefix.c_str(), objectName, fillCase, renderer);
    return RunFile(folder, ReplaceBlanks(name));
}

std::string CsvQuoted(const std::string& text) {
    std::string quoted = "\"";
    for (char c : text) {
        if (c == '"') quoted += '"';
        quoted += c;
    }
    return quoted + "\"";
}

void RunRenderTests(CCadView& view, const std::string& folder, const std::vector<RenderTestObject>& objects) {
    const std::string texture = RunFile(folder, "texture_checker.png");
    EnsureCheckerTexture(texture);
    // The last argument replaces a value already set, and the setting stays for the rest of the
    // process.
    setenv("ORVOCAD_RENDERER", "d2d", 1);
    vrk::D2DRenderer* renderer = GetD2DRenderer();
    std::unique_ptr<CDC> dc = view.GetPreparedDC();

    std::string report =
        "# Render tests: colour, texture, transparency\r\n\r\n"
        "Each object gets its fill through the UI's own calls (colour toolbar: setLcolor; "
        "pattern buttons: setTexture; Transparency dialog: the \"Transparency\" notification "
        "at 50%), is drawn with GDI and with Direct2D, and pixels are checked against the "
        "intended result on a white background.\r\n\r\n"
        "| Object | Case | GDI | Direct2D |\r\n| --- | --- | --- | --- |\r\n";
    std::string csv = "object,case,renderer,status,detail\r\n";
    int passed[2] = {0, 0}, run[2] = {0, 0};
    static const char* const kRendererNames[2] = {"GDI", "Direct2D"};
    static const char* const kRendererTags[2] = {"gdi", "d2d"};
    for (const RenderTestObject& object : objects) {
        for (int fillCase = 0; fillCase < kFillCaseCount; ++fillCase) {
            std::string cells[2];
            for (int j = 0; j < 2; ++j) {
                CaseResult result;
                try {
                    // Each renderer gets its own new figure, so nothing left in a figure by the
                    // GDI drawing can affect the second one.
                    std::unique_ptr<CFigure> figure = object.make();
                    if (!figure) throw std::runtime_error("no figure");
                    ApplyFillCase(figure.get(), fillCase, dc.get(), texture);
                    CaptureDC capture(view, dc.get());
                    const bool all = DrawFigureForTest(figure.get(), capture.DC(), j == 1, renderer);
                    result = CheckCasePixels(&capture, object, fillCase, kRenderFillColour);
                    // A fallback does not change the status. The note is in the CSV for every such
                    // cell, but in the report only when the cell did not pass.
                    if (j == 1 && !all) result.detail = "(drawn by GDI fallback) " + result.detail;
                    SaveCasePng(capture, CasePngPath(folder, "", object.name, fillCase, kRendererTags[j]),
                                object);
                } catch (...) {
                    // One failing cell does not stop the run: it counts as run but not passed. A
                    // failure while saving the picture also replaces a result already found.
                    result = {"ERROR", "exception while drawing"};
                }
                ++run[j];
                if (result.status == "PASS") ++passed[j];
                cells[j] = result.status == "PASS" ? "PASS" : result.status + ": " + result.detail;
                csv += Format("%s,%s,%s,%s,", object.name, FillCaseName(fillCase), kRendererNames[j],
                              result.status.c_str()) +
                       CsvQuoted(result.detail) + "\r\n";
            }
            report += Format("| %s | %s | %s | %s |\r\n", object.name, FillCaseName(fillCase),
                             cells[0].c_str(), cells[1].c_str());
        }
    }
    report +=
        Format("\r\nGDI: %d of %d pass. Direct2D: %d of %d pass.\r\n", passed[0], run[0], passed[1], run[1]);
    dc.reset();
    WriteTextFile(report, RunFile(folder, "report.md"));
    WriteTextFile(csv, RunFile(folder, "results.csv"));
}

bool RunRenderTestsIfRequested(const SelfTestRun& run) {
    const SelfTestRunnerSlots& runners = SelfTestRunners();
    // The gates are asked even when the render tests were not requested; the first one that
    // answers true takes over the run.
    for (SelfTestGate gate : {runners.roundTripGate, runners.performanceGate, runners.printGate})
        if (gate && gate(run)) return true;
    const std::string folder = RunVariable("ORVOCAD_RUN_RENDER_TESTS");
    if (folder.empty()) return false;
    QDir().mkpath(QString::fromStdString(folder));
    if (run.view) RunRenderTests(*run.view, folder);
    // The folder is captured by value because the step runs after this function has returned. It
    // is armed without a view too, so the program still closes.
    ArmRunStep(run, 1500, [folder](const SelfTestRun& live) { EditTestsTimerProc(live, folder); });
    return true;
}
