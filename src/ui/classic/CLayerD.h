#pragma once
// The classic layer bar (bar 201): a toolbar (195) of the layer commands
// over a one-column list (194) of the drawing's layers whose icons show each
// layer's state. The rows are the frame's layer list, which the drawing
// fills and updates; the bar shows them and edits them with its commands.
// Its command handler also serves the side panel and the agents, which
// select a row by name and send it a command whether the bar is shown or not.

#include <QDockWidget>
#include <functional>
#include <string>

class CDraw;
class LayerListControl;
class QListWidget;
class QListWidgetItem;

class CLayerD : public QDockWidget {
public:
    struct Host {
        std::function<CDraw*()> drawing;  // the active document's drawing, or null
        std::function<void()> redrawView; // a full redraw of the active view
    };
    CLayerD(LayerListControl& rows, Host host, QWidget* parent = nullptr);

    // The six commands kLayerBarAdd, kLayerBarDelete, kLayerBarCurrent (make
    // current), kLayerBarLock, kLayerBarUp and kLayerBarDown on the selected
    // row; true for those ids.
    bool OnCommand(unsigned id);
    // A double-click on the selected row: hidden and shown (a locked layer
    // between hidden and locked); the current layer's row stays.
    void OnDoubleClick();
    // Selects the row whose text is the name (none for an empty or unknown
    // name); -1 when there is none.
    int SelectRow(const std::string& name);
    int SelectedRow() const { return m_selected; }
    // The list shows the rows as they are now (only what changed).
    void Refresh();

    QListWidget* List() const { return m_list; }
    QWidget* Tools() const { return m_tools; }

private:
    void Add();
    void Delete(CDraw& drawing);
    void Move(CDraw& drawing, int step);
    void SetSelected(int row);

    LayerListControl& m_rows;
    Host m_host;
    QListWidget* m_list = nullptr;
    QWidget* m_tools = nullptr;
    int m_selected = -1;
    bool m_filling = false;
};
