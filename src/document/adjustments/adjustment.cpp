/*
 * Holds what the adjustments share: defaults for subclasses to override, and two tables indexed by
 * kind code, one of names and one of panel factories. SetPropertyUIFactory fills the second and
 * MakePropertyUI reads it; codes outside the tables are ignored or answered with an empty result.
 */
#include "document/adjustments/adjustment.h"

#include <atomic>

namespace Nuvra::Document {

namespace {

constexpr int KindCount = 9;

const char* const kindNames[KindCount] = { "Levels", "Curves", "Brigtness/Contrast", "Hue/Saturation", "Color Balance",
    "Invert", "Threshold", "Posterize", "Black && White" };

// Written while the panels library loads, read on the GUI thread afterwards.
std::atomic<Adjustment::PropertyUIFactory> panelFactories[KindCount];

} // namespace

Adjustment::Adjustment() = default;

Adjustment::Adjustment(const Adjustment& other)
    : Scriptable(other)
{
}

Adjustment::~Adjustment() = default;

// The pointer is cast unchecked, so it must really be an AdjustLayer.
QWidget* Adjustment::MakePropertyUI(const void* layer) const
{
    const int type = AdjustmentType();
    if (!layer || type < 0 || type >= KindCount)
        return nullptr;
    const PropertyUIFactory factory = panelFactories[type].load(std::memory_order_acquire);
    return factory ? factory(static_cast<const AdjustLayer*>(layer)) : nullptr;
}

bool Adjustment::CompatibleColorSpace(DataStorage::ColorSpace) const
{
    return true;
}

bool Adjustment::MakeOriginDataFormat(DataStorage::ChannelSet&, DataStorage::ChannelType&, ProfilePtr&) const
{
    return false;
}

bool Adjustment::IsEqualParameters(const Adjustment*) const
{
    return true;
}

const char* Adjustment::KindName(int type) noexcept
{
    return type >= 0 && type < KindCount ? kindNames[type] : "";
}

// The release store pairs with the acquire load in MakePropertyUI: whoever sees the factory also
// sees what was written before it was installed. Storing null removes the panel.
void Adjustment::SetPropertyUIFactory(eLayerAdjustmentType type, PropertyUIFactory factory) noexcept
{
    if (type >= 0 && type < KindCount)
        panelFactories[type].store(factory, std::memory_order_release);
}

} // namespace Nuvra::Document
