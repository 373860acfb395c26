#pragma once
// Solid one-pixel lines, aliased, drawn straight into 32-bit pixels with the
// pixels Qt's raster engine gives a path stroked with its one-pixel pen (a
// solid pen of width 0, flat ends): the same rounding to 64ths of a pixel,
// the same rows and columns, the same pixel where a path turns back on
// itself and the same dropped repeats where its lines meet. It draws only
// the clip's rows and columns of a line, where the engine walks the whole of
// it and tests every pixel, and stores each pixel, where the engine blends
// an opaque colour over it to the same value.
#include <cstddef>
#include <cstdint>

namespace vrk {

class HairlinePen {
public:
    struct Target {
        std::uint32_t* pixels = nullptr; // pixel (0, 0)
        std::ptrdiff_t stride = 0;       // pixels from one row to the next
        int width = 0, height = 0;       // the device, to which lines are cut in floating point first
        // The pixels that may change, inclusive, within the device.
        int clipLeft = 0, clipTop = 0, clipRight = -1, clipBottom = -1;
        std::uint32_t colour = 0; // opaque
    };

    explicit HairlinePen(const Target& target);

    // Starts afresh, as the pen of a path of its own.
    void Restart();
    // Starts a subpath of lines in device pixels: an open one, or a closed
    // one (its first and last points the same) with its last line.
    void BeginSubpath();
    void BeginClosedSubpath(double x1, double y1, double x2, double y2);
    // The subpath's next line.
    void Line(double x1, double y1, double x2, double y2);

private:
    enum Way : int { kNoWay = 0, kDown = 1, kUp = 2, kRight = 4, kLeft = 8 };
    struct Pixel {
        int x, y;
    };
    static constexpr int kNone = -2147483647 - 1; // no pixel: the subpath's start, or a line cut

    // A line cut to the device, in 64ths along its longer axis (a) and
    // across it (b), from its lower end; back when it goes the other way.
    struct Measured {
        bool vertical = false, back = false;
        int a1 = 0, b1 = 0, a2 = 0, b2 = 0;
        int way = kNoWay;
    };
    struct Start {
        std::int64_t b = 0, step = 0; // 65536ths of a pixel
    };
    // A line not walked whose last pixel is not worked out yet.
    struct Deferred {
        Measured line;
        bool turnsBack = false;
        int a = 0, aEnd = 0;
    };

    bool CutAxis(double& u1, double& v1, double& u2, double& v2, double lo, double hi);
    bool CutToDevice(double& x1, double& y1, double& x2, double& y2);
    bool Measure(double x1, double y1, double x2, double y2, Measured* m);
    static Start StartOf(const Measured& m, bool turnsBack, int a);
    static Pixel PixelAt(bool vertical, int along, std::int64_t across);
    void LastOf(double x1, double y1, double x2, double y2);
    void SettleLast();
    int LastX();
    int LastY();
    template <bool Vertical>
    void Walk(int a, int aEnd, std::int64_t b, std::int64_t step);

    Target m_target;
    double m_xmin, m_xmax, m_ymin, m_ymax;
    Pixel m_last{kNone, kNone};
    int m_lastWay = kNoWay;
    bool m_lastStraight = false;
    // m_last belongs to this line, but for its x when that is none.
    bool m_deferred = false;
    Deferred m_deferredLine;
};

} // namespace vrk
