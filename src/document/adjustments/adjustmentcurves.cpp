/*
 * Runs each adjusted channel of a pixel plane through a lookup table prepared from that channel's
 * curve. Apply picks the element type from the destination and hands over to Evaluate, which first
 * brings the cached tables up to date, then copies the dirty channels that no table changes, and
 * last drives CurvesProcessing over the dirty rectangles of the others. The tables live in the
 * caller's buffers, so a later render with the same curves and element type can reuse them.
 */
#include "document/adjustments/adjustmentcurves.h"

#include "datastorage/plane/planeops.h"
#include "datastorage/processing/baseprocessing.h"
#include "document/adjustments/adjustmentsupport.h"
#include "document/scriptablebuffers.h"

#include <algorithm>
#include <cstdint>
#include <vector>

namespace Nuvra::Document {

using namespace DataStorage;

namespace {

// One table reading per element; uniform tiles are computed from one element by the driver.
template <class T>
class CurvesProcessing
    : public TypedDataProcessing<AdjustmentSupport::typeCodeOf<T>(), AdjustmentSupport::typeCodeOf<T>()>
{
public:
    // The table is borrowed, not owned. It must outlive this object, which Evaluate ensures by
    // holding the cache record in a SmartPtr while the operator runs.
    explicit CurvesProcessing(const CurvesLUT<T>* table)
        : lut(table)
        , m_expanded([table](T a) { return table->Value(a); })
    {
    }
    using BaseDataProcessing::Process;
    void Process(void* r, const void* a1, const SizeT<int>& size, int /*tile*/) const override
    {
        auto* out = static_cast<T*>(r);
        const auto* in = static_cast<const T*>(a1);
        if constexpr (!std::is_same_v<T, float>)
            m_expanded.apply(out, in, size.width, size.height);
        else
            AdjustmentSupport::mapPiece(out, in, size.width, size.height, [this](T v) { return lut->Value(v); });
    }

    const CurvesLUT<T>* lut;

private:
    // Every result spelt out, so that an interpolating 16-bit reading costs one load.
    AdjustmentSupport::ElementTable<T> m_expanded;
};

} // namespace

Adjustment_Curves::Adjustment_Curves(const Adjustment_Curves& other)
    : Adjustment(other)
    , params(other.params)
{
}

bool Adjustment_Curves::CompatibleColorSpace(ColorSpace space) const
{
    // An empty map fits every space, since nothing is tested. One entry that does not fit rejects
    // the whole adjustment.
    for (const auto& entry : params) {
        const bool fits = entry.first == ChNone ? (space == CsRGB || space == CsCMYK)
                                                : ChannelSet { entry.first }.incompleteColorSpace() == space;
        if (!fits)
            return false;
    }
    return true;
}

bool Adjustment_Curves::IsEqualParameters(const Adjustment* other) const
{
    const auto* curves = qobject_cast<const Adjustment_Curves*>(other);
    if (!curves || curves->params.size() != params.size())
        return false;
    // Walking both maps in step works because the sizes were found equal above, so b cannot run
    // past its end.
    for (auto a = params.begin(), b = curves->params.begin(); a != params.end(); ++a, ++b)
        if (a->first != b->first || !(a->second == b->second))
            return false;
    return true;
}

void Adjustment_Curves::Apply(const PixelPlane& source, PixelPlane& destination, const ChannelsDirty& dirty,
    int /*level*/, BaseProgressData* progress, tBufferMgr<PixelPlane>& buffers) const
{
    AdjustmentSupport::withElementType(destination.commonType(), [&](auto element) {
        using T = decltype(element);
        Evaluate<T>(source, destination, dirty, progress, buffers);
    });
}

template <class T>
void Adjustment_Curves::Evaluate(const PixelPlane& source, PixelPlane& destination, const ChannelsDirty& dirty,
    BaseProgressData* progress, tBufferMgr<PixelPlane>& buffers) const
{
    const SmartPtr<sPrecalcParams> pre = buffers.Get<sPrecalcParams>(QStringLiteral("Curves"));
    constexpr ChannelType type = AdjustmentSupport::typeCodeOf<T>();
    // The element type is compared as well as the curves because the static_cast to CurvesLUT<T>
    // below relies on it.
    if (pre->type != type || IsOutdated(pre->luts, params)) {
        Create<T>(pre->luts, params);
        pre->type = type;
    }

    std::vector<Channel> work;
    for (const auto& [key, table] : pre->luts)
        if (key != ChNone && dirty.channelSet().hasChannel(key) && !table->param.IsIdentity())
            work.push_back(key);

    // In place, unchanged channels already hold their values. With two planes they must be copied,
    // or the destination would keep its old content there.
    const bool inPlace = &source == &destination;
    if (!inPlace)
        for (Channel c : dirty.channelSet())
            if (std::find(work.begin(), work.end(), c) == work.end() && source.hasChannel(c)
                && destination.hasChannel(c))
                copy(destination, *source.channelReadOnly(c), c, dirty[c], PointT<int>(0, 0));

    AdjustmentSupport::Steps steps(progress, int(work.size()));
    for (Channel c : work) {
        if (!destination.hasChannel(c) || (!inPlace && !source.hasChannel(c)))
            continue;
        const tRegion<int>& region = dirty[c];
        const double area = double(region.area());
        // Built once per channel, outside the rectangle loop, so the table is expanded once
        // however many rectangles follow.
        const CurvesProcessing<T> op(static_cast<const CurvesLUT<T>*>(pre->luts[c].get()));
        for (const RectT<int>& rect : region) {
            // The rectangle's part of its channel, divided among the channels: 100 by 50 pixels
            // out of an area of 20000, with two channels in work, give 5000 / 20000 / 2 = 0.125.
            steps.next(area > 0.0 ? double(rect.width()) * rect.height() / area / double(work.size()) : 0.0);
            DataProcessingResult result { destination.channelReadWrite(c), tRegion<int>(rect), false, 0 };
            const DataChannel* argument = inPlace ? result.channel : source.channelReadOnly(c);
            DataProcessing(op, result, DataProcessingArgument { argument, PointT<int>(0, 0) }, steps.record());
            if (steps.canceled())
                return;
        }
    }
}

} // namespace Nuvra::Document
