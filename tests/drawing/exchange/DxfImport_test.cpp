// DXF files read into a drawing: round trips through the export and files
// another program wrote, blocks and inserts, the undo step of an import,
// library mode and input that must not hurt.

#include "drawing/exchange/DxfImport.h"

#include "drawing/CDraw.h"
#include "drawing/exchange/DxfExport.h"
#include "figures/blocks/CLibS.h"
#include "figures/circles/CCercle.h"
#include "figures/circles/CircleArcs.h"
#include "figures/curves/CBezier.h"
#include "figures/lines/CLine.h"
#include "figures/lines/CRectangle.h"
#include "figures/text/CTextCad.h"
#include "figures/blocks/FigureFactory.h"
#include "formats/dxf/DxfWriter.h"
#include "mesh/CMesh.h"
#include "mesh/CTriangle.h"
#include "mesh/CVertex.h"
#include "platform/bytes.h"
#include "platform/heap_trim.h"
#include "support/dxf_check.h"
#include "support/temp_folder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <fstream>
#include <string>
#include <vector>

namespace {

// Puts each string on a line of its own, the way a text DXF file holds group codes and values in
// turn. The last line ends with a newline too, so pieces can be joined with +. A list needs an
// even number of strings: an odd one would make the next piece's code be read as a value.
std::string Lines(std::initializer_list<const char*> lines) {
    std::string text;
    for (const char* line : lines)
        text += std::string(line) + "\n";
    return text;
}

// Writes the whole drawing without a view (the null first argument) and hands back the text, so
// round trips run in memory and two exports can be compared as strings.
std::string ExportText(CDraw& drawing) {
    DxfWriter file;
    drawing.ExportDxf(nullptr, file);
    return file.Take();
}

// The triangles of a surface's mesh that have a face (three corners apart).
int Faces(CBezier& surface) {
    // Counts in the mesh itself, skipping null entries and triangles with two corners at the same
    // place. A sphere's mesh can hold such collapsed triangles, and a count of the raw list would
    // then differ from what comes back from a file.
    int faces = 0;
    for (const CTriangle* t : surface.GetMesh().Triangles()) {
        if (t == nullptr) continue;
        const CVector a = t->GetVertex(0)->GetPosition(), b = t->GetVertex(1)->GetPosition(),
                      c = t->GetVertex(2)->GetPosition();
        faces += SameXYZ(a, b) || SameXYZ(b, c) || SameXYZ(a, c) ? 0 : 1;
    }
    return faces;
}

// Shortcut for tests that look at the result and the drawing only; the messages are dropped here.
// Tests that check message text call ImportDxf or ImportDxfFile themselves.
DxfLoadResult Import(CDraw& drawing, const std::string& text, bool blocksOnly = false) {
    std::string messages;
    return ImportDxf(drawing, nullptr, text, blocksOnly, messages);
}

// The figures' classes and boxes, one line each, rounded to the tolerance.
std::vector<std::string> Shapes(CDraw& drawing, double tolerance) {
    // Snaps to the nearest multiple of the tolerance, then prints three decimals. A small negative
    // value such as -0.001 at tolerance 0.01 rounds to minus zero, which would print as "-0.000";
    // the test for zero turns it into "0.000". Because of the three decimals, a tolerance of 1e-6
    // still compares thousandths.
    const auto round = [&](double v) {
        const double r = std::round(v / tolerance) * tolerance;
        char text[64];
        std::snprintf(text, sizeof text, "%.3f", r == 0 ? 0.0 : r);
        return std::string(text);
    };
    std::vector<std::string> shapes;
    for (int i = 0; i < drawing.GetFigureCount(); ++i) {
        CFigure* figure = drawing.GetFigure(i);
        const CAABB box = figure->GetBoundingBox();
        // A line looks like "CLine 0.000,0.000 10.000,5.000 @Walls". Only x and y of the box go
        // in, so a difference in z does not show, and neither does a different shape that fills
        // the same box.
        shapes.push_back(figure->GetClassName() + " " + round(box.min.x) + "," + round(box.min.y) + " " +
                         round(box.max.x) + "," + round(box.max.y) + " @" + figure->GetLayerRef().name);
    }
    return shapes;
}

// The active flag is derived as the opposite of locked, so a caller cannot make a record where the
// two disagree.
LayerRecord Layer(const std::string& name, bool hidden, bool locked, int index, std::uint32_t colour) {
    LayerRecord layer;
    layer.name = name;
    layer.active = !locked;
    layer.hidden = hidden;
    layer.locked = locked;
    layer.colourIndex = index;
    layer.colour = colour;
    return layer;
}

// Returns a pointer into the drawing's own layer list, or null when no layer has the name. Adding
// layers can move the list, so look the layer up again after another import.
const LayerRecord* FindLayer(const CDraw& drawing, const std::string& name) {
    for (const LayerRecord& layer : drawing.m_layers)
        if (layer.name == name) return &layer;
    return nullptr;
}

// Opens the ENTITIES section and leaves it open; kEndSection below closes it. Texts are built as
// kEntities, then entities, then kEndSection.
const std::string kEntities = Lines({"0", "SECTION", "2", "ENTITIES"});
const std::string kEndSection = Lines({"0", "ENDSEC"});

// One LINE entity with its subclass markers. The coordinates are passed as text so that a test can
// also write values that are not ordinary numbers, such as "nan" or "1e99".
std::string LineOn(const char* layer, const char* x1, const char* y1, const char* x2, const char* y2) {
    return Lines({"0", "LINE", "8", layer, "100", "AcDbEntity", "100", "AcDbLine", "10", x1, "20", y1, "11", x2, "21",
                  y2});
}

} // namespace

TEST(DxfImport, EveryFigureKindComesBackFromTheExportWithItsLayers) {
    CDraw source;
    // The colours keep red in the lowest byte: colour index 1 (red) goes with 0x0000FF, and index
    // 5 (blue) with 0xFF0000. Index and colour have to agree, since both are compared after the
    // round trip.
    source.m_layers.push_back(Layer("Walls", false, false, 1, 0x0000FF));
    source.m_layers.push_back(Layer("Hidden", true, false, 3, 0x00FF00));
    source.m_layers.push_back(Layer("Locked", false, true, 5, 0xFF0000));
    source.AddFigure(new CLine(CVector(1, 2, 0), CVector(11.5, -3.25, 0)));
    source.MakeLayerCurrent("Walls");
    // The order of the figures matters further down: this polyline is figure 1, the rectangle
    // figure 2, and the nested block comes last. Inserting a figure in between shifts the index
    // used for the rectangle.
    source.AddFigure(new CLine(std::vector<CVector>{CVector(0, 0, 0), CVector(10, 0, 0), CVector(10, 5, 0)}));
    source.AddFigure(new CRectangle(CVector(20, 20, 0), CVector(30, 25, 0)));
    source.AddFigure(CCercle::FromCentreRadius(CVector(50, 50, 0), 5.0f).release());
    auto arc = std::make_unique<CCercle>();
    ASSERT_TRUE(MakeArcCurve(arc.get(), CVector(70, 70, 0), CVector(80, 70, 0), M_PI / 2));
    source.AddFigure(arc.release());
    source.MakeLayerCurrent("Hidden");
    source.AddFigure(CBezier::FromControlPoints(
                         3, {CVector(0, 100, 0), CVector(10, 120, 0), CVector(20, 90, 0), CVector(30, 110, 0)}, false,
                         nullptr)
                         .release());
    CLine child(CVector(-5, -5, 0), CVector(-1, -1, 0));
    CLibS inner("Inner");
    inner.AddChild(&child);
    auto outer = std::make_unique<CLibS>("Outer");
    outer->AddChild(&inner);
    source.MakeLayerCurrent("Locked");
    source.AddFigure(outer.release());
    // The record was pushed with hidden already set, and this call toggles it. The checks below
    // therefore compare the copy with the state the source holds after these two calls, not with
    // fixed values.
    source.ToggleLayerHidden("Hidden");
    source.LockLayer(nullptr, "Locked");

    const std::string text = ExportText(source);
    CDraw copy;
    const DxfLoadResult result = Import(copy, text);
    ASSERT_EQ(result.result, 0) << result.error << " at line " << result.line;

    // Same places; the rectangle comes back as a closed polyline.
    std::vector<std::string> want = Shapes(source, 0.01);
    // Only the class name is swapped; the rectangle's box and layer must still match what the
    // source had.
    want[2].replace(0, std::string("CRectangle").size(), "CLine");
    EXPECT_EQ(Shapes(copy, 0.01), want);

    for (const char* name : {"Walls", "Hidden", "Locked"}) {
        const LayerRecord* original = FindLayer(source, name);
        const LayerRecord* read = FindLayer(copy, name);
        // A fatal check, because the lines after it dereference the pointer. The original needs
        // none: its three layers were pushed above.
        ASSERT_NE(read, nullptr) << name;
        EXPECT_EQ(read->hidden, original->hidden) << name;
        EXPECT_EQ(read->locked, original->locked) << name;
        EXPECT_EQ(read->colourIndex, original->colourIndex) << name;
        EXPECT_EQ(read->colour, original->colour) << name;
    }

    // The block came back nested, and its blocks are memory blocks now.
    CFigure* block = copy.GetFigure(copy.GetFigureCount() - 1);
    // Outer holds Inner, and Inner holds the line, so the nesting is walked one level at a time.
    // Each count is asserted before the child below it is touched.
    ASSERT_EQ(block->ChildCount(), 1);
    ASSERT_EQ(block->ChildAt(0)->ChildCount(), 1);
    EXPECT_EQ(block->ChildAt(0)->ChildAt(0)->GetClassName(), "CLine");
    std::vector<std::string> blocks;
    // Blocks without children are left out of the list. The order is checked as well: Inner is
    // defined before Outer, which inserts it.
    for (const auto& held : copy.m_memoryBlocks)
        if (held->ChildCount() > 0) blocks.push_back(held->GetName());
    EXPECT_EQ(blocks, (std::vector<std::string>{"Inner", "Outer"}));

    // Written again, the same file.
    EXPECT_EQ(Shapes(copy, 0.01), [&] {
        // The result of this import is not checked here; a load that failed would show up as
        // figures missing from the comparison.
        CDraw again;
        Import(again, ExportText(copy));
        return Shapes(again, 0.01);
    }());
}

