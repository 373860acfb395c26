// The toolbar above the selection on the real frame, its geometry read back
// in the frame's coordinates.
#include "ui/CSelectionBar.h"

#include "app/running_app.h"
#include "dialogs/ColourPicker.h"
#include "figures/lines/CRectangle.h"
#include "platform/Profile.h"
#include "platform/commands/command_ids.h"
#include "ui/UiPaint.h"

namespace {
class SelectionBarTest : public RunningAppFixture {
protected:
    void SetUp() override {
        RunningAppFixture::SetUp();
        StartApp();
        bar = app.MainFrame()->SelectionBar();
        ASSERT_NE(bar, nullptr);
        // The bar otherwise shows only while the frame is the active window, which a test run
        // cannot count on.
        SelectionBarForceShow() = true;
    }
    // The selection's rectangle in the frame's coordinates.
    QRect SelectionInFrame(double x0, double y0, double x1, double y1) {
        // World y grows upwards and client y downwards, so the top left corner on screen is (x0,
        // y1). A QRect built from two points includes both, so bottom() is the y of the second.
        const CPoint a = View()->WorldToClient(CVector(x0, y1, 0)), b = View()->WorldToClient(CVector(x1, y0, 0));
        QWidget* viewport = View()->viewport();
        return QRect(viewport->mapTo(app.MainFrame(), QPoint(a.x, a.y)), viewport->mapTo(app.MainFrame(), QPoint(b.x, b.y)));
    }
    QRect ViewInFrame() {
        QWidget* viewport = View()->viewport();
        return QRect(viewport->mapTo(app.MainFrame(), QPoint(0, 0)), viewport->size());
    }
    int S(double v) { return ScaleForFrame(app.MainFrame(), v); }
    CSelectionBar* bar = nullptr;
};
} // namespace

TEST(SizeTextTest, WholeNumbersWithinFiveThousandthsLoseTheirDecimals) {
    struct Case {
        double v;
        const char* text;
    };
    // 12.004 is 0.004 away from 12 and loses its decimals; 12.006 is 0.006 away, beyond the 0.005,
    // and is rounded to one decimal, which gives "12.0".
    for (const Case& c : {Case{40, "40"}, Case{25.5, "25.5"}, Case{12.004, "12"}, Case{12.006, "12.0"}, Case{-3, "-3"}})
        EXPECT_EQ(SizeText(c.v), c.text) << c.v;
}

TEST_F(SelectionBarTest, ItSitsCentredAboveTheSelectionOrBelowItNearTheTopAndInsideTheView) {
    EXPECT_FALSE(bar->isVisible()); // nothing selected
    SelectNewRectangle(-20, -12.75, 20, 12.75);
    bar->UpdatePosition();
    ASSERT_TRUE(bar->isVisible());
    // 0xD7 is the multiplication sign as one byte; the height is 12.75 twice, 25.5.
    EXPECT_EQ(bar->GetText(), "40 \xD7 25.5");
    EXPECT_EQ(bar->height(), S(32));
    QRect sel = SelectionInFrame(-20, -12.75, 20, 12.75);
    EXPECT_EQ(bar->y(), sel.top() - bar->height() - S(14));
    // Halving whole pixels can lose one, hence the tolerance of 1.
    EXPECT_NEAR(bar->x() + bar->width() / 2, (sel.left() + sel.right()) / 2, 1);
    EXPECT_FALSE(bar->hasFocus());
    // Near the top of the view: below the selection.
    const QRect v = ViewInFrame();
    Drawing()->ClearSelection();
    // Three pixels below the top edge there is no room for the bar and its gap above the
    // selection. The point is turned into world coordinates because figures are placed in them.
    CVector top = View()->ClientToWorld(CPoint{v.width() / 2, 3});
    SelectNewRectangle(top.x - 5, top.y - 5, top.x + 5, top.y);
    bar->UpdatePosition();
    sel = SelectionInFrame(top.x - 5, top.y - 5, top.x + 5, top.y);
    ASSERT_TRUE(bar->isVisible());
    EXPECT_EQ(bar->y(), sel.bottom() + S(14));
    // Near the left edge: kept Scale(4) inside the view.
    Drawing()->ClearSelection();
    // Centred on a figure this close to the edge, the bar would stick out on the left.
    CVector left = View()->ClientToWorld(CPoint{2, v.height() / 2});
    SelectNewRectangle(left.x, left.y - 5, left.x + 2, left.y + 5);
    bar->UpdatePosition();
    EXPECT_EQ(bar->x(), v.left() + S(4));
    // Scrolled out of the view: hidden.
    Drawing()->ClearSelection();
    SelectNewRectangle(1e6, 1e6, 1e6 + 10, 1e6 + 10);
    bar->UpdatePosition();
    EXPECT_FALSE(bar->isVisible());
}

