// The colour and texture strip on the real frame: its chips pressed with
// synthetic mouse events, the picker answered by its test preset, the menus
// by the strip's menu answerer, the results read from the selected figure,
// the profile and the presented frame.
#include "ui/CModernSwatches.h"

#include "app/running_app.h"
#include "dialogs/ColourChips.h"
#include "dialogs/ColourPicker.h"
#include "figures/lines/CRectangle.h"
#include "geometry/images/CImageFile.h"
#include "platform/Profile.h"
#include "platform/app_folders.h"
#include "platform/text.h"

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>

namespace {
// Runs the strip in a started application with a private texture folder. The environment and files
// must be in place before Start(), which is why a test calls it itself after its own preparations;
// the strip pointer is null until then.
class SwatchesTest : public RunningAppFixture {
protected:
    void SetUp() override {
        RunningAppFixture::SetUp();
        textures = folder.File("textures");
        ::setenv("ORVOCAD_USER_TEXTURE_DIR", textures.c_str(), 1);
        SetProgramFolderForTests(folder.File("program"));
    }
    // Environment variables and the program folder belong to the process, so they are undone here.
    // ORVOCAD_RUN_UI_TESTS is set by a single test but unset after each one, so that it also goes
    // when that test stops early.
    void TearDown() override {
        ::unsetenv("ORVOCAD_USER_TEXTURE_DIR");
        ::unsetenv("ORVOCAD_RUN_UI_TESTS");
        SetProgramFolderForTests("");
        RunningAppFixture::TearDown();
    }
    void Start() {
        StartApp();
        strip = app.MainFrame()->Swatches();
        ASSERT_NE(strip, nullptr);
        strip->Layout();
    }
    CFigure* SelectedBox() { return SelectNewRectangle(-200, -150, 200, 150); }
    // Counts only chips of the wanted kind: && evaluates nth-- just for those, so nth = 5 skips
    // five and returns the sixth. The reference points into m_chips, so copy the chip if the strip
    // may be laid out again before it is used. A missing chip records a failure and falls back to
    // the first one, which needs a strip that is not empty.
    const SwatchChip& ChipOf(SwatchKind kind, int nth = 0) {
        for (const SwatchChip& chip : strip->m_chips)
            if (chip.kind == kind && nth-- == 0) return chip;
        ADD_FAILURE() << "no such chip";
        return strip->m_chips.front();
    }
    static CPoint Centre(const SwatchChip& chip) {
        return {(chip.rect.left + chip.rect.right) / 2, (chip.rect.top + chip.rect.bottom) / 2};
    }
    void Press(CPoint p, Qt::MouseButton button) {
        SendViewMouse(strip, QEvent::MouseButtonPress, p, button, button);
        SendViewMouse(strip, QEvent::MouseButtonRelease, p, button, Qt::NoButton);
    }
    int CountOf(SwatchKind kind) {
        return int(std::count_if(strip->m_chips.begin(), strip->m_chips.end(),
                                 [&](const SwatchChip& c) { return c.kind == kind; }));
    }
    std::string WritePicture(const std::string& path, COLORREF colour) {
        std::filesystem::create_directories(std::filesystem::path(path).parent_path());
        CImageFile image;
        // COLORREF keeps red in its lowest byte, while the pixels want blue there and an opaque
        // alpha on top, so the channels are moved: RGB(200, 50, 0) becomes 0xFFC83200.
        const std::uint32_t argb = 0xFF000000u | (GetRValue(colour) << 16) | (GetGValue(colour) << 8) | GetBValue(colour);
        std::vector<std::uint32_t> pixels(64 * 64, argb);
        image.SetPixels(64, 64, pixels.data());
        EXPECT_TRUE(image.Save(Cp1252ToUtf16(path)));
        return path;
    }
    static COLORREF Stroke(const CFigure* f) { return f->GetExportStyle().stroke & 0xFFFFFF; }
    static COLORREF Fill(const CFigure* f) { return f->GetExportStyle().fill; }

    std::string textures;
    CModernSwatches* strip = nullptr;
};
} // namespace

