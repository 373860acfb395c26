/*
 * Checks the calls by which a CDraw changes its selected figures and takes values from dialogs.
 * Most tests start from a fixture with a set selection and an empty undo history, so a setter's
 * result shows in three places: its bool, the figures, and the names in m_undoNames. A refused
 * call must leave that list as it was, and one Undo must bring back what one accepted call
 * changed. The last two tests send raw float groups through Update under the name "Light" or
 * "Camera" and read the state back with the matching getter.
 */
#include "drawing/CDraw.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <string>
#include <vector>

#include "drawing/drawing_figures.h"
#include "figures/blocks/CLibS.h"
#include "figures/lines/CRectangle.h"
#include "geometry/attributes/AciColor.h"
#include "geometry/attributes/CmykColor.h"

namespace {

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

// The size is fixed at 40 by 30, so the fixture's steps of 60 give x ranges 0-40, 60-100 and
// 120-160, which never touch.
std::unique_ptr<CFigure> Rect(double x, double y) {
    auto rect = std::make_unique<CRectangle>();
    rect->SetCorners(CVector(x, y, 0), CVector(x + 40, y + 30, 0));
    return rect;
}

// A drawing of three rectangles, all selected, with no undo history.
struct Three {
    CDraw draw;
    std::vector<CFigure*> figures;
    Three() {
        for (int i = 0; i < 3; ++i)
            figures.push_back(draw.AddOwnedFigure(Rect(i * 60.0, 0)));
        // Clearing comes after the figures are added, so the tests can count undo entries from
        // zero; the selecting that follows must not push one.
        draw.ClearUndoHistory();
        draw.SelectFigures(figures, nullptr);
    }
    // Counts names, not steps: one step may hold several names, so tests either compare with zero
    // or with a count taken earlier.
    std::size_t Entries() const { return draw.m_undoNames.size(); }
};

// The mask drops the top byte, so the comparisons see only the 24 colour bits. A COLORREF keeps
// red in the lowest byte, which makes 0x0000FF red.
COLORREF Stroke(const CFigure* f) { return f->GetColourSet().stroke & 0xFFFFFF; }
COLORREF Fill(const CFigure* f) { return f->GetColourSet().fill & 0xFFFFFF; }
double Opacity(const CFigure* f) { return f->GetExportStyle().opacity; }

// Records the events a subject tells it.
struct Listener : CObserver {
    std::vector<std::string> names;
    std::vector<float> values; // a "Camera": position, target, far, near, field of view
    void Update(const std::string& name, void* data) override {
        names.push_back(name);
        if (name != "Camera") return;
        void** groups = static_cast<void**>(data);
        // The payload is four pointers to groups of 3, 3, 2 and 1 floats, flattened into nine
        // values: 0-2 position, 3-5 target, 6 far, 7 near, 8 field of view. The floats are copied
        // here, so a test can read them after the sender's buffers are gone.
        const int sizes[4] = {3, 3, 2, 1};
        values.clear();
        for (int g = 0; g < 4; ++g)
            for (int i = 0; i < sizes[g]; ++i)
                values.push_back(static_cast<float*>(groups[g])[i]);
    }
};

} // namespace

