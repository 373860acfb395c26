// The library grid as a user meets it on the real frame: previews of the
// items, an item dragged from a cell onto the view (in, out and in again,
// released inside or outside, or released as the first event over the
// view), a double-click, the self-tests' whole drag, and Undo after a drop.

#include "ui/panel/CModernPanel.h"

#include "figures/blocks/CLibS.h"
#include "figures/lines/CLine.h"
#include "platform/app_folders.h"
#include "platform/bytes.h"
#include "platform/format.h"
#include "ui/UiPaint.h"
#include "ui/UiTheme.h"
#include "ui/panel/panel_app.h"

#include <QMouseEvent>
#include <QPainter>
#include <QWheelEvent>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <functional>

namespace {

// Writes a library file of the figures (named) into the folder.
void WriteLibrary(const std::string& path, const std::vector<CFigure*>& items) {
    CDraw writer;
    ByteWriter file;
    ASSERT_TRUE(writer.WriteLibrary(nullptr, file, items));
    std::string error;
    ASSERT_TRUE(WriteFileAtomically(path, file.Data(), error)) << error;
}

// Writes a library of blocks of those names, each a rectangle growing with
// its place (grow wide per place), but "Empty", which holds nothing.
void WriteBlocks(const std::string& path, const std::vector<std::string>& names, double grow) {
    std::vector<std::unique_ptr<CFigure>> owned;
    std::vector<CFigure*> items;
    for (std::size_t i = 0; i < names.size(); ++i) {
        auto block = std::make_unique<CLibS>(names[i]);
        if (names[i] != "Empty") {
            CRectangle part(CVector(0, 0, 0), CVector(10 + double(i) * grow, 4 + 3.0 * double(i), 0));
            block->AddChild(&part);
        }
        items.push_back(block.get());
        owned.push_back(std::move(block));
    }
    WriteLibrary(path, items);
}

struct DrawingState {
    int figures = 0;
    std::size_t undo = 0;
    std::size_t mementos = 0;
    std::vector<std::string> layers;
    std::string currentLayer;
    std::vector<CFigure*> selection;
    bool modified = false;

    static DrawingState Of(CDraw* drawing) {
        DrawingState state;
        state.figures = drawing->GetFigureCount();
        state.undo = drawing->m_undoNames.size();
        state.mementos = drawing->m_undoMementos.size();
        for (const LayerRecord& layer : drawing->GetLayers())
            state.layers.push_back(layer.name);
        state.currentLayer = drawing->GetCurrentLayer();
        state.selection = drawing->m_selection;
        state.modified = drawing->m_modified;
        return state;
    }
    bool operator==(const DrawingState&) const = default;
};

} // namespace

class PanelDragTest : public PanelAppFixture {
protected:
    void SetUp() override {
        // Kitchen: a 40 x 20 table and an 8 x 8 chair; Lines: one flat line
        // 100 long, and a table too. The program folder has no libraries.
        const std::string user = folder.File("library");
        std::filesystem::create_directories(user);
        ::setenv("ORVOCAD_USER_LIBRARY_DIR", user.c_str(), 1);
        CRectangle table(CVector(0, 0, 0), CVector(40, 20, 0));
        table.SetName("Table");
        CRectangle chair(CVector(0, 0, 0), CVector(8, 8, 0));
        chair.SetName("Chair");
        WriteLibrary(user + "/Kitchen.ovd", {&table, &chair});
        CLine flat(CVector(0, 0, 0), CVector(100, 0, 0));
        flat.SetName("Flat");
        CRectangle tall(CVector(0, 0, 0), CVector(10, 60, 0));
        tall.SetName("Table");
        WriteLibrary(user + "/Lines.ovd", {&flat, &tall});
        std::filesystem::create_directories(folder.File("program/Library"));
        SetProgramFolderForTests(folder.File("program"));
        SetDarkTheme(false);
        PanelAppFixture::SetUp();
        ShowLibrary("Kitchen");
    }
    void TearDown() override {
        ::unsetenv("ORVOCAD_USER_LIBRARY_DIR");
        SetProgramFolderForTests("");
        ResetUiTheme();
        PanelAppFixture::TearDown();
    }

