/*
 * Turns a block of alpha into a mask and squared distances to a sub-pixel outline. Three passes
 * must keep their order: classify pixels against the threshold, mark inside pixels that touch the
 * outside as boundary, then find each boundary pixel's outline point and spread its distance along
 * four straight lines and four quadrants. They share the caller's mask and distance buffers, each
 * of width times height elements. The distance has no sign; the mask tells the side.
 */
#pragma once

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstddef>
#include <cstdint>

namespace Nuvra::Document::Outline {

enum : std::uint8_t { Outside = 0, Inside = 1, Boundary = 2 };

// The per-block working state of the relief: mask, squared distance and the walks that spread it.
struct DistanceField
{
    int width = 0, height = 0;
    std::uint8_t* mask = nullptr;
    float* dist = nullptr;
    std::uint8_t outside = Outside;
    float limit = 0; // w squared

    // Answers for positions beyond the block too, so neighbour tests at its edge need no bounds
    // check.
    std::uint8_t maskAt(int x, int y) const
    {
        return x < 0 || y < 0 || x >= width || y >= height ? outside : mask[std::size_t(y) * width + x];
    }
    bool isBoundary(int x, int y) const { return maskAt(x, y) == Boundary; }
    bool insideWork(int x, int y) const { return x >= 0 && y >= 0 && x < width && y < height; }
    float& at(int x, int y) { return dist[std::size_t(y) * width + x]; }

    float update(int x, int y, float ex, float ey)
    {
        const float dx = float(x) - ex, dy = float(y) - ey;
        float& d = at(x, y);
        d = std::min(d, dx * dx + dy * dy);
        return d;
    }

