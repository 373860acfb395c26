#pragma once
// "Thickness/Cap": what the surface commands ask before they build. The
// controls carry their ids as object names: thickness 1066, "Top" 1095,
// "Bottom" 1018, the extrusion length 1101 with its label 1100 (both shown
// only when asked for), OK 1 and Cancel 2.

#include <QDialog>

class QCheckBox;
class QLabel;
class QLineEdit;

class CThickD : public QDialog {
public:
    explicit CThickD(QWidget* parent = nullptr, bool showExtrusion = false);

    float Thickness() const { return m_thickness; }
    float ExtrusionLength() const { return m_length; }
    bool Top() const;
    bool Bottom() const;

    void done(int result) override;

private:
    QLineEdit* m_thicknessEdit = nullptr;
    QLineEdit* m_lengthEdit = nullptr;
    QLabel* m_lengthLabel = nullptr;
    QCheckBox* m_top = nullptr;
    QCheckBox* m_bottom = nullptr;
    bool m_showExtrusion = false;
    float m_thickness = 0.0f;
    float m_length = 0.0f;
};
