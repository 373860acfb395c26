// The library bar and File > Import as a user meets them on the real main
// frame: the bar shown by its command with the libraries of the user folder,
// an item dragged from the tree and dropped on the view, Undo, the classic
// commands on the bar's strip, and a drawing merged through the Import dialog.

#include "app/CCadApp.h"

#include "app/CCadDoc.h"
#include "app/CMainFrame.h"
#include "app/app_fixture.h"
#include "drawing/CDraw.h"
#include "drawing/file/LibraryFiles.h"
#include "figures/lines/CRectangle.h"
#include "platform/app_folders.h"
#include "platform/bytes.h"
#include "platform/commands/command_ids.h"
#include "platform/commands/commands.h"
#include "platform/commands/control_ids.h"
#include "platform/file_io.h"
#include "ui/CLibdialog.h"
#include "view/CCadView.h"

#include <QAction>
#include <QApplication>
#include <QDropEvent>
#include <QMimeData>
#include <QTest>
#include <QToolBar>
#include <cstdlib>
#include <filesystem>

namespace {

class LibraryBarTest : public ShellFixture {
protected:
    void SetUp() override {
        ShellFixture::SetUp();
        const std::string user = folder.File("library");
        std::filesystem::create_directories(user);
        ::setenv("ORVOCAD_USER_LIBRARY_DIR", user.c_str(), 1);
        // Kitchen: a 40 x 20 table named "Table" and a chair.
        CDraw writer;
        CRectangle table(CVector(0, 0, 0), CVector(40, 20, 0));
        table.SetName("Table");
        CRectangle chair(CVector(0, 0, 0), CVector(8, 8, 0));
        chair.SetName("Chair");
        ByteWriter file;
        ASSERT_TRUE(writer.WriteLibrary(nullptr, file, {&table, &chair}));
        std::string error;
        ASSERT_TRUE(WriteFileAtomically(user + "/Kitchen.ovd", file.Data(), error));
        // The program's own DXF library: one block, "Sink".
        const std::string program = folder.File("program");
        std::filesystem::create_directories(program + "/Library");
        const std::string sink = "0\nSECTION\n2\nBLOCKS\n0\nBLOCK\n8\n0\n2\nSink\n10\n0\n20\n0\n"
                                 "0\nLINE\n8\n0\n10\n0\n20\n0\n11\n6\n21\n4\n0\nENDBLK\n8\n0\n0\nENDSEC\n0\nEOF\n";
        ASSERT_TRUE(WriteFileAtomically(program + "/Library/Bathroom.dxf", sink.data(), sink.size(), error));
        SetProgramFolderForTests(program);

        ASSERT_TRUE(app.InitInstance({}));
        app.MainFrame()->resize(900, 700);
        app.MainFrame()->show();
        QApplication::processEvents();
    }
    void TearDown() override {
        ::unsetenv("ORVOCAD_USER_LIBRARY_DIR");
        SetProgramFolderForTests("");
        ShellFixture::TearDown();
    }
    CDraw* Drawing() { return app.Document()->Drawing(); }
    LibraryTreeWidget* Tree() { return app.MainFrame()->LibraryBar()->Tree(); }
    QTreeWidgetItem* Child(QTreeWidgetItem* parent, const QString& text) {
        for (int i = 0; i < parent->childCount(); ++i)
            if (parent->child(i)->text(0) == text) return parent->child(i);
        return nullptr;
    }
    // The tree's own drag data of the item, dropped on the view at the point
    // with Shift held (which asks for a move); the view answers with a copy.
    void DropOnView(QTreeWidgetItem* item, QPoint at) {
        std::unique_ptr<QMimeData> data(TreeMime(item));
        ASSERT_NE(data, nullptr);
        QWidget* target = app.View()->viewport();
        const Qt::DropActions offered = Qt::CopyAction | Qt::MoveAction;
        QDragEnterEvent enter(at, offered, data.get(), Qt::LeftButton, Qt::ShiftModifier);
        QApplication::sendEvent(target, &enter);
        ASSERT_TRUE(enter.isAccepted());
        QDropEvent drop(QPointF(at), offered, data.get(), Qt::LeftButton, Qt::ShiftModifier);
        QApplication::sendEvent(target, &drop);
        EXPECT_TRUE(drop.isAccepted());
        EXPECT_EQ(drop.dropAction(), Qt::CopyAction);
        QApplication::processEvents();
    }
    QMimeData* TreeMime(QTreeWidgetItem* item) {
        // What a drag of the item carries (the tree's own mime data).
        Tree()->setCurrentItem(item);
        return Tree()->model()->mimeData({Tree()->currentIndex()});
    }

    CCadApp app;
};

} // namespace

