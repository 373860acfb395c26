#pragma once
// "Chamfer/Fillet Length" (dialog 107): the radius of the Fillet tool or the
// length of the Chamfer tool, a whole number in the edit 1030 after "Enter
// Length:". No buttons: Enter closes it with OK, Escape with Cancel; a text
// that is no whole number keeps it open with a message.

#include <QDialog>

class QLineEdit;

class CChamfD : public QDialog {
public:
    explicit CChamfD(int length, QWidget* parent = nullptr);
    int Length() const { return m_length; }
    void done(int result) override;

private:
    QLineEdit* m_edit;
    int m_length = 0;
};
