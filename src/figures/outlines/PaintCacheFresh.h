#pragma once
// While a tiled repaint's bands draw a run of figures, every figure of the
// run has just projected its outline for this view and zoom on another
// thread: the bands skip checking that again. Per thread.

// Whether the running thread draws figures whose projected paths are known fresh.
bool PaintCachesFresh();

// Marks the running thread's drawing so for the scope's life.
class FreshPaintCaches {
public:
    FreshPaintCaches();
    ~FreshPaintCaches();
    FreshPaintCaches(const FreshPaintCaches&) = delete;
    FreshPaintCaches& operator=(const FreshPaintCaches&) = delete;

private:
    bool m_was;
};
