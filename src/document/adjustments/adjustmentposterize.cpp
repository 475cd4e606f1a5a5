/*
 * Reduces each colour channel to levels one step apart and can then clean up stray pixels. Apply
 * selects the element type and calls evaluate, which copies alpha, rounds a channel over the whole
 * dirty region with Posterize_Step1, and then runs cleanupPass over the rectangles as many times
 * as asked before going to the next channel. The order matters: the clean-up compares neighbours
 * for exact equality, which is useful because rounding has already brought them onto shared
 * levels.
 */
#include "document/adjustments/adjustmentposterize.h"

#include "datastorage/plane/planeops.h"
#include "datastorage/processing/baseprocessing.h"
#include "document/adjustments/adjustmentsupport.h"

#include <algorithm>
#include <cstdint>

namespace Nuvra::Document {

using namespace DataStorage;

namespace {

// Rounds to the nearest multiple of the step, halfway up, the top level clipped to the maximum.
template <class T>
class Posterize_Step1
    : public TypedDataProcessing<AdjustmentSupport::typeCodeOf<T>(), AdjustmentSupport::typeCodeOf<T>()>
{
public:
    explicit Posterize_Step1(int step)
    {
        // The step is given on a 0 to 255 scale and converted to the element's range: 51 becomes
        // 0.2 for float, 51 for 8-bit and 51 * 65535 / 255 = 13107 for 16-bit. m_n must be set
        // before the table is filled, since posterize reads it.
        if constexpr (std::is_same_v<T, float>)
            m_n = float(step) / 255.0f;
        else
            m_n = std::int64_t(step) * (std::is_same_v<T, std::uint8_t> ? 255 : 65535) / 255;
        m_table.fill([this](T x) { return posterize(x); });
    }

    T posterize(T x) const noexcept
    {
        if constexpr (std::is_same_v<T, float>) {
            // This equals x / m_n + 0.5, so truncation rounds to the nearest level: with m_n =
            // 0.2, x = 0.55 gives 3.25, then 3, then 0.6.
            const float q = (2.0f * x + m_n) / (2.0f * m_n);
            if (!(q >= 1.0f)) // below the first level, or NaN
                return 0.0f;
            // So large a quotient, infinity included, would end at 1 anyway; leaving early keeps
            // the integer cast below within range.
            if (q >= 16777216.0f)
                return 1.0f;
            const float y = float(std::int64_t(q)) * m_n;
            return y > 0.0f ? (y < 1.0f ? y : 1.0f) : 0.0f;
        } else {
            constexpr std::int64_t top = std::is_same_v<T, std::uint8_t> ? 255 : 65535;
            // With m_n = 100, x = 249 gives 598 / 200 = 2 and the result 200, while x = 250 gives
            // 600 / 200 = 3, and 300 is clipped to 255 in the 8-bit case.
            const std::int64_t y = m_n * ((m_n + 2 * std::int64_t(x)) / (2 * m_n));
            return T(y > top ? top : y);
        }
    }

    using BaseDataProcessing::Process;
    void Process(void* r, const void* a1, const SizeT<int>& size, int /*tile*/) const override
    {
        auto* out = static_cast<T*>(r);
        const auto* in = static_cast<const T*>(a1);
        if constexpr (!std::is_same_v<T, float>) {
            m_table.apply(out, in, size.width, size.height);
        } else {
            AdjustmentSupport::mapPiece(out, in, size.width, size.height, [this](T v) { return posterize(v); });
        }
    }

private:
    std::conditional_t<std::is_same_v<T, float>, float, std::int64_t> m_n {};
    AdjustmentSupport::ElementTable<T> m_table;
};

// One clean-up pass over a rectangle grown by one pixel and clipped to the plane, in place: tiles
// in row-major order, pixels row by row inside a tile, each written before the next is judged.
template <class T> void cleanupPass(DataChannel& channel, const RectT<int>& dirtyRect)
{
    const RectT<int> grown(std::max(0, dirtyRect.left - 1), std::max(0, dirtyRect.top - 1),
        std::min(channel.width(), dirtyRect.right + 1), std::min(channel.height(), dirtyRect.bottom + 1));
    if (grown.width() < 3 || grown.height() < 3)
        return;
    std::vector<T> data = AdjustmentSupport::readBlock<T>(channel, grown);
    const int w = grown.width();
    // Away from the plane's edges this equals the dirty rectangle. At an edge the outermost pixels
    // are left out, as they lack a neighbour on one side: in a wider plane, a dirty span of 0 to
    // 64 grows to 0 to 65 and gives 1 to 64.
    const RectT<int> inner(grown.left + 1, grown.top + 1, grown.right - 1, grown.bottom - 1);
    AdjustmentSupport::forEachTileBlock(inner, [&](const RectT<int>& block) {
        for (int y = block.top; y < block.bottom; ++y) {
            T* row = data.data() + std::size_t(y - grown.top) * std::size_t(w) - grown.left;
            const T* up = row - w;
            const T* down = row + w;
            for (int x = block.left; x < block.right; ++x) {
                // The first opposite pair of equal neighbours wins, in the order diagonal,
                // horizontal, other diagonal, vertical; with no equal pair the pixel stays. A
                // single 51 surrounded by 102 becomes 102. Left and upper neighbours may already
                // hold cleaned values, so changing the order of the tests or of the traversal can
                // change the result.
                if (down[x - 1] == up[x + 1])
                    row[x] = down[x - 1];
                else if (row[x - 1] == row[x + 1])
                    row[x] = row[x - 1];
                else if (up[x - 1] == down[x + 1])
                    row[x] = up[x - 1];
                else if (up[x] == down[x])
                    row[x] = up[x];
            }
        }
    });
    // Only the inner pixels changed; the border rows and columns were read only.
    std::vector<T> innerData(std::size_t(inner.width()) * std::size_t(inner.height()));
    for (int y = inner.top; y < inner.bottom; ++y)
        std::copy_n(data.data() + std::size_t(y - grown.top) * std::size_t(w) + std::size_t(inner.left - grown.left),
            inner.width(), innerData.data() + std::size_t(y - inner.top) * std::size_t(inner.width()));
    AdjustmentSupport::writeBlock(channel, inner, innerData);
}

template <class T>
void evaluate(const PixelPlane& source, PixelPlane& destination, const ChannelsDirty& dirty, int step, int passes,
    BaseProgressData* progress)
{
    const bool inPlace = &source == &destination;
    if (!inPlace && dirty.channelSet().hasChannel(ChAlpha) && source.hasChannel(ChAlpha)
        && destination.hasChannel(ChAlpha))
        copy(destination, *source.channelReadOnly(ChAlpha), ChAlpha, dirty[ChAlpha], PointT<int>(0, 0));
    if (step < 1)
        return; // outside the panel's range: the rounding would divide by zero
    const ChannelSet channels = dirty.channelSet().filter(FilterColor);
    // Each channel is worked over the total dirty region, not just over its own dirty part.
    const tRegion<int> region = dirty.TotalDirty();
    const Posterize_Step1<T> op(step);
    AdjustmentSupport::Steps steps(progress, channels.count());
    // Within a channel's share the rounding counts once and each clean-up pass six times, the
    // passes split over the rectangles by area.
    const double channelShare = channels.count() > 0 ? 1.0 / channels.count() : 1.0;
    // With two passes parts is 13: rounding takes 1/13 of the channel's share and each pass 6/13,
    // together the whole. A negative number of passes counts as none.
    const double parts = 6.0 * std::max(passes, 0) + 1.0;
    double area = 0.0;
    for (const RectT<int>& rect : region)
        area += double(rect.width()) * double(rect.height());
    for (Channel c : channels) {
        if (!destination.hasChannel(c) || !source.hasChannel(c))
            continue;
        steps.next(channelShare / parts);
        DataProcessingResult result { destination.channelReadWrite(c), region, false, 0 };
        const DataChannel* argument = inPlace ? result.channel : source.channelReadOnly(c);
        DataProcessing(op, result, DataProcessingArgument { argument, PointT<int>(0, 0) }, steps.record());
        for (int pass = 0; pass < passes && !steps.canceled(); ++pass)
            for (const RectT<int>& rect : region) {
                if (steps.canceled())
                    return;
                steps.next(area > 0.0 ? channelShare * 6.0 / parts * double(rect.width()) * double(rect.height()) / area
                                      : 0.0);
                cleanupPass<T>(*destination.channelReadWrite(c), rect);
            }
        if (steps.canceled())
            return;
    }
}

} // namespace

Adjustment_Posterize::Adjustment_Posterize(const Adjustment_Posterize& other)
    : Adjustment(other)
    , step(other.step)
    , passes(other.passes)
{
}

bool Adjustment_Posterize::IsEqualParameters(const Adjustment* other) const
{
    const auto* o = qobject_cast<const Adjustment_Posterize*>(other);
    return o && o->step == step && o->passes == passes;
}

// The element type is left as it comes, so Apply has to choose its code by the destination's type.
bool Adjustment_Posterize::MakeOriginDataFormat(ChannelSet& channels, ChannelType& /*type*/, ProfilePtr& profile) const
{
    AdjustmentSupport::askForSrgb(channels, profile);
    return false;
}

void Adjustment_Posterize::Apply(const PixelPlane& source, PixelPlane& destination, const ChannelsDirty& dirty,
    int /*level*/, BaseProgressData* progress, tBufferMgr<PixelPlane>& /*buffers*/) const
{
    AdjustmentSupport::withElementType(destination.commonType(), [&](auto element) {
        using T = decltype(element);
        evaluate<T>(source, destination, dirty, step, passes, progress);
    });
}

} // namespace Nuvra::Document
