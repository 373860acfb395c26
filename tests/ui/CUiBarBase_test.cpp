/*
 * Sends mouse events and command updates to a small bar and checks which commands, zones, prompts
 * and repaints come of them. A click goes from the bar's mouse handling either to RunCommand of
 * the installed frame or to OnExtraClick of the bar, and both record what reaches them. Items are
 * counted from 0 in m_items, and extra zones share that numbering from 1000. The frame is set for
 * the whole program through SetUiFrame, so TearDown takes it out again.
 */
#include "ui/CUiBarBase.h"

#include "platform/commands/command_ids.h"
#include "platform/commands/commands.h"
#include "ui/UiFrame.h"
#include "ui/UiPaint.h"

#include <QApplication>
#include <QPainter>
#include <QTest>
#include <gtest/gtest.h>
#include <vector>

namespace {

// A bar with the items each case needs and two extra zones.
class TestBar : public CUiBarBase {
public:
    QSize CalcFixedLayout() const override { return QSize(300, 40); }
    void Layout() override {}
    void PaintBackground(QPainter&) override {}
    // The zones lie from y 30 down and the items of SetUp end at y 20, so no point there belongs
    // to both. At y 35, x 50 is zone 0, x 150 is zone 1 and x 250 is nothing.
    int HitTestExtra(int x, int y) const override {
        if (y < 30)
            return -1;
        return x < 100 ? 0 : x < 200 ? 1 : -1;
    }
    void OnExtraClick(int zone) override { zones.push_back(zone); }
    std::vector<int> zones;
};

// Records what the bar asks the frame.
class RecordingFrame : public UiFrame {
public:
    // The other ids get an empty string, which leaves 99999 in the last test without a name.
    std::string CommandString(unsigned id) const override {
        return id == kIdTipOfTheDay ? "Shows a tip\nTip of the day" : "";
    }
    QWidget* ShownMenuBar() const override { return nullptr; }
    bool RunCommand(unsigned id) override {
        ran.push_back(id);
        return true;
    }
    void ShowCommandPrompt(unsigned id) override { prompts.push_back(id); }
    std::vector<unsigned> ran;
    std::vector<unsigned> prompts;
};

class UiBarBaseTest : public ::testing::Test {
protected:
    void SetUp() override {
        SetUiFrame(&frame);
        bar.resize(300, 40);
        // HitTest, m_pressed and m_items[n] below use the indexes of this list. Items 1 and 2
        // overlap from x 20 to 40, and the separator covers the left half of item 1.
        bar.m_items = {
            UiBarItem{0, CRect{0, 0, 20, 20}, true, false, ""},       // separator
            UiBarItem{kIdDrawPolyline, CRect{0, 0, 40, 20}, true, false, ""}, // wins the overlap
            UiBarItem{kIdDrawRectangle, CRect{20, 0, 60, 20}, true, false, ""},
            UiBarItem{kIdDrawCircle, CRect{60, 0, 100, 20}, false, false, ""}, // disabled
            UiBarItem{kIdViewSearchCommands, CRect{100, 0, 140, 20}, true, false, ""},
            UiBarItem{kIdViewDarkTheme, CRect{140, 0, 180, 20}, true, false, ""},
        };
        bar.show();
    }
    // The frame is a member of the fixture and dies with it, so the global pointer must not
    // outlive the test.
    void TearDown() override { SetUiFrame(nullptr); }
    void Click(QPoint press, QPoint release) {
        QTest::mousePress(&bar, Qt::LeftButton, {}, press);
        QTest::mouseMove(&bar, release);
        QTest::mouseRelease(&bar, Qt::LeftButton, {}, release);
    }
    RecordingFrame frame;
    TestBar bar;
};

} // namespace

TEST_F(UiBarBaseTest, HitsTheFirstItemWithAnIdAndNeverASeparator) {
    // x 5 lies in the separator and in item 1; id 0 is passed over. x 30 lies in items 1 and 2,
    // where the lower index wins, and x 45 only in item 2.
    EXPECT_EQ(bar.HitTest(5, 5), 1);
    EXPECT_EQ(bar.HitTest(30, 5), 1);
    EXPECT_EQ(bar.HitTest(45, 5), 2);
    EXPECT_EQ(bar.HitTest(250, 5), -1);
    EXPECT_EQ(bar.ItemTip(0), "");
    // The frame has no string for this id and shows no menu bar, so the tip depends on neither.
    EXPECT_EQ(bar.ItemTip(1), "Line");
}

