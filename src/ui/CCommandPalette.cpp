/*
 * Gathers the frame's menu and rail commands into one table, narrows it by the typed words and
 * runs the chosen command by its id. The constructor fills m_entries once; Filter then turns the
 * edit's text into m_visible, which holds indices into m_entries. The list has one empty item per
 * index, so a list row leads through m_visible to its entry for both drawing and running. g_open
 * marks the live palette, and the event filter acts only while it points at this object.
 * RunSelected takes the id, dismisses the palette and leaves the command to a queued call.
 */
#include "ui/CCommandPalette.h"

#include "platform/commands/command_ids.h"
#include "platform/commands/commands.h"
#include "platform/commands/control_ids.h"
#include "ui/CModernBar.h"
#include "ui/CommandIcons.h"
#include "ui/CommandNames.h"
#include "ui/UiFrame.h"
#include "ui/UiPaint.h"
#include "ui/UiText.h"
#include "ui/UiTheme.h"

#include <QApplication>
#include <QFontMetrics>
#include <QKeyEvent>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPainter>
#include <QPointer>
#include <QStyledItemDelegate>
#include <QTimer>
#include <algorithm>
#include <cctype>
#include <cmath>
#include <unordered_set>

namespace {

// Set by the constructor; cleared by Dismiss, or by the destructor when the frame deletes its
// child palette without a Dismiss.
CCommandPalette* g_open = nullptr;

bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\v' || c == '\f'; }

// The cast to unsigned char matters: std::tolower is undefined for the negative values a signed
// char gives to letters above 127.
std::string Lower(std::string text) {
    for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return text;
}

// The command id is the action's object name read as a decimal number. A name that is no number
// gives 0, which Collect takes as no command.
unsigned ActionIdOf(const QAction* action) {
    bool ok = false;
    const unsigned id = action->objectName().toUInt(&ok);
    return ok ? id : 0;
}

// Walks the menu depth first with one seen set for all levels, so a command found in two menus
// keeps its first place and path. Under "&View" and "&Zoom", an item "Zoom &In...\tCtrl+I" becomes
// the name "Zoom In", the path "View > Zoom" and the accelerator "Ctrl+I".
void Collect(const QWidget* menu, const std::string& path, std::vector<PaletteEntry>& entries,
             std::unordered_set<unsigned>& seen) {
    for (const QAction* action : menu->actions()) {
        if (action->isSeparator()) continue;
        std::string text = UiCp1252(action->text().left(255));
        std::string accelerator;
        // The accelerator is split off before the clean-up below, which therefore touches the name
        // alone.
        if (const std::size_t tab = text.find('\t'); tab != std::string::npos) {
            accelerator = TrimBlanks(std::string_view(text).substr(tab + 1));
            text.erase(tab);
        }
        text.erase(std::remove(text.begin(), text.end(), '&'), text.end());
        for (std::size_t at; (at = text.find("...")) != std::string::npos;) text.erase(at, 3);
        text = TrimBlanks(text);
        // A sub-menu gets no row of its own; its text only extends the path of the items below it.
        if (const QMenu* sub = action->menu()) {
            Collect(sub, path.empty() ? text : path + " > " + text, entries, seen);
            continue;
        }
        const unsigned id = ActionIdOf(action);
        // The insert comes last in the test, so an item without text does not use up its id and a
        // later item with text can still supply the row.
        if (id == 0 || text.empty() || !seen.insert(id).second) continue;
        entries.push_back(PaletteEntry{id, text, path, accelerator});
    }
}

// Draws the rows from the entries; the list holds empty items only.
class PaletteRows : public QStyledItemDelegate {
public:
    // The palette is also the QObject parent, because a view does not take ownership of its
    // delegate.
    explicit PaletteRows(CCommandPalette& palette) : QStyledItemDelegate(&palette), m_palette(palette) {}

