/*
 * Draws command icons into small images and judges them by their pixels: that they differ, scale
 * and take the right colours. Icon paints on white, and the helpers after it reduce an image to a
 * count, a yes or no, or a rectangle. The last test takes the icons from the toolbar buttons of a
 * real frame and compares them with what the painting function gives for the same state. The theme
 * is shared by the whole program and decides colours and even shapes, so a test sets it before it
 * draws.
 */
#include "ui/CommandIcons.h"

#include "app/CMainFrame.h"
#include "app/CommandResources.h"
#include "app/app_fixture.h"
#include "platform/commands/command_actions.h"
#include "platform/commands/command_ids.h"
#include "ui/CommandIconEngine.h"
#include "ui/UiTheme.h"

#include <QAction>
#include <QIcon>
#include <QImage>
#include <QPainter>
#include <QToolBar>
#include <QToolButton>
#include <map>
#include <set>

namespace {

// PaintCommandIcon returns false for an id without a drawing, and drawn, which may be null, passes
// that on. With groups false the accent parts take the base colour too.
QImage Icon(unsigned id, int side, COLORREF base, float scale, bool groups, bool* drawn = nullptr) {
    QImage image(side, side, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    bool result = PaintCommandIcon(painter, id, QRectF(0, 0, side, side), base, scale, groups);
    if (drawn)
        *drawn = result;
    return image;
}

// Faint edge pixels count as well: one step away from white is enough.
int Inked(const QImage& image) {
    int n = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            n += image.pixel(x, y) != qRgb(255, 255, 255);
    return n;
}

// Every inked pixel is the colour blended with white, nothing else.
bool OnlyColour(const QImage& image, COLORREF colour) {
    // The weight of a channel, (255 - v) / (255 - c), is the share of the colour in the pixel, and
    // all channels must give the same share. With RGB(220, 38, 38) red is skipped, and a half
    // covered pixel has green and blue near 146, so both give 109 / 217 = 0.50. A blue pixel
    // tested against black gives 1, 1 and 0 and fails. A blank image passes with weight 0.
    const int c[3] = {GetRValue(colour), GetGValue(colour), GetBValue(colour)};
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            QRgb p = image.pixel(x, y);
            const int v[3] = {qRed(p), qGreen(p), qBlue(p)};
            double w = -1;
            for (int k = 0; k < 3; ++k) {
                // A small divisor blows up rounding: with c = 250 one step of v changes the weight
                // by 0.2, far over the 0.08 allowed; with 195 it is 1 / 60.
                if (c[k] > 195) // too close to white to weigh
                    continue;
                double wk = double(255 - v[k]) / double(255 - c[k]);
                // -1 means no channel has been weighed yet; the first one sets the weight the
                // others must match.
                if (w < 0)
                    w = wk;
                else if (std::abs(w - wk) > 0.08)
                    return false;
            }
        }
    return true;
}

// The match is exact, so only fully covered pixels count and blended edges don't.
bool HasColour(const QImage& image, COLORREF colour) {
    return [&] {
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                if (image.pixel(x, y) == qRgb(GetRValue(colour), GetGValue(colour), GetBValue(colour)))
                    return true;
        return false;
    }();
}

// The limit of 200 leaves out faint edges, which would widen the box by a pixel. Uniting with the
// null rectangle gives the other one, so the first inked pixel starts the box; without ink the
// result stays null.
QRect InkBox(const QImage& image) {
    QRect box;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (qGray(image.pixel(x, y)) < 200)
                box |= QRect(x, y, 1, 1);
    return box;
}

class CommandIconsTest : public ShellFixture {
protected:
    void TearDown() override { SetDarkTheme(false); }
};

} // namespace

