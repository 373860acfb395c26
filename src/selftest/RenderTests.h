#pragma once
// The render tests: with ORVOCAD_RUN_RENDER_TESTS naming a folder, five kinds
// of figure take each of eight fills through their own operations, are drawn
// alone into captures with the device context ("GDI") and with the
// antialiased renderer ("Direct2D"), and pixels are checked against what the
// fill should give. "report.md", "results.csv" and one picture per cell go
// into the folder; the edit command tests follow, then the program closes.
// The same figures, fills and pixel rules serve the UI run.

#include "geometry/CVector.h"
#include "platform/gdi/gdi_types.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

class CaptureDC;
class CCadView;
class CDC;
class CFigure;

// The fill colour of the runs (R 200, G 40, B 40).
inline constexpr COLORREF kRenderFillColour = 0x2828C8;
inline constexpr int kFillCaseCount = 8;

struct RenderTestObject {
    const char* name;
    std::function<std::unique_ptr<CFigure>()> make;
    // The area the pixel rules sample, drawing millimetres.
    double minX, minY, maxX, maxY;

    // The centre of texel (column a, row b) of a 64 x 64 grid over the box;
    // row 0 is the top.
    CVector TexelToWorld(double a, double b) const;
};

// Rectangle, circle, hexagon, image frame and a block holding a rectangle.
const std::vector<RenderTestObject>& RenderTestObjects();
// "solid colour" ... "texture, fill colour only".
const char* FillCaseName(int fillCase);
bool FillCaseHasTexture(int fillCase);
bool FillCaseIsTransparent(int fillCase);

// Gives the figure the case's fill through its own operations: colours,
// texture file, tiling, texture mode and the "Transparency" notification.
void ApplyFillCase(CFigure* figure, int fillCase, CDC* dc, const std::string& texturePath);

struct CaseResult {
    std::string status; // "PASS", "FAIL" or "ERROR"
    std::string detail;
};

// The case's pixels of the object in the capture against the fill colour.
CaseResult CheckCasePixels(CaptureDC* capture, const RenderTestObject& object, int fillCase, COLORREF fill);
// Channel by channel a times b over 255 (integer division).
COLORREF MultiplyColour(COLORREF a, COLORREF b);
// The picture of the object's box in the capture.
void SaveCasePng(const CaptureDC& capture, const std::string& path, const RenderTestObject& object);
// A cell's picture in the folder: prefix, the first five characters of the
// object's name, the case and the renderer, blanks of the name turned to "_".
std::string CasePngPath(const std::string& folder, const std::string& prefix, const char* objectName,
                        int fillCase, const char* renderer);
// A CSV field in double quotes, a quote inside doubled.
std::string CsvQuoted(const std::string& text);

// The whole render run over the objects into the folder (which must exist);
// the view's drawing is not touched.
void RunRenderTests(CCadView& view, const std::string& folder,
                    const std::vector<RenderTestObject>& objects = RenderTestObjects());
