// The colour chooser's colour models, recent colours, test preset and the
// window's fields and typed values, with no main window.
#include "dialogs/CColourPickerWnd.h"
#include "dialogs/ColourPicker.h"

#include "app/app_fixture.h"
#include "app/view_mouse.h"
#include "geometry/attributes/CmykColor.h"
#include "platform/Profile.h"
#include "platform/commands/control_ids.h"

#include <QApplication>
#include <algorithm>
#include <cmath>
#include <QLineEdit>
#include <QValidator>
#include <QTimer>
#include <gtest/gtest.h>

namespace {
// A COLORREF has red in its low byte, so 0x2626DC is red DC, green 26, blue 26. The trip must be
// exact, or merely opening the chooser could change a colour.
TEST(ColourModels, RgbToHsvAndBackGivesTheColourExactly) {
    for (COLORREF c : {0x000000u, 0xFFFFFFu, 0x2626DCu, 0xE71D1Cu, 0x5AC878u, 0xDC2626u, 0x1C1DE7u, 0x78C85Au}) {
        SCOPED_TRACE(c);
        double h = 0, s = 0, v = 0;
        RgbToHsv(c, h, s, v);
        EXPECT_EQ(HsvToRgb(h, s, v), c);
    }
}

// A grey has no hue of its own, so the caller's hue is left in place while saturation becomes 0
// and value the channel divided by 255. This keeps the hue when a colour passes through grey.
TEST(ColourModels, AGreyKeepsTheHueItFound) {
    struct Case {
        COLORREF grey;
        double value;
    };
    for (const Case& c : {Case{0x000000, 0.0}, Case{0x808080, 128 / 255.0}, Case{0xFFFFFF, 1.0}}) {
        double h = 123.5, s = 0.7, v = 0.2;
        RgbToHsv(c.grey, h, s, v);
        EXPECT_EQ(h, 123.5);
        EXPECT_EQ(s, 0.0);
        EXPECT_DOUBLE_EQ(v, c.value);
    }
}

TEST(ColourModels, HsvToRgbWrapsTheHueAndClampsTheChannels) {
    EXPECT_EQ(HsvToRgb(0, 1, 1), RGB(255, 0, 0));
    EXPECT_EQ(HsvToRgb(360, 1, 1), RGB(255, 0, 0));
    // A negative hue wraps: -120 + 360 = 240, which is blue.
    EXPECT_EQ(HsvToRgb(-120, 1, 1), RGB(0, 0, 255));
    EXPECT_EQ(HsvToRgb(120, 1, 1), RGB(0, 255, 0));
    // Just short of a full turn, blue would be about 0.004 of 255, which rounds to 0.
    EXPECT_EQ(HsvToRgb(359.999, 1, 1), RGB(255, 0, 0));
    // With value times saturation at 3, the channels come out as 1.5, 0 and -1.5 before clamping,
    // hence 255, 0, 0.
    EXPECT_EQ(HsvToRgb(30, 2, 1.5), RGB(255, 0, 0)) << "out-of-range inputs give clamped bytes";
}

TEST(RecentColours, TheProfileTextRoundTripsAndBadPiecesGiveBlackOrTheirLowBits) {
    EXPECT_EQ(RecentColoursText({RGB(255, 0, 0), RGB(0, 0, 255)}), "FF0000,0000FF");
    EXPECT_EQ(RecentColoursText({}), "");
    struct Case {
        const char* text;
        std::vector<COLORREF> colours;
    };
    // Pieces are split at commas and empty ones skipped. A piece is read as hex up to its first
    // other character, so "junk" gives 0, which is black. The text has red first but a COLORREF
    // has it lowest, so "1" is blue 1, or 1 << 16. The last row has fourteen pieces, of which the
    // first twelve are kept.
    const Case cases[] = {
        {"FF0000,0000FF", {RGB(255, 0, 0), RGB(0, 0, 255)}},
        {"ff0000,,,00ff00", {RGB(255, 0, 0), RGB(0, 255, 0)}},
        {",,", {}},
        {"", {}},
        {"junk,12", {RGB(0, 0, 0), RGB(0, 0, 0x12)}},
        {"0x00FF00", {RGB(0, 255, 0)}},
        {" 1A2B3Czz", {RGB(0x1A, 0x2B, 0x3C)}},
        // A piece longer than six digits keeps its low 24 bits, never a flag byte.
        {"7F123456", {RGB(0x12, 0x34, 0x56)}},
        {"FFFFFFFFFFFFFFFFFFFFFFFF123456", {RGB(0x12, 0x34, 0x56)}},
        {"1,2,3,4,5,6,7,8,9,A,B,C,D,E", {1u << 16, 2u << 16, 3u << 16, 4u << 16, 5u << 16, 6u << 16, 7u << 16,
                                         8u << 16, 9u << 16, 10u << 16, 11u << 16, 12u << 16}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(ParseRecentColours(c.text), c.colours);
        // A set top byte would make the value differ from a plain RGB colour.
        for (COLORREF colour : ParseRecentColours(c.text))
            EXPECT_EQ(colour >> 24, 0u);
    }
    // A single piece of any length must not overflow; its low 24 bits are still FFFFFF.
    const std::string huge(100000, 'F');
    EXPECT_EQ(ParseRecentColours(huge), std::vector<COLORREF>{RGB(255, 255, 255)});
}

class RecentColoursTest : public ShellFixture {};

TEST_F(RecentColoursTest, NewestFirstWithoutDuplicatesTwelveKeptAndWrittenToTheProfile) {
    WriteProfileString("ColourPicker", "Recent", "00FF00,junk,0000FF");
    // The unreadable middle piece takes a place in the list as black.
    EXPECT_EQ(LoadRecentColours(), (std::vector<COLORREF>{RGB(0, 255, 0), 0, RGB(0, 0, 255)}));
    WriteProfileString("ColourPicker", "Recent", "");
    // Emptying the profile entry has no effect now, since the list in memory is what counts after
    // the first load.
    EXPECT_EQ(LoadRecentColours().size(), 3u) << "read once per process";

    const int version = RecentColoursVersion();
    // Blue is already third in the list, so saving it moves it to the front and the count stays at
    // three.
    SaveRecentColours(RGB(0, 0, 255));
    EXPECT_EQ(CopyRecentColours(), (std::vector<COLORREF>{RGB(0, 0, 255), RGB(0, 255, 0), 0}));
    EXPECT_EQ(GetProfileString("ColourPicker", "Recent"), "0000FF,00FF00,000000");
    EXPECT_EQ(RecentColoursVersion(), version + 1);
    // Twelve new reds push out all three older colours; the last one saved, 12, ends up first.
    for (int i = 1; i <= 12; ++i)
        SaveRecentColours(RGB(i, 0, 0));
    const std::vector<COLORREF> list = CopyRecentColours();
    ASSERT_EQ(list.size(), 12u);
    EXPECT_EQ(list.front(), RGB(12, 0, 0));
    EXPECT_EQ(list.back(), RGB(1, 0, 0)) << "the oldest ones dropped";
    // The counter goes up once for each save: 1 for the blue and 12 for the reds.
    EXPECT_EQ(RecentColoursVersion(), version + 13);
}

TEST(ColourPickerPreset, AnswersWithoutAWindowAndTakesTheOpacityOnlyWhenBothHaveOne) {
    ColourPickRequest preset;
    preset.colour = RGB(1, 2, 3);
    preset.isCmyk = true;
    preset.cmyk = PackCmyk(10, 20, 30, 40);
    preset.byLayer = true;
    preset.opacity = 40;
    // The function gives access to a shared pointer; while it is set, PickColour copies the answer
    // from it without a window. It points to a local here, so it must be null again before the
    // test returns.
    ColourPickerTestPreset() = &preset;
    struct Case {
        int requestOpacity, presetOpacity, answer;
    };
    // An opacity of -1 means there is none. A request without one keeps -1, 70 against a preset of
    // 40 takes 40, and 70 against a preset without one stays 70.
    for (const Case& c : {Case{-1, 40, -1}, Case{70, 40, 40}, Case{70, -1, 70}}) {
        preset.opacity = c.presetOpacity;
        ColourPickRequest request;
        request.opacity = c.requestOpacity;
        request.title = "Fill colour";
        ASSERT_TRUE(PickColour(nullptr, request));
        EXPECT_EQ(request.colour, RGB(1, 2, 3));
        EXPECT_TRUE(request.isCmyk);
        EXPECT_EQ(request.cmyk, PackCmyk(10, 20, 30, 40));
        EXPECT_TRUE(request.byLayer);
        EXPECT_EQ(request.opacity, c.answer);
        // The title belongs to the caller and is not taken from the preset.
        EXPECT_EQ(request.title, "Fill colour");
    }
    EXPECT_FALSE(ColourPickerOpen());
    EXPECT_TRUE(CopyRecentColours().empty()) << "the preset adds no recent colour";
    ColourPickerTestPreset() = nullptr;
}

// Four fields are given other values first, so that their defaults must come from the call and not
// from the constructor.
TEST(ColourPickerRequest, InitGivesTheDefaults) {
    ColourPickRequest r;
    r.colour = 5;
    r.offerCmyk = false;
    r.opacity = 3;
    r.title = "x";
    InitColourPickRequest(r);
    EXPECT_EQ(r.colour, 0u);
    EXPECT_TRUE(r.offerCmyk);
    EXPECT_FALSE(r.isCmyk);
    EXPECT_EQ(r.cmyk, 0u);
    EXPECT_EQ(r.opacity, -1);
    EXPECT_FALSE(r.offerByLayer);
    EXPECT_FALSE(r.byLayer);
    EXPECT_EQ(r.layerColour, 0u);
    EXPECT_TRUE(r.title.empty());
}

// With the window refused, PickColour returns false, leaves the compared fields as they were and
// does not count as open.
TEST(ColourPickerRequest, AFailedWindowLeavesTheRequestAlone) {
    ColourPickerState().refuseWindow = true;
    ColourPickRequest request;
    request.colour = RGB(9, 8, 7);
    const ColourPickRequest before = request;
    EXPECT_FALSE(PickColour(nullptr, request));
    EXPECT_EQ(request.colour, before.colour);
    EXPECT_EQ(request.opacity, before.opacity);
    EXPECT_FALSE(ColourPickerOpen());
    EXPECT_TRUE(CopyRecentColours().empty());
}

// ---- The window's state without its modal loop ------------------------------------

class PickerFields : public ::testing::Test {
protected:
    // The window is built from the member and not from the parameter, which ends with this call.
    // picker is declared after request, so it is destroyed first. Another call replaces the
    // window.
    void Make(ColourPickRequest r) {
        request = r;
        picker = std::make_unique<CColourPickerWnd>(request);
        ASSERT_TRUE(picker->Create(nullptr));
    }
    // Sends press and release straight to the window at one point, as a mouse click on a tab would
    // arrive.
    void Click(CPoint p) {
        SendViewMouse(picker.get(), QEvent::MouseButtonPress, p, Qt::LeftButton, Qt::LeftButton);
        SendViewMouse(picker.get(), QEvent::MouseButtonRelease, p, Qt::LeftButton, Qt::NoButton);
    }
    static CPoint Centre(const CRect& r) { return {(r.left + r.right) / 2, (r.top + r.bottom) / 2}; }
    void ChooseTab(int tab) { Click(Centre(picker->TabRect(tab))); }
    ColourPickRequest request;
    std::unique_ptr<CColourPickerWnd> picker;
};

// For each tab, checks the numbers, their limits and the edits that show them, then what a field's
// value does to the colour.
TEST_F(PickerFields, FieldValuesMaximaAndTheColourAFieldGivesPerTab) {
    ColourPickRequest r;
    r.colour = RGB(0xE7, 0x1D, 0x1C);
    Make(r);
    struct Case {
        int tab;
        int values[4];
        int maxima[4];
    };
    // Packed with one byte for each ink, from field 0 in the low byte to field 3 in the top byte.
    const std::uint32_t cmyk = RgbToCmyk(r.colour);
    // The HSB row for E7 1D 1C: value 231 / 255 is 91 percent, saturation (231 - 28) / 231 is 88
    // percent, and the hue of about 0.3 degrees rounds to 0.
    const Case cases[] = {
        {CColourPickerWnd::kTabRgb, {0xE7, 0x1D, 0x1C, 0}, {255, 255, 255, 0}},
        {CColourPickerWnd::kTabHsb, {0, 88, 91, 0}, {359, 100, 100, 0}},
        {CColourPickerWnd::kTabCmyk,
         {int(cmyk & 0xFF), int((cmyk >> 8) & 0xFF), int((cmyk >> 16) & 0xFF), int(cmyk >> 24)},
         {100, 100, 100, 100}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.tab);
        ChooseTab(c.tab);
        ASSERT_EQ(picker->CurrentTab(), c.tab);
        const int n = c.tab == CColourPickerWnd::kTabCmyk ? 4 : 3;
        EXPECT_EQ(picker->FieldCount(), n);
        for (int i = 0; i < n; ++i) {
            EXPECT_EQ(picker->FieldValue(i), c.values[i]) << i;
            EXPECT_EQ(picker->FieldMax(i), c.maxima[i]) << i;
            EXPECT_EQ(picker->NumberEdit(i)->text().toInt(), c.values[i]) << i;
            EXPECT_FALSE(picker->NumberEdit(i)->isHidden());
        }
        // The fourth edit exists on every tab but is hidden where there are three fields.
        EXPECT_EQ(picker->NumberEdit(3)->isHidden(), n == 3);
    }
    // The colour each field gives at its ends.
    ChooseTab(CColourPickerWnd::kTabRgb);
    // ColourWithField works out a colour without storing it, so the lines that follow still start
    // from E7 1D 1C.
    EXPECT_EQ(picker->ColourWithField(1, 255), RGB(0xE7, 0xFF, 0x1C));
    EXPECT_EQ(picker->ColourWithField(0, 0.4), RGB(0, 0x1D, 0x1C)) << "rounded";
    ChooseTab(CColourPickerWnd::kTabHsb);
    EXPECT_EQ(picker->ColourWithField(2, 0), RGB(0, 0, 0));
    // Without saturation every channel equals the value, which is E7 here.
    EXPECT_EQ(picker->ColourWithField(1, 0), RGB(0xE7, 0xE7, 0xE7));
    EXPECT_EQ(picker->ColourWithField(0, 120), HsvToRgb(120, picker->Saturation(), picker->Value()));
    ChooseTab(CColourPickerWnd::kTabCmyk);
    // Full black ink gives black whatever the other three inks are.
    EXPECT_EQ(picker->ColourWithField(3, 100), RGB(0, 0, 0));
    // Set through a field, clamped, and consistent everywhere.
    picker->SetFieldValue(0, 500);
    EXPECT_EQ(picker->FieldValue(0), 100);
    // A change in a CMYK field makes the four inks the source, and the RGB colour is derived from
    // them. After a change on the HSB tab it is the other way round, so CmykExact turns false and
    // the inks are computed from the colour.
    EXPECT_TRUE(picker->CmykExact());
    EXPECT_EQ(picker->Colour(), CmykToRgb(picker->Cmyk()));
    ChooseTab(CColourPickerWnd::kTabHsb);
    picker->SetFieldValue(0, -5);
    // A hue given through the field is clamped at 0; it does not wrap to 355.
    EXPECT_EQ(picker->Hue(), 0.0);
    EXPECT_FALSE(picker->CmykExact());
    EXPECT_EQ(picker->Cmyk(), RgbToCmyk(picker->Colour()));
}

TEST_F(PickerFields, HexTextsTakenAndRefused) {
    ColourPickRequest r;
    r.colour = RGB(1, 2, 3);
    Make(r);
    struct Case {
        const char* text;
        bool taken;
    };
    // A text is taken when, without outer blanks and one optional #, it is exactly six hex digits.
    // "1A2B3C4" fits the edit's seven characters but has a digit too many. The last literal is
    // split because a hex escape would otherwise swallow the 1A after it.
    const Case cases[] = {{"#1a2b3c", true},  {"1A2B3C", true},    {"1A2B3C ", true}, {"\t1a2b3c", true},
                          {"1A2B3", false},   {"#12345G", false}, {"", false},       {"1A2B3C4", false},
                          {"1A 2B3C", false}, {"\xC3\xA9" "1A2B3C", false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        // Puts the start colour back, so that a refused text is seen to leave it alone and not the
        // previous row's result.
        picker->SetColour(RGB(1, 2, 3));
        picker->HexEdit()->setText(QString::fromUtf8(c.text));
        EXPECT_EQ(picker->Colour(), c.taken ? RGB(0x1A, 0x2B, 0x3C) : RGB(1, 2, 3));
        if (c.taken) {
            // 0x1A is 26; the RGB tab is showing, so field 0 is red.
            EXPECT_EQ(picker->NumberEdit(0)->text(), "26");
            EXPECT_EQ(picker->Cmyk(), RgbToCmyk(RGB(0x1A, 0x2B, 0x3C)));
        }
    }
}

// The edit being typed in is not rewritten, since that would disturb the user halfway through a
// number; the value behind it is clamped at once.
TEST_F(PickerFields, TypedValuesAreClampedButStayAsTypedAndEmptyEditsChangeNothing) {
    ColourPickRequest r;
    r.colour = RGB(10, 20, 30);
    r.opacity = 50;
    Make(r);
    picker->NumberEdit(0)->setText("300");
    EXPECT_EQ(GetRValue(picker->Colour()), 255);
    EXPECT_EQ(picker->NumberEdit(0)->text(), "300") << "the field keeps what was typed";
    // The other edits do follow the clamped colour: 255, 20, 30 is FF 14 1E.
    EXPECT_EQ(picker->HexEdit()->text(), "#FF141E");
    picker->NumberEdit(1)->setText("");
    EXPECT_EQ(picker->Colour(), RGB(255, 20, 30)) << "an empty edit changes nothing";
    picker->NumberEdit(1)->setText("21");
    // Typing in field 1 refreshes field 0, which now shows the clamped 255 in place of the typed
    // 300.
    EXPECT_EQ(picker->NumberEdit(0)->text(), "255") << "another change rewrites it";
    // The opacity: clamped, the text kept; empty changes nothing.
    picker->OpacityEdit()->setText("250");
    EXPECT_EQ(picker->Opacity(), 100);
    EXPECT_EQ(picker->OpacityEdit()->text(), "250");
    picker->OpacityEdit()->setText("");
    EXPECT_EQ(picker->Opacity(), 100);
    // CMYK typed: exact, the colour from it.
    ChooseTab(CColourPickerWnd::kTabCmyk);
    picker->NumberEdit(3)->setText("100");
    EXPECT_TRUE(picker->CmykExact());
    EXPECT_EQ(picker->Colour(), RGB(0, 0, 0));
    // The edits' limits: digits and three characters; the hex seven.
    EXPECT_EQ(picker->NumberEdit(0)->maxLength(), 3);
    EXPECT_EQ(picker->OpacityEdit()->maxLength(), 3);
    EXPECT_EQ(picker->HexEdit()->maxLength(), 7);
    // validate() takes the text and the position by reference, so both have to be variables.
    int pos = 0;
    QString junk = "1a";
    EXPECT_NE(picker->NumberEdit(0)->validator()->validate(junk, pos), QValidator::Acceptable);
    // The four number edits have consecutive ids from kColourPickerNumberFirst.
    for (unsigned id :
         {kColourPickerNumberFirst + 0, kColourPickerNumberFirst + 1, kColourPickerNumberFirst + 2,
          kColourPickerNumberFirst + 3, unsigned(kColourPickerHex), unsigned(kColourPickerOpacity)})
        EXPECT_NE(picker->findChild<QLineEdit*>(QString::number(id)), nullptr) << id;
}

TEST_F(PickerFields, TheStartFollowsTheLayerAndACmykStartOpensOnItsTab) {
    ColourPickRequest r;
    r.colour = RGB(200, 10, 10);
    r.byLayer = true;
    r.layerColour = RGB(50, 50, 50);
    Make(r);
    // With byLayer set, the layer's colour is the start and the request's own red is not shown.
    EXPECT_EQ(picker->Colour(), RGB(50, 50, 50));
    EXPECT_EQ(picker->StartColour(), RGB(50, 50, 50));
    EXPECT_EQ(picker->Hue(), 0.0) << "a grey start shows hue 0";
    EXPECT_TRUE(picker->ByLayer());

    r = ColourPickRequest();
    r.isCmyk = true;
    r.cmyk = PackCmyk(88, 87, 62, 9);
    r.colour = CmykToRgb(r.cmyk);
    Make(r);
    EXPECT_EQ(picker->CurrentTab(), CColourPickerWnd::kTabCmyk);
    EXPECT_EQ(picker->Cmyk(), r.cmyk);
    // The request still says CMYK, but with that tab not offered the window opens on RGB and has
    // two tabs.
    r.offerCmyk = false;
    Make(r);
    EXPECT_EQ(picker->CurrentTab(), CColourPickerWnd::kTabRgb);
    EXPECT_EQ(picker->TabCount(), 2);
}

TEST(ColourPickerHelpers, FractionsCheckersAndBlends) {
    EXPECT_EQ(GradientFraction(5, 0, 10), 0.5);
    EXPECT_EQ(GradientFraction(-5, 0, 10), 0.0);
    EXPECT_EQ(GradientFraction(15, 0, 10), 1.0);
    // A range of no length gives 0, where a plain division would be by zero.
    EXPECT_EQ(GradientFraction(3, 4, 4), 0.0);
    EXPECT_EQ(CheckerColour(0, 0, 5), RGB(255, 255, 255));
    // One cell to the right is grey; one cell right and one down is white again. A cell size of 0
    // gives white.
    EXPECT_EQ(CheckerColour(5, 0, 5), RGB(0xCC, 0xCC, 0xCC));
    EXPECT_EQ(CheckerColour(5, 5, 5), RGB(255, 255, 255));
    EXPECT_EQ(CheckerColour(3, 3, 0), RGB(255, 255, 255));
    // Halves round up: 127.5 becomes 128 and 5.5 becomes 6.
    EXPECT_EQ(LerpColour(RGB(0, 0, 0), RGB(255, 100, 11), 0.5), RGB(128, 50, 6));
}
} // namespace

namespace {
// The conversion as written with fmod, which HsvToRgb must match byte for byte.
COLORREF HsvToRgbWithFmod(double hue, double saturation, double value) {
    // fmod keeps the sign of the hue, so -480 gives -120, and adding 360 makes it 240.
    double h = std::fmod(hue, 360.0);
    if (h < 0.0)
        h += 360.0;
    const double c = value * saturation;
    // The second strongest channel, rising and falling between the main hues. At hue 30, 30 / 60 =
    // 0.5 gives half of c; at 60 it is all of c.
    const double x = c * (1.0 - std::fabs(std::fmod(h / 60.0, 2.0) - 1.0));
    const double m = value - c;
    double r = 0, g = 0, b = 0;
    if (h < 60)
        r = c, g = x;
    else if (h < 120)
        r = x, g = c;
    else if (h < 180)
        g = c, b = x;
    else if (h < 240)
        g = x, b = c;
    else if (h < 300)
        r = x, b = c;
    else
        r = c, b = x;
    // Rounds halves up, then clamps, so that channels outside 0 to 1 still give a valid byte.
    const auto byte = [](double u) { return int(std::clamp(std::trunc(u * 255.0 + 0.5), 0.0, 255.0)); };
    return RGB(byte(r + m), byte(g + m), byte(b + m));
}

TEST(ColourModels, HsvToRgbMatchesTheFmodFormEverywhere) {
    // Covers -360 to 720 degrees in steps of 0.1. The tiny extra term puts many hues just beside a
    // round value, where a different choice of branch would show.
    for (int i = -3600; i <= 7200; ++i) {
        const double hue = i * 0.1 + (i % 7) * 1e-7;
        for (double s : {0.0, 0.25, 1.0 / 3.0, 0.999, 1.0})
            for (double v : {0.0, 0.5, 0.7777, 1.0})
                ASSERT_EQ(HsvToRgb(hue, s, v), HsvToRgbWithFmod(hue, s, v)) << hue << " " << s << " " << v;
    }
    // The edge cases: the double just below 360, exact sector borders, a hue many turns away, and
    // one so slightly negative that adding 360 gives exactly 360, which falls into the last branch
    // and still comes out red.
    for (double hue : {359.999, 359.99999999999994, 60.0, 120.0, 300.0, 1e9, -1e-300})
        EXPECT_EQ(HsvToRgb(hue, 0.8, 0.9), HsvToRgbWithFmod(hue, 0.8, 0.9)) << hue;
}
} // namespace
