// The colour chooser's state, its modal run, mouse, keys and typed values.

#include "dialogs/CColourPickerWnd.h"

#include "geometry/attributes/CmykColor.h"
#include "platform/commands/control_ids.h"
#include "platform/font_faces.h"
#include "platform/format.h"
#include "platform/screen_pixel.h"
#include "platform/text.h"
#include "ui/UiPaint.h"
#include "ui/UiTheme.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPalette>
#include <QRegularExpressionValidator>
#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdlib>
#include <vector>

namespace {
// Component 0 is the lowest byte: for 0x00001932, i = 0 gives 0x32 = 50 and i = 1 gives 0x19 = 25.
int Byte(std::uint32_t packed, int i) { return int((packed >> (8 * i)) & 0xFF); }

// Does not limit v, unlike WithRgbByte: a value beyond the component's range has to be stopped by
// the caller, as SetFieldValue and OnEditChange do with FieldMax.
std::uint32_t WithByte(std::uint32_t packed, int i, int v) {
    int b[4] = {Byte(packed, 0), Byte(packed, 1), Byte(packed, 2), Byte(packed, 3)};
    b[i] = v;
    return PackCmyk(b[0], b[1], b[2], b[3]);
}

COLORREF WithRgbByte(COLORREF c, int i, int v) {
    int b[3] = {GetRValue(c), GetGValue(c), GetBValue(c)};
    b[i] = std::clamp(v, 0, 255);
    return RGB(b[0], b[1], b[2]);
}

// With an owner this is the owner's top-level window; without one, the first main window Qt lists.
// It is null when there is neither, and callers check for that.
QWidget* MainWindowOf(QWidget* owner) {
    if (owner)
        return owner->window();
    for (QWidget* top : QApplication::topLevelWidgets())
        if (top->inherits("QMainWindow"))
            return top;
    return nullptr;
}

// The text as atoi reads it.
int AtoI(const QString& text) { return std::atoi(text.toLatin1().constData()); }

// The hex text's colour: white space around it and leading '#' dropped, then
// exactly six hexadecimal digits.
bool ParseHexColour(const QString& text, COLORREF& colour) {
    QString t = text.trimmed();
    while (t.startsWith('#'))
        t.remove(0, 1);
    // A half-typed text ends here and leaves the colour untouched, so the chooser keeps its last
    // valid colour during typing.
    if (t.size() != 6)
        return false;
    // A character outside Latin-1 turns into 0 in toLatin1 and fails the digit test; the second
    // condition refuses whatever lies above ASCII.
    for (QChar ch : t)
        if (!std::isxdigit(static_cast<unsigned char>(ch.toLatin1())) || ch.unicode() > 0x7F)
            return false;
    // The digits read red, green, blue from the left: "#1E90FF" gives 30, 144 and 255. RGB() then
    // puts them in COLORREF order.
    const unsigned v = t.toUInt(nullptr, 16);
    colour = RGB(int((v >> 16) & 0xFF), int((v >> 8) & 0xFF), int(v & 0xFF));
    return true;
}
} // namespace

// Holds the request by reference, so it must outlive the dialog. The constructor only copies from
// it; RunColourPicker writes the result back.
CColourPickerWnd::CColourPickerWnd(ColourPickRequest& request) : m_request(request) {
    const COLORREF start = request.byLayer ? request.layerColour : request.colour;
    m_startColour = m_colour = start;
    RgbToHsv(start, m_hue, m_saturation, m_value);
    // Given CMYK values are kept as they are. Converting them to RGB and back could change them,
    // so only a colour without CMYK gets derived ones.
    m_cmyk = request.isCmyk ? request.cmyk : RgbToCmyk(start);
    m_cmykExact = request.isCmyk;
    m_opacity = request.opacity;
    m_byLayer = request.byLayer;
    // The CMYK tab opens only if it is also offered; a CMYK colour without that offer opens on
    // RGB.
    m_tab = request.isCmyk && request.offerCmyk ? kTabCmyk : kTabRgb;
}

CColourPickerWnd::~CColourPickerWnd() = default;

