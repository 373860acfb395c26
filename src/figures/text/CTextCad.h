#pragma once
// The text figure: rich text (characters with their own face, size, offset
// and colour, and paragraph formats) inside a rectangular frame. A line whose
// own mesh is the frame's outline, so that selection, transforms, layers and
// styles work on it as on any figure; the text is laid out in the frame.
//
// The content has three homes:
// - the shared editor (one for the process, TextEditorWindow, bound to at
//   most one text, the owner) while the text owns it;
// - the text's own snapshot of the content and its exact character sizes,
//   filled when another text takes the editor;
// - the pending content read from the file, held unchanged (and written back
//   byte for byte) until the text first takes the editor.
// Every operation on the content first makes its text the owner (acquireRich),
// so the content moves between texts as they are touched. Saving and cloning
// a text that does not own the editor read its own content instead, so that
// they never end another text's edit.
//
// Inline the figure keeps only what every text uses (its plain string, flags,
// scales); the frame, the edit state, the cached content and the layout are
// cold parts made on first use.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "figures/lines/CLine.h"
#include "figures/text/TextLayoutCache.h"
#include "platform/gdi/gdi_types.h"
#include "platform/rich_text.h"

class ByteReader;
class ByteWriter;
namespace vrk {
struct GlyphRecord;
}
class CDC;
class CRectangle;
class TextEditorHost;
class TextEditorWindow;

// Exact character size (twips) kept beside a snapshot.
struct CharSize {
    std::int32_t height = 0;
    std::int32_t offset = 0;
    bool operator==(const CharSize&) const = default;
};

// One character format of the record, as read (82 bytes in the file).
struct PendingCharFormat {
    std::int32_t height = 0;
    std::int32_t offsetCopy = 0; // ignored when applied
    std::int32_t offset = 0;
    std::uint32_t colour = 0;
    std::uint8_t charSet = 0;
    std::uint8_t pitchAndFamily = 0;
    std::uint8_t face[64] = {}; // byte 2i holds character i
    bool operator==(const PendingCharFormat&) const = default;
    // Size, offset, colour, character set, pitch and family and face into f.
    void CopyTo(CharFormat& f) const;
};

struct PendingTextContent {
    bool valid = false;
    std::string text;
    std::int16_t numbering = 0;
    std::int32_t startIndent = 0;
    std::int32_t rightIndent = 0;
    std::int32_t offset = 0;
    std::int16_t alignment = 0;
    // The character formats as the record holds them, 82 bytes each: kept
    // as bytes, so that a text never edited is read and written in one copy.
    std::vector<std::uint8_t> formatBytes;
    static constexpr std::size_t kFormatBytes = 82;
    std::size_t FormatCount() const { return formatBytes.size() / kFormatBytes; }
    PendingCharFormat Character(std::size_t i) const;
    bool operator==(const PendingTextContent&) const = default;
};

class CTextCad : public CLine {
public:
    CTextCad();
    // The drawing's reader of type code 6: the record at the reader's
    // position. A damaged record fails the reader.
    static std::unique_ptr<CTextCad> FromStream(ByteReader& file, CDC* dc);
    CTextCad(const CTextCad& other);
    CTextCad& operator=(const CTextCad& other);
    ~CTextCad() override;

    // The factory's reader and writer of code 6.
    static std::unique_ptr<CFigure> ReadFigure(ByteReader& file, CDC* dc);
    static void WriteFigure(CFigure& figure, ByteWriter& file, CDC* dc);

    // ---- Figure slots -------------------------------------------------------