TEST_F(CommandIconsTest, EveryMenuAndToolbarCommandDrawsItsOwnPicture) {
    // Rows that share one drawing.
    const std::map<unsigned, unsigned> shared = {{kIdDrawArc2Points, kIdDrawArcFromCenter},
                                                 {kIdTransformSymmetricCopy2, kIdTransformSymmetricCopy},
                                                 {kIdTransformMirrorWithoutCopy, kIdTransformMirror},
                                                 {kIdTransformPolarCopy, kIdTransformAngularArray},
                                                 {kIdDimOuterArrowHorizontal, kIdDimOuterArrow},
                                                 {kIdFileMruFirst + 1, kIdFileMruFirst},
                                                 {kIdFileMruFirst + 2, kIdFileMruFirst},
                                                 {kIdFileMruFirst + 3, kIdFileMruFirst}};
    // The key is the raw pixels and the value the id that drew them first.
    std::map<QByteArray, unsigned> seen;
    const std::vector<unsigned> ids = MenuAndToolbarIds(ProgramResources());
    EXPECT_GT(ids.size(), 150u);
    for (unsigned id : ids) {
        bool drawn = false;
        QImage image = Icon(id, 24, RGB(0, 0, 0), 1.0f, true, &drawn);
        EXPECT_TRUE(drawn) << id;
        EXPECT_GT(Inked(image), 20) << id;
        QByteArray bytes(reinterpret_cast<const char*>(image.constBits()), int(image.sizeInBytes()));
        // emplace leaves an existing entry alone, so for a repeated picture it->second is the
        // earlier id.
        auto [it, fresh] = seen.emplace(bytes, id);
        if (!fresh) {
            // Tried both ways round, since the order of the ids decides which of a pair was seen
            // first. Where several ids share one drawing, as with kIdFileMruFirst + 1 to + 3, the
            // id they map to must come before them.
            auto a = shared.find(id);
            auto b = shared.find(it->second);
            bool allowed = (a != shared.end() && a->second == it->second) ||
                           (b != shared.end() && b->second == id);
            EXPECT_TRUE(allowed) << id << " draws as " << it->second;
        }
    }
    // Ids that no menu or toolbar holds keep the two-letter fallback.
    bool drawn = true;
    // drawn starts as true, so the false expected next has to come from the call.
    EXPECT_EQ(Inked(Icon(12345, 24, RGB(0, 0, 0), 1.0f, true, &drawn)), 0);
    EXPECT_FALSE(drawn);
}

TEST_F(CommandIconsTest, LargerSquaresDrawTheSameShapesWithTheSamePen) {
    for (unsigned id : {kIdDrawPolyline, kIdDrawRectangle, kIdFileSave, kIdDrawBox, kIdEditDelete}) {
        QRect small = InkBox(Icon(id, 20, RGB(0, 0, 0), 1.0f, false));
        QRect large = InkBox(Icon(id, 40, RGB(0, 0, 0), 1.0f, false));
        // Twice the box, the pen's width not doubled.
        EXPECT_NEAR(large.center().x(), 2 * small.center().x(), 2.0) << id;
        // QRect::center cuts to whole pixels and doubling the small value doubles that error,
        // hence the tolerance of 2.
        EXPECT_NEAR(large.center().y(), 2 * small.center().y(), 2.0) << id;
        // A span s drawn with a pen p is s + p wide, then 2s + p, which is twice the small width
        // less p. With 2 taken off, a small width of 16 expects 30 and not 32.
        EXPECT_NEAR(large.width(), 2 * small.width() - 2, 3.0) << id;
    }
}

