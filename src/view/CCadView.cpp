/*
 * Sets up the drawing view and converts points between client pixels, logical units and drawing
 * coordinates. The constructor wires the scroll bars, the commands and the mesh hook;
 * OnInitialUpdate later sizes the view from the drawing and makes it the current one; the
 * destructor takes back what was handed to shared state. The conversions go through GetPreparedDC,
 * whose OnPrepareDC also refreshes the shared pick tolerances. The drawing is not owned:
 * GetDrawing asks the source function for it.
 */
#include "view/CCadView.h"

#include "geometry/observer_events.h"

#include "mesh/CMesh.h"
#include "view/DynLabel.h"
#include "view/ViewTextEditor.h"
#include "figures/text/CTextCad.h"

#include "drawing/CDraw.h"
#include "geometry/CVector.h"
#include "mesh/PickTolerance.h"
#include "platform/commands/command_ids.h"
#include "platform/commands/commands.h"

#include <QImage>
#include <QPaintEvent>
#include <QPainter>
#include <QScrollBar>
#include <QTimer>
#include <algorithm>
#include <cmath>

namespace {
CCadView* g_currentView = nullptr;

double Distance(CVector a, CVector b) {
    return std::hypot(b.x - a.x, b.y - a.y);
}
} // namespace

CCadView* CurrentView() {
    return g_currentView;
}
void SetCurrentView(CCadView* view) {
    g_currentView = view;
}

CCadView::CCadView(QWidget* parent) : QAbstractScrollArea(parent) {
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    // Qt no longer clears the background before a paint, so the paint has to cover every pixel it
    // is given.
    viewport()->setAttribute(Qt::WA_OpaquePaintEvent);
    viewport()->setMouseTracking(true); // buttonless moves reach the tools
    viewport()->setAcceptDrops(true);    // library items from the library bar
    m_meshView.view = this;
    // The mesh code is given a pointer to this member, so the destructor has to withdraw it.
    CMesh::SetView(&m_meshView);
    // The scroll bars are endless pan controls: pages of 1200 and 1500 over a
    // range of 3000 each, thumbs in the middle.
    horizontalScrollBar()->setPageStep(1200);
    // A Qt slider's maximum leaves out the page, so the upper end is 1500 - 1200 + 1 = 301.
    horizontalScrollBar()->setRange(-1500, 1500 - 1200 + 1);
    horizontalScrollBar()->setValue(0);
    verticalScrollBar()->setPageStep(1500);
    verticalScrollBar()->setRange(-1500, 1500 - 1500 + 1);
    verticalScrollBar()->setValue(0);
    setFocusPolicy(Qt::StrongFocus);
    // A thumb drag pans as it goes; the bars' values stay put until it ends.
    horizontalScrollBar()->setTracking(false);
    verticalScrollBar()->setTracking(false);
    connect(horizontalScrollBar(), &QScrollBar::actionTriggered, this,
            [this](int action) { OnScrollAction(SB_HORZ, action); });
    connect(verticalScrollBar(), &QScrollBar::actionTriggered, this,
            [this](int action) { OnScrollAction(SB_VERT, action); });
    connect(horizontalScrollBar(), &QScrollBar::sliderReleased, this,
            [this] { ScrollByBar(SB_HORZ, SB_ENDSCROLL); });
    connect(verticalScrollBar(), &QScrollBar::sliderReleased, this,
            [this] { ScrollByBar(SB_VERT, SB_ENDSCROLL); });
    RegisterCommands();
}

void CCadView::RegisterCommands() {
    CommandRegistry& commands = Commands();
    // Each handler keeps its own copy of id. Passing this as the owner lets the destructor remove
    // the handlers, which would otherwise be left with a dangling view pointer.
    for (int id : {kIdViewZoomNormal, kIdViewZoomToFit, kIdViewZoomIn, kIdViewZoomOut, kIdViewPanLeft,
                   kIdViewPanRight, kIdViewPanUp, kIdViewPanDown, kIdViewPage})
        commands.AddHandler(CommandLevel::View, unsigned(id), [this, id] { OnCommand(id); }, this);
    RegisterDrawingToolCommands();
    RegisterDimensionCommands();
    commands.AddUpdateHandler(
        CommandLevel::View, kIdViewPage,
        [this](CommandUpdate& ui) {
            bool enabled = true, checked = false;
            OnUpdateCommand(int(ui.Id()), &enabled, &checked);
            ui.SetCheck(checked ? 1 : 0);
        },
        this);
    RegisterToolCommands();
    RegisterStrokeCommands();
    RegisterViewCommands3D();
    RegisterTextCommands();
    RegisterSurfaceCommands();
    m_snapCommands.Register(commands, this);
    RegisterEditCommands();
    RegisterCopyCommands();
    RegisterCuttingCommands();
    RegisterConstraintCommands();
    RegisterPropertyCommands();
    RegisterTextureCommands();
}