TEST(DxfImport, OneUndoTakesTheImportBackAndTheLayerFromBeforeStaysCurrent) {
    CDraw drawing;
    // Adding this line is an undo step of its own, older than the import. It shows later that
    // taking back the import stops at the right place.
    drawing.AddFigure(new CLine(CVector(0, 0, 0), CVector(1, 0, 0)));
    const std::string text =
        kEntities + LineOn("A", "0", "0", "5", "5") + LineOn("B", "1", "1", "6", "6") +
        Lines({"0", "CIRCLE", "8", "B", "100", "AcDbEntity", "100", "AcDbCircle", "10", "3", "20", "3", "40", "2"}) +
        kEndSection;
    ASSERT_EQ(Import(drawing, text).result, 0);
    // The line from before, two imported lines and the circle. The circle is figure 3, so the
    // order of the text is kept.
    EXPECT_EQ(drawing.GetFigureCount(), 4);
    // The entities name layers A and B, yet the current layer stays the one the user had.
    // Otherwise the next figure drawn would land on an imported layer.
    EXPECT_EQ(drawing.GetCurrentLayer(), "Normal");
    EXPECT_EQ(drawing.GetFigure(3)->GetLayerRef().name, "B");
    ASSERT_NE(FindLayer(drawing, "A"), nullptr);
    // Layer A is in no LAYER table and exists only because an entity names it. Such a layer gets
    // colour index 7.
    EXPECT_EQ(FindLayer(drawing, "A")->colourIndex, 7);

    drawing.Undo();
    EXPECT_EQ(drawing.GetFigureCount(), 1); // the line from before stays
    EXPECT_NE(FindLayer(drawing, "B"), nullptr); // and so do the layers
    drawing.Redo();
    EXPECT_EQ(drawing.GetFigureCount(), 4);
    // After the redo there are two steps to take back: the first Undo removes the three imported
    // figures, the second the line added by hand.
    drawing.Undo();
    drawing.Undo();
    EXPECT_EQ(drawing.GetFigureCount(), 0);

    // CR LF files give the same drawing.
    std::string crlf;
    // Each LF becomes CR LF and everything else is copied unchanged, so the two texts differ in
    // line ends only.
    for (char ch : text)
        crlf += ch == '\n' ? std::string("\r\n") : std::string(1, ch);
    CDraw lf, dos;
    Import(lf, text);
    Import(dos, crlf);
    EXPECT_EQ(Shapes(dos, 1e-6), Shapes(lf, 1e-6));
}

TEST(DxfImport, BlocksAreDefinedAndInsertedOnAGrid) {
    CDraw drawing;
    const std::string text =
        Lines({"0", "SECTION", "2", "TABLES", "0", "TABLE", "2", "STYLE", "0", "STYLE", "100", "AcDbSymbolTableRecord",
               "100", "AcDbTextStyleTableRecord", "2", "Notes", "40", "2.5", "41", "0.8", "3", "romans.shx", "0",
               "ENDTAB", "0", "ENDSEC"}) +
        Lines({"0", "SECTION", "2", "BLOCKS", "0", "BLOCK", "8", "0", "2", "Tick", "10", "1", "20", "1", "30", "0"}) +
        LineOn("Ticks", "1", "1", "3", "1") + LineOn("Ticks", "1", "1", "1", "2") +
        Lines({"0", "ENDBLK", "8", "0", "0", "ENDSEC"}) + kEntities +
        // Three columns 10 apart, two rows 5 apart, turned a quarter, twice the size.
        Lines({"0", "INSERT", "8", "Grid", "100", "AcDbEntity", "100", "AcDbBlockReference", "2", "Tick", "10", "100",
               "20", "0", "41", "2", "42", "2", "50", "90", "70", "3", "71", "2", "44", "10", "45", "5"}) +
        Lines({"0", "INSERT", "8", "Grid", "100", "AcDbEntity", "100", "AcDbBlockReference", "2", "Nowhere"}) +
        kEndSection;
    // The second INSERT names a block that is not defined. It places nothing and does not fail the
    // load, so the six figures are the 3 x 2 cells of the first one.
    ASSERT_EQ(Import(drawing, text).result, 0);
    ASSERT_EQ(drawing.GetFigureCount(), 6);
    // There is one undo name for each figure, six here, and still a single Undo further down
    // removes the whole grid. Later tests use this equality to see that figures and undo entries
    // stay in step.
    EXPECT_EQ(drawing.m_undoNames.size(), 6u);
    // The base point lands on each cell: the tick turned a quarter reaches
    // 4 up and 2 to the left of it.
    const std::vector<std::string> cells = Shapes(drawing, 0.001);
    // From the base point (1,1) the tick reaches 2 along x and 1 along y. Doubled that is 4 and 2,
    // and a quarter turn makes it 4 up and 2 to the left: from (100,0) the box runs from 98 to 100
    // and from 0 to 4.
    EXPECT_EQ(cells[0], "CLibS 98.000,0.000 100.000,4.000 @Grid");
    // Columns are filled before rows, so cell 1 is the next column and cell 3 starts the second
    // row. The spacing turns with the insert but is not scaled with it: the step is 10, not 20.
    EXPECT_EQ(cells[1], "CLibS 98.000,10.000 100.000,14.000 @Grid");  // next column: 10 along the turned x axis
    EXPECT_EQ(cells[3], "CLibS 93.000,0.000 95.000,4.000 @Grid");   // next row: 5 along the turned y axis
    EXPECT_EQ(drawing.GetFigure(0)->ChildCount(), 2);
    ASSERT_EQ(drawing.m_memoryBlocks.size(), 1u);
    // The block's lines keep their own layer, while the inserts made from the block are on Grid,
    // the layer of the INSERT.
    EXPECT_EQ(drawing.m_memoryBlocks[0]->ChildAt(0)->GetLayerRef().name, "Ticks");
    ASSERT_EQ(drawing.m_textStyles.size(), 1u);
    // The style names "romans.shx"; the extension is dropped from the font name.
    EXPECT_EQ(drawing.m_textStyles[0].fontName, "romans");
    EXPECT_FLOAT_EQ(drawing.m_textStyles[0].height, 2.5f);
    drawing.Undo();
    EXPECT_EQ(drawing.GetFigureCount(), 0);

    // In library mode only the block and the style come, and the layer the
    // block's entities named.
    CDraw library;
    ASSERT_EQ(Import(library, text, true).result, 0);
    EXPECT_EQ(library.GetFigureCount(), 0);
    // Blocks, styles and layers leave no undo entry, so an import in library mode gives the user
    // nothing to take back.
    EXPECT_TRUE(library.m_undoNames.empty());
    ASSERT_EQ(library.m_memoryBlocks.size(), 1u);
    EXPECT_EQ(library.m_memoryBlocks[0]->ChildCount(), 2);
    EXPECT_NE(FindLayer(library, "Ticks"), nullptr);
    // Only the INSERT in the ENTITIES section names Grid. Finding that layer here would mean the
    // entities were worked through although just the blocks were asked for.
    EXPECT_EQ(FindLayer(library, "Grid"), nullptr);
    EXPECT_EQ(library.m_textStyles.size(), 1u);
}

