// Block libraries: names and folders, reading, saving with merging and
// naming, items of the selection, the mark, the tree, insertion, the classic
// library commands and merging a drawing.

#include "drawing/file/LibraryFiles.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <limits>

#include "drawing/CDraw.h"
#include "drawing/LibraryTreeControl.h"
#include "figures/blocks/CLibS.h"
#include "figures/blocks/FigureFactory.h"
#include "figures/lines/CLine.h"
#include "figures/lines/CRectangle.h"
#include "geometry/ViewState.h"
#include "platform/app_folders.h"
#include "platform/bytes.h"
#include "platform/file_io.h"
#include "support/failing_write_calls.h"
#include "support/fake_library_tree.h"
#include "support/temp_folder.h"

namespace fs = std::filesystem;

namespace {

// The rectangle runs from x to x + 10 and from 0 to 5, so its centre is (x + 5, 2.5). Later checks
// count on this: a figure made at x = 100 is recognised by a centre x of 105.
std::unique_ptr<CFigure> Rect(const std::string& name, double x = 0) {
    auto figure = std::make_unique<CRectangle>(CVector(x, 0, 0), CVector(x + 10, 5, 0));
    figure->SetName(name);
    return figure;
}

// The line stays owned by the local pointer and is destroyed on return, so the block may not rely
// on that object afterwards. The block ends up with one child, which the tests of copied blocks
// count.
std::unique_ptr<CLibS> Block(const std::string& name, double x = 0) {
    auto block = std::make_unique<CLibS>(name);
    auto line = std::make_unique<CLine>(CVector(x, 0, 0), CVector(x + 4, 4, 0));
    block->AddChild(line.get());
    return block;
}

const CVector kOrigin(0, 0, 0);

LayerRecord Layer(const std::string& name) {
    LayerRecord layer;
    layer.name = name;
    return layer;
}

// Uses EXPECT because ASSERT returns without a value and will not compile in a function that
// returns bytes. When writing fails, the test is marked failed but still carries on with whatever
// the writer holds.
std::vector<std::uint8_t> LibraryBytes(const std::vector<CFigure*>& items) {
    CDraw drawing;
    ByteWriter file;
    EXPECT_TRUE(drawing.WriteLibrary(nullptr, file, items));
    return file.Data();
}

// Creates the parent folders first, so a test can name a file in a folder that does not exist yet.
// The stream is a temporary, closed at the end of the statement, so the bytes are in the file
// before the next line of the test reads it.
void WriteBytes(const std::string& path, const std::vector<std::uint8_t>& bytes) {
    fs::create_directories(fs::path(path).parent_path());
    std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
}

// The result and the error text are dropped on purpose of brevity in the callers: a file that
// could not be read shows up when its bytes are compared with the expected ones.
std::vector<std::uint8_t> ReadBytes(const std::string& path) {
    std::vector<std::uint8_t> bytes;
    std::string error;
    ReadWholeFile(path, bytes, error);
    return bytes;
}

std::vector<std::string> Names(const std::vector<std::unique_ptr<CFigure>>& figures) {
    std::vector<std::string> names;
    for (const auto& f : figures)
        names.push_back(f->GetName());
    return names;
}

// A user folder and a program folder (with its "Library") of the test's own.
class LibraryFolders : public ::testing::Test {
protected:
    // The user folder is named but not created, so a test can tell from its existence whether a
    // command got as far as writing. The environment variable and the program folder are
    // process-wide, which is why TearDown has to undo both.
    void SetUp() override {
        ASSERT_TRUE(root.Ok());
        user = root.File("user");
        program = root.File("program");
        fs::create_directories(program + "/Library");
        ::setenv("ORVOCAD_USER_LIBRARY_DIR", user.c_str(), 1);
        SetProgramFolderForTests(program);
    }
    // GoogleTest runs this even when an ASSERT ended the test body early, so faked write calls or
    // a folder setting cannot leak into the next test.
    void TearDown() override {
        ::unsetenv("ORVOCAD_USER_LIBRARY_DIR");
        SetProgramFolderForTests("");
        ResetAtomicWriteCalls();
    }
    // Takes ownership of the items and keeps them alive until the bytes are written, since
    // LibraryBytes works on bare pointers to them. An empty list gives a valid library without
    // entries, enough for tests that look at file names alone.
    void PutLibrary(const std::string& path, std::vector<std::unique_ptr<CFigure>> items) {
        std::vector<CFigure*> pointers;
        for (auto& item : items)
            pointers.push_back(item.get());
        WriteBytes(path, LibraryBytes(pointers));
    }
    TempFolder root;
    std::string user;
    std::string program;
};

// Builds 72 bytes: version, count and 64 filler bytes where the table of entries belongs. An entry
// takes 12 bytes plus its name, so a count of 50 would need at least 600 bytes and cannot fit.
std::vector<std::uint8_t> Header(std::int32_t version, std::int32_t count, std::uint8_t fill = 0) {
    ByteWriter w;
    w.WriteI32(version);
    w.WriteI32(count);
    for (int i = 0; i < 64; ++i)
        w.WriteU8(fill);
    return w.Data();
}

} // namespace

// ---- Names and folders -------------------------------------------------------------

