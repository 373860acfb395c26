// The properties of the selection that the colour strip, the side panel, the
// small dialogs and the agents change: colours, by-layer colours, CMYK,
// width, opacity, fade, layer, texture mode and tiling; the hidden and
// locked marks of single figures; layer colours and the layer reset; and the
// whole-list operations of automation (deleting by index, grouping all).
//
// Every change of figures is one undo step: a "Memento" of each figure it
// changes, taken together before it, so one Undo puts them all back.

#include <algorithm>
#include <cmath>

#include "drawing/CDraw.h"
#include "drawing/LayerListControl.h"
#include "figures/base/CFigure.h"
#include "figures/blocks/CLibS.h"
#include "geometry/attributes/AciColor.h"
#include "geometry/observer_events.h"

namespace {
// These split a colour word into its 24 colour bits and its top byte, so that one can change while
// the other is kept.
constexpr std::uint32_t kLow24 = 0xFFFFFFu;
constexpr std::uint32_t kHigh8 = 0xFF000000u;

bool IsText(const CFigure* figure) {
    return figure->GetClassNameRef() == "CTextCad";
}

// Text never counts, even when it has a texture or fill pixels.
bool CarriesTexture(const CFigure* figure) {
    return !IsText(figure) && (figure->HasTexture() || figure->GetFillPixels() != nullptr);
}

// percent / 100 in 0..1; false for a value that is not a number or infinite.
bool FractionOf(double percent, float& fraction) {
    // Tested first because clamp would let a NaN through. On false, fraction keeps its old value;
    // otherwise 50 gives 0.5, 150 gives 1 and -5 gives 0.
    if (!std::isfinite(percent)) return false;
    fraction = static_cast<float>(std::clamp(percent / 100.0, 0.0, 1.0));
    return true;
}

// The classes GroupAllFigures gathers, by exact class name.
bool IsGroupable(const CFigure* figure) {
    static const char* const kClasses[] = {"CLine", "CRectangle", "CImage", "CCercle",
                                           "CBezier", "CTextCad", "CLibS"};
    const std::string& name = figure->GetClassNameRef();
    return std::any_of(std::begin(kClasses), std::end(kClasses), [&](const char* c) { return name == c; });
}
} // namespace

// ---- Shared steps ------------------------------------------------------------------

std::vector<CFigure*> CDraw::BeginSelectionEdit(std::vector<CFigure*> figures) {
    // An empty list starts nothing: no move is ended, no memento pushed and the redo list
    // survives. Callers return at once in that case. After a non-empty list they make their
    // changes and then call EndSelectionEdit.
    if (figures.empty()) return figures;
    EndMove();
    PushMementosOf(figures);
    ClearRedo();
    return figures;
}

void CDraw::EndSelectionEdit() {
    EndMementoRecording();
    m_dirty = true;
}

// A figure outside the selection is left entirely alone, marks included. Otherwise it leaves the
// list before its marks are cleared and it is refreshed.
void CDraw::DropFromSelection(CFigure* figure) {
    const auto found = std::find(m_selection.begin(), m_selection.end(), figure);
    if (found == m_selection.end()) return;
    m_selection.erase(found);
    const bool grouped = figure->IsGroupSelected() != 0;
    figure->SetSelected(0);
    figure->SetGroupSelected(0);
    if (grouped) figure->Refresh(); // its own frame again
}

// ---- Colours -------------------------------------------------------------------------

bool CDraw::SetSelectionColour(CDC* dc, bool fill, COLORREF colour) {
    const std::vector<CFigure*> figures = BeginSelectionEdit(ListedFigures(m_selection));
    if (figures.empty()) return false;
    for (CFigure* figure : figures) {
        if (fill)
            figure->SetFillColor(dc, colour);
        else
            figure->SetStrokeColor(colour);
    }
    EndSelectionEdit();
    return true;
}

