#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "drawing/CDraw.h"
#include "drawing/undo/UndoSpill.h"
#include "figures/base/CFigure.h"
#include "figures/blocks/CLibS.h"
#include "figures/blocks/FigureFactory.h"
#include "figures/circles/CCercle.h"
#include "figures/constraints/CConstraint.h"
#include "figures/curves/CBezier.h"
#include "figures/figure_probe.h"
#include "figures/images/CImage.h"
#include "figures/lines/CLine.h"
#include "figures/lines/CQLine.h"
#include "figures/lines/CRectangle.h"
#include "figures/text/CTextCad.h"
#include "figures/text/dimensions/CDimA.h"
#include "platform/bytes.h"
#include "platform/file_io.h"
#include "platform/gdi/CDC.h"
#include "platform/ui_timer.h"
#include "support/temp_folder.h"

namespace {

namespace fs = std::filesystem;

struct FakeTimer : RepeatingTimer {
    static inline int starts = 0;
    static inline int stops = 0;
    bool active = false;
    void Start(int, std::function<void()>) override {
        ++starts;
        active = true;
    }
    void Stop() override {
        ++stops;
        active = false;
    }
    bool IsActive() const override { return active; }
};

class CDrawSpillTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(m_folder.Ok());
        UndoSpillState& spill = UndoSpill();
        spill.folder = m_dir.string();
        spill.keepInMemory = 2;
        spill.mouseButtonDown = [this] { return m_mouseDown; };
        spill.clockMs = [this] { return m_clock += m_step; };
        spill.makeTimer = [] { return std::make_unique<FakeTimer>(); };
        FakeTimer::starts = FakeTimer::stops = 0;
    }
    void TearDown() override { ResetUndoSpill(); }

    // A drawing with n lines, each with a snapshot on the undo side.
    void Fill(CDraw& drawing, int n) {
        for (int i = 0; i < n; ++i) {
            drawing.AddFigure(new CLine(CVector(i, 0, 0), CVector(i, 10, 0)));
            drawing.PushFigureMemento(i, "Memento");
        }
    }
    int Spilled(const CDraw& drawing) const {
        int n = 0;
        for (const auto& m : drawing.m_undoMementos)
            n += m->IsSpilled() ? 1 : 0;
        return n;
    }

    TempFolder m_folder;
    const fs::path& m_dir = m_folder.Path();
    bool m_mouseDown = false;
    double m_clock = 0.0;
    double m_step = 0.0;
};

TEST_F(CDrawSpillTest, SpilledSnapshotRestoresAsTheUnspilledOne) {
    CDraw drawing;
    drawing.AddFigure(new CRectangle(CVector(0, 0, 0), CVector(4, 3, 0)));
    CFigure* live = drawing.GetFigure(0);
    FigureSectionAttributes a;
    a.fillRule = 1;
    a.startHead = 1;
    a.endHead = 3;
    a.connector = 1;
    a.byLayerFlags = 2;
    a.cmykFlags = 3;
    a.strokeCmyk = 0x01020304;
    a.fillCmyk = 0x05060708;
    a.hidden = 1;
    a.locked = 1;
    live->SetSectionAttributes(a);
    StrokeRecipe stroke;
    stroke.recipe = std::make_unique<StrokeRecipeData>();
    stroke.recipe->kind = StrokeRecipeData::kConstantWidth;
    stroke.recipe->path = {{0, 0}, {1, 1}, {2, 1}, {3, 0}};
    stroke.anchor = {{0, 0}, {4, 3}};
    live->SetStrokeRecipe(stroke);

    CMemento memento(live);
    const std::unique_ptr<CFigure> before = memento.CloneSnapshot();
    ASSERT_TRUE(memento.SpillToDisk());
    EXPECT_TRUE(memento.IsSpilled());
    EXPECT_TRUE(memento.HasSnapshot());
    EXPECT_FALSE(memento.SpillToDisk()); // once only

    CFigure* reloaded = memento.GetSnapshot();
    ASSERT_NE(reloaded, nullptr);
    EXPECT_EQ(memento.GetSnapshot(), reloaded); // read once, then kept
    EXPECT_TRUE(reloaded->IsSameAs(before.get()));
    EXPECT_EQ(reloaded->GetSectionAttributes(), a);
    ASSERT_TRUE(reloaded->GetStrokeRecipe().recipe);
    EXPECT_EQ(reloaded->GetStrokeRecipe().recipe->ToDoubles(), stroke.recipe->ToDoubles());
    EXPECT_EQ(reloaded->GetStrokeRecipe().anchor.size(), 2u);

    live->Move(CVector(5, 5, 0, 0));
    live->SetSectionAttributes(FigureSectionAttributes{});
    memento.Restore();
    EXPECT_TRUE(live->IsSameAs(before.get()));
    EXPECT_EQ(live->GetSectionAttributes(), a);
}

