// The side panel's input: hit tests, hover, presses, drags, the wheel, the
// in-place editor (kPanelValueEdit) and what a typed value changes, and the
// tool tips.

#include "ui/panel/CModernPanel.h"

#include "drawing/CDraw.h"
#include "dialogs/ColourPicker.h"
#include "drawing/display/HoverOutline.h"
#include "figures/base/CFigure.h"
#include "figures/constraints/CConstraint.h"
#include "platform/commands/control_ids.h"
#include "platform/gdi/CDC.h"
#include "ui/CModernSwatches.h"
#include "ui/UiFrame.h"
#include "ui/UiPaint.h"
#include "ui/UiText.h"
#include "ui/UiTheme.h"
#include "view/CCadView.h"

#include <QApplication>
#include <QHelpEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QToolTip>
#include <QWheelEvent>
#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdlib>

namespace {

// Takes its edges from RectContains, so every hit test in this file treats borders alike.
bool Holds(const CRect& r, CPoint p) { return RectContains(r, p.x, p.y); }

// Grows a rectangle to the left and right only, which makes the narrow scroll bar easier to hit
// without reaching above or below it.
CRect Widened(const CRect& r, int dx) { return CRect{r.left - dx, r.top, r.right + dx, r.bottom}; }

// A typed number: leading blanks skipped, the longest number prefix read in
// the classic locale ("12 mm" is 12); false when there is none, or it is not
// finite or beyond 1e9 either way, so that nothing changes.
bool ReadPanelNumber(const std::string& text, double& value) {
    // The blanks skipped are the space and the characters from tab to carriage return.
    std::size_t i = 0;
    while (i < text.size() && (text[i] == ' ' || (text[i] >= '\t' && text[i] <= '\r')))
        ++i;
    // from_chars does not accept a leading plus sign, so it is stepped over here.
    if (i < text.size() && text[i] == '+')
        ++i;
    const char* begin = text.data() + i;
    const char* end = text.data() + text.size();
    if (begin == end || (*begin == '-' && begin + 1 == end))
        return false;
    double v = 0;
    // from_chars always uses the point as decimal mark, whatever the system's locale, and stops at
    // the first character that does not fit: "2.5 mm" gives 2.5 and "1e3" gives 1000.
    const auto result = std::from_chars(begin, end, v, std::chars_format::general);
    // from_chars also reads "inf" and "nan", hence the test for a finite value. A number too large
    // for a double comes back as an error code.
    if (result.ec != std::errc() || result.ptr == begin || !std::isfinite(v) || std::fabs(v) > 1e9)
        return false;
    // The caller's variable is written only on success.
    value = v;
    return true;
}

// Names the rows where Tab in the editor may stop. Constraint rows can be edited too, but are
// opened by their own clicks and skipped by Tab.
bool IsEditableKind(int kind) {
    return kind == PanelRowKind::Number || kind == PanelRowKind::Name || kind == PanelRowKind::DimensionValue;
}

} // namespace

// ---- Checks against the drawing ---------------------------------------------------------

bool CModernPanel::FigureInDrawing(const CFigure* figure) const {
    // Rows and outline entries hold plain pointers that can outlive their figure. Looking the
    // pointer up in the active drawing's list comes before any use of it; null or a missing
    // drawing gives false.
    CDraw* drawing = ActiveDocument();
    return figure && drawing && drawing->m_figures.IndexOf(figure) >= 0;
}

// The same check for a constraint pointer kept in a row.
bool CModernPanel::ConstraintInDrawing(const CConstraint* constraint) const {
    CDraw* drawing = ActiveDocument();
    return constraint && drawing && drawing->ContainsConstraint(constraint);
}

// Marks the drawing dirty before the view is invalidated. This concerns the picture only:
// m_modified, the mark for a changed document, is set by the callers. Without an active view
// nothing happens.
void CModernPanel::RedrawView() const {
    if (CCadView* view = ActiveView()) {
        if (CDraw* drawing = ActiveDocument())
            drawing->m_dirty = true;
        view->InvalidateAll();
    }
}

// ---- The in-place editor -----------------------------------------------------------------

void CModernPanel::EnsureEditor() {
    // One editor is made on first use and then shared by row values, constraint names and outline
    // names. The panel is its Qt parent and deletes it.
    if (m_edit)
        return;
    m_edit = new QLineEdit(this);
    m_edit->setObjectName(QString::number(kPanelValueEdit));
    m_edit->setFrame(false);
    m_edit->hide();
    // The filter brings the editor's keys and its loss of focus to eventFilter; without it neither
    // Enter nor Escape would end an edit.
    m_edit->installEventFilter(this);
    const float s = GetDpiScale();
    // The fraction is cut off: a scale of 1.5 gives int(19.5), so 19 pixels. Qt needs a pixel size
    // above 0, hence the lower bound of 1 below.
    m_editFontPixels = int(13 * s);
    QFont font = GetUiFont(s, 13, false);
    font.setPixelSize(std::max(1, m_editFontPixels));
    m_edit->setFont(font);
}

// Places the shared editor over a box and gives it the focus. The caller sets m_editRow or
// m_renamingEntry first, since these alone tell EndEdit what is being edited.
void CModernPanel::ShowEditor(const CRect& box, const std::string& text) {
    EnsureEditor();
    // The editor's colours: the theme's text on its surface.
    const UiTheme& t = GetUiTheme();
    // Colours are set at each showing rather than at creation, so the editor follows a change of
    // theme.
    m_editBrush = t.surface;
    QPalette palette = m_edit->palette();
    palette.setColor(QPalette::Text, ToGdiColor(t.text));
    palette.setColor(QPalette::Base, ToGdiColor(m_editBrush));
    m_edit->setPalette(palette);
    // A box shrunk by its insets can turn inside out in a narrow panel; the size is then 0 instead
    // of negative.
    m_edit->setGeometry(box.left, box.top, std::max(0, box.right - box.left), std::max(0, box.bottom - box.top));
    m_edit->setText(UiQt(text));
    m_edit->selectAll();
    m_edit->show();
    m_edit->raise();
    // The focus is asked for after show, as a hidden widget cannot hold it.
    m_edit->setFocus(Qt::OtherFocusReason);
    update();
}