TEST_F(SelectionBarTest, ThePickerTheSwitchAndTheForegroundHideIt) {
    CFigure* box = SelectNewRectangle(-20, -10, 20, 10);
    bar->UpdatePosition();
    ASSERT_TRUE(bar->isVisible());
    // Only the flag is set, no picker opens; it has to be cleared again or the bar stays hidden
    // for the rest of the test.
    ColourPickerState().open = true;
    bar->UpdatePosition();
    EXPECT_FALSE(bar->isVisible());
    ColourPickerState().open = false;
    // Without the self-tests' switch the frame must be the active window.
    SelectionBarForceShow() = false;
    bar->UpdatePosition();
    // Whether the frame is active depends on the desktop, so the bar is compared with that instead
    // of a fixed value.
    EXPECT_EQ(bar->isVisible(), app.MainFrame()->isActiveWindow());
    SelectionBarForceShow() = true;
    // kIdViewSelectionBar switches it off at once and remembers it.
    EXPECT_TRUE(CommandEnabled(kIdViewSelectionBar));
    ASSERT_TRUE(Commands().Run(kIdViewSelectionBar));
    EXPECT_FALSE(bar->IsEnabled());
    EXPECT_FALSE(bar->isVisible());
    // The default of 1 means that a 0 can only come from a written entry.
    EXPECT_EQ(GetProfileInt("UI", "SelectionBar", 1), 0);
    ASSERT_TRUE(Commands().Run(kIdViewSelectionBar));
    EXPECT_TRUE(bar->isVisible());
    // The stroke chip opens the picker for the stroke; a button runs its command.
    ColourPickRequest answer;
    answer.colour = RGB(200, 10, 10);
    ColourPickerTestPreset() = &answer;
    // The bar acts on the release, so no press is sent. The return right after it also keeps the
    // loop from going on over items that the click may have changed.
    const auto click = [&](SelectionBarItemKind kind, unsigned command) {
        for (const SelectionBarItem& item : bar->Items())
            if (item.kind == kind && item.command == command) {
                const CPoint p{(item.rect.left + item.rect.right) / 2, (item.rect.top + item.rect.bottom) / 2};
                SendViewMouse(bar, QEvent::MouseButtonRelease, p, Qt::LeftButton, Qt::NoButton);
                return;
            }
        ADD_FAILURE() << "no item";
    };
    click(SelectionBarItemKind::StrokeChip, 0);
    EXPECT_EQ(box->GetExportStyle().stroke & 0xFFFFFF, RGB(200, 10, 10));
    bar->UpdatePosition();
    EXPECT_EQ(bar->StrokeColour(), RGB(200, 10, 10));
    ColourPickerTestPreset() = nullptr;
    const int before = Count();
    click(SelectionBarItemKind::CommandButton, kIdEditDelete);
    EXPECT_EQ(Count(), before - 1);
    bar->UpdatePosition();
    EXPECT_FALSE(bar->isVisible());
}