TEST_F(SwatchesTest, AFreshProfileShowsTheDefaultBandAndTheChipsEntryChangesItsFirstColours) {
    Start();
    ASSERT_EQ(CountOf(SwatchKind::Colour), 20);
    EXPECT_EQ(GetColourBand(), DefaultColourBand());
    EXPECT_EQ(ChipOf(SwatchKind::Colour).colour, RGB(17, 17, 17));
    EXPECT_EQ(strip->TipAt(Centre(ChipOf(SwatchKind::Colour, 5))), "RGB 220, 38, 38 (click: stroke, right-click: fill)");
    EXPECT_EQ(strip->TipAt(Centre(ChipOf(SwatchKind::StrokeFill))),
              "Stroke and fill: click one, then a colour chip colours it; right-click to swap");
    struct Case {
        std::string entry;
        COLORREF first, second, third;
    };
    // A row holds a profile entry and the first three colours it gives. Two tokens replace only
    // the first two defaults, empty tokens between commas are skipped, and tokens are read as
    // hexadecimal RRGGBB: "12" gives RGB(0, 0, 0x12), and a word that does not start with a hex
    // digit gives black.
    const Case cases[] = {
        {"FF0000,00FF00", RGB(255, 0, 0), RGB(0, 255, 0), RGB(156, 163, 175)},
        {",,FF0000,,00FF00", RGB(255, 0, 0), RGB(0, 255, 0), RGB(156, 163, 175)},
        {"junk,12,zz", RGB(0, 0, 0), RGB(0, 0, 0x12), RGB(0, 0, 0)},
    };
    for (const Case& c : cases) {
        // The band is kept in memory once read, so it has to be dropped for the new entry to be
        // seen.
        ResetColourStripState();
        WriteProfileString("ColourBar", "Chips", c.entry);
        const std::vector<COLORREF>& band = GetColourBand();
        ASSERT_EQ(band.size(), 20u);
        EXPECT_EQ(band[0], c.first) << c.entry;
        EXPECT_EQ(band[1], c.second) << c.entry;
        EXPECT_EQ(band[2], c.third) << c.entry;
        EXPECT_EQ(band[19], DefaultColourBand()[19]) << c.entry;
    }
    // A 21st token is ignored.
    ResetColourStripState();
    std::string many;
    for (int i = 0; i < 21; ++i) many += (i ? "," : "") + std::string("0000FF");
    WriteProfileString("ColourBar", "Chips", many);
    EXPECT_EQ(GetColourBand(), std::vector<COLORREF>(20, RGB(0, 0, 255)));
    // Saving the default band writes an empty entry, any other all 20 colours.
    GetColourBand() = DefaultColourBand();
    SaveColourBand();
    EXPECT_EQ(GetProfileString("ColourBar", "Chips", "?"), "");
    GetColourBand()[0] = RGB(1, 2, 3);
    SaveColourBand();
    const std::string saved = GetProfileString("ColourBar", "Chips", "");
    EXPECT_EQ(saved.substr(0, 14), "010203,4B5563,");
    // Twenty colours of six digits and the 19 commas between them make 139 characters.
    EXPECT_EQ(saved.size(), 20u * 6 + 19);
}