CCadView::~CCadView() {
    // Another view may have installed its own host since, so the shared pointer is cleared only
    // while it is this view's; the mesh hook and the current view below get the same test.
    if (m_textEditorHost && CTextCad::ParentWindow() == m_textEditorHost.get()) CTextCad::SetParentWindow(nullptr);
    Commands().RemoveOwner(this);
    if (MeshHandOffState().view == &m_meshView) CMesh::SetView(nullptr);
    if (g_currentView == this)
        g_currentView = nullptr;
}

int CCadView::ScreenDpi() const {
    if (m_dpi > 0)
        return m_dpi;
    int dpi = logicalDpiX();
    return dpi > 0 ? dpi : 96;
}

void CCadView::OnPrepareDC(CDC* dc) {
    if (!dc)
        return;
    dc->SetMapMode(m_mapMode);
    dc->SetViewportOrg(0, 0);
    dc->SetWindowOrg(0, 0);
    if (dc->IsPrinting() || !dc->GetWindow())
        return;
    int caps = dc->GetDeviceCaps(LOGPIXELSX);
    double f = caps > 0 ? caps / 96.0 : 1.0;
    // Measures 100 pixels of 1/96 inch whatever the resolution: at 192 dpi f is 2 and 200 device
    // pixels are converted. In the metric mode that is about 265 units of 0.1 mm, so u is near
    // 2.65 and the view tolerance near 10.6.
    CPoint device[2] = {{0, 0}, {int(std::trunc(100 * f)), 0}};
    dc->DPtoLP(device, 2);
    double u = std::hypot(double(device[1].x - device[0].x), double(device[1].y - device[0].y)) / 100.0;
    if (!(u > 0))
        return;
    PickTolerances& tol = PickToleranceState();
    tol.view = 4 * u;
    // Drawing units per logical unit. FromScreenPoint is called directly because ClientToWorld
    // would prepare another context and come back here without end.
    double v = Distance(CVector::FromScreenPoint({0, 0}), CVector::FromScreenPoint({100, 0})) / 100.0;
    tol.world = v > 0 ? tol.view * v : tol.view;
}

std::unique_ptr<CDC> CCadView::GetPreparedDC() {
    auto dc = std::make_unique<CDC>(this, ScreenDpi());
    OnPrepareDC(dc.get());
    return dc;
}

CVector CCadView::ClientToLogical(CPoint p) {
    auto dc = GetPreparedDC();
    dc->DPtoLP(&p);
    return CVector(p.x, p.y, 0, 1);
}

CVector CCadView::ClientToWorld(CPoint p) {
    return ClientToWorldF(ExactClient(p));
}

CVector CCadView::ClientToWorldF(CPointF p) {
    auto dc = GetPreparedDC();
    const CPointF l = dc->DPtoLPF(p);
    // The drawing point under the logical point, as FromScreenPoint gives it
    // (the inverse of what the figures are drawn with), taken in floating
    // point: the logical axes map to the drawing through the view, which may
    // zoom and turns the screen's y over, so the logical offset is not the
    // drawing offset.
    CVector origin = CVector::FromScreenPoint({0, 0});
    // Three samples fix the affine map: at adds each axis's share to the origin, so a logical
    // point (500, 0) lands halfway between origin and alongX.
    CVector alongX = CVector::FromScreenPoint({1000, 0});
    CVector alongY = CVector::FromScreenPoint({0, 1000});
    auto at = [&](double o, double ax, double ay) { return o + (ax - o) * l.x / 1000.0 + (ay - o) * l.y / 1000.0; };
    return CVector(at(origin.x, alongX.x, alongY.x), at(origin.y, alongX.y, alongY.y), 0, 1);
}

CPointF CCadView::WorldToClientF(const CVector& v) {
    // The inverse of ClientToWorldF, which is affine in the client position.
    const CVector o = ClientToWorldF({0, 0}), ax = ClientToWorldF({1000, 0}), ay = ClientToWorldF({0, 1000});
    const double a = (ax.x - o.x) / 1000, b = (ay.x - o.x) / 1000, c = (ax.y - o.y) / 1000, d = (ay.y - o.y) / 1000;
    // a to d form the client-to-drawing matrix, and the result is its inverse times the offset
    // from o. A zero or non-finite determinant has no usable inverse, so the whole-pixel
    // conversion serves instead.
    const double det = a * d - b * c;
    if (!std::isfinite(det) || det == 0) {
        const CPoint p = WorldToClient(v);
        return CPointF{double(p.x), double(p.y)};
    }
    const double px = v.x - o.x, py = v.y - o.y;
    return CPointF{(d * px - b * py) / det, (a * py - c * px) / det};
}

