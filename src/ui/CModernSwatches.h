#pragma once
// The colour and texture strip (kDockSwatches, above the status bar): a stroke
// and fill indicator, the colour band of 20 chips (kept in the profile as
// "ColourBar"/"Chips"), up to four recent colours that are not in the band,
// an "Any colour" chip that opens the chooser, and thumbnails of the first
// twelve textures with an "All textures" menu. A click gives a colour to the
// current target (stroke or fill) of the selection, a right-click to the
// other target or opens the chip's menu; a texture chip gives its texture.
//
// The strip also owns the process-wide target, band and menu answerer, and
// the two operations other bars reuse: SetActiveColour and EditSelectionColour.

#include "platform/gdi/gdi_types.h"
#include "ui/CUiBarBase.h"

#include <QImage>
#include <functional>
#include <string>
#include <vector>

class CCadView;
class QWidget;

enum class SwatchKind : int { Colour = 0, Texture = 1, AnyColour = 2, AllTextures = 3, StrokeFill = 4 };

struct SwatchChip {
    CRect rect;
    COLORREF colour = 0;
    int index = -1; // band position or texture index; -1 for recent colours and the rest
    SwatchKind kind = SwatchKind::Colour;
};

// One item of a strip menu, for the menu answerer of tests and self-tests.
struct SwatchMenuItem {
    int id = 0; // 0: a separator
    std::string text;
};
using SwatchMenuAnswerer = std::function<int(const std::vector<SwatchMenuItem>& items)>;

// The strip's process-wide values (user-interface thread only).
struct ColourStripGlobals {
    bool targetIsFill = false;
    std::vector<COLORREF> band; // 20 entries once loaded
    bool bandLoaded = false;
    int seenRecentVersion = 0;
    int uiTestRun = -1; // -1 not looked up yet
    bool selectionBarForceShow = false;
    // While set, the strip's menus are answered here instead of being shown.
    SwatchMenuAnswerer menuAnswerer;
};
ColourStripGlobals& ColourStripState();
// Tests: everything back to its start value.
void ResetColourStripState();

bool& ColourTargetIsFill();
// The 20 built-in band colours.
const std::vector<COLORREF>& DefaultColourBand();
// The band, read from the profile on the first call.
std::vector<COLORREF>& GetColourBand();
// Writes the band ("" for the default band, else 20 RRGGBB pieces).
void SaveColourBand();
// Makes the colour the current fill or stroke colour and gives it to the
// selection (one undo step; the document marked modified when it changed).
void SetActiveColour(CCadView* view, bool fill, COLORREF colour);
// The chooser for the selection's stroke or fill (from its first figure),
// the answer given to the selection: colour, exact CMYK, by layer, opacity.
void EditSelectionColour(CCadView* view, QWidget* owner, bool fill);
// ORVOCAD_RUN_UI_TESTS or ORVOCAD_RUN_RENDER_TESTS set non-empty (looked up once).
bool IsUiOrRenderTestRun();
// A texture's square thumbnail, scaled smoothly; a null image when the file
// does not load as a picture.
QImage LoadTextureThumbnail(const std::string& path, int side);

class CModernSwatches : public CUiBarBase {
public:
    explicit CModernSwatches(QWidget* parent = nullptr);
    ~CModernSwatches() override;

    // The active view the chips act on (the frame's), or none.
    void SetViewSource(std::function<CCadView*()> source) { m_viewSource = std::move(source); }

    QSize CalcFixedLayout() const override;
    void Layout() override;
    void PaintBackground(QPainter& dc) override;
    bool OnUpdateCmdUI(const CommandRegistry&) override { return false; }

    int ChipAt(CPoint point) const;
    void ActivateChip(const SwatchChip& chip, bool fill);
    void PickColourTarget(const CRect& indicator, CPoint point);
    void LoadTextures();
    void ReloadTextures();
    // The tool tip of the chip under the point; empty over none.
    std::string TipAt(CPoint point) const;

    // Self-test hooks (each lays the strip out first).
    bool FindVividChip(COLORREF* colour, CPoint* centre);
    bool PutTextureInFirstChip(const std::string& path, CPoint* centre);
    bool HasTextureChip(const std::string& path);

    std::vector<SwatchChip> m_chips;
    std::vector<std::string> m_texturePaths;
    std::vector<QImage> m_textureThumbs; // null images where a file did not load
    bool m_texturesLoaded = false;
    int m_hotChip = -1;
    int m_textureX = 0;

protected:
    void mouseMoveEvent(QMouseEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    bool event(QEvent* event) override;

private:
    void OnRButtonDown(CPoint point);
    void ChipMenu(const SwatchChip& chip);
    void TexturesMenu(const SwatchChip& chip);
    int RunMenu(const std::vector<SwatchMenuItem>& items, const SwatchChip& at);
    CCadView* ActiveView() const { return m_viewSource ? m_viewSource() : nullptr; }

    std::function<CCadView*()> m_viewSource;
};