bool CColourPickerWnd::Create(QWidget* owner) {
    // Widgets need a QApplication; a console-style core application or none at all makes the cast
    // null, and the chooser is refused before anything is built.
    if (ColourPickerState().refuseWindow || !qobject_cast<QApplication*>(QCoreApplication::instance()))
        return false;
    QWidget* top = MainWindowOf(owner);
    // Comes before the fonts, edits and window size, because they are all measured in scaled
    // units.
    m_scale = top ? GetDpiScale(top) : 1.0f;
    if (top)
        setParent(top, Qt::Dialog);
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint |
                   Qt::MSWindowsFixedSizeDialogHint);
    // With a window to belong to, only that window is blocked; without one, the whole application
    // is.
    setWindowModality(top ? Qt::WindowModal : Qt::ApplicationModal);
    setWindowTitle(m_request.title.empty() ? QStringLiteral("Colour")
                                           : QString::fromStdU16String(Cp1252ToUtf16(m_request.title)));
    // Qt no longer clears the window before painting, which avoids flicker but relies on Paint
    // filling every pixel.
    setAttribute(Qt::WA_OpaquePaintEvent);
    setAttribute(Qt::WA_NoSystemBackground);
    setMouseTracking(true);
    setFocusPolicy(Qt::ClickFocus);

    // "Segoe UI" at 13 and 11.5 pixels at 96 dpi.
    const QString face = QString::fromStdString(InstalledFontFace("Segoe UI"));
    m_normalFont = QFont(face);
    m_normalFont.setPixelSize(std::max(1, Scale(13)));
    m_smallFont = QFont(face);
    m_smallFont.setPixelSize(std::max(1, Scale(11.5)));

    const UiTheme& theme = GetUiTheme();
    const auto makeEdit = [&](int id, int maxLength, bool number) {
        auto* edit = new QLineEdit(this);
        edit->setObjectName(QString::number(id));
        edit->setMaxLength(maxLength);
        edit->setFont(m_normalFont);
        QPalette palette = edit->palette();
        palette.setColor(QPalette::Base, ToGdiColor(theme.surface));
        palette.setColor(QPalette::Text, ToGdiColor(theme.text));
        edit->setPalette(palette);
        if (number) {
            edit->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
            // The pattern also accepts an empty text, so a field can be cleared before a new
            // number is typed.
            edit->setValidator(new QRegularExpressionValidator(QRegularExpression("[0-9]*"), edit));
        }
        // The filter lets OnKey see Enter, Escape and Tab before the edit handles them.
        edit->installEventFilter(this);
        // textChanged also fires when the program sets the text; m_updating tells OnEditChange to
        // ignore those calls.
        connect(edit, &QLineEdit::textChanged, this, [this, edit] { OnEditChange(edit); });
        return edit;
    };
    // All four number fields are created, whatever the tab. LayoutEdits shows as many as the tab
    // has, so switching tabs creates nothing.
    for (int i = 0; i < 4; ++i)
        m_numberEdits[i] = makeEdit(kColourPickerNumberFirst + i, 3, true);
    m_hexEdit = makeEdit(kColourPickerHex, 7, false);
    // Without opacity the pointer stays null, which LayoutEdits, UpdateEdits and OnKey allow for.
    if (HasOpacity())
        m_opacityEdit = makeEdit(kColourPickerOpacity, 3, true);
    LayoutEdits();
    UpdateEdits(nullptr);

    const CRect client = ClientArea();
    setFixedSize(client.right, client.bottom);
    // Centred on the top-level window where the platform lets a program place
    // its windows.
    const QRect frame = top ? top->frameGeometry() : QRect();
    move(frame.center() - QPoint(client.right / 2, client.bottom / 2));
    return true;
}