void CModernPanel::HideEditor() {
    if (m_edit && !m_edit->isHidden())
        m_edit->hide();
}

// Opens the editor on a row. For a constraint row m_editingValue must already be set as wanted: it
// selects the value's box rather than the name's, and ApplyRowEdit reads it again at the end.
void CModernPanel::BeginRowEdit(int row) {
    if (row < 0 || row >= int(m_rows.size()))
        return;
    m_editRow = row;
    const PanelRow& r = m_rows[std::size_t(row)];
    CRect box{r.boxRect.left + Scale(6), r.boxRect.top + Scale(5), r.boxRect.right - Scale(6), r.boxRect.bottom - Scale(5)};
    if (r.kind == PanelRowKind::Constraint) {
        // The name of a constraint stretches from behind the left 24 units up to the delete
        // button, not over boxRect.
        box = CRect{r.rect.left + Scale(24), r.rect.top + Scale(4), r.deleteRect.left - Scale(4),
                    r.boxRect.bottom - Scale(4)};
        if (m_editingValue)
            box = CRect{r.valueRect.left + Scale(5), r.valueRect.top + Scale(3), r.valueRect.right - Scale(5),
                        r.valueRect.bottom - Scale(3)};
    }
    ShowEditor(box, r.value);
}

// Ends whichever edit is open, storing the text if commit is true. An outline rename is dealt with
// first and returns; a row edit follows. With no edit open the call does nothing, so it may be
// called twice.
void CModernPanel::EndEdit(bool commit) {
    if (m_renamingEntry >= 0) {
        const int entry = m_renamingEntry;
        // Reset before the editor is hidden: hiding can take the focus away, and OnEditKillFocus
        // would otherwise commit the same edit again.
        m_renamingEntry = -1;
        const std::string text = m_edit ? UiCp1252(m_edit->text()) : std::string();
        HideEditor();
        CDraw* drawing = ActiveDocument();
        // The outline may have been rebuilt since the edit began, so the index is checked against
        // its size and the figure against the drawing.
        if (commit && drawing && entry < int(m_outline.size())) {
            CFigure* figure = m_outline[std::size_t(entry)].figure;
            if (FigureInDrawing(figure)) {
                const std::string name = TrimBlanks(text);
                FigureNameSet names = figure->GetNameRecord();
                // An unchanged name makes no undo step. Blanks at the ends do not count as a
                // change, because the text was trimmed first.
                if (name != names.name) {
                    // One undo step, which marks the drawing modified.
                    drawing->PushMemento(figure);
                    names.name = name;
                    figure->SetNameRecord(names);
                    drawing->EndMementoRecording();
                    drawing->m_modified = true;
                }
            }
        }
        m_repaintKey.clear();
        update();
        return;
    }
    if (m_editRow < 0)
        return;
    const int row = m_editRow;
    // Cleared ahead of HideEditor for the same reason as the rename index. The text must be read
    // before the editor goes.
    m_editRow = -1;
    const std::string text = m_edit ? UiCp1252(m_edit->text()) : std::string();
    HideEditor();
    // Text equal to the row's value is not applied. Constraint rows are exempt, since their editor
    // may have been filled with the constraint's own name instead of the row's value, and the
    // comparison would tell nothing.
    if (commit && row < int(m_rows.size()) &&
        (m_rows[std::size_t(row)].kind == PanelRowKind::Constraint || text != m_rows[std::size_t(row)].value))
        ApplyRowEdit(row, text);
    // Cleared only after ApplyRowEdit, which needs it to tell a constraint's value from its name.
    m_editingValue = false;
    m_repaintKey.clear();
    if (CCadView* view = ActiveView())
        view->setFocus(Qt::OtherFocusReason);
    update();
}

