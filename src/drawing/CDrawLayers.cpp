// The drawing's layers: the layer list, the current layer record and the list
// control that shows them. Every operation changes the drawing's record first
// and then gives the changed record to every figure of that layer again,
// since each figure keeps its own copy.
#include <algorithm>
#include <climits>
#include <cstdlib>

#include "drawing/CDraw.h"
#include "drawing/LayerListControl.h"
#include "drawing/NameCompare.h"
#include "figures/base/CFigure.h"
#include "geometry/attributes/AciColor.h"

namespace {
constexpr std::uint32_t kDefaultLayerColour = 0x0F0F0F;

} // namespace

int CDraw::FindLayer(const std::string& name) const {
    for (std::size_t i = 0; i < m_layers.size(); ++i)
        if (m_layers[i].name == name) return static_cast<int>(i);
    return -1;
}

int CDraw::FindLayerNoCase(const std::string& name) const {
    for (std::size_t i = 0; i < m_layers.size(); ++i)
        if (EqualNoCase(m_layers[i].name, name)) return static_cast<int>(i);
    return -1;
}

std::int32_t CDraw::NextLayerOrder() const {
    std::int32_t largest = 0;
    for (const LayerRecord& layer : m_layers)
        largest = std::max(largest, layer.order);
    return largest + 1;
}

void CDraw::ReapplyLayer(const LayerRecord& layer) {
    for (CFigure* figure : m_figures)
        if (figure->GetLayerRecord().name == layer.name) figure->SetLayer(layer);
    DropUnselectableFromSelection();
}

void CDraw::MarkLayerRows(LayerListControl* control, const std::string& name, int image) {
    if (control == nullptr) return;
    const int rows = control->GetItemCount();
    for (int row = 0; row < rows; ++row) {
        if (control->GetItemText(row) != name) continue;
        const int shown = control->GetItemImage(row);
        if (shown != kLayerRowHidden && shown != kLayerRowCurrent) control->SetItemImage(row, image);
    }
}

void CDraw::DefineLayer(const std::string& name, int flags, int colour, const std::string& lineType) {
    const bool off = colour < 0 || (flags & 1) != 0;
    const bool locked = (flags & 4) != 0;
    const long long magnitude = std::llabs(static_cast<long long>(colour));
    const std::int32_t n = static_cast<std::int32_t>(std::min<long long>(magnitude, INT32_MAX));

    const int found = FindLayerNoCase(name);
    if (found >= 0) {
        LayerRecord& layer = m_layers[static_cast<std::size_t>(found)];
        layer.hidden = off;
        layer.locked = locked;
        if (n > 0) {
            layer.colourIndex = n;
            layer.colour = AciToRgb(n);
        }
        return;
    }
    if (m_layerListCtrl != nullptr)
        m_layerListCtrl->InsertItem(m_layerListCtrl->GetItemCount(), name, kLayerRowShown);
    LayerRecord layer;
    layer.name = name;
    layer.order = NextLayerOrder();
    layer.active = !locked;
    layer.locked = locked;
    layer.hidden = off;
    layer.colourIndex = n;
    layer.colour = n > 0 ? AciToRgb(n) : kDefaultLayerColour;
    layer.lineType = lineType;
    m_layers.push_back(layer);
}

void CDraw::UseLayer(const std::string& name) {
    const int found = FindLayerNoCase(name);
    if (found >= 0) {
        m_currentLayer = m_layers[static_cast<std::size_t>(found)];
        return;
    }
    if (name.empty()) return;
    DefineLayer(name, 0, 7, "Continuous");
    m_currentLayer = m_layers.back();
}

void CDraw::MakeLayerCurrent(const std::string& name) {
    const int found = FindLayer(name);
    if (found < 0) return;
    LayerRecord& layer = m_layers[static_cast<std::size_t>(found)];
    layer.locked = false;
    layer.hidden = false;
    layer.active = true;
    m_currentLayer = layer;
    ReapplyLayer(layer);
}

