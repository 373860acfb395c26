// SVG styles: colours in every syntax, the properties and how they inherit.

#include "formats/svg/SvgStyle.h"

#include <gtest/gtest.h>

#include <clocale>
#include <cstdint>
#include <string>

namespace {

// Red sits in the low byte, so Rgb(255, 0, 12) is 0x0C00FF. Nothing is masked: a component above
// 255 would spill into the next one.
constexpr std::uint32_t Rgb(unsigned r, unsigned g, unsigned b) { return r | (g << 8) | (b << 16); }

} // namespace

// Keywords and hex digits match in either case, and blanks around the text are ignored. A url()
// paint reads as mid grey, 128 in each component, and currentColor as black.
TEST(SvgStyle, ReadsColoursInEverySyntax) {
    const struct {
        const char* text;
        bool recognised;
        bool none;
        std::uint32_t colour;
    } cases[] = {
        {"#F00", true, false, Rgb(255, 0, 0)},
        {" RED ", true, false, Rgb(255, 0, 0)},
        {"rgb(100%, 0%, 0%)", true, false, Rgb(255, 0, 0)},
        {"rgb(300, -5, 12.9)", true, false, Rgb(255, 0, 12)},
        {"rgba(10, 20, 30, 0.5)", true, false, Rgb(10, 20, 30)},
        {"#1a2B3c", true, false, Rgb(0x1a, 0x2b, 0x3c)},
        {"url(#gradient)", true, false, Rgb(128, 128, 128)},
        {"none", true, true, 0},
        {"Transparent", true, true, 0},
        {"darkGreen", true, false, Rgb(0, 0x64, 0)},
        {"currentColor", true, false, 0},
        {"#12345", false, false, 0},
        {"rgb(1, 2)", false, false, 0},
        {"inherit", false, false, 0},
        {"", false, false, 0},
    };
    for (const auto& c : cases) {
        // A value no row expects, so a recognised colour that is never written fails even where
        // the answer is 0, as for currentColor.
        std::uint32_t colour = 0xDEAD;
        bool none = false;
        EXPECT_EQ(ParseSvgColour(c.text, colour, none), c.recognised) << c.text;
        // For refused text only the return value is checked; the other columns of such a row are
        // fillers.
        if (!c.recognised) continue;
        EXPECT_EQ(none, c.none) << c.text;
        // With no paint the colour has no meaning, so its value is left open.
        if (!c.none) {
            EXPECT_EQ(colour, c.colour) << c.text;
        }
    }
}