// Turns the typed text into a change of the drawing. The row's kind picks the setter, and for
// numbers its field. Text that holds no number leaves numeric rows as they were.
void CModernPanel::ApplyRowEdit(int row, const std::string& text) {
    CDraw* drawing = ActiveDocument();
    if (!drawing || !ActiveView() || row < 0 || row >= int(m_rows.size()))
        return;
    // Copied, because the calls below change the drawing and the rows may be rebuilt from it.
    const PanelRow r = m_rows[std::size_t(row)];
    double number = 0;
    const bool hasNumber = ReadPanelNumber(text, number);
    if (r.kind == PanelRowKind::Constraint) {
        // A constraint row has two editable parts. The flag is cleared before the value is set, so
        // that it does not carry over to the next edit of a name.
        if (m_editingValue) {
            m_editingValue = false;
            if (hasNumber)
                SetConstraintValueFromPanel(r.constraint, number);
            return;
        }
        if (!ConstraintInDrawing(r.constraint))
            return;
        // One undo step ("cname"), which marks the drawing modified.
        drawing->SetConstraintName(r.constraint, TrimBlanks(text));
        m_repaintKey.clear();
        return;
    }
    bool changed = false;
    switch (r.kind) {
    // The name goes to the first selected figure at the time of the commit; if nothing is selected
    // any more, the text is dropped.
    case PanelRowKind::Name: {
        CFigure* figure = drawing->GetFirstSelected();
        if (!figure)
            return;
        FigureNameSet names = figure->GetNameRecord();
        if (names.name == text)
            return;
        // Only the name changes, as one undo step.
        drawing->PushMemento(figure);
        names.name = text;
        figure->SetNameRecord(names);
        drawing->EndMementoRecording();
        drawing->m_modified = true;
        changed = true;
        break;
    }
    case PanelRowKind::DimensionValue:
        // The setter receives the first selected figure and reports whether it changed; only then
        // is the view redrawn.
        if (hasNumber)
            changed = drawing->SetDimensionValue(drawing->GetFirstSelected(), number);
        break;
    case PanelRowKind::Number: {
        if (!hasNumber)
            return;
        // Line widths are whole numbers, rounded half up: 2.5 becomes 3 and 0.4 becomes 0. The
        // range check comes first, so the conversion to int cannot overflow.
        if (r.field == PanelField::LineWidth) {
            if (number < 0 || number > 1e6)
                return;
            changed = drawing->SetSelectionLineWidth(int(number + 0.5));
        } else if (r.field == PanelField::Opacity) {
            changed = drawing->SetSelectionOpacity(number);
        } else if (r.field == PanelField::FadeTo) {
            changed = drawing->SetSelectionFadeTo(number);
        } else {
            // Position and size refer to the box around the whole selection, measured now rather
            // than taken from the row's rounded text.
            double minX = 0, minY = 0, maxX = 0, maxY = 0;
            if (!drawing->SelectionBounds(minX, minY, maxX, maxY))
                return;
            const double w = maxX - minX, h = maxY - minY;
            // An axis without extent keeps its factor 1.
            const double keepW = w > 1e-9 ? w : 1.0, keepH = h > 1e-9 ? h : 1.0;
            switch (r.field) {
            // A typed position becomes a shift: with the left edge at 10, typing 25 moves the
            // selection by 15. The other axis gets 0.
            case PanelField::X: changed = drawing->MoveSelection(number - minX, 0); break;
            case PanelField::Y: changed = drawing->MoveSelection(0, number - minY); break;
            // The other axis is passed its present extent, so only the width changes. Zero and
            // negative sizes are ignored, and so is a width for a selection without one, such as a
            // vertical line.
            case PanelField::Width:
                if (number > 0 && w > 1e-9)
                    changed = drawing->ResizeSelection(number, keepH);
                break;
            case PanelField::Height:
                if (number > 0 && h > 1e-9)
                    changed = drawing->ResizeSelection(keepW, number);
                break;
            default: break;
            }
        }
        break;
    }
    default: break;
    }
    if (changed)
        RedrawView();
}

// Sets a constraint's value and returns whether the drawing accepted it. The pointer may come from
// an old row, so it is looked up first. View and panel are redrawn after a refusal too.
bool CModernPanel::SetConstraintValueFromPanel(CConstraint* constraint, double value) {
    CDraw* drawing = ActiveDocument();
    if (!drawing || !constraint)
        return false;
    bool result = false;
    if (ConstraintInDrawing(constraint)) {
        result = drawing->SetConstraintValue(constraint, value);
        if (result)
            drawing->m_modified = true;
    }
    m_repaintKey.clear();
    RedrawView();
    update();
    return result;
}

// Gives the row index of the n-th constraint, counted from 0, or -1. With the rows Header,
// Constraint, Number, Constraint, n = 1 gives 3.
int CModernPanel::FindConstraintRow(int n) {
    // The rows are brought up to date first, as the index is only good for the list it was counted
    // in.
    RefreshNow();
    int seen = 0;
    // The counter sits behind the test of the kind, so only constraint rows advance it.
    for (std::size_t i = 0; i < m_rows.size(); ++i)
        if (m_rows[i].kind == PanelRowKind::Constraint && seen++ == n)
            return int(i);
    return -1;
}

// Outlines a figure in the drawing while the mouse is over its constraint row; null ends it. The
// drawing has a single hover figure, shared with whoever else sets it, so the panel switches off
// only an outline that is still its own.
void CModernPanel::SetHighlightedFigure(CFigure* figure) {
    if (figure == m_highlightedFigure)
        return;
    CDraw* drawing = ActiveDocument();
    CCadView* view = ActiveView();
    if (!drawing || !view) {
        m_highlightedFigure = nullptr;
        return;
    }
    // A figure that has left the drawing counts as none. The comparison is then repeated, since
    // the result may equal the present state.
    if (figure && drawing->m_figures.IndexOf(figure) < 0)
        figure = nullptr;
    if (figure == m_highlightedFigure)
        return;
    std::vector<CFigure*> repaint;
    // Both figures are collected when the outline moves from one to another: the old one to lose
    // it, the new one to get it.
    const bool oldIsHover = m_highlightedFigure && drawing->m_hoverFigure == m_highlightedFigure;
    if (oldIsHover)
        repaint.push_back(m_highlightedFigure);
    if (figure) {
        SetHoverOutlineColour(GetUiTheme().accent);
        drawing->m_hoverFigure = figure;
        drawing->m_hoverOn = true;
        repaint.push_back(figure);
    } else if (oldIsHover) {
        // Only the switch is turned off; m_hoverFigure keeps its last value.
        drawing->m_hoverOn = false;
    }
    m_highlightedFigure = figure;
    if (!repaint.empty()) {
        drawing->m_dirty = true;
        view->InvalidateFigures(repaint);
    }
}

