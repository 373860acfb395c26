#pragma once
// "Cap": which ends of the selected surfaces to close and how. The controls
// carry their ids as object names: "Top" 1097, "Bottom" 1096, the method's
// radio buttons "Grid" 1098 and "Polygon" 1099, OK 1 and Cancel 2. Both
// check boxes start cleared; the method is Grid until "Polygon" is clicked.

#include <QDialog>

class QCheckBox;
class QRadioButton;

class CDlgCap : public QDialog {
public:
    explicit CDlgCap(QWidget* parent = nullptr);

    bool Top() const;
    bool Bottom() const;
    // 1 for Grid, 0 for Polygon.
    int Method() const { return m_method; }

private:
    QCheckBox* m_top = nullptr;
    QCheckBox* m_bottom = nullptr;
    QRadioButton* m_grid = nullptr;
    QRadioButton* m_polygon = nullptr;
    int m_method = 1;
};
