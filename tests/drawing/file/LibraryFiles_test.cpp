/*
 * Exercises the helpers around library folders and figure lists: listing drawing titles, finding
 * figures by name, deleting a list, lending a drawing other items, and loading a figure from its
 * type code. The folder tests work on real files in a temporary directory that is removed when the
 * test ends. The loading tests first write a record with the factory's writer, then hand its
 * bytes, whole or cut short, to the loader. Ownership runs through many of them, so liveness and
 * the count of live figures are checked as well as results.
 */
#include "drawing/file/LibraryFiles.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "drawing/CDraw.h"
#include "drawing/drawing_figures.h"
#include "figures/blocks/CLibS.h"
#include "figures/blocks/FigureFactory.h"
#include "figures/images/CImage.h"
#include "figures/lines/CLine.h"
#include "figures/lines/CQLine.h"
#include "figures/lines/CRectangle.h"
#include "platform/bytes.h"

namespace fs = std::filesystem;

namespace {
// A directory that lasts as long as the object. If it can't be made, path stays empty.
class TempFolder {
public:
    TempFolder() {
        // mkdtemp overwrites the six X's in the buffer it is given, so the pattern has to be a
        // string of its own that can be written to.
        std::string pattern = (fs::temp_directory_path() / "orvo-library-XXXXXX").string();
        if (mkdtemp(pattern.data()) != nullptr) path = pattern;
    }
    ~TempFolder() {
        // With an error code remove_all reports failure instead of throwing, and an exception
        // leaving a destructor would end the whole test run.
        std::error_code ignored;
        fs::remove_all(path, ignored);
    }
    // The temporary stream closes at the end of the statement, so the file is on disk when the
    // call returns.
    void Touch(const std::string& name) const { std::ofstream(path / name) << "x"; }
    fs::path path;
};

// Directory entries come in no fixed order, so lists are compared sorted. The order is by byte
// value, which puts capitals first: "WINDOWS" before "doors".
std::vector<std::string> Sorted(std::vector<std::string> names) {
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
    // Titles are added behind what the list already holds.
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
    // Which twin comes first depends on the directory order, so either spelling will do. On a file
    // system that ignores case the second Touch reopens the first file, and one name is still
    // right.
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
    // The figures are owned here and the list borrows them, so the null put in later needs no
    // owner.
    std::vector<std::unique_ptr<CFigure>> owned;
    std::vector<CFigure*> list;
    for (const char* name : {"Window", "Door", "door"}) {
        owned.push_back(MakeSquare(0, 0));
        owned.back()->SetName(name);
        list.push_back(owned.back().get());
    }
    EXPECT_EQ(FindFigureByName(&list, "door"), 1);
    EXPECT_EQ(FindFigureByName(&list, "WINDOW"), 0);
    EXPECT_EQ(FindFigureByName(&list, "Wall"), -1);
    EXPECT_EQ(FindFigureByName(&list, ""), -1);
    EXPECT_EQ(FindFigureByName(nullptr, "door"), -1);
    // A null entry is passed over but keeps its place: "Door" moves from index 1 to 2.
    list.insert(list.begin(), nullptr);
    EXPECT_EQ(FindFigureByName(&list, "door"), 2);
}

TEST(LibraryFiles, DeleteFiguresFreesTheListAndSkipsNulls) {
    std::vector<CFigure*> list{MakeSquare(0, 0).release(), nullptr, MakeSquare(1, 1).release()};
    // The serial has to be read while the figure is alive; after the deletion just the address and
    // this number are left to ask with.
    const std::uint64_t serial = list[0]->GetSerial();
    CFigure* first = list[0];
    DeleteFigures(list);
    EXPECT_TRUE(list.empty());
    EXPECT_FALSE(CFigure::IsLive(first, serial));
    // The list was emptied by the first call, so a second has nothing left to free.
    DeleteFigures(list);
}

TEST(LibraryFiles, FigureListSwapLendsTheDrawingItsItems) {
    CDraw draw;
    for (int i = 0; i < 10; ++i)
        draw.AddOwnedFigure(MakeSquare(i, 0));
    const std::vector<CFigure*> before = draw.m_figures.Items();
    auto a = MakeSquare(50, 0);
    auto b = MakeSquare(60, 0);
    {
        // The drawing shows the two squares until the closing brace, where the destructor puts its
        // ten figures back in their old order. The squares stay with their unique_ptrs, which
        // outlive the swap.
        FigureListSwap swap(&draw, {a.get(), b.get()});
        EXPECT_EQ(draw.GetFigureCount(), 2);
        EXPECT_EQ(draw.m_figures.Items(), (std::vector<CFigure*>{a.get(), b.get()}));
    }
    EXPECT_EQ(draw.GetFigureCount(), 10);
    EXPECT_EQ(draw.m_figures.Items(), before);
    EXPECT_TRUE(CFigure::IsLive(a.get(), a->GetSerial())); // the items are not the drawing's

    { FigureListSwap nothing(nullptr, {a.get()}); }
}

namespace {
// The record of the figure written through the factory's writer of the code.
std::vector<std::uint8_t> RecordOf(int code, CFigure& figure) {
    ByteWriter writer;
    // EXPECT rather than ASSERT, because a gtest ASSERT returns without a value and can't stand in
    // a function that returns one.
    EXPECT_TRUE(WriteFigureRecord(code, figure, writer, nullptr));
    return writer.Take();
}
} // namespace

TEST(LibraryFiles, LoadFigureOfTypeRoundTripsTheRegisteredCodes) {
    CLine line(CVector(0, 0, 0), CVector(30, 40, 0));
    CRectangle rectangle(CVector(0, 0, 0), CVector(20, 10, 0));
    CQLine quick;
    quick.SetMeshFromPolylines({{CVector(0, 0, 0), CVector(0, 25, 0)}});
    CLibS block("Door");
    block.AddChild(&line);
    block.AddChild(&rectangle);
    block.Refresh();
    const std::uint32_t pixels[4] = {0xFF0000FF, 0xFF00FF00, 0xFFFF0000, 0x80FFFFFF};
    auto picture = std::make_shared<CImageFile>();
    picture->SetPixels(2, 2, pixels);
    CImage image;
    image.SetFillImage(picture);
    image.SetCorners(CVector(0, 0, 0), CVector(40, 20, 0));

    const struct {
        int code;
        CFigure* figure;
        const char* className;
    } rows[] = {{0, &line, "CLine"},
                {1, &rectangle, "CRectangle"},
                {2, &quick, "CQLine"},
                {5, &block, "CLibS"},
                {7, &image, "CImage"}};
    for (const auto& row : rows) {
        const std::vector<std::uint8_t> bytes = RecordOf(row.code, *row.figure);
        ByteReader reader(bytes);
        std::unique_ptr<CFigure> read = LoadFigureOfType(nullptr, reader, row.code);
        ASSERT_NE(read, nullptr) << row.className << ": " << reader.Error();
        // The buffer holds one record and nothing else, so being at the end shows that the loader
        // took exactly what the writer wrote. A byte too few or too many would misplace whatever
        // follows in a real file.
        EXPECT_TRUE(reader.AtEnd()) << row.className;
        EXPECT_EQ(read->GetClassName(), row.className);
        EXPECT_EQ(read->GetBoundingBox(), row.figure->GetBoundingBox()) << row.className;
        EXPECT_EQ(read->ChildCount(), row.figure->ChildCount()) << row.className;
    }
}

TEST(LibraryFiles, LoadFigureOfTypeRefusesOtherCodes) {
    CLine line(CVector(0, 0, 0), CVector(1, 1, 0));
    const std::vector<std::uint8_t> bytes = RecordOf(0, line);
    // 11, -1 and 1000 are not native codes.
    for (int code : {11, -1, 1000}) {
        // A new reader for each code: a failure sticks to the reader, and its first error would
        // hide the next.
        ByteReader reader(bytes);
        EXPECT_EQ(LoadFigureOfType(nullptr, reader, code), nullptr) << code;
        EXPECT_EQ(reader.Error(), "unknown figure type " + std::to_string(code));
    }
    // Code 0 and the bytes are good, so the refusal comes from the reader's state alone, and the
    // earlier message must survive it.
    ByteReader failed(bytes);
    failed.Fail("earlier error");
    EXPECT_EQ(LoadFigureOfType(nullptr, failed, 0), nullptr);
    EXPECT_EQ(failed.Error(), "earlier error");
}

TEST(LibraryFiles, AFailingRecordGivesNoFigureAndLeaksNothing) {
    CLine door(CVector(0, 0, 0), CVector(10, 0, 0));
    CLibS block("Door");
    for (int i = 0; i < 3; ++i)
        block.AddChild(&door);
    const std::vector<std::uint8_t> bytes = RecordOf(5, block);
    // Counted once the door and the block exist, so any rise after a failed load is a figure that
    // was built from the cut record and not freed.
    const std::size_t live = CFigure::LiveFigureCount();
    // The cuts run from no bytes at all to a record that lacks just its last byte, where nearly
    // everything has been read before the failure.
    for (std::size_t cut : {std::size_t{0}, std::size_t{4}, bytes.size() / 2, bytes.size() - 1}) {
        ByteReader reader(bytes.data(), cut);
        EXPECT_EQ(LoadFigureOfType(nullptr, reader, 5), nullptr) << cut;
        EXPECT_TRUE(reader.Failed()) << cut;
        EXPECT_EQ(CFigure::LiveFigureCount(), live) << cut;
    }
}
