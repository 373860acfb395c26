#pragma once
// The paper and grid sheet (command 5107): a "Grid" page (template 117:
// "Show Grid" 1017, horizontal spacing 1000 from 1, vertical spacing 1001
// from 1 to 10000000) and the paper settings' form as its second page.

#include <QDialog>
#include <QWidget>

class CPaperPag;
class QCheckBox;
class QLineEdit;

class CGridPag : public QWidget {
public:
    CGridPag();
    void SetGrid(bool shown, int horizontal, int vertical);
    // False, with the range message shown, for a spacing out of its range.
    bool Read();
    bool Shown() const { return m_shown; }
    int Horizontal() const { return m_horizontal; }
    int Vertical() const { return m_vertical; }

private:
    QCheckBox* m_show;
    QLineEdit* m_horizontalEdit;
    QLineEdit* m_verticalEdit;
    bool m_shown = false;
    int m_horizontal = 0;
    int m_vertical = 0;
};

class CPaperGridSheet : public QDialog {
public:
    explicit CPaperGridSheet(QWidget* parent = nullptr);
    CGridPag& Grid() { return *m_grid; }
    CPaperPag& Paper() { return *m_paper; }
    int exec() override;
    void done(int result) override;

private:
    CGridPag* m_grid;
    CPaperPag* m_paper;
};
