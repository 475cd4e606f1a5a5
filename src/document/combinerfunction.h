#pragma once

#include "base/geometry.h"
#include "base/region.h"

namespace Nuvra::DataStorage {
class ChannelSet;
class DataChannel;
class PixelPlane;
} // namespace Nuvra::DataStorage

namespace Nuvra::Document {

using Nuvra::Detail::PointT;
using Nuvra::Detail::tRegion;

// The blend function of a mode: puts `source` (read at sourceOffset) onto `destination` over the
// region (destination coordinates) for the colour channels listed that both planes hold, weighted
// by mask x opacity, then unites the destination's Alpha with the mask when the list holds Alpha.
// The mask is the upper alpha; maskAtSource places it at the source offset, else at (0, 0).
//
// What every function expects of the destination: an Alpha channel of its colour channels' type,
// and 8-bit, 16-bit or float channels throughout. A destination that breaks this is left as it was
// and reported.
using CombinerFunction = void (*)(DataStorage::PixelPlane& destination, const tRegion<int>& region,
    const DataStorage::PixelPlane& source, const PointT<int>& sourceOffset, const DataStorage::ChannelSet& channels,
    const DataStorage::DataChannel& mask, float opacity, bool maskAtSource);

namespace CombinerFunctions {

// Normal: the Normal blend kernel per colour channel (source over destination), then the alpha union.
void Normal(DataStorage::PixelPlane& destination, const tRegion<int>& region, const DataStorage::PixelPlane& source,
    const PointT<int>& sourceOffset, const DataStorage::ChannelSet& channels, const DataStorage::DataChannel& mask,
    float opacity, bool maskAtSource);

// The separable modes: the mode's kernel per colour channel, then the alpha union. Over a CMYK
// destination the darkening and lightening modes trade kernels and Linear Dodge, Difference,
// Exclusion, Subtract and Divide blend inverted (SeparableKernel).
#define NUVRA_SEPARABLE_DECLARATION(Name)                                                                              \
    void Name(DataStorage::PixelPlane& destination, const tRegion<int>& region, const DataStorage::PixelPlane& source, \
        const PointT<int>& sourceOffset, const DataStorage::ChannelSet& channels,                                      \
        const DataStorage::DataChannel& mask, float opacity, bool maskAtSource);
NUVRA_SEPARABLE_DECLARATION(Darken)
NUVRA_SEPARABLE_DECLARATION(Multiply)
NUVRA_SEPARABLE_DECLARATION(ColorBurn)
NUVRA_SEPARABLE_DECLARATION(Lighten)
NUVRA_SEPARABLE_DECLARATION(Screen)
NUVRA_SEPARABLE_DECLARATION(ColorDodge)
NUVRA_SEPARABLE_DECLARATION(LinearDodge)
NUVRA_SEPARABLE_DECLARATION(Overlay)
NUVRA_SEPARABLE_DECLARATION(SoftLight)
NUVRA_SEPARABLE_DECLARATION(HardLight)
NUVRA_SEPARABLE_DECLARATION(Difference)
NUVRA_SEPARABLE_DECLARATION(Exclusion)
NUVRA_SEPARABLE_DECLARATION(Subtract)
NUVRA_SEPARABLE_DECLARATION(Divide)
#undef NUVRA_SEPARABLE_DECLARATION

// Dissolve: the source replaces the destination wherever the mask is not zero, whatever the
// opacity; the alpha union takes the mask at full weight. The random thinning is the caller's:
// it hands in an already dissolved mask.
void Dissolve(DataStorage::PixelPlane& destination, const tRegion<int>& region, const DataStorage::PixelPlane& source,
    const PointT<int>& sourceOffset, const DataStorage::ChannelSet& channels, const DataStorage::DataChannel& mask,
    float opacity, bool maskAtSource);

} // namespace CombinerFunctions

} // namespace Nuvra::Document
