// The view's text commands and keys: the paragraph alignment of the selected
// texts, whether their characters scale with the box, their conversion to
// outline lines, Change Font, and the keys of the Text tool.

#include "drawing/CDraw.h"
#include "platform/commands/command_ids.h"
#include "platform/commands/commands.h"
#include "view/CCadView.h"

namespace {

// Character codes as OnChar receives them; TextToolKeyDown and TextToolKeyUp compare virtual key
// codes instead.
constexpr unsigned kBackspace = 8, kTab = 9, kLineFeed = 10, kEnter = 13, kEscape = 27;

struct AlignmentCommand {
    unsigned id;
    const char* word;
};
constexpr AlignmentCommand kAlignments[] = {{kIdTextAlignLeft, "left"},
                                            {kIdTextAlignCenter, "center"},
                                            {kIdTextAlignRight, "right"},
                                            {kIdTextAlignJustify, "justify"}};

} // namespace

void CCadView::RegisterTextCommands() {
    CommandRegistry& commands = Commands();
    // The lambda copies the word pointer, not the table entry; it points to a string literal, so
    // it stays valid for as long as the handler does.
    for (const AlignmentCommand& a : kAlignments)
        commands.AddHandler(
            CommandLevel::View, a.id,
            [this, word = a.word] {
                CDraw* drawing = GetDrawing();
                if (drawing != nullptr && drawing->SetTextAlignment(word)) FullRedraw();
            },
            this);
    commands.AddHandler(
        CommandLevel::View, kIdFormatTextScalesWithBox,
        [this] {
            // The call needs somewhere to put the state, but the command itself only uses the
            // return value.
            bool state = false;
            CDraw* drawing = GetDrawing();
            if (drawing != nullptr && drawing->ToggleTextScaleWithBox(true, &state)) FullRedraw();
        },
        this);
    // Both need a selected text.
    const auto textSelected = [this](CommandUpdate& ui, bool checkState) {
        // The same call as the command's, but with false: the return value decides whether the
        // item is enabled, and state only matters for the check mark.
        bool state = false;
        CDraw* drawing = GetDrawing();
        const bool text = drawing != nullptr && drawing->ToggleTextScaleWithBox(false, &state);
        ui.Enable(text);
        if (checkState) ui.SetCheck(text && state ? 1 : 0);
    };
    commands.AddUpdateHandler(
        CommandLevel::View, kIdFormatTextScalesWithBox,
        [textSelected](CommandUpdate& ui) { textSelected(ui, true); }, this);
    commands.AddHandler(
        CommandLevel::View, kIdFormatTextToCurves,
        [this] {
            CDraw* drawing = GetDrawing();
            if (drawing == nullptr) return;
            auto dc = GetPreparedDC();
            // A count of zero or less ends the command here, so the drawing is neither marked
            // modified nor redrawn.
            if (drawing->ConvertTextToCurves(dc.get()) <= 0) return;
            if (m_markModified) m_markModified();
            FullRedraw();
        },
        this);
    commands.AddUpdateHandler(
        CommandLevel::View, kIdFormatTextToCurves,
        [textSelected](CommandUpdate& ui) { textSelected(ui, false); }, this);
    commands.AddHandler(
        CommandLevel::View, kIdTextFont,
        [this] {
            CDraw* drawing = GetDrawing();
            if (drawing == nullptr || !m_askFont) return;
            CharFormat format;
            // The format read from the text seeds the question and then goes on to ApplyFontToText
            // beside the chosen font. A cancelled question returns before the drawing is changed.
            drawing->GetTextCharFormat(format);
            LOGFONT font;
            COLORREF colour = 0;
            if (!m_askFont(format, font, colour)) return;
            CPoint result{0, 0};
            auto dc = GetPreparedDC();
            drawing->ApplyFontToText(result, dc.get(), font, colour, format);
            // The view is redrawn only if result.x is still 0 after the call.
            if (result.x == 0) FullRedraw();
        },
        this);
}

// Returns true when the key was used up. That holds for Enter in the Text tool even without a
// drawing; other keys and tools return false.
bool CCadView::TextToolKeyDown(unsigned key) {
    if (m_tool != ViewTool::Text || key != VK_RETURN) return false;
    if (CDraw* drawing = GetDrawing()) {
        CPoint result{0, 0};
        auto dc = GetPreparedDC();
        drawing->TextNewLine(result, dc.get());
    }
    m_redraw = true;
    return true;
}

void CCadView::TextToolKeyUp(unsigned key) {
    if (m_tool != ViewTool::Text || key != VK_SHIFT) return;
    if (CDraw* drawing = GetDrawing()) {
        CPoint result{0, 0};
        auto dc = GetPreparedDC();
        drawing->SendTextCommand(result, dc.get(), "selStop");
    }
}

void CCadView::OnChar(unsigned character) {
    // Tab and line feed are dropped here because the last branch below would otherwise enter them
    // as text.
    if (m_tool != ViewTool::Text || character == kTab || character == kLineFeed) return;
    CDraw* drawing = GetDrawing();
    if (drawing == nullptr) return;
    // Escape needs no device context, so it is handled before one is prepared. With the tool back
    // at Select, later characters stop at the first test.
    if (character == kEscape) {
        drawing->EndTextEntry();
        m_tool = ViewTool::Select;
        InvalidateAll();
        return;
    }
    CPoint result{0, 0};
    auto dc = GetPreparedDC();
    if (character == kBackspace)
        drawing->TextBackspace(result, dc.get());
    else if (character == kEnter)
        drawing->TextNewLine(result, dc.get());
    else
        drawing->TextCharacter(result, dc.get(), static_cast<int>(character));
    InvalidateAll();
}
