#pragma once
// The status bar of the modern shell (kDockStatus, the outermost bottom
// bar): the cursor position, the selection's measures, the frame's message
// text, a badge while the local MCP server runs and seven snap toggles as
// text chips at the right edge. It observes the view ("mouse") and the
// drawing ("selectinfo").

#include "geometry/CObserver.h"
#include "ui/CUiBarBase.h"

#include <string>

struct SnapToggle {
    unsigned id;
    const char* label;
};
// The toggles in their order on the bar, left to right.
extern const SnapToggle SnapToggleTable[7];

class CModernStatus : public CUiBarBase, public CObserver {
public:
    explicit CModernStatus(QWidget* parent = nullptr);

    QSize CalcFixedLayout() const override;
    void Layout() override;
    void PaintBackground(QPainter& dc) override;
    void Update(const std::string& name, void* data) override;

    // Stores the text and repaints when it differs (Windows-1252).
    void SetMessageText(const std::string& text);
    // The selection's measures go when nothing is selected.
    void ClearSelectionText() { SetText(m_selectionText, {}); }

    const std::string& CursorText() const { return m_cursorText; }
    const std::string& SelectionText() const { return m_selectionText; }
    const std::string& MessageText() const { return m_messageText; }

private:
    void SetText(std::string& member, const std::string& text);

    std::string m_cursorText;
    std::string m_selectionText;
    std::string m_messageText;
};
