// The properties of the selection as a user meets them in the running
// program: stroke and fill colours and opacity given to figures picked with
// the mouse, taken back by Edit > Undo, and the Format > Texture commands
// with their enabled, check and radio states, read from the presented frame.

#include "app/CCadApp.h"

#include "app/CCadDoc.h"
#include "app/CMainFrame.h"
#include "app/running_app.h"
#include "drawing/CDraw.h"
#include "figures/lines/CRectangle.h"
#include "platform/commands/command_actions.h"
#include "platform/commands/command_ids.h"
#include "platform/commands/commands.h"
#include "platform/gdi/gdi_types.h"
#include "view/CCadView.h"

#include <QApplication>
#include <QColor>
#include <QImage>
#include <QMenu>
#include <QMenuBar>
#include <QMouseEvent>
#include <algorithm>
#include <memory>

namespace {

constexpr COLORREF kTestFill = 0x2828C8; // red 200, green 40, blue 40

class CCadAppPropsTest : public RunningAppFixture {
protected:
    void SetUp() override {
        ShellFixture::SetUp();
        StartApp();
        ASSERT_TRUE(Commands().Run(kIdEditSelect));
    }
    void TearDown() override { app.Document()->SetModifiedFlag(false); }

    // A rectangle, filled with the test fill or as an outline only.
    CRectangle* AddRect(double x0, double y0, double x1, double y1, bool filled) {
        auto rect = std::make_unique<CRectangle>();
        rect->SetCorners(CVector(x0, y0, 0), CVector(x1, y1, 0));
        if (filled)
            rect->SetFillColor(nullptr, kTestFill);
        else
            rect->ClearFilled(nullptr);
        auto* added = static_cast<CRectangle*>(Drawing()->AddOwnedFigure(std::move(rect)));
        added->Refresh();
        Drawing()->ClearUndoHistory();
        Frame();
        return added;
    }

    bool ClickSelect(CVector world, int want) {
        Mouse(QEvent::MouseButtonPress, At(world), Qt::LeftButton, Qt::LeftButton);
        Mouse(QEvent::MouseButtonRelease, At(world), Qt::LeftButton, Qt::NoButton);
        QApplication::processEvents();
        Frame();
        return Drawing()->GetSelectedCount() == want;
    }
    void Deselect() {
        Mouse(QEvent::MouseButtonPress, CPoint{8, 8}, Qt::LeftButton, Qt::LeftButton);
        Mouse(QEvent::MouseButtonRelease, CPoint{8, 8}, Qt::LeftButton, Qt::NoButton);
        QApplication::processEvents();
    }
    bool Run(unsigned id) {
        const bool ran = Commands().Run(id);
        QApplication::processEvents();
        return ran;
    }

    QColor PixelAt(const QImage& frame, CVector world) {
        const CPoint p = At(world);
        return frame.pixelColor(p.x, p.y);
    }
    // The smallest of max(red, green, blue) over the client pixels between
    // the two drawing points, both ends included.
    int DarkestIn(const QImage& frame, CVector a, CVector b) {
        const CPoint p = At(a), q = At(b);
        int darkest = 255;
        for (int y = std::min(p.y, q.y); y <= std::max(p.y, q.y); ++y)
            for (int x = std::min(p.x, q.x); x <= std::max(p.x, q.x); ++x) {
                const QColor c = frame.pixelColor(x, y);
                darkest = std::min(darkest, std::max({c.red(), c.green(), c.blue()}));
            }
        return darkest;
    }
    // Enabled, check and radio of a command as the menus take them.
    CommandState State(unsigned id) {
        app.MainFrame()->UpdatePass();
        return Commands().Update(id);
    }
};

} // namespace

