// The commands of the selection's properties. The texture commands: Tile
// (Repeat) toggles whether the selected figures repeat their texture, and
// the five texture modes (Normal, Replace, Decal, Multiply, Fill Colour
// Only) are one range with radio marks; a command that changed the drawing
// marks the document modified and redraws the whole view. Then the line
// style and width of the right-click and Format menus, Properties and
// Geometry, the help commands, the right-click menus themselves and the
// small operations other parts call.

#include "view/CCadView.h"

#include "drawing/CDraw.h"
#include "platform/commands/command_ids.h"
#include "platform/commands/commands.h"
#include "platform/commands/control_ids.h"

#include "figures/base/CFigure.h"

#include <QDesktopServices>
#include <QUrl>
#include <cmath>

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
            unsigned current = CDraw::kTextureModeQuery;
            CDraw* drawing = GetDrawing();
            const bool found =
                drawing != nullptr && drawing->SetTextureMode(CDraw::kTextureModeQuery, &current);
            ui.Enable(found);
            ui.SetRadio(found && ui.Id() == current + kIdTextureModeFirst);
        },
        this);
    RegisterStyleCommands();
}

namespace {
// The line styles by command, as the drawing numbers them.
constexpr std::pair<unsigned, int> kDashCommands[] = {
    {kIdStyleSolid, 0}, {kIdStyleDash, 1}, {kIdStyleDot, 2}, {kIdStyleDashDot, 3}, {kIdStyleDashDotDot, 4},
};
constexpr std::pair<unsigned, double> kWidthCommands[] = {
    {kIdWidthNormal, 1.0}, {kIdWidthThin, 0.5}, {kIdWidthThick, 3.0},
};
} // namespace

void CCadView::RegisterStyleCommands() {
    CommandRegistry& commands = Commands();
    // A style or width is a change the user would not want to lose on close.
    const auto restyled = [this] {
        if (m_markModified) m_markModified();
        FullRedraw();
    };
    for (const auto& [id, dash] : kDashCommands)
        commands.AddHandler(
            CommandLevel::View, id,
            [this, restyled, dash = dash] {
                if (CDraw* drawing = GetDrawing()) {
                    drawing->SetSelectionDash(dash);
                    restyled();
                }
            },
            this);
    // Solid stays enabled and unmarked whatever the selection.
    commands.AddUpdateHandler(CommandLevel::View, kIdStyleSolid, [](CommandUpdate&) {}, this);
    for (const auto& [id, width] : kWidthCommands)
        commands.AddHandler(
            CommandLevel::View, id,
            [this, restyled, width = width] {
                if (CDraw* drawing = GetDrawing()) {
                    auto dc = GetPreparedDC();
                    drawing->SetSelectionWidth(width);
                    restyled();
                }
            },
            this);
    commands.AddHandler(CommandLevel::View, kIdStyleOldDashDotDot, [] {}, this);

    commands.AddHandler(CommandLevel::View, kIdProperties, [this] { OnObjectProperties(true); }, this);
    commands.AddHandler(CommandLevel::View, kIdContextGeometry, [this] { OnObjectProperties(false); }, this);

    commands.AddHandler(
        CommandLevel::View, kIdViewRedraw,
        [this] {
            auto dc = GetPreparedDC();
            FullRedraw();
        },
        this);
    commands.AddHandler(
        CommandLevel::View, kIdHelpOnline,
        [this] {
            const bool opened = m_openUrl ? m_openUrl(kHelpPageUrl)
                                          : QDesktopServices::openUrl(QUrl(QString::fromLatin1(kHelpPageUrl)));
            if (!opened) ShowStatusText(std::string("The help page could not be opened: ") + kHelpPageUrl);
        },
        this);
    commands.AddUpdateHandler(CommandLevel::View, kIdHelpOnline, [](CommandUpdate& ui) { ui.SetCheck(1); }, this);
    // Help Topics has no help file to show yet: it stays enabled and does nothing.
    commands.AddHandler(CommandLevel::View, kIdHelpTopics, [] {}, this);
    commands.AddUpdateHandler(CommandLevel::View, kIdHelpTopics, [](CommandUpdate& ui) { ui.SetCheck(0); }, this);
}

void CCadView::OnObjectProperties(bool withConstraints) {
    CDraw* drawing = GetDrawing();
    if (drawing == nullptr || !drawing->IsModified() || drawing->GetSelectedCount() == 0 || !m_askProperties)
        return;
    CFigure* figure = drawing->GetFirstSelected();
    if (figure == nullptr) return;
    // Geometry holds a prepared device context while its dialog is open.
    std::unique_ptr<CDC> dc;
    if (!withConstraints) dc = GetPreparedDC();
    const FigureNameSet record = drawing->GetSelectionProperties();
    PropertiesQuestion question;
    if (withConstraints) {
        question.drawing = drawing;
        question.figure = figure;
    }
    question.author = record.author;
    question.description = record.description;
    question.name = record.name;
    // An unset cost (-1) shows as 0, which writing back leaves unset.
    question.cost = record.cost >= 0.0 ? record.cost : 0.0;
    if (!m_askProperties(question)) return;
    // The dialog may have deleted figures' constraints; the selection stands.
    if (drawing != GetDrawing() || drawing->GetFirstSelected() != figure || !std::isfinite(question.cost)) return;
    drawing->SetSelectionProperties(question.author, question.description, question.name, question.cost);
}

void CCadView::OnRButtonDown(unsigned flags, CPoint point, const QPoint& screen) {
    (void)flags;
    (void)point;
    // A right press during a drag or a pan leaves both alone.
    if (m_midPan || m_mouse.IsPressed()) return;
    // A right click ends a line drawn by clicks, and opens no menu.
    if (EndLineClicks()) return;
    EnsureGeometry();
    CDraw* drawing = GetDrawing();
    const bool library = m_tool == ViewTool::Select && drawing != nullptr && drawing->GetSelectedCount() > 0;
    if (m_showContextMenu) m_showContextMenu(ContextMenuOf(m_tool), library, screen);
}

unsigned CCadView::ContextMenuOf(ViewTool tool) {
    return tool == ViewTool::Select   ? kMenuSelectTool
           : tool == ViewTool::Rotate ? kMenuRotateTool
                                      : kMenuOtherTools;
}

void CCadView::EnsureGeometry() {
    CDraw* drawing = GetDrawing();
    if (drawing == nullptr || drawing->m_deferredCount <= 0) return;
    auto dc = GetPreparedDC();
    drawing->FinishAllDeferred(dc.get());
}

std::vector<CFigure*> CCadView::GetSelection() const {
    const CDraw* drawing = GetDrawing();
    return drawing != nullptr ? drawing->m_selection : std::vector<CFigure*>();
}

CRect CCadView::WindowRect() const {
    const QPoint topLeft = mapToGlobal(QPoint(0, 0));
    return CRect{topLeft.x(), topLeft.y(), topLeft.x() + width(), topLeft.y() + height()};
}

