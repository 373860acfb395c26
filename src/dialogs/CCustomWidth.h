#pragma once
// "Custom Width" (dialog 110): the line width of the selection, edit 1000
// "Enter Width". No buttons: Enter closes it with OK, Escape with Cancel. A
// width that is not a finite number of 0 or more keeps it open.

#include <QDialog>

class QLineEdit;

class CCustomWidth : public QDialog {
public:
    explicit CCustomWidth(QWidget* parent = nullptr);
    double Width() const { return m_width; }
    void done(int result) override;

private:
    QLineEdit* m_edit;
    double m_width = 0.0;
};
