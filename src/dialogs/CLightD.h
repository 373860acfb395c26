#pragma once
// "Light" (dialog 252), modeless: the light's specular intensity and
// glossiness, ambient and diffuse colours (sliders 0 to 255) and position.
// Every slider move and every change of a position edit tells the
// observers "Light" at once; OK and Cancel only hide it.

#include "geometry/CSubject.h"

#include <QDialog>
#include <functional>

class QLabel;
class QLineEdit;
class QSlider;

class CLightD : public QDialog, public CSubject {
public:
    explicit CLightD(QWidget* parent = nullptr);

    // The fields, as CDraw::GetLightSettings gives them; shown by UpdateLabels.
    void SetValues(const int specular[2], const int ambient[3], const int diffuse[3], const float position[3]);
    // The value labels, the swatches and the controls from the fields.
    void UpdateLabels();
    // Runs after every notification (the view's repaint).
    void SetAfterNotify(std::function<void()> after) { m_after = std::move(after); }

    int m_specular[2] = {0, 0};
    int m_ambient[3] = {0, 0, 0};
    int m_diffuse[3] = {0, 0, 0};
    float m_position[3] = {0, 0, 0};

private:
    void ReadControls();
    void PushFields();
    void Notify();
    void OnSlider();

    QSlider* m_sliders[8];   // intensity, glossiness, ambient r g b, diffuse r g b
    QLabel* m_labels[8];
    QLineEdit* m_edits[3];
    QLabel* m_swatches[3];   // specular, ambient, diffuse
    std::function<void()> m_after;
};