// Decides what a click on a row's value opens: the editor, the colour dialog or a menu.
void CModernPanel::OnRowValueClick(int row) {
    if (row < 0 || row >= int(m_rows.size()))
        return;
    const PanelRow& r = m_rows[std::size_t(row)];
    switch (r.kind) {
    case PanelRowKind::Number:
    case PanelRowKind::Name:
    case PanelRowKind::DimensionValue: BeginRowEdit(row); break;
    case PanelRowKind::Stroke:
    case PanelRowKind::Fill:
        if (CCadView* view = ActiveView()) {
            EditSelectionColour(view, window(), r.kind == PanelRowKind::Fill);
            m_repaintKey.clear();
        }
        break;
    case PanelRowKind::Choice:
        if (!ActiveDocument() || !ActiveView())
            break;
        // Choice rows are sorted by the number range of their field: from 300 text format, from
        // 200 page, from 100 line heads, below that the layer. The tests must run from the highest
        // down, or a field of 300 would already match the test for 100. A new field must be
        // numbered within the range of its menu.
        if (r.field >= 300)
            OpenTextFormatMenu(row);
        else if (r.field >= 200)
            OpenPageMenu(row);
        else if (r.field >= 100)
            OpenLineHeadMenu(row);
        else
            OpenLayerMenu(row);
        break;
    default: break; // plain rows do nothing
    }
}

// ---- Mouse ----------------------------------------------------------------------------

void CModernPanel::OnLButtonDown(CPoint point, unsigned flags) {
    // A click elsewhere first stores an open edit, before the hit tests and before anything can
    // rebuild the rows.
    if (m_editRow >= 0 || m_renamingEntry >= 0)
        EndEdit(true);
    // The tests run from the tabs over the scroll bar to the content. The first hit ends the call,
    // so their order decides where rectangles meet.
    for (int i = 0; i < 2; ++i)
        if (Holds(m_tabRects[std::size_t(i)], point)) {
            SelectTab(i);
            return;
        }
    if (m_tab == 0 && !RectEmpty(m_scrollTrack) && Holds(Widened(m_scrollTrack, Scale(4)), point)) {
        // Above or below the thumb the panel moves by one page; on the thumb a drag begins.
        if (point.y < m_scrollThumb.top || point.y >= m_scrollThumb.bottom) {
            const int trackHeight = m_scrollTrack.bottom - m_scrollTrack.top;
            // A page is the track's height less 40 units, so that some of the old content stays in
            // sight, but at least 40. At scale 1 a track of 300 gives 260, and one of 60 gives 40
            // instead of 20.
            const int page = trackHeight - Scale(40) < Scale(40) ? Scale(40) : trackHeight - Scale(40);
            m_scroll = std::clamp(m_scroll + (point.y < m_scrollThumb.top ? -page : page), 0, m_maxScroll);
            Layout();
        } else {
            m_thumbDragging = true;
            // The distance from the thumb's top is kept, so the thumb does not jump to the pointer
            // when it is dragged.
            m_thumbGrab = point.y - m_scrollThumb.top;
        }
        update();
        return;
    }
    // Layer commands go through the frame. When the panel is a window of its own there is none,
    // and the layer buttons do nothing.
    UiFrame* frame = dynamic_cast<UiFrame*>(window());
    if (window() == this)
        frame = nullptr;
    if (m_tab == 1) {
        if (!Holds(m_outlineRect, point))
            return;
        int index = -1;
        for (std::size_t i = 0; i < m_outline.size(); ++i)
            if (Holds(m_outline[i].rowRect, point)) {
                index = int(i);
                break;
            }
        if (index < 0)
            return;
        // Copied, because Rebuild and ClickOutlineEntry may replace the list that the entry lives
        // in.
        const OutlineEntry entry = m_outline[std::size_t(index)];
        // The expander is tested before the rest of the row, so opening a branch does not change
        // the selection.
        if (entry.hasChildren && Holds(entry.expanderRect, point)) {
            if (entry.layerIndex >= 0) {
                if (entry.layerIndex < int(m_layerRows.size())) {
                    const std::string& name = m_layerRows[std::size_t(entry.layerIndex)].name;
                    // The two sets have opposite meanings: layers are open unless listed, figures
                    // closed unless listed. erase returns 0 when the item was not there, and
                    // inserting it then completes the toggle.
                    if (!m_collapsedLayers.erase(name))
                        m_collapsedLayers.insert(name);
                }
            } else if (entry.figure) {
                if (!m_expandedFigures.erase(entry.figure))
                    m_expandedFigures.insert(entry.figure);
            }
            m_repaintKey.clear();
            Rebuild();
            Layout();
            update();
            return;
        }
        if (entry.layerIndex >= 0) {
            if (frame && entry.layerIndex < int(m_layerRows.size())) {
                const std::string name = m_layerRows[std::size_t(entry.layerIndex)].name;
                // Eye and lock act at once and return, so they neither select the row nor prepare
                // a drag.
                if (Holds(entry.eyeRect, point)) {
                    frame->ToggleLayerVisible(name);
                    m_repaintKey.clear();
                    return;
                }
                if (Holds(entry.lockRect, point)) {
                    frame->ToggleLayerLock(name);
                    m_repaintKey.clear();
                    return;
                }
            }
        } else if (entry.figure && !entry.fixed && (Holds(entry.eyeRect, point) || Holds(entry.lockRect, point))) {
            CDraw* drawing = ActiveDocument();
            CCadView* view = ActiveView();
            if (drawing && view && FigureInDrawing(entry.figure)) {
                // Inside this branch the pointer is on one of the two marks, so not on the eye
                // means on the lock. The new state is the opposite of the figure's present one.
                const bool changed = Holds(entry.eyeRect, point)
                                         ? drawing->SetFigureHidden(entry.figure, !entry.figure->IsHidden())
                                         : drawing->SetFigureLocked(entry.figure, !entry.figure->IsLocked());
                if (changed) {
                    drawing->m_modified = true;
                    drawing->m_dirty = true;
                    view->InvalidateAll();
                }
            }
            m_repaintKey.clear();
            return;
        }
        // The selection changes on the press; Ctrl is passed on for the outline's handling of it.
        ClickOutlineEntry(index, (flags & MK_CONTROL) != 0);
        if (entry.figure && !entry.fixed) {
            // This only prepares a drag. OnMouseMove starts it once the pointer has moved far
            // enough, so a plain click moves nothing. Layers and fixed entries cannot be dragged.
            m_pressedEntry = index;
            m_pressPoint = point;
            m_outlineDragging = false;
        }
        return;
    }
    for (std::size_t i = 0; i < m_rows.size(); ++i) {
        const PanelRow& row = m_rows[i];
        if (row.kind == PanelRowKind::Header)
            continue;
        if (row.kind == PanelRowKind::Action || row.kind == PanelRowKind::Constraint) {
            // ConstraintRowPress decides whether the press belongs to its row; if it returns false
            // the search goes on.
            if (ConstraintRowPress(int(i), point))
                return;
            continue;
        }
        // Colour rows react over their full width, the other kinds only inside their value box.
        const bool swatch = row.kind == PanelRowKind::Stroke || row.kind == PanelRowKind::Fill;
        if (Holds(row.boxRect, point) || (swatch && Holds(row.rect, point))) {
            OnRowValueClick(int(i));
            return;
        }
    }
    if (Holds(m_libraryBoxRect, point)) {
        OpenLibraryMenu();
        return;
    }
    if (PressLibraryCell(point))
        return;
    if (!frame)
        return;
    static const unsigned kButtonCommands[4] = {kLayerBarAdd, kLayerBarUp, kLayerBarDown, kLayerBarDelete};
    for (int k = 0; k < 4; ++k)
        if (Holds(m_layerButtonRects[std::size_t(k)], point)) {
            // "Add" needs no layer and gets an empty name; the other three act on the selected
            // one.
            frame->SendLayerBarCommand(kButtonCommands[k], k == 0 ? std::string() : m_selectedLayer);
            // The deleted layer's name must not stay behind as the target of the next command.
            if (k == 3)
                m_selectedLayer.clear();
            m_repaintKey.clear();
            return;
        }
    for (const LayerRow& row : m_layerRows) {
        // Swatch, eye and lock are tested before the whole row, which would otherwise take their
        // clicks as a selection.
        if (Holds(row.swatchRect, point)) {
            PickLayerColour(row.name, row.colour);
            m_repaintKey.clear();
            return;
        }
        if (Holds(row.eyeRect, point)) {
            frame->ToggleLayerVisible(row.name);
            m_repaintKey.clear();
            return;
        }
        if (Holds(row.lockRect, point)) {
            frame->ToggleLayerLock(row.name);
            m_repaintKey.clear();
            return;
        }
        if (Holds(row.rect, point)) {
            m_selectedLayer = row.name;
            update();
            return;
        }
    }
}

