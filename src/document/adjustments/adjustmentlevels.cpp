/*
 * Applies levels to a plane by table lookup. Apply dispatches on the destination's element type;
 * Evaluate checks the cached tables with IsCurrent, rebuilds them if needed, then splits the dirty
 * channels in two: those whose table has an effect go through LevelsProcessing, the rest are
 * copied when source and destination are different planes. Cancellation is checked after each
 * dirty rectangle, so a canceled run can leave the destination partly adjusted.
 */
#include "document/adjustments/adjustmentlevels.h"

#include "datastorage/plane/planeops.h"
#include "datastorage/processing/baseprocessing.h"
#include "document/adjustments/adjustmentsupport.h"
#include "document/scriptablebuffers.h"

#include <cstdint>
#include <vector>

namespace Nuvra::Document {

using namespace DataStorage;

namespace {

// One table lookup per element; uniform tiles are computed from one element by the driver.
template <class T>
class LevelsProcessing
    : public TypedDataProcessing<AdjustmentSupport::typeCodeOf<T>(), AdjustmentSupport::typeCodeOf<T>()>
{
public:
    explicit LevelsProcessing(const LevelsLUT<T>* table)
        : m_table(table)
        , m_expanded([table](T a) { return table->lookup(a); })
    {
    }
    using BaseDataProcessing::Process;
    // The using-declaration above keeps other base overloads of Process visible, which this
    // override would otherwise hide.
    void Process(void* r, const void* a1, const SizeT<int>& size, int /*tile*/) const override
    {
        auto* out = static_cast<T*>(r);
        const auto* in = static_cast<const T*>(a1);
        if constexpr (!std::is_same_v<T, float>) {
            m_expanded.apply(out, in, size.width, size.height);
        } else {
            AdjustmentSupport::mapPiece(out, in, size.width, size.height, [this](T v) { return m_table->lookup(v); });
        }
    }

private:
    const LevelsLUT<T>* m_table;
    // 16-bit lookups interpolate; spelling out all 65536 results makes them one load each.
    AdjustmentSupport::ElementTable<T> m_expanded;
};

ColorSpace spaceOfChannel(Channel c)
{
    return ChannelSet { c }.incompleteColorSpace();
}

} // namespace

// Clone goes through this constructor, so a new field has to be added to its list, or clones would
// start with that field's default.
Adjustment_Levels::Adjustment_Levels(const Adjustment_Levels& other)
    : Adjustment(other)
    , params(other.params)
{
}

bool Adjustment_Levels::CompatibleColorSpace(ColorSpace space) const
{
    // A map with only the composite entry passes for both RGB and CMYK; adding a channel entry
    // narrows it to that channel's own space.
    for (const auto& entry : params) {
        const bool fits
            = entry.first == ChNone ? (space == CsRGB || space == CsCMYK) : spaceOfChannel(entry.first) == space;
        if (!fits)
            return false;
    }
    return true;
}

bool Adjustment_Levels::IsEqualParameters(const Adjustment* other) const
{
    const auto* levels = qobject_cast<const Adjustment_Levels*>(other);
    if (!levels || levels->params.size() != params.size())
        return false;
    for (auto a = params.begin(), b = levels->params.begin(); a != params.end(); ++a, ++b)
        if (a->first != b->first || !a->second.isEqual(b->second))
            return false;
    return true;
}

void Adjustment_Levels::Apply(const PixelPlane& source, PixelPlane& destination, const ChannelsDirty& dirty,
    int /*level*/, BaseProgressData* progress, tBufferMgr<PixelPlane>& buffers) const
{
    AdjustmentSupport::withElementType(destination.commonType(), [&](auto element) {
        using T = decltype(element);
        Evaluate<T>(source, destination, dirty, progress, buffers);
    });
}

bool Adjustment_Levels::IsCurrent(const LevelsTableMap& tables, const LevelsParamMap& params)
{
    if (tables.size() != params.size())
        return false;
    const LevelsLUT_Base* composite = nullptr;
    for (const auto& [key, param] : params) {
        const auto it = tables.find(key);
        if (it == tables.end() || !it->second)
            return false;
        // The composite's table is remembered because an identity channel may share it. Such a
        // table carries the composite's parameters, so comparing it with the channel's identity
        // could report it stale at every render. This needs key 0 to come before the channel keys
        // in the map's order.
        if (key == ChNone)
            composite = it->second.get();
        else if (param.isIdentity() && it->second.get() == composite)
            continue;
        if (!it->second->param().isEqual(param))
            return false;
    }
    return true;
}

template <class T>
void Adjustment_Levels::Evaluate(const PixelPlane& source, PixelPlane& destination, const ChannelsDirty& dirty,
    BaseProgressData* progress, tBufferMgr<PixelPlane>& buffers) const
{
    const SmartPtr<sPrecalcParams> cache = buffers.Get<sPrecalcParams>(QStringLiteral("Levels"));
    // The inversion follows the source's colour space, while the table type follows the
    // destination's elements.
    const bool inverted = source.channelSet(FilterAll).incompleteColorSpace() == CsCMYK;
    // The tables are typed by the element and made for one inversion: a change of either is
    // stale too, or a table of another type would be read as this one.
    constexpr ChannelType type = AdjustmentSupport::typeCodeOf<T>();
    if (cache->type != type || cache->inverted != inverted || !IsCurrent(cache->tables, params)) {
        Create<T>(cache->tables, params, inverted);
        cache->type = type;
        cache->inverted = inverted;
    }
    const LevelsTableMap& tables = cache->tables;

    std::vector<Channel> processed;
    // Asks the table, not params: a channel with identity parameters that shares the composite's
    // table reports the composite's parameters, so a composite that changes something still
    // reaches it.
    for (const auto& [key, table] : tables)
        if (key != ChNone && dirty.channelSet().hasChannel(key) && !table->param().isIdentity())
            processed.push_back(key);

    const bool inPlace = &source == &destination;
    if (!inPlace)
        for (Channel c : dirty.channelSet())
            if (std::find(processed.begin(), processed.end(), c) == processed.end() && source.hasChannel(c)
                && destination.hasChannel(c))
                copy(destination, *source.channelReadOnly(c), c, dirty[c], PointT<int>(0, 0));

    AdjustmentSupport::Steps steps(progress, int(processed.size()));
    for (Channel c : processed) {
        if (!destination.hasChannel(c) || (!inPlace && !source.hasChannel(c)))
            continue;
        const tRegion<int>& region = dirty[c];
        const double area = double(region.area());
        // at() cannot throw here, since processed was filled from the keys of tables. The cast
        // holds because the element type was checked above.
        const LevelsProcessing<T> op(static_cast<const LevelsLUT<T>*>(tables.at(c).get()));
        for (const RectT<int>& rect : region) {
            // With three channels at work, a rectangle covering half of its channel's region
            // counts 0.5 / 3, about 0.167.
            steps.next(area > 0.0 ? double(rect.width()) * rect.height() / area / double(processed.size()) : 0.0);
            DataProcessingResult result { destination.channelReadWrite(c), tRegion<int>(rect), false, 0 };
            const DataChannel* argument = inPlace ? result.channel : source.channelReadOnly(c);
            DataProcessing(op, result, DataProcessingArgument { argument, PointT<int>(0, 0) }, steps.record());
            if (steps.canceled())
                return;
        }
    }
}

} // namespace Nuvra::Document
