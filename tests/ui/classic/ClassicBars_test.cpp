// The classic colour, pattern and information bars on the real frame: the
// rows laid out by the bar's size, held arrows stepping through an injected
// timer, chips acting on the selection, the fields following the view.
#include "ui/classic/CColorD.h"
#include "ui/classic/CInfoBar.h"
#include "ui/classic/CPattern.h"

#include "app/running_app.h"
#include "dialogs/ColourChips.h"
#include "dialogs/PatternChips.h"
#include "figures/lines/CRectangle.h"
#include "geometry/images/CImageFile.h"
#include "platform/commands/command_ids.h"
#include "platform/commands/control_ids.h"
#include "platform/text.h"
#include "platform/ui_timer.h"
#include "support/fake_timer.h"

#include <QLineEdit>
#include <QToolButton>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <map>

namespace {

// Runs the real frame, with or without a texture folder of its own. A test calls StartWithTextures
// in place of StartApp, not after it, because it sets the folder variable first and then starts
// the application itself.
class ClassicBarsTest : public RunningAppFixture {
protected:
    // The variable belongs to the whole process, so it is cleared here; otherwise the next test in
    // the same process would start with this test's folder.
    void TearDown() override {
        ::unsetenv("ORVOCAD_USER_TEXTURE_DIR");
        RunningAppFixture::TearDown();
    }
    // The fake timer handed to an arrow. The arrow gets it as a unique_ptr; the plain pointer here
    // just lets Hold drive it and must not be deleted.
    std::map<CBArrowC*, FakeTimer*> timers;
    void StartWithTextures(int n) {
        const std::string dir = folder.File("textures");
        std::filesystem::create_directories(dir);
        for (int i = 0; i < n; ++i) {
            CImageFile image;
            // The step of 4 gives each picture its own colour and fits one byte up to i = 63: 59 *
            // 4 = 236, while 64 * 4 = 256 would spill into the top byte.
            std::vector<std::uint32_t> pixels(16 * 16, 0xFF000000u | std::uint32_t(i * 4) << 16);
            image.SetPixels(16, 16, pixels.data());
            // Counting from 100 keeps the numbers at three digits, so order by name and order by
            // number agree: picture 0 is t100.png and picture 49 is t149.png.
            ASSERT_TRUE(image.Save(Cp1252ToUtf16(dir + "/t" + std::to_string(100 + i) + ".png")));
        }
        ::setenv("ORVOCAD_USER_TEXTURE_DIR", dir.c_str(), 1);
        StartApp();
    }
    // Holds the arrow for the time given, its timer injected.
    void Hold(CBArrowC* arrow, int ms) {
        // The lambda below refers to this map entry, not to a local. std::map does not move its
        // entries when others are added, so the reference still holds after this call, and a
        // second Hold on the same arrow finds the timer made by the first.
        FakeTimer*& timer = timers[arrow]; // an arrow makes its timer once
        arrow->SetTimerMaker([&timer] {
            auto made = std::make_unique<FakeTimer>();
            timer = made.get();
            return std::unique_ptr<RepeatingTimer>(std::move(made));
        });
        SendViewMouse(arrow, QEvent::MouseButtonPress, {5, 5}, Qt::LeftButton, Qt::LeftButton);
        EXPECT_EQ(timer->interval, 100);
        // No real time passes. With an interval of 100, ms = 300 gives three ticks on top of the
        // step made by the press.
        timer->Pass(ms);
        SendViewMouse(arrow, QEvent::MouseButtonRelease, {5, 5}, Qt::LeftButton, Qt::NoButton);
    }
    CFigure* SelectedBox() { return SelectNewRectangle(-100, -50, 100, 50); }
};
} // namespace

