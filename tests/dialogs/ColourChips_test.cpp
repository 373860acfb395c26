// The colour chips and the arrow on a bar of the test's own inside the real
// main frame: presses colour the selected rectangle's stroke and fill on the
// presented frame; a held arrow steps with an injected timer.
#include "dialogs/ColourChips.h"

#include "app/running_app.h"
#include "figures/lines/CRectangle.h"
#include "platform/commands/command_ids.h"
#include "platform/commands/commands.h"
#include "platform/ui_timer.h"
#include "support/fake_timer.h"

#include <QHBoxLayout>
#include <functional>

namespace {

// Puts two chips and an arrow on a plain bar inside the running main frame, so that presses go
// through the real selection, drawing and undo.
class ColourChipsTest : public RunningAppFixture {
protected:
    void SetUp() override {
        RunningAppFixture::SetUp();
        StartApp();
        // The main frame owns the bar, and the bar owns the chips and the arrow through Qt's
        // parent link, so the fixture deletes none of them.
        bar = new QWidget(app.MainFrame());
        bar->setGeometry(10, 10, 200, 30);
        for (int i = 0; i < 2; ++i) {
            chips[i] = new CRecColor(bar);
            chips[i]->setGeometry(5 + 26 * i, 5, 25, 25);
            // Repeats the geometry in the bar's coordinates: the second chip runs from 5 + 26 = 31
            // to 30 + 26 = 56, 25 wide, with one pixel between the chips.
            chips[i]->m_rect = CRect{5 + 26 * i, 5, 30 + 26 * i, 30};
        }
        chips[0]->SetColour(RGB(220, 0, 0));
        chips[1]->SetColour(RGB(0, 0, 230));
        arrow = new CBArrowC(bar);
        arrow->setGeometry(60, 5, 25, 25);
        bar->show();
    }
    // The last argument is the set of buttons held after the event: the button itself for a press,
    // none for a release.
    void Press(QWidget* w, Qt::MouseButton button) {
        SendViewMouse(w, QEvent::MouseButtonPress, {5, 5}, button, button);
    }
    void Release(QWidget* w, Qt::MouseButton button) {
        SendViewMouse(w, QEvent::MouseButtonRelease, {5, 5}, button, Qt::NoButton);
    }
    void Click(QWidget* w, Qt::MouseButton button) {
        Press(w, button);
        Release(w, button);
    }
    // A filled rectangle, selected.
    CFigure* SelectedBox() { return SelectNewRectangle(-200, -150, 200, 150); }
    static COLORREF PixelAt(const QImage& frame, CPoint p) {
        // Drops the alpha byte so that the pixel can be compared with a COLORREF.
        const QRgb c = frame.pixel(p.x, p.y);
        return RGB(qRed(c), qGreen(c), qBlue(c));
    }
    QWidget* bar = nullptr;
    CRecColor* chips[2] = {};
    CBArrowC* arrow = nullptr;
};

TEST_F(ColourChipsTest, ALeftPressColoursTheStrokeAndARightPressTheFillOfTheSelection) {
    CFigure* box = SelectedBox();
    Press(chips[0], Qt::LeftButton);
    EXPECT_TRUE(chips[0]->IsHeld()) << "the pressed look while held";
    const QImage pressed = chips[0]->grab().toImage();
    // While held, the chip shows a grey corner but keeps its colour in the middle; after the
    // release the corner has the colour again.
    EXPECT_EQ(pressed.pixelColor(0, 0), QColor(155, 155, 155));
    EXPECT_EQ(pressed.pixelColor(12, 12), QColor(220, 0, 0));
    Release(chips[0], Qt::LeftButton);
    EXPECT_FALSE(chips[0]->IsHeld());
    EXPECT_EQ(chips[0]->grab().toImage().pixelColor(0, 0), QColor(220, 0, 0));
    EXPECT_EQ(CurrentStrokeColour(), RGB(220, 0, 0));
    // The left press has not touched the fill.
    EXPECT_EQ(CurrentFillColour(), 0u);

    int clicked = 0;
    QObject::connect(chips[1], &QAbstractButton::clicked, [&clicked] { ++clicked; });
    Click(chips[1], Qt::RightButton);
    EXPECT_EQ(CurrentStrokeColour(), RGB(220, 0, 0)) << "a right click changes only the fill";
    EXPECT_EQ(CurrentFillColour(), RGB(0, 0, 230));
    EXPECT_EQ(clicked, 1) << "the parent hears of the click";
    // True after a right click, so the fill choice does not carry over to the next click.
    EXPECT_TRUE(chips[1]->m_strokeOnClick);
    // The mask compares the 24 colour bits and leaves the top byte out.
    EXPECT_EQ(box->GetColourSet().strokeCopy & 0xFFFFFFu, RGB(220, 0, 0));
    EXPECT_EQ(box->GetColourSet().fill & 0xFFFFFFu, RGB(0, 0, 230));

    // On the presented frame, with the selection's marks (which cover the
    // edge) gone: the edge red, the inside blue.
    Drawing()->SelectFigures({}, View()->GetPreparedDC().get());
    // Lets pending repaints run, so that the frame is taken without the selection marks.
    QApplication::processEvents();
    const QImage frame = Frame();
    const CPoint centre = At(CVector(0, 0, 0));
    const CPoint edge = At(CVector(-200, 0, 0));
    EXPECT_EQ(PixelAt(frame, centre), RGB(0, 0, 230));
    bool red = false;
    // Looks two pixels to either side, because rounding and line width can shift the stroke from
    // the computed edge.
    for (int dx = -2; dx <= 2; ++dx)
        red = red || PixelAt(frame, {edge.x + dx, edge.y}) == RGB(220, 0, 0);
    EXPECT_TRUE(red) << "the stroke in the chip's colour";
    Drawing()->SelectFigures({box}, View()->GetPreparedDC().get());

    // The next left click sets the stroke again.
    Click(chips[1], Qt::LeftButton);
    EXPECT_EQ(CurrentStrokeColour(), RGB(0, 0, 230));
    EXPECT_EQ(box->GetColourSet().strokeCopy & 0xFFFFFFu, RGB(0, 0, 230));

    // Each click is one undo step and leaves the drawing modified.
    EXPECT_TRUE(Drawing()->IsModified());
    // Takes back the last click alone: the stroke goes from blue to red again, while the fill
    // stays blue from the right click before it.
    ASSERT_TRUE(Commands().Run(kIdEditUndo));
    EXPECT_EQ(Figure(0)->GetColourSet().stroke & 0xFFFFFFu, RGB(220, 0, 0));
    EXPECT_EQ(Figure(0)->GetColourSet().fill & 0xFFFFFFu, RGB(0, 0, 230));
}

// No rectangle is made here, so the first click meets an empty selection; the second has no
// current view either.
TEST_F(ColourChipsTest, WithoutAViewOrASelectionTheCurrentColourStillChanges) {
    Click(chips[0], Qt::RightButton);
    EXPECT_EQ(CurrentFillColour(), RGB(220, 0, 0));
    SetCurrentView(nullptr);
    Click(chips[1], Qt::LeftButton);
    EXPECT_EQ(CurrentStrokeColour(), RGB(0, 0, 230));
}

TEST_F(ColourChipsTest, AHeldArrowStepsAtThePressAndEveryHundredMillisecondsUntilTheRelease) {
    auto* timer = new FakeTimer;
    std::unique_ptr<RepeatingTimer> owned(timer);
    // The maker moves the timer out of owned and so can give it away once. The raw pointer lets
    // the test advance it, and it is read after the release too, which relies on the arrow still
    // keeping the timer.
    arrow->SetTimerMaker([&owned] { return std::move(owned); });
    std::vector<bool> steps;
    arrow->SetStepper([&steps](bool forward) { steps.push_back(forward); });
    arrow->SetDirection(false);
    Press(arrow, Qt::LeftButton);
    EXPECT_TRUE(arrow->IsHeld());
    EXPECT_TRUE(arrow->isDown());
    EXPECT_EQ(steps.size(), 1u) << "one step at the press";
    EXPECT_EQ(timer->interval, CBArrowC::kRepeatMs);
    timer->Pass(350);
    // One step at the press and one each at 100, 200 and 300 ms make four; the remaining 50 ms are
    // too short for another.
    EXPECT_EQ(steps.size(), 4u);
    Release(arrow, Qt::LeftButton);
    EXPECT_FALSE(arrow->IsHeld());
    EXPECT_FALSE(timer->IsActive());
    timer->Pass(500);
    EXPECT_EQ(steps.size(), 4u) << "no step after the release";
    // Every step so far went backward, as SetDirection(false) asked.
    EXPECT_EQ(steps, std::vector<bool>(4, false));
    // A short click steps once, forward now.
    arrow->SetDirection(true);
    Click(arrow, Qt::LeftButton);
    ASSERT_EQ(steps.size(), 5u);
    EXPECT_TRUE(steps.back());
    // Without a bar to step, a press does nothing.
    arrow->SetStepper({});
    Click(arrow, Qt::LeftButton);
    EXPECT_EQ(steps.size(), 5u);
}
} // namespace
