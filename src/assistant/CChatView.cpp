/*
 * Lays out and paints the scrolling page that shows a conversation, a welcome page or the list of
 * saved chats, and provides the multi-line edit used to type a message. Text passes through
 * ParseChatMarkdown into blocks, LayoutChatItem breaks these into positioned segments, and
 * LayoutItems stacks the items in page coordinates, from which painting and hit tests subtract
 * m_scroll. Painting also records the rectangles of chips, rows, delete crosses and the scroll
 * thumb, so mouse handling works on what was last painted. Clicks and renames leave the view
 * through callbacks, which may change its contents while they run.
 */
#include "assistant/CChatView.h"

#include "assistant/ChatMarkdown.h"
#include "assistant/ChatPaint.h"
#include "platform/commands/control_ids.h"
#include "platform/font_faces.h"
#include "ui/UiPaint.h"
#include "ui/UiTheme.h"

#include <QCursor>
#include <QFontMetrics>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QTextBlock>
#include <QTimerEvent>
#include <QWheelEvent>

#include <algorithm>
#include <climits>
#include <cstdint>
#include <unordered_map>

namespace {

// When set, this replaces the popup menu: it receives the entries and returns a 1-based choice, or
// 0 for none.
std::function<int(const std::vector<std::string>&)> g_menuChooser;

QFont MakeFont(const std::string& face, float scale, int px, int weight) {
    QFont f(QString::fromStdString(InstalledFontFace(face)));
    // Qt rejects a pixel size of 0, so a very small scale still gives 1.
    f.setPixelSize(std::max(1, ScaleLength(scale, px)));
    f.setWeight(weight >= 600 ? QFont::DemiBold : QFont::Normal);
    f.setHintingPreference(QFont::PreferNoHinting);
    return f;
}

QString Q(const std::wstring& s) { return QString::fromStdWString(s); }

// Measures the first n characters of s, which must have at least that many.
int Advance(const QFontMetrics& fm, const std::wstring& s, std::size_t n) {
    return fm.horizontalAdvance(QString::fromWCharArray(s.data(), static_cast<qsizetype>(n)));
}

// A word too wide for a line: the widths of its characters are summed once,
// so the longest fitting prefix of any rest is found by bisection on those
// sums, not by measuring ever shorter prefixes.
class LongWord {
public:
    // Builds running sums: two characters 7 and 8 pixels wide give m_x = {0, 7, 15}, one entry
    // more than there are code units. Each distinct character is measured once and looked up after
    // that. Characters are measured alone, so kerning between neighbours is not in the sums.
    LongWord(const std::wstring& word, const QFontMetrics& fm) : m_text(QString::fromStdWString(word)) {
        m_x.reserve(static_cast<std::size_t>(m_text.size()) + 1);
        m_x.push_back(0);
        std::unordered_map<char32_t, int> widths;
        // The sum is kept in 64 bits and cut to INT32_MAX when stored, so a huge word cannot
        // overflow the int entries.
        long long x = 0;
        for (qsizetype i = 0; i < m_text.size(); ++i) {
            const bool pair = m_text[i].isHighSurrogate() && i + 1 < m_text.size() && m_text[i + 1].isLowSurrogate();
            const char32_t code = pair ? QChar::surrogateToUcs4(m_text[i], m_text[i + 1]) : m_text[i].unicode();
            auto found = widths.find(code);
            if (found == widths.end())
                found = widths.emplace(code, fm.horizontalAdvance(m_text.mid(i, pair ? 2 : 1))).first;
            x += found->second;
            if (pair) {
                // Both halves of a pair store the sum with the whole character in it. The index
                // thus keeps counting UTF-16 code units, and a cut inside the pair never looks
                // narrower than one after it.
                m_x.push_back(static_cast<int>(std::min<long long>(x, INT32_MAX))); // inside the pair
                ++i;
            }
            m_x.push_back(static_cast<int>(std::min<long long>(x, INT32_MAX)));
        }
    }
    int Size() const { return static_cast<int>(m_text.size()); }
    // Needs 0 <= from <= to <= Size(); the cost does not depend on the length of the stretch.
    int Width(int from, int to) const { return m_x[static_cast<std::size_t>(to)] - m_x[static_cast<std::size_t>(from)]; }
    // The longest stretch from 'from' (at least one character) whose width
    // fits in avail; never splits a surrogate pair.
    int Fit(int from, int avail) const {
        // During the search 'good' is an end that fits and 'bad' one that does not; Size() + 1
        // stands for "past the end" and is never measured. With ten characters of 8 pixels and
        // avail 50, the middles tried are 5, 8, 6 and 7, and the result is 6 (48 pixels).
        int good = from, bad = Size() + 1;
        while (bad - good > 1) {
            const int mid = good + (bad - good) / 2;
            if (Width(from, mid) <= avail) good = mid;
            else bad = mid;
        }
        if (good < Size() && good > from && m_text[good].isLowSurrogate()) --good;
        // If not even one character fits, one is taken anyway, or two code units for a pair.
        // LayoutChatItem's loop relies on this to move forward on a very narrow line.
        if (good == from) good = std::min(Size(), from + (m_text[from].isHighSurrogate() ? 2 : 1));
        return good;
    }
    std::wstring Piece(int from, int to) const { return m_text.mid(from, to - from).toStdWString(); }

private:
    QString m_text;
    std::vector<int> m_x; // the width of the first i code units
};

std::wstring TrimTrailingBlanks(const std::wstring& s) {
    std::size_t n = s.size();
    while (n > 0 && (s[n - 1] == L' ' || s[n - 1] == L'\t')) --n;
    return s.substr(0, n);
}

bool Contains(const CRect& r, int x, int y) { return RectContains(r, x, y); }

} // namespace