// Returns true only for an accepted choice. On Cancel, or when the window could not be created,
// the request is left unchanged.
bool CColourPickerWnd::RunColourPicker(QWidget* owner) {
    if (!Create(owner))
        return false;
    QWidget* top = MainWindowOf(owner);
    ColourPickerState().open = true;
    show();
    activateWindow();
    m_numberEdits[0]->setFocus();
    m_numberEdits[0]->selectAll();
    // The result code is not used: EndPicker has stored the answer in m_accepted.
    exec();
    // Every way out ends here: the owner takes input again.
    ColourPickerState().open = false;
    // A mouse grab left behind would keep sending the mouse to this closed window.
    if (m_picking || m_drag != kDragNone)
        releaseMouse();
    hide();
    if (top)
        top->activateWindow();
    if (!m_accepted)
        return false;
    m_request.colour = m_colour;
    m_request.byLayer = m_byLayer;
    // A colour that follows the layer is not reported as CMYK, even if m_cmyk holds converted
    // values.
    m_request.isCmyk = m_cmykExact && !m_byLayer;
    m_request.cmyk = m_cmyk;
    if (HasOpacity())
        m_request.opacity = m_opacity;
    // A colour taken from the layer was not chosen as such, so it does not enter the recent
    // colours.
    if (!m_byLayer)
        SaveRecentColours(m_colour);
    return true;
}

// ---- Setters ---------------------------------------------------------------------

void CColourPickerWnd::SetColour(COLORREF rgb) {
    // Only the three colour bytes are kept. Every other notation is then derived from them, and a
    // CMYK value that was exact becomes a converted one.
    m_colour = rgb & 0xFFFFFFu;
    RgbToHsv(m_colour, m_hue, m_saturation, m_value);
    m_cmykExact = false;
    m_cmyk = RgbToCmyk(m_colour);
    m_byLayer = false;
    UpdateEdits(nullptr);
}

// Takes hue, saturation and value as the master and does not read them back from RGB. Black and
// greys have no hue of their own, so dragging the value to 0 and up again would otherwise lose the
// hue.
void CColourPickerWnd::SetFromHsv() {
    m_colour = HsvToRgb(m_hue, m_saturation, m_value);
    m_cmykExact = false;
    m_cmyk = RgbToCmyk(m_colour);
    m_byLayer = false;
    UpdateEdits(nullptr);
}

// Here the CMYK values lead and the screen colour follows, so the four numbers stay exactly as
// entered.
void CColourPickerWnd::SetCmyk(std::uint32_t cmyk) {
    m_cmyk = cmyk;
    m_cmykExact = true;
    m_colour = CmykToRgb(cmyk);
    RgbToHsv(m_colour, m_hue, m_saturation, m_value);
    m_byLayer = false;
    UpdateEdits(nullptr);
}

int CColourPickerWnd::FieldValue(int i) const {
    switch (m_tab) {
    case kTabRgb: return i == 0 ? GetRValue(m_colour) : i == 1 ? GetGValue(m_colour) : GetBValue(m_colour);
    case kTabHsb:
        if (i == 0)
            return int(std::trunc(m_hue + 0.5)) % 360;
        // Rounds to whole percent: 0.502 gives 50.2 + 0.5, cut to 50. The hue above also wraps, so
        // 359.6 rounds to 360 and shows as 0, within the maximum of 359.
        return int(std::trunc((i == 1 ? m_saturation : m_value) * 100.0 + 0.5));
    default: return Byte(m_cmyk, i);
    }
}

int CColourPickerWnd::FieldMax(int i) const {
    if (m_tab == kTabRgb)
        return 255;
    if (m_tab == kTabHsb && i == 0)
        return 359;
    return 100;
}

// Computes the colour with field i set to x, on that field's own scale, and changes no state. The
// track gradients call it for every pixel and SetFieldValue for RGB. HSB keeps fractions of x; RGB
// and CMYK round to whole steps.
COLORREF CColourPickerWnd::ColourWithField(int i, double x) const {
    switch (m_tab) {
    case kTabRgb: return WithRgbByte(m_colour, i, int(std::trunc(x + 0.5)));
    case kTabHsb:
        if (i == 0)
            return HsvToRgb(x, m_saturation, m_value);
        return i == 1 ? HsvToRgb(m_hue, x / 100.0, m_value) : HsvToRgb(m_hue, m_saturation, x / 100.0);
    default: return CmykToRgb(WithByte(m_cmyk, i, int(std::trunc(x + 0.5))));
    }
}

