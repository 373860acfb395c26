#pragma once
// The view's page and settings commands that run the program's dialogs:
// printing, Page Setup, units and grid, snap settings, the custom line width,
// transparency, and the light and camera dialogs. Registered at the view
// level by the application at start-up; they leave with this object.

#include <memory>

class CCadDoc;
class CCameraDlg;
class CLightD;
class CSubject;
class CCadView;
class CMainFrame;
class ViewPrint;

class CPageCommands {
public:
    CPageCommands(CMainFrame* frame, CCadView* view, CCadDoc* doc);
    ~CPageCommands();
    CPageCommands(const CPageCommands&) = delete;
    CPageCommands& operator=(const CPageCommands&) = delete;

    ViewPrint& Print() { return *m_print; }

    void OnPageSetup();
    void OnCustomWidth();
    void OnTransparency();
    void OnSnapSettings();
    void OnLight();
    // The units and scale dialog ("Units and dimensions..." of Page Setup).
    void OnPaperSize();
    void OnPaperAndGrid();
    void OnCameraSettings();
    CLightD* LightDialog() const { return m_light.get(); }
    CCameraDlg* CameraDialog() const { return m_camera.get(); }

    // The drawing observes both dialogs and the camera dialog it; called
    // when the dialogs are shown and when the document's drawing changes.
    void ObserveDrawing();

private:
    void Register();
    void FullRepaint();

    CMainFrame* m_frame;
    CCadView* m_view;
    CCadDoc* m_doc;
    std::unique_ptr<ViewPrint> m_print;
    std::unique_ptr<CLightD> m_light;
    std::unique_ptr<CCameraDlg> m_camera;
    CSubject* m_observed = nullptr; // the drawing the camera dialog listens to
};