// Members are initialised in the order of their declaration, not of this list, so the fonts must
// be declared before the metrics built from them.
ChatFonts::ChatFonts(float s)
    : scale(s), body(MakeFont("Segoe UI", s, 14, 400)), bold(MakeFont("Segoe UI", s, 14, 600)),
      heading(MakeFont("Segoe UI", s, 16, 600)), code(MakeFont("Consolas", s, 13, 400)),
      small(MakeFont("Segoe UI", s, 12, 400)), bodyMetrics(body), boldMetrics(bold), headingMetrics(heading),
      codeMetrics(code), smallMetrics(small) {}

// The order of the tests is the precedence: small beats code, code beats heading, heading beats
// bold. ForFlags must test in the same order, or text would be measured in one font and drawn in
// another.
const QFontMetrics& ChatFonts::MetricsForFlags(int flags) const {
    if (flags & kChatSmall) return smallMetrics;
    if (flags & kChatCode) return codeMetrics;
    if (flags & kChatHeading) return headingMetrics;
    if (flags & kChatBold) return boldMetrics;
    return bodyMetrics;
}

const QFont& ChatFonts::ForFlags(int flags) const {
    if (flags & kChatSmall) return small;
    if (flags & kChatCode) return code;
    if (flags & kChatHeading) return heading;
    if (flags & kChatBold) return bold;
    return body;
}

// Fills the item's segments, code boxes, widest line and height for a text width of w. Coordinates
// are relative to the item's text corner; the padding of a bubble is added by LayoutItems and
// PaintTranscript.
void LayoutChatItem(const ChatFonts& fonts, ChatItem& item, int w) {
    auto S = [&](double n) { return ScaleLength(fonts.scale, n); };
    item.segments.clear();
    item.codeRects.clear();
    item.widestLine = 0;
    const std::vector<ChatBlock> blocks = ParseChatMarkdown(item.text, item.kind == kChatAssistant);
    const int itemFlags = item.kind == kChatNote ? kChatSmall : 0;
    const QFontMetrics& body = fonts.bodyMetrics;
    // The line pitch is the font height with some air, rounded: a body height of 19 gives 19 *
    // 1.22 + 0.5 = 23.68, so 23 pixels.
    const int baseLine = item.kind == kChatNote ? static_cast<int>(fonts.smallMetrics.height() * 1.2 + 0.5)
                                                 : static_cast<int>(body.height() * 1.22 + 0.5);
    int y = 0, codeTop = -1;
    for (std::size_t k = 0; k < blocks.size(); ++k) {
        const ChatBlock& b = blocks[k];
        // A code line without a gap before it gets no extra space, so consecutive code lines stay
        // tight inside their common box.
        if (b.gapBefore) y += baseLine * 2 / 3;
        else if (k > 0 && b.kind != ChatBlock::kCodeLine) y += S(3);
        const int lineH = b.kind == ChatBlock::kHeading
                              ? static_cast<int>(fonts.headingMetrics.height() * 1.3 + 0.5)
                              : baseLine;
        int x0 = 0;
        if (b.kind == ChatBlock::kListItem) {
            // At scale 1 a level 1 item has its marker at 6 + 16 = 22. If the marker is 5 pixels
            // wide, the text starts at 22 + 8 + 8 = 38, and wrapped lines return to that same x0.
            const int indent = S(6) + S(16) * b.level;
            const int mw = Advance(body, b.marker, b.marker.size());
            item.segments.push_back({indent, y, mw, b.marker, 0});
            x0 = indent + std::max(mw, S(8)) + S(8);
        } else if (b.kind == ChatBlock::kCodeLine) {
            // The first line of a code block fixes the top of the box; the last one closes it
            // below.
            if (codeTop < 0) codeTop = y;
            x0 = S(10);
        }
        // x runs on across the runs of a block, so a change to bold or code in the middle of a
        // sentence does not start a new line.
        int x = x0;
        for (const ChatRun& run : b.runs) {
            const int f = itemFlags | run.flags;
            const QFontMetrics& fm = fonts.MetricsForFlags(f);
            const int blankWidth = fm.horizontalAdvance(QLatin1Char(' '));
            std::size_t i = 0;
            const std::wstring& t = run.text;
            while (i < t.size()) {
                // A word takes its following blanks with it. When a run begins with blanks, they
                // form a word of their own, so each pass consumes at least one character and the
                // loop ends.
                std::size_t j = i;
                while (j < t.size() && t[j] != L' ') ++j;
                while (j < t.size() && t[j] == L' ') ++j;
                std::wstring word = t.substr(i, j - i);
                i = j;
                int width = Advance(fm, word, word.size());
                // Wraps only when something already stands on the line; otherwise a word wider
                // than the line would leave an empty line above it.
                if (x + width > w && x > x0) {
                    y += lineH;
                    x = x0;
                    // Only a word made of nothing but blanks can start with one. At a wrap it is
                    // dropped, so the new line does not begin with an indent.
                    const std::size_t lead = word.find_first_not_of(L' ');
                    word.erase(0, lead == std::wstring::npos ? word.size() : lead);
                    if (word.empty()) continue;
                    width = Advance(fm, word, word.size());
                }
                // A word this wide has either just been wrapped or begins the line, so x equals x0
                // here. With 100 pixels available, 30 characters of 8 pixels become pieces of 12
                // and 12, and the remaining 6 go on below as a normal word that others may follow.
                if (word.size() > 1 && width > w - x0) {
                    const LongWord longWord(word, fm);
                    int from = 0;
                    while (longWord.Size() - from > 1 && longWord.Width(from, longWord.Size()) > w - x0) {
                        const int to = longWord.Fit(from, w - x);
                        // Happens when the rest is a single surrogate pair wider than the line.
                        // Leaving the loop here keeps it as the last piece instead of adding it
                        // and then an empty one.
                        if (to >= longWord.Size()) break;
                        const int pw = longWord.Width(from, to);
                        item.segments.push_back({x, y, pw, longWord.Piece(from, to), f});
                        item.widestLine = std::max(item.widestLine, x + pw);
                        from = to;
                        y += lineH;
                        x = x0;
                    }
                    word = longWord.Piece(from, longWord.Size());
                    width = longWord.Width(from, longWord.Size());
                }
                // Trailing blanks move x on but do not count towards widestLine, because the
                // user's bubble is sized from it and would otherwise look too wide on the right.
                std::size_t blanks = 0;
                while (blanks < word.size() && word[word.size() - 1 - blanks] == L' ') ++blanks;
                const int inked = blanks == 0 ? width
                                  : blanks == word.size() ? 0
                                                          : width - static_cast<int>(blanks) * blankWidth;
                item.widestLine = std::max(item.widestLine, x + inked);
                // The word is moved out here, so whatever needs its text, such as the count of
                // blanks, has to come before this.
                item.segments.push_back({x, y, width, std::move(word), f});
                x += width;
            }
        }
        y += lineH;
        const bool nextIsCode = k + 1 < blocks.size() && blocks[k + 1].kind == ChatBlock::kCodeLine;
        if (b.kind == ChatBlock::kCodeLine && !nextIsCode && codeTop >= 0) {
            // One box covers the whole group of code lines over the full width, reaching 6 units
            // above the first and 4 below the last. The 10 units added to y then keep the next
            // block clear of it.
            item.codeRects.push_back({0, codeTop - S(6), w, y + S(4)});
            y += S(10);
            codeTop = -1;
        }
    }
    // An item with no text still takes one line, so its bubble does not collapse.
    if (item.segments.empty()) y = baseLine;
    item.height = y;
    // Remembered so that LayoutItems can skip the item while the width stays the same. Code that
    // changes the text or the fonts must reset it.
    item.layoutWidth = w;
}