    // The height must stay equal to rowHeight in Filter, which sizes the list to whole rows.
    QSize sizeHint(const QStyleOptionViewItem&, const QModelIndex&) const override {
        return QSize(10, int(34 * GetDpiScale(&m_palette)));
    }

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override {
        const int row = index.row();
        // Filter replaces m_visible before it rebuilds the items, so the row is checked against
        // the vector, not the model.
        if (row < 0 || row >= int(m_palette.Visible().size())) return;
        const PaletteEntry& entry = m_palette.Entries()[std::size_t(m_palette.Visible()[std::size_t(row)])];
        const UiTheme& t = GetUiTheme();
        const float s = GetDpiScale(&m_palette);
        auto T = [s](double n) { return int(n * s); };
        const QRect r = option.rect;
        const bool selected = option.state & QStyle::State_Selected;
        painter->save();
        painter->fillRect(r, ToGdiColor(selected ? t.accentBack : t.surface));
        // A command that cannot run now shows in the border colour.
        const bool enabled = CommandEnabled(entry.id);
        const int icon = T(18);
        const int iconLeft = r.left() + T(10);
        painter->setRenderHint(QPainter::Antialiasing, true);
        PaintCommandIcon(*painter, entry.id, QRectF(iconLeft, r.center().y() - icon / 2, icon, icon),
                         selected ? t.accent : t.textMuted, 0.9f * s, true);
        const int left = iconLeft + icon + T(10);
        // QRect::right() is the last pixel inside, hence the + 1 to get the edge.
        const int right = r.right() + 1 - T(10);
        const QFont& nameFont = GetUiFont(s, 10, false);
        const QFont& smallFont = GetUiFont(s, 8, false);
        painter->setFont(nameFont);
        painter->setPen(ToGdiColor(enabled ? t.text : t.border));
        const QString name = UiQt(entry.name);
        const int nameWidth = QFontMetrics(nameFont).horizontalAdvance(name);
        painter->drawText(QRect(left, r.top(), right - left, r.height()), Qt::AlignLeft | Qt::AlignVCenter, name);
        painter->setFont(smallFont);
        painter->setPen(ToGdiColor(enabled ? t.textMuted : t.border));
        const QFontMetrics small(smallFont);
        // The accelerator's width and a gap are kept free at the right so that the path ends
        // before it. At scale 1, in a row 500 wide starting at 0, a name of 100 puts pathLeft at
        // 38 + 100 + 10 = 148; keys of 40 put pathRight at 490 - 52 = 438, so the path is elided
        // to 290.
        int reserved = 0;
        if (!entry.accelerator.empty()) {
            const QString keys = UiQt(entry.accelerator);
            painter->drawText(QRect(left, r.top(), right - left, r.height()), Qt::AlignRight | Qt::AlignVCenter, keys);
            reserved = small.horizontalAdvance(keys) + T(12);
        }
        const int pathLeft = left + nameWidth + T(10);
        const int pathRight = right - reserved;
        // A long name can use up the row; the path is then left out.
        if (pathRight > pathLeft)
            painter->drawText(QRect(pathLeft, r.top(), pathRight - pathLeft, r.height()), Qt::AlignLeft | Qt::AlignVCenter,
                              small.elidedText(UiQt(entry.path), Qt::ElideRight, pathRight - pathLeft));
        painter->restore();
    }

private:
    CCommandPalette& m_palette;
};

} // namespace

// Ids already in entries count as seen, so calls for several menus can fill the same vector
// without doubling a command.
void CollectMenuEntries(const QWidget* menu, const std::string& path, std::vector<PaletteEntry>& entries) {
    if (menu == nullptr) return;
    std::unordered_set<unsigned> seen;
    for (const PaletteEntry& entry : entries) seen.insert(entry.id);
    Collect(menu, path, entries, seen);
}

void CollectRailEntries(std::vector<PaletteEntry>& entries) {
    std::unordered_set<unsigned> seen;
    for (const PaletteEntry& entry : entries) seen.insert(entry.id);
    for (int g = 0; g < GetRailGroupCount(); ++g) {
        for (int id : GetRailGroupCommands(g)) {
            // Ids of 0 or less are dropped before the cast, which would turn a negative one into a
            // large unsigned id.
            if (id <= 0 || seen.count(unsigned(id))) continue;
            std::string name = GetCommandName(unsigned(id));
            if (name.empty()) continue;
            seen.insert(unsigned(id));
            entries.push_back(PaletteEntry{unsigned(id), std::move(name), GetRailGroupName(g), {}});
        }
    }
}

