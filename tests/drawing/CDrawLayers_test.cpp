/*
 * Checks the layer table of CDraw and how it is mirrored in a list control, for which
 * FakeLayerList stands in with rows of a name and an image number. A layer's state appears in the
 * table, in the current layer and in the record each figure carries, so the tests change it by one
 * call and look in the other places. They also pin how names are matched, which differs between
 * calls: some ignore case, others want the exact spelling. Calls are tried with a null control,
 * unknown names and a control that refuses rows as well.
 */
#include <gtest/gtest.h>

#include "drawing/CDraw.h"
#include "drawing/drawing_figures.h"
#include "geometry/attributes/AciColor.h"

namespace {
// Finds the first layer with exactly this name, or null. The pointer leads into m_layers, so fetch
// it again after a call that adds or moves layers.
const LayerRecord* Layer(const CDraw& draw, const std::string& name) {
    for (const LayerRecord& layer : draw.m_layers)
        if (layer.name == name) return &layer;
    return nullptr;
}

// Gives the names in table order, which lets the tests on moving compare the whole order at once.
std::vector<std::string> LayerNames(const CDraw& draw) {
    std::vector<std::string> names;
    for (const LayerRecord& layer : draw.m_layers)
        names.push_back(layer.name);
    return names;
}
} // namespace

TEST(CDrawLayers, DefineLayerUpdatesALayerOfTheSameNameInAnyCase) {
    CDraw draw;
    FakeLayerList list;
    draw.FillLayerList(&list);
    draw.DefineLayer("Walls", 0, 3, "Continuous");
    // A new drawing already has the layer "Normal", so "Walls" makes the second row.
    ASSERT_EQ(list.rows.size(), 2u);

    draw.DefineLayer("WALLS", 1, 5, "Dashed");
    ASSERT_EQ(draw.m_layers.size(), 2u);
    EXPECT_EQ(list.rows.size(), 2u);
    // Found under the first spelling: the second call changed the record but did not rename it.
    const LayerRecord* walls = Layer(draw, "Walls");
    ASSERT_NE(walls, nullptr);
    EXPECT_TRUE(walls->hidden);
    EXPECT_EQ(walls->colourIndex, 5);
    EXPECT_EQ(walls->colour, AciToRgb(5));
    EXPECT_EQ(walls->lineType, "Continuous"); // only the flags and colour change
    // Defining a layer does not make it the current one.
    EXPECT_EQ(draw.m_currentLayer.name, "Normal");
}

TEST(CDrawLayers, DefineLayerAppendsNewLayers) {
    // Flag 1 hides a layer and leaves it active, while a locked layer is not active. Colour -3 is
    // stored as index 3, without its sign. Index 300 is kept as given but gets the same colour
    // value as index 0. The colour values hold red in the lowest byte, so index 1, red, is
    // 0x0000FF.
    const struct {
        const char* name;
        int flags;
        int colour;
        bool hidden, locked, active;
        int index;
        std::uint32_t rgb;
    } rows[] = {
        {"Locked", 4, -3, true, true, false, 3, 0x00FF00},
        {"Plain", 0, 0, false, false, true, 0, 0x0F0F0F},
        {"Off", 1, 1, true, false, true, 1, 0x0000FF},
        {"Far", 0, 300, false, false, true, 300, 0x0F0F0F},
    };
    for (const auto& row : rows) {
        CDraw draw;
        draw.DefineLayer(row.name, row.flags, row.colour, "Continuous");
        ASSERT_EQ(draw.m_layers.size(), 2u) << row.name;
        const LayerRecord& layer = draw.m_layers.back();
        EXPECT_EQ(layer.name, row.name);
        EXPECT_EQ(layer.order, 1);
        EXPECT_EQ(layer.hidden, row.hidden) << row.name;
        EXPECT_EQ(layer.locked, row.locked) << row.name;
        EXPECT_EQ(layer.active, row.active) << row.name;
        EXPECT_EQ(layer.colourIndex, row.index) << row.name;
        EXPECT_EQ(layer.colour, row.rgb) << row.name;
        EXPECT_EQ(layer.lineType, "Continuous");
    }
}