TEST(CDrawSelectionProps, EverySetterRefusesAnEmptySelectionOrABadValueAndRecordsNothing) {
    // Arguments here are ones a filled selection could accept, apart from the texture calls, which
    // also need a texture. For the colour setters the empty selection is therefore the reason for
    // the refusal.
    const std::vector<std::pair<const char*, std::function<bool(CDraw&)>>> setters = {
        {"stroke", [](CDraw& d) { return d.SetSelectionColour(nullptr, false, 0xFF); }},
        {"fill", [](CDraw& d) { return d.SetSelectionColour(nullptr, true, 0xFF); }},
        {"flags", [](CDraw& d) { return d.SetSelectionColourFlags(1, true); }},
        {"cmyk", [](CDraw& d) { return d.SetSelectionColours(3, PackCmyk(10, 20, 30, 40), true); }},
        {"cmyk, no undo", [](CDraw& d) { return d.SetSelectionColours(1, PackCmyk(10, 20, 30, 40), false); }},
        {"swap", [](CDraw& d) { return d.SwapSelectionColours(nullptr); }},
        {"width", [](CDraw& d) { return d.SetSelectionLineWidth(3); }},
        {"opacity", [](CDraw& d) { return d.SetSelectionOpacity(50); }},
        {"fade", [](CDraw& d) { return d.SetSelectionFadeTo(50); }},
        {"layer", [](CDraw& d) { return d.MoveSelectionToLayer("Normal"); }},
        {"texture mode", [](CDraw& d) { return d.SetTextureMode(2, nullptr); }},
        {"tiling", [](CDraw& d) { return d.ToggleTextureTiling(true, nullptr); }},
    };
    for (const auto& [name, set] : setters) {
        SCOPED_TRACE(name);
        // A fresh drawing for each row keeps an entry pushed by one setter from being counted
        // against the next.
        Three t;
        t.draw.SelectFigures({}, nullptr);
        EXPECT_FALSE(set(t.draw));
        EXPECT_EQ(t.Entries(), 0u);
    }
    // Values that are not finite, a negative width, a layer of another case.
    const std::vector<std::pair<const char*, std::function<bool(CDraw&)>>> refused = {
        {"opacity NaN", [](CDraw& d) { return d.SetSelectionOpacity(kNaN); }},
        {"opacity inf", [](CDraw& d) { return d.SetSelectionOpacity(HUGE_VAL); }},
        {"fade NaN", [](CDraw& d) { return d.SetSelectionFadeTo(kNaN); }},
        {"width -1", [](CDraw& d) { return d.SetSelectionLineWidth(-1); }},
        {"layer case", [](CDraw& d) { return d.MoveSelectionToLayer("normal"); }},
        {"layer unknown", [](CDraw& d) { return d.MoveSelectionToLayer("Walls"); }},
        {"fade without fades", [](CDraw& d) { return d.SetSelectionFadeTo(40); }},
        {"no texture", [](CDraw& d) { return d.SetTextureMode(1, nullptr); }},
    };
    for (const auto& [name, set] : refused) {
        SCOPED_TRACE(name);
        Three t;
        EXPECT_FALSE(set(t.draw));
        EXPECT_EQ(t.Entries(), 0u);
        // Opacity and layer are checked for every row, which also catches a setter that changes
        // the figure and then returns false.
        EXPECT_EQ(Opacity(t.figures[0]), 1.0);
        EXPECT_EQ(t.figures[0]->GetLayerRef().name, "Normal");
    }
}

TEST(CDrawSelectionProps, StrokeFillAndSwapAreOneUndoStepEach) {
    Three t;
    // Read before the first call, so the test does not depend on whether a new rectangle starts
    // out filled.
    const bool filledBefore = t.figures[0]->IsFilled() != 0;
    ASSERT_TRUE(t.draw.SetSelectionColour(nullptr, false, 0x2828DC));
    for (CFigure* f : t.figures) {
        EXPECT_EQ(Stroke(f), 0x2828DCu);
        EXPECT_EQ(f->IsFilled() != 0, filledBefore) << "a stroke colour leaves the filled mark";
    }
    // Unlike the stroke call, setting a fill also turns the filled mark on, and Undo has to take
    // back both.
    ASSERT_TRUE(t.draw.SetSelectionColour(nullptr, true, 0x3CAA1E));
    for (CFigure* f : t.figures) {
        EXPECT_EQ(Fill(f), 0x3CAA1Eu);
        EXPECT_TRUE(f->IsFilled());
    }
    // After the swap the stroke holds 0x3CAA1E and the fill 0x2828DC, so a swap that copied one
    // way only would fail one of the two checks.
    ASSERT_TRUE(t.draw.SwapSelectionColours(nullptr));
    EXPECT_EQ(Stroke(t.figures[1]), 0x3CAA1Eu);
    EXPECT_EQ(Fill(t.figures[1]), 0x2828DCu);

    // One Undo a call, each putting all three back.
    t.draw.Undo();
    EXPECT_EQ(Stroke(t.figures[2]), 0x2828DCu);
    EXPECT_EQ(Fill(t.figures[2]), 0x3CAA1Eu);
    t.draw.Undo();
    // The starting fill colour is not stated anywhere in the test, so it only asks that the new
    // one is gone.
    EXPECT_NE(Fill(t.figures[0]), 0x3CAA1Eu);
    EXPECT_EQ(t.figures[0]->IsFilled() != 0, filledBefore);
    t.draw.Undo();
    EXPECT_NE(Stroke(t.figures[1]), 0x2828DCu);
    // Three calls on three figures are used up by exactly three Undos; names left here would mean
    // that a call had been split into several steps.
    EXPECT_TRUE(t.draw.m_undoNames.empty());
}

