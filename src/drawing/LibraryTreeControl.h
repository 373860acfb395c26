#pragma once
// The tree that shows the block libraries (the library bar's tree control):
// three roots, a node per library under "Local Blocks" and an item per block
// under each node. The drawing fills and edits it through this interface; the
// bar implements it. The drawing never owns a tree: the bar tells the drawing
// (CDraw::ForgetLibraryTree) before its tree goes away.
//
// Entries are named by handles the tree hands out; 0 names none (and, as a
// parent, the top level). A handle stays valid until its entry is deleted.

#include <cstdint>
#include <string>
#include <vector>

// The images of an entry: roots and library nodes 0 (1 when selected), items 2.
enum LibraryTreeImage {
    kLibraryImageNode = 0,
    kLibraryImageNodeSelected = 1,
    kLibraryImageItem = 2,
};

inline constexpr char kInMemoryBlocksRoot[] = "In Memory Blocks";
inline constexpr char kLocalBlocksRoot[] = "Local Blocks";
inline constexpr char kRemoteBlocksRoot[] = "Remote Blocks";

using LibraryTreeItem = std::uintptr_t;

class LibraryTreeControl {
public:
    virtual ~LibraryTreeControl() = default;
    // Appends an entry at the end of the parent's children (0: a root); 0
    // when the tree refuses it.
    virtual LibraryTreeItem InsertItem(LibraryTreeItem parent, const std::string& text, int image,
                                       int selectedImage) = 0;
    // The first child of the entry (0: the first root), the next sibling and
    // the parent; 0 when there is none.
    virtual LibraryTreeItem FirstChild(LibraryTreeItem item) const = 0;
    virtual LibraryTreeItem NextSibling(LibraryTreeItem item) const = 0;
    virtual LibraryTreeItem Parent(LibraryTreeItem item) const = 0;
    virtual std::string ItemText(LibraryTreeItem item) const = 0;
    virtual int ItemImage(LibraryTreeItem item) const = 0;
    // Deletes the entry with everything under it.
    virtual void DeleteItem(LibraryTreeItem item) = 0;
    virtual void DeleteAllItems() = 0;
    virtual LibraryTreeItem SelectedItem() const = 0;
    virtual void SelectItem(LibraryTreeItem item) = 0;
};

// The libraries a tree lists, in tree order: every entry with at least one
// child that has no children of its own (a leaf), with those leaves' texts.
struct LibraryListing {
    std::string name;
    std::vector<std::string> items;
};
std::vector<LibraryListing> ListLibraries(const LibraryTreeControl* tree);
// The names of ListLibraries; empty without a tree.
std::vector<std::string> GetLibraryNames(const LibraryTreeControl* tree);
// The items of the first library of exactly that name; empty when none.
std::vector<std::string> GetLibraryItems(const LibraryTreeControl* tree, const std::string& library);
