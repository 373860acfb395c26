/*
 * Asks for a target library and, when wanted, an item name, in a window laid out by hand in dialog
 * units. DoModal rebuilds the controls from the object's fields, so these must be set before it is
 * called. While the item name is still automatic, changing the library replaces it with a fresh
 * proposal; the user's first own edit ends that. Accepting writes the checked names back into the
 * same fields.
 */
#include "dialogs/CLibraryTargetDlg.h"

#include "dialogs/DialogButtons.h"
#include "drawing/NameCompare.h"
#include "platform/commands/control_ids.h"
#include "platform/message_box.h"
#include "ui/UiText.h"
#include "ui/panel/PanelLibraries.h"

#include <QComboBox>
#include <QFontMetrics>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <algorithm>

namespace {
constexpr int kWidthInDialogUnits = 240;
} // namespace

CLibraryTargetDlg::CLibraryTargetDlg(QWidget* parent) : QDialog(parent) {
    setWindowTitle(QStringLiteral("Library"));
    QFont font(QStringLiteral("Segoe UI"));
    font.setPointSize(9);
    setFont(font);
}

QRect CLibraryTargetDlg::DialogUnitsRect(int x, int y, int width, int height) const {
    // The dialog's base units: the average width of the letters and the
    // height of its font, as the dialog template's units count them.
    const QFontMetrics metrics(font());
    const int letters =
        metrics.horizontalAdvance(QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz"));
    // Halves the average width of an upper and lower case pair, rounding up: 364 pixels for the 52
    // letters give 14, then 15 / 2 = 7.
    const int baseX = std::max(1, (letters / 26 + 1) / 2);
    const int baseY = std::max(1, metrics.height());
    const auto px = [&](int units) { return units * baseX / 4; };
    const auto py = [&](int units) { return units * baseY / 8; };
    // Both edges are scaled and then subtracted, so rounding leaves no gaps between neighbours.
    // With baseY 15, y 58 and height 10 give edges 108 and 127, a height of 19, where scaling 10
    // alone gives 18.
    return QRect(px(x), py(y), px(x + width) - px(x), py(y + height) - py(y));
}

// Takes direct children only: deleting one also deletes what is inside it, and a recursive list
// would still hold those pointers.
void CLibraryTargetDlg::BuildControls() {
    // The controls of the previous run go; the fields hold what it left.
    for (QWidget* child : findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly))
        delete child;
    // Cleared because their widgets are gone; m_itemBox stays null when no item name is asked for,
    // which the other methods test.
    m_libraryBox = nullptr;
    m_itemBox = nullptr;
    setWindowTitle(UiQt(title));
    const int h = HeightInDialogUnits();
    setFixedSize(DialogUnitsRect(0, 0, kWidthInDialogUnits, h).size());

    auto* libraryLabel = Named(new QLabel(QStringLiteral("Library (pick one, or type a new name):"), this),
                               kLibraryTargetLibraryLabel);
    libraryLabel->setGeometry(DialogUnitsRect(10, 8, 220, 10));
    m_libraryBox = Named(new QComboBox(this), kLibraryTargetLibrary);
    m_libraryBox->setEditable(true);
    // Without this, Enter in the box would add the typed text to the list.
    m_libraryBox->setInsertPolicy(QComboBox::NoInsert);
    // The box's closed height; its list drops below it.
    const QRect box = DialogUnitsRect(10, 19, 220, 120);
    m_libraryBox->setGeometry(box.x(), box.y(), box.width(), m_libraryBox->sizeHint().height());
    auto* note =
        Named(new QLabel(QStringLiteral("Saved in your own library folder; the libraries that come with "
                                        "OrvoCAD are not changed."),
                         this),
              kLibraryTargetNote);
    note->setWordWrap(true);
    note->setGeometry(DialogUnitsRect(10, 36, 220, 18));
    if (askItemName) {
        auto* itemLabel = Named(new QLabel(QStringLiteral("Item name:"), this), kLibraryTargetItemLabel);
        itemLabel->setGeometry(DialogUnitsRect(10, 58, 220, 10));
        m_itemBox = Named(new QLineEdit(this), kLibraryTargetItem);
        m_itemBox->setGeometry(DialogUnitsRect(10, 69, 220, 13));
    }
    auto* add = Named(new QPushButton(QStringLiteral("Add"), this), kControlOk);
    add->setGeometry(DialogUnitsRect(120, h - 22, 52, 15));
    add->setDefault(true);
    add->setAutoDefault(true);
    auto* cancel = Named(new QPushButton(QStringLiteral("Cancel"), this), kControlCancel);
    cancel->setGeometry(DialogUnitsRect(178, h - 22, 52, 15));
    cancel->setAutoDefault(false);
    connect(add, &QPushButton::clicked, this, &QDialog::accept);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);

    for (const std::string& name : libraryNames)
        m_libraryBox->addItem(UiQt(name));
    // MatchFixedString ignores case, so a listed library appears in its listed spelling; another
    // name is put in as typed text.
    const int found = m_libraryBox->findText(UiQt(library), Qt::MatchFixedString);
    if (found >= 0)
        m_libraryBox->setCurrentIndex(found);
    else
        m_libraryBox->setEditText(UiQt(library));
    if (m_itemBox)
        m_itemBox->setText(UiQt(item));
    // Connected after the fields are filled, so that filling them does not count as the user's
    // change.
    connect(m_libraryBox, &QComboBox::currentTextChanged, this, &CLibraryTargetDlg::OnLibraryChanged);
    if (m_itemBox)
        connect(m_itemBox, &QLineEdit::textChanged, this, &CLibraryTargetDlg::OnItemEdited);

    if (!m_itemBox || autoItemName) {
        m_libraryBox->setFocus(Qt::OtherFocusReason);
        m_libraryBox->lineEdit()->selectAll();
    } else {
        m_itemBox->setFocus(Qt::OtherFocusReason);
        m_itemBox->selectAll();
    }
}

