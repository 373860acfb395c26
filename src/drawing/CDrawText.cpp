// The drawing's text operations: creating a text from numbers (the file
// readers and the self-tests), the commands on the selected or edited text
// (alignment, font, scaling with the box, conversion to outline lines), the
// keys of the Text tool, and the double click that starts editing.

#include <algorithm>
#include <cmath>
#include <memory>

#include "drawing/CDraw.h"
#include "geometry/finite.h"
#include "figures/lines/CLine.h"
#include "figures/text/CTextCad.h"
#include "figures/text/TextCaches.h"

namespace {

CTextCad* AsText(CFigure* figure) {
    return figure != nullptr && figure->GetClassNameRef() == "CTextCad" ? static_cast<CTextCad*>(figure) : nullptr;
}

} // namespace

// ---- Creation -----------------------------------------------------------------------

TextFrameSize MeasureTextFrame(const std::string& text, double height) {
    // While a line is the longest so far its characters count two each: the
    // sizes the readers have always made.
    int lines = 1, column = 0, longest = 0;
    for (const char c : text) {
        if (c == '\n') {
            ++lines;
            column = 0;
        } else if (c != '\r') {
            ++column;
            if (longest <= column) {
                ++column;
                longest = column;
            }
        }
    }
    if (longest < 1) longest = 1;
    TextFrameSize size;
    size.lines = lines;
    size.longest = longest;
    size.width = longest * height * 0.8 + 2 * height;
    size.height = lines * height * 1.7;
    return size;
}

CFigure* CDraw::CreateText(CDC* dc, CVector point, const std::string& text, double height, const std::string& style,
                           double angle, int attachment) {
    if (!IsFinitePoint(point) || !std::isfinite(height) || !std::isfinite(angle)) return nullptr;
    std::string face = style;
    for (const DxfTextStyle& entry : m_textStyles)
        if (entry.name == style) {
            if (entry.height > 0) height = entry.height;
            face = entry.fontName;
            break;
        }
    const double h = height > 0 ? height : 2.5;
    const TextFrameSize size = MeasureTextFrame(text, h);
    const double w = size.width, t = size.height;
    int row = 2, column = 0;
    if (attachment >= 1 && attachment <= 9) {
        row = (attachment - 1) / 3;
        column = (attachment - 1) % 3;
    }
    const CVector corner(point.x - column * w / 2, point.y - (2 - row) * t / 2, point.z);
    auto figure = std::make_unique<CTextCad>();
    figure->OnCreateButtonDown(CVector(corner.x, corner.y + t, point.z));
    figure->OnCreateButtonUp(CVector(corner.x + w, corner.y, point.z));
    figure->UpdateFrame();
    CFigure* added = AddCreatedFigure(std::move(figure), &point);
    if (added == nullptr) return nullptr;
    auto* made = static_cast<CTextCad*>(added);
    // A character size a file cannot mean (a height of 10^17) stays an int.
    const int twips = static_cast<int>(std::clamp(h * 4.4 + 0.5, 1.0, 1e8));
    if (dc != nullptr) {
        made->SetText(dc, text, 0);
        made->SetFontSize(dc, twips);
        if (!face.empty()) made->SetFaceName(dc, face);
    }
    // No editor took the content (no view to lay it out in): the text keeps
    // it as a text read from a drawing file does, with the same format.
    if (!made->HasRichContent())
        made->SetPendingContent(text, DefaultTextCharacters(face.empty() ? "Segoe UI" : face.c_str(), twips));
    if (std::fabs(angle) > 1e-6) made->ScaleRotateAbout(point, 1, 1, angle, point);
    return made;
}

// ---- Commands on the texts ----------------------------------------------------------

bool CDraw::SetTextAlignment(std::string name) {
    bool any = false;
    // A copy: a text taking the editor may tell observers.
    const std::vector<CFigure*> selection = m_selection;
    for (CFigure* figure : selection)
        if (CTextCad* text = AsText(figure)) {
            text->SetAlignmentByName(name);
            any = true;
        }
    if (any) return true;
    // No text selected: the text being edited takes it (its editor shows it).
    for (int i = 0; i < m_figureCount; ++i)
        if (CTextCad* text = AsText(m_figures[static_cast<std::size_t>(i)]); text != nullptr && IsTextEditing(text)) {
            text->SetAlignmentByName(name);
            break;
        }
    return false;
}

bool CDraw::ToggleTextScaleWithBox(bool apply, bool* state) {
    CTextCad* first = nullptr;
    for (CFigure* figure : m_selection)
        if ((first = AsText(figure)) != nullptr) break;
    if (first == nullptr) return false;
    const bool was = first->GetScaleWithBox();
    if (state != nullptr) *state = was;
    if (apply) {
        // One undo step for the texts of the selection.
        std::vector<CFigure*> texts;
        for (CFigure* figure : m_selection)
            if (AsText(figure) != nullptr) texts.push_back(figure);
        for (CFigure* figure : BeginSelectionEdit(texts))
            if (CTextCad* text = AsText(figure)) text->SetScaleWithBox(!was);
        EndSelectionEdit();
    }
    return true;
}

CTextCad* CDraw::FontTarget(bool* editing) {
    for (CFigure* figure : m_selection)
        if (CTextCad* text = AsText(figure)) {
            if (editing != nullptr) *editing = IsTextEditing(text);
            return text;
        }
    for (m_textLoopIndex = 0; m_textLoopIndex < m_figureCount; ++m_textLoopIndex)
        if (CTextCad* text = AsText(m_figures[static_cast<std::size_t>(m_textLoopIndex)]);
            text != nullptr && IsTextEditing(text)) {
            if (editing != nullptr) *editing = true;
            return text;
        }
    return nullptr;
}

