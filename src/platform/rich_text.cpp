/*
 * Keeps rich text in a QTextDocument while callers work with CharFormat and ParaFormat records and
 * Windows-1252 strings. A record goes onto a Qt format twice: its exact values as custom
 * properties, which are what is read back, and as Qt's own attributes, which shape the layout.
 * Editing methods take the cursor from Impl, work on it and hand it back with Put, so selection
 * and typing format live there between calls. Positions count a paragraph break as one character,
 * though whole texts are given out with CR LF. Snapshots store the same records field by field,
 * and the writer and its two readers must agree on the order.
 */
#include "platform/rich_text.h"

#include <QAbstractTextDocumentLayout>
#include <QTextBlock>
#include <QTextLayout>
#include <algorithm>
#include <cmath>
#include <cstring>

#include "platform/bytes.h"
#include "platform/font_faces.h"
#include "platform/rich_text_qt.h"
#include "platform/text.h"

namespace {

// The program's values, kept on the Qt formats exactly.
enum : int {
    // Qt's own attributes cannot give these back: margins are clamped at zero, heights become
    // points and the font family may be another than the one asked for. Character values start at
    // +1 and paragraph values at +20, so a new character value has room up to +19.
    kFace = QTextFormat::UserProperty + 1,
    kHeight,
    kOffset,
    kColour,
    kCharSet,
    kPitch,
    kNumbering = QTextFormat::UserProperty + 20,
    kStartIndent,
    kRightIndent,
    kParaOffset,
    kAlignment,
};

// Opens a snapshot; both readers refuse a string that does not start with it.
constexpr char kSnapshotTag[4] = {'O', 'V', 'R', 'T'};

QString FromCp1252(const std::string& text) {
    const std::u16string wide = Cp1252ToUtf16(text);
    return QString::fromUtf16(wide.data(), static_cast<qsizetype>(wide.size()));
}

// The view points into the QString's own buffer, so it may be used only within this call.
std::string ToCp1252(const QString& text) {
    return Utf16ToCp1252(std::u16string_view(reinterpret_cast<const char16_t*>(text.utf16()),
                                             static_cast<std::size_t>(text.size())));
}

// The program's format of a Qt format; what it does not carry comes from the
// fallback.
CharFormat FromQt(const QTextCharFormat& q, const CharFormat& fallback) {
    // Starting from the fallback means a Qt format without the custom properties, such as that of
    // a fresh block, still yields a complete record.
    CharFormat f = fallback;
    f.cbSize = 60;
    f.dwMask = CFM_ALL_KNOWN;
    if (q.hasProperty(kFace)) {
        const QByteArray face = q.property(kFace).toByteArray();
        f.SetFace(std::string(face.constData(), static_cast<std::size_t>(face.size())));
    }
    if (q.hasProperty(kHeight)) f.yHeight = q.intProperty(kHeight);
    if (q.hasProperty(kOffset)) f.yOffset = q.intProperty(kOffset);
    if (q.hasProperty(kColour)) f.crTextColor = static_cast<COLORREF>(q.property(kColour).toUInt());
    if (q.hasProperty(kCharSet)) f.bCharSet = static_cast<std::uint8_t>(q.intProperty(kCharSet));
    if (q.hasProperty(kPitch)) f.bPitchAndFamily = static_cast<std::uint8_t>(q.intProperty(kPitch));
    // The effects are replaced as a set or not at all. The stored height counts as a sign too,
    // because ToQtCharFormat writes it together with the weight, italic, underline and strike-out;
    // a format with none of these properties keeps the fallback's effects.
    if (q.hasProperty(QTextFormat::FontWeight) || q.hasProperty(QTextFormat::FontItalic) ||
        q.hasProperty(QTextFormat::TextUnderlineStyle) || q.hasProperty(QTextFormat::FontStrikeOut) ||
        q.hasProperty(kHeight)) {
        f.dwEffects = 0;
        if (q.fontWeight() >= QFont::Bold) f.dwEffects |= CFE_BOLD;
        if (q.fontItalic()) f.dwEffects |= CFE_ITALIC;
        if (q.fontUnderline()) f.dwEffects |= CFE_UNDERLINE;
        if (q.fontStrikeOut()) f.dwEffects |= CFE_STRIKEOUT;
    }
    return f;
}

// The masked attributes of the change over the format.
void Merge(CharFormat& f, const CharFormat& change) {
    const std::uint32_t m = change.dwMask;
    // The mask bits double as the effect bits, so one value selects what to clear and what to
    // copy. A change with mask italic and effect italic, put over a bold format, gives bold
    // italic; with mask bold and no effects it would take the bold away.
    const std::uint32_t effects = m & (CFM_BOLD | CFM_ITALIC | CFM_UNDERLINE | CFM_STRIKEOUT);
    f.dwEffects = (f.dwEffects & ~effects) | (change.dwEffects & effects);
    if (m & CFM_SIZE) f.yHeight = change.yHeight;
    if (m & CFM_OFFSET) f.yOffset = change.yOffset;
    if (m & CFM_COLOR) f.crTextColor = change.crTextColor;
    if (m & CFM_CHARSET) f.bCharSet = change.bCharSet;
    // The pitch and family travel with the face name under one mask bit; Differences tests them
    // together for the same reason.
    if (m & CFM_FACE) {
        std::memcpy(f.szFaceName, change.szFaceName, sizeof f.szFaceName);
        f.szFaceName[31] = 0;
        f.bPitchAndFamily = change.bPitchAndFamily;
    }
}

// The mask bits of the attributes in which the two formats differ.
std::uint32_t Differences(const CharFormat& a, const CharFormat& b) {
    std::uint32_t d = 0;
    // The exclusive or leaves a bit set where one format has the effect and the other lacks it,
    // and that bit is already the mask bit to report.
    const std::uint32_t e = a.dwEffects ^ b.dwEffects;
    d |= e & (CFM_BOLD | CFM_ITALIC | CFM_UNDERLINE | CFM_STRIKEOUT);
    if (a.yHeight != b.yHeight) d |= CFM_SIZE;
    if (a.yOffset != b.yOffset) d |= CFM_OFFSET;
    if (a.crTextColor != b.crTextColor) d |= CFM_COLOR;
    if (a.bCharSet != b.bCharSet) d |= CFM_CHARSET;
    if (a.Face() != b.Face() || a.bPitchAndFamily != b.bPitchAndFamily) d |= CFM_FACE;
    return d;
}

double TwipsToPixels(double twips) {
    return twips / 15.0; // 1440 twips an inch at 96 dpi
}

QTextBlockFormat ToQtBlockFormat(const ParaFormat& p) {
    QTextBlockFormat b;
    b.setProperty(kNumbering, int(p.wNumbering));
    b.setProperty(kStartIndent, p.dxStartIndent);
    b.setProperty(kRightIndent, p.dxRightIndent);
    b.setProperty(kParaOffset, p.dxOffset);
    b.setProperty(kAlignment, int(p.wAlignment));
    // The first line starts at the start indent, the others at the offset from it.
    // Summed wide: two indents a record gives may overflow an int together.
    b.setLeftMargin(std::max(0.0, TwipsToPixels(double(p.dxStartIndent) + double(p.dxOffset))));
    // Qt adds the text indent to the left margin for the first line. A start indent of 300 twips
    // with an offset of 150 gives a margin of 30 pixels and an indent of -10, so the first line
    // starts at 20 pixels, which is 300 twips, and the others at 30.
    b.setTextIndent(-TwipsToPixels(p.dxOffset));
    b.setRightMargin(std::max(0.0, TwipsToPixels(p.dxRightIndent)));
    // An alignment that is none of the three tested below is laid out as left, while the property
    // above keeps its number. AlignAbsolute stops Qt from swapping left and right in right-to-left
    // paragraphs.
    Qt::Alignment align = Qt::AlignLeft;
    if (p.wAlignment == PFA_RIGHT) align = Qt::AlignRight;
    if (p.wAlignment == PFA_CENTER) align = Qt::AlignHCenter;
    if (p.wAlignment == PFA_JUSTIFY) align = Qt::AlignJustify;
    b.setAlignment(align | Qt::AlignAbsolute);
    return b;
}

// Reads the custom properties alone, not Qt's margins. intProperty gives 0 for one that was not
// set, so a block that has had no paragraph format reads as all zeros.
ParaFormat FromQtBlock(const QTextBlockFormat& b) {
    ParaFormat p;
    p.dwMask = PFM_STARTINDENT | PFM_RIGHTINDENT | PFM_OFFSET | PFM_ALIGNMENT | PFM_NUMBERING;
    p.wNumbering = static_cast<std::uint16_t>(b.intProperty(kNumbering));
    p.dxStartIndent = b.intProperty(kStartIndent);
    p.dxRightIndent = b.intProperty(kRightIndent);
    p.dxOffset = b.intProperty(kParaOffset);
    p.wAlignment = static_cast<std::uint16_t>(b.intProperty(kAlignment));
    return p;
}

// Fields the change does not mask keep the paragraph's own values, so a caller can set one
// attribute over paragraphs that differ in the others.
void MergePara(ParaFormat& p, const ParaFormat& change) {
    const std::uint32_t m = change.dwMask;
    if (m & PFM_NUMBERING) p.wNumbering = change.wNumbering;
    if (m & PFM_STARTINDENT) p.dxStartIndent = change.dxStartIndent;
    if (m & PFM_RIGHTINDENT) p.dxRightIndent = change.dxRightIndent;
    if (m & PFM_OFFSET) p.dxOffset = change.dxOffset;
    if (m & PFM_ALIGNMENT) p.wAlignment = change.wAlignment;
}

int Length(const QTextDocument& doc) {
    // Qt counts the separator that ends the last block, so an empty document has a characterCount
    // of 1 and a length of 0 here.
    return std::max(0, doc.characterCount() - 1);
}

// The Qt format of character i: a paragraph break's is the format of the
// separator, which Qt keeps as the next block's character format.
QTextCharFormat QtFormatAt(const QTextDocument& doc, int i) {
    const QTextBlock block = doc.findBlock(i);
    // A block's length includes its separator: with "abc" at position 0 the length is 4 and the
    // separator is character 3.
    if (block.isValid() && i == block.position() + block.length() - 1) {
        const QTextBlock next = block.next();
        if (next.isValid()) return next.charFormat();
    }
    // A cursor reports the format of the character before it, hence i + 1. The cast is there
    // because a cursor takes a non-const document; this one only moves and reads.
    QTextCursor c(const_cast<QTextDocument*>(&doc));
    c.setPosition(i + 1);
    return c.charFormat();
}

// A format in a snapshot, field by field (no padding bytes).
void WriteFormat(ByteWriter& out, const CharFormat& f) {
    // ReadFormat takes the fields in this order and kFormatBytes is their total, so the three
    // change together. cbSize is not stored.
    out.WriteU32(f.dwMask);
    out.WriteU32(f.dwEffects);
    out.WriteI32(f.yHeight);
    out.WriteI32(f.yOffset);
    out.WriteU32(f.crTextColor);
    out.WriteU8(f.bCharSet);
    out.WriteU8(f.bPitchAndFamily);
    out.WriteBytes(f.szFaceName, sizeof f.szFaceName);
}

// Five four-byte fields, two single bytes and the 32 bytes of the face name: 54. The readers use
// it to test a count before looping on it.
constexpr std::size_t kFormatBytes = 4 * 5 + 2 + 32;

// Does not report a short read itself; callers ask the reader's Failed() afterwards.
CharFormat ReadFormat(ByteReader& in) {
    CharFormat f;
    f.dwMask = in.ReadU32();
    f.dwEffects = in.ReadU32();
    f.yHeight = in.ReadI32();
    f.yOffset = in.ReadI32();
    f.crTextColor = in.ReadU32();
    f.bCharSet = in.ReadU8();
    f.bPitchAndFamily = in.ReadU8();
    in.ReadBytes(f.szFaceName, sizeof f.szFaceName);
    // The stored name may fill all 32 bytes, so the end is set by hand.
    f.szFaceName[31] = 0;
    return f;
}

// Start and length are in document positions, so a run can be selected with a cursor as it stands.
struct Run {
    int start;
    int length;
    QTextCharFormat format;
};

// The stretches of one Qt format in [start, end), paragraph breaks as runs
// of their own.
std::vector<Run> RunsIn(const QTextDocument& doc, int start, int end) {
    std::vector<Run> runs;
    // Starts at the block that holds the start, which may begin before it; fragments are therefore
    // cut to the range. With a range of 2 to 5, a fragment covering 0 to 4 gives a run at 2 of
    // length 2.
    for (QTextBlock block = doc.findBlock(start); block.isValid() && block.position() < end;
         block = block.next()) {
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            const QTextFragment fragment = it.fragment();
            const int s = std::max(start, fragment.position());
            const int e = std::min(end, fragment.position() + fragment.length());
            if (s < e) runs.push_back({s, e - s, fragment.charFormat()});
        }
        // Fragments do not include the separator, so it is added by hand, with the format Qt keeps
        // on the next block. For "ab" and "c" as two paragraphs the runs are 0 to 2, the break at
        // 2, and 3 to 4: no gaps, which GetCharFormats relies on to give one entry per character.
        // The last block's separator is not part of the text and gets none.
        const int separator = block.position() + block.length() - 1;
        if (separator >= start && separator < end && block.next().isValid())
            runs.push_back({separator, 1, block.next().charFormat()});
    }
    return runs;
}

} // namespace