TEST_F(CommandIconsTest, AccentsFollowTheGroupsAndTheirExceptions) {
    for (bool dark : {false, true}) {
        SetDarkTheme(dark);
        // The expected colours are written out and not read from the theme, so a changed palette
        // shows up here.
        const COLORREF draw = dark ? RGB(96, 165, 250) : RGB(37, 99, 235);
        const COLORREF arrange = dark ? RGB(167, 139, 250) : RGB(124, 58, 237);
        const COLORREF view = dark ? RGB(56, 189, 248) : RGB(2, 132, 199);
        const COLORREF red = dark ? RGB(248, 113, 113) : RGB(220, 38, 38);
        EXPECT_EQ(GetCommandAccent(kIdDrawText), draw);
        EXPECT_EQ(GetCommandAccent(kIdEditSelect), draw);
        EXPECT_EQ(GetCommandAccent(kIdModifySelectedObject), draw);
        // The menu a command belongs to does not settle its accent: this one and the line before
        // are both Modify commands and differ.
        EXPECT_EQ(GetCommandAccent(kIdModifyRemoveFade), arrange);
        EXPECT_EQ(GetCommandAccent(kIdViewPanTool), view);
        EXPECT_EQ(GetCommandAccent(kIdEditDelete), red);
        EXPECT_EQ(GetCommandAccent(kIdFileNew), GetUiTheme().accent);
        // Delete is all red, without a base part.
        EXPECT_TRUE(OnlyColour(Icon(kIdEditDelete, 48, RGB(0, 0, 0), 2.0f, true), red));
        // Send to back: accent square and base outline.
        QImage back = Icon(kIdArrangeSendToBack, 48, RGB(0, 0, 0), 2.0f, true);
        // Both colours must occur in full: the accent alone would mean that the base part was
        // tinted too.
        EXPECT_TRUE(HasColour(back, GetCommandAccent(kIdArrangeSendToBack)));
        EXPECT_TRUE(HasColour(back, RGB(0, 0, 0)));
    }
    // A disabled button: one colour, no tint, accent part included.
    const COLORREF border = GetUiTheme().border;
    // Delete is in the list because it is all red when groups are on; here even that red must give
    // way to the border colour.
    for (unsigned id : {kIdDrawRectangle, kIdDrawCircle, kIdEditDelete, kIdEditLayer})
        EXPECT_TRUE(OnlyColour(Icon(id, 48, border, 2.0f, false), border)) << id;
    // The theme switch: a moon in the light theme, a sun in the dark one,
    // both in the base colour only.
    SetDarkTheme(false);
    QImage moon = Icon(kIdViewDarkTheme, 48, RGB(0, 0, 0), 2.0f, true);
    SetDarkTheme(true);
    QImage sun = Icon(kIdViewDarkTheme, 48, RGB(0, 0, 0), 2.0f, true);
    EXPECT_NE(moon, sun);
    EXPECT_TRUE(OnlyColour(moon, RGB(0, 0, 0)));
    EXPECT_TRUE(OnlyColour(sun, RGB(0, 0, 0)));
}

TEST_F(CommandIconsTest, ToolbarButtonsShowTheirCommandsIconInTheirState) {
    CMainFrame frame;
    // Brings the enabled and checked states up to date before they are read from the actions
    // below.
    frame.UpdatePass();
    int buttons = 0;
    for (QToolBar* bar : frame.findChildren<QToolBar*>()) {
        for (QAction* action : bar->actions()) {
            // The cast gives null for toolbar entries that are some other widget, and those are
            // skipped.
            auto* button = qobject_cast<QToolButton*>(bar->widgetForAction(action));
            if (!button || action->isSeparator())
                continue;
            ++buttons;
            // The object name of an action is its command id in decimal.
            const unsigned id = action->objectName().toUInt();
            const QSize size = bar->iconSize();
            EXPECT_EQ(size.width(), size.height());
            // Disabled is asked first, so a checked but disabled button expects the disabled look.
            IconState state = !action->isEnabled()  ? IconState::Disabled
                              : action->isChecked() ? IconState::Checked
                                                    : IconState::Normal;
            // Equal images need equal formats, so the shown icon is converted to this one before
            // the comparison.
            QImage expected(size, QImage::Format_ARGB32_Premultiplied);
            expected.fill(Qt::transparent);
            {
                // The inner block ends the painter before the image is compared.
                QPainter painter(&expected);
                PaintCommandIconInState(painter, id, QRectF(QPointF(0, 0), size), state);
            }
            // QIcon has no mode for checked: it is the Normal mode with the state On.
            QIcon::Mode mode = state == IconState::Disabled ? QIcon::Disabled : QIcon::Normal;
            QIcon::State on = state == IconState::Checked ? QIcon::On : QIcon::Off;
            QImage shown = button->icon().pixmap(size, 1.0, mode, on).toImage().convertToFormat(expected.format());
            EXPECT_EQ(shown, expected) << id;
        }
    }
    // Without this, a frame with no toolbars would pass, as the loops would check nothing.
    EXPECT_GT(buttons, 100);
}
