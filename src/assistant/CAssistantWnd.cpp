/*
 * Builds, lays out and paints the assistant bar, and handles its mouse input and the end of its
 * worker thread. LayoutChildren computes the rectangles of the input frame and the buttons, which
 * painting and mouse handling then share, so a changed position needs a new layout and a repaint.
 * The busy flag switches the send button to a stop button and holds back actions that would
 * replace the conversation while a turn is using it. Stopping is a request through a shared flag:
 * the worker notices it, and the bar stays busy until the turn's end arrives.
 */
#include "assistant/CAssistantWnd.h"

#include "assistant/AccountSignIn.h"
#include "assistant/CAiProvider.h"
#include "assistant/CChatView.h"
#include "assistant/ChatPaint.h"
#include "platform/Profile.h"
#include "scripting/McpServer.h"
#include "ui/CUiBarBase.h"
#include "ui/UiPaint.h"
#include "ui/UiTheme.h"

#include <QFontMetrics>
#include <QMainWindow>
#include <QMouseEvent>
#include <QPainter>

#include <algorithm>

namespace {

const wchar_t* const kWelcomeText =
    L"Describe a drawing or a change, and I'll do it with OrvoCAD's own tools. Undo takes back each step.";

QString Q(const std::wstring& s) { return QString::fromStdWString(s); }

} // namespace

CAssistantWnd::CAssistantWnd() = default;

// The worker uses this object and its members, so it must be gone before any of them is destroyed.
// The host is forgotten only after that, when no tool call of the worker can still be under way.
CAssistantWnd::~CAssistantWnd() {
    EndWorker();
    if (m_host) McpServer::Instance().ForgetTarget(m_host);
}

// The flag and the closing of m_toolCalls come before the join, because a join alone would wait
// for the turn to run its full course. Opening it again afterwards makes the object usable for
// another turn; m_stop stays set until StartTurn clears it.
void CAssistantWnd::EndWorker() {
    if (!m_worker.joinable()) return;
    m_stop = true;
    m_toolCalls.Close();
    JoinWorker();
    m_toolCalls.Open();
}

void CAssistantWnd::JoinWorker() {
    // Joining a thread that was never started or is already joined throws, so the test makes
    // repeated calls harmless.
    if (m_worker.joinable()) m_worker.join();
}

int CAssistantWnd::Scale(double length) const { return ScaleLength(GetDpiScale(this), length); }

// The extra pixel is the border line at the left edge, which is not scaled; LayoutChildren starts
// the content at 1 for the same reason.
QSize CAssistantWnd::sizeHint() const { return QSize(Scale(360) + 1, 200); }

bool CAssistantWnd::CreateBar(QMainWindow& frame, unsigned id, McpToolHost* host,
                              std::function<std::string()> documentPath) {
    m_frame = &frame;
    m_host = host;
    m_documentPath = std::move(documentPath);
    if (host) McpServer::Instance().EnsureTargetWindow(host);

    // Without tracking, Qt sends move events only while a button is held, and the hover colours
    // would not follow the mouse.
    setMouseTracking(true);
    // Tells Qt not to clear the background first. This obliges paintEvent to cover the whole
    // widget, which it does by drawing its full-size image.
    setAttribute(Qt::WA_OpaquePaintEvent);
    m_dock = DockFixedWidget(*this, frame, UiBarSide::Right, id);

    m_view = new CChatView(this);
    m_view->SetWelcome(L"What shall we draw?", kWelcomeText,
                       {L"Draw a 4 x 3 m room with a 900 mm door in the south wall",
                        L"Draw a 200 x 100 rectangle with a circle of radius 50 next to it",
                        L"Make the selected shapes red with a 2 mm line",
                        L"Add the label \"Kitchen\", 200 mm high, in the middle of the room"},
                       L"Commands: /signin  /signout  /clear  /models  /model <id>  /provider <name>  /key <api key>");
    m_view->m_suggestionCallback = [this](const std::wstring& text) { SendText(text); };
    // Ignored during a turn, as the worker is using the conversation. The current chat is saved
    // first because loading puts another in its place.
    m_view->m_openCallback = [this](const std::string& chat) {
        if (m_busy) return;
        SaveChat();
        if (LoadChat(chat)) {
            m_view->ShowConversation();
            update();
        }
    };
    m_view->m_deleteCallback = [this](const std::string& chat) {
        if (!m_busy) DeleteChat(chat);
    };
    // Unlike opening and deleting, renaming is also let through while a turn runs.
    m_view->m_renameCallback = [this](const std::string& chat, const std::wstring& title) { RenameChat(chat, title); };

    m_input = new CChatInput(this);
    m_input->setFont(GetUiFont(GetDpiScale(this), 14, false));
    m_input->SetCueText(L"Message OrvoAI...");
    m_input->m_onEnter = [this] { SendInput(); };
    m_input->m_onFocusChange = [this] { update(); };
    connect(m_input, &QPlainTextEdit::textChanged, this, [this] { OnInputChange(); });
    {
        const UiTheme& theme = GetUiTheme();
        QPalette palette = m_input->palette();
        palette.setColor(QPalette::Base, ToGdiColor(theme.surface));
        palette.setColor(QPalette::Text, ToGdiColor(theme.text));
        palette.setColor(QPalette::PlaceholderText, ToGdiColor(theme.textMuted));
        m_input->setPalette(palette);
    }

    // The relay needs no key at this point, since each turn fetches the account's token itself; a
    // missing account only lengthens the welcome text. For other providers, a failure to make one
    // is reported as a missing key.
    if (IsRelayProvider()) {
        MakeProvider();
        if (!HasAccount(CurrentProviderName()))
            m_view->AppendWelcomeText(L" The first time, you sign in with your OrvoCAD account in your browser.");
    } else if (!MakeProvider()) {
        NoteMissingKey();
    }
    UpdateModelLabel();
    m_dock->hide();
    return true;
}

