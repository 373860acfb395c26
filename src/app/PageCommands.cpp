#include "app/PageCommands.h"

#include "app/CCadDoc.h"
#include "app/CMainFrame.h"
#include "dialogs/CCustomWidth.h"
#include "dialogs/CPrintPageDlg.h"
#include "dialogs/CSnapDlg.h"
#include "dialogs/CTransDlg.h"
#include "drawing/CDraw.h"
#include "drawing/print/PageTiling.h"
#include "platform/commands/commands.h"
#include "view/CCadView.h"
#include "view/ViewPrint.h"

namespace {
enum : unsigned {
    kIdPageSetup = 5065,
    kIdCustomWidth = 5053,
    kIdTransparency = 40197,
    kIdSnapSettings = 40322,
};
} // namespace

CPageCommands::CPageCommands(CMainFrame* frame, CCadView* view, CCadDoc* doc)
    : m_frame(frame), m_view(view), m_doc(doc),
      m_print(std::make_unique<ViewPrint>(view, [doc] { doc->SetModifiedFlag(true); })) {
    Register();
}

CPageCommands::~CPageCommands() {
    Commands().RemoveOwner(this);
    Commands().RemoveOwner(m_print.get());
}

void CPageCommands::Register() {
    CommandRegistry& commands = Commands();
    m_print->Register(commands, m_print.get());
    const auto add = [&](unsigned id, void (CPageCommands::*handler)()) {
        commands.AddHandler(CommandLevel::View, id, [this, handler] { (this->*handler)(); }, this);
    };
    add(kIdPageSetup, &CPageCommands::OnPageSetup);
    add(kIdCustomWidth, &CPageCommands::OnCustomWidth);
    add(kIdTransparency, &CPageCommands::OnTransparency);
    add(kIdSnapSettings, &CPageCommands::OnSnapSettings);
    // Transparency has something to change only with a selection.
    commands.AddUpdateHandler(
        CommandLevel::View, kIdTransparency,
        [this](CommandUpdate& ui) {
            CDraw* drawing = m_view->GetDrawing();
            ui.Enable(drawing != nullptr && drawing->GetSelectedCount() > 0);
        },
        this);
}

void CPageCommands::FullRepaint() {
    if (CDraw* drawing = m_view->GetDrawing()) drawing->m_dirty = true;
    m_view->InvalidateAll();
}

void CPageCommands::OnPageSetup() {
    CDraw* drawing = m_view->GetDrawing();
    if (drawing == nullptr) return;
    CPrintPageDlg dialog(drawing->m_pageSetup, IsDrawingWide(drawing), m_frame);
    if (dialog.exec() != QDialog::Accepted) return;
    if (dialog.Settings() == drawing->m_pageSetup) return;
    drawing->m_pageSetup = dialog.Settings();
    m_doc->SetModifiedFlag(true);
    FullRepaint();
}

void CPageCommands::OnCustomWidth() {
    CDraw* drawing = m_view->GetDrawing();
    if (drawing == nullptr) return;
    CCustomWidth dialog(m_frame);
    if (dialog.exec() != QDialog::Accepted) return;
    drawing->SetSelectionWidth(dialog.Width());
    FullRepaint();
}

void CPageCommands::OnTransparency() {
    CDraw* drawing = m_view->GetDrawing();
    if (drawing == nullptr) return;
    CTransDlg dialog(m_frame);
    drawing->AttachSelectionToDialog(&dialog);
    dialog.SetOwner(m_view);
    // One undo step restores the opacities the moves changed.
    dialog.SetMoveHooks([drawing] { drawing->PushSelectionMementos(); },
                        [this] { FullRepaint(); });
    dialog.exec();
}

void CPageCommands::OnSnapSettings() {
    CDraw* drawing = m_view->GetDrawing();
    if (drawing == nullptr) return;
    auto dc = m_view->GetPreparedDC();
    CSnapDlg dialog(drawing->GetSnapSettings(), m_frame);
    if (dialog.exec() != QDialog::Accepted) return;
    drawing->ApplySnapSettings(dialog.Settings(), dc.get());
    FullRepaint();
}
