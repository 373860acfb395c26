// The colour chooser's geometry and painting. Shapes are drawn antialiased
// with pixel centres on whole coordinates (the painter is moved by half a
// pixel for them), so a 1-pixel outline at a whole coordinate covers one row
// of pixels; texts and the gradients sit on the pixel grid.

#include "dialogs/CColourPickerWnd.h"

#include "ui/UiPaint.h"
#include "ui/UiTheme.h"

#include <QFontMetrics>
#include <QPainter>
#include <QPainterPath>
#include <algorithm>
#include <cmath>

namespace {
QColor Qc(COLORREF c, int alpha = 255) { return ToGdiColor(c, alpha); }

QString Text(const char* text) { return QString::fromLatin1(text); }

// Every pixel of the rectangle from the colour function of (fx, fy), each 0
// to 1 across the rectangle (0 along a side below 2 pixels), recomputed on
// every call.
template <typename F>
void FillGradientRect(QPainter& painter, const CRect& r, F colourAt) {
    // Rectangles are half-open: right and bottom lie one past the last pixel, so the differences
    // are the pixel counts. An empty rectangle draws nothing.
    const int w = r.right - r.left, h = r.bottom - r.top;
    if (w <= 0 || h <= 0)
        return;
    QImage image(w, h, QImage::Format_RGB32);
    for (int k = 0; k < h; ++k) {
        auto* row = reinterpret_cast<QRgb*>(image.scanLine(k));
        // Dividing by h - 1 makes the last row exactly 1. A single row would divide by zero, so it
        // takes 0.
        const double fy = h < 2 ? 0.0 : double(k) / double(h - 1);
        for (int j = 0; j < w; ++j) {
            const double fx = w < 2 ? 0.0 : double(j) / double(w - 1);
            const COLORREF c = colourAt(fx, fy);
            // COLORREF keeps red in its lowest byte while QRgb keeps blue there, so the channels
            // are repacked one by one instead of copying the value.
            row[j] = qRgb(GetRValue(c), GetGValue(c), GetBValue(c));
        }
    }
    painter.drawImage(r.left, r.top, image);
}

// The shapes' painter state: antialiased, pixel centres on whole coordinates.
class ShapeScope {
public:
    // The constructor saves the painter and the destructor restores it, so a pen or brush set
    // after the scope starts is undone with it. Text or gradients drawn inside a live scope would
    // be shifted by half a pixel.
    explicit ShapeScope(QPainter& painter) : m_painter(painter) {
        m_painter.save();
        m_painter.setRenderHint(QPainter::Antialiasing, true);
        m_painter.translate(0.5, 0.5);
    }
    ~ShapeScope() { m_painter.restore(); }
    // A copy would call restore() a second time for one save(), so copying is ruled out.
    ShapeScope(const ShapeScope&) = delete;
    ShapeScope& operator=(const ShapeScope&) = delete;

private:
    QPainter& m_painter;
};

void Outline(QPainter& painter, const CRect& r, COLORREF border) {
    ShapeScope shapes(painter);
    painter.setPen(QPen(Qc(border), 1.0));
    painter.setBrush(Qt::NoBrush);
    // One is taken off width and height because the pen runs along pixel centres. A rectangle from
    // 16 to 272 gets its lines on 16 and 271, both inside it.
    painter.drawRect(QRectF(r.left, r.top, r.right - r.left - 1, r.bottom - r.top - 1));
}

QRect Qr(const CRect& r) { return QRect(r.left, r.top, r.right - r.left, r.bottom - r.top); }

// Uses whatever font the caller has set last and leaves the painter's pen in the text colour.
void DrawText(QPainter& painter, const CRect& r, int flags, const QString& text, COLORREF colour) {
    painter.setPen(Qc(colour));
    painter.drawText(Qr(r), flags | Qt::TextSingleLine, text);
}
} // namespace

// Tells how far v lies between lo and hi, limited to 0 .. 1, so a drag beyond the end of a bar
// stays at that end. An empty or reversed range gives 0 and avoids the division.
double GradientFraction(double v, double lo, double hi) {
    const double f = lo < hi ? (v - lo) / (hi - lo) : 0.0;
    return std::clamp(f, 0.0, 1.0);
}

