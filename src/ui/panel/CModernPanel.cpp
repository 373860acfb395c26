// The side panel's model (its rows and the repaint key), its layout and its
// painting, the idle refresh, the tabs and the accessors.

#include "ui/panel/CModernPanel.h"

#include "drawing/CDraw.h"
#include "drawing/file/LibraryFiles.h"
#include "figures/base/CFigure.h"
#include "figures/constraints/CConstraint.h"
#include "figures/text/CTextCad.h"
#include "figures/text/dimensions/CDim.h"
#include "platform/commands/command_ids.h"
#include "platform/format.h"
#include "ui/CommandIcons.h"
#include "ui/UiFrame.h"
#include "ui/UiPaint.h"
#include "ui/UiText.h"
#include "ui/UiTheme.h"
#include "ui/panel/PanelGlyphs.h"
#include "ui/panel/PanelTexts.h"
#include "view/CCadView.h"

#include <QLineEdit>
#include <QMainWindow>
#include <QPainter>
#include <QPainterPath>
#include <algorithm>
#include <cmath>

namespace {

QRectF ToRectF(const CRect& r) { return QRectF(r.left, r.top, r.right - r.left, r.bottom - r.top); }

// Each side moves inwards, by dx at the left and right and by dy at the top and bottom: Inset(r,
// 8, 0) makes a box 16 narrower and keeps its height.
CRect Inset(const CRect& r, int dx, int dy) { return CRect{r.left + dx, r.top + dy, r.right - dx, r.bottom - dy}; }

// The outline of a figure is open when its first polyline has two points or
// more and its ends lie apart.
bool OutlineIsOpen(const CFigure* figure) {
    const OutlinePolylines outline = figure->GetOutlinePolylines();
    if (outline.empty() || outline.front().size() < 2)
        return false;
    const auto& first = outline.front().front();
    const auto& last = outline.front().back();
    // The ends are compared axis by axis with a tolerance of 1e-6, so an outline whose last point
    // misses the first by mere rounding still counts as closed.
    return std::fabs(first.x - last.x) > 1e-6 || std::fabs(first.y - last.y) > 1e-6;
}

// The chevron of choice rows and the library box: down, half-width w, half-height h.
void PaintChevron(QPainter& dc, double x, double cy, double w, double h, COLORREF colour, float scale) {
    QPainterPath path;
    path.moveTo(x - w, cy - h);
    path.lineTo(x, cy + h);
    path.lineTo(x + w, cy - h);
    dc.save();
    dc.setRenderHint(QPainter::Antialiasing, true);
    dc.strokePath(path, QPen(ToGdiColor(colour), 1.4 * scale, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    dc.restore();
}

void PaintLine(QPainter& dc, QPointF a, QPointF b, COLORREF colour, double width) {
    dc.save();
    dc.setRenderHint(QPainter::Antialiasing, true);
    dc.setPen(QPen(ToGdiColor(colour), width, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    dc.drawLine(a, b);
    dc.restore();
}

void FillBox(QPainter& dc, const CRect& box, COLORREF fill, float corner) {
    const QColor brush = ToGdiColor(fill);
    // The null in place of the pen colour leaves the box without an outline; FillAndOutlineBox
    // passes both colours.
    RoundedBoxPath(dc, &brush, nullptr, box, corner);
}

void FillAndOutlineBox(QPainter& dc, const CRect& box, COLORREF fill, COLORREF outline, float corner) {
    const QColor brush = ToGdiColor(fill), pen = ToGdiColor(outline);
    RoundedBoxPath(dc, &brush, &pen, box, corner);
}

void Text(QPainter& dc, const CRect& box, const std::string& text, COLORREF colour, PanelTextFlags flags) {
    // Only the pen is set here. The text comes out in the font the painter already has, so callers
    // choose the font first, and the pen stays changed afterwards.
    dc.setPen(ToGdiColor(colour));
    DrawPanelText(dc, box, text, flags);
}

// A cell's picture holds the cell and a margin around it, which the
// antialiased outline reaches by half a pixel.
constexpr int kCellPictureMargin = 1;

// What the pixels of the grid's cells depend on besides their item and
// preview: the theme's colours they use, the scale, the cell size, the font,
// the painter's hints and the device pixels per point. A paint whose pixels
// cannot be kept and copied back exactly (onto anything but an image of
// 32-bit pixels, with another composition mode or opacity, a transform other
// than a whole-pixel shift, or a pixel ratio other than 1 or 2, whose copies
// Qt resamples) has no target.
struct CellPictureStyle {
    COLORREF window = 0, surface = 0, border = 0, text = 0;
    float scale = 0;
    int width = 0, height = 0;
    int ratio = 0;
    QPainter::RenderHints hints;
    QFont font;
    QImage::Format format = QImage::Format_Invalid;
    QImage* target = nullptr; // the painter's image, for this paint only
    QPoint shift;             // logical point 0,0 in its pixels

    static CellPictureStyle Of(QPainter& dc, const CRect& cell, float scale) {
        const UiTheme& t = GetUiTheme();
        CellPictureStyle style;
        // Everything but the target part is filled in before the tests below, because PaintLibrary
        // sizes the previews from width and height even when the paint has no target.
        style.window = t.window;
        style.surface = t.surface;
        style.border = t.border;
        style.text = t.text;
        style.scale = scale;
        style.width = cell.right - cell.left;
        style.height = cell.bottom - cell.top;
        style.hints = dc.renderHints();
        style.font = GetUiFont(scale, 8, false);
        QPaintDevice* device = dc.device();
        // The cast to QImage that follows is valid only for a device of this type, so the test has
        // to come first.
        if (!device || device->devType() != QInternal::Image)
            return style;
        auto* image = static_cast<QImage*>(device);
        // The painter's transform to device pixels: the ratio's scale and a
        // shift by whole pixels.
        const QTransform toPixels = dc.combinedTransform();
        const qreal ratio = image->devicePixelRatio();
        // A type of at most TxScale rules out rotation and shear. The scale must equal the pixel
        // ratio, so that one logical unit covers exactly that many device pixels, and the shift
        // must have no fraction, or the copied pixels would land between device pixels.
        const bool whole = toPixels.type() <= QTransform::TxScale && toPixels.m11() == ratio &&
                           toPixels.m22() == ratio && toPixels.dx() == std::floor(toPixels.dx()) &&
                           toPixels.dy() == std::floor(toPixels.dy());
        const bool pixels = image->format() == QImage::Format_ARGB32_Premultiplied ||
                            image->format() == QImage::Format_RGB32;
        if (whole && pixels && dc.compositionMode() == QPainter::CompositionMode_SourceOver &&
            dc.opacity() == 1.0 && (ratio == 1.0 || ratio == 2.0)) {
            style.ratio = int(ratio);
            style.format = image->format();
            style.target = image;
            style.shift = QPoint(int(toPixels.dx()), int(toPixels.dy()));
        }
        return style;
    }
    // The same pixels for the same cell, item and preview.
    bool SamePixels(const CellPictureStyle& o) const {
        // The target and the shift are left out on purpose: a picture is stored relative to its
        // own cell, so it stays good when the panel paints into another image or the cell has
        // moved by whole pixels.
        return window == o.window && surface == o.surface && border == o.border && text == o.text &&
               scale == o.scale && width == o.width && height == o.height && ratio == o.ratio && hints == o.hints &&
               font == o.font && format == o.format;
    }
    // A logical rectangle's pixels in the target.
    QRect Pixels(const QRect& r) const {
        // With a ratio of 2 and a shift of (10, 20), a 5 x 6 rectangle at (3, 4) becomes a 10 x 12
        // one at (16, 28). The ratio is 0 without a target, so the result means something only
        // when there is one.
        return QRect(r.left() * ratio + shift.x(), r.top() * ratio + shift.y(), r.width() * ratio,
                     r.height() * ratio);
    }
};

} // namespace

// The grid's cells in their plain state as last painted, by cell: the
// pixels of the cell and its margin, for the style they were painted in.
struct LibraryCellPictures {
    struct Cell {
        QImage picture; // null while the cell is not on show
        QRect painted;  // the picture's pixels that the paint reached
        std::string item;
        qint64 preview = 0; // the shown preview's cache key, 0 without one
    };
    // One style holds for all the cells; PaintLibrary drops every picture when it no longer
    // matches.
    CellPictureStyle style;
    // The index is that of m_libraryCells. After a change of library the same index stands for
    // another item, which is why each cell also records the item it was painted for.
    std::vector<Cell> cells;
};

CModernPanel::CModernPanel(QWidget* parent)
    : CUiBarBase(parent), m_cellPictures(std::make_unique<LibraryCellPictures>()) {
    // The width is fixed while the height takes what the window gives. With no focus policy, a
    // click on the panel leaves the keyboard focus where it is.
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Expanding);
    setFocusPolicy(Qt::NoFocus);
}

CModernPanel::~CModernPanel() {
    // The editor is a child and goes with the panel; its focus loss on the
    // way out has nothing left to commit to.
    if (m_edit)
        m_edit->removeEventFilter(this);
}

// The one pixel added to the scaled width holds the border line that PaintBackground draws down
// the left edge.
QSize CModernPanel::CalcFixedLayout() const { return QSize(Scale(264) + 1, 32767); }

CDraw* CModernPanel::ActiveDocument() const {
    // The frame is looked up on each call and not remembered. The result is null when the panel is
    // a window of its own or its window is no UiFrame; Rebuild and BuildRepaintKey then take the
    // panel as having nothing to show.
    auto* frame = dynamic_cast<UiFrame*>(window());
    return frame && window() != this ? frame->ActiveDrawing() : nullptr;
}

CCadView* CModernPanel::ActiveView() const {
    auto* frame = dynamic_cast<UiFrame*>(window());
    return frame && window() != this ? frame->ActiveView() : nullptr;
}

// ---- Model ------------------------------------------------------------------------------

void CModernPanel::AddRow(const std::string& label, const std::string& value, int kind, int field, COLORREF colour) {
    // Only the fields shared by the plain row kinds are set here. Constraint rows need more of
    // them, so Rebuild fills those rows in and appends them itself.
    PanelRow row;
    row.label = label;
    row.value = value;
    row.kind = kind;
    row.field = field;
    row.colour = colour;
    m_rows.push_back(std::move(row));
}

void CModernPanel::Rebuild() {
    // Reads all that the panel shows out of the drawing into the row lists. The new rows have no
    // rectangles until Layout has run, so the callers here run Layout straight after, before
    // anything is painted or hit.
    ++m_rebuildCount;
    m_rows.clear();
    m_layerRows.clear();
    // The hot indices point into the lists just cleared, so they are dropped. A hot layer of -2
    // stands for the buttons in the Layers header, which do not depend on the rows; with no hot
    // row either, that highlight survives the rebuild.
    if (m_hotRow >= 0 || m_hotLayer >= 0)
        m_hotRow = m_hotLayer = m_hotPart = -1;
    CDraw* drawing = ActiveDocument();
    // Without a drawing both row lists stay empty, and the chosen library and its items are left
    // as they were.
    if (!drawing) {
        m_outline.clear();
        return;
    }
    using namespace PanelRowKind;
    const int n = drawing->GetSelectedCount();
    CFigure* first = drawing->GetFirstSelected();
    if (first) {
        // With several figures selected the rows still describe the first one, apart from this
        // count and the four rows taken from SelectionBounds. The rows for name, text format,
        // dimension value and constraints appear only for a single figure.
        AddRow("Type", n == 1 ? FigureDisplayName(first) : Format("%d objects", n), Plain, 0, 0);
        if (n == 1)
            AddRow("Name", first->GetNameRecord().name, Name, 0, 0);
        double minX = 0, minY = 0, maxX = 0, maxY = 0;
        // When the selection has no bounds, the four position and size rows are left out
        // altogether; no zeros are shown in their place.
        if (drawing->SelectionBounds(minX, minY, maxX, maxY)) {
            AddRow("X", FormatPanelNumber(minX), Number, PanelField::X, 0);
            AddRow("Y", FormatPanelNumber(minY), Number, PanelField::Y, 0);
            AddRow("Width", FormatPanelNumber(maxX - minX), Number, PanelField::Width, 0);
            AddRow("Height", FormatPanelNumber(maxY - minY), Number, PanelField::Height, 0);
        }
        const CFigure::ExportStyle style = first->GetExportStyle();
        const std::uint32_t byLayer = first->GetByLayerFlags();
        // In both flag words the bit of value 1 speaks for the stroke and the bit of value 2 for
        // the fill. The mask keeps the three colour bytes and drops the top byte, which is not
        // part of the swatch colour.
        AddRow("Stroke", ColourValueText((byLayer & 1) != 0, (style.cmykFlags & 1) != 0, style.strokeCmyk), Stroke, 0,
               style.stroke & 0xFFFFFF);
        AddRow("Fill", ColourValueText((byLayer & 2) != 0, (style.cmykFlags & 2) != 0, style.fillCmyk), Fill, 0,
               style.fill & 0xFFFFFF);
        AddRow("Line width", Format("%d", style.penWidth), Number, PanelField::LineWidth, 0);
        // Adding 0.5 before the cut to int rounds to the nearest percent: 0.667 gives 66.7 + 0.5 =
        // 67.2 and so 67, where the bare cut would show 66.
        AddRow("Opacity %", Format("%d", int(style.opacity * 100 + 0.5)), Number, PanelField::Opacity, 0);
        if (first->GetFadeKind() != 2)
            AddRow("Fade to %", Format("%d", int(first->GetFadeOpacity() * 100 + 0.5)), Number, PanelField::FadeTo, 0);
        auto* dimension = dynamic_cast<CDim*>(first);
        // Line heads are offered for connectors and for figures whose outline is open. A dimension
        // gets neither row, even if its outline is open, and the first figure decides for the
        // whole selection.
        if (!dimension && (first->IsConnectorLine() || OutlineIsOpen(first))) {
            AddRow("Start", LineHeadName(first->GetStartHead()), Choice, PanelField::StartHead, 0);
            AddRow("End", LineHeadName(first->GetEndHead()), Choice, PanelField::EndHead, 0);
        }
        if (auto* text = dynamic_cast<CTextCad*>(first); text && n == 1) {
            std::string face;
            // An alignment of 1, like any value other than 2, 3 and 4, reads as Left in the row
            // below.
            int height = 0, effects = 0, alignment = 1;
            if (text->QueryFormat(face, &height, &effects, &alignment)) {
                AddRow("Font", face, Choice, PanelField::Font, 0);
                // The height counts twentieths of a point, so 240 shows as "12 pt" and 210 as
                // "10.5 pt".
                AddRow("Size", Format("%g pt", height / 20.0), Choice, PanelField::FontSize, 0);
                std::string styleText;
                if (effects & 1)
                    styleText += "Bold ";
                if (effects & 2)
                    styleText += "Italic ";
                if (effects & 4)
                    styleText += "Underline ";
                // Each effect adds its word with a space behind it, so the last space has to go:
                // effects of 3 give "Bold Italic " and then "Bold Italic". With no effect the
                // string stays empty and the row says Regular.
                while (!styleText.empty() && styleText.back() == ' ')
                    styleText.pop_back();
                AddRow("Style", styleText.empty() ? "Regular" : styleText, Choice, PanelField::FontStyle, 0);
                AddRow("Align", alignment == 3 ? "Centre" : alignment == 2 ? "Right" : alignment == 4 ? "Justify" : "Left",
                       Choice, PanelField::Align, 0);
            }
        }
        AddRow("Layer", first->GetLayerRecord().name, Choice, 0, 0);
        if (dimension && n == 1 && (dimension->IsLinear() || dimension->IsRadial() || dimension->IsAngular()))
            AddRow("Value", FormatPanelNumber(dimension->MeasuredValue()), DimensionValue, 0, 0);
        if (n == 1) {
            const auto pairs = drawing->ConstraintsOf(first);
            // The header is added even when the figure has no constraints and then reads
            // "Constraints (0)"; the row for adding one follows it in either case.
            AddRow(Format("Constraints (%d)", int(pairs.size())), "", Header, 0, 0);
            const FigureNamer namer = FigureLabelFunction(drawing);
            for (const auto& [owner, constraint] : pairs) {
                (void)owner;
                PanelRow row;
                row.kind = PanelRowKind::Constraint;
                row.constraint = constraint;
                // A constraint with a name of its own shows that name and has its kind as a
                // second, muted text. One without a name shows the kind as its label, and kindText
                // stays empty so that the kind is not written twice.
                row.label = constraint->m_name.empty() ? constraint->KindName() : constraint->m_name;
                if (!constraint->m_name.empty())
                    row.kindText = constraint->KindName();
                // The value and note are filled in by reference and worded from the selected
                // figure's side; the tip below is built without reference to that figure.
                constraint->DescribeFrom(first, namer, row.value, row.note);
                row.tip = constraint->DescribeForPanel(namer);
                if (CFigure* moved = constraint->GetFigureB())
                    row.movedName = FigureLabel(drawing, moved, nullptr);
                row.otherFigure = constraint->Other(first);
                // valueText stays empty for a constraint without a value, and that alone tells
                // Layout to give the row no value box. The degree sign is the single byte B0 and
                // not its two-byte UTF-8 form.
                if (constraint->HasValue())
                    row.valueText = FormatPanelNumber(constraint->GetValue()) + (constraint->IsAngle() ? "\xB0" : "");
                m_rows.push_back(std::move(row));
            }
            AddRow("+ Add constraint", "", Action, 0, 0);
            // The prompt is an Action row like the one above, told apart by its field of 1: Layout
            // makes it taller and PaintRows wraps its text in a filled box.
            if (drawing->m_selectAll && !m_prompt.empty())
                AddRow(m_prompt, "", Action, 1, 0);
        }
    } else {
        const PrintSettings& page = drawing->m_pageSetup;
        AddRow("Selection", "Nothing selected", Plain, 0, 0);
        AddRow("Page", page.showPage ? "Shown" : "Hidden", Choice, PanelField::PageShown, 0);
        AddRow("Paper", FormatPaperSize(page.paperWidth, page.paperHeight), Choice, PanelField::Paper, 0);
        // Any orientation other than 1 and 2 is shown as Automatic.
        AddRow("Orientation", page.orientation == 2 ? "Landscape" : page.orientation == 1 ? "Portrait" : "Automatic",
               Choice, PanelField::Orientation, 0);
        AddRow("Scale", Format("%g : %g", page.scalePaper, page.scaleDrawing), Choice, PanelField::Scale, 0);
    }

    // Layers are listed whatever is selected and on either tab; on the outline tab Layout merely
    // gives their rows empty rectangles.
    const std::string current = drawing->GetCurrentLayer();
    for (const LayerRecord& layer : drawing->GetLayers()) {
        LayerRow row;
        row.name = layer.name;
        row.visible = !layer.hidden;
        row.locked = layer.locked;
        row.colour = layer.colour & 0xFFFFFF;
        row.current = layer.name == current;
        m_layerRows.push_back(std::move(row));
    }
    // The selected layer is the panel's own state and apart from the drawing's current one. It
    // takes over the current layer only while it is still empty, so a later change of the current
    // layer does not move it.
    if (m_selectedLayer.empty())
        m_selectedLayer = current;

    const std::vector<std::string> libraries = GetLibraryNames();
    // A library that is no longer in the list gives way to the first one, and this must happen
    // before the items are fetched by that name. With an empty list the old name is kept.
    if (!libraries.empty() && std::find(libraries.begin(), libraries.end(), m_library) == libraries.end())
        m_library = libraries.front();
    m_libraryItems = GetLibraryItems(m_library);

    if (m_tab == 1) {
        // The property rows built above are dropped for the outline tab, while the layer rows, the
        // library and its items stay up to date for the other tab.
        m_rows.clear();
        BuildOutline();
    }
}

std::string CModernPanel::BuildRepaintKey() const {
    CDraw* drawing = ActiveDocument();
    // The key is a string of the state that the panel shows, and OnUpdateCmdUI rebuilds only when
    // it differs from the last one. Anything new that a row displays has to go in here as well, or
    // a change of it alone will not refresh the panel. No drawing gives the empty key.
    if (!drawing)
        return {};
    std::string key;
    key.reserve(256);
    const int selected = drawing->GetSelectedCount();
    key += Format("%d|t%d|", selected, m_tab);
    if (m_tab == 1) {
        const int count = drawing->GetFigureCount();
        key += Format("n%d|", count);
        // The room of 24 characters for each figure is only an estimate that saves regrowing;
        // longer names simply make the string grow.
        key.reserve(key.size() + std::size_t(count) * 24);
        // The selection is fetched once as a set, so that the loop can ask about each figure
        // without walking the selection again.
        const auto selection = SelectedFigureSet(drawing);
        for (int i = 0; i < count; ++i) {
            CFigure* figure = drawing->GetFigure(i);
            // The address tells apart figures that share a name and flags, and since the figures
            // are written in their order in the drawing, a mere change of order alters the key
            // too.
            key += Format("%p%d%d%d", static_cast<const void*>(figure), selection.count(figure) ? 1 : 0,
                          figure->IsHidden() ? 1 : 0, figure->IsLocked() ? 1 : 0);
            key += figure->GetNameRecord().name;
            key += ',';
        }
        for (const LayerRecord& layer : drawing->GetLayers()) {
            key += layer.name;
            key += Format("%d%d%06x,", layer.hidden ? 1 : 0, layer.locked ? 1 : 0, unsigned(layer.colour & 0xFFFFFF));
        }
    }
    const PrintSettings& page = drawing->m_pageSetup;
    key += Format("pg%d,%d,%.1f,%.1f,%d,%g,%g|", page.showPage ? 1 : 0, int(page.paperCode), page.paperWidth,
                  page.paperHeight, int(page.orientation), page.scalePaper, page.scaleDrawing);
    double minX = 0, minY = 0, maxX = 0, maxY = 0;
    // Bounds enter with two decimals, so a shift from 10.001 to 10.004 leaves the key as it is,
    // while one from 10.00 to 10.01 changes it.
    if (selected > 0 && drawing->SelectionBounds(minX, minY, maxX, maxY))
        key += Format("%.2f,%.2f,%.2f,%.2f|", minX, minY, maxX, maxY);
    if (CFigure* first = drawing->GetFirstSelected()) {
        const CFigure::ExportStyle style = first->GetExportStyle();
        // The address comes first, so selecting another figure with exactly the same style still
        // gives a new key.
        key += Format("%p,%06x,%06x,%d,%d,%d,%x,%x,%.3f,%d,%d,", static_cast<const void*>(first),
                      unsigned(style.stroke & 0xFFFFFF), unsigned(style.fill & 0xFFFFFF), style.penWidth,
                      int(first->GetByLayerFlags()), int(style.cmykFlags), unsigned(style.strokeCmyk),
                      unsigned(style.fillCmyk),
                      style.opacity + 2.0 * first->GetFadeOpacity() + 4.0 * first->GetFadeKind(),
                      int(style.startHead), int(style.endHead));
        key += first->GetLayerRecord().name;
        key += '|';
        key += first->GetNameRecord().name;
        key += '|';
        if (const auto* dimension = dynamic_cast<const CDim*>(first))
            key += Format("%.3f", dimension->MeasuredValue());
        for (const auto& [owner, constraint] : drawing->ConstraintsOf(first)) {
            (void)owner;
            key += '|';
            // Label, value and the other figure's name are included because the constraint rows
            // depend on them; renaming the figure at the far end thus refreshes the panel although
            // the selection did not change.
            key += constraint->GetLabel();
            key += Format(":%g:", constraint->GetValue());
            if (const CFigure* other = constraint->Other(first))
                key += other->GetNameRecord().name;
        }
        // The prompt row comes and goes with this state, so entering or leaving it has to alter
        // the key.
        if (drawing->m_selectAll)
            key += "#pick";
    }
    key += '#';
    key += drawing->GetCurrentLayer();
    key += "#lib";
    key += m_library;
    // The number of libraries and the grid's scroll offset are part of the key, so a change of
    // either one makes the next idle pass rebuild and repaint.
    key += Format(":%d:%d", int(GetLibraryNames().size()), m_libraryScroll);
    for (const LayerRecord& layer : drawing->GetLayers()) {
        key += layer.name;
        key += Format(":%d%d%06x;", layer.hidden ? 1 : 0, layer.locked ? 1 : 0, unsigned(layer.colour & 0xFFFFFF));
    }
    return key;
}

// ---- Idle refresh, tabs and accessors ---------------------------------------------

bool CModernPanel::OnUpdateCmdUI(const CommandRegistry&) {
    // While a row is being edited nothing is rebuilt: m_editRow is an index into m_rows, and a
    // rebuild could put another row at that place under the open editor. Changes made meanwhile
    // are picked up by the first pass after the edit, as the stored key is still the old one.
    if (m_editRow >= 0)
        return false;
    std::string key = BuildRepaintKey();
    if (key == m_repaintKey)
        return false;
    Rebuild();
    // The key of what the panel now shows: the rebuild may pick what it
    // shows itself (the first library), which the next pass must not take
    // for a change.
    m_repaintKey = BuildRepaintKey();
    Layout();
    update();
    return true;
}

void CModernPanel::RefreshNow() {
    // Rebuilds without asking whether anything changed, for callers that are about to read rows or
    // rectangles. It requests no repaint, so a caller that needs one calls update itself, as
    // FocusRow does.
    m_repaintKey = BuildRepaintKey();
    Rebuild();
    Layout();
}

void CModernPanel::SelectTab(int tab) {
    // Choosing the tab already shown, or a number other than 0 and 1, does nothing; an open edit
    // then stays open.
    if (tab == m_tab || (tab != 0 && tab != 1))
        return;
    // An open edit is committed while m_tab and the rows still belong to it. After the rebuild
    // below, its row index would point into another list.
    if (m_editRow >= 0 || m_renamingEntry >= 0)
        EndEdit(true);
    m_tab = tab;
    // An empty key matches no state with a drawing, so the next idle pass refreshes the panel once
    // more after the switch.
    m_repaintKey.clear();
    // All hover marks go, the outline's entry included, because what lies under the mouse is
    // different on the new tab.
    m_hotRow = m_hotLayer = m_hotPart = m_hotEntry = -1;
    Rebuild();
    Layout();
    update();
}

std::string CModernPanel::GetRowValue(const std::string& label) {
    RefreshNow();
    // The first row with the label wins. Property rows stand before constraint rows, so a
    // constraint named like a property, say "Width", does not hide it.
    for (const PanelRow& row : m_rows)
        if (row.label == label)
            return row.value;
    return "(no row)";
}

bool CModernPanel::FocusRow(const std::string& label) {
    // A hidden dock is shown first, so that the editor opens in a visible panel. A panel that is a
    // window of its own skips this step.
    if (QWidget* dock = parentWidget(); dock && window() != this && dock->isHidden()) {
        dock->show();
        if (auto* frame = qobject_cast<QMainWindow*>(window()))
            frame->updateGeometry();
    }
    RefreshNow();
    update();
    for (std::size_t i = 0; i < m_rows.size(); ++i)
        if (m_rows[i].label == label) {
            // RefreshNow has already laid the rows out, so the row has its box by the time the
            // edit begins. The true that follows says that the row was found, not that an editor
            // opened.
            BeginRowEdit(int(i));
            return true;
        }
    return false;
}

bool CModernPanel::SetRowValue(const std::string& label, const std::string& text) {
    RefreshNow();
    for (std::size_t i = 0; i < m_rows.size(); ++i) {
        const PanelRow& row = m_rows[i];
        if (row.label != label)
            continue;
        // Only these three kinds are set by typed text. A row with the right label but another
        // kind is passed over and the search goes on, so false can also mean that the label exists
        // but cannot be typed into.
        if (row.kind != PanelRowKind::Number && row.kind != PanelRowKind::Name &&
            row.kind != PanelRowKind::DimensionValue)
            continue;
        // The text goes through the same begin and end of an edit as typing does, so the commit
        // code in EndEdit serves both ways. The text has to be set between the two calls, and
        // EndEdit(true) commits it.
        BeginRowEdit(int(i));
        if (m_edit)
            m_edit->setText(UiQt(text));
        EndEdit(true);
        return true;
    }
    return false;
}

bool CModernPanel::ClickLayerEye(const std::string& name) {
    RefreshNow();
    for (const LayerRow& row : m_layerRows)
        if (row.name == name) {
            // The press is sent to the middle of the eye through the mouse handler, so it takes
            // the path of a real click. It relies on the eyeRect that RefreshNow has just laid
            // out: an eye from 18 to 38 is pressed at 28.
            OnLButtonDown(CPoint{(row.eyeRect.left + row.eyeRect.right) / 2, (row.eyeRect.top + row.eyeRect.bottom) / 2},
                          0);
            return true;
        }
    return false;
}

// ---- Layout -------------------------------------------------------------------------------

void CModernPanel::Layout() {
    // Each pass that clamps the scroll offset or shows or hides the scroll
    // bar lays out again; the second finds the same state.
    for (int pass = 0; pass < 4; ++pass) {
        m_items.clear();
        const int W = width(), H = height();
        // The tabs share the width between two margins of 14. At a scale of 1 and a width of 265,
        // half is 237 / 2 = 118, so they run from 14 to 132 and from 132 to 250, and the odd pixel
        // is left over at the right.
        const int half = (W - Scale(28)) / 2;
        m_tabRects[0] = CRect{Scale(14), Scale(8), Scale(14) + half, Scale(38)};
        m_tabRects[1] = CRect{Scale(14) + half, Scale(8), Scale(14) + 2 * half, Scale(38)};
        if (m_tab == 1) {
            // All rectangles of the other tab are emptied, so that nothing laid out there earlier
            // can be hit or painted while the outline is on show.
            for (PanelRow& row : m_rows)
                row.rect = row.boxRect = row.deleteRect = row.valueRect = CRect{};
            for (LayerRow& row : m_layerRows)
                row.rect = row.eyeRect = row.lockRect = row.swatchRect = CRect{};
            m_layerHeaderRect = m_libraryHeaderRect = m_libraryBoxRect = m_libraryGridRect = CRect{};
            m_layerButtonRects.fill(CRect{});
            m_scrollTrack = m_scrollThumb = CRect{};
            m_libraryCells.clear();
            LayoutOutline();
            return;
        }
        const int x0 = Scale(14);
        // The room for the scroll bar is taken from the width according to the m_maxScroll of the
        // pass before, which is why a bar that appears or goes away calls for another pass.
        const int bar = m_maxScroll >= 1 ? Scale(8) : 0;
        const int w = W - Scale(28) - bar;
        // The scroll offset is subtracted at the start, so every rectangle below is in the panel's
        // own coordinates and painting and hit tests need no offset of their own.
        int y = Scale(44) - m_scroll;
        for (PanelRow& row : m_rows) {
            row.boxRect = row.deleteRect = row.valueRect = CRect{};
            if (row.kind == PanelRowKind::Header) {
                y += Scale(10);
                row.rect = CRect{x0, y, x0 + w, y + Scale(24)};
                y += Scale(26);
            } else if (row.kind == PanelRowKind::Action && row.field == 1) {
                row.rect = CRect{x0, y, x0 + w, y + Scale(40)};
                y += Scale(42);
            } else if (row.kind == PanelRowKind::Action) {
                row.rect = CRect{x0, y, x0 + w, y + Scale(28)};
                y += Scale(30);
            } else if (row.kind == PanelRowKind::Constraint) {
                row.rect = CRect{x0, y, x0 + w, y + Scale(46)};
                // The box covers only the first line of the row, 28 of its 46 units;
                // PaintConstraintRow puts the description on the rest.
                row.boxRect = CRect{x0 + Scale(8), y, x0 + w - Scale(30), y + Scale(28)};
                row.deleteRect = CRect{x0 + w - Scale(26), y + Scale(4), x0 + w - Scale(6), y + Scale(24)};
                if (!row.valueText.empty()) {
                    // The value box takes its room from the label's box. At a scale of 1 with the
                    // row from 14 to 251, the delete box is 225 to 245, the value box 159 to 221
                    // and the label's box ends at 155 instead of 221.
                    row.valueRect = CRect{row.deleteRect.left - Scale(66), y + Scale(3), row.deleteRect.left - Scale(4),
                                          y + Scale(25)};
                    row.boxRect.right = row.valueRect.left - Scale(4);
                }
                y += Scale(48);
            } else {
                row.rect = CRect{x0, y, x0 + w, y + Scale(30)};
                row.boxRect = CRect{x0 + Scale(92), y + Scale(3), x0 + w, y + Scale(30) - Scale(3)};
                y += Scale(30) + Scale(2);
            }
        }
        y += Scale(18);
        m_layerHeaderRect = CRect{x0, y, x0 + w, y + Scale(28)};
        const int r = x0 + w;
        for (int k = 0; k < 4; ++k) {
            // The buttons are set from the right edge, 28 apart and 26 wide. With r = 251 the last
            // one (k = 3) runs from 225 to 251 and the first one from 141 to 167.
            const int right = r - Scale(28) * (3 - k);
            m_layerButtonRects[std::size_t(k)] = CRect{right - Scale(26), y + Scale(2), right, y + Scale(26)};
        }
        y += Scale(34);
        for (LayerRow& row : m_layerRows) {
            row.rect = CRect{x0, y, x0 + w, y + Scale(30)};
            row.eyeRect = CRect{x0 + Scale(4), y + Scale(5), x0 + Scale(24), y + Scale(25)};
            row.lockRect = CRect{x0 + w - Scale(26), y + Scale(5), x0 + w - Scale(6), y + Scale(25)};
            row.swatchRect = CRect{x0 + Scale(31), y + Scale(9), x0 + Scale(43), y + Scale(21)};
            y += Scale(32);
        }
        y += Scale(18);
        m_libraryHeaderRect = CRect{x0, y, x0 + w, y + Scale(28)};
        y += Scale(32);
        m_libraryBoxRect = CRect{x0, y, x0 + w, y + Scale(30)};
        y += Scale(36);

        // As y began at minus m_scroll, adding m_scroll gives the content's height whatever the
        // offset. With H = 600 and y = 500 unscrolled, 500 + 140 - 600 = 40; scrolled by 40, y is
        // 460 and the sum is 40 again. The 140 reserve space for the library grid.
        const int maxScroll = std::max(0, m_scroll + y + Scale(140) - H);
        // The content has become shorter or the window taller, so the offset is past the end. The
        // rectangles above were placed with the old offset and must be made anew.
        if (maxScroll < m_scroll) {
            m_scroll = maxScroll;
            continue;
        }
        // Only the step between no bar and a bar alters the row width. A maximum that merely grows
        // or shrinks needs no new pass and is stored below.
        if ((maxScroll >= 1) != (m_maxScroll >= 1)) {
            m_maxScroll = maxScroll;
            continue;
        }
        m_maxScroll = maxScroll;
        m_scrollTrack = m_scrollThumb = CRect{};
        if (maxScroll >= 1) {
            const int top = Scale(46), bottom = H - Scale(6);
            const int length = std::max(1, bottom - top);
            m_scrollTrack = CRect{W - Scale(10), top, W - Scale(4), bottom};
            // The thumb bears the same relation to the track as the visible part to the whole: a
            // length of 500 and a maxScroll of 500 give 250. The products are formed as long long
            // so that they cannot overflow an int.
            int thumb = int((long long)length * length / (maxScroll + length));
            thumb = std::max(thumb, Scale(28));
            // The thumb travels over what it leaves free of the track: with a track of 500, a
            // thumb of 250 and m_scroll at 250 of 500, it starts 125 below the top. maxScroll is
            // at least 1 here, so the division is valid.
            const int thumbTop = top + int((long long)(length - thumb) * m_scroll / maxScroll);
            m_scrollThumb = CRect{m_scrollTrack.left, thumbTop, m_scrollTrack.right, thumbTop + thumb};
        }

        // In a window too low for the grid the bottom is set to the top, which gives an empty grid
        // and not one of negative height.
        const int gridBottom = H - Scale(8) >= y ? H - Scale(8) : y;
        m_libraryGridRect = CRect{x0, y, x0 + w, gridBottom};
        m_libraryCells.clear();
        const int gap = Scale(6);
        // Three cells and two gaps fill a row. At a scale of 1 a width of 237 gives (237 - 12) / 3
        // = 75, and the cell is 95 high with its caption.
        const int cellWidth = (w - 2 * gap) / 3;
        const int cellHeight = cellWidth + Scale(20);
        for (std::size_t i = 0; i < m_libraryItems.size(); ++i) {
            const int left = x0 + (gap + cellWidth) * int(i % 3);
            // The grid has a scroll offset of its own besides the panel's. Item 4 lies in column 1
            // of row 1; cells may come to lie above or below the grid, and the painting clips them
            // to it.
            const int top = y - m_libraryScroll + (gap + cellHeight) * int(i / 3);
            m_libraryCells.push_back(CRect{left, top, left + cellWidth, top + cellHeight});
        }
        break;
    }
    // The editor follows its row when the panel scrolls or is resized.
    if (m_edit && !m_edit->isHidden() && m_editRow >= 0 && m_editRow < int(m_rows.size()) && !m_editingValue &&
        m_rows[std::size_t(m_editRow)].kind != PanelRowKind::Constraint) {
        // Only an editor that fills its row's box is moved here. One that belongs to a constraint
        // row or edits a constraint's value sits elsewhere and keeps its place.
        const CRect& box = m_rows[std::size_t(m_editRow)].boxRect;
        m_edit->setGeometry(box.left, box.top, box.right - box.left, box.bottom - box.top);
    }
}

// ---- Painting ---------------------------------------------------------------------------

void CModernPanel::PaintTabs(QPainter& dc) { PaintPanelTabs(dc, m_tabRects.data(), m_tab, GetDpiScale()); }

void CModernPanel::PaintBackground(QPainter& dc) {
    const UiTheme& t = GetUiTheme();
    const float s = GetDpiScale();
    const int W = width(), H = height();
    // The border line takes the first pixel column over the full height, on both tabs.
    dc.fillRect(QRect(0, 0, 1, H), ToGdiColor(t.border));
    PaintTabs(dc);
    if (m_tab == 1) {
        PaintOutline(dc);
        return;
    }
    dc.setFont(GetUiFont(s, 9, false));
    if (!RectEmpty(m_scrollThumb)) {
        const int alpha = m_thumbDragging ? 200 : m_scrollHot ? 160 : 110;
        const QColor track = ToGdiColor(t.textMuted, 30), thumb = ToGdiColor(t.textMuted, alpha);
        // The corner passed is the full width of the bar, for the track as for the thumb, so both
        // have round ends.
        RoundedBoxPath(dc, &track, nullptr, m_scrollTrack, float(m_scrollTrack.right - m_scrollTrack.left));
        RoundedBoxPath(dc, &thumb, nullptr, m_scrollThumb, float(m_scrollThumb.right - m_scrollThumb.left));
    }
    PaintRows(dc);
    PaintLayers(dc);
    PaintLibrary(dc);
    if (m_scroll > 0) {
        // Rows scrolled upwards never show behind the tabs.
        dc.fillRect(QRect(1, 0, W - 1, Scale(42)), ToGdiColor(t.window));
        // The strip just filled has covered the tabs too, so they are painted a second time. The
        // strip starts at x = 1 to spare the border line.
        PaintTabs(dc);
    }
}

void CModernPanel::PaintRows(QPainter& dc) {
    const UiTheme& t = GetUiTheme();
    const float s = GetDpiScale();
    const QFont& regular = GetUiFont(s, 9, false);
    const QFont& bold = GetUiFont(s, 9, true);
    for (std::size_t k = 0; k < m_rows.size(); ++k) {
        const PanelRow& row = m_rows[k];
        const int i = int(k);
        const bool hot = m_hotRow == i;
        // Rows with no rectangle and rows wholly above or below the panel are skipped, which keeps
        // a long list cheap to paint.
        if (RectEmpty(row.rect) || row.rect.bottom < 0 || row.rect.top > height())
            continue;
        // Inside this switch, continue goes on to the next row. Only the kinds that reach default
        // get the label and box painting below it.
        switch (row.kind) {
        case PanelRowKind::Header:
            dc.fillRect(QRect(row.rect.left, row.rect.top - Scale(4), row.rect.right - row.rect.left, 1),
                        ToGdiColor(t.border));
            dc.setFont(bold);
            Text(dc, row.rect, row.label, t.text, PanelTextFlags::Plain);
            // The rows that follow expect the regular font, so each branch that sets the bold one
            // puts the regular one back.
            dc.setFont(regular);
            continue;
        case PanelRowKind::Action: {
            CRect box = row.rect;
            box.left += Scale(8);
            if (row.field == 1) {
                FillBox(dc, row.rect, t.hoverBack, 6 * s);
                box.top += Scale(2);
                box.bottom -= Scale(2);
                Text(dc, box, row.label, t.text, PanelTextFlags::Wrap);
            } else {
                if (hot)
                    FillBox(dc, row.rect, t.hoverBack, 6 * s);
                dc.setFont(bold);
                Text(dc, box, row.label, t.accent, PanelTextFlags::Line);
                dc.setFont(regular);
            }
            continue;
        }
        case PanelRowKind::Constraint:
            PaintConstraintRow(dc, row, i);
            continue;
        default: break;
        }
        Text(dc, CRect{row.rect.left, row.rect.top, row.boxRect.left - Scale(6), row.rect.bottom}, row.label, t.textMuted,
             PanelTextFlags::Line);
        if (row.kind == PanelRowKind::Stroke || row.kind == PanelRowKind::Fill) {
            const CRect swatch{row.boxRect.left, row.boxRect.top + Scale(2), row.boxRect.left + Scale(40),
                               row.boxRect.bottom - Scale(2)};
            FillAndOutlineBox(dc, swatch, row.colour, hot ? t.accent : t.border, 6 * s);
            // The hex text is written in the order red, green, blue, although a COLORREF holds red
            // in its lowest byte: 0x0080FF gives "#FF8000".
            std::string text = Format("#%02X%02X%02X", unsigned(GetRValue(row.colour)), unsigned(GetGValue(row.colour)),
                                      unsigned(GetBValue(row.colour)));
            // A value beginning with CMYK takes the place of the hex text, while any other value
            // is added behind it after two spaces.
            if (row.value.rfind("CMYK", 0) == 0)
                text = row.value;
            else if (!row.value.empty())
                text += "  " + row.value;
            CRect box = row.boxRect;
            box.left = swatch.right + Scale(8);
            Text(dc, box, text, t.text, PanelTextFlags::Plain);
            continue;
        }
        const bool editing = m_editRow == i;
        if (row.kind != PanelRowKind::Plain && !editing)
            FillAndOutlineBox(dc, row.boxRect, t.surface, hot ? t.accent : t.border, 6 * s);
        // The editor covers the box of the row being edited, so neither the box nor the old value
        // is painted under it; the label still is.
        if (editing)
            continue;
        const CRect inner = Inset(row.boxRect, Scale(8), 0);
        if (row.kind == PanelRowKind::Name && row.value.empty())
            Text(dc, inner, "(none)", t.textMuted, PanelTextFlags::Line);
        else
            Text(dc, inner, row.value, t.text, PanelTextFlags::Line);
        if (row.kind == PanelRowKind::Choice)
            PaintChevron(dc, inner.right - 4 * s, (inner.top + inner.bottom) / 2.0, 4 * s, 2 * s, t.textMuted, s);
    }
}

void CModernPanel::PaintConstraintRow(QPainter& dc, const PanelRow& row, int i) {
    const UiTheme& t = GetUiTheme();
    const float s = GetDpiScale();
    const QFont& regular = GetUiFont(s, 9, false);
    const QFont& bold = GetUiFont(s, 9, true);
    const bool hot = m_hotRow == i;
    if (hot)
        FillBox(dc, row.rect, t.hoverBack, 6 * s);
    {
        // The link sign is two circles, each 6 wide and shifted by 4, so they overlap by 2 and
        // together span from cx - 5 to cx + 5.
        const double cx = row.rect.left + 10 * s, cy = (row.boxRect.top + row.boxRect.bottom) / 2.0;
        dc.save();
        dc.setRenderHint(QPainter::Antialiasing, true);
        dc.setPen(QPen(ToGdiColor(t.accent), 1.4 * s));
        dc.setBrush(Qt::NoBrush);
        dc.drawEllipse(QRectF(cx - 5 * s, cy - 3 * s, 6 * s, 6 * s));
        dc.drawEllipse(QRectF(cx - 1 * s, cy - 3 * s, 6 * s, 6 * s));
        dc.restore();
    }
    CRect line = row.boxRect;
    line.left += Scale(16);
    dc.setFont(bold);
    Text(dc, line, row.label, t.text, PanelTextFlags::Line);
    // After each piece of text the left edge moves on by its measured width and a small gap, so
    // the next piece starts right behind it. Once the left edge reaches the right one, no room
    // remains and the kind is not drawn.
    line.left += PanelTextWidth(bold, row.label) + Scale(5);
    dc.setFont(regular);
    if (!row.kindText.empty() && line.left < line.right) {
        Text(dc, line, row.kindText, t.textMuted, PanelTextFlags::Line);
        line.left += PanelTextWidth(regular, row.kindText) + Scale(5);
    }
    // The second line begins 4 above the bottom of the box: for a row starting at 0 at a scale of
    // 1 it runs from 24 to 44. It reaches almost to the row's right edge, beneath the value and
    // delete boxes.
    CRect second{row.boxRect.left + Scale(16), row.boxRect.bottom - Scale(4), row.rect.right - Scale(6),
                 row.rect.bottom - Scale(2)};
    Text(dc, second, row.value, t.text, PanelTextFlags::Line);
    second.left += PanelTextWidth(regular, row.value);
    if (second.left < second.right && !row.note.empty())
        Text(dc, second, " \xB7 " + row.note, t.textMuted, PanelTextFlags::Line);
    const bool angle = IsAngleRow(row);
    // The value box is left out while its editor is open. In a constraint row a hot part of 10
    // means this box and 9 the delete icon.
    if (!RectEmpty(row.valueRect) && !(m_editRow == i && m_editingValue)) {
        FillAndOutlineBox(dc, row.valueRect, t.surface, hot && m_hotPart == 10 ? t.accent : t.border, 6 * s);
        CRect box = Inset(row.valueRect, Scale(6), 0);
        // An angle's value gives up 10 units at the right, so that the right-aligned text does not
        // run under the chevron.
        if (angle)
            box.right -= Scale(10);
        Text(dc, box, row.valueText, t.text, PanelTextFlags::Right);
        if (angle)
            PaintChevron(dc, row.valueRect.right - 9 * s, (row.valueRect.top + row.valueRect.bottom) / 2.0, 3 * s,
                         1.5 * s, t.textMuted, s);
    }
    // The delete icon shows only on the row under the mouse, although Layout gives every
    // constraint row its deleteRect.
    if (hot)
        PaintCommandIcon(dc, kIdEditDelete, ToRectF(row.deleteRect), m_hotPart == 9 ? t.accent : t.textMuted,
                         0.8f * s, true);
}

void CModernPanel::PaintLayers(QPainter& dc) {
    const UiTheme& t = GetUiTheme();
    const float s = GetDpiScale();
    const int W = width();
    dc.fillRect(QRect(Scale(14), m_layerHeaderRect.top - Scale(10), W - Scale(28), 1), ToGdiColor(t.border));
    dc.setFont(GetUiFont(s, 10, true));
    Text(dc, m_layerHeaderRect, "Layers", t.text, PanelTextFlags::Plain);
    for (int k = 0; k < 4; ++k) {
        const CRect& button = m_layerButtonRects[std::size_t(k)];
        // The header is marked by a hot layer of -2, and the hot part counts its buttons from 1,
        // so k = 0 answers to part 1 and k = 3 to part 4.
        const bool hot = m_hotLayer == -2 && m_hotPart == k + 1;
        if (hot)
            FillBox(dc, button, t.hoverBack, 6 * s);
        const COLORREF colour = hot ? t.text : t.textMuted;
        const double cx = (button.left + button.right) / 2.0, cy = (button.top + button.bottom) / 2.0, r = 5 * s;
        const double pen = 1.5 * s;
        // From left to right the signs are a plus, a chevron pointing up, one pointing down and
        // the delete icon.
        switch (k) {
        case 0:
            PaintLine(dc, {cx - r, cy}, {cx + r, cy}, colour, pen);
            PaintLine(dc, {cx, cy - r}, {cx, cy + r}, colour, pen);
            break;
        case 1:
            PaintLine(dc, {cx - r, cy + 0.4 * r}, {cx, cy - 0.6 * r}, colour, pen);
            PaintLine(dc, {cx, cy - 0.6 * r}, {cx + r, cy + 0.4 * r}, colour, pen);
            break;
        case 2:
            PaintLine(dc, {cx - r, cy - 0.4 * r}, {cx, cy + 0.6 * r}, colour, pen);
            PaintLine(dc, {cx, cy + 0.6 * r}, {cx + r, cy - 0.4 * r}, colour, pen);
            break;
        default:
            PaintCommandIcon(dc, kIdEditDelete, QRectF(cx - Scale(8), cy - Scale(8), Scale(16), Scale(16)),
                             colour, 0.8f * s, true);
            break;
        }
    }
    const QFont& regular = GetUiFont(s, 9, false);
    const QFont& bold = GetUiFont(s, 9, true);
    for (std::size_t j = 0; j < m_layerRows.size(); ++j) {
        const LayerRow& row = m_layerRows[j];
        if (row.rect.bottom < 0 || row.rect.top > height())
            continue;
        // The selected layer's background wins over the hover colour. Selected and current are
        // separate states: the current layer is marked by bold type and a word at the right, and
        // one row can have both marks.
        if (row.name == m_selectedLayer)
            FillBox(dc, row.rect, t.accentBack, 6 * s);
        else if (m_hotLayer == int(j))
            FillBox(dc, row.rect, t.hoverBack, 6 * s);
        // Saving and restoring here undoes the antialiasing, pen and brush set for the three
        // glyphs before the text is drawn.
        dc.save();
        dc.setRenderHint(QPainter::Antialiasing, true);
        PaintEyeGlyph(dc, row.eyeRect, row.visible ? t.textMuted : t.border, row.visible, s);
        dc.setPen(QPen(ToGdiColor(t.border), 1.0));
        dc.setBrush(ToGdiColor(row.colour));
        dc.drawEllipse(ToRectF(row.swatchRect));
        PaintLockGlyph(dc, row.lockRect, row.locked ? t.accent : t.border, row.locked, s);
        dc.restore();
        const CRect name{row.swatchRect.right + Scale(8), row.rect.top, row.lockRect.left - Scale(6), row.rect.bottom};
        dc.setFont(row.current ? bold : regular);
        Text(dc, name, row.name, row.visible ? t.text : t.textMuted, PanelTextFlags::Line);
        if (row.current) {
            dc.setFont(regular);
            Text(dc, name, "current", t.accent, PanelTextFlags::Right);
        }
    }
    // If no layer row was painted, the painter would still have the header's bold font; this
    // leaves the regular one in every case.
    dc.setFont(regular);
}

void CModernPanel::PaintLibrary(QPainter& dc) {
    // The header's rectangle is empty until Layout has placed the library, and on the outline tab
    // Layout empties it again.
    if (RectEmpty(m_libraryHeaderRect))
        return;
    const UiTheme& t = GetUiTheme();
    const float s = GetDpiScale();
    const int W = width();
    const QFont& regular = GetUiFont(s, 9, false);
    dc.fillRect(QRect(Scale(14), m_libraryHeaderRect.top - Scale(10), W - Scale(28), 1), ToGdiColor(t.border));
    dc.setFont(GetUiFont(s, 10, true));
    Text(dc, m_libraryHeaderRect, "Library", t.text, PanelTextFlags::Plain);
    dc.setFont(regular);
    Text(dc, m_libraryHeaderRect, "drag onto the drawing", t.textMuted, PanelTextFlags::Right);
    FillAndOutlineBox(dc, m_libraryBoxRect, t.surface, m_hotLibrary == -2 ? t.accent : t.border, 6 * s);
    const CRect inner = Inset(m_libraryBoxRect, Scale(8), 0);
    Text(dc, inner, m_library.empty() ? "(no library)" : m_library, t.text, PanelTextFlags::Line);
    PaintChevron(dc, inner.right - 4 * s, (inner.top + inner.bottom) / 2.0, 4 * s, 2 * s, t.textMuted, s);

    const CRect& grid = m_libraryGridRect;
    // The previews not drawn yet come from one read of the library's file.
    LibraryFileCache file;
    // The member points to a local object, so it must not outlive this function.
    m_previewFile = &file;
    const struct Forget {
        LibraryFileCache*& slot;
        // Being a destructor, this clears the member on every way out of the function, and it runs
        // before the file cache goes, since forget was declared after it.
        ~Forget() { slot = nullptr; }
    } forget{m_previewFile};
    const QRect clip(grid.left, grid.top, grid.right - grid.left, grid.bottom - grid.top);
    dc.save();
    dc.setClipRect(clip);
    // A cell in its plain state is painted once and its pixels kept; later
    // paints copy them back while they hold what the paint would give and
    // the part of the cell on show was painted then. Hot and pressed cells
    // are painted each time.
    LibraryCellPictures& kept = *m_cellPictures;
    const CellPictureStyle style = CellPictureStyle::Of(dc, m_libraryCells.empty() ? CRect{} : m_libraryCells.front(), s);
    // A paint that keeps nothing leaves the pictures as they are.
    const bool keep = m_keepCellPictures && style.target;
    // A changed colour, font, size or ratio makes all the pictures useless at once, so they are
    // dropped together.
    if (keep && !style.SamePixels(kept.style))
        kept.cells.clear();
    if (keep) {
        kept.style = style;
        kept.cells.resize(m_libraryCells.size());
    }
    // Every cell is of one size, and so is every preview.
    const int previewWidth = style.width - 2 * Scale(6), previewHeight = style.height - Scale(6) - Scale(22);
    // The part of a cell that lies outside the target image is never painted, so it must not be
    // recorded as painted further down.
    const QRect targetPixels = style.target ? style.target->rect() : QRect();
    for (std::size_t k = 0; k < m_libraryCells.size(); ++k) {
        const CRect& cell = m_libraryCells[k];
        // A cell out of sight gives up its picture, so the memory used follows the number of cells
        // on show and not the size of the library. It is painted afresh when it scrolls back in.
        if (cell.bottom < grid.top || cell.top > grid.bottom) {
            if (keep)
                kept.cells[k] = {};
            continue;
        }
        const bool pressed = m_pressedLibraryItem == int(k);
        const bool lit = m_hotLibrary == int(k) || pressed;
        const QImage* preview = GetShownPreview(m_library, m_libraryItems[k], previewWidth, previewHeight);
        if (!keep || lit) {
            PaintLibraryCell(dc, cell, m_libraryItems[k], preview, pressed, lit);
            continue;
        }
        // The cell's pixels and those of it this paint shows, relative to the picture.
        const QRect around(cell.left - kCellPictureMargin, cell.top - kCellPictureMargin,
                           cell.right - cell.left + 2 * kCellPictureMargin,
                           cell.bottom - cell.top + 2 * kCellPictureMargin);
        const QRect pixels = style.Pixels(around);
        // First the clip cuts the cell in logical units, then the image's edge cuts it in pixels,
        // and the shift by the picture's corner makes the rest comparable with painted.
        const QRect shown = (style.Pixels(around & clip) & targetPixels).translated(-pixels.topLeft());
        LibraryCellPictures::Cell& picture = kept.cells[k];
        // The cache key of a QImage changes with its contents, so a preview that arrives later or
        // is drawn anew makes the kept picture out of date.
        const qint64 previewKey = preview ? preview->cacheKey() : 0;
        // A cell that was half hidden when kept holds only that half. If scrolling then shows more
        // of it, contains fails and it is painted again; if it shows less, the kept pixels are
        // enough.
        if (!picture.picture.isNull() && picture.preview == previewKey && picture.item == m_libraryItems[k] &&
            picture.painted.contains(shown)) {
            // The kept pixels replace what is there (the window's colour):
            // at a ratio of 1 as a plain copy of rows; at 2 through Qt's
            // blending, the only fast way it draws such a picture, which
            // copies opaque pixels as they are.
            if (style.ratio == 1)
                dc.setCompositionMode(QPainter::CompositionMode_Source);
            dc.drawImage(around.topLeft(), picture.picture);
            if (style.ratio == 1)
                dc.setCompositionMode(QPainter::CompositionMode_SourceOver);
            continue;
        }
        PaintLibraryCell(dc, cell, m_libraryItems[k], preview, false, false);
        picture.item = m_libraryItems[k];
        picture.preview = previewKey;
        picture.painted = shown;
        // The copy is taken from the target after the cell has been painted there, so it includes
        // the background around the rounded corners. This is why the window's colour belongs to
        // the style.
        picture.picture = style.target->copy(pixels);
        // With the ratio set, drawImage shows the picture at its logical size; at a ratio of 2 it
        // would otherwise come out twice as large.
        picture.picture.setDevicePixelRatio(style.ratio);
    }
    // This ends the clip and also brings back the regular font, as each painted cell leaves the
    // smaller caption font set.
    dc.restore();
    if (m_libraryItems.empty())
        Text(dc, CRect{grid.left, grid.top, grid.right, grid.top + Scale(28)}, "No blocks in this library", t.textMuted,
             PanelTextFlags::Plain);
}

void CModernPanel::PaintLibraryCell(QPainter& dc, const CRect& cell, const std::string& item, const QImage* preview,
                                    bool pressed, bool lit) {
    // In the plain state a cell uses only the theme's surface, border and text colours.
    // CellPictureStyle compares just these and the window's colour, so another colour used for
    // plain cells has to be added there, or kept pictures would outlast a change of theme.
    const UiTheme& t = GetUiTheme();
    const float s = GetDpiScale();
    FillAndOutlineBox(dc, cell, pressed ? t.accentBack : lit ? t.hoverBack : t.surface, lit ? t.accent : t.border,
                      8 * s);
    // These margins must agree with previewWidth and previewHeight in PaintLibrary: a 75 x 95 cell
    // leaves 63 x 67, the size the preview is asked for. It is drawn unscaled from the top left
    // corner.
    const CRect area{cell.left + Scale(6), cell.top + Scale(6), cell.right - Scale(6), cell.bottom - Scale(22)};
    if (preview) {
        dc.drawImage(QPoint(area.left, area.top), *preview);
    } else {
        const double cx = (area.left + area.right) / 2.0, cy = (area.top + area.bottom) / 2.0;
        PaintCommandIcon(dc, kIdLibrary, QRectF(cx - Scale(10), cy - Scale(10), Scale(20), Scale(20)),
                         t.border, s, true);
    }
    dc.setFont(GetUiFont(s, 8, false));
    Text(dc, CRect{cell.left + Scale(4), cell.bottom - Scale(22), cell.right - Scale(4), cell.bottom - Scale(4)}, item,
         t.text, PanelTextFlags::CentredLine);
}

std::size_t CModernPanel::LibraryCellPictureBytes() const {
    std::size_t bytes = 0;
    // Cells without a picture add nothing. At a ratio of 1, a 75 x 95 cell with its margin is 77 x
    // 97 pixels of 4 bytes, which makes 29876 bytes.
    for (const LibraryCellPictures::Cell& cell : m_cellPictures->cells)
        bytes += std::size_t(cell.picture.sizeInBytes());
    return bytes;
}