TEST_F(UiBarBaseTest, OnlyAPressAndReleaseOnOneEnabledItemRunsIt) {
    struct Case {
        QPoint press, release;
        std::vector<unsigned> ran;
        std::vector<int> zones;
    };
    const Case cases[] = {
        {QPoint(10, 5), QPoint(12, 6), {kIdDrawPolyline}, {}},  // one item
        {QPoint(10, 5), QPoint(50, 5), {}, {}},      // released over another
        {QPoint(70, 5), QPoint(70, 5), {}, {}},      // disabled
        {QPoint(50, 35), QPoint(60, 35), {}, {0}},   // one extra zone
        {QPoint(50, 35), QPoint(150, 35), {}, {}},   // another zone
        {QPoint(50, 35), QPoint(10, 5), {}, {}},     // an item after a zone
        {QPoint(250, 5), QPoint(250, 5), {}, {}},    // nothing
    };
    for (const Case& c : cases) {
        frame.ran.clear();
        bar.zones.clear();
        Click(c.press, c.release);
        EXPECT_EQ(frame.ran, c.ran) << c.press.x() << "," << c.press.y();
        EXPECT_EQ(bar.zones, c.zones) << c.press.x() << "," << c.press.y();
        // The release ends the press whether or not something ran. An index left here would let a
        // later release match an old press.
        EXPECT_EQ(bar.m_pressed, -1);
    }
    // A leave clears the press: the release then runs nothing.
    frame.ran.clear();
    QTest::mousePress(&bar, Qt::LeftButton, {}, QPoint(10, 5));
    EXPECT_EQ(bar.m_pressed, 1);
    QEvent leave(QEvent::Leave);
    QApplication::sendEvent(&bar, &leave);
    EXPECT_EQ(bar.m_hot, -1);
    QTest::mouseRelease(&bar, Qt::LeftButton, {}, QPoint(10, 5));
    EXPECT_TRUE(frame.ran.empty());
    // Hot tracking tells the frame the hot command (fly-by), 1000 + a zone.
    frame.prompts.clear();
    QTest::mouseMove(&bar, QPoint(45, 5));
    QTest::mouseMove(&bar, QPoint(150, 35));
    // 1000 + zone 1. The prompt for a zone is 0, because a zone has no command id.
    EXPECT_EQ(bar.m_hot, 1001);
    EXPECT_EQ(frame.prompts, (std::vector<unsigned>{kIdDrawRectangle, 0}));
}

TEST_F(UiBarBaseTest, TheUpdatePassWritesStatesAndRepaintsOnlyOnAChange) {
    CommandRegistry registry;
    int check = 0;
    registry.AddHandler(CommandLevel::View, kIdDrawPolyline, [] {});
    // check is captured by reference, so changing it below is enough for the next pass to see a
    // new state.
    registry.AddUpdateHandler(CommandLevel::View, kIdDrawPolyline,
                              [&](CommandUpdate& ui) { ui.SetCheck(check); });
    // kIdDrawRectangle and kIdDrawCircle have no handler: disabled.
    // kIdViewSearchCommands and kIdViewDarkTheme stay as they are.
    EXPECT_TRUE(bar.OnUpdateCmdUI(registry));
    // Item 2 is what made this pass return true: it went from enabled to disabled, while item 1
    // was enabled before and item 3 disabled before.
    EXPECT_TRUE(bar.m_items[1].enabled);
    EXPECT_FALSE(bar.m_items[2].enabled);
    EXPECT_TRUE(bar.m_items[4].enabled);
    EXPECT_FALSE(bar.m_items[5].checked);
    EXPECT_TRUE(bar.m_items[5].enabled);
    // Lets the repaint of the first pass happen before the count is taken; otherwise it would be
    // counted as one of the second pass.
    QApplication::processEvents();
    const int paints = bar.PaintCount();
    EXPECT_FALSE(bar.OnUpdateCmdUI(registry));
    QApplication::processEvents();
    EXPECT_EQ(bar.PaintCount(), paints);
    check = 2; // indeterminate counts as checked
    EXPECT_TRUE(bar.OnUpdateCmdUI(registry));
    EXPECT_TRUE(bar.m_items[1].checked);
    QApplication::processEvents();
    EXPECT_EQ(bar.PaintCount(), paints + 1);
    // A click without a frame does nothing.
    SetUiFrame(nullptr);
    Click(QPoint(10, 5), QPoint(10, 5));
    EXPECT_TRUE(frame.ran.empty());
}

TEST_F(UiBarBaseTest, IconItemsWithoutADrawingShowTwoLettersOfTheirName) {
    // An id without a drawing and with a name shows its letters, one with
    // neither shows nothing.
    bar.m_items = {UiBarItem{kIdTipOfTheDay, CRect{0, 0, 40, 40}, true, false, ""},
                   UiBarItem{99999, CRect{40, 0, 80, 40}, true, false, ""}};
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&bar));
    bar.repaint();
    const QImage shown = bar.PresentedImage();
    // Both items end at x 80 and PaintBackground draws nothing, so this corner pixel gives the
    // bare background that the others are compared with.
    const QRgb window = shown.pixel(299, 39);
    int inkedLeft = 0, inkedRight = 0;
    for (int y = 0; y < 40; ++y)
        for (int x = 0; x < 80; ++x)
            (x < 40 ? inkedLeft : inkedRight) += shown.pixel(x, y) != window;
    // A lower limit and not an exact count, since the shape of the letters depends on the font.
    EXPECT_GT(inkedLeft, 10);
    EXPECT_EQ(inkedRight, 0);
}
