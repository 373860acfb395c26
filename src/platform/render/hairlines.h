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

    bool CutToDevice(double& x1, double& y1, double& x2, double& y2);
    void LastOf(double x1, double y1, double x2, double y2);
    template <bool Vertical>
    void Walk(int a, int aEnd, std::int64_t b, std::int64_t step);

    Target m_target;
    double m_xmin, m_xmax, m_ymin, m_ymax;
    Pixel m_last{kNone, kNone};
    int m_lastWay = kNoWay;
    bool m_lastStraight = false;
};

} // namespace vrk
