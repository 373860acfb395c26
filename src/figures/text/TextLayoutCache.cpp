#include "figures/text/TextLayoutCache.h"

#include <algorithm>
#include <cmath>

#include "platform/text_editor.h"

double ScreenLengthPer100() {
    const CPoint a = CVector(0, 0, 0).ToScreenPoint();
    const CPoint b = CVector(100, 0, 0).ToScreenPoint();
    const double dx = double(b.x) - a.x, dy = double(b.y) - a.y;
    return std::sqrt(dx * dx + dy * dy);
}

double TextReferenceScale() {
    // 1440 twips an inch over 96 pixels an inch: 15 twips a pixel; a view
    // unit is a tenth of a millimetre, 96 / 254 of a pixel.
    return 100.0 * 4.4 / 15.0 / TextLayoutPixelsPerUnit();
}

double TextLayoutPixelsPerUnit() {
    return 96.0 / 254.0;
}

int ScreenDpiY() {
    // The program lays text out at 96 dpi whatever the screen (Qt's
    // device-independent pixel), so the editor never needs a zoom for it.
    static const int dpi = 96;
    return dpi > 0 ? dpi : 96;
}

void SetEditorDpiZoom(TextEditorWindow* editor, double factor) {
    if (editor == nullptr) return;
    if (factor < 1) factor = 1;
    const int n = static_cast<int>(96 * factor);
    const int d = ScreenDpiY();
    int num = 0, den = 0;
    editor->Document().GetZoom(num, den);
    const bool equal = num <= 0 || den <= 0 ? d == n : static_cast<long long>(num) * d == static_cast<long long>(n) * den;
    if (equal) return;
    if (d == n)
        editor->Document().SetZoom(0, 0);
    else
        editor->Document().SetZoom(n, d);
}

bool NearlyEqualSize(double a, double b) {
    return std::fabs(a - b) <= 0.01 * std::max(a, b) + 0.02;
}

void ProbeToDevice(const Probe& p, double x, double y, double& outX, double& outY) {
    outX = p[0].x + x * (p[1].x - p[0].x) / 1000.0 + y * (p[2].x - p[0].x) / 1000.0;
    outY = p[0].y + x * (p[1].y - p[0].y) / 1000.0 + y * (p[2].y - p[0].y) / 1000.0;
}

void DeviceToProbe(const Probe& p, double x, double y, double& outX, double& outY) {
    const double ax = (p[1].x - p[0].x) / 1000.0, ay = (p[1].y - p[0].y) / 1000.0;
    const double bx = (p[2].x - p[0].x) / 1000.0, by = (p[2].y - p[0].y) / 1000.0;
    const double dx = x - p[0].x, dy = y - p[0].y;
    const double det = ax * by - bx * ay;
    if (det == 0) {
        outX = dx;
        outY = dy;
        return;
    }
    outX = (by * dx - bx * dy) / det;
    outY = (-ay * dx + ax * dy) / det;
}
