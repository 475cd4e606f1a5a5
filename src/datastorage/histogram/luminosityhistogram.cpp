// The colour channels' histograms and their luminosity in one pass: RGB weighs red, green and
// blue by 299, 587 and 114 thousandths; CMYK counts the complements of its channels and weighs
// those of cyan, magenta and yellow.

#include "datastorage/histogram/histogrambins.h"
#include "datastorage/histogram/histogramdata.h"

#include <algorithm>
#include <cstdint>
#include <limits>
#include <type_traits>

namespace Nuvra::DataStorage {

namespace {

using Count = HistogramData::Count;
using namespace HistogramBins;

// The per-pixel arithmetic for one element type, kept apart so that integers and floats can each
// follow their own rule.
template <class T> struct Luma
{
    static constexpr bool integral = std::is_integral_v<T>;

    // An 8-bit 30 becomes 225. A float above 1 becomes negative and so falls into bin 0.
    static T complement(T v) noexcept
    {
        if constexpr (integral)
            return T(std::numeric_limits<T>::max() - v);
        else
            return T(1) - v;
    }
    // Integers divide exactly (truncating); floats compute in their own precision.
    static T of(T a, T b, T c) noexcept
    {
        // The weights add up to 1000, so white stays white, and the largest 16-bit sum, 65535000,
        // fits into 32 bits. For 8-bit 200, 100, 50 the sum is 124200, which gives 124.
        if constexpr (integral)
            return T((299u * unsigned(a) + 587u * unsigned(b) + 114u * unsigned(c)) / 1000u);
        else
            return ((T(299) * a + T(587) * b) + T(114) * c) / T(1000);
    }
};

template <class T> inline void add(Count* bins, T v) noexcept
{
    const int bin = binOf(v);
    // Skips NaN, whose bin is -1. Integer types have no such value and drop the test at compile
    // time.
    if constexpr (!std::is_integral_v<T>)
        if (bin < 0)
            return;
    ++bins[bin];
}

// One tile position: w x h elements of the open tiles; m is null when every pixel counts.
template <class T, class U, bool Cmyk>
void countTile(Count* const* bins, const T* const* tiles, const U* m, int w, int h)
{
    for (int y = 0; y < h; ++y) {
        const int row = y * TileSide;
        for (int x = 0; x < w; ++x) {
            const int p = row + x;
            if (m && !admits(m[p]))
                continue;
            // Each component is judged separately later on: a NaN in the first one leaves that
            // channel and the luminosity uncounted for the pixel, while the other two still count.
            T a = tiles[0][p], b = tiles[1][p], c = tiles[2][p];
            if constexpr (Cmyk) {
                a = Luma<T>::complement(a);
                b = Luma<T>::complement(b);
                c = Luma<T>::complement(c);
                // The fourth channel gets its own histogram but has no part in the luminosity. The
                // complements are counted here, whereas SimpleProcessing counts the stored values.
                add(bins[3], Luma<T>::complement(tiles[3][p]));
            }
            add(bins[0], a);
            add(bins[1], b);
            add(bins[2], c);
            add(bins[Cmyk ? 4 : 3], Luma<T>::of(a, b, c));
        }
    }
}

// The first channel leads the walk and the others are opened at the same column and row. That
// relies on LumProcessing having checked that all sizes and types agree.
template <class T, class U>
void LumProcessingT(
    Count* const* bins, const DataChannel* const* channels, int count, const DataChannel* mask, ProgressData* progress)
{
    const bool cmyk = count != 3;
    const int n = cmyk ? 4 : 3;
    DataChannel::TileReadOnly maskTile;
    DataChannel::TileReadOnly open[4];
    for (int i = 0; i < n; ++i)
        open[i].setChannel(channels[i]);
    forEachTile(*channels[0], progress, [&](int c, int r, int w, int h) {
        const MaskCover cover = maskCover<U>(mask, c, r, maskTile);
        if (cover == MaskCover::None)
            return;
        const T* tiles[4] = {};
        // All tiles are opened before any pixel is counted. If one has no data the whole position
        // is skipped, so the histograms never disagree about a tile; the return leaves only this
        // visit, and the walk goes on.
        for (int i = 0; i < n; ++i) {
            open[i].switchTo(tileNumberAt(channels[i], c, r));
            tiles[i] = static_cast<const T*>(open[i].data());
            if (!tiles[i])
                return;
        }
        const U* m = cover == MaskCover::Each ? static_cast<const U*>(maskTile.data()) : nullptr;
        // The choice is made once per tile, so the pixel loop carries no test for the colour
        // model.
        if (cmyk)
            countTile<T, U, true>(bins, tiles, m, w, h);
        else
            countTile<T, U, false>(bins, tiles, m, w, h);
    });
}

template <class T>
void forLumaMask(
    Count* const* bins, const DataChannel* const* channels, int count, const DataChannel* mask, ProgressData* progress)
{
    // U matters only for reading mask elements; with no mask, any type would do.
    if (!mask) {
        LumProcessingT<T, std::uint8_t>(bins, channels, count, nullptr, progress);
        return;
    }
    switch (mask->channelType()) {
    case TypeU8:
        LumProcessingT<T, std::uint8_t>(bins, channels, count, mask, progress);
        break;
    case TypeU16:
        LumProcessingT<T, std::uint16_t>(bins, channels, count, mask, progress);
        break;
    case TypeFloat:
        LumProcessingT<T, float>(bins, channels, count, mask, progress);
        break;
    case TypeDouble:
        LumProcessingT<T, double>(bins, channels, count, mask, progress);
        break;
    default:
        break;
    }
}

} // namespace

void HistogramData::LumProcessing(
    Statistic** stats, const DataChannel** channels, int count, const DataChannel* mask, ProgressData* progress)
{
    const int n = count == 3 ? 3 : 4;
    const ChannelType type = channels[0]->channelType();
    const size_t needed = type == TypeU8 ? 256 : 2048;
    Count* bins[5] = {};
    // The loop runs to n inclusive to take in the luminosity statistic after the channels. The raw
    // pointers stay valid because nothing resizes the bins during the count.
    for (int i = 0; i <= n; ++i) {
        std::vector<Count>& b = stats[i]->writableBins();
        if (b.size() != needed)
            return;
        bins[i] = b.data();
    }
    // Tiles are read through plain T pointers, so a channel of another type would be misread, and
    // one of another size would not line up with the first.
    for (int i = 0; i < n; ++i)
        if (!channels[i] || channels[i]->channelType() != type || channels[i]->size() != channels[0]->size())
            return;
    // A mask of a different size would pair pixels with the wrong mask elements, so nothing is
    // counted in that case.
    if (mask && mask->size() != channels[0]->size())
        return;
    switch (type) {
    case TypeU8:
        forLumaMask<std::uint8_t>(bins, channels, n, mask, progress);
        break;
    case TypeU16:
        forLumaMask<std::uint16_t>(bins, channels, n, mask, progress);
        break;
    case TypeFloat:
        forLumaMask<float>(bins, channels, n, mask, progress);
        break;
    case TypeDouble:
        forLumaMask<double>(bins, channels, n, mask, progress);
        break;
    default:
        break;
    }
}

} // namespace Nuvra::DataStorage
