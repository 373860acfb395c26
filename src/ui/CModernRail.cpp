/*
 * Lays out a fixed column of buttons and separators from a table of command ids, where an id of 0
 * makes a separator. Layout turns the table into m_items, and PaintBackground adds the border and
 * the separators.
 */
#include "ui/CModernRail.h"

#include "platform/commands/command_ids.h"
#include "ui/UiPaint.h"
#include "ui/UiTheme.h"

#include <QPainter>

namespace {
// Select, Edit nodes | Pan, Zoom in, Zoom out, Zoom to fit, Actual size |
// Snap | Command line.
constexpr unsigned kRailIds[] = {kIdEditSelect, kIdModifySelectedObject, 0, kIdViewPanTool, kIdViewZoomIn,
                                 kIdViewZoomOut, kIdViewZoomToFit, kIdViewZoomNormal, 0, kIdToolsSnappingOn,
                                 0, kIdViewCommandLine};
} // namespace

CModernRail::CModernRail(QWidget* parent) : CUiBarBase(parent) {
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Expanding);
}

// The unscaled extra pixel is the border line PaintBackground draws at the right edge.
QSize CModernRail::CalcFixedLayout() const { return QSize(Scale(46) + 1, 0x7FFF); }

void CModernRail::Layout() {
    m_items.clear();
    int y = Scale(8);
    for (unsigned id : kRailIds) {
        UiBarItem item;
        item.id = id;
        if (id != 0) {
            item.rect = CRect{Scale(6), y, Scale(40), y + Scale(34)};
            y += Scale(38);
        } else {
            // A separator is one scaled unit thick in a step of 10, against 38 for a button.
            item.rect = CRect{Scale(10), y + Scale(4), Scale(36), y + Scale(5)};
            y += Scale(10);
        }
        m_items.push_back(item);
    }
}

void CModernRail::PaintBackground(QPainter& dc) {
    dc.fillRect(QRect(width() - 1, 0, 1, height()), ToGdiColor(GetUiTheme().border));
    PaintSeparators(dc);
}
