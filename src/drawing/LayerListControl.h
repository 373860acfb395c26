#pragma once
// The list that shows the drawing's layers (the layer bar's list control):
// one column with the layer name per row, and an image per row from the
// owner's image list. The drawing fills and updates it through this
// interface; the bar implements it. The drawing never owns a control: the bar
// tells the drawing (CDraw::ForgetLayerList) before its control goes away.

#include <string>

// The images of a layer row.
enum LayerRowImage {
    kLayerRowShown = 0, // shown and unlocked
    kLayerRowHidden = 1,
    kLayerRowCurrent = 2,
    kLayerRowLocked = 3,
    kLayerRowUnlocked = 4, // unlocked by CDraw::UnlockLayer
};

class LayerListControl {
public:
    virtual ~LayerListControl() = default;
    virtual int GetItemCount() const = 0;
    virtual std::string GetItemText(int row) const = 0;
    virtual int GetItemImage(int row) const = 0;
    // Inserts a row before the given one (at the end for the item count);
    // false when the control refuses it.
    virtual bool InsertItem(int row, const std::string& text, int image) = 0;
    virtual void SetItemImage(int row, int image) = 0;
    virtual void DeleteAllItems() = 0;
    // The layer bar's own edits of its rows (removing a deleted layer's row,
    // swapping moved rows); a control that cannot do them refuses.
    virtual bool DeleteItem(int /*row*/) { return false; }
    virtual void SetItemText(int /*row*/, const std::string& /*text*/) {}
};