void CDraw::SetCurrentLayer(LayerListControl* control, const std::string& name) {
    MakeLayerCurrent(name);
    if (control == nullptr) return;
    const int rows = control->GetItemCount();
    for (int row = 0; row < rows; ++row)
        if (control->GetItemText(row) == name) control->SetItemImage(row, kLayerRowCurrent);
    for (int row = 0; row < rows; ++row)
        if (control->GetItemText(row) != name && control->GetItemImage(row) == kLayerRowCurrent)
            control->SetItemImage(row, kLayerRowShown);
}

void CDraw::ToggleLayerHidden(const std::string& name, int /*unused*/) {
    const int found = FindLayer(name);
    if (found < 0) return;
    LayerRecord& layer = m_layers[static_cast<std::size_t>(found)];
    layer.hidden = !layer.hidden;
    if (m_currentLayer.name == name) m_currentLayer.hidden = layer.hidden;
    ReapplyLayer(layer);
    m_dirty = true;
}

void CDraw::SetLayerLocked(LayerListControl* control, const std::string& name, bool locked) {
    const int found = FindLayer(name);
    if (found >= 0) {
        LayerRecord& layer = m_layers[static_cast<std::size_t>(found)];
        layer.locked = locked;
        layer.active = !locked;
        if (m_currentLayer.name == name) m_currentLayer = layer;
        ReapplyLayer(layer);
    }
    MarkLayerRows(control, name, locked ? kLayerRowLocked : kLayerRowUnlocked);
}

void CDraw::LockLayer(LayerListControl* control, const std::string& name) {
    SetLayerLocked(control, name, true);
}

void CDraw::UnlockLayer(LayerListControl* control, const std::string& name) {
    SetLayerLocked(control, name, false);
}

void CDraw::MoveLayerUp(const std::string& name) {
    m_dirty = true;
    for (std::size_t i = 1; i < m_layers.size(); ++i) {
        if (m_layers[i].name == name) {
            std::swap(m_layers[i], m_layers[i - 1]);
            return;
        }
    }
}

void CDraw::MoveLayerDown(const std::string& name) {
    for (std::size_t i = 0; i + 1 < m_layers.size(); ++i) {
        if (m_layers[i].name == name) {
            std::swap(m_layers[i], m_layers[i + 1]);
            break;
        }
    }
    m_dirty = true;
}

int CDraw::CountFiguresOnLayer(const std::string& name) const {
    int count = 0;
    for (CFigure* figure : m_figures)
        if (figure->GetLayerRecord().name == name) ++count;
    return count;
}

void CDraw::AddLayerToList(LayerListControl* control, const std::string& name) {
    if (control != nullptr) {
        control->InsertItem(0, name, kLayerRowShown);
        m_layerListCtrl = control;
    }
    LayerRecord layer;
    layer.name = name;
    layer.order = NextLayerOrder();
    layer.active = true;
    layer.locked = false;
    layer.hidden = false;
    layer.colourIndex = 0;
    layer.colour = kDefaultLayerColour;
    m_layers.insert(m_layers.begin(), layer);
}

void CDraw::FillLayerList(LayerListControl* control) {
    if (control == nullptr) return;
    m_layerList = control;
    control->DeleteAllItems();
    int row = 0;
    for (const LayerRecord& layer : m_layers) {
        const int image = layer.locked ? kLayerRowLocked : layer.hidden ? kLayerRowHidden : kLayerRowShown;
        control->InsertItem(row++, layer.name, image);
    }
    m_layerListCtrl = control;
    SetCurrentLayer(control, m_currentLayer.name);
}

void CDraw::ForgetLayerList(const LayerListControl* control) {
    if (control == nullptr) return;
    if (m_layerList == control) m_layerList = nullptr;
    if (m_layerListCtrl == control) m_layerListCtrl = nullptr;
}