// With "Reset" and then "Zoom In", both under "View > Zoom", the query "zoom" matches both but
// puts "Zoom In" first, as its name begins with the token. "vi zo" also matches both, yet neither
// name begins with "vi", so they keep entry order. A blank query has no tokens and returns all
// entries in order.
std::vector<int> FilterPaletteEntries(const std::vector<PaletteEntry>& entries, const std::string& query) {
    std::vector<std::string> tokens;
    const std::string text = Lower(TrimBlanks(query));
    for (std::size_t i = 0; i < text.size();) {
        while (i < text.size() && IsBlank(text[i])) ++i;
        const std::size_t start = i;
        while (i < text.size() && !IsBlank(text[i])) ++i;
        if (i > start) tokens.push_back(text.substr(start, i - start));
    }
    std::vector<int> first, rest;
    std::string haystack;
    // The space between name and path keeps a token from matching across the two, since tokens
    // hold no blanks.
    for (std::size_t e = 0; e < entries.size(); ++e) {
        haystack = entries[e].name;
        haystack += ' ';
        haystack += entries[e].path;
        haystack = Lower(std::move(haystack));
        bool match = true;
        for (const std::string& token : tokens)
            if (haystack.find(token) == std::string::npos) {
                match = false;
                break;
            }
        if (!match) continue;
        // The name is the haystack's start.
        const bool leading = tokens.empty() || (haystack.compare(0, tokens[0].size(), tokens[0]) == 0 &&
                                                tokens[0].size() <= entries[e].name.size());
        (leading ? first : rest).push_back(int(e));
    }
    first.insert(first.end(), rest.begin(), rest.end());
    return first;
}

CCommandPalette* CCommandPalette::Current() { return g_open; }

void CCommandPalette::Open(QWidget* frame) {
    // With a palette open the frame argument is not looked at; the typed text and the rows stay as
    // they are.
    if (g_open) {
        g_open->m_edit->setFocus(Qt::OtherFocusReason);
        return;
    }
    if (frame == nullptr) return;
    auto* palette = new CCommandPalette(frame);
    palette->show();
    palette->raise();
    palette->m_edit->setFocus(Qt::OtherFocusReason);
}

// Scales a design length to pixels and cuts the fraction: at scale 1.25, T(28) is 35 and T(90) is
// 112.
int CCommandPalette::T(double length) const { return int(length * m_scale); }