TEST_F(LibraryBarTest, LibraryCommandShowsTheTreeWithTheUsersLibraries) {
    CLibdialog* bar = app.MainFrame()->LibraryBar();
    EXPECT_FALSE(bar->isVisible());
    ASSERT_EQ(Tree()->topLevelItemCount(), 3); // filled while hidden
    ASSERT_TRUE(Commands().Run(kIdToolbarLibrary));
    QApplication::processEvents();
    EXPECT_TRUE(bar->isVisible());
    EXPECT_EQ(bar->objectName(), QString::number(kDockLibraryBar));
    EXPECT_EQ(Tree()->objectName(), QString::number(kLibraryBarTree));
    EXPECT_EQ(Tree()->topLevelItem(0)->text(0), "In Memory Blocks");
    EXPECT_EQ(Tree()->topLevelItem(1)->text(0), "Local Blocks");
    EXPECT_EQ(Tree()->topLevelItem(2)->text(0), "Remote Blocks");
    // The program's DXF libraries come first, each listing its own blocks.
    QTreeWidgetItem* local = Tree()->topLevelItem(1);
    ASSERT_EQ(local->childCount(), 2);
    EXPECT_EQ(local->child(0)->text(0), "Bathroom");
    ASSERT_EQ(local->child(0)->childCount(), 1);
    EXPECT_EQ(local->child(0)->child(0)->text(0), "Sink");
    ASSERT_EQ(Tree()->topLevelItem(0)->childCount(), 1);
    EXPECT_EQ(Tree()->topLevelItem(0)->child(0)->text(0), "Sink");
    QTreeWidgetItem* kitchen = local->child(1);
    EXPECT_EQ(kitchen->text(0), "Kitchen");
    ASSERT_EQ(kitchen->childCount(), 2);
    EXPECT_EQ(kitchen->child(0)->text(0), "Table");
    EXPECT_EQ(kitchen->child(1)->text(0), "Chair");
    // The rail's command hides it again.
    ASSERT_TRUE(Commands().Run(kIdLibrary));
    QApplication::processEvents();
    EXPECT_FALSE(bar->isVisible());
}

TEST_F(LibraryBarTest, DroppedItemLandsWhereItIsDroppedSelectedAndUndoRemovesIt) {
    ASSERT_TRUE(Commands().Run(kIdToolbarLibrary));
    QApplication::processEvents();
    QTreeWidgetItem* kitchen = Child(Tree()->topLevelItem(1), "Kitchen");
    ASSERT_NE(kitchen, nullptr);
    // A library node carries nothing to drop, and items are only copied out.
    EXPECT_EQ(TreeMime(kitchen), nullptr);
    EXPECT_EQ(Tree()->model()->supportedDragActions(), Qt::CopyAction);

    const QPoint at(300, 250);
    DropOnView(kitchen->child(0), at);
    ASSERT_EQ(Drawing()->GetFigureCount(), 1);
    CFigure* table = Drawing()->GetFigure(0);
    EXPECT_EQ(table->GetName(), "Table");
    EXPECT_EQ(Drawing()->m_selection, std::vector<CFigure*>{table});
    EXPECT_EQ(kitchen->childCount(), 2);
    const CPoint centre = app.View()->WorldToClient(table->GetCenter());
    EXPECT_NEAR(centre.x, at.x(), 2);
    EXPECT_NEAR(centre.y, at.y(), 2);
    EXPECT_EQ(app.View()->GetTool(), ViewTool::Select);
    EXPECT_TRUE(app.Document()->IsModified());

    // The presented frame shows it there.
    Drawing()->m_dirty = true;
    app.View()->InvalidateAll();
    app.View()->viewport()->repaint();
    QApplication::processEvents();
    const QImage frame = app.View()->PresentedFrame();
    const CPoint corner = app.View()->WorldToClient(CVector(table->GetCenter().x - 20, table->GetCenter().y + 10, 0));
    bool ink = false;
    for (int dy = -2; dy <= 2; ++dy)
        for (int dx = -2; dx <= 2; ++dx)
            ink = ink || qGray(frame.pixel(corner.x + dx, corner.y + dy)) < 200;
    EXPECT_TRUE(ink);

    app.View()->setFocus();
    app.MainFrame()->UpdatePass(); // the idle update pass enables Undo
    const std::size_t undo = Drawing()->m_undoNames.size();
    QTest::keyClick(app.View(), Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(Drawing()->m_undoNames.size(), undo - 1);
    EXPECT_EQ(Drawing()->GetFigureCount(), 0);
    app.Document()->SetModifiedFlag(false);
}

TEST_F(LibraryBarTest, ImportMergesADrawingThroughTheDialog) {
    CDraw source;
    source.AddOwnedFigure(std::make_unique<CRectangle>(CVector(0, 0, 0), CVector(10, 10, 0)));
    source.AddOwnedFigure(std::make_unique<CRectangle>(CVector(20, 0, 0), CVector(30, 10, 0)));
    LayerRecord walls;
    walls.name = "Walls";
    source.m_layers.push_back(walls);
    ByteWriter file;
    ASSERT_TRUE(source.WriteDrawing(nullptr, file));
    std::string error;
    const std::string path = folder.File("parts.ovd");
    ASSERT_TRUE(WriteFileAtomically(path, file.Data(), error));
    // Ids go on from the drawing's count (the program library's block took one for its line).
    const int ids = int(Drawing()->m_nameCounter);
    Drawing()->AddOwnedFigure(std::make_unique<CRectangle>(CVector(-50, 0, 0), CVector(-40, 10, 0)));

    EXPECT_TRUE(CommandEnabled(kIdFileImport));
    openName = path;
    ASSERT_TRUE(Commands().Run(kIdFileImport));
    EXPECT_TRUE(boxes.empty());
    ASSERT_EQ(Drawing()->GetFigureCount(), 3);
    EXPECT_EQ(Drawing()->GetFigure(2)->GetId(), std::to_string(ids + 2));
    // The layer bar lists the merged file's layers.
    LayerListModel& rows = app.MainFrame()->LayerList();
    ASSERT_EQ(rows.GetItemCount(), int(Drawing()->m_layers.size()));
    bool listed = false;
    for (int i = 0; i < rows.GetItemCount(); ++i)
        listed = listed || rows.GetItemText(i) == "Walls";
    EXPECT_TRUE(listed);

    // A cut file: one message and the drawing as it was.
    ASSERT_TRUE(WriteFileAtomically(path, std::vector<std::uint8_t>(file.Data().begin(), file.Data().begin() + 300),
                                    error));
    ASSERT_TRUE(Commands().Run(kIdFileImport));
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0], "\"parts.ovd\" could not be read.");
    EXPECT_EQ(Drawing()->GetFigureCount(), 3);

    // The bitmap entry reads nothing; the SVG entry reads the drawing file as
    // SVG, finds no element in it, adds nothing and says so.
    int entry = 3;
    SetOpenFileFilterAnswerer([&](const OpenFileRequest& request, std::string& chosen, int& index) {
        EXPECT_EQ(request.filters.size(), 4u);
        EXPECT_EQ(request.filters[0].description, "OrvoCad Files(*.ovd)");
        chosen = path;
        index = entry;
        return true;
    });
    ASSERT_TRUE(Commands().Run(kIdFileImport));
    EXPECT_EQ(boxes.size(), 1u);
    entry = 4;
    ASSERT_TRUE(Commands().Run(kIdFileImport));
    ASSERT_EQ(boxes.size(), 2u);
    EXPECT_EQ(boxes[1], "Nothing was imported from parts.ovd.");
    EXPECT_EQ(Drawing()->GetFigureCount(), 3);
    SetOpenFileFilterAnswerer(nullptr);
    app.Document()->SetModifiedFlag(false);
}