TEST_F(CCadAppPropsTest, StrokeAndFillColoursOnAnOutlineAndTwoUndos) {
    CRectangle* rect = AddRect(-150, -100, 150, 100, false);
    rect->SetPenWidth(6);
    ASSERT_TRUE(ClickSelect(CVector(-150, 0, 0), 1));
    {
        auto dc = View()->GetPreparedDC();
        ASSERT_TRUE(Drawing()->SetSelectionColour(dc.get(), false, 0x2828DC));
    }
    Deselect();
    QImage frame = Frame();
    QColor edge = PixelAt(frame, CVector(-150, -50, 0));
    EXPECT_GE(edge.red(), 180) << "outline not red";
    EXPECT_LE(edge.green(), 90);
    EXPECT_EQ(PixelAt(frame, CVector(-60, -50, 0)).rgb() & 0xFFFFFF, 0xFFFFFFu) << "a stroke colour filled it";

    ASSERT_TRUE(ClickSelect(CVector(-150, 0, 0), 1));
    {
        auto dc = View()->GetPreparedDC();
        ASSERT_TRUE(Drawing()->SetSelectionColour(dc.get(), true, 0x3CAA1E));
    }
    Deselect();
    frame = Frame();
    const QColor in = PixelAt(frame, CVector(-60, -50, 0));
    EXPECT_GE(in.green(), 140) << "not filled green";
    EXPECT_LE(in.red(), 80);
    EXPECT_GE(PixelAt(frame, CVector(-150, -50, 0)).red(), 180) << "the fill changed the outline";

    ASSERT_TRUE(Run(kIdEditUndo));
    ASSERT_TRUE(Run(kIdEditUndo));
    frame = Frame();
    ASSERT_EQ(Drawing()->GetFigureCount(), 1);
    EXPECT_EQ(Drawing()->GetFigure(0), rect) << "Undo restores the rectangle in place";
    EXPECT_EQ(PixelAt(frame, CVector(-60, -50, 0)).rgb() & 0xFFFFFF, 0xFFFFFFu);
    EXPECT_FALSE(rect->IsFilled());
    edge = PixelAt(frame, CVector(-150, -50, 0));
    EXPECT_LT(edge.red(), 180) << "the outline is no longer red";
}

TEST_F(CCadAppPropsTest, HalfOpacityShowsAFilledRectangleAtHalfItsFillAndUndoGivesItBack) {
    CRectangle* filled = AddRect(-250, -50, -150, 50, true);
    CRectangle* outline = AddRect(-100, -50, 0, 50, false);
    outline->SetPenWidth(6);
    Frame();
    EXPECT_LE(DarkestIn(Frame(), CVector(-210, -10, 0), CVector(-190, 10, 0)), 205) << "the fill at 100%";
    const int outlineAtFull = DarkestIn(Frame(), CVector(-104, -10, 0), CVector(-96, 10, 0));
    ASSERT_LT(outlineAtFull, 100) << "the outline is drawn dark at 100%";

    for (CFigure* figure : {static_cast<CFigure*>(filled), static_cast<CFigure*>(outline)}) {
        Drawing()->SelectFigures({figure}, nullptr);
        ASSERT_TRUE(Drawing()->SetSelectionOpacity(50));
    }
    Deselect();
    QImage frame = Frame();
    // The fill's red 200 over white at 50% gives 227.
    const int f = DarkestIn(frame, CVector(-210, -10, 0), CVector(-190, 10, 0));
    EXPECT_GE(f, 215) << "filled rectangle at " << f << ", want 227";
    EXPECT_LE(f, 240) << "filled rectangle at " << f << ", want 227";
    EXPECT_GE(DarkestIn(frame, CVector(-104, -10, 0), CVector(-96, 10, 0)), 100) << "outline still dark";

    // Each change is one Undo: the outline first, then the fill.
    ASSERT_TRUE(Run(kIdEditUndo));
    frame = Frame();
    EXPECT_LT(DarkestIn(frame, CVector(-104, -10, 0), CVector(-96, 10, 0)), 100);
    EXPECT_GE(DarkestIn(frame, CVector(-210, -10, 0), CVector(-190, 10, 0)), 215);
    ASSERT_TRUE(Run(kIdEditUndo));
    EXPECT_LE(DarkestIn(Frame(), CVector(-210, -10, 0), CVector(-190, 10, 0)), 205);
}

