/*
 * Draws and runs a strip of colour and texture chips that act on the current colours and on the
 * active view's selection. Layout builds m_chips from the process-wide colour band, the recent
 * colours and the loaded thumbnails; painting, hit testing and tooltips all read that list. A
 * press finds its chip through ChipAt and goes to ActivateChip, or to a menu that may end there
 * too. The band, the stroke or fill target and the test hooks live in one shared state, so
 * whatever changes the band must save it and lay the strip out again.
 */
#include "ui/CModernSwatches.h"

#include "dialogs/ColourChips.h"
#include "dialogs/ColourPicker.h"
#include "drawing/CDraw.h"
#include "figures/base/CFigure.h"
#include "geometry/images/CImageFile.h"
#include "platform/Profile.h"
#include "platform/commands/command_ids.h"
#include "platform/format.h"
#include "platform/text.h"
#include "ui/UiFrame.h"
#include "ui/UiPaint.h"
#include "ui/UiTheme.h"
#include "view/CCadView.h"
#include "view/UserTextures.h"

#include <QCoreApplication>
#include <QHelpEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QToolTip>
#include <algorithm>
#include <cstdlib>

namespace {

constexpr int kBandSize = 20;
constexpr int kMaxThumbs = 12;
// Has to stay below 1000: TexturesMenu numbers the textures from 1 and uses 1000 for its own
// command.
constexpr int kMaxMenuTextures = 200;

QString ToQt(const std::string& cp1252) { return QString::fromStdU16String(Cp1252ToUtf16(cp1252)); }

QRectF RectF(const CRect& r) { return QRectF(r.left, r.top, r.right - r.left, r.bottom - r.top); }

// Accepts both kinds of slash, so "tex\wood/oak.png" gives "oak.png"; a path without a slash comes
// back whole.
std::string FileName(const std::string& path) {
    const std::size_t slash = path.find_last_of("/\\");
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

std::string ChipTip(const SwatchChip& chip, const std::vector<std::string>& paths) {
    switch (chip.kind) {
    case SwatchKind::Colour:
        return Format("RGB %d, %d, %d (click: stroke, right-click: fill)", GetRValue(chip.colour),
                      GetGValue(chip.colour), GetBValue(chip.colour));
    case SwatchKind::Texture:
        return "Texture: " + (chip.index >= 0 && chip.index < int(paths.size()) ? FileName(paths[std::size_t(chip.index)])
                                                                                 : std::string());
    case SwatchKind::AnyColour:
        return "Any colour... (click: stroke, right-click: fill)";
    case SwatchKind::AllTextures:
        return "All textures";
    case SwatchKind::StrokeFill:
        return "Stroke and fill: click one, then a colour chip colours it; right-click to swap";
    }
    return {};
}

} // namespace

// ---- Process-wide values ---------------------------------------------------------

ColourStripGlobals& ColourStripState() {
    // Built at the first call and shared by all strips. ResetColourStripState assigns into this
    // same object, so a reference to it taken earlier still reaches the live state.
    static ColourStripGlobals state;
    return state;
}

void ResetColourStripState() { ColourStripState() = ColourStripGlobals{}; }

bool& ColourTargetIsFill() { return ColourStripState().targetIsFill; }

// Holds exactly kBandSize colours. GetColourBand and ChipMenu index the band up to that size
// without asking the vector, so the two must change together.
const std::vector<COLORREF>& DefaultColourBand() {
    static const std::vector<COLORREF> band = {
        RGB(17, 17, 17),   RGB(75, 85, 99),   RGB(156, 163, 175), RGB(229, 231, 235), RGB(255, 255, 255),
        RGB(220, 38, 38),  RGB(234, 88, 12),  RGB(245, 158, 11),  RGB(234, 179, 8),   RGB(132, 204, 22),
        RGB(22, 163, 74),  RGB(13, 148, 136), RGB(6, 182, 212),   RGB(14, 165, 233),  RGB(37, 99, 235),
        RGB(79, 70, 229),  RGB(124, 58, 237), RGB(192, 38, 211),  RGB(219, 39, 119),  RGB(146, 64, 14),
    };
    return band;
}

// Reads the profile once and returns the live band, which callers may edit and then save. The
// defaults go in first and the stored colours replace them from the front, so a short list leaves
// the remaining chips at their defaults. For example, "FF0000,,00FF00" makes chip 0 red and chip 1
// green: the empty piece does not advance i.
std::vector<COLORREF>& GetColourBand() {
    ColourStripGlobals& state = ColourStripState();
    if (state.bandLoaded) return state.band;
    state.bandLoaded = true;
    state.band = DefaultColourBand();
    const std::string text = GetProfileString("ColourBar", "Chips", "");
    std::size_t at = 0;
    int i = 0;
    while (at <= text.size() && i < kBandSize) {
        std::size_t comma = text.find(',', at);
        if (comma == std::string::npos) comma = text.size();
        const std::string token = text.substr(at, comma - at);
        at = comma + 1;
        if (token.empty()) {
            if (comma >= text.size()) break;
            continue; // empty pieces between commas are skipped
        }
        const unsigned long v = std::strtoul(token.c_str(), nullptr, 16);
        // The text holds red in the highest byte while a COLORREF holds it in the lowest, so the
        // bytes are taken apart and put together again. A piece that is not hexadecimal parses as
        // 0 and gives black.
        state.band[std::size_t(i++)] = RGB((v >> 16) & 0xFF, (v >> 8) & 0xFF, v & 0xFF);
    }
    return state.band;
}

// A band equal to the defaults is stored as an empty text, which GetColourBand reads back as the
// defaults. Otherwise the colours are written as six hex digits each, in the order it expects.
void SaveColourBand() {
    const std::vector<COLORREF>& band = GetColourBand();
    std::string text;
    if (band != DefaultColourBand())
        for (std::size_t i = 0; i < band.size(); ++i)
            text += Format("%s%02X%02X%02X", i == 0 ? "" : ",", GetRValue(band[i]), GetGValue(band[i]),
                           GetBValue(band[i]));
    WriteProfileString("ColourBar", "Chips", text);
}

// Asks the environment once and keeps the answer; a negative value means not asked yet. A variable
// that is set but empty counts as not set.
bool IsUiOrRenderTestRun() {
    int& known = ColourStripState().uiTestRun;
    if (known < 0) {
        const char* ui = std::getenv("ORVOCAD_RUN_UI_TESTS");
        const char* render = std::getenv("ORVOCAD_RUN_RENDER_TESTS");
        known = (ui && *ui) || (render && *render) ? 1 : 0;
    }
    return known == 1;
}

QImage LoadTextureThumbnail(const std::string& path, int side) {
    CImageFile picture;
    if (!picture.Load(Cp1252ToUtf16(path)) || picture.IsEmpty()) return {};
    // This image only borrows the picture's pixels, so picture has to live until the scaling is
    // done. Each row is width * 4 bytes, with no padding.
    const QImage image(reinterpret_cast<const uchar*>(picture.GetPixels()), picture.width, picture.height,
                       picture.width * 4, QImage::Format_ARGB32);
    // The aspect ratio is dropped, so a wide texture is squeezed into the square chip.
    return image.scaled(side, side, Qt::IgnoreAspectRatio, Qt::SmoothTransformation)
        .convertToFormat(QImage::Format_ARGB32_Premultiplied);
}

// ---- Colours of the selection ------------------------------------------------------

void SetActiveColour(CCadView* view, bool fill, COLORREF colour) {
    (fill ? CurrentFillColour() : CurrentStrokeColour()) = colour;
    // The current colour above is set even without a view or a drawing, so a colour can be chosen
    // before there is anything to apply it to.
    CDraw* drawing = view ? view->GetDrawing() : nullptr;
    if (!drawing) return;
    bool changed = false;
    {
        // The inner block destroys the prepared DC before the view is marked and invalidated.
        auto dc = view->GetPreparedDC();
        changed = drawing->SetSelectionColour(dc.get(), fill, colour);
    }
    // Picking a colour that changes nothing in the selection leaves the document unmodified.
    if (changed) {
        view->MarkModified();
        view->InvalidateAll();
    }
}

// Fills the picker's request from the first selected figure, or from the current colour when
// nothing is selected, and applies the answer to the whole selection. Cancelling the picker
// returns before anything is changed.
void EditSelectionColour(CCadView* view, QWidget* owner, bool fill) {
    if (!view) return;
    CDraw* drawing = view->GetDrawing();
    CFigure* figure = drawing ? drawing->GetFirstSelected() : nullptr;
    // A bit, not an index: 1 for the stroke and 2 for the fill, tested against both the CMYK flags
    // and the by-layer flags of the figure.
    const unsigned which = fill ? 2 : 1;
    ColourPickRequest request;
    InitColourPickRequest(request);
    request.title = fill ? "Fill colour" : "Stroke colour";
    request.colour = fill ? CurrentFillColour() : CurrentStrokeColour();
    if (figure) {
        const CFigure::ExportStyle style = figure->GetExportStyle();
        request.colour = fill ? style.fill : (style.stroke & 0xFFFFFF);
        request.isCmyk = (style.cmykFlags & which) != 0;
        request.cmyk = fill ? style.fillCmyk : style.strokeCmyk;
        // Turns the fraction into a rounded percentage: 0.666 becomes 66.6, then 67.1 with the
        // half added, and is cut to 67.
        request.opacity = std::int32_t(style.opacity * 100 + 0.5);
        request.offerByLayer = true;
        request.byLayer = (figure->GetByLayerFlags() & which) != 0;
        request.layerColour = drawing->GetLayerColour(figure->GetLayerRef().name);
    }
    // The request describes the first figure only. Comparing with these values later keeps an
    // untouched opacity or by-layer setting from being written over the other selected figures.
    const std::int32_t opacityBefore = request.opacity;
    const bool byLayerBefore = request.byLayer;
    if (!PickColour(owner, request)) return;
    if (!request.byLayer) {
        // The RGB colour is applied first, both as the current colour and to the selection; the
        // CMYK values follow only when the picker returned some.
        SetActiveColour(view, fill, request.colour);
        if (request.isCmyk && drawing && drawing->SetSelectionColours(which, request.cmyk, false)) view->MarkModified();
    } else if (!byLayerBefore && drawing && drawing->SetSelectionColourFlags(int(which), true)) {
        (fill ? CurrentFillColour() : CurrentStrokeColour()) = request.layerColour;
        // Reached only when by-layer was newly switched on and the drawing took it; the current
        // colour then becomes the layer's colour.
        view->MarkModified();
    }
    // figure is set only when drawing is, so drawing needs no test of its own here. A negative
    // opacity is not applied.
    if (figure && request.opacity >= 0 && request.opacity != opacityBefore &&
        drawing->SetSelectionOpacity(request.opacity))
        view->MarkModified();
    view->InvalidateAll();
    // Repaints the widgets of the whole window, since other bars may show the current colours as
    // well.
    if (QWidget* frame = owner ? owner->window() : nullptr)
        for (QWidget* child : frame->findChildren<QWidget*>()) child->update();
}

// ---- The strip ---------------------------------------------------------------------

CModernSwatches::CModernSwatches(QWidget* parent) : CUiBarBase(parent) { setMouseTracking(true); }

CModernSwatches::~CModernSwatches() = default;

QSize CModernSwatches::CalcFixedLayout() const { return QSize(200, Scale(36)); }

// Keeps all the paths but loads thumbnails for the first kMaxThumbs only. A picture that fails to
// load still adds a null image, so the same index serves both lists; skipping it would make the
// later chips apply the wrong texture.
void CModernSwatches::LoadTextures() {
    if (m_texturesLoaded) return;
    m_texturesLoaded = true;
    CollectTexturePaths(m_texturePaths);
    for (std::size_t i = 0; i < m_texturePaths.size() && i < std::size_t(kMaxThumbs); ++i)
        m_textureThumbs.push_back(LoadTextureThumbnail(m_texturePaths[i], 48));
}

// Clearing the loaded flag makes Layout collect the textures again. The hot chip is an index into
// the old list, so it is dropped as well.
void CModernSwatches::ReloadTextures() {
    m_textureThumbs.clear();
    m_texturePaths.clear();
    m_texturesLoaded = false;
    m_hotChip = -1;
    Layout();
    update();
}

// Rebuilds the chips from left to right, x being the running left edge. At scale 1 the stroke and
// fill indicator spans 12 to 42, the first band chip 54 to 72, and the next starts at 78. m_items
// stays empty, because the strip keeps its targets in m_chips and does its own hit testing.
// Indexes into m_chips from before this call no longer hold.
void CModernSwatches::Layout() {
    LoadTextures();
    m_items.clear();
    m_chips.clear();
    const int cy = height() / 2, s = Scale(18);
    int x = Scale(12);
    m_chips.push_back({CRect{x, cy - Scale(13), x + Scale(30), cy + Scale(13)}, 0, -1, SwatchKind::StrokeFill});
    x += Scale(42);
    const std::vector<COLORREF>& band = GetColourBand();
    const auto colourChip = [&](COLORREF colour, int index, SwatchKind kind) {
        m_chips.push_back({CRect{x, cy - s / 2, x + s, cy + s / 2}, colour, index, kind});
    };
    for (std::size_t i = 0; i < band.size(); ++i) {
        colourChip(band[i], int(i), SwatchKind::Colour);
        x += Scale(6) + s;
    }
    // Up to four recent colours follow, leaving out those already in the band. Their index of -1
    // tells ChipMenu that the chip has no place in the band. The extra gap comes before the first
    // one only, so there is none without recent colours.
    int recent = 0;
    for (COLORREF colour : CopyRecentColours()) {
        if (recent == 4) break;
        if (std::find(band.begin(), band.end(), colour) != band.end()) continue;
        if (recent++ == 0) x += Scale(8);
        colourChip(colour, -1, SwatchKind::Colour);
        x += Scale(6) + s;
    }
    colourChip(0, -1, SwatchKind::AnyColour);
    x += s + Scale(18);
    // Remembered for PaintBackground, which draws the divider and the "Texture" label from it.
    // With 20 band chips and no recent ones at scale 1, this is 570 and the first thumbnail starts
    // at 634.
    m_textureX = x;
    x += Scale(64);
    const int t = Scale(22);
    for (std::size_t k = 0; k < m_textureThumbs.size(); ++k) {
        m_chips.push_back({CRect{x, cy - t / 2, x + t, cy + t / 2}, 0, int(k), SwatchKind::Texture});
        x += Scale(6) + t;
    }
    m_chips.push_back({CRect{x, cy - t / 2, x + Scale(28), cy + t / 2}, 0, -1, SwatchKind::AllTextures});
}

void CModernSwatches::PaintBackground(QPainter& dc) {
    ColourStripGlobals& state = ColourStripState();
    // The recent colours can change outside the strip. Comparing version numbers finds that out at
    // the next paint, and the chips are rebuilt before the loop below reads them.
    if (state.seenRecentVersion != RecentColoursVersion()) {
        state.seenRecentVersion = RecentColoursVersion();
        Layout();
    }
    const UiTheme& t = GetUiTheme();
    const double scale = GetDpiScale();
    dc.fillRect(QRect(0, 0, width(), 1), ToGdiColor(t.border));
    dc.save();
    dc.setRenderHint(QPainter::Antialiasing);
    const QPen borderPen(ToGdiColor(t.border), 1);
    for (std::size_t i = 0; i < m_chips.size(); ++i) {
        const SwatchChip& chip = m_chips[i];
        const QRectF r = RectF(chip.rect);
        const bool hot = m_hotChip == int(i);
        switch (chip.kind) {
        case SwatchKind::Colour: {
            dc.setPen(borderPen);
            dc.setBrush(ToGdiColor(chip.colour));
            dc.drawEllipse(r);
            // A ring marks the stroke colour and a dot below the chip the fill colour, so one chip
            // can carry both marks. The hover ring is muted and gives way to the accent ring of
            // the stroke.
            const bool isStroke = chip.colour == CurrentStrokeColour(), isFill = chip.colour == CurrentFillColour();
            if (hot || isStroke) {
                dc.setBrush(Qt::NoBrush);
                dc.setPen(QPen(ToGdiColor(isStroke ? t.accent : t.textMuted), 1.6 * scale));
                const double g = 3 * scale;
                dc.drawEllipse(r.adjusted(-g, -g, g, g));
            }
            if (isFill) {
                const double d = 4.4 * scale;
                dc.setPen(Qt::NoPen);
                dc.setBrush(ToGdiColor(t.accent));
                dc.drawEllipse(QRectF(r.center().x() - d / 2, r.bottom() + 3.5 * scale, d, d));
            }
            break;
        }
        case SwatchKind::AnyColour: {
            dc.setBrush(Qt::NoBrush);
            dc.setPen(QPen(ToGdiColor(hot ? t.text : t.textMuted), 1.4 * scale));
            dc.drawEllipse(r);
            const QPointF c = r.center();
            const double q = r.width() / 4;
            dc.drawLine(QPointF(c.x() - q, c.y()), QPointF(c.x() + q, c.y()));
            dc.drawLine(QPointF(c.x(), c.y() - q), QPointF(c.x(), c.y() + q));
            break;
        }
        case SwatchKind::Texture: {
            QPainterPath path;
            path.addRoundedRect(r, 2.5 * scale, 2.5 * scale);
            // The white ground shows through transparent parts of a texture, and is all that
            // appears when the thumbnail is null.
            dc.fillPath(path, Qt::white);
            if (chip.index >= 0 && chip.index < int(m_textureThumbs.size()) &&
                !m_textureThumbs[std::size_t(chip.index)].isNull()) {
                dc.save();
                dc.setClipPath(path);
                dc.drawImage(r, m_textureThumbs[std::size_t(chip.index)]);
                dc.restore();
            }
            dc.setBrush(Qt::NoBrush);
            dc.setPen(hot ? QPen(ToGdiColor(t.accent), 1.6 * scale) : borderPen);
            dc.drawPath(path);
            break;
        }
        case SwatchKind::AllTextures: {
            dc.setPen(Qt::NoPen);
            dc.setBrush(ToGdiColor(hot ? t.text : t.textMuted));
            const QPointF c = r.center();
            for (int d : {-6, 0, 6})
                dc.drawEllipse(QPointF(c.x() + d * scale, c.y()), 1.6 * scale, 1.6 * scale);
            break;
        }
        case SwatchKind::StrokeFill: {
            // Two overlapping squares: in a chip of 30 by 26 each side is 18.72, the stroke's at
            // the top left and the fill's at the bottom right.
            const double g = 0.72 * r.height();
            const QRectF fillSquare(r.right() - g, r.bottom() - g, g, g), strokeSquare(r.left(), r.top(), g, g);
            const QPen accentPen(ToGdiColor(t.accent), 2 * scale);
            const auto paintFill = [&](bool highlighted) {
                dc.setPen(highlighted ? accentPen : borderPen);
                dc.setBrush(ToGdiColor(CurrentFillColour()));
                dc.drawRect(fillSquare);
            };
            const auto paintStroke = [&](bool highlighted) {
                dc.setPen(Qt::NoPen);
                // Filled with the window colour first, so that the fill square does not show
                // through the hollow middle of the stroke square.
                dc.setBrush(ToGdiColor(t.window));
                dc.drawRect(strokeSquare);
                dc.setBrush(Qt::NoBrush);
                dc.setPen(QPen(ToGdiColor(CurrentStrokeColour()), 3.2 * scale));
                // A pen is centred on its line, so half of the 3.2 wide pen is added to the margin
                // of 2; the coloured frame then starts 2 units inside the square.
                const double in = 2 * scale + 1.6 * scale;
                dc.drawRect(strokeSquare.adjusted(in, in, -in, -in));
                dc.setPen(highlighted ? accentPen : borderPen);
                dc.drawRect(strokeSquare);
            };
            // The square painted last lies on top, so the current target comes second.
            if (ColourTargetIsFill()) {
                paintStroke(false);
                paintFill(true);
            } else {
                paintFill(false);
                paintStroke(true);
            }
            break;
        }
        }
    }
    dc.restore();
    dc.setPen(ToGdiColor(t.border));
    dc.drawLine(m_textureX - Scale(10), Scale(9), m_textureX - Scale(10), height() - Scale(9) - 1);
    dc.setFont(GetUiFont(GetDpiScale(), 9, false));
    dc.setPen(ToGdiColor(t.textMuted));
    dc.drawText(QRect(m_textureX, 0, Scale(60), height()), Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine,
                QStringLiteral("Texture"));
}

// Gives an index into m_chips, or -1 between chips. Each chip is widened by 2 on every side;
// neighbours lie at least 6 apart, so the widened areas do not overlap. The right and bottom edges
// are exclusive.
int CModernSwatches::ChipAt(CPoint point) const {
    const int g = Scale(2);
    for (std::size_t i = 0; i < m_chips.size(); ++i) {
        const CRect& r = m_chips[i].rect;
        if (point.x >= r.left - g && point.x < r.right + g && point.y >= r.top - g && point.y < r.bottom + g)
            return int(i);
    }
    return -1;
}

std::string CModernSwatches::TipAt(CPoint point) const {
    const int i = ChipAt(point);
    return i < 0 ? std::string() : ChipTip(m_chips[std::size_t(i)], m_texturePaths);
}

bool CModernSwatches::event(QEvent* event) {
    if (event->type() == QEvent::ToolTip) {
        auto* help = static_cast<QHelpEvent*>(event);
        const CPoint p{help->pos().x(), help->pos().y()};
        const int i = ChipAt(p);
        if (i < 0) {
            QToolTip::hideText();
            event->ignore();
        } else {
            // With the chip's rectangle passed along, Qt hides the tip once the mouse leaves that
            // chip.
            QToolTip::showText(help->globalPos(), ToQt(TipAt(p)), this, RectF(m_chips[std::size_t(i)].rect).toRect());
        }
        return true;
    }
    return CUiBarBase::event(event);
}

void CModernSwatches::mouseMoveEvent(QMouseEvent* event) {
    const QPoint p = event->position().toPoint();
    const int i = ChipAt({p.x(), p.y()});
    // Repaints only when the mouse passes to another chip, not at each move.
    if (i != m_hotChip) {
        m_hotChip = i;
        update();
    }
    CUiBarBase::mouseMoveEvent(event);
}

void CModernSwatches::leaveEvent(QEvent* event) {
    m_hotChip = -1;
    CUiBarBase::leaveEvent(event);
}

void CModernSwatches::mousePressEvent(QMouseEvent* event) {
    const QPoint p = event->position().toPoint();
    const CPoint point{p.x(), p.y()};
    if (event->button() == Qt::RightButton) {
        OnRButtonDown(point);
        return;
    }
    if (event->button() != Qt::LeftButton) return;
    // The strip acts on the press.
    const int i = ChipAt(point);
    if (i < 0) return;
    // A copy, because activating a chip may run Layout, which clears m_chips and would leave a
    // reference dangling.
    const SwatchChip chip = m_chips[std::size_t(i)];
    if (chip.kind == SwatchKind::StrokeFill)
        PickColourTarget(chip.rect, point);
    else
        ActivateChip(chip, ColourTargetIsFill());
}

// The press has already done the work; the empty override keeps the release from the base class.
void CModernSwatches::mouseReleaseEvent(QMouseEvent*) {}

// Splits the indicator along its falling-sum diagonal. For 30 by 26 the limit is 28: a click at
// 20, 10 inside it sums to 30 and picks the fill, one at 10, 10 sums to 20 and picks the stroke. A
// sum equal to the limit picks the stroke.
void CModernSwatches::PickColourTarget(const CRect& indicator, CPoint point) {
    const int w = indicator.right - indicator.left, h = indicator.bottom - indicator.top;
    ColourTargetIsFill() = (point.x - indicator.left) + (point.y - indicator.top) > (w + h) / 2;
    update();
}

void CModernSwatches::OnRButtonDown(CPoint point) {
    const int i = ChipAt(point);
    if (i < 0) return;
    // Copied for the same reason as in mousePressEvent, and here also because a repaint while the
    // menu is open may rebuild the chips.
    const SwatchChip chip = m_chips[std::size_t(i)];
    // Chips other than colours have no menu of their own here. In a test run a colour chip skips
    // its menu too, which would otherwise wait for an answer, and directly colours the target that
    // is not selected.
    if (chip.kind != SwatchKind::Colour || IsUiOrRenderTestRun())
        ActivateChip(chip, !ColourTargetIsFill());
    else
        ChipMenu(chip);
}

// Returns the id of the chosen item, or 0 when the menu is dismissed. Items with id 0 become
// separators, so a real choice needs another id. A menuAnswerer, when set, replies in place of the
// menu, and nothing is shown.
int CModernSwatches::RunMenu(const std::vector<SwatchMenuItem>& items, const SwatchChip& at) {
    if (ColourStripState().menuAnswerer) return ColourStripState().menuAnswerer(items);
    QMenu menu(this);
    for (const SwatchMenuItem& item : items) {
        if (item.id == 0) {
            menu.addSeparator();
            continue;
        }
        QAction* action = menu.addAction(ToQt(item.text));
        action->setData(item.id);
    }
    // Bottom-aligned at the chip's top-left corner.
    QPoint corner = mapToGlobal(QPoint(at.rect.left, at.rect.top));
    corner.ry() -= menu.sizeHint().height();
    QAction* chosen = menu.exec(corner);
    return chosen ? chosen->data().toInt() : 0;
}

// Item 1 always means the other target and item 2 the current one; only their labels swap. With
// the fill as target, item 1 reads "Colour the stroke" and passes false to ActivateChip.
void CModernSwatches::ChipMenu(const SwatchChip& chip) {
    const bool fill = ColourTargetIsFill();
    std::vector<SwatchMenuItem> items = {{1, fill ? "Colour the stroke" : "Colour the fill"},
                                         {2, fill ? "Colour the fill" : "Colour the stroke"},
                                         {0, {}}};
    if (chip.index < 0)
        items.push_back({5, "Keep in the colour band (replaces the last chip)"});
    else
        items.push_back({3, "Change this chip's colour..."});
    items.push_back({4, "Reset colours"});
    const int answer = RunMenu(items, chip);
    // A reference to the shared band, so the writes below change it at once; SaveColourBand then
    // stores it.
    std::vector<COLORREF>& band = GetColourBand();
    switch (answer) {
    case 1:
        ActivateChip(chip, !fill);
        break;
    case 2:
        ActivateChip(chip, fill);
        break;
    case 3:
        if (chip.index >= 0 && chip.index < kBandSize) {
            ColourPickRequest request;
            InitColourPickRequest(request);
            request.colour = chip.colour;
            // The band stores plain RGB values, so a CMYK choice could not be kept.
            request.offerCmyk = false;
            request.title = "Colour band chip";
            if (PickColour(this, request)) {
                band[std::size_t(chip.index)] = request.colour;
                SaveColourBand();
            }
        }
        break;
    case 4:
        // Only the band goes back to its defaults; the current stroke and fill colours and the
        // recent ones stay.
        band = DefaultColourBand();
        SaveColourBand();
        break;
    case 5:
        band[kBandSize - 1] = chip.colour;
        SaveColourBand();
        break;
    default:
        break;
    }
    // Answers 3 to 5 can change the band, and its chips carry copies of the colours, so they are
    // built again. Answers 1 and 2 leave the band alone.
    if (answer > 2) {
        Layout();
        update();
    }
}

void CModernSwatches::TexturesMenu(const SwatchChip& chip) {
    std::vector<SwatchMenuItem> items = {{1000, "Add Texture from File..."}};
    if (!m_texturePaths.empty()) items.push_back({0, {}});
    for (std::size_t k = 0; k < m_texturePaths.size() && k < std::size_t(kMaxMenuTextures); ++k) {
        std::string name = FileName(m_texturePaths[k]);
        const std::size_t dot = name.find_last_of('.');
        // Drops the extension for display, but keeps a name whose only dot comes first, which
        // would otherwise become empty.
        if (dot != std::string::npos && dot > 0) name.erase(dot);
        // Ids start at 1 because RunMenu returns 0 for no choice; the texture at index 4 gets id
        // 5, and the answer is turned back with - 1.
        items.push_back({int(k) + 1, name});
    }
    const int answer = RunMenu(items, chip);
    if (answer == 1000) {
        if (UiFrame* frame = GetUiFrame()) frame->RunCommand(kIdTextureAddFromFile);
    } else if (answer > 0 && answer <= int(m_texturePaths.size())) {
        if (CCadView* view = ActiveView()) view->ApplyTexture(m_texturePaths[std::size_t(answer - 1)]);
    }
}

// Does nothing without an active view, even for the chips that only open a menu. fill matters to
// the two colour kinds alone; textures and the swap ignore it.
void CModernSwatches::ActivateChip(const SwatchChip& chip, bool fill) {
    CCadView* view = ActiveView();
    if (!view) return;
    switch (chip.kind) {
    case SwatchKind::Colour:
        SetActiveColour(view, fill, chip.colour);
        update();
        break;
    case SwatchKind::AnyColour:
        EditSelectionColour(view, this, fill);
        // The recent colours may differ after the picker, so the chips are built again.
        Layout();
        update();
        break;
    case SwatchKind::Texture:
        if (chip.index >= 0 && chip.index < int(m_texturePaths.size()))
            view->ApplyTexture(m_texturePaths[std::size_t(chip.index)]);
        break;
    case SwatchKind::AllTextures:
        TexturesMenu(chip);
        break;
    case SwatchKind::StrokeFill: {
        // Both functions return references, so this exchanges the stored current colours
        // themselves. It happens even when there is no drawing or the selection has nothing to
        // swap.
        std::swap(CurrentStrokeColour(), CurrentFillColour());
        if (CDraw* drawing = view->GetDrawing()) {
            bool swapped = false;
            {
                auto dc = view->GetPreparedDC();
                swapped = drawing->SwapSelectionColours(dc.get());
            }
            if (swapped) {
                view->MarkModified();
                view->InvalidateAll();
            }
        }
        update();
        break;
    }
    }
}

// Finds the first colour chip whose largest and smallest components differ by more than 120. In
// the default band the greys fail, 75, 85, 99 differing by only 24, and 220, 38, 38 passes with
// 182. Either output may be null, and both stay untouched when nothing is found.
bool CModernSwatches::FindVividChip(COLORREF* colour, CPoint* centre) {
    LoadTextures();
    Layout();
    for (const SwatchChip& chip : m_chips) {
        if (chip.kind != SwatchKind::Colour) continue;
        const int r = GetRValue(chip.colour), g = GetGValue(chip.colour), b = GetBValue(chip.colour);
        if (std::max({r, g, b}) - std::min({r, g, b}) <= 120) continue;
        if (colour) *colour = chip.colour;
        if (centre) *centre = {(chip.rect.left + chip.rect.right) / 2, (chip.rect.top + chip.rect.bottom) / 2};
        return true;
    }
    return false;
}

bool CModernSwatches::PutTextureInFirstChip(const std::string& path, CPoint* centre) {
    LoadTextures();
    Layout();
    for (const SwatchChip& chip : m_chips) {
        if (chip.kind != SwatchKind::Texture || chip.index < 0 || chip.index >= int(m_texturePaths.size())) continue;
        // Only the path is replaced: the chip keeps its old thumbnail, but a click now applies the
        // new texture. ReloadTextures collects the paths afresh and drops the replacement.
        m_texturePaths[std::size_t(chip.index)] = path;
        if (centre) *centre = {(chip.rect.left + chip.rect.right) / 2, (chip.rect.top + chip.rect.bottom) / 2};
        return true;
    }
    return false;
}

// Looks only at textures that have a chip, so one beyond the first kMaxThumbs is not found. Whole
// paths are compared without regard to case, but a different kind of slash still counts as a
// difference.
bool CModernSwatches::HasTextureChip(const std::string& path) {
    LoadTextures();
    Layout();
    const auto lower = [](std::string s) {
        // The cast matters for Windows-1252 letters above 127: as a negative char they would be
        // outside the range tolower accepts.
        for (char& c : s) c = char(std::tolower(static_cast<unsigned char>(c)));
        return s;
    };
    for (const SwatchChip& chip : m_chips)
        if (chip.kind == SwatchKind::Texture && chip.index >= 0 && chip.index < int(m_texturePaths.size()) &&
            lower(m_texturePaths[std::size_t(chip.index)]) == lower(path))
            return true;
    return false;
}