TEST_F(LibraryBarTest, StripCommandsAddHighlightedBlocksToAClassicLibrary) {
    // No classic library in the program folder: the item is listed only.
    SetProgramFolderForTests(folder.File("program"));
    std::filesystem::create_directories(folder.File("program"));
    auto block = std::make_unique<CLibS>("Oven");
    CRectangle part(CVector(0, 0, 0), CVector(5, 5, 0));
    block->AddChild(&part);
    CFigure* oven = Drawing()->AddOwnedFigure(std::move(block));
    oven->MarkHighlighted();
    QTreeWidgetItem* kitchen = Child(Tree()->topLevelItem(1), "Kitchen");
    ASSERT_NE(kitchen, nullptr);
    Tree()->setCurrentItem(kitchen);
    QWidget* strip = app.MainFrame()->LibraryBar()->Strip();
    EXPECT_EQ(strip->objectName(), QString::number(kLibraryBarStrip));
    QAction* add = strip->findChild<QAction*>(QString::number(kLibraryBarAdd));
    ASSERT_NE(add, nullptr);
    add->trigger();
    EXPECT_EQ(kitchen->childCount(), 3);
    EXPECT_EQ(kitchen->child(2)->text(0), "Oven");
    EXPECT_TRUE(boxes.empty());
    SetProgramFolderForTests("");
    app.Document()->SetModifiedFlag(false);
}

TEST_F(LibraryBarTest, ADroppedItemIsTheOnlyFigureSelected) {
    auto* before = new CRectangle(CVector(-200, 0, 0), CVector(-150, 50, 0));
    Drawing()->AddFigure(before);
    before->Refresh();
    {
        auto dc = app.View()->GetPreparedDC();
        Drawing()->SelectFigures({before}, dc.get());
    }
    ASSERT_EQ(Drawing()->m_selection, std::vector<CFigure*>{before});
    QTreeWidgetItem* kitchen = Child(Tree()->topLevelItem(1), "Kitchen");
    ASSERT_NE(kitchen, nullptr);
    DropOnView(kitchen->child(0), QPoint(300, 250));
    ASSERT_EQ(Drawing()->GetFigureCount(), 2);
    EXPECT_EQ(Drawing()->m_selection, std::vector<CFigure*>{Drawing()->GetFigure(1)});
    EXPECT_FALSE(before->IsSelected());
    app.Document()->SetModifiedFlag(false);
}