    void ShowLibrary(const std::string& name) {
        panel->m_library = name;
        panel->m_repaintKey.clear();
        Idle();
        ASSERT_EQ(panel->m_library, name);
    }
    // The panel point over a view client point.
    CPoint OverView(CPoint client) {
        const QPoint at = panel->mapFromGlobal(View()->viewport()->mapToGlobal(QPoint(client.x, client.y)));
        return CPoint{at.x(), at.y()};
    }
    CPoint CellCentre(int k) {
        const CRect& r = panel->m_libraryCells.at(std::size_t(k));
        return CPoint{(r.left + r.right) / 2, (r.top + r.bottom) / 2};
    }
    // The mouse on the panel, which holds it from the press to the release.
    void PanelMouse(QEvent::Type type, CPoint p, Qt::MouseButtons buttons) {
        const QPointF local(p.x, p.y);
        QMouseEvent event(type, local, panel->mapToGlobal(local),
                          type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton, buttons, Qt::NoModifier);
        QApplication::sendEvent(panel, &event);
    }
    void Press(CPoint p) { PanelMouse(QEvent::MouseButtonPress, p, Qt::LeftButton); }
    void MoveTo(CPoint p) { PanelMouse(QEvent::MouseMove, p, Qt::LeftButton); }
    void Release(CPoint p) { PanelMouse(QEvent::MouseButtonRelease, p, Qt::NoButton); }
    void Wheel(CPoint p, int delta) {
        const QPointF local(p.x, p.y);
        QWheelEvent event(local, panel->mapToGlobal(local), QPoint(), QPoint(0, delta), Qt::NoButton, Qt::NoModifier,
                          Qt::NoScrollPhase, false);
        QApplication::sendEvent(panel, &event);
    }
    CPoint GridCentre() {
        const CRect& grid = panel->m_libraryGridRect;
        return CPoint{(grid.left + grid.right) / 2, (grid.top + grid.bottom) / 2};
    }
    CVector World(CPoint client) { return View()->ClientToWorld(client); }
    // The middle of the dragged table's right edge, 20 right of its centre.
    CVector RightEdge(CPoint client) {
        const CVector c = World(client);
        return CVector(c.x + 20, c.y, c.z);
    }
};

TEST_F(PanelDragTest, InOutAndInAgainLeavesOneCopyAtTheRelease) {
    ASSERT_EQ(panel->m_libraryItems, (std::vector<std::string>{"Table", "Chair"}));
    const DrawingState before = DrawingState::Of(Drawing());
    const CPoint a{200, 150}, b{420, 300};

    Press(CellCentre(0));
    EXPECT_TRUE(panel->m_libraryDragging);
    EXPECT_EQ(panel->m_dragItem, "Table");
    MoveTo(OverView(a));
    ASSERT_EQ(Count(), before.figures + 1);
    EXPECT_NE(panel->m_dragMark, nullptr);
    // Out of the view (over the panel): the block goes again, the drag goes on.
    MoveTo(CellCentre(1));
    EXPECT_EQ(DrawingState::Of(Drawing()), before);
    EXPECT_EQ(panel->m_dragMark, nullptr);
    EXPECT_TRUE(panel->m_libraryDragging);
    MoveTo(OverView(a));
    MoveTo(OverView(b));
    Release(OverView(b));

    ASSERT_EQ(Count(), before.figures + 1);
    EXPECT_FALSE(panel->m_libraryDragging);
    EXPECT_EQ(panel->m_dragMark, nullptr);
    EXPECT_EQ(panel->m_pressedLibraryItem, -1);
    EXPECT_TRUE(Drawing()->m_modified);
    CFigure* table = Figure(Count() - 1);
    EXPECT_EQ(table->GetName(), "Table");
    const CVector at = World(b), centre = table->GetCenter();
    EXPECT_NEAR(centre.x, at.x, 1e-6);
    EXPECT_NEAR(centre.y, at.y, 1e-6);
    // One step of undo: the insertion, not its moves.
    EXPECT_EQ(Drawing()->m_undoNames.size(), before.undo + 1);
    EXPECT_TRUE(Commands().Run(kIdEditUndo));
    EXPECT_EQ(Count(), before.figures);
}