// The record a figure writes, with its type code.
std::vector<std::uint8_t> RecordOf(CFigure& figure) {
    ByteWriter w;
    EXPECT_TRUE(WriteFigureWithCode(figure, w, nullptr)) << figure.GetClassName();
    return w.Take();
}

// Where two records first differ: empty when they are the same.
std::string FirstDifference(const std::vector<std::uint8_t>& a, const std::vector<std::uint8_t>& b) {
    const std::size_t n = std::min(a.size(), b.size());
    for (std::size_t i = 0; i < n; ++i)
        if (a[i] != b[i])
            return "byte " + std::to_string(i) + ": " + std::to_string(a[i]) + " for " + std::to_string(b[i]);
    if (a.size() != b.size()) return "sizes " + std::to_string(a.size()) + " for " + std::to_string(b.size());
    return "";
}

// Something in every field of the figure part that the record carries.
void FillFigurePart(CFigure& f) {
    f.SetId("o7");
    FigureNameSet names;
    names.name = "seven";
    names.author = "me";
    names.description = "a test";
    names.cost = 12.5;
    f.SetNameRecord(names);
    f.SetRotation(0.25);
    f.SetRecordFlag(1);
    f.*(&FigureProbe::m_fillParam) = 0x00C0FFEEu;
    f.*(&FigureProbe::m_opacity) = 0.5;
    f.*(&FigureProbe::m_recordWord) = 0x01020304u;
    f.*(&FigureProbe::m_fillRgb) = 0x00336699u;
    f.*(&FigureProbe::m_penWidth) = 3;
    f.SetDashes(std::make_shared<const std::vector<std::uint32_t>>(std::vector<std::uint32_t>{4, 2, 1}));
    f.SetTwoPointFade(true, CVector(1, 1, 0), CVector(3, 2, 0), 0.25f);
    LayerRecord layer;
    layer.name = "Walls";
    f.SetLayer(layer);
    FigureSectionAttributes a;
    a.fillRule = 1;
    a.startHead = 2;
    a.endHead = 1;
    a.cmykFlags = 3;
    a.strokeCmyk = 0x01020304;
    f.SetSectionAttributes(a);
}

std::unique_ptr<CBezier> Grid(bool volume) {
    auto c = std::make_unique<CBezier>();
    c->isSurface = !volume;
    c->isVolume = volume;
    c->uControlCount = 2;
    c->vControlCount = 1;
    c->wControlCount = volume ? 1 : 0;
    c->controlGrid.clear();
    for (int i = 0; i < (volume ? 12 : 6); ++i)
        c->controlGrid.emplace_back(i % 3, (i / 3) % 2, i / 6);
    c->EnsureGridSize(2500); // as every surface the program holds
    // nu saved control points, as a surface read from a file holds them.
    c->controlPolygon = c->controlPoints = {CVector(0, 0, 0), CVector(1, 0, 0)};
    return c;
}