// Ends whatever the press began: a thumb drag, a library drag or an outline drag.
void CModernPanel::OnLButtonUp(CPoint point) {
    if (m_thumbDragging) {
        m_thumbDragging = false;
        update();
    }
    if (m_pressedEntry < 0) {
        if (m_libraryDragging)
            EndLibraryDrag(point);
        return;
    }
    // The drag's state is copied and reset before the move is made, so nothing of it remains while
    // MoveOutlineEntry changes the outline. drop is -1 when the pointer was last over no row.
    const int pressed = m_pressedEntry, drop = m_dropEntry;
    const bool dragging = m_outlineDragging, after = m_dropAfter;
    m_pressedEntry = m_dropEntry = -1;
    m_outlineDragging = false;
    if (dragging)
        MoveOutlineEntry(pressed, drop, after);
    unsetCursor();
    update();
}

// Serves running drags first and hover afterwards. Each branch returns, so a drag does not change
// the hover marks of the rows, and update is called only when something changed.
void CModernPanel::OnMouseMove(CPoint point, bool leftDown) {
    if (m_libraryDragging && m_tab != 1) {
        DragLibraryItemTo(point);
        return;
    }
    if (m_tab == 1) {
        int hot = -1;
        if (Holds(m_outlineRect, point))
            for (std::size_t i = 0; i < m_outline.size(); ++i)
                if (Holds(m_outline[i].rowRect, point)) {
                    hot = int(i);
                    break;
                }
        if (m_pressedEntry >= 0 && leftDown) {
            // The pointer must move more than 4 pixels along one axis, so a shaky click is not a
            // drag. Once begun, the drag goes on even if the pointer returns to its start.
            if (std::abs(point.x - m_pressPoint.x) > 4 || std::abs(point.y - m_pressPoint.y) > 4)
                m_outlineDragging = true;
            if (m_outlineDragging) {
                // The lower half of a row means dropping after it. For a row from 100 to 126 the
                // middle is 113, so y = 114 is after and y = 113 is before.
                const bool after = hot >= 0 && point.y > (m_outline[std::size_t(hot)].rowRect.top +
                                                          m_outline[std::size_t(hot)].rowRect.bottom) / 2;
                if (hot != m_dropEntry || after != m_dropAfter) {
                    m_dropEntry = hot;
                    m_dropAfter = after;
                    update();
                }
                setCursor(Qt::SizeVerCursor);
            }
        }
        if (hot != m_hotEntry) {
            m_hotEntry = hot;
            update();
        }
        return;
    }
    if (m_thumbDragging) {
        // The thumb's top can travel the track's height less its own. If that is below 1 there is
        // nothing to drag, and the division below would fail.
        const int range = (m_scrollTrack.bottom - m_scrollTrack.top) - (m_scrollThumb.bottom - m_scrollThumb.top);
        if (range < 1)
            return;
        // The thumb's new offset in the track is scaled to the scroll range. With the track from
        // 50 to 350, a thumb of 60, a grab of 10 and m_maxScroll 480, y = 180 gives 120 * 480 /
        // 240 = 240. The product is formed in long long so that it cannot overflow int.
        const int scroll = std::clamp(
            int((long long)(point.y - m_thumbGrab - m_scrollTrack.top) * m_maxScroll / range), 0, m_maxScroll);
        if (scroll != m_scroll) {
            m_scroll = scroll;
            Layout();
            update();
        }
        return;
    }
    const bool scrollHot = !RectEmpty(m_scrollTrack) && Holds(Widened(m_scrollTrack, Scale(4)), point);
    if (scrollHot != m_scrollHot) {
        m_scrollHot = scrollHot;
        update();
    }
    // Hover codes: -1 is nothing. hotPart is 9 for a constraint's delete button and 10 for its
    // value. Over a layer button hotLayer is -2 and hotPart is 1 to 4.
    int hotRow = -1, hotLayer = -1, hotPart = -1;
    for (std::size_t i = 0; i < m_rows.size(); ++i) {
        const PanelRow& row = m_rows[i];
        if (row.kind == PanelRowKind::Header)
            continue;
        const bool whole = row.kind == PanelRowKind::Stroke || row.kind == PanelRowKind::Fill ||
                           row.kind == PanelRowKind::Constraint || (row.kind == PanelRowKind::Action && row.field == 0);
        if (Holds(row.boxRect, point) || (whole && Holds(row.rect, point))) {
            hotRow = int(i);
            hotPart = -1;
            if (row.kind == PanelRowKind::Constraint) {
                if (Holds(row.deleteRect, point))
                    hotPart = 9;
                else if (Holds(row.valueRect, point))
                    hotPart = 10;
            }
        }
    }
    for (int k = 0; k < 4; ++k)
        if (Holds(m_layerButtonRects[std::size_t(k)], point)) {
            hotLayer = -2;
            hotPart = k + 1;
        }
    for (std::size_t j = 0; j < m_layerRows.size(); ++j)
        if (Holds(m_layerRows[j].rect, point))
            hotLayer = int(j);
    // Here -2 stands for the library's choice box and 0 upwards for a cell. Cells are tested only
    // inside the grid, since scrolled ones can lie beyond its edges.
    int hotLibrary = -1;
    if (Holds(m_libraryBoxRect, point))
        hotLibrary = -2;
    else if (Holds(m_libraryGridRect, point))
        for (std::size_t k = 0; k < m_libraryCells.size(); ++k)
            if (Holds(m_libraryCells[k], point)) {
                hotLibrary = int(k);
                break;
            }
    if (hotLibrary != m_hotLibrary) {
        m_hotLibrary = hotLibrary;
        update();
    }
    if (hotRow != m_hotRow || hotLayer != m_hotLayer || hotPart != m_hotPart) {
        m_hotRow = hotRow;
        m_hotLayer = hotLayer;
        m_hotPart = hotPart;
        update();
    }
    CFigure* other = nullptr;
    // Only a constraint row leads to another figure; over anything else null is passed and the
    // outline goes.
    if (hotRow >= 0 && m_rows[std::size_t(hotRow)].kind == PanelRowKind::Constraint)
        other = m_rows[std::size_t(hotRow)].otherFigure;
    SetHighlightedFigure(other);
}

