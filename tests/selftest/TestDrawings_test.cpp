#include "selftest/TestDrawings.h"

#include "app/running_app.h"
#include "drawing/file/DrawingFiles.h"
#include "figures/base/CFigure.h"
#include "platform/gdi/CDC.h"
#include "selftest/TestHelpers.h"
#include "selftest/env_guard.h"
#include "selftest/report_files.h"

#include <QApplication>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <sstream>

namespace {
// The classes of a drawing's figures, counted.
std::map<std::string, int> ClassesOf(CDraw& drawing) {
    // A class that does not occur gets no entry, so comparing the whole map also rules out figures
    // of an unexpected class.
    std::map<std::string, int> classes;
    for (int i = 0; i < drawing.GetFigureCount(); ++i)
        ++classes[drawing.GetFigure(i)->GetClassName()];
    return classes;
}

class TestDrawingsTest : public RunningAppFixture {
protected:
    // Starts the program with the drawings asked for into the folder.
    void StartInto(const std::string& out) {
        env.Set("ORVOCAD_MAKE_TEST_DRAWINGS", out.c_str());
        StartApp();
    }
    EnvGuard env;
};

TEST_F(TestDrawingsTest, MakesEveryDrawingAndCloses) {
    const std::string out = folder.File("out");
    StartInto(out);
    // The run closed the program and left an empty, unmodified drawing.
    QApplication::processEvents();
    EXPECT_FALSE(app.MainFrame()->isVisible());
    EXPECT_EQ(Count(), 0);
    EXPECT_FALSE(app.Document()->IsModified());

    const std::vector<std::string> log = Lines(ReadAll(out + "/make_test_drawings.log"));
    // One round trip line plus 22 rows. The assertion stops the test here, because the indexing
    // below needs all 23 lines.
    ASSERT_EQ(log.size(), 23u);
    // No texture_checker.png was put into this folder, so each step of the round trip reports 0.
    EXPECT_EQ(log[0], "image file round trip: load=0 save=0 reload=0 identical=0 size=0x0 alpha=0");
    const auto& rows = TestDrawingRows();
    ASSERT_EQ(rows.size(), 22u);
    for (std::size_t i = 0; i < rows.size(); ++i)
        EXPECT_EQ(log[i + 1].rfind("OK   " + out + "/" + rows[i].name, 0), 0u) << log[i + 1];
    // These indexes are one above the row's own: log[18] belongs to rows[17] and log[13] to
    // rows[12].
    EXPECT_NE(log[18].find("(curve figures="), std::string::npos);
    EXPECT_NE(log[13].find("(layouts before="), std::string::npos);
    // Compared as a whole line, so nothing in parentheses may follow the name here.
    EXPECT_EQ(log[12], "OK   " + out + "/text.kdw");
    EXPECT_EQ(log[22], "OK   " + out + "/text_many.kdw");

    // Each drawing reads back with the figures its row made.
    const std::map<std::string, std::map<std::string, int>> want = {
        {"image_only.kdw", {{"CImage", 1}}},
        {"frame_only.kdw", {{"CRectangle", 1}}},
        {"image_stretch.kdw", {{"CImage", 1}, {"CRectangle", 1}}},
        {"block.kdw", {{"CLibS", 1}}},
        {"text.kdw", {{"CRectangle", 1}, {"CTextCad", 1}}},
        {"text_rotated.kdw", {{"CTextCad", 1}}},
        {"rect_textured.kdw", {{"CRectangle", 1}}},
        {"image_from_png.kdw", {{"CImage", 1}}},
        {"text_many.kdw", {{"CTextCad", 40}}},
    };
    // Rows without an entry in the map above skip the class comparison, but still have to open and
    // to have the right bitmaps beside them.
    for (const TestDrawingRow& row : rows) {
        SCOPED_TRACE(row.name);
        std::string error;
        auto dc = View()->GetPreparedDC();
        std::unique_ptr<CDraw> drawing = OpenDrawingFile(out + "/" + row.name, dc.get(), error);
        // Must stop the test on null, since the drawing is dereferenced next.
        ASSERT_NE(drawing, nullptr) << error;
        const std::map<std::string, int> classes = ClassesOf(*drawing);
        if (auto it = want.find(row.name); it != want.end()) EXPECT_EQ(classes, it->second);
        if (row.curves) {
            EXPECT_EQ(classes.count("CTextCad"), 0u);
            EXPECT_GT(drawing->GetFigureCount(), 0);
        }
        // Cuts the four characters of ".kdw": "text.kdw" has 8, so the first 4 remain and the
        // bitmap is looked for as "text_before.bmp".
        const std::string base = out + "/" + std::string(row.name).substr(0, std::strlen(row.name) - 4);
        const bool transformed = row.rotation != 0 || row.scale != 0 || row.move != 0 || row.mirror;
        // Comparing for equality also fails on a bitmap that should not be there. A row that is
        // both transformed and turned into curves has only the "_curves" picture.
        EXPECT_EQ(std::filesystem::exists(base + "_before.bmp"), transformed && !row.curves);
        EXPECT_EQ(std::filesystem::exists(base + "_curves.bmp"), row.curves);
    }
}

TEST_F(TestDrawingsTest, RoundTripsTheCheckerTextureWhenTheFolderHasIt) {
    const std::string out = folder.File("out");
    std::filesystem::create_directories(out);
    EnsureCheckerTexture(out + "/texture_checker.png");
    StartInto(out);
    const std::vector<std::string> log = Lines(ReadAll(out + "/make_test_drawings.log"));
    ASSERT_FALSE(log.empty());
    EXPECT_EQ(log[0], "image file round trip: load=1 save=1 reload=1 identical=1 size=64x64 alpha=1");
    EXPECT_TRUE(std::filesystem::exists(out + "/texture_roundtrip.png"));
    EXPECT_TRUE(std::filesystem::exists(out + "/image_shape_saved.png"));
    // Searched for by content, so this check does not depend on the row's place in the table.
    bool found = false;
    for (const std::string& line : log)
        if (line.find("image_from_png.kdw  (shape as image file: 64x64 alpha=1 saved=1)") !=
            std::string::npos)
            found = true;
    EXPECT_TRUE(found);
}

TEST_F(TestDrawingsTest, AGarbageCheckerFileRoundTripsNothing) {
    const std::string out = folder.File("out");
    std::filesystem::create_directories(out);
    { std::ofstream(out + "/texture_checker.png") << "\x89PNG garbage"; }
    // The temporary stream was closed at the end of its statement, so the bytes are in the file
    // before the program reads it.
    StartInto(out);
    const std::vector<std::string> log = Lines(ReadAll(out + "/make_test_drawings.log"));
    ASSERT_EQ(log.size(), 23u);
    EXPECT_EQ(log[0], "image file round trip: load=0 save=0 reload=0 identical=0 size=0x0 alpha=0");
    // A bad texture may spoil only the round trip line; the drawings themselves still have to
    // succeed.
    for (std::size_t i = 1; i < log.size(); ++i)
        EXPECT_EQ(log[i].rfind("OK   ", 0), 0u) << log[i];
    EXPECT_FALSE(std::filesystem::exists(out + "/texture_roundtrip.png"));
}

TEST_F(TestDrawingsTest, AnUnwritableFolderStillEndsTheRun) {
    const std::string file = folder.File("plain");
    { std::ofstream(file) << "x"; }
    StartInto(file + "/out"); // under a regular file: no folder can be made
    QApplication::processEvents();
    EXPECT_FALSE(app.MainFrame()->isVisible());
    // exists() does not throw here, as a path below a regular file counts as not found.
    EXPECT_FALSE(std::filesystem::exists(file + "/out"));
}

TEST_F(TestDrawingsTest, ALaterInitialUpdateArmsNothing) {
    const std::string out = folder.File("out");
    StartInto(out);
    const std::string second = folder.File("second");
    // Points at a fresh folder, so anything made by the second update could not be confused with
    // the output of the first run.
    env.Set("ORVOCAD_MAKE_TEST_DRAWINGS", second.c_str());
    View()->OnInitialUpdate();
    EXPECT_FALSE(std::filesystem::exists(second));
}

TEST_F(TestDrawingsTest, WithoutTheVariableNothingRuns) {
    env.Set("ORVOCAD_MAKE_TEST_DRAWINGS", "");
    StartApp();
    // Gives a run that was queued by the start its chance to close the window before the check.
    QApplication::processEvents();
    EXPECT_TRUE(app.MainFrame()->isVisible());
}
} // namespace
