// DXF files as a user meets them: File > Import with the DXF entry, a file
// with an error, the program started on a .dxf, and the block libraries of
// the program's folder read at start-up.

#include "app/running_app.h"

#include "drawing/LibraryTreeControl.h"
#include "platform/app_folders.h"
#include "platform/commands/command_ids.h"
#include "platform/commands/commands.h"
#include "platform/file_io.h"
#include "ui/CLibdialog.h"

#include <QApplication>
#include <QStatusBar>
#include <algorithm>
#include <filesystem>
#include <string>

namespace {

// A DXF file is a run of pairs, a group code on one line and its value on the next, so the
// arguments must come in twos. A missing one would shift every pair after it.
std::string Lines(std::initializer_list<const char*> lines) {
    std::string text;
    for (const char* line : lines)
        text += std::string(line) + "\r\n";
    return text;
}

// Group 8 is the layer, 10 and 20 the start, 11 and 21 the end. Coordinates are passed as text and
// reach the file exactly as written. The result is 16 lines long, which matters where a test
// expects a line number in a message.
std::string LineOn(const char* layer, const char* x1, const char* y1, const char* x2, const char* y2) {
    return Lines({"0", "LINE", "8", layer, "100", "AcDbEntity", "100", "AcDbLine", "10", x1, "20", y1, "11", x2, "21",
                  y2});
}

// These two must stay above kPlan, which is built from them: constants at namespace scope are
// initialised in the order they stand in the file.
const std::string kEntities = Lines({"0", "SECTION", "2", "ENTITIES"});
const std::string kEnd = Lines({"0", "ENDSEC", "0", "EOF"});

// Three lines across the middle of the page and a circle.
const std::string kPlan = kEntities + LineOn("Walls", "-100", "0", "100", "0") + LineOn("Walls", "0", "-80", "0", "80") +
                          LineOn("0", "-100", "60", "100", "60") +
                          Lines({"0", "CIRCLE", "8", "0", "100", "AcDbEntity", "100", "AcDbCircle", "10", "50", "20",
                                 "-40", "40", "15"}) +
                          kEnd;

class CCadAppDxfTest : public RunningAppFixture {
protected:
    // Runs File > Import with the DXF entry chosen for the file.
    void ImportDxf(const std::string& path) { ImportThroughDialog(path, 2, "DXF Files(*.dxf)"); }
};

} // namespace

TEST_F(CCadAppDxfTest, ImportShowsTheFiguresAndOneUndoTakesThemBack) {
    StartApp();
    const std::string path = WriteTestFile("plan.dxf", kPlan);
    // The probe point lies on the first wall but away from the crossing at 0, and is checked empty
    // first so that the ink found later must come from the import.
    EXPECT_FALSE(InkNear(Frame(), CVector(-60, 0, 0)));
    ImportDxf(path);
    EXPECT_TRUE(boxes.empty());
    ASSERT_EQ(Drawing()->GetFigureCount(), 4);
    EXPECT_TRUE(app.Document()->IsModified());
    const QImage shown = Frame();
    EXPECT_TRUE(InkNear(shown, CVector(-60, 0, 0)));  // the first wall
    EXPECT_TRUE(InkNear(shown, CVector(0, -50, 0)));  // the second
    // Centre 50 plus radius 15 gives 65.
    EXPECT_TRUE(InkNear(shown, CVector(65, -40, 0))); // the circle's right side

    // The import counts as a single step, so one Undo removes all four figures.
    ASSERT_TRUE(Commands().Run(kIdEditUndo));
    EXPECT_EQ(Drawing()->GetFigureCount(), 0);
    EXPECT_FALSE(InkNear(Frame(), CVector(-60, 0, 0)));
    // Drops the modified mark the import set, so the document is not left as unsaved work when the
    // application closes.
    app.Document()->SetModifiedFlag(false);
}

TEST_F(CCadAppDxfTest, AFileWithAnErrorShowsOneMessageAndKeepsWhatCameBefore) {
    StartApp();
    const std::string path =
        WriteTestFile("broken.dxf", kEntities + LineOn("0", "-100", "0", "100", "0") + Lines({"0", "ENDSEC"}) +
                                Lines({"0", "ENDSEC"}) + kEntities + LineOn("0", "0", "-80", "0", "80") + kEnd);
    ImportDxf(path);
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0], "DXF: syntax error, unexpected SECTION_END at line 23. What came before it was imported.");
    EXPECT_EQ(Drawing()->GetFigureCount(), 1);
    EXPECT_TRUE(InkNear(Frame(), CVector(-60, 0, 0)));
    // This point would be on the upright line that follows the error.
    EXPECT_FALSE(InkNear(Frame(), CVector(0, -50, 0)));
    app.Document()->SetModifiedFlag(false);
}