TEST(CDrawSelectionProps, CmykWithOrWithoutItsUndoStepAndByLayerFlags) {
    Three t;
    const std::uint32_t cmyk = PackCmyk(88, 87, 62, 9);
    // The first argument is a bit mask: 1 is the stroke, 2 the fill. The last one decides whether
    // an undo step is recorded.
    ASSERT_TRUE(t.draw.SetSelectionColours(1, cmyk, false));
    EXPECT_EQ(t.Entries(), 0u) << "without the flag nothing is pushed";
    EXPECT_EQ(Stroke(t.figures[0]), CmykToRgb(cmyk) & 0xFFFFFF);
    EXPECT_EQ(t.figures[0]->GetExportStyle().cmykFlags & 1u, 1u);
    ASSERT_TRUE(t.draw.SetSelectionColours(2, cmyk, true));
    // The marks add up: the stroke bit from the first call stays and the fill bit joins it, 1 | 2
    // = 3.
    EXPECT_EQ(t.figures[0]->GetExportStyle().cmykFlags, 3u);
    EXPECT_FALSE(t.draw.m_undoNames.empty());

    // By layer: the layer's colour comes in; the CMYK mark of the stroke ends.
    ASSERT_TRUE(t.draw.SetLayerColour("Normal", 0x123456));
    ASSERT_TRUE(t.draw.SetSelectionColourFlags(1, true));
    EXPECT_EQ(t.figures[2]->GetByLayerFlags(), 1u);
    EXPECT_EQ(Stroke(t.figures[2]), 0x123456u);
    // Following the layer replaces the stroke's own CMYK value, so bit 1 leaves the 3 from above
    // and only the fill's bit 2 remains.
    EXPECT_EQ(t.figures[2]->GetExportStyle().cmykFlags, 2u);
    ASSERT_TRUE(t.draw.SetSelectionColourFlags(3, true));
    EXPECT_EQ(t.figures[2]->GetByLayerFlags(), 3u);
    EXPECT_EQ(Fill(t.figures[2]), 0x123456u);
    // With false the given bits are cleared and the others kept: 3 without 1 leaves 2, so the fill
    // still follows the layer.
    ASSERT_TRUE(t.draw.SetSelectionColourFlags(1, false));
    EXPECT_EQ(t.figures[2]->GetByLayerFlags(), 2u);
    t.draw.Undo();
    EXPECT_EQ(t.figures[2]->GetByLayerFlags(), 3u);
}

TEST(CDrawSelectionProps, OpacityClampsWidthsAndFadesFollowTheirValues) {
    // Percentages are clamped to 0-100 before they become a fraction: -5 gives 0.0, 50 gives 0.5
    // and 150 gives 1.0. Out of range is thus accepted, while NaN and infinity are refused.
    for (const auto& [percent, want] : std::vector<std::pair<double, double>>{{-5, 0.0}, {50, 0.5}, {150, 1.0}}) {
        SCOPED_TRACE(percent);
        Three t;
        ASSERT_TRUE(t.draw.SetSelectionOpacity(percent));
        for (CFigure* f : t.figures)
            EXPECT_NEAR(Opacity(f), want, 1e-6);
        t.draw.Undo();
        EXPECT_EQ(Opacity(t.figures[1]), 1.0);
    }
    // Zero is a valid width and the lowest one accepted; -1 is refused in the test of bad values.
    for (int width : {0, 7}) {
        Three t;
        ASSERT_TRUE(t.draw.SetSelectionLineWidth(width));
        EXPECT_EQ(t.figures[2]->GetPenWidth(), width);
    }
    // Only the figures with a fade take the fade's end; one Undo gives it back.
    Three t;
    // Set on the figure directly, without the drawing, so the first undo step belongs to
    // SetSelectionFadeTo. The fade's end starts at 0.2.
    t.figures[1]->SetTwoPointFade(false, CVector(60, 0, 0), CVector(100, 0, 0), 0.2f);
    // One figure with a fade is enough for success, and the others must not gain a fade from the
    // call.
    ASSERT_TRUE(t.draw.SetSelectionFadeTo(75));
    EXPECT_FLOAT_EQ(t.figures[1]->GetFadeOpacity(), 0.75f);
    EXPECT_FALSE(t.figures[0]->HasFade());
    ASSERT_TRUE(t.draw.SetSelectionFadeTo(250));
    EXPECT_FLOAT_EQ(t.figures[1]->GetFadeOpacity(), 1.0f);
    t.draw.Undo();
    // Back to 0.75 and not to 0.2: the two accepted calls are separate steps, and only the clamped
    // 250 is undone.
    EXPECT_FLOAT_EQ(t.figures[1]->GetFadeOpacity(), 0.75f);
}

