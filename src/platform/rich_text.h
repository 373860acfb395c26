#pragma once
// The rich-edit control's content and formats (the Windows rich-edit control
// on the original platform), over a QTextDocument kept out of this header.
//
// Positions count characters; a paragraph break is one character everywhere
// (the text length, positions, the selected text, where it reads as byte 13).
// The window text gives CR LF between paragraphs; CR, LF and CR LF each set one
// break. Text is the program's Windows-1252 bytes.
//
// Selections follow the rich-edit rules: (0, -1) selects everything, a start
// of -1 removes the selection and leaves the caret where the selection ended.
//
// Character formats keep the program's values exactly: the face name the
// program gave (drawn with the installed stand-in, InstalledFontFace), the
// height and the baseline offset in twips, the colour with its flag byte, the
// character set and the pitch and family. Sizes are laid out at 96 dpi.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/screen_types.h"

using COLORREF = std::uint32_t;

// CHARFORMAT (the 60-byte single-byte form).
inline constexpr std::uint32_t CFM_BOLD = 0x00000001;
inline constexpr std::uint32_t CFM_ITALIC = 0x00000002;
inline constexpr std::uint32_t CFM_UNDERLINE = 0x00000004;
inline constexpr std::uint32_t CFM_STRIKEOUT = 0x00000008;
inline constexpr std::uint32_t CFM_CHARSET = 0x08000000;
inline constexpr std::uint32_t CFM_OFFSET = 0x10000000;
inline constexpr std::uint32_t CFM_FACE = 0x20000000;
inline constexpr std::uint32_t CFM_COLOR = 0x40000000;
inline constexpr std::uint32_t CFM_SIZE = 0x80000000;
inline constexpr std::uint32_t CFM_ALL_KNOWN =
    CFM_BOLD | CFM_ITALIC | CFM_UNDERLINE | CFM_STRIKEOUT | CFM_CHARSET | CFM_OFFSET | CFM_FACE | CFM_COLOR | CFM_SIZE;
inline constexpr std::uint32_t CFE_BOLD = 0x0001;
inline constexpr std::uint32_t CFE_ITALIC = 0x0002;
inline constexpr std::uint32_t CFE_UNDERLINE = 0x0004;
inline constexpr std::uint32_t CFE_STRIKEOUT = 0x0008;
inline constexpr std::uint8_t VARIABLE_PITCH = 0x02;
inline constexpr std::uint8_t FF_SWISS = 0x20;

struct CharFormat {
    std::uint32_t cbSize = 60;
    std::uint32_t dwMask = 0;
    std::uint32_t dwEffects = 0;
    std::int32_t yHeight = 0; // twips
    std::int32_t yOffset = 0; // twips, positive raises the character
    COLORREF crTextColor = 0;
    std::uint8_t bCharSet = 0;
    std::uint8_t bPitchAndFamily = 0;
    char szFaceName[32] = {};

    // The face as a string (up to the terminator, at most 31 bytes).
    std::string Face() const;
    // The first 31 bytes of the face, zero-terminated.
    void SetFace(const std::string& face);
    bool operator==(const CharFormat&) const = default;
};
static_assert(sizeof(CharFormat) == 60);

// PARAFORMAT: the members the program uses.
inline constexpr std::uint32_t PFM_STARTINDENT = 0x00000001;
inline constexpr std::uint32_t PFM_RIGHTINDENT = 0x00000002;
inline constexpr std::uint32_t PFM_OFFSET = 0x00000004;
inline constexpr std::uint32_t PFM_ALIGNMENT = 0x00000008;
inline constexpr std::uint32_t PFM_NUMBERING = 0x00000020;
inline constexpr std::uint32_t PFM_ALL2 = 0xD0FFFDFF;
inline constexpr std::uint16_t PFA_LEFT = 1, PFA_RIGHT = 2, PFA_CENTER = 3, PFA_JUSTIFY = 4;

struct ParaFormat {
    std::uint32_t cbSize = 156;
    std::uint32_t dwMask = 0;
    std::uint16_t wNumbering = 0;
    std::int32_t dxStartIndent = 0; // twips
    std::int32_t dxRightIndent = 0;
    std::int32_t dxOffset = 0;
    std::uint16_t wAlignment = 0; // 1 left, 2 right, 3 centre, 4 justify
};