void CColourPickerWnd::SetFieldValue(int i, int v) {
    v = std::clamp(v, 0, FieldMax(i));
    switch (m_tab) {
    case kTabRgb: SetColour(ColourWithField(i, v)); break;
    case kTabHsb:
        (i == 0 ? m_hue : i == 1 ? m_saturation : m_value) = i == 0 ? double(v) : v / 100.0;
        // The HSB field is written straight into the state and goes through SetFromHsv, so the two
        // other fields do not shift by rounding through RGB.
        SetFromHsv();
        break;
    default: SetCmyk(WithByte(m_cmyk, i, v)); break;
    }
}

// Has to run after every change of m_tab, before UpdateEdits, so that the fields shown are the
// ones that get new texts. CMYK shows all four.
void CColourPickerWnd::LayoutEdits() {
    const auto place = [](QLineEdit* edit, const CRect& r) {
        edit->setGeometry(r.left, r.top, r.right - r.left, r.bottom - r.top);
    };
    for (int i = 0; i < 4; ++i) {
        if (!m_numberEdits[i])
            continue;
        place(m_numberEdits[i], EditRect(i));
        m_numberEdits[i]->setVisible(i < FieldCount());
    }
    if (m_hexEdit)
        place(m_hexEdit, HexEditRect());
    if (m_opacityEdit)
        place(m_opacityEdit, OpacityEditRect());
}

// Writes the current state into every shown field except skip, the one being typed in. Rewriting
// that one would move its cursor and replace a half-finished number.
void CColourPickerWnd::UpdateEdits(const QLineEdit* skip) {
    // setText calls OnEditChange at once. Without this flag the rounded text would be read back as
    // input and change the colour it came from.
    m_updating = true;
    const auto write = [skip](QLineEdit* edit, const std::string& text) {
        if (edit && edit != skip)
            edit->setText(QString::fromLatin1(text.c_str()));
    };
    for (int i = 0; i < FieldCount(); ++i)
        write(m_numberEdits[i], Format("%d", FieldValue(i)));
    write(m_hexEdit, Format("#%02X%02X%02X", GetRValue(m_colour), GetGValue(m_colour), GetBValue(m_colour)));
    write(m_opacityEdit, Format("%d", m_opacity));
    m_updating = false;
    update();
}

void CColourPickerWnd::EndPicker(bool ok) {
    if (m_picking)
        StopPicking();
    m_accepted = ok;
    // The call names QDialog::done because the override below leads back to EndPicker and would
    // recurse without end.
    QDialog::done(ok ? 1 : 2);
}

// Qt's own ways of closing, such as the window's close button, arrive here as a rejection, so they
// also stop a running pick and set m_accepted.
void CColourPickerWnd::done(int result) { EndPicker(result == QDialog::Accepted); }

// ---- Mouse ---------------------------------------------------------------------------

void CColourPickerWnd::DragTo(CPoint p) {
    if (m_drag == kDragSquare) {
        const CRect r = SquareRect();
        m_saturation = GradientFraction(p.x, r.left, r.right - 1);
        // The last row is bottom - 1, so the lowest pixel gives value 0 exactly. Positions outside
        // the square are held at its edges, which lets a drag leave it.
        m_value = 1.0 - GradientFraction(p.y, r.top, r.bottom - 1);
        SetFromHsv();
    } else if (m_drag == kDragHue) {
        const CRect r = HueRect();
        m_hue = 359.999 * GradientFraction(p.y, r.top, r.bottom - 1);
        SetFromHsv();
    } else if (m_drag == kDragOpacity) {
        const CRect r = OpacityRect();
        // At scale 1 the bar covers 16 to 271: y = 143 is the fraction 127 / 255, so 50.2 percent
        // remains and rounds to 50.
        m_opacity = int(std::trunc(100.0 * (1.0 - GradientFraction(p.y, r.top, r.bottom - 1)) + 0.5));
        UpdateEdits(nullptr);
    } else if (m_drag >= kDragSlider) {
        // The slider codes follow on from kDragSlider, one for each row, so kDragSlider has to
        // stay the highest drag constant.
        const int i = m_drag - kDragSlider;
        const CRect r = TrackRect(i);
        // The inverse of the thumb position in Paint: on a track from 378 to 526, x = 452 gives 74
        // / 147 of 255, about 128.4, thus 128.
        SetFieldValue(i, int(std::trunc(FieldMax(i) * GradientFraction(p.x, r.left, r.right - 1) + 0.5)));
    }
}