// ---- The view --------------------------------------------------------------------

CChatView::CChatView(QWidget* parent) : QWidget(parent) {
    setObjectName(QString::number(kAssistantChatView));
    // Qt then does not clear the background before painting, so paintEvent has to cover every
    // pixel; it fills the whole buffer first.
    setAttribute(Qt::WA_OpaquePaintEvent);
    // Without tracking, Qt reports moves only while a button is down, and the hover marks would
    // not follow the mouse.
    setMouseTracking(true);
    setAccessibleName(QStringLiteral("OrvoAI conversation"));
}

CChatView::~CChatView() = default;

int CChatView::Scale(double length) const { return ScaleLength(GetDpiScale(this), length); }

// Creates the fonts on first use and again when the scale differs, for instance after a move to
// another screen. The returned reference dies with such a rebuild, so it should not be kept beyond
// the current operation.
const ChatFonts& CChatView::Fonts() {
    const float s = GetDpiScale(this);
    if (!m_fonts || m_fonts->scale != s) {
        m_fonts = std::make_unique<ChatFonts>(s);
        // The segments were measured with the old fonts; -1 makes LayoutItems lay out each item
        // again.
        for (ChatItem& item : m_items) item.layoutWidth = -1;
    }
    return *m_fonts;
}

// A repaint is enough, as PaintWelcome measures the texts itself and stores the page height.
void CChatView::SetWelcome(const std::wstring& title, const std::wstring& text,
                           const std::vector<std::wstring>& suggestions, const std::wstring& footnote) {
    m_welcomeTitle = title;
    m_welcomeText = text;
    m_suggestions = suggestions;
    m_welcomeFootnote = footnote;
    update();
}

// Relayout also scrolls to the end, so the new item comes into view unless the chat list is shown.
void CChatView::AppendItem(int kind, const std::wstring& text) {
    ChatItem item;
    item.kind = kind;
    item.text = text;
    m_items.push_back(std::move(item));
    UpdateAccessibleText();
    Relayout();
}

// Adds a whole batch with one layout and one rebuild of the accessible text. That text is made
// from all items, so adding a long chat one by one would build it again for each of them.
void CChatView::AppendItems(const std::vector<std::pair<int, std::wstring>>& items) {
    m_items.reserve(m_items.size() + items.size());
    for (const auto& [kind, text] : items) {
        ChatItem item;
        item.kind = kind;
        item.text = text;
        m_items.push_back(std::move(item));
    }
    UpdateAccessibleText();
    Relayout();
}

// The content height is not updated here; the next paint computes it again.
void CChatView::Clear() {
    m_items.clear();
    m_scroll = 0;
    UpdateAccessibleText();
    update();
}

// The timer is started only if none runs, so repeated calls with true do not leave a second one
// behind. The layout is redone because LayoutItems reserves room for the dots while busy.
void CChatView::SetBusy(bool busy) {
    m_busy = busy;
    if (busy && m_timer == 0) m_timer = startTimer(380);
    if (!busy && m_timer != 0) {
        killTimer(m_timer);
        m_timer = 0;
    }
    Relayout();
}

std::wstring CChatView::GetConversationText() const {
    static const wchar_t* const kLabels[] = {L"You", L"Assistant", L"Error", L"Note"};
    std::wstring out;
    for (std::size_t i = 0; i < m_items.size(); ++i) {
        if (i > 0) out += L"\r\n\r\n";
        const int kind = m_items[i].kind;
        // The labels are indexed by the item's kind, so their order must follow the kind
        // constants. A kind outside 0 to 3 is labelled as a note.
        out += kLabels[kind >= 0 && kind <= 3 ? kind : 3];
        out += L": ";
        out += m_items[i].text;
    }
    return out;
}

void CChatView::UpdateAccessibleText() { setAccessibleDescription(Q(GetConversationText())); }

void CChatView::ShowChatList(const std::vector<ChatListRow>& rows) {
    // The open rename refers to a row by index, so it must be dropped before the rows are
    // replaced.
    EndRename(false);
    m_rows = rows;
    m_listShown = true;
    m_hoverRow = -1;
    m_scroll = 0;
    update();
}

void CChatView::ShowConversation() {
    EndRename(false);
    m_listShown = false;
    Relayout();
}