// A figure of every registered class (and of each kind of curve), with fields
// of its own class set too.
// A text as a drawing read from a file holds it: its content as the record
// had it.
std::unique_ptr<CFigure> ReadText() {
    CTextCad frame;
    frame.OnCreateButtonDown(CVector(0, 0, 0));
    frame.OnCreateButtonUp(CVector(40, 10, 0));
    frame.UpdateFrame();
    ByteWriter w;
    frame.CLine::Save(w);
    const std::string chars = "Door\r2";
    w.WriteU32(0x20000000u | static_cast<std::uint32_t>(chars.size()));
    w.WriteF32(12.0f);
    w.WriteF32(1.0f);
    CVector(480, 0, 0).Write(w);
    w.WriteBytes(chars.data(), chars.size());
    w.WriteZeros(16);
    for (std::size_t i = 0; i < chars.size(); ++i) {
        w.WriteI32(480);
        w.WriteI32(7);
        w.WriteI32(0);
        w.WriteU32(0xC8);
        w.WriteU8(0);
        w.WriteU8(0x22);
        for (int k = 0; k < 64; ++k) w.WriteU8(k < 4 ? 'A' + k : 0);
    }
    ByteReader r(w.Data());
    auto text = CTextCad::FromStream(r, nullptr);
    EXPECT_TRUE(text && r.AtEnd());
    return text;
}

std::vector<std::unique_ptr<CFigure>> FiguresOfEveryClass(bool filled = true) {
    std::vector<std::unique_ptr<CFigure>> out;
    out.push_back(std::make_unique<CLine>(CVector(0, 0, 0), CVector(30, 10, 0)));
    out.push_back(std::make_unique<CRectangle>(CVector(5, 5, 0), CVector(25, 15, 0)));
    auto quick = std::make_unique<CQLine>();
    quick->SetOutline({CVector(0, 0, 0), CVector(5, 5, 0)}, {CVector(5, 5, 0), CVector(9, 2, 0)});
    out.push_back(std::move(quick));
    auto curve = std::make_unique<CBezier>();
    curve->controlPoints = {{0, 0, 0}, {10, 30, 0}, {20, 30, 0}, {30, 0, 0}};
    CDC dc;
    curve->BuildCurve(&dc);
    out.push_back(std::move(curve));
    out.push_back(Grid(false));
    out.push_back(Grid(true));
    out.push_back(CCercle::FromCentreRadius(CVector(10, 20, 0), 5.0f));
    auto block = std::make_unique<CLibS>("Door");
    block->SetSecondName("Leaf");
    CLine jamb(CVector(0, 0, 0), CVector(0, 20, 0));
    jamb.Refresh();
    CLibS inner("inner");
    inner.SetSecondName("inner second");
    inner.AddChild(&jamb);
    block->AddChild(&jamb);
    block->AddChild(&inner);
    block->AddPin(CVector(40, 0, 0), "out");
    out.push_back(std::move(block));
    auto angle = std::make_unique<CDimA>();
    angle->AddChild(&jamb);
    auto arc = CCercle::FromCentreRadius(CVector(0, 0, 0), 8.0f);
    arc->GetMesh(); // built, as a drawn circle is
    angle->AddChild(arc.get());
    out.push_back(std::move(angle));
    // An image as the drawing holds it: the image tool's working image
    // copied into a new one (which keeps no frame of its own).
    CImage working;
    const std::uint32_t pixels[6] = {0xFFFF0000u, 0x8000FF00u, 0xFF0000FFu, 0, 0xFFFFFFFFu, 0x40102030u};
    working.SetPixels(3, 2, pixels);
    working.SetCorners(CVector(0, 0, 0), CVector(30, 20, 0));
    auto image = std::make_unique<CImage>();
    image->CopyFrom(working);
    out.push_back(std::move(image));
    out.push_back(ReadText());
    for (auto& f : out) {
        if (filled) FillFigurePart(*f);
        f->Refresh(); // as the drawing holds its figures after an edit
    }
    return out;
}

