// The device context's text: its font in device pixels, TextOut, extents,
// metrics and DrawText.
#include "platform/gdi/CDC.h"

#include "platform/font_faces.h"
#include "platform/gdi/CDCInternal.h"
#include "platform/text.h"

#include <QFont>
#include <QFontMetricsF>
#include <algorithm>
#include <cmath>

using namespace cdc_detail;

// ---- Fonts and text of the implementation ----------------------------------------------

QFont CDC::Impl::MakeFont() const {
    // The font comes out in device pixels, so text drawn with it needs no further mapping scale.
    // Callers build it anew from the selected LOGFONT and the current scales, and nothing is
    // cached here.
    const LOGFONT& lf = s.font.logFont;
    QFont font(QString::fromStdString(Cp1252ToUtf8(InstalledFontFace(lf.lfFaceName))));
    // A weight of 0 means "don't care" and becomes FW_NORMAL; the clamp keeps the rest inside the
    // 1 to 1000 that QFont accepts.
    font.setWeight(QFont::Weight(std::clamp(lf.lfWeight == 0 ? FW_NORMAL : lf.lfWeight, 1, 1000)));
    font.setItalic(lf.lfItalic != 0);
    font.setUnderline(lf.lfUnderline != 0);
    font.setStrikeOut(lf.lfStrikeOut != 0);
    font.setKerning(false);
    const double height = lf.lfHeight == 0 ? 16.0 : std::abs(lf.lfHeight * ScaleY());
    // A negative height is already the em height, so -11 at scale 1 gives 11 pixels with no
    // probing.
    double em = height;
    if (lf.lfHeight >= 0) {
        // A positive height is the cell height: ascent plus descent.
        QFont probe = font;
        // The probe is large so that metric rounding hardly matters. If ascent plus descent is
        // 1250 at 1000 pixels, a 16 pixel cell needs an em of 16 * 1000 / 1250 = 12.8, set as 13.
        probe.setPixelSize(1000);
        const QFontMetricsF m(probe);
        const double cell = m.ascent() + m.descent();
        if (cell > 0) em = height * 1000.0 / cell;
    }
    font.setPixelSize(std::clamp(RoundHalfUp(em), 1, 16384));
    if (lf.lfWidth != 0) {
        // The average width depends on the size, so this has to follow setPixelSize. Stretch is a
        // percentage: an average of 6 with 9 wanted gives 150.
        const double average = QFontMetricsF(font).averageCharWidth();
        const double wanted = DeviceLength(lf.lfWidth);
        if (average > 0) font.setStretch(std::clamp(RoundHalfUp(100.0 * wanted / average), 1, 4000));
    }
    return font;
}

bool CDC::Impl::TextOut(int x, int y, const QString& text) {
    QImage* image = Target();
    if (!image) return false;
    const QFont font = MakeFont();
    const QFontMetricsF m(font);
    const double advance = m.horizontalAdvance(text);
    // Rounded just as in TextExtent, so the opaque background is as high as the extent reported to
    // callers.
    const double ascent = std::round(m.ascent()), descent = std::round(m.descent());
    const unsigned align = s.textAlign;
    double dx = 0;
    // TA_CENTER contains the TA_RIGHT bit, and TA_BASELINE the TA_BOTTOM bit, so the whole mask is
    // compared first; testing TA_RIGHT first would take centred text for right-aligned.
    if ((align & TA_CENTER) == TA_CENTER)
        dx = -advance / 2;
    else if (align & TA_RIGHT)
        dx = -advance;
    // The baseline is an offset down from the reference point. With ascent 12 and descent 3 it is
    // 12 for top, 0 for baseline and -3 for bottom, where the cell then runs from -15 to 0.
    double baseline = ascent; // TA_TOP
    if ((align & TA_BASELINE) == TA_BASELINE)
        baseline = 0;
    else if (align & TA_BOTTOM)
        baseline = -descent;
    // The glyphs are laid out in page space at the reference point; the
    // world transform then scales, turns and shears them as it does lines.
    const QPointF page = PageToDev(QPointF(x, y));
    const QPoint origin(DevClamp(page.x()), DevClamp(page.y()));
    QTransform t;
    t.translate(origin.x(), origin.y());
    // Escapement counts tenths of a degree counter-clockwise, while QTransform turns clockwise
    // with y down, hence the minus: 900 makes the text run upwards. A point is rotated about the
    // reference point first, then moved there, and last goes through the world transform.
    t.rotate(-s.font.logFont.lfEscapement / 10.0);
    t = t * WorldOnDevice();
    const QRectF cell(dx, baseline - ascent, advance, ascent + descent);
    // The margin takes in ink that reaches a little past the advance cell, such as an italic
    // overhang.
    const QRectF bounds = t.mapRect(cell).adjusted(-2, -2, 2, 2);
    const QRect area = Area(bounds);
    // Text wholly outside the drawable area counts as drawn.
    if (area.isEmpty()) return true;
    Paint(*image, area, [&](QPainter& p) {
        p.setTransform(t);
        if (s.bkMode == OPAQUE) p.fillRect(cell, ToQColor(s.bkColour));
        p.setFont(font);
        p.setPen(ToQColor(s.textColour));
        p.drawText(QPointF(dx, baseline), text);
    });
    Touched(area);
    return true;
}