// The base with the attributes the change's mask names taken from the change.
CharFormat MergedCharFormat(const CharFormat& base, const CharFormat& change);

class RichTextDocument {
public:
    RichTextDocument();
    ~RichTextDocument();
    RichTextDocument(const RichTextDocument&) = delete;
    RichTextDocument& operator=(const RichTextDocument&) = delete;

    // ---- Content ------------------------------------------------------------

    // Replaces the whole content; the new characters take the default
    // character format, the selection becomes the caret at the end.
    void SetWindowText(const std::string& text);
    // The characters with CR LF between paragraphs.
    std::string GetWindowText() const;
    // The number of characters, a paragraph break counting one.
    int GetTextLength() const;

    // ---- Selection ----------------------------------------------------------

    void SetSel(int start, int end);
    void GetSel(int& start, int& end) const;
    // The selected characters, a paragraph break as byte 13.
    std::string GetSelText() const;
    // Replaces the selection by the text (typing); the caret follows it.
    void ReplaceSel(const std::string& text);

    // ---- Formats ------------------------------------------------------------

    // The format of the selection: of the character before the caret (the
    // format typing would give) for an empty selection; for a longer one
    // the first character's, its mask without the attributes that vary.
    void GetSelectionCharFormat(CharFormat& format) const;
    // The attributes the mask names, to the selected characters; with an
    // empty selection to what is typed next at the caret.
    void SetSelectionCharFormat(const CharFormat& format);
    // Every character's format in order (a paragraph break's too), each
    // with the whole mask; and their replacement, applied by runs where
    // they differ. A list of another length changes nothing.
    std::vector<CharFormat> GetCharFormats() const;
    void SetCharFormats(const std::vector<CharFormat>& formats);
    // The format of new text (SetWindowText, typing into an empty document).
    void SetDefaultCharFormat(const CharFormat& format);
    void GetDefaultCharFormat(CharFormat& format) const;
    // The first selected paragraph's format; all masks set.
    void GetParaFormat(ParaFormat& format) const;
    // The members the mask names, to every paragraph the selection touches.
    void SetParaFormat(const ParaFormat& format);

    // ---- Snapshots ----------------------------------------------------------

    // The content (characters, every character's format, every paragraph's
    // format) as bytes that LoadSnapshot takes back exactly.
    std::string SaveSnapshot() const;
    // Replaces the content by a snapshot; false, with an empty document, for
    // bytes that are no snapshot.
    bool LoadSnapshot(const std::string& snapshot);
    // Without a document: the window text a snapshot holds and the format of
    // its end (what GetSelectionCharFormat gives with the caret at the end
    // once the snapshot is loaded); false for bytes that are no snapshot.
    static bool ReadSnapshotEnd(const std::string& snapshot, std::string& text, CharFormat& endFormat);

    // ---- Layout ---------------------------------------------------------------

    // The zoom (EM_SETZOOM): (0, 0) or equal parts no zoom; the parts must lie
    // between 1/64 and 64 otherwise, or nothing changes. false then.
    bool SetZoom(int numerator, int denominator);
    // (0, 0) without a zoom.
    void GetZoom(int& numerator, int& denominator) const;
    // Lays the text out for a width in device pixels (the formatting
    // rectangle's width) at the zoom.
    void SetLayoutWidth(int pixels);
    int GetLayoutWidth() const { return m_layoutWidth; }
    // The top-left point of the character's box in pixels from the
    // formatting rectangle's corner (EM_POSFROMCHAR); the position just past
    // the last line for the text length.
    CPoint PosFromChar(int position) const;
    // The line of a character (EM_EXLINEFROMCHAR) and the number of lines.
    int LineFromChar(int position) const;
    int GetLineCount() const;
    // The width of the widest laid-out line with its indents, in pixels.
    int ContentWidth() const;
    // The laid-out height of the content in pixels.
    int ContentHeight() const;

    // Told after every change of the content (the editor repaints and the
    // view's content listeners hear it).
    void SetChangeListener(std::function<void()> listener);

    // The Qt document and the cursor that holds the selection, for the
    // editor widgets of the platform and the view (rich_text_qt.h).
    struct Impl;
    Impl& GetImpl() { return *m_impl; }
    const Impl& GetImpl() const { return *m_impl; }

private:
    std::unique_ptr<Impl> m_impl;
    int m_layoutWidth = 0;
};