TEST(DxfImport, BadInputMakesNothingHalfAndNeverHurts) {
    // A small file cut at every byte: the drawing stays consistent and one
    // Undo takes whatever came.
    const std::string whole =
        Lines({"0", "SECTION", "2", "TABLES", "0", "TABLE", "2", "LAYER", "0", "LAYER", "100", "AcDbSymbolTableRecord",
               "100", "AcDbLayerTableRecord", "2", "W", "70", "0", "62", "3", "6", "CONTINUOUS", "0", "ENDTAB", "0",
               "ENDSEC"}) +
        Lines({"0", "SECTION", "2", "BLOCKS", "0", "BLOCK", "8", "0", "2", "B", "10", "0", "20", "0"}) +
        LineOn("W", "0", "0", "1", "1") + Lines({"0", "ENDBLK", "8", "0", "0", "ENDSEC"}) + kEntities +
        LineOn("W", "1", "2", "4", "5") +
        Lines({"0", "CIRCLE", "8", "0", "100", "AcDbEntity", "100", "AcDbCircle", "10", "5", "20", "5", "40", "2"}) +
        Lines({"0", "INSERT", "8", "0", "100", "AcDbEntity", "100", "AcDbBlockReference", "2", "B", "10", "3", "20",
               "3"}) +
        kEndSection + Lines({"0", "EOF"});
    CDraw drawing;
    // The last round, with cut equal to the size, loads the full text. One drawing serves every
    // round, so Clear has to leave nothing behind that would upset the next load.
    for (std::size_t cut = 0; cut <= whole.size(); ++cut) {
        drawing.Clear();
        const DxfLoadResult result = Import(drawing, whole.substr(0, cut));
        // Wherever the text ends, figures and undo names must have grown together. An entity that
        // added to just one of the lists would make a later Undo take back the wrong things.
        ASSERT_EQ(drawing.m_undoNames.size(), std::size_t(drawing.GetFigureCount())) << cut;
        // A message goes with a failure and only with a failure: code 0 has an empty error, and a
        // nonzero code always says why.
        ASSERT_EQ(result.result == 0, result.error.empty()) << cut;
        ASSERT_EQ(drawing.GetCurrentLayer(), "Normal") << cut;
        // Many cuts end before the first entity is complete and bring no figure; those have no
        // import step to take back.
        if (drawing.GetFigureCount() > 0) {
            drawing.Undo();
            ASSERT_EQ(drawing.GetFigureCount(), 0) << cut;
        }
    }
    drawing.Clear();
    ASSERT_EQ(Import(drawing, whole).result, 0);
    // The line, the circle and the insert of block B. The line inside the block is not counted,
    // since it belongs to the definition.
    EXPECT_EQ(drawing.GetFigureCount(), 3);

    const struct {
        const char* what;
        std::string text;
        int figures;
        // The codes these cases expect: 0 for a load that ran to its end, even if single entities
        // were left out; 1 for a syntax error, which keeps the figures read before it; 3 for a
        // load stopped at a bound, which keeps none.
        int result;
    } cases[] = {
        {"a circle without a radius",
         kEntities + Lines({"0", "CIRCLE", "8", "0", "100", "AcDbEntity", "100", "AcDbCircle", "10", "1", "20", "1"}) +
             kEndSection,
         0, 0},
        {"coordinates that are not numbers or too large",
         kEntities + LineOn("0", "nan", "0", "1", "1") + LineOn("0", "1e99", "0", "1", "1") + kEndSection, 2, 0},
        {"one giant token", kEntities + LineOn("0", "0", "0", "1", "1") + std::string(3000000, 'x') + "\n" +
                                kEndSection,
         1, 0},
        {"an insert grid of 10^6 x 10^6",
         Lines({"0", "SECTION", "2", "BLOCKS", "0", "BLOCK", "8", "0", "2", "B"}) + LineOn("0", "0", "0", "1", "1") +
             Lines({"0", "ENDBLK", "8", "0", "0", "ENDSEC"}) + kEntities +
             Lines({"0", "INSERT", "8", "0", "100", "AcDbEntity", "100", "AcDbBlockReference", "2", "B", "70",
                    "1000000", "71", "1000000"}) +
             kEndSection,
         0, 3},
        {"a syntax error keeps what came before",
         kEntities + LineOn("0", "0", "0", "1", "1") + kEndSection + kEndSection + kEntities +
             LineOn("0", "0", "0", "2", "2") + kEndSection,
         1, 1},
    };
    // Each case gets a fresh drawing. A circle without a radius is dropped quietly, while lines
    // with unusable coordinates still count as figures. In the syntax error case the second ENDSEC
    // stops the reading, so the line after it does not arrive.
    for (const auto& c : cases) {
        CDraw fresh;
        const DxfLoadResult result = Import(fresh, c.text);
        EXPECT_EQ(result.result, c.result) << c.what;
        EXPECT_EQ(fresh.GetFigureCount(), c.figures) << c.what;
        EXPECT_EQ(fresh.m_undoNames.size(), std::size_t(fresh.GetFigureCount())) << c.what;
    }

    // Blocks that insert each other many times stop at the load's budget.
    std::string nested = Lines({"0", "SECTION", "2", "BLOCKS", "0", "BLOCK", "8", "0", "2", "A"}) +
                         LineOn("0", "0", "0", "1", "1") + Lines({"0", "ENDBLK", "8", "0"});
    // Block A is already written with its single line. Each following block inserts the one before
    // it 30 x 30 times, so the number of figures grows about nine hundredfold with every level.
    const char* names[] = {"A", "B", "C", "D"};
    for (int i = 1; i < 4; ++i)
        nested += Lines({"0", "BLOCK", "8", "0", "2", names[i], "0", "INSERT", "8", "0", "100", "AcDbEntity", "100",
                         "AcDbBlockReference", "2", names[i - 1], "70", "30", "71", "30", "0", "ENDBLK", "8", "0"});
    nested += kEndSection;
    CDraw nesting;
    // With the limit at 5000, B still fits: 900 copies of two figures make 1800. C would hold 900
    // copies of B with 1801 figures each, about 1.6 million, so the load stops there without the
    // test having to build that many.
    nesting.m_dxfCopyLimit = 5000;
    std::string stopMessages;
    const DxfLoadResult stopped = ImportDxf(nesting, nullptr, nested, false, stopMessages);
    EXPECT_EQ(stopped.result, 3);
    // B holds 900 copies of A (a block and its line each); C would pass the
    // limit: the load stops there, and the blocks it defined go with it.
    EXPECT_EQ(stopped.error, "the import stopped: it would make more than 1000000 figures");
    // This matches A's one line plus the 900 inserts placed in B. Nothing of C is counted.
    EXPECT_EQ(stopped.figures, 901u);
    // A and B were complete when the load stopped, and they are removed all the same. Keeping them
    // would leave the drawing with half of what the text defines.
    EXPECT_TRUE(nesting.m_memoryBlocks.empty());

    // A chain of blocks, each inserting the one before, nests no deeper than
    // a drawing file holds.
    std::string self = Lines({"0", "SECTION", "2", "BLOCKS", "0", "BLOCK", "8", "0", "2", "N0"}) +
                       LineOn("0", "0", "0", "1", "1") + Lines({"0", "ENDBLK", "8", "0"});
    // N0 holds a line, and N1 to N149 each insert their predecessor, so the last block would be
    // 150 blocks deep. If kMaxDepth is raised beyond what this chain reaches, the chain has to
    // grow with it, or the check on the depth fails.
    for (int i = 1; i < 150; ++i) {
        const std::string name = "N" + std::to_string(i), before = "N" + std::to_string(i - 1);
        self += Lines({"0", "BLOCK", "8", "0", "2", name.c_str(), "0", "INSERT", "8", "0", "100", "AcDbEntity", "100",
                       "AcDbBlockReference", "2", before.c_str(), "0", "ENDBLK", "8", "0"});
    }
    self += kEndSection;
    CDraw deep;
    // Reaching the depth bound is no error: the load still returns 0, unlike the limit on the
    // number of figures above.
    EXPECT_EQ(Import(deep, self).result, 0);
    int deepest = 0;
    for (const auto& held : deep.m_memoryBlocks) {
        int depth = 0;
        // Only the depth is wanted here; it comes back through the pointer, and the returned count
        // is ignored.
        CDraw::CountNestedFigures(held.get(), &depth);
        deepest = std::max(deepest, depth);
    }
    // The bound is reached exactly. A smaller depth would mean that nesting is cut earlier than
    // needed, a larger one that a block came in deeper than the bound allows.
    EXPECT_EQ(deepest, CLibS::kMaxDepth - 2);

    // A long polyline is read whole.
    std::string polyline = kEntities + Lines({"0", "LWPOLYLINE", "8", "0", "100", "AcDbEntity", "100",
                                              "AcDbPolyline", "90", "1000000", "70", "0"});
    // A vertex takes at most 14 bytes: two code lines of 3 and two values of up to 3 digits with
    // their newlines. Reserving 24 for each keeps the string from being moved again and again
    // while it grows.
    polyline.reserve(polyline.size() + 1000000 * 24);
    // Vertex i lies at (i % 1000, i / 1000), so the last one, 999999, is at (999, 999). A y of 999
    // first appears at vertex 999000; a reader that gave up earlier would show a lower box.
    for (int i = 0; i < 1000000; ++i)
        polyline += "10\n" + std::to_string(i % 1000) + "\n20\n" + std::to_string(i / 1000) + "\n";
    CDraw longLine;
    ASSERT_EQ(Import(longLine, polyline + kEndSection).result, 0);
    ASSERT_EQ(longLine.GetFigureCount(), 1);
    EXPECT_EQ(Shapes(longLine, 1)[0], "CLine 0.000,0.000 999.000,999.000 @0");
}