// Each copy the program makes of a figure (a clone, an assignment onto a
// figure of the same class, an undo snapshot spilled to disk and restored
// over an edited figure) writes the record the figure writes.
TEST_F(CDrawSpillTest, EveryCopyWritesTheSameRecord) {
    std::vector<std::unique_ptr<CFigure>> figures = FiguresOfEveryClass();
    std::vector<std::unique_ptr<CFigure>> plain = FiguresOfEveryClass(false);
    std::set<int> covered;
    for (auto& f : figures)
        covered.insert(FigureTypeCode(f.get()));
    for (int code = 0; code < 64; ++code) {
        // A dimension's copy is a plain block by design; its records have tests of their own.
        if (code == kFigureDim || code == kFigureDimL) continue;
        if (IsFigureTypeRegistered(code)) {
            EXPECT_TRUE(covered.count(code)) << "no figure of registered code " << code;
        }
    }

    for (std::size_t i = 0; i < figures.size(); ++i) {
        CFigure* f = figures[i].get();
        SCOPED_TRACE(testing::Message() << "figure " << i << ", " << f->GetClassName());
        const std::vector<std::uint8_t> record = RecordOf(*f);

        std::unique_ptr<CFigure> clone = f->Clone();
        EXPECT_EQ(FirstDifference(RecordOf(*clone), record), "") << "clone";

        CFigure& target = *plain[i];
        target.Move(CVector(7, 7, 0, 0));
        target.AssignFrom(*f);
        EXPECT_EQ(FirstDifference(RecordOf(target), record), "") << "assignment";

        CMemento memento(f);
        const bool spilled = memento.SpillToDisk();
        EXPECT_EQ(spilled, f->GetClassName() != "CImage");
        std::unique_ptr<CFigure> snapshot = memento.CloneSnapshot();
        ASSERT_NE(snapshot, nullptr);
        EXPECT_EQ(FirstDifference(RecordOf(*snapshot), record), "") << "spilled snapshot";
        // The edit moves the figure, a curve's grid with it; undo puts it back.
        f->Move(CVector(5, 5, 0, 0));
        if (auto* c = dynamic_cast<CBezier*>(f))
            for (CVector& p : c->controlGrid)
                p.x += 5;
        f->Refresh();
        memento.Restore();
        EXPECT_EQ(FirstDifference(RecordOf(*f), record), "") << "restored";
    }
}

TEST_F(CDrawSpillTest, PicturesAndMissingFilesKeepTheirClones) {
    CImage image;
    const std::uint32_t pixels[4] = {1, 2, 3, 4};
    image.SetPixels(2, 2, pixels);
    CMemento picture(&image);
    EXPECT_FALSE(picture.SpillToDisk());
    EXPECT_TRUE(picture.HasMemorySnapshot());

    UndoSpill().folder = (m_dir / "missing").string();
    CLine line(CVector(0, 0, 0), CVector(1, 1, 0));
    CMemento memento(&line);
    EXPECT_FALSE(memento.SpillToDisk());
    EXPECT_TRUE(memento.HasMemorySnapshot());
    // The failed attempt is not repeated, even once the folder exists.
    fs::create_directory(m_dir / "missing");
    EXPECT_FALSE(memento.SpillToDisk());
    EXPECT_EQ(GetUndoSpillFile(), nullptr);

    CMemento empty(&line, false);
    EXPECT_FALSE(empty.SpillToDisk());
    EXPECT_EQ(empty.GetSnapshot(), nullptr);
}

