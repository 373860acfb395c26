// Colours of a figure: RGB, CMYK and by-layer stroke and fill colours, and
// the layer record whose colour the by-layer colours follow.
#include "figures/base/CFigure.h"

#include "geometry/attributes/CmykColor.h"

namespace {

// These two bits have the same meaning in the CMYK mask, m_cmykFlags and m_byLayerFlags, so one
// mask can clear both marks of a colour.
constexpr std::uint32_t kStrokeBit = 1;
constexpr std::uint32_t kFillBit = 2;
constexpr std::uint32_t kLow24 = 0xFFFFFFu;

// The brush word keeps its flag byte and takes the colour's low 24 bits.
std::uint32_t KeepFlagByte(std::uint32_t word, std::uint32_t rgb) {
    // For example, word 0x01ABCDEF with rgb 0x00112233 gives 0x01112233.
    return (word & ~kLow24) | (rgb & kLow24);
}

} // namespace

// A mask of 3 sets both colours. Each one set loses its by-layer mark, or the next
// ApplyLayerColors would overwrite it.
void CFigure::SetColorCmyk(std::uint32_t mask, std::uint32_t cmyk) {
    const std::uint32_t rgb = CmykToRgb(cmyk);
    if (mask & kStrokeBit) {
        m_strokeBrush.lbColor = KeepFlagByte(m_strokeBrush.lbColor, rgb);
        m_strokeRgb = rgb;
        m_strokeCmyk = cmyk;
        m_cmykFlags |= kStrokeBit;
        m_byLayerFlags &= ~kStrokeBit;
    }
    if (mask & kFillBit) {
        m_fillRgb = rgb;
        m_fillCmyk = cmyk;
        m_cmykFlags |= kFillBit;
        m_byLayerFlags &= ~kFillBit;
    }
}

void CFigure::ApplyLayerColors() {
    const std::uint32_t layerColour = m_layer.colour;
    if (m_byLayerFlags & kStrokeBit) {
        m_strokeBrush.lbColor = KeepFlagByte(m_strokeBrush.lbColor, layerColour);
        m_strokeRgb = layerColour;
    }
    if ((m_byLayerFlags & kFillBit) && m_fillKind == 0) m_fillRgb = layerColour; // a texture keeps its colour
}

// The flags replace the old word: going from 3 to 1, the fill stops following the layer but keeps
// its last colour.
void CFigure::SetColorByLayer(std::uint32_t flags) {
    m_byLayerFlags = flags;
    m_cmykFlags &= ~(flags & (kStrokeBit | kFillBit));
    ApplyLayerColors();
}

void CFigure::SetColors(CDC* dc, COLORREF stroke, COLORREF fill) {
    // Compared before the assignments below overwrite the old colours; a colour passed in
    // unchanged keeps its by-layer and CMYK marks.
    const bool strokeChanges = (stroke & kLow24) != (m_strokeBrush.lbColor & kLow24);
    const bool fillChanges = fill != m_fillRgb;
    std::uint32_t cleared = 0;
    if (strokeChanges) cleared |= kStrokeBit;
    if (fillChanges) cleared |= kFillBit;
    m_byLayerFlags &= ~cleared;
    m_cmykFlags &= ~cleared;
    m_strokeBrush.lbColor = stroke;
    m_strokeRgb = stroke;
    m_fillRgb = fill;
    ResetRare(&RareMembers::fillImageFile);
    m_fillMapping = 1;
    m_fillKind = 0;
    m_filled = 1;
    ReloadFillImage(dc);
}

// Unlike SetColors, this drops both stroke marks even when the colour is the same.
void CFigure::SetStrokeColor(COLORREF colour) {
    m_byLayerFlags &= ~kStrokeBit;
    m_cmykFlags &= ~kStrokeBit;
    m_strokeBrush.lbColor = colour;
    m_strokeRgb = colour;
}

void CFigure::SetFillColor(CDC* dc, COLORREF colour) {
    m_byLayerFlags &= ~kFillBit;
    m_cmykFlags &= ~kFillBit;
    m_fillRgb = colour;
    ResetRare(&RareMembers::fillImageFile);
    m_fillMapping = 1;
    m_fillKind = 0;
    m_filled = 1;
    // With a null dc the fill fields are still updated; only the reload is skipped.
    if (dc != nullptr) ReloadFillImage(dc);
}

void CFigure::SetLayer(const LayerRecord& layer) {
    // Stored first, because ApplyLayerColors reads the colour from m_layer.
    m_layer = layer;
    ApplyLayerColors();
}