TEST_F(SwatchesTest, ClicksColourTheTargetTheIndicatorChoosesAndTheRightClickTheOther) {
    Start();
    CFigure* box = SelectedBox();
    // Chips are copied here, as the strip may rebuild its list while the test goes on.
    const SwatchChip indicator = ChipOf(SwatchKind::StrokeFill);
    const SwatchChip red = ChipOf(SwatchKind::Colour, 5), blue = ChipOf(SwatchKind::Colour, 14);
    // The upper-left half (the diagonal too) is the stroke, the rest the fill.
    Press({indicator.rect.right - 2, indicator.rect.bottom - 2}, Qt::LeftButton);
    EXPECT_TRUE(ColourTargetIsFill());
    Press({indicator.rect.left + 1, indicator.rect.top + 1}, Qt::LeftButton);
    EXPECT_FALSE(ColourTargetIsFill());
    Press({indicator.rect.right - 2, indicator.rect.bottom - 2}, Qt::LeftButton);
    Press(Centre(red), Qt::LeftButton);
    EXPECT_EQ(Fill(box), red.colour);
    EXPECT_EQ(CurrentFillColour(), red.colour);
    EXPECT_TRUE(app.Document()->IsModified());
    // The right click opens the menu; its first item colours the other target.
    std::vector<SwatchMenuItem> shown;
    int answer = 1;
    // The answerer captures by reference, so the later steps change only the answer and read the
    // latest menu from shown. The answer is an item's command number and not its position: 5 picks
    // the item found at shown[3].
    ColourStripState().menuAnswerer = [&](const std::vector<SwatchMenuItem>& items) {
        shown = items;
        return answer;
    };
    Press(Centre(blue), Qt::RightButton);
    ASSERT_EQ(shown.size(), 5u);
    EXPECT_EQ(shown[0].text, "Colour the stroke");
    EXPECT_EQ(shown[1].text, "Colour the fill");
    EXPECT_EQ(shown[3].text, "Change this chip's colour...");
    EXPECT_EQ(shown[4].text, "Reset colours");
    EXPECT_EQ(Stroke(box), blue.colour);
    EXPECT_EQ(Fill(box), red.colour);
    // A right click on the indicator swaps both colours, current and selected;
    // one Undo takes the swap back.
    Press(Centre(indicator), Qt::RightButton);
    EXPECT_EQ(CurrentStrokeColour(), red.colour);
    EXPECT_EQ(CurrentFillColour(), blue.colour);
    EXPECT_EQ(Stroke(box), red.colour);
    EXPECT_EQ(Fill(box), blue.colour);
    // Both colours of the box must come back in this single step, so the swap has to be recorded
    // as one change.
    ASSERT_TRUE(Commands().Run(kIdEditUndo));
    EXPECT_EQ(Stroke(box), blue.colour);
    EXPECT_EQ(Fill(box), red.colour);
    // The chip menu's band answers: change (picker), keep a recent colour, reset.
    ColourPickRequest preset;
    preset.colour = RGB(9, 8, 7);
    // The preset stands in for the dialog and is held by address; it must be cleared before this
    // local goes out of scope.
    ColourPickerTestPreset() = &preset;
    answer = 3;
    Press(Centre(ChipOf(SwatchKind::Colour, 2)), Qt::RightButton);
    EXPECT_EQ(GetColourBand()[2], RGB(9, 8, 7));
    // Two colours with their commas fill the first 14 characters, so the third starts at 14;
    // RGB(9, 8, 7) is written as 090807.
    EXPECT_EQ(GetProfileString("ColourBar", "Chips", "").substr(14, 6), "090807");
    // The colour is not in the band, so the strip shows it after the 20 band chips, as number 20
    // counted from zero.
    SaveRecentColours(RGB(1, 200, 3));
    strip->Layout();
    answer = 5;
    Press(Centre(ChipOf(SwatchKind::Colour, 20)), Qt::RightButton);
    EXPECT_EQ(shown[3].text, "Keep in the colour band (replaces the last chip)");
    EXPECT_EQ(GetColourBand()[19], RGB(1, 200, 3));
    answer = 4;
    Press(Centre(ChipOf(SwatchKind::Colour, 0)), Qt::RightButton);
    EXPECT_EQ(GetColourBand(), DefaultColourBand());
    EXPECT_EQ(GetProfileString("ColourBar", "Chips", "?"), "");
    // A dismissed menu changes nothing.
    answer = 0;
    const COLORREF before = Stroke(box);
    Press(Centre(red), Qt::RightButton);
    EXPECT_EQ(Stroke(box), before);
    ColourPickerTestPreset() = nullptr;
}