// Reads at most 31 bytes, so a name that fills the array without a terminator still ends inside
// it.
std::string CharFormat::Face() const {
    return std::string(szFaceName, strnlen(szFaceName, 31));
}

// Clearing the whole array first removes the tail of a longer earlier name and leaves the last
// byte zero; a name over 31 bytes is cut.
void CharFormat::SetFace(const std::string& face) {
    std::memset(szFaceName, 0, sizeof szFaceName);
    std::memcpy(szFaceName, face.data(), std::min<std::size_t>(face.size(), 31));
}

QTextCharFormat ToQtCharFormat(const CharFormat& f) {
    QTextCharFormat q;
    const std::string face = f.Face();
    // Keeps the name as it was asked for. The family set below is what InstalledFontFace answers,
    // and reading that back would lose the request.
    q.setProperty(kFace, QByteArray(face.data(), static_cast<qsizetype>(face.size())));
    q.setProperty(kHeight, f.yHeight);
    q.setProperty(kOffset, f.yOffset);
    q.setProperty(kColour, static_cast<unsigned>(f.crTextColor));
    q.setProperty(kCharSet, int(f.bCharSet));
    q.setProperty(kPitch, int(f.bPitchAndFamily));
    q.setFontFamilies({QString::fromStdString(Cp1252ToUtf8(InstalledFontFace(face)))});
    // Heights are in twentieths of a point, so 200 gives 10 points. A height of zero or less is
    // shown at 10 points, while the property keeps the value given.
    q.setFontPointSize(f.yHeight > 0 ? f.yHeight / 20.0 : 10.0);
    q.setFontWeight((f.dwEffects & CFE_BOLD) ? QFont::Bold : QFont::Normal);
    q.setFontItalic((f.dwEffects & CFE_ITALIC) != 0);
    q.setFontUnderline((f.dwEffects & CFE_UNDERLINE) != 0);
    q.setFontStrikeOut((f.dwEffects & CFE_STRIKEOUT) != 0);
    const COLORREF c = f.crTextColor;
    q.setForeground(QColor(int(c & 0xFF), int((c >> 8) & 0xFF), int((c >> 16) & 0xFF)));
    // The offset as a share of the height, which is what Qt shifts by.
    q.setBaselineOffset(f.yHeight > 0 ? 100.0 * f.yOffset / f.yHeight : 0.0);
    return q;
}

