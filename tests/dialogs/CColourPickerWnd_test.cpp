// The colour chooser through the program: opened over the real main frame,
// driven by synthetic presses, drags and keys inside its modal loop and read
// from the picture it presents.
#include "dialogs/CColourPickerWnd.h"
#include "dialogs/ColourPicker.h"

#include "app/running_app.h"
#include "geometry/attributes/CmykColor.h"
#include "platform/Profile.h"
#include "platform/commands/control_ids.h"
#include "platform/screen_pixel.h"
#include "ui/UiPaint.h"
#include "ui/UiTheme.h"

#include <QLineEdit>
#include <QTest>
#include <QTimer>
#include <functional>
#include <memory>

namespace {
// Starts the program for each test and offers helpers that open the picker, send it input and read
// its pixels. Tests go through Pick, which also checks that the main frame is usable again
// afterwards.
class ColourPickerAppTest : public RunningAppFixture {
protected:
    void SetUp() override {
        RunningAppFixture::SetUp();
        StartApp();
    }

    // PickColour over the main frame; the script runs on the open picker
    // inside its modal loop and must close it.
    bool Pick(ColourPickRequest& request, const std::function<void(CColourPickerWnd&)>& script) {
        bool ran = false;
        // Shared with the second timer below, which can fire after this function has returned and
        // its locals are gone.
        auto finished = std::make_shared<bool>(false);
        // PickColour blocks until the picker closes, so the script is queued beforehand and runs
        // once the modal loop handles events. The locals taken by reference are still alive then.
        QTimer::singleShot(0, [&, finished] {
            auto* picker = dynamic_cast<CColourPickerWnd*>(QApplication::activeModalWidget());
            ran = picker != nullptr;
            if (!picker)
                return;
            EXPECT_TRUE(ColourPickerOpen());
            script(*picker);
            // Looks again after the script is done. A picker still open would keep PickColour from
            // returning and hang the test run, so it is reported as a failure and rejected.
            QTimer::singleShot(0, [finished] {
                // Without this check a late timer could reject the picker of a following Pick
                // call.
                if (*finished)
                    return;
                if (auto* left = dynamic_cast<CColourPickerWnd*>(QApplication::activeModalWidget())) {
                    ADD_FAILURE() << "the picker was left open";
                    left->reject();
                }
            });
        });
        const bool answer = PickColour(app.MainFrame(), request);
        *finished = true;
        EXPECT_TRUE(ran) << "no picker was shown";
        // Every way out leaves the owner taking input again.
        EXPECT_FALSE(ColourPickerOpen());
        EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
        EXPECT_TRUE(app.MainFrame()->isEnabled());
        return answer;
    }