TEST(CDrawSelectionProps, LayersOfTheSelectionAndTheirColours) {
    Three t;
    FakeLayerList list;
    // The list stays in use after this call: ResetLayers is later given null and still has to
    // rewrite these rows.
    t.draw.FillLayerList(&list);
    t.draw.AddLayerToList(&list, "Walls");
    // An unknown name yields this fixed grey and no error, so a caller cannot tell a missing layer
    // from one that has this colour.
    EXPECT_EQ(t.draw.GetLayerColour("Nowhere"), 0x0F0F0Fu);
    // Layer names match by exact case, so "walls" does not find "Walls" and nothing is set.
    EXPECT_FALSE(t.draw.SetLayerColour("walls", 0x0000FF));
    // The top byte, 0xAA, is dropped before storing, leaving 0x0000FF. The layer's colour index
    // has to follow the same masked colour.
    ASSERT_TRUE(t.draw.SetLayerColour("Walls", 0xAA0000FFu));
    EXPECT_EQ(t.draw.GetLayerColour("Walls"), 0x0000FFu);
    // Reads the front of the list as "Walls", which expects a layer added later to stand ahead of
    // "Normal".
    EXPECT_EQ(t.draw.m_layers.front().colourIndex, RgbToAci(0x0000FF));

    // The first follows its layer's stroke colour; moved to "Walls" it turns red.
    t.figures[0]->SetColorByLayer(1);
    t.figures[1]->SetStrokeColor(0x00FF00);
    // The third rectangle is left out to show that the move touches selected figures only.
    t.draw.SelectFigures({t.figures[0], t.figures[1]}, nullptr);
    ASSERT_TRUE(t.draw.MoveSelectionToLayer("Walls"));
    EXPECT_EQ(t.figures[0]->GetLayerRef().name, "Walls");
    EXPECT_EQ(Stroke(t.figures[0]), 0x0000FFu);
    EXPECT_EQ(Stroke(t.figures[1]), 0x00FF00u);
    EXPECT_EQ(t.figures[2]->GetLayerRef().name, "Normal");

    // A new layer colour reaches the figures that follow it only.
    ASSERT_TRUE(t.draw.SetLayerColour("Walls", 0x00AAAA));
    EXPECT_EQ(Stroke(t.figures[0]), 0x00AAAAu);
    EXPECT_EQ(Stroke(t.figures[1]), 0x00FF00u);
    // Figures hold their own layer record with a colour in it. It has to be refreshed even for a
    // figure that keeps its own stroke, or the record would disagree with the drawing's layer.
    EXPECT_EQ(t.figures[1]->GetLayerRef().colour, 0x00AAAAu);
    EXPECT_EQ(t.figures[2]->GetLayerRef().colour, t.draw.GetLayerColour("Normal"));

    // A figure told to follow its layer takes the layer's colour now.
    t.figures[1]->SetColorByLayer(0);
    // Only the low two bits count, so 7 is stored as 3, stroke and fill.
    ASSERT_TRUE(t.draw.SetFigureColorByLayer(t.figures[1], 7));
    EXPECT_EQ(t.figures[1]->GetByLayerFlags(), 3u);
    EXPECT_EQ(Stroke(t.figures[1]), 0x00AAAAu);
    t.draw.Undo();
    EXPECT_EQ(Stroke(t.figures[1]), 0x00FF00u);
    // Owned by the test and never added to the drawing, so the call must refuse it.
    const std::unique_ptr<CFigure> outsider = Rect(0, 0);
    EXPECT_FALSE(t.draw.SetFigureColorByLayer(outsider.get(), 1));

    // Undo takes the move back to its layer.
    t.draw.Undo();
    // Two Undos reach the move although SetLayerColour ran in between, so changing a layer's
    // colour is not an undo step here.
    EXPECT_EQ(t.figures[0]->GetLayerRef().name, "Normal");

    // Reset: one "Normal" layer for every figure, and in the list.
    t.draw.SelectFigures(t.figures, nullptr); // Undo emptied the selection
    ASSERT_TRUE(t.draw.MoveSelectionToLayer("Walls"));
    t.draw.ResetLayers(nullptr);
    ASSERT_EQ(t.draw.m_layers.size(), 1u);
    EXPECT_EQ(t.draw.m_layers[0].name, "Normal");
    EXPECT_TRUE(t.draw.m_layers[0].active);
    EXPECT_FALSE(t.draw.m_layers[0].hidden);
    EXPECT_EQ(t.draw.m_currentLayer.name, "Normal");
    for (CFigure* f : t.figures)
        EXPECT_EQ(f->GetLayerRef().name, "Normal");
    ASSERT_EQ(list.rows.size(), 1u);
    EXPECT_EQ(list.rows[0], (std::pair<std::string, int>{"Normal", kLayerRowCurrent}));
}