TEST(DxfImport, AFileAnotherProgramWroteComesInWithItsCountsAndCoordinates) {
    // The input is written by ezdxf at run time. Where it is not installed the test is reported as
    // skipped, not as passed.
    if (!DxfCheckerAvailable()) GTEST_SKIP() << "python3 with ezdxf is not installed";
    TempFolder folder;
    ASSERT_TRUE(folder.Ok());
    const std::string path = folder.File("written.dxf");
    // The script gets the path as its first argument and saves there. Figures must be expected in
    // the order the script adds them, and entities without a layer attribute land on layer "0".
    ASSERT_TRUE(RunEzdxfScript(R"(
doc = ezdxf.new("R2010")
doc.layers.add("Walls", color=1)
msp = doc.modelspace()
msp.add_line((0, 0), (10, 5), dxfattribs={"layer": "Walls"})
msp.add_line((-3.5, 2.25), (4, -1))
msp.add_circle((20, 20), 4.5)
msp.add_arc((40, 0), 10, 0, 90)
msp.add_lwpolyline([(0, 30), (10, 30), (10, 40)], close=True, dxfattribs={"layer": "Walls"})
msp.add_lwpolyline([(50, 50), (60, 55)])
block = doc.blocks.new(name="Mark", base_point=(0, 0))
block.add_line((-1, 0), (1, 0))
block.add_line((0, -1), (0, 1))
msp.add_blockref("Mark", (100, 100))
msp.add_spline_control_frame([(0, 60), (10, 70), (20, 60), (30, 70)])
doc.saveas(sys.argv[1])
)",
                               path));
    CDraw drawing;
    std::string error;
    ASSERT_TRUE(ImportDxfFile(drawing, nullptr, path, false, error)) << error;
    const std::vector<std::string> shapes = Shapes(drawing, 0.01);
    // Guards the indexes 0 to 6 used below; the exact number, 8, is asserted before the last one
    // is read.
    ASSERT_GE(shapes.size(), 7u);
    EXPECT_EQ(shapes[0], "CLine 0.000,0.000 10.000,5.000 @Walls");
    // The line runs from the upper left to the lower right, so its box mixes the ends: the lowest
    // y is that of the second point.
    EXPECT_EQ(shapes[1], "CLine -3.500,-1.000 4.000,2.250 @0");
    EXPECT_EQ(shapes[2], "CCercle 15.500,15.500 24.500,24.500 @0");
    // The box covers the quarter from 0 to 90 degrees only. A full circle of radius 10 around
    // (40,0) would reach from 30 to 50 and from -10 to 10.
    EXPECT_EQ(shapes[3], "CCercle 40.000,0.000 50.000,10.000 @0");
    EXPECT_EQ(shapes[4], "CLine 0.000,30.000 10.000,40.000 @Walls");
    EXPECT_EQ(shapes[5], "CLine 50.000,50.000 60.000,55.000 @0");
    EXPECT_EQ(shapes[6], "CLibS 99.000,99.000 101.000,101.000 @0");
    EXPECT_EQ(drawing.GetFigure(6)->ChildCount(), 2);
    ASSERT_EQ(shapes.size(), 8u);
    // Only the class of the spline is checked: its box is left open here.
    EXPECT_EQ(shapes[7].substr(0, 7), "CBezier");
    ASSERT_NE(FindLayer(drawing, "Walls"), nullptr);
    EXPECT_EQ(FindLayer(drawing, "Walls")->colourIndex, 1);

    std::string missing;
    // A file that cannot be opened gives false and a message with its path, so the user sees which
    // file was meant.
    EXPECT_FALSE(ImportDxfFile(drawing, nullptr, folder.File("none.dxf"), false, missing));
    EXPECT_EQ(missing, "cannot read " + folder.File("none.dxf"));
}

TEST(DxfImport, AFileReadInPiecesGivesWhatItsTextGives) {
    // A file is read in pieces of 256 KB, its CRs before LFs dropped on the
    // way: CR LF line ends meet the cut between two pieces at each place of
    // a pair as the first value shifts them, and a lone CR stays.
    TempFolder folder;
    ASSERT_TRUE(folder.Ok());
    // The longest line of a repeated record is "AcDbEntity" with its CR LF, 12 bytes. Twelve
    // shifts in a row therefore bring the cut at 256 KB onto a line end at least once, whichever
    // line of a record it falls in.
    for (int shift = 0; shift < 12; ++shift) {
        std::string text = "  0\r\nSECTION\r\n  2\r\nENTITIES\r\n";
        // 300 KB is more than one piece and less than two, so there is a single cut. A record with
        // a four-digit number takes 96 bytes, which gives well over 3000 lines.
        for (int i = 0; text.size() < (300u << 10); ++i) {
            // The first layer name takes 1 to 12 letters and so moves every byte after it. The
            // other records use a name with a lone CR inside, which is part of the value and must
            // not be dropped as half of a line end.
            const std::string layer = i == 0 ? std::string(static_cast<std::size_t>(shift) + 1, 'L') : "La\ryer";
            text += "  0\r\nLINE\r\n100\r\nAcDbEntity\r\n  8\r\n" + layer + "\r\n100\r\nAcDbLine\r\n 10\r\n" +
                    std::to_string(i) + "\r\n 20\r\n0\r\n 11\r\n" + std::to_string(i) + ".5\r\n 21\r\n5\r\n";
        }
        text += "  0\r\nENDSEC\r\n  0\r\nEOF\r\n";
        const std::string path = folder.File("pieces.dxf");
        // Binary mode keeps the CR LF pairs exactly as built; text mode on Windows would write
        // another CR before each LF. The stream is a temporary, so the file is written out and
        // closed before the import opens it.
        std::ofstream(path, std::ios::binary) << text;
        CDraw fromFile, fromText;
        std::string error, messages;
        ASSERT_TRUE(ImportDxfFile(fromFile, nullptr, path, false, error)) << error;
        ASSERT_EQ(ImportDxf(fromText, nullptr, text, false, messages).result, 0);
        // Without this check two loads that both stopped early would compare as equal.
        ASSERT_GT(fromFile.GetFigureCount(), 3000);
        EXPECT_EQ(Shapes(fromFile, 0.01), Shapes(fromText, 0.01)) << "shift " << shift;
        ASSERT_NE(FindLayer(fromFile, "La\ryer"), nullptr);
    }
}

TEST(DxfImport, ALargeFileGivesWhatItsTextGives) {
    // A file of several megabytes, whose freed text gives its pages back
    // after the import: the figures are those of the same text read from
    // memory, and the import is still one undo step.
    TempFolder folder;
    ASSERT_TRUE(folder.Ok());
    // The long layer name fills the file: each entity takes over 4000 bytes, so the size is
    // reached with few figures and the comparison below stays quick.
    const std::string layer(4000, 'L');
    std::string text = "  0\nSECTION\n  2\nENTITIES\n";
    int count = 0;
    // The text grows until it is 4096 bytes beyond kTrimAfterReadBytes, so the test follows that
    // constant when it changes. The counter is also the number of figures expected.
    for (; text.size() < kTrimAfterReadBytes + 4096; ++count) {
        const std::string x = std::to_string(count);
        // Lines and circles take turns and each sits at its own x, so a lost or swapped figure
        // changes the list of shapes.
        text += count % 2 == 0 ? "  0\nLINE\n  8\n" + layer + "\n 10\n" + x + "\n 20\n0\n 11\n" + x + "\n 21\n7\n"
                               : "  0\nCIRCLE\n  8\n" + layer + "\n 10\n" + x + "\n 20\n3\n 40\n1.5\n";
    }
    text += "  0\nENDSEC\n  0\nEOF\n";
    const std::string path = folder.File("large.dxf");
    std::ofstream(path, std::ios::binary) << text;
    CDraw fromFile, fromText;
    std::string error, messages;
    ASSERT_TRUE(ImportDxfFile(fromFile, nullptr, path, false, error)) << error;
    ASSERT_EQ(ImportDxf(fromText, nullptr, text, false, messages).result, 0);
    EXPECT_EQ(fromFile.GetFigureCount(), count);
    EXPECT_EQ(Shapes(fromFile, 1e-6), Shapes(fromText, 1e-6));
    fromFile.Undo();
    EXPECT_EQ(fromFile.GetFigureCount(), 0);
}