TEST_F(ClassicBarsTest, TheColourTableHoldsTheLevelsTheGreysAndTheSystemColours) {
    const auto& t = ColourBarTable();
    struct Case {
        int entry;
        COLORREF colour;
    };
    // The entries sit at the ends of the table and on its seams: 222 is white and 223 starts again
    // near black, 245 is white again and 246 begins the last group. A group one entry too long or
    // too short shows up here.
    for (const Case& c : {Case{0, RGB(0, 0, 0)}, Case{9, RGB(240, 202, 166)}, Case{10, RGB(0, 0, 44)},
                          Case{222, RGB(255, 255, 255)}, Case{223, RGB(17, 17, 17)}, Case{245, RGB(255, 255, 255)},
                          Case{246, RGB(240, 251, 255)}, Case{252, RGB(255, 0, 0)}, Case{255, RGB(255, 255, 255)}})
        EXPECT_EQ(t[std::size_t(c.entry)], c.colour) << c.entry;
}

TEST_F(ClassicBarsTest, TheColourBarLaysOutByItsLengthAndItsArrowsStopAtTheEnds) {
    StartApp();
    CColorD* bar = app.MainFrame()->ColourBar();
    ASSERT_NE(bar, nullptr);
    bar->show();
    struct Case {
        int w, h, chips;
    };
    // The long side decides, whichever way the bar lies: 495 x 26 and 26 x 495 both give 14. More
    // length stops helping at 15, as 560 and 2000 show.
    for (const Case& c : {Case{495, 26, 14}, Case{560, 26, 15}, Case{2000, 26, 15}, Case{26, 495, 14}}) {
        bar->Body()->resize(c.w, c.h);
        bar->LayoutChips();
        EXPECT_EQ(bar->LaidOutChips(), c.chips) << c.w << " x " << c.h;
    }
    bar->Body()->resize(495, 26);
    bar->LayoutChips();
    EXPECT_EQ(bar->Chip(0)->geometry(), QRect(57, 5, 25, 25)); // after the arrow and the refresh button
    Hold(bar->Arrow(true), 300); // the press and three ticks
    EXPECT_EQ(bar->FirstEntry(), 4);
    EXPECT_EQ(bar->Chip(0)->Colour(), ColourBarTable()[4]);
    // A new layout keeps the scroll.
    bar->Body()->resize(560, 26);
    bar->LayoutChips();
    EXPECT_EQ(bar->Chip(0)->Colour(), ColourBarTable()[4]);
    // 100000 ms is 1000 ticks, far more than the 256 entries, so the bar has to stop by itself. At
    // 240, chip 15 shows entry 240 + 15 = 255, the last one.
    Hold(bar->Arrow(true), 100000);
    EXPECT_EQ(bar->FirstEntry(), 240);
    EXPECT_EQ(bar->Chip(15)->Colour(), ColourBarTable()[255]);
    Hold(bar->Arrow(false), 100000);
    EXPECT_EQ(bar->FirstEntry(), 0);
    // A hold of 0 ms is the press alone, made where there is nothing left to step back to.
    Hold(bar->Arrow(false), 0);
    EXPECT_EQ(bar->FirstEntry(), 0);
    // A chip colours the selection; the refresh button reaches the view.
    CFigure* box = SelectedBox();
    // The bar is back at entry 0, so chip 3 carries entry 3. The right button sets the fill,
    // already on the press.
    SendViewMouse(bar->Chip(3), QEvent::MouseButtonPress, {3, 3}, Qt::RightButton, Qt::RightButton);
    EXPECT_EQ(box->GetExportStyle().fill, ColourBarTable()[3]);
    EXPECT_TRUE(CommandEnabled(kIdViewRefreshFills));
    bar->RefreshButton(1)->click();
}