TEST(CDrawSelectionProps, HiddenAndLockedFiguresLeaveTheSelection) {
    // Hiding and locking follow the same rules, so one body runs for both, with set and is
    // choosing the pair of calls.
    for (bool lock : {false, true}) {
        SCOPED_TRACE(lock ? "locked" : "hidden");
        Three t;
        const auto set = [&](CFigure* f, bool on) {
            return lock ? t.draw.SetFigureLocked(f, on) : t.draw.SetFigureHidden(f, on);
        };
        const auto is = [&](CFigure* f) { return lock ? f->IsLocked() : f->IsHidden(); };
        ASSERT_TRUE(set(t.figures[1], true));
        EXPECT_TRUE(is(t.figures[1]));
        // The remaining figures keep their order, and the figure's own selected mark goes with its
        // place in the list.
        EXPECT_EQ(t.draw.m_selection, (std::vector<CFigure*>{t.figures[0], t.figures[2]}));
        EXPECT_FALSE(t.figures[1]->IsSelected());
        // Asking for the state a figure already has, or passing null, returns false and must add
        // no entry, as an Undo would then appear to do nothing.
        const std::size_t entries = t.Entries();
        EXPECT_FALSE(set(t.figures[1], true)) << "already so";
        EXPECT_FALSE(set(t.figures[0], false));
        EXPECT_FALSE(set(nullptr, true));
        EXPECT_EQ(t.Entries(), entries);
        t.draw.Undo();
        EXPECT_FALSE(is(t.figures[1]));
        ASSERT_TRUE(set(t.figures[1], true));
        // Showing or unlocking works although the figure is no longer selected, since the figure
        // is passed in directly.
        ASSERT_TRUE(set(t.figures[1], false));
        EXPECT_FALSE(is(t.figures[1]));
    }
}

