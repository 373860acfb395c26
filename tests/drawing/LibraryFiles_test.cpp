/*
 * Checks the helpers around a folder of drawings and around plain lists of figure pointers. The
 * folder tests write real files into a temporary directory, list it and compare the titles without
 * regard to the order they were found in. The list tests cover lookup by name, freeing, and
 * lending other figures to a drawing for the length of a scope, with null entries and null
 * arguments among the inputs.
 */
#include "drawing/LibraryFiles.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "drawing/CDraw.h"
#include "drawing/drawing_figures.h"

namespace fs = std::filesystem;

namespace {
class TempFolder {
public:
    TempFolder() {
        // mkdtemp writes the chosen name over the X's, so it needs the string's own writable
        // buffer. If it fails, path stays empty.
        std::string pattern = (fs::temp_directory_path() / "orvo-library-XXXXXX").string();
        if (mkdtemp(pattern.data()) != nullptr) path = pattern;
    }
    ~TempFolder() {
        // With an error code passed in, a failed removal is not thrown out of the destructor.
        std::error_code ignored;
        fs::remove_all(path, ignored);
    }
    void Touch(const std::string& name) const { std::ofstream(path / name) << "x"; }
    fs::path path;
};

std::vector<std::string> Sorted(std::vector<std::string> names) {
    // Directories are read in no fixed order, so names are sorted before comparing. Capitals sort
    // before small letters, which puts "keep" after "Windows".
    std::sort(names.begin(), names.end());
    return names;
}
} // namespace

TEST(LibraryFiles, ListsDrawingTitlesOnce) {
    TempFolder folder;
    ASSERT_FALSE(folder.path.empty());
    for (const char* name : {"Doors.ovd", "Windows.OVD", "Chairs.Ovd", "notes.txt", "old.ovd.bak", "plain"})
        folder.Touch(name);
    fs::create_directory(folder.path / "sub.ovd"); // folders are not drawings

    std::vector<std::string> names{"keep"};
    ListDrawingsInFolder(names, folder.path.string());
    EXPECT_EQ(names.front(), "keep");
    EXPECT_EQ(Sorted(names), (std::vector<std::string>{"Chairs", "Doors", "Windows", "keep"}));

    // A second listing, and a title known in another case, add nothing.
    std::vector<std::string> again{"doors", "WINDOWS"};
    ListDrawingsInFolder(again, folder.path.string());
    EXPECT_EQ(Sorted(again), (std::vector<std::string>{"Chairs", "WINDOWS", "doors"}));
}

TEST(LibraryFiles, CaseTwinsInOneFolderGiveOneName) {
    TempFolder folder;
    folder.Touch("Door.ovd");
    folder.Touch("door.OVD");
    std::vector<std::string> names;
    ListDrawingsInFolder(names, folder.path.string());
    ASSERT_EQ(names.size(), 1u);
    // Which spelling survives depends on the order the directory is read in. Where the file system
    // ignores case, both calls touch one file and the count is still one.
    EXPECT_TRUE(names[0] == "Door" || names[0] == "door");
}

TEST(LibraryFiles, MissingFoldersChangeNothing) {
    std::vector<std::string> names{"a"};
    ListDrawingsInFolder(names, "/nonexistent/orvo/library");
    ListDrawingsInFolder(names, "");
    TempFolder folder;
    folder.Touch("file.ovd");
    ListDrawingsInFolder(names, (folder.path / "file.ovd").string()); // a file, not a folder
    EXPECT_EQ(names, std::vector<std::string>{"a"});
}

TEST(LibraryFiles, FindFigureByNameTakesTheFirstInAnyCase) {
    std::vector<std::unique_ptr<CFigure>> owned;
    std::vector<CFigure*> list;
    for (const char* name : {"Window", "Door", "door"}) {
        owned.push_back(MakeSquare(0, 0));
        owned.back()->SetName(name);
        list.push_back(owned.back().get());
    }
    // Index 2 matches "door" exactly, but the earlier "Door" at 1 wins.
    EXPECT_EQ(FindFigureByName(&list, "door"), 1);
    EXPECT_EQ(FindFigureByName(&list, "WINDOW"), 0);
    EXPECT_EQ(FindFigureByName(&list, "Wall"), -1);
    EXPECT_EQ(FindFigureByName(&list, ""), -1);
    EXPECT_EQ(FindFigureByName(nullptr, "door"), -1);
    // The null is passed over yet still counts as a place, so "Door" moves from 1 to 2.
    list.insert(list.begin(), nullptr);
    EXPECT_EQ(FindFigureByName(&list, "door"), 2);
}

TEST(LibraryFiles, DeleteFiguresFreesTheListAndSkipsNulls) {
    // release() gives up ownership, which leaves DeleteFigures as the one to free these two.
    std::vector<CFigure*> list{MakeSquare(0, 0).release(), nullptr, MakeSquare(1, 1).release()};
    const std::uint64_t serial = list[0]->GetSerial();
    CFigure* first = list[0];
    DeleteFigures(list);
    EXPECT_TRUE(list.empty());
    EXPECT_FALSE(CFigure::IsLive(first, serial));
    DeleteFigures(list);
}

TEST(LibraryFiles, FigureListSwapLendsTheDrawingItsItems) {
    CDraw draw;
    for (int i = 0; i < 10; ++i) draw.AddOwnedFigure(MakeSquare(i, 0));
    const std::vector<CFigure*> before = draw.m_figures.Items();
    auto a = MakeSquare(50, 0);
    auto b = MakeSquare(60, 0);
    {
        // The inner scope ends the swap before the ten figures are counted again. a and b are
        // declared outside it, so they outlive the loan.
        FigureListSwap swap(&draw, {a.get(), b.get()});
        EXPECT_EQ(draw.GetFigureCount(), 2);
        EXPECT_EQ(draw.m_figures.Items(), (std::vector<CFigure*>{a.get(), b.get()}));
    }
    EXPECT_EQ(draw.GetFigureCount(), 10);
    EXPECT_EQ(draw.m_figures.Items(), before);
    EXPECT_TRUE(CFigure::IsLive(a.get(), a->GetSerial())); // the items are not the drawing's

    { FigureListSwap nothing(nullptr, {a.get()}); }
}