int CLibraryTargetDlg::DoModal() {
    BuildControls();
    return exec() == QDialog::Accepted ? kControlOk : kControlCancel;
}

void CLibraryTargetDlg::OnLibraryChanged(const QString& text) {
    if (!m_itemBox || !autoItemName)
        return;
    const std::string chosen = TrimBlanks(UiCp1252(text));
    if (chosen.empty() || UiCp1252(m_itemBox->text()) != item)
        return;
    // The item field must change before the edit does: setText runs OnItemEdited, which takes a
    // text unlike item for the user's own and would end the automatic naming.
    item = ProposedItemName(chosen);
    m_itemBox->setText(UiQt(item));
}

std::string CLibraryTargetDlg::ProposedItemName(const std::string& chosen) {
    // The box changes with every key typed: only a listed library has a file
    // to read, and each is read once while the dialog is open.
    const auto listed = std::find_if(libraryNames.begin(), libraryNames.end(),
                                     [&](const std::string& name) { return EqualNoCase(name, chosen); });
    // A name that is not listed gets its proposal from an empty list, without reading a file.
    if (listed == libraryNames.end())
        return NextFreeItemName(std::vector<std::string>());
    for (const auto& [name, proposal] : m_proposals)
        if (name == *listed)
            return proposal;
    // Stored under the listed spelling, so the same name typed in another case finds it again.
    m_proposals.emplace_back(*listed, NextFreeItemName(*listed));
    return m_proposals.back().second;
}

void CLibraryTargetDlg::OnItemEdited(const QString& text) {
    // A name of the user's own: later library changes leave it alone.
    if (autoItemName && UiCp1252(text) != item)
        autoItemName = false;
}

// Both names are checked before either field is written, and a refusal returns before
// QDialog::accept, so the dialog stays open with the focus in the field to correct.
void CLibraryTargetDlg::accept() {
    const std::string chosen = m_libraryBox ? TrimBlanks(UiCp1252(m_libraryBox->currentText())) : std::string();
    if (IsRefusedTargetLibrary(chosen)) {
        ShowMessageBox("Type a library name (without \\ / : * ? \" < > |).", kMessageBoxOk, title,
                       kMessageBoxIconWarning);
        if (m_libraryBox)
            m_libraryBox->setFocus(Qt::OtherFocusReason);
        return;
    }
    // Stays empty when no item name is asked for, and item is then emptied too.
    std::string name;
    if (askItemName) {
        name = m_itemBox ? TrimBlanks(UiCp1252(m_itemBox->text())) : std::string();
        if (name.empty()) {
            ShowMessageBox("Type a name for the item.", kMessageBoxOk, title, kMessageBoxIconWarning);
            if (m_itemBox)
                m_itemBox->setFocus(Qt::OtherFocusReason);
            return;
        }
    }
    library = chosen;
    item = name;
    QDialog::accept();
}