TEST_F(PanelDragTest, AReleaseOutsideLeavesTheDrawingAsItWas) {
    // A selected rectangle on a second, current layer, saved: nothing may
    // move, lose its selection or look modified afterwards.
    LayerRecord extra;
    extra.name = "Furniture";
    Drawing()->m_layers.push_back(extra);
    Drawing()->m_currentLayer = extra;
    CFigure* box = SelectNewRectangle(-30, -30, -10, -10);
    const CVector boxCentre = box->GetCenter();
    Drawing()->m_modified = false;
    Idle();
    const DrawingState before = DrawingState::Of(Drawing());

    struct Case {
        const char* name;
        std::vector<CPoint> steps; // view client points, then the release off the view
    };
    const Case cases[] = {
        {"inserted, then out", {{200, 150}, {260, 200}}},
        {"never over the view", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Press(CellCentre(1));
        for (CPoint p : c.steps)
            MoveTo(OverView(p));
        MoveTo(CellCentre(0));
        Release(CellCentre(0));
        EXPECT_EQ(DrawingState::Of(Drawing()), before);
        EXPECT_NEAR(box->GetCenter().x, boxCentre.x, 1e-9);
        EXPECT_NEAR(box->GetCenter().y, boxCentre.y, 1e-9);
        EXPECT_FALSE(panel->m_libraryDragging);
    }
    // Released far outside the frame after an insertion: the same.
    Press(CellCentre(1));
    MoveTo(OverView(CPoint{200, 150}));
    Release(OverView(CPoint{-500, -500}));
    EXPECT_EQ(DrawingState::Of(Drawing()), before);
}

TEST_F(PanelDragTest, ANewDrawingDuringTheDragIsNotRolledBackToTheOldOnesMark) {
    LayerRecord extra;
    extra.name = "Furniture";
    Drawing()->m_layers.push_back(extra);
    Press(CellCentre(0));
    MoveTo(OverView(CPoint{200, 150}));
    ASSERT_NE(panel->m_dragMark, nullptr);
    // File New (not saved) while the button is held, then the block dragged
    // out again: the new drawing keeps its own layers and stays empty.
    answers.push_back(kAnswerNo);
    ASSERT_TRUE(Commands().Run(kIdFileNew));
    ASSERT_EQ(Count(), 0);
    const DrawingState fresh = DrawingState::Of(Drawing());
    MoveTo(CellCentre(1));
    EXPECT_EQ(DrawingState::Of(Drawing()), fresh);
    // Back over the view the item goes into the new drawing, as one step.
    MoveTo(OverView(CPoint{220, 170}));
    Release(OverView(CPoint{220, 170}));
    EXPECT_EQ(Count(), 1);
    EXPECT_EQ(Drawing()->m_undoNames.size(), fresh.undo + 1);
}

TEST_F(PanelDragTest, AReleaseThatIsTheFirstEventOverTheViewDropsInOneStep) {
    const int before = Count();
    const CPoint at{300, 220};
    Press(CellCentre(1));
    Release(OverView(at));
    ASSERT_EQ(Count(), before + 1);
    EXPECT_EQ(Figure(before)->GetName(), "Chair");
    EXPECT_NEAR(Figure(before)->GetCenter().x, World(at).x, 1e-6);
    EXPECT_NEAR(Figure(before)->GetCenter().y, World(at).y, 1e-6);
    EXPECT_TRUE(panel->m_repaintKey.empty() || !panel->m_libraryDragging);

    // The one-step drop on its own: true when the drawing gained figures.
    EXPECT_TRUE(panel->DropLibraryItem("Kitchen", "Table", at));
    EXPECT_FALSE(panel->DropLibraryItem("Kitchen", "Sofa", at));
    EXPECT_EQ(Count(), before + 2);
}

TEST_F(PanelDragTest, AnItemTheDrawingCannotMakeStaysPendingAndInsertsNothing) {
    const DrawingState before = DrawingState::Of(Drawing());
    // The library lost the item after the grid listed it.
    panel->m_libraryItems[0] = "Sofa";
    Press(CellCentre(0));
    EXPECT_EQ(panel->m_dragItem, "Sofa");
    MoveTo(OverView(CPoint{200, 150}));
    MoveTo(OverView(CPoint{220, 170}));
    EXPECT_TRUE(panel->m_libraryDragging);
    EXPECT_EQ(panel->m_dragMark, nullptr);
    Release(OverView(CPoint{220, 170}));
    EXPECT_EQ(DrawingState::Of(Drawing()), before);
}

TEST_F(PanelDragTest, APressAndReleaseOverThePanelChangeNothingAndADoubleClickDropsAtTheCentre) {
    const DrawingState before = DrawingState::Of(Drawing());
    Press(CellCentre(0));
    Release(CellCentre(0));
    EXPECT_EQ(DrawingState::Of(Drawing()), before);
    EXPECT_FALSE(panel->m_libraryDragging);

    // The double-click's first click started (and its release ended) a drag.
    Press(CellCentre(0));
    Release(CellCentre(0));
    PanelMouse(QEvent::MouseButtonDblClick, CellCentre(0), Qt::LeftButton);
    Release(CellCentre(0));
    ASSERT_EQ(Count(), before.figures + 1);
    const QRect area = View()->viewport()->rect();
    const CVector centre = World(CPoint{area.width() / 2, area.height() / 2});
    EXPECT_EQ(Figure(before.figures)->GetName(), "Table");
    EXPECT_NEAR(Figure(before.figures)->GetCenter().x, centre.x, 1e-6);
    EXPECT_NEAR(Figure(before.figures)->GetCenter().y, centre.y, 1e-6);
}

TEST_F(PanelDragTest, TheSelfTestDragStepsThroughItsPoints) {
    const DrawingState before = DrawingState::Of(Drawing());
    struct Probe {
        std::vector<int> steps;
        std::vector<int> counts;
        CDraw* drawing = nullptr;
    } probe;
    probe.drawing = Drawing();
    const auto step = [](void* user, int index) {
        auto* p = static_cast<Probe*>(user);
        p->steps.push_back(index);
        p->counts.push_back(p->drawing->GetFigureCount());
    };
    const std::vector<CPoint> path{{150, 120}, {200, 160}, {260, 210}};
    // Without the release the block is taken out again.
    panel->DragLibraryItemAlong("Kitchen", "Chair", path, false, step, &probe);
    EXPECT_EQ(probe.steps, (std::vector<int>{0, 1, 2}));
    EXPECT_EQ(probe.counts, (std::vector<int>(3, before.figures + 1)));
    EXPECT_EQ(DrawingState::Of(Drawing()), before);
    EXPECT_FALSE(panel->m_libraryDragging);

    panel->DragLibraryItemAlong("Kitchen", "Chair", path, true);
    ASSERT_EQ(Count(), before.figures + 1);
    EXPECT_NEAR(Figure(before.figures)->GetCenter().x, World(path.back()).x, 1e-6);
    // No points: nothing starts.
    panel->DragLibraryItemAlong("Kitchen", "Chair", {}, true);
    EXPECT_EQ(Count(), before.figures + 1);
    EXPECT_FALSE(panel->m_libraryDragging);
}

TEST_F(PanelDragTest, ADraggedItemShowsUnderTheCursorOnThePresentedFrameAndOneUndoRemovesIt) {
    const CPoint at{360, 260};
    const QImage empty = Frame();
    // Whether the frame differs from the empty drawing's within 2 pixels of
    // the drawing point.
    const auto changedNear = [&](const QImage& frame, const CVector& point) {
        const CPoint c = View()->WorldToClient(point);
        for (int dy = -2; dy <= 2; ++dy)
            for (int dx = -2; dx <= 2; ++dx) {
                const int x = c.x + dx, y = c.y + dy;
                if (x >= 0 && y >= 0 && x < frame.width() && y < frame.height() &&
                    frame.pixel(x, y) != empty.pixel(x, y))
                    return true;
            }
        return false;
    };
    Press(CellCentre(0));
    for (int k = 1; k <= 6; ++k)
        MoveTo(OverView(CPoint{at.x * k / 6, at.y * k / 6}));
    QApplication::processEvents();
    // The table's right edge lies 20 to the right of the cursor while it is
    // still being dragged, on the frame the view presented; not where the
    // drag went in.
    EXPECT_TRUE(changedNear(View()->PresentedFrame().copy(), RightEdge(at)));
    EXPECT_FALSE(changedNear(View()->PresentedFrame().copy(), RightEdge(CPoint{at.x / 6, at.y / 6})));
    Release(OverView(at));
    QApplication::processEvents();
    EXPECT_TRUE(changedNear(View()->PresentedFrame().copy(), RightEdge(at)));

    ASSERT_TRUE(Commands().Run(kIdEditUndo));
    QApplication::processEvents();
    EXPECT_FALSE(changedNear(View()->PresentedFrame().copy(), RightEdge(at)));
}

// ---- Previews ---------------------------------------------------------------------------

TEST_F(PanelDragTest, AFlatLineIsDrawnThroughTheMiddleRow) {
    const QImage* preview = panel->GetBlockPreview("Lines", "Flat");
    ASSERT_NE(preview, nullptr);
    EXPECT_EQ(preview->size(), QSize(128, 128));
    EXPECT_TRUE(preview->hasAlphaChannel());
    const QColor text = ToGdiColor(GetUiTheme().text);
    // From x 6 to 122 on the rows about 64; transparent elsewhere.
    for (int x : {8, 64, 120}) {
        const QColor c = preview->pixelColor(x, 64);
        EXPECT_EQ(c.alpha(), 255) << x;
        EXPECT_EQ(c.rgb() & 0xFFFFFF, text.rgb() & 0xFFFFFF) << x;
    }
    for (QPoint p : {QPoint(3, 64), QPoint(125, 64), QPoint(64, 60), QPoint(64, 68), QPoint(0, 0)})
        EXPECT_EQ(preview->pixelColor(p).alpha(), 0) << p.x() << "," << p.y();
}

TEST_F(PanelDragTest, PreviewsAreKeptPerLibraryItemAndTheme) {
    panel->m_previews.clear();
    const QImage* light = panel->GetBlockPreview("Kitchen", "Table");
    ASSERT_NE(light, nullptr);
    EXPECT_EQ(panel->GetBlockPreview("Kitchen", "Table"), light); // drawn once, then kept
    // The same name in another library is another picture (a tall table).
    const QImage* other = panel->GetBlockPreview("Lines", "Table");
    ASSERT_NE(other, nullptr);
    EXPECT_NE(*other, *light);

    SetDarkTheme(true);
    const QImage* dark = panel->GetBlockPreview("Kitchen", "Table");
    ASSERT_NE(dark, nullptr);
    EXPECT_NE(dark, light);
    // The first ink pixel along the middle row has each theme's text colour.
    const auto ink = [](const QImage* image) {
        for (int x = 0; x < 128; ++x)
            if (image->pixelColor(x, 64).alpha() == 255)
                return image->pixelColor(x, 64).rgb() & 0xFFFFFF;
        return 0u;
    };
    EXPECT_EQ(ink(dark), ToGdiColor(MakeUiTheme(true).text).rgb() & 0xFFFFFF);
    EXPECT_EQ(ink(light), ToGdiColor(MakeUiTheme(false).text).rgb() & 0xFFFFFF);
    SetDarkTheme(false);
    EXPECT_EQ(panel->GetBlockPreview("Kitchen", "Table"), light);
    EXPECT_EQ(panel->m_previews.count("Kitchen|Table|l"), 1u);
    EXPECT_EQ(panel->m_previews.count("Kitchen|Table|d"), 1u);
    EXPECT_EQ(panel->m_previews.count("Lines|Table|l"), 1u);
}

TEST_F(PanelDragTest, AnItemWithoutAFigureHasNoPreviewAndIsNotTriedAgain) {
    EXPECT_EQ(panel->GetBlockPreview("Kitchen", "Sofa"), nullptr);
    ASSERT_EQ(panel->m_previews.count("Kitchen|Sofa|l"), 1u);
    EXPECT_TRUE(panel->m_previews["Kitchen|Sofa|l"].isNull());
    // Even once the item exists, the failure stays remembered.
    CRectangle sofa(CVector(0, 0, 0), CVector(30, 10, 0));
    sofa.SetName("Sofa");
    CRectangle table(CVector(0, 0, 0), CVector(40, 20, 0));
    table.SetName("Table");
    WriteLibrary(folder.File("library/Kitchen.ovd"), {&table, &sofa});
    EXPECT_EQ(panel->GetBlockPreview("Kitchen", "Sofa"), nullptr);
}

TEST_F(PanelDragTest, TheGridPaintsThePreviewsOfItsCells) {
    panel->m_previews.clear();
    panel->repaint();
    EXPECT_EQ(panel->m_previews.count("Kitchen|Table|l"), 1u);
    EXPECT_EQ(panel->m_previews.count("Kitchen|Chair|l"), 1u);
    const QImage shown = panel->grab().toImage();
    // The chair is a square drawn in the dark text colour; without a preview
    // the cell shows only the light placeholder icon.
    const CRect& cell = panel->m_libraryCells.at(1);
    const int s = panel->Scale(6);
    const double ratio = shown.width() / double(panel->width());
    const int background = qGray(shown.pixel(int((cell.left + s) * ratio), int((cell.top + s) * ratio)));
    int inked = 0;
    for (int y = cell.top + s; y < cell.bottom - panel->Scale(22); ++y)
        for (int x = cell.left + s; x < cell.right - s; ++x)
            if (qGray(shown.pixel(int(x * ratio), int(y * ratio))) < background - 80)
                ++inked;
    EXPECT_GT(inked, 20);
}

// ---- The grid's kept cell pictures --------------------------------------------------------

// The panel's frame as its paint makes it, at a device pixel ratio: the
// window's colour, then the panel.
QImage PanelFrame(CModernPanel* panel, int ratio) {
    QImage image(panel->size() * ratio, QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(ratio);
    QPainter dc(&image);
    dc.fillRect(panel->rect(), ToGdiColor(GetUiTheme().window));
    panel->PaintBackground(dc);
    return image;
}

TEST_F(PanelDragTest, TheKeptCellPicturesPresentTheFramesThatPaintingEachCellGives) {
    // A library of a dozen items, one with a name too long for its cell and
    // one that makes no preview (an empty block), in a grid taller than its
    // box, so that scrolling leaves cells cut by the grid's edges.
    std::vector<std::string> names;
    for (int i = 0; i < 12; ++i)
        names.push_back(i == 5 ? "A name far too long for any cell of the grid" : i == 7 ? "Empty" : Format("Part %d", i));
    const std::string path = folder.File("library/Grid.ovd");
    WriteBlocks(path, names, 2);
    panel->RegisterLibrary("Grid", path);
    ASSERT_EQ(panel->m_libraryItems.size(), 12u);
    ASSERT_GT(panel->m_libraryCells.back().bottom, panel->m_libraryGridRect.bottom);

    const std::vector<std::pair<const char*, std::function<void()>>> steps = {
        {"plain", [] {}},
        {"hovered", [&] {
             PanelMouse(QEvent::MouseMove, CellCentre(1), Qt::NoButton);
             EXPECT_EQ(panel->m_hotLibrary, 1);
         }},
        {"hover moved on", [&] { PanelMouse(QEvent::MouseMove, CellCentre(4), Qt::NoButton); }},
        {"pressed", [&] {
             PanelMouse(QEvent::MouseButtonPress, CellCentre(0), Qt::LeftButton);
             EXPECT_EQ(panel->m_pressedLibraryItem, 0);
         }},
        {"released", [&] { PanelMouse(QEvent::MouseButtonRelease, CellCentre(0), Qt::NoButton); }},
        {"chooser hot", [&] {
             const CRect& box = panel->m_libraryBoxRect;
             PanelMouse(QEvent::MouseMove, CPoint{box.left + 5, box.top + 5}, Qt::NoButton);
         }},
        {"scrolled part of a row", [&] {
             Wheel(GridCentre(), -120);
             EXPECT_LT(panel->m_libraryCells.front().top, panel->m_libraryGridRect.top);
             EXPECT_GT(panel->m_libraryCells.front().bottom, panel->m_libraryGridRect.top);
         }},
        {"hovered while scrolled", [&] { PanelMouse(QEvent::MouseMove, CellCentre(3), Qt::NoButton); }},
        {"scrolled back", [&] { Wheel(GridCentre(), 120); }},
        {"library rewritten", [&] {
             WriteBlocks(path, names, 5);
             panel->RegisterLibrary("Grid", path);
         }},
        {"items in another order", [&] {
             std::reverse(panel->m_libraryItems.begin(), panel->m_libraryItems.end());
             panel->Layout();
         }},
        {"layers enough to scroll the panel, scrolled to its end", [&] {
             for (int i = 0; i < 12; ++i) {
                 LayerRecord layer;
                 layer.name = "L" + std::to_string(i);
                 Drawing()->m_layers.push_back(layer);
             }
             Idle();
             Wheel(CPoint{panel->m_layerHeaderRect.left + 5, panel->m_layerHeaderRect.top + 5}, -2400);
             EXPECT_GT(panel->m_scroll, 0);
         }},
        {"layers gone", [&] {
             Drawing()->m_layers.resize(Drawing()->m_layers.size() - 12);
             Idle();
             EXPECT_EQ(panel->m_scroll, 0);
         }},
        {"dark", [] { SetDarkTheme(true); }},
        {"hovered in the dark", [&] { PanelMouse(QEvent::MouseMove, CellCentre(7), Qt::NoButton); }},
        {"light again", [] { SetDarkTheme(false); }},
        {"left", [&] {
             QEvent leave(QEvent::Leave);
             QApplication::sendEvent(panel, &leave);
         }},
    };
    // At the frame's own pixel ratio through the real paint, and at 2; the
    // plain grid's pictures hold four times the pixels at 2.
    std::vector<std::size_t> plainBytes;
    for (const int ratio : {0, 2}) {
        const auto frame = [&] {
            if (ratio != 0)
                return PanelFrame(panel, ratio);
            panel->repaint();
            return panel->PresentedImage();
        };
        for (const auto& [name, step] : steps) {
            step();
            ASSERT_TRUE(panel->m_keepCellPictures);
            // First from the pictures kept since the step before, then from
            // pictures all made or checked this time.
            const QImage kept = frame(), again = frame();
            EXPECT_GT(panel->LibraryCellPictureBytes(), 0u) << name;
            if (std::string(name) == "plain")
                plainBytes.push_back(panel->LibraryCellPictureBytes());
            panel->m_keepCellPictures = false;
            const QImage direct = frame();
            panel->m_keepCellPictures = true;
            EXPECT_TRUE(kept == direct) << name << " at ratio " << ratio;
            EXPECT_TRUE(again == direct) << name << " at ratio " << ratio;
        }
        const auto empty = std::find(panel->m_libraryItems.begin(), panel->m_libraryItems.end(), "Empty");
        ASSERT_NE(empty, panel->m_libraryItems.end());
        EXPECT_EQ(panel->GetBlockPreview("Grid", "Empty"), nullptr);
    }
    const int own = int(panel->PresentedImage().devicePixelRatio());
    ASSERT_EQ(plainBytes.size(), 2u);
    EXPECT_EQ(plainBytes[1] * std::size_t(own * own), plainBytes[0] * 4);
}

TEST_F(PanelDragTest, CellsScrolledAwayLetTheirPicturesGo) {
    std::vector<std::string> names;
    for (int i = 0; i < 30; ++i)
        names.push_back(Format("Part %d", i));
    WriteBlocks(folder.File("library/Grid.ovd"), names, 0);
    panel->RegisterLibrary("Grid", folder.File("library/Grid.ovd"));
    const auto shown = [&] {
        const CRect& grid = panel->m_libraryGridRect;
        std::size_t count = 0;
        for (const CRect& cell : panel->m_libraryCells)
            count += cell.bottom >= grid.top && cell.top <= grid.bottom ? 1 : 0;
        return count;
    };
    panel->repaint();
    const std::size_t first = shown(), bytes = panel->LibraryCellPictureBytes();
    ASSERT_GT(first, 0u);
    ASSERT_EQ(bytes % first, 0u);
    const std::size_t each = bytes / first;
    // Down to the grid's end, a notch and a paint at a time.
    for (int notch = 0; notch < 30; ++notch) {
        Wheel(GridCentre(), -120);
        panel->repaint();
    }
    ASSERT_GT(panel->m_libraryScroll, 0);
    ASSERT_LT(shown(), panel->m_libraryCells.size());
    EXPECT_EQ(panel->LibraryCellPictureBytes(), each * shown());
}