TEST_F(CDrawSpillTest, TicksSpillTheOldestBeyondTheKeptOnes) {
    CDraw drawing;
    Fill(drawing, 2); // 4 entries: 2 "create" (no clone) and 2 snapshots
    drawing.StartSpillTimer();
    drawing.StartSpillTimer();
    EXPECT_EQ(FakeTimer::starts, 1);
    EXPECT_EQ(UndoSpill().spillDrawing, &drawing);

    // Only "create" entries beyond the kept two: nothing to write, the timer stops.
    UndoSpill().keepInMemory = 4;
    drawing.SpillMementos();
    EXPECT_EQ(Spilled(drawing), 0);
    EXPECT_EQ(drawing.m_spillTimer, 0u);

    UndoSpill().keepInMemory = 1;
    drawing.StartSpillTimer();
    m_mouseDown = true;
    drawing.SpillMementos();
    EXPECT_EQ(Spilled(drawing), 0);
    EXPECT_NE(drawing.m_spillTimer, 0u);

    // Each spill takes 31 ms: one per tick, the timer runs on.
    m_mouseDown = false;
    m_step = 31.0;
    drawing.SpillMementos();
    EXPECT_EQ(Spilled(drawing), 1);
    EXPECT_NE(drawing.m_spillTimer, 0u);
    drawing.SpillMementos(); // the newest is kept
    EXPECT_EQ(Spilled(drawing), 1);
    EXPECT_EQ(drawing.m_spillTimer, 0u);

    drawing.StopSpillTimer();
    EXPECT_EQ(UndoSpill().spillDrawing, nullptr);
}

TEST_F(CDrawSpillTest, TruncatingEmptiesTheFile) {
    CDraw drawing;
    Fill(drawing, 4);
    UndoSpill().keepInMemory = 0;
    drawing.SpillMementos();
    EXPECT_EQ(Spilled(drawing), 4);
    ASSERT_NE(GetUndoSpillFile(), nullptr);
    EXPECT_GT(GetUndoSpillFile()->Size(), 0);
    drawing.m_undoMementos.clear();
    TruncateUndoSpillFile();
    EXPECT_EQ(GetUndoSpillFile()->Size(), 0);
}

} // namespace

namespace {

// Two lines, the first one's end tying the second one's; the history is empty.
std::pair<CFigure*, CFigure*> AddTiedLines(CDraw& drawing) {
    CFigure* b = drawing.AddOwnedFigure(std::make_unique<CLine>(CVector(0, 0, 0), CVector(5, 0, 0)));
    CFigure* c = drawing.AddOwnedFigure(std::make_unique<CLine>(CVector(10, 0, 0), CVector(15, 0, 0)));
    auto* tie = new CConstraint(b, c);
    b->AppendConstraint(tie);
    tie->MakeDistance(b, 1, c, 1, 10.0);
    drawing.ClearUndoHistory();
    return {b, c};
}

// A memento's partner snapshots spill with it and still put the partner back.
TEST_F(CDrawSpillTest, PartnersSpillWithTheirMementoAndStillRestore) {
    CDraw drawing;
    const auto [b, c] = AddTiedLines(drawing);
    const std::unique_ptr<CFigure> cBefore = c->Clone();
    drawing.PushMemento(b);
    b->Move(CVector(0, 4, 0, 0));
    b->NotifyMoved();
    ASSERT_FALSE(c->IsSameAs(cBefore.get()));
    Fill(drawing, 3); // newer snapshots, so the memento of b is among the oldest
    drawing.SpillMementos();
    ASSERT_TRUE(drawing.m_undoMementos.front()->IsSpilled());
    ASSERT_EQ(drawing.m_undoMementos.front()->m_partners.size(), 1u);
    EXPECT_TRUE(drawing.m_undoMementos.front()->m_partners.front()->IsSpilled());
    for (int i = 0; i < 4; ++i) drawing.Undo();
    EXPECT_TRUE(c->IsSameAs(cBefore.get()));
}

// A memento spilled before its edit came: the partner the edit moved follows
// it to the spill file when its recording ends, and still restores.
TEST_F(CDrawSpillTest, PartnersRecordedAfterTheSpillFollowTheirMemento) {
    CDraw drawing;
    const auto [b, c] = AddTiedLines(drawing);
    const std::unique_ptr<CFigure> cBefore = c->Clone();
    drawing.PushMemento(b);
    UndoSpill().keepInMemory = 0;
    drawing.SpillMementos();
    ASSERT_TRUE(drawing.m_undoMementos.back()->IsSpilled());
    b->Move(CVector(0, 4, 0, 0));
    b->NotifyMoved();
    ASSERT_FALSE(c->IsSameAs(cBefore.get()));
    drawing.EndMementoRecording();
    const PartnerSnapshots& partners = drawing.m_undoMementos.back()->m_partners;
    ASSERT_EQ(partners.size(), 1u);
    EXPECT_TRUE(partners.front()->IsSpilled());
    drawing.Undo();
    EXPECT_TRUE(c->IsSameAs(cBefore.get()));
}

} // namespace