RichTextDocument::RichTextDocument() : m_impl(std::make_unique<Impl>()) {
    m_impl->doc.setDocumentMargin(0);
    m_impl->doc.setUndoRedoEnabled(false);
    CharFormat f;
    // The full mask makes Merge, inside SetDefaultCharFormat, take all the attributes set here.
    f.dwMask = CFM_ALL_KNOWN;
    f.yHeight = 200;
    f.bPitchAndFamily = VARIABLE_PITCH | FF_SWISS;
    f.SetFace("Tahoma");
    SetDefaultCharFormat(f);
    // The listener is looked up when the signal comes, so it can be set, replaced or left empty at
    // any time. The capture is the Impl, which holds the document that sends the signal.
    QObject::connect(&m_impl->doc, &QTextDocument::contentsChanged, [impl = m_impl.get()] {
        if (impl->listener) impl->listener();
    });
}

RichTextDocument::~RichTextDocument() = default;

void RichTextDocument::SetWindowText(const std::string& text) {
    Impl& d = *m_impl;
    const QTextCharFormat format = ToQtCharFormat(d.defaultFormat);
    // Read before clear() below, which drops it: the first paragraph's format is carried over to
    // all the new paragraphs.
    const QTextBlockFormat block = d.doc.begin().blockFormat();
    d.doc.clear();
    QTextCursor c(&d.doc);
    c.setBlockFormat(block);
    c.setBlockCharFormat(format);
    // CR, LF and CR LF each break a paragraph.
    std::string line;
    bool first = true;
    // Ends a paragraph. The first call fills the block that clear() leaves and later ones open a
    // block first, so "a\r\n\r\nb" becomes "a", an empty paragraph and "b".
    auto flush = [&] {
        if (!first) c.insertBlock(block, format);
        first = false;
        if (!line.empty()) c.insertText(FromCp1252(line), format);
        line.clear();
    };
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char ch = text[i];
        if (ch == '\r' || ch == '\n') {
            flush();
            if (ch == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
        } else {
            line += ch;
        }
    }
    // Needed even when no text is left: after a final break it adds the empty last paragraph, so
    // "a\r" gives two paragraphs.
    flush();
    c.movePosition(QTextCursor::End);
    d.Put(c);
}

