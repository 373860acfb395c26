/*
 * Turns a character format into editable controls and the controls back into a format. The
 * constructor fills the fields from the start format, or from defaults when its mask is zero.
 * GetCharFormat is the way back, with fallbacks for input it cannot use; GetColor supplies its
 * colour and GetCurrentFont converts its result to a font. The getters read the controls as they
 * stand at the call.
 */
#include "dialogs/CFontDlg.h"

#include "dialogs/DialogButtons.h"
#include "platform/commands/control_ids.h"
#include "platform/format.h"
#include "platform/text.h"

#include <QCheckBox>
#include <QCompleter>
#include <QDialogButtonBox>
#include <QFontDatabase>
#include <QFormLayout>
#include <QLineEdit>
#include <QVBoxLayout>

#include <cmath>
#include <optional>

namespace {

// A twip is a twentieth of a point, so 12 points are stored as 240.
constexpr int kTwipsPerPoint = 20;

// A COLORREF keeps red in its lowest byte, so 0x0000FF becomes "#ff0000".
std::string ColourText(COLORREF colour) {
    return Format("#%02x%02x%02x", colour & 0xFF, (colour >> 8) & 0xFF, (colour >> 16) & 0xFF);
}

// "#rrggbb" or "rrggbb"; false for anything else.
bool ParseColour(const std::string& text, COLORREF& colour) {
    std::string hex = text;
    if (!hex.empty() && hex[0] == '#') hex.erase(0, 1);
    if (hex.size() != 6) return false;
    unsigned value = 0;
    for (char c : hex) {
        value <<= 4;
        if (c >= '0' && c <= '9') value |= unsigned(c - '0');
        else if (c >= 'a' && c <= 'f') value |= unsigned(c - 'a' + 10);
        else if (c >= 'A' && c <= 'F') value |= unsigned(c - 'A' + 10);
        else return false;
    }
    // Swaps red and blue for COLORREF's order: ff8000 is read as 0xFF8000 and stored as 0x0080FF.
    // A refused text returns earlier and leaves colour untouched.
    colour = ((value >> 16) & 0xFF) | (value & 0xFF00) | ((value & 0xFF) << 16);
    return true;
}

} // namespace

CFontDlg::CFontDlg(const CharFormat& start, QWidget* parent) : QDialog(parent), m_start(start) {
    setObjectName(QString::number(kDialogFont));
    setWindowTitle("Font");
    const bool known = start.dwMask != 0;
    std::string face = known ? start.Face() : std::string("Arial");
    if (face.empty()) face = "Arial";
    const double points = known && start.yHeight > 0 ? start.yHeight / double(kTwipsPerPoint) : 12.0;

    m_face = new QLineEdit(QString::fromStdString(Cp1252ToUtf8(face)));
    m_face->setObjectName(QString::number(kFontFace));
    // The completer suggests installed families but does not limit the field, so a face that is
    // not installed can stay.
    m_face->setCompleter(new QCompleter(QFontDatabase::families(), m_face));
    m_size = new QLineEdit(QString::fromStdString(FormatNumber(points)));
    m_size->setObjectName(QString::number(kFontSize));
    const auto check = [](const char* label, ControlId id, bool on) {
        auto* box = new QCheckBox(label);
        box->setObjectName(QString::number(id));
        box->setChecked(on);
        return box;
    };
    m_bold = check("Bold", kFontBold, known && (start.dwEffects & CFE_BOLD));
    m_italic = check("Italic", kFontItalic, known && (start.dwEffects & CFE_ITALIC));
    m_strike = check("Strikeout", kFontStrikeout, known && (start.dwEffects & CFE_STRIKEOUT));
    m_underline = check("Underline", kFontUnderline, known && (start.dwEffects & CFE_UNDERLINE));
    m_colour = new QLineEdit(QString::fromStdString(ColourText(known ? start.crTextColor : 0)));
    m_colour->setObjectName(QString::number(kFontColour));

    auto* form = new QFormLayout;
    form->addRow("Font:", m_face);
    form->addRow("Size:", m_size);
    form->addRow(m_bold);
    form->addRow(m_italic);
    form->addRow(m_strike);
    form->addRow(m_underline);
    form->addRow("Color:", m_colour);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addWidget(OkCancelButtons(this));
}

CharFormat CFontDlg::GetCharFormat() const {
    // Starting from a copy carries over the fields that no control shows.
    CharFormat f = m_start;
    f.cbSize = 60;
    f.dwMask = CFM_FACE | CFM_SIZE | CFM_BOLD | CFM_ITALIC | CFM_UNDERLINE | CFM_STRIKEOUT | CFM_COLOR;
    f.SetFace(Utf8ToCp1252(m_face->text().trimmed().toStdString()));
    if (f.Face().empty()) f.SetFace("Arial");
    const std::optional<double> points = ParseDouble(m_size->text().trimmed().toStdString());
    // A missing number, NaN, 0 or a size above 1638 keeps the start's height, or 12 points if that
    // is not positive. 10.5 points give 210 twips.
    if (points && *points > 0 && *points <= 1638)
        f.yHeight = static_cast<std::int32_t>(std::lround(*points * kTwipsPerPoint));
    else if (f.yHeight <= 0)
        f.yHeight = 12 * kTwipsPerPoint;
    f.dwEffects = (m_bold->isChecked() ? CFE_BOLD : 0u) | (m_italic->isChecked() ? CFE_ITALIC : 0u) |
                  (m_underline->isChecked() ? CFE_UNDERLINE : 0u) | (m_strike->isChecked() ? CFE_STRIKEOUT : 0u);
    f.crTextColor = GetColor();
    return f;
}

// The 240 twips of 12 points give 240 * 96 / 1440 = 16 and so lfHeight -16; the minus sign asks
// for a character height rather than a cell height.
LOGFONT CFontDlg::GetCurrentFont() const {
    const CharFormat f = GetCharFormat();
    LOGFONT font;
    // The character height in pixels at 96 dpi.
    font.lfHeight = -static_cast<int>(std::lround(f.yHeight * 96.0 / 1440.0));
    font.lfWeight = (f.dwEffects & CFE_BOLD) ? 700 : 400;
    font.lfItalic = (f.dwEffects & CFE_ITALIC) ? 1 : 0;
    font.lfUnderline = (f.dwEffects & CFE_UNDERLINE) ? 1 : 0;
    font.lfStrikeOut = (f.dwEffects & CFE_STRIKEOUT) ? 1 : 0;
    font.lfFaceName = f.Face();
    return font;
}

COLORREF CFontDlg::GetColor() const {
    COLORREF colour = m_start.dwMask != 0 ? m_start.crTextColor : 0;
    // The result can be ignored because a refused text leaves the start's colour, or black, in
    // place.
    ParseColour(m_colour->text().trimmed().toStdString(), colour);
    return colour;
}