TEST_F(CCadAppPropsTest, TheTextureCommandsFollowTheSelectionAndFillColourOnlyShowsTheFill) {
    // Format > Texture holds the six commands.
    QMenu* texture = nullptr;
    for (QAction* top : app.MainFrame()->menuBar()->actions())
        if (top->menu() && top->text().remove('&') == "Format")
            for (QAction* sub : top->menu()->actions())
                if (sub->menu() && sub->text().remove('&') == "Texture") texture = sub->menu();
    ASSERT_NE(texture, nullptr);
    int items = 0;
    for (QAction* action : texture->actions())
        items += action->isSeparator() ? 0 : 1;
    EXPECT_EQ(items, 7); // the six modes and Add Texture from File...

    // A plain rectangle, and a rectangle with a blue texture over a green fill.
    AddRect(60, -60, 180, 60, false);
    CRectangle* textured = AddRect(-180, -60, -60, 60, true);
    CBitmap bitmap;
    bitmap.CreateCompatibleBitmap(nullptr, 4, 4);
    bitmap.Image()->fill(QColor(0, 0, 255));
    textured->SetImageFillFromBitmap(nullptr, bitmap, "blue.png", true, 0, 1.0);
    textured->SetFillKindAndColor(0, 0x00C800);
    textured->Refresh();
    const CVector inside(-120, 0, 0);
    QColor shown = PixelAt(Frame(), inside);
    ASSERT_GT(shown.blue(), 200) << "the texture shows";
    ASSERT_LT(shown.green(), 100);

    // Nothing selected: all disabled and unmarked.
    for (unsigned id = kIdTextureTile; id <= kIdTextureModeLast; ++id) {
        const CommandState state = State(id);
        EXPECT_FALSE(state.enabled) << id;
        EXPECT_FALSE(state.radio || state.check != 0) << id;
    }
    // A figure without a texture: tiling only.
    ASSERT_TRUE(ClickSelect(CVector(180, 0, 0), 1));
    EXPECT_TRUE(State(kIdTextureTile).enabled);
    EXPECT_FALSE(State(kIdTextureModeFirst).enabled);

    // The textured one: tiled and Normal, as it was given.
    ASSERT_TRUE(ClickSelect(CVector(-180, 0, 0), 1));
    EXPECT_EQ(State(kIdTextureTile).check, 1);
    for (unsigned id = kIdTextureModeFirst; id <= kIdTextureModeLast; ++id) {
        EXPECT_TRUE(State(id).enabled) << id;
        EXPECT_EQ(State(id).radio, id == kIdTextureModeFirst) << id;
    }
    app.Document()->SetModifiedFlag(false);
    ASSERT_TRUE(Run(kIdTextureTile));
    EXPECT_EQ(State(kIdTextureTile).check, 0);
    EXPECT_TRUE(app.Document()->IsModified());
    EXPECT_FALSE(textured->IsTextureTiled());

    // Fill Colour Only: the fill colour in place of the texture.
    ASSERT_TRUE(Run(kIdTextureModeLast));
    EXPECT_TRUE(State(kIdTextureModeLast).radio);
    EXPECT_FALSE(State(kIdTextureModeFirst).radio);
    Deselect();
    shown = PixelAt(Frame(), inside);
    EXPECT_GT(shown.green(), 150) << "mode 4 shows the fill colour";
    EXPECT_LT(shown.blue(), 100);

    // One Undo a command: the texture again, then tiled again.
    ASSERT_TRUE(Run(kIdEditUndo));
    shown = PixelAt(Frame(), inside);
    EXPECT_GT(shown.blue(), 200);
    EXPECT_LT(shown.green(), 100);
    EXPECT_FALSE(textured->IsTextureTiled());
    ASSERT_TRUE(Run(kIdEditUndo));
    EXPECT_TRUE(textured->IsTextureTiled());
}
