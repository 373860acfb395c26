#pragma once
// "Transparency" (dialog 235): a slider 1058 and its value 1060, 0 to 100,
// opening at 100. Every slider move tells the observers "Transparency" with
// the opacity (position / 100) at once; OK and Cancel only close it, so the
// last position stays applied. Typing in the edit tells nobody.

#include "geometry/CSubject.h"

#include <QDialog>
#include <functional>

class QLineEdit;
class QSlider;

class CTransDlg : public QDialog, public CSubject {
public:
    explicit CTransDlg(QWidget* parent = nullptr);

    // beforeFirst runs once, before the first move is told (the opener's
    // undo step); after runs after every move (the opener's repaint).
    void SetMoveHooks(std::function<void()> beforeFirst, std::function<void()> after);
    int Value() const { return m_value; }

private:
    void OnSliderMoved(int position);

    QSlider* m_slider;
    QLineEdit* m_edit;
    int m_value = 100;
    bool m_moved = false;
    std::function<void()> m_beforeFirst;
    std::function<void()> m_after;
};
