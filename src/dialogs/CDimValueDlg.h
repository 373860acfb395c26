#pragma once
// "Dimension Value": the value a dimension should read (Edit Value). The
// edit is control 1000, OK 1 and Cancel 2 (object names). A value that is
// not a number above 0 keeps the dialog open with a message.

#include <QDialog>

class QLineEdit;

class CDimValueDlg : public QDialog {
public:
    CDimValueDlg(double value, QWidget* parent = nullptr);
    double Value() const { return m_value; }
    void done(int result) override;

private:
    QLineEdit* m_edit = nullptr;
    double m_value = 0;
};
