#pragma once
// The small dialog in which the user chooses the library that new items go
// to and, when one item is added, the item's name. Its controls carry their
// ids as object names: the library box 1101 (a drop-down that takes a typed
// name), the item box 1102, the note 1103, the labels 1104 and 1105, Add (1)
// and Cancel (2). It is laid out in dialog units of its own font, 240 wide
// and 112 high (84 without the item name).

#include <QDialog>
#include <string>
#include <utility>
#include <vector>

class QComboBox;
class QLineEdit;
class QRect;

class CLibraryTargetDlg : public QDialog {
public:
    explicit CLibraryTargetDlg(QWidget* parent = nullptr);

    // Filled by the caller before DoModal; library and item are read after
    // IDOK (Windows-1252, trimmed).
    std::string title;
    std::string library;
    std::string item;
    bool askItemName = true;
    // The item name was made by the program and follows the chosen library
    // until the user types one of their own.
    bool autoItemName = false;
    std::vector<std::string> libraryNames;

    // Builds the controls from the fields above and runs the dialog: 1 (Add)
    // or 2 (Cancel, Escape, the close box). It can run again with the values
    // of the previous run.
    int DoModal();

    // Dialog units of the dialog's font to pixels.
    QRect DialogUnitsRect(int x, int y, int width, int height) const;
    // The height in dialog units: 112 with the item name, else 84.
    int HeightInDialogUnits() const { return askItemName ? 112 : 84; }

protected:
    void accept() override;

private:
    void BuildControls();
    void OnLibraryChanged(const QString& text);
    void OnItemEdited(const QString& text);
    // NextFreeItemName of the chosen library, each listed library's file read
    // once; a library not listed has no items yet.
    std::string ProposedItemName(const std::string& chosen);

    QComboBox* m_libraryBox = nullptr;
    QLineEdit* m_itemBox = nullptr;
    std::vector<std::pair<std::string, std::string>> m_proposals; // listed library, its next free name
};