void CModernPanel::OnMouseLeave() {
    m_hotRow = m_hotLayer = m_hotPart = -1;
    if (m_scrollHot) {
        m_scrollHot = false;
        update();
    }
    // Without this the figure would stay outlined in the drawing after the mouse has left the
    // panel.
    SetHighlightedFigure(nullptr);
}

// A double click renames a figure in the outline or a constraint in the rows, is offered to the
// library cell under it, or makes a layer current.
void CModernPanel::OnLButtonDblClk(CPoint point) {
    if (m_tab == 1) {
        for (std::size_t i = 0; i < m_outline.size(); ++i) {
            const OutlineEntry& entry = m_outline[i];
            if (!Holds(entry.rowRect, point) || entry.fixed || !entry.figure || Holds(entry.expanderRect, point))
                continue;
            if (!FigureInDrawing(entry.figure))
                return;
            // Set before the editor is shown, as it marks the edit as a rename for EndEdit.
            m_renamingEntry = int(i);
            // The left edge follows the entry's indent: at scale 1 and depth 2 it is 4 + 32 + 18 =
            // 54 pixels into the row.
            const CRect box{entry.rowRect.left + Scale(4) + Scale(16) * entry.depth + Scale(18),
                            entry.rowRect.top + Scale(3), entry.rowRect.right - Scale(4),
                            entry.rowRect.bottom - Scale(3)};
            ShowEditor(box, entry.figure->GetNameRecord().name);
            return;
        }
        return;
    }
    for (std::size_t i = 0; i < m_rows.size(); ++i) {
        const PanelRow& row = m_rows[i];
        if (row.kind == PanelRowKind::Constraint && Holds(row.rect, point) && !Holds(row.deleteRect, point) &&
            !Holds(row.valueRect, point)) {
            if (!ConstraintInDrawing(row.constraint))
                return;
            BeginRowEdit(int(i));
            // BeginRowEdit has filled in the row's displayed value; a rename must start from the
            // stored name, so the text is replaced and selected again.
            m_edit->setText(UiQt(row.constraint->m_name));
            m_edit->selectAll();
            return;
        }
    }
    if (DoubleClickLibraryCell(point))
        return;
    // Double clicks on eye and lock are left out, so quick clicking there does not change the
    // current layer.
    for (const LayerRow& row : m_layerRows)
        if (Holds(row.rect, point) && !Holds(row.eyeRect, point) && !Holds(row.lockRect, point)) {
            m_selectedLayer = row.name;
            auto* frame = dynamic_cast<UiFrame*>(window());
            if (frame && window() != this)
                frame->SendLayerBarCommand(kLayerBarCurrent, row.name);
            m_repaintKey.clear();
            return;
        }
}

