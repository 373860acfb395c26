#pragma once
// "Camera" (dialog 253), modeless: the camera's position, target, far and
// near planes and field of view. A change of any edit or of the slider
// tells the observers "Camera" at once; the dialog also hears "Camera" from
// the drawing and shows what the camera took. With the camera tool, the
// first click sets the position and the second the target, which moves the
// camera.

#include "geometry/CObserver.h"
#include "geometry/CSubject.h"
#include "geometry/CVector.h"

#include <QDialog>
#include <functional>

class QLabel;
class QLineEdit;
class QSlider;

class CCameraDlg : public QDialog, public CSubject, public CObserver {
public:
    explicit CCameraDlg(QWidget* parent = nullptr);

    // The fields, as CDraw::GetCameraSettings gives them.
    void SetValues(const float position[3], const float target[3], const float planes[2], int fieldOfView);
    // The slider's range 1 .. 180 and the fields pushed to the controls.
    void PrepareShow();
    // A click of the camera tool: the target while the pick state is set,
    // else the position; then the state flips, and the second click tells
    // the observers.
    void OnPick(const CVector& point);
    bool IsPickingTarget() const { return m_pickTarget; }
    void NotifyCamera();
    // "Camera" from the drawing: the fields and the controls follow.
    void Update(const std::string& name, void* data) override;
    void SetAfterNotify(std::function<void()> after) { m_after = std::move(after); }

    float m_position[3] = {0, 0, 0};
    float m_target[3] = {0, 0, 0};
    float m_far = 0, m_near = 0;
    int m_fieldOfView = 0;

private:
    void ReadControls();
    void PushFields();

    QLineEdit* m_edits[8]; // position x y z, target x y z, far, near
    QSlider* m_slider;
    QLabel* m_label;
    bool m_pickTarget = false;
    bool m_pushing = false;
    std::function<void()> m_after;
};