// Asks whether the dock itself was hidden, not whether it is visible on screen, so the answer is
// right even while the main window is not shown.
bool CAssistantWnd::IsShown() const { return m_dock && !m_dock->isHidden(); }

void CAssistantWnd::SetShown(bool shown) {
    if (m_dock) m_dock->setVisible(shown);
}

void ToggleAssistantBar(CAssistantWnd* bar) {
    if (!bar || !bar->Dock()) return;
    const bool show = !bar->IsShown();
    bar->SetShown(show);
    // The state is stored here and not in SetShown, so showing or hiding the bar from code does
    // not change what is saved.
    WriteProfileInt("UI", "Assistant", show ? 1 : 0);
    if (show) {
        bar->Input()->setFocus();
        bar->Input()->activateWindow();
    }
}

void CAssistantWnd::AddItem(const std::string& kindName, const std::wstring& text) {
    // Kind 3 takes every name not listed below, among them the "Note" items of a turn.
    int kind = 3;
    if (kindName == "You") kind = 0;
    else if (kindName == "Assistant") kind = 1;
    else if (kindName == "Error") kind = 2;
    m_view->AppendItem(kind, text);
    update();
}

void CAssistantWnd::SetBusy(bool busy) {
    m_busy = busy;
    // Setting an invalid QVariant removes a dynamic property, so this one exists only while a turn
    // runs.
    setProperty("OrvoCadBusy", busy ? QVariant(1) : QVariant());
    m_view->SetBusy(busy);
    update();
}

// Only raises the flag. The busy state ends later, when OnTurnFinished reaches the bar.
void CAssistantWnd::RequestStop() {
    if (m_busy) m_stop = true;
}

// ---- Layout and painting -----------------------------------------------------------

void CAssistantWnd::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    LayoutChildren();
    update();
}

// The layout depends on the number of lines alone, so it is redone only when that changes. The
// repaint is always needed, because the send button's colour shows whether there is text.
void CAssistantWnd::OnInputChange() {
    const int lines = m_input->LineCount();
    if (lines != m_inputLines) {
        m_inputLines = lines;
        LayoutChildren();
    }
    update();
}

// Works upwards from the bottom edge, so the input frame grows with its text and the view gets
// what is left. With no scaling, a bar of 361 by 600, and two lines of 17: the frame is 34 + 20 +
// 34 = 88 high, from 500 to 588, and the view starts at 44 and is 500 - 8 - 44 = 448 high. Beyond
// six lines the frame stops growing.
void CAssistantWnd::LayoutChildren() {
    if (!m_view) return;
    const int left = 1, right = width(), bottom = height();
    const int pad = Scale(12);
    const int lineHeight = QFontMetrics(m_input->font()).height();
    const int lines = std::clamp(m_inputLines, 1, 6);
    const int textHeight = lineHeight * lines;
    m_inputFrame = {left + pad, bottom - pad - (Scale(34) + Scale(20) + textHeight), right - pad, bottom - pad};
    m_sendButton = {m_inputFrame.right - Scale(8) - Scale(30), m_inputFrame.bottom - Scale(8) - Scale(30),
                    m_inputFrame.right - Scale(8), m_inputFrame.bottom - Scale(8)};
    m_input->setGeometry(m_inputFrame.left + Scale(12), m_inputFrame.top + Scale(10),
                         std::max(1, m_inputFrame.right - m_inputFrame.left - Scale(24)), textHeight + Scale(2));
    // The lower limits of 1 keep the sizes positive when the bar is too small for its content.
    m_view->setGeometry(left, Scale(44), std::max(1, right - left),
                        std::max(1, m_inputFrame.top - Scale(8) - Scale(44)));
    // Placed from the right edge: at width 361 without scaling, this button spans 267 to 351 and
    // the chat list's button 201 to 263. The latter keeps its place even when this one is not
    // shown.
    m_newChatButton = {right - Scale(10) - Scale(84), Scale(8), right - Scale(10), Scale(44) - Scale(8)};
    m_chatsButton = {m_newChatButton.left - Scale(4) - Scale(62), Scale(8), m_newChatButton.left - Scale(4),
                     Scale(44) - Scale(8)};
}

