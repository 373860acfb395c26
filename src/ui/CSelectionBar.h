#pragma once
// The toolbar above the selection: the selection's size, the stroke and fill
// of its first figure, and Rotate, Mirror, Group, Send to Front and Delete.
// A frameless child of the main window over the view (free pop-ups cannot
// be placed on every desktop); it never takes the focus. A 120 ms timer keeps
// its visibility, contents and place up to date. View > "Toolbar Above the
// Selection" (kIdViewSelectionBar) switches it, remembered as "UI"/"SelectionBar".

#include "platform/gdi/gdi_types.h"
#include "platform/screen_types.h"

#include <QImage>
#include <QWidget>
#include <functional>
#include <string>
#include <vector>

class CCadView;
class QTimer;

enum class SelectionBarItemKind : int { CommandButton = 0, SizeLabel = 1, StrokeChip = 2, FillChip = 3, Separator = 4 };

struct SelectionBarItem {
    unsigned command = 0;
    SelectionBarItemKind kind = SelectionBarItemKind::CommandButton;
    CRect rect;
};

// A length as the bar shows it: "%.0f" within 0.005 of a whole number, else "%.1f".
std::string SizeText(double value);
// Self-tests raise it while they check the bar (with ORVOCAD_RUN_UI_TESTS set
// the bar otherwise stays hidden, and the frame need not be active).
bool& SelectionBarForceShow();

class CSelectionBar : public QWidget {
public:
    explicit CSelectionBar(QWidget* frame);
    ~CSelectionBar() override;
    // Reads the setting, starts the timer; the bar starts hidden.
    void CreateBar(std::function<CCadView*()> view);
    void SetEnabled(bool on);
    bool IsEnabled() const { return m_enabled; }
    void UpdatePosition();
    void Layout();
    // The text of the size label as last shown.
    const std::string& GetText() const { return m_sizeText; }
    const std::vector<SelectionBarItem>& Items() const { return m_items; }
    COLORREF StrokeColour() const { return m_strokeColour; }
    COLORREF FillColour() const { return m_fillColour; }
    // The picture last painted.
    const QImage& PresentedImage() const { return m_presented; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    void OnTimer();
    int Scale(double length) const;

    std::function<CCadView*()> m_view;
    std::vector<SelectionBarItem> m_items;
    std::string m_sizeText;
    COLORREF m_strokeColour = 0;
    COLORREF m_fillColour = 0;
    int m_hot = -1;
    bool m_enabled = true;
    QTimer* m_timer = nullptr;
    QImage m_presented;
};
