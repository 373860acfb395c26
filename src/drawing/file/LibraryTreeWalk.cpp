#include "drawing/LibraryTreeControl.h"

#include <algorithm>

namespace {

// The children of an entry (0: the roots) that have children of their own,
// pushed so that the first is taken first.
void PushBranches(const LibraryTreeControl& tree, LibraryTreeItem parent, std::vector<LibraryTreeItem>& pending) {
    const std::size_t start = pending.size();
    for (LibraryTreeItem child = tree.FirstChild(parent); child != 0; child = tree.NextSibling(child))
        if (parent == 0 || tree.FirstChild(child) != 0) pending.push_back(child);
    std::reverse(pending.begin() + std::ptrdiff_t(start), pending.end());
}

} // namespace

std::vector<LibraryListing> ListLibraries(const LibraryTreeControl* tree) {
    std::vector<LibraryListing> libraries;
    if (tree == nullptr) return libraries;
    // Depth first in tree order, without recursion: a deep tree cannot
    // exhaust the stack.
    std::vector<LibraryTreeItem> pending;
    PushBranches(*tree, 0, pending);
    while (!pending.empty()) {
        const LibraryTreeItem item = pending.back();
        pending.pop_back();
        LibraryListing listing;
        for (LibraryTreeItem child = tree->FirstChild(item); child != 0; child = tree->NextSibling(child))
            if (tree->FirstChild(child) == 0) listing.items.push_back(tree->ItemText(child));
        if (!listing.items.empty()) {
            listing.name = tree->ItemText(item);
            libraries.push_back(std::move(listing));
        }
        PushBranches(*tree, item, pending);
    }
    return libraries;
}

std::vector<std::string> GetLibraryNames(const LibraryTreeControl* tree) {
    std::vector<std::string> names;
    for (LibraryListing& library : ListLibraries(tree))
        names.push_back(std::move(library.name));
    return names;
}

std::vector<std::string> GetLibraryItems(const LibraryTreeControl* tree, const std::string& library) {
    for (LibraryListing& listing : ListLibraries(tree))
        if (listing.name == library) return std::move(listing.items);
    return {};
}
