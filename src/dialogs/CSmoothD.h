#pragma once
// "Smooth": the sample counts of the selected surfaces in u, v and w. The
// edits carry their ids as object names (U 1067, V 1068, W 1002, each
// starting at -1, which keeps a count), with OK 1 and Cancel 2. OK takes
// whole numbers the check accepts; otherwise the dialog says why and stays
// open.

#include <QDialog>

#include <functional>
#include <string>

class QLineEdit;

class CSmoothD : public QDialog {
public:
    // Why the counts cannot be taken, or empty when they can.
    using Check = std::function<std::string(int u, int v, int w)>;
    explicit CSmoothD(QWidget* parent = nullptr, Check check = {});

    int U() const { return m_u; }
    int V() const { return m_v; }
    int W() const { return m_w; }

    void done(int result) override;

private:
    QLineEdit* m_uEdit = nullptr;
    QLineEdit* m_vEdit = nullptr;
    QLineEdit* m_wEdit = nullptr;
    Check m_check;
    int m_u = -1;
    int m_v = -1;
    int m_w = -1;
};