TEST(CDrawSelectionProps, DeleteFigureAtRecordsADeleteThatUndoAndRedoFollow) {
    Three t;
    // Copied before the delete, because the figure that Undo brings back is then looked up by
    // index and compared by its box, not through the old pointer.
    const CAABB box = t.figures[1]->CalcBoundingBox();
    EXPECT_FALSE(t.draw.DeleteFigureAt(-1));
    // Valid indices are 0 to 2; 3 is one past the end.
    EXPECT_FALSE(t.draw.DeleteFigureAt(3));
    EXPECT_EQ(t.Entries(), 0u);
    ASSERT_TRUE(t.draw.DeleteFigureAt(1));
    EXPECT_EQ(t.draw.GetFigureCount(), 2);
    EXPECT_EQ(t.draw.m_selection, (std::vector<CFigure*>{t.figures[0], t.figures[2]}));
    EXPECT_EQ(t.draw.m_undoNames, std::vector<std::string>{"delete"});
    t.draw.Undo();
    ASSERT_EQ(t.draw.GetFigureCount(), 3);
    // The restored figure is read at index 2, the end of the list, though it was deleted from
    // index 1.
    const CAABB back = t.draw.GetFigure(2)->CalcBoundingBox();
    EXPECT_NEAR(back.min.x, box.min.x, 1e-9);
    EXPECT_NEAR(back.max.y, box.max.y, 1e-9);
    t.draw.Redo();
    EXPECT_EQ(t.draw.GetFigureCount(), 2);
    // Later entries still name their own figures.
    t.draw.SelectFigures({t.draw.GetFigure(1)}, nullptr);
    ASSERT_TRUE(t.draw.SetSelectionColour(nullptr, false, 0xFF));
    t.draw.Undo();
    EXPECT_NE(Stroke(t.draw.GetFigure(1)), 0xFFu);
    EXPECT_EQ(t.draw.GetFigureCount(), 2);
}

TEST(CDrawSelectionProps, GroupAllFiguresIsOneUndoStep) {
    CDraw empty;
    // With nothing to group there is no block and no undo entry.
    EXPECT_EQ(empty.GroupAllFigures(), nullptr);
    EXPECT_TRUE(empty.m_undoNames.empty());

    Three t;
    CFigure* block = t.draw.GroupAllFigures();
    ASSERT_NE(block, nullptr);
    EXPECT_EQ(block->GetClassName(), "CLibS");
    EXPECT_EQ(t.draw.GetFigureCount(), 1);
    EXPECT_EQ(static_cast<CLibS*>(block)->ChildCount(), 3);
    EXPECT_TRUE(t.draw.m_selection.empty());
    // Within a step the first name is bare and later ones carry a number, so "#3" marks the fourth
    // entry. That fits three grouped figures followed by the new block, all taken back by one
    // Undo.
    EXPECT_EQ(t.draw.m_undoNames.back(), "create#3");
    t.draw.Undo();
    // A fatal check, because the loop below reads figures 0 to 2.
    ASSERT_EQ(t.draw.GetFigureCount(), 3);
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(t.draw.GetFigure(i)->GetClassName(), "CRectangle");
    EXPECT_TRUE(t.draw.m_undoNames.empty());
}

TEST(CDrawSelectionProps, TheDialogSubjectGetsEverySelectedFigureOnce) {
    Three t;
    CSubject dialog;
    t.draw.AttachSelectionToDialog(&dialog);
    // Attaching again must not add a figure twice, or one notification would reach it twice; a
    // null subject is ignored.
    t.draw.AttachSelectionToDialog(&dialog);
    t.draw.AttachSelectionToDialog(nullptr);
    ASSERT_EQ(dialog.observers.size(), 3u);
    float half = 0.5f;
    // Observers get an array of pointers to values, here a single float given as a fraction and
    // not as a percentage.
    void* payload[1] = {&half};
    dialog.NotifyObservers("Transparency", payload);
    EXPECT_NEAR(Opacity(t.figures[2]), 0.5, 1e-6);
}

TEST(CDrawSelectionProps, TheLightBridgeTakesFourGroupsAndGivesSliderSteps) {
    CDraw draw;
    int specular[2] = {-1, -1}, ambient[3] = {}, diffuse[3] = {};
    float position[3] = {};
    draw.GetLightSettings(specular, ambient, diffuse, position);
    // 0.08 and the glossiness 10 (clamped to the slider's end), 0.3 and 0.5 grey.
    EXPECT_EQ(specular[0], 20);
    EXPECT_EQ(specular[1], 255);
    EXPECT_EQ(ambient[1], 76);
    EXPECT_EQ(diffuse[2], 127);
    EXPECT_EQ(position[0], -200000.0f);
    // Each output may be null, so a caller can ask for just the parts it needs.
    draw.GetLightSettings(nullptr, nullptr, nullptr, nullptr);

    float g1[2] = {1.0f, 0.5f}, g2[3] = {0.1f, 0.2f, 0.3f}, g3[3] = {0.4f, 0.6f, 1.0f}, g4[3] = {1, 2, 3};
    void* light[4] = {g1, g2, g3, g4};
    // Cleared first, so the true below can only come from the update.
    draw.m_dirty = false;
    draw.Update("Light", light);
    EXPECT_TRUE(draw.m_dirty);
    draw.GetLightSettings(specular, ambient, diffuse, position);
    EXPECT_EQ(specular[0], 255);
    EXPECT_EQ(specular[1], 127);
    EXPECT_EQ(ambient[2], 76);
    EXPECT_EQ(diffuse[1], 153);
    EXPECT_EQ(position[2], 3.0f);

    // A value that is not finite, or a missing group, keeps the light.
    g2[1] = std::numeric_limits<float>::quiet_NaN();
    draw.Update("Light", light);
    void* missing[4] = {g1, nullptr, g3, g4};
    draw.Update("Light", missing);
    draw.Update("Light", nullptr);
    draw.GetLightSettings(nullptr, ambient, nullptr, nullptr);
    // Still 0.2 * 255 = 51 from the accepted update, after three refused ones.
    EXPECT_EQ(ambient[1], 51);
}