TEST(DxfImport, ALoadOfManyStretchesOfFiguresKeepsEveryOneAndItsUndo) {
    // The lists the figures join have their next pages made present ahead,
    // a stretch of 8192 figures at a time: a load of several stretches, and
    // one into a drawing that has figures already.
    TempFolder folder;
    ASSERT_TRUE(folder.Ok());
    std::string text = "  0\nSECTION\n  2\nENTITIES\n";
    // 20000 lines are two full stretches of 8192 and a third of 3616, so both the step from one
    // stretch to the next and an unfinished one are covered.
    constexpr int kLines = 20000;
    for (int i = 0; i < kLines; ++i)
        text += "  0\nLINE\n100\nAcDbEntity\n  8\n0\n100\nAcDbLine\n 10\n" + std::to_string(i) + "\n 20\n0\n 11\n" +
                std::to_string(i) + "\n 21\n7\n";
    text += "  0\nENDSEC\n  0\nEOF\n";
    const std::string path = folder.File("many.dxf");
    std::ofstream(path, std::ios::binary) << text;
    CDraw drawing;
    // One figure is there before the first load, so no load starts with an empty list; the second
    // starts at 20001 figures.
    ASSERT_EQ(drawing.CreateLine(0, 0, 1, 1), 1);
    for (int load = 1; load <= 2; ++load) {
        std::string error;
        ASSERT_TRUE(ImportDxfFile(drawing, nullptr, path, false, error)) << error;
        ASSERT_EQ(drawing.GetFigureCount(), 1 + load * kLines);
        // Names and figures are separate lists that belong together by index, so they must have
        // the same length after each load.
        ASSERT_EQ(drawing.m_figureNames.size(), drawing.m_figures.size());
        const CAABB last = drawing.GetFigure(drawing.GetFigureCount() - 1)->GetBoundingBox();
        // The last line of the text stands at x = 19999 and reaches from y 0 to 7. Finding it at
        // the end shows that the last, partly filled stretch was kept and in order.
        EXPECT_EQ(last.min.x, kLines - 1);
        EXPECT_EQ(last.max.y, 7);
    }
    // Each load is a step of its own: 40001 figures go back to 20001, then to the one from the
    // start.
    drawing.Undo();
    EXPECT_EQ(drawing.GetFigureCount(), 1 + kLines);
    drawing.Undo();
    EXPECT_EQ(drawing.GetFigureCount(), 1);
}

TEST(DxfImport, AWeightedSplineKeepsItsWeights) {
    // A cubic with four control points needs 4 + 3 + 1 = 8 knots. Each weight follows its point as
    // group 41, so a weight has to be matched with the point read just before it.
    const std::string text =
        kEntities +
        Lines({"0", "SPLINE", "8", "0", "100", "AcDbEntity", "100", "AcDbSpline", "70", "12", "71", "3", "72", "8",
               "73", "4", "40", "0", "40", "0", "40", "0", "40", "0", "40", "1", "40", "1", "40", "1", "40", "1", "10",
               "0", "20", "0", "30", "0", "41", "1", "10", "10", "20", "10", "30", "0", "41", "0.5", "10", "20", "20",
               "10", "30", "0", "41", "2", "10", "30", "20", "0", "30", "0", "41", "1"}) +
        kEndSection;
    CDraw drawing;
    ASSERT_EQ(Import(drawing, text).result, 0);
    ASSERT_EQ(drawing.GetFigureCount(), 1);
    auto* curve = dynamic_cast<CBezier*>(drawing.GetFigure(0));
    ASSERT_NE(curve, nullptr);
    ASSERT_EQ(curve->controlPoints.size(), 4u);
    // The inner two points carry the weights 0.5 and 2. Reading them by index also shows that the
    // weights did not slip to a neighbour.
    EXPECT_DOUBLE_EQ(curve->controlPoints[1].w, 0.5);
    EXPECT_DOUBLE_EQ(curve->controlPoints[2].w, 2.0);
    EXPECT_DOUBLE_EQ(curve->controlPoints[3].x, 30.0);
}

TEST(DxfImport, FilesOfFewOrUnknownPartsSayWhatTheyBrought) {
    TempFolder folder;
    ASSERT_TRUE(folder.Ok());
    const std::string line = Lines({"0", "LINE", "8", "0", "10", "0", "20", "0", "11", "1", "21", "1"});
    // The block is left open on purpose: each case adds its own ending, or an INSERT of A inside A
    // before it.
    const std::string block = Lines({"0", "SECTION", "2", "BLOCKS", "0", "BLOCK", "2", "A"}) + line;
    const struct {
        const char* what;
        std::string text;
        bool read;
        int figures;
        // The text is filled on success too. When read is true it is a note such as "skipped: 1
        // INSERT of A into itself"; when read is false it is the reason. A caller has to go by the
        // returned bool, not by whether the text is empty.
        std::string error; // or the note of what was skipped
    } cases[] = {
        {"the smallest file", Lines({"0", "SECTION", "2", "ENTITIES", "0", "ENDSEC", "0", "EOF"}), true, 0, ""},
        {"the export of an empty drawing", [] {
             CDraw empty;
             return ExportText(empty);
         }(),
         true, 0, ""},
        {"empty sections", Lines({"0", "SECTION", "2", "TABLES", "0", "ENDSEC", "0", "SECTION", "2", "BLOCKS", "0",
                                  "ENDSEC"}) + kEntities + kEndSection,
         true, 0, ""},
        {"a block ending without groups", block + Lines({"0", "ENDBLK", "0", "ENDSEC"}) + kEntities +
                                              Lines({"0", "INSERT", "2", "A", "10", "5", "20", "5"}) + kEndSection,
         true, 1, ""},
        {"a thumbnail after the entities", kEntities + line + kEndSection +
                                               Lines({"0", "SECTION", "2", "THUMBNAILIMAGE", "90", "3", "310",
                                                      "0A0B0C", "0", "ENDSEC", "0", "EOF"}),
         true, 1, "skipped: THUMBNAILIMAGE section"},
        {"only kinds the reader skips", kEntities + Lines({"0", "POINT", "10", "1", "20", "1", "0", "HATCH", "10",
                                                           "0", "0", "POINT"}) + kEndSection,
         false, 0, "DXF: no figure was imported from its 3 entities (skipped: 2 POINT, 1 HATCH)."},
        {"a face without area and a point", kEntities + Lines({"0", "3DFACE", "10", "1", "20", "1", "11", "1", "21",
                                                               "1", "12", "2", "22", "2", "0", "POINT"}) + kEndSection,
         false, 0, "DXF: no figure was imported from its 2 entities (skipped: 1 POINT)."},
        {"faces", kEntities + Lines({"0", "3DFACE", "10", "1", "20", "1", "11", "2", "21", "1", "12", "2", "22", "2",
                                     "0", "3DFACE", "10", "1", "20", "1", "11", "2", "21", "2", "12", "1", "22", "2"}) +
                      kEndSection,
         true, 1, ""},
        {"an empty file", "", false, 0, "DXF: the file is empty or holds no DXF section; nothing was imported."},
        {"blank lines", "\n \r\n\n", false, 0,
         "DXF: the file is empty or holds no DXF section; nothing was imported."},
        {"bytes of another kind", [] {
             // The bytes contain zeros, so the string is made with an explicit length; made from
             // the pointer alone it would end at the first zero. The 1 taken off is the terminator
             // the compiler adds. The LINE near the end stands outside a section and is not
             // imported.
             static const char bytes[] = "\x89PNG\r\n\x1a\n\0\0\0\rIHDR 0\nLINE\n10\n1\n";
             return std::string(bytes, sizeof bytes - 1);
         }(), false, 0,
         "DXF: the file is empty or holds no DXF section; nothing was imported."},
        {"a binary file", std::string("AutoCAD Binary DXF\r\n\x1a", 21) + std::string(1, '\0') + "\x01\x02", false, 0,
         "This is a binary DXF file; OrvoCAD reads DXF files saved as text."},
        {"a block inserting itself", block + Lines({"0", "INSERT", "2", "A", "0", "ENDBLK", "0", "ENDSEC"}) + kEntities +
                                         Lines({"0", "INSERT", "2", "A"}) + kEndSection,
         true, 1, "skipped: 1 INSERT of A into itself"},
        {"an array of 10^6 x 10^6", block + Lines({"0", "ENDBLK", "0", "ENDSEC"}) + kEntities + line +
                                        Lines({"0", "INSERT", "2", "A", "70", "1000000", "71", "1000000"}) +
                                        kEndSection,
         false, 0, "DXF: the import stopped: an INSERT of \"A\" places more than 100000 copies; nothing was imported."},
    };
    for (const auto& c : cases) {
        const std::string path = folder.File("case.dxf");
        // The same path is used for each case and emptied first, so a short text does not keep the
        // tail of a longer one before it.
        std::ofstream(path, std::ios::binary | std::ios::trunc) << c.text;
        CDraw drawing;
        std::string error;
        EXPECT_EQ(ImportDxfFile(drawing, nullptr, path, false, error), c.read) << c.what;
        EXPECT_EQ(error, c.error) << c.what;
        EXPECT_EQ(drawing.GetFigureCount(), c.figures) << c.what;
        // Holds for the failed loads as well: no figures, and no undo entries without a figure.
        EXPECT_EQ(drawing.m_undoNames.size(), std::size_t(drawing.GetFigureCount())) << c.what;
    }
}

