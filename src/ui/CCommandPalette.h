#pragma once
// The command palette (Ctrl+K, the top bar's search box, View > Search
// Commands): a small window over the frame, placed over the search box when
// the top bar shows one, in which any menu or rail command is found by
// typing part of its name or path and run with Enter or a double-click,
// exactly as its menu item would be, once the palette is gone. At most one
// is open; it closes on Esc and on a click or the focus going elsewhere.

#include <QFrame>
#include <string>
#include <vector>

class QLineEdit;
class QListWidget;

struct PaletteEntry {
    unsigned id = 0;
    std::string name;        // shown and searched (Windows-1252)
    std::string path;        // "View > Zoom", or the rail group's name
    std::string accelerator; // "Ctrl+O"; empty for rail commands
};

// Adds the commands of a menu (a QMenu or a QMenuBar) and its sub-menus in
// menu order: "&" and "..." leave the texts, the accelerator is the text
// after the tab, separators and ids seen before are skipped.
void CollectMenuEntries(const QWidget* menu, const std::string& path, std::vector<PaletteEntry>& entries);
// Adds the rail groups' commands that have no row yet and have a name.
void CollectRailEntries(std::vector<PaletteEntry>& entries);
// The rows that match the query, as indices: every blank-separated token
// (without case) is in the name or the path; those whose name begins with
// the first token first, each group in entry order.
std::vector<int> FilterPaletteEntries(const std::vector<PaletteEntry>& entries, const std::string& query);

class CCommandPalette : public QFrame {
public:
    static constexpr const char* kPlaceholder = "Type a command name (Enter runs it, Esc closes)";
    static constexpr const char* kNoMatch = "No command matches";

    // Opens the palette over the frame, or focuses the open one.
    static void Open(QWidget* frame);
    // The open palette, or null.
    static CCommandPalette* Current();

    const std::vector<PaletteEntry>& Entries() const { return m_entries; }
    const std::vector<int>& Visible() const { return m_visible; }
    QLineEdit* SearchEdit() const { return m_edit; }
    QListWidget* List() const { return m_list; }
    // Runs a visible row: the palette goes, then the command runs when it is
    // enabled at that moment. Rows outside the list do nothing.
    void RunSelected(int row);
    // Rebuilds the visible rows from the search text and fits the height.
    void Filter();
    // Closes without running anything.
    void Dismiss();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    explicit CCommandPalette(QWidget* frame);
    ~CCommandPalette() override;
    int T(double length) const;

    QWidget* m_owner = nullptr;
    QLineEdit* m_edit = nullptr;
    QListWidget* m_list = nullptr;
    int m_editTop = 0;
    float m_scale = 1.0f;
    std::vector<PaletteEntry> m_entries;
    std::vector<int> m_visible;
};
