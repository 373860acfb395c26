#pragma once
// "Add Pin": the name of a pin the Add Pin tool puts on a block. The controls
// carry their ids as object names: the name edit 1000, OK 1 and Cancel 2.

#include <QDialog>
#include <string>

class QLineEdit;

class CPinNameDlg : public QDialog {
public:
    explicit CPinNameDlg(const std::string& name, QWidget* parent = nullptr);

    // The name as typed (Windows-1252).
    std::string Name() const;

private:
    QLineEdit* m_nameEdit = nullptr;
};