CSize CDC::Impl::TextExtent(const QString& text) const {
    const QFontMetricsF m(MakeFont());
    const double w = std::round(m.horizontalAdvance(text));
    const double h = std::round(m.ascent()) + std::round(m.descent());
    // Rounding is done in device pixels first and then in logical units: 45.4 pixels become 45,
    // and at scale 2 that is 22.5, reported as 23. The scales are taken without sign because a
    // flipped axis must not give a negative size.
    return CSize(RoundHalfUp(w / std::abs(ScaleX())), RoundHalfUp(h / std::abs(ScaleY())));
}

bool CDC::Impl::TextMetrics(TEXTMETRIC* tm) const {
    if (!tm) return false;
    const QFont font = MakeFont();
    const QFontMetricsF m(font);
    const double sx = std::abs(ScaleX()), sy = std::abs(ScaleY());
    const double ascent = std::round(m.ascent()), descent = std::round(m.descent());
    const LOGFONT& lf = s.font.logFont;
    *tm = TEXTMETRIC();
    tm->tmAscent = RoundHalfUp(ascent / sy);
    tm->tmDescent = RoundHalfUp(descent / sy);
    // Rounded from the sum, so that it agrees with TextExtent: ascent 13 and descent 3 at scale 2
    // give 8.
    tm->tmHeight = RoundHalfUp((ascent + descent) / sy);
    // The part of the cell beyond the em size; a face whose cell is smaller than its em reports 0.
    tm->tmInternalLeading = std::max(0, RoundHalfUp((ascent + descent - font.pixelSize()) / sy));
    tm->tmExternalLeading = std::max(0, RoundHalfUp(std::round(m.leading()) / sy));
    tm->tmAveCharWidth = RoundHalfUp(std::round(m.averageCharWidth()) / sx);
    tm->tmMaxCharWidth = RoundHalfUp(std::round(m.maxWidth()) / sx);
    // Weight, style flags and character set repeat what the LOGFONT asked for, not what the
    // matched face offers.
    tm->tmWeight = lf.lfWeight == 0 ? FW_NORMAL : lf.lfWeight;
    tm->tmItalic = lf.lfItalic ? 1 : 0;
    tm->tmUnderlined = lf.lfUnderline ? 1 : 0;
    tm->tmStruckOut = lf.lfStrikeOut ? 1 : 0;
    tm->tmCharSet = lf.lfCharSet;
    return true;
}

// ---- Text -------------------------------------------------------------------------------

bool CDC::TextOut(int x, int y, const std::string& text) {
    return m_impl->TextOut(x, y, QString::fromStdString(Cp1252ToUtf8(text)));
}

bool CDC::TextOutW(int x, int y, const std::u16string& text) {
    return m_impl->TextOut(x, y, QString::fromStdU16String(text));
}

CSize CDC::GetTextExtent(const std::string& text) const {
    // The measuring calls go through Measuring(), so font and scale are those of the
    // implementation it returns; the drawing calls use m_impl itself.
    return m_impl->Measuring().TextExtent(QString::fromStdString(Cp1252ToUtf8(text)));
}

CSize CDC::GetTextExtentW(const std::u16string& text) const {
    return m_impl->Measuring().TextExtent(QString::fromStdU16String(text));
}

bool CDC::GetTextMetrics(TEXTMETRIC* metrics) const {
    return m_impl->Measuring().TextMetrics(metrics);
}

