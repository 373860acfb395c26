// The text record (type code 6): the line record, then a header with the
// count and three flags, the reference height, the inverse zoom, the height
// vector (from file version 2), the characters, the paragraph fields and one
// 82-byte character format per character.

#include <algorithm>
#include <cstring>

#include "figures/text/CTextCad.h"
#include "figures/text/TextCaches.h"
#include "figures/text/TextCold.h"
#include "geometry/perf_log.h"
#include "mesh/MeshHandOff.h"
#include "platform/bytes.h"
#include "platform/format.h"
#include "platform/text_editor.h"

namespace {

// The three flags share the header word with the character count, in bits 30, 29 and 28; Save and
// ReadRecord both use these constants, so a changed value makes existing records unreadable.
constexpr std::uint32_t kScaleWithBoxBit = 0x40000000;
constexpr std::uint32_t kFrameSideBit = 0x20000000;
constexpr std::uint32_t kNegativeSideBit = 0x10000000;
// Clears the three flag bits but keeps bit 31, so a header with its top bit set gives a negative
// count, which ReadRecord refuses. For example, 0x70000005 is 5 characters with all three flags
// set.
constexpr std::uint32_t kCountMask = 0x8FFFFFFF;
// Three lengths and the colour at 4 bytes each, two single bytes and 64 face bytes: 16 + 2 + 64 =
// 82.
constexpr std::size_t kCharFormatBytes = 82;
// The numbering and the alignment at 2 bytes each and three indents at 4 bytes each.
constexpr std::size_t kParagraphBytes = 16;

// Little-endian 32-bit values at a byte pointer.
std::uint32_t LoadU32(const std::uint8_t* p) {
    return std::uint32_t(p[0]) | std::uint32_t(p[1]) << 8 | std::uint32_t(p[2]) << 16 | std::uint32_t(p[3]) << 24;
}

void StoreU32(std::uint8_t* p, std::uint32_t v) {
    p[0] = static_cast<std::uint8_t>(v);
    p[1] = static_cast<std::uint8_t>(v >> 8);
    p[2] = static_cast<std::uint8_t>(v >> 16);
    p[3] = static_cast<std::uint8_t>(v >> 24);
}

// Reads 82 bytes from p without a bounds test, so the caller must have checked that they exist.
// Going byte by byte, it needs no alignment of p, and records start at any address.
void ParseCharFormat(const std::uint8_t* p, PendingCharFormat& c) {
    c.height = static_cast<std::int32_t>(LoadU32(p));
    c.offsetCopy = static_cast<std::int32_t>(LoadU32(p + 4));
    c.offset = static_cast<std::int32_t>(LoadU32(p + 8));
    c.colour = LoadU32(p + 12);
    c.charSet = p[16];
    c.pitchAndFamily = p[17];
    std::memcpy(c.face, p + 18, sizeof c.face);
}

// Must mirror ParseCharFormat offset by offset, since what this writes is what that reads back.
void WriteCharFormat(ByteWriter& file, const PendingCharFormat& c) {
    std::uint8_t* p = file.Extend(kCharFormatBytes);
    StoreU32(p, static_cast<std::uint32_t>(c.height));
    StoreU32(p + 4, static_cast<std::uint32_t>(c.offsetCopy));
    StoreU32(p + 8, static_cast<std::uint32_t>(c.offset));
    StoreU32(p + 12, c.colour);
    p[16] = c.charSet;
    p[17] = c.pitchAndFamily;
    std::memcpy(p + 18, c.face, sizeof c.face);
}

// A character format of the record from the editor's: the face as 32
// two-byte pieces, piece i the bytes at i and i + 1 of the name.
PendingCharFormat FromCharFormat(const CharFormat& f) {
    PendingCharFormat c;
    c.height = f.yHeight;
    c.offsetCopy = f.yOffset;
    // The record has two offset fields and both get the same value here; CopyTo uses only this
    // second one. The effects of the editor's format have no field in the record.
    c.offset = f.yOffset;
    c.colour = f.crTextColor;
    c.charSet = f.bCharSet;
    c.pitchAndFamily = f.bPitchAndFamily;
    for (int i = 0; i < 32; ++i) {
        // "Arial" is stored as the pairs "Ar", "ri", "ia", "al", "l" and zero, so the even bytes
        // alone spell the name, which is how CopyTo recovers it.
        c.face[2 * i] = static_cast<std::uint8_t>(f.szFaceName[i]);
        c.face[2 * i + 1] = i + 1 < 32 ? static_cast<std::uint8_t>(f.szFaceName[i + 1]) : 0;
    }
    return c;
}

} // namespace