TEST(CDrawSelectionProps, TheCameraBridgeAimsTheCameraAndEchoesOnce) {
    CDraw draw;
    Listener listener;
    draw.Attach(&listener);
    float eye[3] = {0, 0, 500}, target[3] = {0, 0, 0}, planes[2] = {9000, 20}, fov[1] = {40.7f};
    void* camera[4] = {eye, target, planes, fov};
    draw.Update("Camera", camera);
    // One update gives exactly one echo, carrying the whole camera in the layout it came in.
    ASSERT_EQ(listener.names, std::vector<std::string>{"Camera"});
    ASSERT_EQ(listener.values.size(), 9u);
    EXPECT_FLOAT_EQ(listener.values[2], 500.0f);
    EXPECT_FLOAT_EQ(listener.values[5], 0.0f);
    EXPECT_FLOAT_EQ(listener.values[6], 9000.0f);
    EXPECT_FLOAT_EQ(listener.values[8], 40.7f);

    float position[3] = {}, aim[3] = {}, got[2] = {};
    int whole = 0;
    draw.GetCameraSettings(position, aim, got, &whole);
    EXPECT_FLOAT_EQ(position[2], 500.0f);
    EXPECT_FLOAT_EQ(aim[2], 0.0f);
    EXPECT_EQ(whole, 40) << "the field of view truncated";
    // The view axis runs from eye to target: (0, 0, -500) divided by its length gives z = -1.
    EXPECT_NEAR(draw.m_camera.GetZAxis().z, -1.0, 1e-9);

    // A target on the eye, a field of view out of range, a value that is
    // not finite: nothing changes and nothing is echoed.
    const auto refused = [&](auto change) {
        float e[3] = {0, 0, 500}, t[3] = {0, 0, 0}, p[2] = {9000, 20}, f[1] = {40.7f};
        change(e, t, p, f);
        void* data[4] = {e, t, p, f};
        draw.Update("Camera", data);
    };
    // With the target on the eye the direction has length zero and cannot be normalised.
    refused([](float*, float* t, float*, float*) { t[2] = 500; });
    refused([](float*, float*, float*, float* f) { f[0] = 0; });
    // Both ends are excluded: the field of view must lie strictly between 0 and 180.
    refused([](float*, float*, float*, float* f) { f[0] = 180; });
    refused([](float* e, float*, float*, float*) { e[0] = std::numeric_limits<float>::infinity(); });
    refused([](float*, float*, float* p, float*) { p[1] = std::numeric_limits<float>::quiet_NaN(); });
    // The data is valid this time; the unknown name alone must make the update a no-op.
    draw.Update("Other", camera);
    EXPECT_EQ(listener.names.size(), 1u);

    // Moving the camera moves its eye and target alike.
    draw.MoveCamera(CVector(10, 0, 0, 0));
    draw.GetCameraSettings(position, aim, nullptr, nullptr);
    EXPECT_FLOAT_EQ(position[0], 10.0f);
    EXPECT_FLOAT_EQ(aim[0], 10.0f);
    // The listener is declared after the drawing and so destroyed before it; detaching first keeps
    // the drawing from holding a dead pointer.
    draw.Detach(&listener);
}
