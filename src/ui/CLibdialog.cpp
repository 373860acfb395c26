/*
 * Shows the libraries and their blocks as a tree in a dock, with an Add and a Delete button above
 * it, and lets a block be dragged out. Callers work with LibraryTreeItem handles and Windows-1252
 * text, which the tree turns into Qt items and strings at its border. Handle 0 means no item, but
 * in InsertItem and FirstChild it stands for the level above the roots. The buttons change nothing
 * themselves: they pass their command id to m_classic.
 */
#include "ui/CLibdialog.h"

#include "platform/commands/control_ids.h"
#include "platform/text.h"
#include "ui/UiTheme.h"
#include "view/CCadView.h"

#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QMimeData>
#include <QStyle>
#include <QHBoxLayout>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// Both image numbers are stored with the item, so its icon can be switched either way whenever the
// current item changes.
constexpr int kImageRole = Qt::UserRole + 1;
constexpr int kSelectedImageRole = Qt::UserRole + 2;

QString ToQt(const std::string& cp1252) { return QString::fromStdU16String(Cp1252ToUtf16(cp1252)); }
std::string FromQt(const QString& text) { return Utf16ToCp1252(text.toStdU16String()); }

QIcon ImageIcon(int image) {
    QStyle* style = QApplication::style();
    switch (image) {
    case kLibraryImageNodeSelected: return style->standardIcon(QStyle::SP_DirOpenIcon);
    case kLibraryImageItem: return style->standardIcon(QStyle::SP_FileIcon);
    default: return style->standardIcon(QStyle::SP_DirIcon);
    }
}

// A COLORREF holds red in its lowest byte, while a style sheet wants red first: 0x00C08040 becomes
// "#4080c0". Each part is padded to two digits, as a shorter string would not be the same colour.
QString Colour(COLORREF c) {
    return QStringLiteral("#%1%2%3")
        .arg(c & 0xFF, 2, 16, QLatin1Char('0'))
        .arg((c >> 8) & 0xFF, 2, 16, QLatin1Char('0'))
        .arg((c >> 16) & 0xFF, 2, 16, QLatin1Char('0'));
}

} // namespace

// ---- The tree ----------------------------------------------------------------------

LibraryTreeWidget::LibraryTreeWidget(QWidget* parent) : QTreeWidget(parent) {
    setObjectName(QString::number(kLibraryBarTree));
    setHeaderHidden(true);
    setColumnCount(1);
    setRootIsDecorated(true);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setDragEnabled(true);
    // Blocks can leave the tree, but nothing can be dropped on it.
    setDragDropMode(QAbstractItemView::DragOnly);
    setDefaultDropAction(Qt::CopyAction);
    // Puts the plain icon back on the item left and the selected icon on the new one. Either can
    // be null, as the former is at the first selection.
    connect(this, &QTreeWidget::currentItemChanged, this, [](QTreeWidgetItem* now, QTreeWidgetItem* before) {
        if (before) before->setIcon(0, ImageIcon(before->data(0, kImageRole).toInt()));
        if (now) now->setIcon(0, ImageIcon(now->data(0, kSelectedImageRole).toInt()));
    });
}

LibraryTreeItem LibraryTreeWidget::InsertItem(LibraryTreeItem parent, const std::string& text, int image,
                                              int selectedImage) {
    auto* item = new QTreeWidgetItem;
    item->setText(0, ToQt(text));
    item->setData(0, kImageRole, image);
    item->setData(0, kSelectedImageRole, selectedImage);
    item->setIcon(0, ImageIcon(image));
    // The flags are built from nothing because a new QTreeWidgetItem can be dragged and dropped on
    // by default; only items with the block image may be dragged.
    Qt::ItemFlags flags = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
    if (image == kLibraryImageItem) flags |= Qt::ItemIsDragEnabled;
    item->setFlags(flags);
    if (parent == 0) {
        addTopLevelItem(item);
        // Must follow addTopLevelItem: expanding has no effect on an item that is in no tree yet.
        item->setExpanded(true); // the roots show their libraries
    } else
        ItemOf(parent)->addChild(item);
    return HandleOf(item);
}

// Handle 0 gives the first root, so a walk over the whole tree starts with FirstChild(0) and goes
// on with NextSibling until that returns 0.
LibraryTreeItem LibraryTreeWidget::FirstChild(LibraryTreeItem item) const {
    if (item == 0) return topLevelItemCount() > 0 ? HandleOf(topLevelItem(0)) : 0;
    QTreeWidgetItem* node = ItemOf(item);
    return node->childCount() > 0 ? HandleOf(node->child(0)) : 0;
}

LibraryTreeItem LibraryTreeWidget::NextSibling(LibraryTreeItem item) const {
    if (item == 0) return 0;
    QTreeWidgetItem* node = ItemOf(item);
    // A root has no parent item, so its position is looked up in the tree itself. Among three
    // siblings, index 1 leads to index 2, and index 2 gives 0.
    if (QTreeWidgetItem* parent = node->parent()) {
        const int at = parent->indexOfChild(node);
        return at + 1 < parent->childCount() ? HandleOf(parent->child(at + 1)) : 0;
    }
    const int at = indexOfTopLevelItem(node);
    return at >= 0 && at + 1 < topLevelItemCount() ? HandleOf(topLevelItem(at + 1)) : 0;
}

