// The texture commands of the selection: Tile (Repeat) toggles whether the
// selected figures repeat their texture, and the five texture modes (Normal,
// Replace, Decal, Multiply, Fill Colour Only) are one range with radio marks.
// A command that changed the drawing marks the document modified and
// redraws the whole view.

#include "view/CCadView.h"

#include "drawing/CDraw.h"
#include "platform/commands/commands.h"
#include "view/PropertyCommands.h"

void CCadView::RegisterPropertyCommands() {
    CommandRegistry& commands = Commands();
    const auto changed = [this] {
        if (m_markModified) m_markModified();
        FullRedraw();
    };

    commands.AddHandler(
        CommandLevel::View, kIdTextureTile,
        [this, changed] {
            bool tiled = false;
            if (CDraw* drawing = GetDrawing(); drawing != nullptr && drawing->ToggleTextureTiling(true, &tiled))
                changed();
        },
        this);
    commands.AddUpdateHandler(
        CommandLevel::View, kIdTextureTile,
        [this](CommandUpdate& ui) {
            bool tiled = false;
            CDraw* drawing = GetDrawing();
            const bool found = drawing != nullptr && drawing->ToggleTextureTiling(false, &tiled);
            ui.Enable(found);
            ui.SetCheck(found && tiled ? 1 : 0);
        },
        this);

    commands.AddHandler(
        CommandLevel::View, kIdTextureModeFirst, kIdTextureModeLast,
        [this, changed](unsigned id) {
            unsigned current = 0;
            if (CDraw* drawing = GetDrawing();
                drawing != nullptr && drawing->SetTextureMode(id - kIdTextureModeFirst, &current))
                changed();
        },
        this);
    commands.AddUpdateHandler(
        CommandLevel::View, kIdTextureModeFirst, kIdTextureModeLast,
        [this](CommandUpdate& ui) {
            unsigned current = kTextureModeQuery;
            CDraw* drawing = GetDrawing();
            const bool found = drawing != nullptr && drawing->SetTextureMode(kTextureModeQuery, &current);
            ui.Enable(found);
            ui.SetRadio(found && ui.Id() == current + kIdTextureModeFirst);
        },
        this);
}