TEST(DxfImport, OldPolylinesAttributesAndColoursComeAsDxfDefinesThem) {
    const std::string text =
        Lines({"0", "SECTION", "2", "TABLES", "0", "TABLE", "2", "LAYER", "0", "LAYER", "2", "R", "70", "0", "62", "1",
               "0", "ENDTAB", "0", "ENDSEC", "0", "SECTION", "2", "BLOCKS", "0", "BLOCK", "2", "B", "0", "CIRCLE", "62",
               "0", "10", "0", "20", "0", "40", "1", "0", "ATTDEF", "2", "N", "0", "ENDBLK", "0", "ENDSEC"}) +
        kEntities +
        Lines({"0", "POLYLINE", "8", "R", "66", "1", "70", "1", "0", "VERTEX", "8", "R", "10", "1", "20", "2", "0",
               "VERTEX", "8", "R", "10", "3", "20", "4", "0", "VERTEX", "8", "R", "10", "5", "20", "2", "0", "SEQEND",
               "0", "INSERT", "8", "R", "2", "B", "66", "1", "10", "10", "20", "10", "0", "ATTRIB", "8", "R", "10", "11",
               "20", "11", "40", "1", "1", "42", "2", "N", "0", "SEQEND", "0", "LINE", "8", "R", "62", "3", "60", "1",
               "10", "0", "20", "0", "11", "1", "21", "1"}) +
        kEndSection;
    CDraw drawing;
    ASSERT_EQ(Import(drawing, text).result, 0);
    // The polyline with its three vertices, the insert with its attribute, and the line. VERTEX,
    // ATTRIB and SEQEND belong to the entity before them and make no figures of their own at this
    // level.
    ASSERT_EQ(drawing.GetFigureCount(), 3);
    const std::vector<std::string> shapes = Shapes(drawing, 0.01);
    EXPECT_EQ(shapes[0], "CLine 1.000,2.000 5.000,4.000 @R");
    // The mask leaves the three colour bytes and drops the top byte, which is not part of the
    // comparison.
    const std::uint32_t red = FindLayer(drawing, "R")->colour;
    EXPECT_EQ(drawing.GetFigure(0)->GetColourSet().stroke & 0xFFFFFFu, red); // by layer
    CFigure* copy = drawing.GetFigure(1);
    // The ATTDEF in the block is only a template and adds no child; the text comes from the ATTRIB
    // after the INSERT.
    ASSERT_EQ(copy->ChildCount(), 2); // the circle and the attribute's text
    // The circle has colour 0, which means it takes the colour of the insert. The insert has no
    // colour group and takes that of its layer R, so red gets there in two steps.
    EXPECT_EQ(copy->ChildAt(0)->GetColourSet().stroke & 0xFFFFFFu, red); // by block, the insert on R
    EXPECT_EQ(copy->ChildAt(1)->GetClassName(), "CTextCad");
    // Group 60 with value 1 hides the single entity; its layer stays visible. Its own colour index
    // 3 wins over the layer's red.
    EXPECT_TRUE(drawing.GetFigure(2)->IsHidden());
    EXPECT_EQ(drawing.GetFigure(2)->GetColourSet().stroke & 0xFFFFFFu, 0x00FF00u);
    drawing.Undo();
    EXPECT_EQ(drawing.GetFigureCount(), 0);
}

TEST(DxfImport, WhatTheExportWroteReadsBackByteForByte) {
    const CVector centre(0.1, 0.2, 0);
    const struct {
        const char* what;
        // Fills an empty drawing. The loop below exports it, imports the text and exports again;
        // it needs at least one figure from each case.
        std::function<void(CDraw&)> make;
    } cases[] = {
        {"lines at coordinates no float holds",
         [](CDraw& d) {
             d.AddFigure(new CLine(CVector(1.0 / 3, 2.0 / 7, 0), CVector(1e7 / 3, -0.1, 0)));
             d.AddFigure(new CLine(std::vector<CVector>{CVector(0, 0, 0), CVector(1.0 / 3, 0, 0),
                                                        CVector(1.0 / 3, 1.0 / 7, 0)}));
         }},
        {"a circle whose radius no float holds", [&](CDraw& d) { d.CreateCircle(centre, 1.0 / 3); }},
        {"a circle and an arc far from the origin, turned in a block",
         [&](CDraw& d) {
             // Far out a point keeps fewer digits of the radius than are written.
             Import(d, Lines({"0", "SECTION", "2", "BLOCKS", "0", "BLOCK", "2", "Seat", "10", "0", "20", "0", "0",
                              "CIRCLE", "10", "16777217", "20", "0", "40", "1", "0", "ARC", "10", "16777217", "20",
                              "3", "40", "1", "50", "10", "51", "100", "0", "ENDBLK", "0", "ENDSEC"}) +
                           kEntities + Lines({"0", "INSERT", "2", "Seat", "10", "10", "20", "10", "70", "3", "71", "2", "44",
                                              "1", "45", "5", "50", "30"}) +
                           kEndSection);
         }},
        {"arcs over and across 0 degrees",
         [&](CDraw& d) {
             const double r = 2.0 / 3;
             // The start points lie at 0.3, -0.2 and -pi/2 radians. The first arc ends near 1.53
             // and stays on one side of 0; the second ends at 0.3 and the third at pi/2, so both
             // pass 0 degrees, where the end angle written in 0 to 360 is smaller than the start.
             d.CreateArc(centre, CVector(centre.x + r * std::cos(0.3), centre.y + r * std::sin(0.3), 0), 1.2345678);
             d.CreateArc(centre, CVector(centre.x + r * std::cos(-0.2), centre.y + r * std::sin(-0.2), 0), 0.5);
             d.CreateArc(centre, CVector(centre.x, centre.y - r, 0), M_PI);
         }},
        {"texts turned, of two lines and without a view",
         [](CDraw& d) {
             d.CreateText(nullptr, CVector(5, 5, 0), "Turned", 2.5, "", 100.0 / 3, 7);
             d.CreateText(nullptr, CVector(5, 20, 0), "Two\r\nlines", 1.0 / 3, "Times New Roman", 0, 7);
         }},
        {"a text hung from its top far along x",
         [](CDraw& d) { d.CreateText(nullptr, CVector(1e99, 3, 0), "Far", 2.5, "", 0, 1); }},
        {"a B-spline and a weighted one",
         [](CDraw& d) {
             const std::vector<CVector> points = {CVector(0, 0, 0), CVector(1.0 / 3, 2, 0), CVector(2, 2.0 / 7, 0),
                                                  CVector(3, 1, 0), CVector(4, 0.1, 0)};
             // Five points of degree 3 need 5 + 3 + 1 = 9 knots. They end at 1.0001 rather than 1,
             // so a reader or writer that rescaled them to the range 0 to 1 would change the text.
             d.CreateSplineWithKnots(points, {0, 0, 0, 0, 1.0001 / 3, 1.0001, 1.0001, 1.0001, 1.0001}, false, nullptr);
             std::vector<CVector> weighted = points;
             weighted[2].w = 0.7;
             d.CreateSplineWithKnots(weighted, {0, 0, 0, 0, 0.5, 1.0001, 1.0001, 1.0001, 1.0001}, false, nullptr);
         }},
        {"a cubic chain",
         [](CDraw& d) {
             // Seven points are two cubic pieces that share the point in the middle: 2 x 3 + 1.
             d.AddFigure(CBezier::FromControlPoints(3,
                                                    {CVector(0, 0, 0), CVector(1, 2, 0), CVector(2, 2, 0),
                                                     CVector(3, 0, 0), CVector(4, -1.0 / 3, 0), CVector(5, 1, 0),
                                                     CVector(6, 0, 0)},
                                                    false, nullptr)
                             .release());
         }},
        {"an ellipse, a circle stretched along x",
         [&](CDraw& d) {
             CFigure* circle = d.CreateCircle(centre, 1.0 / 3);
             // Stretching along x alone turns the circle into an ellipse, so it can no longer be
             // written with a single radius.
             circle->Scale(2.0f, 1);
             circle->Refresh();
         }},
        {"a sphere, a box and a plane between lines",
         [](CDraw& d) {
             // Faces that follow each other are read into one surface, as the two 3DFACE entities
             // in the test above show. The lines between the three surfaces keep them apart, so
             // five figures must come back as five.
             auto sphere = std::make_unique<CBezier>();
             sphere->BuildSphereSurface(CVector(1.0 / 3, 0, 0), 7.5f);
             sphere->Tessellate(nullptr);
             d.AddFigure(sphere.release());
             d.AddFigure(new CLine(CVector(0, 0, 0), CVector(1, 1, 0)));
             auto box = std::make_unique<CBezier>();
             box->BuildBoxVolume(CVector(20, 0, 0), 2.5f);
             box->Tessellate(nullptr);
             d.AddFigure(box.release());
             d.AddFigure(new CLine(CVector(0, 0, 0), CVector(1, 1, 0)));
             auto plane = std::make_unique<CBezier>();
             plane->MakePlaneFromCorners(CVector(-1, -2, 0), CVector(1.0 / 7, 3, 0));
             plane->Tessellate(nullptr);
             d.AddFigure(plane.release());
         }},
        {"a hidden line, a rectangle and nested blocks",
         [](CDraw& d) {
             d.AddFigure(new CLine(CVector(0, 0, 0), CVector(1, 1, 0)));
             d.GetFigure(0)->SetHidden(true);
             d.AddFigure(new CRectangle(CVector(20, 20, 0), CVector(30, 25.5, 0)));
             CLine child(CVector(-5, -5, 0), CVector(-1.0 / 3, -1, 0));
             // Both blocks are called Door, and one holds the other. Written under one name they
             // would be a block inserting itself, which the import skips; the export must give
             // them different names, and the same ones the second time.
             CLibS inner("Door");
             inner.AddChild(&child);
             auto outer = std::make_unique<CLibS>("Door");
             outer->AddChild(&inner);
             d.AddFigure(outer.release());
         }},
    };
    for (const auto& c : cases) {
        CDraw source;
        c.make(source);
        // Without this a case that created nothing would pass, since two exports of empty drawings
        // are alike.
        ASSERT_GT(source.GetFigureCount(), 0) << c.what;
        const std::string first = ExportText(source);
        CDraw second;
        ASSERT_EQ(Import(second, first).result, 0) << c.what;
        ASSERT_EQ(second.GetFigureCount(), source.GetFigureCount()) << c.what;
        // The drawings themselves may differ by the digits lost in writing, and a rectangle comes
        // back as a polyline. What has to hold is that a second export loses nothing more: the
        // text is the same, byte for byte.
        EXPECT_EQ(ExportText(second), first) << c.what;
    }
}