// An empty name does nothing, an unknown name adds the layer with colour 7 and a continuous line,
// and a known one is only made current.
TEST(CDrawLayers, UseLayerMakesAnImportLayerCurrent) {
    CDraw draw;
    draw.UseLayer("");
    EXPECT_EQ(draw.m_layers.size(), 1u);
    EXPECT_EQ(draw.m_currentLayer.name, "Normal");

    draw.UseLayer("Doors");
    ASSERT_EQ(draw.m_layers.size(), 2u);
    EXPECT_EQ(draw.m_currentLayer.name, "Doors");
    EXPECT_EQ(draw.m_currentLayer.colourIndex, 7);
    EXPECT_EQ(draw.m_currentLayer.lineType, "Continuous");

    draw.UseLayer("normal"); // found without regard to case
    // The current layer takes the stored spelling, not the one that was passed in.
    EXPECT_EQ(draw.m_currentLayer.name, "Normal");
    EXPECT_EQ(draw.m_layers.size(), 2u);
}

TEST(CDrawLayers, MakeLayerCurrentShowsUnlocksAndReappliesIt) {
    CDraw draw;
    draw.DefineLayer("Walls", 5, 1, "Continuous"); // hidden and locked
    draw.UseLayer("Walls");
    // The figure takes on the current layer as it stands, hidden flag included.
    CFigure* figure = draw.AddOwnedFigure(MakeSquare(0, 0));
    EXPECT_TRUE(figure->GetLayerRecord().hidden);

    draw.MakeLayerCurrent("Walls");
    EXPECT_FALSE(Layer(draw, "Walls")->hidden);
    EXPECT_FALSE(Layer(draw, "Walls")->locked);
    EXPECT_TRUE(Layer(draw, "Walls")->active);
    EXPECT_FALSE(draw.m_currentLayer.hidden);
    // The figure carries its own copy of the layer's state, so showing the layer has to reach the
    // figures already on it.
    EXPECT_FALSE(figure->GetLayerRecord().hidden);
    EXPECT_FALSE(figure->GetLayerRecord().locked);

    draw.MakeLayerCurrent("walls"); // exact names only: nothing
    EXPECT_EQ(draw.m_currentLayer.name, "Walls");
}

// Image 2 marks the current layer's row and 0 an ordinary one, so a change of layer must touch the
// old row as well as the new.
TEST(CDrawLayers, SetCurrentLayerMarksItsRow) {
    CDraw draw;
    draw.DefineLayer("A", 0, 1, "");
    draw.DefineLayer("B", 0, 2, "");
    FakeLayerList list;
    draw.FillLayerList(&list);
    EXPECT_EQ(list.rows, (std::vector<std::pair<std::string, int>>{{"Normal", 2}, {"A", 0}, {"B", 0}}));

    draw.SetCurrentLayer(&list, "B");
    EXPECT_EQ(draw.m_currentLayer.name, "B");
    EXPECT_EQ(list.rows, (std::vector<std::pair<std::string, int>>{{"Normal", 0}, {"A", 0}, {"B", 2}}));

    draw.SetCurrentLayer(&list, "Missing"); // the control is updated all the same
    EXPECT_EQ(draw.m_currentLayer.name, "B");
    // An unknown name clears the mark from "B" although "B" stays the current layer.
    EXPECT_EQ(list.rows[2].second, 0);
    draw.SetCurrentLayer(nullptr, "A");
    EXPECT_EQ(draw.m_currentLayer.name, "A");
}