// The list keeps its scroll position, a conversation jumps to its end and the welcome page to its
// top. A resize comes through here too.
void CChatView::Relayout() {
    m_contentHeight = LayoutItems();
    if (m_listShown) ScrollTo(m_scroll);
    else ScrollTo(m_items.empty() ? 0 : m_contentHeight);
}

void CChatView::ScrollTo(int y) {
    // With 1000 pixels of content in a view 400 high, y is held between 0 and 600. Content that
    // fits gives a limit of 0.
    const int limit = std::max(0, m_contentHeight - height());
    m_scroll = std::clamp(y, 0, limit);
    update();
}

// Places the items below one another and returns the height of the page being shown. It runs in
// every paint, and items whose width has not changed keep their segments.
int CChatView::LayoutItems() {
    const ChatFonts& fonts = Fonts();
    const int m = Scale(14), gap = Scale(16);
    // At scale 1 a view 360 wide gives tw = 360 - 28 - 6 = 326; the last 6 leave space for the
    // scroll thumb. A user's text then gets 82 percent of that, 267, less 24 of padding: 243.
    const int tw = width() - 2 * m - Scale(6);
    int y = Scale(12);
    for (ChatItem& item : m_items) {
        int w = tw;
        if (item.kind == kChatUser) w = static_cast<int>(tw * 0.82) - 2 * Scale(12);
        else if (item.kind == kChatError) w = tw - 2 * Scale(10);
        // The lower bound keeps the layout width positive in a view too narrow for its margins.
        if (w != item.layoutWidth) LayoutChatItem(fonts, item, std::max(w, Scale(40)));
        if (item.kind == kChatUser) {
            const int right = width() - m - Scale(6);
            // The user's bubble hugs its text from the right: with the right edge at 340 and a
            // widest line of 100, it begins at 340 - 124 = 216.
            item.rect = {right - (item.widestLine + 2 * Scale(12)), y, right, y + item.height + 2 * Scale(8)};
        } else if (item.kind == kChatError) {
            item.rect = {m, y, m + tw, y + item.height + 2 * Scale(8)};
        } else {
            item.rect = {m, y, m + tw, y + item.height};
        }
        y = item.rect.bottom + gap;
    }
    if (m_busy) y += Scale(28);
    // The list and the welcome page are measured while they are painted, so the height returned is
    // the one their last paint stored.
    if (m_listShown) return m_listHeight;
    if (m_items.empty()) return m_welcomeHeight;
    return y;
}

// ---- Painting ------------------------------------------------------------------------

void CChatView::paintEvent(QPaintEvent*) {
    const QSize size(std::max(1, width()), std::max(1, height()));
    if (m_back.size() != size) m_back = QImage(size, QImage::Format_RGB32);
    const UiTheme& theme = GetUiTheme();
    m_back.fill(ToGdiColor(theme.window));
    {
        QPainter p(&m_back);
        p.setFont(Fonts().body);
        // The layout must come first and the scroll position be clamped next, since the paint
        // methods below use both.
        m_contentHeight = LayoutItems();
        m_scroll = std::clamp(m_scroll, 0, std::max(0, m_contentHeight - height()));
        // Only PaintWelcome fills these again, so no chip can be hit while another page is shown.
        m_chipRects.clear();
        if (m_listShown) PaintChatList(p);
        else if (m_items.empty()) PaintWelcome(p);
        else PaintTranscript(p);
        if (m_busy && !m_listShown) PaintDots(p);
        PaintThumb(p);
    }
    // The block above has ended the painter on m_back, so the picture is complete before it is
    // kept and drawn to the screen.
    m_presented = m_back;
    QPainter screen(this);
    screen.drawImage(0, 0, m_back);
}

void CChatView::PaintWelcome(QPainter& p) {
    const UiTheme& theme = GetUiTheme();
    const ChatFonts& fonts = Fonts();
    const int m = Scale(18), aw = width() - 2 * m;
    int y = Scale(28) - m_scroll;
    const CRect icon{m, y, m + Scale(36), y + Scale(36)};
    FillRoundRect(p, icon, Scale(10), theme.accentBack);
    p.setFont(fonts.heading);
    p.setPen(ToGdiColor(theme.accent));
    p.drawText(QRect(icon.left, icon.top, Scale(36), Scale(36)), Qt::AlignCenter, QString(QChar(0x2726)));
    y = icon.bottom + Scale(14);
    p.setPen(ToGdiColor(theme.text));
    const QFontMetrics hm(fonts.heading);
    p.drawText(QRect(m, y, aw, Scale(30)), Qt::AlignLeft | Qt::AlignVCenter,
               hm.elidedText(Q(m_welcomeTitle), Qt::ElideRight, aw));
    y += Scale(28);
    p.setFont(fonts.body);
    p.setPen(ToGdiColor(theme.textMuted));
    // The height of 100000 only leaves room for measuring; the wrapped height that results is used
    // for drawing and for moving y on.
    QRect textRect = p.boundingRect(QRect(m, y, aw, 100000), Qt::TextWordWrap, Q(m_welcomeText));
    p.drawText(QRect(m, y, aw, textRect.height()), Qt::TextWordWrap, Q(m_welcomeText));
    y += textRect.height() + Scale(16);
    for (std::size_t i = 0; i < m_suggestions.size(); ++i) {
        const QRect measure = p.boundingRect(QRect(m + Scale(12), y + Scale(9), aw - 2 * Scale(12), 100000),
                                             Qt::TextWordWrap, Q(m_suggestions[i]));
        const CRect chip{m, y, m + aw, y + Scale(9) + measure.height() + Scale(9)};
        const bool hot = static_cast<int>(i) == m_hoverChip;
        FillRoundRect(p, chip, Scale(10), hot ? theme.hoverBack : theme.window,
                      static_cast<long>(hot ? theme.hoverBack : theme.border));
        p.setPen(ToGdiColor(theme.text));
        p.drawText(QRect(m + Scale(12), y + Scale(9), aw - 2 * Scale(12), measure.height()), Qt::TextWordWrap,
                   Q(m_suggestions[i]));
        // Chips are stored in the order of m_suggestions, so a hit index also names the
        // suggestion. The rectangles already include the scroll offset and are compared with mouse
        // positions as they are.
        m_chipRects.push_back(chip);
        y = chip.bottom + Scale(8);
    }
    if (!m_welcomeFootnote.empty()) {
        p.setFont(fonts.small);
        p.setPen(ToGdiColor(theme.textMuted));
        const QRect r = p.boundingRect(QRect(m, y + Scale(8), aw, 100000), Qt::TextWordWrap, Q(m_welcomeFootnote));
        p.drawText(QRect(m, y + Scale(8), aw, r.height()), Qt::TextWordWrap, Q(m_welcomeFootnote));
        y = y + Scale(8) + r.height();
    }
    // y started at minus m_scroll; adding it back makes the height independent of the scroll
    // position.
    StorePageHeight(m_welcomeHeight, y + m_scroll + Scale(16));
}

