#pragma once
// The base of the docked modern bars: a widget that owns a list of items
// (command buttons and text chips), paints itself through one back buffer in
// the current theme, tracks the hot and the pressed item, shows command names
// as tool tips and the command's prompt on the message line while an item is
// hot, runs a clicked item's command through the frame, and takes part in
// the frame's idle update pass so that an item is enabled and checked exactly
// as the menu item of the same id. A bar supplies its layout, its own
// painting and, optionally, clickable zones that are not items (extra zone z
// shows as 1000 + z in the hot and pressed indices).

#include "platform/screen_types.h"

#include <QImage>
#include <QWidget>
#include <string>
#include <vector>

class CommandRegistry;
class QMainWindow;
class QPainter;

struct UiBarItem {
    unsigned id = 0; // 0: a separator or placeholder, never hit, updated or painted by the base
    CRect rect;      // client pixels
    bool enabled = true;
    bool checked = false;
    std::string label; // empty: an icon button; else a text chip (Windows-1252)
};

// Applies an update handler's answer to one item and notes a change.
class CBarCmdUI {
public:
    explicit CBarCmdUI(UiBarItem* item) : m_item(item) {}
    void Enable(bool on);
    void SetCheck(int check); // 2 (indeterminate) counts as checked
    void SetRadio(bool on) { SetCheck(on ? 1 : 0); }
    void SetText(const std::string&) {}

    UiBarItem* m_item = nullptr;
    bool m_changed = false;
};

class CUiBarBase : public QWidget {
public:
    explicit CUiBarBase(QWidget* parent = nullptr);
    ~CUiBarBase() override;

    // The thickness across the docking side (the length along it is free).
    virtual QSize CalcFixedLayout() const = 0;
    // Refills m_items and the bar's own zones from the client size and scale.
    virtual void Layout() = 0;
    // The bar's own parts, on the back buffer after the theme's window fill.
    virtual void PaintBackground(QPainter& dc) = 0;
    virtual int HitTestExtra(int x, int y) const;
    virtual void OnExtraClick(int zone);
    // The idle update pass: asks the registry for every item and repaints once
    // when one changed; true then.
    virtual bool OnUpdateCmdUI(const CommandRegistry& registry);

    float GetDpiScale() const;
    int Scale(double length) const;
    // The first item with an id whose rectangle holds the point, or -1.
    int HitTest(int x, int y) const;
    void PaintItem(QPainter& dc, const UiBarItem& item, int index);
    // Fills every separator item (id 0, not empty) in the theme's border colour.
    void PaintSeparators(QPainter& dc) const;
    // The tool tip of an item: its command's name (a chip without one, its label).
    std::string ItemTip(int index) const;

    // The picture last shown on the screen, and how many paints made it.
    const QImage& PresentedImage() const { return m_presented; }
    int PaintCount() const { return m_paints; }

    // The fixed thickness; a length of 0x7FFF or more (stretch along the
    // docking side) asks for no length, so the frame's size decides it.
    QSize sizeHint() const override { return DockedSize(200); }
    QSize minimumSizeHint() const override { return DockedSize(0); }

    std::vector<UiBarItem> m_items;
    int m_hot = -1;
    int m_pressed = -1;
    bool m_trackingLeave = false;

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    bool event(QEvent* event) override;

private:
    void SetHot(int hot);
    QSize DockedSize(int stretchLength) const;

    QImage m_back;
    QImage m_presented;
    int m_paints = 0;
};

enum class UiBarSide { Top, Bottom, Left, Right };
// Docks the bar, fixed, on its side of the frame inside the bars docked there
// before it (bars created earlier stay outermost). The bar and its dock carry
// the control id as their names, by which the saved layout keeps them.
bool CreateUiBar(CUiBarBase& bar, QMainWindow& frame, UiBarSide side, unsigned controlId);
// Docks any widget so, fixed and without a line of its own; returns its dock.
QWidget* DockFixedWidget(QWidget& widget, QMainWindow& frame, UiBarSide side, unsigned controlId);