bool CModernPanel::OnMouseWheel(int delta, CPoint screen) {
    // Deltas add up: 120 units make a notch however they arrive.
    if ((delta > 0) != (m_wheelRest > 0) && m_wheelRest != 0)
        m_wheelRest = 0;
    // Three deltas of 40 give one notch at the third. A delta of 150 gives one notch and leaves
    // 30. Division cuts towards zero, so -150 gives -1 and leaves -30. What is left is dropped
    // when the direction turns, so the new direction starts from nothing.
    m_wheelRest += delta;
    const int notches = m_wheelRest / 120;
    m_wheelRest -= notches * 120;
    // The wheel position arrives in screen coordinates, while ScrollAt tests against the panel's
    // own.
    const QPoint client = mapFromGlobal(QPoint(screen.x, screen.y));
    return ScrollAt(CPoint{client.x(), client.y()}, notches, 0);
}

// Scrolls the part under the pointer and returns whether the wheel was used. Positive amounts go
// towards the top. A pixel amount other than 0 takes precedence over notches.
bool CModernPanel::ScrollAt(CPoint point, int notches, int pixels) {
    if (m_tab == 1) {
        if (!Holds(m_outlineRect, point))
            return false;
        // One notch moves three steps of 26 units, which is 78 pixels at scale 1.
        const int step = pixels != 0 ? pixels : notches * Scale(26) * 3;
        m_outlineScroll = std::max(0, m_outlineScroll - step);
        Layout();
        update();
        return true;
    }
    int range = 0;
    // The cells' rectangles are already shifted by the scroll position, so it is added back to get
    // the content's height. With a grid from 400 to 500, the last cell ending at 560 and a scroll
    // of 40, the content is 200 high and the range 100.
    if (!m_libraryCells.empty())
        range = std::max(0, (m_libraryCells.back().bottom + m_libraryScroll - m_libraryGridRect.top) -
                                (m_libraryGridRect.bottom - m_libraryGridRect.top));
    // A grid that fits entirely has range 0 and passes the wheel on to the panel as a whole.
    if (Holds(m_libraryGridRect, point) && range != 0) {
        const int step = pixels != 0 ? pixels : notches * Scale(60);
        m_libraryScroll = std::clamp(m_libraryScroll - step, 0, range);
        Layout();
        update();
        return true;
    }
    const int before = m_scroll;
    const int step = pixels != 0 ? pixels : notches * Scale(60);
    m_scroll = std::max(0, m_scroll - step);
    Layout();
    // Compared after Layout, so the repaint depends on the position that finally holds.
    if (m_scroll != before)
        update();
    return true;
}

// Losing the focus stores the text just as Enter does. The test keeps an edit that is already
// ending from being stored again.
void CModernPanel::OnEditKillFocus() {
    if (m_editRow >= 0 || m_renamingEntry >= 0)
        EndEdit(true);
}

// Returns true for keys used up here; with false the key goes on to the line editor as usual.
bool CModernPanel::OnEditorKey(int key) {
    if (m_editRow < 0 && m_renamingEntry < 0)
        return false;
    switch (key) {
    case Qt::Key_Return:
    case Qt::Key_Enter: EndEdit(true); return true;
    case Qt::Key_Escape: EndEdit(false); return true;
    case Qt::Key_Tab:
    case Qt::Key_Backtab: {
        // During a rename Tab is left to Qt, which moves the focus on; the loss of focus then
        // stores the name.
        if (m_renamingEntry >= 0)
            return false;
        // Saved first, because EndEdit resets m_editRow.
        const int row = m_editRow;
        EndEdit(true);
        // The stored value can change which rows exist, so they are rebuilt before the next
        // editable one is looked for. The search does not wrap round: after the last such row no
        // editor opens.
        Rebuild();
        Layout();
        for (int i = row + 1; i < int(m_rows.size()); ++i)
            if (IsEditableKind(m_rows[std::size_t(i)].kind)) {
                BeginRowEdit(i);
                break;
            }
        return true;
    }
    default: return false;
    }
}

// ---- Layer colour ------------------------------------------------------------------

void CModernPanel::PickLayerColour(const std::string& name, COLORREF colour) {
    CDraw* drawing = ActiveDocument();
    ColourPickRequest request;
    request.colour = colour;
    request.offerCmyk = false;
    request.title = "Layer colour: " + name;
    if (!PickColour(window(), request) || !drawing)
        return;
    // The mask keeps the three colour bytes and clears the top one: 0x01FF8000 becomes 0x00FF8000.
    if (drawing->SetLayerColour(name, request.colour & 0xFFFFFF)) {
        drawing->m_modified = true;
        RedrawView();
        if (window() != this)
            window()->update();
    }
}

// ---- Tool tips -----------------------------------------------------------------------