    // 11. The base transform; the laid glyphs and the layout origin move along.
    void ApplyTransform() override;
    bool MovesMeshOnly() const override { return false; }
    // 13. A new text with the same content (the setting of scaling with the
    // box and the frame side too).
    std::unique_ptr<CFigure> Clone() const override;
    // 18. A hit starts in-place editing (a text with content).
    void BeginEditAt(const CVector& point) override;
    // 19. The text dialog for the plain string.
    void EditContent(CDC* dc) override;
    // 38. The figure part, then from another text its content and settings,
    // so that undo puts a text's characters back with its geometry.
    void CopyFrom(const CFigure& source) override;
    // The words, their format and the sizing fields the record keeps.
    bool SameContentAs(CFigure& other) override;
    // 46. Outline or box hit; a miss ends the edit or hides the editor.
    bool HitTestOutline(CVector point) override;
    // 59. The format to the editor's selection while editing, else the whole
    // text; the reference height follows its size.
    CPoint ApplyFont(CDC* dc, const LOGFONT& font, COLORREF colour, const CharFormat& format) override;
    // 74. The stroke colour to the characters (SetColors of the formatting).
    void SetColors(CDC* dc, COLORREF stroke, COLORREF fill) override;
    // 75. SetColors with the fill colour as it is.
    void SetStrokeColor(COLORREF colour) override;
    // 76. Nothing: texts have no fill colour.
    void SetFillColor(CDC* dc, COLORREF colour) override;
    // 79, 89, 125. To the frame.
    void OnCreateButtonUp(const CVector& point) override;
    bool DrawRubberBand(unsigned mode, CDC* dc, const CVector& point) override;
    void OnCreateButtonDown(const CVector& point) override;
    // 86. The selection test with the box; a miss ends the edit or hides the editor.
    bool HitTest(CVector point) override;
    // 87. Through the renderer (the laid glyphs).
    void Render(vrk::IRenderer* renderer) override;
    // 88. draw3D.
    void Draw(CDC* dc) override;
    // 90. Whether the cached layout can be drawn without a new layout.
    bool IsSimpleLine() override;
    // 91. The box grown by the laid glyphs.
    CAABB GetBoundingBox() override;
    // 98. The highlight only when highlighted.
    void DrawSelection(CDC* dc) override;
    // 106. The text record.
    void Save(ByteWriter& file) override;
    // 121. Rotates the text, then its frame, then refreshes.
    void RotateToward(int axis, CVector unused, CVector target) override;
    // 123. The base hook (nothing).
    void AfterTransform(CDC* dc) override;
    // 124. The XOR drag of the outline; no "move" is told.
    void DragPreview(int unused, CDC* dc, CVector from, CVector to) override;
    // After 126: a text that is exactly a CTextCad.
    bool IsPlainText() override;
    // TEXT for a text of one line, MTEXT for more, at the frame's lower-left
    // corner in its own axes, with the height and face of GetExportContent.
    void ExportDxf(DxfWriter& dxf) override;

    // ---- Exports ----------------------------------------------------------------------

    // The characters (CR LF between paragraphs) and one character format:
    // the editor's selection (the end without one) while the text owns the
    // editor, else the end of its own content, without taking the editor; a
    // text never in the editor gives its record's characters and first format
    // (the new-text default without a record).
    void GetExportContent(std::string& text, CharFormat& format);
    // The frame's lower-left corner in the text's own axes (vertices 0 to 3)
    // and the angle of its baseline (vertex 0 to 1, radians; 0 within 1e-6).
    // False with fewer than four vertices: vertex 0 (else the origin), angle 0.
    bool GetExportCorner(CVector& corner, double& angle) const;
    // Each CR LF, then CR, then LF as "\P".
    static std::string MTextLineBreaks(const std::string& text);

    // ---- The record ------------------------------------------------------------

    // Reads the record into this text (FromStream). False, the reader failed,
    // for a damaged record: a negative count or one the bytes cannot hold
    // fails before anything is sized.
    bool ReadRecord(ByteReader& file, CDC* dc);

    // ---- The frame ---------------------------------------------------------------

    // The text's geometry from the frame; 1.
    int UpdateFrame();
    // Empties the frame's input and the outline lists.
    CTextCad* ResetFrame();
    void PreviewFramePoint(std::uint8_t flag, const CVector& point);
    CRectangle& Frame();

    // ---- Drawing ---------------------------------------------------------------

    void draw3D(CDC* dc);
    // Binds the shared editor to the text over the rectangle (host pixels).
    void InitEditor(const CRect& rect);
    // The plain string after the text dialog.
    void ApplyPlainText(const std::string& text, CDC* dc);
    // The key of everything the renderer's glyph records depend on.
    std::uint64_t RenderKey(const Matrix2D& t);
    // One record per laid glyph for the map from the view's logical units to
    // render pixels; none for a frame without size on the screen.
    void BuildGlyphRecords(const Matrix2D& t, std::vector<vrk::GlyphRecord>& out);
    // One line figure per drawn glyph, tracing its outlines in the glyph's
    // colour on the text's layer; empty without a device context or when its
    // mapping is degenerate. The text is laid out first when it must be.
    std::vector<std::unique_ptr<CLine>> GetOutlines(CDC* dc);
    // Lays the text out under the device context's mapping on a 1 x 1 memory
    // picture when its layout does not stand on its frame: nothing shows.
    // True when a layout stands afterwards.
    bool LayOutOffScreen(CDC* dc);
    // How many times the text was laid out; the glyph records' builds.
    int LayoutCount() const { return Layout().generation; }
    int GlyphBuildCount() const;