TEST_F(LibraryFolders, NamesThatCouldLeaveTheFolderAreRefusedOnEveryRead) {
    // The name with a NUL in the middle is built with an explicit length of 3; from a plain
    // literal the string would end at the NUL and become the valid name "a".
    const struct {
        std::string name;
        bool valid;
    } cases[] = {
        {"Doors", true},        {" Doors ", true}, {"   ", false},       {"", false},
        {"a/b", false},         {"..", false},     {".", false},         {"../../etc/passwd", false},
        {"/etc/passwd", false}, {"a\\b", false},   {"c:x", false},       {std::string("a\0b", 3), false},
        {"tab\there", false},   {"a|b", false},    {"what?", false},     {"\"q\"", false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(IsValidLibraryName(c.name), c.valid) << c.name;
        // A valid name gives a path even though no library exists yet, while a refused name gives
        // an empty one. Callers can therefore take an empty path as a refusal, but a path is no
        // proof that the file is there.
        EXPECT_EQ(LibraryFilePath(c.name).empty(), !c.valid) << c.name;
    }
    // Insertion and the save refuse them too.
    CDraw drawing;
    // The result is the number of figures placed, so 0 means that nothing was inserted.
    EXPECT_EQ(drawing.InsertBlock(nullptr, "../user/x", "a", CVector(0, 0, 0)), 0);
    std::string path, message;
    std::vector<std::unique_ptr<CFigure>> items;
    items.push_back(Rect("a"));
    EXPECT_FALSE(drawing.SaveLibrary(nullptr, "a/b", std::move(items), path, message));
    EXPECT_EQ(message, "A library name cannot be empty or contain \\ / : * ? \" < > |.");
    // The name is checked before any folder is made: SetUp leaves the user folder uncreated, and
    // the refused save must not create it.
    EXPECT_FALSE(fs::exists(user));
}

TEST_F(LibraryFolders, UserLibraryShadowsTheProgramsAndNamesIgnoreCase) {
    PutLibrary(program + "/Library/Doors.ovd", {});
    PutLibrary(program + "/Library/Chairs.ovd", {});
    // The lookup ignores case but returns the path with the spelling found on disk, here
    // "Doors.ovd" for "doors".
    EXPECT_EQ(LibraryFilePath("doors"), program + "/Library/Doors.ovd");
    // The extension is in capitals as well, so this file is found only if both the name and the
    // extension are compared without case.
    PutLibrary(user + "/DOORS.OVD", {});
    EXPECT_EQ(LibraryFilePath("Doors"), user + "/DOORS.OVD");
    std::vector<std::string> listed = ListLibraryFiles();
    // The list is sorted because the test does not rely on the order in which folders are read.
    // The program's Doors.ovd must be absent, hidden by the user's DOORS.OVD.
    std::sort(listed.begin(), listed.end());
    EXPECT_EQ(listed, (std::vector<std::string>{program + "/Library/Chairs.ovd", user + "/DOORS.OVD"}));

    ::setenv("ORVOCAD_USER_LIBRARY_DIR", "", 1);
    // An environment variable that is set but empty counts as not set, and the folder falls back
    // to one below the user data folder. Without a user data folder the result is empty, not a
    // path starting at the root.
    EXPECT_EQ(UserLibraryFolder(), UserDataFolder().empty() ? "" : UserDataFolder() + "/OrvoCAD/Library");
}

TEST_F(LibraryFolders, TheProcessOverrideGoesBeforeTheEnvironment) {
    PutLibrary(root.File("sandbox") + "/Doors.ovd", {});
    // The environment variable from SetUp is still set here, so getting the sandbox back shows
    // which of the two wins.
    SetUserLibraryFolderOverride(root.File("sandbox"));
    EXPECT_EQ(UserLibraryFolder(), root.File("sandbox"));
    EXPECT_EQ(LibraryFilePath("doors"), root.File("sandbox") + "/Doors.ovd");
    SetUserLibraryFolderOverride(std::string());
    EXPECT_EQ(UserLibraryFolder(), user) << "an empty override is none";
    // TearDown does not touch the override, so the test clears it itself; left in place it would
    // redirect later tests in the same process.
    SetUserLibraryFolderOverride(std::nullopt);
    EXPECT_EQ(UserLibraryFolder(), user);
    EXPECT_FALSE(UserLibraryFolderOverride().has_value());
}

// ---- Reading -------------------------------------------------------------------------

TEST_F(LibraryFolders, ReaderNamesWhatIsWrongAndAppendsNothing) {
    auto one = Rect("a");
    const auto good = LibraryBytes({one.get()});
    // The first table entry starts at byte 8 with the record's offset, lowest byte first. The name
    // length follows at 12 and the name at 16, so for the one-letter name "a" the type code sits
    // at 17. The patched cases below use these positions.
    const std::size_t record = std::size_t(good[8] | good[9] << 8 | good[10] << 16 | good[11] << 24);
    // Starts from a fresh copy of the good file and overwrites four bytes, lowest first, so each
    // case differs from a readable library in one field.
    const auto patched = [&](std::size_t at, std::int32_t value) {
        std::vector<std::uint8_t> bytes = good;
        for (int i = 0; i < 4; ++i)
            bytes[at + std::size_t(i)] = std::uint8_t(std::uint32_t(value) >> (8 * i));
        return bytes;
    };
    // The cases also fix the order of the checks. A version 3 file is reported as newer even when
    // its table is garbage, but a negative count makes it no drawing at all whatever its version.
    // Seven bytes is one short of the version and count. A whole table with a cut record gets a
    // different message from a bad table.
    const struct {
        const char* what;
        std::vector<std::uint8_t> bytes;
        const char* message;
    } cases[] = {
        {"count 100000", Header(2, 100000), "is not an OrvoCAD drawing"},
        {"more entries than bytes", Header(2, 50), "is not an OrvoCAD drawing"},
        {"name length 1001", patched(12, 1001), "is not an OrvoCAD drawing"},
        {"type code 11", patched(16 + 1, 11), "is not an OrvoCAD drawing"},
        {"offset past the end", patched(8, std::int32_t(good.size())), "is not an OrvoCAD drawing"},
        {"version 3", patched(0, 3), "was made by a newer OrvoCAD"},
        {"version 3, table of garbage", Header(3, 4, 0xFF), "was made by a newer OrvoCAD"},
        {"version 3, negative count", Header(3, -1), "is not an OrvoCAD drawing"},
        {"seven bytes", std::vector<std::uint8_t>(7, 0), "is not an OrvoCAD drawing"},
        {"record cut short", std::vector<std::uint8_t>(good.begin(), good.begin() + std::ptrdiff_t(record + 10)), "could not be read"},
    };
    for (const auto& c : cases) {
        CDraw drawing;
        std::vector<std::unique_ptr<CFigure>> items;
        // The item already in the list shows that a failed load neither adds to the caller's list
        // nor clears it, and the preset message shows that the text is replaced.
        items.push_back(Rect("kept"));
        std::string message = "untouched";
        EXPECT_FALSE(drawing.LoadLibraryBytes(nullptr, c.bytes, items, message)) << c.what;
        EXPECT_EQ(message, c.message) << c.what;
        EXPECT_EQ(items.size(), 1u) << c.what;
        EXPECT_EQ(drawing.m_fileVersion, 0) << c.what;
    }
    CDraw drawing;
    std::vector<std::unique_ptr<CFigure>> items;
    std::string message;
    // Opening the file is LoadLibrary's own step, with its own message; the cases above went
    // straight to the bytes.
    EXPECT_FALSE(drawing.LoadLibrary(nullptr, root.File("missing.ovd"), items, message));
    EXPECT_EQ(message, "could not be opened");
}

// One name limit for the loader and the writer: a name the writer refuses
// is one the loader refuses, even when only the record carries it.
TEST_F(LibraryFolders, ItemNamesKeepOneLimitForLoadingAndWriting) {
    // 1000 is the longest accepted name and 1001 the first refused one.
    for (const std::size_t length : {std::size_t(1000), std::size_t(1001), std::size_t(1024)}) {
        SCOPED_TRACE(length);
        auto item = Rect(std::string(length, 'n'));
        CDraw writer;
        ByteWriter file;
        const bool written = writer.WriteLibrary(nullptr, file, {item.get()});
        EXPECT_EQ(written, length <= 1000);
        // The same record behind an empty table entry: the entry's name goes
        // and the record's offset moves back by as much.
        CDraw plain;
        ByteWriter drawing;
        // WriteDrawing accepts names above the limit that WriteLibrary enforces, so it can produce
        // the long-named record the loader has to judge.
        plain.AddOwnedFigure(Rect(std::string(length, 'n')));
        ASSERT_TRUE(plain.WriteDrawing(nullptr, drawing));
        std::vector<std::uint8_t> bytes = drawing.Data();
        const auto int32At = [&](std::size_t at) {
            // The top byte is widened to unsigned before the shift by 24, because a value of 128
            // or more would not fit a signed int there.
            return std::int32_t(bytes[at] | bytes[at + 1] << 8 | bytes[at + 2] << 16 |
                                std::uint32_t(bytes[at + 3]) << 24);
        };
        // Guards the byte surgery below: if the name length were not at byte 12, the erase would
        // cut out the wrong bytes.
        ASSERT_EQ(int32At(12), std::int32_t(length));
        // Offsets count from the start of the file. Taking a 1000-byte name out of the table moves
        // the record 1000 bytes towards the start, so its offset has to drop by 1000 too.
        const std::int32_t offset = int32At(8) - std::int32_t(length);
        bytes.erase(bytes.begin() + 16, bytes.begin() + 16 + std::ptrdiff_t(length));
        // Writes the new offset at byte 8 and a zero name length at byte 12, which leaves the
        // record as the one place that still carries the long name.
        for (int i = 0; i < 4; ++i) {
            bytes[8 + std::size_t(i)] = std::uint8_t(std::uint32_t(offset) >> (8 * i));
            bytes[12 + std::size_t(i)] = 0;
        }
        CDraw loader;
        std::vector<std::unique_ptr<CFigure>> items;
        std::string message;
        // Ties the two sides together: the loader must accept exactly the lengths the writer
        // accepted.
        EXPECT_EQ(loader.LoadLibraryBytes(nullptr, bytes, items, message), written) << message;
        if (!written) {
            EXPECT_EQ(message, "has an item whose name is longer than 1000 bytes");
        } else {
            EXPECT_EQ(items.size(), 1u);
        }
    }
}

TEST_F(LibraryFolders, ReaderGivesTheItemsNamedByTheirEntries) {
    auto a = Rect("");
    auto b = Block("b");
    b->SetName("Sofa");
    CDraw writer;
    ByteWriter file;
    ASSERT_TRUE(writer.WriteLibrary(nullptr, file, {a.get(), b.get()}));
    // The entry name fills an empty record name.
    std::vector<std::uint8_t> bytes = file.Data();
    CDraw drawing;
    // Differs from the 0 of a new drawing, so the check after the load can tell that the drawing's
    // own version was kept and not just left at its default.
    drawing.m_fileVersion = 1;
    std::vector<std::unique_ptr<CFigure>> items;
    std::string message;
    ASSERT_TRUE(drawing.LoadLibraryBytes(nullptr, bytes, items, message));
    EXPECT_EQ(Names(items), (std::vector<std::string>{"", "Sofa"}));
    EXPECT_EQ(items[1]->GetClassName(), "CLibS");
    EXPECT_EQ(drawing.m_fileVersion, 1);
    // The loaded items belong to the caller's list; reading a library adds no figure to the
    // drawing that reads it.
    EXPECT_EQ(drawing.m_figureCount, 0);
}

// ---- Saving --------------------------------------------------------------------------

TEST_F(LibraryFolders, SaveMergesByNameAndNamesTheUnnamed) {
    {
        std::vector<std::unique_ptr<CFigure>> first;
        first.push_back(Rect("door", 0));
        first.push_back(Rect("Window", 20));
        // Occupies the first automatic name, so the two unnamed figures saved later must skip it
        // and become "Item 2" and "Item 3".
        first.push_back(Rect("Item 1", 40));
        CDraw drawing;
        std::string path, message;
        ASSERT_TRUE(drawing.SaveLibrary(nullptr, " Home ", std::move(first), path, message)) << message;
        // The spaces around the name are kept in the file name, not trimmed.
        EXPECT_EQ(path, user + "/ Home .ovd");
    }
    std::vector<std::unique_ptr<CFigure>> more;
    // Matches the stored "door" without regard to case. It takes over that item's place in the
    // list, with the new spelling and the new geometry.
    more.push_back(Rect("Door", 100));
    more.push_back(Rect(""));
    more.push_back(Rect(""));
    CDraw drawing;
    std::string path, message;
    ASSERT_TRUE(drawing.SaveLibrary(nullptr, " Home ", std::move(more), path, message)) << message;
    std::vector<std::unique_ptr<CFigure>> items;
    ASSERT_TRUE(drawing.LoadLibrary(nullptr, path, items, message));
    EXPECT_EQ(Names(items), (std::vector<std::string>{"Door", "Window", "Item 1", "Item 2", "Item 3"}));
    // The old door was centred at x = 5 and the new one at 100 + 5 = 105, so this shows that the
    // content was replaced and not only the name.
    EXPECT_NEAR(items[0]->GetCenter().x, 105, 1e-6);
    EXPECT_EQ(fs::directory_iterator(user)->path().filename(), " Home .ovd");
}

// With no user library of that name, the save starts from the program's items, adds the new one
// and writes the result to the user folder. From then on the user's file hides the program's, so
// it has to hold the old items as well.
TEST_F(LibraryFolders, ProgramLibraryIsMergedIntoTheUserFolder) {
    std::vector<std::unique_ptr<CFigure>> shipped;
    shipped.push_back(Rect("Chair"));
    PutLibrary(program + "/Library/Seats.ovd", std::move(shipped));
    std::vector<std::unique_ptr<CFigure>> added;
    added.push_back(Rect("Stool"));
    CDraw drawing;
    std::string path, message;
    ASSERT_TRUE(drawing.SaveLibrary(nullptr, "Seats", std::move(added), path, message));
    EXPECT_EQ(LibraryFilePath("Seats"), user + "/Seats.ovd");
    std::vector<std::unique_ptr<CFigure>> items;
    ASSERT_TRUE(drawing.LoadLibrary(nullptr, LibraryFilePath("Seats"), items, message));
    EXPECT_EQ(Names(items), (std::vector<std::string>{"Chair", "Stool"}));
}

TEST_F(LibraryFolders, DamagedLibraryIsNeverOverwrittenAndFailedWritesLeaveNothing) {
    // The count of 50 cannot fit in the 64 bytes that follow, so the reader refuses the file.
    // Saving has to read the existing library to merge with it, and must stop here instead of
    // replacing what it could not read.
    const std::vector<std::uint8_t> damaged = Header(2, 50);
    WriteBytes(user + "/Bad.ovd", damaged);
    CDraw drawing;
    std::string path, message;
    std::vector<std::unique_ptr<CFigure>> items;
    items.push_back(Rect("x"));
    EXPECT_FALSE(drawing.SaveLibrary(nullptr, "Bad", std::move(items), path, message));
    EXPECT_EQ(message, "The library Bad is not an OrvoCAD drawing.");
    EXPECT_EQ(ReadBytes(user + "/Bad.ovd"), damaged);

    // Makes the first, second and third of the low-level write calls fail in turn. Whichever one
    // fails, the user gets the same message and the folder holds no partial or temporary file.
    for (int step = 0; step < 3; ++step) {
        ActiveWriteCalls() = CallsFailingAt(step);
        std::vector<std::unique_ptr<CFigure>> more;
        more.push_back(Rect("y"));
        EXPECT_FALSE(drawing.SaveLibrary(nullptr, "New", std::move(more), path, message));
        EXPECT_EQ(message, "Could not write " + user + "/New.ovd.");
        // The failing calls are process-wide and stay in force until reset.
        ResetAtomicWriteCalls();
        std::vector<std::string> left;
        for (const auto& entry : fs::directory_iterator(user))
            left.push_back(entry.path().filename().string());
        EXPECT_EQ(left, (std::vector<std::string>{"Bad.ovd"})) << step;
    }
    // A folder that cannot be made.
    WriteBytes(root.File("plainfile"), {1});
    ::setenv("ORVOCAD_USER_LIBRARY_DIR", root.File("plainfile/sub").c_str(), 1);
    // The configured folder lies below a regular file, so creating it must fail, and the message
    // names the folder and not the library.
    std::vector<std::unique_ptr<CFigure>> one;
    one.push_back(Rect("z"));
    EXPECT_FALSE(drawing.SaveLibrary(nullptr, "New", std::move(one), path, message));
    EXPECT_EQ(message, "Could not create the folder " + root.File("plainfile/sub") + ".");
}

// ---- Items of the selection and the mark ----------------------------------------------

TEST(CDrawLibrary, MakeLibraryItemCopiesTheSelectionInListOrder) {
    CDraw drawing;
    for (int i = 0; i < 4; ++i)
        drawing.AddOwnedFigure(Rect("r" + std::to_string(i), i * 20.0));
    // An empty selection gives no item at all, not an empty block.
    EXPECT_EQ(drawing.MakeLibraryItem("none"), nullptr);
    // Selected in the order 3, 0, 2, yet the children must come out as r0, r2, r3: the drawing's
    // order decides, not the order of clicking.
    drawing.m_selection = {drawing.GetFigure(3), drawing.GetFigure(0), drawing.GetFigure(2)};
    drawing.GetFigure(0)->SetSelected(1);
    std::unique_ptr<CFigure> item = drawing.MakeLibraryItem("Set");
    ASSERT_NE(item, nullptr);
    ASSERT_EQ(item->GetClassName(), "CLibS");
    auto* block = static_cast<CLibS*>(item.get());
    EXPECT_EQ(block->GetName(), "Set");
    EXPECT_EQ(item->GetName(), "Set");
    ASSERT_EQ(block->ChildCount(), 3);
    EXPECT_EQ(block->Child(0)->GetName(), "r0");
    EXPECT_EQ(block->Child(2)->GetName(), "r3");
    // The originals stay in the drawing; the item is made of copies.
    EXPECT_EQ(drawing.GetFigureCount(), 4);

    // Now the selection is a single figure that is itself a block. The result takes the requested
    // name in place of "g" and is not selected, although its source is.
    auto group = Block("g");
    CFigure* added = drawing.AddOwnedFigure(std::move(group));
    added->SetSelected(1);
    drawing.m_selection = {added};
    item = drawing.MakeLibraryItem("Renamed");
    ASSERT_NE(item, nullptr);
    EXPECT_EQ(item->GetClassName(), "CLibS");
    EXPECT_EQ(item->GetName(), "Renamed");
    EXPECT_EQ(static_cast<CLibS*>(item.get())->ChildCount(), 1);
    EXPECT_EQ(item->IsSelected(), 0);
}

// Takes a mark, imports a file and then asks for everything added since. The figures are handed
// over to the caller, and the figure list, undo lists, layers, name counter and selection must all
// be back at their marked state.
TEST(CDrawLibrary, FiguresSinceMarkTakesAnImportBackOut) {
    CDraw drawing;
    drawing.AddOwnedFigure(Rect("old"));
    drawing.m_selection = {drawing.GetFigure(0)};
    const auto layers = drawing.m_layers;
    const auto undo = drawing.m_undoNames;
    const DrawingMark mark = drawing.TakeMark();

    // An import: three figures and two layers.
    CDraw source;
    for (int i = 0; i < 3; ++i)
        source.AddOwnedFigure(Rect("new" + std::to_string(i), i * 20.0));
    source.m_layers.push_back(Layer("Walls"));
    source.m_layers.push_back(Layer("Doors"));
    ByteWriter file;
    ASSERT_TRUE(source.WriteDrawing(nullptr, file));
    ByteReader reader(file.Data());
    ASSERT_TRUE(drawing.PlaceImportedFigures(nullptr, reader));
    ASSERT_EQ(drawing.GetFigureCount(), 4);
    // These are the source's three layers: the one a new drawing starts with and the two added
    // above.
    ASSERT_EQ(drawing.m_layers.size(), 3u);

    std::vector<std::unique_ptr<CFigure>> taken = drawing.FiguresSinceMark(mark);
    EXPECT_EQ(Names(taken), (std::vector<std::string>{"new0", "new1", "new2"}));
    EXPECT_EQ(drawing.GetFigureCount(), 1);
    EXPECT_EQ(drawing.m_undoNames, undo);
    // Undo names and undo mementos run in parallel, so both lists have to shrink together;
    // otherwise a later undo would pair a name with the wrong state.
    EXPECT_EQ(drawing.m_undoMementos.size(), undo.size());
    ASSERT_EQ(drawing.m_layers.size(), layers.size());
    EXPECT_EQ(drawing.m_layers[0].name, layers[0].name);
    EXPECT_EQ(drawing.m_nameCounter, mark.nameCounter);
    EXPECT_EQ(drawing.m_selection, std::vector<CFigure*>{drawing.GetFigure(0)});
    // The next figure takes the number the import took first.
    CFigure* next = drawing.AddOwnedFigure(Rect("next"));
    EXPECT_EQ(next->GetId(), std::to_string(mark.nameCounter));
}

// ---- The tree and insertion -------------------------------------------------------------

TEST_F(LibraryFolders, TreeListsLibrariesAndStopsAtADamagedEntry) {
    std::vector<std::unique_ptr<CFigure>> doors;
    doors.push_back(Rect("Front"));
    doors.push_back(Rect("Back"));
    PutLibrary(user + "/Doors.ovd", std::move(doors));
    CDraw drawing;
    FakeLibraryTree tree;
    FillLibraryTreeFromFolders(drawing, &tree, nullptr);
    EXPECT_EQ(tree.Texts(0), (std::vector<std::string>{"In Memory Blocks", "Local Blocks", "Remote Blocks"}));
    // The tree hands out item handles, and 0 stands for the top level. This handle is used again
    // after the refresh below, so refreshing may replace the library nodes but not their parent.
    const LibraryTreeItem local = tree.Find(0, "Local Blocks");
    EXPECT_EQ(tree.Texts(local), (std::vector<std::string>{"Doors"}));
    const LibraryTreeItem node = tree.Find(local, "Doors");
    EXPECT_EQ(tree.Texts(node), (std::vector<std::string>{"Front", "Back"}));
    EXPECT_EQ(tree.ItemImage(node), kLibraryImageNode);
    EXPECT_EQ(tree.ItemImage(tree.FirstChild(node)), kLibraryImageItem);

    // The second entry's type code broken: the node keeps the first item.
    std::vector<std::uint8_t> bytes = ReadBytes(user + "/Doors.ovd");
    // Entry one takes the offset (4), the name length (4), "Front" (5) and the type code (4) after
    // the 8-byte start, so entry two begins at byte 25. Its own type code follows another offset,
    // length and the four letters of "Back", at byte 37.
    const std::size_t second = 8 + 4 + 4 + 5 + 4; // past entry one ("Front")
    bytes[second + 4 + 4 + 4] = 77;
    WriteBytes(user + "/doors.OVD", bytes);
    fs::remove(user + "/Doors.ovd");
    // The new file differs from the old one only in case, and the refresh must replace the node
    // "Doors", not add a second one beside it.
    drawing.RefreshLocalBlocks(user + "/doors.OVD");
    EXPECT_EQ(tree.Texts(local), (std::vector<std::string>{"doors"}));
    EXPECT_EQ(tree.Texts(tree.Find(local, "doors")), (std::vector<std::string>{"Front"}));
    // Nor will the reader take the file whole.
    std::vector<std::unique_ptr<CFigure>> items;
    std::string message;
    EXPECT_FALSE(drawing.LoadLibrary(nullptr, user + "/doors.OVD", items, message));
    // Without a tree nothing is added and the memory blocks stay.
    drawing.DefineBlock("kept", "Normal", "1", kOrigin);
    // The drawing keeps a pointer to the tree it filled. Once told to forget it, adding a file
    // must do nothing instead of reaching for that tree.
    drawing.ForgetLibraryTree(&tree);
    drawing.AddLibraryFileToTree(user + "/doors.OVD");
    EXPECT_EQ(drawing.m_memoryBlocks.size(), 1u);
}

// A DXF library's node lists the memory blocks from a given index to the end, so the caller notes
// the list's size before defining the blocks of one file. With two blocks from A, the index for B
// is 2 and its node gets b1 alone.
TEST_F(LibraryFolders, DxfLibraryNodesListOnlyTheirOwnBlocks) {
    CDraw drawing;
    FakeLibraryTree tree;
    drawing.FillLibraryTree(&tree);
    std::size_t first = drawing.m_memoryBlocks.size();
    drawing.DefineBlock("a1", "0", "1", kOrigin);
    drawing.DefineBlock("a2", "0", "2", kOrigin);
    drawing.AddDxfLibraryToTree("/x/A.dxf", first);
    first = drawing.m_memoryBlocks.size();
    drawing.DefineBlock("b1", "0", "3", kOrigin);
    drawing.AddDxfLibraryToTree("/x/B.dxf", first);
    const LibraryTreeItem local = tree.Find(0, "Local Blocks");
    EXPECT_EQ(tree.Texts(tree.Find(local, "A")), (std::vector<std::string>{"a1", "a2"}));
    EXPECT_EQ(tree.Texts(tree.Find(local, "B")), (std::vector<std::string>{"b1"}));
    EXPECT_EQ(tree.Texts(tree.Find(0, "In Memory Blocks")), (std::vector<std::string>{"a1", "a2", "b1"}));
    // A block defined again is updated, not doubled.
    CLibS* again = drawing.DefineBlock("a1", "Walls", "9", CVector(5, 6, 0));
    EXPECT_EQ(drawing.m_memoryBlocks.size(), 3u);
    EXPECT_EQ(again->GetId(), "9");
    EXPECT_EQ(again->GetLayerRecord().name, "Walls");
    EXPECT_EQ(drawing.m_dxfBlockBases.at(again).x, 5);
    EXPECT_EQ(drawing.m_dxfBlockBases.at(again).y, 6);
}

// InsertBlock returns how many figures it placed. It looks in the memory blocks first and then in
// the library file, and a name found in both places is placed twice, which gives the 2 below.
TEST_F(LibraryFolders, InsertBlockPlacesMemoryThenFileItemsSelectedAtThePoint) {
    std::vector<std::unique_ptr<CFigure>> lib;
    lib.push_back(Rect("Sofa", 0));
    lib.push_back(Rect("Sofa", 500)); // a second entry of the name is never used
    PutLibrary(user + "/Living.ovd", std::move(lib));
    CDraw drawing;
    CFigure* before = drawing.AddOwnedFigure(Rect("before"));
    drawing.m_selection = {before};
    CLibS* memory = drawing.DefineBlock("Sofa", "Normal", "m", kOrigin);
    memory->AddChild(Rect("part", 40).get());

    // "In Memory Blocks" reads no file; a DXF library's name finds only memory blocks.
    EXPECT_EQ(drawing.InsertBlock(nullptr, "In Memory Blocks", "Sofa", CVector(0, 0, 0)), 1);
    // No library file is called Furniture, and that is no error: the memory block alone is placed.
    EXPECT_EQ(drawing.InsertBlock(nullptr, "Furniture", "Sofa", CVector(0, 0, 0)), 1);
    const int count = drawing.GetFigureCount();
    const std::size_t undo = drawing.m_undoNames.size();
    EXPECT_EQ(drawing.InsertBlock(nullptr, "Living", "Sofa", CVector(100, 50, 0)), 2);
    ASSERT_EQ(drawing.GetFigureCount(), count + 2);
    CFigure* fromMemory = drawing.GetFigure(count);
    CFigure* fromFile = drawing.GetFigure(count + 1);
    EXPECT_EQ(fromMemory->GetClassName(), "CLibS");
    EXPECT_EQ(fromFile->GetClassName(), "CRectangle");
    // The item is moved by its centre, not its corner: the stored rectangle is centred at (5, 2.5)
    // and ends up centred on the insertion point (100, 50).
    EXPECT_NEAR(fromFile->GetCenter().x, 100, 1e-6);
    EXPECT_NEAR(fromFile->GetCenter().y, 50, 1e-6);
    // The counter has already moved on to the next free number, so the last figure's ID is one
    // below it.
    EXPECT_EQ(fromFile->GetId(), std::to_string(drawing.m_nameCounter - 1));
    // Each placed figure gets an undo step of its own, so undoing this insertion takes two undos.
    EXPECT_EQ(drawing.m_undoNames.size(), undo + 2);
    EXPECT_EQ(drawing.m_undoNames.back(), "create");
    EXPECT_TRUE(fromFile->IsSelected());
    // Inserted figures are added to the end of the selection; what was selected before stays
    // selected.
    EXPECT_EQ(drawing.m_selection.front(), before);
    EXPECT_EQ(drawing.m_selection.back(), fromFile);
    EXPECT_EQ(drawing.InsertBlock(nullptr, "Living", "sofa", CVector(0, 0, 0)), 0); // names match exactly
}

TEST_F(LibraryFolders, CaptureSlotTakesOnlyTheFirstAndChangesNothing) {
    CDraw drawing;
    drawing.DefineBlock("Lamp", "Normal", "1", kOrigin);
    // Pushed straight into the list, because DefineBlock would update the existing Lamp instead of
    // adding a second one.
    drawing.m_memoryBlocks.push_back(Block("Lamp", 30));
    const std::size_t undo = drawing.m_undoNames.size();
    const int counter = drawing.m_nameCounter;
    std::unique_ptr<CFigure> figure = drawing.MakeBlockFigure(nullptr, "In Memory Blocks", "Lamp");
    ASSERT_NE(figure, nullptr);
    // The figure goes to the caller alone. The drawing gets no figure, undo step, used number or
    // selection from it, and the pointer used to collect the result is null again afterwards.
    EXPECT_EQ(drawing.GetFigureCount(), 0);
    EXPECT_EQ(drawing.m_undoNames.size(), undo);
    EXPECT_EQ(drawing.m_nameCounter, counter);
    EXPECT_TRUE(drawing.m_selection.empty());
    EXPECT_EQ(drawing.m_insertResult, nullptr);
    EXPECT_EQ(drawing.MakeBlockFigure(nullptr, "In Memory Blocks", "none"), nullptr);
}

// ---- The classic library commands ---------------------------------------------------------

namespace {

// An older-layout library: an unread int32, the count, the view state, the
// records and the tail (current layer, one listed layer).
struct ClassicLibrary {
    std::vector<std::uint8_t> records; // each with its code
    int count = 0;
    std::vector<std::uint8_t> Tail() const {
        ByteWriter w;
        w.WriteString("Normal"); // the current layer
        w.WriteU32(7);
        w.WriteZeros(3);
        w.WriteI32(1);
        w.WriteString("Normal");
        w.WriteU32(7);
        w.WriteZeros(3);
        return w.Data();
    }
    // The records start at byte 329: two int32 values, eight doubles, one byte and 32 more doubles
    // come before them. The eight view values count up from viewValue, so a test can tell which
    // one reached which field: with 123 the first is 123 and the last 130.
    std::vector<std::uint8_t> Bytes(double viewValue = 123.0) const {
        ByteWriter w;
        w.WriteI32(42);
        w.WriteI32(count);
        for (int i = 0; i < 8; ++i)
            w.WriteF64(viewValue + i);
        w.WriteU8(0);
        for (int i = 0; i < 32; ++i)
            w.WriteF64(i % 5 == 0 ? 1.0 : 0.0);
        w.WriteBytes(records.data(), records.size());
        const auto tail = Tail();
        w.WriteBytes(tail.data(), tail.size());
        return w.Data();
    }
    // Writes the type code in front of the record and raises the count along with it, because
    // Bytes puts that count in the file and the records must agree with it.
    void AddBlock(CLibS& block) {
        ByteWriter w;
        w.WriteI32(kFigureBlock);
        WriteFigureRecord(kFigureBlock, block, w, nullptr);
        records.insert(records.end(), w.Data().begin(), w.Data().end());
        ++count;
    }
    // The body counts from 0 to 255 over and over, so a record that was shifted or altered while
    // being passed over shows up in the byte comparison.
    void AddOpaque() { // a type-6 record the commands only pass over
        ByteWriter w;
        w.WriteI32(6);
        for (int i = 0; i < 9080; ++i)
            w.WriteU8(std::uint8_t(i));
        records.insert(records.end(), w.Data().begin(), w.Data().end());
        ++count;
    }
};

// The count is the second int32, after the unread one. The caller must pass at least eight bytes.
std::int32_t CountOf(const std::vector<std::uint8_t>& bytes) {
    return std::int32_t(bytes[4] | bytes[5] << 8 | bytes[6] << 16 | bytes[7] << 24);
}

} // namespace

TEST_F(LibraryFolders, ClassicAddAppendsRecordsBeforeTheTailAndTakesTheView) {
    ClassicLibrary lib;
    lib.AddOpaque();
    auto kept = Block("Kept");
    lib.AddBlock(*kept);
    const std::string file = program + "/Cabinets.ovd";
    const std::vector<std::uint8_t> before = lib.Bytes();
    WriteBytes(file, before);

    CDraw drawing;
    FakeLibraryTree tree;
    drawing.FillLibraryTree(&tree);
    // The node is spelled in lower case while the file is Cabinets.ovd, so the command has to find
    // the file without regard to case. The file lies directly in the program folder, not in its
    // Library folder.
    const LibraryTreeItem node = tree.InsertItem(tree.Find(0, "Local Blocks"), "cabinets", 0, 1);
    CFigure* a = drawing.AddOwnedFigure(Block("A"));
    CFigure* dimensionLike = drawing.AddOwnedFigure(Rect("not a block"));
    CFigure* b = drawing.AddOwnedFigure(Block("B", 50));
    // The command works on highlighted figures. The rectangle is highlighted too, to show that
    // figures other than blocks are left out.
    for (CFigure* f : {a, dimensionLike, b})
        f->MarkHighlighted();

    // An item selected: nothing.
    const LibraryTreeItem item = tree.InsertItem(node, "Kept", 2, 2);
    tree.SelectItem(item);
    std::string message;
    // Having nothing to do counts as success, so the unchanged bytes are the real check here.
    EXPECT_TRUE(drawing.ClassicLibraryAdd(&tree, nullptr, message));
    EXPECT_EQ(ReadBytes(file), before);

    tree.SelectItem(node);
    ASSERT_TRUE(drawing.ClassicLibraryAdd(&tree, nullptr, message)) << message;
    EXPECT_EQ(tree.Texts(node), (std::vector<std::string>{"Kept", "A", "B"}));
    const std::vector<std::uint8_t> after = ReadBytes(file);
    EXPECT_EQ(CountOf(after), 4);
    // The expected file is built independently: the same records, then A and B, then the tail.
    // Comparing whole files proves that the old records were not rewritten, the count went from 2
    // to 4 and the tail moved behind the new records.
    ClassicLibrary expected = lib;
    expected.AddBlock(*static_cast<CLibS*>(a));
    expected.AddBlock(*static_cast<CLibS*>(b));
    std::vector<std::uint8_t> want = expected.Bytes();
    EXPECT_EQ(after, want);
    // Adding also applies the view stored in the library to the program's global view state: the
    // first of the eight values is 123 and the last 123 + 7 = 130.
    EXPECT_EQ(GetViewState().WindowBottom, 123.0);
    EXPECT_EQ(GetViewState().ViewportCornerY, 130.0);

    // The delete removes the first block of the name; the tail follows the
    // last record and the file ends there.
    tree.SelectItem(tree.Find(node, "A"));
    ASSERT_TRUE(drawing.ClassicLibraryDelete(&tree, nullptr, message)) << message;
    EXPECT_EQ(tree.Texts(node), (std::vector<std::string>{"Kept", "B"}));
    ClassicLibrary remaining = lib;
    remaining.AddBlock(*static_cast<CLibS*>(b));
    // Equal to a file that never held A, so the deletion closed the gap, lowered the count and
    // left no bytes behind the tail.
    EXPECT_EQ(ReadBytes(file), remaining.Bytes());
    // A library node selected: nothing.
    tree.SelectItem(node);
    EXPECT_TRUE(drawing.ClassicLibraryDelete(&tree, nullptr, message));
    EXPECT_EQ(ReadBytes(file), remaining.Bytes());
}

TEST_F(LibraryFolders, ClassicCommandsRefuseWhatTheyCannotEditSafely) {
    CDraw drawing;
    FakeLibraryTree tree;
    drawing.FillLibraryTree(&tree);
    const LibraryTreeItem local = tree.Find(0, "Local Blocks");
    CFigure* a = drawing.AddOwnedFigure(Block("A"));
    a->MarkHighlighted();
    std::string message;

    // A library of the present layout.
    std::vector<std::unique_ptr<CFigure>> items;
    items.push_back(Rect("x"));
    PutLibrary(program + "/Modern.ovd", std::move(items));
    const auto modern = ReadBytes(program + "/Modern.ovd");
    tree.SelectItem(tree.InsertItem(local, "Modern", 0, 1));
    EXPECT_FALSE(drawing.ClassicLibraryAdd(&tree, nullptr, message));
    EXPECT_EQ(message, "The library Modern has the present layout; add to it from the side panel.");
    EXPECT_EQ(ReadBytes(program + "/Modern.ovd"), modern);
    // A refused command must not touch the tree either, or the node would show a block that the
    // file does not have.
    EXPECT_TRUE(tree.Texts(tree.Find(local, "Modern")).empty());

    // A damaged one, and a view that is not finite (never applied).
    ClassicLibrary lib;
    auto block = Block("K");
    lib.AddBlock(*block);
    std::vector<std::uint8_t> cut = lib.Bytes();
    // The three missing bytes belong to the tail; the records before it are complete. The file
    // must be refused all the same, since the tail has to be written again behind any new record.
    cut.resize(cut.size() - 3);
    WriteBytes(program + "/Cut.ovd", cut);
    tree.SelectItem(tree.InsertItem(local, "Cut", 0, 1));
    EXPECT_FALSE(drawing.ClassicLibraryAdd(&tree, nullptr, message));
    EXPECT_EQ(message, "The library Cut could not be read.");
    EXPECT_EQ(ReadBytes(program + "/Cut.ovd"), cut);

    const ViewState view = GetViewState();
    // Infinity plus 0 to 7 is still infinity, so none of the eight view values is finite. The
    // block is added even so, raising the count from 1 to 2, but the view stays as it was.
    WriteBytes(program + "/Odd.ovd", lib.Bytes(std::numeric_limits<double>::infinity()));
    tree.SelectItem(tree.InsertItem(local, "Odd", 0, 1));
    ASSERT_TRUE(drawing.ClassicLibraryAdd(&tree, nullptr, message)) << message;
    EXPECT_EQ(GetViewState().WindowBottom, view.WindowBottom);
    EXPECT_EQ(CountOf(ReadBytes(program + "/Odd.ovd")), 2);

    // A write that fails leaves the file and the tree as they were.
    const auto odd = ReadBytes(program + "/Odd.ovd");
    ActiveWriteCalls() = CallsFailingAt(2);
    EXPECT_FALSE(drawing.ClassicLibraryAdd(&tree, nullptr, message));
    EXPECT_EQ(message, "Could not write " + program + "/Odd.ovd.");
    ResetAtomicWriteCalls();
    EXPECT_EQ(ReadBytes(program + "/Odd.ovd"), odd);
    // The single "A" comes from the earlier add that succeeded. A second one would mean that the
    // tree was changed before the write was known to have worked.
    EXPECT_EQ(tree.Texts(tree.Find(local, "Odd")), (std::vector<std::string>{"A"}));

    // A missing file: the tree item only.
    tree.SelectItem(tree.InsertItem(local, "Nowhere", 0, 1));
    EXPECT_TRUE(drawing.ClassicLibraryAdd(&tree, nullptr, message));
    EXPECT_EQ(tree.Texts(tree.Find(local, "Nowhere")), (std::vector<std::string>{"A"}));
    EXPECT_FALSE(fs::exists(program + "/Nowhere.ovd"));
}

// ---- Merging a drawing ----------------------------------------------------------------------

TEST(CDrawLibrary, MergeAppendsFiguresWithTheNextNumbersAndIsAllOrNothing) {
    CDraw source;
    for (int i = 0; i < 3; ++i)
        source.AddOwnedFigure(Rect("m" + std::to_string(i), i * 20.0));
    source.m_layers = {Layer("Walls")};
    source.m_currentLayer.name = "Walls";
    // Gives the file a camera unlike the target's, so a merge that took over the camera would be
    // noticed.
    source.m_camera.SetZoom(3);
    ByteWriter file;
    ASSERT_TRUE(source.WriteDrawing(nullptr, file));

    CDraw empty;
    ByteReader r0(file.Data());
    ASSERT_TRUE(empty.PlaceImportedFigures(nullptr, r0));
    // In an empty drawing numbering starts at 0; in the next one, which already holds five
    // figures, the same file gets the IDs 5 to 7.
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(empty.GetFigure(i)->GetId(), std::to_string(i));

    CDraw drawing;
    for (int i = 0; i < 5; ++i)
        drawing.AddOwnedFigure(Rect("o" + std::to_string(i)));
    const auto oldLayer = drawing.GetFigure(0)->GetLayerRecord().name;
    // Compares the camera by its saved bytes, which covers whatever it stores without naming the
    // fields here.
    const auto cameraRecord = [&] {
        ByteWriter camera;
        drawing.m_camera.Save(camera);
        return camera.Take();
    };
    const std::vector<std::uint8_t> camera = cameraRecord();
    ByteReader reader(file.Data());
    ASSERT_TRUE(drawing.PlaceImportedFigures(nullptr, reader));
    ASSERT_EQ(drawing.GetFigureCount(), 8);
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(drawing.GetFigure(i)->GetId(), std::to_string(i));
    for (int i = 5; i < 8; ++i) {
        EXPECT_EQ(drawing.GetFigure(i)->GetId(), std::to_string(i));
        EXPECT_EQ(drawing.GetFigure(i)->GetName(), "m" + std::to_string(i - 5));
    }
    // Five steps from adding the old figures and one for each of the three merged, so a merge is
    // undone figure by figure.
    EXPECT_EQ(drawing.m_undoNames.size(), 8u);
    EXPECT_EQ(drawing.m_currentLayer.name, "Walls");
    // The file lists Walls alone, and one layer remains: the file's layer list and current layer
    // take the place of the drawing's, while old figures keep the layer record they carry.
    ASSERT_EQ(drawing.m_layers.size(), 1u);
    EXPECT_EQ(drawing.GetFigure(0)->GetLayerRecord().name, oldLayer); // old figures keep theirs
    EXPECT_EQ(cameraRecord(), camera);
    // Three undos take the merged figures out again, newest first.
    for (int i = 0; i < 3; ++i)
        drawing.Undo();
    EXPECT_EQ(drawing.GetFigureCount(), 5);
    EXPECT_EQ(drawing.GetFigure(4)->GetName(), "o4");

    // Every cut of the file fails and leaves the drawing as it was.
    for (std::size_t size : {std::size_t(3), std::size_t(40), file.Size() / 2, file.Size() - file.Size() / 5}) {
        // The cuts fall in different parts of the file. Three bytes end inside the version. Each
        // entry here takes 14 bytes, so 40 bytes end in the third entry, just after its offset.
        // The other two keep about half and four fifths of the file.
        CDraw target;
        target.AddOwnedFigure(Rect("keep"));
        const auto layers = target.m_layers;
        // The reader sees only the first bytes of the file's buffer and copies nothing here, so
        // the writer that owns the buffer has to outlive it.
        ByteReader cut(file.Data().data(), size);
        EXPECT_FALSE(target.PlaceImportedFigures(nullptr, cut)) << size;
        EXPECT_FALSE(cut.Error().empty());
        // The figure count, undo list, layers and file version are all unchanged, so a merge that
        // fails part-way leaves nothing to clean up.
        EXPECT_EQ(target.GetFigureCount(), 1);
        EXPECT_EQ(target.m_undoNames.size(), 1u);
        EXPECT_EQ(target.m_layers.size(), layers.size());
        EXPECT_EQ(target.m_fileVersion, 0);
    }
}
