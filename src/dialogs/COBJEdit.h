#pragma once
// "Properties" (dialog 220): a figure's author (edit 1055), description
// (1052, several lines), name (1053) and estimated cost (1057, a finite
// number of 0 or more; anything else keeps the dialog open with a message).
// Given a drawing and a figure, the list 1156 shows the constraints that
// involve the figure; a selected line shows its name in the edit 1157,
// "Rename" (1158) gives it the edit's trimmed text and "Delete" (1159) takes
// it out of the drawing with an undo entry. Either marks the drawing
// modified. Texts are the program's Windows-1252 strings.

#include <QDialog>
#include <string>

class CConstraint;
class CDraw;
class CFigure;
class QLineEdit;
class QListWidget;
class QPlainTextEdit;
class QPushButton;

class COBJEdit : public QDialog {
public:
    explicit COBJEdit(QWidget* parent = nullptr);

    void SetValues(const std::string& author, const std::string& description, const std::string& name,
                   double cost);
    // The constraint list's drawing and figure (both or neither); fills the list.
    void SetTarget(CDraw* drawing, CFigure* figure);

    std::string Author() const { return m_author; }
    std::string Description() const { return m_description; }
    std::string Name() const { return m_name; }
    double Cost() const { return m_cost; }

    // The constraint list again from the drawing; the line of keep, when it
    // is still there, selected.
    void FillConstraintList(const CConstraint* keep = nullptr);
    void done(int result) override;

private:
    // The constraint of the selected line when the drawing still holds it.
    CConstraint* SelectedConstraint() const;
    void OnSelectionChanged();
    void OnRename();
    void OnDelete();

    QLineEdit* m_authorEdit;
    QPlainTextEdit* m_descriptionEdit;
    QLineEdit* m_nameEdit;
    QLineEdit* m_costEdit;
    QListWidget* m_list;
    QLineEdit* m_labelEdit;
    QPushButton* m_rename;
    QPushButton* m_delete;
    CDraw* m_drawing = nullptr;
    CFigure* m_figure = nullptr;
    std::string m_author, m_description, m_name;
    double m_cost = 0.0;
};
