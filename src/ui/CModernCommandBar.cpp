/*
 * Runs typed command lines through the parser and shows the prompt, the last reply and, when
 * expanded, a log above the input row. The edit is created by the first Layout, and its keys pass
 * through the event filter to OnEditKey, which hands a finished line to RunLine. RunLine echoes
 * the line, executes it and takes the reply and the next prompt from the parser. Commands run
 * elsewhere arrive through Update and reach the same log and prompt. The prompt's width decides
 * where the edit begins, so a changed prompt needs a new Layout.
 */
#include "ui/CModernCommandBar.h"

#include "platform/commands/control_ids.h"
#include "platform/font_faces.h"
#include "scripting/CParser.h"
#include "ui/UiPaint.h"
#include "ui/UiText.h"
#include "ui/UiTheme.h"

#include <QFont>
#include <QFontMetrics>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMainWindow>
#include <QPainter>
#include <QPainterPath>
#include <algorithm>
#include <cmath>

namespace {

// CR LF as LF.
std::string UnixLines(const std::string& text) {
    // Only a CR directly before an LF is dropped; a lone CR stays in the text.
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i)
        if (!(text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n')) out += text[i];
    return out;
}

// QRect counts its second corner as inside, while the right and bottom of a CRect are outside,
// hence the - 1.
QRect PaneRect(const CRect& r) { return QRect(QPoint(r.left, r.top), QPoint(r.right - 1, r.bottom - 1)); }

} // namespace

CModernCommandBar::CModernCommandBar(QWidget* parent) : CUiBarBase(parent) {}

CModernCommandBar::~CModernCommandBar() = default;

QSize CModernCommandBar::CalcFixedLayout() const {
    return QSize(32767, Scale(36) + (m_expanded ? Scale(170) : 0));
}

// Once the edit exists its own text is the one that counts; before that, m_placeholder holds what
// the edit will be given when it is created.
std::string CModernCommandBar::Placeholder() const {
    return m_edit ? UiCp1252(m_edit->placeholderText()) : m_placeholder;
}

void CModernCommandBar::Layout() {
    m_items.clear();
    const float s = GetDpiScale();
    const int w = width(), h = height();
    // The input row is measured from the bottom, so it stays in place there while the log takes
    // the room above it. At scale 1 an expanded bar is 206 high: the row starts at 170 and the log
    // spans 6 to 168.
    const int y0 = h - Scale(36);
    // The prompt is measured again only when it or the scale changed.
    if (m_measuredPrompt != m_prompt || m_measuredScale != s) {
        m_promptWidth = QFontMetrics(GetUiFont(s, 9, true)).horizontalAdvance(UiQt(m_prompt));
        m_measuredPrompt = m_prompt;
        m_measuredScale = s;
    }
    const int promptWidth = m_promptWidth;
    m_promptRect = CRect{Scale(12), y0, Scale(12) + promptWidth + Scale(10), h};
    m_toggleRect = CRect{w - Scale(40), y0 + Scale(5), w - Scale(10), h - Scale(5)};
    m_editFrameRect = CRect{m_promptRect.right, y0 + Scale(5), m_toggleRect.left - Scale(8), h - Scale(5)};
    m_logRect = CRect{Scale(12), Scale(6), w - Scale(12), y0 - Scale(2)};
    if (!m_edit) {
        m_edit = new QLineEdit(this);
        m_edit->setObjectName(QString::number(kCommandBarEdit));
        m_edit->setFrame(false);
        QFont font(QString::fromStdString(InstalledFontFace("Consolas")));
        font.setPixelSize(std::max(1, int(13 * s)));
        font.setWeight(QFont::Normal);
        font.setFixedPitch(true);
        m_edit->setFont(font);
        m_edit->setPlaceholderText(UiQt(m_placeholder));
        m_edit->installEventFilter(this);
        m_edit->show();
    }
    FollowTheme();
    const QRect place(QPoint(m_editFrameRect.left + Scale(8), m_editFrameRect.top + Scale(5)),
                      QPoint(m_editFrameRect.right - Scale(8) - 1, m_editFrameRect.bottom - Scale(5) - 1));
    if (m_edit->geometry() != place) m_edit->setGeometry(place);
}

void CModernCommandBar::FollowTheme() {
    const UiTheme& t = GetUiTheme();
    // m_editDark remembers the theme applied last, so the calls from every layout and paint do
    // nothing until the theme switches.
    if (!m_edit || m_editDark == int(t.dark)) return;
    m_editDark = int(t.dark);
    QPalette palette = m_edit->palette();
    palette.setColor(QPalette::Base, ToGdiColor(t.surface));
    palette.setColor(QPalette::Text, ToGdiColor(t.text));
    palette.setColor(QPalette::PlaceholderText, ToGdiColor(t.textMuted));
    m_edit->setPalette(palette);
}

void CModernCommandBar::PaintBackground(QPainter& dc) {
    // A theme switch repaints the bars: the edit takes the new colours too.
    FollowTheme();
    const UiTheme& t = GetUiTheme();
    const float s = GetDpiScale();
    dc.fillRect(QRect(0, 0, width(), 1), ToGdiColor(t.border));
    dc.setRenderHint(QPainter::Antialiasing, true);

    dc.setFont(GetUiFont(s, 9, true));
    dc.setPen(ToGdiColor(t.accent));
    dc.drawText(PaneRect(m_promptRect), Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, UiQt(m_prompt));

    const QColor surface = ToGdiColor(t.surface);
    const QColor frame = ToGdiColor(m_edit && m_edit->hasFocus() ? t.accent : t.border);
    RoundedBoxPath(dc, &surface, &frame, m_editFrameRect, 6 * s);
    if (m_hot == 1000) {
        const QColor hover = ToGdiColor(t.hoverBack);
        RoundedBoxPath(dc, &hover, nullptr, m_toggleRect, 6 * s);
    }

    // The chevron points up collapsed, down expanded.
    const double cx = (m_toggleRect.left + m_toggleRect.right) / 2.0;
    const double cy = (m_toggleRect.top + m_toggleRect.bottom) / 2.0;
    const double g = 5 * s;
    // Since y grows downwards, dir = 1 puts the tip above the ends: at scale 1 g is 5, with the
    // tip at cy - 2.5 and the ends at cy + 2. Expanded, -1 mirrors this.
    const double dir = m_expanded ? -1 : 1;
    QPainterPath chevron;
    chevron.moveTo(cx - g, cy + dir * 0.4 * g);
    chevron.lineTo(cx, cy - dir * 0.5 * g);
    chevron.lineTo(cx + g, cy + dir * 0.4 * g);
    dc.setPen(QPen(ToGdiColor(t.textMuted), 1.5 * s));
    dc.setBrush(Qt::NoBrush);
    dc.drawPath(chevron);

    if (!m_expanded || !m_edit) return;
    // The log, newest at the bottom, as far up as it fits.
    dc.setFont(m_edit->font());
    const QFontMetrics metrics(m_edit->font());
    const int lineHeight = Scale(20);
    const int logWidth = m_logRect.right - m_logRect.left;
    int y = m_logRect.bottom - lineHeight;
    for (auto line = m_log.rbegin(); line != m_log.rend() && y >= m_logRect.top; ++line, y -= lineHeight) {
        // The log stores plain strings, so an echoed command is known only by the "> " that
        // AppendLog puts in front; both places must use the same prefix.
        const bool echo = line->starts_with("> ");
        dc.setPen(ToGdiColor(echo ? t.text : t.textMuted));
        dc.drawText(QRect(m_logRect.left, y, logWidth, lineHeight), Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine,
                    metrics.elidedText(UiQt(*line), Qt::ElideRight, logWidth));
    }
}

int CModernCommandBar::HitTestExtra(int x, int y) const {
    if (RectContains(m_toggleRect, x, y)) return 0;
    if (RectContains(m_editFrameRect, x, y)) return 1;
    return -1;
}

void CModernCommandBar::OnExtraClick(int zone) {
    if (zone == 0)
        SetExpanded(!m_expanded);
    else if (zone == 1)
        FocusEdit();
}

void CModernCommandBar::SetExpanded(bool expanded) {
    // Set before updateGeometry, because CalcFixedLayout reads it for the height.
    m_expanded = expanded;
    // The frame lays its bars out again for the new height.
    updateGeometry();
    if (QWidget* dock = parentWidget()) dock->updateGeometry();
    update();
}

void CModernCommandBar::FocusEdit() {
    if (!m_edit) return;
    m_edit->setFocus(Qt::OtherFocusReason);
    m_edit->deselect();
    m_edit->end(false);
}

void CModernCommandBar::AppendLog(const std::string& text, bool echo) {
    const std::string lines = UnixLines(text);
    std::size_t start = 0;
    // With <= the last piece is taken even without a newline after it; start then becomes size + 1
    // and the loop ends. Blank pieces are dropped, so "a\n\nb" adds two lines and an empty text
    // adds none.
    while (start <= lines.size()) {
        std::size_t end = lines.find('\n', start);
        if (end == std::string::npos) end = lines.size();
        const std::string piece = TrimBlanks(std::string_view(lines).substr(start, end - start));
        if (!piece.empty()) m_log.push_back(echo ? "> " + piece : piece);
        start = end + 1;
    }
    while (m_log.size() > kLogLimit) m_log.pop_front();
    update();
}

std::string CModernCommandBar::RunLine(const std::string& text) {
    const std::string line = TrimBlanks(text);
    CParser* parser = m_host.parser ? m_host.parser() : nullptr;
    // Without a parser, or for a blank line, nothing happens: no history entry, no log line, and
    // the prompt stays as it was.
    if (parser == nullptr || line.empty()) return {};
    m_history.push_back(line);
    // -1 means no entry is being browsed, so the next Up starts again at the newest line.
    m_historyPos = -1;
    AppendLog(line, true);

    std::string transcript;
    parser->Execute(line, transcript);
    // The parser's transcript starts with its own copy of the line.
    const std::size_t feed = transcript.find('\n');
    const std::string reply = feed == std::string::npos ? std::string() : TrimBlanks(std::string_view(transcript).substr(feed + 1));
    if (!reply.empty()) AppendLog(reply, false);

    const std::string unix = TrimBlanks(UnixLines(reply));
    // Newlines plus one, or 0 for an empty reply. Two or more lines open the log if it is
    // collapsed, a single line becomes the placeholder in the empty edit, and in the other cases
    // the default placeholder returns.
    const std::size_t lines = unix.empty() ? 0 : 1 + std::size_t(std::count(unix.begin(), unix.end(), '\n'));
    std::string placeholder = kDefaultPlaceholder;
    if (lines > 1 && !m_expanded)
        SetExpanded(true);
    else if (lines == 1)
        placeholder = unix;
    if (m_edit && placeholder != m_placeholder) m_edit->setPlaceholderText(UiQt(placeholder));
    // Kept even while there is no edit, since Layout gives this text to the edit it creates.
    m_placeholder = placeholder;

    const std::string prompt = TrimBlanks(parser->GetPrompt());
    const std::string before = m_prompt;
    // An empty prompt means the parser waits for a new command. OnEditKey compares with this exact
    // text to decide where the focus goes.
    m_prompt = prompt.empty() ? "Command:" : prompt;
    if (m_host.redrawView) m_host.redrawView();
    // Only a new prompt moves the edit.
    if (m_prompt != before) Layout();
    update();
    return reply;
}

void CModernCommandBar::Update(const std::string& name, void* data) {
    if (name == "View" && data != nullptr) {
        // For "View", data must point to two string pointers: the command, without which the call
        // is ignored, and the reply, which may be null.
        auto* const* texts = static_cast<std::string* const*>(data);
        if (texts[0] == nullptr) return;
        const std::string command = TrimBlanks(*texts[0]);
        // "end command" is not echoed, but a reply that comes with it is still logged.
        if (!command.empty() && command != "end command") AppendLog(command, true);
        if (texts[1] != nullptr) {
            const std::string reply = TrimBlanks(*texts[1]);
            if (!reply.empty()) AppendLog(reply, false);
        }
        if (CParser* parser = m_host.parser ? m_host.parser() : nullptr) {
            const std::string prompt = TrimBlanks(parser->GetPrompt());
            // Unlike in RunLine, an empty prompt here leaves the old one standing.
            if (!prompt.empty()) m_prompt = prompt;
        }
    } else if (name == "CancelCommand") {
        AppendLog("Command cancelled", false);
        m_prompt = "Command:";
    } else {
        return;
    }
    Layout();
    update();
}

// Needs the edit and an m_historyPos from 0 to the history's size - 1; OnEditKey checks the range
// before calling.
void CModernCommandBar::ShowHistoryEntry() {
    m_edit->setText(UiQt(m_history[std::size_t(m_historyPos)]));
    m_edit->deselect();
    m_edit->end(false);
}

bool CModernCommandBar::OnEditKey(int key) {
    switch (key) {
    case Qt::Key_Return:
    case Qt::Key_Enter: {
        const std::string text = UiCp1252(m_edit->text());
        // Cleared before the line runs, so that a one-line reply set as the placeholder is
        // visible.
        m_edit->clear();
        RunLine(text);
        // A finished command hands the keys back to the drawing; one that
        // asks for more (its own prompt) keeps them.
        if (m_prompt == "Command:" && m_host.focusView) m_host.focusView();
        return true;
    }
    case Qt::Key_Escape:
        m_edit->clear();
        if (m_host.focusView) m_host.focusView();
        return true;
    case Qt::Key_Up:
    case Qt::Key_Down: {
        if (m_history.empty()) return false;
        const int n = int(m_history.size());
        // Browsing starts one past the newest entry. With three lines, Up goes from 3 to 2, then
        // to 1 and 0, where it stays; Down past 2 returns to 3 and empties the edit. Down without
        // browsing first also empties it.
        if (m_historyPos < 0) m_historyPos = n;
        m_historyPos += key == Qt::Key_Up ? -1 : 1;
        if (m_historyPos < 0) m_historyPos = 0;
        if (m_historyPos < n) {
            ShowHistoryEntry();
        } else {
            m_historyPos = n;
            m_edit->clear();
        }
        return true;
    }
    default:
        return false;
    }
}

bool CModernCommandBar::eventFilter(QObject* watched, QEvent* event) {
    if (watched == m_edit) {
        // A handled key stops here and never reaches the edit; the others go on to it and are
        // typed as usual.
        if (event->type() == QEvent::KeyPress && OnEditKey(static_cast<QKeyEvent*>(event)->key())) return true;
        // The frame's outline follows the focus.
        if (event->type() == QEvent::FocusIn || event->type() == QEvent::FocusOut) update();
    }
    return CUiBarBase::eventFilter(watched, event);
}
