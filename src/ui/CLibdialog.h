#pragma once
// The library bar: "Predefined Library" over the tree of block libraries
// (control 1019) that the drawing fills, in a dock widget (bar 200) at the
// right. Items are dragged from the tree onto the view, which inserts them
// where they are dropped. The bar's strip (195) offers the classic library
// commands kLibraryBarAdd (add the highlighted blocks to the selected
// library) and kLibraryBarDelete (delete the selected item from its library);
// the frame carries them out.

#include "drawing/LibraryTreeControl.h"

#include <QDockWidget>
#include <QTreeWidget>
#include <functional>


// The tree control: a QTreeWidget that the drawing fills through
// LibraryTreeControl. Handles are the items' addresses; each item keeps its
// image number. Dragging an item (image 2) carries its library and name.
class LibraryTreeWidget : public QTreeWidget, public LibraryTreeControl {
    Q_OBJECT
public:
    explicit LibraryTreeWidget(QWidget* parent = nullptr);

    LibraryTreeItem InsertItem(LibraryTreeItem parent, const std::string& text, int image,
                               int selectedImage) override;
    LibraryTreeItem FirstChild(LibraryTreeItem item) const override;
    LibraryTreeItem NextSibling(LibraryTreeItem item) const override;
    LibraryTreeItem Parent(LibraryTreeItem item) const override;
    std::string ItemText(LibraryTreeItem item) const override;
    int ItemImage(LibraryTreeItem item) const override;
    void DeleteItem(LibraryTreeItem item) override;
    void DeleteAllItems() override { clear(); }
    LibraryTreeItem SelectedItem() const override;
    void SelectItem(LibraryTreeItem item) override;

    static QTreeWidgetItem* ItemOf(LibraryTreeItem item) { return reinterpret_cast<QTreeWidgetItem*>(item); }
    static LibraryTreeItem HandleOf(QTreeWidgetItem* item) { return reinterpret_cast<LibraryTreeItem>(item); }

protected:
    QMimeData* mimeData(const QList<QTreeWidgetItem*>& items) const override;
    QStringList mimeTypes() const override;
    // Items are only ever copied out: a drag that ended as a move would take
    // the item out of the tree.
    Qt::DropActions supportedDropActions() const override { return Qt::CopyAction; }
};

class CLibdialog : public QDockWidget {
    Q_OBJECT
public:
    explicit CLibdialog(QWidget* parent = nullptr);

    LibraryTreeWidget* Tree() const { return m_tree; }
    // The strip (195) with the buttons of kLibraryBarAdd and kLibraryBarDelete.
    QWidget* Strip() const { return m_strip; }
    // What the strip's two commands do (the frame's handler).
    void SetClassicCommandHandler(std::function<void(unsigned)> handler) { m_classic = std::move(handler); }
    // The theme's colours again (after a switch).
    void ApplyTheme();

private:
    LibraryTreeWidget* m_tree = nullptr;
    QWidget* m_strip = nullptr;
    std::function<void(unsigned)> m_classic;
};