COLORREF LerpColour(COLORREF a, COLORREF b, double t) {
    // Adding 0.5 before truncation rounds to the nearest whole number: halfway between 0 and 255
    // is 127.5, which becomes 128.
    const auto mix = [t](int x, int y) { return int(std::trunc(x * (1.0 - t) + y * t + 0.5)); };
    return RGB(mix(GetRValue(a), GetRValue(b)), mix(GetGValue(a), GetGValue(b)), mix(GetBValue(a), GetBValue(b)));
}

COLORREF CheckerColour(int x, int y, int cell) {
    if (cell <= 0)
        return RGB(255, 255, 255);
    // Adjoining squares differ by one in the sum, so odd and even alternate. With a cell of 5, x =
    // 7 and y = 0 give 1 + 0, an odd sum and thus grey. The check above keeps a zero cell out of
    // the division.
    return (x / cell + y / cell) % 2 != 0 ? RGB(0xCC, 0xCC, 0xCC) : RGB(0xFF, 0xFF, 0xFF);
}

// ---- Geometry ---------------------------------------------------------------------

int CColourPickerWnd::ColumnLeft() const { return HasOpacity() ? Scale(356) : Scale(324); }
// At scale 1 the column runs from 356 to 584 with the opacity bar and from 324 to 552 without it,
// 228 wide both times. A change to one of the widths in ClientArea needs the matching change in
// ColumnLeft.
int CColourPickerWnd::ColumnRight() const { return ClientArea().right - Scale(16); }

CRect CColourPickerWnd::ClientArea() const {
    return {0, 0, HasOpacity() ? Scale(600) : Scale(568), Scale(392)};
}
CRect CColourPickerWnd::SquareRect() const { return Sq(16, 16, 272, 272); }
CRect CColourPickerWnd::HueRect() const { return Sq(284, 16, 304, 272); }
// Without opacity the rectangle is empty; the painting and mouse code ask HasOpacity() before they
// use it.
CRect CColourPickerWnd::OpacityRect() const { return HasOpacity() ? Sq(316, 16, 336, 272) : CRect{}; }
CRect CColourPickerWnd::NewSwatchRect() const {
    const int l = ColumnLeft(), r = ColumnRight();
    // The right edge is the same expression as the left edge of CurrentSwatchRect, so the two
    // swatches meet without a gap or overlap at any scale.
    return {l, Scale(16), (l + r) / 2, Scale(60)};
}
CRect CColourPickerWnd::CurrentSwatchRect() const {
    const int l = ColumnLeft(), r = ColumnRight();
    return {(l + r) / 2, Scale(16), r, Scale(60)};
}
CRect CColourPickerWnd::TabRect(int i) const {
    // The whole-number division can leave a pixel or two unused at the right end of the column,
    // but neighbouring tabs still share an edge.
    const int l = ColumnLeft(), w = (ColumnRight() - l) / TabCount();
    return {l + i * w, Scale(84), l + (i + 1) * w, Scale(108)};
}
CRect CColourPickerWnd::TrackRect(int row) const {
    // Rows are 34 scaled units apart. At scale 1 row 0 spans 124 to 138 and its edit 119 to 143,
    // so both are centred on 131; moving one means moving the other.
    return {ColumnLeft() + Scale(22), Scale(124) + Scale(34) * row, ColumnRight() - Scale(58),
            Scale(138) + Scale(34) * row};
}
CRect CColourPickerWnd::EditRect(int row) const {
    return {ColumnRight() - Scale(48), Scale(119) + Scale(34) * row, ColumnRight(), Scale(143) + Scale(34) * row};
}
CRect CColourPickerWnd::RowLabelRect(int row) const {
    const CRect t = TrackRect(row);
    return {ColumnLeft(), t.top - Scale(5), ColumnLeft() + Scale(18), t.bottom + Scale(5)};
}
CRect CColourPickerWnd::CmykNoteRect() const {
    // Hangs below the fourth row, which only CMYK fills. At scale 1 that track ends at 240, so the
    // note takes 246 to 262 and stays clear of the hex row at 276.
    const int bottom = TrackRect(3).bottom;
    return {ColumnLeft(), bottom + Scale(6), ColumnRight(), bottom + Scale(22)};
}
CRect CColourPickerWnd::HexEditRect() const {
    return {ColumnLeft() + Scale(34), Scale(276), ColumnLeft() + Scale(108), Scale(300)};
}
CRect CColourPickerWnd::HexLabelRect() const {
    return {ColumnLeft(), Scale(276), HexEditRect().left - Scale(4), Scale(300)};
}
CRect CColourPickerWnd::OpacityEditRect() const {
    return {ColumnRight() - Scale(48), Scale(276), ColumnRight(), Scale(300)};
}
CRect CColourPickerWnd::OpacityLabelRect() const {
    return {HexEditRect().right + Scale(8), Scale(276), OpacityEditRect().left - Scale(6), Scale(300)};
}
CRect CColourPickerWnd::RecentChipRect(int i) const {
    // Chips are 18 wide on a step of 22, which leaves 4 between them. Painting and clicking both
    // stop at 12 chips, the last one starting at 258 at scale 1.
    const int left = Scale(16) + Scale(22) * i;
    return {left, Scale(296), left + Scale(18), Scale(314)};
}
CRect CColourPickerWnd::ButtonRect(int i) const {
    const int r = ColumnRight();
    switch (i) {
    case kButtonPick: return Sq(16, 340, 148, 368);
    case kButtonByLayer: return Sq(156, 340, 272, 368);
    case kButtonOk: return {r - Scale(196), Scale(340), r - Scale(104), Scale(368)};
    default: return {r - Scale(92), Scale(340), r, Scale(368)};
    }
}