TEST(DxfImport, ASurfaceComesBackAsASurfaceOfItsFaces) {
    CDraw source;
    auto sphere = std::make_unique<CBezier>();
    sphere->BuildSphereSurface(CVector(10, 20, 5), 7.5f);
    sphere->Tessellate(nullptr);
    // The drawing takes ownership through release(); this pointer is used only while source lives,
    // which is to the end of the test.
    CBezier* made = sphere.get();
    source.AddFigure(sphere.release());
    const std::string text = ExportText(source);

    CDraw drawing;
    ASSERT_EQ(Import(drawing, text).result, 0);
    ASSERT_EQ(drawing.GetFigureCount(), 1);
    auto* surface = dynamic_cast<CBezier*>(drawing.GetFigure(0));
    ASSERT_TRUE(surface != nullptr && surface->IsSurface());
    EXPECT_EQ(Faces(*surface), Faces(*made));
    // Guards the comparison above, which two empty meshes would also pass.
    EXPECT_GT(Faces(*surface), 50);
    // Within the ten digits the export writes.
    const CAABB want = made->GetBoundingBox(), got = surface->GetBoundingBox();
    for (int i = 0; i < 3; ++i) {
        EXPECT_NEAR((&got.min.x)[i], (&want.min.x)[i], 1e-6) << i;
        EXPECT_NEAR((&got.max.x)[i], (&want.max.x)[i], 1e-6) << i;
    }
    // Shared corners are one vertex: the faces hang together as the sphere's do.
    EXPECT_LT(surface->GetMesh().GetVertexCount(), 3 * Faces(*surface) / 2);

    // It moves, copies and goes through a drawing file whole.
    surface->Move(CVector(100, 0, 0));
    surface->Refresh();
    EXPECT_NEAR(surface->GetBoundingBox().min.x, want.min.x + 100, 1e-6);
    const std::unique_ptr<CFigure> copy = surface->Clone();
    EXPECT_EQ(Faces(*dynamic_cast<CBezier*>(copy.get())), Faces(*made));
    RegisterFigureTypes();
    ByteWriter out;
    ASSERT_TRUE(WriteFigureWithCode(*surface, out, nullptr));
    ByteReader in(out.Data());
    // The type code is read first and on its own, because it chooses how the rest is read.
    // WriteFigureWithCode put it in front, so the reader must take it off in the same order.
    const int code = in.ReadI32();
    std::unique_ptr<CFigure> back = ReadFigureOfType(code, in, nullptr);
    auto* reopened = dynamic_cast<CBezier*>(back.get());
    ASSERT_TRUE(reopened != nullptr && reopened->IsSurface());
    EXPECT_EQ(Faces(*reopened), Faces(*made));
    // The moved surface is exported and read once more. This shows that the move is in the corners
    // that get written and not just in the box.
    CDraw moved;
    moved.AddFigure(back.release());
    CDraw again;
    ASSERT_EQ(Import(again, ExportText(moved)).result, 0);
    ASSERT_EQ(again.GetFigureCount(), 1);
    EXPECT_NEAR(again.GetFigure(0)->GetBoundingBox().min.x, want.min.x + 100, 1e-6);

    // One Undo takes it back.
    drawing.Undo();
    EXPECT_EQ(drawing.GetFigureCount(), 0);
}

TEST(DxfImport, AFaceWhoseCornersAreOnePointAsWrittenIsLeftOut) {
    CDraw source;
    // The second triangle's first two corners differ beyond the ten digits written.
    ASSERT_NE(source.CreateFaceSurface({CVector(0, 0, 0), CVector(1, 0, 0), CVector(0, 1, 0), CVector(5, 5, 0),
                                        CVector(5 + 1e-12, 5, 0), CVector(5, 6, 0)}),
              nullptr);
    // In memory the two corners still differ by 1e-12, so both triangles count as faces; they
    // become one point only when written.
    EXPECT_EQ(Faces(*dynamic_cast<CBezier*>(source.GetFigure(0))), 2);
    // No face without area either, nor one whose corners are not numbers.
    const double nan = std::nan("");
    // Neither triangle is usable: the first has two equal corners, the second a corner that is not
    // a number. The call returns null, and the count below shows that no empty surface was left in
    // the drawing.
    EXPECT_EQ(source.CreateFaceSurface({CVector(0, 0, 0), CVector(0, 0, 0), CVector(0, 1, 0), CVector(nan, 0, 0),
                                        CVector(1, 0, 0), CVector(0, 1, 0)}),
              nullptr);
    EXPECT_EQ(source.GetFigureCount(), 1);
    // A bad triangle does not spoil the others: the first is left out, and the box starting at x =
    // 7 belongs to the second alone.
    ASSERT_NE(source.CreateFaceSurface({CVector(nan, 0, 0), CVector(1, 0, 0), CVector(0, 1, 0), CVector(7, 0, 0),
                                        CVector(8, 0, 0), CVector(7, 1, 0)}),
              nullptr);
    EXPECT_EQ(source.GetFigure(1)->GetBoundingBox().min.x, 7.0);
    // Takes back this second surface, so the export below holds only the one with the nearly equal
    // corners.
    source.Undo();
    const std::string first = ExportText(source);
    CDraw second;
    ASSERT_EQ(Import(second, first).result, 0);
    ASSERT_EQ(second.GetFigureCount(), 1);
    EXPECT_EQ(Faces(*dynamic_cast<CBezier*>(second.GetFigure(0))), 1);
    // The exporter already leaves the collapsed face out, so reading and writing again changes
    // nothing more.
    EXPECT_EQ(ExportText(second), first);
}