    // ---- Labels --------------------------------------------------------------

    // Sets the text up as a label of the string at the point: one format,
    // the frame the measured string plus a margin. Paints nothing.
    void DrawLabel(CDC* dc, const CVector& point, const std::string& text, const CharFormat* format = nullptr);
    // The text dialog for the label's string; OK sets the label up again.
    void EditLabelText(CDC* dc, const CVector& point);

    // ---- In-place editing ------------------------------------------------------

    // The view the editor lives in (null: none; the editor is dropped).
    static void SetParentWindow(TextEditorHost* host);
    static TextEditorHost* ParentWindow();
    void beginEdit();
    // Back into the editor over the frame after a layout of another text
    // borrowed it, with the selection it had; the edit's start stays.
    void ResumeEdit(int start, int end);
    void EndEdit();
    void CancelEdit();
    void HideEditor();
    void ReleaseEditor();
    void LoadPendingContent();
    // The content as a text read from a drawing file holds it until an
    // editor shows it: the characters, each of the format, in the default
    // paragraph (a text made where no editor lays it out).
    void SetPendingContent(const std::string& text, const CharFormat& format);
    void ApplyEditorDefaults();
    // The content's snapshot.
    std::string GetRtf();
    // Grows the frame so that the content fits; true when it changed.
    bool CommitEditor();
    // The next end of the edit fits the frame to the laid-out text (a text
    // made by a click, whose frame was only a first guess).
    void FitFrameWhenEditEnds() { m_fitAtEditEnd = true; }
    bool OwnsEditor() const;
    bool IsEditing() const;
    void RequestRedraw();

    // ---- Formatting ------------------------------------------------------------

    void SetText(CDC* dc, const std::string& text, int markLength);
    void SetCharHeight(CDC* dc, int height);
    void SetFontSize(CDC* dc, int height) { SetCharHeight(dc, height); }
    void SetFaceName(CDC* dc, const std::string& face);
    void ApplyCharFormat(CDC* dc, const CharFormat& format);
    void SetParagraphAlignment(CDC* dc, int alignment);
    void SetAlignmentByName(const std::string& name);
    void SetAlignment(const std::string& name) { SetAlignmentByName(name); }
    void GetSelectionCharFormat(CharFormat& out);
    bool QueryFormat(std::string& face, int* height, int* effects, int* alignment);
    std::string GetEditorText();
    void SetScaleWithBox(bool on);
    void ApplyBoxScale();

    // ---- Reading --------------------------------------------------------------------

    std::string GetText() const { return m_text; }
    bool GetEditingFlag() const { return m_editing; }
    bool EditingFlag() const { return m_editing; }
    bool HasRichContent() const { return m_hasRichContent; }
    bool HasPendingContent() const { return m_pending && m_pending->valid; }
    const PendingTextContent* Pending() const { return m_pending.get(); }
    bool GetScaleWithBox() const { return m_scaleWithBox; }
    int GetFrameSide() const { return m_frameSide; }
    void SetFrameSide(int side) { m_frameSide = static_cast<std::int8_t>(side > 0 ? 1 : side < 0 ? -1 : 0); }
    double GetBoxScale() const { return m_boxScale; }
    void SetBoxScale(double scale) { m_boxScale = scale; }
    float GetRefHeightPixels() const { return m_refHeightPixels; }
    float GetInvZoom() const { return m_invZoom; }
    CVector GetHeightVector() const;
    CVector GetFrameDiagonal() const;
    const std::vector<CharSize>& GetCharSizes() const;
    const CFont* GetFont() const { return m_font; }
    bool FontShared() const { return m_fontShared; }
    // The layout state (defaults while the text was never laid out).
    const TextLayoutCache& Layout() const;
    TextLayoutCache& MutableLayout();
    int LaidOutCharCount() const { return static_cast<int>(Layout().glyphs.size()); }