int CColourPickerWnd::HitTestButtons(CPoint p) const {
    for (int i = 0; i < 4; ++i) {
        // "By layer" is not painted when it is not offered, so its place must not react to the
        // mouse either.
        if (i == kButtonByLayer && !m_request.offerByLayer)
            continue;
        if (RectContains(ButtonRect(i), p.x, p.y))
            return i;
    }
    // No button has the index -1, so the same value serves as "nothing hovered" in m_hover.
    return -1;
}

// ---- Painting -------------------------------------------------------------------------

QImage CColourPickerWnd::PaintToImage() {
    const CRect client = ClientArea();
    // The size is held to at least 1 by 1, since a QImage without pixels cannot be painted on.
    QImage back(std::max(1, client.right), std::max(1, client.bottom), QImage::Format_RGB32);
    QPainter painter(&back);
    Paint(painter);
    return back;
}

void CColourPickerWnd::paintEvent(QPaintEvent*) {
    // The whole window is composed off screen and copied in one step. Create turns off Qt's own
    // background erasing, so this image has to cover the full client area.
    m_presented = PaintToImage();
    QPainter screen(this);
    screen.drawImage(0, 0, m_presented);
}

void CColourPickerWnd::PaintBarMarker(QPainter& painter, const CRect& bar, double fraction) const {
    const double width = bar.right - bar.left;
    // Fraction 0 falls on the bar's first row and 1 on its last, bottom - 1. This matches DragTo,
    // which measures the mouse against the same two rows.
    const double y = bar.top + fraction * (bar.bottom - bar.top - 1);
    ShapeScope shapes(painter);
    painter.setBrush(Qt::NoBrush);
    // A dark translucent frame goes around the white one, so that the marker stands out on light
    // and dark colours alike.
    painter.setPen(QPen(QColor(0, 0, 0, 170), 1.0));
    painter.drawRect(QRectF(bar.left - Scale(3) - 1, y - Scale(3) - 1, width + Scale(6) + 1, Scale(6) + 2));
    painter.setPen(QPen(Qt::white, 2.4 * m_scale));
    painter.drawRect(QRectF(bar.left - Scale(3), y - Scale(3), width + Scale(6) - 1, Scale(6)));
}

