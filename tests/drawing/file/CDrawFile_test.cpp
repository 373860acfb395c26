/*
 * Checks that drawings written to memory or to a file read back as they were, and that damaged
 * input or a failed save changes nothing. Typically a test fills a CDraw, turns it into bytes with
 * Written and reads them into a fresh CDraw through a ByteReader. The layout tests step through
 * the bytes with fixed sizes, so a change of the file layout has to be carried through them. The
 * failure tests take an Observed snapshot before a read and compare it afterwards. The view, the
 * constraint serial counter, the shared centre and the write calls are global state, which tests
 * set, compare or reset around the step that uses them.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <typeinfo>
#include <vector>

#include "drawing/CDraw.h"
#include "drawing/drawing_figures.h"
#include "drawing/exchange/DxfImport.h"
#include "drawing/file/DrawingSections.h"
#include "figures/base/CFigure.h"
#include "figures/base/FigureTransformState.h"
#include "figures/blocks/CLibS.h"
#include "figures/blocks/FigureFactory.h"
#include "figures/constraints/CConstraint.h"
#include "figures/curves/CBezier.h"
#include "figures/images/CImage.h"
#include "figures/lines/CLine.h"
#include "figures/lines/CQLine.h"
#include "figures/lines/CRectangle.h"
#include "geometry/ViewState.h"
#include "mesh/CVertex.h"
#include "mesh/MeshHandOff.h"
#include "platform/bytes.h"
#include "platform/file_io.h"
#include "platform/message_box.h"
#include "support/failing_write_calls.h"
#include "support/temp_folder.h"
#include "drawing/file/DrawingFiles.h"
#include "geometry/images/CImageFile.h"
#include "geometry/strokes/StrokeRecipeData.h"

#include <filesystem>

namespace {

// A figure of a class the file has no type code for.
struct UncodedFigure : CFigure {
    // The name is all that sets this class apart. The writer finds no type code for it and has to
    // refuse the drawing, which gives the tests a failure that comes from the figure and not from
    // the disk.
    UncodedFigure() { m_className = "CNoSuchFigure"; }
};

// Copies four bytes in the machine's own order. Names of any length come before many values, so an
// offset need not be aligned and a cast pointer would not do. There is no range check: at + 4 must
// not pass the end.
std::int32_t I32At(const std::vector<std::uint8_t>& bytes, std::size_t at) {
    std::int32_t v = 0;
    std::memcpy(&v, bytes.data() + at, 4);
    return v;
}

// A drawing with a line, a rectangle and an orthogonal line, every section
// attribute set on some figure, a second layer and a distance constraint.
void Populate(CDraw& drawing) {
    drawing.AddFigure(new CLine(CVector(0, 0, 0), CVector(10, 5, 0)));
    drawing.AddFigure(new CRectangle(CVector(1, 1, 0), CVector(4, 6, 0)));
    auto* q = new CQLine();
    q->AddPoint(CVector(2, 2, 0));
    q->AddPoint(CVector(8, 2, 0));
    drawing.AddFigure(q);

    // These values land on figure 0, the line. They differ from the defaults that later tests look
    // for, such as fill rule 1 or hidden 1, so a section that was not read shows up.
    FigureSectionAttributes a;
    a.fillRule = 1;
    a.startHead = 2;
    a.endHead = 3;
    a.cmykFlags = 3;
    a.strokeCmyk = 0x11223344;
    a.fillCmyk = 0x55667788;
    a.hidden = 1;
    a.locked = 1;
    drawing.GetFigure(0)->SetSectionAttributes(a);
    drawing.GetFigure(1)->SetColorByLayer(2);

    LayerRecord walls;
    walls.name = "Walls";
    walls.order = 7;
    // Locked on purpose: the round trip test expects this layer to read back as not active.
    walls.locked = true;
    walls.colourIndex = 1;
    walls.colour = 0x00123456;
    drawing.m_layers.push_back(walls);
    drawing.m_pageSetup.paperCode = 8;
    drawing.m_pageSetup.paperWidth = 297.0;
    drawing.m_pageSetup.paperHeight = 420.0;

    CFigure* line = drawing.GetFigure(0);
    CFigure* rect = drawing.GetFigure(1);
    // The rectangle holds the constraint, with the line as its first partner. A failed assertion
    // leaves this helper alone, and the calling test goes on with a drawing that lacks the
    // constraint.
    ASSERT_TRUE(rect->AddDistanceConstraint({line, line->GetMesh().GetVertices().front()->m_id},
                                            {rect, rect->GetMesh().GetVertices().front()->m_id}, 12.5));
    ASSERT_EQ(rect->GetConstraints().size(), 1u);
    // The last byte, 0xE9, is not valid UTF-8 by itself, so the name comes back equal only if its
    // bytes are stored untouched.
    rect->GetConstraints()[0]->m_name = "gap\xE9";
}

// A write call that fails from its second call on (the first block went).
int g_writesLeft = 0;
long WriteThenFail(int fd, const void* data, std::size_t size) {
    // The counter holds the number of calls that may still succeed. With 1 the first call reaches
    // the real write and the second fails as on a full disk. It goes on falling below zero, so it
    // must be set again before each save.
    if (g_writesLeft-- > 0) return PosixWriteCalls().write(fd, data, size);
    errno = ENOSPC;
    return -1;
}

// A refused write is recorded as a test failure with the writer's own error, but the caller still
// goes on with what the writer holds.
std::vector<std::uint8_t> Written(CDraw& drawing) {
    ByteWriter w;
    EXPECT_TRUE(drawing.WriteDrawing(nullptr, w)) << w.Error();
    return w.Take();
}

// What must not change when a read fails.
struct Observed {
    // Takes in the drawing's counts and flags together with global values: the constraint serial,
    // the mesh file version and the camera zoom. Two snapshots can therefore differ without the
    // drawing having changed, so nothing else may touch those globals between them.
    explicit Observed(const CDraw& d)
        : figures(d.m_figureCount), undo(d.m_undoNames.size()), counter(d.m_nameCounter),
          created(d.m_createdCount), layers(d.m_layers.size()), layer(d.m_currentLayer.name),
          paper(d.m_pageSetup.paperCode), dirty(d.m_dirty), modified(d.m_modified),
          serial(ConstraintSerialCounter()), version(MeshHandOffState().fileVersion),
          zoom(GetCameraZoom().current) {}
    // Compares member by member. A new member joins the comparison by itself but must also be
    // filled in the constructor.
    bool operator==(const Observed&) const = default;
    int figures;
    std::size_t undo;
    int counter, created;
    std::size_t layers;
    std::string layer;
    int paper;
    bool dirty, modified;
    int serial, version;
    float zoom;
};

TEST(CDrawFile, EmptyDrawingLayout) {
    CDraw drawing;
    // Writing is expected to set the version to 2 itself; starting from 0 shows that it does.
    drawing.m_fileVersion = 0;
    const std::vector<std::uint8_t> bytes = Written(drawing);
    EXPECT_EQ(drawing.m_fileVersion, 2);
    // Version and figure count take 8 bytes and the camera 200. With no figures there is no table
    // between them, so the camera starts at byte 8.
    ASSERT_GT(bytes.size(), 8u + 200u);
    EXPECT_EQ(I32At(bytes, 0), 2);
    EXPECT_EQ(I32At(bytes, 4), 0);
    // Camera, then the current layer "Normal" and a list of one layer.
    std::size_t at = 8 + 200;
    EXPECT_EQ(I32At(bytes, at), 6);
    // Steps over one layer record: 4 bytes of name length, the 6 letters and 7 bytes of fixed
    // data. The next step skips the list's count as well, 4 more.
    at += 4 + 6 + 4 + 3;
    EXPECT_EQ(I32At(bytes, at), 1);
    at += 4 + 4 + 6 + 4 + 3;
    // Checks a tag and its count and moves on by 8 bytes. Each call starts where the last one
    // ended, so the calls must follow the order of the file.
    const auto tagAt = [&](const char* tag, int count) {
        EXPECT_EQ(std::string(reinterpret_cast<const char*>(bytes.data() + at), 4), tag);
        EXPECT_EQ(I32At(bytes, at + 4), count) << tag;
        at += 8;
    };
    tagAt("1SNC", 0);
    tagAt("1LRF", 0);
    tagAt("1SDH", 0);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(bytes.data() + at), 4), "1SGP");
    // The page set-up has no count behind its tag. The block size covers the tag too, so at is not
    // moved by 4 first.
    at += PrintSettings::kBlockSize;
    tagAt("1LCL", 1);
    // Its one entry, for the single layer, is 4 bytes long.
    at += 4;
    tagAt("1LYB", 0);
    tagAt("1YMC", 0);
    tagAt("1LHO", 0);
    tagAt("1KTS", 0);
    // Nothing may follow the last section: a new one has to be added to this walk.
    EXPECT_EQ(at, bytes.size());
}

TEST(CDrawFile, RoundTripKeepsRecordsSectionsAndConstraints) {
    CDraw source;
    Populate(source);
    const std::vector<std::uint8_t> bytes = Written(source);

    // Each table offset points at its record's type code; the first one
    // follows header, table and camera.
    std::size_t at = 8;
    std::vector<std::int32_t> offsets;
    for (int i = 0; i < 3; ++i) {
        offsets.push_back(I32At(bytes, at));
        // A table entry is the record's offset, the name's length, the name and the type code, so
        // 12 bytes plus the name. The code stands again at the start of the record, and the two
        // must agree.
        const std::int32_t nameLength = I32At(bytes, at + 4);
        const std::int32_t code = I32At(bytes, at + 8 + static_cast<std::size_t>(nameLength));
        EXPECT_EQ(I32At(bytes, static_cast<std::size_t>(offsets.back())), code);
        at += 12 + static_cast<std::size_t>(nameLength);
    }
    // After three entries at is the end of the table. The camera's 200 bytes follow, and the first
    // record comes straight after them.
    EXPECT_EQ(static_cast<std::size_t>(offsets[0]), at + 200);

    // The counter was raised when the source's constraint was made. Clearing it lets the check at
    // the end show that the read lifts it to the serial it found, so that a new constraint does
    // not get a serial already in use.
    ConstraintSerialCounter() = 0;
    CDraw target;
    const int counterBefore = target.m_nameCounter;
    ByteReader r(bytes);
    ASSERT_TRUE(target.ReadDrawing(nullptr, r)) << r.Error();
    ASSERT_EQ(target.m_figureCount, 3);
    EXPECT_EQ(MeshHandOffState().fileVersion, 2);
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(target.GetFigure(i)->GetClassName(), source.GetFigure(i)->GetClassName());
        const auto a = source.GetFigure(i)->GetVertexPositions();
        const auto b = target.GetFigure(i)->GetVertexPositions();
        ASSERT_EQ(a.size(), b.size());
        for (std::size_t k = 0; k < a.size(); ++k)
            EXPECT_TRUE(a[k].Equals(b[k]));
    }
    EXPECT_EQ(target.GetFigure(0)->GetSectionAttributes(), source.GetFigure(0)->GetSectionAttributes());
    EXPECT_EQ(target.GetFigure(1)->GetSectionAttributes().byLayerFlags, 2u);

    // "create" entries without clones, names and counters.
    ASSERT_EQ(target.m_undoNames.size(), 3u);
    // Opening a file leaves one undo entry for each figure, as if they had been added one by one.
    // There is no earlier state to return to, so the entries hold no snapshot.
    for (std::size_t i = 0; i < 3; ++i) {
        EXPECT_EQ(target.m_undoNames[i], "create");
        EXPECT_FALSE(target.m_undoMementos[i]->HasSnapshot());
        EXPECT_EQ(target.m_undoMementos[i]->GetFigure(), target.GetFigure(static_cast<int>(i)));
    }
    EXPECT_EQ(target.m_nameCounter, counterBefore + 3);
    EXPECT_EQ(target.m_createdCount, 3);
    EXPECT_TRUE(target.m_modified);
    EXPECT_TRUE(target.m_dirty);

    // Layers: a locked list layer reads back as not active; colours kept.
    ASSERT_EQ(target.m_layers.size(), 2u);
    EXPECT_EQ(target.m_layers[1].name, "Walls");
    EXPECT_EQ(target.m_layers[1].order, 7);
    EXPECT_FALSE(target.m_layers[1].active);
    EXPECT_EQ(target.m_layers[1].colour, 0x00123456u);
    EXPECT_TRUE(target.m_layers[0].active);
    EXPECT_EQ(target.m_pageSetup, source.m_pageSetup);

    // The distance constraint: same owner, serial, value, name and cache.
    const CConstraint& was = *source.GetFigure(1)->GetConstraints()[0];
    ASSERT_EQ(target.GetFigure(1)->GetConstraints().size(), 1u);
    const CConstraint& now = *target.GetFigure(1)->GetConstraints()[0];
    EXPECT_EQ(now.m_kind, kDistance);
    EXPECT_EQ(now.m_serial, was.m_serial);
    EXPECT_EQ(now.m_value, was.m_value);
    EXPECT_EQ(now.m_paramA, was.m_paramA);
    EXPECT_EQ(now.m_name, "gap\xE9");
    EXPECT_TRUE(now.m_lastA.Equals(was.m_lastA));
    // The partner must be the figure of the target drawing at the same index, not a link into the
    // source.
    EXPECT_EQ(now.GetFigureA(), target.GetFigure(0));
    EXPECT_EQ(ConstraintSerialCounter(), was.m_serial);

    // Written again and read once more, the file keeps its size (a line read
    // back gains its input points, so the first rewrite may be longer).
    const std::vector<std::uint8_t> again = Written(target);
    CDraw third;
    ByteReader r3(again);
    ASSERT_TRUE(third.ReadDrawing(nullptr, r3));
    // Sizes alone are compared here, and from the second save on.
    EXPECT_EQ(Written(third).size(), again.size());
}

// A drawing saved, opened, used and saved, and that save opened, used the
// same way and saved again: the saves from the first one compared on are the
// same bytes (a made drawing's own save may hold less than its reopened one).
TEST(CDrawFile, TheSaveOfAReopenedSaveIsTheSame) {
    struct Case {
        const char* what;
        std::function<void(CDraw&)> make;
        std::function<void(CDraw&)> use;
        // The save the later ones are compared with. At 0 the made drawing's own save counts too.
        // Zooming to fit changes the view that is saved, so that case starts at 1, the first save
        // made after zooming.
        int firstCompared;
    };
    std::string text;
    // DXF pairs of group code and value. The block's base point is 40,30 and its line starts
    // there, ending at 50,35. Inserted at 100,0 with the base taken off, the line runs from 100,0
    // to 110,5.
    for (const char* line : {"0", "SECTION", "2", "BLOCKS", "0", "BLOCK", "8", "0", "2", "B", "10", "40", "20", "30",
                             "0", "LINE", "8", "0", "10", "40", "20", "30", "11", "50", "21", "35", "0", "ENDBLK",
                             "0", "ENDSEC", "0", "SECTION", "2", "ENTITIES", "0", "INSERT", "8", "0", "2", "B", "10",
                             "100", "20", "0", "0", "ENDSEC", "0", "EOF"})
        text += std::string(line) + "\n";
    const Case cases[] = {
        {"an insert of a block based away from the origin",
         [&text](CDraw& drawing) {
             std::string messages;
             ASSERT_EQ(ImportDxf(drawing, nullptr, text, false, messages).result, 0) << messages;
         },
         [](CDraw&) {}, 0},
        {"zoomed to fit", [](CDraw& drawing) { drawing.AddFigure(new CLine(CVector(100, 20, 0), CVector(370, 95, 0))); },
         [](CDraw& drawing) { drawing.ZoomToFit(nullptr); }, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<std::uint8_t> saves[3];
        {
            // The inner scope ends the source drawing before any save is opened, so the reopened
            // ones have just the bytes to go by.
            CDraw source;
            c.make(source);
            saves[0] = Written(source);
        }
        for (int i = 1; i < 3; ++i) {
            CDraw opened;
            ByteReader r(saves[i - 1]);
            // Each round reads the save before it, so a change that adds up from save to save is
            // seen in the third.
            ASSERT_TRUE(opened.ReadDrawing(nullptr, r)) << r.Error();
            c.use(opened);
            saves[i] = Written(opened);
        }
        for (int i = c.firstCompared + 1; i < 3; ++i) {
            const std::vector<std::uint8_t>& before = saves[c.firstCompared];
            // Equal sizes come first, because the loop below indexes both saves with the same
            // position.
            ASSERT_EQ(before.size(), saves[i].size()) << "save " << i;
            for (std::size_t at = 0; at < before.size(); ++at)
                ASSERT_EQ(before[at], saves[i][at]) << "save " << i << ", byte " << at;
        }
    }
}

// The list layers reach the figures of their names as the drawing adopts
// them: the flags of the last list layer of the name, the colour of the
// first (which a by-layer stroke then shows); a figure on a layer the list
// does not hold keeps the record it was read with.
TEST(CDrawFile, FiguresTakeTheirListLayersFlagsAndColourOnRead) {
    // Figures 0 and 2 are on Walls and figure 1 on Roof, which the list leaves out. Figure 2 alone
    // takes its stroke colour by layer.
    CDraw source;
    LayerRecord own;
    own.name = "Walls";
    own.active = true;
    own.colour = 0x00111111;
    LayerRecord roof = own;
    roof.name = "Roof";
    for (const LayerRecord& layer : {own, roof, own}) {
        source.AddFigure(new CLine(CVector(0, 0, 0), CVector(10, 5, 0)));
        source.GetFigure(source.m_figureCount - 1)->SetLayer(layer);
    }
    source.GetFigure(2)->SetColorByLayer(1);
    // Two list layers share the name Walls. The first is locked with colour 0x123456, the second
    // unlocked with 0x654321, so the expected mix of unlocked and 0x123456 can come from neither
    // alone.
    LayerRecord first = own;
    first.locked = true;
    first.colour = 0x00123456;
    LayerRecord second = own;
    second.colour = 0x00654321;
    source.m_layers.push_back(first);
    source.m_layers.push_back(second);

    CDraw target;
    const std::vector<std::uint8_t> bytes = Written(source);
    ByteReader r(bytes);
    ASSERT_TRUE(target.ReadDrawing(nullptr, r)) << r.Error();
    ASSERT_EQ(target.m_figureCount, 3);
    for (int i : {0, 2}) {
        const LayerRecord& read = target.GetFigure(i)->GetLayerRef();
        EXPECT_EQ(read.name, "Walls") << i;
        EXPECT_FALSE(read.locked) << i;
        EXPECT_TRUE(read.active) << i;
        EXPECT_EQ(read.colour, 0x00123456u) << i;
    }
    // Both Walls figures receive the layer's colour in their record, but the stroke follows it
    // just where the by-layer flag is set.
    EXPECT_EQ(target.GetFigure(2)->GetColourSet().strokeCopy, 0x00123456u);
    EXPECT_NE(target.GetFigure(0)->GetColourSet().strokeCopy, 0x00123456u);
    // The record keeps no layer colour: the read one is the default.
    const LayerRecord& kept = target.GetFigure(1)->GetLayerRef();
    EXPECT_EQ(kept.name, "Roof");
    EXPECT_EQ(kept.colour, LayerRecord().colour);
    EXPECT_TRUE(kept.active);
}

// A read leaves the published centre at its last figure's, as adopting the
// figures one after another did; its plain lines hold their chains of points
// and make the meshes of the lines written when asked.
TEST(CDrawFile, AReadPublishesItsLastFiguresCentreAndLinesHoldTheirChains) {
    struct Case {
        const char* what;
        std::function<void(CDraw&)> add;
        // The centre of the last figure's box. The last line spans x 20 to 30 and y 2 to 12,
        // giving 25,7; the rectangle spans -6 to 2 and -2 to 10, giving -2,4.
        double x, y;
    };
    const Case cases[] = {
        {"lines",
         [](CDraw& drawing) {
             drawing.AddFigure(new CLine(CVector(0, 0, 0), CVector(10, 4, 0)));
             drawing.AddFigure(new CLine(std::vector<CVector>{{20, 2, 0}, {26, 9, 0}, {30, 12, 0}}));
         },
         25, 7},
        {"a rectangle last",
         [](CDraw& drawing) {
             drawing.AddFigure(new CLine(CVector(0, 0, 0), CVector(10, 4, 0)));
             drawing.AddFigure(new CRectangle(CVector(-6, -2, 0), CVector(2, 10, 0)));
         },
         -2, 4},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CDraw source;
        c.add(source);
        const std::vector<std::uint8_t> bytes = Written(source);
        // Making the source may already have left the right centre here. The value 99,99 fits
        // neither case, so a pass shows that the read set it.
        SharedCenter() = CVector(99, 99, 0);
        CDraw target;
        ByteReader r(bytes);
        ASSERT_TRUE(target.ReadDrawing(nullptr, r)) << r.Error();
        EXPECT_DOUBLE_EQ(SharedCenter().x, c.x);
        EXPECT_DOUBLE_EQ(SharedCenter().y, c.y);
        ASSERT_EQ(target.m_figureCount, source.m_figureCount);
        for (int i = 0; i < target.m_figureCount; ++i) {
            CFigure* read = target.GetFigure(i);
            CFigure* written = source.GetFigure(i);
            // Must come before GetMesh below, which makes the pending mesh. typeid asks for
            // exactly CLine, so a derived class is not held to this.
            if (typeid(*read) == typeid(CLine)) EXPECT_TRUE(read->IsMeshPending()) << i;
            EXPECT_EQ(read->GetMesh().VertexMap().size(), written->GetMesh().VertexMap().size()) << i;
            EXPECT_EQ(read->GetMesh().EdgeMap().size(), written->GetMesh().EdgeMap().size()) << i;
        }
    }
}

TEST(CDrawFile, EveryBuiltClassRoundTripsWithEverySectionAttribute) {
    CDraw source;
    source.AddFigure(new CLine(CVector(0, 0, 0), CVector(10, 5, 0)));
    source.AddFigure(new CRectangle(CVector(1, 1, 0), CVector(4, 6, 0)));
    auto* q = new CQLine();
    q->AddPoint(CVector(2, 2, 0));
    q->AddPoint(CVector(8, 2, 0));
    source.AddFigure(q);
    auto* curve = new CBezier();
    curve->controlPoints = {{0, 0, 0}, {10, 30, 0}, {20, 30, 0}, {30, 0, 0}};
    source.AddFigure(curve);
    auto* block = new CLibS("Door");
    CLine jamb(CVector(0, 0, 0), CVector(0, 20, 0));
    block->AddChild(&jamb);
    source.AddFigure(block);
    auto* image = new CImage();
    // Six pixels for 3 by 2, with full, partial and zero alpha among them.
    const std::uint32_t pixels[6] = {0xFFFF0000u, 0x8000FF00u, 0xFF0000FFu, 0, 0xFFFFFFFFu, 0x40102030u};
    image->SetPixels(3, 2, pixels);
    image->SetCorners(CVector(0, 0, 0), CVector(30, 20, 0));
    source.AddFigure(image);

    for (int i = 0; i < source.m_figureCount; ++i) {
        FigureSectionAttributes a;
        a.fillRule = 1;
        // Values change with the index so that attributes given to the wrong figure are noticed.
        // Start heads run 1, 2, 3 while end heads run 3, 2, 1, and hidden and locked take turns,
        // which also shows two fields swapped.
        a.startHead = 1 + i % 3;
        a.endHead = 3 - i % 3;
        a.cmykFlags = 1 + i % 3;
        a.strokeCmyk = 0x01020304u * static_cast<std::uint32_t>(i + 1);
        a.fillCmyk = 0x0A0B0C0Du + static_cast<std::uint32_t>(i);
        a.hidden = i % 2;
        a.locked = 1 - i % 2;
        source.GetFigure(i)->SetSectionAttributes(a);
    }
    const std::vector<std::uint8_t> bytes = Written(source);
    CDraw target;
    ByteReader r(bytes);
    ASSERT_TRUE(target.ReadDrawing(nullptr, r)) << r.Error();
    ASSERT_EQ(target.m_figureCount, source.m_figureCount);
    for (int i = 0; i < source.m_figureCount; ++i) {
        CFigure* was = source.GetFigure(i);
        CFigure* now = target.GetFigure(i);
        EXPECT_EQ(now->GetClassName(), was->GetClassName());
        EXPECT_EQ(now->GetSectionAttributes(), was->GetSectionAttributes()) << was->GetClassName();
        EXPECT_EQ(now->ChildCount(), was->ChildCount());
    }
}

TEST(CDrawFile, DamagedFilesFailWithOneErrorAndChangeNothing) {
    CDraw source;
    Populate(source);
    const std::vector<std::uint8_t> good = Written(source);
    // Returns a copy of the good file with one 32-bit value replaced. Offset 0 is the version, 4
    // the figure count, 8 the first record's offset and 12 the length of the first name.
    const auto with = [&](std::size_t at, std::int32_t value) {
        std::vector<std::uint8_t> bytes = good;
        std::memcpy(bytes.data() + at, &value, 4);
        return bytes;
    };
    const std::size_t firstRecord = static_cast<std::size_t>(I32At(good, 8));
    const struct {
        std::vector<std::uint8_t> bytes;
        // The wanted message in full. The first bytes of a DXF or SVG text read as a huge version
        // number, yet such a file must be reported as not a drawing and not as one from a newer
        // program.
        const char* error;
    } cases[] = {
        {with(0, 3), "was made by a newer OrvoCAD"},
        {with(0, -1), "is not an OrvoCAD drawing"},
        {with(4, -1), "is not an OrvoCAD drawing"},
        {with(4, 0x7FFFFFFF), "is not an OrvoCAD drawing"},
        {with(0, 3) = with(4, 0x7FFFFFFF), "is not an OrvoCAD drawing"},
        {with(12, -5), "could not be read"},
        {with(12, 0x7FFFFFF0), "could not be read"},
        {with(firstRecord, 11), "unknown figure type 11"},
        {with(firstRecord, 11), "unknown figure type 11"},
        {with(firstRecord, -1), "unknown figure type -1"},
        {{'0', '\n', 'S', 'E', 'C', 'T', 'I', 'O', 'N', '\n'}, "is not an OrvoCAD drawing"},
        {{'<', 's', 'v', 'g', ' ', 'x', 'm', 'l', 'n', 's'}, "is not an OrvoCAD drawing"},
        {{}, "is not an OrvoCAD drawing"},
    };
    for (const auto& c : cases) {
        CDraw target;
        const Observed before(target);
        ByteReader r(c.bytes);
        EXPECT_FALSE(target.ReadDrawing(nullptr, r));
        EXPECT_EQ(r.Error(), c.error);
        EXPECT_TRUE(Observed(target) == before) << c.error;
    }
}

TEST(CDrawFile, FileCutAtEveryByteReadsWholeOrNotAtAll) {
    CDraw source;
    Populate(source);
    const std::vector<std::uint8_t> good = Written(source);
    // The tolerant sections begin after the layer list; a cut before them fails.
    CDraw probe;
    bool sawSuccess = false;
    for (std::size_t size = 0; size < good.size(); ++size) {
        CDraw target;
        const ViewState view = GetViewState();
        const Observed before(target);
        // The reader is told of just the first size bytes, so running past the cut is an error
        // even though the rest is still in memory.
        ByteReader r(good.data(), size);
        if (target.ReadDrawing(nullptr, r)) {
            // From the first cut that reads, each longer one must read as well: the end of the
            // file may be missing, but a gap in what can be opened would mean a section is handled
            // wrongly. A cut that reads still has to give all 3 figures.
            sawSuccess = true;
            EXPECT_EQ(target.m_figureCount, 3);
            continue;
        }
        ASSERT_TRUE(Observed(target) == before) << size;
        // Observed keeps the zoom alone; this compares the whole view, which a failed read must
        // leave in place.
        EXPECT_TRUE(SameViewState(GetViewState(), view)) << size;
        EXPECT_FALSE(r.Error().empty());
        EXPECT_FALSE(sawSuccess) << "a longer cut failed after a shorter one read, at " << size;
    }
    EXPECT_TRUE(sawSuccess);
}

TEST(CDrawFile, WriterAndReaderRefusals) {
    CDraw drawing;
    drawing.AddFigure(new CLine(CVector(0, 0, 0), CVector(1, 1, 0)));
    drawing.AddFigure(new UncodedFigure());
    ByteWriter w;
    EXPECT_FALSE(drawing.WriteDrawing(nullptr, w));
    // The error has to name the class, so that the user can tell which figure cannot be stored.
    EXPECT_NE(w.Error().find("CNoSuchFigure"), std::string::npos) << w.Error();
    EXPECT_FALSE(drawing.WriteOlderDrawing(nullptr, w));

    CDraw full;
    full.AddFigure(new CLine(CVector(0, 0, 0), CVector(1, 1, 0)));
    CDraw empty;
    const std::vector<std::uint8_t> bytes = Written(empty);
    ByteReader r(bytes);
    // Reading is refused when the drawing already holds figures, even though the bytes are good;
    // the figure in it stays.
    EXPECT_FALSE(full.ReadDrawing(nullptr, r));
    EXPECT_EQ(full.m_figureCount, 1);
}

TEST(CDrawFile, SectionsKeepTheirTolerantRules) {
    CDraw source;
    Populate(source);
    std::vector<std::uint8_t> bytes = Written(source);
    // A damaged "1LCL" tag is given back: the figures keep default CMYK,
    // hide and lock flags, and the layers their colour numbers' colours.
    const auto find = [&](const char* tag) {
        for (std::size_t i = 0; i + 4 <= bytes.size(); ++i)
            if (std::memcmp(bytes.data() + i, tag, 4) == 0) return i;
        return bytes.size();
    };
    // One changed letter makes the tag unknown. The sections before it have been read by then;
    // those that follow are not reached.
    bytes[find("1LCL")] = 'X';
    CDraw target;
    ByteReader r(bytes);
    ASSERT_TRUE(target.ReadDrawing(nullptr, r)) << r.Error();
    const FigureSectionAttributes a = target.GetFigure(0)->GetSectionAttributes();
    // Fill rule and heads stand ahead of the layer colours in the file and survive. The CMYK and
    // hidden values come after and fall back to 0.
    EXPECT_EQ(a.fillRule, 1u);
    EXPECT_EQ(a.startHead, 2);
    EXPECT_EQ(a.cmykFlags, 0u);
    EXPECT_EQ(a.hidden, 0);
    EXPECT_EQ(target.m_layers[0].colour, 0x0F0F0Fu);
}

TEST(CDrawFile, OlderLayoutRoundTripAndErrors) {
    CDraw source;
    Populate(source);
    ByteWriter w;
    ASSERT_TRUE(source.WriteOlderDrawing(nullptr, w));
    const std::vector<std::uint8_t> bytes = w.Take();
    EXPECT_EQ(I32At(bytes, 0), 2);
    // Here the camera comes before the table, so the first entry is at byte 208. Its offset is 0
    // where the newer layout would have a position in the file.
    EXPECT_EQ(I32At(bytes, 8 + 200), 0); // the first table offset

    CDraw target;
    ByteReader r(bytes);
    ASSERT_TRUE(target.ReadOlderDrawing(nullptr, r)) << r.Error();
    EXPECT_EQ(target.m_figureCount, 3);
    EXPECT_EQ(target.m_undoNames.size(), 3u);
    EXPECT_EQ(target.m_layers.size(), 2u);
    // The older layout brings the figures and both layers back but no constraints.
    EXPECT_TRUE(target.GetFigure(1)->GetConstraints().empty());

    std::vector<std::string> boxes;
    // Answers message boxes with 1 and keeps their texts. The function refers to the local list,
    // so it must be taken out again before this test returns.
    SetMessageBoxAnswerer([&](const std::string& text, int) {
        boxes.push_back(text);
        return 1;
    });
    for (std::int32_t version : {3, -1}) {
        std::vector<std::uint8_t> bad = bytes;
        std::memcpy(bad.data(), &version, 4);
        CDraw other;
        const Observed before(other);
        ByteReader br(bad);
        EXPECT_FALSE(other.ReadOlderDrawing(nullptr, br));
        EXPECT_TRUE(Observed(other) == before);
        // Position 4 means the refusal came right after the version was read.
        EXPECT_EQ(br.Position(), 4u) << "nothing is read after the version " << version;
    }
    // Tries every seventh length to save time. The bound leaves out the file that lacks just its
    // last byte.
    for (std::size_t size = 0; size + 1 < bytes.size(); size += 7) {
        CDraw other;
        ByteReader br(bytes.data(), size);
        EXPECT_FALSE(other.ReadOlderDrawing(nullptr, br));
        EXPECT_EQ(other.m_figureCount, 0);
    }
    ASSERT_FALSE(boxes.empty());
    EXPECT_EQ(boxes.front(), "Error Opening File");
    ResetMessageBox();
}

} // namespace

// A saved drawing goes to the file in blocks as it is written; the file holds
// the bytes the writer makes in memory, and a save that fails on the way,
// or a drawing that cannot be stored, leaves the old file as it was.
// Each section is written when the last of several figures alone has a
// record for it, in memory and in a saved file alike.
TEST(CDrawFile, ASectionHeldByTheLastFigureAloneIsWritten) {
    const struct {
        const char* name;
        // Gives one figure the single property under test; kept then asks whether a figure has it.
        // Both get the drawing as well, because the constraint needs a second figure.
        std::function<void(CDraw&, CFigure&)> set;
        std::function<bool(CDraw&, CFigure&)> kept;
    } cases[] = {
        {"fill rule", [](CDraw&, CFigure& f) { FigureSectionAttributes a; a.fillRule = 1; f.SetSectionAttributes(a); },
         [](CDraw&, CFigure& f) { return f.GetSectionAttributes().fillRule == 1; }},
        {"heads", [](CDraw&, CFigure& f) { FigureSectionAttributes a; a.endHead = 2; f.SetSectionAttributes(a); },
         [](CDraw&, CFigure& f) { return f.GetSectionAttributes().endHead == 2; }},
        {"by layer", [](CDraw&, CFigure& f) { f.SetColorByLayer(2); },
         [](CDraw&, CFigure& f) { return f.GetSectionAttributes().byLayerFlags == 2; }},
        {"cmyk",
         [](CDraw&, CFigure& f) {
             FigureSectionAttributes a;
             a.cmykFlags = 1;
             a.strokeCmyk = 0x01020304u;
             f.SetSectionAttributes(a);
         },
         [](CDraw&, CFigure& f) { return f.GetSectionAttributes().strokeCmyk == 0x01020304u; }},
        {"locked", [](CDraw&, CFigure& f) { FigureSectionAttributes a; a.locked = 1; f.SetSectionAttributes(a); },
         [](CDraw&, CFigure& f) { return f.GetSectionAttributes().locked == 1; }},
        {"stroke",
         [](CDraw&, CFigure& f) {
             StrokeRecipe stroke;
             stroke.recipe = std::make_unique<StrokeRecipeData>();
             stroke.recipe->kind = StrokeRecipeData::kConstantWidth;
             stroke.recipe->path = {{0, 0}, {1, 1}, {2, 1}, {3, 0}};
             stroke.trusted = true;
             f.SetStrokeRecipe(stroke);
         },
         [](CDraw&, CFigure& f) { return f.GetStrokeRecipe().recipe != nullptr; }},
        {"constraint",
         [](CDraw& d, CFigure& f) {
             CFigure* first = d.GetFigure(0);
             ASSERT_TRUE(f.AddDistanceConstraint({first, first->GetMesh().GetVertices().front()->m_id},
                                                 {&f, f.GetMesh().GetVertices().front()->m_id}, 7.5));
         },
         [](CDraw&, CFigure& f) { return f.GetConstraints().size() == 1; }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        CDraw source;
        for (int i = 0; i < 3; ++i)
            source.AddFigure(new CLine(CVector(i, 0, 0), CVector(i, 10, 0)));
        // Figures 0 and 1 have nothing for the section. A writer that judged by the first figure,
        // or stopped at the first without a record, would leave it out.
        c.set(source, *source.GetFigure(2));
        const std::vector<std::uint8_t> memory = Written(source);
        TempFolder folder;
        const std::string path = folder.File("one.ovd");
        std::string error;
        ASSERT_TRUE(SaveDrawingFile(source, nullptr, path, error)) << error;
        std::vector<std::uint8_t> saved;
        ASSERT_TRUE(ReadWholeFile(path, saved, error));
        EXPECT_TRUE(saved == memory);
        CDraw target;
        ByteReader r(memory);
        ASSERT_TRUE(target.ReadDrawing(nullptr, r)) << r.Error();
        ASSERT_EQ(target.m_figureCount, 3);
        EXPECT_TRUE(c.kept(target, *target.GetFigure(2)));
        // The neighbour must not have the property, which shows that the record went to the right
        // index and that kept can also answer no.
        EXPECT_FALSE(c.kept(target, *target.GetFigure(1)));
    }
}

TEST(CDrawFile, SavedFileHoldsTheBytesWrittenInMemory) {
    CDraw drawing;
    Populate(drawing);
    // Two pictures whose records each outgrow a block of the streamed write.
    for (int k = 0; k < 2; ++k) {
        // Sides of 760 and 800 pixels, so the raw colours alone are 760 x 760 x 4 + 800 x 800 x 4
        // = 4,870,400 bytes.
        const int side = 760 + 40 * k;
        std::vector<std::uint32_t> pixels(std::size_t(side) * side);
        for (std::size_t i = 0; i < pixels.size(); ++i)
            pixels[i] = 0xFF000000u | std::uint32_t(i * 2654435761u >> 8);
        auto picture = std::make_shared<CImageFile>();
        picture->SetPixels(side, side, pixels.data());
        auto* image = new CImage();
        ASSERT_TRUE(image->SetCorners(CVector(0, 0, 0), CVector(20, 20, 0)));
        image->TakePicture(picture, "picture " + std::to_string(k) + ".png");
        drawing.AddFigure(image);
    }
    drawing.AddFigure(new CLine(CVector(0, 0, 0), CVector(3, 4, 0)));
    const std::vector<std::uint8_t> memory = Written(drawing);
    // Over 16 MiB in all. The loop below needs a save that takes at least three write calls, or
    // the round with two good calls would not fail.
    ASSERT_GT(memory.size(), std::size_t{16} << 20);

    TempFolder folder;
    const std::string path = folder.File("pictures.ovd");
    std::string error;
    ASSERT_TRUE(SaveDrawingFile(drawing, nullptr, path, error)) << error;
    std::vector<std::uint8_t> saved;
    ASSERT_TRUE(ReadWholeFile(path, saved, error));
    EXPECT_TRUE(saved == memory);

    const auto filesInFolder = [&] {
        int n = 0;
        for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator(folder.Path())) ++n;
        return n;
    };
    for (const int writes : {0, 1, 2}) {
        g_writesLeft = writes;
        ActiveWriteCalls().write = WriteThenFail;
        EXPECT_FALSE(SaveDrawingFile(drawing, nullptr, path, error));
        // Puts the real calls back at once, so that whatever is saved later does not meet the
        // failing one.
        ResetAtomicWriteCalls();
        EXPECT_NE(error.find("Writing"), std::string::npos) << error;
        EXPECT_NE(error.find("pictures.ovd"), std::string::npos) << error;
        ASSERT_TRUE(ReadWholeFile(path, saved, error));
        EXPECT_TRUE(saved == memory) << writes;
        // One file in the folder means that the failed save also took away whatever it had begun
        // to write beside the old file.
        EXPECT_EQ(filesInFolder(), 1);
    }
    // The bad figure is the last one, so much of the drawing may have gone out before the writer
    // refuses. The old file has to survive this as it does a full disk.
    drawing.AddFigure(new UncodedFigure());
    EXPECT_FALSE(SaveDrawingFile(drawing, nullptr, path, error));
    EXPECT_NE(error.find("CNoSuchFigure"), std::string::npos) << error;
    ASSERT_TRUE(ReadWholeFile(path, saved, error));
    EXPECT_TRUE(saved == memory);
    EXPECT_EQ(filesInFolder(), 1);
}

// An older file ends before a tagged section: cut at its last tag, what the
// section held opens at the defaults, whatever the drawing held before.
TEST(CDrawFile, AFileCutAtATaggedSectionOpensWithItsDefaults) {
    CDraw source;
    Populate(source);
    const std::vector<std::uint8_t> bytes = Written(source);
    const auto cutAt = [&](const char* tag) {
        // Searches from the end, because the same four bytes could also occur earlier inside a
        // record or a picture.
        for (std::size_t i = bytes.size() - 4; i > 0; --i)
            if (std::memcmp(bytes.data() + i, tag, 4) == 0)
                return std::vector<std::uint8_t>(bytes.begin(), bytes.begin() + std::ptrdiff_t(i));
        ADD_FAILURE() << tag << " not found";
        return bytes;
    };

    const std::vector<std::uint8_t> noPageSetup = cutAt("1SGP");
    CDraw target;
    // The target starts with a page set-up unlike the defaults. Reading a file without that
    // section must reset it, not leave the earlier values standing.
    target.m_pageSetup.paperCode = 8;
    target.m_pageSetup.colourMode = PrintSettings::kBlackLines;
    ByteReader r(noPageSetup);
    ASSERT_TRUE(target.ReadDrawing(nullptr, r)) << r.Error();
    EXPECT_TRUE(target.m_pageSetup == PrintSettings());
    EXPECT_EQ(target.GetFigure(1)->GetByLayerFlags(), 0u); // the sections after it are gone too

    // The page set-up comes first, so it stays when the layer colours go.
    const std::vector<std::uint8_t> noLayerColours = cutAt("1LCL");
    CDraw older;
    older.m_pageSetup.colourMode = PrintSettings::kBlackLines;
    ByteReader o(noLayerColours);
    ASSERT_TRUE(older.ReadDrawing(nullptr, o)) << o.Error();
    // The cut is behind the page set-up, so the file's own values replace the ones set above.
    // Layer colour, by-layer flags and CMYK come after the cut and take their defaults.
    EXPECT_TRUE(older.m_pageSetup == source.m_pageSetup);
    EXPECT_EQ(older.GetLayers()[0].colour, 0x0F0F0Fu);
    EXPECT_EQ(older.GetFigure(1)->GetByLayerFlags(), 0u);
    EXPECT_EQ(older.GetFigure(0)->GetSectionAttributes().cmykFlags, 0u);
}

// A figure whose layer has no name is saved with that name and read back
// on it, and the save of the reopened file is the same.
TEST(CDrawFile, AFigureOnALayerWithNoNameReadsBackOnIt) {
    CDraw source;
    source.AddFigure(new CLine(CVector(0, 0, 0), CVector(10, 5, 0)));
    // Copies the figure's own layer record and clears just the name, so the other fields stay as a
    // new figure has them.
    LayerRecord unnamed = source.GetFigure(0)->GetLayerRef();
    unnamed.name.clear();
    source.GetFigure(0)->SetLayer(unnamed);
    source.GetFigure(0)->Refresh();
    const std::vector<std::uint8_t> saved = Written(source);
    CDraw opened;
    ByteReader r(saved);
    ASSERT_TRUE(opened.ReadDrawing(nullptr, r)) << r.Error();
    ASSERT_EQ(opened.m_figureCount, 1);
    // An empty name must be stored as an empty name; falling back to the current layer would move
    // the figure on reopening.
    EXPECT_EQ(opened.GetFigure(0)->GetLayerRef().name, "");
    const std::vector<std::uint8_t> again = Written(opened);
    for (std::size_t at = 0; at < saved.size(); ++at) ASSERT_EQ(again[at], saved[at]) << "byte " << at;
    ASSERT_EQ(again.size(), saved.size());
}
