/*
 * Shows the layer rows in a list widget and carries out commands on the selected row. A button
 * press goes to OnCommand, which gets the drawing from the host, refreshes the list, checks the
 * selection and hands over to the drawing or to a helper. Refresh copies the rows into the widget,
 * and m_selected, not the widget's own current row, is the selection the commands use. Rows and
 * the drawing's layers are matched by name, so a change to one side must be made to the other as
 * well.
 */
#include "ui/classic/CLayerD.h"

#include "dialogs/CLayerad.h"
#include "drawing/CDraw.h"
#include "drawing/LayerListControl.h"
#include "platform/commands/control_ids.h"
#include "platform/format.h"
#include "platform/message_box.h"
#include "platform/text.h"

#include <QListWidget>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>
#include <QHBoxLayout>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

QString ToQt(const std::string& cp1252) { return QString::fromStdU16String(Cp1252ToUtf16(cp1252)); }

// Text made only of blanks gives an empty string, which Add treats as no name.
std::string Trimmed(const std::string& text) {
    const char* blanks = " \t\r\n";
    const std::size_t first = text.find_first_not_of(blanks);
    if (first == std::string::npos) return {};
    // For " ab " the first kept index is 1 and the last is 2, so the length is 2 - 1 + 1 = 2.
    return text.substr(first, text.find_last_not_of(blanks) - first + 1);
}

// The 16-pixel pictures of bitmaps 215 (row states) and 217 (the toolbar).
QPixmap Picture(void (*draw)(QPainter&)) {
    QPixmap pixmap(16, 16);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    draw(p);
    return pixmap;
}

void Eye(QPainter& p, QColor colour) {
    QPainterPath eye;
    eye.moveTo(1.5, 8);
    eye.quadTo(8, 1.5, 14.5, 8);
    // A quadratic curve passes only halfway to its control point, so the lids reach y 4.75 and
    // 11.25, not 1.5 and 14.5.
    eye.quadTo(8, 14.5, 1.5, 8);
    p.setPen(QPen(colour, 1.3));
    p.setBrush(Qt::NoBrush);
    p.drawPath(eye);
    p.setBrush(colour);
    p.drawEllipse(QPointF(8, 8), 2.2, 2.2);
}

void Padlock(QPainter& p) {
    p.setPen(QPen(QColor(90, 90, 90), 1.4));
    p.setBrush(Qt::NoBrush);
    // Qt counts arc angles in sixteenths of a degree, anticlockwise from three o'clock, so this is
    // the upper half of the ellipse.
    p.drawArc(QRectF(4.5, 2, 7, 8), 0, 180 * 16);
    p.setBrush(QColor(200, 150, 30));
    p.drawRect(QRectF(3, 7, 10, 7.5));
}

QIcon RowIcon(int image) {
    switch (image) {
    case kLayerRowHidden:
        return QIcon(Picture([](QPainter& p) {
            Eye(p, QColor(160, 160, 160));
            p.setPen(QPen(QColor(200, 40, 40), 1.6));
            p.drawLine(QPointF(2, 14), QPointF(14, 2));
        }));
    case kLayerRowCurrent:
        return QIcon(Picture([](QPainter& p) {
            p.setPen(QPen(QColor(20, 130, 40), 2.2));
            p.drawLine(QPointF(2.5, 8.5), QPointF(6.5, 12.5));
            p.drawLine(QPointF(6.5, 12.5), QPointF(13.5, 3.5));
        }));
    case kLayerRowLocked:
        return QIcon(Picture(Padlock));
    // An image number without a case of its own also gets the plain eye.
    default:
        return QIcon(Picture([](QPainter& p) { Eye(p, QColor(40, 40, 40)); }));
    }
}