// Each multi-figure command is one step, also when most of its snapshots went
// to the spill file: one Undo gives every figure back, one Redo does it again.
TEST_F(CDrawSpillTest, EachCommandIsOneStepAlsoAfterItsSnapshotsSpilled) {
    struct Command {
        const char* name;
        std::function<void(CDraw&, CDC*)> run;
    };
    const Command commands[] = {
        {"delete", [](CDraw& d, CDC* dc) { d.DeleteSelection(dc); }},
        {"cut", [](CDraw& d, CDC* dc) { d.CutSelection(dc); }},
        {"paste", [](CDraw& d, CDC* dc) {
             d.m_selection.resize(3);
             d.CopySelectionToClipboard();
             d.PasteAt(dc, CVector(500, 500, 0));
         }},
        {"flip", [](CDraw& d, CDC*) { d.FlipSelection(1); }},
        {"resize", [](CDraw& d, CDC*) { ASSERT_TRUE(d.ResizeSelection(300, 300)); }},
    };
    // Clones of the figures, and whether the drawing holds figures equal to
    // them, in any order.
    const auto keep = [](const CDraw& d) {
        std::vector<std::unique_ptr<CFigure>> kept;
        for (CFigure* figure : d.m_figures) kept.push_back(figure->Clone());
        return kept;
    };
    const auto holds = [](const CDraw& d, const std::vector<std::unique_ptr<CFigure>>& kept) {
        if (d.m_figures.size() != kept.size()) return false;
        std::vector<bool> used(kept.size(), false);
        for (CFigure* figure : d.m_figures) {
            bool found = false;
            for (std::size_t i = 0; i < kept.size() && !found; ++i)
                if (!used[i] && figure->IsSameAs(kept[i].get())) used[i] = found = true;
            if (!found) return false;
        }
        return true;
    };
    for (const Command& command : commands) {
        SCOPED_TRACE(command.name);
        CDraw drawing;
        std::vector<CFigure*> lines;
        for (int i = 0; i < 5; ++i)
            lines.push_back(drawing.AddOwnedFigure(
                std::make_unique<CLine>(CVector(i * 20, 0, 0), CVector(i * 20 + 10, 30, 0))));
        drawing.ClearUndoHistory();
        const auto before = keep(drawing);
        drawing.m_selection = lines;
        command.run(drawing, nullptr);
        const auto after = keep(drawing);
        ASSERT_FALSE(holds(drawing, before));
        drawing.SpillMementos();
        if (std::string(command.name) != "paste") {
            EXPECT_EQ(Spilled(drawing), 3); // all but the 2 newest
        }

        drawing.Undo();
        EXPECT_TRUE(drawing.m_undoNames.empty());
        EXPECT_TRUE(holds(drawing, before));
        drawing.Redo();
        EXPECT_TRUE(drawing.m_redoNames.empty());
        EXPECT_TRUE(holds(drawing, after));
    }
}