CCommandPalette::CCommandPalette(QWidget* frame) : QFrame(frame), m_owner(frame) {
    g_open = this;
    setObjectName(QStringLiteral("CommandPalette"));
    setFrameShape(QFrame::Box);
    m_scale = GetDpiScale(frame);
    // The default place, or over the top bar's search box, as wide as the
    // box but at least T(480), inside the frame's right edge.
    int w = T(560), left = frame->width() / 2 - w / 2, top = T(90), anchorHeight = 0;
    const SearchBoxPlace& anchor = SearchBoxAnchor();
    if (anchor.window && anchor.window->isVisible() && anchor.window->window() == frame && !RectEmpty(anchor.rect)) {
        const QPoint at = anchor.window->mapTo(frame, QPoint(anchor.rect.left, anchor.rect.top));
        // In a frame 1000 wide at scale 1, a box from 700 to 900 gives w = 480. As 700 + 480
        // passes 992, left moves back to 1000 - 8 - 480 = 512.
        w = std::max(anchor.rect.right - anchor.rect.left, T(480));
        left = at.x();
        top = at.y();
        if (frame->width() - T(8) < left + w)
            left = std::max(0, frame->width() - T(8) - w);
        anchorHeight = anchor.rect.bottom - anchor.rect.top;
    }
    // The clamp matters for a frame narrower than w, where centring gives a negative left. The
    // height is provisional; Filter sets the real one.
    setGeometry(std::max(0, left), top, w, T(380));

    const UiTheme& t = GetUiTheme();
    // An anchorHeight of 0 means no search box was used. A box 36 high puts the edit at (36 - 28)
    // / 2 = 4.
    const int pad = T(12), edit = T(28);
    // Over the box the edit sits where the box's field was.
    m_editTop = anchorHeight != 0 ? std::max(1, (anchorHeight - edit) / 2) : pad;
    m_edit = new QLineEdit(this);
    m_edit->setObjectName(QString::number(kPaletteEdit));
    m_edit->setFrame(false);
    m_edit->setFont(GetUiFont(m_scale, 11, false));
    m_edit->setPlaceholderText(QString::fromLatin1(kPlaceholder));
    m_edit->setGeometry(T(24) + pad, m_editTop, width() - pad - (T(24) + pad), edit);
    m_list = new QListWidget(this);
    m_list->setObjectName(QString::number(kPaletteList));
    m_list->setFrameShape(QFrame::NoFrame);
    m_list->setItemDelegate(new PaletteRows(*this));
    m_list->setUniformItemSizes(true);
    QPalette colours = palette();
    colours.setColor(QPalette::Window, ToGdiColor(t.surface));
    colours.setColor(QPalette::Base, ToGdiColor(t.surface));
    colours.setColor(QPalette::Text, ToGdiColor(t.text));
    colours.setColor(QPalette::PlaceholderText, ToGdiColor(t.textMuted));
    setPalette(colours);
    // A child widget does not paint its palette's window colour by itself; without this the frame
    // would show through.
    setAutoFillBackground(true);
    m_edit->setPalette(colours);
    m_list->setPalette(colours);

    // The kept menu bar (hidden in the modern shell, its menus still there),
    // then the rail's commands.
    const QString menuBarName = QString::number(kMenuMain);
    for (QWidget* child : frame->findChildren<QWidget*>(menuBarName, Qt::FindDirectChildrenOnly))
        if (child->inherits("QMenuBar")) CollectMenuEntries(child, "", m_entries);
    // The rail comes second so that a command in both places keeps the menu row, with its path and
    // accelerator.
    CollectRailEntries(m_entries);

    QObject::connect(m_edit, &QLineEdit::textChanged, this, [this] { Filter(); });
    QObject::connect(m_list, &QListWidget::itemDoubleClicked, this, [this] { RunSelected(m_list->currentRow()); });
    m_edit->installEventFilter(this);
    m_list->installEventFilter(this);
    // The application-wide filter is what sees presses and focus changes in widgets outside the
    // palette.
    qApp->installEventFilter(this);
    // Must come last: it reads m_entries and both child widgets.
    Filter();
}

CCommandPalette::~CCommandPalette() {
    qApp->removeEventFilter(this);
    // Between Dismiss and the deferred deletion a new palette may have opened; the test keeps its
    // pointer from being cleared.
    if (g_open == this) g_open = nullptr;
}

void CCommandPalette::Filter() {
    m_scale = GetDpiScale(this);
    m_visible = FilterPaletteEntries(m_entries, UiCp1252(m_edit->text()));
    m_list->setUpdatesEnabled(false);
    const int rows = int(m_visible.size());
    // The items carry no data, so they are rebuilt only when their number changes.
    if (m_list->count() != rows) {
        m_list->clear();
        for (int i = 0; i < rows; ++i) m_list->addItem(QString());
    }
    if (rows > 0) m_list->setCurrentRow(0);
    m_list->setUpdatesEnabled(true);
    // With an unchanged count the items stay the same while m_visible differs, so the repaint has
    // to be asked for.
    m_list->viewport()->update();

    const int pad = T(12), edit = T(28), rowHeight = T(34);
    // No match still leaves one row of height for the message paintEvent draws; past ten rows the
    // list scrolls. At scale 1 with m_editTop 12 and a frame of 1, three rows give 52 + 102 + 6 +
    // 2 = 162.
    const int shown = std::clamp(rows, 1, 10);
    const int listTop = m_editTop + edit + pad;
    const int frameWidth = this->frameWidth();
    resize(width(), listTop + shown * rowHeight + pad / 2 + 2 * frameWidth);
    m_list->setGeometry(pad / 2, listTop, width() - pad - 2 * frameWidth, shown * rowHeight);
    m_list->setVisible(rows > 0);
    update();
}