// Painting, clicks and the cursor all ask this, because the button's rectangle is set even while
// the button is hidden.
bool CAssistantWnd::NewChatShown() const { return m_view && (!m_view->IsEmpty() || m_view->IsChatListShown()); }

void CAssistantWnd::paintEvent(QPaintEvent*) {
    // At least 1 by 1, since a QImage with a zero side is null and cannot be painted on.
    const QSize size(std::max(1, width()), std::max(1, height()));
    if (m_back.size() != size) m_back = QImage(size, QImage::Format_RGB32);
    const UiTheme& theme = GetUiTheme();
    const float s = GetDpiScale(this);
    m_back.fill(ToGdiColor(theme.window));
    {
        // The painter lives in its own block so that it has finished with m_back before the image
        // is shared and drawn below.
        QPainter p(&m_back);
        p.fillRect(0, 0, 1, height(), ToGdiColor(theme.border));
        const QFont& titleFont = GetUiFont(s, 14, true);
        const QFont& bodyFont = GetUiFont(s, 14, false);
        p.setFont(titleFont);
        p.setPen(ToGdiColor(theme.text));
        const QRect titleRect(1 + Scale(14), 0, width() - Scale(8) - (1 + Scale(14)), Scale(44));
        p.drawText(titleRect, Qt::AlignLeft | Qt::AlignVCenter, QStringLiteral("OrvoAI"));
        const int titleRight = titleRect.left() + QFontMetrics(titleFont).horizontalAdvance(QStringLiteral("OrvoAI"));
        p.setFont(bodyFont);
        p.setPen(ToGdiColor(theme.textMuted));
        // The model label gets the space between the title and the chat list's button; it is
        // shortened with dots, or left out when the bar is too narrow.
        const int labelLeft = titleRight + Scale(8), labelRight = m_chatsButton.left - Scale(6);
        if (labelRight > labelLeft)
            p.drawText(QRect(labelLeft, 0, labelRight - labelLeft, Scale(44)), Qt::AlignLeft | Qt::AlignVCenter,
                       QFontMetrics(bodyFont).elidedText(Q(m_modelLabel), Qt::ElideRight, labelRight - labelLeft));
        auto button = [&](const CRect& r, const QString& text, COLORREF colour) {
            p.setPen(ToGdiColor(colour));
            p.drawText(QRect(r.left, r.top, r.right - r.left, r.bottom - r.top), Qt::AlignCenter, text);
        };
        if (NewChatShown()) {
            if (m_hover == 2) FillRoundRect(p, m_newChatButton, Scale(8), theme.hoverBack);
            button(m_newChatButton, QStringLiteral("+  New chat"), theme.textMuted);
        }
        const bool list = m_view && m_view->IsChatListShown();
        if (list) FillRoundRect(p, m_chatsButton, Scale(8), theme.accentBack);
        else if (m_hover == 3) FillRoundRect(p, m_chatsButton, Scale(8), theme.hoverBack);
        button(m_chatsButton, QStringLiteral("Chats"), list ? theme.accent : theme.textMuted);
        p.fillRect(1, Scale(44) - 1, width() - 1, 1, ToGdiColor(MixColour(theme.window, theme.border, 0.6)));

        const bool focused = m_input && m_input->hasFocus();
        FillRoundRect(p, m_inputFrame, Scale(16), theme.surface,
                      static_cast<long>(focused ? MixColour(theme.border, theme.accent, 0.5) : theme.border),
                      focused ? 1.5 : 1.0);
        const bool hasText = !ReadInputText().empty();
        // Three states: busy, ready to send, and nothing to send. The hover shade is used only in
        // the first two.
        COLORREF fill = m_busy ? theme.text : (hasText ? theme.accent : MixColour(theme.surface, theme.textMuted, 0.25));
        if (m_hover == 1 && (m_busy || hasText)) fill = MixColour(fill, 0, 0.12);
        p.save();
        p.setRenderHint(QPainter::Antialiasing, true);
        p.setPen(Qt::NoPen);
        p.setBrush(ToGdiColor(fill));
        const CRect& b = m_sendButton;
        p.drawEllipse(QRectF(b.left, b.top, b.right - b.left, b.bottom - b.top));
        // Both symbols are drawn around the button's centre in scaled units: a stop square 10
        // wide, or an arrow 12 high whose two side strokes meet the stem at its tip.
        const double u = Scale(1), cx = (b.left + b.right) / 2.0, cy = (b.top + b.bottom) / 2.0;
        if (m_busy) {
            p.fillRect(QRectF(cx - 5 * u, cy - 5 * u, 10 * u, 10 * u), ToGdiColor(theme.surface));
        } else {
            QPen pen(ToGdiColor(hasText ? 0xFFFFFF : theme.surface));
            pen.setWidthF(2.2 * u);
            pen.setCapStyle(Qt::RoundCap);
            p.setPen(pen);
            p.drawLine(QPointF(cx, cy + 6 * u), QPointF(cx, cy - 6 * u));
            p.drawLine(QPointF(cx - 5 * u, cy - u), QPointF(cx, cy - 6 * u));
            p.drawLine(QPointF(cx + 5 * u, cy - u), QPointF(cx, cy - 6 * u));
        }
        // Brings back the painter's settings from before the button, so the hint below is not
        // drawn with its pen, brush or smoothing.
        p.restore();
        p.setFont(bodyFont);
        p.setPen(ToGdiColor(theme.textMuted));
        const int hintLeft = m_inputFrame.left + Scale(12), hintRight = m_sendButton.left - Scale(8);
        if (hintRight > hintLeft)
            p.drawText(QRect(hintLeft, b.top, hintRight - hintLeft, b.bottom - b.top), Qt::AlignLeft | Qt::AlignVCenter,
                       QFontMetrics(bodyFont).elidedText(
                           m_busy ? QStringLiteral("Working on it...")
                                  : QStringLiteral("Enter to send, Shift+Enter for a new line"),
                           Qt::ElideRight, hintRight - hintLeft));
    }
    // QImage shares its pixels until one side is written to, so m_presented keeps the picture last
    // shown when the next paint fills m_back.
    m_presented = m_back;
    QPainter screen(this);
    screen.drawImage(0, 0, m_back);
}