void CColourPickerWnd::StopPicking() {
    m_picking = false;
    releaseMouse();
    unsetCursor();
}

void CColourPickerWnd::ChooseByLayer() {
    m_byLayer = !m_byLayer;
    // Switching it off only clears the flag; the layer's colour stays as an ordinary colour to go
    // on from.
    if (!m_byLayer)
        return;
    // These steps are not left to SetColour because it clears m_byLayer, which has just been set.
    m_colour = m_request.layerColour & 0xFFFFFFu;
    RgbToHsv(m_colour, m_hue, m_saturation, m_value);
    m_cmykExact = false;
    m_cmyk = RgbToCmyk(m_colour);
    UpdateEdits(nullptr);
}

void CColourPickerWnd::OnLButtonDown(CPoint p) {
    // The colour was already taken while the mouse moved, so the click just ends the pick. It does
    // nothing else, even over a button.
    if (m_picking) {
        StopPicking();
        update();
        return;
    }
    // Takes the focus away from the edits, so keys pressed during a drag do not go into a field.
    setFocus(Qt::MouseFocusReason);
    int drag = kDragNone;
    if (RectContains(SquareRect(), p.x, p.y))
        drag = kDragSquare;
    else if (RectContains(HueRect(), p.x, p.y))
        drag = kDragHue;
    else if (HasOpacity() && RectContains(OpacityRect(), p.x, p.y))
        drag = kDragOpacity;
    else
        for (int i = 0; i < FieldCount(); ++i) {
            const CRect t = TrackRect(i);
            // The area is larger than the track, so the round thumb can be caught at its edges. At
            // scale 1 it is 26 high on a row step of 34, so rows do not overlap.
            const CRect grown{t.left - Scale(4), t.top - Scale(6), t.right + Scale(4), t.bottom + Scale(6)};
            if (RectContains(grown, p.x, p.y)) {
                drag = kDragSlider + i;
                break;
            }
        }
    if (drag != kDragNone) {
        m_drag = drag;
        // The grab keeps move and release events coming when the mouse leaves the window. DragTo
        // then runs at once, so a plain click sets the value too.
        grabMouse();
        DragTo(p);
        update();
        return;
    }
    if (RectContains(CurrentSwatchRect(), p.x, p.y))
        SetColour(m_startColour);
    for (int i = 0; i < TabCount(); ++i)
        if (RectContains(TabRect(i), p.x, p.y)) {
            m_tab = i;
            LayoutEdits();
            UpdateEdits(nullptr);
        }
    const std::vector<COLORREF>& recent = LoadRecentColours();
    for (int k = 0; k < int(recent.size()) && k < 12; ++k)
        if (RectContains(RecentChipRect(k), p.x, p.y)) {
            SetColour(recent[std::size_t(k)]);
            break;
        }
    switch (HitTestButtons(p)) {
    case kButtonPick:
        m_picking = true;
        // Kept for Escape in OnKey, since the moves during the pick overwrite m_colour.
        m_colourBeforePick = m_colour;
        grabMouse(Qt::CrossCursor);
        setCursor(Qt::CrossCursor);
        break;
    case kButtonByLayer: ChooseByLayer(); break;
    // Closing returns at once; there is nothing left to repaint.
    case kButtonOk: EndPicker(true); return;
    case kButtonCancel: EndPicker(false); return;
    default: break;
    }
    update();
}