void CChatView::StorePageHeight(int& stored, int height) {
    // Without this exit each paint would request another one and the view would repaint forever.
    if (height == stored) return;
    stored = height;
    // Set at once so that PaintThumb, which runs later in the same paint, uses the new height.
    m_contentHeight = height;
    update(); // painted once more with the new limits
}

void CChatView::PaintTranscript(QPainter& p) {
    const UiTheme& theme = GetUiTheme();
    const ChatFonts& fonts = Fonts();
    const bool dark = IsDarkTheme();
    const COLORREF tint = dark ? MixColour(theme.window, 0xFFFFFF, 0.1) : MixColour(theme.window, 0, 0.06);
    const QFontMetrics bodyMetrics(fonts.body);
    const QFontMetrics codeMetrics(fonts.code);
    for (const ChatItem& item : m_items) {
        const int top = item.rect.top - m_scroll, bottom = item.rect.bottom - m_scroll;
        // Items entirely above or below the view are skipped, so a long chat costs little to
        // paint.
        if (bottom < 0 || top > height()) continue;
        // The corner of the item's text. The padding added below for each kind must match what
        // LayoutItems put into the width and the rectangle: 12 and 8 units for the user, 10 and 8
        // for an error.
        int ox = item.rect.left, oy = top;
        COLORREF colour = theme.text;
        const COLORREF error = ErrorColour();
        if (item.kind == kChatUser) {
            FillRoundRect(p, {item.rect.left, top, item.rect.right, bottom}, Scale(14), tint);
            ox += Scale(12);
            oy += Scale(8);
        } else if (item.kind == kChatError) {
            FillRoundRect(p, {item.rect.left, top, item.rect.right, bottom}, Scale(10),
                          MixColour(theme.window, error, 0.1), static_cast<long>(MixColour(theme.window, error, 0.35)));
            ox += Scale(10);
            oy += Scale(8);
            colour = error;
        } else if (item.kind == kChatNote) {
            colour = theme.textMuted;
        }
        const COLORREF codeFill = dark ? MixColour(theme.window, 0xFFFFFF, 0.07) : MixColour(theme.window, 0, 0.04);
        for (const CRect& r : item.codeRects)
            FillRoundRect(p, {ox + r.left, oy + r.top, ox + r.right, oy + r.bottom}, Scale(8), codeFill);
        for (const ChatSegment& s : item.segments) {
            const QFont& font = fonts.ForFlags(s.flags);
            p.setFont(font);
            const bool code = (s.flags & kChatCode) && !(s.flags & kChatSmall);
            // Code is placed by the body font's ascent, so both fonts share one baseline when they
            // meet on a line.
            const int ascent = code ? bodyMetrics.ascent() : QFontMetrics(font).ascent();
            const int baseline = oy + s.y + ascent;
            if (code && item.codeRects.empty()) {
                // The segment carries its trailing blanks, and the background should end with the
                // visible text.
                const int tw = codeMetrics.horizontalAdvance(Q(TrimTrailingBlanks(s.text)));
                FillRoundRect(p,
                              {ox + s.x - Scale(3), baseline - codeMetrics.ascent() - Scale(2),
                               ox + s.x + tw + Scale(3), baseline + codeMetrics.descent() + Scale(2)},
                              Scale(4), tint);
            }
            COLORREF c = colour;
            if (s.flags & (kChatHeading | kChatBold)) c = item.kind == kChatError ? error : theme.text;
            p.setPen(ToGdiColor(c));
            p.drawText(QPointF(ox + s.x, baseline), Q(s.text));
        }
    }
}