// Overwrites only the fields the record holds; the mask and the effects in f stay as the caller
// set them.
void PendingCharFormat::CopyTo(CharFormat& f) const {
    f.yHeight = height;
    f.yOffset = offset;
    f.crTextColor = colour;
    f.bCharSet = charSet;
    f.bPitchAndFamily = pitchAndFamily;
    for (int k = 0; k < 32; ++k) f.szFaceName[k] = static_cast<char>(face[2 * k]);
    // A damaged record may hold 32 nonzero even bytes, so the last place is forced to zero to keep
    // the name terminated.
    f.szFaceName[31] = 0;
}

// Parses one format on demand from the raw bytes. An index past the stored formats gives a default
// one instead of reading beyond the buffer.
PendingCharFormat PendingTextContent::Character(std::size_t i) const {
    PendingCharFormat c;
    if (i < FormatCount()) ParseCharFormat(formatBytes.data() + i * kFormatBytes, c);
    return c;
}

// Puts a text of one uniform format into the same pending form that ReadRecord makes, so Save can
// write it without an editor. The format is repeated for each character because the record has no
// shorter form for a run.
void CTextCad::SetPendingContent(const std::string& text, const CharFormat& format) {
    auto pending = std::make_unique<PendingTextContent>();
    pending->text = text;
    const ParaFormat para = DefaultTextParagraph();
    pending->numbering = static_cast<std::int16_t>(para.wNumbering);
    pending->startIndent = para.dxStartIndent;
    pending->rightIndent = para.dxRightIndent;
    pending->offset = para.dxOffset;
    pending->alignment = static_cast<std::int16_t>(para.wAlignment);
    ByteWriter formats;
    const PendingCharFormat character = FromCharFormat(format);
    for (std::size_t i = 0; i < text.size(); ++i)
        WriteCharFormat(formats, character);
    pending->formatBytes = formats.Take();
    pending->valid = true;
    m_pending = std::move(pending);
    m_hasRichContent = false;
    m_text = text;
    ClearLayoutCurrent();
    // If this text owns the shared editor, the document there still shows the former content, so
    // the editor is given up.
    if (SharedTextEditorState().owner == this) ReleaseEditor();
}

// Returns null when the record is damaged, and the half-read text is destroyed with the local
// pointer.
std::unique_ptr<CTextCad> CTextCad::FromStream(ByteReader& file, CDC* dc) {
    auto text = std::make_unique<CTextCad>();
    // A read text owns its (empty) font rather than sharing the process one.
    text->m_font = nullptr;
    text->m_fontShared = false;
    text->m_strokeRgb = 0;
    if (!text->ReadRecord(file, dc)) return nullptr;
    text->m_className = "CTextCad";
    return text;
}

// Reads into locals and a fresh pending object, and changes the text's own members only after the
// last read has succeeded. On failure only the line part, read by CLine::Open, may have changed.
bool CTextCad::ReadRecord(ByteReader& file, CDC*) {
    PerfScope scope("text.open");
    if (!CLine::Open(file)) return false;
    const std::uint32_t header = file.ReadU32();
    const bool scaleWithBox = (header & kScaleWithBoxBit) != 0;
    // Without the side bit the text keeps the side it has; with it, the negative bit chooses
    // between -1 and 1.
    std::int8_t side = m_frameSide;
    if (header & kFrameSideBit) side = (header & kNegativeSideBit) ? -1 : 1;
    const std::int32_t n = static_cast<std::int32_t>(header & kCountMask);
    const float refHeight = file.ReadF32();
    const float invZoom = file.ReadF32();
    CVector heightVector;
    const bool hasHeight = MeshRecordVersion() > 1;
    if (hasHeight) heightVector.Read(file);
    if (file.Failed()) return false;
    // Checked before anything is sized: the characters, the paragraph fields
    // and the formats must all be there.
    if (n < 0) {
        file.Fail(Format("A text record announces %d characters.", n));
        return false;
    }
    // Each character takes 1 byte of text and 82 of format, so 10 characters need 10 * 83 + 16 =
    // 846 bytes. The product is formed in 64 bits because the largest count the mask lets through
    // would overflow 32.
    if (static_cast<std::uint64_t>(n) * (kCharFormatBytes + 1) + kParagraphBytes > file.Remaining()) {
        file.Fail(Format("A text record announces %d characters that its bytes do not hold.", n));
        return false;
    }
    auto pending = std::make_unique<PendingTextContent>();
    pending->text.resize(static_cast<std::size_t>(n));
    file.ReadBytes(pending->text.data(), pending->text.size());
    pending->numbering = file.ReadI16();
    pending->startIndent = file.ReadI32();
    pending->rightIndent = file.ReadI32();
    pending->offset = file.ReadI32();
    pending->alignment = file.ReadI16();
    const std::size_t formatSize = static_cast<std::size_t>(n) * kCharFormatBytes;
    if (const std::uint8_t* bytes = file.TakeSpan(formatSize); bytes != nullptr)
        pending->formatBytes.assign(bytes, bytes + formatSize);
    if (file.Failed()) return false;

    m_scaleWithBox = scaleWithBox;
    m_frameSide = side;
    m_refHeightPixels = refHeight;
    m_invZoom = invZoom;
    if (hasHeight) {
        // The default makes no cold part.
        const CVector plain;
        // A cold part that already exists must take even the default vector, or it would keep the
        // one from before the read.
        if (m_cold || std::memcmp(&plain, &heightVector, sizeof plain) != 0) Cold().heightVector = heightVector;
    }
    pending->valid = true;
    m_pending = std::move(pending);
    // The characters stay in the pending content; m_text is not set here, unlike in
    // SetPendingContent.
    m_hasRichContent = false;
    ClearLayoutCurrent();
    if (SharedTextEditorState().owner == this) ReleaseEditor();
    return true;
}