TEST_F(CCadAppDxfTest, StartedOnADxfFileTheProgramShowsItUntitled) {
    const std::string path = WriteTestFile("start.dxf", kPlan);
    // InitInstance is called here instead of StartApp because the file has to be handed over at
    // start-up; the frame then has to be sized and shown by the test itself.
    ASSERT_TRUE(app.InitInstance({path}));
    app.MainFrame()->resize(900, 700);
    app.MainFrame()->show();
    QApplication::processEvents();
    EXPECT_TRUE(boxes.empty());
    // The file is imported, not opened as the document's own, so there is no path that a Save
    // could write the drawing back to.
    EXPECT_TRUE(app.Document()->PathName().empty());
    // Its figures are not saved yet.
    EXPECT_EQ(app.MainFrame()->windowTitle(), QStringLiteral("Untitled* - OrvoCAD"));
    EXPECT_EQ(Drawing()->GetFigureCount(), 4);
    EXPECT_TRUE(InkNear(Frame(), CVector(-60, 0, 0)));
    app.Document()->SetModifiedFlag(false);
}

TEST_F(CCadAppDxfTest, TheProgramsDxfLibrariesJoinTheTreeAtStartUp) {
    const std::string program = folder.File("program");
    std::filesystem::create_directories(program + "/Library");
    // Holds two blocks, Arrow with two lines and Cross with one, and Cross gives no base point.
    // The loose line under ENTITIES is there to show that a library adds only its blocks and draws
    // nothing.
    const std::string library =
        Lines({"0", "SECTION", "2", "BLOCKS", "0", "BLOCK", "8", "0", "2", "Arrow", "10", "0", "20", "0"}) +
        LineOn("0", "0", "0", "10", "0") + LineOn("0", "10", "0", "7", "2") + Lines({"0", "ENDBLK", "8", "0"}) +
        Lines({"0", "BLOCK", "8", "0", "2", "Cross"}) + LineOn("0", "-1", "0", "1", "0") +
        Lines({"0", "ENDBLK", "8", "0", "0", "ENDSEC"}) + kEntities + LineOn("0", "0", "0", "5", "5") + kEnd;
    std::string error;
    ASSERT_TRUE(WriteFileAtomically(program + "/Library/Signs.dxf", library.data(), library.size(), error));
    // A .dxf in the current folder is never read.
    SetProgramFolderForTests(program);
    StartApp();
    SetProgramFolderForTests(std::string());

    EXPECT_EQ(Drawing()->GetFigureCount(), 0);
    // Loading libraries is not something the user did, so it must leave no step to undo.
    EXPECT_TRUE(Drawing()->m_undoNames.empty());
    ASSERT_EQ(Drawing()->m_memoryBlocks.size(), 2u);
    EXPECT_EQ(Drawing()->m_memoryBlocks[0]->ChildCount(), 2);
    LibraryTreeControl* tree = app.MainFrame()->LibraryBar()->Tree();
    ASSERT_NE(tree, nullptr);
    std::vector<std::string> local;
    // Walks three levels: the roots, the libraries under the local root, and the blocks under each
    // library. An item of 0 as the parent asks for the roots, and 0 as a result ends a level. Each
    // library becomes one text such as "Signs: Arrow Cross".
    for (LibraryTreeItem root = tree->FirstChild(0); root != 0; root = tree->NextSibling(root)) {
        if (tree->ItemText(root) != kLocalBlocksRoot) continue;
        for (LibraryTreeItem node = tree->FirstChild(root); node != 0; node = tree->NextSibling(node)) {
            std::string line = tree->ItemText(node) + ":";
            for (LibraryTreeItem item = tree->FirstChild(node); item != 0; item = tree->NextSibling(item))
                line += " " + tree->ItemText(item);
            local.push_back(line);
        }
    }
    // Searched for instead of compared with the whole list, so other libraries may stand beside
    // it.
    EXPECT_NE(std::find(local.begin(), local.end(), "Signs: Arrow Cross"), local.end());
    EXPECT_FALSE(app.Document()->IsModified());
}