    // The editor and the text that owns it.
    static TextEditorWindow* SharedEditor();
    static CTextCad* ActiveText();

private:
    // What not every text needs at every moment: the frame, the edit state,
    // the content kept while another text owns the editor, its own font.
    struct TextCold;
    TextCold& Cold();
    const TextCold* ColdOrNull() const { return m_cold.get(); }

    // Makes the text the editor's owner, loading its content; null without
    // an editor window.
    TextEditorWindow* acquireRich();
    // The owner's editor without a hand-over (null when another text owns it).
    TextEditorWindow* OwnEditor() const;
    void positionOkButton();
    // The editor a format goes to: the text is drawn first outside an edit;
    // null without content or editor. editing: the text is edited in place.
    TextEditorWindow* FormatEditor(CDC* dc, bool& editing);
    // The content without taking the editor: the editor's when the text owns
    // it, else a scratch document loaded from the snapshot.
    std::string ContentSnapshot() const;
    std::vector<CharSize> ContentCharSizes() const;
    // Sets the sizes where they differ from the document's (a list of
    // another length is ignored); the selection comes back.
    static void RestoreCharSizes(RichTextDocument& document, const std::vector<CharSize>& sizes);
    static std::vector<CharSize> ReadCharSizes(RichTextDocument& document);
    // Each character's format in turn (its own selection), written back
    // when the visitor answers true; the selection comes back after.
    static void ForEachCharacter(RichTextDocument& document, const std::function<bool(int, CharFormat&)>& visit);
    // The record's characters, paragraph fields and character formats.
    static void WriteContent(ByteWriter& file, RichTextDocument& document, const std::string& chars);
    // The frame rectangle on the screen (logical units, un-rotated).
    CRect ScreenFrameRect(double& angle);
    // The layout steps of drawing (no layout while the text is edited):
    // reuse, the shared layout or a fresh one. frame: the un-rotated frame
    // rectangle in device pixels.
    void LayOut(CDC* dc, const CRect& frame, bool zoomFollowed);
    // Step 7 of drawing: the layout, the anchors and the glyphs' output.
    // frame: the un-rotated frame in logical units; angle: on the screen.
    void DrawLaidText(CDC* dc, const CRect& frame, double angle, bool zoomFollowed);
    // Frame vertices 0, 1 and 3; false for a frame of fewer than 4.
    bool FrameCorners(CVector& v0, CVector& v1, CVector& v3) const;
    void FreshLayout(CDC* dc, const CRect& frame, double w, double h, std::uint64_t key);
    std::uint64_t LayoutKey(const std::string& content, double w, double h) const;
    // The anchors on the frame and the output points, then the glyph fonts.
    void MapAnchors(const Probe& viewProbe, const Probe& editorProbe);
    void BuildGlyphFonts(double angleTenths);
    // The laid glyphs as filled outlines (a mirrored frame).
    void DrawGlyphOutlines(CDC* dc, const Probe& viewProbe, const Probe& editorProbe);
    CRect LogicalToHost(const CRect& logical);
    void ClearLayoutCurrent();

    // ---- Fields ------------------------------------------------------------------

    std::string m_text;
    std::unique_ptr<PendingTextContent> m_pending;
    std::unique_ptr<TextCold> m_cold;
    std::unique_ptr<TextLayoutCache> m_layout;
    struct GlyphCache; // the renderer's records and their key
    std::unique_ptr<GlyphCache> m_glyphs;
    const CFont* m_font = nullptr; // the process-wide font, or the cold part's own
    double m_boxScale = 1.0;
    float m_refHeightPixels = 0.0f;
    float m_invZoom = 1.0f;
    std::int8_t m_frameSide = 0;
    bool m_fontShared = true;
    bool m_hasRichContent = false;
    bool m_editing = false;
    bool m_scaleWithBox = false;
    bool m_fitAtEditEnd = false;
    void FitFrameToText();
};

// Whether the text's editor is visible over it (the font and alignment commands).
bool IsTextEditing(const CTextCad* text);

// The shared editor's process-wide state: the host, the owner, the text the
// OK button ends. Reset by the tests (ResetTextEditorState).
struct TextEditorState {
    TextEditorHost* host = nullptr;
    CTextCad* owner = nullptr;
    CTextCad* okTarget = nullptr;
};
TextEditorState& SharedTextEditorState();
void ResetTextEditorState();