QIcon ToolIcon(unsigned id) {
    switch (id) {
    case kLayerBarAdd:
        return QIcon(Picture([](QPainter& p) {
            p.setPen(QPen(QColor(20, 110, 200), 2.2));
            p.drawLine(QPointF(8, 2.5), QPointF(8, 13.5));
            p.drawLine(QPointF(2.5, 8), QPointF(13.5, 8));
        }));
    case kLayerBarCurrent:
        return RowIcon(kLayerRowCurrent);
    case kLayerBarLock:
        return RowIcon(kLayerRowLocked);
    case kLayerBarDelete:
        return QIcon(Picture([](QPainter& p) {
            p.setPen(QPen(QColor(200, 40, 40), 2.2));
            p.drawLine(QPointF(3, 3), QPointF(13, 13));
            p.drawLine(QPointF(13, 3), QPointF(3, 13));
        }));
    default: { // up or down: a triangle
        const bool up = id == kLayerBarUp;
        QPixmap pixmap(16, 16);
        pixmap.fill(Qt::transparent);
        QPainter p(&pixmap);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(60, 60, 60));
        // The tip and the base swap sides: up has its tip at y 3 over a base at 12, down has its
        // tip at 13 under a base at 4.
        const QPointF tri[3] = {{8, up ? 3.0 : 13.0}, {2.5, up ? 12.0 : 4.0}, {13.5, up ? 12.0 : 4.0}};
        p.drawPolygon(tri, 3);
        // Painting ends before the icon takes its copy of the pixmap.
        p.end();
        return QIcon(pixmap);
    }
    }
}

void NoLayerSelected() { ShowMessageBox("No Layer selected"); }

} // namespace

// The row list is held by reference and must outlive the bar. The host's functions may be empty;
// OnCommand and OnDoubleClick test them before use.
CLayerD::CLayerD(LayerListControl& rows, Host host, QWidget* parent)
    : QDockWidget(parent), m_rows(rows), m_host(std::move(host)) {
    setObjectName(QString::number(kDockLayerBar));
    setWindowTitle("Layer");
    setAllowedAreas(Qt::LeftDockWidgetArea | Qt::RightDockWidgetArea);
    auto* body = new QWidget(this);
    auto* layout = new QVBoxLayout(body);
    layout->setContentsMargins(4, 4, 4, 4);
    // The bar's own buttons (their pictures are the bar's, not command icons).
    m_tools = new QWidget(body);
    m_tools->setObjectName(QString::number(kLayerBarTools));
    auto* row = new QHBoxLayout(m_tools);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(1);
    static const struct {
        unsigned id;
        const char* tip;
    } kButtons[] = {{kLayerBarAdd, "Add Layer"},   {kLayerBarCurrent, "Make Current"},
                    {kLayerBarLock, "Lock Layer"}, {kLayerBarDelete, "Delete Layer"},
                    {kLayerBarUp, "Move Up"},      {kLayerBarDown, "Move Down"}};
    for (const auto& button : kButtons) {
        auto* tool = new QToolButton(m_tools);
        tool->setObjectName(QString::number(button.id));
        tool->setIcon(ToolIcon(button.id));
        tool->setIconSize(QSize(16, 16));
        tool->setToolTip(button.tip);
        tool->setAutoRaise(true);
        // The slot runs long after the loop has ended, so it captures its own copy of the id.
        const unsigned id = button.id;
        connect(tool, &QToolButton::clicked, this, [this, id] { OnCommand(id); });
        row->addWidget(tool);
    }
    row->addStretch(1);
    layout->addWidget(m_tools);
    m_list = new QListWidget(body);
    m_list->setObjectName(QString::number(kLayerBarList));
    m_list->setSelectionMode(QAbstractItemView::SingleSelection);
    m_list->setIconSize(QSize(16, 16));
    layout->addWidget(m_list);
    setWidget(body);
    connect(m_list, &QListWidget::currentRowChanged, this, [this](int row) {
        // Row changes that Refresh causes itself are ignored. Without this test, removing or
        // adding items could move the widget's current row and overwrite m_selected in the middle
        // of a refill.
        if (!m_filling) m_selected = row;
    });
    connect(m_list, &QListWidget::itemDoubleClicked, this, [this](QListWidgetItem*) { OnDoubleClick(); });
    Refresh();
}