// Breaks go between paragraphs, with none at the end, and take two bytes here against one position
// elsewhere: "a" and "b" give 4 bytes, while GetTextLength says 3.
std::string RichTextDocument::GetWindowText() const {
    std::string out;
    for (QTextBlock block = m_impl->doc.begin(); block.isValid(); block = block.next()) {
        if (block != m_impl->doc.begin()) out += "\r\n";
        out += ToCp1252(block.text());
    }
    return out;
}

int RichTextDocument::GetTextLength() const {
    return Length(m_impl->doc);
}

void RichTextDocument::SetSel(int start, int end) {
    Impl& d = *m_impl;
    const int n = Length(d.doc);
    QTextCursor c = d.Cursor();
    // The caret put where it is keeps the format of what is typed next.
    if (start >= 0 && start == end && !c.hasSelection() && c.position() == std::min(start, n)) return;
    // A negative start drops the selection and leaves the caret at its end.
    if (start < 0) {
        const int at = std::clamp(c.selectionEnd(), 0, n);
        c.setPosition(at);
    } else if (start == 0 && end == -1) {
        // Start 0 with end -1 selects everything, the caret at the end of the text.
        c.setPosition(0);
        c.setPosition(n, QTextCursor::KeepAnchor);
    } else {
        // An end that is negative or too large means the end of the text: in a text of length 5,
        // (2, -1) selects 2 to 5. A start above the end is kept as the anchor, so (4, 1) selects
        // the same characters as (1, 4) with the caret at 1.
        if (end < 0 || end > n) end = n;
        start = std::min(start, n);
        c.setPosition(start);
        c.setPosition(end, QTextCursor::KeepAnchor);
    }
    d.Put(c);
}