COLORREF CColourPickerWnd::ReadPixelUnderCursor(int globalX, int globalY) const {
    const COLORREF screen = ReadScreenPixel(globalX, globalY);
    if (screen != CLR_INVALID)
        return screen;
    // Where the screen cannot be read, the program's own windows can.
    QWidget* under = QApplication::widgetAt(globalX, globalY);
    if (under == nullptr)
        return CLR_INVALID;
    QWidget* top = under->window();
    const QPoint local = top->mapFromGlobal(QPoint(globalX, globalY));
    // A point on the title bar or frame belongs to the window but lies outside its client
    // rectangle, so there is nothing to grab.
    if (!top->rect().contains(local))
        return CLR_INVALID;
    const QImage pixel = top->grab(QRect(local, QSize(1, 1))).toImage();
    if (pixel.isNull() || pixel.width() < 1 || pixel.height() < 1)
        return CLR_INVALID;
    const QRgb rgb = pixel.pixel(0, 0);
    return RGB(qRed(rgb), qGreen(rgb), qBlue(rgb));
}

void CColourPickerWnd::OnMouseMove(CPoint p, int globalX, int globalY) {
    if (m_picking) {
        const COLORREF c = ReadPixelUnderCursor(globalX, globalY);
        // An unreadable pixel keeps the last colour, and an unchanged one saves rewriting the
        // fields and repainting on every move.
        if (c != CLR_INVALID && c != m_colour)
            SetColour(c);
        return;
    }
    if (m_drag != kDragNone) {
        DragTo(p);
        return;
    }
    UpdateCursor(p);
    const int hover = HitTestButtons(p);
    // Repaints only when the mouse enters or leaves a button, as each repaint computes all
    // gradients again.
    if (hover != m_hover) {
        m_hover = hover;
        update();
    }
}

void CColourPickerWnd::OnLButtonUp() {
    if (m_drag == kDragNone)
        return;
    m_drag = kDragNone;
    releaseMouse();
}

// Ends a drag or a pick when the window loses activation or is hidden, so the grab does not
// outlive it. The colour reached so far is kept.
void CColourPickerWnd::OnCaptureChanged() {
    if (m_drag != kDragNone) {
        m_drag = kDragNone;
        releaseMouse();
    }
    if (m_picking) {
        StopPicking();
        update();
    }
}

void CColourPickerWnd::UpdateCursor(CPoint p) {
    const bool hand = RectContains(HueRect(), p.x, p.y) || (HasOpacity() && RectContains(OpacityRect(), p.x, p.y)) ||
                      HitTestButtons(p) >= 0 || RectContains(CurrentSwatchRect(), p.x, p.y);
    if (m_picking || RectContains(SquareRect(), p.x, p.y))
        setCursor(Qt::CrossCursor);
    else if (hand)
        setCursor(Qt::PointingHandCursor);
    else
        setCursor(Qt::ArrowCursor);
}

void CColourPickerWnd::mousePressEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton)
        return;
    const QPoint p = event->position().toPoint();
    OnLButtonDown({p.x(), p.y()});
}

void CColourPickerWnd::mouseMoveEvent(QMouseEvent* event) {
    const QPoint p = event->position().toPoint();
    const QPoint g = event->globalPosition().toPoint();
    OnMouseMove({p.x(), p.y()}, g.x(), g.y());
}

void CColourPickerWnd::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton)
        OnLButtonUp();
}

void CColourPickerWnd::leaveEvent(QEvent*) {
    m_hover = -1;
    update();
}

// ---- Keys and typed values --------------------------------------------------------