LibraryTreeItem LibraryTreeWidget::Parent(LibraryTreeItem item) const {
    return item == 0 ? 0 : HandleOf(ItemOf(item)->parent());
}

std::string LibraryTreeWidget::ItemText(LibraryTreeItem item) const {
    return item == 0 ? std::string() : FromQt(ItemOf(item)->text(0));
}

// Gives the plain image even while the item is current and shows its selected one; -1 means no
// item.
int LibraryTreeWidget::ItemImage(LibraryTreeItem item) const {
    return item == 0 ? -1 : ItemOf(item)->data(0, kImageRole).toInt();
}

// The item's destructor takes it out of the tree and deletes its children too, so handles to any
// of them must not be used afterwards.
void LibraryTreeWidget::DeleteItem(LibraryTreeItem item) { delete ItemOf(item); }

LibraryTreeItem LibraryTreeWidget::SelectedItem() const { return HandleOf(currentItem()); }

// In single selection mode making an item current also selects it, and the change signal switches
// the icons.
void LibraryTreeWidget::SelectItem(LibraryTreeItem item) { setCurrentItem(ItemOf(item)); }

QStringList LibraryTreeWidget::mimeTypes() const { return {QString::fromLatin1(kBlockMimeType)}; }

QMimeData* LibraryTreeWidget::mimeData(const QList<QTreeWidgetItem*>& items) const {
    // A block: an item without children under a library node.
    if (items.size() != 1 || items.front() == nullptr) return nullptr;
    QTreeWidgetItem* item = items.front();
    // A root has no library name to send, and an item with children is no block. With null
    // returned, Qt starts no drag.
    if (item->childCount() > 0 || item->parent() == nullptr) return nullptr;
    auto* data = new QMimeData;
    // The library is the parent's text: "Bolt" under "Fasteners" is encoded as that pair, library
    // first.
    data->setData(QString::fromLatin1(kBlockMimeType),
                  QByteArray::fromStdString(EncodeBlockDrag(FromQt(item->parent()->text(0)), FromQt(item->text(0)))));
    return data;
}

// ---- The bar -----------------------------------------------------------------------

CLibdialog::CLibdialog(QWidget* parent) : QDockWidget(parent) {
    setObjectName(QString::number(kDockLibraryBar));
    setWindowTitle(QStringLiteral("Library"));
    setAllowedAreas(Qt::LeftDockWidgetArea | Qt::RightDockWidgetArea);
    auto* body = new QWidget(this);
    auto* layout = new QVBoxLayout(body);
    layout->setContentsMargins(6, 2, 6, 6);
    layout->setSpacing(3);
    // A plain strip, not a toolbar: its two buttons are the bar's own
    // commands, with text and without the program's command icons.
    m_strip = new QWidget(body);
    m_strip->setObjectName(QString::number(kLibraryBarStrip));
    auto* row = new QHBoxLayout(m_strip);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(2);
    const struct {
        unsigned id;
        const char* text;
        const char* tip;
    } commands[] = {{kLibraryBarAdd, "Add", "Add the highlighted blocks to the selected library"},
                    {kLibraryBarDelete, "Delete", "Delete the selected block from its library"}};
    for (const auto& command : commands) {
        auto* action = new QAction(QString::fromLatin1(command.text), m_strip);
        action->setObjectName(QString::number(command.id));
        auto* button = new QToolButton(m_strip);
        button->setDefaultAction(action);
        row->addWidget(button);
        // The button follows later changes of its default action, so it shows this tip although
        // the action was set before.
        action->setToolTip(QString::fromLatin1(command.tip));
        // The lambda needs its own copy, as the commands array is gone once the constructor
        // returns.
        const unsigned id = command.id;
        connect(action, &QAction::triggered, this, [this, id] {
            // The handler is looked up at each click, so it can be set after construction; until
            // then the buttons do nothing.
            if (m_classic) m_classic(id);
        });
    }
    auto* label = new QLabel(QStringLiteral("Predefined Library"), body);
    m_tree = new LibraryTreeWidget(body);
    row->addStretch(1);
    layout->addWidget(m_strip);
    layout->addWidget(label);
    layout->addWidget(m_tree, 1);
    setWidget(body);
    // Needs the body already in place, since ApplyTheme styles widget().
    ApplyTheme();
}

// The sheet is set on the body and reaches the strip, label and tree below it. Its colours are
// fixed when it is built, so a theme change shows only after another call. The QTreeWidget rule
// must follow the QWidget rule: both weigh the same, and the later one decides the tree's
// background.
void CLibdialog::ApplyTheme() {
    const UiTheme& theme = GetUiTheme();
    widget()->setStyleSheet(QStringLiteral("QWidget { background: %1; color: %2; } "
                                           "QTreeWidget { background: %3; border: 1px solid %4; } "
                                           "QTreeWidget::item:selected { background: %5; color: %2; }")
                                .arg(Colour(theme.window), Colour(theme.text), Colour(theme.surface),
                                     Colour(theme.border), Colour(theme.accentBack)));
}