void CChatView::PaintChatList(QPainter& p) {
    const UiTheme& theme = GetUiTheme();
    const ChatFonts& fonts = Fonts();
    // Both lists run parallel to m_rows. Headers keep empty rectangles, and so do the crosses of
    // rows that show none, which is how the hit tests pass over them.
    m_rowRects.assign(m_rows.size(), CRect{});
    m_deleteRects.assign(m_rows.size(), CRect{});
    const int m = Scale(10);
    int y = Scale(8) - m_scroll;
    if (m_rows.empty()) {
        p.setFont(fonts.body);
        p.setPen(ToGdiColor(theme.textMuted));
        p.drawText(QRect(Scale(8) + m, y + Scale(16), width() - m - (Scale(8) + m), Scale(44)), Qt::TextWordWrap,
                   QStringLiteral("No saved chats yet. A chat is kept as soon as you send your first message."));
        m_listHeight = Scale(80);
        return;
    }
    const QFontMetrics bm(fonts.body), sm(fonts.small);
    for (std::size_t i = 0; i < m_rows.size(); ++i) {
        const ChatListRow& row = m_rows[i];
        if (row.header) {
            p.setFont(fonts.small);
            p.setPen(ToGdiColor(theme.textMuted));
            p.drawText(QRect(Scale(8) + m, y + Scale(10), width() - m - (Scale(8) + m), Scale(20)),
                       Qt::AlignLeft | Qt::AlignVCenter, Q(row.title));
            y += Scale(32);
            continue;
        }
        const CRect r{m, y, width() - m - Scale(4), y + Scale(52)};
        m_rowRects[i] = r;
        const bool hot = static_cast<int>(i) == m_hoverRow;
        if (row.current) FillRoundRect(p, r, Scale(10), theme.accentBack);
        else if (hot) FillRoundRect(p, r, Scale(10), theme.hoverBack);
        const int textW = (r.right - Scale(34)) - (r.left + Scale(10));
        // The edit control lies over the title of the row being renamed, so the title is not drawn
        // there.
        if (static_cast<int>(i) != m_renameRow) {
            p.setFont(fonts.body);
            p.setPen(ToGdiColor(theme.text));
            p.drawText(QRect(r.left + Scale(10), r.top + Scale(7), textW, Scale(21)), Qt::AlignLeft | Qt::AlignVCenter,
                       bm.elidedText(Q(row.title), Qt::ElideRight, textW));
        }
        p.setFont(fonts.small);
        p.setPen(ToGdiColor(theme.textMuted));
        p.drawText(QRect(r.left + Scale(10), r.top + Scale(28), textW, Scale(52) - Scale(28) - Scale(5)),
                   Qt::AlignLeft | Qt::AlignVCenter, sm.elidedText(Q(row.subtitle), Qt::ElideRight, textW));
        if (hot || row.current) {
            // The cross exists only on the hovered and the current row, and only then can it be
            // clicked.
            const CRect d{r.right - Scale(30), r.top + Scale(14), r.right - Scale(8), r.top + Scale(36)};
            m_deleteRects[i] = d;
            const double u = Scale(1);
            const double cx = (d.left + d.right) / 2.0, cy = (d.top + d.bottom) / 2.0;
            p.save();
            p.setRenderHint(QPainter::Antialiasing, true);
            QPen pen(ToGdiColor(theme.textMuted));
            pen.setWidthF(1.6 * u);
            p.setPen(pen);
            p.drawLine(QPointF(cx - 4 * u, cy - 4 * u), QPointF(cx + 4 * u, cy + 4 * u));
            p.drawLine(QPointF(cx - 4 * u, cy + 4 * u), QPointF(cx + 4 * u, cy - 4 * u));
            p.restore();
        }
        y = r.bottom + Scale(4);
    }
    StorePageHeight(m_listHeight, y + m_scroll + Scale(8));
}

void CChatView::PaintDots(QPainter& p) {
    const UiTheme& theme = GetUiTheme();
    // The dots stand in the strip of 28 units that LayoutItems adds at the end while busy, 6 units
    // below its top.
    const int top = m_contentHeight - m_scroll - Scale(28) + Scale(6);
    p.save();
    p.setRenderHint(QPainter::Antialiasing, true);
    p.setPen(Qt::NoPen);
    for (int j = 0; j < 3; ++j) {
        p.setBrush(ToGdiColor(j == m_dot ? theme.text : MixColour(theme.window, theme.textMuted, 0.55)));
        p.drawEllipse(QRectF(Scale(18) + Scale(12) * j, top, Scale(7), Scale(7)));
    }
    p.restore();
}

void CChatView::PaintThumb(QPainter& p) {
    // An empty rectangle means there is nothing to scroll, and mousePressEvent then ignores the
    // thumb.
    m_thumb = CRect{};
    const int ch = height();
    if (ch >= m_contentHeight || m_contentHeight <= 0) return;
    // A view of 400 over 1000 pixels of content gives a thumb of 400 * 400 / 1000 = 160. Scrolled
    // to 300 of 600, its top is at half of the remaining 240, so 120. The product is formed in 64
    // bits, and the exit above keeps the divisor in the next line above zero.
    const int th = std::max(Scale(24), static_cast<int>(static_cast<long long>(ch) * ch / m_contentHeight));
    const int top = static_cast<int>(static_cast<double>(m_scroll) / (m_contentHeight - ch) * (ch - th));
    m_thumb = {width() - Scale(7), top, width() - Scale(3), top + th};
    FillRoundRect(p, m_thumb, Scale(2), MixColour(GetUiTheme().window, GetUiTheme().textMuted, 0.45));
}

// ---- Input ------------------------------------------------------------------------------

void CChatView::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    Relayout();
}

void CChatView::wheelEvent(QWheelEvent* event) {
    const int delta = event->angleDelta().y();
    // One notch of a usual wheel is 120, which moves the page by Scale(48). Turning away from the
    // user gives a positive delta and so a smaller offset.
    ScrollTo(m_scroll - delta * Scale(48) / 120);
    event->accept();
}

int CChatView::RowAt(int x, int y) const {
    if (!m_listShown) return -1;
    int found = -1;
    // The rectangles come from the last paint, so after a change of rows the two lists can differ
    // in length until the next one.
    for (std::size_t i = 0; i < m_rows.size() && i < m_rowRects.size(); ++i)
        if (!m_rows[i].header && Contains(m_rowRects[i], x, y)) found = static_cast<int>(i);
    return found;
}

void CChatView::mouseMoveEvent(QMouseEvent* event) {
    const int x = event->position().toPoint().x(), y = event->position().toPoint().y();
    if (m_dragging) {
        const int th = m_thumb.bottom - m_thumb.top;
        if (th < height())
            ScrollTo(m_dragStartScroll +
                     static_cast<int>((y - m_dragStartY) * static_cast<double>(m_contentHeight - height()) /
                                      (height() - th)));
        return;
    }
    int chip = -1;
    for (std::size_t i = 0; i < m_chipRects.size(); ++i)
        if (Contains(m_chipRects[i], x, y)) chip = static_cast<int>(i);
    const int row = RowAt(x, y);
    if (chip != m_hoverChip || row != m_hoverRow) {
        m_hoverChip = chip;
        m_hoverRow = row;
        update();
    }
    setCursor(m_hoverChip != -1 || m_hoverRow != -1 ? Qt::PointingHandCursor : Qt::ArrowCursor);
}

