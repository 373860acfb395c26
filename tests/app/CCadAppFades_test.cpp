// Transparency fades as a user makes them: a selected figure, a fade command
// by id, a drag or clicks ended by Enter, the presented frame read back
// (drawn through the renderer), Undo, and a save and reopen.

#include "app/strokes_app.h"

#include "platform/commands/command_ids.h"

namespace {

class CCadAppFadesTest : public StrokesAppFixture {
protected:
    int Green(const QImage& frame, double x, double y) { return qGreen(PixelAt(frame, x, y)); }
    // The smallest green of nine pixels down a column across a line at y -60.
    int Column(const QImage& frame, double x) {
        int least = 255;
        for (int y = -64; y <= -56; ++y) least = std::min(least, Green(frame, x, y));
        return least;
    }
};

TEST_F(CCadAppFadesTest, ALinearFadeRunsFromTheFillToClearAndIsUndoneAndSaved) {
    // The paper there (outside the page it is the surround's grey).
    const int paper = Green(Frame(), 130, -50);
    CFigure* box = AddRectangle(-150, -100, 150, 100, true);
    ClickSelect(-150, 0);
    ASSERT_EQ(Drawing()->GetSelectedCount(), 1);
    const int fill = Green(Frame(), -50, -50);
    ASSERT_TRUE(Command(kIdModifyFade));
    const std::size_t entries = Drawing()->m_undoNames.size();
    Drag(-150, 0, 150, 0);
    EXPECT_EQ(View()->GetTool(), ViewTool::Select);
    Deselect();
    ASSERT_TRUE(box->HasFade());
    EXPECT_EQ(box->GetFadeKind(), 1);
    EXPECT_EQ(Drawing()->m_undoNames.size(), entries + 1) << "one step";
    QImage frame = Frame();
    const int a = Green(frame, -130, -50), m = Green(frame, 10, -50), z = Green(frame, 130, -50);
    EXPECT_LT(std::abs(a - fill), 30);
    EXPECT_GT(m, a + 10);
    EXPECT_GT(z, m + 10);
    EXPECT_LT(std::abs(z - paper), 25) << "nearly clear";

    ASSERT_TRUE(SaveAndOpen());
    ASSERT_EQ(Count(), 1);
    ASSERT_TRUE(Figure(0)->HasFade());
    frame = Frame();
    EXPECT_LE(std::abs(Green(frame, -130, -50) - a), 12);
    EXPECT_LE(std::abs(Green(frame, 130, -50) - z), 12);

    // Radial: as opaque as before at the centre, clearer outwards; Undo
    // brings the linear fade back.
    ClickSelect(-150, 0);
    ASSERT_TRUE(Command(kIdModifyRadialFade));
    Drag(0, 0, 150, 0);
    Deselect();
    EXPECT_EQ(Figure(0)->GetFadeKind(), 0);
    frame = Frame();
    const int c = Green(frame, -8, -8);
    EXPECT_LT(std::abs(c - fill), 30);
    EXPECT_GT(Green(frame, 140, -10), c + 30);
    EXPECT_GT(Green(frame, -140, -10), c + 30);
    ASSERT_TRUE(Command(kIdEditUndo));
    EXPECT_EQ(Figure(0)->GetFadeKind(), 1);

    // Remove transparency fade: gone, and back with one Undo.
    ClickSelect(-150, 0);
    ASSERT_TRUE(Command(kIdModifyRemoveFade));
    EXPECT_FALSE(Figure(0)->HasFade());
    ASSERT_TRUE(Command(kIdEditUndo));
    EXPECT_TRUE(Figure(0)->HasFade());
}

TEST_F(CCadAppFadesTest, AFadeAlongTheOutlineIsDarkAtItsStartAndLightAtItsEnd) {
    AddLine(-200, -60, 200, -60, 8);
    ClickSelect(0, -60);
    ASSERT_TRUE(Command(kIdModifyFadeAlongOutline));
    Deselect();
    EXPECT_EQ(Figure(0)->GetFadeKind(), 3);
    const QImage frame = Frame();
    const int s = Column(frame, -180), m = Column(frame, 0), e = Column(frame, 180);
    EXPECT_LT(s, 80);
    EXPECT_GT(m, s + 20);
    EXPECT_GT(e, m + 20);
}

TEST_F(CCadAppFadesTest, AGuideEndedByEnterFadesTheSelectionOnlyAndEscMakesNone) {
    AddRectangle(-200, -150, -20, -40, true);
    AddRectangle(60, -150, 160, -40, true);
    QImage frame = Frame();
    const int fillA = Green(frame, -110, -95), fillB = Green(frame, 110, -95);
    ClickSelect(-200, -95);
    ASSERT_TRUE(Command(kIdModifyFadeAlongCurve));
    Click(-195, -95);
    Click(-110, -60);
    // While the guide is drawn, its line runs on to the cursor.
    Move(-25, -95, false);
    Click(-25, -95);
    Key(VK_RETURN);
    EXPECT_EQ(View()->GetTool(), ViewTool::Select);
    Deselect();
    ASSERT_TRUE(Figure(0)->HasFade());
    EXPECT_FALSE(Figure(1)->HasFade());
    frame = Frame();
    const int s = Green(frame, -190, -95), e = Green(frame, -30, -95);
    EXPECT_LT(std::abs(s - fillA), 40);
    EXPECT_GT(e, s + 60);
    EXPECT_LE(std::abs(Green(frame, 110, -95) - fillB), 10);

    // Esc, a guide of one point, a zero-length drag and an empty selection
    // make no fade and no entry.
    Drawing()->SelectFigures({Figure(1)}, nullptr);
    const std::size_t entries = Drawing()->m_undoNames.size();
    ASSERT_TRUE(Command(kIdModifyFadeAlongCurve));
    Click(80, -95);
    Click(140, -95);
    Key(VK_ESCAPE);
    ASSERT_TRUE(Command(kIdModifyFadeAlongCurve));
    Click(80, -95);
    Key(VK_RETURN);
    EXPECT_FALSE(Figure(1)->HasFade());
    Drawing()->SelectFigures({Figure(1)}, nullptr);
    ASSERT_TRUE(Command(kIdModifyFade));
    Drag(100, -95, 100, -95);
    EXPECT_FALSE(Figure(1)->HasFade());
    Deselect();
    ASSERT_TRUE(Command(kIdModifyFade));
    Drag(80, -95, 150, -95);
    EXPECT_FALSE(Figure(1)->HasFade());
    EXPECT_EQ(Drawing()->m_undoNames.size(), entries);
}

} // namespace