// ---- Mouse ----------------------------------------------------------------------------

void CAssistantWnd::mousePressEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) return;
    const QPoint at = event->position().toPoint();
    if (RectContains(m_sendButton, at.x(), at.y())) {
        if (m_busy) RequestStop();
        else SendInput();
        return;
    }
    // A click on the hidden button's place falls through to the tests below. During a turn a click
    // on the visible button is used up without effect.
    if (NewChatShown() && RectContains(m_newChatButton, at.x(), at.y())) {
        if (m_busy) return;
        // Must come before NewChat, which would otherwise leave the old conversation unsaved.
        SaveChat();
        NewChat();
        m_input->setFocus();
        return;
    }
    if (RectContains(m_chatsButton, at.x(), at.y())) {
        if (!m_busy) ToggleChatList();
        return;
    }
    // Reached for the frame's margins around the text field, so that the whole frame acts as the
    // input.
    if (RectContains(m_inputFrame, at.x(), at.y())) m_input->setFocus();
}

void CAssistantWnd::mouseMoveEvent(QMouseEvent* event) {
    const QPoint at = event->position().toPoint();
    // The numbers are shared with paintEvent: 0 nothing, 1 send, 2 new chat, 3 chat list. 2 is set
    // even while that button is hidden, so the cursor test below checks NewChatShown as well.
    int hover = 0;
    if (RectContains(m_sendButton, at.x(), at.y())) hover = 1;
    else if (RectContains(m_newChatButton, at.x(), at.y())) hover = 2;
    else if (RectContains(m_chatsButton, at.x(), at.y())) hover = 3;
    if (hover != m_hover) {
        m_hover = hover;
        update();
    }
    const bool hand = hover == 1 || hover == 3 || (hover == 2 && NewChatShown());
    if (hand) setCursor(Qt::PointingHandCursor);
    else if (RectContains(m_inputFrame, at.x(), at.y())) setCursor(Qt::IBeamCursor);
    else setCursor(Qt::ArrowCursor);
}

// No more move events come once the mouse is outside, so a highlighted button would stay lit
// without this.
void CAssistantWnd::leaveEvent(QEvent*) {
    if (m_hover != 0) {
        m_hover = 0;
        update();
    }
}
