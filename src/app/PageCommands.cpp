/*
 * Runs the dialogs for page setup, paper and grid, width, transparency, snap, light and camera,
 * and carries their values to and from the drawing and the view. The constructor registers the
 * handlers, and the destructor must take them back because they hold this pointer. Most handlers
 * fetch the current drawing, leave if there is none, run a modal dialog and write back only when
 * it is accepted. The light and camera dialogs instead live as long as this object and stay open
 * beside the view, so ObserveDrawing ties them to the current drawing before each use.
 */
#include "app/PageCommands.h"

#include "app/CCadDoc.h"
#include "app/CMainFrame.h"
#include "dialogs/CCPaperSize.h"
#include "dialogs/CCameraDlg.h"
#include "dialogs/CCustomWidth.h"
#include "dialogs/CLightD.h"
#include "dialogs/CPaperGridSheet.h"
#include "dialogs/CPrintPageDlg.h"
#include "dialogs/CSnapDlg.h"
#include "dialogs/CTransDlg.h"
#include "drawing/CDraw.h"
#include "drawing/print/PageTiling.h"
#include "platform/commands/command_ids.h"
#include "platform/commands/commands.h"
#include "view/CCadView.h"
#include "view/ViewPrint.h"

#include <algorithm>
#include <cmath>

namespace {
// The paper form filled from the view and the drawing.
void FillPaperForm(CPaperPag& form, const CCadView& view, const CDraw& drawing) {
    // The getters write through pointers, so the variables start with defined values.
    int format = 1, unit = 3, precision = 1, angle = 2, anglePrecision = 1;
    drawing.GetLinearUnit(&format, &unit, &precision);
    drawing.GetAngleUnit(&angle, &anglePrecision);
    form.SetUnits(view.IsMetric(), view.PaperValue(), view.WorldValue());
    form.SetLengthFormat(format, unit, precision);
    form.SetAngleFormat(angle, anglePrecision);
    form.SetFitToScreen(drawing.m_unitOption);
}

// The paper form's answer to the drawing and the view.
void ApplyPaperForm(const CPaperPag& form, CCadView& view, CDraw& drawing) {
    drawing.SetLinearUnit(form.LengthFormat(), form.LengthUnit(), form.LengthPrecision());
    drawing.SetAngleUnit(form.AngleUnit(), form.AnglePrecision());
    drawing.SetFitToScreen(form.FitToScreen());
    // The fit-to-screen choice goes to the view as well as to the drawing.
    view.ApplyPaperUnits(form.IsMetric(), form.PaperValue(), form.WorldValue(), form.FitToScreen());
}
} // namespace

// Frame, view and document are plain pointers that are not owned here; the view must still exist
// when the destructor runs.
CPageCommands::CPageCommands(CMainFrame* frame, CCadView* view, CCadDoc* doc)
    : m_frame(frame), m_view(view), m_doc(doc),
      m_print(std::make_unique<ViewPrint>(view, [doc] { doc->SetModifiedFlag(true); })),
      m_light(std::make_unique<CLightD>(frame)), m_camera(std::make_unique<CCameraDlg>(frame)) {
    // These dialogs have no exec result to wait for, so the repaint follows each notification.
    m_light->SetAfterNotify([this] { FullRepaint(); });
    m_camera->SetAfterNotify([this] { FullRepaint(); });
    m_view->SetCameraPickSink([this](const CVector& point) {
        // The drawing may have been replaced while the dialog stayed open, so the link is renewed
        // before the point is passed on.
        ObserveDrawing();
        m_camera->OnPick(point);
    });
    Register();
}

// The handlers and the pick sink capture this object or m_print, so they go before the members are
// destroyed. The print handlers have an owner key of their own and need a second call.
CPageCommands::~CPageCommands() {
    Commands().RemoveOwner(this);
    Commands().RemoveOwner(m_print.get());
    m_view->SetCameraPickSink(nullptr);
    // m_observed may point to a drawing that no longer exists, so it is only compared until it
    // proves to be the view's current one. Just the camera dialog is detached, as the light dialog
    // was never put on the drawing's list.
    if (m_observed != nullptr && m_observed == m_view->GetDrawing()) m_observed->Detach(m_camera.get());
}

// Links run both ways: each dialog notifies the drawing, and the drawing notifies the camera
// dialog. The dialogs' lists are emptied first, which drops a replaced drawing and prevents double
// entries; without a drawing they stay empty.
void CPageCommands::ObserveDrawing() {
    CDraw* drawing = m_view->GetDrawing();
    m_light->observers.clear();
    m_camera->observers.clear();
    if (drawing == nullptr) return;
    m_light->Attach(drawing);
    m_camera->Attach(drawing);
    // A drawing that New or Open replaced went with its observers.
    const std::vector<CObserver*>& listeners = drawing->observers;
    // This runs at each opening and each pick, often with the same drawing, so the camera dialog
    // is added only if it is not listed yet.
    if (std::find(listeners.begin(), listeners.end(), m_camera.get()) == listeners.end())
        drawing->Attach(m_camera.get());
    m_observed = drawing;
    m_light->SetOwner(m_view);
    m_camera->SetOwner(m_view);
}