void CCommandPalette::RunSelected(int row) {
    if (row < 0 || row >= int(m_visible.size())) return;
    // The id is copied because the queued call may run after the palette and its entries are
    // deleted. For the same reason the timer's context is qApp: with the palette as context, its
    // deletion would cancel the call.
    const unsigned id = m_entries[std::size_t(m_visible[std::size_t(row)])].id;
    Dismiss();
    // The command runs once the palette is gone, as a chosen menu item does,
    // and only when it can run then.
    QTimer::singleShot(0, qApp, [id] {
        if (!CommandEnabled(id)) return;
        if (UiFrame* frame = GetUiFrame())
            frame->RunCommand(id);
        else
            Commands().Run(id);
    });
}

// g_open is cleared first because hiding and moving the focus send events that would otherwise
// bring eventFilter back here. Deletion is deferred since the callers include this object's event
// filter and a signal of its list.
void CCommandPalette::Dismiss() {
    if (g_open == this) g_open = nullptr;
    qApp->removeEventFilter(this);
    hide();
    if (m_owner) m_owner->setFocus(Qt::OtherFocusReason);
    deleteLater();
}

bool CCommandPalette::eventFilter(QObject* watched, QEvent* event) {
    // The filters on the edit and the list stay installed after Dismiss, so late events must pass
    // through untouched.
    if (g_open != this) return QFrame::eventFilter(watched, event);
    // Qt also sends a press to the window object, which is no QWidget; the cast gives null and
    // that event is ignored.
    auto* widget = qobject_cast<QWidget*>(watched);
    const bool inside = widget && (widget == this || isAncestorOf(widget));
    // A click or the focus elsewhere closes it; nothing runs.
    if ((event->type() == QEvent::MouseButtonPress || event->type() == QEvent::FocusIn) && widget && !inside) {
        Dismiss();
        // The event goes on, so the click that closes the palette still reaches the widget under
        // it.
        return false;
    }
    // The keys act the same from the edit and the list, so the arrows move the row while the focus
    // stays in the edit. Other keys fall through and are typed as usual.
    if (event->type() == QEvent::KeyPress && inside) {
        auto* key = static_cast<QKeyEvent*>(event);
        const int row = m_list->currentRow();
        switch (key->key()) {
        case Qt::Key_Return:
        case Qt::Key_Enter:
            // With no match the row is -1: RunSelected does nothing, the palette stays open and
            // the key is still consumed.
            RunSelected(row);
            return true;
        case Qt::Key_Escape:
            Dismiss();
            return true;
        case Qt::Key_Up:
            if (row > 0) m_list->setCurrentRow(row - 1);
            return true;
        case Qt::Key_Down:
            // The selection stops at the last row, without wrapping; from no current row (-1) it
            // goes to row 0.
            if (row + 1 < m_list->count()) m_list->setCurrentRow(row < 0 ? 0 : row + 1);
            return true;
        default:
            break;
        }
    }
    return QFrame::eventFilter(watched, event);
}

void CCommandPalette::paintEvent(QPaintEvent* event) {
    QFrame::paintEvent(event);
    QPainter painter(this);
    const UiTheme& t = GetUiTheme();
    const float s = GetDpiScale(this);
    const int pad = T(12), edit = T(28), icon = T(16);
    painter.setRenderHint(QPainter::Antialiasing, true);
    PaintCommandIcon(painter, kIdViewSearchCommands, QRectF(pad, m_editTop + (edit - icon) / 2, icon, icon),
                     t.textMuted, 0.8f * s, false);
    // Smoothing is turned off so that the one-pixel line stays sharp.
    painter.setRenderHint(QPainter::Antialiasing, false);
    painter.fillRect(QRect(0, m_editTop + edit + pad / 2, width(), 1), ToGdiColor(t.border));
    // Filter hides the list when nothing matches, which uncovers the area this text is drawn in.
    if (m_visible.empty()) {
        painter.setFont(GetUiFont(s, 11, false));
        painter.setPen(ToGdiColor(t.textMuted));
        const int top = m_editTop + edit + pad;
        painter.drawText(QRect(T(24) + pad, top, width() - 2 * pad - T(24), height() - top),
                         Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, QString::fromLatin1(kNoMatch));
    }
}