// Only the two lowest bits of the argument count, and flags outside them are kept. With old flags
// 1, setting 2 gives 3; clearing 1 from 3 gives 2.
bool CDraw::SetSelectionColourFlags(int bits, bool set) {
    const std::vector<CFigure*> figures = BeginSelectionEdit(ListedFigures(m_selection));
    if (figures.empty()) return false;
    const std::uint32_t mask = static_cast<std::uint32_t>(bits) & 3u;
    for (CFigure* figure : figures) {
        // Read before SetLayer, so the new flags build on the old ones whatever that call does to
        // them.
        const std::uint32_t old = figure->GetByLayerFlags();
        // Renews the figure's own copy of its layer record from the drawing's list, by name. If
        // the name is not in the list, the figure keeps the copy it has.
        if (const int layer = FindLayer(figure->GetLayerRef().name); layer >= 0)
            figure->SetLayer(m_layers[static_cast<std::size_t>(layer)]);
        figure->SetColorByLayer(set ? (old | mask) : (old & ~mask));
    }
    EndSelectionEdit();
    return true;
}

// Without snapshot no memento is taken, a move under way is not ended and the redo list stays. The
// figures change all the same, so undoing them then depends on what the caller has recorded.
bool CDraw::SetSelectionColours(unsigned which, std::uint32_t cmyk, bool snapshot) {
    std::vector<CFigure*> figures = ListedFigures(m_selection);
    if (figures.empty()) return false;
    if (snapshot) BeginSelectionEdit(figures);
    for (CFigure* figure : figures)
        figure->SetColorCmyk(which & 3u, cmyk);
    EndSelectionEdit();
    return true;
}

bool CDraw::SwapSelectionColours(CDC* dc) {
    const std::vector<CFigure*> figures = BeginSelectionEdit(ListedFigures(m_selection));
    if (figures.empty()) return false;
    for (CFigure* figure : figures) {
        // Both colours are saved before the first setter runs, or the second would read an already
        // swapped value. The stroke keeps its top byte: stroke 0x400000FF with fill 0x00FF0000
        // becomes stroke 0x40FF0000 and fill 0x000000FF. An unfilled figure only takes the fill
        // colour as its stroke.
        const CFigure::ColourSet old = figure->GetColourSet();
        figure->SetStrokeColor((old.stroke & kHigh8) | (old.fill & kLow24));
        if (figure->IsFilled()) figure->SetFillColor(dc, old.stroke & kLow24);
    }
    EndSelectionEdit();
    return true;
}

// ---- Style ---------------------------------------------------------------------------

bool CDraw::SetSelectionLineWidth(int width) {
    // Zero is accepted; only negative widths are refused.
    if (width < 0) return false;
    const std::vector<CFigure*> figures = BeginSelectionEdit(ListedFigures(m_selection));
    if (figures.empty()) return false;
    for (CFigure* figure : figures)
        figure->SetPenWidth(width);
    EndSelectionEdit();
    return true;
}

bool CDraw::SetSelectionOpacity(double percent) {
    float opacity = 0.0f;
    if (!FractionOf(percent, opacity)) return false;
    const std::vector<CFigure*> figures = BeginSelectionEdit(ListedFigures(m_selection));
    if (figures.empty()) return false;
    // The dialog's own event, so that every figure class reacts as it does
    // to the dialog.
    void* payload[1] = {&opacity};
    // The payload points at a local variable, so a figure may read it only during Update and must
    // not keep the pointer.
    for (CFigure* figure : figures)
        figure->Update(events::kTransparency, payload);
    EndSelectionEdit();
    return true;
}

bool CDraw::SetSelectionFadeTo(double percent) {
    float opacity = 0.0f;
    if (!FractionOf(percent, opacity)) return false;
    std::vector<CFigure*> faded = ListedFigures(m_selection);
    // Filtered before the edit begins, so figures without a fade get no memento. If none has one,
    // the redo list is not lost either.
    faded.erase(std::remove_if(faded.begin(), faded.end(), [](const CFigure* f) { return !f->HasFade(); }),
                faded.end());
    if (BeginSelectionEdit(faded).empty()) return false;
    for (CFigure* figure : faded)
        figure->SetFadeEndOpacity(opacity);
    EndSelectionEdit();
    return true;
}