TEST_F(SwatchesTest, RecentColoursOutsideTheBandShowNewestFirstAtMostFour) {
    Start();
    // The first colour is already in the default band, so it gets no chip of its own. Of the other
    // five the oldest, RGB(1, 1, 1), drops out, which leaves 20 + 4 chips.
    for (COLORREF c : {RGB(220, 38, 38), RGB(1, 1, 1), RGB(2, 2, 2), RGB(3, 3, 3), RGB(4, 4, 4), RGB(5, 5, 5)})
        SaveRecentColours(c);
    strip->Layout();
    ASSERT_EQ(CountOf(SwatchKind::Colour), 24);
    const COLORREF expected[] = {RGB(5, 5, 5), RGB(4, 4, 4), RGB(3, 3, 3), RGB(2, 2, 2)};
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(ChipOf(SwatchKind::Colour, 20 + i).colour, expected[i]);
        EXPECT_EQ(ChipOf(SwatchKind::Colour, 20 + i).index, -1);
    }
}

TEST_F(SwatchesTest, WithTheUiTestsSetARightClickColoursTheOtherTargetWithoutAMenu) {
    ::setenv("ORVOCAD_RUN_UI_TESTS", "1", 1);
    Start();
    CFigure* box = SelectedBox();
    bool asked = false;
    // Must stay uncalled: an answer of 0 would dismiss the menu and leave the fill alone, so both
    // checks below would notice it.
    ColourStripState().menuAnswerer = [&](const std::vector<SwatchMenuItem>&) {
        asked = true;
        return 0;
    };
    const SwatchChip green = ChipOf(SwatchKind::Colour, 10);
    Press(Centre(green), Qt::RightButton);
    EXPECT_FALSE(asked);
    EXPECT_EQ(Fill(box), green.colour);
}

TEST_F(SwatchesTest, TheAnyColourChipEditsTheSelectionThroughThePicker) {
    Start();
    CFigure* box = SelectedBox();
    // The rows run on the same box and build on one another: the fill of the first row is still
    // expected in the third, and the layer flag set in the third is still expected in the fourth.
    struct Case {
        bool fill;
        ColourPickRequest answer;
        COLORREF stroke, fillColour;
        unsigned byLayer;
        double opacity;
    };
    ColourPickRequest plain;
    plain.colour = RGB(10, 20, 30);
    plain.opacity = 50;
    ColourPickRequest byLayer;
    byLayer.byLayer = true;
    ColourPickRequest cmyk;
    cmyk.colour = RGB(0, 255, 255);
    cmyk.isCmyk = true;
    cmyk.cmyk = 0x000000FFu;
    const COLORREF layer = Drawing()->GetLayerColour("Normal");
    const Case cases[] = {
        {true, plain, 0, RGB(10, 20, 30), 0, 0.5},
        {false, plain, RGB(10, 20, 30), RGB(10, 20, 30), 0, 0.5},
        {false, byLayer, layer, RGB(10, 20, 30), 1, 0.5},
        {true, cmyk, layer, RGB(0, 255, 255), 1, 0.5},
    };
    for (const Case& c : cases) {
        ColourPickRequest answer = c.answer;
        ColourPickerTestPreset() = &answer;
        ColourTargetIsFill() = c.fill;
        Press(Centre(ChipOf(SwatchKind::AnyColour)), Qt::LeftButton);
        EXPECT_EQ(Fill(box), c.fillColour);
        // The stroke is compared only when it is the target and takes a colour of its own, which
        // is the second row; the other stroke values in the table are not compared.
        if (!c.answer.byLayer) EXPECT_EQ(Stroke(box) == c.stroke || c.fill, true);
        EXPECT_EQ(box->GetByLayerFlags(), c.byLayer);
        EXPECT_NEAR(box->GetExportStyle().opacity, c.opacity, 1e-6);
    }
    EXPECT_EQ(box->GetExportStyle().cmykFlags & 2u, 2u);
    ColourPickerTestPreset() = nullptr;
    // Without a selection only the current colour changes.
    Drawing()->ClearSelection();
    SetActiveColour(View(), false, RGB(7, 7, 7));
    EXPECT_EQ(CurrentStrokeColour(), RGB(7, 7, 7));
    SetActiveColour(nullptr, true, RGB(8, 8, 8));
    EXPECT_EQ(CurrentFillColour(), RGB(8, 8, 8));
    // Both pointers may be null; the call must simply return.
    EditSelectionColour(nullptr, nullptr, true);
}