// Gives the lower position as the start, whichever end the caret is at.
void RichTextDocument::GetSel(int& start, int& end) const {
    const QTextCursor c = m_impl->Cursor();
    start = c.selectionStart();
    end = c.selectionEnd();
}

std::string RichTextDocument::GetSelText() const {
    // Qt marks paragraph breaks in a selection with U+2029 and line breaks with U+2028. Both
    // become a single CR, so a break takes one character, as it does in positions, and not the CR
    // LF of GetWindowText.
    QString text = m_impl->Cursor().selectedText();
    text.replace(QChar::ParagraphSeparator, QChar('\r'));
    text.replace(QChar::LineSeparator, QChar('\r'));
    return ToCp1252(text);
}

void RichTextDocument::ReplaceSel(const std::string& text) {
    QTextCursor c = m_impl->Cursor();
    // The edit block joins the removal and the insertions into one change, so the listener hears
    // of it once, with the text complete.
    c.beginEditBlock();
    c.removeSelectedText();
    std::string line;
    auto flush = [&] {
        // No format is given, so the text takes the cursor's current one, including a format set
        // at the caret for typing.
        if (!line.empty()) c.insertText(FromCp1252(line));
        line.clear();
    };
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '\r' || text[i] == '\n') {
            flush();
            c.insertBlock();
            if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
        } else {
            line += text[i];
        }
    }
    flush();
    c.endEditBlock();
    m_impl->Put(c);
}

void RichTextDocument::GetSelectionCharFormat(CharFormat& format) const {
    const Impl& d = *m_impl;
    const QTextCursor c = d.Cursor();
    const int s = c.selectionStart(), e = c.selectionEnd();
    // With nothing selected the cursor's own format is the answer, which includes one that
    // SetSelectionCharFormat left there for the next typing.
    if (s == e) {
        format = FromQt(c.charFormat(), d.defaultFormat);
        return;
    }
    if (e - s == 1) {
        // A single character may be a paragraph break, whose format QtFormatAt finds on the next
        // block.
        format = FromQt(QtFormatAt(d.doc, s), d.defaultFormat);
        return;
    }
    const std::vector<Run> runs = RunsIn(d.doc, s, e);
    if (runs.empty()) {
        format = FromQt(c.charFormat(), d.defaultFormat);
        return;
    }
    CharFormat first = FromQt(runs.front().format, d.defaultFormat);
    std::uint32_t varies = 0;
    for (std::size_t i = 1; i < runs.size(); ++i)
        varies |= Differences(first, FromQt(runs[i].format, d.defaultFormat));
    // Attributes that differ somewhere in the selection lose their mask bit. For a bold run
    // followed by a plain one of the same font, CFM_BOLD is cleared and the rest stay set; the
    // values are the first run's, so a caller must look at the mask before using one.
    first.dwMask = CFM_ALL_KNOWN & ~varies;
    format = first;
}

void RichTextDocument::SetSelectionCharFormat(const CharFormat& format) {
    Impl& d = *m_impl;
    QTextCursor c = d.Cursor();
    const int s = c.selectionStart(), e = c.selectionEnd();
    // At a caret no text changes: the merged format stays on the cursor that Put stores. In an
    // empty document it also goes onto the block, where an empty paragraph keeps its format.
    if (s == e) {
        CharFormat at = FromQt(c.charFormat(), d.defaultFormat);
        Merge(at, format);
        c.setCharFormat(ToQtCharFormat(at));
        if (Length(d.doc) == 0) c.setBlockCharFormat(ToQtCharFormat(at));
        d.Put(c);
        return;
    }
    // Collected before any change, because setting formats makes Qt split and join fragments. The
    // positions stay right throughout, as no characters are added or removed.
    const std::vector<Run> runs = RunsIn(d.doc, s, e);
    QTextCursor w(&d.doc);
    w.beginEditBlock();
    for (const Run& run : runs) {
        CharFormat f = FromQt(run.format, d.defaultFormat);
        // Merging run by run keeps what the change does not mask: making a red and a blue word
        // bold leaves both colours.
        Merge(f, format);
        w.setPosition(run.start);
        w.setPosition(run.start + run.length, QTextCursor::KeepAnchor);
        w.setCharFormat(ToQtCharFormat(f));
    }
    w.endEditBlock();
}

CharFormat MergedCharFormat(const CharFormat& base, const CharFormat& change) {
    CharFormat f = base;
    Merge(f, change);
    return f;
}