TEST(DxfImport, TextsReadWithoutAViewKeepTheirCharactersAndFormat) {
    const std::string text =
        kEntities +
        Lines({"0", "TEXT", "8", "0", "100", "AcDbEntity", "100", "AcDbText", "10", "1", "20", "2", "40", "5", "1",
               "Hello", "7", "Arial", "100", "AcDbText", "0", "MTEXT", "8", "0", "100", "AcDbEntity", "100",
               "AcDbMText", "10", "0", "20", "9", "40", "2", "71", "7", "3", "First\\P", "1", "second", "7",
               "Courier New"}) +
        kEndSection;
    CDraw drawing;
    ASSERT_EQ(Import(drawing, text).result, 0);
    ASSERT_EQ(drawing.GetFigureCount(), 2);
    // The long text comes in two parts: group 3 holds the first part and group 1 the end, and they
    // are joined in that order. The \P between them is a paragraph break and becomes CR LF. No
    // STYLE table is given, so the name in group 7 serves as the font face.
    const struct {
        const char* content;
        const char* face;
        int twips;
    } want[] = {{"Hello", "Arial", 22}, {"First\r\nsecond", "Courier New", 9}};
    for (int i = 0; i < 2; ++i) {
        auto* figure = dynamic_cast<CTextCad*>(drawing.GetFigure(i));
        ASSERT_NE(figure, nullptr) << i;
        std::string content;
        CharFormat format;
        figure->GetExportContent(content, format);
        EXPECT_EQ(content, want[i].content) << i;
        EXPECT_EQ(format.Face(), want[i].face) << i;
        EXPECT_EQ(format.yHeight, want[i].twips) << i;
    }
    // Undo takes them back; an undo and redo give the same text again.
    drawing.Undo();
    EXPECT_EQ(drawing.GetFigureCount(), 0);
    // After the undo the figure has to come back with its content, not just as an entry in the
    // list, so the text is read again.
    drawing.Redo();
    ASSERT_EQ(drawing.GetFigureCount(), 2);
    std::string content;
    CharFormat format;
    static_cast<CTextCad*>(drawing.GetFigure(0))->GetExportContent(content, format);
    EXPECT_EQ(content, "Hello");
}

TEST(DxfImport, AnAttributeAfterAnArrayJoinsEveryCopyAtItsPlace) {
    // Seat is a circle with an attribute definition. Row places two seats 4 apart, with the
    // attribute R written once, at (0.5, 0.5), for the first of them.
    const std::string blocks =
        Lines({"0", "SECTION", "2", "BLOCKS", "0", "BLOCK", "8", "0", "2", "Seat", "10", "0", "20", "0", "0", "CIRCLE",
               "8", "0", "10", "0", "20", "0", "40", "1", "0", "ATTDEF", "8", "0", "10", "0", "20", "0", "40", "1", "1",
               "", "2", "N", "0", "ENDBLK", "8", "0", "0", "BLOCK", "8", "0", "2", "Row", "10", "0", "20", "0", "0",
               "INSERT", "8", "0", "2", "Seat", "10", "0", "20", "0", "70", "2", "44", "4", "66", "1", "0", "ATTRIB",
               "8", "0", "10", "0.5", "20", "0.5", "40", "1", "1", "R", "2", "N", "0", "SEQEND", "0", "ENDBLK", "8",
               "0", "0", "ENDSEC"});
    const std::string text =
        blocks + kEntities +
        Lines({"0", "INSERT", "8", "0", "2", "Seat", "10", "10", "20", "10", "70", "3", "71", "2", "44", "10", "45",
               "5", "66", "1", "0", "ATTRIB", "8", "0", "10", "11", "20", "11", "40", "1", "1", "7", "2", "N", "0",
               "ATTRIB", "8", "0", "10", "11", "20", "13", "40", "1", "1", "8", "2", "M", "0", "SEQEND", "0", "INSERT",
               "8", "0", "2", "Row", "10", "0", "20", "50"}) +
        kEndSection;
    CDraw drawing;
    const DxfLoadResult result = Import(drawing, text);
    ASSERT_EQ(result.result, 0) << result.error;
    // Six seats, each with its circle and both attributes, then the row.
    ASSERT_EQ(drawing.GetFigureCount(), 7);
    for (int k = 0; k < 6; ++k) {
        CFigure* seat = drawing.GetFigure(k);
        // Child 0 is the circle, children 1 and 2 the texts of the two ATTRIB entities. The
        // definition in the block adds none.
        ASSERT_EQ(seat->ChildCount(), 3) << k;
        // The attributes are written for the first seat only, at (11,11) and (11,13), and move
        // along with each copy. Seat 4 is column 1 of row 1, so its texts start at (21,16) and
        // (21,18).
        const double x = 11 + 10 * (k % 3), y = 11 + 5 * (k / 3);
        for (int a = 0; a < 2; ++a) {
            const CAABB box = seat->ChildAt(1 + a)->GetBoundingBox();
            EXPECT_NEAR(box.min.x, x, 1e-9) << k;
            EXPECT_NEAR(box.min.y, y + 2 * a, 1e-9) << k;
        }
    }
    // In a block: both seats of the row have theirs.
    CFigure* row = drawing.GetFigure(6);
    ASSERT_EQ(row->ChildCount(), 2);
    std::vector<double> xs;
    for (int k = 0; k < 2; ++k) {
        ASSERT_EQ(row->ChildAt(k)->ChildCount(), 2) << k;
        xs.push_back(row->ChildAt(k)->ChildAt(1)->GetBoundingBox().min.x);
    }
    // Sorted, so the check does not depend on the order of the two seats in the row. The attribute
    // at 0.5 is repeated 4 further along, at 4.5.
    std::sort(xs.begin(), xs.end());
    EXPECT_NEAR(xs[0], 0.5, 1e-9);
    EXPECT_NEAR(xs[1], 4.5, 1e-9);
    drawing.Undo();
    EXPECT_EQ(drawing.GetFigureCount(), 0);
}

TEST(DxfImport, ALoadStoppedAtABoundLeavesLayersStylesAndBlocksAsTheyWere) {
    // Everything before the last INSERT is valid and would change the drawing: a new layer, new
    // values for the existing Normal, a style, a block, and a line on Walls. Only then does the
    // huge array stop the load.
    const std::string text =
        Lines({"0", "SECTION", "2", "TABLES", "0", "TABLE", "2", "LAYER", "0", "LAYER", "2", "Extra", "70", "0", "62",
               "3", "0", "LAYER", "2", "Normal", "70", "1", "62", "5", "0", "ENDTAB", "0", "TABLE", "2", "STYLE", "0",
               "STYLE", "100", "AcDbTextStyleTableRecord", "2", "Big", "3", "big.ttf", "40", "9", "0", "ENDTAB", "0",
               "ENDSEC", "0", "SECTION", "2", "BLOCKS", "0", "BLOCK", "8", "0", "2", "Cell", "10", "0", "20", "0"}) +
        LineOn("Inside", "0", "0", "1", "1") + Lines({"0", "ENDBLK", "8", "0", "0", "ENDSEC"}) + kEntities +
        LineOn("Walls", "0", "0", "5", "5") +
        Lines({"0", "INSERT", "8", "0", "2", "Cell", "70", "1000000", "71", "1000000"}) + kEndSection;
    CDraw drawing;
    drawing.AddFigure(new CLine(CVector(0, 0, 0), CVector(1, 0, 0)));
    // A copy of the records, not just their number: the text also redefines Normal, which a count
    // alone would not show.
    const std::vector<LayerRecord> layers = drawing.m_layers;
    const std::size_t styles = drawing.m_textStyles.size();
    const std::size_t blocks = drawing.m_memoryBlocks.size();
    const std::size_t entries = drawing.m_undoNames.size();
    EXPECT_EQ(Import(drawing, text).result, 3);
    EXPECT_EQ(drawing.GetFigureCount(), 1);
    EXPECT_EQ(drawing.m_undoNames.size(), entries);
    ASSERT_EQ(drawing.m_layers.size(), layers.size());
    for (std::size_t i = 0; i < layers.size(); ++i) {
        EXPECT_EQ(drawing.m_layers[i].name, layers[i].name);
        EXPECT_EQ(drawing.m_layers[i].hidden, layers[i].hidden) << layers[i].name;
        // Normal would have become blue with colour index 5, so equal colours mean that changed
        // layers are put back and not only added ones removed.
        EXPECT_EQ(drawing.m_layers[i].colour, layers[i].colour) << layers[i].name;
    }
    EXPECT_EQ(drawing.GetCurrentLayer(), "Normal");
    EXPECT_EQ(drawing.m_textStyles.size(), styles);
    EXPECT_EQ(drawing.m_memoryBlocks.size(), blocks);
    // The next load defines them as if the stopped one had never been.
    ASSERT_EQ(Import(drawing, Lines({"0", "SECTION", "2", "BLOCKS", "0", "BLOCK", "8", "0", "2", "Cell"}) +
                                  LineOn("0", "0", "0", "2", "2") + Lines({"0", "ENDBLK", "0", "ENDSEC"}) + kEntities +
                                  Lines({"0", "INSERT", "8", "0", "2", "Cell", "10", "3", "20", "3"}) + kEndSection)
                  .result,
              0);
    // Exactly one more block: had the stopped load left its Cell behind, the count or the name
    // would clash with this definition. The figures are the line from the start and the new
    // insert.
    ASSERT_EQ(drawing.m_memoryBlocks.size(), blocks + 1);
    EXPECT_EQ(drawing.GetFigureCount(), 2);
}
