/*
 * Builds a dockable strip of colour chips that acts as a sliding window over a fixed table of 256
 * colours. Resizing the body lays out the arrows, refresh buttons and chips along the longer side,
 * then recolours the chips. The arrows move the first table entry by one and recolour without a
 * new layout. The first bar created is recorded for the process, and the arrows act through that
 * record.
 */
#include "ui/classic/CColorD.h"

#include "dialogs/ColourChips.h"
#include "platform/commands/commands.h"
#include "platform/commands/control_ids.h"
#include "ui/UiFrame.h"
#include "ui/classic/ClassicBarParts.h"

#include <QEvent>
#include <QToolButton>
#include <algorithm>

namespace {
CColorD*& Recorded() {
    static CColorD* bar = nullptr;
    return bar;
}

} // namespace

// The parts must add up to exactly 256, since the writes are not range-checked: 10 fixed colours,
// 216 - 3 from the cube, 23 greys and 10 more fixed colours.
const std::array<COLORREF, 256>& ColourBarTable() {
    static const std::array<COLORREF, 256> table = [] {
        std::array<COLORREF, 256> t{};
        std::size_t n = 0;
        const int first[10][3] = {{0, 0, 0},       {0, 0, 128},     {0, 128, 0},     {0, 128, 128},
                                  {128, 0, 0},     {128, 0, 128},   {128, 128, 0},   {192, 192, 192},
                                  {192, 220, 192}, {240, 202, 166}};
        for (const auto& c : first) t[n++] = RGB(c[0], c[1], c[2]);
        const int levels[6] = {0, 44, 86, 135, 192, 255};
        for (int r : levels)
            for (int g : levels)
                for (int b : levels) {
                    // Black, the 192 grey and yellow are left out of the cube because the fixed
                    // lists already hold them.
                    if ((r == 0 && g == 0 && b == 0) || (r == 192 && g == 192 && b == 192) ||
                        (r == 255 && g == 255 && b == 0))
                        continue;
                    t[n++] = RGB(r, g, b);
                }
        for (int v : {17, 24, 30, 37, 44, 52, 60, 68, 77, 86, 95, 105, 114, 125, 146, 157, 168, 180, 204, 216, 229,
                      242, 255})
            t[n++] = RGB(v, v, v);
        const int last[10][3] = {{240, 251, 255}, {164, 160, 160}, {128, 128, 128}, {0, 0, 255},   {0, 255, 0},
                                 {0, 255, 255},   {255, 0, 0},     {255, 0, 255},   {255, 255, 0}, {255, 255, 255}};
        for (const auto& c : last) t[n++] = RGB(c[0], c[1], c[2]);
        return t;
    }();
    return table;
}

CColorD* TheColourBar() { return Recorded(); }

CColorD::CColorD(QWidget* parent) : QDockWidget(parent) {
    if (!Recorded()) Recorded() = this;
    setObjectName(QString::number(kDockColourBar));
    setWindowTitle("Colour");
    // The callback uses the arrows, buttons and chips, so no layout may run before the constructor
    // has made them all.
    m_body = new ClassicBarBody(this, [this] { LayoutChips(); });
    const auto arrow = [&](int id, bool forward) {
        auto* a = new CBArrowC(m_body);
        a->setObjectName(QString::number(id));
        a->setIcon(ClassicBarIcon(forward ? kBarIconForward : kBarIconBack));
        a->SetDirection(forward);
        a->SetStepper([this](bool f) {
            if (CColorD* bar = TheColourBar()) f ? bar->ScrollForward() : bar->ScrollBack();
        });
        return a;
    };
    m_forward = arrow(kBarArrowForward, true);
    m_refresh[0] = MakeRefreshButton(m_body);
    // The bound is inclusive: there are kLastChip + 1 chips, with consecutive numbers as object
    // names.
    for (int i = 0; i <= kLastChip; ++i) {
        m_chips[std::size_t(i)] = new CRecColor(m_body);
        m_chips[std::size_t(i)]->setObjectName(QString::number(kColourBarChipFirst + i));
        m_chips[std::size_t(i)]->SetColour(ColourBarTable()[std::size_t(i)]);
    }
    m_refresh[1] = MakeRefreshButton(m_body);
    m_back = arrow(kBarArrowBack, false);
    setWidget(m_body);
}

CColorD::~CColorD() {
    // Only the recorded bar clears the record, so destroying another one leaves it in place.
    if (Recorded() == this) Recorded() = nullptr;
}

void CColorD::LayoutChips() {
    const int w = m_body->width(), h = m_body->height();
    // A square body has no longer side, so the previous layout is kept.
    if (w == h) return;
    const bool down = w < h;
    const int length = down ? h : w;
    // A length of 330 gives (330 - 60) / 30 = 9 chips. They take places 2 to 10, after the forward
    // arrow and first refresh button; the second refresh button and the back arrow follow at 11
    // and 12.
    m_visibleCount = std::max(0, (length - 2 * 30) / 30);
    const int n = std::min(m_visibleCount, kLastChip);
    m_laidOut = n;
    m_forward->setGeometry(ClassicBarPlace(0, down));
    m_refresh[0]->setGeometry(ClassicBarPlace(1, down));
    for (int i = 0; i <= kLastChip; ++i) {
        CRecColor* chip = m_chips[std::size_t(i)];
        if (i < n) {
            const QRect r = ClassicBarPlace(i + 2, down);
            chip->setGeometry(r);
            // QRect's right and bottom are the last pixels inside, while CRect's lie just outside,
            // hence the + 1.
            chip->m_rect = CRect{r.left(), r.top(), r.right() + 1, r.bottom() + 1};
            chip->show();
        } else {
            chip->hide();
        }
    }
    m_refresh[1]->setGeometry(ClassicBarPlace(n + 2, down));
    m_back->setGeometry(ClassicBarPlace(n + 3, down));
    ColourChips();
}

void CColorD::ColourChips() {
    // The cap keeps the index inside the table, whose last entry is 255.
    const int last = std::min(m_firstEntry + m_visibleCount, 255);
    for (int j = 0; j <= kLastChip && m_firstEntry + j <= last; ++j)
        m_chips[std::size_t(j)]->SetColour(ColourBarTable()[std::size_t(m_firstEntry + j)]);
}

void CColorD::ScrollForward() {
    // Stepping ends once the chip numbered kLastChip stands for entry 255, however few chips are
    // showing.
    if (m_firstEntry + kLastChip >= 255) return;
    ++m_firstEntry;
    ColourChips();
}

void CColorD::ScrollBack() {
    if (m_firstEntry > 0) --m_firstEntry;
    ColourChips();
}