// One entry for each character, paragraph breaks included, in the order of positions;
// SetCharFormats takes a list of the same shape.
std::vector<CharFormat> RichTextDocument::GetCharFormats() const {
    const Impl& d = *m_impl;
    std::vector<CharFormat> formats;
    formats.reserve(static_cast<std::size_t>(Length(d.doc)));
    for (const Run& run : RunsIn(d.doc, 0, Length(d.doc))) {
        const CharFormat f = FromQt(run.format, d.defaultFormat);
        formats.insert(formats.end(), static_cast<std::size_t>(run.length), f);
    }
    return formats;
}

void RichTextDocument::SetCharFormats(const std::vector<CharFormat>& formats) {
    Impl& d = *m_impl;
    const std::vector<CharFormat> current = GetCharFormats();
    // Formats taken from a text of another length cannot be matched to characters, so nothing is
    // changed.
    if (current.size() != formats.size()) return;
    QTextCursor w(&d.doc);
    w.beginEditBlock();
    std::size_t i = 0;
    while (i < formats.size()) {
        // Characters that already have their format are passed over, so the document is written
        // only where it differs.
        if (formats[i] == current[i]) {
            ++i;
            continue;
        }
        // Extends the stretch while the wanted format is the same and still differs from the
        // present one. With A A B wanted over B A B, only character 0 is written.
        std::size_t j = i + 1;
        while (j < formats.size() && formats[j] == formats[i] && !(formats[j] == current[j])) ++j;
        w.setPosition(static_cast<int>(i));
        w.setPosition(static_cast<int>(j), QTextCursor::KeepAnchor);
        w.setCharFormat(ToQtCharFormat(formats[i]));
        i = j;
    }
    w.endEditBlock();
}

void RichTextDocument::SetDefaultCharFormat(const CharFormat& format) {
    Impl& d = *m_impl;
    Merge(d.defaultFormat, format);
    d.defaultFormat.cbSize = 60;
    d.defaultFormat.dwMask = CFM_ALL_KNOWN;
    // In an empty document there are no characters to carry a format, so the default goes onto the
    // block and the cursor, and the first typed text takes it. Characters already there keep the
    // values stored on them.
    if (Length(d.doc) == 0) {
        QTextCursor c(&d.doc);
        c.setBlockCharFormat(ToQtCharFormat(d.defaultFormat));
        QTextCursor current = d.Cursor();
        current.setCharFormat(ToQtCharFormat(d.defaultFormat));
        d.Put(current);
    }
}

void RichTextDocument::GetDefaultCharFormat(CharFormat& format) const {
    format = m_impl->defaultFormat;
}

void RichTextDocument::GetParaFormat(ParaFormat& format) const {
    const QTextCursor c = m_impl->Cursor();
    // Reports the paragraph where the selection starts and does not look at the others, unlike the
    // character format, whose mask tells of differences.
    const QTextBlock block = m_impl->doc.findBlock(c.selectionStart());
    format = FromQtBlock(block.isValid() ? block.blockFormat() : QTextBlockFormat());
}

void RichTextDocument::SetParaFormat(const ParaFormat& format) {
    Impl& d = *m_impl;
    const QTextCursor c = d.Cursor();
    const int s = c.selectionStart(), e = c.selectionEnd();
    QTextCursor w(&d.doc);
    w.beginEditBlock();
    for (QTextBlock block = d.doc.findBlock(s); block.isValid(); block = block.next()) {
        // A paragraph that starts exactly at the end of the selection is included: with paragraphs
        // at 0 and 4, a selection of 0 to 4 changes both.
        if (block.position() > e) break;
        ParaFormat p = FromQtBlock(block.blockFormat());
        MergePara(p, format);
        w.setPosition(block.position());
        w.setBlockFormat(ToQtBlockFormat(p));
    }
    w.endEditBlock();
}

std::string RichTextDocument::SaveSnapshot() const {
    const Impl& d = *m_impl;
    ByteWriter out;
    // The order is the tag, the default format and the block count; then for each block 16 bytes
    // of paragraph values, its character format, a fragment count, and text with format for each
    // fragment. LoadSnapshot and ReadSnapshotEnd follow it step by step.
    out.WriteTag(kSnapshotTag);
    WriteFormat(out, d.defaultFormat);
    out.WriteI32(d.doc.blockCount());
    for (QTextBlock block = d.doc.begin(); block.isValid(); block = block.next()) {
        const ParaFormat p = FromQtBlock(block.blockFormat());
        out.WriteU16(p.wNumbering);
        out.WriteI32(p.dxStartIndent);
        out.WriteI32(p.dxRightIndent);
        out.WriteI32(p.dxOffset);
        out.WriteU16(p.wAlignment);
        const CharFormat blockChar = FromQt(block.charFormat(), d.defaultFormat);
        WriteFormat(out, blockChar);
        // Gathered first because the count is written ahead of the fragments.
        std::vector<QTextFragment> fragments;
        for (auto it = block.begin(); !it.atEnd(); ++it) fragments.push_back(it.fragment());
        out.WriteI32(static_cast<std::int32_t>(fragments.size()));
        for (const QTextFragment& fragment : fragments) {
            out.WriteString(ToCp1252(fragment.text()));
            const CharFormat f = FromQt(fragment.charFormat(), d.defaultFormat);
            WriteFormat(out, f);
        }
    }
    const auto& bytes = out.Data();
    return std::string(bytes.begin(), bytes.end());
}