    void walk(int x0, int y0, int x1, int y1, float ex, float ey)
    {
        const int dx = x1 > x0 ? 1 : (x1 < x0 ? -1 : 0);
        const int dy = y1 > y0 ? 1 : (y1 < y0 ? -1 : 0);
        if (dx == 0 && dy == 0) {
            update(x0, y0, ex, ey);
            return;
        }
        if (dx == 0 || dy == 0) {
            // Begins one step away, as the caller has already set the start pixel's distance. A
            // boundary pixel ends the walk and isn't updated by it.
            for (int x = x0 + dx, y = y0 + dy;; x += dx, y += dy) {
                if (isBoundary(x, y))
                    return;
                if (update(x, y, ex, ey) > limit)
                    return;
                if (x == x1 && y == y1)
                    return;
            }
        }
        // Covers the quadrant without its axes, which belong to the straight walks; i and j count
        // steps from the first diagonal pixel. Walking from (0,0) to (3,3), a boundary at (1,2)
        // has i 0 and j 1, so the remaining columns end at row 2. One at (3,1) has i 2 and j 0, so
        // column 3 is the last. On the diagonal both limits shrink.
        int lastX = x1, lastY = y1;
        for (int x = x0 + dx; dx > 0 ? x <= lastX : x >= lastX; x += dx) {
            const int i = std::abs(x - (x0 + dx));
            for (int y = y0 + dy; dy > 0 ? y <= lastY : y >= lastY; y += dy) {
                const int j = std::abs(y - (y0 + dy));
                if (isBoundary(x, y)) {
                    if (j <= i)
                        lastX = x;
                    if (i <= j)
                        lastY = y;
                }
                if (update(x, y, ex, ey) > limit)
                    break;
            }
        }
    }
};

// The squared distance of every pixel of a block to the nearest outline point, where the alpha
// crosses the threshold t at a sub-pixel position. Pixels at or above t are inside (below it with
// `outer`); pixels beyond the block count as outside (inside with `outer`). Each boundary pixel
// spreads its outline point's distance within `radius` pixels while it stays below w squared, never
// past another boundary pixel. `mask` gets Outside, Inside or Boundary. The cancel word is read at
// every pixel; returns false once it is set.
template <class T>
bool OutlineDistance(const T* data, int ww, int hw, float t, bool outer, float w, int radius, std::uint8_t* mask,
    float* dist, const std::atomic<unsigned>& cancel)
{
    DistanceField f;
    f.width = ww;
    f.height = hw;
    f.mask = mask;
    f.dist = dist;
    f.outside = outer ? Inside : Outside;
    f.limit = w * w;
    const std::size_t n = std::size_t(ww) * std::size_t(hw);
    for (std::size_t k = 0; k < n; ++k) {
        if (cancel.load(std::memory_order_relaxed))
            return false;
        const bool covered = float(data[k]) >= t;
        mask[k] = covered != outer ? Inside : Outside;
        // Pixels that no outline point comes closer to keep exactly w squared.
        dist[k] = w * w;
    }
    for (int y = 0; y < hw; ++y)
        for (int x = 0; x < ww; ++x) {
            if (cancel.load(std::memory_order_relaxed))
                return false;
            std::uint8_t& m = mask[std::size_t(y) * ww + x];
            // Marking in place doesn't disturb later tests: they look for Outside alone, and a
            // pixel turned from Inside to Boundary was not Outside before or after.
            if (m == Inside
                && (f.maskAt(x - 1, y) == Outside || f.maskAt(x + 1, y) == Outside || f.maskAt(x, y - 1) == Outside
                    || f.maskAt(x, y + 1) == Outside))
                m = Boundary;
        }
    const auto alphaAt = [&](int x, int y) { return f.insideWork(x, y) ? float(data[std::size_t(y) * ww + x]) : 0.0f; };
    // Signed step from the pixel centre to the threshold crossing on one axis, by linear
    // interpolation. With alpha 200, t 128 and an outside neighbour of 100 after it, 72 / 100
    // gives 0.72; the same neighbour before it gives -0.72. Outside neighbours on both sides or on
    // neither give 0.
    const auto offset = [&](float a, int xa, int ya, int xb, int yb) {
        const bool before = f.maskAt(xa, ya) != Outside, after = f.maskAt(xb, yb) != Outside;
        if (before && !after) {
            const float den = a - alphaAt(xb, yb);
            return den != 0.0f ? (a - t) / den : 0.0f;
        }
        if (!before && after) {
            const float den = a - alphaAt(xa, ya);
            return den != 0.0f ? -(a - t) / den : 0.0f;
        }
        return 0.0f;
    };
    for (int y = 0; y < hw; ++y) {
        for (int x = 0; x < ww; ++x) {
            if (cancel.load(std::memory_order_relaxed))
                return false;
            if (mask[std::size_t(y) * ww + x] != Boundary)
                continue;
            const float a = float(data[std::size_t(y) * ww + x]);
            const float ox = offset(a, x - 1, y, x + 1, y);
            const float oy = offset(a, x, y - 1, x, y + 1);
            float ex = ox, ey = oy;
            // With crossings on both axes, the outline is taken as the line through them and its
            // nearest point is the foot of the perpendicular. Crossings at 0.5 and 0.5 give (0.25,
            // 0.25), a squared distance of 0.125.
            if (std::fabs(ox) > 0.000001f && std::fabs(oy) > 0.000001f) {
                const float d2 = ox * ox + oy * oy;
                ex = ox * oy * oy / d2;
                ey = oy * ox * ox / d2;
            }
            float& own = f.at(x, y);
            own = std::min(own, ex * ex + ey * ey);
            const float px = float(x) + ex, py = float(y) + ey;
            // The targets are clamped to the block because at() indexes the distance buffer
            // unchecked.
            const int xl = std::max(0, x - radius), xh = std::min(ww - 1, x + radius);
            const int yl = std::max(0, y - radius), yh = std::min(hw - 1, y + radius);
            const auto straight = [&](int sx, int sy) { return f.insideWork(sx, sy) && !f.isBoundary(sx, sy); };
            // A quadrant is entered only if neither axis pixel beside it is boundary, so distances
            // don't slip diagonally through a corner of the outline.
            const auto diagonal
                = [&](int sx, int sy) { return !f.isBoundary(sx, y) && !f.isBoundary(x, sy) && straight(sx, sy); };
            if (diagonal(x - 1, y - 1))
                f.walk(x, y, xl, yl, px, py);
            if (straight(x, y - 1))
                f.walk(x, y, x, yl, px, py);
            if (diagonal(x + 1, y - 1))
                f.walk(x, y, xh, yl, px, py);
            if (straight(x - 1, y))
                f.walk(x, y, xl, y, px, py);
            if (straight(x + 1, y))
                f.walk(x, y, xh, y, px, py);
            if (diagonal(x - 1, y + 1))
                f.walk(x, y, xl, yh, px, py);
            if (straight(x, y + 1))
                f.walk(x, y, x, yh, px, py);
            if (diagonal(x + 1, y + 1))
                f.walk(x, y, xh, yh, px, py);
        }
    }
    // The walks don't read the cancel word, so this catches a cancel set during the last one.
    return !cancel.load();
}

} // namespace Nuvra::Document::Outline
