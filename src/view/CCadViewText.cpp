// The view's text commands: the paragraph alignment of the selected texts
// (40288 to 40291) and whether their characters scale with the box (40336).

#include "drawing/CDraw.h"
#include "platform/commands/commands.h"
#include "view/CCadView.h"

namespace {

constexpr unsigned kIdTextCharsScaleWithBox = 40336;

struct AlignmentCommand {
    unsigned id;
    const char* word;
};
constexpr AlignmentCommand kAlignments[] = {{40288, "left"}, {40289, "center"}, {40290, "right"}, {40291, "justify"}};

} // namespace

void CCadView::RegisterTextCommands() {
    CommandRegistry& commands = Commands();
    for (const AlignmentCommand& a : kAlignments)
        commands.AddHandler(
            CommandLevel::View, a.id,
            [this, word = a.word] {
                CDraw* drawing = GetDrawing();
                if (drawing != nullptr && drawing->SetTextAlignment(word)) FullRedraw();
            },
            this);
    commands.AddHandler(
        CommandLevel::View, kIdTextCharsScaleWithBox,
        [this] {
            bool state = false;
            CDraw* drawing = GetDrawing();
            if (drawing != nullptr && drawing->ToggleTextScaleWithBox(true, &state)) FullRedraw();
        },
        this);
    commands.AddUpdateHandler(
        CommandLevel::View, kIdTextCharsScaleWithBox,
        [this](CommandUpdate& ui) {
            bool state = false;
            CDraw* drawing = GetDrawing();
            const bool text = drawing != nullptr && drawing->ToggleTextScaleWithBox(false, &state);
            ui.Enable(text);
            ui.SetCheck(text && state ? 1 : 0);
        },
        this);
}