// A value that can't be used leaves the property as it was: "thick" keeps the width 1.0 and
// "large" the size 16.0. Points convert at 96/72, so 12pt gives 16.
TEST(SvgStyle, AppliesPropertiesByName) {
    const struct {
        const char* name;
        const char* value;
        void (*check)(const SvgStyle&);
    } cases[] = {
        {" FILL ", "blue", [](const SvgStyle& s) { EXPECT_EQ(s.fillColour, Rgb(0, 0, 255)); }},
        {"fill", "inherit", [](const SvgStyle& s) { EXPECT_EQ(s.fillColour, 0u); }},
        {"fill", "none", [](const SvgStyle& s) { EXPECT_TRUE(s.fillNone); }},
        {"stroke", "#fff",
         [](const SvgStyle& s) {
             // Setting a colour must also switch the stroke on; the dash array row expects
             // strokeNone to be true when no stroke was given.
             EXPECT_FALSE(s.strokeNone);
             EXPECT_EQ(s.strokeColour, Rgb(255, 255, 255));
         }},
        {"stroke-width", "2.5mm", [](const SvgStyle& s) { EXPECT_EQ(s.strokeWidth, 2.5); }},
        {"stroke-width", "thick", [](const SvgStyle& s) { EXPECT_EQ(s.strokeWidth, 1.0); }},
        {"fill-opacity", "", [](const SvgStyle& s) { EXPECT_EQ(s.fillOpacity, 1.0); }},
        {"opacity", "0.5", [](const SvgStyle& s) { EXPECT_EQ(s.opacity, 0.5); }},
        {"vector-effect", "Non-Scaling-Stroke", [](const SvgStyle& s) { EXPECT_TRUE(s.nonScalingStroke); }},
        {"fill-rule", "evenodd", [](const SvgStyle& s) { EXPECT_TRUE(s.evenOdd); }},
        {"font-size", "12pt", [](const SvgStyle& s) { EXPECT_DOUBLE_EQ(s.fontSize, 16.0); }},
        {"font-size", "12px", [](const SvgStyle& s) { EXPECT_EQ(s.fontSize, 12.0); }},
        {"font-size", "large", [](const SvgStyle& s) { EXPECT_EQ(s.fontSize, 16.0); }},
        {"font-family", "'Segoe UI', sans-serif", [](const SvgStyle& s) { EXPECT_EQ(s.fontFamily, "Segoe UI"); }},
        {"font-family", "monospace", [](const SvgStyle& s) { EXPECT_EQ(s.fontFamily, "Courier New"); }},
        {"font-family", "serif", [](const SvgStyle& s) { EXPECT_EQ(s.fontFamily, "Times New Roman"); }},
        {"font-family", "\"\"", [](const SvgStyle& s) { EXPECT_EQ(s.fontFamily, "Arial"); }},
        {"font-weight", "700", [](const SvgStyle& s) { EXPECT_TRUE(s.bold); }},
        {"font-weight", "bolder", [](const SvgStyle& s) { EXPECT_FALSE(s.bold); }},
        {"font-style", "Oblique", [](const SvgStyle& s) { EXPECT_TRUE(s.italic); }},
        {"stroke-dasharray", "4 2", [](const SvgStyle& s) { EXPECT_TRUE(s.strokeNone); }},
    };
    for (const auto& c : cases) {
        // A fresh style for each row, so the expected values may rely on the defaults.
        SvgStyle style;
        style.ApplyProperty(c.name, c.value);
        // The checks fail inside lambdas, so the trace tells which row was running. It must be in
        // scope before the check is called.
        SCOPED_TRACE(std::string(c.name) + ": " + c.value);
        c.check(style);
    }
}

TEST(SvgStyle, OpacityMultipliesAndNumbersIgnoreTheLocale) {
    SvgStyle style;
    style.ApplyProperty("opacity", "0.5");
    // The copy stands for a child taking over its parent's style. 0.5 × 0.5 is exactly 0.25 in
    // binary, so exact comparison holds.
    SvgStyle child = style;
    child.ApplyProperty("opacity", "0.5");
    EXPECT_EQ(child.opacity, 0.25);
    // A comma-decimal locale changes nothing.
    const char* before = std::setlocale(LC_NUMERIC, nullptr);
    // Copied because a later setlocale call may overwrite the string it returned.
    const std::string saved = before != nullptr ? before : "C";
    // Null means the locale is not installed; the current one then stays and the check is skipped.
    if (std::setlocale(LC_NUMERIC, "de_DE.UTF-8") != nullptr) {
        SvgStyle german;
        german.ApplyProperty("stroke-width", "1.5");
        EXPECT_EQ(german.strokeWidth, 1.5);
    }
    // The locale belongs to the whole process, so later tests would inherit the German one.
    std::setlocale(LC_NUMERIC, saved.c_str());
}

// The flag marks a percentage of 255: 50 gives 127.5, cut to 127 rather than rounded.
TEST(SvgStyle, ColourComponentsClampAndTruncate) {
    EXPECT_EQ(SvgColourComponent(300, false), 255);
    EXPECT_EQ(SvgColourComponent(-5, false), 0);
    EXPECT_EQ(SvgColourComponent(12.9, false), 12);
    EXPECT_EQ(SvgColourComponent(50, true), 127);
    EXPECT_EQ(SvgColourComponent(100, true), 255);
}