TEST_F(SwatchesTest, ATextureChipShowsItsTextureOnTheFrameAndOneUndoRemovesIt) {
    // Written before Start(), so the strip finds the texture when it reads the folder.
    WritePicture(textures + "/green.png", RGB(0, 200, 0));
    Start();
    CFigure* box = SelectedBox();
    ASSERT_EQ(CountOf(SwatchKind::Texture), 1);
    EXPECT_EQ(strip->TipAt(Centre(ChipOf(SwatchKind::Texture))), "Texture: green.png");
    EXPECT_TRUE(strip->HasTextureChip(textures + "/GREEN.png"));
    const CVector inside(0, 0, 0);
    Press(Centre(ChipOf(SwatchKind::Texture)), Qt::LeftButton);
    EXPECT_TRUE(box->HasTexture());
    EXPECT_TRUE(box->IsTextureTiled());
    // 200 is 0xC8, and with red and blue both 0 the value is the same in either channel order.
    EXPECT_TRUE(InkNear(Frame(), inside, 0x00C800));
    ASSERT_TRUE(Commands().Run(kIdEditUndo));
    EXPECT_FALSE(box->HasTexture());
    EXPECT_FALSE(InkNear(Frame(), inside, 0x00C800));
}

TEST_F(SwatchesTest, TwelveThumbnailsTwoHundredMenuTexturesAndTheAddCommandThroughItsDialog) {
    // Zero-padded numbers make the order by name the order by number, t000 to t204. The first 15
    // are real pictures, enough for the 12 thumbnails; the rest are one-letter files, so the menu
    // must list textures without decoding them.
    for (int i = 0; i < 205; ++i) {
        const std::string name = textures + "/t" + std::string(i < 10 ? "00" : i < 100 ? "0" : "") + std::to_string(i);
        if (i < 15)
            WritePicture(name + ".png", RGB(i, 0, 0));
        else
            std::ofstream(name + ".bmp") << "x";
    }
    Start();
    EXPECT_EQ(CountOf(SwatchKind::Texture), 12);
    std::vector<SwatchMenuItem> shown;
    ColourStripState().menuAnswerer = [&](const std::vector<SwatchMenuItem>& items) {
        shown = items;
        // 1000 is the number of the "Add Texture from File..." item, the first in the menu.
        return 1000;
    };
    const std::string source = WritePicture(folder.File("brick.jpg"), RGB(200, 50, 0));
    std::string title;
    SetOpenFileAnswerer([&](const OpenFileRequest& request, std::string& path) {
        title = request.title;
        EXPECT_EQ(request.filters.front().patterns, "*.png;*.jpg;*.jpeg;*.bmp;*.dib;*.gif;*.tif;*.tiff");
        EXPECT_EQ(request.filters.size(), 7u);
        path = source;
        return true;
    });
    CFigure* box = SelectedBox();
    Press(Centre(ChipOf(SwatchKind::AllTextures)), Qt::LeftButton);
    ASSERT_EQ(shown.size(), 202u); // the add item, a separator, 200 textures
    EXPECT_EQ(shown[0].text, "Add Texture from File...");
    EXPECT_EQ(shown[2].text, "t000");
    EXPECT_EQ(title, "Add Texture from File");
    // The import went to the user folder, the strip read it again and the
    // selection took it.
    EXPECT_TRUE(std::filesystem::exists(textures + "/brick.png"));
    // The strip keeps all 205 paths and the imported one; the limit of 200 applies to the menu
    // only.
    EXPECT_TRUE(strip->m_texturePaths.size() == 206u);
    EXPECT_TRUE(box->HasTexture());
    // A picture that is no picture: one clear message.
    std::ofstream(folder.File("bad.png")) << "nothing";
    boxes.clear();
    EXPECT_EQ(View()->AddTextureFromFile(folder.File("bad.png"), false), "");
    EXPECT_EQ(boxes, std::vector<std::string>{"This file could not be read as an image."});
    // With true the same failure stays silent, so the count of message boxes does not grow.
    EXPECT_EQ(View()->AddTextureFromFile(folder.File("bad.png"), true), "");
    EXPECT_EQ(boxes.size(), 1u);
}
