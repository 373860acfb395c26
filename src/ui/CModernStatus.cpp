/*
 * Shows status texts on the left and snap toggles on the right, with a badge between them while
 * the MCP server runs. Update and SetMessageText both store their text through SetText, which asks
 * for a repaint only on a change. Layout places the toggles from the right edge inwards, and
 * PaintBackground then gives the message whatever room is left between the selection pane and the
 * badge or the first toggle. The painted positions therefore rely on the item order Layout leaves
 * behind.
 */
#include "ui/CModernStatus.h"

#include "drawing/CDraw.h"
#include "geometry/CVector.h"
#include "platform/commands/command_ids.h"
#include "platform/format.h"
#include "platform/mcp_state.h"
#include "platform/text.h"
#include "ui/UiPaint.h"
#include "ui/UiTheme.h"

#include <QFontMetrics>
#include <QPainter>
#include <cmath>

const SnapToggle SnapToggleTable[7] = {
    {kIdToolsSnappingOn, "Snap"}, {kIdMacroEdit, "Grid"}, {kIdSnapEndpoint, "End"}, {kIdSnapMidpoint, "Mid"},
    {kIdSnapCenter, "Center"}, {kIdSnapIntersection, "Intersect"}, {kIdSnapNearest, "Near"},
};

namespace {
QString ToQt(const std::string& cp1252) { return QString::fromStdU16String(Cp1252ToUtf16(cp1252)); }

// A number as the panes show it; a value that is not a number shows a dash.
std::string Number(double value, int decimals) {
    // Tested first, so that the pane shows the same dash on each platform instead of the C
    // library's own spelling of NaN.
    if (std::isnan(value))
        return "-";
    return Format("%.*f", decimals, value);
}

// right and bottom are exclusive here, while QRect's two-point constructor includes its second
// corner, hence the - 1. Left 12 and right 162 give a pane 150 pixels wide.
QRect PaneRect(int left, int top, int right, int bottom) { return QRect(QPoint(left, top), QPoint(right - 1, bottom - 1)); }
} // namespace

CModernStatus::CModernStatus(QWidget* parent) : CUiBarBase(parent) {}

QSize CModernStatus::CalcFixedLayout() const { return QSize(200, Scale(28)); }

// member is one of this object's text fields, passed by reference. The comparison spares a repaint
// when a mouse move leaves the rounded coordinates unchanged.
void CModernStatus::SetText(std::string& member, const std::string& text) {
    if (member == text)
        return;
    member = text;
    update();
}

void CModernStatus::SetMessageText(const std::string& text) { SetText(m_messageText, text); }

// The name decides what data points to, so the sender has to pass a CVector for "mouse" and a
// SelectionInfoRecord for "selectinfo". Null data and other names are ignored.
void CModernStatus::Update(const std::string& name, void* data) {
    if (name == "mouse" && data) {
        const CVector& p = *static_cast<const CVector*>(data);
        SetText(m_cursorText, "X " + Number(p.x, 0) + "   Y " + Number(p.y, 0));
    } else if (name == "selectinfo" && data) {
        const auto& info = *static_cast<const SelectionInfoRecord*>(data);
        const float length = *info.length, angle = *info.angle, area = *info.area;
        // Stays empty when length and area are both 0, which clears the pane. The area is shown
        // without its sign.
        std::string text;
        // A NaN counts as not 0.
        if (length != 0 || area != 0)
            text = "Length " + Number(length, 1) + "   Angle " + Number(angle, 1) + "\xB0   Area " + Number(std::fabs(area), 0);
        SetText(m_selectionText, text);
    }
}

void CModernStatus::Layout() {
    m_items.clear();
    const QFontMetrics metrics(GetUiFont(GetDpiScale(), 9, true));
    int right = width() - Scale(8);
    // Walks the table backwards because the right edge is the fixed one. At scale 1 and a width of
    // 800, a last label 24 pixels wide gets a chip from 750 to 792, and the next chip ends at 746.
    for (int i = 6; i >= 0; --i) {
        const SnapToggle& toggle = SnapToggleTable[i];
        const int w = metrics.horizontalAdvance(QString::fromLatin1(toggle.label)) + Scale(18);
        UiBarItem item;
        item.id = toggle.id;
        item.label = toggle.label;
        item.rect = CRect{right - w, Scale(4), right, height() - Scale(4)};
        // Inserting at the front keeps m_items in table order, so front() is the leftmost toggle,
        // which PaintBackground uses as the limit for its texts.
        m_items.insert(m_items.begin(), item);
        right -= Scale(4) + w;
    }
}

void CModernStatus::PaintBackground(QPainter& dc) {
    const UiTheme& t = GetUiTheme();
    const float s = GetDpiScale();
    const int h = height();
    dc.fillRect(QRect(0, 0, width(), 1), ToGdiColor(t.border));
    const QFont& normal = GetUiFont(s, 9, false);
    dc.setFont(normal);

    const int cursorLeft = Scale(12), cursorRight = Scale(12) + Scale(150);
    dc.setPen(ToGdiColor(t.text));
    dc.drawText(PaneRect(cursorLeft, 0, cursorRight, h), Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine,
                ToQt(m_cursorText.empty() ? "X -   Y -" : m_cursorText));

    const int selectionRight = cursorRight + Scale(320);
    const QFontMetrics metrics(normal);
    dc.setPen(ToGdiColor(t.textMuted));
    dc.drawText(PaneRect(cursorRight, 0, selectionRight, h), Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine,
                metrics.elidedText(ToQt(m_selectionText), Qt::ElideRight, selectionRight - cursorRight));

    // limit is the right end of the free space; it moves left past the badge when there is one.
    int limit = m_items.empty() ? width() : m_items.front().rect.left - Scale(12);
    if (mcp_state::IsRunning()) {
        const QFont& bold = GetUiFont(s, 9, true);
        const QString badge = ToQt(Format("AI connected on :%d", mcp_state::Port()));
        const int w = QFontMetrics(bold).horizontalAdvance(badge) + Scale(24);
        const CRect r{limit - w, Scale(5), limit, h - Scale(5)};
        const int cy = (r.top + r.bottom) / 2;
        const int squareRight = r.left + Scale(12);
        dc.fillRect(PaneRect(r.left + Scale(6), cy - Scale(3), squareRight, cy + Scale(3)), ToGdiColor(t.accent));
        dc.setFont(bold);
        dc.setPen(ToGdiColor(t.accent));
        dc.drawText(PaneRect(squareRight + Scale(6), r.top, r.right, r.bottom),
                    Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, badge);
        dc.setFont(normal);
        dc.setPen(ToGdiColor(t.textMuted));
        limit = r.left - Scale(8);
    }
    const int messageLeft = selectionRight + Scale(8);
    // On a narrow bar the message is left out altogether instead of being drawn over the selection
    // pane.
    if (limit > messageLeft)
        dc.drawText(PaneRect(messageLeft, 0, limit, h), Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine,
                    metrics.elidedText(ToQt(m_messageText), Qt::ElideRight, limit - messageLeft));
}