int CModernPanel::OnToolHitTest(CPoint point, std::string* text, CRect* box) const {
    std::string tip;
    CRect tool;
    bool found = false;
    for (const PanelRow& row : m_rows) {
        if (row.kind != PanelRowKind::Constraint || !Holds(row.rect, point))
            continue;
        if (Holds(row.deleteRect, point)) {
            tip = "Delete this constraint";
            tool = row.deleteRect;
        } else {
            tip = (row.tip.empty() ? row.value : row.tip) + "  (double-click to rename)";
            tool = row.rect;
        }
        // The value lies within the row, so this comes last and replaces the tip and the box of
        // the row.
        if (Holds(row.valueRect, point)) {
            const bool angle = IsAngleRow(row);
            std::string moved = row.movedName;
            // The constraint is asked for a name only when the row has none, and only after the
            // check that it is still in the drawing.
            if (moved.empty() && ConstraintInDrawing(row.constraint))
                moved = row.constraint->SecondFigureName();
            tip = std::string(angle ? "Parallel, Perpendicular or another angle" : "Type a new distance, Enter applies") +
                  " (moves " + moved + ")";
            tool = row.valueRect;
        }
        found = true;
        break;
    }
    if (!found && Holds(m_libraryGridRect, point))
        for (std::size_t k = 0; k < m_libraryCells.size() && k < m_libraryItems.size(); ++k)
            if (Holds(m_libraryCells[k], point)) {
                tip = m_libraryItems[k] + "  (drag onto the drawing, or double-click)";
                tool = m_libraryCells[k];
                found = true;
                break;
            }
    static const char* const kButtonTips[4] = {"Add a layer", "Move the layer up (in front)",
                                               "Move the layer down (behind)", "Delete the layer"};
    for (int k = 0; k < 4 && !found; ++k)
        if (Holds(m_layerButtonRects[std::size_t(k)], point)) {
            tip = kButtonTips[k];
            tool = m_layerButtonRects[std::size_t(k)];
            found = true;
        }
    for (std::size_t j = 0; j < m_layerRows.size() && !found; ++j) {
        const LayerRow& row = m_layerRows[j];
        // Assumed to be a hit and taken back in the last branch; the loop ends at the first row
        // that keeps it.
        found = true;
        if (Holds(row.swatchRect, point)) {
            tip = "Layer colour (click to change)";
            tool = row.swatchRect;
        } else if (Holds(row.eyeRect, point)) {
            tip = row.visible ? "Hide this layer" : "Show this layer";
            tool = row.eyeRect;
        } else if (Holds(row.lockRect, point)) {
            tip = row.locked ? "Unlock this layer" : "Lock this layer";
            tool = row.lockRect;
        } else if (Holds(row.rect, point)) {
            tip = "Click: select; double-click: make it the current layer";
            tool = row.rect;
        } else {
            found = false;
        }
    }
    if (!found)
        return -1;
    if (text)
        *text = tip;
    if (box)
        *box = tool;
    return tool.left * 1000 + tool.top;
}

// ---- Qt events ---------------------------------------------------------------------------

void CModernPanel::mousePressEvent(QMouseEvent* event) {
    // Other buttons go to the base class. For the left one the position is rounded to whole pixels
    // and Ctrl is translated into the MK_CONTROL flag.
    if (event->button() != Qt::LeftButton)
        return QWidget::mousePressEvent(event);
    const QPoint p = event->position().toPoint();
    OnLButtonDown(CPoint{p.x(), p.y()}, (event->modifiers() & Qt::ControlModifier) ? MK_CONTROL : 0);
}

void CModernPanel::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton)
        return QWidget::mouseReleaseEvent(event);
    const QPoint p = event->position().toPoint();
    OnLButtonUp(CPoint{p.x(), p.y()});
}

void CModernPanel::mouseMoveEvent(QMouseEvent* event) {
    const QPoint p = event->position().toPoint();
    // The button state comes from buttons(), since button() names no button in a move event.
    OnMouseMove(CPoint{p.x(), p.y()}, (event->buttons() & Qt::LeftButton) != 0);
    // While the thumb is dragged, the move is kept from the base class.
    if (!m_thumbDragging)
        CUiBarBase::mouseMoveEvent(event);
}

void CModernPanel::mouseDoubleClickEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton)
        return QWidget::mouseDoubleClickEvent(event);
    const QPoint p = event->position().toPoint();
    OnLButtonDblClk(CPoint{p.x(), p.y()});
}

void CModernPanel::leaveEvent(QEvent* event) {
    OnMouseLeave();
    CUiBarBase::leaveEvent(event);
}

void CModernPanel::wheelEvent(QWheelEvent* event) {
    const QPoint p = event->position().toPoint();
    bool taken = false;
    // Devices that report pixels scroll by exactly that amount; the others report angles, which
    // OnMouseWheel collects into notches.
    if (!event->pixelDelta().isNull())
        taken = ScrollAt(CPoint{p.x(), p.y()}, 0, event->pixelDelta().y());
    else {
        const QPoint screen = mapToGlobal(p);
        taken = OnMouseWheel(event->angleDelta().y(), CPoint{screen.x(), screen.y()});
    }
    // An event that is not accepted goes on to the parent widget.
    event->setAccepted(taken);
}

bool CModernPanel::event(QEvent* event) {
    if (event->type() == QEvent::ToolTip) {
        auto* help = static_cast<QHelpEvent*>(event);
        std::string tip;
        CRect box;
        // Tips are worked out on request from the current rectangles, so no tool has to be
        // registered or moved along with the layout.
        if (OnToolHitTest(CPoint{help->pos().x(), help->pos().y()}, &tip, &box) < 0) {
            QToolTip::hideText();
            event->ignore();
        } else {
            // Qt hides the tip once the pointer leaves the given rectangle, so going from a row to
            // its delete button can bring up the other text.
            QToolTip::showText(help->globalPos(), UiQt(tip), this,
                               QRect(box.left, box.top, box.right - box.left, box.bottom - box.top));
        }
        return true;
    }
    return CUiBarBase::event(event);
}

bool CModernPanel::eventFilter(QObject* watched, QEvent* event) {
    if (watched == m_edit) {
        // Returning true keeps the key from the line editor: Enter, Escape and a handled Tab do
        // not reach it.
        if (event->type() == QEvent::KeyPress && OnEditorKey(static_cast<QKeyEvent*>(event)->key()))
            return true;
        // A hidden editor has already been dealt with by EndEdit. The event itself is not held
        // back, because the line editor must learn that it lost the focus.
        if (event->type() == QEvent::FocusOut && !m_edit->isHidden())
            OnEditKillFocus();
    }
    return CUiBarBase::eventFilter(watched, event);
}