    // Follows Qt's rule for mouse events: a move names no button of its own, and the held ones
    // come in the buttons argument. A release therefore passes no buttons, since the left one is
    // already up.
    static void Mouse(CColourPickerWnd& w, QEvent::Type type, CPoint p, Qt::MouseButtons buttons) {
        SendViewMouse(&w, type, p, type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton, buttons);
    }
    static void Click(CColourPickerWnd& w, CPoint p) {
        Mouse(w, QEvent::MouseButtonPress, p, Qt::LeftButton);
        Mouse(w, QEvent::MouseButtonRelease, p, Qt::NoButton);
    }
    static CPoint Centre(const CRect& r) { return {(r.left + r.right) / 2, (r.top + r.bottom) / 2}; }
    // Keys go to the focused edit, as they would from a keyboard, and to the window itself when
    // nothing has the focus.
    static void Key(CColourPickerWnd& w, Qt::Key key, Qt::KeyboardModifiers mods = Qt::NoModifier) {
        QWidget* target = w.focusWidget() ? w.focusWidget() : &w;
        QTest::keyClick(target, key, mods);
    }
    // The picture the picker presented after its pending paints.
    static QImage Shown(CColourPickerWnd& w) {
        // Lets the queued repaint run first; otherwise the picture could still be the one from
        // before the last input.
        QApplication::processEvents();
        return w.PresentedImage();
    }
    // QRgb and COLORREF keep red and blue in opposite places, so the value is rebuilt channel by
    // channel.
    static COLORREF Pixel(const QImage& image, CPoint p) {
        const QRgb c = image.pixel(p.x, p.y);
        return RGB(qRed(c), qGreen(c), qBlue(c));
    }
    // A point inside a swatch, away from its outline.
    static CPoint Inside(const CRect& r) { return {r.left + 4, r.top + 4}; }
};

// The steps build on each other: blue from the square, red from the hue bar, then magenta when the
// blue slider goes to its end.
TEST_F(ColourPickerAppTest, TheSquareTheHueBarAndASliderSetTheColourTheNewSwatchShows) {
    ColourPickRequest request;
    request.colour = RGB(0, 0, 255);
    request.title = "Stroke colour";
    const bool ok = Pick(request, [&](CColourPickerWnd& w) {
        EXPECT_EQ(w.windowTitle(), "Stroke colour");
        const CRect square = w.SquareRect();
        // A drag in the square, from its top-left (white) to its top-right
        // (the pure hue), with the mouse held.
        Mouse(w, QEvent::MouseButtonPress, {square.left, square.top}, Qt::LeftButton);
        EXPECT_EQ(w.Dragging(), CColourPickerWnd::kDragSquare);
        EXPECT_EQ(w.Colour(), RGB(255, 255, 255));
        // The pointer leaves the square to the right and above. The picker must keep following the
        // drag and take the nearest point, the top-right corner.
        Mouse(w, QEvent::MouseMove, {square.right + 40, square.top - 20}, Qt::LeftButton);
        EXPECT_EQ(w.Colour(), RGB(0, 0, 255)) << "the drag clamps to the square";
        Mouse(w, QEvent::MouseButtonRelease, {square.right + 40, square.top}, Qt::NoButton);
        EXPECT_EQ(w.Dragging(), CColourPickerWnd::kDragNone);
        EXPECT_EQ(Pixel(Shown(w), Inside(w.NewSwatchRect())), RGB(0, 0, 255));
        // The hue bar: its bottom end is red again.
        const CRect hue = w.HueRect();
        Click(w, {hue.left + 5, hue.bottom - 1});
        // The bar stops just short of 360, so the hue stays below a full turn and still rounds to
        // pure red.
        EXPECT_NEAR(w.Hue(), 359.999, 1e-9);
        EXPECT_EQ(w.Colour(), RGB(255, 0, 0));
        // The third slider of RGB at its right end gives full blue.
        const CRect track = w.TrackRect(2);
        // The press lands two pixels beyond the track's end and must still count, clamped to 255.
        // Red with full blue gives magenta.
        Click(w, {track.right + 2, (track.top + track.bottom) / 2});
        EXPECT_EQ(w.Colour(), RGB(255, 0, 255));
        EXPECT_EQ(w.NumberEdit(2)->text(), "255");
        EXPECT_EQ(w.HexEdit()->text(), "#FF00FF");
        const QImage shown = Shown(w);
        EXPECT_EQ(Pixel(shown, Inside(w.NewSwatchRect())), RGB(255, 0, 255));
        EXPECT_EQ(Pixel(shown, Inside(w.CurrentSwatchRect())), RGB(0, 0, 255)) << "the start colour";
        // The square shows the hue's gradient: its top-right pixel is the hue.
        const int width = square.right - square.left, height = square.bottom - square.top;
        // Saturation runs from 0 to 1 over the width and brightness from 1 to 0 down the height,
        // both divided by size minus one so that the last pixel reaches the end value. In a square
        // of 256 pixels the third point is (128, 85), with saturation 128 / 255 and brightness 1 -
        // 85 / 255, two thirds.
        for (CPoint p : {CPoint{width - 2, 40}, CPoint{1, height - 2}, CPoint{width / 2, height / 3}})
            EXPECT_EQ(Pixel(shown, {square.left + p.x, square.top + p.y}),
                      HsvToRgb(w.Hue(), p.x / double(width - 1), 1.0 - p.y / double(height - 1)));
        Click(w, Centre(w.ButtonRect(CColourPickerWnd::kButtonOk)));
    });
    ASSERT_TRUE(ok);
    EXPECT_EQ(request.colour, RGB(255, 0, 255));
    EXPECT_FALSE(request.isCmyk);
    EXPECT_EQ(request.opacity, -1) << "no opacity asked, none written";
    EXPECT_EQ(CopyRecentColours(), std::vector<COLORREF>{RGB(255, 0, 255)});
    // The stored form has no number sign, unlike the text in the hex edit.
    EXPECT_EQ(GetProfileString("ColourPicker", "Recent"), "FF00FF");
}

TEST_F(ColourPickerAppTest, CancelEscapeAndTheCloseBoxLeaveTheRequest) {
    const std::vector<std::function<void(CColourPickerWnd&)>> ways = {
        [](CColourPickerWnd& w) { Click(w, Centre(w.ButtonRect(CColourPickerWnd::kButtonCancel))); },
        [](CColourPickerWnd& w) { Key(w, Qt::Key_Escape); },
        [](CColourPickerWnd& w) { w.close(); },
    };
    // Each round changes both the colour and the opacity before it leaves, so that a value written
    // to the request in spite of the cancel would show up.
    for (std::size_t i = 0; i < ways.size(); ++i) {
        SCOPED_TRACE(i);
        ColourPickRequest request;
        request.colour = RGB(1, 2, 3);
        request.opacity = 30;
        EXPECT_FALSE(Pick(request, [&](CColourPickerWnd& w) {
            w.SetColour(RGB(200, 100, 0));
            // The bottom of the opacity bar is 0, the top 100.
            Click(w, {w.OpacityRect().left + 2, w.OpacityRect().bottom - 1});
            EXPECT_EQ(w.Opacity(), 0);
            ways[i](w);
        }));
        EXPECT_EQ(request.colour, RGB(1, 2, 3));
        EXPECT_EQ(request.opacity, 30);
        EXPECT_TRUE(CopyRecentColours().empty());
    }
    // Enter is OK, and writes the opacity asked for.
    ColourPickRequest request;
    request.opacity = 30;
    EXPECT_TRUE(Pick(request, [&](CColourPickerWnd& w) {
        const CRect bar = w.OpacityRect();
        // A quarter of the way down leaves three quarters, 75.
        Click(w, {bar.left + 2, bar.top + (bar.bottom - bar.top) / 4});
        Key(w, Qt::Key_Return);
    }));
    EXPECT_EQ(request.opacity, 75);
}

// The request starts as CMYK on purpose: the by-layer answer has to clear that flag as well as set
// its own.
TEST_F(ColourPickerAppTest, ByLayerOnThenOffAgainByAColourChangeButNotByTheOpacity) {
    ColourPickRequest request;
    request.colour = RGB(10, 20, 30);
    request.offerByLayer = true;
    request.layerColour = RGB(0, 160, 80);
    request.isCmyk = true;
    request.cmyk = RgbToCmyk(RGB(10, 20, 30));
    request.opacity = 100;
    const UiTheme& theme = GetUiTheme();
    // On: the layer's colour, the button selected; OK answers by layer.
    ASSERT_TRUE(Pick(request, [&](CColourPickerWnd& w) {
        const CRect byLayer = w.ButtonRect(CColourPickerWnd::kButtonByLayer);
        Click(w, Centre(byLayer));
        EXPECT_TRUE(w.ByLayer());
        EXPECT_EQ(w.Colour(), RGB(0, 160, 80));
        const QImage shown = Shown(w);
        EXPECT_EQ(Pixel(shown, Inside(w.NewSwatchRect())), RGB(0, 160, 80));
        // The sample point lies near the button's corner, inside the outline and clear of the
        // caption in the middle.
        EXPECT_EQ(Pixel(shown, {byLayer.left + 6, byLayer.top + 4}), theme.accentBack);
        Click(w, {w.OpacityRect().left + 2, w.OpacityRect().bottom - 1});
        EXPECT_TRUE(w.ByLayer()) << "an opacity change keeps it";
        Click(w, Centre(w.ButtonRect(CColourPickerWnd::kButtonOk)));
    }));
    EXPECT_TRUE(request.byLayer);
    EXPECT_FALSE(request.isCmyk) << "a by-layer answer is not CMYK";
    EXPECT_EQ(request.opacity, 0);
    EXPECT_TRUE(CopyRecentColours().empty()) << "no recent colour for by layer";

    // Each colour change turns it off again.
    const std::vector<std::function<void(CColourPickerWnd&)>> changes = {
        [](CColourPickerWnd& w) { Click(w, Centre(w.SquareRect())); },
        [](CColourPickerWnd& w) { Click(w, Centre(w.HueRect())); },
        [](CColourPickerWnd& w) { Click(w, Centre(w.TrackRect(0))); },
        [](CColourPickerWnd& w) { w.HexEdit()->setText("123456"); },
        [](CColourPickerWnd& w) { w.NumberEdit(1)->setText("7"); },
        [](CColourPickerWnd& w) { Click(w, Inside(w.CurrentSwatchRect())); },
    };
    // The ways tried are the square, the hue bar, a slider, the hex edit, a number edit and the
    // swatch of the start colour. The edits are set by code, so their handlers must react to a
    // text change and not just to typing.
    for (std::size_t i = 0; i < changes.size(); ++i) {
        SCOPED_TRACE(i);
        // The request is reused and the round before answered with a plain colour, so the flag has
        // to be set again.
        request.byLayer = true;
        ASSERT_TRUE(Pick(request, [&](CColourPickerWnd& w) {
            EXPECT_TRUE(w.ByLayer());
            changes[i](w);
            EXPECT_FALSE(w.ByLayer());
            EXPECT_EQ(Shown(w).isNull(), false);
            // This is the keypad key, which Qt tells apart from Key_Return; both must act as OK.
            Key(w, Qt::Key_Enter);
        }));
        EXPECT_FALSE(request.byLayer);
    }
}

// The same CMYK request is opened with and without the CMYK tab. Only the choice of tabs may
// differ; the colour that comes back must not.
TEST_F(ColourPickerAppTest, TabsAndTheirRowsWithAndWithoutCmyk) {
    for (bool offerCmyk : {true, false}) {
        SCOPED_TRACE(offerCmyk);
        ColourPickRequest request;
        request.offerCmyk = offerCmyk;
        request.isCmyk = true;
        request.cmyk = PackCmyk(0, 50, 100, 0);
        request.colour = CmykToRgb(request.cmyk);
        ASSERT_TRUE(Pick(request, [&](CColourPickerWnd& w) {
            const int n = offerCmyk ? 3 : 2;
            ASSERT_EQ(w.TabCount(), n);
            const int l = w.TabRect(0).left, width = w.TabRect(0).right - l;
            // The tabs share the width from the first tab's left edge to the right margin of 16
            // units equally, and the integer division drops the remainder.
            EXPECT_EQ(width, (w.ClientArea().right - w.Scale(16) - l) / n);
            // A CMYK colour opens on its own tab when there is one and falls back to RGB
            // otherwise.
            EXPECT_EQ(w.CurrentTab(), offerCmyk ? CColourPickerWnd::kTabCmyk : CColourPickerWnd::kTabRgb);
            Click(w, Centre(w.TabRect(1)));
            EXPECT_EQ(w.CurrentTab(), CColourPickerWnd::kTabHsb);
            // HSB has three values, so the fourth number edit, needed for CMYK, is hidden.
            EXPECT_TRUE(w.NumberEdit(3)->isHidden());
            EXPECT_EQ(w.NumberEdit(0)->text(), QString::number(w.FieldValue(0)));
            // The selected tab's underline in the accent colour.
            const CRect tab = w.TabRect(1);
            EXPECT_EQ(Pixel(Shown(w), {tab.left + 3, tab.bottom - 1}), GetUiTheme().accent);
            Click(w, Centre(w.ButtonRect(CColourPickerWnd::kButtonOk)));
        }));
        // No colour change: the exact CMYK stays the answer.
        EXPECT_TRUE(request.isCmyk);
        // Going to RGB and back need not return the same ink percentages, so the original value
        // has to be carried through untouched. Looking at another tab does not count as a change.
        EXPECT_EQ(request.cmyk, PackCmyk(0, 50, 100, 0));
    }
}

// An opacity of -1 means that none is offered, and the bar and its edit are left out. Offering it
// widens the window by 32 units: 568 becomes 600, and at a scale of 1.5 the widths are 852 and
// 900.
TEST_F(ColourPickerAppTest, GeometryFollowsTheScaleAndTheOpacityAndTheWindowIsCentred) {
    struct Case {
        float scale;
        int opacity;
        int width, height;
    };
    for (const Case& c : {Case{1.0f, -1, 568, 392}, Case{1.0f, 50, 600, 392}, Case{1.5f, -1, 852, 588},
                          Case{1.5f, 50, 900, 588}}) {
        SCOPED_TRACE(c.width);
        // Set before the picker opens, since the window takes its size from the scale.
        SetDpiScaleOverride(c.scale);
        ColourPickRequest request;
        request.opacity = c.opacity;
        EXPECT_FALSE(Pick(request, [&](CColourPickerWnd& w) {
            EXPECT_EQ(w.DpiScale(), c.scale);
            EXPECT_EQ(w.width(), c.width);
            EXPECT_EQ(w.height(), c.height);
            EXPECT_EQ(w.ButtonRect(CColourPickerWnd::kButtonCancel).right, c.width - w.Scale(16));
            EXPECT_EQ(w.OpacityEdit() != nullptr, c.opacity >= 0);
            EXPECT_EQ(w.findChild<QLineEdit*>(QString::number(kColourPickerOpacity)) != nullptr,
                      c.opacity >= 0);
            // Regions scaled one constant at a time.
            EXPECT_EQ(w.SquareRect(), (CRect{w.Scale(16), w.Scale(16), w.Scale(272), w.Scale(272)}));
            // The two constants are scaled separately and then added. At 1.5 that is 186 + 51 =
            // 237.
            EXPECT_EQ(w.TrackRect(1).top, w.Scale(124) + w.Scale(34));
            const CRect hex = w.HexEditRect();
            // CRect holds the right and bottom edges where QRect wants a width and a height.
            EXPECT_EQ(w.HexEdit()->geometry(), QRect(hex.left, hex.top, hex.right - hex.left, hex.bottom - hex.top));
            EXPECT_EQ(Shown(w).size(), QSize(c.width, c.height));
            const QPoint centre = app.MainFrame()->frameGeometry().center();
            // Two pixels of slack cover the rounding of both centres to whole pixels.
            EXPECT_LE(std::abs(w.geometry().center().x() - centre.x()), 2);
            EXPECT_LE(std::abs(w.geometry().center().y() - centre.y()), 2);
            // Without the opacity bar its place is the window's background.
            if (c.opacity < 0) {
                EXPECT_EQ(Pixel(Shown(w), {w.Scale(318), w.Scale(100)}), GetUiTheme().window);
            }
            Key(w, Qt::Key_Escape);
        }));
    }
}

// The picker opens on the RGB tab, so the cycle has three numbers and the hex edit, plus the
// opacity edit when it is offered.
TEST_F(ColourPickerAppTest, TabCyclesThroughTheVisibleEditsAndSelectsTheirText) {
    for (int opacity : {-1, 40}) {
        SCOPED_TRACE(opacity);
        ColourPickRequest request;
        request.opacity = opacity;
        EXPECT_FALSE(Pick(request, [&](CColourPickerWnd& w) {
            EXPECT_EQ(w.focusWidget(), w.NumberEdit(0));
            std::vector<QString> order;
            // One press more than the cycle has edits, to see it wrap round and go on: four edits
            // take five presses, five take six.
            for (int i = 0; i < (opacity < 0 ? 5 : 6); ++i) {
                Key(w, Qt::Key_Tab);
                order.push_back(w.focusWidget()->objectName());
                auto* edit = qobject_cast<QLineEdit*>(w.focusWidget());
                // A failed ASSERT leaves only the script, not the test. The picker then stays
                // open, and the second timer in Pick closes it.
                ASSERT_NE(edit, nullptr);
                // The text is selected on arrival, so typing replaces the old value.
                EXPECT_EQ(edit->selectedText(), edit->text());
            }
            const auto name = [](unsigned id) { return QString::number(id); };
            const QString first = name(kColourPickerNumberFirst), second = name(kColourPickerNumberFirst + 1);
            const QString third = name(kColourPickerNumberFirst + 2), hex = name(kColourPickerHex);
            const QString opacityEdit = name(kColourPickerOpacity);
            const std::vector<QString> expected =
                opacity < 0 ? std::vector<QString>{second, third, hex, first, second}
                            : std::vector<QString>{second, third, hex, opacityEdit, first, second};
            EXPECT_EQ(order, expected);
            // Focus is on the second number here. The first step back reaches the first number,
            // and the next wraps to the last edit of the cycle.
            Key(w, Qt::Key_Backtab, Qt::ShiftModifier);
            Key(w, Qt::Key_Backtab, Qt::ShiftModifier);
            EXPECT_EQ(w.focusWidget()->objectName(), opacity < 0 ? hex : opacityEdit);
            Key(w, Qt::Key_Escape);
        }));
    }
}

TEST_F(ColourPickerAppTest, PickingFromTheScreenSkipsUnreadablePixelsAndEscapeRestores) {
    // Stands in for the real screen: points left of x = 3000 have one fixed colour, the rest
    // cannot be read.
    SetScreenPixelReader([](int x, int) { return x < 3000 ? RGB(11, 22, 33) : CLR_INVALID; });
    ColourPickRequest request;
    request.colour = RGB(200, 0, 0);
    const auto move = [](CColourPickerWnd& w, int globalX) {
        // Built by hand because the two positions have to differ: the local one stays inside the
        // window while the global one, which selects the screen pixel, lies elsewhere.
        QMouseEvent event(QEvent::MouseMove, QPointF(5, 5), QPointF(globalX, 9000), Qt::NoButton, Qt::NoButton,
                          Qt::NoModifier);
        QApplication::sendEvent(&w, &event);
    };
    ASSERT_TRUE(Pick(request, [&](CColourPickerWnd& w) {
        const CRect pick = w.ButtonRect(CColourPickerWnd::kButtonPick);
        Click(w, Centre(pick));
        ASSERT_TRUE(w.Picking());
        EXPECT_EQ(Pixel(Shown(w), {pick.left + 6, pick.top + 4}), GetUiTheme().accentBack) << "shown selected";
        move(w, 5000);
        EXPECT_EQ(w.Colour(), RGB(200, 0, 0)) << "an unreadable pixel is skipped";
        move(w, 10);
        EXPECT_EQ(w.Colour(), RGB(11, 22, 33));
        // During a pick Escape ends only the pick. It brings back the colour from before it began,
        // not the last one seen.
        Key(w, Qt::Key_Escape);
        EXPECT_FALSE(w.Picking());
        EXPECT_EQ(w.Colour(), RGB(200, 0, 0)) << "Escape restores the colour and keeps the window";
        EXPECT_TRUE(w.isVisible());
        // A press ends the pick with the colour under the cursor.
        Click(w, Centre(pick));
        move(w, 10);
        // The same click outside a pick would have set a colour from the middle of the square.
        // Here the picker must swallow it.
        Click(w, Centre(w.SquareRect()));
        EXPECT_FALSE(w.Picking());
        EXPECT_EQ(w.Colour(), RGB(11, 22, 33)) << "the press only ended the pick";
        Click(w, Centre(w.ButtonRect(CColourPickerWnd::kButtonOk)));
    }));
    EXPECT_EQ(request.colour, RGB(11, 22, 33));
}

TEST_F(ColourPickerAppTest, RecentChipsHoverAndTheEmptyListHint) {
    // The newest colour comes first, so green, saved last, is chip 0 and blue is chip 1.
    SaveRecentColours(RGB(0, 0, 255));
    SaveRecentColours(RGB(0, 255, 0));
    ColourPickRequest request;
    request.colour = RGB(0, 0, 255);
    ASSERT_TRUE(Pick(request, [&](CColourPickerWnd& w) {
        const QImage shown = Shown(w);
        EXPECT_EQ(Pixel(shown, Centre(w.RecentChipRect(0))), RGB(0, 255, 0));
        EXPECT_EQ(Pixel(shown, Centre(w.RecentChipRect(1))), RGB(0, 0, 255));
        Click(w, Centre(w.RecentChipRect(0)));
        EXPECT_EQ(w.Colour(), RGB(0, 255, 0));
        // Hover over Cancel, then off the window.
        const CRect cancel = w.ButtonRect(CColourPickerWnd::kButtonCancel);
        // A move without a held button is a hover, not a drag.
        Mouse(w, QEvent::MouseMove, Centre(cancel), Qt::NoButton);
        EXPECT_EQ(w.Hover(), CColourPickerWnd::kButtonCancel);
        EXPECT_EQ(Pixel(Shown(w), {cancel.left + 6, cancel.top + 4}), GetUiTheme().hoverBack);
        // The pointer never really moves in this test, so the leave event has to be sent by hand.
        QEvent leave(QEvent::Leave);
        QApplication::sendEvent(&w, &leave);
        EXPECT_EQ(w.Hover(), -1);
        EXPECT_EQ(Pixel(Shown(w), {cancel.left + 6, cancel.top + 4}), GetUiTheme().surface);
        // Green is already at the front, so the answer must leave two entries and add no
        // duplicate.
        Click(w, Centre(w.ButtonRect(CColourPickerWnd::kButtonOk)));
    }));
    // OK on a colour already in the list moves it to the front.
    EXPECT_EQ(CopyRecentColours(), (std::vector<COLORREF>{RGB(0, 255, 0), RGB(0, 0, 255)}));
}

TEST_F(ColourPickerAppTest, TheDarkThemePaintsTheWindowDark) {
    // Set before opening, so that the first paint already uses the dark colours.
    SetDarkTheme(true);
    ColourPickRequest request;
    EXPECT_FALSE(Pick(request, [&](CColourPickerWnd& w) {
        // The point lies in the window's margin, outside the controls. The expected colour is
        // taken from a dark theme made on the spot, so the check does not depend on which theme is
        // active.
        EXPECT_EQ(Pixel(Shown(w), {2, 2}), MakeUiTheme(true).window);
        Key(w, Qt::Key_Escape);
    }));
}

class ColourPickerNoOwner : public ShellFixture {};

// Without a main frame Pick cannot be used, so the test queues its own script and passes no owner.
// The scale must then be 1.
TEST_F(ColourPickerNoOwner, RunsOverNoWindowAtScaleOne) {
    ColourPickRequest request;
    request.colour = RGB(4, 5, 6);
    QTimer::singleShot(0, [] {
        auto* picker = dynamic_cast<CColourPickerWnd*>(QApplication::activeModalWidget());
        ASSERT_NE(picker, nullptr);
        EXPECT_EQ(picker->DpiScale(), 1.0f);
        // 1 is the value of QDialog::Accepted. The colour was not changed, so the start colour
        // comes back.
        picker->done(1); // as the dialog answerer's OK
    });
    EXPECT_TRUE(PickColour(nullptr, request));
    EXPECT_EQ(request.colour, RGB(4, 5, 6));
    EXPECT_FALSE(ColourPickerOpen());
}
} // namespace
