#pragma once

#include <cstddef>
#include <functional>

namespace Nuvra::Document::Filters {

// Mean of a packed one-channel float plane over (2r + 1)^2 windows clipped to the plane: each
// output is the sum of the inside pixels divided by their count. Running sums make the cost
// independent of r. Any size is accepted (a plane narrower than the window simply has no
// pixel whose window lies wholly inside); r below 0 counts as 0. Input and output must not overlap.
void BoxMean(int radius, int width, int height, const float* input, float* output);

// Mean rows computed side by side.
inline constexpr int BoxRowGroup = 4;
// Planes that one stream carries side by side.
inline constexpr int BoxStreamPlanesMax = 2;

// BoxMean of one or two planes that are never stored whole. The caller makes each input row when
// the stream first needs it, into a ring that holds only the rows the next mean rows read, and the
// means leave top to bottom in groups of up to BoxRowGroup rows. Every mean is the one BoxMean
// gives for the same plane, bit for bit: a chain of streams computes what a chain of whole-plane
// passes computes, while its rows stay in the cache instead of going out to memory and back.
class BoxStream
{
public:
    // Writes input row y of each plane k to into[k] (width floats). Called once a row, in order.
    using MakeRow = std::function<void(int y, float* const* into)>;

    // Floats of the memory that a stream of this shape works in (planes outside 1 to
    // BoxStreamPlanesMax count as the nearer end, as in the constructor).
    static size_t floatsFor(int planes, int radius, int width, int height);
    // `memory` holds floatsFor() floats and outlives the stream; its contents may be anything.
    BoxStream(int planes, int radius, int width, int height, float* memory);

    // The next `rows` mean rows (1 to BoxRowGroup, none past the plane's end): row q of plane k
    // goes to out[k * BoxRowGroup + q], width floats each.
    void next(int rows, const MakeRow& make, float* const* out);
    int nextRow() const noexcept { return m_next; }

private:
    float* slot(int plane, int y) const noexcept;

    int m_planes;
    int m_r;
    int m_width;
    int m_height;
    int m_ringRows;
    float* m_ring; // m_ringRows rows a plane
    float* m_running; // width a plane
    float* m_cols; // BoxRowGroup rows a plane
    float* m_lanes; // BoxRowGroup rows a plane
    float* m_means; // BoxRowGroup rows a plane
    int m_next = 0;
    int m_made = 0;
};

} // namespace Nuvra::Document::Filters