// Reuses the existing items and touches only those whose text or image differs. Surplus items are
// deleted from the end, and takeItem hands over ownership, hence the delete.
void CLayerD::Refresh() {
    m_filling = true;
    const int rows = m_rows.GetItemCount();
    while (m_list->count() > rows) delete m_list->takeItem(m_list->count() - 1);
    for (int row = 0; row < rows; ++row) {
        const QString text = ToQt(m_rows.GetItemText(row));
        const int image = m_rows.GetItemImage(row);
        QListWidgetItem* item = m_list->item(row);
        if (!item) {
            item = new QListWidgetItem(m_list);
            // The item remembers the image it shows. -1 stands for none yet, so the comparison
            // below differs and the first icon is set.
            item->setData(Qt::UserRole, -1);
        }
        if (item->text() != text) item->setText(text);
        if (item->data(Qt::UserRole).toInt() != image) {
            item->setData(Qt::UserRole, image);
            item->setIcon(RowIcon(image));
        }
    }
    // A selection beyond the last row is dropped, not moved to a neighbour. The widget is then
    // brought into line while m_filling is still set, so the slot does not answer.
    if (m_selected >= rows) m_selected = -1;
    if (m_list->currentRow() != m_selected) m_list->setCurrentRow(m_selected);
    m_filling = false;
}

void CLayerD::SetSelected(int row) {
    // Stored before the refresh, because Refresh pushes m_selected to the widget and turns an
    // index past the end into -1.
    m_selected = row;
    Refresh();
}

// The comparison is exact and the first matching row wins. A failed search also clears the earlier
// selection, and the list takes the focus only when a row was found.
int CLayerD::SelectRow(const std::string& name) {
    int found = -1;
    if (!name.empty())
        for (int row = 0; row < m_rows.GetItemCount() && found < 0; ++row)
            if (m_rows.GetItemText(row) == name) found = row;
    SetSelected(found);
    if (found >= 0) m_list->setFocus(Qt::OtherFocusReason);
    return found;
}

// The result tells whether the id belongs to this bar, not whether anything was changed: a missing
// drawing or selection still gives true.
bool CLayerD::OnCommand(unsigned id) {
    if (id != kLayerBarAdd && id != kLayerBarDelete && id != kLayerBarCurrent && id != kLayerBarLock &&
        id != kLayerBarUp && id != kLayerBarDown)
        return false;
    CDraw* drawing = m_host.drawing ? m_host.drawing() : nullptr;
    if (!drawing) return true;
    // The rows may have changed since the last command, so the selection is brought up to date
    // before it is tested.
    Refresh();
    // Adding needs no selected row, so it comes before the selection test. Add does its own
    // refresh and redraw, and only after a layer was really added.
    if (id == kLayerBarAdd) {
        Add();
        return true;
    }
    if (m_selected < 0 || m_selected >= m_rows.GetItemCount()) {
        NoLayerSelected();
        return true;
    }
    const std::string name = m_rows.GetItemText(m_selected);
    switch (id) {
    case kLayerBarDelete:
        Delete(*drawing);
        break;
    case kLayerBarCurrent:
        drawing->SetCurrentLayer(&m_rows, name);
        break;
    case kLayerBarLock:
        drawing->LockLayer(&m_rows, name);
        break;
    case kLayerBarUp:
        Move(*drawing, -1);
        break;
    default:
        Move(*drawing, 1);
        break;
    }
    // Delete and Move may return without a change; the refresh and the redraw follow all the same.
    Refresh();
    if (m_host.redrawView) m_host.redrawView();
    return true;
}

void CLayerD::Add() {
    // OnCommand has already found a drawing before it calls here, so the host function is used
    // without a test.
    CDraw* drawing = m_host.drawing();
    CLayerad dialog(window());
    const bool ok = dialog.exec() == QDialog::Accepted;
    const std::string name = ok ? Trimmed(dialog.Name()) : std::string();
    if (name.empty()) {
        ShowMessageBox("Enter Layer Label");
        return;
    }
    // Names must stay unique, because rows, commands and the drawing all find a layer by its name.
    if (drawing->HasLayer(name)) {
        ShowMessageBox(Format("A layer named '%s' already exists.", name.c_str()));
        return;
    }
    drawing->AddLayerToList(&m_rows, name);
    // The new row goes in above the selected one, so index 2 becomes 3. With nothing selected, -1
    // stays as it is.
    if (m_selected >= 0) ++m_selected; // the selection stays on its layer
    Refresh();
    if (m_host.redrawView) m_host.redrawView();
}

