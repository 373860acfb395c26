/*
 * Keeps a library tree in memory behind the tree control interface, so code that drives a tree can
 * run without a window. An item handle is the address of its node, and handle 0 stands for the
 * invisible top. Nodes own their children, so a handle is good until its entry or one above it is
 * deleted.
 */
#pragma once
// A library tree whose entries are plain data, for the drawing's tests and
// the benchmarks.

#include <memory>
#include <string>
#include <vector>

#include "drawing/LibraryTreeControl.h"

struct FakeLibraryTree : LibraryTreeControl {
    struct Node {
        std::string text;
        int image = 0;
        // Null for entries directly under the top, so that Parent gives 0 for them and never a
        // handle to the top node.
        Node* parent = nullptr;
        // Held through pointers, because handles are node addresses and must stay the same when
        // the vector grows.
        std::vector<std::unique_ptr<Node>> children;
    };
    Node top;
    Node* selected = nullptr;

    static Node* N(LibraryTreeItem item) { return reinterpret_cast<Node*>(item); }
    static LibraryTreeItem H(Node* node) { return reinterpret_cast<LibraryTreeItem>(node); }
    // Handle 0 would cast to a null pointer, so it is turned into the top node here.
    Node* Of(LibraryTreeItem item) { return item == 0 ? &top : N(item); }
    const Node* Of(LibraryTreeItem item) const { return item == 0 ? &top : N(item); }

    // New entries go to the end of the parent's children; the last argument is ignored.
    LibraryTreeItem InsertItem(LibraryTreeItem parent, const std::string& text, int image, int) override {
        Node* owner = Of(parent);
        auto node = std::make_unique<Node>();
        node->text = text;
        node->image = image;
        node->parent = parent == 0 ? nullptr : owner;
        owner->children.push_back(std::move(node));
        return H(owner->children.back().get());
    }
    LibraryTreeItem FirstChild(LibraryTreeItem item) const override {
        const Node* node = Of(item);
        return node->children.empty() ? 0 : H(node->children.front().get());
    }
    LibraryTreeItem NextSibling(LibraryTreeItem item) const override {
        if (item == 0) return 0;
        const Node* owner = N(item)->parent ? N(item)->parent : &top;
        // Stopping one short of the end keeps i + 1 in range, so the last child falls through to
        // 0. Of three children, index 1 yields index 2.
        for (std::size_t i = 0; i + 1 < owner->children.size(); ++i)
            if (owner->children[i].get() == N(item)) return H(owner->children[i + 1].get());
        return 0;
    }
    LibraryTreeItem Parent(LibraryTreeItem item) const override { return item == 0 ? 0 : H(N(item)->parent); }
    std::string ItemText(LibraryTreeItem item) const override { return item == 0 ? "" : N(item)->text; }
    int ItemImage(LibraryTreeItem item) const override { return item == 0 ? -1 : N(item)->image; }
    void DeleteItem(LibraryTreeItem item) override {
        // The item must be a real entry: handle 0 has no node to read a parent from.
        Node* owner = N(item)->parent ? N(item)->parent : &top;
        for (auto it = owner->children.begin(); it != owner->children.end(); ++it)
            if (it->get() == N(item)) {
                if (selected == N(item)) selected = nullptr;
                owner->children.erase(it);
                // Erasing makes the iterator invalid, so the loop must not go on.
                return;
            }
    }
    void DeleteAllItems() override {
        top.children.clear();
        selected = nullptr;
    }
    LibraryTreeItem SelectedItem() const override { return H(selected); }
    void SelectItem(LibraryTreeItem item) override { selected = N(item); }

    // The texts of the entry's children.
    std::vector<std::string> Texts(LibraryTreeItem item) const {
        std::vector<std::string> out;
        for (const auto& child : Of(item)->children)
            out.push_back(child->text);
        return out;
    }
    // The child of the entry with the text; 0 when none.
    LibraryTreeItem Find(LibraryTreeItem item, const std::string& text) const {
        // Looks at direct children only, and the first of several equal texts wins.
        for (const auto& child : Of(item)->children)
            if (child->text == text) return H(child.get());
        return 0;
    }
};
