#pragma once
// The middle of the assistant bar: the welcome page, the transcript of the
// conversation (the user's messages as bubbles on the right, the assistant's
// lightly formatted answers, errors in a tinted box, notes in small muted
// text) and the list of saved chats, all painted by the view itself through
// one back buffer. It scrolls by wheel and by a thin thumb, shows three busy
// dots while a turn runs, copies through its context menu and hands every
// action on saved chats to the bar through four callbacks. Its accessible
// description is the whole conversation as text. Also the bar's message
// input, a multi-line edit with a cue text.

#include "platform/screen_types.h"

#include <QFont>
#include <QFontMetrics>
#include <QImage>
#include <QPlainTextEdit>
#include <QWidget>

#include <functional>
#include <memory>
#include <string>
#include <vector>

class QLineEdit;
class QPainter;

enum ChatItemKind : int { kChatUser = 0, kChatAssistant = 1, kChatError = 2, kChatNote = 3 };

struct ChatSegment {
    int x = 0;
    int y = 0;
    int width = 0;
    std::wstring text;
    int flags = 0;
};

struct ChatItem {
    int kind = kChatNote;
    std::wstring text;
    int layoutWidth = -1;
    int height = 0;
    int widestLine = 0;
    std::vector<ChatSegment> segments;
    std::vector<CRect> codeRects; // relative to the text origin
    CRect rect;                   // in the content, before scrolling
};

struct ChatListRow {
    std::string id; // empty in a header row
    std::wstring title;
    std::wstring subtitle;
    bool header = false;
    bool current = false;
};

// The five fonts of the view at one scale.
struct ChatFonts {
    explicit ChatFonts(float scale);
    const QFont& ForFlags(int flags) const;
    const QFontMetrics& MetricsForFlags(int flags) const;
    float scale;
    QFont body, bold, heading, code, small;
    QFontMetrics bodyMetrics, boldMetrics, headingMetrics, codeMetrics, smallMetrics;
};

// Lays out one item for the width w (its segments, code rectangles, height
// and widest line).
void LayoutChatItem(const ChatFonts& fonts, ChatItem& item, int w);

class CChatView : public QWidget {
public:
    explicit CChatView(QWidget* parent = nullptr);
    ~CChatView() override;

    std::function<void(const std::wstring&)> m_suggestionCallback;
    std::function<void(const std::string&)> m_openCallback;
    std::function<void(const std::string&)> m_deleteCallback;
    std::function<void(const std::string&, const std::wstring&)> m_renameCallback;

    void SetWelcome(const std::wstring& title, const std::wstring& text, const std::vector<std::wstring>& suggestions,
                    const std::wstring& footnote);
    void AppendWelcomeText(const std::wstring& more) { m_welcomeText += more; update(); }
    const std::wstring& WelcomeText() const { return m_welcomeText; }

    void AppendItem(int kind, const std::wstring& text);
    // Many at once (an opened chat), laid out once.
    void AppendItems(const std::vector<std::pair<int, std::wstring>>& items);
    void Clear();
    void SetBusy(bool busy);
    bool IsBusy() const { return m_busy; }
    int ItemCount() const { return static_cast<int>(m_items.size()); }
    bool IsEmpty() const { return m_items.empty(); }
    int ItemKind(int index) const { return m_items.at(static_cast<std::size_t>(index)).kind; }
    const std::wstring& ItemText(int index) const { return m_items.at(static_cast<std::size_t>(index)).text; }
    const ChatItem& Item(int index) const { return m_items.at(static_cast<std::size_t>(index)); }
    std::wstring GetConversationText() const;

    void ShowChatList(const std::vector<ChatListRow>& rows);
    void ShowConversation();
    bool IsChatListShown() const { return m_listShown; }
    const std::vector<ChatListRow>& Rows() const { return m_rows; }
    void BeginRename(int row);
    void EndRename(bool commit);
    QLineEdit* RenameEdit() const { return m_renameEdit; }

    void Relayout();
    void ScrollTo(int y);
    int ScrollPos() const { return m_scroll; }
    int ContentHeight() const { return m_contentHeight; }
    int Scale(double length) const;

    // The rectangles of the last paint.
    const std::vector<CRect>& RowRects() const { return m_rowRects; }
    const std::vector<CRect>& DeleteRects() const { return m_deleteRects; }
    const std::vector<CRect>& ChipRects() const { return m_chipRects; }
    const CRect& Thumb() const { return m_thumb; }
    // The item under a client point (its rectangle grown by S(6) above and
    // below), or -1.
    int ItemAt(int x, int y) const;
    // The context menu's entries at a client point and what choosing entry
    // (1 based) does.
    std::vector<std::string> ContextMenuAt(int x, int y) const;
    void RunContextEntry(int x, int y, int entry);

    // The picture last shown on the screen.
    const QImage& PresentedImage() const { return m_presented; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void timerEvent(QTimerEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    const ChatFonts& Fonts();
    int LayoutItems();
    void PaintWelcome(QPainter& p);
    void PaintTranscript(QPainter& p);
    void PaintChatList(QPainter& p);
    void PaintDots(QPainter& p);
    void PaintThumb(QPainter& p);
    void UpdateAccessibleText();
    // A page's height as painted: kept, and the content's when it changed.
    void StorePageHeight(int& stored, int height);
    int RowAt(int x, int y) const;

    std::vector<std::wstring> m_suggestions;
    std::wstring m_welcomeTitle, m_welcomeText, m_welcomeFootnote;
    std::vector<ChatItem> m_items;
    bool m_busy = false;
    int m_dot = 0;
    int m_timer = 0;
    int m_scroll = 0;
    int m_contentHeight = 0;
    int m_hoverChip = -1;
    int m_welcomeHeight = 0;
    bool m_listShown = false;
    std::vector<ChatListRow> m_rows;
    std::vector<CRect> m_rowRects;
    std::vector<CRect> m_deleteRects;
    int m_hoverRow = -1;
    QLineEdit* m_renameEdit = nullptr;
    int m_renameRow = -1;
    int m_listHeight = 0;
    bool m_dragging = false;
    int m_dragStartY = 0;
    int m_dragStartScroll = 0;
    std::vector<CRect> m_chipRects;
    CRect m_thumb;
    std::unique_ptr<ChatFonts> m_fonts;
    QImage m_back;
    QImage m_presented;
};

// The message input: Enter without Shift asks to send, Shift+Enter adds a
// line; the cue text shows while it is empty.
class CChatInput : public QPlainTextEdit {
public:
    explicit CChatInput(QWidget* parent = nullptr);
    std::function<void()> m_onEnter;
    std::function<void()> m_onFocusChange;
    void SetCueText(const std::wstring& cue);
    const std::wstring& CueText() const { return m_cue; }
    std::wstring Text() const;
    int LineCount() const;

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

private:
    std::wstring m_cue;
};

// For tests: answers the view's context menus (the entries, the chosen one
// 1 based or 0) instead of showing them.
namespace ChatViewTesting {
void SetMenuChooser(std::function<int(const std::vector<std::string>&)> chooser);
} // namespace ChatViewTesting
