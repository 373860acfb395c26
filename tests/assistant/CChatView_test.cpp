/*
 * Drives a chat view through text layout, bubble placement, scrolling, hit testing, copying and
 * chat list renaming, and checks the resulting pixels, texts and callbacks. The layout rules are
 * tested by calling LayoutChatItem on hand-built items, while the other cases fill a shown view
 * and send it Qt mouse, wheel, key and focus events. Expected sizes are plain pixel counts, which
 * hold because the scale is forced to 1. A QApplication must exist before a case starts, since the
 * fixture holds a widget.
 */
#include "assistant/CChatView.h"

#include "assistant/ChatMarkdown.h"
#include "platform/commands/control_ids.h"

#include "ui/UiPaint.h"

#include <QApplication>
#include <QClipboard>
#include <QFontMetrics>
#include <QLineEdit>
#include <QTest>
#include <gtest/gtest.h>

namespace {

// GoogleTest builds a new fixture for each case, so items, rows and scroll position never carry
// over. The view is constructed before SetUp runs, so the scale is forced only after its
// constructor, but before it is resized and shown.
class ChatViewTest : public testing::Test {
protected:
    void SetUp() override {
        SetDpiScaleOverride(1.0f);
        view.resize(360, 300);
        view.show();
        QApplication::processEvents();
    }
    void TearDown() override { SetDpiScaleOverride(0); }
    int BaseLine() const {
        // The line pitch is 1.22 times the font height, rounded to the nearest pixel: a height of
        // 16 gives 19.52, so 20.
        return static_cast<int>(QFontMetrics(ChatFonts(1.0f).body).height() * 1.22 + 0.5);
    }
    void Paint() {
        view.repaint();
        QApplication::processEvents();
    }
    CChatView view;
};

TEST_F(ChatViewTest, ItemLayoutRules) {
    const ChatFonts fonts(1.0f);
    ChatItem empty;
    empty.kind = kChatAssistant;
    LayoutChatItem(fonts, empty, 200);
    // Empty text still takes up one full line.
    EXPECT_EQ(empty.height, BaseLine());

    // A word wider than the width is cut into pieces that each fit; a
    // one-character piece is placed even when it does not fit.
    ChatItem word;
    word.kind = kChatAssistant;
    word.text = std::wstring(300, L'W');
    LayoutChatItem(fonts, word, 100);
    // An assertion rather than an expectation, because segments 0 and 1 are indexed below.
    ASSERT_GT(word.segments.size(), 2u);
    std::wstring joined;
    for (const ChatSegment& s : word.segments) {
        EXPECT_LE(s.width, 100);
        joined += s.text;
    }
    // Cutting neither drops a character nor adds a hyphen.
    EXPECT_EQ(joined, word.text);
    EXPECT_EQ(word.segments[1].y - word.segments[0].y, BaseLine());
    ChatItem narrow;
    narrow.kind = kChatAssistant;
    narrow.text = L"WW";
    // Two pixels are too few for a W, so each letter gets its own segment. Refusing a letter that
    // does not fit would leave the layout unable to advance.
    LayoutChatItem(fonts, narrow, 2);
    ASSERT_EQ(narrow.segments.size(), 2u);
    EXPECT_EQ(narrow.segments[0].text, L"W");

    // A fenced block gets one code rectangle over the whole width.
    ChatItem code;
    code.kind = kChatAssistant;
    code.text = L"Here:\n```\nrect <0,0> <1,1>\ncircle <0,0> 5\n```\nDone.";
    LayoutChatItem(fonts, code, 250);
    ASSERT_EQ(code.codeRects.size(), 1u);
    EXPECT_EQ(code.codeRects[0].left, 0);
    EXPECT_EQ(code.codeRects[0].right, 250);
    int codeLines = 0;
    for (const ChatSegment& s : code.segments)
        if (s.flags & kChatCode) {
            ++codeLines;
            // Code text is indented by at least 10 pixels inside a rectangle that starts at 0.
            EXPECT_GE(s.x, 10);
            EXPECT_GT(s.y, code.codeRects[0].top);
            EXPECT_LT(s.y, code.codeRects[0].bottom);
        }
    // Two source lines give at least two segments; wrapping at 250 pixels may add more.
    EXPECT_GE(codeLines, 2);
}

TEST_F(ChatViewTest, BubblesScrollingAndHits) {
    view.AppendItem(kChatUser, L"Hi");
    view.AppendItem(kChatUser, std::wstring(400, L'x') + L" end");
    // Both references are taken after the two appends and last used before the loop adds more
    // items. Keep that order, as an append may move stored items.
    const ChatItem& shortBubble = view.Item(0);
    const ChatItem& longBubble = view.Item(1);
    // A bubble is its widest line plus S(24), against the right margin.
    EXPECT_EQ(shortBubble.rect.right - shortBubble.rect.left, shortBubble.widestLine + 24);
    EXPECT_EQ(shortBubble.rect.right, 360 - 14 - 6);
    EXPECT_EQ(longBubble.rect.right, shortBubble.rect.right);
    EXPECT_LT(shortBubble.rect.right - shortBubble.rect.left, 60);
    EXPECT_GT(longBubble.rect.right - longBubble.rect.left, 200);

    for (int i = 0; i < 30; ++i) view.AppendItem(kChatAssistant, L"Line of the answer " + std::to_wstring(i));
    Paint();
    // Appending shows the end; the wheel stops at the top and the bottom.
    const int bottom = view.ContentHeight() - view.height();
    EXPECT_GT(bottom, 0);
    EXPECT_EQ(view.ScrollPos(), bottom);
    // The steps add up to 4800 pixels, so the later ones ask for positions above the top and have
    // to be held at 0.
    for (int i = 0; i < 100; ++i) view.ScrollTo(view.ScrollPos() - 48);
    EXPECT_EQ(view.ScrollPos(), 0);
    view.ScrollTo(bottom + 500);
    EXPECT_EQ(view.ScrollPos(), bottom);
    // A delta of +120 is one wheel notch upwards, which scrolls by 48 pixels.
    QWheelEvent up(QPointF(10, 10), QPointF(10, 10), QPoint(), QPoint(0, 120), Qt::NoButton, Qt::NoModifier,
                   Qt::NoScrollPhase, false);
    QApplication::sendEvent(&view, &up);
    EXPECT_EQ(view.ScrollPos(), bottom - 48);

    // The thumb: at least S(24) high, at the bottom when scrolled to the end.
    view.ScrollTo(bottom);
    Paint();
    const CRect thumb = view.Thumb();
    EXPECT_GE(thumb.bottom - thumb.top, 24);
    EXPECT_EQ(thumb.right, 360 - 3);
    EXPECT_NEAR(thumb.bottom, view.height(), 1);
    // Dragging the thumb to the top scrolls to the top.
    QTest::mousePress(&view, Qt::LeftButton, Qt::NoModifier, QPoint(thumb.left + 1, thumb.top + 2));
    // The pointer goes far above the view, so the position must be clamped. A move event names the
    // held button in its buttons argument, not as the button that changed.
    QMouseEvent move(QEvent::MouseMove, QPointF(thumb.left + 1, -400), QPointF(thumb.left + 1, -400), Qt::NoButton,
                     Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(&view, &move);
    QTest::mouseRelease(&view, Qt::LeftButton, Qt::NoModifier, QPoint(thumb.left + 1, 0));
    EXPECT_EQ(view.ScrollPos(), 0);
    // Hit test: the item under a point, grown by S(6) above and below.
    const ChatItem& first = view.Item(0);
    EXPECT_EQ(view.ItemAt(first.rect.left + 2, first.rect.top - 5), 0);
    // A short user bubble sits at the right, so a point near the left edge misses it even at the
    // same height.
    EXPECT_EQ(view.ItemAt(2, first.rect.top + 2), -1);
}

TEST_F(ChatViewTest, CopyTexts) {
    view.AppendItem(kChatUser, L"Draw it");
    view.AppendItem(kChatAssistant, L"**Done**");
    view.AppendItem(kChatNote, L"n");
    view.AppendItem(kChatError, L"e");
    // The copied text keeps the Markdown source, asterisks included, and puts a blank line between
    // items.
    EXPECT_EQ(view.GetConversationText(),
              L"You: Draw it\r\n\r\nAssistant: **Done**\r\n\r\nNote: n\r\n\r\nError: e");
    EXPECT_EQ(view.accessibleDescription().toStdWString(), view.GetConversationText());
    Paint();
    std::vector<std::string> offered;
    // Takes the place of the menu: it records the entries offered and picks one. Choices count
    // from 1, so 1 is "Copy message" and 2 is "Copy conversation".
    ChatViewTesting::SetMenuChooser([&](const std::vector<std::string>& entries) {
        offered = entries;
        return 1;
    });
    const ChatItem& answer = view.Item(1);
    // Item rectangles are in content coordinates, so the scroll position is subtracted to get a
    // point in the widget.
    const QPoint at(answer.rect.left + 3, answer.rect.top - view.ScrollPos() + 3);
    QTest::mouseClick(&view, Qt::RightButton, Qt::NoModifier, at);
    EXPECT_EQ(offered, (std::vector<std::string>{"Copy message", "Copy conversation"}));
    EXPECT_EQ(QApplication::clipboard()->text().toStdWString(), L"**Done**");
    view.RunContextEntry(at.x(), at.y(), 2);
    EXPECT_EQ(QApplication::clipboard()->text().toStdWString(), view.GetConversationText());
}

TEST_F(ChatViewTest, ChatListRenameAndClicks) {
    std::vector<std::pair<std::string, std::wstring>> renamed;
    std::vector<std::string> opened, deleted;
    view.m_renameCallback = [&](const std::string& id, const std::wstring& t) { renamed.emplace_back(id, t); };
    view.m_openCallback = [&](const std::string& id) { opened.push_back(id); };
    view.m_deleteCallback = [&](const std::string& id) { deleted.push_back(id); };
    ChatListRow header;
    header.header = true;
    header.title = L"ALL CHATS";
    ChatListRow a;
    a.id = "20260101-000000-0001";
    a.title = L"First";
    ChatListRow b;
    b.id = "20260101-000000-0002";
    b.title = L"Second";
    b.current = true;
    // The order fixes the indices used below: header 0, a 1, b 2. The header keeps its place in
    // RowRects with an empty rectangle.
    view.ShowChatList({header, a, b});
    Paint();
    ASSERT_EQ(view.RowRects().size(), 3u);
    EXPECT_TRUE(view.RowRects()[0].right <= view.RowRects()[0].left); // a header is no row
    // The current row has its delete cross; a click on it deletes, elsewhere opens.
    const CRect cross = view.DeleteRects()[2];
    ASSERT_GT(cross.right, cross.left);
    QTest::mouseClick(&view, Qt::LeftButton, Qt::NoModifier, QPoint(cross.left + 5, cross.top + 5));
    QTest::mouseClick(&view, Qt::LeftButton, Qt::NoModifier, QPoint(view.RowRects()[1].left + 20, view.RowRects()[1].top + 10));
    // Comparing whole lists also shows that the click on the cross did not open b as well.
    EXPECT_EQ(deleted, std::vector<std::string>{b.id});
    EXPECT_EQ(opened, std::vector<std::string>{a.id});

    struct Case {
        const char* name;
        std::function<void(QLineEdit*)> end;
        bool commits;
    };
    const Case cases[] = {
        {"Enter", [](QLineEdit* e) { QTest::keyClick(e, Qt::Key_Return); }, true},
        {"Escape", [](QLineEdit* e) { QTest::keyClick(e, Qt::Key_Escape); }, false},
        {"focus loss",
         [](QLineEdit* e) {
             // Sent directly, so the case does not depend on the window system really moving the
             // focus.
             QFocusEvent out(QEvent::FocusOut);
             QApplication::sendEvent(e, &out);
         },
         true},
    };
    view.window()->activateWindow();
    for (const Case& c : cases) {
        renamed.clear();
        view.BeginRename(1);
        QLineEdit* edit = view.RenameEdit();
        ASSERT_NE(edit, nullptr) << c.name;
        EXPECT_EQ(edit->objectName(), QString::number(kAssistantRenameEdit));
        EXPECT_EQ(edit->selectedText(), edit->text());
        // The spaces in front and the tab behind must be trimmed: the Enter case has to report
        // "Renamed by Enter".
        edit->setText(QStringLiteral("  Renamed by ") + c.name + QStringLiteral("\t"));
        edit->setFocus();
        QApplication::processEvents();
        c.end(edit);
        // Ending the edit removes the editor, so it is looked up again and the old pointer is not
        // used.
        EXPECT_EQ(view.RenameEdit(), nullptr) << c.name;
        if (c.commits) {
            // Exactly one call: closing the editor after Enter must not commit again through a
            // loss of focus.
            ASSERT_EQ(renamed.size(), 1u) << c.name;
            EXPECT_EQ(renamed[0].first, a.id);
            EXPECT_EQ(renamed[0].second, L"Renamed by " + QString(c.name).toStdWString());
        } else {
            EXPECT_TRUE(renamed.empty()) << c.name;
        }
    }
    // A header row or an empty title renames nothing.
    view.BeginRename(0);
    EXPECT_EQ(view.RenameEdit(), nullptr);
    renamed.clear();
    view.BeginRename(1);
    // Trimming leaves nothing of this title, so even a committing EndRename makes no callback.
    view.RenameEdit()->setText(QStringLiteral(" \t "));
    view.EndRename(true);
    EXPECT_TRUE(renamed.empty());
}

} // namespace
