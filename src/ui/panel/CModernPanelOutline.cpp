// The objects outline of the side panel's second tab.

#include "ui/panel/CModernPanel.h"

void CModernPanel::BuildOutline() { m_outline.clear(); }

void CModernPanel::LayoutOutline() {}

void CModernPanel::PaintOutline(QPainter&) {}

bool CModernPanel::ClickOutlineEntry(int, bool) { return false; }

bool CModernPanel::MoveOutlineEntry(int, int, bool) { return false; }

int CModernPanel::TreeRowCount() const { return int(m_outline.size()); }

std::string CModernPanel::TreeRowText(int row) const {
    if (row < 0 || row >= int(m_outline.size()))
        return {};
    return m_outline[std::size_t(row)].name;
}