bool CDraw::MoveSelectionToLayer(const std::string& name) {
    // An unknown layer is refused before the edit begins, so a wrong name leaves no undo step
    // behind.
    const int layer = FindLayer(name);
    if (layer < 0) return false;
    const std::vector<CFigure*> figures = BeginSelectionEdit(ListedFigures(m_selection));
    if (figures.empty()) return false;
    const LayerRecord record = m_layers[static_cast<std::size_t>(layer)];
    for (CFigure* figure : figures)
        figure->SetLayer(record);
    EndSelectionEdit();
    // Selectability is tested again once the figures carry the new layer's record, and those that
    // fail leave the selection.
    DropUnselectableFromSelection();
    return true;
}

// ---- Textures ------------------------------------------------------------------------

bool CDraw::SetTextureMode(unsigned mode, unsigned* current) {
    std::vector<CFigure*> textured = ListedFigures(m_selection);
    textured.erase(std::remove_if(textured.begin(), textured.end(),
                                  [](const CFigure* f) { return !CarriesTexture(f); }),
                   textured.end());
    if (textured.empty()) return false;
    // Reports the kind of the first textured figure as it was before any change, even when the
    // others differ.
    if (current != nullptr) *current = static_cast<unsigned>(textured.front()->GetFillKindIndex());
    // A query ends here, before any memento is pushed or the drawing marked dirty.
    if (mode == kTextureModeQuery) return true;
    BeginSelectionEdit(textured);
    for (CFigure* figure : textured)
        figure->SetFillKind(mode <= 4 ? static_cast<int>(mode) : 0); // any other mode: Normal
    EndSelectionEdit();
    return true;
}

bool CDraw::ToggleTextureTiling(bool apply, bool* state) {
    std::vector<CFigure*> figures = ListedFigures(m_selection);
    figures.erase(std::remove_if(figures.begin(), figures.end(), [](const CFigure* f) { return IsText(f); }),
                  figures.end());
    if (figures.empty()) return false;
    // The first figure that is not text decides for all: if it is tiled and the next is not, both
    // end up untiled. Each figure is not flipped on its own.
    const bool tiled = figures.front()->IsTextureTiled();
    if (state != nullptr) *state = tiled;
    if (!apply) return true;
    BeginSelectionEdit(figures);
    for (CFigure* figure : figures)
        figure->SetFillMapping(!tiled);
    EndSelectionEdit();
    // After a change the caller gets the new state; with apply off it keeps the current one stored
    // above.
    if (state != nullptr) *state = !tiled;
    return true;
}

void CDraw::AttachSelectionToDialog(CSubject* subject) {
    if (subject == nullptr) return;
    for (CFigure* figure : ListedFigures(m_selection)) {
        if (IsText(figure)) continue;
        // Converted to the base pointer first, because the subject's list holds observers. The
        // search keeps a figure that is already attached from being attached twice.
        CObserver* observer = figure;
        if (std::find(subject->observers.begin(), subject->observers.end(), observer) == subject->observers.end())
            subject->Attach(observer);
    }
}

// ---- Single figures ------------------------------------------------------------------

bool CDraw::SetFigureColorByLayer(CFigure* figure, int bits) {
    if (!FigureListContains(m_figures.Items(), m_figureCount, figure)) return false;
    BeginSelectionEdit({figure});
    if (const int layer = FindLayer(figure->GetLayerRef().name); layer >= 0)
        figure->SetLayer(m_layers[static_cast<std::size_t>(layer)]);
    // Replaces the flags outright, unlike SetSelectionColourFlags: flags 3 with bits 1 become 1.
    figure->SetColorByLayer(static_cast<std::uint32_t>(bits) & 3u);
    EndSelectionEdit();
    return true;
}

bool CDraw::SetFigureHidden(CFigure* figure, bool hidden) {
    return SetFigureMark(figure, hidden, &CFigure::IsHidden, &CFigure::SetHidden);
}

bool CDraw::SetFigureLocked(CFigure* figure, bool locked) {
    return SetFigureMark(figure, locked, &CFigure::IsLocked, &CFigure::SetLocked);
}

// Shared by the hidden and locked setters, which pass their getter and setter as member pointers.
// A figure already in the wanted state returns false and leaves no undo step.
bool CDraw::SetFigureMark(CFigure* figure, bool on, bool (CFigure::*is)() const, void (CFigure::*set)(bool)) {
    if (!FigureListContains(m_figures.Items(), m_figureCount, figure) || (figure->*is)() == on) return false;
    BeginSelectionEdit({figure});
    (figure->*set)(on);
    // Only turning a mark on takes the figure out of the selection; turning it off does not select
    // it again.
    if (on) DropFromSelection(figure);
    EndSelectionEdit();
    return true;
}

