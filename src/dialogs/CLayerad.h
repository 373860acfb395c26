#pragma once
// "Add Layer" (dialog 219): the name of a new layer. The controls carry
// their ids as object names: the name edit 1049, OK 1 and Cancel 2. The
// name is read as typed; the layer bar trims and checks it.

#include <QDialog>
#include <string>

class QLineEdit;

class CLayerad : public QDialog {
public:
    explicit CLayerad(QWidget* parent = nullptr);
    // The name as typed (Windows-1252).
    std::string Name() const;

private:
    QLineEdit* m_nameEdit = nullptr;
};