void CColourPickerWnd::PaintSwatch(QPainter& painter, const CRect& r, COLORREF colour, int opacity) const {
    // A negative or full opacity needs no checkerboard, so the swatch is one plain fill.
    if (opacity < 0 || opacity >= 100) {
        painter.fillRect(Qr(r), Qc(colour));
        return;
    }
    const int cell = std::max(1, Scale(6));
    for (int y = r.top; y < r.bottom; y += cell)
        for (int x = r.left; x < r.right; x += cell) {
            // The squares at the right and bottom are cut to what is left, so the pattern does not
            // run past the swatch.
            const QRect square(x, y, std::min(cell, r.right - x), std::min(cell, r.bottom - y));
            // Coordinates count from the swatch's own corner, so the pattern starts with a white
            // square wherever the swatch lies.
            painter.fillRect(square, Qc(CheckerColour(x - r.left, y - r.top, cell)));
        }
    ShapeScope shapes(painter);
    // Percent becomes an alpha of 0 .. 255 in whole numbers: 50 gives 12750 / 100 = 127. The
    // colour is then blended over the checkerboard just drawn, so this has to come last.
    painter.fillRect(QRectF(r.left, r.top, r.right - r.left, r.bottom - r.top), Qc(colour, opacity * 255 / 100));
}

void CColourPickerWnd::PaintPickerButton(QPainter& painter, const CRect& r, const QString& text, int index,
                                         bool isDefault, bool isSelected) const {
    const UiTheme& theme = GetUiTheme();
    // This is the diameter of the corner arcs, so the corner radius is 6 scaled units.
    const double d = 2.0 * Scale(6);
    const double x = r.left, y = r.top, w = r.right - r.left - 1, h = r.bottom - r.top - 1;
    QPainterPath path;
    // The four arcs go clockwise from the top left corner. Only the first starts a new figure; the
    // straight sides come from joining one arc to the next, and closeSubpath adds the left side.
    AddClockwiseArc(path, QRectF(x, y, d, d), 180, 90, true);
    AddClockwiseArc(path, QRectF(x + w - d, y, d, d), 270, 90, false);
    AddClockwiseArc(path, QRectF(x + w - d, y + h - d, d, d), 0, 90, false);
    AddClockwiseArc(path, QRectF(x, y + h - d, d, d), 90, 90, false);
    path.closeSubpath();
    // The first matching state wins: default, then selected, then hovered. The default button
    // therefore looks the same under the mouse.
    const COLORREF fill = isDefault    ? theme.accent
                          : isSelected ? theme.accentBack
                          : index == m_hover ? theme.hoverBack
                                             : theme.surface;
    {
        // The block ends the scope before the text is drawn, which takes the painter back to the
        // pixel grid.
        ShapeScope shapes(painter);
        painter.fillPath(path, Qc(fill));
        painter.strokePath(path, QPen(Qc(isDefault || isSelected ? theme.accent : theme.border), 1.0));
    }
    const COLORREF ink = isDefault ? RGB(255, 255, 255) : isSelected ? theme.accent : theme.text;
    DrawText(painter, r, Qt::AlignCenter, text, ink);
}