void CChatView::leaveEvent(QEvent*) {
    if (m_hoverChip != -1 || m_hoverRow != -1) {
        m_hoverChip = m_hoverRow = -1;
        update();
    }
}

void CChatView::mousePressEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) return;
    const int x = event->position().toPoint().x(), y = event->position().toPoint().y();
    // The thumb is tested before the page content, with 4 units more on each side as it is narrow
    // to hit.
    if (!RectEmpty(m_thumb) && Contains({m_thumb.left - Scale(4), m_thumb.top, m_thumb.right + Scale(4), m_thumb.bottom}, x, y)) {
        m_dragging = true;
        m_dragStartY = y;
        m_dragStartScroll = m_scroll;
        // Moves outside the view then still reach the drag; mouseReleaseEvent gives the mouse
        // back.
        grabMouse();
        return;
    }
    if (m_listShown) {
        for (std::size_t i = 0; i < m_rows.size() && i < m_rowRects.size(); ++i) {
            if (m_rows[i].header) continue;
            // Copied because the callback may replace m_rows, which would destroy the string in
            // the row.
            const std::string id = m_rows[i].id;
            // The cross lies inside the row's rectangle, so it has to be tested before the row.
            // The index is valid for both lists, as PaintChatList sizes them together.
            if (!RectEmpty(m_deleteRects[i]) && Contains(m_deleteRects[i], x, y)) {
                if (m_deleteCallback) m_deleteCallback(id);
                return;
            }
            if (Contains(m_rowRects[i], x, y)) {
                if (m_openCallback) m_openCallback(id);
                return;
            }
        }
        return;
    }
    for (std::size_t i = 0; i < m_chipRects.size(); ++i) {
        if (!Contains(m_chipRects[i], x, y)) continue;
        if (m_suggestionCallback && i < m_suggestions.size()) m_suggestionCallback(m_suggestions[i]);
        return;
    }
}

void CChatView::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton && m_dragging) {
        m_dragging = false;
        releaseMouse();
        return;
    }
    if (event->button() != Qt::RightButton) return;
    const QPoint at = event->position().toPoint();
    const std::vector<std::string> entries = ContextMenuAt(at.x(), at.y());
    if (entries.empty()) return;
    // The choice counts from 1 and includes separators, with 0 for none: in the chat list "Delete"
    // is entry 4, after the separator at 3.
    int chosen = 0;
    if (g_menuChooser) {
        chosen = g_menuChooser(entries);
    } else {
        QMenu menu(this);
        std::vector<QAction*> actions;
        const bool list = m_listShown;
        for (const std::string& e : entries) {
            if (e.empty()) {
                menu.addSeparator();
                // The null entry keeps the positions in step with 'entries'. When the menu is
                // dismissed, picked is null as well, which is why the search below tests it first.
                actions.push_back(nullptr);
                continue;
            }
            QAction* a = menu.addAction(QString::fromStdString(e));
            if (!list && e == "Copy conversation" && m_items.empty()) a->setEnabled(false);
            actions.push_back(a);
        }
        QAction* picked = menu.exec(QCursor::pos());
        for (std::size_t i = 0; i < actions.size(); ++i)
            if (picked && actions[i] == picked) chosen = static_cast<int>(i) + 1;
    }
    if (chosen > 0) RunContextEntry(at.x(), at.y(), chosen);
}

int CChatView::ItemAt(int x, int y) const {
    int found = -1;
    for (std::size_t i = 0; i < m_items.size(); ++i) {
        const CRect& r = m_items[i].rect;
        // Item rectangles are in page coordinates, hence the scroll offset. The 6 units added
        // above and below stay within the gap of 16 between items, so neighbours do not overlap.
        if (Contains({r.left, r.top - m_scroll - Scale(6), r.right, r.bottom - m_scroll + Scale(6)}, x, y))
            found = static_cast<int>(i);
    }
    return found;
}

std::vector<std::string> CChatView::ContextMenuAt(int x, int y) const {
    if (m_listShown) {
        if (RowAt(x, y) < 0) return {};
        return {"Open", "Rename", "", "Delete"};
    }
    if (ItemAt(x, y) >= 0) return {"Copy message", "Copy conversation"};
    return {"Copy conversation"};
}

void CChatView::RunContextEntry(int x, int y, int entry) {
    // The entries are worked out again from the position, since the page may have changed while
    // the menu was open. A choice that no longer exists is ignored.
    const std::vector<std::string> entries = ContextMenuAt(x, y);
    if (entry < 1 || entry > static_cast<int>(entries.size())) return;
    const std::string& what = entries[static_cast<std::size_t>(entry - 1)];
    if (m_listShown) {
        const int row = RowAt(x, y);
        if (row < 0) return;
        const std::string id = m_rows[static_cast<std::size_t>(row)].id;
        if (what == "Open" && m_openCallback) m_openCallback(id);
        else if (what == "Rename") BeginRename(row);
        else if (what == "Delete" && m_deleteCallback) m_deleteCallback(id);
        return;
    }
    if (what == "Copy message") {
        const int item = ItemAt(x, y);
        if (item >= 0) CopyTextToClipboard(this, m_items[static_cast<std::size_t>(item)].text);
    } else if (what == "Copy conversation" && !m_items.empty()) {
        CopyTextToClipboard(this, GetConversationText());
    }
}

