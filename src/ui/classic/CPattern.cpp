/*
 * Loads a thumbnail for each texture up to the chip limit and shows a short run of them starting
 * at m_first. A resize of the body calls LayoutChips, which places the chips that fit and then
 * labels them; scrolling changes only m_first and labels again. Chips are given addresses inside
 * m_pictures, so that vector is filled before the first Setup and must not grow afterwards.
 */
#include "ui/classic/CPattern.h"

#include "dialogs/PatternChips.h"
#include "platform/commands/control_ids.h"
#include "ui/CModernSwatches.h"
#include "ui/UiFrame.h"
#include "ui/classic/ClassicBarParts.h"
#include "view/UserTextures.h"

#include <QToolButton>
#include <algorithm>

namespace {
// Returns a reference so that the constructor and the destructor can write the pointer as well as
// read it.
CPattern*& Recorded() {
    static CPattern* bar = nullptr;
    return bar;
}

} // namespace

CPattern* ThePatternBar() { return Recorded(); }

CPattern::CPattern(QWidget* parent) : QDockWidget(parent) {
    if (!Recorded()) Recorded() = this;
    setObjectName(QString::number(kDockPatternBar));
    setWindowTitle("Pattern");
    m_body = new ClassicBarBody(this, [this] { LayoutChips(); });
    CollectTexturePaths(m_texturePaths);
    const int count = std::min(int(m_texturePaths.size()), kChips);
    // The chips show their textures (the strip's thumbnails at chip size).
    for (int k = 0; k < count; ++k) m_pictures.push_back(LoadTextureThumbnail(m_texturePaths[std::size_t(k)], 25));
    // Ten textures give 4 chips, two give 2 and none gives 0.
    m_shown = count > 3 ? 4 : count;
    const auto arrow = [&](int id, bool forward) {
        auto* a = new CBArrowP(m_body);
        a->setObjectName(QString::number(id));
        a->setIcon(ClassicBarIcon(forward ? kBarIconForward : kBarIconBack));
        a->SetDirection(forward);
        // The step goes to the recorded bar, not to the arrow's owner, so a second bar's arrows
        // scroll the first. Once that one is gone they do nothing.
        a->SetStepper([](bool f) {
            if (CPattern* bar = ThePatternBar()) f ? bar->ScrollForward() : bar->ScrollBack();
        });
        return a;
    };
    m_forward = arrow(kBarArrowForward, true);
    m_refresh[0] = MakeRefreshButton(m_body);
    for (int k = 0; k < kChips; ++k) {
        m_chips[std::size_t(k)] = new CRecPattern(m_body);
        m_chips[std::size_t(k)]->setObjectName(QString::number(kPatternBarChipFirst + k));
        if (k < count) m_chips[std::size_t(k)]->Setup(&m_pictures[std::size_t(k)], m_texturePaths[std::size_t(k)]);
        m_chips[std::size_t(k)]->setVisible(k < m_shown);
    }
    m_slotsThatFit = m_shown;
    m_refresh[1] = MakeRefreshButton(m_body);
    m_back = arrow(kBarArrowBack, false);
    setWidget(m_body);
}

CPattern::~CPattern() {
    // Only the recorded bar clears the pointer; destroying another one leaves it in place.
    if (Recorded() == this) Recorded() = nullptr;
}

void CPattern::LayoutChips() {
    const int w = m_body->width(), h = m_body->height();
    // A square body has no longer side to choose, so the last layout stays.
    if (w == h) return;
    const bool down = w < h;
    // A length of 200 gives (200 - 60) / 30 = 4 slots. A length of 20 would give -1, which is
    // raised to 0.
    m_slotsThatFit = std::max(0, ((down ? h : w) - 60) / 30);
    const int c = std::min(m_slotsThatFit, m_shown);
    m_forward->setGeometry(ClassicBarPlace(0, down));
    m_refresh[0]->setGeometry(ClassicBarPlace(1, down));
    for (int k = 0; k < m_shown; ++k) {
        CRecPattern* chip = m_chips[std::size_t(k)];
        if (k < c) {
            const QRect r = ClassicBarPlace(k + 2, down);
            chip->setGeometry(r);
            // QRect's right and bottom are the last pixels inside, so 1 is added to store edges
            // that lie just outside.
            chip->m_rect = CRect{r.left(), r.top(), r.right() + 1, r.bottom() + 1};
            chip->show();
        } else {
            chip->hide();
        }
    }
    // The trailing controls follow the last visible chip: with 4 chips they take places 6 and 7.
    m_refresh[1]->setGeometry(ClassicBarPlace(c + 2, down));
    m_back->setGeometry(ClassicBarPlace(c + 3, down));
    LabelChips();
}

void CPattern::LabelChips() {
    const int available = Available();
    // With m_first at 2, 4 chips and 10 textures, the chips get textures 2 to 5.
    const int end = std::min(m_first + m_shown, available);
    for (int k = 0; m_first + k < end; ++k) {
        const std::size_t t = std::size_t(m_first + k);
        m_chips[std::size_t(k)]->Setup(&m_pictures[t], m_texturePaths[t]);
    }
}

void CPattern::ScrollForward() {
    // Stops once the last texture is in the run: with 10 textures and 4 chips, m_first goes no
    // higher than 6.
    if (m_first + m_shown >= Available()) return;
    ++m_first;
    LabelChips();
}

void CPattern::ScrollBack() {
    if (m_first > 0) --m_first;
    LabelChips();
}
