#pragma once
// The colour chooser's window: a saturation/value square with a hue bar, an
// optional opacity bar, RGB, HSB and CMYK number fields with gradient
// sliders, a hex field, picking from the screen, "By layer" and the recent
// colours. Everything but the edits is painted by hand into one back buffer
// per paint; every length is a 96-dpi length times the owner's DPI scale.
// The edits carry their control ids as object names: the number fields
// kColourPickerNumberFirst + i, the hex field and the opacity (only with one).

#include "dialogs/ColourPicker.h"
#include "platform/screen_types.h"

#include <QDialog>
#include <QFont>
#include <QImage>
#include <cstdint>

class QLineEdit;
class QPainter;

class CColourPickerWnd : public QDialog {
public:
    enum Tab { kTabRgb = 0, kTabHsb = 1, kTabCmyk = 2 };
    enum Drag { kDragNone = 0, kDragSquare = 1, kDragHue = 2, kDragOpacity = 3, kDragSlider = 4 };
    enum Button { kButtonPick = 0, kButtonByLayer = 1, kButtonOk = 2, kButtonCancel = 3 };

    explicit CColourPickerWnd(ColourPickRequest& request);
    ~CColourPickerWnd() override;

    // Makes the window for the owner (its top-level window, else the main
    // window): the scale, fonts, edits and size, centred on that window.
    // False when no window can be made.
    bool Create(QWidget* owner);
    // Create, then the modal loop; on OK the answer goes into the request.
    bool RunColourPicker(QWidget* owner);

    // ---- The colour being edited --------------------------------------------
    void SetColour(COLORREF rgb);
    // The colour from hue, saturation and value, which stay as set.
    void SetFromHsv();
    void SetCmyk(std::uint32_t cmyk);
    int FieldCount() const { return m_tab == kTabCmyk ? 4 : 3; }
    int FieldValue(int i) const;
    int FieldMax(int i) const;
    // The colour field i of the current tab gives at x, the others kept.
    COLORREF ColourWithField(int i, double x) const;
    void SetFieldValue(int i, int v);
    void LayoutEdits();
    // Rewrites every edit but skip (null: all of them) from the state.
    void UpdateEdits(const QLineEdit* skip);
    void EndPicker(bool ok);
    void DragTo(CPoint p);
    int HitTestButtons(CPoint p) const;
    int Scale(double v) const { return int(v * double(m_scale) + 0.5); }

    // ---- What tests and benchmarks read ---------------------------------------
    COLORREF Colour() const { return m_colour; }
    COLORREF StartColour() const { return m_startColour; }
    double Hue() const { return m_hue; }
    double Saturation() const { return m_saturation; }
    double Value() const { return m_value; }
    std::uint32_t Cmyk() const { return m_cmyk; }
    bool CmykExact() const { return m_cmykExact; }
    int Opacity() const { return m_opacity; }
    bool HasOpacity() const { return m_opacity >= 0; }
    bool ByLayer() const { return m_byLayer; }
    int CurrentTab() const { return m_tab; }
    int Dragging() const { return m_drag; }
    bool Picking() const { return m_picking; }
    int Hover() const { return m_hover; }
    float DpiScale() const { return m_scale; }
    QLineEdit* NumberEdit(int i) const { return m_numberEdits[i]; }
    QLineEdit* HexEdit() const { return m_hexEdit; }
    QLineEdit* OpacityEdit() const { return m_opacityEdit; }
    // The picture the last paint presented.
    const QImage& PresentedImage() const { return m_presented; }
    // One whole paint into a new back buffer of the client size.
    QImage PaintToImage();

    // ---- Geometry (client pixels) ---------------------------------------------------
    CRect ClientArea() const;
    CRect SquareRect() const;
    CRect HueRect() const;
    CRect OpacityRect() const;
    CRect NewSwatchRect() const;
    CRect CurrentSwatchRect() const;
    int TabCount() const { return m_request.offerCmyk ? 3 : 2; }
    CRect TabRect(int i) const;
    CRect TrackRect(int row) const;
    CRect EditRect(int row) const;
    CRect RowLabelRect(int row) const;
    CRect CmykNoteRect() const;
    CRect HexLabelRect() const;
    CRect HexEditRect() const;
    CRect OpacityLabelRect() const;
    CRect OpacityEditRect() const;
    CRect RecentChipRect(int i) const;
    CRect ButtonRect(int i) const;

    void done(int result) override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void leaveEvent(QEvent* event) override;
    bool event(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    CRect Sq(int l, int t, int r, int b) const { return {Scale(l), Scale(t), Scale(r), Scale(b)}; }
    int ColumnLeft() const;
    int ColumnRight() const;
    void OnLButtonDown(CPoint p);
    void OnMouseMove(CPoint p, int globalX, int globalY);
    void OnLButtonUp();
    void OnCaptureChanged();
    void UpdateCursor(CPoint p);
    void OnEditChange(QLineEdit* edit);
    // True when the key was one of the picker's own (Escape, Enter, Tab).
    bool OnKey(int key, bool shift);
    void StopPicking();
    void ChooseByLayer();
    void Paint(QPainter& painter);
    void PaintBarMarker(QPainter& painter, const CRect& bar, double fraction) const;
    void PaintSwatch(QPainter& painter, const CRect& rect, COLORREF colour, int opacity) const;
    void PaintPickerButton(QPainter& painter, const CRect& rect, const QString& text, int index, bool isDefault,
                           bool isSelected) const;
    COLORREF ReadPixelUnderCursor(int globalX, int globalY) const;

    ColourPickRequest& m_request;
    COLORREF m_startColour = 0;
    COLORREF m_colour = 0;
    double m_hue = 0.0;
    double m_saturation = 0.0;
    double m_value = 0.0;
    std::uint32_t m_cmyk = 0;
    bool m_cmykExact = false;
    int m_opacity = -1;
    bool m_byLayer = false;
    int m_tab = kTabRgb;
    int m_drag = kDragNone;
    bool m_picking = false;
    COLORREF m_colourBeforePick = 0;
    bool m_updating = false;
    bool m_accepted = false;
    float m_scale = 1.0f;
    QFont m_normalFont;
    QFont m_smallFont;
    QLineEdit* m_numberEdits[4] = {};
    QLineEdit* m_hexEdit = nullptr;
    QLineEdit* m_opacityEdit = nullptr;
    int m_hover = -1;
    QImage m_presented;
};

// The painting helpers, for the benchmarks and tests as well.
// (v - lo) / (hi - lo) when lo < hi, else 0, clamped to 0..1.
double GradientFraction(double v, double lo, double hi);
COLORREF LerpColour(COLORREF a, COLORREF b, double t);
COLORREF CheckerColour(int x, int y, int cell);