void CPageCommands::Register() {
    CommandRegistry& commands = Commands();
    m_print->Register(commands, m_print.get());
    // The last argument, this, is the owner key by which the destructor removes the handlers.
    const auto add = [&](unsigned id, void (CPageCommands::*handler)()) {
        commands.AddHandler(CommandLevel::View, id, [this, handler] { (this->*handler)(); }, this);
    };
    add(kIdFilePageSetup, &CPageCommands::OnPageSetup);
    add(kIdWidthCustom, &CPageCommands::OnCustomWidth);
    add(kIdModifyTransparency, &CPageCommands::OnTransparency);
    add(kIdToolsSnap, &CPageCommands::OnSnapSettings);
    add(kIdModifyLuminosity, &CPageCommands::OnLight);
    add(kIdPaperAndGrid, &CPageCommands::OnPaperAndGrid);
    add(kIdViewCameraSetting, &CPageCommands::OnCameraSettings);
    commands.AddUpdateHandler(
        CommandLevel::View, kIdViewCameraSetting,
        [this](CommandUpdate& ui) { ui.SetRadio(m_view->GetTool() == ViewTool::CameraPick); }, this);
    // Transparency has something to change only with a selection.
    commands.AddUpdateHandler(
        CommandLevel::View, kIdModifyTransparency,
        [this](CommandUpdate& ui) {
            // Fetched anew at each update, since New or Open can replace the drawing after
            // registration.
            CDraw* drawing = m_view->GetDrawing();
            ui.Enable(drawing != nullptr && drawing->GetSelectedCount() > 0);
        },
        this);
}

// The drawing is marked dirty before the view is invalidated, so the paint that follows finds the
// mark set.
void CPageCommands::FullRepaint() {
    if (CDraw* drawing = m_view->GetDrawing()) drawing->m_dirty = true;
    m_view->InvalidateAll();
}

void CPageCommands::OnPageSetup() {
    CDraw* drawing = m_view->GetDrawing();
    if (drawing == nullptr) return;
    CPrintPageDlg dialog(drawing->m_pageSetup, IsDrawingWide(drawing), m_frame);
    // The paper size dialog opens from within this one and applies its values itself, so they stay
    // even if page setup is then cancelled.
    dialog.SetUnitsCallback([this] { OnPaperSize(); });
    if (dialog.exec() != QDialog::Accepted) return;
    // Accepting unchanged settings neither marks the document as modified nor repaints.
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

// The dialog works on the selection while it is open, so the selection and the hooks are attached
// before exec, and its result is not used.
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
    // The dialog started from the current settings, and cancelling it skips this call; dc keeps
    // the context alive for the raw pointer.
    drawing->ApplySnapSettings(dialog.Settings(), dc.get());
    FullRepaint();
}

// Links the dialog first, then loads the drawing's values and labels, and shows it last. show
// returns at once; raise brings forward a dialog that was already open.
void CPageCommands::OnLight() {
    CDraw* drawing = m_view->GetDrawing();
    if (drawing == nullptr) return;
    ObserveDrawing();
    int specular[2], ambient[3], diffuse[3];
    float position[3];
    drawing->GetLightSettings(specular, ambient, diffuse, position);
    m_light->SetValues(specular, ambient, diffuse, position);
    m_light->UpdateLabels();
    m_light->show();
    m_light->raise();
}

void CPageCommands::OnCameraSettings() {
    CDraw* drawing = m_view->GetDrawing();
    if (drawing == nullptr) return;
    ObserveDrawing();
    // Points picked with this tool reach the dialog through the sink set in the constructor.
    m_view->SetTool(ViewTool::CameraPick);
    float position[3], target[3], planes[2];
    int fieldOfView = 0;
    drawing->GetCameraSettings(position, target, planes, &fieldOfView);
    m_camera->SetValues(position, target, planes, fieldOfView);
    m_camera->PrepareShow();
    m_camera->show();
    m_camera->raise();
}

// Reached from the page setup dialog's units callback, not from a command of its own.
void CPageCommands::OnPaperSize() {
    CDraw* drawing = m_view->GetDrawing();
    if (drawing == nullptr) return;
    CCPaperSize dialog(m_frame);
    FillPaperForm(dialog.Form(), *m_view, *drawing);
    if (dialog.exec() != QDialog::Accepted) return;
    ApplyPaperForm(dialog.Form(), *m_view, *drawing);
}

void CPageCommands::OnPaperAndGrid() {
    CDraw* drawing = m_view->GetDrawing();
    if (drawing == nullptr) return;
    CPaperGridSheet sheet(m_frame);
    // The grid page shows the snap engine's grid, in whole units of at least 1.
    SnapSettings snap = drawing->GetSnapSettings();
    // Cuts fractions and limits the range: 2.7 gives 2, while 0.4, NaN and infinity give 1. The
    // cap, which turns 5e7 into 10000000, keeps the conversion to int defined.
    const auto whole = [](float v) { return std::isfinite(v) && v >= 1 ? int(std::min(v, 1e7f)) : 1; };
    sheet.Grid().SetGrid(snap.gridOn != 0, whole(snap.gridSpacingX), whole(snap.gridSpacingY));
    FillPaperForm(sheet.Paper(), *m_view, *drawing);
    if (sheet.exec() != QDialog::Accepted) return;
    // Only the three grid fields of the copy change; the other snap settings go back as they were
    // read.
    snap.gridOn = sheet.Grid().Shown() ? 1 : 0;
    snap.gridSpacingX = float(sheet.Grid().Horizontal());
    snap.gridSpacingY = float(sheet.Grid().Vertical());
    auto dc = m_view->GetPreparedDC();
    drawing->ApplySnapSettings(snap, dc.get());
    ApplyPaperForm(sheet.Paper(), *m_view, *drawing);
    m_doc->SetModifiedFlag(true);
    // Comes last so that one repaint shows both the new grid and the new paper units.
    FullRepaint();
}