void CLayerD::Delete(CDraw& drawing) {
    const int row = m_selected;
    const std::string name = m_rows.GetItemText(row);
    const int figures = drawing.CountFiguresOnLayer(name);
    // The last layer is never deleted, and nothing is asked.
    if (m_rows.GetItemCount() < 2) return;
    // An empty layer is deleted without a question, as if Yes had been answered.
    int answer = kAnswerYes;
    if (figures > 0) {
        // The first row that is not being deleted: row 1 when row 0 goes, otherwise row 0. This
        // name is only shown in the question; DeleteLayer is not told it and has to settle on the
        // same layer.
        const std::string receiver = m_rows.GetItemText(row == 0 ? 1 : 0);
        answer = ShowMessageBox(Format("Layer '%s' has %d object(s).\n\nYes: delete them with the layer\nNo: move "
                                       "them to the layer '%s'\nCancel: keep the layer",
                                       name.c_str(), figures, receiver.c_str()),
                                kMessageBoxYesNoCancel);
    }
    if (answer == kAnswerCancel) return;
    // True deletes the figures with the layer, false keeps them. The row goes only when the
    // drawing reports success, so list and drawing stay in step.
    if (drawing.DeleteLayer(name, answer == kAnswerYes)) {
        m_rows.DeleteItem(row);
        m_selected = -1;
    }
}

// Swaps the selected row with its neighbour, step -1 being up and 1 down. At either end of the
// list nothing happens.
void CLayerD::Move(CDraw& drawing, int step) {
    const int row = m_selected, other = row + step;
    if (other < 0 || other >= m_rows.GetItemCount()) return;
    // Both rows are read before either is written, or the first write would destroy the
    // neighbour's text. The image travels with the name, so each layer keeps its state icon.
    const std::string text = m_rows.GetItemText(row), otherText = m_rows.GetItemText(other);
    const int image = m_rows.GetItemImage(row), otherImage = m_rows.GetItemImage(other);
    m_rows.SetItemText(other, text);
    m_rows.SetItemImage(other, image);
    m_rows.SetItemText(row, otherText);
    m_rows.SetItemImage(row, otherImage);
    if (step < 0)
        drawing.MoveLayerUp(text);
    else
        drawing.MoveLayerDown(text);
    m_selected = other; // the selection follows the moved layer
}

// Works on m_selected, which the first click of the double-click has already set through
// currentRowChanged.
void CLayerD::OnDoubleClick() {
    Refresh();
    CDraw* drawing = m_host.drawing ? m_host.drawing() : nullptr;
    if (m_selected < 0 || m_selected >= m_rows.GetItemCount()) {
        NoLayerSelected();
        return;
    }
    if (!drawing) return;
    const int image = m_rows.GetItemImage(m_selected);
    if (image == kLayerRowCurrent) return;
    const std::string name = m_rows.GetItemText(m_selected);
    bool locked = false;
    // The image of a hidden row cannot show that the layer is locked too, so the lock is read from
    // the drawing.
    for (const LayerRecord& layer : drawing->GetLayers())
        if (layer.name == name) locked = layer.locked;
    // A locked layer's row keeps its mark: hidden and locked, never plain shown.
    const int next = image == kLayerRowHidden ? (locked ? kLayerRowLocked : kLayerRowShown) : kLayerRowHidden;
    // The drawing gets only the name here, not the row list as with SetCurrentLayer and LockLayer,
    // so the row's image is set by hand.
    drawing->ToggleLayerHidden(name);
    m_rows.SetItemImage(m_selected, next);
    Refresh();
    if (m_host.redrawView) m_host.redrawView();
}