TEST(CDrawLayers, ToggleLayerHiddenFlipsTheLayerAndItsFigures) {
    CDraw draw;
    CFigure* figure = draw.AddOwnedFigure(MakeSquare(0, 0));
    draw.m_dirty = false;
    draw.ToggleLayerHidden("Normal");
    EXPECT_TRUE(draw.m_layers[0].hidden);
    EXPECT_TRUE(draw.m_currentLayer.hidden);
    EXPECT_TRUE(figure->GetLayerRecord().hidden);
    EXPECT_TRUE(draw.m_dirty);
    // The second call flips the layer back to shown, and the extra argument makes no difference to
    // that.
    draw.ToggleLayerHidden("Normal", 7);
    EXPECT_FALSE(figure->GetLayerRecord().hidden);

    draw.m_dirty = false;
    draw.ToggleLayerHidden("Missing");
    // With no such layer nothing is flipped, so the drawing must not count as changed.
    EXPECT_FALSE(draw.m_dirty);
}

// Locking also makes the layer inactive, and unlocking makes it active again. The image depends on
// whether the row is the current layer's.
TEST(CDrawLayers, LockAndUnlockShowTheirRowImages) {
    CDraw draw;
    draw.DefineLayer("Walls", 0, 1, "");
    FakeLayerList list;
    draw.FillLayerList(&list);
    CFigure* figure = draw.AddOwnedFigure(MakeSquare(0, 0)); // on "Normal"

    draw.LockLayer(&list, "Normal"); // the current layer keeps image 2
    EXPECT_EQ(list.rows[0].second, 2);
    EXPECT_TRUE(draw.m_currentLayer.locked);
    EXPECT_FALSE(draw.m_currentLayer.active);
    EXPECT_TRUE(figure->GetLayerRecord().locked);

    draw.LockLayer(&list, "Walls");
    // Away from the current layer, image 3 stands for locked and 4 for just unlocked, which is not
    // the 0 of a freshly filled list.
    EXPECT_EQ(list.rows[1].second, 3);
    EXPECT_TRUE(Layer(draw, "Walls")->locked);
    EXPECT_FALSE(Layer(draw, "Walls")->hidden);
    draw.UnlockLayer(&list, "Walls");
    EXPECT_EQ(list.rows[1].second, 4);
    EXPECT_TRUE(Layer(draw, "Walls")->active);
    EXPECT_EQ(draw.m_currentLayer.name, "Normal");

    draw.UnlockLayer(&list, "Normal");
    EXPECT_FALSE(figure->GetLayerRecord().locked);
    // Nothing is expected afterwards: the call passes by returning, with neither a control nor a
    // matching layer.
    draw.LockLayer(nullptr, "Missing");
}

TEST(CDrawLayers, MoveLayerUpAndDownSwapWholeRecords) {
    CDraw draw;
    draw.DefineLayer("A", 0, 1, "");
    draw.DefineLayer("B", 0, 2, "");
    draw.m_dirty = false;
    // The first layer cannot go higher and the order stays, yet the drawing is still marked as
    // changed. The same holds for the last layer moving down.
    draw.MoveLayerUp("Normal");
    EXPECT_TRUE(draw.m_dirty);
    EXPECT_EQ(LayerNames(draw), (std::vector<std::string>{"Normal", "A", "B"}));
    draw.m_dirty = false;
    draw.MoveLayerDown("B");
    EXPECT_TRUE(draw.m_dirty);
    EXPECT_EQ(LayerNames(draw), (std::vector<std::string>{"Normal", "A", "B"}));

    draw.MoveLayerUp("B");
    EXPECT_EQ(LayerNames(draw), (std::vector<std::string>{"Normal", "B", "A"}));
    // "B" was the third layer made, so it keeps order 2 at index 1: the number tells when a layer
    // came, not where it stands.
    EXPECT_EQ(draw.m_layers[1].order, 2); // the order number travels with the record
    draw.MoveLayerDown("Normal");
    EXPECT_EQ(LayerNames(draw), (std::vector<std::string>{"B", "Normal", "A"}));
}

TEST(CDrawLayers, TwoLayersOfOneNameActOnTheFirst) {
    CDraw draw;
    // Added in front, so "Twin" is at index 0 and is the record copied below.
    draw.AddLayerToList(nullptr, "Twin");
    draw.DefineLayer("Other", 0, 1, "");
    // Pushed straight into the table, because DefineLayer would update the existing layer instead
    // of adding a second.
    draw.m_layers.push_back(draw.m_layers[0]); // a second "Twin" at the back
    draw.LockLayer(nullptr, "Twin");
    EXPECT_TRUE(draw.m_layers.front().locked);
    EXPECT_FALSE(draw.m_layers.back().locked);
}