// Returns the text height in logical units, or 0 without a rectangle or, when drawing, without a
// target. DT_CALCRECT returns before the target is asked for, so it measures without one.
int CDC::Impl::DrawText(QString text, CRect* rect, unsigned format) {
    if (!rect) return 0;
    if (!(format & DT_NOPREFIX)) {
        // "&&" is an ampersand; a single '&' only marks the next character.
        QString plain;
        for (int i = 0; i < text.size(); ++i) {
            // The character after the '&' is copied unseen, so "&File" gives "File"; a last '&'
            // with nothing behind it is dropped.
            if (text[i] == u'&' && i + 1 < text.size())
                ++i;
            else if (text[i] == u'&')
                continue;
            plain += text[i];
        }
        text = plain;
    }
    const QFont font = MakeFont();
    const QFontMetricsF m(font);
    const double lineHeight = std::round(m.ascent()) + std::round(m.descent());
    // The rectangle in device pixels; the text runs downwards on the screen
    // whichever way the logical y axis points.
    // Under a world transform the box is laid out in page space and the
    // drawing goes through the transform, as TextOut's does.
    const QPointF pa = PageToDev(QPointF(rect->left, rect->top)),
                  pc = PageToDev(QPointF(rect->right, rect->bottom));
    const QPoint a(DevClamp(pa.x()), DevClamp(pa.y())), c(DevClamp(pc.x()), DevClamp(pc.y()));
    const QTransform world = WorldOnDevice();
    // Sorting the corners gives a proper box even when an axis is flipped and the logical bottom
    // lies above the top on the screen.
    const QRectF box(QPointF(std::min(a.x(), c.x()), std::min(a.y(), c.y())),
                     QPointF(std::max(a.x(), c.x()), std::max(a.y(), c.y())));
    int flags = Qt::AlignLeft;
    if (format & DT_CENTER)
        flags = Qt::AlignHCenter;
    else if (format & DT_RIGHT)
        flags = Qt::AlignRight;
    // Vertical alignment counts for single lines only; several lines start at the top.
    if (format & DT_SINGLELINE) {
        flags |= Qt::TextSingleLine;
        if (format & DT_VCENTER)
            flags |= Qt::AlignVCenter;
        else if (format & DT_BOTTOM)
            flags |= Qt::AlignBottom;
        else
            flags |= Qt::AlignTop;
    } else {
        flags |= Qt::AlignTop;
        if (format & DT_WORDBREAK) flags |= Qt::TextWordWrap;
    }
    if (format & DT_EXPANDTABS) flags |= Qt::TextExpandTabs;
    // Shortened before measuring, so the measured box, the background and the drawn text all
    // belong to the shortened string.
    if ((format & DT_END_ELLIPSIS) && (format & DT_SINGLELINE))
        text = m.elidedText(text, Qt::ElideRight, box.width());
    const QRectF measured = m.boundingRect(box, flags, text);
    // Line spacing may include leading, which lineHeight leaves out. A measured height of 54 at
    // spacing 18 is 3 lines, and with a lineHeight of 15 the result is 45. Empty text counts as
    // one line.
    const int lines =
        (format & DT_SINGLELINE) ? 1 : std::max<int>(1, int(std::round(measured.height() / m.lineSpacing())));
    const double height = lines * lineHeight;
    const int logicalHeight = RoundHalfUp(height / std::abs(ScaleY()));
    if (format & DT_CALCRECT) {
        const double width = (format & DT_SINGLELINE) ? m.horizontalAdvance(text) : measured.width();
        const int top = a.y() <= c.y() ? a.y() : c.y();
        // Keep the logical top; the bottom lies the text's height further down the screen.
        const QTransform toPage = PageMap().inverted();
        // The left edge stays as it was and the right one is set from it: left 10 and width 45
        // give 55 at scale 1.
        rect->right = RoundHalfUp(toPage.map(QPointF(a.x() + std::round(width), 0)).x());
        rect->bottom = RoundHalfUp(toPage.map(QPointF(0, top + height)).y());
        rect->top = RoundHalfUp(toPage.map(QPointF(0, top)).y());
        return logicalHeight;
    }
    QImage* image = Target();
    if (!image) return 0;
    // Without clipping, the text's own bounds decide what is painted, even outside the rectangle.
    const QRect area = (format & DT_NOCLIP) ? Area(world.mapRect(measured))
                                            : Area(world.mapRect(box)) & Area(world.mapRect(measured));
    if (area.isEmpty()) return logicalHeight;
    Paint(*image, area, [&](QPainter& p) {
        p.setTransform(world);
        // The clip comes after the transform because the painter reads the box in transformed
        // coordinates; intersecting keeps any clip already set.
        if (!(format & DT_NOCLIP)) p.setClipRect(box, Qt::IntersectClip);
        p.setFont(font);
        // Only the area behind the text is filled, not the whole rectangle.
        if (s.bkMode == OPAQUE) p.fillRect(measured, ToQColor(s.bkColour));
        p.setPen(ToQColor(s.textColour));
        p.drawText(box, flags | ((format & DT_NOCLIP) ? Qt::TextDontClip : 0), text);
    });
    Touched(area);
    return logicalHeight;
}

int CDC::DrawText(const std::string& text, CRect* rect, unsigned format) {
    return m_impl->DrawText(QString::fromStdString(Cp1252ToUtf8(text)), rect, format);
}

int CDC::DrawTextW(const std::u16string& text, CRect* rect, unsigned format) {
    return m_impl->DrawText(QString::fromStdU16String(text), rect, format);
}