bool CColourPickerWnd::OnKey(int key, bool shift) {
    if (key == Qt::Key_Escape) {
        // The first Escape gives up only the pick and brings back the colour from before it; the
        // next one closes the dialog as cancelled.
        if (m_picking) {
            StopPicking();
            SetColour(m_colourBeforePick);
        } else {
            EndPicker(false);
        }
        return true;
    }
    if (key == Qt::Key_Return || key == Qt::Key_Enter) {
        EndPicker(true);
        return true;
    }
    if (key != Qt::Key_Tab && key != Qt::Key_Backtab)
        return false;
    // The Tab order is rebuilt on each press, because the number of fields depends on the tab and
    // the opacity field may be missing.
    std::vector<QLineEdit*> cycle;
    for (int i = 0; i < FieldCount(); ++i)
        cycle.push_back(m_numberEdits[i]);
    cycle.push_back(m_hexEdit);
    if (m_opacityEdit)
        cycle.push_back(m_opacityEdit);
    const int n = int(cycle.size());
    int at = 0;
    for (int i = 0; i < n; ++i)
        if (focusWidget() == cycle[std::size_t(i)])
            at = i;
    const bool back = shift || key == Qt::Key_Backtab;
    // Adding n - 1 steps back without a negative remainder: with five fields, going back from 0
    // gives (0 + 4) % 5 = 4, the last one. If no field has the focus, the count starts from the
    // first.
    QLineEdit* next = cycle[std::size_t((at + (back ? n - 1 : 1)) % n)];
    next->setFocus(back ? Qt::BacktabFocusReason : Qt::TabFocusReason);
    next->selectAll();
    return true;
}

bool CColourPickerWnd::event(QEvent* event) {
    // Keys are taken here and not in keyPressEvent, because QWidget::event uses Tab to move the
    // focus before that handler is called.
    if (event->type() == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(event);
        if (OnKey(key->key(), key->modifiers() & Qt::ShiftModifier))
            return true;
    }
    if (event->type() == QEvent::WindowDeactivate || event->type() == QEvent::Hide)
        OnCaptureChanged();
    return QDialog::event(event);
}

bool CColourPickerWnd::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::KeyPress && qobject_cast<QLineEdit*>(watched)) {
        auto* key = static_cast<QKeyEvent*>(event);
        if (OnKey(key->key(), key->modifiers() & Qt::ShiftModifier))
            return true;
    }
    return QDialog::eventFilter(watched, event);
}

void CColourPickerWnd::OnEditChange(QLineEdit* edit) {
    if (m_updating)
        return;
    const QString text = edit->text();
    if (edit == m_hexEdit) {
        COLORREF colour = 0;
        if (!ParseHexColour(text, colour))
            return;
        // Does the work of SetColour by hand, since that would rewrite the hex field while it is
        // being typed in.
        m_colour = colour;
        RgbToHsv(colour, m_hue, m_saturation, m_value);
        m_cmykExact = false;
        m_cmyk = RgbToCmyk(colour);
        m_byLayer = false;
        UpdateEdits(edit);
        return;
    }
    if (edit == m_opacityEdit) {
        // A cleared field is a step in typing, not a 0, so the opacity stays as it was.
        if (text.isEmpty())
            return;
        m_opacity = std::clamp(AtoI(text), 0, 100);
        // No other field depends on the opacity, so a repaint is enough.
        update();
        return;
    }
    int i = 0;
    while (i < FieldCount() && m_numberEdits[i] != edit)
        ++i;
    if (i >= FieldCount() || text.isEmpty())
        return;
    // The value is limited but the typed text is not corrected: "300" for red counts as 255 while
    // the field still reads 300.
    const int v = std::clamp(AtoI(text), 0, FieldMax(i));
    if (m_tab == kTabRgb) {
        m_colour = ColourWithField(i, v);
        RgbToHsv(m_colour, m_hue, m_saturation, m_value);
        m_cmyk = RgbToCmyk(m_colour);
        m_cmykExact = false;
    } else if (m_tab == kTabHsb) {
        (i == 0 ? m_hue : i == 1 ? m_saturation : m_value) = i == 0 ? double(v) : v / 100.0;
        // Hue, saturation and value are not recomputed from the new colour, for the same reason as
        // in SetFromHsv.
        m_colour = HsvToRgb(m_hue, m_saturation, m_value);
        m_cmyk = RgbToCmyk(m_colour);
        m_cmykExact = false;
    } else {
        m_cmyk = WithByte(m_cmyk, i, v);
        m_cmykExact = true;
        m_colour = CmykToRgb(m_cmyk);
        RgbToHsv(m_colour, m_hue, m_saturation, m_value);
    }
    m_byLayer = false;
    // The other fields and the picture follow at once, while the edit in use keeps its text and
    // cursor.
    UpdateEdits(edit);
}