// Walks a snapshot without building a document, giving its text as GetWindowText would and the
// format at its end. After a false return the two outputs may hold what was read so far.
bool RichTextDocument::ReadSnapshotEnd(const std::string& snapshot, std::string& text, CharFormat& endFormat) {
    ByteReader in(snapshot.data(), snapshot.size());
    text.clear();
    if (!in.MatchTag(kSnapshotTag)) return false;
    // The default format is not wanted here, but its bytes must be passed to reach the block
    // count.
    ReadFormat(in);
    const int blocks = in.ReadI32();
    // The size is the least a block can take: 16 bytes of paragraph values, a format and a
    // fragment count, 74 in all. A damaged count is thus refused before the loop runs on it.
    if (in.Failed() || blocks < 1 || !in.CanHold(blocks, 16 + kFormatBytes + 4)) return false;
    for (int b = 0; b < blocks; ++b) {
        // Passes the numbering, the three indents and the alignment, in the sizes SaveSnapshot
        // writes.
        in.Skip(2 + 4 + 4 + 4 + 2);
        // The caret at the end of an empty paragraph takes the paragraph's own
        // format (its break carries it); after characters, the last one's.
        endFormat = ReadFormat(in);
        const int fragments = in.ReadI32();
        if (in.Failed() || fragments < 0 || !in.CanHold(fragments, 4 + kFormatBytes)) return false;
        if (b != 0) text += "\r\n";
        for (int i = 0; i < fragments; ++i) {
            text += in.ReadString();
            endFormat = ReadFormat(in);
            if (in.Failed()) return false;
        }
    }
    return true;
}

bool RichTextDocument::LoadSnapshot(const std::string& snapshot) {
    Impl& d = *m_impl;
    ByteReader in(snapshot.data(), snapshot.size());
    d.doc.clear();
    QTextCursor c(&d.doc);
    // Clears what was inserted so far and puts the cursor on the empty document, so a refused
    // snapshot leaves no partial text.
    auto fail = [&] {
        d.doc.clear();
        d.Put(QTextCursor(&d.doc));
        return false;
    };
    if (!in.MatchTag(kSnapshotTag)) return fail();
    const CharFormat defaults = ReadFormat(in);
    const int blocks = in.ReadI32();
    if (in.Failed() || blocks < 1 || !in.CanHold(blocks, 16 + kFormatBytes + 4)) return fail();
    d.defaultFormat = defaults;
    c.beginEditBlock();
    for (int b = 0; b < blocks; ++b) {
        ParaFormat p;
        p.wNumbering = in.ReadU16();
        p.dxStartIndent = in.ReadI32();
        p.dxRightIndent = in.ReadI32();
        p.dxOffset = in.ReadI32();
        p.wAlignment = in.ReadU16();
        const CharFormat blockChar = ReadFormat(in);
        // clear() leaves one block, which becomes the first paragraph; inserting for it too would
        // put an empty paragraph in front.
        if (b == 0) {
            c.setBlockFormat(ToQtBlockFormat(p));
            c.setBlockCharFormat(ToQtCharFormat(blockChar));
        } else {
            c.insertBlock(ToQtBlockFormat(p), ToQtCharFormat(blockChar));
        }
        const int fragments = in.ReadI32();
        if (in.Failed() || fragments < 0 || !in.CanHold(fragments, 4 + kFormatBytes)) {
            // The edit block has to be closed before fail() clears the document, or the document
            // would stay in an open edit and hold back its change signals.
            c.endEditBlock();
            return fail();
        }
        for (int i = 0; i < fragments; ++i) {
            const std::string text = in.ReadString();
            const CharFormat f = ReadFormat(in);
            if (in.Failed()) {
                c.endEditBlock();
                return fail();
            }
            c.insertText(FromCp1252(text), ToQtCharFormat(f));
        }
    }
    c.endEditBlock();
    c.movePosition(QTextCursor::End);
    d.Put(c);
    return true;
}