void CColourPickerWnd::Paint(QPainter& painter) {
    const UiTheme& theme = GetUiTheme();
    const CRect client = ClientArea();
    // 1. The background.
    painter.fillRect(Qr(client), Qc(theme.window));
    painter.setFont(m_normalFont);

    // 2. The saturation/value square and its marker.
    const CRect square = SquareRect();
    const double hue = m_hue;
    // Saturation grows to the right and value grows upwards, hence 1 - fy: the top right corner is
    // the pure hue, the left edge is grey and the bottom edge is black.
    FillGradientRect(painter, square, [hue](double fx, double fy) { return HsvToRgb(hue, fx, 1.0 - fy); });
    Outline(painter, square, theme.border);
    {
        // The inverse of DragTo's mapping: saturation 1 lands on the last column and value 1 on
        // the top row, so the ring sits where the mouse set it.
        const double x = square.left + m_saturation * (square.right - square.left - 1);
        const double y = square.top + (1.0 - m_value) * (square.bottom - square.top - 1);
        const double r = Scale(7);
        ShapeScope shapes(painter);
        painter.setBrush(Qt::NoBrush);
        painter.setPen(QPen(QColor(0, 0, 0, 160), 1.0));
        painter.drawEllipse(QRectF(x - r - 1.5, y - r - 1.5, 2 * r + 3, 2 * r + 3));
        painter.setPen(QPen(Qt::white, 2.2 * m_scale));
        painter.drawEllipse(QRectF(x - r, y - r, 2 * r, 2 * r));
    }

    // 3. The hue bar.
    const CRect hueBar = HueRect();
    // The factor 359.999 is the one DragTo uses, so the bar shows at each height the hue that a
    // click there gives. It stays just below the full turn.
    FillGradientRect(painter, hueBar, [](double, double fy) { return HsvToRgb(359.999 * fy, 1.0, 1.0); });
    Outline(painter, hueBar, theme.border);
    PaintBarMarker(painter, hueBar, m_hue / 360.0);

    // 4. The opacity bar: the colour opaque at the top, fading into a checkerboard.
    if (HasOpacity()) {
        const CRect bar = OpacityRect();
        const int w = bar.right - bar.left, h = bar.bottom - bar.top, cell = Scale(5);
        const COLORREF colour = m_colour;
        // The fractions are turned back into pixel offsets for the checkerboard. The weight 1 - fy
        // makes the top row the plain colour and the bottom row the bare pattern.
        FillGradientRect(painter, bar, [=](double fx, double fy) {
            return LerpColour(CheckerColour(int(fx * (w - 1)), int(fy * (h - 1)), cell), colour, 1.0 - fy);
        });
        Outline(painter, bar, theme.border);
        // The bar runs downwards from 100 percent, so an opacity of 100 puts the marker on the top
        // row.
        PaintBarMarker(painter, bar, 1.0 - m_opacity / 100.0);
    }

    // 5. The swatches and their labels.
    const CRect fresh = NewSwatchRect(), current = CurrentSwatchRect();
    PaintSwatch(painter, fresh, m_colour, m_opacity);
    // Shows the values the dialog was opened with. m_request is written back only after an
    // accepted run, so this half stays fixed while the user tries colours.
    PaintSwatch(painter, current, m_startColour, m_request.opacity);
    // One frame spans both swatches, which share their middle edge.
    Outline(painter, {fresh.left, fresh.top, current.right, current.bottom}, theme.border);
    painter.setFont(m_smallFont);
    DrawText(painter, {fresh.left, fresh.bottom + 2, fresh.right, fresh.bottom + 18}, Qt::AlignLeft | Qt::AlignTop,
             Text(m_byLayer ? "New (by layer)" : "New"), theme.textMuted);
    DrawText(painter, {current.left, current.bottom + 2, current.right, current.bottom + 18},
             Qt::AlignRight | Qt::AlignTop, Text("Current"), theme.textMuted);

    // 6. The tabs.
    painter.setFont(m_normalFont);
    // m_tab indexes this table and kLabels, so their order must stay that of the tab constants,
    // and TabCount() may not exceed three.
    static const char* const kTabNames[] = {"RGB", "HSB", "CMYK"};
    for (int i = 0; i < TabCount(); ++i) {
        const CRect t = TabRect(i);
        const bool selected = i == m_tab;
        DrawText(painter, t, Qt::AlignCenter, Text(kTabNames[i]), selected ? theme.accent : theme.textMuted);
        const int barHeight = selected ? Scale(2) : 1;
        // Both line heights are measured up from the tab's bottom, so the thick selected line and
        // the thin ones end on the same row.
        painter.fillRect(QRect(t.left, t.bottom - barHeight, t.right - t.left, barHeight),
                         Qc(selected ? theme.accent : theme.border));
    }

    // 7. The rows: label, gradient track and thumb.
    static const char* const kLabels[3][4] = {{"R", "G", "B", ""}, {"H", "S", "B", ""}, {"C", "M", "Y", "K"}};
    for (int i = 0; i < FieldCount(); ++i) {
        DrawText(painter, RowLabelRect(i), Qt::AlignLeft | Qt::AlignVCenter, Text(kLabels[m_tab][i]), theme.text);
        const CRect track = TrackRect(i);
        const double max = FieldMax(i);
        // Each track previews the result of moving its own field while the others stay. The tracks
        // thus change with the current colour and are computed anew on every paint.
        FillGradientRect(painter, track, [this, i, max](double fx, double) { return ColourWithField(i, fx * max); });
        Outline(painter, track, theme.border);
        // With the opacity bar at scale 1 the track runs from 378 to 526, so red 128 sits at 378 +
        // 128 / 255 * 147, about 451.8. FieldMax never returns 0, so the division holds.
        const double x = track.left + (double(FieldValue(i)) / max) * (track.right - track.left - 1);
        const double y = (track.top + track.bottom) / 2;
        const double r = Scale(7);
        // The scope lives for one pass of the loop. Its restore puts the painter back on the pixel
        // grid before the next row's label and gradient.
        ShapeScope shapes(painter);
        painter.setPen(Qt::NoPen);
        painter.setBrush(Qt::white);
        painter.drawEllipse(QRectF(x - r, y - r, 2 * r, 2 * r));
        painter.setBrush(Qt::NoBrush);
        painter.setPen(QPen(QColor(0, 0, 0, 170), 1.2));
        painter.drawEllipse(QRectF(x - r, y - r, 2 * r, 2 * r));
        painter.setPen(Qt::NoPen);
        // The inner disc has the current colour and is 3 scaled units smaller all round, which
        // leaves the white disc visible as a ring.
        painter.setBrush(Qc(ColourWithField(i, FieldValue(i))));
        painter.drawEllipse(QRectF(x - r + Scale(3), y - r + Scale(3), 2 * r - Scale(6), 2 * r - Scale(6)));
    }

    // 8. The CMYK note.
    if (m_tab == kTabCmyk) {
        painter.setFont(m_smallFont);
        const CRect note = CmykNoteRect();
        const QString text = Text(m_cmykExact ? "Kept exactly for print (PDF in CMYK)" : "Converted from the screen colour");
        // The note is cut with an ellipsis, measured in the same small font it is drawn with, so
        // it cannot run out of the column.
        DrawText(painter, note, Qt::AlignLeft | Qt::AlignVCenter,
                 QFontMetrics(m_smallFont).elidedText(text, Qt::ElideRight, note.right - note.left), theme.textMuted);
    }

    // 9. "Hex" and "Opacity".
    painter.setFont(m_normalFont);
    DrawText(painter, HexLabelRect(), Qt::AlignLeft | Qt::AlignVCenter, Text("Hex"), theme.text);
    if (HasOpacity())
        DrawText(painter, OpacityLabelRect(), Qt::AlignRight | Qt::AlignVCenter, Text("Opacity"), theme.text);

    // 10. The recent colours.
    painter.setFont(m_smallFont);
    DrawText(painter, Sq(16, 278, 272, 294), Qt::AlignLeft | Qt::AlignTop, Text("Recent colours"), theme.textMuted);
    const std::vector<COLORREF>& recent = LoadRecentColours();
    if (recent.empty())
        DrawText(painter, Sq(16, 296, 336, 314), Qt::AlignLeft | Qt::AlignVCenter,
                 Text("(the colours you pick appear here)"), theme.textMuted);
    // The limit of 12 must match the click loop in OnLButtonDown, or chips could be seen but not
    // clicked, or the reverse.
    for (std::size_t i = 0; i < recent.size() && i < 12; ++i) {
        const CRect chip = RecentChipRect(int(i));
        const QRectF circle(chip.left, chip.top, chip.right - chip.left, chip.bottom - chip.top);
        ShapeScope shapes(painter);
        painter.setPen(Qt::NoPen);
        painter.setBrush(Qc(recent[i]));
        painter.drawEllipse(circle);
        painter.setBrush(Qt::NoBrush);
        painter.setPen(QPen(Qc(theme.border), 1.0));
        painter.drawEllipse(circle);
    }

    // 11. The buttons.
    painter.setFont(m_normalFont);
    // While a screen colour is being picked the button is drawn as selected and its text tells the
    // user what to do next.
    PaintPickerButton(painter, ButtonRect(kButtonPick), Text(m_picking ? "Click a colour..." : "Pick from screen"),
                      kButtonPick, false, m_picking);
    if (m_request.offerByLayer)
        PaintPickerButton(painter, ButtonRect(kButtonByLayer), Text("By layer"), kButtonByLayer, false, m_byLayer);
    PaintPickerButton(painter, ButtonRect(kButtonOk), Text("OK"), kButtonOk, true, false);
    PaintPickerButton(painter, ButtonRect(kButtonCancel), Text("Cancel"), kButtonCancel, false, false);
}