CPointF CCadView::ExactClient(CPoint point) const {
    // Only the pixel of the event in progress has a known exact position; any other pixel maps
    // from its whole coordinates.
    if (m_eventExact && point == m_eventPixel) return m_eventPosition;
    return CPointF{double(point.x), double(point.y)};
}

CPoint CCadView::WorldToClient(const CVector& v) {
    CPoint p = v.ToScreenPoint();
    auto dc = GetPreparedDC();
    dc->LPtoDP(&p);
    return p;
}

CSize CCadView::ScrollSizeOf(CSize size) {
    int w = size.cx < 2 ? 1 : size.cx;
    int h = size.cy < 2 ? 1 : size.cy;
    return CSize(3 * w, 3 * h);
}

void CCadView::SetScrollSizes(CSize total) {
    // The total size in logical units, as device pixels; the thumbs go to the
    // middle of their range.
    auto dc = GetPreparedDC();
    CPoint ext{total.cx, total.cy};
    CPoint zero{0, 0};
    dc->LPtoDP(&ext);
    dc->LPtoDP(&zero);
    int w = std::abs(ext.x - zero.x), h = std::abs(ext.y - zero.y);
    QSize client = viewport()->size();
    // The range covers just the part that does not fit: 2400 pixels in an 800 pixel window give 0
    // to 1600, with the thumb at 800. A total smaller than the window gives an empty range.
    int hMax = std::max(0, w - client.width()), vMax = std::max(0, h - client.height());
    horizontalScrollBar()->setPageStep(std::max(1, client.width()));
    horizontalScrollBar()->setRange(0, hMax);
    horizontalScrollBar()->setValue(hMax / 2);
    verticalScrollBar()->setPageStep(std::max(1, client.height()));
    verticalScrollBar()->setRange(0, vMax);
    verticalScrollBar()->setValue(vMax / 2);
}

void CCadView::OnInitialUpdate() {
    // The period is in milliseconds: three minutes.
    SetTimer(kAutosaveTimer, 180000);
    m_zoom = 1.0;
    {
        auto dc = GetPreparedDC();
        CRect client{0, 0, viewport()->width(), viewport()->height()};
        dc->DPtoLP(&client);
        int cw = std::abs(client.right - client.left), ch = std::abs(client.bottom - client.top);
        int pw = std::abs(m_pageSize.cx), ph = std::abs(m_pageSize.cy);
        if (CDraw* drawing = GetDrawing()) {
            // The view state spans the window, and the page frame stands at
            // the page size under the start view.
            drawing->InitViewState(cw, ch);
            drawing->InitPageFrame(m_pageSize);
            // The scroll area covers the union of the page box and the client
            // rectangle.
            CRect page;
            drawing->GetPageBox(page);
            // Takes the four edges in any order, since top may be the larger or the smaller value:
            // span(0, 850, -100, 700) is 950.
            auto span = [](int a0, int a1, int b0, int b1) {
                return std::max({a0, a1, b0, b1}) - std::min({a0, a1, b0, b1});
            };
            cw = span(page.left, page.right, client.left, client.right);
            ch = span(page.top, page.bottom, client.top, client.bottom);
            // The union already holds the page box, so the plain page size drops out of the max
            // below.
            pw = ph = 0;
        }
        SetScrollSizes(ScrollSizeOf(CSize(std::max(cw, pw), std::max(ch, ph))));
    }
    g_currentView = this;
    if (!m_textEditorHost) m_textEditorHost = std::make_unique<ViewTextEditorHost>(*this);
    CTextCad::SetParentWindow(m_textEditorHost.get());
    m_initialised = true;
    InvalidateAll();
    // Observers and the start hook come last, when the scroll sizes, the editor host and
    // IsInitialised are in place.
    NotifyObservers(events::kViewInit, nullptr);
    if (m_startHook) m_startHook();
}

void CCadView::SetDrawingSource(DrawingSource source) {
    m_drawing = std::move(source);
    InvalidateAll();
}

CDraw* CCadView::GetDrawing() const {
    // Asked afresh at each call, since the document's drawing may be replaced; a pointer kept from
    // an earlier call can be stale.
    return m_drawing ? m_drawing() : nullptr;
}

void CCadView::SetRenderer(Renderer renderer) {
    m_renderer = std::move(renderer);
    InvalidateAll();
}