TEST(CDrawLayers, AddLayerToListPutsTheLayerInFront) {
    CDraw draw;
    FakeLayerList list;
    draw.FillLayerList(&list);
    draw.AddLayerToList(&list, "Top");
    ASSERT_EQ(draw.m_layers.size(), 2u);
    const LayerRecord& top = draw.m_layers.front();
    EXPECT_EQ(top.name, "Top");
    // The new layer stands first but is numbered after "Normal", which came before it.
    EXPECT_EQ(top.order, 1);
    EXPECT_TRUE(top.active);
    EXPECT_FALSE(top.hidden);
    EXPECT_EQ(top.colour, 0x0F0F0Fu);
    // The row also goes in front, with image 0 because "Normal" is still current.
    EXPECT_EQ(list.rows.front(), (std::pair<std::string, int>{"Top", 0}));
    EXPECT_EQ(draw.m_currentLayer.name, "Normal");
    EXPECT_EQ(draw.m_layerListCtrl, &list);
}

// Filling replaces the old rows and picks one image per layer. A layer both hidden and locked gets
// 3, the same as a locked one, and the current layer gets 2.
TEST(CDrawLayers, FillLayerListShowsEachLayersState) {
    CDraw draw;
    draw.DefineLayer("Hidden", 1, 1, "");
    draw.DefineLayer("Locked", 4, 1, "");
    draw.DefineLayer("Both", 5, 1, "");
    draw.UseLayer("Hidden"); // the list then makes it shown and current
    FakeLayerList list;
    list.rows = {{"stale", 0}};
    draw.FillLayerList(&list);
    EXPECT_EQ(list.rows, (std::vector<std::pair<std::string, int>>{
                             {"Normal", 0}, {"Hidden", 2}, {"Locked", 3}, {"Both", 3}}));
    // Filling the list is not a mere display: it has changed the current layer in the table from
    // hidden to shown.
    EXPECT_FALSE(Layer(draw, "Hidden")->hidden);
    EXPECT_EQ(draw.m_layerList, &list);
    EXPECT_EQ(draw.m_layerListCtrl, &list);

    // After this the drawing holds no pointer to the control, so the control can go away before
    // the drawing does.
    draw.ForgetLayerList(&list);
    EXPECT_EQ(draw.m_layerList, nullptr);
    EXPECT_EQ(draw.m_layerListCtrl, nullptr);
    draw.DefineLayer("After", 0, 1, ""); // no control to update any more
    EXPECT_EQ(list.rows.size(), 4u);
    draw.FillLayerList(nullptr);
}

TEST(CDrawLayers, CountFiguresOnLayer) {
    CDraw draw;
    draw.AddOwnedFigure(MakeSquare(0, 0));
    // Figures join the layer that is current when they are added, so the next two count for
    // "Walls" and the first stays on "Normal".
    draw.UseLayer("Walls");
    draw.AddOwnedFigure(MakeSquare(1, 0));
    draw.AddOwnedFigure(MakeSquare(2, 0));
    EXPECT_EQ(draw.CountFiguresOnLayer("Normal"), 1);
    EXPECT_EQ(draw.CountFiguresOnLayer("Walls"), 2);
    // Counting wants the exact spelling, unlike UseLayer.
    EXPECT_EQ(draw.CountFiguresOnLayer("walls"), 0);
}

TEST(CDrawLayers, ARefusingControlChangesNothingElse) {
    CDraw draw;
    FakeLayerList list;
    draw.FillLayerList(&list);
    // From here the control takes no new rows. The layer must still enter the table, which then
    // has two layers against one row.
    list.refuse = true;
    draw.DefineLayer("Walls", 0, 1, "");
    EXPECT_EQ(draw.m_layers.size(), 2u);
    EXPECT_EQ(list.rows.size(), 1u);
}