TEST_F(CCadAppDxfTest, WhatAnImportPassedOverIsToldOnTheStatusBar) {
    StartApp();
    const std::string path =
        WriteTestFile("points.dxf", kEntities + LineOn("0", "-100", "0", "100", "0") +
                                        Lines({"0", "POINT", "8", "0", "10", "1", "20", "1", "0", "POINT", "8", "0",
                                               "10", "2", "20", "2"}) +
                                        kEnd);
    ImportDxf(path);
    // An entity type the import does not take is no error: no message box appears, the line still
    // arrives, and the two points are added up under their type name.
    EXPECT_TRUE(boxes.empty());
    EXPECT_EQ(Drawing()->GetFigureCount(), 1);
    EXPECT_EQ(app.MainFrame()->statusBar()->currentMessage().toStdString(),
              "Imported points.dxf (skipped: 2 POINT).");
    app.Document()->SetModifiedFlag(false);
}

TEST_F(CCadAppDxfTest, AnImportStoppedAtABoundLeavesLayersBlocksAndListsAsTheyWere) {
    StartApp();
    // The layer, text style and block all come before the INSERT, so they have been read by the
    // time it asks for 1000000 columns by 1000000 rows. That makes the test show that they are
    // taken back again, not merely that they were never reached.
    const std::string path = WriteTestFile(
        "huge.dxf",
        Lines({"0", "SECTION", "2", "TABLES", "0", "TABLE", "2", "LAYER", "0", "LAYER", "2", "Extra", "70", "0", "62",
               "3", "0", "ENDTAB", "0", "TABLE", "2", "STYLE", "0", "STYLE", "100", "AcDbTextStyleTableRecord", "2",
               "Big", "3", "big.ttf", "40", "9", "0", "ENDTAB", "0", "ENDSEC", "0", "SECTION", "2", "BLOCKS", "0",
               "BLOCK", "8", "0", "2", "Cell", "10", "0", "20", "0"}) +
            LineOn("Inside", "0", "0", "1", "1") + Lines({"0", "ENDBLK", "8", "0", "0", "ENDSEC"}) + kEntities +
            LineOn("Walls", "0", "0", "5", "5") +
            Lines({"0", "INSERT", "8", "0", "100", "AcDbEntity", "100", "AcDbBlockReference", "2", "Cell", "70",
                   "1000000", "71", "1000000"}) +
            kEnd);
    CDraw& drawing = *Drawing();
    // Copied by value, as a reference would follow the import's changes and compare equal to
    // itself.
    const std::vector<LayerRecord> layers = drawing.m_layers;
    const std::string current = drawing.GetCurrentLayer();
    const std::size_t styles = drawing.m_textStyles.size();
    const std::size_t blocks = drawing.m_memoryBlocks.size();
    const int rows = app.MainFrame()->LayerList().GetItemCount();
    // Lists what the tree shows under the in-memory root. It is called before and after the
    // import, so a tree that was refreshed with the refused block would be noticed even if the
    // drawing itself is right.
    const auto memoryItems = [this] {
        std::vector<std::string> items;
        LibraryTreeControl* tree = app.MainFrame()->LibraryBar()->Tree();
        for (LibraryTreeItem root = tree->FirstChild(0); root != 0; root = tree->NextSibling(root))
            if (tree->ItemText(root) == kInMemoryBlocksRoot)
                for (LibraryTreeItem item = tree->FirstChild(root); item != 0; item = tree->NextSibling(item))
                    items.push_back(tree->ItemText(item));
        return items;
    };
    const std::vector<std::string> items = memoryItems();

    ImportDxf(path);
    ASSERT_EQ(boxes.size(), 1u);
    // Unlike a syntax error, which keeps what came before it, crossing this bound discards the
    // whole import.
    EXPECT_EQ(boxes[0], "DXF: the import stopped: an INSERT of \"Cell\" places more than 100000 copies; nothing was "
                        "imported.");
    EXPECT_EQ(drawing.GetFigureCount(), 0);
    EXPECT_TRUE(drawing.m_undoNames.empty());
    // The sizes must match before the loop, which indexes both lists by the length of the old one.
    ASSERT_EQ(drawing.m_layers.size(), layers.size());
    for (std::size_t i = 0; i < layers.size(); ++i)
        EXPECT_EQ(drawing.m_layers[i].name, layers[i].name);
    EXPECT_EQ(drawing.GetCurrentLayer(), current);
    EXPECT_EQ(drawing.m_textStyles.size(), styles);
    EXPECT_EQ(drawing.m_memoryBlocks.size(), blocks);
    EXPECT_EQ(app.MainFrame()->LayerList().GetItemCount(), rows);
    EXPECT_EQ(memoryItems(), items);
    EXPECT_FALSE(app.Document()->IsModified());
}