bool RichTextDocument::SetZoom(int numerator, int denominator) {
    Impl& d = *m_impl;
    // 0 over 0 turns the zoom off. Equal values, such as 3 over 3, are stored the same way below,
    // so GetZoom gives 0 and 0 for both.
    if (numerator == 0 && denominator == 0) {
        d.zoomNumerator = d.zoomDenominator = 0;
        SetLayoutWidth(m_layoutWidth);
        return true;
    }
    if (numerator <= 0 || denominator <= 0) return false;
    const double ratio = double(numerator) / denominator;
    // Ratios from 1/64 to 64 are taken, the limits included; a refused one leaves the present zoom
    // as it was.
    if (ratio < 1.0 / 64 || ratio > 64) return false;
    d.zoomNumerator = numerator == denominator ? 0 : numerator;
    d.zoomDenominator = numerator == denominator ? 0 : denominator;
    // The document's width depends on the zoom, so it is worked out again from the same pixel
    // width.
    SetLayoutWidth(m_layoutWidth);
    return true;
}

void RichTextDocument::GetZoom(int& numerator, int& denominator) const {
    numerator = m_impl->zoomNumerator;
    denominator = m_impl->zoomDenominator;
}

void RichTextDocument::SetLayoutWidth(int pixels) {
    m_layoutWidth = std::max(0, pixels);
    // The document is laid out unzoomed and results are scaled on the way out: with a zoom of 2,
    // 800 pixels become a text width of 400. Setting the width only when it changes spares a new
    // layout.
    const double width = m_layoutWidth / m_impl->Zoom();
    if (m_impl->doc.textWidth() != width) m_impl->doc.setTextWidth(width);
}

CPoint RichTextDocument::PosFromChar(int position) const {
    const Impl& d = *m_impl;
    const int n = Length(d.doc);
    position = std::clamp(position, 0, n);
    const QTextBlock block = d.doc.findBlock(position);
    if (!block.isValid() || block.layout() == nullptr) return {};
    const QTextLayout* layout = block.layout();
    // Asked for before the line below, since it makes Qt lay out the text as far as this block.
    const QRectF box = d.doc.documentLayout()->blockBoundingRect(block);
    const int inBlock = position - block.position();
    const QTextLine line = layout->lineForTextPosition(inBlock);
    // Without a line to measure, the block's top left corner stands for the position.
    if (!line.isValid()) return {int(std::lround(box.left() * d.Zoom())), int(std::lround(box.top() * d.Zoom()))};
    const double x = box.left() + line.cursorToX(inBlock);
    const double y = box.top() + line.y();
    // Line coordinates are relative to the block, so its box is added first; rounding comes after
    // the zoom, which would otherwise enlarge the rounding error.
    return {int(std::lround(x * d.Zoom())), int(std::lround(y * d.Zoom()))};
}

int RichTextDocument::LineFromChar(int position) const {
    const Impl& d = *m_impl;
    position = std::clamp(position, 0, Length(d.doc));
    int lines = 0;
    for (QTextBlock block = d.doc.begin(); block.isValid(); block = block.next()) {
        const QTextLayout* layout = block.layout();
        // Counts lines as wrapped, and a block without any as one, as GetLineCount does; the two
        // must agree for a line number to stay below the count.
        const int count = layout != nullptr ? std::max(1, layout->lineCount()) : 1;
        if (position < block.position() + block.length()) {
            if (layout == nullptr) return lines;
            const QTextLine line = layout->lineForTextPosition(position - block.position());
            // The result starts at 0: when the first paragraph wraps to three lines, the first
            // line of the second is 3.
            return lines + (line.isValid() ? line.lineNumber() : 0);
        }
        lines += count;
    }
    return std::max(0, lines - 1);
}

int RichTextDocument::GetLineCount() const {
    const Impl& d = *m_impl;
    d.doc.documentLayout(); // lays out
    int lines = 0;
    for (QTextBlock block = d.doc.begin(); block.isValid(); block = block.next())
        lines += block.layout() != nullptr ? std::max(1, block.layout()->lineCount()) : 1;
    return lines;
}

int RichTextDocument::ContentWidth() const {
    const Impl& d = *m_impl;
    d.doc.documentLayout(); // lays out
    double widest = 0;
    for (QTextBlock block = d.doc.begin(); block.isValid(); block = block.next()) {
        const QTextLayout* layout = block.layout();
        if (layout == nullptr) continue;
        // The indents, whatever the alignment puts beside the text.
        const QTextBlockFormat format = block.blockFormat();
        const double indents = format.leftMargin() + format.rightMargin();
        for (int i = 0; i < layout->lineCount(); ++i) {
            const QTextLine line = layout->lineAt(i);
            const double first = i == 0 ? format.textIndent() : 0.0;
            widest = std::max(widest, indents + first + line.naturalTextWidth());
        }
    }
    // Rounded up, so that a width taken from here is not a fraction short of the widest line.
    return int(std::ceil(widest * d.Zoom()));
}

int RichTextDocument::ContentHeight() const {
    return int(std::lround(m_impl->doc.size().height() * m_impl->Zoom()));
}

// Replaces the listener there was; an empty function stops the calls.
void RichTextDocument::SetChangeListener(std::function<void()> listener) {
    m_impl->listener = std::move(listener);
}
