/*
 * Keeps a blend mode code and its blend function paired, and runs that function when a source
 * plane is composited. SetMode stores the code and looks the function up through functionForMode;
 * Apply then only calls the stored pointer with the clamped opacity. The panel factory is the one
 * piece of state shared by all combiners.
 */
#include "document/layercombiner.h"

namespace Nuvra::Document {

namespace {

// Set once while the panels library loads, before any panel is asked for.
LayerCombiner::PropertyUIFactory propertyUIFactory = nullptr;

// The function SetMode installs for a code; Pass Through has none and blends nothing.
CombinerFunction functionForMode(LayerCombiner::eMode mode)
{
    switch (mode) {
    case LayerCombiner::PassThrough:
        return nullptr;
    case LayerCombiner::Dissolve:
        return &CombinerFunctions::Dissolve;
    case LayerCombiner::Darken:
        return &CombinerFunctions::Darken;
    case LayerCombiner::Multiply:
        return &CombinerFunctions::Multiply;
    case LayerCombiner::ColorBurn:
        return &CombinerFunctions::ColorBurn;
    case LayerCombiner::Lighten:
        return &CombinerFunctions::Lighten;
    case LayerCombiner::Screen:
        return &CombinerFunctions::Screen;
    case LayerCombiner::ColorDodge:
        return &CombinerFunctions::ColorDodge;
    case LayerCombiner::LinearDodge:
        return &CombinerFunctions::LinearDodge;
    case LayerCombiner::Overlay:
        return &CombinerFunctions::Overlay;
    case LayerCombiner::SoftLight:
        return &CombinerFunctions::SoftLight;
    case LayerCombiner::HardLight:
        return &CombinerFunctions::HardLight;
    case LayerCombiner::Difference:
        return &CombinerFunctions::Difference;
    case LayerCombiner::Exclusion:
        return &CombinerFunctions::Exclusion;
    case LayerCombiner::Subtract:
        return &CombinerFunctions::Subtract;
    case LayerCombiner::Divide:
        return &CombinerFunctions::Divide;
    default:
        // Normal (2) and codes that name no mode, such as 99, end here and blend like Normal. A
        // mode added to IsSeparable without a case above would get null instead, and Apply would
        // then blend nothing.
        return LayerCombiner::IsSeparable(mode) ? nullptr : &CombinerFunctions::Normal;
    }
}

} // namespace

// The codes are listed one by one because the numbering has gaps: 15 lies between Darken (10) and
// Divide (43) but names no mode, so it gives false.
bool LayerCombiner::IsSeparable(eMode mode) noexcept
{
    switch (mode) {
    case Darken:
    case Multiply:
    case ColorBurn:
    case Lighten:
    case Screen:
    case ColorDodge:
    case LinearDodge:
    case Overlay:
    case SoftLight:
    case HardLight:
    case Difference:
    case Exclusion:
    case Subtract:
    case Divide:
        return true;
    default:
        return false;
    }
}

LayerCombiner::LayerCombiner()
    : m_function(&CombinerFunctions::Normal)
{
}

LayerCombiner::LayerCombiner(const LayerCombiner& other)
    : Scriptable(other)
    , m_opacity(other.m_opacity)
    , m_mode(other.m_mode)
    , m_function(other.m_function)
{
}

LayerCombiner::~LayerCombiner() = default;

LayerCombiner* LayerCombiner::Clone() const
{
    return new LayerCombiner(*this);
}

QWidget* LayerCombiner::MakePropertyUI(const void* layer) const
{
    if (!layer || !propertyUIFactory)
        return nullptr;
    // The cast undoes a conversion from const Layer*, so the caller must pass exactly that pointer
    // type as void.
    return propertyUIFactory(static_cast<const Layer*>(layer));
}

void LayerCombiner::SetPropertyUIFactory(PropertyUIFactory factory) noexcept
{
    propertyUIFactory = factory;
}

void LayerCombiner::Apply(DataStorage::PixelPlane& destination, const tRegion<int>& region,
    const DataStorage::PixelPlane& source, const PointT<int>& sourceOffset, const DataStorage::ChannelSet& channels,
    const DataStorage::DataChannel& mask, bool maskAtSource) const
{
    if (m_function)
        m_function(destination, region, source, sourceOffset, channels, mask, m_opacity, maskAtSource);
}

bool LayerCombiner::IsEqualParameters(const LayerCombiner* other) const
{
    return other && m_mode == other->m_mode && m_opacity == other->m_opacity;
}

void LayerCombiner::SetOpacityCoeff(float opacity)
{
    // NaN fails the first comparison and so ends at 0, where a plain clamp would let it through.
    // 1.7 becomes 1 and -0.2 becomes 0.
    m_opacity = opacity > 0.0f ? (opacity < 1.0f ? opacity : 1.0f) : 0.0f;
}

void LayerCombiner::SetMode(eMode mode)
{
    // The early return is sound because the constructors and this method keep code and function in
    // step.
    if (mode == m_mode)
        return;
    m_mode = mode;
    m_function = functionForMode(mode);
}

} // namespace Nuvra::Document