TEST_F(ClassicBarsTest, ThePatternBarShowsFourOfAtMostFiftyTexturesAndItsChipsApplyThem) {
    StartWithTextures(60);
    CPattern* bar = app.MainFrame()->PatternBar();
    ASSERT_NE(bar, nullptr);
    EXPECT_EQ(bar->Available(), 50);
    EXPECT_EQ(bar->Shown(), 4);
    bar->show();
    bar->Body()->resize(26, 120);
    bar->LayoutChips();
    EXPECT_EQ(bar->SlotsThatFit(), 2);
    EXPECT_TRUE(bar->Chip(0)->isVisible());
    EXPECT_FALSE(bar->Chip(2)->isVisible());
    bar->Body()->resize(300, 26);
    bar->LayoutChips();
    // The first texture stops at 50 - 4 = 46, so chip 3 shows number 46 + 3 = 49, which is
    // t149.png.
    Hold(bar->Arrow(true), 100000);
    EXPECT_EQ(bar->First(), 46);
    EXPECT_NE(bar->Chip(3)->Name().find("t149.png"), std::string::npos);
    // The press and one tick step back twice: 46 - 2 = 44.
    Hold(bar->Arrow(false), 100);
    EXPECT_EQ(bar->First(), 44);
    CFigure* box = SelectedBox();
    SendViewMouse(bar->Chip(0), QEvent::MouseButtonPress, {3, 3}, Qt::LeftButton, Qt::LeftButton);
    SendViewMouse(bar->Chip(0), QEvent::MouseButtonRelease, {3, 3}, Qt::LeftButton, Qt::NoButton);
    EXPECT_TRUE(box->HasTexture());
    // The chip shows its texture, not a blank square.
    const QImage shown = bar->Chip(0)->grab().toImage();
    // Chip 0 now stands for picture 44, whose pixels are 0xFFB00000 (44 * 4 = 176 = 0xB0), so
    // white would mean that the picture was not drawn. The mask drops the alpha byte.
    EXPECT_NE(shown.pixel(10, 10) & 0xFFFFFF, 0xFFFFFFu);
}

TEST_F(ClassicBarsTest, ThePatternBarWithTwoTexturesDoesNotScroll) {
    StartWithTextures(2);
    CPattern* bar = app.MainFrame()->PatternBar();
    EXPECT_EQ(bar->Shown(), 2);
    // Both textures are already in view, so the furthest first one is 2 - 2 = 0 and neither the
    // press nor the five ticks may move it.
    Hold(bar->Arrow(true), 500);
    EXPECT_EQ(bar->First(), 0);
}

TEST_F(ClassicBarsTest, TheInformationBarFollowsTheMouseAndTheSelection) {
    StartApp();
    CInfoBar* bar = app.MainFrame()->InfoBar();
    ASSERT_NE(bar, nullptr);
    for (int id : {kInfoBarX, kInfoBarY, kInfoBarZ, kInfoBarLength, kInfoBarAngle, kInfoBarArea})
        EXPECT_EQ(bar->Field(id)->text(), "0") << id;
    const CPoint at{300, 200};
    Mouse(QEvent::MouseMove, at, Qt::NoButton, Qt::NoButton);
    const CVector world = View()->ClientToWorld(at);
    EXPECT_EQ(bar->Field(kInfoBarX)->text().toInt(), int(world.x));
    EXPECT_EQ(bar->Field(kInfoBarY)->text().toInt(), int(world.y));
    // These values tell cutting from rounding, as 12.9 must read 12 and 3.99 must read 3, and
    // cutting from rounding down, as -45.5 must read -45 and not -46.
    float length = 12.9f, angle = -45.5f, area = 300.2f, x = -1.5f, y = 2.5f, z = 3.99f;
    std::string text;
    // The record holds addresses, not values, so the variables above have to live until Update has
    // returned.
    SelectionInfoRecord info{&length, &angle, &area, &text, &x, &y, &z};
    bar->Update("selectinfo", &info);
    const std::pair<int, const char*> fields[] = {{kInfoBarLength, "12"}, {kInfoBarAngle, "-45"},
                                                  {kInfoBarArea, "300"},  {kInfoBarX, "-1"},
                                                  {kInfoBarY, "2"},       {kInfoBarZ, "3"}};
    for (const auto& [id, expected] : fields) EXPECT_EQ(bar->Field(id)->text(), expected) << id;
    // A name the bar has no use for and a mouse message without a record must both be passed over;
    // returning from the two calls is the whole check.
    bar->Update("other", &info);
    bar->Update("mouse", nullptr);
}
