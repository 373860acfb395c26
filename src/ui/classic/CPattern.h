#pragma once
// The classic pattern bar (bar 237): the textures of the texture folders as
// a scrollable row of chips (4600 + k, at most four shown) between two arrows
// (2520 forward, 2521 back) and two buttons that refresh the fills
// (kIdViewRefreshFills).
// The list and the pictures are made once, when the bar is made. The row
// lays out on resize and labels its chips from the scroll position.

#include <QDockWidget>
#include <QImage>
#include <array>
#include <string>
#include <vector>

class CBArrowP;
class CRecPattern;
class QToolButton;

class CPattern : public QDockWidget {
public:
    explicit CPattern(QWidget* parent = nullptr);
    ~CPattern() override;

    void ScrollForward();
    void ScrollBack();
    void LayoutChips();

    int Shown() const { return m_shown; }
    int First() const { return m_first; }
    int SlotsThatFit() const { return m_slotsThatFit; }
    int Available() const { return int(m_pictures.size()); }
    CRecPattern* Chip(int k) const { return m_chips[std::size_t(k)]; }
    CBArrowP* Arrow(bool forward) const { return forward ? m_forward : m_back; }
    QWidget* Body() const { return m_body; }

    static constexpr int kChips = 50;

private:
    void LabelChips();
    QWidget* m_body = nullptr;
    int m_shown = 0;
    CBArrowP* m_forward = nullptr;
    CBArrowP* m_back = nullptr;
    std::array<CRecPattern*, kChips> m_chips{};
    std::array<QToolButton*, 2> m_refresh{};
    int m_slotsThatFit = 0;
    int m_first = 0;
    std::vector<std::string> m_texturePaths;
    std::vector<QImage> m_pictures;
};

CPattern* ThePatternBar();