void CChatView::mouseDoubleClickEvent(QMouseEvent* event) {
    if (!m_listShown || event->button() != Qt::LeftButton) return;
    const QPoint at = event->position().toPoint();
    for (std::size_t i = 0; i < m_rows.size() && i < m_rowRects.size(); ++i) {
        if (!m_rows[i].header && Contains(m_rowRects[i], at.x(), at.y())) {
            BeginRename(static_cast<int>(i));
            return;
        }
    }
}

void CChatView::timerEvent(QTimerEvent* event) {
    // Only the timer of the dots is handled here.
    if (event->timerId() != m_timer) return;
    m_dot = (m_dot + 1) % 3;
    update();
}

void CChatView::BeginRename(int row) {
    // Closes an edit that is still open without saving it, so there is at most one.
    EndRename(false);
    if (row < 0 || row >= static_cast<int>(m_rows.size()) || m_rows[static_cast<std::size_t>(row)].header) return;
    m_renameRow = row;
    // Taken from the last paint; a row not painted yet gives an empty rectangle, and the width
    // below is then held at 1.
    const CRect r = static_cast<std::size_t>(row) < m_rowRects.size() ? m_rowRects[static_cast<std::size_t>(row)]
                                                                       : CRect{};
    m_renameEdit = new QLineEdit(this);
    m_renameEdit->setObjectName(QString::number(kAssistantRenameEdit));
    m_renameEdit->setFont(Fonts().body);
    m_renameEdit->setText(Q(m_rows[static_cast<std::size_t>(row)].title));
    m_renameEdit->setGeometry(r.left + Scale(8), r.top + Scale(5), std::max(1, r.right - r.left - Scale(44)),
                              Scale(24));
    // The filter sees Enter, Escape and the loss of focus before the edit control does.
    m_renameEdit->installEventFilter(this);
    m_renameEdit->show();
    m_renameEdit->selectAll();
    m_renameEdit->setFocus();
    update();
}

void CChatView::EndRename(bool commit) {
    if (!m_renameEdit) return;
    QLineEdit* edit = m_renameEdit;
    const int row = m_renameRow;
    // Cleared before anything else happens, because the callback or hiding the edit can lead back
    // here. The second call then finds no edit and returns, so Escape is not followed by a commit
    // on the loss of focus.
    m_renameEdit = nullptr;
    m_renameRow = -1;
    if (commit && row >= 0 && row < static_cast<int>(m_rows.size())) {
        std::wstring text = edit->text().toStdWString();
        const std::size_t a = text.find_first_not_of(L" \t");
        // For "  Plan " the first other character is at 2 and the last at 5, which gives 4
        // characters, "Plan". Text of blanks only becomes empty, and the old title stays.
        text = a == std::wstring::npos ? std::wstring() : text.substr(a, text.find_last_not_of(L" \t") - a + 1);
        ChatListRow& r = m_rows[static_cast<std::size_t>(row)];
        if (!text.empty() && text != r.title) {
            r.title = text;
            // Copied like the title, since the callback may replace the rows that r points into.
            const std::string id = r.id;
            if (m_renameCallback) m_renameCallback(id, text);
        }
    }
    edit->removeEventFilter(this);
    edit->hide();
    // This can run inside the edit's own event filter, so the control must survive until control
    // is back in the event loop.
    edit->deleteLater();
    update();
}

bool CChatView::eventFilter(QObject* watched, QEvent* event) {
    if (m_renameEdit && watched == m_renameEdit) {
        if (event->type() == QEvent::KeyPress) {
            const int key = static_cast<QKeyEvent*>(event)->key();
            if (key == Qt::Key_Return || key == Qt::Key_Enter) {
                EndRename(true);
                // The key is swallowed here, so the edit being closed does not handle it as well.
                return true;
            }
            if (key == Qt::Key_Escape) {
                EndRename(false);
                return true;
            }
        } else if (event->type() == QEvent::FocusOut) {
            EndRename(true);
            // The event goes on to the edit, which needs it for its own focus handling.
            return false;
        }
    }
    return QWidget::eventFilter(watched, event);
}

// ---- The message input ---------------------------------------------------------------

CChatInput::CChatInput(QWidget* parent) : QPlainTextEdit(parent) {
    setObjectName(QString::number(kAssistantInput));
    setFrameShape(QFrame::NoFrame);
    setTabChangesFocus(true);
    setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    document()->setDocumentMargin(0);
}

void CChatInput::SetCueText(const std::wstring& cue) {
    m_cue = cue;
    setPlaceholderText(Q(cue));
}

std::wstring CChatInput::Text() const { return toPlainText().toStdWString(); }

// Counts lines as displayed, with wrapping: a paragraph wrapped to three lines and an empty one
// give 4. A block without a finished layout counts as one line, so the result is at least 1.
int CChatInput::LineCount() const {
    int lines = 0;
    for (QTextBlock b = document()->begin(); b.isValid(); b = b.next())
        lines += std::max(1, b.layout() ? b.layout()->lineCount() : 1);
    return std::max(1, lines);
}

void CChatInput::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        if (event->modifiers() & Qt::ShiftModifier) {
            // Inserts a normal line break as a new text block. The base class would put a soft
            // line separator inside the current block for Shift+Enter.
            insertPlainText(QStringLiteral("\n"));
        } else if (m_onEnter) {
            m_onEnter();
        }
        // Enter ends here even without a handler, so the base class does not add a line.
        event->accept();
        return;
    }
    QPlainTextEdit::keyPressEvent(event);
}

void CChatInput::focusInEvent(QFocusEvent* event) {
    QPlainTextEdit::focusInEvent(event);
    if (m_onFocusChange) m_onFocusChange();
}

void CChatInput::focusOutEvent(QFocusEvent* event) {
    QPlainTextEdit::focusOutEvent(event);
    if (m_onFocusChange) m_onFocusChange();
}

namespace ChatViewTesting {
// Passing an empty function brings the real menu back.
void SetMenuChooser(std::function<int(const std::vector<std::string>&)> chooser) {
    g_menuChooser = std::move(chooser);
}
} // namespace ChatViewTesting
