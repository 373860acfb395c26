#include "drawing/file/DrawingFiles.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>

#include "drawing/CDraw.h"
#include "drawing/drawing_figures.h"
#include "figures/lines/CLine.h"
#include "geometry/ViewState.h"
#include "platform/file_io.h"
#include "support/temp_folder.h"

namespace {

namespace fs = std::filesystem;

struct UncodedFigure : CFigure {
    UncodedFigure() { m_className = "CNoSuchFigure"; }
};

class DrawingFilesTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(m_folder.Ok()); }
    std::string Path(const char* name) const { return m_folder.File(name); }
    TempFolder m_folder;
};

TEST_F(DrawingFilesTest, SaveAndOpenRoundTrip) {
    CDraw drawing;
    drawing.AddFigure(new CLine(CVector(0, 0, 0), CVector(3, 4, 0)));
    drawing.AddFigure(new CLine(CVector(1, 1, 0), CVector(2, 2, 0)));
    std::string error;
    ASSERT_TRUE(SaveDrawingFile(drawing, nullptr, Path("plan.ovd"), error)) << error;
    std::unique_ptr<CDraw> opened = OpenDrawingFile(Path("plan.ovd"), nullptr, error);
    ASSERT_TRUE(opened) << error;
    EXPECT_EQ(opened->m_figureCount, 2);

    ASSERT_TRUE(SaveLibraryFile(drawing, {drawing.GetFigure(1)}, nullptr, Path("lib.ovd"), error)) << error;
    EXPECT_EQ(drawing.m_figureCount, 2);
    std::unique_ptr<CDraw> library = OpenDrawingFile(Path("lib.ovd"), nullptr, error);
    ASSERT_TRUE(library);
    EXPECT_EQ(library->m_figureCount, 1);
}

TEST_F(DrawingFilesTest, FailuresKeepTheOldFileAndTheViewState) {
    CDraw good;
    good.AddFigure(new CLine(CVector(0, 0, 0), CVector(3, 4, 0)));
    std::string error;
    ASSERT_TRUE(SaveDrawingFile(good, nullptr, Path("keep.ovd"), error));
    std::vector<std::uint8_t> before;
    ASSERT_TRUE(ReadWholeFile(Path("keep.ovd"), before, error));

    CDraw bad;
    bad.AddFigure(new UncodedFigure());
    EXPECT_FALSE(SaveDrawingFile(bad, nullptr, Path("keep.ovd"), error));
    EXPECT_NE(error.find("CNoSuchFigure"), std::string::npos);
    std::vector<std::uint8_t> after;
    ASSERT_TRUE(ReadWholeFile(Path("keep.ovd"), after, error));
    EXPECT_EQ(after, before);
    EXPECT_FALSE(SaveDrawingFile(good, nullptr, Path("no/such/folder.ovd"), error));

    std::ofstream(Path("plan.dxf")) << "  0\nSECTION\n  2\nHEADER\n  0\nENDSEC\n  0\nEOF\n";
    GetViewState().NearPlane = 123.0;
    const ViewState view = GetViewState();
    EXPECT_EQ(OpenDrawingFile(Path("plan.dxf"), nullptr, error), nullptr);
    EXPECT_EQ(error, "\"plan.dxf\" is not an OrvoCAD drawing.");
    EXPECT_TRUE(SameViewState(GetViewState(), view));
    EXPECT_EQ(OpenDrawingFile(Path("missing.ovd"), nullptr, error), nullptr);
    EXPECT_FALSE(error.empty());
}

} // namespace