void CTextCad::Save(ByteWriter& file) {
    PerfScope scope("text.save");
    CLine::Save(file);
    ApplyBoxScale();
    // The count comes first in the record but is known only once a branch below has its
    // characters, so each branch calls this with its own count before writing anything else.
    const auto writeHeader = [&](std::size_t count) {
        std::uint32_t header = static_cast<std::uint32_t>(count);
        if (m_scaleWithBox) header |= kScaleWithBoxBit;
        if (m_frameSide != 0) header |= kFrameSideBit;
        if (m_frameSide < 0) header |= kNegativeSideBit;
        file.WriteU32(header);
        file.WriteF32(m_refHeightPixels);
        file.WriteF32(m_invZoom);
        if (MeshRecordVersion() > 1) GetHeightVector().Write(file);
    };
    // Must be tested before m_hasRichContent: ReadRecord and SetPendingContent clear that flag, so
    // the other order would save a pending text as empty.
    if (HasPendingContent()) {
        const PendingTextContent& p = *m_pending;
        writeHeader(p.text.size());
        file.WriteBytes(p.text.data(), p.text.size());
        file.WriteI16(p.numbering);
        file.WriteI32(p.startIndent);
        file.WriteI32(p.rightIndent);
        file.WriteI32(p.offset);
        file.WriteI16(p.alignment);
        // One format per character, whatever the record read held.
        const std::size_t bytes = std::min(p.formatBytes.size(), p.text.size() * kCharFormatBytes);
        file.WriteBytes(p.formatBytes.data(), bytes);
        // Missing formats become zero bytes, so the record keeps the length its count promises: 3
        // characters with 2 formats give 164 bytes and 82 zeros.
        file.WriteZeros(p.text.size() * kCharFormatBytes - bytes);
        return;
    }
    if (!m_hasRichContent) {
        // An empty text still writes its 16 paragraph bytes, because ReadRecord demands them for a
        // count of 0 too.
        writeHeader(0);
        file.WriteZeros(kParagraphBytes);
        return;
    }
    // The text's own content: the editor's when it owns it, else a scratch
    // document of its snapshot (taking the editor would end another edit).
    if (TextEditorWindow* editor = OwnEditor()) {
        RichTextDocument& doc = editor->Document();
        // Saving may happen during an edit, so the user's selection is noted, everything is
        // selected while the content is written, and the selection is put back afterwards.
        int start = 0, end = 0;
        doc.GetSel(start, end);
        doc.SetSel(0, -1);
        const std::string chars = doc.GetSelText();
        writeHeader(chars.size());
        WriteContent(file, doc, chars);
        doc.SetSel(start, end);
        if (start == end) doc.SetSel(-1, -1);
        return;
    }
    RichTextDocument scratch;
    scratch.LoadSnapshot(m_cold ? m_cold->rtf : std::string());
    RestoreCharSizes(scratch, GetCharSizes());
    scratch.SetSel(0, -1);
    const std::string chars = scratch.GetSelText();
    writeHeader(chars.size());
    WriteContent(file, scratch, chars);
}

// The header must already be written with chars.size() as its count; chars is passed in rather
// than fetched again so that the two cannot differ.
void CTextCad::WriteContent(ByteWriter& file, RichTextDocument& doc, const std::string& chars) {
    file.WriteBytes(chars.data(), chars.size());
    ParaFormat para;
    doc.GetParaFormat(para);
    file.WriteU16(para.wNumbering);
    file.WriteI32(para.dxStartIndent);
    file.WriteI32(para.dxRightIndent);
    file.WriteI32(para.dxOffset);
    file.WriteU16(para.wAlignment);
    // Exactly one format per character written, whatever the document counts.
    file.Reserve(chars.size() * kCharFormatBytes);
    std::size_t written = 0;
    ForEachCharacter(doc, [&](int, CharFormat& f) {
        // Surplus characters of the document are skipped and the loop below fills a shortfall with
        // default formats. One format too many or too few would shift everything that follows in
        // the file.
        if (written < chars.size()) WriteCharFormat(file, FromCharFormat(f));
        ++written;
        return false;
    });
    for (; written < chars.size(); ++written) WriteCharFormat(file, PendingCharFormat{});
}