// ---- Layers ----------------------------------------------------------------------------

COLORREF CDraw::GetLayerColour(const std::string& name) const {
    const int layer = FindLayer(name);
    return layer >= 0 ? m_layers[static_cast<std::size_t>(layer)].colour : COLORREF(0x0F0F0F);
}

// The colour lives in three places that must agree: the layer list, the current layer's copy and
// the record each figure carries. No memento is taken here.
bool CDraw::SetLayerColour(const std::string& name, COLORREF colour) {
    const int found = FindLayer(name);
    if (found < 0) return false;
    LayerRecord& layer = m_layers[static_cast<std::size_t>(found)];
    layer.colour = colour & kLow24;
    // Computed from the masked colour, so the index matches what is stored.
    layer.colourIndex = RgbToAci(layer.colour);
    if (m_currentLayer.name == name) {
        m_currentLayer.colour = layer.colour;
        m_currentLayer.colourIndex = layer.colourIndex;
    }
    // Only the figures of that layer: each keeps its own copy of the rest
    // of its layer's record.
    for (int i = 0; i < m_figureCount; ++i) {
        CFigure* figure = m_figures[static_cast<std::size_t>(i)];
        const LayerRecord& own = figure->GetLayerRef();
        // A figure that already has the new colour is skipped only if its by-layer flags are zero.
        // With flags set, its record is given again.
        if (own.name != name || (own.colour == layer.colour && own.colourIndex == layer.colourIndex &&
                                 figure->GetByLayerFlags() == 0))
            continue;
        // Copied from the figure's own record, not the list's, so that its other fields stay as
        // that figure has them.
        LayerRecord copy = own;
        copy.colour = layer.colour;
        copy.colourIndex = layer.colourIndex;
        figure->SetLayer(copy);
    }
    m_dirty = true;
    return true;
}

// Leaves a single layer and moves every figure onto it, whatever layer it was on. The selection
// and the undo list are not touched. A null control means the drawing's own layer list is filled.
void CDraw::ResetLayers(LayerListControl* control) {
    LayerRecord normal;
    normal.name = "Normal";
    normal.order = 0;
    normal.active = true;
    normal.locked = false;
    normal.hidden = false;
    m_layers.assign(1, normal);
    m_currentLayer = normal;
    for (int i = 0; i < m_figureCount; ++i)
        m_figures[static_cast<std::size_t>(i)]->SetLayer(normal);
    FillLayerList(control != nullptr ? control : m_layerListCtrl);
    m_dirty = true;
}

// ---- The whole list ------------------------------------------------------------------

bool CDraw::DeleteFigureAt(int index) {
    CFigure* figure = GetFigure(index);
    if (figure == nullptr) return false;
    EndMove();
    // The selection must let go of the figure before it is destroyed, or it would keep a dangling
    // pointer.
    DropFromSelection(figure);
    // The undo entry and the recorded id both need the living figure, so they come before
    // DestroyFigureAt. The index is used again there, so nothing in between may shift the list.
    PushDeleteEntry(figure);
    m_figureNames.push_back(figure->GetId());
    ++m_createdCount;
    ClearRedo();
    DestroyFigureAt(index);
    return true;
}

CFigure* CDraw::GroupAllFigures() {
    // Gathered into a separate list first, so that grouping does not change the list being walked.
    // One groupable figure is enough; with none, the selection and the redo list stay as they
    // were.
    std::vector<CFigure*> figures;
    figures.reserve(static_cast<std::size_t>(m_figureCount));
    for (int i = 0; i < m_figureCount; ++i)
        if (IsGroupable(m_figures[static_cast<std::size_t>(i)])) figures.push_back(m_figures[static_cast<std::size_t>(i)]);
    if (figures.empty()) return nullptr;
    ClearSelection();
    CFigure* block = GroupIntoBlock(figures, std::make_unique<CLibS>());
    ClearRedo();
    // Cleared again after grouping, so the call ends with nothing selected, the new block
    // included.
    m_selection.clear();
    m_gripFigureCount = 0;
    return block;
}