void CDraw::GetTextCharFormat(CharFormat& out) {
    if (CTextCad* text = FontTarget(nullptr)) text->GetSelectionCharFormat(out);
}

void CDraw::ApplyFontToText(CPoint& result, CDC* dc, const LOGFONT& font, COLORREF colour,
                            const CharFormat& format) {
    bool editing = false;
    CTextCad* text = FontTarget(&editing);
    if (text == nullptr) return;
    text->ApplyFont(dc, font, colour, format);
    result = CPoint{editing ? 1 : 0, 0};
    m_dirty = true;
}

int CDraw::ConvertTextToCurves(CDC* dc) {
    EndMove();
    struct Replacement {
        CFigure* text;
        std::vector<std::unique_ptr<CLine>> lines;
    };
    std::vector<Replacement> work;
    const std::vector<CFigure*> selection = m_selection;
    for (CFigure* figure : selection) {
        CTextCad* text = AsText(figure);
        if (text == nullptr || !FigureListContains(m_figures.Items(), m_figureCount, text)) continue;
        std::vector<std::unique_ptr<CLine>> lines = text->GetOutlines(dc);
        // A text that gives no outline stays as it is.
        if (!lines.empty()) work.push_back({text, std::move(lines)});
    }
    if (work.empty()) return 0;
    m_selection.clear();
    int entries = 0, converted = 0;
    for (Replacement& r : work) {
        const int index = m_figures.IndexOf(r.text);
        if (index < 0) continue;
        r.text->SetSelected(0);
        PushDeleteEntry(r.text);
        ++entries;
        ++converted;
        DestroyFigureAt(index);
        for (std::unique_ptr<CLine>& line : r.lines)
            if (AddOwnedFigure(std::move(line)) != nullptr) ++entries;
    }
    TagLastEntry(entries - 1);
    ClearRedo();
    m_dirty = true;
    return converted;
}

// ---- The Text tool's keys -------------------------------------------------------------

CFigure* CDraw::HighlightedText() {
    for (CFigure* figure : m_figures)
        if (AsText(figure) != nullptr && IsFigureHighlighted(figure)) return figure;
    return nullptr;
}

void CDraw::SendTextCommand(CPoint& result, CDC* dc, const std::string& command) {
    CFigure* text = HighlightedText();
    result = text != nullptr ? text->OnTextCommand(command, dc) : CPoint{-10, -10};
}

void CDraw::TextNewLine(CPoint& result, CDC* dc) {
    if (CFigure* text = HighlightedText()) result = text->OnTextNewLine(dc);
}

void CDraw::TextBackspace(CPoint& result, CDC* dc) {
    if (CFigure* text = HighlightedText()) result = text->OnTextBackspace(dc);
}

void CDraw::TextCharacter(CPoint& result, CDC* /*dc*/, int character) {
    if (CFigure* text = HighlightedText()) result = text->OnTextChar(character);
}

// ---- Double click ---------------------------------------------------------------------

void CDraw::OnDoubleClick(CVector point) {
    for (int i = 0; i < m_figureCount; ++i) {
        CFigure* figure = m_figures[static_cast<std::size_t>(i)];
        if (figure == nullptr) continue;
        const LayerRecord& layer = figure->GetLayerRef();
        if (layer.hidden || layer.locked) continue;
        m_lastHit = figure->HitTest(point);
        if (m_lastHit) {
            figure->BeginEditAt(point);
            return;
        }
    }
}

// ---- The Text tool --------------------------------------------------------------------

namespace {
const char kTextTool[] = "Text";
} // namespace

bool CDraw::TextToolDown(const std::string& name, CVector point) {
    if (name != kTextTool) return false;
    auto text = std::make_unique<CTextCad>();
    text->OnCreateButtonDown(point);
    m_activeText = text.get();
    m_textDraft = std::move(text);
    m_toolStarted = true;
    m_toolPress = kTextTool;
    return true;
}

bool CDraw::TextToolMove(const std::string& name, bool band, CDC* dc, CVector point) {
    if (name != kTextTool) return false;
    // Moves without the press (it went elsewhere, or a command ended it) draw nothing.
    auto* text = static_cast<CTextCad*>(m_textDraft.get());
    if (m_toolPress != kTextTool || text == nullptr) return true;
    text->PreviewFramePoint(1, point);
    text->DrawRubberBand(band ? 1u : 0u, dc, point);
    return true;
}

bool CDraw::TextToolUp(const std::string& name, CVector point, CDC* dc, bool click) {
    if (name != kTextTool) return false;
    if (m_toolPress != kTextTool || !m_textDraft || click) {
        CancelToolPress();
        return true;
    }
    m_toolPress.clear();
    std::unique_ptr<CFigure> draft = std::move(m_textDraft);
    auto* text = static_cast<CTextCad*>(draft.get());
    text->OnCreateButtonUp(point);
    text->UpdateFrame();
    // A frame without width or height holds no text.
    const CAABB box = text->GetBoundingBox();
    const int sides = int(box.max.x - box.min.x > 0) + int(box.max.y - box.min.y > 0) + int(box.max.z - box.min.z > 0);
    if (!IsFinitePoint(point) || box.IsEmpty() || sides < 2) {
        m_activeText = nullptr;
        return true;
    }
    if (!AddToolFigure(text, "create")) {
        m_activeText = nullptr;
        return true;
    }
    draft.release();
    m_activeText = text;
    // Drawn once: a text without content opens its editor over the frame.
    text->Draw(dc);
    return true;
}
