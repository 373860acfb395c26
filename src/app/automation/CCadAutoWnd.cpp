/*
 * Drives the main window and its view, which are looked up through AutoObjects on each call that
 * needs them.
 */
#include "app/automation/CCadAutoWnd.h"

#include "app/CMainFrame.h"
#include "app/automation/CCadAutoCamera.h"
#include "drawing/CDraw.h"
#include "view/CCadView.h"

bool CCadAutoWnd::Visible() const {
    CMainFrame* frame = Objects().Frame();
    return frame != nullptr && frame->isVisible();
}

void CCadAutoWnd::SetVisible(bool visible) {
    CMainFrame* frame = Objects().Frame();
    if (frame == nullptr) return;
    // The first update comes before the window is shown, and runs on a call that hides it too.
    if (CCadView* view = Objects().View(); view != nullptr && !view->IsInitialised()) view->OnInitialUpdate();
    if (visible)
        frame->showMaximized();
    else
        frame->hide();
}

CCadAutoObject* CCadAutoWnd::Camera() {
    return Objects().Make<CCadAutoCamera>();
}

void CCadAutoWnd::Refresh() {
    CCadView* view = Objects().View();
    if (view == nullptr) return;
    // Marked before the invalidation, so the repaint that follows finds the flag set.
    if (CDraw* drawing = Objects().Drawing()) drawing->m_dirty = true;
    view->InvalidateAll();
}
